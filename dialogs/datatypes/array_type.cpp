/*
 * Moves the values of an application array data type between the model array, the dialog data and
 * one property page. Load reads the array's own values from the array itself, and the element name
 * and type from its single child; Store writes them back the same way and first creates the array
 * and the child where they are missing. The page puts a changed size semantic or size handling
 * into the data at once, because the data's IsControlReadOnly decides from these two which size
 * controls can be edited.
 */
#include "dialogs/datatypes/array_type.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "core/bo/model_access.h"
#include "core/constants/patterns.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/packages/common_pages.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/element_load.h"

using namespace model_names;
using agg::ElementPtr;

namespace {

using ArrayPage = VArrayAppPropPage;

// The labels and groups carry plain numbers because no code here refers to them; the input
// controls use the page's constants, which the fields are bound to as well.
constexpr VControlSpec kArrayTypeControls[] = {
    {6982, VCtl::Label, "Name:", 0, 0},
    {ArrayPage::kNameEdit, VCtl::NameEdit, "", 0, 1, 4, kAnchorStretchX},
    {6989, VCtl::Label, "Size Semantic:", 1, 0},
    {ArrayPage::kSizeSemanticCombo, VCtl::Combo, "", 1, 1},
    {6991, VCtl::Label, "Size:", 2, 0},
    {ArrayPage::kSizeEdit, VCtl::Edit, "", 2, 1, 1, kAnchorStretchX},
    {6984, VCtl::Group, "Element", 3, 0, 5, kAnchorStretchX},
    {7204, VCtl::Label, "Name:", 4, 0},
    {ArrayPage::kElementNameEdit, VCtl::Edit, "", 4, 1, 4, kAnchorStretchX},
    {7206, VCtl::Label, "Type:", 5, 0},
    {ArrayPage::kElementTypeEdit, VCtl::Reference, "", 5, 1, 1, kAnchorStretchX,
     {ArrayPage::kSelectType, ArrayPage::kNewType, ArrayPage::kTypeProperties}, 0, 1, agg::kElementTypeCommands},
    {7083, VCtl::Group, "Dynamic Array", 6, 0, 5, kAnchorStretchX},
    {7084, VCtl::Label, "Dynamic Array Size Profile:", 7, 0},
    {ArrayPage::kSizeProfileCombo, VCtl::Combo, "", 7, 1, 1, kAnchorStretchX},
    {7085, VCtl::Label, "Dynamic Array Size Handling:", 8, 0},
    {ArrayPage::kSizeHandlingCombo, VCtl::Combo, "", 8, 1, 1, kAnchorStretchX},
    {6993, VCtl::Group, "Measurement&&Calibration", 9, 0, 5, kAnchorStretchX},
    {6994, VCtl::Label, "Calibration Access:", 10, 0},
    {ArrayPage::kCalibrationCombo, VCtl::Combo, "", 10, 1},
    {7163, VCtl::Label, "Display Format:", 11, 0},
    {ArrayPage::kDisplayFormatEdit, VCtl::MaskedEdit, "", 11, 1, 1, kAnchorStretchX, {}, 128},
    {6959, VCtl::Label, "Sw Intended Res.:", 12, 0},
    {ArrayPage::kResolutionEdit, VCtl::MaskedEdit, "", 12, 1, 1, kAnchorStretchX, {}, 128},
};

// The model's codes of the array's choices, with their AUTOSAR literals (the size profile is
// this system's own) and texts.
constexpr VEnumEntry kArraySizeSemantics[] = {
    {0, "FIXED-SIZE", "Fixed"},
    {1, "VARIABLE-SIZE", "Variable"},
};
constexpr VEnumEntry kArraySizeProfiles[] = {
    {0, nullptr, "None"},
    {1, nullptr, "Linear"},
    {2, nullptr, "Square"},
    {3, nullptr, "Rectangle"},
    {4, nullptr, "Fully Flexible"},
};
// The page hands the index of the combo row straight to SetSizeHandling, so the entries must stay
// in code order, starting at 0 and without gaps; the same holds for the size semantics. Code 3 has
// a further effect: IsControlReadOnly locks the size edit on it.
constexpr VEnumEntry kArraySizeHandlings[] = {
    {0, nullptr, "None"},
    {1, "ALL-INDICES-SAME-ARRAY-SIZE", "All Indices Same Array Size"},
    {2, "ALL-INDICES-DIFFERENT-ARRAY-SIZE", "All Indices Different Array Size"},
    {3, "INHERITED-FROM-ARRAY-ELEMENT-TYPE-SIZE", "Inherited From Array Type Size"},
};

// The array's one element (null when the model array has none yet).
ElementPtr ArrayElement(IElement* array) {
  ElementPtr element;
  ThrowIfFailed(bo::FirstChildOfKind(array, kind::kArrayDetail, &element));
  return element;
}

}  // namespace

