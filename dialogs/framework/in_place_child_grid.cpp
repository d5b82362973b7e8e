#include "dialogs/framework/in_place_child_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

#include "dialogs/framework/child_list_page.h"
#include "dialogs/framework/property_sheet.h"

namespace {

// The editors of the cells: a combo of a choice column's entries, the line edit otherwise; the
// grid takes what they end with.
class CellDelegate : public QStyledItemDelegate {
 public:
  CellDelegate(VInPlaceChildGrid* grid, const std::vector<VGridColumn>& columns, QObject* parent)
      : QStyledItemDelegate(parent), grid_(grid), columns_(columns) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const VGridColumn* c = ColumnOf(index);
    if (!c || c->edit != VGridColumn::kChoice) return QStyledItemDelegate::createEditor(parent, option, index);
    auto* combo = new QComboBox(parent);
    for (const VEnumEntry& e : c->entries) combo->addItem(QString::fromLatin1(e.text));
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
      combo->setCurrentText(index.data().toString());
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) text = combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) text = edit->text();
    grid_->EndCellEdit(index.row(), index.column(), text);
  }

 private:
  const VGridColumn* ColumnOf(const QModelIndex& index) const {
    return index.column() >= 0 && index.column() < int(columns_.size()) ? &columns_[std::size_t(index.column())] : nullptr;
  }
  VInPlaceChildGrid* grid_;
  const std::vector<VGridColumn>& columns_;
};

bool CellEditable(const VGridColumn& c, const VDialogData& child) {
  return (c.edit == VGridColumn::kText || c.edit == VGridColumn::kChoice) && c.take && !child.IsReadOnly();
}

}  // namespace

