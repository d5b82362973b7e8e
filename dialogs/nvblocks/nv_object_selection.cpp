/*
 * Offers the caller's entries as a sortable, filterable list and gives back one of them or none.
 * The constructor copies the name and package path of each usable entry into rows_ under workspace
 * read access, and RebuildList fills the list from these copies. Each list item carries its index
 * in rows_ as item data, which ties it to its entry however the list is sorted; OnOK follows that
 * index back and leaves the result for Chosen().
 */
#include "dialogs/nvblocks/nv_object_selection.h"

#include <QCheckBox>
#include <QLineEdit>

#include "core/bo/element_paths.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/serviceneeds/port_assignment_list.h"
#include "platform/gui/report_list.h"
#include "platform/gui/wildcard_filter.h"
#include "util/string_resources.h"

namespace octl = object_select_ctl;

namespace {
constexpr VControlSpec kObjectSelectControls[] = {
    {-1, VCtl::Group, "Filter", 0, 0, 3, kAnchorStretchX},
    {octl::kFilterEdit, VCtl::Edit, "", 1, 0, 1, kAnchorStretchX},
    {octl::kFilterBy, VCtl::Button, "Filter by", 1, 1, 1, kAnchorMoveX},
    {octl::kShowAll, VCtl::Button, "Show All", 1, 2, 1, kAnchorMoveX},
    {octl::kList, VCtl::ReportList, "", 2, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {octl::kOnlyMarked, VCtl::Check, "", 3, 0, 3, kAnchorMoveY},
};
}  // namespace

VSelectObjectWithFilterOptionDlg::VSelectObjectWithFilterOptionDlg(int titleId, int boxTextId,
                                                                   const std::vector<std::pair<VDialogData*, bool>>& entries,
                                                                   const VDialogData* preselected, QWidget* parent)
    : VTableDialog(octl::kTemplate, LoadResourceString(titleId), kObjectSelectControls, VDlgButtons::OkCancel, parent, true),
      boxTextId_(boxTextId),
      preselected_(preselected) {
  VWspReadAccess read;
  for (const auto& [data, marked] : entries) {
    // Entries without data or element are dropped, so an index in rows_ need not be the index in
    // the caller's vector.
    if (!data || !data->HasElement()) continue;
    QString package;
    GetElementPackagePath(data->GetElement().Get(), &package);
    rows_.push_back({VSmartPtr<VDialogData>(data), data->GetName(), package, marked});
  }
}

void VSelectObjectWithFilterOptionDlg::OnInitDialog() {
  auto* list = ControlAs<VAdvancedListCtrl>(octl::kList);
  list->AttachSortHeader();
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // ",22,Item,150,Package,350"
  SetReportColumns(list, 36359);
  ControlAs<QCheckBox>(octl::kOnlyMarked)->setText(LoadResourceString(boxTextId_));
  // Typing alone does not filter: the list is rebuilt on this button, on Enter in the edit, on
  // "Show All" and on the check box.
  OnClicked(octl::kFilterBy, [this] { RebuildList(); });
  OnClicked(octl::kShowAll, [this] {
    ControlAs<QLineEdit>(octl::kFilterEdit)->clear();
    RebuildList();
  });
  OnClicked(octl::kOnlyMarked, [this] { RebuildList(); });
  connect(ControlAs<QLineEdit>(octl::kFilterEdit), &QLineEdit::returnPressed, this, [this] { RebuildList(); });
  connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
  RebuildList();
}

void VSelectObjectWithFilterOptionDlg::RebuildList() {
  auto* list = ControlAs<VAdvancedListCtrl>(octl::kList);
  if (!list) return;
  const bool onlyMarked = ControlAs<QCheckBox>(octl::kOnlyMarked)->isChecked();
  QString filter = ControlAs<QLineEdit>(octl::kFilterEdit)->text().toUpper();
  // Text without a wildcard is looked for anywhere in the name: "ram" becomes "*RAM*". Text with
  // its own wildcard, such as "ram*", is used as typed apart from the upper case.
  if (!filter.isEmpty() && !HasUnescapedWildcard(filter)) filter = u'*' + filter + u'*';
  const VWildcardPatternList patterns(filter, QString());
  list->DeleteAllItems();
  const int none = list->InsertOrSetItem(0, 0, QString());
  list->InsertOrSetItem(none, 1, select_dlg::kNoneEntry);
  // -1 is no index in rows_, so OnOK turns this row into a null choice.
  list->SetItemData(none, -1);
  for (int i = 0; i < int(rows_.size()); ++i) {
    const Row& r = rows_[i];
    if (onlyMarked && !r.marked) continue;
    if (!filter.isEmpty() && !patterns.Matches(r.name.toUpper())) continue;
    const int row = list->InsertOrSetItem(list->GetItemCount(), 0, QString());
    list->InsertOrSetItem(row, 1, r.name);
    list->InsertOrSetItem(row, 2, r.package);
    list->SetItemData(row, i);
  }
  list->Resort();
  // Done after the sort, which moves rows. Each rebuild selects the caller's preselected entry
  // again; if the filter hides it, or there is none, no row is selected here.
  for (int row = 0; row < list->GetItemCount(); ++row) {
    const int i = list->GetItemData(row).toInt();
    if (i >= 0 && preselected_ && rows_[i].data.Get() == preselected_)
      list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
}

void VSelectObjectWithFilterOptionDlg::OnOK() {
  auto* list = ControlAs<VAdvancedListCtrl>(octl::kList);
  const QList<int> selected = list ? list->GetSelectedRows() : QList<int>();
  // OK without a selected row ends like Cancel, so the caller can tell it from "<None>", which
  // ends with IDOK and a null choice.
  if (selected.isEmpty()) {
    done(IDCANCEL);
    return;
  }
  const int i = list->GetItemData(selected.front()).toInt();
  chosen_ = i >= 0 && i < int(rows_.size()) ? rows_[i].data.Get() : nullptr;
  done(IDOK);
}
