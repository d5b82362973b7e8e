/*
 * Loads, checks and stores the dialog data of the application string type. Its values lie in two
 * places: the content fields in the type's string detail, the invalid value on the type itself.
 * Size and fill character are kept as text while edited and turned into integers only for checking
 * and storing. Validation reports numbers out of range at their control, and the store tests them
 * again before it writes any content.
 */
#include "dialogs/datatypes/string_app_dlg_data.h"

#include <limits>

#include "core/bo/model_access.h"
#include "core/bo/identity.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "core/constants/patterns.h"
#include "platform/objsrv/model_names.h"
#include "ui/ui_strings.h"
#include "platform/objsrv/roles.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/datatypes/value_constants.h"
#include "dialogs/framework/dialog_element_lists.h"
#include "util/format.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/framework/element_load.h"

using namespace model_names;
using mr::objsrv::IStringDetail;

namespace {

int ReadInt(IElement* e, Prop p) {
  const QVariant v = ReadPropertyValue(e, p);
  // A property without a value reads as 0.
  return v.isNull() ? 0 : v.toInt();
}

// The decimal text of a size or fill character as a model integer: the leading number (0 for
// none). False when the number lies outside what the model holds.
bool ReadCount(const QString& text, int* value) {
  *value = 0;
  qint64 wide = 0;
  // No number at all counts as success with 0, so an empty edit is valid.
  if (ParseInt64(text, &wide, true) == 0) return true;
  // Parsing into 64 bits makes the overflow visible: 3000000000 is refused here, while 2147483647
  // passes.
  if (wide < std::numeric_limits<int>::min() || wide > std::numeric_limits<int>::max()) return false;
  *value = int(wide);
  return true;
}

}  // namespace

void VStringCountField::Load(IElement* element) {
  value_ = QString::number(ReadInt(element, prop_));
  loaded_ = value_;
  wasLoaded_ = true;
  indeterminate_ = false;
}

// Returns true only when the model was written; false means there was nothing to do, and failures
// throw.
bool VStringCountField::Store(IElement* element) {
  if (indeterminate_ || readOnly_) return false;
  if (wasLoaded_ && !IsDirty()) return false;
  int value = 0;
  if (!ReadCount(value_, &value)) throw mr::com::ComError(E_INVALIDARG);
  QVariant current;
  ThrowIfFailed(element->GetProperty(prop_, &current));
  // Compares numbers, not text: "007" over a stored 7 writes nothing. A property without a value
  // compares as 0, so entering 0 does not create it.
  if (current.toInt() == value) return false;
  ThrowIfFailed(element->SetProperty(prop_, value));
  loaded_ = value_;
  return true;
}

VFieldError VStringCountField::Validate() const {
  int value = 0;
  // An empty result means no error; an indeterminate field has no single value to check.
  if (indeterminate_ || ReadCount(value_, &value)) return {};
  return {controlId_, FormatText(LoadResourceString(unit_text::kNumberOutOfRange),
                                 {LoadResourceString(unit_text::kStringCaption), value_,
                                  std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})};
}

VStringAppDlgData::VStringAppDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  invalidValue.AcceptAnyValueOf(ConstantKind::kApplicationValue);
  displayFormat.LeaveOutWhenEmpty();
  baseType.SetCandidates(&CollectBaseTypeDlgData);
  compuMethod.SetCandidates(&CollectCompuMethodDlgData);
}

// Null when the element is no data type or its detail is not a string detail; Load and Store both
// rely on this test.
VDialogData::ElementPtr VStringAppDlgData::GetStringContent() const {
  if (!GetDataTypeObject()) return nullptr;
  ComPtr<IElement> detail;
  ThrowIfFailed(bo::GetDetail(GetElement().Get(), &detail));
  return detail && detail.As<IStringDetail>() ? detail : nullptr;
}

bool VStringAppDlgData::Load(bool complete) {
  return LoadFromElement(*this, complete, [this] { return GetStringContent(); }, [this](IElement* content) {
    // The content is the detail, but the invalid value has to be read from the type's own element.
    vfields::LoadAll(ContentFields(), content);
    invalidValue.Load(GetElement().Get());
    return true;
  });
}

