// The sheet tab window over the composition's two sheets: the tabs and their stored layout, new,
// rename and delete of sheets through the new-sheet dialog and the message boxes, export of every
// sheet, and one connector drawing that every sheet's controller follows.
#include <array>

#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "graphics/diagram/sheet_model.h"
#include "graphics/diagram/symbol_drag_data.h"
#include "diagram_views/sheet_tab_window.h"
#include "tests/diagram_views/view_fixture.h"
#include "tests/util/scripted_runner.h"

namespace {

class SheetTabs : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    view.reset();
    SetMessageBoxRunner(&boxes);
    sheets.SetDataInterface(VSmartPtr<VIAppDataInterface>(data.Get()));
    sheets.SetModelClass(QStringLiteral("VGraphicModel"));
    first = dynamic_cast<VGraphicModel*>(sheets.FindComponent(QStringLiteral("0")));
    ASSERT_TRUE(first);
    BuildSheetDiagram(*first, data->GetSheet(QStringLiteral("0")));
    dynamic_cast<VGraphicModel*>(sheets.FindComponent(QStringLiteral("1")))->SetInput(true);
    // The stored layout is the file's own: "100 1  16 Sheet1<||>Sheet2".
    tabs = std::make_unique<VGraphicTabWnd>(&sheets);
    tabs->resize(900, 600);
    tabs->OnInitialUpdate();
    tabs->show();
  }
  void TearDown() override {
    SetModalDialogRunner({});
    tabs.reset();
    SetMessageBoxRunner(nullptr);
    ViewFixture::TearDown();
  }
  // The new-sheet dialog answers with the name (OK), or is cancelled for an empty script.
  void AnswerDialog(QStringList names, bool shift = false) {
    SetModalDialogRunner([this, names, shift](QDialog* d) mutable {
      captions << d->windowTitle();
      if (auto* check = d->findChild<QCheckBox*>(QStringLiteral("16118"))) {
        checkEnabled << check->isEnabled();
        check->setChecked(shift);
      }
      while (!names.isEmpty()) {
        d->findChild<QLineEdit*>(QStringLiteral("16015"))->setText(names.takeFirst());
        d->findChild<QPushButton*>(QStringLiteral("1"))->click();
        if (d->result() == IDOK) return IDOK;
      }
      return int(IDCANCEL);
    });
  }

  // The diagnosis ports of the two sensors on the first sheet.
  std::pair<VInterfaceComponent*, VInterfaceComponent*> DiagPorts() const {
    VInterfaceComponent* from = nullptr;
    VInterfaceComponent* to = nullptr;
    for (mr::canvas::Component* c : first->Children())
      if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) {
        if (p->GetKey() == u"Diag_ChassisSensor") from = p;
        if (p->GetKey() == u"Diag_BodySensor") to = p;
      }
    return {from, to};
  }

  ScriptedBoxes boxes;
  VGraphicSheetModel sheets;
  VGraphicModel* first = nullptr;
  std::unique_ptr<VGraphicTabWnd> tabs;
  QStringList captions;
  QList<bool> checkEnabled;
};

