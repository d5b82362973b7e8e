/*
 * Builds the property page of an array constant and runs the grid that shows its leaf values. A
 * value edited in the grid goes straight into the page's data object, and the grid is then filled
 * again from that data. The structural controls (count, element type, rule) change the data first
 * and then pass through ShowStructure, which refreshes them and the grid together. The typed count
 * is applied when its field is finished and once more before the other fields are taken. Values
 * that cannot be typed into a cell open in nested sheets.
 */
#include "dialogs/constants/array_constant_sheet.h"
#include "dialogs/registry/element_sheets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QSignalBlocker>
#include <QTableWidget>
#include <algorithm>

#include "core/constants/dialog_texts.h"
#include "core/constants/patterns.h"
#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/framework/define_order_dialog.h"
#include "ui/masked_edit.h"
#include "util/message_box_runner.h"

namespace {

using ArrayConstData = VArrayConstant4DlgData;

// The layout has four columns: the element type combo spans columns 1 and 2 so that its button
// fits into column 3. The group and the table stretch with the sheet's height, so each row below
// them carries kAnchorMoveY to follow the bottom edge.
constexpr VControlSpec kArrayControls[] = {
    {6998, VCtl::Label, "Name:", 0, 0},
    {ArrayConstData::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {7000, VCtl::Label, "Num. of Values:", 1, 0},
    {ArrayConstData::kCountEdit, VCtl::MaskedEdit, "", 1, 1, 3, kAnchorStretchX, {}, 256},
    {7002, VCtl::Label, "Element Type:", 2, 0},
    {ArrayConstData::kElementTypeCombo, VCtl::Combo, "", 2, 1, 2, kAnchorStretchX},
    {ArrayConstData::kElementTypeButton, VCtl::Button, "", 2, 3, 1, kAnchorMoveX},
    {ArrayConstData::kValuesGroup, VCtl::Group, "Values:", 3, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {ArrayConstData::kValuesList, VCtl::Table, "Index|Value|Type", 4, 0, 4, kAnchorStretchX | kAnchorStretchY},
    {ArrayConstData::kDefineOrder, VCtl::Button, "Define Order...", 5, 2, 1, kAnchorMoveX | kAnchorMoveY},
    {ArrayConstData::kEditValue, VCtl::Button, "Edit...", 5, 3, 1, kAnchorMoveX | kAnchorMoveY},
    {ArrayConstData::kRuleCheck, VCtl::Check, "Specify by Rule", 6, 0, 4, kAnchorMoveY},
    {7010, VCtl::Label, "Rule:", 7, 0, 1, kAnchorMoveY},
    {ArrayConstData::kRuleCombo, VCtl::Combo, "", 7, 1, 3, kAnchorStretchX | kAnchorMoveY},
    {7012, VCtl::Label, "Max. Size:", 8, 0, 1, kAnchorMoveY},
    {ArrayConstData::kMaxSizeEdit, VCtl::MaskedEdit, "", 8, 1, 3, kAnchorStretchX | kAnchorMoveY, {}, 5},
};

// One character outside this set, such as a space or a hyphen, refuses the whole typed text. An
// empty text holds no such character and passes.
const QString kTextCellChars = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiopasdfghjklzxcvbnm1234567890_");

bool IsTypedKind(int kind) { return kind == ConstantKind::kTextual || kind == ConstantKind::kNumeric; }

}  // namespace

// --- values grid --------------------------------------------------------------------------------

VConstantValuesGrid::VConstantValuesGrid(VMerovanDataPropPage* page, int tableId) : QObject(page), page_(page) {
  // Null when the control is missing or is not a table; the methods that touch table_ rely on a
  // check for this, directly or through RowElement.
  table_ = qobject_cast<QTableWidget*>(page->Control(tableId));
  if (!table_) return;
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Double-click is left out of the edit triggers, which keeps it free for the handler below.
  table_->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
  // Index and type as wide as their texts, the value takes what is left of the sheet's width.
  QHeaderView* header = table_->horizontalHeader();
  header->setSectionResizeMode(kLabelColumn, QHeaderView::ResizeToContents);
  header->setSectionResizeMode(kValueColumn, QHeaderView::Stretch);
  header->setSectionResizeMode(kTypeColumn, QHeaderView::ResizeToContents);
  table_->setMinimumHeight(160);
  connect(table_, &QTableWidget::itemChanged, this, &VConstantValuesGrid::OnItemChanged);
  // A double-click on a value that can be typed does nothing here. On a label, a type or a value
  // of another kind it opens the sheet, and that sheet belongs to the first selected row, not to
  // the row and column passed in.
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (column == kValueColumn && IsTypedKind(RowElement(row) ? RowElement(row)->GetValueKind() : -1)) return;
    if (EditSelected()) page_->OnControlChanged();
  });
}

