#include "dialogs/settings/workspace_settings_sheet.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>

#include "core/bo/element_paths.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/settings/service_package_migration.h"
#include "dialogs/settings/settings_strings.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "platform/model_service/switched_rules.h"
#include "util/app_message_box.h"
#include "util/message_box_codes.h"
#include "util/output_messages.h"
#include "util/settings.h"

using namespace model_names;
using B = VOptionBind;

namespace {

constexpr int kNoId = 0;
constexpr int kX = kAnchorStretchX;

const VOptionRow kPortCheckRows[] = {
    {{kNoId, VCtl::Group, "Connector Compatibility", 0, 0, 3, kX}},
    {{16323, VCtl::Check, "Check delegation connector communication specifications", 1, 0, 3},
     &kOptPortCompatCheckDelegationConnectorComSpec, B::Flag},
    {{kNoId, VCtl::Group, "Incomplete Design / Open Ports", 10, 0, 3, kX}},
    {{kNoId, VCtl::Label, "Report unconnected S/R Ports:", 11, 0}},
    {{16393, VCtl::Check, "Open Sender", 11, 1}, &kOptUnconnectedPortsSenderPorts, B::Flag},
    {{16395, VCtl::Check, "Open Receiver", 11, 2}, &kOptUnconnectedPortsReceiverPorts, B::Flag},
    {{kNoId, VCtl::Label, "Report unconnected C/S Ports:", 12, 0}},
    {{16394, VCtl::Check, "Open Server", 12, 1}, &kOptUnconnectedPortsServerPorts, B::Flag},
    {{16396, VCtl::Check, "Open Client", 12, 2}, &kOptUnconnectedPortsClientPorts, B::Flag},
    {{kNoId, VCtl::Label, "Report unconnected Mode Ports:", 13, 0}},
    {{16404, VCtl::Check, "Open Sender", 13, 1}, &kOptUnconnectedPortsModeSenderPorts, B::Flag},
    {{16405, VCtl::Check, "Open Receiver", 13, 2}, &kOptUnconnectedPortsModeReceiverPorts, B::Flag},
    {{16397, VCtl::Check, "Report unconnected Calibration Ports", 14, 0, 3}, &kOptUnconnectedPortsCalibration, B::Flag},
    {{16400, VCtl::Check, "Report unconnected NvData Ports", 15, 0, 3}, &kOptUnconnectedPortsNvM, B::Flag},
    {{16407, VCtl::Check, "Report unconnected Trigger Ports", 16, 0, 3}, &kOptUnconnectedPortsTrigger, B::Flag},
    {{16406, VCtl::Check, "Report incomplete Data Mapping", 17, 0, 3}, &kOptReportIncompleteDataMapping, B::Flag},
    {{16402, VCtl::Check, "Report unused Data Elements", 18, 0, 3}, &kOptUnusedDataElements, B::Flag},
    {{16403, VCtl::Check, "Report missing init values for unconnected Ports", 19, 0, 3},
     &kOptUnconnectedReceiverRequiresInitVals, B::Flag},
    {{16409, VCtl::Check, "Report unused Trigger Elements", 20, 0, 3}, &kOptUnusedTriggerElements, B::Flag},
    {{kNoId, VCtl::Group, "End-to-End Protection", 30, 0, 3, kX}},
    {{16399, VCtl::Check, "Report consistency violations in End-to-End protected ports", 31, 0, 3},
     &kOptE2EConsistency, B::Flag},
    {{kNoId, VCtl::Group, "Port Groups", 40, 0, 3, kX}},
    {{16401, VCtl::Check, "Report consistency violations in Port Group design", 41, 0, 3}, &kOptPortGroupConsistency,
     B::Flag},
};

// The details that "Compatible" checks all: the switches of the checker's data mapping rules.
QStringList MappingDetailKeys() {
  QStringList out;
  for (const mr::objsrv::SwitchedCheckRule& r : mr::objsrv::SwitchedCheckRules())
    if (r.dataMapping) out << r.optionKey.toString();
  return out;
}
constexpr int kMappingDetailIds[] = {16315, 16316, 16317, 16318, 16319, 16320};

const VOptionRow kMappingRows[] = {
    {{kNoId, VCtl::Group, "Data Mapping", 0, 0, 2, kX}},
    {{VMappingSettingsPropPage::kCompatible, VCtl::Radio, "Compatible", 1, 0}, &kOptDataMappingCompatibility, B::Radio},
    {{VMappingSettingsPropPage::kPartiallyCompatible, VCtl::Radio, "Partially Compatible", 2, 0}},
    {{16315, VCtl::Check, "Length (signal/data element bit-length)", 3, 1}, &kOptDataMappingLength, B::Flag},
    {{16316, VCtl::Check, "Unit", 4, 1}, &kOptDataMappingUnit, B::Flag},
    {{16317, VCtl::Check, "Scaling (Factor,Offset,Min,Max)", 5, 1}, &kOptDataMappingScale, B::Flag},
    {{16318, VCtl::Check, "Symbolic constants / Enumeration Elements", 6, 1}, &kOptDataMappingDefines, B::Flag},
    {{16319, VCtl::Check, "Init values", 7, 1}, &kOptDataMappingInitValues, B::Flag},
    {{16320, VCtl::Check, "Invalid values", 8, 1}, &kOptDataMappingInvalidValues, B::Flag},
    {{kNoId, VCtl::Group, "Data Type Mapping", 10, 0, 2, kX}},
    {{7044, VCtl::Check, "Report missing Data Type mapping", 11, 0, 2}, &kOptDataTypeMappingMissingAppImplMap, B::Flag},
    {{kNoId, VCtl::Group, "Port Interface Mapping", 20, 0, 2, kX}},
    {{7046, VCtl::Check, "Report unmapped Data Prototypes", 21, 0, 2}, &kOptPortInterfaceMappingUnmappedDataPrototypes,
     B::Flag},
    {{7047, VCtl::Check, "Report inconsistent Texttable Mappings", 22, 0, 2},
     &kOptPortInterfaceMappingInconsistentTexttables, B::Flag},
};

const VOptionRow kMiscRows[] = {
    {{kNoId, VCtl::Group, "ECU Project", 0, 0, 2, kX}},
    {{16788, VCtl::Check, "Check for duplicate item names (ignoring packages)", 1, 0, 2}, &kOptECUProjectNameConsistence,
     B::Flag},
    {{kNoId, VCtl::Group, "Blueprints", 10, 0, 2, kX}},
    {{VMiscCheckSettingsPropPage::kBlueprintCompliance, VCtl::Check, "Check Blueprint compliance", 11, 0, 2},
     &kOptBlueprintCompliance, B::Flag},
    {{VMiscCheckSettingsPropPage::kWithoutPortInterface, VCtl::Check,
      "Report Port Prototype Blueprints without Port Interface", 12, 1},
     &kOptPortPrototypeBPWithoutPortInterface, B::Flag},
    {{VMiscCheckSettingsPropPage::kDifferences, VCtl::Check, "Report Port Prototype Blueprint differences", 13, 1},
     &kOptDifferentBlueprintDefinitions, B::Flag},
};

const VOptionRow kGeneralRows[] = {
    {{VGeneralSettingsPropPage::kUseGraphicEditors, VCtl::Check, "Use graphic editors", 0, 0, 2}, &kOptUseGraphicEditors,
     B::Flag},
    {{VGeneralSettingsPropPage::kShowCalibration, VCtl::Check, "Show calibration objects in graphic", 1, 0, 2},
     &kOptShowCalibrationObjects, B::Flag},
    {{kNoId, VCtl::Group, "MPA Project", 10, 0, 2, kX}},
    {{VGeneralSettingsPropPage::kLoadServiceComponents, VCtl::Check,
      "Load Service Components when opening the workspace", 11, 0, 2},
     &kOptLoadExternalServiceFiles, B::Flag},
    {{kNoId, VCtl::Group, "Design", 20, 0, 2, kX}},
    {{7087, VCtl::Check, "Enable Data Transformation", 21, 0, 2}, &kOptEnableDataTransformation, B::Flag},
    {{kNoId, VCtl::Group, "MCF Workspace", 30, 0, 2, kX}},
    {{7088, VCtl::Check, "Delete unreferenced files from MCF Workspace", 31, 0, 2}, &kOptDeleteUnreferencedMCFFiles,
     B::Flag},
    {{VGeneralSettingsPropPage::kExperimentalGroup, VCtl::Group, "Import Export", 40, 0, 2, kX}},
    {{VGeneralSettingsPropPage::kExperimentalImEx, VCtl::Check, "Enable experimental Import Export", 41, 0, 2},
     &kOptExperimentalImEx, B::Flag},
};

const VOptionRow kImportRows[] = {
    {{8701, VCtl::Check, "Substitute missing objects", 0, 0, 2}, &kOptSubstituteMissingObjects, B::Flag},
    {{8847, VCtl::Check, "Keep existing UUIDs", 1, 0, 2}, &kOptKeepUUID, B::Flag},
    {{kNoId, VCtl::Label, "Package Import:", 2, 0}},
    {{7030, VCtl::Combo, "Use Default Packages\nImport from File", 2, 1}, &kOptPackageImportAR4, B::Index},
    {{8662, VCtl::Check, "Merge AR elements from different packages", 3, 0, 2},
     &kOptMergeElementsFromDifferentPackagesDuringImport, B::Flag},
    {{kNoId, VCtl::Group, "Import Mode Preset", 10, 0, 2, kX}},
    {{8700, VCtl::Check, "Use import mode preset", 11, 0, 2}, &kOptUseImportModePreset, B::Flag},
    {{VImportXMLSettingsPropPage::kPresetForCreated, VCtl::Check, "Set import mode preset for created objects", 12, 0},
     &kOptUseImportModePresetForCreated, B::Flag},
    {{VImportXMLSettingsPropPage::kPresetCombo, VCtl::Combo, "Overwrite\nKeep", 12, 1}, &kOptImportModePresetForCreated,
     B::Index},
    {{kNoId, VCtl::Group, "Object Locking", 20, 0, 2, kX}},
    {{6756, VCtl::Check, "Lock created objects", 21, 0, 2}, &kOptLockCreatedObjects, B::Flag},
    {{kNoId, VCtl::Group, "Post-Import Processing", 30, 0, 2, kX}},
    {{6758, VCtl::Check, "Perform consistency check after import", 31, 0, 2}, &kOptDoConsistenceCheckAfterImport,
     B::Flag},
    {{8741, VCtl::Check, "Replace legacy data types", 32, 0, 2}, &kOptReplaceLegacyTypes, B::Flag},
};

// One default package: its read-only edit, its "..." button, label and option.
struct VDefaultPackageRow {
  int edit;
  int button;
  const char* label;
  const QString* key;
};
const VDefaultPackageRow kDefaultPackages[] = {
    {10120, 10121, "Component Types:", &kOptDefaultPackageComponentTypes},
    {10122, 10123, "Data Types:", &kOptDefaultPackageDataTypes},
    {10124, 10125, "Constants:", &kOptDefaultPackageConstants},
    {10126, 10127, "Port Interfaces:", &kOptDefaultPackagePortInterfaces},
    {10128, 10130, "Mode Declaration Groups:", &kOptDefaultPackageModeDeclarationGroups},
    {10584, 10583, "End-to-End Protection:", &kOptDefaultPackageEndToEndProtections},
    {10129, 10131, "Base Types:", &kOptDefaultPackageBaseTypes},
    {10132, 10133, "Units:", &kOptDefaultPackageUnits},
    {10136, 10137, "Data Constraints:", &kOptDefaultPackageDataConstrs},
    {10134, 10135, "Compu Methods:", &kOptDefaultPackageCompuMethods},
    {10138, 10139, "Type Mapping Sets:", &kOptDefaultPackageDataTypeMappingSets},
    {10140, 10141, "Blueprints:", &kOptDefaultPackageBlueprints},
    {10142, 10143, "Blueprint Mapping Sets:", &kOptDefaultPackageBlueprintMappingSets},
    {10144, 10145, "Addressing Methods:", &kOptDefaultPackageSwAddrMethods},
};

// A warning with Yes and No.
int Ask(int stringId) { return AppMessageBox(LoadResourceString(stringId), MB_YESNO | MB_ICONEXCLAMATION); }

std::span<const VOptionRow> DefaultPackageRows() {
  static const std::vector<VOptionRow> rows = [] {
    std::vector<VOptionRow> r;
    int line = 0;
    for (const VDefaultPackageRow& p : kDefaultPackages) {
      r.push_back({{kNoId, VCtl::Label, p.label, line, 0}});
      r.push_back({{p.edit, VCtl::ReadOnlyEdit, "", line, 1, 1, kAnchorStretchX}, p.key, B::Package});
      r.push_back({{p.button, VCtl::Button, "...", line, 2, 1, kAnchorMoveX}});
      ++line;
    }
    return r;
  }();
  return rows;
}

}  // namespace