TEST_F(SheetTabs, TabsFollowTheSheetsAndTheStoredLayout) {
  ASSERT_EQ(tabs->GetTabCount(), 2);
  EXPECT_EQ(tabs->GetTabLabels(), (QStringList{"Sheet1", "Sheet2"}));
  // "100 1  16 Sheet1<||>Sheet2": the second tab is active.
  EXPECT_EQ(data->ReadWindowStatus(), "100 1  16 Sheet1<||>Sheet2");
  EXPECT_EQ(tabs->GetActiveTab(), 1);
  tabs->ApplyTabOrder({QStringLiteral("Sheet2"), QStringLiteral("Sheet1")});
  EXPECT_EQ(tabs->GetTabLabels(), (QStringList{"Sheet2", "Sheet1"}));
  EXPECT_EQ(tabs->GetSheetName(0), "Sheet2");
  EXPECT_EQ(tabs->SheetOfView(tabs->GetViewAt(1))->GetSheetKey(), "0");
  tabs->ActivateTab(0);
  tabs->StoreViewSettings();
  EXPECT_EQ(data->ReadWindowStatus(), "100 0  16 Sheet2<||>Sheet1");
  EXPECT_EQ(data->ReadSheetSettings(QStringLiteral("1")), "6 Sheet2 1 1 0 85 85 0 0 0 3.175000 3.175000");
  // Read back into a window of its own.
  VGraphicTabWnd again(&sheets);
  again.OnInitialUpdate();
  EXPECT_EQ(again.GetTabLabels(), (QStringList{"Sheet2", "Sheet1"}));
  EXPECT_EQ(again.GetActiveTab(), 0);
  EXPECT_TRUE(again.ActivateSheetByName(QStringLiteral("Sheet1")));
  EXPECT_EQ(again.GetActiveTab(), 1);
  EXPECT_FALSE(again.ActivateSheetByName(QString()));
}

// Older layout texts: three numbers with a first one below 100 carry the active index third and
// no labels; 100 with two numbers the active index second; an index past the tabs shows the first.
TEST_F(SheetTabs, OlderLayoutTextsActivateTheirTabAndKeepTheOrder) {
  struct Row {
    const char* text;
    int active;
  };
  const Row rows[] = {{"5 6 1", 1}, {"100 1 0", 1}, {"100 7  16 Sheet2<||>Sheet1", 0}, {"", 0}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    data->WriteWindowStatus(QString::fromLatin1(r.text));
    VGraphicTabWnd again(&sheets);
    again.OnInitialUpdate();
    EXPECT_EQ(again.GetActiveTab(), r.active);
  }
  // The labels of the last text reorder the tabs.
  data->WriteWindowStatus(QStringLiteral("100 1  16 Sheet2<||>Sheet1"));
  VGraphicTabWnd reordered(&sheets);
  reordered.OnInitialUpdate();
  EXPECT_EQ(reordered.GetTabLabels(), (QStringList{"Sheet2", "Sheet1"}));
  EXPECT_EQ(reordered.GetActiveTab(), 1);
}

TEST_F(SheetTabs, ANewSheetIsNamedInTheDialogWhichRefusesUsedAndEmptyNames) {
  tabs->ActivateTab(0);
  AnswerDialog({QStringLiteral("Sheet2"), QString(), QStringLiteral("Rear part")});
  EXPECT_TRUE(tabs->InsertSheet(0));
  EXPECT_EQ(captions, QStringList{"New sheet"});  // nothing selected: the caption given, no shift
  EXPECT_EQ(checkEnabled, QList<bool>{false});
  EXPECT_EQ(boxes.Firsts(), "Sheet name already exists|Please ensure the following conditions:");
  EXPECT_EQ(tabs->GetTabLabels(), (QStringList{"Sheet1", "Rear part", "Sheet2"}));
  EXPECT_EQ(data->Sheets().size(), 3u);
  EXPECT_TRUE(data->FindSheetByName(QStringLiteral("Rear part")));
  // Cancel adds nothing.
  AnswerDialog({});
  EXPECT_TRUE(tabs->InsertSheet(0));
  EXPECT_EQ(tabs->GetTabCount(), 3);
}

TEST_F(SheetTabs, ShiftingTheSelectedBlocksOntoANewSheet) {
  tabs->ActivateTab(0);
  VGraphicViewport* v = tabs->GetViewAt(0);
  for (mr::canvas::Component* c : first->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == u"ChassisSensor") v->GetController()->SelectSymbols({b});
  ASSERT_EQ(v->GetController()->Selection().size(), 1u);
  AnswerDialog({QStringLiteral("Chassis")}, true);
  tabs->InsertSheet(0);
  EXPECT_EQ(captions, QStringList{"New Sheet"});
  EXPECT_EQ(checkEnabled, QList<bool>{true});
  VComponentTypeSheet* chassis = data->FindSheetByName(QStringLiteral("Chassis"));
  ASSERT_TRUE(chassis);
  EXPECT_EQ(chassis->GetObjectMap(0).size(), 1u);
  EXPECT_TRUE(chassis->GetObjectMap(0).count(QStringLiteral("ChassisSensor")));
  EXPECT_TRUE(v->GetController()->Selection().empty());
}

