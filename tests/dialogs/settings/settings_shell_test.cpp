// The design program's commands open the settings and save-as dialogs once the dialogs are lent
// to it.
#include <QComboBox>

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

}  // namespace
