// The diagram view as a user works it: mouse and keys on the viewport of a structure sheet
// opened through persistence (select, rubber band, move, nudge, undo, modes), connector drawing
// against the model service's answer, drops from the library, and the zoom steps and settings
// text of the viewport.
#include <algorithm>
#include <array>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "graphics/canvas/router.h"
#include "diagram_views/canvas_size_dialog.h"
#include "diagram_views/drop_target.h"
#include "platform/gui/resizing_windows.h"
#include "platform/objsrv/roles.h"
#include "tests/util/scripted_runner.h"
#include "tests/diagram_views/view_fixture.h"
#include "graphics/diagram/topology_symbols.h"
#include "tests/util/screenshot.h"

namespace {

using mr::canvas::Component;

QString Keys(const std::vector<Component*>& symbols) {
  QStringList keys;
  for (Component* c : symbols) {
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) keys << b->GetHeaderName();
    else if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) keys << p->GetKey();
    else if (auto* l = dynamic_cast<VConnectionComponent*>(c)) keys << l->GetKey();
  }
  return keys.join(u',');
}

// The drag text of a component type dragged from the library.
QByteArray ComponentTypeDragText(mr::objsrv::IElement* type) {
  QString key;
  type->GetKey(&key);
  VDndEntry entry;
  entry.object = VDndPart{mr::objsrv::kind::kComponentType, key.toLatin1()};
  return BuildDragDropText({entry});
}

class ViewInput : public ViewFixture {};

TEST_F(ViewInput, TheFixtureSheetIsDrawnAsTheEditorDrawsIt) {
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
  for (int dx = -1; dx <= 1; ++dx) edge += small.pixelColor(frame.left() + dx, frame.center().y()).lightness() < 128;
  EXPECT_GT(edge, 0);
  EXPECT_EQ(small.pixelColor(frame.center() + QPoint(0, 3)), QColor(Qt::white));
}

TEST_F(ViewInput, ASelectedSymbolTakenOutElsewhereLeavesTheSelection) {
  VBlockComponent* chassis = Block("ChassisSensor");
  controller()->SelectSymbols({Block("BodySensor"), chassis});
  // Taken out by someone else (a synchronisation, another command), without telling the view.
  ASSERT_TRUE(model.RemoveSymbolAt(std::size_t(model.IndexOf(chassis))));
  view->grab();
  QTest::keyClick(view.get(), Qt::Key_Left);
  ASSERT_EQ(controller()->Selection().size(), 1u);
  EXPECT_EQ(controller()->Selection().front(), Block("BodySensor"));
}

TEST_F(ViewInput, ClicksSelectAndShiftAddsAndEmptySpaceClears) {
  VBlockComponent* body = Block("BodySensor");
  VBlockComponent* chassis = Block("ChassisSensor");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(body->BodyRect().center()));
  EXPECT_EQ(Keys(controller()->Selection()), body->GetHeaderName());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, At(chassis->BodyRect().center()));
  EXPECT_EQ(Keys(controller()->Selection()), body->GetHeaderName() + u',' + chassis->GetHeaderName());
  EXPECT_EQ(controller()->Primary(), chassis);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(QPoint(700, 500)));
  EXPECT_TRUE(controller()->Selection().empty());
  EXPECT_EQ(controller()->GetState(), kStateIdle);
}

TEST_F(ViewInput, RubberBandSelectsWhatLiesInsideIt) {
  VBlockComponent* body = Block("BodySensor");
  const QRect r = body->Bounds();
  QWidget* vp = view->viewport();
  const QPoint from = At(r.topLeft() - QPoint(50, 50)), to = At(r.bottomRight() + QPoint(80, 50));
  QTest::mousePress(vp, Qt::LeftButton, {}, from);
  // QTest's moves carry no buttons: the band is driven as the view drives it while dragging.
  controller()->OnMouseMove({}, Qt::LeftButton, to);
  EXPECT_EQ(controller()->GetState(), kStateRubberBand);
  EXPECT_EQ(controller()->RubberBand(), QRect(r.topLeft() - QPoint(50, 50), r.bottomRight() + QPoint(80, 50)));
  QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
  // The block and its ports, not the other block.
  const QString keys = Keys(controller()->Selection());
  EXPECT_TRUE(keys.contains(body->GetHeaderName())) << keys.toStdString();
  EXPECT_TRUE(keys.contains(QStringLiteral("Speed_BodySensor"))) << keys.toStdString();
  EXPECT_FALSE(keys.contains(QStringLiteral("ChassisSensor"))) << keys.toStdString();
}

TEST_F(ViewInput, DraggingABlockMovesItsPortsAndConnectorsAndUndoPutsThemBack) {
  VBlockComponent* body = Block("BodySensor");
  VInterfaceComponent* speed = ports.at(QStringLiteral("Speed_BodySensor"));
  const QPoint blockAt = body->Bounds().topLeft();
  const QPoint portAt = speed->AttachPoint();
  VConnectionComponent* link = speed->ConnectionsOfPort().front();
  const QPolygon route = link->Vertices();
  const QPoint linkEnd = link->Source()->OwnerSymbol() == speed ? route.front() : route.back();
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
  ASSERT_EQ(controller()->History()->count(), 1);
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(body->Bounds().topLeft(), blockAt);
  EXPECT_EQ(speed->AttachPoint(), portAt);
  EXPECT_EQ(end(), linkEnd);
  controller()->ExecuteCommand(vcmd::kRedo);
  EXPECT_EQ(body->Bounds().topLeft(), blockAt + QPoint(40, 60));
}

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
    const QPoint before = body->Bounds().topLeft();
    QTest::keyClick(view.get(), Qt::Key(s.key), s.mods);
    EXPECT_EQ(body->Bounds().topLeft() - before, s.delta) << s.key;
  }
  EXPECT_EQ(controller()->History()->count(), 6);
  while (controller()->History()->canUndo()) controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(body->Bounds().topLeft(), at);
  model.SetReadOnly(true);
  QTest::keyClick(view.get(), Qt::Key_Left);
  EXPECT_EQ(body->Bounds().topLeft(), at);
}

