#pragma once
// What the files of the diagram controller share: the tolerances of its hit tests, and the
// diagram-only edits (moves, resizes, port places, connector routes) with their undo steps, which
// the select mode, the layout commands and the keys push onto the controller's history.
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QUndoCommand>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "diagram_views/controller.h"
#include "graphics/canvas/router.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/topology_symbols.h"

namespace view_edit {

using mr::canvas::Component;

inline constexpr int kNudge = 5;
inline constexpr int kFineNudge = 1;
inline constexpr int kHandleTolerance = 4;  // device pixels
inline constexpr int kPortTolerance = 6;    // device pixels

// Where each moved top-level symbol went, by identifier.
struct VSymbolShift {
  int id;
  QPoint delta;
};

// Whether the handles of a symbol that is no block resize it: a symbol of a topology or sequence
// view whose stored edit properties allow it (its kind's rule then decides the size).
inline bool ResizesByHandles(const Component* c) {
  return c && c->type() == kTopologySymbolType && c->Properties().GetBool(mr::canvas::prop::kCanResize);
}

inline std::vector<VConnectionComponent*> ConnectionsOf(Component* c) {
  if (auto* b = dynamic_cast<VBlockComponent*>(c)) return b->ConnectionsOfBlock();
  if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) return p->ConnectionsOfPort();
  return {};
}

// Routes the connectors of the symbols again, each once.
inline void RerouteAround(const std::vector<Component*>& symbols) {
  std::set<VConnectionComponent*> done;
  for (Component* c : symbols)
    for (VConnectionComponent* link : ConnectionsOf(c))
      if (done.insert(link).second) {
        link->Reroute();
        link->InvalidateBounds();
      }
}

// Moves the symbols; a port whose block moves as well goes with the block. The shifts made.
inline std::vector<VSymbolShift> ShiftSymbols(const std::vector<Component*>& symbols, int dx, int dy) {
  std::set<const Component*> blocks;
  for (Component* c : symbols)
    if (dynamic_cast<VBlockComponent*>(c)) blocks.insert(c);
  std::vector<VSymbolShift> shifts;
  std::vector<Component*> moved;
  for (Component* c : symbols) {
    if (dynamic_cast<VConnectionComponent*>(c)) continue;  // its ends follow their ports
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->OwningBlock() && blocks.count(p->OwningBlock()))
      continue;
    const QPoint before = c->Bounds().topLeft();
    int mx = dx, my = dy;
    if (!c->AdjustMove(mx, my)) continue;  // the symbol stays where it is
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) {
      b->Translate(mx, my);
    } else if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->OwningBlock()) {
      p->MoveBy(mx, my);
    } else {
      c->Translate(mx, my);
    }
    c->InvalidateBounds();
    const QPoint delta = c->Bounds().topLeft() - before;
    if (!delta.isNull()) {
      shifts.push_back({c->GetId(), delta});
      moved.push_back(c);
    }
  }
  RerouteAround(moved);
  return shifts;
}

inline void ApplyShifts(VGraphicModel* model, const std::vector<VSymbolShift>& shifts, int sign) {
  std::vector<Component*> moved;
  std::set<const Component*> blocks;
  for (const VSymbolShift& s : shifts)
    if (auto* b = dynamic_cast<VBlockComponent*>(model->FindById(s.id))) blocks.insert(b);
  for (const VSymbolShift& s : shifts)
    if (Component* c = model->FindById(s.id)) {
      // A block takes its ports along.
      if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->OwningBlock() && blocks.count(p->OwningBlock())) {
        moved.push_back(c);
        continue;
      }
      c->Translate(sign * s.delta.x(), sign * s.delta.y());
      c->InvalidateBounds();
      moved.push_back(c);
    }
  RerouteAround(moved);
  model->SetModified(true);
  model->NotifyObservers(0);
}

// Puts a connector's route in place as it stands, the route its kept segments start from.
inline void PlaceRoute(VGraphicModel* model, int id, const QPolygon& route) {
  auto* link = dynamic_cast<VConnectionComponent*>(model->FindById(id));
  if (!link || !link->Shape()) return;
  link->Shape()->vertices = route;
  if (auto* orthogonal = dynamic_cast<VOrthogonalLinkShape*>(link->Shape())) orthogonal->RememberRoute(route);
  link->InvalidateBounds();
  model->SetModified(true);
  model->NotifyObservers(0);
}

// The route of a connector before and after a move laid it out anew.
struct VRouteChange {
  int id;
  QPolygon before, after;
};