// --- Port Check ------------------------------------------------------------------------------

VPortCheckSettingsPropPage::VPortCheckSettingsPropPage(VSmartPtr<VDialogData> data)
    : VOptionTablePage(std::move(data), kTemplateId, tr("Port Check"), kPortCheckRows) {}

// --- Mapping Check ---------------------------------------------------------------------------

VMappingSettingsPropPage::VMappingSettingsPropPage(VSmartPtr<VDialogData> data)
    : VOptionTablePage(std::move(data), kTemplateId, tr("Mapping Check"), kMappingRows) {}

bool VMappingSettingsPropPage::DataToControls(bool complete) {
  if (!VOptionTablePage::DataToControls(complete)) return false;
  // "Compatible" only when every detail is checked as well.
  bool all = Options()->Flag(kOptDataMappingCompatibility);
  for (const QString& key : MappingDetailKeys()) all = all && Options()->Flag(key);
  SetChecked(kCompatible, all);
  SetChecked(kPartiallyCompatible, !all);
  UpdateOwnStates();
  return true;
}

bool VMappingSettingsPropPage::ControlsToData(bool complete) {
  if (!VOptionTablePage::ControlsToData(complete)) return false;
  if (IsChecked(kCompatible))
    for (const QString& key : MappingDetailKeys()) Options()->SetFlag(key, true);
  return true;
}