TEST_F(ViewInput, ResizeByTheRightHandleScalesTheBlockAndUndoRestoresIt) {
  VBlockComponent* body = Block("BodySensor");
  controller()->SelectSymbols({body});
  const QRect before = body->Bounds();
  const QPoint handle = At(QPoint(before.right(), before.center().y()));
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, handle);
  ASSERT_EQ(controller()->GetState(), kStateResize);
  controller()->OnMouseMove({}, Qt::LeftButton, handle + QPoint(50, 0));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, handle + QPoint(50, 0));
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
    if (HasFatalFailure()) return;
    ecu = new VNT_ECUComponent();
    ecu->AppendChild(Part<mr::canvas::RectShape>("NT_ECU_Body", QRect(600, 380, 100, 50)));
    // The stored edit properties let the user resize it.
    ecu->Properties().Set(mr::canvas::prop::kCanResize, std::int32_t{1});
    node = new VNT_NodeComponent();
    node->AppendChild(Part<mr::canvas::ClosedCurveShape>("NT_NodeCircle", QRect(760, 395, 20, 20)));
    line = new VDrivingLineComponent();
    auto* path = new mr::canvas::LineShape();
    path->SetName(QStringLiteral("DrivingPath"));
    path->points = QPolygon({QPoint(845, 300), QPoint(845, 540)});
    path->Properties().Set(mr::canvas::prop::kLineWidth, std::int32_t{3});
    line->AppendChild(path);
    block = new VSequenceBlockComponent();
    block->AppendChild(Part<mr::canvas::RectShape>("BorderLine", QRect(830, 400, 30, 60)));
    block->drivingLine = line;
    for (Component* c : std::initializer_list<Component*>{ecu, node, line, block}) model.AppendSymbol(c);
    QApplication::processEvents();
  }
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
  const auto clickSelects = [&](QPoint at) {
    controller()->ClearSelection();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(at));
    const auto& selected = controller()->Selection();
    return std::find(selected.begin(), selected.end(), cluster) != selected.end();
  };
  EXPECT_TRUE(clickSelects(QPoint(300, 200)));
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
  controller()->OnMouseMove({}, Qt::LeftButton, At(handle + QPoint(150, 0)));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(handle + QPoint(150, 0)));
  EXPECT_NEAR(ecu->Bounds().width(), VNT_ECUComponent::kMaxSide, 1);
  EXPECT_EQ(ecu->Bounds().left(), before.left());
  KeepScreenshot(view.get(), QStringLiteral("topology_symbols_edited"));
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_NEAR(ecu->Bounds().width(), before.width(), 1);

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
  EXPECT_EQ(block->Bounds().left(), blockAt.left());
  EXPECT_EQ(block->Bounds().bottom(), line->EndPoint().y());
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(block->Bounds(), blockAt);
  // The lifeline, dragged by its path above the block, moves sideways only and takes the block.
  const QRect lineAt = line->Bounds();
  Drag(QPoint(845, 330), QPoint(-60, 40));
  EXPECT_EQ(line->Bounds(), lineAt.translated(-60, 0));
  EXPECT_EQ(block->Bounds(), blockAt.translated(-60, 0));
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(line->Bounds(), lineAt);
  EXPECT_EQ(block->Bounds(), blockAt);
}

// Each of the eight handles grows the block outwards and leaves the opposite sides where they
// were: the block never jumps, whatever the parity of its width and height.
TEST_F(ViewInput, EveryResizeHandleKeepsTheOppositeSidesInPlace) {
  VBlockComponent* body = Block("BodySensor");
  const QPoint outward[8] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}};
  for (int k = 0; k < 8; ++k) {
    for (const QPoint odd : {QPoint(0, 0), QPoint(1, 1)}) {
      SCOPED_TRACE(testing::Message() << "handle " << k << ", odd " << odd.x());
      // A width and height of either parity.
      const QRect start = body->Bounds();
      body->RememberPositions();
      body->ResizeWithPorts(double(start.width() + odd.x()) / start.width(), double(start.height() + odd.y()) / start.height(),
                            QPointF(start.topLeft()));
      body->InvalidateBounds();
      controller()->SelectSymbols({body});
      const QRect before = body->Bounds();
      const QPoint handle = At(SelectionHandlePoints(before)[std::size_t(k)]);
      QTest::mousePress(view->viewport(), Qt::LeftButton, {}, handle);
      ASSERT_EQ(controller()->GetState(), kStateResize);
      const QPoint to = At(SelectionHandlePoints(before)[std::size_t(k)] + 40 * outward[k]);
      controller()->OnMouseMove({}, Qt::LeftButton, to);
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
      const QRect after = body->Bounds();
      const QPoint d = outward[k];
      if (d.x() > 0) { EXPECT_EQ(after.left(), before.left()); }
      if (d.x() < 0) { EXPECT_NEAR(after.right(), before.right(), 1); }
      if (d.x() != 0) { EXPECT_GT(after.width(), before.width() + 20); }
      if (d.x() == 0) { EXPECT_NEAR(after.center().x(), before.center().x(), 1); }
      if (d.y() > 0) { EXPECT_EQ(after.top(), before.top()); }
      if (d.y() < 0) { EXPECT_NEAR(after.bottom(), before.bottom(), 1); }
      if (d.y() != 0) { EXPECT_GT(after.height(), before.height() + 20); }
      if (d.y() == 0) { EXPECT_NEAR(after.center().y(), before.center().y(), 1); }
      controller()->ExecuteCommand(vcmd::kUndo);
      EXPECT_NEAR(body->Bounds().left(), before.left(), 1);
      EXPECT_NEAR(body->Bounds().top(), before.top(), 1);
      EXPECT_NEAR(body->Bounds().width(), before.width(), 2);
      EXPECT_NEAR(body->Bounds().height(), before.height(), 2);
    }
  }
}

// ---- connector drawing ----

TEST_F(ViewInput, AConnectorBetweenCompatiblePortsIsMadeOnceInTheModel) {
  VInterfaceComponent* from = ports.at(QStringLiteral("Diag_ChassisSensor"));
  VInterfaceComponent* to = ports.at(QStringLiteral("Diag_BodySensor"));
  // The status bar says what to pick, and with which port the connector starts.
  QStringList prompts;
  SetGraphicProgressSink([&](int message, quintptr, const QString& text) {
    if (message == kGraphicMessageString) prompts << text;
  });
  controller()->ExecuteCommand(vcmd::kDrawConnector);
  EXPECT_EQ(controller()->GetState(), kStateConnectorStart);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(from->AttachPoint()));
  ASSERT_EQ(controller()->GetState(), kStateConnectorEnd);
  SetGraphicProgressSink({});
  ASSERT_GE(prompts.size(), 2);
  EXPECT_EQ(prompts.front(), "Select a port prototype to connect");
  EXPECT_EQ(prompts.back(), "Select a port prototype to connect with port prototype <Diag> of <ChassisSensor>")
      << prompts.join(u'|').toStdString();
  QTest::mouseMove(view->viewport(), At(to->AttachPoint()));
  EXPECT_TRUE(controller()->ConnectorTargetAcceptable());
  EXPECT_EQ(controller()->GetCursorId(), vcursor::kConnectOk);
  const QImage green = view->grab().toImage();
  green.save(ScreenshotFile(QStringLiteral("ctl41_connect_green")));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(to->AttachPoint()));
  EXPECT_EQ(ModelConnectors(), 4u);
  EXPECT_EQ(DiagramConnectors(), 4u);
  // Ready for the next connector.
  EXPECT_EQ(controller()->GetState(), kStateConnectorStart);
  bool joined = false;
  for (VConnectionComponent* c : from->ConnectionsOfPort()) joined = joined || c->SecondEndPortSymbol() == to || c->FirstEndPortSymbol() == to;
  EXPECT_TRUE(joined);
  // The same pair again is refused: the two are joined already.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(from->AttachPoint()));
  EXPECT_FALSE(controller()->ConnectorTargetAcceptable());
  controller()->OnMouseMove({}, {}, At(to->AttachPoint()));
  EXPECT_FALSE(controller()->ConnectorTargetAcceptable());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(to->AttachPoint()));
  EXPECT_EQ(ModelConnectors(), 4u);
  EXPECT_EQ(DiagramConnectors(), 4u);
}

