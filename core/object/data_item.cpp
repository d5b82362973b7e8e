/*
 * Wraps one model element, held as a reference, as the object itself, or as both once the
 * reference has been resolved. Kind, name and key are read on demand and cached in the item. The
 * copying, moving and dropping operations run in a change set, and elements they create come back
 * as new typed items. Below the class, free functions compare items by key, search collections for
 * them and order them for display. Two default items are cached there until they are released
 * explicitly.
 */
#include "core/object/data_item.h"

#include "core/bo/element_operations.h"
#include "core/bo/element_paths.h"
#include "core/bo/identity.h"
#include "core/object/change_set.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

// The flag is taken by reference so that it is read after the call that fills it.
bool Flag(HRESULT hr, const VARIANT_BOOL& v) {
  ThrowIfFailed(hr);
  return IsVariantTrue(v);
}

// A lock flag of an item: its reference's when it has one, else its packageable element's (false
// for an element of another kind).
template <class OfReference, class OfElement>
bool LockFlag(const ComPtr<VModelReference>& reference, const ComPtr<VModelObject>& object, OfReference ofReference,
              OfElement ofElement) {
  // The getters come in as member pointers so that IsLocked and IsLockReadOnly share one rule. The
  // reference is asked first, which avoids resolving it just to read a flag.
  VARIANT_BOOL v = VARIANT_FALSE;
  if (reference) return Flag((reference.Get()->*ofReference)(&v), v);
  auto packageable = object.As<os::IPackageableElement>();
  if (!packageable) return false;
  return Flag((packageable.Get()->*ofElement)(&v), v);
}

// Runs change on the element under a read access of the open model; none without an element or
// without a model.
template <class R, class Change>
R UnderReadAccess(const ComPtr<VModelObject>& o, R none, Change change) {
  if (!o || !GetDataManager()->GetModel()) return none;
  // The guard lives until change has returned, so the result item is also built under the read
  // access.
  VDataManager::ReadAccess guard(GetDataManager()->GetModel());
  return change(o.Get());
}

}  // namespace

VDataItem::VDataItem() = default;

VDataItem::VDataItem(VModelReference* reference) : reference_(reference) {}

VDataItem::VDataItem(VModelObject* object) : object_(object) {}

// The copy stands for the same model element and takes over the cached kind, name and key.
// Duplicate is the call that makes a new element.
VDataItem::VDataItem(const VDataItem& other)
    : VIRefCount(other), typeId_(other.typeId_), name_(other.name_), key_(other.key_),
      reference_(other.reference_), object_(other.object_) {}

VDataItem::~VDataItem() {
  // Lets go of the object before the reference it may have been resolved from, whatever order the
  // members are declared in.
  object_ = nullptr;
  reference_ = nullptr;
}

VSmartPtr<VDataItem> VDataItem::Clone() const { return new VDataItem(*this); }

bool VDataItem::HasInterface() const { return reference_ || object_; }
bool VDataItem::HasReference() const { return static_cast<bool>(reference_); }
ComPtr<VModelReference> VDataItem::GetReferenceInterface() const { return reference_; }

QString VDataItem::GetName(bool refresh) {
  // An empty name is never taken as cached, so an item whose name could not be read tries again on
  // the next call, even without refresh.
  if (!refresh && !name_.isEmpty()) return name_;
  if (reference_) {
    name_.clear();
    QString n;
    if (SUCCEEDED(reference_->GetName(&n))) name_ = n;
  } else if (object_) {
    name_ = vmodel::ShortName(object_.Get());
  }
  return name_;
}

// Reads the name anew so that a rename shows, and thereby also renews what GetName(false) answers
// afterwards.
QString VDataItem::GetDisplayName() { return GetName(true); }

bool VDataItem::HasOwner() { return false; }

VSmartPtr<VDataItem> VDataItem::GetOwner() {
  ComPtr<VModelObject> o = GetObject();
  // Elements that cannot lie in a package have no owner, and neither does one that is in no
  // package. Only a failing package read throws.
  if (!o || !vmodel::IsPackageableKind(vmodel::TypeId(o.Get()))) return nullptr;
  auto packageable = o.As<os::IPackageableElement>();
  if (!packageable) return nullptr;
  ComPtr<os::IPackage> package;
  ThrowIfFailed(packageable->GetPackage(&package));
  if (!package) return nullptr;
  return VDataManager::WrapObject(static_cast<VModelObject*>(package.Get()));
}

