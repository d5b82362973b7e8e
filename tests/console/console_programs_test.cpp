// Both console programs end to end, as a user runs them: the built programs on the demo
// workspace and on small broken workspaces.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// The MR_ macros must be string literals, because the compiler joins them with the text beside
// them. kBin ends in a slash, so a program name can be appended as it is.
const QString kBin = QStringLiteral(MR_BINARY_DIR "/bin/");
const QString kDemo = QStringLiteral(MR_SOURCE_DIR "/samples/Demo.mcf");
const QString kBroken = QStringLiteral(MR_TEST_DATA "/console/workspaces/Broken.mcf");

struct Result {
  int code = -1;
  QString out;
};

// Starts a program from kBin, waits up to two minutes and returns its exit code with stdout and
// stderr merged into one text, so a test can look for a message without knowing which stream
// carries it. The checks inside are EXPECT because gtest's ASSERT macros need a function that
// returns void; after a timeout or a crash the test is marked failed, but the caller still gets a
// Result and carries on.
Result RunProgram(const QString& program, const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(kBin + program, args);
  EXPECT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
  return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

// One row of the table test. The expected texts are substrings that must all occur in the merged
// output, in no fixed order; with an empty list just the way the program ended and its exit code
// are checked.
struct Case {
  const char* name;
  QString program;
  QStringList args;
  int code;
  QStringList expected;  // texts the output holds
};

}  // namespace