// Rebuilds every row and keeps the raw pointer for later refills, so the constant has to outlive
// its use by the grid. Null leaves the grid empty. The rows also hold raw element pointers: code
// that replaces elements must call this again before RowElement is used.
void VConstantValuesGrid::Fill(VStructuredConstantDlgData* constant) {
  constant_ = constant;
  if (!table_) return;
  // Keeps OnItemChanged from taking the cells set below for typed input.
  filling_ = true;
  table_->setRowCount(0);
  if (constant) {
    constant->UpdateContextTexts();
    constant->BuildLeafList();
    const bool readOnly = constant->IsReadOnly();
    for (const auto& leaf : constant->GetLeafList()) {
      auto* element = dynamic_cast<VCompositeElementDlgData*>(leaf.Get());
      // Skipped leaves get no row, so a row number is not an index into the leaf list; RowElement
      // is the way from a row to its element.
      if (!element) continue;
      const int row = table_->rowCount();
      table_->insertRow(row);
      auto* label = new QTableWidgetItem(element->BuildContextText());
      label->setFlags(label->flags() & ~Qt::ItemIsEditable);
      label->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(element)));
      auto* value = new QTableWidgetItem(element->GetValueText(200).left(200));
      // Kinds with a sheet of their own stay locked in the cell, since ApplyTypedText would refuse
      // their text anyway.
      if (readOnly || !IsTypedKind(element->GetValueKind())) value->setFlags(value->flags() & ~Qt::ItemIsEditable);
      auto* type = new QTableWidgetItem(element->GetValueKindText());
      type->setFlags(type->flags() & ~Qt::ItemIsEditable);
      table_->setItem(row, kLabelColumn, label);
      table_->setItem(row, kValueColumn, value);
      table_->setItem(row, kTypeColumn, type);
    }
  }
  filling_ = false;
}

