/*
 * Carries a primitive application type between the model and its dialog data, leaving the parts
 * that differ by type to virtual calls such as ContentRole, LoadOwn, ValidateOwn and StoreOwn.
 * Most fields live in the type's content, a detail element found by role, while the invalid value
 * is read from and written to the type element itself. Storing creates the element first if there
 * is none.
 */
#include "dialogs/datatypes/primitive_app_dlg_data.h"

#include "core/bo/model_access.h"
#include "core/constants/patterns.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/select_dialog.h"
#include "ui/ui_strings.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/element_load.h"

using namespace model_names;

// Null while there is no data type object; Store then fails.
ComPtr<IElement> VPrimitiveAppDlgData::Content() const {
  return GetDataTypeObject() ? agg::DetailInRole(GetElement().Get(), ContentRole()) : nullptr;
}

// One row answers for four controls: its edit and the select, create and properties buttons, whose
// ids are derived from the edit's. Other controls get an empty text.
QString VPrimitiveAppDlgData::GetToolTipText(int, int controlId) const {
  auto* self = const_cast<VPrimitiveAppDlgData*>(this);
  for (const VReferenceRow& r : ReferenceRows()) {
    auto* field = dynamic_cast<VRefField*>(self->FieldOf(r.edit));
    if (controlId == r.edit && field) return ReferenceToolTip(r.labelId, field->Get());
    if (controlId == ReferenceSelectId(r.edit)) return LoadResourceString(dlg_text::kSelectExistingTip);
    if (controlId == ReferenceCreateId(r.edit)) return LoadResourceString(dlg_text::kCreateNewTip);
    if (controlId == ReferencePropertiesId(r.edit)) return LoadResourceString(dlg_text::kPropertiesTip);
  }
  return {};
}

// With no reference the package line stays, with nothing after it.
QString VPrimitiveAppDlgData::ReferenceToolTip(int labelId, const VSmartPtr<VDataItemDlgData>& reference) {
  QString text = LoadResourceString(labelId);
  text += reference ? reference->GetDisplayText() : select_dlg::kNoneEntry;
  text += LoadResourceString(dtype_text::kPackageLine);
  if (reference) text += QLatin1Char('/') + reference->GetItemPackagePath();
  return text;
}

bool VPrimitiveAppDlgData::Load(bool complete) {
  return LoadFromElement(*this, complete, [this] { return Content(); }, [this](IElement* content) {
    vfields::LoadAll(ContentFields(), content);
    // Takes the type element, not the content passed in.
    invalidValue_.Load(GetElement().Get());
    return LoadOwn(content);
  });
}

// The first failure ends the checks and its control id is the answer; -1 means passed.
int VPrimitiveAppDlgData::Validate() {
  const int nameControl = NameControlId();
  if (GetName().isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {GetKindCaption()});
    return nameControl;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckSiblingNames(kind::kDataType, GetName(), nameControl); r != -1) return r;
  if (const int r = ValidateOwn(); r != -1) return r;
  if (const int r = CheckDisplayFormat(displayFormat.Get(), kDisplayFormatEdit); r != -1) return r;
  return invalidValue_.Validate().controlId;
}

bool VPrimitiveAppDlgData::CreateElement() {
  VCreateArguments args;
  // The category picks the type to create, 11 for the numeric one; the new element is accepted
  // only if it has both the data type role and this class's content role.
  args.number = Category();
  return CreateInPackage(
      kind::kDataType,
      [this](IElement* type) {
        return bo::AnswersRole(type, mr::objsrv::IDataType::kIid) && DetailAnswersRole(type, ContentRole());
      },
      args);
}

bool VPrimitiveAppDlgData::Store(bool complete) {
  // HasElement is asked again because CreateElement's success alone does not prove that an element
  // is there.
  if (!HasElement() && (!CreateElement() || !HasElement())) return false;
  if (!VDialogData::Store(complete)) return false;
  // Read-only data counts as stored, but neither content nor invalid value is written.
  if (IsReadOnly()) return true;
  ComPtr<IElement> content = Content();
  if (!content) return false;
  vfields::StoreAll(ContentFields(), content.Get());
  // A failure here leaves the model's invalid value untouched, as it is stored last.
  if (!StoreOwn(content.Get())) return false;
  invalidValue_.Store(GetElement().Get());
  return true;
}
