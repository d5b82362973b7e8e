// Element functions that read access, call and mode switch kinds, on the real object server.
#include <gtest/gtest.h>

#include "platform/com/comerror.h"

#include "core/bo/element_icons.h"
#include "core/bo/port_queries.h"
#include "core/bo/short_names.h"
#include "core/bo/trigger_ports.h"
#include "platform/objsrv/testing_model.h"

namespace {

using mr::com::ComPtr;
using mr::objsrv::IElement;
using mr::objsrv::TestingModel;
namespace os = mr::objsrv;

// Checks functions whose answer depends on a sub-kind, a flag or a reference of an element:
// proposed names and key names, icons, port inversion, trigger mappings and ECU signal verdicts.
// Several tests ask, set one property on the server and ask again, so the changed answer comes
// from that property. Flags mostly stay set from step to step, so the order of the steps is part
// of what is tested. RepairedKey builds the expected key name, the element's own key after
// TruncateShortName with 128.
QString RepairedKey(IElement* e) {
  QString key;
  e->GetKey(&key);
  TruncateShortName(key, 128);
  return key;
}

TEST(ServerProps, AccessNamesAndKeyNamesFollowTheAccessKind) {
  TestingModel t;
  auto pkg = t.Package("Pkg");
  auto sr = t.Interface(pkg, "If", 1);
  auto de = t.DataElement(sr, "D", t.DataType(pkg, "u8", 12));
  auto ct = t.ComponentType(pkg, "CT", 73);
  auto out = t.Port(ct, "Out", 0, sr);
  auto in = t.Port(ct, "In", 1, sr);
  auto run = t.Create(os::kind::kRunnable, ct, "Run");
  // container (sub-kind), port: the proposed name and whether the point keeps a key name
  const struct {
    int container;
    bool receiving;
    const char* name;
    bool key;
  } cases[] = {
      {0, true, "READ_In_D", false},   {1, false, "WRITE_Out_D", false}, {2, false, "SEND_Out_D", true},
      {2, true, "REC_In_D", false},    {3, true, "REC_In_D", true},      {3, false, "SEND_Out_D", false},
      {4, true, "REC_In_D", true},     {4, false, "SEND_Out_D", true},
  };
  int i = 0;
  for (const auto& c : cases) {
    // All points are children of one runnable, so the counter gives them distinct names, A0 to A7.
    auto point = t.Create(os::kind::kDataAccessPoint, run, QStringLiteral("A%1").arg(i++), c.container);
    // The row's direction is expressed only by the port that the point refers to. The port and the
    // element must both be set before the name is proposed, as both are part of it.
    t.SetRef(point, os::Prop::AccessedPort, c.receiving ? in : out);
    t.SetRef(point, os::Prop::AccessedElement, de);
    // The name is a prefix, the port and the data element: sub-kind 2 on port In gives REC_In_D,
    // and on Out it gives SEND_Out_D.
    EXPECT_EQ(MakeDefaultDataAccessName(point.Get()), QLatin1String(c.name)) << c.container << " " << c.receiving;
    // Sub-kind and direction decide together. Sub-kind 2 keeps a key name only when sending, 3
    // only when receiving, 4 in both directions, 0 and 1 in the one direction tried here. Where
    // none is kept, the answer is an empty string.
    EXPECT_EQ(GetDataAccessPointKeyName(point.Get()), c.key ? RepairedKey(point.Get()) : QString())
        << c.container << " " << c.receiving;
  }
}

TEST(ServerProps, ServerCallAndModeSwitchPointKeyNames) {
  TestingModel t;
  auto pkg = t.Package("Pkg");
  auto ct = t.ComponentType(pkg, "CT", 73);
  auto run = t.Create(os::kind::kRunnable, ct, "Run");
  auto sync = t.Create(os::kind::kServerCallPoint, run, "S", 1);
  auto async = t.Create(os::kind::kServerCallPoint, run, "A", 2);
  // Sub-kind 1, the synchronous call, has no key name. Sub-kind 2, the asynchronous one, has.
  EXPECT_EQ(GetServerCallPointKeyName(sync.Get()), QString());
  EXPECT_EQ(GetServerCallPointKeyName(async.Get()), RepairedKey(async.Get()));
  auto sw = t.Create(os::kind::kModeSwitchPoint, run, "M");
  EXPECT_EQ(GetModeSwitchPointKeyName(sw.Get()), RepairedKey(sw.Get()));
  // The same point loses its key name once the flag is set, so the flag alone decides.
  ASSERT_EQ(sw->SetProperty(os::Prop::ModeSwitchPointFlag, true), S_OK);
  EXPECT_EQ(GetModeSwitchPointKeyName(sw.Get()), QString());
}

// The category flags of a component type choose its icon in order; the third also keeps
// sender/receiver R-ports from turning into P-ports.
TEST(ServerProps, ComponentCategoryFlags) {
  TestingModel t;
  auto pkg = t.Package("Pkg");
  auto sr = t.Interface(pkg, "If", 1);
  auto ct = t.ComponentType(pkg, "CT", 73);
  auto in = t.Port(ct, "In", 1, sr);
  // The icon with no flag set, the starting point for the steps below.
  EXPECT_EQ(GetElementImageIndex(ct.Get()), 28);
  VARIANT_BOOL can = VARIANT_FALSE;
  ASSERT_EQ(CanInvertPortDirection(in.Get(), 0, &can), S_OK);
  EXPECT_EQ(can, VARIANT_TRUE);
  // The flags are set from the third to the first and none is cleared, so each new icon shows that
  // the flag just set wins over those already there: 28, then 150, 75 and 70.
  ASSERT_EQ(ct->SetProperty(os::Prop::ComponentCategoryFlag3, true), S_OK);
  EXPECT_EQ(GetElementImageIndex(ct.Get()), 150);
  // The same port could be inverted before the flag was set. Only its component type has changed
  // since.
  ASSERT_EQ(CanInvertPortDirection(in.Get(), 0, &can), S_OK);
  EXPECT_EQ(can, VARIANT_FALSE);
  ASSERT_EQ(ct->SetProperty(os::Prop::ComponentCategoryFlag2, true), S_OK);
  EXPECT_EQ(GetElementImageIndex(ct.Get()), 75);
  ASSERT_EQ(ct->SetProperty(os::Prop::ComponentCategoryFlag1, true), S_OK);
  EXPECT_EQ(GetElementImageIndex(ct.Get()), 70);
  auto proto = t.Prototype(t.ComponentType(pkg, "Comp", 77), "p", ct);
  // A prototype shows the icon of its component type, here 70 for the first flag, and not one of
  // its own.
  EXPECT_EQ(GetElementImageIndex(proto.Get()), 70);
}

TEST(ServerProps, DataInterfaceFlagsChoosePortIcons) {
  TestingModel t;
  auto pkg = t.Package("Pkg");
  auto sr = t.Interface(pkg, "If", 1);
  auto ct = t.ComponentType(pkg, "CT", 73);
  auto out = t.Port(ct, "Out", 0, sr);
  auto in = t.Port(ct, "In", 1, sr);
  EXPECT_EQ(GetElementImageIndex(out.Get()), 22);
  // The flag is set on the interface and the ports are not touched, so their icons are worked out
  // from the interface they refer to.
  ASSERT_EQ(sr->SetProperty(os::Prop::DataInterfaceFlag2, true), S_OK);
  EXPECT_EQ(GetElementImageIndex(out.Get()), 62);
  EXPECT_EQ(GetElementImageIndex(in.Get()), 63);
  // The second flag is still set, so 99 and 100 in place of 62 and 63 show that the first flag
  // takes precedence.
  ASSERT_EQ(sr->SetProperty(os::Prop::DataInterfaceFlag1, true), S_OK);
  EXPECT_EQ(GetElementImageIndex(out.Get()), 99);
  EXPECT_EQ(GetElementImageIndex(in.Get()), 100);
  // A client/server interface has no data interface flags: its ports keep their icons.
  auto cs = t.Interface(pkg, "Cs", 2);
  EXPECT_EQ(cs->SetProperty(os::Prop::DataInterfaceFlag1, true), E_INVALIDARG);
  // Drops the description left by the refused write, which was expected.
  mr::com::TakeErrorInfo();
  EXPECT_EQ(GetElementImageIndex(t.Port(ct, "C", 0, cs).Get()), 24);
}

// The mapping lands in the ECU project of the composition and names the signal.
TEST(ServerProps, TriggerToSignalMappingOfAnEcuComposition) {
  TestingModel t;
  auto pkg = t.Package("Pkg");
  auto project = t.Create(os::kind::kEcuProject, pkg, "Ecu");
  auto comp = t.Create(os::kind::kEcuSwComposition, pkg, "EcuComp");
  // The link by which the project can be found: the call below is given the composition but not
  // the project.
  t.SetRef(project, os::Prop::RootComposition, comp);
  auto tif = t.Interface(pkg, "Tif", 6);
  auto trigger = t.Create(os::kind::kTrigger, tif, "T");
  auto signal = t.Create(os::kind::kSignal, pkg, "Sig");
  auto port = t.Port(comp, "Tp", 1, tif);
  ASSERT_TRUE(CreateTriggerToSignalMapping(port.Get(), trigger.Get(), signal.Get(), comp.Get()));
  ComPtr<os::ICollection> mappings;
  ASSERT_EQ(project->GetChildrenOfKind(os::kind::kTriggerToSignalMapping, &mappings), S_OK);
  ComPtr<IElement> mapping, mapped;
  // Collections count from 1, so this is the first mapping. The assertion also stops the test if
  // the project received none.
  ASSERT_EQ(mappings->GetItem(1, &mapping), S_OK);
  ASSERT_EQ(mapping->GetReference(os::Prop::MappedSignal, &mapped), S_OK);
  // Keys are compared and not pointers, so the check does not depend on both being the same
  // handle.
  EXPECT_EQ(os::KeyOf(mapped.Get()), os::KeyOf(signal.Get()));
}

// Without mapped signals the ECU signal's own flag alone decides the verdict; the entry flag of any
// signal or signal group in a container makes the container a queued source.
TEST(ServerProps, EcuSignalFlagsDecideMappingVerdictAndQueuedSource) {
  TestingModel t;
  auto pkg = t.Package("Pkg");
  auto signal = t.Create(os::kind::kSignal, pkg, "Sig");
  auto group = t.Create(os::kind::kSignalGroup, pkg, "Grp");
  for (const auto& s : {signal, group}) {
    // Preset to the opposite of the expected answer, so a call that writes nothing is noticed.
    VARIANT_BOOL accepted = VARIANT_TRUE;
    ASSERT_EQ(IsSignalMappingAccepted(s.Get(), &accepted), S_OK);
    EXPECT_EQ(accepted, VARIANT_FALSE);
    ASSERT_EQ(s->SetProperty(os::Prop::EcuSignalFlag, true), S_OK);
    ASSERT_EQ(IsSignalMappingAccepted(s.Get(), &accepted), S_OK);
    EXPECT_EQ(accepted, VARIANT_TRUE);
  }
  VARIANT_BOOL queued = VARIANT_TRUE;
  ASSERT_EQ(IsQueuedSource(pkg.Get(), &queued), S_OK);
  // Both elements already have EcuSignalFlag set by the loop, so that flag does not make the
  // package a queued source.
  EXPECT_EQ(queued, VARIANT_FALSE);
  ASSERT_EQ(group->SetProperty(os::Prop::EcuSignalEntryFlag, true), S_OK);
  ASSERT_EQ(IsQueuedSource(pkg.Get(), &queued), S_OK);
  EXPECT_EQ(queued, VARIANT_TRUE);
  // Cleared before the signal gets the flag, so that the last answer rests on the signal alone, as
  // the one before rested on the group.
  ASSERT_EQ(group->SetProperty(os::Prop::EcuSignalEntryFlag, false), S_OK);
  ASSERT_EQ(signal->SetProperty(os::Prop::EcuSignalEntryFlag, true), S_OK);
  ASSERT_EQ(IsQueuedSource(pkg.Get(), &queued), S_OK);
  EXPECT_EQ(queued, VARIANT_TRUE);
}

}  // namespace
