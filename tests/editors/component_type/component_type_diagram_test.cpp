// The component type editor's diagram pages: what the structure sheets and the port diagram draw
// against the model, what drops, connectors and deletions leave in the model and the saved file,
// which messages each sheet view follows, and that looking writes nothing.
#include "component_type_editor_fixture.h"

namespace component_type_editor_test {
namespace {

// Counts the connectors announced as made while it listens.
struct MadeConnectors : VIListenerImpl {
  MadeConnectors() { GetNotifyManager()->AddListener(this); }
  ~MadeConnectors() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    auto* created = dynamic_cast<VCreateNotifyMessage*>(message.Get());
    for (const auto& info : created ? created->Payloads() : std::vector<VSmartPtr<VMessageInfo>>{})
      count += info->typeId == mr::objsrv::kind::kConnector;
  }
  int count = 0;
};

TEST_F(ComponentTypeDiagramTest, TheStructureDiagramDrawsThePrototypesPortsAndConnectorsOfTheComposition) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->TabWindow());
  EXPECT_EQ(sheet->TabWindow()->GetTabLabels(), QStringList{u"Sheet1"_qs});
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(dynamic_cast<VCTEStructureController*>(view->GetController()));
  const Drawn d = DrawnOf(view);
  // A block per prototype, the composition's own port, a connector per connector.
  const QString composition = u"/Demo/Compositions/InteriorLight"_qs;
  EXPECT_EQ(d.blocks, ChildNames(composition, mr::objsrv::kind::kComponentPrototype));
  EXPECT_EQ(d.ownPorts, ChildNames(composition, mr::objsrv::kind::kPortPrototype));
  EXPECT_TRUE(d.blockPorts.contains(u"PpDoorState_DoorSensor"_qs)) << d.blockPorts.join(u' ').toStdString();
  EXPECT_TRUE(d.blockPorts.contains(u"RpDoorState_LightControl"_qs));
  EXPECT_EQ(d.connectors.size(), ChildNames(composition, mr::objsrv::kind::kConnector).size());
  for (const QString& c : d.connectors) EXPECT_TRUE(c.endsWith(u"_InteriorLight"_qs)) << c.toStdString();
  Keep(Frame(), "cte_structure_diagram");
  // Opening and leaving the diagram writes nothing.
  const QByteArray before = demo_.Read(u"Composition.arxml"_qs);
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewConnectorsPPort));
  Settle();
  ASSERT_TRUE(app_.WorkspaceDoc().OnSaveDocument({}));
  EXPECT_EQ(demo_.Read(u"Composition.arxml"_qs).toStdString(), before.toStdString());
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}


