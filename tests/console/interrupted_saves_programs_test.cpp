// Every saving job as users start it (a process of its own, offscreen), interrupted at each rename
// of its run by a preloaded shim (killed just before, killed just after, or the rename failing
// with EIO), then opened by the checker and by the design program: in every cell the workspace is
// the whole old or the whole new one, it opens wherever its files are whole, nothing staged or
// journaled is left, and what the job said was true.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "automation_run.h"
#include "interrupted_walk.h"

namespace interrupted {

// A save over automation, as a script makes it: the design program started for automation, the
// demo workspace opened, the ECU extract imported into it, and the remote control's save. The
// code is 0 when the save said it was done, 1 when it failed (its error is the output's last
// line), -1 when the program was killed.
ShimmedRun SaveOverAutomation(const QString& root, const QString& home, const QMap<QString, QString>& shim) {
  AutomationRun run(root, home, shim);
  if (!run.Started()) return {};
  const QString mcf = root + QStringLiteral("/ws/Demo.mcf");
  const QDBusMessage opened = run.Call(QStringLiteral("OpenWorkspace"), {mcf});
  EXPECT_NE(opened.type(), QDBusMessage::ErrorMessage) << opened.errorMessage().toStdString();
  const QDBusMessage made = run.Call(QStringLiteral("CreateImportConfigurator"));
  const QString configurator = made.arguments().value(0).value<QDBusObjectPath>().path();
  EXPECT_FALSE(configurator.isEmpty()) << made.errorMessage().toStdString();
  run.CallAt(configurator, QStringLiteral("MerovanPNT30.IImportConfigurator"), QStringLiteral("AddArxmlFile"),
             {root + QStringLiteral("/EcuExtract.arxml")});
  const QDBusMessage imported = run.Call(QStringLiteral("Import"), {QVariant::fromValue(QDBusObjectPath(configurator))});
  EXPECT_NE(imported.type(), QDBusMessage::ErrorMessage) << imported.errorMessage().toStdString();
  const QDBusMessage saved = run.Call(QStringLiteral("SaveWorkspace"), {mcf});
  const bool done = saved.type() == QDBusMessage::ReplyMessage && saved.arguments().value(0).toBool();
  ShimmedRun r = run.End();
  r.out += u'\n' + (saved.type() == QDBusMessage::ErrorMessage ? saved.errorMessage() : QStringLiteral("done"));
  if (r.code != -1) r.code = done ? 0 : 1;
  return r;
}

const SavingJob kSavingJobs[] = {
    {"-n, a new workspace", "MerovanPNT", {"-n", "DemoEcu.mpa"}, "ws/DemoEcu.mcf", "ws/DemoEcu.mcf", "DemoEcu"},
    {"-n, an existing workspace", "MerovanPNT", {"-n", "DemoEcu.mpa"}, "ws/Demo.mcf", "ws/Demo.mcf", "DoorSensor"},
    {"-s", "MerovanPNT", {"-s", "DemoEcu.mpa"}, "ws/Demo.mcf", "ws/Demo.mcf", "DoorSensor"},
    {"-ru -s", "MRWspChecker", {"-d", "ws/Demo.mcf", "-ru", "-s"}, "ws/DemoEcu.mcf", "ws/Demo.mcf", "DoorSensor"},
    {"save as", "MerovanPNT", {"-a", "x", "copy/Demo.mcf", "ws/Demo.mcf"}, "ws/DemoEcu.mcf", "copy/Demo.mcf", "DoorSensor"},
    {"the merge", "MerovanPNT", {"-m", "ws/Demo.mcf", "DemoEcu.mpa", "-f", "All", "-l", "m.log"}, "ws/DemoEcu.mcf",
     "ws/Demo.mcf", "DoorSensor"},
    {"MRImEx -if", "MRImEx", {"-d", "ws/Demo.mcf", "-if", "EcuExtract.arxml"}, "ws/DemoEcu.mcf", "ws/Demo.mcf", "DoorSensor"},
    {"the design program's Save command", MR_SAVE_COMMAND_RUN, {"ws/Demo.mcf"}, "ws/DemoEcu.mcf", "ws/Demo.mcf",
     "DoorSensor"},
    {"a save over automation", "", {}, "ws/DemoEcu.mcf", "ws/Demo.mcf", "DoorSensor", &SaveOverAutomation},
};

TEST(InterruptedSaves, EverySavingJobInterruptedAtEachRenameLeavesTheWholeOldOrTheWholeNewWorkspace) {
  QTemporaryDir home;
  for (const SavingJob& job : kSavingJobs) WalkInterruptedSaves(job, home.path());
}

// A save of `-ru -s` killed after its journal, before its second rename: one file is in place,
// the others are still staged.
void KillRemoveUnusedAtItsSecondRename(const QString& root, const QString& home) {
  const ShimmedRun r = RunShimmed(root, home, QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-ru", "-s"},
                                  {{"SHIM_RENAME_AT", "3"}, {"SHIM_RENAME_WHEN", "before"}});
  ASSERT_EQ(r.code, -1) << r.out.toStdString();
  ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/ws/Demo.mcf.save-journal")));
}

// The targets whose staged files are still there, as the folder shows them.
QStringList StagedTargets(const QString& folder) {
  QStringList out;
  for (const QString& n : QDir(folder).entryList({QStringLiteral("*.mrtmp-*")}, QDir::Files | QDir::Hidden))
    if (!n.contains(QLatin1String(".save-journal"))) out << n.left(n.lastIndexOf(QLatin1String(".mrtmp-")));
  return out;
}

// The user changes a file after the kill (an editor, a copy, a restore): the next open keeps it,
// says which file holds which state, fails, and changes nothing; once the user has removed the
// journal the workspace opens as the user left it.
TEST(InterruptedSaves, AFileChangedAfterTheKillIsKeptAndTheOpenSaysWhichFileHoldsWhat) {
  QTemporaryDir home, root;
  MakeFolder(root.path(), kSavingJobs[3]);
  KillRemoveUnusedAtItsSecondRename(root.path(), home.path());
  const QString ws = root.filePath(QStringLiteral("ws"));
  const QStringList staged = StagedTargets(ws);
  ASSERT_FALSE(staged.isEmpty());
  QString edited;
  for (const QString& t : staged)
    if (t.endsWith(QLatin1String(".arxml"))) edited = t;
  ASSERT_FALSE(edited.isEmpty()) << staged.join(u' ').toStdString();
  {
    QFile f(ws + u'/' + edited);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("<!-- the user's edit -->\n");
  }
  const Tree before = WorkspaceTree(root.path());
  const ShimmedRun check = RunShimmed(root.path(), home.path(), QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-m", "DoorSensor"});
  EXPECT_NE(check.code, 0) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(ws + u'/' + edited + QStringLiteral(" was changed after the save was interrupted")))
      << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(QStringLiteral("cannot be completed, and nothing was changed"))) << check.out.toStdString();
  const ShimmedRun design =
      RunShimmed(root.path(), home.path(), QStringLiteral("MerovanPNT"), {"-a", "x", "scratch/Open.mcf", "ws/Demo.mcf"});
  EXPECT_NE(design.code, 0) << design.out.toStdString();
  EXPECT_EQ(WorkspaceTree(root.path()), before) << "nothing is changed, the user's edit and the staged files stay";
}

