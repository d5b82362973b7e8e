#pragma once
// The ports of a component type that serve a need, each in a role: the role-based port
// assignments of a service need and of an NV block descriptor's need. The list is what the pages
// edit; Store writes the differences to what the model held at the last Load or Store, so that
// Cancel writes nothing and a store writes only what changed.
#include <QString>
#include <vector>

#include "core/object/ref_count.h"
#include "dialogs/dialog_data.h"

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
  VRoleBasedPortAssignments& operator=(const VRoleBasedPortAssignments&);
  ~VRoleBasedPortAssignments();

  // Reads the owner's assignments and lists those of the type's ports, in their order. A port
  // the type does not know is no entry (its assignment stays in the model); of two assignments
  // of one port the first is the one shown and written.
  void Load(mr::objsrv::IElement* owner, const VComponentTypeDlgData* type);
  // Deletes the assignments of the type's ports the list no longer holds, changes the roles
  // that differ and adds the new ones. A port not stored yet (one the assignment dialog made) is
  // stored first, complete or not as the caller's store is.
  void Store(mr::objsrv::IElement* owner, const VComponentTypeDlgData* type, bool storeNewPortsComplete);
  // Forgets what the model held: the next store writes every entry into a new owner.
  void ForgetLoaded() { loaded_.clear(); }

  const std::vector<Entry>& Entries() const { return entries_; }
  // The port is listed (the same dialog data, or the data of the same port of the model).
  bool Contains(const VPortPrototypeDlgData* port) const;
  // Lists the port in the role unless it is listed already (it keeps its role then).
  void Add(VPortPrototypeDlgData* port, const QString& role);
  void Remove(const VPortPrototypeDlgData* port);
  bool SetRole(const VPortPrototypeDlgData* port, const QString& role);
  QString RoleOf(const VPortPrototypeDlgData* port) const;

 private:
  struct Loaded {
    VDialogData::ElementPtr assignment;
    VDialogData::ElementPtr port;
    QString role;
  };
  void ReadLoaded(mr::objsrv::IElement* owner);
  std::vector<Entry> entries_;
  std::vector<Loaded> loaded_;
};
