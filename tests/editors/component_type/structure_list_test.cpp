// The component type editor's structure list: its connector and port rows, their context menu and
// commands, a read-only composition, and the rows following the model.
#include "component_type_editor_fixture.h"

namespace component_type_editor_test {
namespace {

// A connector row offers deleting, its properties and the report, which puts the selected rows
// on the clipboard, cells by tabs; the composition's connector commands go to its frame item;
// the commands whose dialogs are not there stay off.
TEST_F(ComponentTypeEditorTest, AConnectorRowOffersItsCommandsAndTheReport) {
  VCTEStructureListView* list = OpenStructureList();
  ASSERT_TRUE(list);
  int row = -1;
  for (int r = 0; r < list->List()->GetItemCount(); ++r)
    if (list->GetRowData(r)->connector) row = r;
  ASSERT_GE(row, 0);
  list->List()->setCurrentIndex(list->List()->Model()->index(row, 0));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kDeleteConnectors));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kCompleteConnectors));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kPurgeInconsistentConnectors));
  // One connector row: either end can move, and further connectors start at the row's own end.
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kChangeSenderPort));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kChangeReceiverPort));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kNewConnector));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kProperties));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kReportToClipboard));
  // Adapting goes to the connectors, completing to the ports.
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kAdaptConnectedPortsPPort));
  EXPECT_FALSE(list->IsListCommandEnabled(editors_cmd::kCompletePorts));
  EXPECT_TRUE(list->RunListCommand(editors_cmd::kReportToClipboard));
  const QString copied = QApplication::clipboard()->text();
  EXPECT_EQ(copied.section(u'\t', 0, 0), list->List()->GetItemText(row, 0)) << copied.toStdString();
  EXPECT_EQ(copied.count(u'\t'), 6) << copied.toStdString();
  // A row of an unconnected port offers completing it.
  AddUnconnectedPort();
  const int portRow = LastPortRow(list);
  ASSERT_GE(portRow, 0);
  list->List()->clearSelection();
  list->List()->setCurrentIndex(list->List()->Model()->index(portRow, 0));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kCompletePorts));
  EXPECT_FALSE(list->IsListCommandEnabled(editors_cmd::kAdaptConnectedPortsPPort));
  EXPECT_FALSE(list->IsListCommandEnabled(editors_cmd::kChangeSenderPort));
  // "New Connector Prototype..." from the new port's row: the lamp driver's mode port is picked
  // in the port dialog, the connector lands in the composition and in its file.
  ASSERT_TRUE(list->IsListCommandEnabled(editors_cmd::kNewConnector));
  QStringList offered;
  NewConnectorPicking(list, 1, u"LampDriver"_qs, &offered);
  EXPECT_TRUE(offered.contains(u"LampDriver.RpLightMode"_qs)) << offered.join(u',').toStdString();
  EXPECT_TRUE(Element(u"/Demo/Compositions/InteriorLight/LightControl_PpExtra_LampDriver_RpLightMode"_qs));
  ASSERT_EQ(mr::test::SaveChecked(GetDataManager()->GetModel()), S_OK);
  EXPECT_TRUE(demo_.Read(u"Composition.arxml"_qs).contains("<SHORT-NAME>LightControl_PpExtra_LampDriver_RpLightMode</SHORT-NAME>"));
}