// The generator rows share one output folder under a temporary directory that goes away with the
// test, so a new row must not count on finding that folder empty.
TEST(ConsolePrograms, Table) {
  QTemporaryDir dir;
  const QString out = dir.filePath(u"out"_qs);
  // For the broken workspace the options decide the exit code: with -er the one unresolved
  // reference gives 4, and -v adds the numbered listing; without -er the same reference is
  // reported as error 40001 and the code is 1. The short-name rows show that the checked component
  // matters as well: the interface name has 43 characters, over the limit of 32, which fails
  // DoorMonitor in Standard.mcf but neither Unrelated in the same workspace nor DoorMonitor in
  // Extended.mcf.
  const Case cases[] = {
      {"check clean demo", u"MRWspChecker"_qs, {u"-d"_qs, kDemo, u"-m"_qs, u"InteriorLight"_qs, u"-er"_qs}, 0,
       {u"No unresolved references found."_qs, u"0 Errors\n0 Warnings"_qs}},
      {"unresolved references", u"MRWspChecker"_qs, {u"-d"_qs, kBroken, u"-er"_qs, u"-m"_qs, u"Faulty"_qs}, 4,
       {u"1 references in the model could not be resolved."_qs, u"Please use the parameter '-v'"_qs}},
      {"unresolved references listed", u"MRWspChecker"_qs, {u"-d"_qs, kBroken, u"-er"_qs, u"-v"_qs, u"-m"_qs, u"Faulty"_qs, u"-s"_qs}, 4,
       {u"\n1.\n  Reference:  /Missing/If_Nope\n  Owner:      /Broken/Faulty/RpNowhere\n"_qs}},
      {"errors and warnings", u"MRWspChecker"_qs, {u"-d"_qs, kBroken, u"-m"_qs, u"Faulty;Other"_qs}, 1,
       {u"[error]   40001: /Broken/Faulty/RpNowhere: the reference to /Missing/If_Nope cannot be resolved (Broken.arxml line 12)."_qs,
        u"1 Errors\n0 Warnings"_qs}},
      {"unknown model object", u"MRWspChecker"_qs, {u"-d"_qs, kDemo, u"-m"_qs, u"Nope"_qs}, 1,
       {u"Model object <Nope> of command line parameter -m is invalid."_qs}},
      {"short names beyond 32 characters", u"MRWspChecker"_qs,
       {u"-d"_qs, QStringLiteral(MR_TEST_DATA "/console/shortnames/Standard.mcf"), u"-m"_qs, u"DoorMonitor"_qs}, 1,
       {u"[error]   40003: /Body/Interfaces/If_DoorOpenStateOfTheFrontLeftPassengerDoor: \"If_DoorOpenStateOfTheFrontLeftPassengerDoor\" is not a valid short name (Doors.arxml line 12). Short names are limited to 32 characters."_qs,
        u"1 Errors\n0 Warnings"_qs}},
      {"extended short names", u"MRWspChecker"_qs,
       {u"-d"_qs, QStringLiteral(MR_TEST_DATA "/console/shortnames/Extended.mcf"), u"-m"_qs, u"DoorMonitor"_qs}, 0,
       {u"0 Errors\n0 Warnings"_qs}},
      {"long name not used by the checked component", u"MRWspChecker"_qs,
       {u"-d"_qs, QStringLiteral(MR_TEST_DATA "/console/shortnames/Standard.mcf"), u"-m"_qs, u"Unrelated"_qs}, 0,
       {u"0 Errors\n0 Warnings"_qs}},
      {"no -m with several component types", u"MRSwcGen"_qs, {u"-d"_qs, kDemo, u"-g"_qs, u"c"_qs, u"-o"_qs, out}, 1,
       {u"more than one ComponentTypes"_qs}},
      {"composition is no generation object", u"MRSwcGen"_qs,
       {u"-d"_qs, kDemo, u"-m"_qs, u"InteriorLight"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out}, 1,
       {u"Model object <InteriorLight> of command line parameter -m is invalid."_qs}},
      {"package path and other letter case", u"MRSwcGen"_qs,
       {u"-d"_qs, kDemo, u"-m"_qs, u"/Demo/ComponentTypes/lightcontrol"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out}, 0,
       {u"0 Errors\n0 Warnings"_qs}},
      {"model errors stop generation", u"MRSwcGen"_qs,
       {u"-d"_qs, kBroken, u"-m"_qs, u"Faulty"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out}, 1,
       {u"[Error] RTE40001 - /Broken/Faulty/RpNowhere: the reference to /Missing/If_Nope cannot be resolved (Broken.arxml line 12)."_qs,
        u"1 Errors\n0 Warnings"_qs}},
      {"outside checker", u"MRSwcGen"_qs,
       {u"-d"_qs, kBroken, u"-m"_qs, u"Faulty"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out, u"-mc"_qs}, 1,
       {u"[Info] RTE - ModelConsistency module will be used"_qs, u"[Error] RTE40001"_qs, u"1 Errors\n0 Warnings"_qs}},
      {"older workspace through MRImEx", u"MRSwcGen"_qs,
       {u"-d"_qs, QStringLiteral(MR_TEST_DATA "/console/workspaces/Legacy.mcf"), u"-m"_qs, u"Faulty"_qs, u"-g"_qs, u"c"_qs,
        u"-o"_qs, out}, 1,
       {u"Exported 1 elements to "_qs, u"[Error] RTE40001 - /Broken/Faulty/RpNowhere"_qs}},
      {"missing project-assistant file", u"MRSwcGen"_qs,
       {u"-s"_qs, QStringLiteral(MR_SOURCE_DIR "/samples/Components.arxml"), u"-p"_qs, dir.filePath(u"none.mpa"_qs),
        u"-m"_qs, u"LampDriver"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out}, 1,
       {u"[Error] RTE - Could not find '"_qs}},
      {"server instances cannot be attached", u"MRSwcGen"_qs,
       {u"-d"_qs, kDemo, u"-m"_qs, u"LampDriver"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out, u"-si"_qs, u"12"_qs}, 1,
       {u"(-si, -ai, -ei) cannot be attached"_qs}},
      {"no generation request", u"MRSwcGen"_qs, {u"-d"_qs, kDemo, u"-m"_qs, u"LampDriver"_qs}, 1, {}},
  };
  // SCOPED_TRACE adds the row's name to a failure, and the checks are EXPECT, so a failing row
  // does not keep the later ones from running.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result r = RunProgram(c.program, c.args);
    EXPECT_EQ(r.code, c.code) << r.out.toStdString();
    for (const QString& e : c.expected) EXPECT_TRUE(r.out.contains(e)) << e.toStdString() << "\n" << r.out.toStdString();
  }
}

