/*
 * Exercises data items, the wrappers around model elements, together with the data manager that
 * creates and finds them. Elements are made in the model, wrapped, and then read, compared,
 * copied, moved or deleted through the wrapper, with the model queried directly to confirm the
 * outcome. Items are compared by the element's key, and they keep values they have read, so they
 * can outlast a rename or a deletion. The manager's current model is shared state: clearing it
 * disables operations on existing items and drops the cached default items. The access guards
 * share one state number on the model and must leave it as they found it.
 */
#include "core/object/data_item_kinds.h"
#include "core/object/workspace_access.h"
#include "object_fixture.h"
#include "platform/com/comerror.h"

namespace {

using mr::com::ComPtr;
namespace os = mr::objsrv;

class DataItemTest : public ObjectLayerTest {};

// The casts accept derived classes, while the typeid comparison demands exactly VDataItem. A
// package is thus proven to get the base class, and the other kinds at least their own class.
TEST_F(DataItemTest, FactoryChoosesTheKindClass) {
  auto pkg = t.Package("A/B");
  auto dt = t.DataType(pkg, "uint8", 12);
  auto pi = t.Interface(pkg, "If", 1);
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(ct, "P", 0, pi);
  EXPECT_TRUE(dynamic_cast<VDataTypeDataItem*>(Item(dt).Get()));
  EXPECT_TRUE(dynamic_cast<VPortInterfaceDataItem*>(Item(pi).Get()));
  EXPECT_TRUE(dynamic_cast<VComponentTypeDataItem*>(Item(ct).Get()));
  EXPECT_TRUE(dynamic_cast<VPortPrototypeDataItem*>(Item(port).Get()));
  auto package = Item(pkg);
  ASSERT_TRUE(package);
  EXPECT_EQ(typeid(*package), typeid(VDataItem));
  EXPECT_FALSE(GetDataManager()->CreateTypedDataItem(nullptr));
  // An object that is no element gives nothing.
  EXPECT_FALSE(GetDataManager()->CreateTypedDataItem(t.Root()));
}

// Wrapping makes an item of the class asked for, whatever the object's kind; an object that is no
// element still gives an item, which knows no kind.
TEST_F(DataItemTest, WrappingGivesTheAskedClassAndNothingOnlyForNothing) {
  auto pkg = t.Package("P");
  auto dt = t.DataType(pkg, "uint8", 12);
  EXPECT_FALSE(VDataManager::WrapObject(nullptr));
  const VSmartPtr<VDataItem> plain = VDataManager::WrapObject(dt.Get());
  ASSERT_TRUE(plain);
  // The plain wrapper stays a VDataItem although the element is a data type, where the factory
  // would choose VDataTypeDataItem. The kind is still reported correctly, since it comes from the
  // element and not from the class.
  EXPECT_EQ(typeid(*plain), typeid(VDataItem));
  EXPECT_TRUE(plain->RefersTo(dt.Get()));
  EXPECT_EQ(plain->GetTypeId(), os::kind::kDataType);
  EXPECT_EQ(plain->GetName(false), "uint8");
  // The class asked for need not match the element: a data type is wrapped as a runnable item
  // without complaint. Callers have to know the kind themselves.
  const VSmartPtr<VDataItem> fixed = VDataManager::Wrap<VRunnableDataItem>(dt.Get());
  EXPECT_TRUE(dynamic_cast<VRunnableDataItem*>(fixed.Get()));
  const VSmartPtr<VDataItem> noElement = VDataManager::WrapObject(t.Root());
  ASSERT_TRUE(noElement);
  // The root is not an element, so the item exists but behaves like an empty one: kind -1, no
  // object and an empty key.
  EXPECT_EQ(noElement->GetTypeId(), -1);
  EXPECT_FALSE(noElement->GetObject());
  EXPECT_TRUE(noElement->GetKey().isEmpty());
}

TEST_F(DataItemTest, EmptyItem) {
  VSmartPtr<VDataItem> empty(new VDataItem());
  VSmartPtr<VDataItem> other(new VDataItem());
  EXPECT_EQ(empty->GetTypeId(), -1);
  EXPECT_TRUE(empty->GetName(true).isEmpty());
  EXPECT_TRUE(empty->GetKey().isEmpty());
  EXPECT_FALSE(empty->GetOwner());
  EXPECT_FALSE(empty->GetParentItem());
  EXPECT_FALSE(empty->IsReadOnly());
  // Two items without an element are equal to each other, while an empty item differs from one
  // that refers to an element.
  EXPECT_TRUE(DataItemsEqual(empty, other));
  EXPECT_FALSE(DataItemsEqual(empty, Item(t.Package("X"))));
}

TEST_F(DataItemTest, EqualityGoesByKeyNotByPointer) {
  auto pkg = t.Package("P");
  // The package is wrapped twice, once from the created pointer and once from a lookup by path,
  // which gives two items with the same key.
  auto a1 = Item(pkg), a2 = Item(t.Find("/P"));
  EXPECT_NE(a1.Get(), a2.Get());
  EXPECT_TRUE(DataItemsEqual(a1, a2));
  EXPECT_TRUE(a1->RefersTo(pkg.Get()));
  VDataItemList list{a1};
  EXPECT_TRUE(DataItemListContains(list, a2));
  // A null item is not contained in the list, and asking for it does no harm.
  EXPECT_FALSE(DataItemListContains(list, nullptr));
}

TEST_F(DataItemTest, NaturalOrderOfNames) {
  auto pkg = t.Package("P");
  // Digits are compared as a number: Port2 comes before Port10 because 2 < 10, whereas a plain
  // text comparison would put "1" before "2". Port010 and Port10 have the same number, which
  // leaves the decision to the keys.
  auto p2 = Item(t.Interface(pkg, "Port2")), p10 = Item(t.Interface(pkg, "Port10"));
  auto p010 = Item(t.Interface(pkg, "Port010"));
  auto upperB = Item(t.Interface(pkg, "B")), lowerA = Item(t.Interface(pkg, "a"));
  VPRED_DataItemOrder less;
  EXPECT_TRUE(less(p2, p10));
  EXPECT_FALSE(less(p10, p2));
  // Equal numbers: the keys decide, so both stay in a set.
  EXPECT_NE(less(p010, p10), less(p10, p010));
  // Letters are compared with their case, so capital "B" comes before small "a".
  EXPECT_TRUE(less(upperB, lowerA));
  // Four items go in and three remain, because both items for Port2 have the same key. Port2 is
  // also the smallest, so it comes first.
  VDataItemSet set{p10, p2, p010, Item(t.Find("/P/Port2"))};
  EXPECT_EQ(set.size(), 3u);
  EXPECT_EQ((*set.begin())->GetName(false), "Port2");
}

TEST_F(DataItemTest, NameIsCachedUntilRefreshed) {
  auto pkg = t.Package("P");
  auto e = t.Interface(pkg, "Old");
  auto item = Item(e);
  EXPECT_EQ(item->GetName(false), "Old");
  // The rename goes straight to the element and the item is not told. GetName(false) keeps
  // returning the cached text, and GetDisplayName reads the name again.
  ASSERT_TRUE(SUCCEEDED(e->SetShortName("New")));
  EXPECT_EQ(item->GetName(false), "Old");
  EXPECT_EQ(item->GetDisplayName(), "New");
}

TEST_F(DataItemTest, OwnerAndOwnerPathOfPackagedAndContainedElements) {
  auto pkg = t.Package("A/B");
  auto pi = t.Interface(pkg, "If", 1);
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto port = t.Port(ct, "P", 0, pi);
  EXPECT_EQ(Item(pi)->GetOwnerPath(), "A/B");
  auto portItem = Item(port);
  EXPECT_TRUE(portItem->HasOwner());
  ASSERT_TRUE(portItem->GetOwner());
  // The owner of a port is the package that holds its component type, not the component type
  // itself; that one is given by GetParentItem.
  EXPECT_EQ(portItem->GetOwner()->GetKey(), Key(pkg));
  // An interface lying directly in a package reports no owner here, yet its owner path is still
  // "A/B".
  EXPECT_FALSE(Item(pi)->HasOwner());
  auto de = Item(t.DataElement(pi, "De", nullptr));
  EXPECT_TRUE(dynamic_cast<VDataElementPrototypeDataItem*>(de.Get()));
  ASSERT_TRUE(de->GetOwner());
  EXPECT_EQ(de->GetOwnerPath(), "A/B");
  // Kind 39 creates a runnable inside the component type. Its path names the packages and leaves
  // out the component type.
  auto runnable = GetDataManager()->CreateElement(39, ct.Get(), "Run");
  ASSERT_TRUE(runnable);
  EXPECT_EQ(runnable->GetOwnerPath(), "A/B");
}

TEST_F(DataItemTest, ParentItemSkipsKindsTheFactoryDoesNotWrap) {
  auto pkg = t.Package("A");
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto pi = t.Interface(pkg, "If", 1);
  auto port = t.Port(ct, "P", 0, pi);
  auto parent = Item(port)->GetParentItem();
  ASSERT_TRUE(parent);
  EXPECT_EQ(parent->GetKey(), Key(ct));
  EXPECT_FALSE(Item(pkg)->GetParentItem());  // a top package has none
}

// The steps build on each other: the copy is made beside the original in A, the copy is moved to
// B, and the moved item is deleted. The original interface is left out of the later steps.
TEST_F(DataItemTest, DuplicateCopyMoveDelete) {
  auto a = t.Package("A"), b = t.Package("B");
  auto pi = t.Interface(a, "If", 1);
  auto item = Item(pi);
  VSmartPtr<VDataItem> copy = item->Duplicate();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->GetKey(), item->GetKey());
  EXPECT_EQ(copy->GetOwner()->GetKey(), Key(a));
  VSmartPtr<VDataItem> moved = copy->MoveTo(Item(b));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->GetOwner()->GetKey(), Key(b));
  // The key is saved before the deletion, so the lookups and the comparison afterwards don't
  // depend on what the item still knows.
  const QString key = moved->GetKey();
  EXPECT_EQ(moved->GetTypeId(), os::kind::kPortInterface);
  EXPECT_TRUE(moved->Delete());
  ComPtr<os::IElement> gone;
  // The deletion is confirmed in two ways: the model reports MR_E_NOT_FOUND, and the manager turns
  // the same case into a null item.
  EXPECT_EQ(t.Root()->FindByKey(70, key, &gone), MR_E_NOT_FOUND);
  EXPECT_FALSE(GetDataManager()->FindById(70, key));
  // What was read stays readable after the deletion.
  EXPECT_EQ(moved->GetTypeId(), os::kind::kPortInterface);
  EXPECT_EQ(moved->GetKey(), key);
  VSmartPtr<VDataItem> none(new VDataItem());
  EXPECT_FALSE(none->Delete());
  EXPECT_FALSE(none->Duplicate());
}

