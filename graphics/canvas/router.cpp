#include "graphics/canvas/router.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <queue>
#include <tuple>

#include "graphics/canvas/canvas_model.h"
#include "graphics/canvas/component.h"

namespace mr::canvas {

namespace {
QPoint Transposed(QPoint p) { return {p.y(), p.x()}; }

// Both directions horizontal (x is the axis of travel).
QPolygon RouteAlongX(QPoint s, int ds, QPoint e, int de, int margin) {
  if (ds != de) {
    const bool facing = ds > 0 ? e.x() > s.x() : e.x() < s.x();
    if (facing) {
      if (s.y() == e.y()) return QPolygon({s, e});
      const int mx = (s.x() + e.x()) / 2;
      return QPolygon({s, QPoint(mx, s.y()), QPoint(mx, e.y()), e});
    }
    const int a = s.x() + ds * margin;
    const int b = e.x() + de * margin;
    const int my = (s.y() + e.y()) / 2;
    return QPolygon({s, QPoint(a, s.y()), QPoint(a, my), QPoint(b, my), QPoint(b, e.y()), e});
  }
  const int x = ds > 0 ? std::max(s.x(), e.x()) + margin : std::min(s.x(), e.x()) - margin;
  return QPolygon({s, QPoint(x, s.y()), QPoint(x, e.y()), e});
}

// Start horizontal, end vertical.
QPolygon RouteXThenY(QPoint s, int ds, QPoint e, int de, int margin) {
  const bool startReaches = (e.x() - s.x()) * ds > 0;
  const bool endReaches = (s.y() - e.y()) * de > 0;
  if (startReaches && endReaches) return QPolygon({s, QPoint(e.x(), s.y()), e});
  const int a = s.x() + ds * margin;
  const int b = e.y() + de * margin;
  return QPolygon({s, QPoint(a, s.y()), QPoint(a, b), QPoint(e.x(), b), e});
}

QPolygon TransposedRoute(const QPolygon& p) {
  QPolygon out(p.size());
  for (int i = 0; i < p.size(); ++i) out[i] = Transposed(p[i]);
  return out;
}
}  // namespace

QPolygon OrthogonalRoute(QPoint start, QPoint startDir, QPoint end, QPoint endDir, int margin) {
  const bool sh = startDir.y() == 0 && startDir.x() != 0;
  const bool eh = endDir.y() == 0 && endDir.x() != 0;
  const int sdx = startDir.x() != 0 ? startDir.x() : 1;
  const int edx = endDir.x() != 0 ? endDir.x() : -1;
  if (sh && eh) return RouteAlongX(start, startDir.x(), end, endDir.x(), margin);
  if (!sh && !eh) {
    const int sdy = startDir.y() != 0 ? startDir.y() : 1;
    const int edy = endDir.y() != 0 ? endDir.y() : -1;
    return TransposedRoute(RouteAlongX(Transposed(start), sdy, Transposed(end), edy, margin));
  }
  if (sh) return RouteXThenY(start, sdx, end, endDir.y(), margin);
  // Start vertical, end horizontal: the reverse of a horizontal start.
  QPolygon r = RouteXThenY(end, edx, start, startDir.y(), margin);
  std::reverse(r.begin(), r.end());
  return r;
}

QPoint ExitDirection(const PortShape& port, QPoint towards) {
  switch (port.exitSide) {
    case 0: return {-1, 0};
    case 1: return {1, 0};
    case 2: return {0, -1};
    case 3: return {0, 1};
    default: return {towards.x() >= port.location.x() ? 1 : -1, 0};
  }
}

namespace {
// Rectangles with one-past right and bottom edges; a route may touch an edge but never run
// through the inside.
struct RouteBox {
  int l, t, r, b;
};

RouteBox BoxOf(const QRect& q) { return {q.left(), q.top(), q.left() + q.width(), q.top() + q.height()}; }

bool SegmentEntersBox(QPoint a, QPoint c, const RouteBox& o) {
  if (a.y() == c.y()) {
    const int lo = std::min(a.x(), c.x()), hi = std::max(a.x(), c.x());
    return o.t < a.y() && a.y() < o.b && std::max(lo, o.l) < std::min(hi, o.r);
  }
  const int lo = std::min(a.y(), c.y()), hi = std::max(a.y(), c.y());
  return o.l < a.x() && a.x() < o.r && std::max(lo, o.t) < std::min(hi, o.b);
}

// Whether an inner segment (not a leg at an end) runs along an edge of one of the rectangles,
// over more than a point of it: a line drawn on a box's border reads as part of the box.
bool InnerSegmentOnEdge(const QPolygon& route, const std::vector<QRect>& rects) {
  for (const QRect& q : rects) {
    const RouteBox o = BoxOf(q);
    for (int i = 2; i + 1 < route.size(); ++i) {
      const QPoint a = route[i - 1], c = route[i];
      if (a.y() == c.y() && a.x() != c.x() && (a.y() == o.t || a.y() == o.b) &&
          std::max(std::min(a.x(), c.x()), o.l) < std::min(std::max(a.x(), c.x()), o.r))
        return true;
      if (a.x() == c.x() && a.y() != c.y() && (a.x() == o.l || a.x() == o.r) &&
          std::max(std::min(a.y(), c.y()), o.t) < std::min(std::max(a.y(), c.y()), o.b))
        return true;
    }
  }
  return false;
}

// The most blocks one search goes round; beyond them the plain route is taken.
constexpr std::size_t kMaxRouteBlocks = 64;

bool PointInsideBox(QPoint p, const RouteBox& o) { return o.l < p.x() && p.x() < o.r && o.t < p.y() && p.y() < o.b; }

// The direction index of a unit step: 0 +x, 1 -x, 2 +y, 3 -y.
int DirIndex(QPoint d) { return d.x() > 0 ? 0 : d.x() < 0 ? 1 : d.y() > 0 ? 2 : 3; }

// Drops points that lie on a straight line between their neighbours, and repeated points.
QPolygon WithoutStraightPoints(const QPolygon& in) {
  QPolygon out;
  for (const QPoint& p : in) {
    if (!out.isEmpty() && out.last() == p) continue;
    if (out.size() >= 2) {
      const QPoint a = out[out.size() - 2], b = out.last();
      if ((a.x() == b.x() && b.x() == p.x()) || (a.y() == b.y() && b.y() == p.y())) {
        // b only continues a's segment when p lies beyond it, not back over it.
        const bool onward = a.x() == b.x() ? (b.y() - a.y()) * (p.y() - b.y()) >= 0 : (b.x() - a.x()) * (p.x() - b.x()) >= 0;
        if (onward) {
          out.last() = p;
          continue;
        }
      }
    }
    out << p;
  }
  return out;
}

// A cheapest route on the grid of lanes around the boxes: from s1, first heading ds, to e1,
// not arriving heading away from the end (de). Costs: length plus a penalty per bend, so that
// of equally short routes the one with fewer bends wins; ties go by the grid order, so the same
// input always gives the same route. Empty when the boxes leave no way.
QPolygon GridRoute(QPoint s1, QPoint ds, QPoint e1, QPoint de, const std::vector<RouteBox>& boxes, int lane,
                   const RouteBox& area) {
  std::vector<int> xs{s1.x(), e1.x(), area.l, area.r}, ys{s1.y(), e1.y(), area.t, area.b};
  std::vector<int> edgesX, edgesY;
  for (const RouteBox& o : boxes) {
    xs.push_back(o.l - lane);
    xs.push_back(o.r + lane);
    ys.push_back(o.t - lane);
    ys.push_back(o.b + lane);
    edgesX.push_back(o.l);
    edgesX.push_back(o.r);
    edgesY.push_back(o.t);
    edgesY.push_back(o.b);
  }
  // Lanes half way between neighbouring box edges, for gaps between boxes narrower than two
  // lanes (a middle inside a box is no lane).
  const auto addMiddles = [&boxes, lane](std::vector<int>& lanes, std::vector<int> edges, bool alongX) {
    std::sort(edges.begin(), edges.end());
    for (std::size_t i = 1; i < edges.size(); ++i) {
      const int gap = edges[i] - edges[i - 1], middle = (edges[i] + edges[i - 1]) / 2;
      if (gap <= 1 || gap >= 2 * lane) continue;
      const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const RouteBox& o) {
        return alongX ? o.l < middle && middle < o.r : o.t < middle && middle < o.b;
      });
      if (!inside) lanes.push_back(middle);
    }
  };
  addMiddles(xs, edgesX, true);
  addMiddles(ys, edgesY, false);
  // No lane runs on a box's edge (a lane of one box can fall on another's): a line there reads
  // as part of the box. The ends' own lines stay.
  const auto offEdges = [](std::vector<int>& lanes, std::vector<int> edges, int keep1, int keep2) {
    std::sort(edges.begin(), edges.end());
    std::erase_if(lanes, [&](int c) { return c != keep1 && c != keep2 && std::binary_search(edges.begin(), edges.end(), c); });
  };
  offEdges(xs, edgesX, s1.x(), e1.x());
  offEdges(ys, edgesY, s1.y(), e1.y());
  const auto clampSort = [](std::vector<int>& v, int lo, int hi) {
    for (int& c : v) c = std::clamp(c, lo, hi);
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  };
  clampSort(xs, area.l, area.r);
  clampSort(ys, area.t, area.b);
  const int nx = static_cast<int>(xs.size()), ny = static_cast<int>(ys.size());
  const auto indexOf = [](const std::vector<int>& v, int c) {
    return static_cast<int>(std::lower_bound(v.begin(), v.end(), c) - v.begin());
  };
  // Blocked grid steps: hBlocked[j * nx + i] is the step from (i, j) to (i + 1, j), vBlocked[j * nx + i]
  // the step from (i, j) to (i, j + 1).
  std::vector<char> hBlocked(static_cast<std::size_t>(nx) * ny, 0), vBlocked(static_cast<std::size_t>(nx) * ny, 0);
  for (const RouteBox& o : boxes) {
    const int i0 = indexOf(xs, o.l);
    const int j0 = indexOf(ys, o.t);
    // Steps crossing the inside: horizontal ones on rows strictly inside, between columns that
    // overlap the box; vertical ones likewise.
    for (int j = j0; j < ny && ys[j] < o.b; ++j) {
      if (ys[j] <= o.t) continue;
      for (int i = std::max(0, i0 - 1); i + 1 < nx && xs[i] < o.r; ++i)
        if (xs[i + 1] > o.l) hBlocked[static_cast<std::size_t>(j) * nx + i] = 1;
    }
    for (int i = i0; i < nx && xs[i] < o.r; ++i) {
      if (xs[i] <= o.l) continue;
      for (int j = std::max(0, j0 - 1); j + 1 < ny && ys[j] < o.b; ++j)
        if (ys[j + 1] > o.t) vBlocked[static_cast<std::size_t>(j) * nx + i] = 1;
    }
  }
  const int si = indexOf(xs, s1.x()), sj = indexOf(ys, s1.y());
  const int ei = indexOf(xs, e1.x()), ej = indexOf(ys, e1.y());
  const int bend = 2 * lane;
  constexpr int kStepX[4] = {1, -1, 0, 0}, kStepY[4] = {0, 0, 1, -1};
  const auto state = [nx](int i, int j, int d) { return (static_cast<std::size_t>(j) * nx + i) * 4 + d; };
  const std::size_t states = static_cast<std::size_t>(nx) * ny * 4;
  std::vector<long long> cost(states, std::numeric_limits<long long>::max());
  std::vector<std::int32_t> from(states, -1);
  using Entry = std::tuple<long long, long long, std::size_t>;  // estimate, cost, state
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  const auto estimate = [&](int i, int j) {
    return static_cast<long long>(std::abs(xs[i] - e1.x()) + std::abs(ys[j] - e1.y()));
  };
  const int d0 = DirIndex(ds), away = DirIndex(de);
  const std::size_t start = state(si, sj, d0);
  cost[start] = 0;
  open.emplace(estimate(si, sj), 0, start);
  std::size_t goal = states;
  while (!open.empty()) {
    const auto [f, g, s] = open.top();
    open.pop();
    if (g != cost[s]) continue;
    const int d = static_cast<int>(s % 4);
    const int cell = static_cast<int>(s / 4);
    const int i = cell % nx, j = cell / nx;
    if (i == ei && j == ej && d != away) {
      goal = s;
      break;
    }
    for (int nd = 0; nd < 4; ++nd) {
      if ((nd ^ 1) == d) continue;  // no turning back
      const int ni = i + kStepX[nd], nj = j + kStepY[nd];
      if (ni < 0 || nj < 0 || ni >= nx || nj >= ny) continue;
      const bool blocked = kStepY[nd] == 0 ? hBlocked[static_cast<std::size_t>(j) * nx + std::min(i, ni)]
                                            : vBlocked[static_cast<std::size_t>(std::min(j, nj)) * nx + i];
      if (blocked) continue;
      const long long ng = g + std::abs(xs[ni] - xs[i]) + std::abs(ys[nj] - ys[j]) + (nd == d ? 0 : bend);
      const std::size_t ns = state(ni, nj, nd);
      if (ng >= cost[ns]) continue;
      cost[ns] = ng;
      from[ns] = static_cast<std::int32_t>(s);
      open.emplace(ng + estimate(ni, nj), ng, ns);
    }
  }
  if (goal == states) return {};
  QPolygon path;
  for (std::int64_t s = static_cast<std::int64_t>(goal); s >= 0; s = from[static_cast<std::size_t>(s)]) {
    const int cell = static_cast<int>(s / 4);
    path.prepend(QPoint(xs[cell % nx], ys[cell / nx]));
  }
  return path;
}
}  // namespace

