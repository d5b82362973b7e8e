#include "platform/imex/output_guard.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/imex/mcf_file.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "platform/xml/atomic_file.h"

namespace mr::imex {

namespace {

bool GuardFail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// Every file a workspace file names, as absolute paths (the .mcf itself first).
QStringList FilesNamedBy(const QString& mcfPath) {
  QStringList out{QFileInfo(mcfPath).absoluteFilePath()};
  if (!IsInputFile(mcfPath)) return out;
  McfFile mcf;
  if (!ReadMcfFile(mcfPath, &mcf, nullptr)) return out;
  out << ResolveMcfPath(mcfPath, mcf.profileSettings.isEmpty() ? DefaultSettingsFileName(mcfPath) : mcf.profileSettings);
  if (!mcf.projectAssistant.isEmpty()) out << ResolveMcfPath(mcfPath, mcf.projectAssistant);
  if (!mcf.attrDef.isEmpty()) out << ResolveMcfPath(mcfPath, mcf.attrDef);
  for (const McfFileRef& r : mcf.fileRefs) {
    out << ResolveMcfPath(mcfPath, r.arxml);
    for (const QString* companion : {&r.dcb, &r.ecuc, &r.genAttr})
      if (!companion->isEmpty()) out << ResolveMcfPath(mcfPath, *companion);
  }
  for (const QString& e : mcf.externalFiles)
    if (!e.isEmpty()) out << ResolveMcfPath(mcfPath, e);
  return out;
}

bool FileIdOf(const QString& path, quint64* dev, quint64* ino) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  *dev = static_cast<quint64>(st.st_dev);
  *ino = static_cast<quint64>(st.st_ino);
  return true;
}

bool HasMcfSuffix(const QString& name) { return name.endsWith(QLatin1String(".mcf"), Qt::CaseInsensitive); }
bool HasMcfSuffix(const char* name) {
  const std::size_t n = std::strlen(name);
  return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'm' && (name[n - 2] | 0x20) == 'c' && (name[n - 1] | 0x20) == 'f';
}

// The entries of a folder that `wanted` takes by their name ("." and ".." never), each with
// whether it is a folder (links followed), read in one listing: an entry is looked at on its own
// only where it is a link or the listing does not say what it is. A folder listing that looks at
// every entry costs a call per entry, thousands for a generator's output folder that holds a
// folder per component type, beside which every generator run looks for workspaces.
struct FolderEntry {
  QString name;
  bool folder = false;
};
template <class Wanted>
std::vector<FolderEntry> FolderEntries(const QString& folder, const Wanted& wanted) {
  std::vector<FolderEntry> out;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    const char* n = e->d_name;
    if ((n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) || !wanted(n)) continue;
    bool isFolder = e->d_type == DT_DIR;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      isFolder = ::fstatat(::dirfd(dir), n, &st, 0) == 0 && S_ISDIR(st.st_mode);
    }
    out.push_back({QFile::decodeName(n), isFolder});
  }
  ::closedir(dir);
  return out;
}

}  // namespace


PathKind StatPath(const QString& path, QString* why) {
  auto kind = [&](PathKind k, const QString& text) {
    if (why) *why = text;
    return k;
  };
  if (path.isEmpty()) return kind(PathKind::Missing, QStringLiteral("no file name is given"));
  const QByteArray name = QFile::encodeName(path);
  struct stat st;
  if (::stat(name.constData(), &st) != 0) {
    const int e = errno;
    struct stat lst;
    if (e == ELOOP) return kind(PathKind::LinkLoop, QStringLiteral("it is a loop of symbolic links"));
    if (e == ENOENT && ::lstat(name.constData(), &lst) == 0 && S_ISLNK(lst.st_mode))
      return kind(PathKind::DanglingLink, QStringLiteral("it is a symbolic link to a file that does not exist"));
    if (e == ENOENT || e == ENOTDIR) return kind(PathKind::Missing, QStringLiteral("it does not exist"));
    return kind(PathKind::NoAccess, QStringLiteral("it cannot be examined: %1").arg(QString::fromLocal8Bit(std::strerror(e))));
  }
  if (S_ISREG(st.st_mode)) return kind(PathKind::Regular, QString());
  if (S_ISDIR(st.st_mode)) return kind(PathKind::Folder, QStringLiteral("it is a folder"));
  if (S_ISFIFO(st.st_mode)) return kind(PathKind::Special, QStringLiteral("it is a named pipe, not a file"));
  if (S_ISSOCK(st.st_mode)) return kind(PathKind::Special, QStringLiteral("it is a socket, not a file"));
  return kind(PathKind::Special, QStringLiteral("it is a device, not a file"));
}