VCompositeElementDlgData* VConstantValuesGrid::RowElement(int row) const {
  QTableWidgetItem* item = table_ ? table_->item(row, kLabelColumn) : nullptr;
  return item ? static_cast<VCompositeElementDlgData*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

// Checks the text against the kind of the edited row before anything is written, so a refusal
// leaves all rows as they were. With numeric rows 0 and 2 and textual row 3 selected, typing 5
// into row 0 sets rows 0 and 2 and passes over row 3.
bool VConstantValuesGrid::ApplyTypedText(int row, const QString& text) {
  VCompositeElementDlgData* edited = RowElement(row);
  if (!edited || !IsTypedKind(edited->GetValueKind()) || edited->IsReadOnly()) return false;
  const int kind = edited->GetValueKind();
  if (kind == ConstantKind::kNumeric && !IsValidNumericConstantValue(text)) return false;
  if (kind == ConstantKind::kTextual) {
    for (QChar c : text)
      if (!kTextCellChars.contains(c)) return false;
  }
  // The edited row goes first and counts even when it is not selected; the test in the loop keeps
  // it from being written twice. selectedRows lists only rows that are selected in every column.
  std::vector<int> rows{row};
  for (const QModelIndex& index : table_->selectionModel()->selectedRows())
    if (index.row() != row) rows.push_back(index.row());
  bool applied = false;
  for (int r : rows) {
    VCompositeElementDlgData* element = RowElement(r);
    if (!element || element->GetValueKind() != kind) continue;
    auto* value = dynamic_cast<VValueTextConstantDlgData*>(element->GetValue().Get());
    if (!value) continue;
    value->SetValueText(text);
    applied = true;
  }
  // Refilling has to wait for the end of the loop, because it deletes the rows whose numbers were
  // collected above.
  Fill(constant_);
  return applied;
}

void VConstantValuesGrid::OnItemChanged(QTableWidgetItem* item) {
  if (filling_ || !item || item->column() != kValueColumn) return;
  // Row and text are copied out now, since a refill may have deleted the item by the time the
  // queued call runs.
  const int row = item->row();
  const QString text = item->text();
  // The event comes from inside the item's own change: the grid is refilled afterwards.
  QMetaObject::invokeMethod(
      this,
      [this, row, text] {
        // Accepted text has already refilled the grid inside ApplyTypedText. Refused text needs
        // the refill here, which puts the stored value back into the cell without marking the page
        // modified.
        if (ApplyTypedText(row, text))
          page_->OnControlChanged();
        else
          Fill(constant_);
      },
      Qt::QueuedConnection);
}

// Hands the sheet the element's own value object, not a copy. It returns false without opening
// anything when no full row is selected, the row has no value or the value's configuration is of
// another type.
bool VConstantValuesGrid::EditSelected() {
  if (!table_) return false;
  const QModelIndexList rows = table_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return false;
  VCompositeElementDlgData* element = RowElement(rows.first().row());
  if (!element || !element->GetValue()) return false;
  VDialogData* value = element->GetValue().Get();
  auto* config = dynamic_cast<VConstantDlgConfig*>(value->GetConfig().Get());
  if (!config) return false;
  // The sheet edits what the grid holds: nothing is read from the model underneath it.
  config->SetLoadWhenEmbedded(false);
  // A read-only element still opens, but only for viewing.
  config->SetEditable(!element->IsReadOnly());
  const int result = RunDataPropertySheet(value, page_);
  // The configuration stays with the value after the sheet closes, so both flags go back to true
  // whatever the result was.
  config->SetLoadWhenEmbedded(true);
  config->SetEditable(true);
  Fill(constant_);
  return result == kModalOk;
}

// --- nested composite sheets -----------------------------------------------------------------

bool RunCompositeValueSheet(const VSmartPtr<VDialogData>& copy, const QString& typePath, bool editable,
                            QWidget* parent) {
  // A null copy or a configuration of another type counts as a cancelled sheet.
  auto* config = copy ? dynamic_cast<VConstantDlgConfig*>(copy->GetConfig().Get()) : nullptr;
  if (!config) return false;
  config->SetLoadWhenEmbedded(false);
  config->SetSecondText(typePath);
  config->SetEditable(editable);
  const int result = RunDataPropertySheet(copy.Get(), parent);
  config->SetLoadWhenEmbedded(true);
  config->SetEditable(true);
  // OK in a sheet opened for viewing reports false, so the caller does not take the copy.
  return result == kModalOk && editable;
}

// --- page -------------------------------------------------------------------------------------

VArrayConstant4PropPage::VArrayConstant4PropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kArrayControls, ArrayConstData::kNameEdit) {
  // Their reactions mark the page modified when the change stands.
  MarksChangesItself({ArrayConstData::kElementTypeCombo, ArrayConstData::kRuleCheck, ArrayConstData::kRuleCombo});
  if (VMaskedControlImpl* count = MaskedEdit(ArrayConstData::kCountEdit)) {
    // The minus sign can be typed, so a negative count such as -3 reaches ApplyCount and gets its
    // range message.
    count->SetAllowedChars(QStringLiteral("-1234567890"));
    connect(count, &QLineEdit::editingFinished, this, [this] { ApplyCount(); });
  }
  VReactionRows& rows = Reactions();
  rows.OnActivated(ArrayConstData::kElementTypeCombo, [this](int index) { OnElementTypeChanged(index); });
  SetReferenceButtonPictures(this, 0, ArrayConstData::kElementTypeButton);
  rows.OnClicked(ArrayConstData::kElementTypeButton, [this] { OnEditElementType(); });
  // The grid is a child of the page, which deletes it.
  grid_ = new VConstantValuesGrid(this, ArrayConstData::kValuesList);
  rows.OnClicked(ArrayConstData::kEditValue, [this] {
    if (grid_->EditSelected()) OnControlChanged();
  });
  rows.OnClicked(ArrayConstData::kDefineOrder, [this] { OnDefineOrder(); });
  rows.OnClicked(ArrayConstData::kRuleCheck, [this] { OnRuleBasedChanged(); });
  rows.OnActivated(ArrayConstData::kRuleCombo, [this](int index) { OnRuleChanged(index); });
  if (VMaskedControlImpl* size = MaskedEdit(ArrayConstData::kMaxSizeEdit)) size->SetAllowedChars(QStringLiteral("1234567890"));
}

