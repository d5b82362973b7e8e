// The tree list's model of entries, with their sorting and drag data.
#include "ui/tree_list_ctrl.h"

// Presents a tree of owned entries to Qt's views as an item model. An index carries its entry's
// address, and an entry carries its parent and its row, so EntryOf and IndexOf convert between the
// two without searching. That works only while each row number equals the entry's position among
// its siblings, so the methods that insert, remove, move or sort renumber the rows they shift.
// Structural changes run between Qt's begin and end calls, or between the layout signals when
// sorting, so that views can carry their indexes across.
bool VTreeEntry::IsPlaceholder() const { return !node && text == kPlaceholderText; }

#include "ui/tree_list_shared.h"

using namespace tree_list_detail;

// ---- model ----

VTreeListModel::VTreeListModel(VTreeListCtrl* tree) : QAbstractItemModel(tree), tree_(tree) {}
VTreeListModel::~VTreeListModel() = default;

// An invalid index stands for the invisible root, so callers can use the result without a null
// check.
VTreeEntry* VTreeListModel::EntryOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<VTreeEntry*>(index.internalPointer()) : const_cast<VTreeEntry*>(&root_);
}

// Null and the root both give the invalid index, Qt's notation for the top level. The row is read
// from the entry, so a stale row would yield an index that points at the wrong place.
QModelIndex VTreeListModel::IndexOf(const VTreeEntry* entry, int column) const {
  if (!entry || entry == &root_) return {};
  return createIndex(entry->row, column, const_cast<VTreeEntry*>(entry));
}

QModelIndex VTreeListModel::index(int row, int column, const QModelIndex& parent) const {
  const VTreeEntry* p = EntryOf(parent);
  if (row < 0 || row >= static_cast<int>(p->children.size()) || column < 0 || column >= headers_.size()) return {};
  return createIndex(row, column, p->children[row].get());
}

QModelIndex VTreeListModel::parent(const QModelIndex& child) const {
  if (!child.isValid()) return {};
  return IndexOf(EntryOf(child)->parent);
}

int VTreeListModel::rowCount(const QModelIndex& parent) const {
  // Only cells of column 0 have children, as is the custom for Qt tree models.
  if (parent.column() > 0) return 0;
  return static_cast<int>(EntryOf(parent)->children.size());
}

int VTreeListModel::columnCount(const QModelIndex&) const { return static_cast<int>(headers_.size()); }

QVariant VTreeListModel::data(const QModelIndex& index, int role) const {
  const VTreeEntry* e = EntryOf(index);
  if (!index.isValid()) return {};
  const int column = index.column();
  switch (role) {
    case Qt::DisplayRole:
      if (column == 0) return e->text;
      return e->node ? e->node->GetSubItemText(column) : QString();
    case Qt::DecorationRole:
      if (column == 0) return e->image == kNoImage ? QVariant() : QVariant(EntryIconOf(*e));
      // An image stored in the tree list for this cell takes precedence over the node's own; a
      // negative answer means none is stored.
      if (const int stored = tree_->GetSubItemImage(e, column); stored >= 0) return QVariant(IconOf(stored));
      return e->node ? QVariant(IconOf(e->node->GetSubItemImage(column))) : QVariant();
    case Qt::BackgroundRole:
      if (e == tree_->DropTargetEntry()) return tree_->palette().highlight();
      return {};
    case Qt::ForegroundRole:
      if (e == tree_->DropTargetEntry()) return tree_->palette().highlightedText();
      return {};
    default:
      return {};
  }
}

QVariant VTreeListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers_.size())
    return headers_[section];
  return {};
}

Qt::ItemFlags VTreeListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (!tree_->DragFormat().isEmpty()) f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
  // The invalid index accepts drops even without a drag format, which covers the empty area below
  // the entries.
  return index.isValid() ? f : Qt::ItemIsDropEnabled;
}

VTreeEntry* VTreeListModel::Append(VTreeEntry* parent, const QString& text) {
  if (!parent) parent = &root_;
  const int row = static_cast<int>(parent->children.size());
  beginInsertRows(IndexOf(parent), row, row);
  auto e = std::make_unique<VTreeEntry>();
  e->parent = parent;
  e->row = row;
  e->text = text;
  VTreeEntry* raw = e.get();
  parent->children.push_back(std::move(e));
  endInsertRows();
  return raw;
}

void VTreeListModel::AppendMany(VTreeEntry* parent, std::vector<std::unique_ptr<VTreeEntry>> entries) {
  if (!parent) parent = &root_;
  // An empty list would announce a range whose last row lies before its first. With 3 children and
  // 2 new entries the range is 3 to 4.
  if (entries.empty()) return;
  const int first = static_cast<int>(parent->children.size());
  beginInsertRows(IndexOf(parent), first, first + static_cast<int>(entries.size()) - 1);
  int row = first;
  for (auto& e : entries) {
    e->parent = parent;
    e->row = row++;
    parent->children.push_back(std::move(e));
  }
  endInsertRows();
}

// Parent and row are copied first because the erase destroys the entry. Removing row 1 of 4 turns
// rows 2 and 3 into 1 and 2.
void VTreeListModel::Remove(VTreeEntry* entry) {
  VTreeEntry* parent = entry->parent;
  const int row = entry->row;
  beginRemoveRows(IndexOf(parent), row, row);
  parent->children.erase(parent->children.begin() + row);
  for (int i = row; i < static_cast<int>(parent->children.size()); ++i) parent->children[i]->row = i;
  endRemoveRows();
}

void VTreeListModel::RemoveChildren(VTreeEntry* entry) {
  if (entry->children.empty()) return;
  beginRemoveRows(IndexOf(entry), 0, static_cast<int>(entry->children.size()) - 1);
  entry->children.clear();
  endRemoveRows();
}

