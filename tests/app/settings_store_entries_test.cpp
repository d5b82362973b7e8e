// The settings store is an output like any other: every job that writes settings, run as the user
// starts it (a process of its own), refuses a workspace whose settings store would be a listed
// file, a workspace file, another workspace's file (also through a link) or a file that is no
// settings store, says which entry and why, exits non-zero and leaves every file as it was; a
// store the teams share through a link, and the default one, are written as stores.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "platform/imex/settings_store.h"
#include "program_tree.h"
#include "tests/schema_check.h"

namespace {

const QString kStoreBin = QStringLiteral(MR_BINARY_DIR "/bin/");

// The other team's workspace beside ours: its file, and a settings store both teams use.
const QByteArray kStoreTheirs =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
    "<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\r\n"
    "\t<AR-PACKAGES>\r\n\t\t<AR-PACKAGE><SHORT-NAME>Theirs</SHORT-NAME></AR-PACKAGE>\r\n\t</AR-PACKAGES>\r\n</AUTOSAR>\r\n";
const QByteArray kStoreOtherMcf =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>\r\n<MCF ARSCHEMA=\"431\">\r\n"
    "\t<NAME>Other</NAME>\r\n\t<PROFILESETTINGS>../team/Team.settings.ini</PROFILESETTINGS>\r\n"
    "\t<FILEREF><ARXML ROOTITEM=\"PACKAGE\">Theirs.arxml</ARXML></FILEREF>\r\n</MCF>\r\n";
const QByteArray kStoreTeamSettings = "; the team's settings\r\n[DEFAULT_PACKAGES]\r\nDefaultPackage_DataTypes=Demo/DataTypes\r\n";
// A file to import that no workspace lists, so that each job has something to change.
const QByteArray kStoreImported =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AUTOSAR xmlns=\"http://autosar.org/schema/r4.0\">\n"
    "  <AR-PACKAGES>\n    <AR-PACKAGE>\n      <SHORT-NAME>Delivered</SHORT-NAME>\n      <ELEMENTS>\n"
    "        <SENDER-RECEIVER-INTERFACE>\n          <SHORT-NAME>NewIf</SHORT-NAME>\n"
    "        </SENDER-RECEIVER-INTERFACE>\n      </ELEMENTS>\n    </AR-PACKAGE>\n  </AR-PACKAGES>\n</AUTOSAR>\n";

QByteArray StoreProject(const QString& name, const QString& workspace, const QString& extract) {
  return "<?xml version=\"1.0\"?>\n<ProjectAssistant>\n  <General><Name>" + name.toUtf8() +
         "</Name></General>\n  <References><MRWorkspace>" + workspace.toUtf8() +
         "</MRWorkspace></References>\n  <Input><ECUEX>" + extract.toUtf8() +
         "</ECUEX></Input>\n  <Folders><Logs>logs</Logs></Folders>\n</ProjectAssistant>\n";
}

// A settings store entry of demo/Demo.mcf: the PROFILESETTINGS text (empty: none, the default
// name), a link made first ("link=target", relative to demo/), and what the jobs do with it.
struct StoreEntry {
  const char* name;
  const char* entry;
  const char* link;
  const char* refusal;  // a part of the refusal's reason; empty: the store is written
};
constexpr StoreEntry kStoreEntries[] = {
    {"a listed file", "DataTypes.arxml", "", "it is a file the workspace lists"},
    {"its own workspace file", "Demo.mcf", "", "it is a workspace file"},
    {"another workspace file", "../other/Other.mcf", "", "it is a workspace file"},
    {"another workspace's file", "../other/Theirs.arxml", "", "it is a file of the workspace"},
    {"a link onto a listed file", "Link.ini", "Link.ini=DataTypes.arxml", "it is a file the workspace lists"},
    {"a link onto another workspace file", "Link.ini", "Link.ini=../other/Other.mcf", "it is a workspace file"},
    {"a link onto another workspace's file", "Link.ini", "Link.ini=../other/Theirs.arxml", "it is a file of the workspace"},
    {"a file that is no settings store", "../victim.txt", "", "it is no settings store (its line 1"},
    {"a system file's copy", "../etc/passwd", "", "it is no settings store (its line 1"},
    {"the default name as a link onto a listed file", "", "Demo.settings.ini=PortInterfaces.arxml",
     "it is a file the workspace lists"},
    {"a shared settings store through a link", "Shared.ini", "Shared.ini=../team/Team.settings.ini", ""},
    {"the default", "", "", ""},
};

class SettingsStoreEntries : public ProgramTreeTest {
 public:
  void Lay(const StoreEntry& e) {
    Clear();
    CopySamples(QStringLiteral("demo"));
    QFile mcf(Path(QStringLiteral("demo/Demo.mcf")));
    ASSERT_TRUE(mcf.open(QIODevice::ReadOnly));
    QByteArray text = mcf.readAll();
    mcf.close();
    if (*e.entry) text.replace("<NAME>Demo</NAME>", "<NAME>Demo</NAME>\n  <PROFILESETTINGS>" + QByteArray(e.entry) + "</PROFILESETTINGS>");
    if (QByteArray(e.link).startsWith("Demo.settings.ini=")) {
      ASSERT_TRUE(QFile::remove(Path(QStringLiteral("demo/Demo.settings.ini"))));
    }
    Write(QStringLiteral("demo/Demo.mcf"), text);
    Write(QStringLiteral("other/Other.mcf"), kStoreOtherMcf);
    Write(QStringLiteral("other/Theirs.arxml"), kStoreTheirs);
    Write(QStringLiteral("team/Team.settings.ini"), kStoreTeamSettings);
    Write(QStringLiteral("victim.txt"), "the user's notes\n");
    Write(QStringLiteral("etc/passwd"), "root:x:0:0:root:/root:/bin/bash\n");
    Write(QStringLiteral("delivered/New.arxml"), kStoreImported);
    if (const QStringList link = QString::fromLatin1(e.link).split(u'='); link.size() == 2) {
      ASSERT_TRUE(QFile::link(link[1], Path(QStringLiteral("demo/") + link[0])));
    }
  }
  // Every file below the root (links not followed) with the hash of its content.
  QMap<QString, QByteArray> All() const { return Hashes(Links::kByTarget); }
};

// A job that writes settings, as the user starts it.
struct StoreJob {
  const char* name;
  const char* program;
  std::function<QStringList(SettingsStoreEntries&)> args;
};

TEST_F(SettingsStoreEntries, EveryJobThatWritesSettingsRefusesAStoreThatIsNoneAndWritesAShared) {
  ASSERT_TRUE(top_.isValid());
  const StoreJob jobs[] = {
      {"MRImEx -if", "MRImEx",
       [](SettingsStoreEntries& t) {
         return QStringList{"-d", t.Path(QStringLiteral("demo/Demo.mcf")), "-if", t.Path(QStringLiteral("delivered/New.arxml"))};
       }},
      {"the checker's repair -ru -s", "MRWspChecker",
       [](SettingsStoreEntries& t) { return QStringList{"-d", t.Path(QStringLiteral("demo/Demo.mcf")), "-ru", "-s"}; }},
      {"the silent project update -s", "MerovanPNT",
       [](SettingsStoreEntries& t) {
         t.Write(QStringLiteral("demo/Project.mpa"),
                 StoreProject(QStringLiteral("Demo"), QStringLiteral("Demo.mcf"), QStringLiteral("../delivered/New.arxml")));
         return QStringList{"-s", t.Path(QStringLiteral("demo/Project.mpa"))};
       }},
      {"the merge -m", "MerovanPNT",
       [](SettingsStoreEntries& t) {
         t.Write(QStringLiteral("delivered/Other.mpa"),
                 StoreProject(QStringLiteral("Other"), QStringLiteral("../other/Other.mcf"), QStringLiteral("New.arxml")));
         return QStringList{"-m", t.Path(QStringLiteral("demo/Demo.mcf")), t.Path(QStringLiteral("delivered/Other.mpa")),
                            "-f", "All", "-l", t.Path(QStringLiteral("merge.log"))};
       }},
  };
  for (const StoreEntry& e : kStoreEntries) {
    for (const StoreJob& j : jobs) {
      SCOPED_TRACE(std::string(e.name) + ", " + j.name);
      Lay(e);
      const QStringList args = j.args(*this);
      const auto before = All();
      const ProgramRun run = Run(kStoreBin + QLatin1String(j.program), args);
      if (*e.refusal) {
        EXPECT_NE(run.code, 0) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(QLatin1String(e.refusal))) << run.out.toStdString();
        const QString entry = *e.entry ? QStringLiteral("the PROFILESETTINGS entry \"%1\"").arg(QLatin1String(e.entry))
                                       : QStringLiteral("(the default name, no PROFILESETTINGS entry)");
        EXPECT_TRUE(run.out.contains(entry)) << run.out.toStdString();
        // Nothing written but the job's own log, which says that it failed.
        const auto after = All();
        for (auto it = after.begin(); it != after.end(); ++it)
          if (it.key() != QLatin1String("merge.log") && !it.key().startsWith(QLatin1String("demo/logs/"))) {
            EXPECT_EQ(it.value(), before.value(it.key())) << it.key().toStdString();
          }
        for (auto it = before.begin(); it != before.end(); ++it) EXPECT_TRUE(after.contains(it.key())) << it.key().toStdString();
        continue;
      }
      EXPECT_EQ(run.code, 0) << run.out.toStdString();
      // The other workspace's files as they were; the store written is a store.
      const auto after = All();
      for (const char* f : {"other/Other.mcf", "other/Theirs.arxml", "victim.txt", "etc/passwd"})
        EXPECT_EQ(after.value(QLatin1String(f)), before.value(QLatin1String(f))) << f;
      const QString store = Path(QStringLiteral("demo/") + (*e.entry ? QLatin1String(e.entry) : QLatin1String("Demo.settings.ini")));
      QFile f(store);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_TRUE(mr::imex::IsSettingsStoreText(f.readAll()));
      if (QByteArray(e.link).startsWith("Shared.ini")) {
        EXPECT_TRUE(QFileInfo(store).isSymLink()) << "the shared store stays shared";
      }
      for (const QString& listed : {QStringLiteral("demo/DataTypes.arxml"), QStringLiteral("demo/PortInterfaces.arxml")})
        EXPECT_EQ(mr::test::SchemaFindings(Path(listed)), QStringList()) << listed.toStdString();
    }
  }
}