TEST_F(ComponentTypeDiagramTest, DropsAConnectorAndADeletionChangeTheModelAndTheSavedFile) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  auto* controller = dynamic_cast<VCTEStructureController*>(view->GetController());
  ASSERT_TRUE(controller);
  VGraphicModel* m = view->GetModel();
  const QString composition = u"/Demo/Compositions/InteriorLight"_qs;
  const QStringList prototypes = ChildNames(composition, mr::objsrv::kind::kComponentPrototype);
  const QStringList ports = ChildNames(composition, mr::objsrv::kind::kPortPrototype);
  const int connectors = ChildNames(composition, mr::objsrv::kind::kConnector).size();

  // A component type dropped on the sheet: one prototype more, its block where it was dropped.
  const std::vector<VDndEntry> type{EntryOf(u"/Demo/ComponentTypes/DoorSensor"_qs)};
  ASSERT_TRUE(controller->CanDrop(type, QPoint(1000, 700)));
  EXPECT_EQ(controller->OnDrop(type, QPoint(1000, 700)), Qt::CopyAction);
  const QStringList withNew = ChildNames(composition, mr::objsrv::kind::kComponentPrototype);
  ASSERT_EQ(withNew.size(), prototypes.size() + 1);
  QString added;
  for (const QString& p : withNew)
    if (!prototypes.contains(p)) added = p;
  ASSERT_FALSE(added.isEmpty());
  EXPECT_TRUE(DrawnOf(view).blocks.contains(added));
  VBlockComponent* block = BlockOf(m, added);
  ASSERT_TRUE(block);
  EXPECT_EQ(block->Bounds().topLeft(), QPoint(1000, 700));
  EXPECT_FALSE(block->PortSet().empty());
  EXPECT_TRUE(m->IsModified());

  // An interface dropped on the sheet beside every block: a port of the composition there.
  const std::vector<VDndEntry> port{EntryOf(u"/Demo/PortInterfaces/If_Lamp"_qs)};
  ASSERT_TRUE(controller->CanDrop(port, QPoint(60, 900)));
  EXPECT_EQ(controller->OnDrop(port, QPoint(60, 900)), Qt::CopyAction);
  const QStringList withPort = ChildNames(composition, mr::objsrv::kind::kPortPrototype);
  ASSERT_EQ(withPort.size(), ports.size() + 1);
  QString newPort;
  for (const QString& p : withPort)
    if (!ports.contains(p)) newPort = p;
  EXPECT_TRUE(DrawnOf(view).ownPorts.contains(newPort)) << newPort.toStdString();
  // The same interface on a block: a port of the prototype's type, on its block.
  const QStringList typePorts = ChildNames(u"/Demo/ComponentTypes/DoorSensor"_qs, mr::objsrv::kind::kPortPrototype);
  EXPECT_EQ(controller->OnDrop(port, FreeBodyPoint(block)), Qt::CopyAction);
  EXPECT_EQ(ChildNames(u"/Demo/ComponentTypes/DoorSensor"_qs, mr::objsrv::kind::kPortPrototype).size(), typePorts.size() + 1);
  Settle(150);
  // Every block of that type shows it.
  for (const QString& key : {added, u"DoorSensor"_qs}) {
    ASSERT_TRUE(BlockOf(m, key));
    EXPECT_EQ(BlockOf(m, key)->PortSet().size(), typePorts.size() + 1) << key.toStdString();
  }

  // A connector drawn from the new block's provided port to a port the model service accepts.
  VInterfaceComponent* from = nullptr;
  for (VInterfaceComponent* p : block->PortSet())
    if (p->GetKey().startsWith(u"PpDoorState"_qs)) from = p;
  ASSERT_TRUE(from);
  VInterfaceComponent* to = nullptr;
  for (mr::canvas::Component* c : m->Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p != from && !to &&
        controller->PortsCanConnect(ConnectablePort(CreateGraphicInterface(p).Get()),
                                    ConnectablePort(CreateGraphicInterface(from).Get())))
      to = p;
  ASSERT_TRUE(to);
  view->centerOn(from->AttachPoint());
  controller->ExecuteCommand(vcmd::kDrawConnector);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ToDevice(from->AttachPoint()));
  ASSERT_EQ(controller->GetState(), kStateConnectorEnd);
  controller->OnMouseMove({}, Qt::NoButton, view->ToDevice(to->AttachPoint()));
  controller->OnLeftButtonDown({}, view->ToDevice(to->AttachPoint()));
  controller->OnLeftButtonUp({}, view->ToDevice(to->AttachPoint()));
  EXPECT_EQ(ChildNames(composition, mr::objsrv::kind::kConnector).size(), connectors + 1);
  controller->ExecuteCommand(vcmd::kSelectMode);
  Settle(150);
  EXPECT_EQ(DrawnOf(view).connectors.size(), connectors + 1);

  // The lamp driver deleted: its prototype and its connectors leave the model and the sheet.
  VBlockComponent* lamp = BlockOf(m, u"LampDriver"_qs);
  ASSERT_TRUE(lamp);
  const int lampLinks = int(lamp->ConnectionsOfBlock().size());
  EXPECT_GT(lampLinks, 0);
  controller->SelectSymbols({lamp});
  // The user is asked first, the connectors that go named; No keeps everything.
  runner_.questionDefault = IDNO;
  runner_.boxes.clear();
  runner_.texts.clear();
  EXPECT_FALSE(controller->DeleteSelection());
  ASSERT_EQ(runner_.boxes.size(), 1u);
  EXPECT_TRUE(runner_.Firsts().startsWith(u"Delete LampDriver?"_qs)) << runner_.Firsts().toStdString();
  for (const QString& c : ChildNames(composition, mr::objsrv::kind::kConnector))
    if (c.contains(u"LampDriver"_qs)) {
      EXPECT_TRUE(runner_.texts.front().contains(c)) << c.toStdString();
    }
  EXPECT_TRUE(ChildNames(composition, mr::objsrv::kind::kComponentPrototype).contains(u"LampDriver"_qs));
  runner_.questionDefault = IDYES;
  runner_.boxes.clear();
  runner_.texts.clear();
  controller->SelectSymbols({lamp});
  ASSERT_TRUE(controller->DeleteSelection());
  Settle(150);
  EXPECT_FALSE(ChildNames(composition, mr::objsrv::kind::kComponentPrototype).contains(u"LampDriver"_qs));
  EXPECT_EQ(ChildNames(composition, mr::objsrv::kind::kConnector).size(), connectors + 1 - lampLinks);
  const Drawn d = DrawnOf(view);
  EXPECT_FALSE(d.blocks.contains(u"LampDriver"_qs));
  EXPECT_EQ(d.connectors.size(), connectors + 1 - lampLinks);
  Keep(Frame(), "cte_structure_diagram_edited");

  // Saved as the program saves (the editors first): the new prototype and port, no lamp
  // driver, and the diagram the user drew.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = demo_.Read(u"Composition.arxml"_qs);
  EXPECT_TRUE(saved.contains("<SHORT-NAME>" + added.toUtf8() + "</SHORT-NAME>"));
  EXPECT_TRUE(saved.contains("<SHORT-NAME>" + newPort.toUtf8() + "</SHORT-NAME>"));
  EXPECT_FALSE(saved.contains("<SHORT-NAME>LampDriver</SHORT-NAME>"));
  EXPECT_TRUE(saved.contains("<SDG GID=\"StructureGraphic\">"));
  EXPECT_TRUE(runner_.boxes.size() <= 1) << runner_.Firsts().toStdString();
}

