#pragma once
// Resizing the primary symbol by one of its selection handles (state 8): the symbol scales about
// the opposite handle, which stays in place (Shift keeps a corner's proportions; blocks are never
// mirrored), and connectors route around it again. The release records the resize as one step
// of the history; Escape takes it back.
#include <QPointF>
#include <QRect>

#include "diagram_views/modes/history_step_mode.h"

class VResizeMode : public VHistoryStepMode {
 public:
  using VHistoryStepMode::VHistoryStepMode;
  // Enters state 8 when the press hits a handle of the primary symbol.
  bool Begin(QPoint device, QPoint logical);
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;

 protected:
  bool End() override;

 private:
  void Track(Qt::KeyboardModifiers mods, QPoint logical);
  int handle_ = -1;
  QRect start_;
  QRect obstacleStart_;  // the rectangle connectors went round when the resize began
  double lastFx_ = 1, lastFy_ = 1;
  QPointF anchor_;
};
