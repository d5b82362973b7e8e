#pragma once
// The numeric application data type (category 11): a physical value with unit, compu method,
// data constraint, calibration access, software intended resolution, display format and an
// optional invalid value. Its dialog data, its main page "Properties" (6326) and its sheet.
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/primitive_app_page.h"

class VNumericAppDlgData : public VDlgDataOf<VNumericAppDlgData, VPrimitiveAppDlgData, dtype_text::kAppValueCaption> {
 public:
  static constexpr int kNameEdit = 6941;
  static constexpr int kResolutionEdit = 6960;

  static constexpr int kCalibrationCombo = 6958;
  static constexpr int kUnitEdit = 6942;
  static constexpr int kCompuMethodEdit = 6947;
  static constexpr int kDataConstraintEdit = 6952;

  explicit VNumericAppDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) { BindFields(); }
  // The copy keeps the resolution; it has no unit.
  VNumericAppDlgData(const VNumericAppDlgData& other) : VDlgDataOf(other), resolution(other.resolution) {
    BindFields();
  }

  int Category() const override { return DataTypeCategory::kApplicationValue; }
  const mr::com::Iid& ContentRole() const override { return mr::objsrv::IApplicationValueDetail::kIid; }
  int NameControlId() const override { return kNameEdit; }
  std::span<const VReferenceRow> ReferenceRows() const override;
  std::vector<VBoundField*> BoundFields() override;
  // The name is locked in an embedded type (its outer dialog names it).
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  const QString& GetSwIntendedResolution() const { return resolution.Get(); }
  void SetSwIntendedResolution(const QString& text) { resolution.Set(text); }
  const VSmartPtr<VDataItemDlgData>& GetUnit() const { return unit.Get(); }
  void SetUnit(const VSmartPtr<VDataItemDlgData>& r) { unit.Set(r); }

  VRefField unit{kUnitEdit, mr::objsrv::Prop::Unit, mr::objsrv::kind::kUnit};
  VTextField resolution{kResolutionEdit, mr::objsrv::Prop::SwIntendedResolution};

 protected:
  int ValidateOwn() override;

 private:
  void BindFields() {
    BindSharedControls(kCompuMethodEdit, kDataConstraintEdit, kCalibrationCombo);
    resolution.LeaveOutWhenEmpty();
  }
};

class VNumericAppPropPage : public VPrimitiveAppPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6326;
  static constexpr int kCalibrationCombo = VNumericAppDlgData::kCalibrationCombo;
  explicit VNumericAppPropPage(VSmartPtr<VDialogData> data);
};

class VNumericAppPropSheet : public VDataTypeSheetOf<VNumericAppDlgData, VNumericAppPropPage> {
  Q_OBJECT
 public:
  using VDataTypeSheetOf::VDataTypeSheetOf;
};