TEST_F(ComponentTypeDiagramTest, TheEditorInFrontShowsTheDiagramItSharesWithAnotherEditorActively) {
  // The composition's editor shows the port diagram of its prototype's type beside the explorer,
  // and the type's own editor shows the same diagram.
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  Select(Child(u"LightControl"_qs));
  ASSERT_TRUE(Strip());
  ASSERT_TRUE(Strip()->RunPageCommand(editors_cmd::kInterfaceGraphic));
  Settle();
  ASSERT_TRUE(qobject_cast<VCTEInterfaceGraphicView*>(PageView()));
  VTabEditorFrame* composition = Frame();
  ASSERT_TRUE(OpenPortDiagram(u"LightControl"_qs));
  VTabEditorFrame* type = Frame();
  ASSERT_NE(composition, type);
  using InterfacePart = VGraphicDocImpl<VICTEInterfaceGraphicDoc>;
  auto* inComposition = dynamic_cast<InterfacePart*>(composition->GetDocument());
  auto* inType = dynamic_cast<InterfacePart*>(type->GetDocument());
  ASSERT_TRUE(inComposition && inType);
  ASSERT_TRUE(inType->IsSameGraphic(inComposition));
  // The editor brought to the front takes the shared diagram over, the one behind lets it go.
  auto* area = app_.MainWindow()->Editors();
  for (VTabEditorFrame* front : {type, composition, type, composition}) {
    area->setCurrentWidget(front);
    Settle();
    EXPECT_EQ(inComposition->IsActive(), front == composition) << (front == type);
    EXPECT_EQ(inType->IsActive(), front == type) << (front == type);
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

TEST_F(ComponentTypeDiagramTest, TheInterfaceDiagramShowsTheTypesPortsOnTheirSides) {
  ASSERT_TRUE(OpenPortDiagram(u"LightControl"_qs));
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(dynamic_cast<VCTEInterfaceController*>(view->GetController()));
  const Drawn d = DrawnOf(view);
  EXPECT_EQ(d.blocks, QStringList{u"LightControl"_qs});
  EXPECT_TRUE(d.ownPorts.isEmpty());
  const QString type = u"/Demo/ComponentTypes/LightControl"_qs;
  EXPECT_EQ(d.blockPorts, ChildNames(type, mr::objsrv::kind::kPortPrototype));
  // Required ports on the left edge, provided ones on the right; the block with its port labels
  // near the corner.
  VBlockComponent* block = nullptr;
  for (QGraphicsItem* item : view->scene()->items())
    if (auto* b = dynamic_cast<VBlockComponent*>(item)) block = b;
  ASSERT_TRUE(block);
  QRect all = block->Bounds();
  for (VInterfaceComponent* p : block->PortSet()) all = all.united(p->Bounds());
  EXPECT_LE(std::abs(all.left() - 50), 12);
  EXPECT_LE(std::abs(all.top() - 50), 12);
  for (VInterfaceComponent* p : block->PortSet()) {
    ComPtr<mr::objsrv::IElement> e = Element(type + u'/' + p->GetKey());
    ASSERT_TRUE(e) << p->GetKey().toStdString();
    auto* design = dynamic_cast<VObject*>(static_cast<VObject*>(p->GetClient()));
    ASSERT_TRUE(design);
    const int side = design->GetDirection() == 1 ? 0 : 1;
    EXPECT_EQ(p->GetLocating(), side) << p->GetKey().toStdString();
    const int edge = side == 0 ? block->BodyRect().left() : block->BodyRect().right() + 1;
    EXPECT_LE(std::abs(p->AttachPoint().x() - edge), 1) << p->GetKey().toStdString();
  }
  Keep(Frame(), "cte_interface_diagram");
  // Opening the page stores nothing: the block made for the type waits for the user's first edit.
  QByteArray unstored;
  mr::objsrv::streams::Open(Element(type).Get(), QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphic),
                            QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphicKey), false, &unstored);
  EXPECT_TRUE(unstored.isEmpty());
  EXPECT_FALSE(view->GetModel()->IsModified());

  // An interface dropped on the block's left half: a port of the type on the left edge.
  auto* controller = dynamic_cast<VCTEInterfaceController*>(view->GetController());
  const QStringList before = ChildNames(type, mr::objsrv::kind::kPortPrototype);
  const std::vector<VDndEntry> port{EntryOf(u"/Demo/PortInterfaces/If_DoorState"_qs)};
  ASSERT_TRUE(controller->CanDrop(port, block->BodyRect().topLeft() + QPoint(5, 5)));
  EXPECT_EQ(controller->OnDrop(port, block->BodyRect().topLeft() + QPoint(5, 5)), Qt::CopyAction);
  const QStringList after = ChildNames(type, mr::objsrv::kind::kPortPrototype);
  ASSERT_EQ(after.size(), before.size() + 1);
  QString added;
  for (const QString& p : after)
    if (!before.contains(p)) added = p;
  VInterfaceComponent* symbol = nullptr;
  for (VInterfaceComponent* p : block->PortSet())
    if (p->GetKey() == added) symbol = p;
  ASSERT_TRUE(symbol) << added.toStdString();
  EXPECT_EQ(symbol->GetLocating(), 0);
  // Deleting it from the diagram deletes the port of the type.
  controller->SelectSymbols({symbol});
  ASSERT_TRUE(controller->DeleteSelection());
  EXPECT_EQ(ChildNames(type, mr::objsrv::kind::kPortPrototype), before);
  EXPECT_EQ(DrawnOf(view).blockPorts, before);
  // The user's drop and deletion are edits of the diagram.
  EXPECT_TRUE(view->GetModel()->IsModified());
  view->GetModel()->SetModified(false);
  // A port made elsewhere (the port list, a script) comes onto the diagram, on the side of its
  // direction.
  ComPtr<mr::objsrv::IElement> made;
  {
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_TRUE(SUCCEEDED(MakePortFromInterface(Element(u"/Demo/PortInterfaces/If_Lamp"_qs).Get(), Element(type).Get(), &made)));
    ASSERT_TRUE(made);
    ASSERT_TRUE(SUCCEEDED(set.Commit()));
  }
  VSmartPtr<VCreateNotifyMessage> created(new VCreateNotifyMessage);
  created->AddItem(GetDataManager()->CreateTypedDataItem(made.Get()), true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(created.Get()));
  Settle(250);
  EXPECT_EQ(DrawnOf(view).blockPorts, ChildNames(type, mr::objsrv::kind::kPortPrototype));
  VInterfaceComponent* shown = nullptr;
  for (VInterfaceComponent* p : block->PortSet())
    if (p->GetKey() == vmodel::ShortName(made.Get())) shown = p;
  ASSERT_TRUE(shown);
  int direction = -1;
  ASSERT_TRUE(SUCCEEDED(bo::ReadInt(made.Get(), mr::objsrv::Prop::Direction, &direction)));
  EXPECT_EQ(shown->GetLocating(), direction == 1 ? 0 : 1);
  EXPECT_FALSE(view->GetModel()->IsModified());
}

