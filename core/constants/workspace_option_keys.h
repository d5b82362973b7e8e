#pragma once
// Section names and keys under which the workspace options are stored in the workspace model,
// with each key's value form and default.
#include <QString>
#include <QStringView>

#include <span>

#include "platform/model_service/check_switch.h"
#include "util/generator_program.h"

// The key of a workspace option that switches a rule of the checker: the rule's row holds it.
inline QString SwitchOptionKey(mr::objsrv::CheckSwitch s) { return mr::objsrv::CheckSwitchOptionKey(s).toString(); }

// Section names.
inline const QString kSectionAutosarXml = QStringLiteral("AUTOSAR_XML");
inline const QString kSectionGraphicObjectFilter = QStringLiteral("GRAPHIC_OBJECT_FILTER");
inline const QString kSectionCheckAndSynchronize = QStringLiteral("CHECK_AND_SYNCHRONIZE");
inline const QString kSectionDefaultPackages = QStringLiteral("DEFAULT_PACKAGES");
inline const QString kSectionDefaultBlueprints = QStringLiteral("DEFAULT_BLUEPRINTS");
inline const QString kSectionDefaultMappingSets = QStringLiteral("DEFAULT_MAPPINGSETS");
inline const QString kSectionDefaultItems = QStringLiteral("DEFAULT_ITEMS");
inline const QString kSectionImexXmlSettings = QStringLiteral("IMEX_XML_SETTINGS");
inline const QString kSectionMisc = QStringLiteral("MISC");
inline const QString kSectionGenerator = QStringLiteral("GENERATOR");