VArrayAppDlgData::VArrayAppDlgData(const VSmartPtr<VDialogConfig>& config)
    : VDlgDataOf(config),
      sizeSemantic_(ArrayPage::kSizeSemanticCombo, Prop::SizeSemantics, kArraySizeSemantics),
      sizeProfile_(ArrayPage::kSizeProfileCombo, Prop::SizeProfile, kArraySizeProfiles),
      sizeHandling_(ArrayPage::kSizeHandlingCombo, Prop::SizeHandling, kArraySizeHandlings),
      calibrationAccess_(ArrayPage::kCalibrationCombo, Prop::CalibrationAccess, kCalibrationAccessValues, 3) {
  calibrationAccess_.Set(0);
  BindFields();
}

// BindFields runs again here because the candidate callback captures this: the copy needs a
// callback that asks for its own element, not for that of the source.
VArrayAppDlgData::VArrayAppDlgData(const VArrayAppDlgData& other)
    : VDlgDataOf(other),
      elementName(other.elementName),
      size(other.size),
      swIntendedResolution(other.swIntendedResolution),
      elementType(other.elementType),
      sizeSemantic_(other.sizeSemantic_),
      sizeProfile_(other.sizeProfile_),
      sizeHandling_(other.sizeHandling_),
      calibrationAccess_(other.calibrationAccess_) {
  BindFields();
}

// Keeps the shown text a second time in loaded_, so that Store can tell a size the user changed
// from one that was just displayed.
void VArraySizeField::Load(IElement* array) {
  value_ = QString::number(agg::ReadInt(array, prop_, 0));
  loaded_ = value_;
  wasLoaded_ = true;
  indeterminate_ = false;
}

// Returns true when the model was written. A field that was never loaded skips the dirty test, so
// the preset "1" of a new array still reaches the model. Text that differs but means the same
// number, such as "07" over a stored 7, writes nothing.
bool VArraySizeField::Store(IElement* array) {
  if (indeterminate_ || readOnly_) return false;
  if (wasLoaded_ && !IsDirty()) return false;
  int value = 0;
  ParseLong(value_, &value);
  // A size the element leaves out reads as 0 and stays left out while the user keeps it.
  const int stored = value < 0 ? 1 : value;
  // Set before the comparison below, so the text counts as stored even when the model already
  // holds the number.
  loaded_ = value_;
  if (agg::ReadInt(array, prop_, 0) == stored) return false;
  ThrowIfFailed(array->SetProperty(prop_, stored));
  return true;
}

// A text of "-5" is refused with the size range message, while "0" and an empty edit pass as 0. An
// indeterminate field passes too, since Store leaves it alone.
VFieldError VArraySizeField::Validate() const {
  int value = 0;
  ParseLong(value_, &value);
  if (indeterminate_ || value >= 0) return {};
  return {controlId_, FormatText(LoadResourceString(agg_text::kSizeRange), {LoadResourceString(agg_text::kArrayCaption)})};
}

void VArrayAppDlgData::BindFields() {
  size.Bind(ArrayPage::kSizeEdit);
  swIntendedResolution.Bind(ArrayPage::kResolutionEdit).LeaveOutWhenEmpty();
  displayFormat.Bind(ArrayPage::kDisplayFormatEdit).LeaveOutWhenEmpty();
  elementType.BindControl(ArrayPage::kElementTypeEdit);
  // The element is looked up when the candidates are asked for, not when the callback is set. An
  // array that Store creates later is therefore taken into account without binding again.
  elementType.SetCandidates([this] {
    VDataItemDlgDataList list;
    agg::CollectElementTypeCandidates(GetElement().Get(), &list);
    return list;
  });
}

