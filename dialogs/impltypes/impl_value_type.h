#pragma once
// The implementation data type of the value category (12): base type, compu method and data
// constraint, symbol, calibration access, invalid value, native type qualifier, type emitter and
// display format. Its dialog data, its page "Properties" (6316) and its sheet.
#include "dialogs/datatypes/invalid_value_page.h"
#include "dialogs/impltypes/impl_type_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/impltypes/impltype_strings.h"

class VNumericImplDlgData : public VDlgDataOf<VNumericImplDlgData, VImplTypeDlgData, impl_text::kValueCaption> {
 public:
  static constexpr int kNameEdit = 6821;
  static constexpr int kBaseTypeEdit = 6767;
  static constexpr int kCompuMethodEdit = 6768;
  static constexpr int kDataConstraintEdit = 6769;
  static constexpr int kShortNameEdit = 6824;
  static constexpr int kCodeSymbolEdit = 6632;
  static constexpr int kCalibrationCombo = 6847;
  static constexpr int kNativeQualifierEdit = 6850;
  static constexpr int kTypeEmitterEdit = 6852;
  static constexpr int kDisplayFormatEdit = 7164;

  explicit VNumericImplDlgData(const VSmartPtr<VDialogConfig>& config);
  VNumericImplDlgData(const VNumericImplDlgData& other);

  const VImplKindForm& Form() const override;
  std::vector<VBoundField*> BoundFields() override;

  // Taken only for the codes 0 to 3.
  void SetCalibrationAccess(int code) { calibrationAccess.Set(code); }
  int GetCalibrationAccess() const { return calibrationAccess.Get(); }

  VRefField baseType{kBaseTypeEdit, mr::objsrv::Prop::BaseType, mr::objsrv::kind::kBaseType};
  VRefField compuMethod{kCompuMethodEdit, mr::objsrv::Prop::CompuMethod, mr::objsrv::kind::kCompuMethod};
  VRefField dataConstraint{kDataConstraintEdit, mr::objsrv::Prop::DataConstraint, mr::objsrv::kind::kDataConstraint};
  // A type that leaves the access out reads as "NotSpecified"; a new one starts as "ReadOnly".
  VEnumField calibrationAccess{kCalibrationCombo, mr::objsrv::Prop::CalibrationAccess, kCalibrationAccessValues, 0};
  VTextField displayFormat{kDisplayFormatEdit, mr::objsrv::Prop::DisplayFormat};

 private:
  void BindFields();
};

class VNumericImplPropPage : public VInvalidValuePageOf<VNumericImplDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6316;
  explicit VNumericImplPropPage(VSmartPtr<VDialogData> data);

 protected:
  // The value category and the type's compu method, which the kinds follow.
  bool InvalidValueBasis(VNumericImplDlgData& data, int* category, VSmartPtr<VDataItemDlgData>* compuMethod) override;
  bool BasisFollows(int editId) const override { return editId == VNumericImplDlgData::kCompuMethodEdit; }
};

// The sheet of an implementation type of any kind: its kind page, then (unless embedded) the
// package and description pages; a new type is announced once after its first store.
class VImplTypePropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  VImplTypePropSheet(VSmartPtr<VDialogData> data, VPageFactory page, QWidget* parent);
  void NotifyStored() override;
};

// The sheet of one kind of implementation type, on a configuration (a type of a package) or on a
// data its owner holds (an embedded element type); Page is the kind's page.
template <class Data, class Page>
class VImplTypeSheetOf : public VImplTypePropSheet {
 public:
  explicit VImplTypeSheetOf(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr)
      : VImplTypePropSheet(VSmartPtr<VDialogData>(new Data(config)), &PageOf<Page>, parent) {}
  VImplTypeSheetOf(const VSmartPtr<VDialogData>& data, QWidget* parent)
      : VImplTypePropSheet(data, &PageOf<Page>, parent) {}
};

class VNumericImplPropSheet : public VImplTypeSheetOf<VNumericImplDlgData, VNumericImplPropPage> {
  Q_OBJECT
 public:
  using VImplTypeSheetOf::VImplTypeSheetOf;
};
