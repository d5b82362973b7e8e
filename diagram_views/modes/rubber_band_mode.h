#pragma once
// The rubber band (state 2): the mouse spans a rectangle from the press; the release selects the
// top-level symbols inside it, added to the selection with Shift or Ctrl.
#include <QRect>

#include "diagram_views/modes/controller_mode.h"

class VRubberBandMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  // Enters state 2 with a band at the point.
  void Begin(QPoint logical);
  void Clear() { band_ = {}; }
  QRect Band() const { return band_.normalized(); }
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;
  void Release(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;

 private:
  QRect band_;
};
