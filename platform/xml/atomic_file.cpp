#include "platform/xml/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include "platform/com/for_slices.h"
#include "platform/com/usable_cpus.h"
#include "platform/xml/doctree.h"
#include "platform/com/name_in_message.h"

namespace mr::xml {

namespace {

QString ErrnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// "<file>: cannot <what>", the file named as messages name it.
QString CannotText(const QString& path, const QString& what) {
  return QStringLiteral("%1: cannot %2").arg(mr::com::NameInMessage(path), what);
}

bool Fail(QString* error, const QString& why) {
  if (error) *error = why;
  return false;
}

// The longest file name the file systems take (bytes), and what a temporary name adds to it.
constexpr qsizetype kMaxFileNameBytes = 255;
constexpr qsizetype kTemporarySuffixBytes = 13;  // ".mrtmp-" and six characters

// The extended attribute every staged file carries: its target's file name. Only a file with
// it is ever removed as a leftover, so a user's file that merely looks like one is kept.
constexpr const char* kTemporaryMarker = kStagedFileMarker;

// "<name>.mrtmp-" in the target's folder, with the name shortened (at a character boundary)
// where it would make the temporary name longer than a file name may be.
QString TemporaryPrefix(const QString& target) {
  const QFileInfo fi(target);
  return fi.absolutePath() + QLatin1Char('/') + FileNameWithin(fi.fileName(), kMaxFileNameBytes - kTemporarySuffixBytes) +
         QStringLiteral(".mrtmp-");
}

// The second attribute: the writer, as "<host>:<process id>", so that a later program on the same
// host can tell a leftover of a writer that is gone from a write still under way.
constexpr const char* kWriterMarker = kStagedByMarker;

QByteArray HostName() {
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) return {};
  return QByteArray(host);
}

QByteArray WriterText() { return HostName() + ':' + QByteArray::number(qint64(::getpid())); }

// The first line of a small file of the system (empty when it cannot be read).
QByteArray SystemFileLine(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  char buffer[1024];
  ssize_t n;
  do n = ::read(fd, buffer, sizeof buffer);
  while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n <= 0) return {};
  QByteArray line(buffer, static_cast<qsizetype>(n));
  if (const qsizetype end = line.indexOf('\n'); end >= 0) line.truncate(end);
  return line;
}

// When a process started (clock ticks after the machine started), 0 when that cannot be read.
quint64 ProcessStartTicks(qint64 pid) {
  if (pid <= 0 || pid > INT_MAX) return 0;
  const QByteArray path = "/proc/" + QByteArray::number(pid) + "/stat";
  const QByteArray stat = SystemFileLine(path.constData());
  // "<pid> (<name>) <state> ...": the name may hold spaces and parentheses, so the fields are
  // counted from the last ')'; the start time is the 22nd field, the 20th after the name.
  const qsizetype name = stat.lastIndexOf(')');
  if (name < 0) return 0;
  const QList<QByteArray> fields = stat.mid(name + 1).simplified().split(' ');
  bool ok = false;
  const quint64 ticks = fields.size() >= 20 ? fields[19].toULongLong(&ok) : 0;
  return ok ? ticks : 0;
}

// This start of the machine: a writer's process id seen after a restart is another process's
// (ids start again from the lowest, and the writer's is soon a service's that runs for days).
const QByteArray& BootId() {
  static const QByteArray id = SystemFileLine("/proc/sys/kernel/random/boot_id");
  return id;
}

// The third attribute: "<boot id>:<start time>" of the writing process, so that a process that
// has the writer's id later (ids are reused) is not taken for the writer. Kept apart from the
// second, which the programs before read as they stand.
constexpr const char* kWriterStartMarker = kStagedByStartMarker;

// Read once per process and thread: a child forked to write is a writer of its own.
QByteArray WriterStartText() {
  thread_local qint64 pid = 0;
  thread_local QByteArray text;
  if (const qint64 now = ::getpid(); now != pid) {
    pid = now;
    const quint64 ticks = ProcessStartTicks(now);
    text = ticks != 0 && !BootId().isEmpty() ? BootId() + ':' + QByteArray::number(ticks) : QByteArray();
  }
  return text;
}

void MarkTemporary(int fd, const QString& target) {
  const QByteArray name = QFile::encodeName(QFileInfo(target).fileName());
  // Best effort: a file system without extended attributes gets unmarked temporaries, which a
  // later open then leaves alone.
  (void)::fsetxattr(fd, kTemporaryMarker, name.constData(), static_cast<std::size_t>(name.size()), 0);
  const QByteArray writer = WriterText();
  (void)::fsetxattr(fd, kWriterMarker, writer.constData(), static_cast<std::size_t>(writer.size()), 0);
  if (const QByteArray start = WriterStartText(); !start.isEmpty())
    (void)::fsetxattr(fd, kWriterStartMarker, start.constData(), static_cast<std::size_t>(start.size()), 0);
}

