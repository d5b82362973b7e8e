#include "dialogs/datatypes/display_format.h"

#include <QLayout>
#include <QSet>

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

void PutFormatAndResolutionEdits(QWidget* page, int displayFormatId, int resolutionId) {
  if (VMaskedControlImpl* format = PutMaskedEdit(page, displayFormatId, 128)) SetDisplayFormatMask(*format);
  if (VMaskedControlImpl* resolution = PutMaskedEdit(page, resolutionId, 128)) SetResolutionMask(*resolution);
}

VMaskedControlImpl* PutMaskedEdit(QWidget* page, int id, int maxLength) {
  const QString name = QString::number(id);
  QLineEdit* plain = page->findChild<QLineEdit*>(name);
  if (!plain) return nullptr;
  if (auto* masked = qobject_cast<VMaskedControlImpl*>(plain)) return masked;
  auto* masked = new VMaskedControlImpl(maxLength, plain->parentWidget());
  masked->setObjectName(name);
  masked->setMaxLength(maxLength);
  masked->setReadOnly(plain->isReadOnly());
  masked->setSizePolicy(plain->sizePolicy());
  QWidget* parent = plain->parentWidget();
  if (QLayout* layout = parent ? parent->layout() : nullptr) {
    // The edit may sit in a group's layout below the parent's.
    QLayoutItem* replaced = layout->replaceWidget(plain, masked, Qt::FindChildrenRecursively);
    delete replaced;
  }
  delete plain;
  return masked;
}