// Headers and templates of the demo's component types, written into one folder, compile.
TEST(ConsolePrograms, DemoGenerationCompiles) {
  QTemporaryDir dir;
  const QString out = dir.filePath(u"gen"_qs);
  // The first pass adds no option and the second adds -mc; both must produce the same three
  // templates, and both sets must compile.
  for (const QStringList& extra : {QStringList{}, QStringList{u"-mc"_qs}}) {
    SCOPED_TRACE(extra.join(u' ').toStdString());
    // Files left by the first pass would let the second one succeed without writing anything, so
    // the folder is cleared before each run.
    QDir(out).removeRecursively();
    const Result r = RunProgram(u"MRSwcGen"_qs, QStringList{u"-d"_qs, kDemo, u"-m"_qs, u"DoorSensor;LightControl;LampDriver"_qs,
                                                    u"-g"_qs, u"c"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs, out} + extra);
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    // entryList sorts by name unless told otherwise, so the expected list is alphabetical and puts
    // LampDriver before LightControl, although -m names them the other way round.
    const QStringList templates = QDir(out).entryList({u"*.c"_qs}, QDir::Files);
    EXPECT_EQ(templates, QStringList({u"DoorSensor.c"_qs, u"LampDriver.c"_qs, u"LightControl.c"_qs}));
    for (const QString& t : templates) {
      QProcess gcc;
      // With -fsyntax-only gcc checks the template without writing an object file, and -Werror
      // turns a warning into a non-zero exit code. The -I folders are searched in order, so a
      // generated header is taken before one of the same name in the golden folder, which supplies
      // what the output folder lacks.
      gcc.start(u"gcc"_qs, {u"-std=c99"_qs, u"-Wall"_qs, u"-Werror"_qs, u"-pedantic"_qs, u"-fsyntax-only"_qs,
                            u"-I"_qs + out, QStringLiteral("-I" MR_TEST_DATA "/console/rtegen/golden/door_unit/contract"),
                            QDir(out).filePath(t)});
      ASSERT_TRUE(gcc.waitForFinished(60000));
      EXPECT_EQ(gcc.exitCode(), 0) << t.toStdString() << gcc.readAllStandardError().toStdString();
    }
    // Without RTE.ini the system-information file lives in a private temporary folder only.
    EXPECT_TRUE(QDir(out).entryList({u"MRRteGenSystemInfo_*"_qs}).isEmpty());
  }
}

TEST(ConsolePrograms, SystemDescriptionFiles) {
  QTemporaryDir dir;
  const QDir samples(QStringLiteral(MR_SOURCE_DIR "/samples"));
  QStringList args;
  // Each description file gets a -s of its own, giving -s, first file, -s, second file and so on,
  // in place of a workspace passed with -d.
  for (const QString& f : samples.entryList({u"*.arxml"_qs})) args << u"-s"_qs << samples.filePath(f);
  const QString out = dir.filePath(u"gen"_qs);
  // The i= in front of the folder ties it to the -g i output. -f names the template file, so
  // Sensor.c is expected here, where DemoGenerationCompiles, without -f, gets DoorSensor.c for the
  // same component type.
  const Result r = RunProgram(u"MRSwcGen"_qs, args + QStringList{u"-m"_qs, u"DoorSensor"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs,
                                                         u"i="_qs + out, u"-f"_qs, u"Sensor.c"_qs});
  EXPECT_EQ(r.code, 0) << r.out.toStdString();
  EXPECT_TRUE(QFile::exists(out + u"/Sensor.c"_qs));
}

// AUTOSAR 3 workspaces of every schema the workspace file names (or none) reach the generator
// through MRImEx's conversion; their files stay as they are.
TEST(ConsolePrograms, Autosar3WorkspacesGenerateContractHeaders) {
  // The component must be one that the workspace defines, since its name goes to -m and also forms
  // the name of the expected header: Controller gives Rte_Controller.h.
  const struct {
    const char* mcf;
    const char* component;
  } cases[] = {
      {"Design3201.mcf", "Controller"},
      {"Body3202.mcf", "SpeedSensor"},
      {"PlainNoSchema.mcf", "DoorSensor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mcf);
    QTemporaryDir dir;
    const QString out = dir.filePath(u"out"_qs);
    const QString mcf = QStringLiteral(MR_TEST_DATA "/arxml/ar3/") + QString::fromUtf8(c.mcf);
    const Result r = RunProgram(u"MRSwcGen"_qs, {u"-d"_qs, mcf, u"-m"_qs, QString::fromUtf8(c.component), u"-g"_qs, u"c"_qs,
                                                 u"-o"_qs, out});
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    QFile header(out + u"/Rte_"_qs + QString::fromUtf8(c.component) + u".h"_qs);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly)) << r.out.toStdString();
    // An empty header would pass the checks on the exit code and on opening the file; looking for
    // the prefixed component name in the text rules that out.
    EXPECT_TRUE(header.readAll().contains(QByteArray("Rte_") + c.component));
  }
}

