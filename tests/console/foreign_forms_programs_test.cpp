// Files as other AUTOSAR tools write them, one form each (tests/foreign_forms.h), walked through
// the programs as users run them, each a process of its own without a display: the design
// program renames a data type and saves with its Save command (only the renamed element and the
// reference to it in another file change, in their files' form; every other file keeps its
// bytes; nothing new for the schema), the checker names a bad short name by its file and line,
// the generator writes the component's contract header, and MRImEx imports a component's file
// into another workspace and exports that workspace (the supplier's folder keeps its bytes; the
// export validates and keeps what the model does not know). A form the programs refuse is refused
// by each of them, naming the file and the reason, with nothing written.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tests/file_bytes.h"
#include "tests/foreign_forms.h"
#include "tests/schema_check.h"
#include "tests/tools/MRImEx/imex_process.h"

namespace {

using mr::test::ForeignForm;
using mr::test::FormFiles;

struct FormRun {
  int code = -1;
  bool crashed = false;
  QString out;
};

FormRun RunFormProgram(const QString& program, const QStringList& args) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(u"DISPLAY"_qs);
  env.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
  p.setProcessEnvironment(env);
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  EXPECT_TRUE(p.waitForFinished(120000)) << program.toStdString();
  return {p.exitCode(), p.exitStatus() != QProcess::NormalExit, QString::fromUtf8(p.readAll())};
}

const QString kFormBin = QStringLiteral(MR_BINARY_DIR "/bin/");

class ForeignFormsPrograms : public ::testing::TestWithParam<ForeignForm> {
 protected:
  void SetUp() override {
    files = GetParam().make(mr::test::ForeignFormPlainFiles());
    ASSERT_EQ(files.size(), 5u);
    mcf = mr::test::PutForeignFormWorkspace(dir.filePath(u"ws"_qs), files);
  }
  QString Ws(const QString& name) const { return dir.filePath(u"ws/"_qs + name); }

  QTemporaryDir dir;
  FormFiles files;
  QString mcf;
};

class ForeignFormsRefused : public ForeignFormsPrograms {};

TEST_P(ForeignFormsRefused, EveryProgramRefusesTheForm) {
  const QString out = dir.filePath(u"out"_qs);
  QDir().mkpath(out);
  const auto before = mr::test::FolderHashes(dir.path());
  const struct {
    const char* what;
    QString program;
    QStringList args;
  } runs[] = {
      {"checker", kFormBin + u"MRWspChecker"_qs, {u"-d"_qs, mcf, u"-m"_qs, u"Mirror"_qs}},
      {"generator", kFormBin + u"MRSwcGen"_qs, {u"-d"_qs, mcf, u"-m"_qs, u"Window"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out}},
      {"design program", QStringLiteral(MR_SAVE_COMMAND_RUN), {u"--rename"_qs, u"/Shared/Types/Speed_T"_qs, u"Velocity_T"_qs, mcf}},
      {"export", kFormBin + u"MRImEx"_qs, {u"-d"_qs, mcf, u"-ef"_qs, dir.filePath(u"out/All.arxml"_qs)}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(r.what);
    const FormRun run = RunFormProgram(r.program, r.args);
    ASSERT_FALSE(run.crashed) << run.out.toStdString();
    EXPECT_NE(run.code, 0) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(GetParam().refusal)) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains(Ws(u"Types.arxml"_qs)) || run.out.contains(Ws(u"Door.arxml"_qs))) << run.out.toStdString();
    EXPECT_EQ(mr::test::FolderHashes(dir.path()), before);
  }
}

// The design program's rename and Save change the renamed element and the reference to it only.
TEST_P(ForeignFormsPrograms, TheDesignProgramsSaveChangesOnlyTheRename) {
  const mr::test::FolderWatch watch(dir.filePath(u"ws"_qs));
  const FormRun run = RunFormProgram(QStringLiteral(MR_SAVE_COMMAND_RUN), {u"--rename"_qs, u"/Shared/Types/Speed_T"_qs, u"Velocity_T"_qs, mcf});
  ASSERT_FALSE(run.crashed) << run.out.toStdString();
  ASSERT_EQ(run.code, 0) << run.out.toStdString();
  EXPECT_FALSE(run.out.contains(u"[box]"_qs)) << run.out.toStdString();
  EXPECT_EQ(watch.Written(), QStringList({u"Interfaces.arxml"_qs, u"Types.arxml"_qs}));
  EXPECT_EQ(mr::test::FileBytes(Ws(u"Types.arxml"_qs)).toStdString(),
            GetParam().Saved(QByteArray(files[u"Types.arxml"_qs]).replace(">Speed_T<", ">Velocity_T<")).toStdString());
  EXPECT_EQ(mr::test::FileBytes(Ws(u"Interfaces.arxml"_qs)).toStdString(),
            GetParam().Saved(QByteArray(files[u"Interfaces.arxml"_qs]).replace("/Speed_T<", "/Velocity_T<")).toStdString());
  EXPECT_EQ(watch.NewFindings().join(u'\n').toStdString(), "");
}

