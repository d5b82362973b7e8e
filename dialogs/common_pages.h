#pragma once
// Pages that many element sheets share: the description page and the package page.
#include "dialogs/description_page.h"
#include "dialogs/property_sheet.h"

// "Package" (6302): the path of the package that holds (or will hold) the element (6705, always
// read-only) and "..." (6706), which lets the user choose another package.
class VPackageAssignmentPropPage : public VMerovanDataPropPage {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6302;
  static constexpr int kPathEdit = 6705;
  static constexpr int kChooseButton = 6706;
  explicit VPackageAssignmentPropPage(VSmartPtr<VDialogData> data, VNotifyParent* notifyParent = nullptr);
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;

 private:
  void Choose();
};

// "Select Package" (6303): every package of the workspace as a tree (6707); OK answers the
// selected one.
class VSelectPackageDlg : public VResizingDialog {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6303;
  static constexpr int kTree = 6707;
  VSelectPackageDlg(const VSmartPtr<VDataItem>& start, QWidget* parent = nullptr);
  VSmartPtr<VDataItem> GetSelectedPackage() const { return selected_; }

 protected:
  void accept() override;

 private:
  VSmartPtr<VDataItem> selected_;
};
