/*
 * Holds the item behaviour that differs from the base class for certain model kinds: the owner of
 * contained elements, the naming of end-to-end connections, and the extra steps after a copy or
 * duplicate. The overrides run the base operation first and then work on the item it returned.
 * After a duplicate, chosen children of the new element are wrapped through the data manager's
 * factory and told that they were created. Steps that change the model more than once are grouped
 * with RunInChangeSet, and a null item from the base operation is passed straight back.
 */
#include "core/object/data_item_kinds.h"

#include <map>

#include "core/bo/enum_texts.h"
#include "core/object/change_set.h"
#include "core/object/data_manager.h"
#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
namespace os = mr::objsrv;

namespace {

// Calls OnCreated on the item of every child of the listed kinds, last entry first.
void NotifyCreated(VModelObject* copy, std::initializer_list<int> kinds) {
  // Kinds are handled in the order the caller lists them; only the children within one kind run
  // backwards. The function does not descend, so it notifies just what vmodel::Children returns
  // for the copy itself.
  for (int kind : kinds) {
    auto children = vmodel::Children(copy, kind);
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
      // The factory is used, not a plain VDataItem, so that the override of the child's kind runs,
      // such as VComponentPrototypeDataItem::OnCreated. It gives null for a kind it does not know,
      // and such a child is skipped.
      VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(it->Get());
      if (item) item->OnCreated();
    }
  }
}

}  // namespace

VSmartPtr<VDataItem> VContainedDataItem::GetOwner() {
  ComPtr<VModelObject> o = GetObject();
  if (!o) return nullptr;
  // The package of the packageable element that contains the element (the component type of a
  // port or runnable, the port interface of a data element ...).
  ComPtr<VModelObject> container = vmodel::Owner(o.Get());
  ComPtr<VModelObject> package = vmodel::PackageOfContainer(container.Get());
  // HasOwner of these kinds answers true without looking, so a caller must still be ready for null
  // here.
  if (!package) return nullptr;
  return VDataManager::WrapObject(package.Get());
}

bool VComponentPrototypeDataItem::OnCreated() {
  const bool listed = VDataItem::OnCreated();
  ComPtr<VModelObject> o = GetObject();
  if (o) {
    void* v = nullptr;
    const HRESULT hr = o->QueryInterface(os::IComponentPrototype::kIid, &v);
    // A successful query has added a reference; it is given back at once because the pointer is
    // not used further.
    if (SUCCEEDED(hr) && v) static_cast<os::IComponentPrototype*>(v)->Release();
    // An element without the interface is accepted. Any other failure is thrown, even though the
    // base OnCreated has already run.
    if (FAILED(hr) && hr != E_NOINTERFACE) ThrowIfFailed(hr);
  }
  return listed;
}

// A component prototype cannot take the port itself, so the copy goes to the component type it
// refers to. If the prototype has no object or no type, the factory is given null, answers null,
// and the method ends before a change set is opened.
VSmartPtr<VDataItem> VPortPrototypeDataItem::CopyTo(const VSmartPtr<VDataItem>& target) {
  if (!target) return nullptr;
  VSmartPtr<VDataItem> receiver = target;
  if (target->GetTypeId() == os::kind::kComponentPrototype) {
    ComPtr<VModelObject> prototype = target->GetObject();
    ComPtr<VModelObject> type;
    if (prototype) ThrowIfFailed(prototype->GetReference(os::Prop::ComponentType, &type));
    receiver = GetDataManager()->CreateTypedDataItem(type.Get());
    if (!receiver) return nullptr;
  }
  return RunInChangeSet([&]() -> VSmartPtr<VDataItem> {
    // The qualified call runs the inherited copy; an unqualified one would come back to this
    // override and recurse.
    VSmartPtr<VDataItem> copy = VContainedDataItem::CopyTo(receiver);
    if (!copy) return copy;
    ComPtr<VModelObject> port = copy->GetObject();
    ComPtr<VModelObject> pi;
    // A port whose interface cannot be read, or that has none, keeps the direction it was copied
    // with.
    if (port && SUCCEEDED(port->GetReference(os::Prop::PortInterface, &pi)) && pi) {
      QVariant interfaceKind;
      ThrowIfFailed(pi->GetProperty(os::Prop::InterfaceKind, &interfaceKind));
      if (interfaceKind.toInt() == 3) {
        // The component type that received the copy decides: a port dropped on a port lands in
        // the component type that owns that port.
        VSmartPtr<VDataItem> owner = GetDataManager()->CreateTypedDataItem(vmodel::Parent(port.Get()).Get());
        // For interface kind 3 the receiving owner sets the direction: a parameter component gives
        // 0, a composition leaves it as copied, and anything else gives 1. A missing owner counts
        // as -1 and so also gives 1.
        const int kindObject = owner ? owner->GetRelatedTypeId() : -1;
        if (kindObject == os::kind::kParameterComponentKind)
          ThrowIfFailed(port->SetProperty(os::Prop::Direction, 0));
        else if (kindObject != os::kind::kCompositionKind)
          ThrowIfFailed(port->SetProperty(os::Prop::Direction, 1));
      }
    }
    return copy;
  });
}

