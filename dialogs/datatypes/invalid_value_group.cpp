/*
 * Edits the invalid value of a data type as one row of text edit, kind combo and button. The field
 * holds the constant and its kind, offers the kinds that suit the type and moves the value between
 * model and dialog; the group drives the row's controls on top of it. A combo choice runs through
 * SwitchKind and the button through the constant's sheet, and ShowValue then redraws the row.
 * Typed text must be saved into the field before a redraw, which takes its text from the constant.
 * Store compares with what Load remembered and skips an unchanged value.
 */
#include "dialogs/datatypes/invalid_value_group.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <algorithm>

#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/framework/element_dialog_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/select_dialog.h"
#include "ui/masked_edit.h"

using namespace model_names;
using mr::objsrv::kind::kInvalidValueSpec;

namespace {

VConstantSheetRunner& SheetRunner() {
  static VConstantSheetRunner runner;
  return runner;
}

// Answers -1 for no compu method, no model object, and a category that cannot be read or is null,
// so SetContext then sees no text table.
int CompuMethodCategory(const VSmartPtr<VDataItemDlgData>& compuMethod) {
  if (!compuMethod || !compuMethod->GetDataItem()) return -1;
  ComPtr<IElement> object = compuMethod->GetDataItem()->GetObject();
  QVariant v;
  if (!object || FAILED(object->GetProperty(Prop::Category, &v)) || v.isNull()) return -1;
  return v.toInt();
}

VSmartPtr<VConstantDlgConfig> InvalidValueConfig() {
  VSmartPtr<VConstantDlgConfig> config(new VConstantDlgConfig);
  config->SetEmbedded(true);
  config->SetCompositeMember(true);
  config->SetContextText(QLatin1String(VInvalidValueCtrlGroup::kContextText));
  return config;
}

}  // namespace

// The former runner goes back to the caller, who can put it in again later. While the runner is
// empty, OnEditValue opens no sheet.
VConstantSheetRunner SetConstantSheetRunner(VConstantSheetRunner runner) {
  return std::exchange(SheetRunner(), std::move(runner));
}

// --- the field ---------------------------------------------------------------------------------

VInvalidValueField::VInvalidValueField(int controlId)
    : VBoundField(controlId, kSettingField), text_(select_dlg::kNoneEntry), config_(InvalidValueConfig()) {}

bool VInvalidValueField::IsTextKind(int kind) {
  return kind == ConstantKind::kTextual || kind == ConstantKind::kNumeric || kind == ConstantKind::kApplicationValue;
}

QString VInvalidValueField::DisplayText() const {
  return value_ ? ConstantDisplayText(value_.Get()) : QString(select_dlg::kNoneEntry);
}

// Fills offered_ in the order the combo shows it. A known category gets its fitting kinds, then
// reference and none; a reference type, -1 or an unknown category gets all kinds but textual.
// Outside a text table the current kind is added even where it does not fit, so that a loaded
// value keeps its row. A boolean type without a value offers application value, reference and
// none.
void VInvalidValueField::SetContext(int category, const VSmartPtr<VDataItemDlgData>& compuMethod) {
  const bool all = category == -1 || category == DataTypeCategory::kTypeReference ||
                   category == DataTypeCategory::kDataReference || !IsValidDataTypeCategory(category);
  offered_.clear();
  const int compuCategory = category == DataTypeCategory::kImplementationValue ? CompuMethodCategory(compuMethod) : -1;
  const bool textTable = compuCategory == 3 || compuCategory == 4;
  auto add = [&](int kind, bool condition) {
    if (all || condition || kind == kind_) offered_.push_back(kind);
  };
  // Only an implementation value type can get here, since compuCategory stays -1 for the others.
  // The list ends after these three kinds, so a numeric value is not offered beside a text table.
  if (textTable) {
    add(ConstantKind::kTextual, true);
    add(ConstantKind::kReference, true);
    add(-1, true);
    return;
  }
  using namespace DataTypeCategory;
  // A textual value outside a text table is offered only while it is the current one.
  if (kind_ == ConstantKind::kTextual) add(ConstantKind::kTextual, true);
  add(ConstantKind::kNumeric, category == kImplementationValue);
  add(ConstantKind::kApplicationValue, category == kBoolean || category == kString || category == kApplicationValue ||
                                           category == kAxis || category == kCharacteristicTable);
  add(ConstantKind::kArray, category == kApplicationArray || category == kImplementationArray);
  add(ConstantKind::kRecord, category == kApplicationRecord || category == kStructure);
  add(ConstantKind::kReference, true);
  add(-1, true);
}

int VInvalidValueField::OfferedIndex() const {
  const auto it = std::find(offered_.begin(), offered_.end(), kind_);
  return it == offered_.end() ? -1 : static_cast<int>(it - offered_.begin());
}

