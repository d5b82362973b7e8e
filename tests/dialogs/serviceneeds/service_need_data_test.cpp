// The service needs of a component type on a workspace of files as other tools write them (a seat
// heater whose diagnostic needs name the interfaces this program ships, in a file of their own):
// the roles the standard interfaces take, what the needs load, what a store writes, and what
// it leaves alone.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "dialog_fixture.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/serviceneeds/service_need_data.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_reader.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/schema.h"
#include "util/predefines.h"
#include "tests/schema_check.h"

using mr::com::ComPtr;
using mr::objsrv::Prop;

namespace {

// The two macros are bare literals so the compiler can join them to neighbouring literals in paths
// and expected XML. SEAT_BEH ends in a slash, so a need's path follows straight on: SEAT_BEH
// "HeaterFid/HeaterFid" is the dependency HeaterFid and, inside it, the need of the same name.
#define SEAT "/Seats/SeatHeater"
#define SEAT_BEH SEAT "/SeatHeaterBehavior/"

// Loaded beside the fixture files so that paths under /Predefined_PNT/PortInterfaces resolve in
// the test workspace; without it InterfaceRef and the searches for a predefined interface have
// nothing to find.
const QString kShipped = QStringLiteral(MR_SOURCE_DIR "/resources/predefines/ServicePortInterfaces_4.3.1.arxml");

// Pins the registry's lookups by name, which need no workspace, hence a plain TEST.
// FindTemplateForName gives 0 with the template filled in, or -1 when no role fits the name for
// that kind.
TEST(ServiceInterfaceTemplates, AnInterfaceTakesTheLongestRoleItsNameBeginsWithInAnyCase) {
  // DataServices_DIDRange begins with two roles of kind 328, DataServices and
  // DataServices_DIDRange, and must get the longer one. A role further inside the name does not
  // count: NvSWC_NvMService finds nothing. Kind 288 goes another way: BswM_CurrentMode_Seat gives
  // "status" and Seat_RequestedMode gives "control", though neither name holds its role, while the
  // name "status" itself finds none.
  struct Case {
    int kind;
    const char* name;
    const char* role;  // null: no role fits
  } cases[] = {
      {230, "NvMService_AC3_SRBS", "NvmService"},
      {230, "NvMAdministration", "NvMAdmin"},
      {230, "NvSWC_NvMService", nullptr},
      {328, "DataServices_DIDRange", "DataServices_DIDRange"},
      {328, "DataServices_Speed", "DataServices"},
      {289, "CsmKeyDeriveSymKey", "CsmKeyDeriveSymKey"},
      {289, "CsmKeyDerive_Seat", "CsmKeyDerive"},
      {231, "ComM_UserRequest_SeatHeater", "ComM_UserRequest"},
      {233, "DiagnosticMonitor_Overheat", "DiagnosticMonitor"},
      {233, "GeneralDiagnosticInfo", nullptr},
      {288, "BswM_CurrentMode_Seat", "status"},
      {288, "Seat_RequestedMode", "control"},
      {288, "status", nullptr},
      {298, "iumprnumerator", "IUMPRNumerator"},
      {272, "NvSWC_NvMService", nullptr},
  };
  // The registry is taken by reference from a global accessor, so what one test teaches it about a
  // workspace can be seen by later calls; the lookups here use only its fixed templates.
  const VServiceInterfaceTemplates& registry = GetServiceInterfaceTemplates();
  for (const Case& c : cases) {
    VServiceInterfaceTemplate t;
    const int r = registry.FindTemplateForName(c.kind, QString::fromLatin1(c.name), t);
    if (!c.role) {
      EXPECT_EQ(r, -1) << c.kind << " " << c.name;
      continue;
    }
    ASSERT_EQ(r, 0) << c.kind << " " << c.name;
    EXPECT_EQ(t.name, QLatin1String(c.role)) << c.name;
    EXPECT_EQ(t.needKind, c.kind);
  }
  // The search the other way round: one interface name can serve several need kinds, so the answer
  // is a set.
  EXPECT_EQ(registry.GetNeedKindsOfInterface(QStringLiteral("DataServices_Speed")), (std::set<int>{292, 328, 330}));
  VServiceInterfaceTemplateSet roles;
  registry.GetTemplates(233, roles);
  EXPECT_EQ(roles.size(), 6u);
  // The set is ordered, so begin() is predictable: of the six roles of kind 233, the four Callback
  // ones, DiagnosticInfo and DiagnosticMonitor, CallbackClearEventAllowed comes first by name.
  EXPECT_EQ(roles.begin()->name, QStringLiteral("CallbackClearEventAllowed"));
  EXPECT_EQ(roles.begin()->direction, 0);
  std::set<QString> dataRoles;
  // Roles for data elements are a separate list from the port roles: for kind 328 the name search
  // above yields DataServices, yet the one role offered here is signalBasedDiagnostics.
  registry.GetAssignableRoles(328, dataRoles);
  EXPECT_EQ(dataRoles, std::set<QString>{QStringLiteral("signalBasedDiagnostics")});
  // The class is read from an _AC<n> mark anywhere in the name, so both _AC3_SRBS and a closing
  // _AC2 count, and the NvSWC_ prefix that defeats the role search does no harm. A service name
  // without the mark is class 1, the administration interface 0.
  EXPECT_EQ(GetNvMInterfaceApiClass(QStringLiteral("NvMService_AC3_SRBS")), 3);
  EXPECT_EQ(GetNvMInterfaceApiClass(QStringLiteral("NvSWC_NvMService_AC2")), 2);
  EXPECT_EQ(GetNvMInterfaceApiClass(QStringLiteral("NvMService")), 1);
  EXPECT_EQ(GetNvMInterfaceApiClass(QStringLiteral("NvMAdministration")), 0);
}

// Gives each test the seat heater's dialog data, freshly loaded from its own workspace. Tests edit
// the needs in memory, store them in a change set, then judge the saved text or load the type
// anew. Need returns a raw pointer out of the current type's list, so it has to be asked again
// after type is reassigned.
class ServiceNeedDataTest : public DialogTest {
 protected:
  // The fixture names are set before the base class sets up the workspace, and the original bytes
  // are read after it, because Bytes looks in the workspace folder. They must be taken before any
  // test stores something.
  void SetUp() override {
    fixtureFolder = QStringLiteral("service_needs");
    fixtureFiles = {kShipped, QStringLiteral("services.arxml"), QStringLiteral("diag_needs.arxml")};
    DialogTest::SetUp();
    original = Bytes();
    type = LoadType(SEAT);
    ASSERT_TRUE(type);
  }

