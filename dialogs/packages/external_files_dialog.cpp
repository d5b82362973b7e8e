#include "dialogs/packages/external_files_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/object/workspace_access.h"
#include "dialogs/packages/package_strings.h"
#include "platform/objsrv/roles.h"
#include "util/model/workspace_file_source.h"

VEcuProjectFilesDlgData::VEcuProjectFilesDlgData(const VSmartPtr<VDataItem>& ecuProject)
    : VDialogData(ecuProject, VSmartPtr<VDataItem>(), true) {
}

// The copy makes its own files on request: they belong to the dialog data above them.
VEcuProjectFilesDlgData::VEcuProjectFilesDlgData(const VEcuProjectFilesDlgData& other)
    : VDialogData(other), VExternalFilesFolderSource(other), folder_(other.folder_) {}

QString VEcuProjectFilesDlgData::GetKindCaption() const { return LoadResourceString(pkg_text::kEcuProjectCaption); }

VExternalFilesDlgData* VEcuProjectFilesDlgData::GetExternalFiles() {
  if (!files_)
    files_ = new VExternalFilesDlgData(GetElement() ? VDataManager::WrapObject(GetElement().Get()) : nullptr, this);
  return files_.Get();
}

bool VEcuProjectFilesDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  if (!HasElement() || !GetElement().As<mr::objsrv::IEcuProject>()) return false;
  folder_.clear();
  // The folder the workspace watches the project's files in; a project whose own file names
  // none has none (not the folder of another project).
  folder_ = ReadServiceComponentFolder(GetProjectFilePath(GetElement().Get()));
  return GetExternalFiles()->Load(false);
}

bool VEcuProjectFilesDlgData::Store(bool) {
  if (IsReadOnly()) return true;
  return GetExternalFiles()->Store(false);
}

VExternalFilesDlg::VExternalFilesDlg(const VSmartPtr<VDataItem>& ecuProject, QWidget* parent)
    : VMerovanDataDlg(VSmartPtr<VDialogData>(new VEcuProjectFilesDlgData(ecuProject)), kTemplateId, parent) {
  setWindowTitle(LoadResourceString(pkg_text::kExternalFilesCaption));
  auto* layout = new QVBoxLayout(this);
  auto* folder = new QLineEdit(this);
  folder->setObjectName(QString::number(kFolderEdit));
  folder->setReadOnly(true);
  layout->addWidget(folder);
  list_ = new QListWidget(this);
  list_->setObjectName(QString::number(kFileList));
  layout->addWidget(list_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QString::number(kIdOk));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QString::number(kIdCancel));
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &VExternalFilesDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &VExternalFilesDlg::reject);
  SetControlAnchor(kFolderEdit, kAnchorStretchX);
  SetControlAnchor(kFileList, kAnchorStretchX | kAnchorStretchY);
  resize(460, 380);
}

VEcuProjectFilesDlgData* VExternalFilesDlg::Data() const {
  return dynamic_cast<VEcuProjectFilesDlgData*>(GetDlgData().Get());
}

void VExternalFilesDlg::DataToControls() {
  VEcuProjectFilesDlgData* data = Data();
  list_->clear();
  if (!data) return;
  const QString folder = data->GetExternalFilesFolder();
  if (auto* e = findChild<QLineEdit*>(QString::number(kFolderEdit))) e->setText(QDir::toNativeSeparators(folder));
  if (folder.isEmpty()) {
    ShowErrorMessage(pkg_text::kExternalNoFolder, {data->GetName()});
    return;
  }
  VExternalFilesDlgData* files = data->GetExternalFiles();
  const QStringList names =
      QDir(folder).entryList({QStringLiteral("*.arxml"), QStringLiteral("*.ARXML")}, QDir::Files, QDir::Name);
  const bool readOnly = data->IsReadOnly();
  for (const QString& name : names) {
    if (!list_->findItems(name, Qt::MatchExactly).isEmpty()) continue;
    auto* item = new QListWidgetItem(name, list_);
    item->setFlags(readOnly ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(files->IsFileSelected(name) ? Qt::Checked : Qt::Unchecked);
    if (auto it = files->GetFiles().find(VExternalFilesDlgData::KeyOf(name)); it != files->GetFiles().end())
      item->setToolTip(it->second.timeStamp);
  }
}

int VExternalFilesDlg::ControlsToData() {
  VEcuProjectFilesDlgData* data = Data();
  if (!data) return 0;
  VExternalFilesDlgData* files = data->GetExternalFiles();
  for (int i = 0; i < list_->count(); ++i) {
    const QListWidgetItem* item = list_->item(i);
    const bool ticked = item->checkState() == Qt::Checked;
    // A file ticked before keeps its entry (and its time stamp).
    if (ticked && !files->IsFileSelected(item->text())) files->AddFile(item->text());
    if (!ticked) files->RemoveFile(item->text());
  }
  return 1;
}
