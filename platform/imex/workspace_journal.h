#pragma once
// Saving several files of a workspace as one (the save journal), the lock on a workspace's folder
// that saves, opens and recovery hold, and the recovery of what a killed save left.
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/imex/arxml_reader.h"
#include "platform/xml/atomic_file.h"

namespace mr::imex {

// Saving several files as one. Every file is staged first (written and synced under its
// temporary name); then a save journal beside the workspace file names them; then they are
// renamed into place and the journal is removed. A kill before the journal leaves the old
// workspace (and temporary files the next open removes), a kill after it a save the next open
// completes. On failure every staged file that is not in place is removed.
bool CommitFilesTogether(const QString& mcfPath, const std::vector<mr::xml::StagedFile>& files, QString* error);
// The journal at journalPath naming staged files: each with the hash of its staged content and
// of what its target holds now, by paths relative to the journal's folder.
bool SaveJournalText(const QString& journalPath, const std::vector<mr::xml::StagedFile>& files, QByteArray* out,
                     QString* error = nullptr);
// The save journal of a workspace file.
QString SaveJournalPath(const QString& mcfPath);
// The targets a save journal of any form names (absolute paths); false with the reason where it
// cannot be read.
bool SaveJournalTargets(const QString& journalPath, QStringList* targets, QString* why);
// True for a file name in the form of a save journal's: every open of a workspace in its folder
// reads such a file as the journal of an interrupted save.
bool IsSaveJournalName(const QString& fileName);

// The advisory lock (flock) on a workspace's folder that every multi-file save holds for its
// whole run, from its first staged file to its journal's removal, and that every open and
// recovery takes: one never runs under another. The folder, not the .mcf, is locked because the
// .mcf itself is replaced by a save. Taken again by the same process it is shared, not waited for.
class WorkspaceLock {
 public:
  WorkspaceLock() = default;
  ~WorkspaceLock();
  WorkspaceLock(const WorkspaceLock&) = delete;
  WorkspaceLock& operator=(const WorkspaceLock&) = delete;
  // Waits up to waitMs for another program's save to end; false (with the reason) after that.
  bool Acquire(const QString& folder, QString* error, int waitMs = 120000);
  void Release();

 private:
  bool held_ = false;
  quint64 dev_ = 0, ino_ = 0;
};

// The locks of several folders (a WorkspaceLock each), taken in one order (by device and inode)
// so that two programs that each need some of the same folders never wait on each other: a save
// holds, besides its own folder's, the lock of every folder that holds a file it writes (a file
// that other workspaces list too), and recovery the same for the files it puts in place. A folder
// that is not there (one the save makes) is passed over.
class FolderLocks {
 public:
  FolderLocks() = default;
  ~FolderLocks();
  FolderLocks(const FolderLocks&) = delete;
  FolderLocks& operator=(const FolderLocks&) = delete;
  // Adds the locks of the folders not held yet, in their order; false (with the reason) where one
  // stays another program's for waitMs (those taken stay held).
  bool Acquire(const QStringList& folders, QString* error, int waitMs = 120000);
  // Whether every folder of `folders` that is there is held.
  bool Holds(const QStringList& folders) const;
  void Release();

 private:
  std::vector<std::pair<quint64, quint64>> keys_;
  std::vector<std::unique_ptr<WorkspaceLock>> locks_;
};
// The folders of files, each once, in their order: where each is named and, for a link, where the
// file it leads to lies.
QStringList FoldersOf(const QStringList& files);

// Puts right what killed saves left in a folder (the caller holds its lock): completes every
// save journal there (also a save as's, whose workspace file may not be in place yet) and
// removes temporary files that carry the staging marker, in the folder and beside ownFiles.
// ownFiles begins with the workspace file being opened or saved: only its own journal that
// cannot be used fails the recovery; another's is said in `note` and left with its staged files.
// A journal on read-only media is reported in `note` and sets readOnly.
bool RecoverFolder(const QString& folder, const QStringList& ownFiles, QString* note, bool* readOnly, ReadError* error);

// Tests only: called before each step of a multi-file commit (the journal with step 0, then
// each rename with its number, then an empty path after the journal is removed).
void SetSaveStepHookForTesting(std::function<void(const QString& target, int step)> hook);
// Completes a save the journal names, then removes temporary files of the workspace's files
// that a kill left behind. `note` tells what was done (empty when nothing was).
bool RecoverInterruptedSave(const QString& mcfPath, QString* note, ReadError* error);

// The files a save of the workspace at mcfPath writes, as its workspace file names them: the
// workspace file, its settings store, the files it lists (only the workspace file where it cannot
// be read).
QStringList SavedFilesOf(const QString& mcfPath);

}  // namespace mr::imex
