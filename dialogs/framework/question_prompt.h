#pragma once
// The head of a dialog that asks: the question icon at the top of its label, and the question's
// text beside it, wrapped to the dialog's width.
#include <QLabel>
#include <QStyle>

#include "dialogs/framework/table_dialog.h"

inline void ShowQuestionPrompt(const VTableDialog& dialog, int iconId, int textId) {
  if (auto* icon = dialog.ControlAs<QLabel>(iconId)) {
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
  }
  if (auto* text = dialog.ControlAs<QLabel>(textId)) text->setWordWrap(true);
}
