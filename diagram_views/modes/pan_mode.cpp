/*
 * Scrolls the viewport by the mouse's movement in device pixels while the left button is held.
 */
#include "diagram_views/modes/pan_mode.h"

#include <QScrollBar>

#include "diagram_views/modes/controller_modes.h"
#include "diagram_views/viewport.h"

bool VPanMode::Press(Qt::KeyboardModifiers, QPoint, QPoint) {
  controller_->SetCursorId(vcursor::kPan);
  return true;
}

void VPanMode::Move(Qt::KeyboardModifiers, Qt::MouseButtons buttons, QPoint device, QPoint) {
  if (!(buttons & Qt::LeftButton)) return;
  VGraphicController& c = *controller_;
  VGraphicViewport* viewport = c.GetViewport();
  const QPoint d = device - c.pressDevice_;
  // Subtracting makes the content follow the mouse: 5 pixels to the right lowers the scroll value
  // by 5.
  viewport->horizontalScrollBar()->setValue(viewport->horizontalScrollBar()->value() - d.x());
  viewport->verticalScrollBar()->setValue(viewport->verticalScrollBar()->value() - d.y());
  // The reference point moves along, so each call applies just the newest movement.
  c.pressDevice_ = device;
}
