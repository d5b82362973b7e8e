#include "dialogs/packages/external_files.h"

#include <QDir>
#include <QFileInfo>

#include "app/application.h"
#include "app/workspace.h"
#include "app/workspace_options.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/workspace_access.h"
#include "dialogs/packages/package_strings.h"
#include "platform/objsrv/roles.h"
#include "util/file_ops.h"
#include "util/output_messages.h"
#include "util_model/workspace_file_source.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IEcuProject;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kObservedFile;

namespace {

// The ECU project's stored references, in model order.
std::vector<ComPtr<IElement>> References(IElement* ecuProject) {
  std::vector<ComPtr<IElement>> out;
  ComPtr<ICollection> files;
  ThrowIfFailed(ecuProject->GetChildrenOfKind(kObservedFile, &files));
  int n = 0;
  if (files) ThrowIfFailed(files->GetCount(&n));
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    ThrowIfFailed(files->GetItem(i, &e));
    if (e) out.push_back(e);
  }
  return out;
}

QString TextOf(IElement* e, Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return v.toString();
}

void WriteText(IElement* e, Prop p, const QString& text) {
  if (QString::compare(TextOf(e, p), text, Qt::CaseSensitive) != 0) ThrowIfFailed(e->SetProperty(p, text));
}

bool StaysInFolder(const QString& storedName) { return !RelativeFileName(storedName).isEmpty(); }

}  // namespace

VExternalFilesDlgData::VExternalFilesDlgData(const VSmartPtr<VDataItem>& ecuProject, VDialogData* ecuProjectData)
    : VDialogData(ecuProject, ecuProjectData, true) {
  if (VMerovanPNTApp* app = VMerovanPNTApp::Instance(); app && app->Workspace().IsOpen())
    openTime_ = app->Workspace().OpenTime();
}

QString VExternalFilesDlgData::KeyOf(const QString& fileName) {
  QString key = fileName.toUpper();
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return key;
}

QString VExternalFilesDlgData::GetFolder() const {
  auto* source = dynamic_cast<const VExternalFilesFolderSource*>(GetParent());
  return source ? source->GetExternalFilesFolder() : QString();
}

bool VExternalFilesDlgData::IsFileSelected(const QString& fileName) const {
  return files_.count(KeyOf(fileName)) != 0;
}

void VExternalFilesDlgData::AddFile(const QString& fileName) {
  files_.emplace(KeyOf(fileName), Entry{QString(), fileName});
}

void VExternalFilesDlgData::RemoveFile(const QString& fileName) { files_.erase(KeyOf(fileName)); }

bool VExternalFilesDlgData::Load(bool complete) {
  loadedFlag_ = false;
  if (complete) return true;
  if (!HasElement()) return true;
  IElement* ecu = GetElement().Get();
  if (!GetElement().As<IEcuProject>()) return false;
  VWspReadAccess access;
  files_.clear();
  const QString folder = GetFolder();
  folderKnown_ = !folder.isEmpty();
  if (!folderKnown_) return true;
  bool stampFromOpening = false;
  if (ComPtr<VModel> model = GetDataManager()->GetModel()) {
    VWorkspaceOptions options;
    options.Load(model.Get());
    stampFromOpening = options.Flag(kOptLoadExternalServiceFiles) && !openTime_.isEmpty();
  }
  QString project;
  ecu->GetShortName(&project);
  for (const ComPtr<IElement>& reference : References(ecu)) {
    const QString name = TextOf(reference.Get(), Prop::FileName);
    const QString path = ResolveFileInFolder(folder, name);
    if (path.isEmpty()) {
      // Not kept: the next store drops the reference, as for a missing file. A name that leaves
      // the folder is not even probed, and the user is told.
      if (!name.isEmpty() && !StaysInFolder(name))
        WriteOutputMessage(1, FormatText(LoadResourceString(pkg_text::kExternalOutsideFolder), {name, project}));
      continue;
    }
    QString stamp = TextOf(reference.Get(), Prop::TimeStamp);
    if (stampFromOpening) {
      if (QString::compare(openTime_, stamp, Qt::CaseSensitive) > 0) stamp = openTime_;
      const QString modified = GetFileTimeText(path);
      if (QString::compare(openTime_, modified, Qt::CaseSensitive) > 0) stamp = modified;
    }
    files_[KeyOf(name)] = Entry{stamp, name};
  }
  return true;
}

bool VExternalFilesDlgData::Store(bool complete) {
  if (complete) return true;
  if (!HasElement()) return true;
  IElement* ecu = GetElement().Get();
  if (!GetElement().As<IEcuProject>()) return false;
  if (!folderKnown_) return true;
  std::map<QString, ComPtr<IElement>> kept;
  std::vector<ComPtr<IElement>> dropped;
  for (const ComPtr<IElement>& reference : References(ecu)) {
    const QString key = KeyOf(TextOf(reference.Get(), Prop::FileName));
    if (files_.count(key) && !kept.count(key))
      kept.emplace(key, reference);
    else
      dropped.push_back(reference);
  }
  for (const ComPtr<IElement>& reference : dropped) ThrowIfFailed(reference->Delete());
  for (const auto& [key, entry] : files_) {
    ComPtr<IElement> reference;
    if (auto it = kept.find(key); it != kept.end()) {
      reference = it->second;
    } else {
      ThrowIfFailed(ecu->CreateChild(kObservedFile, QString(), -1, &reference));
      if (!reference) return false;
      ThrowIfFailed(reference->SetProperty(Prop::FileName, entry.fileName));
    }
    WriteText(reference.Get(), Prop::TimeStamp, entry.timeStamp);
  }
  return true;
}
