#include "platform/imex/workspace_reach.h"

#include "platform/com/name_in_message.h"

#include <dirent.h>
#include <sys/stat.h>

#include <time.h>

#include <algorithm>
#include <cstring>
#include <set>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/imex/mcf_file.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/workspace_io.h"
#include "platform/imex/settings_store.h"
#include "platform/xml/atomic_file.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

bool HasMcfSuffix(const QString& name) { return name.endsWith(QLatin1String(".mcf"), Qt::CaseInsensitive); }
bool HasMcfSuffix(const char* name) {
  const std::size_t n = std::strlen(name);
  return n >= 4 && name[n - 4] == '.' && (name[n - 3] | 0x20) == 'm' && (name[n - 2] | 0x20) == 'c' && (name[n - 1] | 0x20) == 'f';
}

std::vector<FolderEntry> FolderEntries(const QString& folder, bool (*wantedFile)(const char* name)) {
  std::vector<FolderEntry> out;
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir)) {
    const char* n = e->d_name;
    if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0))) continue;
    bool isFolder = e->d_type == DT_DIR;
    // A file the name does not take costs nothing more: a generator's output folder holds tens
    // of thousands of them.
    if (!isFolder && e->d_type != DT_LNK && e->d_type != DT_UNKNOWN && !wantedFile(n)) continue;
    if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
      struct stat st;
      isFolder = ::fstatat(::dirfd(dir), n, &st, 0) == 0 && S_ISDIR(st.st_mode);
      if (!isFolder && !wantedFile(n)) continue;
    }
    out.push_back({QFile::decodeName(n), isFolder});
  }
  ::closedir(dir);
  return out;
}

FileKey KeyOfFile(const QString& path) {
  FileKey k = KeyOfNamedFile(path);
  if (k.exists) k.canonical = mr::xml::CanonicalPath(path);
  return k;
}

bool HasDotSteps(const QString& path) {
  return path == QLatin1String(".") || path == QLatin1String("..") || path.startsWith(QLatin1String("./")) ||
         path.startsWith(QLatin1String("../")) || path.contains(QLatin1String("/./")) || path.contains(QLatin1String("/../")) ||
         path.endsWith(QLatin1String("/.")) || path.endsWith(QLatin1String("/.."));
}

FileKey KeyOfNamedFile(const QString& path) {
  FileKey k;
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
    k.exists = true;
    k.dev = static_cast<quint64>(st.st_dev);
    k.ino = static_cast<quint64>(st.st_ino);
  } else {
    k.canonical = mr::xml::CanonicalPath(path);
  }
  return k;
}

QStringList FilesSavedBy(const QString& mcfPath, const McfFile& mcf) {
  QStringList out{QFileInfo(mcfPath).absoluteFilePath()};
  out << SettingsStorePath(mcfPath, mcf);
  for (const McfFileRef& r : mcf.fileRefs) out << ResolveMcfPath(mcfPath, r.arxml);
  return out;
}

QStringList FilesNamedBy(const QString& mcfPath, const McfFile& mcf) {
  QStringList out{QFileInfo(mcfPath).absoluteFilePath()};
  out << SettingsStorePath(mcfPath, mcf);
  for (const QString* f : {&mcf.projectAssistant, &mcf.attrDef})
    if (!f->isEmpty()) out << ResolveMcfPath(mcfPath, *f);
  for (const McfFileRef& r : mcf.fileRefs) {
    out << ResolveMcfPath(mcfPath, r.arxml);
    for (const QString* companion : {&r.dcb, &r.ecuc, &r.genAttr})
      if (!companion->isEmpty()) out << ResolveMcfPath(mcfPath, *companion);
  }
  for (const QString& e : mcf.externalFiles)
    if (!e.isEmpty()) out << ResolveMcfPath(mcfPath, e);
  return out;
}

QStringList FilesNamedBy(const QString& mcfPath) {
  McfFile mcf;
  if (!IsInputFile(mcfPath) || !ReadMcfFile(mcfPath, &mcf, nullptr)) return {QFileInfo(mcfPath).absoluteFilePath()};
  return FilesNamedBy(mcfPath, mcf);
}

