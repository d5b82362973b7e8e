// The software structure editor of an ECU project in the design program, on an ECU extract as
// another tool writes it (CRLF and tabs, UUIDs, comments, an empty "<PORTS />", no stored
// diagram): the explorer, the structure diagram against the composition, connectors drawn
// between its ports down to the saved file, and files left alone when nothing was edited.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/application.h"
#include "app/remote_control.h"
#include "app/ui_commands.h"
#include "app/workspace.h"
#include "core/gui/object/qt_clipboard.h"
#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/dnd_text.h"
#include "core/object/library_items.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "diagram_views/main_window_messages.h"
#include "diagram_views/sheet_tab_window.h"
#include "diagram_views/structure_items.h"
#include "dialogs/ports/connector_items.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/portgroups/port_group_data.h"
#include "editors/component_tables/port_group_views.h"
#include "editors/ecu_structure/ecu_structure_views.h"
#include "editors/editors_strings.h"
#include "editors/structure_list.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"
#include "platform/gui/report_list.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"
#include "design_program/program_editors.h"
#include "reporting/report_commands.h"
#include "tests/app/app_fixture.h"
#include "tests/util/scripted_runner.h"
#include "ui/editor_frame.h"
#include "ui/tree_list_ctrl.h"
#include "tests/util/screenshot.h"
#include "tests/schema_check.h"
#include "core/object/data_manager.h"

using mr::com::ComPtr;

namespace ecu_structure_editor_test {

// The remote control's ECU project editor and its views.
constexpr int et_ECUP_SWDesign = 1, bt_ECUProject = 1;
constexpr int kViewStructureGraphic = 23, kViewConnectorsPPort = 24, kViewConnectorsRPort = 25, kViewPortList = 26;
const QString kProject = u"DashProject"_qs;
const QStringList kFiles = {u"components.arxml"_qs, u"ecu.arxml"_qs};

void Settle(int ms = 60) {
  QTest::qWait(ms);
  QApplication::processEvents();
}

void KeepPicture(QWidget* w, const QString& name) { w->grab().save(ScreenshotFile(name)); }

class EcuStructureEditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureAppTestApp();
    mr::imex::McfFile m = mr::imex::NewMcf(dir_.filePath("Dash.mcf"), *mr::imex::SchemaByCode(32), QString());
    for (const QString& f : kFiles) {
      QFile::copy(QStringLiteral(MR_TEST_DATA "/arxml/ecu_structure/") + f, dir_.filePath(f));
      QFile::setPermissions(dir_.filePath(f), QFile::ReadOwner | QFile::WriteOwner);
      mr::imex::McfFileRef r;
      r.arxml = f;
      r.rootItem = QStringLiteral("PACKAGE");
      m.fileRefs.push_back(r);
      original_ << Read(f);
    }
    QString error;
    ASSERT_TRUE(mr::imex::SaveMcfFile(m, dir_.filePath("Dash.mcf"), &error)) << error.toStdString();
    ASSERT_TRUE(app_.InitInstance({dir_.filePath("Dash.mcf")}));
    app_.MainWindow()->resize(1400, 800);
    app_.MainWindow()->show();
    InstallGraphicMainWindowMessages(app_.MainWindow());
    rc_ = std::make_unique<VAppRemoteControl>(app_, nullptr);
    runner_.questionDefault = IDYES;
  }
  void TearDown() override {
    InstallGraphicMainWindowMessages(nullptr);
    rc_.reset();
  }
  QByteArray Read(const QString& name) const {
    QFile f(dir_.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  VTabEditorFrame* Frame() const { return qobject_cast<VTabEditorFrame*>(app_.MainWindow()->Editors()->currentWidget()); }
  template <class T>
  T* Find() const {
    VTabEditorFrame* f = Frame();
    return f ? f->findChild<T*>() : nullptr;
  }
  // The editor on the structure diagram of the ECU composition, over the remote control.
  VECUStructureDesignSheet* OpenDiagram() {
    if (!rc_->OpenEditor(et_ECUP_SWDesign, bt_ECUProject, kProject)) return nullptr;
    Settle();
    if (!rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, kViewStructureGraphic)) return nullptr;
    Settle();
    return Find<VECUStructureDesignSheet>();
  }
  VGraphicViewport* DiagramView() const {
    VTabEditorFrame* f = Frame();
    return f ? f->findChild<VGraphicViewport*>() : nullptr;
  }
  static QStringList Keys(QGraphicsView* view, bool blocks) {
    QStringList keys;
    for (QGraphicsItem* item : view->scene()->items())
      if (auto* b = dynamic_cast<VBlockComponent*>(item); b && blocks) keys << b->GetKey();
      else if (auto* c = dynamic_cast<VConnectionComponent*>(item); c && !blocks) keys << c->GetKey();
    keys.sort();
    return keys;
  }
  // The port symbol of a prototype's block by the port's name.
  static VInterfaceComponent* PortOf(VGraphicModel* m, const QString& block, const QString& port) {
    for (mr::canvas::Component* c : m->Children())
      if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == block)
        for (VInterfaceComponent* p : b->PortSet())
          if (p->GetKey().startsWith(port + u'_')) return p;
    return nullptr;
  }
  // Draws a connector with the mouse from one port symbol to the other.
  static void Draw(VGraphicViewport* view, VInterfaceComponent* from, VInterfaceComponent* to) {
    VGraphicController* controller = view->GetController();
    view->centerOn(from->AttachPoint());
    controller->ExecuteCommand(vcmd::kDrawConnector);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ToDevice(from->AttachPoint()));
    controller->OnMouseMove({}, Qt::NoButton, view->ToDevice(to->AttachPoint()));
    controller->OnLeftButtonDown({}, view->ToDevice(to->AttachPoint()));
    controller->OnLeftButtonUp({}, view->ToDevice(to->AttachPoint()));
  }

  QTemporaryDir dir_;
  QList<QByteArray> original_;
  ScriptedRunner runner_;
  VMerovanPNTApp app_;
  VProgramEditors editors_{&app_};
  std::unique_ptr<VAppRemoteControl> rc_;
};