QString VDataItem::GetOwnerPath() {
  VSmartPtr<VDataItem> owner = GetOwner();
  if (!owner) return {};
  QString path;
  ThrowIfFailed(::GetPackagePath(owner->GetObject().Get(), &path));
  return path;
}

VSmartPtr<VDataItem> VDataItem::ItemOfCreated(VModelObject* created) {
  if (!created) return nullptr;
  VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(created);
  // The answer of OnCreated is not used here. A created element for which no typed item can be
  // made gives null, although the element exists in the model.
  if (item) item->OnCreated();
  return item;
}

VSmartPtr<VDataItem> VDataItem::Duplicate() {
  return UnderReadAccess(GetObject(), VSmartPtr<VDataItem>(), [](VModelObject* o) {
    return RunInChangeSet([&] {
      ComPtr<VModelObject> copy;
      ThrowIfFailed(DuplicateElement(o, &copy));
      return ItemOfCreated(copy.Get());
    });
  });
}

VSmartPtr<VDataItem> VDataItem::CopyTo(const VSmartPtr<VDataItem>& target) {
  return UnderReadAccess(GetObject(), VSmartPtr<VDataItem>(), [&target](VModelObject* o) {
    ComPtr<VModelObject> t = target ? target->GetObject() : nullptr;
    ComPtr<VModelObject> parent = vmodel::Parent(o);
    return RunInChangeSet([&] {
      ComPtr<VModelObject> copy;
      // Copying an element into the parent it already has becomes a duplication within that
      // parent. With another target, or with none, CopyElementInto gets the call, and a missing
      // target reaches it as null.
      if (t && parent && ModelObjectEqual(t.Get(), parent.Get()))
        ThrowIfFailed(DuplicateElement(o, &copy));
      else
        ThrowIfFailed(CopyElementInto(o, t.Get(), &copy));
      return ItemOfCreated(copy.Get());
    });
  });
}

VSmartPtr<VDataItem> VDataItem::MoveTo(const VSmartPtr<VDataItem>& target) {
  return UnderReadAccess(GetObject(), VSmartPtr<VDataItem>(), [&target](VModelObject* o) {
    ComPtr<VModelObject> t = target ? target->GetObject() : nullptr;
    RunInChangeSet([&] { ThrowIfFailed(MoveElementInto(o, t.Get())); });
    // The element itself survives the move, so it is wrapped again and OnCreated is not called as
    // it is for copies.
    return GetDataManager()->CreateTypedDataItem(o);
  });
}

bool VDataItem::Delete() {
  return UnderReadAccess(GetObject(), false, [](VModelObject* o) {
    // No change set is opened here, unlike in the copying and moving methods. False means that
    // there was no element or no open model; a failing deletion throws.
    ThrowIfFailed(o->Delete());
    return true;
  });
}

bool VDataItem::DropOn(const VSmartPtr<VDataItem>& target, VSmartPtr<VDataItem>& result) {
  ComPtr<VModelObject> o = GetObject();
  ComPtr<VModelObject> t = target ? target->GetObject() : nullptr;
  if (!o || !t) return false;
  // The result is written only when the drop created an element. True with an untouched result
  // means the drop succeeded without making one; false from in here means the new element got no
  // item.
  return RunInChangeSet([&] {
    ComPtr<VModelObject> created;
    ThrowIfFailed(DropElementOn(o.Get(), t.Get(), &created));
    if (created) {
      result = ItemOfCreated(created.Get());
      if (!result) return false;
    }
    return true;
  });
}

bool VDataItem::DropOnInContext(const VSmartPtr<VDataItem>& target, const VSmartPtr<VDataItem>& context,
                                VSmartPtr<VDataItem>& result) {
  ComPtr<VModelObject> o = GetObject();
  ComPtr<VModelObject> t = target ? target->GetObject() : nullptr;
  ComPtr<VModelObject> c = context ? context->GetObject() : nullptr;
  // The context is as necessary as the target: if either has no element, nothing is attempted and
  // no change set is opened.
  if (!o || !t || !c) return false;
  return RunInChangeSet([&] {
    ComPtr<VModelObject> created;
    ThrowIfFailed(DropElementOnInContext(o.Get(), t.Get(), c.Get(), &created));
    if (created) {
      result = ItemOfCreated(created.Get());
      if (!result) return false;
    }
    return true;
  });
}

