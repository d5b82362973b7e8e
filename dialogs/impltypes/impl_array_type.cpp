/*
 * Holds the data and the property page of an implementation array type, whose element has a type
 * of its own. The element's data is a second dialog data object, built for a kind position and
 * nested in the array's data, so an array of arrays nests further. Loading takes the position from
 * the category of the model's element. Choosing another kind replaces only the nested object in
 * memory, and the model's category changes when the array is stored. The page passes its controls
 * to the fields and opens the nested data in a sheet of its own.
 */
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/impltypes/impl_array_type.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/display_format.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/impltypes/data_reference.h"
#include "dialogs/impltypes/impl_record_type.h"
#include "dialogs/impltypes/impltype_strings.h"
#include "dialogs/impltypes/type_reference.h"
#include "dialogs/registry/element_sheets.h"
#include "dialogs/framework/select_dialog.h"

using namespace model_names;

namespace {

using AR = VArrayImplDlgData;

// Positions in kElementKindCategories. They must agree with the switch in MakeElementTypeData,
// where 5 builds the data reference data and 1 the type reference data.
constexpr int kDataReferenceKind = 5;
constexpr int kTypeReferenceKind = 1;

// The entries do not follow the rows of the layout: the "Element" group stands after the display
// format but sits in row 1, above the size controls of rows 5 to 7.
constexpr VControlSpec kImplArrayControls[] = {
    {6873, VCtl::Label, "Name:", 0, 0},
    {AR::kNameEdit, VCtl::NameEdit, "", 0, 1, 3, kAnchorStretchX},
    {6880, VCtl::Label, "Size Semantic:", 5, 0},
    {AR::kSizeSemanticsCombo, VCtl::Combo, "", 5, 1, 3, kAnchorStretchX},
    {6878, VCtl::Label, "Size:", 6, 0},
    {AR::kSizeEdit, VCtl::MaskedEdit, "", 6, 1, 3, kAnchorStretchX, {}, 256},
    {7084, VCtl::Label, "Size Handling:", 7, 0},
    {AR::kSizeHandlingCombo, VCtl::Combo, "", 7, 1, 3, kAnchorStretchX},
    {6892, VCtl::Label, "Native Type Qualifier:", 15, 0},
    {AR::kNativeQualifierEdit, VCtl::MaskedEdit, "", 15, 1, 3, kAnchorStretchX, {}, 256},
    {6894, VCtl::Label, "Type Emitter:", 16, 0},
    {AR::kTypeEmitterEdit, VCtl::MaskedEdit, "", 16, 1, 3, kAnchorStretchX, {}, 256},
    {7163, VCtl::Label, "Display Format:", 17, 0},
    {AR::kDisplayFormatEdit, VCtl::MaskedEdit, "", 17, 1, 3, kAnchorStretchX, {}, 128},
    {6882, VCtl::Group, "Element", 1, 0, 4, kAnchorStretchX},
    {6896, VCtl::Label, "Name:", 2, 0},
    {AR::kElementNameEdit, VCtl::NameEdit, "", 2, 1, 3, kAnchorStretchX},
    {6875, VCtl::Label, "Type:", 3, 0},
    {AR::kElementTypeCombo, VCtl::Combo, "", 3, 1, 2, kAnchorStretchX},
    {AR::kElementPropertiesButton, VCtl::Button, "", 3, 3, 1, kAnchorMoveX},
    {6898, VCtl::Label, "Data Type:", 4, 0},
    {AR::kElementTypeText, VCtl::ReadOnlyEdit, "", 4, 1, 3, kAnchorStretchX},
    {6891, VCtl::Group, "Symbol", 8, 0, 4, kAnchorStretchX},
    {6883, VCtl::Label, "Short Name:", 9, 0},
    {AR::kShortNameEdit, VCtl::NameEdit, "", 9, 1, 3, kAnchorStretchX},
    {6885, VCtl::Label, "Code Symbol:", 10, 0},
    {AR::kCodeSymbolEdit, VCtl::NameEdit, "", 10, 1, 3, kAnchorStretchX},
    {6887, VCtl::Group, "Measurement&&Calibration", 11, 0, 4, kAnchorStretchX},
    {6888, VCtl::Label, "Calibration Access:", 12, 0},
    {AR::kCalibrationCombo, VCtl::Combo, "", 12, 1, 3, kAnchorStretchX},
    {7154, VCtl::Group, "RecordLayout Annotation", 13, 0, 4, kAnchorStretchX},
    {7082, VCtl::Label, "IndexMode:", 14, 0},
    {AR::kIndexModeCombo, VCtl::Combo, "", 14, 1, 3, kAnchorStretchX},
};

// A negative size.
constexpr int kSizeOutOfRange = 42052;
constexpr int kTypeReferenceElementMissing = 8902;  // an element type reference without its type

}  // namespace