// The checker names the bad short name by its file and line, once, and writes nothing; the
// generator writes the component's header with its port's read and the type named.
TEST_P(ForeignFormsPrograms, TheCheckerAndTheGeneratorReadTheForm) {
  const auto before = mr::test::FolderHashes(dir.filePath(u"ws"_qs));
  const FormRun check = RunFormProgram(kFormBin + u"MRWspChecker"_qs, {u"-d"_qs, mcf, u"-m"_qs, u"Mirror"_qs});
  ASSERT_FALSE(check.crashed) << check.out.toStdString();
  EXPECT_EQ(check.code, 1) << check.out.toStdString();
  const int line = mr::test::LineOf(files[u"Mirror.arxml"_qs], "<SHORT-NAME>Speed-In<");
  const QString finding =
      QStringLiteral("[error]   40003: /Shared/Components/Mirror/Speed-In: \"Speed-In\" is not a valid short name (Mirror.arxml line %1).")
          .arg(line);
  EXPECT_EQ(check.out.count(finding), 1) << check.out.toStdString();
  if (GetParam().schemaValid) {
    EXPECT_FALSE(check.out.contains(u"[warning]"_qs)) << check.out.toStdString();
  }
  for (const auto& [text, marker] : GetParam().mirrorFindings) {
    const QString placed = QStringLiteral("%1 (Mirror.arxml line %2: ").arg(text).arg(mr::test::LineOf(files[u"Mirror.arxml"_qs], marker));
    EXPECT_EQ(check.out.count(placed), 1) << placed.toStdString() << "\n" << check.out.toStdString();
  }
  EXPECT_FALSE(check.out.contains(u"40001"_qs)) << "every reference resolves\n" << check.out.toStdString();

  const QString out = dir.filePath(u"out"_qs);
  QDir().mkpath(out);
  const FormRun gen = RunFormProgram(kFormBin + u"MRSwcGen"_qs, {u"-d"_qs, mcf, u"-m"_qs, u"Window"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out});
  ASSERT_FALSE(gen.crashed) << gen.out.toStdString();
  EXPECT_EQ(gen.code, 0) << gen.out.toStdString();
  EXPECT_TRUE(mr::test::FileBytes(out + u"/Rte_Window.h"_qs).contains("Std_ReturnType Rte_Read_Window_SpeedIn_Speed(Speed_T* data);"))
      << gen.out.toStdString();
  EXPECT_EQ(mr::test::FolderHashes(dir.filePath(u"ws"_qs)), before);
}

// A component's file delivered from a supplier's folder is imported into a workspace that holds
// the shared types and interfaces; the export of that workspace keeps what the model does not know.
TEST_P(ForeignFormsPrograms, ImportAndExportKeepWhatTheModelDoesNotKnow) {
  const QString supplier = dir.filePath(u"supplier"_qs), delivered = supplier + u"/Door.arxml"_qs;
  QDir().mkpath(supplier);
  mr::test::PutFileBytes(delivered, files[u"Door.arxml"_qs]);
  const QString target = mr::test::PutForeignFormWorkspace(
      dir.filePath(u"target"_qs), {{u"Types.arxml"_qs, files[u"Types.arxml"_qs]}, {u"Interfaces.arxml"_qs, files[u"Interfaces.arxml"_qs]}});
  const auto suppliers = mr::test::FolderHashes(supplier);
  const mr::test::FolderWatch watch(dir.filePath(u"target"_qs));
  const mr::test::ImExProcessRun in = mr::test::RunImExProcess({u"-d"_qs, target, u"-if"_qs, delivered});
  ASSERT_EQ(in.code, 0) << in.err.toStdString() << in.out.toStdString();
  EXPECT_EQ(mr::test::FolderHashes(supplier), suppliers) << "the delivered file stays as it was";
  EXPECT_EQ(watch.NewFindings().join(u'\n').toStdString(), "");
  for (const QString& f : watch.Written())
    EXPECT_TRUE(f == u"W.mcf"_qs || f.endsWith(u".ini"_qs)) << f.toStdString() << " written by the import";

  const QString exported = dir.filePath(u"All.arxml"_qs);
  const mr::test::ImExProcessRun ex = mr::test::RunImExProcess({u"-d"_qs, target, u"-ef"_qs, exported});
  if (!GetParam().schemaValid && !GetParam().relativeReferences && GetParam().kept.isEmpty()) {
    // What the release refuses (a reference without DEST) refuses the export, naming it.
    EXPECT_EQ(ex.code, 5) << ex.err.toStdString();
    EXPECT_TRUE(ex.err.contains(u"required attribute DEST is missing"_qs)) << ex.err.toStdString();
    EXPECT_FALSE(QFile::exists(exported));
    return;
  }
  ASSERT_EQ(ex.code, 0) << ex.err.toStdString();
  const QByteArray all = mr::test::FileBytes(exported);
  for (const char* name : {"<SHORT-NAME>Door_Cyclic</SHORT-NAME>", "<SHORT-NAME>SpeedOut</SHORT-NAME>", "<SHORT-NAME>Speed_T</SHORT-NAME>"})
    EXPECT_TRUE(all.contains(name)) << name;
  for (const QString& k : GetParam().kept) EXPECT_TRUE(all.contains(k.toUtf8())) << k.toStdString();
  const QStringList findings = mr::test::SchemaFindings(exported);
  if (GetParam().schemaValid) {
    EXPECT_EQ(findings.join(u'\n').toStdString(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ForeignFormsPrograms, ::testing::ValuesIn(mr::test::ForeignFormsTaken(mr::test::FormTaken::kAsAutosar)),
                         [](const ::testing::TestParamInfo<ForeignForm>& i) { return mr::test::ForeignFormId(i.param); });
INSTANTIATE_TEST_SUITE_P(Forms, ForeignFormsRefused, ::testing::ValuesIn(mr::test::ForeignFormsTaken(mr::test::FormTaken::kRefused)),
                         [](const ::testing::TestParamInfo<ForeignForm>& i) { return mr::test::ForeignFormId(i.param); });

}  // namespace
