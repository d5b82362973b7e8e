/*
 * Keeps the external files of an ECU project as a map from normalized file name to stored name and
 * time stamp, and brings the project's stored references in line with it. Load fills the map from
 * the references that resolve to a file in the folder, the page ticks and unticks entries, and
 * Store removes, updates or adds references to match. The folder comes from the parent dialog
 * data, so the parent must know it before Load runs.
 */
#include "dialogs/packages/external_files.h"

#include <QDir>
#include <QFileInfo>
#include <set>

#include "app/application.h"
#include "app/workspace.h"
#include "app/workspace_options.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/package_strings.h"
#include "platform/objsrv/roles.h"
#include "util/file_ops.h"
#include "util/output_messages.h"
#include "util_model/workspace_file_source.h"

using namespace model_names;
using mr::objsrv::IEcuProject;
using mr::objsrv::kind::kObservedFile;

namespace {

// Tells a name that leaves the folder from one whose file is merely absent: both resolve to an
// empty path in Load, but the first also has no relative form.
bool StaysInFolder(const QString& storedName) { return !RelativeFileName(storedName).isEmpty(); }

}  // namespace

VExternalFilesDlgData::VExternalFilesDlgData(const VSmartPtr<VDataItem>& ecuProject, VDialogData* ecuProjectData)
    : VDlgDataOf(ecuProject, ecuProjectData, true), references_(kObservedFile) {
  // Without an open workspace the opening time stays empty, and Load then takes the stamps as
  // stored.
  if (VMerovanPNTApp* app = VMerovanPNTApp::Instance(); app && app->Workspace().IsOpen())
    openTime_ = app->Workspace().OpenTime();
}

QString VExternalFilesDlgData::KeyOf(const QString& fileName) {
  QString key = fileName.toUpper();
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return key;
}

// A parent that is null or does not implement the folder interface gives an empty folder, the same
// as a project that has none.
QString VExternalFilesDlgData::GetFolder() const {
  auto* source = dynamic_cast<const VExternalFilesFolderSource*>(GetParent());
  return source ? source->GetExternalFilesFolder() : QString();
}

bool VExternalFilesDlgData::IsFileSelected(const QString& fileName) const {
  return files_.count(KeyOf(fileName)) != 0;
}

// An entry already held under the same key stays as it is, stamp included, because emplace does
// not overwrite. A new entry starts with an empty stamp.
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
  references_.Load(ecu);
  for (const auto& reference : references_.Get()) {
    const QString name = reference->fileName.Get();
    const QString path = ResolveFileInFolder(folder, name);
    if (path.isEmpty()) {
      // Not kept: the next store drops the reference, as for a missing file. A name that leaves
      // the folder is not even probed, and the user is told.
      if (!name.isEmpty() && !StaysInFolder(name))
        WriteOutputMessage(1, FormatText(LoadResourceString(pkg_text::kExternalOutsideFolder), {name, project}));
      continue;
    }
    QString stamp = reference->timeStamp.Get();
    if (stampFromOpening) {
      // Stamps are compared as text, which works because year-first, zero-padded times sort in
      // time order. With the workspace opened at 10:00 and a stored stamp of 09:00, the stamp
      // becomes 10:00; if the file was last changed at 09:30, it then drops to 09:30. A file
      // changed at 10:30 leaves it at 10:00.
      if (QString::compare(openTime_, stamp, Qt::CaseSensitive) > 0) stamp = openTime_;
      const QString modified = GetFileTimeText(path);
      if (QString::compare(openTime_, modified, Qt::CaseSensitive) > 0) stamp = modified;
    }
    // Of two references whose names differ just in case or separator, the later one replaces the
    // earlier here, so its stamp is the one kept.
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
  // A ticked file keeps its first reference, with the stamp of the page; the other references
  // go (files not ticked, not there, named again); files without one follow in key order.
  std::set<QString> referenced;
  // Example: the references are A.arxml, a.arxml and b.arxml, and the map holds A.arxml and
  // c.arxml. A.arxml stays and takes the map's stamp, a.arxml goes because its key is already in
  // the set, b.arxml goes because it is not in the map, and the loop below adds c.arxml.
  for (const auto& reference : references_.Get()) {
    if (reference->IsRemoved()) continue;
    const QString key = KeyOf(reference->fileName.Get());
    const auto file = files_.find(key);
    if (file != files_.end() && referenced.insert(key).second)
      reference->timeStamp = file->second.timeStamp;
    else
      reference->Remove();
  }
  for (const auto& [key, entry] : files_)
    if (referenced.insert(key).second) {
      ObservedFileRow* reference = references_.AddNew();
      reference->fileName = entry.fileName;
      reference->timeStamp = entry.timeStamp;
    }
  references_.Store(ecu);
  return true;
}
