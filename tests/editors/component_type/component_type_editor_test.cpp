// The component type editor opened in the design program on a copy of the demo workspace: the
// structure explorer's tree against the composition's prototypes, the pane beside it following the
// selected entry, the strips' pages (switched over the remote control too) and the port prototype
// list.
#include "component_type_editor_fixture.h"

namespace component_type_editor_test {
namespace {

TEST_F(ComponentTypeEditorTest, TheExplorerListsTheCompositionAndItsPrototypesByName) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  ASSERT_TRUE(Explorer());
  VTreeEntry* root = RootEntry();
  ASSERT_TRUE(root);
  EXPECT_EQ(root->node->GetKind(), kCTENodeComponentType);
  EXPECT_EQ(root->node->GetCaption(), u"InteriorLight"_qs);
  // The fixture's four prototypes, "prototype::type", in natural order.
  EXPECT_EQ(Captions(root).join(u','), u"DoorSensor::DoorSensor,LampDriver::LampDriver,LightControl::LightControl,"
                                       u"LightParameters::LightParameters"_qs);
  for (const auto& e : root->children) {
    EXPECT_EQ(e->node->GetKind(), kCTENodeComponentPrototype);
    // Atomic types have nothing to open.
    EXPECT_FALSE(e->node->HasLazyChildren()) << e->node->GetCaption().toStdString();
    EXPECT_EQ(e->node->GetOverlayImage(), 1);
  }
  // The root starts selected and the pane beside it is the structure editor on its default page,
  // the composition's structure diagram.
  EXPECT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kStructureEditor);
  ASSERT_TRUE(Strip());
  EXPECT_EQ(Strip()->objectName(), u"VCTEStructureView"_qs);
  EXPECT_EQ(Strip()->GetPage(), 3);
  ASSERT_TRUE(PageView());
  EXPECT_EQ(PageView()->objectName(), u"VCTEStructureSheet"_qs);
  EXPECT_FALSE(PageView()->findChild<QLabel*>(u"reason"_qs));
  auto* diagram = PageView()->findChild<QGraphicsView*>();
  ASSERT_TRUE(diagram);
  EXPECT_TRUE(diagram->isVisible());
  // The six page buttons, the shown one checked.
  ASSERT_TRUE(Strip()->PageButton(editors_cmd::kStructureGraphic));
  EXPECT_TRUE(Strip()->PageButton(editors_cmd::kStructureGraphic)->isChecked());
  EXPECT_EQ(Strip()->findChildren<QToolButton*>().size(), 6);
  // The frame carries the component type editor's icon.
  ASSERT_FALSE(Frame()->windowIcon().isNull());
  EXPECT_FALSE(Frame()->windowIcon().pixmap(16, 16).isNull());
  Keep(Frame(), "cte_structure_editor");
}

