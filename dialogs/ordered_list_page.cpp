/*
 * Shows child elements in a list of index and name, with a nested sheet for the selected one.
 * Selecting a row goes through SelectionChanged, which brings the child into the sheet;
 * CommitShown takes over the sheet's edits and updates the name in the list. SetChildSheet has to
 * come before the first selected row, as it sets the index SelectionChanged uses. Numbers come
 * from PositionOf and not from the row, because sorting can make the two differ.
 */
#include "dialogs/ordered_list_page.h"

#include <QHeaderView>

#include "core/constants/dialog_texts.h"
#include "dialogs/define_order_dialog.h"

VOrderedListPage::VOrderedListPage(VSmartPtr<VDialogData> data, int templateId, const QString& title,
                                   std::span<const VControlSpec> controls, const ListForm& form)
    : VMerovanDataNestedPropSheetPropPage(std::move(data), templateId, title, controls, nullptr) {
  // The controls must hold a VSelectionNotifyListCtrl under form.listId: the cast gives null for
  // other classes, and list_ is used at once.
  list_ = qobject_cast<VSelectionNotifyListCtrl*>(Control(form.listId));
  list_->SetTarget(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  if (form.selectsRows) list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setRootIsDecorated(false);
  list_->AttachSortHeader();
  list_->sortNotify = this;
  list_->sortingSwitch = form.sortsOnClick ? 1 : 0;
  list_->InsertColumn(0, tr("Index"), form.indexWidth);
  list_->InsertColumn(1, tr(form.nameHeading), 150);
  // The name takes the list's width beside "Index".
  list_->header()->setStretchLastSection(true);
  if (form.minimumWidth > 0) list_->setMinimumWidth(form.minimumWidth);
}

void VOrderedListPage::SetChildSheet(VMerovanDataNestedPropSheet* sheet) {
  childSheet_ = sheet;
  childSheetIndex_ = AddSheet(sheet);
}

VDialogData* VOrderedListPage::RowChild(int row) const { return child_rows::ChildOf(list_, row); }

void VOrderedListPage::AddRow(VDialogData* child) {
  const int row = child_rows::Append(list_, child, QString::number(PositionOf(child)));
  list_->InsertOrSetItem(row, 1, child->GetName());
}

void VOrderedListPage::SelectOnlyRow(int row) {
  // A negative row just clears the selection.
  DeselectAllListItems(list_);
  if (row >= 0) SelectAndShowListItem(list_, row);
}

void VOrderedListPage::SelectRowOf(const VDialogData* child) {
  for (int row = 0; row < list_->GetItemCount(); ++row)
    if (RowChild(row) == child) SelectOnlyRow(row);
}

void VOrderedListPage::RenumberRows() {
  for (int row = list_->GetItemCount() - 1; row >= 0; --row)
    if (VDialogData* child = RowChild(row)) list_->SetItemInt(row, 0, PositionOf(child));
}

bool VOrderedListPage::CommitShown() {
  VMerovanDataNestedPropSheet* shown = GetCurrentNestedSheet();
  VDialogData* child = shown && shown == childSheet_ ? shown->GetDlgData().Get() : nullptr;
  // With no sheet, another sheet or no child shown there is nothing to commit, which counts as
  // success.
  if (!child) return true;
  // On failure the list keeps the old name and the caller gets false.
  if (!CommitCurrentSheet()) return false;
  for (int row = 0; row < list_->GetItemCount(); ++row)
    if (RowChild(row) == child && list_->GetItemText(row, 1) != child->GetName())
      list_->InsertOrSetItem(row, 1, child->GetName());
  return true;
}

void VOrderedListPage::SelectionChanged() {
  VDialogData* child = RowChild(SelectedRow());
  if (!child)
    SelectSheet(0, nullptr);
  else if (!ShowSubElement(childSheetIndex_, VSmartPtr<VDialogData>(child)))
    CommitShown();  // the child shown already: its row follows its name
  UpdateMoveButtons();
}

std::optional<QList<int>> VOrderedListPage::AskOrder() {
  VOrderModel order;
  // One key: the child's name ("Name", 320 pixels).
  const DefineOrderColumn& key = RecordElementsColumns().defineOrder.front();
  const QString heading = *key.key;
  order.headings = {heading};
  order.widths.insert(heading, key.width);
  // Each entry remembers its list row as origin. Say the list is sorted by name and its rows 0, 1,
  // 2 hold positions 3, 1, 2: if the user orders the origins as 2, 0, 1, the result is 2, 3, 1.
  // Nothing is moved here; the caller gets the old positions in their new order.
  for (int row = 0; row < list_->GetItemCount(); ++row) order.AppendRow({list_->GetItemText(row, 1)}, row);
  VDefineOrderDialog dialog(&order, this);
  // No value means the dialog was not confirmed, unlike an empty list, which comes from a list
  // without rows.
  if (dialog.DoModal() != kModalOk) return std::nullopt;
  QList<int> positions;
  for (int origin : order.Origins()) positions << PositionOf(RowChild(origin));
  return positions;
}
