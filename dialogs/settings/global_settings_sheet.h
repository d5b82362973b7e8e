#pragma once
// "Global Settings": the three display switches of the component graphic editors (user profile)
// and the working directory (kept per computer in the open workspace and in the profile). When a
// switch changed, the global settings notification tells the open editors to redraw.
#include <functional>

#include "core/object/notify_message.h"
#include "dialogs/property_sheet.h"

class VGlobalSettingsDlgData : public VDialogData {
 public:
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new VGlobalSettingsDlgData(*this)); }
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  QString GetKindCaption() const override;

  bool connectors = true;
  bool ports = true;
  bool connectivity = true;
  // With "/" as separator (folders stored by older versions may use "\").
  QString workingFolder;

 private:
  QString loadedFolder_;
};

// "General" (6345).
class VGlobalSettingsPropPageAR4 : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6345;
  static constexpr int kConnectors = 16164;
  static constexpr int kPorts = 16354;
  static constexpr int kConnectivity = 16165;
  static constexpr int kFolderEdit = 6524;
  static constexpr int kBrowse = 6525;
  explicit VGlobalSettingsPropPageAR4(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  // "...": the folder picker from the edit's folder (or the workspace's).
  void Browse();

  // The folder picker (title, start folder): the chosen folder, empty when cancelled. Tests
  // replace it; the previous one is returned.
  using FolderPicker = std::function<QString(QWidget* parent, const QString& title, const QString& start)>;
  static FolderPicker SetFolderPicker(FolderPicker picker);
};

class VGlobalSettingsPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VGlobalSettingsPropSheet(QWidget* parent = nullptr);
  QString GetCaption() const override;
  void NotifyStored() override;

 private:
  VSmartPtr<VGlobalSettingsNotifyMessage> message_;
};

// A stored folder text with "/" as separator and the trailing "/" of a folder.
QString NormaliseFolderText(const QString& text);
