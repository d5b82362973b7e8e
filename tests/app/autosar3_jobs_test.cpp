// The design program's jobs on AUTOSAR 3 workspaces, each run as a process of its own without a
// display: no job converts the user's originals. A save as writes the AUTOSAR 4 copy at its
// target only (also when refused or killed at any rename); the project jobs, which would save
// in place, refuse and say how to convert; the source folder stays byte for byte.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "platform/imex/schemas.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/output_guard.h"
#include "platform/imex/workspace_io.h"
#include "program_run.h"
#include "tests/schema_check.h"

namespace {

const QString kAr3JobsProgram = QStringLiteral(MR_BINARY_DIR "/bin/MerovanPNT");
const QString kAr3Fixtures = QStringLiteral(MR_TEST_DATA "/arxml/ar3/");

using Ar3Files = QMap<QString, QByteArray>;

// Every file below root by relative path, with its content (hidden ones too: a stray journal
// or temporary shows).
Ar3Files Ar3JobsSnapshot(const QString& root) {
  Ar3Files t;
  QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString path = it.next();
    QFile f(path);
    t[QDir(root).relativeFilePath(path)] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("?");
  }
  return t;
}

using Ar3JobRun = ProgramRun;

class Autosar3Jobs : public ::testing::Test {
 protected:
  // The AUTOSAR 3 fixtures in "ws", the sample project beside it naming one of them.
  void SetUp() override {
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("ws")));
    for (const QString& f : QDir(kAr3Fixtures).entryList(QDir::Files))
      ASSERT_TRUE(QFile::copy(kAr3Fixtures + f, Path(QStringLiteral("ws/") + f)));
    const QString project = QStringLiteral(MR_SOURCE_DIR "/samples/project/");
    for (const QString& f : QDir(project).entryList(QDir::Files)) ASSERT_TRUE(QFile::copy(project + f, Path(f)));
    QFile mpa(Path(QStringLiteral("DemoEcu.mpa")));
    ASSERT_TRUE(mpa.open(QIODevice::ReadOnly));
    QByteArray text = mpa.readAll();
    mpa.close();
    text.replace("<MRWorkspace>DemoEcu.mcf", "<MRWorkspace>ws/Body3202.mcf");
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mpa.write(text);
  }
  QString Path(const QString& name) const { return dir_.filePath(name); }
  QString Source() const { return Path(QStringLiteral("ws/Body3202.mcf")); }
  Ar3JobRun Run(const QString& program, const QStringList& args) {
    return RunProgramOffscreen(program, args, {home_.path(), dir_.path(), true});
  }
  QStringList SaveAsJob(const QString& target) const {
    return {"-a", "job", target, Source(), "MCF_AUTOSAR_460"};
  }
  QTemporaryDir dir_, home_, out_;
};

TEST_F(Autosar3Jobs, ASaveAsJobWritesTheAutosar4CopyAtItsTargetOnly) {
  const Ar3Files before = Ar3JobsSnapshot(Path(QStringLiteral("ws")));
  // Refused: the target folder is not there. Nothing is written anywhere.
  const Ar3JobRun refused = Run(kAr3JobsProgram, SaveAsJob(out_.filePath(QStringLiteral("missing/Copy.mcf"))));
  EXPECT_NE(refused.code, 0) << refused.out.toStdString();
  EXPECT_EQ(Ar3JobsSnapshot(Path(QStringLiteral("ws"))), before);
  EXPECT_TRUE(Ar3JobsSnapshot(out_.path()).isEmpty());

  const QString copy = out_.filePath(QStringLiteral("Copy.mcf"));
  const Ar3JobRun saved = Run(kAr3JobsProgram, SaveAsJob(copy));
  ASSERT_EQ(saved.code, 0) << saved.out.toStdString();
  EXPECT_EQ(Ar3JobsSnapshot(Path(QStringLiteral("ws"))), before);
  mr::imex::McfFile mcf;
  ASSERT_TRUE(mr::imex::ReadMcfFile(copy, &mcf, nullptr));
  EXPECT_EQ(mcf.arSchema, QStringLiteral("460"));
  QStringList listed;
  for (const mr::imex::McfFileRef& r : mcf.fileRefs) {
    listed << r.arxml;
    EXPECT_EQ(mr::test::SchemaFindings(mr::imex::ResolveMcfPath(copy, r.arxml)), QStringList()) << r.arxml.toStdString();
  }
  listed.sort();
  EXPECT_EQ(listed, QStringList({"AUTOSAR3_BaseTypes_AR4.arxml", "can_321_one_ecu_AR4.arxml", "design_321_AR4.arxml"}))
      << listed.join(u' ').toStdString();
}