bool VDataItem::CheckPackageDrop(VSmartPtr<VDataItem> target) {
  if (!target) return false;
  ComPtr<VModelObject> o = GetObject();
  ComPtr<VModelObject> t = target->GetObject();
  // The parameter is this call's own copy, so releasing it leaves the caller's pointer alone; the
  // element stays held by the local pointer. A refused admission is reported by the exception from
  // the next check, not by false.
  target.Release();
  if (!o || !t) return false;
  ThrowIfFailed(CheckPackageAdmission(o.Get(), t.Get()));
  return true;
}

bool VDataItem::OnCreated() {
  // The base version does nothing to the new element; it only answers whether its kind is among
  // these.
  switch (GetTypeId()) {
    case os::kind::kSignal: case os::kind::kSignalGroup: case os::kind::kDataType: case os::kind::kConstant:
    case os::kind::kPortInterface: case os::kind::kDataElement: case os::kind::kComponentType:
    case os::kind::kPortPrototype: case os::kind::kComponentPrototype: case os::kind::kEcuProject:
    case os::kind::kRecordElementValue: case os::kind::kOperation: case os::kind::kEcuSwComposition:
    case os::kind::kArrayElementValue: case os::kind::kParameterDataPrototype: case os::kind::kPortInterfaceMappingSet:
    case os::kind::kPortInterfaceMapping: case os::kind::kTrigger:
    case 202:  // a kind the object server does not have
      return true;
    default:
      return false;
  }
}

int VDataItem::GetTypeId() {
  // -1 stands for "not read yet". Once read, the kind is kept for the item's lifetime, and a
  // reference can tell it without being resolved.
  if (typeId_ != -1) return typeId_;
  int kind = -1;
  if (reference_)
    ThrowIfFailed(reference_->GetModelTypeId(&kind));
  else if (object_)
    ThrowIfFailed(object_->GetModelTypeId(&kind));
  else
    return -1;
  typeId_ = kind;
  return typeId_;
}

QString VDataItem::GetKey() {
  // Equality and searching rest on this key. A failed read leaves it empty instead of throwing,
  // and the next call asks again.
  if (!key_.isEmpty()) return key_;
  QString k;
  if (reference_) {
    if (SUCCEEDED(reference_->GetKey(&k))) key_ = k;
  } else if (object_) {
    key_ = vmodel::Key(object_.Get());
  }
  return key_;
}

ComPtr<VModelObject> VDataItem::GetObject() {
  // Resolves on first need and keeps the reference too, so the methods that prefer the reference
  // go on using it. The local pointer ensures that a failure, which throws, leaves the item
  // unchanged.
  if (!object_ && reference_) {
    ComPtr<VModelObject> resolved;
    ThrowIfFailed(reference_->Resolve(&resolved));
    object_ = resolved;
  }
  return object_;
}

// The variant of GetObject that does not throw: a reference that fails to resolve gives null, and
// a later call tries again.
ComPtr<VModelObject> VDataItem::GetObjectAlt() {
  if (!object_ && reference_) {
    ComPtr<VModelObject> resolved;
    if (SUCCEEDED(reference_->Resolve(&resolved))) object_ = resolved;
  }
  return object_;
}

// The pointer is borrowed: no count is added for the caller, so it lasts only as long as the item
// holds it. The answer changes from the reference to the object once GetObject has resolved it, so
// it does not serve as a lasting identity.
mr::com::IUnknown* VDataItem::GetAnyInterface() const {
  if (object_) return object_.Get();
  return reference_.Get();
}

bool VDataItem::IsReadOnly() {
  VARIANT_BOOL v = VARIANT_FALSE;
  if (reference_) return Flag(reference_->GetReadOnly(&v), v);
  if (object_) return vmodel::IsReadOnly(object_.Get());
  return false;
}

bool VDataItem::IsLocked() {
  return LockFlag(reference_, object_, &VModelReference::GetLocked, &os::IPackageableElement::GetLocked);
}

bool VDataItem::IsLockReadOnly() {
  return LockFlag(reference_, object_, &VModelReference::GetLockProtected, &os::IPackageableElement::GetLockProtected);
}

bool VDataItem::HasPackageFlag() {
  // An item with a reference answers false even after it has been resolved; only items made from
  // an object are looked at.
  if (reference_ || !object_) return false;
  auto packageable = object_.As<os::IPackageableElement>();
  if (!packageable) return false;
  VARIANT_BOOL v = VARIANT_FALSE;
  return Flag(packageable->GetIsPackage(&v), v);
}

