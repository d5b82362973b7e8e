#include "dialogs/datatypes/invalid_value_group.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <QStyle>

#include "core/object/workspace_access.h"
#include "dialogs/constants/constant_dlg_data.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/element_dialog_data.h"
#include "dialogs/select_dialog.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kInvalidValueSpec;

namespace {

VConstantSheetRunner& SheetRunner() {
  static VConstantSheetRunner runner;
  return runner;
}

int CompuMethodCategory(const VSmartPtr<VDataItemDlgData>& compuMethod) {
  if (!compuMethod || !compuMethod->GetDataItem()) return -1;
  ComPtr<IElement> object = compuMethod->GetDataItem()->GetObject();
  QVariant v;
  if (!object || FAILED(object->GetProperty(Prop::Category, &v)) || v.isNull()) return -1;
  return v.toInt();
}

}  // namespace

VConstantSheetRunner SetConstantSheetRunner(VConstantSheetRunner runner) {
  return std::exchange(SheetRunner(), std::move(runner));
}

bool VInvalidValueCtrlGroup::IsTextKind(int kind) {
  return kind == ConstantKind::kTextual || kind == ConstantKind::kNumeric || kind == ConstantKind::kApplicationValue;
}

QString VInvalidValueCtrlGroup::KindText(int kind) {
  for (const VEnumEntry& e : kValueKindValues)
    if (e.value == kind) return EnumEntryText(e);
  return LoadResourceString(dtype_text::kKindNone);
}

VInvalidValueCtrlGroup::VInvalidValueCtrlGroup(int editId, int comboId, int buttonId)
    : editId_(editId), comboId_(comboId), buttonId_(buttonId), config_(new VConstantDlgConfig) {
  config_->SetEmbedded(true);
  config_->SetCompositeMember(true);
  config_->SetContextText(QLatin1String(kContextText));
}

VInvalidValueCtrlGroup::~VInvalidValueCtrlGroup() = default;

void VInvalidValueCtrlGroup::InitControls(VMerovanDataPropPage* page) {
  page_ = page;
  edit_ = page->MaskedEdit(editId_);
  if (edit_) edit_->SetAllowedChars(QString());
  combo_ = qobject_cast<QComboBox*>(page->Control(comboId_));
  button_ = qobject_cast<QAbstractButton*>(page->Control(buttonId_));
  page->SetControlAnchor(editId_, kAnchorStretchX);
  page->SetControlAnchor(comboId_, kAnchorMoveX);
  page->SetControlAnchor(buttonId_, kAnchorMoveX);
  if (button_) button_->setEnabled(bool(constant_));
}

std::vector<int> VInvalidValueCtrlGroup::OfferedKinds() const {
  std::vector<int> kinds;
  for (const auto& [index, kind] : indexToKind_) kinds.push_back(kind);
  return kinds;
}

void VInvalidValueCtrlGroup::Refresh(int category, const VSmartPtr<VDataItemDlgData>& compuMethod) {
  SaveEditText();
  const bool all = category == -1 || category == DataTypeCategory::kTypeReference ||
                   category == DataTypeCategory::kDataReference || !IsValidDataTypeCategory(category);
  indexToKind_.clear();
  kindToIndex_.clear();
  if (combo_) {
    const QSignalBlocker block(combo_);
    combo_->clear();
  }
  const int compuCategory = category == DataTypeCategory::kImplementationValue ? CompuMethodCategory(compuMethod) : -1;
  const bool textTable = compuCategory == 3 || compuCategory == 4;
  auto add = [&](int kind, bool condition) {
    if (!all && !condition && kind != kind_) return;
    const int index = static_cast<int>(indexToKind_.size());
    indexToKind_[index] = kind;
    kindToIndex_[kind] = index;
    if (combo_) {
      const QSignalBlocker block(combo_);
      combo_->addItem(KindText(kind));
    }
  };
  if (textTable) {
    add(ConstantKind::kTextual, true);
    add(ConstantKind::kReference, true);
    add(-1, true);
  } else {
    using namespace DataTypeCategory;
    // A textual value outside a text table is offered only while it is the current one.
    if (kind_ == ConstantKind::kTextual) add(ConstantKind::kTextual, true);
    add(ConstantKind::kNumeric, category == kImplementationValue);
    add(ConstantKind::kApplicationValue, category == kBoolean || category == kString ||
                                             category == kApplicationValue || category == kAxis ||
                                             category == kCharacteristicTable);
    add(ConstantKind::kArray, category == kApplicationArray || category == kImplementationArray);
    add(ConstantKind::kRecord, category == kApplicationRecord || category == kStructure);
    add(ConstantKind::kReference, true);
    add(-1, true);
  }
  ShowValue();
}

