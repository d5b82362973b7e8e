// The tree grid control: the view over its model, with its columns, selection, keys and edits.
#include "ui/tree_grid_ctrl.h"

#include "ui/tree_grid_shared.h"

#include "platform/gui/table_keys.h"

using namespace tree_grid_detail;

// ---- control

CTreeGridCtrl::CTreeGridCtrl(QWidget* parent) : QTreeView(parent), model_(new CTreeGridModel(this)) {
  setModel(model_);
  setItemDelegate(new CTreeGridDelegate(this));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // With uniform heights QTreeView takes one row's height for the others instead of measuring
  // each, so a delegate change that gives rows different heights needs this off.
  setUniformRowHeights(true);
  setItemsExpandable(false);  // the control decides, with its owner's hooks
  setExpandsOnDoubleClick(false);
  SetTabMovesCells(this);  // Tab moves the focus cell, Ctrl+Tab leaves the grid
  setAllColumnsShowFocus(true);
  header()->setSectionsMovable(true);
  header()->setStretchLastSection(false);
  dragTimer_.setInterval(kTreeGridDragTimerMs);
  connect(&dragTimer_, &QTimer::timeout, this, &CTreeGridCtrl::DragTimerFired);
}

CTreeGridCtrl::~CTreeGridCtrl() {
  // The editors go here, while the object is still a full CTreeGridCtrl; the base destructor runs
  // after this body.
  delete textEdit_.data();
  delete listEdit_.data();
}

VObjectPicker CTreeGridCtrl::SetObjectPicker(VObjectPicker picker) {
  // The old picker is moved out before the new one takes its place, so a caller can keep the
  // result and put it back later.
  VObjectPicker previous = std::move(Picker());
  Picker() = std::move(picker);
  return previous;
}

void CTreeGridCtrl::SetColumns(const QStringList& headers) { model_->SetHeaders(headers); }

int CTreeGridCtrl::GetColumnCount() const { return model_->columnCount(); }

void CTreeGridCtrl::SetCheckBoxes(bool on) {
  checkBoxes_ = on;
  viewport()->update();
}

// Builds the index from the root down by recursion over the parents. The row of an index is the
// position among siblings, not the shown row: the second child of the first root lies at row 1
// under the index of root 0. A null item, or one its parent does not hold, gives an invalid index.
QModelIndex CTreeGridCtrl::IndexOf(const CTreeItem* item, int column) const {
  if (!item) return {};
  const int r = model_->PositionOf(item);
  return r < 0 ? QModelIndex() : model_->index(r, column, IndexOf(item->parent));
}

// Takes ownership of the info; null gives the item an empty one. A new root comes after everything
// shown, so its row is the number of rows shown before it: with two roots and three shown children
// in all, it gets row 5 and shownCount_ becomes 6.
CTreeItem* CTreeGridCtrl::InsertRootItem(CItemInfo* info) {
  auto item = std::make_unique<CTreeItem>();
  item->info.reset(info ? info : new CItemInfo);
  item->level = 1;
  item->row = GetRowCount();
  CTreeItem* raw = item.get();
  const int n = int(roots_.size());
  model_->BeginInsert(nullptr, n, n);
  roots_.push_back(std::move(item));
  model_->EndInsert();
  shownCount_ = raw->row + 1;
  return raw;
}

CTreeItem* CTreeGridCtrl::InsertChildItem(CTreeItem* parent, CItemInfo* info, bool show) {
  // Without a parent the info stays the caller's.
  if (!parent) return nullptr;
  return InsertChildItems(parent, {info}, show).front();
}

// Takes ownership of the infos even when it can do nothing with them: without a parent they are
// deleted, where InsertChildItem leaves its info with the caller. The result holds the new items
// in the order of the infos, and a null info becomes an empty one.
std::vector<CTreeItem*> CTreeGridCtrl::InsertChildItems(CTreeItem* parent, const std::vector<CItemInfo*>& infos,
                                                         bool show) {
  std::vector<CTreeItem*> made;
  if (!parent) {
    for (CItemInfo* info : infos) delete info;
    return made;
  }
  if (infos.empty()) return made;
  made.reserve(infos.size());
  const int first = parent->ChildCount();
  shownCount_ = -1;
  // The range is inclusive and counted before the insertion: two infos added to three children
  // announce positions 3 to 4. The children may change only between BeginInsert and EndInsert.
  model_->BeginInsert(parent, first, first + int(infos.size()) - 1);
  parent->children.reserve(parent->children.size() + infos.size());
  for (CItemInfo* info : infos) {
    auto item = std::make_unique<CTreeItem>();
    item->info.reset(info ? info : new CItemInfo);
    item->level = parent->level + 1;
    item->parent = parent;
    made.push_back(item.get());
    parent->children.push_back(std::move(item));
  }
  model_->EndInsert();
  // A shown child shows its siblings too: an item's children are shown all or
  // none.
  parent->collapsed = show ? 0 : 1;
  // Must follow EndInsert, as the view can expand a parent only once the model has its children.
  // Since the flag covers the whole parent, inserting with show false also hides children that
  // were shown before.
  SyncExpansion(parent);
  if (show) ReindexRows();
  return made;
}

