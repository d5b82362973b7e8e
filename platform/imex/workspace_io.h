#pragma once
// Reading and writing a whole workspace: the .mcf, its AUTOSAR XML files (parsed in parallel,
// joined in file order) and its settings store. Loading is all or nothing; saving writes only
// what changed, each file atomically.
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <cstdint>
#include <functional>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/schemas.h"
#include "platform/imex/settings_store.h"
#include "platform/imex/workspace_journal.h"
#include "platform/objsrv/document_load.h"
#include "platform/xml/atomic_file.h"
#include "platform/xml/doctree.h"

namespace mr::imex {

// What a file held when a program read or wrote it: a save compares the file with it before it
// writes over it, so that a change another program made since is never lost without a word.
struct FileStamp {
  bool known = false;
  quint64 size = 0;
  qint64 mtimeNs = 0;
  quint64 dev = 0, ino = 0;
  quint64 hash = 0;  // ContentHash of the bytes
};
// The file as it stands now (stat only), with the hash of the bytes that were read or written.
FileStamp StampFile(const QString& path, quint64 hash);
// The stat part of a stamp (false, and `out` as it was, for what is no regular file).
bool StatStamp(const QString& path, FileStamp* out);
// The hash of a file's whole content as a stamp keeps it (false when it cannot be read); and the
// same of the serial kind that journals of the form before hold.
bool HashFile(const QString& path, quint64* hash);
bool HashFileSerial(const QString& path, quint64* hash);
// The hash StampFile wants, of bytes in memory.
quint64 HashBytes(const char* data, std::size_t size);
// True when the file on disk is no longer the one the stamp describes: its stat differs and so
// does the hash of its content. A file that is gone, or a stamp not known, is no change.
bool ChangedSinceStamp(const QString& path, const FileStamp& stamp);

struct LoadedDocument {
  QString path;  // absolute
  McfFileRef ref;
  FileStamp stamp;  // taken before the file was read
  std::unique_ptr<mr::xml::DocTree> tree;
  const mr::xml::arschema::Version* version = nullptr;  // the release the file names
  bool external = false;  // listed as an external file: read-only, never written with the workspace
};

class WorkspaceFilesRead;

struct LoadedWorkspace {
  QString mcfPath;  // absolute
  McfFile mcf;
  const SchemaInfo* schema = nullptr;
  QString settingsPath;  // absolute
  SettingsStore settings;
  QByteArray settingsBytes;  // the settings file as read (empty when there is none)
  FileStamp mcfStamp, settingsStamp;
  std::vector<LoadedDocument> documents;
  // What the open did about a save that a kill interrupted (completed it, or removed its
  // temporary files); empty when there was none. The caller shows it.
  QString recoveryNote;
  // A save was interrupted, and its folder is on read-only media: the workspace is as it
  // stands and cannot be saved in place.
  bool readOnlyMedia = false;
  // The read of the documents' files while it goes on (see BeginLoadWorkspace); it holds the
  // folder's lock.
  std::shared_ptr<WorkspaceFilesRead> reading;
};

// Reads the workspace file and every AUTOSAR XML file it lists, then its external files (the
// read-only files an import added, such as service component files; one that is gone is left
// out and stays listed). On failure `error` names the file, line and column, and `out` is left
// as it was.
bool LoadWorkspace(const QString& mcfPath, LoadedWorkspace* out, ReadError* error);
// The same read, its documents handed on as each file is parsed: `out` holds every document at
// once, each with the tree its file is being read into, and `out->reading` tells when each has
// arrived (for AddDocuments; a tree is not looked at before). FinishLoadWorkspace then waits for
// the last, reads the rest (the files' releases and hashes, the settings) and says what failed
// first, in the order LoadWorkspace says it. On failure `out` is left as it was. Whether the
// workspace file may name its settings store is worked out beside the reads: a store it may not
// name is said by FinishLoadWorkspace, or by `out->reading` (StoreRefused) where the open fails
// before, ahead of any other failure.
bool BeginLoadWorkspace(const QString& mcfPath, LoadedWorkspace* out, ReadError* error);
bool FinishLoadWorkspace(LoadedWorkspace* ws, ReadError* error);
// The files of a workspace being read, each on a worker thread (as LoadArxmlFiles reads them),
// handed on in file order as each is parsed.
class WorkspaceFilesRead final : public mr::objsrv::DocumentArrivals {
 public:
  ~WorkspaceFilesRead() override;  // ends the reads (see EndReads)
  bool Arrive(std::size_t i) override;
  std::size_t NodesOf(std::size_t i) override;
  void EndReads() override;
  // What the read of file i gave (once it has arrived).
  const ReadResult& Result(std::size_t i) const;
  // Waits for the look at the workspace's settings store: true, with *error set, where the
  // workspace file may not name it (its refusal is said before any other failure of the open).
  // Once the look has refused it, Arrive hands on no more documents.
  bool StoreRefused(ReadError* error);

