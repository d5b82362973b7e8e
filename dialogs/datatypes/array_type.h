#pragma once
// The application array data type: its element (name and element type), size settings,
// dynamic array settings, calibration access, display format and software intended resolution.
#include "dialogs/datatypes/aggregate_refs.h"
#include "dialogs/datatypes/aggregate_strings.h"
#include "dialogs/datatypes/datatype_dlg_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"

// The array's size: the decimal text its edit shows (a size left out reads as 0), stored as its
// leading number when the user changed it; a negative size is refused with its message.
class VArraySizeField : public VTextField {
 public:
  VArraySizeField() : VTextField(-1, mr::objsrv::Prop::ArraySize, QStringLiteral("1")) {}
  using VTextField::operator=;
  void Load(mr::objsrv::IElement* element) override;
  bool Store(mr::objsrv::IElement* element) override;
  VFieldError Validate() const override;
};

class VArrayAppDlgData : public VDlgDataOf<VArrayAppDlgData, VDataTypeDlgData, agg_text::kArrayCaption> {
 public:
  static constexpr int kElementNameEdit = 7205;

  explicit VArrayAppDlgData(const VSmartPtr<VDialogConfig>& config);
  // The copy shares the element type and starts with an empty display format.
  VArrayAppDlgData(const VArrayAppDlgData& other);

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  // Creates the model array of a new dialog data; false when nothing was created.
  bool CreateElement();

  // The setters ignore values outside their range (an empty combo selection among them).
  int GetSizeSemantic() const { return sizeSemantic_.Get(); }
  void SetSizeSemantic(int v) { sizeSemantic_.Set(v); }
  int GetSizeProfile() const { return sizeProfile_.Get(); }
  void SetSizeProfile(int v) { sizeProfile_.Set(v); }
  int GetSizeHandling() const { return sizeHandling_.Get(); }
  void SetSizeHandling(int v) { sizeHandling_.Set(v); }
  int GetCalibrationAccess() const { return calibrationAccess_.Get(); }
  void SetCalibrationAccess(int v) { calibrationAccess_.Set(v); }

  // The array's own values, and the element's type (a value of the array's element).
  std::vector<VBoundField*> BoundFields() override {
    std::vector<VBoundField*> fields = ArrayFields();
    fields.push_back(&elementName);
    fields.push_back(&elementType);
    return fields;
  }

  // The array's element: its name and its type.
  VShortNameField elementName{kElementNameEdit, QStringLiteral("Element")};
  VArraySizeField size;
  VTextField swIntendedResolution{mr::objsrv::Prop::SwIntendedResolution};
  // The application data types the element may have: never the array itself, nor a type that
  // contains it.
  VRefField elementType{-1, mr::objsrv::Prop::DataType, mr::objsrv::kind::kDataType};
  VTextField displayFormat{mr::objsrv::Prop::DisplayFormat};

 private:
  std::vector<VBoundField*> ArrayFields() {
    return {&size, &sizeSemantic_, &sizeProfile_, &sizeHandling_, &calibrationAccess_, &swIntendedResolution, &displayFormat};
  }
  // Binds the fields to their controls and the element type to its candidates.
  void BindFields();

  VEnumField sizeSemantic_;
  VEnumField sizeProfile_;
  VEnumField sizeHandling_;
  // A value the array leaves out reads as "NotSpecified"; a new array starts as "ReadOnly".
  VEnumField calibrationAccess_;
};

// "Properties" (6330).
class VArrayAppPropPage : public VTypedPage<VArrayAppDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6330;
  static constexpr int kNameEdit = 6983;
  static constexpr int kElementNameEdit = VArrayAppDlgData::kElementNameEdit;
  static constexpr int kElementTypeEdit = 6985;
  static constexpr int kSelectType = 6986;
  static constexpr int kNewType = 6987;
  static constexpr int kTypeProperties = 6988;
  static constexpr int kSizeSemanticCombo = 6990;
  static constexpr int kSizeEdit = 6992;
  static constexpr int kSizeProfileCombo = 7081;
  static constexpr int kSizeHandlingCombo = 7082;
  static constexpr int kCalibrationCombo = 6995;
  static constexpr int kDisplayFormatEdit = 7164;
  static constexpr int kResolutionEdit = 6960;

  explicit VArrayAppPropPage(VSmartPtr<VDialogData> data);

  void OnSizeSemanticChanged();
  void OnSizeHandlingChanged();
  // Choosing "<None>" leaves the element type: an array always has one.
  bool SelectReference(int editId) override;

 private:
  VArrayAppDlgData* Array() const { return Data(); }
  bool ToControls(VArrayAppDlgData& data, bool complete) override;
  bool filling_ = false;
};

class VArrayAppPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VArrayAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
