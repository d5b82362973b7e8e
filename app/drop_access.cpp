/*
 * Changes the workspace's access state around a drop and follows modal windows through the
 * modal-run hook. Begin installs the hook, OnModalRun counts the runs, and End puts the earlier
 * hook back before it restores the state.
 */
#include "app/drop_access.h"

#include "app/workspace.h"
#include "app/workspace_doc.h"
#include "platform/objsrv/interfaces.h"

namespace {
VWorkspace* DropWorkspace() {
  VWspDoc* doc = GetWorkspaceDoc();
  return doc ? &doc->Workspace() : nullptr;
}
}  // namespace

void VDropAccess::Begin() {
  VWorkspace* w = DropWorkspace();
  if (!w || held_) return;
  saved_ = static_cast<unsigned>(w->GetAccessState());
  w->SetAccessState(mr::objsrv::kAccessNone);
  w->SetAccessState(mr::objsrv::kAccessRead);
  held_ = true;
  modalRuns_ = 0;
  previous_ = SetModalRunHook([this](bool starting) { OnModalRun(starting); });
}

void VDropAccess::End() {
  if (!held_) return;
  held_ = false;
  SetModalRunHook(std::move(previous_));
  previous_ = nullptr;
  VWorkspace* w = DropWorkspace();
  if (!w) return;
  // While a modal run is still going on, OnModalRun has already given the access back.
  if (modalRuns_ == 0) w->SetAccessState(mr::objsrv::kAccessNone);
  modalRuns_ = 0;
  if (saved_ != ~0u) w->SetAccessState(static_cast<int>(saved_));
  saved_ = 0;
}

void VDropAccess::OnModalRun(bool starting) {
  if (previous_) previous_(starting);
  VWorkspace* w = DropWorkspace();
  if (!w || !held_) return;
  if (starting) {
    // Two nested runs count 1, 2, 1, 0, so only the outer one changes the access.
    if (modalRuns_++ == 0) w->SetAccessState(mr::objsrv::kAccessNone);
  } else if (modalRuns_ > 0 && --modalRuns_ == 0) {
    w->SetAccessState(mr::objsrv::kAccessRead);
  }
}
