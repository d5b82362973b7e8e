#include "platform/gui/popup_menu.h"

#include <QAction>
#include <QMenu>

namespace {
VPopupMenuRunner &Runner() {
  static VPopupMenuRunner runner;
  return runner;
}
}  // namespace

VPopupMenuRunner SetPopupMenuRunner(VPopupMenuRunner runner) { return std::exchange(Runner(), std::move(runner)); }

QAction *RunPopupMenu(QMenu *menu, const QPoint &globalPosition) {
  if (!menu) return nullptr;
  if (Runner()) {
    // As the menu's own loop does, the chosen entry is triggered.
    QAction *chosen = Runner()(menu, globalPosition);
    if (chosen) chosen->activate(QAction::Trigger);
    return chosen;
  }
  return menu->exec(globalPosition);
}
