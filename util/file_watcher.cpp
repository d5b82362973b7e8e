/*
 * Notices when the external files of a project have changed, by holding a time text for each
 * observed file and comparing it with the file's present one. The public calls refuse to run
 * inside one another and go through CheckItem, which either compares with a project's record or
 * creates it. Mode::Check reports differences and keeps the old times, so a change is reported
 * again until it is accepted; Mode::Update takes over the present times.
 */
#include "util/file_watcher.h"

#include <exception>
#include <set>

#include <QDateTime>
#include <QFileInfo>

#include "util/stored_file_names.h"

namespace {

// The records hold "no time yet" as an empty text; CompareFileTimeText refuses a null one, which
// a default QString is, so the watcher always hands it a present text.
int CompareHeldTimeText(const QString& path, const QString& held) {
  return CompareFileTimeText(path, held.isNull() ? QStringLiteral("") : held);
}



bool IsExistingFile(const QString& path) {
  const QFileInfo fi(path);
  return !path.isEmpty() && fi.exists() && !fi.isDir();
}

}  // namespace

// Brackets one run of the watcher: marks it busy and holds the source's read access. The
// destructor undoes both, also when an exception leaves the run. A public call that arrives
// meanwhile, such as one caused by the source, sees busy_ and returns without doing anything.
class VBaseFileWatcher::Operation {
 public:
  explicit Operation(VBaseFileWatcher& w) : w_(w) {
    w_.busy_ = true;
    if (w_.source_) w_.source_->BeginReadAccess();
  }
  ~Operation() {
    if (w_.source_) w_.source_->EndReadAccess();
    w_.busy_ = false;
  }

 private:
  VBaseFileWatcher& w_;
};

// Without a source the watcher starts disabled, and its checks return at once with nothing
// reported.
VBaseFileWatcher::VBaseFileWatcher(VIExternalFileSource* source)
    : source_(source), enabled_(source != nullptr) {}

VBaseFileWatcher::~VBaseFileWatcher() = default;

void VBaseFileWatcher::CheckFiles(VFileChangeMap& changes) {
  if (!enabled_ || busy_) return;
  Operation op(*this);
  UpdateFileMap(&changes, Mode::Check, false);
}

// Takes the present state of one project as known. The differences found on the way are discarded,
// and enabled_ is not consulted.
void VBaseFileWatcher::AcceptFiles(const QString& ecuProject) {
  if (busy_) return;
  Operation op(*this);
  VFileChangeList dropped;
  bool changed = false;
  CheckItem(ecuProject, Mode::Update, changed, dropped, false);
}

// With baseline, a project that has no record yet starts from its files' present times instead of
// the last import. Existing records take the present times either way.
void VBaseFileWatcher::RebuildFileMap(bool baseline) {
  if (busy_) return;
  Operation op(*this);
  UpdateFileMap(nullptr, Mode::Update, baseline);
}

void VBaseFileWatcher::Clear() { fileMap_.clear(); }

void VBaseFileWatcher::UpdateFileMap(VFileChangeMap* changes, Mode mode, bool baseline) {
  if (!source_ || !source_->HasModel()) {
    fileMap_.clear();
    return;
  }
  // Starts with the recorded projects and loses those the source still names; what remains is
  // erased at the end.
  std::set<QString> notSeen;
  for (const auto& entry : fileMap_) notSeen.insert(entry.first);
  try {
    const QStringList projects = source_->EcuProjects();
    for (const QString& ecu : projects) {
      notSeen.erase(ecu);
      bool changed = false;
      VFileChangeList list;
      CheckItem(ecu, mode, changed, list, baseline);
      if (changes && changed) changes->emplace(ecu, std::move(list));
    }
  } catch (const std::exception&) {
    // The walk ends; the projects not reached lose their records and are made anew later.
  }
  for (const QString& ecu : notSeen) fileMap_.erase(ecu);
}

void VExternalFileWatcher::CheckEcuProject(const QString& ecuProject, VFileChangeList& list) {
  if (!enabled_ || busy_) return;
  Operation op(*this);
  bool changed = false;
  CheckItem(ecuProject, Mode::Check, changed, list, false);
}

std::vector<VIExternalFileSource::ObservedFile> VExternalFileWatcher::CollectObservedFiles(
    const QString& ecuProject, const QString& folder) {
  std::vector<VIExternalFileSource::ObservedFile> present;
  std::set<QString> names;
  for (auto& file : source_->ObservedFiles(ecuProject)) {
    // Stored names come from the workspace's files: one that leads out of the folder is not
    // watched, as the external files dialog does not open it either.
    file.path = ResolveFileInFolder(folder, file.fileName);
    if (file.path.isEmpty()) continue;
    // The first entry with a given name wins, and with it that entry's last import time.
    if (!names.insert(file.fileName).second) continue;
    present.push_back(std::move(file));
  }
  return present;
}