bool RouteCrossesBlocks(const QPolygon& route, const std::vector<QRect>& blocks) {
  for (const QRect& q : blocks) {
    const RouteBox o = BoxOf(q);
    for (int i = 1; i < route.size(); ++i)
      if (SegmentEntersBox(route[i - 1], route[i], o)) return true;
  }
  return false;
}

bool RouteCrossesBlocks(const QPolygon& route, const RouteObstacles& blocks) {
  if (route.size() < 2) return false;
  std::vector<QRect> near;
  blocks.Near(route.boundingRect(), &near);
  return RouteCrossesBlocks(route, near);
}

void RouteObstacleList::Near(const QRect& area, std::vector<QRect>* out) const {
  for (const QRect& r : rects_)
    if (r.intersects(area)) out->push_back(r);
}

QRect RouteObstacleList::Extent() const {
  QRect e;
  for (const QRect& r : rects_) e = e.united(r);
  return e;
}

void RouteObstacleGrid::Assign(const std::vector<QRect>& rects) {
  rects_ = rects;
  extent_ = QRect();
  for (const QRect& r : rects_) extent_ = extent_.united(r);
  cells_.clear();
  seen_.assign(rects_.size(), 0);
  stamp_ = 0;
  if (extent_.isEmpty()) {
    nx_ = ny_ = 0;
    return;
  }
  // Cells about as big as a block, fewer where the sheet is vast.
  constexpr long long kMostCells = 1 << 18;
  cell_ = 256;
  while ((extent_.width() / cell_ + 1LL) * (extent_.height() / cell_ + 1LL) > kMostCells) cell_ *= 2;
  origin_ = extent_.topLeft();
  nx_ = extent_.width() / cell_ + 1;
  ny_ = extent_.height() / cell_ + 1;
  cells_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
  for (std::uint32_t i = 0; i < rects_.size(); ++i) Enter(i);
}

