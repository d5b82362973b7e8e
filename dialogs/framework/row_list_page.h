#pragma once
// The page over a field of rows (dialogs/framework/row_list_field.h): a report list whose columns show the
// rows' cells, filled from the field when the page first shows, sorted by its first column, and
// the page's buttons that act on the selected rows. The page class gives its control table, its
// column table and the field; it writes only what its own buttons do.
//
//   constexpr VRowColumn kMapColumns[] = {
//       {"Application Data Type", 188, 0, &cell_text::ShortName},
//       {"Package", 188, 0, &cell_text::PackagePath}};
//   VMapsPage::VMapsPage(VSmartPtr<VDialogData> data)
//       : VRowListPage(std::move(data), kTemplateId, tr("Maps"), kControls, kList, kMapColumns,
//                      RowListOf(&VMapSetDlgData::maps)) {
//     SetRemoveButton(kRemove);
//   }
#include <QString>
#include <span>
#include <vector>

#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/row_list_field.h"

class VAdvancedListCtrl;

// The texts of a cell (a reference cell: its element's short name or package path).
namespace cell_text {
// The referenced element's short name (empty without one).
QString ShortName(const VBoundField& cell);
// The referenced element's package path with its leading "/" ("/" without an element).
QString PackagePath(const VBoundField& cell);
}  // namespace cell_text

// One column of a row list: heading, width, the cell it shows (index into the row's Cells()) and
// how the cell reads as text.
struct VRowColumn {
  const char* heading;
  int width;
  int cell;
  QString (*text)(const VBoundField& cell);
};

class VRowListPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  VRowListPage(VSmartPtr<VDialogData> data, int templateId, const QString& caption, std::span<const VControlSpec> controls,
               int listId, std::span<const VRowColumn> columns, VRowListAccess access);

  // The field of the page's data (null when the data holds none): asked for when the page first
  // shows, so that a data may load the rows on first use.
  VRowList* Field() const;
  VAdvancedListCtrl* List() const;
  int ListId() const { return listId_; }
  // The rows the list selects, in list order.
  std::vector<VFieldRow*> SelectedRows() const;
  // The number of rows the list shows.
  int ShownRowCount() const;
  // The button that removes the selected rows (enabled with a selection on an editable data).
  void SetRemoveButton(int id);
  int RemoveButton() const { return removeButton_; }

  bool DataToControls(bool complete) override;
  bool ControlsToData(bool) override { return true; }

  // A row the page's button added to the field: the list shows it, the page is modified.
  void ShowAddedRow(VFieldRow* row);
  // The texts of the rows again (after their cells changed); the page is modified.
  void ShowChangedRows(const std::vector<VFieldRow*>& rows);
  // Removes the selected rows from the list; each is removed from the model when the sheet stores.
  void RemoveSelectedRows();

 protected:
  // A double click on a row (default: nothing).
  virtual void OnRowActivated() {}
  bool IsLocked() const;

 private:
  void SetRowTexts(int listRow, VFieldRow* row);
  int ListRowOf(const VFieldRow* row) const;

  int listId_;
  std::vector<VRowColumn> columns_;
  VRowListAccess access_;
  int removeButton_ = -1;
  bool built_ = false;
};
