/*
 * Exercises the notify messages that keep a snapshot of an element's properties and report what
 * has changed since. A test adds an item to a message, edits the model through the fixture's t,
 * then asks the message or its payload for differences. No event is passed to the message in
 * between, so the answers come from comparing the kept values with the element's present state.
 * Refresh on a message and TakeSnapshot on a payload make the present state the new baseline.
 */
#include "core/object/property_messages.h"
#include "object_fixture.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

class PropertyMessageTest : public ObjectLayerTest {
 protected:
  // Takes the payload of the first item only, so the message must already hold one. The cast gives
  // null for a payload of another class, and callers dereference the result unchecked.
  VPropertyMessageInfo* Payload(VNotifyMessage& m) {
    return dynamic_cast<VPropertyMessageInfo*>(m.GetItems().begin()->second.Get());
  }
};

TEST_F(PropertyMessageTest, ChangedFlagUntilTheNextSnapshot) {
  auto item = Item(t.Interface(t.Package("A"), "If", 1));
  VSmartPtr<VPropertyNotifyMessage> m(new VPropertyNotifyMessage(false));
  // The third argument marks the item as changed from the start: HasChanges is true here although
  // nothing was edited. The other tests pass false and begin unchanged.
  m->AddPropertyItem(item, true, true);
  EXPECT_TRUE(m->HasChanges());
  m->Refresh();
  EXPECT_FALSE(m->HasChanges());
  // MarkUpdated raises the flag without any edit to the element, and the next Refresh clears it
  // again.
  m->MarkUpdated();
  EXPECT_TRUE(m->HasChanges());
  m->Refresh();
  EXPECT_FALSE(m->HasChanges());
}

TEST_F(PropertyMessageTest, RenameAndPackageRename) {
  auto pkg = t.Package("A");
  auto e = t.Interface(pkg, "If", 1);
  VSmartPtr<VPropertyNotifyMessage> m(new VPropertyNotifyMessage(false));
  m->AddPropertyItem(Item(e), true, false);
  VSmartPtr<VPropertyNotifyMessage> p(new VPropertyNotifyMessage(false));
  p->AddPropertyItem(Item(pkg), true, false);
  ASSERT_TRUE(SUCCEEDED(e->SetShortName("Renamed")));
  ASSERT_TRUE(SUCCEEDED(pkg->SetShortName("B")));
  EXPECT_TRUE(Payload(*m)->IsNameChanged());
  EXPECT_TRUE(Payload(*p)->IsNameChanged());
  // A package's own rename counts as an owner change as well as a name change.
  EXPECT_TRUE(Payload(*p)->IsOwnerChanged());
  // The lock-only answer must stay false as soon as something else, here the name, differs.
  EXPECT_FALSE(Payload(*m)->IsOnlyLockChanged());
}

TEST_F(PropertyMessageTest, MovingToAnotherPackageAndBack) {
  auto a = t.Package("A"), b = t.Package("B");
  auto e = t.Interface(a, "If", 1);
  VSmartPtr<VPropertyNotifyMessage> m(new VPropertyNotifyMessage(false));
  m->AddPropertyItem(Item(e), true, false);
  ASSERT_TRUE(SUCCEEDED(t.Service()->MoveInto(e.Get(), b.Get())));
  EXPECT_TRUE(Payload(*m)->IsOwnerChanged());
  ASSERT_TRUE(SUCCEEDED(t.Service()->MoveInto(e.Get(), a.Get())));
  // The owner is compared with the snapshot, not counted per move: A to B differs, A to B to A is
  // equal again.
  EXPECT_FALSE(Payload(*m)->IsOwnerChanged());
  EXPECT_FALSE(m->HasChanges());
}

TEST_F(PropertyMessageTest, LockChangeAlone) {
  auto e = t.Interface(t.Package("A"), "If", 1);
  VSmartPtr<VPropertyNotifyMessage> m(new VPropertyNotifyMessage(false));
  m->AddPropertyItem(Item(e), true, false);
  ASSERT_TRUE(SUCCEEDED(e.As<os::IPackageableElement>()->SetLocked(VARIANT_TRUE)));
  EXPECT_TRUE(Payload(*m)->IsLockChanged());
  EXPECT_TRUE(Payload(*m)->IsOnlyLockChanged());
}

// With false as second argument no old values are kept, so there is nothing to compare the new
// name with and the rename goes unreported.
TEST_F(PropertyMessageTest, PayloadWithoutKeepAnswersOnlyTheChangedFlag) {
  auto e = t.Interface(t.Package("A"), "If", 1);
  VSmartPtr<VPropertyNotifyMessage> m(new VPropertyNotifyMessage(false));
  m->AddPropertyItem(Item(e), false, false);
  e->SetShortName("X");
  EXPECT_FALSE(Payload(*m)->IsNameChanged());
  EXPECT_FALSE(m->HasChanges());
}

