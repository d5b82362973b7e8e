/*
 * Puts a record constant on two property pages: one shows its leaf values in a grid, the other
 * lists its elements beside a nested sheet for the selected one. The pages work on the record's
 * dialog data. On the elements page, each button handler first commits the shown element through
 * CommitSelected, then changes the record, calls Refill to rebuild the rows from it and reports
 * the change. The order indexes held by the elements decide the sequence of the rows, so moving
 * and reordering change those indexes and not the list itself. An array or record value inside an
 * element is edited as a copy in its own sheet.
 */
#include "dialogs/constants/record_constant_sheet.h"

#include <QAbstractButton>
#include <algorithm>
#include <functional>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyle>

#include "core/constants/dialog_texts.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_strings.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/framework/select_dialog.h"
#include "util/message_box_runner.h"
#include "util/unique_names.h"

namespace {

using RecordConstData = VRecordConstant4DlgData;
using Page = VRecordElementConstantsPropPage;
using E = VRecordElementConstant4DlgData;

// The adapt button has no text here because the page constructor gives it an icon and a tooltip.
// The read-only edit beside it is filled by SetRecordType.
constexpr VControlSpec kRecordControls[] = {
    {7009, VCtl::Label, "Name:", 0, 0},
    {RecordConstData::kNameEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX},
    {RecordConstData::kValuesGroup, VCtl::Group, "Values:", 1, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {RecordConstData::kValuesList, VCtl::Table, "Record Constant Element|Value|Type", 2, 0, 3, kAnchorStretchX | kAnchorStretchY},
    {RecordConstData::kAdaptButton, VCtl::Button, "", 3, 0, 1, kAnchorMoveY},
    {RecordConstData::kAdaptedTypeEdit, VCtl::ReadOnlyEdit, "", 3, 1, 1, kAnchorStretchX | kAnchorMoveY},
    {RecordConstData::kEditValue, VCtl::Button, "Edit...", 3, 2, 1, kAnchorMoveX | kAnchorMoveY},
};

// The list with its buttons in one row under it; the nested sheet of the selected element takes
// the rest of the page.
constexpr auto kElementsControls = nested_page::ListBesideSheetControls(
    Page::kList, VCtl::NotifyList, "",
    {{Page::kNew, "New"},
     {Page::kMoveUp, "\u2191"},
     {Page::kMoveDown, "\u2193"},
     {Page::kDefineOrder, "Define Order..."},
     {Page::kDelete, "Delete"}});

// The order index is a read-only edit: it changes through the buttons of the elements page, not by
// typing. The value button gets its picture and tooltip in the page constructor.
constexpr VControlSpec kElementPageControls[] = {
    {7013, VCtl::Label, "Label:", 0, 0},
    {E::kLabelEdit, VCtl::NameEdit, "", 0, 1, 2, kAnchorStretchX},
    {7071, VCtl::Label, "Order Index:", 1, 0},
    {E::kOrderEdit, VCtl::ReadOnlyEdit, "", 1, 1, 2, kAnchorStretchX},
    {7074, VCtl::Label, "Element Type:", 2, 0},
    {E::kKindCombo, VCtl::Combo, "", 2, 1, 1, kAnchorStretchX},
    {E::kValueButton, VCtl::Button, "", 2, 2, 1, kAnchorMoveX},
};

// Only these two kinds have a structure that opens in a sheet of its own. The value button's state
// and OnEditValue both depend on this test, so they must keep using the same one.
bool IsComposite(int kind) { return kind == ConstantKind::kArray || kind == ConstantKind::kRecord; }

}  // namespace

// --- values page ------------------------------------------------------------------------------

VRecordConstant4PropPage::VRecordConstant4PropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kRecordControls, RecordConstData::kNameEdit) {
  grid_ = new VConstantValuesGrid(this, RecordConstData::kValuesList);
  // EditSelected tells whether a value was changed; without a change the page is not marked.
  Reactions().OnClicked(RecordConstData::kEditValue, [this] {
    if (grid_->EditSelected()) OnControlChanged();
  });
  if (QWidget* adapt = Control(RecordConstData::kAdaptButton)) {
    adapt->setToolTip(tr("Adapt structure of record type..."));
    if (auto* b = qobject_cast<QAbstractButton*>(adapt)) b->setIcon(adapt->style()->standardIcon(QStyle::SP_BrowserReload));
  }
  Reactions().OnClicked(RecordConstData::kAdaptButton, [this] { OnAdaptToRecordType(); });
}

