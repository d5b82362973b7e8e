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
#include "platform/imex/workspace_journal.h"
#include "platform/objsrv/model.h"
#include "platform/xml/atomic_file.h"
#include "platform/com/name_in_message.h"

namespace mr::imex {

namespace {

bool GuardFail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

bool FileIdOf(const QString& path, quint64* dev, quint64* ino) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return false;
  *dev = static_cast<quint64>(st.st_dev);
  *ino = static_cast<quint64>(st.st_ino);
  return true;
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
  if (writer_.isEmpty()) writer_ = QFileInfo(mr::xml::CanonicalPath(mcfPath)).absolutePath();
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

const OutputGuard::Batch::Others& OutputGuard::Batch::Around(const QString& folder) const {
  // A generator's threads each ask for the folder of their first file at once: the folders
  // around it are listed once, not once a thread (fifteen times over on fifteen CPUs).
  std::shared_ptr<Listing> listing;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    auto it = folders_.find(folder);
    if (it == folders_.end()) it = folders_.insert(folder, std::make_shared<Listing>());
    listing = *it;
  }
  std::call_once(listing->made, [&] { ListAround(folder, &listing->others); });
  // The listing lives as long as the batch: the table only ever gains entries.
  return listing->others;
}

void OutputGuard::Batch::ListAround(const QString& folder, Others* others) const {
  for (const QString& mcf : reach_.Around(folder, guard_.writer_)) {
    if (!guard_.replaced_.isEmpty() && mr::xml::CanonicalPath(mcf) == guard_.replaced_) continue;
    const std::shared_ptr<const WorkspaceReach::Workspace> w = reach_.Read(mcf);
    const QString owner = OwnerText(mcf);
    // The nearest workspace that names a file is the one a refusal names.
    for (std::size_t i = 0; i < w->named.size(); ++i) {
      const FileKey& k = w->named[i];
      if (k.exists && !others->ids.contains({k.dev, k.ino})) others->ids.insert({k.dev, k.ino}, owner);
      if (!k.exists && !others->paths.contains(k.canonical)) others->paths.insert(k.canonical, owner);
    }
    if (!others->ids.contains({w->self.dev, w->self.ino}) && w->self.exists) others->ids.insert({w->self.dev, w->self.ino}, owner);
    if (!others->paths.contains(w->self.canonical)) others->paths.insert(w->self.canonical, owner);
  }
}

bool OutputGuard::Batch::Accepts(const QString& path, QString* error) const { return guard_.AcceptsIn(path, error, this); }

QString OutputGuard::Batch::Resolved(const QString& folder) const {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = resolved_.constFind(folder); it != resolved_.constEnd()) return *it;
  }
  const QString canonical = StatPath(folder) == PathKind::Folder ? QFileInfo(folder).canonicalFilePath() : QString();
  const std::lock_guard<std::mutex> lock(mutex_);
  return *resolved_.insert(folder, canonical);
}

std::optional<bool> OutputGuard::AcceptsInResolvedFolder(const QString& path, QString* error, const Batch& batch) const {
  // A generator writes thousands of files into a few folders: each folder is resolved once, and
  // a file that is no link lies where its resolved folder and its name say (its own look, links
  // not followed, gives its device and inode).
  const QFileInfo info(path);
  const QString name = info.fileName();
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) return std::nullopt;
  // A "." or ".." on the way is taken away from the folder's name before it is resolved, while
  // the system follows a link before it goes up: the path is then looked at in full, as the
  // write will take it.
  if (HasDotSteps(path)) return std::nullopt;
  struct stat st;
  const bool exists = ::lstat(QFile::encodeName(path).constData(), &st) == 0;
  if (exists ? !S_ISREG(st.st_mode) : errno != ENOENT) return std::nullopt;
  const QString folder = batch.Resolved(info.absolutePath());
  if (folder.isEmpty()) return std::nullopt;
  const QString canonical = folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
  QString what;
  if (IsProtected(canonical, info.absolutePath(), exists, exists ? static_cast<quint64>(st.st_dev) : 0,
                  exists ? static_cast<quint64>(st.st_ino) : 0, &what, &batch))
    return GuardFail(error, QStringLiteral("%1 is not written over: %2.").arg(mr::com::NameInMessage(path), what));
  return true;
}