// Gives an unnamed file its name; fails with EEXIST when something has the name meanwhile.
bool LinkUnnamed(int fd, const QByteArray& target) {
  // Linking by the handle itself needs a privilege on older kernels; its entry in /proc does not.
  static std::atomic<bool> byHandle{true};
  if (byHandle.load()) {
    if (::linkat(fd, "", AT_FDCWD, target.constData(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return false;
    byHandle.store(false);
  }
  const QByteArray proc = "/proc/self/fd/" + QByteArray::number(fd);
  return ::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0;
}

// Six characters of those mkstemp takes, in place of the last six of name.
void RandomSuffix(QByteArray& name) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char bytes[6] = {};
  if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != ssize_t(sizeof bytes)) {
    // No randomness to be had yet: the clock and the thread give names that rarely meet, and a
    // name that is taken is only tried again.
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    quint64 mix = (quint64(now.tv_nsec) * 0x9E3779B97F4A7C15ull) ^ (quint64(::gettid()) << 32) ^ quint64(now.tv_sec);
    for (unsigned char& b : bytes) b = static_cast<unsigned char>(mix >>= 7);
  }
  char* at = name.data() + name.size() - 6;
  for (unsigned char b : bytes) *at++ = kChars[b % (sizeof kChars - 1)];
}

// A new temporary file for target under tmpl ("<prefix>XXXXXX", the X's replaced by its name),
// marked and open for writing; -1 with errno set when none can be made. It is made without a
// name, marked, then linked under its name: a kill at any moment leaves no unmarked temporary,
// which no later open would remove. Where the file system makes or links no unnamed files, it is
// made under its name and marked afterwards.
int CreateMarkedTemporary(QByteArray& tmpl, const QString& target) {
  const qsizetype slash = tmpl.lastIndexOf('/');
  const QByteArray folder = slash > 0 ? tmpl.left(slash) : QByteArray("/");
  const int unnamed = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (unnamed >= 0) {
    MarkTemporary(unnamed, target);
    for (int attempt = 0; attempt < 64; ++attempt) {
      RandomSuffix(tmpl);
      if (LinkUnnamed(unnamed, tmpl)) return unnamed;
      if (errno != EEXIST) break;
    }
    ::close(unnamed);
    tmpl.replace(tmpl.size() - 6, 6, "XXXXXX");
  }
  const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd >= 0) MarkTemporary(fd, target);
  return fd;
}

// The temporary files this process is writing, for the signal handler: fixed slots, since a
// handler may neither allocate nor lock. A slot is claimed, filled, then published.
constexpr int kSignalSlots = 64;
struct SignalSlot {
  std::atomic<int> state{0};  // 0 free, 1 being filled or emptied, 2 holds a path
  char path[PATH_MAX] = {};
};
SignalSlot g_slots[kSignalSlots];
std::atomic<bool> g_removeOnSignal{false};

int ClaimSlot(const QByteArray& path) {
  if (!g_removeOnSignal.load() || path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSignalSlots; ++i) {
    int expected = 0;
    if (!g_slots[i].state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(g_slots[i].path, path.constData(), size_t(path.size()));
    g_slots[i].path[path.size()] = 0;
    g_slots[i].state.store(2);
    return i;
  }
  return -1;
}

void ReleaseSlot(const QByteArray& path) {
  for (int i = 0; i < kSignalSlots; ++i) {
    if (g_slots[i].state.load() != 2 || std::strcmp(g_slots[i].path, path.constData()) != 0) continue;
    int expected = 2;
    if (g_slots[i].state.compare_exchange_strong(expected, 1)) g_slots[i].state.store(0);
    return;
  }
}

extern "C" void RemoveTemporariesAndDie(int signo) {
  for (SignalSlot& slot : g_slots)
    if (slot.state.load() == 2) ::unlink(slot.path);
  ::signal(signo, SIG_DFL);
  ::raise(signo);
}

}  // namespace

