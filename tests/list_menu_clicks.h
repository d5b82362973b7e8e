#pragma once
// A right click on a list as the user makes it (on the selected row, else below the rows), with
// the popup menu it opens read and answered instead of shown.
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStringList>

#include "platform/gui/popup_menu.h"
#include "platform/gui/report_list.h"

namespace mr::test {

// The menu's entries: "-" for a separator, "(text)" for a disabled entry, a submenu by its text;
// the enabled entry of the text run is chosen.
inline QStringList RightClickList(VAdvancedListCtrl* list, const QString& run = {}) {
  QStringList entries;
  const VPopupMenuRunner previous = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
    QAction* chosen = nullptr;
    for (QAction* a : menu->actions()) {
      entries << (a->isSeparator()   ? QStringLiteral("-")
                  : a->isEnabled() ? a->text()
                                   : QLatin1Char('(') + a->text() + QLatin1Char(')'));
      if (!run.isEmpty() && a->text() == run && a->isEnabled()) chosen = a;
    }
    return chosen;
  });
  QPoint at(4, list->viewport()->height() - 4);
  if (const int row = list->GetFirstSelectedRow(); row >= 0) at = list->visualRect(list->model()->index(row, 0)).center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &event);
  SetPopupMenuRunner(previous);
  return entries;
}

}  // namespace mr::test
