// The diagram view as a user works it: mouse and keys on the viewport of a structure sheet opened
// through persistence (select, rubber band, move, nudge, resize, undo), the symbols of a network
// topology and a sequence view, tips, vertices and ports dragged.
#include "view_input_fixture.h"

namespace view_controller_test {
namespace {

// Names the symbols in the order given, joined by commas: blocks by their header name, ports and
// connectors by their key. Symbols of other kinds are left out. As the order is kept, comparing
// the result with a text also checks the order of selection.
QString Keys(const std::vector<Component*>& symbols) {
  QStringList keys;
  for (Component* c : symbols) {
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) keys << b->GetHeaderName();
    else if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) keys << p->GetKey();
    else if (auto* l = dynamic_cast<VConnectionComponent*>(c)) keys << l->GetKey();
  }
  return keys.join(u',');
}

TEST_F(ViewInput, TheFixtureSheetIsDrawnAsTheEditorDrawsIt) {
  // The blocks are asserted because the code below uses them and cannot go on without them. The
  // ports are only expected, so that one run names every key that is missing.
  ASSERT_TRUE(Block("BodySensor"));
  ASSERT_TRUE(Block("ChassisSensor"));
  for (const char* key : {"Speed_BodySensor", "Diag_BodySensor", "Speed_ChassisSensor", "Diag_ChassisSensor",
                          "SpeedOut", "DiagIn"})
    EXPECT_TRUE(ports.count(QString::fromLatin1(key))) << key;
  EXPECT_EQ(DiagramConnectors(), 3u);
  EXPECT_EQ(ModelConnectors(), 3u);
  const QImage shot = view->grab().toImage();
  shot.save(ScreenshotFile(QStringLiteral("ctl41_view")));
  // The body sensor's frame is drawn where the block stands: ink on its left edge, none inside.
  const QRect b = Block("BodySensor")->BodyRect();
  // Counts the pixels that are not white in a 3 by 3 patch around the middle of the left edge. The
  // patch allows the line to be drawn a pixel beside the computed place.
  int ink = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) ink += shot.pixelColor(At(QPoint(b.left(), b.center().y())) + QPoint(dx, dy)) != QColor(Qt::white);
  EXPECT_GT(ink, 0);
  EXPECT_EQ(shot.pixelColor(At(b.center() + QPoint(0, 20))), QColor(Qt::white));
  // Below the detail magnification the symbols are drawn as outlines, at the same places.
  view->SetMagnification(30, 30);
  const QImage small = view->grab().toImage();
  small.save(ScreenshotFile(QStringLiteral("ctl41_outline")));
  const QRect frame(At(b.topLeft()), At(b.bottomRight()));
  int edge = 0;
  // Three pixels across the left edge are tried and one dark one is enough. Here the pixel has to
  // be dark, with a lightness below 128, and not merely off white.
  for (int dx = -1; dx <= 1; ++dx) edge += small.pixelColor(frame.left() + dx, frame.center().y()).lightness() < 128;
  EXPECT_GT(edge, 0);
  EXPECT_EQ(small.pixelColor(frame.center() + QPoint(0, 3)), QColor(Qt::white));
}

TEST_F(ViewInput, ASelectedSymbolTakenOutElsewhereLeavesTheSelection) {
  VBlockComponent* chassis = Block("ChassisSensor");
  controller()->SelectSymbols({Block("BodySensor"), chassis});
  // Taken out by someone else (a synchronisation, another command), without telling the view.
  ASSERT_TRUE(model.RemoveSymbolAt(std::size_t(model.IndexOf(chassis))));
  // The selection was made while the block was still on the sheet. Drawing the view and then
  // nudging with a key both work from that selection, so either would reach the removed block if
  // it were still listed.
  view->grab();
  QTest::keyClick(view.get(), Qt::Key_Left);
  ASSERT_EQ(controller()->Selection().size(), 1u);
  EXPECT_EQ(controller()->Selection().front(), Block("BodySensor"));
}

