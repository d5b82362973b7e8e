#include "graphics/canvas/router.h"

#include <algorithm>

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

}  // namespace mr::canvas
