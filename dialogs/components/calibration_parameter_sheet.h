#pragma once
// The sheet of one calibration parameter that its component type's dialog data holds: name,
// data type, init value, addressing method, scope and calibration access, with the description
// page. What it changes reaches the model with the parameter's store.
#include "dialogs/components/element_data.h"
#include "dialogs/property_sheet.h"

namespace calparam_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kDataTypeEdit = 8567;
inline constexpr int kSelectDataType = 8568;
inline constexpr int kCreateDataType = 8542;
inline constexpr int kDataTypeProperties = 8541;
inline constexpr int kInitValueEdit = 8569;
inline constexpr int kInitValueKind = 16692;
inline constexpr int kInitValueProperties = 16693;
inline constexpr int kAddressingMethodEdit = 36559;
inline constexpr int kSelectAddressingMethod = 36561;
inline constexpr int kCreateAddressingMethod = 36560;
inline constexpr int kAddressingMethodProperties = 36558;
inline constexpr int kShared = 8546;
inline constexpr int kPerInstance = 8547;
inline constexpr int kAccess = 16661;
}  // namespace calparam_ctl

// "Properties" (8747).
class VCalibrationParameterPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 8747;
  explicit VCalibrationParameterPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;
  // The two references have no bound field: the parameter keeps them as elements.
  bool SelectReference(int editId) override;
  bool CreateReference(int editId) override;
  bool ShowReferenceProperties(int editId) override;

 private:
  VCalibrationParameterDlgData* Data() const { return dynamic_cast<VCalibrationParameterDlgData*>(GetDlgData().Get()); }
  void ShowTexts();
  void OnInitValueKind(int index);
  void OnInitValueProperties();
};

class VCalibrationParameterPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  explicit VCalibrationParameterPropSheet(const VSmartPtr<VDialogData>& data, QWidget* parent = nullptr);
};
