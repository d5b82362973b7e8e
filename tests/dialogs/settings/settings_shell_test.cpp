// The design program's commands open the settings and save-as dialogs once the dialogs are lent
// to it.
#include <QComboBox>
#include <QDirIterator>

#include "tests/file_hashes.h"
#include "app/application.h"
#include "dialogs/settings/shell_dialogs.h"
#include "settings_fixture.h"

namespace {

using mr::intermediate::kCmdGlobalSettings;
using mr::intermediate::kCmdSaveWorkspaceAs;
using mr::intermediate::kCmdWorkspaceSettings;
using mr::intermediate::kContextGeneral;
using mr::intermediate::kNodeNone;

class ShellDialogsTest : public SettingsTest {};

TEST_F(ShellDialogsTest, ToolsAndFileCommandsOpenTheirDialogs) {
  Open({"packages.arxml"});
  const QString mcf = dir.filePath(QStringLiteral("%1/W.mcf").arg(opened_));
  Close();
  VMerovanPNTApp app;
  auto enabled = [&](int command) { return app.IsCommandEnabled(command, kNodeNone, kContextGeneral, {}, nullptr, nullptr); };
  // Without the dialogs the commands say why they do not run.
  EXPECT_FALSE(enabled(kCmdGlobalSettings));
  EXPECT_FALSE(app.CommandStatusTip(kCmdGlobalSettings).isEmpty());
  RegisterShellDialogs(app);
  EXPECT_TRUE(enabled(kCmdGlobalSettings));
  EXPECT_TRUE(app.CommandStatusTip(kCmdGlobalSettings).isEmpty());
  EXPECT_TRUE(app.CommandStatusTip(kCmdWorkspaceSettings).isEmpty());
  // The workspace settings need a workspace.
  EXPECT_FALSE(enabled(kCmdWorkspaceSettings));
  ASSERT_EQ(app.Workspace().OpenWorkspaceFile(mcf), 1);
  EXPECT_TRUE(enabled(kCmdWorkspaceSettings));

  QStringList titles;
  const QString target = dir.filePath(QStringLiteral("Copy.mcf"));
  {
    ScopedDialogScript script([&](QDialog* d) {
      titles << d->windowTitle();
      if (auto* versions = d->findChild<QComboBox*>("16798")) {
        // Save as: the workspace's own release is chosen; Browse picks the new path.
        EXPECT_EQ(versions->currentText(), QStringLiteral("Merovan Config. Files (*.mcf) AUTOSAR 4.3.0"));
        boxes.files = {{target}};
        Click(d, 16131);
        Click(d, kIdOk);
        return;
      }
      Click(d, kIdCancel);
    });
    EXPECT_TRUE(app.ExecuteCommand(kCmdGlobalSettings, kNodeNone, kContextGeneral, {}));
    EXPECT_TRUE(app.ExecuteCommand(kCmdWorkspaceSettings, kNodeNone, kContextGeneral, {}));
    EXPECT_TRUE(app.ExecuteCommand(kCmdSaveWorkspaceAs, kNodeNone, kContextGeneral, {}));
  }
  EXPECT_EQ(titles, (QStringList{"Global Settings", "Workspace Settings", "Save as"}));
  EXPECT_EQ(app.Workspace().Path(), target);
  EXPECT_TRUE(QFileInfo::exists(target));
  app.Workspace().CloseWorkspace(false);
}

// Save As into 4.0.3 or 4.1.3, chosen in the dialog, of a workspace whose categories (in other
// tools' spelling) and a short name over 128 characters those releases' own patterns refuse: the
// save is refused with every item named, nothing is written and the workspace stays open as it
// was.
TEST_F(ShellDialogsTest, SaveAsIntoAnOlderReleaseRefusesWhatItsPatternsRefuse) {
  auto hashes = [](const QString& root) { return mr::test::FolderHashes(root, {.systemFiles = false, .unread = {}}); };
  const QString fixtures = QStringLiteral(MR_TEST_DATA "/arxml/release_values");
  const struct {
    const char* mcf;
    const char* release;
    QStringList named;
  } cases[] = {
      {"Lamp431.mcf", "4.1.3", {"/Lamp/LampMode_Cm: CATEGORY: \"TextTable\"", "/Lamp/LampMode: CATEGORY: \"VALUE2\"",
                                "/Services/NvM: CATEGORY: \"ServiceComponent\""}},
      {"Lamp431.mcf", "4.0.3", {"/Lamp/LampMode_Cm: CATEGORY: \"TextTable\"", "/Services/NvM: CATEGORY: \"ServiceComponent\""}},
      {"LampLong431.mcf", "4.1.3", {"/Long/LampSwitchPosition", "is longer than 128 characters"}},
  };
  VMerovanPNTApp app;
  RegisterShellDialogs(app);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.mcf) + " into " + c.release);
    QTemporaryDir ws, out;
    QDirIterator it(fixtures, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString target = ws.filePath(QDir(fixtures).relativeFilePath(path));
      QDir().mkpath(QFileInfo(target).absolutePath());
      ASSERT_TRUE(QFile::copy(path, target));
      QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
    const QString mcf = ws.filePath(QLatin1String(c.mcf));
    ASSERT_EQ(app.Workspace().OpenWorkspaceFile(mcf), 1);
    const QMap<QString, QByteArray> before = hashes(ws.path());
    boxes = RecordingBoxes();
    const QString target = out.filePath(QStringLiteral("Copy.mcf"));
    RunSaveAsInto(app, c.release, target);
    const QString said = boxes.texts.join(u'\n');
    EXPECT_TRUE(said.contains(QStringLiteral("AUTOSAR %1 cannot hold").arg(QLatin1String(c.release)))) << said.toStdString();
    for (const QString& item : c.named) EXPECT_TRUE(said.contains(item)) << item.toStdString() << "\n" << said.toStdString();
    EXPECT_TRUE(hashes(out.path()).isEmpty()) << "nothing is written";
    EXPECT_EQ(hashes(ws.path()), before) << "the workspace stays as it was";
    EXPECT_EQ(app.Workspace().Path(), QFileInfo(mcf).absoluteFilePath());
    app.Workspace().CloseWorkspace(false);
  }
}

}  // namespace
