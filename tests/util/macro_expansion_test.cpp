/*
 * Tests placeholder expansion at three levels: the bare replacement rules with a fixed table, the
 * table built for a model object, and the table of the console tools. An expander asks its
 * ExpandMacros for a table when it first needs one and then replaces names in any letter case. The
 * tables of the last two levels draw on a process-wide MacroEnvironment, so those tests install a
 * fake one through EnvGuard before they expand anything. A placeholder without a value stays in
 * the text as written.
 */
#include "util/macro_expansion.h"

#include <gtest/gtest.h>

namespace {

// An expander with a fixed table, to exercise the replacement rules.
class TableExpander : public VCommandLineExpander {
 public:
  explicit TableExpander(MacroTable t) : fixed_(std::move(t)) {}
  // Counts its calls, which lets the tests see how often the base class asks for the table.
  void ExpandMacros(MacroTable& table) override {
    ++fills;
    table = fixed_;
  }
  int fills = 0;

 private:
  MacroTable fixed_;
};

// The install path is empty, so the expected /opt/merovan has to come from the program folder
// /opt/merovan/bin/. An empty workspace stands for no open workspace.
MacroEnvironment TestEnvironment(QString workspace) {
  MacroEnvironment env;
  env.programFolder = [] { return QStringLiteral("/opt/merovan/bin/"); };
  env.installPath = [] { return QString(); };
  env.workspaceFile = [workspace] { return workspace; };
  env.globalOutputPath = [] { return QStringLiteral("/out//"); };
  env.loadProjectAssistant = [](const QString& file) -> std::optional<ProjectAssistantFolders> {
    // Answers for this one full path, so a hit proves that the relative proj/ecu.mpa was joined to
    // the workspace's folder /ws.
    if (file != QStringLiteral("/ws/proj/ecu.mpa")) return std::nullopt;
    return ProjectAssistantFolders{"C:\\sip\\", "/gen/", "/src/", "/svc/", "/logs/", "/ecuc/"};
  };
  return env;
}

// The environment outlives a test unless it is cleared, so the destructor puts an empty one back.
// Declare the guard before the expanders, so that it is destroyed after them.
struct EnvGuard {
  explicit EnvGuard(MacroEnvironment e) { SetMacroEnvironment(std::move(e)); }
  ~EnvGuard() { SetMacroEnvironment({}); }
};

QString Expand(VStringExpander& e, const QString& text) {
  QString out;
  e.Expand(text, out);
  return out;
}

}  // namespace