// AUTOSAR_XML
inline const QString kOptExtendedShortNameLength = QStringLiteral("ExtendedShortNameLength");
inline const QString kOptSyncAliveTimeout = QStringLiteral("SyncAliveTimeout");
inline const QString kOptDataTypeInvalidValueWithinRange = SwitchOptionKey(mr::objsrv::CheckSwitch::kInvalidValueWithinRange);
// GRAPHIC_OBJECT_FILTER
inline const QString kOptShowCalibrationObjects = QStringLiteral("ShowCalibrationObjects");
inline const QString kOptUseGraphicEditors = QStringLiteral("UseGraphicEditors");
// CHECK_AND_SYNCHRONIZE
inline const QString kOptDataMappingCompatibility = QStringLiteral("DataMapping_Compatibility");
inline const QString kOptDataMappingLength = SwitchOptionKey(mr::objsrv::CheckSwitch::kDataMappingLength);
inline const QString kOptDataMappingUnit = SwitchOptionKey(mr::objsrv::CheckSwitch::kDataMappingUnit);
inline const QString kOptDataMappingScale = SwitchOptionKey(mr::objsrv::CheckSwitch::kDataMappingScale);
inline const QString kOptDataMappingDefines = SwitchOptionKey(mr::objsrv::CheckSwitch::kDataMappingDefines);
inline const QString kOptDataMappingInitValues = SwitchOptionKey(mr::objsrv::CheckSwitch::kDataMappingInitValues);
inline const QString kOptDataMappingInvalidValues = SwitchOptionKey(mr::objsrv::CheckSwitch::kDataMappingInvalidValues);
inline const QString kOptDataTypeMappingMissingAppImplMap = SwitchOptionKey(mr::objsrv::CheckSwitch::kMissingTypeMapping);
inline const QString kOptPortInterfaceMappingUnmappedDataPrototypes = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnmappedInterfaceMappingPrototypes);
inline const QString kOptPortInterfaceMappingInconsistentTexttables = SwitchOptionKey(mr::objsrv::CheckSwitch::kInconsistentInterfaceMappingTextTables);
inline const QString kOptDataTypeUseTerminatingNullByteForStrings = SwitchOptionKey(mr::objsrv::CheckSwitch::kTerminatingNullByte);
inline const QString kOptSoftwareDesignPortCompatibility = QStringLiteral("SoftwareDesign_PortCompatibility");
inline const QString kOptUnconnectedPortsSenderPorts = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedSenderPorts);
inline const QString kOptUnconnectedPortsReceiverPorts = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedReceiverPorts);
inline const QString kOptUnconnectedPortsServerPorts = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedServerPorts);
inline const QString kOptUnconnectedPortsClientPorts = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedClientPorts);
inline const QString kOptUnconnectedPortsModeSenderPorts = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedModeSenderPorts);
inline const QString kOptUnconnectedPortsModeReceiverPorts = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedModeReceiverPorts);
inline const QString kOptUnconnectedPortsCalibration = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedCalibrationPorts);
inline const QString kOptUnconnectedPortsNvM = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedNvmPorts);
inline const QString kOptUnconnectedPortsTrigger = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedTriggerPorts);
inline const QString kOptUnconnectedReceiverRequiresInitVals = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnconnectedReceiversNeedInitValues);
inline const QString kOptReportIncompleteDataMapping = SwitchOptionKey(mr::objsrv::CheckSwitch::kReportIncompleteDataMapping);
inline const QString kOptPortCompatCheckDelegationConnectorComSpec = SwitchOptionKey(mr::objsrv::CheckSwitch::kDelegationComSpecs);
inline const QString kOptE2EConsistency = SwitchOptionKey(mr::objsrv::CheckSwitch::kEndToEndConsistency);
inline const QString kOptPortGroupConsistency = SwitchOptionKey(mr::objsrv::CheckSwitch::kPortGroupConsistency);
inline const QString kOptBlueprintCompliance = SwitchOptionKey(mr::objsrv::CheckSwitch::kBlueprintCompliance);
inline const QString kOptPortPrototypeBPWithoutPortInterface = SwitchOptionKey(mr::objsrv::CheckSwitch::kPortBlueprintWithoutInterface);
inline const QString kOptDifferentBlueprintDefinitions = SwitchOptionKey(mr::objsrv::CheckSwitch::kDifferentBlueprintDefinitions);
inline const QString kOptUnusedDataElements = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnusedDataElements);
inline const QString kOptUnusedTriggerElements = SwitchOptionKey(mr::objsrv::CheckSwitch::kUnusedTriggerElements);
inline const QString kOptECUProjectNameConsistence = SwitchOptionKey(mr::objsrv::CheckSwitch::kEcuProjectNameConsistency);
// DEFAULT_PACKAGES
inline const QString kOptDefaultPackageDataTypes = QStringLiteral("DefaultPackage_DataTypes");
inline const QString kOptDefaultPackageConstants = QStringLiteral("DefaultPackage_Constants");
inline const QString kOptDefaultPackagePortInterfaces = QStringLiteral("DefaultPackage_PortInterfaces");
inline const QString kOptDefaultPackageComponentTypes = QStringLiteral("DefaultPackage_ComponentTypes");
inline const QString kOptDefaultPackageModeDeclarationGroups = QStringLiteral("DefaultPackage_ModeDeclarationGroups");
inline const QString kOptDefaultPackageECUProjects = QStringLiteral("DefaultPackage_ECUProjects");
inline const QString kOptDefaultPackageECUCompositionTypes = QStringLiteral("DefaultPackage_ECUCompositionTypes");
inline const QString kOptDefaultPackageECUCompositions = QStringLiteral("DefaultPackage_ECUCompositions");
inline const QString kOptDefaultPackageBaseTypes = QStringLiteral("DefaultPackage_BaseTypes");
inline const QString kOptDefaultPackageUnits = QStringLiteral("DefaultPackage_Units");
inline const QString kOptDefaultPackageCompuMethods = QStringLiteral("DefaultPackage_CompuMethods");
inline const QString kOptDefaultPackageDataConstrs = QStringLiteral("DefaultPackage_DataConstrs");
inline const QString kOptDefaultPackageDataTypeMappingSets = QStringLiteral("DefaultPackage_DataTypeMappingSets");
inline const QString kOptDefaultPackageEndToEndProtections = QStringLiteral("DefaultPackage_EndToEndProtections");
inline const QString kOptDefaultPackageBlueprints = QStringLiteral("DefaultPackage_Blueprints");
inline const QString kOptDefaultPackageBlueprintMappingSets = QStringLiteral("DefaultPackage_BlueprintMappingSets");
inline const QString kOptDefaultPackageSwAddrMethods = QStringLiteral("DefaultPackage_SwAddrMethods");
// DEFAULT_BLUEPRINTS, DEFAULT_MAPPINGSETS, DEFAULT_ITEMS
inline const QString kOptDefaultBlueprintMappingSet = QStringLiteral("Default_BlueprintMappingSet");
inline const QString kOptDefaultPortInterfaceMappingSet = QStringLiteral("Default_PortInterfaceMappingSet");
inline const QString kOptDefaultDataTypeMappingSet = QStringLiteral("Default_DataTypeMappingSet");
inline const QString kOptComponentType = QStringLiteral("ComponentType");
// IMEX_XML_SETTINGS
inline const QString kOptCheckDifferencesBeforeImport = QStringLiteral("CheckDifferencesBeforeImport");
inline const QString kOptSubstituteMissingObjects = QStringLiteral("SubstituteMissingObjects");
inline const QString kOptReplaceLegacyTypes = QStringLiteral("ReplaceLegacyTypes");
inline const QString kOptPackageImportAR4 = QStringLiteral("PackageImport_AR4");
inline const QString kOptPackageImport = QStringLiteral("PackageImport");
inline const QString kOptUseImportModePreset = QStringLiteral("UseImportModePreset");
inline const QString kOptUseImportModePresetForCreated = QStringLiteral("UseImportModePresetForCreated");
inline const QString kOptImportModePresetForCreated = QStringLiteral("ImportModePresetForCreated");
inline const QString kOptLockCreatedObjects = QStringLiteral("LockCreatedObjects");
inline const QString kOptDoConsistenceCheckAfterImport = QStringLiteral("DoConsistenceCheckAfterImport");
inline const QString kOptFindUnusedElementsafterImport = QStringLiteral("FindUnusedElementsafterImport");
inline const QString kOptMergeElementsFromDifferentPackagesDuringImport = QStringLiteral("MergeElementsFromDifferentPackagesDuringImport");
inline const QString kOptKeepUUID = QStringLiteral("KeepUUID");
// MISC
inline const QString kOptLoadExternalServiceFiles = QStringLiteral("LoadExternalServiceFiles");
inline const QString kOptEnableDataTransformation = SwitchOptionKey(mr::objsrv::CheckSwitch::kDataTransformation);
inline const QString kOptDeleteUnreferencedMCFFiles = QStringLiteral("DeleteUnreferencedMCFFiles");
inline const QString kOptExperimentalImEx = QStringLiteral("ExperimentalImEx");
// GENERATOR
inline const QString kOptUseSIPGenerator = QStringLiteral("UseSIPGenerator");
inline const QString kOptSWCGeneratorPath = QStringLiteral("SWCGeneratorPath");
inline const QString kOptGeneratorOutputPath = QStringLiteral("GeneratorOutputPath");