// A connector from one of the composition's own ports: the prompt names the port alone.
TEST_F(ViewInput, DrawingFromAnOwnPortNamesThePortAlone) {
  QStringList prompts;
  SetGraphicProgressSink([&](int message, quintptr, const QString& text) {
    if (message == kGraphicMessageString) prompts << text;
  });
  controller()->ExecuteCommand(vcmd::kDrawConnector);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(ports.at(QStringLiteral("DiagIn"))->AttachPoint()));
  SetGraphicProgressSink({});
  ASSERT_EQ(controller()->GetState(), kStateConnectorEnd);
  ASSERT_FALSE(prompts.isEmpty());
  EXPECT_EQ(prompts.back(), "Select a port prototype to connect with port prototype <DiagIn>");
}

TEST_F(ViewInput, NoConnectorBetweenIncompatiblePortsAndEscapeStepsBack) {
  VInterfaceComponent* from = ports.at(QStringLiteral("Speed_BodySensor"));
  VInterfaceComponent* to = ports.at(QStringLiteral("Diag_ChassisSensor"));  // two providers
  controller()->ExecuteCommand(vcmd::kDrawConnector);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(from->AttachPoint()));
  ASSERT_EQ(controller()->GetState(), kStateConnectorEnd);
  QTest::mouseMove(view->viewport(), At(to->AttachPoint()));
  EXPECT_FALSE(controller()->ConnectorTargetAcceptable());
  EXPECT_EQ(controller()->GetCursorId(), vcursor::kConnectNone);
  view->grab().toImage().save(ScreenshotFile(QStringLiteral("ctl41_connect_red")));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(to->AttachPoint()));
  EXPECT_EQ(ModelConnectors(), 3u);
  EXPECT_EQ(DiagramConnectors(), 3u);
  EXPECT_EQ(controller()->GetState(), kStateConnectorEnd);
  QTest::keyRelease(view.get(), Qt::Key_Escape);
  EXPECT_EQ(controller()->GetState(), kStateConnectorStart);
  QTest::keyRelease(view.get(), Qt::Key_Escape);
  EXPECT_EQ(controller()->GetState(), kStateIdle);
}

// A port that takes no connector says why in the status bar, while the mouse is over it and
// after a click on it; away from it the prompt comes back.
TEST_F(ViewInput, ARefusedConnectorSaysWhyInTheStatusBar) {
  const struct {
    const char *from, *to, *why;
  } cases[] = {
      {"Speed_BodySensor", "Diag_ChassisSensor",
       "Cannot connect <Speed> of <BodySensor> with <Diag> of <ChassisSensor>: both provide"},
      {"DiagIn", "Speed_ChassisSensor",
       "Cannot connect <DiagIn> with <Speed> of <ChassisSensor>: interfaces differ: Diag and Speed"},
      {"DiagIn", "Diag_ChassisSensor",
       "Cannot connect <DiagIn> with <Diag> of <ChassisSensor>: a delegation connector joins an inner and an outer "
       "port of one direction"},
      {"Diag_BodySensor", "Speed_BodySensor",
       "Cannot connect <Diag> of <BodySensor> with <Speed> of <BodySensor>: interfaces differ: Diag and Speed"},
      {"Speed_BodySensor", "Speed_ChassisSensor",
       "Cannot connect <Speed> of <BodySensor> with <Speed> of <ChassisSensor>: they are connected already"},
  };
  QStringList prompts;
  SetGraphicProgressSink([&](int message, quintptr, const QString& text) {
    if (message == kGraphicMessageString) prompts << text;
  });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    controller()->ExecuteCommand(vcmd::kDrawConnector);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(ports.at(QString::fromLatin1(c.from))->AttachPoint()));
    ASSERT_EQ(controller()->GetState(), kStateConnectorEnd);
    const QString prompt = prompts.value(prompts.size() - 1);
    prompts.clear();
    const QPoint to = At(ports.at(QString::fromLatin1(c.to))->AttachPoint());
    controller()->OnMouseMove({}, {}, to);
    EXPECT_FALSE(controller()->ConnectorTargetAcceptable());
    EXPECT_EQ(prompts.join(u'|').toStdString(), c.why);
    controller()->OnMouseMove({}, {}, to + QPoint(1, 0));  // the same port: told once
    EXPECT_EQ(prompts.size(), 1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(prompts.value(prompts.size() - 1).toStdString(), c.why);
    EXPECT_EQ(ModelConnectors(), 3u);
    controller()->OnMouseMove({}, {}, QPoint(2, 2));
    EXPECT_EQ(prompts.value(prompts.size() - 1).toStdString(), prompt.toStdString());
    QTest::keyRelease(view.get(), Qt::Key_Escape);
    QTest::keyRelease(view.get(), Qt::Key_Escape);
    ASSERT_EQ(controller()->GetState(), kStateIdle);
  }
  SetGraphicProgressSink({});
}

TEST_F(ViewInput, PanInterruptsConnectorDrawingAndContinueResumesIt) {
  controller()->ExecuteCommand(vcmd::kDrawConnector);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(ports.at(QStringLiteral("Diag_ChassisSensor"))->AttachPoint()));
  ASSERT_EQ(controller()->GetState(), kStateConnectorEnd);
  controller()->ExecuteCommand(vcmd::kPanMode);
  EXPECT_EQ(controller()->GetState(), kStatePan);
  EXPECT_TRUE(controller()->UpdateCommand(vcmd::kResume).enabled);
  EXPECT_TRUE(controller()->UpdateCommand(vcmd::kPanMode).checked);
  // Zoom by click from pan keeps the stored connector state.
  controller()->ExecuteCommand(vcmd::kZoomInMode);
  EXPECT_EQ(controller()->GetInterruptedState(), kStateConnectorEnd);
  controller()->ExecuteCommand(vcmd::kResume);
  EXPECT_EQ(controller()->GetState(), kStateConnectorEnd);
  EXPECT_EQ(controller()->GetCursorId(), vcursor::kConnectNone);
  EXPECT_FALSE(controller()->UpdateCommand(vcmd::kResume).enabled);
  controller()->ExecuteCommand(vcmd::kSelectMode);
  EXPECT_EQ(controller()->GetState(), kStateIdle);
}

