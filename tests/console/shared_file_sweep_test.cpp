// A save of one workspace killed after its journal, before it renamed a file that another
// workspace lists too: an open of that other workspace (a process of its own) leaves the staged
// file, which the saving workspace's journal names, and the next open of the saving workspace
// completes the save. Made deterministic by the rename shim: the writer is killed just before
// that rename.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "shimmed_run.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

namespace {

const QString kSweepSamples = QStringLiteral(MR_SOURCE_DIR "/samples/");

QStringList StagedOf(const QString& folder, const QString& name) {
  return QDir(folder).entryList({name + QStringLiteral(".mrtmp-*")}, QDir::Files | QDir::Hidden | QDir::System);
}

TEST(SharedFileSweep, AnOpenOfTheOtherWorkspaceKeepsWhatTheSavingWorkspacesJournalNames) {
  QTemporaryDir home, top;
  const QString root = top.filePath(QStringLiteral("tree"));
  // ws/Demo.mcf (the sample) lists ../shared/DataTypes.arxml; shared/B.mcf lists it too.
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/ws")));
  ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/shared")));
  for (const QString& f : QDir(kSweepSamples).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(kSweepSamples + f, root + (f == QLatin1String("DataTypes.arxml") ? "/shared/" : "/ws/") + f));
  QFile mcf(root + QStringLiteral("/ws/Demo.mcf"));
  ASSERT_TRUE(mcf.open(QIODevice::ReadOnly));
  const QByteArray text = mcf.readAll().replace(">DataTypes.arxml<", ">../shared/DataTypes.arxml<");
  mcf.close();
  mr::test::PutFileBytes(root + QStringLiteral("/ws/Demo.mcf"), text);
  mr::test::PutFileBytes(root + QStringLiteral("/shared/B.mcf"),
             "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n"
             "\t<NAME>B</NAME>\r\n\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">DataTypes.arxml</ARXML></FILEREF>\r\n</MCF>\r\n");
  const QString shared = root + QStringLiteral("/shared");

  // The repair removes the unused Flag from the shared file; killed just before that file's rename.
  const ShimmedRun save = RunShimmed(root, home.path(), QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-ru", "-s"},
                                     {{"SHIM_MATCH", "shared/DataTypes.arxml"}, {"SHIM_RENAME_WHEN", "before"}});
  ASSERT_EQ(save.code, -1) << save.out.toStdString();
  ASSERT_TRUE(QFileInfo::exists(root + QStringLiteral("/ws/Demo.mcf.save-journal")));
  const QStringList staged = StagedOf(shared, QStringLiteral("DataTypes.arxml"));
  ASSERT_EQ(staged.size(), 1);

  // The other workspace opens as it stands and leaves the staged file for the journal.
  const ShimmedRun other =
      RunShimmed(root, home.path(), QStringLiteral("MRImEx"), {"-d", "shared/B.mcf", "-ef", "B-export.arxml"});
  EXPECT_EQ(other.code, 0) << other.out.toStdString();
  EXPECT_TRUE(QFileInfo(root + QStringLiteral("/B-export.arxml")).isFile()) << other.out.toStdString();
  EXPECT_EQ(StagedOf(shared, QStringLiteral("DataTypes.arxml")), staged) << other.out.toStdString();
  EXPECT_TRUE(QFileInfo::exists(root + QStringLiteral("/ws/Demo.mcf.save-journal")));

  // The saving workspace's open completes the save: the shared file without Flag, nothing left.
  const ShimmedRun next = RunShimmed(root, home.path(), QStringLiteral("MRWspChecker"), {"-d", "ws/Demo.mcf", "-m", "DoorSensor"});
  EXPECT_NE(next.code, -1) << next.out.toStdString();
  EXPECT_TRUE(next.out.contains(QStringLiteral("has been completed"))) << next.out.toStdString();
  EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/ws/Demo.mcf.save-journal")));
  EXPECT_TRUE(StagedOf(shared, QStringLiteral("DataTypes.arxml")).isEmpty());
  QFile f(shared + QStringLiteral("/DataTypes.arxml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_FALSE(f.readAll().contains("<SHORT-NAME>Flag</SHORT-NAME>"));
  EXPECT_EQ(mr::test::SchemaFindings(shared + QStringLiteral("/DataTypes.arxml")), QStringList());
}

}  // namespace