// A plain click replaces the selection, a click with Shift adds to it, and a click on empty canvas
// clears it. The clicks select at once and leave the controller idle.
TEST_F(ViewInput, ClicksSelectAndShiftAddsAndEmptySpaceClears) {
  VBlockComponent* body = Block("BodySensor");
  VBlockComponent* chassis = Block("ChassisSensor");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(body->BodyRect().center()));
  EXPECT_EQ(Keys(controller()->Selection()), body->GetHeaderName());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, At(chassis->BodyRect().center()));
  EXPECT_EQ(Keys(controller()->Selection()), body->GetHeaderName() + u',' + chassis->GetHeaderName());
  // The primary symbol is the one selected last, here the second block, though the first is still
  // selected.
  EXPECT_EQ(controller()->Primary(), chassis);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(QPoint(700, 500)));
  EXPECT_TRUE(controller()->Selection().empty());
  EXPECT_EQ(controller()->GetState(), kStateIdle);
}

TEST_F(ViewInput, RubberBandSelectsWhatLiesInsideIt) {
  VBlockComponent* body = Block("BodySensor");
  const QRect r = body->Bounds();
  QWidget* vp = view->viewport();
  // The band has to start on empty canvas, 50 outside the block's corner, because a press on the
  // block itself would begin a move instead.
  const QPoint from = At(r.topLeft() - QPoint(50, 50)), to = At(r.bottomRight() + QPoint(80, 50));
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  // QTest's moves carry no buttons: the band is driven as the view drives it while dragging.
  controller()->OnMouseMove({}, Qt::LeftButton, to);
  EXPECT_EQ(controller()->GetState(), kStateRubberBand);
  // The band is reported in the coordinates of the diagram, so it is compared with the points
  // before they were converted for the viewport.
  EXPECT_EQ(controller()->RubberBand(), QRect(r.topLeft() - QPoint(50, 50), r.bottomRight() + QPoint(80, 50)));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  // The block and its ports, not the other block.
  const QString keys = Keys(controller()->Selection());
  EXPECT_TRUE(keys.contains(body->GetHeaderName())) << keys.toStdString();
  EXPECT_TRUE(keys.contains(QStringLiteral("Speed_BodySensor"))) << keys.toStdString();
  // The keys of ports on the other block end in its name, so this one search rules out that block
  // and its ports together.
  EXPECT_FALSE(keys.contains(QStringLiteral("ChassisSensor"))) << keys.toStdString();
}

TEST_F(ViewInput, DraggingABlockMovesItsPortsAndConnectorsAndUndoPutsThemBack) {
  VBlockComponent* body = Block("BodySensor");
  VInterfaceComponent* speed = ports.at(QStringLiteral("Speed_BodySensor"));
  const QPoint blockAt = body->Bounds().topLeft();
  const QPoint portAt = speed->AttachPoint();
  // One connector of the port is followed through the drag. Its whole route is kept to show that
  // it changed, and the end at the port is kept to show by how much.
  VConnectionComponent* link = speed->ConnectionsOfPort().front();
  const QPolygon route = link->Vertices();
  // The port may be at either end of the connector. If it is the source, its point is the first of
  // the route, otherwise the last.
  const QPoint linkEnd = link->Source()->OwnerSymbol() == speed ? route.front() : route.back();
  // Reads the route anew on each call, since the drag, undo and redo each change it.
  auto end = [&] { return link->Source()->OwnerSymbol() == speed ? link->Vertices().front() : link->Vertices().back(); };
  const QPoint from = At(body->BodyRect().center());
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
  EXPECT_EQ(controller()->GetState(), kStateMove);
  controller()->OnMouseMove({}, Qt::LeftButton, from + QPoint(40, 60));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, from + QPoint(40, 60));
  EXPECT_EQ(body->Bounds().topLeft(), blockAt + QPoint(40, 60));
  EXPECT_EQ(speed->AttachPoint(), portAt + QPoint(40, 60));
  EXPECT_EQ(end(), linkEnd + QPoint(40, 60));
  EXPECT_NE(link->Vertices(), route);
  EXPECT_TRUE(model.IsModified());
  // The whole drag is one entry in the history, although it moved the block, its ports and the
  // connector ends. A single undo must therefore put all of them back.
  ASSERT_EQ(controller()->History()->count(), 1);
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(body->Bounds().topLeft(), blockAt);
  EXPECT_EQ(speed->AttachPoint(), portAt);
  EXPECT_EQ(end(), linkEnd);
  controller()->ExecuteCommand(vcmd::kRedo);
  EXPECT_EQ(body->Bounds().topLeft(), blockAt + QPoint(40, 60));
}