TEST_F(ComponentTypeDiagramTest, ChangesElsewhereReachTheSheetAndAHighlightShowsTheObject) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  const QString composition = u"/Demo/Compositions/InteriorLight"_qs;
  ComPtr<mr::objsrv::IElement> top = Element(composition);
  ComPtr<mr::objsrv::IElement> lamp = Element(composition + u"/LampDriver"_qs);
  ASSERT_TRUE(top && lamp);
  // A highlight of a prototype selects its block.
  VSmartPtr<VHilightNotifyMessage> hilight(new VHilightNotifyMessage(4));
  hilight->AddItem(GetDataManager()->CreateTypedDataItem(lamp.Get()), true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(hilight.Get()));
  ASSERT_EQ(view->GetController()->Selection().size(), 1u);
  auto* selected = dynamic_cast<VBlockComponent*>(view->GetController()->Selection().front());
  ASSERT_TRUE(selected);
  EXPECT_EQ(selected->GetKey(), u"LampDriver"_qs);
  // A port of a prototype's type, with the prototype as context: the port on that block.
  ComPtr<mr::objsrv::IElement> lampPort = Element(u"/Demo/ComponentTypes/LampDriver/PpLamp"_qs);
  ASSERT_TRUE(lampPort);
  VSmartPtr<VHilightNotifyMessage> port(new VHilightNotifyMessage(4));
  port->AddItemPair(GetDataManager()->CreateTypedDataItem(lampPort.Get()), GetDataManager()->CreateTypedDataItem(lamp.Get()), true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(port.Get()));
  ASSERT_EQ(view->GetController()->Selection().size(), 1u);
  auto* selectedPort = dynamic_cast<VInterfaceComponent*>(view->GetController()->Selection().front());
  ASSERT_TRUE(selectedPort);
  EXPECT_EQ(selectedPort->GetKey(), u"PpLamp_LampDriver"_qs);
  // Of another kind it changes nothing.
  view->GetController()->ClearSelection();
  VSmartPtr<VHilightNotifyMessage> other(new VHilightNotifyMessage(1));
  other->AddItem(GetDataManager()->CreateTypedDataItem(lamp.Get()), true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(other.Get()));
  EXPECT_TRUE(view->GetController()->Selection().empty());

  // A prototype made and one deleted elsewhere (another editor, a script): the sheet follows
  // once their batch has ended.
  ComPtr<mr::objsrv::IElement> made;
  {
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_TRUE(SUCCEEDED(MakeComponentPrototype(Element(u"/Demo/ComponentTypes/LampDriver"_qs).Get(), top.Get(), &made)));
    ASSERT_TRUE(made);
    ASSERT_TRUE(SUCCEEDED(lamp->Delete()));
    ASSERT_TRUE(SUCCEEDED(set.Commit()));
  }
  Settle(250);
  const Drawn d = DrawnOf(view);
  EXPECT_FALSE(d.blocks.contains(u"LampDriver"_qs));
  EXPECT_TRUE(d.blocks.contains(vmodel::ShortName(made.Get()))) << d.blocks.join(u' ').toStdString();
  EXPECT_EQ(d.blocks, ChildNames(composition, mr::objsrv::kind::kComponentPrototype));
  // The lamp driver's two connectors stay in the model with an end that names nothing; they are
  // not drawn.
  EXPECT_EQ(d.connectors.size(), ChildNames(composition, mr::objsrv::kind::kConnector).size() - 2);
  // The block that came and the one that went are the layout the user now sees: the next save
  // writes it.
  EXPECT_TRUE(view->GetModel()->IsModified());
}

