/*
 * Fills a report list from a field of owned children and runs the new, edit and delete actions on
 * that field. The field and its owner are looked up through the page's current data at each use,
 * so nothing here keeps a pointer to them. The page calls Show; the first complete call makes the
 * columns, and complete calls refill the rows. The actions change the field first and then go
 * through Refill, which rebuilds the rows, selects a child and tells the page it was changed.
 */
#include "dialogs/framework/popup_child_list.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QItemSelectionModel>

#include "dialogs/framework/child_list_page.h"
#include "dialogs/framework/list_columns.h"
#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/gui/report_list.h"

// The page's data and controls must exist by now, because the list control is looked up once, by
// the field's list id. If it isn't found, list_ stays null and the methods that need it return
// early. The page is the QObject parent and deletes this object.
VPopupChildList::VPopupChildList(VMerovanDataPropPage* page, VChildListAccess access,
                                 std::span<const VChildColumn> columns, PopupSheet popup)
    : QObject(page), page_(page), access_(std::move(access)), columns_(columns.begin(), columns.end()),
      popup_(std::move(popup)) {
  const VChildList* field = Field();
  if (field) list_ = qobject_cast<VAdvancedListCtrl*>(page_->Control(field->ListId()));
  if (QAbstractButton* b = Button(kNew)) connect(b, &QAbstractButton::clicked, this, [this] { OnNew(); });
  if (QAbstractButton* b = Button(kEdit)) connect(b, &QAbstractButton::clicked, this, [this] { OnEdit(); });
  if (QAbstractButton* b = Button(kDelete)) connect(b, &QAbstractButton::clicked, this, [this] { OnDelete(); });
  if (list_) {
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
    connect(list_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { OnClicked(i.row(), i.column()); });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { OnEdit(); });
    new VDeleteKey(list_, Button(kDelete));
  }
}

VPopupChildList& VPopupChildList::SelectsSeveral(bool on) {
  if (list_) list_->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
  return *this;
}

VChildList* VPopupChildList::Field() const { return access_ ? access_(page_->GetDlgData().Get()) : nullptr; }

VDialogData* VPopupChildList::Owner() const { return page_->GetDlgData().Get(); }

QAbstractButton* VPopupChildList::Button(int id) const { return qobject_cast<QAbstractButton*>(page_->Control(id)); }

// Compares addresses only, so a row's child can be checked against the field before anything is
// read from it.
bool VPopupChildList::Holds(const VDialogData* child) const {
  const VChildList* field = Field();
  if (!field || !child) return false;
  for (const auto& c : field->Children())
    if (c.Get() == child) return true;
  return false;
}

int VPopupChildList::TickColumn() const {
  for (std::size_t c = 0; c < columns_.size(); ++c)
    if (columns_[c].ticked) return int(c);
  return -1;
}

// An incomplete display touches only the buttons, so the rows and the selection survive a change
// of page.
void VPopupChildList::Show(bool complete) {
  if (!list_ || !Field()) return;
  if (complete && !built_) {
    built_ = true;
    // The sort header comes first: it would give the columns its own widths.
    list_->AttachSortHeader();
    // Headings and widths alternate in one text: the columns {"Code", 80} and {"Error", 180} give
    // "Code,80,Error,180".
    QStringList spec;
    for (const VChildColumn& c : columns_) spec << QString::fromLatin1(c.heading) << QString::number(c.width);
    SetListColumns(list_, spec.join(u','));
    if (stretchLast_) list_->header()->setStretchLastSection(true);
  }
  if (complete) {
    // Set again on every complete display, because the owner may have become read-only or editable
    // since the last one.
    if (const int tick = TickColumn(); tick >= 0) list_->SetTickColumn(tick, Owner() && !Owner()->IsReadOnly());
    Fill(nullptr);
  }
  UpdateButtons();
}

// Asks the owner about every row, not just the clicked one, so a tick that moves from one child to
// another is right on both rows.
void VPopupChildList::ShowTicks() {
  const int tick = TickColumn();
  const VDialogData* owner = Owner();
  if (!list_ || tick < 0 || !owner) return;
  for (int r = 0; r < list_->GetItemCount(); ++r)
    if (const VDialogData* c = child_rows::ChildOf(list_, r)) list_->SetCheck(r, columns_[std::size_t(tick)].ticked(*owner, *c));
}

