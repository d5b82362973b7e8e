// Trigger interfaces, ports, connectors and mappings made from signals, on the object server.
#include <gtest/gtest.h>

#include "core/bo/component_kinds.h"
#include "core/bo/model_access.h"
#include "core/bo/trigger_ports.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/testing_model.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::TestingModel;
namespace os = mr::objsrv;
namespace kind = mr::objsrv::kind;

// Returns the key of the element that reference p of e points to, or an empty string when there is
// no target. Keys let two interface pointers be compared as model objects. SUCCEEDED also accepts
// S_FALSE, so an unset reference is no test failure here; it shows up as a key mismatch in the
// caller.
QString TriggerRefKey(const ComPtr<IElement>& e, Prop p) {
  ComPtr<IElement> r;
  EXPECT_TRUE(SUCCEEDED(bo::ReadRef(e.Get(), p, &r)));
  return r ? os::KeyOf(r.Get()) : QString();
}

// The query starts at the root, so the collection spans the packages of the model, and signals
// created by earlier steps of the same test are in it too.
ComPtr<os::ICollection> TriggerSignals(TestingModel& t) {
  ComPtr<os::ICollection> c;
  EXPECT_EQ(t.Root()->GetElementsOfKind(kind::kSignal, &c), S_OK);
  return c;
}

TEST(TriggerPorts, OneInterfaceForAllSignals) {
  TestingModel t;
  auto pkg = t.Package("If");
  auto sigs = t.Package("Signals");
  auto ecu = t.Create(kind::kEcuSwComposition, t.Package("Ecu"), "Ecu");
  // B_Sig is created before A_Sig, so the name order expected below cannot come from the order of
  // creation.
  t.Create(kind::kSignal, sigs, "B_Sig");
  t.Create(kind::kSignal, sigs, "A_Sig");
  t.Create(kind::kSignal, t.Package("Signals/Other"), "A_Sig");  // the same name in another package
  TriggerPortSettings s;
  // Mode 2 puts the triggers of all signals into one shared interface with one port; the next test
  // leaves the mode at its default and gets one of each per signal.
  s.mode = 2;
  s.interfacePackage = pkg;
  s.interfacePrefix = "IF_";
  ComPtr<IElement> last;
  EXPECT_TRUE(CreateTriggerPortsFromSignals(s, TriggerSignals(t).Get(), 2, ecu.Get(), &last));
  auto interfaces = vmodel::Children(pkg.Get(), kind::kPortInterface);
  ASSERT_EQ(interfaces.size(), 1u);
  // The shared interface is named from the prefix and the first signal in name order: "IF_" +
  // "A_Sig".
  EXPECT_EQ(os::NameOf(interfaces[0].Get()), "IF_A_Sig");
  auto triggers = vmodel::Children(interfaces[0].Get(), kind::kTrigger);
  // Three signals but two distinct names, hence two triggers: the second A_Sig adds nothing.
  ASSERT_EQ(triggers.size(), 2u);
  EXPECT_EQ(os::NameOf(triggers[0].Get()), "A_Sig");
  EXPECT_EQ(os::NameOf(triggers[1].Get()), "B_Sig");
  auto ports = vmodel::Children(ecu.Get(), kind::kPortPrototype);
  ASSERT_EQ(ports.size(), 1u);
  EXPECT_EQ(os::KeyOf(last.Get()), os::KeyOf(ports[0].Get()));
  EXPECT_EQ(TriggerRefKey(ports[0], Prop::PortInterface), os::KeyOf(interfaces[0].Get()));
  // Direction 0 makes the call return false, with settings and signals that succeeded just before
  // with direction 2.
  EXPECT_FALSE(CreateTriggerPortsFromSignals(s, TriggerSignals(t).Get(), 0, ecu.Get(), &last));
}

