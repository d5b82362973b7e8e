#include "platform/imex/workspace_io.h"

#include "platform/imex/ar3_workspace.h"
#include "platform/imex/schemas.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentMap>

#include <libxml/parser.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <tuple>

#include "platform/com/usable_cpus.h"
#include "platform/imex/arxml_count.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/output_guard.h"
#include "platform/xml/document.h"
#include "platform/xml/file_read.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::Names;
using mr::xml::NodeId;

namespace {

// The parse's own workers. The global pool stays free: the GUI thread hands the fills of large
// paints to it and waits for them, so a window shown while files are read would not paint
// before the last file is parsed.
QThreadPool& ParsePool() {
  static QThreadPool pool;
  return pool;
}

std::atomic<unsigned> gCpusLeft{0};

}  // namespace

void LeaveCpusToOtherWork(unsigned cpus) { gCpusLeft = cpus; }

unsigned ParseThreadCount() {
  const unsigned cpus = mr::com::UsableCpuCount(), left = gCpusLeft;
  return cpus > left ? cpus - left : 1;
}

// Every stretch of a file costs a look at its tags, a tree of its own beside the file's (whose
// pages the kernel hands out and clears a second time) and a copy at the join. A few files of
// tens of megabytes already keep as many threads busy as the indexing after the parse can use:
// cutting three files of 49 MB into 16 stretches on 15 CPUs took the open 0.75 s more of CPU
// (2.15 s against 1.39 s) for 0.02 s less of wall clock.
std::int64_t CpuShareOf(std::int64_t totalBytes, unsigned threads) {
  return std::max(kLeastCpuShare, totalBytes / std::int64_t{std::max(1u, threads)});
}

std::vector<std::int64_t> CpuSharesOf(const std::vector<std::int64_t>& bytes, unsigned threads) {
  std::int64_t total = 0;
  for (std::int64_t b : bytes) total += b;
  std::vector<std::int64_t> shares(bytes.size(), CpuShareOf(total, threads));
  if (bytes.size() < 2 || threads < 2) return shares;
  // One file far larger than the others (the shared packages beside a file per component) would
  // still be parsed on one thread long after the other threads have read the rest: it alone is
  // cut into stretches of half a thread's even share. Its stretches are parsed beside the other
  // files on threads of their own, so stretches of the even share were still parsed well after
  // the other files were read (43 MB in five stretches beside 20 files on 15 CPUs: its tree was
  // whole 15-20 ms later than in nine, which take the open's peak 0.5 MB higher).
  const auto top = static_cast<std::size_t>(std::max_element(bytes.begin(), bytes.end()) - bytes.begin());
  std::int64_t next = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (i != top) next = std::max(next, bytes[i]);
  const std::int64_t large = bytes[top], even = total / std::int64_t{threads};
  const std::int64_t othersPerThread = (total - large) / std::int64_t{threads - 1};
  if (large >= kLeastLargeFile && large < shares[top] && large > 2 * next && large > 2 * othersPerThread && large > 2 * even)
    shares[top] = even / 2;
  return shares;
}

QString NoSchemaLocationNote(const QString& path, const QString& release) {
  return QStringLiteral("%1 names no schema (xsi:schemaLocation): it is read as AUTOSAR %2, the workspace's release, and "
                        "written back without one.").arg(path, release);
}

namespace {

// The bytes of each of the files (0 for one that is no regular file: the read's to report).
std::vector<std::int64_t> RegularFileSizes(const QStringList& paths) {
  std::vector<std::int64_t> bytes(static_cast<std::size_t>(paths.size()), 0);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    struct stat st;
    if (::stat(QFile::encodeName(paths[qsizetype(i)]).constData(), &st) == 0 && S_ISREG(st.st_mode)) bytes[i] = st.st_size;
  }
  return bytes;
}

// What a read of files of these sizes sets up before it parses them (several on the parse's
// workers): each file's share of a thread (see CpuSharesOf), and in *gate when the files begin
// (see ParseGate), both for the parse's threads as they are counted once here.
std::vector<std::int64_t> BeginParallelParse(const std::vector<std::int64_t>& bytes, std::unique_ptr<ParseGate>* gate) {
#if defined(__GLIBC__)
  // The parse's workers (of several files, or of the stretches of one large file) free what
  // they made into heaps of their own. With the allocator's moving threshold such a heap keeps
  // up to twice its largest freed block at its top, which malloc_trim gives back for the main
  // heap only: a few megabytes for every worker, kept beside the model. A fixed threshold (the
  // allocator's default) has each heap give its top back as it is freed.
  static std::once_flag fixedTrim;
  std::call_once(fixedTrim, [] { mallopt(M_TRIM_THRESHOLD, 128 * 1024); });
#endif
  // Several files keep the parse's threads busy by themselves: a file is cut into stretches only
  // where it holds more than the files' share of a thread, and never for less than
  // kLeastCpuShare, but for one file far larger than the rest (see CpuSharesOf).
  const unsigned threads = ParseThreadCount();
  std::vector<std::int64_t> shares(bytes.size(), 0);
  if (bytes.size() > 1) shares = CpuSharesOf(bytes, threads);
  // The parser library sets up its global state once, before threads use it.
  static std::once_flag init;
  std::call_once(init, [] { xmlInitParser(); });
  ParsePool().setMaxThreadCount(int(threads));
  *gate = std::make_unique<ParseGate>(ParseGate::ThreadsOfReads(bytes, shares), threads);
  return shares;
}

}  // namespace

