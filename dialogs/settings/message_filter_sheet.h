#pragma once
// "Message Filter": how the check-results list condenses its messages and which it shows. Four
// switches of the user profile section "CheckInfoMessageFilter"; the list reads them.
#include <functional>

#include "dialogs/property_sheet.h"

class VCheckInfoMessageFilterDlgData : public VDialogData {
 public:
  VSmartPtr<VDialogData> Clone() const override {
    return VSmartPtr<VDialogData>(new VCheckInfoMessageFilterDlgData(*this));
  }
  // A switch is on exactly when its profile value is 1.
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  QString GetKindCaption() const override;

  bool compactValidity = false;
  bool compactStructural = false;
  bool showAll = false;
  bool showLatest = true;
};

// "Compact Messages" (3556).
class VCompactCheckInfoMessagesPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 3556;
  static constexpr int kCompactValidity = 3630;
  static constexpr int kCompactStructural = 3631;
  explicit VCompactCheckInfoMessagesPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
};

// "Filter Messages" (10147): "Show all" and "Show results of the latest check" exclude each
// other; both may be off.
class VFilterCheckInfoMessagesPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 10147;
  static constexpr int kShowAll = 3637;
  static constexpr int kShowLatest = 3638;
  explicit VFilterCheckInfoMessagesPropPage(VSmartPtr<VDialogData> data);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
};

class VCheckInfoMessageFilterPropSheet : public VMerovanDataPropSheet {
  Q_OBJECT
 public:
  // refreshList: the check-results list it was opened for refreshes itself after a store (none:
  // nothing is refreshed).
  explicit VCheckInfoMessageFilterPropSheet(std::function<void()> refreshList = {}, QWidget* parent = nullptr);
  QString GetCaption() const override;
  void NotifyStored() override;

 private:
  std::function<void()> refreshList_;
};
