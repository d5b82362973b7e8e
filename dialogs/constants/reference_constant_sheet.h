#pragma once
// The sheet of a reference constant: its name and its target, a constant of any kind that the
// user selects among the workspace's constants, creates from the menu of new constants, or opens
// in its own sheet. Constants created or changed from here are stored by their own sheets at once.
#include "dialogs/constants/constant_sheets.h"
#include "dialogs/constants/reference_constant_dlg_data.h"

// "Properties" (6335).
class VReferenceConstantPropPage : public VTypedPage<VReferenceConstantDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6335;
  explicit VReferenceConstantPropPage(VSmartPtr<VDialogData> data);
  // The target's group is the page base's; the value text follows the target.
  bool SelectReference(int editId) override;
  // "Create New" offers the kinds of constant in its menu; the new one becomes the target.
  bool CreateReferenceOf(int editId, unsigned command) override;
  bool ShowReferenceProperties(int editId) override;

 protected:
  bool ToControls(VReferenceConstantDlgData& data, bool complete) override;
  // The target is set by the group's buttons, never taken from the edits.
  bool FromControls(VReferenceConstantDlgData&, bool) override { return true; }

 private:
  // The target's name and the value text, after the target changed.
  void ShowTarget();
};

class VReferenceConstantPropSheet : public VConstantSheetOf<VReferenceConstantDlgData, VReferenceConstantPropPage> {
  Q_OBJECT
 public:
  using VConstantSheetOf::VConstantSheetOf;
};