// The block has already moved when Escape comes, so the drag has to be taken back and not merely
// stopped. Nothing goes into the history, as there is no change left to undo.
TEST_F(ViewInput, EscapeDuringADragPutsTheBlockBack) {
  VBlockComponent* body = Block("BodySensor");
  const QPoint blockAt = body->Bounds().topLeft();
  const QPoint from = At(body->BodyRect().center());
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
  controller()->OnMouseMove({}, Qt::LeftButton, from + QPoint(25, 0));
  QTest::keyRelease(view.get(), Qt::Key_Escape);
  EXPECT_EQ(body->Bounds().topLeft(), blockAt);
  EXPECT_EQ(controller()->GetState(), kStateIdle);
  EXPECT_FALSE(controller()->History()->canUndo());
}

// Each key press moves the selected block by one step and is recorded on its own, so six presses
// make six entries. On a read-only diagram the same key does nothing.
TEST_F(ViewInput, ArrowKeysNudgeByFiveAndCtrlByOneButNotOnAReadOnlyDiagram) {
  VBlockComponent* body = Block("BodySensor");
  controller()->SelectSymbols({body});
  const QPoint at = body->Bounds().topLeft();
  struct Step {
    int key;
    Qt::KeyboardModifiers mods;
    QPoint delta;
  };
  const Step steps[] = {{Qt::Key_Left, {}, {-5, 0}}, {Qt::Key_Right, {}, {5, 0}}, {Qt::Key_Up, {}, {0, -5}},
                        {Qt::Key_Down, {}, {0, 5}}, {Qt::Key_Left, Qt::ControlModifier, {-1, 0}},
                        {Qt::Key_Down, Qt::ControlModifier, {0, 1}}};
  for (const Step& s : steps) {
    // The position is read before each key, so the table lists the single step and not the sum of
    // the steps so far.
    const QPoint before = body->Bounds().topLeft();
    QTest::keyClick(view.get(), Qt::Key(s.key), s.mods);
    EXPECT_EQ(body->Bounds().topLeft() - before, s.delta) << s.key;
  }
  EXPECT_EQ(controller()->History()->count(), 6);
  while (controller()->History()->canUndo()) controller()->ExecuteCommand(vcmd::kUndo);
  // The six steps add up to one left and one down, so the block was not at its start before undo.
  // Only undoing them brings it back here.
  EXPECT_EQ(body->Bounds().topLeft(), at);
  model.SetReadOnly(true);
  QTest::keyClick(view.get(), Qt::Key_Left);
  EXPECT_EQ(body->Bounds().topLeft(), at);
}

// The handles belong to the selected block, so it is selected first. A press on the middle of its
// right edge then starts a resize, where a press on its body would start a move.
TEST_F(ViewInput, ResizeByTheRightHandleScalesTheBlockAndUndoRestoresIt) {
  VBlockComponent* body = Block("BodySensor");
  controller()->SelectSymbols({body});
  const QRect before = body->Bounds();
  const QPoint handle = At(QPoint(before.right(), before.center().y()));
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, handle);
  ASSERT_EQ(controller()->GetState(), kStateResize);
  controller()->OnMouseMove({}, Qt::LeftButton, handle + QPoint(50, 0));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, handle + QPoint(50, 0));
  // The drag is 50 wide, and a growth of more than 30 is enough. The left edge, opposite the
  // handle, must not move at all.
  EXPECT_GT(body->Bounds().width(), before.width() + 30);
  EXPECT_EQ(body->Bounds().left(), before.left());
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_NEAR(body->Bounds().width(), before.width(), 2);
}

