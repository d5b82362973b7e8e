#pragma once
// The array constant sheet, and the values grid that it shares with the record constant sheet.
// The grid has one row per leaf value (nested arrays and records flattened), labelled by the
// leaf's place ("[2]", "Speed.[0]"); textual and numeric cells are typed into, and what is typed
// goes to every selected row of the same kind. Other values open the sheet of their kind.
// An array or record element type is edited once, as a template, in its own nested sheet.
#include <QObject>

#include "dialogs/constants/array_constant_dlg_data.h"
#include "dialogs/constants/constant_sheets.h"

class QTableWidget;
class QTableWidgetItem;

class VConstantValuesGrid : public QObject {
  Q_OBJECT
 public:
  enum Column { kLabelColumn = 0, kValueColumn = 1, kTypeColumn = 2 };
  // Runs the page's Table row of the id (label, value and type columns).
  VConstantValuesGrid(VMerovanDataPropPage* page, int tableId);
  QTableWidget* Table() const { return table_; }
  // One row per leaf of the constant.
  void Fill(VStructuredConstantDlgData* constant);
  // The leaf element of a row (null outside).
  VCompositeElementDlgData* RowElement(int row) const;
  // Typed text of a row's value cell, for every selected row of its kind: textual texts as
  // typed, numbers only when they are numeric literals. False when nothing took it.
  bool ApplyTypedText(int row, const QString& text);
  // "Edit...": the first selected row's value in the sheet of its kind; true after OK.
  bool EditSelected();

 private:
  void OnItemChanged(QTableWidgetItem* item);

  VMerovanDataPropPage* page_;
  QTableWidget* table_ = nullptr;
  VStructuredConstantDlgData* constant_ = nullptr;
  bool filling_ = false;
};

// "Properties" (6339).
class VArrayConstant4PropPage : public VTypedPage<VArrayConstant4DlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6339;
  explicit VArrayConstant4PropPage(VSmartPtr<VDialogData> data);
  VConstantValuesGrid* Grid() const { return grid_; }
  // The count typed into "Num. of Values:": refused with a message outside 0 to 32768.
  bool ApplyCount();
  // The element kind chosen; a fresh value of it for every element.
  void OnElementTypeChanged(int index);
  // The element type template in its own sheet; its result goes to every element.
  void OnEditElementType();
  // "Define Order...": the values in the order the user gives them.
  void OnDefineOrder();
  // "Specify by Rule": the values the rule repeats at the end go; "Rule:".
  void OnRuleBasedChanged();
  void OnRuleChanged(int index);

 protected:
  // A choice of a combo (the element kind, the rule): taken when it differs from the data's, then
  // the structure is shown again and the page modified.
  void TakeChoice(int index, int (VArrayConstant4DlgData::*get)() const, void (VArrayConstant4DlgData::*set)(int));

  // The structure is shown at each display; the count and the fields are taken on OK or Apply.
  bool ToControls(VArrayConstant4DlgData& data, bool complete) override;
  bool FromControls(VArrayConstant4DlgData& data, bool complete) override;

 private:
  void ShowStructure();

  VConstantValuesGrid* grid_ = nullptr;
};

class VArrayConstant4PropSheet : public VConstantSheetOf<VArrayConstant4DlgData, VArrayConstant4PropPage> {
  Q_OBJECT
 public:
  using VConstantSheetOf::VConstantSheetOf;
};

// The nested sheet of a composite value (an element template, an element's array or record):
// it edits the copy, which the caller takes on OK. True after OK.
bool RunCompositeValueSheet(const VSmartPtr<VDialogData>& copy, const QString& typePath, bool editable,
                            QWidget* parent);