// "New Connector Prototype..." on a connector row of the R-port view: the row's requester port is
// the fixed end and takes one new provider, picked in the port dialog.
TEST_F(ComponentTypeEditorTest, AConnectorRowGivesItsRequesterAnotherProvider) {
  VCTEStructureListView* list = OpenStructureList();
  ASSERT_TRUE(list);
  AddUnconnectedPort();
  ASSERT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewConnectorsRPort));
  Settle();
  list = qobject_cast<VCTEStructureListView*>(PageView());
  ASSERT_TRUE(list);
  int row = -1;
  for (int r = 0; r < list->List()->GetItemCount(); ++r) {
    const VCTEStructureListView::RowData* data = list->GetRowData(r);
    if (data->connector && (data->connector->first.portName == u"RpLightMode"_qs ||
                            data->connector->second.portName == u"RpLightMode"_qs))
      row = r;
  }
  ASSERT_GE(row, 0);
  list->List()->setCurrentIndex(list->List()->Model()->index(row, 0));
  ASSERT_TRUE(list->IsListCommandEnabled(editors_cmd::kNewConnector));
  QStringList offered;
  bool single = false;
  NewConnectorPicking(list, 0, u"PpExtra"_qs, &offered, &single);
  EXPECT_TRUE(single);
  EXPECT_TRUE(offered.contains(u"LightControl.PpExtra"_qs)) << offered.join(u',').toStdString();
  EXPECT_TRUE(Element(u"/Demo/Compositions/InteriorLight/LightControl_PpExtra_LampDriver_RpLightMode"_qs));
  ASSERT_EQ(mr::test::SaveChecked(GetDataManager()->GetModel()), S_OK);
  EXPECT_TRUE(demo_.Read(u"Composition.arxml"_qs).contains("<SHORT-NAME>LightControl_PpExtra_LampDriver_RpLightMode</SHORT-NAME>"));
}

// The demo with a trigger connector beside the others (the door sensor ticks the light control),
// optionally with the composition's file delivered read-only.
class StructureListMenuTest : public ComponentTypeEditorTest {
 protected:
  void SetUp() override {
    QByteArray interfaces = demo_.Read(u"PortInterfaces.arxml"_qs);
    interfaces.replace("            <PARAMETER-INTERFACE>\n",
                       "            <TRIGGER-INTERFACE>\n              <SHORT-NAME>If_Tick</SHORT-NAME>\n"
                       "              <TRIGGERS>\n                <TRIGGER>\n                  <SHORT-NAME>tick</SHORT-NAME>\n"
                       "                </TRIGGER>\n              </TRIGGERS>\n            </TRIGGER-INTERFACE>\n"
                       "            <PARAMETER-INTERFACE>\n");
    demo_.Write(u"PortInterfaces.arxml"_qs, interfaces);
    QByteArray components = demo_.Read(u"Components.arxml"_qs);
    const QByteArray tick = "<P-PORT-PROTOTYPE>\n                  <SHORT-NAME>PpTick</SHORT-NAME>\n"
                            "                  <PROVIDED-INTERFACE-TREF DEST=\"TRIGGER-INTERFACE\">/Demo/PortInterfaces/If_Tick"
                            "</PROVIDED-INTERFACE-TREF>\n                </P-PORT-PROTOTYPE>\n                ";
    components.replace(components.indexOf("<P-PORT-PROTOTYPE>"), 18, tick + "<P-PORT-PROTOTYPE>");
    const int control = components.indexOf("<SHORT-NAME>LightControl</SHORT-NAME>");
    const int controlPorts = components.indexOf("<PORTS>", control) + 7;
    components.insert(controlPorts, "\n                <R-PORT-PROTOTYPE>\n                  <SHORT-NAME>RpTick</SHORT-NAME>\n"
                                    "                  <REQUIRED-INTERFACE-TREF DEST=\"TRIGGER-INTERFACE\">/Demo/PortInterfaces/If_Tick"
                                    "</REQUIRED-INTERFACE-TREF>\n                </R-PORT-PROTOTYPE>");
    demo_.Write(u"Components.arxml"_qs, components);
    QByteArray composition = demo_.Read(u"Composition.arxml"_qs);
    composition.replace(
        "                <ASSEMBLY-SW-CONNECTOR>\n                  <SHORT-NAME>DoorStateToLightControl</SHORT-NAME>",
        "                <ASSEMBLY-SW-CONNECTOR>\n                  <SHORT-NAME>TickToLightControl</SHORT-NAME>\n"
        "                  <PROVIDER-IREF>\n                    <CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">"
        "/Demo/Compositions/InteriorLight/DoorSensor</CONTEXT-COMPONENT-REF>\n"
        "                    <TARGET-P-PORT-REF DEST=\"P-PORT-PROTOTYPE\">/Demo/ComponentTypes/DoorSensor/PpTick"
        "</TARGET-P-PORT-REF>\n                  </PROVIDER-IREF>\n                  <REQUESTER-IREF>\n"
        "                    <CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">/Demo/Compositions/InteriorLight/"
        "LightControl</CONTEXT-COMPONENT-REF>\n                    <TARGET-R-PORT-REF DEST=\"R-PORT-PROTOTYPE\">"
        "/Demo/ComponentTypes/LightControl/RpTick</TARGET-R-PORT-REF>\n                  </REQUESTER-IREF>\n"
        "                </ASSEMBLY-SW-CONNECTOR>\n"
        "                <ASSEMBLY-SW-CONNECTOR>\n                  <SHORT-NAME>DoorStateToLightControl</SHORT-NAME>");
    demo_.Write(u"Composition.arxml"_qs, composition);
    if (ReadOnlyComposition()) QFile::setPermissions(demo_.Path(u"Composition.arxml"_qs), QFile::ReadOwner);
    ComponentTypeEditorTest::SetUp();
  }
  virtual bool ReadOnlyComposition() const { return false; }