// Turns a category into its position in the table, or -1 when the table lacks it. LoadKind passes
// -1 for an element without a readable category and gives up on a negative result.
int ElementKindOfCategory(int category) {
  for (int i = 0; i < int(std::size(kElementKindCategories)); ++i)
    if (kElementKindCategories[i] == category) return i;
  return -1;
}

// Builds the data for one kind with an embedded configuration of its own. Without an element the
// configuration gets no object, as for an array not yet in the model. The cases must keep the
// order of kElementKindCategories, because StoreElementType uses the same position to pick the
// category it writes. A position outside 0 to 5 gives null.
VSmartPtr<VDialogData> MakeElementTypeData(int kindPosition, IElement* element, VDialogData* parent,
                                           const QString& contextText) {
  VSmartPtr<VDataTypeDlgConfig> config(new VDataTypeDlgConfig);
  config->SetEmbedded(true);
  config->SetContextText(contextText);
  if (element) config->SetObject(VDataManager::Wrap<VDataTypeDataItem>(element));
  const VSmartPtr<VDialogConfig> base(config.Get());
  VImplTypeDlgData* data = nullptr;
  switch (kindPosition) {
    case 0: data = new VNumericImplDlgData(base); break;
    case 1: data = new VTypeReferenceDlgData(base); break;
    case 2: data = new VArrayImplDlgData(base); break;
    case 3: data = new VRecordImplDlgData(base); break;
    case 4: data = new VUnionDlgData(base); break;
    case 5: data = new VDataReferenceDlgData(base); break;
    default: return nullptr;
  }
  data->SetOwnerDialogData(parent);
  return VSmartPtr<VDialogData>(data);
}

// Returns the result of the sheet, or -1 without opening it when the data is not that of an
// implementation type or has no configuration.
int RunElementTypeSheet(VDialogData* elementType, QWidget* parent) {
  auto* impl = dynamic_cast<VImplTypeDlgData*>(elementType);
  if (!impl || !impl->TypeConfig()) return -1;
  // Held for the run: the sheet may give the data another configuration (a read-only one).
  const VSmartPtr<VDataTypeDlgConfig> config(impl->TypeConfig());
  // The sheet shows the values held in memory; the owner's store writes them.
  const bool load = config->GetLoadWhenEmbedded();
  // With this left on, opening the sheet could read the model again and replace values edited but
  // not yet stored.
  config->SetLoadWhenEmbedded(false);
  const int result = RunDataPropertySheet(elementType, parent);
  config->SetLoadWhenEmbedded(load);
  // A configuration swapped in during the run gets the saved flag too, so later loads behave as
  // they did before the sheet.
  if (VDataTypeDlgConfig* now = impl->TypeConfig(); now && now != config.Get()) now->SetLoadWhenEmbedded(load);
  return result;
}

