#pragma once
// The implementation data type of the array category (14): its size, size semantics and size
// handling, the symbol, calibration access, index mode, native type qualifier, type emitter and
// display format, and its one element: a name and an embedded element type of one of six kinds
// (value, type reference, array, record, union, data reference), which has dialog data and a
// sheet of its own. Its dialog data, its page "Properties" (6318) and its sheet.
#include "dialogs/impltypes/impl_type_dlg_data.h"
#include "dialogs/impltypes/impl_value_type.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/impltypes/impltype_strings.h"

// The kinds an element type may have, by position: their category codes.
inline constexpr int kElementKindCategories[] = {DataTypeCategory::kImplementationValue, DataTypeCategory::kTypeReference, DataTypeCategory::kImplementationArray, DataTypeCategory::kStructure, DataTypeCategory::kUnion, DataTypeCategory::kDataReference};
// The position of a category in that list, -1 for none.
int ElementKindOfCategory(int category);
// Embedded dialog data of an element type of the kind (a position of the list) on the element
// (null for a new one), owned by parent; null for a kind without dialog data here.
VSmartPtr<VDialogData> MakeElementTypeData(int kindPosition, mr::objsrv::IElement* element, VDialogData* parent,
                                           const QString& contextText);
// The element type's sheet on its dialog data, which shows the values held in memory; the
// modal result (-1 for a kind without sheet).
int RunElementTypeSheet(VDialogData* elementType, QWidget* parent);
// Writes an element type into its model element (made of the kind's category when it is not).
bool StoreElementType(VDialogData* elementType, mr::objsrv::IElement* element, int kindPosition);

inline constexpr VEnumEntry kSizeSemanticsValues[] = {
    {0, "FIXED-SIZE", "Fixed"},
    {1, "VARIABLE-SIZE", "Variable"},
};
inline constexpr VEnumEntry kSizeHandlingValues[] = {
    {0, nullptr, "None"},
    {1, "ALL-INDICES-SAME-ARRAY-SIZE", "All Indices Same Array Size"},
    {2, "ALL-INDICES-DIFFERENT-ARRAY-SIZE", "All Indices Different Array Size"},
    {3, "INHERITED-FROM-ARRAY-ELEMENT-TYPE-SIZE", "Inherited From Array Type Size"},
};
inline constexpr VEnumEntry kIndexModeValues[] = {
    {0, nullptr, "None"},
    {1, nullptr, "ColumnDir"},
    {2, nullptr, "RowDir"},
};

// The kinds of the element type combo, by their position in the element kind list.
inline constexpr VEnumEntry kElementKindValues[] = {
    {0, nullptr, "Value"}, {1, nullptr, "Type Reference"}, {2, nullptr, "Array"},
    {3, nullptr, "Record"}, {4, nullptr, "Union"}, {5, nullptr, "Data Reference"},
};

class VArrayImplDlgData : public VDlgDataOf<VArrayImplDlgData, VImplTypeDlgData, impl_text::kArrayCaption> {
 public:
  static constexpr int kNameEdit = 6874;
  static constexpr int kElementTypeCombo = 6876;
  static constexpr int kElementPropertiesButton = 6877;
  static constexpr int kElementNameEdit = 6897;
  static constexpr int kElementTypeText = 6899;
  static constexpr int kSizeHandlingCombo = 7085;
  static constexpr int kSizeSemanticsCombo = 6881;
  static constexpr int kSizeEdit = 6879;
  static constexpr int kShortNameEdit = 6884;
  static constexpr int kCodeSymbolEdit = 6886;
  static constexpr int kCalibrationCombo = 6889;
  static constexpr int kIndexModeCombo = 7083;
  static constexpr int kNativeQualifierEdit = 6893;
  static constexpr int kTypeEmitterEdit = 6895;
  static constexpr int kDisplayFormatEdit = 7164;

  explicit VArrayImplDlgData(const VSmartPtr<VDialogConfig>& config);
  VArrayImplDlgData(const VArrayImplDlgData& other);

  // A new array starts with a type reference element.
  bool Load(bool complete = true) override;
  const VImplKindForm& Form() const override;
  std::vector<VBoundField*> BoundFields() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The element's kind (a position of the element kind list, -1 while there is none) and its
  // dialog data; a change of kind builds the new kind's dialog data on the same model element.
  int GetElementType() const { return elementType_; }
  void SetElementType(int kindPosition);
  // The kind the combo shows taken as the element's kind.
  void TakeElementKind();
  const VSmartPtr<VDialogData>& GetElementData() const { return element_; }
  // What the element's data type edit shows: the referenced type of a type reference or data
  // reference, the base type of a value, else the kind.
  QString ElementTypeText() const;

  // The element's name and kind: the element's name is no property of the detail, its kind is
  // the element's category; the data reads and writes both itself.
  VShortNameField elementName{kElementNameEdit, QStringLiteral("Element")};
  VEnumField elementKind{kElementTypeCombo, kSettingField, kElementKindValues, 1};
  VIntField size{kSizeEdit, mr::objsrv::Prop::ArraySize, 1};
  VEnumField sizeSemantics{kSizeSemanticsCombo, mr::objsrv::Prop::SizeSemantics, kSizeSemanticsValues, 0};
  VEnumField sizeHandling{kSizeHandlingCombo, mr::objsrv::Prop::SizeHandling, kSizeHandlingValues, 0};
  VEnumField calibrationAccess{kCalibrationCombo, mr::objsrv::Prop::CalibrationAccess, kCalibrationAccessValues, 0};
  VEnumField indexMode{kIndexModeCombo, mr::objsrv::Prop::IndexMode, kIndexModeValues, 0};
  VTextField displayFormat{kDisplayFormatEdit, mr::objsrv::Prop::DisplayFormat};

  int Validate() override;

 protected:
  int ValidateAfterName() override;
  std::vector<VBoundField*> DetailFields() override;
  bool LoadKind(mr::objsrv::IElement* detail) override;
  bool StoreKind(mr::objsrv::IElement* detail) override;

 private:
  void BindFields();
  // The array's element in the model (null for none).
  mr::com::ComPtr<mr::objsrv::IElement> ModelElement() const;

  int elementType_ = -1;
  VSmartPtr<VDialogData> element_;
};

class VArrayImplPropPage : public VTypedPage<VArrayImplDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6318;
  explicit VArrayImplPropPage(VSmartPtr<VDialogData> data);
  void UpdateControlStates() override;
  void OnElementTypeChanged();
  void OnElementTypeProperties();

 protected:
  bool ToControls(VArrayImplDlgData& data, bool complete) override;
  bool FromControls(VArrayImplDlgData& data, bool complete) override;

 private:
  void UpdateElementTypeText();
};

class VArrayImplPropSheet : public VImplTypeSheetOf<VArrayImplDlgData, VArrayImplPropPage> {
  Q_OBJECT
 public:
  using VImplTypeSheetOf::VImplTypeSheetOf;
};
