#include "dialogs/serviceneeds/port_assignments.h"

#include <algorithm>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "dialogs/components/component_type_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_dlg_data.h"
#include "platform/objsrv/schema.h"

using namespace model_names;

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

// A list never loaded (a new need's) stores what it is given.
VRoleBasedPortAssignments::VRoleBasedPortAssignments() { rows_.BeginLoad(); }
VRoleBasedPortAssignments::VRoleBasedPortAssignments(const VRoleBasedPortAssignments&) = default;
VRoleBasedPortAssignments::~VRoleBasedPortAssignments() = default;

VRoleBasedPortAssignments::Row::Row() = default;
VRoleBasedPortAssignments::Row::Row(const Row&) = default;
VRoleBasedPortAssignments::Row::~Row() = default;

bool VRoleBasedPortAssignments::Row::Kept() const {
  return !dropped && (Element() || copied || (port && port->HasElement()));
}

void VRoleBasedPortAssignments::Load(IElement* owner, const VComponentTypeDlgData* type) {
  rows_.Load(owner);
  if (!type) return;
  const auto ports = type->GetPortPrototypes(-1);
  for (const auto& row : rows_.Get()) {
    const ComPtr<IElement> port = row->portRef.Element();
    if (!port) continue;
    for (const VSmartPtr<VPortPrototypeDlgData>& p : ports)
      if (p->HasElement() && SameAssignedPort(p->GetElement().Get(), port.Get())) {
        // The first assignment of a port is the one shown and written; a second one goes with
        // the port when the user takes it out.
        row->port = p;
        row->listed = !ListedRow(p.Get());
        break;
      }
  }
}

void VRoleBasedPortAssignments::Store(IElement* owner, const VComponentTypeDlgData* type, bool storeNewPortsComplete) {
  for (const auto& row : rows_.Get()) {
    if (row->dropped && row->Element() && !TypeKnowsPort(type, row->portRef.Element().Get())) {
      // Taken out of the list, but of a port the type no longer has: it stays as the model has
      // it, as an assignment of a port the list does not know.
      row->dropped = row->listed = false;
      row->port = nullptr;
    }
    if (row->dropped || row->Element() || !row->port) continue;
    if (!row->port->HasElement()) row->port->Store(storeNewPortsComplete);
    if (row->port->HasElement()) row->portRef.SetElement(row->port->GetElement().Get());
  }
  rows_.Store(owner);
}

void VRoleBasedPortAssignments::ForgetLoaded() {
  std::vector<Row> kept;
  for (const auto& row : rows_.Get())
    if (!row->dropped) kept.push_back(*row);
  rows_.BeginLoad();
  for (const Row& from : kept) {
    Row* row = rows_.AddNew();
    row->port = from.port;
    row->listed = from.listed;
    row->role = from.role.Get();
    if (from.Element()) {
      row->portRef.SetAs(from.Element().Get());
      row->copied = true;
    } else {
      row->portRef = from.portRef.Get();
    }
  }
}

std::vector<VRoleBasedPortAssignments::Entry> VRoleBasedPortAssignments::Entries() const {
  std::vector<Entry> out;
  for (const auto& row : rows_.Get())
    if (row->Shown()) out.push_back({row->port, row->role.Get()});
  return out;
}

VRoleBasedPortAssignments::Row* VRoleBasedPortAssignments::ListedRow(const VPortPrototypeDlgData* port) const {
  return rows_.Find([&](const Row& r) { return r.Shown() && r.port.Get() == port; });
}

bool VRoleBasedPortAssignments::Contains(const VPortPrototypeDlgData* port) const {
  if (!port) return false;
  return rows_.Find([&](const Row& r) {
    if (!r.Shown()) return false;
    if (r.port.Get() == port) return true;
    return r.port && r.port->HasElement() && port->HasElement() &&
           SameAssignedPort(r.port->GetElement().Get(), port->GetElement().Get());
  });
}

void VRoleBasedPortAssignments::Add(VPortPrototypeDlgData* port, const QString& role) {
  if (!port || Contains(port)) return;
  // A port taken out and put back keeps its assignments (the second one too); it goes last in
  // the list, as a new one does.
  Row* back = nullptr;
  for (const auto& row : rows_.Get())
    if (row->dropped && row->port.Get() == port) {
      row->dropped = false;
      if (row->listed) back = row.get();
    }
  if (!back) {
    back = rows_.AddNew();
    back->port = port;
    back->listed = true;
  }
  back->role = role;
  rows_.MoveRow(back, rows_.Get().size() - 1);
}

void VRoleBasedPortAssignments::Remove(const VPortPrototypeDlgData* port) {
  for (const auto& row : rows_.Get())
    if (row->port.Get() == port) row->dropped = true;
}

bool VRoleBasedPortAssignments::SetRole(const VPortPrototypeDlgData* port, const QString& role) {
  Row* row = ListedRow(port);
  if (row) row->role = role;
  return row;
}

QString VRoleBasedPortAssignments::RoleOf(const VPortPrototypeDlgData* port) const {
  const Row* row = ListedRow(port);
  return row ? row->role.Get() : QString();
}