  // Reads from disk, not from the model. A file that cannot be opened gives an empty array.
  QByteArray Bytes(const char* file = "diag_needs.arxml") const {
    QFile f(dir.filePath(QString::fromLatin1(file)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Builds new dialog data from what the workspace holds now, so edits not yet stored in an
  // earlier instance are not in it. The scope is chosen before Load, and a failed load gives null.
  VSmartPtr<VComponentTypeDlgData> LoadType(const char* path) {
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QString::fromLatin1(path)));
    VSmartPtr<VComponentTypeDlgData> data(new VComponentTypeDlgData(config));
    data->editScope = VComponentTypeDlgData::kScopeElements;
    if (!data->Load()) return nullptr;
    return data;
  }

  // Matches the name in exact case and gives null when the type has no such need.
  VServiceNeedsDlgData* Need(const char* name) const {
    for (const auto& n : type->GetServiceNeeds())
      if (n->GetName() == QLatin1String(name)) return n.Get();
    return nullptr;
  }

  VPortPrototypeDlgData* Port(const char* name) const {
    for (const auto& p : type->GetPortPrototypes(-1))
      if (p->GetName() == QLatin1String(name)) return p.Get();
    return nullptr;
  }

  VSmartPtr<VDataItemDlgData> InterfaceRef(const QString& path) {
    VSmartPtr<VDataItemDlgData> ref(new VDataItemDlgData(Item(path)));
    ref->Load();
    return ref;
  }

  static QStringList Names(const std::vector<VSmartPtr<VServiceNeedsDlgData>>& needs) {
    QStringList out;
    for (const auto& n : needs) out << n->GetName();
    return out;
  }

  // The saved file with the white space between tags and the UUIDs taken out.
  QString SavedCompact() {
    // Lets the tests write expected XML as one unbroken run of tags, whatever the indentation or
    // the UUIDs in the file. The blank before UUID goes too, so a tag with no other attribute ends
    // up bare; white space inside an element's text stays.
    QString text = Saved(QStringLiteral("diag_needs.arxml"));
    text.replace(QRegularExpression(QStringLiteral(" UUID=\"[^\"]*\"")), QString());
    return text.replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"));
  }

  // What the saved file breaks of the AUTOSAR content model (empty when it fits).
  QStringList SchemaIssues(const QString& file) {
    // Parses the saved file from disk into a tree of its own, so the check covers what was really
    // written and not the model in memory.
    mr::xml::DocTree tree;
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(dir.filePath(file), tree);
    // EXPECT and not ASSERT, since a gtest ASSERT can only be used in a function returning void.
    EXPECT_TRUE(r.ok) << r.error.Text().toStdString();
    QStringList issues;
    for (const QString& i : mr::test::SchemaFindings(tree, mr::imex::SchemaByCode(32)->Mask()))
      issues << i;
    return issues;
  }

  // The bytes of diag_needs.arxml before any edit; the tests of cancelled and empty stores compare
  // with them byte for byte.
  QByteArray original;
  VSmartPtr<VComponentTypeDlgData> type;
};

TEST_F(ServiceNeedDataTest, TheShippedInterfacesFitTheContentModelAndAreFoundInTheirPackage) {
  ComPtr<mr::objsrv::IElement> found;
  GetServiceInterfaceTemplates().FindPredefinedPortInterface(QStringLiteral("DiagnosticMonitor"), found);
  ASSERT_TRUE(found);
  EXPECT_EQ(mr::objsrv::PathOf(found.Get()), QStringLiteral("/Predefined_PNT/PortInterfaces/DiagnosticMonitor"));
  // A name the package lacks leaves the reference as it was (the interface of another package is
  // no predefined one).
  ComPtr<mr::objsrv::IElement> none;
  // The pointer has to start out null, because a miss does not write to it.
  GetServiceInterfaceTemplates().FindPredefinedPortInterface(QStringLiteral("DataServices_Speed"), none);
  EXPECT_FALSE(none);
  // Every standard role of the diagnostic needs has its interface in the shipped file.
  for (int kind : {232, 233, 294, 298, 299, 334}) {
    VServiceInterfaceTemplateSet roles;
    GetServiceInterfaceTemplates().GetTemplates(kind, roles);
    for (const VServiceInterfaceTemplate& r : roles) {
      // Declared inside the loop so that an interface found for the previous role cannot pass for
      // this one.
      ComPtr<mr::objsrv::IElement> iface;
      GetServiceInterfaceTemplates().FindPredefinedPortInterface(r.name, iface);
      EXPECT_TRUE(iface) << r.name.toStdString();
    }
  }
  // Only the end of the path is compared, so the test does not depend on the folder the program's
  // resources lie in.
  EXPECT_TRUE(predefines::ServiceInterfacesFile(QStringLiteral("4.3.1")).endsWith(
      QStringLiteral("Predefines/ServicePortInterfaces_4.3.1.arxml")));
}

TEST_F(ServiceNeedDataTest, NeedsLoadWithTheirAttributesPortsAndSiblings) {
  // The comparison minds the order: the needs are expected sorted by name.
  EXPECT_EQ(Names(type->GetServiceNeeds()),
            (QStringList{"BlowerFid", "CoilOpen", "HeaterFid", "HeaterRatio", "Overheat", "OverheatInfo", "SensorFid",
                         "SensorStuck"}));
  VServiceNeedsDlgData* overheat = Need("Overheat");
  ASSERT_TRUE(overheat);
  EXPECT_EQ(overheat->GetNeedKind(), 233);
  EXPECT_EQ(overheat->GetKindCaption(), QStringLiteral("DeM Diagnostic Event Need"));
  EXPECT_EQ(overheat->needName.Get(), QStringLiteral("Overheat"));
  // Loaded as true where dependency and need are both called Overheat. The test of names clears
  // the flag before it gives the need a name of its own.
  EXPECT_TRUE(overheat->autoNeedName);
  ASSERT_EQ(overheat->GetAssignedPorts().size(), 1u);
  EXPECT_EQ(overheat->GetAssignedPorts()[0].port->GetName(), QStringLiteral("Event_Overheat"));
  EXPECT_EQ(overheat->GetAssignedPorts()[0].role, QStringLiteral("DiagnosticMonitor"));
  // Being set is kept apart from the value: CoilOpen's debounce algorithm is set and 0, while
  // Overheat's OBD number is not set, and in such rows the value column is only a filler that is
  // never compared. Choices load as integers, so debounce algorithm 2 goes with the counter
  // thresholds of SensorStuck.
  struct Value {
    const char* need;
    Prop prop;
    bool set;
    QVariant value;
  } values[] = {
      {"Overheat", Prop::DebounceAlgorithm, true, 1},   {"Overheat", Prop::TimeFailedThreshold, true, 0.05},
      {"Overheat", Prop::UdsDtcNumber, true, 0x9A0B11}, {"Overheat", Prop::DtcKind, true, 1},
      {"Overheat", Prop::ObdDtcNumber, false, 0},       {"Overheat", Prop::SecurityAccessLevel, false, 0},
      {"SensorStuck", Prop::DebounceAlgorithm, true, 2}, {"SensorStuck", Prop::CounterPassedThreshold, true, -100},
      {"CoilOpen", Prop::DebounceAlgorithm, true, 0},   {"CoilOpen", Prop::ObdDtcNumber, true, 4660},
      {"OverheatInfo", Prop::DtcKind, true, 0},         {"HeaterRatio", Prop::IumprGroup, true, QStringLiteral("EGSENSOR")},
      {"HeaterRatio", Prop::ConnectionType, true, 0},
  };
  for (const Value& v : values) {
    // The need is looked up before it is used, so a missing need or attribute ends in the
    // assertion below, with its name, and not in a crash.
    VNeedAttributeField* a = Need(v.need) ? Need(v.need)->Attribute(v.prop) : nullptr;
    ASSERT_TRUE(a) << v.need << " " << mr::objsrv::PropertyName(v.prop);
    EXPECT_EQ(a->IsSet(), v.set) << v.need << " " << mr::objsrv::PropertyName(v.prop);
    if (v.set) {
      EXPECT_EQ(a->Value(), v.value) << v.need << " " << mr::objsrv::PropertyName(v.prop);
    }
  }
  // A reference is found in one of two ways: by its property, with a null role, or by its role
  // name, with Prop::Count_ standing for "no property". A need without the reference gives an
  // empty list.
  auto refNames = [&](const char* need, Prop prop, const char* role) {
    QStringList names;
    if (auto* ref = Need(need)->NeedRefOf(prop, role))
      for (const auto& n : ref->current) names << n->GetName();
    return names;
  };
  EXPECT_EQ(refNames("Overheat", Prop::InhibitingFid, nullptr), QStringList{"HeaterFid"});
  EXPECT_EQ(refNames("Overheat", Prop::Count_, mr::objsrv::kInhibitingSecondaryFidsRole), QStringList{"BlowerFid"});
  EXPECT_EQ(refNames("Overheat", Prop::Count_, mr::objsrv::kDeferringFidsRole), QStringList{"SensorFid"});
  EXPECT_EQ(refNames("HeaterRatio", Prop::UsedFid, nullptr), QStringList{"HeaterFid"});
  EXPECT_EQ(refNames("HeaterRatio", Prop::MonitoredEvent, nullptr), QStringList{"Overheat"});
  EXPECT_EQ(refNames("HeaterRatio", Prop::Count_, mr::objsrv::kUsedSecondaryFidsRole), QStringList{"BlowerFid"});
  // A reload reads the same: no FID twice.
  ASSERT_TRUE(type->Load());
  // Load ran a second time on the same object here, not on a new one from LoadType. A list that
  // was added to and not refilled would now hold BlowerFid twice.
  EXPECT_EQ(refNames("Overheat", Prop::Count_, mr::objsrv::kInhibitingSecondaryFidsRole), QStringList{"BlowerFid"});
  EXPECT_EQ(refNames("HeaterRatio", Prop::Count_, mr::objsrv::kUsedSecondaryFidsRole), QStringList{"BlowerFid"});
  // The ports by kind: all four are service ports.
  EXPECT_EQ(type->GetPortPrototypes(1).size(), 4u);
  EXPECT_TRUE(type->GetPortPrototypes(0).empty());
}

TEST_F(ServiceNeedDataTest, AStoreWithoutAChangeWritesNothingAndARevertedOneLeavesTheFiles) {
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_EQ(Saved(QStringLiteral("diag_needs.arxml")).toUtf8(), original);
  // Edits stored in a set that is then reverted, as Cancel of a sheet does.
  Need("Overheat")->Attribute(Prop::SecurityAccessLevel)->SetSet(true);
  // One edit of each sort, an attribute, a port assignment and a list of FIDs, so that the revert
  // has to undo all three.
  Need("Overheat")->RemovePortAssignment(Need("Overheat")->GetAssignedPorts()[0].port.Get());
  auto* fids = Need("Overheat")->NeedRefOf(Prop::Count_, mr::objsrv::kDeferringFidsRole);
  fids->current.clear();
  {
    // Neither Commit nor Revert is called: leaving the block is what undoes the store. The file
    // must therefore be read after the closing brace. Asserting that Store succeeded makes sure
    // there was something to undo.
    mr::objsrv::ChangeSetScope set(t.Root());
    ASSERT_TRUE(set.IsOpen());
    ASSERT_TRUE(type->Store());
  }
  EXPECT_EQ(Saved(QStringLiteral("diag_needs.arxml")).toUtf8(), original);
}

// A need of each diagnostic kind made as the view's "New" makes it, given one attribute and a
// port of its first standard role, stored and saved: its SERVICE-NEEDS element as expected.
TEST_F(ServiceNeedDataTest, NewNeedsOfEachKindSaveTheirServiceNeedsElement) {
  // Prop::Count_ means no attribute is given and a null iface means no port. The expected text is
  // a whole element or just the part the attribute adds. Values are given as the dialog holds them
  // and expected as the file writes them: 0xF190 becomes 61840, connection type 1 becomes OBSERVER
  // and communication mode 2 becomes FULL.
  struct Case {
    int kind;
    Prop prop;
    QVariant value;
    const char* iface;
    const char* expected;
  } cases[] = {
      {232, Prop::Count_, {}, "FunctionInhibition", "<FUNCTION-INHIBITION-NEEDS><SHORT-NAME>New232</SHORT-NAME></FUNCTION-INHIBITION-NEEDS>"},
      {290, Prop::SecurityAccessLevel, 4, "GeneralDiagnosticInfo",
       "<DIAGNOSTIC-EVENT-MANAGER-NEEDS><SHORT-NAME>New290</SHORT-NAME><SECURITY-ACCESS-LEVEL>4</SECURITY-ACCESS-LEVEL></DIAGNOSTIC-EVENT-MANAGER-NEEDS>"},
      {294, Prop::UdsDtcNumber, 77, "DiagnosticInfo",
       "<DIAGNOSTIC-EVENT-INFO-NEEDS><SHORT-NAME>New294</SHORT-NAME><UDS-DTC-NUMBER>77</UDS-DTC-NUMBER></DIAGNOSTIC-EVENT-INFO-NEEDS>"},
      {299, Prop::SecurityAccessLevel, 1, "EventStatus",
       "<WARNING-INDICATOR-REQUESTED-BIT-NEEDS><SHORT-NAME>New299</SHORT-NAME><SECURITY-ACCESS-LEVEL>1</SECURITY-ACCESS-LEVEL></WARNING-INDICATOR-REQUESTED-BIT-NEEDS>"},
      {334, Prop::TestId, 9, "DTRCentralReport", "<TEST-ID>9</TEST-ID>"},
      {298, Prop::ConnectionType, 1, "IUMPRNumerator", "<CONNECTION-TYPE>OBSERVER</CONNECTION-TYPE>"},
      {233, Prop::DebounceAlgorithm, 2, "DiagnosticMonitor", "<DIAG-EVENT-DEBOUNCE-COUNTER-BASED>"},
      {230, Prop::NDataSets, 3, "NvMService_AC3_SRBS", "<N-DATA-SETS>3</N-DATA-SETS>"},
      {231, Prop::MaxCommMode, 2, nullptr, "<MAX-COMM-MODE>FULL</MAX-COMM-MODE>"},
      {295, Prop::OperationCycle, 3, "OperationCycle", "<OPERATION-CYCLE>POWER</OPERATION-CYCLE>"},
      {305, Prop::DataLengthRequest, 9, nullptr, "<DATA-LENGTH-REQUEST>9</DATA-LENGTH-REQUEST>"},
      {333, Prop::RidNumber, 5, "RoutineServices", "<RID-NUMBER>5</RID-NUMBER>"},
      {328, Prop::DidNumber, 0xF190, "DataServices_DIDRange", "<DID-NUMBER>61840</DID-NUMBER>"},
      {292, Prop::ParameterId, 12, nullptr, "<PARAMETER-ID>12</PARAMETER-ID>"},
      {330, Prop::ResetToDefault, true, nullptr, "<RESET-TO-DEFAULT-SUPPORTED>true</RESET-TO-DEFAULT-SUPPORTED>"},
  };
  // The needs of all the cases are added to the one type and stored together after the loop, so
  // the kind in each name, as in New232, keeps needs and ports apart.
  for (const Case& c : cases) {
    VSmartPtr<VServiceNeedsDlgData> need(new VServiceNeedsDlgData(c.kind, type.Get()));
    need->SetName(QStringLiteral("New%1").arg(c.kind));
    ASSERT_TRUE(need->Load(false));
    type->AddServiceNeed(need.Get());
    if (c.prop != Prop::Count_) {
      need->Attribute(c.prop)->SetSet(true);
      need->Attribute(c.prop)->SetValue(c.value);
    }
    // A new port of the role's standard interface, assigned by its role.
    if (!c.iface) continue;
    // The 1 is the service port kind, the same number GetPortPrototypes and AddPortPrototype take.
    VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item(QStringLiteral(SEAT)), 1);
    port->SetName(QStringLiteral("%1_New%2").arg(QLatin1String(c.iface)).arg(c.kind));
    port->SetPortInterface(InterfaceRef(QStringLiteral("/Predefined_PNT/PortInterfaces/") + QLatin1String(c.iface)));
    // Direction 1 is the one saved as R-PORT-PROTOTYPE, which the reference expected further down
    // names as its DEST.
    port->SetDirection(1);
    type->AddPortPrototype(1, port.Get());
    // No role is passed: the need works it out itself, and the lookup below must come to the same
    // one.
    ASSERT_TRUE(need->AddPortAssignment(port.Get())) << c.kind;
    VServiceInterfaceTemplate role;
    ASSERT_EQ(GetServiceInterfaceTemplates().FindTemplateForName(c.kind, QLatin1String(c.iface), role), 0) << c.kind;
    // A new assignment goes to the end of the list, hence back().
    EXPECT_EQ(need->GetAssignedPorts().back().role, role.name) << c.kind;
  }
  // One store for the whole batch; if it fails, the message box texts gathered by the fixture are
  // printed.
  ASSERT_TRUE(StoreInChangeSet(type.Get())) << boxes.texts.join(u'\n').toStdString();
  const QString saved = SavedCompact();
  for (const Case& c : cases) {
    EXPECT_TRUE(saved.contains(QLatin1String(c.expected))) << c.kind << " " << saved.mid(saved.indexOf(QStringLiteral("New%1").arg(c.kind)) - 300, 900).toStdString();
    if (!c.iface) continue;
    VServiceInterfaceTemplate role;
    GetServiceInterfaceTemplates().FindTemplateForName(c.kind, QLatin1String(c.iface), role);
    // Port and role differ where the interface's name is longer than its role: the port
    // NvMService_AC3_SRBS_New230 is saved with the role NvmService.
    EXPECT_TRUE(saved.contains(QStringLiteral("<PORT-PROTOTYPE-REF DEST=\"R-PORT-PROTOTYPE\">" SEAT "/%1_New%2</PORT-PROTOTYPE-REF><ROLE>%3</ROLE>")
                                   .arg(QLatin1String(c.iface))
                                   .arg(c.kind)
                                   .arg(role.name)))
        << c.kind;
  }
  EXPECT_EQ(SchemaIssues(QStringLiteral("diag_needs.arxml")), QStringList());
  // What was saved loads back as stored.
  type = LoadType(SEAT);
  ASSERT_TRUE(Need("New298"));
  // The round trip of a choice: saved as the word OBSERVER, it has to come back as the integer 1.
  EXPECT_EQ(Need("New298")->Attribute(Prop::ConnectionType)->Value(), QVariant(1));
  EXPECT_EQ(Need("New233")->GetAssignedPorts().size(), 1u);
  // The IO control need takes the diagnostic value need as its current value.
  auto* current = Need("New330")->NeedRefOf(Prop::CurrentValue);
  ASSERT_TRUE(current);
  // Both needs are taken from the type just reloaded, so the reference is made between elements
  // that already exist in the workspace, unlike the first store, which created them.
  Need("New330")->AddNeedRef(*current, VSmartPtr<VServiceNeedsDlgData>(Need("New328")));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  // A reference leads to the need inside its dependency, and both have the same name, hence
  // New328/New328.
  EXPECT_TRUE(SavedCompact().contains(
      QStringLiteral("<CURRENT-VALUE-REF DEST=\"DIAGNOSTIC-VALUE-NEEDS\">" SEAT_BEH "New328/New328</CURRENT-VALUE-REF>")));
  type = LoadType(SEAT);
  ASSERT_EQ(Need("New330")->NeedRefOf(Prop::CurrentValue)->current.size(), 1u);
  EXPECT_EQ(Need("New330")->NeedRefOf(Prop::CurrentValue)->current.front()->GetName(), QStringLiteral("New328"));
}

TEST_F(ServiceNeedDataTest, ACounterDebouncedEventWithANewMonitorPortSavesItsAssignment) {
  // SensorStuck is loaded with the counter-based debounce algorithm and no assigned port, so this
  // store has to extend existing debounce settings and create the ASSIGNED-PORTS list.
  VServiceNeedsDlgData* stuck = Need("SensorStuck");
  ASSERT_TRUE(stuck);
  stuck->Attribute(Prop::CounterJumpUp)->SetSet(true);
  stuck->Attribute(Prop::CounterJumpUp)->SetValue(true);
  stuck->Attribute(Prop::CounterJumpUpValue)->SetSet(true);
  stuck->Attribute(Prop::CounterJumpUpValue)->SetValue(50);
  VSmartPtr<VPortPrototypeDlgData> port = VPortPrototypeDlgData::NewPortOf(Item(QStringLiteral(SEAT)), 1);
  port->SetName(QStringLiteral("Event_SensorStuck"));
  port->SetPortInterface(InterfaceRef(QStringLiteral("/Predefined_PNT/PortInterfaces/DiagnosticMonitor")));
  port->SetDirection(1);
  type->AddPortPrototype(1, port.Get());
  // The port's name, Event_SensorStuck, does not begin with a role; DiagnosticMonitor in the saved
  // text can only come from its interface.
  ASSERT_TRUE(stuck->AddPortAssignment(port.Get()));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = SavedCompact();
  // The unbroken text from the short name to the end of the list shows that the new list comes
  // right after the name and holds exactly one assignment.
  EXPECT_TRUE(saved.contains(QStringLiteral(
      "<SHORT-NAME>SensorStuck</SHORT-NAME><ASSIGNED-PORTS><ROLE-BASED-PORT-ASSIGNMENT><PORT-PROTOTYPE-REF "
      "DEST=\"R-PORT-PROTOTYPE\">" SEAT "/Event_SensorStuck</PORT-PROTOTYPE-REF><ROLE>DiagnosticMonitor</ROLE>"
      "</ROLE-BASED-PORT-ASSIGNMENT></ASSIGNED-PORTS>")))
      << saved.toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("<COUNTER-JUMP-UP>true</COUNTER-JUMP-UP><COUNTER-JUMP-UP-VALUE>50</COUNTER-JUMP-UP-VALUE>")));
  EXPECT_EQ(SchemaIssues(QStringLiteral("diag_needs.arxml")), QStringList());
}