bool IsLeftoverOfEndedWriter(const QString& temporary) {
  const QByteArray file = QFile::encodeName(temporary);
  char value[512];
  const ssize_t n = ::lgetxattr(file.constData(), kWriterMarker, value, sizeof value);
  if (n <= 0) return false;
  const QByteArray writer(value, static_cast<qsizetype>(n));
  const qsizetype colon = writer.lastIndexOf(':');
  if (colon <= 0 || writer.left(colon) != HostName()) return false;
  bool ok = false;
  const qint64 pid = writer.mid(colon + 1).toLongLong(&ok);
  if (!ok || pid <= 0 || pid > INT_MAX) return false;
  // Written before the machine last started: that writer is gone, whoever has its id now.
  const ssize_t m = ::lgetxattr(file.constData(), kWriterStartMarker, value, sizeof value);
  const QByteArray start = m > 0 ? QByteArray(value, static_cast<qsizetype>(m)) : QByteArray();
  const qsizetype at = start.lastIndexOf(':');
  if (at > 0 && !BootId().isEmpty() && start.left(at) != BootId()) return true;
  if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return true;
  // A process has that id: the writer only where it started when the writer did. A file of the
  // programs before (no start) or whose process cannot be looked at stays, as a write under way.
  if (at <= 0) return false;
  bool known = false;
  const quint64 ticks = start.mid(at + 1).toULongLong(&known);
  const quint64 now = ProcessStartTicks(pid);
  return known && now != 0 && now != ticks;
}

namespace {

// Once per folder and process, before the first temporary file is made there.
void RemoveLeftoversOnce(const QString& folder) {
  static std::mutex mutex;
  static QSet<QString> done;
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (done.contains(folder)) return;
    done.insert(folder);
  }
  RemoveLeftoverTemporaries(folder);
}

// Starts writing fd's data to disk without waiting for it (advice only): a batch's files are all
// on their way while the next ones are written, so that their flushes afterwards find little
// left to wait for, and each file system commit covers many of them.
void StartWriteback(int fd) {
#if defined(__linux__)
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd;
#endif
}

void SyncFolder(const QString& folder) {
  const int dfd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
}

}  // namespace

QString CanonicalPath(const QString& path) {
  const QFileInfo fi(path);
  const QString canonical = fi.canonicalFilePath();
  if (!canonical.isEmpty()) return canonical;
  // A file not there yet: its folder decides.
  const QString folder = QFileInfo(fi.absolutePath()).canonicalFilePath();
  if (!folder.isEmpty()) return folder + QLatin1Char('/') + fi.fileName();
  return QDir::cleanPath(fi.absoluteFilePath());
}

QString FileNameWithin(const QString& name, qsizetype maxBytes) {
  // Encoded once and cut once: measuring the whole name again for every character taken off
  // costs the square of its length, minutes for a name of a few million characters.
  const QByteArray encoded = QFile::encodeName(name);
  if (encoded.size() <= maxBytes) return name;
  qsizetype cut = std::max<qsizetype>(0, maxBytes);
  // Back to the first byte of a character: continuation bytes are 10xxxxxx.
  while (cut > 0 && (static_cast<unsigned char>(encoded[cut]) & 0xC0) == 0x80) --cut;
  return QFile::decodeName(encoded.left(cut));
}

namespace {

// ResolveWriteTarget, telling also whether the target is there (from the same look at it).
bool ResolveWriteTargetOf(const QString& path, QString* target, QString* error, bool* exists) {
  if (path.isEmpty()) return Fail(error, QStringLiteral("No file name given."));
  const QString abs = QFileInfo(path).absoluteFilePath();
  struct stat st;
  *exists = false;
  if (::lstat(QFile::encodeName(abs).constData(), &st) != 0) {
    if (errno != ENOENT) return Fail(error, CannotText(path, QStringLiteral("write: ") + ErrnoText(errno)));
    *target = abs;
    return true;
  }
  *exists = true;
  QString resolved = abs;
  if (S_ISLNK(st.st_mode)) {
    resolved = QFileInfo(abs).canonicalFilePath();
    if (resolved.isEmpty())
      return Fail(error, CannotText(path, QStringLiteral("write: it is a link to a file that does not exist")));
    if (::stat(QFile::encodeName(resolved).constData(), &st) != 0)
      return Fail(error, CannotText(path, QStringLiteral("write: ") + ErrnoText(errno)));
  }
  if (!S_ISREG(st.st_mode))
    return Fail(error, CannotText(path, QStringLiteral("write: it is not a regular file, and it is not replaced")));
  *target = resolved;
  return true;
}

}  // namespace

bool ResolveWriteTarget(const QString& path, QString* target, QString* error) {
  bool exists = false;
  return ResolveWriteTargetOf(path, target, error, &exists);
}