// A journal of no workspace of the folder blocks no other workspace there: the open says so and
// goes on, and leaves the journal.
TEST(InterruptedSaves, AJournalOfAnotherWorkspaceBlocksOnlyItsOwn) {
  QTemporaryDir home, root;
  MakeFolder(root.path(), kSavingJobs[3]);
  const QString stray = root.filePath(QStringLiteral("ws/Zzz.mcf.save-journal"));
  {
    QFile f(stray);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("MR-SAVE-JOURNAL 4\n");
  }
  const Tree before = WorkspaceTree(root.path());
  const ShimmedRun check = RunShimmed(root.path(), home.path(), QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-m", "DoorSensor"});
  EXPECT_EQ(check.code, 0) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(QStringLiteral("it is not the journal of"))) << check.out.toStdString();
  const ShimmedRun design =
      RunShimmed(root.path(), home.path(), QStringLiteral("MerovanPNT"), {"-a", "x", "scratch/Open.mcf", "ws/Demo.mcf"});
  EXPECT_EQ(design.code, 0) << design.out.toStdString();
  EXPECT_EQ(WorkspaceTree(root.path()), before);
}

// A folder moved after the kill is completed as it would have been in place.
TEST(InterruptedSaves, AFolderMovedAfterTheKillIsCompleted) {
  QTemporaryDir home, clean, root;
  MakeFolder(clean.path(), kSavingJobs[3]);
  ASSERT_EQ(RunShimmed(clean.path(), home.path(), QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-ru", "-s"}).code, 0);
  MakeFolder(root.path(), kSavingJobs[3]);
  KillRemoveUnusedAtItsSecondRename(root.path(), home.path());
  ASSERT_TRUE(QDir(root.path()).rename(QStringLiteral("ws"), QStringLiteral("moved")));
  const ShimmedRun check =
      RunShimmed(root.path(), home.path(), QStringLiteral("MRWspChecker"), {"-d", "moved/Demo.mcf", "-m", "DoorSensor"});
  EXPECT_EQ(check.code, 0) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(QStringLiteral("has been completed"))) << check.out.toStdString();
  EXPECT_EQ(WorkspaceTree(root.filePath(QStringLiteral("moved"))), WorkspaceTree(clean.filePath(QStringLiteral("ws"))));
}

// A save journal the programs before this form left behind (no end line with its count) is
// completed by every program that opens the workspace after an update, the workspace then as a
// whole save leaves it; MRImEx says so in its own form, on an export as on an import.
TEST(InterruptedSaves, AJournalWithoutItsEndLineIsCompletedByEveryProgram) {
  QTemporaryDir home, clean;
  MakeFolder(clean.path(), kSavingJobs[3]);
  ASSERT_EQ(RunShimmed(clean.path(), home.path(), QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-ru", "-s"}).code, 0);
  const Tree saved = WorkspaceTree(clean.filePath(QStringLiteral("ws")));
  struct Opener {
    const char* program;
    QStringList args;
  };
  const Opener openers[] = {
      {"MRWspChecker", {"-d", "ws/Demo.mcf", "-m", "DoorSensor"}},
      {"MRImEx", {"-d", "ws/Demo.mcf", "-ef", "scratch/All.arxml"}},
      {"MRImEx", {"-d", "ws/Demo.mcf", "-if", "EcuExtract.arxml"}},
      {"MRSwcGen", {"-d", "ws/Demo.mcf", "-m", "DoorSensor", "-g", "c", "-o", "scratch/Rte"}},
      {"MerovanPNT", {"-a", "x", "scratch/Open.mcf", "ws/Demo.mcf"}},
  };
  for (const Opener& o : openers) {
    SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(o.program), o.args.join(u' ')).toStdString());
    QTemporaryDir root;
    MakeFolder(root.path(), kSavingJobs[3]);
    KillRemoveUnusedAtItsSecondRename(root.path(), home.path());
    const QString journal = root.filePath(QStringLiteral("ws/Demo.mcf.save-journal"));
    QList<QByteArray> lines = ReadBytes(journal).split('\n');
    ASSERT_EQ(lines.value(0), QByteArray("MR-SAVE-JOURNAL 5"));
    lines[0] = "MR-SAVE-JOURNAL 4";
    lines.removeIf([](const QByteArray& l) { return l.startsWith("END\t"); });
    {
      QFile f(journal);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write(lines.join('\n'));
    }
    const ShimmedRun r = RunShimmed(root.path(), home.path(), QLatin1String(o.program), o.args);
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    const QStringList said = r.out.split(u'\n').filter(QStringLiteral("has been completed"));
    ASSERT_EQ(said.size(), 1) << r.out.toStdString();
    if (QLatin1String(o.program) == QLatin1String("MRImEx")) {
      EXPECT_TRUE(said.front().startsWith(QLatin1String("MRImEx: "))) << said.front().toStdString();
    }
    Tree now = WorkspaceTree(root.filePath(QStringLiteral("ws")));
    EXPECT_EQ(Leftovers(now), QStringList());
    if (o.args.contains(QLatin1String("-if"))) continue;  // the import adds its file after the completion
    EXPECT_EQ(now, saved);
  }
}

}  // namespace interrupted
