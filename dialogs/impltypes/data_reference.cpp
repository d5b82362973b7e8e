/*
 * Edits a pointer type whose target is either a void base type or another implementation data
 * type. The dialog data has one reference field for each kind of target and a radio choice, which
 * a complete load derives from those fields. The page keeps choice and targets in step: clicking a
 * radio clears the other kind's target and disables its buttons. ValidateKind then refuses data
 * that has neither target. A void base type can also be made in place through a nested base type
 * sheet, whose result becomes the void target.
 */
#include "dialogs/impltypes/data_reference.h"

#include <QAbstractButton>
#include <QLineEdit>

#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/library_items.h"
#include "core/object/workspace_access.h"
#include "dialogs/basetypes/base_type_sheet.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/impltypes/impltype_strings.h"
#include "dialogs/units/unit_strings.h"

using namespace model_names;

namespace {

using DR = VDataReferenceDlgData;

// The encoding of a void base type.
constexpr int kVoidEncoding = 13;

// Each row ties a reference edit to its three buttons and its label. The same button numbers stand
// in kDataRefControls and in UpdateControlStates, so a changed number has to change in all three.
constexpr VImplReferenceRow kDataRefReferences[] = {
    {DR::kVoidTargetEdit, 7032, 7033, 7034, unit_text::kBaseTypeLabel},
    {DR::kTypeTargetEdit, 7017, DR::kTypeTargetCreate, 7019, impl_text::kDataTypeLabel},
};

constexpr VControlSpec kDataRefControls[] = {
    {7013, VCtl::Label, "Name:", 0, 0},
    {DR::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {7043, VCtl::Label, "Implementation Policy:", 10, 0},
    {DR::kImplPolicyCombo, VCtl::Combo, "", 10, 1, 4, kAnchorStretchX},
    {7025, VCtl::Label, "Native Type Qualifier:", 11, 0},
    {DR::kNativeQualifierEdit, VCtl::MaskedEdit, "", 11, 1, 4, kAnchorStretchX, {}, 256},
    {7027, VCtl::Label, "Type Emitter:", 12, 0},
    {DR::kTypeEmitterEdit, VCtl::MaskedEdit, "", 12, 1, 4, kAnchorStretchX, {}, 256},
    {7030, VCtl::Group, "Target Properties", 1, 0, 5, kAnchorStretchX},
    {DR::kVoidRadio, VCtl::Radio, "Void-Reference", 2, 0, 5},
    {DR::kVoidTargetEdit, VCtl::Reference, "", 3, 0, 2, kAnchorStretchX, {7032, 7033, 7034}},
    {DR::kTypeRadio, VCtl::Radio, "Type-Reference", 4, 0, 5},
    {DR::kTypeTargetEdit, VCtl::Reference, "", 5, 0, 2, kAnchorStretchX, {7017, DR::kTypeTargetCreate, 7019}, 0, 1,
     kImplTypeCreateCommands},
    {7040, VCtl::Label, "Target Policy:", 6, 0},
    {DR::kTargetPolicyCombo, VCtl::Combo, "", 6, 1, 4, kAnchorStretchX},
    {7020, VCtl::Group, "Symbol", 7, 0, 5, kAnchorStretchX},
    {7021, VCtl::Label, "Short Name:", 8, 0},
    {DR::kShortNameEdit, VCtl::NameEdit, "", 8, 1, 4, kAnchorStretchX},
    {7023, VCtl::Label, "Code Symbol:", 9, 0},
    {DR::kCodeSymbolEdit, VCtl::NameEdit, "", 9, 1, 4, kAnchorStretchX},
};

// Both tests must hold. An encoding that cannot be read comes back as -1 and so never matches,
// while a declaration spelled "VOID" passes.
bool IsVoidBaseType(IElement* baseType) {
  return agg::ReadInt(baseType, Prop::Encoding, -1) == kVoidEncoding &&
         agg::ReadText(baseType, Prop::NativeDeclaration).compare(QLatin1String("void"), Qt::CaseInsensitive) == 0;
}

}  // namespace

VDataReferenceDlgData::VDataReferenceDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  BindFields();
}

VDataReferenceDlgData::VDataReferenceDlgData(const VDataReferenceDlgData& other)
    : VDlgDataOf(other), targetKind(other.targetKind), implPolicy(other.implPolicy), targetPolicy(other.targetPolicy) {
  // The candidate function of typeTarget captures this, so a copy has to bind its own fields;
  // otherwise it would collect targets for the object it was copied from.
  BindFields();
}

void VDataReferenceDlgData::BindFields() {
  BindSymbolFields(Form().controls, kNativeQualifierEdit);
  targetKind.ShowAsRadios(kTargetKindRadios);
  voidTarget.SetCandidates(&CollectBaseTypeTargets);
  typeTarget.SetCandidates([this] { return CollectDataTypeTargets(); });
}

const VImplKindForm& VDataReferenceDlgData::Form() const {
  using D = VDataReferenceDlgData;
  static constexpr VImplKindForm kForm{DataTypeCategory::kDataReference, mr::objsrv::IDataReferenceDetail::kIid, "DataRef",
                                       {D::kNameEdit, D::kShortNameEdit, D::kCodeSymbolEdit, D::kTypeEmitterEdit},
                                       kDataRefReferences};
  return kForm;
}

