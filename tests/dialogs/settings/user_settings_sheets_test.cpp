// The sheets that write the user's settings file (the global settings, the message filter), run
// as the user runs them, on the forms the file takes: OK changes the one line of what the user
// changed and nothing else (comments, CRLF, a Latin-1 line, another tool's blanks and keys, a
// link to a team's copy); where the file cannot be written (read-only, its folder read-only, no
// settings file) OK says why, the sheet stays open and the file stays as it was.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "dialogs/exchange/xml_export_dialog.h"
#include "dialogs/settings/global_settings_sheet.h"
#include "dialogs/settings/message_filter_sheet.h"
#include "platform/gui/unkept_settings.h"
#include "reporting/report_dialog.h"
#include "settings_fixture.h"
#include "tests/as_another_user.h"
#include "util/settings.h"

namespace {

const QByteArray kTeam = "; handed out by the team\r\n[CommonSettings]\r\n"
                         "Settings\\COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS = 1\r\n"
                         "Settings\\WorkingFolder3=C:\\\\Caf\xe9\\\\\r\n\r\n# another tool's\r\n[Other]\r\nz = a b\r\n";

void Mode(const QString& path, mode_t mode) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); }
QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unread>");
}


class UserSettingsSheets : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    // The user's settings in a folder of /tmp, where the other user may pass (the test run's own
    // temporary folder is its user's alone).
    ASSERT_TRUE(home_.isValid());
    Mode(home_.path(), 0755);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, home_.path());
    ASSERT_TRUE(UserSettingsFile().startsWith(home_.path() + u'/')) << UserSettingsFile().toStdString();
  }
  void TearDown() override {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ProfileDir() + QStringLiteral("/user"));
    SettingsTest::TearDown();
  }
  QTemporaryDir home_{QStringLiteral("/tmp/mr-user-settings-XXXXXX")};
};

struct Sheet {
  const char* name;
  std::function<void(VMerovanDataPropSheet*)> change;  // what the user changes
  QByteArray line;     // the line of kTeam it changes ("" for a new one)
  QByteArray written;  // what it writes there
  std::function<int(const std::function<void(VMerovanDataPropSheet*)>&)> run;
};

TEST_F(UserSettingsSheets, OkChangesTheOneLineOrSaysWhyItCannot) {
  const Sheet sheets[] = {
      {"global settings", [](VMerovanDataPropSheet* s) { Click(s, global_ctl::kPorts); },
       "Settings\\COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS = 1\r\n",
       "Settings\\COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS = 0\r\n",
       [](const std::function<void(VMerovanDataPropSheet*)>& work) {
         VGlobalSettingsPropSheet sheet;
         return RunScripted(sheet, std::function<void(VGlobalSettingsPropSheet*)>(work));
       }},
      {"message filter", [](VMerovanDataPropSheet* s) { Click(s, filter_ctl::kCompactValidity); },
       "Settings\\WorkingFolder3=C:\\\\Caf\xe9\\\\\r\n",
       "Settings\\WorkingFolder3=C:\\\\Caf\xe9\\\\\r\nCheckInfoMessageFilter\\CompactValidityInfo=0\r\n",
       [](const std::function<void(VMerovanDataPropSheet*)>& work) {
         VCheckInfoMessageFilterPropSheet sheet([] {});
         return RunScripted(sheet, std::function<void(VCheckInfoMessageFilterPropSheet*)>(work));
       }},
  };
  struct Form {
    const char* name;
    std::function<void(const QString& file, const QString& folder)> make;
    const char* refusal;  // empty: written
  } forms[] = {
      {"the team's file as it is", [](const QString& file, const QString&) { Mode(file, 0666); }, ""},
      {"a link to the team's copy",
       [](const QString& file, const QString& folder) {
         ASSERT_TRUE(QFile::rename(file, folder + QStringLiteral("/team.ini")));
         Mode(folder + QStringLiteral("/team.ini"), 0666);
         ASSERT_TRUE(QFile::link(QStringLiteral("team.ini"), file));
       },
       ""},
      {"read-only", [](const QString& file, const QString&) { Mode(file, 0444); }, "is read-only"},
      {"its folder read-only",
       [](const QString& file, const QString& folder) {
         Mode(file, 0666);
         Mode(folder, 0555);
       },
       "cannot be written"},
      {"no settings file",
       [](const QString& file, const QString&) {
         QFile f(file);
         ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
         f.write("<?xml version=\"1.0\"?>\n<AUTOSAR/>\n");
         Mode(file, 0666);
       },
       "is no settings file"},
  };
  for (const Sheet& sheet : sheets) {
    for (const Form& form : forms) {
      SCOPED_TRACE(std::string(sheet.name) + ", " + form.name);
      const QString file = UserSettingsFile(), folder = QFileInfo(file).absolutePath();
      QDir(folder).removeRecursively();
      ASSERT_TRUE(QDir().mkpath(folder));
      Mode(folder, 0777);
      {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kTeam);
      }
      form.make(file, folder);
      const QString target = QFileInfo(file).isSymLink() ? QFileInfo(file).symLinkTarget() : file;
      const QByteArray before = FileBytes(target);
      boxes = RecordingBoxes();
      bool stayed = false;
      sheet.run([&](VMerovanDataPropSheet* s) {
        sheet.change(s);
        mr::test::AsAnotherUser([&] { Click(s, kIdOk); });
        stayed = s->isVisible();
        if (stayed) Click(s, kIdCancel);
      });
      Mode(folder, 0777);
      if (!*form.refusal) {
        QByteArray expected = kTeam;
        expected.replace(sheet.line, sheet.written);
        EXPECT_EQ(FileBytes(target), expected);
        EXPECT_FALSE(stayed);
        EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
        EXPECT_EQ(QFileInfo(file).isSymLink(), target != file);
      } else {
        EXPECT_EQ(FileBytes(target), before);
        EXPECT_TRUE(stayed);
        ASSERT_EQ(boxes.texts.size(), 1);
        EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("could not be written to the settings file ") + file))
            << boxes.texts[0].toStdString();
        EXPECT_TRUE(boxes.texts[0].contains(QLatin1String(form.refusal))) << boxes.texts[0].toStdString();
      }
      EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral(".lock")));
    }
  }
}