namespace {

// Fewer files than this twice over are written on one thread: a thread costs more to start than
// a few small files take.
constexpr std::size_t kFilesPerThread = 64;

// The threads a batch's files are flushed to disk on. A flush mostly waits for the disk, and the
// file system's journal takes the flushes waiting at once in one commit: more of them waiting
// together than there are CPUs finish sooner (a wave of 6,144 new files flushed on 15 threads
// took 66-72 ms, on 32 to 64 threads 40-57 ms).
constexpr std::size_t kFlushThreads = 48;
constexpr std::size_t kFilesPerFlushThread = 16;

// flush(i) for every i below count on the flush threads, and commit(i) of each file of each
// folder (in that order, a folder at a time on each thread) as soon as its flush is done; no
// folders: every file's commit, in order, on this thread. The commits need not wait for the
// other files' flushes: each file is whole where it is named, the files are independent.
template <typename Flush, typename Commit>
void FlushAndCommit(std::size_t count, Flush&& flush, Commit&& commit,
                    const std::vector<std::vector<std::size_t>>& filesOfFolder, const std::function<void()>& flushedAll) {
  const std::size_t threads = std::min(kFlushThreads, count / kFilesPerFlushThread);
  if (threads < 2) {
    // A few files: a thread costs more to start than they wait.
    for (std::size_t i = 0; i < count; ++i) flush(i);
    if (flushedAll) flushedAll();
    for (std::size_t i = 0; i < count; ++i) commit(i);
    return;
  }
  std::unique_ptr<std::atomic<bool>[]> flushed(new std::atomic<bool>[count]());
  auto commitWhenFlushed = [&](std::size_t i) {
    flushed[i].wait(false, std::memory_order_acquire);
    commit(i);
  };
  {
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> working{threads};
    auto work = [&] {
      for (std::size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;) {
        flush(i);
        flushed[i].store(true, std::memory_order_release);
        flushed[i].notify_all();
      }
      if (working.fetch_sub(1, std::memory_order_acq_rel) == 1 && flushedAll) flushedAll();
    };
    std::vector<std::jthread> flushers;
    flushers.reserve(threads);
    for (std::size_t t = 0; t < threads; ++t) flushers.emplace_back(work);
    if (filesOfFolder.empty()) {
      for (std::size_t i = 0; i < count; ++i) commitWhenFlushed(i);
    } else {
      com::ForSlices(filesOfFolder.size(), 1, [&](std::size_t from, std::size_t to) {
        for (std::size_t f = from; f < to; ++f)
          for (std::size_t i : filesOfFolder[f]) commitWhenFlushed(i);
      });
    }
  }
}

StageProducer StageBytesProducer(const char* bytes, std::size_t size) {
  return [bytes, size](const std::function<bool(const char*, std::size_t)>& put) { return put(bytes, size); };
}

// The permissions a new file gets: what the umask leaves of 0666. Reading the umask means setting
// it, so files staged on several threads at once take the value read before they started.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// Writes the temporary file; `sync` false leaves flushing it to disk to the caller, and
// `newFileMode` (when given) is NewFileMode() as read before.
bool StageFileImpl(const QString& path, const StageProducer& produce, bool sync, StagedFile* out, QString* error,
                   const mode_t* newFileMode = nullptr) {
  QString target;
  if (!ResolveWriteTarget(path, &target, error)) return false;
  RemoveLeftoversOnce(QFileInfo(target).absolutePath());
  QByteArray tmpl = QFile::encodeName(TemporaryPrefix(target)) + "XXXXXX";
  const int fd = CreateMarkedTemporary(tmpl, target);
  if (fd < 0) return Fail(error, CannotText(path, QStringLiteral("create a temporary file: ") + ErrnoText(errno)));
  ClaimSlot(tmpl);
  auto abandon = [&](const QString& what, int e) {
    ::close(fd);
    ::unlink(tmpl.constData());
    ReleaseSlot(tmpl);
    return Fail(error, QStringLiteral("%1: %2: %3").arg(path, what, ErrnoText(e)));
  };
  ContentHash hash;
  int writeError = 0;
  auto put = [&](const char* bytes, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
      const ssize_t w = ::write(fd, bytes + done, size - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        writeError = errno;
        return false;
      }
      if (w == 0) {
        writeError = ENOSPC;
        return false;
      }
      done += static_cast<std::size_t>(w);
    }
    hash.Add(bytes, size);
    return true;
  };
  if (!produce(put)) {
    if (writeError != 0) return abandon(QStringLiteral("cannot write"), writeError);
    ::close(fd);
    ::unlink(tmpl.constData());
    ReleaseSlot(tmpl);
    return Fail(error, QStringLiteral("%1: the content could not be made (its source was changed or cannot be read)").arg(path));
  }
  struct stat st;
  mode_t mode;
  if (::stat(QFile::encodeName(target).constData(), &st) == 0) mode = st.st_mode & 07777;
  else mode = newFileMode ? *newFileMode : NewFileMode();
  if (::fchmod(fd, mode) != 0) return abandon(QStringLiteral("cannot set the permissions"), errno);
  if (sync && ::fsync(fd) != 0) return abandon(QStringLiteral("cannot flush to disk"), errno);
  if (!sync) StartWriteback(fd);
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(tmpl.constData());
    ReleaseSlot(tmpl);
    return Fail(error, CannotText(path, QStringLiteral("close: ") + ErrnoText(e)));
  }
  out->target = target;
  out->temporary = QFile::decodeName(tmpl);
  out->hash = hash.Value();
  out->hashed = true;
  return true;
}