std::vector<VBoundField*> VDataReferenceDlgData::BoundFields() {
  return {&symbolShortName, &codeSymbol, &nativeTypeQualifier, &typeEmitter,
          &implPolicy,      &targetPolicy, &voidTarget,        &typeTarget, &targetKind};
}

void VDataReferenceDlgData::ShowTargetKindOfTargets() { targetKind.LoadValue(!voidTarget.Get() && typeTarget.Get() ? 1 : 0); }

VDataItemDlgDataList VDataReferenceDlgData::CollectBaseTypeTargets() {
  VDataItemDlgDataList list;
  agg::CollectElementsOfKind(kind::kBaseType, &list, &IsVoidBaseType);
  return list;
}

VDataItemDlgDataList VDataReferenceDlgData::CollectDataTypeTargets() const {
  VWspReadAccess access;
  const ComPtr<IElement> outermost = OutermostType();
  // The data reference category itself is not in the list, so a pointer to a pointer is not
  // offered directly. The outermost type goes along so that candidates leading back to it can be
  // left out.
  return CollectImplTypeTargets(GetElement().Get(), outermost.Get(), {DataTypeCategory::kImplementationValue, DataTypeCategory::kImplementationArray, DataTypeCategory::kStructure, DataTypeCategory::kTypeReference, DataTypeCategory::kUnion});
}

// Answers -1 when a target is set, else the control number of the type edit after showing the
// message.
int VDataReferenceDlgData::ValidateKind() {
  if (voidTarget.Get() || typeTarget.Get()) return -1;
  ShowErrorMessage(impl_text::kTargetMissing, {GetKindCaption()});
  return kTypeTargetEdit;
}

VDataReferencePropPage::VDataReferencePropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kDataRefControls, DR::kNameEdit) {
  // Each radio hands over the field and edit of the other kind, because that is the target the
  // click removes.
  Reactions().OnClicked(DR::kVoidRadio, [this] { OnTargetKind(Data()->typeTarget, DR::kTypeTargetEdit); });
  Reactions().OnClicked(DR::kTypeRadio, [this] { OnTargetKind(Data()->voidTarget, DR::kVoidTargetEdit); });
}

bool VDataReferencePropPage::ToControls(VDataReferenceDlgData& data, bool complete) {
  // Derived only on a complete transfer, and before the fields go to the controls. If a user
  // clicks Type-Reference and has picked no type yet, both targets are null and deriving again
  // would give 0, which would throw the radio back to Void-Reference.
  if (complete) data.ShowTargetKindOfTargets();
  FieldsToControls();
  UpdateControlStates();
  return true;
}

void VDataReferencePropPage::UpdateControlStates() {
  // The base class sets the general states first. The loops below only disable, so a button the
  // base class turned off, for whatever reason, stays off.
  VMerovanDataPropPage::UpdateControlStates();
  VDataReferenceDlgData* data = Data();
  if (!data) return;
  // Only the chosen kind of target may be picked, made or opened.
  const bool voidChosen = data->IsVoidChosen();
  for (int id : {7032, 7033, 7034})
    if (QWidget* w = Control(id); w && !voidChosen) w->setEnabled(false);
  for (int id : {7017, DR::kTypeTargetCreate, 7019})
    if (QWidget* w = Control(id); w && voidChosen) w->setEnabled(false);
}

void VDataReferencePropPage::OnTargetKind(VRefField& otherTarget, int otherEdit) {
  // The radio has to reach targetKind first, since UpdateControlStates reads the choice from the
  // field and not from the buttons.
  ControlToField(DR::kVoidRadio);
  otherTarget.Set(nullptr);
  ShowReferenceField(otherEdit);
  UpdateControlStates();
  OnControlChanged();
}

bool VDataReferencePropPage::CreateReference(int editId) {
  VDataReferenceDlgData* data = Data();
  // The data type's button opens its menu of kinds.
  if (editId == DR::kTypeTargetEdit) return false;
  if (editId != DR::kVoidTargetEdit) return VMerovanDataPropPage::CreateReference(editId);
  if (data->IsReadOnly()) return false;
  // A new void base type: its sheet starts with the encoding and declaration of one.
  VSmartPtr<VBaseTypeDlgConfig> config(new VBaseTypeDlgConfig);
  config->SetInitialNumber(kVoidEncoding);
  config->SetInitialText(QStringLiteral("void"));
  // Stays null when the workspace has no default package for base types; the name is then proposed
  // without a package and the sheet starts without one.
  ComPtr<IElement> package;
  if (VSmartPtr<VDataItem> item = WorkspaceDefaultPackageItem(kOptDefaultPackageBaseTypes)) {
    config->SetPackage(item);
    package = item->GetObject();
  }
  config->SetName(ProposeNewElementName(kind::kBaseType, -1, package.Get()));
  VBaseTypePropSheet sheet(VSmartPtr<VDialogConfig>(config.Get()), GetSheet() ? static_cast<QWidget*>(GetSheet()) : this);
  if (sheet.DoModal() != kModalOk || !config->GetObject()) return false;
  {
    // Read access covers only the binding of the new element and ends before the controls are
    // refreshed.
    VWspReadAccess access;
    if (!data->voidTarget.SetElement(config->GetObject()->GetObject().Get())) return false;
  }
  ShowReferenceField(editId);
  UpdateControlStates();
  OnControlChanged();
  return true;
}
