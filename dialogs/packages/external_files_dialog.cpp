/*
 * Shows the "*.arxml" files of an ECU project's service component folder as a list with check
 * boxes and turns the ticks back into file entries. The project's dialog data finds the folder and
 * owns the external files data, which asks it for that folder through the interface it implements.
 * Loading therefore runs from folder to references to list, and storing goes from the ticks to the
 * entries and on to the references.
 */
#include "dialogs/packages/external_files_dialog.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "core/object/workspace_access.h"
#include "dialogs/packages/package_strings.h"
#include "dialogs/framework/table_dialog.h"
#include "platform/objsrv/roles.h"
#include "util_model/workspace_file_source.h"

VEcuProjectFilesDlgData::VEcuProjectFilesDlgData(const VSmartPtr<VDataItem>& ecuProject)
    : VDlgDataOf(ecuProject, VSmartPtr<VDataItem>(), true) {
}

// The copy makes its own files on request: they belong to the dialog data above them.
VEcuProjectFilesDlgData::VEcuProjectFilesDlgData(const VEcuProjectFilesDlgData& other)
    : VDlgDataOf(other), VExternalFilesFolderSource(other), folder_(other.folder_) {}

// The files data gets this object as its parent and reads the folder through it, so it must not be
// shared with a copy of this object. Without an element it is made on a null item, and its Load
// and Store then do nothing.
VExternalFilesDlgData* VEcuProjectFilesDlgData::GetExternalFiles() {
  if (!files_)
    files_ = new VExternalFilesDlgData(GetElement() ? VDataManager::WrapObject(GetElement().Get()) : nullptr, this);
  return files_.Get();
}

bool VEcuProjectFilesDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement() || !GetElement().As<mr::objsrv::IEcuProject>()) return false;
  // The folder must be set before the files data loads, since that load asks for it through
  // GetExternalFilesFolder. Clearing it first keeps a folder from an earlier load from lingering.
  folder_.clear();
  // The folder the workspace watches the project's files in; a project whose own file names
  // none has none (not the folder of another project).
  folder_ = ReadServiceComponentFolder(GetProjectFilePath(GetElement().Get()));
  return GetExternalFiles()->Load(false);
}

bool VEcuProjectFilesDlgData::Store(bool) {
  // Read-only data reports success without touching the references.
  if (IsReadOnly()) return true;
  return GetExternalFiles()->Store(false);
}

namespace {

using FilesDlg = VExternalFilesDlg;

constexpr VControlSpec kExternalFilesControls[] = {
    {FilesDlg::kFolderEdit, VCtl::ReadOnlyEdit, "", 0, 0, 2, kAnchorStretchX},
    {FilesDlg::kFileList, VCtl::CheckList, "", 1, 0, 2, kAnchorStretchX | kAnchorStretchY},
};

}  // namespace

VExternalFilesDlg::VExternalFilesDlg(const VSmartPtr<VDataItem>& ecuProject, QWidget* parent)
    : VMerovanDataDlg(VSmartPtr<VDialogData>(new VEcuProjectFilesDlgData(ecuProject)), kTemplateId, parent) {
  setWindowTitle(LoadResourceString(pkg_text::kExternalFilesCaption));
  BuildTableDialogBody(this, kExternalFilesControls, VDlgButtons::OkCancel);
  list_ = qobject_cast<QListWidget*>(FindControl(this, kFileList));
  connect(qobject_cast<QPushButton*>(FindControl(this, kIdOk)), &QPushButton::clicked, this,
          &VExternalFilesDlg::accept);
  connect(qobject_cast<QPushButton*>(FindControl(this, kIdCancel)), &QPushButton::clicked, this,
          &VExternalFilesDlg::reject);
  resize(460, 380);
}

VEcuProjectFilesDlgData* VExternalFilesDlg::Data() const {
  return DataAs<VEcuProjectFilesDlgData>();
}

void VExternalFilesDlg::DataToControls() {
  VEcuProjectFilesDlgData* data = Data();
  list_->clear();
  if (!data) return;
  const QString folder = data->GetExternalFilesFolder();
  if (auto* e = findChild<QLineEdit*>(QString::number(kFolderEdit))) e->setText(QDir::toNativeSeparators(folder));
  // The list stays empty here. ControlsToData then finds no rows, so it adds and removes nothing.
  if (folder.isEmpty()) {
    ShowErrorMessage(pkg_text::kExternalNoFolder, {data->GetName()});
    return;
  }
  VExternalFilesDlgData* files = data->GetExternalFiles();
  const QStringList names =
      QDir(folder).entryList({QStringLiteral("*.arxml"), QStringLiteral("*.ARXML")}, QDir::Files, QDir::Name);
  const bool readOnly = data->IsReadOnly();
  for (const QString& name : names) {
    // The two patterns can both match one file, so a name already listed is skipped.
    if (!list_->findItems(name, Qt::MatchExactly).isEmpty()) continue;
    auto* item = new QListWidgetItem(name, list_);
    // Without the user-checkable flag the box still shows its state but cannot be changed.
    item->setFlags(readOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(files->IsFileSelected(name) ? Qt::Checked : Qt::Unchecked);
    // The tooltip shows the recorded time stamp; a file the project does not refer to has no entry
    // and gets no tooltip.
    if (auto it = files->GetFiles().find(VExternalFilesDlgData::KeyOf(name)); it != files->GetFiles().end())
      item->setToolTip(it->second.timeStamp);
  }
}

int VExternalFilesDlg::ControlsToData() {
  VEcuProjectFilesDlgData* data = Data();
  if (!data) return 0;
  VExternalFilesDlgData* files = data->GetExternalFiles();
  // The loop goes over the rows and not over the entries, so an entry that has no row, such as a
  // file in a subfolder, is kept as loaded.
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    const bool ticked = item->checkState() == Qt::Checked;
    // A file ticked before keeps its entry (and its time stamp).
    if (ticked && !files->IsFileSelected(item->text())) files->AddFile(item->text());
    // Removing a name that has no entry does nothing, so files that were never ticked need no
    // check.
    if (!ticked) files->RemoveFile(item->text());
  }
  return 1;
}