// Puts a staged file in place of its target; the folder is not synced yet. The file it replaces
// is held (by a handle that opens nothing) until after the rename: the rename then only drops its
// name, and freeing its blocks, which on a file system that discards them waits for the disk,
// happens at the close, outside the folder's lock, where other renames there need not wait for it.
bool RenameStaged(const StagedFile& staged, QString* error) {
  const QByteArray temporary = QFile::encodeName(staged.temporary);
  const QByteArray target = QFile::encodeName(staged.target);
  const int held = ::open(target.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  const bool renamed = ::rename(temporary.constData(), target.constData()) == 0;
  const int e = errno;
  if (held >= 0) ::close(held);
  if (renamed) {
    ReleaseSlot(temporary);
    return true;
  }
  return Fail(error, CannotText(staged.target, QStringLiteral("replace the file: ") + ErrnoText(e)));
}

// True when the regular file at target holds exactly data.
bool HoldsBytes(const QString& target, const QByteArray& data) {
  const int fd = ::open(QFile::encodeName(target).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size == data.size();
  char buffer[1 << 14];
  for (qsizetype at = 0; same && at < data.size();) {
    const ssize_t n = ::read(fd, buffer, std::size_t(std::min<qsizetype>(qsizetype(sizeof buffer), data.size() - at)));
    if (n < 0 && errno == EINTR) continue;
    same = n > 0 && std::memcmp(buffer, data.constData() + at, std::size_t(n)) == 0;
    at += n;
  }
  // Nothing more behind it (a file that grew since fstat is not the same).
  if (same) same = ::read(fd, buffer, 1) == 0;
  ::close(fd);
  return same;
}

// The fewest new files a wave of a batch holds (see WriteFilesAtomically): where fewer may wait
// open, waves would cost more in their flushes' waits than the names they spare.
constexpr std::size_t kLeastWave = 256;

// How many files of a batch may wait open without a name: what the open-file limit leaves after
// the files this process has open and a reserve for what the threads open meanwhile.
std::size_t UnnamedFileBudget(std::size_t threads) {
  rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 0;
  const std::size_t soft = limit.rlim_cur == RLIM_INFINITY ? std::size_t(1) << 20 : std::size_t(limit.rlim_cur);
  std::size_t open = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++open;
    ::closedir(d);
  } else {
    open = soft / 2;
  }
  // The flush threads each hold one more file open for a moment (a staged file is opened to be flushed).
  const std::size_t reserve = 64 + 4 * threads + kFlushThreads;
  return soft > open + reserve ? soft - open - reserve : 0;
}

// An unnamed file in folder holding data, or -1 (errno says why) when the file system makes
// none or no handle is left; it vanishes when closed unless linked.
int WriteUnnamed(const QByteArray& folder, const QByteArray& data, mode_t mode, int* writeError) {
  const int fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  for (qsizetype done = 0; done < data.size();) {
    const ssize_t w = ::write(fd, data.constData() + done, std::size_t(data.size() - done));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      *writeError = w < 0 ? errno : ENOSPC;
      ::close(fd);
      return -1;
    }
    done += w;
  }
  return fd;
}

}  // namespace

bool StageFile(const QString& path, const char* bytes, std::size_t size, StagedFile* out, QString* error) {
  return StageFileImpl(path, StageBytesProducer(bytes, size), true, out, error);
}

bool StageFile(const QString& path, const StageProducer& produce, StagedFile* out, QString* error) {
  return StageFileImpl(path, produce, true, out, error);
}