TEST_F(ServiceNeedDataTest, FidChangesAreWrittenOnlyAsDifferences) {
  VServiceNeedsDlgData* overheat = Need("Overheat");
  // The list starts as BlowerFid alone. After the two additions of SensorFid and the removal it
  // must be SensorFid once.
  auto* secondary = overheat->NeedRefOf(Prop::Count_, mr::objsrv::kInhibitingSecondaryFidsRole);
  overheat->AddNeedRef(*secondary, VSmartPtr<VServiceNeedsDlgData>(Need("SensorFid")));
  overheat->AddNeedRef(*secondary, VSmartPtr<VServiceNeedsDlgData>(Need("SensorFid")));  // once only
  overheat->RemoveNeedRef(*secondary, Need("BlowerFid"));
  auto* inhibiting = overheat->NeedRefOf(Prop::InhibitingFid, nullptr);
  // HeaterFid is the inhibiting FID loaded from the file and is not removed here; adding BlowerFid
  // is enough for the saved reference to name it.
  overheat->AddNeedRef(*inhibiting, VSmartPtr<VServiceNeedsDlgData>(Need("BlowerFid")));
  ResetEvents();
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  const QString saved = SavedCompact();
  // Matching from the opening to the closing tag of the list proves that neither a second
  // SensorFid nor the old BlowerFid is left in it.
  EXPECT_TRUE(saved.contains(QStringLiteral(
      "<INHIBITING-SECONDARY-FID-REFS><INHIBITING-SECONDARY-FID-REF DEST=\"FUNCTION-INHIBITION-NEEDS\">" SEAT_BEH
      "SensorFid/SensorFid</INHIBITING-SECONDARY-FID-REF></INHIBITING-SECONDARY-FID-REFS>")));
  EXPECT_TRUE(saved.contains(QStringLiteral("<INHIBITING-FID-REF DEST=\"FUNCTION-INHIBITION-NEEDS\">" SEAT_BEH
                                            "BlowerFid/BlowerFid</INHIBITING-FID-REF>")));
  // Deleting a FID need takes it out of the needs that name it.
  type = LoadType(SEAT);
  // Overheat names SensorFid in two lists by now, the deferring one from the file and the
  // secondary one stored above. The search below for the path finds references of either kind,
  // since elements themselves are written as nested short names.
  type->RemoveServiceNeed(Need("SensorFid"));
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_FALSE(SavedCompact().contains(QStringLiteral("SensorFid/SensorFid")));
  EXPECT_EQ(SchemaIssues(QStringLiteral("diag_needs.arxml")), QStringList());
}