// Keeps the type for the next preselection and shows its name, but leaves the record's elements
// alone. Null empties the edit.
void VRecordConstant4PropPage::SetRecordType(mr::objsrv::IElement* type) {
  recordType_ = type;
  QString name;
  if (type) type->GetShortName(&name);
  if (QLineEdit* edit = Edit(RecordConstData::kAdaptedTypeEdit)) edit->setText(type ? tr("Adapted Type: ") + name : QString());
}

// Collects the candidate types, lets the user pick one, asks for confirmation and then has the
// data rebuild its elements. Every early return up to the confirmation leaves the elements as they
// are.
void VRecordConstant4PropPage::OnAdaptToRecordType() {
  VRecordConstant4DlgData* data = Data();
  if (!data || data->IsReadOnly()) return;
  // Every record data type of the workspace: application records and structures.
  VDataItemSet items;
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  // Choosing none gives an empty result, so the chosen type stays null: the adapted type is
  // cleared and the elements stay.
  config->SetOffersNone(true);
  {
    // The access object lives only in this block, so it is gone before the modal dialog opens and
    // waits for the user.
    VWspReadAccess access;
    mr::com::ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
    mr::com::ComPtr<mr::objsrv::ICollection> types;
    if (!model || FAILED(model->GetElementsOfKind(mr::objsrv::kind::kDataType, &types)) || !types) return;
    for (const mr::com::ComPtr<mr::objsrv::IElement>& t : vmodel::Items(types.Get())) {
      if (!IsDataTypeCategory15Or16(t.Get())) continue;
      VSmartPtr<VDataItem> item = VDataManager::WrapObject(t.Get());
      if (!item) continue;
      items.insert(item);
      // The type chosen last time is found by comparing model objects and comes up preselected.
      if (recordType_ && ModelObjectEqual(t.Get(), recordType_.Get())) config->Preselection().insert(item->GetKey());
    }
  }
  VDataItemSelectDlg dialog(this, &items, config);
  // An empty result passes this check on purpose, as it stands for the choice of none; only a
  // cancel or more than one item ends here.
  if (dialog.DoModal() != IDOK || dialog.GetResult().size() > 1) return;
  mr::com::ComPtr<mr::objsrv::IElement> chosen;
  if (!dialog.GetResult().empty()) chosen = (*dialog.GetResult().begin())->GetObject();
  SetRecordType(chosen.Get());
  if (!chosen) return;
  QString name;
  chosen->GetShortName(&name);
  if (AskYesNo(const_text::kAdaptToRecordType, {name}) != IDYES) return;
  if (!data->AdaptToRecordType(chosen.Get())) {
    ::ShowErrorMessage(const_text::kCyclicRecordType, {name});
  }
  // Runs after a failed adaptation too, because by its declaration that leaves the record without
  // elements and the grid must not show the old ones.
  grid_->Fill(data);
  UpdateControlStates();
  OnControlChanged();
}

// The grid is filled on every call, whatever the flag says, because the elements page may have
// changed the values in the meantime.
bool VRecordConstant4PropPage::ToControls(VRecordConstant4DlgData& data, bool) {
  grid_->Fill(&data);
  return true;
}

// --- element page and its nested sheet --------------------------------------------------------

VRecordElementConstant4PropPage::VRecordElementConstant4PropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Properties"), kElementPageControls, owner, E::kLabelEdit) {
  ExchangeOnlyWhenComplete();
  // OnKindChanged reports the change itself, so picking the kind the element already has marks
  // nothing as changed.
  MarksChangesItself({E::kKindCombo});
  Reactions().OnActivated(E::kKindCombo, [this](int kind) { OnKindChanged(kind); });
  SetReferenceButtonPictures(this, 0, E::kValueButton);
  if (QWidget* button = Control(E::kValueButton)) button->setToolTip(tr("Properties"));
  Reactions().OnClicked(E::kValueButton, [this] { OnEditValue(); });
}