namespace {

// The files [begin, end) of a batch, with at most `unnamedBudget` of them waiting open without a
// name: staged, flushed, then put in place; their errors go to errors[i], the folders they went
// to into `folders` (to be synced once the batch is done).
void WriteWave(const std::vector<FileToWrite>& all, std::size_t begin, std::size_t end, SameContent same,
               std::size_t unnamedBudget, std::vector<QString>& allErrors, QStringList& folders,
               QSet<QString>& foldersSeen, const std::function<void()>& flushedAll) {
  const FileToWrite* files = all.data() + begin;
  const std::size_t count = end - begin;
  QString* errors = allErrors.data() + begin;
  // A file of the batch on its way: staged under a temporary name, or written without a name and
  // held open until it is linked in place, or left as it was (it held these bytes already).
  struct Pending {
    StagedFile staged;
    QString target;  // where an unnamed file goes
    int unnamed = -1;
  };
  std::vector<Pending> pending(count);
  // A generator writes thousands of small files: they are staged on several threads, each file
  // by one thread, so that what one waits for in the kernel does not hold up the others.
  const mode_t newFileMode = NewFileMode();
  std::atomic<std::ptrdiff_t> unnamedLeft{std::ptrdiff_t(unnamedBudget)};
  std::atomic<bool> unnamedWork{true};  // false once the file system makes no unnamed files
  com::ForSlices(count, kFilesPerThread, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const QByteArray& data = files[i].data;
      QString target;
      bool exists = false;
      if (!ResolveWriteTargetOf(files[i].path, &target, &errors[i], &exists)) continue;
      if (exists && same == SameContent::Keep && HoldsBytes(target, data)) continue;
      // A new file: written without a name, so that only its link takes the folder's lock; it
      // needs no temporary name that a crash could leave behind.
      if (!exists && unnamedWork.load() && unnamedLeft.fetch_sub(1) > 0) {
        const QString folder = target.left(target.lastIndexOf(QLatin1Char('/')));
        RemoveLeftoversOnce(folder);
        int writeError = 0;
        const int fd = WriteUnnamed(QFile::encodeName(folder.isEmpty() ? QStringLiteral("/") : folder), data,
                                    newFileMode, &writeError);
        if (fd >= 0) {
          StartWriteback(fd);
          pending[i].unnamed = fd;
          pending[i].target = target;
          continue;
        }
        if (writeError != 0) {
          errors[i] = CannotText(files[i].path, QStringLiteral("write: ") + ErrnoText(writeError));
          continue;
        }
        if (errno == EMFILE || errno == ENFILE) unnamedLeft.store(0);
        else unnamedWork.store(false);  // no such files here: every later one takes a name
      }
      StageFileImpl(files[i].path, StageBytesProducer(data.constData(), static_cast<std::size_t>(data.size())), false,
                    &pending[i].staged, &errors[i], &newFileMode);
    }
  });
  auto flushOne = [&](std::size_t i) {
    Pending& p = pending[i];
    int fd = p.unnamed;
    if (fd < 0 && !p.staged.temporary.isEmpty())
      fd = ::open(QFile::encodeName(p.staged.temporary).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && p.staged.temporary.isEmpty()) return;
    const int e = fd < 0 ? errno : ::fsync(fd) != 0 ? errno : 0;
    if (fd >= 0 && fd != p.unnamed) ::close(fd);
    if (e == 0) return;
    errors[i] = CannotText(files[i].path, QStringLiteral("flush to disk: ") + ErrnoText(e));
    if (p.unnamed >= 0) ::close(p.unnamed);
    p.unnamed = -1;
    DiscardStaged(p.staged);
    p.staged = StagedFile();
  };
  QStringList waveFolders;
  QHash<QString, qsizetype> folderAt;
  QSet<QString> targets;
  std::vector<std::vector<std::size_t>> filesOfFolder;  // in the files' order
  bool repeated = false;  // a target named twice: the later file must win, as written in order
  for (std::size_t i = 0; i < count; ++i) {
    const Pending& p = pending[i];
    if (p.staged.temporary.isEmpty() && p.unnamed < 0) continue;
    const QString& target = p.unnamed >= 0 ? p.target : p.staged.target;
    const QString folder = QFileInfo(target).absolutePath();
    auto at = folderAt.constFind(folder);
    if (at == folderAt.constEnd()) {
      at = folderAt.insert(folder, waveFolders.size());
      waveFolders << folder;
      filesOfFolder.emplace_back();
    }
    filesOfFolder[std::size_t(*at)].push_back(i);
    if (targets.contains(target)) repeated = true;
    targets.insert(target);
  }
  auto commitOne = [&](std::size_t i) {
    Pending& p = pending[i];
    if (p.unnamed >= 0) {
      const bool linked = LinkUnnamed(p.unnamed, QFile::encodeName(p.target));
      ::close(p.unnamed);
      p.unnamed = -1;
      if (linked) return;
      // Something took the name meanwhile (or the file cannot be linked here): the bytes go
      // through a temporary name of their own, flushed before they replace what is there.
      const QByteArray& data = files[i].data;
      errors[i].clear();
      if (StageFileImpl(files[i].path, StageBytesProducer(data.constData(), static_cast<std::size_t>(data.size())),
                        true, &p.staged, &errors[i], &newFileMode) &&
          !RenameStaged(p.staged, &errors[i]))
        DiscardStaged(p.staged);
      return;
    }
    if (p.staged.temporary.isEmpty()) return;
    if (!RenameStaged(p.staged, &errors[i])) DiscardStaged(p.staged);
  };
  // Each file is flushed to disk before it is renamed or linked in place, and is put in place
  // as soon as it is flushed, while the others are still being flushed (only these files: a
  // flush of their whole file system would wait for every other program's writes as well). A
  // file that cannot be flushed is left out, its target as it was. A name is given under its
  // folder's lock, one at a time: threads linking into one folder would only spin on each other
  // there. So each folder's files are linked by one thread, in their order, and folders side by
  // side; a target named twice takes its files in their order.
  FlushAndCommit(count, flushOne, commitOne, repeated ? std::vector<std::vector<std::size_t>>{} : filesOfFolder,
                 flushedAll);
  for (const QString& folder : waveFolders)
    if (!foldersSeen.contains(folder)) {
      foldersSeen.insert(folder);
      folders << folder;
    }
}

}  // namespace

