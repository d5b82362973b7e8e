/*
 * Holds the dialog data of an application record and its elements, and the pages that edit them.
 * The sheet creates one record data object and hands it to both pages, so the element list page
 * works on the same list that the record later stores. The selected element is edited in a nested
 * sheet; adding, moving and reordering first commit that sheet, change the record's list next and
 * bring the rows in line last. The model is written only by the record's store, which first
 * creates a missing data type, then writes the record's own values and then its elements.
 */
#include "dialogs/datatypes/record_type.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/bo/model_access.h"
#include "core/constants/patterns.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/element_load.h"
#include "dialogs/framework/rename_checks.h"

using namespace model_names;
using agg::ElementPtr;

namespace {

// The record role of a data type: its detail object as a record (null when it is none).
ElementPtr RecordDetail(IElement* dataType) {
  // Null and elements that are no data type end here, so callers may pass their element unchecked
  // and the detail is asked only of a data type.
  if (!dataType || !bo::Answers<mr::objsrv::IDataType>(dataType)) return nullptr;
  return agg::DetailOf(dataType, mr::objsrv::IApplicationRecordDetail::kIid);
}

}  // namespace

// --- element -----------------------------------------------------------------------------------

VRecordElementAppDlgData::VRecordElementAppDlgData(VRecordAppDlgData* record) : record_(record) {
  name_ = LoadResourceString(agg_text::kRecordElementName);
  // A new element follows the record's state at this moment; without a record it keeps the base's
  // default.
  if (record_) editable_ = !record_->IsReadOnly();
  BindFields();
}

VRecordElementAppDlgData::VRecordElementAppDlgData(VRecordAppDlgData* record, const VSmartPtr<VDataItem>& item,
                                                   bool editable)
    : VDlgDataOf(item, VSmartPtr<VDataItem>(), editable), record_(record) {
  name_ = LoadResourceString(agg_text::kRecordElementName);
  BindFields();
}

VRecordElementAppDlgData::VRecordElementAppDlgData(const VRecordElementAppDlgData& other)
    : VDlgDataOf(other),
      swIntendedResolution(other.swIntendedResolution),
      type(other.type),
      displayFormat(other.displayFormat),
      record_(other.record_) {
  BindFields();
}

// Called from each constructor after record_ is set, because the candidate function below captures
// that pointer by value.
void VRecordElementAppDlgData::BindFields() {
  using Page = VRecordElementAppPropPage;
  swIntendedResolution.Bind(Page::kResolutionEdit).LeaveOutWhenEmpty();
  displayFormat.Bind(Page::kDisplayFormatEdit).LeaveOutWhenEmpty();
  type.BindControl(Page::kTypeEdit);
  // The record outlives its elements' data.
  type.SetCandidates([record = record_] {
    VDataItemDlgDataList list;
    // The record's element is fetched when the candidates are asked for, not at binding, so a
    // record created in between is taken into account. Without a record the list stays empty.
    if (record) agg::CollectElementTypeCandidates(record->GetElement().Get(), &list);
    return list;
  });
}

bool VRecordElementAppDlgData::Load(bool complete) {
  // Hands the loader the element only if it answers as a record element, otherwise null, so
  // LoadFields is not pointed at a foreign kind.
  const auto recordElement = [this] {
    return bo::Answers<mr::objsrv::IRecordElement>(GetElement().Get()) ? GetElement() : nullptr;
  };
  return LoadFromElement(*this, complete, recordElement, [this](IElement* element) {
    LoadFields(element);
    return true;
  });
}