// A need taken out and put back before the store is kept; one taken out is deleted.
TEST_F(ServiceNeedDataTest, ANeedTakenOutAndPutBackIsKept) {
  // Putting back comes first because both passes work on the same workspace and the second one
  // really deletes the need.
  for (const bool putBack : {true, false}) {
    SCOPED_TRACE(putBack ? "put back" : "taken out");
    type = LoadType(SEAT);
    // This pointer holds on to the need while it is out of the type's list, so that the same
    // object can be put back.
    VSmartPtr<VServiceNeedsDlgData> overheat(Need("Overheat"));
    ASSERT_TRUE(overheat);
    type->RemoveServiceNeed(overheat.Get());
    if (putBack) type->AddServiceNeed(overheat.Get());
    EXPECT_EQ(Names(type->GetServiceNeeds()).contains(QStringLiteral("Overheat")), putBack);
    ASSERT_TRUE(StoreInChangeSet(type.Get()));
    // The closing tag is part of the search, or OverheatInfo would match as well.
    EXPECT_EQ(SavedCompact().contains(QStringLiteral("<SHORT-NAME>Overheat</SHORT-NAME>")), putBack);
  }
}

// Needs taken out go in the sheet's one change set after every need is stored and the needs
// that named them have let go, in the order they were taken out; Cancel leaves the file byte for
// byte.
TEST_F(ServiceNeedDataTest, RemovedNeedsGoLastInOneChangeSetAfterTheirReferrersLetGo) {
  // The cancelled pass goes first: it compares with the original file, which the committed pass
  // changes.
  for (const bool cancel : {true, false}) {
    SCOPED_TRACE(cancel ? "cancelled" : "stored");
    type = LoadType(SEAT);
    // SensorFid is taken out before HeaterFid, against the alphabet, so the order of the deletions
    // below tells removal order from name order.
    type->RemoveServiceNeed(Need("SensorFid"));
    type->RemoveServiceNeed(Need("HeaterFid"));
    Need("CoilOpen")->Attribute(Prop::SecurityAccessLevel)->SetSet(true);
    // Called after the edits, so that only what the store itself causes is recorded.
    ResetEvents();
    {
      mr::objsrv::ChangeSetScope set(t.Root());
      ASSERT_TRUE(set.IsOpen());
      ASSERT_TRUE(type->Store());
      ASSERT_EQ(cancel ? set.Revert() : set.Commit(), S_OK);
    }
    if (cancel) {
      EXPECT_EQ(Saved(QStringLiteral("diag_needs.arxml")).toUtf8(), original);
      continue;
    }
    EXPECT_EQ(events->batches, 1);
    QStringList lines = events->lines;
    lines.replaceInStrings(QStringLiteral(SEAT_BEH), QString());
    // The kept needs report their changes first, by name. The deletions follow, SensorFid's before
    // HeaterFid's, and in each the contents go before the dependency that holds them. HeaterRatio
    // and Overheat change without being edited, because they named a removed FID.
    EXPECT_EQ(lines, (QStringList{"changed CoilOpen SecurityAccessLevel", "changed HeaterRatio UsedFid",
                                  "changed Overheat InhibitingFid", "changed Overheat ?", "changed SensorStuck InhibitingFid",
                                  "deleted SensorFid/SensorFid", "deleted SensorFid", "deleted HeaterFid/HeaterFid",
                                  "deleted HeaterFid/", "deleted HeaterFid"}));
  }
}

