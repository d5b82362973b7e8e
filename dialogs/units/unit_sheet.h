#pragma once
// The unit sheet: name, display name and the scaling from SI to the unit, with the package and
// description pages.
#include "dialogs/packages/element_sheet_of.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/units/unit_strings.h"

// The controls of the "Properties" page.
namespace unit_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kDisplayNameEdit = 17102;
inline constexpr int kFactorEdit = 16216;
inline constexpr int kOffsetEdit = 16217;
}  // namespace unit_ctl

class VUnitDlgData : public VDlgDataOf<VUnitDlgData, VDialogData, unit_text::kUnitCaption> {
 public:
  explicit VUnitDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {}
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  // The element in its unit role; null without an element or when it is no unit.
  ElementPtr GetUnitObject() const;
  // Creates the model unit of a new dialog data; false when nothing was created.
  bool CreateElement();

  std::vector<VBoundField*> BoundFields() override { return {&displayName, &factor, &offset}; }

  VTextField displayName{unit_ctl::kDisplayNameEdit, mr::objsrv::Prop::DisplayName};
  // Differences up to 1e-7 are no change.
  VNumberField factor{unit_ctl::kFactorEdit, mr::objsrv::Prop::Factor, 1.0, 1e-7};
  VNumberField offset{unit_ctl::kOffsetEdit, mr::objsrv::Prop::Offset, 0.0, 1e-7};
};

// "Properties" (6307).
class VUnitPropPage : public VTypedPage<VUnitDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6307;
  static constexpr int kNameEdit = unit_ctl::kNameEdit;
  static constexpr int kDisplayNameEdit = unit_ctl::kDisplayNameEdit;
  static constexpr int kFactorEdit = unit_ctl::kFactorEdit;
  static constexpr int kOffsetEdit = unit_ctl::kOffsetEdit;
  explicit VUnitPropPage(VSmartPtr<VDialogData> data);
};

class VUnitPropSheet : public VElementSheetOf<VUnitDlgData, VUnitPropPage> {
  Q_OBJECT
 public:
  using VElementSheetOf::VElementSheetOf;
};
