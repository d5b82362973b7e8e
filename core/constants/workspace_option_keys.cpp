/*
 * Holds the table of workspace options and answers questions from it. BuildKeys creates the rows
 * once, WorkspaceOptionKeys hands them out as a read-only span, and both the search by key and the
 * registration of model paths walk that span. The rows point to the header's string constants
 * instead of holding copies. The reading of flag texts and the fallback between port options are
 * fixed rules beside the table and do not consult it.
 */
#include "core/constants/workspace_option_keys.h"

#include <vector>

#include "platform/objsrv/init.h"

namespace {

using F = OptionForm;

// The small helpers below fill in the form and the unused fields of the common row kinds; rows
// that fit none of them are written out as braces.
std::vector<WorkspaceOptionKey> BuildKeys() {
  // Stores the addresses of its arguments, so they must be the header's constants. A temporary
  // QString would leave the row with a dangling pointer.
  auto flag = [](const QString& s, const QString& k, int d) { return WorkspaceOptionKey{&s, &k, F::Flag, d, {}}; };
  // The path is kept as a view, so it must be a literal or other text that outlives the table. The
  // rows write it without a leading "/", as in "DataTypes/BaseTypes".
  auto pkg = [](const QString& k, QStringView path) {
    return WorkspaceOptionKey{&kSectionDefaultPackages, &k, F::Package, 0, path};
  };
  // Leaves the default text empty, which means that no element is preset.
  auto ref = [](const QString& s, const QString& k) { return WorkspaceOptionKey{&s, &k, F::ElementReference, 0, {}}; };
  // A switch of a checker's rule takes its default from the rule's row, as its key does.
  auto rule = [&flag](const QString& s, const QString& k, mr::objsrv::CheckSwitch sw) {
    // Key and switch are passed separately, so each row must name the same switch that its key
    // constant was made from; otherwise the option would take the default of another rule.
    return flag(s, k, mr::objsrv::CheckSwitchOptionDefault(sw) ? 1 : 0);
  };
  // These are references, so &cs and &im in the rows below give the addresses of the header's
  // constants, not of locals that end with this function.
  const QString& cs = kSectionCheckAndSynchronize;
  const QString& im = kSectionImexXmlSettings;
  // The order of the rows is the order in which callers of WorkspaceOptionKeys see them, so a new
  // key belongs within the rows of its section. Its text must differ from those of all other
  // sections too, because FindWorkspaceOptionKey compares the key alone.
  return {
      flag(kSectionAutosarXml, kOptExtendedShortNameLength, 1),
      {&kSectionAutosarXml, &kOptSyncAliveTimeout, F::Integer, 1, {}},
      rule(kSectionAutosarXml, kOptDataTypeInvalidValueWithinRange, mr::objsrv::CheckSwitch::kInvalidValueWithinRange),
      flag(kSectionGraphicObjectFilter, kOptShowCalibrationObjects, 1),
      flag(kSectionGraphicObjectFilter, kOptUseGraphicEditors, 1),
      flag(cs, kOptDataMappingCompatibility, 1),
      rule(cs, kOptDataMappingLength, mr::objsrv::CheckSwitch::kDataMappingLength),
      rule(cs, kOptDataMappingUnit, mr::objsrv::CheckSwitch::kDataMappingUnit),
      rule(cs, kOptDataMappingScale, mr::objsrv::CheckSwitch::kDataMappingScale),
      rule(cs, kOptDataMappingDefines, mr::objsrv::CheckSwitch::kDataMappingDefines),
      rule(cs, kOptDataMappingInitValues, mr::objsrv::CheckSwitch::kDataMappingInitValues),
      rule(cs, kOptDataMappingInvalidValues, mr::objsrv::CheckSwitch::kDataMappingInvalidValues),
      rule(cs, kOptDataTypeMappingMissingAppImplMap, mr::objsrv::CheckSwitch::kMissingTypeMapping),
      rule(cs, kOptPortInterfaceMappingUnmappedDataPrototypes, mr::objsrv::CheckSwitch::kUnmappedInterfaceMappingPrototypes),
      rule(cs, kOptPortInterfaceMappingInconsistentTexttables, mr::objsrv::CheckSwitch::kInconsistentInterfaceMappingTextTables),
      rule(cs, kOptDataTypeUseTerminatingNullByteForStrings, mr::objsrv::CheckSwitch::kTerminatingNullByte),
      {&cs, &kOptSoftwareDesignPortCompatibility, F::Integer, 0, {}},
      rule(cs, kOptUnconnectedPortsSenderPorts, mr::objsrv::CheckSwitch::kUnconnectedSenderPorts),
      rule(cs, kOptUnconnectedPortsReceiverPorts, mr::objsrv::CheckSwitch::kUnconnectedReceiverPorts),
      rule(cs, kOptUnconnectedPortsServerPorts, mr::objsrv::CheckSwitch::kUnconnectedServerPorts),
      rule(cs, kOptUnconnectedPortsClientPorts, mr::objsrv::CheckSwitch::kUnconnectedClientPorts),
      rule(cs, kOptUnconnectedPortsModeSenderPorts, mr::objsrv::CheckSwitch::kUnconnectedModeSenderPorts),
      rule(cs, kOptUnconnectedPortsModeReceiverPorts, mr::objsrv::CheckSwitch::kUnconnectedModeReceiverPorts),
      rule(cs, kOptUnconnectedPortsCalibration, mr::objsrv::CheckSwitch::kUnconnectedCalibrationPorts),
      rule(cs, kOptUnconnectedPortsNvM, mr::objsrv::CheckSwitch::kUnconnectedNvmPorts),
      rule(cs, kOptUnconnectedPortsTrigger, mr::objsrv::CheckSwitch::kUnconnectedTriggerPorts),
      rule(cs, kOptUnconnectedReceiverRequiresInitVals, mr::objsrv::CheckSwitch::kUnconnectedReceiversNeedInitValues),
      rule(cs, kOptReportIncompleteDataMapping, mr::objsrv::CheckSwitch::kReportIncompleteDataMapping),
      rule(cs, kOptPortCompatCheckDelegationConnectorComSpec, mr::objsrv::CheckSwitch::kDelegationComSpecs),
      rule(cs, kOptE2EConsistency, mr::objsrv::CheckSwitch::kEndToEndConsistency),
      rule(cs, kOptPortGroupConsistency, mr::objsrv::CheckSwitch::kPortGroupConsistency),
      rule(cs, kOptBlueprintCompliance, mr::objsrv::CheckSwitch::kBlueprintCompliance),
      rule(cs, kOptPortPrototypeBPWithoutPortInterface, mr::objsrv::CheckSwitch::kPortBlueprintWithoutInterface),
      rule(cs, kOptDifferentBlueprintDefinitions, mr::objsrv::CheckSwitch::kDifferentBlueprintDefinitions),
      rule(cs, kOptUnusedDataElements, mr::objsrv::CheckSwitch::kUnusedDataElements),
      rule(cs, kOptUnusedTriggerElements, mr::objsrv::CheckSwitch::kUnusedTriggerElements),
      rule(cs, kOptECUProjectNameConsistence, mr::objsrv::CheckSwitch::kEcuProjectNameConsistency),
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
      rule(kSectionMisc, kOptEnableDataTransformation, mr::objsrv::CheckSwitch::kDataTransformation),
      flag(kSectionMisc, kOptDeleteUnreferencedMCFFiles, 0),
      flag(kSectionMisc, kOptExperimentalImEx, 0),
      flag(kSectionGenerator, kOptUseSIPGenerator, 0),
      {&kSectionGenerator, &kOptSWCGeneratorPath, F::Text, 0, kDefaultSwcGeneratorPath},
      {&kSectionGenerator, &kOptGeneratorOutputPath, F::Text, 0, kDefaultGeneratorOutputPath},
  };
}

}  // namespace