// A workspace that needs conversion, with no MRImEx beside the program, is an error.
TEST(ConsolePrograms, MissingImportExportProgram) {
  QTemporaryDir dir;
  const QString alone = dir.filePath(u"MRSwcGen"_qs);
  // The copy stands alone in a new temporary folder, so nothing lies beside it. QFile::copy takes
  // over the file's permissions, which keeps the copy executable.
  ASSERT_TRUE(QFile::copy(kBin + u"MRSwcGen"_qs, alone));
  QProcess p;
  // Started directly and not through RunProgram, which puts kBin in front of the name and so would
  // run the program that has its neighbours beside it.
  p.start(alone, {u"-d"_qs, QStringLiteral(MR_TEST_DATA "/console/workspaces/Legacy.mcf"), u"-m"_qs, u"Faulty"_qs,
                  u"-g"_qs, u"c"_qs, u"-o"_qs, dir.filePath(u"out"_qs)});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 1);
  // The channels are not merged here, so the message has to come on standard output. The newlines
  // around it demand a line of its own.
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains(u"\nCould not get MRImEx.\n"_qs));
}

// RTE.ini beside the program names the generator folder; the system-information file then stays
// in the output folder.
TEST(ConsolePrograms, GeneratorFolderFromRteIni) {
  QTemporaryDir dir;
  const QString program = dir.filePath(u"MRSwcGen"_qs);
  ASSERT_TRUE(QFile::copy(kBin + u"MRSwcGen"_qs, program));
  QDir(dir.path()).mkpath(u"gen"_qs);
  // The generator goes into gen and not beside the program, so a run that looked for it just
  // beside the program would not find it there.
  ASSERT_TRUE(QFile::copy(kBin + u"PelorianSwcGen"_qs, dir.filePath(u"gen/PelorianSwcGen"_qs)));
  QFile ini(dir.filePath(u"RTE.ini"_qs));
  ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
  // The path is relative, and the process inherits the test's working directory, which is not this
  // temporary folder. The name gen therefore has to be resolved from the folder that holds the
  // program and RTE.ini.
  ini.write("[General]\nPelorianSwcGenPath=gen\n");
  // Closing writes the buffered text to disk, where the program started below reads it.
  ini.close();
  const QString out = dir.filePath(u"out"_qs);
  QProcess p;
  p.start(program, {u"-d"_qs, kDemo, u"-m"_qs, u"LampDriver"_qs, u"-g"_qs, u"c"_qs, u"-o"_qs, out});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().toStdString();
  EXPECT_TRUE(QFile::exists(out + u"/Rte_LampDriver.h"_qs));
  // The opposite of DemoGenerationCompiles, which runs without RTE.ini and demands that no such
  // file is left in the output folder.
  EXPECT_TRUE(QFile::exists(out + u"/MRRteGenSystemInfo_LampDriver.json"_qs));
}

// Contract headers of several component types without a c= path go into one folder per
// component type, each with a type header of its own.
TEST(ConsolePrograms, ContractHeadersPerComponentFolder) {
  QTemporaryDir dir;
  const QString out = dir.filePath(u"out"_qs);
  const Result r = RunProgram(u"MRSwcGen"_qs, {u"-d"_qs, kDemo, u"-m"_qs, u"DoorSensor;LampDriver"_qs, u"-g"_qs, u"c"_qs,
                                               u"-o"_qs, out});
  ASSERT_EQ(r.code, 0) << r.out.toStdString();
  for (const QString& c : {u"DoorSensor"_qs, u"LampDriver"_qs}) {
    SCOPED_TRACE(c.toStdString());
    const QString folder = out + u'/' + c;
    EXPECT_TRUE(QFile::exists(folder + u"/Rte_Type.h"_qs));
    QFile unit(dir.filePath(c + u".c"_qs));
    ASSERT_TRUE(unit.open(QIODevice::WriteOnly));
    // A unit that does nothing but include the header shows whether the header compiles by itself.
    // The unit lies outside the generated folders, so the header is found through the -I folder of
    // its own component type, out/DoorSensor or out/LampDriver.
    unit.write("#include \"Rte_" + c.toUtf8() + ".h\"\n");
    unit.close();
    QProcess gcc;
    gcc.start(u"gcc"_qs, {u"-std=c99"_qs, u"-Wall"_qs, u"-Werror"_qs, u"-fsyntax-only"_qs, u"-I"_qs + folder,
                          QStringLiteral("-I" MR_TEST_DATA "/console/rtegen/golden/door_unit/contract"), unit.fileName()});
    ASSERT_TRUE(gcc.waitForFinished(60000));
    EXPECT_EQ(gcc.exitCode(), 0) << gcc.readAllStandardError().toStdString();
  }
}

