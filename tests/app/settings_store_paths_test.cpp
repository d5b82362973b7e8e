// The settings store's path as workspace files name it, as other tools write them: relative with
// "./" and "..", with backslashes, absolute, with spaces and characters beyond ASCII, with blanks
// and line breaks around it, a link, a file that is empty or cut short. Every program that reads
// the workspace (the checker, the generator) and every one that writes it (the import, the
// project update), run as the user starts it, takes the same file: the readers change nothing,
// the writers write that file (keeping the user's keys) and no other beside it. Where no store
// can be (a folder, a link to nothing, a missing folder, a name that differs in case from the
// file there), each of them refuses alike, names the entry and why, and leaves every file as it
// was.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include <functional>

#include "platform/imex/settings_store.h"
#include "program_tree.h"
#include "tests/schema_check.h"

namespace {

const QString kPathsBin = QStringLiteral(MR_BINARY_DIR "/bin/");

const QByteArray kPathsUserStore = "; the user's settings\r\n[DEFAULT_PACKAGES]\r\nDefaultPackage_DataTypes=Demo/DataTypes\r\n";
// A file to import that no workspace lists, so that the writers have something to save.
const QByteArray kPathsImported =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">\n"
    "  <AR-PACKAGES>\n    <AR-PACKAGE>\n      <SHORT-NAME>Delivered</SHORT-NAME>\n      <ELEMENTS>\n"
    "        <SENDER-RECEIVER-INTERFACE>\n          <SHORT-NAME>NewIf</SHORT-NAME>\n"
    "        </SENDER-RECEIVER-INTERFACE>\n      </ELEMENTS>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n";
const QByteArray kPathsOtherMcf =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n"
    "\t<NAME>Other</NAME>\r\n\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">Theirs.arxml</ARXML></FILEREF>\r\n</MCF>\r\n";

class SettingsStorePaths : public ProgramTreeTest {};

// What lies on disk before the run, below the tree; "ws/" holds the sample workspace.
using Layout = std::function<void(SettingsStorePaths&)>;

struct PathCase {
  const char* name;
  // The PROFILESETTINGS text as the workspace file holds it (Latin-1 bytes, "@ROOT@" for the
  // tree's folder); null: no entry.
  const char* entry;
  Layout lay;
  // The store read and written, relative to the tree; empty where the store is refused.
  const char* store;
  const char* refusal;  // a part of the refusal's reason
};

void UserStoreAt(SettingsStorePaths& t, const char* relative) { t.Write(QString::fromUtf8(relative), kPathsUserStore); }

const PathCase kPathCases[] = {
    {"the default name", nullptr, [](auto& t) { UserStoreAt(t, "ws/Demo.settings.ini"); }, "ws/Demo.settings.ini", ""},
    {"a name beside", "x.ini", [](auto& t) { UserStoreAt(t, "ws/x.ini"); }, "ws/x.ini", ""},
    {"./ before it", "./x.ini", [](auto& t) { UserStoreAt(t, "ws/x.ini"); }, "ws/x.ini", ""},
    {"backslashes, .\\ before it", ".\\Settings\\x.ini", [](auto& t) { UserStoreAt(t, "ws/Settings/x.ini"); },
     "ws/Settings/x.ini", ""},
    {"..\\ before it", "..\\x.ini", [](auto& t) { UserStoreAt(t, "x.ini"); }, "x.ini", ""},
    {"a folder one up and beside", "../shared/x.ini", [](auto& t) { UserStoreAt(t, "shared/x.ini"); }, "shared/x.ini", ""},
    {"absolute", "@ROOT@/abs/x.ini", [](auto& t) { UserStoreAt(t, "abs/x.ini"); }, "abs/x.ini", ""},
    {"spaces and letters beyond ASCII", "my settings/Gr\xF6\xDF" "e &#x20AC;.ini",
     [](auto& t) { UserStoreAt(t, "ws/my settings/Gr\u00F6\u00DFe \u20AC.ini"); }, "ws/my settings/Gr\u00F6\u00DFe \u20AC.ini", ""},
    {"a trailing blank", "x.ini ", [](auto& t) { UserStoreAt(t, "ws/x.ini"); }, "ws/x.ini", ""},
    {"a line break after it", "x.ini\r\n", [](auto& t) { UserStoreAt(t, "ws/x.ini"); }, "ws/x.ini", ""},
    {"an empty entry", "", [](auto& t) { UserStoreAt(t, "ws/Demo.settings.ini"); }, "ws/Demo.settings.ini", ""},
    {"no store yet", "x.ini", [](auto&) {}, "ws/x.ini", ""},
    {"an empty store", "x.ini", [](auto& t) { t.Write(QStringLiteral("ws/x.ini"), {}); }, "ws/x.ini", ""},
    {"a store cut short", "x.ini",
     [](auto& t) { t.Write(QStringLiteral("ws/x.ini"), kPathsUserStore + "[DEFAULT_PACK"); }, "ws/x.ini", ""},
    {"a link to a file beside", "x.ini",
     [](auto& t) {
       UserStoreAt(t, "ws/real.ini");
       ASSERT_TRUE(QFile::link(QStringLiteral("real.ini"), t.Path(QStringLiteral("ws/x.ini"))));
     },
     "ws/real.ini", ""},
    {"a link to another workspace's store", "x.ini",
     [](auto& t) {
       t.Write(QStringLiteral("other/Other.mcf"), kPathsOtherMcf);
       t.Write(QStringLiteral("other/Theirs.arxml"), kPathsImported);
       UserStoreAt(t, "other/Other.settings.ini");
       ASSERT_TRUE(QFile::link(QStringLiteral("../other/Other.settings.ini"), t.Path(QStringLiteral("ws/x.ini"))));
     },
     "other/Other.settings.ini", ""},
    {"a name that differs in case", "X.INI", [](auto& t) { UserStoreAt(t, "ws/x.ini"); }, "",
     "whose name differs from it in the case of its letters only"},
    {"the default name in another case", nullptr, [](auto& t) { UserStoreAt(t, "ws/demo.Settings.ini"); }, "",
     "whose name differs from it in the case of its letters only"},
    {"a folder that is not there", "Settings\\x.ini", [](auto&) {}, "", "cannot hold it: it does not exist"},
    {"a file in place of its folder", "f/x.ini", [](auto& t) { t.Write(QStringLiteral("ws/f"), "notes\n"); }, "",
     "cannot hold it: it is a file"},
    {"a folder in place of the file", "x.ini", [](auto& t) { ASSERT_TRUE(QDir().mkpath(t.Path(QStringLiteral("ws/x.ini")))); },
     "", "it is a folder"},
    {"the workspace's folder", ".", [](auto&) {}, "", "it is a folder"},
    {"a link to nothing", "x.ini",
     [](auto& t) { ASSERT_TRUE(QFile::link(QStringLiteral("gone.ini"), t.Path(QStringLiteral("ws/x.ini")))); }, "",
     "a symbolic link to a file that does not exist"},
    {"a file that is no store", "x.ini", [](auto& t) { t.Write(QStringLiteral("ws/x.ini"), "<?xml version=\"1.0\"?>\n"); },
     "", "it is no settings store"},
};

struct PathProgram {
  const char* name;
  const char* program;
  bool writes;
  std::function<QStringList(SettingsStorePaths&)> args;
};

const PathProgram kPathPrograms[] = {
    {"the checker's report of unused elements", "MRWspChecker", false,
     [](auto& t) { return QStringList{"-d", t.Path(QStringLiteral("ws/Demo.mcf")), "-ru"}; }},
    {"the generator", "MRSwcGen", false,
     [](auto& t) {
       return QStringList{"-d", t.Path(QStringLiteral("ws/Demo.mcf")), "-m", "NoSuchType", "-g", "c", "-o",
                          "c=" + t.Path(QStringLiteral("out"))};
     }},
    {"MRImEx -if", "MRImEx", true,
     [](auto& t) { return QStringList{"-d", t.Path(QStringLiteral("ws/Demo.mcf")), "-if", t.Path(QStringLiteral("delivered/New.arxml"))}; }},
    {"the silent project update -s", "MerovanPNT", true,
     [](auto& t) {
       t.Write(QStringLiteral("ws/Project.mpa"),
               "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <General><Name>Demo</Name></General>\n"
               "  <References><MRWorkspace>Demo.mcf</MRWorkspace></References>\n"
               "  <Input><ECUEX>../delivered/New.arxml</ECUEX></Input>\n  <Folders><Logs>logs</Logs></Folders>\n"
               "</ProjectAssistant>\n");
       return QStringList{"-s", t.Path(QStringLiteral("ws/Project.mpa"))};
     }},
};

TEST_F(SettingsStorePaths, EveryProgramTakesTheStoreTheEntryNamesOrRefusesItAlike) {
  ASSERT_TRUE(top_.isValid());
  for (const PathCase& c : kPathCases) {
    for (const PathProgram& p : kPathPrograms) {
      SCOPED_TRACE(std::string(c.name) + ", " + p.name);
      Clear();
      CopySamples(QStringLiteral("ws"));
      ASSERT_TRUE(QFile::remove(Path(QStringLiteral("ws/Demo.settings.ini"))));
      if (c.entry) {
        QFile mcf(Path(QStringLiteral("ws/Demo.mcf")));
        ASSERT_TRUE(mcf.open(QIODevice::ReadOnly));
        QByteArray text = mcf.readAll();
        mcf.close();
        const QByteArray entry = QByteArray(c.entry).replace("@ROOT@", QFile::encodeName(root_));
        text.replace("<NAME>Demo</NAME>", "<NAME>Demo</NAME>\r\n  <PROFILESETTINGS>" + entry + "</PROFILESETTINGS>");
        Write(QStringLiteral("ws/Demo.mcf"), text);
      }
      Write(QStringLiteral("delivered/New.arxml"), kPathsImported);
      c.lay(*this);
      const QStringList args = p.args(*this);
      const auto before = Hashes(Links::kByTarget);
      const ProgramRun run = Run(kPathsBin + QLatin1String(p.program), args);
      const auto after = Hashes(Links::kByTarget);
      if (*c.refusal) {
        EXPECT_NE(run.code, 0) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String(c.refusal))) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(c.entry ? QStringLiteral("the PROFILESETTINGS entry \"")
                                             : QStringLiteral("(the default name, no PROFILESETTINGS entry)")))
            << run.out.toStdString();
        for (auto it = after.begin(); it != after.end(); ++it)
          if (!it.key().startsWith(QLatin1String("ws/logs/"))) {
            EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString();
          }
        EXPECT_EQ(after.size() - after.keys().filter(QStringLiteral("ws/logs/")).size(), before.size());
        continue;
      }
      const QString store = QString::fromUtf8(c.store);
      if (!p.writes) {
        // The generator fails on its model object, after the workspace was read.
        if (QLatin1String(p.program) == QLatin1String("MRSwcGen")) {
          EXPECT_TRUE(run.out.contains(QLatin1String("NoSuchType"))) << run.out.toStdString();
        } else {
          EXPECT_EQ(run.code, 0) << run.out.toStdString();
        }
        EXPECT_EQ(after, before);
        continue;
      }
      EXPECT_EQ(run.code, 0) << run.out.toStdString();
      // No file beside the store: what is new is the log, and the store where there was none.
      for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key())) {
          EXPECT_TRUE(it.key().startsWith(QLatin1String("ws/logs/")) || it.key() == store) << it.key().toStdString();
        }
      QFile f(Path(store));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << store.toStdString();
      const QByteArray written = f.readAll();
      EXPECT_TRUE(mr::imex::IsSettingsStoreText(written)) << written.toStdString();
      if (QByteArray(c.name) != "an empty store" && QByteArray(c.name) != "no store yet") {
        EXPECT_TRUE(written.contains("DefaultPackage_DataTypes=Demo/DataTypes")) << written.toStdString();
      }
      // A link stays a link: the file it leads to is the one written.
      if (QFileInfo(Path(QStringLiteral("ws/x.ini"))).isSymLink()) {
        EXPECT_EQ(after.value(QStringLiteral("ws/x.ini")), before.value(QStringLiteral("ws/x.ini")));
      }
      for (const QString& listed : {QStringLiteral("ws/DataTypes.arxml"), QStringLiteral("ws/Components.arxml")})
        EXPECT_EQ(mr::test::SchemaFindings(Path(listed)), QStringList()) << listed.toStdString();
    }
  }
}