TEST_F(SheetTabs, RenameRefusesUsedAndEmptyNamesAndKeepsTheNameOnTheSheet) {
  EXPECT_FALSE(tabs->RenameSheet(0, QStringLiteral("Sheet2"), false));
  EXPECT_FALSE(tabs->RenameSheet(0, QString(), false));
  EXPECT_TRUE(tabs->RenameSheet(0, QString(), true));  // silent: nothing shown, nothing changed
  EXPECT_EQ(boxes.Firsts(), "Sheet name already exists|Please ensure the following conditions:");
  EXPECT_TRUE(tabs->RenameSheet(0, QStringLiteral("Front part"), false));
  EXPECT_EQ(tabs->GetTabLabels(), (QStringList{"Front part", "Sheet2"}));
  EXPECT_EQ(data->ReadSheetSettings(QStringLiteral("0")).section(u' ', 0, 2), "10 Front part");
  // Through the dialog: its own name is accepted without a rename, another's keeps it open.
  tabs->ActivateTab(1);
  AnswerDialog({QStringLiteral("Front part"), QStringLiteral("Sheet2")});
  EXPECT_TRUE(tabs->RenameSheetWithDialog(1));
  EXPECT_EQ(captions, QStringList{"Edit sheet"});
  EXPECT_EQ(tabs->GetTabLabels(), (QStringList{"Front part", "Sheet2"}));
}

TEST_F(SheetTabs, DeletingASheetAsksToShiftItsComponentsAndCancelKeepsIt) {
  boxes.answers = {IDCANCEL};
  EXPECT_FALSE(tabs->DeleteSheet(0));
  EXPECT_EQ(boxes.Firsts(), "All components will be shifted to the sheet [Sheet2]. Continue?");
  EXPECT_EQ(tabs->GetTabCount(), 2);
  EXPECT_EQ(data->Sheets().size(), 2u);
  boxes.answers = {IDOK};
  EXPECT_TRUE(tabs->DeleteSheet(0));
  EXPECT_EQ(tabs->GetTabLabels(), QStringList{"Sheet2"});
  ASSERT_EQ(data->Sheets().size(), 1u);
  EXPECT_EQ(data->Sheets().front()->GetObjectMap(0).size(), 2u);  // both prototypes came along
  // The last sheet stays.
  EXPECT_FALSE(tabs->DeleteSheet(0));
  EXPECT_FALSE(tabs->CanDeleteSheet());
}

TEST_F(SheetTabs, MoveSheetsReordersTheTabsAndKeepsTheActiveSheet) {
  tabs->ActivateTab(0);
  QString caption;
  SetModalDialogRunner([&](QDialog* d) {
    caption = d->windowTitle();
    d->findChild<QPushButton*>(QStringLiteral("37783"))->click();  // the preselected active sheet down
    d->findChild<QPushButton*>(QStringLiteral("1"))->click();
    return d->result();
  });
  EXPECT_TRUE(tabs->MoveSheets());
  EXPECT_EQ(caption, "Move sheets");
  EXPECT_EQ(tabs->GetTabLabels(), (QStringList{"Sheet2", "Sheet1"}));
  EXPECT_EQ(tabs->GetSheetName(tabs->GetActiveTab()), "Sheet1");
  EXPECT_EQ(tabs->SheetOfView(tabs->GetViewAt(0))->GetSheetKey(), "1");
}

