/*
 * Keeps a current column on top of a report list's row selection, paints that cell, and lays an
 * edit over a cell. The current column is a display position, while the signals and the edit take
 * model columns, so the code converts through the header's visualIndex and logicalIndex. F2 and a
 * repeated click end in RequestEdit, which only signals; BeginCellEdit then creates the edit,
 * whose Finish comes back as endLabelEdit. Losing the focus ends an edit, which is why scrolling
 * pulls the focus to the list.
 */
#include "ui/grid_list_ctrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

// The current cell of the focused row, filled and framed while the cell cursor
// is on.
class VGridCellDelegate : public VReportRowDelegate {
 public:
  explicit VGridCellDelegate(VGridListCtrl* grid) : VReportRowDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    // The test for a negative column is needed because visualIndex gives -1 for a section it does
    // not know, which would match the cursor's resting value of -1.
    if (!grid_->HasCellCursor() || index.row() != grid_->currentIndex().row() ||
        grid_->header()->visualIndex(index.column()) != grid_->CurrentColumn() || grid_->CurrentColumn() < 0) {
      VReportRowDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionViewItem cell = option;
    // With the selected state left on, the row's highlight would compete with the cursor colour
    // set below.
    cell.state &= ~QStyle::State_Selected;
    cell.backgroundBrush = grid_->GetCellCursorColour();
    VReportRowDelegate::paint(painter, cell, index);
    painter->save();
    painter->setPen(grid_->palette().color(QPalette::Shadow));
    // A one-pixel pen draws one pixel past the rectangle's width and height, so the frame is
    // shrunk by one to stay inside the cell.
    painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    painter->restore();
  }

 private:
  VGridListCtrl* grid_;
};

}  // namespace

VGridListCtrl::VGridListCtrl(QWidget* parent) : VSelectionNotifyListCtrl(nullptr, parent) {
  setItemDelegate(new VGridCellDelegate(this));
  // Scrolling takes the focus, which ends a running cell edit.
  for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
    connect(bar, &QScrollBar::actionTriggered, this, [this] {
      // actionTriggered comes from the user's scroll bar actions and not from setValue, so the
      // scrolling done by ScrollColumnIntoView does not take the focus from an edit.
      if (!hasFocus()) setFocus();
    });
}

bool VGridListCtrl::SetGridStyle(quint16 style) {
  gridStyle_ = style;
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // The view's own editors stay off, since a cell is edited through beginLabelEdit and
  // BeginCellEdit. The movable sections set next are what lets display positions and model columns
  // differ.
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  header()->setSectionsMovable(true);
  return true;
}

int VGridListCtrl::GetColumnOrderPosition(int column) const {
  if (column < 0 || column >= model()->columnCount()) return -1;
  return header()->visualIndex(column);
}

// Takes a model column; one out of range, such as the -1 that logicalIndex gives before the first
// column, is ignored. A column cut off on either side is moved to the left edge: at x 250 with
// width 100 in a viewport of 300, the bar moves on by 250, as far as its range allows.
void VGridListCtrl::ScrollColumnIntoView(int column) {
  if (column < 0 || column >= model()->columnCount()) return;
  const int x = header()->sectionViewportPosition(column);
  if (x < 0 || x + columnWidth(column) > viewport()->width())
    horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
}

void VGridListCtrl::RecordEditRows() { editRows_ = GetSelectedRows(); }

void VGridListCtrl::SetCellCursor(bool on) {
  cellCursor_ = on;
  viewport()->update();
}

QColor VGridListCtrl::GetCellCursorColour() const { return palette().color(QPalette::Button); }

void VGridListCtrl::RedrawFocusedRow() {
  const QModelIndex current = currentIndex();
  // visualRect covers one cell only; widening it by a viewport width on both sides takes in the
  // other visible cells of the row, so the cell the cursor left is repainted too.
  if (current.isValid())
    viewport()->update(visualRect(current).adjusted(-viewport()->width(), 0, viewport()->width(), 0));
}

void VGridListCtrl::RequestEdit(int row, int column) {
  // The selected rows are recorded before the signal, so a directly connected owner already finds
  // them in EditRows.
  RecordEditRows();
  emit beginLabelEdit(row, column, GetItemText(row, column));
}

