// Where the component type editor's diagrams put what is new: ports in free slots of their side,
// the composition's own ports with their labels, a default symbol reloaded, every layout edit
// saved and reopened as it was, and the room a first layout leaves for the labels.
#include "component_type_editor_fixture.h"

namespace component_type_editor_test {
namespace {

// Every port of the block stands on the edge of its side within the body, none nearer to another
// of its side than the taller of the two; the keys of the ports on each side from top to bottom.
std::vector<QStringList> ExpectPortsApartOnTheirSides(VBlockComponent* block) {
  std::vector<QStringList> bySide(2);
  const QRect body = block->BodyRect();
  std::multimap<int, VInterfaceComponent*> sides[2];
  for (VInterfaceComponent* p : block->PortSet()) {
    const int side = p->GetLocating();
    if (side != 0 && side != 1) continue;
    const QPoint a = p->AttachPoint();
    EXPECT_LE(std::abs(a.x() - (side == 0 ? body.left() : body.left() + body.width())), 1) << p->GetKey().toStdString();
    EXPECT_TRUE(a.y() > body.top() && a.y() < body.top() + body.height())
        << p->GetKey().toStdString() << " at " << a.y() << " body " << body.top() << ".." << body.top() + body.height();
    sides[side].emplace(a.y(), p);
  }
  for (int side = 0; side < 2; ++side) {
    const VInterfaceComponent* above = nullptr;
    for (const auto& [y, p] : sides[side]) {
      if (above) {
        EXPECT_GE(y - above->AttachPoint().y(), std::max(above->Bounds().height(), p->Bounds().height()))
            << above->GetKey().toStdString() << " and " << p->GetKey().toStdString();
      }
      above = p;
      bySide[static_cast<std::size_t>(side)] << p->GetKey();
    }
  }
  return bySide;
}

// Several ports made in one go come onto the port diagram in the order they were made, each in a
// free slot of its side of the body (the block grows to take them), none over another.
TEST_F(ComponentTypeDiagramTest, PortsMadeInOneGoTakeFreeSlotsOfTheirSideInTheOrderMade) {
  const QString type = u"/Demo/ComponentTypes/LightControl"_qs;
  VCTEInterfaceGraphicView* view = OpenPortDiagram(u"LightControl"_qs);
  ASSERT_TRUE(view && view->Model());
  ComPtr<mr::objsrv::IElement> lightControl = Element(type);
  ASSERT_TRUE(lightControl);
  QStringList made;
  VSmartPtr<VCreatePortPrototypeNotifyMessage> m(new VCreatePortPrototypeNotifyMessage);
  {
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    for (int k = 0; k < 6; ++k) {
      ComPtr<mr::objsrv::IElement> port;
      ASSERT_TRUE(SUCCEEDED(MakePortFromInterface(Element(u"/Demo/PortInterfaces/If_DoorState"_qs).Get(), lightControl.Get(), &port)));
      ASSERT_TRUE(port);
      made << vmodel::ShortName(port.Get());
      m->AddItem(GetDataManager()->CreateTypedDataItem(port.Get()), true);
    }
    ASSERT_TRUE(SUCCEEDED(set.Commit()));
  }
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
  Settle(0);
  VBlockComponent* block = nullptr;
  for (QGraphicsItem* item : view->Viewport()->scene()->items())
    if (auto* b = dynamic_cast<VBlockComponent*>(item)) block = b;
  ASSERT_TRUE(block);
  const std::vector<QStringList> bySide = ExpectPortsApartOnTheirSides(block);
  QStringList shown;
  for (const QStringList& keys : bySide)
    for (const QString& key : keys)
      if (made.contains(key)) shown << key;
  EXPECT_EQ(shown, made);
  Keep(Frame(), "cte_port_diagram_many_new");
}

// Ports added to a prototype's type come onto its block beside the ports drawn there, not over
// one of them.
TEST_F(ComponentTypeDiagramTest, APortAddedToAPrototypesTypeTakesAFreeSlotOnItsBlock) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  ComPtr<mr::objsrv::IElement> sensorType = Element(u"/Demo/ComponentTypes/DoorSensor"_qs);
  ASSERT_TRUE(sensorType);
  // One port, then two in one go.
  const std::vector<std::vector<const char*>> rounds = {{"/Demo/PortInterfaces/If_DoorState"},
                                                        {"/Demo/PortInterfaces/If_Lamp", "/Demo/PortInterfaces/If_DoorState"}};
  for (const auto& round : rounds) {
    QStringList made;
    {
      mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
      for (const char* iface : round) {
        ComPtr<mr::objsrv::IElement> port;
        ASSERT_TRUE(SUCCEEDED(MakePortFromInterface(Element(QString::fromLatin1(iface)).Get(), sensorType.Get(), &port)));
        ASSERT_TRUE(port);
        made << vmodel::ShortName(port.Get()) + u"_DoorSensor"_qs;
      }
      ASSERT_TRUE(SUCCEEDED(set.Commit()));
    }
    Settle(250);
    VBlockComponent* block = BlockOf(view->GetModel(), u"DoorSensor"_qs);
    ASSERT_TRUE(block);
    const std::vector<QStringList> bySide = ExpectPortsApartOnTheirSides(block);
    for (const QString& key : made) EXPECT_TRUE(bySide[0].contains(key) || bySide[1].contains(key)) << key.toStdString();
  }
  Keep(Frame(), "cte_structure_new_type_ports");
}

// A port made on the composition itself stands on the sheet with its label, on either side, and
// "Zoom to fit" brings the label whole into view.
TEST_F(ComponentTypeDiagramTest, ANewOwnPortOfTheCompositionShowsItsLabelOnTheSheet) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  for (const int direction : {1, 0}) {  // required (left), provided (right)
    ComPtr<mr::objsrv::IElement> made;
    {
      mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
      ASSERT_TRUE(SUCCEEDED(MakePortFromInterface(Element(u"/Demo/PortInterfaces/If_DoorState"_qs).Get(),
                                                  Element(u"/Demo/Compositions/InteriorLight"_qs).Get(), &made)));
      ASSERT_TRUE(made);
      ASSERT_TRUE(SUCCEEDED(made->SetProperty(mr::objsrv::Prop::Direction, direction)));
      ASSERT_TRUE(SUCCEEDED(set.Commit()));
    }
    Settle(250);
    VInterfaceComponent* port = nullptr;
    for (QGraphicsItem* item : view->scene()->items())
      if (auto* p = dynamic_cast<VInterfaceComponent*>(item); p && !p->OwningBlock() && p->GetKey() == vmodel::ShortName(made.Get()))
        port = p;
    ASSERT_TRUE(port) << vmodel::ShortName(made.Get()).toStdString();
    ASSERT_TRUE(port->Label());
    EXPECT_EQ(port->GetLocating(), direction == 1 ? 0 : 1);
    // The label as drawn: its text may run past its box.
    const QRect label = mr::canvas::DrawnBounds(*port->Label());
    EXPECT_GE(label.left(), 0) << direction;
    EXPECT_GE(label.top(), 0) << direction;
    view->ZoomToFit();
    const QRect visible(view->VisibleOrigin(), view->VisibleExtent());
    EXPECT_TRUE(visible.contains(label)) << direction << ": " << label.left() << "," << label.top() << " " << label.width() << "x"
                                         << label.height() << " in " << visible.left() << "," << visible.top() << " "
                                         << visible.width() << "x" << visible.height();
  }
  Keep(Frame(), "cte_structure_new_own_port");
}