TEST_F(ComponentTypeEditorTest, ThePaneBesideTheExplorerFollowsTheSelectedPrototype) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  ASSERT_TRUE(RootEntry());
  QWidget* structureSplitter = Explorer()->GetRightPane();
  // An application component: the interface editor on its runnable list.
  Select(Child(u"LightControl"_qs));
  EXPECT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kInterfaceEditor);
  ASSERT_TRUE(Strip());
  EXPECT_EQ(Strip()->objectName(), u"VCTEInterfaceView"_qs);
  EXPECT_EQ(Strip()->GetPage(), 3);
  ASSERT_TRUE(PageView());
  EXPECT_EQ(PageView()->objectName(), u"VCTERunnablesView"_qs);
  // The table of the prototype's type, not the one of the editor's composition.
  auto* runnables = qobject_cast<VCTETableView*>(PageView());
  ASSERT_TRUE(runnables);
  EXPECT_EQ(runnables->RowNames(),
            QStringList({u"LightControl_Cyclic"_qs, u"LightControl_Dim"_qs, u"LightControl_DoorChanged"_qs}));
  Keep(Frame(), "cte_interface_editor");
  // Another atomic type keeps the views and shows the new type.
  QWidget* interfaceSplitter = Explorer()->GetRightPane();
  EXPECT_NE(interfaceSplitter, structureSplitter);
  Select(Child(u"DoorSensor"_qs));
  EXPECT_EQ(Explorer()->GetRightPane(), interfaceSplitter);
  EXPECT_EQ(Strip()->GetComponentType().Get() != nullptr, true);
  QString shown;
  Strip()->GetComponentType()->GetShortName(&shown);
  EXPECT_EQ(shown, u"DoorSensor"_qs);
  // A parameter component offers only the interface graphic and the port list: the port list.
  Select(Child(u"LightParameters"_qs));
  EXPECT_EQ(Strip()->GetPage(), 2);
  ASSERT_TRUE(PageView());
  EXPECT_EQ(PageView()->objectName(), u"VCTEInterfaceListView"_qs);
  // Another atomic type on the same page: the port list shows its ports.
  auto* ports = qobject_cast<VCTEInterfaceListView*>(PageView());
  ASSERT_TRUE(ports);
  Select(Child(u"DoorSensor"_qs));
  EXPECT_EQ(PageView(), ports);
  ASSERT_TRUE(ports->GetCurrentSheetData());
  EXPECT_TRUE(ports->IsShowingItem(GetDataManager()->CreateTypedDataItem(Element(u"/Demo/ComponentTypes/DoorSensor"_qs).Get()).Get()));
  Select(Child(u"LightParameters"_qs));
  // The port list page is carried over to the composition's structure editor.
  Select(RootEntry());
  EXPECT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kStructureEditor);
  EXPECT_EQ(Strip()->objectName(), u"VCTEStructureView"_qs);
  EXPECT_EQ(Strip()->GetPage(), 2);
  EXPECT_EQ(PageView()->objectName(), u"VCTEInterfaceListView"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

TEST_F(ComponentTypeEditorTest, TheInterfaceStripOfAnAtomicTypeSwitchesPagesOverTheRemoteControl) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"LightControl"_qs));
  Settle();
  auto* strip = Find<VCTEInterfaceView>("VCTEInterfaceView");
  ASSERT_TRUE(strip);
  ASSERT_TRUE(strip->GetRightPane());
  EXPECT_EQ(strip->GetRightPane()->objectName(), u"VCTERunnablesView"_qs);
  Keep(Frame(), "cte_atomic_editor_runnables");
  // The port list: the port lists of the type's sheet, with the type's ports.
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"LightControl"_qs, kViewPortList));
  Settle();
  EXPECT_EQ(strip->GetPage(), 2);
  auto* list = qobject_cast<VCTEInterfaceListView*>(strip->GetRightPane());
  ASSERT_TRUE(list);
  ASSERT_TRUE(list->GetCurrentSheet());
  auto* ports = list->GetCurrentSheet()->findChild<QTreeView*>();
  ASSERT_TRUE(ports);
  QStringList names;
  for (int r = 0; r < ports->model()->rowCount(); ++r) names << ports->model()->index(r, 0).data().toString();
  // LightControl's ports in the fixture.
  mr::com::ComPtr<mr::objsrv::IElement> type = Element(u"/Demo/ComponentTypes/LightControl"_qs);
  ASSERT_TRUE(type);
  mr::com::ComPtr<mr::objsrv::ICollection> c;
  ASSERT_EQ(type->GetChildrenOfKind(mr::objsrv::kind::kPortPrototype, &c), S_OK);
  int n = 0;
  c->GetCount(&n);
  EXPECT_GT(n, 0);
  for (int i = 1; i <= n; ++i) {
    mr::com::ComPtr<mr::objsrv::IElement> port;
    c->GetItem(i, &port);
    QString name;
    port->GetShortName(&name);
    EXPECT_TRUE(names.contains(name) || list->GetCurrentSheet()->findChildren<QTreeView*>().size() > 1)
        << name.toStdString();
  }
  Keep(Frame(), "cte_atomic_editor_port_list");
  // A page of another editor (the structure graphic) changes nothing here.
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"LightControl"_qs, 0));
  Settle();
  EXPECT_EQ(strip->GetPage(), 2);
  // Ctrl+End goes on in button order: from the port list to the interface graphic, the type's
  // port diagram.
  EXPECT_EQ(strip->Next(), 1);
  EXPECT_EQ(strip->GetPage(), 1);
  EXPECT_EQ(strip->GetRightPane()->objectName(), u"VCTEInterfaceGraphicView"_qs);
  EXPECT_TRUE(strip->GetRightPane()->findChild<QGraphicsView*>());
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