// An item with a reference counts as having no parent. False therefore guarantees that object_ is
// set, which GetParentItem relies on when it uses it directly.
bool VDataItem::HasNoParent() {
  if (reference_ || !object_) return true;
  return vmodel::IsTopLevel(object_.Get());
}

VSmartPtr<VDataItem> VDataItem::GetParentItem() {
  if (HasNoParent()) return nullptr;
  ComPtr<VModelObject> p = vmodel::Parent(object_.Get());
  // A parent that gets no typed item is skipped and its own parent tried, so the result is the
  // nearest ancestor that can be shown as an item, or null at the top.
  while (p) {
    VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(p.Get());
    if (item) return item;
    p = vmodel::Parent(p.Get());
  }
  return nullptr;
}

QString VDataItem::GetTypeName() {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return {};
  QString name;
  ThrowIfFailed(model->GetModelTypeName(GetTypeId(), &name));
  return name;
}

ComPtr<VModelObject> VDataItem::GetComponentTypeInterface() {
  auto ct = GetObject().As<os::IComponentType>();
  return ct ? ComPtr<VModelObject>(ct.Get()) : nullptr;
}

ComPtr<VModelObject> VDataItem::GetPortPrototypeInterface() {
  auto port = GetObject().As<os::IPortPrototype>();
  return port ? ComPtr<VModelObject>(port.Get()) : nullptr;
}

// -1 covers an element that is no component type, a failed read and an unset kind alike; a failed
// property read does not throw here.
int VDataItem::GetRelatedTypeId() {
  ComPtr<VModelObject> ct = GetComponentTypeInterface();
  if (!ct) return -1;
  QVariant kind;
  if (FAILED(ct->GetProperty(os::Prop::ComponentKind, &kind)) || kind.isNull()) return -1;
  return kind.toInt();
}

bool VDataItem::IsServicePortInterface() {
  VDataManager::ReadAccess guard(GetDataManager()->GetModel());
  auto pi = GetObject().As<os::IPortInterface>();
  if (!pi) return false;
  QVariant v;
  ThrowIfFailed(pi->GetProperty(os::Prop::IsService, &v));
  return v.toBool();
}

bool VDataItem::GetPortInterfaceMark() {
  // The server keeps no such mark on port interfaces: none is marked.
  return false;
}

bool VDataItem::RefersTo(VModelObject* object) {
  if (!object) return false;
  // Keys are compared rather than pointers, so two separate wrappers of one element match.
  return QString::compare(vmodel::Key(object), GetKey(), Qt::CaseSensitive) == 0;
}

// Items that wrap nothing equal one another and no other item. The parameters are not const
// because GetKey may fill the cache.
bool operator==(VDataItem& a, VDataItem& b) {
  const bool ea = !a.HasInterface();
  const bool eb = !b.HasInterface();
  if (ea || eb) return ea && eb;
  return QString::compare(a.GetKey(), b.GetKey(), Qt::CaseSensitive) == 0;
}

bool DataItemsEqual(const VSmartPtr<VDataItem>& a, const VSmartPtr<VDataItem>& b) {
  if (!a || !b) return !a && !b;
  return *a == *b;
}

bool DataItemSetContains(const VDataItemSet& set, VModelObject* object) {
  for (const auto& item : set) {
    // A null object asks whether the set has a null entry; otherwise null entries are passed over.
    if (!object) {
      if (!item) return true;
      continue;
    }
    if (item && item->RefersTo(object)) return true;
  }
  return false;
}

bool DataItemListContains(const VDataItemList& list, const VSmartPtr<VDataItem>& item) {
  for (const auto& i : list) {
    // As in the set search, a null item is found only by a null entry. The null checks also
    // protect the dereferences in the comparison below.
    if (!item) {
      if (!i) return true;
      continue;
    }
    if (i && *i == *item) return true;
  }
  return false;
}