TEST_F(SheetTabs, ExportAllWritesOneFilePerSheet) {
  tabs->RenameSheet(1, QStringLiteral("Empty"), false);
  EXPECT_EQ(tabs->ExportSheets(dir.path(), QStringLiteral("P"), 1), 2);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("PSheet1.jpg"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("PEmpty.jpg"))));
  EXPECT_EQ(tabs->ExportSheets(dir.path(), QStringLiteral("P"), 7), 0);
}

// Drops the drag's data on the view at the logical point, as the drag loop would.
Qt::DropAction DropOn(VGraphicViewport* target, QDrag* drag, QPoint logical) {
  const QPoint at = target->ToDevice(logical);
  QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
  QApplication::sendEvent(target->viewport(), &enter);
  if (!enter.isAccepted()) return Qt::IgnoreAction;
  QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
  QApplication::sendEvent(target->viewport(), &drop);
  return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

TEST_F(SheetTabs, ABlockDraggedOntoAnotherSheetMovesThere) {
  VGraphicViewport* from = tabs->GetViewAt(0);
  VGraphicViewport* to = tabs->GetViewAt(1);
  VBlockComponent* chassis = nullptr;
  for (mr::canvas::Component* c : first->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == u"ChassisSensor") chassis = b;
  ASSERT_TRUE(chassis);
  const QPoint press = from->ToDevice(chassis->BodyRect().center());
  VDragRunner previous = SetDragRunner([&](QDrag* drag) { return DropOn(to, drag, QPoint(200, 300)); });
  from->GetController()->OnLeftButtonDown({}, press);
  EXPECT_EQ(from->GetController()->GetState(), kStateDragPending);
  from->GetController()->OnMouseMove({}, Qt::LeftButton, press + QPoint(10, 0));
  SetDragRunner(std::move(previous));
  EXPECT_EQ(from->GetController()->GetState(), kStateIdle);
  VComponentTypeSheet* second = data->GetSheet(QStringLiteral("1"));
  EXPECT_TRUE(second->GetObjectMap(0).count(QStringLiteral("ChassisSensor")));
  EXPECT_FALSE(data->GetSheet(QStringLiteral("0"))->GetObjectMap(0).count(QStringLiteral("ChassisSensor")));
  // The block left the first diagram with its ports, and stands on the second with them.
  for (mr::canvas::Component* c : first->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) { EXPECT_NE(b->GetKey(), u"ChassisSensor"); }
  int ports = 0;
  VBlockComponent* arrived = nullptr;
  for (mr::canvas::Component* c : to->GetModel()->Children()) {
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) arrived = b;
    ports += dynamic_cast<VInterfaceComponent*>(c) != nullptr;
  }
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->GetKey(), "ChassisSensor");
  EXPECT_EQ(arrived->Bounds().topLeft(), QPoint(200, 300));
  EXPECT_EQ(ports, 2);
  // Dropped on its own view, a block only moves there, by the pointer's displacement (the block
  // stays under the pointer where it was grabbed).
  VBlockComponent* body = nullptr;
  for (mr::canvas::Component* c : first->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) body = b;
  ASSERT_TRUE(body);
  previous = SetDragRunner([&](QDrag* drag) { return DropOn(from, drag, QPoint(500, 400)); });
  const QPoint grabbed = body->BodyRect().center();
  const QPoint again = from->ToDevice(grabbed);
  const QPoint corner = body->Bounds().topLeft();
  from->GetController()->OnLeftButtonDown({}, again);
  from->GetController()->OnMouseMove({}, Qt::LeftButton, again + QPoint(10, 0));
  SetDragRunner(std::move(previous));
  EXPECT_EQ(body->Bounds().topLeft(), from->Snap(corner + QPoint(500, 400) - from->ToLogical(again)));
  EXPECT_TRUE(data->GetSheet(QStringLiteral("0"))->GetObjectMap(0).count(QStringLiteral("BodySensor")));
}

