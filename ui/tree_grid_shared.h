#pragma once
// What the tree grid's model, its in-place editors and the control share.
#include "ui/tree_grid_ctrl.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>
#include <unordered_set>
#include <utility>
#include "core/object/workspace_access.h"

namespace tree_grid_detail {

using CTreeItem = CTreeGridCtrl::CTreeItem;

inline VObjectPicker& Picker() {
  static VObjectPicker picker;
  return picker;
}

inline QString WithoutTrailingStar(QString text) {
  if (text.endsWith(u'*')) text.chop(1);
  return text;
}

inline void SortTree(std::vector<std::unique_ptr<CTreeItem>>& items, bool ascending, bool recursive) {
  std::stable_sort(items.begin(), items.end(), [ascending](const auto& a, const auto& b) {
    const int c = QString::compare(a->info->text, b->info->text, Qt::CaseSensitive);
    return ascending ? c < 0 : c > 0;
  });
  if (recursive)
    for (auto& item : items) SortTree(item->children, ascending, true);
}

// Walks the shown items in row order until f answers false; answers false when
// stopped.
template <typename F>
inline bool ForEachShown(const std::vector<std::unique_ptr<CTreeItem>>& items, F&& f, int& row) {
  for (const auto& item : items) {
    if (!f(item.get(), row++)) return false;
    if (!item->collapsed && !item->children.empty() && !ForEachShown(item->children, f, row)) return false;
  }
  return true;
}

// The first shown item, in row order, that match(item, row) accepts, with its row; {nullptr, -1}
// when none does.
template <typename Match>
inline std::pair<CTreeItem*, int> FindShown(const std::vector<std::unique_ptr<CTreeItem>>& items, Match&& match) {
  std::pair<CTreeItem*, int> found{nullptr, -1};
  int row = 0;
  ForEachShown(
      items,
      [&](CTreeItem* item, int at) {
        if (!match(item, at)) return true;
        found = {item, at};
        return false;
      },
      row);
  return found;
}

template <typename F>
inline void ForEachItem(const std::vector<std::unique_ptr<CTreeItem>>& items, F&& f) {
  for (const auto& item : items) {
    f(item.get());
    ForEachItem(item->children, f);
  }
}

// Draws the focus cell of the selected row, the drop-down arrow of list cells,
// inactive check boxes and the drop target of a drag.
class CTreeGridDelegate : public QStyledItemDelegate {
 public:
  explicit CTreeGridDelegate(CTreeGridCtrl* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem cell = option;
    CTreeItem* item = static_cast<CTreeItem*>(index.internalPointer());
    const int column = index.column();
    const int kind = item && item->info ? item->info->CellKind(column) : 0;
    const bool selected = option.state & QStyle::State_Selected;
    const int row = grid_->FindVisibleRow(item);
    if (kind == CItemInfo::kInactiveCheckBox) cell.state &= ~QStyle::State_Enabled;
    if (selected && !grid_->IsDragging() && grid_->header()->visualIndex(column) == grid_->FocusedColumn()) {
      cell.state &= ~QStyle::State_Selected;
      cell.backgroundBrush = grid_->GetFocusCellColor();
      cell.palette.setColor(QPalette::Text, grid_->GetFocusCellTextColor());
    }
    if (grid_->IsDragging() && row == grid_->DropTargetRow()) cell.state |= QStyle::State_Selected;
    QStyledItemDelegate::paint(painter, cell, index);
    if (kind == CItemInfo::kDropDownList && selected && grid_->CanEditCell(row, column)) {
      QStyleOption arrow;
      arrow.initFrom(grid_);
      const int w = grid_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
      arrow.rect = QRect(option.rect.right() - w + 1, option.rect.top(), w, option.rect.height());
      grid_->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter, grid_);
    }
  }

 private:
  CTreeGridCtrl* grid_;
};

}  // namespace tree_grid_detail
