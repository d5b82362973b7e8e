#pragma once
// The pages of the ECU composition sheet: the composition's name ("ECU Composition") and the
// ECU project it belongs to ("System": name, package, versions, project file and description).
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"

namespace ecu_composition_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kSystemName = 3621;
inline constexpr int kSystemPackage = 6705;
inline constexpr int kChoosePackage = 6706;
inline constexpr int kExtractVersion = 16594;
inline constexpr int kSystemVersion = 16595;
inline constexpr int kProjectFile = 16589;
inline constexpr int kSystemDescription = 16215;
}  // namespace ecu_composition_ctl

// "ECU Composition" (14320): the name, moved only on the first display and on OK or Apply.
class VECUCompositionPropPage : public VTypedPage<VDialogData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14320;
  explicit VECUCompositionPropPage(VSmartPtr<VDialogData> data);
};

// "System" (16824).
class VSystemPropPage : public VTypedPage<VECUCompositionDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16824;
  // The ECU project's values, moved on the first display and on OK or Apply, for a composition of
  // an ECU project.
  explicit VSystemPropPage(VSmartPtr<VDialogData> data);
  // "...": the package of the ECU project, shown at once, stored with the sheet.
  void OnSelectPackage();

 protected:
  bool ToControls(VECUCompositionDlgData& data, bool complete) override;
  bool FromControls(VECUCompositionDlgData& data, bool complete) override;
};