bool OutputGuard::IsProtected(const QString& canonical, const QString& namedFolder, bool exists, quint64 dev, quint64 ino,
                              QString* what, const Batch* batch) const {
  if (exists ? ids_.contains({dev, ino}) : paths_.contains(canonical)) {
    *what = exists ? ids_.value({dev, ino}) : paths_.value(canonical);
    return true;
  }
  // Every other workspace in the reach of the output's folder, where the file lies and where its
  // name puts it (a folder link beside that workspace): its own files are never an output either.
  const QString at = QFileInfo(canonical).absolutePath();
  if (batch) {
    for (const QString& folder : ReachFolders(at, namedFolder)) {
      const Batch::Others& others = batch->Around(folder);
      const auto id = others.ids.constFind({dev, ino});
      const auto named = others.paths.constFind(canonical);
      if (exists ? id == others.ids.constEnd() : named == others.paths.constEnd()) continue;
      *what = exists ? *id : *named;
      return true;
    }
    return false;
  }
  for (const QString& mcf : reach_->AroundFile(at, namedFolder, writer_)) {
    if (!replaced_.isEmpty() && mr::xml::CanonicalPath(mcf) == replaced_) continue;
    const std::shared_ptr<const WorkspaceReach::Workspace> w = reach_->Read(mcf);
    auto same = [&](const FileKey& k) { return exists ? k.exists && k.dev == dev && k.ino == ino : k.canonical == canonical; };
    if (same(w->self) || std::any_of(w->named.begin(), w->named.end(), same)) {
      *what = OwnerText(mcf);
      return true;
    }
  }
  return false;
}

void OutputGuard::Replaces(const QString& mcfPath) { replaced_ = mr::xml::CanonicalPath(mcfPath); }

bool OutputGuard::Accepts(const QString& path, QString* error) const { return AcceptsIn(path, error, nullptr); }

namespace {
// An output under a save journal's name would be read by the next open of every workspace in its
// folder as an interrupted save: the workspace it names would no longer open.
bool RefusedJournalName(const QString& path, const QString& name, QString* error) {
  if (!IsSaveJournalName(name)) return false;
  GuardFail(error, QStringLiteral("%1 is not written: %2 is the name of a workspace's save journal, which the next open of "
                                  "a workspace in its folder would take for an interrupted save.")
                       .arg(mr::com::NameInMessage(path), name));
  return true;
}
}  // namespace

bool OutputGuard::AcceptsIn(const QString& path, QString* error, const Batch* batch) const {
  if (path.isEmpty()) return GuardFail(error, QStringLiteral("No output file name is given."));
  if (RefusedJournalName(path, QFileInfo(path).fileName(), error)) return false;
  if (batch)
    if (const std::optional<bool> accepted = AcceptsInResolvedFolder(path, error, *batch)) return *accepted;
  QString why;
  const PathKind k = StatPath(path, &why);
  if (k != PathKind::Regular && k != PathKind::Missing)
    return GuardFail(error, QStringLiteral("%1 is not written: %2.").arg(mr::com::NameInMessage(path), why));
  if (k == PathKind::Missing) {
    // The folder must be there and be a folder; the file itself is made by the rename.
    const QString parent = QFileInfo(QFileInfo(path).absoluteFilePath()).absolutePath();
    QString pwhy;
    const PathKind pk = StatPath(parent, &pwhy);
    if (pk != PathKind::Folder)
      return GuardFail(error, QStringLiteral("%1 is not written: its folder %2: %3.").arg(mr::com::NameInMessage(path), mr::com::NameInMessage(parent), pk == PathKind::Regular ? QStringLiteral("it is a file") : pwhy));
  }
  QString target;
  if (!mr::xml::ResolveWriteTarget(path, &target, &why)) return GuardFail(error, why);
  if (RefusedJournalName(path, QFileInfo(target).fileName(), error)) return false;
  const QString canonical = mr::xml::CanonicalPath(target);
  quint64 dev = 0, ino = 0;
  const bool exists = FileIdOf(target, &dev, &ino);
  QString what;
  if (IsProtected(canonical, QFileInfo(path).absolutePath(), exists, dev, ino, &what, batch))
    return GuardFail(error, QStringLiteral("%1 is not written over: %2.").arg(mr::com::NameInMessage(path), what));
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
  // The staged file is ours (made unnamed and linked under a fresh name, or by mkostemp where the
  // file system makes no unnamed files); it is opened without following a link anyway.
  const int fd = ::open(QFile::encodeName(staged.temporary).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 || !d_->file.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
    const int e = errno;
    if (fd >= 0) ::close(fd);
    mr::xml::DiscardStaged(staged);
    return GuardFail(error, QStringLiteral("%1: cannot write: %2").arg(mr::com::NameInMessage(path), QString::fromLocal8Bit(std::strerror(e))));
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
    return GuardFail(error, QStringLiteral("%1: cannot write: the disk refused the data").arg(mr::com::NameInMessage(path_)));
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