std::span<const WorkspaceOptionKey> WorkspaceOptionKeys() {
  // Built on the first call and never changed afterwards, so spans and row pointers stay valid
  // until the program ends. The header's strings must be initialized by then, since the generator
  // defaults are taken as views of their text at that moment.
  static const std::vector<WorkspaceOptionKey> keys = BuildKeys();
  return keys;
}

// A linear search with an exact, case-sensitive comparison. The result carries the section of the
// table row: "Default_DataTypeMappingSet" gives DEFAULT_MAPPINGSETS, although RegisterPathOptions
// also names that key under DEFAULT_ITEMS.
const WorkspaceOptionKey* FindWorkspaceOptionKey(QStringView key) {
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys())
    if (*k.key == key) return &k;
  return nullptr;
}

// Returns the name of another key, not a value; the caller looks that value up. One step is
// enough, as the sender and receiver keys have no fallback themselves.
const QString* OptionFallbackOf(QStringView key) {
  if (key == kOptUnconnectedPortsModeSenderPorts) return &kOptUnconnectedPortsSenderPorts;
  if (key == kOptUnconnectedPortsModeReceiverPorts) return &kOptUnconnectedPortsReceiverPorts;
  return nullptr;
}

// Derives the list from the table, so a new package or element reference row is registered without
// a change here. The present rows give 24 settings: 17 packages, 4 element references and 3
// repeats under DEFAULT_ITEMS.
void RegisterPathOptions() {
  std::vector<mr::objsrv::PathSetting> settings;
  for (const WorkspaceOptionKey& k : WorkspaceOptionKeys()) {
    // The generator paths have the form Text and are left out here: they name a program and an
    // output folder, not model elements.
    if (k.form != OptionForm::Package && k.form != OptionForm::ElementReference) continue;
    // The last field is true for a package and false for a single element. kOptComponentType
    // already has DEFAULT_ITEMS as its section, so the condition below does not add it twice.
    settings.push_back({*k.section, *k.key, k.form == OptionForm::Package});
    // The default mapping sets are named by path under "DEFAULT_ITEMS" as well.
    if (*k.section == kSectionDefaultBlueprints || *k.section == kSectionDefaultMappingSets)
      settings.push_back({kSectionDefaultItems, *k.key, false});
  }
  mr::objsrv::SetPathSettings(std::move(settings));
}

// Only the first character counts. "1" is true and "0" false in both forms; an empty text or
// "true" is false as Flag but true as FlagTrueUnlessZero.
bool ReadOptionFlag(QStringView stored, OptionForm form) {
  if (form == OptionForm::FlagTrueUnlessZero) return !stored.startsWith(u'0');
  // Every other form ends here as well, so the caller must pass a flag form: an Integer text "10"
  // would read as true.
  return stored.startsWith(u'1');
}
