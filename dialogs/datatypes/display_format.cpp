/*
 * Sets up the edits for display formats and resolutions and checks their texts in two stages: the
 * masks filter single characters while the user types, and the check functions judge the whole
 * text. A text can therefore pass the filter and still be refused.
 */
#include "dialogs/datatypes/display_format.h"

#include <QWidget>

#include "core/constants/patterns.h"
#include "dialogs/framework/dialog_strings.h"
#include "platform/gui/resizing_windows.h"
#include "util/message_box_runner.h"

const char kDisplayFormatTypedChars[] = "%[ \\-+#]?[0-9]*(\\.[0123456789])?[diouxXfeEgGcs]";

// The pattern serves as a plain set of characters here, so its brackets, question mark and
// asterisk can be typed too.
void SetDisplayFormatMask(VMaskedControlImpl& edit) {
  // Only the set of characters counts, each once.
  QString chars;
  for (QChar c : QString::fromLatin1(kDisplayFormatTypedChars))
    if (!chars.contains(c)) chars += c;
  edit.SetAllowedChars(chars);
  edit.SetMask(QString(), QString());
  edit.mode = VMaskedControlImpl::kDisplayFormat;
}

const char kResolutionTypedChars[] = "x1234567890ABCDEFabcdef+-INF.";

void SetResolutionMask(VMaskedControlImpl& edit) {
  edit.SetAllowedChars(QString::fromLatin1(kResolutionTypedChars));
  edit.SetMask(QString(), QString());
}

// A control that is missing or is no masked edit is skipped, since qobject_cast then gives null.
void SetFormatAndResolutionMasks(QWidget* page, int displayFormatId, int resolutionId) {
  // The page's own controls by id, as its table made them.
  if (auto* format = qobject_cast<VMaskedControlImpl*>(FindControl(page, displayFormatId))) SetDisplayFormatMask(*format);
  if (auto* resolution = qobject_cast<VMaskedControlImpl*>(FindControl(page, resolutionId))) SetResolutionMask(*resolution);
}

int CheckDisplayFormat(const QString& text, int editId) {
  if (IsValidDisplayFormat(text)) return -1;
  ShowErrorMessage(dlg_text::kDisplayFormatRule);
  return editId;
}

int CheckResolution(const QString& text, int editId) {
  if (IsValidResolutionText(text)) return -1;
  ShowErrorMessage(dlg_text::kNumberPatternRefusal, {QString::fromStdString(kAnchoredNumberPattern)});
  return editId;
}