// What a diagram shows of its blocks, ports and connectors, relative to one point.
struct DrawnForm {
  std::map<QString, QRect> blocks;
  std::map<QString, QRect> ports;
  std::map<QString, QPolygon> links;  // by their end ports' keys
  bool operator==(const DrawnForm&) const = default;
};
void PrintTo(const DrawnForm& f, std::ostream* os) {
  auto rect = [](const QRect& r) { return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
  for (const auto& [k, r] : f.blocks) *os << k.toStdString() << rect(r).toStdString() << ' ';
  for (const auto& [k, r] : f.ports) *os << k.toStdString() << rect(r).toStdString() << ' ';
  for (const auto& [k, v] : f.links) {
    *os << k.toStdString() << ':';
    for (const QPoint& p : v) *os << ' ' << p.x() << ',' << p.y();
  }
}
DrawnForm FormOf(const VGraphicModel& m, QPoint origin, const QStringList& blocks) {
  DrawnForm f;
  for (mr::canvas::Component* c : m.Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && blocks.contains(b->GetKey())) {
      f.blocks[b->GetKey()] = b->Bounds().translated(-origin);
      for (VInterfaceComponent* p : b->PortSet()) {
        f.ports[p->GetKey()] = p->Bounds().translated(-origin);
        for (VConnectionComponent* l : p->ConnectionsOfPort())
          if (l->Model() == &m && l->FirstEndPortSymbol() == p && l->SecondEndPortSymbol() &&
              blocks.contains(l->SecondEndPortSymbol()->OwningBlock() ? l->SecondEndPortSymbol()->OwningBlock()->GetKey() : QString()))
            f.links[p->GetKey() + u'>' + l->SecondEndPortSymbol()->GetKey()] = l->Vertices().translated(-origin);
      }
    }
  return f;
}

// Two blocks and the connector between them, redrawn by the user (a block wider, a port lower, a
// route with a detour), dragged together onto the other sheet: they arrive as they were drawn,
// the first one's corner on the drop point, and the stored diagrams of both sheets say so.
TEST_F(SheetTabs, BlocksDraggedOntoAnotherSheetKeepTheirDrawnForm) {
  VGraphicViewport* from = tabs->GetViewAt(0);
  VGraphicViewport* to = tabs->GetViewAt(1);
  auto* second = dynamic_cast<VGraphicModel*>(to->GetModel());
  ASSERT_TRUE(second);
  VBlockComponent* chassis = nullptr;
  VBlockComponent* body = nullptr;
  for (mr::canvas::Component* c : first->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) (b->GetKey() == u"ChassisSensor" ? chassis : body) = b;
  ASSERT_TRUE(chassis && body);
  VConnectionComponent* link = nullptr;
  for (VInterfaceComponent* p : chassis->PortSet())
    for (VConnectionComponent* l : p->ConnectionsOfPort()) link = l;
  ASSERT_TRUE(link);
  // The user's drawing: the chassis block wider and taller, its first port 40 lower, the
  // connector round a detour below both blocks.
  const QRect r = chassis->Bounds();
  chassis->ScaleAbout(1.5, 1.25, QPointF(r.topLeft()));
  chassis->PortSet().front()->Translate(0, 40);
  link->Reroute();
  QPolygon detour = link->Vertices();
  const int below = std::max(chassis->Bounds().bottom(), body->Bounds().bottom()) + 60;
  detour = QPolygon({detour.first(), QPoint(detour.first().x() + 20, detour.first().y()), QPoint(detour.first().x() + 20, below),
                     QPoint(detour.last().x() - 20, below), QPoint(detour.last().x() - 20, detour.last().y()), detour.last()});
  link->SetVertices(detour);
  const QStringList keys{"ChassisSensor", "BodySensor"};
  const DrawnForm before = FormOf(*first, chassis->Bounds().topLeft(), keys);
  ASSERT_EQ(before.links.size(), 1u);
  ASSERT_EQ(before.links.begin()->second, detour.translated(-chassis->Bounds().topLeft()));

  from->GetController()->SelectSymbols({chassis, body, link});
  const QPoint press = from->ToDevice(chassis->BodyRect().center());
  QByteArray carried;
  VDragRunner previous = SetDragRunner([&](QDrag* drag) {
    carried = drag->mimeData()->data(QString::fromLatin1(kDiagramSymbolsMimeType));
    return DropOn(to, drag, QPoint(200, 300));
  });
  from->GetController()->OnLeftButtonDown({}, press);
  ASSERT_EQ(from->GetController()->GetState(), kStateDragPending);
  from->GetController()->OnMouseMove({}, Qt::LeftButton, press + QPoint(10, 0));
  SetDragRunner(std::move(previous));

  // The drag carried the press point, the composition's own ports at the far end of the blocks'
  // delegation connectors as neighbours, and the two blocks, their four ports and the connector
  // between them; cut short, the data is refused whole.
  {
    VSymbolDragData read;
    ASSERT_TRUE(read.Read(carried));
    EXPECT_EQ(read.Press(), from->ToLogical(press));
    QStringList neighbours;
    for (mr::canvas::Component* c : read.Neighbours())
      if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) neighbours << p->GetKey();
    neighbours.sort();
    EXPECT_EQ(neighbours, (QStringList{"DiagIn", "SpeedOut"}));
    int blocks = 0, ports = 0, links = 0;
    for (mr::canvas::Component* c : read.Moved()) {
      blocks += dynamic_cast<VBlockComponent*>(c) != nullptr;
      ports += dynamic_cast<VInterfaceComponent*>(c) != nullptr;
      links += dynamic_cast<VConnectionComponent*>(c) != nullptr;
    }
    EXPECT_EQ((std::array{blocks, ports, links}), (std::array{2, 4, 1}));
    VSymbolDragData cut;
    EXPECT_FALSE(cut.Read(carried.left(carried.size() - 3)));
    EXPECT_TRUE(cut.Moved().empty());
  }

  // Gone from the first sheet, symbols and design alike.
  for (mr::canvas::Component* c : first->Children()) {
    auto* b = dynamic_cast<VBlockComponent*>(c);
    EXPECT_FALSE(b && keys.contains(b->GetKey()));
    EXPECT_FALSE(dynamic_cast<VConnectionComponent*>(c) && static_cast<VConnectionComponent*>(c)->GetKey().contains(u"Speed"));
  }
  EXPECT_TRUE(data->GetSheet(QStringLiteral("0"))->GetObjectMap(0).empty());
  EXPECT_EQ(data->GetSheet(QStringLiteral("1"))->GetObjectMap(0).size(), 2u);
  // On the second as drawn: the chassis block's corner on the drop point, its partner, ports and
  // connector where they stood beside it.
  VBlockComponent* arrived = nullptr;
  for (mr::canvas::Component* c : second->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == u"ChassisSensor") arrived = b;
  ASSERT_TRUE(arrived);
  EXPECT_EQ(arrived->Bounds().topLeft(), QPoint(200, 300));
  EXPECT_EQ(FormOf(*second, arrived->Bounds().topLeft(), keys), before);
  // Bound to the design again: the blocks to their prototypes, the connector to its connection.
  for (mr::canvas::Component* c : second->Children()) EXPECT_TRUE(c->GetClient()) << c->GetName().toStdString();
  EXPECT_EQ(std::count_if(second->Children().begin(), second->Children().end(),
                          [](mr::canvas::Component* c) { return dynamic_cast<VConnectionComponent*>(c) != nullptr; }),
            1);

  // Stored and read back, each sheet's diagram holds what it shows.
  ASSERT_EQ(second->Save(), 1);
  ASSERT_EQ(first->Save(), 1);
  VGraphicModel stored;
  stored.SetOwner(VSmartPtr<VObject>(data->GetSheet(QStringLiteral("1"))));
  ASSERT_EQ(stored.Load(), 1);
  VBlockComponent* read = nullptr;
  for (mr::canvas::Component* c : stored.Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == u"ChassisSensor") read = b;
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Bounds().topLeft(), QPoint(200, 300));
  EXPECT_EQ(FormOf(stored, read->Bounds().topLeft(), keys), before);
  VGraphicModel left;
  left.SetOwner(VSmartPtr<VObject>(data->GetSheet(QStringLiteral("0"))));
  ASSERT_EQ(left.Load(), 1);
  EXPECT_TRUE(FormOf(left, QPoint(), keys).blocks.empty());
}

