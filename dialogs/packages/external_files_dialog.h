#pragma once
// "External Files" of an ECU project: the "*.arxml" files of the project's service component
// folder, ticked while the project refers to them. OK writes the references.
#include "dialogs/packages/external_files.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/packages/package_strings.h"

class QListWidget;

// The ECU project as the external files see it: its folder and its files.
class VEcuProjectFilesDlgData : public VDlgDataOf<VEcuProjectFilesDlgData, VDialogData, pkg_text::kEcuProjectCaption>,
                                public VExternalFilesFolderSource {
 public:
  explicit VEcuProjectFilesDlgData(const VSmartPtr<VDataItem>& ecuProject);
  VEcuProjectFilesDlgData(const VEcuProjectFilesDlgData& other);
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  QString GetExternalFilesFolder() const override { return folder_; }
  // Made on first request.
  VExternalFilesDlgData* GetExternalFiles();

 private:
  QString folder_;
  VSmartPtr<VExternalFilesDlgData> files_;
};

class VExternalFilesDlg : public VMerovanDataDlg {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 8706;
  static constexpr int kFolderEdit = 8710;
  static constexpr int kFileList = 8711;
  explicit VExternalFilesDlg(const VSmartPtr<VDataItem>& ecuProject, QWidget* parent = nullptr);
  VEcuProjectFilesDlgData* Data() const;

 protected:
  void DataToControls() override;
  int ControlsToData() override;

 private:
  QListWidget* list_;
};