// A block moved onto the route of a connector it has no part in: that connector is routed again
// so that it goes round the block. The connectors of the moved symbols followed them already;
// routes clear of the moved blocks are left as they are, and so are routes that ran through a
// block where it stood before as well (the move did not put it there, and they would be routed
// again at every step of a drag that finds no way round).
struct VLandedBlock {
  std::vector<QRect> now, was;  // where a moved or resized block stands, where it stood
};

inline std::vector<VRouteChange> RerouteCrossedConnectors(VGraphicModel* model, const std::set<const Component*>& moved,
                                                   const std::vector<VLandedBlock>& landed) {
  std::vector<VRouteChange> changes;
  if (landed.empty()) return changes;
  // An end on a moved port or on a port of a moved block: the connector followed the move.
  const auto followed = [&](const mr::canvas::PortShape* end) {
    const Component* owner = end ? end->OwnerSymbol() : nullptr;
    if (!owner) return false;
    if (moved.count(owner)) return true;
    const auto* port = dynamic_cast<const VInterfaceComponent*>(owner);
    return port && port->OwningBlock() && moved.count(port->OwningBlock());
  };
  const auto landedOn = [&](const QPolygon& route) {
    const QRect span = route.boundingRect();
    for (const VLandedBlock& l : landed)
      if (std::any_of(l.now.begin(), l.now.end(), [&](const QRect& r) { return span.intersects(r); }) &&
          mr::canvas::RouteCrossesBlocks(route, l.now) &&
          !mr::canvas::RouteCrossesBlocks(route, l.was))
        return true;
    return false;
  };
  // Only the connectors with a segment where a block landed can run through it.
  QRect where;
  for (const VLandedBlock& l : landed)
    for (const QRect& r : l.now) where = where.united(r);
  std::vector<const mr::canvas::LinkComponent*> near;
  model->LinksNear(where, &near);
  std::vector<VConnectionComponent*> links;
  for (const mr::canvas::LinkComponent* l : near)
    if (l->type() == kConnectionSymbolType)
      if (auto* link = dynamic_cast<VConnectionComponent*>(model->FindById(l->GetId()))) links.push_back(link);
  // In the sheet's order, so that the same move routes them in the same order.
  std::sort(links.begin(), links.end(), [](const VConnectionComponent* a, const VConnectionComponent* b) {
    return a->zValue() < b->zValue() || (a->zValue() == b->zValue() && a->GetId() < b->GetId());
  });
  for (VConnectionComponent* link : links) {
    if (!link->Shape() || !landedOn(link->Shape()->vertices)) continue;
    if (followed(link->Source()) || followed(link->Target())) continue;
    const QPolygon before = link->Vertices();
    link->Reroute();
    link->InvalidateBounds();
    if (link->Vertices() != before) changes.push_back({link->GetId(), before, link->Vertices()});
  }
  return changes;
}

inline std::vector<VRouteChange> RerouteCrossedConnectors(VGraphicModel* model, const std::vector<VSymbolShift>& shifts) {
  std::vector<VLandedBlock> landed;
  std::set<const Component*> moved;
  for (const VSymbolShift& s : shifts) {
    Component* c = model->FindById(s.id);
    if (!c) continue;
    moved.insert(c);
    const QRect r = c->RouteObstacle();
    if (r.isEmpty()) continue;
    // The block and the labels its ports show beside it: a connector through either is routed
    // round them.
    VLandedBlock l{{r}, {r.translated(-s.delta)}};
    if (auto* b = dynamic_cast<VBlockComponent*>(c))
      for (VInterfaceComponent* p : b->PortSet())
        if (const mr::canvas::TextShape* label = p->Label(); label && !label->text.isEmpty()) {
          const QRect at = label->Bounds();
          if (at.isEmpty() || r.contains(at)) continue;
          l.now.push_back(at);
          l.was.push_back(at.translated(-s.delta));
        }
    landed.push_back(std::move(l));
  }
  return RerouteCrossedConnectors(model, moved, landed);
}

// A block grown onto the route of a connector it has no part in, by the same rule as a move.
inline std::vector<VRouteChange> RerouteCrossedConnectors(VGraphicModel* model, int blockId, const QRect& was) {
  Component* c = model->FindById(blockId);
  const QRect now = c ? c->RouteObstacle() : QRect();
  if (now.isEmpty()) return {};
  return RerouteCrossedConnectors(model, {c}, {{{now}, {was}}});
}