std::vector<unsigned> ParseGate::ThreadsOfReads(const std::vector<std::int64_t>& bytes,
                                                const std::vector<std::int64_t>& shares) {
  std::vector<unsigned> threads;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    threads.push_back(static_cast<unsigned>(std::max<std::size_t>(1, SlicesFor(bytes[i], shares.at(i)))));
  return threads;
}

void ParseGate::Enter(std::size_t i) {
  std::unique_lock g(m_);
  const unsigned t = threads_.at(i);
  if (t == 1) {
    ++waiting_;
    changed_.wait(g, [&] { return open_ || busy_ < capacity_; });
    --waiting_;
  }
  busy_ += t;
}

void ParseGate::Leave(std::size_t i) {
  {
    std::lock_guard g(m_);
    busy_ -= threads_.at(i);
  }
  changed_.notify_all();
}

void ParseGate::Open() {
  {
    std::lock_guard g(m_);
    open_ = true;
  }
  changed_.notify_all();
}

std::size_t ParseGate::Waiting() const {
  std::lock_guard g(m_);
  return waiting_;
}

namespace {

// The parsers' scratch memory, freed on the workers (of several files, or of the stretches of
// one large file), goes back once the last file is read.
void GiveBackParseScratch(std::size_t files, const ReadResult& first) {
  if (files > 1 || first.stretches > 1) mr::xml::GiveBackFreeHeap();
}

}  // namespace

bool LoadArxmlFiles(const QStringList& paths, std::vector<LoadedDocument>* out, ReadError* error) {
  struct Job {
    QString path;
    std::unique_ptr<DocTree> tree;
    ReadResult result;
  };
  std::vector<Job> jobs;
  jobs.reserve(static_cast<std::size_t>(paths.size()));
  for (const QString& p : paths) jobs.push_back(Job{p, std::make_unique<DocTree>(), {}});
  std::unique_ptr<ParseGate> gate;
  const std::vector<std::int64_t> shares = BeginParallelParse(RegularFileSizes(paths), &gate);
  // Large files parse on worker threads; the name table is thread-safe and the trees are private.
  auto parse = [&](Job& j) {
    const auto i = static_cast<std::size_t>(&j - jobs.data());
    const ParseGate::Pass pass(*gate, i);
    ReadOptions options;
    options.cpuShare = shares[i];
    j.result = ReadArxmlFile(j.path, *j.tree, options);
  };
  if (jobs.size() > 1) {
    QtConcurrent::blockingMap(&ParsePool(), jobs, parse);
  } else {
    for (Job& j : jobs) parse(j);
  }
  // Before the model is indexed.
  if (!jobs.empty()) GiveBackParseScratch(jobs.size(), jobs.front().result);
  for (const Job& j : jobs) {
    if (!j.result.ok) {
      if (error) *error = j.result.error;
      return false;
    }
  }
  std::vector<LoadedDocument> docs;
  docs.reserve(static_cast<std::size_t>(jobs.size()));
  for (Job& j : jobs) {
    LoadedDocument d;
    d.path = j.path;
    d.tree = std::move(j.tree);
    d.version = j.result.version;
    docs.push_back(std::move(d));
  }
  *out = std::move(docs);
  return true;
}

quint64 HashBytes(const char* data, std::size_t size) {
  mr::xml::ContentHash h;
  h.Add(data, size);
  return h.Value();
}

namespace {

bool StatStamp(const QString& path, FileStamp* out) {
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  out->size = static_cast<quint64>(st.st_size);
  out->mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  out->dev = static_cast<quint64>(st.st_dev);
  out->ino = static_cast<quint64>(st.st_ino);
  return true;
}

// The hash of a file's whole content (false when it cannot be read), of the kind `Hash`.
template <typename Hash = mr::xml::ContentHash>
bool HashFile(const QString& path, quint64* hash) {
  QFile f;
  QString why;
  if (!mr::xml::OpenRegularFile(path, mr::xml::kMaxArxmlFileSize, &f, &why)) return false;
  Hash h;
  std::vector<char> buf(1 << 16);
  for (;;) {
    const qint64 got = f.read(buf.data(), static_cast<qint64>(buf.size()));
    if (got < 0) return false;
    if (got == 0) break;
    h.Add(buf.data(), static_cast<std::size_t>(got));
  }
  *hash = h.Value();
  return true;
}

}  // namespace

FileStamp StampFile(const QString& path, quint64 hash) {
  FileStamp s;
  s.known = StatStamp(path, &s);
  s.hash = hash;
  return s;
}

bool ChangedSinceStamp(const QString& path, const FileStamp& stamp) {
  if (!stamp.known) return false;
  FileStamp now;
  if (!StatStamp(path, &now)) return false;
  if (now.size == stamp.size && now.mtimeNs == stamp.mtimeNs && now.dev == stamp.dev && now.ino == stamp.ino) return false;
  // Touched, copied back or rewritten with the same bytes: no change that a save would lose.
  quint64 hash = 0;
  if (now.size == stamp.size && HashFile(path, &hash) && hash == stamp.hash) return false;
  return true;
}