// Walks the shown items from the top, so the cost grows with the row; it does not rely on the row
// numbers stored in the items.
CTreeItem* CTreeGridCtrl::ShownAt(int row) const {
  return FindShown(roots_, [row](CTreeItem*, int at) { return at == row; }).first;
}

CTreeItem* CTreeGridCtrl::GetTreeItem(int row) const { return row < 0 ? nullptr : ShownAt(row); }

void CTreeGridCtrl::SetItemInfo(CTreeItem* item, CItemInfo* info, bool refresh) {
  // The same info must be turned away: resetting the owning pointer to the object it already holds
  // would delete it and keep a dangling pointer. When the item is null, the info stays the
  // caller's.
  if (!item || !info || item->info.get() == info) return;
  item->info.reset(info);
  if (refresh) UpdateRow(item);
}

void CTreeGridCtrl::UpdateRow(CTreeItem* item) {
  if (item && FindVisibleRow(item) >= 0) model_->RowChanged(item);
}

// Sets the flags of the item and its descendants without telling the view; SyncExpansion has to
// follow. Leaves are passed over and keep their flag.
void CTreeGridCtrl::MarkCollapsed(CTreeItem* item) {
  if (!item->HasChildren()) return;
  shownCount_ = -1;
  item->collapsed = 1;
  for (auto& child : item->children) MarkCollapsed(child.get());
}

// Carries the collapsed flags over to the view, the item first and then its descendants, hidden
// ones included. The flags decide; the view's own expansion state is overwritten. The indexes come
// from the present positions, so call this after an insertion or a sort, not before.
void CTreeGridCtrl::SyncExpansion(CTreeItem* item) {
  if (!item) return;
  if (item->HasChildren()) setExpanded(IndexOf(item), !item->collapsed);
  for (auto& child : item->children)
    if (child->HasChildren()) SyncExpansion(child.get());
}

// Returns the row of the last child shown. As the children come up collapsed, they fill
// consecutive rows: an item at row 4 with three children gives 7. A leaf or an item already
// expanded gives back the row passed in.
int CTreeGridCtrl::Expand(CTreeItem* item, int row) {
  if (!item || !item->HasChildren() || !item->collapsed) {
    ReindexRows();
    return row;
  }
  item->collapsed = 0;
  shownCount_ = -1;
  // Only the direct children are shown; theirs wait for their own expansion.
  for (auto& child : item->children) MarkCollapsed(child.get());
  SyncExpansion(item);
  ReindexRows();
  return item->children.empty() ? row : row + item->ChildCount();
}

void CTreeGridCtrl::Collapse(CTreeItem* item) {
  if (!item || !item->HasChildren()) return;
  setUpdatesEnabled(false);
  // The whole subtree is marked, not just the item, so that a later expansion shows the direct
  // children alone.
  MarkCollapsed(item);
  SyncExpansion(item);
  ReindexRows();
  setUpdatesEnabled(true);
}

// The parent has to be expanded before its children: a child has no shown row until then, and
// Expand collapses the children, which would undo work done below first. lastRow follows the
// expansions: an item at row 0 with a leaf and then a branch of two children gives 2, then 4.
void CTreeGridCtrl::ExpandSubtree(CTreeItem* item, int* lastRow) {
  if (!item || item->children.empty()) return;
  const int r = Expand(item, FindVisibleRow(item));
  if (lastRow) *lastRow = r;
  for (auto& child : item->children) ExpandSubtree(child.get(), lastRow);
}