TEST_F(SheetTabs, AFreeOwnPortShiftsToTheChosenSheet) {
  VGraphicViewport* v = tabs->GetViewAt(0);
  VInterfaceComponent* diagIn = nullptr;
  for (mr::canvas::Component* c : first->Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->GetKey() == u"DiagIn") diagIn = p;
  ASSERT_TRUE(diagIn);
  // With its delegation connector it stays; once that is deleted it is free to go.
  v->GetController()->SelectSymbols({diagIn});
  EXPECT_FALSE(v->GetController()->UpdateCommand(vcmd::kShiftToSheet).enabled);
  v->GetController()->SelectSymbols({diagIn->ConnectionsOfPort().front()});
  ASSERT_TRUE(v->GetController()->DeleteSelection());
  v->GetController()->SelectSymbols({diagIn});
  EXPECT_TRUE(v->GetController()->UpdateCommand(vcmd::kShiftToSheet).enabled);
  SetModalDialogRunner([](QDialog* d) {
    d->findChild<QPushButton*>(QStringLiteral("1"))->click();
    return d->result();
  });
  EXPECT_TRUE(v->GetController()->ExecuteCommand(vcmd::kShiftToSheet));
  EXPECT_TRUE(data->GetSheet(QStringLiteral("1"))->GetObjectMap(1).count(QStringLiteral("DiagIn")));
  for (mr::canvas::Component* c : first->Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) {
      EXPECT_NE(p->GetKey(), u"DiagIn");
    }
}

