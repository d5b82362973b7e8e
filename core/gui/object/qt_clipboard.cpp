/*
 * Connects the object layer's clipboard, wait cursor and menus to their Qt counterparts.
 */
#include "core/gui/object/qt_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "core/object/menu.h"
#include "core/object/neighbours/window_foundation.h"

const QMimeData* VQtClipboard::GetMimeData() {
  QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard ? clipboard->mimeData() : nullptr;
}

// Takes ownership of the data in both cases: the clipboard owns it after success, and it is
// deleted here on failure, so the caller must not delete it.
bool VQtClipboard::SetMimeData(QMimeData* data) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) {
    delete data;
    return false;
  }
  clipboard->setMimeData(data);
  return true;
}

void InstallQtObjectLayerServices() {
  // Static, so that the address passed on stays valid after the return.
  static VQtClipboard clipboard;
  SetClipboard(&clipboard);
  // Qt stacks override cursors, so each "on" needs its own "off".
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
      // No signal is connected here; the chosen entry is recognized by this id.
      action->setData(e.id);
      action->setEnabled(e.enabled);
    }
  }
}
