/*
 * Presents fatal errors in a blocking Qt message box.
 */
#include "core/gui/bo/fatal_error_box.h"

#include <QMessageBox>

#include "core/bo/fatal_error.h"

namespace {

void ShowFatalErrorBox(const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
  // Otherwise Qt could take markup-like characters in the report as rich text.
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

}  // namespace

void InstallFatalErrorMessageBox() { SetFatalErrorPresenter(&ShowFatalErrorBox); }