bool VArrayAppDlgData::Load(bool complete) {
  // Being a data type is not enough, as axis types and characteristic tables answer that interface
  // too; the array detail is what tells an array apart. For other elements the result is null.
  const auto arrayType = [this] {
    IElement* array = GetElement().Get();
    const bool isArray = bo::Answers<mr::objsrv::IDataType>(array) &&
                         agg::DetailOf(array, mr::objsrv::IApplicationArrayDetail::kIid);
    return isArray ? GetElement() : nullptr;
  };
  return LoadFromElement(*this, complete, arrayType, [this](IElement* array) {
    // An array without a child keeps the preset element name "Element" and an empty type, which
    // Validate then asks the user to fill in.
    if (ElementPtr element = ArrayElement(array)) {
      elementName.Load(element.Get());
      elementType.Load(element.Get());
    }
    vfields::LoadAll(ArrayFields(), array);
    return true;
  });
}

// Returns the id of the control whose value is refused, or -1 when all values pass. The checks
// stop at the first failure, so the user sees one message at a time.
int VArrayAppDlgData::Validate() {
  if (const int r = ValidateNameAndSiblings(kind::kDataType, ArrayPage::kNameEdit); r != -1) return r;
  if (!elementType) {
    ShowErrorMessage(agg_text::kArrayTypeMissing, {GetKindCaption()});
    return ArrayPage::kElementTypeEdit;
  }
  if (const int r = CheckShortName(elementName, ArrayPage::kElementNameEdit); r != -1) return r;
  if (const int r = CheckResolution(swIntendedResolution, ArrayPage::kResolutionEdit); r != -1) return r;
  if (const int r = CheckDisplayFormat(displayFormat, ArrayPage::kDisplayFormatEdit); r != -1) return r;
  if (const VFieldError e = size.Validate()) {
    ShowErrorText(e.message);
    return e.controlId;
  }
  return -1;
}

// The callback puts the same question to the new object that Load and Store ask, so an array made
// here is one they accept.
bool VArrayAppDlgData::CreateElement() {
  return CreateAppDataType(13, [](IElement* array) {
    return bool(agg::DetailOf(array, mr::objsrv::IApplicationArrayDetail::kIid));
  });
}

// The array must exist before anything else is stored, so it is created first. A read-only array
// returns true after the base class part: leaving its values unwritten is no failure. An element
// that is not an array gives false before its values are touched.
bool VArrayAppDlgData::Store(bool complete) {
  VWspReadAccess access;
  if (!HasElement() && !CreateElement()) return false;
  VDialogData::Store(complete);
  if (IsReadOnly()) return true;
  IElement* array = GetElement().Get();
  if (!bo::Answers<mr::objsrv::IDataType>(array) || !agg::DetailOf(array, mr::objsrv::IApplicationArrayDetail::kIid))
    return false;
  ElementPtr element = ArrayElement(array);
  // A new array has no child yet. It is created under the entered name, and from there on new and
  // old children take the same path.
  if (!element) {
    ThrowIfFailed(array->CreateChild(kind::kArrayDetail, elementName, -1, &element));
  }
  elementName.Store(element.Get());
  elementType.Store(element.Get());
  vfields::StoreAll(ArrayFields(), array);
  return true;
}

QString VArrayAppDlgData::GetToolTipText(int, int controlId) const {
  return agg::ReferenceGroupToolTip(controlId, ArrayPage::kElementTypeEdit, agg_text::kDataTypeLabel, elementType.Get(),
                                    dtype_text::kPackageLine);
}

// With semantic 0 (Fixed) the profile and handling are locked and the size stays open. With
// semantic 1 (Variable) and handling 3 the size is locked, because it comes from the element type.
// Both values are tested since handling can stay at 3 after the semantic goes back to 0, and the
// size must then open again. The properties button is decided before the base class is asked, so
// it depends on nothing but a type being set.
bool VArrayAppDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == ArrayPage::kElementTypeEdit) return true;
  if (controlId == ArrayPage::kSizeProfileCombo || controlId == ArrayPage::kSizeHandlingCombo)
    if (GetSizeSemantic() == 0) return true;
  if (controlId == ArrayPage::kSizeEdit && GetSizeHandling() == 3 && GetSizeSemantic() == 1) return true;
  if (controlId == ArrayPage::kTypeProperties) return !elementType;
  return VDialogData::IsControlReadOnly(pageIndex, controlId);
}

