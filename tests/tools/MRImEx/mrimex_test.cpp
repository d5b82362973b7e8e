/*
 * Exercises the MRImEx command line by running export and import jobs on throwaway workspaces and
 * checking exit codes, messages and bytes on disk. MakeWorkspace copies fixtures into a temporary
 * folder and lists them in a W.mcf, then Execute parses the arguments and runs the job inside the
 * test process. Three of the tests start the built program instead and read its exit code and
 * output. FolderBytes snapshots taken before and after a job show whether it touched a file it
 * should have left alone, so a snapshot has to be taken after the setup and before the run.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_export.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/model.h"
#include "tools/MRImEx/exit_codes.h"
#include "tools/MRImEx/imex_job.h"
#include "tests/schema_check.h"
#include "tests/file_bytes.h"

using namespace mrimex;

namespace {

// MR_TEST_DATA has to be a string literal, since the compiler joins it to the folder name. The
// name may hold subfolders, and it may be a mere prefix such as "ar3/" to which a caller appends
// the rest.
QString Data(const char* name) { return QStringLiteral(MR_TEST_DATA "/arxml/") + QString::fromUtf8(name); }

// A workspace in `dir` listing copies of the given fixtures.
QString MakeWorkspace(const QTemporaryDir& dir, const QStringList& fixtures, int schemaCode) {
  // The fixed name allows one workspace per folder. The overwrite test below also relies on it,
  // because it expects W.settings.ini to count as a file of this workspace.
  const QString mcfPath = dir.filePath(QStringLiteral("W.mcf"));
  mr::imex::McfFile m = mr::imex::NewMcf(mcfPath, *mr::imex::SchemaByCode(schemaCode), QString());
  for (const QString& f : fixtures) {
    QFile::copy(Data(f.toUtf8().constData()), dir.filePath(f));
    mr::imex::McfFileRef r;
    // The entry is the bare file name, so it is relative to the folder of the .mcf, where the copy
    // was just placed.
    r.arxml = f;
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
  }
  QString err;
  // An ASSERT macro returns without a value and so cannot be used in a function that returns a
  // string. A failed save is recorded here and the path is still returned.
  EXPECT_TRUE(mr::imex::SaveMcfFile(m, mcfPath, &err)) << err.toStdString();
  return mcfPath;
}

// Maps file name to content, so comparing two snapshots finds added, removed and changed files
// alike. Hidden files are included, which makes a leftover dot file count as a difference.
// Subfolders are not entered; a test that cares about one takes a second snapshot of it.
QMap<QString, QByteArray> FolderBytes(const QString& folder) {
  QMap<QString, QByteArray> s;
  for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden)) s[fi.fileName()] = mr::test::FileBytes(fi.filePath());
  return s;
}

// What a run of the program would show: its exit code and the text of its two output channels.
struct RunResult {
  int rc;
  QString out, err;
};

// Runs a command line without starting a process. Arguments that do not parse never reach RunJob:
// they come back as kExitUsage with the parser's message in err, so callers check them the same
// way as a job that failed.
RunResult Execute(const QStringList& args) {
  ImExJob job;
  QString error;
  if (!ParseCommandLine(args, &job, &error)) return RunResult{kExitUsage, QString(), error};
  QString o, e;
  QTextStream out(&o), err(&e);
  const int rc = RunJob(job, out, err);
  out.flush();
  err.flush();
  return RunResult{rc, o, e};
}

}  // namespace

TEST(MRImExCommandLine, ParsesTheGeneratorsCallAndRefusesBadOnes) {
  ImExJob job;
  QString error;
  // The kinds arrive as one argument and are split at the semicolons, in the order given. The
  // paths need not exist, since parsing alone is tested here.
  ASSERT_TRUE(ParseCommandLine({"-d", "/w/a.mcf", "-ot", "ECUProject;ComponentType;DataType", "-ef", "/tmp/x", "-s", "autosar4.3.1"},
                               &job, &error));
  EXPECT_EQ(job.workspace, QStringLiteral("/w/a.mcf"));
  EXPECT_EQ(job.kinds, (QStringList{"ECUProject", "ComponentType", "DataType"}));
  EXPECT_EQ(job.exportFile, QStringLiteral("/tmp/x"));
  EXPECT_EQ(job.schemaName, QStringLiteral("autosar4.3.1"));
  // Each parse gets a fresh job, so a value left by an earlier call cannot satisfy a later check.
  // This one covers options that start with a slash, next to values that start with a slash too.
  ImExJob slash;
  EXPECT_TRUE(ParseCommandLine({"/d", "/w/a.mcf", "/ef", "/out.arxml"}, &slash, &error));
  EXPECT_EQ(slash.exportFile, QStringLiteral("/out.arxml"));
  ImExJob help;
  EXPECT_TRUE(ParseCommandLine({"-h"}, &help, &error));
  EXPECT_TRUE(help.help);

  // In order: a bare path without an option, an option without its value, a workspace with nothing
  // to do, an unknown option, and an export file without a workspace.
  const QStringList bad[] = {{"/w/a.mcf"}, {"-d"}, {"-d", "a.mcf"}, {"-x", "1"}, {"-ef", "o.arxml"}};
  for (const QStringList& args : bad) {
    ImExJob j;
    EXPECT_FALSE(ParseCommandLine(args, &j, &error)) << args.join(' ').toStdString();
    EXPECT_FALSE(error.isEmpty());
  }
  EXPECT_TRUE(Execute({"-h"}).out.contains(QStringLiteral("Exit codes:")));
}

TEST(MRImExExport, OneFileWorkspaceExportsToTheSameContent) {
  QTemporaryDir dir;
  const QString mcf = MakeWorkspace(dir, {"components.arxml"}, 32);
  const QString out = dir.filePath(QStringLiteral("out.arxml"));
  const RunResult r = Execute({"-d", mcf, "-ef", out, "-s", "autosar4.3.0"});
  // The comparison below means nothing if the job failed, so the test stops here and shows the
  // job's own error text.
  ASSERT_EQ(r.rc, kExitOk) << r.err.toStdString();
  // Byte equality is stricter than equal elements: order, white space and the schema header have
  // to survive the round trip as well. The release passed with -s therefore has to be the one the
  // fixture names.
  EXPECT_EQ(mr::test::FileBytes(out), mr::test::FileBytes(Data("components.arxml")));
}

// The kind names of the command line stand for the meta-classes of their kind.
TEST(MRImExExport, KindNamesStandForTheirMetaClasses) {
  // The second name is written in lower case on purpose: kind names are matched without regard to
  // case.
  const struct {
    const char* kind;
    std::set<std::string> tags;
  } cases[] = {
      {"ECUProject", {"SYSTEM"}},
      {"componenttype",
       {"APPLICATION-SW-COMPONENT-TYPE", "SENSOR-ACTUATOR-SW-COMPONENT-TYPE", "SERVICE-SW-COMPONENT-TYPE",
        "COMPLEX-DEVICE-DRIVER-SW-COMPONENT-TYPE", "ECU-ABSTRACTION-SW-COMPONENT-TYPE", "NV-BLOCK-SW-COMPONENT-TYPE",
        "PARAMETER-SW-COMPONENT-TYPE", "SERVICE-PROXY-SW-COMPONENT-TYPE", "COMPOSITION-SW-COMPONENT-TYPE"}},
      {"PortInterface",
       {"SENDER-RECEIVER-INTERFACE", "CLIENT-SERVER-INTERFACE", "PARAMETER-INTERFACE", "MODE-SWITCH-INTERFACE",
        "NV-DATA-INTERFACE", "TRIGGER-INTERFACE"}},
      {"Constant", {"CONSTANT-SPECIFICATION"}},
      {"Unit", {"UNIT", "PHYSICAL-DIMENSION"}},
  };
  for (const auto& c : cases) {
    QSet<mr::xml::NameId> tags;
    ASSERT_TRUE(mr::imex::KindTags(QString::fromLatin1(c.kind), &tags)) << c.kind;
    std::set<std::string> names;
    // The ids are turned back into their texts so that they compare with the literals above. Both
    // sides are sorted sets, so the order of the tags plays no part, but an extra tag fails just
    // as a missing one does.
    for (mr::xml::NameId t : tags) names.insert(std::string(mr::xml::Names::Text(t)));
    EXPECT_EQ(names, c.tags) << c.kind;
  }
}

TEST(MRImExExport, KindsSelectElementsAndSchemaNamesTheRelease) {
  QTemporaryDir dir;
  const QString mcf = MakeWorkspace(dir, {"components.arxml", "interfaces.arxml", "datatypes.arxml"}, 36);
  const QString out = dir.filePath(QStringLiteral("out.arxml"));
  // The workspace is created with schema code 36 while -s asks for 4.4.0. The export has to follow
  // the option, which shows as AUTOSAR_00046.xsd; the run without -s further down gives
  // AUTOSAR_00049.xsd from the same workspace.
  const RunResult r = Execute({"-d", mcf, "-ot", "ComponentType;DataType", "-ef", out, "-s", "autosar4.4.0"});
  ASSERT_EQ(r.rc, kExitOk) << r.err.toStdString();
  const QByteArray text = mr::test::FileBytes(out);
  EXPECT_TRUE(text.contains("AUTOSAR_00046.xsd"));
  EXPECT_TRUE(text.contains("<COMPOSITION-SW-COMPONENT-TYPE>"));
  EXPECT_TRUE(text.contains("<IMPLEMENTATION-DATA-TYPE>"));
  EXPECT_FALSE(text.contains("<SENDER-RECEIVER-INTERFACE>"));
  // A mapping set lives among data types but is not part of the DataType kind, so selecting that
  // kind must not bring it along.
  EXPECT_FALSE(text.contains("<DATA-TYPE-MAPPING-SET>"));
  EXPECT_FALSE(text.contains("<SHORT-NAME>Interfaces</SHORT-NAME>"));  // no empty package
  // The count follows from the three fixtures. Adding or removing a component type or data type in
  // them changes this number.
  EXPECT_TRUE(r.out.contains(QStringLiteral("Exported 18 elements")));

  // An element tag works as a kind too.
  const RunResult t = Execute({"-d", mcf, "-ot", "SENDER-RECEIVER-INTERFACE", "-ef", out});
  ASSERT_EQ(t.rc, kExitOk) << t.err.toStdString();
  EXPECT_TRUE(mr::test::FileBytes(out).contains("<SHORT-NAME>SpeedIf</SHORT-NAME>"));
  EXPECT_TRUE(mr::test::FileBytes(out).contains("AUTOSAR_00049.xsd"));  // the workspace's schema
}

TEST(MRImExExport, FailuresHaveTheirExitCodesAndWriteNothing) {
  QTemporaryDir dir;
  const QString mcf = MakeWorkspace(dir, {"components.arxml"}, 32);
  const QString out = dir.filePath(QStringLiteral("out.arxml"));
  // An AUTOSAR 3 release cannot be a target of the export, so its name is a usage error, in the
  // same class as an unknown kind.
  EXPECT_EQ(Execute({"-d", mcf, "-ef", out, "-s", "autosar3.2.1"}).rc, kExitUsage);
  EXPECT_EQ(Execute({"-d", mcf, "-ot", "NoSuchKind", "-ef", out}).rc, kExitUsage);
  const RunResult missing = Execute({"-d", dir.filePath(QStringLiteral("none.mcf")), "-ef", out});
  EXPECT_EQ(missing.rc, kExitInput);
  EXPECT_TRUE(missing.err.contains(QStringLiteral("none.mcf")));
  // The folder in the path does not exist. The export fails with the output code and does not
  // create it, unlike the missing workspace above, which is an input failure.
  EXPECT_EQ(Execute({"-d", mcf, "-ef", dir.filePath(QStringLiteral("no/dir/out.arxml"))}).rc, kExitOutput);
  // The first three failing runs all named this path, so a file here would mean that one of them
  // had begun to write before it found its error.
  EXPECT_FALSE(QFile::exists(out));
}

TEST(MRImExImport, AddsFilesOrRefusesClashesUntouched) {
  QTemporaryDir dir;
  const QString mcf = MakeWorkspace(dir, {"components.arxml"}, 32);
  // The file lies in the workspace's folder but is not listed yet. Importing it adds an entry with
  // its relative name, after the entry that was there.
  QFile::copy(Data("interfaces.arxml"), dir.filePath(QStringLiteral("interfaces.arxml")));
  const RunResult ok = Execute({"-d", mcf, "-if", dir.filePath(QStringLiteral("interfaces.arxml"))});
  ASSERT_EQ(ok.rc, kExitOk) << ok.err.toStdString();
  mr::imex::McfFile m;
  mr::imex::ReadError e;
  ASSERT_TRUE(mr::imex::ReadMcfFile(mcf, &m, &e));
  ASSERT_EQ(m.fileRefs.size(), 2u);
  EXPECT_EQ(m.fileRefs[1].arxml, QStringLiteral("interfaces.arxml"));

  // A delivery of elements the workspace holds alike is one element each: the file brings nothing.
  const QByteArray before = mr::test::FileBytes(mcf);
  // Taken after the successful import and before again.arxml and different.arxml are put in the
  // folder. That is why those two names are taken out of the later snapshot before the comparison.
  const auto files = FolderBytes(dir.path());
  QFile::copy(Data("components.arxml"), dir.filePath(QStringLiteral("again.arxml")));
  const RunResult alike = Execute({"-d", mcf, "-if", dir.filePath(QStringLiteral("again.arxml"))});
  EXPECT_EQ(alike.rc, kExitOk) << alike.err.toStdString();
  EXPECT_TRUE(alike.out.contains(QStringLiteral("delivered again alike"))) << alike.out.toStdString();
  // Guards the wording for a count of one, which must not be followed by a plural. The word
  // boundary keeps the pattern from matching inside a larger number: "21 elements" is fine, "1
  // elements" is not.
  EXPECT_FALSE(alike.out.contains(QRegularExpression(QStringLiteral("\\b1 elements")))) << alike.out.toStdString();
  EXPECT_EQ(mr::test::FileBytes(mcf), before);
  // One that differs refuses the import, naming the element.
  QFile different(dir.filePath(QStringLiteral("different.arxml")));
  ASSERT_TRUE(different.open(QIODevice::WriteOnly));
  // Renaming SpeedIn leaves /Components/Speedometer at its path but with other content. The same
  // path with different content is a clash, whereas the same path with the same content was
  // accepted above.
  different.write(mr::test::FileBytes(Data("components.arxml")).replace("<SHORT-NAME>SpeedIn</SHORT-NAME>", "<SHORT-NAME>SpeedIn2</SHORT-NAME>"));
  different.close();
  const RunResult clash = Execute({"-d", mcf, "-if", different.fileName()});
  EXPECT_EQ(clash.rc, kExitConflict);
  EXPECT_TRUE(clash.err.contains(QStringLiteral("/Components/Speedometer is already in the workspace"))) << clash.err.toStdString();
  // A file that cannot be read in full is an input failure and not a conflict, and it too leaves
  // the workspace file as it was.
  const RunResult broken = Execute({"-d", mcf, "-if", Data("broken/truncated.arxml")});
  EXPECT_EQ(broken.rc, kExitInput);
  EXPECT_EQ(mr::test::FileBytes(mcf), before);
  auto now = FolderBytes(dir.path());
  now.remove(QStringLiteral("again.arxml"));
  now.remove(QStringLiteral("different.arxml"));
  EXPECT_EQ(now, files);
}

// A file MRImEx takes into a workspace as it stands is a delivered file: the design program's
// lock of its elements, and its save, leave it as delivered.
TEST(MRImExImport, AFileTakenAsItStandsStaysAsDelivered) {
  QTemporaryDir dir;
  const QString mcf = MakeWorkspace(dir, {"components.arxml"}, 32);
  // QFile::copy does not create folders, so the supplier's folder has to exist first.
  QDir().mkpath(dir.filePath(QStringLiteral("supplier")));
  const QString file = dir.filePath(QStringLiteral("supplier/interfaces.arxml"));
  ASSERT_TRUE(QFile::copy(Data("interfaces.arxml"), file));
  const QByteArray delivered = mr::test::FileBytes(file), components = mr::test::FileBytes(dir.filePath(QStringLiteral("components.arxml")));
  QProcess p;
  p.start(QStringLiteral(MR_BINARY_DIR "/bin/MRImEx"), {"-d", mcf, "-if", file});
  ASSERT_TRUE(p.waitForFinished(60000));
  ASSERT_EQ(p.exitCode(), kExitOk) << p.readAllStandardError().toStdString();
  // The import ran in a process of its own, so nothing it initialised is present here. This
  // process sets itself up before it opens the workspace through the model.
  mr::imex::InitImex();
  mr::com::ComPtr<mr::objsrv::Model> model = mr::objsrv::Model::Create();
  ASSERT_EQ(model->Open(mcf, QString(), 0), S_OK);
  int doc = -1;
  for (int d = 0; d < model->DocumentCount(); ++d)
    if (QFileInfo(model->DocumentPath(d)) == QFileInfo(file)) doc = d;
  ASSERT_GE(doc, 0);
  EXPECT_TRUE(model->DocumentDelivered(doc));
  // The workspace has two documents, so this picks the other one: with doc 1 it looks at 0. The
  // file listed from the start must not count as delivered.
  EXPECT_FALSE(model->DocumentDelivered(doc == 0 ? 1 : 0));
  mr::com::ComPtr<mr::objsrv::IElement> e;
  ASSERT_EQ(model->FindByPath(QStringLiteral("/Interfaces/SpeedIf"), &e), S_OK);
  // The lock is a change to an element of the delivered file, so the save that follows does not
  // run on an untouched model. Neither file may differ afterwards.
  ASSERT_EQ(e.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(model), S_OK);
  EXPECT_EQ(mr::test::FileBytes(file), delivered);
  EXPECT_EQ(mr::test::FileBytes(dir.filePath(QStringLiteral("components.arxml"))), components);
}

TEST(MRImExExport, NeverWritesOverAFileOfTheWorkspace) {
  QTemporaryDir dir;
  const QString mcf = MakeWorkspace(dir, {"components.arxml", "datatypes.arxml"}, 32);
  // The folder has to exist for the target "sub/../datatypes.arxml" to resolve on disk.
  ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("sub"))));
  ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("datatypes.arxml")), dir.filePath(QStringLiteral("alias.arxml"))));
  const QByteArray components = mr::test::FileBytes(dir.filePath(QStringLiteral("components.arxml")));
  const QByteArray datatypes = mr::test::FileBytes(dir.filePath(QStringLiteral("datatypes.arxml")));
  const QByteArray workspace = mr::test::FileBytes(mcf);
  // Each target reaches the workspace in another way: a listed file, the workspace file itself, a
  // detour through a subfolder, a link, and a settings file that does not exist yet. Comparing the
  // spelling of paths would miss the detour and the link, and checking only existing files would
  // miss the last.
  const char* targets[] = {"components.arxml", "W.mcf", "sub/../datatypes.arxml", "alias.arxml", "W.settings.ini"};
  for (const char* t : targets) {
    const RunResult r = Execute({"-d", mcf, "-ef", dir.filePath(QString::fromUtf8(t))});
    EXPECT_EQ(r.rc, kExitUsage) << t;
    EXPECT_TRUE(r.err.contains(QStringLiteral("is a file of the workspace"))) << t << ": " << r.err.toStdString();
  }
  EXPECT_EQ(mr::test::FileBytes(dir.filePath(QStringLiteral("components.arxml"))), components);
  EXPECT_EQ(mr::test::FileBytes(dir.filePath(QStringLiteral("datatypes.arxml"))), datatypes);
  EXPECT_EQ(mr::test::FileBytes(mcf), workspace);
  // The refusal has to come before the output is opened, or an empty settings file would be left
  // behind.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("W.settings.ini"))));
  // Beside them is fine.
  EXPECT_EQ(Execute({"-d", mcf, "-ef", dir.filePath(QStringLiteral("export.arxml"))}).rc, kExitOk);
}

// A whole export of a one-file workspace gives the file back, whatever structure it has: empty
// element lists and package lists stay, and a file without packages gains none.
TEST(MRImExExport, WholeExportKeepsTheFilesStructure) {
  // The header names the 4.3.0 schema, matching schema code 32 and the -s option used below. With
  // another release the export would write another schema name and the byte comparison would fail.
  const char* head =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
      "xsi:schemaLocation=\"http://autosar.org/schema/r4.0 AUTOSAR_4-3-0.xsd\">\n";
  struct Case {
    const char* name;
    const char* body;
  } cases[] = {
      {"no packages", ""},
      {"empty package list", "  <AR-PACKAGES/>\n"},
      {"empty element list",
       "  <AR-PACKAGES>\n    <AR-PACKAGE>\n      <SHORT-NAME>Types</SHORT-NAME>\n      <ELEMENTS/>\n"
       "    </AR-PACKAGE>\n  </AR-PACKAGES>\n"},
      {"element list with a comment only",
       "  <AR-PACKAGES>\n    <AR-PACKAGE>\n      <SHORT-NAME>Types</SHORT-NAME>\n      <ELEMENTS>\n"
       "        <!-- filled by the integrator -->\n      </ELEMENTS>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n"},
      {"empty sub-packages beside elements",
       "  <AR-PACKAGES>\n    <AR-PACKAGE>\n      <SHORT-NAME>Top</SHORT-NAME>\n      <ELEMENTS/>\n"
       "      <AR-PACKAGES>\n        <AR-PACKAGE>\n          <SHORT-NAME>Sub</SHORT-NAME>\n"
       "          <ELEMENTS>\n            <SW-BASE-TYPE>\n              <SHORT-NAME>uint8</SHORT-NAME>\n"
       "            </SW-BASE-TYPE>\n          </ELEMENTS>\n        </AR-PACKAGE>\n"
       "        <AR-PACKAGE>\n          <SHORT-NAME>Empty</SHORT-NAME>\n        </AR-PACKAGE>\n"
       "      </AR-PACKAGES>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n"},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QByteArray text = QByteArray(head) + c.body + "</AUTOSAR>\n";
    const QString file = dir.filePath(QStringLiteral("in.arxml"));
    {
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(text);
    }
    const QString mcfPath = dir.filePath(QStringLiteral("W.mcf"));
    mr::imex::McfFile m = mr::imex::NewMcf(mcfPath, *mr::imex::SchemaByCode(32), QString());
    mr::imex::McfFileRef r;
    r.arxml = QStringLiteral("in.arxml");
    r.rootItem = QStringLiteral("PACKAGE");
    m.fileRefs.push_back(r);
    QString err;
    ASSERT_TRUE(mr::imex::SaveMcfFile(m, mcfPath, &err)) << err.toStdString();
    const QString out = dir.filePath(QStringLiteral("out.arxml"));
    const RunResult run = Execute({"-d", mcfPath, "-ef", out, "-s", "autosar4.3.0"});
    ASSERT_EQ(run.rc, kExitOk) << c.name << ": " << run.err.toStdString();
    // Compared as std::string so that a failure prints readable text with the lines that differ.
    EXPECT_EQ(mr::test::FileBytes(out).toStdString(), text.toStdString()) << c.name;
  }
}

namespace {

// An AUTOSAR 3 workspace is exported in its AUTOSAR 4 form as the generator asks for it; the
// workspace's own files stay as they are.
TEST(MRImEx, Autosar3WorkspacesExportTheirAutosar4Form) {
  const struct {
    const char* mcf;
    const char* element;  // a short name the export holds
  } cases[] = {
      {"Types30.mcf", "<SHORT-NAME>Counter</SHORT-NAME>"},
      {"Design3201.mcf", "<SHORT-NAME>ControllerBehavior</SHORT-NAME>"},
      {"Body3202.mcf", "<SHORT-NAME>Chassis</SHORT-NAME>"},
      {"PlainNoSchema.mcf", "<SHORT-NAME>DoorSensor</SHORT-NAME>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mcf);
    // The output goes to a second folder, so the workspace's folder can be compared as a whole,
    // without leaving out the export.
    QTemporaryDir ws, outDir;
    // The whole fixture folder is copied because the workspace files of the cases lie in it
    // together with the files beside them.
    for (const QFileInfo& fi : QDir(Data("ar3")).entryInfoList(QDir::Files)) QFile::copy(fi.filePath(), ws.filePath(fi.fileName()));
    const auto before = FolderBytes(ws.path());
    const QString out = outDir.filePath(QStringLiteral("out.arxml"));
    const RunResult run = Execute({"-d", ws.filePath(QString::fromUtf8(c.mcf)), "-ot", "ECUProject;ComponentType;DataType",
                                   "-ef", out});
    ASSERT_EQ(run.rc, kExitOk) << run.err.toStdString();
    EXPECT_EQ(FolderBytes(ws.path()), before);
    mr::xml::DocTree t;
    // The export is read back and checked against the default schema, because the run gave no -s.
    // Each finding becomes a failure of its own, so one run lists them all.
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(out, t);
    ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
    for (const QString& i : mr::test::SchemaFindings(t, mr::imex::DefaultSchema().Mask()))
      ADD_FAILURE() << i.toStdString();
    EXPECT_TRUE(mr::test::FileBytes(out).contains(c.element));
  }
  // Files are not imported into a workspace that is not converted.
  QTemporaryDir ws;
  for (const QFileInfo& fi : QDir(Data("ar3")).entryInfoList(QDir::Files)) QFile::copy(fi.filePath(), ws.filePath(fi.fileName()));
  // The refused import must leave the folder as it was, including no half-made converted files.
  const auto before = FolderBytes(ws.path());
  const RunResult run = Execute({"-d", ws.filePath(QStringLiteral("Types30.mcf")), "-if", Data("components.arxml")});
  EXPECT_EQ(run.rc, kExitInput);
  EXPECT_TRUE(run.err.contains(QLatin1String("is AUTOSAR 3")) && run.err.contains(QLatin1String("MerovanPNT -a job")))
      << run.err.toStdString();
  EXPECT_EQ(FolderBytes(ws.path()), before);
}

// Every AUTOSAR 3 file imports as its AUTOSAR 4 form in the workspace's release, a new file in the
// workspace's folder that the workspace lists (with the base types it needs); the file itself
// and its folder stay as they are, and what has no AUTOSAR 4 form is named.
TEST(MRImExImport, Autosar3FilesComeInAsTheirAutosar4Form) {
  // baseTypes says whether a second file with base types is expected beside the imported form. The
  // schema codes vary so that the conversion is tried for several target releases.
  const struct {
    const char* file;
    int schemaCode;
    const char* element;  // a short name the imported form holds
    bool baseTypes;
  } cases[] = {
      {"types_302.arxml", 29, "<SHORT-NAME>Counter</SHORT-NAME>", true},
      {"design_321.arxml", 29, "<SHORT-NAME>ControllerBehavior</SHORT-NAME>", true},
      {"can_321_one_ecu.arxml", 36, "<SHORT-NAME>DoorEcu</SHORT-NAME>", false},
      {"can_321_two_ecus.arxml", 33, "<SHORT-NAME>DoorEcu</SHORT-NAME>", false},
      {"can_plain_one_ecu.arxml", 29, "<SHORT-NAME>DoorEcu</SHORT-NAME>", false},
      {"can_plain_two_ecus.arxml", 36, "<SHORT-NAME>DoorEcu</SHORT-NAME>", false},
      {"plain_toplevel.arxml", 31, "<SHORT-NAME>DoorSensor</SHORT-NAME>", true},
      {"../ar3_rules/rules_321.arxml", 36, "<SHORT-NAME>QueueBehavior</SHORT-NAME>", true},
      {"../ar3_rules/not_converted_314.arxml", 29, "<SHORT-NAME>ClientBehavior</SHORT-NAME>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QTemporaryDir dir;
    const QString mcf = MakeWorkspace(dir, {}, c.schemaCode);
    // Only the file name is kept, so "../ar3_rules/rules_321.arxml" becomes "in/rules_321.arxml".
    // The subfolder keeps the delivery apart from the workspace's own files.
    const QString original = dir.filePath(QStringLiteral("in/") + QFileInfo(QString::fromUtf8(c.file)).fileName());
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("in"))));
    ASSERT_TRUE(QFile::copy(Data("ar3/") + QString::fromUtf8(c.file), original));
    const QByteArray bytes = mr::test::FileBytes(original);
    const RunResult run = Execute({"-d", mcf, "-if", original});
    ASSERT_EQ(run.rc, kExitOk) << run.err.toStdString();
    EXPECT_EQ(mr::test::FileBytes(original), bytes);
    EXPECT_TRUE(run.out.contains(QLatin1String("imported in its AUTOSAR 4 form"))) << run.out.toStdString();
    // Nothing may appear next to the original; the converted file belongs one level up, beside the
    // workspace file.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("in"))).entryList(QDir::Files), QStringList{QFileInfo(original).fileName()});
    mr::imex::McfFile m;
    ASSERT_TRUE(mr::imex::ReadMcfFile(mcf, &m, nullptr));
    QStringList listed;
    for (const mr::imex::McfFileRef& r : m.fileRefs) listed << r.arxml;
    // Only the last suffix is dropped, so types_302.arxml gives types_302_AR4.arxml. The list
    // comparison below depends on order too: the imported form comes first and the base types
    // after it.
    const QString form = QFileInfo(original).completeBaseName() + QStringLiteral("_AR4.arxml");
    QStringList expected{form};
    if (c.baseTypes) expected << QStringLiteral("AUTOSAR3_BaseTypes_AR4.arxml");
    EXPECT_EQ(listed, expected);
    EXPECT_TRUE(mr::test::FileBytes(dir.filePath(form)).contains(c.element));
    // Written in the workspace's release, which each file names.
    for (const QString& f : listed) {
      // The release found in each file has to equal the mask of the workspace's one schema.
      // Checking the elements alone would not show that the file names a different release.
      EXPECT_EQ(mr::imex::ValidateArxmlFile(dir.filePath(f)).release, mr::imex::SchemaByCode(c.schemaCode)->Mask()) << f.toStdString();
      EXPECT_EQ(mr::test::SchemaFindings(dir.filePath(f)), QStringList());
    }
    // The workspace opens with the imported form.
    mr::imex::LoadedWorkspace ws;
    mr::imex::ReadError error;
    EXPECT_TRUE(mr::imex::LoadWorkspace(mcf, &ws, &error)) << error.Text().toStdString();
    // Imported again, the file's elements are in the workspace already, alike: it brings nothing
    // and nothing is written.
    const auto before = FolderBytes(dir.path()), beforeIn = FolderBytes(dir.filePath(QStringLiteral("in")));
    const RunResult again = Execute({"-d", mcf, "-if", original});
    EXPECT_EQ(again.rc, kExitOk) << again.err.toStdString();
    EXPECT_EQ(FolderBytes(dir.path()), before);
    EXPECT_EQ(FolderBytes(dir.filePath(QStringLiteral("in"))), beforeIn);
  }
}

}  // namespace

namespace {

// A supplier's folder that cannot be written: the files an import makes from its deliveries (the
// AUTOSAR 4 form of an AUTOSAR 3 file, the rest of a delivery that repeats the workspace's
// elements) are the workspace's own and go into the workspace's folder; the supplier's folder
// stays as it is and the import does not fail on it.
TEST(MRImExImport, FilesTheImportMakesGoIntoTheWorkspacesFolderNeverTheSuppliers) {
  // One interface that the workspace does not hold. Without it the second delivery would repeat
  // known elements only, bring nothing, and no file would be made.
  const QByteArray extra =
      "        <SENDER-RECEIVER-INTERFACE>\n          <SHORT-NAME>LampIf</SHORT-NAME>\n"
      "          <IS-SERVICE>false</IS-SERVICE>\n        </SENDER-RECEIVER-INTERFACE>\n";
  const struct {
    const char* name;
    const char* delivered;  // the file in the supplier's folder
    QByteArray bytes;
    const char* made;  // the workspace's file it comes in as
  } cases[] = {
      {"an AUTOSAR 3 file", "types_302.arxml", mr::test::FileBytes(Data("ar3/types_302.arxml")), "types_302_AR4.arxml"},
      {"a delivery repeating the workspace's interfaces", "interfaces.arxml",
       mr::test::FileBytes(Data("interfaces.arxml")).replace("        <CLIENT-SERVER-INTERFACE>", extra + "        <CLIENT-SERVER-INTERFACE>"),
       "interfaces_Imported.arxml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir top;
    QDir(top.path()).mkpath(QStringLiteral("ws"));
    QDir(top.path()).mkpath(QStringLiteral("supplier"));
    // The Xs are replaced by a unique name. The workspace and the supplier's folder share one
    // parent, so a listed path that led to the supplier would have to start with "..", which is
    // what the check below looks for.
    QTemporaryDir wsDir(top.filePath(QStringLiteral("ws/XXXXXX")));
    const QString mcf = MakeWorkspace(wsDir, {"interfaces.arxml", "datatypes.arxml"}, 29);
    const QString supplier = top.filePath(QStringLiteral("supplier"));
    const QString delivered = supplier + u'/' + QString::fromLatin1(c.delivered);
    {
      QFile f(delivered);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(c.bytes);
    }
    // Takes away the write permission but keeps read and execute, so the folder can still be
    // listed and its files read. Creating a file there fails for an ordinary user.
    ASSERT_TRUE(QFile::setPermissions(supplier, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup));
    const auto before = FolderBytes(supplier);
    QProcess p;
    p.start(QStringLiteral(MR_BINARY_DIR "/bin/MRImEx"), {"-d", mcf, "-if", delivered});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), kExitOk) << output.toStdString();
    // The permission is given back so that the temporary folder can be removed at the end, since
    // deleting files needs write access to the folder that holds them.
    QFile::setPermissions(supplier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(FolderBytes(supplier), before);
    mr::imex::McfFile m;
    ASSERT_TRUE(mr::imex::ReadMcfFile(mcf, &m, nullptr));
    QStringList listed;
    for (const mr::imex::McfFileRef& r : m.fileRefs) listed << r.arxml;
    EXPECT_TRUE(listed.contains(QString::fromLatin1(c.made))) << listed.join(u' ').toStdString() << "\n" << output.toStdString();
    for (const QString& f : listed) {
      EXPECT_FALSE(f.startsWith(QLatin1String(".."))) << f.toStdString();
      EXPECT_EQ(mr::test::SchemaFindings(wsDir.filePath(f)), QStringList());
    }
  }
}

}  // namespace

// An import takes a short name longer than any release allows as it is, and says so, as a
// process: at each edge of the 128 characters, counted in characters, not bytes.
TEST(MRImExImport, SaysWhichShortNamesAreLongerThanAutosarAllows) {
  struct Row {
    QString name;
    bool said;
  };
  const Row rows[] = {
      {QString(128, u'A'), false},
      {QString(129, u'A'), true},
      {QString(128, QChar(0xE4)), false},
      {QString(129, QChar(0xE4)), true},
      {QString(200000, u'B'), true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name.size());
    QTemporaryDir dir;
    const QString mcf = MakeWorkspace(dir, {"components.arxml"}, 32);
    const QString file = dir.filePath(QStringLiteral("long.arxml"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Windows line ends, tabs and a header without a schema location make any rewriting of the
    // file visible in the byte comparison at the end.
    f.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">\r\n"
            "\t<AR-PACKAGES><AR-PACKAGE><SHORT-NAME>Lng</SHORT-NAME><ELEMENTS>\r\n"
            "\t\t<APPLICATION-SW-COMPONENT-TYPE><SHORT-NAME>" + row.name.toUtf8() +
            "</SHORT-NAME></APPLICATION-SW-COMPONENT-TYPE>\r\n\t</ELEMENTS></AR-PACKAGE></AR-PACKAGES>\r\n</AUTOSAR>\r\n");
    f.close();
    const QByteArray source = mr::test::FileBytes(file);
    QProcess p;
    // Both channels are read as one text, so the check does not depend on which of them carries
    // the message.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(MR_BINARY_DIR "/bin/MRImEx"), {QStringLiteral("-d"), mcf, QStringLiteral("-if"), file});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAll());
    EXPECT_EQ(p.exitCode(), kExitOk) << out.toStdString();
    // For the second row this reads "has 129 characters, more than the 128 AUTOSAR allows". The
    // rows at exactly 128 must not produce it, so the limit itself is allowed.
    const QString line = QStringLiteral("has %1 characters, more than the 128 AUTOSAR allows").arg(row.name.size());
    EXPECT_EQ(out.contains(line), row.said) << out.left(2000).toStdString();
    EXPECT_LT(out.size(), 4000) << "the name is not repeated whole";
    EXPECT_EQ(mr::test::FileBytes(file), source);
  }
}