std::vector<QString> WriteFilesAtomically(const std::vector<FileToWrite>& files, SameContent same,
                                          const std::function<void()>& flushed) {
  std::vector<QString> errors(files.size());
  const std::size_t threads = std::max<std::size_t>(1, std::min<std::size_t>(com::UsableCpuCount(), files.size()));
  const std::size_t budget = UnnamedFileBudget(threads);
  // More new files than may wait open: in waves of as many as may, each flushed and put in place
  // before the next is written, so that every new file is written without a name; a temporary
  // name costs a create and a rename under the folder's lock, on which the other threads spin.
  // A limit that lets few wait open gives one wave, the rest of it under temporary names.
  const std::size_t wave = budget >= kLeastWave && files.size() > budget ? budget : std::max<std::size_t>(1, files.size());
  QStringList folders;
  QSet<QString> foldersSeen;
  // Only the last wave's flushes leave nothing but names to give.
  const std::function<void()> none;
  for (std::size_t begin = 0; begin < files.size(); begin += wave) {
    const std::size_t end = std::min(files.size(), begin + wave);
    WriteWave(files, begin, end, same, budget, errors, folders, foldersSeen, end == files.size() ? flushed : none);
  }
  if (files.empty() && flushed) flushed();
  for (const QString& folder : folders) SyncFolder(folder);
  return errors;
}

bool CommitStaged(const StagedFile& staged, QString* error) {
  if (!RenameStaged(staged, error)) return false;
  SyncFolder(QFileInfo(staged.target).absolutePath());
  return true;
}

void DiscardStaged(const StagedFile& staged) {
  if (staged.temporary.isEmpty()) return;
  const QByteArray temporary = QFile::encodeName(staged.temporary);
  ::unlink(temporary.constData());
  ReleaseSlot(temporary);
}

namespace {
void IgnoreOneBrokenPipe(int) {}
}  // namespace