void VInvalidValueField::Set(const VSmartPtr<VDialogData>& value) {
  value_ = value;
  int kind = -1;
  if (value_ && value_->GetElement()) {
    QVariant v;
    ThrowIfFailed(value_->GetElement()->GetProperty(Prop::ConstantKind, &v));
    if (!v.isNull()) kind = v.toInt();
  }
  // Without a kind from the model the class of the dialog data decides. SwitchKind then replaces a
  // constant whose class does not match the kind.
  if (kind < 0) kind = ConstantKindOfClass(value_.Get());
  kind_ = -1;  // no text moves into the given constant
  SwitchKind(kind);
}

// Keeps the present constant when its class fits the kind and makes a new one otherwise; a kind
// outside 0 to 5 clears the value. Going from textual to numeric with 12 in the edit carries 12
// over, while going from array to numeric starts with the new constant's own text.
VSmartPtr<VDialogData> VInvalidValueField::SwitchKind(int kind, const QString* typed) {
  const int previous = kind_;
  if (kind >= 0 && kind <= 5) {
    if (ConstantKindOfClass(value_.Get()) != kind) value_ = MakeConstantDlgData(kind, config_);
  } else {
    kind = -1;
    value_ = nullptr;
  }
  // Both value_ and kind_ must be set before TakeText, which writes into the new constant
  // according to the new kind.
  kind_ = kind;
  // The typed text moves into a constant of another text kind.
  if (previous != -1 && IsTextKind(previous) && IsTextKind(kind_)) TakeText(typed ? *typed : text_);
  if (value_) value_->SetName(QLatin1String(VInvalidValueCtrlGroup::kConstantName));
  indeterminate_ = false;
  RefreshText();
  return value_;
}

void VInvalidValueField::TakeText(const QString& text) {
  if (kind_ == -1) return;
  text_ = text;
  if (auto* constant = dynamic_cast<VValueTextConstantDlgData*>(value_.Get()); constant && IsTextKind(kind_))
    constant->SetValueText(text_);
}

void VInvalidValueField::RefreshText() { text_ = DisplayText(); }

void VInvalidValueField::Load(IElement* dataType) {
  ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(dataType);
  // Both pointers share one object, so a change inside it cannot be seen by comparing them;
  // loadedText_ and edited_ cover that case.
  value_ = loaded_ = VInvalidValueCtrlGroup::LoadInvalidValue(value.Get());
  // The type holds a value that no dialog data could be made for. Store keeps it in the model
  // unless another value has been chosen.
  unreadable_ = value && !value_;
  kind_ = ConstantKindOfClass(value_.Get());
  RefreshText();
  loadedText_ = text_;
  edited_ = false;
  wasLoaded_ = true;
  indeterminate_ = false;
}

bool VInvalidValueField::IsDirty() const {
  if (value_.Get() != loaded_.Get() || edited_) return true;
  return value_ && IsTextKind(kind_) && DisplayText() != loadedText_;
}

void VInvalidValueField::Revert() {
  value_ = loaded_;
  kind_ = ConstantKindOfClass(value_.Get());
  edited_ = false;
  RefreshText();
}

bool VInvalidValueField::Store(IElement* dataType) {
  if (indeterminate_ || readOnly_ || !dataType) return false;
  // Unchanged, and the type holds a value where one was loaded (a type written anew from a copy
  // of the data does not): nothing to write.
  if (wasLoaded_ && !IsDirty() &&
      bool(VInvalidValueCtrlGroup::FindInvalidValue(dataType)) == (bool(loaded_) || unreadable_))
    return false;
  if (!value_ && unreadable_) return false;
  VInvalidValueCtrlGroup::StoreInvalidValue(dataType, value_.Get());
  // The stored constant becomes the new base for comparison, so a second Store without further
  // edits finds no change.
  loaded_ = value_;
  loadedText_ = DisplayText();
  unreadable_ = false;
  edited_ = false;
  return true;
}

void VInvalidValueField::ToControl(QWidget* control) const {
  auto* edit = qobject_cast<QLineEdit*>(control);
  if (!edit) return;
  edit->setText(text_);
  edit->setReadOnly(readOnly_ || !IsTextKind(kind_));
}

bool VInvalidValueField::FromControl(QWidget* control, VFieldError*) {
  if (auto* edit = qobject_cast<QLineEdit*>(control)) TakeText(edit->text());
  return true;
}

// Any answer but -1 from the constant is a failure, reported with this row's control id instead of
// the one the constant gave.
VFieldError VInvalidValueField::Validate() const {
  if (!value_ || kind_ == uncheckedKind_) return {};
  return value_->Validate() != -1 ? VFieldError{controlId_, QString()} : VFieldError{};
}

