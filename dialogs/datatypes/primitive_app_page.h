#pragma once
// What the numeric and boolean application data type pages share: the name, the reference
// groups (units, compu methods and data constraints, run by the page base), the calibration
// access combo, the display format edit and the invalid value row.
#include <span>

#include "dialogs/datatypes/invalid_value_page.h"
#include "dialogs/datatypes/datatype_sheet.h"
#include "dialogs/datatypes/primitive_app_dlg_data.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"

class VMaskedControlImpl;

class VPrimitiveAppPropPage : public VInvalidValuePageOf<VPrimitiveAppDlgData> {
  Q_OBJECT
 public:
  static constexpr int kDisplayFormatEdit = VPrimitiveAppDlgData::kDisplayFormatEdit;

  VPrimitiveAppPropPage(VSmartPtr<VDialogData> data, int templateId, std::span<const VControlSpec> controls,
                        int nameEdit);

 protected:
  // The type's own category and compu method.
  bool InvalidValueBasis(VPrimitiveAppDlgData& data, int* category, VSmartPtr<VDataItemDlgData>* compuMethod) override;
};
