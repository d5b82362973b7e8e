// Library elements dragged over and dropped on the component type editor's diagrams: the
// placeholders of what a drop makes, port prototype blueprints and service interfaces.
#include "component_type_editor_fixture.h"

namespace component_type_editor_test {
namespace {

// While library elements are dragged over a sheet, placeholders show under the mouse what a drop
// would make: the port of the placement (a prototype's on a block's side, the composition's on
// the sheet), in the template of its side and of Ctrl; the blocks of component types. They are
// never part of the diagram and go when the drag leaves or drops.
TEST_F(ComponentTypeDiagramTest, DraggedLibraryElementsShowPlaceholdersOfWhatADropMakes) {
  ASSERT_TRUE(OpenStructureDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  VGraphicModel* m = view->GetModel();
  const std::size_t symbols = m->Children().size();
  VBlockComponent* sensor = BlockOf(m, u"DoorSensor"_qs);
  ASSERT_TRUE(sensor);
  view->centerOn(sensor->BodyRect().center());
  auto* mime = new QMimeData;
  mime->setData(QString::fromLatin1(kDragDropMimeType), BuildDragDropText({EntryOf(u"/Demo/PortInterfaces/If_DoorState"_qs)}));
  std::unique_ptr<QMimeData> owned(mime);
  const QRect body = sensor->BodyRect();
  // A sender/receiver interface: required without Ctrl, provided with it, by the block's side;
  // on the sheet's border the composition's port, left of the mouse (right of it with Ctrl).
  QPoint empty = body.bottomLeft() + QPoint(0, 400);
  while (m->Children().size() && view->GetController()->DropPositionBlock(empty)) empty += QPoint(0, 200);
  const struct {
    QPoint at;
    Qt::KeyboardModifiers keys;
    int symbol;
    int dx;  // the placeholder's left edge from the mouse on the border, else none checked
  } rows[] = {
      {body.topLeft() + QPoint(5, 20), {}, 25015, 0},
      {body.topLeft() + QPoint(5, 20), Qt::ControlModifier, 25013, 0},
      {body.topRight() + QPoint(-5, 20), {}, 25014, 0},
      {body.topRight() + QPoint(-5, 20), Qt::ControlModifier, 25016, 0},
      {empty, {}, 19208, -35},
      {empty, Qt::ControlModifier, 19201, 75},
  };
  bool entered = false;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.symbol);
    const QPoint device = view->ToDevice(r.at);
    if (!entered) {
      QDragEnterEvent enter(device, Qt::CopyAction, mime, Qt::LeftButton, r.keys);
      QApplication::sendEvent(view->viewport(), &enter);
      ASSERT_TRUE(enter.isAccepted());
      entered = true;
    } else {
      QDragMoveEvent move(device, Qt::CopyAction, mime, Qt::LeftButton, r.keys);
      QApplication::sendEvent(view->viewport(), &move);
      ASSERT_TRUE(move.isAccepted());
    }
    ASSERT_EQ(view->Placeholders().size(), 1u);
    const auto& p = view->Placeholders().front();
    auto* port = dynamic_cast<VInterfaceComponent*>(p.symbol.get());
    ASSERT_TRUE(port);
    EXPECT_TRUE(p.shown);
    EXPECT_EQ(port->GetShownTemplateId(), r.symbol);
    EXPECT_EQ(port->GetLocating(), r.at.x() < body.center().x() || (r.dx && !(r.keys & Qt::ControlModifier)) ? 0 : 1);
    EXPECT_EQ(port->GetIncludedFlag(), r.dx ? 0 : 1);
    EXPECT_TRUE(port->IsTracking());
    if (r.dx) { EXPECT_EQ(port->Bounds().left(), r.at.x() + r.dx); }
    EXPECT_EQ(m->Children().size(), symbols);
    if (r.symbol == 25015) Keep(view, "cte_drag_placeholder_port");
  }
  QDragLeaveEvent leave;
  QApplication::sendEvent(view->viewport(), &leave);
  EXPECT_TRUE(view->Placeholders().empty());

