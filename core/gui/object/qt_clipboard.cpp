#include "core/gui/object/qt_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>

#include "core/object/menu.h"
#include "core/object/neighbours/window_foundation.h"

const QMimeData* VQtClipboard::GetMimeData() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

bool VQtClipboard::SetMimeData(QMimeData* data) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) {
    delete data;
    return false;
  }
  clipboard->setMimeData(data);
  return true;
}

namespace {

int RunQtMessageBox(const VMessageBoxRequest& request) {
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (request.flags & 0xF0) {
    case MB_ICONERROR: icon = QMessageBox::Critical; break;
    case MB_ICONQUESTION: icon = QMessageBox::Question; break;
    case MB_ICONEXCLAMATION: icon = QMessageBox::Warning; break;
    case MB_ICONINFORMATION: icon = QMessageBox::Information; break;
    default: break;
  }
  const bool yesNo = (request.flags & 0xF) == MB_YESNO;
  QMessageBox box(icon, QString(), request.text, yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
  const int answer = box.exec();
  if (yesNo) return answer == QMessageBox::Yes ? IDYES : IDNO;
  return IDOK;
}

}  // namespace

void InstallQtObjectLayerServices() {
  static VQtClipboard clipboard;
  SetClipboard(&clipboard);
  SetMessageBoxRunner(&RunQtMessageBox);
  VWaitCursor::SetHook([](bool on) {
    if (on)
      QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QGuiApplication::restoreOverrideCursor();
  });
}

void FillQtMenu(const VMenu& menu, QMenu* target) {
  if (!target) return;
  for (const VMenu::Entry& e : menu.Entries()) {
    if (e.separator) {
      target->addSeparator();
    } else if (e.popup) {
      QMenu* sub = target->addMenu(e.text);
      FillQtMenu(*e.popup, sub);
    } else {
      QAction* action = target->addAction(e.text);
      action->setData(e.id);
      action->setEnabled(e.enabled);
    }
  }
}