// Works on display positions. With last 4, a step right from 4 gives 5 and is set back to 4
// without scrolling or repainting. A step left from 0 reaches -1 through the final branch, where
// nothing scrolls but the repaint removes the cursor.
void VGridListCtrl::StepCellCursor(int step, int last) {
  currentColumn_ += step;
  if (step < 0 && currentColumn_ < -1) {
    currentColumn_ = -1;
  } else if (step > 0 && currentColumn_ > last) {
    currentColumn_ = last;
  } else {
    ScrollColumnIntoView(header()->logicalIndex(currentColumn_));
    RedrawFocusedRow();
  }
}

void VGridListCtrl::keyPressEvent(QKeyEvent* event) {
  const int last = model()->columnCount() - 1;
  switch (event->key()) {
    case Qt::Key_Left:
      StepCellCursor(-1, last);
      event->accept();
      return;
    case Qt::Key_Right:
      StepCellCursor(1, last);
      event->accept();
      return;
    case Qt::Key_F2:
      // Without a current column or row F2 does nothing, yet the key still counts as handled.
      if (currentColumn_ >= 0 && currentIndex().isValid())
        RequestEdit(currentIndex().row(), header()->logicalIndex(currentColumn_));
      event->accept();
      return;
    default:
      VSelectionNotifyListCtrl::keyPressEvent(event);
  }
}

void VGridListCtrl::wheelEvent(QWheelEvent* event) {
  if (!hasFocus()) setFocus();
  VSelectionNotifyListCtrl::wheelEvent(event);
}

// ---- in-place edit

VInPlaceEdit::VInPlaceEdit(int row, int column, const QString& text, bool commitOnlyToList, QWidget* list,
                           Report report)
    : VInPlaceTextEdit(256, list ? static_cast<QAbstractItemView*>(list)->viewport() : nullptr, row, column),
      list_(list),
      report_(std::move(report)),
      commitOnlyToList_(commitOnlyToList) {
  // The list must be a QAbstractItemView, as the cast above is unchecked. The edit is a child of
  // its viewport, so cell rectangles serve directly as its geometry.
  setObjectName(QString::number(kInPlaceEditId));
  if (list) setFont(list->font());
  setText(text);
  selectAll();
}

void VInPlaceEdit::Finish() {
  if (!TakeFinish()) return;
  std::optional<QString> result;
  const QWidget* focus = QApplication::focusWidget();
  // Must be read before the focus is handed back below, which would make each finish look like one
  // towards the list. It matters only with commitOnlyToList_; otherwise the text is reported
  // unless the edit was cancelled.
  const bool toList = !focus || focus == list_ || focus == this;
  if (!cancelled_ && (!commitOnlyToList_ || toList)) result = text();
  if (list_ && hasFocus()) list_->setFocus();
  // The report comes last because the owner may call EndCellEdit from inside it, which hides this
  // edit and schedules its deletion.
  if (report_) report_(row_, column_, result);
}

// Only ever widens the edit, up to 2 pixels before the parent's right edge. At x 100 and width 80,
// needing 150 in an area of 220, the right edge is min(250, 218), so the width becomes 118.
void VInPlaceEdit::AutoSize() {
  QWidget* area = parentWidget();
  if (!area) return;
  const QMargins frame = contentsMargins() + textMargins();
  const int needed = fontMetrics().horizontalAdvance(text()) + frame.left() + frame.right() + 5 + 4;
  if (width() >= needed) return;
  const int right = std::min(x() + needed, area->width() - 2);
  if (right > x() + width()) resize(right - x(), height());
}

// ---- grid with editing

VGridListCtrlEx::VGridListCtrlEx(QWidget* parent) : VGridListCtrl(parent) {}

// The edit's report captures this grid, so the edit goes first, while the grid is still whole. The
// QPointer is null if the edit is already gone.
VGridListCtrlEx::~VGridListCtrlEx() { delete edit_.data(); }