TEST_F(ServiceNeedDataTest, NumbersRefuseLettersAndValuesOutOfRange) {
  // The accepted range ends at 16777215, which is 0xFFFFFF or 24 bits; 16777216 is the first
  // number refused. Letters, an empty text and a negative number are refused too, and a refusal
  // leaves the loaded 0x9A0B11 in place.
  VNeedAttributeField* uds = Need("Overheat")->Attribute(Prop::UdsDtcNumber);
  QLineEdit edit;
  for (const char* text : {"12a", "", "16777216", "-1"}) {
    edit.setText(QLatin1String(text));
    // A new error for each text, so the control id of the last refusal cannot satisfy the check
    // for this one.
    VFieldError error;
    EXPECT_FALSE(uds->FromControl(&edit, &error)) << text;
    EXPECT_EQ(error.controlId, 8712) << text;
    EXPECT_EQ(uds->Value(), QVariant(0x9A0B11)) << text;
  }
  edit.setText(QStringLiteral("16777215"));
  VFieldError error;
  EXPECT_TRUE(uds->FromControl(&edit, &error));
  EXPECT_EQ(uds->Value(), QVariant(16777215));
  // A value that is not set takes any text and keeps what it held.
  VNeedAttributeField* obd = Need("Overheat")->Attribute(Prop::ObdDtcNumber);
  edit.setText(QStringLiteral("x"));
  EXPECT_TRUE(obd->FromControl(&edit, &error));
  // The IUMPR group another tool wrote stays until the user picks one.
  VNeedAttributeField* group = Need("HeaterRatio")->Attribute(Prop::IumprGroup);
  // The value is set in code and then taken through the combo box and back, so both ToControl and
  // FromControl have to keep the text.
  group->SetValue(QStringLiteral("CATALYST"));
  QComboBox combo;
  group->ToControl(&combo);
  EXPECT_EQ(combo.currentText(), QStringLiteral("CATALYST"));
  EXPECT_TRUE(group->FromControl(&combo, &error));
  EXPECT_EQ(group->Value(), QVariant(QStringLiteral("CATALYST")));
}