void VExternalFileWatcher::CheckItem(const QString& ecuProject, Mode mode, bool& changed,
                                     VFileChangeList& list, bool baseline) {
  changed = false;
  try {
    CheckItemUnguarded(ecuProject, mode, changed, list, baseline);
  } catch (const std::exception&) {
    // This project's check ends; what was found and stored so far stays.
  }
}

// The upper half compares with an existing record, the lower half creates one on first sight. In
// both, the list receives path, old time and new time, with "-" where there is no such time to
// show.
void VExternalFileWatcher::CheckItemUnguarded(const QString& ecu, Mode mode, bool& changed,
                                              VFileChangeList& list, bool baseline) {
  if (ecu.isEmpty() || !source_) return;
  const QString projectFile = source_->ProjectFilePath(ecu);
  const bool exists = IsExistingFile(projectFile);
  QString folder;
  if (exists) folder = source_->ServiceComponentFolder(ecu);

  const auto found = fileMap_.find(ecu);
  if (found != fileMap_.end()) {
    VExternalFileInfo& r = *found->second;
    if (!exists) {
      // A vanished project file drops the record without reporting a change. If it returns, the
      // project is treated as new and compared with the last import times.
      fileMap_.erase(found);
      return;
    }
    bool rescan = mode == Mode::Update ||
                  QString::compare(r.projectFile, projectFile, Qt::CaseSensitive) != 0;
    if (!rescan && QString::compare(r.serviceComponentFolder, folder, Qt::CaseSensitive) != 0) {
      r.serviceComponentFolder = folder;
      rescan = true;
    }
    if (CompareHeldTimeText(projectFile, r.projectFileTime) != 0) {
      r.projectFileTime = GetFileTimeText(projectFile);
      rescan = true;
    }
    // Known files are compared on each call, even when the set of observed files is not read
    // again.
    for (auto& [path, held] : r.fileTimes) {
      if (CompareHeldTimeText(path, held) == 0) continue;
      const QString now = GetFileTimeText(path);
      list[path] = {path, held, now};
      changed = true;
      if (mode == Mode::Update) held = now;
    }
    // Files that were added to or taken from the project are found only below, so a plain check
    // sees them once the project file or folder differs from the record.
    if (!rescan) return;

    const auto observed = CollectObservedFiles(ecu, folder);
    std::set<QString> present;
    for (const auto& o : observed) {
      const QString& path = o.path;
      const QString now = GetFileTimeText(path);
      present.insert(path);
      // A newly observed file enters with an empty time. An existing file compares as later than
      // that, so it is reported as a change.
      const QString& held = r.fileTimes.try_emplace(path, QString()).first->second;
      if (CompareHeldTimeText(path, held) != 0) {
        changed = true;
        list[path] = {path, held, now};
      }
    }
    for (auto& [path, held] : r.fileTimes) {
      if (present.count(path)) continue;
      changed = true;
      list[path] = {path, held, QStringLiteral("-")};
      held.clear();
    }
    // Built anew so that files no longer observed disappear from the record and the next check
    // starts from the present times.
    if (mode == Mode::Update) {
      r.fileTimes.clear();
      for (const auto& o : observed) {
        const QString& path = o.path;
        r.fileTimes[path] = GetFileTimeText(path);
      }
    }
    return;
  }

  if (!exists) return;
  auto record = std::make_shared<VExternalFileInfo>();
  record->projectFile = projectFile;
  record->projectFileTime = GetFileTimeText(projectFile);
  record->serviceComponentFolder = folder;
  for (const auto& o : CollectObservedFiles(ecu, folder)) {
    const QString& path = o.path;
    const QString now = GetFileTimeText(path);
    // With baseline a file is its own reference, so an existing file compares as equal and is not
    // reported.
    const QString reference = baseline ? now : o.lastImport;
    QString held = now;
    if (reference.isEmpty()) {
      list[path] = {path, QStringLiteral("-"), now};
      changed = true;
      if (mode == Mode::Check) held.clear();
    } else if (CompareHeldTimeText(path, reference) > 0) {
      list[path] = {path, reference, now};
      changed = true;
      // Keeps the change pending. With an import at 10:00 and a file of 10:05, Check records 10:00
      // and the next check reports the file again, whereas Update records 10:05.
      if (mode == Mode::Check) held = reference;
    }
    record->fileTimes[path] = held;
  }
  fileMap_.emplace(ecu, std::move(record));
}