TEST_F(ComponentTypeDiagramTest, AConnectorDrawnOntoABlockGivesThePrototypesTypeAPortAndIsAnnounced) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  auto* controller = dynamic_cast<VCTEStructureController*>(view->GetController());
  VGraphicModel* m = view->GetModel();
  const QString composition = u"/Demo/Compositions/InteriorLight"_qs;
  const QString lampType = u"/Demo/ComponentTypes/LampDriver"_qs;
  const QStringList typePorts = ChildNames(lampType, mr::objsrv::kind::kPortPrototype);
  const int connectors = ChildNames(composition, mr::objsrv::kind::kConnector).size();
  VBlockComponent* door = BlockOf(m, u"DoorSensor"_qs);
  VBlockComponent* lamp = BlockOf(m, u"LampDriver"_qs);
  ASSERT_TRUE(door && lamp);
  VInterfaceComponent* from = nullptr;
  for (VInterfaceComponent* p : door->PortSet())
    if (p->GetKey() == u"PpDoorState_DoorSensor"_qs) from = p;
  ASSERT_TRUE(from);
  MadeConnectors told;
  // Ctrl and a click on the lamp driver's block: its type gets a required port of the door state
  // interface, joined to the door sensor's port.
  controller->ExecuteCommand(vcmd::kDrawConnector);
  controller->OnLeftButtonDown({}, view->ToDevice(from->AttachPoint()));
  controller->OnLeftButtonUp({}, view->ToDevice(from->AttachPoint()));
  ASSERT_EQ(controller->GetState(), kStateConnectorEnd);
  const QPoint onBlock = view->ToDevice(lamp->BodyRect().center());
  controller->OnMouseMove(Qt::ControlModifier, Qt::NoButton, onBlock);
  controller->OnLeftButtonDown(Qt::ControlModifier, onBlock);
  controller->OnLeftButtonUp(Qt::ControlModifier, onBlock);
  const QStringList after = ChildNames(lampType, mr::objsrv::kind::kPortPrototype);
  ASSERT_EQ(after.size(), typePorts.size() + 1);
  QString added;
  for (const QString& p : after)
    if (!typePorts.contains(p)) added = p;
  ComPtr<mr::objsrv::IElement> port = Element(lampType + u'/' + added);
  ASSERT_TRUE(port);
  int direction = -1;
  ASSERT_TRUE(SUCCEEDED(bo::ReadInt(port.Get(), mr::objsrv::Prop::Direction, &direction)));
  EXPECT_EQ(direction, 1);
  EXPECT_EQ(ChildNames(composition, mr::objsrv::kind::kConnector).size(), connectors + 1);
  EXPECT_EQ(DrawnOf(view).connectors.size(), connectors + 1);
  EXPECT_TRUE(DrawnOf(view).blockPorts.contains(added + u"_LampDriver"_qs));
  // The connector is announced as made.
  EXPECT_EQ(told.count, 1);
  controller->ExecuteCommand(vcmd::kSelectMode);
}

TEST_F(ComponentTypeDiagramTest, ABlockDrawnWithItsTypesStoredPortDiagramShowsEachPortOnce) {
  const QString type = u"/Demo/ComponentTypes/LightControl"_qs;
  ASSERT_TRUE(OpenPortDiagram(u"LightControl"_qs));
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  auto* controller = dynamic_cast<VCTEInterfaceController*>(view->GetController());
  ASSERT_TRUE(controller);
  VBlockComponent* block = BlockOf(view->GetModel(), u"LightControl"_qs);
  ASSERT_TRUE(block);
  // A port dropped on the right: the diagram is changed and stored when its page is left.
  const std::vector<VDndEntry> port{EntryOf(u"/Demo/PortInterfaces/If_Lamp"_qs)};
  ASSERT_EQ(controller->OnDrop(port, block->BodyRect().topRight() + QPoint(-5, 5)), Qt::CopyAction);
  ASSERT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"LightControl"_qs, kViewPortList));
  Settle();
  QByteArray stored;
  ASSERT_EQ(mr::objsrv::streams::Open(Element(type).Get(), QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphic),
                                      QString::fromLatin1(mr::objsrv::streams::kInterfaceGraphicKey), false, &stored),
            S_OK);
  EXPECT_FALSE(stored.isEmpty());
  // The composition's sheet draws the prototype with that diagram: every port of the type once.
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  ASSERT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewStructureGraphic));
  Settle();
  VGraphicViewport* structure = DiagramView();
  ASSERT_TRUE(structure);
  VBlockComponent* light = BlockOf(structure->GetModel(), u"LightControl"_qs);
  ASSERT_TRUE(light);
  QStringList shown;
  for (VInterfaceComponent* p : light->PortSet()) shown << p->GetKey();
  shown.sort();
  QStringList expected;
  for (const QString& name : ChildNames(type, mr::objsrv::kind::kPortPrototype)) expected << name + u"_LightControl"_qs;
  EXPECT_EQ(shown, expected);
  Keep(Frame(), "cte_structure_with_stored_symbol");
}

