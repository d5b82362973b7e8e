// The connector shapes of the diagrams: the orthogonal route between two ports (going round the
// blocks and other connectors, keeping a route the user drew where it still fits) and the thin
// arrow at a connector's end.
#include "graphics/diagram/symbols.h"

#include <algorithm>
#include <cmath>

#include "graphics/canvas/canvas_model.h"
#include "graphics/canvas/router.h"

using namespace mr::canvas;

namespace {
template <class T>
ArchiveObject* MakeLinkShapeObject() { return new T(); }
const ClassInfo kOrthogonalLinkShapeClass{"VOrthogonalLinkShape", 1, true, &MakeLinkShapeObject<VOrthogonalLinkShape>};
const ClassInfo kThinArrowEndPointClass{"VThinArrowEndPoint", 0, false, &MakeLinkShapeObject<VThinArrowEndPoint>};

// True when every segment of the route runs horizontally or vertically.
bool LinkRouteIsAxisAligned(const QPolygon& route) {
  for (int i = 1; i < route.size(); ++i)
    if (route[i].x() != route[i - 1].x() && route[i].y() != route[i - 1].y()) return false;
  return true;
}
}  // namespace

void InitLinkShapeClasses() {
  RegisterClass(&kOrthogonalLinkShapeClass);
  RegisterClass(&kThinArrowEndPointClass);
}

// ---- VOrthogonalLinkShape ----

const ClassInfo& VOrthogonalLinkShape::GetClassInfo() const { return kOrthogonalLinkShapeClass; }

int VOrthogonalLinkShape::RouteBetweenPorts(PortShape* source, PortShape* target) {
  if (vertices.size() < 2) return 0;
  auto* connector = dynamic_cast<VConnectionComponent*>(link);
  if (connector && VConnectionComponent::FindByKey(connector->GetKey())) RememberCurrentRoute();
  QPoint start = vertices.first(), end = vertices.last();
  Component* startBlock = nullptr;
  Component* endBlock = nullptr;
  if (source) start = source->location, startBlock = source->OwnerSymbol();
  if (target) end = target->location, endBlock = target->OwnerSymbol();
  vertices.first() = start;
  vertices.last() = end;
  QPoint ds = source ? ExitDirection(*source, end) : QPoint(1, 0);
  QPoint de = target ? ExitDirection(*target, start) : QPoint(-1, 0);
  if (startBlock && endBlock) {
    const QRect a = startBlock->Bounds().adjusted(-25, -25, 25, 25);
    const QRect b = endBlock->Bounds().adjusted(-25, -25, 25, 25);
    if (a == b) {
      ds = QPoint(ds.y(), ds.x());
    } else if (a.intersects(b)) {
      if (start.y() == end.y() && ds.y() == 0 && (end.x() - start.x()) * ds.x() > 0) {
        // Ends on one line, the end straight ahead of the start (a delegation port placed right
        // beside its partner): the connector runs straight instead of going round.
        de = -ds;
      } else {
        ds = QPoint(ds.y(), ds.x());
        de = QPoint(-de.y(), -de.x());
      }
    }
  }
  ApplyOrthogonalRoute(ds, de);
  return 1;
}

void VOrthogonalLinkShape::SetRoute(const QPolygon& a) {
  vertices = a;
  if (auto* connector = dynamic_cast<VConnectionComponent*>(link)) {
    if (VConnectionComponent* registered = VConnectionComponent::FindByKey(connector->GetKey()))
      if (auto* shape = dynamic_cast<VOrthogonalLinkShape*>(registered->Shape())) shape->RememberRoute(a);
    connector->InvalidateBounds();
  }
}

