// The project jobs (-n, -s, -m) of the design program on a project whose workspace lies in another
// folder than its ECU extract: a run killed at any rename leaves the whole old or the whole new
// (the extract and the workspace; the log is written on its own after the save), a run whose log
// cannot be written fails and says what it saved, and the merge runs its import as a job, with no
// window.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/file_hashes.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/workspace_io.h"
#include "program_run.h"
#include "tests/schema_check.h"

namespace {

const QString kProjectJobsProgram = QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT");
const QString kProjectJobsSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

// Every file below root by relative path, with its content; UUIDs (fresh in every run) and the
// folder's own path masked.
using Tree = QMap<QString, QByteArray>;
Tree Snapshot(const QString& root) {
  static const QRegularExpression uuid(QStringLiteral("UUID=\"[^\"]*\""));
  Tree t;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    QString text = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("?");
    text.replace(root, QStringLiteral("<root>")).replace(uuid, QStringLiteral("UUID=\"\""));
    t[QDir(root).relativeFilePath(path)] = text.toUtf8();
  }
  return t;
}

Tree WithoutTemporaries(Tree t) {
  for (auto it = t.begin(); it != t.end();) it = it.key().contains(QLatin1String(".mrtmp-")) ? t.erase(it) : std::next(it);
  return t;
}

// The workspace's side of a tree: the jobs' logs are no part of the save.
Tree WithoutLogs(Tree t) {
  for (auto it = t.begin(); it != t.end();) it = it.key().startsWith(QLatin1String("Logs/")) ? t.erase(it) : std::next(it);
  return t;
}

using JobRun = ProgramRun;