// Contract headers in a folder per component type, where another team's workspace sits in a folder
// beside them and lists the earlier header of one: that component type's run refuses its files and
// leaves the header as it was, the run fails, and no system-information file stays in any folder.
TEST(ConsolePrograms, ContractHeadersPerComponentFolderBesideAnotherWorkspace) {
  QTemporaryDir dir;
  const QString out = dir.filePath(u"out"_qs);
  // Both folders must exist before the files below are opened, since QFile creates a missing file
  // but not a missing directory.
  ASSERT_TRUE(QDir().mkpath(out + u"/DoorSensor"_qs));
  ASSERT_TRUE(QDir().mkpath(out + u"/Team"_qs));
  const QString earlier = out + u"/DoorSensor/Rte_DoorSensor.h"_qs;
  QFile header(earlier);
  ASSERT_TRUE(header.open(QIODevice::WriteOnly));
  // A marker text that differs from generated code, so the comparison after the run shows whether
  // the header was overwritten.
  header.write("/* the team's own */\n");
  header.close();
  QFile team(out + u"/Team/Team.mcf"_qs);
  ASSERT_TRUE(team.open(QIODevice::WriteOnly));
  // The reference is relative to the folder of Team.mcf: from out/Team, the path
  // ../DoorSensor/Rte_DoorSensor.h leads to the header written above. If the layout of the folders
  // changes, this path must change with it, or the workspace no longer lists that header.
  team.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n\t<NAME>Team</NAME>\r\n"
             "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">../DoorSensor/Rte_DoorSensor.h</ARXML></FILEREF>\r\n</MCF>\r\n");
  team.close();
  const Result r = RunProgram(u"MRSwcGen"_qs, {u"-d"_qs, kDemo, u"-m"_qs, u"DoorSensor;LampDriver"_qs, u"-g"_qs, u"c"_qs,
                                               u"-o"_qs, out});
  // The exact code is left open; the text checks that follow pin down the reason by demanding the
  // refused path and the name of the workspace that lists it.
  EXPECT_NE(r.code, 0) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(u"Could not write the file '"_qs + earlier + u"': "_qs)) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains(u"Team.mcf"_qs)) << r.out.toStdString();
  // The QFile was closed after writing, so opening it again reads what is on disk after the run.
  ASSERT_TRUE(header.open(QIODevice::ReadOnly));
  EXPECT_EQ(header.readAll(), QByteArray("/* the team's own */\n"));
  EXPECT_FALSE(QFile::exists(out + u"/DoorSensor/Rte_Type.h"_qs));  // a run that cannot write one file writes none
  // Looks through the whole output tree with hidden files included, so a leftover is found in the
  // folder of the refused component type, in that of LampDriver and in Team alike.
  QDirIterator all(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (all.hasNext()) EXPECT_FALSE(all.next().contains(u"MRRteGenSystemInfo"_qs)) << all.filePath().toStdString();
}

// -V lists every library of the console tools' manifest with its found and required version,
// and the shared libraries loaded, each with a file that exists; both tools name the product alike.
TEST(ConsolePrograms, VersionListsTheManifestLibraries) {
  // Matches the table row of mr_objsrv and captures its two version columns. The name has 9
  // characters and 19 spaces follow, which makes the same 28-character column that
  // leftJustified(28) builds for the other libraries below. If the column width changes, both
  // places have to change.
  const QRegularExpression row(QStringLiteral(R"(\n mr_objsrv {19} \| (\d+\.\d+\.\d+\.\d+) +\| (\d+\.\d+\.\d+\.\d+) +\| \S)"));
  for (const QString& program : {u"MRWspChecker"_qs, u"MRSwcGen"_qs}) {
    SCOPED_TRACE(program.toStdString());
    const Result r = RunProgram(program, {u"-V"_qs});
    EXPECT_TRUE(r.out.contains(u"Used Libraries:\n---------------\n"_qs)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"\nMerovan Pentaro Version "_qs)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"\n libQt6Core.so"_qs)) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(u"\n libxml2.so"_qs)) << r.out.toStdString();
    // Cuts the output at the rule under the table's heading; mid(1) in the loop then drops the
    // rule itself, so the loop sees table rows and blank lines.
    const QString table = r.out.mid(r.out.indexOf(u"------|------\n"_qs));
    for (const QString& line : table.split(u'\n').mid(1)) {
      if (line.trimmed().isEmpty()) continue;
      // Columns are split at the bars and counted from 0: name, found version, required version,
      // path. Section 3 runs to the end of the line, so a path is kept whole even if it holds the
      // separator.
      const QString path = line.section(u" | "_qs, 3).trimmed();
      EXPECT_TRUE(QFileInfo(path).isFile()) << line.toStdString();
    }
    for (const char* lib : {"mr_com", "mr_xml", "mr_manifest", "mr_imex"})
      EXPECT_TRUE(r.out.contains(u"\n "_qs + QString::fromLatin1(lib).leftJustified(28) + u" | "_qs)) << lib;
    const QRegularExpressionMatch m = row.match(r.out);
    ASSERT_TRUE(m.hasMatch()) << r.out.toStdString();
    // Both captures come from the same row, so the found version has to equal the required one,
    // whatever the current number is.
    EXPECT_EQ(m.captured(1), m.captured(2));
  }
}

