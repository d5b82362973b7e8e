// Saving several files as one (the save journal), the folder's lock every save and open holds,
// and the recovery of what a killed save left.
#include "platform/imex/workspace_journal.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/imex/mcf_file.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/pending_saves.h"
#include "platform/imex/workspace_io.h"
#include "platform/imex/workspace_reach.h"
#include "platform/xml/document.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

namespace {

// Each line: the percent-encoded temporary path, tab, the target path (both relative to the
// journal's folder, so that a folder moved after a kill is completed as it would have been in
// place), tab, the hash of the temporary's content in 16 hex digits (recovery puts in place only
// the bytes the save staged), tab, the hash of what the target held when the save began ("-": it
// did not exist, "?": it could not be read). A last line "END", tab, the number of files, tells a
// whole journal from one cut short (a lost line would leave its file as the kill left it while
// the others are completed, and its staged file swept). Journals of the form before have no end
// line, those of the forms before it name absolute paths and no target's state, those of the
// second form hashes of the kind that form used.
constexpr char kJournalHeader[] = "MR-SAVE-JOURNAL 5";
constexpr char kUnendedJournalHeader[] = "MR-SAVE-JOURNAL 4";
constexpr char kJournalEnd[] = "END";
constexpr char kAbsoluteJournalHeader[] = "MR-SAVE-JOURNAL 3";
constexpr char kSerialHashJournalHeader[] = "MR-SAVE-JOURNAL 2";
constexpr char kTargetMissing[] = "-";
constexpr char kTargetUnread[] = "?";
constexpr const char* kJournalSuffix = mr::xml::kSaveJournalSuffix;
constexpr qsizetype kJournalSuffixBytes = sizeof mr::xml::kSaveJournalSuffix - 1;
constexpr qsizetype kMaxJournalNameBytes = 255 - 13;  // room for its temporary name

QByteArray JournalPath(const QString& path) { return QUrl::toPercentEncoding(path, "/"); }
QString PathFromJournal(const QByteArray& text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text)); }
QByteArray HexHash(quint64 hash) { return QByteArray::number(hash, 16).rightJustified(16, '0'); }
// The folder a journal's relative paths start from: where the journal lies, links resolved.
QDir JournalBase(const QString& journalPath) {
  const QFileInfo fi(journalPath);
  const QString canonical = QFileInfo(fi.absolutePath()).canonicalFilePath();
  return QDir(canonical.isEmpty() ? fi.absolutePath() : canonical);
}

// The files a save of the workspace writes, as the workspace file `mcf` at mcfPath names them:
// the workspace file, its settings store, the files it lists.
QStringList SavedFilesOf(const QString& mcfPath, const McfFile& mcf) { return FilesSavedBy(mcfPath, mcf); }

}  // namespace

QStringList SavedFilesOf(const QString& mcfPath) {
  McfFile mcf;
  if (!ReadMcfFile(mcfPath, &mcf, nullptr)) return {mcfPath};
  return SavedFilesOf(mcfPath, mcf);
}

QString SaveJournalPath(const QString& mcfPath) {
  const QFileInfo fi(mcfPath);
  // Short enough that the journal's own temporary name is still a file name.
  return fi.absolutePath() + QLatin1Char('/') + mr::xml::FileNameWithin(fi.fileName(), kMaxJournalNameBytes - kJournalSuffixBytes) +
         QLatin1String(kJournalSuffix);
}

// ---- the workspace lock ---------------------------------------------------------------------

namespace {

// Locks held by this process, by thread and folder (device, inode): a save that opens the folder
// again (its journal, a recovery before a save as) must not wait for itself, while another
// thread waits like another program.
struct HeldFolderLock {
  int fd = -1;
  int count = 0;
};
std::mutex gFolderLocksMutex;
using FolderLockKey = std::tuple<std::thread::id, dev_t, ino_t>;
std::map<FolderLockKey, HeldFolderLock> gFolderLocks;

std::function<void(const QString&, int)> gSaveStepHook;

void SaveStep(const QString& what, int step) {
  if (gSaveStepHook) gSaveStepHook(what, step);
}

}  // namespace

void SetSaveStepHookForTesting(std::function<void(const QString&, int)> hook) { gSaveStepHook = std::move(hook); }

WorkspaceLock::~WorkspaceLock() { Release(); }