RouteObstacleGrid::CellSpan RouteObstacleGrid::SpanOf(const QRect& r) const {
  const auto cx = [this](int x) { return std::clamp((x - origin_.x()) / cell_, 0, nx_ - 1); };
  const auto cy = [this](int y) { return std::clamp((y - origin_.y()) / cell_, 0, ny_ - 1); };
  // Coordinates left of the origin divide toward zero, into the first cell: clamped alike.
  return {cx(std::max(r.left(), origin_.x())), cy(std::max(r.top(), origin_.y())), cx(std::max(r.right(), origin_.x())),
          cy(std::max(r.bottom(), origin_.y()))};
}

void RouteObstacleGrid::Enter(std::uint32_t index) {
  if (rects_[index].isEmpty()) return;
  const CellSpan s = SpanOf(rects_[index]);
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x) cells_[static_cast<std::size_t>(y) * nx_ + x].push_back(index);
}

void RouteObstacleGrid::Leave(std::uint32_t index) {
  if (rects_[index].isEmpty()) return;
  const CellSpan s = SpanOf(rects_[index]);
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x) std::erase(cells_[static_cast<std::size_t>(y) * nx_ + x], index);
}

void RouteObstacleGrid::Replace(std::size_t index, const QRect& rect) {
  if (index >= rects_.size() || rects_[index] == rect) return;
  if (nx_ == 0) {
    // No grid yet (every rectangle was empty): made anew around the new one.
    std::vector<QRect> all = rects_;
    all[index] = rect;
    Assign(all);
    return;
  }
  const auto i = static_cast<std::uint32_t>(index);
  Leave(i);
  rects_[index] = rect;
  extent_ = extent_.united(rect);
  Enter(i);
}

