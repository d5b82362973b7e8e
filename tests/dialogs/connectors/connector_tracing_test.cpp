// The connector tracing sheet on the real object server, over a vehicle composition around a
// nested filter chain as another tool writes it (delegations into and out of both compositions,
// a port with two connectors, a port left open, a sensor of the same name in another package):
// the first level of both trees, expansions through nested compositions, the menus of the items,
// the openers' scopes and enable states, and that tracing changes nothing.
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include "core/bo/model_access.h"
#include "core/object/component_items.h"
#include "core/object/connector_tracing_scope.h"
#include "core/object/data_item_kinds.h"
#include "dialog_fixture.h"
#include "dialogs/connectors/connector_tracing_sheet.h"
#include "dialogs/ports/port_items.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
using TracePage = VConnectorTracingSheet::VConnectorTracingPage;

namespace {

#define CT_VEHICLE "/Swcs/Top/Vehicle"
#define CT_CHAIN "/Swcs/Inner/Chain"
#define CT_ECU "/Ecu/VehicleEcu"

class ConnectorTracingTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("tracing");
    fixtureFiles = {QStringLiteral("atomic.arxml"), QStringLiteral("compositions.arxml"), QStringLiteral("loop.arxml")};
    DialogTest::SetUp();
    InitConnectorTracingSheet();
  }
  // "name@context" of an item ("+" when it offers to expand), the context's short name.
  static QString Entry(TracePage* page, QTreeWidgetItem* item) {
    const TracePage::Record* r = page->RecordOf(item);
    if (!r) return QStringLiteral("?");
    QString s = item->text(0);
    if (r->context) s += u'@' + vmodel::ShortName(r->context.Get());
    if (item->childCount() > 0 && !item->isExpanded()) s += u'+';
    return s;
  }
  static QStringList Roots(TracePage* page) {
    QStringList out;
    for (int i = 0; i < page->Tree()->topLevelItemCount(); ++i) out << Entry(page, page->Tree()->topLevelItem(i));
    return out;
  }
  // Expands the item and answers its children.
  static QStringList Expand(TracePage* page, QTreeWidgetItem* item) {
    page->Tree()->expandItem(item);
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i) out << Entry(page, item->child(i));
    return out;
  }
  // Runs the command on the one selected element; the script sees the sheet that opens.
  int Trace(VCommandItem* item, const std::function<void(VConnectorTracingSheet*)>& work) {
    int sheets = 0;
    ScriptFirst([&](QDialog* d) {
      auto* sheet = dynamic_cast<VConnectorTracingSheet*>(d);
      if (!sheet) return;
      ++sheets;
      work(sheet);
    });
    EXPECT_TRUE(item->Execute(cmd::kConnectorTracing, nullptr));
    return sheets;
  }
  VSmartPtr<VDataItem> Typed(const char* path) { return GetDataManager()->CreateTypedDataItem(Find(QLatin1String(path)).Get()); }
};