 private:
  friend bool BeginLoadWorkspace(const QString&, LoadedWorkspace*, ReadError*);
  friend bool FinishLoadWorkspace(LoadedWorkspace*, ReadError*);
  struct Impl;
  explicit WorkspaceFilesRead(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};
// True when path names the workspace file or one of the files it lists (links and ".."
// resolved): such a path is never an output.
bool IsWorkspaceFile(const LoadedWorkspace& ws, const QString& path);

// Reads several AUTOSAR XML files at once (on worker threads); results in input order.
// False at the first failure in input order.
// The files are parsed on one thread per usable CPU, less those left free (see below).
bool LoadArxmlFiles(const QStringList& paths, std::vector<LoadedDocument>* out, ReadError* error);
// The line an open or import says of an AUTOSAR 4 file whose root names no schema location.
QString NoSchemaLocationNote(const QString& path, const QString& release);
// CPUs the parse of several files leaves to the rest of the process (none at first; at least
// one thread parses). A program whose window starts while files are read leaves it one, so no
// file's parse shares a CPU with the window and holds up the end of the read.
void LeaveCpusToOtherWork(unsigned cpus);
// The threads LoadArxmlFiles parses several files on: the usable CPUs less those left free.
unsigned ParseThreadCount();
// A file read beside others is cut into stretches only where it holds more than this many bytes
// (see CpuShareOf).
constexpr std::int64_t kLeastCpuShare = std::int64_t{64} << 20;
// Except for one file of at least this many bytes that holds more than twice any other and more
// than twice the share of a thread: it alone is cut into stretches of that share.
constexpr std::int64_t kLeastLargeFile = std::int64_t{16} << 20;
// The share of a thread when files of `totalBytes` together are parsed on `threads` threads, as
// ReadOptions::cpuShare takes it: the bytes for each thread, but at least kLeastCpuShare.
std::int64_t CpuShareOf(std::int64_t totalBytes, unsigned threads);
// The share each of files of these sizes is parsed with when they are read together on `threads`
// threads: CpuShareOf their total, except for one file far larger than the others (see
// kLeastLargeFile), which gets the even share of a thread.
std::vector<std::int64_t> CpuSharesOf(const std::vector<std::int64_t>& bytes, unsigned threads);

// The threads the reads of several files keep busy at once. A file cut into stretches keeps one
// for each (its stretches run on the library's pool, beside the parse's own threads) and begins
// at once; a file read in one piece begins only while a thread is left beside those busy. The
// stretches of a large file, whose tree the rest of an open waits for first, then do not share
// their CPUs with the smaller files begun beside them (21 files, one of them 43 MB, opened on 15
// CPUs: 0.26 s against 0.28 s, and 5 % less CPU). Thread-safe.
class ParseGate {
 public:
  // threads: for each file, those its read keeps busy (see ThreadsOfReads); capacity: the
  // threads there are for all of them.
  ParseGate(std::vector<unsigned> threads, unsigned capacity) : threads_(std::move(threads)), capacity_(capacity > 0 ? capacity : 1) {}
  // For files of these sizes read with these shares (see CpuSharesOf): the stretches of each.
  static std::vector<unsigned> ThreadsOfReads(const std::vector<std::int64_t>& bytes, const std::vector<std::int64_t>& shares);
  // The most threads the reads keep busy at once: all the reads' threads, or the capacity where
  // they are more (three files read whole on eight CPUs: three).
  unsigned AtOnce() const;
  void Enter(std::size_t i);  // waits until file i may begin
  void Leave(std::size_t i);  // file i is read
  void Open();                // every file waiting, and every one after, begins at once
  std::size_t Waiting() const;
  // Enter and Leave around one read, whatever it throws.
  struct Pass {
    Pass(ParseGate& gate, std::size_t i) : gate(gate), i(i) { gate.Enter(i); }
    ~Pass() { gate.Leave(i); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    ParseGate& gate;
    std::size_t i;
  };

 private:
  const std::vector<unsigned> threads_;
  const unsigned capacity_;
  unsigned busy_ = 0;
  std::size_t waiting_ = 0;
  bool open_ = false;
  mutable std::mutex m_;
  std::condition_variable changed_;
};

// The workspace file of a new workspace: NAME from the file name, the schema's ARSCHEMA value,
// PROFILESETTINGS "<name>.settings.ini".
McfFile NewMcf(const QString& mcfPath, const SchemaInfo& schema, const QString& projectAssistant);
QString DefaultSettingsFileName(const QString& mcfPath);
// The settings store of the workspace file `mcf` at mcfPath: its PROFILESETTINGS entry (either
// separator, relative to the workspace file's folder, or absolute), or the default name beside
// it. Every reader and writer of the store (opens, saves, the guards, recovery) takes it from here.
QString SettingsStorePath(const QString& mcfPath, const McfFile& mcf);

// The root's xsi:schemaLocation for a release ("http://autosar.org/schema/r4.0 AUTOSAR_00044.xsd").
std::string SchemaLocationOf(const SchemaInfo& schema);
// The document as text in its file's form (see WriteArxmlInItsForm; `sourcePath` is the file it
// was read from, empty for none), its AUTOSAR root naming `schema` (null: as it stands).
std::string DocumentText(const mr::xml::DocTree& tree, const SchemaInfo* schema, const QString& sourcePath = QString());
// The same made ready to be written piece by piece (see PlanArxmlInItsForm).
FormText DocumentPlan(const mr::xml::DocTree& tree, const SchemaInfo* schema, const QString& sourcePath = QString(),
                      bool sourceStamped = false);
// A new AUTOSAR document: <AUTOSAR ...><AR-PACKAGES/></AUTOSAR> in the given release.
std::unique_ptr<mr::xml::DocTree> NewAutosarDocument(const SchemaInfo& schema);

}  // namespace mr::imex