// The control states come after the fields because the value button depends on the kind of the
// element now shown.
bool VRecordElementConstant4PropPage::ToControls(E&, bool) {
  FieldsToControls();
  UpdateControlStates();
  return true;
}

bool VRecordElementConstant4PropPage::FromControls(E& element, bool) {
  // When the controls cannot be taken over, the element's value is not touched.
  if (!ControlsToFields()) return false;
  // A kind the combo shows that the value does not have yet gives the element a value of it.
  element.SetValueKind(element.GetValueKind(), true);
  return true;
}

// The base class sets its states first so that the settings here have the last word. The value
// button ignores the read-only state: an array or record in a read-only constant can still be
// opened to look at.
void VRecordElementConstant4PropPage::UpdateControlStates() {
  VMerovanDataNestedPropPage::UpdateControlStates();
  E* element = Element();
  const bool writable = element && !element->IsReadOnly();
  SetControlEditable(E::kLabelEdit, writable);
  SetControlEditable(E::kKindCombo, writable);
  SetControlEditable(E::kValueButton, element && IsComposite(element->GetValueKind()));
}

// A new kind discards the former value with everything below it. The states are updated afterwards
// because the value button follows the kind: going from an array to a plain kind turns it off.
void VRecordElementConstant4PropPage::OnKindChanged(int kind) {
  E* element = Element();
  if (!element || kind == element->GetValueKind()) return;
  element->SetValueKind(kind, true);
  UpdateControlStates();
  OnControlChanged();
}

// Needs the owning record, which supplies the type text and the read-only state for the value's
// sheet. An element without a record, a value or a composite kind does nothing here.
void VRecordElementConstant4PropPage::OnEditValue() {
  E* element = Element();
  VRecordConstant4DlgData* record = element ? element->GetRecord() : nullptr;
  if (!record || !IsComposite(element->GetValueKind()) || !element->GetValue()) return;
  // The sheet edits this clone, so leaving it without OK keeps the element's value with no undo
  // step needed.
  VSmartPtr<VDialogData> copy = element->GetValue()->Clone();
  QWidget* parent = GetOuterSheet() ? static_cast<QWidget*>(GetOuterSheet()) : this;
  if (!RunCompositeValueSheet(copy, record->GetElementTypeText(), !record->IsReadOnly(), parent)) return;
  element->SetCompositeValue(copy, true);
  OnControlChanged();
}

VRecordElementConstant4NestedPropSheet::VRecordElementConstant4NestedPropSheet(VNotifyParent* owner)
    : VElementNestedSheetOf(owner, new VRecordElementConstant4PropPage(owner), false) {}

// --- elements page ----------------------------------------------------------------------------

VRecordElementConstantsPropPage::VRecordElementConstantsPropPage(VSmartPtr<VDialogData> data)
    : VTypedDataPage(std::move(data), kTemplateId, tr("Record Elements"), std::span<const VControlSpec>(kElementsControls),
                     {kList, 45, "Label", true, true, 200}, RecordElementConstantsColumns()) {
  List()->setMinimumHeight(140);
  for (int id : {kMoveUp, kMoveDown})
    if (QWidget* button = Control(id)) button->setMaximumWidth(32);
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) grid->setColumnStretch(5, 1);
  // The element's page needs room for its labels and its kind.
  if (QWidget* frame = Control(nested_page::kSheetFrame)) frame->setMinimumWidth(300);
  // The pointer is kept so that Refill and CommitSelected can tell whether the sheet now shown is
  // the element sheet.
  SetChildSheet(elementSheet_ = new VRecordElementConstant4NestedPropSheet(this));
  const std::pair<int, std::function<void()>> buttons[] = {{kNew, [this] { OnNew(); }},
                                                          {kDelete, [this] { OnDelete(); }},
                                                          {kMoveUp, [this] { OnMove(-1); }},
                                                          {kMoveDown, [this] { OnMove(1); }},
                                                          {kDefineOrder, [this] { OnDefineOrder(); }}};
  for (const auto& [id, slot] : buttons) Reactions().OnClicked(id, slot);
}