namespace {
// The rectangles one connector goes round: the sheet's, each but the blocks it joins widened by
// the clearance a route keeps from borders it does not enter, without the labels of its own ends
// that stand where it leaves them.
class ObstaclesOfRoute : public RouteObstacles {
 public:
  ObstaclesOfRoute(const RouteObstacles& all, const std::vector<QRect>& left, const std::vector<QRect>& ends)
      : all_(all), left_(left), ends_(ends) {}
  void Near(const QRect& area, std::vector<QRect>* out) const override {
    std::vector<QRect> found;
    all_.Near(area.adjusted(-kRouteClearance, -kRouteClearance, kRouteClearance, kRouteClearance), &found);
    for (const QRect& r : found) {
      if (std::find(left_.begin(), left_.end(), r) != left_.end()) continue;
      const QRect kept = std::find(ends_.begin(), ends_.end(), r) != ends_.end()
                             ? r
                             : r.adjusted(-kRouteClearance, -kRouteClearance, kRouteClearance, kRouteClearance);
      if (kept.intersects(area)) out->push_back(kept);
    }
  }
  QRect Extent() const override {
    const QRect e = all_.Extent();
    return e.isEmpty() ? e : e.adjusted(-kRouteClearance, -kRouteClearance, kRouteClearance, kRouteClearance);
  }

 private:
  const RouteObstacles& all_;
  const std::vector<QRect>& left_;
  const std::vector<QRect>& ends_;
};
}  // namespace

QPolygon VOrthogonalLinkShape::AvoidOtherConnectors(const QPolygon& route, const RouteObstacles& obstacles) const {
  const mr::canvas::CanvasModel* model = link ? link->Model() : nullptr;
  if (!model || route.size() < 4) return route;
  // The segments of the connectors near the route; those sharing an end with it leave that end
  // along with it and are no others.
  const QRect reach = route.boundingRect().adjusted(-9 * kRouteLaneSpacing, -9 * kRouteLaneSpacing, 9 * kRouteLaneSpacing,
                                                     9 * kRouteLaneSpacing);
  std::vector<const LinkComponent*> near;
  model->LinksNear(reach, &near);
  std::vector<QLine> segments;
  const PortShape* ends[] = {link->Source(), link->Target()};
  for (const LinkComponent* other : near) {
    if (other == link) continue;
    if (std::any_of(std::begin(ends), std::end(ends),
                    [&](const PortShape* p) { return p && (p == other->Source() || p == other->Target()); }))
      continue;
    const QPolygon v = other->Vertices();
    for (int i = 1; i < v.size(); ++i)
      if (v[i - 1] != v[i]) segments.emplace_back(v[i - 1], v[i]);
  }
  if (segments.empty()) return route;
  std::vector<QRect> blocks;
  obstacles.Near(reach, &blocks);
  return RouteAvoidingSegments(route, segments, blocks, kRouteMargin, kRouteLaneSpacing);
}

