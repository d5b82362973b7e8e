#pragma once
// The numeric application data type (category 11): a physical value with unit, compu method,
// data constraint, calibration access, software intended resolution, display format and an
// optional invalid value. Its dialog data, its main page "Properties" (6326) and its sheet.
#include "dialogs/datatypes/primitive_app_page.h"

class VNumericAppDlgData : public VPrimitiveAppDlgData {
 public:
  static constexpr int kNameEdit = 6941;
  static constexpr int kResolutionEdit = 6960;

  explicit VNumericAppDlgData(const VSmartPtr<VDialogConfig>& config) : VPrimitiveAppDlgData(config) {}
  // The copy keeps the resolution; it has no unit.
  VNumericAppDlgData(const VNumericAppDlgData& other)
      : VPrimitiveAppDlgData(other), resolution_(other.resolution_) {}
  VSmartPtr<VDialogData> Clone() const override { return VSmartPtr<VDialogData>(new VNumericAppDlgData(*this)); }

  QString GetKindCaption() const override;
  int Category() const override { return DataTypeCategory::kApplicationValue; }
  const mr::com::Iid& ContentRole() const override { return mr::objsrv::IApplicationValueDetail::kIid; }
  int NameControlId() const override { return kNameEdit; }
  std::span<const VReferenceRow> ReferenceRows() const override;
  VSmartPtr<VDataItemDlgData>* ReferenceOf(int modelTypeId) override;
  const VDataItemDlgDataList& CollectCandidates(int modelTypeId) override;
  // The name is locked in an embedded type (its outer dialog names it).
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  const QString& GetSwIntendedResolution() const { return resolution_; }
  void SetSwIntendedResolution(const QString& text) { resolution_ = text; }
  const VSmartPtr<VDataItemDlgData>& GetUnit() const { return unit_; }
  void SetUnit(const VSmartPtr<VDataItemDlgData>& r) { unit_ = r; }
  const VDataItemDlgDataList& CollectUnits();

 protected:
  bool LoadOwn(mr::objsrv::IElement* content) override;
  bool StoreOwn(mr::objsrv::IElement* content) override;
  int ValidateOwn() override;

 private:
  QString resolution_;
  VSmartPtr<VDataItemDlgData> unit_;
  VDataItemDlgDataList unitCandidates_;
};

class VNumericAppPropPage : public VPrimitiveAppPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6326;
  static constexpr int kCalibrationCombo = 6958;
  explicit VNumericAppPropPage(VSmartPtr<VDialogData> data);

 protected:
  void OwnDataToControls() override;
  void OwnControlsToData() override;
};

class VNumericAppPropSheet : public VDataTypePropSheet {
  Q_OBJECT
 public:
  explicit VNumericAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
