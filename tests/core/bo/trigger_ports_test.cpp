#include <gtest/gtest.h>

#include "core/bo/trigger_ports.h"
#include "model_builders.h"

namespace {

using namespace build;
using mr::com::ComPtr;

TEST(TriggerPorts, OneInterfaceForAllSignals) {
  fake::Model m;
  Element* pkg = m.Package("If");
  Element* ecu = m.New(167, "Ecu");
  Element* b = m.New(9, "B_Sig");
  Element* a = m.New(9, "A_Sig");
  Element* dup = m.New(9, "A_Sig");
  TriggerPortSettings s;
  s.mode = 2;
  s.interfacePackage = ComPtr<mr::objsrv::IElement>(pkg);
  s.interfacePrefix = "IF_";
  ComPtr<mr::objsrv::IElement> last;
  EXPECT_TRUE(CreateTriggerPortsFromSignals(s, fake::MakeCollection({b, a, dup}).Get(), 2, ecu, &last));
  ASSERT_EQ(pkg->ChildrenOf(70).size(), 1u);
  Element* iface = pkg->ChildrenOf(70)[0];
  EXPECT_EQ(iface->Name(), "IF_A_Sig");
  ASSERT_EQ(iface->ChildrenOf(345).size(), 2u);
  EXPECT_EQ(iface->ChildrenOf(345)[0]->Name(), "A_Sig");
  EXPECT_EQ(iface->ChildrenOf(345)[1]->Name(), "B_Sig");
  ASSERT_EQ(ecu->ChildrenOf(78).size(), 1u);
  EXPECT_EQ(fake::E(last.Get()), ecu->ChildrenOf(78)[0]);
  EXPECT_EQ(ecu->ChildrenOf(78)[0]->Ref_(Prop::PortInterface), iface);
  EXPECT_FALSE(CreateTriggerPortsFromSignals(s, fake::MakeCollection({a}).Get(), 0, ecu, &last));
}

TEST(TriggerPorts, InnerPortsAndMappings) {
  fake::Model m;
  Element* type = m.New(72, "Inner");
  type->Add(78, "Sig");
  Element* proto = m.New(103, "Proto")->Ref(Prop::ComponentType, type);
  Element* composition = m.New(77, "Comp");
  Element* outer = m.New(167, "Ecu")->Add(78, "Sig")->Set(Prop::Direction, 0);
  TriggerPortSettings s;
  s.innerPrototype = ComPtr<mr::objsrv::IElement>(proto);
  s.connectorComposition = ComPtr<mr::objsrv::IElement>(composition);
  EXPECT_TRUE(CreateInnerPortAndConnector(s, outer));
  ASSERT_EQ(type->ChildrenOf(78).size(), 2u);
  EXPECT_EQ(type->ChildrenOf(78)[1]->Name(), "Sig_1");
  ASSERT_EQ(composition->ChildrenOf(104).size(), 1u);
  EXPECT_EQ(composition->ChildrenOf(104)[0]->Ref_(Prop::FirstPort), type->ChildrenOf(78)[1]);
  // A PR-port gets its inner port but no connector.
  Element* pr = m.New(167, "Ecu2")->Add(78, "PR")->Set(Prop::Direction, 2);
  EXPECT_FALSE(CreateInnerPortAndConnector(s, pr));
  EXPECT_EQ(composition->ChildrenOf(104).size(), 1u);

  Element* iface = m.New(70, "T")->Role(os::ITriggerInterfaceRole::kIid);
  iface->Add(345, "Trig_AB");
  iface->Add(345, "Trig_B");
  Element* port = m.New(78, "P")->Ref(Prop::PortInterface, iface);
  Element* owner = m.New(106, "Owner");
  Element* sa = m.New(9, "A");
  Element* sb = m.New(9, "B");
  EXPECT_TRUE(MapTriggersToSignals(port, fake::MakeCollection({sa, sb}).Get(), owner));
  ASSERT_EQ(owner->ChildrenOf(348).size(), 2u);
  EXPECT_EQ(owner->ChildrenOf(348)[0]->Ref_(Prop::AccessedElement)->Name(), "Trig_AB");
  EXPECT_EQ(owner->ChildrenOf(348)[1]->Ref_(Prop::AccessedElement)->Name(), "Trig_B");
}

}  // namespace