bool WorkspaceLock::Acquire(const QString& folder, QString* error, int waitMs) {
  Release();
  const QByteArray name = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
  const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder this user may enter but not list cannot be locked; its files are still read.
  if (fd < 0 && errno == EACCES) return true;
  if (fd < 0) {
    if (error)
      *error = QStringLiteral("%1: the folder cannot be opened: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    if (error) *error = QStringLiteral("%1: the folder cannot be examined").arg(folder);
    return false;
  }
  const FolderLockKey id{std::this_thread::get_id(), st.st_dev, st.st_ino};
  dev_ = static_cast<quint64>(st.st_dev);
  ino_ = static_cast<quint64>(st.st_ino);
  {
    std::lock_guard<std::mutex> guard(gFolderLocksMutex);
    if (auto it = gFolderLocks.find(id); it != gFolderLocks.end()) {
      ::close(fd);
      ++it->second.count;
      held_ = true;
      return true;
    }
  }
  // Another program's save holds it for its whole run: wait for it to end.
  for (int waited = 0;; waited += 20) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) break;
    if (errno != EWOULDBLOCK && errno != EINTR) {
      // A file system without locks: nothing can be coordinated there, the work goes on.
      if (errno == ENOLCK || errno == EOPNOTSUPP) break;
    }
    if (waited >= waitMs) {
      ::close(fd);
      if (error)
        *error = QStringLiteral("%1: another program is saving a workspace in this folder; try again when it has finished")
                     .arg(folder);
      return false;
    }
    ::usleep(20000);
  }
  std::lock_guard<std::mutex> guard(gFolderLocksMutex);
  gFolderLocks[id] = HeldFolderLock{fd, 1};
  held_ = true;
  return true;
}

void WorkspaceLock::Release() {
  if (!held_) return;
  held_ = false;
  std::lock_guard<std::mutex> guard(gFolderLocksMutex);
  auto it = gFolderLocks.find({std::this_thread::get_id(), static_cast<dev_t>(dev_), static_cast<ino_t>(ino_)});
  if (it == gFolderLocks.end()) return;
  if (--it->second.count > 0) return;
  ::close(it->second.fd);  // releases the flock
  gFolderLocks.erase(it);
}

QStringList FoldersOf(const QStringList& files) {
  QStringList out;
  for (const QString& f : files) {
    // A link to a file elsewhere (a team's settings store) is replaced where the file lies.
    const QString canonical = QFileInfo(f).canonicalFilePath();
    for (const QString& folder : {QFileInfo(f).absolutePath(), canonical.isEmpty() ? QString() : QFileInfo(canonical).absolutePath()})
      if (!folder.isEmpty() && !out.contains(folder)) out << folder;
  }
  return out;
}

namespace {

// A folder that is there by its device and inode, the order and identity of its lock; none for
// what is not there or no folder (one a save makes).
std::optional<std::pair<quint64, quint64>> FolderKey(const QString& folder) {
  struct stat st;
  if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::nullopt;
  return std::pair<quint64, quint64>(st.st_dev, st.st_ino);
}

}  // namespace

FolderLocks::~FolderLocks() { Release(); }

bool FolderLocks::Acquire(const QStringList& folders, QString* error, int waitMs) {
  // Each folder that is there by device and inode, in that order.
  std::vector<std::tuple<quint64, quint64, QString>> wanted;
  for (const QString& folder : folders) {
    const std::optional<std::pair<quint64, quint64>> found = FolderKey(folder);
    if (!found) continue;
    const std::pair<quint64, quint64> key = *found;
    if (std::find(keys_.begin(), keys_.end(), key) != keys_.end()) continue;
    if (std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return std::get<0>(w) == key.first && std::get<1>(w) == key.second; }))
      continue;
    wanted.emplace_back(key.first, key.second, folder);
  }
  std::sort(wanted.begin(), wanted.end());
  for (const auto& [dev, ino, folder] : wanted) {
    auto lock = std::make_unique<WorkspaceLock>();
    if (!lock->Acquire(folder, error, waitMs)) return false;
    locks_.push_back(std::move(lock));
    keys_.emplace_back(dev, ino);
  }
  return true;
}

bool FolderLocks::Holds(const QStringList& folders) const {
  for (const QString& folder : folders) {
    const std::optional<std::pair<quint64, quint64>> key = FolderKey(folder);
    if (key && std::find(keys_.begin(), keys_.end(), *key) == keys_.end()) return false;
  }
  return true;
}

void FolderLocks::Release() {
  // The last taken first.
  while (!locks_.empty()) locks_.pop_back();
  keys_.clear();
}

bool SaveJournalText(const QString& journalPath, const std::vector<mr::xml::StagedFile>& files, QByteArray* out,
                     QString* error) {
  QByteArray journal = QByteArray(kJournalHeader) + '\n';
  const QDir base = JournalBase(journalPath);
  for (const mr::xml::StagedFile& f : files) {
    quint64 hash = f.hash;
    if (!f.hashed && !HashFile(f.temporary, &hash)) {
      if (error) *error = QStringLiteral("%1: the staged file cannot be read back").arg(f.temporary);
      return false;
    }
    // What the target holds now, under the lock, is what the save replaces: recovery puts the
    // staged file in place only while the target still holds that.
    QByteArray before = kTargetMissing;
    if (StatPath(f.target) != PathKind::Missing) {
      quint64 was = 0;
      before = HashFile(f.target, &was) ? HexHash(was) : QByteArray(kTargetUnread);
    }
    journal += JournalPath(base.relativeFilePath(f.temporary)) + '\t' + JournalPath(base.relativeFilePath(f.target)) + '\t' +
               HexHash(hash) + '\t' + before + '\n';
  }
  journal += QByteArray(kJournalEnd) + '\t' + QByteArray::number(static_cast<qulonglong>(files.size())) + '\n';
  *out = std::move(journal);
  return true;
}

