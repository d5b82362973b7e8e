#include "dialogs/basetypes/base_type_dlg_data.h"

#include "core/object/workspace_access.h"
#include "dialogs/basetypes/basetype_strings.h"
#include "platform/objsrv/roles.h"

using mr::com::ComError;
using mr::com::ThrowIfFailed;
using mr::objsrv::IBaseType;
using mr::objsrv::IElement;
using mr::objsrv::Prop;
using mr::objsrv::kind::kBaseType;

namespace {

QVariant ReadBaseTypeProp(IElement* e, Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return v;
}

// The size kind as the dialog shows it: a CATEGORY of another release counts as fixed length.
int ModelCategory(IElement* e) {
  const QVariant v = ReadBaseTypeProp(e, Prop::SizeKind);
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

// Writes an integer when the model has none or another one.
void StoreInt(IElement* e, Prop p, int value) {
  const QVariant v = ReadBaseTypeProp(e, p);
  if (v.isNull() || v.toInt() != value) ThrowIfFailed(e->SetProperty(p, value));
}

}  // namespace

VBaseTypeDlgData::VBaseTypeDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDialogData(config), byteOrder_(kByteOrderCombo, Prop::ByteOrder, kByteOrderValues) {
  nativeDeclaration_.LeaveOutWhenEmpty();
  if (auto* c = dynamic_cast<VBaseTypeDlgConfig*>(config.Get())) {
    SetEncoding(c->GetInitialNumber());
    nativeDeclaration_.Set(c->GetInitialText());
  }
}

QString VBaseTypeDlgData::GetKindCaption() const {
  return LoadResourceString(basetype_text::kCaption);
}

VDialogData::ElementPtr VBaseTypeDlgData::GetBaseTypeObject() const {
  if (!HasElement()) return nullptr;
  return GetElement().As<IBaseType>() ? GetElement() : nullptr;
}

bool VBaseTypeDlgData::Load(bool complete) {
  VWspReadAccess access;
  VDialogData::Load(complete);
  if (!HasElement()) return true;
  const ElementPtr base = GetBaseTypeObject();
  if (!base) return false;
  category_ = ModelCategory(base.Get());
  const QVariant size = ReadBaseTypeProp(base.Get(), Prop::BaseTypeSize);
  if (category_ == kFixedLength) absoluteSize = QString::number(size.toInt());
  if (category_ == kVariableLength) maximumSize = QString::number(size.toInt());
  const QVariant encoding = ReadBaseTypeProp(base.Get(), Prop::Encoding);
  encodingUnknown_ = encoding.isNull() || encoding.toInt() < 0 || encoding.toInt() >= kEncodingCount;
  if (!encodingUnknown_) encoding_ = encoding.toInt();
  shownEncoding_ = encoding_;
  LoadFields(base.Get());
  if (platformSpecific)
    alignment = QString::number(ReadBaseTypeProp(base.Get(), Prop::Alignment).toInt());
  else
    byteOrder_ = VEnumField(kByteOrderCombo, Prop::ByteOrder, kByteOrderValues);
  return true;
}

int VBaseTypeDlgData::Validate() {
  using namespace basetype_text;
  if (name_.isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
    return kNameEdit;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckSiblingNames(kBaseType, name_, kNameEdit); r != -1) return r;
  struct Check {
    bool applies;
    const QString& text;
    int message, control;
  } checks[] = {
      {category_ == kFixedLength, absoluteSize, kAbsoluteSizeInvalid, kAbsoluteSizeEdit},
      {category_ == kVariableLength, maximumSize, kMaximumSizeInvalid, kMaximumSizeEdit},
      {platformSpecific, alignment, kAlignmentInvalid, kAlignmentEdit},
  };
  for (const Check& c : checks) {
    if (!c.applies || LeadingNumber(c.text) > 0) continue;
    ShowErrorMessage(c.message, {GetKindCaption()});
    return c.control;
  }
  return -1;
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
  if (created || ModelCategory(b) != category_) ThrowIfFailed(b->SetProperty(Prop::SizeKind, category_));
  const QVariant encoding = ReadBaseTypeProp(b, Prop::Encoding);
  const bool encodingChanged = encodingUnknown_ ? encoding_ != shownEncoding_
                                                : encoding.isNull() || encoding.toInt() != encoding_;
  if (encodingChanged) ThrowIfFailed(b->SetProperty(Prop::Encoding, encoding_));
  if (category_ == kFixedLength) StoreInt(b, Prop::BaseTypeSize, LeadingNumber(absoluteSize));
  if (category_ == kVariableLength) StoreInt(b, Prop::BaseTypeSize, LeadingNumber(maximumSize));
  if (category_ == kVoid && ReadBaseTypeProp(b, Prop::BaseTypeSize).toInt() != 0) ThrowIfFailed(b->SetProperty(Prop::BaseTypeSize, 0));
  // Without the flag the alignment and byte order stay as the model has them.
  byteOrder_.SetReadOnly(!platformSpecific);
  StoreFields(b);
  byteOrder_.SetReadOnly(false);
  if (platformSpecific) StoreInt(b, Prop::Alignment, LeadingNumber(alignment));
  return true;
}

void VBaseTypeDlgData::StoreName() {
  if (!GetBaseTypeObject()) throw ComError(E_POINTER);
  const QStringList readOnly = ReadOnlyReferrerPaths();
  if (!readOnly.isEmpty()) throw ComError(MR_E_READ_ONLY, ReadOnlyReferencesText(GetName(), readOnly));
  VDialogData::StoreName();
}

bool VBaseTypeDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (VDialogData::IsControlReadOnly(pageIndex, controlId)) return true;
  switch (controlId) {
    case kVariableLengthRadio:
    case kMaximumSizeEdit:
    case kVariableLengthNote: return category_ != kVariableLength;
    default: return false;
  }
}
