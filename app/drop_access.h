#pragma once
// The workspace access a drop on a diagram holds: from the start of the drop to its end the
// object server is in read access, and the state it was in before comes back afterwards. While a
// modal window that the drop opens runs (the sheet of a new element), that access is given back,
// so the window reads and stores as it does anywhere else, and it is taken again when the window
// closes.
#include "platform/gui/resizing_windows.h"

class VDropAccess {
 public:
  VDropAccess() = default;
  ~VDropAccess() { End(); }
  VDropAccess(const VDropAccess&) = delete;
  VDropAccess& operator=(const VDropAccess&) = delete;

  // Both do nothing without a workspace document; Begin while held and End while not held do
  // nothing either.
  void Begin();
  void End();
  bool IsHeld() const { return held_; }

 private:
  void OnModalRun(bool starting);
  // The access state before the drop; all bits set: nothing to put back.
  unsigned saved_ = 0;
  bool held_ = false;
  // Modal runs going on (nested ones count); the access is given back while there is one.
  int modalRuns_ = 0;
  VModalRunHook previous_;
};
