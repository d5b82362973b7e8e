// The port prototype command items on the real object server, over a car of two lamps as another
// tool writes it: the menus of each kind top to bottom, the enable tables (read-only types, ports
// the model refuses to flip, mixed selections), the port list's category rules, the direction of
// new ports, flipping down to the saved file, navigation, and the blueprint rules of copies.
#include <QDialog>
#include <QFile>
#include <QRegularExpression>

#include "app/ui_commands.h"
#include "core/bo/model_access.h"
#include "core/object/connector_tracing_scope.h"
#include "core/object/data_item_kinds.h"
#include "core/object/menu.h"
#include "core/object/neighbours/call_log.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/property_messages.h"
#include "dialogs/ports/connector_items.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/components/select_component_port_dialog.h"
#include "dialogs/framework/select_dialog.h"
#include "diagram_views/interface_controller.h"
#include "diagram_views/structure_items.h"
#include "platform/gui/resizing_windows.h"
#include "platform/objsrv/roles.h"
#include "tests/dialogs/broadcast_log.h"
#include "tests/dialogs/dialog_fixture.h"
#include "ui/grid_list_ctrl.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

// The two paths are macros, not constants, so that adjacent string literals join at compile time:
// CAR "/LevelOut" becomes "/Car/Swcs/Car/LevelOut". The same trick builds the expected message
// texts, such as "103:" LAMP "/Glow". Both names are undefined again at the end of the file.
#define CAR "/Car/Swcs/Car"
#define LAMP "/Car/Swcs/Lamp"

// The entries of a menu, "-" for separators and "[title]" for popups, "{...}" for a popup's own.
QString PortItemsMenuText(const VMenu& menu, bool popups = false) {
  // A popup's content is written by a recursive call that leaves the popups argument at its
  // default of false. With popups set, the first level is therefore spelled out as
  // "[Navigate]{...}", while a popup nested inside another would show its bracketed title alone.
  // Ampersands and tab-separated shortcuts stay in the text, so a changed mnemonic or key also
  // fails a comparison.
  QStringList items;
  for (const VMenu::Entry& e : menu.Entries()) {
    if (e.separator) items << QStringLiteral("-");
    else if (e.popup) items << u'[' + e.text + u']' + (popups ? u'{' + PortItemsMenuText(*e.popup) + u'}' : QString());
    else items << e.text;
  }
  return items.join(u'|');
}

// The hooks of a paste or drop, fed as the base operation feeds them.
template <class Item>
class PortItemsProbe : public Item {
 public:
  using Item::Item;
  // The source goes into the list of copies in both forms of the call. A null copy leaves the
  // state before anything is created, which is enough for CheckPendingChanges. With a copy,
  // newCopies and newCopySources grow together, so the same index in both names a copy and the
  // port it came from.
  void AddCopy(const VSmartPtr<VDataItem>& source, const VSmartPtr<VDataItem>& copy) {
    this->pending_.copies.push_back({nullptr, {source}});
    if (copy) {
      this->pending_.newCopies.push_back(copy);
      this->pending_.newCopySources.push_back(source);
    }
    // Each call starts a new create message, dropping an earlier one, so a test that adds two
    // copies keeps only the second message. The hooks add what they create on their own to this
    // message, and the mapping test reads it back through GetCreateMessage.
    this->createMessage_ = new VCreateNotifyMessage;
  }
  // Fills only the list of ports made from dropped or pasted interfaces, which is what
  // CheckAppliedChanges goes through to set the direction of new ports. Nothing is listed as a
  // copy, so the blueprint mapping rules stay out of the way.
  void AddInstantiated(const VSmartPtr<VDataItem>& port) {
    this->pending_.newDropResults.push_back(port);
    this->createMessage_ = new VCreateNotifyMessage;
  }
};

// Fixture over the car with its two lamp prototypes, front and rear. The helpers turn paths into
// selection entries of three parts: the port, its context (a component prototype or none) and its
// owner. The diagram kinds differ mainly in how those last two are filled, so most tests choose a
// helper rather than build a selection.
class PortItemsTest : public DialogTest {
 protected:
  // The folder and file lists are filled in before the base SetUp runs, because that is the step
  // that uses them. One of the files is also listed as read-only; tests of refused flips, deletes
  // and mappings depend on that.
  void SetUp() override {
    fixtureFolder = QStringLiteral("ports");
    fixtureFiles = {QStringLiteral("interfaces.arxml"), QStringLiteral("port_items.arxml"),
                    QStringLiteral("port_items_fixed.arxml")};
    readOnlyFiles << QStringLiteral("port_items_fixed.arxml");
    DialogTest::SetUp();
    // A fatal failure inside the base SetUp returns from that function only, so it has to be asked
    // for here. Without this return the next step would work on a model that may not have loaded.
    if (HasFatalFailure()) return;
    // The starting default set is one that cannot be written. The test of mapped copies relies on
    // this for its refusals and later marks a set of its own as the default.
    MarkDefaultBlueprintMappingSet(QStringLiteral("/SupplierMaps/Default_BlueprintMappingSet"));
  }
  // A path that is not found fails the test without stopping it and yields null. The path is
  // printed, so a misspelt entry in one of the long tables can be told from a wrong expectation.
  VSmartPtr<VDataItem> Typed(const QString& path) {
    ComPtr<IElement> e = Find(path);
    EXPECT_TRUE(e) << path.toStdString();
    return e ? GetDataManager()->CreateTypedDataItem(e.Get()) : nullptr;
  }
  // Entries (port, none, owner) of ports of one element.
  VSelection Rows(std::initializer_list<const char*> ports, const char* owner) {
    // The context stays null in each entry and the owner is looked up again for each port, so
    // entries hold separate items for the same owner element. The owner is whatever the caller
    // names: the port lists pass the component type, the structure list rows pass a prototype.
    VSelection s;
    for (const char* p : ports) s.emplace_back(Typed(QLatin1String(p)), nullptr, Typed(QLatin1String(owner)));
    return s;
  }
  // The item a structure diagram makes for one of the composition's own ports.
  VSmartPtr<VCommandItemContextPortPrototype_SWDStructureGraphic> ContextPort(const char* port) {
    // The owner is the composition itself and there is no context, which is how an outer port
    // differs from a port on one of the inner prototypes. Only one port is taken; tests of two
    // selected outer ports build the item by hand.
    return new VCommandItemContextPortPrototype_SWDStructureGraphic(Rows({port}, CAR), 0, {});
  }
  // The item for ports of a component prototype: the selection without contexts beside it.
  VSmartPtr<VCommandItemIncludedPortPrototype_SWDStructureGraphic> IncludedPort(std::initializer_list<const char*> ports,
                                                                              const char* prototype) {
    // Two parallel selections come out of one list. For Level on front, withContexts holds (Level,
    // front, Car) and cleared holds (Level, none, Car). The loop clears the contexts in the copy,
    // so the first list keeps them. Both must have the same ports in the same order, since they
    // describe one selection.
    VSelection withContexts;
    for (const char* p : ports) withContexts.emplace_back(Typed(QLatin1String(p)), Typed(QLatin1String(prototype)), Typed(CAR));
    VSelection cleared = withContexts;
    for (VSelectionEntry& e : cleared) e.context = nullptr;
    return new VCommandItemIncludedPortPrototype_SWDStructureGraphic(cleared, withContexts, 0, {},
                                                                     Typed(QLatin1String(prototype)), Typed(CAR));
  }
  // Gives 0 for a provided port, 1 for a required one and 2 for a provided-required one, as the
  // saved element names in the flip test confirm. An unset property also reads as 0, because an
  // empty QVariant converts to 0. The path must name an existing port.
  int Direction(const char* port) {
    QVariant d;
    Find(QLatin1String(port))->GetProperty(Prop::Direction, &d);
    return d.toInt();
  }
};

