#pragma once
// Moving the selection with the mouse (state 6): the primary's corner follows the mouse on the
// grid, the ports of moved blocks go with them and connectors route again. Ports of one block
// slide around it and, when they all stood on one side, take the side of the block the mouse is
// on. The release records the move as one step of the history; Escape puts everything back.
#include <utility>
#include <vector>

#include "diagram_views/controller.h"
#include "diagram_views/modes/history_step_mode.h"

class VMoveMode : public VHistoryStepMode {
 public:
  using VHistoryStepMode::VHistoryStepMode;
  // Enters state 6, remembering where the selection stands.
  void Begin(QPoint logical);
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;

 protected:
  bool End() override;

 private:
  // Ports of one block dragged across its middle turn to that side.
  void TurnPortsToMouseSide(QPoint logical);
  QPoint dragStart_;
  QPoint moved_;  // the offset the mouse has applied so far
  std::vector<std::pair<int, QPoint>> moveStart_;  // where the moved symbols stood
  // Ports of one block being dragged: where and on which side each stood, and whether they all
  // stood on one side.
  std::vector<VPortPlace> portsStart_;
  bool portsOneSide_ = false;
};