TEST_F(ComponentTypeDiagramTest, TheSheetsAreDiagramViewsThatTakeTheFramesCommandsAndLock) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VGraphicTabWnd* tabs = sheet->TabWindow();
  ASSERT_TRUE(tabs);
  auto* view = dynamic_cast<VCTEStructureGraphicView*>(tabs->GetTabPage(tabs->GetActiveTab()));
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetViewport(), tabs->GetActiveView());
  EXPECT_TRUE(dynamic_cast<VCTEStructureController*>(view->GetController()));
  EXPECT_TRUE(view->IsActive());
  EXPECT_TRUE(view->IsInitialised());
  EXPECT_EQ(view->GetSheetKey(), tabs->GetDataInterface()->Sheets().front()->GetSheetKey());
  EXPECT_EQ(view->GetSheetName(), tabs->GetTabCaption(tabs->GetActiveTab()));
  // A command of the editor's frame goes through the page and the shown sheet's view to its
  // controller.
  const int before = view->GetViewport()->MagnificationX();
  ASSERT_TRUE(Frame()->OnCmdMsg(vcmd::kZoomIn, -1));
  ASSERT_TRUE(Frame()->OnCmdMsg(vcmd::kZoomIn, 0));
  EXPECT_GT(view->GetViewport()->MagnificationX(), before);
  // The locked editor lets no input reach the diagram.
  VGraphicModel* m = view->GetGraphicModel();
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->AcceptsInput());
  Frame()->SetLocked(true);
  EXPECT_FALSE(m->AcceptsInput());
  Frame()->SetLocked(false);
  EXPECT_TRUE(m->AcceptsInput());
  // The port diagram is a diagram view too.
  auto* ports = OpenPortDiagram(u"LightControl"_qs);
  ASSERT_TRUE(ports);
  EXPECT_TRUE(ports->IsActive());
  const int portsBefore = ports->GetViewport()->MagnificationX();
  ASSERT_TRUE(Frame()->OnCmdMsg(vcmd::kZoomIn, 0));
  EXPECT_GT(ports->GetViewport()->MagnificationX(), portsBefore);
  // Its empty canvas offers the commands of the component type.
  auto* portController = dynamic_cast<VCTEInterfaceController*>(ports->GetController());
  ASSERT_TRUE(portController);
  QMenu canvas;
  portController->FillCanvasMenu(&canvas);
  EXPECT_FALSE(canvas.isEmpty());
}

TEST_F(ComponentTypeDiagramTest, TheSheetsFollowTheProgramsGraphicOptions) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VSWDStructureViewAppDataInterface* data = sheet->GetDataInterface();
  ASSERT_TRUE(data && data->GetContextComponent());
  VSmartPtr<VConfigurator> conf = data->GetContextComponent()->GetConfigurator();
  ASSERT_TRUE(conf);
  VConfigurator stored;
  stored.Load();
  const bool ports = stored.GetHighlightPorts(), connectivity = stored.GetShowConnectivity();
  ASSERT_EQ(conf->GetHighlightPorts(), ports);
  // The settings sheet tells what it changed: only the port highlighting here.
  VSmartPtr<VGlobalSettingsNotifyMessage> message(new VGlobalSettingsNotifyMessage);
  stored.SetHighlightPorts(!ports);
  ASSERT_TRUE(stored.Save());
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  EXPECT_EQ(conf->GetHighlightPorts(), !ports);
  EXPECT_EQ(conf->GetShowConnectivity(), connectivity);
  stored.SetHighlightPorts(ports);
  stored.Save();
}

// A property message of the kind about the element, its state taken now.
template <class Message>
VSmartPtr<VIMessage> PropertyMessageOf(mr::objsrv::IElement* element) {
  VSmartPtr<Message> m(new Message);
  m->AddPropertyItem(GetDataManager()->CreateTypedDataItem(element), true, true);
  return VSmartPtr<VIMessage>(m.Get());
}

// A terminator put on an open port of a prototype shows on its block at once, in the terminated
// symbol; taken away, the port looks as before.
TEST_F(ComponentTypeDiagramTest, APortTerminatorAddedOrRemovedShowsOnThePortOfItsBlock) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  const QString composition = u"/Demo/Compositions/InteriorLight"_qs;
  ComPtr<mr::objsrv::IElement> top = Element(composition), sensor = Element(composition + u"/DoorSensor"_qs);
  ASSERT_TRUE(top && sensor);
  // An open port of the door sensor's type, made elsewhere.
  ComPtr<mr::objsrv::IElement> open;
  {
    mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
    ASSERT_TRUE(SUCCEEDED(MakePortFromInterface(Element(u"/Demo/PortInterfaces/If_DoorState"_qs).Get(),
                                                Element(u"/Demo/ComponentTypes/DoorSensor"_qs).Get(), &open)));
    ASSERT_TRUE(open);
    ASSERT_TRUE(SUCCEEDED(set.Commit()));
  }
  Settle(250);
  const auto designOf = [](VInterfaceComponent* p) {
    return p ? dynamic_cast<VIncludedPortPrototype*>(static_cast<VObject*>(p->GetClient())) : nullptr;
  };
  const auto symbolOf = [&]() -> VInterfaceComponent* {
    for (QGraphicsItem* item : view->scene()->items()) {
      auto* p = dynamic_cast<VInterfaceComponent*>(item);
      VIncludedPortPrototype* d = designOf(p);
      if (d && vmodel::Key(d->GetModelObject()) == vmodel::Key(open.Get()) &&
          vmodel::Key(d->GetPrototypeObject()) == vmodel::Key(sensor.Get()))
        return p;
    }
    return nullptr;
  };
  VInterfaceComponent* port = symbolOf();
  ASSERT_TRUE(port);
  EXPECT_FALSE(designOf(port)->IsTerminated());
  const int plain = port->GetTemplateId();
  VSmartPtr<VDataItem> portItem(new VPortPrototypeDataItem(open.Get()));
  VSmartPtr<VDataItem> prototypeItem = GetDataManager()->CreateTypedDataItem(sensor.Get());
  VSmartPtr<VDataItem> topItem = GetDataManager()->CreateTypedDataItem(top.Get());
  const VSelection main{VSelectionEntry(portItem, nullptr, topItem)};
  const VSelection included{VSelectionEntry(portItem, prototypeItem, topItem)};
  ASSERT_TRUE(connector_commands::AddPortTerminators(main, &included));
  port = symbolOf();
  ASSERT_TRUE(port);
  ASSERT_TRUE(designOf(port)->IsTerminated());
  EXPECT_NE(port->GetTemplateId(), plain);
  EXPECT_EQ(port->GetTemplateId(), designOf(port)->GetSymbolTemplateId());
  Keep(Frame(), "cte_structure_terminated_port");
  ASSERT_TRUE(connector_commands::RemovePortTerminators(main, &included));
  port = symbolOf();
  ASSERT_TRUE(port);
  EXPECT_FALSE(designOf(port)->IsTerminated());
  EXPECT_EQ(port->GetTemplateId(), plain);
}

