/*
 * Checks how an argument list becomes the fields of VMRCommandLineInfo, and what SelectJob,
 * IsSilentRun and WantsResult conclude from them. The tests feed literal lists through Parsed and
 * compare the fields or the derived answers. They need no window or workspace, since the paths are
 * only compared as text.
 */
#include <gtest/gtest.h>

#include "app/command_line.h"
#include "app_fixture.h"

namespace {

// Each call parses into a new object, so no flag or value carries over between cases. The list
// starts with the first real argument, not the program name.
VMRCommandLineInfo Parsed(const QStringList& args) {
  VMRCommandLineInfo i;
  i.Parse(args);
  return i;
}

TEST(CommandLine, ValuesGoWhereTheirFlagSays) {
  // After -cpp even words that look like flags are values: "-a" arrives as "a" and "/c" as "c",
  // without acting as flags.
  auto cpp = Parsed({"-cpp", "-a", "b", "/c", "d", "e", "f"});
  EXPECT_EQ(cpp.passThrough, QStringList({"a", "b", "c", "d", "e", "f"}));
  // A leading slash is dropped from "/c" but kept on "/abs/path/P.mpa" and "/tmp", while "-4"
  // becomes "4".
  auto absolute = Parsed({"-cpp", "/abs/path/P.mpa", "2", "/c", "-4", "/tmp", "6"});
  EXPECT_EQ(absolute.passThrough, QStringList({"/abs/path/P.mpa", "2", "c", "4", "/tmp", "6"}));

  auto m = Parsed({"-m", "1", "2", "3", "4", "5"});
  EXPECT_EQ(QStringList({m.jobValue1, m.jobValue2, m.jobValue3, m.jobValue4}), QStringList({"1", "2", "3", "4"}));

  auto evs = Parsed({"-evs", "p.mpa", "two", "three"});
  EXPECT_EQ(evs.jobValue1, "p.mpa");
  EXPECT_EQ(evs.evsValue2, "two");

  // Values after -a are told apart by position alone, so swapping two of them would fill the wrong
  // fields.
  auto a = Parsed({"-a", "src.mcf", "/out/new.mcf", "/in/old.mcf", "MCF_AUTOSAR_431"});
  EXPECT_EQ(a.fileName, "src.mcf");
  EXPECT_EQ(a.targetPath, "/out/new.mcf");
  EXPECT_EQ(a.sourceWorkspace, "/in/old.mcf");
  EXPECT_EQ(a.schemaName, "MCF_AUTOSAR_431");

  // A repeated flag overwrites its value: "third" replaces what the first -l stored.
  auto l = Parsed({"-l", "first", "second", "-l", "third"});
  EXPECT_EQ(l.lValue, "third");

  auto u = Parsed({"-u", "/home/p/project.mpa"});
  EXPECT_TRUE(u.u);
  EXPECT_EQ(u.fileName, "/home/p/project.mpa");
  EXPECT_EQ(u.shellCommand, VMRCommandLineInfo::FileOpen);
}

TEST(CommandLine, FlagWordsAreExactAndSlashOnlyForKnownNames) {
  struct Case {
    QStringList args;
    bool help;
    QString fileName;
  } cases[] = {
      {{"-Help"}, true, ""},
      {{"/help"}, true, ""},
      {{"/?"}, true, ""},
      {{"-HELP"}, false, ""},                          // no program flag in capitals
      {{"/home/u/ws.mcf"}, false, "/home/u/ws.mcf"},   // an absolute path stays a path
      {{"/u"}, false, ""},
  };
  // "-HELP" still counts as a flag, so it sets neither help nor a file name; "/u" likewise leaves
  // no path behind.
  for (const Case& c : cases) {
    auto i = Parsed(c.args);
    EXPECT_EQ(i.help, c.help) << c.args.join(' ').toStdString();
    EXPECT_EQ(i.fileName, c.fileName) << c.args.join(' ').toStdString();
  }
  EXPECT_TRUE(Parsed({"-Embedding"}).runEmbedded);
  EXPECT_TRUE(Parsed({"/embedding"}).runEmbedded);  // the framework's own flags ignore case
  // The word is consumed as a -cpp value here, so it no longer starts an embedded run.
  EXPECT_FALSE(Parsed({"-cpp", "-Embedding"}).runEmbedded);
  // Which tokens are flags: "-" before anything but nothing, "/" before a known word only, the
  // program's words exact, the framework's in any case, one of them a prefix.
  const std::pair<const char*, bool> tokens[] = {
      {"-", false},          {"-x", true},       {"/x", false},           {"/Register", true},
      {"/register", false},  {"/REGSERVER", true}, {"/ddeNoShow", true},  {"/dropunsupported", true},
      {"/restartbyrestartmanager:0123", true},   {"/Restart", false},      {"/", false},
      {"/home/u/ws.mcf", false}};
  for (const auto& [token, flag] : tokens)
    EXPECT_EQ(VMRCommandLineInfo::IsFlagToken(QString::fromUtf8(token)), flag) << token;
}

TEST(CommandLine, JobSilentAndResultRules) {
  struct Case {
    QStringList args;
    VJob job;
    bool silent;
    bool result;
  } cases[] = {
      {{}, VJob::None, false, false},
      {{"ws.mcf"}, VJob::None, false, true},
      {{"-u", "p.mpa"}, VJob::Update, false, true},
      {{"-s", "p.mpa"}, VJob::SilentUpdate, true, true},
      {{"-n", "p.mpa"}, VJob::NewWorkspace, true, true},
      {{"-a", "x", "y", "z"}, VJob::SaveAs, true, true},
      {{"-m", "a", "b", "-f", "fn"}, VJob::Merge, true, false},
      {{"-m", "a", "b"}, VJob::MergeHandOver, false, true},
      {{"-cm", "a"}, VJob::Cm, false, false},
      {{"-hm", "a"}, VJob::Hm, true, false},
      {{"-evs", "p.mpa", "v"}, VJob::Evs, true, true},
      {{"-Register"}, VJob::Register, false, false},
      {{"-Unregister"}, VJob::Unregister, false, false},
      {{"-cpp", "1", "2", "3", "4", "5", "6"}, VJob::None, true, true},
      {{"-Embedding"}, VJob::None, true, false},
  };
  // The three answers are checked separately because none follows from another: -cpp selects no
  // job yet is silent, and -m with two values is a visible hand-over until -f makes it a silent
  // merge.
  for (const Case& c : cases) {
    auto i = Parsed(c.args);
    const std::string name = c.args.join(' ').toStdString();
    EXPECT_EQ(SelectJob(i), c.job) << name;
    EXPECT_EQ(IsSilentRun(i), c.silent) << name;
    EXPECT_EQ(WantsResult(i), c.result) << name;
  }
}

}  // namespace
