// The command items of a structure sheet as the user reaches them: which item the selection makes,
// the context menus, the selection notice, the default action of a double click, "Go To Sheet"
// and the adaptation of the ports at the selected ports' connectors.
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QItemSelectionModel>
#include <QMenu>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/connector_tracing_scope.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialogs/components/component_prototype_sheet.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/generic_dialogs.h"
#include "dialogs/components/select_component_port_dialog.h"
#include "dialogs/ports/adapt_port_dialog.h"
#include "dialogs/ports/complete_ports_dialog.h"
#include "dialogs/framework/select_dialog.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/interface_design.h"
#include "diagram_views/interface_controller.h"
#include "diagram_views/structure_items.h"
#include "platform/gui/resizing_windows.h"
#include "platform/intermediate/intermediate.h"
#include "platform/objsrv/roles.h"
#include "ui/grid_list_ctrl.h"
#include "tests/diagram_views/view_fixture.h"
#include "tests/util/scripted_runner.h"
#include "tests/util/screenshot.h"
#include "tests/util/select_rows.h"

namespace {

using mr::canvas::Component;
using mr::com::ComPtr;
using mr::objsrv::IElement;

// Every message broadcast while it lives, by type.
class StructureMessages : public VIListenerImpl {
 public:
  // The main object in place is kept in saved_ and replaced by main_ before the listener
  // registers, so the replacement is already there when the first message arrives. The destructor
  // undoes both steps in the opposite order.
  StructureMessages() {
    saved_ = mr::intermediate::SetIntermediateMain(&main_);
    GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
  }
  // Unregistering comes first, so no message reaches a recorder that is going away. Restoring the
  // main object must happen in this body: main_ is a member and is destroyed right after it, which
  // would leave a dangling pointer in place. Two recorders alive at once would have to end in the
  // reverse order of their making, or the wrong main object would be put back.
  ~StructureMessages() override {
    GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
    mr::intermediate::SetIntermediateMain(saved_);
  }
  // Null messages are dropped here, which lets Count and Last dereference the stored entries
  // without a check. Keeping the smart pointer means that a message can still be examined after
  // its broadcast has ended.
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& message) override {
    if (message) received.push_back(message);
  }
  // Adds the comparison as 0 or 1: received types 11, 22, 11 give Count(11) == 2. Nothing resets
  // the list, so a test that keeps one recorder sees running totals, for example 1 after the first
  // double click and 2 after the second.
  int Count(int type) const {
    int n = 0;
    for (const auto& m : received) n += m->GetTypeId() == type;
    return n;
  }
  // Searches from the back, so the newest message of the type wins. The result is null when there
  // is none, and the tests cast and dereference it unchecked; each of them therefore asserts the
  // count first. The pointer stays owned by the recorder and must not outlive it.
  VIMessage* Last(int type) const {
    for (auto it = received.rbegin(); it != received.rend(); ++it)
      if ((*it)->GetTypeId() == type) return it->Get();
    return nullptr;
  }
  std::vector<VSmartPtr<VIMessage>> received;

 private:
  mr::intermediate::NullIntermediateMain main_;
  mr::intermediate::IIntermediateMain* saved_ = nullptr;
};

// The entries of a menu, "-" for separators and "[title]" for popups.
QString MenuText(const QMenu& menu) {
  // Texts are taken as they are, with the "&" of mnemonics and the tab before a shortcut. An entry
  // "New...", a separator and a popup "&Layout" give "New...|-|[&Layout]". Disabled entries are
  // listed like the others, so this text proves the structure of a menu and says nothing about
  // what can be chosen.
  QStringList items;
  for (QAction* a : menu.actions()) {
    if (a->isSeparator()) items << QStringLiteral("-");
    else if (a->menu()) items << u'[' + a->text() + u']';
    else items << a->text();
  }
  return items.join(u'|');
}

// Looks at the menu's own level and not into popups; for those, pass the popup's menu or use
// DeepEntry. The isValid test matters because an action without data would convert to 0 and so
// match an id of 0. Returns null for an unknown id, which is why callers assert before they ask
// for isEnabled.
QAction* Entry(const QMenu& menu, int id) {
  for (QAction* a : menu.actions())
    if (a->data().isValid() && a->data().toInt() == id) return a;
  return nullptr;
}

// Replaces the element sheets by hooks that note the element's short name and answer Cancel, so a
// test reads from sheetsRun which sheets would have opened and in what order. Tests select symbols
// and then go one of two ways: straight to the command item that the selection makes, or through
// UpdateCommand and ExecuteCommand of the controller, as the view does.
class StructureItems : public ViewFixture {
 protected:
  bool WithConfigurator() const override { return true; }
  // Every element has a sheet here; the ones run are counted.
  void SetUp() override {
    ViewFixture::SetUp();
    VElementSheetHooks hooks;
    // Any element that is not null counts as having a sheet, so whether Properties is enabled
    // depends in these tests on the selection and not on which sheets are registered.
    hooks.has = [](VModelObject* e) { return e != nullptr; };
    // Captures the fixture, so the hook must be taken out before the fixture is gone; TearDown
    // does that. A null element still adds an entry, an empty name, so an unexpected run shows up
    // in the comparison.
    hooks.run = [this](VModelObject* e, VWindowHandle, bool) {
      QString name;
      if (e) e->GetShortName(&name);
      sheetsRun << name;
      return int(IDCANCEL);
    };
    savedHooks = SetElementSheetHooks(hooks);
  }
  void TearDown() override {
    // Done before the base class tears down, so that nothing run from there on can reach the hook
    // that writes to this fixture's list.
    SetElementSheetHooks(savedHooks);
    ViewFixture::TearDown();
  }
  VElementSheetHooks savedHooks;
  QStringList sheetsRun;
  // The cast is unchecked: it holds as long as the fixture's controller is the one of a structure
  // sheet.
  VStructureController* structure() const { return static_cast<VStructureController*>(controller()); }
  // The order matters: SelectionItem answers for the selection the controller has at that moment.
  // An empty vector gives the item of the frame, a mix without a common kind gives null. The
  // selection stays in place afterwards, so later controller commands in the same test act on it.
  VSmartPtr<VCommandItem> ItemOf(std::vector<Component*> symbols) {
    controller()->SelectSymbols(symbols);
    return structure()->SelectionItem();
  }
};

TEST_F(StructureItems, TheSelectionMakesTheItemOfItsKind) {
  struct Row {
    std::vector<Component*> symbols;
    const char* item;  // the class the item is of, "" for none
  };
  VConnectionComponent* link = nullptr;
  // Leaves the last connection found in link. Which one it is does not matter, since the table
  // asks for the class of the item alone.
  for (Component* c : model.Children())
    if (auto* l = dynamic_cast<VConnectionComponent*>(c)) link = l;
  ASSERT_TRUE(link);
  const Row rows[] = {
      {{}, "VCommandItemContextComponentType_SWDStructureGraphic"},
      {{Block("BodySensor")}, "VCommandItemComponentPrototype_SWDStructureGraphic"},
      {{Block("BodySensor"), Block("ChassisSensor")}, "VCommandItemComponentPrototype_SWDStructureGraphic"},
      {{ports.at("SpeedOut")}, "VCommandItemContextPortPrototype_SWDStructureGraphic"},
      {{ports.at("Speed_BodySensor")}, "VCommandItemIncludedPortPrototype_SWDStructureGraphic"},
      {{link}, "VCommandItemSWDStructureConnection"},
      {{Block("BodySensor"), ports.at("SpeedOut")}, ""},  // no common kind
  };
  for (const Row& r : rows) {
    VSmartPtr<VCommandItem> item = ItemOf(r.symbols);
    const std::string want = r.item;
    SCOPED_TRACE(want);
    if (want.empty()) {
      EXPECT_FALSE(item);
      continue;
    }
    ASSERT_TRUE(item);
    // The text of type_info::name() differs between compilers and may be mangled, so the class
    // name is searched in it instead of compared. Dereferencing the pointer gives the dynamic type
    // of the item, and this needs the check for null just above.
    EXPECT_NE(std::string(typeid(*item.Get()).name()).find(want), std::string::npos) << typeid(*item.Get()).name();
  }
  // The frame's item addresses the composition itself; a block's the prototype with the
  // composition as parent.
  VSmartPtr<VCommandItem> frame = ItemOf({});
  ASSERT_TRUE(frame && frame->GetFirstObject());
  EXPECT_EQ(frame->GetFirstObject()->GetTypeId(), mr::objsrv::kind::kComponentType);
  VSmartPtr<VCommandItem> block = ItemOf({Block("BodySensor")});
  // One selected block makes one entry. The entry carries the composition as parent beside the
  // prototype itself, because the same item must know in which composition the prototype stands.
  ASSERT_EQ(block->GetSelection().size(), 1u);
  EXPECT_EQ(block->GetFirstObject()->GetTypeId(), mr::objsrv::kind::kComponentPrototype);
  ASSERT_TRUE(block->GetSelection().front().parent);
  EXPECT_EQ(block->GetSelection().front().parent->GetTypeId(), mr::objsrv::kind::kComponentType);
}