class ProjectJobsSafety : public ::testing::Test {
 protected:
  // The sample project, its workspace in the new folder "ws".
  void SetUp() override {
    const QString from = kProjectJobsSamples + QStringLiteral("project/");
    for (const QString& f : QDir(from).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(from + f, Path(f)));
    QFile mpa(Path(QStringLiteral("DemoEcu.mpa")));
    ASSERT_TRUE(mpa.open(QIODevice::ReadOnly));
    QByteArray text = mpa.readAll();
    mpa.close();
    text.replace("<MRWorkspace>DemoEcu.mcf", "<MRWorkspace>ws/DemoEcu.mcf");
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mpa.write(text);
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Mcf() const { return Path(QStringLiteral("ws/DemoEcu.mcf")); }
  JobRun Run(const QString& program, const QStringList& args) {
    return RunProgramOffscreen(program, args, {home_.path(), dir_.path()});
  }
  // What the next program to open the workspace does first: a save a kill interrupted is
  // completed (or its leftovers removed) from the workspace's folder.
  void OpenAsTheNextProgramWould() {
    if (!QFileInfo(QFileInfo(Mcf()).absolutePath()).isDir()) return;
    if (mr::imex::StatWorkspaceFile(Mcf()) != mr::imex::PathKind::Regular) return;
    mr::imex::LoadedWorkspace ws;
    mr::imex::ReadError error;
    EXPECT_TRUE(mr::imex::LoadWorkspace(Mcf(), &ws, &error)) << error.Text().toStdString();
  }
  QTemporaryDir dir_, home_;
};

TEST_F(ProjectJobsSafety, NewWorkspaceKilledAtAnyRenameLeavesTheWholeOldOrTheWholeNew) {
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
  const QStringList args{"-n", "DemoEcu.mpa"};
  const Tree oldTree = Snapshot(dir_.path());
  {
    const JobRun clean = Run(kProjectJobsProgram, args);
    ASSERT_EQ(clean.code, 0) << clean.out.toStdString();
  }
  const Tree newTree = Snapshot(dir_.path());
  const QString log = QStringLiteral("Logs/PntNewWsp.log");
  ASSERT_TRUE(newTree.contains(log));
  ASSERT_EQ(newTree.value(QStringLiteral("EcuExtract.arxml")), oldTree.value(QStringLiteral("EcuExtract.arxml")))
      << "the extract stays as delivered: the import's locks are kept in the workspace's settings";
  // The journal, the new document, the settings, the workspace file, then the log.
  constexpr int kRenames = 5;
  bool sawOld = false, sawNew = false;
  for (int n = 1; n <= kRenames + 1; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(QDir(dir_.path()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(dir_.path()));
    SetUp();
    const JobRun killed =
        Run(strace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                                QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(n),
                                kProjectJobsProgram} +
                        args);
    OpenAsTheNextProgramWould();
    // What a kill before the journal left of the workspace's files the open removed; the log's
    // temporary is the next run's to remove (below).
    for (const QString& name : Snapshot(dir_.path()).keys())
      if (!name.startsWith(QLatin1String("Logs/"))) {
        EXPECT_FALSE(name.contains(QLatin1String(".mrtmp-"))) << name.toStdString();
      }
    const Tree now = WithoutLogs(WithoutTemporaries(Snapshot(dir_.path())));
    const bool isOld = now == WithoutLogs(oldTree), isNew = now == WithoutLogs(newTree);
    EXPECT_TRUE(isOld || isNew) << "exit " << killed.code << ": " << QStringList(now.keys()).join(' ').toStdString();
    sawOld = sawOld || (killed.code != 0 && isOld);
    sawNew = sawNew || (killed.code != 0 && isNew);
    // The user's next run finishes the job and leaves no temporary file and no journal.
    const JobRun again = Run(kProjectJobsProgram, args);
    EXPECT_EQ(again.code, 0) << again.out.toStdString();
    Tree after = Snapshot(dir_.path()), expected = newTree;
    after.remove(log);  // it tells what the second run did
    expected.remove(log);
    EXPECT_EQ(after, expected) << QStringList(after.keys()).join(' ').toStdString();
  }
  EXPECT_TRUE(sawOld);
  EXPECT_TRUE(sawNew);
}

// The Logs folder is a full file system: the log's empty probe at the start fits, its lines do
// not. The log is written after the save: the job fails and says that the workspace was saved.
// The run is in a user and mount namespace of its own, so the test needs no privileges.
TEST_F(ProjectJobsSafety, AJobWhoseLogCannotBeWrittenAfterItsSaveFailsAndSaysTheWorkspaceWasSaved) {
  const QString unshare = QStandardPaths::findExecutable(QStringLiteral("unshare"));
  if (unshare.isEmpty()) GTEST_SKIP() << "unshare is not installed";
  constexpr char kFullLogs[] =
      "mkdir -p Logs && mount -t tmpfs -o size=4k tmpfs Logs && head -c 4096 /dev/zero > Logs/filler 2>/dev/null;"
      " [ -f Logs/filler ] || exit 97\n"
      "exec \"$@\"\n";
  if (Run(unshare, {"-rm", "sh", "-c", kFullLogs, "sh", "true"}).code != 0)
    GTEST_SKIP() << "no user and mount namespace for a small file system here";
  // The update's workspace: the demo in "ws", which the extract is new to.
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ws")));
  for (const QString& f : QDir(kProjectJobsSamples).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(kProjectJobsSamples + f, Path(QStringLiteral("ws/") + f)));
  struct Case {
    const char* job;
    const char* workspace;
  } cases[] = {{"-n", "ws/DemoEcu.mcf"}, {"-s", "ws/Demo.mcf"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.job);
    QFile mpa(Path(QStringLiteral("DemoEcu.mpa")));
    ASSERT_TRUE(mpa.open(QIODevice::ReadOnly));
    QByteArray text = mpa.readAll();
    mpa.close();
    text = QString::fromUtf8(text)
               .replace(QRegularExpression(QStringLiteral("<MRWorkspace>[^<]*")), QStringLiteral("<MRWorkspace>") + c.workspace)
               .toUtf8();
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mpa.write(text);
    mpa.close();
    const Tree before = Snapshot(dir_.path());
    const JobRun r = Run(unshare, {"-rm", "sh", "-c", kFullLogs, "sh", kProjectJobsProgram, c.job, "DemoEcu.mpa"});
    EXPECT_NE(r.code, 0) << r.out.toStdString();
    EXPECT_NE(r.code, 97) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("PntNewWsp.log")) || r.out.contains(QStringLiteral("PntUpdateWsp.log")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("could not be written"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("The workspace ") + Path(QLatin1String(c.workspace)) + QStringLiteral(" was saved.")))
        << r.out.toStdString();
    // The mount is gone with the run: the folder below it is as it was; the workspace is saved.
    const Tree after = Snapshot(dir_.path());
    EXPECT_EQ(after.value(QStringLiteral("Logs/PntNewWsp.log")), before.value(QStringLiteral("Logs/PntNewWsp.log")));
    EXPECT_NE(WithoutLogs(after), WithoutLogs(before));
    mr::imex::LoadedWorkspace ws;
    mr::imex::ReadError error;
    EXPECT_TRUE(mr::imex::LoadWorkspace(Path(QLatin1String(c.workspace)), &ws, &error)) << error.Text().toStdString();
  }
}

