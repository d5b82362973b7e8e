/*
 * Compares the live state of an element with the state recorded when its payload was made. The
 * constructors and TakeSnapshot record, while the Is...Changed methods read the item again on each
 * call and store nothing. Derived payloads add one aspect each, and extend TakeSnapshot and the
 * change test by calling the base version first. The notify message keeps payloads by item key;
 * HasChanges asks them in turn, and Refresh makes the present state the new reference.
 */
#include "core/object/property_messages.h"

#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "core/bo/element_identity.h"

using namespace model_names;
namespace os = mr::objsrv;

VPropertyMessageInfo::VPropertyMessageInfo(const VSmartPtr<VDataItem>& it, const VSmartPtr<VDataItem>& ctx, bool keep,
                                           bool changedFlag)
    : VMessageInfo(it, ctx, keep), changed(changedFlag) {
  // An item without an interface is not read, so later comparisons run against the defaults: empty
  // name, false flags, no owner.
  if (it && it->HasInterface()) Snapshot(it);
}

void VPropertyMessageInfo::Snapshot(const VSmartPtr<VDataItem>& from) {
  oldName = from->GetName(true);
  wasReadOnly = from->IsReadOnly();
  wasLocked = from->IsLocked();
  hadPackageFlag = from->HasPackageFlag();
  oldOwner = from->GetOwner();
}

// The cast to the interface comes before the pointer turns into void*, because with several base
// classes the interface part has its own address. The caller must cast back to exactly the type it
// asked for.
void* VPropertyMessageInfo::GetInterface(const std::type_info& type) {
  if (type == typeid(IVPropertyMessageInfoBase)) return static_cast<IVPropertyMessageInfoBase*>(this);
  return nullptr;
}

// The flag given at construction forces a yes without reading the element. The tests are virtual,
// so a derived IsKindChanged takes part here.
bool VPropertyMessageInfo::IsChanged() {
  return changed || IsNameChanged() || IsReadOnlyChanged() || IsLockChanged() || IsPackageFlagChanged() ||
         IsOwnerChanged() || IsKindChanged();
}

void VPropertyMessageInfo::TakeSnapshot() {
  if (!item) return;
  // Drops the forced flag too; otherwise IsChanged would stay true after the new snapshot.
  changed = false;
  Snapshot(item);
}

bool VPropertyMessageInfo::IsPackageFlagChanged() { return item && item->HasPackageFlag() != hadPackageFlag; }

// Only name and owner are weighed against the lock change; a read-only, package flag or kind
// change leaves the answer as it is.
bool VPropertyMessageInfo::IsOnlyLockChanged() { return IsLockChanged() && !IsNameChanged() && !IsOwnerChanged(); }

bool VPropertyMessageInfo::IsNameChanged() {
  return item && QString::compare(item->GetName(true), oldName, Qt::CaseSensitive) != 0;
}

bool VPropertyMessageInfo::IsReadOnlyChanged() { return item && item->IsReadOnly() != wasReadOnly; }

bool VPropertyMessageInfo::IsLockChanged() { return item && item->IsLocked() != wasLocked; }

bool VPropertyMessageInfo::IsOwnerChanged() {
  if (!item) return false;
  // Renaming a package counts as an owner change even when its own owner is the same.
  if (item->GetTypeId() == os::kind::kPackage && IsNameChanged()) return true;
  VSmartPtr<VDataItem> current = item->GetOwner();
  if (!current && !oldOwner) return false;
  if (!current || !oldOwner) return true;
  // Compares the items themselves and not the pointers, since GetOwner may hand out another object
  // for the same owner.
  return *current != *oldOwner;
}

// Unlisted component kinds and a null item share code 0, so a switch between two unlisted kinds
// does not show as a change, while application (1) to composition (3) does.
int VPropertyComponentTypeMessageInfo::KindCode(const VSmartPtr<VDataItem>& it) {
  if (!it) return 0;
  switch (it->GetRelatedTypeId()) {
    case os::kind::kApplicationComponentKind: return 1;
    case os::kind::kSensorActuatorComponentKind: return 2;
    case os::kind::kCompositionKind: return 3;
    case os::kind::kServiceComponentKind: return 4;
    case os::kind::kParameterComponentKind: return 5;
    case os::kind::kNvBlockComponentKind: return 6;
    default: return 0;
  }
}

VPropertyComponentTypeMessageInfo::VPropertyComponentTypeMessageInfo(const VSmartPtr<VDataItem>& it, bool keep,
                                                                     bool changedFlag)
    : VPropertyMessageInfo(it, keep, changedFlag) {
  if (it && it->HasInterface()) oldKindCode = KindCode(it);
}

bool VPropertyComponentTypeMessageInfo::IsKindChanged() { return item && KindCode(item) != oldKindCode; }

void VPropertyComponentTypeMessageInfo::TakeSnapshot() {
  VPropertyMessageInfo::TakeSnapshot();
  if (item) oldKindCode = KindCode(item);
}

