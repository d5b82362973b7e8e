/*
 * Shows message boxes and file dialogs with Qt, translating the runner's flags and requests into
 * Qt's settings and Qt's answers back. Both entry points build a dialog on the stack, fill it and
 * block in exec() until the user answers. A cancelled file dialog answers nothing, which keeps it
 * apart from a list of files.
 */
#include "util/gui/qt_message_box_runner.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

QWidget* VQtMessageBoxRunner::Parent() const {
  return parent_ ? parent_ : QApplication::activeWindow();
}

void SetUpMessageBox(QMessageBox& box, const QString& text, const QString& caption, int flags) {
  box.setText(text);
  box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
  // The flags pack several choices into one number: the icon sits in bits 4 to 7 and the button
  // set in the lowest four, so each part is masked out before it is compared.
  switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  // The buttons in the order they stand; the flags' default button counts in that order.
  QList<QMessageBox::StandardButton> buttons;
  switch (flags & 0xF) {
    case MB_YESNO: buttons = {QMessageBox::Yes, QMessageBox::No}; break;
    case MB_YESNOCANCEL: buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel}; break;
    case MB_OKCANCEL: buttons = {QMessageBox::Ok, QMessageBox::Cancel}; break;
    default: buttons = {QMessageBox::Ok}; break;
  }
  QMessageBox::StandardButtons all;
  for (QMessageBox::StandardButton b : buttons) all |= b;
  box.setStandardButtons(all);
  // The position may lie past the end of a shorter button set: MB_DEFBUTTON3 with Yes and No gives
  // position 2 of two buttons, and value() then falls back to the first, Yes.
  const qsizetype chosen = (flags & MB_DEFBUTTON3) ? 2 : (flags & MB_DEFBUTTON2) ? 1 : 0;
  box.setDefaultButton(buttons.value(chosen, buttons.front()));
}

int VQtMessageBoxRunner::MessageBox(const QString& text, const QString& caption, int flags) {
  QMessageBox box(Parent());
  SetUpMessageBox(box, text, caption, flags);
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
    // The Ok button ends here too. For a yes/no box an answer that is none of the named buttons
    // counts as No, so it never passes for consent.
    default: return (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
  }
}

std::optional<QStringList> VQtMessageBoxRunner::FileDialog(const VFileDialogRequest& r) {
  QFileDialog dialog(Parent(), r.title, r.initialFolder, r.filter);
  using Mode = VFileDialogRequest::Mode;
  if (r.mode == Mode::Save) {
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!r.overwritePrompt) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  } else {
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // OpenMany accepts existing files only, whatever fileMustExist says; that flag decides just
    // for a single file.
    dialog.setFileMode(r.mode == Mode::OpenMany ? QFileDialog::ExistingFiles
                       : r.fileMustExist        ? QFileDialog::ExistingFile
                                                : QFileDialog::AnyFile);
  }
  if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
  if (!r.initialName.isEmpty()) dialog.selectFile(r.initialName);
  if (!r.initialFilter.isEmpty()) dialog.selectNameFilter(r.initialFilter);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Written only after OK, so a cancel keeps the caller's last filter.
  if (r.chosenFilter) *r.chosenFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles();
}
