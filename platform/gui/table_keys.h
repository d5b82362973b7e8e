#pragma once
// Tab leaves every table of the program: in a table the arrows move between the cells, and Tab and
// Shift+Tab go on to the control after it or before it, as everywhere else. Where Tab moves
// between cells (in an open cell editor, or in a table that says so with SetTabMovesCells),
// Ctrl+Tab and Ctrl+Shift+Tab leave it; an open cell editor keeps what was typed.
class QAbstractItemView;
class QEvent;
class QObject;

// Handles a key press of Tab for whatever table holds the watched widget (the table itself or
// the editor open in one of its cells); answers whether it moved the focus. The main window's
// filter of the application's events calls it for every key press.
bool LeaveTableByTab(QObject* watched, QEvent* event);

// A table whose Tab moves its focus cell, leaving it after the last cell (the tree grid).
void SetTabMovesCells(QAbstractItemView* view);

// Handles the focus that Tab or Shift+Tab gives to a view or sheet around other controls (it shows
// no focus of its own): it goes on to the first of its controls, or, by Shift+Tab, to the control
// before it. Answers whether it passed the focus on. The main window's filter of the
// application's events calls it for every focus event.
bool PassFocusOnFromContainer(QObject* watched, QEvent* event);
