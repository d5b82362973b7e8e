/*
 * Waits between a press and a drag: Begin notes the point, and the first move to another logical
 * point starts the drag.
 */
#include "diagram_views/modes/drag_pending_mode.h"

#include "diagram_views/modes/controller_modes.h"

void VDragPendingMode::Begin(QPoint logical) {
  controller_->state_ = kStateDragPending;
  dragStart_ = logical;
}

void VDragPendingMode::Move(Qt::KeyboardModifiers, Qt::MouseButtons, QPoint, QPoint logical) {
  if (logical == dragStart_) return;
  // The state goes idle before StartDrag, so a state set during that call is not overwritten
  // afterwards.
  controller_->state_ = kStateIdle;
  controller_->StartDrag();
}

void VDragPendingMode::Release(Qt::KeyboardModifiers, QPoint, QPoint) { controller_->state_ = kStateIdle; }
