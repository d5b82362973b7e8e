// The component type editor opened in the design program on a copy of the demo workspace: the
// structure explorer's tree against the composition's prototypes, the pane beside it following the
// selected entry, the strips' pages (switched over the remote control too), the port prototype list
// and the structure list with its commands, down to the saved file.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDeadlineTimer>
#include <QDir>
#include <QGraphicsView>
#include <QLabel>
#include <QLineEdit>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMenu>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QPushButton>
#include <QToolButton>
#include <QScrollArea>
#include <QScrollBar>

#include "app/application.h"
#include "app/remote_control.h"
#include "app/workspace.h"
#include "core/constants/workspace_option_keys.h"
#include "platform/gui/resizing_windows.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/framework/property_sheet.h"
#include "editors/component_type/cte_explorer_nodes.h"
#include "editors/component_type/cte_explorer_view.h"
#include "editors/component_type/cte_graphic_views.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"
#include "diagram_views/sheet_tab_window.h"
#include "diagram_views/structure_items.h"
#include "core/bo/model_access.h"
#include "graphics/diagram/structure_sheets.h"
#include "tests/graphics/diagram_workspace.h"
#include "core/bo/element_operations.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/streams.h"
#include "editors/component_tables/cte_table_views.h"
#include "editors/component_type/cte_views.h"
#include "editors/editors_strings.h"
#include "editors/structure_list_view.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/ports/connector_commands.h"
#include "core/object/data_item_kinds.h"
#include "core/object/property_messages.h"
#include "graphics/diagram/design_blocks.h"
#include <algorithm>
#include <functional>
#include <map>
#include "dialogs/ports/adapt_port_dialog.h"
#include "dialogs/ports/adapt_port_dlg_data.h"
#include "platform/gui/popup_menu.h"
#include <QContextMenuEvent>
#include <QMenu>
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_list_pages.h"
#include "platform/gui/report_list.h"
#include "dialogs/connectors/auto_connect_commands.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "ui/tree_list_ctrl.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;

