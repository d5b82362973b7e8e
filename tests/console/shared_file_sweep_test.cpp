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

// The saving workspace farther off than a sweep of the shared file's folder looks (three folders
// up and two down, or through a folder link of its own): its staged file names its journal, so
// the open of the other workspace keeps it there too.
TEST(SharedFileSweep, AStagedFileOfASaveFartherOffIsKeptForItsJournal) {
  const struct {
    const char* name;
    const char* ws;      // the saving workspace's folder
    const char* listed;  // how it lists lib/v1/types/DataTypes.arxml
    const char* link;    // "link=target", or ""
  } layouts[] = {
      {"three folders away", "teamA/ws", "../../lib/v1/types/DataTypes.arxml", ""},
      {"through a folder link", "ws", "lnk/DataTypes.arxml", "ws/lnk=../lib/v1/types"},
  };
  for (const auto& l : layouts) {
    SCOPED_TRACE(l.name);
    QTemporaryDir home, top;
    const QString root = top.filePath(QStringLiteral("tree"));
    const QString ws = root + u'/' + QString::fromLatin1(l.ws), shared = root + QStringLiteral("/lib/v1/types");
    for (const QString& f : QDir(kSweepSamples).entryList(QDir::Files))
      mr::test::PutFileBytes((f == QLatin1String("DataTypes.arxml") ? shared : ws) + u'/' + f, mr::test::FileBytes(kSweepSamples + f));
    mr::test::PutFileBytes(ws + QStringLiteral("/Demo.mcf"), mr::test::FileBytes(kSweepSamples + QStringLiteral("Demo.mcf"))
                                                                 .replace(">DataTypes.arxml<", ">" + QByteArray(l.listed) + "<"));
    const QByteArray other = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n"
                             "\t<NAME>L</NAME>\r\n\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">DataTypes.arxml</ARXML></FILEREF>\r\n</MCF>\r\n";
    mr::test::PutFileBytes(shared + QStringLiteral("/L.mcf"), other);
    if (const QStringList link = QString::fromLatin1(l.link).split(u'='); link.size() == 2) {
      ASSERT_TRUE(QFile::link(link[1], root + u'/' + link[0]));
    }
    const QString mcf = QString::fromLatin1(l.ws) + QStringLiteral("/Demo.mcf");

    const ShimmedRun save = RunShimmed(root, home.path(), QStringLiteral("MRWspChecker"), {"-d", mcf, "-ru", "-s"},
                                       {{"SHIM_MATCH", "DataTypes.arxml"}, {"SHIM_RENAME_WHEN", "before"}});
    ASSERT_EQ(save.code, -1) << save.out.toStdString();
    const QStringList staged = StagedOf(shared, QStringLiteral("DataTypes.arxml"));
    ASSERT_EQ(staged.size(), 1);

    const ShimmedRun open = RunShimmed(root, home.path(), QStringLiteral("MRImEx"), {"-d", "lib/v1/types/L.mcf", "-ef", "L.arxml"});
    EXPECT_EQ(open.code, 0) << open.out.toStdString();
    EXPECT_EQ(StagedOf(shared, QStringLiteral("DataTypes.arxml")), staged) << open.out.toStdString();
    EXPECT_EQ(mr::test::FileBytes(shared + QStringLiteral("/L.mcf")), other);

    const ShimmedRun next = RunShimmed(root, home.path(), QStringLiteral("MRWspChecker"), {"-d", mcf, "-m", "DoorSensor"});
    EXPECT_TRUE(next.out.contains(QStringLiteral("has been completed"))) << next.out.toStdString();
    EXPECT_TRUE(StagedOf(shared, QStringLiteral("DataTypes.arxml")).isEmpty());
    EXPECT_FALSE(mr::test::FileBytes(shared + QStringLiteral("/DataTypes.arxml")).contains("<SHORT-NAME>Flag</SHORT-NAME>"));
    EXPECT_EQ(mr::test::SchemaFindings(shared + QStringLiteral("/DataTypes.arxml")), QStringList());
  }
}

}  // namespace
