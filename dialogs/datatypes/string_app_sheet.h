#pragma once
// The string application data type sheet: the kind page (name, compu method and base type
// references, size semantic, size, fill character, calibration access, invalid value, display
// format), with the package and description pages unless the sheet is embedded.
#include "dialogs/datatypes/datatype_sheet.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/string_app_dlg_data.h"
#include "dialogs/property_sheet.h"

// "Properties" (6328).
class VStringAppPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6328;
  using D = VStringAppDlgData;
  static constexpr int kSizeSemanticCombo = 6975;
  static constexpr int kCalibrationAccessCombo = 6980;

  explicit VStringAppPropPage(VSmartPtr<VDialogData> data);
  ~VStringAppPropPage() override;
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;
  VInvalidValueCtrlGroup& InvalidValueGroup() { return group_; }

 private:
  VStringAppDlgData* Data() const;
  // The reference buttons of one reference: "...", "Create New" and "Properties".
  void SelectReference(bool baseType);
  void CreateReference(bool baseType);
  void ShowReferenceProperties(bool baseType);
  void ShowReference(bool baseType);

  VInvalidValueCtrlGroup group_;
};

class VStringAppPropSheet : public VDataTypePropSheet {
  Q_OBJECT
 public:
  explicit VStringAppPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};