// Symbols of a network topology and a sequence view on the sheet, as a stored diagram brings
// them: the mouse edits them by the rules of their kinds.
class TopologyViewInput : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // A fatal failure in the base set-up only returns from that function, so it has to be asked
    // for here. Otherwise the symbols would be added to a sheet that may not be ready.
    if (HasFatalFailure()) return;
    ecu = new VNT_ECUComponent();
    ecu->AppendChild(Part<mr::canvas::RectShape>("NT_ECU_Body", QRect(600, 380, 100, 50)));
    // The stored edit properties let the user resize it.
    ecu->Properties().Set(mr::canvas::prop::kCanResize, std::int32_t{1});
    // The node gets its circle but is tied to no ECU, which is the case in which it must not be
    // moved.
    node = new VNT_NodeComponent();
    node->AppendChild(Part<mr::canvas::ClosedCurveShape>("NT_NodeCircle", QRect(760, 395, 20, 20)));
    line = new VDrivingLineComponent();
    auto* path = new mr::canvas::LineShape();
    path->SetName(QStringLiteral("DrivingPath"));
    // The lifeline runs straight down at x 845 from y 300 to 540. The block added below is 30 wide
    // from x 830, so its middle is on the line, and it covers y 400 to 460, with room to slide
    // both ways.
    path->points = QPolygon({QPoint(845, 300), QPoint(845, 540)});
    path->Properties().Set(mr::canvas::prop::kLineWidth, std::int32_t{3});
    line->AppendChild(path);
    block = new VSequenceBlockComponent();
    block->AppendChild(Part<mr::canvas::RectShape>("BorderLine", QRect(830, 400, 30, 60)));
    // This link ties the block to its lifeline. The block's limits and its moving along with the
    // line are tested through it.
    block->drivingLine = line;
    for (Component* c : std::initializer_list<Component*>{ecu, node, line, block}) model.AppendSymbol(c);
    // Lets the events queued by adding the symbols run before the first mouse input.
    QApplication::processEvents();
  }
  // Makes a filled shape with the given name for the symbols that are laid out by a rectangle. The
  // line shapes in these tests are laid out by points and are built separately.
  template <class Shape>
  static Shape* Part(const char* name, QRect r) {
    auto* shape = new Shape();
    shape->SetName(QString::fromLatin1(name));
    shape->rect = r;
    shape->Properties().Set(mr::canvas::prop::kFillColour, std::uint32_t{0x80A0C0});
    return shape;
  }
  // Drags from the logical point by the offset, as the mouse does.
  void Drag(QPoint from, QPoint by) {
    // The drag is a press, one move with the left button held and a release at the same point, so
    // the whole offset is asked for in a single step.
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(from));
    controller()->OnMouseMove({}, Qt::LeftButton, At(from + by));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(from + by));
  }
  VNT_ECUComponent* ecu = nullptr;
  VNT_NodeComponent* node = nullptr;
  VDrivingLineComponent* line = nullptr;
  VSequenceBlockComponent* block = nullptr;
};