VPropertyComponentPrototypeMessageInfo::VPropertyComponentPrototypeMessageInfo(const VSmartPtr<VDataItem>& it,
                                                                               bool keep, bool changedFlag)
    : VPropertyMessageInfo(it, keep, changedFlag) {
  if (item) oldType = CurrentType();
}

// Null means that the item is no component prototype or that no type is set. MR_E_NOT_FOUND is the
// normal answer for an unset type; any other failure throws, also out of the constructor and
// IsChanged.
VModelRef VPropertyComponentPrototypeMessageInfo::CurrentType() {
  auto prototype = item ? item->GetObject().As<os::IComponentPrototype>() : nullptr;
  if (!prototype) return nullptr;
  ComPtr<os::IElement> type;
  const HRESULT hr = prototype->GetReference(os::Prop::ComponentType, &type);
  if (hr != MR_E_NOT_FOUND) ThrowIfFailed(hr);
  return type ? VModelRef(static_cast<mr::com::IUnknown*>(type.Get())) : nullptr;
}

bool VPropertyComponentPrototypeMessageInfo::IsTypeChanged() {
  if (!item || !item->GetObject().As<os::IComponentPrototype>()) return false;
  ComPtr<os::IElement> current, old;
  if (VModelRef c = CurrentType()) current = c.As<os::IElement>();
  if (oldType) old = oldType.As<os::IElement>();
  // A type missing on either side goes into the comparison as null.
  return !IsSameModelElement(current.Get(), old.Get());
}

bool VPropertyComponentPrototypeMessageInfo::IsChanged() { return VPropertyMessageInfo::IsChanged() || IsTypeChanged(); }

void VPropertyComponentPrototypeMessageInfo::TakeSnapshot() {
  VPropertyMessageInfo::TakeSnapshot();
  if (item) oldType = CurrentType();
}

VPropertyPortInterfaceMessageInfo::VPropertyPortInterfaceMessageInfo(const VSmartPtr<VDataItem>& it, bool keep,
                                                                     bool changedFlag)
    : VPropertyMessageInfo(it, keep, changedFlag) {
  if (item) wasService = CurrentService();
}

// An item that is no port interface counts as not being a service, and so does an unset property,
// as an empty QVariant converts to false.
bool VPropertyPortInterfaceMessageInfo::CurrentService() {
  auto pi = item ? item->GetObject().As<os::IPortInterface>() : nullptr;
  if (!pi) return false;
  QVariant v;
  ThrowIfFailed(pi->GetProperty(os::Prop::IsService, &v));
  return v.toBool();
}

void* VPropertyPortInterfaceMessageInfo::GetInterface(const std::type_info& type) {
  if (type == typeid(IVPropertyPortInterfaceMessageInfo)) return static_cast<IVPropertyPortInterfaceMessageInfo*>(this);
  return nullptr;
}

bool VPropertyPortInterfaceMessageInfo::IsServiceChanged() { return item && CurrentService() != wasService; }

bool VPropertyPortInterfaceMessageInfo::IsChanged() { return VPropertyMessageInfo::IsChanged() || IsServiceChanged(); }

void VPropertyPortInterfaceMessageInfo::TakeSnapshot() {
  VPropertyMessageInfo::TakeSnapshot();
  if (item) wasService = CurrentService();
}

// The value goes into both currentValue and oldValue, so it shows no change at first. Made with 3,
// the payload reports a change after SetCurrentValue(5), until TakeSnapshot sets oldValue to 5 as
// well.
VPropertyPortPrototypeMessageInfo::VPropertyPortPrototypeMessageInfo(const VSmartPtr<VDataItem>& it,
                                                                     const VSmartPtr<VDataItem>& ctx, bool keep,
                                                                     bool changedFlag, int value, const VModelRef& a,
                                                                     const VModelRef& b)
    : VPropertyMessageInfo(it, ctx, keep, changedFlag), currentValue(value), oldValue(value), first(a), second(b) {
  if (!item) return;
  oldDirection = CurrentDirection();
  auto port = item->GetObject().As<os::IPortPrototype>();
  ComPtr<os::IElement> pi;
  if (port && SUCCEEDED(port->GetReference(os::Prop::PortInterface, &pi)) && pi)
    oldInterface = GetDataManager()->CreateTypedDataItem(pi.Get());
}

// Gives -1 when the item is no port or has no direction set; IsChanged relies on this being
// outside 0 to 2.
int VPropertyPortPrototypeMessageInfo::CurrentDirection() {
  auto port = item ? item->GetObject().As<os::IPortPrototype>() : nullptr;
  if (!port) return -1;
  QVariant v;
  ThrowIfFailed(port->GetProperty(os::Prop::Direction, &v));
  return v.isNull() ? -1 : v.toInt();
}

