#pragma once
// What the numeric and boolean application data type pages share: the reference groups (select,
// create and properties of units, compu methods and data constraints), the calibration access
// combo, the display format edit and the invalid value row.
#include <span>

#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/datatype_sheet.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/property_sheet.h"

class VMaskedControlImpl;

// The calibration access codes 0 to 3 in the combo's order.
extern const char* const kCalibrationAccessTexts[VPrimitiveAppDlgData::kCalibrationAccessCount];

class VPrimitiveAppPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kDisplayFormatEdit = VPrimitiveAppDlgData::kDisplayFormatEdit;

  VPrimitiveAppPropPage(VSmartPtr<VDialogData> data, int templateId, std::span<const VControlSpec> controls,
                        int nameEdit, int calibrationCombo);

  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;

  VPrimitiveAppDlgData* Data() const { return static_cast<VPrimitiveAppDlgData*>(GetDlgData().Get()); }
  VInvalidValueCtrlGroup& InvalidValueGroup() { return group_; }

  // The reference group actions (public for the tests' sake as well as the buttons).
  void SelectReference(const VReferenceRow& row);
  void CreateReference(const VReferenceRow& row);
  void ShowReferenceProperties(const VReferenceRow& row);

 protected:
  // The kind's own controls (the numeric resolution).
  virtual void OwnDataToControls() {}
  virtual void OwnControlsToData() {}

 private:
  void ShowReference(const VReferenceRow& row);

  int nameEdit_;
  int calibrationCombo_;
  VInvalidValueCtrlGroup group_;
};