// A cluster takes a click on its channel A; with channel A hidden a click on channel B, or where
// A would be, selects nothing.
TEST_F(TopologyViewInput, AHiddenChannelALeavesTheClusterUnclickable) {
  auto* cluster = new VNT_ClusterComponent();
  // Makes a horizontal channel 4 thick from x 100 to 500. At y 200 and 208 the two channels cover
  // about 198 to 202 and 206 to 210, so they do not overlap and a click on the middle of one is
  // not on the other.
  const auto channel = [](const char* name, int y) {
    auto* line = new mr::canvas::LineShape();
    line->SetName(QString::fromLatin1(name));
    line->points = QPolygon({QPoint(100, y), QPoint(500, y)});
    line->Properties().Set(mr::canvas::prop::kLineWidth, std::int32_t{4});
    return line;
  };
  mr::canvas::LineShape* a = channel("NT_ClusterChannel_A", 200);
  cluster->AppendChild(a);
  cluster->AppendChild(channel("NT_ClusterChannel_B", 208));
  model.AppendSymbol(cluster);
  QApplication::processEvents();
  // Clears the selection before the click, so the answer comes from this click alone. It looks for
  // the cluster itself, and any other symbol selected at that point counts as no.
  const auto clickSelects = [&](QPoint at) {
    controller()->ClearSelection();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(at));
    const auto& selected = controller()->Selection();
    return std::find(selected.begin(), selected.end(), cluster) != selected.end();
  };
  EXPECT_TRUE(clickSelects(QPoint(300, 200)));
  // The channel is hidden both in its stored property and as an item on the canvas, and both are
  // set back below before it takes a click again.
  a->Properties().Set(mr::canvas::prop::kVisible, std::int32_t{0});
  a->setVisible(false);
  EXPECT_FALSE(clickSelects(QPoint(300, 208)));
  EXPECT_FALSE(clickSelects(QPoint(300, 200)));
  a->Properties().Set(mr::canvas::prop::kVisible, std::int32_t{1});
  a->setVisible(true);
  EXPECT_TRUE(clickSelects(QPoint(300, 200)));
}

TEST_F(TopologyViewInput, AnEcuIsResizedWithinItsLimitsAndANodeOfNoEcuStaysWhereItIs) {
  controller()->SelectSymbols({ecu});
  const QRect before = ecu->Bounds();
  const QPoint handle(before.right(), before.center().y());
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(handle));
  ASSERT_EQ(controller()->GetState(), kStateResize);
  // The ECU is 100 wide, so a drag of 150 asks for about 250. The width has to stop at kMaxSide,
  // with the left edge where it was.
  controller()->OnMouseMove({}, Qt::LeftButton, At(handle + QPoint(150, 0)));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(handle + QPoint(150, 0)));
  EXPECT_NEAR(ecu->Bounds().width(), VNT_ECUComponent::kMaxSide, 1);
  EXPECT_EQ(ecu->Bounds().left(), before.left());
  KeepScreenshot(view.get(), QStringLiteral("topology_symbols_edited"));
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_NEAR(ecu->Bounds().width(), before.width(), 1);

  // Neither a drag nor an arrow key moves a node without an ECU. The number of history entries is
  // kept as well, because a refused drag must not leave an entry behind.
  const QRect nodeAt = node->Bounds();
  const int steps = controller()->History()->count();
  Drag(nodeAt.center(), QPoint(-40, 30));
  EXPECT_EQ(node->Bounds(), nodeAt);
  EXPECT_EQ(controller()->History()->count(), steps);
  controller()->SelectSymbols({node});
  QTest::keyClick(view.get(), Qt::Key_Left);
  EXPECT_EQ(node->Bounds(), nodeAt);
}

TEST_F(TopologyViewInput, ASequenceBlockStaysOnItsLifelineAndTheLifelineTakesItAlong) {
  const QRect blockAt = block->Bounds();
  // Sideways and far down: it only slides down to the line's end.
  Drag(blockAt.center(), QPoint(-120, 300));
  // The drag asked for 120 to the left and 300 down. The sideways part is dropped, and the way
  // down ends after about 80, where the block's bottom at about 460 reaches the line's end at 540.
  EXPECT_EQ(block->Bounds().left(), blockAt.left());
  EXPECT_EQ(block->Bounds().bottom(), line->EndPoint().y());
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(block->Bounds(), blockAt);
  // The lifeline, dragged by its path above the block, moves sideways only and takes the block.
  const QRect lineAt = line->Bounds();
  // The line is taken at y 330 because the block covers it from 400 on, and a press there could
  // take the block instead. Of the offset, 60 to the left is applied and the 40 down is dropped.
  Drag(QPoint(845, 330), QPoint(-60, 40));
  EXPECT_EQ(line->Bounds(), lineAt.translated(-60, 0));
  EXPECT_EQ(block->Bounds(), blockAt.translated(-60, 0));
  // The line and its block moved in one step, so one undo has to bring both back.
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(line->Bounds(), lineAt);
  EXPECT_EQ(block->Bounds(), blockAt);
}