// Stops at the first failed check and returns the id of the control to correct, or -1 when the
// element is valid. The name comes first, then the type, the clash with other elements, the base
// checks, the resolution and the display format.
int VRecordElementAppDlgData::Validate() {
  using Page = VRecordElementAppPropPage;
  if (const int r = CheckShortName(name_, Page::kNameEdit); r != -1) return r;
  if (const int r = CheckReadOnlyReferences(name_, Page::kNameEdit); r != -1) return r;
  if (!type) {
    ShowErrorMessage(agg_text::kElementTypeMissing, {GetKindCaption()});
    return Page::kTypeEdit;
  }
  if (record_) {
    const auto others = record_->Elements();
    for (const auto& other : others) {
      // The element is itself in the list and is skipped by address, or it would clash with its
      // own name. Case is ignored: "Speed" and "speed" count as the same name.
      if (other.Get() == this || QString::compare(other->GetName(), name_, Qt::CaseInsensitive) != 0) continue;
      ShowErrorMessage(agg_text::kNameInRecord, {GetKindCaption(), record_->GetKindCaption(), name_});
      return Page::kNameEdit;
    }
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckResolution(swIntendedResolution, Page::kResolutionEdit); r != -1) return r;
  return CheckDisplayFormat(displayFormat, Page::kDisplayFormatEdit);
}

QString VRecordElementAppDlgData::GetToolTipText(int, int controlId) const {
  return agg::ReferenceGroupToolTip(controlId, VRecordElementAppPropPage::kTypeEdit, agg_text::kDataTypeLabel, type.Get(),
                                    dtype_text::kPackageLine);
}

// The type edit only displays the reference, which is changed through its buttons. The properties
// button depends on the reference alone, so the type can be looked at even when the element is
// read-only.
bool VRecordElementAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == VRecordElementAppPropPage::kTypeEdit) return true;
  if (controlId == VRecordElementAppPropPage::kTypeProperties) return !type;
  return IsReadOnly();
}

// --- record ------------------------------------------------------------------------------------

VRecordAppDlgData::VRecordAppDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config),
      elements(VRecordElementsAppPropPage::kList, kind::kApplicationRecordElement,
               LoadResourceString(agg_text::kRecordElementName)),
      calibrationAccess_(VRecordAppPropPage::kCalibrationCombo, Prop::CalibrationAccess, kCalibrationAccessValues, 3) {
  elements.KeepsOrder();
  calibrationAccess_.Set(0);
}

VRecordAppDlgData::VRecordAppDlgData(const VRecordAppDlgData& other)
    : VDlgDataOf(other), elements(other.elements), calibrationAccess_(other.calibrationAccess_) {
  // Elements taken over from the other record would still point to it through their record_, so
  // the copied list is emptied.
  elements.Clear();
}

bool VRecordAppDlgData::Load(bool complete) {
  // The detail serves only as a test. What gets loaded is the data type element itself, since the
  // record's values and elements are read from there.
  const auto record = [this] { return RecordDetail(GetElement().Get()) ? GetElement() : nullptr; };
  return LoadFromElement(*this, complete, record, [this](IElement* e) {
    LoadFields(e);
    // A read-only record makes its elements read-only too.
    elements.Load(this, e, !IsReadOnly());
    return true;
  });
}

// Covers the record's own name only; the checks of an element are in
// VRecordElementAppDlgData::Validate.
int VRecordAppDlgData::Validate() {
  return ValidateNameAndSiblings(kind::kDataType, VRecordAppPropPage::kNameEdit);
}

void VRecordAppDlgData::StoreName() {
  // Must come before the base call, which writes the name. No result is looked at here, so a
  // refusal has to leave by an exception.
  RefuseRenameUnderReadOnlyReferrers(*this);
  VDialogData::StoreName();
}

// Returns false for an empty name, when nothing was created or when the new type has no record
// detail. Only a type that passes these tests becomes this object's element.
bool VRecordAppDlgData::CreateElement() {
  if (name_.isEmpty()) return false;
  ElementPtr record = agg::CreateDataType(GetPackageItem(), name_, 15);
  if (!record) return false;
  if (!RecordDetail(record.Get())) return false;
  SetElement(record);
  // The key is read at once so that key_ belongs to the new element; a failure throws.
  ThrowIfFailed(GetElement()->GetKey(&key_));
  return HasElement();
}