void FailWritesToClosedReaders() {
  // A handler, not "ignore": it goes back to the default in a program this one starts.
  struct sigaction old {};
  if (::sigaction(SIGPIPE, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = IgnoreOneBrokenPipe;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGPIPE, &action, nullptr);
}

void RemoveTemporariesOnSignal() {
  g_removeOnSignal.store(true);
  struct sigaction action {};
  action.sa_handler = RemoveTemporariesAndDie;
  sigemptyset(&action.sa_mask);
  for (int signo : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
    struct sigaction old {};
    // A signal the caller's parent set to be ignored stays ignored (a run in the background).
    if (::sigaction(signo, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
    ::sigaction(signo, &action, nullptr);
  }
}

QString MarkedJournalOf(const QString& file) {
  char value[4096];
  const ssize_t n = ::lgetxattr(QFile::encodeName(file).constData(), kStagedJournalMarker, value, sizeof value);
  if (n <= 0) return {};
  // Relative to the folder the file lies in, links resolved.
  const QString folder = QFileInfo(file).canonicalPath();
  if (folder.isEmpty()) return {};
  const QString journal = QDir::cleanPath(QDir(folder).filePath(QFile::decodeName(QByteArray(value, qsizetype(n)))));
  return journal.endsWith(QLatin1String(kSaveJournalSuffix)) ? journal : QString();
}

QStringList RemoveLeftoverTemporaries(const QString& folder) {
  QStringList removed;
  const QDir dir(folder);
  // A journal here (a save killed after it) names staged files of this folder: what it names is
  // the open's to sort out, which reads the journal.
  if (!dir.entryList({QStringLiteral("*") + QLatin1String(kSaveJournalSuffix)}, QDir::Files | QDir::Hidden | QDir::System).isEmpty())
    return removed;
  for (const QString& name : dir.entryList({QStringLiteral("*.mrtmp-??????")}, QDir::Files | QDir::Hidden | QDir::System)) {
    const QString file = dir.filePath(name);
    const QString target = MarkedTargetName(file);
    if (target.isEmpty() || !IsMarkedTemporaryOf(file, dir.filePath(target))) continue;
    // One that names a journal elsewhere that is there is the only copy of what that save wrote.
    if (const QString journal = MarkedJournalOf(file); !journal.isEmpty() && QFileInfo::exists(journal)) continue;
    if (IsLeftoverOfEndedWriter(file) && ::unlink(QFile::encodeName(file).constData()) == 0) removed << file;
  }
  return removed;
}

bool WriteFileAtomically(const QString& path, const char* bytes, std::size_t size, QString* error) {
  StagedFile staged;
  if (!StageFile(path, bytes, size, &staged, error)) return false;
  if (CommitStaged(staged, error)) return true;
  DiscardStaged(staged);
  return false;
}

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
  return WriteFileAtomically(path, data.constData(), static_cast<std::size_t>(data.size()), error);
}

bool WriteFileAtomically(const QString& path, const std::function<bool(QIODevice&)>& write, QString* error) {
  // Collected in memory first: a refused target or a failed producer then costs no temporary file.
  QString target;
  if (!ResolveWriteTarget(path, &target, error)) return false;
  QByteArray data;
  QBuffer buffer(&data);
  buffer.open(QIODevice::WriteOnly);
  if (!write(buffer)) return Fail(error, CannotText(path, QStringLiteral("write: the content could not be produced")));
  return WriteFileAtomically(path, data, error);
}

bool IsTemporaryFileOf(const QString& temporary, const QString& target) {
  const QString prefix = TemporaryPrefix(target);
  const QString abs = QFileInfo(temporary).absoluteFilePath();
  return abs.size() == prefix.size() + 6 && abs.startsWith(prefix) && !abs.mid(prefix.size()).contains(QLatin1Char('/'));
}

bool IsMarkedTemporaryOf(const QString& temporary, const QString& target) {
  if (!IsTemporaryFileOf(temporary, target)) return false;
  char value[kMaxFileNameBytes + 1];
  const ssize_t n = ::lgetxattr(QFile::encodeName(temporary).constData(), kTemporaryMarker, value, sizeof value);
  return n >= 0 && QByteArray(value, static_cast<qsizetype>(n)) == QFile::encodeName(QFileInfo(target).fileName());
}

QString MarkedTargetName(const QString& temporary) {
  char value[kMaxFileNameBytes + 1];
  const ssize_t n = ::lgetxattr(QFile::encodeName(temporary).constData(), kTemporaryMarker, value, sizeof value);
  return n > 0 ? QFile::decodeName(QByteArray(value, static_cast<qsizetype>(n))) : QString();
}

QStringList StrayTemporaryFiles(const QString& target) { return StrayTemporaryFiles(QStringList{target}); }

QStringList StrayTemporaryFiles(const QStringList& targets) {
  // Per folder: its temporary files by the name prefix they carry ("<name>.mrtmp-" and six
  // characters), in the folder's listing order. Compared by hand: a file's own name may hold
  // wildcard characters.
  QHash<QString, QHash<QString, QStringList>> byFolder;
  QStringList out;
  for (const QString& target : targets) {
    const QFileInfo p(TemporaryPrefix(target));
    const QString folderPath = p.absolutePath();
    auto it = byFolder.find(folderPath);
    if (it == byFolder.end()) {
      QHash<QString, QStringList> names;
      const QDir folder(folderPath);
      for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (name.size() > 6) names[name.left(name.size() - 6)] << folder.filePath(name);
      it = byFolder.insert(folderPath, std::move(names));
    }
    out << it->value(p.fileName());
  }
  return out;
}

}  // namespace mr::xml