bool IsInputFile(const QString& path, QString* why) { return StatPath(path, why) == PathKind::Regular; }

QStringList WorkspaceFoldersAround(const QString& folder) {
  const QString self = QDir::cleanPath(QDir(folder).absolutePath());
  QStringList out{self};
  // Beside it: the other workspaces of a team's tree that list "../shared/X.arxml".
  const QString parent = QFileInfo(self).path();
  if (parent != self) {
    const QDir up(parent);
    std::vector<FolderEntry> entries = FolderEntries(parent, [](const char*) { return true; });
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    for (const FolderEntry& e : entries)
      if (e.folder)
        if (const QString beside = QDir::cleanPath(up.filePath(e.name)); beside != self) out << beside;
  }
  for (QString at = self, next = QFileInfo(at).path(); next != at; at = next, next = QFileInfo(at).path()) out << next;
  return out;
}

QString OtherWorkspaceListing(const QString& file, const QString& ownMcf) {
  quint64 dev = 0, ino = 0, ownDev = 0, ownIno = 0;
  if (!FileIdOf(file, &dev, &ino)) return {};
  const bool own = !ownMcf.isEmpty() && FileIdOf(ownMcf, &ownDev, &ownIno);
  const QString ownCanonical = ownMcf.isEmpty() ? QString() : mr::xml::CanonicalPath(ownMcf);
  // The file where it lies (links resolved) and where its name puts it.
  QStringList folders = WorkspaceFoldersAround(QFileInfo(mr::xml::CanonicalPath(file)).absolutePath());
  for (const QString& f : WorkspaceFoldersAround(QFileInfo(file).absolutePath()))
    if (!folders.contains(f)) folders << f;
  for (const QString& at : folders) {
    const QDir folder(at);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
      if (!HasMcfSuffix(name)) continue;
      const QString mcf = folder.filePath(name);
      quint64 d = 0, i = 0;
      if (!FileIdOf(mcf, &d, &i) || (own && d == ownDev && i == ownIno)) continue;
      if (!ownCanonical.isEmpty() && mr::xml::CanonicalPath(mcf) == ownCanonical) continue;
      const QStringList named = FilesNamedBy(mcf);
      for (qsizetype k = 1; k < named.size(); ++k)
        if (FileIdOf(named[k], &d, &i) && d == dev && i == ino) return QFileInfo(mcf).absoluteFilePath();
    }
  }
  return {};
}

namespace {

QString OwnerText(const QString& mcfPath) {
  return QStringLiteral("it is a file of the workspace %1").arg(QFileInfo(mcfPath).absoluteFilePath());
}

}  // namespace

void OutputGuard::ProtectFile(const QString& path, const QString& owner) {
  if (path.isEmpty()) return;
  const QString what = owner.isEmpty() ? QStringLiteral("it is a file this run reads") : OwnerText(owner);
  // A workspace lists hundreds of files in a few folders, and every program and generator run
  // protects them all: each folder is resolved once. A regular file that is no link lies where
  // its resolved folder and its name say (its own look, without links followed, gives its device
  // and inode); anything else (a link, a file not there, a name that moves up) is resolved in full.
  const QFileInfo info(path);
  const QString name = info.fileName();
  struct stat st;
  if (!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
      ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
    const QString folder = info.absolutePath();
    auto at = resolvedFolders_.constFind(folder);
    if (at == resolvedFolders_.constEnd()) at = resolvedFolders_.insert(folder, QFileInfo(folder).canonicalFilePath());
    if (!at->isEmpty()) {
      paths_.insert(at->endsWith(QLatin1Char('/')) ? *at + name : *at + QLatin1Char('/') + name, what);
      ids_.insert({static_cast<quint64>(st.st_dev), static_cast<quint64>(st.st_ino)}, what);
      return;
    }
  }
  paths_.insert(mr::xml::CanonicalPath(path), what);
  quint64 dev = 0, ino = 0;
  if (FileIdOf(path, &dev, &ino)) ids_.insert({dev, ino}, what);
}

void OutputGuard::ProtectWorkspace(const QString& mcfPath) {
  if (mcfPath.isEmpty()) return;
  for (const QString& f : FilesNamedBy(mcfPath)) ProtectFile(f, mcfPath);
}

void OutputGuard::ProtectWorkspace(const LoadedWorkspace& ws) {
  ProtectWorkspace(ws.mcfPath);
  ProtectFile(ws.mcfPath, ws.mcfPath);
  ProtectFile(ws.settingsPath, ws.mcfPath);
  for (const LoadedDocument& d : ws.documents) ProtectFile(d.path, ws.mcfPath);
}

