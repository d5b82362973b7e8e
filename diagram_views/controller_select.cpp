// The diagram controller's hit tests, and the mouse's way to the mode of the state.
#include "diagram_views/controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <typeinfo>

#include <QAction>
#include <QDrag>
#include <QMimeData>
#include <QMenu>
#include <QScrollBar>
#include <QUndoCommand>
#include <QUndoStack>

#include "core/object/neighbours/window_foundation.h"
#include "graphics/canvas/router.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/interface_design.h"
#include "diagram_views/interface_controller.h"
#include "graphics/diagram/graphic_model.h"
#include "diagram_views/canvas_size_dialog.h"
#include "diagram_views/grid_dialog.h"
#include "diagram_views/viewport.h"
#include "util/string_resources.h"
#include "diagram_views/controller_edits.h"
#include "diagram_views/modes/controller_modes.h"

using mr::canvas::Component;
using namespace view_edit;

// Clockwise from the top left: even indexes are corners, odd ones edge middles, and (i + 4) % 8 is
// the handle opposite i. QRect's right() and bottom() are the last pixels inside, so a 101 by 51
// rectangle at (0, 0) has its fourth index at (100, 50).
std::array<QPoint, 8> SelectionHandlePoints(const QRect& b) {
  const QPoint c = b.center();
  return {b.topLeft(), QPoint(c.x(), b.top()), b.topRight(), QPoint(b.right(), c.y()),
          b.bottomRight(), QPoint(c.x(), b.bottom()), b.bottomLeft(), QPoint(b.left(), c.y())};
}

// ---- hit tests ----

Component* VGraphicController::SymbolAt(QPoint p) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m) return nullptr;
  // The tolerance is in device pixels but p is logical, so it is scaled by the magnification in
  // percent: 4 pixels are 2 logical units at 200 and 8 at 50. Without a viewport it is used
  // unscaled.
  const double tol = viewport_ ? kHandleTolerance * 100.0 / viewport_->MagnificationX() : kHandleTolerance;
  const auto& children = m->Children();
  // Ports and blocks first (last drawn first), then the connectors by their line.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Component* c = *it;
    if (dynamic_cast<VConnectionComponent*>(c)) continue;
    // A cluster is hit on its channel A alone.
    if (const auto* cluster = dynamic_cast<const VNT_ClusterComponent*>(c)) {
      // A miss on the region goes on with the loop, so a point within the cluster's bounds but off
      // its region can still hit a symbol beneath it or a connector.
      if (cluster->HitRegion().contains(p)) return c;
      continue;
    }
    if (c->Bounds().contains(p)) return c;
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* link = dynamic_cast<VConnectionComponent*>(*it);
    // A cheap rejection before the distance to each segment is measured. The extra 1 makes up for
    // the fraction int() drops: a tolerance of 2.67 grows the bounds by 3, so no point within
    // reach of the line is lost here.
    if (!link || !link->Bounds().adjusted(-int(tol) - 1, -int(tol) - 1, int(tol) + 1, int(tol) + 1).contains(p)) continue;
    const QPolygon v = link->Vertices();
    for (int i = 1; i < v.size(); ++i)
      if (DistanceToSegment(p, v[i - 1], v[i]) <= tol) return link;
  }
  return nullptr;
}

VInterfaceComponent* VGraphicController::NearestPort(QPoint p) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m) return nullptr;
  const double tol = viewport_ ? kPortTolerance * 100.0 / viewport_->MagnificationX() : kPortTolerance;
  VInterfaceComponent* best = nullptr;
  double bestDistance = 0;
  const auto& children = m->Children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* port = dynamic_cast<VInterfaceComponent*>(*it);
    if (!port) continue;
    // The grown bounds only decide which ports are candidates; the distance to the attach point
    // then ranks them.
    const QRect b = port->Bounds().adjusted(-int(tol), -int(tol), int(tol), int(tol));
    if (!b.contains(p)) continue;
    const QPoint a = port->AttachPoint();
    const double d = std::hypot(double(a.x() - p.x()), double(a.y() - p.y()));
    // The strict comparison keeps the first port found on a tie, which is the later one among the
    // children as the loop runs backwards.
    if (!best || d < bestDistance) {
      best = port;
      bestDistance = d;
    }
  }
  return best;
}