// Gives -1 for null and for a child that is no record element.
int VRecordElementConstantsPropPage::PositionOf(const VDialogData* child) const {
  const auto* element = dynamic_cast<const E*>(child);
  return element ? element->GetOrderIndex() : -1;
}

// Null when the row's child is no record element, so callers check the result before using it.
E* VRecordElementConstantsPropPage::Selected() const { return dynamic_cast<E*>(RowChild(SelectedRow())); }

// Rebuilds all rows from the record and then selects the given element; null leaves no row
// selected. The data must already be committed, as the rows show what the record holds.
void VRecordElementConstantsPropPage::Refill(const E* select) {
  VRecordConstant4DlgData* record = Data();
  MakeColumns();
  List()->DeleteAllItems();
  if (record) {
    // Sorting comes before the loop so that the rows are added by order index, even right after
    // two indexes were exchanged.
    record->SortElements();
    for (E* element : record->Elements()) AddRow(element);
  }
  // Replaces a sort the user chose by a header click with the one by index, the only one in which
  // UpdateMoveButtons allows moving.
  List()->SortByColumn(0, true);
  if (select)
    SelectRowOf(select);
  else
    SelectOnlyRow(-1);
  // The element shown already shows what it holds now; another is shown in its place.
  VMerovanDataNestedPropSheet* shown = GetCurrentNestedSheet();
  if (select && Selected() == select && shown == elementSheet_ && shown->GetDlgData().Get() == select) {
    elementSheet_->UpdatePages();
    // SelectionChanged is not called on this path, so the buttons have to be updated here; after a
    // move the element is the same but its index is new.
    UpdateMoveButtons();
  } else {
    SelectionChanged();
  }
}

// Without a selection the order is -1, which turns both move buttons off. With three elements,
// index 0 allows only down (0 < 2), index 1 allows both and index 2 allows only up.
void VRecordElementConstantsPropPage::UpdateMoveButtons() {
  VRecordConstant4DlgData* record = Data();
  const bool writable = record && !record->IsReadOnly();
  const int count = List()->GetItemCount();
  const E* selected = Selected();
  const int order = selected ? selected->GetOrderIndex() : -1;
  SetControlEditable(kNew, writable);
  SetControlEditable(kDelete, writable && selected);
  // Under another sort the neighbouring row need not be the neighbour by order index, so up and
  // down would not match what the user sees.
  const bool byIndex = List()->GetSortColumn() == 0;
  SetControlEditable(kMoveUp, writable && byIndex && order > 0);
  SetControlEditable(kMoveDown, writable && byIndex && order >= 0 && order < count - 1);
  SetControlEditable(kDefineOrder, writable && count > 1);
}

void VRecordElementConstantsPropPage::UpdateControlStates() {
  VTypedDataPage::UpdateControlStates();
  UpdateMoveButtons();
}

// Returns true when no element is shown, so callers can go on with an empty selection. A false
// result means that the caller must leave the record and the rows as they are.
bool VRecordElementConstantsPropPage::CommitSelected() {
  VMerovanDataNestedPropSheet* shown = GetCurrentNestedSheet();
  E* element = shown == elementSheet_ ? dynamic_cast<E*>(shown->GetDlgData().Get()) : nullptr;
  if (!element) return true;
  // The name is read before the commit, which may change it. The context texts are renewed only
  // when it differs.
  const QString before = element->GetName();
  if (!CommitShown()) return false;
  if (element->GetName() != before)
    if (VRecordConstant4DlgData* record = Data()) record->UpdateContextTexts();
  return true;
}

bool VRecordElementConstantsPropPage::DataToControls(bool complete) {
  VRecordConstant4DlgData* record = Data();
  if (!record) return false;
  // Back from the values page the element shown stays shown while the record still holds it.
  const auto elements = record->Elements();
  // A complete load drops the earlier selection and starts at the first element.
  E* selected = complete ? nullptr : Selected();
  const bool keep = selected && std::find(elements.begin(), elements.end(), selected) != elements.end();
  // A selected element that the record no longer holds gives way to the first one; an empty record
  // passes null and clears the selection.
  Refill(keep ? selected : elements.empty() ? nullptr : elements.front());
  return true;
}

