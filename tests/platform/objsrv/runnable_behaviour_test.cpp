// What the runnable, exclusive area and inter-runnable variable sheets and the trigger and access
// dialogs read and write of a component type's behaviour, answered by a workspace opened through
// persistence from a file as other tools write it (every kind of event and access point, wait
// points, activation reasons, disabled modes, implicit variables); writes saved in their AUTOSAR
// place and read back.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"
#include "platform/objsrv/schema.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/testing_model.h"
#include "coverage_rows.h"
#include "coverage_workspace.h"
#include "tests/schema_check.h"

using namespace mr::objsrv;
using mr::com::ComPtr;

namespace {

// These paths are macros and not constants because they are joined as adjacent string literals,
// which works only with literals: WIPER_BEH "/IE_Init" becomes
// "/Body/Wiper/SwComponentTypes/WiperControl/WiperControl_Behavior/IE_Init" before anything runs.
// QStringLiteral needs the same. The macros are undefined again at the end, as a namespace does
// not confine them.
#define WIPER_SWC "/Body/Wiper/SwComponentTypes/WiperControl"
// The behaviour is a step of the path only. Counting or creating a variable is asked of the
// component type (WIPER_SWC), and the variable is then found by its path below the behaviour.
#define WIPER_BEH WIPER_SWC "/WiperControl_Behavior"
#define WIPER_IFS "/Body/Shared/PortInterfaces"
#define WIPER_MODES "/Body/Shared/ModeDeclarationGroups/WiperModes"

// gtest builds a new fixture object for each TEST_F, so SetUp opens the workspace anew every time
// and no test sees model objects of another.
class WiperWorkspace : public CoverageWorkspace {
 protected:
  void SetUp() override { Open("runnables", {"wiper.arxml"}); }
};

// An empty text means no complaint. The writing test below makes the same check after its save,
// and this one shows that the file has no issues before anything is written, so an issue found
// there comes from the save.
TEST_F(WiperWorkspace, TheFixtureFitsTheContentModel) { EXPECT_EQ(SchemaIssues("wiper.arxml"), ""); }

TEST_F(WiperWorkspace, RunnablesAndTheirPointsAnswerWhatTheSheetsRead) {
  // A row gives a path, steps from there to a child (kind and 1-based index), the property and the
  // expected value as text. Empty steps mean the element at the path itself; the steps reach
  // children named by kind and position instead of by path, such as the first disabled mode of
  // TE_Cyclic_20ms. Access kind and container are checked apart because the kind does not tell the
  // direction: IReadSpeed and WriteStatus both answer kind 2, and only the containers 0 and 1 tell
  // them apart.
  CheckRows(t.model(), {
      // runnables: symbol, concurrency, start interval (left out: false and none)
      {WIPER_BEH "/WiperControl_Cyclic", {}, Prop::Symbol, "WiperControl_Cyclic"},
      {WIPER_BEH "/WiperControl_Wash", {}, Prop::Symbol, "Wiper_WashStart"},
      {WIPER_BEH "/WiperControl_Cyclic", {}, Prop::CanBeInvokedConcurrently, "false"},
      {WIPER_BEH "/WiperControl_Wash", {}, Prop::CanBeInvokedConcurrently, "true"},
      {WIPER_BEH "/WiperControl_Diag", {}, Prop::CanBeInvokedConcurrently, "false"},
      {WIPER_BEH "/WiperControl_Cyclic", {}, Prop::MinimumStartInterval, "0.005"},
      {WIPER_BEH "/WiperControl_Init", {}, Prop::MinimumStartInterval, "0"},
      // server call points and their timeouts
      {WIPER_BEH "/WiperControl_Cyclic/CallRun", {}, Prop::CallKind, "1"},
      {WIPER_BEH "/WiperControl_Cyclic/CallRun", {}, Prop::Timeout, "0.01"},
      {WIPER_BEH "/WiperControl_Cyclic/CallRun", {}, Prop::AccessedPort, WIPER_SWC "/RpMotor"},
      {WIPER_BEH "/WiperControl_Cyclic/CallRun", {}, Prop::AccessedElement, WIPER_IFS "/If_Motor/Run"},
      {WIPER_BEH "/WiperControl_Wash/CallPark", {}, Prop::CallKind, "2"},
      {WIPER_BEH "/WiperControl_Wash/CallPark", {}, Prop::Timeout, "0.2"},
      // wait points: the event waited for and the timeout
      {WIPER_BEH "/WiperControl_Cyclic/WaitSpeed", {}, Prop::Timeout, "0.05"},
      {WIPER_BEH "/WiperControl_Cyclic/WaitSpeed", {}, Prop::WaitTrigger, WIPER_BEH "/DRE_Speed"},
      // activation reasons and the events that stand for them
      {WIPER_BEH "/WiperControl_Cyclic/Periodic", {}, Prop::BitPosition, "0"},
      {WIPER_BEH "/WiperControl_Cyclic/SpeedChanged", {}, Prop::BitPosition, "1"},
      {WIPER_BEH "/WiperControl_Cyclic/SpeedChanged", {}, Prop::Symbol, "SpeedChanged"},
      {WIPER_BEH "/TE_Cyclic_20ms", {}, Prop::ActivationReason, WIPER_BEH "/WiperControl_Cyclic/Periodic"},
      {WIPER_BEH "/DRE_Speed", {}, Prop::ActivationReason, WIPER_BEH "/WiperControl_Cyclic/SpeedChanged"},
      // every kind of event with the runnable it starts and what it names
      {WIPER_BEH "/TE_Cyclic_20ms", {}, Prop::Period, "0.02"},
      {WIPER_BEH "/TE_Cyclic_20ms", {}, Prop::Runnable, WIPER_BEH "/WiperControl_Cyclic"},
      {WIPER_BEH "/TE_Cyclic_20ms", {{kind::kModeDisablingDependency, 1}}, Prop::AccessedPort, WIPER_SWC "/RpMode"},
      {WIPER_BEH "/TE_Cyclic_20ms", {{kind::kModeDisablingDependency, 1}}, Prop::ModeGroup, WIPER_IFS "/If_WiperMode/wiperMode"},
      {WIPER_BEH "/TE_Cyclic_20ms", {{kind::kModeDisablingDependency, 1}}, Prop::AccessedElement, WIPER_MODES "/OFF"},
      {WIPER_BEH "/DRE_Speed", {}, Prop::AccessedPort, WIPER_SWC "/RpSpeed"},
      {WIPER_BEH "/DRE_Speed", {}, Prop::AccessedElement, WIPER_IFS "/If_Speed/Speed"},
      {WIPER_BEH "/DREE_Speed", {}, Prop::Runnable, WIPER_BEH "/WiperControl_Diag"},
      {WIPER_BEH "/DREE_Speed", {}, Prop::AccessedElement, WIPER_IFS "/If_Speed/Speed"},
      {WIPER_BEH "/DSCE_Status", {}, Prop::EventSource, WIPER_BEH "/WiperControl_Cyclic/SendStatus"},
      {WIPER_BEH "/DWCE_Status", {}, Prop::EventSource, WIPER_BEH "/WiperControl_Cyclic/WriteStatus"},
      {WIPER_BEH "/OIE_Start", {}, Prop::AccessedPort, WIPER_SWC "/PpWash"},
      {WIPER_BEH "/OIE_Start", {}, Prop::AccessedElement, WIPER_IFS "/If_Wash/Start"},
      {WIPER_BEH "/ASCRE_Park", {}, Prop::Runnable, WIPER_BEH "/WiperControl_Diag"},
      {WIPER_BEH "/MSE_EntrySlow", {}, Prop::ModeActivation, "0"},
      {WIPER_BEH "/MSE_ExitFast", {}, Prop::ModeActivation, "1"},
      {WIPER_BEH "/MSE_SlowToFast", {}, Prop::ModeActivation, "2"},
      {WIPER_BEH "/MSE_EntrySlow", {}, Prop::AccessedPort, WIPER_SWC "/RpMode"},
      {WIPER_BEH "/MSE_EntrySlow", {}, Prop::ModeGroup, WIPER_IFS "/If_WiperMode/wiperMode"},
      {WIPER_BEH "/MSE_EntrySlow", {}, Prop::AccessedElement, WIPER_MODES "/SLOW"},
      {WIPER_BEH "/MSAE_Mode", {}, Prop::EventSource, WIPER_BEH "/WiperControl_Cyclic/SwitchMode"},
      {WIPER_BEH "/IE_Init", {}, Prop::Runnable, WIPER_BEH "/WiperControl_Init"},
      {WIPER_BEH "/BE_Idle", {}, Prop::Runnable, WIPER_BEH "/WiperControl_Idle"},
      {WIPER_BEH "/ETOE_Tick", {}, Prop::AccessedPort, WIPER_SWC "/RpTick"},
      {WIPER_BEH "/ETOE_Tick", {}, Prop::AccessedElement, WIPER_IFS "/If_Tick/Tick"},
      {WIPER_BEH "/ITOE_Refresh", {}, Prop::EventSource, WIPER_BEH "/WiperControl_Cyclic/Refresh"},
      // every kind of access point with its port and element
      {WIPER_BEH "/WiperControl_Cyclic/IReadSpeed", {}, Prop::AccessKind, "2"},
      {WIPER_BEH "/WiperControl_Cyclic/ReadSpeed", {}, Prop::AccessKind, "4"},
      {WIPER_BEH "/WiperControl_Cyclic/ReadSpeedValue", {}, Prop::AccessKind, "1"},
      {WIPER_BEH "/WiperControl_Cyclic/SendStatus", {}, Prop::AccessKind, "3"},
      {WIPER_BEH "/WiperControl_Cyclic/WriteStatus", {}, Prop::AccessKind, "2"},
      {WIPER_BEH "/WiperControl_Cyclic/IReadSpeed", {}, Prop::AccessContainer, "0"},
      {WIPER_BEH "/WiperControl_Cyclic/WriteStatus", {}, Prop::AccessContainer, "1"},
      {WIPER_BEH "/WiperControl_Cyclic/SendStatus", {}, Prop::AccessContainer, "2"},
      {WIPER_BEH "/WiperControl_Cyclic/ReadSpeed", {}, Prop::AccessContainer, "3"},
      {WIPER_BEH "/WiperControl_Cyclic/ReadSpeedValue", {}, Prop::AccessContainer, "4"},
      {WIPER_BEH "/WiperControl_Cyclic/ReadSpeed", {}, Prop::AccessedPort, WIPER_SWC "/RpSpeed"},
      {WIPER_BEH "/WiperControl_Cyclic/SendStatus", {}, Prop::AccessedElement, WIPER_IFS "/If_Status/Status"},
      {WIPER_BEH "/WiperControl_Cyclic/SwitchMode", {}, Prop::AccessedPort, WIPER_SWC "/PpMode"},
      {WIPER_BEH "/WiperControl_Cyclic", {{kind::kModeAccessPoint, 1}}, Prop::AccessedPort, WIPER_SWC "/RpMode"},
      {WIPER_BEH "/WiperControl_Cyclic", {{kind::kModeAccessPoint, 1}}, Prop::AccessedElement, WIPER_IFS "/If_WiperMode/wiperMode"},
      {WIPER_BEH "/WiperControl_Cyclic", {{kind::kExternalTriggeringPoint, 1}}, Prop::AccessedPort, WIPER_SWC "/PpTick"},
      {WIPER_BEH "/WiperControl_Cyclic", {{kind::kExternalTriggeringPoint, 1}}, Prop::AccessedElement, WIPER_IFS "/If_Tick/Tick"},
      // inter-runnable variables of both kinds
      {WIPER_BEH "/IrvSpeed", {}, Prop::VariableCommunication, "0"},
      {WIPER_BEH "/IrvWipeCount", {}, Prop::VariableCommunication, "1"},
      {WIPER_BEH "/IrvWipeCount", {}, Prop::CalibrationAccess, "0"},
  });
  // The two are IrvSpeed and IrvWipeCount, one of each communication kind, so the count holds only
  // if both of the file's lists are gathered under the component type.
  EXPECT_EQ(Count(Find(WIPER_SWC), kind::kInterRunnableVariable), 2);
  EXPECT_EQ(Count(Find(WIPER_BEH "/WiperControl_Cyclic"), kind::kWaitPoint), 1);
  // These are Periodic and SpeedChanged, with bit positions 0 and 1 in the rows above.
  EXPECT_EQ(Count(Find(WIPER_BEH "/WiperControl_Cyclic"), kind::kActivationReason), 2);
}

// Every use of an area and a variable the file holds, written and read ones alike.
TEST_F(WiperWorkspace, AreaAndVariableUsesOfTheRunnables) {
  // The use is a set of bits, with 0 for no use at all, as in the last row. WiperControl_Mode uses
  // the two variables the opposite way round from WiperControl_Cyclic, so an answer that mixed up
  // reading and writing, or that ignored the runnable, would fail.
  const struct {
    const char* runnable;
    const char* element;
    int use;  // 1 can enter / read, 2 runs inside / write
  } cases[] = {
      {"/WiperControl_Cyclic", "/EA_Motor", 1},     {"/WiperControl_Cyclic", "/EA_Status", 2},
      {"/WiperControl_Cyclic", "/IrvSpeed", 1},     {"/WiperControl_Cyclic", "/IrvWipeCount", 2},
      {"/WiperControl_Mode", "/IrvWipeCount", 1},   {"/WiperControl_Mode", "/IrvSpeed", 2},
      {"/WiperControl_Wash", "/EA_Motor", 0},
  };
  for (const auto& c : cases) {
    // The paths are joined at run time here, as the table's entries are pointers and not literals.
    // The named strings keep the text alive while c_str() is in use.
    const std::string r = std::string(WIPER_BEH) + c.runnable, e = std::string(WIPER_BEH) + c.element;
    // Starting at -1 makes a call that succeeds without storing an answer fail, even in the row
    // that expects 0.
    int use = -1;
    ASSERT_EQ(t.Service()->GetRunnableUsage(Find(r.c_str()).Get(), Find(e.c_str()).Get(), &use), S_OK) << r << e;
    EXPECT_EQ(use, c.use) << r << e;
  }
}

// A save without a change writes the file as it was read.
TEST_F(WiperWorkspace, ASaveWithoutAChangeKeepsTheFile) {
  // The bytes must be taken before the save, which writes to the same file. Comparing bytes and
  // not models also catches changes in white space, line ends or attribute order that reading the
  // file again would hide. The error text in the next assertion is fetched only when the save
  // fails.
  const QByteArray before = FileBytes("wiper.arxml");
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(FileBytes("wiper.arxml"), before);
}

// The new properties written on elements that left them out land where AUTOSAR keeps them (the
// content model takes the file), change only those places and read back from the saved file.
TEST_F(WiperWorkspace, WritesLandInTheirAutosarPlaceAndReadBack) {
  // WiperControl_Diag answers false for concurrent invocation in the rows above because its file
  // entry leaves the property out, so this write has to add an element and find its place, not
  // just replace a text.
  auto diag = Find(WIPER_BEH "/WiperControl_Diag");
  Set(diag, Prop::CanBeInvokedConcurrently, true);
  Set(diag, Prop::MinimumStartInterval, 0.25);
  Set(diag, Prop::Symbol, QStringLiteral("Diag_Entry"));
  // This one is the opposite case: the call point already has a timeout of 0.01, which is replaced
  // where it stands.
  Set(Find(WIPER_BEH "/WiperControl_Cyclic/CallRun"), Prop::Timeout, 0.5);
  auto wait = Make(kind::kWaitPoint, diag, "WaitAck");
  Set(wait, Prop::Timeout, 0.1);
  // A wait point names an event of the behaviour by reference, so the event must exist first; this
  // one comes from the file.
  Ref(wait, Prop::WaitTrigger, Find(WIPER_BEH "/MSAE_Mode"));
  auto reason = Make(kind::kActivationReason, diag, "Acked");
  Set(reason, Prop::Symbol, QStringLiteral("Acked"));
  Set(reason, Prop::BitPosition, 3);
  // The reason belongs to the runnable, but the event points to it, so the reference can be set
  // only once the reason has been made.
  Ref(Find(WIPER_BEH "/MSAE_Mode"), Prop::ActivationReason, reason);
  // The last argument picks the communication kind: 1 here reads back as VariableCommunication 1,
  // and leaving it out for IrvCount reads back as 0. The two therefore have to land in different
  // lists of the behaviour.
  Make(kind::kInterRunnableVariable, Find(WIPER_SWC), "IrvMode", 1);
  Make(kind::kInterRunnableVariable, Find(WIPER_SWC), "IrvCount");
  // The checks that follow look at the file on disk, so the save has to succeed before they mean
  // anything; hence an assertion that ends the test.
  ASSERT_EQ(mr::test::SaveChecked(t.Root()), S_OK) << mr::com::TakeErrorInfo().description.toStdString();
  EXPECT_EQ(SchemaIssues("wiper.arxml"), "");
  const QByteArray text = FileBytes("wiper.arxml");
  // The tags are looked for in the raw text because a reader and a writer that shared the same
  // wrong tag would still agree with each other when the model is read back.
  EXPECT_TRUE(text.contains("<SHORT-NAME>IrvMode</SHORT-NAME>"));
  EXPECT_TRUE(text.contains("<SYMBOL>Diag_Entry</SYMBOL>"));
  EXPECT_TRUE(text.contains("<CAN-BE-INVOKED-CONCURRENTLY>true</CAN-BE-INVOKED-CONCURRENTLY>"));
  EXPECT_TRUE(text.contains("<BIT-POSITION>3</BIT-POSITION>"));
  // The file keeps its own line ends and indentation around what was written.
  EXPECT_EQ(text.count("\n"), text.count("\r\n"));
  // A second model loads the saved file, so the values below cannot come from what the first model
  // still holds in memory.
  mr::objsrv::TestingModel again;
  Reload(&again);
  CheckRows(again.model(), {
      {WIPER_BEH "/WiperControl_Diag", {}, Prop::CanBeInvokedConcurrently, "true"},
      {WIPER_BEH "/WiperControl_Diag", {}, Prop::MinimumStartInterval, "0.25"},
      {WIPER_BEH "/WiperControl_Diag", {}, Prop::Symbol, "Diag_Entry"},
      {WIPER_BEH "/WiperControl_Cyclic/CallRun", {}, Prop::Timeout, "0.5"},
      {WIPER_BEH "/WiperControl_Diag/WaitAck", {}, Prop::Timeout, "0.1"},
      {WIPER_BEH "/WiperControl_Diag/WaitAck", {}, Prop::WaitTrigger, WIPER_BEH "/MSAE_Mode"},
      {WIPER_BEH "/WiperControl_Diag/Acked", {}, Prop::BitPosition, "3"},
      {WIPER_BEH "/MSAE_Mode", {}, Prop::ActivationReason, WIPER_BEH "/WiperControl_Diag/Acked"},
      {WIPER_BEH "/IrvMode", {}, Prop::VariableCommunication, "1"},
      {WIPER_BEH "/IrvCount", {}, Prop::VariableCommunication, "0"},
  });
}

// The properties belong to their kinds only.
TEST_F(WiperWorkspace, OtherKindsHaveNoneOfThem) {
  // Each property is asked of an element close to one that does have it: a server call point has a
  // timeout but is not a runnable, and a runnable owns activation reasons but only events refer to
  // one through ActivationReason.
  const struct {
    const char* path;
    Prop prop;
  } cases[] = {
      {WIPER_BEH "/TE_Cyclic_20ms", Prop::Timeout},
      {WIPER_BEH "/WiperControl_Cyclic/ReadSpeed", Prop::Timeout},
      {WIPER_BEH "/WiperControl_Cyclic/CallRun", Prop::CanBeInvokedConcurrently},
      {WIPER_BEH "/EA_Motor", Prop::MinimumStartInterval},
      {WIPER_BEH "/WiperControl_Cyclic", Prop::ActivationReason},
  };
  for (const auto& c : cases) {
    QVariant v;
    // A property foreign to the kind is an error, unlike one that is merely left out:
    // WiperControl_Init has no start interval in the file and still answers 0. Callers can rely on
    // the result code to tell the two apart.
    EXPECT_EQ(Find(c.path)->GetProperty(c.prop, &v), E_INVALIDARG) << c.path;
    // The refused call leaves error information behind; taking it here keeps it from being
    // mistaken for that of a later call.
    mr::com::TakeErrorInfo();
  }
}

// The behaviour's lookups: the access points of a kind and the events that name a (port,
// element) pair of the type, found through the target's referrers; another type finds none.
TEST_F(WiperWorkspace, TheBehaviourLookupsFindWhatNamesAPair) {
  // The lookups are reached step by step: model, service interface, model access, element access,
  // and from there the behaviour interface. Each pointer is asserted before the next step calls
  // through it.
  const ComPtr<IModelServiceAPI> api = ComPtr<IModel>(&t.model()).As<IModelServiceAPI>();
  ASSERT_TRUE(api);
  ComPtr<IServiceModelAccess> access;
  ASSERT_EQ(api->GetModelAccess(&access), S_OK);
  ComPtr<IElementAccess> elements;
  ASSERT_EQ(access->GetElementAccess(&elements), S_OK);
  const ComPtr<IBehaviourLookups> lookups = elements.As<IBehaviourLookups>();
  ASSERT_TRUE(lookups);
  ComPtr<IAccessPointLookup> points;
  ComPtr<IEventLookup> events;
  // Both lookups are made for one component type and answer only for its behaviour, so the type is
  // given here and not with each search.
  ASSERT_EQ(lookups->GetBehaviourLookups(Find(WIPER_SWC).Get(), &points, &events), S_OK);
  ASSERT_TRUE(points && events);
  // Collections count from 1, so the loop includes n. With n starting at 0, a failed count gives
  // an empty list.
  const auto paths = [](ICollection* c) {
    QStringList out;
    int n = 0;
    c->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> e;
      c->GetItem(i, &e);
      out << PathOf(e.Get());
    }
    // Sorting frees the comparison from the order in which the referrers are visited. It also sets
    // the order expected below: DREE_Speed comes before DRE_Speed, since 'E' sorts before '_'.
    out.sort();
    return out;
  };
  ComPtr<ICollection> found;
  // Port, element and kind must all match. The rows above hold a second server call point,
  // CallPark, which must not turn up.
  ASSERT_EQ(points->FindAccessPoints(Find(WIPER_SWC "/RpMotor").Get(), Find(WIPER_IFS "/If_Motor/Run").Get(),
                                     kind::kServerCallPoint, &found),
            S_OK);
  EXPECT_EQ(paths(found.Get()), QStringList{QStringLiteral(WIPER_BEH "/WiperControl_Cyclic/CallRun")});
  // Of another kind: none.
  ASSERT_EQ(points->FindAccessPoints(Find(WIPER_SWC "/RpMotor").Get(), Find(WIPER_IFS "/If_Motor/Run").Get(),
                                     kind::kDataAccessPoint, &found),
            S_OK);
  // A search without a hit still succeeds and hands out a collection, an empty one; paths()
  // depends on that, as it calls through the pointer without a test.
  EXPECT_TRUE(paths(found.Get()).isEmpty());
  // Events are searched without a kind, so events of different kinds that name the same pair come
  // back together.
  ASSERT_EQ(events->FindEvents(Find(WIPER_SWC "/RpSpeed").Get(), Find(WIPER_IFS "/If_Speed/Speed").Get(), &found), S_OK);
  EXPECT_EQ(paths(found.Get()), (QStringList{QStringLiteral(WIPER_BEH "/DREE_Speed"), QStringLiteral(WIPER_BEH "/DRE_Speed")}));
  // A port, not a component type, has no behaviour.
  EXPECT_EQ(lookups->GetBehaviourLookups(Find(WIPER_SWC "/RpSpeed").Get(), &points, &events), E_INVALIDARG);
  // The refusal just above is expected, so its error information is dropped before the test ends.
  mr::com::ClearErrorInfo();
}

#undef WIPER_SWC
#undef WIPER_BEH
#undef WIPER_IFS
#undef WIPER_MODES

}  // namespace