// Killed at any rename of its save, the job leaves the source as it was; the target holds the
// whole copy or nothing once the next open has looked at it.
TEST_F(Autosar3Jobs, ASaveAsJobKilledAtAnyRenameLeavesTheSourceAsItWas) {
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed";
  const Ar3Files before = Ar3JobsSnapshot(Path(QStringLiteral("ws")));
  const QString copy = out_.filePath(QStringLiteral("Copy.mcf"));
  // The journal, three documents, the settings and the workspace file at most.
  constexpr int kRenames = 6;
  bool sawNone = false, sawCopy = false;
  for (int n = 1; n <= kRenames + 1; ++n) {
    SCOPED_TRACE(n);
    ASSERT_TRUE(QDir(out_.path()).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(out_.path()));
    const Ar3JobRun killed =
        Run(strace, QStringList{"-f", "-qq", "-o", "/dev/null", "-e", "trace=rename,renameat,renameat2", "-e",
                                QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=%1").arg(n),
                                kAr3JobsProgram} +
                        SaveAsJob(copy));
    EXPECT_EQ(Ar3JobsSnapshot(Path(QStringLiteral("ws"))), before) << killed.out.toStdString();
    mr::imex::LoadedWorkspace ws;
    mr::imex::ReadError error;
    if (mr::imex::StatWorkspaceFile(copy) == mr::imex::PathKind::Regular) {
      EXPECT_TRUE(mr::imex::LoadWorkspace(copy, &ws, &error)) << error.Text().toStdString();
      sawCopy = true;
    } else {
      sawNone = true;
    }
    EXPECT_EQ(Ar3JobsSnapshot(Path(QStringLiteral("ws"))), before);
  }
  EXPECT_TRUE(sawNone);
  EXPECT_TRUE(sawCopy);
}

// The project jobs would save the workspace in place: a new workspace over an AUTOSAR 3 one and
// a silent update of one are refused with the way to convert it, and write none of its files.
TEST_F(Autosar3Jobs, ProjectJobsOnAnAutosar3WorkspaceRefuseAndWriteNothingOfIt) {
  const struct {
    const char* job;
    const char* workspace;
  } cases[] = {{"-n", "Body3202.mcf"}, {"-s", "Design3201.mcf"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.job);
    QFile mpa(Path(QStringLiteral("DemoEcu.mpa")));
    ASSERT_TRUE(mpa.open(QIODevice::ReadOnly));
    QByteArray text = mpa.readAll();
    mpa.close();
    text.replace("ws/Body3202.mcf", QByteArray("ws/") + c.workspace);
    ASSERT_TRUE(mpa.open(QIODevice::WriteOnly | QIODevice::Truncate));
    mpa.write(text);
    mpa.close();
    const Ar3Files before = Ar3JobsSnapshot(Path(QStringLiteral("ws")));
    const Ar3JobRun r = Run(kAr3JobsProgram, {QString::fromLatin1(c.job), QStringLiteral("DemoEcu.mpa")});
    EXPECT_NE(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Convert Workspace")) && r.out.contains(QStringLiteral("MerovanPNT -a job")))
        << r.out.toStdString();
    EXPECT_EQ(Ar3JobsSnapshot(Path(QStringLiteral("ws"))), before);
  }
}

// A new workspace whose project's ECU extract is AUTOSAR 3 takes the extract's AUTOSAR 4 form,
// written beside it; the extract stays byte for byte.
TEST_F(Autosar3Jobs, ANewWorkspaceTakesAnAutosar3ExtractInItsAutosar4Form) {
  QFile extract(Path(QStringLiteral("EcuExtract.arxml")));
  ASSERT_TRUE(extract.remove());
  ASSERT_TRUE(QFile::copy(kAr3Fixtures + QStringLiteral("can_321_one_ecu.arxml"), extract.fileName()));
  QFile mpa(Path(QStringLiteral("DemoEcu.mpa")));
  ASSERT_TRUE(mpa.open(QIODevice::ReadOnly));
  QByteArray text = mpa.readAll();
  mpa.close();
  text.replace("ws/Body3202.mcf", "new/DemoEcu.mcf");
  ASSERT_TRUE(mpa.open(QIODevice::WriteOnly | QIODevice::Truncate));
  mpa.write(text);
  mpa.close();
  const Ar3Files before = Ar3JobsSnapshot(dir_.path());
  const Ar3JobRun r = Run(kAr3JobsProgram, {QStringLiteral("-n"), QStringLiteral("DemoEcu.mpa")});
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  const Ar3Files after = Ar3JobsSnapshot(dir_.path());
  for (auto it = before.cbegin(); it != before.cend(); ++it) EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
  mr::imex::McfFile mcf;
  ASSERT_TRUE(mr::imex::ReadMcfFile(Path(QStringLiteral("new/DemoEcu.mcf")), &mcf, nullptr));
  QStringList listed;
  for (const mr::imex::McfFileRef& ref : mcf.fileRefs) listed << ref.arxml;
  // The converted form is the new workspace's own file, in its folder; none is made beside the extract.
  EXPECT_TRUE(listed.contains(QStringLiteral("EcuExtract_AR4.arxml"))) << listed.join(u' ').toStdString();
  EXPECT_FALSE(listed.contains(QStringLiteral("../EcuExtract.arxml"))) << listed.join(u' ').toStdString();
  EXPECT_EQ(mr::test::SchemaFindings(Path(QStringLiteral("new/EcuExtract_AR4.arxml"))), QStringList());
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("EcuExtract_AR4.arxml"))));
}