TEST_F(ViewInput, PanModeDragsTheCanvasAndRightClickKeepsTheMode) {
  model.SetCanvasSize(QSize(4000, 4000));
  view->OnModelUpdate(&model, 0);
  controller()->ExecuteCommand(vcmd::kPanMode);
  const int h = view->horizontalScrollBar()->value();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(400, 300));
  controller()->OnMouseMove({}, Qt::LeftButton, QPoint(300, 300));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
  EXPECT_EQ(view->horizontalScrollBar()->value(), h + 100);
  EXPECT_TRUE(controller()->OnRightButtonUp({}, QPoint(10, 10)));
  EXPECT_EQ(controller()->GetState(), kStatePan);
  QTest::keyRelease(view.get(), Qt::Key_Escape);
  EXPECT_EQ(controller()->GetState(), kStateIdle);
}

TEST_F(ViewInput, ModePromptAndZoomGoToTheMainWindow) {
  std::vector<std::pair<int, QString>> messages;
  SetGraphicProgressSink([&](int message, quintptr w, const QString& text) {
    messages.emplace_back(message, message == kGraphicZoomMessage ? QString::number(w) : text);
  });
  controller()->ExecuteCommand(vcmd::kPanMode);
  controller()->ExecuteCommand(vcmd::kSelectMode);
  view->SetMagnification(85, 85);
  controller()->ExecuteCommand(vcmd::kZoomIn);
  controller()->ExecuteCommand(vcmd::kZoomPresetFirst);
  controller()->ExecuteCommand(vcmd::kActualSize);
  const std::vector<std::pair<int, QString>> want = {
      {kGraphicMessageString, QStringLiteral("Pan the canvas")},
      {kGraphicMessageString, QStringLiteral("Select or move objects")},
      {kGraphicZoomMessage, QStringLiteral("118")},
      {kGraphicZoomMessage, QStringLiteral("25")},
      {kGraphicZoomMessage, QStringLiteral("100")},
  };
  EXPECT_EQ(messages, want);
  EXPECT_EQ(view->MagnificationX(), 85);
  // While pan mode is on, its update shows the prompt again with the mouse over the view only.
  controller()->ExecuteCommand(vcmd::kPanMode);
  messages.clear();
  QCursor::setPos(view->viewport()->mapToGlobal(QPoint(-500, -500)));
  controller()->UpdateCommand(vcmd::kPanMode);
  EXPECT_TRUE(messages.empty());
  QCursor::setPos(view->viewport()->mapToGlobal(QPoint(50, 50)));
  if (controller()->IsCursorInView()) {  // the platform lets the cursor be placed
    controller()->UpdateCommand(vcmd::kPanMode);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front().second, "Pan the canvas");
  }
  SetGraphicProgressSink(nullptr);
}

TEST_F(ViewInput, CtrlDoubleClickOnABlockLaysOutItsPorts) {
  VBlockComponent* body = Block("BodySensor");
  VInterfaceComponent* speed = ports.at(QStringLiteral("Speed_BodySensor"));
  // The provided port pushed to the bottom of its side: the layout puts it back near its partner.
  speed->MoveBy(0, 80);
  const QPoint moved = speed->AttachPoint();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(body->BodyRect().center()));
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, At(body->BodyRect().center()));
  EXPECT_EQ(speed->AttachPoint(), moved);  // without Ctrl nothing is laid out
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, At(body->BodyRect().center()));
  EXPECT_EQ(speed->AttachPoint(), moved - QPoint(0, 80));  // back beside its partner
  ASSERT_TRUE(controller()->History()->canUndo());
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(speed->AttachPoint(), moved);
  EXPECT_EQ(controller()->GetState(), kStateIdle);
}

// The diagram's own menu (structure sheets show their items' menus instead).
TEST_F(ViewInput, TheCanvasMenuReadsTopToBottom) {
  view->SetController(std::make_unique<VGraphicController>(view.get()));
  QMenu menu;
  controller()->FillCanvasMenu(&menu);
  QStringList items;
  for (QAction* a : menu.actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items.join(u'|'),
            "Continue interrupted action|Selection Mode|Pan Mode|-|Zoom to Fit|Zoom in the Canvas|Zoom out the Canvas|-|"
            "Show or hide the grid\nShow/Hide the Grid|Snap to Grid|Edit Grid Properties...|-|Page Bounds|Canvas Size...");
  EXPECT_FALSE(menu.actions().first()->isEnabled());
}

TEST_F(ViewInput, ALibraryComponentTypeDroppedBecomesAPrototypeOnTheSheet) {
  auto type = t.Find(QStringLiteral("/Swcs/Chassis/Sensor"));
  ASSERT_TRUE(type);
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kDragDropMimeType), ComponentTypeDragText(type.Get()));
  const std::size_t before = model.Children().size();
  QDragEnterEvent enter(At(QPoint(300, 400)), Qt::CopyAction, mime, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(At(QPoint(300, 400))), Qt::CopyAction, mime, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_GT(model.Children().size(), before);
  const std::size_t after = model.Children().size();
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  data->GetFunction()->CollectBlocks(&blocks);
  EXPECT_EQ(blocks.size(), 3u);
  ASSERT_EQ(controller()->Selection().size(), 1u);
  EXPECT_EQ(controller()->Selection().front()->Bounds().topLeft(), QPoint(300, 400));
  data->Reload();  // the sheet claims the new prototype
  EXPECT_EQ(data->Sheets().front()->GetObjectMap(0).size(), 3u);
  // Foreign text is refused and changes nothing.
  auto* foreign = new QMimeData;
  foreign->setText(QStringLiteral("no drag text"));
  QDragEnterEvent refused(At(QPoint(300, 400)), Qt::CopyAction, foreign, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &refused);
  EXPECT_FALSE(refused.isAccepted());
  QDropEvent other(QPointF(At(QPoint(300, 400))), Qt::CopyAction, foreign, Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &other);
  EXPECT_FALSE(other.isAccepted());
  EXPECT_EQ(model.Children().size(), after);
  delete mime;
  delete foreign;
}