TEST_F(EcuStructureEditorTest, TheDiagramShowsABlockPerPrototypeAndAConnectorPerConnectorAndWritesNothingUnedited) {
  VECUStructureDesignSheet* sheet = OpenDiagram();
  ASSERT_TRUE(sheet);
  // The explorer: the ECU composition, its prototypes below it.
  auto* explorer = Find<VECUStructureDesignExplorerView>();
  ASSERT_TRUE(explorer);
  VTreeListModel* tree = explorer->GetTreeCtrl()->Model();
  ASSERT_EQ(tree->Root()->children.size(), 1u);
  VTreeEntry* root = tree->Root()->children.front().get();
  EXPECT_EQ(root->node->GetKind(), kECUNodeComposition);
  explorer->GetTreeCtrl()->ExpandSubtree(root, false);
  QStringList captions;
  for (const auto& e : root->children) captions << e->node->GetCaption();
  captions.sort();
  EXPECT_EQ(captions, (QStringList{u"<Unresolved link>"_qs, u"Cluster::Cluster"_qs, u"Display::Display"_qs,
                                   u"Lamp::LampCtrl"_qs, u"Sensor::SpeedSensor"_qs}));
  // The composition's commands: "New Component..." on top; the report is the project's.
  VSmartPtr<VCommandItem> item = explorer->CommandItemForSelection();
  ASSERT_TRUE(item);
  VMenu menu;
  ASSERT_TRUE(item->BuildContextMenu(&menu));
  ASSERT_FALSE(menu.Entries().empty());
  EXPECT_EQ(menu.Entries().front().id, 32939u);
  EXPECT_TRUE(item->IsEnabled(32939));
  EXPECT_TRUE(item->IsEnabled(8126));
  EXPECT_TRUE(item->IsEnabled(32988));
  // The page buttons: "Interface Graphic" is there and never enabled.
  auto* design = Find<VECUStructureDesignView>();
  ASSERT_TRUE(design);
  ASSERT_TRUE(design->PageButton(37900));
  EXPECT_FALSE(design->PageButton(37900)->isEnabled());
  EXPECT_TRUE(design->PageButton(33950)->isChecked());
  ASSERT_TRUE(sheet->TabWindow());
  EXPECT_EQ(sheet->TabWindow()->GetTabLabels(), QStringList{u"Sheet1"_qs});
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(dynamic_cast<VECUStructureDesignController*>(view->GetController()));
  EXPECT_EQ(Keys(view, true), (QStringList{u"Cluster"_qs, u"Display"_qs, u"Heater"_qs, u"Lamp"_qs, u"Sensor"_qs}));
  EXPECT_EQ(Keys(view, false).size(), 2) << Keys(view, false).join(u' ').toStdString();
  // The frame's menu: the composition's new components, ports and connectors.
  VSmartPtr<VCommandItem> frame = dynamic_cast<VECUStructureDesignController*>(view->GetController())->MenuItem();
  ASSERT_TRUE(dynamic_cast<VCommandItemGraphicECUComposition*>(frame.Get()));
  VMenu frameMenu;
  ASSERT_TRUE(frame->BuildContextMenu(&frameMenu));
  EXPECT_EQ(frameMenu.Entries().front().id, 32939u);
  struct Enabled {
    unsigned id;
    bool enabled;
  };
  // New component, sender and trigger ports, complete and purge connectors, draw connector; no
  // calibration port, and client/server ones only with data transformation on.
  for (const Enabled& e : {Enabled{32939, true}, Enabled{32941, true}, Enabled{36580, true}, Enabled{32942, true},
                           Enabled{32945, true}, Enabled{42027, true}, Enabled{37788, false}, Enabled{32944, false},
                           Enabled{42004, false}})
    EXPECT_EQ(frame->IsEnabled(e.id), e.enabled) << e.id;
  // The "New Port Prototype..." popup lists what the composition takes: client/server ports
  // only while data transformation is on (0 stands for the separator).
  auto newPorts = [&] {
    VMenu menu;
    std::vector<unsigned> ids;
    if (!frame->BuildContextMenu(&menu)) return ids;
    for (const VMenu::Entry& e : menu.Entries())
      if (e.popup && e.text == LoadResourceString(8732))
        for (const VMenu::Entry& p : e.popup->Entries()) ids.push_back(p.separator ? 0u : p.id);
    return ids;
  };
  EXPECT_EQ(newPorts(), (std::vector<unsigned>{32941, 32940, 36579, 36580, 0, 32971, 32970}));
  ASSERT_TRUE(WriteWorkspaceOption(kSectionMisc, kOptEnableDataTransformation, u"1"_qs));
  EXPECT_EQ(newPorts(), (std::vector<unsigned>{32941, 32940, 32944, 32943, 36579, 36580, 0, 32971, 32970}));
  for (const Enabled& e : {Enabled{32944, true}, Enabled{32943, true}, Enabled{37788, false}, Enabled{6226, false},
                           Enabled{32951, false}})
    EXPECT_EQ(frame->IsEnabled(e.id), e.enabled) << e.id;
  ASSERT_TRUE(WriteWorkspaceOption(kSectionMisc, kOptEnableDataTransformation, u"0"_qs));
  EXPECT_FALSE(frame->IsEnabled(32943));
  KeepPicture(Frame(), u"ecu_structure_diagram"_qs);
  // Leaving the diagram, saving and closing the editor write nothing.
  EXPECT_TRUE(rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, kViewConnectorsPPort));
  Settle();
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  EXPECT_TRUE(rc_->CloseEditor(et_ECUP_SWDesign, bt_ECUProject, kProject));
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  for (int i = 0; i < kFiles.size(); ++i) EXPECT_EQ(Read(kFiles[i]), original_[i]) << kFiles[i].toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// A connector drawn between compatible ports is one ASSEMBLY-SW-CONNECTOR more in the saved
// extract; between ports of different interfaces none, and the status bar says why.
TEST_F(EcuStructureEditorTest, DrawingAConnectorAddsExactlyOneAssemblyConnectorAndARefusedPairNone) {
  ASSERT_TRUE(OpenDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  VGraphicModel* m = view->GetModel();
  ASSERT_TRUE(m);
  // No stored diagram: the sheet takes input at once.
  EXPECT_FALSE(m->IsReadOnly());
  ComPtr<mr::objsrv::IElement> composition;
  ASSERT_TRUE(app_.Workspace().Server());
  app_.Workspace().Server()->FindByPath(u"/Dash/Ecu/DashEcu"_qs, &composition);
  ASSERT_TRUE(composition);
  const auto connectors = [&] { return vmodel::Children(composition.Get(), mr::objsrv::kind::kConnector).size(); };
  ASSERT_EQ(connectors(), 2u);

  VInterfaceComponent* speed = PortOf(m, u"Sensor"_qs, u"Speed"_qs);
  VInterfaceComponent* lamp = PortOf(m, u"Display"_qs, u"Lamp"_qs);
  VInterfaceComponent* speedIn = PortOf(m, u"Cluster"_qs, u"SpeedIn"_qs);
  ASSERT_TRUE(speed && lamp && speedIn);
  Draw(view, speed, lamp);
  const QString refusal = app_.MainWindow()->MessageString();
  EXPECT_TRUE(refusal.startsWith(u"Cannot connect"_qs)) << refusal.toStdString();
  EXPECT_TRUE(refusal.endsWith(u"the elements of If_Speed do not match those of If_Lamp"_qs)) << refusal.toStdString();
  EXPECT_EQ(connectors(), 2u);
  view->GetController()->ExecuteCommand(vcmd::kSelectMode);

  Draw(view, speed, speedIn);
  EXPECT_EQ(connectors(), 3u);
  view->GetController()->ExecuteCommand(vcmd::kSelectMode);
  Settle(150);
  EXPECT_EQ(Keys(view, false).size(), 3);
  KeepPicture(Frame(), u"ecu_structure_connector"_qs);

  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = Read(u"ecu.arxml"_qs);
  EXPECT_EQ(saved.count("<ASSEMBLY-SW-CONNECTOR"), 3) << saved.toStdString();
  EXPECT_TRUE(saved.contains("/Dash/Swcs/Cluster/SpeedIn</TARGET-R-PORT-REF>"));
  // The components were not touched.
  EXPECT_EQ(Read(u"components.arxml"_qs), original_[0]);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// While a connector is drawn from a source port, the ports the model service lets it join turn
// green on the sheet, with the connectivity display on; cancelling gives them their colours back.
// With the display off no port changes colour.
TEST_F(EcuStructureEditorTest, ThePortsASourceMayJoinTurnGreenWhileTheConnectorIsDrawn) {
  ASSERT_TRUE(OpenDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  VGraphicModel* m = view->GetModel();
  auto* controller = dynamic_cast<VStructureController*>(view->GetController());
  ASSERT_TRUE(m && controller && controller->GetOwnerFunction());
  VSmartPtr<VConfigurator> conf = controller->GetOwnerFunction()->GetConfigurator();
  ASSERT_TRUE(conf);
  VInterfaceComponent* speed = PortOf(m, u"Sensor"_qs, u"Speed"_qs);
  VInterfaceComponent* lamp = PortOf(m, u"Display"_qs, u"Lamp"_qs);
  VInterfaceComponent* speedIn = PortOf(m, u"Cluster"_qs, u"SpeedIn"_qs);
  ASSERT_TRUE(speed && lamp && speedIn);
  // What the port's rectangle is painted with (its design port says the same).
  const auto fill = [](VInterfaceComponent* p) {
    const std::uint32_t design = static_cast<VSignalInterface*>(static_cast<VObject*>(p->GetClient()))->GetFillColour(4);
    const std::uint32_t painted = p->SubShapeOfBit(0x4)->Properties().GetUInt(mr::canvas::prop::kFillColour, 0);
    EXPECT_EQ(painted, design);
    return painted;
  };
  const std::uint32_t lampBefore = fill(lamp), speedInBefore = fill(speedIn);
  for (const bool shown : {true, false}) {
    conf->SetShowConnectivity(shown);
    view->centerOn(speed->AttachPoint());
    controller->ExecuteCommand(vcmd::kDrawConnector);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->ToDevice(speed->AttachPoint()));
    EXPECT_EQ(controller->GetState(), kStateConnectorEnd);
    EXPECT_EQ(fill(speedIn) == VStructureController::kCandidateColour, shown);
    EXPECT_NE(fill(lamp), VStructureController::kCandidateColour);  // another interface
    EXPECT_NE(fill(speed), VStructureController::kCandidateColour);
    if (shown) {
      view->centerOn(speedIn->AttachPoint());
      KeepPicture(Frame(), u"ecu_structure_candidates"_qs);
    }
    controller->ExecuteCommand(vcmd::kSelectMode);
    EXPECT_EQ(fill(speedIn), speedInBefore);
    EXPECT_EQ(fill(lamp), lampBefore);
  }
  // Nothing was drawn, nothing is written but the settings of the view the user scrolled, which
  // the save takes along (so that closing the editor afterwards has nothing left to write).
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  QString saved = QString::fromUtf8(Read(u"ecu.arxml"_qs));
  const QRegularExpression viewSettings(
      u"\\r?\\n[ \\t]*<SDG GID=\"MR-TEXT-VALUES\">[\\s\\S]*?</SDG>[ \\t]*\\r?\\n[ \\t]*</SDG>"_qs);
  EXPECT_TRUE(saved.contains(u"<SD GID=\"ECUCompositionEditorWindowStatus\">"_qs));
  saved.remove(viewSettings);
  EXPECT_EQ(saved.toUtf8(), original_[1]);
}

// The list pages: the connectors from either side with the ports no connector reaches, and the
// composition's port prototype list; switching through them writes nothing.
TEST_F(EcuStructureEditorTest, TheListPagesShowTheConnectorsAndThePortsOfTheComposition) {
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_SWDesign, bt_ECUProject, kProject));
  Settle();
  struct Case {
    int view;
    QStringList firstColumn;  // the leading end's prototype of every row, sorted
  };
  // Connectors lead with their provider in the P-port view and with their requester in the R-port
  // view; then the unconnected ports of that side (the cluster's input delegates inwards).
  const Case cases[] = {
      {kViewConnectorsPPort, {u"Lamp::LampCtrl"_qs, u"Sensor::SpeedSensor"_qs}},
      {kViewConnectorsRPort, {u"Cluster::Cluster"_qs, u"Display::Display"_qs, u"Display::Display"_qs, u"Lamp::LampCtrl"_qs}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, c.view));
    Settle();
    auto* list = Find<VECUStructureDesignListView>();
    ASSERT_TRUE(list) << c.view;
    EXPECT_EQ(list->GetPortView(), c.view == kViewConnectorsPPort ? VCTEStructureListView::kPPortView
                                                                 : VCTEStructureListView::kRPortView);
    QStringList first;
    for (int r = 0; r < list->List()->GetItemCount(); ++r) first << list->List()->GetItemText(r, 0);
    first.sort();
    EXPECT_EQ(first, c.firstColumn) << c.view;
  }
  KeepPicture(Frame(), u"ecu_structure_list"_qs);
  ASSERT_TRUE(rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, kViewPortList));
  Settle();
  auto* ports = Find<VECUInterfaceListView>();
  ASSERT_TRUE(ports);
  EXPECT_TRUE(ports->isVisible());
  ASSERT_TRUE(ports->GetCurrentSheet());
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  for (int i = 0; i < kFiles.size(); ++i) EXPECT_EQ(Read(kFiles[i]), original_[i]) << kFiles[i].toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
  // The lists' shared rows hold nothing of a closed workspace.
  ASSERT_TRUE(rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, kViewConnectorsRPort));
  Settle();
  EXPECT_GT(VCTEStructureListEditorController::Instance()->EntryCount(), 0);
  EXPECT_TRUE(rc_->CloseWorkspace(dir_.filePath("Dash.mcf"), false));
  Settle();
  EXPECT_EQ(VCTEStructureListEditorController::Instance()->EntryCount(), 0);
}