// Both bounds are inclusive, hence the + 1 for the erase. Removing 2 to 4 of 7 children leaves the
// former rows 5 and 6 as 2 and 3.
void VTreeListModel::RemoveRun(VTreeEntry* parent, int first, int last) {
  if (!parent) parent = &root_;
  beginRemoveRows(IndexOf(parent), first, last);
  parent->children.erase(parent->children.begin() + first, parent->children.begin() + last + 1);
  for (int i = first; i < static_cast<int>(parent->children.size()); ++i) parent->children[i]->row = i;
  endRemoveRows();
}

VTreeEntry* VTreeListModel::InsertAt(VTreeEntry* parent, int row, std::unique_ptr<VTreeEntry> entry) {
  if (!parent) parent = &root_;
  // A row past the end appends, and a negative one inserts at the front.
  row = std::clamp(row, 0, static_cast<int>(parent->children.size()));
  beginInsertRows(IndexOf(parent), row, row);
  entry->parent = parent;
  VTreeEntry* raw = entry.get();
  parent->children.insert(parent->children.begin() + row, std::move(entry));
  for (int i = row; i < static_cast<int>(parent->children.size()); ++i) parent->children[i]->row = i;
  endInsertRows();
  return raw;
}

void VTreeListModel::MoveTo(VTreeEntry* entry, int row) {
  VTreeEntry* parent = entry->parent;
  const int from = entry->row;
  row = std::clamp(row, 0, static_cast<int>(parent->children.size()) - 1);
  if (row == from) return;
  const QModelIndex p = IndexOf(parent);
  // The destination counts rows as they are before the move.
  if (!beginMoveRows(p, from, from, p, row > from ? row + 1 : row)) return;
  auto& c = parent->children;
  // Moving row 1 to row 3 announces destination 4 and rotates b, c, d into c, d, b; moving row 3
  // to row 1 announces 1 and rotates b, c, d into d, b, c. Only the rows between the two places
  // change their number.
  if (row > from)
    std::rotate(c.begin() + from, c.begin() + from + 1, c.begin() + row + 1);
  else
    std::rotate(c.begin() + row, c.begin() + from, c.begin() + from + 1);
  for (int i = std::min(row, from); i <= std::max(row, from); ++i) c[i]->row = i;
  endMoveRows();
}

void VTreeListModel::Changed(VTreeEntry* entry) {
  emit dataChanged(IndexOf(entry, 0), IndexOf(entry, columnCount() - 1));
}

void VTreeListModel::SetHeaders(const QStringList& headers) {
  beginResetModel();
  // An empty list becomes one column without caption, since with no columns index() would answer
  // invalid for every row.
  headers_ = headers.isEmpty() ? QStringList{QString()} : headers;
  endResetModel();
}

void VTreeListModel::ClearColumns() {
  beginResetModel();
  headers_.clear();
  endResetModel();
}

void VTreeListModel::InsertColumnHeader(int column, const QString& caption) {
  column = std::clamp(column, 0, static_cast<int>(headers_.size()));
  beginInsertColumns({}, column, column);
  headers_.insert(column, caption);
  endInsertColumns();
}

VTreeEntryLess VTreeListModel::NodeOrder(Qt::SortOrder order) {
  const bool asc = order == Qt::AscendingOrder;
  // Descending order swaps the operands instead of negating the result: a negated comparison would
  // answer true for equal entries, which std::stable_sort does not permit. A pair in which either
  // entry lacks a node is compared by text.
  return [asc](const VTreeEntry& a, const VTreeEntry& b) {
    if (a.node && b.node) return asc ? b.node->IsGreaterThan(*a.node) : a.node->IsGreaterThan(*b.node);
    return asc ? CompareNatural(a.text, b.text) < 0 : CompareNatural(b.text, a.text) < 0;
  };
}

// Emits no signals, so it must run inside SortBelow's layout change. Sorting moves only the owning
// pointers; the entries keep their addresses, and equal ones keep their relative order.
void VTreeListModel::SortChildren(VTreeEntry* parent, bool recursive, const VTreeEntryLess& less) {
  std::stable_sort(
      parent->children.begin(), parent->children.end(),
      [&less](const std::unique_ptr<VTreeEntry>& a, const std::unique_ptr<VTreeEntry>& b) { return less(*a, *b); });
  for (int i = 0; i < static_cast<int>(parent->children.size()); ++i) {
    parent->children[i]->row = i;
    if (recursive) SortChildren(parent->children[i].get(), true, less);
  }
}

// The column is ignored: whichever header is used, the whole tree is sorted in node order.
void VTreeListModel::sort(int, Qt::SortOrder order) { SortBelow(&root_, true, NodeOrder(order)); }

void VTreeListModel::SortBelow(VTreeEntry* entry, bool recursive, const VTreeEntryLess& less) {
  // The signal precedes the reading of the persistent indexes because views may create some in
  // response to it.
  emit layoutAboutToBeChanged();
  const QModelIndexList before = persistentIndexList();
  std::vector<std::pair<VTreeEntry*, int>> entries;
  entries.reserve(before.size());
  // Entries and columns are noted before sorting, as the old indexes hold old rows. An entry going
  // from row 4 to row 0 is found by its address, and IndexOf then builds its index with row 0, so
  // selection and expansion stay with it.
  for (const QModelIndex& i : before) entries.emplace_back(EntryOf(i), i.column());
  SortChildren(entry, recursive, less);
  QModelIndexList after;
  after.reserve(before.size());
  for (const auto& [e, c] : entries) after.append(IndexOf(e, c));
  changePersistentIndexList(before, after);
  emit layoutChanged();
}