// A Save As into a new workspace takes its store where the entry names it beside the copy, the
// folder made as the copy's files' folders are, the store's bytes as they were; the source stays.
TEST_F(SettingsStorePaths, ASaveAsPutsTheStoreWhereItsEntryNamesItBesideTheCopy) {
  ASSERT_TRUE(top_.isValid());
  CopySamples(QStringLiteral("ws"));
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("ws/Demo.settings.ini"))));
  QFile mcf(Path(QStringLiteral("ws/Demo.mcf")));
  ASSERT_TRUE(mcf.open(QIODevice::ReadOnly));
  QByteArray text = mcf.readAll();
  mcf.close();
  text.replace("<NAME>Demo</NAME>", "<NAME>Demo</NAME>\r\n  <PROFILESETTINGS>.\\Settings\\x.ini</PROFILESETTINGS>");
  Write(QStringLiteral("ws/Demo.mcf"), text);
  UserStoreAt(*this, "ws/Settings/x.ini");
  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("copy"))));
  const auto before = Hashes(Links::kByTarget);
  const ProgramRun run = Run(kPathsBin + QStringLiteral("MerovanPNT"),
                             {"-a", "job", Path(QStringLiteral("copy/Copy.mcf")), Path(QStringLiteral("ws/Demo.mcf")),
                              "MCF_AUTOSAR_460", "-l", Path(QStringLiteral("result.xml"))});
  EXPECT_EQ(run.code, 0) << run.out.toStdString();
  const auto after = Hashes(Links::kByTarget);
  for (auto it = before.begin(); it != before.end(); ++it) EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
  EXPECT_EQ(after.value(QStringLiteral("copy/Settings/x.ini")), before.value(QStringLiteral("ws/Settings/x.ini")));
  for (const QString& f : {QStringLiteral("copy/DataTypes.arxml"), QStringLiteral("copy/Components.arxml")})
    EXPECT_EQ(mr::test::SchemaFindings(Path(f)), QStringList()) << f.toStdString();
}

}  // namespace