namespace {

// An element that is no enumerator, or one whose value is unset, counts as 0.
int EnumeratorValue(VDataItem& item) {
  auto e = item.GetObject().As<os::IEnumerator>();
  if (!e) return 0;
  QVariant v;
  ThrowIfFailed(e->GetProperty(os::Prop::Value, &v));
  return v.toInt();
}

// Natural order: digit runs compare by value; otherwise code unit by code unit.
int CompareNatural(const QString& a, const QString& b) {
  // With "Port2" and "Port10" the first four characters match, then the runs "2" and "10" are
  // compared as numbers: one digit is fewer than two, so "Port2" comes first, where a plain
  // comparison would put "Port10" first.
  int i = 0, j = 0;
  const int na = a.size(), nb = b.size();
  while (i < na && j < nb) {
    const QChar ca = a[i], cb = b[j];
    const bool da = ca >= u'0' && ca <= u'9';
    const bool db = cb >= u'0' && cb <= u'9';
    if (da && db) {
      int ei = i, ej = j;
      while (ei < na && a[ei] >= u'0' && a[ei] <= u'9') ++ei;
      while (ej < nb && b[ej] >= u'0' && b[ej] <= u'9') ++ej;
      // Compare the runs as numbers of any length: skip leading zeros, then length, then digits.
      int si = i, sj = j;
      while (si < ei - 1 && a[si] == u'0') ++si;
      while (sj < ej - 1 && b[sj] == u'0') ++sj;
      // Without leading zeros the longer run is the larger number, so no conversion is needed that
      // could overflow. At least one digit is kept: "000" is compared as "0", and "007" equals
      // "7".
      const int li = ei - si, lj = ej - sj;
      if (li != lj) return li < lj ? -1 : 1;
      for (int k = 0; k < li; ++k)
        if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
      i = ei;
      j = ej;
      continue;
    }
    // Reached when at least one side is not a digit. Letter case counts, so "B" comes before "a".
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i;
    ++j;
  }
  // One text is used up, so the one with characters left orders later: "Port" comes before
  // "Port1".
  if (i < na) return 1;
  if (j < nb) return -1;
  return 0;
}

}  // namespace

bool VPRED_DataItemOrder::operator()(const VSmartPtr<VDataItem>& a, const VSmartPtr<VDataItem>& b) const {
  if (!a || !b) return !a && b;  // a null entry orders first
  // Two enumerators order by value first, so one named "Z" with value 1 precedes one named "A"
  // with value 2. Equal values fall through to the names.
  if (a->GetTypeId() == os::kind::kEnumerator && b->GetTypeId() == os::kind::kEnumerator) {
    const int va = EnumeratorValue(*a), vb = EnumeratorValue(*b);
    if (va != vb) return va < vb;
  }
  // Uses the cached names, so repeated comparisons during a sort do not read them from the model
  // again. An item without a name is ordered by its key instead.
  QString na = a->GetName(false);
  QString nb = b->GetName(false);
  if (na.isEmpty()) na = a->GetKey();
  if (nb.isEmpty()) nb = b->GetKey();
  const int c = CompareNatural(na, nb);
  if (c != 0) return c < 0;
  // The key settles ties such as "a7" and "a007", or two elements of the same name. Without it, an
  // ordered set would take them for one entry and drop the second.
  return QString::compare(a->GetKey(), b->GetKey(), Qt::CaseSensitive) < 0;
}

namespace {
VSmartPtr<VDataItem>& DefaultItemA() {
  static VSmartPtr<VDataItem> item;
  return item;
}
VSmartPtr<VDataItem>& DefaultItemB() {
  static VSmartPtr<VDataItem> item;
  return item;
}
// Only a successful search is cached; without a model or a data type named uint16 the answer is
// null and the next call searches again. A and B have separate caches and so get two separate
// items for the same element.
VSmartPtr<VDataItem> DefaultDataItem(VSmartPtr<VDataItem>& cache) {
  if (cache) return cache;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return nullptr;
  ComPtr<VModelObject> found;
  if (FAILED(model->FindByTypeAndName(os::kind::kDataType, QStringLiteral("uint16"), &found)) || !found) return nullptr;
  auto dataType = found.As<os::IDataType>();
  if (!dataType) return nullptr;
  cache = new VDataTypeDataItem(static_cast<VModelObject*>(dataType.Get()));
  return cache;
}
}  // namespace

VSmartPtr<VDataItem> GetDefaultDataItemA() { return DefaultDataItem(DefaultItemA()); }
VSmartPtr<VDataItem> GetDefaultDataItemB() { return DefaultDataItem(DefaultItemB()); }
// A cached item is returned without a check against the open model. Until this runs, the getters
// keep answering with the element found earlier, even if another model has been opened.
void ReleaseDefaultDataItems() {
  DefaultItemA().Release();
  DefaultItemB().Release();
}