namespace {

// Each staged file of another folder than the journal's names the journal (before the journal is
// written: a kill before it leaves a marker that names no journal, and a sweep removes the file).
// A workspace that lists the file may lie beyond the reach of that folder as a sweep there finds
// it, since it does not know which workspace wrote the file.
void MarkJournalOfStagedFiles(const QString& journalPath, const std::vector<mr::xml::StagedFile>& files) {
  // Both canonical: the relative path is taken from the folder the file lies in, links resolved.
  const QString journal = mr::xml::CanonicalPath(journalPath);
  const QString journalFolder = QFileInfo(journal).absolutePath();
  for (const mr::xml::StagedFile& f : files) {
    const QString folder = QFileInfo(f.temporary).canonicalPath();
    if (folder.isEmpty() || folder == journalFolder) continue;
    const QByteArray relative = QFile::encodeName(QDir(folder).relativeFilePath(journal));
    (void)::lsetxattr(QFile::encodeName(f.temporary).constData(), mr::xml::kStagedJournalMarker, relative.constData(),
                      static_cast<std::size_t>(relative.size()), 0);
  }
}

}  // namespace

bool CommitFilesTogether(const QString& mcfPath, const std::vector<mr::xml::StagedFile>& files, QString* error) {
  auto discardAll = [&](std::size_t from) {
    for (std::size_t i = from; i < files.size(); ++i) mr::xml::DiscardStaged(files[i]);
  };
  if (files.empty()) return true;
  WorkspaceLock lock;
  if (!lock.Acquire(QFileInfo(mcfPath).absolutePath(), error)) {
    discardAll(0);
    return false;
  }
  QStringList targets;
  for (const mr::xml::StagedFile& f : files) targets << f.target;
  // The folders of files outside its own too (a file other workspaces list, whose saves and opens
  // lock that folder); a save that took them already holds them.
  FolderLocks others;
  if (!others.Acquire(FoldersOf(targets), error)) {
    discardAll(0);
    return false;
  }
  // A file that another workspace's interrupted save has still to put in place stays for it.
  if (const QString why = PendingSavesRefusal(targets, mcfPath); !why.isEmpty()) {
    discardAll(0);
    if (error) *error = why;
    return false;
  }
  if (files.size() == 1) {
    SaveStep(files[0].target, 0);
    if (mr::xml::CommitStaged(files[0], error)) return true;
    discardAll(0);
    return false;
  }
  const QString journalPath = SaveJournalPath(mcfPath);
  QByteArray journal;
  if (!SaveJournalText(journalPath, files, &journal, error)) {
    discardAll(0);
    return false;
  }
  MarkJournalOfStagedFiles(journalPath, files);
  SaveStep(journalPath, 0);
  if (!mr::xml::WriteFileAtomically(journalPath, journal, error)) {
    discardAll(0);
    return false;
  }
  int step = 0;
  for (const mr::xml::StagedFile& f : files) {
    SaveStep(f.target, ++step);
    if (!mr::xml::CommitStaged(f, error)) {
      // The journal and the files not yet in place stay: the next open (which waits for this
      // program's lock to end) completes the save. A workspace file not in place yet (a new
      // workspace, a save as) is found by its journal when it is opened.
      if (!error) return false;
      if (StatPath(mcfPath) == PathKind::Missing)
        *error += QStringLiteral(" The save is incomplete, and the workspace file %1 is not in place yet; opening that "
                                 "file again completes the save.")
                      .arg(mcfPath);
      else
        *error += QStringLiteral(" The save is incomplete; opening the workspace again completes it.");
      return false;
    }
  }
  QFile::remove(journalPath);
  SaveStep(QString(), ++step);
  return true;
}

