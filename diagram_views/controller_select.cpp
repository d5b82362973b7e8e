// The select mode of the diagram controller: hit tests, selecting, moving and resizing symbols,
// moving connector vertices, the rubber band and the mouse that drives them.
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

using mr::canvas::Component;
using namespace view_edit;

std::array<QPoint, 8> SelectionHandlePoints(const QRect& b) {
  const QPoint c = b.center();
  return {b.topLeft(), QPoint(c.x(), b.top()), b.topRight(), QPoint(b.right(), c.y()),
          b.bottomRight(), QPoint(c.x(), b.bottom()), b.bottomLeft(), QPoint(b.left(), c.y())};
}

// ---- hit tests ----

Component* VGraphicController::SymbolAt(QPoint p) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m) return nullptr;
  const double tol = viewport_ ? kHandleTolerance * 100.0 / viewport_->MagnificationX() : kHandleTolerance;
  const auto& children = m->Children();
  // Ports and blocks first (last drawn first), then the connectors by their line.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    Component* c = *it;
    if (dynamic_cast<VConnectionComponent*>(c)) continue;
    if (c->Bounds().contains(p)) return c;
  }
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto* link = dynamic_cast<VConnectionComponent*>(*it);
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
    const QRect b = port->Bounds().adjusted(-int(tol), -int(tol), int(tol), int(tol));
    if (!b.contains(p)) continue;
    const QPoint a = port->AttachPoint();
    const double d = std::hypot(double(a.x() - p.x()), double(a.y() - p.y()));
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

bool VGraphicController::PressOnVertex(Qt::KeyboardModifiers mods, QPoint device) {
  if (state_ != kStateIdle || !viewport_ || IsReadOnly()) return false;
  auto* link = dynamic_cast<VConnectionComponent*>(Primary());
  VGraphicModel* m = GetGraphicModel();
  if (!link || !link->Shape() || !m) return false;
  if (m->Properties().Has(mr::canvas::prop::kCanMove) && !m->Properties().GetBool(mr::canvas::prop::kCanMove)) return false;
  const QPolygon v = link->Vertices();
  // The ends belong to the ports (dragging them re-points the connector): inner vertices only.
  for (int i = 1; i + 1 < v.size(); ++i) {
    const QPoint d = viewport_->ToDevice(v[i]);
    if (std::abs(d.x() - device.x()) > kHandleTolerance || std::abs(d.y() - device.y()) > kHandleTolerance) continue;
    vertexLink_ = link;
    vertexIndex_ = i;
    vertexStart_ = v;
    const bool orthogonal = dynamic_cast<VOrthogonalLinkShape*>(link->Shape()) != nullptr;
    if ((mods & Qt::ControlModifier) && !orthogonal) {
      // A straight connector takes a new vertex at the handle, which the mouse then moves.
      link->Shape()->vertices.insert(i, v[i]);
      ++vertexIndex_;
      link->InvalidateBounds();
    }
    state_ = kStateVertexMove;
    return true;
  }
  return false;
}

void VGraphicController::TrackVertex(QPoint logical) {
  VConnectionComponent* link = vertexLink_;
  if (!link || !link->Shape() || vertexIndex_ >= link->Shape()->vertices.size()) return;
  const QPoint target = viewport_ ? viewport_->Snap(logical) : logical;
  const QPoint step = target - link->Shape()->vertices[vertexIndex_];
  if (step.isNull()) return;
  if (auto* orthogonal = dynamic_cast<VOrthogonalLinkShape*>(link->Shape()))
    orthogonal->MoveVertex(vertexIndex_, step.x(), step.y());
  else
    link->Shape()->vertices[vertexIndex_] = target;
  link->InvalidateBounds();
  Redraw();
}