TEST_F(ComponentTypeDiagramTest, ASymbolSavedAsDefaultReloadsTheOpenPortDiagramOfItsType) {
  const QString type = u"/Demo/ComponentTypes/LightControl"_qs;
  // The type's own editor on its port diagram, left open behind the composition's.
  QPointer<VCTEInterfaceGraphicView> ports = OpenPortDiagram(u"LightControl"_qs);
  ASSERT_TRUE(ports);
  ASSERT_TRUE(ports->Model());
  const QSize before = BlockOf(ports->Model(), u"LightControl"_qs)->BodyRect().size();
  // On the composition's sheet the prototype's block is grown and saved as its type's symbol.
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VGraphicViewport* structure = sheet->TabWindow()->GetActiveView();
  auto* controller = dynamic_cast<VStructureController*>(structure->GetController());
  ASSERT_TRUE(controller);
  VBlockComponent* light = BlockOf(structure->GetModel(), u"LightControl"_qs);
  ASSERT_TRUE(light);
  light->ResizeWithPorts(1.5, 1.25, QPointF(light->Bounds().topLeft()));
  const QSize grown = light->BodyRect().size();
  ASSERT_NE(grown, before);
  controller->SelectSymbols({light});
  ASSERT_TRUE(controller->ExecuteCommand(scmd::kSaveSymbolAsDefault));
  // The open port diagram shows the stored symbol at once, and holds it as no edit of its own.
  ASSERT_TRUE(ports);
  VBlockComponent* shown = BlockOf(ports->Model(), u"LightControl"_qs);
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->BodyRect().size(), grown);
  EXPECT_FALSE(ports->Model()->IsModified());
  // Leaving the port diagram keeps the saved symbol in the type's stream, unwritten.
  auto storedDiagram = [&] {
    QByteArray bytes;
    EXPECT_EQ(mr::objsrv::streams::Open(Element(type).Get(), QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphic),
                                        QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphicKey), false, &bytes),
              S_OK);
    return bytes;
  };
  const QByteArray saved = storedDiagram();
  ASSERT_FALSE(saved.isEmpty());
  ASSERT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"LightControl"_qs, kViewPortList));
  Settle();
  EXPECT_EQ(storedDiagram(), saved);
}

