#pragma once
// Every popup menu of the program's views and buttons opens through one
// replaceable runner, so that tests choose an entry without a modal loop.
#include <QPoint>
#include <functional>

class QAction;
class QMenu;

// Answers the chosen action (triggered, as the menu's own loop does), or null
// when the menu was dismissed.
using VPopupMenuRunner = std::function<QAction *(QMenu *menu, const QPoint &globalPosition)>;

// Installs the runner; answers the previous one. Without a runner the menu runs
// modally.
VPopupMenuRunner SetPopupMenuRunner(VPopupMenuRunner runner);
QAction *RunPopupMenu(QMenu *menu, const QPoint &globalPosition);

class QPushButton;

// Gives the button a drop-down menu that opens through the runner when the button is pressed (by
// the mouse, or by Space, Enter or Return while it has the focus), below the button.
void SetButtonMenu(QPushButton *button, QMenu *menu);
