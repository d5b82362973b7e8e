#pragma once
// The one way every program writes a file, so that readers see either the old or the whole new
// content: the data go to a temporary file in the target's folder; every write, the flush, the
// fsync and the close are checked; only then is the temporary file renamed over the target and
// the folder synced. On any failure the temporary file is removed and the target stays as it was.
//
// Targets:
// - a symbolic link is written at the file it leads to, so the link stays and the shared file
//   gets the content;
// - anything but a regular file (device, pipe, socket, folder) is refused: replacing it by a
//   regular file would break what the special file is for;
// - a new file gets the permissions the umask gives, an existing one keeps its own.
//
// Saving several files as one (a workspace) uses the staged form: StageFile for every file,
// then the caller's journal, then CommitStaged for each.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;

namespace mr::xml {

// Writes data to path. On failure returns false and, when error is given, says why.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);
bool WriteFileAtomically(const QString& path, const char* bytes, std::size_t size, QString* error = nullptr);

// The same for content produced piece by piece: write() fills the device and answers false to
// abandon the file (the target then stays as it was).
bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write,
                         QString* error = nullptr);

// Several independent files at once, each atomically as above, written and flushed to disk on
// several threads, each flushed before it is renamed or linked in place (and put in place while
// the others are still being flushed; a batch of more new files than may wait open goes in waves
// of as many as may, each such wave in turn). Answers one text per file: empty when it was written (or, with
// SameContent::Keep, already held exactly these bytes), else why not (that target then stays as
// it was). A target that does not exist yet is written without a name and linked in place after
// the flush, as far as the open-file limit lets the files wait open; the others go through a
// temporary name.
struct FileToWrite {
  QString path;
  QByteArray data;
};
// What a target that already holds the new bytes, byte for byte, gets: Rewrite replaces it like
// any other (a new file, a new time stamp); Keep leaves it untouched, time stamp and all.
enum class SameContent { Rewrite, Keep };
// `flushed`, when given, is called once (on any thread) as soon as every file of the batch is on
// disk (or has failed) and only names are left to give: a caller writing batch after batch can
// begin the next one's files beside this one's names.
std::vector<QString> WriteFilesAtomically(const std::vector<FileToWrite>& files,
                                          SameContent same = SameContent::Rewrite,
                                          const std::function<void()>& flushed = {});

// The file a write to path lands on: the absolute path, or the end of its chain of links. False
// (with the reason) when that is not a regular file, or is a link to nothing.
bool ResolveWriteTarget(const QString& path, QString* target, QString* error = nullptr);

// The absolute path with links and ".." resolved as far as the file exists; two paths name one
// file exactly when their canonical forms are equal.
QString CanonicalPath(const QString& path);

// A file written to its temporary name, complete and synced, not yet in place.
struct StagedFile {
  QString target;     // where it goes (links already followed)
  QString temporary;  // where it is now
  // ContentHash of what StageFile wrote, so that a journal can name what it puts in place.
  std::uint64_t hash = 0;
  bool hashed = false;
};

bool StageFile(const QString& path, const char* bytes, std::size_t size, StagedFile* out, QString* error = nullptr);
// The same for content produced piece by piece: `produce` hands every piece to the function it
// is given (which answers false when a write failed) and answers false to abandon the file.
using StageProducer = std::function<bool(const std::function<bool(const char*, std::size_t)>& put)>;
bool StageFile(const QString& path, const StageProducer& produce, StagedFile* out, QString* error = nullptr);
// Renames the staged file over its target and syncs the folder. On failure the staged file stays
// (the caller decides whether it is discarded or kept for completing later).
bool CommitStaged(const StagedFile& staged, QString* error = nullptr);
// Removes the temporary file of a staged file that is not committed.
void DiscardStaged(const StagedFile& staged);

// Temporary files of target left behind by a program that was killed while writing it.
QStringList StrayTemporaryFiles(const QString& target);
// The same for several targets at once (in their order), reading each folder once: a workspace
// of many files in one folder then costs one listing, not one per file.
QStringList StrayTemporaryFiles(const QStringList& targets);
// True when temporary is a name StageFile gives to a temporary file of target.
bool IsTemporaryFileOf(const QString& temporary, const QString& target);
// True when temporary is such a name and carries the marker StageFile gives its files: only such
// a file may be removed as a leftover (a user's file of a like name has no marker).
bool IsMarkedTemporaryOf(const QString& temporary, const QString& target);
// The marker: an extended attribute holding the target's file name.
inline constexpr char kStagedFileMarker[] = "user.merovan.staged-for";
// The writer's markers: "<host>:<process id>", and "<boot id>:<start time>" (the machine's start
// and the process's, in clock ticks after it) beside it.
inline constexpr char kStagedByMarker[] = "user.merovan.staged-by";
inline constexpr char kStagedByStartMarker[] = "user.merovan.staged-by-start";
// The journal of the save a file was staged for, where that journal lies in another folder (a
// file two workspaces list, saved from the one farther off): its path relative to the staged
// file's folder, so that a sweep of that folder keeps what the journal will complete.
inline constexpr char kStagedJournalMarker[] = "user.merovan.staged-journal";
// The end of a save journal's name ("<workspace>.mcf.save-journal").
inline constexpr char kSaveJournalSuffix[] = ".save-journal";
// The journal that a file's kStagedJournalMarker names (a staged file, or a file put in place,
// which keeps its staged file's marks), as a path; empty where it names none in a journal's name.
QString MarkedJournalOf(const QString& file);
// The target file name a marked temporary names (empty when it carries no marker).
QString MarkedTargetName(const QString& temporary);
// True when the temporary's writer (a process on this host, named in a second marker with the
// machine's start and its own, so that a later process of the same id is not taken for it) no
// longer runs: only then is a marked temporary a leftover. A write still under way, in this
// process or another, and files of other hosts or without that marker are not.
bool IsLeftoverOfEndedWriter(const QString& temporary);
// The longest leading part of a file name, cut between characters, whose encoded form takes at
// most maxBytes (the name itself when it fits).
QString FileNameWithin(const QString& name, qsizetype maxBytes);

// From now on an interrupt, terminate, hang-up or quit signal removes the temporary files this
// process is writing before it ends the process as the signal would have (a console tool calls
// it at start; signals its parent set to be ignored stay ignored).
void RemoveTemporariesOnSignal();
// From now on a reader of the program's output that goes away (a closed pipe: `| head`) makes the
// writes fail instead of ending the process midway (in a save, before its log or result): the run
// goes on to its end and says that its output could not be written. Programs it starts get the
// default again. Every program calls it at start; a parent's choice to ignore the signal stays.
void FailWritesToClosedReaders();
// Removes the marked temporaries in folder whose writer (a process on this host, named in a
// second marker) no longer runs, and answers their paths; a write still under way elsewhere and
// files of other hosts stay, and so does every one that a save journal may still put in place: in
// a folder that holds a journal, or naming a journal elsewhere that is there (kStagedJournalMarker).
// Every program does this once per folder before it first writes there.
QStringList RemoveLeftoverTemporaries(const QString& folder);

}  // namespace mr::xml
