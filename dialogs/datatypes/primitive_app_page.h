#pragma once
// What the numeric and boolean application data type pages share: the name, the reference
// groups (units, compu methods and data constraints, run by the page base), the calibration
// access combo, the display format edit and the invalid value row.
#include <span>

#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/datatype_sheet.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/property_sheet.h"

class VMaskedControlImpl;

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

 private:
  int nameEdit_;
  int calibrationCombo_;
  VInvalidValueCtrlGroup group_;
};
