#include "dialogs/datatypes/display_format.h"

#include <QWidget>

const char kDisplayFormatTypedChars[] = "%[ \\-+#]?[0-9]*(\\.[0123456789])?[diouxXfeEgGcs]";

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

void SetFormatAndResolutionMasks(QWidget* page, int displayFormatId, int resolutionId) {
  if (auto* format = page->findChild<VMaskedControlImpl*>(QString::number(displayFormatId))) SetDisplayFormatMask(*format);
  if (auto* resolution = page->findChild<VMaskedControlImpl*>(QString::number(resolutionId))) SetResolutionMask(*resolution);
}