TEST_F(ServiceNeedDataTest, ANeedProposesOnlyTheMissingInterfacesOfItsWorkspace) {
  VServiceNeedsDlgData* overheat = Need("Overheat");
  QStringList names;
  for (const auto& i : overheat->CollectMissingServiceInterfaces()) names << mr::objsrv::PathOf(i.Get());
  // Sorted because the test makes no demand on the order in which the interfaces are proposed.
  names.sort();
  // DiagnosticMonitor is served by its port; the other five roles are offered, the one of the
  // other package (/Services/Dem/DiagnosticMonitor) is served too.
  EXPECT_EQ(names, (QStringList{"/Predefined_PNT/PortInterfaces/CallbackClearEventAllowed",
                                "/Predefined_PNT/PortInterfaces/CallbackEventStatusChange",
                                "/Predefined_PNT/PortInterfaces/CallbackGetFaultDetectCounter",
                                "/Predefined_PNT/PortInterfaces/CallbackInitMonitorForEvent",
                                "/Predefined_PNT/PortInterfaces/DiagnosticInfo"}));
  // What the registry learnt of this workspace is gone once it closes or another one is open.
  GetServiceInterfaceTemplates().SetNvMApiClassIfUnset(3);
  EXPECT_EQ(GetServiceInterfaceTemplates().GetNvMApiClass(), 3);
  // Without a model the class falls back to 0, the unset state. That matters for the calls that
  // follow, since SetNvMApiClassIfUnset only takes a value while none is held.
  GetDataManager()->ClearModel();
  EXPECT_EQ(GetServiceInterfaceTemplates().GetNvMApiClass(), 0);
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
  GetServiceInterfaceTemplates().SetNvMApiClassIfUnset(3);
  GetServiceInterfaceTemplates().ForgetWorkspace();  // what the close message does
  EXPECT_EQ(GetServiceInterfaceTemplates().GetNvMApiClass(), 0);
  GetServiceInterfaceTemplates().SetNvMApiClassIfUnset(2);
  mr::objsrv::TestingModel other;
  // Here one model replaces another with no ClearModel in between, and the class of 2 must still
  // be dropped.
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(other.Root()));
  EXPECT_EQ(GetServiceInterfaceTemplates().GetNvMApiClass(), 0);
  // The new model is empty, so there is no interface to propose, though the need itself still
  // comes from the first workspace.
  EXPECT_TRUE(overheat->CollectMissingServiceInterfaces().empty());
  ComPtr<mr::objsrv::IElement> found;
  GetServiceInterfaceTemplates().FindPredefinedPortInterface(QStringLiteral("DiagnosticInfo"), found);
  EXPECT_FALSE(found);
  // Gives the data manager the fixture's model again before the local model goes out of scope.
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
}