// The ECU composition's list makes the ECU editor's items of its rows and offers "Add End-to-End
// Protection..." between "Adapt Connected Port Prototypes..." and "Complete Ports...".
TEST_F(EcuStructureEditorTest, TheListsRowsCarryTheEcuEditorsItemsAndTheEndToEndProtection) {
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_SWDesign, bt_ECUProject, kProject));
  Settle();
  // The R-port view lists the cluster's unconnected ports beside the connectors.
  ASSERT_TRUE(rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, kViewConnectorsRPort));
  Settle();
  auto* list = Find<VECUStructureDesignListView>();
  ASSERT_TRUE(list);
  int connectorRow = -1, portRow = -1;
  for (int r = 0; r < list->List()->GetItemCount(); ++r) {
    if (list->GetRowData(r)->connector && connectorRow < 0) connectorRow = r;
    if (list->GetRowData(r)->end && portRow < 0) portRow = r;
  }
  ASSERT_GE(connectorRow, 0);
  ASSERT_GE(portRow, 0);
  list->List()->setCurrentIndex(list->List()->Model()->index(connectorRow, 0));
  VSmartPtr<VCommandItem> connector = list->CreateCommandItem(list->GetSelectionTriples(true));
  auto* row = dynamic_cast<VCommandItemPortConnector_ECUStructureDesignListView*>(connector.Get());
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->IsProviderRow());
  VMenu menu;
  list->BuildContextMenu(menu);
  const int at = menu.PositionOf(unsigned(editors_cmd::kAddEndToEndProtection));
  ASSERT_GT(at, 0);
  EXPECT_EQ(menu.Entries()[std::size_t(at)].text, u"Add End-to-End Protection..."_qs);
  EXPECT_TRUE(menu.Entries()[std::size_t(at) - 1].separator);
  EXPECT_EQ(menu.Entries()[std::size_t(at) + 1].id, unsigned(editors_cmd::kCompletePorts));
  QMenu shown;
  FillQtMenu(menu, &shown);
  for (QAction* a : shown.actions())
    if (a->data().isValid()) a->setEnabled(list->IsListCommandEnabled(a->data().toInt()));
  shown.adjustSize();
  KeepPicture(&shown, u"ecu_structure_list_connector_menu"_qs);
  list->List()->clearSelection();
  list->List()->setCurrentIndex(list->List()->Model()->index(portRow, 0));
  VSmartPtr<VCommandItem> port = list->CreateCommandItem(list->GetSelectionTriples(true));
  EXPECT_TRUE(dynamic_cast<VCommandItemPortPrototype_ECUStructureDesignListView*>(port.Get()));
}