TEST_F(DataItemTest, OperationsWithoutModelDoNothing) {
  auto pi = Item(t.Interface(t.Package("A"), "If", 1));
  // The item outlives the manager's model. Duplicating and deleting then fail quietly, while
  // GetKey can still be called on it.
  GetDataManager()->ClearModel();
  EXPECT_FALSE(pi->Duplicate());
  EXPECT_FALSE(pi->Delete());
  EXPECT_FALSE(GetDataManager()->FindById(70, pi->GetKey()));
}

TEST_F(DataItemTest, ReadAccessOpensOnlyWhenIdleAndNests) {
  ComPtr<VModel> model(t.Root());
  int state = -1;
  {
    // The outer guard finds state 0 and sets it to 1. The inner one finds the model already open
    // and must leave it alone at its end, otherwise the outer guard would lose its access halfway.
    VDataManager::ReadAccess outer(model);
    {
      VDataManager::ReadAccess inner(model);
      model->GetAccessState(&state);
      EXPECT_EQ(state, 1);
    }
    model->GetAccessState(&state);
    EXPECT_EQ(state, 1);
  }
  model->GetAccessState(&state);
  EXPECT_EQ(state, 0);
  // State 2 was set by somebody else. A guard that finds it neither changes it to 1 nor resets it
  // to 0 when it ends.
  model->SetAccessState(2, -1);
  { VDataManager::ReadAccess guard(model); }
  model->GetAccessState(&state);
  EXPECT_EQ(state, 2);
  // Puts the model back to idle by hand, since no guard owns state 2.
  model->SetAccessState(0, -1);
  VDataManager::ReadAccess nothing(nullptr);
}