namespace {

// The folders of a path from itself up to the root, nearest first.
QStringList FoldersUp(const QString& folder) {
  QStringList out{folder};
  for (QString at = folder, next = QFileInfo(at).path(); next != at; at = next, next = QFileInfo(at).path()) out << next;
  return out;
}

const QString& JournalSuffix() {
  static const QString suffix = QFileInfo(SaveJournalPath(QStringLiteral("/x.mcf"))).fileName().mid(5);
  return suffix;
}

bool IsJournalFileName(const QString& name) { return name.endsWith(JournalSuffix()); }

// The files a listing keeps: workspace files and save journals.
bool IsReachFileName(const char* name) {
  if (HasMcfSuffix(name)) return true;
  static const QByteArray suffix = QFile::encodeName(JournalSuffix());
  const std::size_t n = std::strlen(name);
  return n >= std::size_t(suffix.size()) && std::memcmp(name + n - std::size_t(suffix.size()), suffix.constData(), std::size_t(suffix.size())) == 0;
}

QString Child(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

std::shared_ptr<const WorkspaceReach::Listed> WorkspaceReach::List(const QString& folder) {
  struct stat st {};
  const bool known = ::stat(QFile::encodeName(folder).constData(), &st) == 0;
  const std::int64_t changed = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = listed_.constFind(folder); it != listed_.constEnd())
      if (oneMoment_ || ((*it)->changed == changed && (*it)->trusted)) return *it;
  }
  auto listed = std::make_shared<Listed>();
  std::vector<FolderEntry> entries = FolderEntries(folder, &IsReachFileName);
  // In the order of their names regardless of case.
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    const int c = QString::compare(a.name, b.name, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a.name < b.name;
  });
  for (const FolderEntry& e : entries) {
    const QString path = Child(folder, e.name);
    if (!e.folder) {
      if (HasMcfSuffix(e.name)) listed->mcfs << path;
      if (IsJournalFileName(e.name)) listed->journals << path;
      continue;
    }
    // Hidden folders (a version control's, a cache's) hold no workspace of a team.
    struct stat sub;
    if (e.name.startsWith(QLatin1Char('.')) || ::stat(QFile::encodeName(path).constData(), &sub) != 0) continue;
    listed->folders.push_back({path, quint64(sub.st_dev), quint64(sub.st_ino)});
  }
  if (known) {
    listed->changed = changed;
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    listed->trusted = now.tv_sec > st.st_ctim.tv_sec + 1;
  }
  const std::lock_guard<std::mutex> lock(mutex_);
  listed_.insert(folder, listed);
  return listed;
}

QStringList WorkspaceReach::Below(const QString& from) {
  if (oneMoment_) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = below_.constFind(from); it != below_.constEnd()) return *it;
  }
  QStringList out;
  std::set<std::pair<quint64, quint64>> seen;
  if (struct stat st; ::stat(QFile::encodeName(from).constData(), &st) == 0) seen.insert({quint64(st.st_dev), quint64(st.st_ino)});
  std::vector<QString> level{from};
  int taken = 0;
  for (int depth = 0; depth < kReachLevelsDown && !level.empty() && taken < kReachMostFolders; ++depth) {
    std::vector<QString> next;
    for (const QString& at : level) {
      // Held for the loop: another thread's listing of the same folder may replace this one.
      const std::shared_ptr<const Listed> listed = List(at);
      for (const Subfolder& f : listed->folders) {
        if (!seen.insert({f.dev, f.ino}).second) continue;
        if (++taken > kReachMostFolders) break;
        out << List(f.path)->mcfs;
        next.push_back(f.path);
      }
      if (taken > kReachMostFolders) break;
    }
    level = std::move(next);
  }
  if (oneMoment_) {
    const std::lock_guard<std::mutex> lock(mutex_);
    below_.insert(from, out);
  }
  return out;
}

QStringList WorkspaceReach::Around(const QString& folder, const QString& writerFolder) {
  const QString self = QDir::cleanPath(QDir(folder).absolutePath());
  const std::pair<QString, QString> key{self, writerFolder};
  if (oneMoment_) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = around_.constFind(key); it != around_.constEnd()) return *it;
  }
  const QStringList up = FoldersUp(self);
  // The top of the reach: two folders above, or the folder shared with the writer if higher.
  qsizetype top = std::min<qsizetype>(2, up.size() - 1);
  if (!writerFolder.isEmpty()) {
    const QStringList writerUp = FoldersUp(QDir::cleanPath(QDir(writerFolder).absolutePath()));
    // A folder named through a link (a path where a file's name puts it) shares with the writer
    // the folders it is, not those its name spells: the writer's are canonical.
    const bool spelled = QFileInfo(self).canonicalFilePath() != self;
    for (qsizetype i = 0; i < up.size(); ++i)
      if (writerUp.contains(up[i]) || (spelled && writerUp.contains(QFileInfo(up[i]).canonicalFilePath()))) {
        top = std::max(top, i);
        break;
      }
  }
  // Nothing is looked for below the root itself.
  if (top > 0 && QFileInfo(up[top]).isRoot()) --top;
  QStringList out;
  auto add = [&out](const QStringList& mcfs) {
    for (const QString& m : mcfs)
      if (!out.contains(m)) out << m;
  };
  for (qsizetype i = 0; i < up.size(); ++i) {
    add(List(up[i])->mcfs);
    if (i <= top) add(Below(up[i]));
  }
  if (oneMoment_) {
    const std::lock_guard<std::mutex> lock(mutex_);
    around_.insert(key, out);
  }
  return out;
}

