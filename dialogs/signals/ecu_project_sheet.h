#pragma once
// The ECU project sheet: the project's name, the extract and system versions, the reference to
// its project-assistant file, the service component files of the project's folder with their
// observed state and their import, and the package and description pages.
#include <QStringList>

#include "dialogs/framework/dialog_fields.h"
#include "dialogs/packages/external_files.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/signals/signals_strings.h"

class VAdvancedListCtrl;

namespace ecu_project_ctl {
inline constexpr int kNameEdit = 3621;
inline constexpr int kExtractVersion = 16594;
inline constexpr int kSystemVersion = 16595;
inline constexpr int kProjectFile = 16589;
inline constexpr int kAutosarFolder = 16597;
inline constexpr int kFolderEdit = 16677;
inline constexpr int kFileList = 16749;
inline constexpr int kImport = 16731;
}  // namespace ecu_project_ctl

// The folders a project-assistant file gives the external service components page, checked:
// each lies inside the workspace's folder or the project file's folder once "." and ".." are
// resolved, and the reference itself does not climb with "..".
struct VProjectFolders {
  QString projectFile;          // resolved; empty without a reference
  QString serviceComponents;    // ends with "/"; empty when refused or not given
  QString autosar;              // ends with "/"; empty when refused or not given
  QStringList refused;          // the folders refused, for the message
  QString climbingReference;    // the reference, when it climbs with ".." (nothing is read then)
};
// The folders of an ECU project's project-assistant file (its stored reference, placeholders
// expanded, made absolute against the workspace folder).
VProjectFolders ReadProjectFolders(mr::objsrv::IElement* ecuProject);
// Whether the path lies in the folder or below it, after "." and ".." are resolved.
bool PathLiesIn(const QString& path, const QString& folder);

class VECUProjectDlgData : public VDlgDataOf<VECUProjectDlgData, VDialogData, signals_text::kEcuProjectCaption>,
                           public VExternalFilesFolderSource {
 public:
  explicit VECUProjectDlgData(const VSmartPtr<VDialogConfig>& config);
  VECUProjectDlgData(const VECUProjectDlgData& other) = default;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&projectAssistantFile, &extractVersion, &systemVersion}; }
  QString GetExternalFilesFolder() const override { return serviceComponentsFolder; }

  // The element as an ECU project; null without one.
  ElementPtr GetECUProject() const;
  // The observed service component files, made on the first call (null only when an existing
  // project cannot be wrapped).
  VExternalFilesDlgData* GetExternalFilesDlgData();
  // Creates the ECU project with its ECU software composition; false when nothing was made.
  bool CreateECUProject(const QString& name);

  VTextField projectAssistantFile{ecu_project_ctl::kProjectFile, mr::objsrv::Prop::ProjectAssistantFile};
  VTextField extractVersion{ecu_project_ctl::kExtractVersion, mr::objsrv::Prop::ExtractVersion};
  VTextField systemVersion{ecu_project_ctl::kSystemVersion, mr::objsrv::Prop::SystemVersion};
  // Set by the sheet from the project file; each ends with "/" (empty: none).
  QString serviceComponentsFolder;
  QString autosarFolder;

 private:
  VSmartPtr<VExternalFilesDlgData> externalFiles_;
};

// "Properties" (16234).
class VECUProjectPropPage : public VTypedPage<VECUProjectDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16234;
  explicit VECUProjectPropPage(VSmartPtr<VDialogData> data);

 protected:
  // The project file is checked as it is shown (its field takes it trimmed).
  bool ToControls(VECUProjectDlgData& data, bool complete) override;
};

// "External Service Components" (16748): the "*.arxml" files of the service component folder,
// ticked while observed, with their state against the last import; "Import..." takes files in.
class VExternalFilesPropPage : public VTypedDataPage<VMerovanDataPropPage, VECUProjectDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16748;
  explicit VExternalFilesPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }
  VAdvancedListCtrl* List() const { return list_; }
  // Rebuilds the list from the folder and the observed files.
  void Fill();
  // The import of "Import..." (choice: 0 all files, 1 the observed ones, 2 the selected ones)
  // after the user saw the list of files; false when nothing was imported.
  bool Import(int choice);

 private:
  void OnImport();
  void OnItemChanged(int row);
  VAdvancedListCtrl* list_ = nullptr;
  bool filling_ = false;
};

class VECUProjectPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VECUProjectPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  ~VECUProjectPropSheet() override;
  // Null when the project has no project-assistant file with readable folders.
  VExternalFilesPropPage* ExternalFilesPage() const { return external_; }

 private:
  VExternalFilesPropPage* external_ = nullptr;
  int savedWatchState_ = 0;
};