TEST_F(ConnectorTracingTest, AComponentTypeIsTracedForwardAndBackwardThroughItsNestedChain) {
  ResetEvents();
  VSmartPtr<VCommandItem> type(new VCommandItemComponentType(Typed(CT_VEHICLE)));
  ASSERT_TRUE(type->IsEnabled(cmd::kConnectorTracing));
  const int sheets = Trace(type.Get(), [&](VConnectorTracingSheet* sheet) {
    EXPECT_EQ(sheet->windowTitle(), "Connector Tracing of Component Type Vehicle");
    EXPECT_TRUE(sheet->IsCloseOnly());
    EXPECT_EQ(sheet->Button(IDCANCEL)->text(), "Close");
    EXPECT_FALSE(sheet->Button(IDOK)->isVisible());
    ASSERT_EQ(sheet->GetPageCount(), 2);
    EXPECT_EQ(sheet->GetPage(0)->Caption(), "Forward Direction");
    EXPECT_EQ(sheet->GetPage(1)->Caption(), "Backward Direction");
    EXPECT_EQ(sheet->ForwardPage()->Tree()->objectName(), "16304");
    EXPECT_EQ(sheet->BackwardPage()->Tree()->objectName(), "16306");

    // Forward: data enters at the required port, goes in to the display and through it.
    TracePage* forward = sheet->ForwardPage();
    EXPECT_EQ(Roots(forward), QStringList{"LimitIn@Vehicle+"});
    QTreeWidgetItem* limitIn = forward->Tree()->topLevelItem(0);
    EXPECT_EQ(Expand(forward, limitIn), QStringList{"Limit@display+"});
    EXPECT_EQ(Expand(forward, limitIn->child(0)), QStringList{"display+"});
    EXPECT_EQ(Expand(forward, limitIn->child(0)->child(0)), QStringList{"Status@display+"});
    // The display's status goes nowhere.
    EXPECT_EQ(Expand(forward, limitIn->child(0)->child(0)->child(0)), QStringList{});

    // Backward: from the provided port out of the chain, through its filter back to its input
    // and on to the sensor (not the one of the same name elsewhere).
    TracePage* backward = sheet->BackwardPage();
    EXPECT_EQ(Roots(backward), QStringList{"SpeedOut@Vehicle+"});
    QTreeWidgetItem* speedOut = backward->Tree()->topLevelItem(0);
    EXPECT_EQ(Expand(backward, speedOut), QStringList{"Out@chain+"});
    EXPECT_EQ(Expand(backward, speedOut->child(0)), QStringList{"chain+"});
    QTreeWidgetItem* chain = speedOut->child(0)->child(0);
    EXPECT_EQ(Expand(backward, chain), QStringList{"In@chain+"});
    EXPECT_EQ(Expand(backward, chain->child(0)), QStringList{"Speed@sensor+"});
    const TracePage::Record* sensorPort = backward->RecordOf(chain->child(0)->child(0));
    ASSERT_TRUE(sensorPort);
    EXPECT_EQ(vmodel::Key(vmodel::Parent(sensorPort->element.Get()).Get()), vmodel::Key(Find("/Swcs/Atomic/Sensor").Get()));
    // Collapsing and expanding again shows the same children, read once.
    backward->Tree()->collapseItem(speedOut);
    EXPECT_EQ(Expand(backward, speedOut), QStringList{"Out@chain"});
  });
  EXPECT_EQ(sheets, 1);
  EXPECT_TRUE(events->lines.isEmpty()) << events->lines.join(u'\n').toStdString();
  VARIANT_BOOL modified = VARIANT_TRUE;
  ASSERT_EQ(t.Root()->GetIsModified(&modified), S_OK);
  EXPECT_EQ(modified, VARIANT_FALSE);
}

TEST_F(ConnectorTracingTest, APortWithTwoConnectorsLeadsToBothDisplaysAndOutOfTheVehicle) {
  // The chain's output in the vehicle, as the structure diagram's inner port opens it.
  VConnectorTracingScope scope;
  ASSERT_TRUE(PortTracingScope(Find(CT_CHAIN "/Out").Get(), Find(CT_VEHICLE "/chain").Get(), &scope));
  EXPECT_EQ(scope.caption, "Connector Tracing of Component Type Vehicle");
  VConnectorTracingSheet sheet(scope, nullptr);
  RunScripted<VConnectorTracingSheet, VConnectorTracingSheet>(sheet, [&](VConnectorTracingSheet* s) {
    TracePage* forward = s->ForwardPage();
    ASSERT_EQ(Roots(forward), QStringList{"Out@chain+"});
    // Both displays and the vehicle's own port (an outer end: no context, nothing beyond).
    EXPECT_EQ(Expand(forward, forward->Tree()->topLevelItem(0)),
              (QStringList{"Speed@display+", "Speed@spare+", "SpeedOut+"}));
    EXPECT_EQ(Expand(forward, forward->Tree()->topLevelItem(0)->child(2)), QStringList{});
    // Backward the chain's output is passed by its filter back to its input.
    TracePage* backward = s->BackwardPage();
    ASSERT_EQ(Roots(backward), QStringList{"Out@chain+"});
    QTreeWidgetItem* out = backward->Tree()->topLevelItem(0);
    EXPECT_EQ(Expand(backward, out), QStringList{"chain+"});
    EXPECT_EQ(Expand(backward, out->child(0)), QStringList{"In@chain+"});
  });
}