void VGraphicController::EndVertexMove(bool keep) {
  VConnectionComponent* link = vertexLink_;
  VGraphicModel* m = GetGraphicModel();
  vertexLink_ = nullptr;
  state_ = kStateIdle;
  if (!link || !m || !link->Shape()) return;
  const QPolygon now = link->Shape()->vertices;
  if (!keep) {
    VEditRouteCommand::SetRoute(m, link->GetId(), vertexStart_);
  } else if (now != vertexStart_) {
    m->SetModified(true);
    history_->push(new VEditRouteCommand(m, link->GetId(), vertexStart_, now));
  }
  Redraw();
}

QRect VGraphicController::RubberBand() const { return state_ == kStateRubberBand ? band_.normalized() : QRect(); }

// ---- mouse ----

bool VGraphicController::PressOnHandle(QPoint device, QPoint logical) {
  if (state_ != kStateIdle || selection_.empty() || !viewport_) return false;
  Component* const target = Primary();
  auto* block = dynamic_cast<VBlockComponent*>(target);
  if (!target || IsReadOnly() || (!block && !ResizesByHandles(target))) return false;
  const auto points = SelectionHandlePoints(target->Bounds());
  for (int i = 0; i < 8; ++i) {
    const QPoint d = viewport_->ToDevice(points[std::size_t(i)]);
    if (std::abs(d.x() - device.x()) <= kHandleTolerance && std::abs(d.y() - device.y()) <= kHandleTolerance) {
      handle_ = i;
      resizeStart_ = target->Bounds();
      resizeObstacleStart_ = target->RouteObstacle();
      // The handles are drawn on the outline's pixels; the symbol scales about its own point of
      // the opposite handle, which a resize keeps in place.
      anchor_ = QPointF(VBlockComponent::HandlePoint(target->Bounds(), (i + 4) % 8));
      lastFx_ = lastFy_ = 1;
      if (block) block->RememberPositions();
      state_ = kStateResize;
      pressLogical_ = logical;
      return true;
    }
  }
  return false;
}

void VGraphicController::TrackResize(Qt::KeyboardModifiers mods, QPoint logical) {
  Component* const target = Primary();
  auto* block = dynamic_cast<VBlockComponent*>(target);
  if (!target) return;
  const QPoint p = viewport_ ? viewport_->Snap(logical) : logical;
  const double w = std::max(1, resizeStart_.width()), h = std::max(1, resizeStart_.height());
  const QPoint p0 = pressLogical_;
  double fx = 1, fy = 1;
  bool corner = false;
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
  if (std::abs(fx) < 0.001) fx = lastFx_;
  if (std::abs(fy) < 0.001) fy = lastFy_;
  if (corner && (mods & Qt::ShiftModifier)) {
    const double m = std::max(std::abs(fx), std::abs(fy));
    fx = std::copysign(m, fx);
    fy = std::copysign(m, fy);
  }
  if (fx <= 0 || fy <= 0) return;  // no mirroring of blocks
  if (block) {
    if (!block->ValidateScale(fx, fy, anchor_)) return;
    if (fx == lastFx_ && fy == lastFy_) return;
    block->ResizeWithPorts(fx, fy, anchor_);
  } else {
    // The symbol's own rule decides the size it takes; each step scales from the last one.
    const QRect taken = target->SizeFor(QRect(resizeStart_.topLeft(), QSize(int(std::lround(w * fx)), int(std::lround(h * fy)))));
    fx = taken.width() / w;
    fy = taken.height() / h;
    if (fx == lastFx_ && fy == lastFy_) return;
    target->ScaleAbout(fx / lastFx_, fy / lastFy_, anchor_);
  }
  target->InvalidateBounds();
  RerouteAround({target});
  lastFx_ = fx;
  lastFy_ = fy;
  Redraw();
}