TEST_F(StructureItems, TheEmptyCanvasShowsTheMenuOfTheCompositionAndAMixedSelectionNone) {
  QMenu menu;
  structure()->FillCanvasMenu(&menu);
  const QString text = MenuText(menu);
  // Start and end of the menu are compared separately, so entries added between "[&Graphic
  // Settings]" and "[Show In...]" do not disturb this test. A change in the first or last groups
  // does, and the positions used further down rest on the first group.
  EXPECT_TRUE(text.startsWith("New Component...|[New Port Prototype...]|[Connectors]|-|[Navigate]|[&Layout]|-|&Object Usage...|Connector &Tracing...|-|Selection Mode|Pan Mode|"
                              "Draw Connector Mode|-|Zoom In|Zoom Out|[&Graphic Settings]|-|"))
      << text.toStdString();
  EXPECT_TRUE(text.endsWith("-|[Show In...]|-|&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|Properties...\tAlt+Enter|Admin Data..."))
      << text.toStdString();
  // Delete never acts on the frame; the diagram commands follow the controller.
  ASSERT_TRUE(Entry(menu, cmd::kDelete));
  EXPECT_FALSE(Entry(menu, cmd::kDelete)->isEnabled());
  EXPECT_TRUE(Entry(menu, cmd::kProperties)->isEnabled());
  // The composition's connector commands, offered while the structure is edited.
  QMenu* connectors = menu.actions().at(2)->menu();
  ASSERT_TRUE(connectors);
  for (int id : {32942, 32945}) {
    ASSERT_TRUE(Entry(*connectors, id)) << id;
    EXPECT_TRUE(Entry(*connectors, id)->isEnabled()) << id;
  }
  // New prototypes and the twelve kinds of new port, all of which a composition takes; the
  // ports from blueprints are not offered here yet.
  ASSERT_TRUE(Entry(menu, 32939));
  EXPECT_TRUE(Entry(menu, 32939)->isEnabled());
  QMenu* newPorts = menu.actions().at(1)->menu();
  ASSERT_TRUE(newPorts);
  EXPECT_EQ(MenuText(*newPorts),
            "New Sender Port Prototype...|New Receiver Port Prototype...|New Server Port Prototype...|"
            "New Client Port Prototype...|New Calibration P-Port Prototype...|New Calibration R-Port Prototype...|"
            "New Mode P-Port Prototype...|New Mode R-Port Prototype...|New NV Sender Port Prototype...|"
            "New NV Receiver Port Prototype...|New Trigger Sender Port Prototype...|"
            "New Trigger Receiver Port Prototype...|-|New P-Port Prototype from Blueprint...|"
            "New R-Port Prototype from Blueprint...");
  // Walks the command table itself, so a kind of port added there must also turn up in the popup,
  // enabled, for this test to pass. The literal text above has to be extended with it.
  for (const component_cmd::NewPortCommand& c : component_cmd::kNewPortCommands) {
    ASSERT_TRUE(Entry(*newPorts, int(c.id))) << c.id;
    EXPECT_TRUE(Entry(*newPorts, int(c.id))->isEnabled()) << c.id;
  }
  newPorts->adjustSize();
  KeepScreenshot(newPorts, QStringLiteral("frame_new_port_menu"));
  ASSERT_TRUE(Entry(*newPorts, 32970));
  EXPECT_FALSE(Entry(*newPorts, 32970)->isEnabled());
  // Without the structure-editing flag the frame makes nothing.
  VSmartPtr<VCommandItem> frameItem = structure()->SelectionItem(true);
  auto* frame = dynamic_cast<VCommandItemContextComponentType_SWDStructureGraphic*>(frameItem.Get());
  ASSERT_TRUE(frame);
  // Checked while the flag is still set, so the refusals that follow can be put down to the flag
  // and to nothing else.
  EXPECT_TRUE(frame->IsEnabled(42027));
  frame->flag = 0;
  for (unsigned id : {32939u, 32941u, 36580u, 42027u}) EXPECT_FALSE(frame->IsEnabled(id)) << id;
  // Connectors are drawn while the composition may change.
  EXPECT_TRUE(structure()->UpdateCommand(42027).enabled);
  // The flag is set again so that the next refusal comes from SetEditable(false) alone. Each of
  // the two conditions is thus shown to be enough to block the command.
  frame->flag = 1;
  frame->SetEditable(false);
  EXPECT_FALSE(frame->IsEnabled(42027));
  EXPECT_TRUE(Entry(menu, vcmd::kZoomIn)->isEnabled());
  EXPECT_TRUE(Entry(menu, vcmd::kSelectMode)->isEnabled());
  QMenu none;
  // A block and a port, each of which has a menu and properties when selected alone. Together they
  // make no item, so the menu stays empty and Properties is disabled.
  controller()->SelectSymbols({Block("BodySensor"), ports.at("SpeedOut")});
  structure()->FillCanvasMenu(&none);
  EXPECT_TRUE(none.isEmpty());
  EXPECT_FALSE(structure()->UpdateCommand(cmd::kProperties).enabled);
}

TEST_F(StructureItems, AConnectorLineHasItsMenuAndAsksBeforeItGoes) {
  // Guards the next line, since front() on an empty container is undefined.
  ASSERT_FALSE(ports.at("Speed_BodySensor")->ConnectionsOfPort().empty());
  VConnectionComponent* link = ports.at("Speed_BodySensor")->ConnectionsOfPort().front();
  controller()->SelectSymbols({link});
  QMenu menu;
  structure()->FillCanvasMenu(&menu);
  // The line is the delegation of the sensor's speed: its outer end is the composition's port.
  EXPECT_TRUE(MenuText(menu).startsWith("Change Sender Port Prototype...|Change Delegation Port Prototype...|-|"
                                        "&Object Usage...|-|Selection Mode|Pan Mode|-|Zoom In|Zoom Out|-|"))
      << MenuText(menu).toStdString();
  EXPECT_TRUE(MenuText(menu).endsWith("-|Delete\tDel|-|Properties...\tAlt+Enter")) << MenuText(menu).toStdString();
  ScriptedBoxes boxes;
  SetMessageBoxRunner(&boxes);
  VSmartPtr<VCommandItem> item = structure()->SelectionItem();
  // The line stands for its one connector.
  auto* line = dynamic_cast<VCommandItemSWDStructureConnection*>(item.Get());
  ASSERT_TRUE(line);
  ASSERT_EQ(line->GetConnectors().size(), 1u);
  EXPECT_TRUE(ModelObjectEqual(line->GetConnectors().front()->GetObject().Get(), line->GetFirstObject()->GetObject().Get()));
  // The scripted runner stands in for the user, and its answer does not confirm, so the result is
  // false. The text compared below shows that the question was really put and that the result does
  // not come from a silent refusal.
  EXPECT_FALSE(item->ConfirmDelete());
  // The runner is a local object, so it is taken out before the test function ends.
  SetMessageBoxRunner(nullptr);
  EXPECT_EQ(boxes.Firsts(), "Please confirm the deletion.");
  EXPECT_FALSE(item->CanCopy());
}