  // A component type: its block with its ports, its top-left at the mouse, following it.
  std::unique_ptr<QMimeData> type(new QMimeData);
  type->setData(QString::fromLatin1(kDragDropMimeType), BuildDragDropText({EntryOf(u"/Demo/ComponentTypes/LightControl"_qs)}));
  QDragEnterEvent enter(view->ToDevice(empty), Qt::CopyAction, type.get(), Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &enter);
  ASSERT_TRUE(enter.isAccepted());
  ASSERT_FALSE(view->Placeholders().empty());
  auto* block = dynamic_cast<VBlockComponent*>(view->Placeholders().front().symbol.get());
  ASSERT_TRUE(block);
  EXPECT_EQ(block->PortSet().size(),
            std::size_t(ChildNames(u"/Demo/ComponentTypes/LightControl"_qs, mr::objsrv::kind::kPortPrototype).size()));
  EXPECT_EQ(block->Bounds().topLeft(), empty);
  QDragMoveEvent move(view->ToDevice(empty + QPoint(40, 30)), Qt::CopyAction, type.get(), Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &move);
  EXPECT_EQ(block->Bounds().topLeft(), empty + QPoint(40, 30));
  view->centerOn(block->Bounds().center());
  QApplication::processEvents();
  Keep(view, "cte_drag_placeholder_block");
  // Dropped: the placeholders go, the diagram's own block stands there.
  QDropEvent drop(QPointF(view->ToDevice(empty + QPoint(40, 30))), Qt::CopyAction, type.get(), Qt::LeftButton, {});
  QApplication::sendEvent(view->viewport(), &drop);
  EXPECT_TRUE(view->Placeholders().empty());
  EXPECT_GT(m->Children().size(), symbols);

