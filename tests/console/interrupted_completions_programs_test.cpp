// The completion of an interrupted save by the next open is a run of renames of its own: killed
// before or after each of them, or with it failing, the open after it still completes the save
// whole, and leaves nothing staged or journaled; an open that said it was done left the save
// complete.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "interrupted_walk.h"

namespace interrupted {

struct InterruptedCompletion {
  SavingJob job;          // killed just after its journal is in place, before any file is
  const char* program;    // the next open, which completes it
  QStringList args;
};

const InterruptedCompletion kCompletions[] = {
    {{"-ru -s, completed by the checker", "MRWspChecker", {"-d", "ws/Demo.mcf", "-ru", "-s"}, "ws/DemoEcu.mcf", "ws/Demo.mcf",
      "DoorSensor"},
     "MRWspChecker",
     {"-d", "ws/Demo.mcf", "-m", "DoorSensor"}},
    {{"the Save command on a file two folders away, completed by MRImEx", MR_SAVE_COMMAND_RUN, {"teamA/ws/A.mcf"},
      "teamA/ws/A.mcf", "teamA/ws/A.mcf", "DoorSensor", nullptr, &MakeLibraryTwoFoldersAway},
     "MRImEx",
     {"-d", "teamA/ws/A.mcf", "-ef", "scratch/All.arxml"}},
};

// The folder of the job with its save left to its journal.
void MakePendingSave(const QString& root, const QString& home, const SavingJob& job) {
  MakeFolder(root, job);
  const ShimmedRun r =
      RunSavingJob(job, root, home, {{"SHIM_MATCH", ".save-journal"}, {"SHIM_RENAME_AT", "1"}, {"SHIM_RENAME_WHEN", "after"}});
  ASSERT_EQ(r.code, -1) << r.out.toStdString();
  ASSERT_TRUE(QFileInfo::exists(root + u'/' + QLatin1String(job.workspace) + QStringLiteral(".save-journal")));
}

TEST(InterruptedCompletions, TheCompletionInterruptedAtEachOfItsRenamesIsCompletedByTheOpenAfterIt) {
  QTemporaryDir home;
  for (const InterruptedCompletion& c : kCompletions) {
    SCOPED_TRACE(c.job.name);
    // The workspace a save without a fault leaves, and how many renames its completion makes.
    QTemporaryDir clean, pending;
    MakeFolder(clean.path(), c.job);
    ASSERT_EQ(RunSavingJob(c.job, clean.path(), home.path(), {}).code, 0);
    const Tree newTree = WorkspaceTree(clean.path());
    MakePendingSave(pending.path(), home.path(), c.job);
    const QString count = pending.filePath(QStringLiteral("scratch/renames"));
    const ShimmedRun completed = RunShimmed(pending.path(), home.path(), QLatin1String(c.program), c.args,
                                            RenamesBelow(pending.path(), {{"SHIM_RENAME_AT", "0"}, {"SHIM_COUNT_FILE", count}}));
    ASSERT_EQ(completed.code, 0) << completed.out.toStdString();
    ASSERT_TRUE(completed.out.contains(QLatin1String("has been completed"))) << completed.out.toStdString();
    ASSERT_EQ(WorkspaceTree(pending.path()), newTree);
    const int renames = ReadBytes(count).trimmed().toInt();
    ASSERT_GE(renames, 2);
    for (int k = 1; k <= renames; ++k)
      for (const char* when : {"before", "after", "fail"}) {
        SCOPED_TRACE(QStringLiteral("rename %1, %2").arg(k).arg(QLatin1String(when)).toStdString());
        QTemporaryDir cell;
        MakePendingSave(cell.path(), home.path(), c.job);
        const ShimmedRun r = RunShimmed(cell.path(), home.path(), QLatin1String(c.program), c.args,
                                        RenamesBelow(cell.path(), {{"SHIM_RENAME_AT", QString::number(k)}, {"SHIM_RENAME_WHEN", QLatin1String(when)}}));
        if (QLatin1String(when) != QLatin1String("fail")) {
          EXPECT_EQ(r.code, -1) << r.out.toStdString();
        }
        if (r.code == 0) {
          EXPECT_EQ(WorkspaceTree(cell.path()), newTree) << r.out.toStdString();
        }
        const ShimmedRun next = RunShimmed(cell.path(), home.path(), QLatin1String(c.program), c.args);
        EXPECT_EQ(next.code, 0) << r.out.toStdString() << next.out.toStdString();
        const Tree now = WorkspaceTree(cell.path());
        EXPECT_EQ(Leftovers(now), QStringList()) << next.out.toStdString();
        EXPECT_EQ(now, newTree) << r.out.toStdString() << next.out.toStdString();
      }
  }
}

}  // namespace interrupted
