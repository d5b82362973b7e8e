// A block put down or grown across another connector's route: the connector goes round it, the
// others keep their routes, and one undo gives them back.
#include "view_input_fixture.h"

namespace view_controller_test {
namespace {

// A block, a connector it has no part in and the shift that centres the block on the connector's
// longest horizontal segment, with room round the block for the connectors to go round it.
struct DropOnRoute {
  VBlockComponent* block = nullptr;
  VConnectionComponent* link = nullptr;
  QPoint delta;
  int segmentY = 0;
};

std::vector<VConnectionComponent*> ConnectorsOf(const VGraphicModel& model) {
  std::vector<VConnectionComponent*> out;
  for (Component* c : model.Children())
    if (auto* l = dynamic_cast<VConnectionComponent*>(c)) out.push_back(l);
  return out;
}

std::vector<VBlockComponent*> BlocksOf(const VGraphicModel& model) {
  std::vector<VBlockComponent*> out;
  for (Component* c : model.Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) out.push_back(b);
  return out;
}

bool HasPart(const VBlockComponent* b, const VConnectionComponent* l) {
  const auto mine = b->ConnectionsOfBlock();
  return std::find(mine.begin(), mine.end(), l) != mine.end();
}

DropOnRoute FindDropOnRoute(const VGraphicModel& model) {
  constexpr int kRoom = 4 * mr::canvas::kRouteMargin;
  for (VConnectionComponent* link : ConnectorsOf(model)) {
    const QPolygon v = link->Vertices();
    int best = -1;
    for (int i = 1; i < v.size(); ++i)
      if (v[i].y() == v[i - 1].y() && (best < 0 || std::abs(v[i].x() - v[i - 1].x()) > std::abs(v[best].x() - v[best - 1].x())))
        best = i;
    if (best < 0) continue;
    const QPoint mid((v[best].x() + v[best - 1].x()) / 2, v[best].y());
    for (VBlockComponent* b : BlocksOf(model)) {
      if (HasPart(b, link)) continue;
      const QRect at = b->RouteObstacle();
      const QPoint delta = mid - at.center();
      const QRect room = at.translated(delta).adjusted(-kRoom, -kRoom, kRoom, kRoom);
      if (at.left() + delta.x() < 0 || at.top() + delta.y() < 0) continue;
      bool clear = true;
      for (VBlockComponent* other : BlocksOf(model))
        if (other != b && other->RouteObstacle().intersects(room)) clear = false;
      for (VConnectionComponent* l : ConnectorsOf(model))
        if (!HasPart(b, l) && (room.contains(l->Vertices().front()) || room.contains(l->Vertices().back()))) clear = false;
      if (clear) return {b, link, delta, mid.y()};
    }
  }
  return {};
}

enum class DropBy { kMouse, kNudge, kMoveCall };

// A block put down across another connector's route, by the mouse, a nudge of the keys or the
// controller's move: the connectors it lands on go round it, the others keep their routes, and
// one undo gives every route back.
TEST_F(ViewInput, ABlockPutDownOnAnotherConnectorsRouteIsGoneRoundAndUndoGivesTheRouteBack) {
  struct Case {
    const char* name;
    DropBy by;
  };
  const Case cases[] = {{"mouse", DropBy::kMouse}, {"nudge", DropBy::kNudge}, {"move call", DropBy::kMoveCall}};
  // The sheet opened apart: the chassis block below, the body block to the right, so that the
  // connector of the body block's diagnosis port crosses the sheet to the composition's port.
  ASSERT_TRUE(controller()->MoveSymbols({{Block("ChassisSensor"), QPoint(0, 300)}}));
  ASSERT_TRUE(controller()->MoveSymbols({{Block("BodySensor"), QPoint(500, 0)}}));
  const int opened = controller()->History()->index();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const DropOnRoute drop = FindDropOnRoute(model);
    ASSERT_TRUE(drop.block) << "the fixture sheet has no connector a block can be put on";
    std::map<VConnectionComponent*, QPolygon> before;
    for (VConnectionComponent* l : ConnectorsOf(model)) before[l] = l->Vertices();
    ASSERT_TRUE(mr::canvas::RouteCrossesBlocks(drop.link->Vertices(), {drop.block->RouteObstacle().translated(drop.delta)}));
    const int steps = controller()->History()->index();
    switch (k.by) {
      case DropBy::kMouse: {
        const QPoint from = At(drop.block->BodyRect().center());
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        ASSERT_EQ(controller()->GetState(), kStateMove);
        controller()->OnMouseMove({}, Qt::LeftButton, from + drop.delta / 2);
        controller()->OnMouseMove({}, Qt::LeftButton, from + drop.delta);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + drop.delta);
        break;
      }
      case DropBy::kNudge: {
        // Put the block just below the segment in a step of its own, then one key step up onto it.
        const QRect at = drop.block->RouteObstacle();
        const QPoint below(drop.delta.x(), drop.segmentY + 1 - at.top());
        ASSERT_TRUE(controller()->MoveSymbols({{drop.block, below}}));
        EXPECT_FALSE(mr::canvas::RouteCrossesBlocks(drop.link->Vertices(), {drop.block->RouteObstacle()}));
        for (VConnectionComponent* l : ConnectorsOf(model)) before[l] = l->Vertices();
        controller()->SelectSymbols({drop.block});
        QTest::keyClick(view.get(), Qt::Key_Up);
        break;
      }
      case DropBy::kMoveCall:
        ASSERT_TRUE(controller()->MoveSymbols({{drop.block, drop.delta}}));
        break;
    }
    const QRect landed = drop.block->RouteObstacle();
    ASSERT_TRUE(mr::canvas::RouteCrossesBlocks(before[drop.link], {landed}));
    std::map<VConnectionComponent*, QPolygon> after;
    for (VConnectionComponent* l : ConnectorsOf(model)) {
      after[l] = l->Vertices();
      EXPECT_FALSE(mr::canvas::RouteCrossesBlocks(l->Vertices(), {landed})) << l->GetKey().toStdString();
      if (!HasPart(drop.block, l) && !mr::canvas::RouteCrossesBlocks(before[l], {landed})) {
        EXPECT_EQ(l->Vertices(), before[l]) << l->GetKey().toStdString();
      }
    }
    EXPECT_NE(drop.link->Vertices(), before[drop.link]);
    EXPECT_EQ(drop.link->Vertices().front(), before[drop.link].front());
    EXPECT_EQ(drop.link->Vertices().back(), before[drop.link].back());
    view->grab().save(ScreenshotFile(QStringLiteral("route41b_%1").arg(static_cast<int>(k.by))));
    // One step of the history, which takes the rerouted connectors back with the block.
    EXPECT_EQ(controller()->History()->index(), steps + (k.by == DropBy::kNudge ? 2 : 1));
    controller()->ExecuteCommand(vcmd::kUndo);
    for (VConnectionComponent* l : ConnectorsOf(model))
      if (!HasPart(drop.block, l)) { EXPECT_EQ(l->Vertices(), before[l]) << l->GetKey().toStdString(); }
    controller()->ExecuteCommand(vcmd::kRedo);
    for (VConnectionComponent* l : ConnectorsOf(model)) EXPECT_EQ(l->Vertices(), after[l]) << l->GetKey().toStdString();
    // Back to the sheet as it was for the next case.
    while (controller()->History()->index() > opened) controller()->ExecuteCommand(vcmd::kUndo);
    controller()->SelectSymbols({});
  }
}