VSmartPtr<VDialogData> VInvalidValueCtrlGroup::OnKindChanged() {
  if (!combo_ || combo_->currentIndex() < 0) return nullptr;
  const auto it = indexToKind_.find(combo_->currentIndex());
  if (it == indexToKind_.end()) return nullptr;
  VSmartPtr<VDialogData> constant = CreateConstantDlgData(it->second);
  if (page_) page_->OnControlChanged();
  return constant;
}

VSmartPtr<VDialogData> VInvalidValueCtrlGroup::CreateConstantDlgData(int kind) {
  const int previous = kind_;
  if (kind >= 0 && kind <= 5) {
    if (ConstantKindOfClass(constant_.Get()) != kind) constant_ = MakeConstantDlgData(kind, config_);
  } else {
    kind = -1;
    constant_ = nullptr;
  }
  kind_ = kind;
  if (edit_ && IsTextKind(kind_)) edit_->SetAllowedChars(QString());
  // The typed text moves into a constant of another text kind.
  if (previous != -1 && IsTextKind(previous) && IsTextKind(kind_)) SaveEditText();
  if (constant_) constant_->SetName(QLatin1String(kConstantName));
  if (button_) button_->setEnabled(bool(constant_));
  ShowValue();
  return constant_;
}

void VInvalidValueCtrlGroup::OnEditValue(short editable) {
  SaveEditText();
  const QString before = valueText_;
  if (kind_ != -1) {
    if (ConstantKindOfClass(constant_.Get()) != kind_) return;
    // A read-only data type shows its value read-only.
    const bool canEdit = editable != 0 && !(page_ && page_->GetDlgData() && page_->GetDlgData()->IsReadOnly());
    // The sheet edits what the row holds: it reads nothing from the model. A value loaded from
    // the model has a configuration of its own.
    VSmartPtr<VDialogConfig> own = constant_ ? constant_->GetConfig() : nullptr;
    VConstantDlgConfig* config = dynamic_cast<VConstantDlgConfig*>(own.Get());
    if (!config) config = config_.Get();
    config->SetLoadWhenEmbedded(false);
    config->SetEditable(canEdit);
    const int result = SheetRunner() ? SheetRunner()(constant_.Get(), kind_, page_, canEdit) : -1;
    if (result == kModalOk) {
      // What the sheet took with OK is a change of the data type.
      if (canEdit && page_) page_->OnControlChanged();
    }
    config->SetLoadWhenEmbedded(true);
    config->SetEditable(true);
  }
  const QString after = constant_ ? ConstantDisplayText(constant_.Get()) : select_dlg::kNoneEntry;
  if (after != before) ShowValue();
}

void VInvalidValueCtrlGroup::Apply(const VSmartPtr<VDialogData>& constant) {
  // The row shows it already: what the user typed since stays.
  if (constant.Get() == constant_.Get() && constant_) {
    ShowValue();
    return;
  }
  constant_ = constant;
  int kind = -1;
  if (constant_ && constant_->GetElement()) {
    QVariant v;
    ThrowIfFailed(constant_->GetElement()->GetProperty(Prop::ConstantKind, &v));
    if (!v.isNull()) kind = v.toInt();
  }
  if (kind < 0) kind = ConstantKindOfClass(constant_.Get());
  kind_ = -1;  // no text moves from the row into the given constant
  CreateConstantDlgData(kind);
}

