#pragma once
// Moving an inner vertex of the selected connector (state 38); Ctrl on a straight connector adds
// a vertex there first. The finished move is one step of the history; Escape puts the route back.
#include <functional>

#include <QPolygon>

#include "graphics/canvas/component.h"
#include "diagram_views/modes/controller_mode.h"

class VConnectionComponent;

class VVertexMoveMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  // Enters state 38 when the press hits an inner vertex of the selected connector.
  bool Begin(Qt::KeyboardModifiers mods, QPoint device);
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;
  void Release(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;
  void Cancel() override { End(false); }
  void Forget(const std::function<bool(const mr::canvas::Component*)>& gone);

 private:
  void Track(QPoint logical);
  void End(bool keep);
  VConnectionComponent* link_ = nullptr;
  int index_ = -1;
  QPolygon start_;  // the route before
};