void VMappingSettingsPropPage::UpdateOwnStates() {
  const bool choose = !IsChecked(kCompatible);
  for (int id : kMappingDetailIds)
    if (QWidget* w = Control(id)) w->setEnabled(choose);
}

// --- Misc. Checks ----------------------------------------------------------------------------

VMiscCheckSettingsPropPage::VMiscCheckSettingsPropPage(VSmartPtr<VDialogData> data)
    : VOptionTablePage(std::move(data), kTemplateId, tr("Misc. Checks"), kMiscRows) {}

void VMiscCheckSettingsPropPage::UpdateOwnStates() {
  if (!detailsFollowCompliance_) return;
  const bool on = IsChecked(kBlueprintCompliance);
  for (int detail : {kWithoutPortInterface, kDifferences})
    if (QWidget* w = Control(detail)) w->setEnabled(on);
}

void VMiscCheckSettingsPropPage::OnClicked(int id) {
  if (id != kBlueprintCompliance) return;
  detailsFollowCompliance_ = true;
  if (!IsChecked(kBlueprintCompliance))
    for (int detail : {kWithoutPortInterface, kDifferences}) SetChecked(detail, false);
}

// --- General ---------------------------------------------------------------------------------

VGeneralSettingsPropPage::VGeneralSettingsPropPage(VSmartPtr<VDialogData> data)
    : VOptionTablePage(std::move(data), kTemplateId, tr("General"), kGeneralRows) {}

