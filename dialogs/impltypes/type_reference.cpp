/*
 * Implements the dialog data and page of an implementation type that stands for another one. The
 * data object offers the possible targets, rejects a missing or circular target on validation, and
 * follows the chain of references to learn which category and compu method the invalid value
 * depends on. The page sits on top and guards the data type field, which can be replaced but not
 * cleared. Checks for cycles start from the outermost type, since an embedded element can close a
 * loop through the type that contains it.
 */
#include "dialogs/impltypes/type_reference.h"

#include <QLineEdit>

#include "core/bo/compu_methods.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/impltypes/impltype_strings.h"

using namespace model_names;

namespace {

using TR = VTypeReferenceDlgData;

// The button ids must agree with the braces in kTypeRefControls. The data type's middle button has
// a named id because its control entry also carries the menu kImplTypeCreateCommands.
constexpr VImplReferenceRow kTypeRefReferences[] = {
    {TR::kDataTypeEdit, 6856, TR::kDataTypeCreate, 6858, impl_text::kDataTypeLabel},
    {TR::kCompuMethodEdit, 6861, 6862, 6863, dtype_text::kCompuMethodLabel},
    {TR::kDataConstraintEdit, 6835, 6836, 6837, dtype_text::kDataConstraintLabel},
};

constexpr VControlSpec kTypeRefControls[] = {
    {6852, VCtl::Label, "Name:", 0, 0},
    {TR::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {6870, VCtl::Label, "Invalid Value:", 10, 0},
    {VInvalidValueCtrlGroup::kEditId, VCtl::Edit, "", 10, 1, 2, kAnchorStretchX},
    {VInvalidValueCtrlGroup::kComboId, VCtl::Combo, "", 10, 3, 1, kAnchorMoveX},
    {VInvalidValueCtrlGroup::kButtonId, VCtl::Button, "", 10, 4, 1, kAnchorMoveX},
    {6871, VCtl::Label, "Native Type Qualifier:", 11, 0},
    {TR::kNativeQualifierEdit, VCtl::MaskedEdit, "", 11, 1, 4, kAnchorStretchX, {}, 256},
    {6873, VCtl::Label, "Type Emitter:", 12, 0},
    {TR::kTypeEmitterEdit, VCtl::MaskedEdit, "", 12, 1, 4, kAnchorStretchX, {}, 256},
    {6854, VCtl::Group, "Data Type", 1, 0, 5, kAnchorStretchX},
    {TR::kDataTypeEdit, VCtl::Reference, "", 2, 0, 2, kAnchorStretchX, {6856, TR::kDataTypeCreate, 6858}, 0, 1,
     kImplTypeCreateCommands},
    {6859, VCtl::Group, "Compu Method", 3, 0, 5, kAnchorStretchX},
    {TR::kCompuMethodEdit, VCtl::Reference, "", 4, 0, 2, kAnchorStretchX, {6861, 6862, 6863}},
    {6834, VCtl::Group, "Data Constraint", 5, 0, 5, kAnchorStretchX},
    {TR::kDataConstraintEdit, VCtl::Reference, "", 6, 0, 2, kAnchorStretchX, {6835, 6836, 6837}},
    {6864, VCtl::Group, "Symbol", 7, 0, 5, kAnchorStretchX},
    {6865, VCtl::Label, "Short Name:", 8, 0},
    {TR::kShortNameEdit, VCtl::NameEdit, "", 8, 1, 4, kAnchorStretchX},
    {6867, VCtl::Label, "Code Value:", 9, 0},
    {TR::kCodeValueEdit, VCtl::NameEdit, "", 9, 1, 4, kAnchorStretchX},
};

}  // namespace

VTypeReferenceDlgData::VTypeReferenceDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  BindFields();
}

// The copy binds its own fields, because the candidate callback set in BindFields captures this
// and has to refer to the new object, not to the one copied from.
VTypeReferenceDlgData::VTypeReferenceDlgData(const VTypeReferenceDlgData& other) : VDlgDataOf(other) {
  BindFields();
}

void VTypeReferenceDlgData::BindFields() {
  BindSymbolFields(Form().controls, kNativeQualifierEdit);
  compuMethod.SetCandidates(&CollectTextTableCompuMethods);
  // The callback holds a raw this, so the field must not hand it to anything that outlives this
  // object.
  dataType.SetCandidates([this] { return CollectDataTypeTargets(); });
}

const VImplKindForm& VTypeReferenceDlgData::Form() const {
  using D = VTypeReferenceDlgData;
  static constexpr VImplKindForm kForm{DataTypeCategory::kTypeReference, mr::objsrv::ITypeReferenceDetail::kIid, "TypeRef",
                                       {D::kNameEdit, D::kShortNameEdit, D::kCodeValueEdit, D::kTypeEmitterEdit},
                                       kTypeRefReferences, true};
  return kForm;
}

std::vector<VBoundField*> VTypeReferenceDlgData::BoundFields() {
  return {&symbolShortName, &codeSymbol, &nativeTypeQualifier, &typeEmitter, &dataType, &compuMethod, &dataConstraint,
          &invalidValue_};
}