  // The list's context menu as a right click shows it: "text" per entry, "(off)" after a disabled
  // one, "-" separators, "[title]{...}" popups.
  static QString MenuOf(const QMenu* menu) {
    QStringList items;
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) items << u"-"_qs;
      else if (a->menu()) items << u'[' + a->text() + QStringLiteral("]{") + MenuOf(a->menu()) + u'}';
      else items << a->text() + (a->isEnabled() ? QString() : u"(off)"_qs);
    }
    return items.join(u'|');
  }
  QString RightClick(VCTEStructureListView* list, const char* picture = nullptr) {
    QString shown;
    const VPopupMenuRunner saved = SetPopupMenuRunner([&](QMenu* menu, const QPoint&) -> QAction* {
      shown = MenuOf(menu);
      if (picture) {
        menu->adjustSize();
        Keep(menu, picture);
      }
      return nullptr;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), list->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(list, &event);
    SetPopupMenuRunner(saved);
    return shown;
  }
  // Selects the rows of the connectors (by name) or of the unconnected ports (by port name).
  void SelectRows(VCTEStructureListView* list, const QStringList& names) {
    VAdvancedListCtrl* l = list->List();
    l->clearSelection();
    for (int r = 0; r < l->GetItemCount(); ++r) {
      const VCTEStructureListView::RowData* row = list->GetRowData(r);
      const QString name = row->connector ? vmodel::ShortName(row->connector->connector.Get())
                                          : vmodel::ShortName(row->end->port.Get());
      if (names.contains(name))
        l->selectionModel()->select(l->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
};

TEST_F(StructureListMenuTest, TheContextMenuFollowsTheSelectedRows) {
  VCTEStructureListView* list = OpenStructureList();
  ASSERT_TRUE(list);
  list->List()->clearSelection();
  // Nothing selected: the whole menu, the sender/receiver pair and a plain "Show In..."; the
  // composition's own connector commands need no row.
  EXPECT_EQ(RightClick(list),
            u"New Connector Prototype...(off)|-|Automatically Create Server Runnables(off)|"
            "Adapt Connected Port Prototypes...(off)|-|Complete Ports...(off)|Complete Connectors|"
            "Purge Inconsistent Connectors|-|Change Sender Port Prototype...(off)|"
            "Change Receiver Port Prototype...(off)|-|Report to Clipboard(off)|-|Show In...(off)|-|"
            "Delete Connector Prototypes(off)|-|&Properties...(off)"_qs);
  // The client/server delegation: the server item, and the delegation text for the outer end.
  SelectRows(list, {u"DimDelegation"_qs});
  const QString delegation = RightClick(list, "structure_list_menu");
  EXPECT_TRUE(delegation.contains(u"|-|Change Server Port Prototype...|Change Delegation Port Prototype...|-|"_qs))
      << delegation.toStdString();
  EXPECT_TRUE(delegation.contains(u"|Adapt Connected Port Prototypes...|"_qs)) << delegation.toStdString();
  EXPECT_TRUE(delegation.contains(u"|[Show In...]{"_qs)) << delegation.toStdString();
  EXPECT_TRUE(delegation.contains(u"|Delete Connector Prototypes|"_qs)) << delegation.toStdString();
  // A trigger connector is never adapted, in either view.
  SelectRows(list, {u"TickToLightControl"_qs});
  EXPECT_FALSE(list->IsListCommandEnabled(editors_cmd::kAdaptConnectedPortsPPort));
  SelectRows(list, {u"DoorStateToLightControl"_qs, u"TickToLightControl"_qs});
  EXPECT_FALSE(list->IsListCommandEnabled(editors_cmd::kAdaptConnectedPortsPPort));
  SelectRows(list, {u"DoorStateToLightControl"_qs});
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kAdaptConnectedPortsPPort));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kChangeSenderPort));
  ASSERT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewConnectorsRPort));
  Settle();
  list = qobject_cast<VCTEStructureListView*>(PageView());
  ASSERT_TRUE(list);
  SelectRows(list, {u"TickToLightControl"_qs});
  EXPECT_FALSE(list->IsListCommandEnabled(editors_cmd::kAdaptConnectedPortsRPort));
  SelectRows(list, {u"DoorStateToLightControl"_qs});
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kAdaptConnectedPortsRPort));
  EXPECT_TRUE(RightClick(list).contains(u"|Adapt Connected Port Prototypes...|"_qs));
  // The R-port view adapts the provider ends of the selected connectors; Cancel changes nothing.
  QList<bool> sides;
  SetModalDialogRunner([&](QDialog* d) {
    if (auto* adapt = dynamic_cast<VAdaptPortPrototypeDlg*>(d)) sides << adapt->Data()->direction;
    return kModalCancel;
  });
  EXPECT_TRUE(list->RunListCommand(editors_cmd::kAdaptConnectedPortsRPort));
  SetModalDialogRunner({});
  EXPECT_EQ(sides, QList<bool>{true});
}

