/*
 * Begin picks one of eight handles and freezes the bounds, the press point and the fixed point.
 * Move hands each left-button drag to Track, which works out scale factors against those frozen
 * values and applies them at once. lastFx_ and lastFy_ hold the total scale in force, which End
 * turns into one undo command. Track does nothing while handle_ is -1, so Begin has to succeed
 * first.
 */
#include "diagram_views/modes/resize_mode.h"

#include <algorithm>
#include <cmath>

#include <QUndoStack>

#include "diagram_views/controller_edits.h"
#include "diagram_views/modes/controller_modes.h"
#include "diagram_views/viewport.h"

using mr::canvas::Component;
using namespace view_edit;

bool VResizeMode::Begin(QPoint device, QPoint logical) {
  VGraphicController& c = *controller_;
  VGraphicViewport* viewport = c.GetViewport();
  if (c.state_ != kStateIdle || c.selection_.empty() || !viewport) return false;
  Component* const target = c.Primary();
  auto* block = dynamic_cast<VBlockComponent*>(target);
  if (!target || c.IsReadOnly() || (!block && !ResizesByHandles(target))) return false;
  const auto points = SelectionHandlePoints(target->Bounds());
  for (int i = 0; i < 8; ++i) {
    // The hit test compares device pixels, so the tolerance doesn't shrink or grow with the zoom;
    // the first handle within it wins.
    const QPoint d = viewport->ToDevice(points[std::size_t(i)]);
    if (std::abs(d.x() - device.x()) <= kHandleTolerance && std::abs(d.y() - device.y()) <= kHandleTolerance) {
      handle_ = i;
      start_ = target->Bounds();
      obstacleStart_ = target->RouteObstacle();
      // The handles are drawn on the outline's pixels; the symbol scales about its own point of
      // the opposite handle, which a resize keeps in place.
      anchor_ = QPointF(VBlockComponent::HandlePoint(target->Bounds(), (i + 4) % 8));
      lastFx_ = lastFy_ = 1;
      if (block) block->RememberPositions();
      c.state_ = kStateResize;
      c.pressLogical_ = logical;
      return true;
    }
  }
  return false;
}

void VResizeMode::Move(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint, QPoint logical) {
  if (buttons & Qt::LeftButton) Track(mods, logical);
}

void VResizeMode::Track(Qt::KeyboardModifiers mods, QPoint logical) {
  VGraphicController& c = *controller_;
  Component* const target = c.Primary();
  auto* block = dynamic_cast<VBlockComponent*>(target);
  if (!target) return;
  const QPoint p = c.GetViewport() ? c.GetViewport()->Snap(logical) : logical;
  // At least 1, because both are divisors and a symbol may have no extent.
  const double w = std::max(1, start_.width()), h = std::max(1, start_.height());
  const QPoint p0 = c.pressLogical_;
  double fx = 1, fy = 1;
  bool corner = false;
  // Factors count from the press: with a start width of 100, dragging handle 3 right by 50 gives
  // 50 / 100 + 1 = 1.5. Handles on the left or top swap the difference, so pulling outward
  // enlarges there too.
  switch (handle_) {
    case 0: fx = (p0.x() - p.x()) / w + 1; fy = (p0.y() - p.y()) / h + 1; corner = true; break;
    case 1: fy = (p0.y() - p.y()) / h + 1; break;
    case 2: fx = (p.x() - p0.x()) / w + 1; fy = (p0.y() - p.y()) / h + 1; corner = true; break;
    case 3: fx = (p.x() - p0.x()) / w + 1; break;
    case 4: fx = (p.x() - p0.x()) / w + 1; fy = (p.y() - p0.y()) / h + 1; corner = true; break;
    case 5: fy = (p.y() - p0.y()) / h + 1; break;
    case 6: fx = (p0.x() - p.x()) / w + 1; fy = (p.y() - p0.y()) / h + 1; corner = true; break;
    case 7: fx = (p0.x() - p.x()) / w + 1; break;
    default: return;
  }
  if (!std::isfinite(fx)) fx = 1;
  if (!std::isfinite(fy)) fy = 1;
  // A factor near zero would collapse the symbol and later serve as a divisor, so the last one
  // stays in force.
  if (std::abs(fx) < 0.001) fx = lastFx_;
  if (std::abs(fy) < 0.001) fy = lastFy_;
  if (corner && (mods & Qt::ShiftModifier)) {
    // The larger factor goes to both axes: 1.5 and 1.2 become 1.5 each.
    const double m = std::max(std::abs(fx), std::abs(fy));
    fx = std::copysign(m, fx);
    fy = std::copysign(m, fy);
  }
  if (fx <= 0 || fy <= 0) return;  // no mirroring of blocks
  if (block) {
    if (!block->ValidateScale(fx, fy, anchor_)) return;
    if (fx == lastFx_ && fy == lastFy_) return;
    // A block gets the total factors, not the step, against the positions remembered in Begin.
    block->ResizeWithPorts(fx, fy, anchor_);
  } else {
    // The symbol's own rule decides the size it takes; each step scales from the last one.
    const QRect taken = target->SizeFor(QRect(start_.topLeft(), QSize(int(std::lround(w * fx)), int(std::lround(h * fy)))));
    fx = taken.width() / w;
    fy = taken.height() / h;
    if (fx == lastFx_ && fy == lastFy_) return;
    // Going from 1.5 to 1.8 in total makes this step 1.8 / 1.5 = 1.2.
    target->ScaleAbout(fx / lastFx_, fy / lastFy_, anchor_);
  }
  target->InvalidateBounds();
  RerouteAround({target});
  lastFx_ = fx;
  lastFy_ = fy;
  c.Redraw();
}

bool VResizeMode::End() {
  VGraphicController& c = *controller_;
  VGraphicModel* m = c.GetGraphicModel();
  bool pushed = false;
  // Dragging back to the start size brings both factors to 1 and leaves no undo step.
  if (m && (lastFx_ != 1 || lastFy_ != 1)) {
    if (Component* b = c.Primary()) {
      m->SetModified(true);
      c.History()->push(new VResizeBlockCommand(m, b->GetId(), lastFx_, lastFy_, anchor_, obstacleStart_));
      pushed = true;
    }
  }
  handle_ = -1;
  return pushed;
}
