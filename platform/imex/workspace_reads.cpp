// The scheduling of the reads of a workspace's files: the parse's own pool, each file's share of
// a thread, the gate that lets files begin, and the read that hands the files on in file order.
#include "platform/imex/workspace_io.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>

#include <libxml/parser.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <new>
#include <utility>

#include "platform/com/usable_cpus.h"
#include "platform/com/work_pool.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/arxml_count.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_reach.h"
#include "platform/xml/file_read.h"
#include "platform/com/name_in_message.h"

#include <QDebug>

namespace mr::imex {

using mr::xml::DocTree;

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
  // cut into stretches of a thread's even share, parsed beside the other files on threads of
  // their own. Each stretch more costs CPU (its part of the count's look at the tags, a tree of
  // its own, its copy at the join): with the open at most eight threads wide, 43 MB beside 20
  // files in three stretches of the even share took 0.06-0.13 s less CPU than in five of half
  // of it, at the same wall clock, and the tree is still whole before the other files are read.
  const auto top = static_cast<std::size_t>(std::max_element(bytes.begin(), bytes.end()) - bytes.begin());
  std::int64_t next = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (i != top) next = std::max(next, bytes[i]);
  const std::int64_t large = bytes[top], even = total / std::int64_t{threads};
  const std::int64_t othersPerThread = (total - large) / std::int64_t{threads - 1};
  if (large >= kLeastLargeFile && large < shares[top] && large > 2 * next && large > 2 * othersPerThread && large > 2 * even)
    shares[top] = even;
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

unsigned ParseGate::AtOnce() const {
  unsigned all = 0;
  for (const unsigned t : threads_) all += t;
  return std::min(all, capacity_);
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
    options.treesAtOnce = gate->AtOnce();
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

struct WorkspaceFilesRead::Impl {
  // The settings store is an output like any other: one the workspace file may not name refuses
  // the open, before anything is read from it or written. Whether it may is worked out on a
  // thread of its own while the listed files are read and indexed (those reads read only the
  // files the workspace lists): the look for other workspaces that may list the store lists
  // every folder two levels around the workspace, 40 ms of the open of a workspace in a /tmp of
  // 85 folders, and 0.10-0.14 s of CPU beside a generator's output folders of 180,000 files,
  // longer than the reads on many CPUs. Its refusal is said before any other failure of the
  // open, and before the store is read. The look reads a copy of the workspace file of its own:
  // the open goes on walking the workspace's lists meanwhile, and a Qt list walked for writing
  // is made its own (even an empty one), which the look would read half done.
  class StoreLook {
   public:
    StoreLook(const QString& mcfPath, const McfFile& mcf)
        : mcfPath_(mcfPath), mcf_(mcf), thread_([this] {
            try {
              refusal_ = SettingsStoreRefusal(mcfPath_, mcf_);
            } catch (...) {
              failure_ = std::current_exception();
            }
            refused_ = !refusal_.isEmpty();
          }) {}
    // Waits for the look: true, with *error set, where it refuses the store.
    bool Refused(ReadError* error) {
      if (thread_.joinable()) thread_.join();
      if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
      if (refusal_.isEmpty()) return false;
      if (error) *error = ReadError{mcfPath_, 0, 0, refusal_};
      return true;
    }
    // Whether the look has refused the store by now (without waiting for it).
    bool RefusedSoFar() const { return refused_; }

   private:
    const QString mcfPath_;
    const McfFile mcf_;
    QString refusal_;
    std::exception_ptr failure_;
    std::atomic<bool> refused_{false};
    mr::com::PoolThread thread_;  // last: begins once what it writes is made
  };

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
  std::unique_ptr<StoreLook> storeLook;  // the settings store's, until its verdict is asked for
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
        options.treesAtOnce = gate->AtOnce();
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
  // A refused store ends the open: no document is handed on past its verdict (see StoreRefused).
  if (r.storeLook && r.storeLook->RefusedSoFar()) return false;
  return f.state == Impl::File::kRead && f.result.ok;
}

bool WorkspaceFilesRead::StoreRefused(ReadError* error) { return impl_->storeLook && impl_->storeLook->Refused(error); }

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
  // Its verdict is asked for where the open fails, and before the store is read (FinishLoadWorkspace).
  read->storeLook = std::make_unique<WorkspaceFilesRead::Impl::StoreLook>(abs, w.mcf);
  WorkspaceFilesRead::Impl::StoreLook& settingsLook = *read->storeLook;
  const auto fail = [&](ReadError why) {
    if (!settingsLook.Refused(error) && error) *error = std::move(why);
    return false;
  };
  QStringList paths;
  QHash<QString, QString> listedAs;  // canonical path -> the text that listed it first
  for (const McfFileRef& r : w.mcf.fileRefs) {
    const QString p = ResolveMcfPath(abs, r.arxml);
    if (QString why; StatPath(p, &why) != PathKind::Regular) {
      // Said as it is: a loop of links, a link to nothing, a pipe or a folder is not "missing".
      return fail(ReadError{abs, 0, 0,
                            StatPath(p) == PathKind::Missing
                                ? QStringLiteral("the listed file %1 does not exist").arg(mr::com::NameInMessage(p))
                                : QStringLiteral("the listed file %1 cannot be read: %2").arg(mr::com::NameInMessage(p), why)});
    }
    // One file listed twice would load its elements twice, and a save would write one copy over
    // the other. Compared as files (device and inode), so a hard link counts as well.
    QString canonical = mr::xml::CanonicalPath(p);
    if (struct stat st; ::stat(QFile::encodeName(p).constData(), &st) == 0)
      canonical = QStringLiteral("%1:%2").arg(quint64(st.st_dev)).arg(quint64(st.st_ino));
    if (auto it = listedAs.constFind(canonical); it != listedAs.constEnd()) {
      return fail(ReadError{abs, 0, 0,
                            QStringLiteral("the file %1 is listed twice (as \"%2\" and as \"%3\"); a workspace holds each file once")
                                .arg(mr::xml::CanonicalPath(p), *it, r.arxml)});
    }
    listedAs.insert(canonical, r.arxml);
    paths << p;
  }
  const qsizetype listedFiles = paths.size();
  for (const QString& e : w.mcf.externalFiles) {
    const QString p = ResolveMcfPath(abs, e);
    if (QString why; StatPath(p, &why) != PathKind::Regular) {
      qWarning().noquote() << QStringLiteral("%1: the external file %2 is left out: %3.").arg(mr::com::NameInMessage(abs), mr::com::NameInMessage(p), why);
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
  // A refused store is said first and ends the reads not begun (those begun are waited for); the
  // store is not read, and `ws` stays as it was.
  if (w.reading->StoreRefused(error)) {
    read.End();
    return false;
  }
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
  w.settingsPath = SettingsStorePath(abs, w.mcf);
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

}  // namespace mr::imex