// The item is destroyed with its subtree. The row is the one it had before: after deleting row 3
// the selection goes to the item that moved up to row 3, or to row 2 when nothing followed.
void CTreeGridCtrl::DeleteTreeItem(CTreeItem* item, int row) {
  if (!item) return;
  setUpdatesEnabled(false);
  if (item->parent)
    DetachItem(item, true);
  else
    DeleteRootItem(item);
  ReindexRows();
  selectionModel()->clearSelection();
  if (row - 1 >= 0) {
    CTreeItem* next = GetTreeItem(row);
    if (!next) next = GetTreeItem(row - 1);
    if (next)
      selectionModel()->setCurrentIndex(IndexOf(next), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  setUpdatesEnabled(true);
  viewport()->update();
}

void CTreeGridCtrl::DeleteTreeItems(const std::vector<CTreeItem*>& items) {
  // The sets make duplicates harmless, and null entries are dropped. After the first removal,
  // entries may point to destroyed items, so they are compared as addresses and never followed
  // from then on.
  std::unordered_set<const CTreeItem*> marked(items.begin(), items.end());
  marked.erase(nullptr);
  // The containers of the items that go without an ancestor going too; each one's children are
  // scanned once, so that the cost does not grow with the items times their siblings.
  std::vector<CTreeItem*> parents;
  std::unordered_set<const CTreeItem*> seenParents;
  for (CTreeItem* item : items) {
    if (!item) continue;
    bool below = false;
    // An item below a marked ancestor goes with that ancestor, so its container is not listed.
    // This also ensures that no listed container is itself destroyed by the removals of another
    // one.
    for (const CTreeItem* p = item->parent; p && !below; p = p->parent) below = marked.count(p) > 0;
    if (!below && seenParents.insert(item->parent).second) parents.push_back(item->parent);
  }
  if (parents.empty()) return;
  setUpdatesEnabled(false);
  shownCount_ = -1;
  for (CTreeItem* parent : parents) {
    auto& siblings = parent ? parent->children : roots_;
    // From the back, so that the positions of the runs still to go stay valid.
    for (int last = int(siblings.size()) - 1; last >= 0; --last) {
      if (!marked.count(siblings[size_t(last)].get())) continue;
      int first = last;
      while (first > 0 && marked.count(siblings[size_t(first - 1)].get())) --first;
      // Neighbours go as one inclusive range. With children 0 to 5 and 1, 2 and 4 marked, the
      // first removal is 4 to 4 and the second 1 to 2.
      model_->BeginRemove(parent, first, last);
      siblings.erase(siblings.begin() + first, siblings.begin() + last + 1);
      model_->EndRemove();
      // The loop's own decrement then steps to the position before the run, which is unmarked or
      // below zero.
      last = first;
    }
  }
  ReindexRows();
  setUpdatesEnabled(true);
  viewport()->update();
}

void CTreeGridCtrl::DeleteAllTreeItems() {
  model_->Reset([this] { roots_.clear(); });
  shownCount_ = 0;
  viewport()->update();
}

// Works for items with a parent; a root gives false. With destroy false the caller receives
// ownership of the item and its subtree through the pointer it passed in. Row numbers are not
// renewed here, so callers run ReindexRows once their changes are complete.
bool CTreeGridCtrl::DetachItem(CTreeItem* item, bool destroy) {
  if (!item || !item->parent) return false;
  CTreeItem* parent = item->parent;
  const int pos = model_->PositionOf(item);
  if (pos < 0) return false;
  shownCount_ = -1;
  model_->BeginRemove(parent, pos, pos);
  // The item is moved out of the vector before its slot is erased, so it outlives the removal and
  // is destroyed, if at all, after the model has finished with it.
  std::unique_ptr<CTreeItem> owned = std::move(parent->children[size_t(pos)]);
  parent->children.erase(parent->children.begin() + pos);
  model_->EndRemove();
  if (destroy) return true;  // the item and its subtree go with `owned`
  owned->parent = nullptr;
  owned.release();  // the caller now owns the detached item
  return true;
}

// Destroys the root with its subtree, and does nothing for an item that is not a root. As with
// DetachItem, the caller renumbers the rows.
void CTreeGridCtrl::DeleteRootItem(CTreeItem* item) {
  const int pos = GetRootPosition(item);
  if (pos < 0) return;
  shownCount_ = -1;
  model_->BeginRemove(nullptr, pos, pos);
  roots_.erase(roots_.begin() + pos);
  model_->EndRemove();
}

CTreeItem* CTreeGridCtrl::GetRootItem(int index) const {
  return index >= 0 && index < int(roots_.size()) ? roots_[size_t(index)].get() : nullptr;
}

int CTreeGridCtrl::GetRootPosition(CTreeItem* item) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == item) return int(i);
  return -1;
}

// Counts along the shown items instead of reading the stored row, so the result is right even
// between a change and the next ReindexRows. It is negative for an item hidden under a collapsed
// ancestor. The walk is linear, so avoid calling it for many items in a loop.
int CTreeGridCtrl::FindVisibleRow(CTreeItem* item) const {
  return FindShown(roots_, [item](CTreeItem* i, int) { return i == item; }).second;
}

void CTreeGridCtrl::ReindexRows() {
  shownCount_ = -1;
  // Clearing comes first, so that items the second walk does not reach, those under a collapsed
  // parent, are left with -1 and not with the row they had when last shown.
  ForEachItem(roots_, [](CTreeItem* i) { i->row = -1; });
  int r = 0;
  ForEachShown(
      roots_,
      [](CTreeItem* i, int at) {
        i->row = at;
        return true;
      },
      r);
}

// Counts the rows shown now, by a full walk; items under collapsed parents do not count, as they
// do in GetTreeItemCount.
int CTreeGridCtrl::GetRowCount() const {
  int r = 0;
  ForEachShown(
      roots_, [](CTreeItem*, int) { return true; }, r);
  return r;
}

int CTreeGridCtrl::GetTreeItemCount() const {
  int n = 0;
  ForEachItem(roots_, [&n](CTreeItem*) { ++n; });
  return n;
}

void CTreeGridCtrl::SortItems(bool recursive) {
  if (roots_.empty()) return;
  // As the control always did: every root comes back collapsed, in the new
  // order.
  for (auto& root : roots_) MarkCollapsed(root.get());
  model_->Relayout([&] { SortTree(roots_, sortAscending, recursive); });
  // Runs after the sort, because the indexes are found by position and the positions have just
  // changed.
  for (auto& root : roots_) SyncExpansion(root.get());
  ReindexRows();
}

// Unlike SortItems, this keeps the expansion as it was: the flags move with their items and are
// applied to the view again afterwards.
void CTreeGridCtrl::SortChildren(CTreeItem* item, bool recursive) {
  if (!item || item->children.size() < 2) {
    // One child needs no ordering, but its own children may, so a recursive sort still goes down.
    if (item && recursive)
      for (auto& child : item->children) SortChildren(child.get(), true);
    return;
  }
  model_->Relayout([&] { SortTree(item->children, sortAscending, recursive); });
  SyncExpansion(item);
  ReindexRows();
}

