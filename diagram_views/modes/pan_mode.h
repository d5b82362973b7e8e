#pragma once
// Panning (state 46): the pressed mouse drags the visible part of the diagram.
#include "diagram_views/modes/controller_mode.h"

class VPanMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  bool Press(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;
  bool OpensMenu(QPoint) override { return true; }
};
