#pragma once
// Lends the settings, about and save-as dialogs to the application's commands.
class VMerovanPNTApp;

void RegisterShellDialogs(VMerovanPNTApp& app);
