/*
 * Begin finds the inner vertex under the press and keeps the whole route, Track changes the live
 * shape as the mouse moves, and End either records the new route or restores the old one. link_ is
 * a plain pointer, so Forget has to be told when components go away, or later steps would use a
 * deleted connector.
 */
#include "diagram_views/modes/vertex_move_mode.h"

#include <cmath>

#include <QUndoStack>

#include "diagram_views/controller_edits.h"
#include "diagram_views/modes/controller_modes.h"
#include "diagram_views/viewport.h"

using mr::canvas::Component;
using namespace view_edit;

bool VVertexMoveMode::Begin(Qt::KeyboardModifiers mods, QPoint device) {
  VGraphicController& c = *controller_;
  VGraphicViewport* viewport = c.GetViewport();
  if (c.state_ != kStateIdle || !viewport || c.IsReadOnly()) return false;
  auto* link = dynamic_cast<VConnectionComponent*>(c.Primary());
  VGraphicModel* m = c.GetGraphicModel();
  if (!link || !link->Shape() || !m) return false;
  if (m->Properties().Has(mr::canvas::prop::kCanMove) && !m->Properties().GetBool(mr::canvas::prop::kCanMove)) return false;
  const QPolygon v = link->Vertices();
  // The ends belong to the ports (dragging them re-points the connector): inner vertices only.
  for (int i = 1; i + 1 < v.size(); ++i) {
    const QPoint d = viewport->ToDevice(v[i]);
    if (std::abs(d.x() - device.x()) > kHandleTolerance || std::abs(d.y() - device.y()) > kHandleTolerance) continue;
    link_ = link;
    index_ = i;
    // Kept before the insertion below, so cancelling also removes the added vertex, and a Ctrl
    // click without a drag still differs from the start and is recorded.
    start_ = v;
    const bool orthogonal = dynamic_cast<VOrthogonalLinkShape*>(link->Shape()) != nullptr;
    if ((mods & Qt::ControlModifier) && !orthogonal) {
      // A straight connector takes a new vertex at the handle, which the mouse then moves.
      link->Shape()->vertices.insert(i, v[i]);
      // The copy goes in at i and pushes the old vertex to i + 1: A, B, C becomes A, B, B, C, and
      // the second B follows the mouse.
      ++index_;
      link->InvalidateBounds();
    }
    c.state_ = kStateVertexMove;
    return true;
  }
  return false;
}

void VVertexMoveMode::Move(Qt::KeyboardModifiers, Qt::MouseButtons buttons, QPoint, QPoint logical) {
  if (buttons & Qt::LeftButton) Track(logical);
}

void VVertexMoveMode::Track(QPoint logical) {
  VConnectionComponent* link = link_;
  if (!link || !link->Shape() || index_ >= link->Shape()->vertices.size()) return;
  VGraphicViewport* viewport = controller_->GetViewport();
  const QPoint target = viewport ? viewport->Snap(logical) : logical;
  // The step counts from the vertex's present place, not from the press, since earlier moves have
  // already been applied.
  const QPoint step = target - link->Shape()->vertices[index_];
  if (step.isNull()) return;
  // An orthogonal shape gets the offset and moves the vertex itself; other shapes take the snapped
  // point directly.
  if (auto* orthogonal = dynamic_cast<VOrthogonalLinkShape*>(link->Shape()))
    orthogonal->MoveVertex(index_, step.x(), step.y());
  else
    link->Shape()->vertices[index_] = target;
  link->InvalidateBounds();
  controller_->Redraw();
}

void VVertexMoveMode::Release(Qt::KeyboardModifiers, QPoint, QPoint) { End(true); }

void VVertexMoveMode::End(bool keep) {
  VGraphicController& c = *controller_;
  VConnectionComponent* link = link_;
  VGraphicModel* m = c.GetGraphicModel();
  // Cleared before the early return, so the mode is left even when the connector or model is
  // missing.
  link_ = nullptr;
  c.state_ = kStateIdle;
  if (!link || !m || !link->Shape()) return;
  const QPolygon now = link->Shape()->vertices;
  if (!keep) {
    VEditRouteCommand::SetRoute(m, link->GetId(), start_);
  } else if (now != start_) {
    m->SetModified(true);
    c.History()->push(new VEditRouteCommand(m, link->GetId(), start_, now));
  }
  c.Redraw();
}

// The route isn't restored here, as the connector itself is going.
void VVertexMoveMode::Forget(const std::function<bool(const Component*)>& gone) {
  if (!link_ || !gone(link_)) return;
  link_ = nullptr;
  if (controller_->state_ == kStateVertexMove) controller_->state_ = kStateIdle;
}
