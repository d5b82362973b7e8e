// The connector commands of the structure editors on the real object server: moving either end
// of assembly and delegation connectors (composition and ECU composition) down to the saved
// file, a move that would change the connector's kind, new connectors from the port items and
// the list rows, the refusal of ports that do not fit, and port terminators made and removed.
#include <QCheckBox>
#include <QFile>
#include <QPushButton>

#include "dialog_fixture.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/data_item_kinds.h"
#include "dialogs/ports/connector_commands.h"
#include "platform/objsrv/roles.h"
#include "tests/dialogs/broadcast_log.h"
#include "ui/grid_list_ctrl.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;
namespace cc = connector_commands;

namespace {

#define CC_CABIN "/Swcs/Cabin/Compositions/Cabin"
#define CC_ATOMIC "/Swcs/Atomic"
#define CC_ECU "/Ecu/CabinEcu"

class ConnectorCommandsTest : public DialogTest {
 protected:
  void SetUp() override {
    fixtureFolder = QStringLiteral("connectors");
    fixtureFiles = {QStringLiteral("types.arxml"), QStringLiteral("cabin.arxml")};
    DialogTest::SetUp();
  }
  // The Select Port dialog of the next run picks the rows named "prototype.port" (an own port by
  // its name), with every port listed; the rows it offered are kept. No name: Cancel.
  void Pick(QStringList names) {
    offered.clear();
    runs = 0;
    Script([this, names](QDialog* d) {
      auto* dialog = dynamic_cast<VSelectComponentPortDlg*>(d);
      if (!dialog) return;
      ++runs;
      if (auto* box = d->findChild<QCheckBox*>(QString::number(VSelectComponentPortDlg::kCompatibleOnly)))
        box->setChecked(false);
      VGridListCtrl* list = dialog->List();
      list->clearSelection();
      for (int r = 0; r < list->GetItemCount(); ++r) {
        const QString prototype = list->GetItemText(r, 1), port = list->GetItemText(r, 0);
        const QString name = prototype.isEmpty() ? port : prototype + u'.' + port;
        offered << name;
        if (names.contains(name))
          list->selectionModel()->select(list->Model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
      }
      if (!names.isEmpty()) d->findChild<QPushButton*>(QString::number(IDOK))->click();
    });
  }
  // "first>second" of each connector of the holder, an end as "prototype.port" or the own port.
  QStringList Connectors(const char* owner) {
    ComPtr<IElement> holder = Find(QLatin1String(owner));
    if (vmodel::TypeId(holder.Get()) == kind::kComponentType) bo::GetComponentKindObject(Find(QLatin1String(owner)).Get(), &holder);
    QStringList out;
    for (const ComPtr<IElement>& c : vmodel::Children(holder.Get(), kind::kConnector)) {
      QStringList ends;
      for (int end : {1, 2}) {
        ComPtr<IElement> port, context;
        GetConnectorEnd(c.Get(), end, &port, &context);
        ends << (context ? vmodel::ShortName(context.Get()) + u'.' : QString()) + vmodel::ShortName(port.Get());
      }
      out << vmodel::ShortName(c.Get()) + u':' + ends.join(u'>');
    }
    return out;
  }
  // "port@context" of each terminator of the holder.
  QStringList Terminators(const char* owner) {
    ComPtr<IElement> holder = Find(QLatin1String(owner));
    if (vmodel::TypeId(holder.Get()) == kind::kComponentType) bo::GetComponentKindObject(Find(QLatin1String(owner)).Get(), &holder);
    QStringList out;
    for (const ComPtr<IElement>& t : vmodel::Children(holder.Get(), kind::kPortTerminator)) {
      ComPtr<IElement> port, context;
      t->GetReference(mr::objsrv::Prop::TerminatedPort, &port);
      t->GetReference(mr::objsrv::Prop::ContextComponent, &context);
      out << vmodel::ShortName(port.Get()) + u'@' + vmodel::ShortName(context.Get());
    }
    return out;
  }
  QByteArray SavedCabin() {
    EXPECT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
    QFile f(dir.filePath(QStringLiteral("cabin.arxml")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
  }
  VSelection ConnectorRow(const char* path) {
    return {VSelectionEntry(VDataManager::WrapObject(Find(QLatin1String(path)).Get()), nullptr, nullptr)};
  }
  // The entry of a port: parent the composition, context the prototype (none for an own port).
  VSelectionEntry PortEntry(const char* port, const char* prototype, const char* parent) {
    return VSelectionEntry(VSmartPtr<VDataItem>(new VPortPrototypeDataItem(Find(QLatin1String(port)).Get())),
                           prototype ? Item(QLatin1String(prototype)) : nullptr,
                           GetDataManager()->CreateTypedDataItem(Find(QLatin1String(parent)).Get()));
  }
  QStringList offered;
  int runs = 0;
};

TEST_F(ConnectorCommandsTest, EitherEndOfAnAssemblyConnectorMovesToThePortChosen) {
  ASSERT_TRUE(cc::CanChangeConnectorEnd(ConnectorRow(CC_CABIN "/SensorToDisplay")));
  BroadcastLog log;
  // The requester end: the provider stays, the requirers of the structure are offered.
  Pick({"SpareDisplay.Speed"});
  EXPECT_TRUE(cc::ChangeConnectorEnd(ConnectorRow(CC_CABIN "/SensorToDisplay"), false, {}));
  EXPECT_EQ(offered, (QStringList{"SpeedOut", "Display.Speed", "Display.Limit", "SpareDisplay.Speed",
                                  "SpareDisplay.Limit", "Gateway.Speed"}));
  // The provider end: now the spare display stays, a provided-required port takes the provider's place.
  Pick({"Gateway.Speed"});
  EXPECT_TRUE(cc::ChangeConnectorEnd(ConnectorRow(CC_CABIN "/SensorToDisplay"), true, {}));
  EXPECT_EQ(offered, (QStringList{"SpeedIn", "Sensor.Speed", "Gateway.Speed"}));
  EXPECT_EQ(Connectors(CC_CABIN), (QStringList{"SensorToDisplay:Gateway.Speed>SpareDisplay.Speed",
                                               "SpeedOutDelegation:Sensor.Speed>SpeedOut"}));
  EXPECT_EQ(log.seen, (QStringList{"35:" CC_CABIN, "35:" CC_CABIN}));
  const QByteArray file = SavedCabin();
  EXPECT_TRUE(file.contains("<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">" CC_CABIN "/Gateway</CONTEXT-COMPONENT-REF>"));
  EXPECT_TRUE(file.contains("<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">" CC_CABIN "/SpareDisplay</CONTEXT-COMPONENT-REF>"));
  EXPECT_TRUE(file.contains(CC_ATOMIC "/Gateway/Speed</TARGET-P-PORT-REF>"));
  EXPECT_FALSE(file.contains(CC_CABIN "/Display</CONTEXT-COMPONENT-REF>"));
  EXPECT_TRUE(file.contains("<SD GID=\"Layout\">kept</SD>"));
}

TEST_F(ConnectorCommandsTest, TheInnerEndOfADelegationMovesInACompositionAndInAnEcuComposition) {
  Pick({"Gateway.Speed"});
  EXPECT_TRUE(cc::ChangeConnectorEnd(ConnectorRow(CC_CABIN "/SpeedOutDelegation"), true, {}));
  // The own provided port stays: the provided ports inside are offered.
  EXPECT_EQ(offered, (QStringList{"Sensor.Speed", "Gateway.Speed"}));
  Pick({"Sensor.Speed"});
  EXPECT_TRUE(cc::ChangeConnectorEnd(ConnectorRow(CC_ECU "/SpeedBusDelegation"), true, {}));
  EXPECT_EQ(offered, (QStringList{"Cabin.SpeedOut", "Sensor.Speed"}));
  EXPECT_EQ(Connectors(CC_CABIN).last(), "SpeedOutDelegation:Gateway.Speed>SpeedOut");
  EXPECT_EQ(Connectors(CC_ECU), QStringList{"SpeedBusDelegation:Sensor.Speed>SpeedBus"});
  const QByteArray file = SavedCabin();
  EXPECT_TRUE(file.contains("<CONTEXT-COMPONENT-REF DEST=\"SW-COMPONENT-PROTOTYPE\">" CC_ECU "/Sensor</CONTEXT-COMPONENT-REF>"));
  EXPECT_TRUE(file.contains(CC_ATOMIC "/Sensor/Speed</TARGET-P-PORT-REF>\n                </P-PORT-IN-COMPOSITION-INSTANCE-REF>\n              </INNER-PORT-IREF>\n              <OUTER-PORT-REF DEST=\"P-PORT-PROTOTYPE\">" CC_ECU "/SpeedBus"));
}

TEST_F(ConnectorCommandsTest, CancelAndAMoveThatWouldChangeTheConnectorsKindLeaveTheModelAsItWas) {
  const QStringList before = Connectors(CC_CABIN);
  ResetEvents();
  BroadcastLog log;
  Pick({});
  EXPECT_TRUE(cc::ChangeConnectorEnd(ConnectorRow(CC_CABIN "/SensorToDisplay"), false, {}));
  EXPECT_EQ(runs, 1);
  // The outer end of a delegation taken to a prototype's port would make it an assembly.
  Pick({"Display.Speed"});
  EXPECT_TRUE(cc::ChangeConnectorEnd(ConnectorRow(CC_CABIN "/SpeedOutDelegation"), false, {}));
  // And an assembly end taken to the composition's own port a delegation.
  Pick({"SpeedOut"});
  EXPECT_TRUE(cc::ChangeConnectorEnd(ConnectorRow(CC_CABIN "/SensorToDisplay"), false, {}));
  EXPECT_EQ(boxes.Firsts(), "The end of connector <SpeedOutDelegation> cannot be moved to <Display.Speed>.|"
                            "The end of connector <SensorToDisplay> cannot be moved to <SpeedOut>.");
  EXPECT_EQ(Connectors(CC_CABIN), before);
  EXPECT_EQ(events->batches, 0);
  EXPECT_TRUE(log.seen.isEmpty());
}

TEST_F(ConnectorCommandsTest, TheChangeEntriesFollowTheInterfaceAndNameADelegationEnd) {
  struct Row {
    const char* connector;
    unsigned provider, requester;
    int providerText, requesterText;
  };
  const Row rows[] = {{CC_CABIN "/SensorToDisplay", 16729, 16731, 61773, 61775},
                      {CC_CABIN "/SpeedOutDelegation", 16729, 16731, 61773, 61763},
                      {CC_ECU "/SpeedBusDelegation", 16729, 16731, 61773, 61763}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.connector);
    cc::VChangeEndEntries e;
    ASSERT_TRUE(cc::ChangeEndEntriesOf(Find(QLatin1String(r.connector)).Get(), &e));
    EXPECT_EQ(e.providerCommand, r.provider);
    EXPECT_EQ(e.requesterCommand, r.requester);
    EXPECT_EQ(e.providerText, r.providerText);
    EXPECT_EQ(e.requesterText, r.requesterText);
  }
  // A delegation of a required port names its inner end first too: that end is the one that
  // moves inside, the outer end is the delegation end.
  ComPtr<IElement> composition, required;
  ASSERT_EQ(bo::GetComponentKindObject(Find(QStringLiteral(CC_CABIN)).Get(), &composition), S_OK);
  ASSERT_EQ(CreateConnector(composition.Get(), Find(QStringLiteral(CC_CABIN)).Get(), Find(QStringLiteral(CC_CABIN "/SpeedIn")).Get(),
                            Find(QStringLiteral(CC_CABIN)).Get(), Find(QStringLiteral(CC_ATOMIC "/Display/Speed")).Get(),
                            Find(QStringLiteral(CC_CABIN "/SpareDisplay")).Get(), &required),
            S_OK);
  cc::VChangeEndEntries inward;
  ASSERT_TRUE(cc::ChangeEndEntriesOf(required.Get(), &inward));
  EXPECT_EQ(inward.providerText, 61773);
  EXPECT_EQ(inward.requesterText, 61763);
  const VSelection row{VSelectionEntry(VDataManager::WrapObject(required.Get()), nullptr, nullptr)};
  Pick({"Gateway.Speed"});
  EXPECT_TRUE(cc::ChangeConnectorEnd(row, true, {}));
  EXPECT_EQ(offered, (QStringList{"Display.Speed", "Display.Limit", "SpareDisplay.Speed", "SpareDisplay.Limit", "Gateway.Speed"}));
  EXPECT_EQ(Connectors(CC_CABIN).last(), "SpeedIn_SpareDisplay_Speed:Gateway.Speed>SpeedIn");
  cc::VChangeEndEntries none;
  EXPECT_FALSE(cc::ChangeEndEntriesOf(Find(QStringLiteral(CC_CABIN "/Sensor")).Get(), &none));
  // The lists move sender/receiver and client/server ends, the diagrams also the others.
  EXPECT_EQ(cc::EndOfChangeCommand(16738, true), 1);
  EXPECT_EQ(cc::EndOfChangeCommand(36593, true), 2);
  EXPECT_EQ(cc::EndOfChangeCommand(16738, false), 0);
  EXPECT_EQ(cc::EndOfChangeCommand(16735, false), 2);
}

TEST_F(ConnectorCommandsTest, ANewConnectorJoinsTheChosenPortsAndRefusesThoseThatDoNotFit) {
  BroadcastLog log;
  // A port that does not fit beside one that does: nothing is made, the pair is named.
  const PortSelection limit{
      {Find(QStringLiteral(CC_CABIN "/SpareDisplay")), Find(QStringLiteral(CC_ATOMIC "/Display/Speed"))},
      {Find(QStringLiteral(CC_CABIN "/Display")), Find(QStringLiteral(CC_ATOMIC "/Display/Limit"))}};
  cc::ConnectPortPrototypes(Find(QStringLiteral(CC_CABIN)).Get(), Find(QStringLiteral(CC_CABIN "/Sensor")).Get(),
                            Find(QStringLiteral(CC_ATOMIC "/Sensor/Speed")).Get(), limit, true);
  EXPECT_EQ(boxes.Firsts(), "<Sensor.Speed> cannot be connected to <Display.Limit>.");
  EXPECT_EQ(Connectors(CC_CABIN).size(), 2);
  EXPECT_TRUE(log.seen.isEmpty());
  // From the sensor's port item: two picked ports, two connectors, one refresh.
  VSelectionEntry sensorSpeed = PortEntry(CC_ATOMIC "/Sensor/Speed", CC_CABIN "/Sensor", CC_CABIN);
  VSelection main{VSelectionEntry(sensorSpeed.object, nullptr, sensorSpeed.parent)}, included{sensorSpeed};
  ASSERT_TRUE(cc::CanNewConnectorAtIncludedPort(main, included));
  Pick({"SpareDisplay.Speed", "Gateway.Speed"});
  EXPECT_TRUE(cc::NewConnectorAtIncludedPort(main, included, {}));
  EXPECT_EQ(Connectors(CC_CABIN).mid(2), (QStringList{"Sensor_Speed_SpareDisplay_Speed:Sensor.Speed>SpareDisplay.Speed",
                                                      "Sensor_Speed_Gateway_Speed:Sensor.Speed>Gateway.Speed"}));
  EXPECT_EQ(log.seen, QStringList{"35:" CC_CABIN});
  // From the composition's own required port: a delegation into the display that is picked.
  const VSelection own{PortEntry(CC_CABIN "/SpeedIn", nullptr, CC_CABIN)};
  ASSERT_TRUE(cc::CanNewConnectorAtContextPort(own));
  Pick({"Display.Speed"});
  EXPECT_TRUE(cc::NewConnectorAtContextPort(own, {}));
  EXPECT_EQ(Connectors(CC_CABIN).last(), "SpeedIn_Display_Speed:Display.Speed>SpeedIn");
  // A port without interface offers nothing.
  const VSelection spare{PortEntry(CC_ATOMIC "/Sensor/Spare", nullptr, CC_CABIN "/Sensor")};
  EXPECT_FALSE(cc::CanNewConnectorAtListRow(spare));
  const QByteArray file = SavedCabin();
  EXPECT_EQ(file.count("<ASSEMBLY-SW-CONNECTOR"), 3);
  EXPECT_TRUE(file.contains("<OUTER-PORT-REF DEST=\"R-PORT-PROTOTYPE\">" CC_CABIN "/SpeedIn</OUTER-PORT-REF>"));
}

TEST_F(ConnectorCommandsTest, AListRowConnectsByTheViewItShows) {
  // A provided-required port: the view says which ports the dialog offers.
  const VSelection gateway{PortEntry(CC_ATOMIC "/Gateway/Speed", nullptr, CC_CABIN "/Gateway")};
  ASSERT_TRUE(cc::CanNewConnectorAtListRow(gateway));
  Pick({"Sensor.Speed"});
  EXPECT_TRUE(cc::NewConnectorAtListRow(gateway, true));
  EXPECT_EQ(offered, (QStringList{"SpeedIn", "Sensor.Speed"}));
  Pick({"SpareDisplay.Speed"});
  EXPECT_TRUE(cc::NewConnectorAtListRow(gateway, false));
  EXPECT_EQ(offered, (QStringList{"SpeedOut", "Display.Speed", "Display.Limit", "SpareDisplay.Speed", "SpareDisplay.Limit"}));
  // Whichever the view, the provider comes first.
  EXPECT_EQ(Connectors(CC_CABIN).mid(2), (QStringList{"Sensor_Speed_Gateway_Speed:Sensor.Speed>Gateway.Speed",
                                                      "Gateway_Speed_SpareDisplay_Speed:Gateway.Speed>SpareDisplay.Speed"}));
  // The ECU composition's list: its dash to the sensor beside it.
  const VSelection dash{PortEntry(CC_ATOMIC "/Display/Speed", nullptr, CC_ECU "/Dash")};
  Pick({"Sensor.Speed"});
  EXPECT_TRUE(cc::NewConnectorAtEcuListRow(dash, false));
  EXPECT_EQ(Connectors(CC_ECU).last(), "Sensor_Speed_Dash_Speed:Sensor.Speed>Dash.Speed");
}

TEST_F(ConnectorCommandsTest, TerminatorsMarkOpenPortsAndGoWhenRemovedOrConnected) {
  BroadcastLog log;
  // Ports of prototypes: the connected one and the terminated one get none.
  VSelection main, included;
  for (auto [port, prototype] : {std::pair{CC_ATOMIC "/Sensor/Diag", CC_CABIN "/Sensor"},
                                 std::pair{CC_ATOMIC "/Display/Speed", CC_CABIN "/Display"},
                                 std::pair{CC_ATOMIC "/Display/Limit", CC_CABIN "/SpareDisplay"}}) {
    VSelectionEntry e = PortEntry(port, prototype, CC_CABIN);
    main.emplace_back(e.object, nullptr, e.parent);
    included.push_back(e);
  }
  ASSERT_TRUE(cc::CanAddPortTerminator(main, &included));
  EXPECT_TRUE(cc::AddPortTerminators(main, &included));
  // An own port of the composition.
  const VSelection own{PortEntry(CC_CABIN "/SpeedIn", nullptr, CC_CABIN)};
  ASSERT_TRUE(cc::CanAddPortTerminator(own, nullptr));
  EXPECT_TRUE(cc::AddPortTerminators(own, nullptr));
  EXPECT_EQ(Terminators(CC_CABIN), (QStringList{"Limit@SpareDisplay", "Diag@Sensor", "SpeedIn@Cabin"}));
  ASSERT_EQ(log.seen.size(), 2);
  EXPECT_TRUE(log.seen[0].startsWith("59:")) << log.seen[0].toStdString();
  QByteArray file = SavedCabin();
  EXPECT_EQ(file.count("GID=\"MR-PORT-TERMINATOR\""), 3);
  EXPECT_TRUE(file.contains(CC_CABIN "/SpeedIn</SDX-REF>"));
  // Removing: the limit of the spare display and the own port's, one notice; the limit of the
  // other display has none and the sensor's stays.
  log.seen.clear();
  VSelection remove = own;
  remove.push_back(PortEntry(CC_ATOMIC "/Display/Limit", nullptr, CC_CABIN));
  VSelection removeIncluded{PortEntry(CC_ATOMIC "/Display/Limit", CC_CABIN "/SpareDisplay", CC_CABIN),
                            PortEntry(CC_ATOMIC "/Display/Limit", CC_CABIN "/Display", CC_CABIN)};
  EXPECT_TRUE(cc::RemovePortTerminators(remove, &removeIncluded));
  EXPECT_TRUE(cc::RemovePortTerminators(own, nullptr));
  EXPECT_EQ(Terminators(CC_CABIN), QStringList{"Diag@Sensor"});
  EXPECT_EQ(log.seen.size(), 2);
  // Connecting a terminated port takes its terminator away.
  Pick({"Gateway.Diag"});
  VSelectionEntry diag = PortEntry(CC_ATOMIC "/Sensor/Diag", CC_CABIN "/Sensor", CC_CABIN);
  EXPECT_TRUE(cc::NewConnectorAtIncludedPort({VSelectionEntry(diag.object, nullptr, diag.parent)}, {diag}, {}));
  EXPECT_TRUE(Terminators(CC_CABIN).isEmpty());
  file = SavedCabin();
  EXPECT_EQ(file.count("GID=\"MR-PORT-TERMINATOR\""), 0);
  EXPECT_TRUE(file.contains("<SD GID=\"Layout\">kept</SD>"));
}

TEST_F(ConnectorCommandsTest, ConnectorCompletionTakesEachPortWithAnInterfaceOnceInItsContext) {
  VSelection main, included;
  for (auto [port, prototype] : {std::pair{CC_ATOMIC "/Sensor/Speed", CC_CABIN "/Sensor"},
                                 std::pair{CC_ATOMIC "/Sensor/Spare", CC_CABIN "/Sensor"},
                                 std::pair{CC_ATOMIC "/Display/Speed", CC_CABIN "/Display"},
                                 std::pair{CC_ATOMIC "/Display/Speed", CC_CABIN "/SpareDisplay"}}) {
    VSelectionEntry e = PortEntry(port, prototype, CC_CABIN);
    main.emplace_back(e.object, nullptr, e.parent);
    included.push_back(e);
  }
  ASSERT_TRUE(cc::CanCompleteConnectors(main));
  QStringList ends;
  for (const auto& [port, context] : cc::PortsToCompleteConnectors(main, &included))
    ends << vmodel::ShortName(context.Get()) + u'.' + vmodel::ShortName(port.Get());
  // The port without interface is left out, the display's port taken in its first prototype.
  EXPECT_EQ(ends, (QStringList{"Sensor.Speed", "Display.Speed"}));
  const VSelection own{PortEntry(CC_CABIN "/SpeedIn", nullptr, CC_CABIN), PortEntry(CC_CABIN "/SpeedOut", nullptr, CC_CABIN)};
  EXPECT_EQ(cc::PortsToCompleteConnectors(own, nullptr).size(), 2u);
}

#undef CC_CABIN
#undef CC_ATOMIC
#undef CC_ECU

}  // namespace