// Menus are compared as one exact string, so order, separators, mnemonics and shortcuts all count.
// Small differences between kinds are deliberate expectations: the outer port has "Align Right",
// "Align Left" and the sheet commands, the inner one has "Automatically Create Server Runnables",
// and one says "Zoom out the Canvas" where the others say "Zoom Out".
TEST_F(PortItemsTest, EachKindBuildsItsMenuTopToBottom) {
  struct Row {
    const char* kind;
    VSmartPtr<VCommandItem> item;
    const char* menu;
  };
  // The two port list rows expect the same text although one has no port selected. An empty list
  // still offers the full menu, and what differs is which commands are enabled, checked in the
  // next test.
  const Row rows[] = {
      {"plain", new VCommandItemPortPrototype(Typed(LAMP "/Level")),
       "Delete|&Properties...|Admin Data...|Assign to Function...|-"},
      {"port list", new VCommandItemPortPrototype_PortPrototypeList(Rows({LAMP "/Level"}, LAMP), 0),
       "&Flip Direction|-|Show In...|-|&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|Assign to Function...|Admin Data...|"
       "Properties...\tAlt+Enter"},
      {"port list, no row", new VCommandItemComponentType_PortPrototypeList(Typed(QStringLiteral(LAMP)), 0),
       "&Flip Direction|-|Show In...|-|&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|Assign to Function...|Admin Data...|"
       "Properties...\tAlt+Enter"},
      {"context", ContextPort(CAR "/LevelOut"),
       "&Flip Direction|-|New Connector Prototype...|-|Adapt Connected Port Prototypes...|-|"
       "Add End-to-End Protection...|Complete Ports...|Complete Connectors|-|"
       "[Annotation]{Add Port Terminator|Remove Port Terminator}|"
       "[Navigate]{Show in Data Mapping Editor|-|Move Up|Move Down|Connected Port Prototypes...}|"
       "[&Layout]{Align &Spread|Align &Packed|Align Right|Align Left|-|Flip Orientation|-|Sort &Ascending|"
       "Sort &Descending|Sort Connected &First|Sort Connected &Last|-|Go to sheet...|Shift to sheet...|"
       "&Auto-Layout Delegation Ports}|-|&Object Usage...|Connector &Tracing...|-|Selection Mode|Pan Mode|-|"
       "Zoom In|Zoom out the Canvas|-|Show In...|-|&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|"
       "Assign to Function...|Admin Data...|Properties...\tAlt+Enter"},
      {"included", IncludedPort({LAMP "/Level"}, CAR "/front"),
       "&Flip Direction|-|New Connector Prototype...|-|Automatically Create Server Runnables|"
       "Adapt Connected Port Prototypes...|-|Add End-to-End Protection...|Complete Ports...|Complete Connectors|-|"
       "[Annotation]{Add Port Terminator|Remove Port Terminator}|"
       "[Navigate]{Show in Data Mapping Editor|-|Move Up|Move Down|Connected Port Prototypes...}|"
       "[&Layout]{Align &Spread|Align &Packed|-|Flip Orientation|-|Sort &Ascending|Sort &Descending|"
       "Sort Connected &First|Sort Connected &Last|-|Auto-Layout Ports}|-|&Object Usage...|Connector &Tracing...|-|"
       "Selection Mode|Pan Mode|-|Zoom In|Zoom Out|-|Show In...|-|&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|"
       "Assign to Function...|Admin Data...|Properties...\tAlt+Enter"},
      {"interface diagram", new VCommandItemPortPrototype_SWDInterfaceGraphic(Rows({LAMP "/Level"}, LAMP), 0),
       "&Flip Direction|-|[&Layout]{Align &Spread|Align &Packed|-|Flip Orientation|-|Sort &Ascending|"
       "Sort &Descending}|-|&Object Usage...|Connector &Tracing...|-|Selection Mode|Pan Mode|-|Zoom In|Zoom Out|-|"
       "Show In...|-|&Copy\tCtrl+C|Paste\tCtrl+V|Delete\tDel|-|Admin Data...|Assign to Function...|"
       "Properties...\tAlt+Enter"},
  };
  // The build is asserted fatally since comparing the text of a menu that was not built would only
  // add noise. Passing null instead of a menu must be refused with false, for each kind, rather
  // than crash.
  for (const Row& r : rows) {
    VMenu menu;
    ASSERT_TRUE(r.item->BuildContextMenu(&menu)) << r.kind;
    EXPECT_EQ(PortItemsMenuText(menu, true), QString::fromUtf8(r.menu)) << r.kind;
    EXPECT_FALSE(r.item->BuildContextMenu(nullptr)) << r.kind;
  }
}