// Each sheet view decides by itself what concerns its symbols: a renamed port interface, a
// component type other than the shown one, changed graphic options. A view out of sight only
// notes that it is out of date and catches up when it is shown.
TEST_F(ComponentTypeDiagramTest, EachSheetViewRefreshesOnlyOnTheChangesThatConcernIt) {
  VCTEStructureSheet* sheet = OpenStructureDiagram();
  ASSERT_TRUE(sheet);
  auto* view = sheet->findChild<VCTEStructureGraphicView*>();
  ASSERT_TRUE(view);
  EXPECT_EQ(view->GetPriority(), 15);
  ComPtr<mr::objsrv::IElement> doorState = Element(u"/Demo/PortInterfaces/If_DoorState"_qs);
  ComPtr<mr::objsrv::IElement> lamp = Element(u"/Demo/ComponentTypes/LampDriver"_qs);
  ComPtr<mr::objsrv::IElement> composition = Element(u"/Demo/Compositions/InteriorLight"_qs);
  ASSERT_TRUE(doorState && lamp && composition);
  struct Case {
    const char* what;
    std::function<VSmartPtr<VIMessage>()> make;
    bool refreshes;
  };
  const Case cases[] = {
      {"interface unchanged",
       [&] { return PropertyMessageOf<VPropertyPortInterfaceNotifyMessage>(doorState.Get()); },
       false},
      {"interface renamed",
       [&] {
         VSmartPtr<VIMessage> m = PropertyMessageOf<VPropertyPortInterfaceNotifyMessage>(doorState.Get());
         EXPECT_TRUE(SUCCEEDED(doorState->SetShortName(u"If_DoorStatus"_qs)));
         return m;
       },
       true},
      {"another component type", [&] { return PropertyMessageOf<VPropertyComponentTypeNotifyMessage>(lamp.Get()); },
       true},
      {"the shown composition, still editable", [&] { return PropertyMessageOf<VPropertyComponentTypeNotifyMessage>(composition.Get()); },
       true},
      {"a prototype's property", [&] {
         return PropertyMessageOf<VPropertyComponentPrototypeNotifyMessage>(
             Element(u"/Demo/Compositions/InteriorLight/LampDriver"_qs).Get());
       },
       false},
      {"graphic options unchanged", [] { return VSmartPtr<VIMessage>(new VGlobalSettingsNotifyMessage); }, false},
  };
  for (const Case& c : cases) {
    view->hide();
    ASSERT_TRUE(view->IsUpToDate()) << c.what;
    GetNotifyManager()->Broadcast(nullptr, c.make());
    EXPECT_EQ(!view->IsUpToDate(), c.refreshes) << c.what;
    view->show();
    view->SetActive(true);
    EXPECT_TRUE(view->IsUpToDate()) << c.what;
  }
  // The shown composition's configurator stays editable: it is not read-only.
  auto* function = dynamic_cast<VContextComponentType*>(view->GetOwnerFunction().Get());
  ASSERT_TRUE(function && function->GetConfigurator());
  EXPECT_TRUE(function->GetConfigurator()->IsEditable());
}