void VInvalidValueCtrlGroup::SaveEditText() {
  if (kind_ == -1) return;
  if (edit_) valueText_ = edit_->text();
  if (auto* text = dynamic_cast<VValueTextConstantDlgData*>(constant_.Get()); text && IsTextKind(kind_))
    text->SetValueText(valueText_);
}

void VInvalidValueCtrlGroup::ShowValue() {
  valueText_ = constant_ ? ConstantDisplayText(constant_.Get()) : select_dlg::kNoneEntry;
  const auto it = kindToIndex_.find(kind_);
  comboIndex_ = it == kindToIndex_.end() ? -1 : it->second;
  if (edit_) {
    edit_->setText(valueText_);
    const bool readOnly = page_ && page_->GetDlgData() && page_->GetDlgData()->IsReadOnly();
    edit_->setReadOnly(readOnly || !IsTextKind(kind_));
  }
  if (combo_) {
    const QSignalBlocker block(combo_);
    combo_->setCurrentIndex(comboIndex_);
  }
}

void VInvalidValueCtrlGroup::DisableControl(int id) {
  if (!page_ || (id != editId_ && id != comboId_ && id != buttonId_)) return;
  if (QWidget* w = page_->Control(id)) w->setEnabled(false);
}

void VInvalidValueCtrlGroup::Attach(std::function<void(const VSmartPtr<VDialogData>&)> store) {
  if (combo_)
    QObject::connect(combo_, &QComboBox::activated, page_, [this, store = std::move(store)] { store(OnKindChanged()); });
  if (button_) {
    button_->setIcon(button_->style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    QObject::connect(button_, &QAbstractButton::clicked, page_, [this] { OnEditValue(-1); });
  }
}

void VInvalidValueCtrlGroup::ToControls(bool complete, int category, const VSmartPtr<VDataItemDlgData>& compuMethod,
                                        const VSmartPtr<VDialogData>& value) {
  if (complete || !refreshed_) {
    refreshed_ = true;
    Refresh(category, compuMethod);
  }
  if (value) Apply(value);
}

void VInvalidValueSlot::Load(IElement* dataType) {
  ComPtr<IElement> value = VInvalidValueCtrlGroup::FindInvalidValue(dataType);
  value_ = VInvalidValueCtrlGroup::LoadInvalidValue(value.Get());
  unreadable_ = value && !value_;
}

int VInvalidValueSlot::Validate() const {
  return value_ && value_->Validate() != -1 ? VInvalidValueCtrlGroup::kEditId : -1;
}

void VInvalidValueSlot::Store(IElement* dataType) const {
  if (value_ || !unreadable_) VInvalidValueCtrlGroup::StoreInvalidValue(dataType, value_.Get());
}

ComPtr<IElement> VInvalidValueCtrlGroup::FindInvalidValue(IElement* dataType) {
  if (!dataType) return nullptr;
  ComPtr<ICollection> values;
  ThrowIfFailed(dataType->GetChildrenOfKind(kInvalidValueSpec, &values));
  const auto items = vmodel::Items(values.Get());
  return items.empty() ? nullptr : items.front();
}

VSmartPtr<VDialogData> VInvalidValueCtrlGroup::LoadInvalidValue(IElement* value) {
  VSmartPtr<VConstantDlgConfig> config(new VConstantDlgConfig);
  config->SetEmbedded(true);
  config->SetCompositeMember(true);
  config->SetContextText(QLatin1String(kContextText));
  return LoadConstantValue(value, config);
}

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
    if (v.isNull() || v.toInt() != kind) {
      ThrowIfFailed(value->Delete());
      value = nullptr;
    }
  }
  if (!value) ThrowIfFailed(dataType->CreateChild(kInvalidValueSpec, QString(), kind, &value));
  StoreConstantValue(value.Get(), constant);
}