void OutputGuard::ProtectModel(mr::objsrv::Model& model) {
  QString mcf;
  model.GetWorkspacePath(&mcf);
  ProtectWorkspace(mcf);
  for (int i = 0; i < model.DocumentCount(); ++i) ProtectFile(model.DocumentPath(i), mcf);
}

QStringList OutputGuard::WorkspacesIn(const QDir& folder) const {
  // A run that writes many files into one folder lists it once, not once per file (a listing
  // per file of a folder that fills with them costs the square of their number). A listing is
  // kept while the folder's change time stays and lies a second or more before the listing, so
  // that a workspace put there later, even within the clock's granularity, is always seen.
  const QString path = folder.absolutePath();
  const std::lock_guard<std::mutex> lock(listingLock_.mutex);
  struct stat st {};
  const bool known = ::stat(QFile::encodeName(path).constData(), &st) == 0;
  const std::int64_t changed = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  if (known)
    if (auto it = folders_.constFind(path); it != folders_.constEnd() && it->changed == changed && it->trusted)
      return it->workspaces;
  QStringList out;
  // Every entry but a folder (files, links to nothing, special files), hidden ones too, in the
  // order of their names regardless of case.
  std::vector<FolderEntry> entries = FolderEntries(path, [](const char* n) { return HasMcfSuffix(n); });
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  for (const FolderEntry& e : entries)
    if (!e.folder) out << e.name;
  if (known) {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const bool trusted = now.tv_sec > st.st_ctim.tv_sec + 1;
    folders_.insert(path, {changed, trusted, out});
  }
  return out;
}

const OutputGuard::Batch::Others& OutputGuard::Batch::In(const QString& folder) const {
  const std::lock_guard<std::mutex> lock(mutex_);
  if (auto it = folders_.constFind(folder); it != folders_.constEnd()) return **it;
  auto others = std::make_shared<Others>();
  const QDir dir(folder);
  for (const QString& name : guard_.WorkspacesIn(dir)) {
    const QString mcf = dir.filePath(name);
    if (!guard_.replaced_.isEmpty() && mr::xml::CanonicalPath(mcf) == guard_.replaced_) continue;
    const QString owner = OwnerText(mcf);
    // The first workspace in the listing that names a file is the one a refusal names.
    for (const QString& f : FilesNamedBy(mcf)) {
      quint64 d = 0, i = 0;
      if (FileIdOf(f, &d, &i) && !others->ids.contains({d, i})) others->ids.insert({d, i}, owner);
      const QString canonical = mr::xml::CanonicalPath(f);
      if (!others->paths.contains(canonical)) others->paths.insert(canonical, owner);
    }
  }
  folders_.insert(folder, others);
  return *others;
}

QStringList OutputGuard::Batch::Around(const QString& folder) const {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = around_.constFind(folder); it != around_.constEnd()) return *it;
  }
  QStringList folders = WorkspaceFoldersAround(folder);
  const std::lock_guard<std::mutex> lock(mutex_);
  around_.insert(folder, folders);
  return folders;
}

bool OutputGuard::Batch::Accepts(const QString& path, QString* error) const { return guard_.AcceptsIn(path, error, this); }

bool OutputGuard::IsProtected(const QString& canonical, bool exists, quint64 dev, quint64 ino, QString* what,
                              const Batch* batch) const {
  if (exists ? ids_.contains({dev, ino}) : paths_.contains(canonical)) {
    *what = exists ? ids_.value({dev, ino}) : paths_.value(canonical);
    return true;
  }
  // Every other workspace in the output's folder, above it or beside it: its own files are never
  // an output either.
  const QString at = QFileInfo(canonical).absolutePath();
  if (batch) {
    for (const QString& f : batch->Around(at)) {
      const Batch::Others& others = batch->In(f);
      const auto id = others.ids.constFind({dev, ino});
      const auto named = others.paths.constFind(canonical);
      if (exists ? id == others.ids.constEnd() : named == others.paths.constEnd()) continue;
      *what = exists ? *id : *named;
      return true;
    }
    return false;
  }
  for (const QString& f : WorkspaceFoldersAround(at)) {
    const QDir folder(f);
    for (const QString& name : WorkspacesIn(folder)) {
      const QString mcf = folder.filePath(name);
      if (!replaced_.isEmpty() && mr::xml::CanonicalPath(mcf) == replaced_) continue;
      for (const QString& named : FilesNamedBy(mcf)) {
        quint64 d = 0, i = 0;
        const bool same =
            exists ? (FileIdOf(named, &d, &i) && d == dev && i == ino) : mr::xml::CanonicalPath(named) == canonical;
        if (same) {
          *what = OwnerText(mcf);
          return true;
        }
      }
    }
  }
  return false;
}