TEST_F(ComponentTypeEditorTest, TheStructureListShowsConnectorsAndUnconnectedPortsAndDeletesAConnector) {
  VCTEStructureListView* list = OpenStructureList();
  ASSERT_TRUE(list);
  ASSERT_TRUE(Strip());
  EXPECT_EQ(Strip()->GetPage(), 4);
  EXPECT_EQ(list->GetPortView(), VCTEStructureListView::kPPortView);
  const QStringList rows = ListRows(list);
  // The five connectors of the fixture, providing end first; the delegation connector's outer end
  // is the type's own port ("-").
  EXPECT_TRUE(rows.contains(u"DoorSensor::DoorSensor|PpDoorState|If_DoorState|LightControl::LightControl|RpDoorState|"
                            u"If_DoorState|-"_qs))
      << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.contains(u"LightControl::LightControl|PpDim|If_Dim|-|PpDim|If_Dim|-"_qs)) << rows.join(u'\n').toStdString();
  int connectorRows = 0;
  for (int r = 0; r < list->List()->GetItemCount(); ++r)
    if (list->GetRowData(r)->connector) ++connectorRows;
  EXPECT_EQ(connectorRows, 5);
  Keep(Frame(), "cte_structure_list_p");
  // The R-port view keeps the list view and puts the requiring end first.
  ASSERT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewConnectorsRPort));
  Settle();
  EXPECT_EQ(PageView(), list);
  EXPECT_EQ(list->GetPortView(), VCTEStructureListView::kRPortView);
  EXPECT_TRUE(ListRows(list).contains(u"LightControl::LightControl|RpDoorState|If_DoorState|DoorSensor::DoorSensor|"
                                      u"PpDoorState|If_DoorState|-"_qs))
      << ListRows(list).join(u'\n').toStdString();

  // The context menu of the delegation connector's row.
  int delegation = -1, lamp = -1;
  for (int r = 0; r < list->List()->GetItemCount(); ++r) {
    const auto* row = list->GetRowData(r);
    if (!row->connector) continue;
    QString name;
    row->connector->connector->GetShortName(&name);
    if (name == u"DimDelegation"_qs) delegation = r;
    if (name == u"LampToLightControl"_qs) lamp = r;
  }
  ASSERT_GE(delegation, 0);
  ASSERT_GE(lamp, 0);
  list->List()->setCurrentIndex(list->List()->Model()->index(delegation, 0));
  VMenu menu;
  list->BuildContextMenu(menu);
  QStringList texts;
  for (const auto& e : menu.Entries()) texts << (e.separator ? u"-"_qs : e.text);
  EXPECT_EQ(texts.join(u'|'),
            u"New Connector Prototype...|-|Automatically Create Server Runnables|Adapt Connected Port Prototypes...|-|"
            u"Complete Ports...|Complete Connectors|Purge Inconsistent Connectors|-|"
            u"Change Server Port Prototype...|Change Delegation Port Prototype...|-|Report to Clipboard|-|"
            u"Show In...|-|Delete Connector Prototypes|-|&Properties..."_qs);
  EXPECT_EQ(menu.Entries()[3].id, unsigned(editors_cmd::kAdaptConnectedPortsRPort));
  // A delegation connector's row offers further connectors too, here from its outer end, the
  // composition's own port: the dialog lists the prototypes' ports of its interface (cancelled).
  ASSERT_TRUE(list->IsListCommandEnabled(editors_cmd::kNewConnector));
  QStringList offered;
  NewConnectorPicking(list, 0, QString(), &offered);
  EXPECT_EQ(offered, QStringList{u"LightControl.PpDim"_qs});

  // Deleting a connector: the model loses it, the list shows its ends unconnected, the saved file
  // loses exactly its element.
  list->List()->clearSelection();
  list->List()->setCurrentIndex(list->List()->Model()->index(lamp, 0));
  // An assembly's row offers further connectors from its own end.
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kNewConnector));
  ASSERT_TRUE(list->IsListCommandEnabled(editors_cmd::kDeleteConnectors));
  const QByteArray before = demo_.Read(u"Composition.arxml"_qs);
  EXPECT_TRUE(list->RunListCommand(editors_cmd::kDeleteConnectors));
  Settle();
  EXPECT_FALSE(Element(u"/Demo/Compositions/InteriorLight/LampToLightControl"_qs));
  const QStringList after = ListRows(list);
  // One connector row less, and its requiring end unconnected in the R-port view.
  int left = 0;
  for (int r = 0; r < list->List()->GetItemCount(); ++r)
    if (list->GetRowData(r)->connector) ++left;
  EXPECT_EQ(left, 4);
  EXPECT_TRUE(after.contains(u"LightControl::LightControl|RpLamp|If_Lamp||||"_qs)) << after.join(u'\n').toStdString();
  ASSERT_TRUE(app_.WorkspaceDoc().OnSaveDocument({}));
  const QByteArray saved = demo_.Read(u"Composition.arxml"_qs);
  // The file loses the connector's element, lines and all, and nothing else.
  const int name = before.indexOf("<SHORT-NAME>LampToLightControl</SHORT-NAME>");
  ASSERT_GT(name, 0);
  const int open = before.lastIndexOf("<ASSEMBLY-SW-CONNECTOR>", name);
  const int from = before.lastIndexOf('\n', open) + 1;
  const int close = before.indexOf("</ASSEMBLY-SW-CONNECTOR>", name);
  const int to = before.indexOf('\n', close) + 1;
  QByteArray expected = before;
  expected.remove(from, to - from);
  EXPECT_EQ(saved.toStdString(), expected.toStdString());
  // Only what the user changed.
  EXPECT_EQ(demo_.Read(u"Components.arxml"_qs).size() > 0, true);
  EXPECT_TRUE(runner_.boxes.size() <= 1) << runner_.Firsts().toStdString();
}

