#pragma once
// Drawing a new connector: state 1004 picks the source port, state 1005 the target port (or,
// with Ctrl, a block for a new port). The mouse shows whether the port under it is acceptable;
// the rubber line runs from the source to the mouse. With a connector handler (a sheet tab
// window) the handler holds source and target across the sheets.
#include <functional>

#include "core/object/ref_count.h"
#include "graphics/canvas/component.h"
#include "diagram_views/modes/controller_mode.h"

class VInterfaceComponent;
class VObject;

class VConnectorDrawingMode : public VControllerMode {
 public:
  using VControllerMode::VControllerMode;
  // State 1004, forgetting source and target.
  void Begin();
  // State 1005, forgetting the target.
  void AwaitTarget();
  // Back one step: from 1005 to 1004, from 1004 (or a mode that interrupted it) to select.
  void CancelStep();
  // Feedback for the port or block under the mouse.
  void Track(Qt::KeyboardModifiers mods, QPoint logical);
  bool Press(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;
  // A release away from the press that chose the source (the connector dragged rather than
  // clicked): the port under the mouse is taken as the target as a click would take it; where
  // that makes no connector, the status bar says why, and a click on a port still ends it.
  void Release(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) override;
  void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) override;
  bool DoubleClick(QPoint device) override;
  bool OpensMenu(QPoint) override { return true; }
  void Cancel() override;
  QLine RubberLine() const override;
  void Forget(const std::function<bool(const mr::canvas::Component*)>& gone);
  VInterfaceComponent* StartPort() const { return start_; }
  const VSmartPtr<VObject>& Source() const { return source_; }
  const VSmartPtr<VObject>& Target() const { return target_; }
  const VSmartPtr<VObject>& TargetBlock() const { return targetBlock_; }

 private:
  void PickStart(QPoint logical);
  void PickEnd(Qt::KeyboardModifiers mods, QPoint logical);
  VInterfaceComponent* start_ = nullptr;
  VInterfaceComponent* end_ = nullptr;
  VSmartPtr<VObject> source_, target_, targetBlock_;
  // The press that chose the source, while its button is held (device point), and the status
  // text a drag that made no connector left (until the mouse comes to a port).
  bool sourcePressed_ = false;
  QPoint sourcePress_;
  QString releaseHint_;
};
