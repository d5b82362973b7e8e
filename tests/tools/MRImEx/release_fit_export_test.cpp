// MRImEx exporting a 4.2.1 workspace into older releases, run as users run it: a process of its
// own, no display.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "platform/imex/release_fit.h"
#include "tests/schema_check.h"
#include "tests/tools/MRImEx/imex_process.h"
#include "tools/MRImEx/exit_codes.h"

namespace {

const QString kFitFixtures = QStringLiteral(MR_TEST_DATA "/arxml/release_fit");


// Copies every file below one folder into another, keeping the relative paths. It returns void
// because a gtest ASSERT leaves the function with a plain return.
void FitCopyTree(const QString& from, const QString& to) {
  QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
    // QFile::copy creates no folders, so without this step the files under swc would have nowhere
    // to go.
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(path, target)) << target.toStdString();
  }
}


// Each of these constants is a file path relative to the workspace, the path of the element, and
// the item within it. The test puts the temporary workspace's path in front, since the run reports
// absolute file names.
const QString kInitEvent = QStringLiteral("swc/DoorSwc.arxml: /Body/Components/DoorLock/DoorLock_IB/IE_DoorLock_Init: INIT-EVENT");
const QString kStoreCyclic =
    QStringLiteral("swc/NvStore.arxml: /Body/Components/DoorNvStore/LockCounter/LockCounterNeeds: STORE-CYCLIC");
const QString kWritingPeriod =
    QStringLiteral("swc/NvStore.arxml: /Body/Components/DoorNvStore/LockCounter/LockCounterNeeds: CYCLIC-WRITING-PERIOD");
const QString kDirtyFlag = QStringLiteral("swc/NvStore.arxml: /Body/Components/DoorNvStore/LockCounter: SUPPORT-DIRTY-FLAG");
const QString kHandleInvalid =
    QStringLiteral("Types.arxml: /Body/Interfaces/DoorState_I: INVALIDATION-POLICYS/INVALIDATION-POLICY/HANDLE-INVALID");

}  // namespace

// Checks against the 4.2.1 bit explicitly, so that what the export test sees refused or dropped
// comes from the older target release and not from a fixture that was invalid to begin with.
TEST(MRImExReleaseFit, TheFixtureIsValidInItsOwnRelease) {
  for (const char* f : {"Types.arxml", "swc/DoorSwc.arxml", "swc/NvStore.arxml"})
    EXPECT_EQ(mr::test::SchemaFindings(kFitFixtures + QLatin1Char('/') + QLatin1String(f),
                                       mr::xml::arschema::VersionByRelease("4.2.1")->bit)
                  .join(u'\n')
                  .toStdString(),
              "")
        << f;
}