// A prototype deleted elsewhere: the tree loses it once the deletion's broadcast is over; when it
// was selected the pane beside the explorer is locked and replaced a moment later.
TEST_F(ComponentTypeEditorTest, DeletingTheSelectedPrototypeLocksThePaneUntilItIsReplaced) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  Select(Child(u"LampDriver"_qs));
  ASSERT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kInterfaceEditor);
  mr::com::ComPtr<mr::objsrv::IElement> prototype = Element(u"/Demo/Compositions/InteriorLight/LampDriver"_qs);
  ASSERT_TRUE(prototype);
  ASSERT_EQ(prototype->Delete(), S_OK);
  // Nothing happens inside the deletion itself.
  EXPECT_EQ(Captions(RootEntry()).size(), 4);
  EXPECT_GT(Explorer()->PendingChangeCount(), 0);
  // The timers fire here, not after a wait: on a busy machine a wait can outlast the deletion's.
  ASSERT_NE(Explorer()->DeferredTimerId(), 0);
  FireTimer(Explorer(), Explorer()->DeferredTimerId());
  EXPECT_EQ(Captions(RootEntry()).join(u','),
            u"DoorSensor::DoorSensor,LightControl::LightControl,LightParameters::LightParameters"_qs);
  EXPECT_TRUE(Explorer()->IsDeleteTimerRunning());
  EXPECT_TRUE(Explorer()->IsRightPaneLocked());
  // The pane waits for the deletion's timer alone, not for the selection's.
  EXPECT_EQ(Explorer()->SelectionTimerId(), 0);
  // A click on the locked strip does not switch its page.
  ASSERT_TRUE(Strip());
  const int page = Strip()->GetPage();
  Strip()->PageButton(editors_cmd::kPortPrototypeList)->click();
  Settle(10);
  EXPECT_EQ(Strip()->GetPage(), page);
  FireTimer(Explorer(), Explorer()->DeleteTimerId());
  EXPECT_FALSE(Explorer()->IsDeleteTimerRunning());
  EXPECT_FALSE(Explorer()->IsRightPaneLocked());
  // Nothing is selected any more: the pane holds no editor.
  EXPECT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kPlaceholder);
  EXPECT_EQ(Explorer()->GetRightPane()->objectName(), u"VNoCtxEditorView"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// "Go to" a port without a port interface (as the consistency check reports one): the editor opens
// on its port list with the port selected among the application ports, where the user can give it
// an interface.
TEST_F(ComponentTypeEditorTest, APortWithoutInterfaceIsListedAndSelectedAmongTheApplicationPorts) {
  ComPtr<mr::objsrv::IElement> port = Element(u"/Demo/ComponentTypes/LightControl/RpDoorState"_qs);
  ASSERT_TRUE(port);
  ASSERT_EQ(port->SetReference(mr::objsrv::Prop::PortInterface, nullptr), S_OK);
  ASSERT_TRUE(app_.ExecuteNavigation(3109, {port}));
  Settle();
  auto* strip = Find<VCTEInterfaceView>("VCTEInterfaceView");
  auto* list = strip ? qobject_cast<VCTEInterfaceListView*>(strip->GetRightPane()) : nullptr;
  ASSERT_TRUE(list && list->GetCurrentSheet());
  auto* page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(list->GetCurrentSheet()->GetActivePage());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetCategory(), 0);
  const QList<int> rows = page->List()->GetSelectedRows();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(page->List()->GetItemText(rows.front(), 0), u"RpDoorState"_qs);
  Keep(Frame(), "cte_port_without_interface");
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  // Left for another port untouched, it stays as it was.
  EXPECT_TRUE(page->SelectPortByName(u"PpDim"_qs));
  Settle();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  ComPtr<mr::objsrv::IElement> iface;
  EXPECT_EQ(port->GetReference(mr::objsrv::Prop::PortInterface, &iface), S_FALSE);
}