TEST_F(StructureItems, ChangingAnEndOfALineOffersThePortsWithTheirSheets) {
  VConnectionComponent* link = ports.at("Speed_BodySensor")->ConnectionsOfPort().front();
  controller()->SelectSymbols({link});
  VSmartPtr<VCommandItem> item = structure()->SelectionItem();
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->IsEnabled(16729));
  ASSERT_TRUE(item->IsEnabled(16731));
  QStringList offered;
  // Reads the rows and cancels, so the command stops before it changes anything. With a dialog of
  // another class the cast gives null, the loop does not run, and the empty list fails the
  // comparison below.
  SetModalDialogRunner([&](QDialog* d) {
    auto* dialog = dynamic_cast<VSelectComponentPortDlg*>(d);
    // Builds "prototype.port@sheet" from the columns 1, 0 and 3: the cells Speed, BodySensor and
    // Sheet1 become "BodySensor.Speed@Sheet1".
    for (int r = 0; dialog && r < dialog->List()->GetItemCount(); ++r)
      offered << dialog->List()->GetItemText(r, 1) + u'.' + dialog->List()->GetItemText(r, 0) + u'@' +
                     dialog->List()->GetItemText(r, 3);
    return int(IDCANCEL);
  });
  StructureMessages messages;
  // The outer end stays: the provided ports of the prototypes are offered, with the sheets that
  // draw them.
  EXPECT_TRUE(item->Execute(16729, nullptr));
  SetModalDialogRunner({});
  // The other sensor also has a port named Speed. Its absence from the list shows that the
  // direction of a port decides whether it is offered, not its name.
  EXPECT_EQ(offered, QStringList{"BodySensor.Speed@Sheet1"});
  EXPECT_EQ(messages.Count(35), 0);
  EXPECT_EQ(ModelConnectors(), 3u);
}

TEST_F(StructureItems, ALineForTwoConnectorsAsksWhichOneBeforeAnEndMoves) {
  // A second connector between the ends of the sensors' link.
  const ComPtr<IElement> front = t.Find(QStringLiteral(VIEW_BODY));
  ComPtr<IElement> composition, twin;
  ASSERT_EQ(bo::GetComponentKindObject(front.Get(), &composition), S_OK);
  // The new connector has the same two ports in the same two prototypes as the one already there.
  // One line of the diagram then stands for two connectors, which is the case this test needs.
  ASSERT_EQ(CreateConnector(composition.Get(), front.Get(), t.Find(QStringLiteral("/Swcs/Body/Sensor/Speed")).Get(),
                            t.Find(QStringLiteral(VIEW_BODY "/BodySensor")).Get(),
                            t.Find(QStringLiteral("/Swcs/Chassis/Sensor/Speed")).Get(),
                            t.Find(QStringLiteral(VIEW_BODY "/ChassisSensor")).Get(), &twin),
            S_OK);
  VCommandItemSWDStructureConnection* line = nullptr;
  // Declared outside the loop because line points into the object that item holds. With an item
  // local to the loop, line would dangle after the break.
  VSmartPtr<VCommandItem> item;
  for (Component* c : model.Children()) {
    auto* link = dynamic_cast<VConnectionComponent*>(c);
    if (!link) continue;
    controller()->SelectSymbols({link});
    item = structure()->SelectionItem();
    line = dynamic_cast<VCommandItemSWDStructureConnection*>(item.Get());
    if (line && line->GetConnectors().size() == 2) break;
    // Without this reset, a loop that finds no line with two connectors would leave the last one
    // in place, and the assertion below would accept it.
    line = nullptr;
  }
  ASSERT_TRUE(line);
  QStringList dialogs;
  // The row to choose, counted from 0. While it is -1 the runner cancels whatever dialog appears,
  // so the same runner serves both halves of the test.
  int pick = -1;
  QString picked;
  // The title is noted before anything is decided, so cancelled dialogs are listed as well. A
  // dialog that is no VDataSelectDlgBase is cancelled whatever pick holds, which ends the second
  // half at the port dialog.
  SetModalDialogRunner([&](QDialog* d) {
    dialogs << d->windowTitle();
    auto* choice = dynamic_cast<VDataSelectDlgBase*>(d);
    if (!choice || pick < 0) return int(IDCANCEL);
    picked = choice->List()->model()->index(pick, 0).data().toString();
    choice->List()->selectionModel()->select(choice->List()->model()->index(pick, 0),
                                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Calls the handler directly instead of clicking a button. It closes the dialog, and the
    // result it leaves there is what the runner has to hand back to the command.
    choice->OnOK();
    return d->result();
  });
  // Cancel of the choice: no port dialog.
  EXPECT_TRUE(line->Execute(16731, nullptr));
  EXPECT_EQ(dialogs, QStringList{"Select Object"});
  // The second connector chosen: it is the item's selection, and the port dialog opens for it.
  pick = 1;
  // The list would otherwise still hold the title from the cancelled round.
  dialogs.clear();
  EXPECT_TRUE(line->Execute(16731, nullptr));
  SetModalDialogRunner({});
  EXPECT_EQ(dialogs, (QStringList{"Select Object", "Select Port"}));
  // The choice narrows the item's own selection to the chosen connector, so the command that
  // follows no longer sees both.
  ASSERT_EQ(line->GetSelection().size(), 1u);
  QString chosen;
  line->GetFirstObject()->GetObject()->GetShortName(&chosen);
  EXPECT_EQ(chosen, picked);
  // Two empty names would also compare equal above; this rules that out.
  EXPECT_FALSE(picked.isEmpty());
}

TEST_F(StructureItems, PropertiesOpenTheSheetOfTheOneSelectedElement) {
  EXPECT_TRUE(structure()->ExecuteCommand(cmd::kProperties));  // nothing selected: the composition
  controller()->SelectSymbols({Block("BodySensor")});
  EXPECT_TRUE(structure()->ExecuteCommand(cmd::kProperties));
  controller()->SelectSymbols({ports.at("SpeedOut")});
  EXPECT_TRUE(structure()->ExecuteCommand(cmd::kProperties));
  // Three commands, three sheets, in the order of the selections: the composition shown for no
  // selection, then the prototype, then the port.
  EXPECT_EQ(sheetsRun, (QStringList{"Front", "BodySensor", "SpeedOut"}));
  // Two blocks have no one sheet.
  controller()->SelectSymbols({Block("BodySensor"), Block("ChassisSensor")});
  EXPECT_FALSE(structure()->UpdateCommand(cmd::kProperties).enabled);
  // A connector line opens its connector's properties with a double click.
  VConnectionComponent* link = ports.at("Speed_BodySensor")->ConnectionsOfPort().front();
  controller()->SelectSymbols({link});
  VSmartPtr<VCommandItem> item = structure()->SelectionItem();
  ASSERT_TRUE(item->IsEnabled(37930));
  item->Execute(37930, nullptr);
  // The list held three names before, so the fourth can come from the connector line alone. Its
  // name is not compared.
  EXPECT_EQ(sheetsRun.size(), 4);
}

TEST_F(StructureItems, TheZoomFieldShowsTheDisplayedPercentage) {
  EXPECT_TRUE(structure()->UpdateCommand(vcmd::kZoomText).enabled);
  // Clears the stored percentage, so that ZoomText has to work it out. The example shows that the
  // field is not the raw magnification: 85 is displayed as 100%.
  view->SetDisplayedZoom(-1);
  view->SetMagnification(85, 85);
  EXPECT_EQ(structure()->ZoomText(), "100%");
  EXPECT_EQ(view->DisplayedZoom(), 100);  // kept once computed
  structure()->ExecuteCommand(vcmd::kZoomIn);
  EXPECT_EQ(structure()->ZoomText(), "117%");
}

TEST_F(StructureItems, ABurstOfSelectionChangesGivesOneNoticeOfTheLastSelection) {
  StructureMessages messages;
  // Odd steps select BodySensor, even ones ChassisSensor. The loop ends with i == 9, so the single
  // notice has to name BodySensor.
  for (int i = 0; i < 10; ++i) controller()->SelectSymbols({i % 2 ? Block("BodySensor") : Block("ChassisSensor")});
  // Nothing may have been sent yet: the notice is delayed, and each further selection within the
  // delay has to be covered by the same one.
  EXPECT_EQ(messages.Count(22), 0);
  // qWait runs the event loop, without which the delayed notice could not be sent. The extra 150
  // ms leave room for a slow machine; a plain sleep would not do.
  QTest::qWait(VItemController::kSelectionNoticeMs + 150);
  ASSERT_EQ(messages.Count(22), 1);
  auto* notice = static_cast<VNotifyMessage*>(messages.Last(22));
  ASSERT_EQ(notice->GetItems().size(), 1u);
  EXPECT_EQ(notice->GetItems().begin()->second->item->GetName(false), "BodySensor");
}

TEST_F(StructureItems, ADoubleClickOnTheEmptyCanvasStepsOutOfTheComposition) {
  StructureMessages messages;
  // The point has to lie clear of every symbol, or the click would act on that symbol. A change of
  // the fixture's layout may make another point necessary.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(QPoint(700, 450)));
  ASSERT_EQ(messages.Count(11), 1);
  // On a block the double click steps into its prototype, also in a read-only diagram.
  model.SetReadOnly(true);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, At(Block("BodySensor")->BodyRect().center()));
  // The total over both clicks, since the same recorder is still listening. Last then returns the
  // message of the second click.
  ASSERT_EQ(messages.Count(11), 2);
  const auto& infos = static_cast<VNotifyMessage*>(messages.Last(11))->GetItems();
  ASSERT_EQ(infos.size(), 1u);
  auto* info = dynamic_cast<VStepInHierarchyMessageInfo*>(infos.begin()->second.Get());
  ASSERT_TRUE(info && info->item && info->target);
  // A step into the hierarchy carries 0 here, while Step Out from a block carries 1 in the test of
  // the prototype block. The item is the prototype clicked and the target its component type.
  EXPECT_EQ(info->value, 0);
  EXPECT_EQ(info->item->GetName(false), "BodySensor");
  EXPECT_EQ(info->target->GetTypeId(), mr::objsrv::kind::kComponentType);
}