void RouteObstacleGrid::Near(const QRect& area, std::vector<QRect>* out) const {
  if (nx_ == 0 || area.isEmpty() || !area.intersects(extent_)) return;
  if (++stamp_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    stamp_ = 1;
  }
  const CellSpan s = SpanOf(area);
  std::vector<std::uint32_t> found;
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x)
      for (const std::uint32_t i : cells_[static_cast<std::size_t>(y) * nx_ + x]) {
        if (seen_[i] == stamp_) continue;
        seen_[i] = stamp_;
        if (rects_[i].intersects(area)) found.push_back(i);
      }
  std::sort(found.begin(), found.end());
  for (const std::uint32_t i : found) out->push_back(rects_[i]);
}

namespace {
// Two axis-parallel segments on one line (or closer than two units) overlapping by more than a
// point.
bool SegmentRunsOver(QPoint a, QPoint b, const QLine& o) {
  constexpr int kNear = 2;
  if (a.y() == b.y() && o.y1() == o.y2()) {
    if (a.x() == b.x() || std::abs(a.y() - o.y1()) >= kNear) return false;
    return std::max(std::min(a.x(), b.x()), std::min(o.x1(), o.x2())) < std::min(std::max(a.x(), b.x()), std::max(o.x1(), o.x2()));
  }
  if (a.x() == b.x() && o.x1() == o.x2()) {
    if (a.y() == b.y() || std::abs(a.x() - o.x1()) >= kNear) return false;
    return std::max(std::min(a.y(), b.y()), std::min(o.y1(), o.y2())) < std::min(std::max(a.y(), b.y()), std::max(o.y1(), o.y2()));
  }
  return false;
}

bool SegmentOverAny(QPoint a, QPoint b, const std::vector<QLine>& others) {
  return std::any_of(others.begin(), others.end(), [&](const QLine& o) { return SegmentRunsOver(a, b, o); });
}

// Crossings of the route with the others (perpendicular segments meeting inside both).
int RouteCrossings(const QPolygon& route, const std::vector<QLine>& others) {
  int n = 0;
  for (int i = 1; i < route.size(); ++i) {
    const QPoint a = route[i - 1], b = route[i];
    for (const QLine& o : others) {
      const bool h = a.y() == b.y(), oh = o.y1() == o.y2();
      if (h == oh) continue;
      const QPoint p = h ? QPoint(o.x1(), a.y()) : QPoint(a.x(), o.y1());
      const auto within = [](int v, int x, int y) { return std::min(x, y) < v && v < std::max(x, y); };
      if (h ? within(p.x(), a.x(), b.x()) && within(p.y(), o.y1(), o.y2())
            : within(p.y(), a.y(), b.y()) && within(p.x(), o.x1(), o.x2()))
        ++n;
    }
  }
  return n;
}

// The sign of a coordinate step (-1, 0, 1).
int StepSign(int v) { return (v > 0) - (v < 0); }
}  // namespace

