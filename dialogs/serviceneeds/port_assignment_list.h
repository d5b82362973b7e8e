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

 private:
  VAdvancedListCtrl* list_ = nullptr;
  std::vector<VPortPrototypeDlgData*> ports_;
};

// The port's own sheet, also of a port that is not stored yet (its OK makes it, in the change
// set of the sheet it was opened from). False when nothing was opened.
bool OpenAssignedPortSheet(VPortPrototypeDlgData* port, QWidget* parent);

// "Role-Based Port-Assignment" for the selected ports: the role the user chose among the roles
// or typed (the current one is proposed when one port is selected); false on Cancel.
bool AskPortsRole(const std::set<QString>& roles, const QString& current, QWidget* parent, QString* role);