QString DefaultSettingsFileName(const QString& mcfPath) {
  return QFileInfo(mcfPath).completeBaseName() + QStringLiteral(".settings.ini");
}

McfFile NewMcf(const QString& mcfPath, const SchemaInfo& schema, const QString& projectAssistant) {
  McfFile m;
  m.arSchema = QLatin1String(schema.arSchema ? schema.arSchema : DefaultSchema().arSchema);
  m.name = QFileInfo(mcfPath).completeBaseName();
  m.profileSettings = DefaultSettingsFileName(mcfPath);
  m.projectAssistant = projectAssistant.isEmpty() ? QString() : RelativeMcfPath(mcfPath, projectAssistant);
  return m;
}

namespace {

// Each line: the percent-encoded temporary path, tab, the target path, tab, the hash of the
// temporary's content in 16 hex digits (recovery puts in place only the bytes the save staged).
// A journal of the form before names the same, its hashes of the kind that form used.
constexpr char kJournalHeader[] = "MR-SAVE-JOURNAL 3";
constexpr char kSerialHashJournalHeader[] = "MR-SAVE-JOURNAL 2";
constexpr char kJournalSuffix[] = ".save-journal";
constexpr qsizetype kJournalSuffixBytes = 13;
constexpr qsizetype kMaxJournalNameBytes = 255 - 13;  // room for its temporary name

QByteArray JournalPath(const QString& path) { return QUrl::toPercentEncoding(path, "/"); }
QString PathFromJournal(const QByteArray& text) { return QString::fromUtf8(QByteArray::fromPercentEncoding(text)); }

// The files a save of the workspace writes, as the workspace file `mcf` at mcfPath names them:
// the workspace file, its settings store, the files it lists.
QStringList SavedFilesOf(const QString& mcfPath, const McfFile& mcf) {
  QStringList out{mcfPath};
  out << ResolveMcfPath(mcfPath, mcf.profileSettings.isEmpty() ? DefaultSettingsFileName(mcfPath) : mcf.profileSettings);
  for (const McfFileRef& r : mcf.fileRefs) out << ResolveMcfPath(mcfPath, r.arxml);
  return out;
}

QStringList SavedFilesOf(const QString& mcfPath) {
  McfFile mcf;
  if (!ReadMcfFile(mcfPath, &mcf, nullptr)) return {mcfPath};
  return SavedFilesOf(mcfPath, mcf);
}

}  // namespace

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

bool SaveJournalText(const std::vector<mr::xml::StagedFile>& files, QByteArray* out, QString* error) {
  QByteArray journal = QByteArray(kJournalHeader) + '\n';
  for (const mr::xml::StagedFile& f : files) {
    quint64 hash = f.hash;
    if (!f.hashed && !HashFile(f.temporary, &hash)) {
      if (error) *error = QStringLiteral("%1: the staged file cannot be read back").arg(f.temporary);
      return false;
    }
    journal += JournalPath(f.temporary) + '\t' + JournalPath(f.target) + '\t' +
               QByteArray::number(hash, 16).rightJustified(16, '0') + '\n';
  }
  *out = std::move(journal);
  return true;
}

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
  if (files.size() == 1) {
    SaveStep(files[0].target, 0);
    if (mr::xml::CommitStaged(files[0], error)) return true;
    discardAll(0);
    return false;
  }
  QByteArray journal;
  if (!SaveJournalText(files, &journal, error)) {
    discardAll(0);
    return false;
  }
  const QString journalPath = SaveJournalPath(mcfPath);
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
      // program's lock to end) completes the save.
      if (error) *error += QStringLiteral(" The save is incomplete; opening the workspace again completes it.");
      return false;
    }
  }
  QFile::remove(journalPath);
  SaveStep(QString(), ++step);
  return true;
}

namespace {

// A file as a journal's targets are compared: by device and inode where it exists, else by its
// canonical path.
struct TargetKey {
  QString canonical;
  bool exists = false;
  quint64 dev = 0, ino = 0;
};

TargetKey KeyOfTarget(const QString& path) {
  TargetKey k;
  k.canonical = mr::xml::CanonicalPath(path);
  struct stat st;
  if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
    k.exists = true;
    k.dev = static_cast<quint64>(st.st_dev);
    k.ino = static_cast<quint64>(st.st_ino);
  }
  return k;
}

bool SameTarget(const TargetKey& a, const TargetKey& b) {
  if (a.exists && b.exists) return a.dev == b.dev && a.ino == b.ino;
  return a.canonical == b.canonical;
}

bool IsWorkspaceFileName(const QString& name) { return name.endsWith(QLatin1String(".mcf"), Qt::CaseInsensitive); }

// Every file a workspace file names (its settings store, project file, attribute definitions,
// the files it lists with their companions, its external files), the workspace file included.
QStringList NamedFilesOf(const QString& mcfPath, const McfFile& mcf) {
  QStringList out = SavedFilesOf(mcfPath, mcf);
  for (const QString* f : {&mcf.projectAssistant, &mcf.attrDef})
    if (!f->isEmpty()) out << ResolveMcfPath(mcfPath, *f);
  for (const McfFileRef& r : mcf.fileRefs)
    for (const QString* companion : {&r.dcb, &r.ecuc, &r.genAttr})
      if (!companion->isEmpty()) out << ResolveMcfPath(mcfPath, *companion);
  for (const QString& e : mcf.externalFiles)
    if (!e.isEmpty()) out << ResolveMcfPath(mcfPath, e);
  return out;
}

