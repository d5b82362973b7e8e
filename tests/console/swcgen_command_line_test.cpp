/*
 * Drives MRSwcGen's command line inside the test process and compares the job it fills and the
 * text it prints with tables of argument lists. The work has two stages, tested apart:
 * ParseCommandLine judges the form of the arguments and stores them in the job, then
 * CheckParameters, on the same generator, judges whether that job has all it needs and whether its
 * workspace can be read. Each table row gets its own generator and capture, so no row sees the
 * options or output of another. The remaining tests go through RunSwcGen for the help text and the
 * exit codes.
 */
#include <functional>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "console/swcgen_generator.h"
#include "console/swcgen_run.h"
#include "console/console_servers.h"
#include "console_capture.h"

using swcgen::Job;
using swcgen::VGenerator;

namespace {

QStringList Args(std::initializer_list<const char*> list) {
  QStringList out;
  for (const char* s : list) out << QString::fromUtf8(s);
  return out;
}

// One row of the parser table. The name goes into the trace, so a failure tells which row it
// belongs to.
struct ParseCase {
  const char* name;
  QStringList args;
  // The expected answer of ParseCommandLine. It is false for -h and -V as well, although they are
  // valid, because nothing is to be generated after them.
  bool accepted;
  const char* message;  // expected in the output ("" for none)
  // Looks at the filled job; left null where the answer and the message say enough, as in all
  // refused rows.
  std::function<void(const Job&)> check;
};

}  // namespace