TEST_F(PropertyMessageTest, ExtensionInterfaces) {
  auto pi = Item(t.Interface(t.Package("A"), "If", 1));
  VSmartPtr<VPropertyPortInterfaceNotifyMessage> m(new VPropertyPortInterfaceNotifyMessage);
  m->AddPropertyItem(pi, true, false);
  auto* payload = m->GetItems().begin()->second.Get();
  // The port interface payload offers its own extension interface but not the general base one,
  // while the payload of the general message below does offer it. Code that asks by typeid must
  // handle null.
  EXPECT_EQ(payload->GetInterface(typeid(IVPropertyMessageInfoBase)), nullptr);
  EXPECT_NE(payload->GetInterface(typeid(IVPropertyPortInterfaceMessageInfo)), nullptr);
  EXPECT_TRUE(m->GetFlag());
  VSmartPtr<VPropertyNotifyMessage> general(new VPropertyNotifyMessage(false));
  general->AddPropertyItem(pi, true, false);
  EXPECT_NE(general->GetItems().begin()->second->GetInterface(typeid(IVPropertyMessageInfoBase)), nullptr);
  EXPECT_EQ(m->GetTypeId(), 112);
}

TEST_F(PropertyMessageTest, ComponentTypeKindAndPrototypeType) {
  auto pkg = t.Package("A");
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto other = t.ComponentType(pkg, "Other", 73);
  auto comp = t.ComponentType(pkg, "Comp", 77);
  auto proto = t.Prototype(comp, "P", ct);
  VSmartPtr<VPropertyComponentTypeNotifyMessage> kinds(new VPropertyComponentTypeNotifyMessage);
  kinds->AddPropertyItem(Item(comp), true, false);
  auto* kindPayload = dynamic_cast<VPropertyComponentTypeMessageInfo*>(kinds->GetItems().begin()->second.Get());
  ASSERT_TRUE(kindPayload);
  // The type was created with 77, yet the snapshot holds kind code 3: the two numberings differ
  // and must not be compared directly.
  EXPECT_EQ(kindPayload->oldKindCode, 3);
  EXPECT_FALSE(kindPayload->IsKindChanged());

  VSmartPtr<VPropertyComponentPrototypeNotifyMessage> m(new VPropertyComponentPrototypeNotifyMessage);
  m->AddPropertyItem(Item(proto), true, false);
  EXPECT_FALSE(m->HasChanges());
  t.SetRef(proto, os::Prop::ComponentType, other);
  EXPECT_TRUE(m->HasChanges());
  // Cloned after the reference moved from Swc to Other. The copy must carry the old type along, or
  // it could no longer report the change.
  VSmartPtr<VIMessage> clone = m->Clone();
  auto* cloned = dynamic_cast<VPropertyComponentPrototypeMessageInfo*>(
      dynamic_cast<VNotifyMessage*>(clone.Get())->GetItems().begin()->second.Get());
  ASSERT_TRUE(cloned);
  EXPECT_TRUE(cloned->oldType);
  EXPECT_TRUE(cloned->IsTypeChanged());
}

TEST_F(PropertyMessageTest, PortPrototypeDirectionValueAndInterface) {
  auto pkg = t.Package("A");
  auto pi = t.Interface(pkg, "If", 1), pi2 = t.Interface(pkg, "If2", 1);
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(ct, "P", 0, pi);
  VSmartPtr<VPropertyPortPrototypeNotifyMessage> m(new VPropertyPortPrototypeNotifyMessage);
  // The last argument is the value kept in the snapshot. Setting 5 below differs from this 4 and
  // so counts as a change.
  m->AddPortPropertyItem(Item(port), true, false, 4);
  auto* p = dynamic_cast<VPropertyPortPrototypeMessageInfo*>(m->GetItems().begin()->second.Get());
  ASSERT_TRUE(p);
  EXPECT_EQ(p->oldDirection, 0);
  EXPECT_FALSE(p->IsChanged());
  p->SetCurrentValue(5);
  EXPECT_TRUE(p->IsChanged());
  // A fresh snapshot after each step makes 5, and later If2, the baseline. Without it IsChanged
  // would stay true from the step before and the next check would prove nothing.
  p->TakeSnapshot();
  EXPECT_FALSE(p->IsChanged());
  t.SetRef(port, os::Prop::PortInterface, pi2);
  EXPECT_TRUE(p->IsChanged());
  p->TakeSnapshot();
  EXPECT_FALSE(p->IsChanged());
  ASSERT_TRUE(SUCCEEDED(port->SetProperty(os::Prop::Direction, 1)));
  EXPECT_TRUE(p->IsChanged());
}

}  // namespace
