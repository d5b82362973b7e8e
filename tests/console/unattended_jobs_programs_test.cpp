// The design program's jobs as a script runs them, unattended: on a display someone may be
// looking at (a script started from a desktop session) with an option that says no one attends
// the run (SuppressStartupDlg, Automation), and with standard input closed, an empty pipe that
// never ends, or a terminal. Each job ends by itself within its deadline (a job that waits is
// killed and reported, never waited on), says on the console what it would ask or show in a box
// with the answer it took, writes exactly the files it makes or changes, and exits with its code.
//
// And where a job's result file (-l) may land: never on a file the job reads (a project's ECU
// extract, the cpp job's settings file) or writes (its list of mappings).
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "platform/imex/output_guard.h"
#include "shimmed_run.h"
#include "tests/file_bytes.h"
#include "tests/file_hashes.h"
#include "tests/schema_check.h"
#include "tests/visible_display.h"

namespace {
namespace unattended {

const QString kSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");
constexpr int kDeadlineMs = 60000;

// The demo workspace and the demo project in one folder; with `made`, the project's workspace
// made first by -n without its ECU extract, so that an update has the extract to import.
void CopySamples(const QString& dir, const QString& home, bool made) {
  for (const QString& f : QDir(kSamples).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(kSamples + f, dir + u'/' + f));
  for (const char* f : {"DemoEcu.mpa", "EcuExtract.arxml"})
    ASSERT_TRUE(QFile::copy(kSamples + u"project/"_qs + QLatin1String(f), dir + u'/' + QLatin1String(f)));
  // The folder a Save As job writes its copy into.
  ASSERT_TRUE(QDir(dir).mkdir(QStringLiteral("copy")));
  if (!made) return;
  const QString mpa = dir + u"/DemoEcu.mpa"_qs;
  const QByteArray project = mr::test::FileBytes(mpa);
  QByteArray withoutExtract = project;
  withoutExtract.replace("<Input><ECUEX>EcuExtract.arxml</ECUEX></Input>", "");
  ASSERT_NE(withoutExtract, project);
  mr::test::PutFileBytes(mpa, withoutExtract);
  const ShimmedRun n = RunShimmed(dir, home, QStringLiteral("MerovanPNT"), {"-n", "DemoEcu.mpa"});
  ASSERT_EQ(n.code, 0) << n.out.toStdString();
  mr::test::PutFileBytes(mpa, project);
}

// The files the run made or changed, and those it removed marked "-", sorted, in one line.
QString Changed(const QMap<QString, QByteArray>& before, const QMap<QString, QByteArray>& after) {
  return mr::test::ChangedFiles(before, after).join(u", "_qs);
}

enum class Input { EmptyPipe, Closed, Terminal };

struct Ended {
  bool inTime = false;
  int code = -1;
  QString out;
};

// The design program with its arguments in `dir`, standard input as given, on `display` (empty:
// offscreen). A run that has not ended by the deadline is killed: the job waited.
Ended RunUnattended(const QString& dir, const QString& home, const QStringList& args, Input input, const QString& display) {
  QProcessEnvironment env = ShimmedEnvironment(home);
  if (!display.isEmpty()) {
    env.insert(QStringLiteral("DISPLAY"), display);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  }
  QString program = ProgramPath(QStringLiteral("MerovanPNT"));
  QStringList line = args;
  if (input == Input::Closed) {
    // The shell closes descriptor 0 before it becomes the program.
    line = QStringList{u"-c"_qs, u"exec \"$0\" \"$@\" <&-"_qs, program} + args;
    program = QStringLiteral("/bin/sh");
  } else if (input == Input::Terminal) {
    // script(1) gives the program a terminal of its own as standard input.
    QString command = ProgramPath(QStringLiteral("MerovanPNT"));
    for (const QString& a : args) command += u" '"_qs + QString(a).replace(u'\'', u"'\\''"_qs) + u'\'';
    line = QStringList{u"-qec"_qs, command, u"/dev/null"_qs};
    program = QStandardPaths::findExecutable(QStringLiteral("script"));
  }
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(dir);
  p.setProcessChannelMode(QProcess::MergedChannels);
  // Standard input stays an open pipe that nothing is written to (EmptyPipe, and script's own).
  p.start(program, line);
  Ended r;
  r.inTime = p.waitForFinished(kDeadlineMs);
  if (!r.inTime) {
    p.kill();
    p.waitForFinished();
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAll()).remove(u'\r');
  return r;
}

struct UnattendedCase {
  const char* name;
  QStringList args;
  bool workspaceMade;
  int exit;
  const char* says;  // on the console, and in the log where the job writes one
  QStringList written;
  const char* log;  // the job's log that holds `says` (null: none)
};

const QString kResult = QStringLiteral("result.xml");
const QStringList kMadeByUpdate = {"DemoEcu.mcf", "DemoEcu.settings.ini", "Document1.arxml", "Logs/PntUpdateWsp.log"};

const UnattendedCase kUnattendedCases[] = {
    // The update with user interface asks whether to save and close: unattended it takes -s's answer.
    {"u", {"-SuppressStartupDlg", "-u", "DemoEcu.mpa", "-l", kResult}, true, 0,
     "Save and close now?\nYes: no one sees a window to answer in, so the update is saved and the job ends, as with -s.",
     kMadeByUpdate, "Logs/PntUpdateWsp.log"},
    // Started for automation, which takes user control off, the same.
    {"u, for automation", {"-Automation", "-u", "DemoEcu.mpa", "-l", kResult}, true, 0,
     "Save and close now?\nYes: no one sees a window to answer in, so the update is saved and the job ends, as with -s.",
     kMadeByUpdate, "Logs/PntUpdateWsp.log"},
    // Its failure would stand in an error box over the main window.
    {"u, workspace missing", {"/SuppressStartupDlg", "-u", "DemoEcu.mpa", "-l", kResult}, false, 1,
     "Unable to update ECU-Project", {kResult, "Logs/PntUpdateWsp.log"}, "Logs/PntUpdateWsp.log"},
    // The refusals of the interactive jobs would too.
    {"m", {"-SuppressStartupDlg", "-m", "Demo.mcf", "DemoEcu.mpa", "-l", kResult}, false, 1,
     "The command-line job 'm' is not available", {kResult}, nullptr},
    {"cm", {"-cm", "Demo.mcf", "DemoEcu.mpa", "-SuppressStartupDlg", "-l", kResult}, false, 1,
     "The command-line job 'cm' is not available", {kResult}, nullptr},
    // The usage would be a box.
    {"help", {"-SuppressStartupDlg", "-help"}, false, 1, "USAGE:", {}, nullptr},
    // The silent jobs show no box with or without the option.
    {"s", {"-s", "DemoEcu.mpa", "-l", kResult}, true, 0, "DemoEcu.mcf saved.", kMadeByUpdate, "Logs/PntUpdateWsp.log"},
    {"n", {"-SuppressStartupDlg", "-n", "DemoEcu.mpa"}, false, 0, "",
     {"AR_PlatformTypes_AR4.arxml", "ApplicationPortInterfaces_4.6.0.arxml", "DemoEcu.mcf", "DemoEcu.settings.ini",
      "Document1.arxml", "Logs/PntNewWsp.log", "ServicePortInterfaces_4.6.0.arxml"},
     nullptr},
    {"m with f", {"-m", "Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", "merge.log"}, false, 0, "Demo.mcf saved.",
     {"Demo.mcf", "Demo.settings.ini", "merge.log"}, nullptr},
    {"a", {"-a", "job", "copy/Copy.mcf", "Demo.mcf", "MCF_AUTOSAR_460", "-l", kResult}, false, 0, "copy/Copy.mcf opened.",
     {"copy/Components.arxml", "copy/Composition.arxml", "copy/Copy.mcf", "copy/Copy.settings.ini", "copy/DataTypes.arxml",
      "copy/PortInterfaces.arxml"},
     nullptr},
    {"cpp", {"-l", kResult, "-cpp", "DemoEcu.mpa", "DemoEcu", "TypeChoice=PlatformTypes", "1", "/Mappings/EcuMaps", "mapping.txt"},
     true, 0, "DemoEcu.mcf saved.", {"Document1.arxml", "mapping.txt"}, nullptr},
};

void ExpectCase(const UnattendedCase& c, Input input, const QString& display, const QString& home) {
  QTemporaryDir dir;
  CopySamples(dir.path(), home, c.workspaceMade);
  const QMap<QString, QByteArray> before = mr::test::FolderHashes(dir.path());
  const mr::test::FolderWatch watch(dir.path());
  const Ended r = RunUnattended(dir.path(), home, c.args, input, display);
  ASSERT_TRUE(r.inTime) << "the job waited and was killed after " << kDeadlineMs << " ms:\n" << r.out.toStdString();
  EXPECT_EQ(r.code, c.exit) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << r.out.toStdString();
  QStringList written = c.written;
  written.sort();
  EXPECT_EQ(Changed(before, mr::test::FolderHashes(dir.path())).toStdString(), written.join(u", "_qs).toStdString())
      << r.out.toStdString();
  EXPECT_EQ(watch.NewFindings().join(u'\n').toStdString(), "");
  if (c.log) {
    const QString text = QString::fromUtf8(mr::test::FileBytes(dir.filePath(QLatin1String(c.log)))).remove(u'\r');
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
  }
}

TEST(UnattendedJobs, EndByThemselvesOnAVisibleDisplayWhenTheRunSaysNoOneAttendsIt) {
  VisibleDisplay display;
  if (!display.Start()) GTEST_SKIP() << "Xvfb or xdotool is not installed";
  QTemporaryDir home;
  for (const UnattendedCase& c : kUnattendedCases) {
    SCOPED_TRACE(c.name);
    ExpectCase(c, Input::EmptyPipe, display.Name(), home.path());
  }
}

TEST(UnattendedJobs, EndByThemselvesWhateverTheirStandardInputIs) {
  QTemporaryDir home;
  const bool terminal = !QStandardPaths::findExecutable(QStringLiteral("script")).isEmpty();
  for (const UnattendedCase& c : kUnattendedCases)
    for (const Input input : {Input::EmptyPipe, Input::Closed, Input::Terminal}) {
      if (input == Input::Terminal && !terminal) continue;
      SCOPED_TRACE(std::string(c.name) +
                   (input == Input::Closed ? ", stdin closed" : input == Input::Terminal ? ", stdin a terminal" : ", stdin empty"));
      ExpectCase(c, input, {}, home.path());
    }
}

// A failing job's result file never lands on what the job reads or writes besides its
// workspaces: the file stays as it was, the console says why, and the exit code is the job's.
TEST(UnattendedJobs, TheResultFileNeverLandsOnAFileTheJobReadsOrWrites) {
  struct Case {
    const char* name;
    QStringList args;
    bool workspaceMade;
    const char* result;  // the file -l names, which stays as it was
    int exit;
  } cases[] = {
      // The ECU extract the update would import, which no workspace lists yet.
      {"s, workspace missing", {"-s", "DemoEcu.mpa", "-l", "EcuExtract.arxml"}, false, "EcuExtract.arxml", 1},
      {"u, workspace missing", {"-u", "DemoEcu.mpa", "-l", "EcuExtract.arxml"}, false, "EcuExtract.arxml", 1},
      // The new workspace's project name is refused before anything is made.
      {"n, name refused", {"-n", "Bad.mpa", "-l", "EcuExtract.arxml"}, false, "EcuExtract.arxml", 87},
      // The cpp job's settings file, and its list of mappings.
      {"cpp, settings file", {"-l", "settings.txt", "-cpp", "DemoEcu.mpa", "NoSuchProject", "settings.txt", "0", "", "map.txt"},
       true, "settings.txt", 87},
      {"cpp, list of mappings", {"-l", "map.txt", "-cpp", "DemoEcu.mpa", "NoSuchProject", "settings.txt", "0", "", "map.txt"},
       true, "map.txt", 87},
  };
  QTemporaryDir home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    CopySamples(dir.path(), home.path(), c.workspaceMade);
    QByteArray bad = mr::test::FileBytes(dir.filePath(QStringLiteral("DemoEcu.mpa")));
    bad.replace("<Name>DemoEcu</Name>", "<Name>1Bad</Name>");
    mr::test::PutFileBytes(dir.filePath(QStringLiteral("Bad.mpa")), bad);
    mr::test::PutFileBytes(dir.filePath(QStringLiteral("settings.txt")), "TypeChoice=PlatformTypes\n");
    mr::test::PutFileBytes(dir.filePath(QStringLiteral("map.txt")), "# Data type mapping\n");
    const QMap<QString, QByteArray> before = mr::test::FolderHashes(dir.path());
    const Ended r = RunUnattended(dir.path(), home.path(), c.args, Input::EmptyPipe, {});
    ASSERT_TRUE(r.inTime) << r.out.toStdString();
    EXPECT_EQ(r.code, c.exit) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("The result file %1 was not written: %1 is not written over")
                                   .arg(QLatin1String(c.result))))
        << r.out.toStdString();
    EXPECT_EQ(mr::test::FolderHashes(dir.path()).value(QLatin1String(c.result)), before.value(QLatin1String(c.result)));
  }
}