// The frame and the port diagram's block take dropped or pasted ports only when a port
// interface that is no service interface types them.
TEST_F(StructureItems, TheFrameAndThePortDiagramBlockRefusePortsOfServiceInterfaces) {
  auto sensor = t.Find(QStringLiteral("/Swcs/Body/Sensor"));
  auto speed = t.Find(QStringLiteral("/Swcs/Body/Sensor/Speed"));
  ASSERT_TRUE(sensor && speed);
  ComPtr<IElement> iface;
  ASSERT_EQ(speed->GetReference(mr::objsrv::Prop::PortInterface, &iface), S_OK);
  // A port without an interface, for the case in which nothing types the port.
  auto loose = t.Port(sensor, QStringLiteral("Loose"), 0, nullptr);
  const auto entry = [&](const ComPtr<IElement>& e) {
    return VSelectionEntry(GetDataManager()->CreateTypedDataItem(e.Get()), nullptr, nullptr);
  };
  VSmartPtr<VCommandItem> frame = ItemOf({});
  ASSERT_TRUE(frame);
  // Built by hand from the component type, because this fixture shows a structure sheet and has no
  // port diagram whose selection could make such an item.
  VCommandItemMasterComponentType_SWDInterfGraphic block(
      VSelection{VSelectionEntry(GetDataManager()->CreateTypedDataItem(sensor.Get()), nullptr, nullptr)});
  struct Case {
    const char* what;
    VSelectionEntry entry;
    bool service, taken;
  };
  const Case cases[] = {
      {"port of a sender-receiver interface", entry(speed), false, true},
      {"port of a service interface", entry(speed), true, false},
      {"port without interface", entry(loose), false, false},
      {"the interface itself", entry(iface), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first two cases use the same port and differ in this property alone. The entries were
    // made before the loop, so AcceptsChild has to read the interface at the time of the call. For
    // the last two cases the property is false, which shows that they are refused for another
    // reason.
    ASSERT_EQ(iface->SetProperty(mr::objsrv::Prop::IsService, QVariant(c.service)), S_OK);
    // Taken as copied or moved objects (an interface is taken in context, as a port made of it).
    EXPECT_EQ(frame->AcceptsChild(c.entry), c.taken);
    EXPECT_EQ(block.AcceptsChild(c.entry), c.taken);
  }
}

// A block's item steps into and out of the hierarchy and completes the ports of the selected
// prototypes' types.
TEST_F(StructureItems, APrototypeBlockStepsThroughTheHierarchyAndCompletesItsTypesPorts) {
  controller()->SelectSymbols({Block("BodySensor")});
  QMenu menu;
  structure()->FillCanvasMenu(&menu);
  EXPECT_EQ(MenuText(menu),
            "[New Port Prototype...]|-|Complete Ports...|Complete Connectors|-|&Open...|-|[Navigate]|[&Layout]|-|"
            "&Object Usage...|Connector &Tracing...|-|Selection Mode|Pan Mode|-|Zoom In|Zoom Out|[&Graphic Settings]|-|"
            "[Show In...]|-|&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|Admin Data...|Properties...\tAlt+Enter");
  // Counted with the separators in the text above: "[Navigate]" is 7, "[&Layout]" 8 and "[&Graphic
  // Settings]" 18. These three numbers, and the 5 for "[Arrange &Ports]" within the layout, have
  // to follow each change of the menu.
  QMenu* layout = menu.actions().at(8)->menu();
  ASSERT_TRUE(layout);
  EXPECT_EQ(MenuText(*layout), "Align Left|Align Right|Align Top|Align Bottom|-|[Arrange &Ports]|-|Shift to sheet...|"
                               "Auto-Layout Ports|-|Save as library default|Reset to library default");
  // Hides the fixture's map of port symbols of the same name for the rest of this test, so the
  // selections below are made of blocks.
  QMenu* ports = layout->actions().at(5)->menu();
  ASSERT_TRUE(ports);
  EXPECT_EQ(MenuText(*ports), "Align &Spread|Align &Packed|-|Sort &Ascending|Sort &Descending|Sort Connected &First|"
                              "Sort Connected &Last");
  KeepScreenshot(&menu, QStringLiteral("prototype_block_menu"));
  KeepScreenshot(layout, QStringLiteral("prototype_block_layout"));
  QMenu* graphic = menu.actions().at(18)->menu();
  ASSERT_TRUE(graphic);
  EXPECT_EQ(MenuText(*graphic), "Show Grid|Snap to Grid|&Grid properties...|Show page bounds|Canvas Size...|Orthogonal Connectors");
  // The controller answers the diagram's entries: one block cannot be aligned, but may go to the
  // other sheet.
  EXPECT_FALSE(Entry(*layout, vcmd::kAlignLeft)->isEnabled());
  EXPECT_TRUE(Entry(*layout, int(scmd::kShiftBlocksToSheet))->isEnabled());
  EXPECT_TRUE(Entry(*graphic, vcmd::kShowGrid)->isEnabled());
  QMenu* navigate = menu.actions().at(7)->menu();
  ASSERT_TRUE(navigate);
  EXPECT_EQ(MenuText(*navigate), "Step In|Step Out");
  struct Row {
    unsigned id;
    bool one, two;  // enabled with one block selected, with two
  };
  const Row rows[] = {
      {cmd::kOpen, true, false},          {scmd::kStepIn, true, false},     {scmd::kStepOut, true, true},
      {scmd::kDefaultAction, true, true}, {port_cmd::kCompletePorts, true, true},
  };
  // The item of the single block stays usable after the second call has changed the controller's
  // selection, because an item keeps the selection it was made for.
  VSmartPtr<VCommandItem> one = ItemOf({Block("BodySensor")});
  VSmartPtr<VCommandItem> two = ItemOf({Block("BodySensor"), Block("ChassisSensor")});
  ASSERT_TRUE(one && two);
  for (const Row& r : rows) {
    EXPECT_EQ(one->IsEnabled(r.id), r.one) << r.id;
    EXPECT_EQ(two->IsEnabled(r.id), r.two) << r.id;
  }
  StructureMessages messages;
  // Step In needs one prototype; Step Out goes from the first one.
  EXPECT_TRUE(two->Execute(scmd::kStepIn, nullptr));
  EXPECT_EQ(messages.Count(11), 0);
  EXPECT_TRUE(two->Execute(scmd::kStepOut, nullptr));
  ASSERT_EQ(messages.Count(11), 1);
  const auto& infos = static_cast<VNotifyMessage*>(messages.Last(11))->GetItems();
  ASSERT_EQ(infos.size(), 1u);
  auto* info = dynamic_cast<VStepInHierarchyMessageInfo*>(infos.begin()->second.Get());
  ASSERT_TRUE(info && info->item && info->target);
  EXPECT_EQ(info->value, 1);
  // Two blocks are selected, and the message names the first. Its target is the composition that
  // contains the prototype.
  EXPECT_EQ(info->item->GetName(false), "BodySensor");
  EXPECT_EQ(info->target->GetName(false), "Front");
  // Complete Ports offers the ports of both types; Cancel makes and announces nothing.
  const std::size_t children = model.Children().size();
  // Counts dialogs of the expected class. One is expected for both blocks together, so a dialog
  // for each type would give 2 and fail.
  int shown = 0;
  SetModalDialogRunner([&](QDialog* d) {
    shown += dynamic_cast<VCompletePortPrototypeDlg*>(d) != nullptr;
    return int(IDCANCEL);
  });
  EXPECT_TRUE(two->Execute(port_cmd::kCompletePorts, nullptr));
  SetModalDialogRunner({});
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(messages.Count(57), 0);
  EXPECT_EQ(model.Children().size(), children);
}

TEST_F(StructureItems, GoToSheetOffersTheOtherSheetsOfAPortAndAsksTheViewsToShowTheChosenOne) {
  // Alone on its sheet: nothing to go to.
  controller()->SelectSymbols({ports.at("SpeedOut")});
  EXPECT_FALSE(structure()->UpdateCommand(vcmd::kGoToSheet).enabled);
  // Claimed by both sheets, and marked as the sheets mark a port whose connectors reach
  // prototypes on both.
  for (const char* key : {"0", "1"}) data->AddMembership(QString::fromLatin1(key), 1, {QStringLiteral("SpeedOut")});
  // GetClient is first cast to VObject without a check and then tested by dynamic_cast. The
  // assertion after it catches a symbol whose design object is of another class.
  auto* design = dynamic_cast<VContextPortPrototype*>(static_cast<VObject*>(ports.at("SpeedOut")->GetClient()));
  ASSERT_TRUE(design);
  design->SetSeveralSheets(true);
  ASSERT_TRUE(structure()->UpdateCommand(vcmd::kGoToSheet).enabled);
  QStringList offered;
  SetModalDialogRunner([&](QDialog* d) {
    // The controls are found by their object names, which are the control ids written as numbers.
    // Should the list not be found, offered stays empty and the comparison below fails.
    auto* list = d->findChild<VGridListCtrl*>(QString::number(VSheetSelectionDlg::kList));
    for (int r = 0; list && r < list->GetItemCount(); ++r) offered << list->GetItemText(r, 0);
    // No row is selected before the click, yet the command goes on to Sheet2; the dialog therefore
    // opens with a row already chosen.
    d->findChild<QPushButton*>(QStringLiteral("1"))->click();
    return d->result();
  });
  StructureMessages messages;
  EXPECT_TRUE(structure()->ExecuteCommand(vcmd::kGoToSheet));
  SetModalDialogRunner({});
  // The sheet on view is left out of the offer, so with two sheets there is one row.
  EXPECT_EQ(offered, QStringList{"Sheet2"});
  ASSERT_EQ(messages.Count(25), 1);
  auto* highlight = static_cast<VHilightNotifyMessage*>(messages.Last(25));
  EXPECT_EQ(highlight->GetHilightKind(), 4);
  EXPECT_EQ(highlight->GetText(), "Sheet2");
}

TEST_F(StructureItems, AdaptingAtAPortRunsTheDialogForTheConnectorsThatEndThere) {
  // Ports only: a block in the selection leaves the command as it is.
  controller()->SelectSymbols({ports.at("SpeedOut"), Block("BodySensor")});
  EXPECT_FALSE(structure()->UpdateCommand(vcmd::kAdaptConnected).enabled);
  controller()->SelectSymbols({ports.at("Speed_BodySensor")});
  ASSERT_TRUE(structure()->UpdateCommand(vcmd::kAdaptConnected).enabled);
  QList<bool> directions;
  int runs = 0;
  SetModalDialogRunner([&](QDialog* d) {
    ++runs;
    // The cast is unchecked, so every dialog this command opens must be the one for adapting a
    // port.
    directions << static_cast<VAdaptPortPrototypeDlg*>(d)->Data()->direction;
    return int(IDCANCEL);
  });
  EXPECT_TRUE(structure()->ExecuteCommand(vcmd::kAdaptConnected));
  SetModalDialogRunner({});
  // The dialog runs for connectors and not for the port as such, so the number of runs depends on
  // how many end there. The test asks for one at least and does not fix the number.
  EXPECT_GE(runs, 1);
  EXPECT_EQ(ModelConnectors(), 3u);
}

TEST_F(StructureItems, DesignObjectsAreMadeFromTheItemsTheEditorsPlace) {
  auto body = VDataManager::WrapObject(t.Find(QStringLiteral(VIEW_BODY "/BodySensor")).Get());
  auto speed = VDataManager::WrapObject(t.Find(QStringLiteral("/Swcs/Body/Sensor/Speed")).Get());
  ASSERT_TRUE(body && body->GetObject() && speed && speed->GetObject());
  // Each factory method checks whether its object is of the kind it makes and returns null
  // otherwise. The same port shows this from both sides: it makes no component prototype, but it
  // does make a port.
  EXPECT_TRUE(VStructureEditorObjectAdapter(body, nullptr).CreateComponentPrototype());
  EXPECT_FALSE(VStructureEditorObjectAdapter(speed, nullptr).CreateComponentPrototype());
  auto own = VStructureEditorObjectAdapter(speed, nullptr).CreateContextPortPrototype();
  ASSERT_TRUE(own);
  EXPECT_FALSE(own->HasSeveralSheets());
  // The second argument decides between the two kinds of port. Without a prototype around it, the
  // port can belong to the composition's frame alone; with one, it is a port of that prototype's
  // block.
  EXPECT_FALSE(VStructureEditorObjectAdapter(speed, nullptr).CreateIncludedPortPrototype());
  auto inner = VStructureEditorObjectAdapter(speed, body).CreateIncludedPortPrototype();
  ASSERT_TRUE(inner);
  // Port name, underscore, prototype name: Speed in BodySensor gives "Speed_BodySensor". The
  // fixture's map of ports uses names of the same form.
  EXPECT_EQ(inner->GetNameText(), "Speed_BodySensor");
  EXPECT_FALSE(VStructureEditorObjectAdapter(nullptr, body).CreateIncludedPortPrototype());
}

TEST_F(StructureItems, ACrossSheetReferenceShowsTheConnectedPortOnItsSheet) {
  auto port = [&](const char* path) { return t.Find(QString::fromLatin1(path)); };
  // Makes a new object with each call, so the selection of two further down really holds two
  // references and not one object twice.
  auto reference = [&] {
    return VSmartPtr<VObject>(new VSWDCrossSheetReference(
        port("/Swcs/Body/Sensor/Speed"), port("/Swcs/Chassis/Sensor/Speed"), port(VIEW_BODY "/BodySensor"),
        port(VIEW_BODY "/ChassisSensor"), 1, data->Sheets().back()));
  };
  VSmartPtr<VContextComponentType> owner(data->GetFunction());
  VSmartPtr<VCommandItem> item = VStructureEditorCommandItemAdapter(reference(), owner, data.Get()).CreateCommandItem();
  ASSERT_TRUE(dynamic_cast<VCommandItemSoftwareDesignCrossSheetReference*>(item.Get()));
  EXPECT_FALSE(item->CanCopy());
  EXPECT_FALSE(item->CanPaste());
  VMenu menu;
  item->BuildContextMenu(&menu);
  // Describe writes ids instead of texts, "-" for a separator and "[title]{entries}" for a popup.
  // The whole menu is compared, so an entry that is moved, added or dropped shows here.
  EXPECT_EQ(menu.Describe().toStdString(),
            "42021 - [&Layout]{41001 41002 44504 44502 - 41009 - 41003 41004 - 41008} - 5018 5016 - 41021 41022");
  StructureMessages messages;
  ASSERT_TRUE(item->IsEnabled(37930));
  item->Execute(37930, nullptr);
  ASSERT_EQ(messages.Count(25), 1);
  EXPECT_EQ(static_cast<VHilightNotifyMessage*>(messages.Last(25))->GetHilightKind(), 4);
  // With two references selected "Show" does nothing.
  VSmartPtr<VCommandItem> two =
      VStructureEditorCommandItemAdapter({reference(), reference()}, owner, data.Get()).CreateCommandItem();
  ASSERT_TRUE(two);
  two->Execute(42021, nullptr);
  // The count is still 1 from the single reference, so Execute with two references added no
  // message.
  EXPECT_EQ(messages.Count(25), 1);
}

// The prototype's own sheet, opened from its block: Cancel leaves model and diagram as they were,
// OK renames the prototype in the model.
class StructureItemSheets : public ViewFixture {
 protected:
  bool WithConfigurator() const override { return true; }
};

TEST_F(StructureItemSheets, ThePrototypeSheetOpenedFromItsBlockChangesNothingOnCancel) {
  // Empty hooks take the place of whatever was set, so the registered sheets are used and a real
  // dialog opens. The former hooks are kept and put back before the final checks.
  const VElementSheetHooks saved = SetElementSheetHooks({});
  InitPropertySheets();
  ScriptedBoxes boxes;
  SetMessageBoxRunner(&boxes);
  VBlockComponent* body = Block("BodySensor");
  const QString header = body->GetHeaderName();
  controller()->SelectSymbols({body});
  ASSERT_TRUE(controller()->UpdateCommand(cmd::kProperties).enabled);
  int shown = 0;
  // Installs a runner that types the same new name in both rounds, so the button is the one
  // difference between them. The number of the button is captured by value, because the parameter
  // no longer exists when the dialog opens; shown lives in the test and is captured by reference.
  auto answer = [&](int button) {
    SetModalDialogRunner([&shown, button](QDialog* d) {
      ++shown;
      auto* name = d->findChild<QLineEdit*>(QString::number(prototype_ctl::kNameEdit));
      if (name) name->setText(QStringLiteral("FrontSensor"));
      if (auto* b = d->findChild<QPushButton*>(QString::number(button))) b->click();
      return d->result();
    });
  };
  answer(kIdCancel);
  EXPECT_TRUE(controller()->ExecuteCommand(cmd::kProperties));
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(t.Find(QStringLiteral(VIEW_BODY "/BodySensor")));
  EXPECT_FALSE(t.Find(QStringLiteral(VIEW_BODY "/FrontSensor")));
  // The same object as before, not just a block of the same name: a cancelled sheet must not make
  // the diagram build its symbols anew.
  EXPECT_EQ(Block("BodySensor"), body);
  EXPECT_EQ(body->GetHeaderName(), header);
  answer(kIdOk);
  EXPECT_TRUE(controller()->ExecuteCommand(cmd::kProperties));
  SetModalDialogRunner({});
  SetMessageBoxRunner(nullptr);
  SetElementSheetHooks(saved);
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(t.Find(QStringLiteral(VIEW_BODY "/FrontSensor")));
  // A box in either round would have its text recorded here, so the rename has to go through
  // without a question or an error message.
  EXPECT_TRUE(boxes.texts.isEmpty()) << boxes.Firsts().toStdString();
}

// The block's size as its type's stored diagram holds it (empty without one).
QSize StoredTypeSymbolSize(VComponentPrototype* prototype, QString* key) {
  // Loads the stored bytes into a model of its own, so the diagram under test is not touched by
  // the check.
  VGraphicModel stored;
  QByteArray bytes;
  if (!stored.GetVersionManager()->ReadStream(prototype, &bytes) || bytes.isEmpty()) return {};
  stored.Serialize(nullptr, &bytes);
  // A type's diagram must hold exactly one block. With anything else the size returned is empty
  // and *key keeps its value, so key has to point to a string and tells something only after a
  // successful read.
  if (stored.GetLoadState() != kLoadLoaded || stored.GetComponentManager()->Blocks().size() != 1u) return {};
  *key = stored.GetComponentManager()->Blocks().begin()->first;
  return stored.GetComponentManager()->Blocks().begin()->second->GetSymbol()->Bounds().size();
}

TEST_F(StructureItems, ABlocksSymbolSavedAsDefaultBecomesItsTypesAndReplaceBringsItBack) {
  VBlockComponent* block = Block("BodySensor");
  ASSERT_TRUE(block);
  auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(block->GetClient()));
  ASSERT_TRUE(prototype);
  // The value while the type has no stored diagram. The test of the locked type relies on the same
  // -1 to prove that nothing was written.
  EXPECT_EQ(prototype->HasStoredInterfaceDiagram(), -1);
  // Different factors for width and height, so a save that kept one of them or swapped them would
  // not give the size compared later. The top left corner is the fixed point of the resize.
  block->ResizeWithPorts(1.5, 1.25, QPointF(block->Bounds().topLeft()));
  const QSize size = block->Bounds().size();
  // Taken before any command, since replacing the symbol must bring back neither fewer nor more
  // connectors, on the block as well as in the model. The assertion that follows makes sure there
  // is at least one to lose.
  const std::size_t links = block->ConnectionsOfBlock().size(), modelLinks = ModelConnectors();
  ASSERT_GT(links, 0u);
  view->SetMagnification(150, 150);
  controller()->SelectSymbols({block});
  ASSERT_TRUE(structure()->UpdateCommand(scmd::kSaveSymbolAsDefault).enabled);
  ASSERT_TRUE(structure()->UpdateCommand(scmd::kReplaceSymbolWithDefault).enabled);
  {
    StructureMessages messages;
    EXPECT_TRUE(structure()->ExecuteCommand(scmd::kSaveSymbolAsDefault));
    EXPECT_EQ(messages.Count(301), 1);
  }
  // The type's own diagram holds the block under the type's name, with this view's settings.
  QString key;
  EXPECT_EQ(StoredTypeSymbolSize(prototype, &key), size);
  EXPECT_EQ(key, "Sensor");
  EXPECT_EQ(prototype->GetTypeContext()->GetValue(QString::fromLatin1(VInterfaceViewport::kSettingsName)),
            view->GetSettingsText());
  // A new prototype of the type is drawn with it.
  ASSERT_TRUE(sheet->CreateBlock(QStringLiteral("Spare"), t.Find(QStringLiteral("/Swcs/Body/Sensor")).Get()));
  // The new prototype was created on the sheet's element, and the loaded data has to read it
  // before CollectBlocks can return it.
  data->Reload();
  std::vector<VSmartPtr<VComponentPrototype>> prototypes;
  data->GetFunction()->CollectBlocks(&prototypes);
  VSmartPtr<VComponentPrototype> spare;
  for (const auto& p : prototypes)
    if (p->GetName() == "Spare") spare = p;
  ASSERT_TRUE(spare);
  const VSmartPtr<VIGraphicComponent> drawn = CreateGraphicBlock(spare.Get());
  ASSERT_TRUE(drawn);
  EXPECT_EQ(drawn->GetSymbol()->Bounds().size(), size);
  // Grown again by hand, the block takes its type's symbol back and keeps its connectors.
  block->ResizeWithPorts(1.4, 1.4, QPointF(block->Bounds().topLeft()));
  // If the block had the default size already, the replacement below would pass without having
  // done anything.
  ASSERT_NE(block->Bounds().size(), size);
  {
    StructureMessages messages;
    EXPECT_TRUE(structure()->ExecuteCommand(scmd::kReplaceSymbolWithDefault));
    EXPECT_EQ(messages.Count(8), 1);
  }
  EXPECT_EQ(block->Bounds().size(), size);
  EXPECT_EQ(block->ConnectionsOfBlock().size(), links);
  EXPECT_EQ(ModelConnectors(), modelLinks);
  EXPECT_TRUE(model.IsModified());
}

