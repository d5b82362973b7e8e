#include <gtest/gtest.h>

#include "core/bo/port_queries.h"
#include "core/bo/short_names.h"
#include "model_builders.h"
#include "platform/com/comerror.h"

namespace {

using namespace build;
using mr::com::ComPtr;

struct Composition : ::testing::Test {
  fake::Model m;
  Element* type = m.New(72, "Comp")->Set(Prop::ComponentKind, 77);
  Element* kindObject = type->Facet(77);
  Element* inner = m.New(72, "Inner");
  Element* outerP = type->Add(78, "OuterP")->Set(Prop::Direction, 0);
  Element* outerR = type->Add(78, "OuterR")->Set(Prop::Direction, 1);
  Element* innerP = inner->Add(78, "InnerP")->Set(Prop::Direction, 0);
  Element* innerPR = inner->Add(78, "InnerPR")->Set(Prop::Direction, 2);
};

TEST_F(Composition, DirectionsInContext) {
  VARIANT_BOOL b = VARIANT_FALSE;
  EXPECT_EQ(IsProvidingInContext(outerP, kindObject, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(IsRequiringInContext(outerP, kindObject, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsProvidingInContext(innerP, kindObject, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsProvidingInContext(outerR, kindObject, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsProvidingInContext(innerPR, kindObject, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsRequiringInContext(innerPR, kindObject, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  // A context that is neither: P-ports provide, R-ports require.
  Element* neither = m.New(62, "X");
  EXPECT_EQ(IsProvidingInContext(outerP, neither, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
  EXPECT_EQ(IsRequiringInContext(outerR, neither, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
}

TEST_F(Composition, InvertDirectionOfNvBlockModePorts) {
  Element* nv = m.New(72, "Nv")->Set(Prop::ComponentKind, 272);
  nv->Facet(272);
  Element* mode = m.New(70, "M")->Set(Prop::InterfaceKind, 4);
  Element* port = nv->Add(78, "P")->Set(Prop::Direction, 1)->Ref(Prop::PortInterface, mode);
  VARIANT_BOOL b = VARIANT_TRUE;
  EXPECT_EQ(CanInvertPortDirection(port, 0, &b), S_OK);
  EXPECT_EQ(b, VARIANT_FALSE);
  EXPECT_EQ(CanInvertPortDirection(port, 1, &b), S_OK);
  EXPECT_EQ(b, VARIANT_TRUE);
}

TEST_F(Composition, ConnectPorts) {
  Element* proto = kindObject->Add(103, "Proto")->Ref(Prop::ComponentType, inner);
  PortSelection none;
  EXPECT_EQ(ConnectPortInComposition(type, nullptr, outerP, none, 1, true), S_OK);
  EXPECT_TRUE(kindObject->ChildrenOf(104).empty());
  PortSelection one{{ComPtr<mr::objsrv::IElement>(proto), ComPtr<mr::objsrv::IElement>(innerP)}};
  EXPECT_EQ(ConnectPortInComposition(type, nullptr, outerP, one, 0, true), S_OK);
  ASSERT_EQ(kindObject->ChildrenOf(104).size(), 1u);
  Element* first = kindObject->ChildrenOf(104)[0];
  EXPECT_EQ(first->Ref_(Prop::FirstPort), innerP);  // mode 0: the entry end first
  EXPECT_EQ(first->Ref_(Prop::FirstComponent), proto);
  EXPECT_EQ(first->Ref_(Prop::SecondPort), outerP);
  // Connecting again replaces the connector at the ends.
  EXPECT_EQ(ConnectPortInComposition(type, nullptr, outerP, one, 1, true), S_OK);
  ASSERT_EQ(kindObject->ChildrenOf(104).size(), 1u);
  EXPECT_EQ(kindObject->ChildrenOf(104)[0]->Ref_(Prop::FirstPort), outerP);
  // Mode 2 with a given port of another kind than PR: nothing new, old ones removed.
  EXPECT_EQ(ConnectPortInComposition(type, nullptr, outerP, one, 2, true), S_OK);
  EXPECT_TRUE(kindObject->ChildrenOf(104).empty());
  EXPECT_EQ(ConnectPortInComposition(nullptr, nullptr, outerP, one, 1, true), E_INVALIDARG);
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