// The Logs folder cannot be made (a file of that name is in its place): the job fails at once,
// says why, and writes nothing.
TEST_F(ProjectJobsSafety, AJobWhoseLogFolderCannotBeMadeFailsAndWritesNothing) {
  {
    QFile blocker(Path(QStringLiteral("Logs")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
  }
  const Tree before = Snapshot(dir_.path());
  const JobRun r = Run(kProjectJobsProgram, {"-n", "DemoEcu.mpa"});
  EXPECT_NE(r.code, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QStringLiteral("Cannot create directory path for log-file"))) << r.out.toStdString();
  EXPECT_EQ(Snapshot(dir_.path()), before) << QStringList(Snapshot(dir_.path()).keys()).join(' ').toStdString();
}

// A save as (-a) killed after its journal, before the last rename, is retried: the retry completes
// the interrupted copy and saves again over it, ending with success, and the copy is what one
// run that was not killed writes.
TEST_F(ProjectJobsSafety, ARetriedSaveAsThatWasKilledAfterItsJournalSucceeds) {
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("src")));
  for (const QString& f : QDir(kProjectJobsSamples).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(kProjectJobsSamples + f, Path(QStringLiteral("src/") + f)));
  auto saveAs = [&](const QString& folder) {
    return QStringList{"-a", "x", Path(folder + QStringLiteral("/Demo.mcf")), Path(QStringLiteral("src/Demo.mcf"))};
  };
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("clean")));
  ASSERT_EQ(Run(kProjectJobsProgram, saveAs(QStringLiteral("clean"))).code, 0);
  const Tree clean = Snapshot(Path(QStringLiteral("clean")));
  // The journal's rename is the first; the copy's six files follow.
  for (int n = 2; n <= 7; ++n) {
    SCOPED_TRACE(n);
    const QString folder = QStringLiteral("copy%1").arg(n);
    ASSERT_TRUE(QDir(dir_.path()).mkdir(folder));
    const JobRun killed =
        Run(strace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                                QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(n),
                                kProjectJobsProgram} +
                        saveAs(folder));
    EXPECT_NE(killed.code, 0);
    const JobRun again = Run(kProjectJobsProgram, saveAs(folder));
    EXPECT_EQ(again.code, 0) << again.out.toStdString();
    const Tree copy = Snapshot(Path(folder));
    EXPECT_EQ(copy, clean) << QStringList(copy.keys()).join(' ').toStdString();
  }
}

