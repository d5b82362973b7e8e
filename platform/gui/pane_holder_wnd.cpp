/*
 * Fans window state out to the panes. Saving and restoring the view state does not reach the base
 * class, and SetLocked answers for the window alone, whatever the panes answered.
 */
#include "platform/gui/pane_holder_wnd.h"

void VPaneHolderWndBase::SetUpToDate(bool state) {
  ForEachPane([&](int, VIWndBase* b) { b->SetUpToDate(state); });
  VIWndBaseImpl::SetUpToDate(state);
}

void VPaneHolderWndBase::SetActive(bool state) {
  ForEachPane([&](int i, VIWndBase* b) { b->SetActive(state && PaneFollowsActive(i)); });
  VIWndBaseImpl::SetActive(state);
}

bool VPaneHolderWndBase::SetLocked(bool state) {
  ForEachPane([&](int, VIWndBase* b) { b->SetLocked(state); });
  return VIWndBaseImpl::SetLocked(state);
}

void VPaneHolderWndBase::RestoreViewState() {
  ForEachPane([](int, VIWndBase* b) { b->RestoreViewState(); });
}

void VPaneHolderWndBase::SaveViewState() {
  ForEachPane([](int, VIWndBase* b) { b->SaveViewState(); });
}