bool VGridListCtrlEx::BeginCellEdit(int row, int column, const QString& text) {
  // Ends a previous edit first, so edit_ refers to one edit at a time.
  EndCellEdit();
  edit_ = new VInPlaceEdit(row, column, text, false, this,
                           [this](int r, int c, const std::optional<QString>& t) { emit endLabelEdit(r, c, t); });
  edit_->setGeometry(0, 0, 1, 1);
  PositionEditOnCell(edit_, row, column);
  // Has to follow the positioning, because AutoSize starts from the edit's current x and width.
  edit_->AutoSize();
  if (editTextLimit != -1) {
    edit_->maxLength = editTextLimit;
    edit_->setMaxLength(editTextLimit);
  }
  edit_->show();
  edit_->setFocus();
  return true;
}

void VGridListCtrlEx::EndCellEdit() {
  if (!edit_) return;
  VInPlaceEdit* edit = edit_;
  // Cleared before hiding: if hiding takes the focus and the resulting report calls EndCellEdit
  // again, that call returns at the first check.
  edit_ = nullptr;
  edit->hide();
  edit->deleteLater();  // the edit may still be inside its own report
}

bool VGridListCtrlEx::PositionEditOnCell(QWidget* edit, int row, int column) {
  const QModelIndex index = model()->index(row, column);
  if (!edit || !index.isValid() || columnWidth(column) <= 4) return false;
  // Both scrolls must precede visualRect, whose result depends on the scroll position.
  scrollTo(index, QAbstractItemView::EnsureVisible);
  ScrollColumnIntoView(column);
  const QRect cell = visualRect(index);
  if (!cell.isValid()) return false;
  const int left = cell.left() + 4;
  // With the cell at 100, a column width of 80 and a viewport of 150, left is 104 and right is
  // min(150, 181), giving a width of 46.
  const int right = std::min(viewport()->width(), left + columnWidth(column) - 3);
  edit->setGeometry(left, cell.top(), std::max(1, right - left), cell.height());
  return true;
}

// A row that is already current returns true with no click sent; a row that cannot be selected
// returns false.
bool VGridListCtrlEx::StartEditAtRow(int row) {
  if (currentIndex().isValid() && currentIndex().row() == row) return true;
  if (!SelectAndShowListItem(this, row)) return false;
  const QModelIndex index = model()->index(row, 0);
  // The row is kept as the last clicked column: the click below edits at once only where the two
  // agree, and else makes the cell current, as a first click does.
  lastClickedColumn_ = row;
  QMouseEvent click(QEvent::MouseButtonPress, visualRect(index).center(), mapToGlobal(visualRect(index).center()),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  mousePressEvent(&click);
  return true;
}

bool VGridListCtrlEx::SetFullRowReportStyle() {
  setSelectionBehavior(QAbstractItemView::SelectRows);
  return true;
}

void VGridListCtrlEx::mousePressEvent(QMouseEvent* event) {
  const QModelIndex hit = indexAt(event->position().toPoint());
  if (event->button() == Qt::RightButton) {
    if (hit.isValid()) SelectionRightClick(event);
    return;
  }
  if (event->button() != Qt::LeftButton) {
    VGridListCtrl::mousePressEvent(event);
    return;
  }
  // The old value is kept for the comparison below. A press outside the rows stores -1, so the
  // next press on a cell cannot start an edit. Left and Right move currentColumn_ but leave this
  // field alone.
  const int previous = lastClickedColumn_;
  lastClickedColumn_ = hit.isValid() ? header()->visualIndex(hit.column()) : -1;
  if (hit.isValid()) ScrollColumnIntoView(hit.column());
  if (hit.isValid() && currentIndex().isValid() && currentIndex().row() == hit.row() && lastClickedColumn_ != -1 &&
      lastClickedColumn_ == previous) {
    RequestEdit(hit.row(), hit.column());
    return;
  }
  GridClick(event);
}

void VGridListCtrlEx::GridClick(QMouseEvent* event) {
  const QModelIndex hit = indexAt(event->position().toPoint());
  if (!hit.isValid()) return;
  // Set before SelectionClick, so code that reacts to the selection change already reads the new
  // column.
  currentColumn_ = header()->visualIndex(hit.column());
  ScrollColumnIntoView(hit.column());
  SelectionClick(event);
  RedrawFocusedRow();
}

void VGridListCtrlEx::mouseDoubleClickEvent(QMouseEvent* event) {
  if (!indexAt(event->position().toPoint()).isValid()) return;
  VGridListCtrl::mouseDoubleClickEvent(event);
}