  // The port diagram: the type's ports by the side of its block, a client/server interface too.
  ASSERT_TRUE(OpenPortDiagram(u"LightControl"_qs));
  VGraphicViewport* ports = DiagramView();
  ASSERT_TRUE(ports);
  VBlockComponent* own = nullptr;
  for (mr::canvas::Component* c : ports->GetModel()->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) own = b;
  ASSERT_TRUE(own);
  std::unique_ptr<QMimeData> two(new QMimeData);
  two->setData(QString::fromLatin1(kDragDropMimeType), BuildDragDropText({EntryOf(u"/Demo/PortInterfaces/If_DoorState"_qs),
                                                                          EntryOf(u"/Demo/PortInterfaces/If_Lamp"_qs)}));
  const QPoint right = own->BodyRect().topRight() + QPoint(-5, 10);
  QDragEnterEvent over(ports->ToDevice(right), Qt::CopyAction, two.get(), Qt::LeftButton, {});
  QApplication::sendEvent(ports->viewport(), &over);
  ASSERT_TRUE(over.isAccepted());
  ASSERT_EQ(ports->Placeholders().size(), 2u);
  auto* first = static_cast<VInterfaceComponent*>(ports->Placeholders()[0].symbol.get());
  auto* second = static_cast<VInterfaceComponent*>(ports->Placeholders()[1].symbol.get());
  EXPECT_EQ(first->GetShownTemplateId(), 25014);
  EXPECT_EQ(second->GetShownTemplateId(), 19190);
  // One under the other, 16 apart.
  EXPECT_EQ(second->Bounds().top() - first->Bounds().top(), 16);
  QDragLeaveEvent gone;
  QApplication::sendEvent(ports->viewport(), &gone);
  EXPECT_TRUE(ports->Placeholders().empty());
}

// The demo with a port prototype blueprint of the door state interface and an empty blueprint
// mapping set beside the interfaces, as a supplier's file brings them.
class BlueprintDropTest : public ComponentTypeDiagramTest {
 protected:
  void SetUp() override {
    QByteArray interfaces = demo_.Read(u"PortInterfaces.arxml"_qs);
    const int elements = interfaces.indexOf("<ELEMENTS>\n") + 11;
    interfaces.insert(elements,
                      "            <PORT-PROTOTYPE-BLUEPRINT UUID=\"5b8e61d2-3c1f-4f7a-9d0e-2a6c4b1e7f30\">\n"
                      "              <SHORT-NAME>DoorStateBp</SHORT-NAME>\n"
                      "              <INTERFACE-REF DEST=\"SENDER-RECEIVER-INTERFACE\">/Demo/PortInterfaces/If_DoorState</INTERFACE-REF>\n"
                      "            </PORT-PROTOTYPE-BLUEPRINT>\n"
                      "            <BLUEPRINT-MAPPING-SET UUID=\"0c2d9a47-81e5-4b36-a7f2-6e3b5d8c1a94\">\n"
                      "              <SHORT-NAME>DemoMaps</SHORT-NAME>\n"
                      "            </BLUEPRINT-MAPPING-SET>\n");
    demo_.Write(u"PortInterfaces.arxml"_qs, interfaces);
    ComponentTypeDiagramTest::SetUp();
  }
  // "name:direction<-blueprint" of the ports of the type not in before.
  QStringList NewPorts(const QString& type, const QStringList& before) {
    QStringList out;
    for (const auto& port : vmodel::Children(Element(type).Get(), mr::objsrv::kind::kPortPrototype)) {
      const QString name = vmodel::ShortName(port.Get());
      if (before.contains(name)) continue;
      QVariant direction;
      port->GetProperty(mr::objsrv::Prop::Direction, &direction);
      QStringList blueprints;
      for (const auto& map : VBlueprintMappingController::Instance().GetBlueprintInfo(port.Get())) {
        ComPtr<mr::objsrv::IElement> blueprint;
        map->GetReference(mr::objsrv::Prop::Blueprint, &blueprint);
        blueprints << (blueprint ? vmodel::ShortName(blueprint.Get()) : QString());
      }
      out << u"%1:%2<-%3"_qs.arg(name).arg(direction.toInt()).arg(blueprints.join(u','));
    }
    return out;
  }
  // Drops the entries on the view at the logical point, the drop event carrying Ctrl or not (the
  // keyboard itself is left alone: the drop's own keys decide).
  Qt::DropAction DropWith(VGraphicViewport* view, const std::vector<VDndEntry>& entries, QPoint at, bool ctrl) {
    QMimeData mime;
    mime.setData(QString::fromLatin1(kDragDropMimeType), BuildDragDropText(entries));
    const Qt::KeyboardModifiers keys = ctrl ? Qt::ControlModifier : Qt::NoModifier;
    QDragEnterEvent enter(view->ToDevice(at), Qt::CopyAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(view->viewport(), &enter);
    QDropEvent drop(QPointF(view->ToDevice(at)), Qt::CopyAction, &mime, Qt::LeftButton, keys);
    QApplication::sendEvent(view->viewport(), &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
  }
};

// A blueprint dropped on a diagram is refused, in words and once, while the workspace has no
// default blueprint mapping set; with one, it makes a port of the composition (on the sheet), of
// a prototype's type (on its block) or of the edited type (on the port diagram), required or
// provided with Ctrl as the drag's placeholder showed, and maps it to the blueprint; the saved
// files change by the ports and their mappings only.
TEST_F(BlueprintDropTest, ADroppedBlueprintNeedsTheDefaultSetAndMakesAMappedPortOfTheShownDirection) {
  ASSERT_TRUE(OpenStructureDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  auto* controller = dynamic_cast<VCTEStructureController*>(view->GetController());
  ASSERT_TRUE(controller);
  const QString composition = u"/Demo/Compositions/InteriorLight"_qs, sensor = u"/Demo/ComponentTypes/DoorSensor"_qs,
                control = u"/Demo/ComponentTypes/LightControl"_qs;
  const QStringList ownBefore = ChildNames(composition, mr::objsrv::kind::kPortPrototype),
                    sensorBefore = ChildNames(sensor, mr::objsrv::kind::kPortPrototype),
                    controlBefore = ChildNames(control, mr::objsrv::kind::kPortPrototype);
  const std::vector<VDndEntry> blueprint{EntryOf(u"/Demo/PortInterfaces/DoorStateBp"_qs)};
  const std::vector<VDndEntry> iface{EntryOf(u"/Demo/PortInterfaces/If_DoorState"_qs)};
  const QPoint sheet(60, 900);
  VBlockComponent* block = BlockOf(view->GetModel(), u"DoorSensor"_qs);
  ASSERT_TRUE(block);

  // No default set: refused once, nothing made.
  ASSERT_TRUE(controller->CanDrop(blueprint, sheet));
  runner_.boxes.clear();
  EXPECT_EQ(controller->OnDrop(blueprint, sheet), Qt::IgnoreAction);
  ASSERT_EQ(runner_.boxes.size(), 1u) << runner_.Firsts().toStdString();
  EXPECT_TRUE(runner_.Firsts().startsWith(u"Cannot create a port prototype from the blueprint."_qs)) << runner_.Firsts().toStdString();
  EXPECT_TRUE(NewPorts(composition, ownBefore).isEmpty());
  // An interface is no blueprint: its port is made.
  runner_.boxes.clear();
  EXPECT_EQ(DropWith(view, iface, FreeBodyPoint(block), true), Qt::CopyAction);
  EXPECT_EQ(NewPorts(sensor, sensorBefore), QStringList{"If_DoorState:0<-"});
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();

  int refused = 0;
  ASSERT_EQ(GetDataManager()->GetModel()->WriteSetting(kSectionDefaultBlueprints, kOptDefaultBlueprintMappingSet,
                                                       u"/Demo/PortInterfaces/DemoMaps"_qs, &refused),
            S_OK);
  struct Row {
    const char* what;
    bool onBlock, ctrl;
    const char* type;
    QStringList made;
  };
  const Row rows[] = {
      {"on the sheet", false, false, "/Demo/Compositions/InteriorLight", {"DoorStateBp:1<-DoorStateBp"}},
      {"on the sheet with Ctrl", false, true, "/Demo/Compositions/InteriorLight", {"DoorStateBp:1<-DoorStateBp", "DoorStateBp_1:0<-DoorStateBp"}},
      {"on a block", true, false, "/Demo/ComponentTypes/DoorSensor", {"If_DoorState:0<-", "DoorStateBp:1<-DoorStateBp"}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    VBlockComponent* target = BlockOf(view->GetModel(), u"DoorSensor"_qs);
    ASSERT_TRUE(target);
    EXPECT_EQ(DropWith(view, blueprint, r.onBlock ? FreeBodyPoint(target) : sheet, r.ctrl), Qt::CopyAction);
    const QString type = QString::fromLatin1(r.type);
    EXPECT_EQ(NewPorts(type, type == composition ? ownBefore : sensorBefore), r.made);
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  Settle(150);
  Keep(Frame(), "cte_blueprint_drop");

  // The port diagram of the light control.
  ASSERT_TRUE(OpenPortDiagram(u"LightControl"_qs));
  VGraphicViewport* ports = DiagramView();
  ASSERT_TRUE(ports);
  auto* interfaceController = dynamic_cast<VCTEInterfaceController*>(ports->GetController());
  ASSERT_TRUE(interfaceController);
  VBlockComponent* controlBlock = BlockOf(ports->GetModel(), u"LightControl"_qs);
  ASSERT_TRUE(controlBlock);
  EXPECT_EQ(DropWith(ports, blueprint, controlBlock->BodyRect().topLeft() + QPoint(5, 5), true), Qt::CopyAction);
  EXPECT_EQ(NewPorts(control, controlBefore), QStringList{"DoorStateBp:0<-DoorStateBp"});
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  Settle(150);
  Keep(Frame(), "cte_blueprint_drop_ports");

  // Saved: the mapping set holds the four mappings, and the interfaces' file changes by nothing else.
  const QByteArray interfacesBefore = demo_.Read(u"PortInterfaces.arxml"_qs);
  ASSERT_EQ(mr::test::SaveChecked(GetDataManager()->GetModel()), S_OK);
  QString saved = QString::fromUtf8(demo_.Read(u"PortInterfaces.arxml"_qs));
  EXPECT_EQ(saved.count(u"<PORT-PROTOTYPE-BLUEPRINT-MAPPING"_qs), 4);
  EXPECT_TRUE(saved.contains(u">/Demo/ComponentTypes/LightControl/DoorStateBp</DERIVED-PORT-PROTOTYPE-REF>"_qs));
  saved.remove(QRegularExpression(u"\\n *<BLUEPRINT-MAPS>.*</BLUEPRINT-MAPS>"_qs, QRegularExpression::DotMatchesEverythingOption));
  EXPECT_EQ(saved.toStdString(), QString::fromUtf8(interfacesBefore).toStdString());
  const QString types = QString::fromUtf8(demo_.Read(u"Components.arxml"_qs));
  EXPECT_TRUE(types.contains(QRegularExpression(
      u"<P-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>DoorStateBp</SHORT-NAME>\\s*<PROVIDED-COM-SPECS>\\s*<NONQUEUED-SENDER-COM-SPEC>"_qs)))
      << types.toStdString();
}

// The blueprint demo with a service interface, and a blueprint of it, as a basic software
// supplier's file brings them.
class ServiceDropTest : public BlueprintDropTest {
 protected:
  void SetUp() override {
    QByteArray interfaces = demo_.Read(u"PortInterfaces.arxml"_qs);
    const int elements = interfaces.indexOf("<ELEMENTS>\n") + 11;
    interfaces.insert(elements,
                      "            <SENDER-RECEIVER-INTERFACE UUID=\"8f3a2c71-5d4e-4b9a-b1c6-0e7d92a4f358\">\n"
                      "              <SHORT-NAME>If_EcuMode</SHORT-NAME>\n"
                      "              <IS-SERVICE>true</IS-SERVICE>\n"
                      "              <DATA-ELEMENTS>\n"
                      "                <VARIABLE-DATA-PROTOTYPE>\n"
                      "                  <SHORT-NAME>Mode</SHORT-NAME>\n"
                      "                  <TYPE-TREF DEST=\"IMPLEMENTATION-DATA-TYPE\">/Demo/DataTypes/DoorState</TYPE-TREF>\n"
                      "                </VARIABLE-DATA-PROTOTYPE>\n"
                      "              </DATA-ELEMENTS>\n"
                      "            </SENDER-RECEIVER-INTERFACE>\n"
                      "            <PORT-PROTOTYPE-BLUEPRINT UUID=\"c41e07b9-2a6d-4f13-8e5c-7b90d3a6e21f\">\n"
                      "              <SHORT-NAME>EcuModeBp</SHORT-NAME>\n"
                      "              <INTERFACE-REF DEST=\"SENDER-RECEIVER-INTERFACE\">/Demo/PortInterfaces/If_EcuMode</INTERFACE-REF>\n"
                      "            </PORT-PROTOTYPE-BLUEPRINT>\n");
    demo_.Write(u"PortInterfaces.arxml"_qs, interfaces);
    BlueprintDropTest::SetUp();
  }
};

// Dropped on a structure sheet or on the port diagram, a service interface and a blueprint of one
// make no port: neither the frame (for the composition), a prototype's block (for its type) nor
// the port diagram's block takes them, so the drag is refused over them and a drop makes nothing;
// a drop that brings one among ordinary interfaces is refused whole. An ordinary interface still
// makes its port.
TEST_F(ServiceDropTest, TheDiagramsRefuseServiceInterfacesAsTheirSymbolsDo) {
  ASSERT_TRUE(OpenStructureDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  int refused = 0;
  ASSERT_EQ(GetDataManager()->GetModel()->WriteSetting(kSectionDefaultBlueprints, kOptDefaultBlueprintMappingSet,
                                                       u"/Demo/PortInterfaces/DemoMaps"_qs, &refused),
            S_OK);
  const QString composition = u"/Demo/Compositions/InteriorLight"_qs, sensor = u"/Demo/ComponentTypes/DoorSensor"_qs;
  const QStringList ownBefore = ChildNames(composition, mr::objsrv::kind::kPortPrototype),
                    sensorBefore = ChildNames(sensor, mr::objsrv::kind::kPortPrototype);
  const VDndEntry service = EntryOf(u"/Demo/PortInterfaces/If_EcuMode"_qs),
                  serviceBlueprint = EntryOf(u"/Demo/PortInterfaces/EcuModeBp"_qs),
                  ordinary = EntryOf(u"/Demo/PortInterfaces/If_DoorState"_qs);
  const QPoint sheet(60, 900);
  VBlockComponent* block = BlockOf(view->GetModel(), u"DoorSensor"_qs);
  ASSERT_TRUE(block);
  const QPoint onBlock = FreeBodyPoint(block);
  const struct {
    const char* what;
    std::vector<VDndEntry> entries;
    QPoint at;
  } refusals[] = {
      {"a service interface on the sheet", {service}, sheet},
      {"a service interface on a block", {service}, onBlock},
      {"a service blueprint on the sheet", {serviceBlueprint}, sheet},
      {"a service blueprint on a block", {serviceBlueprint}, onBlock},
      {"with an ordinary interface", {ordinary, service}, sheet},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.what);
    EXPECT_FALSE(view->GetController()->CanDrop(r.entries, r.at));
    EXPECT_EQ(DropWith(view, r.entries, r.at, false), Qt::IgnoreAction);
    EXPECT_EQ(ChildNames(composition, mr::objsrv::kind::kPortPrototype), ownBefore);
    EXPECT_EQ(ChildNames(sensor, mr::objsrv::kind::kPortPrototype), sensorBefore);
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  EXPECT_EQ(DropWith(view, {ordinary}, sheet, false), Qt::CopyAction);
  EXPECT_EQ(NewPorts(composition, ownBefore), QStringList{"If_DoorState:1<-"});
  EXPECT_EQ(DropWith(view, {ordinary}, onBlock, false), Qt::CopyAction);
  EXPECT_EQ(NewPorts(sensor, sensorBefore), QStringList{"If_DoorState:1<-"});

  // The port diagram takes them as the type's block does: neither of the two either.
  const QString control = u"/Demo/ComponentTypes/LightControl"_qs;
  const QStringList controlBefore = ChildNames(control, mr::objsrv::kind::kPortPrototype);
  ASSERT_TRUE(OpenPortDiagram(u"LightControl"_qs));
  VGraphicViewport* ports = DiagramView();
  ASSERT_TRUE(ports);
  VBlockComponent* own = BlockOf(ports->GetModel(), u"LightControl"_qs);
  ASSERT_TRUE(own);
  const QPoint left = own->BodyRect().topLeft() + QPoint(5, 5);
  for (const auto& entries : {std::vector<VDndEntry>{service}, std::vector<VDndEntry>{serviceBlueprint},
                              std::vector<VDndEntry>{ordinary, service}}) {
    EXPECT_FALSE(ports->GetController()->CanDrop(entries, left));
    EXPECT_EQ(DropWith(ports, entries, left, false), Qt::IgnoreAction);
    EXPECT_EQ(ChildNames(control, mr::objsrv::kind::kPortPrototype), controlBefore);
  }
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  EXPECT_EQ(DropWith(ports, {ordinary}, left, false), Qt::CopyAction);
  EXPECT_EQ(NewPorts(control, controlBefore), QStringList{"If_DoorState:1<-"});
}

}  // namespace
}  // namespace component_type_editor_test