// A composition cannot hold a prototype of itself nor of a composition that holds it: the drop
// is refused with the model service's own text, and nothing is made.
TEST_F(ViewInput, ADroppedTypeThatWouldMakeTheCompositionContainItselfIsRefused) {
  struct Case {
    const char* type;
    bool refused;
  };
  // A composition beside it that holds a prototype of it.
  auto outer = t.ComponentType(t.Find(QStringLiteral("/Swcs/Body/Compositions")), QStringLiteral("Outer"), 77);
  ASSERT_TRUE(t.Prototype(outer, QStringLiteral("Inner"), t.Find(QStringLiteral(VIEW_BODY))));
  const Case cases[] = {
      {"/Swcs/Body/Compositions/Outer", true},  // holds the composition
      {VIEW_BODY, true},                        // the composition itself
      {"/Swcs/Chassis/Sensor", false},          // unrelated
  };
  std::size_t blocksBefore = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto type = t.Find(QString::fromLatin1(c.type));
    ASSERT_TRUE(type);
    QMimeData mime;
    mime.setData(QString::fromLatin1(kDragDropMimeType), ComponentTypeDragText(type.Get()));
    ScriptedRunner boxes;
    const std::size_t symbols = model.Children().size();
    QDragEnterEvent enter(At(QPoint(300, 400)), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(At(QPoint(300, 400))), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    std::vector<VSmartPtr<VComponentPrototype>> blocks;
    data->GetFunction()->CollectBlocks(&blocks);
    if (c.refused) {
      EXPECT_EQ(blocks.size(), blocksBefore);
      EXPECT_EQ(model.Children().size(), symbols);
      const QString expected = QStringLiteral("%1 cannot be used in %2: the composition would contain itself.")
                                   .arg(QString::fromLatin1(c.type), QStringLiteral(VIEW_BODY));
      EXPECT_EQ(boxes.texts, QStringList{expected});
    } else {
      EXPECT_EQ(blocks.size(), ++blocksBefore);
      EXPECT_GT(model.Children().size(), symbols);
      EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
    }
  }
}

// The sheet places prototypes of the component kinds a composition holds: a service component
// dragged over it is refused and makes nothing; an NV block component is placed.
TEST_F(ViewInput, AServiceComponentTypeIsRefusedByTheSheetAndAnNvBlockComponentPlaced) {
  struct Case {
    const char* name;
    int kindObject;
    bool placed;
  };
  const Case cases[] = {{"Logger", 195, false}, {"Store", 272, true}};
  std::size_t blocksBefore = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto type = t.ComponentType(t.Find(QStringLiteral("/Swcs/Body")), QString::fromLatin1(c.name), c.kindObject);
    ASSERT_TRUE(type);
    QMimeData mime;
    mime.setData(QString::fromLatin1(kDragDropMimeType), ComponentTypeDragText(type.Get()));
    ScriptedRunner boxes;
    QDragEnterEvent enter(At(QPoint(300, 400)), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.placed);
    QDropEvent drop(QPointF(At(QPoint(300, 400))), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    std::vector<VSmartPtr<VComponentPrototype>> blocks;
    data->GetFunction()->CollectBlocks(&blocks);
    EXPECT_EQ(blocks.size(), c.placed ? ++blocksBefore : blocksBefore);
    EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.texts.join(u'|').toStdString();
  }
}