TEST_F(SheetTabs, OneConnectorDrawingSpansTheSheets) {
  tabs->ActivateTab(0);
  VGraphicViewport* v = tabs->GetViewAt(0);
  VGraphicViewport* other = tabs->GetViewAt(1);
  v->GetController()->ExecuteCommand(vcmd::kDrawConnector);
  EXPECT_EQ(tabs->GetDrawingState(), 1);
  EXPECT_EQ(v->GetController()->GetState(), kStateConnectorStart);
  EXPECT_EQ(other->GetController()->GetState(), kStateConnectorStart);
  auto [from, to] = DiagPorts();
  ASSERT_TRUE(from && to);
  const std::size_t before = ModelConnectors();
  v->GetController()->OnLeftButtonDown({}, v->ToDevice(from->AttachPoint()));
  EXPECT_EQ(tabs->GetDrawingState(), 2);
  EXPECT_EQ(other->GetController()->GetState(), kStateConnectorEnd);
  v->GetController()->OnLeftButtonDown({}, v->ToDevice(to->AttachPoint()));
  EXPECT_EQ(ModelConnectors(), before + 1);
  EXPECT_EQ(tabs->GetDrawingState(), 1);
  tabs->End();
  EXPECT_EQ(tabs->GetDrawingState(), 0);
  EXPECT_EQ(v->GetController()->GetState(), kStateIdle);
  EXPECT_EQ(other->GetController()->GetState(), kStateIdle);
}

// With the user's show-connectivity setting on, the display of fitting ports is active from the
// chosen source until the connector is made or the step is cancelled.
class SheetTabsWithSettings : public SheetTabs {
 protected:
  bool WithConfigurator() const override { return true; }
};

