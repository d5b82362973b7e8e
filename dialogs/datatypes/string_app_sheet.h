#pragma once
// The string application data type sheet: the kind page (name, compu method and base type
// references, size semantic, size, fill character, calibration access, invalid value, display
// format), with the package and description pages unless the sheet is embedded.
#include "dialogs/datatypes/datatype_sheet.h"
#include "dialogs/datatypes/invalid_value_page.h"
#include "dialogs/datatypes/string_app_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"

// "Properties" (6328).
class VStringAppPropPage : public VInvalidValuePageOf<VStringAppDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6328;
  using D = VStringAppDlgData;
  static constexpr int kSizeSemanticCombo = VStringAppDlgData::kSizeSemanticCombo;
  static constexpr int kCalibrationAccessCombo = VStringAppDlgData::kCalibrationAccessCombo;

  explicit VStringAppPropPage(VSmartPtr<VDialogData> data);
  ~VStringAppPropPage() override;
  void UpdateControlStates() override;

 protected:
  // The string category and the type's compu method.
  bool InvalidValueBasis(VStringAppDlgData& data, int* category, VSmartPtr<VDataItemDlgData>* compuMethod) override;
};

class VStringAppPropSheet : public VDataTypeSheetOf<VStringAppDlgData, VStringAppPropPage> {
  Q_OBJECT
 public:
  using VDataTypeSheetOf::VDataTypeSheetOf;
};
