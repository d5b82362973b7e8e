// MRSwcGen on several hundred component types, whose system-information parts are made while its
// pre-check runs: the files are those of a run whose check is another program's
// (-mc, the parts made after it), and a check that finds an error, on the first component type or
// on the last, still fails the run with its findings printed, nothing written, no output folder
// made and the workspace as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "console/console_workspace.h"
#include "console/swcgen_exit_codes.h"
#include "tests/console/program_outcome.h"
#include "tests/file_hashes.h"

namespace {

const QString kPartsBin = QStringLiteral(MR_BINARY_DIR "/bin/");

// A workspace of several hundred component types as make-big-workspace writes them (their parts
// are made a few hundred at a time: enough for the check to end while they are being made), with
// the names of those to generate for in the workspace's order.
struct ManyTypes {
  QTemporaryDir dir;
  QString mcf;
  QStringList names;
  ManyTypes() {
    const QString ws = dir.filePath(u"ws"_qs);
    const ProgramOutcome made = RunConsoleProgram(QStringLiteral(MR_SOURCE_DIR "/scripts/make-big-workspace"),
                                                  {u"--compact"_qs, u"--short-names"_qs, ws, u"0.1"_qs});
    EXPECT_EQ(made.code, 0) << made.out.toStdString();
    mcf = ws + u"/Big.mcf"_qs;
    ConsoleWorkspace workspace;
    QString error;
    EXPECT_TRUE(workspace.LoadConfiguration(mcf, &error)) << error.toStdString();
    for (const ModelNode& c : workspace.ComponentTypes())
      if (IsGeneratableComponentTypeTag(c.Tag())) names << c.ShortName();
  }
  QString Out(const QString& name) const { return dir.filePath(name); }
  QMap<QString, QByteArray> Workspace() const { return mr::test::FolderHashes(dir.filePath(u"ws"_qs)); }
  ProgramOutcome Generate(const QString& out, const QStringList& more = {}) const {
    return RunConsoleProgram(kPartsBin + u"MRSwcGen"_qs, QStringList{u"-d"_qs, mcf, u"-m"_qs, names.join(u';'), u"-g"_qs,
                                                                       u"c"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs, out} + more);
  }
};

TEST(SwcGenPartsBesideCheck, TheFilesAreThoseOfARunWhoseCheckIsAnotherProgram) {
  const ManyTypes t;
  ASSERT_GT(t.names.size(), 512);
  const QMap<QString, QByteArray> workspace = t.Workspace();
  const ProgramOutcome beside = t.Generate(t.Out(u"beside"_qs));
  ASSERT_EQ(beside.code, swcgen::kExitSuccess) << beside.out.right(2000).toStdString();
  const ProgramOutcome after = t.Generate(t.Out(u"after"_qs), {u"-mc"_qs});
  ASSERT_EQ(after.code, swcgen::kExitSuccess) << after.out.right(2000).toStdString();
  const QMap<QString, QByteArray> files = mr::test::FolderHashes(t.Out(u"beside"_qs));
  // Two contract headers and a template per component type, and the shared type header.
  EXPECT_EQ(files.size(), 3 * t.names.size() + 1);
  for (const QString& name : {t.names.first(), t.names.last()})
    for (const QString& file : {u"Rte_"_qs + name + u".h"_qs, u"Rte_"_qs + name + u"_Type.h"_qs, name + u".c"_qs})
      EXPECT_TRUE(files.contains(file)) << file.toStdString();
  EXPECT_TRUE(files.contains(u"Rte_Type.h"_qs));
  EXPECT_EQ(files, mr::test::FolderHashes(t.Out(u"after"_qs)));
  EXPECT_EQ(t.Workspace(), workspace);
}

TEST(SwcGenPartsBesideCheck, AnErrorFoundStillFailsTheRunWithNothingWritten) {
  const ManyTypes t;
  ASSERT_GT(t.names.size(), 512);
  const QString components = t.dir.filePath(u"ws/arxml"_qs);
  const QStringList files = QDir(components).entryList({u"components_*.arxml"_qs}, QDir::Files, QDir::Name);
  ASSERT_GE(files.size(), 2);
  // The interface of a port of the first component type, or of the last, named wrong.
  for (const bool last : {false, true}) {
    SCOPED_TRACE(last ? "on the last component type" : "on the first component type");
    QFile file(components + u'/' + (last ? files.last() : files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    file.close();
    const QByteArray tag = "<PROVIDED-INTERFACE-TREF DEST=\"SENDER-RECEIVER-INTERFACE\">";
    const qsizetype at = last ? original.lastIndexOf(tag) : original.indexOf(tag);
    ASSERT_GE(at, 0);
    const qsizetype end = original.indexOf("</PROVIDED-INTERFACE-TREF>", at);
    QByteArray broken = original;
    broken.replace(at + tag.size(), end - at - tag.size(), "/Interfaces0/NoSuchInterface");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(broken), broken.size());
    file.close();
    const QMap<QString, QByteArray> workspace = t.Workspace();
    const QString out = t.Out(last ? u"out-last"_qs : u"out-first"_qs);
    const ProgramOutcome run = t.Generate(out);
    EXPECT_FALSE(run.crashed);
    EXPECT_EQ(run.code, swcgen::kExitFailure) << run.out.right(2000).toStdString();
    EXPECT_EQ(run.out.count(u"[Error] RTE40001 - "_qs), 1) << run.out.right(2000).toStdString();
    EXPECT_TRUE(run.out.contains(u"the reference to /Interfaces0/NoSuchInterface cannot be resolved."_qs));
    EXPECT_TRUE(run.out.contains(u"\n1 Errors\n"_qs)) << run.out.right(500).toStdString();
    EXPECT_FALSE(run.out.contains(u"[Error] RTE - "_qs));
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_EQ(t.Workspace(), workspace);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(original), original.size());
  }
}

}  // namespace
