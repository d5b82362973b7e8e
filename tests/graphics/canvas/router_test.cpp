// The orthogonal routes of the canvas: by the directions of their ends, and round the blocks in
// their way.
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

}  // namespace
