#include "app/frame_lock.h"

#include <QPointer>

#include "app/application.h"
#include "core/object/notify_manager.h"
#include "platform/gui/command_filter.h"
#include "platform/intermediate/main_window.h"

namespace {

// The frame's filtered commands while it is locked (help, arrangement, bars and panes).
constexpr int kLockedCommandFilters = 1;

struct LockState {
  int depth = 0;
  // Whether notifications were held back before the outermost lock.
  bool wasSuspended = false;
  QPointer<mr::intermediate::VIntermediateMainWindow> frame;
};

LockState& State() {
  static LockState state;
  return state;
}

}  // namespace

void LockUI(mr::intermediate::VIntermediateMainWindow* frame, bool lock) {
  LockState& s = State();
  if (!lock && s.depth == 0) return;
  s.depth += lock ? 1 : -1;
  // Only the outermost lock and its unlock change what the user sees.
  if (lock ? s.depth != 1 : s.depth != 0) return;
  if (lock) s.frame = frame;
  GetCommandFilters().SetActive(lock ? kLockedCommandFilters : 0);
  if (lock)
    s.wasSuspended = GetNotifyManager()->Suspend(true);
  else
    GetNotifyManager()->Suspend(s.wasSuspended);
  VMerovanPNTApp* app = VMerovanPNTApp::Instance();
  if (app && app->EditorHost()) app->EditorHost()->LockEditors(lock);
  // The busy window disables its commands and library and refuses to close; a workspace that is
  // busy itself keeps it so after the unlock.
  if (s.frame) s.frame->SetBusy(lock || (app && app->Workspace().IsBusy()));
  if (!lock) s.frame = nullptr;
}

bool IsUILocked() { return State().depth > 0; }

VFakeFrameLockScope::VFakeFrameLockScope(mr::intermediate::VIntermediateMainWindow* frame) : frame_(frame) {
  if (frame_) LockUI(frame_, true);
}

VFakeFrameLockScope::~VFakeFrameLockScope() {
  if (frame_) LockUI(frame_, false);
}