VDataItemDlgDataList VTypeReferenceDlgData::CollectDataTypeTargets() const {
  // A data reference may be named unless this type is an element of a type of the model.
  bool dataReferences = true;
  // The parent counts only if it has an element that answers as a data type. A type directly in a
  // package is thus offered six categories, and an element inside a structure of the model five,
  // without kDataReference.
  if (VDialogData* parent = GetParent())
    if (parent->GetElement() && bo::Answers<mr::objsrv::IDataType>(parent->GetElement().Get())) dataReferences = false;
  VWspReadAccess access;
  const ComPtr<IElement> outermost = OutermostType();
  if (dataReferences) return CollectImplTypeTargets(GetElement().Get(), outermost.Get(), {DataTypeCategory::kImplementationValue, DataTypeCategory::kImplementationArray, DataTypeCategory::kStructure, DataTypeCategory::kTypeReference, DataTypeCategory::kDataReference, DataTypeCategory::kUnion});
  return CollectImplTypeTargets(GetElement().Get(), outermost.Get(), {DataTypeCategory::kImplementationValue, DataTypeCategory::kImplementationArray, DataTypeCategory::kStructure, DataTypeCategory::kTypeReference, DataTypeCategory::kUnion});
}

// Returns the id of the control at fault after showing the message, or -1 when the reference is
// acceptable.
int VTypeReferenceDlgData::ValidateKind() {
  const ComPtr<IElement> target = dataType.Element();
  if (!target) {
    ShowErrorMessage(impl_text::kDataTypeMissing, {GetKindCaption()});
    return kDataTypeEdit;
  }
  // A type without a model element cannot be the target of any reference yet, so no chain can lead
  // back to it and the missing target was the only thing to test.
  if (!HasElement()) return -1;
  VWspReadAccess access;
  const ComPtr<IElement> outermost = OutermostType();
  // Example: an element inside structure S names S itself, so outermost and target are the same
  // object and the first test reports the cycle. If it names a type T that refers on to S, the
  // second test finds it.
  bool cycle = AreSameModelObjects(outermost.Get(), target.Get()) || ImplTypeLeadsTo(target.Get(), outermost.Get());
  if (!cycle) {
    VARIANT_BOOL reaches = VARIANT_FALSE;
    // Asked only when the tests above found nothing. A cycle can come back as the error code or as
    // a successful call with the flag set, and the flag is read only on success.
    const HRESULT hr = WouldCreateTypeReferenceCycle(outermost.Get(), target.Get(), &reaches);
    cycle = hr == E_CYCLIC_DEFINITION || (SUCCEEDED(hr) && reaches != VARIANT_FALSE);
  }
  if (!cycle) return -1;
  ShowErrorMessage(impl_text::kCircularReference, {GetKindCaption()});
  return kDataTypeEdit;
}

// Both outputs get defaults first and may already be changed when false is returned, so a caller
// has to look at the result before using them.
bool VTypeReferenceDlgData::InvalidValueBasis(int* category, VSmartPtr<VDataItemDlgData>* compu) const {
  *category = DataTypeCategory::kTypeReference;
  *compu = nullptr;
  const ComPtr<IElement> target = dataType.Element();
  // Only here does the type's own compu method count; once a target is set, the target's chain
  // decides. This is why the page's BasisFollows names the compu method field besides the data
  // type field.
  if (!target) {
    *compu = compuMethod.Get();
    return true;
  }
  VWspReadAccess access;
  ComPtr<IElement> resolved;
  // If a reference leads through a second one to a value type, the category becomes 12. If the
  // chain yields no type or no category of 0 or more, it stays 17.
  if (ResolveTypeReference(target.Get(), &resolved) == S_OK && resolved) {
    int c = -1;
    if (SUCCEEDED(bo::GetCategory(resolved.Get(), &c)) && c >= 0) *category = c;
  }
  ComPtr<IElement> effective;
  // A failure means the basis is unknown and gives false, while success with an empty result means
  // the chain has no compu method, which is a valid basis with a null compu.
  if (FAILED(GetEffectiveCompuMethod(target.Get(), &effective))) return false;
  if (effective) {
    *compu = MakeElementReference(effective.Get());
    if (!*compu) return false;
  }
  return true;
}

VTypeReferencePropPage::VTypeReferencePropPage(VSmartPtr<VDialogData> data)
    : VInvalidValuePageOf(std::move(data), kTemplateId, tr("Properties"), kTypeRefControls, TR::kNameEdit) {}

bool VTypeReferencePropPage::SelectReference(int editId) {
  // The referenced type is chosen, never cleared: the type would be no type reference then. That
  // holds for a type the workspace cannot resolve too (it reads as none and stays as it was).
  const VSmartPtr<VDataItemDlgData> before = Data()->dataType.Get();
  // Calls the general page's version directly, so that RefreshedAfter runs only after the check
  // below has accepted the choice.
  const bool changed = VMerovanDataPropPage::SelectReference(editId);
  if (editId == TR::kDataTypeEdit && changed && !Data()->dataType.Get()) {
    // The old value is put back before the field and the control states are refreshed, so both
    // show the restored type. Returning false then reports that nothing changed.
    Data()->dataType.Set(before);
    ShowReferenceField(editId);
    UpdateControlStates();
    return false;
  }
  return RefreshedAfter(editId, changed);
}

bool VTypeReferencePropPage::CreateReference(int editId) {
  // The data type's button opens its menu of kinds.
  if (editId == TR::kDataTypeEdit) return false;
  return VInvalidValuePageOf::CreateReference(editId);
}
