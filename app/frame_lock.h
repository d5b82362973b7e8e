#pragma once
// The main window locked against the user's input while a long operation runs for someone else
// (an automation call, an editor's command item): its commands are disabled and the frame's
// filtered commands refused, the window refuses to close, notifications wait, and the open
// editors are locked. Locks nest: the window is free again when the outermost lock ends.
namespace mr::intermediate {
class VIntermediateMainWindow;
}

// Locks (true) or unlocks (false) the frame, the program's main window. Each unlock ends one
// lock; an unlock without a lock changes nothing.
void LockUI(mr::intermediate::VIntermediateMainWindow* frame, bool lock);
bool IsUILocked();

// Locks the frame for its scope, also when the work ends by an exception. Without a frame it
// does nothing.
class VFakeFrameLockScope {
 public:
  explicit VFakeFrameLockScope(mr::intermediate::VIntermediateMainWindow* frame);
  ~VFakeFrameLockScope();
  VFakeFrameLockScope(const VFakeFrameLockScope&) = delete;
  VFakeFrameLockScope& operator=(const VFakeFrameLockScope&) = delete;

 private:
  mr::intermediate::VIntermediateMainWindow* frame_;
};
