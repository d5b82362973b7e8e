// Connectors drawn on the diagram view against the model service's answer, the prompts in the
// status bar, pan and the other modes, and the canvas menu.
#include "view_input_fixture.h"

namespace view_controller_test {
namespace {

// ---- connector drawing ----

TEST_F(ViewInput, AConnectorBetweenCompatiblePortsIsMadeOnceInTheModel) {
  // Both ports are named Diag, one on each sensor block. The chassis sensor provides it and the
  // body sensor requires it, so this pair can be joined.
  VInterfaceComponent* from = ports.at(QStringLiteral("Diag_ChassisSensor"));
  VInterfaceComponent* to = ports.at(QStringLiteral("Diag_BodySensor"));
  // The status bar says what to pick, and with which port the connector starts.
  QStringList prompts;
  // The lambda holds a reference to the local list and keeps the text messages alone. Messages
  // with another code, such as the zoom message, also go through this sink and would spoil the
  // list.
  SetGraphicProgressSink([&](int message, quintptr, const QString& text) {
    if (message == kGraphicMessageString) prompts << text;
  });
  controller()->ExecuteCommand(vcmd::kDrawConnector);
  EXPECT_EQ(controller()->GetState(), kStateConnectorStart);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(from->AttachPoint()));
  ASSERT_EQ(controller()->GetState(), kStateConnectorEnd);
  // An empty sink replaces the lambda here, so the last entry in the list stays the prompt of the
  // click on the first port and nothing writes to the list later.
  SetGraphicProgressSink({});
  // At least two prompts are needed, one from the command and one from the click. Others may come
  // between them, which is why just the first and the last are compared.
  ASSERT_GE(prompts.size(), 2);
  EXPECT_EQ(prompts.front(), "Select a port prototype to connect");
  EXPECT_EQ(prompts.back(), "Select a port prototype to connect with port prototype <Diag> of <ChassisSensor>")
      << prompts.join(u'|').toStdString();
  // Moving over the target without a click is enough to have it judged: the flag and the cursor
  // must both change before the connector is made.
  QTest::mouseMove(view->viewport(), At(to->AttachPoint()));
  EXPECT_TRUE(controller()->ConnectorTargetAcceptable());
  EXPECT_EQ(controller()->GetCursorId(), vcursor::kConnectOk);
  const QImage green = view->grab().toImage();
  green.save(ScreenshotFile(QStringLiteral("ctl41_connect_green")));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(to->AttachPoint()));
  // The fixture sheet starts with three connectors, so the new one is the fourth. Model and
  // diagram are counted apart, because a connector drawn but not stored, or stored but not drawn,
  // would show in one count only.
  EXPECT_EQ(ModelConnectors(), 4u);
  EXPECT_EQ(DiagramConnectors(), 4u);
  // Ready for the next connector.
  EXPECT_EQ(controller()->GetState(), kStateConnectorStart);
  // The ends are compared both ways round, as the first end of the connector need not be the port
  // that was clicked first.
  bool joined = false;
  for (VConnectionComponent* c : from->ConnectionsOfPort()) joined = joined || c->SecondEndPortSymbol() == to || c->FirstEndPortSymbol() == to;
  EXPECT_TRUE(joined);
  // The same pair again is refused: the two are joined already.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(from->AttachPoint()));
  // The mouse has not been over a target since this click, so nothing is acceptable yet. An answer
  // left from the connector made before would show here.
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
  // This key has no block part, unlike Diag_ChassisSensor: the port belongs to the composition
  // itself. The prompt therefore lacks the "of <...>" that a port on a block gets.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(ports.at(QStringLiteral("DiagIn"))->AttachPoint()));
  SetGraphicProgressSink({});
  ASSERT_EQ(controller()->GetState(), kStateConnectorEnd);
  ASSERT_FALSE(prompts.isEmpty());
  EXPECT_EQ(prompts.back(), "Select a port prototype to connect with port prototype <DiagIn>");
}

// Drawing a connector has two stages, picking the first port and picking the second. A refused
// second port keeps the drawing in its second stage, so the user can try another target, and each
// Escape goes back one stage: from the second to the first, then to idle.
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
  // Escape is sent as a key release without a press, and that alone makes the controller step
  // back.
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
  // Each case draws from a fresh start and has to leave the sheet as it was, with three connectors
  // and the idle state, or the next case would begin wrongly.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    controller()->ExecuteCommand(vcmd::kDrawConnector);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, At(ports.at(QString::fromLatin1(c.from))->AttachPoint()));
    ASSERT_EQ(controller()->GetState(), kStateConnectorEnd);
    // This is the prompt naming the first port, kept to be compared once the mouse has left the
    // target. QStringList::value gives an empty string for an index out of range, so an empty list
    // fails a comparison instead of crashing.
    const QString prompt = prompts.value(prompts.size() - 1);
    // With the list emptied, the joined text below equals the reason only if the move sent exactly
    // one message. A second one would add a separator and its own text.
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
    // Two releases are needed, one to drop the first port and one to leave connector drawing.
    QTest::keyRelease(view.get(), Qt::Key_Escape);
    QTest::keyRelease(view.get(), Qt::Key_Escape);
    ASSERT_EQ(controller()->GetState(), kStateIdle);
  }
  SetGraphicProgressSink({});
}

