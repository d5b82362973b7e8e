// Connector routes round the blocks of a sheet and port labels on crowded block sides.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>

#include "graphics/diagram/port_layout.h"
#include "tests/graphics/diagram_fixture.h"

namespace {

void EnsureRouteApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// The direction of a segment as a unit step.
QPoint StepOf(QPoint a, QPoint b) {
  return {b.x() > a.x() ? 1 : b.x() < a.x() ? -1 : 0, b.y() > a.y() ? 1 : b.y() < a.y() ? -1 : 0};
}

QPoint ExitOf(const mr::canvas::PortShape* p) {
  static const QPoint kExit[] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
  return p->exitSide >= 0 && p->exitSide < 4 ? kExit[p->exitSide] : QPoint();
}

// The inside of a block: its rectangle without the edges, which a route may run along.
QRect InsideOf(const VBlockComponent* b) {
  const QRect r = b->Body()->Bounds().united(b->HeaderRect());
  return QRect(QPoint(r.left() + 1, r.top() + 1), QPoint(r.right() - 1, r.bottom() - 1));
}

// Checks a connector's route: it starts and ends on its ports, runs in horizontal and vertical
// segments through no block's inside, and enters its end from the end's outer side.
void ExpectClearRoute(const VConnectionComponent* c, const std::vector<VBlockComponent*>& blocks,
                      QPoint startStep, const char* name) {
  SCOPED_TRACE(name);
  const QPolygon v = c->Vertices();
  ASSERT_GE(v.size(), 2);
  EXPECT_EQ(v.first(), c->Source()->location);
  EXPECT_EQ(v.last(), c->Target()->location);
  for (int i = 1; i < v.size(); ++i) {
    EXPECT_TRUE(v[i].x() == v[i - 1].x() || v[i].y() == v[i - 1].y()) << "segment " << i << " is slanted";
    const QRect seg(QPoint(std::min(v[i].x(), v[i - 1].x()), std::min(v[i].y(), v[i - 1].y())),
                    QPoint(std::max(v[i].x(), v[i - 1].x()), std::max(v[i].y(), v[i - 1].y())));
    for (const VBlockComponent* b : blocks)
      EXPECT_FALSE(InsideOf(b).intersects(seg)) << "segment " << i << " runs through " << b->GetKey().toStdString();
  }
  EXPECT_EQ(StepOf(v[0], v[1]), startStep) << "first segment";
  EXPECT_EQ(StepOf(v[v.size() - 2], v.last()), -ExitOf(c->Target())) << "last segment";
}

// One end of a connector: a port on a block of the scene (by index) at a height of its body, or,
// without block, a port of the composition standing on the diagram at a point.
struct RouteEnd {
  int block;
  int side;
  int dy;
  QPoint at = {};
};

// Blocks of the default template (168 x 132) with a connector between two ports, as the editors
// place them. Scenes are drawn round the origin; the canvas starts at (0, 0), so they stand offset.
struct RouteScene {
  static constexpr QPoint kOrigin{400, 400};
  bool appReady = (EnsureRouteApp(), true);
  VGraphicModel m;
  std::vector<VBlockComponent*> blocks;
  VConnectionComponent* Build(const std::vector<QPoint>& at, RouteEnd from, RouteEnd to) {
    for (const QPoint& p : at) blocks.push_back(AddBlock(m, u"B%1"_qs.arg(blocks.size()), p + kOrigin));
    return AddConnector(m, Port(from, u"from"_qs), Port(to, u"to"_qs), u"c"_qs);
  }
  VInterfaceComponent* Port(const RouteEnd& e, const QString& name) {
    if (e.block < 0) return AddDelegationPort(m, name, e.side, e.at + kOrigin);
    return AddPort(m, blocks[static_cast<std::size_t>(e.block)], name, e.side, e.dy);
  }
};

TEST(ConnectorRoutes, GoRoundTheBlocksOfTheSheet) {
  const QPoint right(1, 0), left(-1, 0);
  constexpr int kFrame = -1;
  const struct {
    const char* name;
    std::vector<QPoint> blocks;
    RouteEnd from, to;
    QPoint startStep;
  } rows[] = {
      {"ports facing each other", {{0, 0}, {400, 80}}, {0, 1, 20}, {1, 0, 60}, right},
      {"ports facing away", {{0, 0}, {400, 40}}, {0, 0, 20}, {1, 1, 60}, left},
      {"end behind the start", {{400, 0}, {0, 20}}, {0, 1, 30}, {1, 0, 30}, right},
      {"a block in between", {{0, 0}, {640, 0}, {320, -20}}, {0, 1, 40}, {1, 0, 40}, right},
      {"blocks in between, end below", {{0, 0}, {620, 300}, {300, 0}, {300, 220}}, {0, 1, 40}, {1, 0, 40}, right},
      {"both ports on one block", {{0, 0}}, {0, 1, 20}, {0, 0, 70}, right},
      {"composition port on the left frame, block port facing away", {{0, 0}}, {kFrame, 0, 0, {-200, 80}},
       {0, 1, 40}, left},
      {"block port to the composition port on the right frame", {{0, 0}, {300, 20}}, {0, 1, 50},
       {kFrame, 1, 0, {700, 90}}, right},
  };
  for (const auto& r : rows) {
    RouteScene scene;
    VConnectionComponent* c = scene.Build(r.blocks, r.from, r.to);
    ASSERT_TRUE(c && c->Source() && c->Target()) << r.name;
    ExpectClearRoute(c, scene.blocks, r.startStep, r.name);
    // Laid out again with nothing moved, the route stays; the same scene built again gets the
    // same route.
    const QPolygon first = c->Vertices();
    c->Reroute();
    EXPECT_EQ(c->Vertices(), first) << r.name;
    RouteScene again;
    EXPECT_EQ(again.Build(r.blocks, r.from, r.to)->Vertices(), first) << r.name;
  }
}

TEST(ConnectorRoutes, FollowAMovedBlockRoundTheOthers) {
  RouteScene s;
  auto* c = s.Build({{0, 0}, {640, 400}, {320, 0}}, {0, 1, 40}, {1, 0, 40});
  ExpectClearRoute(c, s.blocks, QPoint(1, 0), "before");
  // The end's block comes up level with the start's, the third block between them: the
  // connector goes round it.
  s.blocks[1]->Translate(0, -400);
  for (VConnectionComponent* link : s.blocks[1]->ConnectionsOfBlock()) link->Reroute();
  ExpectClearRoute(c, s.blocks, QPoint(1, 0), "after");
  EXPECT_GT(c->Vertices().size(), 2);
}

// A route keeps clear of the labels other ports draw outside their blocks, as of the blocks; it
// leaves and enters through the labels of its own ends.
TEST(ConnectorRoutes, GoRoundTheLabelsOfOtherPorts) {
  RouteScene s;
  auto* c = s.Build({{0, 0}, {640, 400}, {200, 150}}, {0, 1, 40}, {1, 0, 40});
  ASSERT_TRUE(c);
  const QPolygon plain = c->Vertices();
  // A port on the right of the third block whose label stands where the plain route turns down.
  VInterfaceComponent* other = AddPort(s.m, s.blocks[2], u"SignalOfTheThirdBlockWithALongName"_qs, 1, 60);
  const mr::canvas::TextShape* label = other->Label();
  ASSERT_TRUE(label);
  ASSERT_FALSE(other->HasInsideLabel());
  const QRect text = mr::canvas::DrawnBounds(*label);
  const auto crosses = [&](const QPolygon& v) {
    for (int i = 1; i < v.size(); ++i)
      if (QRect(v[i - 1], v[i]).normalized().intersects(text)) return true;
    return false;
  };
  ASSERT_TRUE(crosses(plain)) << "the scene does not put the label in the route's way";
  c->Reroute();
  EXPECT_FALSE(crosses(c->Vertices()));
  ExpectClearRoute(c, s.blocks, QPoint(1, 0), "round the label");
  // Laid out again, it stays.
  const QPolygon round = c->Vertices();
  c->Reroute();
  EXPECT_EQ(c->Vertices(), round);
}

// The segments of two routes that lie on one line and overlap (crossing is no overlap).
int SharedStretches(const QPolygon& a, const QPolygon& b) {
  int n = 0;
  for (int i = 1; i < a.size(); ++i)
    for (int j = 1; j < b.size(); ++j) {
      const QPoint p = a[i - 1], q = a[i], u = b[j - 1], v = b[j];
      if (p.y() == q.y() && u.y() == v.y() && p.y() == u.y())
        n += std::max(std::min(p.x(), q.x()), std::min(u.x(), v.x())) < std::min(std::max(p.x(), q.x()), std::max(u.x(), v.x()));
      else if (p.x() == q.x() && u.x() == v.x() && p.x() == u.x())
        n += std::max(std::min(p.y(), q.y()), std::min(u.y(), v.y())) < std::min(std::max(p.y(), q.y()), std::max(u.y(), v.y()));
    }
  return n;
}

// Two connectors whose plain routes would share a stretch (the middle lane between facing blocks,
// or between the composition's ports and a block) run on lanes of their own, clear of the blocks; laid out
// again they stay. Two connectors leaving one port share their first leg as before.
TEST(ConnectorRoutes, KeepOffEachOthersSegmentsWhereALaneIsFree) {
  const struct {
    const char* name;
    std::vector<QPoint> blocks;
    RouteEnd from1, to1, from2, to2;
  } rows[] = {
      {"facing blocks, one middle lane", {{0, 0}, {400, 80}}, {0, 1, 20}, {1, 0, 40}, {0, 1, 40}, {1, 0, 100}},
      {"composition ports on the frame to one block", {{0, 0}}, {-1, 1, 0, {-240, 0}}, {0, 0, 40}, {-1, 1, 0, {-240, 30}},
       {0, 0, 90}},
      {"ends the other way round", {{0, 0}, {400, 80}}, {0, 1, 60}, {1, 0, 20}, {0, 1, 20}, {1, 0, 100}},
  };
  // The blocks and all four ports first (their labels are obstacles to either route), then the
  // connectors: both, or only the second.
  struct Scene : RouteScene {
    VConnectionComponent* first = nullptr;
    VConnectionComponent* second = nullptr;
    Scene(const std::vector<QPoint>& at, const RouteEnd (&ends)[4], bool both) {
      for (const QPoint& p : at) blocks.push_back(AddBlock(m, u"B%1"_qs.arg(blocks.size()), p + kOrigin));
      VInterfaceComponent* ports[4];
      for (int i = 0; i < 4; ++i) ports[i] = Port(ends[i], u"p%1"_qs.arg(i));
      if (both) first = AddConnector(m, ports[0], ports[1], u"c1"_qs);
      second = AddConnector(m, ports[2], ports[3], u"c2"_qs);
    }
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    const RouteEnd ends[4] = {r.from1, r.to1, r.from2, r.to2};
    Scene s(r.blocks, ends, true);
    VConnectionComponent* first = s.first;
    VConnectionComponent* second = s.second;
    // The second alone, in a scene of its own: the stretch it shares with the first's.
    Scene alone(r.blocks, ends, false);
    ASSERT_GT(SharedStretches(first->Vertices(), alone.second->Vertices()), 0) << "the scene gives the routes no stretch in common";
    EXPECT_EQ(SharedStretches(first->Vertices(), second->Vertices()), 0);
    ExpectClearRoute(first, s.blocks, QPoint(1, 0), "first");
    ExpectClearRoute(second, s.blocks, QPoint(1, 0), "second");
    // Each laid out again, in either order: apart, and the same routes.
    const QPolygon a = first->Vertices(), b = second->Vertices();
    first->Reroute();
    second->Reroute();
    EXPECT_EQ(SharedStretches(first->Vertices(), second->Vertices()), 0);
    EXPECT_EQ(first->Vertices(), a);
    EXPECT_EQ(second->Vertices(), b);
  }
  // From one port: the first leg is the port's, shared.
  RouteScene s;
  VConnectionComponent* c = s.Build({{0, 0}, {400, 80}}, {0, 1, 40}, {1, 0, 20});
  VConnectionComponent* d = AddConnector(s.m, c->FirstEndPortSymbol(), s.Port({1, 0, 100}, u"to2"_qs), u"c2"_qs);
  EXPECT_EQ(d->Vertices()[1], c->Vertices()[1]);
}

// The rectangles connectors go round follow a change of one block's ports (measured again for that
// block alone): a port moved, its label renamed longer, a port added; each time they are those a
// listing from scratch gives, and a route laid out after them keeps clear of the moved label.
TEST(ConnectorRoutes, TheRectanglesToGoRoundFollowEachChangeOfAPort) {
  RouteScene s;
  auto* c = s.Build({{0, 0}, {640, 400}, {200, 150}}, {0, 1, 40}, {1, 0, 40});
  ASSERT_TRUE(c);
  VInterfaceComponent* other = AddPort(s.m, s.blocks[2], u"SignalOfTheThirdBlockWithALongName"_qs, 1, 100);
  const auto fromScratch = [&] {
    const std::vector<QRect> kept = s.m.RouteObstacleRects();
    s.m.ForgetRouteObstacleRects();
    const std::vector<QRect> listed = s.m.RouteObstacleRects();
    return std::pair{kept, listed};
  };
  const std::function<void()> changes[] = {
      [&] { other->Translate(0, -40); },
      [&] { other->SetLabel(0, u"SignalOfTheThirdBlockWithAnEvenLongerName"_qs); },
      [&] { AddPort(s.m, s.blocks[0], u"Extra"_qs, 1, 80); },
      [&] { s.blocks[2]->Translate(10, 0); },
  };
  for (const auto& change : changes) {
    s.m.RouteObstacleRects();
    change();
    const auto [kept, listed] = fromScratch();
    EXPECT_EQ(kept, listed);
  }
  // A route laid out after the changes keeps clear of the moved label.
  c->Reroute();
  const QRect text = mr::canvas::DrawnBounds(*other->Label());
  const QPolygon v = c->Vertices();
  for (int i = 1; i < v.size(); ++i) EXPECT_FALSE(QRect(v[i - 1], v[i]).normalized().intersects(text)) << i;
}

TEST(ConnectorRoutes, AUsersMiddleSegmentStays) {
  RouteScene s;
  auto* c = s.Build({{0, 0}, {500, 100}}, {0, 1, 20}, {1, 0, 60});
  ASSERT_EQ(c->Vertices().size(), 4);
  // The user drags the middle segment to the right; laid out again, the route keeps it.
  auto* shape = dynamic_cast<VOrthogonalLinkShape*>(c->Shape());
  ASSERT_TRUE(shape);
  shape->MoveVertex(1, 60, 0);
  shape->MoveVertex(2, 60, 0);
  const QPolygon moved = c->Vertices();
  c->Reroute();
  EXPECT_EQ(c->Vertices(), moved);
}

TEST(ConnectorRoutes, AKeptSegmentThatWouldRunThroughABlockGivesWay) {
  RouteScene s;
  // The plain route runs left of the third block, which stands between the ends' heights.
  auto* c = s.Build({{0, 0}, {900, 100}, {620, 40}}, {0, 1, 20}, {1, 0, 60});
  ASSERT_EQ(c->Vertices().size(), 4);
  ExpectClearRoute(c, s.blocks, QPoint(1, 0), "plain");
  // The user drags the middle segment to the right of it; then the end's block moves a little.
  auto* shape = dynamic_cast<VOrthogonalLinkShape*>(c->Shape());
  ASSERT_TRUE(shape);
  const int dx = 400 + RouteScene::kOrigin.x() - c->Vertices()[1].x();
  shape->MoveVertex(1, dx, 0);
  shape->MoveVertex(2, dx, 0);
  s.blocks[1]->Translate(0, 10);
  c->Reroute();
  EXPECT_EQ(c->Vertices()[1].x(), 400 + RouteScene::kOrigin.x());  // clear of the blocks: kept
  // Dragged into the block, the kept segment gives way to a route that runs clear of it.
  const int into = 700 + RouteScene::kOrigin.x() - c->Vertices()[1].x();
  shape->MoveVertex(1, into, 0);
  shape->MoveVertex(2, into, 0);
  s.blocks[1]->Translate(0, 10);
  c->Reroute();
  ExpectClearRoute(c, s.blocks, QPoint(1, 0), "after the move");
}

// The drawn parts of a port without its texts.
QRect PartsOf(const VInterfaceComponent* p) {
  QRect box;
  for (const mr::canvas::Component* c : p->Children())
    if (c->type() != mr::canvas::kTextType && c->type() != mr::canvas::kPortType)
      box = box.isNull() ? c->Bounds() : box.united(c->Bounds());
  return box;
}

TEST(PortLabels, FitBetweenTheNeighbouringPortsOfACrowdedBlock) {
  EnsureRouteApp();
  VGraphicModel m;
  auto* b = AddBlock(m, u"Crowded"_qs, QPoint(300, 300));
  // Row by row, left and right: labels inside the block facing each other, an inside label
  // facing a port whose label stands outside (both ways), and outside labels on both sides.
  constexpr int kLeftInside = 19191, kLeftOutside = 19210, kRightInside = 19189, kRightOutside = 19201;
  const struct {
    int left, right;
  } rows[] = {{kLeftInside, kRightInside}, {kLeftInside, kRightOutside}, {kLeftOutside, kRightInside},
              {kLeftInside, kRightOutside}, {kLeftOutside, kRightOutside}, {kLeftInside, kRightInside}};
  std::vector<VInterfaceComponent*> ports;
  int row = 0;
  for (const auto& r : rows) {
    ports.push_back(AddPort(m, b, u"RequiredPortNumber%1"_qs.arg(row), 0, 4 + 12 * row, r.left));
    ports.push_back(AddPort(m, b, u"ProvidedPortNumber%1"_qs.arg(row), 1, 4 + 12 * row, r.right));
    ++row;
  }
  DeployPortsPacked(b);
  for (const VInterfaceComponent* p : ports) {
    const QRect label = p->Label()->Bounds();
    for (const VInterfaceComponent* q : ports) {
      if (q == p) continue;
      EXPECT_FALSE(label.intersects(PartsOf(q))) << p->GetName().toStdString() << " over " << q->GetName().toStdString();
      EXPECT_FALSE(label.intersects(q->Label()->Bounds()))
          << p->GetName().toStdString() << " over the label of " << q->GetName().toStdString();
    }
  }
  // Facing labels are cut with "..."; a label with room for its name keeps it whole.
  EXPECT_TRUE(ports[0]->Label()->text.endsWith(u"..."_qs)) << ports[0]->Label()->text.toStdString();
  EXPECT_TRUE(ports[1]->Label()->text.endsWith(u"..."_qs)) << ports[1]->Label()->text.toStdString();
  EXPECT_EQ(ports[6]->Label()->text, u"RequiredPortNumber3"_qs);
  EXPECT_EQ(ports[6]->GetLabelText(), u"RequiredPortNumber3"_qs);
  EXPECT_EQ(ports[8]->Label()->text, u"RequiredPortNumber4"_qs);  // outside, whole
  // Flipped to the other side, the last row's left port leaves its partner the whole width.
  ChangePortSide(ports[10], 1);
  EXPECT_EQ(ports[11]->Label()->text, u"ProvidedPortNumber5"_qs);
}

TEST(PortLabels, AFittedBlockLeavesItsPortsAndLabelsApart) {
  EnsureRouteApp();
  VGraphicModel m;
  auto* b = AddBlock(m, u"Fitted"_qs, QPoint(300, 300));
  // Eight ports a side in a body 96 high: crowded until the block is fitted to them.
  std::vector<VInterfaceComponent*> sides[2];
  for (int k = 0; k < 8; ++k)
    for (int side = 0; side < 2; ++side)
      sides[side].push_back(AddPort(m, b, u"Port%1_%2"_qs.arg(side).arg(k), side, 4 + 10 * k));
  FitBlockToPorts(b);
  for (const auto& ports : sides)
    for (std::size_t k = 1; k < ports.size(); ++k) {
      const VInterfaceComponent* above = ports[k - 1];
      const VInterfaceComponent* below = ports[k];
      EXPECT_GE(below->AttachPoint().y() - above->AttachPoint().y(), above->Bounds().height() + 2) << k;
      EXPECT_FALSE(PartsOf(above).intersects(PartsOf(below))) << k;
      EXPECT_FALSE(above->Label()->Bounds().intersects(PartsOf(below))) << k;
      EXPECT_FALSE(below->Label()->Bounds().intersects(PartsOf(above))) << k;
    }
}

}  // namespace
