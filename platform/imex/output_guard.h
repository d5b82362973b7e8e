#pragma once
// Where a program may write, decided in one place for every program, job and automation call.
//
// An output path is accepted only when nothing is there yet, or a regular file (links followed)
// that is none of the protected files: the open workspace's own files (its .mcf, every file it
// lists, its settings file and its project file) and the files of every other workspace in the
// reach of the output, where it lies and where its path puts it (WorkspaceReach::AroundFile,
// platform/imex/workspace_reach.h).
// Files are compared by device and inode, so a second name
// (a link, a hard link, "..", another spelling) of a protected file is that file. A folder, pipe,
// device or socket is never an output, and a link to nothing or a loop of links is refused with
// that reason.
//
// Writing goes through a staged file in the target's folder and a rename over the file the path
// leads to; the path itself is never opened for writing.
//
// Inputs are tested with stat only: opening a named pipe to see whether it exists would wait for
// a writer for ever.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/imex/workspace_reach.h"

class QDir;
class QIODevice;

namespace mr::objsrv {
class Model;
}

namespace mr::imex {

struct LoadedWorkspace;

// What a path names, found with stat (links followed) and never by opening it.
enum class PathKind {
  Missing,       // nothing there (not even a link)
  Regular,       // a regular file
  Folder,        // a folder
  Special,       // a named pipe, device or socket
  DanglingLink,  // a link that leads to nothing
  LinkLoop,      // a chain of links that never ends
  NoAccess,      // a folder on the way cannot be searched
};
// The kind; `why` receives the reason for every kind but Regular ("it does not exist", "it is a
// named pipe", ...), in words a message can end with.
PathKind StatPath(const QString& path, QString* why = nullptr);
// StatPath of a workspace file about to be opened. A missing one is first looked for through its
// folder's save journals: a save as that was interrupted puts the workspace file in place last,
// and completing it is what opening the copy means. Where that save cannot be completed (its
// journal stays), the kind is Missing, `unrecovered` is set and `why` says what the journal found:
// that is the open's failure, not that nothing is there. What was put right is said in `note`
// (without one, on the program's warning output).
PathKind StatWorkspaceFile(const QString& mcfPath, QString* why = nullptr, bool* unrecovered = nullptr, QString* note = nullptr);
// True when path is an existing regular file (the test of an input); else `why` says what it is.
bool IsInputFile(const QString& path, QString* why = nullptr);
class OutputGuard {
 public:
  // Protects a workspace as its files on disk name it: the .mcf, its settings file, its project
  // file and every file it lists (a .mcf that cannot be read protects itself only).
  void ProtectWorkspace(const QString& mcfPath);
  // The same for a loaded workspace.
  void ProtectWorkspace(const LoadedWorkspace& ws);
  // The workspace open in a model: its .mcf as on disk and every document of the model.
  void ProtectModel(mr::objsrv::Model& model);
  // One more file that must never be written over (e.g. a job's input). `owner` names the
  // workspace it belongs to in the refusal (empty: a file the run reads).
  void ProtectFile(const QString& path, const QString& owner = QString());
  // The workspace of this workspace file is the one the run replaces (a save as that completes
  // an interrupted save as into the same file): its own files are outputs, not another's.
  void Replaces(const QString& mcfPath);

  // True when path may be written; else `error` says why, naming the path. Safe to ask on
  // several threads at once once the protected files are given.
  bool Accepts(const QString& path, QString* error) const;

  // Accepts for the many outputs of one run (a generator's thousands of files), as at one moment:
  // the other workspaces in each folder are looked for, and their files named, once for the whole
  // batch instead of once per path. Safe to ask on several threads at once; the guard must
  // outlive it.
  class Batch {
   public:
    explicit Batch(const OutputGuard& guard) : guard_(guard) {}
    bool Accepts(const QString& path, QString* error) const;

   private:
    friend class OutputGuard;
    // The files of the other workspaces in the reach of one folder, by device and inode and by
    // canonical path, each with the refusal's text (the nearest workspace that names it).
    struct Others {
      QHash<std::pair<quint64, quint64>, QString> ids;
      QHash<QString, QString> paths;
    };
    const Others& Around(const QString& folder) const;
    // A folder's listing, made once by the first thread that asks while the others wait for it.
    struct Listing {
      std::once_flag made;
      Others others;
    };
    void ListAround(const QString& folder, Others* others) const;
    // An output's folder as given, resolved once for the batch: its canonical path when it is a
    // folder (empty otherwise), so that a file in it that is no link takes one look of its own.
    QString Resolved(const QString& folder) const;
    const OutputGuard& guard_;
    mutable WorkspaceReach reach_{true};
    mutable std::mutex mutex_;
    mutable QHash<QString, std::shared_ptr<Listing>> folders_;
    mutable QHash<QString, QString> resolved_;
  };

  // Accepts, then writes the file atomically.
  bool Write(const QString& path, const QByteArray& data, QString* error) const;
  bool Write(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) const;

 private:
  bool AcceptsIn(const QString& path, QString* error, const Batch* batch) const;
  // AcceptsIn of a batch for a path that is a regular file and no link, or nothing yet, in a
  // folder the batch has resolved: one look at the path. Nothing when the path is none of these
  // (AcceptsIn then looks at it in full).
  std::optional<bool> AcceptsInResolvedFolder(const QString& path, QString* error, const Batch& batch) const;
  // `namedFolder`: the folder the output's name puts it in (its folder as given), looked around too.
  bool IsProtected(const QString& canonical, const QString& namedFolder, bool exists, quint64 dev, quint64 ino, QString* what,
                   const Batch* batch) const;
  // The other workspaces around an output, as they are when it is asked (shared by copies).
  std::shared_ptr<WorkspaceReach> reach_ = std::make_shared<WorkspaceReach>(false);
  QString writer_;  // the folder of the first workspace protected: the one that writes
  // What each protected file is, for the refusal: by device and inode where it exists, and by
  // canonical path (for files not there yet).
  QHash<std::pair<quint64, quint64>, QString> ids_;
  QHash<QString, QString> paths_;
  // The folders of the files protected so far, each with its canonical path (empty: none), so
  // that the hundreds of files of a few folders resolve each folder once.
  QHash<QString, QString> resolvedFolders_;
  QString replaced_;  // canonical path of the workspace file being replaced
};

// An output written piece by piece (a log): Open checks the path with the guard and stages an
// empty file in the target's folder; the lines go to File(); Commit (also on destruction) puts
// it in place with a rename. Nothing is ever written through the path itself.
class StagedOutput {
 public:
  StagedOutput();
  ~StagedOutput();
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  bool Open(const OutputGuard& guard, const QString& path, QString* error);
  bool IsOpen() const;
  QIODevice& File();
  // The path given to Open.
  const QString& Path() const { return path_; }
  bool Commit(QString* error = nullptr);

 private:
  struct Impl;
  Impl* d_;
  QString path_;
};

// The one check every program makes before it writes path: the guard of the workspace at
// mcfPath (empty: none) plus the files given as inputs.
bool AcceptsOutput(const QString& path, const QString& mcfPath, const QStringList& inputs, QString* error);
// AcceptsOutput, then the atomic write.
bool WriteOutput(const QString& path, const QByteArray& data, const QString& mcfPath, const QStringList& inputs,
                 QString* error);

}  // namespace mr::imex
