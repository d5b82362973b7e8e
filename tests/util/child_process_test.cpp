#include "util/child_process.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include "test_app.h"

namespace {

struct Event {
  char kind;  // 'S' started, 'O' stdout, 'E' stderr, 'X' ended
  QString text;
};

class RecordingRedirect : public VRedirect {
 public:
  std::vector<Event> events;
  QString Out() const { return Joined('O'); }
  QString Err() const { return Joined('E'); }
  int Count(char k) const {
    int n = 0;
    for (auto& e : events) n += e.kind == k;
    return n;
  }
  QString Joined(char k) const {
    QString s;
    for (auto& e : events)
      if (e.kind == k) s += e.text;
    return s;
  }

 protected:
  void OnChildStarted(const QString& cl) override { events.push_back({'S', cl}); }
  void OnStdOut(const QString& t) override { events.push_back({'O', t}); }
  void OnStdErr(const QString& t) override { events.push_back({'E', t}); }
  void OnChildEnded() override { events.push_back({'X', {}}); }
};

bool StartSh(VRedirect& r, const QString& script) {
  return r.Start("/bin/sh", {"-c", script}, {}, false, true);
}

class ChildProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureTestApp(); }
};

TEST_F(ChildProcessTest, ReportsOutputErrorAndExitCode) {
  struct Case {
    const char* script;
    quint32 code;
    const char* out;
    const char* err;
  } cases[] = {
      {"echo out; echo err >&2; exit 3", 3, "out\n", "err\n"},
      {"printf 'a\\nb\\n'", 0, "a\nb\n", ""},
      {"echo only-error >&2; exit 255", 255, "", "only-error\n"},
      {"kill -9 $$", VRedirect::kCrashedExitCode, "", ""},
  };
  for (const Case& c : cases) {
    RecordingRedirect r;
    ASSERT_TRUE(StartSh(r, c.script)) << c.script;
    EXPECT_EQ(r.WaitForEnd(), c.code) << c.script;
    EXPECT_EQ(r.Out(), QString::fromUtf8(c.out)) << c.script;
    EXPECT_EQ(r.Err(), QString::fromUtf8(c.err)) << c.script;
    EXPECT_EQ(r.Count('S'), 1);
    EXPECT_EQ(r.Count('X'), 1);
    EXPECT_EQ(r.events.back().kind, 'X') << "output after the end callback: " << c.script;
    EXPECT_FALSE(r.IsRunning());
    // A second wait on an ended run answers at once with the same code.
    EXPECT_EQ(r.WaitForEnd(), c.code);
  }
}

TEST_F(ChildProcessTest, NoOutputLostWhenChildExitsAtOnce) {
  RecordingRedirect r;
  ASSERT_TRUE(StartSh(r, "head -c 100000 /dev/zero | tr '\\0' a; printf xyz >&2"));
  EXPECT_EQ(r.WaitForEnd(), 0u);
  const QString out = r.Out();
  EXPECT_EQ(out.size(), 100000);
  EXPECT_EQ(out.count(u'a'), 100000);
  EXPECT_EQ(r.Err(), "xyz");
  for (auto& e : r.events)
    if (e.kind == 'O') { EXPECT_LE(e.text.size(), VRedirect::kChunkSize); }
  EXPECT_EQ(r.events.back().kind, 'X');
}

TEST_F(ChildProcessTest, MultibyteTextSplitAcrossChunksIsDecodedWhole) {
  RecordingRedirect r;
  // 2047 ASCII bytes, then a two-byte character that straddles the chunk boundary.
  ASSERT_TRUE(StartSh(r, "head -c 2047 /dev/zero | tr '\\0' a; printf '\\303\\244'"));
  EXPECT_EQ(r.WaitForEnd(), 0u);
  EXPECT_EQ(r.Out(), QString(2047, u'a') + QChar(0xE4));
}

TEST_F(ChildProcessTest, MissingProgramFailsWithMessage) {
  RecordingRedirect r;
  EXPECT_FALSE(r.Start("/nonexistent/tool", {"-x"}, {}, false, true));
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].kind, 'O');
  EXPECT_EQ(r.events[0].text, "Unable to start \"/nonexistent/tool\" -x\n");
  EXPECT_FALSE(r.IsRunning());
  EXPECT_EQ(r.WaitForEnd(), VRedirect::kNothingToWaitFor);
}

TEST_F(ChildProcessTest, LongCommandLineThatFailsGivesCutMessage) {
  RecordingRedirect r;
  EXPECT_FALSE(r.Start("/nonexistent/tool", {QString(5000, u'x')}, {}, false, true));
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].text.size(), 2047);
  EXPECT_TRUE(r.events[0].text.startsWith("Unable to start \"/nonexistent/tool\" xxx"));
}