TEST_F(DataItemTest, FindByIdAnswersNullForUnknownKeys) {
  auto pi = t.Interface(t.Package("A"), "If", 1);
  EXPECT_TRUE(GetDataManager()->FindById(70, Key(pi)));
  EXPECT_FALSE(GetDataManager()->FindById(70, QStringLiteral("{00000000-0000-0000-0000-000000000001}")));
  // Text that is not a key at all is treated like an unknown key: the answer is null and no
  // exception.
  EXPECT_FALSE(GetDataManager()->FindById(70, QStringLiteral("not a key")));
}

TEST_F(DataItemTest, CreateElementByKind) {
  auto pkg = t.Package("A");
  auto pkgItem = Item(pkg);
  // The list in braces passes the category, 12 here, which this kind takes in addition to the
  // name.
  auto dt = GetDataManager()->CreateElement(62, pkg.Get(), "T", {12});
  ASSERT_TRUE(dt);
  EXPECT_EQ(dt->GetTypeId(), os::kind::kDataType);
  auto sub = GetDataManager()->CreateElement(243, pkg.Get(), "Sub");
  ASSERT_TRUE(sub);
  EXPECT_EQ(sub->GetTypeId(), os::kind::kPackage);
  // A null container is accepted for a package and creates it at the top level. A container of the
  // wrong kind, as two lines below, gives null.
  auto top = GetDataManager()->CreateElement(243, nullptr, "Top");
  ASSERT_TRUE(top);
  EXPECT_FALSE(GetDataManager()->CreateElement(243, dt->GetObject().Get(), "Bad"));  // container no package
  EXPECT_FALSE(GetDataManager()->CreateElement(5, pkg.Get(), "Unlisted"));
  auto ct = t.ComponentType(pkg, "Swc", 73);
  auto runnable = GetDataManager()->CreateElement(39, ct.Get(), "Run");
  ASSERT_TRUE(runnable);
  EXPECT_TRUE(dynamic_cast<VRunnableDataItem*>(runnable.Get()));
  // Type 77 is a composition and can't hold a runnable, while the type 73 above can.
  auto composition = t.ComponentType(pkg, "Comp", 77);
  EXPECT_FALSE(GetDataManager()->CreateElement(39, composition.Get(), "Run"));  // not atomic
}