// Other elements dragged onto the sheet are taken as the frame takes them, copied in as a paste
// makes it: a port interface gives a port, another composition's prototype a copy; a service
// interface is refused, and so is a prototype whose type would let the composition contain itself.
TEST_F(ViewInput, InterfacesAndOtherCompositionsPrototypesDroppedAreTakenAsTheFrameTakesThem) {
  // The program's data manager works on the open workspace.
  struct Workspace {
    explicit Workspace(mr::objsrv::TestingModel& t) { GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root())); }
    ~Workspace() { GetDataManager()->ClearModel(); }
  } workspace(t);
  auto outer = t.ComponentType(t.Find(QStringLiteral("/Swcs/Body/Compositions")), QStringLiteral("Rear"), 77);
  ASSERT_TRUE(t.Prototype(outer, QStringLiteral("RearSensor"), t.Find(QStringLiteral("/Swcs/Chassis/Sensor"))));
  ASSERT_EQ(t.Find(QStringLiteral("/Shared/Interfaces/Diag"))->SetProperty(mr::objsrv::Prop::IsService, QVariant(true)), S_OK);
  const auto children = [&](int childKind) {
    ComPtr<mr::objsrv::IElement> front = t.Find(QStringLiteral(VIEW_BODY)), owner = front;
    if (childKind == mr::objsrv::kind::kComponentPrototype) bo::GetComponentKindObject(front.Get(), &owner);
    QStringList out;
    for (const auto& c : vmodel::Children(owner.Get(), childKind)) out << vmodel::ShortName(c.Get());
    out.sort();
    return out;
  };
  struct Case {
    const char* path;
    int kind;
    bool accepted;
    QStringList ports, prototypes;  // afterwards
    QString refusal;
  };
  const QString cycle = QStringLiteral("%1 cannot be used in %1: the composition would contain itself.").arg(VIEW_BODY);
  const QStringList ports0{"DiagIn", "SpeedOut"}, protos0{"BodySensor", "ChassisSensor"};
  const Case cases[] = {
      {"/Shared/Interfaces/Speed", mr::objsrv::kind::kPortInterface, true, {"DiagIn", "Speed", "SpeedOut"}, protos0, {}},
      {"/Shared/Interfaces/Diag", mr::objsrv::kind::kPortInterface, false, {"DiagIn", "Speed", "SpeedOut"}, protos0, {}},
      {"/Swcs/Body/Compositions/Rear/RearSensor", mr::objsrv::kind::kComponentPrototype, true,
       {"DiagIn", "Speed", "SpeedOut"}, {"BodySensor", "ChassisSensor", "RearSensor"}, {}},
      {"/Ecu/BodyEcu/Front", mr::objsrv::kind::kComponentPrototype, true,
       {"DiagIn", "Speed", "SpeedOut"}, {"BodySensor", "ChassisSensor", "RearSensor"}, cycle},
  };
  ASSERT_EQ(children(mr::objsrv::kind::kPortPrototype), ports0);
  ASSERT_EQ(children(mr::objsrv::kind::kComponentPrototype), protos0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto element = t.Find(QString::fromLatin1(c.path));
    ASSERT_TRUE(element);
    QString key;
    element->GetKey(&key);
    VDndEntry entry;
    entry.object = VDndPart{c.kind, key.toLatin1()};
    QMimeData mime;
    mime.setData(QString::fromLatin1(kDragDropMimeType), BuildDragDropText({entry}));
    ScriptedRunner boxes;
    QDragEnterEvent enter(At(QPoint(300, 400)), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    EXPECT_EQ(enter.isAccepted(), c.accepted);
    QDropEvent drop(QPointF(At(QPoint(300, 400))), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    EXPECT_EQ(children(mr::objsrv::kind::kPortPrototype), c.ports);
    EXPECT_EQ(children(mr::objsrv::kind::kComponentPrototype), c.prototypes);
    EXPECT_EQ(boxes.texts, c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
  }
}

// ---- delete, reconnect, canvas size ----

TEST_F(ViewInput, DeleteTakesAPrototypeWithItsConnectorsOutOfModelAndDiagramInOneStep) {
  VBlockComponent* body = Block("BodySensor");
  controller()->SelectSymbols({body});
  // The user is asked, the three connectors named; No keeps everything, Yes deletes.
  ScriptedBoxes boxes;
  SetMessageBoxRunner(&boxes);
  boxes.questionDefault = IDNO;
  QTest::keyClick(view.get(), Qt::Key_Delete);
  ASSERT_EQ(boxes.texts.size(), 1);
  EXPECT_TRUE(boxes.texts.front().startsWith(u"Delete BodySensor?"_qs)) << boxes.texts.front().toStdString();
  EXPECT_EQ(boxes.texts.front().count(u"\n- "_qs), 3) << boxes.texts.front().toStdString();
  EXPECT_EQ(ModelConnectors(), 3u);
  EXPECT_TRUE(Block("BodySensor"));
  boxes.questionDefault = IDYES;
  controller()->SelectSymbols({body});
  QTest::keyClick(view.get(), Qt::Key_Delete);
  SetMessageBoxRunner(nullptr);
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  data->GetFunction()->CollectBlocks(&blocks);
  EXPECT_EQ(blocks.size(), 1u);
  EXPECT_EQ(ModelConnectors(), 0u);  // all three reach the body sensor
  EXPECT_EQ(DiagramConnectors(), 0u);
  EXPECT_FALSE(Block("BodySensor"));
  for (Component* c : model.Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) { EXPECT_FALSE(p->GetKey().endsWith(u"_BodySensor")); }
  EXPECT_TRUE(controller()->Selection().empty());
}

TEST_F(ViewInput, ARefusedDeleteChangesNeitherModelNorDiagram) {
  // The composition locked: the model refuses, nothing leaves.
  auto comp = t.Find(QStringLiteral(VIEW_BODY));
  ASSERT_EQ(comp.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  const std::size_t symbols = model.Children().size();
  controller()->SelectSymbols({Block("BodySensor"), ports.at(QStringLiteral("SpeedOut"))});
  EXPECT_FALSE(controller()->DeleteSelection());
  EXPECT_EQ(model.Children().size(), symbols);
  EXPECT_EQ(ModelConnectors(), 3u);
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  data->GetFunction()->CollectBlocks(&blocks);
  EXPECT_EQ(blocks.size(), 2u);
}

TEST_F(ViewInput, AConnectorEndDraggedToAnotherPortRepointsItInOneChange) {
  // A second chassis sensor, and the sheet drawn again with it.
  ASSERT_TRUE(sheet->CreateBlock(QStringLiteral("Spare"), t.Find(QStringLiteral("/Swcs/Chassis/Sensor")).Get()));
  data->Reload();
  sheet = data->Sheets().front();
  view->SetModel(nullptr);
  model.DeleteAllSymbols();
  ports = BuildSheetDiagram(model, sheet);
  view->SetModel(&model);
  VInterfaceComponent* body = ports.at(QStringLiteral("Speed_BodySensor"));
  VInterfaceComponent* chassis = ports.at(QStringLiteral("Speed_ChassisSensor"));
  VInterfaceComponent* spare = ports.at(QStringLiteral("Speed_Spare"));
  VConnectionComponent* link = nullptr;
  for (VConnectionComponent* c : chassis->ConnectionsOfPort()) link = c;
  ASSERT_TRUE(link);
  const int end = link->Target()->OwnerSymbol() == chassis ? 1 : 0;
  const QPoint endAt = end == 1 ? link->Vertices().back() : link->Vertices().front();
  controller()->SelectSymbols({link});
  // Escape while dragging leaves it as it was.
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(endAt));
  ASSERT_EQ(controller()->GetState(), kStateReconnectArmed);
  controller()->OnMouseMove({}, Qt::LeftButton, At(spare->AttachPoint()));
  EXPECT_EQ(controller()->GetState(), kStateReconnect);
  EXPECT_TRUE(controller()->ConnectorTargetAcceptable());
  QTest::keyRelease(view.get(), Qt::Key_Escape);
  EXPECT_EQ(controller()->GetState(), kStateIdle);
  EXPECT_EQ(VGraphicController::EndPortSymbol(link, end), chassis);
  // Over a port that cannot take it: red, the status bar says why (the end kept first, as a
  // connector being drawn names the port it started from), and a release there changes nothing
  // and brings the prompt back.
  QStringList prompts;
  SetGraphicProgressSink([&](int message, quintptr, const QString& text) {
    if (message == kGraphicMessageString) prompts << text;
  });
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(endAt));
  controller()->OnMouseMove({}, Qt::LeftButton, At(ports.at(QStringLiteral("Diag_Spare"))->AttachPoint()));
  EXPECT_FALSE(controller()->ConnectorTargetAcceptable());
  controller()->OnMouseMove({}, Qt::LeftButton, At(ports.at(QStringLiteral("Diag_Spare"))->AttachPoint()) + QPoint(1, 0));
  EXPECT_EQ(prompts.join(u'|').toStdString(),
            "Cannot connect <Speed> of <BodySensor> with <Diag> of <Spare>: both provide");
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(ports.at(QStringLiteral("Diag_Spare"))->AttachPoint()));
  EXPECT_EQ(VGraphicController::EndPortSymbol(link, end), chassis);
  EXPECT_EQ(prompts.value(prompts.size() - 1).toStdString(), "Select or move objects");
  // Over the port the end is at now there is nothing to say.
  prompts.clear();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(endAt));
  controller()->OnMouseMove({}, Qt::LeftButton, At(ports.at(QStringLiteral("Speed_ChassisSensor"))->AttachPoint()));
  EXPECT_TRUE(prompts.isEmpty()) << prompts.join(u'|').toStdString();
  QTest::keyRelease(view.get(), Qt::Key_Escape);
  SetGraphicProgressSink({});
  // Onto the spare sensor's speed port.
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, At(endAt));
  controller()->OnMouseMove({}, Qt::LeftButton, At(spare->AttachPoint()));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, At(spare->AttachPoint()));
  EXPECT_EQ(VGraphicController::EndPortSymbol(link, end), spare);
  EXPECT_EQ(VGraphicController::EndPortSymbol(link, 1 - end), body);
  EXPECT_EQ(ModelConnectors(), 3u);
  QStringList ends;
  std::vector<VSmartPtr<VSoftwareDesignConnection>> all;
  data->GetFunction()->CollectConnections(&all);
  for (const auto& c : all) ends << c->GetFirstEndText() + u'|' + c->GetSecondEndText();
  ends.sort();
  EXPECT_EQ(ends, (QStringList{"Diag_BodySensor|DiagIn", "Speed_BodySensor|SpeedOut", "Speed_BodySensor|Speed_Spare"}));
}