void VOrthogonalLinkShape::ApplyOrthogonalRoute(QPoint ds, QPoint de) {
  static const std::vector<QRect> kNoRects;
  static const RouteObstacleList kNoBlocks(kNoRects);
  const mr::canvas::CanvasModel* model = link ? link->Model() : nullptr;
  const RouteObstacles& all = model ? static_cast<const RouteObstacles&>(model->RouteObstacleIndex()) : kNoBlocks;
  // A label of the connector's own ends that stands where it leaves them (on the line of its first
  // or last leg) is no obstacle to it; one beside that line it goes round like any other.
  std::vector<QRect> ownLabels;
  for (PortShape* end : {link ? link->Source() : nullptr, link ? link->Target() : nullptr})
    if (auto* port = end ? dynamic_cast<VInterfaceComponent*>(end->OwnerSymbol()) : nullptr)
      if (const TextShape* label = port->Label(); label && !label->text.isEmpty()) {
        const QPoint at = end->location, dir = end == link->Source() ? ds : de;
        const QRect leg = QRect(at, at + dir * kRouteMargin).normalized();
        if (const QRect drawn = DrawnBounds(*label); drawn.intersects(leg)) ownLabels.push_back(drawn);
      }
  // The blocks it joins, which its ends stand on.
  std::vector<QRect> endBlocks;
  for (PortShape* end : {link ? link->Source() : nullptr, link ? link->Target() : nullptr})
    if (auto* port = end ? dynamic_cast<VInterfaceComponent*>(end->OwnerSymbol()) : nullptr)
      if (const VBlockComponent* block = port->OwningBlock())
        if (const QRect r = block->RouteObstacle(); !r.isEmpty()) endBlocks.push_back(r);
  const ObstaclesOfRoute blocks(all, ownLabels, endBlocks);
  const QPolygon routed = AvoidOtherConnectors(
      OrthogonalRouteAround(vertices.first(), ds, vertices.last(), de, kRouteMargin, blocks), blocks);
  QPolygon a = routed;
  const int p = previous.size(), n = a.size();
  if (p > 0 && routed != OrthogonalRoute(vertices.first(), ds, vertices.last(), de, kRouteMargin)) {
    // A route round blocks is not one of the forms the kept-segment rules below are made for: it
    // is kept as it was (with any segment the user moved) while its ends stay where they were
    // and it still runs clear of the blocks, and laid out anew otherwise.
    const bool keep = previous.first() == vertices.first() && previous.last() == vertices.last() &&
                      LinkRouteIsAxisAligned(previous) && !RouteCrossesBlocks(previous, blocks);
    SetRoute(keep ? QPolygon(previous) : routed);
    return;
  }
  // A kept route that would now run through a block gives way to the router's, which goes round.
  const auto runsThroughBlocks = [&](const QPolygon& r) {
    return r != routed && RouteCrossesBlocks(r, blocks) && !RouteCrossesBlocks(routed, blocks);
  };
  // The kept segments were made for a route of the same form; where an end moved or turned so
  // that they would no longer meet at right angles (a vertical exit, an end on the other side),
  // the router's own route is taken instead.
  const auto settle = [&] {
    if (!LinkRouteIsAxisAligned(a) || runsThroughBlocks(a)) a = routed;
    SetRoute(a);
  };
  if (p == 2 && n == 2) {
    settle();
  } else if (p == 2 && n == 4) {
    if (collapsed) {
      a[1].setX(middle.x());
      a[2].setX(middle.x());
      collapsed = 0;
    }
    settle();
  } else if (p == 4 && n == 2) {
    collapsed = 1;
    middle = previous[1];
    settle();
  } else if (p == 4 && n == 4) {
    AdjustFourPointRoute(a, ds, de);
    settle();
  } else if (p == 4 && n == 6) {
    previous = a;
    settle();
  } else if (p == 6 && n == 4) {
    settle();
  } else if (p == 6 && n == 6) {
    AdjustSixPointRoute(a);
    settle();
  } else {
    previous = a;  // the first routing only records the route
    // ... unless the moved ends leave the drawn one off right angles. A route of another form
    // that was laid out before (not the stored one of a fresh shape) is laid out again where it
    // now runs through a block.
    if (!LinkRouteIsAxisAligned(vertices) || (p > 0 && runsThroughBlocks(vertices))) SetRoute(routed);
  }
}

void VOrthogonalLinkShape::AdjustFourPointRoute(QPolygon& a, QPoint ds, QPoint de) const {
  const QPolygon& pr = previous;
  const int e = a[3].x() > a[0].x() ? 1 : -1;
  const auto keep = [&] {
    a[1].setX(pr[1].x());
    a[2].setX(pr[2].x());
  };
  const auto setMiddle = [&](int x) {
    a[1].setX(x);
    a[2].setX(x);
  };
  const bool same = ds == de;
  if (pr[3] == a[3]) {
    if (same && ds.x() == -1) {
      if (pr[1].x() <= a[0].x()) keep();
      else setMiddle(a[0].x() - 1);
    } else if (same && ds.x() == 1) {
      if (pr[1].x() >= a[0].x()) keep();
      else setMiddle(a[0].x() + 1);
    } else if (!same) {
      if (a[0].x() * e < pr[1].x() * e) keep();
      else setMiddle(a[0].x() + 1);
    }
  } else if (pr[0] != a[0]) {
    if (!GraphicMigrationRunning && !keepRoute) return;
    if (pr[1].x() != pr[2].x()) return;
    const int x = pr[1].x();
    if ((same && ds.x() == -1 && x < a[0].x() && x < a[3].x()) || (same && ds.x() == 1 && x > a[0].x() && x > a[3].x()) ||
        (!same && std::min(a[0].x(), a[3].x()) < x && x < std::max(a[0].x(), a[3].x())))
      keep();
  } else if (same && ds.x() == -1) {
    if (a[3].x() < pr[2].x()) setMiddle(a[3].x() - 1);
    else keep();
  } else if (same && ds.x() == 1) {
    if (pr[2].x() < a[3].x()) setMiddle(a[3].x() + 1);
    else keep();
  } else if (!same) {
    if (pr[2].x() * e < a[3].x() * e) keep();
    else setMiddle(a[3].x() - 1);
  }
}