// The port group page of the design view: the ECU composition's list, set up when its page is
// shown; a new group is shown in the nested sheet drawn beside the list.
TEST_F(EcuStructureEditorTest, ThePortGroupPageShowsANewGroupInItsSheet) {
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_SWDesign, bt_ECUProject, kProject));
  Settle();
  auto* strip = Find<VECUStructureDesignView>();
  ASSERT_TRUE(strip);
  ASSERT_TRUE(strip->RunPageCommand(editors_cmd::kPortGroupList));
  Settle();
  auto* groups = Find<VECUPortGroupListView>();
  ASSERT_TRUE(groups);
  EXPECT_TRUE(groups->isVisible());
  EXPECT_TRUE(groups->IsInitialised());
  EXPECT_TRUE(groups->RowNames().isEmpty());
  groups->OnNew();
  Settle();
  EXPECT_EQ(groups->RowNames(), QStringList{u"PortGroup"_qs});
  VMerovanDataNestedPropSheet* sheet = groups->GetCurrentNestedSheet();
  ASSERT_TRUE(sheet && sheet->GetDlgData());
  EXPECT_TRUE(sheet->isVisible());
  EXPECT_GT(sheet->width(), groups->List()->width());
  EXPECT_GE(sheet->geometry().left(), groups->List()->geometry().right());
  KeepPicture(Frame(), u"ecu_port_group_page"_qs);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// Drops: a component type becomes a prototype of the ECU composition, a port interface on the
