/*
 * Checks the port queries, the connector creation and the default names and labels against a
 * testing model. The Composition fixture gives each of its tests a fresh composition with outer
 * ports and a second component type with inner ports; the tests add prototypes where a connector
 * needs them. Connectors are then read back as children of the composition's kind object, or of
 * the ECU composition itself, and compared by name and by the keys of their ends. The name and
 * label tests build small models of their own, and some of their expectations depend on elements
 * created a few lines earlier.
 */
#include <gtest/gtest.h>

#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/bo/short_names.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"

namespace {

using mr::objsrv::Prop;
using mr::com::ComPtr;

namespace os = mr::objsrv;
using mr::objsrv::IElement;
using mr::objsrv::TestingModel;

// Accepts any success code, so an unset reference may come back as a null pointer without failing
// here. EXPECT is used because gtest's ASSERT macros cannot stand in a function that returns a
// value.
ComPtr<IElement> CompositionRef(const ComPtr<IElement>& e, Prop p) {
  ComPtr<IElement> r;
  EXPECT_TRUE(SUCCEEDED(bo::ReadRef(e.Get(), p, &r)));
  return r;
}

// The members are initialised in the order of their declaration and each builds on earlier ones,
// so the model has to come first and a type before its ports. The number given to Port is the
// direction: 0 for a P-port, 1 for an R-port, 2 for a PR-port.
struct Composition : ::testing::Test {
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("Swc");
  ComPtr<IElement> sr = t.Interface(pkg, "If", 1);
  ComPtr<IElement> type = t.ComponentType(pkg, "Comp", 77);
  // Ports hang on the component type, but prototypes and connectors hang on its kind object, which
  // is also the context the direction queries take. The lambda can run here because type is
  // already initialised.
  ComPtr<IElement> kindObject = [&] {
    ComPtr<IElement> k;
    bo::GetComponentKindObject(type.Get(), &k);
    return k;
  }();
  ComPtr<IElement> inner = t.ComponentType(pkg, "Inner", 73);
  ComPtr<IElement> outerP = t.Port(type, "OuterP", 0, sr);
  ComPtr<IElement> outerR = t.Port(type, "OuterR", 1, sr);
  ComPtr<IElement> innerP = t.Port(inner, "InnerP", 0, sr);
  ComPtr<IElement> innerPR = t.Port(inner, "InnerPR", 2, sr);
};

TEST_F(Composition, DirectionsInContext) {
  VARIANT_BOOL b = VARIANT_FALSE;
  // An outer port is seen from inside its composition, where its direction is reversed: the
  // provided port OuterP has to be fed by an inner port, so it counts as requiring, and OuterR
  // counts as providing. InnerP is not a port of the composition and keeps its own direction.
  EXPECT_EQ(IsProvidingInContext(outerP.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsRequiringInContext(outerP.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsProvidingInContext(innerP.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsProvidingInContext(outerR.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  // A PR-port answers yes to both questions, so reversing it would make no difference.
  EXPECT_EQ(IsProvidingInContext(innerPR.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsRequiringInContext(innerPR.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  // A context that is neither: P-ports provide, R-ports require.
  auto neither = t.DataType(pkg, "X");
  EXPECT_EQ(IsProvidingInContext(outerP.Get(), neither.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsRequiringInContext(outerR.Get(), neither.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
}

TEST_F(Composition, PortsOfTheContextAndTheirInterfaces) {
  // An ECU composition has no kind object in between; the element itself is the context.
  auto ecu = t.Create(os::kind::kEcuSwComposition, pkg, "Ecu");
  auto ecuPort = t.Port(ecu, "EcuP", 0, sr);
  const struct {
    ComPtr<IElement> port, context;
    VARIANT_BOOL own;
  } cases[] = {{outerP, kindObject, VARIANT_TRUE},
               {innerP, kindObject, VARIANT_FALSE},
               {ecuPort, ecu, VARIANT_TRUE},
               {outerP, ecu, VARIANT_FALSE},
               {outerP, sr, VARIANT_FALSE}};  // a context that is no composition owns no port
  for (const auto& c : cases) {
    // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a call that leaves the result
    // unwritten fails the comparison in each row.
    VARIANT_BOOL own = 7;
    const std::string what = (os::NameOf(c.port.Get()) + " in " + os::NameOf(c.context.Get())).toStdString();
    EXPECT_EQ(IsPortOfContext(c.port.Get(), c.context.Get(), &own), S_OK) << what;
    EXPECT_EQ(own, c.own) << what;
  }
  int kind = -1;
  EXPECT_EQ(GetPortInterfaceKindOfPort(outerP.Get(), &kind), S_OK);
  EXPECT_EQ(kind, 1);
  auto bare = t.Port(inner, "Bare", 0, nullptr);
  // A port without an interface is an error for the kind query, while the flag query below answers
  // the same port with S_FALSE. Callers have to handle the two differently.
  EXPECT_EQ(GetPortInterfaceKindOfPort(bare.Get(), &kind), E_POINTER);
  // The flag of the port's interface is its service flag.
  VARIANT_BOOL flag = 7;
  EXPECT_EQ(GetPortInterfaceFlagOfPort(outerP.Get(), &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  ASSERT_EQ(sr->SetProperty(Prop::IsService, true), S_OK);
  EXPECT_EQ(GetPortInterfaceFlagOfPort(outerP.Get(), &flag), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  EXPECT_EQ(GetPortInterfaceFlagOfPort(bare.Get(), &flag), S_FALSE);
  // Pairs of model objects compare by identity, in the identity order.
  ComPtr<IElement> again;
  // Looks the port up anew by its key, so that the comparison has to rest on the identity of the
  // object and not on the pointer it was first reached by.
  ASSERT_EQ(t.Root()->FindByKey(os::kind::kPortPrototype, os::KeyOf(outerP.Get()), &again), S_OK);
  ModelObjectPair a{outerP.Get(), innerP.Get()}, same{again.Get(), innerP.Get()};
  ModelObjectPair b{innerP.Get(), outerP.Get()};
  EXPECT_TRUE(ModelObjectPairEqual(a, same));
  EXPECT_FALSE(ModelObjectPairEqual(a, b));
  // Of two different pairs exactly one comes before the other, and a pair never comes before its
  // equal. Sorted containers rely on both.
  EXPECT_NE(ModelObjectPairLess(a, b), ModelObjectPairLess(b, a));
  EXPECT_FALSE(ModelObjectPairLess(a, same));
}

TEST_F(Composition, InvertDirectionOfNvBlockModePorts) {
  auto nv = t.ComponentType(pkg, "Nv", 272);
  auto mode = t.Interface(pkg, "M", 4);
  auto port = t.Port(nv, "P", 1, mode);
  VARIANT_BOOL b = VARIANT_TRUE;
  // The same R-port with a mode interface is refused for argument 0 and accepted for 1. The result
  // starts as the opposite of what each call should give, so a missing write would show.
  EXPECT_EQ(CanInvertPortDirection(port.Get(), 0, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(CanInvertPortDirection(port.Get(), 1, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
}

TEST_F(Composition, ConnectPorts) {
  auto proto = t.Prototype(kindObject, "Proto", inner);
  PortSelection none;
  // An empty selection is a success that creates nothing.
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerP.Get(), none, 1, true), S_OK);
  EXPECT_TRUE(vmodel::Children(kindObject.Get(), os::kind::kConnector).empty());
  // Each entry pairs a prototype with a port of its type. The port alone would not do, since
  // several prototypes can share one component type.
  PortSelection one{{proto, innerP}};
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerP.Get(), one, 0, true), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(vmodel::Children(kindObject.Get(), os::kind::kConnector).size(), 1u);
  auto first = vmodel::Children(kindObject.Get(), os::kind::kConnector)[0];
  // The name joins the ends in the order of the mode. An inner end gives prototype and port, the
  // outer end only its port, since it has no prototype.
  EXPECT_EQ(os::NameOf(first.Get()), "Proto_InnerP_OuterP");
  EXPECT_EQ(os::KeyOf(CompositionRef(first, Prop::FirstPort).Get()), os::KeyOf(innerP.Get()));  // mode 0: the entry end first
  EXPECT_EQ(os::KeyOf(CompositionRef(first, Prop::FirstComponent).Get()), os::KeyOf(proto.Get()));
  EXPECT_EQ(os::KeyOf(CompositionRef(first, Prop::SecondPort).Get()), os::KeyOf(outerP.Get()));
  // Connecting again replaces the connector at the ends; between an inner and an outer port it
  // is a delegation connector, whose first end is the inner one in either orientation.
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerP.Get(), one, 1, true), S_OK);
  ASSERT_EQ(vmodel::Children(kindObject.Get(), os::kind::kConnector).size(), 1u);
  auto again = vmodel::Children(kindObject.Get(), os::kind::kConnector)[0];
  // Only the name follows the mode: with mode 1 it starts with the outer port, while the
  // references below keep the inner end first. The orientation therefore cannot be told from the
  // ends of a delegation connector.
  EXPECT_EQ(os::NameOf(again.Get()), "OuterP_Proto_InnerP");
  EXPECT_EQ(os::KeyOf(CompositionRef(again, Prop::FirstPort).Get()), os::KeyOf(innerP.Get()));
  EXPECT_EQ(os::KeyOf(CompositionRef(again, Prop::SecondPort).Get()), os::KeyOf(outerP.Get()));
  // Mode 2 with a given port of another kind than PR: nothing new, old ones removed.
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerP.Get(), one, 2, true), S_OK);
  EXPECT_TRUE(vmodel::Children(kindObject.Get(), os::kind::kConnector).empty());
  EXPECT_EQ(ConnectPortInComposition(nullptr, nullptr, outerP.Get(), one, 1, true), E_INVALIDARG);
}

TEST_F(Composition, ConnectorsOfOneEndGetNamesOfTheirOwn) {
  auto a = t.Prototype(kindObject, "A", inner);
  auto b = t.Prototype(kindObject, "B", inner);
  // Without the variant flag the earlier connectors stay, so two connectors share an end.
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerR.Get(), {{a, innerP}}, 0, false), S_OK);
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerR.Get(), {{b, innerP}}, 0, false), S_OK);
  ComPtr<IElement> same;
  // The outer end is marked by passing the composition type where an inner end passes its
  // prototype. These ends equal those of the first connector, so the plain name is taken and the
  // new one gets the suffix _1.
  EXPECT_EQ(CreateConnector(kindObject.Get(), type.Get(), innerP.Get(), a.Get(), outerR.Get(), type.Get(), &same), S_OK);
  auto all = vmodel::Children(kindObject.Get(), os::kind::kConnector);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(os::NameOf(all[0].Get()), "A_InnerP_OuterR");
  EXPECT_EQ(os::NameOf(all[1].Get()), "B_InnerP_OuterR");
  EXPECT_EQ(os::NameOf(all[2].Get()), "A_InnerP_OuterR_1");
  ComPtr<IElement> port, prototype;
  // S_FALSE here means that the end has a port but no prototype; the port is still delivered, so a
  // caller must not treat this code as an empty result.
  EXPECT_EQ(GetConnectorEnd(all[2].Get(), 2, &port, &prototype), S_FALSE);  // the outer end
  EXPECT_EQ(os::KeyOf(port.Get()), os::KeyOf(outerR.Get()));
  EXPECT_FALSE(prototype);
  // Given outer end first, the delegation still names the inner end with its prototype.
  ComPtr<IElement> swapped;
  EXPECT_EQ(CreateConnector(kindObject.Get(), type.Get(), outerR.Get(), type.Get(), innerP.Get(), a.Get(), &swapped), S_OK);
  EXPECT_EQ(GetConnectorEnd(swapped.Get(), 1, &port, &prototype), S_OK);
  EXPECT_EQ(os::KeyOf(port.Get()), os::KeyOf(innerP.Get()));
  EXPECT_EQ(os::KeyOf(prototype.Get()), os::KeyOf(a.Get()));
  // Two inner ports are joined by an assembly connector in the given order.
  ComPtr<IElement> assembly;
  EXPECT_EQ(CreateConnector(kindObject.Get(), type.Get(), innerP.Get(), a.Get(), innerPR.Get(), b.Get(), &assembly), S_OK);
  EXPECT_EQ(GetConnectorEnd(assembly.Get(), 2, &port, &prototype), S_OK);
  EXPECT_EQ(os::KeyOf(port.Get()), os::KeyOf(innerPR.Get()));
  EXPECT_EQ(os::KeyOf(prototype.Get()), os::KeyOf(b.Get()));
}

// An ECU software composition holds its prototypes, ports and connectors itself.
TEST_F(Composition, ConnectPortsOfAnEcuComposition) {
  auto ecu = t.Create(os::kind::kEcuSwComposition, pkg, "Ecu");
  // The prototype is created on the ECU composition directly, where the tests above use the kind
  // object.
  auto proto = t.Prototype(ecu, "Proto", inner);
  auto ecuPort = t.Port(ecu, "EcuP", 0, sr);
  PortSelection one{{proto, innerP}};
  EXPECT_EQ(ConnectPortInCompositionObject(ecu.Get(), nullptr, ecuPort.Get(), one, 0, true), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  auto connectors = vmodel::Children(ecu.Get(), os::kind::kConnector);
  ASSERT_EQ(connectors.size(), 1u);
  EXPECT_EQ(os::NameOf(connectors[0].Get()), "Proto_InnerP_EcuP");
  EXPECT_EQ(os::KeyOf(CompositionRef(connectors[0], Prop::FirstPort).Get()), os::KeyOf(innerP.Get()));
  EXPECT_EQ(os::KeyOf(CompositionRef(connectors[0], Prop::SecondPort).Get()), os::KeyOf(ecuPort.Get()));
  EXPECT_EQ(ConnectPortInCompositionObject(nullptr, nullptr, ecuPort.Get(), one, 0, true), E_INVALIDARG);
  EXPECT_EQ(ConnectPortInCompositionObject(ecu.Get(), nullptr, nullptr, one, 0, true), E_INVALIDARG);
}

TEST(DefaultNames, Patterns) {
  TestingModel t;
  auto pkg = t.Package("Names");
  auto ct = t.ComponentType(pkg, "CT", os::kind::kApplicationComponentKind);
  auto run = t.Create(os::kind::kRunnable, ct, "Run");
  auto port = t.Port(ct, "Port", 1, nullptr);
  auto de = t.DataElement(t.Interface(pkg, "If", 1), "De", nullptr);
  // The number picks the prefix together with the flag: 2 gives READ when the flag is true and
  // WRITE when it is false. With 0 there is no prefix at all.
  EXPECT_EQ(MakeDefaultAccessName(port.Get(), de.Get(), 2, true), "READ_Port_De");
  EXPECT_EQ(MakeDefaultAccessName(port.Get(), de.Get(), 1, true), "REC_Port_De");
  EXPECT_EQ(MakeDefaultAccessName(port.Get(), de.Get(), 2, false), "WRITE_Port_De");
  EXPECT_EQ(MakeDefaultAccessName(port.Get(), de.Get(), 3, false), "SEND_Port_De");
  EXPECT_EQ(MakeDefaultAccessName(port.Get(), de.Get(), 0, false), "Port_De");
  EXPECT_EQ(MakeDefaultDataReceivedEventName(run.Get(), port.Get(), de.Get()), "DRT_Run_Port_De");
  EXPECT_EQ(MakeDefaultOperationInvokedEventName(run.Get(), port.Get(), de.Get()), "OIT_Run_Port_De");
  EXPECT_EQ(MakeDefaultModeSwitchEventName(run.Get(), port.Get()), "SWITCH_Run_Port");
  EXPECT_EQ(MakeDefaultServerCallPointName(port.Get(), de.Get(), 1), "SC_Port_De");
  EXPECT_EQ(MakeDefaultServerCallPointName(port.Get(), de.Get(), 0), "AC_Port_De");
  // A runnable name that ends in Init only gets Event appended; any other gets _InitEvent.
  // InitStartup shows that Init counts at the end of the name alone.
  const struct {
    const char* runnable;
    const char* event;
  } inits[] = {{"StartupInit", "StartupInitEvent"}, {"Startup", "Startup_InitEvent"},
               {"InitStartup", "InitStartup_InitEvent"}};
  for (const auto& c : inits)
    EXPECT_EQ(MakeDefaultEventName(t.Create(os::kind::kRunnable, ct, c.runnable).Get()), c.event) << c.runnable;
  // A negative number is left out of the name.
  EXPECT_EQ(MakeDefaultTimingEventName(run.Get(), -1), "TMT_Run");
  EXPECT_EQ(MakeDefaultTimingEventName(run.Get(), 3), "TMT_3_Run");
  EXPECT_EQ(MakeDefaultTimerEventName(run.Get()), "TMT_Run");
  // The next number is one above the highest in use, not the first gap or the count: with 2 and 7
  // taken the result is 8. Without any timing event the name carried no number.
  t.SetRef(t.Create(os::kind::kTimingEvent, ct, "TMT_2_Run"), Prop::Runnable, run);
  t.SetRef(t.Create(os::kind::kTimingEvent, ct, "TMT_7_Run"), Prop::Runnable, run);
  EXPECT_EQ(MakeDefaultTimerEventName(run.Get()), "TMT_8_Run");
  // Unlike timer events, mode switch triggers are numbered from the start, beginning with 0.
  // Points 0 and 4 then lead to 5.
  EXPECT_EQ(MakeDefaultModeSwitchTriggerName(run.Get()), "MST_Run_0");
  t.Create(os::kind::kModeSwitchPoint, run, "MST_Run_0");
  t.Create(os::kind::kModeSwitchPoint, run, "MST_Run_4");
  EXPECT_EQ(MakeDefaultModeSwitchTriggerName(run.Get()), "MST_Run_5");
  auto run2 = t.Create(os::kind::kRunnable, ct, "R2");
  t.Create(os::kind::kModeSwitchPoint, run2, "Foo_Bar");
  // A switch point whose name holds no number still has an effect: the result is 1, not the 0
  // given to a runnable without points.
  EXPECT_EQ(MakeDefaultModeSwitchTriggerName(run2.Get()), "MST_R2_1");
  // A runnable deleted meanwhile has no name to give.
  auto bad = t.Create(os::kind::kRunnable, ct, "Bad");
  ASSERT_EQ(bad->Delete(), S_OK);
  EXPECT_EQ(MakeDefaultDataReceivedEventName(bad.Get(), port.Get(), de.Get()), "");
  // For the same deleted runnable this function throws, while the one above returns an empty name.
  // The error info is cleared afterwards so that it does not carry over into later checks.
  EXPECT_THROW(MakeDefaultRextName(bad.Get(), port.Get(), de.Get()), mr::com::ComError);
  mr::com::ClearErrorInfo();
  EXPECT_EQ(GetCachedQualifiedName(t.DataType(pkg, "T").Get(), 0), "T");
  EXPECT_EQ(GetCachedQualifiedName(nullptr, 0), "");
  auto call = t.Create(os::kind::kServerCallPoint, run, "C", 2);
  // The expected name is derived from the key with TruncateShortName instead of being written out.
  // The key starts with a brace, which a short name cannot hold, hence the D_ in front and the
  // underscore at the end.
  QString key = os::KeyOf(call.Get());
  EXPECT_TRUE(key.startsWith('{'));
  TruncateShortName(key, 128);
  EXPECT_TRUE(key.startsWith("D_"));
  EXPECT_TRUE(key.endsWith("_"));
  EXPECT_EQ(GetServerCallPointKeyName(call.Get()), key);
  // The last argument of Create decides: the call point made with 2 above has a key name, this one
  // made with 1 has none.
  EXPECT_EQ(GetServerCallPointKeyName(t.Create(os::kind::kServerCallPoint, run, "S", 1).Get()), "");
}

// Constants, values and compu scales carry a label; other elements show their short name.
TEST(ElementLabels, LabelOrName) {
  TestingModel t;
  auto pkg = t.Package("Labels");
  auto labelled = t.Create(os::kind::kConstant, pkg, "Run");
  ASSERT_EQ(bo::Query<os::ILabel>(labelled.Get())->SetLabel("Shown"), S_OK);
  QString text = "x";
  EXPECT_EQ(GetDisplayLabel(labelled.Get(), &text), S_OK);
  EXPECT_EQ(text, "Shown");
  EXPECT_EQ(GetDisplayLabel(t.Create(os::kind::kConstant, pkg, "Plain").Get(), &text), S_OK);
  EXPECT_EQ(text, "Plain");
  // A runnable is shown by its short name, which proves that the query does not depend on the
  // element having a label.
  EXPECT_EQ(GetDisplayLabel(t.Create(os::kind::kRunnable, t.ComponentType(pkg, "Ct"), "R").Get(), &text), S_OK);
  EXPECT_EQ(text, "R");
  // A compu scale has no short name: without a label its text is empty.
  ComPtr<IElement> content, scale;
  auto cm = t.Create(os::kind::kCompuMethod, pkg, "Cm");
  ASSERT_EQ(cm->CreateChild(os::kind::kCompuContent, QString(), 1, &content), S_OK);
  ASSERT_EQ(content->CreateChild(os::kind::kCompuScale, QString(), -1, &scale), S_OK);
  EXPECT_EQ(GetDisplayLabel(scale.Get(), &text), S_OK);
  // The text still holds "R" from the check above, so the call must overwrite it. Qt tells an
  // empty string from a null one, and the result has to be the empty, non-null kind.
  EXPECT_TRUE(text.isEmpty());
  EXPECT_FALSE(text.isNull());
  EXPECT_EQ(GetDisplayLabel(nullptr, &text), E_INVALIDARG);
}

}  // namespace
