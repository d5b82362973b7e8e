#pragma once
// "Message Filter": how the check-results list condenses its messages and which it shows. Four
// switches of the user profile section "CheckInfoMessageFilter"; the list reads them.
#include <functional>

#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"
#include "dialogs/settings/settings_sheet.h"
#include "dialogs/settings/settings_strings.h"

// The switches' boxes, on the two pages.
namespace filter_ctl {
inline constexpr int kCompactValidity = 3630;
inline constexpr int kCompactStructural = 3631;
inline constexpr int kShowAll = 3637;
inline constexpr int kShowLatest = 3638;
}  // namespace filter_ctl

class VCheckInfoMessageFilterDlgData
    : public VDlgDataOf<VCheckInfoMessageFilterDlgData, VDialogData, settings_text::kMessageFilterCaption> {
 public:
  // A switch is on exactly when its profile value is 1. OK writes a switch the user changed or
  // the profile does not hold yet.
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  std::vector<VBoundField*> BoundFields() override {
    return {&compactValidity, &compactStructural, &showAll, &showLatest};
  }

  VBoolField compactValidity{filter_ctl::kCompactValidity, kSettingField, false};
  VBoolField compactStructural{filter_ctl::kCompactStructural, kSettingField, false};
  VBoolField showAll{filter_ctl::kShowAll, kSettingField, false};
  VBoolField showLatest{filter_ctl::kShowLatest, kSettingField, true};
};

// "Compact Messages" (3556).
class VCompactCheckInfoMessagesPropPage : public VTypedPage<VCheckInfoMessageFilterDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 3556;
  explicit VCompactCheckInfoMessagesPropPage(VSmartPtr<VDialogData> data);
};

// "Filter Messages" (10147): "Show all" and "Show results of the latest check" exclude each
// other; both may be off.
class VFilterCheckInfoMessagesPropPage : public VTypedPage<VCheckInfoMessageFilterDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10147;
  explicit VFilterCheckInfoMessagesPropPage(VSmartPtr<VDialogData> data);
};

class VCheckInfoMessageFilterPropSheet
    : public VSettingsPropSheetOf<VCheckInfoMessageFilterDlgData, VCompactCheckInfoMessagesPropPage,
                                  VFilterCheckInfoMessagesPropPage> {
  Q_OBJECT
 public:
  // refreshList: the check-results list it was opened for refreshes itself after a store (none:
  // nothing is refreshed).
  explicit VCheckInfoMessageFilterPropSheet(std::function<void()> refreshList = {}, QWidget* parent = nullptr);
  void NotifyStored() override;

 private:
  std::function<void()> refreshList_;
};
