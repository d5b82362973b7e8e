// The diagram view's edits and settings: delete, reconnect, the canvas size and grid dialogs, the
// keypad's zoom and Tab, drop positions, and the settings kept behind the sheet's name.
#include "view_input_fixture.h"

namespace view_controller_test {
namespace {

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

}  // namespace
}  // namespace view_controller_test
