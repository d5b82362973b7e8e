#pragma once
// A gesture that becomes one step of the controller's history when the mouse lets go (moving,
// resizing); Escape takes the step back, so everything stands where it stood before the press.
#include "diagram_views/modes/controller_mode.h"

class VHistoryStepMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  void Release(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;
  void Cancel() override;

 protected:
  // Records the finished gesture in the history; true when a step was recorded.
  virtual bool End() = 0;
};