VInPlaceChildGrid::VInPlaceChildGrid(VMerovanDataPropPage* page, VChildListAccess access,
                                     std::span<const VGridColumn> columns)
    : QObject(page), page_(page), access_(std::move(access)), columns_(columns.begin(), columns.end()) {
  if (const VChildList* field = Field()) grid_ = qobject_cast<QTreeView*>(page_->Control(field->ListId()));
  auto connectButton = [this](int id, auto run) {
    if (QAbstractButton* b = Button(id)) {
      connect(b, &QAbstractButton::clicked, this, run);
      // The buttons keep their size below the grid.
      b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
  };
  connectButton(kNew, [this] { OnNew(); });
  connectButton(kMoveUp, [this] { OnMove(-1); });
  connectButton(kMoveDown, [this] { OnMove(+1); });
  connectButton(kDelete, [this] { OnDelete(); });
  if (!grid_) return;
  rows_ = new QStandardItemModel(this);
  QStringList headings;
  for (const VGridColumn& c : columns_) headings << QString::fromLatin1(c.heading);
  rows_->setHorizontalHeaderLabels(headings);
  grid_->setModel(rows_);
  grid_->setItemDelegate(new CellDelegate(this, columns_, grid_));
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // F2 opens the focus cell's editor, as in every other table of the program; Left and Right move
  // the focus cell along the row (the grid selects whole rows), so each column is in reach of the keys.
  grid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                         QAbstractItemView::EditKeyPressed);
  grid_->installEventFilter(this);
  grid_->header()->setSectionsClickable(false);
  for (std::size_t c = 0; c < columns_.size(); ++c) grid_->setColumnWidth(int(c), columns_[c].width);
  connect(grid_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  connect(grid_, &QAbstractItemView::doubleClicked, this,
          [this](const QModelIndex& i) { OnDoubleClicked(i.row(), i.column()); });
  new VDeleteKey(grid_, Button(kDelete));
}

VInPlaceChildGrid::~VInPlaceChildGrid() = default;

VChildList* VInPlaceChildGrid::Field() const { return access_ ? access_(page_->GetDlgData().Get()) : nullptr; }

QAbstractButton* VInPlaceChildGrid::Button(int id) const { return qobject_cast<QAbstractButton*>(page_->Control(id)); }

bool VInPlaceChildGrid::Editable() const {
  const VDialogData* owner = page_->GetDlgData().Get();
  return owner && Field() && !owner->IsReadOnly();
}

VDialogData* VInPlaceChildGrid::ChildOfRow(int row) const {
  const VChildList* field = Field();
  if (!field || row < 0) return nullptr;
  const VDialogDataList children = field->Children();
  return row < int(children.size()) ? children[std::size_t(row)].Get() : nullptr;
}

void VInPlaceChildGrid::Show(bool complete) {
  if (complete) Fill(nullptr);
  UpdateButtons();
}

void VInPlaceChildGrid::Fill(const VDialogData* select) {
  if (!rows_) return;
  const VChildList* field = Field();
  const VDialogDataList children = field ? field->Children() : VDialogDataList();
  // The focus cell stays on its element and in its column, wherever the element's row goes; the
  // child asked for is selected as well.
  const QModelIndex current = grid_->currentIndex();
  const int column = current.isValid() ? current.column() : 0;
  const bool selects = select != nullptr;
  if (!select && current.isValid() && current.row() < int(shown_.size())) select = shown_[std::size_t(current.row())].Get();
  const bool same = children.size() == shown_.size() &&
                    std::equal(children.begin(), children.end(), shown_.begin(),
                               [](const auto& a, const auto& b) { return a.Get() == b.Get(); });
  if (same) {
    // The same children in the same order: only their texts change, and an open editor stays.
    for (std::size_t r = 0; r < children.size(); ++r)
      for (std::size_t c = 0; c < columns_.size(); ++c) {
        QStandardItem* cell = rows_->item(int(r), int(c));
        const QString text = columns_[c].text(*children[r]);
        if (cell->text() != text) cell->setText(text);
        const bool editable = CellEditable(columns_[c], *children[r]);
        if (cell->isEditable() != editable) cell->setEditable(editable);
      }
  } else {
    const VSmartPtr<VDialogData> keep(const_cast<VDialogData*>(select));
    rows_->removeRows(0, rows_->rowCount());
    shown_.clear();
    for (const auto& child : children) {
      QList<QStandardItem*> cells;
      for (const VGridColumn& c : columns_) {
        auto* cell = new QStandardItem(c.text(*child));
        cell->setEditable(CellEditable(c, *child));
        cells << cell;
      }
      rows_->appendRow(cells);
      shown_.push_back(child);
    }
  }
  for (std::size_t r = 0; select && r < shown_.size(); ++r)
    if (shown_[r].Get() == select) {
      const QModelIndex cell = rows_->index(int(r), column);
      if (cell == grid_->currentIndex()) break;
      if (selects)
        grid_->setCurrentIndex(cell);
      else
        grid_->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
      break;
    }
  UpdateButtons();
}

void VInPlaceChildGrid::UpdateButtons() {
  const bool editable = Editable();
  const int selected = grid_ ? int(grid_->selectionModel()->selectedRows().size()) : 0;
  page_->SetControlEditable(kNew, editable);
  page_->SetControlEditable(kMoveUp, editable && selected == 1);
  page_->SetControlEditable(kMoveDown, editable && selected == 1);
  page_->SetControlEditable(kDelete, editable && selected > 0);
}

bool VInPlaceChildGrid::EndCellEdit(int row, int column, const QString& text) {
  VDialogData* child = ChildOfRow(row);
  if (!child || child->IsReadOnly() || column < 0 || column >= int(columns_.size())) return false;
  const VGridColumn& c = columns_[std::size_t(column)];
  if (!c.take) return false;
  // A name typed as it stands changes nothing.
  if (c.edit == VGridColumn::kText && QString::compare(text, c.text(*child), Qt::CaseSensitive) == 0) return true;
  if (!c.take(*child, text)) {
    if (c.edit == VGridColumn::kText) {
      Fill(child);
      // The cell's editor opens again, once this edit has closed.
      QTreeView* grid = grid_;
      QMetaObject::invokeMethod(
          grid, [grid, row, column] { grid->edit(grid->model()->index(row, column)); }, Qt::QueuedConnection);
    }
    return false;
  }
  Fill(child);
  page_->OnControlChanged();
  return true;
}

bool VInPlaceChildGrid::eventFilter(QObject* watched, QEvent* event) {
  // Only the grid's own keys: those an open cell editor passes on to it are the editor's.
  if (watched != grid_ || event->type() != QEvent::KeyPress || QApplication::focusWidget() != grid_)
    return QObject::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  const QModelIndex current = grid_->currentIndex();
  if (!current.isValid() || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return QObject::eventFilter(watched, event);
  if (key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) {
    const int column = current.column() + (key->key() == Qt::Key_Left ? -1 : +1);
    if (column >= 0 && column < rows_->columnCount()) {
      grid_->selectionModel()->setCurrentIndex(rows_->index(current.row(), column), QItemSelectionModel::NoUpdate);
      grid_->scrollTo(grid_->currentIndex());
    }
    return true;
  }
  // A cell chosen in a dialog opens it on F2 as on a double click.
  if (key->key() == Qt::Key_F2 && current.column() < int(columns_.size()) &&
      columns_[std::size_t(current.column())].edit == VGridColumn::kChosen) {
    OnDoubleClicked(current.row(), current.column());
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void VInPlaceChildGrid::OnDoubleClicked(int row, int column) {
  VDialogData* child = ChildOfRow(row);
  if (column < 0 || column >= int(columns_.size()) || columns_[std::size_t(column)].edit != VGridColumn::kChosen ||
      !child || child->IsReadOnly() || !chooser_)
    return;
  const QString text = chooser_(*child);
  if (!text.isEmpty()) EndCellEdit(row, column, text);
}

void VInPlaceChildGrid::OnNew() {
  VChildList* field = Field();
  VDialogData* owner = page_->GetDlgData().Get();
  if (!Editable()) return;
  const VSmartPtr<VDialogData> child = field->MakeNew(owner);
  if (!child || field->AddNamed(owner, child, field->BaseName()).isEmpty()) return;
  Fill(child.Get());
  page_->OnControlChanged();
}

void VInPlaceChildGrid::OnMove(int step) {
  VChildList* field = Field();
  if (!Editable() || !grid_) return;
  VDialogData* child = ChildOfRow(grid_->currentIndex().row());
  if (!child) return;
  field->MoveChild(child, step);
  Fill(child);
  page_->OnControlChanged();
}

void VInPlaceChildGrid::OnDelete() {
  VChildList* field = Field();
  if (!Editable() || !grid_) return;
  VDialogDataList gone;
  for (const QModelIndex& i : grid_->selectionModel()->selectedRows())
    if (VDialogData* child = ChildOfRow(i.row())) gone.emplace_back(child);
  for (const auto& child : gone) field->Remove(child.Get());
  Fill(nullptr);
  page_->OnControlChanged();
}