// The cpp job's list of mappings is an output like its result file: a path that would write over
// a file of the workspace (or lead to one), or that is no file, is refused before anything
// changes; and the list is written only once the workspace holds what it lists, so a save that
// fails leaves no list that names maps the files do not hold.
TEST(UnattendedJobs, TheCppJobsListIsRefusedBeforeItChangesAnythingAndWrittenAfterItsSave) {
  const auto cpp = [](const QString& list) {
    return QStringList{"-l", kResult, "-cpp", "DemoEcu.mpa", "DemoEcu", "TypeChoice=PlatformTypes", "1", "/Mappings/EcuMaps", list};
  };
  struct Refused {
    const char* list;
    const char* says;
  } refused[] = {
      {"DemoEcu.mcf", "is not written over: it is a file of the workspace"},
      {"DemoEcu.settings.ini", "is not written over: it is a file of the workspace"},
      {"Document1.arxml", "is not written over: it is a file of the workspace"},
      {"DemoEcu.mpa", "is not written over: it is a file of the workspace"},
      {"link.txt", "is not written over: it is a file of the workspace"},
      {"Logs", "it is a folder"},
      {"missing/map.txt", "does not exist"},
  };
  QTemporaryDir home;
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.list);
    QTemporaryDir dir;
    CopySamples(dir.path(), home.path(), true);
    ASSERT_TRUE(QFile::link(QStringLiteral("DemoEcu.mcf"), dir.filePath(QStringLiteral("link.txt"))));
    const QMap<QString, QByteArray> before = mr::test::FolderHashes(dir.path());
    const Ended r = RunUnattended(dir.path(), home.path(), cpp(QLatin1String(c.list)), Input::EmptyPipe, {});
    ASSERT_TRUE(r.inTime) << r.out.toStdString();
    EXPECT_EQ(r.code, 49) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"Nothing was changed."_qs)) << r.out.toStdString();
    EXPECT_EQ(Changed(before, mr::test::FolderHashes(dir.path())).toStdString(), kResult.toStdString());
  }
  {
    SCOPED_TRACE("a save that fails");
    QTemporaryDir dir;
    CopySamples(dir.path(), home.path(), true);
    const QMap<QString, QByteArray> before = mr::test::FolderHashes(dir.path());
    const ShimmedRun r = RunShimmed(dir.path(), home.path(), QStringLiteral("MerovanPNT"), cpp(u"map.txt"_qs),
                                    {{"SHIM_MATCH", "Document1.arxml"}, {"SHIM_RENAME_WHEN", "fail"}});
    EXPECT_EQ(r.code, 5) << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"map.txt"_qs))) << r.out.toStdString();
    EXPECT_EQ(Changed(before, mr::test::FolderHashes(dir.path())).toStdString(), kResult.toStdString()) << r.out.toStdString();
  }
  {
    SCOPED_TRACE("a save that succeeds");
    QTemporaryDir dir;
    CopySamples(dir.path(), home.path(), true);
    const QMap<QString, QByteArray> before = mr::test::FolderHashes(dir.path());
    const mr::test::FolderWatch watch(dir.path());
    const Ended r = RunUnattended(dir.path(), home.path(), cpp(u"map.txt"_qs), Input::EmptyPipe, {});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_EQ(Changed(before, mr::test::FolderHashes(dir.path())).toStdString(), "Document1.arxml, map.txt");
    EXPECT_EQ(watch.NewFindings().join(u'\n').toStdString(), "");
    const QString list = QString::fromUtf8(mr::test::FileBytes(dir.filePath(u"map.txt"_qs)));
    EXPECT_TRUE(list.startsWith(u"# Data type mapping\n"_qs)) << list.toStdString();
  }
}

