/*
 * Finds, enables and creates controls by a numeric id, kept as decimal text in the object name.
 */
#include "dialogs/dialog_controls.h"

#include <QPushButton>
#include <QString>
#include <QWidget>

// The search covers all descendants, so controls nested in group boxes are found too.
QWidget* DialogControl(const QWidget* window, int id) {
  return window ? window->findChild<QWidget*>(QString::number(id)) : nullptr;
}

void EnableControl(QWidget* window, int id, bool enable) {
  if (QWidget* control = DialogControl(window, id)) control->setEnabled(enable);
}

QPushButton* MakeDialogButton(QWidget* parent, int id, const QString& text) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(QString::number(id));
  b->setAutoDefault(false);
  return b;
}