// The port diagram reads the type's ports again only on the messages about them: a port of
// another type, an interface whose name stayed, another type's property leave it as it is.
TEST_F(ComponentTypeDiagramTest, ThePortDiagramFollowsOnlyTheMessagesAboutItsType) {
  const QString type = u"/Demo/ComponentTypes/LightControl"_qs;
  VCTEInterfaceGraphicView* view = OpenPortDiagram(u"LightControl"_qs);
  ASSERT_TRUE(view && view->Model());
  ComPtr<mr::objsrv::IElement> lightControl = Element(type), lamp = Element(u"/Demo/ComponentTypes/LampDriver"_qs);
  ComPtr<mr::objsrv::IElement> dim = Element(u"/Demo/PortInterfaces/If_Dim"_qs);
  ASSERT_TRUE(lightControl && lamp && dim);
  const auto item = [](mr::objsrv::IElement* e) { return GetDataManager()->CreateTypedDataItem(e); };
  struct Case {
    const char* what;
    std::function<VSmartPtr<VIMessage>(mr::objsrv::IElement* made)> make;
    bool drawn;
  };
  const Case cases[] = {
      {"a port of another type made",
       [&](mr::objsrv::IElement*) {
         VSmartPtr<VCreateNotifyMessage> m(new VCreateNotifyMessage);
         m->AddItem(item(Element(u"/Demo/ComponentTypes/LampDriver/PpLamp"_qs).Get()), true);
         return VSmartPtr<VIMessage>(m.Get());
       },
       false},
      {"a port of another type deleted",
       [&](mr::objsrv::IElement*) {
         VSmartPtr<VDeleteNotifyMessage> m(new VDeleteNotifyMessage);
         m->AddDeletedItem(item(Element(u"/Demo/ComponentTypes/LampDriver/PpLamp"_qs).Get()), item(lamp.Get()));
         return VSmartPtr<VIMessage>(m.Get());
       },
       false},
      {"a port of the type deleted",
       [&](mr::objsrv::IElement*) {
         VSmartPtr<VDeleteNotifyMessage> m(new VDeleteNotifyMessage);
         m->AddDeletedItem(item(Element(type + u"/RpCal"_qs).Get()), item(lightControl.Get()));
         return VSmartPtr<VIMessage>(m.Get());
       },
       true},
      {"another type's property",
       [&](mr::objsrv::IElement*) { return PropertyMessageOf<VPropertyComponentTypeNotifyMessage>(lamp.Get()); },
       false},
      {"an interface whose name stayed",
       [&](mr::objsrv::IElement*) { return PropertyMessageOf<VPropertyPortInterfaceNotifyMessage>(dim.Get()); },
       false},
      {"a renamed interface",
       [&](mr::objsrv::IElement*) {
         VSmartPtr<VIMessage> m = PropertyMessageOf<VPropertyPortInterfaceNotifyMessage>(dim.Get());
         EXPECT_TRUE(SUCCEEDED(dim->SetShortName(u"If_Dimming"_qs)));
         return m;
       },
       true},
      {"the type's property",
       [&](mr::objsrv::IElement*) { return PropertyMessageOf<VPropertyComponentTypeNotifyMessage>(lightControl.Get()); },
       true},
      {"the new port announced",
       [&](mr::objsrv::IElement* made) {
         VSmartPtr<VCreatePortPrototypeNotifyMessage> m(new VCreatePortPrototypeNotifyMessage);
         m->AddItem(item(made), true);
         return VSmartPtr<VIMessage>(m.Get());
       },
       true},
  };
  for (const Case& c : cases) {
    // A port made without a word to the editors.
    ComPtr<mr::objsrv::IElement> made;
    {
      mr::objsrv::ChangeSetScope set(GetDataManager()->GetModel().Get());
      ASSERT_TRUE(SUCCEEDED(MakePortFromInterface(Element(u"/Demo/PortInterfaces/If_DoorState"_qs).Get(), lightControl.Get(), &made)));
      ASSERT_TRUE(SUCCEEDED(set.Commit()));
    }
    GetNotifyManager()->Broadcast(nullptr, c.make(made.Get()));
    Settle(0);
    EXPECT_EQ(DrawnOf(view->Viewport()).blockPorts.contains(vmodel::ShortName(made.Get())), c.drawn) << c.what;
  }
  // Every port of the type is drawn now, each on the side of its direction.
  EXPECT_EQ(DrawnOf(view->Viewport()).blockPorts, ChildNames(type, mr::objsrv::kind::kPortPrototype));
  Keep(Frame(), "cte_port_diagram_followed");
}

// Looking writes nothing: the structure diagram and the port diagram of a type opened, shown and
// left, the editor closed; the workspace is unmodified and the files are as they were.
TEST_F(ComponentTypeDiagramTest, ViewsOpenedAndClosedWriteNothing) {
  std::map<QString, QByteArray> before;
  for (const QString& f : QDir(demo_.Path({})).entryList({u"*.arxml"_qs}, QDir::Files)) before[f] = demo_.Read(f);
  ASSERT_FALSE(before.empty());
  ASSERT_TRUE(OpenStructureDiagram());
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewConnectorsPPort));
  Settle();
  ASSERT_TRUE(OpenPortDiagram(u"LightControl"_qs));
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"LightControl"_qs, kViewPortList));
  Settle();
  EXPECT_TRUE(rc_->CloseEditor(et_ComponentType, bt_ComponentType, u"LightControl"_qs));
  Settle();
  // Closed while the port diagram is in front.
  ASSERT_TRUE(OpenPortDiagram(u"DoorSensor"_qs));
  Settle();
  EXPECT_FALSE(app_.Workspace().IsModified());
  EXPECT_TRUE(rc_->CloseEditor(et_ComponentType, bt_ComponentType, u"DoorSensor"_qs));
  Settle();
  EXPECT_FALSE(app_.Workspace().IsModified());
  EXPECT_TRUE(rc_->CloseEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  EXPECT_FALSE(app_.Workspace().IsModified());
  rc_->CloseWorkspace(demo_.Mcf(), true);
  Settle();
  for (const auto& [file, bytes] : before) EXPECT_EQ(demo_.Read(file).toStdString(), bytes.toStdString()) << file.toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

}  // namespace
}  // namespace component_type_editor_test
