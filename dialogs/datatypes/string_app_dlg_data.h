#pragma once
// The dialog data of a string application data type (category 10): calibration access, size
// semantic, maximum size, fill character, base type, compu method, display format and the
// invalid value.
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/units/unit_strings.h"

class VStringAppDlgData : public VDataTypeDlgData {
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
  static constexpr int kSizeEdit = 6977;
  static constexpr int kFillCharEdit = 6982;
  static constexpr int kInvalidValueEdit = 14647;
  static constexpr int kDisplayFormatEdit = 7164;

  explicit VStringAppDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy takes the indices and the texts and shares the references and the invalid value;
  // the candidate lists start empty (a copy without the display format would write it empty).
  VStringAppDlgData(const VStringAppDlgData& other);
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new VStringAppDlgData(*this)); }

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override { return LoadResourceString(unit_text::kStringCaption); }
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // The type's category content in its string content role; null when there is none.
  ElementPtr GetStringContent() const;
  // Creates the model type of a new dialog data; false when nothing was created.
  bool CreateElement();
  // The invalid value's check: the physical value of a string is a text, any text.
  int ValidateInvalidValue() const;
  // Every base type (compu method) of the workspace, loaded, filled anew at each call.
  const VDataItemDlgDataList& CollectBaseTypes();
  const VDataItemDlgDataList& CollectCompuMethods();

  // Calibration access 0 "ReadOnly" to 3 "NotSpecified"; size semantic 0 "Fixed", 1 "Variable".
  // A value out of range leaves the member as it is.
  int GetCalibrationAccess() const { return calibrationAccess_; }
  void SetCalibrationAccess(int value) {
    if (value >= 0 && value <= 3) calibrationAccess_ = value;
  }
  int GetSizeSemantic() const { return sizeSemantic_; }
  void SetSizeSemantic(int value) {
    if (value == 0 || value == 1) sizeSemantic_ = value;
  }
  // The references the page replaces at once; a reference the user replaces loses the
  // unresolved path it stood for.
  void SetBaseType(const VSmartPtr<VDataItemDlgData>& reference) {
    baseType = reference;
    baseTypeKept_ = false;
  }
  void SetCompuMethod(const VSmartPtr<VDataItemDlgData>& reference) {
    compuMethod = reference;
    compuMethodKept_ = false;
  }

  QString size;
  QString fillCharacter;
  QString displayFormat;
  VSmartPtr<VDataItemDlgData> baseType;
  VSmartPtr<VDataItemDlgData> compuMethod;
  VInvalidValueSlot invalidValue;

 private:
  // A reference whose path names no element of the workspace (its file is not open): the dialog
  // shows none, and a store keeps the path unless the user chose another reference.
  bool baseTypeKept_ = false;
  bool compuMethodKept_ = false;
  int calibrationAccess_ = 0;
  int sizeSemantic_ = 0;
  VDataItemDlgDataList baseTypeCandidates_;
  VDataItemDlgDataList compuMethodCandidates_;
};