TEST_F(ServiceNeedDataTest, NamesAreCheckedAgainstTheOtherNeedsInAnyCase) {
  // Validate returns the id of the control whose value is wrong, or -1 when all is well.
  // "overheat" clashes with the need Overheat despite its case; "1Coil" is refused as a name
  // because it starts with a digit.
  VServiceNeedsDlgData* coil = Need("CoilOpen");
  coil->SetName(QStringLiteral("overheat"));
  EXPECT_EQ(coil->Validate(), need_ctl::kNameEdit);
  coil->SetName(QStringLiteral("CoilOpen"));
  // With the flag cleared, the need's name is checked in its own right, and the error points to
  // its own edit field.
  coil->autoNeedName = false;
  coil->needName.Set(QStringLiteral("1Coil"));
  EXPECT_EQ(coil->Validate(), need_ctl::kNeedNameEdit);
  coil->needName.Set(QStringLiteral("Coil"));
  EXPECT_EQ(coil->Validate(), -1);
}

}  // namespace

#undef SEAT
#undef SEAT_BEH

namespace {

// A lamp whose fault event is deferred by its own FID, by a FID of another component and by one
// no file of the workspace holds.
class ForeignFidTest : public DialogTest {
 protected:
  // The same steps as for the seat heater, but on a file of its own, so foreign and unresolved
  // references do not disturb the exact lists expected there.
  void SetUp() override {
    fixtureFolder = QStringLiteral("service_needs");
    fixtureFiles = {kShipped, QStringLiteral("foreign_fids.arxml")};
    DialogTest::SetUp();
    QFile f(dir.filePath(QStringLiteral("foreign_fids.arxml")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    original = f.readAll();
    VSmartPtr<VDialogConfig> config(new VComponentTypeDlgConfig);
    config->SetObject(Item(QStringLiteral("/Doors/DoorLamp")));
    type = VSmartPtr<VComponentTypeDlgData>(new VComponentTypeDlgData(config));
    type->editScope = VComponentTypeDlgData::kScopeElements;
    ASSERT_TRUE(type->Load());
    // A need that is not LampFid is taken as the fault, so this relies on the fixture's type
    // having just these two; with a third, the last one in the list would win.
    for (const auto& n : type->GetServiceNeeds())
      (n->GetName() == QLatin1String("LampFid") ? lampFid : fault) = n.Get();
    ASSERT_TRUE(lampFid && fault);
  }
  QByteArray original;
  // Holds the needs that the two raw pointers below point to, and so must not be reassigned while
  // they are in use.
  VSmartPtr<VComponentTypeDlgData> type;
  VServiceNeedsDlgData* lampFid = nullptr;
  VServiceNeedsDlgData* fault = nullptr;
};

// The references the type has no need of stay where the file has them: a store without a change
// writes nothing, and taking the type's own FID out removes only its reference.
TEST_F(ForeignFidTest, FidsOfOtherComponentsAndUnresolvedOnesStayAsTheFileHasThem) {
  auto* deferring = fault->NeedRefOf(Prop::Count_, mr::objsrv::kDeferringFidsRole);
  ASSERT_TRUE(deferring);
  // Of the three deferring references in the file only the type's own FID is listed; the other two
  // are not shown but must survive a store.
  ASSERT_EQ(deferring->current.size(), 1u);
  // Compares pointers: the reference holds the type's own need object, not another one of the same
  // name.
  EXPECT_EQ(deferring->current.front().Get(), lampFid);
  EXPECT_TRUE(fault->NeedRefOf(Prop::Count_, mr::objsrv::kInhibitingSecondaryFidsRole)->current.empty());
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  EXPECT_EQ(Saved(QStringLiteral("foreign_fids.arxml")).toUtf8(), original);
  fault->RemoveNeedRef(*deferring, lampFid);
  ASSERT_TRUE(StoreInChangeSet(type.Get()));
  QByteArray expected = original;
  // Written with the file's tabs and CRLF, since the whole line, its end included, must vanish and
  // nothing else may move.
  const QByteArray own = "\t\t\t\t\t\t\t\t\t\t\t\t<DEFERRING-FID-REF DEST=\"FUNCTION-INHIBITION-NEEDS\">"
                         "/Doors/DoorLamp/DoorLampBehavior/LampFid/LampFid</DEFERRING-FID-REF>\r\n";
  // If the line were not in the file, the replacement would do nothing and the comparison would
  // expect an unchanged file.
  ASSERT_TRUE(expected.contains(own));
  expected.replace(own, QByteArray());
  EXPECT_EQ(Saved(QStringLiteral("foreign_fids.arxml")).toUtf8(), expected);
}

}  // namespace