// Every layout edit is saved: the blocks of prototypes made elsewhere (as "New Component..."
// makes them) and of a drop, the connectors auto-connect makes, and a move. A move alone makes
// the workspace modified, so that the save command writes it; reopened, every block has the
// rectangle it had.
TEST_F(ComponentTypeDiagramTest, EveryLayoutEditIsSavedAndTheReopenedDiagramIsAsItWas) {
  ASSERT_TRUE(OpenStructureDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  auto* controller = dynamic_cast<VCTEStructureController*>(view->GetController());
  ASSERT_TRUE(controller);
  VGraphicModel* m = view->GetModel();
  const QString composition = u"/Demo/Compositions/InteriorLight"_qs;
  // A prototype made as the prototype sheet makes it, while the sheet is open.
  {
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    VCreateArguments arguments;
    ComPtr<mr::objsrv::IElement> type = Element(u"/Demo/ComponentTypes/LampDriver"_qs);
    arguments.element = type.Get();
    ASSERT_TRUE(GetDataManager()->CreateElement(mr::objsrv::kind::kComponentPrototype, Element(composition).Get(),
                                                u"SecondLamp"_qs, arguments));
    ASSERT_TRUE(SUCCEEDED(set.Commit()));
  }
  Settle(250);
  ASSERT_TRUE(BlockOf(m, u"SecondLamp"_qs));
  EXPECT_TRUE(m->IsModified());
  // A drop, then the connectors auto-connect proposes for the composition.
  const std::vector<VDndEntry> type{EntryOf(u"/Demo/ComponentTypes/DoorSensor"_qs)};
  EXPECT_EQ(controller->OnDrop(type, QPoint(1200, 800)), Qt::CopyAction);
  const int connectors = ChildNames(composition, mr::objsrv::kind::kConnector).size();
  {
    QString dialogClass;
    SetModalDialogRunner([&](QDialog* d) {
      dialogClass = d->metaObject()->className();
      d->show();
      QApplication::processEvents();
      // Provided "Pp<name>" to required "Rp<name>", as the demo names its ports.
      for (const auto& [id, text] : {std::pair{6598, "Pp"}, std::pair{6605, "Rp"}})
        if (auto* edit = d->findChild<QLineEdit*>(QString::number(id))) {
          edit->setText(QString::fromLatin1(text));
          emit edit->textEdited(edit->text());
        }
      if (auto* apply = d->findChild<QPushButton*>(QString::number(3))) apply->click();
      if (auto* ok = d->findChild<QPushButton*>(QString::number(IDOK))) ok->click();
      return d->result();
    });
    VSelection selection;
    selection.emplace_back(GetDataManager()->CreateTypedDataItem(Element(composition).Get()), nullptr, nullptr);
    EXPECT_TRUE(auto_connect_commands::AutoCreateConnectors(selection));
    EXPECT_EQ(dialogClass, u"VAutoCreateConnectorsDlg"_qs);
    SetModalDialogRunner({});
  }
  Settle(250);
  EXPECT_GT(ChildNames(composition, mr::objsrv::kind::kConnector).size(), connectors);
  EXPECT_EQ(DrawnOf(view).connectors.size(), ChildNames(composition, mr::objsrv::kind::kConnector).size());
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_FALSE(app_.Workspace().IsModified());

  // A move alone (the block dragged within its sheet): the workspace is modified and the save
  // command writes it.
  VBlockComponent* moved = BlockOf(m, u"SecondLamp"_qs);
  ASSERT_TRUE(moved);
  const QRect wasAt = moved->Bounds();
  view->centerOn(moved->BodyRect().center());
  const QPoint press = view->ToDevice(moved->BodyRect().center());
  VDragRunner previous = SetDragRunner([&](QDrag* drag) {
    const QPoint at = view->ToDevice(wasAt.topLeft() + QPoint(300, 200));
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, drag->mimeData(), Qt::LeftButton, {});
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  });
  controller->OnLeftButtonDown({}, press);
  controller->OnMouseMove({}, Qt::LeftButton, press + QPoint(10, 0));
  SetDragRunner(std::move(previous));
  Settle(150);
  moved = BlockOf(m, u"SecondLamp"_qs);
  ASSERT_TRUE(moved);
  EXPECT_NE(moved->Bounds().topLeft(), wasAt.topLeft());
  EXPECT_TRUE(app_.Workspace().IsModified());
  EXPECT_TRUE(app_.IsCommandEnabled(mr::intermediate::kCmdSaveWorkspace, 0, 0, {}, nullptr, nullptr));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_FALSE(app_.Workspace().IsModified());
  std::map<QString, QRect> drawn;
  for (mr::canvas::Component* c : m->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) drawn[b->GetKey()] = b->Bounds();
  ASSERT_EQ(drawn.size(), std::size_t(ChildNames(composition, mr::objsrv::kind::kComponentPrototype).size()));

  // Closed and opened again from the files: the same rectangles.
  rc_->CloseWorkspace(demo_.Mcf(), false);
  Settle();
  rc_->OpenWorkspace(demo_.Mcf());
  Settle();
  ASSERT_TRUE(OpenStructureDiagram());
  ASSERT_TRUE(DiagramView());
  std::map<QString, QRect> reopened;
  for (mr::canvas::Component* c : DiagramView()->GetModel()->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) reopened[b->GetKey()] = b->Bounds();
  EXPECT_EQ(reopened, drawn);
  EXPECT_FALSE(app_.Workspace().IsModified());
}