void VArrayConstant4PropPage::ShowStructure() {
  VArrayConstant4DlgData* data = Data();
  if (!data) return;
  // The structure, not the maximum size the user may be typing.
  data->OfferKindsForRule();
  for (int id : {ArrayConstData::kCountEdit, ArrayConstData::kElementTypeCombo, ArrayConstData::kRuleCheck,
                 ArrayConstData::kRuleCombo})
    FieldToControl(id);
  grid_->Fill(data);
  // Comes last so that the control states are worked out from the structure just shown.
  UpdateControlStates();
}

bool VArrayConstant4PropPage::ToControls(VArrayConstant4DlgData&, bool) {
  FieldsToControls();
  ShowStructure();
  return true;
}

bool VArrayConstant4PropPage::FromControls(VArrayConstant4DlgData&, bool complete) {
  // An incomplete pass takes nothing and still succeeds, so a half-typed count raises no message.
  if (!complete) return true;
  // A changed count reshapes the array first; the fields then take what the controls show.
  return ApplyCount() && ControlsToFields();
}

void VArrayConstant4PropPage::OnRuleBasedChanged() {
  VArrayConstant4DlgData* data = Data();
  if (!data) return;
  ControlToField(ArrayConstData::kRuleCheck);
  // When the array cannot follow a rule, the flag is cleared in the data and the check box is set
  // back to match. The early return leaves the page unmodified.
  if (data->IsRuleBased() && !data->CanBeRuleBased()) {
    data->SetRuleBased(false);
    FieldToControl(ArrayConstData::kRuleCheck);
    return;
  }
  // The values equal to the fill value at the end are left to the rule.
  if (data->IsRuleBased()) data->SetNumberOfValues(data->ComputeRuleCount());
  ShowStructure();
  OnControlChanged();
}

void VArrayConstant4PropPage::OnRuleChanged(int index) {
  TakeChoice(index, &VArrayConstant4DlgData::GetRule, &VArrayConstant4DlgData::SetRule);
}

// The combo index goes to the setter unchanged, so the order of the combo's entries must match the
// numbers of the element kinds and of the rules.
void VArrayConstant4PropPage::TakeChoice(int index, int (VArrayConstant4DlgData::*get)() const,
                                         void (VArrayConstant4DlgData::*set)(int)) {
  VArrayConstant4DlgData* data = Data();
  // A combo reports activation even when the current entry is picked again; without this
  // comparison the setter would run and the page would be marked modified for no change.
  if (!data || index == (data->*get)()) return;
  (data->*set)(index);
  ShowStructure();
  OnControlChanged();
}

