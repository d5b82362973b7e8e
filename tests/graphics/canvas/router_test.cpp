// The orthogonal routes of the canvas: by the directions of their ends, and round the blocks in
// their way.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "graphics/canvas/router.h"

using namespace mr::canvas;

namespace {

TEST(Router, OrthogonalRoutesByDirections) {
  const struct {
    QPoint s, ds, e, de;
    QPolygon route;
  } rows[] = {
      {{0, 0}, {1, 0}, {100, 0}, {-1, 0}, QPolygon({QPoint(0, 0), QPoint(100, 0)})},
      {{0, 0}, {1, 0}, {100, 40}, {-1, 0}, QPolygon({QPoint(0, 0), QPoint(50, 0), QPoint(50, 40), QPoint(100, 40)})},
      {{100, 0}, {1, 0}, {0, 40}, {-1, 0},
       QPolygon({QPoint(100, 0), QPoint(125, 0), QPoint(125, 20), QPoint(-25, 20), QPoint(-25, 40), QPoint(0, 40)})},
      {{0, 0}, {1, 0}, {100, 40}, {1, 0}, QPolygon({QPoint(0, 0), QPoint(125, 0), QPoint(125, 40), QPoint(100, 40)})},
      {{0, 0}, {1, 0}, {100, 40}, {0, -1}, QPolygon({QPoint(0, 0), QPoint(100, 0), QPoint(100, 40)})},
  };
  for (const auto& r : rows) EXPECT_EQ(OrthogonalRoute(r.s, r.ds, r.e, r.de, kRouteMargin), r.route);
}

TEST(Router, RoutesRoundBlocksOnlyWhereTheyMust) {
  const QRect wall(40, -100, 20, 200);  // between two ends on one line
  const struct {
    const char* name;
    QPoint s, ds, e, de;
    std::vector<QRect> blocks;
    bool plain;  // the plain route comes back
  } rows[] = {
      {"nothing in the way", {0, 0}, {1, 0}, {100, 40}, {-1, 0}, {QRect(200, 200, 50, 50)}, true},
      {"a wall in the way", {0, 0}, {1, 0}, {100, 0}, {-1, 0}, {wall}, false},
      {"the start stands in the block", {0, 0}, {1, 0}, {100, 0}, {-1, 0}, {QRect(-10, -10, 80, 20)}, true},
      {"the start walled in",
       {0, 0},
       {1, 0},
       {300, 0},
       {-1, 0},
       {QRect(-100, -100, 200, 20), QRect(-100, 80, 200, 20), QRect(-100, -100, 20, 200), QRect(80, -100, 20, 200)},
       true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const QPolygon plain = OrthogonalRoute(r.s, r.ds, r.e, r.de, kRouteMargin);
    const QPolygon route = OrthogonalRouteAround(r.s, r.ds, r.e, r.de, kRouteMargin, r.blocks);
    if (r.plain) {
      EXPECT_EQ(route, plain);
      continue;
    }
    EXPECT_TRUE(RouteCrossesBlocks(plain, r.blocks));
    EXPECT_FALSE(RouteCrossesBlocks(route, r.blocks));
    ASSERT_GE(route.size(), 4);
    EXPECT_EQ(route.first(), r.s);
    EXPECT_EQ(route.last(), r.e);
    // Legs of the margin at both ends, in the ends' directions.
    EXPECT_EQ(route[1], r.s + r.ds * kRouteMargin);
    EXPECT_EQ(route[route.size() - 2], r.e + r.de * kRouteMargin);
  }
  // Touching a block's edge is no crossing; running inside it is.
  EXPECT_FALSE(RouteCrossesBlocks(QPolygon({QPoint(40, -200), QPoint(40, 200)}), {wall}));
  EXPECT_FALSE(RouteCrossesBlocks(QPolygon({QPoint(60, -200), QPoint(60, 200)}), {wall}));
  EXPECT_TRUE(RouteCrossesBlocks(QPolygon({QPoint(59, -200), QPoint(59, 200)}), {wall}));
}

// Whether a segment between the legs runs along an edge of the rectangle (over more than a point).
bool InnerSegmentOnAnEdge(const QPolygon& route, const std::vector<QRect>& rects) {
  for (const QRect& q : rects) {
    const int l = q.left(), t = q.top(), r = q.left() + q.width(), b = q.top() + q.height();
    for (int i = 2; i + 1 < route.size(); ++i) {
      const QPoint a = route[i - 1], c = route[i];
      if (a.y() == c.y() && (a.y() == t || a.y() == b) && std::max(std::min(a.x(), c.x()), l) < std::min(std::max(a.x(), c.x()), r))
        return true;
      if (a.x() == c.x() && (a.x() == l || a.x() == r) && std::max(std::min(a.y(), c.y()), t) < std::min(std::max(a.y(), c.y()), b))
        return true;
    }
  }
  return false;
}

// A line from the end of one row of boxes to the start of the next runs in the room between the
// rows, clear of every box and of their edges: where the plain route would run along the end's
// own box, and where the rows hold more boxes than a search round them takes in.
TEST(Router, ALineWrappingToTheNextRowRunsBetweenTheRows) {
  // Two bands of ten columns of four boxes (80 x 80, 30 apart in a column), 100 between the
  // bands: the plain route's middle, half way between the ends' heights, would cross a row.
  std::vector<QRect> bands;
  for (int band = 0; band < 2; ++band)
    for (int column = 0; column < 10; ++column)
      for (int row = 0; row < 4; ++row) bands.emplace_back(100 + 160 * column, 510 * band + 110 * row, 80, 80);
  const int gapTop = 3 * 110 + 80, gapBottom = 510;
  const struct {
    const char* name;
    QPoint s, e;
    std::vector<QRect> blocks;
    int channelTop, channelBottom;  // where the line crosses from the one side to the other
  } rows[] = {
      {"across the top of the end's box", {100, 0}, {0, 80}, {QRect(0, 40, 80, 80), QRect(20, -40, 80, 80)}, -1000, 1000},
      {"from a band's first row to the next's second", {1620, 40}, {100, 510 + 110 + 40}, bands, gapTop, gapBottom},
      {"from a band's third row to the next's last", {1620, 220 + 40}, {100, 510 + 330 + 40}, bands, gapTop, gapBottom},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const QPolygon route = OrthogonalRouteAround(r.s, {1, 0}, r.e, {-1, 0}, kRouteMargin, r.blocks);
    ASSERT_EQ(route.size(), 6);
    EXPECT_EQ(route.first(), r.s);
    EXPECT_EQ(route.last(), r.e);
    EXPECT_EQ(route[1].y(), r.s.y());
    EXPECT_GE(route[1].x(), r.s.x() + kRouteMargin);
    EXPECT_EQ(route[4].y(), r.e.y());
    EXPECT_LE(route[4].x(), r.e.x() - kRouteMargin);
    EXPECT_FALSE(RouteCrossesBlocks(route, r.blocks));
    EXPECT_FALSE(InnerSegmentOnAnEdge(route, r.blocks));
    EXPECT_GT(route[2].y(), r.channelTop);
    EXPECT_LT(route[2].y(), r.channelBottom);
  }
}

// Round a wall, where the lanes beside the boxes fall on the edges of others (the wall's bottom
// is a lane below the box under it, that box's top a lane below the wall): the route passes
// between the two, on neither edge.
TEST(Router, ARouteRoundBlocksRunsOnNoEdgeOfThem) {
  const std::vector<QRect> blocks{QRect(90, -400, 20, 500), QRect(60, 150, 80, 40)};
  const QPolygon route = OrthogonalRouteAround({0, 0}, {1, 0}, {200, 0}, {-1, 0}, kRouteMargin, blocks);
  ASSERT_GE(route.size(), 4);
  EXPECT_EQ(route.first(), QPoint(0, 0));
  EXPECT_EQ(route.last(), QPoint(200, 0));
  EXPECT_FALSE(RouteCrossesBlocks(route, blocks));
  EXPECT_FALSE(InnerSegmentOnAnEdge(route, blocks));
}

}  // namespace