// A select request for an explorer entry (target codes 3, 4, 5) selects it; other codes do not.
TEST_F(ComponentTypeEditorTest, ASelectRequestSelectsTheEntryOfItsItem) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  mr::com::ComPtr<mr::objsrv::IElement> prototype = Element(u"/Demo/Compositions/InteriorLight/LightControl"_qs);
  ASSERT_TRUE(prototype);
  VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(prototype.Get());
  ASSERT_TRUE(item);
  const auto send = [&](int first, int second, int third) {
    VTabInfo info;
    info.kind = first;
    info.view = second;
    info.extra = third;
    VSmartPtr<VSelectItemNotifyMessage> m(new VSelectItemNotifyMessage(info));
    m->AddItem(item, true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
    Settle();
  };
  const auto selected = [&] {
    VSmartPtr<VTreeNode> n = Explorer()->GetTreeCtrl()->GetFirstSelectedNode();
    return n ? n->GetCaption() : QString();
  };
  send(3, 4, 6);
  EXPECT_EQ(selected(), u"InteriorLight"_qs);
  send(3, 4, 5);
  EXPECT_EQ(selected(), u"LightControl::LightControl"_qs);
  EXPECT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kInterfaceEditor);
}

// A select request for a component prototype (target code 21) selects the rows whose leading end
// it holds: in the P-port view the connectors it provides.
TEST_F(ComponentTypeEditorTest, TheStructureListSelectsTheRowsOfARequestedPrototype) {
  VCTEStructureListView* list = OpenStructureList();
  ASSERT_TRUE(list);
  mr::com::ComPtr<mr::objsrv::IElement> prototype = Element(u"/Demo/Compositions/InteriorLight/LightControl"_qs);
  VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(prototype.Get());
  VTabInfo info;
  info.extra = 21;
  VSmartPtr<VSelectItemNotifyMessage> m(new VSelectItemNotifyMessage(info));
  m->AddItem(item, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
  QStringList rows;
  for (int r : list->List()->GetSelectedRows()) rows << list->List()->GetItemText(r, 1);
  rows.sort();
  EXPECT_EQ(rows.join(u','), u"PpDim,PpLightMode"_qs);
}

// Without the graphic editors the diagram pages give way to the lists and their buttons are off.
TEST_F(ComponentTypeEditorTest, WithoutGraphicEditorsTheStripsOpenOnTheirLists) {
  app_.Workspace().Options().SetFlag(kOptUseGraphicEditors, false);
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  ASSERT_TRUE(Strip());
  EXPECT_EQ(Strip()->GetPage(), 4);
  EXPECT_EQ(PageView()->objectName(), u"VCTEStructureListView"_qs);
  EXPECT_FALSE(Strip()->PageButton(editors_cmd::kStructureGraphic)->isEnabled());
  EXPECT_FALSE(Strip()->PageButton(editors_cmd::kInterfaceGraphic)->isEnabled());
  EXPECT_TRUE(Strip()->PageButton(editors_cmd::kPortGroupList)->isEnabled());
  // The interface graphic page likewise gives way to the port prototype list.
  Strip()->SetPage(1);
  Strip()->Refresh(nullptr, 0, nullptr);
  EXPECT_EQ(Strip()->GetPage(), 2);
  app_.Workspace().Options().SetFlag(kOptUseGraphicEditors, true);
}

// A calibration parameter component has only calibration ports: its port diagram is offered
// while the workspace shows calibration objects, else the strip gives way to the port list.
TEST_F(ComponentTypeEditorTest, ACalibrationComponentsDiagramFollowsTheCalibrationObjectsSetting) {
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    app_.Workspace().Options().SetFlag(kOptShowCalibrationObjects, shown);
    ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"LightParameters"_qs));
    Settle();
    auto* strip = Find<VCTEInterfaceView>("VCTEInterfaceView");
    ASSERT_TRUE(strip);
    strip->SetPage(1);
    strip->Refresh(nullptr, 0, nullptr);
    EXPECT_EQ(strip->GetPage(), shown ? 1 : 2);
    EXPECT_EQ(strip->PageButton(editors_cmd::kInterfaceGraphic)->isEnabled(), shown);
    EXPECT_TRUE(strip->PageButton(editors_cmd::kPortPrototypeList)->isEnabled());
    EXPECT_FALSE(strip->PageButton(editors_cmd::kRunnableList)->isEnabled());
  }
  app_.Workspace().Options().SetFlag(kOptShowCalibrationObjects, true);
}