// Defaults of the two generator texts (placeholders are expanded before use). The program name
// has no ".exe" on this system; the separator is "/".
inline const QString kDefaultSwcGeneratorPath = QStringLiteral("$(InstallDirBin)/MRSwcGen");
inline const QString kDefaultGeneratorOutputPath = QString::fromLatin1(kDefaultGeneratorOutput) + u'/';
// Where the generators write when the installation's Output folder cannot be written.
inline const QString kBesideWorkspaceGeneratorOutputPath = QStringLiteral("$(WorkspaceDir)/Output/");

// Value forms.
enum class OptionForm {
  Flag,                  // "1"/"0"; true when the stored text begins with "1"
  FlagTrueUnlessZero,    // "1"/"0"; true unless the stored text begins with "0"
  Integer,               // decimal
  Text,                  // unchanged
  Package,               // package path, names joined by "/"
  ElementReference,      // path of a model element
};

// One option key. For flags and integers `defaultValue` holds the number; for texts and
// packages `defaultText` holds the default (empty: none).
struct WorkspaceOptionKey {
  const QString* section;
  const QString* key;
  OptionForm form;
  int defaultValue;
  QStringView defaultText;
};

// All 78 keys in section order. Notes the options object keeps itself:
// - "UnconnectedPorts_ModeSenderPorts"/"..._ModeReceiverPorts" default to the value of
//   "UnconnectedPorts_SenderPorts"/"..._ReceiverPorts" when not stored;
// - "PackageImport_AR4" defaults to 1 when loaded for a workspace model;
// - "PackageImport" is written with the value of "PackageImport_AR4" and not read;
// - "DefaultPackage_ECUProjects" is written but not read back;
// - with "DataMapping_Compatibility" set, the six DataMapping keys are written as "1".
std::span<const WorkspaceOptionKey> WorkspaceOptionKeys();
// The entry of a key (null for one the table lacks).
const WorkspaceOptionKey* FindWorkspaceOptionKey(QStringView key);
// The key whose loaded value a key takes where the workspace stores none (the mode ports follow
// the sender and receiver ports); null for the others.
const QString* OptionFallbackOf(QStringView key);

// Names the options whose values are model paths (the default packages, the default mapping
// sets and component type) to the object server, so that they follow a rename or move of what
// they name in the same change set. Called once at start-up.
void RegisterPathOptions();

// Reads a stored flag text by its form: Flag is true when the text begins with "1";
// FlagTrueUnlessZero is true unless it begins with "0".
bool ReadOptionFlag(QStringView stored, OptionForm form);
// The text a flag is written as.
inline QString OptionFlagText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }
