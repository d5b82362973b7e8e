#include "dialogs/basetypes/base_type_dlg_data.h"

#include <QLineEdit>

#include "core/object/workspace_access.h"
#include "dialogs/basetypes/basetype_strings.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/framework/element_load.h"
#include "dialogs/framework/rename_checks.h"

using mr::com::ComError;
using namespace model_names;
using mr::objsrv::IBaseType;
using mr::objsrv::kind::kBaseType;

namespace {

// The size kind as the dialog shows it: a CATEGORY of another release counts as fixed length.
int ModelCategory(IElement* e) {
  const QVariant v = ReadPropertyValue(e, Prop::SizeKind);
  const int category = v.isNull() ? VBaseTypeDlgData::kFixedLength : v.toInt();
  return category >= VBaseTypeDlgData::kFixedLength && category <= VBaseTypeDlgData::kVariableLength
             ? category
             : VBaseTypeDlgData::kFixedLength;
}

// The leading number of a text ("16x" is 16; no number is 0).
int LeadingNumber(const QString& text) {
  int value = 0;
  ParseLong(text, &value);
  return value;
}

}  // namespace

// --- sizes and alignment ---------------------------------------------------------------------

void VBaseTypeNumberField::Load(IElement* element) {
  value_ = QString::number(ReadPropertyValue(element, prop_).toInt());
  loaded_ = value_;
  wasLoaded_ = true;
  indeterminate_ = false;
}

bool VBaseTypeNumberField::Store(IElement* element) {
  if (!applies_ || indeterminate_ || readOnly_) return false;
  if (wasLoaded_ && !IsDirty()) return false;
  // Written when the model has no number or another one.
  const int number = LeadingNumber(value_);
  const QVariant v = ReadPropertyValue(element, prop_);
  if (!v.isNull() && v.toInt() == number) return false;
  ThrowIfFailed(element->SetProperty(prop_, number));
  loaded_ = value_;
  return true;
}

void VBaseTypeNumberField::ToControl(QWidget* control) const {
  if (!blank_ || applies_) return VTextField::ToControl(control);
  if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->clear();
}

bool VBaseTypeNumberField::FromControl(QWidget* control, VFieldError* error) {
  // The empty edit of a size kind not chosen leaves the size as it is.
  if (blank_ && !applies_) return true;
  return VTextField::FromControl(control, error);
}

VFieldError VBaseTypeNumberField::Validate() const {
  if (!applies_ || indeterminate_ || LeadingNumber(value_) > 0) return {};
  return {controlId_, LoadResourceString(messageId_)};
}

// --- base type -------------------------------------------------------------------------------

VBaseTypeDlgData::VBaseTypeDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config),
      encoding_(kEncodingCombo, Prop::BaseTypeEncoding, kEncodingValues, 12),
      byteOrder_(kByteOrderCombo, Prop::ByteOrder, kByteOrderValues) {
  nativeDeclaration_.LeaveOutWhenEmpty();
  category.ShowAsRadios(kSizeKindRadios);
  if (auto* c = dynamic_cast<VBaseTypeDlgConfig*>(config.Get())) {
    const int preset = c->GetInitialNumber();
    if (preset >= 0 && preset < kEncodingCount) encoding_ = VEnumField(kEncodingCombo, Prop::BaseTypeEncoding, kEncodingValues, preset);
    nativeDeclaration_.Set(c->GetInitialText());
  }
  encoding_.ShowUnknownAsItStands();
  UpdateApplying();
}

void VBaseTypeDlgData::UpdateApplying() {
  absoluteSize.SetApplies(category.Get() == kFixedLength);
  maximumSize.SetApplies(category.Get() == kVariableLength);
  alignment.SetApplies(platformSpecific);
}

VDialogData::ElementPtr VBaseTypeDlgData::GetBaseTypeObject() const { return ElementAnswering<IBaseType>(*this); }

bool VBaseTypeDlgData::Load(bool complete) {
  return LoadFromElement(*this, complete, [this] { return GetBaseTypeObject(); }, [this](IElement* b) {
    category.LoadValue(ModelCategory(b));
    // Only the size of the type's kind is read; the other edit starts as it is.
    if (category.Get() == kFixedLength) absoluteSize.Load(b);
    if (category.Get() == kVariableLength) maximumSize.Load(b);
    for (VBoundField* field : std::initializer_list<VBoundField*>{&encoding_, &nativeDeclaration_, &platformSpecific})
      field->Load(b);
    // Without the flag another tool's alignment and byte order are none of the sheet's business:
    // it shows its own starting values and the model keeps its own.
    if (platformSpecific) {
      alignment.Load(b);
      byteOrder_.Load(b);
    }
    UpdateApplying();
    return true;
  });
}

int VBaseTypeDlgData::Validate() {
  using namespace basetype_text;
  if (const int r = ValidateNameAndSiblings(kBaseType, kNameEdit); r != -1) return r;
  // The sizes and the alignment, each with its own message.
  UpdateApplying();
  return ValidateFields();
}

bool VBaseTypeDlgData::CreateModelBaseType() {
  if (name_.isEmpty()) return false;
  VSmartPtr<VDataItem> package = GetPackageItem();
  VSmartPtr<VDataItem> created =
      GetDataManager()->CreateElement(kBaseType, package ? package->GetObject().Get() : nullptr, name_);
  if (!created || !created->GetObject()) return false;
  const ElementPtr object(created->GetObject());
  if (!object.As<IBaseType>()) return false;
  SetElement(object);
  ThrowIfFailed(GetElement()->GetKey(&key_));
  return true;
}

bool VBaseTypeDlgData::Store(bool complete) {
  // A new base type gets its size kind written even where the model reads the default.
  const bool created = !HasElement();
  if (created && !CreateModelBaseType()) return false;
  if (!HasElement()) return false;
  if (!VDialogData::Store(complete)) return false;
  if (IsReadOnly()) return true;
  const ElementPtr base = GetBaseTypeObject();
  if (!base) return false;
  IElement* b = base.Get();
  if (created || ModelCategory(b) != category.Get()) ThrowIfFailed(b->SetProperty(Prop::SizeKind, category.Get()));
  if (category.Get() == kVoid && ReadPropertyValue(b, Prop::BaseTypeSize).toInt() != 0) ThrowIfFailed(b->SetProperty(Prop::BaseTypeSize, 0));
  // Without the flag the alignment and byte order stay as the model has them.
  UpdateApplying();
  byteOrder_.SetReadOnly(!platformSpecific);
  StoreFields(b);
  byteOrder_.SetReadOnly(false);
  // A new base type names its encoding even where it is the preset.
  if (created && ReadPropertyValue(b, Prop::Encoding).isNull())
    ThrowIfFailed(b->SetProperty(Prop::Encoding, encoding_.Get()));
  return true;
}

void VBaseTypeDlgData::StoreName() {
  if (!GetBaseTypeObject()) throw ComError(E_POINTER);
  RefuseRenameUnderReadOnlyReferrers(*this);
  VDialogData::StoreName();
}

bool VBaseTypeDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (VDialogData::IsControlReadOnly(pageIndex, controlId)) return true;
  switch (controlId) {
    case kVariableLengthRadio:
    case kMaximumSizeEdit:
    case kVariableLengthNote: return category.Get() != kVariableLength;
    default: return false;
  }
}