bool VRecordAppDlgData::Store(bool complete) {
  // Lives until the function returns and so spans both the creation and the writes below.
  VWspReadAccess access;
  // The result is not needed, as the next line tests for the element itself.
  if (!HasElement()) CreateElement();
  if (!HasElement()) return false;
  VDialogData::Store(complete);
  // A read-only record counts as stored: the base part has run, while its values and elements stay
  // untouched.
  if (IsReadOnly()) return true;
  IElement* record = GetElement().Get();
  if (!RecordDetail(record)) return false;
  StoreFields(record);
  // An element's own Store does nothing, so this callback is where its type, display format and
  // resolution reach the model.
  elements.Store(record, [](VRecordElementAppDlgData* e, IElement* element) { e->StoreFields(element); });
  return true;
}

// --- record page -------------------------------------------------------------------------------

namespace {

// The doubled ampersand in the group title shows as one, because Qt takes a single one as the mark
// of a shortcut key.
constexpr VControlSpec kRecordTypeControls[] = {
    {6961, VCtl::Label, "Name:", 0, 0},
    {VRecordAppPropPage::kNameEdit, VCtl::NameEdit, "", 0, 1, 1, kAnchorStretchX},
    {6963, VCtl::Group, "Measurement&&Calibration", 1, 0, 2, kAnchorStretchX},
    {6964, VCtl::Label, "Calibration Access:", 2, 0},
    {VRecordAppPropPage::kCalibrationCombo, VCtl::Combo, "", 2, 1},
};

}  // namespace

VRecordAppPropPage::VRecordAppPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kRecordTypeControls, kNameEdit) {
  // The combo is filled from the same table the field uses, which keeps index and code equal:
  // entry 2 is "ReadWrite" and code 2.
  Reactions().EnumItems(kCalibrationCombo, kCalibrationAccessValues);
}

// --- element page ------------------------------------------------------------------------------