// A composition's first layout (no stored diagram) leaves room for the labels drawn outside the
// blocks: with long port names no label runs into another block or into the composition's own
// ports, and no two blocks' labels meet.
TEST_F(ComponentTypeDiagramTest, TheFirstLayoutLeavesRoomForTheLabelsOutsideTheBlocks) {
  const struct {
    const char* port;
    const char* name;
  } renames[] = {
      {"/Demo/ComponentTypes/DoorSensor/PpDoorState", "PpDoorStateOfTheDriverSideFrontDoorAfterDebounce"},
      {"/Demo/ComponentTypes/LampDriver/RpLightMode", "RpLightModeRequestedByTheInteriorLightController"},
      {"/Demo/ComponentTypes/LightControl/RpDoorState", "RpDoorStateOfEveryDoorOfTheVehicleCombinedAfterDebounce"},
  };
  {
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    for (const auto& r : renames) {
      ComPtr<mr::objsrv::IElement> port = Element(QString::fromLatin1(r.port));
      ASSERT_TRUE(port) << r.port;
      ASSERT_TRUE(SUCCEEDED(port->SetShortName(QString::fromLatin1(r.name))));
    }
    ASSERT_TRUE(SUCCEEDED(set.Commit()));
  }
  ASSERT_TRUE(OpenStructureDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  std::vector<VBlockComponent*> blocks;
  std::vector<VInterfaceComponent*> own;
  for (mr::canvas::Component* c : view->GetModel()->Children()) {
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) blocks.push_back(b);
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && !p->OwningBlock()) own.push_back(p);
  }
  ASSERT_GE(blocks.size(), 4u);
  const auto drawn = [](const VBlockComponent* b) {
    QRect r = mr::canvas::DrawnBounds(*b);
    for (const VInterfaceComponent* p : b->PortSet()) r = r.united(mr::canvas::DrawnBounds(*p));
    return r;
  };
  // The long labels make the blocks wider than the usual pitch allows for.
  EXPECT_GT(drawn(blocks[2]).width(), 420) << blocks[2]->GetKey().toStdString();
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t j = 0; j < blocks.size(); ++j)
      if (i != j) {
        EXPECT_FALSE(drawn(blocks[i]).intersects(drawn(blocks[j])))
            << blocks[i]->GetKey().toStdString() << " meets " << blocks[j]->GetKey().toStdString();
      }
    for (const VInterfaceComponent* p : own)
      EXPECT_FALSE(mr::canvas::DrawnBounds(*p).intersects(drawn(blocks[i])))
          << p->GetKey().toStdString() << " meets " << blocks[i]->GetKey().toStdString();
  }
  Keep(Frame(), "cte_first_layout_long_labels");
}

}  // namespace
}  // namespace component_type_editor_test