// The check's findings of several component types come after the generator's own output, in
// the order of the types given, each with its help text under -v.
TEST(ConsolePrograms, GeneratorMessagesInOrder) {
  const QString workspace = QStringLiteral(MR_TEST_DATA "/console/messages/Window.mcf");
  const QString file = QStringLiteral(MR_TEST_DATA "/console/messages/Window.arxml");
  const QString panel[] = {u"/Body/WindowPanel: the data element RpWindow/Moving"_qs,
                           u"/Body/WindowPanel: the data element RpWindow/Position"_qs};
  const QString lifter = u"/Body/WindowLifter: the data element PpWindow/Moving"_qs;
  struct MessageCase {
    const char* name;
    QString types;
    bool verbose;
    QStringList findings;
  } cases[] = {
      {"panel first", u"WindowPanel;WindowLifter"_qs, false, {panel[0], panel[1], lifter}},
      {"lifter first, with help", u"WindowLifter;WindowPanel"_qs, true, {lifter, panel[0], panel[1]}},
  };
  // Swapping the order of the types between the two cases shows that the findings follow -m and
  // not the order in the workspace, while the two findings of WindowPanel keep their own order,
  // Moving before Position.
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    QStringList args{u"-d"_qs, workspace, u"-m"_qs, c.types, u"-g"_qs, u"c"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs, dir.path()};
    if (c.verbose) args << u"-v"_qs;
    const Result r = RunProgram(u"MRSwcGen"_qs, args);
    ASSERT_EQ(r.code, 0) << r.out.toStdString();
    QString expected;
    for (const QString& f : c.findings) {
      // Builds the exact text, with a newline before each finding. Under -v the help paragraph
      // also ends in a newline, so a blank line separates it from the next finding; without -v the
      // findings stand on adjacent lines.
      expected += u"\n[Info] RTE40033 - "_qs + f + u" is read or written by no runnable."_qs;
      if (c.verbose) expected += u"\nHelp:\nThe element is defined in "_qs + file + u".\n"_qs;
    }
    const qsizetype started = r.out.indexOf(u"Generation started at"_qs);
    // The start line ends in text that varies, so the compared part begins after its newline. It
    // ends just before the newline that leads into the finish line.
    const qsizetype from = r.out.indexOf(u'\n', started) + 1;
    const qsizetype to = r.out.indexOf(u"\nGeneration finished at"_qs);
    ASSERT_TRUE(started >= 0 && to > from) << r.out.toStdString();
    // The whole stretch is compared and not searched, so an extra line, a missing one or a changed
    // order fails. The additional newline in front stands for the blank line that precedes the
    // first finding.
    EXPECT_EQ(r.out.mid(from, to - from).toStdString(), (u'\n' + expected).toStdString());
    EXPECT_TRUE(r.out.contains(u"0 Errors\n0 Warnings"_qs));
  }
}

// What the schema of a file's own release refuses (a doubled "_" in 4.0.3) is a validity finding
// of the checker, with the file and line.
TEST(ConsolePrograms, SchemaFindingsOfTheFilesRelease) {
  const QString mcf = QStringLiteral(MR_TEST_DATA "/console/schema/Release403.mcf");
  const Result check = RunProgram(u"MRWspChecker"_qs, {u"-d"_qs, mcf, u"-m"_qs, u"WiperControl"_qs});
  // One refused name is enough to make the checker end with 1. The text below stops after the line
  // number and a colon, so the wording that follows in the message is left open.
  EXPECT_EQ(check.code, 1) << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(
      u"[error]   40055: /Wiper/Wiper__Speed_If: a name the file's AUTOSAR release does not allow (Wiper.arxml line 9: "_qs))
      << check.out.toStdString();
  EXPECT_TRUE(check.out.contains(u"1 Errors\n0 Warnings"_qs)) << check.out.toStdString();
}