// A block grown by its top handle over another connector's route, as a move would put it there:
// that connector goes round it, the others keep their routes, and one undo gives them back.
TEST_F(ViewInput, ABlockResizedOntoAnotherConnectorsRouteIsGoneRoundAndUndoGivesTheRouteBack) {
  ASSERT_TRUE(controller()->MoveSymbols({{Block("ChassisSensor"), QPoint(0, 300)}}));
  ASSERT_TRUE(controller()->MoveSymbols({{Block("BodySensor"), QPoint(500, 0)}}));
  const DropOnRoute drop = FindDropOnRoute(model);
  ASSERT_TRUE(drop.block) << "the fixture sheet has no connector a block can be put on";
  // The block just below the segment, clear of it.
  const QRect at = drop.block->RouteObstacle();
  ASSERT_TRUE(controller()->MoveSymbols({{drop.block, QPoint(drop.delta.x(), drop.segmentY + 1 - at.top())}}));
  ASSERT_FALSE(mr::canvas::RouteCrossesBlocks(drop.link->Vertices(), {drop.block->RouteObstacle()}));
  std::map<VConnectionComponent*, QPolygon> before;
  for (VConnectionComponent* l : ConnectorsOf(model)) before[l] = l->Vertices();
  const int steps = controller()->History()->index();
  controller()->SelectSymbols({drop.block});
  const QRect b = drop.block->Bounds();
  const QPoint handle = At(QPoint(b.center().x(), b.top()));
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, handle);
  ASSERT_EQ(controller()->GetState(), kStateResize);
  const QPoint to = At(QPoint(b.center().x(), drop.segmentY - 40));
  controller()->OnMouseMove({}, Qt::LeftButton, to);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
  const QRect grown = drop.block->RouteObstacle();
  ASSERT_LT(grown.top(), drop.segmentY);
  ASSERT_TRUE(mr::canvas::RouteCrossesBlocks(before[drop.link], {grown}));
  std::map<VConnectionComponent*, QPolygon> after;
  for (VConnectionComponent* l : ConnectorsOf(model)) {
    after[l] = l->Vertices();
    EXPECT_FALSE(mr::canvas::RouteCrossesBlocks(l->Vertices(), {grown})) << l->GetKey().toStdString();
    if (!HasPart(drop.block, l) && !mr::canvas::RouteCrossesBlocks(before[l], {grown})) {
      EXPECT_EQ(l->Vertices(), before[l]) << l->GetKey().toStdString();
    }
  }
  EXPECT_EQ(drop.link->Vertices().front(), before[drop.link].front());
  EXPECT_EQ(drop.link->Vertices().back(), before[drop.link].back());
  EXPECT_EQ(controller()->History()->index(), steps + 1);
  controller()->ExecuteCommand(vcmd::kUndo);
  for (VConnectionComponent* l : ConnectorsOf(model)) {
    if (!HasPart(drop.block, l)) { EXPECT_EQ(l->Vertices(), before[l]) << l->GetKey().toStdString(); }
  }
  // Redo scales the block from its undone size again, which can put its own ports a unit off.
  controller()->ExecuteCommand(vcmd::kRedo);
  for (VConnectionComponent* l : ConnectorsOf(model)) {
    if (!HasPart(drop.block, l)) { EXPECT_EQ(l->Vertices(), after[l]) << l->GetKey().toStdString(); }
  }
}

}  // namespace
}  // namespace view_controller_test