namespace {

bool IsWorkspaceFileName(const QString& name) { return HasMcfSuffix(name); }

// The folder a project file keeps its jobs' logs in: its Logs folder, or its own folder where it
// names none. Empty when the file is not a project file that names mcfPath as its workspace.
QString ProjectLogsFolder(const QString& projectFile, const QString& mcfPath) {
  if (StatPath(projectFile) != PathKind::Regular) return {};
  const mr::xml::Document doc = mr::xml::Document::ParseFile(projectFile);
  if (!doc) return {};
  const mr::xml::Node root = doc.Root();
  if (!root || root.Name() != QLatin1String("ProjectAssistant")) return {};
  const QDir base = QFileInfo(projectFile).absoluteDir();
  auto resolve = [&](const char* xpath) {
    const mr::xml::Node n = root.SelectOne(QString::fromLatin1(xpath));
    QString text = n ? n.Text().trimmed() : QString();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text.isEmpty() ? QString() : QDir::cleanPath(base.absoluteFilePath(text));
  };
  const QString workspace = resolve("References/MRWorkspace");
  if (workspace.isEmpty() || !(KeyOfFile(workspace) == KeyOfFile(mcfPath))) return {};
  const QString logs = resolve("Folders/Logs");
  return mr::xml::CanonicalPath(logs.isEmpty() ? base.absolutePath() : logs);
}

// The target of the file named n in dir where it is a staged file (its name and marker say so),
// else empty.
QString StagedTargetIn(const QDir& dir, const QString& n) {
  const qsizetype at = n.lastIndexOf(QLatin1String(".mrtmp-"));
  if (at <= 0 || n.size() != at + 13) return {};
  const QString temp = dir.filePath(n);
  if (!QFileInfo::exists(temp)) return {};
  const QString name = mr::xml::MarkedTargetName(temp);
  if (name.isEmpty()) return {};
  const QString target = dir.filePath(name);
  return mr::xml::IsMarkedTemporaryOf(temp, target) ? target : QString();
}

// A journal as read: its lines, with the paths resolved and the targets' states at the start.
struct JournalLine {
  mr::xml::StagedFile file;
  bool stateKnown = false;  // the form before names no state
  bool wasMissing = false;  // the target did not exist when the save began
  quint64 was = 0;          // else the hash of what it held
};
struct Journal {
  QString path;
  bool serialHashes = false;  // hashes of the second form
  bool absolute = false;      // a form before: absolute paths, and the project's log among the files
  std::vector<JournalLine> lines;
  bool Hash(const QString& file, quint64* hash) const { return serialHashes ? HashFileSerial(file, hash) : HashFile(file, hash); }
};

// Reads a journal of any form; false with the reason.
bool ReadJournal(const QString& journalPath, Journal* out, QString* why) {
  QByteArray text;
  if (!mr::xml::ReadRegularFile(journalPath, mr::xml::kMaxSmallFileSize, &text, why)) return false;
  QList<QByteArray> lines = text.split('\n');
  const QByteArray header = lines.isEmpty() ? QByteArray() : lines.front();
  if (header != kJournalHeader && header != kUnendedJournalHeader && header != kAbsoluteJournalHeader &&
      header != kSerialHashJournalHeader) {
    *why = QStringLiteral("it is not a save journal");
    return false;
  }
  out->path = journalPath;
  out->serialHashes = header == kSerialHashJournalHeader;
  out->absolute = header != kJournalHeader && header != kUnendedJournalHeader;
  const QDir base = JournalBase(journalPath);
  const qsizetype fields = out->absolute ? 3 : 4;
  const bool ends = header == kJournalHeader;
  bool ended = false;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    const QList<QByteArray> parts = lines[i].split('\t');
    if (ends && !ended && parts.size() == 2 && parts[0] == kJournalEnd) {
      bool number = false;
      const qulonglong count = parts[1].toULongLong(&number);
      if (!number || count != static_cast<qulonglong>(out->lines.size())) {
        *why = QStringLiteral("it names %1 files and ends saying %2; lines of it are lost")
                   .arg(out->lines.size())
                   .arg(QString::fromLatin1(parts[1].left(20)));
        return false;
      }
      ended = true;
      continue;
    }
    if (ended) {
      *why = QStringLiteral("line %1 follows its end").arg(i + 1);
      return false;
    }
    bool hex = parts.size() == fields && parts[2].size() == 16;
    JournalLine line;
    line.file.hash = hex ? parts[2].toULongLong(&hex, 16) : 0;
    line.file.hashed = true;
    if (hex && fields == 4 && parts[3] != kTargetUnread) {
      line.stateKnown = true;
      line.wasMissing = parts[3] == kTargetMissing;
      if (!line.wasMissing) line.was = parts[3].size() == 16 ? parts[3].toULongLong(&hex, 16) : (hex = false, 0);
    }
    if (!hex) {
      *why = QStringLiteral("line %1 is malformed").arg(i + 1);
      return false;
    }
    auto resolve = [&](const QByteArray& p) { return QDir::cleanPath(base.absoluteFilePath(PathFromJournal(p))); };
    line.file.target = out->absolute ? PathFromJournal(parts[1]) : resolve(parts[1]);
    line.file.temporary = out->absolute ? PathFromJournal(parts[0]) : resolve(parts[0]);
    // Only a file's own temporary file is ever renamed over it.
    if (!mr::xml::IsTemporaryFileOf(line.file.temporary, line.file.target)) {
      *why = QStringLiteral("line %1 names no temporary file of %2").arg(i + 1).arg(line.file.target);
      return false;
    }
    out->lines.push_back(std::move(line));
  }
  if (ends && !ended) {
    *why = QStringLiteral("it is cut short: its end line is missing, and lines of files may be lost with it");
    return false;
  }
  return true;
}