// A table of item, command id and expected state. The label in front of each row gives the command
// its id stands for, and the same id can be enabled for one kind and disabled for another: 32826
// and 37930 on an outer port are open (off) and double click (on).
TEST_F(PortItemsTest, TheEnableTablesFollowTheKindTheSelectionAndTheModel) {
  struct Row {
    const char* what;
    VSmartPtr<VCommandItem> item;
    unsigned id;
    bool enabled;
  };
  // These two are kept in variables since they are built from a whole selection, and twoPlain
  // serves several rows. Sharing one item between rows works because this table only asks for
  // states and executes nothing on it.
  VSmartPtr<VCommandItem> emptyPlain(new VCommandItemPortPrototype(VSelection{}));
  VSmartPtr<VCommandItem> twoPlain(new VCommandItemPortPrototype(Rows({LAMP "/Level", LAMP "/LevelIn"}, LAMP)));
  // Properties has two ids here. The plain item answers to 42002 and needs exactly one port, so
  // two ports disable it; the port list uses 42061 and accepts two rows. Flip is all or nothing: a
  // selection of Level and the NV block's mode port is disabled because of the second port,
  // although Level alone would not be refused by the model.
  const Row rows[] = {
      {"plain: properties of one port", new VCommandItemPortPrototype(Typed(LAMP "/Level")), 42002, true},
      {"plain: properties of two", twoPlain, 42002, false},
      {"plain: admin data of two", twoPlain, 42014, false},
      {"plain: nothing selected", emptyPlain, 42002, false},
      {"plain: open", twoPlain, 32826, false},
      {"plain: delete a writable port", twoPlain, 42004, true},
      {"plain: delete a read-only port", new VCommandItemPortPrototype(Typed("/Parked/Locked/Out")), 42004, false},
      {"plain: delete with a type first", new VCommandItemPortPrototype(VSelection{{Typed(LAMP)}, {Typed(LAMP "/Level")}}),
       42004, false},
      {"context: move up", ContextPort(CAR "/LevelOut"), 37916, true},
      {"context: move up, nothing selected",
       new VCommandItemContextPortPrototype_SWDStructureGraphic(VSelection{}, 0, {}), 37916, false},
      {"context: move down", ContextPort(CAR "/LevelOut"), 37915, false},
      {"context: data mapping editor", ContextPort(CAR "/LevelOut"), 6132, true},
      {"context: open", ContextPort(CAR "/LevelOut"), 32826, false},
      {"context: double click", ContextPort(CAR "/LevelOut"), 37930, true},
      {"context: connected ports, one connector", ContextPort(CAR "/LevelOut"), 38002, true},
      {"context: connected ports, none", ContextPort(CAR "/Spare"), 38002, false},
      {"context: complete ports", ContextPort(CAR "/LevelOut"), 37784, true},
      {"context: flip", ContextPort(CAR "/LevelOut"), 42029, true},
      {"included: move up", IncludedPort({LAMP "/Level"}, CAR "/front"), 37916, false},
      {"included: data mapping editor", IncludedPort({LAMP "/Level"}, CAR "/front"), 6132, false},
      {"included: move down into an atomic type", IncludedPort({LAMP "/Level"}, CAR "/front"), 37915, false},
      {"included: move down into a composition", IncludedPort({"/Car/Swcs/Cabin/Dim"}, CAR "/inner"), 37915, true},
      {"included: connected ports", IncludedPort({LAMP "/LevelIn"}, CAR "/rear"), 38002, true},
      {"included: connected ports, none", IncludedPort({LAMP "/Both"}, CAR "/front"), 38002, false},
      {"included: flip a provided-required port", IncludedPort({LAMP "/Both"}, CAR "/front"), 42029, true},
      {"included: flip a mode port of an NV block", new VCommandItemPortPrototype_PortPrototypeList(
                                                        Rows({LAMP "/Level", "/Car/Swcs/Store/Mode"}, LAMP), 0),
       42029, false},
      {"port list: flip on a read-only type",
       new VCommandItemPortPrototype_PortPrototypeList(Rows({"/Parked/Locked/Out"}, "/Parked/Locked"), 0), 42029, false},
      {"port list: properties of two rows", new VCommandItemPortPrototype_PortPrototypeList(
                                                Rows({LAMP "/Level", LAMP "/LevelIn"}, LAMP), 0),
       42061, true},
      {"port list: admin data of two rows", new VCommandItemPortPrototype_PortPrototypeList(
                                                Rows({LAMP "/Level", LAMP "/LevelIn"}, LAMP), 0),
       42014, false},
      {"port list: open", new VCommandItemPortPrototype_PortPrototypeList(Rows({LAMP "/Level"}, LAMP), 0), 32826, false},
      {"port list: assign to function", new VCommandItemPortPrototype_PortPrototypeList(Rows({LAMP "/Level"}, LAMP), 0),
       42059, false},
      // With no row the list's one entry is the type: nothing acts on it but Paste.
      {"port list, no row: flip", new VCommandItemComponentType_PortPrototypeList(Typed(QStringLiteral(LAMP)), 0), 42029, false},
      {"port list, no row: copy", new VCommandItemComponentType_PortPrototypeList(Typed(QStringLiteral(LAMP)), 0), 57634, false},
      {"port list, no row: delete", new VCommandItemComponentType_PortPrototypeList(Typed(QStringLiteral(LAMP)), 0), 42004, false},
      {"port list, no row: admin data", new VCommandItemComponentType_PortPrototypeList(Typed(QStringLiteral(LAMP)), 0), 42014, false},
      {"port list, no row: assign", new VCommandItemComponentType_PortPrototypeList(Typed(QStringLiteral(LAMP)), 0), 42059, false},
      {"port list, no row: properties", new VCommandItemComponentType_PortPrototypeList(Typed(QStringLiteral(LAMP)), 0), 42061, false},
      {"port list, no row: open", new VCommandItemComponentType_PortPrototypeList(Typed(QStringLiteral(LAMP)), 0), 32826, false},
      {"structure list: delete", new VCommandItemPortPrototype_CTEStructureListView(Rows({LAMP "/Level"}, CAR "/front"), true),
       42004, false},
      {"structure list: assign to function",
       new VCommandItemPortPrototype_CTEStructureListView(Rows({LAMP "/Level"}, CAR "/front"), true), 42059, false},
      {"structure list: complete ports",
       new VCommandItemPortPrototype_CTEStructureListView(Rows({LAMP "/Level"}, CAR "/front"), true), 37784, true},
      {"structure list: complete ports of a read-only type",
       new VCommandItemPortPrototype_CTEStructureListView(Rows({"/Parked/Locked/Out"}, "/Parked/Locked"), true), 37784,
       false},
      {"interface diagram: double click", new VCommandItemPortPrototype_SWDInterfaceGraphic(Rows({LAMP "/Level"}, LAMP), 0),
       37930, true},
  };
  // Each label is printed on failure, since the ids alone do not tell rows apart. The loop goes on
  // after a mismatch, so one run shows every wrong entry of the table.
  for (const Row& r : rows) EXPECT_EQ(r.item->IsEnabled(r.id), r.enabled) << r.what;
  // Executing Move Down on one of the composition's own ports does nothing and says it handled it.
  BroadcastLog log;
  EXPECT_TRUE(ContextPort(CAR "/LevelOut")->Execute(37915, nullptr));
  EXPECT_TRUE(log.seen.isEmpty());
}

TEST_F(PortItemsTest, AnIncludedPortsPropertiesShowItInItsComponentPrototype) {
  QStringList opened;
  // The hook stands in for the property sheet and answers with Cancel, so nothing is written to
  // the model. It notes each request as "sheet:object@owner". A request without a configuration
  // would give empty names and " read-only", so it fails the comparison instead of being
  // dereferenced.
  const VPropSheetHook saved = SetPropSheetHook([&](const VPropSheetOpenRequest& r) -> std::optional<int> {
    VSmartPtr<VDataItem> owner = r.config ? r.config->GetOwner() : nullptr;
    opened << r.sheet + u':' + (r.config && r.config->GetObject() ? r.config->GetObject()->GetName(false) : QString()) +
                  u'@' + (owner ? owner->GetName(false) : QString()) + (r.config && r.config->IsEditable() ? QString() : QStringLiteral(" read-only"));
    return int(kModalCancel);
  });
  // LevelIn belongs to the lamp type, yet the sheet's owner must be "rear", the prototype the port
  // was picked on. That comes from the selection with contexts; the cleared selection is what
  // GetFirstContext sees below, hence null there.
  VSmartPtr<VCommandItem> included = IncludedPort({LAMP "/LevelIn"}, CAR "/rear");
  EXPECT_TRUE(included->Execute(42002, nullptr));
  EXPECT_TRUE(included->Execute(37930, nullptr));  // the double click
  // Copy and delete see the port as an element of its type.
  EXPECT_FALSE(included->GetFirstContext());
  // The lambda refers to the local list, so the earlier hook has to be back before this function
  // ends. Otherwise a sheet opened by a later test would write into a list that no longer exists.
  SetPropSheetHook(saved);
  EXPECT_EQ(opened, (QStringList{u"VPortPrototypePropSheet:LevelIn@rear"_qs, u"VPortPrototypePropSheet:LevelIn@rear"_qs}));
}

// End-to-end protection belongs to ports of ECU compositions: in a component type's structure
// and outside a structure the command stays disabled and does nothing.
TEST_F(PortItemsTest, EndToEndProtectionStaysDisabledOutsideEcuCompositions) {
  // The ids are kept in an array so that another command with the same behaviour can be added
  // without touching the loop.
  const unsigned notLinked[] = {37785};
  BroadcastLog log;
  for (unsigned id : notLinked) {
    // Each element is converted to the same pointer type explicitly, because a braced list in a
    // range loop needs one common element type and the three items are of different classes.
    // Execute must return true even for a disabled command: it counts as handled, and the empty
    // log shows that no message was sent.
    for (VSmartPtr<VCommandItem> item :
         {VSmartPtr<VCommandItem>(ContextPort(CAR "/LevelOut")),
          VSmartPtr<VCommandItem>(IncludedPort({LAMP "/Level"}, CAR "/front")),
          VSmartPtr<VCommandItem>(new VCommandItemPortPrototype(Typed(LAMP "/Level")))}) {
      EXPECT_FALSE(item->IsEnabled(id)) << id;
      EXPECT_TRUE(item->Execute(id, nullptr)) << id;
    }
  }
  EXPECT_TRUE(log.seen.isEmpty()) << log.seen.join(u' ').toStdString();
}

