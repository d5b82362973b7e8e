#pragma once
// The boolean application data type (category 9): a logical value with compu method, data
// constraint, calibration access, display format and an optional invalid value. Its dialog data,
// its main page "Properties" (6324) and its sheet.
#include "dialogs/datatypes/datatype_strings.h"
#include "dialogs/datatypes/primitive_app_page.h"

class VBooleanAppDlgData : public VDlgDataOf<VBooleanAppDlgData, VPrimitiveAppDlgData, dtype_text::kAppBooleanCaption> {
 public:
  static constexpr int kNameEdit = 6924;
  static constexpr int kCompuMethodEdit = 6926;
  static constexpr int kDataConstraintEdit = 6931;
  static constexpr int kCalibrationCombo = 6937;

  explicit VBooleanAppDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) { BindFields(); }
  VBooleanAppDlgData(const VBooleanAppDlgData& other) : VDlgDataOf(other) { BindFields(); }

  int Category() const override { return DataTypeCategory::kBoolean; }
  const mr::com::Iid& ContentRole() const override { return mr::objsrv::IBooleanDetail::kIid; }
  int NameControlId() const override { return kNameEdit; }
  std::span<const VReferenceRow> ReferenceRows() const override;
  // An embedded boolean type stores only when its outer dialog asks for it.
  bool Store(bool complete = true) override;

 private:
  void BindFields() { BindSharedControls(kCompuMethodEdit, kDataConstraintEdit, kCalibrationCombo); }
};

class VBooleanAppPropPage : public VPrimitiveAppPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6324;
  static constexpr int kCalibrationCombo = VBooleanAppDlgData::kCalibrationCombo;
  explicit VBooleanAppPropPage(VSmartPtr<VDialogData> data);
};

class VBooleanAppPropSheet : public VDataTypeSheetOf<VBooleanAppDlgData, VBooleanAppPropPage> {
  Q_OBJECT
 public:
  using VDataTypeSheetOf::VDataTypeSheetOf;
};