void VGraphicController::OnLeftButtonDown(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  PruneSelection();
  viewport_->setFocus();
  pressDevice_ = device;
  pressLogical_ = lastLogical_ = viewport_->ToLogical(device);
  moved_ = {};
  switch (state_) {
    case kStateConnectorStart: PickConnectorStart(pressLogical_); Redraw(); return;
    case kStateConnectorEnd: PickConnectorEnd(mods, pressLogical_); Redraw(); return;
    case kStateZoomInClick:
    case kStateZoomOutClick:
      if (state_ == kStateZoomInClick) viewport_->ZoomInAt(device, true);
      else viewport_->ZoomOutAt(device, true);
      NotifyZoom(int(viewport_->MagnificationX() / 0.85 + 0.5));
      return;
    case kStatePan: SetCursorId(vcursor::kPan); return;
    default: break;
  }
  if (PressOnConnectionEnd(device)) return;
  if (PressOnVertex(mods, device)) return;
  if (PressOnHandle(device, pressLogical_)) return;
  PressInSelectMode(mods, pressLogical_);
}

void VGraphicController::PressInSelectMode(Qt::KeyboardModifiers mods, QPoint logical) {
  Component* s = SymbolAt(logical);
  const bool add = mods & (Qt::ShiftModifier | Qt::ControlModifier);
  if (!s) {
    if (!add) ClearSelection();
    state_ = kStateRubberBand;
    band_ = QRect(logical, logical);
    return;
  }
  std::vector<Component*> sel = selection_;
  if (!IsSelected(s)) {
    if (add) sel.push_back(s);
    else sel = {s};
    SetSelection(std::move(sel));
  } else if (mods & Qt::ControlModifier) {
    sel.erase(std::find(sel.begin(), sel.end(), s));
    sel.push_back(s);
    SetSelection(std::move(sel));
  } else if (mods & Qt::ShiftModifier) {
    sel.erase(std::find(sel.begin(), sel.end(), s));
    SetSelection(std::move(sel));
    state_ = kStateIdle;
    return;
  }
  VGraphicModel* m = GetGraphicModel();
  const bool movable = !m->IsReadOnly() && !dynamic_cast<VConnectionComponent*>(s) &&
                       (!s->Properties().Has(mr::canvas::prop::kCanMove) || s->Properties().GetBool(mr::canvas::prop::kCanMove));
  if (movable && offerDrag_) {
    state_ = kStateDragPending;
    dragStart_ = logical;
  } else if (movable) {
    state_ = kStateMove;
    dragStart_ = logical;
    moveStart_.clear();
    // Ports of one block only: they slide around it and, when they all stood on one side, take
    // the side of the block the mouse is on.
    portsStart_.clear();
    if (SelectionIsPortsOfOneBlock()) {
      portsStart_ = PortPlaces(selection_);
      portsOneSide_ = std::all_of(portsStart_.begin(), portsStart_.end(),
                                  [&](const VPortPlace& p) { return p.side == portsStart_.front().side; });
    }
    std::set<const Component*> seen;
    for (Component* c : selection_) {
      std::vector<Component*> group{c};
      if (auto* b = dynamic_cast<VBlockComponent*>(c))
        for (VInterfaceComponent* p : b->PortSet()) group.push_back(p);
      for (Component* g : group)
        if (seen.insert(g).second && !dynamic_cast<VConnectionComponent*>(g) && m->IndexOf(g) >= 0)
          moveStart_.emplace_back(g->GetId(), g->Bounds().topLeft());
    }
  }
}