int RouteSegmentsOverOthers(const QPolygon& route, const std::vector<QLine>& others) {
  int n = 0;
  for (int i = 1; i < route.size(); ++i) n += SegmentOverAny(route[i - 1], route[i], others) ? 1 : 0;
  return n;
}

QPolygon RouteAvoidingSegments(const QPolygon& route, const std::vector<QLine>& others, const std::vector<QRect>& blocks,
                               int margin, int spacing) {
  constexpr int kLanesEachWay = 8;
  const int n = route.size();
  if (n < 4 || others.empty() || spacing <= 0) return route;
  QPolygon r = route;
  // The end legs' directions, which a move must keep (and their length at half the margin).
  const QPoint legStart(StepSign(r[1].x() - r[0].x()), StepSign(r[1].y() - r[0].y()));
  const QPoint legEnd(StepSign(r[n - 1].x() - r[n - 2].x()), StepSign(r[n - 1].y() - r[n - 2].y()));
  const auto legsHold = [&](const QPolygon& c) {
    const auto length = [](QPoint a, QPoint b, QPoint dir) { return (b.x() - a.x()) * dir.x() + (b.y() - a.y()) * dir.y(); };
    return length(c[0], c[1], legStart) >= margin / 2 && length(c[n - 2], c[n - 1], legEnd) >= margin / 2;
  };
  // Whether a neighbouring segment keeps its direction (and some length) after a move.
  const auto keepsDirection = [](QPoint a0, QPoint b0, QPoint a1, QPoint b1) {
    return StepSign(b1.x() - a1.x()) == StepSign(b0.x() - a0.x()) && StepSign(b1.y() - a1.y()) == StepSign(b0.y() - a0.y()) &&
           a1 != b1;
  };
  for (int k = 1; k + 2 < n; ++k) {
    const QPoint a = r[k], b = r[k + 1];
    if (a == b || !SegmentOverAny(a, b, others)) continue;
    const bool vertical = a.x() == b.x();
    QPolygon best;
    int bestCrossings = 0;
    for (int step = 1; step <= kLanesEachWay && best.isEmpty(); ++step)
      for (const int sign : {1, -1}) {
        const int d = sign * step * spacing;
        QPolygon c = r;
        if (vertical) c[k].rx() += d, c[k + 1].rx() += d;
        else c[k].ry() += d, c[k + 1].ry() += d;
        if (!keepsDirection(r[k - 1], r[k], c[k - 1], c[k]) || !keepsDirection(r[k + 1], r[k + 2], c[k + 1], c[k + 2]))
          continue;
        if (!legsHold(c) || SegmentOverAny(c[k], c[k + 1], others) ||
            RouteSegmentsOverOthers(c, others) >= RouteSegmentsOverOthers(r, others) || RouteCrossesBlocks(c, blocks) ||
            InnerSegmentOnEdge(c, blocks))
          continue;
        const int crossings = RouteCrossings(c, others);
        if (best.isEmpty() || crossings < bestCrossings) {
          best = c;
          bestCrossings = crossings;
        }
      }
    if (!best.isEmpty()) r = best;
  }
  return r;
}