TEST(SwcGenCommandLine, Table) {
  InitConsoleServers();  // -V reads the manifest, as the programs do at start-up
  // Relative paths are expected to come back absolute, based on the current folder: "x.PNT"
  // becomes cwd + "x.PNT". Output folders also gain a closing slash, so "impl" becomes cwd +
  // "impl/".
  const QString cwd = QDir::currentPath() + u'/';
  // A token that is no option is expected twice in the message, once with a dash before it: foo
  // gives "-foo foo". The extension check compares only the last three letters and ignores case,
  // so both x.PNT and xpnt pass for -w, while x.mcf does not.
  const ParseCase cases[] = {
      {"no arguments", {}, false, "Usage:\n------\nMRSwcGen", nullptr},
      {"no dash", Args({"foo"}), false, "Invalid parameter -foo foo\n", nullptr},
      {"lone dash", Args({"-"}), false, "Invalid parameter - \n", nullptr},
      {"w upper extension", Args({"-w", "x.PNT"}), true, "",
       [&](const Job& j) { EXPECT_EQ(j.workspacePath, cwd + "x.PNT"); EXPECT_EQ(j.sourceKind, 0); }},
      {"w last three letters", Args({"-w", "xpnt"}), true, "", nullptr},
      {"w wrong extension", Args({"-w", "x.mcf"}), false, "Invalid parameter combination -w and 'x.mcf'", nullptr},
      {"d wrong extension", Args({"-d", "x.pnt"}), false, "Invalid parameter combination -d and 'x.pnt'", nullptr},
      {"w then d", Args({"-w", "a.pnt", "-d", "b.mcf"}), false,
       "Invalid twice or mutually exclusive specified parameter -d b.mcf", nullptr},
      {"two s then e", Args({"-s", "a.arxml", "-s", "b.arxml", "-e", "x.arxml"}), true, "",
       [&](const Job& j) {
         // -s may be repeated and keeps the order given, unlike -o and -m, whose plain second use
         // is refused.
         EXPECT_EQ(j.systemDescriptionFiles, QStringList({cwd + "a.arxml", cwd + "b.arxml"}));
         EXPECT_EQ(j.extraImportFile, cwd + "x.arxml");
         // The rows fix three values of sourceKind: 0 after -w, 2 after -s, and -1 when no source
         // was given. The last is seen with -W, which is skipped as an unknown option because
         // option names are case sensitive.
         EXPECT_EQ(j.sourceKind, 2);
       }},
      {"o c= keeps the folder name", Args({"-o", "c=cdir"}), true, "",
       [&](const Job& j) { EXPECT_EQ(j.contractOutputPath, cwd + "cdir/"); }},
      {"o i= and plain", Args({"-o", "i=impl", "-o", "\"out\""}), true, "",
       [&](const Job& j) {
         // A prefix sends the folder to one kind of output: i= to the templates, c= to the
         // contract headers. A plain -o can stand beside it, and quotes around its value are
         // removed.
         EXPECT_EQ(j.templateOutputPath, cwd + "impl/");
         EXPECT_EQ(j.outputPath, cwd + "out/");
       }},
      {"o absolute path", Args({"-o", "/tmp/out"}), true, "",
       [&](const Job& j) { EXPECT_EQ(j.outputPath, QStringLiteral("/tmp/out/")); }},
      {"o twice", Args({"-o", "a", "-o", "b"}), false, "parameter -o b", nullptr},
      {"o r= refused", Args({"-o", "r=x"}), false, "Invalid parameter -o r=x", nullptr},
      {"o missing", Args({"-o"}), false, "The required data for parameter -o is missing", nullptr},
      {"m split", Args({"-m", "A; 1 ;B"}), true, "",
       [&](const Job& j) { EXPECT_EQ(j.modelObjects, QStringList({"A", "B"})); }},
      {"m only separators", Args({"-m", ";"}), false, "The required data for parameter -m is missing", nullptr},
      {"m package path", Args({"-m", "/Pkg/Comp"}), true, "",
       [&](const Job& j) { EXPECT_EQ(j.modelObjects, QStringList({"/Pkg/Comp"})); }},
      {"m twice", Args({"-m", "A", "-m", "B"}), false, "parameter -m B", nullptr},
      // A value is the next token only when it starts with neither "-" nor a "/" option; -m also
      // takes a token that starts with "/" (a package path), but never a "-" option.
      {"m takes no dash option as its value", Args({"-m", "-d", "w.mcf"}), false,
       "The required data for parameter -m is missing", nullptr},
      {"m takes a slash token even when it names an option", Args({"-m", "/d"}), true, "",
       [&](const Job& j) { EXPECT_EQ(j.modelObjects, QStringList({"/d"})); }},
      {"a flag takes no option as its value", Args({"-v", "-d", "w.mcf"}), true, "",
       [&](const Job& j) {
         // -v is a flag but swallows a following plain word, as the row with "foo" shows. Here the
         // next token is an option, so it must stay one and -d still gets its file.
         EXPECT_EQ(j.verbose, 1);
         EXPECT_EQ(j.configurationFile, cwd + "w.mcf");
       }},
      {"a value option takes no slash option", Args({"-d", "/v"}), false, "The required data for parameter -d is missing",
       nullptr},
      {"slash d is dash d", Args({"/d", "w.mcf", "/m", "A"}), true, "",
       [&](const Job& j) {
         EXPECT_EQ(j.configurationFile, cwd + "w.mcf");
         EXPECT_EQ(j.modelObjects, QStringList({"A"}));
       }},
      {"v consumes value", Args({"-v", "foo"}), true, "", [&](const Job& j) { EXPECT_EQ(j.verbose, 1); }},
      {"g x is an unknown suboption", Args({"-g", "x"}), false, "Invalid suboption x of option -g", nullptr},
      {"g c and i", Args({"-g", "c", "-g", "i"}), true, "",
       [&](const Job& j) { EXPECT_TRUE(j.contractHeaders && j.implementationTemplates && j.generate); }},
      {"g empty", Args({"-g"}), false, "Invalid parameter -g \n", nullptr},
      {"g r refused", Args({"-g", "r"}), false, "Invalid parameter -g r", nullptr},
      {"gc refused", Args({"-gc"}), false, "Invalid parameter -gc \n", nullptr},
      {"gz suboption", Args({"-gz"}), false, "Invalid suboption z of option -g", nullptr},
      {"cg refused", Args({"-cg"}), false, "Invalid parameter -cg", nullptr},
      {"slash flag", Args({"/v", "/g", "c"}), true, "",
       [&](const Job& j) { EXPECT_TRUE(j.verbose && j.contractHeaders); }},
      {"slash path is no option", Args({"/tmp/x"}), false, "Invalid parameter -/tmp/x /tmp/x", nullptr},
      {"unknown option skipped with value", Args({"-zz", "value", "-v"}), true, "",
       [&](const Job& j) { EXPECT_EQ(j.verbose, 1); }},
      {"case sensitive", Args({"-W", "a.pnt"}), true, "", [&](const Job& j) { EXPECT_EQ(j.sourceKind, -1); }},
      {"instances", Args({"-si", "12", "-si", "13", "-ai", "3"}), true, "",
       [&](const Job& j) {
         // Of two -si values the first one holds, and the second is no error: 12 stays, 13 is
         // dropped.
         EXPECT_EQ(j.objectServerInstance, QStringLiteral("12"));
         EXPECT_EQ(j.generatorServiceInstance, QStringLiteral("3"));
       }},
      {"help", Args({"-h", "-w", "a.pnt"}), false, "Exit codes:", nullptr},
      {"version", Args({"-V"}), false, "Used Libraries:", nullptr},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture cap;
    VGenerator gen;
    // Not fatal, so the output is still compared when the answer is wrong, and the remaining rows
    // run too.
    EXPECT_EQ(gen.ParseCommandLine(c.args), c.accepted);
    if (*c.message) {
      EXPECT_TRUE(cap.text().contains(QString::fromUtf8(c.message))) << cap.text().toStdString();
    }
    // A refusal never ends silently: it shows the usage, or for -V the list of libraries.
    if (!c.accepted) {
      EXPECT_TRUE(cap.text().contains(u"Usage:"_qs) || cap.text().contains(u"Used Libraries"_qs));
    }
    if (c.check) c.check(gen.job());
  }
}

