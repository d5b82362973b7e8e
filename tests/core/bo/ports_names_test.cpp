#include <gtest/gtest.h>

#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/bo/short_names.h"
#include "model_builders.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"

namespace {

using namespace build;
using mr::com::ComPtr;

namespace os = mr::objsrv;
using mr::objsrv::IElement;
using mr::objsrv::TestingModel;

ComPtr<IElement> CompositionRef(const ComPtr<IElement>& e, Prop p) {
  ComPtr<IElement> r;
  EXPECT_TRUE(SUCCEEDED(bo::ReadRef(e.Get(), p, &r)));
  return r;
}

struct Composition : ::testing::Test {
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("Swc");
  ComPtr<IElement> sr = t.Interface(pkg, "If", 1);
  ComPtr<IElement> type = t.ComponentType(pkg, "Comp", 77);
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
  EXPECT_EQ(IsProvidingInContext(outerP.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsRequiringInContext(outerP.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsProvidingInContext(innerP.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsProvidingInContext(outerR.Get(), kindObject.Get(), &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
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
    VARIANT_BOOL own = 7;
    const std::string what = (os::NameOf(c.port.Get()) + " in " + os::NameOf(c.context.Get())).toStdString();
    EXPECT_EQ(IsPortOfContext(c.port.Get(), c.context.Get(), &own), S_OK) << what;
    EXPECT_EQ(own, c.own) << what;
  }
  int kind = -1;
  EXPECT_EQ(GetPortInterfaceKindOfPort(outerP.Get(), &kind), S_OK);
  EXPECT_EQ(kind, 1);
  auto bare = t.Port(inner, "Bare", 0, nullptr);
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
  ASSERT_EQ(t.Root()->FindByKey(os::kind::kPortPrototype, os::KeyOf(outerP.Get()), &again), S_OK);
  ModelObjectPair a{outerP.Get(), innerP.Get()}, same{again.Get(), innerP.Get()};
  ModelObjectPair b{innerP.Get(), outerP.Get()};
  EXPECT_TRUE(ModelObjectPairEqual(a, same));
  EXPECT_FALSE(ModelObjectPairEqual(a, b));
  EXPECT_NE(ModelObjectPairLess(a, b), ModelObjectPairLess(b, a));
  EXPECT_FALSE(ModelObjectPairLess(a, same));
}

TEST_F(Composition, InvertDirectionOfNvBlockModePorts) {
  auto nv = t.ComponentType(pkg, "Nv", 272);
  auto mode = t.Interface(pkg, "M", 4);
  auto port = t.Port(nv, "P", 1, mode);
  VARIANT_BOOL b = VARIANT_TRUE;
  EXPECT_EQ(CanInvertPortDirection(port.Get(), 0, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(CanInvertPortDirection(port.Get(), 1, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
}

TEST_F(Composition, ConnectPorts) {
  auto proto = t.Prototype(kindObject, "Proto", inner);
  PortSelection none;
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerP.Get(), none, 1, true), S_OK);
  EXPECT_TRUE(vmodel::Children(kindObject.Get(), os::kind::kConnector).empty());
  PortSelection one{{proto, innerP}};
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerP.Get(), one, 0, true), S_OK)
      << mr::com::TakeErrorInfo().description.toStdString();
  ASSERT_EQ(vmodel::Children(kindObject.Get(), os::kind::kConnector).size(), 1u);
  auto first = vmodel::Children(kindObject.Get(), os::kind::kConnector)[0];
  EXPECT_EQ(os::NameOf(first.Get()), "Proto_InnerP_OuterP");
  EXPECT_EQ(os::KeyOf(CompositionRef(first, Prop::FirstPort).Get()), os::KeyOf(innerP.Get()));  // mode 0: the entry end first
  EXPECT_EQ(os::KeyOf(CompositionRef(first, Prop::FirstComponent).Get()), os::KeyOf(proto.Get()));
  EXPECT_EQ(os::KeyOf(CompositionRef(first, Prop::SecondPort).Get()), os::KeyOf(outerP.Get()));
  // Connecting again replaces the connector at the ends; between an inner and an outer port it
  // is a delegation connector, whose first end is the inner one in either orientation.
  EXPECT_EQ(ConnectPortInComposition(type.Get(), nullptr, outerP.Get(), one, 1, true), S_OK);
  ASSERT_EQ(vmodel::Children(kindObject.Get(), os::kind::kConnector).size(), 1u);
  auto again = vmodel::Children(kindObject.Get(), os::kind::kConnector)[0];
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
  EXPECT_EQ(CreateConnector(kindObject.Get(), type.Get(), innerP.Get(), a.Get(), outerR.Get(), type.Get(), &same), S_OK);
  auto all = vmodel::Children(kindObject.Get(), os::kind::kConnector);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(os::NameOf(all[0].Get()), "A_InnerP_OuterR");
  EXPECT_EQ(os::NameOf(all[1].Get()), "B_InnerP_OuterR");
  EXPECT_EQ(os::NameOf(all[2].Get()), "A_InnerP_OuterR_1");
  ComPtr<IElement> port, prototype;
  EXPECT_EQ(GetConnectorEnd(all[2].Get(), 2, &port, &prototype), S_FALSE);  // the outer end
  EXPECT_EQ(os::KeyOf(port.Get()), os::KeyOf(outerR.Get()));
  EXPECT_FALSE(prototype);
  // Two inner ports are joined by an assembly connector in the given order.
  ComPtr<IElement> assembly;
  EXPECT_EQ(CreateConnector(kindObject.Get(), type.Get(), innerP.Get(), a.Get(), innerPR.Get(), b.Get(), &assembly), S_OK);
  EXPECT_EQ(GetConnectorEnd(assembly.Get(), 2, &port, &prototype), S_OK);
  EXPECT_EQ(os::KeyOf(port.Get()), os::KeyOf(innerPR.Get()));
  EXPECT_EQ(os::KeyOf(prototype.Get()), os::KeyOf(b.Get()));
}

TEST(DefaultNames, Patterns) {
  fake::Model m;
  Element* ct = m.New(72, "CT");
  Element* run = ct->Add(39, "Run");
  Element* port = ct->Add(78, "Port")->Set(Prop::Direction, 1);
  Element* de = m.New(71, "De");
  EXPECT_EQ(MakeDefaultAccessName(port, de, 2, true), "READ_Port_De");
  EXPECT_EQ(MakeDefaultAccessName(port, de, 1, true), "REC_Port_De");
  EXPECT_EQ(MakeDefaultAccessName(port, de, 2, false), "WRITE_Port_De");
  EXPECT_EQ(MakeDefaultAccessName(port, de, 3, false), "SEND_Port_De");
  EXPECT_EQ(MakeDefaultAccessName(port, de, 0, false), "Port_De");
  EXPECT_EQ(MakeDefaultAccessName(m.New(78, ""), de, 0, false), "D_De");
  EXPECT_EQ(MakeDefaultDataReceivedEventName(run, port, de), "DRT_Run_Port_De");
  EXPECT_EQ(MakeDefaultOperationInvokedEventName(run, port, de), "OIT_Run_Port_De");
  EXPECT_EQ(MakeDefaultModeSwitchEventName(run, port), "SWITCH_Run_Port");
  EXPECT_EQ(MakeDefaultServerCallPointName(port, de, 1), "SC_Port_De");
  EXPECT_EQ(MakeDefaultServerCallPointName(port, de, 0), "AC_Port_De");
  EXPECT_EQ(MakeDefaultEventName(m.New(39, "StartupInit")), "StartupInitEvent");
  EXPECT_EQ(MakeDefaultEventName(m.New(39, "Startup")), "Startup_InitEvent");
  EXPECT_EQ(MakeDefaultEventName(m.New(39, "InitStartup")), "InitStartup_InitEvent");
  EXPECT_EQ(MakeDefaultTimingEventName(run, -1), "TMT_Run");
  EXPECT_EQ(MakeDefaultTimingEventName(run, 3), "TMT_3_Run");
  EXPECT_EQ(MakeDefaultTimerEventName(run), "TMT_Run");
  ct->Add(36, "TMT_2_Run")->Ref(Prop::Runnable, run);
  ct->Add(36, "TMT_7_Run")->Ref(Prop::Runnable, run);
  EXPECT_EQ(MakeDefaultTimerEventName(run), "TMT_8_Run");
  EXPECT_EQ(MakeDefaultModeSwitchTriggerName(run), "MST_Run_0");
  run->Add(216, "MST_Run_0");
  run->Add(216, "MST_Run_4");
  EXPECT_EQ(MakeDefaultModeSwitchTriggerName(run), "MST_Run_5");
  Element* run2 = ct->Add(39, "R2");
  run2->Add(216, "Foo_Bar");
  EXPECT_EQ(MakeDefaultModeSwitchTriggerName(run2), "MST_R2_1");
  Element* bad = m.New(39, "Bad")->Fail("GetShortName", E_FAIL);
  EXPECT_EQ(MakeDefaultDataReceivedEventName(bad, port, de), "");
  EXPECT_THROW(MakeDefaultRextName(bad, port, de), mr::com::ComError);
  EXPECT_EQ(GetCachedQualifiedName(m.New(62, "T"), 0), "T");
  EXPECT_EQ(GetCachedQualifiedName(nullptr, 0), "");
  Element* call = m.New(166, "C")->Set(P::CallKind, 2);
  QString key;
  call->GetKey(&key);
  EXPECT_TRUE(key.startsWith('{'));
  TruncateShortName(key, 128);
  EXPECT_TRUE(key.startsWith("D_"));
  EXPECT_TRUE(key.endsWith("_"));
  EXPECT_EQ(GetServerCallPointKeyName(call), key);
  EXPECT_EQ(GetServerCallPointKeyName(m.New(166, "C")->Set(P::CallKind, 1)), "");
}

TEST(ElementLabels, LabelOrName) {
  fake::Model m;
  QString t = "x";
  EXPECT_EQ(GetDisplayLabel(m.New(39, "Run")->Label("Shown"), &t), S_OK);
  EXPECT_EQ(t, "Shown");
  EXPECT_EQ(GetDisplayLabel(m.New(39, "Run")->Label(""), &t), S_OK);
  EXPECT_EQ(t, "Run");
  EXPECT_EQ(GetDisplayLabel(m.New(39, ""), &t), S_OK);
  EXPECT_TRUE(t.isEmpty());
  EXPECT_EQ(GetDisplayLabel(nullptr, &t), E_INVALIDARG);
}

}  // namespace
