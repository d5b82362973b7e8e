#include "util/gui/qt_message_box_runner.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

QWidget* VQtMessageBoxRunner::Parent() const {
  return parent_ ? parent_ : QApplication::activeWindow();
}

int VQtMessageBoxRunner::MessageBox(const QString& text, const QString& caption, int flags) {
  QMessageBox box(Parent());
  box.setText(text);
  box.setWindowTitle(caption.isEmpty() ? QApplication::applicationDisplayName() : caption);
  switch (flags & 0xF0) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONEXCLAMATION: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: break;
  }
  switch (flags & 0xF) {
    case MB_YESNO:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case MB_YESNOCANCEL:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
      break;
    case MB_OKCANCEL:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    default:
      box.setStandardButtons(QMessageBox::Ok);
      break;
  }
  switch (box.exec()) {
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    case QMessageBox::Cancel: return IDCANCEL;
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
    dialog.setFileMode(r.mode == Mode::OpenMany ? QFileDialog::ExistingFiles
                       : r.fileMustExist        ? QFileDialog::ExistingFile
                                                : QFileDialog::AnyFile);
  }
  if (!r.defaultSuffix.isEmpty()) dialog.setDefaultSuffix(r.defaultSuffix);
  if (!r.initialName.isEmpty()) dialog.selectFile(r.initialName);
  if (!r.initialFilter.isEmpty()) dialog.selectNameFilter(r.initialFilter);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  if (r.chosenFilter) *r.chosenFilter = dialog.selectedNameFilter();
  return dialog.selectedFiles();
}