TEST(MacroExpansion, ReplacementRules) {
  // A value ending in one backslash gets a second one when a quote follows, since on a Windows
  // command line \" would otherwise read as an escaped quote. $(LOOP) is listed behind <A>, yet
  // its result is still expanded by <A>: the passes do not follow the order written here.
  TableExpander e({{"$(SIPDIR)", "C:\\sip\\"}, {"$(TWO)", "C:\\two\\\\"}, {"<A>", "x<A>y"}, {"$(LOOP)", "<A>"}});
  const std::pair<const char*, const char*> cases[] = {
      {"\"$(SIPDIR)\"", "\"C:\\sip\\\\\""},     // quote behind: one more backslash
      {"$(SIPDIR)x", "C:\\sip\\x"},            // no quote: nothing added
      {"\"$(TWO)\"", "\"C:\\two\\\\\""},        // already two backslashes
      {"<a>-<A>", "x<A>y-x<A>y"},               // a replacement is not expanded again by its own pass
      {"$(loop)", "x<A>y"},                      // but a later pass expands it
      {"$(SipDir) keeps Case", "C:\\sip\\ keeps Case"},
      {"$(UNKNOWN)", "$(UNKNOWN)"},
      {"", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(Expand(e, in), QString(out)) << in;
  EXPECT_EQ(e.fills, 1);  // filled once, on first use
}

// An empty table counts as not yet filled, so both calls ask for it and the count reaches 2.
TEST(MacroExpansion, EmptyTableIsAskedAgain) {
  TableExpander e(VStringExpander::MacroTable{});
  Expand(e, "a");
  Expand(e, "b");
  EXPECT_EQ(e.fills, 2);
}

// The arguments can be one text or a list. /opt/bin ends in no backslash, so the quote behind it
// stays as it is.
TEST(MacroExpansion, CommandLineExpandsProgramAndArguments) {
  TableExpander e(VStringExpander::MacroTable{{"$(INSTALLDIRBIN)", "/opt/bin"}});
  QString program, args;
  ASSERT_TRUE(e.ExpandCommandLine("$(InstallDirBin)/MRSwcGen", "-o \"$(INSTALLDIRBIN)\"", program, args));
  EXPECT_EQ(program, QStringLiteral("/opt/bin/MRSwcGen"));
  EXPECT_EQ(args, QStringLiteral("-o \"/opt/bin\""));
  QStringList argv;
  ASSERT_TRUE(e.ExpandCommandLine("$(InstallDirBin)/MRSwcGen", QStringList{"-o", "$(installdirbin)/out"}, program, argv));
  EXPECT_EQ(program, QStringLiteral("/opt/bin/MRSwcGen"));
  EXPECT_EQ(argv, (QStringList{"-o", "/opt/bin/out"}));
}

TEST(MacroExpansion, ApplicationTableForComponentType) {
  EnvGuard g(TestEnvironment(QString()));
  // The second flag marks a component type and the first an ECU project. The _V placeholders give
  // the name with ;1 appended.
  VApplCommandLineExpander e(MacroModelObject{false, true, "Door", {}});
  EXPECT_EQ(Expand(e, "<COMPONENT_TYPE_V>"), QStringLiteral("Door;1"));
  EXPECT_EQ(Expand(e, "$(ComponentTypeName)"), QStringLiteral("Door"));
  EXPECT_EQ(Expand(e, "$(InstallDir)/Output"), QStringLiteral("/opt/merovan/Output"));
  EXPECT_EQ(Expand(e, "<INST_DIR_BIN>"), QStringLiteral("/opt/merovan/bin"));
  EXPECT_EQ(Expand(e, "<WSP_DIR>/x"), QStringLiteral("<WSP_DIR>/x"));  // no workspace open
  // Both trailing slashes of /out// are dropped.
  EXPECT_EQ(Expand(e, "[$(GLOBALOUTPUTDIR)]"), QStringLiteral("[/out]"));
  EXPECT_EQ(Expand(e, "<ECU_PROJECT>"), QStringLiteral("<ECU_PROJECT>"));
}

TEST(MacroExpansion, ApplicationTableForEcuProject) {
  EnvGuard g(TestEnvironment("/ws/demo.mcf"));
  // The object is an ECU project itself, so its own name Ecu1 wins over the name passed last.
  VApplCommandLineExpander e(MacroModelObject{true, false, "Ecu1", "proj/ecu.mpa"}, std::nullopt, QStringLiteral("ignored"));
  EXPECT_EQ(Expand(e, "<ECU_PROJECT_V>|$(ECUPROJECTNAME)"), QStringLiteral("Ecu1;1|Ecu1"));
  EXPECT_EQ(Expand(e, "\"$(SIPDIR)\" $(GENDATAFOLDER)"), QStringLiteral("\"C:\\sip\\\\\" /gen/"));
  EXPECT_EQ(Expand(e, "<WSP_DIR>|$(PROJECTDIR)|<WSP_FILE>"), QStringLiteral("/ws|/ws|/ws/demo.mcf"));

  // A project-assistant file that cannot be loaded leaves the folder placeholders in the text.
  VApplCommandLineExpander missing(MacroModelObject{true, false, "Ecu2", {}}, QStringLiteral("other.mpa"));
  EXPECT_EQ(Expand(missing, "$(SIPDIR)"), QStringLiteral("$(SIPDIR)"));
}

// For an object that is no ECU project, the given name fills the plain placeholder but not the _V
// one.
TEST(MacroExpansion, GivenEcuProjectNameForOtherObjects) {
  EnvGuard g(TestEnvironment(QString()));
  VApplCommandLineExpander named(MacroModelObject{}, std::nullopt, QStringLiteral("EcuX"));
  EXPECT_EQ(Expand(named, "<ECU_PROJECT>"), QStringLiteral("EcuX"));
  EXPECT_EQ(Expand(named, "<ECU_PROJECT_V>"), QStringLiteral("<ECU_PROJECT_V>"));
}

TEST(MacroExpansion, ConsoleToolsTable) {
  EnvGuard g(TestEnvironment(QString()));
  VWspCheckerCommandLineExpander bare;
  EXPECT_EQ(Expand(bare, "<INST_DIR_BIN>|$(InstallDir)|<WSP_FILE>|<COMPONENT_TYPE>"),
            QStringLiteral("/opt/merovan/bin|/opt/merovan|<WSP_FILE>|<COMPONENT_TYPE>"));

  // The workspace folder is derived from the workspace file, so /ws/body.mcf also yields /ws for
  // the three folder placeholders.
  VWspCheckerCommandLineExpander full;
  full.SetWorkspaceFile(QStringLiteral("/ws/body.mcf"));
  full.SetEcuProject(QStringLiteral("BodyEcu"), QStringLiteral("/ws/body.ecuc.arxml"));
  full.SetComponentType(QStringLiteral("Door"));
  const std::pair<const char*, const char*> cases[] = {
      {"<WSP_DIR>|$(WorkspaceDir)|$(PROJECTDIR)", "/ws|/ws|/ws"},
      {"<WSP_FILE> $(workspacefile)", "/ws/body.mcf /ws/body.mcf"},
      {"<ECUC_FILE>|$(ECUCFILE)", "/ws/body.ecuc.arxml|/ws/body.ecuc.arxml"},
      {"<ECU_PROJECT>|<ECU_PROJECT_V>|$(EcuProjectName)", "BodyEcu|BodyEcu;1|BodyEcu"},
      {"<COMPONENT_TYPE>|<COMPONENT_TYPE_V>|$(ComponentTypeName)", "Door|Door;1|Door"},
  };
  for (const auto& [text, expanded] : cases) EXPECT_EQ(Expand(full, QString::fromLatin1(text)), QString::fromLatin1(expanded)) << text;
}