bool VRecordElementConstantsPropPage::ControlsToData(bool) {
  // A label that is no short name keeps the user on the page.
  if (!CommitSelected()) return false;
  // The rows are built again so that a label just committed appears in the list.
  Refill(Selected());
  return true;
}

void VRecordElementConstantsPropPage::OnNew() {
  VRecordConstant4DlgData* record = Data();
  // The commit comes before the names are collected, so a label just typed counts as taken when
  // the new one is formed.
  if (!record || !CommitSelected()) return;
  QStringList names;
  for (E* e : record->Elements()) names << e->GetName();
  const QString name = MakeUniqueName(names, QLatin1String(E::kDefaultLabel));
  if (!name.isEmpty()) {
    // The count before adding is the next free index: with elements 0 to 2 the new one gets 3 and
    // comes last.
    VSmartPtr<E> element(new E(record, static_cast<int>(record->Elements().size())));
    // A new element has no value before Load, so this must happen before it joins the record and
    // gets a row.
    element->Load(false);
    element->SetName(name);
    if (record->AddElement(element)) Refill(element.Get());
  }
  OnControlChanged();
}

void VRecordElementConstantsPropPage::OnDelete() {
  VRecordConstant4DlgData* record = Data();
  E* element = Selected();
  if (!record || !element || !CommitSelected()) return;
  // Read before the removal, since the element must not be used after RemoveElement.
  const int order = element->GetOrderIndex();
  // The nested sheet is given no data first, so it does not keep showing an element that is
  // leaving the record.
  SelectSheet(0, nullptr);
  record->RemoveElement(element);
  const auto elements = record->Elements();
  // Selects the element that moved into the gap, or the new last one. Of three elements, deleting
  // index 1 selects index 1, formerly 2; deleting index 2 gives min(2, 1) = 1. The empty case is
  // handled first because size() - 1 would wrap around.
  Refill(elements.empty() ? nullptr : elements[std::min<std::size_t>(order, elements.size() - 1)]);
  OnControlChanged();
}

void VRecordElementConstantsPropPage::OnMove(int step) {
  VRecordConstant4DlgData* record = Data();
  E* element = Selected();
  if (!record || !element || !CommitSelected()) return;
  // When the element has no neighbour on that side, nothing is refilled and no change is reported.
  if (!record->MoveElement(element, step)) return;
  Refill(element);
  OnControlChanged();
}

void VRecordElementConstantsPropPage::OnDefineOrder() {
  VRecordConstant4DlgData* record = Data();
  if (!record || !CommitSelected()) return;
  // The labels as the rows show them, under the table's key ("Label"). The rows come back by
  // where they came from, not by their labels: elements with equal (or empty) labels keep apart.
  const std::optional<QList<int>> rows = AskOrderOfRows(GetSheet() ? static_cast<QWidget*>(GetSheet()) : this);
  if (!rows) return;
  std::vector<E*> reordered;
  // Each number is the row an element came from, so rows A, B, C with the answer 2, 0, 1 become C,
  // A, B. The list must stay unchanged until this loop is done, or the numbers would point to
  // other elements.
  for (int origin : *rows) reordered.push_back(dynamic_cast<E*>(RowChild(origin)));
  E* selected = Selected();
  if (!record->ReorderElements(reordered)) return;
  Refill(selected);
  OnControlChanged();
}

// The button's state decides, so the key follows the same conditions as a click: a writable record
// and a selected element. Other keys, and Delete with a modifier, go to the base class.
void VRecordElementConstantsPropPage::keyPressEvent(QKeyEvent* event) {
  // The Delete key deletes the selected element when Delete may.
  if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier)
    if (QWidget* b = Control(kDelete); b && b->isEnabled()) {
      event->accept();
      OnDelete();
      return;
    }
  VTypedDataPage::keyPressEvent(event);
}