// The journal's workspace file (the one in its folder whose journal it is, as the journal leaves
// it: a save as puts its workspace file in place last), after every target was found to be a
// file a save of that workspace writes and no other workspace's workspace file; false with the
// reason.
bool JournalWorkspace(const Journal& j, const std::vector<bool>& staged, QString* mcfPath, QString* why) {
  const QString folder = QFileInfo(j.path).absolutePath();
  const QString journalCanonical = mr::xml::CanonicalPath(j.path);
  QString mcfSource;
  for (std::size_t i = 0; i < j.lines.size() && mcfPath->isEmpty(); ++i) {
    const mr::xml::StagedFile& f = j.lines[i].file;
    if (IsWorkspaceFileName(f.target) && mr::xml::CanonicalPath(SaveJournalPath(f.target)) == journalCanonical) {
      *mcfPath = f.target;
      mcfSource = staged[i] ? f.temporary : f.target;
    }
  }
  if (mcfPath->isEmpty()) {
    const QDir dir(folder);
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
      if (IsWorkspaceFileName(n) && mr::xml::CanonicalPath(SaveJournalPath(dir.filePath(n))) == journalCanonical) {
        *mcfPath = mcfSource = dir.filePath(n);
        break;
      }
  }
  McfFile mcf;
  if (mcfPath->isEmpty() || !ReadMcfFile(mcfSource, &mcf, nullptr)) {
    *why = QStringLiteral("it belongs to no workspace file in %1 that can be read").arg(folder);
    return false;
  }
  // A journal of the forms before may name the log its project's jobs saved with the workspace.
  const QString logs = !j.absolute || mcf.projectAssistant.isEmpty()
                           ? QString()
                           : ProjectLogsFolder(ResolveMcfPath(*mcfPath, mcf.projectAssistant), *mcfPath);
  // Whose each file is, asked as the save asked it: a file the save writes (one other workspaces
  // list too included) is completed.
  WorkspaceReach reach;
  for (const JournalLine& line : j.lines) {
    const FileOwnership whose = WhoseFile(line.file.target, *mcfPath, mcf, reach);
    const bool ours =
        whose.own || (!logs.isEmpty() && QFileInfo(mr::xml::CanonicalPath(line.file.target)).absolutePath() == logs);
    if (!ours) {
      *why = QStringLiteral("it would put %1 in place, which is no file of the workspace %2").arg(line.file.target, *mcfPath);
      return false;
    }
    if (!whose.otherWorkspace.isEmpty()) {
      *why = QStringLiteral("it would put %1 in place, which is the workspace file of another workspace").arg(line.file.target);
      return false;
    }
  }
  return true;
}

// What a line's target holds beside its staged file (staged: the temporary is still there), in
// the words the refusal uses; false when the line cannot be completed as it stands.
bool TargetState(const Journal& j, const JournalLine& line, bool staged, QString* state) {
  const mr::xml::StagedFile& f = line.file;
  quint64 now = 0;
  const bool there = StatPath(f.target) != PathKind::Missing;
  const bool read = there && j.Hash(f.target, &now);
  const bool holdsSaved = read && now == f.hash;
  if (!staged) {
    *state = holdsSaved ? QStringLiteral("%1 holds the saved content").arg(f.target)
                        : QStringLiteral("%1 holds neither the saved content nor a staged copy of it (its temporary file %2 "
                                         "is gone)")
                              .arg(f.target, f.temporary);
    return holdsSaved;
  }
  // A save stages for the file a link leads to, never for a link, and keeps the target's
  // permissions on its staged file: a link, a folder or a pipe there now, or a file made
  // read-only since, is the user's doing after the kill, and no rename replaces it.
  struct stat lst, staging;
  const bool looked = there && ::lstat(QFile::encodeName(f.target).constData(), &lst) == 0;
  if (looked && !S_ISREG(lst.st_mode)) {
    *state = QStringLiteral("%1 was replaced by %2 after the save was interrupted; the saved content is in %3")
                 .arg(f.target, S_ISLNK(lst.st_mode) ? QStringLiteral("a link") : QStringLiteral("something that is not a file"),
                      f.temporary);
    return false;
  }
  if (looked && ::stat(QFile::encodeName(f.temporary).constData(), &staging) == 0 && (staging.st_mode & S_IWUSR) &&
      !(lst.st_mode & S_IWUSR)) {
    *state = QStringLiteral("%1 was made read-only after the save was interrupted; the saved content is in %2")
                 .arg(f.target, f.temporary);
    return false;
  }
  // The target must still hold what it held when the save began: a file changed since (by an
  // editor, a copy, a restore) is the user's, and no save of before is put over it.
  const bool unchanged = !line.stateKnown || (line.wasMissing ? !there : read && now == line.was);
  if (unchanged || holdsSaved) {
    *state = QStringLiteral("%1 holds the content from before the save; the saved content is in %2").arg(f.target, f.temporary);
    return true;
  }
  *state = (there ? QStringLiteral("%1 was changed after the save was interrupted (it holds neither the content from before "
                                   "the save nor the saved content); the saved content is in %2")
                  : QStringLiteral("%1 was removed after the save was interrupted; the saved content is in %2"))
               .arg(f.target, f.temporary);
  return false;
}