// No output of a job takes the name of a save journal: every open of a workspace in its folder
// would read it as an interrupted save, and the workspace it names would no longer open. Each is
// refused with the job's exit code, and the workspace still checks.
TEST(UnattendedJobs, NoOutputTakesTheNameOfASaveJournal) {
  struct Case {
    const char* name;
    const char* program;
    QStringList args;
    const char* output;
    int exit;
  } cases[] = {
      {"merge log", "MerovanPNT", {"-m", "Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", "Demo.mcf.save-journal"},
       "Demo.mcf.save-journal", 49},
      {"result file", "MerovanPNT", {"-a", "job", "copy/Copy.mcf", "Missing.mcf", "MCF_AUTOSAR_460", "-l", "Demo.mcf.save-journal"},
       "Demo.mcf.save-journal", 1},
      {"cpp list", "MerovanPNT",
       {"-cpp", "DemoEcu.mpa", "DemoEcu", "TypeChoice=PlatformTypes", "1", "/Mappings/EcuMaps", "DemoEcu.mcf.save-journal"},
       "DemoEcu.mcf.save-journal", 49},
      {"export", "MRImEx", {"-d", "Demo.mcf", "-ef", "Demo.mcf.save-journal"}, "Demo.mcf.save-journal", 1},
      {"export of any journal's name", "MRImEx", {"-d", "Demo.mcf", "-ef", "old.save-journal"}, "old.save-journal", 1},
  };
  QTemporaryDir home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    CopySamples(dir.path(), home.path(), true);
    const QMap<QString, QByteArray> before = mr::test::FolderHashes(dir.path());
    const ShimmedRun r = RunShimmed(dir.path(), home.path(), QLatin1String(c.program), c.args);
    EXPECT_EQ(r.code, c.exit) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("is the name of a workspace's save journal"))) << r.out.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QLatin1String(c.output))));
    EXPECT_EQ(Changed(before, mr::test::FolderHashes(dir.path())).toStdString(), "");
    for (const char* workspace : {"Demo.mcf", "DemoEcu.mcf"}) {
      const ShimmedRun check = RunShimmed(dir.path(), home.path(), QStringLiteral("MRImEx"),
                                          {"-d", QLatin1String(workspace), "-ef", "check.arxml"});
      EXPECT_EQ(check.code, 0) << workspace << ": " << check.out.toStdString();
      QFile::remove(dir.filePath(QStringLiteral("check.arxml")));
    }
  }
}

