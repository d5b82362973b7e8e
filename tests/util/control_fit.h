#pragma once
// Whether a window shows its controls whole: the controls below a widget that are shown but lie,
// in part or whole, outside one of the widgets around them (and so are cut off or out of reach).
// A scroll area that scrolls in a direction lets its content pass its edges in that direction;
// nothing else does.
#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <functional>

namespace control_fit {

inline bool IsControl(const QWidget* w) {
  if (qobject_cast<const QScrollBar*>(w)) return false;
  if (auto* label = qobject_cast<const QLabel*>(w)) return !label->text().isEmpty();
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w);
}

// The scroll area whose viewport the widget is, or null.
inline const QAbstractScrollArea* AreaOfViewport(const QWidget* w) {
  auto* area = w->parentWidget() ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()) : nullptr;
  return area && area->viewport() == w ? area : nullptr;
}

// Whether the widget is part of another control (a combo box's edit, a spin box's, a cell editor).
inline bool InsideControl(const QWidget* w, const QWidget* root) {
  for (const QWidget* up = w->parentWidget(); up && up != root; up = up->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(up) || qobject_cast<const QComboBox*>(up) ||
        qobject_cast<const QAbstractSpinBox*>(up) || qobject_cast<const QTextEdit*>(up) ||
        qobject_cast<const QPlainTextEdit*>(up))
      return true;
  return false;
}

// A text naming the control: its id (object name), class and text.
inline QString ControlName(const QWidget* w) {
  QString text;
  if (auto* b = qobject_cast<const QAbstractButton*>(w)) text = b->text();
  if (auto* l = qobject_cast<const QLabel*>(w)) text = l->text();
  return w->objectName() + u'/' + QString::fromLatin1(w->metaObject()->className()) +
         (text.isEmpty() ? QString() : QStringLiteral(" \"") + text.remove(u'&') + u'"');
}

}  // namespace control_fit

// The controls shown below `root` (its window's, when root is a window) that a widget around them
// cuts off, each with the widget that cuts it.
inline QStringList CutOffControls(const QWidget* root) {
  using namespace control_fit;
  QStringList cut;
  for (const QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisible() || !IsControl(w) || InsideControl(w, root)) continue;
    // The part of the control shown so far, in the coordinates of the widget around it.
    QRect shown(w->pos(), w->size());
    for (const QWidget* up = w->parentWidget(); up; up = up->parentWidget()) {
      const QRect room(QPoint(0, 0), up->size());
      bool scrollsX = false, scrollsY = false;
      if (const QAbstractScrollArea* area = AreaOfViewport(up)) {
        scrollsX = area->horizontalScrollBar()->isVisible();
        scrollsY = area->verticalScrollBar()->isVisible();
      }
      const bool outX = shown.left() < 0 || shown.right() > room.right();
      const bool outY = shown.top() < 0 || shown.bottom() > room.bottom();
      if ((outX && !scrollsX) || (outY && !scrollsY)) {
        cut << ControlName(w) + QStringLiteral(" (at %1,%2 %3x%4 in %5 of %6x%7)")
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(ControlName(up))
                                    .arg(up->width())
                                    .arg(up->height());
        break;
      }
      // What a scroll area lets pass is seen through its viewport only.
      shown = shown.intersected(room);
      if (up->isWindow()) break;
      shown.translate(up->pos());
    }
  }
  // A tab control shows every tab: none lies behind its scroll arrows.
  for (const QTabWidget* tabs : root->findChildren<QTabWidget*>()) {
    const QTabBar* bar = tabs->tabBar();
    if (!tabs->isVisible() || bar->count() == 0) continue;
    const QRect last = bar->tabRect(bar->count() - 1);
    if (bar->tabRect(0).left() < 0 || last.right() >= bar->width())
      cut << QStringLiteral("tabs of %1 (%2 of %3 wide)").arg(ControlName(tabs)).arg(bar->width()).arg(last.right() + 1);
  }
  return cut;
}

// Shows every tab of every tab control below the pane, one after the other, to any depth, and
// calls `check` on the pane and on each tab's page shown, with where it is ("where>tab>tab").
// Each tab control gets back the tab it had.
inline void ForEveryTab(QWidget* pane, const QString& where, const std::function<void(QWidget*, const QString&)>& check,
                        int depth = 0) {
  check(pane, where);
  if (depth > 3) return;
  for (QTabWidget* tabs : pane->findChildren<QTabWidget*>()) {
    if (!tabs->isVisible() || tabs->count() < 2) continue;
    // Only the tab controls right below this level: deeper ones are walked from their page.
    bool nested = false;
    for (QWidget* up = tabs->parentWidget(); up && up != pane; up = up->parentWidget())
      if (qobject_cast<QTabWidget*>(up)) nested = true;
    if (nested) continue;
    const int was = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
      tabs->setCurrentIndex(i);
      QApplication::processEvents();
      ForEveryTab(tabs->widget(i), where + u'>' + tabs->tabText(i).remove(u'&'), check, depth + 1);
    }
    tabs->setCurrentIndex(was);
    QApplication::processEvents();
  }
}
