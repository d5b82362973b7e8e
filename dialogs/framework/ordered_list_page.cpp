/*
 * Lists the children of a page's data as rows and keeps the nested sheet beside the list on the
 * selected child. Each row is tied to its child: the code goes from row to child through RowChild,
 * and back by scanning the rows. Before the selection moves, CommitShown takes the input of the
 * shown sheet; SelectionChanged then brings up the new child or an empty sheet. With a column
 * table the list has no columns until MakeColumns runs.
 */
#include "dialogs/framework/ordered_list_page.h"

#include <QHeaderView>
#include <algorithm>

#include "core/constants/dialog_texts.h"
#include "dialogs/framework/define_order_dialog.h"

VOrderedListPage::VOrderedListPage(VSmartPtr<VDialogData> data, int templateId, const QString& title,
                                   std::span<const VControlSpec> controls, const ListForm& form)
    : VMerovanDataNestedPropSheetPropPage(std::move(data), templateId, title, controls, nullptr) {
  SetUpList(form);
  list_->InsertColumn(0, tr("Index"), form.indexWidth);
  list_->InsertColumn(1, tr(form.nameHeading), 150);
  // The name takes the list's width beside "Index".
  list_->header()->setStretchLastSection(true);
}

VOrderedListPage::VOrderedListPage(VSmartPtr<VDialogData> data, int templateId, const QString& title,
                                   std::span<const VControlSpec> controls, const ListForm& form,
                                   const DialogColumnTable& columns)
    : VMerovanDataNestedPropSheetPropPage(std::move(data), templateId, title, controls, nullptr), columns_(&columns) {
  SetUpList(form);
}

void VOrderedListPage::SetUpList(const ListForm& form) {
  list_ = qobject_cast<VSelectionNotifyListCtrl*>(Control(form.listId));
  list_->SetTarget(this);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  if (form.selectsRows) list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setRootIsDecorated(false);
  list_->AttachSortHeader();
  list_->sortNotify = this;
  list_->sortingSwitch = form.sortsOnClick ? 1 : 0;
  if (form.minimumWidth > 0) list_->setMinimumWidth(form.minimumWidth);
}

// Widths may depend on the viewport, so the list must have its size by now. The flag makes later
// calls do nothing, which keeps widths changed since then.
void VOrderedListPage::MakeColumns() {
  if (!columns_ || columnsMade_) return;
  columnsMade_ = true;
  // A column of a given width still shows its heading whole, beside the sort arrow the list
  // shows once it is sorted.
  QHeaderView* header = list_->header();
  // The size hint of a heading counts the arrow only while the indicator is on, so it is on for
  // the measuring and put back below.
  const bool arrowShown = header->isSortIndicatorShown();
  header->setSortIndicatorShown(true);
  for (const DialogColumn& c : columns_->columns) {
    // A column sized from the client width gets at least 70: a computed 40 becomes 70. A column of
    // a given width may start narrower and is then widened to its heading.
    const int column = list_->InsertColumn(list_->GetColumnCount(), *c.title,
                                           std::max(c.fromClientWidth ? 70 : 0,
                                                    DialogColumnWidth(c, columns_->scaled, list_->viewport()->width(), 1.0)));
    if (column >= 0 && !c.fromClientWidth)
      list_->setColumnWidth(column, std::max(list_->columnWidth(column), header->sectionSizeHint(column)));
  }
  header->setSortIndicatorShown(arrowShown);
  // The last column takes the room the list has left.
  list_->header()->setStretchLastSection(true);
}

// Widths only grow here: a column of 80 whose texts need 60 goes back to 80, one whose texts need
// 120 stays at 120. With four columns in the table, columns 1 and 2 are fitted.
void VOrderedListPage::FitColumnsToTexts() {
  if (!columns_) return;
  // Columns of a given width widen to show their longest text whole ("-INF..-10", "1e5..+INF").
  for (int c = 1; c + 1 < int(columns_->columns.size()) && c < list_->GetColumnCount(); ++c) {
    const int given = list_->columnWidth(c);
    list_->resizeColumnToContents(c);
    if (list_->columnWidth(c) < given) list_->setColumnWidth(c, given);
  }
}