// --- the row -----------------------------------------------------------------------------------

QString VInvalidValueCtrlGroup::KindText(int kind) {
  for (const VEnumEntry& e : kValueKindValues)
    if (e.value == kind) return EnumEntryText(e);
  return LoadResourceString(dtype_text::kKindNone);
}

VInvalidValueCtrlGroup::VInvalidValueCtrlGroup(int editId, int comboId, int buttonId)
    : editId_(editId), comboId_(comboId), buttonId_(buttonId) {}

VInvalidValueCtrlGroup::~VInvalidValueCtrlGroup() = default;

void VInvalidValueCtrlGroup::InitControls(VMerovanDataPropPage* page) {
  page_ = page;
  edit_ = qobject_cast<QLineEdit*>(page->Control(editId_));
  if (auto* masked = qobject_cast<VMaskedControlImpl*>(edit_)) masked->SetAllowedChars(QString());
  combo_ = qobject_cast<QComboBox*>(page->Control(comboId_));
  button_ = qobject_cast<QAbstractButton*>(page->Control(buttonId_));
  page->SetControlAnchor(editId_, kAnchorStretchX);
  page->SetControlAnchor(comboId_, kAnchorMoveX);
  page->SetControlAnchor(buttonId_, kAnchorMoveX);
  if (button_) button_->setEnabled(bool(field_->Get()));
}

void VInvalidValueCtrlGroup::Bind(VInvalidValueField* field) { field_ = field ? field : &own_; }

void VInvalidValueCtrlGroup::Refresh(int category, const VSmartPtr<VDataItemDlgData>& compuMethod) {
  // ShowValue at the end overwrites the edit, so typed text is saved first.
  SaveEditText();
  field_->SetContext(category, compuMethod);
  if (combo_) {
    const QSignalBlocker block(combo_);
    combo_->clear();
    // The rows follow OfferedKinds one to one; OnKindChanged uses the row index to look the kind
    // up again.
    for (int kind : field_->OfferedKinds()) combo_->addItem(KindText(kind));
  }
  ShowValue();
}

VSmartPtr<VDialogData> VInvalidValueCtrlGroup::OnKindChanged() {
  if (!combo_ || combo_->currentIndex() < 0) return nullptr;
  const std::vector<int>& kinds = field_->OfferedKinds();
  const auto index = static_cast<size_t>(combo_->currentIndex());
  if (index >= kinds.size()) return nullptr;
  VSmartPtr<VDialogData> constant = CreateConstantDlgData(kinds[index]);
  if (page_) page_->OnControlChanged();
  return constant;
}

VSmartPtr<VDialogData> VInvalidValueCtrlGroup::CreateConstantDlgData(int kind) {
  // The text has to be read before ShowValue below replaces it. Without an edit, SwitchKind gets
  // null and falls back to the field's text.
  const QString typed = edit_ ? edit_->text() : QString();
  if (IsTextKind(kind))
    if (auto* masked = qobject_cast<VMaskedControlImpl*>(edit_)) masked->SetAllowedChars(QString());
  VSmartPtr<VDialogData> constant = field_->SwitchKind(kind, edit_ ? &typed : nullptr);
  shown_ = constant.Get();
  if (button_) button_->setEnabled(bool(constant));
  ShowValue();
  return constant;
}

// A nonzero argument lets the sheet change the value unless the page's data is read-only; the
// button passes -1. For the kind none no sheet opens.
void VInvalidValueCtrlGroup::OnEditValue(short editable) {
  SaveEditText();
  const QString before = field_->Text();
  const VSmartPtr<VDialogData> constant = field_->Get();
  const int kind = field_->Kind();
  if (kind != -1) {
    if (ConstantKindOfClass(constant.Get()) != kind) return;
    // A read-only data type shows its value read-only.
    const bool canEdit = editable != 0 && !(page_ && page_->GetDlgData() && page_->GetDlgData()->IsReadOnly());
    // The sheet edits what the row holds: it reads nothing from the model. A value loaded from
    // the model has a configuration of its own.
    VSmartPtr<VDialogConfig> own = constant ? constant->GetConfig() : nullptr;
    VConstantDlgConfig* config = dynamic_cast<VConstantDlgConfig*>(own.Get());
    if (!config) config = field_->Config().Get();
    config->SetLoadWhenEmbedded(false);
    config->SetEditable(canEdit);
    const int result = SheetRunner() ? SheetRunner()(constant.Get(), kind, page_, canEdit) : -1;
    if (result == kModalOk && canEdit) {
      // What the sheet took with OK is a change of the data type.
      field_->MarkEdited();
      if (page_) page_->OnControlChanged();
    }
    // The configuration stays in use after the sheet has closed, so both flags go back to true.
    config->SetLoadWhenEmbedded(true);
    config->SetEditable(true);
  }
  field_->RefreshText();
  if (field_->Text() != before) ShowValue();
}