void VGeneralSettingsPropPage::UpdateOwnStates() {
  if (QWidget* w = Control(kShowCalibration)) w->setEnabled(IsChecked(kUseGraphicEditors));
  // Once service components load from their files, the switch cannot be turned off here.
  if (QWidget* w = Control(kLoadServiceComponents))
    w->setEnabled(!(Options() && Options()->StoredFlag(kOptLoadExternalServiceFiles)));
  const bool experimental = ReadUserRegistryDword(QStringLiteral("Settings"), kOptExperimentalImEx) != 0;
  for (int id : {kExperimentalImEx, kExperimentalGroup})
    if (QWidget* w = Control(id)) w->setVisible(experimental);
}

void VGeneralSettingsPropPage::OnClicked(int id) {
  if (id != kLoadServiceComponents) return;
  if (!IsChecked(kLoadServiceComponents)) {
    Options()->RequestServicePackageMigration(false);
    return;
  }
  if (!AcceptServiceComponentLoading()) SetChecked(kLoadServiceComponents, false);
}

bool VGeneralSettingsPropPage::AcceptServiceComponentLoading() {
  if (Ask(settings_text::kMigrationIncompatible) != IDYES) return false;
  ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
  bool former = false;
  {
    VWspReadAccess read;
    former = bool(FindTopLevelPackage(model.Get(), QLatin1String(kFormerServicePackage)));
  }
  if (!former) {
    // Nothing to migrate.
    WriteOutputMessageId(1, settings_text::kMigrationFinished);
    return true;
  }
  if (Ask(settings_text::kMigrationConfirm) != IDYES) return false;
  VARIANT_BOOL modified = VARIANT_FALSE;
  if (model && SUCCEEDED(model->GetIsModified(&modified)) && modified != VARIANT_FALSE) {
    AppMessageBox(LoadResourceString(settings_text::kMigrationSaveFirst), MB_OK | MB_ICONERROR);
    return false;
  }
  // The migration runs with the store, in the sheet's change set: Cancel leaves the model as it is.
  Options()->RequestServicePackageMigration(true);
  return true;
}