// One interface with one trigger and one port per signal name, in name order; a signal name met
// twice is used once; the signal direction decides the port's direction.
TEST(TriggerPorts, OneInterfaceAndPortPerSignal) {
  TestingModel t;
  auto pkg = t.Package("If");
  auto sigs = t.Package("Signals");
  auto ecu = t.Create(kind::kEcuSwComposition, t.Package("Ecu"), "Ecu");
  t.Create(kind::kSignal, sigs, "B_Sig");
  t.Create(kind::kSignal, sigs, "A_Sig");
  t.Create(kind::kSignal, t.Package("Signals/Other"), "A_Sig");
  TriggerPortSettings s;
  s.interfacePackage = pkg;
  s.interfacePrefix = "IF_";
  s.triggerSuffix = "_T";
  // Each prefix or suffix touches one kind of object: A_Sig leads to interface IF_A_Sig, trigger
  // A_Sig_T and port P_A_Sig.
  s.portPrefix = "P_";
  ComPtr<IElement> last;
  ASSERT_TRUE(CreateTriggerPortsFromSignals(s, TriggerSignals(t).Get(), 1, ecu.Get(), &last));
  auto interfaces = vmodel::Children(pkg.Get(), kind::kPortInterface);
  ASSERT_EQ(interfaces.size(), 2u);
  EXPECT_EQ(os::NameOf(interfaces[0].Get()), "IF_A_Sig");
  EXPECT_EQ(os::NameOf(interfaces[1].Get()), "IF_B_Sig");
  for (const auto& i : interfaces) {
    auto triggers = vmodel::Children(i.Get(), kind::kTrigger);
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_TRUE(os::NameOf(triggers[0].Get()).endsWith("_Sig_T"));
  }
  auto ports = vmodel::Children(ecu.Get(), kind::kPortPrototype);
  ASSERT_EQ(ports.size(), 2u);
  EXPECT_EQ(os::NameOf(ports[0].Get()), "P_A_Sig");
  EXPECT_EQ(os::NameOf(ports[1].Get()), "P_B_Sig");
  // Ports and interfaces both come in name order, so index i pairs P_A_Sig with IF_A_Sig and
  // P_B_Sig with IF_B_Sig.
  for (int i = 0; i < 2; ++i) {
    // Starts at a value no check expects, so a read that leaves it alone cannot pass for 1.
    int direction = -1;
    EXPECT_EQ(bo::ReadInt(ports[i].Get(), Prop::Direction, &direction), S_OK);
    EXPECT_EQ(direction, 1);  // requiring
    EXPECT_EQ(TriggerRefKey(ports[i], Prop::PortInterface), os::KeyOf(interfaces[i].Get()));
  }
  // The output element is the port made last, which in name order is the one for B_Sig.
  EXPECT_EQ(os::KeyOf(last.Get()), os::KeyOf(ports[1].Get()));
  // A direction that names no port kind creates the interface but no port, and stops.
  auto more = t.Package("More");
  t.Create(kind::kSignal, more, "C_Sig");
  ComPtr<os::ICollection> c;
  ASSERT_EQ(t.Root()->GetElementsOfKind(kind::kSignal, &c), S_OK);
  // The collection holds the old signals beside C_Sig, yet the port count stays at two because
  // direction 4 yields no port for any of them.
  EXPECT_FALSE(CreateTriggerPortsFromSignals(s, c.Get(), 4, ecu.Get(), &last));
  EXPECT_EQ(vmodel::Children(ecu.Get(), kind::kPortPrototype).size(), 2u);
}