namespace {
// For horizontal ends that point away from each other (the line from the end of one row of a
// long layout to the start of the next): out of the start by its leg, along a lane beside it to
// the widest free channel between the two ends' heights, across in the channel's middle and
// along a lane beside the end into it. The lanes beside the ends move outwards a spacing at a
// time where the first is taken by a block. It looks only at the blocks between the ends, so it
// serves where a search round them would cost too much. Empty when no channel is clear.
QPolygon ChannelRoute(QPoint s, QPoint ds, QPoint e, QPoint de, int margin, const RouteObstacles& blocks) {
  constexpr int kLaneSteps = 8;
  if (ds.y() != 0 || de.y() != 0 || ds.x() == 0 || ds.x() != -de.x() || std::abs(s.y() - e.y()) < 2) return {};
  const bool facing = ds.x() > 0 ? e.x() > s.x() : e.x() < s.x();
  if (facing) return {};
  const int a0 = s.x() + ds.x() * margin, b0 = e.x() + de.x() * margin;
  const int reach = kLaneSteps * kRouteLaneSpacing;
  const int lo = std::min(a0, b0) - reach, hi = std::max(a0, b0) + reach;
  const int top = std::min(s.y(), e.y()), bottom = std::max(s.y(), e.y());
  std::vector<QRect> near;
  blocks.Near(QRect(QPoint(lo, top), QPoint(hi, bottom)), &near);
  // Blocks an end or its leg stands in are passed over, as the search passes them.
  const QPoint s1(a0, s.y()), e1(b0, e.y());
  std::erase_if(near, [&](const QRect& q) {
    const RouteBox o = BoxOf(q);
    return PointInsideBox(s, o) || PointInsideBox(e, o) || PointInsideBox(s1, o) || PointInsideBox(e1, o);
  });
  // The heights the boxes between the lanes take; the channels are what they leave free.
  const int left = std::min(a0, b0), right = std::max(a0, b0);
  std::vector<std::pair<int, int>> taken;
  for (const QRect& q : near) {
    const RouteBox o = BoxOf(q);
    if (o.l < right && o.r > left && o.t < bottom && o.b > top) taken.emplace_back(o.t, o.b);
  }
  std::sort(taken.begin(), taken.end());
  std::vector<std::pair<int, int>> channels;
  int from = top;
  for (const auto& [t, b] : taken) {
    if (t > from) channels.emplace_back(from, t);
    from = std::max(from, b);
  }
  if (from < bottom) channels.emplace_back(from, bottom);
  // The widest first, of equal ones the nearest the middle between the ends.
  const int middle = (top + bottom) / 2;
  std::stable_sort(channels.begin(), channels.end(), [middle](const auto& x, const auto& y) {
    if (x.second - x.first != y.second - y.first) return x.second - x.first > y.second - y.first;
    return std::abs((x.first + x.second) / 2 - middle) < std::abs((y.first + y.second) / 2 - middle);
  });
  const auto clear = [&near](QPoint p, QPoint q) {
    return std::none_of(near.begin(), near.end(), [&](const QRect& r) { return SegmentEntersBox(p, q, BoxOf(r)); });
  };
  for (const auto& [t, b] : channels) {
    // Strictly inside: a line on a box's edge would read as part of the box.
    if (b - t < 2) continue;
    const int c = (t + b) / 2;
    std::optional<int> a, w;
    for (int k = 0; k <= kLaneSteps && !a; ++k) {
      const int x = a0 + ds.x() * k * kRouteLaneSpacing;
      if (clear(s, QPoint(x, s.y())) && clear(QPoint(x, s.y()), QPoint(x, c))) a = x;
    }
    for (int k = 0; k <= kLaneSteps && a && !w; ++k) {
      const int x = b0 + de.x() * k * kRouteLaneSpacing;
      if (clear(QPoint(x, e.y()), e) && clear(QPoint(x, c), QPoint(x, e.y())) && clear(QPoint(*a, c), QPoint(x, c))) w = x;
    }
    if (a && w) return QPolygon({s, QPoint(*a, s.y()), QPoint(*a, c), QPoint(*w, c), QPoint(*w, e.y()), e});
  }
  return {};
}
}  // namespace

