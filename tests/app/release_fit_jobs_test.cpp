// "MerovanPNT -a job <target> <source> MCF_AUTOSAR_4xx" saving a 4.2.1 workspace into an older
// release, run as users run it: a process of its own, no display.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/file_hashes.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/release_fit.h"
#include "platform/imex/schemas.h"
#include "program_run.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

namespace {

// Copies a fixture workspace into a temporary folder, lets the program's job write it out in an
// older release, and judges the run by its exit code, its printed text and the files it leaves.
// SetUp makes the copy, SaveAs starts the process, and the test walks a table of target release
// and drop choice over that one copy. Sharing the copy between cases holds only while a run leaves
// its source alone, so the folder is hashed before and after each run. A refused case must leave
// the target folder empty, a dropping one must give files that validate in the target release.
const QString kFitJobsProgram = QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT");
const QString kFitJobsFixtures = QStringLiteral(MR_TEST_DATA "/arxml/release_fit");

QMap<QString, QByteArray> FitJobHashes(const QString& root) {
  return mr::test::FolderHashes(root, {.systemFiles = false});
}

class ReleaseFitJobs : public ::testing::Test {
 protected:
  void SetUp() override {
    QDirIterator it(kFitJobsFixtures, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      // The relative path keeps the subfolders, so the fixture swc/NvStore.arxml lands in ws_ as
      // swc/NvStore.arxml, the path the expected messages are built from.
      const QString target = ws_.filePath(QDir(kFitJobsFixtures).relativeFilePath(path));
      QDir().mkpath(QFileInfo(target).absolutePath());
      ASSERT_TRUE(QFile::copy(path, target));
      // QFile::copy carries the permissions over, so fixtures from a read-only checkout would give
      // a workspace that cannot be written.
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
  }
  using Run = ProgramRun;
  Run SaveAs(const QString& target, const char* schema, bool drop) {
    QStringList args = {"-a", "job", target, ws_.filePath(QStringLiteral("Body421.mcf")), QLatin1String(schema)};
    if (drop) args << QLatin1Char('-') + QLatin1String(mr::imex::kDropUnsupportedOption);
    return RunProgramOffscreen(kFitJobsProgram, args, {home_.path(), ws_.path(), true});
  }
  QTemporaryDir ws_, home_;
};

TEST_F(ReleaseFitJobs, SaveAsIntoAnOlderReleaseIsRefusedOrLeavesOutWhatItCannotHold) {
  struct Case {
    const char* schema;
    bool drop;
    // Null marks a case that must be refused; otherwise the ARSCHEMA the copy must carry, as "403"
    // for MCF_AUTOSAR_403.
    const char* arSchema;
    // Checked only where a copy is written: saving as 4.0.3 loses the INIT-EVENT, saving as 4.1.3
    // keeps it.
    bool initEventStays;
  };
  const Case cases[] = {
      {"MCF_AUTOSAR_403", false, nullptr, true},
      {"MCF_AUTOSAR_413", false, nullptr, true},
      {"MCF_AUTOSAR_403", true, "403", false},
      {"MCF_AUTOSAR_413", true, "413", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.schema) + (c.drop ? " dropping" : ""));
    const QMap<QString, QByteArray> before = FitJobHashes(ws_.path());
    // A new folder for each case, so files of an earlier save cannot upset the check that a
    // refusal wrote nothing.
    QTemporaryDir out;
    const QString copy = out.filePath(QStringLiteral("Copy.mcf"));
    const Run r = SaveAs(copy, c.schema, c.drop);
    EXPECT_EQ(FitJobHashes(ws_.path()), before) << "the source stays as it was";
    const QString storeCyclic =
        ws_.filePath(QStringLiteral("swc/NvStore.arxml: /Body/Components/DoorNvStore/LockCounter/LockCounterNeeds: STORE-CYCLIC"));
    EXPECT_TRUE(r.out.contains(storeCyclic)) << r.out.toStdString();
    if (!c.arSchema) {
      EXPECT_NE(r.code, 0) << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(u"cannot hold"_qs)) << r.out.toStdString();
      // The job takes the option, so its refusal names it.
      EXPECT_TRUE(r.out.contains(mr::imex::HowToDrop(mr::imex::DropWay::kSaveJob))) << r.out.toStdString();
      EXPECT_TRUE(FitJobHashes(out.path()).isEmpty()) << "nothing is written";
      continue;
    }
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"Left out: "_qs + storeCyclic)) << r.out.toStdString();
    // The save into another release says so, before the reopen of what it wrote.
    EXPECT_TRUE(r.out.contains(u"Workspace "_qs + copy + u" saved.\n"_qs)) << r.out.toStdString();
    mr::imex::McfFile mcf;
    ASSERT_TRUE(mr::imex::ReadMcfFile(copy, &mcf, nullptr));
    EXPECT_EQ(mcf.arSchema, QLatin1String(c.arSchema));
    for (const char* f : {"Types.arxml", "swc/DoorSwc.arxml", "swc/NvStore.arxml"}) {
      const QString written = out.filePath(QLatin1String(f));
      EXPECT_EQ(mr::test::SchemaFindings(written, mr::imex::SchemaByName(QLatin1String(c.schema))->Mask()).join(u'\n').toStdString(), "") << f;
    }
    EXPECT_FALSE(mr::test::FileBytes(out.filePath(QStringLiteral("swc/NvStore.arxml"))).contains("STORE-CYCLIC"));
    // Dropping takes out the one element the release lacks; its sibling in the same file has to
    // survive.
    EXPECT_TRUE(mr::test::FileBytes(out.filePath(QStringLiteral("swc/NvStore.arxml"))).contains("<STORE-AT-SHUTDOWN>true"));
    EXPECT_EQ(mr::test::FileBytes(out.filePath(QStringLiteral("swc/DoorSwc.arxml"))).contains("<INIT-EVENT"), c.initEventStays);
  }
}

}  // namespace