// The store's form, line by line: what a settings store holds, and what no store holds.
TEST(SettingsStoreText, EveryLineIsASectionAKeyACommentOrBlank) {
  struct Case {
    const char* name;
    QByteArray text;
    qsizetype badLine;  // 0: a store
  } cases[] = {
      {"empty", "", 0},
      {"sections, keys, comments, blanks, CRLF", "; c\r\n# c\r\n\r\n[A]\r\nk=v\r\n  [B]  \r\nk = \r\n", 0},
      {"a byte order mark", "\xEF\xBB\xBF[A]\nk=v\n", 0},
      {"a value with '=' and '<'", "[A]\nk=<a>=b\n", 0},
      {"an XML declaration", "<?xml version=\"1.0\"?>\n<AUTOSAR/>\n", 1},
      {"XML on a later line", "[A]\nk=v\n<AUTOSAR xmlns=\"x\">\n", 3},
      {"a NUL byte", QByteArray("[A]\nk=v\0w\n", 10), 2},
      {"a line of text", "[A]\njust words\n", 2},
      {"a key without a name (the store writes one so)", "[A]\n=v\n", 0},
      {"a section without its ']' (the store reads it as one)", "[A\nk=v", 0},
      {"a system file", "root:x:0:0:root:/root:/bin/bash\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qsizetype line = 0;
    EXPECT_EQ(mr::imex::IsSettingsStoreText(c.text, &line), c.badLine == 0);
    if (c.badLine) {
      EXPECT_EQ(line, c.badLine);
    }
  }
}

}  // namespace
