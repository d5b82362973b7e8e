/*
 * Supplies the dialog data, property page and sheet for implementation types of the value
 * category. The tables at the top feed two places: Form() hands ids and reference rows to the
 * shared dialog data, and the page constructor hands the controls to the shared page. Both data
 * constructors end in BindFields, so a new object and a copy are wired alike. The sheet class at
 * the end is not tied to this category, because it receives its kind page as a factory.
 */
#include "dialogs/impltypes/impl_value_type.h"

#include <QComboBox>
#include <QLineEdit>

#include "core/object/data_item_kinds.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/impltypes/impltype_strings.h"
#include "dialogs/units/unit_strings.h"


namespace {

// The three plain numbers of a row repeat the braces of the same control in kValueTypeControls,
// such as 6827, 6828 and 6829 for the base type, so a changed id goes into both tables.
constexpr VImplReferenceRow kValueReferences[] = {
    {VNumericImplDlgData::kBaseTypeEdit, 6827, 6828, 6829, unit_text::kBaseTypeLabel},
    {VNumericImplDlgData::kCompuMethodEdit, 6831, 6832, 6833, dtype_text::kCompuMethodLabel},
    {VNumericImplDlgData::kDataConstraintEdit, 6835, 6836, 6837, dtype_text::kDataConstraintLabel},
};

using NumericD = VNumericImplDlgData;
// Entries carry their own row and column and need not stand in row order: row 13 is listed before
// row 1. In row 12 the label takes column 0, the edit columns 1 and 2, the combo column 3 and the
// button column 4.
constexpr VControlSpec kValueTypeControls[] = {
    {6820, VCtl::Label, "Name:", 0, 0},
    {NumericD::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {6849, VCtl::Label, "Native Type Qualifier:", 13, 0},
    {NumericD::kNativeQualifierEdit, VCtl::MaskedEdit, "", 13, 1, 4, kAnchorStretchX, {}, 256},
    {6851, VCtl::Label, "Type Emitter:", 14, 0},
    {NumericD::kTypeEmitterEdit, VCtl::MaskedEdit, "", 14, 1, 4, kAnchorStretchX, {}, 256},
    {7163, VCtl::Label, "Display Format:", 15, 0},
    {NumericD::kDisplayFormatEdit, VCtl::MaskedEdit, "", 15, 1, 4, kAnchorStretchX, {}, 128},
    {6826, VCtl::Group, "Base Type", 1, 0, 5, kAnchorStretchX},
    {NumericD::kBaseTypeEdit, VCtl::Reference, "", 2, 0, 2, kAnchorStretchX, {6827, 6828, 6829}},
    {6830, VCtl::Group, "Compu Method", 3, 0, 5, kAnchorStretchX},
    {NumericD::kCompuMethodEdit, VCtl::Reference, "", 4, 0, 2, kAnchorStretchX, {6831, 6832, 6833}},
    {6834, VCtl::Group, "Data Constraint", 5, 0, 5, kAnchorStretchX},
    {NumericD::kDataConstraintEdit, VCtl::Reference, "", 6, 0, 2, kAnchorStretchX, {6835, 6836, 6837}},
    {6822, VCtl::Group, "Symbol", 7, 0, 5, kAnchorStretchX},
    {6823, VCtl::Label, "Short Name:", 8, 0},
    {NumericD::kShortNameEdit, VCtl::NameEdit, "", 8, 1, 4, kAnchorStretchX},
    {6825, VCtl::Label, "Code Symbol:", 9, 0},
    {NumericD::kCodeSymbolEdit, VCtl::NameEdit, "", 9, 1, 4, kAnchorStretchX},
    {6846, VCtl::Group, "Measurement&&Calibration", 10, 0, 5, kAnchorStretchX},
    {6845, VCtl::Label, "Calibration Access:", 11, 0},
    {NumericD::kCalibrationCombo, VCtl::Combo, "", 11, 1, 4, kAnchorStretchX},
    {6848, VCtl::Label, "Invalid Value:", 12, 0},
    {VInvalidValueCtrlGroup::kEditId, VCtl::Edit, "", 12, 1, 2, kAnchorStretchX},
    {VInvalidValueCtrlGroup::kComboId, VCtl::Combo, "", 12, 3, 1, kAnchorMoveX},
    {VInvalidValueCtrlGroup::kButtonId, VCtl::Button, "", 12, 4, 1, kAnchorMoveX},
};

}  // namespace

VNumericImplDlgData::VNumericImplDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  BindFields();
}