void VGraphicController::OnMouseMove(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  const QPoint logical = viewport_->ToLogical(device);
  const QPoint previous = lastLogical_;
  lastLogical_ = logical;
  switch (state_) {
    case kStateConnectorStart:
    case kStateConnectorEnd: TrackConnectorTarget(mods, logical); return;
    case kStatePan:
      if (buttons & Qt::LeftButton) {
        const QPoint d = device - pressDevice_;
        viewport_->horizontalScrollBar()->setValue(viewport_->horizontalScrollBar()->value() - d.x());
        viewport_->verticalScrollBar()->setValue(viewport_->verticalScrollBar()->value() - d.y());
        pressDevice_ = device;
      }
      return;
    case kStateRubberBand:
      if (buttons & Qt::LeftButton) {
        band_.setBottomRight(logical);
        Redraw();
      }
      return;
    case kStateMove: {
      if (!(buttons & Qt::LeftButton) || selection_.empty()) return;
      // The primary's corner follows the mouse on the grid.
      Component* primary = nullptr;
      for (auto it = selection_.rbegin(); it != selection_.rend() && !primary; ++it)
        if (!dynamic_cast<VConnectionComponent*>(*it)) primary = *it;
      if (!primary) return;
      const QPoint corner = primary->Bounds().topLeft();
      const QPoint target = viewport_->Snap(corner - moved_ + (logical - dragStart_));
      const QPoint step = target - corner;
      if (step.isNull()) return;
      ShiftSymbols(selection_, step.x(), step.y());
      moved_ += primary->Bounds().topLeft() - corner;
      if (!portsStart_.empty() && portsOneSide_) TurnPortsToMouseSide(logical);
      Redraw();
      return;
    }
    case kStateResize:
      if (buttons & Qt::LeftButton) TrackResize(mods, logical);
      return;
    case kStateVertexMove:
      if (buttons & Qt::LeftButton) TrackVertex(logical);
      return;
    case kStateDragPending:
      if (logical != dragStart_) {
        state_ = kStateIdle;
        StartDrag();
      }
      return;
    case kStateReconnectArmed:
      if (logical != pressLogical_) state_ = kStateReconnect;
      [[fallthrough]];
    case kStateReconnect:
      if (state_ == kStateReconnect) {
        VInterfaceComponent* port = NearestPort(logical);
        hasTarget_ = true;
        targetOk_ = port && port != EndPortSymbol(reLink_, reEnd_) && CanReconnectTo(reLink_, reEnd_, port);
        // A port that refuses the end says why, asked once per port the mouse comes to.
        const VInterfaceComponent* refused = port && !targetOk_ && port != EndPortSymbol(reLink_, reEnd_) ? port : nullptr;
        if (refused && refused != refusedPort_) refusalOfPort_ = ReconnectRefusal(reLink_, reEnd_, port);
        refusedPort_ = refused;
        ShowConnectorRefusal(refused ? refusalOfPort_ : QString());
        SetCursorId(GetConnectorCursor(targetOk_));
        Redraw();
      }
      return;
    default: break;
  }
  Q_UNUSED(previous);
  if (state_ == kStateIdle) {
    Component* s = SymbolAt(logical);
    const bool movable = s && !dynamic_cast<VConnectionComponent*>(s);
    SetCursorId(movable ? (IsSelected(s) ? vcursor::kMovableSelected : vcursor::kMovable) : vcursor::kArrow);
  }
}

void VGraphicController::TurnPortsToMouseSide(QPoint logical) {
  auto* first = dynamic_cast<VInterfaceComponent*>(selection_.empty() ? nullptr : selection_.front());
  VBlockComponent* block = first ? first->OwningBlock() : nullptr;
  if (!block) return;
  const QRect body = block->BodyRect();
  const int side = logical.x() < body.left() + body.width() / 2 ? 0 : 1;
  std::vector<Component*> turned;
  for (Component* c : selection_)
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && VGraphicInterface(p).GetPortSide() != side) {
      VGraphicInterface(p).ChangeSide(side);
      turned.push_back(p);
    }
  RerouteAround(turned);
}