// Makes a new info that the caller owns until an item takes it; a null source gives an empty one.
// The copy shares no info object with the source, so the two rows can be edited apart.
CItemInfo* CTreeGridCtrl::CopyItemInfo(const CItemInfo* source) {
  auto* info = new CItemInfo;
  if (!source) return info;
  info->text = source->text;
  info->subItemTexts = source->subItemTexts;
  for (int key = 0; key < source->subItemTexts.size(); ++key) {
    if (source->cellKinds.contains(key)) info->cellKinds[key] = source->cellKinds[key];
    if (source->choiceLists.contains(key)) info->choiceLists[key] = source->choiceLists[key];
  }
  info->cellColours = source->cellColours;
  for (auto it = source->subItemImages.cbegin(); it != source->subItemImages.cend(); ++it)
    if (it.value() != -1) info->subItemImages[it.key()] = it.value();
  info->checked = source->checked;
  info->image = source->image;
  info->data = source->data;
  info->firstCellColour = source->firstCellColour;
  return info;
}

// Copies the source first and then its children below the copy. The target must not lie in the
// source's subtree: the loop would then walk a child list that the copying itself extends.
// DropOnTarget checks this before it calls CopySubtree.
CTreeItem* CTreeGridCtrl::CopyUnder(CTreeItem* target, CTreeItem* source, bool show) {
  CTreeItem* copy = InsertChildItem(target, CopyItemInfo(source->info.get()), show);
  // Copied children stay hidden, so the copy and its descendants arrive
  // collapsed.
  for (auto& child : source->children) CopyUnder(copy, child.get(), false);
  return copy;
}

bool CTreeGridCtrl::CopySubtree(CTreeItem* target, CTreeItem* source) {
  if (!target || !source) return false;
  // The target's own state is passed on because an insertion sets the parent's collapsed flag: an
  // expanded target stays expanded and shows the copy, a collapsed one stays collapsed.
  CopyUnder(target, source, !target->collapsed);
  return true;
}

// An item counts as part of its own subtree, so top and item being the same gives true.
bool CTreeGridCtrl::IsInSubtree(CTreeItem* top, CTreeItem* item) const {
  for (CTreeItem* i = item; i; i = i->parent)
    if (i == top) return true;
  return false;
}

// Gives the shown row, counted over the whole tree, or -1 without a selection; the row of a model
// index would be the position among siblings.
int CTreeGridCtrl::GetSelectedRow() const {
  const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
  return rows.isEmpty() ? -1 : FindVisibleRow(model_->ItemOf(rows.front()));
}

bool CTreeGridCtrl::EditFocusedCell() {
  const int row = GetSelectedRow();
  if (row < 0 || focusedColumn_ < 0) return false;
  // focusedColumn_ is a position on screen, while editing needs the model's column. If the user
  // has dragged column 2 to the front, position 0 edits column 2.
  return EditCell(row, header()->logicalIndex(focusedColumn_));
}

void CTreeGridCtrl::RedrawRow(int row) {
  if (row == -1) return;
  if (CTreeItem* item = GetTreeItem(row)) {
    // The rectangle of the first column covers just that cell, so its top and height are taken and
    // the width is that of the viewport.
    const QRect r = visualRect(IndexOf(item));
    viewport()->update(QRect(0, r.top(), viewport()->width(), r.height()));
  }
}

int CTreeGridCtrl::GetColumnPosition(int column) const {
  if (column < 0 || column >= model_->columnCount()) return -1;
  return header()->visualIndex(column);
}

// Scrolls when the column sticks out on either side. In a viewport 300 wide, a column at 280 of
// width 100 ends at 380, so the bar's value rises by 280, which aims its left edge at the
// viewport's. A column wider than the viewport settles there too, since x is then 0 and the value
// no longer changes.
void CTreeGridCtrl::EnsureColumnVisible(int column) {
  if (column < 0 || column >= model_->columnCount()) return;
  const int x = header()->sectionViewportPosition(column);
  if (x < 0 || x + columnWidth(column) > viewport()->width())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
}

// The general grid lets any cell be edited; derived grids narrow this down, and EditCell asks
// before it opens anything.
bool CTreeGridCtrl::CanEditCell(int, int) { return true; }

// True means that the cell's kind was dealt with, not that an editor is open: the results of the
// Start methods are not looked at. EditFocusedCell passes the answer on, and the key handler hands
// Enter or F2 to QTreeView when it is false.
bool CTreeGridCtrl::EditCell(int row, int column) {
  CTreeItem* item = GetTreeItem(row);
  if (!item || !CanEditCell(row, column)) return false;
  const int kind = item->info->CellKind(column);
  switch (kind) {
    case CItemInfo::kText:
    case CItemInfo::kInteger:
    case CItemInfo::kDecimal:
    case CItemInfo::kHexadecimal:
      StartTextEdit(row, column, kind);
      return true;
    case CItemInfo::kDropDownList:
      StartListEdit(row, column, item->info->choiceLists.value(column));
      return true;
    case CItemInfo::kObjectSelection:
      StartSelectionEdit(row, column, item->info->selectionSets.value(column));
      return true;
    case CItemInfo::kPlain:
    case CItemInfo::kCheckBox:
      // Nothing opens for these kinds, but the request counts as handled.
      return true;
    default:
      return false;
  }
}

// ---- grid of partly editable rows

