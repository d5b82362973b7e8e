#pragma once
// The list page of children kept in an order of their own (the elements of a record or a union):
// an "Index" and a name column beside the nested sheet of the selected child, the rows sorted by
// index, and buttons that add, delete and move children. The page's data keeps the children and
// their order; the page asks it for a child's position (the index column) and shows, selects and
// renumbers the rows, commits the shown child before the selection moves, and runs
// "Define Order..." over the rows as they stand. A list of more columns than the name (the scales
// of a compu method) takes a column table: its columns, and the keys of "Define Order...".
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "dialogs/framework/nested_sheet_page.h"
#include "dialogs/framework/property_sheet.h"
#include "platform/gui/report_list.h"

struct DialogColumnTable;

class VOrderedListPage : public VMerovanDataNestedPropSheetPropPage<VMerovanDataPropPage>,
                         public VSelectionNotifyListCtrl::VISelectionNotify,
                         public VAdvancedListCtrl::VISortNotify {
 public:
  // The buttons below the list (the page class lays them out and runs them; the base enables none).
  static constexpr int kNew = 16087;
  static constexpr int kDelete = 16089;
  static constexpr int kMoveUp = 16268;
  static constexpr int kMoveDown = 16282;
  static constexpr int kDefineOrder = 16045;

  // How the lists differ: the list control, the width of "Index", the name's heading, whether a
  // header click sorts, whether a click selects the whole row, the list's least width (0: none).
  struct ListForm {
    int listId;
    int indexWidth;
    const char* nameHeading;
    bool sortsOnClick;
    bool selectsRows;
    int minimumWidth;
  };

  VSelectionNotifyListCtrl* List() const { return list_; }
  int SelectedRow() const { return list_->GetFirstSelectedRow(); }

  // The list's notifications: the shown child is committed before the selection moves; the
  // selected child is shown; the move buttons follow the sort.
  bool CanChangeSelection(int currentRow, int newRow) override { return CommitShown(); }
  void SelectionChanged() override;
  void SelectedItemClicked() override {}
  void OnBeforeSort() override {}
  void OnAfterSort() override { UpdateMoveButtons(); }
  virtual void UpdateMoveButtons() = 0;

 protected:
  VOrderedListPage(VSmartPtr<VDialogData> data, int templateId, const QString& title,
                   std::span<const VControlSpec> controls, const ListForm& form);
  // A list of the table's columns (the first is "Index"; the form's index width and name heading
  // are not used), made by MakeColumns once the list has its width.
  VOrderedListPage(VSmartPtr<VDialogData> data, int templateId, const QString& title,
                   std::span<const VControlSpec> controls, const ListForm& form, const DialogColumnTable& columns);
  // The nested sheet of the selected child (the page owns it).
  void SetChildSheet(VMerovanDataNestedPropSheet* sheet);
  // The child's position, shown in "Index".
  virtual int PositionOf(const VDialogData* child) const = 0;
  // Whether the data still holds the child a row stands for (default: yes). A data that drops
  // children behind the page's back (a question of another page) answers no for those, and their
  // rows stand for no child until the list is filled again.
  virtual bool HoldsChild(const VDialogData* child) const { return true; }
  // The texts of a child's row after "Index" (default: its name).
  virtual QStringList ColumnTexts(const VDialogData& child) const { return {child.GetName()}; }
  // The texts "Define Order..." shows of a row, one per key (default: the row's name).
  virtual QStringList OrderTexts(int row) const { return {list_->GetItemText(row, 1)}; }

  // The columns of the table, once (a list of a column table; the last takes the room left).
  void MakeColumns();
  // The columns between "Index" and the last widen to show their longest text whole.
  void FitColumnsToTexts();

  // The child of a row (null past the rows, and for a child the data no longer holds).
  VDialogData* RowChild(int row) const;
  // Appends the child's row (its position and its column texts).
  void AddRow(VDialogData* child);
  // The row of the child, -1 for none.
  int RowOf(const VDialogData* child) const;
  // The row's texts after "Index" again from its child.
  void RewriteRow(int row);
  // Selects the child's row only (nothing when it has none).
  void SelectRowOf(const VDialogData* child);
  // Selects the row only (none for -1).
  void SelectOnlyRow(int row);
  // "Index" of every row from the children's positions.
  void RenumberRows();
  // Takes the shown child's input; false when it refused (its message was shown). The child's row
  // follows what it holds.
  bool CommitShown();
  // Runs "Define Order..." over the names as the rows show them: the children's positions in
  // their new order, by the rows they came from, so that children of equal names keep apart
  // (none when the user cancelled).
  std::optional<QList<int>> AskOrder();
  // The same as the rows the children came from, in their new order. The dialog opens over the
  // parent given (null: the page).
  std::optional<QList<int>> AskOrderOfRows(QWidget* parent = nullptr);

 private:
  void SetUpList(const ListForm& form);

  VSelectionNotifyListCtrl* list_ = nullptr;
  const DialogColumnTable* columns_ = nullptr;
  bool columnsMade_ = false;
  VMerovanDataNestedPropSheet* childSheet_ = nullptr;
  int childSheetIndex_ = 0;
};
