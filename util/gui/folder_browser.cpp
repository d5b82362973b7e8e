/*
 * Lets the user pick a folder, through an installed chooser or, when none is installed, through a
 * Qt dialog. BrowseForFolder tidies the start folder, runs that dialog step and turns the choice
 * into a folder path. The caller's path is written only after a choice, so a cancel leaves it as
 * it was.
 */
#include "util/gui/folder_browser.h"

#include <QApplication>
#include <QFileDialog>

#include <utility>

#include "util/message_box_runner.h"
#include "util/paths.h"

namespace {

FolderChooser& Chooser() {
  static FolderChooser chooser;
  return chooser;
}

std::optional<QString> RunQtDialog(const QString& title, const QString& initialFolder, bool includeFiles) {
  QFileDialog dialog(QApplication::activeWindow(), title, initialFolder);
  if (includeFiles) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().first();
}

}  // namespace

void SetFolderChooser(FolderChooser chooser) { Chooser() = std::move(chooser); }

int BrowseForFolder(const QString& title, QString& path, bool includeFiles) {
  QString initial = path;
  // A lone "/" is left alone, since without its separator the root would turn into an empty path;
  // "/out/" becomes "/out".
  if (!initial.isEmpty() && IsPathSeparator(initial.back()) && initial.size() > 1) initial.chop(1);
  initial = DialogStartFolder(initial);
  const auto chosen = Chooser() ? Chooser()(title, initial, includeFiles) : RunQtDialog(title, initial, includeFiles);
  if (!chosen || chosen->isEmpty()) return 0;
  QString drive, folder, name, extension;
  SplitPath(*chosen, &drive, &folder, &name, &extension);
  if (IsExistingDirectory(*chosen)) {
    QString p = NormalizeSeparators(*chosen);
    while (p.size() > 1 && p.endsWith(u'/')) p.chop(1);
    path = p;
  } else {
    path = drive + folder;
  }
  return 1;
}
