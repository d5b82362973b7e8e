#pragma once
// The main-window layer (library tree, output window, panes) as the program's lower layers see it.
// The application shell installs the real main window; until then a null layer answers, and
// GetIntermediateMain() gives null, so nothing is broadcast before the main window exists.
#include <QString>
#include <QStringList>
#include <vector>

namespace mr::intermediate {

class IIntermediateMain {
 public:
  virtual ~IIntermediateMain() = default;
  // Brackets every broadcast of the notification manager: true before the first listener,
  // false after the last one.
  virtual void SetBroadcastActive(bool active) = 0;
  // Busy state of a long model operation (the Close entry greyed while busy).
  virtual void SetBusy(bool busy) = 0;
  // Brings a pane of the output window to the front (2: consistency messages).
  virtual void ActivatePane(int pane) = 0;
  // Selects the library row of the element of this identity key (its entry row where it is one),
  // opening nothing; false when the library shows it nowhere.
  virtual bool SelectLibraryElement(const QString& key) { return false; }
};

// Does nothing; what a program without a main window (a console tool, a test) installs.
class NullIntermediateMain : public IIntermediateMain {
 public:
  void SetBroadcastActive(bool) override {}
  void SetBusy(bool) override {}
  void ActivatePane(int) override {}
};

// Records every call in order, as "SetBroadcastActive(1)", "SetBusy(0)", "ActivatePane(2)".
class RecordingIntermediateMain : public IIntermediateMain {
 public:
  void SetBroadcastActive(bool active) override {
    calls.push_back(QStringLiteral("SetBroadcastActive(%1)").arg(active ? 1 : 0));
  }
  void SetBusy(bool busy) override { calls.push_back(QStringLiteral("SetBusy(%1)").arg(busy ? 1 : 0)); }
  void ActivatePane(int pane) override { calls.push_back(QStringLiteral("ActivatePane(%1)").arg(pane)); }
  bool SelectLibraryElement(const QString& key) override {
    calls.push_back(QStringLiteral("SelectLibraryElement(%1)").arg(key));
    return true;
  }
  QStringList calls;
};

namespace detail {
inline IIntermediateMain*& CurrentMain() {
  static IIntermediateMain* current = nullptr;
  return current;
}
}  // namespace detail

// The installed main-window layer, or null while none is installed. Not owned.
inline IIntermediateMain* GetIntermediateMain() { return detail::CurrentMain(); }
// Installs (or with null removes) the main-window layer; answers the previous one.
inline IIntermediateMain* SetIntermediateMain(IIntermediateMain* main) {
  IIntermediateMain* old = detail::CurrentMain();
  detail::CurrentMain() = main;
  return old;
}

}  // namespace mr::intermediate
