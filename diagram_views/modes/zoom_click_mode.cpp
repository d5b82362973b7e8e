/*
 * Each click zooms about the clicked point, in or out depending on the controller's state, and a
 * single press also reports the new magnification.
 */
#include "diagram_views/modes/zoom_click_mode.h"

#include "diagram_views/modes/controller_modes.h"
#include "diagram_views/viewport.h"

void VZoomClickMode::ZoomAt(QPoint device) const {
  VGraphicViewport* viewport = controller_->GetViewport();
  if (controller_->state_ == kStateZoomInClick) viewport->ZoomInAt(device, true);
  else viewport->ZoomOutAt(device, true);
}

bool VZoomClickMode::Press(Qt::KeyboardModifiers, QPoint device, QPoint) {
  ZoomAt(device);
  // Read after the zoom; adding 0.5 before the cast rounds to nearest, so 1.7 / 0.85 reports 2.
  controller_->NotifyZoom(int(controller_->GetViewport()->MagnificationX() / 0.85 + 0.5));
  return true;
}

bool VZoomClickMode::DoubleClick(QPoint device) {
  ZoomAt(device);
  return true;
}