TEST(TriggerPorts, InnerPortsGetDelegationConnectors) {
  TestingModel t;
  auto pkg = t.Package("Swc");
  auto tif = t.Interface(pkg, "Tif", 6);
  auto type = t.ComponentType(pkg, "Inner", 73);
  // The inner type already owns a port named Sig, so the port created for the outer Sig has to
  // take another name, Sig_1.
  t.Port(type, "Sig", 0, tif);
  auto ecu = t.Create(kind::kEcuSwComposition, pkg, "Ecu");
  // The new port belongs to the component type, while the connector needs the prototype as well,
  // to say which use of that type it joins.
  auto proto = t.Prototype(ecu, "Proto", type);
  auto outer = t.Port(ecu, "Sig", 0, tif);
  TriggerPortSettings s;
  s.innerPrototype = proto;
  s.connectorComposition = ecu;
  // The streamed text is evaluated only if the expectation fails, so the error information is
  // taken just in that case.
  EXPECT_TRUE(CreateInnerPortAndConnector(s, outer.Get())) << mr::com::TakeErrorInfo().description.toStdString();
  auto innerPorts = vmodel::Children(type.Get(), kind::kPortPrototype);
  ASSERT_EQ(innerPorts.size(), 2u);
  EXPECT_EQ(os::NameOf(innerPorts[1].Get()), "Sig_1");
  auto connectors = vmodel::Children(ecu.Get(), kind::kConnector);
  ASSERT_EQ(connectors.size(), 1u);
  EXPECT_FALSE(os::NameOf(connectors[0].Get()).isEmpty());
  // The first end of the connector is the inner port together with its prototype, the second end
  // the outer port.
  EXPECT_EQ(TriggerRefKey(connectors[0], Prop::FirstPort), os::KeyOf(innerPorts[1].Get()));
  EXPECT_EQ(TriggerRefKey(connectors[0], Prop::FirstComponent), os::KeyOf(proto.Get()));
  EXPECT_EQ(TriggerRefKey(connectors[0], Prop::SecondPort), os::KeyOf(outer.Get()));
  // A second outer port of the same name gets a connector of its own name.
  auto again = t.Port(t.Create(kind::kEcuSwComposition, pkg, "Ecu2"), "Sig", 1, tif);
  // The outer port sits in Ecu2, but the connector still lands in Ecu, because the settings name
  // that as the connector composition.
  EXPECT_TRUE(CreateInnerPortAndConnector(s, again.Get()));
  connectors = vmodel::Children(ecu.Get(), kind::kConnector);
  ASSERT_EQ(connectors.size(), 2u);
  EXPECT_NE(os::NameOf(connectors[0].Get()), os::NameOf(connectors[1].Get()));
  // A PR-port gets its inner port but no connector.
  auto pr = t.Port(t.Create(kind::kEcuSwComposition, pkg, "Ecu3"), "PR", 2, tif);
  EXPECT_FALSE(CreateInnerPortAndConnector(s, pr.Get()));
  EXPECT_EQ(vmodel::Children(ecu.Get(), kind::kConnector).size(), 2u);
}

TEST(TriggerPorts, TriggersMapToTheSignalsTheirNamesContain) {
  TestingModel t;
  auto pkg = t.Package("Pkg");
  auto project = t.Create(kind::kEcuProject, pkg, "Project");
  auto comp = t.Create(kind::kEcuSwComposition, pkg, "EcuComp");
  // The mapping call is given the composition, yet the mappings are expected below the project;
  // this reference is what ties the two together.
  t.SetRef(project, Prop::RootComposition, comp);
  auto tif = t.Interface(pkg, "T", 6);
  // Trig_AB contains both signal names, A and B, and Trig_B contains just B. Two mappings in total
  // mean one per trigger, even where several signal names fit.
  t.Create(kind::kTrigger, tif, "Trig_AB");
  t.Create(kind::kTrigger, tif, "Trig_B");
  auto port = t.Port(comp, "P", 1, tif);
  auto sigs = t.Package("Sigs");
  t.Create(kind::kSignal, sigs, "A");
  t.Create(kind::kSignal, sigs, "B");
  EXPECT_TRUE(MapTriggersToSignals(port.Get(), TriggerSignals(t).Get(), comp.Get()));
  auto mappings = vmodel::Children(project.Get(), kind::kTriggerToSignalMapping);
  ASSERT_EQ(mappings.size(), 2u);
  ComPtr<IElement> trigger;
  // AccessedElement of a mapping holds the trigger; the mappings follow the order in which the
  // triggers were created.
  ASSERT_EQ(bo::ReadRef(mappings[0].Get(), Prop::AccessedElement, &trigger), S_OK);
  EXPECT_EQ(os::NameOf(trigger.Get()), "Trig_AB");
  ASSERT_EQ(bo::ReadRef(mappings[1].Get(), Prop::AccessedElement, &trigger), S_OK);
  EXPECT_EQ(os::NameOf(trigger.Get()), "Trig_B");
}

}  // namespace