QPolygon OrthogonalRouteAround(QPoint start, QPoint startDir, QPoint end, QPoint endDir, int margin,
                               const std::vector<QRect>& blocks) {
  return OrthogonalRouteAround(start, startDir, end, endDir, margin, RouteObstacleList(blocks));
}

QPolygon OrthogonalRouteAround(QPoint start, QPoint startDir, QPoint end, QPoint endDir, int margin,
                               const RouteObstacles& blocks) {
  const QPolygon plain = OrthogonalRoute(start, startDir, end, endDir, margin);
  if (!RouteCrossesBlocks(plain, blocks)) {
    std::vector<QRect> near;
    if (plain.size() > 3) blocks.Near(plain.boundingRect(), &near);
    if (!InnerSegmentOnEdge(plain, near)) return plain;
  }
  const QPoint ds = startDir.manhattanLength() == 1 ? startDir : QPoint(1, 0);
  const QPoint de = endDir.manhattanLength() == 1 ? endDir : QPoint(-1, 0);
  const QPoint s1 = start + ds * margin, e1 = end + de * margin;
  // Only blocks the ends do not stand in can be gone round.
  const auto canGoRound = [&](const RouteBox& o) {
    return !PointInsideBox(start, o) && !PointInsideBox(end, o) && !PointInsideBox(s1, o) && !PointInsideBox(e1, o);
  };
  // The search looks at the blocks near the ends first and widens its area while it finds no
  // way, so that a big sheet costs no more than the neighbourhood of the route.
  const int lane = 2 * margin;
  const QRect extent = blocks.Extent();
  RouteBox area{std::min(s1.x(), e1.x()), std::min(s1.y(), e1.y()), std::max(s1.x(), e1.x()),
                std::max(s1.y(), e1.y())};
  int grow = 4 * lane;
  std::vector<QRect> found;
  for (int round = 0; round < 6; ++round) {
    RouteBox wide{area.l - grow, area.t - grow, area.r + grow, area.b + grow};
    std::vector<RouteBox> near;
    // A block reaching out of the area widens it, so that the lanes round it are in; the blocks
    // the wider area meets then join in turn.
    for (std::size_t looked = 0;;) {
      found.clear();
      blocks.Near(QRect(QPoint(wide.l, wide.t), QPoint(wide.r - 1, wide.b - 1)), &found);
      if (found.size() == looked) break;
      looked = found.size();
      near.clear();
      for (const QRect& q : found) {
        const RouteBox o = BoxOf(q);
        if (!canGoRound(o)) continue;
        near.push_back(o);
        wide = {std::min(wide.l, o.l - lane), std::min(wide.t, o.t - lane), std::max(wide.r, o.r + lane),
                std::max(wide.b, o.b + lane)};
      }
      if (near.size() > kMaxRouteBlocks) break;
    }
    if (near.size() > kMaxRouteBlocks) break;  // a search that big costs more than the route is worth
    const QPolygon middle = GridRoute(s1, ds, e1, de, near, lane, wide);
    if (!middle.isEmpty()) {
      QPolygon route;
      route << start << middle << end;
      return WithoutStraightPoints(route);
    }
    const bool everything = extent.isEmpty() || (wide.l <= extent.left() && wide.t <= extent.top() &&
                                                  wide.r >= extent.left() + extent.width() &&
                                                  wide.b >= extent.top() + extent.height());
    if (everything) break;
    grow *= 2;
  }
  const QPolygon channel = ChannelRoute(start, ds, end, de, margin, blocks);
  return channel.isEmpty() ? plain : channel;
}


}  // namespace mr::canvas