// A move of symbols the user made (mouse, keys or layout): applied already when pushed. The
// connectors it laid out anew round the blocks where they landed belong to the same step.
class VMoveSymbolsCommand : public QUndoCommand {
 public:
  VMoveSymbolsCommand(VGraphicModel* model, std::vector<VSymbolShift> shifts)
      : QUndoCommand(QStringLiteral("Move")), model_(model), shifts_(std::move(shifts)),
        rerouted_(RerouteCrossedConnectors(model_, shifts_)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    ApplyShifts(model_, shifts_, 1);
    for (const VRouteChange& r : rerouted_) PlaceRoute(model_, r.id, r.after);
  }
  void undo() override {
    ApplyShifts(model_, shifts_, -1);
    for (const VRouteChange& r : rerouted_) PlaceRoute(model_, r.id, r.before);
  }

 private:
  VGraphicModel* model_;
  std::vector<VSymbolShift> shifts_;
  std::vector<VRouteChange> rerouted_;
  bool first_ = true;
};

// A resize of one block by a handle: undone by the inverse scale about the same anchor.
class VResizeBlockCommand : public QUndoCommand {
 public:
  // Made when the resize is done; the block's outline before it tells which routes it grew onto.
  VResizeBlockCommand(VGraphicModel* model, int id, double fx, double fy, QPointF anchor, const QRect& was)
      : QUndoCommand(QStringLiteral("Resize")), model_(model), id_(id), fx_(fx), fy_(fy), anchor_(anchor),
        rerouted_(RerouteCrossedConnectors(model, id, was)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    Apply(fx_, fy_);
    for (const VRouteChange& r : rerouted_) PlaceRoute(model_, r.id, r.after);
  }
  void undo() override {
    Apply(1 / fx_, 1 / fy_);
    for (const VRouteChange& r : rerouted_) PlaceRoute(model_, r.id, r.before);
  }

 private:
  void Apply(double fx, double fy) {
    Component* c = model_->FindById(id_);
    if (!c) return;
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) {
      b->RememberPositions();
      b->ResizeWithPorts(fx, fy, anchor_);
    } else {
      c->ScaleAbout(fx, fy, anchor_);
    }
    c->InvalidateBounds();
    RerouteAround({c});
    model_->SetModified(true);
    model_->NotifyObservers(0);
  }
  VGraphicModel* model_;
  int id_;
  double fx_, fy_;
  QPointF anchor_;
  std::vector<VRouteChange> rerouted_;
  bool first_ = true;
};

inline void ApplyPortPlaces(VGraphicModel* model, const std::vector<VPortPlace>& places) {
  std::vector<Component*> moved;
  for (const VPortPlace& place : places) {
    auto* port = dynamic_cast<VInterfaceComponent*>(model->FindById(place.id));
    if (!port) continue;
    VGraphicInterface g(port);
    if (g.GetPortSide() != place.side) g.ChangeSide(place.side);
    const QPoint d = place.attach - port->AttachPoint();
    port->Translate(d.x(), d.y());
    port->InvalidateBounds();
    moved.push_back(port);
  }
  RerouteAround(moved);
  model->SetModified(true);
  model->NotifyObservers(0);
}

class VMovePortsCommand : public QUndoCommand {
 public:
  VMovePortsCommand(VGraphicModel* model, std::vector<VPortPlace> before, std::vector<VPortPlace> after)
      : QUndoCommand(QStringLiteral("Move")), model_(model), before_(std::move(before)), after_(std::move(after)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    ApplyPortPlaces(model_, after_);
  }
  void undo() override { ApplyPortPlaces(model_, before_); }

 private:
  VGraphicModel* model_;
  std::vector<VPortPlace> before_, after_;
  bool first_ = true;
};

inline std::vector<VPortPlace> PortPlaces(const std::vector<Component*>& symbols) {
  std::vector<VPortPlace> out;
  for (Component* c : symbols)
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) out.push_back({p->GetId(), VGraphicInterface(p).GetPortSide(), p->AttachPoint()});
  return out;
}

// A connector's route edited by hand (a vertex moved or added): undone by the route it had.
class VEditRouteCommand : public QUndoCommand {
 public:
  VEditRouteCommand(VGraphicModel* model, int id, QPolygon before, QPolygon after)
      : QUndoCommand(QStringLiteral("Move Vertex")), model_(model), id_(id), before_(std::move(before)),
        after_(std::move(after)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    SetRoute(model_, id_, after_);
  }
  void undo() override { SetRoute(model_, id_, before_); }
  static void SetRoute(VGraphicModel* model, int id, const QPolygon& route) { PlaceRoute(model, id, route); }

 private:
  VGraphicModel* model_;
  int id_;
  QPolygon before_, after_;
  bool first_ = true;
};


inline double DistanceToSegment(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double len2 = QPointF::dotProduct(ab, ab);
  const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / len2, 0.0, 1.0) : 0.0;
  const QPointF q = a + t * ab;
  return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace view_edit