// Replacing a block's symbol with its type's is one step of the diagram's history: undo gives the
// block the look it had, with its ports where they stood and its connectors on them.
TEST_F(StructureItems, ReplacingASymbolWithTheDefaultIsUndoneAndRedoneAsOneStep) {
  VBlockComponent* block = Block("BodySensor");
  ASSERT_TRUE(block);
  block->ResizeWithPorts(1.5, 1.25, QPointF(block->Bounds().topLeft()));
  const QSize byDefault = block->Bounds().size();
  controller()->SelectSymbols({block});
  ASSERT_TRUE(structure()->ExecuteCommand(scmd::kSaveSymbolAsDefault));
  block->ResizeWithPorts(1.4, 1.4, QPointF(block->Bounds().topLeft()));
  const QRect own = block->Bounds();
  ASSERT_NE(own.size(), byDefault);
  // Describes each port as "name@x,y"; a port Speed attached at (120, 80) would read
  // "Speed@120,80". The list is sorted, so two snapshots are equal whenever the ports stand in the
  // same places, in whatever order PortSet returns them.
  const auto places = [&] {
    QStringList out;
    for (VInterfaceComponent* p : block->PortSet())
      out << QStringLiteral("%1@%2,%3").arg(p->GetName()).arg(p->AttachPoint().x()).arg(p->AttachPoint().y());
    out.sort();
    return out;
  };
  const QStringList ownPlaces = places();
  const std::size_t links = block->ConnectionsOfBlock().size(), modelLinks = ModelConnectors();
  ASSERT_GT(links, 0u);
  // Taken right before the command, as the steps before it may have added entries of their own. An
  // undo moves the position in a QUndoStack without changing count(), so the comparison has to be
  // made before the undo.
  const int steps = controller()->History()->count();
  ASSERT_TRUE(structure()->ExecuteCommand(scmd::kReplaceSymbolWithDefault));
  EXPECT_EQ(block->Bounds().size(), byDefault);
  EXPECT_EQ(controller()->History()->count(), steps + 1);
  const QStringList defaultPlaces = places();
  ASSERT_TRUE(structure()->ExecuteCommand(vcmd::kUndo));
  // Compares the whole rectangle, so the block has to return to its old place as well as to its
  // old size.
  EXPECT_EQ(block->Bounds(), own);
  EXPECT_EQ(places(), ownPlaces);
  EXPECT_EQ(block->ConnectionsOfBlock().size(), links);
  ASSERT_TRUE(structure()->ExecuteCommand(vcmd::kRedo));
  EXPECT_EQ(block->Bounds().size(), byDefault);
  // Redo has to give the port places noted after the first run, and not merely the block's size.
  EXPECT_EQ(places(), defaultPlaces);
  EXPECT_EQ(block->ConnectionsOfBlock().size(), links);
  // The model keeps its connectors throughout: only the diagram changed.
  EXPECT_EQ(ModelConnectors(), modelLinks);
}

