#pragma once
// Dragging an end of an existing connector to another port (state 49 once pressed on the end,
// 50 once the mouse moved): the rubber line runs from the connector's other end to the mouse,
// green over a port that takes the end, red with the port's refusal in the status bar otherwise.
// The controller's hooks decide and make the change; a refused or cancelled drag leaves the
// connector as it was.
#include <functional>

#include "graphics/canvas/component.h"
#include "diagram_views/modes/controller_mode.h"

class VConnectionComponent;

class VReconnectMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  // Enters state 49 when the press hits an end of the selected connector that may be re-pointed.
  bool Arm(QPoint device);
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;
  void Release(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;
  void Cancel() override;
  QLine RubberLine() const override;
  void Forget(const std::function<bool(const mr::canvas::Component*)>& gone);

 private:
  void End(QPoint logical);
  VConnectionComponent* link_ = nullptr;
  int end_ = -1;  // 0 its source, 1 its target
};