void VOrderedListPage::SetChildSheet(VMerovanDataNestedPropSheet* sheet) {
  childSheet_ = sheet;
  childSheetIndex_ = AddSheet(sheet);
}

// The null test comes first, so an override of HoldsChild gets a real pointer.
VDialogData* VOrderedListPage::RowChild(int row) const {
  VDialogData* child = child_rows::ChildOf(list_, row);
  return child && HoldsChild(child) ? child : nullptr;
}

// The data must hold the child in its order already, because PositionOf is asked at once. Text 0
// goes to column 1, since column 0 is the index.
void VOrderedListPage::AddRow(VDialogData* child) {
  const int row = child_rows::Append(list_, child, QString::number(PositionOf(child)));
  const QStringList texts = ColumnTexts(*child);
  for (int c = 0; c < texts.size(); ++c) list_->InsertOrSetItem(row, c + 1, texts[c]);
}

int VOrderedListPage::RowOf(const VDialogData* child) const {
  for (int row = 0; row < list_->GetItemCount(); ++row)
    if (RowChild(row) == child) return row;
  return -1;
}

// Cells whose text is unchanged are not written. The index column is left to RenumberRows.
void VOrderedListPage::RewriteRow(int row) {
  VDialogData* child = RowChild(row);
  if (!child) return;
  const QStringList texts = ColumnTexts(*child);
  for (int c = 0; c < texts.size(); ++c)
    if (list_->GetItemText(row, c + 1) != texts[c]) list_->InsertOrSetItem(row, c + 1, texts[c]);
}

void VOrderedListPage::SelectOnlyRow(int row) {
  DeselectAllListItems(list_);
  if (row >= 0) SelectAndShowListItem(list_, row);
}

// When no row matches, the selection stays as it was, unlike SelectOnlyRow(-1), which clears it.
void VOrderedListPage::SelectRowOf(const VDialogData* child) {
  for (int row = 0; row < list_->GetItemCount(); ++row)
    if (RowChild(row) == child) SelectOnlyRow(row);
}

// Rows whose child the data has dropped keep their old number.
void VOrderedListPage::RenumberRows() {
  for (int row = list_->GetItemCount() - 1; row >= 0; --row)
    if (VDialogData* child = RowChild(row)) list_->SetItemInt(row, 0, PositionOf(child));
}

// A sheet other than the child sheet has nothing to commit and counts as success. A refusal goes
// back through CanChangeSelection, and the row is rewritten only after a commit that succeeded.
bool VOrderedListPage::CommitShown() {
  VMerovanDataNestedPropSheet* shown = GetCurrentNestedSheet();
  VDialogData* child = shown && shown == childSheet_ ? shown->GetDlgData().Get() : nullptr;
  if (!child) return true;
  if (!CommitCurrentSheet()) return false;
  for (int row = 0; row < list_->GetItemCount(); ++row)
    if (RowChild(row) == child) RewriteRow(row);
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

// Each row enters the model with its row number as origin. If the user moves the last of three
// rows to the top, the answer is 2, 0, 1.
std::optional<QList<int>> VOrderedListPage::AskOrderOfRows(QWidget* parent) {
  VOrderModel order;
  // The table's keys; without a table one key, the child's name ("Name", 320 pixels).
  const std::span<const DefineOrderColumn> keys =
      columns_ ? columns_->defineOrder : RecordElementsColumns().defineOrder.first(1);
  for (const DefineOrderColumn& key : keys) {
    order.headings << *key.key;
    order.widths.insert(*key.key, key.width);
  }
  for (int row = 0; row < list_->GetItemCount(); ++row) order.AppendRow(OrderTexts(row), row);
  VDefineOrderDialog dialog(&order, parent ? parent : this);
  if (dialog.DoModal() != kModalOk) return std::nullopt;
  return order.Origins();
}

// Turns row numbers into positions, which differ when the list is sorted by another column. Rows
// holding positions 3, 1, 2 and ordered 2, 0, 1 give 2, 3, 1.
std::optional<QList<int>> VOrderedListPage::AskOrder() {
  const std::optional<QList<int>> rows = AskOrderOfRows();
  if (!rows) return std::nullopt;
  QList<int> positions;
  for (int origin : *rows) positions << PositionOf(RowChild(origin));
  return positions;
}