TEST_F(StructureListMenuTest, PortRowsGetThePortItemAndAMixedSelectionRunsNothing) {
  VCTEStructureListView* list = OpenStructureList();
  ASSERT_TRUE(list);
  // An unconnected providing port of the composition's prototypes.
  AddUnconnectedPort();
  const int portRow = LastPortRow(list);
  ASSERT_GE(portRow, 0);
  const QString portName = vmodel::ShortName(list->GetRowData(portRow)->end->port.Get());
  SelectRows(list, {portName});
  const VSelection ports = list->GetSelectionTriples(true);
  ASSERT_EQ(ports.size(), 1u);
  const VSmartPtr<VCommandItem> held = list->CreateCommandItem(ports);
  auto* item = dynamic_cast<VCommandItemPortPrototype_CTEStructureListView*>(held.Get());
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->GetSide());  // the P-port view
  EXPECT_FALSE(list->IsListCommandEnabled(editors_cmd::kDeleteConnectors));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kCompletePorts));
  // "Show In..." of ports offers no destination.
  EXPECT_TRUE(RightClick(list).contains(u"|[Show In...]{No 'Show In' destination available(off)}|"_qs))
      << RightClick(list).toStdString();
  // A port row and a connector row: nothing runs, nothing is deleted.
  SelectRows(list, {portName, u"DoorStateToLightControl"_qs});
  const int rows = list->List()->GetItemCount();
  EXPECT_FALSE(list->IsListCommandEnabled(editors_cmd::kDeleteConnectors));
  EXPECT_TRUE(list->RunListCommand(editors_cmd::kDeleteConnectors));
  Settle();
  EXPECT_EQ(list->List()->GetItemCount(), rows);
  EXPECT_TRUE(list->GetSelectionTriples(true).empty());
}