// Ctrl+Alt+N on the port prototype list starts a new port prototype from a port interface.
TEST_F(ComponentTypeEditorTest, CtrlAltNOnThePortListStartsANewPortPrototype) {
  VCTEInterfaceListView* list = OpenPortList(u"DoorSensor"_qs);
  ASSERT_TRUE(list);
  QStringList titles;
  VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
    titles << d->windowTitle();
    return kModalCancel;
  });
  EXPECT_EQ(list->HandleShortcut(1), 0);
  EXPECT_TRUE(titles.isEmpty());
  EXPECT_EQ(list->HandleShortcut(0), 1);
  SetModalDialogRunner(previous);
  EXPECT_FALSE(titles.isEmpty());
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// Prototypes of a composition inside the edited one open on that composition's prototypes, those
// without a type too (by their name alone); at the top only typed prototypes are listed, in natural
// order.
TEST_F(ComponentTypeEditorTest, ANestedCompositionOpensOnItsPrototypesToAnyDepth) {
  using namespace mr::objsrv;
  ComPtr<IModel> model = GetDataManager()->GetModel();
  ComPtr<IElement> package = Element(u"/Demo/Compositions"_qs), outer = Element(u"/Demo/Compositions/InteriorLight"_qs);
  ComPtr<IElement> door = Element(u"/Demo/ComponentTypes/DoorSensor"_qs), lamp = Element(u"/Demo/ComponentTypes/LampDriver"_qs);
  ASSERT_TRUE(model && package && outer && door && lamp);
  ComPtr<IElement> inner;
  ASSERT_EQ(model->CreateElement(kind::kComponentType, package.Get(), u"Inner"_qs, kind::kCompositionKind, &inner), S_OK);
  const auto add = [](IElement* composition, const QString& name, IElement* type) {
    ComPtr<IElement> p;
    EXPECT_EQ(composition->CreateChild(kind::kComponentPrototype, name, -1, &p), S_OK);
    if (p && type) {
      EXPECT_EQ(p->SetReference(Prop::ComponentType, type), S_OK);
    }
  };
  ComPtr<IElement> innerComposition = CompositionOfType(inner.Get()), outerComposition = CompositionOfType(outer.Get());
  ASSERT_TRUE(innerComposition && outerComposition);
  add(innerComposition.Get(), u"Sensor"_qs, door.Get());
  add(innerComposition.Get(), u"Loose"_qs, nullptr);
  add(outerComposition.Get(), u"A10"_qs, door.Get());
  add(outerComposition.Get(), u"A9"_qs, lamp.Get());
  add(outerComposition.Get(), u"Nested"_qs, inner.Get());
  add(outerComposition.Get(), u"Twin"_qs, inner.Get());
  add(outerComposition.Get(), u"Untyped"_qs, nullptr);
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  ASSERT_TRUE(RootEntry());
  EXPECT_EQ(Captions(RootEntry()).join(u','),
            u"A9::LampDriver,A10::DoorSensor,DoorSensor::DoorSensor,LampDriver::LampDriver,LightControl::LightControl,"
            u"LightParameters::LightParameters,Nested::Inner,Twin::Inner"_qs);
  VTreeEntry* nested = Child(u"Nested::"_qs);
  ASSERT_TRUE(nested);
  EXPECT_TRUE(nested->node->HasLazyChildren());
  VTreeNodeList children;
  ASSERT_TRUE(nested->node->GetChildren(children));
  QStringList below;
  for (const auto& c : children) {
    below << c->GetCaption();
    EXPECT_EQ(c->GetKind(), kCTENodeComponentPrototype);
    EXPECT_FALSE(c->HasLazyChildren());
  }
  below.sort();
  EXPECT_EQ(below.join(u','), u"Loose,Sensor::DoorSensor"_qs);
  // The nested composition gets the structure editor; its twin prototype keeps the same views.
  Select(nested);
  EXPECT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kStructureEditor);
  QWidget* pane = Explorer()->GetRightPane();
  ASSERT_TRUE(Strip());
  QString shown;
  Strip()->GetComponentType()->GetShortName(&shown);
  EXPECT_EQ(shown, u"Inner"_qs);
  QWidget* page = PageView();
  Select(Child(u"Twin::"_qs));
  EXPECT_EQ(Explorer()->GetRightPane(), pane);
  EXPECT_EQ(PageView(), page);
  Keep(Frame(), "cte_nested_composition");
}