// Returns the control of the first failed check, starting with the name and ending with the
// invalid value.
int VStringAppDlgData::Validate() {
  if (const int r = ValidateNameAndSiblings(mr::objsrv::kind::kDataType, kNameEdit); r != -1) return r;
  // A size or fill character the model cannot hold is refused instead of being cut.
  for (VStringCountField* count : {&size, &fillCharacter})
    if (const VFieldError e = count->Validate()) {
      ShowErrorText(e.message);
      return e.controlId;
    }
  if (const int r = CheckDisplayFormat(displayFormat.Get(), kDisplayFormatEdit); r != -1) return r;
  return ValidateInvalidValue();
}

int VStringAppDlgData::ValidateInvalidValue() const {
  return invalidValue.Validate().controlId;
}

bool VStringAppDlgData::CreateElement() {
  VCreateArguments arguments;
  arguments.number = kCategory;
  // The created type is accepted only if its detail answers the string role.
  return CreateInPackage(
      mr::objsrv::kind::kDataType, [](IElement* type) { return DetailAnswersRole(type, IStringDetail::kIid); },
      arguments);
}

bool VStringAppDlgData::Store(bool complete) {
  auto* config = dynamic_cast<VDataTypeDlgConfig*>(GetConfig().Get());
  // Without a data type configuration there is nothing this dialog data may write.
  if (!config) return false;
  // An embedded dialog that is not asked to store reports success without writing, even when no
  // element exists yet.
  if (config->IsEmbedded() && !config->GetStoreWhenEmbedded()) return true;
  if (!HasElement() && !CreateElement()) return false;
  if (!HasElement()) return false;
  VDialogData::Store(complete);
  // The base part has run by now; a read-only type counts as stored without its content being
  // written.
  if (IsReadOnly()) return true;
  const ElementPtr content = GetStringContent();
  if (!content) return false;
  IElement* c = content.Get();
  // Both numbers are tested before the first content field is written, as VStringCountField::Store
  // throws on a bad one and could leave the content half stored.
  for (VStringCountField* count : {&size, &fillCharacter}) {
    int value = 0;
    if (!ReadCount(count->Get(), &value)) return false;
  }
  vfields::StoreAll(ContentFields(), c);
  invalidValue.Store(GetElement().Get());
  return true;
}

QString VStringAppDlgData::GetToolTipText(int, int controlId) const {
  auto referenceTip = [](int label, const VSmartPtr<VDataItemDlgData>& reference) {
    // Without a reference the tip shows the "none" entry and a package line with no path after it.
    QString tip = LoadResourceString(label) + (reference ? reference->GetDisplayText() : select_dlg::kNoneEntry);
    tip += LoadResourceString(dtype_text::kPackageLine);
    if (reference) tip += QLatin1Char('/') + reference->GetItemPackagePath();
    return tip;
  };
  switch (controlId) {
    case kCompuMethodEdit: return referenceTip(dtype_text::kCompuMethodLabel, compuMethod.Get());
    case kBaseTypeEdit: return referenceTip(unit_text::kBaseTypeLabel, baseType.Get());
    case kCompuMethodSelect:
    case kBaseTypeSelect: return LoadResourceString(dlg_text::kSelectExistingTip);
    case kCompuMethodCreate:
    case kBaseTypeCreate: return LoadResourceString(dlg_text::kCreateNewTip);
    case kCompuMethodProperties:
    case kBaseTypeProperties: return LoadResourceString(dlg_text::kPropertiesTip);
    default: return {};
  }
}

bool VStringAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  switch (controlId) {
    case kCompuMethodEdit:
    case kBaseTypeEdit: return true;
    // Depends on the reference alone, so the properties of a compu method can be opened from a
    // read-only type as well.
    case kCompuMethodProperties: return !compuMethod.Get();
    case kBaseTypeProperties: return !baseType.Get();
    default: return IsReadOnly();
  }
}