// composition level a port of it, and one on the block of a prototype whose type is missing is
// refused before any port is made.
TEST_F(EcuStructureEditorTest, DropsMakePrototypesAndPortsAndABlockWithoutTypeTakesNone) {
  ASSERT_TRUE(OpenDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  auto* controller = dynamic_cast<VECUStructureDesignController*>(view->GetController());
  ASSERT_TRUE(controller);
  VGraphicModel* m = view->GetModel();
  mr::objsrv::IModel* model = app_.Workspace().Server();
  const auto entryOf = [&](const QString& path) {
    ComPtr<mr::objsrv::IElement> e;
    model->FindByPath(path, &e);
    VDndEntry entry;
    if (e) entry.object = VDndPart{vmodel::TypeId(e.Get()), vmodel::Key(e.Get()).toLatin1()};
    return entry;
  };
  ComPtr<mr::objsrv::IElement> composition;
  model->FindByPath(u"/Dash/Ecu/DashEcu"_qs, &composition);
  ASSERT_TRUE(composition);
  const auto count = [&](int kind) { return vmodel::Children(composition.Get(), kind).size(); };

  const std::vector<VDndEntry> type{entryOf(u"/Dash/Swcs/LampCtrl"_qs)};
  ASSERT_TRUE(controller->CanDrop(type, QPoint(1300, 1200)));
  EXPECT_EQ(controller->OnDrop(type, QPoint(1300, 1200)), Qt::CopyAction);
  EXPECT_EQ(count(mr::objsrv::kind::kComponentPrototype), 6u);
  EXPECT_EQ(Keys(view, true).size(), 6);

  const std::vector<VDndEntry> port{entryOf(u"/Dash/Interfaces/If_Lamp"_qs)};
  mr::canvas::Component* heater = nullptr;
  for (mr::canvas::Component* c : m->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == u"Heater"_qs) heater = b;
  ASSERT_TRUE(heater);
  EXPECT_FALSE(controller->CanDrop(port, heater->Bounds().center()));
  EXPECT_EQ(controller->OnDrop(port, heater->Bounds().center()), Qt::IgnoreAction);
  EXPECT_EQ(count(mr::objsrv::kind::kPortPrototype), 0u);
  ASSERT_TRUE(controller->CanDrop(port, QPoint(40, 1500)));
  EXPECT_EQ(controller->OnDrop(port, QPoint(40, 1500)), Qt::CopyAction);
  EXPECT_EQ(count(mr::objsrv::kind::kPortPrototype), 1u);
  Settle(150);
  KeepPicture(Frame(), u"ecu_structure_drops"_qs);

  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = Read(u"ecu.arxml"_qs);
  EXPECT_EQ(saved.count("<SW-COMPONENT-PROTOTYPE"), 6);
  EXPECT_TRUE(saved.contains("/Dash/Interfaces/If_Lamp</")) << saved.toStdString();
  EXPECT_EQ(Read(u"components.arxml"_qs), original_[0]);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// The pane beside the explorer follows the selected entry and carries the page over: the P-port
// connector list to a composition type's structure editor, the port group list to an atomic
// type's port groups; back on the composition the design view shows again, and nothing is written.
TEST_F(EcuStructureEditorTest, ThePaneBesideTheExplorerCarriesThePageToThePrototypesTypes) {
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_SWDesign, bt_ECUProject, kProject));
  Settle();
  auto* explorer = Find<VECUStructureDesignExplorerView>();
  ASSERT_TRUE(explorer);
  VTreeListCtrlEx* tree = explorer->GetTreeCtrl();
  VTreeEntry* root = tree->Model()->Root()->children.front().get();
  const auto entry = [&](const QString& caption) -> VTreeEntry* {
    for (const auto& e : root->children)
      if (e->node && e->node->GetCaption() == caption) return e.get();
    return nullptr;
  };
  const auto select = [&](VTreeEntry* e) {
    ASSERT_TRUE(e);
    tree->SelectNodeByKey(e->node->GetKey());
    Settle();
  };
  const auto strip = [&] { return qobject_cast<VCTEPageStrip*>(explorer->GetRightStrip()); };
  ASSERT_TRUE(rc_->SwitchView(et_ECUP_SWDesign, bt_ECUProject, kProject, kViewConnectorsPPort));
  Settle();
  select(entry(u"Cluster::Cluster"_qs));
  ASSERT_TRUE(strip());
  EXPECT_EQ(strip()->objectName(), u"VCTEStructureView"_qs);
  EXPECT_EQ(strip()->GetPage(), 4);
  select(root);
  ASSERT_TRUE(qobject_cast<VECUStructureDesignView*>(strip()));
  EXPECT_TRUE(strip()->RunPageCommand(37795));
  Settle();
  EXPECT_EQ(strip()->GetPage(), 6);
  select(entry(u"Display::Display"_qs));
  ASSERT_TRUE(strip());
  EXPECT_EQ(strip()->objectName(), u"VCTEInterfaceView"_qs);
  EXPECT_EQ(strip()->GetPage(), 10);
  // A prototype without a type leaves the pane as it is.
  select(entry(u"<Unresolved link>"_qs));
  EXPECT_EQ(strip()->objectName(), u"VCTEInterfaceView"_qs);
  select(root);
  EXPECT_TRUE(qobject_cast<VECUStructureDesignView*>(strip()));
  // A select-items message of the ECU editor for a prototype: its entry, and its type's editor on
  // the list the target names (14: per-instance memories, 5: ports).
  const auto selectItems = [&](VTreeEntry* e, int target) {
    ASSERT_TRUE(e);
    VSmartPtr<VSelectItemNotifyMessage> message(new VSelectItemNotifyMessage(VTabInfo{4, nullptr, 4, target}));
    message->AddItem(e->node->GetDataItem(), true);
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
    Settle();
  };
  selectItems(entry(u"Lamp::LampCtrl"_qs), 14);
  ASSERT_TRUE(strip());
  EXPECT_EQ(strip()->objectName(), u"VCTEInterfaceView"_qs);
  EXPECT_EQ(strip()->GetPage(), 7);
  EXPECT_EQ(tree->GetFirstSelectedNode()->GetCaption(), u"Lamp::LampCtrl"_qs);
  selectItems(entry(u"Lamp::LampCtrl"_qs), 5);
  EXPECT_EQ(strip()->GetPage(), 2);
  select(root);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  for (int i = 0; i < kFiles.size(); ++i) EXPECT_EQ(Read(kFiles[i]), original_[i]) << kFiles[i].toStdString();
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

// A component type's port group table opened below a component prototype of the ECU project
// sees its groups in that prototype (and in the project), also when the same type is shown next
// through another prototype; a new group inherits the context.
TEST_F(EcuStructureEditorTest, ThePortGroupTableOfAPrototypesTypeKnowsThePrototype) {
  ASSERT_TRUE(rc_->OpenEditor(et_ECUP_SWDesign, bt_ECUProject, kProject));
  Settle();
  auto* explorer = Find<VECUStructureDesignExplorerView>();
  ASSERT_TRUE(explorer);
  VTreeListCtrlEx* tree = explorer->GetTreeCtrl();
  VTreeEntry* root = tree->Model()->Root()->children.front().get();
  const auto entry = [&](VTreeEntry* under, const QString& caption) -> VTreeEntry* {
    for (const auto& e : under->children)
      if (e->node && e->node->GetCaption() == caption) return e.get();
    return nullptr;
  };
  const auto select = [&](VTreeEntry* e) {
    ASSERT_TRUE(e);
    tree->SelectNodeByKey(e->node->GetKey());
    Settle();
  };
  // The table on show, and the prototype and project its type's data carries.
  const auto shownTable = [&]() -> VCTEPortGroupView* {
    for (VCTEPortGroupView* t : Frame()->findChildren<VCTEPortGroupView*>())
      if (t->isVisible()) return t;
    return nullptr;
  };
  const auto context = [&](QString* prototype, QString* project) {
    VCTEPortGroupView* table = shownTable();
    VComponentTypeDlgData* type = table ? table->TypeData() : nullptr;
    ASSERT_TRUE(type);
    const VSmartPtr<VDataItem> owner = type->GetConfig()->GetOwner(), second = type->GetConfig()->GetSecondItem();
    *prototype = owner ? vmodel::ShortName(ComPtr<mr::objsrv::IElement>(owner->GetObject()).Get()) : QString();
    *project = second ? vmodel::ShortName(ComPtr<mr::objsrv::IElement>(second->GetObject()).Get()) : QString();
  };
  select(root);
  ASSERT_TRUE(qobject_cast<VCTEPageStrip*>(explorer->GetRightStrip())->RunPageCommand(37795));
  Settle();
  select(entry(root, u"Display::Display"_qs));
  QString prototype, project;
  context(&prototype, &project);
  EXPECT_EQ(prototype, u"Display"_qs);
  EXPECT_EQ(project, kProject);
  // The same type through the gauge inside the cluster.
  VTreeEntry* cluster = entry(root, u"Cluster::Cluster"_qs);
  ASSERT_TRUE(cluster);
  tree->ExpandSubtree(cluster, true);
  Settle();
  select(entry(cluster, u"Gauge::Display"_qs));
  context(&prototype, &project);
  EXPECT_EQ(prototype, u"Gauge"_qs);
  VCTEPortGroupView* table = shownTable();
  ASSERT_TRUE(table);
  VSmartPtr<VDialogConfig> made = MakePortGroupConfig(table->TypeData()->GetConfig(), nullptr);
  EXPECT_EQ(vmodel::ShortName(ComPtr<mr::objsrv::IElement>(made->GetOwner()->GetObject()).Get()), u"Gauge"_qs);
  select(root);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  for (int i = 0; i < kFiles.size(); ++i) EXPECT_EQ(Read(kFiles[i]), original_[i]) << kFiles[i].toStdString();
}

// A connector's end dragged from its port to another compatible one: the connector joins the
// new port in the saved extract, and the ECU composition keeps two connectors.
TEST_F(EcuStructureEditorTest, AConnectorEndDraggedToAnotherPortRepointsTheConnector) {
  ASSERT_TRUE(OpenDiagram());
  VGraphicViewport* view = DiagramView();
  ASSERT_TRUE(view);
  VGraphicModel* m = view->GetModel();
  VGraphicController* controller = view->GetController();
  VInterfaceComponent* speed = PortOf(m, u"Display"_qs, u"Speed"_qs);
  VInterfaceComponent* speedIn = PortOf(m, u"Cluster"_qs, u"SpeedIn"_qs);
  ASSERT_TRUE(speed && speedIn);
  VConnectionComponent* link = nullptr;
  for (VConnectionComponent* c : speed->ConnectionsOfPort()) link = c;
  ASSERT_TRUE(link);
  const int end = VGraphicController::EndPortSymbol(link, 1) == speed ? 1 : 0;
  const QPoint endAt = end == 1 ? link->Vertices().back() : link->Vertices().front();
  view->centerOn((endAt + speedIn->AttachPoint()) / 2);
  controller->SelectSymbols({link});
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->ToDevice(endAt));
  ASSERT_EQ(controller->GetState(), kStateReconnectArmed);
  controller->OnMouseMove({}, Qt::LeftButton, view->ToDevice(speedIn->AttachPoint()));
  EXPECT_TRUE(controller->ConnectorTargetAcceptable());
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, view->ToDevice(speedIn->AttachPoint()));
  Settle(150);
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  const QByteArray saved = Read(u"ecu.arxml"_qs);
  EXPECT_EQ(saved.count("<ASSEMBLY-SW-CONNECTOR"), 2);
  EXPECT_TRUE(saved.contains("/Dash/Swcs/Cluster/SpeedIn</TARGET-R-PORT-REF>")) << saved.toStdString();
  EXPECT_FALSE(saved.contains("/Dash/Swcs/Display/Speed</TARGET-R-PORT-REF>"));
  EXPECT_EQ(Keys(view, false).size(), 2);
  EXPECT_TRUE(runner_.boxes.empty()) << runner_.Firsts().toStdString();
}