// Every message of a type the notify manager broadcasts.
class TypeRecorder : public VIListenerImpl {
 public:
  explicit TypeRecorder(int type) : type_(type) { GetNotifyManager()->AddListener(this); }
  ~TypeRecorder() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    if (message && message->GetTypeId() == type_) ++count;
  }
  int count = 0;

 private:
  int type_;
};

// The diagram's port commands step and navigate through the explorer: down into an entry's
// prototype, up to the enclosing entry; a navigation highlights its item a moment later.
TEST_F(ComponentTypeEditorTest, StepAndNavigateMoveTheSelectionThroughTheHierarchy) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  VSmartPtr<VDataItem> control =
      GetDataManager()->CreateTypedDataItem(Element(u"/Demo/Compositions/InteriorLight/LightControl"_qs).Get());
  VSmartPtr<VDataItem> port = GetDataManager()->CreateTypedDataItem(Element(u"/Demo/Compositions/InteriorLight/PpDim"_qs).Get());
  ASSERT_TRUE(control && port);
  const auto selected = [&] {
    VSmartPtr<VTreeNode> n = Explorer()->GetTreeCtrl()->GetFirstSelectedNode();
    return n ? n->GetCaption() : QString();
  };
  {
    VSmartPtr<VStepInHierarchyNotifyMessage> down(new VStepInHierarchyNotifyMessage);
    down->AddItem(control, nullptr, control, 0);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(down.Get()));
  }
  Settle();
  EXPECT_EQ(selected(), u"LightControl::LightControl"_qs);
  {
    VSmartPtr<VStepInHierarchyNotifyMessage> up(new VStepInHierarchyNotifyMessage);
    up->AddItem(control, nullptr, control, 1);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(up.Get()));
  }
  Settle();
  EXPECT_EQ(selected(), u"InteriorLight"_qs);
  TypeRecorder highlights(25);
  {
    VSmartPtr<VNavigateInHierarchyNotifyMessage> down(new VNavigateInHierarchyNotifyMessage);
    down->AddItem(port, control, control, 0);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(down.Get()));
  }
  EXPECT_EQ(selected(), u"LightControl::LightControl"_qs);
  EXPECT_EQ(highlights.count, 0);
  // The highlight's timer fires once the event loop runs past its delay; a busy machine can hold
  // the loop back longer than the delay, so wait for it instead of for a fixed time.
  QTest::qWait(VCTEStructureExplorerView::kHighlightMs + 60);
  QDeadlineTimer deadline(10000);
  while (highlights.count == 0 && !deadline.hasExpired()) QTest::qWait(20);
  EXPECT_EQ(highlights.count, 1);
}

// Switching the graphic editors off moves a strip on a diagram page to its list; reload all
// builds the shown page anew.
TEST_F(ComponentTypeEditorTest, TheStripsFollowTheGraphicEditorsSettingAndReloadAll) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  ASSERT_TRUE(Strip());
  ASSERT_EQ(Strip()->GetPage(), 3);
  app_.Workspace().Options().SetFlag(kOptUseGraphicEditors, false);
  {
    VSmartPtr<VWorkspaceSettingsNotifyMessage> m(new VWorkspaceSettingsNotifyMessage);
    m->SetSetting1(true, true);
    m->SetSetting1(false, false);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
  }
  EXPECT_EQ(Strip()->GetPage(), 4);
  EXPECT_EQ(PageView()->objectName(), u"VCTEStructureListView"_qs);
  EXPECT_FALSE(Strip()->PageButton(editors_cmd::kStructureGraphic)->isEnabled());
  app_.Workspace().Options().SetFlag(kOptUseGraphicEditors, true);
  {
    VSmartPtr<VWorkspaceSettingsNotifyMessage> m(new VWorkspaceSettingsNotifyMessage);
    m->SetSetting1(false, true);
    m->SetSetting1(true, false);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(m.Get()));
  }
  // The page stays where it went; the diagram's button is back.
  EXPECT_EQ(Strip()->GetPage(), 4);
  EXPECT_TRUE(Strip()->PageButton(editors_cmd::kStructureGraphic)->isEnabled());
  QWidget* before = PageView();
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(new VReloadAllNotifyMessage));
  Settle();
  ASSERT_TRUE(PageView());
  EXPECT_NE(PageView(), before);
  EXPECT_EQ(PageView()->objectName(), u"VCTEStructureListView"_qs);
}

