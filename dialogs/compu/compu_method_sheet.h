#pragma once
// The compu method sheet: the compu method page, the scales pages of the used directions (or the
// bitfield scales page for a bitfield text table), the package page and the description page.
// Which scales pages are present follows the category and the two direction check boxes at once.
#include "dialogs/packages/common_pages.h"
#include "dialogs/compu/compu_scale_pages.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/sheet_pages.h"
#include "dialogs/framework/typed_page.h"

class VCompuMethodPropSheet;

// "Properties" (6308) of a compu method.
class VCompuMethodPropPage : public VTypedPage<VCompuMethodDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6308;
  static constexpr int kNameEdit = 6783;
  static constexpr int kDisplayFormatEdit = 6786;
  static constexpr int kCategoryCombo = 6812;
  static constexpr int kUnitEdit = 16016;
  static constexpr int kSelectUnit = 16095;
  static constexpr int kCreateUnit = 16583;
  static constexpr int kUnitProperties = 16582;
  static constexpr int kUseIntToPhys = 6788;
  static constexpr int kUsePhysToInt = 6789;
  static constexpr int kDefaultLabel = -1;
  static constexpr int kDefaultIntToPhys = 7098;
  static constexpr int kDefaultPhysToInt = 7099;

  explicit VCompuMethodPropPage(VSmartPtr<VDialogData> data);

  // A direction's check box clicked (kUseIntToPhys or kUsePhysToInt): its default limit edit
  // follows it, and the pages follow both directions.
  void OnUseDirection(int checkId);
  bool MayDropDirection(int checkId, int direction, const QString& caption);
  void OnCategoryChanged(int index);
  // The unit group: the page base's, then the states the category gives.
  bool SelectReference(int editId) override;
  bool CreateReference(int editId) override;
  bool ShowReferenceProperties(int editId) override;

 private:
  VCompuMethodDlgData* Method() const { return Data(); }
  bool ToControls(VCompuMethodDlgData& method, bool complete) override;
  VCompuMethodPropSheet* CompuSheet() const;
  void EnableForCategory(bool bitfield);
  void ShowUnit();
  bool IsChecked(int id) const;
  int shownCategory_ = -1;
};

class VCompuMethodPropSheet : public VElementPropSheet {
  Q_OBJECT
 public:
  explicit VCompuMethodPropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  ~VCompuMethodPropSheet() override;

  // Puts the pages that the category and the direction flags ask for into the sheet, in their
  // order, keeping what the pages hold.
  void ArrangePages(bool intToPhys, bool physToInt, bool bitfield);
  // The scale controls of the shown scales follow a new category.
  void RefreshScaleControls();

  VCompuMethodPropPage* methodPage = nullptr;
  VCompuScalesPropPage* intToPhysPage = nullptr;
  VCompuScalesPropPage* physToIntPage = nullptr;
  VCompuScalesBitfieldPropPage* bitfieldPage = nullptr;
  VPackageAssignmentPropPage* packagePage = nullptr;
  VDescriptionPropPage<VMerovanDataPropPage>* descriptionPage = nullptr;

 protected:
  void OnInitDialog() override;
};