// The diagram port kinds carry out the connector commands: terminators on an unconnected port of a
// prototype come and go, completing connectors opens the automatic connection dialog.
TEST_F(PortItemsTest, TheDiagramKindsAddAndRemoveTerminatorsAndCompleteConnectors) {
  // Terminators are not direct children of the component type but of the object that
  // GetComponentKindObject returns for it. The holder is fetched anew on each call, so every count
  // reflects the model at that moment.
  const auto terminators = [&] {
    ComPtr<IElement> holder;
    bo::GetComponentKindObject(Find(CAR).Get(), &holder);
    return vmodel::Children(holder.Get(), kind::kPortTerminator).size();
  };
  // The starting count is asserted fatally because the later expectations of 1, 0 and 0 are
  // absolute numbers and would mean nothing if the fixture already held a terminator.
  ASSERT_EQ(terminators(), 0u);
  // Both on front is a port without a connector, the condition for adding a terminator. After
  // 37917 the count is 1 and the saved file holds the terminator's GID exactly once, which shows
  // the new object reached the file and not just the model in memory.
  VSmartPtr<VCommandItem> loose = IncludedPort({LAMP "/Both"}, CAR "/front");
  ASSERT_TRUE(loose->IsEnabled(37917));
  EXPECT_TRUE(loose->Execute(37917, nullptr));
  EXPECT_EQ(terminators(), 1u);
  EXPECT_EQ(Saved(QStringLiteral("port_items.arxml")).count(QStringLiteral("GID=\"MR-PORT-TERMINATOR\"")), 1);
  // Removal goes through a newly built item on the same port, so it has to find the terminator
  // from the model and cannot rely on anything the adding item remembered.
  VSmartPtr<VCommandItem> again = IncludedPort({LAMP "/Both"}, CAR "/front");
  ASSERT_TRUE(again->IsEnabled(37918));
  EXPECT_TRUE(again->Execute(37918, nullptr));
  EXPECT_EQ(terminators(), 0u);

  // The runner replaces the modal loop: it notes the class name of the dialog and reports it as
  // rejected. Because of the rejection, the last terminator count must still be 0, so the command
  // changes nothing by merely opening its dialog.
  QStringList dialogs;
  VModalDialogRunner saved = SetModalDialogRunner([&](QDialog* d) {
    dialogs << QString::fromLatin1(d->metaObject()->className());
    return int(QDialog::Rejected);
  });
  VSmartPtr<VCommandItem> own = ContextPort(CAR "/LevelOut");
  ASSERT_TRUE(own->IsEnabled(37789));
  EXPECT_TRUE(own->Execute(37789, nullptr));
  SetModalDialogRunner(saved);
  EXPECT_EQ(dialogs, QStringList{QStringLiteral("VAutoCreateConnectorsDlg")});
  EXPECT_EQ(terminators(), 0u);
}

// Category 0 stands for application ports, 1 for service ports and 2 for calibration ports. Adding
// and instantiating exclude each other: a port prototype can only be added, an interface can only
// be instantiated. No row therefore expects both to be true, and some elements fit no category at
// all.
TEST_F(PortItemsTest, APortListTakesOnlyPortsAndInterfacesOfItsCategory) {
  struct Row {
    const char* element;
    int category;
    bool added;         // a dropped or pasted port prototype
    bool instantiated;  // a dropped or pasted port interface
  };
  const Row rows[] = {
      {LAMP "/Level", 0, true, false},              // sender/receiver: an application port
      {LAMP "/Level", 1, false, false},
      {LAMP "/Tune", 0, false, false},              // calibration
      {LAMP "/Tune", 2, true, false},
      {LAMP "/Health", 1, true, false},             // a service interface
      {LAMP "/Health", 0, false, false},
      {LAMP "/Loose", 0, false, false},             // no interface: never
      {"/Interfaces/Light", 0, false, true},
      {"/Interfaces/Light", 1, false, false},
      {"/Interfaces/Tuning", 2, false, true},
      {"/Interfaces/Tuning", 1, false, false},
      {"/Car/Services/Status", 1, false, true},
      {"/Car/Services/Status", 2, false, false},
      {"/Car/Services/ServiceTuning", 0, false, false},  // a service calibration interface: no category
      {"/Car/Services/ServiceTuning", 1, false, false},
      {"/Car/Services/ServiceTuning", 2, false, false},
      {"/Car/Services/LevelBp", 0, false, false},   // blueprints are not instantiated here
      {"/Car/Services/NoInterfaceBp", 0, false, false},
  };
  // The list's own selection is the same for every row; only its category and the entry offered to
  // it change. Both questions are put to each entry. Tune, for example, is refused with category 0
  // and accepted with 2, and in both cases it must not be instantiated.
  for (const Row& r : rows) {
    VCommandItemPortPrototype_PortPrototypeList list(Rows({LAMP "/Level"}, LAMP), r.category);
    const VSelectionEntry entry(Typed(QLatin1String(r.element)));
    EXPECT_EQ(list.CanAddEntry(entry), r.added) << r.element << " " << r.category;
    EXPECT_EQ(list.CanInstantiateEntry(entry), r.instantiated) << r.element << " " << r.category;
  }
}

TEST_F(PortItemsTest, NewPortsFromInterfacesAreRequiredUnlessCtrlOrTheirComponentSaysOtherwise) {
  // A calibration port on a parameter component, and one on an application component.
  const auto port = [&](const char* owner, const char* name, const char* iface) {
    ComPtr<IElement> p;
    EXPECT_EQ(Find(QLatin1String(owner))->CreateChild(kind::kPortPrototype, QLatin1String(name), -1, &p), S_OK);
    EXPECT_EQ(p->SetReference(Prop::PortInterface, Find(QLatin1String(iface)).Get()), S_OK);
    return p;
  };
  ComPtr<IElement> paramTune = port("/Car/Swcs/Params", "Gain", "/Interfaces/Tuning");
  ComPtr<IElement> lampTune = port(LAMP, "Gain", "/Interfaces/Tuning");
  ComPtr<IElement> lampLight = port(LAMP, "Extra", "/Interfaces/Light");
  ComPtr<IElement> loose = Find(LAMP "/Loose");
  struct Row {
    IElement* port;
    bool ctrl;
    int direction;
  };
  // Ctrl matters only for the ordinary interface: Extra is required (1) without it and provided
  // (0) with it. The calibration port is provided on the parameter component and required on the
  // lamp, whatever the key. Loose has no interface, so there is nothing to decide from and the
  // result is -1.
  const Row rows[] = {{lampLight.Get(), false, 1}, {lampLight.Get(), true, 0}, {paramTune.Get(), false, 0},
                      {paramTune.Get(), true, 0},  {lampTune.Get(), false, 1}, {lampTune.Get(), true, 1},
                      {loose.Get(), true, -1}};
  for (const Row& r : rows) EXPECT_EQ(NewPortDirection(r.port, r.ctrl), r.direction) << vmodel::ShortName(r.port).toStdString();
  // The drop's last hook writes it (no key held here).
  ASSERT_EQ(lampLight->SetProperty(Prop::Direction, 0), S_OK);
  // The direction was first set to 0, the opposite of what is expected, so the 1 read back
  // afterwards can only come from the hook. An unset direction would not do for this, as Direction
  // could not tell it from provided.
  VSmartPtr<PortItemsProbe<VCommandItemPortPrototype_PortPrototypeList>> list(
      new PortItemsProbe<VCommandItemPortPrototype_PortPrototypeList>(Rows({LAMP "/Level"}, LAMP), 0));
  list->AddInstantiated(GetDataManager()->CreateTypedDataItem(lampLight.Get()));
  EXPECT_TRUE(list->CheckAppliedChanges());
  EXPECT_EQ(Direction(LAMP "/Extra"), 1);
  const QString xml = Saved(QStringLiteral("port_items.arxml"));
  // In the saved file the direction is part of the element name: a required port is written as
  // R-PORT-PROTOTYPE. Finding the short name directly inside that element proves the direction was
  // saved. On failure, the text around the port is printed.
  EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<R-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>Extra</SHORT-NAME>"))))
      << xml.mid(xml.indexOf(QStringLiteral("Extra")) - 200, 400).toStdString();
}