QStringList ReachFolders(const QString& folder, const QString& namedFolder) {
  QStringList out{QDir::cleanPath(QDir(folder).absolutePath())};
  if (!namedFolder.isEmpty())
    if (const QString named = QDir::cleanPath(QDir(namedFolder).absolutePath()); named != out.front()) out << named;
  return out;
}

QStringList WorkspaceReach::AroundFile(const QString& folder, const QString& namedFolder, const QString& writerFolder) {
  QStringList mcfs;
  for (const QString& at : ReachFolders(folder, namedFolder))
    for (const QString& m : Around(at, writerFolder))
      if (!mcfs.contains(m)) mcfs << m;
  return mcfs;
}

std::shared_ptr<const WorkspaceReach::Workspace> WorkspaceReach::Read(const QString& mcfPath) {
  if (oneMoment_) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (auto it = workspaces_.constFind(mcfPath); it != workspaces_.constEnd()) return *it;
  }
  auto w = std::make_shared<Workspace>();
  w->mcf = QFileInfo(mcfPath).absoluteFilePath();
  w->self = KeyOfFile(mcfPath);
  const QStringList named = FilesNamedBy(mcfPath);
  for (qsizetype i = 1; i < named.size(); ++i) {
    w->named.push_back(KeyOfNamedFile(named[i]));
    w->namedPaths << named[i];
  }
  if (oneMoment_) {
    const std::lock_guard<std::mutex> lock(mutex_);
    workspaces_.insert(mcfPath, w);
  }
  return w;
}

QStringList WorkspaceReach::JournalsIn(const QString& folder) { return List(folder)->journals; }

namespace {

// Whether one of the files the workspace names, from its `from`-th on, is the file at path, whose
// KeyOfFile is key. A path not there whose "." or ".." steps follow a link may still be spelled as
// one that is (the steps are taken away from its folder's name before the folder is resolved,
// while the system follows the link before it goes up): the existing files are then compared by
// their canonical paths too.
bool NamesFileOf(const WorkspaceReach::Workspace& w, const FileKey& key, const QString& path, std::size_t from) {
  const bool spelledAround = !key.exists && HasDotSteps(path);
  for (std::size_t i = from; i < w.named.size(); ++i) {
    const FileKey& n = w.named[i];
    if (n == key || (spelledAround && n.exists && mr::xml::CanonicalPath(w.namedPaths[qsizetype(i)]) == key.canonical))
      return true;
  }
  return false;
}

}  // namespace

QStringList WorkspaceReach::Listing(const QString& file, const QString& ownMcf) {
  const FileKey key = KeyOfFile(file);
  const FileKey own = ownMcf.isEmpty() ? FileKey{} : KeyOfFile(ownMcf);
  const QString writer = ownMcf.isEmpty() ? QString() : QFileInfo(own.canonical).absolutePath();
  const QStringList mcfs = AroundFile(QFileInfo(key.canonical).absolutePath(), QFileInfo(file).absolutePath(), writer);
  QStringList out;
  std::vector<FileKey> found;
  for (const QString& m : mcfs) {
    const std::shared_ptr<const Workspace> w = Read(m);
    if (!ownMcf.isEmpty() && w->self == own) continue;
    if (std::find(found.begin(), found.end(), w->self) != found.end()) continue;
    if (NamesFileOf(*w, key, file, 0)) {
      out << w->mcf;
      found.push_back(w->self);
    }
  }
  return out;
}

QStringList WorkspaceFilesAround(const QString& folder, const QString& writerFolder) {
  WorkspaceReach reach;
  return reach.Around(folder, writerFolder);
}

QString OtherWorkspaceListing(const QString& file, const QString& ownMcf) {
  if (!KeyOfFile(file).exists) return {};
  WorkspaceReach reach;
  const QStringList listing = reach.Listing(file, ownMcf);
  return listing.isEmpty() ? QString() : listing.front();
}

FileOwnership WhoseFile(const QString& file, const QString& mcfPath, const McfFile& mcf, WorkspaceReach& reach) {
  FileOwnership out;
  const FileKey key = KeyOfFile(file);
  for (const QString& f : FilesSavedBy(mcfPath, mcf))
    if (KeyOfFile(f) == key) {
      out.own = true;
      break;
    }
  const FileKey self = KeyOfFile(mcfPath);
  if (!(key == self) && (HasMcfSuffix(key.canonical) || HasMcfSuffix(QFileInfo(file).fileName()))) out.otherWorkspace = key.canonical;
  out.others = reach.Listing(file, mcfPath);
  return out;
}

