#include "dialogs/serviceneeds/port_assignment_list.h"

#include <QAbstractItemView>

#include "dialogs/ports/port_dlg_data.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/serviceneeds/role_dialog.h"
#include "platform/gui/report_list.h"
#include "util/string_resources.h"

void SetReportColumns(VAdvancedListCtrl* list, int stringId) {
  if (!list || list->GetColumnCount() > 0) return;
  const QStringList parts = LoadResourceString(stringId).split(u',');
  for (int i = 0, column = 0; i + 1 < parts.size(); i += 2, ++column)
    list->InsertColumn(column, parts[i].trimmed(), parts[i + 1].trimmed().toInt());
}

int AppendPortAssignmentControls(std::vector<VControlSpec>& c, int row) {
  namespace ids = need_ports_ctl;
  c.push_back({ids::kGroup, VCtl::Group, "Port Assignments", row++, 0, 5, kAnchorStretchX | kAnchorStretchY});
  c.push_back({ids::kList, VCtl::ReportList, "", row, 0, 4, kAnchorStretchX | kAnchorStretchY, {}, 0, 5});
  c.push_back({ids::kSelect, VCtl::Button, "...", row++, 4, 1, kAnchorMoveX});
  c.push_back({ids::kNew, VCtl::Button, "New...", row++, 4, 1, kAnchorMoveX});
  c.push_back({ids::kProperties, VCtl::Button, "Properties", row++, 4, 1, kAnchorMoveX});
  c.push_back({ids::kRole, VCtl::Button, "Role...", row++, 4, 1, kAnchorMoveX});
  c.push_back({ids::kRemove, VCtl::Button, "Remove", row++, 4, 1, kAnchorMoveX});
  return row;
}

void VPortAssignmentList::Attach(VAdvancedListCtrl* list) {
  list_ = list;
  if (!list_) return;
  // ",22,Port Prototype,150,Port Interface,150,Assigned Role,150"
  SetReportColumns(list_, 8103);
  list_->AttachSortHeader();
  list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void VPortAssignmentList::Fill(const std::vector<VRoleBasedPortAssignments::Entry>& entries, bool emptyRoleShowsInterface) {
  if (!list_) return;
  list_->DeleteAllItems();
  ports_.clear();
  for (const auto& a : entries) {
    if (!a.port) continue;
    QString iface;
    if (const auto e = a.port->portInterface.Element()) e->GetShortName(&iface);
    const int row = list_->InsertOrSetItem(list_->GetItemCount(), 0, QString());
    list_->InsertOrSetItem(row, 1, a.port->GetName());
    list_->InsertOrSetItem(row, 2, iface);
    list_->InsertOrSetItem(row, 3, a.role.isEmpty() && emptyRoleShowsInterface ? iface : a.role);
    list_->SetItemData(row, int(ports_.size()));
    ports_.push_back(a.port.Get());
  }
  list_->Resort();
}

QStringList VPortAssignmentList::Rows() const {
  QStringList rows;
  for (int r = 0; list_ && r < list_->GetItemCount(); ++r)
    rows << list_->GetItemText(r, 1) + u'|' + list_->GetItemText(r, 2) + u'|' + list_->GetItemText(r, 3);
  return rows;
}

std::vector<VPortPrototypeDlgData*> VPortAssignmentList::Selected() const {
  std::vector<VPortPrototypeDlgData*> out;
  if (!list_) return out;
  // A row whose port has gone (an index outside the rows) is passed over.
  for (int row : list_->GetSelectedRows()) {
    const int index = list_->GetItemData(row).toInt();
    if (index >= 0 && index < int(ports_.size())) out.push_back(ports_[index]);
  }
  return out;
}

bool OpenAssignedPortSheet(VPortPrototypeDlgData* port, QWidget* parent) {
  if (!port) return false;
  VPortPrototypePropSheet sheet(VSmartPtr<VDialogData>(port), parent);
  sheet.DoModal();
  return true;
}

bool AskPortsRole(const std::set<QString>& roles, const QString& current, QWidget* parent, QString* role) {
  VRBPAAssignRoleDialog dialog(roles, current, 0, parent);
  if (dialog.DoModal() != IDOK) return false;
  *role = dialog.Role();
  return true;
}
