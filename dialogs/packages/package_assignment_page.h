#pragma once
// "Package": the page of an element sheet that shows the package holding the element and lets
// the user choose another one. Component types and ECU compositions show the handling of their
// sub-elements on it too, from fields of their dialog data.
#include <initializer_list>

#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"

// What the package page asks of the dialog data of a component type or an ECU composition
// besides the fields bound to its sub-element controls (the handling radio pairs, the name edits
// and the implementation package's path, see sub_element below): that the fields of the
// automatic handlings follow the element, and where a manual implementation goes.
class VSubElementNaming {
 public:
  virtual ~VSubElementNaming() = default;
  // Gives the fields whose handling is automatic what follows from the element's name and
  // package; the others keep what they hold.
  virtual void FollowElement() = 0;
  // The package of a manual implementation and its choice (component types only).
  virtual VSmartPtr<VDataItem> GetImplementationPackageItem() const { return nullptr; }
  virtual void SetImplementationPackage(const VSmartPtr<VDataItem>&) {}
};

// "Package" (6302 for any kind, 14448 for component types, 14450 for ECU compositions): the
// path of the target package (6705, always read-only) and "..." (6706).
class VPackageAssignmentPropPage : public VTypedPage<VDialogData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 6302;
  static constexpr int kComponentTemplateId = 14448;
  static constexpr int kCompositionTemplateId = 14450;
  static constexpr int kPathEdit = 6705;
  static constexpr int kChooseButton = 6706;
  // Component type.
  static constexpr int kBehaviorAuto = 7188;
  static constexpr int kBehaviorManual = 7189;
  static constexpr int kBehaviorNameLabel = 6714;
  static constexpr int kBehaviorNameEdit = 6716;
  static constexpr int kImplementationAuto = 7183;
  static constexpr int kImplementationManual = 7184;
  static constexpr int kImplementationNameLabel = 6722;
  static constexpr int kImplementationNameEdit = 6723;
  static constexpr int kImplementationPackageLabel = 6724;
  static constexpr int kImplementationPackageEdit = 6725;
  static constexpr int kImplementationPackageButton = 6726;
  // ECU composition.
  static constexpr int kCompositionAuto = 6711;
  static constexpr int kCompositionManual = 6712;
  static constexpr int kCompositionLabel = 6742;
  static constexpr int kCompositionNameLabel = 6744;
  static constexpr int kCompositionNameEdit = 6745;
  static constexpr int kSubElementNameLength = 256;

  // kind: -1 any packageable kind, else the component type or ECU composition kind.
  explicit VPackageAssignmentPropPage(VSmartPtr<VDialogData> data, VNotifyParent* notifyParent = nullptr,
                                      int kind = -1);
  void UpdateControlStates() override;
  int Kind() const { return kind_; }

 protected:
  bool ToControls(VDialogData& data, bool complete) override;
  bool FromControls(VDialogData& data, bool complete) override;

 private:
  // The data's naming for a component type or ECU composition page (null otherwise).
  VSubElementNaming* Naming() const;
  bool IsChecked(int id) const;
  void SetText(int id, const QString& text);
  // Takes the controls into their fields, lets the automatic ones follow and shows them.
  void Follow(std::initializer_list<int> taken, std::initializer_list<int> shown);
  // Read-only states that follow the automatic handlings.
  void ApplyHandlingStates();
  // False (after the warning) when a read-only element refers to the element.
  bool MayChangePackage();
  void Choose();
  void ChooseImplementationPackage();
  void BehaviorHandling(bool automatic);
  void ImplementationHandling(bool automatic);

  int kind_;
};

// The fields of the sub-element handling: a "manually" / "automatically" radio pair each (code 1:
// automatic), bound to the page's radios.
namespace sub_element {
inline constexpr VEnumEntry kHandlingChoices[] = {{0, nullptr, "manually"}, {1, nullptr, "automatically"}};
inline constexpr int kBehaviorRadios[] = {VPackageAssignmentPropPage::kBehaviorManual,
                                          VPackageAssignmentPropPage::kBehaviorAuto};
inline constexpr int kImplementationRadios[] = {VPackageAssignmentPropPage::kImplementationManual,
                                                VPackageAssignmentPropPage::kImplementationAuto};
inline constexpr int kCompositionRadios[] = {VPackageAssignmentPropPage::kCompositionManual,
                                             VPackageAssignmentPropPage::kCompositionAuto};
}  // namespace sub_element