// The directions the property messages record as the ports' old ones, "name:direction".
class PortItemsOldDirections : public VIListenerImpl {
 public:
  // Registration follows the object's lifetime, so the listener receives messages just while it is
  // in scope. It must be declared before the command is executed, and leaving the test on a failed
  // assertion still removes it.
  PortItemsOldDirections() { GetNotifyManager()->AddListener(this); }
  ~PortItemsOldDirections() override { GetNotifyManager()->RemoveListener(this); }
  void OnNotify(const VSmartPtr<VIListener>&, const VSmartPtr<VIMessage>& m) override {
    // Messages of other types pass by unrecorded, as do payloads that carry no old direction. The
    // item in the payload gives the name, and the direction is the recorded one, not the port's
    // present value, which has already changed when a flip is announced.
    auto* n = dynamic_cast<VPropertyPortPrototypeNotifyMessage*>(m.Get());
    if (!n) return;
    for (const auto& info : n->Payloads())
      if (auto* p = dynamic_cast<VPropertyPortPrototypeMessageInfo*>(info.Get()))
        seen << p->item->GetName(false) + u':' + QString::number(p->oldDirection);
    // Sorting makes the expected list independent of the order of the payloads, for instance
    // "Glow:0" before "Health:1".
    seen.sort();
  }
  QStringList seen;
};

// Covers the three directions at once: Glow goes from 0 to 1, Health from 1 to 0, and Both stays
// at 2 because turning a provided-required port gives the same port. The command remains enabled
// although one of the selected ports does not change.
TEST_F(PortItemsTest, FlipTurnsProvidedAndRequiredPortsInOneMessageDownToTheFile) {
  BroadcastLog log;
  PortItemsOldDirections old;
  VSmartPtr<VCommandItem> item(new VCommandItemPortPrototype_PortPrototypeList(
      Rows({LAMP "/Glow", LAMP "/Health", LAMP "/Both"}, LAMP), 0));
  ASSERT_TRUE(item->IsEnabled(42029));
  ASSERT_TRUE(item->Execute(42029, nullptr));
  EXPECT_EQ(Direction(LAMP "/Glow"), 1);
  EXPECT_EQ(Direction(LAMP "/Health"), 0);
  EXPECT_EQ(Direction(LAMP "/Both"), 2);
  // One message for the whole command, naming only the ports that changed. Both is missing from it
  // and from the old directions as well, so listeners are not told about a port that stayed the
  // same. Two messages of one port each would fail here.
  ASSERT_EQ(log.seen, QStringList{QStringLiteral("103:" LAMP "/Glow," LAMP "/Health")});
  EXPECT_EQ(old.seen, (QStringList{u"Glow:0"_qs, u"Health:1"_qs}));
  const QString xml = Saved(QStringLiteral("port_items.arxml"));
  EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<R-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>Glow</SHORT-NAME>"))));
  EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<P-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>Health</SHORT-NAME>"))));
  EXPECT_TRUE(xml.contains(QRegularExpression(QStringLiteral("<PR-PORT-PROTOTYPE[^>]*>\\s*<SHORT-NAME>Both</SHORT-NAME>"))));
  // The tabs of the file stay where no port changed.
  EXPECT_TRUE(xml.contains(QStringLiteral("\t\t\t\t\t\t<PARAMETER-SW-COMPONENT-TYPE>")));
}

// The NV block's port is required, and flipping it would make it a provided mode port, which the
// model refuses. The command is executed although it is disabled, to show that the refusal applies
// to that one port: Health still goes from 1 to 0 and is the only one in the message.
TEST_F(PortItemsTest, FlipLeavesAPortTheModelRefusesAndSaysSoOnce) {
  BroadcastLog log;
  VSmartPtr<VCommandItem> item(
      new VCommandItemPortPrototype_PortPrototypeList(Rows({"/Car/Swcs/Store/Mode", LAMP "/Health"}, LAMP), 0));
  EXPECT_FALSE(item->IsEnabled(42029));
  EXPECT_TRUE(item->Execute(42029, nullptr));
  EXPECT_EQ(Direction("/Car/Swcs/Store/Mode"), 1);
  EXPECT_EQ(Direction(LAMP "/Health"), 0);
  EXPECT_EQ(boxes.Firsts(), "Mode P-Ports are not allowed for NvBlock components.");
  EXPECT_EQ(log.seen, QStringList{QStringLiteral("103:" LAMP "/Health")});
}

// Unlike a refusal by the model, a conflict with a connector stops the whole command. LevelIn is
// an end of the connector "pass", so it cannot turn. Glow, which flips without trouble in a test
// above, must keep its 0 too, and no message may be sent.
TEST_F(PortItemsTest, FlipLeavesEveryPortAsItIsWhenAConnectorNamesOneAsItIs) {
  BroadcastLog log;
  VSmartPtr<VCommandItem> item(new VCommandItemPortPrototype_PortPrototypeList(Rows({LAMP "/Glow", LAMP "/LevelIn"}, LAMP), 0));
  EXPECT_TRUE(item->Execute(42029, nullptr));
  EXPECT_EQ(Direction(LAMP "/Glow"), 0);
  EXPECT_EQ(Direction(LAMP "/LevelIn"), 1);
  EXPECT_TRUE(boxes.Firsts().contains(u"/Car/Swcs/Car/pass"_qs)) << boxes.Firsts().toStdString();
  EXPECT_TRUE(log.seen.isEmpty());
}

// Level is named from a file that cannot be written, so its change could not be saved
// consistently. The direction has to be back at 0 afterwards, and the final save shows that no
// half-made change is left in the model.
TEST_F(PortItemsTest, FlipLeavesAPortThatAReadOnlyFileNamesAndSaysWhichFile) {
  BroadcastLog log;
  // The supplier's read-only mapping set names the lamp's provided port.
  VSmartPtr<VCommandItem> item(new VCommandItemPortPrototype_PortPrototypeList(Rows({LAMP "/Level"}, LAMP), 0));
  EXPECT_TRUE(item->Execute(42029, nullptr));
  EXPECT_EQ(Direction(LAMP "/Level"), 0);
  // The count is fatal because the next lines read the first text, which does not exist if no box
  // was shown. It also makes sure that the user is told once, not once for each reference.
  ASSERT_EQ(boxes.texts.size(), 1u);
  EXPECT_TRUE(boxes.texts.front().startsWith(u"Cannot save Level.\n\nThe object is referenced by one or more read-only items."_qs))
      << boxes.texts.front().toStdString();
  EXPECT_TRUE(boxes.texts.front().contains(u"/SupplierMaps/Default_BlueprintMappingSet"_qs));
  EXPECT_TRUE(log.seen.isEmpty());
  // The next save has nothing to refuse.
  EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK);
}