TEST_F(StructureItems, TheLibraryDefaultCommandsNeedWritablePrototypeBlocks) {
  VBlockComponent* body = Block("BodySensor");
  VBlockComponent* chassis = Block("ChassisSensor");
  ASSERT_TRUE(body && chassis);
  struct Row {
    const char* what;
    std::vector<Component*> selection;
    bool save, replace;
  } rows[] = {
      {"nothing", {}, false, false},
      {"one block", {body}, true, true},
      {"two blocks", {body, chassis}, true, true},
      {"a port", {ports.at("SpeedOut")}, false, false},
      {"a block and a port", {body, ports.at("SpeedOut")}, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    controller()->SelectSymbols(r.selection);
    EXPECT_EQ(structure()->UpdateCommand(scmd::kSaveSymbolAsDefault).enabled, r.save);
    EXPECT_EQ(structure()->UpdateCommand(scmd::kReplaceSymbolWithDefault).enabled, r.replace);
  }
  // The block's menu offers both (in its "&Layout" popup).
  controller()->SelectSymbols({body});
  QMenu menu;
  structure()->FillCanvasMenu(&menu);
  QMenu* layout = nullptr;
  for (QAction* a : menu.actions())
    if (a->menu() && a->text() == QLatin1String("&Layout")) layout = a->menu();
  ASSERT_TRUE(layout);
  ASSERT_TRUE(Entry(*layout, scmd::kSaveSymbolAsDefault) && Entry(*layout, scmd::kReplaceSymbolWithDefault));
  EXPECT_TRUE(Entry(*layout, scmd::kSaveSymbolAsDefault)->isEnabled());
  // A locked type's symbol cannot be written: nothing is, the block keeps its look.
  auto type = t.Find(QStringLiteral("/Swcs/Body/Sensor"));
  ASSERT_EQ(type.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  // Serves as a mark. If a refused save went through after all and wrote the block's scale, the
  // last comparison of this part would no longer find 2.
  body->storedScaleX = 2.f;
  EXPECT_FALSE(structure()->UpdateCommand(scmd::kSaveSymbolAsDefault).enabled);
  // The lock is on the type. Taking over its symbol changes the diagram alone, so this direction
  // stays possible.
  EXPECT_TRUE(structure()->UpdateCommand(scmd::kReplaceSymbolWithDefault).enabled);
  // One locked type among the selected blocks is enough to disable the save for the whole
  // selection, even though the other block could be saved.
  controller()->SelectSymbols({chassis, body});
  EXPECT_FALSE(structure()->UpdateCommand(scmd::kSaveSymbolAsDefault).enabled);
  // Returns true although the command is disabled, so the caller learns nothing from the result.
  // The checks below show that no diagram was stored.
  EXPECT_TRUE(structure()->ExecuteCommand(scmd::kSaveSymbolAsDefault));
  auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(body->GetClient()));
  ASSERT_TRUE(prototype);
  // Goes past the command and asks the model directly. The lock is respected there too, not just
  // where the command is enabled.
  EXPECT_FALSE(model.SaveBlockSymbolAsTypeDefault(CreateGraphicComponentForSymbol(body).Get()));
  EXPECT_EQ(prototype->HasStoredInterfaceDiagram(), -1);
  EXPECT_EQ(body->storedScaleX, 2.f);
  // A read-only diagram changes no symbol.
  ASSERT_EQ(type.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_FALSE), S_OK);
  model.SetReadOnly(true);
  controller()->SelectSymbols({body});
  EXPECT_FALSE(structure()->UpdateCommand(scmd::kSaveSymbolAsDefault).enabled);
  EXPECT_FALSE(structure()->UpdateCommand(scmd::kReplaceSymbolWithDefault).enabled);
}

