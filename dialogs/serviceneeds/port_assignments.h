#pragma once
// The ports of a component type that serve a need, each in a role: the role-based port
// assignments of a service need and of an NV block descriptor's need. The list is what the pages
// edit; Store writes the differences to what the model held at the last Load or Store, so that
// Cancel writes nothing and a store writes only what changed.
#include <QString>
#include <vector>

#include "core/object/ref_count.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/row_list_field.h"

class VComponentTypeDlgData;
class VPortPrototypeDlgData;

// The controls of a need page's "Port Assignments" group (the service needs' pages and the NV
// block descriptors' need page have the same).
namespace need_ports_ctl {
inline constexpr int kGroup = 8586;
inline constexpr int kList = 16190;
inline constexpr int kSelect = 8589;
inline constexpr int kNew = 16091;
inline constexpr int kProperties = 16092;
inline constexpr int kRole = 42006;
inline constexpr int kRemove = 16093;
}  // namespace need_ports_ctl

class VRoleBasedPortAssignments {
 public:
  struct Entry {
    VSmartPtr<VPortPrototypeDlgData> port;
    QString role;
  };

  VRoleBasedPortAssignments();
  VRoleBasedPortAssignments(const VRoleBasedPortAssignments&);
  ~VRoleBasedPortAssignments();

  // Reads the owner's assignments and lists those of the type's ports, in their order. A port
  // the type does not know is no entry (its assignment stays in the model); of two assignments
  // of one port the first is the one shown and written.
  void Load(mr::objsrv::IElement* owner, const VComponentTypeDlgData* type);
  // Deletes the assignments of the type's ports the list no longer holds, changes the roles
  // that differ and adds the new ones. A port not stored yet (one the assignment dialog made) is
  // stored first, complete or not as the caller's store is.
  void Store(mr::objsrv::IElement* owner, const VComponentTypeDlgData* type, bool storeNewPortsComplete);
  // Forgets what the model held: the next store writes every assignment into a new owner, in
  // its order, those the list does not show too (a port's second one, one of a port the type
  // does not know), each naming its port as the assignment it copies does.
  void ForgetLoaded();

  // The listed ports with their roles, in the list's order.
  std::vector<Entry> Entries() const;
  // The port is listed (the same dialog data, or the data of the same port of the model).
  bool Contains(const VPortPrototypeDlgData* port) const;
  // Lists the port in the role unless it is listed already (it keeps its role then).
  void Add(VPortPrototypeDlgData* port, const QString& role);
  void Remove(const VPortPrototypeDlgData* port);
  bool SetRole(const VPortPrototypeDlgData* port, const QString& role);
  QString RoleOf(const VPortPrototypeDlgData* port) const;

 private:
  // One assignment element (or one to make). `port` is the type's port it names (none: a port
  // the type does not know, whose assignment the list leaves alone); `listed` marks the first
  // assignment of a port, the one the list shows; `dropped` one the user took out.
  struct Row : VFieldRow {
    // Out of line: the port's data is only declared here.
    Row();
    Row(const Row&);
    ~Row() override;
    VRefField portRef{-1, mr::objsrv::Prop::AccessedPort, -1};
    VTextField role{mr::objsrv::Prop::Role};
    VSmartPtr<VPortPrototypeDlgData> port;
    bool listed = false;
    bool dropped = false;
    // Made for a copy from an assignment of the original: kept without the port's data too
    // (its port reference names what the original's names).
    bool copied = false;
    std::vector<VBoundField*> Cells() override { return {&portRef, &role}; }
    // Kept unless taken out; a new one once its port has an element.
    bool Kept() const override;
    bool Shown() const override { return listed && !dropped; }
  };
  Row* ListedRow(const VPortPrototypeDlgData* port) const;
  VRowListField<Row> rows_{mr::objsrv::kind::kRoleBasedPortAssignment};
};