// Each of the eight handles grows the block outwards and leaves the opposite sides where they
// were: the block never jumps, whatever the parity of its width and height.
TEST_F(ViewInput, EveryResizeHandleKeepsTheOppositeSidesInPlace) {
  VBlockComponent* body = Block("BodySensor");
  // The direction in which each handle pulls, in the order of SelectionHandlePoints: clockwise
  // from the top left corner, with y pointing down. Handle 3, for example, is (1, 0), the middle
  // of the right edge. A zero means that the handle leaves that axis alone.
  const QPoint outward[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  for (int k = 0; k < 8; ++k) {
    for (const QPoint odd : {QPoint(0, 0), QPoint(1, 1)}) {
      SCOPED_TRACE(testing::Message() << "handle " << k << ", odd " << odd.x());
      // A width and height of either parity.
      const QRect start = body->Bounds();
      // The size is changed on the block directly and not by a command, with the top left corner
      // held. The odd pass adds one to each side: a width of 100 is scaled by 1.01 and becomes
      // 101.
      body->RememberPositions();
      body->ResizeWithPorts(double(start.width() + odd.x()) / start.width(), double(start.height() + odd.y()) / start.height(),
                            QPointF(start.topLeft()));
      body->InvalidateBounds();
      controller()->SelectSymbols({body});
      // Taken after the change of size, as this is what the handle starts from. The undo below
      // leads back to this rectangle and not to the one at the start of the pass.
      const QRect before = body->Bounds();
      const QPoint handle = At(SelectionHandlePoints(before)[std::size_t(k)]);
      QTest::mousePress(view->viewport(), Qt::LeftButton, {}, handle);
      ASSERT_EQ(controller()->GetState(), kStateResize);
      const QPoint to = At(SelectionHandlePoints(before)[std::size_t(k)] + 40 * outward[k]);
      controller()->OnMouseMove({}, Qt::LeftButton, to);
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
      const QRect after = body->Bounds();
      const QPoint d = outward[k];
      // A side opposite the handle stays put: left and top exactly, right and bottom to within
      // one. An axis that the handle does not pull keeps its middle to within one. On a pulled
      // axis, more than 20 of the 40 dragged must arrive as growth.
      if (d.x() > 0) { EXPECT_EQ(after.left(), before.left()); }
      if (d.x() < 0) { EXPECT_NEAR(after.right(), before.right(), 1); }
      if (d.x() != 0) { EXPECT_GT(after.width(), before.width() + 20); }
      if (d.x() == 0) { EXPECT_NEAR(after.center().x(), before.center().x(), 1); }
      if (d.y() > 0) { EXPECT_EQ(after.top(), before.top()); }
      if (d.y() < 0) { EXPECT_NEAR(after.bottom(), before.bottom(), 1); }
      if (d.y() != 0) { EXPECT_GT(after.height(), before.height() + 20); }
      if (d.y() == 0) { EXPECT_NEAR(after.center().y(), before.center().y(), 1); }
      // Undo brings the block back before the next handle is tried. Small differences are allowed
      // and do not add up in the checks, because each pass reads its rectangles afresh.
      controller()->ExecuteCommand(vcmd::kUndo);
      EXPECT_NEAR(body->Bounds().left(), before.left(), 1);
      EXPECT_NEAR(body->Bounds().top(), before.top(), 1);
      EXPECT_NEAR(body->Bounds().width(), before.width(), 2);
      EXPECT_NEAR(body->Bounds().height(), before.height(), 2);
    }
  }
}

TEST_F(ViewInput, ATipShowsTheLabelOfABlockOrPortAndNoneElsewhere) {
  QString text;
  QRect area;
  VBlockComponent* body = Block("BodySensor");
  ASSERT_TRUE(view->HitTestToolTip(At(body->BodyRect().center()), &text, &area));
  // The symbol's client is the design object it stands for, and the tip has to show the label of
  // that object.
  auto design = VSmartPtr<VObject>(static_cast<VObject*>(body->GetClient()));
  EXPECT_EQ(text, design->GetLabelText());
  EXPECT_FALSE(text.isEmpty());
  // The area goes with the tip and is in viewport coordinates like the point asked about, so it
  // has to contain that point.
  EXPECT_TRUE(area.contains(At(body->BodyRect().center())));
  // A connector and the empty canvas have none.
  QPoint onLine;
  // Looks for a connector segment whose middle belongs to the connector when the controller is
  // asked. A middle covered by another symbol would test that symbol's tip instead. Children that
  // are not connectors give an empty polygon and are passed over.
  bool found = false;
  for (mr::canvas::Component* c : model.Children()) {
    auto* link = dynamic_cast<VConnectionComponent*>(c);
    const QPolygon v = link ? link->Vertices() : QPolygon();
    for (int k = 1; k < v.size() && !found; ++k)
      if (controller()->SymbolAt((v[k] + v[k - 1]) / 2) == link) {
        onLine = (v[k] + v[k - 1]) / 2;
        found = true;
      }
  }
  ASSERT_TRUE(found);
  EXPECT_FALSE(view->HitTestToolTip(At(onLine), &text, &area));
  EXPECT_FALSE(view->HitTestToolTip(At(QPoint(850, 520)), &text, &area));
  // The base view shows no tips.
  VGraphicViewport plain;
  plain.SetController(std::make_unique<VGraphicController>(&plain));
  plain.SetModel(&model);
  EXPECT_FALSE(plain.HitTestToolTip(plain.ToDevice(body->BodyRect().center()), &text, &area));
}

// A model deleted while a view still shows it (an editor's diagram freed before its view, whose
// delete is still queued): the view shows nothing and has forgotten the selection of it, so that
// taking another model or being released later does not reach the deleted one.
TEST_F(ViewInput, AModelDeletedWhileShownLeavesTheViewEmptyWithNothingOfItSelected) {
  auto gone = std::make_unique<VGraphicModel>();
  BuildSheetDiagram(*gone, sheet);
  VGraphicViewport plain;
  plain.SetController(std::make_unique<VGraphicController>(&plain));
  plain.SetModel(gone.get());
  // Selects every symbol of the model, so that the selection would hold pointers to deleted
  // symbols if any of them were kept after the model is gone.
  const std::vector<mr::canvas::Component*> symbols(gone->Children().begin(), gone->Children().end());
  ASSERT_FALSE(symbols.empty());
  plain.GetController()->SelectSymbols(symbols);
  ASSERT_FALSE(plain.GetController()->Selection().empty());
  // The model is deleted without the view being told by the test. The view has to notice it by
  // itself and drop the model, the scene and the selection.
  gone.reset();
  EXPECT_EQ(plain.GetModel(), nullptr);
  EXPECT_EQ(plain.scene(), nullptr);
  EXPECT_TRUE(plain.GetController()->Selection().empty());
  plain.SetModel(&model);
  EXPECT_EQ(plain.GetModel(), &model);
  EXPECT_EQ(plain.scene(), model.Scene());
  // The fixture's model is let go before this local view is destroyed.
  plain.SetModel(nullptr);
}

TEST_F(ViewInput, AConnectorVertexMovesWithTheMouseAndUndoAndEscapePutTheRouteBack) {
  VConnectionComponent* link = nullptr;
  // A route needs four points or more here, so that point 1 is an inner vertex with another inner
  // one after it. If several connectors qualify, the last one is used.
  for (mr::canvas::Component* c : model.Children())
    if (auto* l = dynamic_cast<VConnectionComponent*>(c); l && l->Vertices().size() >= 4) link = l;
  ASSERT_TRUE(link);
  controller()->SelectSymbols({link});
  const QPolygon before = link->Vertices();
  const int i = 1;
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(before[i]));
  EXPECT_EQ(controller()->GetState(), kStateVertexMove);
  // The move is built by hand because it has to carry the held left button, which is the second of
  // the two button values. The first says which button caused the event, and a move has none. Sent
  // to the viewport, it takes the same way through the view as a real mouse move.
  QMouseEvent move(QEvent::MouseMove, QPointF(At(before[i] + QPoint(0, 30))), view->viewport()->mapToGlobal(QPointF(At(before[i] + QPoint(0, 30)))),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(before[i] + QPoint(0, 30)));
  EXPECT_EQ(controller()->GetState(), kStateIdle);
  const QPolygon after = link->Vertices();
  EXPECT_EQ(after[i].y(), before[i].y() + 30);
  EXPECT_EQ(after.front(), before.front());  // the ends stay at their ports
  EXPECT_EQ(after.back(), before.back());
  ASSERT_TRUE(controller()->History()->canUndo());
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(link->Vertices(), before);
  controller()->ExecuteCommand(vcmd::kRedo);
  EXPECT_EQ(link->Vertices(), after);
  // Escape while moving puts the route back and records nothing.
  const int steps = controller()->History()->count();
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(after[i]));
  QMouseEvent again(QEvent::MouseMove, QPointF(At(after[i] + QPoint(0, 40))), view->viewport()->mapToGlobal(QPointF(At(after[i] + QPoint(0, 40)))),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &again);
  QTest::keyRelease(view.get(), Qt::Key_Escape);
  EXPECT_EQ(link->Vertices(), after);
  EXPECT_EQ(controller()->History()->count(), steps);
}

