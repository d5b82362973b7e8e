// The tree grid's model of rows and cells, and the in-place editors of a cell.
#include "ui/tree_grid_ctrl.h"

#include "ui/tree_grid_shared.h"

using namespace tree_grid_detail;

// Presents the control's tree to the view as a Qt item model and runs the two editors that open
// over a cell. An index carries a pointer to its tree item, so the model stores only the headers
// and reads everything else from the control's tree. The control wraps its changes in the model's
// begin and end calls or passes them in as a function. Each editor is a child of the viewport,
// passes its result to the grid through ReportEdit, then hides and deletes itself later.
QString CItemInfo::CellText(int column) const {
  if (column == 0) return text;
  // Column 3 reads element 2; a column past the stored texts is empty.
  return column - 1 < subItemTexts.size() ? subItemTexts[column - 1] : QString();
}

// ---- model

CTreeGridModel::CTreeGridModel(CTreeGridCtrl* grid) : QAbstractItemModel(grid), grid_(grid) {}

CTreeItem* CTreeGridModel::ItemOf(const QModelIndex& index) const {
  return index.isValid() ? static_cast<CTreeItem*>(index.internalPointer()) : nullptr;
}

// A null item stands for the invisible root above the top-level items, which is also what ItemOf
// gives for an invalid index.
const std::vector<std::unique_ptr<CTreeItem>>& CTreeGridModel::ChildrenOf(const CTreeItem* item) const {
  return item ? item->children : grid_->roots_;
}

// Searches the siblings linearly; -1 means the item is not, or no longer, in its parent's list.
int CTreeGridModel::PositionOf(const CTreeItem* item) const {
  const auto& siblings = ChildrenOf(item->parent);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == item) return int(i);
  return -1;
}

QModelIndex CTreeGridModel::index(int row, int column, const QModelIndex& parent) const {
  const auto& children = ChildrenOf(ItemOf(parent));
  if (row < 0 || row >= int(children.size()) || column < 0 || column >= columnCount()) return {};
  return createIndex(row, column, children[size_t(row)].get());
}

QModelIndex CTreeGridModel::parent(const QModelIndex& child) const {
  CTreeItem* item = ItemOf(child);
  if (!item || !item->parent) return {};
  // Only column 0 carries children, so a parent index always names column 0, whichever column the
  // child has.
  return createIndex(PositionOf(item->parent), 0, item->parent);
}

int CTreeGridModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() && parent.column() != 0) return 0;
  return int(ChildrenOf(ItemOf(parent)).size());
}

int CTreeGridModel::columnCount(const QModelIndex&) const { return std::max<int>(1, int(headers_.size())); }

bool CTreeGridModel::hasChildren(const QModelIndex& parent) const {
  CTreeItem* item = ItemOf(parent);
  if (!item) return !grid_->roots_.empty();
  // True also for an item whose marker is set but whose child list is still empty, so it can be
  // expanded while rowCount is 0.
  return parent.column() == 0 && item->HasChildren();
}

QVariant CTreeGridModel::data(const QModelIndex& index, int role) const {
  CTreeItem* item = ItemOf(index);
  if (!item || !item->info) return {};
  const CItemInfo& info = *item->info;
  const int column = index.column();
  const int kind = info.CellKind(column);
  switch (role) {
    case Qt::DisplayRole:
      return info.CellText(column);
    case Qt::CheckStateRole:
      // A check box kind takes precedence over the item's own check mark, which exists only in
      // column 0.
      if (kind == CItemInfo::kCheckBox || kind == CItemInfo::kInactiveCheckBox)
        return info.checkStates.value(column) ? Qt::Checked : Qt::Unchecked;
      if (column == 0 && grid_->HasCheckBoxes()) return info.checked ? Qt::Checked : Qt::Unchecked;
      return {};
    case Qt::BackgroundRole: {
      // Column 2 looks up key 1. An invalid colour becomes an empty value, which leaves the view's
      // own background.
      const QColor c = column == 0 ? info.firstCellColour : info.cellColours.value(column - 1);
      return c.isValid() ? QVariant(c) : QVariant();
    }
    default:
      return {};
  }
}

QVariant CTreeGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < headers_.size()) return headers_[section];
  return {};
}

Qt::ItemFlags CTreeGridModel::flags(const QModelIndex& index) const {
  // Without the editable flag the view opens no editor of its own; editing goes through the
  // control.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void CTreeGridModel::SetHeaders(const QStringList& headers) {
  beginResetModel();
  headers_ = headers;
  endResetModel();
}

// Call before the tree changes; first and last are the positions the new children will take.
void CTreeGridModel::BeginInsert(CTreeItem* parent, int first, int last) {
  beginInsertRows(parent ? createIndex(PositionOf(parent), 0, parent) : QModelIndex(), first, last);
}