CTreeGridCtrlEx2::CTreeGridCtrlEx2(QWidget* parent) : CTreeGridCtrl(parent) {
  // Header clicks neither sort nor select.
  header()->setSectionsClickable(false);
}

// Here a cell is editable only when its info names a kind for the column; one without an entry is
// refused before the base class looks at its kind.
bool CTreeGridCtrlEx2::CanEditCell(int row, int column) {
  CTreeItem* item = GetTreeItem(row);
  return item && item->info->cellKinds.contains(column);
}

bool CTreeGridCtrlEx2::EditCell(int row, int column) {
  if (!CTreeGridCtrl::EditCell(row, column)) return false;
  // Recorded only after the base accepted the cell, so a refused attempt does not change which
  // column ReopenEditor returns to.
  lastEditedColumn_ = column;
  return true;
}

bool CTreeGridCtrlEx2::ReopenEditor() {
  const int row = GetSelectedRow();
  if (row < 0 || lastEditedColumn_ < 0) return false;
  return EditCell(row, lastEditedColumn_);
}

void CTreeGridCtrlEx2::PostReopenEditor() {
  // The queued call runs from the event loop after the current handler has returned, so an editor
  // that is just closing can finish first. With the grid as context object, Qt drops the call if
  // the grid is destroyed before.
  QMetaObject::invokeMethod(this, [this] { ReopenEditor(); }, Qt::QueuedConnection);
}

QRect CTreeGridCtrl::CellRect(int row, int column, bool scroll) {
  CTreeItem* item = GetTreeItem(row);
  const QModelIndex index = IndexOf(item, column);
  if (!index.isValid()) return {};
  // Scrolling has to come before visualRect, whose result depends on the scroll position. The
  // vertical scroll is done in any case; the scroll argument governs the horizontal one.
  scrollTo(index, QAbstractItemView::EnsureVisible);
  if (scroll && column > 0) EnsureColumnVisible(column);
  QRect r = visualRect(index);
  // The right edge of a QRect is inclusive, hence the -1. A cell at 250 of width 100 in a viewport
  // 300 wide ends at 299 instead of 349, so the editor does not reach past the viewport.
  r.setRight(std::min(viewport()->width() - 1, r.left() + columnWidth(column) - 1));
  return r;
}

CListEditCtrl* CTreeGridCtrl::StartTextEdit(int row, int column, int kind) {
  CTreeItem* item = GetTreeItem(row);
  QRect r = CellRect(row, column, true);
  if (!item || !r.isValid()) return nullptr;
  // Sub-item images are keyed from 0 for column 1. When the cell has one, the editor starts to its
  // right and leaves the image visible.
  if (column > 0 && item->info->subItemImages.value(column - 1, -1) != -1) r.setLeft(r.left() + imageCellWidth);
  auto* edit = new CListEditCtrl(this, row, column, WithoutTrailingStar(item->info->CellText(column)));
  switch (kind) {
    case CItemInfo::kInteger:
      edit->SetAllowedChars(QStringLiteral("-1234567890"));
      edit->SetMask({}, {});
      break;
    case CItemInfo::kDecimal:
      edit->SetAllowedChars(QStringLiteral(".-1234567890"));
      edit->SetMaxCharCount(u'.', 1);
      break;
    case CItemInfo::kHexadecimal:
      edit->SetAllowedChars(QStringLiteral("x1234567890ABCDEFabcdef"));
      edit->SetMask({}, {});
      break;
    default:
      edit->SetAllowedChars(QString());
  }
  edit->setGeometry(r);
  edit->selectAll();
  edit->show();
  edit->setFocus();
  textEdit_ = edit;
  return edit;
}

CComboInListView* CTreeGridCtrl::StartListEdit(int row, int column, const QStringList& choices) {
  CTreeItem* item = GetTreeItem(row);
  const QRect r = CellRect(row, column, true);
  if (!item || !r.isValid()) return nullptr;
  const QString text = item->info->CellText(column);
  auto* combo = new CComboInListView(this, row, column, choices);
  // A row can be lower than a combo box needs, so the box gets at least its preferred height and
  // may overlap the row below.
  combo->setGeometry(r.left(), r.top(), r.width(), std::max(r.height(), combo->sizeHint().height()));
  int found = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchStartsWith);
  // The cell's text may carry a mark at its end that the choices lack: "Open*" matches nothing, so
  // "Open" is tried next. If that fails too, the index stays -1 and no choice is selected.
  if (found < 0 && text.size() > 1) found = combo->findText(text.left(text.size() - 1), Qt::MatchStartsWith);
  combo->setCurrentIndex(found);
  combo->show();
  combo->setFocus();
  listEdit_ = combo;
  combo->showPopup();
  return combo;
}

