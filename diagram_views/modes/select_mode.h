#pragma once
// The select mode (state 0, and every state without a mode of its own): a press picks up a
// connector's end, a connector's inner vertex or a selection handle of the primary symbol,
// else it selects the symbol under the mouse and starts moving it (or its drag out of the view),
// or starts a rubber band on the empty canvas. The resting mouse shows whether it is over a
// movable symbol.
#include "diagram_views/modes/controller_mode.h"

class VSelectMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  bool Press(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;

 private:
  void PressOnSymbol(Qt::KeyboardModifiers mods, QPoint logical);
};