namespace {

// Why no store can be where `path` leads: not a file there (a folder, a pipe, a link to nothing),
// no folder to hold one, or, with nothing there, a file of the same name but for the case of its
// letters (as a workspace made on a system that does not tell them apart names it): opened as
// an empty store, its keys would be lost to the workspace and a save would write a second store
// beside it. A save that makes its workspace file (a new workspace, a Save As) makes the folders
// its files go into, the store's among them. Empty where a store may be read or made.
QString StorePlaceRefusal(const QString& path, bool foldersMade) {
  QString why;
  switch (StatPath(path, &why)) {
    case PathKind::Regular: return {};
    // A name no file can have (too long) or a folder that cannot be searched: read as before.
    case PathKind::NoAccess: return {};
    case PathKind::Missing: break;
    default: return why;
  }
  const QFileInfo info(path);
  const QString folder = info.absolutePath();
  QString folderWhy;
  const PathKind folderKind = StatPath(folder, &folderWhy);
  if (folderKind == PathKind::Missing && foldersMade) return {};
  if (folderKind != PathKind::Folder)
    return QStringLiteral("its folder %1 cannot hold it: %2")
        .arg(mr::com::NameInMessage(folder), folderWhy.isEmpty() ? QStringLiteral("it is a file") : folderWhy);
  const QString name = info.fileName();
  for (const QString& entry :
       QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted))
    if (entry != name && entry.compare(name, Qt::CaseInsensitive) == 0)
      return QStringLiteral("it does not exist, but %1 does, whose name differs from it in the case of its letters only; name "
                            "that file as it is written (letters of another case name another file here)")
          .arg(mr::com::NameInMessage(QDir(folder).filePath(entry)));
  return {};
}

}  // namespace

QString SettingsStoreRefusal(const QString& mcfPath, const McfFile& mcf, WorkspaceReach& reach) {
  const QString path = SettingsStorePath(mcfPath, mcf);
  const FileKey key = KeyOfFile(path);
  QString why = StorePlaceRefusal(path, StatPath(mcfPath) == PathKind::Missing);
  if (!why.isEmpty()) {
    // Nothing there to be a store.
  } else if (key == KeyOfFile(mcfPath) || HasMcfSuffix(key.canonical) || HasMcfSuffix(QFileInfo(path).fileName())) {
    why = QStringLiteral("it is a workspace file");
  } else {
    const QStringList named = FilesNamedBy(mcfPath, mcf);
    for (qsizetype i = 2; i < named.size() && why.isEmpty(); ++i)
      if (KeyOfFile(named[i]) == key) why = QStringLiteral("it is a file the workspace lists");
  }
  if (why.isEmpty()) {
    // Another workspace's file, but its settings store (a store the teams share).
    const FileKey own = KeyOfFile(mcfPath);
    const QString writer = QFileInfo(own.canonical).absolutePath();
    for (const QString& m : reach.AroundFile(QFileInfo(key.canonical).absolutePath(), QFileInfo(path).absolutePath(), writer)) {
      const std::shared_ptr<const WorkspaceReach::Workspace> w = reach.Read(m);
      if (w->self == own) continue;
      if (NamesFileOf(*w, key, path, 1)) {
        why = QStringLiteral("it is a file of the workspace %1").arg(w->mcf);
        break;
      }
    }
  }
  if (why.isEmpty() && key.exists) {
    QByteArray bytes;
    QString unread;
    qsizetype line = 0;
    if (mr::xml::ReadRegularFile(path, mr::xml::kMaxSmallFileSize, &bytes, &unread) && !IsSettingsStoreText(bytes, &line))
      why = QStringLiteral("it is no settings store (its line %1 is no section, key=value, comment or blank line)").arg(line);
  }
  if (why.isEmpty()) return {};
  const QString entry = mcf.profileSettings.isEmpty()
                            ? QStringLiteral("the settings store %1 (the default name, no PROFILESETTINGS entry)").arg(mr::com::NameInMessage(path))
                            : QStringLiteral("the PROFILESETTINGS entry \"%1\" (%2)").arg(mr::com::NameInMessage(mcf.profileSettings), mr::com::NameInMessage(path));
  return QStringLiteral("%1 cannot be the workspace's settings store: %2; nothing is read from it or written to it").arg(entry, why);
}

QString SettingsStoreRefusal(const QString& mcfPath, const McfFile& mcf) {
  WorkspaceReach reach;
  return SettingsStoreRefusal(mcfPath, mcf, reach);
}

}  // namespace mr::imex