// Returns the chosen object, or null when there is no picker, nothing was chosen or the first
// entry is null. lastPicked_ is cleared first, so a cancelled pick does not leave the previous
// object behind. The object is returned even if the cell can no longer be found to show its name.
VSmartPtr<VDataItem> CTreeGridCtrl::StartSelectionEdit(int row, int column, const VDataItemSet* candidates) {
  lastPicked_ = nullptr;
  if (!Picker()) return nullptr;
  VObjectPickRequest request;
  request.candidates = candidates;
  const std::optional<VDataItemList> chosen = Picker()(request);
  if (!chosen || chosen->empty()) return nullptr;
  QString name;
  {
    // Read access lasts just for this block: the name is copied out, and the editor is made after
    // the access has ended.
    VWspReadAccess access;
    lastPicked_ = chosen->front();
    if (!lastPicked_) return nullptr;
    name = lastPicked_->GetName(false);
  }
  CTreeItem* item = GetTreeItem(row);
  const QModelIndex index = IndexOf(item, column);
  if (!index.isValid()) return lastPicked_;
  // The chosen name shows read-only over the cell; the report on leaving it
  // ends the edit.
  auto* edit = new CListEditCtrl(this, row, column, WithoutTrailingStar(name));
  edit->setReadOnly(true);
  edit->setGeometry(visualRect(index));
  edit->selectAll();
  edit->show();
  edit->setFocus();
  textEdit_ = edit;
  return lastPicked_;
}

void CTreeGridCtrl::ReportEdit(int row, int column, const std::optional<QString>& text, const QVariant& param) {
  emit endLabelEdit(row, column, text, param);
}

// Column 0 is the item's own text and column n is entry n - 1 of the sub-item texts. Missing
// entries are filled with empty strings: setting column 3 when one text exists extends the list to
// three and writes entry 2.
void CTreeGridCtrl::SetCellText(CTreeItem* item, int column, const QString& text) {
  if (!item || column < 0) return;
  CItemInfo& info = *item->info;
  if (column == 0) {
    info.text = text;
  } else {
    while (info.subItemTexts.size() < column) info.subItemTexts.push_back(QString());
    info.subItemTexts[column - 1] = text;
  }
  model_->RowChanged(item);
}

// ---- mouse and keys

bool CTreeGridCtrl::ToggleExpansion(CTreeItem* item, int row, int* shownRow) {
  // The owner's hooks decide: OnItemExpanding or OnItemCollapsing can refuse, and the matching
  // done hook is called only after a change. shownRow becomes the last child's row after expanding
  // and -1 after collapsing; after a refusal it keeps the caller's value.
  if (!item || !item->HasChildren()) return false;
  bool changed = false;
  setUpdatesEnabled(false);
  if (item->collapsed) {
    if (OnItemExpanding(item, row)) {
      *shownRow = Expand(item, row);
      OnItemExpanded(item, row);
      changed = true;
    }
  } else if (OnItemCollapsing(item)) {
    Collapse(item);
    OnItemCollapsed(item);
    *shownRow = -1;
    changed = true;
  }
  setUpdatesEnabled(true);
  return changed;
}

// Returns false when the click was used up by expanding or collapsing, and true when the caller
// should go on with it. A hit on empty space also gives true, so callers test the index themselves
// afterwards.
bool CTreeGridCtrl::HandleExpandClick(const QModelIndex& hit, const QPoint& point) {
  if (!hit.isValid()) return true;
  CTreeItem* item = model_->ItemOf(hit);
  const QRect label = visualRect(IndexOf(item, 0));
  if (checkBoxes_ && hit.column() == 0) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = label;
    // The style reserves room for the check box only when this feature is set; without it the
    // rectangle asked for below would not match the box.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
    if (box.contains(point)) {
      item->info->checked = !item->info->checked;
      model_->RowChanged(item);
    }
  }
  if (!item || !item->HasChildren()) return true;
  // The expand button lies in the indentation step directly left of the first cell, at any depth:
  // with an indentation of 20 and a cell starting at 60, it covers 40 to 59.
  const QRect expandBox(label.left() - indentation(), label.top(), indentation(), label.height());
  if (!expandBox.contains(point)) return true;
  const int row = FindVisibleRow(item);
  int shown = row;
  if (!ToggleExpansion(item, row, &shown)) return true;
  RedrawRow(row);
  // After expanding, the last new child is scrolled into view; after collapsing, the item itself.
  CTreeItem* visible = shown >= 0 ? GetTreeItem(shown) : item;
  scrollTo(IndexOf(visible ? visible : item));
  return false;
}

void CTreeGridCtrl::mousePressEvent(QMouseEvent* event) {
  if (dragging_) {
    if (event->button() != Qt::LeftButton) CancelDrag();
    return;
  }
  setFocus();
  const QPoint point = event->position().toPoint();
  // Row and column are read before the base handler moves the selection. Compared below, they tell
  // a click on the cell that already had the focus from the click that put the focus there.
  const int previousRow = GetSelectedRow();
  const int previousColumn = focusedColumn_;
  const QModelIndex hit = indexAt(point);
  if (!AcceptClick(hit) || !HandleExpandClick(hit, point) || !hit.isValid()) return;
  CTreeItem* item = model_->ItemOf(hit);
  const int row = FindVisibleRow(item);
  focusedColumn_ = GetColumnPosition(hit.column());
  EnsureColumnVisible(hit.column());
  QTreeView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton) {
    pressed_ = true;
    // Kept as the start of a possible drag: mouseMoveEvent measures its distance from here and
    // picks the dragged row at this point.
    pressPoint_ = point;
  }
  if (item->info->CellKind(hit.column()) == CItemInfo::kCheckBox) {
    item->info->checkStates[hit.column()] = !item->info->checkStates.value(hit.column());
    model_->RowChanged(item);
  } else if (event->button() == Qt::LeftButton && previousRow == row && previousColumn == focusedColumn_) {
    OnClickFocusedCell(row, hit.column());
  }
  RedrawRow(row);
}

void CTreeGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  setFocus();
  const QPoint point = event->position().toPoint();
  const QModelIndex hit = indexAt(point);
  if (!AcceptClick(hit) || !HandleExpandClick(hit, point) || !hit.isValid()) return;
  // The press before the double click has already moved the selection, so the selected row is the
  // one meant.
  CTreeItem* item = GetTreeItem(GetSelectedRow());
  if (item && item->HasChildren()) {
    const int row = FindVisibleRow(item);
    int shown = row;
    if (ToggleExpansion(item, row, &shown)) {
      RedrawRow(row);
      CTreeItem* visible = GetTreeItem(shown >= 0 ? shown : 0);
      if (visible) scrollTo(IndexOf(visible));
    }
  }
  // The base handler is not called, so the signal has to be sent from here.
  emit doubleClicked(hit);
}

void CTreeGridCtrl::keyPressEvent(QKeyEvent* event) {
  if (dragging_ && event->key() == Qt::Key_Escape) {
    CancelDrag();
    return;
  }
  const int row = GetSelectedRow();
  CTreeItem* item = GetTreeItem(row);
  const int last = model_->columnCount() - 1;
  switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Right:
      // focusedColumn_ counts positions on screen, so the arrow keys follow the order the user
      // sees even after columns were moved.
      if (focusedColumn_ + 1 > last) {
        // Tab on the last cell goes on to the next control.
        if (event->key() == Qt::Key_Tab) event->ignore();
        return;
      }
      ++focusedColumn_;
      EnsureColumnVisible(header()->logicalIndex(focusedColumn_));
      RedrawRow(row);
      return;
    case Qt::Key_Backtab:
    case Qt::Key_Left:
      if (focusedColumn_ - 1 < 0) {
        // Shift+Tab on the first cell goes back to the control before.
        if (event->key() == Qt::Key_Backtab) event->ignore();
        return;
      }
      --focusedColumn_;
      EnsureColumnVisible(header()->logicalIndex(focusedColumn_));
      RedrawRow(row);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
      if (!EditFocusedCell()) QTreeView::keyPressEvent(event);
      return;
    case Qt::Key_Space:
      if (checkBoxes_ && item) {
        item->info->checked = !item->info->checked;
        model_->RowChanged(item);
      }
      return;
    case Qt::Key_Asterisk:
      // The keys ask hooks of their own instead of going through ToggleExpansion, and a false
      // answer leaves the tree as it is.
      if (item && OnExpandAllKey(item, row)) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        int lastRow = row;
        ExpandSubtree(item, &lastRow);
        if (CTreeItem* shown = GetTreeItem(lastRow)) scrollTo(IndexOf(shown));
        QApplication::restoreOverrideCursor();
      }
      return;
    case Qt::Key_Plus:
      if (item && OnExpandKey(item, row)) {
        const int lastRow = Expand(item, row);
        RedrawRow(row);
        if (CTreeItem* shown = GetTreeItem(lastRow)) scrollTo(IndexOf(shown));
      }
      return;
    case Qt::Key_Minus:
      if (item && OnCollapseKey(item, row)) {
        Collapse(item);
        RedrawRow(row);
      }
      return;
    default:
      QTreeView::keyPressEvent(event);
  }
}

// ---- drag and drop

bool CTreeGridCtrl::BeginRowDrag(int row) {
  if (!GetTreeItem(row)) return false;
  dragSource_ = row;
  dragging_ = true;
  viewport()->setCursor(Qt::DragMoveCursor);
  // A half-transparent picture of the row follows the pointer, held where the row was pressed.
  const QRect cell = visualRect(IndexOf(GetTreeItem(row)));
  const QRect rect(0, cell.top(), viewport()->width(), std::max(cell.height(), 1));
  QPixmap picture(rect.size());
  picture.fill(Qt::transparent);
  {
    // Grabbed before the label below exists, so the picture cannot contain an earlier copy of
    // itself.
    QPixmap row = viewport()->grab(rect);
    QPainter p(&picture);
    p.setOpacity(0.6);
    p.drawPixmap(0, 0, row);
  }
  auto* image = new QLabel(viewport());
  image->setObjectName(QStringLiteral("dragImage"));
  image->setPixmap(picture);
  image->setAttribute(Qt::WA_TransparentForMouseEvents);
  image->resize(picture.size());
  // The pointer's place within the picture, clamped to it. DragMoveTo subtracts it from each
  // pointer position, so the picture stays held at the same spot.
  dragHotSpot_ = QPoint(std::clamp(pressPoint_.x() - rect.left(), 0, rect.width() - 1),
                        std::clamp(pressPoint_.y() - rect.top(), 0, rect.height() - 1));
  image->move(pressPoint_ - dragHotSpot_);
  image->show();
  dragImage_ = image;
  return true;
}

void CTreeGridCtrl::SetDropHighlight(int row) {
  if (dropTarget_ == row) return;
  const int old = dropTarget_;
  // Set before the redraws, so that the old row is painted without the highlight and the new one
  // with it.
  dropTarget_ = row;
  RedrawRow(old);
  RedrawRow(row);
}

