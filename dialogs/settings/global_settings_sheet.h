#pragma once
// "Global Settings": the three display switches of the component graphic editors (user profile)
// and the working directory (kept per computer in the open workspace and in the profile). When a
// switch changed, the global settings notification tells the open editors to redraw.
#include <functional>

#include "core/object/notify_message.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/settings/settings_sheet.h"
#include "dialogs/settings/settings_strings.h"

// The controls of the "General" page.
namespace global_ctl {
inline constexpr int kConnectors = 16164;
inline constexpr int kPorts = 16354;
inline constexpr int kConnectivity = 16165;
inline constexpr int kFolderEdit = 6524;
inline constexpr int kBrowse = 6525;
}  // namespace global_ctl

class VGlobalSettingsDlgData
    : public VDlgDataOf<VGlobalSettingsDlgData, VDialogData, settings_text::kGlobalSettingsCaption> {
 public:
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;

  std::vector<VBoundField*> BoundFields() override { return {&connectors, &ports, &connectivity, &workingFolder}; }

  // OK writes the switches when the user changed one, the folder when it changed.
  VBoolField connectors{global_ctl::kConnectors, kSettingField, true};
  VBoolField ports{global_ctl::kPorts, kSettingField, true};
  VBoolField connectivity{global_ctl::kConnectivity, kSettingField, true};
  // With "/" as separator (folders stored by older versions may use "\").
  VTextField workingFolder{global_ctl::kFolderEdit, kSettingField};
};

// "General" (6345).
class VGlobalSettingsPropPageAR4 : public VTypedPage<VGlobalSettingsDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6345;
  explicit VGlobalSettingsPropPageAR4(VSmartPtr<VDialogData> data);
  // "...": the folder picker from the edit's folder (or the workspace's).
  void Browse();

  // The folder picker (title, start folder): the chosen folder, empty when cancelled. Tests
  // replace it; the previous one is returned.
  using FolderPicker = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
  static FolderPicker SetFolderPicker(FolderPicker picker);
};

class VGlobalSettingsPropSheet : public VSettingsPropSheetOf<VGlobalSettingsDlgData, VGlobalSettingsPropPageAR4> {
  Q_OBJECT
 public:
  explicit VGlobalSettingsPropSheet(QWidget* parent = nullptr);
  void NotifyStored() override;

 private:
  VSmartPtr<VGlobalSettingsNotifyMessage> message_;
};

// A stored folder text with "/" as separator and the trailing "/" of a folder.
QString NormaliseFolderText(const QString& text);