void OutputGuard::Replaces(const QString& mcfPath) { replaced_ = mr::xml::CanonicalPath(mcfPath); }

bool OutputGuard::Accepts(const QString& path, QString* error) const { return AcceptsIn(path, error, nullptr); }

bool OutputGuard::AcceptsIn(const QString& path, QString* error, const Batch* batch) const {
  if (path.isEmpty()) return GuardFail(error, QStringLiteral("No output file name is given."));
  QString why;
  const PathKind k = StatPath(path, &why);
  if (k != PathKind::Regular && k != PathKind::Missing)
    return GuardFail(error, QStringLiteral("%1 is not written: %2.").arg(path, why));
  if (k == PathKind::Missing) {
    // The folder must be there and be a folder; the file itself is made by the rename.
    const QString parent = QFileInfo(QFileInfo(path).absoluteFilePath()).absolutePath();
    QString pwhy;
    const PathKind pk = StatPath(parent, &pwhy);
    if (pk != PathKind::Folder)
      return GuardFail(error, QStringLiteral("%1 is not written: its folder %2: %3.").arg(path, parent, pk == PathKind::Regular ? QStringLiteral("it is a file") : pwhy));
  }
  QString target;
  if (!mr::xml::ResolveWriteTarget(path, &target, &why)) return GuardFail(error, why);
  const QString canonical = mr::xml::CanonicalPath(target);
  quint64 dev = 0, ino = 0;
  const bool exists = FileIdOf(target, &dev, &ino);
  QString what;
  if (IsProtected(canonical, exists, dev, ino, &what, batch))
    return GuardFail(error, QStringLiteral("%1 is not written over: %2.").arg(path, what));
  return true;
}

bool OutputGuard::Write(const QString& path, const QByteArray& data, QString* error) const {
  if (!Accepts(path, error)) return false;
  return mr::xml::WriteFileAtomically(path, data, error);
}

bool OutputGuard::Write(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) const {
  if (!Accepts(path, error)) return false;
  return mr::xml::WriteFileAtomically(path, write, error);
}

struct StagedOutput::Impl {
  mr::xml::StagedFile staged;
  QFile file;
};

StagedOutput::StagedOutput() : d_(new Impl) {}

StagedOutput::~StagedOutput() {
  Commit();
  delete d_;
}

bool StagedOutput::Open(const OutputGuard& guard, const QString& path, QString* error) {
  Commit();
  path_ = path;
  if (!guard.Accepts(path, error)) return false;
  mr::xml::StagedFile staged;
  if (!mr::xml::StageFile(path, "", 0, &staged, error)) return false;
  // The staged file is ours (made by mkstemp); it is opened without following a link anyway.
  const int fd = ::open(QFile::encodeName(staged.temporary).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || !d_->file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    mr::xml::DiscardStaged(staged);
    return GuardFail(error, QStringLiteral("%1: cannot write: %2").arg(path, QString::fromLocal8Bit(std::strerror(e))));
  }
  // Not a leftover while it is written: an open of a workspace in the same folder (this very
  // job's) removes marked temporaries, so a log's temporary carries no marker.
  (void)::fremovexattr(fd, mr::xml::kStagedFileMarker);
  d_->staged = staged;
  d_->staged.hashed = false;  // the lines are appended after it was staged
  return true;
}

bool StagedOutput::IsOpen() const { return d_->file.isOpen(); }

QIODevice& StagedOutput::File() { return d_->file; }

bool StagedOutput::Commit(QString* error) {
  if (!d_->file.isOpen()) return true;
  const bool flushed = d_->file.flush() && ::fsync(d_->file.handle()) == 0;
  d_->file.close();
  const mr::xml::StagedFile staged = d_->staged;
  d_->staged = {};
  if (!flushed) {
    mr::xml::DiscardStaged(staged);
    return GuardFail(error, QStringLiteral("%1: cannot write: the disk refused the data").arg(path_));
  }
  if (mr::xml::CommitStaged(staged, error)) return true;
  mr::xml::DiscardStaged(staged);
  return false;
}

bool AcceptsOutput(const QString& path, const QString& mcfPath, const QStringList& inputs, QString* error) {
  OutputGuard guard;
  guard.ProtectWorkspace(mcfPath);
  for (const QString& i : inputs) guard.ProtectFile(i);
  return guard.Accepts(path, error);
}

bool WriteOutput(const QString& path, const QByteArray& data, const QString& mcfPath, const QStringList& inputs,
                 QString* error) {
  OutputGuard guard;
  guard.ProtectWorkspace(mcfPath);
  for (const QString& i : inputs) guard.ProtectFile(i);
  return guard.Write(path, data, error);
}

}  // namespace mr::imex