namespace {

using ElementPage = VRecordElementAppPropPage;

constexpr VControlSpec kElementControls[] = {
    {6966, VCtl::Label, "Name:", 0, 0},
    {ElementPage::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {7163, VCtl::Label, "Display Format:", 1, 0},
    {ElementPage::kDisplayFormatEdit, VCtl::MaskedEdit, "", 1, 1, 4, kAnchorStretchX, {}, 128},
    {6959, VCtl::Label, "Sw Intended Res.:", 2, 0},
    {ElementPage::kResolutionEdit, VCtl::MaskedEdit, "", 2, 1, 4, kAnchorStretchX, {}, 128},
    {6968, VCtl::Group, "Data Type", 3, 0, 5, kAnchorStretchX},
    {ElementPage::kTypeEdit, VCtl::Reference, "", 4, 0, 2, kAnchorStretchX,
     {ElementPage::kSelectType, ElementPage::kNewType, ElementPage::kTypeProperties}, 0, 1, agg::kElementTypeCommands},
};

}  // namespace

VRecordElementAppPropPage::VRecordElementAppPropPage(VNotifyParent* owner)
    : VTypedNestedPage(kTemplateId, tr("Properties"), kElementControls, owner, kNameEdit) {
  ExchangeOnlyWhenComplete();
  SetFormatAndResolutionMasks(this, kDisplayFormatEdit, kResolutionEdit);
  // The type's edit takes the group's width; its buttons keep to the right, small.
  if (auto* group = findChild<QGroupBox*>(QString::number(6968)))
    if (auto* grid = qobject_cast<QGridLayout*>(group->layout())) grid->setColumnStretch(0, 1);
  // Control(id) is used without a null test, so these three ids must stay in the type row of
  // kElementControls.
  for (int id : {kSelectType, kNewType, kTypeProperties}) Control(id)->setMaximumWidth(32);
}

VRecordElementAppNestedPropSheet::VRecordElementAppNestedPropSheet(VNotifyParent* owner)
    : VElementNestedSheetOf(owner, new VRecordElementAppPropPage(owner), true) {}

// --- element list page -------------------------------------------------------------------------

namespace {

using ListPage = VRecordElementsAppPropPage;

// The list with its buttons in one row under it (column 5 takes the list's share of the spare
// width), and the nested sheet of the selected element beside them.
constexpr auto kRecordTypeElementsControls = nested_page::ListBesideSheetControls(
    ListPage::kList, VCtl::NotifyList, "",
    {{ListPage::kNew, "New"},
     {ListPage::kMoveUp, "\u2191"},
     {ListPage::kMoveDown, "\u2193"},
     {ListPage::kDefineOrder, "Define Order..."},
     {ListPage::kDelete, "Delete"}},
    true);

}  // namespace

VRecordElementsAppPropPage::VRecordElementsAppPropPage(VSmartPtr<VDialogData> data)
    : VTypedDataPage(std::move(data), kTemplateId, tr("Record Elements"),
                       std::span<const VControlSpec>(kRecordTypeElementsControls), {kList, 50, "Name", true, false, 0}) {
  for (int id : {kMoveUp, kMoveDown}) Control(id)->setMaximumWidth(32);
  if (auto* grid = qobject_cast<QGridLayout*>(this->layout())) {
    grid->setColumnStretch(1, 0);
    // Columns 5 and 6 are weighted 2 to 3, roughly 40 and 60 percent of the width they share.
    grid->setColumnStretch(5, 2);
    grid->setColumnStretch(6, 3);
  }
  // The element's page needs room for its labels and its type reference row.
  if (QWidget* frame = Control(nested_page::kSheetFrame)) frame->setMinimumWidth(340);
  SetChildSheet(elementSheet_ = new VRecordElementAppNestedPropSheet(this));
  const std::pair<int, void (VRecordElementsAppPropPage::*)()> buttons[] = {
      {kNew, &ListPage::OnNew},       {kDelete, &ListPage::OnDelete},          {kMoveUp, &ListPage::OnMoveUp},
      {kMoveDown, &ListPage::OnMoveDown}, {kDefineOrder, &ListPage::OnDefineOrder}};
  // The member pointer is copied into the lambda, because the buttons array is gone once the
  // constructor returns.
  for (const auto& [id, slot] : buttons) Reactions().OnClicked(id, [this, slot = slot] { (this->*slot)(); });
}

VRecordElementAppDlgData* VRecordElementsAppPropPage::RowElement(int row) const {
  // The cast relies on RefreshList, which fills the rows from the record's elements.
  return static_cast<VRecordElementAppDlgData*>(RowChild(row));
}

// Gives the place in the record's list, not the row, which may differ while another column sorts
// the list; -1 without a record.
int VRecordElementsAppPropPage::PositionOf(const VDialogData* child) const {
  return Record() ? Record()->elements.IndexOf(child) : -1;
}

bool VRecordElementsAppPropPage::DataToControls(bool complete) {
  // A partial exchange leaves the rows and the selection alone.
  if (!complete) return true;
  RefreshList(true);
  if (List()->GetItemCount() > 0) {
    SelectOnlyRow(0);
    SelectionChanged();
  } else {
    // An empty list has no row to select, so the move buttons are set directly.
    UpdateMoveButtons();
  }
  return true;
}

void VRecordElementsAppPropPage::RefreshList(bool sort) {
  VRecordAppDlgData* record = Record();
  // Done before the record test, so that without a record the list ends up empty. The rows are new
  // afterwards, which is why callers select one again.
  List()->DeleteAllItems();
  if (!record) return;
  for (const auto& e : record->Elements()) AddRow(e.Get());
  if (sort) List()->SortByColumn(0, true);
}

void VRecordElementsAppPropPage::UpdateMoveButtons() {
  VRecordAppDlgData* record = Record();
  const int p = record ? record->elements.IndexOf(RowElement(SelectedRow())) : -1;
  // Moving is offered only while column 0 sorts the list: only then does one row up or down mean
  // the same step in the record.
  const bool movable = record && !record->IsReadOnly() && List()->GetSortColumn() == 0;
  // With three elements, position 0 allows only down, 1 allows both and 2 only up. With no
  // selection p is -1 and both are off.
  SetControlEditable(kMoveUp, movable && p > 0);
  SetControlEditable(kMoveDown, movable && p >= 0 && p < List()->GetItemCount() - 1);
}

void VRecordElementsAppPropPage::OnNew() {
  VRecordAppDlgData* record = Record();
  if (!record) return;
  // Edits in the nested sheet are committed before the selection moves on; if that fails, no
  // element is added and the shown one stays.
  if (SelectedRow() >= 0 && !CommitShown()) return;
  VSmartPtr<VRecordElementAppDlgData> element(new VRecordElementAppDlgData(record));
  element->Load();
  // An empty result leaves the rows and the selection as they were.
  if (!record->elements.AddNamed(record, VSmartPtr<VDialogData>(element.Get()),
                                 LoadResourceString(agg_text::kRecordElementName))
           .isEmpty()) {
    RefreshList(true);
    SelectRowOf(element.Get());
    SelectionChanged();
  }
  OnControlChanged();
}

void VRecordElementsAppPropPage::OnDelete() {
  VRecordAppDlgData* record = Record();
  if (!record) return;
  int row = SelectedRow();
  int next = 0;
  if (row >= 0) {
    VRecordElementAppDlgData* element = RowElement(row);
    if (!element) return;
    // Takes the element off the nested sheet before the record lets go of it, so the sheet does
    // not keep data that may be gone. Its edits are not committed, as they go with the element.
    SelectSheet(0, nullptr);
    record->elements.Remove(element);
    List()->DeleteItem(row);
    next = row;
  }
  RenumberRows();
  // The row that moved up is selected next. Deleting row 2 of three leaves two rows, so next falls
  // from 2 to 1; deleting the only row gives -1 and selects nothing. If no row was selected at
  // all, row 0 is taken.
  if (next >= List()->GetItemCount()) next = List()->GetItemCount() - 1;
  if (next >= 0) SelectOnlyRow(next);
  SelectionChanged();
  OnControlChanged();
}

void VRecordElementsAppPropPage::Move(bool up) {
  VRecordAppDlgData* record = Record();
  if (!record || !CommitShown()) return;
  if (VRecordElementAppDlgData* element = RowElement(SelectedRow())) {
    // Changes the order in the record by one place; UpdateMoveButtons keeps the buttons off at the
    // ends.
    record->elements.Move(record->elements.IndexOf(element), up ? -1 : 1);
    // The new numbers must be in the rows before the sort, which then puts them in the record's
    // order. The selection follows the element, not the row.
    RenumberRows();
    List()->SortByColumn(0, true);
    SelectRowOf(element);
  }
  SelectionChanged();
  OnControlChanged();
}

void VRecordElementsAppPropPage::OnMoveUp() { Move(true); }
void VRecordElementsAppPropPage::OnMoveDown() { Move(false); }

void VRecordElementsAppPropPage::OnDefineOrder() {
  VRecordAppDlgData* record = Record();
  if (!record || !CommitShown()) return;
  const std::optional<QList<int>> order = AskOrder();
  // Without an answer the order stays as it is.
  if (!order) return;
  // Remembered before RefreshList deletes the rows, after which the selected row could no longer
  // tell its element.
  VRecordElementAppDlgData* selected = RowElement(SelectedRow());
  record->elements.Reorder(*order);
  RefreshList(true);
  SelectRowOf(selected);
  SelectionChanged();
  OnControlChanged();
}

bool VRecordElementsAppPropPage::ControlsToData(bool complete) {
  if (!complete) return true;
  // Only the nested sheet can hold uncommitted input; the list's buttons have already changed the
  // record's data.
  if (!CommitShown()) return false;
  return true;
}

// --- sheet -------------------------------------------------------------------------------------

VRecordAppPropSheet::VRecordAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VRecordAppDlgData(config)), parent) {
  AddDataPage(new VRecordAppPropPage(GetDlgData()));
  AddDataPage(elements_ = new VRecordElementsAppPropPage(GetDlgData()));
  // An embedded configuration gets no pages besides the two above; otherwise the package and
  // description pages follow.
  AddSheetPages(*this, {},
                agg::IsEmbeddedConfig(config) ? sheet_pages::kOwnPagesOnly : sheet_pages::kPackageAndDescription,
                config);
}