std::vector<Component*> VGraphicController::SymbolsInside(const QRect& r) const {
  std::vector<Component*> out;
  VGraphicModel* m = GetGraphicModel();
  if (!m) return out;
  for (Component* c : m->Children())
    if (r.contains(c->Bounds())) out.push_back(c);
  return out;
}

QRect VGraphicController::RubberBand() const { return state_ == kStateRubberBand ? modes_->band.Band() : QRect(); }

// ---- mouse ----

VControllerMode* VGraphicController::CurrentMode() const {
  // States that are phases of one gesture share a mode object. The default covers the idle state
  // too, so the result is never null and the mouse handlers call through it unchecked.
  switch (state_) {
    case kStateRubberBand: return &modes_->band;
    case kStateMove: return &modes_->move;
    case kStateResize: return &modes_->resize;
    case kStateVertexMove: return &modes_->vertex;
    case kStatePan: return &modes_->pan;
    case kStateReconnectArmed:
    case kStateReconnect: return &modes_->reconnect;
    case kStateConnectorStart:
    case kStateConnectorEnd: return &modes_->connector;
    case kStateZoomInClick:
    case kStateZoomOutClick: return &modes_->zoom;
    case kStateDragPending: return &modes_->dragPending;
    default: return &modes_->select;
  }
}

void VGraphicController::OnLeftButtonDown(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  // Done before the mode sees the press, so that it starts from the pruned selection.
  PruneSelection();
  EndNotice();
  viewport_->setFocus();
  pressDevice_ = device;
  // Both points are stored before Press runs, and the move handler updates only the last one, so
  // the press point stays the start of the gesture.
  pressLogical_ = lastLogical_ = viewport_->ToLogical(device);
  // A mode that returns false has declined the press, which then goes to the select mode with the
  // same arguments.
  if (!CurrentMode()->Press(mods, device, pressLogical_)) modes_->select.Press(mods, device, pressLogical_);
}

void VGraphicController::OnMouseMove(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  const QPoint logical = viewport_->ToLogical(device);
  lastLogical_ = logical;
  CurrentMode()->Move(mods, buttons, device, logical);
}

void VGraphicController::OnLeftButtonUp(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  CurrentMode()->Release(mods, device, viewport_->ToLogical(device));
}

void VGraphicController::OnLeftDoubleClick(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  // The mode in force has first claim; only a double click it declines is looked up among the
  // symbols.
  if (CurrentMode()->DoubleClick(device)) return;
  const QPoint logical = viewport_->ToLogical(device);
  Component* s = SymbolAt(logical);
  // Empty canvas is reported too, with a null component, so OnComponentDoubleClicked has to accept
  // null.
  if (!s) {
    OnComponentDoubleClicked(nullptr, mods, logical);
    return;
  }
  if (auto g = CreateGraphicComponentForSymbol(s)) OnComponentDoubleClicked(g.Get(), mods, logical);
}

bool VGraphicController::OnMouseWheel(Qt::KeyboardModifiers, int delta, QPoint device) {
  // Unlike the button handlers, this needs only a viewport and does not ask TakesInput, so zooming
  // works even while input is not taken.
  if (!viewport_) return false;
  if (delta <= 0) viewport_->ZoomOutAt(device, true);
  else viewport_->ZoomInAt(device, true);
  return true;
}

bool VGraphicController::OnRightButtonUp(Qt::KeyboardModifiers, QPoint device) {
  if (!TakesInput() || !viewport_) return false;
  EndNotice();
  pressDevice_ = device;
  pressLogical_ = viewport_->ToLogical(device);
  // The menu is that of what the pointer is on: a symbol not selected becomes the selection, the
  // canvas the empty one; a symbol of the selection keeps the selection as it is.
  if (state_ == kStateIdle) {
    // Only the idle state touches the selection; in any other state a right click leaves it to the
    // mode. Pruning comes first so that IsSelected is asked of the current selection.
    PruneSelection();
    Component* s = SymbolAt(pressLogical_);
    if (!s) ClearSelection();
    else if (!IsSelected(s)) SetSelection({s});
  }
  return CurrentMode()->OpensMenu(device);
}