// Every start looks at the user's bus service files to bring them up to date: one that is a named
// pipe is never opened (that would wait for a writer for ever), and -Register refuses to write
// it, saying so, while every job still ends by itself.
TEST(UnattendedJobs, AJobEndsByItselfWhereAServiceFileOfTheUserIsAPipe) {
  QTemporaryDir home, dir;
  ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("dbus-1/services")));
  const QString service = home.filePath(QStringLiteral("dbus-1/services/MerovanPNT30.Application.service"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(service).constData(), 0600), 0);
  const Ended job = RunUnattended(dir.path(), home.path(), {"-s", "Missing.mpa"}, Input::EmptyPipe, {});
  ASSERT_TRUE(job.inTime) << job.out.toStdString();
  EXPECT_EQ(job.code, 2) << job.out.toStdString();
  const Ended reg = RunUnattended(dir.path(), home.path(), {"-Register"}, Input::EmptyPipe, {});
  ASSERT_TRUE(reg.inTime) << reg.out.toStdString();
  EXPECT_NE(reg.code, 0) << reg.out.toStdString();
  EXPECT_TRUE(reg.out.contains(u"it is a named pipe"_qs)) << reg.out.toStdString();
  EXPECT_EQ(mr::imex::StatPath(service), mr::imex::PathKind::Special);
}