// The workspace files of folders, each with the files it names, read once for one recovery.
class WorkspacesAround {
 public:
  explicit WorkspacesAround(const TargetKey& own) : own_(own) {}
  // The workspace file other than our own that names the file, in the folders where the import
  // and the output guard look for one (WorkspaceFoldersAround); empty when none does.
  QString Naming(const TargetKey& file) {
    for (const QString& folder : WorkspaceFoldersAround(QFileInfo(file.canonical).absolutePath()))
      for (const Workspace& w : In(folder))
        for (const TargetKey& named : w.files)
          if (SameTarget(named, file)) return w.mcf;
    return {};
  }

 private:
  struct Workspace {
    QString mcf;
    std::vector<TargetKey> files;
  };
  const std::vector<Workspace>& In(const QString& folder) {
    if (auto it = folders_.find(folder); it != folders_.end()) return it->second;
    std::vector<Workspace>& out = folders_[folder];
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
      if (!IsWorkspaceFileName(name)) continue;
      const QString path = dir.filePath(name);
      if (SameTarget(KeyOfTarget(path), own_)) continue;
      McfFile mcf;
      if (!ReadMcfFile(path, &mcf, nullptr)) continue;
      Workspace w{path, {}};
      for (const QString& f : NamedFilesOf(path, mcf)) w.files.push_back(KeyOfTarget(f));
      out.push_back(std::move(w));
    }
    return out;
  }
  TargetKey own_;
  std::map<QString, std::vector<Workspace>> folders_;
};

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
  if (workspace.isEmpty() || !SameTarget(KeyOfTarget(workspace), KeyOfTarget(mcfPath))) return {};
  const QString logs = resolve("Folders/Logs");
  return mr::xml::CanonicalPath(logs.isEmpty() ? base.absolutePath() : logs);
}