void VInvalidValueCtrlGroup::Apply(const VSmartPtr<VDialogData>& constant) {
  // The row shows it already: what the user typed since stays.
  if (constant.Get() == field_->Get().Get() && constant && shown_ == constant.Get()) {
    ShowValue();
    return;
  }
  field_->Set(constant);
  // Set may have put another object in place of the given constant, so shown_ is read back from
  // the field.
  shown_ = field_->Get().Get();
  if (button_) button_->setEnabled(bool(field_->Get()));
  ShowValue();
}

void VInvalidValueCtrlGroup::SaveEditText() {
  if (field_->Kind() == -1) return;
  field_->TakeText(edit_ ? edit_->text() : field_->Text());
}

void VInvalidValueCtrlGroup::ShowValue() {
  field_->RefreshText();
  if (edit_) {
    field_->ToControl(edit_);
    // ToControl has just set the read-only state from the field and its kind, so the state of the
    // page's data must be applied after it.
    if (page_ && page_->GetDlgData() && page_->GetDlgData()->IsReadOnly()) edit_->setReadOnly(true);
  }
  if (combo_) {
    const QSignalBlocker block(combo_);
    combo_->setCurrentIndex(field_->OfferedIndex());
  }
}

void VInvalidValueCtrlGroup::DisableControl(int id) {
  if (!page_ || (id != editId_ && id != comboId_ && id != buttonId_)) return;
  if (QWidget* w = page_->Control(id)) w->setEnabled(false);
}

// The activated signal comes from a user's choice, not from setCurrentIndex, so ShowValue does not
// lead back here. The page is the context object, which ends the connections with it; the lambdas
// use this, so the group must live as long as the controls can signal.
void VInvalidValueCtrlGroup::Attach() {
  if (combo_) QObject::connect(combo_, &QComboBox::activated, page_, [this] { OnKindChanged(); });
  if (button_) {
    button_->setIcon(button_->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    QObject::connect(button_, &QAbstractButton::clicked, page_, [this] { OnEditValue(-1); });
  }
}

void VInvalidValueCtrlGroup::AttachTo(VMerovanDataPropPage* page, VInvalidValueField* field) {
  InitControls(page);
  Bind(field);
  Attach();
}

void VInvalidValueCtrlGroup::ToControls(bool complete, int category, const VSmartPtr<VDataItemDlgData>& compuMethod,
                                        VInvalidValueField& field) {
  if (&field != field_) {
    Bind(&field);
    // Clearing shown_ makes Apply take the other field's constant in full rather than stop at its
    // shortcut.
    shown_ = nullptr;
  }
  if (complete || !refreshed_) {
    refreshed_ = true;
    Refresh(category, compuMethod);
  }
  Apply(field.Get());
}

ComPtr<IElement> VInvalidValueCtrlGroup::FindInvalidValue(IElement* dataType) {
  if (!dataType) return nullptr;
  ComPtr<ICollection> values;
  ThrowIfFailed(dataType->GetChildrenOfKind(kInvalidValueSpec, &values));
  const auto items = vmodel::Items(values.Get());
  return items.empty() ? nullptr : items.front();
}

VSmartPtr<VDialogData> VInvalidValueCtrlGroup::LoadInvalidValue(IElement* value) {
  return LoadConstantValue(value, InvalidValueConfig());
}

// A null constant removes the value; a constant of no known kind leaves the model as it is.
void VInvalidValueCtrlGroup::StoreInvalidValue(IElement* dataType, VDialogData* constant) {
  ComPtr<IElement> value = FindInvalidValue(dataType);
  if (!constant) {
    if (!value) return;
    ThrowIfFailed(value->Delete());
    // An INVALID-VALUE without its value is no valid AUTOSAR: it goes with it.
    ThrowIfFailed(dataType->SetProperty(Prop::InvalidValuePresent, false));
    return;
  }
  const int kind = ConstantKindOfClass(constant);
  if (kind < 0) return;
  if (value) {
    QVariant v;
    ThrowIfFailed(value->GetProperty(Prop::ConstantKind, &v));
    // The kind is passed when the child is created, so a stored value with another kind or none is
    // deleted and made anew. A numeric value replaced by a textual constant goes this way, while
    // one replaced by another numeric constant is filled in place.
    if (v.isNull() || v.toInt() != kind) {
      ThrowIfFailed(value->Delete());
      value = nullptr;
    }
  }
  if (!value) ThrowIfFailed(dataType->CreateChild(kInvalidValueSpec, QString(), kind, &value));
  StoreConstantValue(value.Get(), constant);
}