struct PipedRun {
  bool inTime = false;
  bool signalled = false;
  int code = -1;
  QString err;
};

// A program of the family whose standard output is a pipe its reader has closed, as `| head` leaves
// it, with the broken pipe's signal at its default, as a shell starts it (a test runner may
// ignore it, and a program inherits that).
PipedRun RunIntoClosedPipe(const QString& dir, const QString& home, const QString& program, const QStringList& args) {
  PipedRun r;
  int fds[2];
  if (::pipe(fds) != 0) return r;
  ::close(fds[0]);
  const QString errFile = dir + u"/../"_qs + QFileInfo(dir).fileName() + u".err"_qs;
  const int err = ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  const QByteArray path = QFile::encodeName(ProgramPath(program));
  std::vector<QByteArray> argBytes{path}, envBytes;
  for (const QString& a : args) argBytes.push_back(a.toLocal8Bit());
  for (const QString& e : ShimmedEnvironment(home).toStringList()) envBytes.push_back(e.toLocal8Bit());
  std::vector<char*> argv, envp;
  for (QByteArray& a : argBytes) argv.push_back(a.data());
  for (QByteArray& e : envBytes) envp.push_back(e.data());
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  // The child starts in dir: the spawn has no working folder of its own, so the test's is moved.
  const QString before = QDir::currentPath();
  QDir::setCurrent(dir);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, path.constData(), &actions, &attr, argv.data(), envp.data());
  QDir::setCurrent(before);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(fds[1]);
  ::close(err);
  if (spawned != 0) return r;
  int status = 0;
  QElapsedTimer t;
  t.start();
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (t.elapsed() > kDeadlineMs) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return r;
    }
    ::usleep(20000);
  }
  r.inTime = true;
  r.signalled = WIFSIGNALED(status);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.err = QString::fromUtf8(mr::test::FileBytes(errFile));
  return r;
}

