/*
 * Tests the command line in the test process, without starting the program. ParseCommandLine turns
 * the arguments into a job, and CheckParameters then tests that job against the files on disk, so
 * the two are called in this order on a new generator. What they print goes to the console, so a
 * ConsoleCapture is created before the calls and its text is compared. Files, pipes and
 * interrupted saves are set up in temporary folders. The last test covers the exit codes of whole
 * runs.
 */
#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "console/wspchecker_exit_codes.h"
#include "console/wspchecker_generator.h"
#include "console/wspchecker_run.h"
#include "console/console_servers.h"
#include "console_capture.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/atomic_file.h"

using wspchecker::CheckerJob;
using CheckerGenerator = wspchecker::VCheckerGenerator;

namespace {

QStringList ArgsWspcheckerCommandLine(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* s : list) out << QString::fromUtf8(s);
  return out;
}

// The file is closed when this returns, so the code under test reads the full content. ASSERT_TRUE
// requires a function without a return value.
void WriteFileWspcheckerCommandLine(const QString& path, const QByteArray& content) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(content);
}

}  // namespace

TEST(WspCheckerCommandLine, Table) {
  InitConsoleServers();  // -V reads the manifest, as the programs do at start-up
  // A relative file name is expected to be made absolute against the current folder, so "w.mcf"
  // arrives in the job as this prefix plus "w.mcf".
  const QString cwd = QDir::currentPath() + u'/';
  struct Case {
    const char* name;
    QStringList args;
    // False does not always mean a mistake: -h and -V print their text and also return false,
    // since there is no job to run.
    bool accepted;
    const char* message;
    // Looks at the parsed job and is null where the arguments are refused.
    std::function<void(const CheckerJob&)> check;
  };
  const QList<int> defaults = wspchecker::DefaultKindList();
  // The rows fix details that are easy to break. Options are case-sensitive, so -D is unknown and
  // is skipped together with its value, leaving sourceKind at -1. -s swallows a following word, so
  // "-s file.mcf" sets no source. -it keeps the given order, 70 before 62, and ignores blanks
  // around the comma. A bare word such as foo is reported as the parameter -foo.
  const Case cases[] = {
      {"no arguments", {}, false, "Usage:\n------\nMRWspChecker", nullptr},
      {"slash works like dash", ArgsWspcheckerCommandLine({"/d", "w.mcf", "/s"}), true, "",
       [&](const CheckerJob& j) { EXPECT_EQ(j.configurationFile, cwd + "w.mcf"); EXPECT_TRUE(j.save); }},
      {"unknown D skipped with value", ArgsWspcheckerCommandLine({"-D", "x", "-v"}), true, "",
       [&](const CheckerJob& j) { EXPECT_EQ(j.sourceKind, -1); EXPECT_EQ(j.verbose, 1); }},
      {"s consumes file name", ArgsWspcheckerCommandLine({"-s", "file.mcf"}), true, "",
       [&](const CheckerJob& j) { EXPECT_EQ(j.sourceKind, -1); }},
      {"d last", ArgsWspcheckerCommandLine({"-d"}), false, "The required data for parameter -d is missing", nullptr},
      {"two d", ArgsWspcheckerCommandLine({"-d", "a.mcf", "-d", "b.mcf"}), false,
       "Invalid twice or mutually exclusive specified parameter -d b.mcf", nullptr},
      {"two m", ArgsWspcheckerCommandLine({"-m", "A", "-m", "B"}), false, "parameter -m B", nullptr},
      {"it trimmed", ArgsWspcheckerCommandLine({"-it", "PortInterface , DataType"}), true, "",
       [&](const CheckerJob& j) { EXPECT_EQ(j.kindsToProcess, QList<int>({70, 62})); }},
      {"it unknown", ArgsWspcheckerCommandLine({"-it", "PortInterface,Nope"}), false,
       "Invalid type parameter specified for option it: PortInterface,Nope", nullptr},
      {"et empty", ArgsWspcheckerCommandLine({"-et"}), false, "Invalid type parameter specified for option et: \n", nullptr},
      {"et removes from defaults", ArgsWspcheckerCommandLine({"-et", "DataType"}), true, "",
       [&](const CheckerJob& j) {
         QList<int> expected = defaults;
         // 62 is the number of DataType, as the row for -it shows. The remaining defaults must
         // keep their order, since lists are compared element by element.
         expected.removeAll(62);
         EXPECT_EQ(j.kindsToProcess, expected);
       }},
      {"flags", ArgsWspcheckerCommandLine({"-ru", "-ri", "-il", "-od", "-er"}), true, "",
       [&](const CheckerJob& j) {
         EXPECT_TRUE(j.removeUnused && j.iterativeRemoval && j.includeLocked && j.omitMappingSetReferences &&
                     j.ensureResolvableReferences);
       }},
      {"foo", ArgsWspcheckerCommandLine({"foo"}), false, "[error]   Invalid parameter -foo foo", nullptr},
      {"help lists kinds and exit codes", ArgsWspcheckerCommandLine({"-h"}), false,
       "BaseType,Blueprint,BlueprintMappingSet,ComponentType,CompuMethod,Constant,DataConstraint,DataType,"
       "DataTypeMappingSet,ModeDeclarationGroup,PortInterface,PortInterfaceMappingSet,SwAddrMethod,Unit.",
       nullptr},
      {"version", ArgsWspcheckerCommandLine({"-V", "-zz"}), false, "Used Libraries:\n---------------", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture cap;
    // A new generator for each row, because parsing remembers what was given: a -d left from an
    // earlier row would make the next one count as given twice.
    CheckerGenerator gen;
    EXPECT_EQ(gen.ParseCommandLine(c.args), c.accepted);
    // An empty message means that the output of this row is not compared.
    if (*c.message) {
      EXPECT_TRUE(cap.text().contains(QString::fromUtf8(c.message))) << cap.text().toStdString();
    }
    if (c.check) c.check(gen.job());
  }
}

// The help's examples name workspace files as this system writes them.
TEST(WspCheckerCommandLine, HelpShowsThisSystemsPaths) {
  ConsoleCapture cap;
  wspchecker::RunWspChecker(ArgsWspcheckerCommandLine({"-h"}));
  EXPECT_FALSE(cap.text().contains(QStringLiteral("C:\\"))) << cap.text().toStdString();
  EXPECT_TRUE(cap.text().contains(QStringLiteral("MRWspChecker -d \"$HOME/Merovan/data/InteriorLight.mcf\" -m \"DoorUnit\"")))
      << cap.text().toStdString();
}

TEST(WspCheckerCommandLine, ParameterCheck) {
  QTemporaryDir dir;
  const QString mcf = dir.filePath(u"w.mcf"_qs);
  // The content need not be a workspace. CheckParameters accepts this file in the rows with -ru,
  // so it does not parse it.
  WriteFileWspcheckerCommandLine(mcf, "x");
  struct Case {
    const char* name;
    QStringList args;
    bool ok;
    const char* message;
  };
  // A pipe or a folder given as the workspace is named as what it is, never opened.
  const QString pipe = dir.filePath(u"pipe.mcf"_qs);
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  // For -m the first name decides: ";Door" is refused although a second name follows. With -ru the
  // model object is optional, so even ";;" passes. The placeholders %1 and %2 stand for paths
  // known only at run time.
  const Case cases[] = {
      {"no source", ArgsWspcheckerCommandLine({"-m", "A"}), false, "Missing data source for generation."},
      {"no m nor ru", QStringList{"-d", mcf}, false,
       "Missing or invalid command line option: specify -m <model object> or -ru."},
      {"m names nothing", QStringList{"-d", mcf, "-m", ";;"}, false,
       "Missing or invalid command line option: specify -m <model object> or -ru."},
      {"first name empty", QStringList{"-d", mcf, "-m", ";Door"}, false,
       "Missing or invalid command line option: specify -m <model object> or -ru."},
      {"m names nothing but ru", QStringList{"-d", mcf, "-m", ";;", "-ru"}, true, ""},
      {"ru is enough", QStringList{"-d", mcf, "-ru"}, true, ""},
      {"missing file", QStringList{"-d", dir.filePath(u"no.mcf"_qs), "-m", "A"}, false, "[error]   Could not find '"},
      {"named pipe", QStringList{"-d", pipe, "-m", "A"}, false, "[error]   Could not read '%1': it is a named pipe, not a file"},
      {"folder", QStringList{"-d", dir.path(), "-m", "A"}, false, "[error]   Could not read '%2': it is a folder"},
      {"kind in both sets", QStringList{"-d", mcf, "-ru", "-it", "DataType,Unit", "-et", "DataType"}, false,
       "Type <DataType> is specified in both the included and excluded type set."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture cap;
    CheckerGenerator gen;
    // Every row must parse, so that a refusal below comes from CheckParameters and not from the
    // step before it.
    ASSERT_TRUE(gen.ParseCommandLine(c.args));
    EXPECT_EQ(gen.CheckParameters(), c.ok);
    if (*c.message) {
      const QString message = QString::fromUtf8(c.message).replace(u"%1"_qs, pipe).replace(u"%2"_qs, dir.path());
      EXPECT_TRUE(cap.text().contains(message)) << cap.text().toStdString();
    }
  }
}

// A save as into another folder killed after its journal has not put the workspace file in place
// yet: the check completes it instead of saying it cannot find the file.
TEST(WspCheckerCommandLine, AnInterruptedSaveAsIsCompletedBeforeTheFileIsLookedFor) {
  QTemporaryDir dir;
  const QString demo = QStringLiteral(MR_SOURCE_DIR "/samples/");
  std::vector<mr::xml::StagedFile> staged;
  for (const QString& name : QDir(demo).entryList(QDir::Files)) {
    QFile in(demo + name);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    // As a save as to Copy.mcf stages them: the settings file takes the copy's name too.
    QString copied = name;
    // Demo.mcf becomes Copy.mcf and a name such as Demo.settings.ini becomes Copy.settings.ini,
    // while DataTypes.arxml keeps its name.
    copied.replace(u"Demo."_qs, u"Copy."_qs);
    const QString target = dir.filePath(copied);
    mr::xml::StagedFile f;
    // Staging writes the content beside the target and leaves the target itself missing, which is
    // the state in which a save is interrupted.
    ASSERT_TRUE(mr::xml::StageFile(target, bytes.constData(), std::size_t(bytes.size()), &f));
    staged.push_back(f);
  }
  const QString mcf = dir.filePath(u"Copy.mcf"_qs);
  QByteArray journal;
  ASSERT_TRUE(mr::imex::SaveJournalText(mr::imex::SaveJournalPath(mcf), staged, &journal));
  // The journal lists the staged files. Once it exists the save counts as decided, so the next
  // reader has to finish it rather than drop it.
  WriteFileWspcheckerCommandLine(mr::imex::SaveJournalPath(mcf), journal);
  // Guards the setup: if the workspace file were already there, the check below would pass without
  // any recovery.
  ASSERT_FALSE(QFileInfo::exists(mcf));
  ConsoleCapture cap;
  CheckerGenerator gen;
  ASSERT_TRUE(gen.ParseCommandLine({u"-d"_qs, mcf, u"-m"_qs, u"InteriorLight"_qs}));
  // The recovery must run before the test for existence, otherwise this reports that the file
  // could not be found. Afterwards the workspace is in place and the journal is gone, so it is not
  // applied again.
  EXPECT_TRUE(gen.CheckParameters()) << cap.text().toStdString();
  EXPECT_TRUE(QFileInfo(mcf).isFile());
  EXPECT_FALSE(QFileInfo::exists(mr::imex::SaveJournalPath(mcf)));
}

TEST(WspCheckerCommandLine, ProjectAssistantFileNamesTheWorkspace) {
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(u"proj"_qs);
  const QString mpa = dir.filePath(u"proj/p.mpa"_qs);
  // The reference uses backslashes and is relative to the folder of the .mpa file: from proj,
  // "..\ws\Demo.mcf" leads to ws/Demo.mcf beside it. That file does not exist here, so parsing
  // only works out the name.
  WriteFileWspcheckerCommandLine(mpa,
            "<?xml version=\"1.0\"?>\n<ProjectAssistant><General><Name>P</Name></General>"
            "<References><MRWorkspace>..\\ws\\Demo.mcf</MRWorkspace></References></ProjectAssistant>\n");
  const QString before = QDir::currentPath();
  ConsoleCapture cap;
  CheckerGenerator gen;
  ASSERT_TRUE(gen.ParseCommandLine({u"-d"_qs, mpa, u"-ru"_qs}));
  EXPECT_EQ(gen.job().projectAssistantFile, mpa);
  EXPECT_EQ(gen.job().configurationFile, dir.filePath(u"ws/Demo.mcf"_qs));
  // The path must be resolved without changing the current folder, since other relative arguments
  // depend on it.
  EXPECT_EQ(QDir::currentPath(), before);
}

TEST(WspCheckerCommandLine, NotAProjectAssistantFile) {
  QTemporaryDir dir;
  const QString mpa = dir.filePath(u"p.mpa"_qs);
  WriteFileWspcheckerCommandLine(mpa, "<Other/>");
  ConsoleCapture cap;
  CheckerGenerator gen;
  // Parsing still succeeds although the reader fails; the failure shows in the console text and in
  // the unchanged file name.
  ASSERT_TRUE(gen.ParseCommandLine({u"-d"_qs, mpa, u"-ru"_qs}));
  EXPECT_EQ(gen.job().configurationFile, mpa);  // left unchanged when the reader fails
  EXPECT_TRUE(cap.text().contains(u"File is not a Merovan Project Assistant file (code 0x8003000D)"_qs))
      << cap.text().toStdString();
}

TEST(WspCheckerExitCodes, EightBitCodes) {
  // A process can hand only eight bits of its exit code to the caller, so the result for
  // unresolved references is mapped to 4, while 0 and 1 pass through. The help text must state the
  // same number.
  EXPECT_EQ(wspchecker::ProcessExitCode(wspchecker::kRunUnresolvedReferences), 4);
  EXPECT_EQ(wspchecker::ProcessExitCode(0), 0);
  EXPECT_EQ(wspchecker::ProcessExitCode(1), 1);
  ConsoleCapture cap;
  // A run that only prints the usage or the help returns 1, so a script does not take it for a
  // completed check.
  EXPECT_EQ(wspchecker::RunWspChecker({}), 1);
  EXPECT_EQ(wspchecker::RunWspChecker(ArgsWspcheckerCommandLine({"-h"})), 1);
  EXPECT_TRUE(cap.text().contains(u" 4 Unresolved references found with -er"_qs));
}
