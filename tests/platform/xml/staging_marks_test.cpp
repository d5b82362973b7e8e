// The marks a staged file carries: a later program removes a temporary only when they say its
// writer has ended, which a process that got the writer's id since (ids are reused, and start
// again from the lowest after a restart) must not hide; and no kill at any moment leaves a
// temporary without them, which no later program would ever remove.
#include <gtest/gtest.h>

#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/xml/atomic_file.h"
#include "tests/platform/xml/ended_process.h"

using namespace mr::xml;

namespace {

QByteArray Attribute(const QString& path, const char* name) {
  char value[512];
  const ssize_t n = ::lgetxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
  return n > 0 ? QByteArray(value, n) : QByteArray();
}

void SetAttribute(const QString& path, const char* name, const QByteArray& value) {
  const QByteArray file = QFile::encodeName(path);
  if (value.isNull()) ::lremovexattr(file.constData(), name);
  else ASSERT_EQ(::lsetxattr(file.constData(), name, value.constData(), size_t(value.size()), 0), 0) << name;
}

QByteArray Host() {
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  return host;
}

// A staged file's writer marks, as they stand or rewritten: which are leftovers of an ended writer.
TEST(StagingMarks, ATemporaryIsALeftoverOnlyWhereNoProcessOfItsWriterRuns) {
  QTemporaryDir dir;
  StagedFile own;
  ASSERT_TRUE(StageFile(dir.filePath(QStringLiteral("A.arxml")), "new", 3, &own));
  // This process's marks, as the writer put them.
  const QByteArray writer = Attribute(own.temporary, kStagedByMarker);
  const QByteArray start = Attribute(own.temporary, kStagedByStartMarker);
  ASSERT_EQ(writer, Host() + ':' + QByteArray::number(::getpid()));
  const qsizetype colon = start.lastIndexOf(':');
  ASSERT_GT(colon, 0) << start.toStdString();
  const QByteArray boot = start.left(colon);
  bool number = false;
  const quint64 ticks = start.mid(colon + 1).toULongLong(&number);
  ASSERT_TRUE(number) << start.toStdString();
  const QByteArray self = Host() + ':' + QByteArray::number(::getpid());
  const QByteArray ended = Host() + ':' + QByteArray::number(mr::test::EndedProcessId());
  const QByteArray later = boot + ':' + QByteArray::number(ticks + 1);
  const QByteArray none;  // the marker is not there
  struct Case {
    const char* name;
    QByteArray writer, start;
    bool leftover;
  } cases[] = {
      {"a write under way, this process's marks", writer, start, false},
      {"a process of the writer's id that started later", writer, later, true},
      {"a process of the writer's id that started earlier", writer, boot + ':' + QByteArray::number(ticks - 1), true},
      {"written before the machine last started", writer, "00000000-0000-0000-0000-000000000000:" + QByteArray::number(ticks), true},
      {"an ended writer", ended, start, true},
      {"an ended writer, before the machine last started", ended, "other-boot:1", true},
      {"an ended writer of the programs before (no start)", ended, none, true},
      {"a running process of the programs before (no start)", self, none, false},
      {"a start that is no number", writer, boot + ":soon", false},
      {"a start without its boot", writer, QByteArray::number(ticks + 1), false},
      {"a writer of another host", "elsewhere.example:" + QByteArray::number(::getpid()), later, false},
      {"a writer of another host that ended", "elsewhere.example:" + QByteArray::number(mr::test::EndedProcessId()), none, false},
      {"no writer", none, later, false},
      {"no process id", Host() + ':', later, false},
      {"a process id that is no number", Host() + ":12ab", later, false},
      {"process id 0", Host() + ":0", later, false},
      {"a process id past the largest", Host() + ":2147483648", later, false},
      {"the largest process id", Host() + ":2147483647", none, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetAttribute(own.temporary, kStagedByMarker, c.writer);
    SetAttribute(own.temporary, kStagedByStartMarker, c.start);
    EXPECT_EQ(IsLeftoverOfEndedWriter(own.temporary), c.leftover);
  }
  DiscardStaged(own);
}

// Ends this process (SIGSYS) at its first call of system call nr, as a kill at that moment would;
// false where the system lets no filter be set.
bool DieAtSystemCall(long nr) {
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(nr), 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
  };
  sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}

// A writer killed at each step of making its temporary file: where the file has no marks yet it
// has no name either; once it has its name it carries them, and the next write there removes it.
TEST(StagingMarks, AWriterKilledWhileItMakesItsTemporaryLeavesNoneUnmarked) {
  struct Case {
    const char* name;
    long call;
    bool leftover;  // a temporary is left, marked, for the next write to remove
  } cases[] = {
      {"at its marks", SYS_fsetxattr, false},
      {"at its name", SYS_linkat, false},
      {"at its content", SYS_write, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("Components.arxml"));
    const pid_t child = ::fork();
    if (child == 0) {
      if (!DieAtSystemCall(c.call)) ::_exit(2);
      StagedFile staged;
      ::_exit(StageFile(target, "new", 3, &staged) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2) GTEST_SKIP() << "no system call filter can be set here";
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    if (!c.leftover) {
      EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
      continue;
    }
    ASSERT_EQ(left.size(), 1);
    const QString temporary = dir.filePath(left.front());
    EXPECT_TRUE(IsMarkedTemporaryOf(temporary, target));
    EXPECT_TRUE(IsLeftoverOfEndedWriter(temporary));
    EXPECT_EQ(RemoveLeftoverTemporaries(dir.path()), QStringList{temporary});
  }
}

}  // namespace
