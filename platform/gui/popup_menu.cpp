#include "platform/gui/popup_menu.h"

#include <QAction>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>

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

namespace {

// Opens the button's menu through the runner where the button would open it in a loop of its own,
// which no runner sees: a left press, and Space, Enter or Return while it has the focus.
class VButtonMenuOpener : public QObject {
 public:
  VButtonMenuOpener(QPushButton *button, QMenu *menu) : QObject(button), button_(button), menu_(menu) {
    button->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched != button_ || !menu_ || !button_->isEnabled()) return false;
    bool opens = false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      opens = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    } else if (event->type() == QEvent::KeyPress) {
      auto *key = static_cast<QKeyEvent *>(event);
      const int k = key->key();
      opens = !key->isAutoRepeat() && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
              (k == Qt::Key_Space || k == Qt::Key_Select || k == Qt::Key_Return || k == Qt::Key_Enter);
    }
    if (!opens) return false;
    button_->setDown(true);
    RunPopupMenu(menu_, button_->mapToGlobal(button_->rect().bottomLeft() + QPoint(0, 1)));
    if (button_) button_->setDown(false);
    return true;
  }

 private:
  QPointer<QPushButton> button_;
  QPointer<QMenu> menu_;
};

}  // namespace

void SetButtonMenu(QPushButton *button, QMenu *menu) {
  if (!button) return;
  // The button keeps the menu (its arrow, its menu()), but never opens it itself.
  button->setMenu(menu);
  if (menu) new VButtonMenuOpener(button, menu);
}