// Completes the save a journal names (every temporary file was complete before the journal
// was written). It writes only files of the journal's workspace (as the journal leaves its
// workspace file) that no other workspace names, and only where each file either still has its
// staged temporary and holds what it held when the save began, or already holds what the save
// staged for it: otherwise it says which file holds what and changes nothing. `readOnly` is set
// when the folder cannot be written.
bool CompleteJournal(const QString& journalPath, QStringList* notes, bool* readOnly, ReadError* error) {
  auto bad = [&](const QString& why) {
    // The staged files are the only copy of what the save wrote, and the first open after the
    // journal's removal sweeps them: the user is told where they are before deciding.
    const QDir dir = QFileInfo(journalPath).absoluteDir();
    QStringList staged;
    for (const QString& n : dir.entryList({QStringLiteral("*.mrtmp-*")}, QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
      if (!StagedTargetIn(dir, n).isEmpty()) staged << n;
    if (error)
      *error = ReadError{journalPath, 0, 0,
                         QStringLiteral("the journal of an interrupted save cannot be used (%1); check the workspace's "
                                        "files and remove the journal%2")
                             .arg(why, staged.isEmpty() ? QString()
                                                        : QStringLiteral(" (the files staged beside it, %1, hold content a "
                                                                         "save wrote; the first open after the journal is "
                                                                         "removed removes them)")
                                                              .arg(staged.join(QStringLiteral(", "))))};
    return false;
  };
  Journal j;
  QString why;
  if (!ReadJournal(journalPath, &j, &why)) return bad(why);
  // Every temporary still there must be one this program staged for its target (the marker a
  // journal cannot forge with the name and hash) and hold what the save staged, before any is
  // put in place.
  std::vector<bool> staged(j.lines.size(), false);
  for (std::size_t i = 0; i < j.lines.size(); ++i) {
    const mr::xml::StagedFile& f = j.lines[i].file;
    if (!QFileInfo(f.temporary).isFile()) continue;
    if (!mr::xml::IsMarkedTemporaryOf(f.temporary, f.target))
      return bad(QStringLiteral("%1 is not a file staged for %2").arg(f.temporary, f.target));
    quint64 now = 0;
    if (!j.Hash(f.temporary, &now) || now != f.hash)
      return bad(QStringLiteral("%1 is not the file the save staged for %2").arg(f.temporary, f.target));
    staged[i] = true;
  }
  QString mcfPath;
  if (!JournalWorkspace(j, staged, &mcfPath, &why)) return bad(why);
  // What a target holds is looked at, and it is put in place, under the lock of its folder, which
  // a save of another workspace that lists it holds while it compares and writes it.
  QStringList targets;
  for (const JournalLine& line : j.lines) targets << line.file.target;
  FolderLocks others;
  if (QString busy; !others.Acquire(FoldersOf(targets), &busy)) {
    if (error) *error = ReadError{journalPath, 0, 0, busy};
    return false;
  }
  // Which file holds which state is the user's to see where any cannot be completed as it
  // stands; nothing is changed then.
  QStringList states;
  bool whole = true;
  for (std::size_t i = 0; i < j.lines.size(); ++i) {
    QString state;
    whole = TargetState(j, j.lines[i], staged[i], &state) && whole;
    states << state;
  }
  if (!whole) {
    if (error)
      *error = ReadError{journalPath, 0, 0,
                         QStringLiteral("a save that was interrupted cannot be completed, and nothing was changed: %1. "
                                        "Check these files (keep or restore each), then remove the journal.")
                             .arg(states.join(QStringLiteral("; ")))};
    return false;
  }
  // Every folder a rename writes in must be writable, or none is renamed: a completion that
  // stopped half way would leave the workspace in neither state.
  QStringList folders{QFileInfo(journalPath).absolutePath()};
  for (std::size_t i = 0; i < j.lines.size(); ++i)
    if (staged[i] && !folders.contains(QFileInfo(j.lines[i].file.target).absolutePath()))
      folders << QFileInfo(j.lines[i].file.target).absolutePath();
  for (const QString& folder : folders) {
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) continue;
    const int why = errno;
    if (why != EROFS && why != EACCES) continue;
    *readOnly = true;
    notes->append(QStringLiteral("%1: a save was interrupted here, but %2, so it cannot be completed; the workspace is "
                                 "opened read-only as it stands (%3 files named by the journal)")
                      .arg(journalPath,
                           why == EROFS ? QStringLiteral("the folder is on read-only media")
                                          : QStringLiteral("the folder %1 cannot be written by this user").arg(folder))
                      .arg(j.lines.size()));
    return true;
  }
  int completed = 0;
  for (std::size_t i = 0; i < j.lines.size(); ++i) {
    if (!staged[i]) continue;
    // Permissions the user gave the file after the kill stay with it.
    const QByteArray target = QFile::encodeName(j.lines[i].file.target);
    const QByteArray temporary = QFile::encodeName(j.lines[i].file.temporary);
    if (struct stat t, s; ::stat(target.constData(), &t) == 0 && ::stat(temporary.constData(), &s) == 0 &&
                          (t.st_mode & 07777) != (s.st_mode & 07777))
      (void)::chmod(temporary.constData(), t.st_mode & 07777);
    QString err;
    if (!mr::xml::CommitStaged(j.lines[i].file, &err)) return bad(err);
    ++completed;
  }
  QFile::remove(journalPath);
  notes->append(QStringLiteral("%1: a save that was interrupted has been completed (%2 of its %3 files were put in place now).")
                    .arg(j.lines.empty() ? journalPath : j.lines.back().file.target)
                    .arg(completed)
                    .arg(j.lines.size()));
  return true;
}

bool IsJournalName(const QString& name) { return name.endsWith(QLatin1String(kJournalSuffix)); }

}  // namespace