TEST_F(PortItemsTest, NavigationFindsTheConnectedPortAndMovesThroughTheHierarchy) {
  struct Row {
    const char* what;
    VSmartPtr<VCommandItem> item;
    unsigned id;
    const char* message;  // "" for none
  };
  // Expected messages read "number:port@context". With 38002 the port at the other end is
  // highlighted: from LevelOut the delegation leads to Level on front, and from LevelIn on rear
  // the assembly leads to the same place. Moving up or down sends number 10 with the port itself,
  // and the context tells where it is shown.
  const Row rows[] = {
      {"own port, one delegation", ContextPort(CAR "/LevelOut"), 38002, "25:" LAMP "/Level@" CAR "/front"},
      {"inner port, one assembly", IncludedPort({LAMP "/LevelIn"}, CAR "/rear"), 38002, "25:" LAMP "/Level@" CAR "/front"},
      // Two connectors: the choice is the port selection dialog's.
      {"inner port, two connectors", IncludedPort({LAMP "/Level"}, CAR "/front"), 38002, ""},
      {"up", ContextPort(CAR "/LevelOut"), 37916, "10:" CAR "/LevelOut@" CAR},
      {"down", IncludedPort({"/Car/Swcs/Cabin/Dim"}, CAR "/inner"), 37915, "10:/Car/Swcs/Cabin/Dim@" CAR "/inner"},
      {"data mapping editor of a component type's port", ContextPort(CAR "/LevelOut"), 6132, ""},
  };
  // Beyond one connector "Select Port" opens; cancelled here.
  ScopedDialogScript cancel([](QDialog*) {});
  // The log is created inside the loop, so each row sees only its own messages. An expected empty
  // text then really means that this command sent nothing, as for the port with two connectors,
  // where the choice is cancelled.
  for (const Row& r : rows) {
    BroadcastLog log;
    EXPECT_TRUE(r.item->Execute(r.id, nullptr)) << r.what;
    EXPECT_EQ(log.seen.join(u' '), QString::fromUtf8(r.message)) << r.what;
  }
}

// "Connected Port Prototypes..." on a port with two connectors or none: "Select Port" lists the
// far ends of its connectors; the one row chosen is highlighted in its context (an outer port in
// the composition's), Cancel sends nothing.
TEST_F(PortItemsTest, ConnectedPortsBeyondOneAreChosenInSelectPort) {
  struct Row {
    const char* what;
    VSmartPtr<VCommandItem> item;
    int choose;  // the row chosen, -1 to cancel
    const char* rows;
    const char* message;  // "" for none
  };
  // Rows are separated by semicolons and the four cells of a row by bars. Level on front has two
  // far ends: the composition's own LevelOut, whose second cell is empty because no prototype is
  // involved, and LevelIn on rear. The last cell is empty in both.
  const char* const levelEnds = "LevelOut||Light|;LevelIn|rear|Light|";
  // The chosen number is an index into the rows listed above: 1 is LevelIn and gives the context
  // rear, 0 is LevelOut and gives the composition as context. The order of this table matters,
  // because the last row changes the model for good.
  const Row rows[] = {
      {"assembly's far end", IncludedPort({LAMP "/Level"}, CAR "/front"), 1, levelEnds, "25:" LAMP "/LevelIn@" CAR "/rear"},
      {"delegation's outer port", IncludedPort({LAMP "/Level"}, CAR "/front"), 0, levelEnds, "25:" CAR "/LevelOut@" CAR},
      {"cancelled", IncludedPort({LAMP "/Level"}, CAR "/front"), -1, levelEnds, ""},
      {"no connector", IncludedPort({LAMP "/Glow"}, CAR "/front"), -1, "", ""},
      {"own port without connector", ContextPort(CAR "/LevelOut"), -1, "", ""},
  };
  for (const Row& r : rows) {
    // All items are built before the loop starts, but the connector can only go once the earlier
    // rows have run, since they expect LevelOut in their lists. The item made beforehand must then
    // show an empty dialog, so it looks up connectors when it is executed.
    if (QString::fromUtf8(r.what) == u"own port without connector"_qs) {
      // The delegation goes: the composition's own port is left without connector.
      ASSERT_EQ(Find(QStringLiteral(CAR "/out"))->Delete(), S_OK);
    }
    QStringList shown;
    int dialogs = 0;
    // The script fills in what the dialog showed while it is open, and the checks follow after
    // Execute has returned. Other dialogs are passed over without being counted, so a count of 1
    // means that "Select Port" itself opened exactly once, also for a port with nothing to list.
    ScopedDialogScript script([&](QDialog* d) {
      auto* select = dynamic_cast<VSelectComponentPortDlg*>(d);
      if (!select) return;
      ++dialogs;
      EXPECT_TRUE(select->IsConnectedForm());
      VGridListCtrl* list = select->List();
      for (int row = 0; row < list->GetItemCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < 4; ++c) cells << list->GetItemText(row, c);
        shown << cells.join(u'|');
      }
      if (r.choose < 0) {
        select->reject();
        return;
      }
      // Any row the dialog selected beforehand is cleared first, so that exactly one row is
      // chosen. The index names only the first column; the Rows flag extends the selection over
      // the whole row.
      list->clearSelection();
      list->selectionModel()->select(list->Model()->index(r.choose, 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
      select->OnOK();
    });
    BroadcastLog log;
    EXPECT_TRUE(r.item->Execute(38002, nullptr)) << r.what;
    EXPECT_EQ(dialogs, 1) << r.what;
    EXPECT_EQ(shown.join(u';'), QString::fromUtf8(r.rows)) << r.what;
    EXPECT_EQ(log.seen.join(u' '), QString::fromUtf8(r.message)) << r.what;
  }
}

// Walks through a mapped port's copy under three default sets: read-only, writable but not the
// default, and writable and default. Only the last succeeds. Each step uses a new probe, so
// pending entries of a refused copy do not leak into the next.
TEST_F(PortItemsTest, ACopiedMappedPortNeedsAWritableSetAndTakesItsMappingAlong) {
  using Probe = PortItemsProbe<VCommandItemPortPrototype>;
  // The default mapping set is the supplier's, read-only: an unmapped port copies, a mapped one is
  // refused before anything changes, in words.
  VSmartPtr<Probe> unmapped(new Probe(Typed(LAMP)));
  // No copy is passed in the refused cases, because the check has to decide before one exists.
  // LevelIn passes since no blueprint mapping has to follow it; Level, mapped to LevelBp, does
  // not.
  unmapped->AddCopy(Typed(LAMP "/LevelIn"), nullptr);
  EXPECT_TRUE(unmapped->CheckPendingChanges());
  VSmartPtr<Probe> refused(new Probe(Typed(LAMP)));
  refused->AddCopy(Typed(LAMP "/Level"), nullptr);
  EXPECT_FALSE(refused->CheckPendingChanges());
  EXPECT_EQ(boxes.Firsts(), "Cannot create a port prototype from the blueprint.");
  // A writable set that is not the default takes nothing.
  ComPtr<IElement> set;
  ASSERT_EQ(Find(QStringLiteral("/Car/Services"))->CreateChild(kind::kBlueprintMappingSet, QStringLiteral("Mine"), -1, &set),
            S_OK);
  VSmartPtr<Probe> notDefault(new Probe(Typed(LAMP)));
  notDefault->AddCopy(Typed(LAMP "/Level"), nullptr);
  EXPECT_FALSE(notDefault->CheckPendingChanges());
  // With a default set of the user's the copy takes the blueprint's mapping along into it,
  // announced with the paste.
  MarkDefaultBlueprintMappingSet(QStringLiteral("/Car/Services/Mine"));
  // The test creates the port that the paste would have made, then hands it to the probe together
  // with its source. Both hooks are called in the order of a real paste, the pending check first
  // and the applied one after it.
  ComPtr<IElement> copy;
  ASSERT_EQ(Find(LAMP)->CreateChild(kind::kPortPrototype, QStringLiteral("LevelCopy"), -1, &copy), S_OK);
  VSmartPtr<Probe> mapped(new Probe(Typed(LAMP)));
  mapped->AddCopy(Typed(LAMP "/Level"), GetDataManager()->CreateTypedDataItem(copy.Get()));
  ASSERT_TRUE(mapped->CheckPendingChanges());
  ASSERT_TRUE(mapped->CheckAppliedChanges());
  // Exactly one mapping must have been added to the new set. It links LevelCopy as the derived
  // element to LevelBp, the blueprint of the port it was copied from, and not to Level itself.
  const auto maps = vmodel::Children(set.Get(), kind::kBlueprintMapping);
  ASSERT_EQ(maps.size(), 1u);
  ComPtr<IElement> derived, blueprint;
  maps.front()->GetReference(Prop::DerivedElement, &derived);
  maps.front()->GetReference(Prop::Blueprint, &blueprint);
  EXPECT_EQ(vmodel::ShortName(derived.Get()), "LevelCopy");
  EXPECT_EQ(vmodel::ShortName(blueprint.Get()), "LevelBp");
  ASSERT_TRUE(mapped->GetCreateMessage());
  // AddCopy leaves the message empty, so the one item in it was put there by CheckAppliedChanges
  // for the new mapping.
  EXPECT_EQ(mapped->GetCreateMessage()->GetItems().size(), 1u);
  EXPECT_TRUE(Saved(QStringLiteral("port_items.arxml")).contains(QStringLiteral("/Car/Swcs/Lamp/LevelCopy</DERIVED")));
}

// The creators have to be registered before CreateElementCommandItem can find them by node number:
// 300 for a port, 307 for a connector. An empty element list must give a null item instead of one
// without a selection.
TEST_F(PortItemsTest, TheLibraryTreeMakesThePortAndConnectorItemsForTheirNodes) {
  RegisterPortCommandItems();
  VSmartPtr<VCommandItem> port = CreateElementCommandItem(300, 0, {Find(LAMP "/Level")});
  ASSERT_TRUE(dynamic_cast<VCommandItemPortPrototype*>(port.Get()));
  EXPECT_TRUE(port->IsEnabled(42002));
  VSmartPtr<VCommandItem> connector = CreateElementCommandItem(307, 0, {Find(CAR "/pass")});
  // The cast is checked fatally since the lines below use its result. A null item would give a
  // null cast as well, so this one assertion covers both a missing creator and a wrong class.
  auto* row = dynamic_cast<VCommandItemPortConnector_CTEStructureListView*>(connector.Get());
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->IsProviderRow());
  EXPECT_TRUE(row->IsEnabled(42002));  // sender/receiver ends
  EXPECT_TRUE(row->IsEnabled(37908));
  EXPECT_FALSE(CreateElementCommandItem(300, 0, {}));
  // The selection dialogs' properties command of a port.
  EXPECT_TRUE(dynamic_cast<VCommandItemPortPrototype*>(CreateSelectPropertiesCommand(Typed(LAMP "/Level")).Get()));
}

}  // namespace