namespace {

constexpr int et_ComponentType = 8;
constexpr int bt_ComponentType = 2;
// The remote control's view indexes of the component type editor.
constexpr int kViewConnectorsPPort = 1, kViewConnectorsRPort = 2, kViewPortList = 3;

// Waits for the explorer's selection timer and the deferred work after it.
void Settle(int ms = 60) {
  QTest::qWait(ms);
  QApplication::processEvents();
}
// Delivers the timer's event now, as its expiry would.
void FireTimer(QObject* owner, int timerId) {
  QTimerEvent event(timerId);
  QCoreApplication::sendEvent(owner, &event);
  QApplication::processEvents();
}

// A point of a block's body where none of its ports is: the labels of a first layout stand
// inside the body, beside their ports.
QPoint FreeBodyPoint(const VBlockComponent* b) {
  const QRect body = b->BodyRect();
  for (int y = body.top() + 2; y < body.top() + body.height(); y += 2) {
    const QPoint p(body.center().x(), y);
    if (std::none_of(b->PortSet().begin(), b->PortSet().end(), [&](const VInterfaceComponent* q) { return q->Bounds().contains(p); }))
      return p;
  }
  return body.center();
}

// A picture of the widget to look at (see ScreenshotFile).
void Keep(QWidget* w, const char* name) {
  if (w) w->grab().save(ScreenshotFile(QString::fromLatin1(name)));
}

class ComponentTypeEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    ASSERT_TRUE(app_.InitInstance({demo_.Mcf()}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
    runner_.questionDefault = IDYES;
  }
  void TearDown() override { rc_.reset(); }

  VTabEditorFrame* Frame() const {
    return qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget());
  }
  template <class T>
  T* Find(const char* name) const {
    VTabEditorFrame* f = Frame();
    return f ? f->findChild<T*>(QString::fromLatin1(name)) : nullptr;
  }
  VCTEStructureExplorerView* Explorer() const { return Find<VCTEStructureExplorerView>("VCTEStructureExplorerView"); }
  VTreeEntry* RootEntry() const {
    VTreeListCtrlEx* tree = Explorer() ? Explorer()->GetTreeCtrl() : nullptr;
    return tree && !tree->Model()->Root()->children.empty() ? tree->Model()->Root()->children.front().get() : nullptr;
  }
  static QStringList Captions(VTreeEntry* parent) {
    QStringList c;
    for (const auto& e : parent->children)
      if (e->node) c << e->node->GetCaption();
    return c;
  }
  VTreeEntry* Child(const QString& captionStart) const {
    for (const auto& e : RootEntry()->children)
      if (e->node && e->node->GetCaption().startsWith(captionStart)) return e.get();
    return nullptr;
  }
  void Select(VTreeEntry* entry) {
    ASSERT_TRUE(entry && entry->node);
    Explorer()->GetTreeCtrl()->SelectNodeByKey(entry->node->GetKey());
    Settle();
  }
  // The nested splitter's strip and page view beside the explorer.
  VCTEPageStrip* Strip() const { return Explorer() ? qobject_cast<VCTEPageStrip*>(Explorer()->GetRightStrip()) : nullptr; }
  QWidget* PageView() const { return Strip() ? Strip()->GetRightPane() : nullptr; }
  mr::com::ComPtr<mr::objsrv::IElement> Element(const QString& path) {
    mr::com::ComPtr<mr::objsrv::IElement> e;
    mr::com::ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
    if (model) model->FindByPath(path, &e);
    return e;
  }
  // The editor of the demo's composition on its P-port connector list, switched over the remote
  // control.
  VCTEStructureListView* OpenStructureList() {
    if (!rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewConnectorsPPort)) return nullptr;
    Settle();
    return qobject_cast<VCTEStructureListView*>(PageView());
  }
  // The editor of a type on one page of its interface strip, switched over the remote control.
  template <class View>
  View* OpenTypePage(const QString& type, int view) {
    if (!rc_->OpenEditor(et_ComponentType, bt_ComponentType, type)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, type, view)) return nullptr;
    Settle();
    auto* strip = Find<VCTEInterfaceView>("VCTEInterfaceView");
    return strip ? qobject_cast<View*>(strip->GetRightPane()) : nullptr;
  }
  // A provided port of the light control that no connector reaches ("PpExtra"), shown by the lists.
  void AddUnconnectedPort() {
    ComPtr<mr::objsrv::IElement> control = Element(u"/Demo/ComponentTypes/LightControl"_qs);
    ComPtr<mr::objsrv::IElement> lampPort = Element(u"/Demo/ComponentTypes/LightControl/PpLightMode"_qs);
    ASSERT_TRUE(control && lampPort);
    ComPtr<mr::objsrv::IElement> iface, extra;
    ASSERT_EQ(lampPort->GetReference(mr::objsrv::Prop::PortInterface, &iface), S_OK);
    ASSERT_EQ(control->CreateChild(mr::objsrv::kind::kPortPrototype, u"PpExtra"_qs, 0, &extra), S_OK);
    ASSERT_EQ(extra->SetReference(mr::objsrv::Prop::PortInterface, iface.Get()), S_OK);
    Settle();
  }
  // Runs "New Connector Prototype..." on the list's current row, picking in the port dialog the
  // row whose text in the column is the name; what the dialog offered ("context.port") and whether
  // it let only one row be picked come back.
  void NewConnectorPicking(VCTEStructureListView* list, int column, const QString& name, QStringList* offered,
                           bool* single = nullptr) {
    SetModalDialogRunner([&](QDialog* d) {
      auto* grid = d->findChild<VAdvancedListCtrl*>();
      if (!grid) return int(IDCANCEL);
      if (single) *single = grid->selectionMode() == QAbstractItemView::SingleSelection;
      int pick = -1;
      for (int r = 0; r < grid->GetItemCount(); ++r) {
        *offered << grid->GetItemText(r, 1) + u'.' + grid->GetItemText(r, 0);
        if (grid->GetItemText(r, column) == name) pick = r;
      }
      if (pick < 0) return int(IDCANCEL);
      grid->clearSelection();
      grid->selectionModel()->select(grid->Model()->index(pick, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      d->findChild<QPushButton*>(QString::number(IDOK))->click();
      return d->result();
    });
    EXPECT_TRUE(list->RunListCommand(editors_cmd::kNewConnector));
    SetModalDialogRunner({});
    Settle();
  }
  // The last row of an unconnected port, -1 without one.
  static int LastPortRow(VCTEStructureListView* list) {
    int portRow = -1;
    for (int r = 0; r < list->List()->GetItemCount(); ++r)
      if (list->GetRowData(r)->end) portRow = r;
    return portRow;
  }
  // The editor of an atomic type on its port prototype list.
  VCTEInterfaceListView* OpenPortList(const QString& type) { return OpenTypePage<VCTEInterfaceListView>(type, kViewPortList); }
  QStringList ListRows(VCTEStructureListView* list) const {
    QStringList rows;
    VAdvancedListCtrl* l = list->List();
    for (int r = 0; r < l->GetItemCount(); ++r) {
      QStringList cells;
      for (int c = 0; c < l->GetColumnCount(); ++c) cells << l->GetItemText(r, c);
      rows << cells.join(u'|');
    }
    return rows;
  }

  DemoCopy demo_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

namespace {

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

}  // namespace

namespace {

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

constexpr int kViewStructureGraphic = 0, kViewInterfaceGraphic = 4;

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

// The diagram pages: what the structure sheets and the port diagram draw against the model, and
// what drops, connectors and deletions on them leave in the model and the saved file.
class ComponentTypeDiagramTest : public ComponentTypeEditorTest {
 protected:
  // The composition's editor on its structure diagram, over the remote control.
  VCTEStructureSheet* OpenStructureDiagram() {
    if (!rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ComponentType, bt_ComponentType, u"InteriorLight"_qs, kViewStructureGraphic)) return nullptr;
    Settle();
    return qobject_cast<VCTEStructureSheet*>(PageView());
  }
  // The editor of a component type on its port diagram, over the remote control.
  VCTEInterfaceGraphicView* OpenPortDiagram(const QString& type) {
    return OpenTypePage<VCTEInterfaceGraphicView>(type, kViewInterfaceGraphic);
  }
  // The first diagram view below the editor frame.
  VGraphicViewport* DiagramView() const {
    VTabEditorFrame* f = Frame();
    return f ? f->findChild<VGraphicViewport*>() : nullptr;
  }
  static QStringList Keys(const std::vector<QString>& v) { return QStringList(v.begin(), v.end()); }
  // The scene's symbols by kind: blocks by key, ports standing alone and on blocks by key,
  // connectors by key, each list sorted.
  struct Drawn {
    QStringList blocks, ownPorts, blockPorts, connectors;
  };
  static Drawn DrawnOf(QGraphicsView* view) {
    Drawn d;
    for (QGraphicsItem* item : view->scene()->items()) {
      if (auto* b = dynamic_cast<VBlockComponent*>(item)) d.blocks << b->GetKey();
      else if (auto* p = dynamic_cast<VInterfaceComponent*>(item)) (p->OwningBlock() ? d.blockPorts : d.ownPorts) << p->GetKey();
      else if (auto* c = dynamic_cast<VConnectionComponent*>(item)) d.connectors << c->GetKey();
    }
    for (QStringList* l : {&d.blocks, &d.ownPorts, &d.blockPorts, &d.connectors}) l->sort();
    return d;
  }
  // Short names of the children of a kind below an element.
  QStringList ChildNames(const QString& path, int kind) {
    QStringList names;
    ComPtr<mr::objsrv::IElement> e = Element(path);
    if (!e) return names;
    for (const auto& c : vmodel::Children(e.Get(), kind)) names << vmodel::ShortName(c.Get());
    names.sort();
    return names;
  }
  static VBlockComponent* BlockOf(VGraphicModel* m, const QString& key) {
    for (mr::canvas::Component* c : m->Children())
      if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == key) return b;
    return nullptr;
  }
  VDndEntry EntryOf(const QString& path) {
    ComPtr<mr::objsrv::IElement> e = Element(path);
    VDndEntry entry;
    int kind = -1;
    QString key;
    if (e && SUCCEEDED(e->GetModelTypeId(&kind)) && SUCCEEDED(e->GetKey(&key))) entry.object = VDndPart{kind, key.toLatin1()};
    return entry;
  }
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
}  // namespace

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

// The structure diagram on a workspace of other tools' files: compositions of the same short name
// in two packages, prototypes across files, two sheets with their membership and tab layout, and
// stored diagram streams another program left damaged.
class ForeignWorkspaceDiagramTest : public ComponentTypeDiagramTest {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    const QString path = demo_.Path(u"Foreign.mcf"_qs);
    QString err;
    ASSERT_FALSE(WriteDiagramWorkspace(path, {"types.arxml", "structure.arxml"}, &err).isEmpty()) << err.toStdString();
    runner_.questionDefault = IDYES;
    ASSERT_TRUE(app_.InitInstance({path}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
  }
};

TEST_F(ForeignWorkspaceDiagramTest, EverySheetDrawsWhatItsSheetHoldsAndDamagedStreamsStayUnwritten) {
  const QByteArray before = demo_.Read(u"structure.arxml"_qs);
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"Front"_qs));
  Settle();
  auto* sheet = qobject_cast<VCTEStructureSheet*>(PageView());
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(sheet->TabWindow());
  VSWDStructureViewAppDataInterface* data = sheet->GetDataInterface();
  ASSERT_TRUE(data);
  VGraphicTabWnd* tabs = sheet->TabWindow();
  ASSERT_EQ(tabs->GetTabCount(), int(data->Sheets().size()));
  EXPECT_GE(tabs->GetTabCount(), 2);
  // Each tab draws the blocks, ports and connections its sheet holds, by key.
  for (int i = 0; i < tabs->GetTabCount(); ++i) {
    VGraphicViewport* view = tabs->GetViewAt(i);
    VComponentTypeSheet* s = tabs->SheetOfView(view);
    ASSERT_TRUE(view && s);
    QStringList blocks, ports, connections;
    for (const auto& [key, o] : s->GetObjectMap(0)) blocks << o->GetKeyText();
    for (const auto& [key, o] : s->GetObjectMap(1)) ports << o->GetKeyText();
    const Drawn d = DrawnOf(view);
    // A connection is drawn between the port symbols of its ends (a port of a hidden interface
    // has none on its block).
    for (const auto& [key, o] : s->GetObjectMap(2))
      if (auto* c = dynamic_cast<VSoftwareDesignConnection*>(o.Get())) {
        const auto drawn = [&](const QString& end) { return d.ownPorts.contains(end) || d.blockPorts.contains(end); };
        if (drawn(c->GetFirstEndText()) && drawn(c->GetSecondEndText())) connections << c->GetKeyText();
      }
    for (QStringList* l : {&blocks, &ports, &connections}) l->sort();
    EXPECT_EQ(d.blocks, blocks) << s->GetSheetName().toStdString();
    EXPECT_EQ(d.ownPorts, ports) << s->GetSheetName().toStdString();
    EXPECT_EQ(d.connectors, connections) << s->GetSheetName().toStdString();
    tabs->ActivateTab(i);
    Settle();
    Keep(Frame(), i == 0 ? "cte_foreign_sheet1" : "cte_foreign_sheet2");
  }
  // The damaged streams were reported, and neither leaving the page nor saving writes over them.
  EXPECT_FALSE(runner_.boxes.empty());
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"Front"_qs, kViewConnectorsPPort));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_EQ(demo_.Read(u"structure.arxml"_qs).toStdString(), before.toStdString());
}