// Writes the nested data to the model's element. The category goes first, so the data stores into
// an element that already has its kind. A failed property write throws; missing data,
// configuration, element or kind returns false.
bool StoreElementType(VDialogData* elementType, IElement* element, int kindPosition) {
  auto* impl = dynamic_cast<VImplTypeDlgData*>(elementType);
  if (!impl || !impl->TypeConfig() || !element || kindPosition < 0) return false;
  const int category = kElementKindCategories[kindPosition];
  // An element that already has the category is not written, so storing an unchanged kind does not
  // touch this property.
  if (agg::ReadInt(element, Prop::Category, -1) != category) ThrowIfFailed(element->SetProperty(Prop::Category, category));
  impl->SetElement(ComPtr<IElement>(element));
  VDataTypeDlgConfig* config = impl->TypeConfig();
  // Storing is switched on for this one call and off again on both ways out, so that the embedded
  // data writes only when its owner stores.
  config->SetStoreWhenEmbedded(true);
  bool stored = false;
  try {
    stored = impl->Store(false);
  } catch (...) {
    config->SetStoreWhenEmbedded(false);
    throw;
  }
  config->SetStoreWhenEmbedded(false);
  return stored;
}

VArrayImplDlgData::VArrayImplDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) { BindFields(); }

// One constant form serves every array. BindFields reads it during construction, so it must not
// depend on loaded values.
const VImplKindForm& VArrayImplDlgData::Form() const {
  static constexpr VImplKindForm kForm{DataTypeCategory::kImplementationArray,
                                       mr::objsrv::IImplementationArrayDetail::kIid, "Array",
                                       {kNameEdit, kShortNameEdit, kCodeSymbolEdit, kTypeEmitterEdit}, {}, false,
                                       kDisplayFormatEdit};
  return kForm;
}

VArrayImplDlgData::VArrayImplDlgData(const VArrayImplDlgData& other)
    : VDlgDataOf(other),
      elementName(other.elementName),
      size(other.size),
      sizeSemantics(other.sizeSemantics),
      sizeHandling(other.sizeHandling),
      calibrationAccess(other.calibrationAccess),
      indexMode(other.indexMode) {
  BindFields();
}

void VArrayImplDlgData::BindFields() {
  // No kind is shown before the element has one; a data reference element is offered only to an
  // array that has one already.
  elementKind.SetIndeterminate(elementType_ < 0);
  elementKind.Offer(kDataReferenceKind, elementType_ == kDataReferenceKind);
  BindSymbolFields(Form().controls, kNativeQualifierEdit);
  displayFormat.LeaveOutWhenEmpty();
}

// An array without a model element starts with a type reference as its element. The test for a
// negative kind keeps a kind chosen earlier when the data is loaded again.
bool VArrayImplDlgData::Load(bool complete) {
  if (!VImplTypeDlgData::Load(complete)) return false;
  if (!HasElement() && elementType_ < 0 && TypeConfig()) SetElementType(kTypeReferenceKind);
  return true;
}

std::vector<VBoundField*> VArrayImplDlgData::DetailFields() {
  return {&sizeHandling, &sizeSemantics, &size, &symbolShortName, &codeSymbol, &calibrationAccess,
          &indexMode,    &nativeTypeQualifier, &typeEmitter, &displayFormat};
}

// The element's name and kind are added here and not in DetailFields, because they belong to the
// array's element: LoadKind and StoreKind read and write them there.
std::vector<VBoundField*> VArrayImplDlgData::BoundFields() {
  std::vector<VBoundField*> fields = DetailFields();
  fields.push_back(&elementName);
  fields.push_back(&elementKind);
  return fields;
}

QString VArrayImplDlgData::GetToolTipText(int, int controlId) const {
  return controlId == kElementPropertiesButton ? LoadResourceString(dlg_text::kPropertiesTip) : QString();
}

// The properties button is never read-only, so the element's sheet can be opened even where the
// other controls are locked.
bool VArrayImplDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (controlId == kElementPropertiesButton) return false;
  if (controlId == kElementTypeText) return true;
  // Size semantics 0 locks the size handling. Semantics 1 locks the size only together with
  // handling 3; with semantics 1 and handling 2, for example, both are left to the base class.
  if (controlId == kSizeHandlingCombo && sizeSemantics.Get() == 0) return true;
  if (controlId == kSizeEdit && sizeSemantics.Get() == 1 && sizeHandling.Get() == 3) return true;
  return VImplTypeDlgData::IsControlReadOnly(pageIndex, controlId);
}