// The action of a command anywhere in the menu, popups included.
QAction* DeepEntry(const QMenu& menu, int id) {
  // Searches depth first in menu order and returns the first match. A popup's own action is never
  // returned, even if it carried the id, because a match has to be a command. Null means that the
  // id is nowhere in the menu.
  for (QAction* a : menu.actions()) {
    if (a->menu())
      if (QAction* inner = DeepEntry(*a->menu(), id)) return inner;
    if (!a->menu() && a->data().isValid() && a->data().toInt() == id) return a;
  }
  return nullptr;
}

TEST_F(StructureItems, APortsMenuEnablesWhatItsKindDoesAndFlipsThroughTheController) {
  struct Row {
    const char* port;
    int id;
    bool enabled;
  };
  const Row rows[] = {
      {"SpeedOut", 37916, true},  {"SpeedOut", 37915, false},         {"SpeedOut", 6132, true},
      {"SpeedOut", 38002, true},  {"SpeedOut", 42029, true},          {"SpeedOut", 37770, true},
      {"Speed_BodySensor", 37916, false}, {"Speed_BodySensor", 6132, false}, {"Speed_BodySensor", 38002, true},
      {"Speed_BodySensor", 6268, false},  {"Speed_BodySensor", 42029, true},
  };
  for (const Row& r : rows) {
    controller()->SelectSymbols({ports.at(r.port)});
    // A new menu for each row: entries are added and enabled for the selection at the time of
    // filling, so one menu cannot serve two ports.
    QMenu menu;
    structure()->FillCanvasMenu(&menu);
    QAction* a = DeepEntry(menu, r.id);
    ASSERT_TRUE(a) << r.port << " " << r.id;
    EXPECT_EQ(a->isEnabled(), r.enabled) << r.port << " " << r.id;
    if (r.id == 37916 && r.enabled) {
      menu.adjustSize();
      menu.grab().save(ScreenshotFile(QStringLiteral("structure_port_menu")));
    }
  }
  // "&Flip Direction" on the composition's own provided port reaches the model through the
  // controller: the ECU composition's connector names the port as a provided one, so the port
  // stays as it is and the box names that connector.
  controller()->SelectSymbols({ports.at("SpeedOut")});
  StructureMessages messages;
  ScriptedBoxes boxes;
  SetMessageBoxRunner(&boxes);
  ASSERT_TRUE(structure()->UpdateCommand(42029).enabled);
  // The command is enabled and reports true, yet the change is refused while it runs. The
  // direction read back, the missing message and the text of the box together show the refusal.
  EXPECT_TRUE(structure()->ExecuteCommand(42029));
  SetMessageBoxRunner(nullptr);
  QVariant direction;
  t.Find(QStringLiteral(VIEW_BODY "/SpeedOut"))->GetProperty(mr::objsrv::Prop::Direction, &direction);
  EXPECT_EQ(direction.toInt(), 0);
  EXPECT_EQ(messages.Count(103), 0);
  EXPECT_TRUE(boxes.Firsts().contains(u"/Ecu/BodyEcu/"_qs)) << boxes.Firsts().toStdString();
}