TEST(SwcGenCommandLine, RefusalPrintsOneMessageThenUsage) {
  ConsoleCapture cap;
  VGenerator gen;
  EXPECT_FALSE(gen.ParseCommandLine(Args({"foo"})));
  const QString out = cap.text();
  // indexOf gives -1 for text that is absent, so a missing error message would pass this
  // comparison; the count on the next line rules that out. A missing usage text fails here, as
  // nothing found is below -1.
  EXPECT_LT(out.indexOf(u"[Error] RTE - Invalid parameter"_qs), out.indexOf(u"Usage:"_qs));
  EXPECT_EQ(out.count(u"[Error] RTE"_qs), 1);
  EXPECT_EQ(out.count(u"Version"_qs), 1);  // the banner comes once
}

// Covers arguments that parse but do not make a complete job. The files are real ones in a
// temporary folder, because this stage looks at the file system.
TEST(SwcGenCommandLine, CompletenessCheck) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString mcf = dir.filePath(u"w.mcf"_qs);
  QFile f(mcf);
  // Opening and closing leaves an empty file, which is enough: the check accepts it without
  // looking for any content.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  struct Case {
    const char* name;
    QStringList args;
    bool ok;
    const char* message;
  };
  const QString missing = dir.filePath(u"none.mcf"_qs);
  // A pipe or a folder given as the workspace is named as what it is, never opened.
  const QString pipe = dir.filePath(u"pipe.mcf"_qs);
  // Opening a named pipe for reading blocks until somebody writes to it, and nobody does here, so
  // a check that opened it would hang the test.
  ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
  const QString folder = dir.filePath(u"folder.mcf"_qs);
  ASSERT_TRUE(QDir().mkpath(folder));
  // The output path rules depend on -g: a c= folder alone is enough for headers, but templates
  // need a path that applies to them. With -si the missing workspace file is accepted. The marks
  // %1 and %2 in the messages stand for the pipe and the folder, whose paths are known only at run
  // time.
  const Case cases[] = {
      {"no source", Args({"-g", "c", "-o", "out"}), false, "Missing data source for generation."},
      {"no output path", QStringList{"-d", mcf, "-g", "c"}, false, "Missing or invalid command line option -o"},
      {"contract path is enough for c", QStringList{"-d", mcf, "-g", "c", "-o", "c=x"}, true, ""},
      {"contract path not enough for i", QStringList{"-d", mcf, "-g", "i", "-o", "c=x"}, false, "-o <output path>"},
      {"f without i", QStringList{"-d", mcf, "-g", "c", "-o", "o", "-f", "t.c"}, false,
       "specified parameter -f t.c"},
      {"f with two objects", QStringList{"-d", mcf, "-g", "i", "-o", "o", "-f", "t.c", "-m", "A;B"}, false,
       "Command line option '-f <t.c> is invalid when generating for multiple model objects."},
      {"j always refused", QStringList{"-d", mcf, "-g", "c", "-o", "o", "-j", "x.json"}, false,
       "specified parameter -j x.json"},
      {"missing file", QStringList{"-d", missing, "-g", "c", "-o", "o"}, false, "Could not find '"},
      {"named pipe", QStringList{"-d", pipe, "-g", "c", "-o", "o"}, false, "[Error] RTE - Could not read '%1': it is a named pipe, not a file"},
      {"folder", QStringList{"-d", folder, "-g", "c", "-o", "o"}, false, "[Error] RTE - Could not read '%2': it is a folder"},
      {"instance needs no file", QStringList{"-d", missing, "-g", "c", "-o", "o", "-si", "12"}, true, ""},
      {"no -g asks for it", QStringList{"-d", mcf}, false, "The required data for parameter -g is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConsoleCapture cap;
    VGenerator gen;
    // Fatal, since the answer of CheckParameters would mean nothing for a command line that was
    // already refused.
    ASSERT_TRUE(gen.ParseCommandLine(c.args));
    EXPECT_EQ(gen.CheckParameters(), c.ok);
    if (*c.message) {
      const QString message = QString::fromUtf8(c.message).replace(u"%1"_qs, pipe).replace(u"%2"_qs, folder);
      EXPECT_TRUE(cap.text().contains(message)) << cap.text().toStdString();
    }
  }
}