// Completes the save a journal names (every temporary file was complete before the journal
// was written). It writes only files of the journal's workspace (as the journal leaves its
// workspace file) that no other workspace names, and only where each file either still has its
// staged temporary or already holds what the save staged for it: otherwise it says which file
// holds what and changes nothing. `readOnly` is set when the folder cannot be written.
bool CompleteJournal(const QString& journalPath, QStringList* notes, bool* readOnly, ReadError* error) {
  auto bad = [&](const QString& why) {
    if (error)
      *error = ReadError{journalPath, 0, 0,
                         QStringLiteral("the journal of an interrupted save cannot be used (%1); check the workspace's "
                                        "files and remove the journal")
                             .arg(why)};
    return false;
  };
  QByteArray text;
  QString why;
  if (!mr::xml::ReadRegularFile(journalPath, mr::xml::kMaxSmallFileSize, &text, &why)) return bad(why);
  QList<QByteArray> lines = text.split('\n');
  if (lines.isEmpty() || (lines.front() != kJournalHeader && lines.front() != kSerialHashJournalHeader))
    return bad(QStringLiteral("it is not a save journal"));
  const auto hashFile = lines.front() == kJournalHeader ? &HashFile<mr::xml::ContentHash> : &HashFile<mr::xml::SerialContentHash>;
  std::vector<mr::xml::StagedFile> files;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (lines[i].isEmpty()) continue;
    const QList<QByteArray> parts = lines[i].split('\t');
    bool hex = false;
    const quint64 hash = parts.size() == 3 && parts[2].size() == 16 ? parts[2].toULongLong(&hex, 16) : 0;
    if (parts.size() != 3 || !hex) return bad(QStringLiteral("line %1 is malformed").arg(i + 1));
    mr::xml::StagedFile f{PathFromJournal(parts[1]), PathFromJournal(parts[0]), hash, true};
    // Only a file's own temporary file is ever renamed over it.
    if (!mr::xml::IsTemporaryFileOf(f.temporary, f.target))
      return bad(QStringLiteral("line %1 names no temporary file of %2").arg(i + 1).arg(f.target));
    files.push_back(f);
  }
  // Every temporary still there must be one this program staged for its target (the marker a
  // journal cannot forge with the name and hash) and hold what the save staged, before any is
  // put in place.
  std::vector<bool> staged(files.size(), false);
  for (std::size_t i = 0; i < files.size(); ++i) {
    const mr::xml::StagedFile& f = files[i];
    if (!QFileInfo(f.temporary).isFile()) continue;
    if (!mr::xml::IsMarkedTemporaryOf(f.temporary, f.target))
      return bad(QStringLiteral("%1 is not a file staged for %2").arg(f.temporary, f.target));
    quint64 now = 0;
    if (!hashFile(f.temporary, &now) || now != f.hash)
      return bad(QStringLiteral("%1 is not the file the save staged for %2").arg(f.temporary, f.target));
    staged[i] = true;
  }
  // The journal's workspace: the workspace file in its folder whose journal it is, as the journal
  // leaves it (a save as puts its workspace file in place last).
  const QString folder = QFileInfo(journalPath).absolutePath();
  const QString journalCanonical = mr::xml::CanonicalPath(journalPath);
  QString mcfPath, mcfSource;
  for (std::size_t i = 0; i < files.size() && mcfPath.isEmpty(); ++i)
    if (IsWorkspaceFileName(files[i].target) && mr::xml::CanonicalPath(SaveJournalPath(files[i].target)) == journalCanonical) {
      mcfPath = files[i].target;
      mcfSource = staged[i] ? files[i].temporary : files[i].target;
    }
  if (mcfPath.isEmpty()) {
    const QDir dir(folder);
    for (const QString& n : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
      if (IsWorkspaceFileName(n) && mr::xml::CanonicalPath(SaveJournalPath(dir.filePath(n))) == journalCanonical) {
        mcfPath = mcfSource = dir.filePath(n);
        break;
      }
  }
  McfFile mcf;
  if (mcfPath.isEmpty() || !ReadMcfFile(mcfSource, &mcf, nullptr))
    return bad(QStringLiteral("it belongs to no workspace file in %1 that can be read").arg(folder));
  std::vector<TargetKey> own;
  for (const QString& f : SavedFilesOf(mcfPath, mcf)) own.push_back(KeyOfTarget(f));
  const QString logs =
      mcf.projectAssistant.isEmpty() ? QString() : ProjectLogsFolder(ResolveMcfPath(mcfPath, mcf.projectAssistant), mcfPath);
  WorkspacesAround others(KeyOfTarget(mcfPath));
  for (const mr::xml::StagedFile& f : files) {
    const TargetKey key = KeyOfTarget(f.target);
    // The workspace's own files, and the log its project's jobs write with its save.
    bool ours = std::any_of(own.begin(), own.end(), [&](const TargetKey& o) { return SameTarget(o, key); });
    if (!ours && !logs.isEmpty()) ours = QFileInfo(key.canonical).absolutePath() == logs;
    if (!ours)
      return bad(QStringLiteral("it would put %1 in place, which is no file of the workspace %2").arg(f.target, mcfPath));
    if (const QString other = others.Naming(key); !other.isEmpty())
      return bad(QStringLiteral("it would put %1 in place, which is a file of the workspace %2").arg(f.target, other));
  }
  // A temporary that is gone was put in place, unless something else took it: its target must
  // hold what the save staged. Otherwise the files are of two states, and which holds which is
  // the user's to see; nothing is changed.
  QStringList states;
  bool mixed = false;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const mr::xml::StagedFile& f = files[i];
    if (staged[i]) {
      states << QStringLiteral("%1 holds the content from before the save; the saved content is in %2")
                    .arg(f.target, f.temporary);
      continue;
    }
    quint64 now = 0;
    if (hashFile(f.target, &now) && now == f.hash) {
      states << QStringLiteral("%1 holds the saved content").arg(f.target);
      continue;
    }
    mixed = true;
    states << QStringLiteral("%1 holds neither the saved content nor a staged copy of it (its temporary file %2 is gone)")
                  .arg(f.target, f.temporary);
  }
  if (mixed) {
    if (error)
      *error = ReadError{journalPath, 0, 0,
                         QStringLiteral("a save that was interrupted cannot be completed, and nothing was changed: %1. "
                                        "Check these files (keep or restore each), then remove the journal.")
                             .arg(states.join(QStringLiteral("; ")))};
    return false;
  }
  if (::access(QFile::encodeName(folder).constData(), W_OK) != 0 && errno == EROFS) {
    *readOnly = true;
    notes->append(QStringLiteral("%1: a save was interrupted here, but the folder is on read-only media, so it cannot be "
                                 "completed; the workspace is opened read-only as it stands (%2 files named by the journal)")
                      .arg(journalPath)
                      .arg(files.size()));
    return true;
  }
  int completed = 0;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!staged[i]) continue;
    QString err;
    if (!mr::xml::CommitStaged(files[i], &err)) return bad(err);
    ++completed;
  }
  QFile::remove(journalPath);
  notes->append(QStringLiteral("%1: a save that was interrupted has been completed (%2 of its %3 files were put in place now).")
                    .arg(files.empty() ? journalPath : files.back().target)
                    .arg(completed)
                    .arg(files.size()));
  return true;
}

bool IsJournalName(const QString& name) { return name.endsWith(QLatin1String(kJournalSuffix)); }

}  // namespace