TEST_F(ViewInput, TheCanvasSizeDialogRaisesTooSmallValues) {
  ScriptedBoxes boxes;
  SetMessageBoxRunner(&boxes);
  struct Entry {
    const char* width;
    const char* height;
  };
  std::vector<Entry> entries = {{"abc", "10"}, {"10", "10"}};
  VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
    for (const Entry& e : entries) {
      d->findChild<QLineEdit*>(QStringLiteral("18102"))->setText(QString::fromLatin1(e.width));
      d->findChild<QLineEdit*>(QStringLiteral("18103"))->setText(QString::fromLatin1(e.height));
      d->findChild<QPushButton*>(QStringLiteral("1"))->click();
      if (d->result() == IDOK) return IDOK;
    }
    return int(IDCANCEL);
  });
  const QSize extent = model.GetExtent();
  controller()->ExecuteCommand(vcmd::kCanvasSize);
  SetModalDialogRunner(std::move(previous));
  SetMessageBoxRunner(nullptr);
  ASSERT_EQ(boxes.texts.size(), 2);
  EXPECT_EQ(boxes.texts[0], "Please enter a number between 0 and 5000.");
  const double w = extent.width() / VGraphicViewport::kUnitsPerMm, h = extent.height() / VGraphicViewport::kUnitsPerMm;
  EXPECT_EQ(boxes.texts[1], QStringLiteral("Entered values exceed minimal size of the canvas.\nThe size is adjusted to <%1,%2>.")
                                .arg(w, 0, 'f', 2)
                                .arg(h, 0, 'f', 2));
  EXPECT_NEAR(model.CanvasSize().width(), extent.width(), 1);
  EXPECT_NEAR(model.CanvasSize().height(), extent.height(), 1);
}

TEST_F(ViewInput, TheGridDialogSetsGridSnapAndSpacing) {
  ScriptedBoxes boxes;
  SetMessageBoxRunner(&boxes);
  QStringList spacings = {QStringLiteral("0"), QStringLiteral("5")};
  VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
    d->findChild<QCheckBox*>(QStringLiteral("61491"))->setChecked(false);
    d->findChild<QCheckBox*>(QStringLiteral("61492"))->setChecked(true);
    for (const QString& v : spacings) {
      d->findChild<QLineEdit*>(QStringLiteral("61493"))->setText(v);
      d->findChild<QLineEdit*>(QStringLiteral("61494"))->setText(QStringLiteral("2.5"));
      d->findChild<QPushButton*>(QStringLiteral("1"))->click();
      if (d->result() == IDOK) return IDOK;
    }
    return int(IDCANCEL);
  });
  controller()->ExecuteCommand(vcmd::kGridProperties);
  SetModalDialogRunner(std::move(previous));
  SetMessageBoxRunner(nullptr);
  EXPECT_EQ(boxes.texts.size(), 1);  // the spacing 0 was refused
  EXPECT_EQ(view->GetSettingsText().section(u' ', 0, 2), "0 1 0");
  EXPECT_EQ(view->GetSettingsText().section(u' ', 8), "5.000000 2.500000");
  // Snapping follows the new spacing: 5 mm are about 19 units, 2.5 mm about 9.
  EXPECT_EQ(view->Snap(QPoint(20, 7)), QPoint(19, 9));
}