// Null when the array itself is not in the model yet; a failed read throws.
ComPtr<IElement> VArrayImplDlgData::ModelElement() const {
  if (!HasElement()) return nullptr;
  ComPtr<IElement> element;
  ThrowIfFailed(bo::GetArrayElement(GetElement().Get(), &element));
  return element;
}

// Positions outside the table are ignored, so elementType_ can be used as an index once it is not
// negative. Choosing the current kind again keeps the nested data with its edits, while another
// kind builds new data and drops them.
void VArrayImplDlgData::SetElementType(int kindPosition) {
  if (kindPosition < 0 || kindPosition >= int(std::size(kElementKindCategories)) || kindPosition == elementType_) return;
  // The new kind works on the model's element as it is: the store changes its category.
  const ComPtr<IElement> element = ModelElement();
  element_ = MakeElementTypeData(kindPosition, element.Get(), this, GetName());
  elementType_ = kindPosition;
  elementKind.Set(kindPosition);
  if (element_) element_->Load(false);
}

void VArrayImplDlgData::TakeElementKind() {
  if (!elementKind.IsIndeterminate()) SetElementType(elementKind.Get());
}

bool VArrayImplDlgData::LoadKind(IElement*) {
  const ComPtr<IElement> element = ModelElement();
  if (!element) return false;
  const int position = ElementKindOfCategory(agg::ReadInt(element.Get(), Prop::Category, -1));
  if (position < 0) return false;
  elementName.Load(element.Get());
  // Without this reset SetElementType would return early for an unchanged kind, and a reload would
  // keep the old nested data.
  elementType_ = -1;
  SetElementType(position);
  elementKind.LoadValue(position);
  // BindFields ran before the kind was known, so the offer of a data reference is settled again
  // here.
  elementKind.Offer(kDataReferenceKind, position == kDataReferenceKind);
  return true;
}

// Creates the element if needed, then stores its name, then its type. Returns false when there is
// neither an element nor a chosen kind to create one with.
bool VArrayImplDlgData::StoreKind(IElement*) {
  ComPtr<IElement> element = ModelElement();
  if (!element && elementType_ >= 0) {
    // A new array gets its element with the kind chosen.
    ThrowIfFailed(GetElement()->CreateChild(kind::kArrayDetail, elementName, kElementKindCategories[elementType_], &element));
    // The creation can succeed and still hand back no element.
    if (!element) return false;
  }
  if (!element) return false;
  elementName.Store(element.Get());
  if (element_) StoreElementType(element_.Get(), element.Get(), elementType_);
  return true;
}

int VArrayImplDlgData::Validate() {
  // The element's name is checked before anything else of the array.
  if (const int r = CheckShortName(elementName, kElementNameEdit); r != -1) return r;
  return VImplTypeDlgData::Validate();
}

// Returns the control at fault, or -1 when nothing is wrong. A size of 0 passes; -1 is refused.
int VArrayImplDlgData::ValidateAfterName() {
  if (elementType_ == kTypeReferenceKind)
    if (auto* reference = dynamic_cast<VTypeReferenceDlgData*>(element_.Get()); reference && !reference->dataType.Get()) {
      ShowErrorMessage(kTypeReferenceElementMissing, {GetKindCaption()});
      // The missing type is chosen in the element's own sheet, so the button that opens it is
      // named instead of an edit.
      return kElementPropertiesButton;
    }
  if (size.Get() < 0) {
    ShowErrorMessage(kSizeOutOfRange, {GetKindCaption()});
    return kSizeEdit;
  }
  return -1;
}

// Shows the type the element refers to: the referenced type, the base type of a numeric element,
// or the target of a data reference, where the void target stands in if no type target is set.
// Other kinds, such as a record, show the name of the kind, and an element without a kind shows
// the "none" entry.
QString VArrayImplDlgData::ElementTypeText() const {
  VRefField* reference = nullptr;
  if (auto* t = dynamic_cast<VTypeReferenceDlgData*>(element_.Get())) reference = &t->dataType;
  else if (auto* v = dynamic_cast<VNumericImplDlgData*>(element_.Get())) reference = &v->baseType;
  else if (auto* p = dynamic_cast<VDataReferenceDlgData*>(element_.Get()))
    reference = p->typeTarget.Get() ? &p->typeTarget : &p->voidTarget;
  if (reference) return reference->DisplayText();
  return elementType_ >= 0 ? EnumEntryText(kElementKindValues[elementType_]) : select_dlg::kNoneEntry;
}