VNumericImplDlgData::VNumericImplDlgData(const VNumericImplDlgData& other)
    : VDlgDataOf(other), calibrationAccess(other.calibrationAccess) {
  BindFields();
}

// Form() is virtual but runs here during construction, so C++ picks this class's override. In a
// base constructor that override could not be reached yet.
void VNumericImplDlgData::BindFields() {
  BindSymbolFields(Form().controls, kNativeQualifierEdit);
  compuMethod.SetCandidates(&CollectTextTableCompuMethods);
  displayFormat.LeaveOutWhenEmpty();
}

const VImplKindForm& VNumericImplDlgData::Form() const {
  using D = VNumericImplDlgData;
  static constexpr VImplKindForm kForm{DataTypeCategory::kImplementationValue, mr::objsrv::IImplementationValueDetail::kIid,
                                       "Value", {D::kNameEdit, D::kShortNameEdit, D::kCodeSymbolEdit, D::kTypeEmitterEdit},
                                       kValueReferences, true, D::kDisplayFormatEdit};
  return kForm;
}

// The pointers lead into this object, so the list must not outlive it.
std::vector<VBoundField*> VNumericImplDlgData::BoundFields() {
  return {&symbolShortName, &codeSymbol,          &calibrationAccess, &nativeTypeQualifier,
          &typeEmitter,     &baseType,            &compuMethod,       &dataConstraint,
          &displayFormat,   &invalidValue_};
}

VNumericImplPropPage::VNumericImplPropPage(VSmartPtr<VDialogData> data)
    : VInvalidValuePageOf(std::move(data), kTemplateId, tr("Properties"), kValueTypeControls, NumericD::kNameEdit) {
  // This has to follow the base constructor, which receives the table holding this control. A null
  // result just leaves the mask unset.
  if (VMaskedControlImpl* format = MaskedEdit(NumericD::kDisplayFormatEdit)) SetDisplayFormatMask(*format);
}

bool VNumericImplPropPage::InvalidValueBasis(VNumericImplDlgData& data, int* category,
                                             VSmartPtr<VDataItemDlgData>* compuMethod) {
  *category = data.Category();
  *compuMethod = data.compuMethod.Get();
  return true;
}

VImplTypePropSheet::VImplTypePropSheet(VSmartPtr<VDialogData> data, VPageFactory page, QWidget* parent)
    : VMerovanDataPropSheet(std::move(data), parent) {
  // The parameter was moved into the base class, so the data is read back through DataAs. Data of
  // another class, or without a TypeConfig, ends the constructor before any page is added here.
  auto* impl = DataAs<VImplTypeDlgData>();
  if (!impl || !impl->TypeConfig()) return;
  AddSheetPages(*this, {page}, impl->IsEmbedded() ? sheet_pages::kOwnPagesOnly : sheet_pages::kPackageAndDescription,
                impl->GetConfig());
}

// Makes no test of its own whether the type is new; it only holds back embedded types.
void VImplTypePropSheet::NotifyStored() {
  VMerovanDataPropSheet::NotifyStored();
  auto* impl = DataAs<VImplTypeDlgData>();
  // An embedded type is its owner's to announce.
  if (impl && impl->IsEmbedded()) return;
  AnnounceNewElement(VDataManager::Wrap<VDataTypeDataItem>(GetDlgData()->GetElement().Get()));
}
