#pragma once
// Lends the settings, about and save-as dialogs to the application's commands.
class VMerovanPNTApp;

void RegisterShellDialogs(VMerovanPNTApp& app);

class QString;
// The "Convert Workspace" question for the workspace at path: 6 (Yes) with *deleteObsolete set
// from its check box, 7 (No), or the cancel result (Escape).
int AskConvertWorkspace(const QString& path, bool* deleteObsolete);