TEST_F(ViewInput, KeypadZoomKeepsTheCentreAndTabCyclesTheBlocks) {
  model.SetCanvasSize(QSize(4000, 4000));
  view->OnModelUpdate(&model, 0);
  view->SetVisibleOrigin(QPoint(200, 100));
  const QPoint centre = view->ToLogical(view->viewport()->rect().center());
  QTest::keyClick(view.get(), Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(view->MagnificationX(), 115);
  const QPoint after = view->ToLogical(view->viewport()->rect().center());
  EXPECT_LE((after - centre).manhattanLength(), 2);
  QTest::keyClick(view.get(), Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(view->MagnificationX(), 100);
  // Plain minus is no zoom key.
  QTest::keyClick(view.get(), Qt::Key_Minus);
  EXPECT_EQ(view->MagnificationX(), 100);
  VBlockComponent* body = Block("BodySensor");
  VBlockComponent* chassis = Block("ChassisSensor");
  controller()->SelectSymbols({body});
  QTest::keyClick(view.get(), Qt::Key_Tab);
  EXPECT_EQ(controller()->Primary(), chassis);
  QTest::keyClick(view.get(), Qt::Key_Tab);
  EXPECT_EQ(controller()->Primary(), body);
  controller()->SelectSymbols({body, chassis});
  QTest::keyClick(view.get(), Qt::Key_Tab);
  EXPECT_EQ(controller()->Selection().size(), 2u);  // two selected: nothing cycles
}

TEST_F(ViewInput, DropPositionCodes) {
  VBlockComponent* body = Block("BodySensor");
  const QRect area = body->BodyRect();
  struct Case {
    QPoint at;
    int code;
  };
  const Case cases[] = {
      {area.center() - QPoint(20, 0), 1 + 16},             // left of the canvas middle, the block's left half
      {area.center() + QPoint(20, 0), 1 + 32},             // its right half
      {QPoint(area.right() + 60, area.bottom() - 5), 1 + 8},  // beside it: no symbol under the point
      {QPoint(2500, 2500), 2},                             // right of the middle, nothing near
  };
  for (const Case& c : cases) EXPECT_EQ(controller()->GetDropPositionCode(At(c.at)), c.code) << c.at.x() << "," << c.at.y();
  body->MoveTo(QPoint(2000, 600));
  EXPECT_EQ(controller()->GetDropPositionCode(At(Block("BodySensor")->BodyRect().center() - QPoint(20, 0))), 2 + 16);
}

TEST_F(ViewInput, TheStructureViewKeepsItsSettingsBehindTheSheetName) {
  sheet->SetValue(QString(), QStringLiteral("6 Sheet1 0 0 1 100 100 0 0 255 5.000000 5.000000"));
  view->LoadSettings();
  EXPECT_EQ(view->GetSettingsText(), "0 0 1 100 100 0 0 255 5.000000 5.000000");
  view->SetGridShown(true);
  view->StoreSettings();
  EXPECT_EQ(sheet->GetValue(), "6 Sheet1 1 0 1 100 100 0 0 255 5.000000 5.000000");
}

// ---- viewport ----

TEST(ViewZoom, StepsAndPresetsFollowTheTable) {
  EnsureViewApp();
  VGraphicViewport v;
  v.resize(400, 300);
  struct Preset {
    int percent;
    int magnification;
  };
  for (const Preset& p : {Preset{25, 22}, {50, 43}, {75, 64}, {90, 77}, {100, 85}, {110, 94}, {125, 107}, {150, 128},
                          {200, 170}, {400, 340}, {30, 25}, {5, 25}}) {
    v.SetZoomPercent(p.percent);
    EXPECT_EQ(v.MagnificationX(), p.magnification) << p.percent;
    EXPECT_EQ(v.MagnificationY(), p.magnification) << p.percent;
  }
  v.SetMagnification(85, 85);
  v.ZoomInAt(QPoint(10, 10), false);
  EXPECT_EQ(v.MagnificationX(), 100);
  EXPECT_EQ(v.DisplayedZoom(), 117);
  v.SetMagnification(1490, 1490);
  v.ZoomInAt(QPoint(10, 10), false);
  EXPECT_EQ(v.MagnificationX(), 1490);
  v.SetMagnification(19, 19);
  v.ZoomOutAt(QPoint(10, 10), false);
  EXPECT_EQ(v.MagnificationX(), 19);
  v.SetMagnification(20, 20);
  v.ZoomOutAt(QPoint(10, 10), false);
  EXPECT_EQ(v.MagnificationX(), 5);
  for (int cmd = vcmd::kZoomPresetFirst; cmd <= vcmd::kZoomPresetLast; ++cmd)
    EXPECT_EQ(MagnificationOfPercent(ZoomPresetPercent(cmd)), (std::array{22, 43, 64, 77, 85, 94, 107, 128, 170, 340})[cmd - vcmd::kZoomPresetFirst]);
}

TEST(ViewZoom, SettingsTextRoundTrip) {
  EnsureViewApp();
  VGraphicViewport v;
  v.resize(400, 300);
  v.ResetSettings();
  EXPECT_EQ(v.GetSettingsText(), "1 1 0 85 85 0 0 0 3.175000 3.175000");
  struct Case {
    const char* text;
    const char* after;
  };
  const Case cases[] = {
      {"1 0 1 100 100 0 0", "1 0 1 100 100 0 0 65280 2.000000 2.000000"},
      {"1 1 0 85 85 0 0 255 5.0 5.0", "1 1 0 85 85 0 0 255 5.000000 5.000000"},
      {"0 1 0 85 85 0 0 255 5.0", "1 1 0 85 85 0 0 0 3.175000 3.175000"},
      {"", "1 1 0 85 85 0 0 0 3.175000 3.175000"},
  };
  for (const Case& c : cases) {
    v.ApplySettingsText(QStringLiteral("0 0 1 50 50 0 0 65280 2.0 2.0"));
    v.ApplySettingsText(QString::fromLatin1(c.text));
    EXPECT_EQ(v.GetSettingsText(), QString::fromLatin1(c.after)) << c.text;
  }
  v.ApplySettingsText(QStringLiteral("0 0 1 50 50 0 0 65280 2.0 2.0"));
  v.ApplySettingsText(QStringLiteral("grid 1 1"));
  EXPECT_EQ(v.GetSettingsText(), "0 0 1 50 50 0 0 65280 2.000000 2.000000");
}

}  // namespace

namespace {

TEST_F(ViewInput, ATipShowsTheLabelOfABlockOrPortAndNoneElsewhere) {
  QString text;
  QRect area;
  VBlockComponent* body = Block("BodySensor");
  ASSERT_TRUE(view->HitTestToolTip(At(body->BodyRect().center()), &text, &area));
  auto design = VSmartPtr<VObject>(static_cast<VObject*>(body->GetClient()));
  EXPECT_EQ(text, design->GetLabelText());
  EXPECT_FALSE(text.isEmpty());
  EXPECT_TRUE(area.contains(At(body->BodyRect().center())));
  // A connector and the empty canvas have none.
  QPoint onLine;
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
  const std::vector<mr::canvas::Component*> symbols(gone->Children().begin(), gone->Children().end());
  ASSERT_FALSE(symbols.empty());
  plain.GetController()->SelectSymbols(symbols);
  ASSERT_FALSE(plain.GetController()->Selection().empty());
  gone.reset();
  EXPECT_EQ(plain.GetModel(), nullptr);
  EXPECT_EQ(plain.scene(), nullptr);
  EXPECT_TRUE(plain.GetController()->Selection().empty());
  plain.SetModel(&model);
  EXPECT_EQ(plain.GetModel(), &model);
  EXPECT_EQ(plain.scene(), model.Scene());
  plain.SetModel(nullptr);
}

TEST_F(ViewInput, AConnectorVertexMovesWithTheMouseAndUndoAndEscapePutTheRouteBack) {
  VConnectionComponent* link = nullptr;
  for (mr::canvas::Component* c : model.Children())
    if (auto* l = dynamic_cast<VConnectionComponent*>(c); l && l->Vertices().size() >= 4) link = l;
  ASSERT_TRUE(link);
  controller()->SelectSymbols({link});
  const QPolygon before = link->Vertices();
  const int i = 1;
  QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(before[i]));
  EXPECT_EQ(controller()->GetState(), kStateVertexMove);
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

}  // namespace

namespace {

TEST_F(ViewInput, APortDraggedAcrossItsBlockTakesTheOtherSideAndUndoTurnsItBack) {
  VInterfaceComponent* port = ports.at("Speed_BodySensor");
  VBlockComponent* body = Block("BodySensor");
  ASSERT_EQ(port->OwningBlock(), body);
  const int side = VGraphicInterface(port).GetPortSide();
  const QPoint attach = port->AttachPoint();
  const std::size_t links = port->ConnectionsOfPort().size();
  controller()->SelectSymbols({port});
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
  const int edge = side == 0 ? b.left() + b.width() : b.left();
  EXPECT_LE(std::abs(port->AttachPoint().x() - edge), 20) << port->AttachPoint().x() << " " << edge;
  view->grab().save(ScreenshotFile(QStringLiteral("ctl41_port_turned")));
  ASSERT_TRUE(controller()->History()->canUndo());
  controller()->ExecuteCommand(vcmd::kUndo);
  EXPECT_EQ(VGraphicInterface(port).GetPortSide(), side);
  EXPECT_EQ(port->AttachPoint(), attach);
}

}  // namespace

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
