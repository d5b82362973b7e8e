#pragma once
// "Workspace Settings": the options stored inside the open workspace, on six pages (port,
// mapping and other checks, general switches, default packages, XML import defaults). What the
// pages change is written when the user presses OK or Apply, all in one change set; Cancel
// leaves the workspace as it was. Every store tells the listeners of the three editor switches
// (workspace settings notification).
#include "dialogs/settings/option_page.h"
#include "dialogs/settings/settings_sheet.h"

// "Port Check" (14414).
class VPortCheckSettingsPropPage : public VOptionTablePage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14414;
  explicit VPortCheckSettingsPropPage(VSmartPtr<VDialogData> data);
};

// "Mapping Check" (14415): "Compatible" checks every detail; "Partially Compatible" lets the
// user choose them.
class VMappingSettingsPropPage : public VOptionTablePage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14415;
  static constexpr int kCompatible = 16340;
  static constexpr int kPartiallyCompatible = 16341;
  explicit VMappingSettingsPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;

 protected:
  void UpdateOwnStates() override;
};

// "Misc. Checks" (16451): the blueprint details follow "Check Blueprint compliance".
class VMiscCheckSettingsPropPage : public VOptionTablePage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16451;
  static constexpr int kBlueprintCompliance = 7044;
  static constexpr int kWithoutPortInterface = 7067;
  static constexpr int kDifferences = 7069;
  explicit VMiscCheckSettingsPropPage(VSmartPtr<VDialogData> data);

 protected:
  void UpdateOwnStates() override;
  void OnClicked(int id) override;

 private:
  // The details stay enabled as the page opens; once the user clicked "Check Blueprint
  // compliance" they follow it.
  bool detailsFollowCompliance_ = false;
};

// "General" (6344): editor switches, loading of service components (which migrates the service
// component package), data transformation, workspace file clean-up and experimental import.
class VGeneralSettingsPropPage : public VOptionTablePage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6344;
  static constexpr int kUseGraphicEditors = 6669;
  static constexpr int kShowCalibration = 6584;
  static constexpr int kLoadServiceComponents = 7044;
  static constexpr int kExperimentalImEx = 7089;
  static constexpr int kExperimentalGroup = 7130;
  explicit VGeneralSettingsPropPage(VSmartPtr<VDialogData> data);

 protected:
  void UpdateOwnStates() override;
  void OnClicked(int id) override;

 private:
  // The user turned on the loading of service components: asks, and keeps the box checked when
  // the migration may run with the next store.
  bool AcceptServiceComponentLoading();
};

// "Default Packages" (12010): the package new elements of each kind go to, chosen with "...".
class VDefaultPackagesPropPage : public VOptionTablePage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 12010;
  explicit VDefaultPackagesPropPage(VSmartPtr<VDialogData> data);
  // The "..." of the edit: the package selection from the package shown.
  void BrowsePackage(int editId);
};

// "Import XML" (6347): the defaults of the AUTOSAR XML import.
class VImportXMLSettingsPropPage : public VOptionTablePage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6347;
  static constexpr int kPresetForCreated = 6753;
  static constexpr int kPresetCombo = 6754;
  explicit VImportXMLSettingsPropPage(VSmartPtr<VDialogData> data);
  bool OnSetActive() override;
  // Whether the user has seen the page in this run of the sheet.
  bool WasShown() const { return shown_; }

 protected:
  void UpdateOwnStates() override;

 private:
  bool shown_ = false;
};

class VWorkspaceSettingsPropSheet
    : public VSettingsPropSheetOf<VWorkspaceSettingsDlgData, VPortCheckSettingsPropPage, VMappingSettingsPropPage,
                                  VMiscCheckSettingsPropPage, VGeneralSettingsPropPage, VDefaultPackagesPropPage,
                                  VImportXMLSettingsPropPage> {
  Q_OBJECT
 public:
  explicit VWorkspaceSettingsPropSheet(QWidget* parent = nullptr) : VSettingsPropSheetOf(parent) {}
  void NotifyStored() override;
};
