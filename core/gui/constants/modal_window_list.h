#pragma once
// The stack of windows whose modal loop runs now; the last entry is the innermost loop.
// It does not own the windows.
#include <QList>

class QWidget;

QList<QWidget*>& ModalWindowList();

// Appends a window for the life of one modal run and removes the last entry when the run ends,
// also when it ends by an exception. Runs strictly nest.
class ModalWindowEntry {
 public:
  explicit ModalWindowEntry(QWidget* window) { ModalWindowList().append(window); }
  ~ModalWindowEntry() {
    if (!ModalWindowList().isEmpty()) ModalWindowList().removeLast();
  }
  ModalWindowEntry(const ModalWindowEntry&) = delete;
  ModalWindowEntry& operator=(const ModalWindowEntry&) = delete;
};

// The window of the innermost running modal loop, or null.
inline QWidget* TopModalWindowEntry() { return ModalWindowList().isEmpty() ? nullptr : ModalWindowList().last(); }