// The recent lists of the XML import and of the report keep their own lines in the file's form
// and read back; where the file cannot be written each says so once in a run, and the file stays.
TEST_F(UserSettingsSheets, TheDialogsRecentListsKeepTheFileOrSayOnceThatTheyCannot) {
  const QString file = UserSettingsFile();
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  const auto put = [&](const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  QStringList said;
  const VUnkeptSettingsSink previous = SetUnkeptSettingsSink([&](const QString& text) { said << text; });
  ForgetSaidUnkeptSettings();
  const QStringList files = {QStringLiteral("/w/with blanks/A.arxml"), QStringLiteral("C:\\w\\B.arxml"),
                             QStringLiteral("$(WorkspaceDir)/C.arxml")};
  put(kTeam);
  StoreXmlExchangeRecentList(QStringLiteral("Recent Import Files"), QStringLiteral("File%1"), files);
  StoreRecentReportFiles(files.mid(0, 2));
  const QByteArray after = FileBytes(file);
  EXPECT_TRUE(after.startsWith(kTeam)) << after.toStdString();
  const QByteArray added = after.mid(kTeam.size());
  EXPECT_EQ(added.count("\n"), added.count("\r\n")) << added.toStdString();
  EXPECT_EQ(ReadXmlExchangeRecentList(QStringLiteral("Recent Import Files"), QStringLiteral("File%1")), files);
  EXPECT_EQ(RecentReportFiles(), files.mid(0, 2));
  // A shorter list leaves the entries past its end out.
  StoreXmlExchangeRecentList(QStringLiteral("Recent Import Files"), QStringLiteral("File%1"), files.mid(0, 1));
  EXPECT_EQ(ReadXmlExchangeRecentList(QStringLiteral("Recent Import Files"), QStringLiteral("File%1")), files.mid(0, 1));
  EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();

  const QByteArray foreign = "<?xml version=\"1.0\"?>\n<AUTOSAR/>\n";
  put(foreign);
  for (int i = 0; i < 2; ++i) {
    StoreXmlExchangeRecentList(QStringLiteral("Recent Import Files"), QStringLiteral("File%1"), files);
    StoreRecentReportFiles(files);
  }
  EXPECT_EQ(FileBytes(file), foreign);
  ASSERT_EQ(said.size(), 2) << said.join(u'\n').toStdString();
  EXPECT_TRUE(said[0].startsWith(QStringLiteral("The recent files of the XML import and export could not be written to the settings file ") + file));
  EXPECT_TRUE(said[1].startsWith(QStringLiteral("The recent report files could not be written to the settings file ") + file));
  SetUnkeptSettingsSink(previous);
}

}  // namespace
