#pragma once
// The dialog data of a string application data type (category 10): calibration access, size
// semantic, maximum size, fill character, base type, compu method, display format and the
// invalid value.
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/units/unit_strings.h"

// The size semantics 0 and 1 with their AUTOSAR literals, in the combo's order.
inline constexpr VEnumEntry kStringSizeSemanticValues[] = {
    {0, "FIXED-SIZE", "Fixed"},
    {1, "VARIABLE-SIZE", "Variable"},
};

// A size or fill character of a string type: the decimal text its edit shows, over an integer
// property of the string content (none reads as 0), stored as its leading number when the user
// changed it; a number the model cannot hold is refused with its message instead of being cut.
class VStringCountField : public VTextField {
 public:
  VStringCountField(int controlId, mr::objsrv::Prop prop) : VTextField(controlId, prop) {}
  using VTextField::operator=;
  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement* element) override;
  VFieldError Validate() const override;
};

class VStringAppDlgData : public VDlgDataOf<VStringAppDlgData, VDataTypeDlgData, unit_text::kStringCaption> {
 public:
  static constexpr int kCategory = 10;
  // The controls the dialog data names (the page's ids).
  static constexpr int kNameEdit = 6962;
  static constexpr int kCompuMethodEdit = 6964;
  static constexpr int kCompuMethodSelect = 6965;
  static constexpr int kCompuMethodCreate = 6966;
  static constexpr int kCompuMethodProperties = 6967;
  static constexpr int kBaseTypeEdit = 6970;
  static constexpr int kBaseTypeSelect = 6971;
  static constexpr int kBaseTypeCreate = 6972;
  static constexpr int kBaseTypeProperties = 6973;
  static constexpr int kSizeSemanticCombo = 6975;
  static constexpr int kCalibrationAccessCombo = 6980;
  static constexpr int kSizeEdit = 6977;
  static constexpr int kFillCharEdit = 6982;
  static constexpr int kInvalidValueEdit = 14647;
  static constexpr int kDisplayFormatEdit = 7164;

  explicit VStringAppDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy takes the indices and the texts and shares the references and the invalid value.
  VStringAppDlgData(const VStringAppDlgData& other) = default;

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The type's category content in its string content role; null when there is none.
  ElementPtr GetStringContent() const;
  // Creates the model type of a new dialog data; false when nothing was created.
  bool CreateElement();
  // The invalid value's check: the physical value of a string is a text, any text.
  int ValidateInvalidValue() const;
  // Every base type (compu method) of the workspace, loaded, filled anew at each call.
  const VDataItemDlgDataList& CollectBaseTypes() { return baseType.CollectCandidates(); }
  const VDataItemDlgDataList& CollectCompuMethods() { return compuMethod.CollectCandidates(); }

  // Calibration access 0 "ReadOnly" to 3 "NotSpecified"; size semantic 0 "Fixed", 1 "Variable".
  // A value out of range leaves the field as it is.
  int GetCalibrationAccess() const { return calibrationAccess.Get(); }
  void SetCalibrationAccess(int value) { calibrationAccess.Set(value); }
  int GetSizeSemantic() const { return sizeSemantic.Get(); }
  void SetSizeSemantic(int value) { sizeSemantic.Set(value); }
  // The references the page replaces at once; a reference the workspace cannot resolve keeps
  // its path until the user chooses another.
  void SetBaseType(const VSmartPtr<VDataItemDlgData>& reference) { baseType.Set(reference); }
  void SetCompuMethod(const VSmartPtr<VDataItemDlgData>& reference) { compuMethod.Set(reference); }

  std::vector<VBoundField*> BoundFields() override {
    std::vector<VBoundField*> fields = ContentFields();
    fields.push_back(&invalidValue);
    return fields;
  }
  // The fields over the string content: all but the invalid value, which is the type's own.
  std::vector<VBoundField*> ContentFields() {
    return {&size, &fillCharacter, &calibrationAccess, &sizeSemantic, &baseType, &compuMethod, &displayFormat};
  }

  // Size and fill character are decimal texts the store reads by their leading number.
  VStringCountField size{kSizeEdit, mr::objsrv::Prop::MaxTextSize};
  VStringCountField fillCharacter{kFillCharEdit, mr::objsrv::Prop::FillCharacter};
  VTextField displayFormat{kDisplayFormatEdit, mr::objsrv::Prop::DisplayFormat};
  VRefField baseType{kBaseTypeEdit, mr::objsrv::Prop::BaseType, mr::objsrv::kind::kBaseType};
  VRefField compuMethod{kCompuMethodEdit, mr::objsrv::Prop::CompuMethod, mr::objsrv::kind::kCompuMethod};
  VEnumField calibrationAccess{kCalibrationAccessCombo, mr::objsrv::Prop::CalibrationAccess, kCalibrationAccessValues, 0};
  VEnumField sizeSemantic{kSizeSemanticCombo, mr::objsrv::Prop::SizeSemantics, kStringSizeSemanticValues, 0};
  VInvalidValueField invalidValue{kInvalidValueEdit};
  VInvalidValueField& InvalidValueField() { return invalidValue; }
};