namespace {

// The ECU cases use a different folder of files, without read-only files or a default mapping set.
// The helpers of the other fixture are not available here, so these tests build their selections
// by hand in the same order: port, context, owner.
class PortItemsEcuTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("ecu_editors");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("swcs.arxml"), QStringLiteral("system.arxml")};
    DialogTest::SetUp();
  }
};

TEST_F(PortItemsEcuTest, AnEcuCompositionsPortShowsInTheDataMappingEditorOfItsProject) {
  ComPtr<IElement> composition = Find(QStringLiteral("/Body/Ecu/BodyEcu"));
  ASSERT_TRUE(composition);
  // The kind is asserted because the command depends on it: for a port of an ordinary component
  // type the same id sends no message, as the navigation test shows. Here it opens the editor once
  // and then sends message 40 with the port's path.
  ASSERT_EQ(vmodel::TypeId(composition.Get()), kind::kEcuSwComposition);
  VSelection selection{{GetDataManager()->CreateTypedDataItem(Find(QStringLiteral("/Body/Ecu/BodyEcu/SeatOut")).Get()),
                        nullptr, GetDataManager()->CreateTypedDataItem(composition.Get())}};
  VSmartPtr<VCommandItem> item(new VCommandItemContextPortPrototype_SWDStructureGraphic(selection, 0, {}));
  // The call log is shared and outlives a single test, so it is emptied first. Otherwise an
  // earlier call to open an editor could be counted below.
  NeighbourCallLog().clear();
  BroadcastLog log;
  EXPECT_TRUE(item->IsEnabled(6132));
  EXPECT_TRUE(item->Execute(6132, nullptr));
  EXPECT_EQ(NeighbourCallLog().join(u' ').count(u"OpenObjectInEditor("_qs), 1) << NeighbourCallLog().join(u' ').toStdString();
  EXPECT_TRUE(NeighbourCallLog().join(u' ').contains(u",3)"_qs)) << NeighbourCallLog().join(u' ').toStdString();
  EXPECT_EQ(log.seen, QStringList{u"40:/Body/Ecu/BodyEcu/SeatOut"_qs});
}

// Connector tracing from the structure diagram: a port of the composition itself is traced in
// its own type, a port of a component prototype in the composition that holds the prototype,
// with the prototype as context; two ports selected trace nothing.
TEST_F(PortItemsTest, ConnectorTracingOfDiagramPortsIsScopedToTheirComposition) {
  // Collects what the tracing hook was given. The number of calls is kept as well, since an empty
  // root or context alone could not tell a skipped trace from one with empty values.
  struct Traced {
    int sheets = 0;
    QString caption, root, context, start;
  } traced;
  // The start port is noted only if there is exactly one start in each direction. Any other number
  // leaves it empty, and the comparison with the expected name then fails. The answer is Cancel,
  // so no sheet is shown.
  VConnectorTracingHook saved = SetConnectorTracingHook([&](const VConnectorTracingScope& s, VWindowHandle) {
    ++traced.sheets;
    traced.caption = s.caption;
    traced.root = vmodel::ShortName(s.root.Get());
    traced.context = vmodel::ShortName(s.context.Get());
    traced.start = s.forward.size() == 1 && s.backward.size() == 1 ? vmodel::ShortName(s.forward[0].Get()) : QString();
    return int(kModalCancel);
  });
  struct Row {
    VSmartPtr<VCommandItem> item;
    bool enabled;
    const char* context;
    const char* start;
  };
  const Row rows[] = {
      {VSmartPtr<VCommandItem>(ContextPort(CAR "/LevelOut")), true, "Car", "LevelOut"},
      {VSmartPtr<VCommandItem>(IncludedPort({LAMP "/LevelIn"}, CAR "/rear")), true, "rear", "LevelIn"},
      {VSmartPtr<VCommandItem>(IncludedPort({LAMP "/LevelIn", LAMP "/Level"}, CAR "/rear")), false, "", ""},
      {VSmartPtr<VCommandItem>(new VCommandItemContextPortPrototype_SWDStructureGraphic(
           Rows({CAR "/LevelOut", CAR "/Spare"}, CAR), 0, {})),
       false, "", ""},
  };
  for (const Row& r : rows) {
    // Resetting here keeps the values of the row before from satisfying this one. It is needed
    // above all for the disabled rows, where the hook must not run and the count has to be 0,
    // while Execute still reports the command as handled.
    traced = {};
    EXPECT_EQ(r.item->IsEnabled(cmd::kConnectorTracing), r.enabled) << r.start;
    EXPECT_TRUE(r.item->Execute(cmd::kConnectorTracing, nullptr));
    EXPECT_EQ(traced.sheets, r.enabled ? 1 : 0) << r.start;
    if (!r.enabled) continue;
    // Caption and root are the same for both enabled rows, even though LevelIn belongs to the lamp
    // type. Only the context differs: "Car" for the composition's own port and "rear" for the
    // prototype's.
    EXPECT_EQ(traced.caption, "Connector Tracing of Component Type Car");
    EXPECT_EQ(traced.root, "Car");
    EXPECT_EQ(traced.context, QLatin1String(r.context));
    EXPECT_EQ(traced.start, QLatin1String(r.start));
  }
  SetConnectorTracingHook(saved);
}


