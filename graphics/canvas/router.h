#pragma once
// Our orthogonal router: a route of horizontal and vertical segments between two points, each
// left in a given exit direction (unit steps per axis). Facing ends get one middle segment
// (4 points, or 2 when they line up), ends that point away from each other go round with two
// legs of the margin (6 points), ends in the same direction meet beyond the farther one
// (4 points), and a horizontal end meeting a vertical one turns once (3 points) or goes round
// (5 points).
#include <cstdint>
#include <vector>

#include <QLine>
#include <QPoint>
#include <QPolygon>
#include <QRect>

namespace mr::canvas {

class PortShape;

inline constexpr int kRouteMargin = 25;
// The distance between two connectors' segments set apart on neighbouring lanes.
inline constexpr int kRouteLaneSpacing = 10;
// The room a connector keeps from the border of a block it does not join.
inline constexpr int kRouteClearance = 10;

QPolygon OrthogonalRoute(QPoint start, QPoint startDir, QPoint end, QPoint endDir, int margin);

// Where a route finds the rectangles it goes round: the router asks only for those near it, so
// that a route costs what its neighbourhood holds, not what the sheet holds.
class RouteObstacles {
 public:
  virtual ~RouteObstacles() = default;
  // Appends the rectangles that meet the area (share more than an edge with it), each once.
  virtual void Near(const QRect& area, std::vector<QRect>* out) const = 0;
  // The rectangle all of them lie in (empty when there are none).
  virtual QRect Extent() const = 0;
};

// A plain list, looked through whole.
class RouteObstacleList : public RouteObstacles {
 public:
  explicit RouteObstacleList(const std::vector<QRect>& rects) : rects_(rects) {}
  void Near(const QRect& area, std::vector<QRect>* out) const override;
  QRect Extent() const override;

 private:
  const std::vector<QRect>& rects_;
};

// The rectangles of a sheet in a uniform grid of square cells, kept as they change one by one;
// a look-up visits the cells of its area only and answers in list order.
class RouteObstacleGrid : public RouteObstacles {
 public:
  void Assign(const std::vector<QRect>& rects);
  // The rectangle at the index changed.
  void Replace(std::size_t index, const QRect& rect);
  const std::vector<QRect>& Rects() const { return rects_; }
  void Near(const QRect& area, std::vector<QRect>* out) const override;
  QRect Extent() const override { return extent_; }

 private:
  // The range of cells a rectangle covers (clamped to the grid: what lies beyond it is kept in
  // its border cells).
  struct CellSpan {
    int x0, y0, x1, y1;
  };
  CellSpan SpanOf(const QRect& r) const;
  void Enter(std::uint32_t index);
  void Leave(std::uint32_t index);
  std::vector<QRect> rects_;
  std::vector<std::vector<std::uint32_t>> cells_;
  QPoint origin_;
  int cell_ = 256, nx_ = 0, ny_ = 0;
  QRect extent_;
  mutable std::vector<std::uint32_t> seen_;
  mutable std::uint32_t stamp_ = 0;
};
// The same route where it runs through none of the blocks and along none of their edges; else a
// route that leaves the start by a leg of the margin in its direction, goes round the blocks on
// lanes twice the margin off their edges (or half way between blocks standing closer; a lane that
// falls on another block's edge is none) and enters the end from its own direction by a leg of the
// margin, with as few bends as its length allows. The same input gives the same route. Blocks that
// an end or its leg stands in cannot be gone round and are passed over. Where no way is found (or
// the way would lead past too many blocks to search), ends pointing away from each other (a line
// from the end of one row of blocks to the start of the next) cross in the middle of the widest
// free channel between their heights, on lanes beside the ends clear of the blocks; failing that,
// the plain route is taken.
QPolygon OrthogonalRouteAround(QPoint start, QPoint startDir, QPoint end, QPoint endDir, int margin,
                               const std::vector<QRect>& blocks);
QPolygon OrthogonalRouteAround(QPoint start, QPoint startDir, QPoint end, QPoint endDir, int margin,
                               const RouteObstacles& blocks);
// The route with its inner segments moved off the segments of other connectors they would run
// over (on the same line, or closer than two units, and overlapping): each such segment tries the
// lanes beside it, a spacing apart, nearest first (of two at the same distance the one whose
// route crosses fewer of the others), up to eight each way, and takes the first where it runs
// over none and the route enters no block and no end leg gets shorter than half the margin or
// turns back, and no segment runs along a block's edge; its two neighbouring segments keep their
// directions. A segment without such a lane
// stays where it is, as do the legs at the ends.
QPolygon RouteAvoidingSegments(const QPolygon& route, const std::vector<QLine>& others, const std::vector<QRect>& blocks,
                               int margin, int spacing);
// The number of segments of the route that run over one of the others.
int RouteSegmentsOverOthers(const QPolygon& route, const std::vector<QLine>& others);
// True when a segment runs through the inside of a block (touching an edge does not count).
bool RouteCrossesBlocks(const QPolygon& route, const std::vector<QRect>& blocks);
bool RouteCrossesBlocks(const QPolygon& route, const RouteObstacles& blocks);
// The direction a route leaves the port: its exit side, or towards the other end when it has none.
QPoint ExitDirection(const PortShape& port, QPoint towards);

}  // namespace mr::canvas