TEST_F(ConnectorTracingTest, StartsAndEndsOfTheFlow) {
  struct Case {
    const char* port;
    const char* prototype;
    bool forward;
    QStringList children;
  };
  const Case cases[] = {
      // a port left open receives nothing
      {"/Swcs/Atomic/Display/Limit", CT_VEHICLE "/spare", false, {}},
      // the flow leaves the root at its own provided port, and enters none at its required one
      {CT_VEHICLE "/SpeedOut", nullptr, true, {}},
      {CT_VEHICLE "/LimitIn", nullptr, false, {}},
      // inside the chain the input is delegated to the filter
      {CT_CHAIN "/In", nullptr, true, {"Raw@filter+"}},
      // an atomic type passes its required port on to its provided ports
      {"/Swcs/Atomic/Filter/Raw", nullptr, true, {"Smooth@Filter+"}},
      {"/Legacy/Sensor/Speed", nullptr, false, {"Calib@Sensor+"}},
  };
  for (const Case& c : cases) {
    VConnectorTracingScope scope;
    ASSERT_TRUE(PortTracingScope(Find(QLatin1String(c.port)).Get(), c.prototype ? Find(QLatin1String(c.prototype)).Get() : nullptr, &scope))
        << c.port;
    VConnectorTracingSheet sheet(scope, nullptr);
    RunScripted<VConnectorTracingSheet, VConnectorTracingSheet>(sheet, [&](VConnectorTracingSheet* s) {
      TracePage* page = c.forward ? s->ForwardPage() : s->BackwardPage();
      ASSERT_EQ(page->Tree()->topLevelItemCount(), 1) << c.port;
      EXPECT_EQ(Expand(page, page->Tree()->topLevelItem(0)), c.children) << c.port;
    });
  }
}

TEST_F(ConnectorTracingTest, TheEcuCompositionsPortIsTracedInTheEcuComposition) {
  VSmartPtr<VCommandItem> port(new VCommandItemPortPrototype(Typed(CT_ECU "/SpeedBus")));
  ASSERT_TRUE(port->IsEnabled(cmd::kConnectorTracing));
  const int sheets = Trace(port.Get(), [&](VConnectorTracingSheet* sheet) {
    EXPECT_EQ(sheet->windowTitle(), "Connector Tracing of ECU Composition VehicleEcu");
    TracePage* backward = sheet->BackwardPage();
    ASSERT_EQ(Roots(backward), QStringList{"SpeedBus@VehicleEcu+"});
    QTreeWidgetItem* bus = backward->Tree()->topLevelItem(0);
    EXPECT_EQ(Expand(backward, bus), QStringList{"SpeedOut@vehicle+"});
    // Down through the vehicle and its chain: no required port of the vehicle feeds it.
    EXPECT_EQ(Expand(backward, bus->child(0)), QStringList{"vehicle"});
    EXPECT_EQ(bus->child(0)->child(0)->childCount(), 0);
    // The forward tree starts at the same port, whose data leaves the ECU composition.
    EXPECT_EQ(Expand(sheet->ForwardPage(), sheet->ForwardPage()->Tree()->topLevelItem(0)), QStringList{});
  });
  EXPECT_EQ(sheets, 1);
}

TEST_F(ConnectorTracingTest, TheOpenersEnableTracingForOneElementOnly) {
  VSelection two{VSelectionEntry(Typed(CT_VEHICLE), nullptr, nullptr), VSelectionEntry(Typed(CT_CHAIN), nullptr, nullptr)};
  VSelection ports{VSelectionEntry(Typed(CT_VEHICLE "/SpeedOut"), nullptr, nullptr),
                   VSelectionEntry(Typed(CT_VEHICLE "/LimitIn"), nullptr, nullptr)};
  struct Case {
    VSmartPtr<VCommandItem> item;
    bool enabled;
  };
  const Case cases[] = {
      {VSmartPtr<VCommandItem>(new VCommandItemComponentType(Typed(CT_CHAIN))), true},
      {VSmartPtr<VCommandItem>(new VCommandItemComponentType(two)), false},
      {VSmartPtr<VCommandItem>(new VCommandItemComponentPrototype(Typed(CT_VEHICLE "/chain"))), true},
      {VSmartPtr<VCommandItem>(new VCommandItemPortPrototype(Typed(CT_VEHICLE "/SpeedOut"))), true},
      {VSmartPtr<VCommandItem>(new VCommandItemPortPrototype(ports)), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.item->IsEnabled(cmd::kConnectorTracing), c.enabled);
    int sheets = 0;
    QString caption;
    VConnectorTracingHook saved = SetConnectorTracingHook([&](const VConnectorTracingScope& s, VWindowHandle) {
      ++sheets;
      caption = s.caption;
      return int(kModalCancel);
    });
    EXPECT_TRUE(c.item->Execute(cmd::kConnectorTracing, nullptr));
    SetConnectorTracingHook(saved);
    EXPECT_EQ(sheets, c.enabled ? 1 : 0);
  }
  // The prototype traces its type with the type's own ports as starts.
  VConnectorTracingScope scope;
  VSmartPtr<VCommandItem> prototype(new VCommandItemComponentPrototype(Typed(CT_VEHICLE "/chain")));
  VConnectorTracingHook saved = SetConnectorTracingHook([&](const VConnectorTracingScope& s, VWindowHandle) {
    scope = s;
    return int(kModalCancel);
  });
  prototype->Execute(cmd::kConnectorTracing, nullptr);
  SetConnectorTracingHook(saved);
  EXPECT_EQ(scope.caption, "Connector Tracing of Component Type Chain");
  EXPECT_EQ(vmodel::ShortName(scope.root.Get()), "Chain");
  EXPECT_EQ(vmodel::ShortName(scope.context.Get()), "Chain");
  ASSERT_TRUE(scope.composition);
  ASSERT_EQ(scope.forward.size(), 1u);
  EXPECT_EQ(vmodel::ShortName(scope.forward[0].Get()), "In");
  ASSERT_EQ(scope.backward.size(), 1u);
  EXPECT_EQ(vmodel::ShortName(scope.backward[0].Get()), "Out");
}