// The help's examples name workspace files and folders as this system writes them.
TEST(SwcGenCommandLine, HelpShowsThisSystemsPaths) {
  ConsoleCapture cap;
  EXPECT_EQ(swcgen::RunSwcGen(Args({"-h"})), 1);
  EXPECT_FALSE(cap.text().contains(u"C:\\"_qs)) << cap.text().toStdString();
  // $HOME is expected literally, not expanded, so the text is the same for every user who runs the
  // test.
  EXPECT_TRUE(cap.text().contains(u"MRSwcGen -d \"$HOME/Merovan/data/InteriorLight.mcf\""_qs)) << cap.text().toStdString();
  EXPECT_TRUE(cap.text().contains(u"-o c=\"$HOME/Merovan/Output/ContractPhase\""_qs)) << cap.text().toStdString();
}

// Covers the calls that generate nothing. All of them end with 1, help and version included, so a
// script cannot take one of them for a finished generation.
TEST(SwcGenCommandLine, ExitCodes) {
  InitConsoleServers();  // -V reads the manifest, as the programs do at start-up
  ConsoleCapture cap;
  // An empty argument list prints the usage and counts as a refusal, as in the first row of the
  // parser table.
  EXPECT_EQ(swcgen::RunSwcGen({}), 1);
  EXPECT_EQ(swcgen::RunSwcGen(Args({"-h"})), 1);
  EXPECT_EQ(swcgen::RunSwcGen(Args({"-V"})), 1);
  EXPECT_EQ(swcgen::RunSwcGen(Args({"bad"})), 1);
}
