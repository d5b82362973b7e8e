#pragma once
// A press on a movable symbol of a view that offers drags (state 1015): the first move of the
// mouse starts the drag of the selection out of the view; a release without one selects only.
#include "diagram_views/modes/controller_mode.h"

class VDragPendingMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  // Enters state 1015 at the point.
  void Begin(QPoint logical);
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;
  void Release(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;

 private:
  QPoint dragStart_;
};