// Each move stops the timer and starts it again if needed, so an expansion waits until the pointer
// has rested for a full interval. During a drag pressPoint_ holds the pointer's latest position,
// which DragTimerFired reads.
void CTreeGridCtrl::DragMoveTo(const QPoint& point) {
  dragTimer_.stop();
  if (!dragging_) return;
  pressPoint_ = point;
  if (dragImage_) {
    dragImage_->move(point - dragHotSpot_);
    dragImage_->raise();
  }
  const QModelIndex hit = indexAt(point);
  CTreeItem* target = model_->ItemOf(hit);
  SetDropHighlight(target ? FindVisibleRow(target) : -1);
  if (!target) return;
  const int band = std::max(imageCellHeight, 8);
  const int h = viewport()->height();
  // Both bands include their limits: with a band of 8 and a viewport 200 high, 0 to 8 scrolls up
  // and 192 to 200 scrolls down.
  const bool nearEdge = (point.y() >= 0 && point.y() <= band) || (point.y() >= h - band && point.y() <= h);
  if (nearEdge || (target->HasChildren() && target->collapsed)) dragTimer_.start();
}

void CTreeGridCtrl::DragTimerFired() {
  if (!dragging_) {
    dragTimer_.stop();
    return;
  }
  const QPoint point = pressPoint_;
  const int band = std::max(imageCellHeight, 8);
  const int h = viewport()->height();
  QScrollBar* bar = verticalScrollBar();
  const int before = bar->value();
  if (point.y() >= 0 && point.y() <= band)
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  else if (point.y() >= h - band && point.y() <= h)
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  // Scrolling goes before expanding: while the bar still moves, the timer runs on and nothing
  // opens. At the end of the range the value no longer changes, and the item under the pointer
  // gets its turn.
  if (bar->value() != before) return;  // keeps scrolling while it can
  dragTimer_.stop();
  // The source is held as an item across the expansion, because rows shift: with the source at row
  // 6, opening a target at row 2 with three children moves it to row 9. The row is looked up again
  // at the end.
  CTreeItem* source = GetTreeItem(dragSource_);
  CTreeItem* target = model_->ItemOf(indexAt(point));
  SetDropHighlight(target ? FindVisibleRow(target) : -1);
  if (!target || !target->HasChildren() || !target->collapsed || dragSource_ < 0) return;
  const int row = FindVisibleRow(target);
  if (OnItemExpanding(target, row)) {
    const int lastRow = Expand(target, row);
    OnItemExpanded(target, row);
    if (CTreeItem* shown = GetTreeItem(lastRow)) scrollTo(IndexOf(shown));
  }
  dragSource_ = FindVisibleRow(source);
}

// Clears the drop target but leaves dragSource_, which DropOnTarget still needs; each caller
// resets it afterwards and reads dropTarget_ beforehand.
void CTreeGridCtrl::EndDragState() {
  dragTimer_.stop();
  dragging_ = false;
  pressed_ = false;
  delete dragImage_.data();
  viewport()->unsetCursor();
  SetDropHighlight(-1);
}

void CTreeGridCtrl::CancelDrag() {
  const int target = dropTarget_;
  EndDragState();
  dragSource_ = -1;
  RedrawRow(target);
}

bool CTreeGridCtrl::DropOnTarget() {
  const int targetRow = dropTarget_;
  EndDragState();
  CTreeItem* source = GetTreeItem(dragSource_);
  CTreeItem* target = GetTreeItem(targetRow);
  const bool sameRow = targetRow == dragSource_;
  dragSource_ = -1;
  if (!source || !target || sameRow) return false;
  // Roots stay where they are, a drop on the present parent changes nothing, and an item cannot go
  // below itself or its own descendants.
  if (IsRootItem(source) || target == source->parent || IsInSubtree(source, target)) return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  setUpdatesEnabled(false);
  // A move is a copy followed by the removal of the original. The moved rows are therefore new
  // items, and pointers to the source or anything below it are invalid after a successful drop.
  const bool copied = CopySubtree(target, source);
  if (copied) {
    DetachItem(source, true);
    ReindexRows();
    selectionModel()->setCurrentIndex(IndexOf(target), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  setUpdatesEnabled(true);
  QApplication::restoreOverrideCursor();
  viewport()->update();
  return copied;
}

void CTreeGridCtrl::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (dragging_) {
    // The right or the middle button alone ends the drag without moving
    // anything.
    if (event->buttons() == Qt::RightButton || event->buttons() == Qt::MiddleButton)
      CancelDrag();
    else
      DragMoveTo(point);
    return;
  }
  if (pressed_ && (event->buttons() & Qt::LeftButton)) {
    if ((point - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
      // The row is taken from where the button went down, not from where the pointer is once the
      // drag distance is reached, which may already be another row.
      const CTreeItem* item = model_->ItemOf(indexAt(pressPoint_));
      if (item && BeginRowDrag(FindVisibleRow(const_cast<CTreeItem*>(item)))) DragMoveTo(point);
    }
    return;
  }
  QTreeView::mouseMoveEvent(event);
}

void CTreeGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
  pressed_ = false;
  if (dragging_ && event->button() == Qt::LeftButton) {
    // Brings the drop target up to the release point first, since DropOnTarget goes by the
    // highlighted row. If this starts the timer again, EndDragState stops it.
    DragMoveTo(event->position().toPoint());
    DropOnTarget();
    return;
  }
  QTreeView::mouseReleaseEvent(event);
}