TEST_F(PortItemsEcuTest, ConnectorTracingOfAnEcuCompositionsPortIsTitledWithTheEcuComposition) {
  ComPtr<IElement> composition = Find(QStringLiteral("/Body/Ecu/BodyEcu"));
  VSelection selection{{GetDataManager()->CreateTypedDataItem(Find(QStringLiteral("/Body/Ecu/BodyEcu/SeatOut")).Get()),
                        nullptr, GetDataManager()->CreateTypedDataItem(composition.Get())}};
  VSmartPtr<VCommandItem> item(new VCommandItemContextPortPrototype_SWDStructureGraphic(selection, 0, {}));
  // The hook copies the whole scope into this variable, so it can be examined after the earlier
  // hook is back in place. Unlike the test above it keeps the elements themselves, which are then
  // compared by key and not by name.
  VConnectorTracingScope traced;
  VConnectorTracingHook saved = SetConnectorTracingHook([&](const VConnectorTracingScope& s, VWindowHandle) {
    traced = s;
    return int(kModalCancel);
  });
  EXPECT_TRUE(item->IsEnabled(cmd::kConnectorTracing));
  EXPECT_TRUE(item->Execute(cmd::kConnectorTracing, nullptr));
  SetConnectorTracingHook(saved);
  EXPECT_EQ(traced.caption, "Connector Tracing of ECU Composition BodyEcu");
  // The ECU composition is the scope, holds the connectors and is the context of its own ports.
  for (const auto& e : {traced.root, traced.composition, traced.context})
    EXPECT_EQ(vmodel::Key(e.Get()), vmodel::Key(composition.Get()));
}


// A connector row of the ECU composition's list: the enable table over one connector, a connector
// with a port and no row; "Add End-to-End Protection..." on the delegation connector protects the
// composition's own port at its outer end.
TEST_F(PortItemsEcuTest, AnEcuConnectorRowProtectsTheCompositionsOwnPortAndDeletesConnectorsOnly) {
  const auto typed = [&](const char* path) { return GetDataManager()->CreateTypedDataItem(Find(QLatin1String(path)).Get()); };
  const VSmartPtr<VDataItem> composition = typed("/Body/Ecu/BodyEcu");
  // The delegation connector and the port it delegates to share the name "SeatOut".
  const auto child = [&](int childKind) { return vmodel::Children(Find(QStringLiteral("/Body/Ecu/BodyEcu")).Get(), childKind).at(0); };
  // The connector is fetched by kind because the shared name makes a path unclear. The port below
  // is wrapped in its data item class directly, so its type does not depend on a lookup either.
  const VSelectionEntry connector(GetDataManager()->CreateTypedDataItem(child(kind::kConnector).Get()), nullptr, composition);
  const VSelectionEntry ownPort(VSmartPtr<VDataItem>(new VPortPrototypeDataItem(child(kind::kPortPrototype).Get())), nullptr,
                                composition);
  struct Row {
    const char* what;
    VSelection selection;
    std::vector<unsigned> enabled;
  };
  // Change the provider and the requester end, new connector, end-to-end protection, adapt both
  // sides, properties, delete.
  const unsigned ids[] = {16729, 16731, 37770, 37785, 37908, 37909, 42002, 42004};
  // One connector enables all eight commands. Adding a port to the selection leaves only the two
  // that adapt the sides, and with nothing selected delete is enabled besides these two. The
  // expected lists must keep the order of the ids above, as they are compared element by element.
  const Row rows[] = {
      {"the connector", {connector}, {16729, 16731, 37770, 37785, 37908, 37909, 42002, 42004}},
      {"the connector and a port", {connector, ownPort}, {37908, 37909}},
      {"nothing", {}, {37908, 37909, 42004}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    VSmartPtr<VCommandItem> item(new VCommandItemPortConnector_ECUStructureDesignListView(r.selection, true));
    // Collecting the enabled ids and comparing them as a list shows the full state of a row in a
    // single failure, instead of one message for each id.
    std::vector<unsigned> on;
    for (unsigned id : ids)
      if (item->IsEnabled(id)) on.push_back(id);
    EXPECT_EQ(on, r.enabled);
  }
  // The protection's element selection is that of the composition's own port (Cancel: nothing).
  const auto offeredBy = [&](VCommandItem* item) {
    // Reads the names offered by the selection dialog and then cancels, so neither call changes
    // the model and the two can be compared. Any other dialog that opens is cancelled without
    // being read.
    QStringList offered;
    Script([&](QDialog* d) {
      if (auto* select = dynamic_cast<VDataSelectDlgBase*>(d))
        for (int row = 0; row < select->Model().rowCount(); ++row) offered << select->Model().Rows()[std::size_t(row)].name;
      Click(d, kIdCancel);
    });
    EXPECT_TRUE(item->Execute(port_cmd::kAddEndToEndProtection, nullptr));
    // The script refers to the local list and must be taken out before the function returns it.
    SetModalDialogRunner({});
    return offered;
  };
  VSmartPtr<VCommandItem> row(new VCommandItemPortConnector_ECUStructureDesignListView({connector}, true));
  VSmartPtr<VCommandItem> listedPort(new VCommandItemPortPrototype_ECUStructureDesignListView({ownPort}, true));
  const QStringList offered = offeredBy(row.Get());
  // Checked first, because two empty lists would be equal and the comparison would pass without
  // any dialog having offered an element.
  EXPECT_FALSE(offered.isEmpty());
  EXPECT_EQ(offered, offeredBy(listedPort.Get()));
}


// "Properties..." on a port of the ECU structure list opens its sheet read-only; the same port in
// the ECU structure diagram opens it for editing.
TEST_F(PortItemsEcuTest, AnEcuListsPortOpensItsSheetReadOnlyAndTheDiagramsForEditing) {
  QStringList opened;
  VElementSheetHooks hooks;
  // Claims a sheet for every element, so that the commands go on to the run hook below, where the
  // editable flag is what this test is about.
  hooks.has = [](VModelObject*) { return true; };
  hooks.run = [&](VModelObject* element, VWindowHandle, bool editable) {
    opened << vmodel::ShortName(element) + (editable ? QString() : QStringLiteral(" read-only"));
    return int(kModalCancel);
  };
  VElementSheetHooks saved = SetElementSheetHooks(hooks);
  const VSmartPtr<VDataItem> composition = GetDataManager()->CreateTypedDataItem(Find(QStringLiteral("/Body/Ecu/BodyEcu")).Get());
  const VSelection port{{VSmartPtr<VDataItem>(new VPortPrototypeDataItem(
                             vmodel::Children(Find(QStringLiteral("/Body/Ecu/BodyEcu")).Get(), kind::kPortPrototype).at(0).Get())),
                         nullptr, composition}};
  // Both items get the same selection, with the same port, owner and missing context. The
  // difference in the result, "SeatOut read-only" against "SeatOut", can therefore come only from
  // the kind of item.
  VSmartPtr<VCommandItem> listed(new VCommandItemPortPrototype_ECUStructureDesignListView(port, true));
  VSmartPtr<VCommandItem> drawn(new VCommandItemContextPortPrototype_SWDStructureGraphic(port, 0, {}));
  EXPECT_TRUE(listed->Execute(42002, nullptr));
  EXPECT_TRUE(drawn->Execute(42002, nullptr));
  SetElementSheetHooks(saved);
  EXPECT_EQ(opened, (QStringList{u"SeatOut read-only"_qs, u"SeatOut"_qs}));
}

}  // namespace

#undef CAR
#undef LAMP