bool IsSaveJournalName(const QString& fileName) { return IsJournalName(fileName); }

bool SaveJournalTargets(const QString& journalPath, QStringList* targets, QString* why) {
  Journal j;
  if (!ReadJournal(journalPath, &j, why)) return false;
  for (const JournalLine& line : j.lines) *targets << line.file.target;
  return true;
}

namespace {

// Whether the journal that a staged file names as its save's (kStagedJournalMarker) keeps it: it
// is there and names the file, or it is there and cannot be read. A journal that is gone names
// nothing (its save ended, or it was never written).
bool KeptByItsJournal(const QString& temporary) {
  const QString journal = mr::xml::MarkedJournalOf(temporary);
  if (journal.isEmpty() || StatPath(journal) == PathKind::Missing) return false;
  Journal j;
  QString why;
  if (!ReadJournal(journal, &j, &why)) return true;
  const FileKey self = KeyOfNamedFile(temporary);
  return std::any_of(j.lines.begin(), j.lines.end(), [&](const JournalLine& line) { return KeyOfNamedFile(line.file.temporary) == self; });
}

// Adds the staged files that the journals of the workspaces in reach of a folder name; false when
// one of them cannot be read (then nothing is swept). A save of a workspace elsewhere that lists
// a file of this folder stages it here, and its journal, beside that workspace, completes it.
bool AddTemporariesJournaledAround(const QString& folder, QSet<QString>* out) {
  WorkspaceReach reach;
  QSet<QString> journals;
  for (const QString& mcf : reach.Around(folder, folder))
    for (const QString& j : reach.JournalsIn(QFileInfo(mcf).absolutePath())) journals.insert(j);
  // A save as that was killed has no workspace file in place yet: its journal lies in the folder
  // its files are staged in or one above it, with no workspace file beside it.
  for (QDir up(QDir::cleanPath(QDir(folder).absolutePath()));;) {
    for (const QString& j : reach.JournalsIn(up.absolutePath())) journals.insert(j);
    if (up.isRoot() || !up.cdUp()) break;
  }
  for (const QString& path : journals) {
    // One gone since the folder was listed names nothing: its save ended meanwhile (these
    // folders are not under this open's lock), or an open there completed it. One that is there
    // again is the next save's, read in turn: only one that is there and cannot be read stops
    // the sweep.
    Journal j;
    bool read = false, gone = false;
    for (int attempt = 0; attempt < 16 && !read && !gone; ++attempt) {
      QString why;
      j = Journal();
      read = ReadJournal(path, &j, &why);
      gone = !read && StatPath(path) == PathKind::Missing;
    }
    if (!read && !gone) return false;
    for (const JournalLine& line : j.lines) out->insert(QFileInfo(line.file.temporary).absoluteFilePath());
  }
  return true;
}

}  // namespace

