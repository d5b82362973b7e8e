#pragma once
// The controls of the framework's small dialogs carry their ids as object names ("3595"); the
// dialogs and their tests find them by id.
class QPushButton;
class QString;
class QWidget;

// The control with the id below the window, or null.
QWidget* DialogControl(const QWidget* window, int id);
// Enables or disables the control with the id (nothing when there is none).
void EnableControl(QWidget* window, int id, bool enable);
// A push button with the id; it never becomes the default button by taking the focus.
QPushButton* MakeDialogButton(QWidget* parent, int id, const QString& text);