bool VGraphicController::EndMoveOrResize() {
  VGraphicModel* m = GetGraphicModel();
  bool pushed = false;
  if (state_ == kStateMove && m && !portsStart_.empty()) {
    std::vector<VPortPlace> now = PortPlaces(selection_);
    bool changed = now.size() != portsStart_.size();
    for (std::size_t i = 0; i < now.size() && !changed; ++i)
      changed = now[i].side != portsStart_[i].side || now[i].attach != portsStart_[i].attach;
    if (changed) {
      m->SetModified(true);
      history_->push(new VMovePortsCommand(m, portsStart_, std::move(now)));
      pushed = true;
    }
  } else if (state_ == kStateMove && m) {
    // What the mouse moved, as one step of the history: undo moves everything back.
    std::vector<VSymbolShift> shifts;
    for (const auto& [id, at] : moveStart_)
      if (Component* c = m->FindById(id)) {
        const QPoint d = c->Bounds().topLeft() - at;
        if (!d.isNull()) shifts.push_back({id, d});
      }
    if (!shifts.empty()) {
      m->SetModified(true);
      history_->push(new VMoveSymbolsCommand(m, std::move(shifts)));
      pushed = true;
    }
  } else if (state_ == kStateResize && m && (lastFx_ != 1 || lastFy_ != 1)) {
    if (Component* b = Primary()) {
      m->SetModified(true);
      history_->push(new VResizeBlockCommand(m, b->GetId(), lastFx_, lastFy_, anchor_, resizeObstacleStart_));
      pushed = true;
    }
  }
  moveStart_.clear();
  portsStart_.clear();
  moved_ = {};
  handle_ = -1;
  return pushed;
}

void VGraphicController::OnLeftButtonUp(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  switch (state_) {
    case kStateDragPending:
    case kStateReconnectArmed:
      state_ = kStateIdle;
      reLink_ = nullptr;
      return;
    case kStateReconnect: EndReconnect(viewport_->ToLogical(device)); return;
    case kStateVertexMove: EndVertexMove(true); return;
    case kStateRubberBand: {
      const QRect r = band_.normalized();
      state_ = kStateIdle;
      band_ = {};
      std::vector<Component*> sel = (mods & (Qt::ShiftModifier | Qt::ControlModifier)) ? selection_ : std::vector<Component*>{};
      for (Component* c : SymbolsInside(r))
        if (std::find(sel.begin(), sel.end(), c) == sel.end()) sel.push_back(c);
      SetSelection(std::move(sel));
      return;
    }
    case kStateMove:
    case kStateResize:
      EndMoveOrResize();
      state_ = kStateIdle;
      Redraw();
      return;
    default: break;
  }
  Q_UNUSED(device);
}

void VGraphicController::OnLeftDoubleClick(Qt::KeyboardModifiers mods, QPoint device) {
  if (!TakesInput() || !viewport_) return;
  if (state_ == kStateConnectorEnd) return;
  if (state_ == kStateZoomInClick || state_ == kStateZoomOutClick) {
    if (state_ == kStateZoomInClick) viewport_->ZoomInAt(device, true);
    else viewport_->ZoomOutAt(device, true);
    return;
  }
  const QPoint logical = viewport_->ToLogical(device);
  Component* s = SymbolAt(logical);
  if (!s) {
    OnComponentDoubleClicked(nullptr, mods, logical);
    return;
  }
  if (auto g = CreateGraphicComponentForSymbol(s)) OnComponentDoubleClicked(g.Get(), mods, logical);
}

bool VGraphicController::OnMouseWheel(Qt::KeyboardModifiers, int delta, QPoint device) {
  if (!viewport_) return false;
  if (delta <= 0) viewport_->ZoomOutAt(device, true);
  else viewport_->ZoomInAt(device, true);
  return true;
}

bool VGraphicController::OnRightButtonUp(Qt::KeyboardModifiers, QPoint device) {
  if (!TakesInput() || !viewport_) return false;
  pressDevice_ = device;
  pressLogical_ = viewport_->ToLogical(device);
  switch (state_) {
    case kStatePan:
    case kStateConnectorStart:
    case kStateConnectorEnd:
    case kStateZoomInClick:
    case kStateZoomOutClick: return true;
    default: return ResumeInterruptedMode(device) == 0;
  }
}
