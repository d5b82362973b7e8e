/*
 * Begin anchors the band at the press, Move drags its opposite corner, and Release turns the area
 * into a selection and returns the controller to idle.
 */
#include "diagram_views/modes/rubber_band_mode.h"

#include <algorithm>

#include "diagram_views/modes/controller_modes.h"

using mr::canvas::Component;

void VRubberBandMode::Begin(QPoint logical) {
  controller_->state_ = kStateRubberBand;
  band_ = QRect(logical, logical);
}

void VRubberBandMode::Move(Qt::KeyboardModifiers, Qt::MouseButtons buttons, QPoint, QPoint logical) {
  if (!(buttons & Qt::LeftButton)) return;
  band_.setBottomRight(logical);
  controller_->Redraw();
}

void VRubberBandMode::Release(Qt::KeyboardModifiers mods, QPoint, QPoint) {
  VGraphicController& c = *controller_;
  // Dragging up or left gives negative extents, which normalizing swaps; the copy is taken before
  // band_ is cleared.
  const QRect r = band_.normalized();
  c.state_ = kStateIdle;
  band_ = {};
  // With Shift or Ctrl the old selection comes first, and symbols already in it aren't added
  // twice.
  std::vector<Component*> sel = (mods & (Qt::ShiftModifier | Qt::ControlModifier)) ? c.selection_ : std::vector<Component*>{};
  for (Component* s : c.SymbolsInside(r))
    if (std::find(sel.begin(), sel.end(), s) == sel.end()) sel.push_back(s);
  c.SetSelection(std::move(sel));
}
