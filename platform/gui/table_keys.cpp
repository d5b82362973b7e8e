#include "platform/gui/table_keys.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QScrollArea>
#include <QHeaderView>
#include <QKeyEvent>
#include <QVariant>

namespace {

constexpr char kTabMovesCells[] = "mrTabMovesCells";

// The table that holds the widget: the widget itself, or the table whose cell editor (or other
// widget of a cell) it is. Never one of another window.
QAbstractItemView* TableOf(QWidget* widget, bool* inCell) {
  for (QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* view = qobject_cast<QAbstractItemView*>(w); view && !qobject_cast<QHeaderView*>(view)) {
      *inCell = w != widget;
      return view;
    }
    if (w->isWindow()) break;
  }
  return nullptr;
}

// The control that Tab (or Shift+Tab) reaches from the table, outside it, in its window.
QWidget* ControlBeside(QWidget* table, bool forward) {
  for (QWidget* w = forward ? table->nextInFocusChain() : table->previousInFocusChain(); w && w != table;
       w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (table->isAncestorOf(w) || w->window() != table->window()) continue;
    // A control that hands its focus on to the table (the view around it) is no way out.
    QWidget* taker = w;
    while (taker->focusProxy()) taker = taker->focusProxy();
    if (taker == table || table->isAncestorOf(taker)) continue;
    if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) return w;
  }
  return nullptr;
}

bool TakesTab(const QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible(); }

// A widget that Tab stops at but that only holds other controls: no table, text or scroll view of
// its own (those show the focus), no button or check box group.
bool IsContainerStop(QWidget* w) {
  if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) || w->focusProxy()) return false;
  if (qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QScrollArea*>(w)) return false;
  for (QWidget* c : w->findChildren<QWidget*>())
    if (TakesTab(c) && !c->focusProxy()) return true;
  return false;
}

}  // namespace

bool PassFocusOnFromContainer(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::FocusIn) return false;
  const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
  if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget != QApplication::focusWidget() || !IsContainerStop(widget)) return false;
  const bool forward = reason == Qt::TabFocusReason;
  // Forward its first control in the chain (a view put in later has its controls elsewhere in
  // the chain than right after it); backward the control before it.
  QWidget* to = nullptr;
  for (QWidget* w = forward ? widget->nextInFocusChain() : widget->previousInFocusChain(); w && w != widget;
       w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
    if (w->window() != widget->window() || forward != widget->isAncestorOf(w)) continue;
    if (TakesTab(w) && !w->focusProxy() && !IsContainerStop(w)) {
      to = w;
      break;
    }
  }
  if (!to) return false;
  // After the focus change that is under way has been handled.
  QMetaObject::invokeMethod(
      to, [to, reason] { to->setFocus(reason); }, Qt::QueuedConnection);
  return true;
}

bool LeaveTableByTab(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) return false;
  const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
  if (mods & ~(Qt::ShiftModifier | Qt::ControlModifier)) return false;
  // Only the focus widget's own press: a press that it passed on to its parents is theirs.
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget || widget != QApplication::focusWidget()) return false;
  bool inCell = false;
  QAbstractItemView* table = TableOf(widget, &inCell);
  if (!table) return false;
  // Where Tab moves between the cells, Ctrl+Tab leaves; elsewhere Ctrl+Tab is the parents' (the
  // pages of a sheet).
  const bool cellsByTab = inCell || table->property(kTabMovesCells).toBool();
  if (cellsByTab != bool(mods & Qt::ControlModifier)) return false;
  const bool forward = key->key() == Qt::Key_Tab && !(mods & Qt::ShiftModifier);
  QWidget* beside = ControlBeside(table, forward);
  if (!beside) return false;
  // Leaving a cell editor stores what it holds, as a click elsewhere does.
  beside->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void SetTabMovesCells(QAbstractItemView* view) {
  if (!view) return;
  view->setTabKeyNavigation(true);
  view->setProperty(kTabMovesCells, true);
}
