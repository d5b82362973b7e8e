#pragma once
// Whose a file is: the workspaces around a file that may list it, found the same way by every
// import, output, save, sweep and recovery.
//
// The reach of a file of folder F, written by the workspace whose workspace file lies in folder W
// (none: no workspace writes it):
// - F and every folder above it;
// - below each folder from F up to the top of the reach, kReachLevelsDown levels of folders
//   (folder links followed, each folder once by device and inode, hidden folders and folders
//   that cannot be read skipped, at most kReachMostFolders folders below one folder).
// The top of the reach is the folder two above F or the folder F and W share, whichever lies
// higher, but never the root of the file system (nothing is looked for below "/" itself).
// So a workspace in a subfolder of a shared folder, one two levels down a neighbouring tree and
// one beside a file two levels down are in reach; a workspace that lists a file through a link
// is found since every listed file is compared by device and inode. A file's reach is found from
// the folder it lies in and from the folder its path puts it in (AroundFile), so that a workspace
// beside a folder link is found from a path through that link.
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace mr::imex {

struct McfFile;

constexpr int kReachLevelsDown = 2;
constexpr int kReachMostFolders = 4096;

// The folders a file's reach is found from: where it lies and where its name puts it (a folder
// link on the way, or the file a link), each once.
QStringList ReachFolders(const QString& folder, const QString& namedFolder);

// The workspace files (.mcf) in the reach of a file of `folder` (see above), nearest first:
// those of the folder itself, those below and beside it, then those of the folders above.
// `writerFolder` is the folder of the writing workspace's file (empty: none).
QStringList WorkspaceFilesAround(const QString& folder, const QString& writerFolder = QString());

// A file as workspaces are compared: by device and inode where it exists, else by canonical path.
struct FileKey {
  QString canonical;
  bool exists = false;
  quint64 dev = 0, ino = 0;
  bool operator==(const FileKey& o) const {
    return exists && o.exists ? dev == o.dev && ino == o.ino : canonical == o.canonical;
  }
};
FileKey KeyOfFile(const QString& path);
// Whether the path has a "." or ".." step, which its absolute form takes away from its name.
bool HasDotSteps(const QString& path);
// The key of a file a workspace names, as it is compared with the file looked at: an existing
// file by device and inode alone (its canonical path, a look at each folder of it, stays empty:
// no file that is not there has the path of one that is), one not there by its canonical path.
// A workspace names hundreds of files, and every workspace in reach is read.
FileKey KeyOfNamedFile(const QString& path);

// The folders of a folder and those of its other entries that `wantedFile` takes by their name
// ("." and ".." never), each with whether it is a folder (links followed), read in one listing:
// an entry is looked at on its own only where it is a link or the listing does not say what it
// is. A folder listing that looks at every entry costs a call per entry, thousands for a
// generator's output folder that holds a folder per component type.
struct FolderEntry {
  QString name;
  bool folder = false;
};
std::vector<FolderEntry> FolderEntries(const QString& folder, bool (*wantedFile)(const char* name));
bool HasMcfSuffix(const QString& name);
bool HasMcfSuffix(const char* name);

// Every file a workspace file names (its settings store, project file, attribute definitions,
// the files it lists with their companions, its external files), as absolute paths, the
// workspace file first. A workspace file that cannot be read names itself only.
QStringList FilesNamedBy(const QString& mcfPath);
QStringList FilesNamedBy(const QString& mcfPath, const McfFile& mcf);
// The files a save of the workspace writes, as the workspace file `mcf` at mcfPath names them:
// the workspace file, its settings store, the files it lists.
QStringList FilesSavedBy(const QString& mcfPath, const McfFile& mcf);

// What the reach found. Made for one run (a save, a recovery, a generator's thousands of
// outputs: `oneMoment`), it answers as at one moment: each folder is listed, each workspace file
// read and each reach found once. Otherwise (a guard asked now and then over a long run) a
// folder's listing is kept only while the folder's change time stays and lies a second or more
// before the listing, so that a workspace put there later, even within the clock's granularity,
// is always seen, and each reach and workspace file is found again. Safe to ask on several
// threads at once.
class WorkspaceReach {
 public:
  explicit WorkspaceReach(bool oneMoment = true) : oneMoment_(oneMoment) {}
  WorkspaceReach(const WorkspaceReach&) = delete;
  WorkspaceReach& operator=(const WorkspaceReach&) = delete;

  struct Workspace {
    QString mcf;                 // absolute
    FileKey self;
    std::vector<FileKey> named;  // FilesNamedBy but the workspace file itself, its settings store first (KeyOfNamedFile)
    QStringList namedPaths;      // the same as paths
  };
  // WorkspaceFilesAround.
  QStringList Around(const QString& folder, const QString& writerFolder);
  // The workspace files in the reach of a file that lies in `folder` (links resolved) and that
  // its name puts in `namedFolder` (its folder as given): Around of each of ReachFolders, those
  // where it lies first. Every question of whose a file is asks this.
  QStringList AroundFile(const QString& folder, const QString& namedFolder, const QString& writerFolder);
  // A workspace file with the files it names.
  std::shared_ptr<const Workspace> Read(const QString& mcfPath);
  // The save journals in a folder (absolute paths).
  QStringList JournalsIn(const QString& folder);
  // The workspace files other than ownMcf (empty: none) that name `file`, nearest first, in the
  // reach of the file where its name puts it and where it lies (links resolved); the writer is
  // ownMcf's workspace.
  QStringList Listing(const QString& file, const QString& ownMcf);

 private:
  struct Subfolder {
    QString path;
    quint64 dev = 0, ino = 0;
  };
  struct Listed {
    std::int64_t changed = 0;  // the folder's change time when listed (ns)
    bool trusted = false;      // listed a second or more after that time
    QStringList mcfs, journals;
    std::vector<Subfolder> folders;  // not hidden, links followed
  };
  std::shared_ptr<const Listed> List(const QString& folder);
  // The workspace files below `from`, kReachLevelsDown levels deep.
  QStringList Below(const QString& from);
  const bool oneMoment_;
  std::mutex mutex_;
  QHash<QString, std::shared_ptr<const Listed>> listed_;
  QHash<QString, QStringList> below_;
  QHash<std::pair<QString, QString>, QStringList> around_;
  QHash<QString, std::shared_ptr<const Workspace>> workspaces_;
};

// The workspace file (.mcf), other than `ownMcf`, that names `file`; empty when none does. Every
// import asks it: such a file is that workspace's and never becomes this one's.
QString OtherWorkspaceListing(const QString& file, const QString& ownMcf);

// Whose a file is, for the workspace at mcfPath (as the workspace file `mcf` names its files):
// the one answer a save asks before it writes the file and recovery before it completes a
// journal that names it.
struct FileOwnership {
  bool own = false;        // a save of the workspace writes it (FilesSavedBy)
  QStringList others;      // the other workspaces in reach that name it too
  QString otherWorkspace;  // the file is the workspace file of another workspace (never written)
};
FileOwnership WhoseFile(const QString& file, const QString& mcfPath, const McfFile& mcf, WorkspaceReach& reach);

// Why the settings store that the workspace file `mcf` at mcfPath names (its PROFILESETTINGS
// entry, or the default name) cannot be that workspace's; empty when it can. The store is an
// output like any other: never a workspace file, never a file this or another workspace in reach
// lists (also through a link), never an existing file that is not in the store's form
// (IsSettingsStoreText), never a place where no store can be (a folder, a pipe, a link to
// nothing, a folder that is not there, a missing name beside a file that differs from it in case
// only). A store that other workspaces use as theirs too (a team's shared
// settings, often through a link) is one. Every open and every save asks it before anything is
// written; the text names the entry and says why.
QString SettingsStoreRefusal(const QString& mcfPath, const McfFile& mcf, WorkspaceReach& reach);
QString SettingsStoreRefusal(const QString& mcfPath, const McfFile& mcf);

}  // namespace mr::imex
