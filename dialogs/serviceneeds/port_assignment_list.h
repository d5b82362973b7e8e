#pragma once
// The "Port Assignments" list of a need page (a service need's, an NV block descriptor's need):
// the need's ports with their interfaces and roles, one row each, and the work of the buttons
// beside it that both pages share: the selected ports, their sheet and their role.
#include <QStringList>
#include <set>
#include <vector>

#include "dialogs/serviceneeds/port_assignments.h"
#include "dialogs/framework/table_dialog.h"

class QWidget;
class VAdvancedListCtrl;
class VPortPrototypeDlgData;

// The columns of a string such as ",22,Port Prototype,150,...": header and width pairs (a list
// that has columns keeps them).
void SetReportColumns(VAdvancedListCtrl* list, int stringId);

// The "Port Assignments" group from the row given on, the list left of its buttons ("...",
// "New...", "Properties", "Role...", "Remove"); returns the row after them.
int AppendPortAssignmentControls(std::vector<VControlSpec>& controls, int row);

// The port's own sheet, also of a port that is not stored yet (its OK makes it, in the change
// set of the sheet it was opened from). False when nothing was opened.
bool OpenAssignedPortSheet(VPortPrototypeDlgData* port, QWidget* parent);

// "Role-Based Port-Assignment" for the selected ports: the role the user chose among the roles
// or typed (the current one is proposed when one port is selected); false on Cancel.
bool AskPortsRole(const std::set<QString>& roles, const QString& current, QWidget* parent, QString* role);

class VPortAssignmentList {
 public:
  // The list's columns, sorting and extended selection.
  void Attach(VAdvancedListCtrl* list);
  VAdvancedListCtrl* List() const { return list_; }
  // One row per assigned port; a port without a role shows its interface's name as its role
  // when emptyRoleShowsInterface.
  void Fill(const std::vector<VRoleBasedPortAssignments::Entry>& entries, bool emptyRoleShowsInterface = false);
  // The rows, top to bottom, as "port|interface|role".
  QStringList Rows() const;
  std::vector<VPortPrototypeDlgData*> Selected() const;
  // "Remove": each selected port leaves the need through its member unassign; false when the
  // need is read-only or no port is selected.
  template <class Need, class Unassign>
  bool RemoveSelected(Need* need, Unassign unassign) const {
    const std::vector<VPortPrototypeDlgData*> ports = Selected();
    if (!need || ports.empty() || need->IsReadOnly()) return false;
    for (VPortPrototypeDlgData* p : ports) (need->*unassign)(p);
    return true;
  }
  // "Role...": the selected ports take the role the user chose among roles (AskPortsRole); false
  // when the need is read-only, no port is selected or no role was chosen.
  template <class Need>
  bool AssignRoleToSelected(Need* need, const std::set<QString>& roles, QWidget* parent) const {
    const std::vector<VPortPrototypeDlgData*> ports = Selected();
    if (!need || ports.empty() || need->IsReadOnly()) return false;
    QString role;
    if (!AskPortsRole(roles, ports.size() == 1 ? need->RoleOf(ports.front()) : QString(), parent, &role)) return false;
    for (VPortPrototypeDlgData* p : ports) need->SetPortRole(p, role);
    return true;
  }

 private:
  VAdvancedListCtrl* list_ = nullptr;
  std::vector<VPortPrototypeDlgData*> ports_;
};