TEST_F(DataItemTest, DataTypeCreationRollsBackWhenTheCategoryIsRefused) {
  auto pkg = t.Package("A");
  // Category 99 is refused with an exception and not with a null result. The lookup afterwards
  // makes sure that no half-finished "T" stays in the package.
  EXPECT_THROW(GetDataManager()->CreateElement(62, pkg.Get(), "T", {99}), mr::com::ComError);
  EXPECT_FALSE(t.Find("/A/T"));
}

TEST_F(DataItemTest, ListChildrenWrapsWhatTheFactoryKnows) {
  auto pkg = t.Package("A");
  // If2 is created first on purpose: the set orders by name, so If1 at its front can't be due to
  // the order of creation.
  t.Interface(pkg, "If2", 1);
  t.Interface(pkg, "If1", 1);
  ComPtr<os::ICollection> c;
  ASSERT_TRUE(SUCCEEDED(pkg->GetChildrenOfKind(-1, &c)));
  VDataItemSet set;
  EXPECT_TRUE(GetDataManager()->ListChildren(c.Get(), set));
  ASSERT_EQ(set.size(), 2u);
  EXPECT_EQ((*set.begin())->GetName(false), "If1");
  // A null collection is reported as false, which tells it apart from a successful listing.
  EXPECT_FALSE(GetDataManager()->ListChildren(nullptr, set));
}

