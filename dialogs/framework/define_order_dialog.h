#pragma once
// "Define Order": the rows of a table put into a new order by moving the selected row up or down
// or by sorting on a column. The caller fills an order model, runs the dialog and applies the
// model's order when the run ends with OK. The dialog knows nothing of what stands behind the rows.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "platform/gui/report_list.h"
#include "dialogs/framework/table_dialog.h"

// One cell of a row: the row's index, the key of its column and the text shown.
struct VOrderCell {
  int row = 0;
  QString key;
  QString text;
};

// One row: its cells in column order, and the caller's own number for the row (by default its
// position when it was added), so that the caller finds its rows again however they were moved,
// also when two rows show the same texts.
struct VOrderRow {
  QList<VOrderCell> cells;
  int origin = -1;
};

// The rows being ordered, kept by the caller and changed by the dialog in place. Row indexes are
// contiguous from 0.
struct VOrderModel {
  QStringList headings;
  // Width in pixels by heading text; a heading without entry takes the list's own width.
  QMap<QString, int> widths;
  QMap<int, VOrderRow> rows;

  int RowCount() const { return int(rows.size()); }
  // Appends a row with one cell per heading (the heading is the cell's key); origin -1 takes the
  // row's index.
  void AppendRow(const QStringList& texts, int origin = -1);
  // The origins of the rows in their present order.
  QList<int> Origins() const;
};

class VDefineOrderDialog : public VTableDialog,
                           public VSelectionNotifyListCtrl::VISelectionNotify,
                           public VAdvancedListCtrl::VISortNotify {
  Q_OBJECT
 public:
  static constexpr int kTemplate = 6360;
  static constexpr int kList = 7119;
  static constexpr int kMoveUp = 16268;
  static constexpr int kMoveDown = 16282;

  explicit VDefineOrderDialog(VOrderModel* model, QWidget* parent = nullptr);

  void OnInitDialog() override;
  void OnMoveUp();
  void OnMoveDown();
  VSelectionNotifyListCtrl* List() const { return list_; }

  // The list's notifications.
  bool CanChangeSelection(int, int) override { return true; }
  void SelectionChanged() override { UpdateButtons(); }
  void SelectedItemClicked() override {}
  void OnBeforeSort() override {}
  void OnAfterSort() override;

 private:
  void Move(bool up);
  void FillList();
  void UpdateButtons();

  VOrderModel* model_;
  VSelectionNotifyListCtrl* list_ = nullptr;
};