// Returns false only for a refused count; no data, a read-only constant or an unchanged count are
// all successes. Typing 5 over 3 sets five values and last explicit index 4, while typing 0 keeps
// that index at 0 instead of -1.
bool VArrayConstant4PropPage::ApplyCount() {
  VArrayConstant4DlgData* data = Data();
  QLineEdit* edit = Edit(ArrayConstData::kCountEdit);
  if (!data || !edit || data->IsReadOnly()) return true;
  const QString text = edit->text().trimmed();
  // Once the field's own signal has applied the count, the call from FromControls normally ends
  // here.
  if (text == data->GetNumberOfValues()) return true;
  bool ok = false;
  const long count = text.toLong(&ok);
  // An empty text, a lone minus or "1-2" fails the conversion, and "-1" converts but is below the
  // range. kMaxCount itself is accepted.
  if (!ok || count < 0 || count > ArrayConstData::kMaxCount) {
    ::ShowErrorMessage(const_text::kArraySizeRange);
    // Puts the stored count back, so the next call finds equal texts and does not repeat the
    // message.
    edit->setText(data->GetNumberOfValues());
    return false;
  }
  // An array that had no values starts out with numeric elements; the kind is set before the count
  // changes.
  if (data->GetNumberOfValues() == QLatin1String("0")) data->SetElementKind(ConstantKind::kNumeric);
  data->SetNumberOfValues(QString::number(count));
  // The last value is the fill value of a rule.
  data->SetLastExplicitIndex(std::max<int>(static_cast<int>(count) - 1, 0));
  ShowStructure();
  return true;
}

void VArrayConstant4PropPage::OnElementTypeChanged(int index) {
  TakeChoice(index, &VArrayConstant4DlgData::GetElementKind, &VArrayConstant4DlgData::SetElementKind);
}

void VArrayConstant4PropPage::OnEditElementType() {
  VArrayConstant4DlgData* data = Data();
  if (!data) return;
  TakeName();
  const int kind = data->GetElementKind();
  // Only arrays and records have an inner structure to edit as a template.
  if (kind != ConstantKind::kArray && kind != ConstantKind::kRecord) return;
  VSmartPtr<VDialogData> copy = data->CloneElementTemplate();
  // The sheet works on a clone, so cancelling or only viewing leaves the template and the elements
  // untouched.
  if (!RunCompositeValueSheet(copy, data->GetElementTypeText(), !data->IsReadOnly(), this)) return;
  data->SetElementTemplate(copy);
  ShowStructure();
  OnControlChanged();
}

void VArrayConstant4PropPage::OnDefineOrder() {
  VArrayConstant4DlgData* data = Data();
  QTableWidget* table = grid_->Table();
  if (!data || !table || data->IsReadOnly() || !data->CanDefineOrder()) return;
  VOrderModel order;
  // Each row appended below gives its value first and its type second, so these headings have to
  // come in the same order.
  for (const DefineOrderColumn& column : ArrayConstantValueColumns().defineOrder) {
    order.headings << *column.key;
    order.widths.insert(*column.key, column.width);
  }
  // Each row remembers its element: equal values keep a place each.
  std::vector<VArrayElementConstant4DlgData*> rows;
  for (int row = 0; row < table->rowCount(); ++row) {
    auto* element = dynamic_cast<VArrayElementConstant4DlgData*>(grid_->RowElement(row));
    // Gives up before the dialog opens when a row stands for something other than an array
    // element, since ReorderElements takes only those.
    if (!element) return;
    order.AppendRow({table->item(row, VConstantValuesGrid::kValueColumn)->text(),
                     table->item(row, VConstantValuesGrid::kTypeColumn)->text()},
                    row);
    rows.push_back(element);
  }
  VDefineOrderDialog dialog(&order, this);
  if (dialog.DoModal() != kModalOk) return;
  std::vector<VArrayElementConstant4DlgData*> moved;
  // An origin is the row number passed to AppendRow. If the last of three rows is moved to the
  // top, the origins are 2, 0, 1 and moved holds rows[2], rows[0], rows[1]. Numbers outside the
  // collected rows are dropped.
  for (int origin : order.Origins())
    if (origin >= 0 && origin < static_cast<int>(rows.size())) moved.push_back(rows[static_cast<std::size_t>(origin)]);
  // A refused order changes nothing on the page and does not mark it modified.
  if (!data->ReorderElements(moved)) return;
  ShowStructure();
  OnControlChanged();
}