void VOrthogonalLinkShape::AdjustSixPointRoute(QPolygon& a) const {
  const QPolygon& pr = previous;
  const int e = a[5].x() <= a[0].x() ? 1 : -1;
  if (pr[5] == a[5]) {
    if (a[0].x() * e < pr[1].x() * e) {
      a[1].setX(pr[1].x());
      a[2] = pr[2];
    } else {
      a[1].setX(a[0].x() + 1);
      a[2] = QPoint(a[0].x() + 1, pr[2].y());
    }
    a[3] = pr[3];
    a[4] = pr[4];
  } else if (pr[0] != a[0]) {
    if (!GraphicMigrationRunning && !keepRoute) return;
    if (pr[1].x() == pr[2].x()) {
      a[1].setX(pr[1].x());
      a[2].setX(pr[2].x());
    }
    if (pr[3].x() == pr[4].x()) {
      a[3].setX(pr[3].x());
      a[4].setX(pr[4].x());
    }
  } else {
    if (pr[4].x() * e < a[5].x() * e) {
      a[4].setX(pr[4].x());
      a[3] = pr[3];
    } else {
      a[4].setX(a[5].x() - 1);
      a[3] = QPoint(a[5].x() - 1, pr[3].y());
    }
    a[2] = pr[2];
    a[1] = pr[1];
  }
}

int VOrthogonalLinkShape::MoveVertex(int index, int dx, int dy) {
  if (index < 0 || index >= vertices.size()) return 3;
  vertices[index] += QPoint(dx, dy);
  if (props.GetInt(prop::kOrthogonalVertexMove, 0) != 0) {
    // Keeps the neighbouring segments horizontal or vertical.
    if (index > 0) {
      QPoint& prev = vertices[index - 1];
      if (prev.x() == vertices[index].x() - dx) prev.setX(vertices[index].x());
      else if (prev.y() == vertices[index].y() - dy) prev.setY(vertices[index].y());
    }
    if (index + 1 < vertices.size()) {
      QPoint& next = vertices[index + 1];
      if (next.x() == vertices[index].x() - dx) next.setX(vertices[index].x());
      else if (next.y() == vertices[index].y() - dy) next.setY(vertices[index].y());
    }
  }
  previous = vertices;
  if (link) link->InvalidateBounds();
  return 0;
}

// ---- VThinArrowEndPoint ----

const ClassInfo& VThinArrowEndPoint::GetClassInfo() const { return kThinArrowEndPointClass; }

void VThinArrowEndPoint::Serialize(Archive& ar) {
  EndPoint::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteInt32(length);
    ar.WriteInt32(width);
  } else {
    length = ar.ReadInt32();
    width = ar.ReadInt32();
  }
}

QPolygon VThinArrowEndPoint::ArrowPoints(QPoint before, QPoint tip) const {
  const int h = static_cast<int>(std::lround(width / 2.0));
  const double tenths = std::round(std::atan2(double(tip.y() - before.y()), double(tip.x() - before.x())) * 1800.0 / M_PI);
  const double a = tenths * M_PI / 1800.0;
  const auto at = [&](double x, double y) {
    return QPoint(tip.x() + static_cast<int>(std::lround(x * std::cos(a) - y * std::sin(a))),
                  tip.y() + static_cast<int>(std::lround(x * std::sin(a) + y * std::cos(a))));
  };
  return QPolygon({at(-length, h), tip, at(-length, -h)});
}
