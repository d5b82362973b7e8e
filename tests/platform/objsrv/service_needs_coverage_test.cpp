// What the service need dialogs read and create: the needs of a component type's internal
// behaviour with their attributes, their port and data assignments and the references between
// needs, answered by a workspace opened through persistence from files as other tools write them
// (two components of one name in different packages, the interfaces in another file, a shared
// package repeated in both files, comments, empty containers); what they create, saved and checked
// against the AUTOSAR content model.
#include <gtest/gtest.h>

#include <vector>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/testing_model.h"
#include "arxml_workspace.h"
#include "coverage_rows.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// A macro and not a constant, so that the compiler joins it with the literal after it: BODY "Fid"
// is "/Swcs/Body/Lamp/LampBehavior/Fid". This also works inside QStringLiteral and between two
// other literals, as in the expected XML text further down.
#define BODY "/Swcs/Body/Lamp/LampBehavior/"

// gtest constructs a new object of this class for each test, so every test starts with the two
// files named in the constructor, and no test relies on the model changes of another.
class ServiceNeedsWorkspace : public ArxmlWorkspace {
 protected:
  ServiceNeedsWorkspace() : ArxmlWorkspace("service_needs", {"services.arxml", "components.arxml"}) {}

  // The result stays -1 when the path finds nothing, so a missing element shows up as a wrong kind
  // next to its path and the remaining cases still run.
  int KindOf(const char* path) {
    ComPtr<IElement> e = Find(path);
    int kind = -1;
    if (e) e->GetModelTypeId(&kind);
    return kind;
  }
};

// The saving tests below expect an empty issue list for components.arxml after their changes. That
// says something about the changes only if the file has no issues to begin with, which is what
// this test establishes.
TEST_F(ServiceNeedsWorkspace, TheFixturesFitTheContentModel) {
  EXPECT_EQ(SchemaIssues(QStringLiteral("services.arxml")), QStringList());
  EXPECT_EQ(SchemaIssues(QStringLiteral("components.arxml")), QStringList());
}