// The pairs are position and identifier. {1, 9} and {0, 7} are sorted by position into [7,9]; when
// position 0 occurs twice, the first identifier, 3, is kept. Profile 0 is written as "None" and 1
// as "Profile01".
TEST(E2EConnectionName, IdentifiersByPosition) {
  EXPECT_EQ(MakeE2EConnectionName(8, 1, {{1, 9}, {0, 7}}), "Data Length : 8, Profile : Profile01, ID Elements : [7,9]");
  EXPECT_EQ(MakeE2EConnectionName(0, 0, {}), "Data Length : 0, Profile : None, ID Elements : []");
  EXPECT_EQ(MakeE2EConnectionName(1, 1, {{0, 3}, {0, 4}}), "Data Length : 1, Profile : Profile01, ID Elements : [3]");
}

}  // namespace

namespace {

class PortCopyTest : public ObjectLayerTest {};

TEST_F(PortCopyTest, CalibrationPortTakesTheDirectionOfTheReceivingComponent) {
  auto pkg = t.Package("A");
  auto cal = t.Interface(pkg, "Cal", 3);
  auto source = t.ComponentType(pkg, "Source", 73);
  auto parameter = t.ComponentType(pkg, "Param", 200);
  auto atomic = t.ComponentType(pkg, "Atomic", 73);
  // The source port has direction 2, which none of the copies checked below keeps. The values 0
  // and 1 are therefore set during the copy.
  auto port = Item(t.Port(source, "P", 2, cal));
  // Reads the direction from the element itself, so the checks don't rely on anything the data
  // item has stored.
  auto Direction = [](const VSmartPtr<VDataItem>& item) {
    QVariant d;
    item->GetObject()->GetProperty(mr::objsrv::Prop::Direction, &d);
    return d.toInt();
  };
  auto toParameter = port->CopyTo(Item(parameter));
  ASSERT_TRUE(toParameter);
  // The same port ends up with direction 0 in the component of type 200 and with 1 in the one of
  // type 73. The receiver decides, not the source.
  EXPECT_EQ(Direction(toParameter), 0);
  auto toAtomic = port->CopyTo(Item(atomic));
  ASSERT_TRUE(toAtomic);
  EXPECT_EQ(Direction(toAtomic), 1);
  // Copying into its own parent duplicates beside it.
  auto beside = port->CopyTo(Item(source));
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->GetParentItem()->GetKey(), Key(source));
  // Without a target there is no place for the copy, and the result is null.
  EXPECT_FALSE(port->CopyTo(nullptr));
  // Copied onto a port, it lands in the component type that owns that port, and takes the
  // direction that component type gives it.
  auto target = Item(t.Port(parameter, "Q", 0, cal));
  auto onPort = port->CopyTo(target);
  ASSERT_TRUE(onPort);
  EXPECT_EQ(onPort->GetParentItem()->GetKey(), Key(parameter));
  EXPECT_EQ(Direction(onPort), 0);
}