VArrayImplPropPage::VArrayImplPropPage(VSmartPtr<VDialogData> data)
    : VTypedPage(std::move(data), kTemplateId, tr("Properties"), kImplArrayControls, AR::kNameEdit) {
  if (VMaskedControlImpl* format = MaskedEdit(AR::kDisplayFormatEdit)) SetDisplayFormatMask(*format);
  // The minus sign is accepted while typing; ValidateAfterName reports a negative size.
  if (VMaskedControlImpl* sizeEdit = MaskedEdit(AR::kSizeEdit)) sizeEdit->SetAllowedChars(QStringLiteral("-1234567890"));
  // The handlers of these combo boxes call OnControlChanged themselves, after the fields and
  // dependent controls have been brought up to date.
  MarksChangesItself({AR::kElementTypeCombo, AR::kSizeSemanticsCombo, AR::kSizeHandlingCombo});
  Reactions().OnActivated(AR::kElementTypeCombo, [this](int) { OnElementTypeChanged(); });
  for (int id : {AR::kSizeSemanticsCombo, AR::kSizeHandlingCombo})
    Reactions().OnActivated(id, [this](int) {
      // The fields must be taken first, because IsControlReadOnly decides from the size semantics
      // and handling held in them.
      ControlsToFields();
      UpdateControlStates();
      OnControlChanged();
    });
  SetReferenceButtonPictures(this, 0, AR::kElementPropertiesButton);
  Reactions().OnClicked(AR::kElementPropertiesButton, [this] { OnElementTypeProperties(); });
}

bool VArrayImplPropPage::ToControls(VArrayImplDlgData&, bool) {
  FieldsToControls();
  UpdateElementTypeText();
  UpdateControlStates();
  return true;
}

bool VArrayImplPropPage::FromControls(VArrayImplDlgData& data, bool) {
  const bool taken = ControlsToFields();
  // The kind field alone does not change the nested data; this builds the data for the kind just
  // read. It does nothing while no kind is chosen.
  data.TakeElementKind();
  return taken;
}

void VArrayImplPropPage::UpdateControlStates() {
  VTypedPage::UpdateControlStates();
  // The button needs nested data to open, so it is enabled after the base class has set its
  // states.
  if (QWidget* button = Control(AR::kElementPropertiesButton)) button->setEnabled(bool(Data()->GetElementData()));
}

void VArrayImplPropPage::UpdateElementTypeText() {
  if (QLineEdit* text = Edit(AR::kElementTypeText)) text->setText(Data()->ElementTypeText());
}

// The nested data is replaced before the text and the button are refreshed, since both are derived
// from it.
void VArrayImplPropPage::OnElementTypeChanged() {
  if (!ControlToField(AR::kElementTypeCombo)) return;
  Data()->TakeElementKind();
  UpdateElementTypeText();
  UpdateControlStates();
  OnControlChanged();
}

// Opens the nested data in its sheet. The array's name is passed on first, as it may have changed
// since the nested data was built.
void VArrayImplPropPage::OnElementTypeProperties() {
  VArrayImplDlgData* data = Data();
  if (!data->GetElementData()) return;
  if (auto* impl = dynamic_cast<VImplTypeDlgData*>(data->GetElementData().Get()))
    impl->TypeConfig()->SetContextText(data->GetName());
  const int result =
      RunElementTypeSheet(data->GetElementData().Get(), GetSheet() ? static_cast<QWidget*>(GetSheet()) : this);
  // The text is refreshed whatever the result, but only OK marks the array as changed.
  UpdateElementTypeText();
  if (result == kModalOk) OnControlChanged();
}
