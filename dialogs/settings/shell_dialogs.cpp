#include "dialogs/settings/shell_dialogs.h"

#include "app/application.h"
#include "dialogs/settings/about_dialog.h"
#include "dialogs/settings/global_settings_sheet.h"
#include "dialogs/settings/save_as_dialog.h"
#include "dialogs/settings/settings_strings.h"
#include "dialogs/settings/workspace_settings_sheet.h"

int AskConvertWorkspace(const QString& path, bool* deleteObsolete) {
  VConvertWorkspaceDlg dialog(path, nullptr);
  const int answer = dialog.DoModal();
  *deleteObsolete = dialog.deleteObsolete;
  return answer;
}

void RegisterShellDialogs(VMerovanPNTApp& app) {
  VShellDialogs& d = app.ShellDialogs();
  d.workspaceSettings = [](QWidget* parent) {
    VWorkspaceSettingsPropSheet sheet(parent);
    sheet.DoModal();
  };
  d.globalSettings = [](QWidget* parent) {
    VGlobalSettingsPropSheet sheet(parent);
    sheet.DoModal();
  };
  d.libraryVersions = [] {
    VAboutDlg dialog(nullptr);
    dialog.DoModal();
  };
  app.Workspace().askConvert = AskConvertWorkspace;
  d.saveAs = [](QWidget* parent, VWorkspace& workspace, QString* path, int* schemaCode) {
    VSaveAsDlgData data;
    data.InitFromWorkspace(workspace);
    VSaveAsDlg dialog(data, settings_text::kSaveAsVersions, parent);
    if (dialog.DoModal() != kModalOk) return false;
    *path = data.path;
    *schemaCode = data.schemaCode;
    return true;
  };
}