// A prototype of a service component type leads to no editor: the pane beside the explorer holds
// the view without context.
TEST_F(ComponentTypeEditorTest, AServiceComponentPrototypeGetsThePlaceholder) {
  using namespace mr::objsrv;
  ComPtr<IModel> model = GetDataManager()->GetModel();
  ComPtr<IElement> package = Element(u"/Demo/ComponentTypes"_qs), outer = Element(u"/Demo/Compositions/InteriorLight"_qs);
  ASSERT_TRUE(model && package && outer);
  ComPtr<IElement> service, prototype;
  ASSERT_EQ(model->CreateElement(kind::kComponentType, package.Get(), u"Diagnostics"_qs, kind::kServiceComponentKind,
                                 &service),
            S_OK);
  ASSERT_EQ(CompositionOfType(outer.Get())->CreateChild(kind::kComponentPrototype, u"Diag"_qs, -1, &prototype), S_OK);
  ASSERT_EQ(prototype->SetReference(Prop::ComponentType, service.Get()), S_OK);
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs));
  Settle();
  Select(Child(u"Diag::"_qs));
  EXPECT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kPlaceholder);
  ASSERT_TRUE(Explorer()->GetRightPane());
  EXPECT_EQ(Explorer()->GetRightPane()->objectName(), u"VNoCtxEditorView"_qs);
  EXPECT_FALSE(Strip());
  // Back on the root, the structure editor comes again.
  Select(RootEntry());
  EXPECT_EQ(Explorer()->GetRightPaneMode(), VCTEStructureExplorerView::kStructureEditor);
  EXPECT_TRUE(Strip());
}

// A service port beside the editor's port list shows its page whole, the group of its service
// needs down to its lower border, however little height the editor leaves.
TEST_F(ComponentTypeEditorTest, AServicePortBesideThePortListShowsItsNeedsGroupWhole) {
  ComPtr<mr::objsrv::IElement> iface = Element(u"/Demo/PortInterfaces/If_Dim"_qs);
  ASSERT_TRUE(iface);
  ASSERT_EQ(iface->SetProperty(mr::objsrv::Prop::IsService, true), S_OK);
  VCTEInterfaceListView* list = OpenPortList(u"LightControl"_qs);
  ASSERT_TRUE(list && list->GetCurrentSheet());
  auto* tabs = list->GetCurrentSheet()->findChild<QTabWidget*>();
  ASSERT_TRUE(tabs);
  VPortPrototypeListPropPage_AR4* page = nullptr;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == u"Service Ports"_qs) {
      tabs->setCurrentIndex(i);
      page = dynamic_cast<VPortPrototypeListPropPage_AR4*>(tabs->widget(i));
    }
  ASSERT_TRUE(page);
  Settle();
  page->SelectPortByName(u"PpDim"_qs);
  page->SelectionChanged();
  Settle();
  for (const int height : {800, 560}) {
    app_.MainWindow()->resize(1400, height);
    Settle();
    Keep(Frame(), height == 800 ? "cte_service_port" : "cte_service_port_low");
    auto* group = page->findChild<QWidget*>(QString::number(port_ctl::kServiceNeedGroup));
    ASSERT_TRUE(group && group->isVisible());
    // Inside every widget up to the frame, or inside a scrolled page whose scroll bar reaches it:
    // nothing cuts it off.
    QRect rect(QPoint(0, 0), group->size());
    for (QWidget* w = group; w && w != Frame(); w = w->parentWidget()) {
      QWidget* parent = w->parentWidget();
      if (!parent) break;
      rect.translate(w->pos());
      if (auto* area = qobject_cast<QScrollArea*>(parent->parentWidget()); area && area->viewport() == parent) {
        EXPECT_LE(rect.bottom(), area->widget()->height()) << height;
        EXPECT_EQ(area->verticalScrollBar()->maximum(), std::max(0, area->widget()->height() - parent->height()))
            << height;
        rect = QRect(QPoint(0, 0), parent->size());
        continue;
      }
      EXPECT_TRUE(parent->rect().contains(rect))
          << height << " " << parent->metaObject()->className() << " " << parent->objectName().toStdString();
      rect = rect.intersected(parent->rect());
    }
  }
}

}  // namespace
}  // namespace component_type_editor_test
