/*
 * Fills a report list from the rows of the dialog data's field and applies the page's row buttons
 * to it. Each list item carries a pointer to its VFieldRow, because sorting separates the list
 * order from the field order; selection, refresh and removal all find the row through that
 * pointer. The constructor sets up the columns, DataToControls() fills them once, and after that
 * the Show... methods and RemoveSelectedRows() change the list directly and mark the page
 * modified.
 */
#include "dialogs/framework/row_list_page.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <algorithm>

#include "core/bo/element_paths.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "platform/gui/report_list.h"

using namespace model_names;

namespace {

// Null for a cell that is not a reference field; the callers then fall back to their text for "no
// element".
ComPtr<IElement> CellElement(const VBoundField& cell) {
  const auto* ref = dynamic_cast<const VRefField*>(&cell);
  return ref ? ref->Element() : nullptr;
}

}  // namespace

namespace cell_text {

QString ShortName(const VBoundField& cell) {
  const ComPtr<IElement> e = CellElement(cell);
  QString name;
  if (!e || FAILED(e->GetShortName(&name))) return QString();
  return name;
}

QString PackagePath(const VBoundField& cell) {
  const ComPtr<IElement> e = CellElement(cell);
  QString path;
  if (!e || FAILED(GetElementPackagePath(e.Get(), &path)) || path.isEmpty()) return QStringLiteral("/");
  // "A/B" becomes "/A/B", while "/A/B" stays as it is.
  return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

}  // namespace cell_text

VRowListPage::VRowListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption,
                           std::span<const VControlSpec> controls, int listId, std::span<const VRowColumn> columns,
                           VRowListAccess access)
    : VMerovanDataPropPage(std::move(data), templateId, caption, controls),
      listId_(listId),
      columns_(columns.begin(), columns.end()),
      access_(std::move(access)) {
  VAdvancedListCtrl* list = List();
  if (!list) return;
  list->DeleteAllColumns();
  int i = 0;
  for (const VRowColumn& c : columns_) list->InsertColumn(i++, QString::fromLatin1(c.heading), c.width);
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->AttachSortHeader();
  // The sort header starts with widths of its own.
  i = 0;
  for (const VRowColumn& c : columns_) list->setColumnWidth(i++, c.width);
  connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateControlStates(); });
  connect(list, &QAbstractItemView::doubleClicked, this, [this] { OnRowActivated(); });
}

// Resolved anew on each call, so callers must expect null when the accessor or the dialog data is
// absent.
VRowList* VRowListPage::Field() const { return access_ && GetDlgData() ? access_(GetDlgData().Get()) : nullptr; }

VAdvancedListCtrl* VRowListPage::List() const { return qobject_cast<VAdvancedListCtrl*>(Control(listId_)); }

void VRowListPage::SetRemoveButton(int id) {
  removeButton_ = id;
  Reactions().OnClicked(id, [this] { RemoveSelectedRows(); });
  Reactions().Enable(id, [this] { return !SelectedRows().empty() && !IsLocked(); });
}

// A page without data counts as locked, so removal is refused there too.
bool VRowListPage::IsLocked() const { return !GetDlgData() || GetDlgData()->IsReadOnly(); }

void VRowListPage::SetRowTexts(int listRow, VFieldRow* row) {
  VAdvancedListCtrl* list = List();
  const std::vector<VBoundField*> cells = row->Cells();
  for (std::size_t c = 0; c < columns_.size(); ++c) {
    const VRowColumn& column = columns_[c];
    // A column whose cell index lies outside the row shows an empty text: with two cells, index 2
    // or -1 gives no text instead of a read past the end.
    const bool has = column.cell >= 0 && column.cell < static_cast<int>(cells.size());
    list->InsertOrSetItem(listRow, static_cast<int>(c), has && column.text ? column.text(*cells[column.cell]) : QString());
  }
  // The list keeps a bare pointer and does not own the row, so the row object must live as long as
  // its list item.
  list->SetItemData(listRow, QVariant::fromValue(static_cast<void*>(row)));
}

int VRowListPage::ListRowOf(const VFieldRow* row) const {
  VAdvancedListCtrl* list = List();
  for (int i = 0; list && i < list->GetItemCount(); ++i)
    if (list->GetItemData(i).value<void*>() == row) return i;
  return -1;
}

bool VRowListPage::DataToControls(bool) {
  VRowList* field = Field();
  VAdvancedListCtrl* list = List();
  // built_ stays false while the field or the list is absent, so a later call tries again; once
  // built, further calls leave the list alone.
  if (built_ || !field || !list) return true;
  VWspReadAccess access;
  for (VFieldRow* row : field->Rows())
    if (row->Shown()) SetRowTexts(list->GetItemCount(), row);
  list->SortByColumn(0, true);
  built_ = true;
  UpdateControlStates();
  return true;
}

std::vector<VFieldRow*> VRowListPage::SelectedRows() const {
  std::vector<VFieldRow*> rows;
  VAdvancedListCtrl* list = List();
  if (!list) return rows;
  for (int r : list->GetSelectedRows())
    if (auto* row = static_cast<VFieldRow*>(list->GetItemData(r).value<void*>())) rows.push_back(row);
  return rows;
}

int VRowListPage::ShownRowCount() const { return List() ? List()->GetItemCount() : 0; }

void VRowListPage::ShowAddedRow(VFieldRow* row) {
  if (!row || !List()) return;
  // The item count is the index just past the last row, so the new row goes to the end.
  SetRowTexts(List()->GetItemCount(), row);
  SetModified(true, true);
}

void VRowListPage::ShowChangedRows(const std::vector<VFieldRow*>& rows) {
  // A row that the list does not show is skipped.
  for (VFieldRow* row : rows)
    if (const int r = ListRowOf(row); r != -1) SetRowTexts(r, row);
  SetModified(true, true);
}

void VRowListPage::RemoveSelectedRows() {
  VAdvancedListCtrl* list = List();
  if (!list || IsLocked()) return;
  QList<int> rows = list->GetSelectedRows();
  // Deletes from the bottom up, so that the indices still to come stay valid: for rows 1 and 3,
  // deleting 1 first would move the old row 3 to index 2.
  std::sort(rows.begin(), rows.end(), std::greater<int>());
  for (int r : rows) {
    // The row pointer is read from the item, so this has to come before the item is deleted.
    if (auto* row = static_cast<VFieldRow*>(list->GetItemData(r).value<void*>())) row->Remove();
    list->DeleteItem(r);
  }
  SetModified(true, true);
  UpdateControlStates();
}
