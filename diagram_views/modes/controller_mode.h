#pragma once
// One interaction mode of a diagram controller. The controller forwards the mouse to the mode of
// its state (VGraphicController::CurrentMode); a mode keeps what its gesture needs between the
// press and the release, and puts the controller into another state when the gesture changes.
#include <QLine>
#include <QPoint>
#include <Qt>

class VGraphicController;

class VControllerMode {
 public:
  explicit VControllerMode(VGraphicController* controller) : controller_(controller) {}
  virtual ~VControllerMode() = default;
  VControllerMode(const VControllerMode&) = delete;
  VControllerMode& operator=(const VControllerMode&) = delete;

  // The left button went down; false when the mode leaves the press to the select mode.
  virtual bool Press(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) { return false; }
  virtual void Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device, QPoint logical) {}
  virtual void Release(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) {}
  // A double click; false when the mode leaves it to the symbol under the mouse.
  virtual bool DoubleClick(QPoint device) { return false; }
  // The right button came up: whether the canvas menu opens.
  virtual bool OpensMenu(QPoint device);
  // Escape: the mode's gesture taken back.
  virtual void Cancel();
  // The rubber line the viewport draws for the mode (logical), empty for none.
  virtual QLine RubberLine() const { return {}; }

 protected:
  VGraphicController* controller_;
};