class ReadOnlyStructureListTest : public StructureListMenuTest {
 protected:
  bool ReadOnlyComposition() const override { return true; }
};

TEST_F(ReadOnlyStructureListTest, AReadOnlyCompositionLeavesOnlyPropertiesAndTheReport) {
  VCTEStructureListView* list = OpenStructureList();
  ASSERT_TRUE(list);
  SelectRows(list, {u"DoorStateToLightControl"_qs});
  for (int id : {editors_cmd::kDeleteConnectors, editors_cmd::kAdaptConnectedPortsPPort, editors_cmd::kNewConnector,
                 editors_cmd::kCompleteConnectors, editors_cmd::kPurgeInconsistentConnectors})
    EXPECT_FALSE(list->IsListCommandEnabled(id)) << id;
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kProperties));
  EXPECT_TRUE(list->IsListCommandEnabled(editors_cmd::kReportToClipboard));
}

// Connectors the model service finds incompatible (grades 0 and 1) are drawn red, others black.
TEST(StructureListRowTest, TheTextColourFollowsTheCompatibilityGrade) {
  auto connector = std::make_shared<VStructureListConnector>();
  for (const auto& [state, red] : {std::pair{0, true}, {1, true}, {2, false}, {-1, false}}) {
    VCTEStructureListView::RowData row;
    row.connector = connector;
    row.state = state;
    EXPECT_EQ(row.GetTextColor() == QColor(255, 0, 0), red) << state;
  }
  VCTEStructureListView::RowData port;
  port.end = std::make_shared<VStructureListPortEnd>();
  port.state = 0;
  EXPECT_EQ(port.GetTextColor(), QColor(0, 0, 0));
  // A row that is neither port nor connector has no kind.
  EXPECT_EQ(VCTEStructureListView::RowData{}.GetKind(), -1);
}

// The rows follow the model: a new port with an interface shows unconnected on its side, one
// without interface in no row.
TEST_F(ComponentTypeEditorTest, TheStructureListFollowsNewPortsOfItsPrototypes) {
  VCTEStructureListView* list = OpenStructureList();
  ASSERT_TRUE(list);
  const int before = list->List()->GetItemCount();
  ComPtr<mr::objsrv::IElement> control = Element(u"/Demo/ComponentTypes/LightControl"_qs);
  ComPtr<mr::objsrv::IElement> lampPort = Element(u"/Demo/ComponentTypes/LightControl/PpLightMode"_qs);
  ASSERT_TRUE(control && lampPort);
  ComPtr<mr::objsrv::IElement> iface;
  ASSERT_EQ(lampPort->GetReference(mr::objsrv::Prop::PortInterface, &iface), S_OK);
  ComPtr<mr::objsrv::IElement> bare, provided;
  ASSERT_EQ(control->CreateChild(mr::objsrv::kind::kPortPrototype, u"PpBare"_qs, 0, &bare), S_OK);
  ASSERT_EQ(control->CreateChild(mr::objsrv::kind::kPortPrototype, u"PpExtra"_qs, 0, &provided), S_OK);
  ASSERT_EQ(provided->SetReference(mr::objsrv::Prop::PortInterface, iface.Get()), S_OK);
  Settle();
  const QStringList rows = ListRows(list);
  EXPECT_EQ(list->List()->GetItemCount(), before + 1) << rows.join(u'\n').toStdString();
  EXPECT_TRUE(rows.contains(u"LightControl::LightControl|PpExtra|If_LightMode||||"_qs)) << rows.join(u'\n').toStdString();
  for (const QString& r : rows) EXPECT_FALSE(r.contains(u"PpBare"_qs)) << r.toStdString();
}

}  // namespace
}  // namespace component_type_editor_test
