/*
 * Completes ports by copying each one to the opposite end and joining original and copy with a
 * connector. Load resolves the owner and its composition, indexes the connector ends that exist
 * already and finds out whether all relevant ports belong to the owner. The setters then take the
 * user's choices, and Store runs CompletePorts, which consults that index, so Load has to come
 * first. Connect collects the joined copies in created_, from which Store reports the count.
 */
#include "dialogs/ports/complete_ports_dlg_data.h"

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_model_reads.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"

using namespace model_names;
namespace ctl = complete_ports_ctl;

namespace {

// Identifies a connector end by its context key and port key; a null element contributes an empty
// part. The newline keeps the parts apart: without it, "A" with "BC" and "AB" with "C" would give
// the same key.
QString EndKey(IElement* context, IElement* port) {
  QString c, p;
  if (context) ThrowIfFailed(context->GetKey(&c));
  if (port) ThrowIfFailed(port->GetKey(&p));
  return c + QLatin1Char('\n') + p;
}

// The composition view of a component type's realization (null for atomic types).
ComPtr<IElement> CompositionOfType(IElement* type) {
  ComPtr<IElement> kindObject;
  if (!type || FAILED(bo::GetComponentKindObject(type, &kindObject)) || !kindObject) return nullptr;
  // A null type, a failed lookup and a realization of another kind all end as null, which
  // ResolveOwner reports as false.
  return vmodel::TypeId(kindObject.Get()) == kind::kCompositionKind ? kindObject : nullptr;
}

// The opposite direction: a required port becomes provided and back; provided-required stays.
int OppositeDirection(int direction) { return direction == 0 ? 1 : direction == 1 ? 0 : direction; }

}  // namespace

VCompletePortPrototypeDlgData::VCompletePortPrototypeDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config) {}

// Only the options are copied. The target, the connection index and the created ports start empty,
// so the copy needs its own Load before IsConnected can find anything.
VCompletePortPrototypeDlgData::VCompletePortPrototypeDlgData(const VCompletePortPrototypeDlgData& other)
    : VDlgDataOf(other),
      allowSplitAndMerge_(other.allowSplitAndMerge_),
      onlyOwnerPorts_(other.onlyOwnerPorts_),
      completionType_(other.completionType_) {}

// Null when the config is of another type. ResolveOwner tests for that, so code that runs after it
// has delivered an owner may dereference the result.
const VCompletePortPrototypeDlgConfig* VCompletePortPrototypeDlgData::Config() const {
  return dynamic_cast<const VCompletePortPrototypeDlgConfig*>(GetConfig().Get());
}

// False does not imply a null owner: a component type without a composition, or an element of
// another kind, still comes back in owner. Load and Store tell these cases apart.
bool VCompletePortPrototypeDlgData::ResolveOwner(ElementPtr* owner, ElementPtr* composition) const {
  *owner = nullptr;
  *composition = nullptr;
  const VCompletePortPrototypeDlgConfig* config = Config();
  if (!config || !config->GetComponent()) return false;
  *owner = config->GetComponent()->GetObject();
  if (!*owner) return false;
  const int k = vmodel::TypeId(owner->Get());
  if (k == kind::kComponentType) {
    *composition = CompositionOfType(owner->Get());
    return bool(*composition);
  }
  // This kind is its own composition, so both results are the same element.
  if (k == kind::kEcuSwComposition) {
    *composition = *owner;
    return true;
  }
  return false;
}

// Enters both ends of each connector. For one between the owner's port P and port Q on prototype
// X, the keys are owner/P and X/Q, each pair joined by EndKey.
void VCompletePortPrototypeDlgData::BuildConnectionIndex(IElement* composition, IElement* owner) {
  connected_.clear();
  const std::vector<ComPtr<IElement>> connectors = vmodel::Children(composition, kind::kConnector);
  for (auto it = connectors.rbegin(); it != connectors.rend(); ++it) {
    ComPtr<IElement> port1, context1, port2, context2;
    // A connector with an unreadable end or a missing port is left out as a whole.
    if (FAILED(GetConnectorEnd(it->Get(), 1, &port1, &context1)) ||
        FAILED(GetConnectorEnd(it->Get(), 2, &port2, &context2)) || !port1 || !port2)
      continue;
    // An outer end is a port of the owner itself.
    connected_.insert(EndKey(context1 ? context1.Get() : owner, port1.Get()));
    connected_.insert(EndKey(context2 ? context2.Get() : owner, port2.Get()));
  }
}

