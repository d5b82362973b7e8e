#include "core/constants/workspace_option_keys.h"

#include <vector>

#include "platform/objsrv/init.h"

namespace {

using F = OptionForm;

std::vector<WorkspaceOptionKey> BuildKeys() {
  auto flag = [](const QString& s, const QString& k, int d) { return WorkspaceOptionKey{&s, &k, F::Flag, d, {}}; };
  auto pkg = [](const QString& k, QStringView path) {
    return WorkspaceOptionKey{&kSectionDefaultPackages, &k, F::Package, 0, path};
  };
  auto ref = [](const QString& s, const QString& k) { return WorkspaceOptionKey{&s, &k, F::ElementReference, 0, {}}; };
  const QString& cs = kSectionCheckAndSynchronize;
  const QString& im = kSectionImexXmlSettings;
  return {
      flag(kSectionAutosarXml, kOptExtendedShortNameLength, 1),
      {&kSectionAutosarXml, &kOptSyncAliveTimeout, F::Integer, 1, {}},
      flag(kSectionAutosarXml, kOptDataTypeInvalidValueWithinRange, 1),
      flag(kSectionGraphicObjectFilter, kOptShowCalibrationObjects, 1),
      flag(kSectionGraphicObjectFilter, kOptUseGraphicEditors, 1),
      flag(cs, kOptDataMappingCompatibility, 1),
      flag(cs, kOptDataMappingLength, 1),
      flag(cs, kOptDataMappingUnit, 1),
      flag(cs, kOptDataMappingScale, 1),
      flag(cs, kOptDataMappingDefines, 1),
      flag(cs, kOptDataMappingInitValues, 1),
      flag(cs, kOptDataMappingInvalidValues, 1),
      flag(cs, kOptDataTypeMappingMissingAppImplMap, 1),
      flag(cs, kOptPortInterfaceMappingUnmappedDataPrototypes, 1),
      flag(cs, kOptPortInterfaceMappingInconsistentTexttables, 1),
      flag(cs, kOptDataTypeUseTerminatingNullByteForStrings, 1),
      {&cs, &kOptSoftwareDesignPortCompatibility, F::Integer, 0, {}},
      flag(cs, kOptUnconnectedPortsSenderPorts, 1),
      flag(cs, kOptUnconnectedPortsReceiverPorts, 1),
      flag(cs, kOptUnconnectedPortsServerPorts, 1),
      flag(cs, kOptUnconnectedPortsClientPorts, 1),
      flag(cs, kOptUnconnectedPortsModeSenderPorts, 1),
      flag(cs, kOptUnconnectedPortsModeReceiverPorts, 1),
      flag(cs, kOptUnconnectedPortsCalibration, 1),
      flag(cs, kOptUnconnectedPortsNvM, 1),
      flag(cs, kOptUnconnectedPortsTrigger, 1),
      flag(cs, kOptUnconnectedReceiverRequiresInitVals, 1),
      flag(cs, kOptReportIncompleteDataMapping, 0),
      flag(cs, kOptPortCompatCheckDelegationConnectorComSpec, 1),
      flag(cs, kOptE2EConsistency, 1),
      flag(cs, kOptPortGroupConsistency, 1),
      flag(cs, kOptBlueprintCompliance, 1),
      flag(cs, kOptPortPrototypeBPWithoutPortInterface, 1),
      flag(cs, kOptDifferentBlueprintDefinitions, 1),
      flag(cs, kOptUnusedDataElements, 1),
      flag(cs, kOptUnusedTriggerElements, 1),
      flag(cs, kOptECUProjectNameConsistence, 1),
      pkg(kOptDefaultPackageDataTypes, u"DataTypes"),
      pkg(kOptDefaultPackageConstants, u"Constants"),
      pkg(kOptDefaultPackagePortInterfaces, u"PortInterfaces"),
      pkg(kOptDefaultPackageComponentTypes, u"ComponentTypes"),
      pkg(kOptDefaultPackageModeDeclarationGroups, u"ModeDclrGroups"),
      pkg(kOptDefaultPackageECUProjects, u"Systems"),
      pkg(kOptDefaultPackageECUCompositionTypes, u"ECUCompositionTypes"),
      pkg(kOptDefaultPackageECUCompositions, u"ECUCompositions"),
      pkg(kOptDefaultPackageBaseTypes, u"DataTypes/BaseTypes"),
      pkg(kOptDefaultPackageUnits, u"DataTypes/Units"),
      pkg(kOptDefaultPackageCompuMethods, u"DataTypes/CompuMethods"),
      pkg(kOptDefaultPackageDataConstrs, u"DataTypes/DataConstrs"),
      pkg(kOptDefaultPackageDataTypeMappingSets, u"ComponentTypes/DataTypeMappingSets"),
      pkg(kOptDefaultPackageEndToEndProtections, u"EndToEndProtections"),
      pkg(kOptDefaultPackageBlueprints, u"Blueprints/PortPrototypeBlueprints"),
      pkg(kOptDefaultPackageBlueprintMappingSets, u"Blueprints/BlueprintMappingSets"),
      pkg(kOptDefaultPackageSwAddrMethods, u"SwAddrMethods"),
      ref(kSectionDefaultBlueprints, kOptDefaultBlueprintMappingSet),
      ref(kSectionDefaultMappingSets, kOptDefaultPortInterfaceMappingSet),
      ref(kSectionDefaultMappingSets, kOptDefaultDataTypeMappingSet),
      ref(kSectionDefaultItems, kOptComponentType),
      flag(im, kOptCheckDifferencesBeforeImport, 0),
      flag(im, kOptSubstituteMissingObjects, 1),
      flag(im, kOptReplaceLegacyTypes, 0),
      {&im, &kOptPackageImportAR4, F::FlagTrueUnlessZero, 0, {}},
      flag(im, kOptPackageImport, 0),
      flag(im, kOptUseImportModePreset, 0),
      flag(im, kOptUseImportModePresetForCreated, 0),
      {&im, &kOptImportModePresetForCreated, F::FlagTrueUnlessZero, 0, {}},
      flag(im, kOptLockCreatedObjects, 1),
      flag(im, kOptDoConsistenceCheckAfterImport, 1),
      flag(im, kOptFindUnusedElementsafterImport, 0),
      flag(im, kOptMergeElementsFromDifferentPackagesDuringImport, 0),
      {&im, &kOptKeepUUID, F::FlagTrueUnlessZero, 0, {}},
      flag(kSectionMisc, kOptLoadExternalServiceFiles, 0),
      flag(kSectionMisc, kOptEnableDataTransformation, 0),
      flag(kSectionMisc, kOptDeleteUnreferencedMCFFiles, 0),
      flag(kSectionMisc, kOptExperimentalImEx, 0),
      flag(kSectionGenerator, kOptUseSIPGenerator, 0),
      {&kSectionGenerator, &kOptSWCGeneratorPath, F::Text, 0, kDefaultSwcGeneratorPath},
      {&kSectionGenerator, &kOptGeneratorOutputPath, F::Text, 0, kDefaultGeneratorOutputPath},
  };
}

}  // namespace

std::span<const WorkspaceOptionKey> WorkspaceOptionKeys() {
  static const std::vector<WorkspaceOptionKey> keys = BuildKeys();
  return keys;
}

void RegisterPathOptions() {
  std::vector<mr::objsrv::PathSetting> settings;
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
    if (k.form != OptionForm::Package && k.form != OptionForm::ElementReference) continue;
    settings.push_back({*k.section, *k.key, k.form == OptionForm::Package});
    // The default mapping sets are named by path under "DEFAULT_ITEMS" as well.
    if (*k.section == kSectionDefaultBlueprints || *k.section == kSectionDefaultMappingSets)
      settings.push_back({kSectionDefaultItems, *k.key, false});
  }
  mr::objsrv::SetPathSettings(std::move(settings));
}

bool ReadOptionFlag(QStringView stored, OptionForm form) {
  if (form == OptionForm::FlagTrueUnlessZero) return !stored.startsWith(u'0');
  return stored.startsWith(u'1');
}