// Pan puts the connector drawing aside with its state, and Continue is enabled just while there is
// such a state to go back to. The drawing returns to its second stage, so the first port need not
// be picked again.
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
  // Going from pan to zoom must not store pan as the interrupted state, or Continue would lead
  // back to pan and the started connector would be lost.
  EXPECT_EQ(controller()->GetInterruptedState(), kStateConnectorEnd);
  controller()->ExecuteCommand(vcmd::kResume);
  EXPECT_EQ(controller()->GetState(), kStateConnectorEnd);
  EXPECT_EQ(controller()->GetCursorId(), vcursor::kConnectNone);
  EXPECT_FALSE(controller()->UpdateCommand(vcmd::kResume).enabled);
  // Selection mode ends the drawing at once from its second stage, without the step back that
  // Escape makes.
  controller()->ExecuteCommand(vcmd::kSelectMode);
  EXPECT_EQ(controller()->GetState(), kStateIdle);
}

TEST_F(ViewInput, PanModeDragsTheCanvasAndRightClickKeepsTheMode) {
  // The canvas is made large so that the scroll bar has room for the drag, and the view is told of
  // the new size before its position is read.
  model.SetCanvasSize(QSize(4000, 4000));
  view->OnModelUpdate(&model, 0);
  controller()->ExecuteCommand(vcmd::kPanMode);
  const int h = view->horizontalScrollBar()->value();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(400, 300));
  controller()->OnMouseMove({}, Qt::LeftButton, QPoint(300, 300));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, QPoint(300, 300));
  // The canvas follows the mouse, so the scroll value goes the other way: from x 400 to 300 is 100
  // to the left and adds 100 to the value.
  EXPECT_EQ(view->horizontalScrollBar()->value(), h + 100);
  EXPECT_TRUE(controller()->OnRightButtonUp({}, QPoint(10, 10)));
  EXPECT_EQ(controller()->GetState(), kStatePan);
  QTest::keyRelease(view.get(), Qt::Key_Escape);
  EXPECT_EQ(controller()->GetState(), kStateIdle);
}

// One list takes both kinds of message in the order they were sent. A zoom message carries its
// percentage in the number and the others carry text, so the number is turned into text to compare
// them alike.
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
  // Percentages count from a magnification of 85: actual size reports 100 and leaves the view at
  // 85. The 118 after zooming in thus stands for a magnification of about 100, as 100 / 85 is
  // 1.176. Setting the magnification directly sends no message, so the list has no entry for it.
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
  // The lambda refers to the local vector, so it is taken out before the vector goes out of scope.
  SetGraphicProgressSink(nullptr);
}

TEST_F(ViewInput, CtrlDoubleClickOnABlockLaysOutItsPorts) {
  VBlockComponent* body = Block("BodySensor");
  VInterfaceComponent* speed = ports.at(QStringLiteral("Speed_BodySensor"));
  // The provided port pushed to the bottom of its side: the layout puts it back near its partner.
  speed->MoveBy(0, 80);
  // This shifted place is what both later checks refer to. The shift is made on the symbol
  // directly, so undoing the layout returns the port here and not to where the fixture drew it.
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
  // The sheet's controller is replaced by the plain one, whose menu is the one wanted here.
  view->SetController(std::make_unique<VGraphicController>(view.get()));
  QMenu menu;
  controller()->FillCanvasMenu(&menu);
  QStringList items;
  // Separators have no useful text, so a dash stands for each and the groups of the menu are
  // compared together with its items.
  for (QAction* a : menu.actions()) items << (a->isSeparator() ? QStringLiteral("-") : a->text());
  EXPECT_EQ(items.join(u'|'),
            "Continue interrupted action|Selection Mode|Pan Mode|-|Zoom to Fit|Zoom in the Canvas|Zoom out the Canvas|-|"
            "Show or hide the grid\nShow/Hide the Grid|Snap to Grid|Edit Grid Properties...|-|Page Bounds|Canvas Size...");
  // The first item continues an interrupted action, and this new controller has none.
  EXPECT_FALSE(menu.actions().first()->isEnabled());
}

}  // namespace
}  // namespace view_controller_test