namespace {
// Every command of a menu and its popups, in order.
void CollectCommands(const VMenu& menu, std::vector<unsigned>* ids) {
  for (const VMenu::Entry& e : menu.Entries())
    if (e.popup) CollectCommands(*e.popup, ids);
    else if (!e.separator) ids->push_back(e.id);
}
void CollectLayerCommands(const mr::intermediate::LayerMenu& menu, std::map<int, bool>* commands) {
  for (const mr::intermediate::LayerMenuEntry& e : menu)
    if (!e.popup.isEmpty()) CollectLayerCommands(e.popup, commands);
    else if (!e.separator) (*commands)[e.command] = e.enabled;
}

// Every message of a type the notify manager broadcasts.
class EcuTypeRecorder : public VIListenerImpl {
 public:
  explicit EcuTypeRecorder(int type) : type_(type) { GetNotifyManager()->AddListener(this); }
  ~EcuTypeRecorder() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    if (message && message->GetTypeId() == type_) ++count;
  }
  int count = 0;

 private:
  int type_;
};
}  // namespace

// The library's ECU composition rows carry the composition's commands beside everything the
// library offers on its elements (locking among them), and the library's "set as default
// component type" names the composition once in the workspace options.
TEST_F(EcuStructureEditorTest, TheLibrarysEcuCompositionRowCarriesTheCompositionsCommands) {
  constexpr int kNodeEcuComposition = 136;
  ComPtr<mr::objsrv::IElement> composition;
  app_.Workspace().Server()->FindByPath(u"/Dash/Ecu/DashEcu"_qs, &composition);
  ASSERT_TRUE(composition);
  const mr::intermediate::ElementList elements{composition};
  VSmartPtr<VCommandItem> row = CreateNodeCommandItem(kNodeEcuComposition, mr::intermediate::kContextLibraryWindow, elements);
  ASSERT_TRUE(dynamic_cast<VCommandItemECUComposition*>(row.Get()));
  VSelection selection;
  selection.emplace_back(GetDataManager()->CreateTypedDataItem(composition.Get()));
  VSmartPtr<VCommandItem> general(new VLibraryElementCommandItem(selection, 0x21));
  VMenu generalMenu;
  ASSERT_TRUE(general->BuildContextMenu(&generalMenu));
  std::vector<unsigned> generalIds;
  CollectCommands(generalMenu, &generalIds);
  std::map<int, bool> shown;
  CollectLayerCommands(app_.ItemContextMenu(kNodeEcuComposition, mr::intermediate::kContextLibraryWindow, elements), &shown);
  // Nothing of the library's menu is lost ("Show In..." unfolds into where the composition is
  // shown), and the commands the items decide answer as they did (the program decides the others).
  for (unsigned id : generalIds) {
    if (id == cmd::kShowInPlaceholder) continue;
    EXPECT_TRUE(shown.count(int(id))) << id;
    if (LayerCommandOfFrameCommand(int(id)) == 0) {
      EXPECT_EQ(row->IsEnabled(id), general->IsEnabled(id)) << id;
    }
  }
  EXPECT_TRUE(row->IsEnabled(cmd::kLock));
  EXPECT_FALSE(row->CanPaste());
  // The composition's own: a new component and its connector tracing.
  EXPECT_TRUE(shown[int(component_cmd::kNewComponent)]);
  EXPECT_TRUE(shown[int(cmd::kConnectorTracing)]);

  // Set as default component type: written and told once, by path.
  mr::objsrv::IModel* server = app_.Workspace().Server();
  auto stored = [&] {
    QString value;
    server->ReadSetting(kSectionDefaultItems, kOptComponentType, &value);
    return value;
  };
  ASSERT_TRUE(stored().isEmpty());
  EcuTypeRecorder told(101);
  EXPECT_TRUE(app_.ExecuteItemCommand(int(kCmdSetAsDefaultComponentType), kNodeEcuComposition, mr::intermediate::kContextLibraryWindow,
                                      elements));
  EXPECT_EQ(stored(), u"/Dash/Ecu/DashEcu"_qs);
  EXPECT_EQ(app_.Workspace().Options().Text(kOptComponentType), u"/Dash/Ecu/DashEcu"_qs);
  EXPECT_EQ(told.count, 1);
  // Already the default: nothing written, nothing told.
  EXPECT_TRUE(app_.ExecuteItemCommand(int(kCmdSetAsDefaultComponentType), kNodeEcuComposition, mr::intermediate::kContextLibraryWindow,
                                      elements));
  EXPECT_EQ(told.count, 1);
  // The diagram's frame does it too, after another element became the default.
  int refused = 0;
  ASSERT_EQ(server->WriteSetting(kSectionDefaultItems, kOptComponentType, u"/Dash/Other"_qs, &refused), S_OK);
  VECUStructureDesignSheet* sheet = OpenDiagram();
  ASSERT_TRUE(sheet);
  VSmartPtr<VCommandItem> frame = dynamic_cast<VECUStructureDesignController*>(DiagramView()->GetController())->MenuItem();
  ASSERT_TRUE(frame);
  EXPECT_TRUE(frame->IsEnabled(kCmdSetAsDefaultComponentType));
  EXPECT_TRUE(frame->Execute(kCmdSetAsDefaultComponentType, nullptr));
  EXPECT_EQ(stored(), u"/Dash/Ecu/DashEcu"_qs);
  EXPECT_EQ(told.count, 2);
  // The extract itself is left alone.
  ASSERT_TRUE(mr::test::CheckedSave(GetDataManager()->GetModel().Get(), [&] { return app_.SaveWorkspace(false); }));
  for (int i = 0; i < kFiles.size(); ++i) EXPECT_EQ(Read(kFiles[i]), original_[i]) << kFiles[i].toStdString();
}

}  // namespace ecu_structure_editor_test