// For an owner's port the context must be the owner, as in the index. The index is a snapshot:
// connectors made by CompletePorts are not added to it.
bool VCompletePortPrototypeDlgData::IsConnected(IElement* context, IElement* port) const {
  return connected_.contains(EndKey(context, port));
}

bool VCompletePortPrototypeDlgData::Load(bool) {
  VWspReadAccess access;
  ElementPtr owner, composition;
  // An owner without a composition still loads; only a missing owner fails.
  if (!ResolveOwner(&owner, &composition) && !owner) return false;
  if (composition) BuildConnectionIndex(composition.Get(), owner.Get());
  // One port prototype in a context other than the owner clears this. Entries without a context or
  // of another kind do not count, so an empty list leaves it true.
  onlyOwnerPorts_ = true;
  for (const auto& [context, port] : Config()->GetPortsToComplete())
    if (context && vmodel::TypeId(port.Get()) == kind::kPortPrototype && !ModelObjectEqual(context.Get(), owner.Get()))
      onlyOwnerPorts_ = false;
  return true;
}

// Returns the id of the control that needs input, or -1 when the data is complete.
int VCompletePortPrototypeDlgData::Validate() {
  if (completionType_ == 1 && !target_) {
    ShowErrorMessage(complete_ports_text::kNoTarget);
    return ctl::kPrototypeLabel;
  }
  return -1;
}

// Any other value is ignored and the previous type stays.
void VCompletePortPrototypeDlgData::SetCompletionType(int type) {
  if (type == 0 || type == 1) completionType_ = type;
}

// Null clears the target; an item of another kind is ignored and keeps the previous one.
void VCompletePortPrototypeDlgData::SetTargetPrototype(const VSmartPtr<VDataItem>& item) {
  if (!item || item->GetTypeId() == kind::kComponentPrototype) target_ = item;
}

void VCompletePortPrototypeDlgData::CollectCandidatePrototypes(VDataItemSet* out) const {
  out->clear();
  VWspReadAccess access;
  ElementPtr owner, composition;
  if (!ResolveOwner(&owner, &composition)) return;
  const std::vector<ComPtr<IElement>> prototypes = vmodel::Children(composition.Get(), kind::kComponentPrototype);
  // Prototypes without a component type are not offered, because the type is what receives the
  // copied port.
  for (auto it = prototypes.rbegin(); it != prototypes.rend(); ++it)
    if (port_model::ReferenceOf(it->Get(), Prop::ComponentType))
      out->insert(VSmartPtr<VDataItem>(new VComponentPrototypeDataItem(it->Get())));
}

void VCompletePortPrototypeDlgData::Connect(IElement* composition, IElement* owner, IElement* p1, IElement* o1,
                                            IElement* p2, IElement* o2, const CreatedPort& created) {
  ComPtr<IElement> connector;
  ThrowIfFailed(CreateConnector(composition, owner, p1, o1, p2, o2, &connector));
  // Recorded only once the connector exists; a failed creation leaves by exception before this.
  if (connector) created_.push_back(created);
}