// The merge job as users start it: a process of its own, no display. The other project's ECU
// extract comes into the self workspace through the import without a window; an import that
// fails, or an other project that names no ".mcf" workspace, changes no file. Every file but the
// ones the merge writes keeps its bytes.
TEST_F(ProjectJobsSafety, TheMergeJobImportsTheOtherProjectsExtractAsAJob) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ws")));
  for (const QString& f : QDir(kProjectJobsSamples).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(kProjectJobsSamples + f, Path(QStringLiteral("ws/") + f)));
  auto hashes = [&] { return mr::test::FolderHashes(dir_.path(), {.hex = true}); };
  auto setWorkspace = [&](const QString& workspace) {
    QFile mpa(Path(QStringLiteral("DemoEcu.mpa")));
    ASSERT_TRUE(mpa.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(mpa.readAll());
    mpa.close();
    text.replace(QRegularExpression(QStringLiteral("<MRWorkspace>[^<]*")), QStringLiteral("<MRWorkspace>") + workspace);
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mpa.write(text.toUtf8());
  };
  const QString log = QStringLiteral("merge.log");
  struct Case {
    const char* what;
    const char* otherWorkspace;
    const char* extract;  // what the other project's extract holds; null: as the sample has it
    bool merged;
    bool fails;
    const char* logTail;
  } cases[] = {
      {"an .mcf workspace with an extract", "ws/DemoEcu.mcf", nullptr, true, false,
       "Merging filesSaved workspaceClose workspaceFinished project merge function"},
      {"an extract that does not read", "ws/DemoEcu.mcf", "<AUTOSAR", false, true,
       "The merge failed, nothing was saved: "},
      {"a .pnt workspace", "ws/DemoEcu.pnt", nullptr, false, false,
       "Abort loading other. MPA must reference a mcf workspace."},
  };
  const QByteArray sampleExtract = [&] {
    QFile f(Path(QStringLiteral("EcuExtract.arxml")));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }();
  ASSERT_FALSE(sampleExtract.isEmpty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    setWorkspace(QString::fromLatin1(c.otherWorkspace));
    {
      QFile extract(Path(QStringLiteral("EcuExtract.arxml")));
      ASSERT_TRUE(extract.open(QIODevice::WriteOnly | QIODevice::Truncate));
      extract.write(c.extract ? QByteArray(c.extract) : sampleExtract);
    }
    QFile::remove(Path(log));
    const QMap<QString, QByteArray> before = hashes();
    const JobRun r = Run(kProjectJobsProgram, {"-m", "ws/Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", log});
    EXPECT_EQ(r.code != 0, c.fails) << r.code << ": " << r.out.toStdString();
    EXPECT_NE(r.code, 134) << "the job aborted";
    EXPECT_FALSE(r.out.contains(QStringLiteral("QWidget"))) << r.out.toStdString();
    QFile f(Path(log));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << r.out.toStdString();
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("\xEF\xBB\xBFStart project merge function\r\r\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(c.logTail)) << text.toStdString();
    QMap<QString, QByteArray> after = hashes();
    after.remove(log);
    EXPECT_EQ(after.value(QStringLiteral("DemoEcu.mpa")), before.value(QStringLiteral("DemoEcu.mpa")));
    const bool listed = [&] {
      QFile mcf(Path(QStringLiteral("ws/Demo.mcf")));
      return mcf.open(QIODevice::ReadOnly) && mcf.readAll().contains("EcuExtract.arxml");
    }();
    EXPECT_EQ(listed, c.merged);
    if (!c.merged) {
      EXPECT_EQ(after, before) << QStringList(after.keys()).join(' ').toStdString();
    } else {
      // Only the self workspace's own files and the extract it now holds changed, and what was
      // written is valid.
      for (auto it = after.begin(); it != after.end(); ++it)
        if (it.key().endsWith(QLatin1String(".arxml")) && it.value() != before.value(it.key())) {
          EXPECT_EQ(mr::test::SchemaFindings(Path(it.key())), QStringList()) << it.key().toStdString();
        }
      for (auto it = before.begin(); it != before.end(); ++it)
        if (!it.key().startsWith(QLatin1String("ws/Demo.")) && it.key() != QLatin1String("EcuExtract.arxml")) {
          EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
      // Put the workspace back for the next case.
      for (const QString& f : QDir(kProjectJobsSamples).entryList(QDir::Files)) {
        QFile::remove(Path(QStringLiteral("ws/") + f));
        ASSERT_TRUE(QFile::copy(kProjectJobsSamples + f, Path(QStringLiteral("ws/") + f)));
        QFile::setPermissions(Path(QStringLiteral("ws/") + f), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
      }
    }
  }
}

}  // namespace
