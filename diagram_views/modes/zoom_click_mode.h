#pragma once
// Zooming by click (state 1007 in, 1008 out): each click, and each double click, zooms one step
// about the point clicked.
#include "diagram_views/modes/controller_mode.h"

class VZoomClickMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  bool Press(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;
  bool DoubleClick(QPoint device) override;
  bool OpensMenu(QPoint) override { return true; }

 private:
  void ZoomAt(QPoint device) const;
};