bool VCompletePortPrototypeDlgData::CompletePorts(IElement* composition, IElement* owner) {
  const ElementPtr target = target_ ? ElementPtr(target_->GetObject()) : nullptr;
  const bool ecu = vmodel::TypeId(owner) == kind::kEcuSwComposition;
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(owner->GetOwnerModel(&service));
  if (!service) return false;
  // False when the copy is missing or no port prototype. The callers then end the whole run, while
  // ports joined earlier stay in created_.
  auto copyInto = [&](IElement* port, IElement* destination, ElementPtr* copy) {
    ThrowIfFailed(service->CopyInto(port, destination, mr::objsrv::kDeepUniqueCopy, copy));
    return *copy && vmodel::TypeId(copy->Get()) == kind::kPortPrototype;
  };
  for (const auto& [context, port] : Config()->GetPortsToComplete()) {
    if (!context || vmodel::TypeId(port.Get()) != kind::kPortPrototype) continue;
    const ComPtr<IElement> iface = port_model::ReferenceOf(port.Get(), Prop::PortInterface);
    if (!iface) continue;
    QVariant service;
    ThrowIfFailed(iface->GetProperty(Prop::IsService, &service));
    if (service.toBool()) continue;
    // Without the split and merge option, a port that already had a connector at Load gets no
    // second counterpart.
    if (!allowSplitAndMerge_ && IsConnected(context.Get(), port.Get())) continue;
    const bool ownPort = ModelObjectEqual(context.Get(), owner);
    const int category = port_model::IntOf(iface.Get(), Prop::InterfaceKind);
    const int direction = port_model::IntOf(port.Get(), Prop::Direction);
    // An owner's port can only be delegated inwards, which needs a target.
    if (ownPort && !target) continue;
    // The component type of the target, writable.
    ComPtr<IElement> targetType;
    if (target) {
      targetType = port_model::ReferenceOf(target.Get(), Prop::ComponentType);
      // The copy is placed in the target's type, so a missing or read-only type rules the port
      // out.
      if (!targetType || vmodel::IsReadOnly(targetType.Get())) continue;
    }
    ElementPtr copy;
    if (!ownPort && target) {
      // A counterpart on the target, facing the other way.
      ComPtr<IElement> realization;
      if (FAILED(bo::GetComponentKindObject(targetType.Get(), &realization)) || !realization) return false;
      const int realizationKind = vmodel::TypeId(realization.Get());
      // Ports of interface kind 3 go only into compositions and parameter components; for other
      // realizations the port is skipped and the loop goes on.
      if (category == 3 && realizationKind != kind::kCompositionKind && realizationKind != kind::kParameterComponentKind)
        continue;
      if (!copyInto(port.Get(), targetType.Get(), &copy)) return false;
      const int opposite = OppositeDirection(direction);
      // The copy arrives with the original's direction: 1 is rewritten to 0 and 0 to 1, while 2
      // stays and needs no write. Delegated copies in the other branches keep their direction.
      if (port_model::IntOf(copy.Get(), Prop::Direction) != opposite) ThrowIfFailed(copy->SetProperty(Prop::Direction, opposite));
      // The providing side is passed as the first end: for a required port (1) that is the new
      // copy, otherwise the original.
      if (direction == 1)
        Connect(composition, owner, copy.Get(), target.Get(), port.Get(), context.Get(), {copy, target});
      else
        Connect(composition, owner, port.Get(), context.Get(), copy.Get(), target.Get(), {copy, target});
    } else if (!ownPort) {
      // A delegation port on the owner.
      if (ecu && (category == 3 || category == 4 || category == 5)) continue;
      if (!copyInto(port.Get(), owner, &copy)) return false;
      if (vmodel::IsReadOnly(owner)) continue;
      // For a required inner port the owner's new port comes first, since the supply enters from
      // outside; otherwise the inner port comes first.
      if (direction == 1)
        Connect(composition, owner, copy.Get(), owner, port.Get(), context.Get(), {copy, ElementPtr(owner)});
      else
        Connect(composition, owner, port.Get(), context.Get(), copy.Get(), owner, {copy, ElementPtr(owner)});
    } else {
      // The owner's port delegated into the target.
      if (!copyInto(port.Get(), targetType.Get(), &copy)) return false;
      // Same rule with the roles swapped: the original is now the outer port and the copy the
      // inner one.
      if (direction == 1)
        Connect(composition, owner, port.Get(), owner, copy.Get(), target.Get(), {copy, target});
      else
        Connect(composition, owner, copy.Get(), target.Get(), port.Get(), owner, {copy, target});
    }
  }
  return true;
}

bool VCompletePortPrototypeDlgData::Store(bool) {
  VWspReadAccess access;
  // Drops the result of an earlier Store, so the count covers this run alone.
  created_.clear();
  ElementPtr owner, composition;
  if (!ResolveOwner(&owner, &composition)) {
    const int k = owner ? vmodel::TypeId(owner.Get()) : -1;
    // Fails without an owner or for a component type that has no composition. An owner of another
    // kind goes on, completes nothing and gets the message that no port was created.
    if (k == kind::kComponentType || k == kind::kEcuSwComposition || !owner) return false;
  }
  if (composition) CompletePorts(composition.Get(), owner.Get());
  if (target_) {
    const ElementPtr target = target_->GetObject();
    const ComPtr<IElement> targetType =
        target && vmodel::TypeId(target.Get()) == kind::kComponentPrototype ? port_model::ReferenceOf(target.Get(), Prop::ComponentType)
                                                                              : nullptr;
    if (!targetType) return false;
    // CompletePorts skipped every port in this case, so the message names the read-only target as
    // the reason instead of reporting that nothing was created.
    if (vmodel::IsReadOnly(targetType.Get())) {
      WriteOutputMessageId(1, complete_ports_text::kReadOnlyTarget);
      return true;
    }
  }
  // Counts connected copies, not selected ports: of three selected ports with one on a service
  // interface, at most two are reported.
  if (created_.empty())
    WriteOutputMessageId(1, complete_ports_text::kNoneCreated);
  else
    WriteOutputMessageId(1, complete_ports_text::kCreated, {static_cast<int>(created_.size())});
  return true;
}