// --- Default Packages ------------------------------------------------------------------------

VDefaultPackagesPropPage::VDefaultPackagesPropPage(VSmartPtr<VDialogData> data)
    : VOptionTablePage(std::move(data), kTemplateId, tr("Default Packages"), DefaultPackageRows()) {
  for (const VDefaultPackageRow& p : kDefaultPackages)
    Reactions().OnClicked(p.button, [this, edit = p.edit] { BrowsePackage(edit); });
}

void VDefaultPackagesPropPage::BrowsePackage(int editId) {
  const VDefaultPackageRow* row = nullptr;
  for (const VDefaultPackageRow& p : kDefaultPackages)
    if (p.edit == editId) row = &p;
  VWorkspaceSettingsDlgData* data = Options();
  if (!row || !data) return;
  VSmartPtr<VDataItem> start;
  {
    VWspReadAccess read;
    ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
    ComPtr<mr::objsrv::ICollection> packages;
    ComPtr<mr::objsrv::IElement> package;
    const QString shown = data->PackageDisplayText(*row->key);
    if (model && !shown.isEmpty() && SUCCEEDED(model->GetTopLevelElementsOfKind(mr::objsrv::kind::kPackage, &packages)) &&
        FindPackageByPath(packages.Get(), shown, &package) == S_OK)
      start = VDataManager::WrapObject(package.Get());
  }
  VSelectPackageDlg dialog(start, this);
  if (dialog.DoModal() != kModalOk) return;
  VSmartPtr<VDataItem> chosen = dialog.GetSelectedPackage();
  if (!chosen || !chosen->GetObject()) return;
  QString path;
  {
    VWspReadAccess read;
    ComPtr<mr::objsrv::IElement> package(chosen->GetObject());
    if (!package.As<mr::objsrv::IPackage>() || FAILED(GetPackagePath(package.Get(), &path))) return;
  }
  data->SetPackagePath(*row->key, path);
  if (QLineEdit* e = Edit(editId)) e->setText(data->PackageDisplayText(*row->key));
  OnControlChanged();
}

// --- Import XML ------------------------------------------------------------------------------

VImportXMLSettingsPropPage::VImportXMLSettingsPropPage(VSmartPtr<VDialogData> data)
    : VOptionTablePage(std::move(data), kTemplateId, tr("Import XML"), kImportRows) {}

bool VImportXMLSettingsPropPage::OnSetActive() {
  shown_ = true;
  return VOptionTablePage::OnSetActive();
}

void VImportXMLSettingsPropPage::UpdateOwnStates() {
  if (QWidget* w = Control(kPresetCombo)) w->setEnabled(IsChecked(kPresetForCreated));
}


// --- sheet -----------------------------------------------------------------------------------

void VWorkspaceSettingsPropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  if (auto* data = DataAs<VWorkspaceSettingsDlgData>()) data->AfterCommit();
  for (int i = 0; i < GetPageCount(); ++i) {
    // The user confirmed the import defaults as the page shows them: the next XML import starts
    // from them, changed or not.
    if (auto* page = dynamic_cast<VImportXMLSettingsPropPage*>(DataPage(i)); page && page->WasShown())
      VWorkspaceOptions::ImportSettingsChanged() = true;
  }
  // What the stored options now allow (loaded service components cannot be switched off again).
  UpdateControlStates();
}