bool VPropertyPortPrototypeMessageInfo::IsInterfaceChanged() {
  auto port = item ? item->GetObject().As<os::IPortPrototype>() : nullptr;
  if (!port) return false;
  ComPtr<os::IElement> current;
  const HRESULT hr = port->GetReference(os::Prop::PortInterface, &current);
  // A port without an interface is a valid state and leaves current null; other failures throw.
  if (hr != MR_E_NOT_FOUND) ThrowIfFailed(hr);
  if (!current && !oldInterface) return false;
  // From here on an old interface is recorded, while current may still be null.
  if (current && !oldInterface) return true;
  ComPtr<os::IElement> recorded = oldInterface->GetObject();
  // If the recorded item no longer leads to a port interface there is nothing to compare with, and
  // no change is reported.
  if (!recorded || !recorded.As<os::IPortInterface>()) return false;
  // The model service of the port's own model compares the two.
  ComPtr<os::IModelService> owner;
  ThrowIfFailed(port->GetOwnerModel(&owner));
  ComPtr<os::IModelServiceAPI> service = owner ? owner.As<os::IModelServiceAPI>() : nullptr;
  ComPtr<os::IServiceModelAccess> access;
  if (service) ThrowIfFailed(service->GetModelAccess(&access));
  VARIANT_BOOL differ = VARIANT_FALSE;
  // Without a model service, or when the comparison fails, the answer is unchanged.
  return access && SUCCEEDED(access->CompareInterfaces(current.Get(), recorded.Get(), &differ)) && differ == VARIANT_TRUE;
}

bool VPropertyPortPrototypeMessageInfo::IsChanged() {
  if (VPropertyMessageInfo::IsChanged()) return true;
  const int direction = CurrentDirection();
  // Only a present direction of 0 to 2 can count as a change: 0 to 1 does, and so does -1 to 0,
  // but 1 to -1 does not.
  if (direction >= 0 && direction <= 2 && direction != oldDirection) return true;
  if (currentValue != oldValue) return true;
  return IsInterfaceChanged();
}

void VPropertyPortPrototypeMessageInfo::TakeSnapshot() {
  VPropertyMessageInfo::TakeSnapshot();
  if (!item) return;
  oldDirection = CurrentDirection();
  // Cleared before the read, so a port that has lost its interface does not keep the earlier one
  // as its reference.
  oldInterface = nullptr;
  auto port = item->GetObject().As<os::IPortPrototype>();
  ComPtr<os::IElement> pi;
  if (port && SUCCEEDED(port->GetReference(os::Prop::PortInterface, &pi)) && pi)
    oldInterface = GetDataManager()->CreateTypedDataItem(pi.Get());
  oldValue = currentValue;
}

// The items are checked against what the message held before the call, and stored afterwards. The
// payloads are general ones whatever the message class, as MakePayload is not used here.
void VPropertyNotifyMessage::AddItems(const VDataItemList& list, bool keep, bool changed) {
  VDataItemList fresh;
  for (const auto& item : list)
    if (Usable(item) && !ContainsItem(item)) fresh.push_back(item);
  for (const auto& item : fresh) Store(item->GetKey(), new VPropertyMessageInfo(item, keep, changed));
}

// Goes through MakePayload, so a derived message gets its own payload class. An item already held
// keeps its first snapshot, and the new flags are ignored.
void VPropertyNotifyMessage::AddPropertyItem(const VSmartPtr<VDataItem>& item, bool keep, bool changed) {
  if (!Usable(item) || ContainsItem(item)) return;
  Store(item->GetKey(), MakePayload(item, keep, changed));
}

// MarkUpdated answers for the whole message without asking the payloads. Payloads of other classes
// are passed over.
bool VPropertyNotifyMessage::HasChanges() {
  if (updated_) return true;
  for (auto& [key, payload] : items_) {
    auto* p = dynamic_cast<VPropertyMessageInfo*>(payload.Get());
    if (p && p->IsChanged()) return true;
  }
  return false;
}

// TakeSnapshot is virtual, so the kind-specific aspects are renewed along with the general ones.
void VPropertyNotifyMessage::Refresh() {
  for (auto& [key, payload] : items_)
    if (auto* p = dynamic_cast<VPropertyMessageInfo*>(payload.Get())) p->TakeSnapshot();
  updated_ = false;
}

// For an item already in the message, the new context, value and references are dropped.
void VPropertyPortPrototypeNotifyMessage::AddPortItemPair(const VSmartPtr<VDataItem>& item,
                                                          const VSmartPtr<VDataItem>& context, bool keep, bool changed,
                                                          int value, const VModelRef& first, const VModelRef& second) {
  if (!Usable(item) || ContainsItem(item)) return;
  Store(item->GetKey(), new VPropertyPortPrototypeMessageInfo(item, context, keep, changed, value, first, second));
}

void VPropertyPortPrototypeNotifyMessage::AddPortPropertyItem(const VSmartPtr<VDataItem>& item, bool keep, bool changed,
                                                              int value) {
  if (!Usable(item) || ContainsItem(item)) return;
  Store(item->GetKey(), new VPropertyPortPrototypeMessageInfo(item, nullptr, keep, changed, value, nullptr, nullptr));
}