TEST_F(PortCopyTest, DuplicatedComponentTypeIsRepaired) {
  auto pkg = t.Package("A");
  auto ct = t.ComponentType(pkg, "Swc", 73);
  ComPtr<os::ICollection> kinds;
  ASSERT_EQ(ct->GetChildrenOfKind(os::kind::kApplicationComponentKind, &kinds), S_OK);
  ComPtr<os::IElement> kindObject;
  // The collection counts from 1, so this is its first element.
  ASSERT_EQ(kinds->GetItem(1, &kindObject), S_OK);
  // The symbol must be set before duplicating. The copy is then expected to have an empty one,
  // which shows that Duplicate clears it and does not carry "Swc_Impl" over.
  ASSERT_EQ(kindObject->SetProperty(mr::objsrv::Prop::CodeSymbol, QString("Swc_Impl")), S_OK);
  auto copy = Item(ct)->Duplicate();
  ASSERT_TRUE(copy);
  ComPtr<os::ICollection> copyKinds;
  ASSERT_EQ(copy->GetObject()->GetChildrenOfKind(os::kind::kApplicationComponentKind, &copyKinds), S_OK);
  ComPtr<os::IElement> copyKind;
  ASSERT_EQ(copyKinds->GetItem(1, &copyKind), S_OK);
  QVariant symbol;
  copyKind->GetProperty(mr::objsrv::Prop::CodeSymbol, &symbol);
  EXPECT_EQ(symbol.toString(), "");
}

}  // namespace

namespace {

class DefaultItemsTest : public ObjectLayerTest {};

// A failed lookup is not remembered: the first call finds nothing, and the call after uint16 has
// been created succeeds.
TEST_F(DefaultItemsTest, Uint16IsLookedUpOnceAndReleasedWithTheModel) {
  EXPECT_FALSE(GetDefaultDataItemA());  // nothing named uint16 yet, nothing cached
  auto u16 = t.DataType(t.Package("Types"), "uint16", 12);
  auto a = GetDefaultDataItemA();
  ASSERT_TRUE(a);
  EXPECT_EQ(a->GetKey(), Key(u16));
  // The same pointer comes back, so the second call is served from the cache. Item B below is a
  // separate object.
  EXPECT_EQ(GetDefaultDataItemA().Get(), a.Get());
  EXPECT_NE(GetDefaultDataItemB().Get(), a.Get());
  // Setting the very same model again is enough to drop the cached item. `a` still holds the old
  // one, so its address can't be reused and the pointer comparison is reliable.
  GetDataManager()->SetModel(mr::com::ComPtr<VModel>(t.Root()));
  EXPECT_NE(GetDefaultDataItemA().Get(), a.Get());
  GetDataManager()->ClearModel();
  EXPECT_FALSE(GetDefaultDataItemA());
}

TEST_F(DefaultItemsTest, DuplicatedComponentTypeKeepsItsPorts) {
  auto pkg = t.Package("A");
  auto ct = t.ComponentType(pkg, "Swc", 73);
  t.Port(ct, "P", 0, t.Interface(pkg, "If", 1));
  auto copy = Item(ct)->Duplicate();
  ASSERT_TRUE(copy);
  EXPECT_TRUE(dynamic_cast<VComponentTypeDataItem*>(copy.Get()));
  mr::com::ComPtr<mr::objsrv::ICollection> ports;
  copy->GetObject()->GetChildrenOfKind(os::kind::kPortPrototype, &ports);
  // The count is taken from the copied element in the model, which shows that the port was really
  // copied along with the component type.
  int n = 0;
  ports->GetCount(&n);
  EXPECT_EQ(n, 1);
}

}  // namespace

namespace {

class GuardTest : public ObjectLayerTest {};

// The two guard classes work on the same access state. Whichever is outermost opens it, and an
// inner one of either class must not close it, so both nestings are tried.
TEST_F(GuardTest, WorkspaceAndDataManagerGuardsDoNotResetEachOther) {
  ComPtr<VModel> model(t.Root());
  int state = -1;
  {
    VDataManager::ReadAccess outer(model);
    { VWspReadAccess inner; }
    model->GetAccessState(&state);
    EXPECT_EQ(state, 1);
  }
  {
    VWspReadAccess outer;
    { VDataManager::ReadAccess inner(model); }
    { VWspReadAccess nested; }
    model->GetAccessState(&state);
    EXPECT_EQ(state, 1);
  }
  // Idle again after both blocks: the outer guard of each has closed what it opened.
  model->GetAccessState(&state);
  EXPECT_EQ(state, 0);
}

}  // namespace