TEST_F(ConnectorTracingTest, TheItemMenusOfferOpenOnlyForAComponentPrototype) {
  VConnectorTracingScope scope;
  ASSERT_TRUE(ComponentTypeTracingScope(Find(CT_VEHICLE).Get(), &scope));
  VConnectorTracingSheet sheet(scope, nullptr);
  RunScripted<VConnectorTracingSheet, VConnectorTracingSheet>(sheet, [&](VConnectorTracingSheet* s) {
    TracePage* page = s->BackwardPage();
    QTreeWidgetItem* speedOut = page->Tree()->topLevelItem(0);
    Expand(page, speedOut);
    Expand(page, speedOut->child(0));
    auto menuOf = [&](QTreeWidgetItem* item) {
      QMenu menu;
      EXPECT_TRUE(page->FillItemMenu(item, &menu));
      QStringList texts;
      for (QAction* a : menu.actions()) texts << (a->isSeparator() ? QStringLiteral("-") : a->objectName() + u':' + a->text());
      return texts.join(u'|');
    };
    const QString common = "32920:&Object Usage...|32988:Connector &Tracing...|-|42002:&Properties...";
    EXPECT_EQ(menuOf(speedOut), common);
    // The component node of the descent is the prototype on a page with a context.
    EXPECT_EQ(menuOf(speedOut->child(0)->child(0)), "32826:&Open...|-|" + common);
    // A nested tracing sheet of the chain prototype's type opens from its node.
    int nested = 0;
    VConnectorTracingHook saved = SetConnectorTracingHook([&](const VConnectorTracingScope& n, VWindowHandle) {
      nested += n.caption == "Connector Tracing of Component Type Chain";
      return int(kModalCancel);
    });
    page->Tree()->setCurrentItem(speedOut->child(0)->child(0));
    EXPECT_TRUE(page->RunItemCommand(cmd::kConnectorTracing));
    SetConnectorTracingHook(saved);
    EXPECT_EQ(nested, 1);
  });
}

TEST_F(ConnectorTracingTest, APortReachedAgainThroughALoopIsALeaf) {
  VConnectorTracingScope scope;
  ASSERT_TRUE(PortTracingScope(Find("/Swcs/Atomic/Filter/Raw").Get(), Find("/Swcs/Loop/Echo/a").Get(), &scope));
  VConnectorTracingSheet sheet(scope, nullptr);
  RunScripted<VConnectorTracingSheet, VConnectorTracingSheet>(sheet, [&](VConnectorTracingSheet* s) {
    TracePage* page = s->ForwardPage();
    QTreeWidgetItem* item = page->Tree()->topLevelItem(0);
    QStringList path{Entry(page, item)};
    for (int depth = 0; depth < 6 && item; ++depth) {
      const QStringList children = Expand(page, item);
      if (children.size() != 1) break;
      item = item->child(0);
      path << Entry(page, item);
    }
    // Each item offered to expand before it was; the port met again at the end offers nothing.
    EXPECT_EQ(path, (QStringList{"Raw@a+", "a+", "Smooth@a+", "Raw@b+", "b+", "Smooth@b+", "Raw@a"}));
  });
}

}  // namespace

#undef CT_VEHICLE
#undef CT_CHAIN
#undef CT_ECU
