#pragma once
// The application's message box alone, for code that takes its box flags from
// elsewhere.
#include <QString>

// Through the installed runner (util/message_box_runner.h), else to standard
// error.
int AppMessageBox(const QString& text, int flags, const QString& caption = {});