// The map sorts by position, and emplace ignores a position it already has. For the pairs (2,9),
// (1,7), (2,5) the list becomes [7,9]: 9 came first for position 2, so 5 is dropped. Callers
// therefore put the value that should win first.
QString MakeE2EConnectionName(int dataLength, int profile, const std::vector<std::pair<int, int>>& positionValues) {
  const std::int32_t profileValue = profile;
  const QString profileText = GetE2EProfileText(&profileValue);
  std::map<int, int> byPosition;
  for (const auto& [position, value] : positionValues) byPosition.emplace(position, value);  // first stays
  QStringList values;
  for (const auto& [position, value] : byPosition) values << QString::number(value);
  // The two texts are filled in by one arg call, so a percent sign followed by a digit inside the
  // profile text is not taken for a placeholder.
  return QStringLiteral("Data Length : %1, Profile : %2, ID Elements : [%3]")
      .arg(dataLength)
      .arg(profileText, values.join(QLatin1Char(',')));
}

QString VE2EConnectionDataItem::GetName(bool refresh) {
  // The name is built from several property reads, so it is kept in name_ until a caller asks for
  // a refresh.
  if (!refresh && !name_.isEmpty()) return name_;
  mr::com::IUnknown* any = GetAnyInterface();
  if (!any) return name_;
  void* v = nullptr;
  const HRESULT hr = any->QueryInterface(os::IEndToEndConnection::kIid, &v);
  if (hr == E_NOINTERFACE || !v) return name_;
  ThrowIfFailed(hr);
  // Attach takes over the reference that QueryInterface added, so no further Release is needed.
  auto connection = ComPtr<os::IEndToEndConnection>::Attach(static_cast<os::IEndToEndConnection*>(v));
  QVariant dataLength;
  QVariant profile;
  ThrowIfFailed(connection->GetProperty(os::Prop::DataLength, &dataLength));
  ThrowIfFailed(connection->GetProperty(os::Prop::E2EProfile, &profile));
  // The identifiers from the last to the first: where two share a position, the later one counts.
  std::vector<std::pair<int, int>> ids;
  auto children = vmodel::Children(connection.Get(), os::kind::kEndToEndDataId);
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    auto id = it->As<os::IIdentifierRole>();
    if (!id) continue;
    QVariant position;
    QVariant value;
    ThrowIfFailed(id->GetProperty(os::Prop::ElementKey, &position));
    ThrowIfFailed(id->GetProperty(os::Prop::Value, &value));
    ids.emplace_back(position.toInt(), value.toInt());
  }
  name_ = MakeE2EConnectionName(dataLength.toInt(), profile.toInt(), ids);
  return name_;
}

VSmartPtr<VDataItem> VComponentTypeDataItem::Duplicate() {
  VSmartPtr<VDataItem> copy = VDataItem::Duplicate();
  if (copy) NotifyCreated(copy->GetObject().Get(), {os::kind::kPortPrototype, os::kind::kComponentPrototype});
  return copy;
}

VSmartPtr<VDataItem> VConstantDataItem::Duplicate() {
  VSmartPtr<VDataItem> copy = VDataItem::Duplicate();
  // Both listed kinds are wrapped as VConstantDataItem by the factory, as is the constant itself.
  if (copy) NotifyCreated(copy->GetObject().Get(), {os::kind::kRecordElementValue, os::kind::kArrayElementValue});
  return copy;
}

VSmartPtr<VDataItem> VPortInterfaceDataItem::Duplicate() {
  VSmartPtr<VDataItem> copy = VDataItem::Duplicate();
  if (copy) NotifyCreated(copy->GetObject().Get(), {os::kind::kDataElement, os::kind::kOperation,
      os::kind::kParameterDataPrototype, os::kind::kTrigger});
  return copy;
}

QString VDataTypeDataItem::GetDisplayName() { return VDataItem::GetDisplayName(); }

QString VECUProjectDataItem::GetDisplayName() {
  const QString name = VDataItem::GetDisplayName();
  // The suffix is added to the returned text only; name_ is not changed here.
  return IsReadOnly() ? name + QStringLiteral(" (read-only)") : name;
}

VSmartPtr<VDataItem> VECUProjectDataItem::Duplicate() {
  // The copy, the cleared file property and the notifications of the children run inside one
  // change set.
  return RunInChangeSet([&]() -> VSmartPtr<VDataItem> {
    VSmartPtr<VDataItem> copy = VDataItem::Duplicate();
    if (!copy) return copy;
    ComPtr<VModelObject> o = copy->GetObject();
    // A copy does not share the project-assistant file of its source.
    if (o) ThrowIfFailed(o->SetProperty(os::Prop::ProjectAssistantFile, QString()));
    NotifyCreated(o.Get(), {os::kind::kSignal, os::kind::kSignalGroup, os::kind::kComponentPrototype,
        os::kind::kPortPrototype});
    return copy;
  });
}

bool VECUProjectDataItem::Delete() {
  // The guard stays until the base Delete has returned. It opens read access only if the model has
  // none, and then restores that state.
  VDataManager::ReadAccess guard(GetDataManager()->GetModel());
  return VDataItem::Delete();
}