// A service dependency is a need of the kind its SERVICE-NEEDS element names; one of a kind the
// dialogs do not know, or without needs, stays a plain service dependency.
TEST_F(ServiceNeedsWorkspace, NeedsHaveTheKindOfTheirServiceNeeds) {
  // The last row has the same component, behaviour and dependency names as the first, but under
  // Chassis instead of Body, and expects another kind. It fails if a lookup goes by the short
  // names instead of the whole path.
  struct Case {
    const char* path;
    int kind;
  } cases[] = {{BODY "Block", kind::kNvBlockNeed},
               {BODY "Fid", kind::kFunctionInhibitionNeed},
               {BODY "Event", kind::kDiagEventNeed},
               {BODY "Comm", kind::kComMUserNeed},
               {BODY "Speed", kind::kDiagValueNeed},
               {BODY "SpeedControl", kind::kDiagIoControlNeed},
               {BODY "Ratio", kind::kObdRatioNeed},
               {BODY "Alive", kind::kSupervisedEntityNeed},
               {BODY "Cycle", kind::kOperationCycleNeed},
               {BODY "Enable", kind::kEnableConditionNeed},
               {BODY "Notify", kind::kDtcStatusChangeNeed},
               {BODY "Routine", kind::kDiagRoutineNeed},
               {BODY "Session", kind::kDiagCommunicationNeed},
               {BODY "Pid", kind::kObdPidNeed},
               {BODY "Authentication", kind::kDoIpRoutingAuthenticationNeed},
               {BODY "Crypto", kind::kCsMNeed},
               {BODY "Vendor", kind::kServiceDependency},
               {BODY "Plain", kind::kServiceDependency},
               {"/Swcs/Chassis/Lamp/LampBehavior/Block", kind::kDiagEventInfoNeed}};
  for (const Case& c : cases) EXPECT_EQ(KindOf(c.path), c.kind) << c.path;
  // Every need answers the service dependency role, and the component lists its needs by kind.
  ComPtr<IElement> block = Find(BODY "Block");
  // The rest of the test calls through this pointer, so a missing element must end the test here.
  ASSERT_TRUE(block);
  // QueryInterface hands out a reference of its own through the raw pointer. No ComPtr owns it, so
  // it is released by hand on the line after the assertion.
  void* role = nullptr;
  ASSERT_EQ(block->QueryInterface(IServiceDependency::kIid, &role), S_OK);
  static_cast<mr::com::IUnknown*>(role)->Release();
  ComPtr<ICollection> needs;
  // The needs lie below LampBehavior in their paths, yet the component itself is asked for them.
  // The exact count also shows the filter at work: the component has needs of many other kinds in
  // the table above, and none of them may be counted.
  ASSERT_EQ(Find("/Swcs/Body/Lamp")->GetChildrenOfKind(kind::kFunctionInhibitionNeed, &needs), S_OK);
  int count = 0;
  needs->GetCount(&count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(KindName(kind::kNvBlockNeed), QStringLiteral("NvBlockNeeds"));
}

TEST_F(ServiceNeedsWorkspace, NeedsAnswerWhatTheNeedDialogsRead) {
  // A row gives a start path, steps to a child as pairs of kind and position, a property and the
  // expected text. Positions count from 1 within one kind: {{kData, 2}} on Block is its second
  // data assignment, the one with the role "defaultValue", whatever number of port assignments it
  // has. The steps are needed because assignments are reached by kind and position here, not by a
  // path.
  constexpr int kPorts = kind::kRoleBasedPortAssignment, kData = kind::kRoleBasedDataAssignment;
  // Every expected value is written as text, also for numbers, flags and references. Choices are
  // read as their integer: DebounceAlgorithm "2" on Event goes with the Counter properties in the
  // rows after it. A reference is expected as the path of its target, which for a need ends at the
  // service dependency, as in BODY "Fid".
  CheckRows(t.model(), {
      // what every need has
      {BODY "Block", {}, Prop::NeedName, "LampMirror"},
      {BODY "Block", {}, Prop::CategoryText, "SERVICE"},
      {BODY "Block", {}, Prop::CodeSymbol, "Lamp_Mirror"},
      {BODY "Block", {}, Prop::AutoNeedName, "false"},
      {BODY "Block", {{kPorts, 1}}, Prop::AccessedPort, "/Swcs/Body/Lamp/NvM_Mirror"},
      {BODY "Block", {{kPorts, 1}}, Prop::Role, "NvmService"},
      {BODY "Comm", {}, Prop::RepresentedPortGroup, "/Swcs/Body/Lamp/Lights"},
      {BODY "Event", {{kPorts, 1}}, Prop::Role, "DiagnosticMonitor"},
      // the NvM block need, its RAM block and default value
      {BODY "Block", {}, Prop::NDataSets, "2"},
      {BODY "Block", {}, Prop::Reliability, "1"},
      {BODY "Block", {}, Prop::WritingPriority, "2"},
      {BODY "Block", {}, Prop::WritingFrequency, "100"},
      {BODY "Block", {}, Prop::RamBlockStatusControl, "1"},
      {BODY "Block", {}, Prop::NvReadOnly, "false"},
      {BODY "Block", {}, Prop::RestoreAtStart, "true"},
      {BODY "Block", {}, Prop::CalcRamBlockCrc, "true"},
      {BODY "Block", {}, Prop::StoreCyclic, "true"},
      {BODY "Block", {}, Prop::Period, "0.5"},
      {BODY "Block", {{kData, 1}}, Prop::Role, "ramBlock"},
      {BODY "Block", {{kData, 1}}, Prop::UsedVariable, BODY "RamMirror"},
      {BODY "Block", {{kData, 2}}, Prop::Role, "defaultValue"},
      {BODY "Block", {{kData, 2}}, Prop::UsedParameter, BODY "RomDefault"},
      // the diagnostic event need, its debounce algorithm and its FIDs
      {BODY "Event", {}, Prop::NeedName, "LampBroken"},
      {BODY "Event", {}, Prop::SecurityAccessLevel, "2"},
      {BODY "Event", {}, Prop::ConsiderPtoStatus, "true"},
      {BODY "Event", {}, Prop::DtcKind, "1"},
      {BODY "Event", {}, Prop::DtcNumber, "4711"},
      {BODY "Event", {}, Prop::UdsDtcNumber, "1193046"},
      {BODY "Event", {}, Prop::ReportBehavior, "1"},
      {BODY "Event", {}, Prop::InhibitingFid, BODY "Fid"},
      {BODY "Event", {}, Prop::DebounceAlgorithm, "2"},
      {BODY "Event", {}, Prop::CounterIncrementStepSize, "4"},
      {BODY "Event", {}, Prop::CounterDecrementStepSize, "2"},
      {BODY "Event", {}, Prop::CounterFailedThreshold, "127"},
      {BODY "Event", {}, Prop::CounterPassedThreshold, "-128"},
      {BODY "Event", {}, Prop::CounterJumpDown, "true"},
      {BODY "Event", {}, Prop::CounterJumpDownValue, "0"},
      {"/Swcs/Chassis/Lamp/LampBehavior/Block", {}, Prop::DtcKind, "0"},
      {"/Swcs/Chassis/Lamp/LampBehavior/Block", {}, Prop::ObdDtcNumber, "7"},
      // the other kinds
      {BODY "Comm", {}, Prop::MaxCommMode, "1"},
      {BODY "Speed", {}, Prop::SecurityAccessLevel, "3"},
      {BODY "Speed", {}, Prop::DidNumber, "61840"},
      {BODY "Speed", {}, Prop::FixedLength, "true"},
      {BODY "Speed", {}, Prop::ProcessingStyle, "1"},
      {BODY "Speed", {{kData, 1}}, Prop::Role, "DataServices"},
      {BODY "Speed", {{kData, 1}}, Prop::AccessedPort, "/Swcs/Body/Lamp/DataServices_Speed"},
      {BODY "Speed", {{kData, 1}}, Prop::AccessedElement, "/Services/Dcm/DataServices_Speed/Data"},
      {BODY "SpeedControl", {}, Prop::CurrentValue, BODY "Speed"},
      {BODY "SpeedControl", {}, Prop::DidNumber, "61841"},
      {BODY "SpeedControl", {}, Prop::ResetToDefault, "true"},
      {BODY "Ratio", {}, Prop::ConnectionType, "1"},
      {BODY "Ratio", {}, Prop::IumprGroup, "CATALYST"},
      {BODY "Ratio", {}, Prop::UsedFid, BODY "Fid"},
      {BODY "Ratio", {}, Prop::MonitoredEvent, BODY "Event"},
      {BODY "Alive", {}, Prop::ActivateAtStart, "true"},
      {BODY "Alive", {}, Prop::EnableDeactivation, "false"},
      {BODY "Alive", {}, Prop::ExpectedAliveCycle, "0.01"},
      {BODY "Alive", {}, Prop::MaxAliveCycle, "0.02"},
      {BODY "Alive", {}, Prop::MinAliveCycle, "0.005"},
      {BODY "Alive", {}, Prop::ToleratedFailedCycles, "3"},
      {BODY "Cycle", {}, Prop::OperationCycle, "2"},
      {BODY "Cycle", {}, Prop::OperationCycleAutomaticEnd, "true"},
      {BODY "Cycle", {}, Prop::OperationCycleAutostart, "false"},
      {BODY "Enable", {}, Prop::InitialStatus, "1"},
      {BODY "Notify", {}, Prop::DtcFormatType, "2"},
      {BODY "Routine", {}, Prop::RoutineType, "1"},
      {BODY "Routine", {}, Prop::RidNumber, "513"},
      {BODY "Session", {}, Prop::SecurityAccessLevel, "1"},
      {BODY "Session", {}, Prop::ServiceRequestCallbackType, "1"},
      {BODY "Pid", {}, Prop::DataLength, "2"},
      {BODY "Pid", {}, Prop::ParameterId, "12"},
      {BODY "Pid", {}, Prop::StandardText, "SAE J1979"},
      {BODY "Authentication", {}, Prop::DataLengthRequest, "4"},
      {BODY "Authentication", {}, Prop::DataLengthResponse, "8"},
      {BODY "Authentication", {}, Prop::RoutingActivationType, "CENTRAL"},
      {BODY "Crypto", {}, Prop::MaxKeyLength, "128"},
  });
  // A per-instance memory finds the NvM block needs whose RAM block it is.
  ComPtr<ICollection> users;
  // What refers to the memory is the data assignment, not the need that owns it. The need is
  // therefore the parent of the referrer, one step further up.
  ASSERT_EQ(Find(BODY "RamMirror")->GetReferrersOfKind(kind::kRoleBasedDataAssignment, &users), S_OK);
  ComPtr<IElement> user, need;
  // Collections count from 1, so this is the first referrer; the assertion ends the test if there
  // is none.
  ASSERT_EQ(users->GetItem(1, &user), S_OK);
  ASSERT_EQ(user->GetParent(&need), S_OK);
  EXPECT_EQ(PathOf(need.Get()), QStringLiteral(BODY "Block"));
  // The secondary FID lists name the needs.
  EXPECT_EQ(ListPaths(Find(BODY "Event").Get(), kInhibitingSecondaryFidsRole), QStringList{BODY "Fid2"});
  // Each list is read by its own role name. Both lists of Event hold Fid2, while its single
  // InhibitingFid reference names Fid, so a mix-up of the single reference with a list would show.
  EXPECT_EQ(ListPaths(Find(BODY "Event").Get(), kDeferringFidsRole), QStringList{BODY "Fid2"});
  EXPECT_EQ(ListPaths(Find(BODY "Ratio").Get(), kUsedSecondaryFidsRole), QStringList{BODY "Fid2"});
}

// What a file leaves out is not set: the dialogs show it unchecked.
TEST_F(ServiceNeedsWorkspace, AbsentAttributesAreNotSet) {
  // Each property here belongs to the kind of its element but has no value in the file. Event, for
  // example, has the counter algorithm, so it has no TimeFailedThreshold, and Block under Chassis
  // has an OBD number but no security access level.
  struct Case {
    const char* path;
    Prop prop;
  } cases[] = {{BODY "Block", Prop::NRomBlocks},          {BODY "Block", Prop::StoreAtShutdown},
               {BODY "Event", Prop::ObdDtcNumber},         {BODY "Event", Prop::TimeFailedThreshold},
               {BODY "Event", Prop::CounterJumpUp},        {BODY "Fid", Prop::RepresentedPortGroup},
               {"/Swcs/Chassis/Lamp/LampBehavior/Block", Prop::SecurityAccessLevel},
               {BODY "Plain", Prop::RepresentedPortGroup}};
  for (const Case& c : cases) {
    ComPtr<IElement> e = Find(c.path);
    ASSERT_TRUE(e);
    QVariant v;
    // S_FALSE is a success code in COM, so SUCCEEDED cannot tell an unset attribute from a set
    // one. Callers have to compare with S_OK before they use the value.
    EXPECT_EQ(e->GetProperty(c.prop, &v), S_FALSE) << c.path << " " << PropertyName(c.prop);
  }
  // A kind without the attribute refuses it.
  QVariant v;
  // This is the other half of the distinction: Event and Speed have a security access level, a
  // ComM user need cannot have one, and so the answer is an error and not S_FALSE.
  EXPECT_EQ(Find(BODY "Comm")->GetProperty(Prop::SecurityAccessLevel, &v), E_INVALIDARG);
  // Takes the error information of the expected refusal, so that it is not left for a later
  // failure message to pick up.
  mr::com::TakeErrorInfo();
}

// One property write, used twice by the creation test: the value is set as it stands and, turned
// into text, becomes the expected result after loading. The path must name a need that exists by
// the time the values are written.
struct NeedValue {
  const char* path;
  Prop prop;
  QVariant value;
};

// The values the needs' dialogs write, one a row.
const std::vector<NeedValue>& NeedValues() {
  // The number in a path is the kind of the need, as the creation test names its elements: New230
  // is the need created with kind 230. Rows with 0 and false matter as much as the others, because
  // such a value must come back as set and not as left out. The counter parameters are written to
  // Event from the fixture file, since New233 gets algorithm 1 and its time thresholds, and a need
  // takes the parameters of one algorithm only.
  static const std::vector<NeedValue> values = {
      {BODY "New230", Prop::NDataSets, 1},
      {BODY "New230", Prop::NRomBlocks, 1},
      {BODY "New230", Prop::Reliability, 2},
      {BODY "New230", Prop::WritingPriority, 0},
      {BODY "New230", Prop::WritingFrequency, 12},
      {BODY "New230", Prop::RamBlockStatusControl, 0},
      {BODY "New230", Prop::NvReadOnly, true},
      {BODY "New230", Prop::ResistantToChangedSw, false},
      {BODY "New230", Prop::RestoreAtStart, true},
      {BODY "New230", Prop::WriteOnlyOnce, false},
      {BODY "New230", Prop::CalcRamBlockCrc, true},
      {BODY "New230", Prop::CheckStaticBlockId, true},
      {BODY "New230", Prop::StoreAtShutdown, true},
      {BODY "New230", Prop::WriteVerification, false},
      {BODY "New230", Prop::StoreCyclic, true},
      {BODY "New230", Prop::StoreEmergency, false},
      {BODY "New230", Prop::StoreImmediate, true},
      {BODY "New230", Prop::AutoValidationAtShutdown, false},
      {BODY "New230", Prop::CrcCompMechanism, true},
      {BODY "New230", Prop::Period, 0.2},
      {BODY "New230", Prop::PeriodUnit, 1},
      {BODY "New231", Prop::MaxCommMode, 2},
      {BODY "New233", Prop::SecurityAccessLevel, 4},
      {BODY "New233", Prop::DtcKind, 0},
      {BODY "New233", Prop::ObdDtcNumber, 17},
      {BODY "New233", Prop::UdsDtcNumber, 18},
      {BODY "New233", Prop::ConsiderPtoStatus, false},
      {BODY "New233", Prop::ReportBehavior, 0},
      {BODY "New233", Prop::DebounceAlgorithm, 1},
      {BODY "New233", Prop::TimeFailedThreshold, 0.05},
      {BODY "New233", Prop::TimePassedThreshold, 0.1},
      {BODY "Event", Prop::CounterJumpUp, true},
      {BODY "Event", Prop::CounterJumpUpValue, 3},
      {BODY "New235", Prop::ServiceRequestCallbackType, 0},
      {BODY "New236", Prop::ExpectedAliveCycle, 0.1},
      {BODY "New236", Prop::ToleratedFailedCycles, 1},
      {BODY "New236", Prop::ActivateAtStart, true},
      {BODY "New289", Prop::MaxKeyLength, 256},
      {BODY "New290", Prop::SecurityAccessLevel, 1},
      {BODY "New291", Prop::DataLength, 4},
      {BODY "New291", Prop::InfoType, 2},
      {BODY "New292", Prop::ParameterId, 13},
      {BODY "New292", Prop::StandardText, QStringLiteral("ISO 15031")},
      {BODY "New293", Prop::InitialStatus, 0},
      {BODY "New294", Prop::DtcNumber, 99},
      {BODY "New295", Prop::OperationCycle, 5},
      {BODY "New295", Prop::OperationCycleAutostart, true},
      {BODY "New296", Prop::InitialStatus, 1},
      {BODY "New297", Prop::DtcFormatType, 1},
      {BODY "New298", Prop::ConnectionType, 0},
      {BODY "New298", Prop::IumprGroup, QStringLiteral("NONE")},
      {BODY "New299", Prop::SecurityAccessLevel, 2},
      {BODY "New305", Prop::DataLengthRequest, 1},
      {BODY "New306", Prop::DataLengthResponse, 2},
      {BODY "New306", Prop::RoutingActivationType, QStringLiteral("DEFAULT")},
      {BODY "New328", Prop::DidNumber, 0xF200},
      {BODY "New328", Prop::ProcessingStyle, 2},
      {BODY "New328", Prop::FixedLength, false},
      {BODY "New330", Prop::DidNumber, 0xF201},
      {BODY "New330", Prop::ResetToDefault, true},
      {BODY "New331", Prop::SecurityAccessLevel, 5},
      {BODY "New332", Prop::TestId, 6},
      {BODY "New333", Prop::RidNumber, 7},
      {BODY "New333", Prop::RoutineType, 0},
      {BODY "New334", Prop::OnBoardMonitorId, 8},
      {BODY "New334", Prop::TestId, 9},
      {BODY "New334", Prop::UnitAndScalingId, 10},
  };
  return values;
}

// Each need kind created in a component type, as the new-need factory does, with the values the
// need dialogs write, saves into a file the content model accepts and reads back.
TEST_F(ServiceNeedsWorkspace, CreationsSaveInTheirAutosarForm) {
  // The component type is the parent passed to Create, but the new needs are then found below its
  // LampBehavior, as BODY "New230" and so on.
  auto lamp = Find("/Swcs/Body/Lamp");
  ASSERT_TRUE(lamp);
  // Kinds as plain numbers, from which the element names and the paths in NeedValues follow. A
  // kind added here is created, saved and looked up again even without a row in NeedValues, as 234
  // and 300 are now.
  const int kinds[] = {230, 231, 232, 233, 234, 235, 236, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297,
                       298, 299, 300, 301, 302, 303, 304, 305, 306, 307, 328, 330, 331, 332, 333, 334};
  for (int k : kinds) {
    auto need = t.Create(k, lamp, QStringLiteral("New%1").arg(k));
    ASSERT_TRUE(need) << k;
    int kind = -1;
    need->GetModelTypeId(&kind);
    EXPECT_EQ(kind, k);
    QVariant name;
    // A new need takes its element name as its need name too. The expected XML references below
    // depend on this, as they contain the name twice: New232/New232.
    ASSERT_EQ(need->GetProperty(Prop::NeedName, &name), S_OK);
    EXPECT_EQ(name.toString(), QStringLiteral("New%1").arg(k));
    ASSERT_EQ(need->SetProperty(Prop::AutoNeedName, true), S_OK);
  }
  // What every need stores: its need name, symbol, port assignments and represented port group.
  auto block = Find(BODY "New230");
  // Changes the need name only. The element keeps its own name, so the rows after loading still
  // find it as BODY "New230" and expect "Mirror2" as its NeedName.
  ASSERT_EQ(block->SetProperty(Prop::NeedName, QStringLiteral("Mirror2")), S_OK);
  ASSERT_EQ(block->SetProperty(Prop::CodeSymbol, QStringLiteral("Lamp_Mirror2")), S_OK);
  ASSERT_EQ(block->SetProperty(Prop::CategoryText, QStringLiteral("NV_BLOCK_COMPONENT")), S_OK);
  // Assignments are created with an empty name, so the rows after loading address them by kind and
  // position. Their order of creation is thus part of the test: the data assignments ram, rom and
  // pim are expected at positions 1, 2 and 3.
  auto assignment = t.Create(kind::kRoleBasedPortAssignment, block, QString());
  t.SetRef(assignment, Prop::AccessedPort, Find("/Swcs/Body/Lamp/NvM_Mirror"));
  ASSERT_EQ(assignment->SetProperty(Prop::Role, QStringLiteral("NvMAdmin")), S_OK);
  auto ram = t.Create(kind::kRoleBasedDataAssignment, block, QString());
  ASSERT_EQ(ram->SetProperty(Prop::Role, QStringLiteral("ramBlock")), S_OK);
  t.SetRef(ram, Prop::UsedVariable, Find(BODY "RamMirror"));
  auto rom = t.Create(kind::kRoleBasedDataAssignment, block, QString());
  ASSERT_EQ(rom->SetProperty(Prop::Role, QStringLiteral("defaultValue")), S_OK);
  t.SetRef(rom, Prop::UsedParameter, Find(BODY "RomDefault"));
  // A C-typed per-instance memory as the RAM block of a need.
  auto buffer = t.Create(kind::kPerInstanceMemory, lamp, QStringLiteral("Buffer"), 0);
  ASSERT_EQ(buffer->SetProperty(Prop::TypeText, QStringLiteral("uint8")), S_OK);
  ASSERT_EQ(buffer->SetProperty(Prop::TypeDefinition, QStringLiteral("uint8")), S_OK);
  // The second assignment with the role "ramBlock" on this need. The role does not tell the two
  // apart; the reference does, UsedVariable for the first and UsedPim for this one.
  auto pim = t.Create(kind::kRoleBasedDataAssignment, block, QString());
  ASSERT_EQ(pim->SetProperty(Prop::Role, QStringLiteral("ramBlock")), S_OK);
  t.SetRef(pim, Prop::UsedPim, buffer);
  const std::vector<NeedValue>& values = NeedValues();
  // Has to follow the creation loop, because the paths are looked up here and most of them name
  // needs made there. The values are written in table order, and the first refusal ends the test
  // with its path and property.
  for (const NeedValue& v : values)
    ASSERT_EQ(Find(v.path)->SetProperty(v.prop, v.value), S_OK)
        << v.path << " " << PropertyName(v.prop) << ": " << mr::com::TakeErrorInfo().description.toStdString();
  // References between needs, and the FID lists.
  auto event = Find(BODY "New233");
  // The first FID is a single reference property of the event, while the secondary and deferring
  // FIDs are lists, filled through the service by role name. The two lists get different targets,
  // Fid and Fid2.
  t.SetRef(event, Prop::InhibitingFid, Find(BODY "New232"));
  ASSERT_EQ(t.Service()->InsertReference(event.Get(), QString::fromLatin1(kInhibitingSecondaryFidsRole), -1,
                                         Find(BODY "Fid").Get()), S_OK);
  ASSERT_EQ(t.Service()->InsertReference(event.Get(), QString::fromLatin1(kDeferringFidsRole), -1, Find(BODY "Fid2").Get()),
            S_OK);
  auto ratio = Find(BODY "New298");
  t.SetRef(ratio, Prop::UsedFid, Find(BODY "New232"));
  t.SetRef(ratio, Prop::MonitoredEvent, event);
  ASSERT_EQ(t.Service()->InsertReference(ratio.Get(), QString::fromLatin1(kUsedSecondaryFidsRole), -1, Find(BODY "Fid").Get()),
            S_OK);
  // The target is the new need of kind 328, which the file must name as DIAGNOSTIC-VALUE-NEEDS in
  // the DEST attribute checked below.
  t.SetRef(Find(BODY "New330"), Prop::CurrentValue, Find(BODY "New328"));
  t.SetRef(Find(BODY "New231"), Prop::RepresentedPortGroup, Find("/Swcs/Body/Lamp/Lights"));

  // Everything up to here changed the model in memory. The file checks and the second model below
  // depend on this save, so a failure ends the test.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues(QStringLiteral("components.arxml")), QStringList());
  const QByteArray text = FileBytes(QStringLiteral("components.arxml"));
  // Looks at the bytes of the file, because reading back alone would also pass if writing and
  // reading shared the same wrong form. In the file the path goes one level deeper than in the
  // model: the first New232 is the service dependency and the second the need element inside it.
  EXPECT_TRUE(text.contains("<INHIBITING-FID-REF DEST=\"FUNCTION-INHIBITION-NEEDS\">" BODY "New232/New232</INHIBITING-FID-REF>"));
  EXPECT_TRUE(text.contains("<CURRENT-VALUE-REF DEST=\"DIAGNOSTIC-VALUE-NEEDS\">" BODY "New328/New328</CURRENT-VALUE-REF>"));

  // What was saved reads back the same.
  TestingModel again;
  // A separate model loaded from the saved files, so that the answers below come from what was
  // written and not from the state still held by t.
  ASSERT_TRUE(LoadSaved(&again));
  constexpr int kPorts = kind::kRoleBasedPortAssignment, kData = kind::kRoleBasedDataAssignment;
  // These rows cover what was set outside NeedValues: names, assignments and references. The
  // values of the table are added to them below.
  std::vector<CoverageRow> rows = {
      {BODY "New230", {}, Prop::NeedName, "Mirror2"},
      {BODY "New230", {}, Prop::AutoNeedName, "true"},
      {BODY "New230", {}, Prop::CodeSymbol, "Lamp_Mirror2"},
      {BODY "New230", {}, Prop::CategoryText, "NV_BLOCK_COMPONENT"},
      {BODY "New230", {{kPorts, 1}}, Prop::AccessedPort, "/Swcs/Body/Lamp/NvM_Mirror"},
      {BODY "New230", {{kPorts, 1}}, Prop::Role, "NvMAdmin"},
      {BODY "New230", {{kData, 1}}, Prop::UsedVariable, BODY "RamMirror"},
      {BODY "New230", {{kData, 2}}, Prop::Role, "defaultValue"},
      {BODY "New230", {{kData, 2}}, Prop::UsedParameter, BODY "RomDefault"},
      {BODY "New230", {{kData, 3}}, Prop::UsedPim, BODY "Buffer"},
      {BODY "New233", {}, Prop::InhibitingFid, BODY "New232"},
      {BODY "New298", {}, Prop::UsedFid, BODY "New232"},
      {BODY "New298", {}, Prop::MonitoredEvent, BODY "New233"},
      {BODY "New330", {}, Prop::CurrentValue, BODY "New328"},
      {BODY "New231", {}, Prop::RepresentedPortGroup, "/Swcs/Body/Lamp/Lights"},
  };
  // The rows are given pointers into these byte arrays, so the arrays must live until CheckRows
  // has run. Reserving the full size keeps push_back from moving them while the rows are built.
  std::vector<QByteArray> texts;
  texts.reserve(values.size());
  for (const NeedValue& v : values) {
    // Gives the text form in which CheckRows expects values: true becomes "true", 0.05 becomes
    // "0.05" and 0xF200 becomes "61952".
    texts.push_back(v.value.toString().toLatin1());
    rows.push_back({v.path, {}, v.prop, texts.back().constData()});
  }
  CheckRows(again.model(), rows);
  // Goes over all created kinds once more, so the needs that have no row are also shown to keep
  // their kind through saving and loading.
  for (int k : kinds) {
    const QByteArray path = QByteArray(BODY "New") + QByteArray::number(k);
    ComPtr<IElement> e;
    ASSERT_EQ(again.model().FindByPath(QString::fromLatin1(path), &e), S_OK) << path.constData();
    int kind = -1;
    e->GetModelTypeId(&kind);
    EXPECT_EQ(kind, k);
  }
}

// The debounce algorithm is one of three elements: a change replaces it, and the parameters of
// one algorithm are refused while the need has another.
TEST_F(ServiceNeedsWorkspace, DebounceAlgorithmsReplaceEachOther) {
  auto event = Find(BODY "Event");
  ASSERT_TRUE(event);
  // Event comes from the file with algorithm 2, the counter one, so a time parameter does not fit.
  // The code differs from the E_INVALIDARG of an unknown attribute: the property belongs to this
  // kind of need, only not to its present algorithm.
  EXPECT_EQ(event->SetProperty(Prop::TimeFailedThreshold, 0.5), MR_E_WRONG_KIND);
  mr::com::TakeErrorInfo();
  // Replaces the counter algorithm and with it all its parameters. CounterFailedThreshold, 127 in
  // the file, is therefore unset on the next read, while the time threshold refused above is now
  // accepted.
  ASSERT_EQ(event->SetProperty(Prop::DebounceAlgorithm, 1), S_OK);
  QVariant v;
  EXPECT_EQ(event->GetProperty(Prop::CounterFailedThreshold, &v), S_FALSE);
  ASSERT_EQ(event->SetProperty(Prop::TimeFailedThreshold, 0.5), S_OK);
  ASSERT_EQ(event->GetProperty(Prop::DebounceAlgorithm, &v), S_OK);
  EXPECT_EQ(v.toInt(), 1);
  // A number that names no algorithm is refused as a bad argument, unlike a parameter of the wrong
  // algorithm.
  EXPECT_EQ(event->SetProperty(Prop::DebounceAlgorithm, 3), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  // Without an algorithm, a parameter brings its algorithm.
  ASSERT_EQ(event->SetProperty(Prop::DebounceAlgorithm, QVariant()), S_OK);
  EXPECT_EQ(event->GetProperty(Prop::DebounceAlgorithm, &v), S_FALSE);
  ASSERT_EQ(event->SetProperty(Prop::CounterJumpUp, true), S_OK);
  ASSERT_EQ(event->GetProperty(Prop::DebounceAlgorithm, &v), S_OK);
  // CounterJumpUp belongs to the counter algorithm, so setting it alone made the need choose 2
  // again, although 1 was the last algorithm set.
  EXPECT_EQ(v.toInt(), 2);
  // The event is saved with an algorithm that came into being through one parameter. The content
  // model must accept that form too, without the thresholds.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues(QStringLiteral("components.arxml")), QStringList());
}

// References between needs name the need's SERVICE-NEEDS element: they follow a change of the
// need name, and clearing an attribute removes it from the file.
TEST_F(ServiceNeedsWorkspace, NeedReferencesFollowTheNeedName) {
  auto fid = Find(BODY "Fid");
  ASSERT_TRUE(fid);
  ASSERT_EQ(fid->SetProperty(Prop::NeedName, QStringLiteral("Renamed")), S_OK);
  // A name must not begin with a digit. The refused call changes nothing: the NeedName row below
  // still expects "Renamed".
  EXPECT_EQ(fid->SetProperty(Prop::NeedName, QStringLiteral("1bad")), E_INVALIDARG);
  mr::com::TakeErrorInfo();
  // In the model the references still end at BODY "Fid", since the dependency kept its element
  // name. Only the path written to the file contains the need name.
  CheckRows(t.model(), {{BODY "Event", {}, Prop::InhibitingFid, BODY "Fid"},
                        {BODY "Ratio", {}, Prop::UsedFid, BODY "Fid"},
                        {BODY "Fid", {}, Prop::NeedName, "Renamed"}});
  auto event = Find(BODY "Event");
  // An attribute is cleared with an invalid QVariant and a reference with a null target. Both must
  // take the element out of the file and not leave an empty one.
  ASSERT_EQ(event->SetProperty(Prop::SecurityAccessLevel, QVariant()), S_OK);
  ASSERT_EQ(event->SetReference(Prop::InhibitingFid, nullptr), S_OK);
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  const QByteArray text = FileBytes(QStringLiteral("components.arxml"));
  // Event loses its reference to the FID above, so the one from Ratio is used to show that the new
  // need name reached the file.
  EXPECT_TRUE(text.contains(BODY "Fid/Renamed</USED-FID-REF>"));
  // The value is part of the search because other needs keep their own level: Speed has 3 and
  // Session has 1, while the 2 belonged to Event.
  EXPECT_FALSE(text.contains("<SECURITY-ACCESS-LEVEL>2</SECURITY-ACCESS-LEVEL>"));
  // The search stops before the attributes, so it finds the element with any DEST or target. It
  // covers the whole file and so relies on Event having been the only need with this reference.
  EXPECT_FALSE(text.contains("<INHIBITING-FID-REF"));
  EXPECT_EQ(SchemaIssues(QStringLiteral("components.arxml")), QStringList());
}

}  // namespace

// The macros of this file end with it (unity builds compile several files as one).
#undef BODY
