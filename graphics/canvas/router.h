#pragma once
// Our orthogonal router: a route of horizontal and vertical segments between two points, each
// left in a given exit direction (unit steps per axis). Facing ends get one middle segment
// (4 points, or 2 when they line up), ends that point away from each other go round with two
// legs of the margin (6 points), ends in the same direction meet beyond the farther one
// (4 points), and a horizontal end meeting a vertical one turns once (3 points) or goes round
// (5 points).
#include <QPoint>
#include <QPolygon>

namespace mr::canvas {

class PortShape;

inline constexpr int kRouteMargin = 25;

QPolygon OrthogonalRoute(QPoint start, QPoint startDir, QPoint end, QPoint endDir, int margin);
// The direction a route leaves the port: its exit side, or towards the other end when it has none.
QPoint ExitDirection(const PortShape& port, QPoint towards);

}  // namespace mr::canvas