bool RecoverFolder(const QString& folder, const QStringList& ownFiles, QString* note, bool* readOnly, ReadError* error) {
  QStringList notes;
  bool ro = false;
  const QDir dir(folder);
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  // Every journal of the folder: a save as into it leaves its journal beside a workspace file
  // that may not be in place yet.
  for (const QString& n : names)
    if (IsJournalName(n) && !CompleteJournal(dir.filePath(n), &notes, &ro, error)) return false;
  if (!ro) {
    // Leftovers of a save killed before its journal: only files that carry the marker of a
    // staged file, so a user's file of a like name stays.
    QStringList removed;
    QStringList owned = ownFiles;
    for (const QString& n : names) {
      const qsizetype at = n.lastIndexOf(QLatin1String(".mrtmp-"));
      if (at <= 0 || n.size() != at + 13) continue;
      const QString temp = dir.filePath(n);
      if (!QFileInfo::exists(temp)) continue;
      const QString name = mr::xml::MarkedTargetName(temp);
      if (name.isEmpty()) continue;
      const QString target = dir.filePath(name);
      // Only what a writer that ended left: another program may be writing here now (an export,
      // a job's result, a save of a workspace elsewhere that lists a file of this folder).
      if (!mr::xml::IsMarkedTemporaryOf(temp, target) || !mr::xml::IsLeftoverOfEndedWriter(temp)) continue;
      // A staged workspace file names the files its save staged in other folders too (an ECU
      // extract beside the project): their leftovers go with it.
      if (name.endsWith(QLatin1String(".mcf"), Qt::CaseInsensitive)) owned << SavedFilesOf(temp).mid(1);
      if (QFile::remove(temp)) removed << n;
    }
    // Temporaries of this workspace's files in other folders.
    for (const QString& t : mr::xml::StrayTemporaryFiles(owned)) {
      if (QFileInfo(t).absolutePath() == QFileInfo(folder).absoluteFilePath()) continue;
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

PathKind StatWorkspaceFile(const QString& mcfPath, QString* why) {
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
  QString note;
  ReadError error;
  if (!RecoverInterruptedSave(abs, &note, &error)) {
    if (why) *why = error.Text();
    return kind;
  }
  if (!note.isEmpty()) qWarning().noquote() << note;
  return StatPath(mcfPath, why);
}

bool IsWorkspaceFile(const LoadedWorkspace& ws, const QString& path) {
  const QString canonical = mr::xml::CanonicalPath(path);
  if (canonical == mr::xml::CanonicalPath(ws.mcfPath)) return true;
  if (!ws.settingsPath.isEmpty() && canonical == mr::xml::CanonicalPath(ws.settingsPath)) return true;
  for (const LoadedDocument& d : ws.documents)
    if (canonical == mr::xml::CanonicalPath(d.path)) return true;
  return false;
}

struct WorkspaceFilesRead::Impl {
  struct File {
    QString path;
    DocTree* tree = nullptr;  // filled by the read, owned by the workspace's document
    std::int64_t share = 0, bytes = 0;
    enum State : char { kWaiting, kParsing, kRead, kNotBegun } state = kWaiting;
    ReadResult result;
    std::size_t nodes = 0;
    // The hash of the bytes the tree was read from, where the read kept one.
    bool hashed = false;
    quint64 hash = 0;
  };
  // Until a file has been read and its bytes per node are known, a file is foretold to hold one
  // node for about this many bytes (an indented file with a short name or reference on most lines).
  static constexpr std::int64_t kBytesPerNodeForetold = 48;

  WorkspaceLock lock;  // of the workspace's folder, held until the read is finished
  std::vector<File> files;
  std::mutex m;
  std::condition_variable changed;
  bool ending = false;
  std::size_t left = 0;  // files not read (nor given up) yet
  std::int64_t bytesRead = 0;
  std::size_t nodesRead = 0;
  std::unique_ptr<ParseGate> gate;
  QFuture<void> run;

  // With each file's bytes set (as its stamp found them).
  void Start() {
    std::vector<std::int64_t> bytes;
    for (const File& f : files) bytes.push_back(f.bytes);
    const std::vector<std::int64_t> shares = BeginParallelParse(bytes, &gate);
    for (std::size_t i = 0; i < files.size(); ++i) files[i].share = shares[i];
    left = files.size();
    if (!files.empty()) run = QtConcurrent::map(&ParsePool(), files, [this](File& f) { Read(f); });
  }
  void Read(File& f) {
    const ParseGate::Pass pass(*gate, static_cast<std::size_t>(&f - files.data()));
    {
      std::lock_guard g(m);
      f.state = ending ? File::kNotBegun : File::kParsing;
    }
    ReadResult r;
    bool hashed = false;
    quint64 hash = 0;
    std::size_t nodes = 0;
    if (f.state == File::kParsing) {
      // A read that throws fails its file (its document would otherwise never arrive).
      try {
        ReadOptions options;
        options.cpuShare = f.share;
        r = ReadArxmlFile(f.path, *f.tree, options);
        const mr::xml::SourceImage& img = f.tree->Source();
        hashed = img.Known() && img.size > 0;
        hash = img.hash;
        nodes = f.tree->NodeCount();
      } catch (const std::bad_alloc&) {
        r = ReadResult();
        r.error = ReadError{f.path, 0, 0, QStringLiteral("out of memory")};
      } catch (const std::exception& e) {
        r = ReadResult();
        r.error = ReadError{f.path, 0, 0, QString::fromUtf8(e.what())};
      }
    }
    bool last = false;
    {
      std::lock_guard g(m);
      if (f.state == File::kParsing) {
        f.result = std::move(r);
        f.hashed = hashed;
        f.hash = hash;
        f.nodes = nodes;
        f.state = File::kRead;
        bytesRead += f.bytes;
        nodesRead += nodes;
      }
      last = --left == 0;
    }
    changed.notify_all();
    if (last) GiveBackParseScratch(files.size(), files.front().result);
  }
  // Ends the reads not begun yet (they are not begun) and waits for those going.
  void End() {
    {
      std::lock_guard g(m);
      ending = true;
    }
    if (gate) gate->Open();
    run.waitForFinished();
  }
};

WorkspaceFilesRead::WorkspaceFilesRead(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
WorkspaceFilesRead::~WorkspaceFilesRead() { impl_->End(); }

bool WorkspaceFilesRead::Arrive(std::size_t i) {
  Impl& r = *impl_;
  std::unique_lock g(r.m);
  Impl::File& f = r.files.at(i);
  r.changed.wait(g, [&] { return f.state == Impl::File::kRead || f.state == Impl::File::kNotBegun; });
  return f.state == Impl::File::kRead && f.result.ok;
}

std::size_t WorkspaceFilesRead::NodesOf(std::size_t i) {
  Impl& r = *impl_;
  std::lock_guard g(r.m);
  const Impl::File& f = r.files.at(i);
  if (f.state == Impl::File::kRead) return f.nodes;
  // As the files read so far hold them per byte.
  if (r.bytesRead > 0) return static_cast<std::size_t>(static_cast<double>(f.bytes) * static_cast<double>(r.nodesRead) / static_cast<double>(r.bytesRead));
  return static_cast<std::size_t>(f.bytes / Impl::kBytesPerNodeForetold) + 1;
}

void WorkspaceFilesRead::EndReads() { impl_->End(); }

const ReadResult& WorkspaceFilesRead::Result(std::size_t i) const { return impl_->files.at(i).result; }

bool LoadWorkspace(const QString& mcfPath, LoadedWorkspace* out, ReadError* error) {
  LoadedWorkspace w;
  if (!BeginLoadWorkspace(mcfPath, &w, error) || !FinishLoadWorkspace(&w, error)) return false;
  *out = std::move(w);
  return true;
}

bool BeginLoadWorkspace(const QString& mcfPath, LoadedWorkspace* out, ReadError* error) {
  const QString abs = QFileInfo(mcfPath).absoluteFilePath();
  LoadedWorkspace w;
  w.mcfPath = abs;
  auto read = std::make_unique<WorkspaceFilesRead::Impl>();
  // The folder's lock for the whole read: a save by another program runs before or after it,
  // never under it, and its leftovers are put right first.
  WorkspaceLock& lock = read->lock;
  if (QString why; !lock.Acquire(QFileInfo(abs).absolutePath(), &why)) {
    if (error) *error = ReadError{abs, 0, 0, why};
    return false;
  }
  if (!RecoverFolder(QFileInfo(abs).absolutePath(), SavedFilesOf(abs), &w.recoveryNote, &w.readOnlyMedia, error))
    return false;
  FileStamp mcfStamp;
  mcfStamp.known = StatStamp(abs, &mcfStamp);
  if (!ReadMcfFile(abs, &w.mcf, error)) return false;
  mcfStamp.known = mcfStamp.known && HashFile(abs, &mcfStamp.hash);
  w.mcfStamp = mcfStamp;
  w.schema = SchemaByArSchema(w.mcf.arSchema);
  if (!w.schema && McfArSchemaValues().contains(w.mcf.arSchema)) {
    if (error) *error = ReadError{abs, 0, 0, Autosar3WorkspaceRefusal(abs, w.mcf.arSchema)};
    return false;
  }
  if (!w.schema) {
    if (error)
      *error = ReadError{abs, 0, 0,
                         QStringLiteral("the workspace names the schema \"%1\"; AUTOSAR 4 workspaces (%2) can be opened")
                             .arg(w.mcf.arSchema, WorkspaceArSchemaRange())};
    return false;
  }
  QStringList paths;
  QHash<QString, QString> listedAs;  // canonical path -> the text that listed it first
  for (const McfFileRef& r : w.mcf.fileRefs) {
    const QString p = ResolveMcfPath(abs, r.arxml);
    if (QString why; StatPath(p, &why) != PathKind::Regular) {
      // Said as it is: a loop of links, a link to nothing, a pipe or a folder is not "missing".
      if (error)
        *error = ReadError{abs, 0, 0,
                           StatPath(p) == PathKind::Missing
                               ? QStringLiteral("the listed file %1 does not exist").arg(p)
                               : QStringLiteral("the listed file %1 cannot be read: %2").arg(p, why)};
      return false;
    }
    // One file listed twice would load its elements twice, and a save would write one copy over
    // the other. Compared as files (device and inode), so a hard link counts as well.
    QString canonical = mr::xml::CanonicalPath(p);
    if (struct stat st; ::stat(QFile::encodeName(p).constData(), &st) == 0)
      canonical = QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    if (auto it = listedAs.constFind(canonical); it != listedAs.constEnd()) {
      if (error)
        *error = ReadError{abs, 0, 0,
                           QStringLiteral("the file %1 is listed twice (as \"%2\" and as \"%3\"); a workspace holds each file once")
                               .arg(mr::xml::CanonicalPath(p), *it, r.arxml)};
      return false;
    }
    listedAs.insert(canonical, r.arxml);
    paths << p;
  }
  const qsizetype listedFiles = paths.size();
  for (const QString& e : w.mcf.externalFiles) {
    const QString p = ResolveMcfPath(abs, e);
    if (StatPath(p) != PathKind::Regular) {
      qWarning().noquote() << QStringLiteral("%1: the external file %2 is not there; it is left out.").arg(abs, p);
      continue;
    }
    QString canonical = mr::xml::CanonicalPath(p);
    if (struct stat st; ::stat(QFile::encodeName(p).constData(), &st) == 0)
      canonical = QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    if (listedAs.contains(canonical)) continue;  // listed as a file of the workspace: that it is
    listedAs.insert(canonical, e);
    paths << p;
  }
  // Stamped before they are read: a change while they are read shows as a change of the stat,
  // and the hash is of the bytes the tree holds.
  w.documents.resize(static_cast<std::size_t>(paths.size()));
  read->files.resize(w.documents.size());
  for (std::size_t i = 0; i < w.documents.size(); ++i) {
    LoadedDocument& d = w.documents[i];
    d.path = paths[qsizetype(i)];
    if (qsizetype(i) < listedFiles) {
      d.ref = w.mcf.fileRefs[qsizetype(i)];
    } else {
      d.external = true;
      d.ref.arxml = RelativeMcfPath(abs, d.path);
    }
    d.stamp.known = StatStamp(d.path, &d.stamp);  // a regular file's, or not known
    d.tree = std::make_unique<DocTree>();
    read->files[i].path = d.path;
    read->files[i].tree = d.tree.get();
    read->files[i].bytes = d.stamp.known ? static_cast<std::int64_t>(d.stamp.size) : 0;
  }
  read->Start();
  w.reading = std::shared_ptr<WorkspaceFilesRead>(new WorkspaceFilesRead(std::move(read)));
  *out = std::move(w);
  return true;
}

bool FinishLoadWorkspace(LoadedWorkspace* ws, ReadError* error) {
  LoadedWorkspace& w = *ws;
  if (!w.reading) return false;
  WorkspaceFilesRead::Impl& read = *w.reading->impl_;
  read.run.waitForFinished();
  // The first file in order that failed is the one said.
  for (std::size_t i = 0; i < read.files.size(); ++i) {
    const WorkspaceFilesRead::Impl::File& f = read.files[i];
    if (f.state == WorkspaceFilesRead::Impl::File::kRead && f.result.ok) continue;
    if (error) *error = f.result.error;
    return false;
  }
  for (std::size_t i = 0; i < w.documents.size(); ++i) {
    LoadedDocument& d = w.documents[i];
    const WorkspaceFilesRead::Impl::File& f = read.files[i];
    d.version = f.result.version;
    if (!d.version)
      qWarning().noquote() << NoSchemaLocationNote(d.path, QString::fromUtf8(w.schema->release));
    if (f.hashed)
      d.stamp.hash = f.hash;
    else
      d.stamp.known = d.stamp.known && HashFile(d.path, &d.stamp.hash);
  }
  const QString abs = w.mcfPath;
  w.settingsPath = ResolveMcfPath(abs, w.mcf.profileSettings.isEmpty() ? DefaultSettingsFileName(abs) : w.mcf.profileSettings);
  QString serr;
  FileStamp settingsStamp;
  settingsStamp.known = StatStamp(w.settingsPath, &settingsStamp);
  if (!w.settings.Load(w.settingsPath, &serr, &w.settingsBytes)) {
    if (error) *error = ReadError{w.settingsPath, 0, 0, serr};
    return false;
  }
  settingsStamp.hash = HashBytes(w.settingsBytes.constData(), static_cast<std::size_t>(w.settingsBytes.size()));
  w.settingsStamp = settingsStamp;
  w.reading.reset();  // the folder's lock with it
  return true;
}

std::string SchemaLocationOf(const SchemaInfo& schema) {
  const auto* v = schema.Version();
  if (!v) v = DefaultSchema().Version();
  return std::string(mr::xml::arschema::kNamespace) + ' ' + std::string(v ? v->xsd : std::string_view());
}

std::string DocumentText(const DocTree& tree, const SchemaInfo* schema, const QString& sourcePath) {
  if (!schema) return WriteArxmlInItsForm(tree, sourcePath);
  return WriteArxmlInItsForm(tree, sourcePath, SchemaLocationOf(*schema));
}

FormText DocumentPlan(const DocTree& tree, const SchemaInfo* schema, const QString& sourcePath, bool sourceStamped) {
  if (!schema) return PlanArxmlInItsForm(tree, sourcePath, {}, sourceStamped);
  return PlanArxmlInItsForm(tree, sourcePath, SchemaLocationOf(*schema), sourceStamped);
}

std::unique_ptr<DocTree> NewAutosarDocument(const SchemaInfo& schema) {
  auto t = std::make_unique<DocTree>();
  const NodeId root = t->AppendElementFast(t->DocumentNode(), Names::Intern("AUTOSAR"));
  t->AddAttributeFast(root, Names::Intern("xmlns"), mr::xml::arschema::kNamespace);
  t->AddAttributeFast(root, Names::Intern("xmlns:xsi"), mr::xml::arschema::kXsiNamespace);
  t->AddAttributeFast(root, Names::Intern("xsi:schemaLocation"), SchemaLocationOf(schema));
  t->AppendElementFast(root, Names::Intern("AR-PACKAGES"));
  return t;
}

}  // namespace mr::imex