// The click counts only in the tick column of an editable owner and for a child still in the
// field. When tick_ answers false, the page isn't marked as changed.
void VPopupChildList::OnClicked(int row, int column) {
  VDialogData* owner = Owner();
  if (!list_ || !tick_ || column < 0 || column != TickColumn() || !owner || owner->IsReadOnly()) return;
  VDialogData* child = child_rows::ChildOf(list_, row);
  if (!Holds(child) || !tick_(child)) return;
  ShowTicks();
  page_->OnControlChanged();
}

void VPopupChildList::Fill(const VDialogData* select) {
  const VChildList* field = Field();
  if (!list_ || !field) return;
  list_->DeleteAllItems();
  const auto textOf = [](const VChildColumn& column, const VDialogData& child) {
    return column.text ? column.text(child) : QString();
  };
  for (const auto& c : field->Children()) {
    if (columns_.empty()) break;
    const int row = child_rows::Append(list_, c.Get(), textOf(columns_[0], *c));
    for (std::size_t column = 1; column < columns_.size(); ++column)
      list_->SetItemTextAndImage(row, int(column), textOf(columns_[column], *c));
  }
  // Sorting moves the rows, so the numbers Append gave no longer hold, and the selection below
  // looks for the child itself.
  if (!fieldOrder_) list_->SortByColumn(0, true);
  ShowTicks();
  for (int r = 0; r < list_->GetItemCount(); ++r) {
    const VDialogData* c = child_rows::ChildOf(list_, r);
    // A child asked for wins; the stored name counts only when select is null.
    if (c == select ||
        (!select && !nameToSelect_.isEmpty() && QString::compare(c->GetName(), nameToSelect_, Qt::CaseInsensitive) == 0))
      SelectAndShowListItem(list_, r);
  }
  UpdateButtons();
}

void VPopupChildList::Refill(const VDialogData* select) {
  Fill(select);
  page_->OnControlChanged();
}

void VPopupChildList::UpdateButtons() {
  if (!list_) return;
  const int selected = int(list_->GetSelectedRows().size());
  const bool readOnly = !Owner() || Owner()->IsReadOnly();
  page_->SetControlEditable(kNew, !readOnly);
  page_->SetControlEditable(kEdit, selected > 0);
  // With three rows and keepAtLeast_ at 1, two selected rows can be deleted but not three. Edit
  // above doesn't ask for an editable owner, so a child can still be looked at.
  page_->SetControlEditable(kDelete, selected > 0 && selected <= list_->GetItemCount() - keepAtLeast_ && !readOnly);
}

// The new child stays out of the field until its sheet ends with OK, so a cancelled one leaves the
// list and the page as they were.
void VPopupChildList::OnNew() {
  VDialogData* owner = Owner();
  VChildList* field = Field();
  if (!owner || !field || owner->IsReadOnly()) return;
  const VSmartPtr<VDialogData> child = field->MakeNew(owner);
  if (!child || !popup_ || !popup_(child, page_->GetSheet())) return;
  // The child's own store may have put it in the field already.
  if (!Holds(child.Get())) field->Add(child);
  Refill(child.Get());
}

// Reached from the button and from a double click. With several rows selected, the first one is
// edited, and a cancelled sheet changes nothing here.
void VPopupChildList::OnEdit() {
  const int row = list_ ? list_->GetFirstSelectedRow() : -1;
  if (row < 0) return;
  VDialogData* wanted = child_rows::ChildOf(list_, row);
  if (!Holds(wanted) || !popup_) return;
  if (popup_(VSmartPtr<VDialogData>(wanted), page_->GetSheet())) Refill(wanted);
}

void VPopupChildList::OnDelete() {
  VDialogData* owner = Owner();
  VChildList* field = Field();
  if (!list_ || !owner || !field || owner->IsReadOnly()) return;
  const QList<int> rows = list_->GetSelectedRows();
  // The same limit as in UpdateButtons, tested again because this method is public and can be
  // called without the button.
  if (int(rows.size()) > list_->GetItemCount() - keepAtLeast_) return;
  // The children are collected before the first one goes, and the smart pointers keep them alive
  // while the field drops them.
  std::vector<VSmartPtr<VDialogData>> chosen;
  for (int row : rows)
    if (VDialogData* child = child_rows::ChildOf(list_, row); Holds(child)) chosen.emplace_back(child);
  for (const auto& child : chosen) {
    // A removal of the page's own replaces both the clearing of the uses and the removal from the
    // field; its answer isn't needed, as the refill shows what stayed.
    if (removal_) {
      removal_(child.Get());
      continue;
    }
    // The uses of the child elsewhere go with it when the user agrees.
    if (child->HasElement() && !VDialogData::ClearReferrersForDelete(child->GetElement().Get())) continue;
    field->Remove(child.Get());
  }
  Refill(nullptr);
}