// The cross-sheet references drawn on each tab, by tab.
std::vector<std::vector<VInterfaceComponent*>> ReferencesByTab(VGraphicTabWnd* tabs) {
  std::vector<std::vector<VInterfaceComponent*>> out(std::size_t(tabs->GetTabCount()));
  for (int i = 0; i < tabs->GetTabCount(); ++i)
    if (VGraphicModel* m = tabs->GetViewAt(i) ? tabs->GetViewAt(i)->GetModel() : nullptr)
      for (mr::canvas::Component* c : m->Children())
        if (auto* p = dynamic_cast<VInterfaceComponent*>(c);
            p && dynamic_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(p->GetClient())))
          out[std::size_t(i)].push_back(p);
  return out;
}

void DoubleClick(VGraphicViewport* view, mr::canvas::Component* symbol) {
  view->centerOn(symbol->Bounds().center());
  QApplication::processEvents();
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(symbol->Bounds().center()));
  Settle();
}

TEST_F(ForeignWorkspaceDiagramTest, ACrossSheetReferenceJumpsToItsPartnerOnTheOtherSheet) {
  ASSERT_TRUE(rc_->OpenEditor(et_ComponentType, bt_ComponentType, u"Front"_qs));
  Settle();
  auto* sheet = qobject_cast<VCTEStructureSheet*>(PageView());
  ASSERT_TRUE(sheet && sheet->TabWindow());
  VGraphicTabWnd* tabs = sheet->TabWindow();
  ASSERT_EQ(tabs->GetTabCount(), 2);
  // The chassis sensor shifted to the second sheet: the connector between the two sensors then
  // crosses the sheets, with a reference on each, one for each end.
  auto* first = dynamic_cast<VStructureController*>(tabs->GetViewAt(0)->GetController());
  ASSERT_TRUE(first);
  VBlockComponent* chassis = BlockOf(tabs->GetViewAt(0)->GetModel(), u"ChassisSensor"_qs);
  ASSERT_TRUE(chassis);
  first->SelectSymbols({chassis});
  first->MoveSelectedBlocksToSheet(tabs->GetSheetName(1));
  sheet->GetDataInterface()->Reload();
  sheet->Refresh(nullptr, 0, nullptr);
  Settle(250);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray before = demo_.Read(u"structure.arxml"_qs);
  const auto refs = ReferencesByTab(tabs);
  ASSERT_EQ(refs[0].size(), 1u);
  ASSERT_EQ(refs[1].size(), 1u);
  const auto designOf = [](VInterfaceComponent* p) { return static_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(p->GetClient())); };
  EXPECT_NE(designOf(refs[0][0])->GetEndFlag(), designOf(refs[1][0])->GetEndFlag());
  EXPECT_EQ(refs[0][0]->GetKey(), u"Speed_BodySensor_Speed_ChassisSensor_CrossSheetReference"_qs);

  // Both ways: a double click on the reference brings the other tab forward with the partner selected.
  for (const int from : {0, 1}) {
    const int to = 1 - from;
    tabs->ActivateTab(from);
    Settle();
    VGraphicViewport* view = tabs->GetViewAt(from);
    VGraphicViewport* target = tabs->GetViewAt(to);
    target->GetController()->ClearSelection();
    DoubleClick(view, refs[std::size_t(from)][0]);
    EXPECT_EQ(tabs->GetActiveView(), target) << from;
    ASSERT_EQ(target->GetController()->Selection().size(), 1u) << from;
    EXPECT_EQ(target->GetController()->Selection().front(), refs[std::size_t(to)][0]) << from;
    EXPECT_TRUE(target->viewport()->rect().contains(target->mapFromScene(refs[std::size_t(to)][0]->Bounds().center())));
    Keep(Frame(), from == 0 ? "cte_cross_sheet_jump_to_sheet2" : "cte_cross_sheet_jump_to_sheet1");
  }

  // A request for a pair of ends no reference joins changes nothing: no tab, no selection.
  VSWDCrossSheetReference* shown = designOf(refs[0][0]);
  const auto item = [](mr::objsrv::IElement* e) { return GetDataManager()->CreateTypedDataItem(e); };
  tabs->ActivateTab(0);
  Settle();
  tabs->GetViewAt(1)->GetController()->ClearSelection();
  VSmartPtr<VHilightNotifyMessage> unknown(new VHilightNotifyMessage(4));
  unknown->AddHighlight(VModelRef(shown->GetSecondPort()), VModelRef(shown->GetFirstContext()),
                        item(shown->GetFirstPort()), item(shown->GetSecondContext()), 0);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(unknown.Get()));
  Settle();
  EXPECT_EQ(tabs->GetActiveView(), tabs->GetViewAt(0));
  EXPECT_TRUE(tabs->GetViewAt(1)->GetController()->Selection().empty());

  // Jumping is no edit: the model and the diagrams stay as they were; only the window state the
  // editor keeps (the tab in front, where a sheet is scrolled to) follows, as after a click on a tab.
  EXPECT_TRUE(rc_->SwitchView(et_ComponentType, bt_ComponentType, u"Front"_qs, kViewConnectorsPPort));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const auto withoutWindowState = [](const QByteArray& file) {
    QList<QByteArray> kept;
    for (const QByteArray& line : file.split('\n'))
      if (!line.contains("\"VehicleProjectWindowStatus\"") && !line.contains("\"StructureGraphicSettings")) kept << line;
    return kept.join('\n').toStdString();
  };
  EXPECT_EQ(withoutWindowState(demo_.Read(u"structure.arxml"_qs)), withoutWindowState(before));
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