// --- page --------------------------------------------------------------------------------------

VArrayAppPropPage::VArrayAppPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kArrayTypeControls, kNameEdit) {
  // The combos get their entries before the reactions below are registered, so filling them here
  // cannot set off a change.
  Reactions().EnumItems(kSizeSemanticCombo, kArraySizeSemantics);
  Reactions().EnumItems(kSizeProfileCombo, kArraySizeProfiles);
  Reactions().EnumItems(kSizeHandlingCombo, kArraySizeHandlings);
  Reactions().EnumItems(kCalibrationCombo, kCalibrationAccessValues);
  Edit(kElementNameEdit)->setMaxLength(256);
  Edit(kElementNameEdit)->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9_]*")), Edit(kElementNameEdit)));
  Edit(kSizeEdit)->setMaxLength(256);
  // Lets a minus sign through, so a negative size can be typed; Validate refuses it with a message
  // that explains why. The pattern checks characters, not their order: "5-3" can be typed as well
  // and counts as its leading number, 5.
  Edit(kSizeEdit)->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-0-9]*")), Edit(kSizeEdit)));
  SetFormatAndResolutionMasks(this, kDisplayFormatEdit, kResolutionEdit);
  // The size semantic and handling change what the other size controls take: their reactions
  // mark the page.
  MarksChangesItself({kSizeSemanticCombo, kSizeHandlingCombo});
  Reactions().OnChanged(kSizeSemanticCombo, [this] {
    if (!filling_) OnSizeSemanticChanged();
  });
  Reactions().OnChanged(kSizeHandlingCombo, [this] {
    if (!filling_) OnSizeHandlingChanged();
  });
}

// Filling the combos raises the same change signals as a user's choice. Without the flag, merely
// showing an array would write to the data and mark the page as changed.
bool VArrayAppPropPage::ToControls(VArrayAppDlgData&, bool) {
  filling_ = true;
  FieldsToControls();
  filling_ = false;
  return true;
}

// The data must take the new value before the controls are updated, because IsControlReadOnly
// reads it from there. An index of -1 (no row selected) leaves the old semantic in place.
// OnControlChanged comes last and is needed, as the page does not mark this combo's changes by
// itself.
void VArrayAppPropPage::OnSizeSemanticChanged() {
  VArrayAppDlgData* data = Array();
  if (!data) return;
  const int i = Reactions().Index(kSizeSemanticCombo);
  if (i != -1) data->SetSizeSemantic(i);
  for (int id : {kSizeHandlingCombo, kSizeProfileCombo, kSizeEdit}) SetControlEditable(id, !data->IsControlReadOnly(0, id));
  OnControlChanged();
}

// Works like OnSizeSemanticChanged, but refreshes just the size edit, the one control whose lock
// depends on the handling.
void VArrayAppPropPage::OnSizeHandlingChanged() {
  VArrayAppDlgData* data = Array();
  if (!data) return;
  const int i = Reactions().Index(kSizeHandlingCombo);
  if (i != -1) data->SetSizeHandling(i);
  SetControlEditable(kSizeEdit, !data->IsControlReadOnly(0, kSizeEdit));
  OnControlChanged();
}

// The old type is remembered before the base class runs, since that may empty the field. If the
// field comes back empty, the old type is put back and shown again, and the result is false
// because nothing changed. An array that had no type before may stay without one.
bool VArrayAppPropPage::SelectReference(int editId) {
  VRefField* field = ReferenceField(editId);
  const VSmartPtr<VDataItemDlgData> kept = field ? field->Get() : nullptr;
  if (!VTypedPage::SelectReference(editId)) return false;
  if (field->Get() || !kept) return true;
  field->Set(kept);
  ShowReferenceField(editId);
  UpdateControlStates();
  return false;
}

// --- sheet -------------------------------------------------------------------------------------

VArrayAppPropSheet::VArrayAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent)
    : VElementPropSheet(VSmartPtr<VDialogData>(new VArrayAppDlgData(config)), parent) {
  // An array with an embedded configuration shows its own page alone, without the package and
  // description pages.
  AddSheetPages(*this, {&PageOf<VArrayAppPropPage>},
                agg::IsEmbeddedConfig(config) ? sheet_pages::kOwnPagesOnly : sheet_pages::kPackageAndDescription,
                config);
}