// "Connector Tracing..." of what the structure sheet selects: the composition, one block (its
// type), one of the composition's ports and a port of a block (in its block); two blocks trace
// nothing.
TEST_F(StructureItems, ConnectorTracingGoesToTheSelectedElement) {
  QStringList traced;
  // Writes each trace as "caption|context|start". The start is the name of the one forward
  // element; with none or several it is their number, so an unexpected scope can be read from the
  // failure text.
  VConnectorTracingHook saved = SetConnectorTracingHook([&](const VConnectorTracingScope& s, VWindowHandle) {
    QString start = s.forward.size() == 1 ? vmodel::ShortName(s.forward[0].Get()) : QString::number(s.forward.size());
    traced << s.caption + u'|' + vmodel::ShortName(s.context.Get()) + u'|' + start;
    return int(IDCANCEL);
  });
  const std::vector<std::vector<Component*>> selections = {
      {}, {Block("BodySensor")}, {Block("BodySensor"), Block("ChassisSensor")}, {ports.at("SpeedOut")},
      {ports.at("Speed_BodySensor")}};
  QStringList enabled;
  for (const auto& symbols : selections) {
    VSmartPtr<VCommandItem> item = ItemOf(symbols);
    ASSERT_TRUE(item);
    enabled << QString::number(item->IsEnabled(cmd::kConnectorTracing));
    // Also called for the two blocks, where the command is disabled: Execute returns true there
    // but must not reach the hook.
    EXPECT_TRUE(item->Execute(cmd::kConnectorTracing, nullptr));
  }
  SetConnectorTracingHook(saved);
  EXPECT_EQ(enabled, (QStringList{"1", "1", "0", "1", "1"}));
  // Five selections give four traces, as the pair of blocks adds none. The indices therefore shift
  // from there on: 0 is the composition, 1 the block, 2 SpeedOut, 3 the port in BodySensor. The
  // assertion also protects the indexing below.
  ASSERT_EQ(traced.size(), 4) << traced.join(u'\n').toStdString();
  EXPECT_TRUE(traced[1].startsWith("Connector Tracing of Component Type ")) << traced[1].toStdString();
  EXPECT_TRUE(traced[2].endsWith("|SpeedOut")) << traced[2].toStdString();
  EXPECT_TRUE(traced[3].endsWith("|BodySensor|Speed")) << traced[3].toStdString();
  // Both ports are traced in the composition the sheet shows, as the composition itself is.
  const QString composition = traced[0].section(u'|', 0, 0);
  EXPECT_EQ(traced[2].section(u'|', 0, 0), composition);
  EXPECT_EQ(traced[3].section(u'|', 0, 0), composition);
  // Through the view's command the sheet opens over the view.
  VWindowHandle parent = nullptr;
  // The second hook captures parent by reference and is taken out again before the function ends.
  // The runs above passed no window; here the controller has to supply its viewport.
  saved = SetConnectorTracingHook([&](const VConnectorTracingScope&, VWindowHandle p) {
    parent = p;
    return int(IDCANCEL);
  });
  controller()->SelectSymbols({Block("BodySensor")});
  EXPECT_TRUE(controller()->UpdateCommand(cmd::kConnectorTracing).enabled);
  EXPECT_TRUE(controller()->ExecuteCommand(cmd::kConnectorTracing));
  SetConnectorTracingHook(saved);
  EXPECT_EQ(parent, static_cast<QWidget*>(controller()->GetViewport()));
}

// The selection dialog takes its first row and OK (Cancel when it lists none); the captions seen.
class FirstRowPicker {
 public:
  // The selection dialog is installed before the runner that answers it. The runner captures this
  // object and writes to its captions, so a picker must stay where it was made until its
  // destructor puts the former runner back.
  FirstRowPicker() {
    InstallDataSelectDialog();
    saved_ = SetModalDialogRunner([this](QDialog* d) { return TakeFirstSelectRow(d, true, &captions); });
  }
  ~FirstRowPicker() {
    SetModalDialogRunner(saved_);
    // Clears the model that the test hands to the data manager. Placed here, it is done even when
    // a failed assertion leaves the test early.
    GetDataManager()->ClearModel();
  }
  QStringList captions;

 private:
  VModalDialogRunner saved_;
};

TEST_F(StructureItems, NewPortsGoToTheCompositionOrToTheTypeOfTheSelectedPrototype) {
  FirstRowPicker picker;
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
  StructureMessages messages;
  const auto portCount = [](IElement* type) { return vmodel::Children(type, mr::objsrv::kind::kPortPrototype).size(); };
  ComPtr<IElement> composition = t.Find(QStringLiteral(VIEW_BODY));
  ASSERT_TRUE(composition);
  const std::size_t own = portCount(composition.Get());
  // Nothing selected: the frame, the composition shown.
  controller()->ClearSelection();
  // Two commands, 32941 for the frame and 32940 for the block, ask for the same kind of interface,
  // as the captions compared below show.
  ASSERT_TRUE(structure()->UpdateCommand(32941).enabled);
  EXPECT_TRUE(structure()->ExecuteCommand(32941));
  EXPECT_EQ(portCount(composition.Get()), own + 1);
  // A prototype's block: the prototype's type, which every prototype of it shows.
  auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(Block("BodySensor")->GetClient()));
  ASSERT_TRUE(prototype);
  ComPtr<IElement> type;
  ASSERT_EQ(bo::ReadRef(prototype->GetModelObject(), mr::objsrv::Prop::ComponentType, &type), S_OK);
  ASSERT_TRUE(type);
  const std::size_t typePorts = portCount(type.Get());
  controller()->SelectSymbols({Block("BodySensor")});
  ASSERT_TRUE(structure()->UpdateCommand(32940).enabled);
  EXPECT_TRUE(structure()->ExecuteCommand(32940));
  EXPECT_EQ(portCount(type.Get()), typePorts + 1);
  // The port made for the block belongs to its type, so the composition keeps the count it had
  // after the first command.
  EXPECT_EQ(portCount(composition.Get()), own + 1);
  EXPECT_EQ(picker.captions, (QStringList{"Select S/R Port Interface", "Select S/R Port Interface"}));
  EXPECT_EQ(messages.Count(29), 2);
  // Two blocks make no port.
  controller()->SelectSymbols({Block("BodySensor"), Block("ChassisSensor")});
  EXPECT_FALSE(structure()->UpdateCommand(32940).enabled);
  // A locked composition takes neither new ports nor connectors drawn, though its diagram is open.
  controller()->ClearSelection();
  ASSERT_TRUE(structure()->UpdateCommand(42027).enabled);
  ASSERT_EQ(composition.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_TRUE), S_OK);
  // Shows that the refusals below come from the lock on the element. A read-only diagram would be
  // another reason for them.
  EXPECT_FALSE(model.IsReadOnly());
  EXPECT_FALSE(structure()->UpdateCommand(32941).enabled);
  EXPECT_FALSE(structure()->UpdateCommand(42027).enabled);
  // Run although it is disabled, to prove that the command checks the lock itself and does not
  // depend on the caller asking UpdateCommand first.
  structure()->ExecuteCommand(32941);
  EXPECT_EQ(portCount(composition.Get()), own + 1);
  ASSERT_EQ(composition.As<mr::objsrv::IPackageableElement>()->SetLocked(VARIANT_FALSE), S_OK);
}

}  // namespace
