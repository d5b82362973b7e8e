#pragma once
// The runner of the design program: message boxes and file dialogs as Qt dialogs.
#include "util/message_box_runner.h"

class QMessageBox;
class QWidget;

// Gives the box its text, caption (the application's name when empty), icon, buttons and default
// button as the flags say.
void SetUpMessageBox(QMessageBox& box, const QString& text, const QString& caption, int flags);

class VQtMessageBoxRunner : public VIMessageBoxRunner {
 public:
  // The parent of the dialogs: the given window, else the application's active window.
  explicit VQtMessageBoxRunner(QWidget* parent = nullptr) : parent_(parent) {}
  int MessageBox(const QString& text, const QString& caption, int flags) override;
  std::optional<QStringList> FileDialog(const VFileDialogRequest& request) override;

 private:
  QWidget* Parent() const;
  QWidget* parent_;
};
