// The global settings sheet and the check message filter sheet: profile values in and out, the
// working directory with and without a workspace, and the global settings notification.
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>

#include "app/rte_tool_settings.h"
#include "app/workspace.h"
#include "core/object/editor_settings.h"
#include "dialogs/settings/global_settings_sheet.h"
#include "dialogs/settings/message_filter_sheet.h"
#include "settings_fixture.h"
#include "util/settings.h"

namespace {

namespace G = global_ctl;
namespace FSettingsGlobal = filter_ctl;
namespace C = filter_ctl;

const QString kSettings = QStringLiteral("Settings");
const QString kFilter = QStringLiteral("CheckInfoMessageFilter");

QString ProfileText(const QString& section, const QString& value) {
  QString out;
  ReadRegistryStringMachineThenUser(out, section, value, QStringLiteral("<none>"));
  return out;
}

class GlobalSettingsTest : public SettingsTest {
 protected:
  int Run(const std::function<void(VGlobalSettingsPropSheet*)>& work) {
    VGlobalSettingsPropSheet sheet;
    return RunScripted(sheet, work);
  }
};

TEST_F(GlobalSettingsTest, WithoutWorkspaceTheSwitchesAreSavedAndTheFolderIsNot) {
  // A folder written by an older version on another system.
  WriteRegistryString(kSettings, QStringLiteral("WorkingFolder3"), QStringLiteral("C:\\Work\\Old"));
  WriteRegistryDword(kSettings, QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS"), 0);
  Run([&](VGlobalSettingsPropSheet* s) {
    EXPECT_EQ(s->windowTitle(), QStringLiteral("Global Settings"));
    EXPECT_TRUE(IsChecked(s, G::kConnectors));
    EXPECT_FALSE(IsChecked(s, G::kPorts));
    EXPECT_TRUE(IsChecked(s, G::kConnectivity));
    EXPECT_EQ(EditOf(s, G::kFolderEdit)->text(), QStringLiteral("C:/Work/Old/"));
    Type(s, G::kFolderEdit, QStringLiteral("/home/me/work"));
    Click(s, G::kConnectors);
    Click(s, kIdOk);
  });
  EXPECT_EQ(ReadRegistryValueMachineThenUser(kSettings, QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_CONNECTORS"), 1), 0u);
  EXPECT_EQ(ReadRegistryValueMachineThenUser(kSettings, QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS"), 1), 0u);
  // A switch the user left as it was is not written.
  EXPECT_EQ(ReadRegistryValueMachineThenUser(kSettings, QStringLiteral("COMPONENT_GRAPHICS_PORT_CONNECTIVITY_STATUS"), 7), 7u);
  EXPECT_EQ(ProfileText(kSettings, QStringLiteral("WorkingFolder3")), QStringLiteral("C:\\Work\\Old"));
}

TEST_F(GlobalSettingsTest, TheWorkingFolderGoesIntoTheWorkspaceForThisComputer) {
  Open({"packages.arxml"});
  const QString mcf = dir.filePath(QStringLiteral("%1/W.mcf").arg(opened_));
  Close();
  VWorkspace workspace;
  workspace.quiet = true;
  ASSERT_EQ(workspace.OpenWorkspaceFile(mcf), 1);
  const int r = Run([&](VGlobalSettingsPropSheet* s) {
    EXPECT_EQ(EditOf(s, G::kFolderEdit)->text(), QString());
    // "..." with an empty edit starts in the workspace's folder.
    QString started;
    auto previous = VGlobalSettingsPropPageAR4::SetFolderPicker([&](QWidget*, const QString& title, const QString& start) {
      EXPECT_EQ(title, QStringLiteral("Select a target directory:"));
      started = start;
      return dir.path();
    });
    Click(s, G::kBrowse);
    VGlobalSettingsPropPageAR4::SetFolderPicker(previous);
    EXPECT_EQ(started, QFileInfo(mcf).absolutePath());
    EXPECT_EQ(EditOf(s, G::kFolderEdit)->text(), dir.path() + "/");
    Click(s, kIdOk);
  });
  EXPECT_EQ(r, kModalOk);
  QString stored;
  workspace.Server()->ReadSetting(QStringLiteral("WorkingFolder3"), QSysInfo::machineHostName(), &stored);
  EXPECT_EQ(stored, dir.path() + "/");
  EXPECT_EQ(ProfileText(kSettings, QStringLiteral("WorkingFolder3")), dir.path() + "/");
  EXPECT_EQ(workspace.GetWorkingFolder(), dir.path() + "/");
  workspace.CloseWorkspace(false);
}

// "..." starts in the folder the edit holds (what the user typed, as a folder), and a cancelled
// choice leaves the edit as it was.
TEST_F(GlobalSettingsTest, BrowseStartsInTheTypedFolderAndACancelledChoiceKeepsIt) {
  QString started, shown;
  Run([&](VGlobalSettingsPropSheet* s) {
    Type(s, G::kFolderEdit, dir.path());
    auto previous = VGlobalSettingsPropPageAR4::SetFolderPicker([&](QWidget*, const QString&, const QString& start) {
      started = start;
      return QString();
    });
    Click(s, G::kBrowse);
    VGlobalSettingsPropPageAR4::SetFolderPicker(previous);
    shown = EditOf(s, G::kFolderEdit)->text();
    Click(s, kIdCancel);
  });
  EXPECT_EQ(started, dir.path() + "/");
  EXPECT_EQ(shown, dir.path());
}

TEST_F(GlobalSettingsTest, ApplyAnnouncesOnlyChangedSwitches) {
  MessageLog log;
  std::vector<int> counts;
  Run([&](VGlobalSettingsPropSheet* s) {
    // The folder changes, the switches do not.
    Type(s, G::kFolderEdit, QStringLiteral("/srv/a"));
    Click(s, kIdApplyNow);
    counts.push_back(log.Count(24));
    Click(s, G::kConnectivity);
    Click(s, kIdApplyNow);
    counts.push_back(log.Count(24));
    // Apply compares against the last apply.
    Type(s, G::kFolderEdit, QStringLiteral("/srv/b"));
    Click(s, kIdApplyNow);
    counts.push_back(log.Count(24));
    Click(s, G::kConnectors);
    Click(s, kIdOk);
    counts.push_back(log.Count(24));
  });
  EXPECT_EQ(counts, (std::vector<int>{0, 1, 1, 2}));
}

// A profile that leaves the switches out keeps them left out when OK changed nothing.
TEST_F(GlobalSettingsTest, OkWithoutAChangeWritesNothing) {
  MessageLog log;
  EXPECT_EQ(Run([&](VGlobalSettingsPropSheet* s) { Click(s, kIdOk); }), kModalOk);
  for (const char* key : {"COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_CONNECTORS",
                          "COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS", "COMPONENT_GRAPHICS_PORT_CONNECTIVITY_STATUS"})
    EXPECT_EQ(ReadRegistryValueMachineThenUser(kSettings, QLatin1String(key), 7), 7u) << key;
  EXPECT_EQ(ProfileText(kSettings, QStringLiteral("WorkingFolder3")), QStringLiteral("<none>"));
  EXPECT_EQ(log.Count(24), 0);
}

// OK writes the one switch the user changed: the other switches and the generator's tool values,
// which the sheet read from the machine's settings, are not pinned into the user's file, so a
// later change of the machine's values still reaches this user.
TEST_F(GlobalSettingsTest, OkWritesOnlyWhatTheUserChangedAndTheMachineValuesStillReachTheUser) {
  const auto machine = [](const char* ports, const char* command) {
    QSettings m(MachineSettingsFile(), QSettings::IniFormat);
    m.setValue(QStringLiteral("CommonSettings/Settings/COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS"), QLatin1String(ports));
    m.setValue(QStringLiteral("CommonSettings/Settings/StdRTEGenCmd3"), QLatin1String(command));
    m.setValue(QStringLiteral("CommonSettings/Settings/StdRTEGenToolPath3"), QStringLiteral("/opt/gen"));
    m.sync();
    ASSERT_EQ(m.status(), QSettings::NoError);
  };
  machine("0", "-a");
  ASSERT_TRUE(QDir::cleanPath(UserSettingsFile()).startsWith(ProfileDir()));
  Run([&](VGlobalSettingsPropSheet* s) {
    EXPECT_FALSE(IsChecked(s, G::kPorts));
    Click(s, G::kConnectivity);
    Click(s, kIdOk);
  });
  EXPECT_EQ(QSettings(UserSettingsFile(), QSettings::IniFormat).allKeys(),
            QStringList{QStringLiteral("CommonSettings/Settings/COMPONENT_GRAPHICS_PORT_CONNECTIVITY_STATUS")});
  machine("1", "-b");
  VConfigurator now;
  now.Load();
  EXPECT_TRUE(now.GetHighlightPorts());
  EXPECT_FALSE(now.GetShowConnectivity());
  VRteGeneratorToolSettings tools;
  tools.Load();
  EXPECT_EQ(tools.commandLine, QStringLiteral("-b"));
}

// The user's settings file as a team hands it out, a link to the team's copy: OK changes the one
// line of the switch the user turned; the comments, CRLF, a Latin-1 line, the blanks another tool
// wrote and the keys of other programs stay, and so does the link.
TEST_F(GlobalSettingsTest, OkChangesOnlyTheLineOfTheChangedSwitchInTheUsersFile) {
  const QString file = UserSettingsFile();
  ASSERT_TRUE(QDir::cleanPath(file).startsWith(ProfileDir()));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
  const QString team = ProfileDir() + QStringLiteral("/team.ini");
  const QByteArray text = "; handed out by the team\r\n[CommonSettings]\r\n"
                          "Settings\\COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS = 1\r\n"
                          "Settings\\WorkingFolder3=C:\\\\Caf\xe9\\\\\r\n\r\n# another tool's\r\n[Other]\r\nz = a b\r\n";
  {
    QFile f(team);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  ASSERT_TRUE(QFile::link(team, file));
  Run([&](VGlobalSettingsPropSheet* s) {
    Click(s, G::kPorts);
    Click(s, kIdOk);
  });
  QByteArray expected = text;
  expected.replace("INCONSISTENT_PORTS = 1", "INCONSISTENT_PORTS = 0");
  QFile f(team);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), expected);
  EXPECT_TRUE(QFileInfo(file).isSymLink());
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'\n').toStdString();
}

TEST_F(GlobalSettingsTest, CancelWritesNothing) {
  MessageLog log;
  Run([&](VGlobalSettingsPropSheet* s) {
    Click(s, G::kPorts);
    Click(s, kIdCancel);
  });
  EXPECT_EQ(ReadRegistryValueMachineThenUser(kSettings, QStringLiteral("COMPONENT_GRAPHICS_HIGHLIGHT_INCONSISTENT_PORTS"), 7), 7u);
  EXPECT_EQ(log.Count(24), 0);
}

// The user's settings file cannot be written (its folder is a file here; a folder without write
// permission or a full disk alike): OK fails, says so and where, and the sheet stays with the input.
TEST_F(GlobalSettingsTest, ASettingsFileThatCannotBeWrittenFailsTheStoreAndSaysWhere) {
  QFile blocker(ProfileDir() + QStringLiteral("/user"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  bool kept = false;
  Run([&](VGlobalSettingsPropSheet* s) {
    Click(s, G::kPorts);
    Click(s, kIdOk);
    kept = s->isVisible() && !IsChecked(s, G::kPorts);
    Click(s, kIdCancel);
  });
  EXPECT_TRUE(kept);
  ASSERT_EQ(boxes.texts.size(), 1) << boxes.texts.join(u'\n').toStdString();
  EXPECT_TRUE(boxes.texts[0].contains(QStringLiteral("The settings could not be written to the settings file ") + UserSettingsFile()))
      << boxes.texts[0].toStdString();
}

TEST(FolderText, StoredFoldersTakeForwardSlashesAndATrailingSlash) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""}, {"C:\\Work\\Old", "C:/Work/Old/"}, {"/home/me/", "/home/me/"}, {" /srv/x ", "/srv/x/"}};
  for (auto [in, out] : cases) EXPECT_EQ(NormaliseFolderText(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

class MessageFilterTest : public SettingsTest {
 protected:
  int Run(const std::function<void(VCheckInfoMessageFilterPropSheet*)>& work, int* refreshed = nullptr) {
    VCheckInfoMessageFilterPropSheet sheet([refreshed] {
      if (refreshed) ++*refreshed;
    });
    return RunScripted(sheet, work);
  }
};

TEST_F(MessageFilterTest, ProfileValuesOpenTheBoxes) {
  struct Case {
    std::vector<std::pair<const char*, int>> stored;
    bool validity, structural, all, latest;
  };
  const Case cases[] = {
      // Without the section: both compactions and the latest check.
      {{}, true, true, false, true},
      {{{"CompactValidityInfo", 0}, {"FilterShowAllInfo", 1}, {"FilterShowLastUsageInfo", 0}}, false, true, true, false},
      // Only 1 counts as on.
      {{{"CompactStructuralInfo", 2}, {"FilterShowLastUsageInfo", 5}}, true, false, false, false},
  };
  for (const Case& c : cases) {
    QDir(ProfileDir()).removeRecursively();
    for (auto [value, v] : c.stored) WriteRegistryDword(kFilter, QLatin1String(value), std::uint32_t(v));
    Run([&](VCheckInfoMessageFilterPropSheet* s) {
      EXPECT_EQ(s->windowTitle(), QStringLiteral("Message Filter"));
      EXPECT_EQ(IsChecked(s, C::kCompactValidity), c.validity);
      EXPECT_EQ(IsChecked(s, C::kCompactStructural), c.structural);
      EXPECT_EQ(IsChecked(s, FSettingsGlobal::kShowAll), c.all);
      EXPECT_EQ(IsChecked(s, FSettingsGlobal::kShowLatest), c.latest);
    });
  }
}

TEST_F(MessageFilterTest, TheUsageBoxesExcludeEachOtherAndOkStoresThem) {
  int refreshed = 0;
  const int r = Run(
      [&](VCheckInfoMessageFilterPropSheet* s) {
        TabsOf(s)->setCurrentIndex(1);
        Click(s, FSettingsGlobal::kShowAll);
        EXPECT_TRUE(IsChecked(s, FSettingsGlobal::kShowAll));
        EXPECT_FALSE(IsChecked(s, FSettingsGlobal::kShowLatest));
        Click(s, FSettingsGlobal::kShowAll);
        EXPECT_FALSE(IsChecked(s, FSettingsGlobal::kShowAll));
        EXPECT_FALSE(IsChecked(s, FSettingsGlobal::kShowLatest));
        TabsOf(s)->setCurrentIndex(0);
        Click(s, C::kCompactStructural);
        Click(s, kIdOk);
      },
      &refreshed);
  EXPECT_EQ(r, kModalOk);
  EXPECT_EQ(refreshed, 1);
  // Only the switches the user changed are written: "Show all", clicked twice, is as it was.
  const std::pair<const char*, std::uint32_t> expected[] = {
      {"CompactValidityInfo", 9}, {"CompactStructuralInfo", 0}, {"FilterShowAllInfo", 9}, {"FilterShowLastUsageInfo", 0}};
  for (auto [value, v] : expected) EXPECT_EQ(ReadRegistryValueMachineThenUser(kFilter, QLatin1String(value), 9), v) << value;
}

TEST_F(MessageFilterTest, CancelStoresNothingAndRefreshesNothing) {
  int refreshed = 0;
  Run(
      [&](VCheckInfoMessageFilterPropSheet* s) {
        Click(s, C::kCompactValidity);
        Click(s, kIdCancel);
      },
      &refreshed);
  EXPECT_EQ(refreshed, 0);
  EXPECT_EQ(ReadRegistryValueMachineThenUser(kFilter, QStringLiteral("CompactValidityInfo"), 9), 9u);
}

}  // namespace
