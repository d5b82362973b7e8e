#pragma once
// The external AUTOSAR XML files an ECU project refers to (the service component files the
// workspace can load when it opens), with the time stamp recorded for each. File names compare
// without regard to case; a stored name only counts while it names a file inside the project's
// folder.
#include <map>

#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/row_list_field.h"

// What the ECU project's dialog data tells its external files: the folder they lie in.
class VExternalFilesFolderSource {
 public:
  virtual ~VExternalFilesFolderSource() = default;
  virtual QString GetExternalFilesFolder() const = 0;
};

class VExternalFilesDlgData : public VDlgDataOf<VExternalFilesDlgData> {
 public:
  struct Entry {
    QString timeStamp;
    QString fileName;  // as stored in the model, or as the page added it
  };
  using FileMap = std::map<QString, Entry>;
  // A stored reference: the file's name and its stamp.
  struct ObservedFileRow : VFieldRow {
    VTextField fileName{-1, mr::objsrv::Prop::FileName};
    VTextField timeStamp{-1, mr::objsrv::Prop::TimeStamp};
    std::vector<VBoundField*> Cells() override { return {&fileName, &timeStamp}; }
  };

  // ecuProjectData (may be null) supplies the folder when it answers VExternalFilesFolderSource.
  VExternalFilesDlgData(const VSmartPtr<VDataItem>& ecuProject, VDialogData* ecuProjectData);
  // Both act when called with false (as the ECU project's dialog data calls them). Without a
  // folder nothing can be checked: Load reads nothing and Store leaves the references alone.
  bool Load(bool complete = false) override;
  bool Store(bool complete = false) override;

  bool IsFileSelected(const QString& fileName) const;
  void AddFile(const QString& fileName);
  void RemoveFile(const QString& fileName);
  const FileMap& GetFiles() const { return files_; }
  QString GetFolder() const;
  // The time the workspace was opened, as the workspace keeps it ("yyyy-MM-dd_HH:mm:ss"); the
  // running program's workspace gives it by default.
  void SetWorkspaceOpenTime(const QString& time) { openTime_ = time; }
  // The key of a file name: upper case, "/" as separator.
  static QString KeyOf(const QString& fileName);

 private:
  // The files as the page ticks them, by key; the stored references, which Store brings in line.
  FileMap files_;
  VRowListField<ObservedFileRow> references_;
  QString openTime_;
  bool loadedFlag_ = false;
  bool folderKnown_ = false;
};
