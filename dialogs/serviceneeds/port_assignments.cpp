#include "dialogs/serviceneeds/port_assignments.h"

#include <algorithm>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "platform/objsrv/schema.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
namespace kind = mr::objsrv::kind;

namespace {

// Null is the same as null only: no identity is read of a missing side.
bool SameAssignedPort(IElement* a, IElement* b) { return a == b || (a && b && ModelObjectEqual(a, b)); }

bool TypeKnowsPort(const VComponentTypeDlgData* type, IElement* port) {
  if (!type || !port) return false;
  const auto ports = type->GetPortPrototypes(-1);
  return std::any_of(ports.begin(), ports.end(), [&](const VSmartPtr<VPortPrototypeDlgData>& p) {
    return p->HasElement() && SameAssignedPort(p->GetElement().Get(), port);
  });
}

}  // namespace

VRoleBasedPortAssignments::VRoleBasedPortAssignments() = default;
VRoleBasedPortAssignments::VRoleBasedPortAssignments(const VRoleBasedPortAssignments&) = default;
VRoleBasedPortAssignments& VRoleBasedPortAssignments::operator=(const VRoleBasedPortAssignments&) = default;
VRoleBasedPortAssignments::~VRoleBasedPortAssignments() = default;

void VRoleBasedPortAssignments::ReadLoaded(IElement* owner) {
  loaded_.clear();
  for (const ComPtr<IElement>& a : vmodel::Children(owner, kind::kRoleBasedPortAssignment)) {
    ComPtr<IElement> port;
    if (a->GetReference(Prop::AccessedPort, &port) != S_OK) port = nullptr;
    mr::com::ClearErrorInfo();
    QVariant role;
    ThrowIfFailed(a->GetProperty(Prop::Role, &role));
    loaded_.push_back({a, port, role.toString()});
  }
}

void VRoleBasedPortAssignments::Load(IElement* owner, const VComponentTypeDlgData* type) {
  entries_.clear();
  ReadLoaded(owner);
  if (!type) return;
  const auto ports = type->GetPortPrototypes(-1);
  for (const Loaded& l : loaded_) {
    if (!l.port) continue;
    for (const VSmartPtr<VPortPrototypeDlgData>& p : ports)
      if (p->HasElement() && SameAssignedPort(p->GetElement().Get(), l.port.Get())) {
        // The store changes the first assignment of a port: the first one's role is the port's.
        Add(p.Get(), l.role);
        break;
      }
  }
}

void VRoleBasedPortAssignments::Store(IElement* owner, const VComponentTypeDlgData* type, bool storeNewPortsComplete) {
  const auto listed = [&](IElement* port) {
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
      return e.port && e.port->HasElement() && SameAssignedPort(e.port->GetElement().Get(), port);
    });
  };
  // Assignments of ports this list does not know (another component's, unresolved ones) stay.
  for (const Loaded& l : loaded_)
    if (TypeKnowsPort(type, l.port.Get()) && !listed(l.port.Get())) ThrowIfFailed(l.assignment->Delete());
  for (const Entry& e : entries_) {
    if (!e.port) continue;
    if (!e.port->HasElement()) e.port->Store(storeNewPortsComplete);
    if (!e.port->HasElement()) continue;
    IElement* port = e.port->GetElement().Get();
    const auto loaded = std::find_if(loaded_.begin(), loaded_.end(),
                                     [&](const Loaded& l) { return SameAssignedPort(l.port.Get(), port); });
    if (loaded != loaded_.end()) {
      if (loaded->role != e.role) ThrowIfFailed(loaded->assignment->SetProperty(Prop::Role, e.role));
      continue;
    }
    ComPtr<IElement> made;
    ThrowIfFailed(owner->CreateChild(kind::kRoleBasedPortAssignment, QString(), -1, &made));
    if (!made) continue;
    ThrowIfFailed(made->SetReference(Prop::AccessedPort, port));
    ThrowIfFailed(made->SetProperty(Prop::Role, e.role));
  }
  // What the model now holds is what the next store compares with.
  ReadLoaded(owner);
}

bool VRoleBasedPortAssignments::Contains(const VPortPrototypeDlgData* port) const {
  if (!port) return false;
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
    if (e.port.Get() == port) return true;
    return e.port && e.port->HasElement() && port->HasElement() &&
           SameAssignedPort(e.port->GetElement().Get(), port->GetElement().Get());
  });
}

void VRoleBasedPortAssignments::Add(VPortPrototypeDlgData* port, const QString& role) {
  if (!port || Contains(port)) return;
  entries_.push_back({VSmartPtr<VPortPrototypeDlgData>(port), role});
}

void VRoleBasedPortAssignments::Remove(const VPortPrototypeDlgData* port) {
  std::erase_if(entries_, [&](const Entry& e) { return e.port.Get() == port; });
}

bool VRoleBasedPortAssignments::SetRole(const VPortPrototypeDlgData* port, const QString& role) {
  bool found = false;
  for (Entry& e : entries_)
    if (e.port.Get() == port) {
      e.role = role;
      found = true;
    }
  return found;
}

QString VRoleBasedPortAssignments::RoleOf(const VPortPrototypeDlgData* port) const {
  for (const Entry& e : entries_)
    if (e.port.Get() == port) return e.role;
  return {};
}