void CTreeGridModel::BeginRemove(CTreeItem* parent, int first, int last) {
  beginRemoveRows(parent ? createIndex(PositionOf(parent), 0, parent) : QModelIndex(), first, last);
}

void CTreeGridModel::Reset(const std::function<void()>& change) {
  beginResetModel();
  change();
  endResetModel();
}

// Keeps selection and expansion across a reorder. Indexes are matched by item pointer, so the
// change may move items but must not destroy any. An item sorted from position 2 to 0 has its
// index (2, c) replaced by (0, c).
void CTreeGridModel::Relayout(const std::function<void()>& change) {
  emit layoutAboutToBeChanged();
  // Taken after the signal, because views and selection models may create persistent indexes while
  // handling it.
  const QModelIndexList before = persistentIndexList();
  change();
  QModelIndexList after;
  after.reserve(before.size());
  for (const QModelIndex& i : before) {
    CTreeItem* item = ItemOf(i);
    after.push_back(item ? createIndex(PositionOf(item), i.column(), item) : QModelIndex());
  }
  changePersistentIndexList(before, after);
  emit layoutChanged();
}

void CTreeGridModel::RowChanged(CTreeItem* item) {
  const int r = PositionOf(item);
  // A detached item has no position and is not announced.
  if (r >= 0) emit dataChanged(createIndex(r, 0, item), createIndex(r, columnCount() - 1, item));
}

// ---- editors

CListEditCtrl::CListEditCtrl(CTreeGridCtrl* grid, int row, int column, const QString& text)
    : VInPlaceTextEdit(kTreeGridTextLimit, grid->viewport(), row, column), grid_(grid) {
  setObjectName(QString::number(kTreeGridTextEditId));
  setAttribute(Qt::WA_DeleteOnClose);
  setFont(grid->font());
  setText(text);
  setCursorPosition(0);
}


void CListEditCtrl::WidenToFit(const QString& t) {
  QWidget* area = parentWidget();
  if (!area) return;
  const int needed = fontMetrics().horizontalAdvance(t) + 20;
  if (width() >= needed) return;
  // Stops at the viewport's right edge: at x 300 in a 400 wide viewport, a need of 150 gives
  // min(450, 400) - 300 = 100.
  resize(std::min(x() + needed, area->width()) - x(), height());
}

void CListEditCtrl::Finish() {
  if (!TakeFinish()) return;
  std::optional<QString> result;
  if (!cancelled_) result = text();
  // Hand the focus over before hiding, or Qt would pass it to another widget.
  if (hasFocus()) grid_->setFocus();
  grid_->ReportEdit(row_, column_, result, QVariant());
  hide();
  // Deferred, since this can run inside one of the editor's own event handlers.
  deleteLater();
}

CComboInListView::CComboInListView(CTreeGridCtrl* grid, int row, int column, const QStringList& choices)
    : QComboBox(grid->viewport()), grid_(grid), row_(row), column_(column) {
  setObjectName(QString::number(kTreeGridListEditId));
  setFont(grid->font());
  for (int i = 0; i < choices.size(); ++i) addItem(choices[i], i);
  // Adding the first entry selects it, so the selection is cleared to tell "nothing chosen" from
  // entry 0.
  setCurrentIndex(-1);
}

void CComboInListView::keyPressEvent(QKeyEvent* event) {
  if (IsInPlaceEditEndKey(event, &cancelled_)) {
    Finish();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void CComboInListView::showPopup() {
  // Set before the list opens, because the box can lose the focus during opening and focusOutEvent
  // would end the edit.
  popupOpen_ = true;
  QComboBox::showPopup();
}

void CComboInListView::hidePopup() {
  // Qt may call this with no list open; only a real closing may commit. The flag is cleared first
  // so that Finish does not close the list again.
  const bool wasOpen = popupOpen_;
  popupOpen_ = false;
  QComboBox::hidePopup();
  if (!wasOpen) return;
  // Closing the list commits the choice.
  Finish();
}

void CComboInListView::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // The open list holds the focus for the box; it reports when the list closes.
  if (!popupOpen_ && event->reason() != Qt::PopupFocusReason) Finish();
}

void CComboInListView::Finish() {
  if (reported_) return;
  // Set before anything else, as closing the list and moving the focus below can lead back here.
  reported_ = true;
  if (popupOpen_) {
    popupOpen_ = false;
    // The qualified call bypasses the override above, which would call Finish again.
    QComboBox::hidePopup();
  }
  // Without a choice the edit ends as cancelled, so the owner always learns
  // that it ended.
  std::optional<QString> result;
  // The index is passed even on cancel: cancelling with the second entry current reports no text
  // and param 1.
  QVariant param;
  if (currentIndex() >= 0) {
    param = itemData(currentIndex());
    if (!cancelled_) result = currentText();
  }
  if (hasFocus()) grid_->setFocus();
  grid_->ReportEdit(row_, column_, result, param);
  hide();
  deleteLater();
}