TEST_F(SheetTabsWithSettings, TheConnectivityDisplayLastsFromTheSourceToTheConnector) {
  ASSERT_TRUE(conf);
  conf->SetShowConnectivity(true);
  tabs->ActivateTab(0);
  VGraphicViewport* v = tabs->GetViewAt(0);
  auto [from, to] = DiagPorts();
  ASSERT_TRUE(from && to);
  v->GetController()->ExecuteCommand(vcmd::kDrawConnector);
  v->GetController()->OnLeftButtonDown({}, v->ToDevice(from->AttachPoint()));
  EXPECT_EQ(tabs->GetDrawingState(), 2);
  EXPECT_TRUE(conf->GetConnectivityDisplayActive());
  tabs->End();  // back to picking a source
  EXPECT_EQ(tabs->GetDrawingState(), 1);
  EXPECT_FALSE(conf->GetConnectivityDisplayActive());
  v->GetController()->OnLeftButtonDown({}, v->ToDevice(from->AttachPoint()));
  EXPECT_TRUE(conf->GetConnectivityDisplayActive());
  v->GetController()->OnLeftButtonDown({}, v->ToDevice(to->AttachPoint()));
  EXPECT_EQ(tabs->GetDrawingState(), 1);
  EXPECT_FALSE(conf->GetConnectivityDisplayActive());
  // Off, the display stays off.
  conf->SetShowConnectivity(false);
  v->GetController()->OnLeftButtonDown({}, v->ToDevice(from->AttachPoint()));
  EXPECT_EQ(tabs->GetDrawingState(), 2);
  EXPECT_FALSE(conf->GetConnectivityDisplayActive());
  tabs->End();
  tabs->End();
  EXPECT_EQ(tabs->GetDrawingState(), 0);
}

// "Shift to sheet..." of the block menu: the selected blocks leave the sheet with their ports and
// the connectors at them, and the chosen sheet holds them.
TEST_F(SheetTabsWithSettings, SelectedBlocksShiftToTheChosenSheetWithTheirPortsAndConnectors) {
  VGraphicViewport* v = tabs->GetViewAt(0);
  VBlockComponent* body = nullptr;
  for (mr::canvas::Component* c : first->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == u"BodySensor") body = b;
  ASSERT_TRUE(body);
  std::size_t links = 0, others = 0;
  for (mr::canvas::Component* c : first->Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->OwningBlock() == body) links += p->ConnectionsOfPort().size();
  ASSERT_GT(links, 0u);
  for (mr::canvas::Component* c : first->Children()) others += dynamic_cast<VConnectionComponent*>(c) != nullptr;
  v->GetController()->SelectSymbols({body});
  ASSERT_TRUE(v->GetController()->UpdateCommand(int(scmd::kShiftBlocksToSheet)).enabled);
  SetModalDialogRunner([](QDialog* d) {
    d->findChild<QPushButton*>(QStringLiteral("1"))->click();
    return d->result();
  });
  EXPECT_TRUE(v->GetController()->ExecuteCommand(int(scmd::kShiftBlocksToSheet)));
  SetModalDialogRunner({});
  EXPECT_TRUE(data->GetSheet(QStringLiteral("1"))->GetObjectMap(0).count(QStringLiteral("BodySensor")));
  EXPECT_FALSE(data->GetSheet(QStringLiteral("0"))->GetObjectMap(0).count(QStringLiteral("BodySensor")));
  std::size_t left = 0;
  for (mr::canvas::Component* c : first->Children()) {
    EXPECT_NE(c, static_cast<mr::canvas::Component*>(body));
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) {
      EXPECT_NE(p->OwningBlock(), body);
    }
    left += dynamic_cast<VConnectionComponent*>(c) != nullptr;
  }
  EXPECT_EQ(left, others - links);
  // Nothing is selected now, so there is nothing to shift.
  EXPECT_FALSE(v->GetController()->UpdateCommand(int(scmd::kShiftBlocksToSheet)).enabled);
}

}  // namespace
