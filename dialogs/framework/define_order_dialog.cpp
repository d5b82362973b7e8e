/*
 * Keeps an order model and the list that shows it in step. A move or a sort is turned into a
 * permutation of old row positions, the model's rows are rebuilt from it with indexes from 0, and
 * the list is refilled from the model. Each list item carries its position in the model, which
 * holds only until the next reordering; a row's origin survives them all and lets the caller
 * recognise it.
 */
#include "dialogs/framework/define_order_dialog.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QStyle>
#include <vector>

#include "core/object/workspace_access.h"
#include "dialogs/framework/generic_dialogs.h"

void VOrderModel::AppendRow(const QStringList& texts, int origin) {
  const int index = RowCount();
  VOrderRow row;
  // Any negative origin takes the index: the third row appended without one gets origin 2.
  row.origin = origin < 0 ? index : origin;
  // Cells follow the texts, not the headings: with two headings and three texts the third cell
  // gets an empty key.
  for (int c = 0; c < texts.size(); ++c)
    row.cells.append({index, c < headings.size() ? headings[c] : QString(), texts[c]});
  rows.insert(index, row);
}

QList<int> VOrderModel::Origins() const {
  QList<int> origins;
  for (const VOrderRow& row : rows) origins.append(row.origin);
  return origins;
}

namespace {

// The rows in the given order (old index per new position), renumbered from 0.
QMap<int, VOrderRow> Renumbered(const QList<VOrderRow>& rows, const std::vector<std::size_t>& order) {
  // With order {2, 0, 1} the old row 2 becomes row 0. Cell indexes are rewritten along with the
  // map keys, origins are not. A position absent from the order drops its row, so callers pass a
  // full permutation.
  QMap<int, VOrderRow> result;
  for (std::size_t i = 0; i < order.size(); ++i) {
    VOrderRow row = rows[qsizetype(order[i])];
    for (VOrderCell& cell : row.cells) cell.row = int(i);
    result.insert(int(i), row);
  }
  return result;
}

}  // namespace

namespace {

using OrderDlg = VDefineOrderDialog;

constexpr VControlSpec kDefineOrderControls[] = {
    {OrderDlg::kList, VCtl::NotifyList, "", 0, 0, 2, kAnchorStretchX | kAnchorStretchY, {}, 0, 3},
    {OrderDlg::kMoveUp, VCtl::Button, "", 0, 2, 1, kAnchorMoveX},
    {OrderDlg::kMoveDown, VCtl::Button, "", 1, 2, 1, kAnchorMoveX},
};

}  // namespace

VDefineOrderDialog::VDefineOrderDialog(VOrderModel* model, QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Define Order"), kDefineOrderControls, VDlgButtons::OkCancel, parent),
      model_(model),
      list_(ControlAs<VSelectionNotifyListCtrl>(kList)) {
  list_->SetTarget(this);
  SetMoveButtonPictures(this, kMoveUp, kMoveDown);
  OnClicked(kMoveUp, [this] { OnMoveUp(); });
  OnClicked(kMoveDown, [this] { OnMoveDown(); });
  // Keys and programmatic changes move the selection too.
  connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  resize(480, 320);
}

void VDefineOrderDialog::OnInitDialog() {
  VWspReadAccess access;
  list_->AttachSortHeader();
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setSelectionBehavior(QAbstractItemView::SelectRows);
  list_->setRootIsDecorated(false);
  list_->sortingSwitch = 1;
  list_->SortHeader()->SetSortState(0, 0);
  list_->sortNotify = this;
  // Columns must exist before FillList puts texts into them; -1 stands for a heading without a
  // width entry.
  if (model_)
    for (const QString& heading : model_->headings)
      list_->InsertColumn(list_->GetColumnCount(), heading, model_->widths.value(heading, -1));
  FillList();
  SetControlEditable(kMoveUp, false);
  SetControlEditable(kMoveDown, false);
}

void VDefineOrderDialog::FillList() {
  list_->setUpdatesEnabled(false);
  list_->DeleteAllItems();
  if (model_) {
    int r = 0;
    for (auto it = model_->rows.cbegin(); it != model_->rows.cend(); ++it, ++r) {
      const QList<VOrderCell>& cells = it->cells;
      // A row without cells is still inserted, so that list rows and model positions keep
      // matching.
      list_->InsertOrSetItem(r, 0, cells.isEmpty() ? QString() : cells[0].text);
      for (int c = 1; c < cells.size(); ++c) list_->SetItemTextAndImage(r, c, cells[c].text);
      // The row's position in the model: rows are told apart by it, never by their texts.
      list_->SetItemData(r, r);
    }
  }
  list_->setUpdatesEnabled(true);
}

void VDefineOrderDialog::UpdateButtons() {
  const int row = list_->GetFirstSelectedRow();
  const int count = list_->GetItemCount();
  // With three rows, selecting row 0 leaves only down enabled, selecting row 2 only up.
  SetControlEditable(kMoveUp, row < 0 || row > 0);
  SetControlEditable(kMoveDown, row < 0 || row < count - 1);
}

void VDefineOrderDialog::OnMoveUp() { Move(true); }

void VDefineOrderDialog::OnMoveDown() { Move(false); }

void VDefineOrderDialog::Move(bool up) {
  if (!model_) return;
  // The list row serves directly as model index, since both are in the same order after every
  // fill.
  const int selected = list_->GetFirstSelectedRow();
  if (selected < 0) return;
  const int count = model_->RowCount();
  const int target = up ? selected - 1 : selected + 1;
  if (target < 0 || target >= count) return;
  std::vector<bool> selection(std::size_t(count), false);
  selection[std::size_t(selected)] = true;
  const QList<VOrderRow> rows = model_->rows.values();
  model_->rows = Renumbered(rows, up ? OrderAfterMovingUp(selection) : OrderAfterMovingDown(selection));
  FillList();
  // The refill deleted the old items, so the moved row is selected again at its new place.
  SelectAndShowListItem(list_, target);
  UpdateButtons();
}

void VDefineOrderDialog::OnAfterSort() {
  if (!model_) return;
  // The list has put its rows in the new order; the model follows it.
  const QList<VOrderRow> rows = model_->rows.values();
  // If the sorted list carries the positions 2, 0, 1 from top to bottom, that sequence is already
  // the order Renumbered expects.
  std::vector<std::size_t> order;
  for (int r = 0; r < list_->GetItemCount(); ++r) {
    bool ok = false;
    const int position = list_->GetItemData(r).toInt(&ok);
    if (ok && position >= 0 && position < rows.size()) order.push_back(std::size_t(position));
  }
  // An incomplete order would lose rows, so the model then stays as it was.
  if (order.size() != std::size_t(rows.size())) return;
  model_->rows = Renumbered(rows, order);
  // Refilling also renews the positions stored in the items; with the old ones the next sort would
  // pick the wrong rows.
  FillList();
  UpdateButtons();
}