// The AUTOSAR 4 form of an AUTOSAR 3 workspace whose compu method has a category of another
// spelling ("TEXT-TABLE", which no AUTOSAR 4 release allows), saved as a copy: the release
// written, the chosen one or the conversion's own, refuses the value by name and nothing is
// written, unless it is to be left out; then the copy lacks only that category. The source stays
// byte for byte.
TEST_F(Autosar3Jobs, ASaveAsOfACarriedOverValueTheReleaseRefusesIsRefusedOrLeavesItOut) {
  const QString fixtures = QStringLiteral(MR_TEST_DATA "/arxml/ar3_category/");
  ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("gears")));
  for (const QString& f : QDir(fixtures).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(fixtures + f, Path(QStringLiteral("gears/") + f)));
  const QString source = Path(QStringLiteral("gears/Gears30.mcf"));
  const struct {
    QString schema;
    bool drop;
    QString release;
  } cases[] = {{"MCF_AUTOSAR_413", false, "4.1.3"},
               {"MCF_AUTOSAR_413", true, "4.1.3"},
               // The newest release, named and (a save as without a schema) as the conversion's own.
               {mr::imex::DefaultSchema().McfName(), false, mr::imex::DefaultSchema().release},
               {"", true, mr::imex::DefaultSchema().release}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.schema.toStdString() + (c.drop ? " dropping" : ""));
    const Ar3Files before = Ar3JobsSnapshot(Path(QStringLiteral("gears")));
    QTemporaryDir out;
    const QString copy = out.filePath(QStringLiteral("Copy.mcf"));
    QStringList args{"-a", "job", copy, source, c.schema};
    if (c.drop) args << QStringLiteral("-dropunsupported");
    const Ar3JobRun r = Run(kAr3JobsProgram, args);
    EXPECT_EQ(Ar3JobsSnapshot(Path(QStringLiteral("gears"))), before);
    const QString item = QStringLiteral("/Gearbox/GearNames: CATEGORY: ");
    EXPECT_TRUE(r.out.contains(item) && r.out.contains(QStringLiteral("TEXT-TABLE")) &&
                r.out.contains(QStringLiteral("(AUTOSAR %1)").arg(c.release)))
        << r.out.toStdString();
    if (!c.drop) {
      EXPECT_NE(r.code, 0) << r.out.toStdString();
      EXPECT_TRUE(r.out.contains(QStringLiteral("AUTOSAR %1 cannot hold 1 item").arg(c.release)))
          << r.out.toStdString();
      EXPECT_TRUE(Ar3JobsSnapshot(out.path()).isEmpty()) << "nothing is written";
      continue;
    }
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Left out: ")) && r.out.contains(item)) << r.out.toStdString();
    const QString written = out.filePath(QStringLiteral("gears_302_AR4.arxml"));
    EXPECT_EQ(mr::test::SchemaFindings(written), QStringList());
    QFile f(written);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("TEXT-TABLE"));
    EXPECT_TRUE(bytes.contains("<SHORT-NAME>GearNames</SHORT-NAME>") && bytes.contains("<VT>Forward</VT>"));
    EXPECT_TRUE(bytes.contains("<CATEGORY>IDENTICAL</CATEGORY>"));
  }
}

}  // namespace
