#pragma once
// Shows fatal error reports in a message box (error icon, no owner window).
void InstallFatalErrorMessageBox();