bool RecoverFolder(const QString& folder, const QStringList& ownFiles, QString* note, bool* readOnly, ReadError* error) {
  QStringList notes;
  bool ro = false;
  const QDir dir(folder);
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  // Every journal of the folder: a save as into it leaves its journal beside a workspace file
  // that may not be in place yet. One that cannot be used blocks only its own workspace: the
  // open of another says so and goes on, and the staged files it names stay for it.
  const QString ownJournal = ownFiles.isEmpty() ? QString() : mr::xml::CanonicalPath(SaveJournalPath(ownFiles.front()));
  QSet<QString> keptTemporaries;
  bool keptUnread = false;
  for (const QString& n : names) {
    if (!IsJournalName(n)) continue;
    const QString path = dir.filePath(n);
    ReadError why;
    if (CompleteJournal(path, &notes, &ro, &why)) continue;
    if (mr::xml::CanonicalPath(path) == ownJournal) {
      if (error) *error = why;
      return false;
    }
    notes << QStringLiteral("%1: %2 (it is not the journal of %3, which opens as it stands)")
                 .arg(path, why.message, ownFiles.value(0, folder));
    Journal kept;
    QString unread;
    if (!ReadJournal(path, &kept, &unread)) keptUnread = true;
    for (const JournalLine& line : kept.lines) keptTemporaries.insert(QFileInfo(line.file.temporary).absoluteFilePath());
  }
  // What a journal of another workspace in reach names stays for that journal's completion (the
  // journals around the folder, and around the folder of a leftover elsewhere, are read once,
  // when there is a leftover to sweep).
  QSet<QString> aroundRead;
  auto kept = [&](const QString& temporary) {
    if (keptTemporaries.contains(temporary) || KeptByItsJournal(temporary)) return true;
    for (const QString& around : {QFileInfo(folder).absoluteFilePath(), QFileInfo(temporary).absolutePath()}) {
      if (aroundRead.contains(around)) continue;
      aroundRead.insert(around);
      if (!AddTemporariesJournaledAround(around, &keptTemporaries)) keptUnread = true;
    }
    return keptUnread || keptTemporaries.contains(temporary);
  };
  if (!ro && !keptUnread) {
    // Leftovers of a save killed before its journal: only files that carry the marker of a
    // staged file, so a user's file of a like name stays.
    QStringList removed;
    QStringList owned = ownFiles;
    for (const QString& n : names) {
      const QString temp = dir.filePath(n);
      const QString target = StagedTargetIn(dir, n);
      // Only what a writer that ended left: another program may be writing here now (an export,
      // a job's result, a save of a workspace elsewhere that lists a file of this folder).
      if (target.isEmpty() || !mr::xml::IsLeftoverOfEndedWriter(temp)) continue;
      const QString name = QFileInfo(target).fileName();
      if (kept(QFileInfo(temp).absoluteFilePath())) continue;
      // A staged workspace file names the files its save staged in other folders too (an ECU
      // extract beside the project): their leftovers go with it.
      if (name.endsWith(QLatin1String(".mcf"), Qt::CaseInsensitive)) owned << SavedFilesOf(temp).mid(1);
      if (QFile::remove(temp)) removed << n;
    }
    // Temporaries of this workspace's files in other folders.
    for (const QString& t : mr::xml::StrayTemporaryFiles(owned)) {
      if (QFileInfo(t).absolutePath() == QFileInfo(folder).absoluteFilePath() || kept(QFileInfo(t).absoluteFilePath())) continue;
      const QString name = QFileInfo(t).fileName();
      for (const QString& own : owned)
        if (mr::xml::IsMarkedTemporaryOf(t, own) && mr::xml::IsLeftoverOfEndedWriter(t) && QFile::remove(t)) {
          removed << name;
          break;
        }
    }
    if (!removed.isEmpty())
      notes << QStringLiteral("%1: temporary files of a save that did not finish were removed (%2); the files are as that "
                              "save found them.")
                   .arg(QFileInfo(folder).absoluteFilePath(), removed.join(QStringLiteral(", ")));
  }
  // A file of this workspace that another workspace's interrupted save has still to put in place.
  if (ownFiles.size() > 1)
    if (const QString pending = PendingSavesNote(ownFiles, ownFiles.front()); !pending.isEmpty()) notes << pending;
  if (note) *note = notes.join(QLatin1Char('\n'));
  if (readOnly) *readOnly = ro;
  return true;
}

bool RecoverInterruptedSave(const QString& mcfPath, QString* note, ReadError* error) {
  const QString abs = QFileInfo(mcfPath).absoluteFilePath();
  WorkspaceLock lock;
  QString why;
  if (!lock.Acquire(QFileInfo(abs).absolutePath(), &why)) {
    if (error) *error = ReadError{abs, 0, 0, why};
    return false;
  }
  return RecoverFolder(QFileInfo(abs).absolutePath(), SavedFilesOf(abs), note, nullptr, error);
}

PathKind StatWorkspaceFile(const QString& mcfPath, QString* why, bool* unrecovered, QString* note) {
  if (unrecovered) *unrecovered = false;
  const PathKind kind = StatPath(mcfPath, why);
  if (kind != PathKind::Missing) return kind;
  const QString abs = QFileInfo(mcfPath).absoluteFilePath();
  const QDir folder = QFileInfo(abs).absoluteDir();
  if (!folder.exists()) return kind;
  // A save as into the folder that was killed left its journal, or, killed before it, staged
  // files that no journal names: either is put right (under the folder's lock) before the
  // workspace file is looked for again, so that a run that makes the workspace anew finds no
  // leftovers of the one before.
  bool leftovers = false;
  for (const QString& n : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
    leftovers = leftovers || IsJournalName(n) || n.contains(QLatin1String(".mrtmp-"));
  if (!leftovers) return kind;
  QString done;
  ReadError error;
  if (!RecoverInterruptedSave(abs, &done, &error)) {
    if (why) *why = error.Text();
    if (unrecovered) *unrecovered = true;
    return kind;
  }
  if (note) *note = done;
  else if (!done.isEmpty()) qWarning().noquote() << done;
  return StatPath(mcfPath, why);
}

}  // namespace mr::imex
