#pragma once
// The list page of children kept in an order of their own (the elements of a record or a union):
// an "Index" and a name column beside the nested sheet of the selected child, the rows sorted by
// index, and buttons that add, delete and move children. The page's data keeps the children and
// their order; the page asks it for a child's position (the index column) and shows, selects and
// renumbers the rows, commits the shown child before the selection moves, and runs
// "Define Order..." over the rows as they stand.
#include <QList>
#include <QString>
#include <optional>
#include <span>

#include "dialogs/nested_sheet_page.h"
#include "dialogs/property_sheet.h"
#include "platform/gui/report_list.h"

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
  // The nested sheet of the selected child (the page owns it).
  void SetChildSheet(VMerovanDataNestedPropSheet* sheet);
  // The child's position, shown in "Index".
  virtual int PositionOf(const VDialogData* child) const = 0;

  // The child of a row (null past the rows).
  VDialogData* RowChild(int row) const;
  // Appends the child's row (its position and name).
  void AddRow(VDialogData* child);
  // Selects the child's row only (nothing when it has none).
  void SelectRowOf(const VDialogData* child);
  // Selects the row only (none for -1).
  void SelectOnlyRow(int row);
  // "Index" of every row from the children's positions.
  void RenumberRows();
  // Takes the shown child's input; false when it refused (its message was shown). The child's row
  // follows its name.
  bool CommitShown();
  // Runs "Define Order..." over the names as the rows show them: the children's positions in
  // their new order, by the rows they came from, so that children of equal names keep apart
  // (none when the user cancelled).
  std::optional<QList<int>> AskOrder();

 private:
  VSelectionNotifyListCtrl* list_ = nullptr;
  VMerovanDataNestedPropSheet* childSheet_ = nullptr;
  int childSheetIndex_ = 0;
};
