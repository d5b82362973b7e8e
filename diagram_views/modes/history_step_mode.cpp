/*
 * Finishes gestures that are recorded on the undo stack, with End() supplied by the derived mode.
 */
#include "diagram_views/modes/history_step_mode.h"

#include <QUndoStack>

#include "diagram_views/modes/controller_modes.h"

void VHistoryStepMode::Release(Qt::KeyboardModifiers, QPoint, QPoint) {
  End();
  controller_->state_ = kStateIdle;
  controller_->Redraw();
}

void VHistoryStepMode::Cancel() {
  // End() tells whether this gesture pushed a step; undoing without that answer could take back an
  // earlier, unrelated edit.
  const bool pushed = End();
  controller_->state_ = kStateIdle;
  if (pushed) controller_->History()->undo();
}