TEST_F(ChildProcessTest, EleventhNestedStartIsRefusedEvenAfterChildrenEnded) {
  RecordingRedirect r;
  ASSERT_TRUE(StartSh(r, "sleep 20"));
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(StartSh(r, QString("echo nested%1").arg(i))) << i;
  EXPECT_EQ(r.NestedCount(), 10);
  // Let the nested children end without WaitForEnd seeing them.
  QElapsedTimer t;
  t.start();
  while (r.Count('O') < 10 && t.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  r.events.clear();
  EXPECT_FALSE(StartSh(r, "echo eleventh"));
  ASSERT_EQ(r.events.size(), 1u);
  EXPECT_EQ(r.events[0].text,
            "Maximum number of nested child processes reached. Unable to start \"/bin/sh\" -c "
            "\"echo eleventh\"\n");
  // Each wait now sees one nested end, in start order, and frees its entry.
  EXPECT_EQ(r.WaitForEnd(), 0u);
  EXPECT_EQ(r.NestedCount(), 9);
  // The echo children have written their lines, but their ends may still be on the way: the
  // last child ends a second later, so that it is the last end the waits see.
  EXPECT_TRUE(StartSh(r, "sleep 1; exit 7"));
  for (int i = 0; i < 9; ++i) r.WaitForEnd();
  EXPECT_EQ(r.WaitForEnd(), 7u);  // the nested child started last
  EXPECT_EQ(r.NestedCount(), 0);
  EXPECT_TRUE(r.IsRunning());
  QElapsedTimer stop;
  stop.start();
  r.Stop();
  EXPECT_FALSE(r.IsRunning());
  EXPECT_LT(stop.elapsed(), 5000);
}

TEST_F(ChildProcessTest, NestedChildOutputReachesCallbacks) {
  RecordingRedirect r;
  ASSERT_TRUE(StartSh(r, "sleep 0.5; echo main"));
  ASSERT_TRUE(StartSh(r, "echo nested; exit 4"));
  EXPECT_EQ(r.WaitForEnd(), 4u);
  EXPECT_EQ(r.WaitForEnd(), 0u);
  EXPECT_EQ(r.Out(), "nested\nmain\n");
  EXPECT_EQ(r.Count('X'), 2);
}

TEST_F(ChildProcessTest, QuitWhileWaitingDoesNotEndTheWait) {
  RecordingRedirect r;
  ASSERT_TRUE(StartSh(r, "sleep 0.3; exit 5"));
  bool fired = false;
  QTimer::singleShot(0, [&] {
    fired = true;
    QCoreApplication::quit();
  });
  EXPECT_EQ(r.WaitForEnd(), 5u);
  EXPECT_TRUE(fired);
  EXPECT_EQ(r.Count('X'), 1);
}

TEST_F(ChildProcessTest, StopEndsRunningChild) {
  QElapsedTimer t;
  t.start();
  {
    RecordingRedirect r;
    ASSERT_TRUE(StartSh(r, "echo begun; sleep 30"));
    QElapsedTimer w;
    w.start();
    while (r.Out().isEmpty() && w.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    r.Stop();
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(r.Out(), "begun\n");
    EXPECT_EQ(r.Count('X'), 1);
    EXPECT_EQ(r.WaitForEnd(), VRedirect::kStillActive);
  }
  EXPECT_LT(t.elapsed(), 10000);
}

TEST_F(ChildProcessTest, WindowProgramsAreNotRecognised) {
  EXPECT_FALSE(IsWindowsExecutable("/bin/sh"));
}

class RecordingStarter : public VProcessStarter {
 public:
  RecordingStarter() : VProcessStarter(nullptr) {}
  QString out, err, started;
  int ended = 0;

 protected:
  void OnChildStarted(const QString& cl) override { started = cl; }
  void OnStdOut(const QString& t) override { out += t; }
  void OnStdErr(const QString& t) override { err += t; }
  void OnChildEnded() override { ++ended; }
};

TEST_F(ChildProcessTest, StarterRunsInTheProgramsFolder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString script = dir.filePath("where.sh");
  QFile f(script);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\npwd\necho \"$1|$2\"\nexit \"$3\"\n");
  f.close();
  f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  RecordingStarter s;
  EXPECT_TRUE(s.RunAndWait(script, {"a b", "\"q\"", "0"}));
  EXPECT_EQ(s.out, QDir(dir.path()).canonicalPath() + "\n" + "a b|\"q\"\n");
  EXPECT_EQ(s.started, "\"" + script + "\" \"a b\" \"\"q\"\" 0");
  EXPECT_EQ(s.ended, 1);

  RecordingStarter failing;
  EXPECT_FALSE(failing.RunAndWait(script, {"x", "y", "2"}));
  RecordingStarter missing;
  EXPECT_FALSE(missing.RunAndWait(dir.filePath("none.sh"), {}));
  EXPECT_TRUE(missing.out.startsWith("Unable to start"));
}

}  // namespace