TEST_F(ViewInput, APortDraggedAcrossItsBlockTakesTheOtherSideAndUndoTurnsItBack) {
  VInterfaceComponent* port = ports.at("Speed_BodySensor");
  VBlockComponent* body = Block("BodySensor");
  ASSERT_EQ(port->OwningBlock(), body);
  // Side 0 is the left edge of the block and side 1 the right. The test reads the side the port
  // has and expects the other one, so it works from either.
  const int side = VGraphicInterface(port).GetPortSide();
  const QPoint attach = port->AttachPoint();
  // Turning the port must not cost it any connectors, so their number is kept to compare.
  const std::size_t links = port->ConnectionsOfPort().size();
  controller()->SelectSymbols({port});
  // The drop point is 5 inside the opposite edge at the port's own height. With a block from x 120
  // that is 100 wide, a port on the right is dropped at 125 and one on the left at 215.
  const QRect b = body->BodyRect();
  // To the far side of the block's middle.
  const QPoint to(side == 0 ? b.left() + b.width() - 5 : b.left() + 5, attach.y());
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(attach));
  ASSERT_EQ(controller()->GetState(), kStateMove);
  QMouseEvent move(QEvent::MouseMove, QPointF(At(to)), view->viewport()->mapToGlobal(QPointF(At(to))), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(to));
  EXPECT_EQ(VGraphicInterface(port).GetPortSide(), side == 0 ? 1 : 0);
  EXPECT_EQ(port->OwningBlock(), body);
  EXPECT_EQ(port->ConnectionsOfPort().size(), links);
  // The edge is left plus width because QRect::right() is one less than that. The attach point may
  // be up to 20 away from it.
  const int edge = side == 0 ? b.left() + b.width() : b.left();
  EXPECT_LE(std::abs(port->AttachPoint().x() - edge), 20) << port->AttachPoint().x() << " " << edge;
  view->grab().save(ScreenshotFile(QStringLiteral("ctl41_port_turned")));
  ASSERT_TRUE(controller()->History()->canUndo());
  // One undo returns both the side and the exact place, so the turn and the move are a single step
  // in the history.
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(VGraphicInterface(port).GetPortSide(), side);
  EXPECT_EQ(port->AttachPoint(), attach);
}

}  // namespace
}  // namespace view_controller_test