// A job whose console reader went away (`MerovanPNT -s ... | head -1`, a pipe into `grep -q`) is
// not ended midway by the broken pipe: it saves and writes its log, then says on standard error
// that its output could not be written and fails; so do the console tools.
TEST(UnattendedJobs, AJobWhoseConsoleReaderWentAwayRunsToItsEndAndSaysSo) {
  struct Case {
    const char* name;
    const char* program;
    QStringList args;
    int exit;
    QStringList written;
  } cases[] = {
      {"s", "MerovanPNT", {"-s", "DemoEcu.mpa"}, 49, kMadeByUpdate},
      {"m with f", "MerovanPNT", {"-m", "Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", "merge.log"}, 49,
       {"Demo.mcf", "Demo.settings.ini", "merge.log"}},
      {"MRWspChecker", "MRWspChecker", {"-d", "Demo.mcf", "-m", "InteriorLight"}, 1, {}},
      {"MRSwcGen", "MRSwcGen", {"-d", "Demo.mcf", "-m", "LightControl", "-g", "c", "-o", "out"}, 1,
       {"out/Rte_LightControl.h", "out/Rte_LightControl_Type.h", "out/Rte_Type.h"}},
      {"MRImEx", "MRImEx", {"-d", "Demo.mcf", "-ef", "all.arxml"}, 3, {"all.arxml"}},
  };
  QTemporaryDir home;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    CopySamples(dir.path(), home.path(), true);
    const QMap<QString, QByteArray> before = mr::test::FolderHashes(dir.path());
    const PipedRun r = RunIntoClosedPipe(dir.path(), home.path(), QLatin1String(c.program), c.args);
    ASSERT_TRUE(r.inTime) << r.err.toStdString();
    EXPECT_FALSE(r.signalled) << "ended by the broken pipe";
    EXPECT_EQ(r.code, c.exit) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(u"the output could not be written"_qs)) << r.err.toStdString();
    QStringList written = c.written;
    written.sort();
    EXPECT_EQ(Changed(before, mr::test::FolderHashes(dir.path())).toStdString(), written.join(u", "_qs).toStdString());
  }
}

}  // namespace unattended
}  // namespace