TEST(MRImExReleaseFit, AnOlderReleaseRefusesOrDropsWhatItCannotHold) {
  struct Case {
    const char* schema;
    bool drop;
    int code;
    QStringList named;   // items the run names (on stderr when refused, as left out when dropped)
    QStringList absent;  // items it must not name
    const char* release;
  };
  // INIT-EVENT is the item that tells the two older releases apart: 4.0.3 must name it, 4.1.3 must
  // keep quiet about it. The other four are named for both.
  const Case cases[] = {
      {"autosar4.0.3", false, mrimex::kExitUnsupported, {kInitEvent, kStoreCyclic, kWritingPeriod, kDirtyFlag, kHandleInvalid}, {}, "4.0.3"},
      {"autosar4.1.3", false, mrimex::kExitUnsupported, {kStoreCyclic, kWritingPeriod, kDirtyFlag, kHandleInvalid}, {kInitEvent}, "4.1.3"},
      {"autosar4.0.3", true, mrimex::kExitOk, {kInitEvent, kStoreCyclic, kWritingPeriod, kDirtyFlag, kHandleInvalid}, {}, "4.0.3"},
      {"autosar4.1.3", true, mrimex::kExitOk, {kStoreCyclic, kWritingPeriod, kDirtyFlag, kHandleInvalid}, {kInitEvent}, "4.1.3"},
      // The files' own release and a later one write everything as it is.
      {"autosar4.2.1", false, mrimex::kExitOk, {}, {kInitEvent, kStoreCyclic}, "4.2.1"},
      {"autosar4.6.0", false, mrimex::kExitOk, {}, {kInitEvent, kStoreCyclic}, "4.6.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.schema) + (c.drop ? " dropping" : ""));
    QTemporaryDir ws, out;
    FitCopyTree(kFitFixtures, ws.path());
    const QMap<QString, QByteArray> before = mr::test::FileHashes(ws.path());
    const QString target = out.filePath(QStringLiteral("Body.arxml"));
    QStringList args = {"-d", ws.filePath(QStringLiteral("Body421.mcf")), "-ef", target, "-s", QLatin1String(c.schema)};
    // The constant holds the option's name without its dash.
    if (c.drop) args << QLatin1Char('-') + QLatin1String(mr::imex::kDropUnsupportedOption);
    const mr::test::ImExProcessRun r = mr::test::RunImExProcess(args);
    ASSERT_EQ(r.code, c.code) << r.err.toStdString() << r.out.toStdString();
    EXPECT_EQ(mr::test::FileHashes(ws.path()), before);
    // A run that succeeds lists what it left out on stdout, while a refusal explains itself on
    // stderr.
    const QString said = c.code == mrimex::kExitOk ? r.out : r.err;
    for (const QString& item : c.named) {
      // The file as the workspace names it, absolute.
      EXPECT_TRUE(said.contains(ws.path() + QLatin1Char('/') + item)) << item.toStdString() << "\n" << said.toStdString();
      // Being named is not enough when dropping: the item must also carry the prefix that says it
      // was left out.
      if (c.drop) {
        EXPECT_TRUE(said.contains(QStringLiteral("Left out: ") + ws.path() + QLatin1Char('/') + item)) << item.toStdString();
      }
    }
    for (const QString& item : c.absent) EXPECT_FALSE(said.contains(item)) << item.toStdString();
    if (c.code != mrimex::kExitOk) {
      EXPECT_TRUE(mr::test::FileHashes(out.path()).isEmpty()) << "nothing is written";
      EXPECT_TRUE(r.err.contains(QStringLiteral("nothing was written")));
      EXPECT_TRUE(r.err.contains(QStringLiteral("-dropunsupported")));
      continue;
    }
    ASSERT_EQ(mr::test::FileHashes(out.path()).keys(), QStringList{QStringLiteral("Body.arxml")});
    EXPECT_EQ(mr::test::SchemaFindings(target).join(u'\n').toStdString(), "");
    // A file without findings could still be one written in the wrong release, so the release it
    // declares is compared with the one asked for.
    mr::imex::FileValidation v = mr::imex::ValidateArxmlFile(target);
    EXPECT_EQ(v.release, mr::xml::arschema::VersionByRelease(c.release)->bit);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // What the release holds stays.
    EXPECT_TRUE(text.contains("<SHORT-NAME>TE_DoorLock_10ms</SHORT-NAME>"));
    EXPECT_TRUE(text.contains("<RESTORE-AT-START>true</RESTORE-AT-START>"));
    // Only HANDLE-INVALID inside the policy is dropped; the policy around it has to survive.
    EXPECT_TRUE(text.contains("<INVALIDATION-POLICY>"));
    // Refused runs have left the loop by now, so an empty list here means 4.2.1 or 4.6.0, where
    // nothing is dropped.
    EXPECT_EQ(text.contains("<STORE-CYCLIC>"), c.named.isEmpty());
    // Dropping for 4.1.3 shows why this looks for the one item: its list is not empty, so
    // STORE-CYCLIC must be gone, yet it lacks INIT-EVENT, so the event must still be there. The
    // tag is left open to match one with attributes too.
    EXPECT_EQ(text.contains("<INIT-EVENT"), !c.named.contains(kInitEvent));
  }
}
