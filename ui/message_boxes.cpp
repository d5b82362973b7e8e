/*
 * Fills a string-table or literal format with its arguments, shows it in a message box and returns
 * the box's answer.
 */
#include "ui/message_boxes.h"

#include "util/message_box_runner.h"

int ShowWarningMessage(int stringId, std::initializer_list<FormatArg> args) {
  return ShowMessage(stringId, MB_OK | MB_ICONEXCLAMATION, args);
}

int ShowTextMessage(const QString& format, int flags, std::initializer_list<FormatArg> args) {
  if (format.isEmpty()) return IDOK;
  return AppMessageBox(FormatText(format, args).left(kMessageTextLimit), flags);
}
