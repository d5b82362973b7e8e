#pragma once
// "Package": the page of an element sheet that shows the package holding the element and lets
// the user choose another one. Component types and ECU compositions show the handling of their
// sub-elements on it too; their dialog data answer the settings interfaces below.
#include "dialogs/property_sheet.h"

// What the package page of a component type reads and writes in the component's dialog data.
// Each name and package setter takes effect only while its handling is manual.
class VComponentSubElementSettings {
 public:
  virtual ~VComponentSubElementSettings() = default;
  // Set: the implementation follows the component (automatic handling).
  virtual bool GetImplementationFlag() const = 0;
  virtual void SetImplementationFlag(bool automatic) = 0;
  // Set: the internal behaviour's name follows the component (automatic naming).
  virtual bool GetInternalBehaviorFlag() const = 0;
  virtual void SetInternalBehaviorFlag(bool automatic) = 0;
  virtual QString GetInternalBehaviorName() const = 0;
  virtual QString GetImplementationName() const = 0;
  virtual VSmartPtr<VDataItem> GetImplementationPackageItem() const = 0;
  // "/" and the path of the implementation package; empty without one.
  virtual QString GetImplementationPackagePath() const = 0;
  virtual void SetInternalBehaviorName(const QString& name) = 0;
  virtual void SetImplementationName(const QString& name) = 0;
  virtual void SetImplementationPackage(const VSmartPtr<VDataItem>& package) = 0;
};

// What the package page of an ECU composition reads and writes in the composition's dialog data.
class VCompositionSubElementSettings {
 public:
  virtual ~VCompositionSubElementSettings() = default;
  virtual bool GetAutomaticFlag() const = 0;
  virtual void SetAutomaticFlag(bool automatic) = 0;
  virtual QString GetCompositionName() const = 0;
  virtual void SetCompositionName(const QString& name) = 0;
};

// "Package" (6302 for any kind, 14448 for component types, 14450 for ECU compositions): the
// path of the target package (6705, always read-only) and "..." (6706).
class VPackageAssignmentPropPage : public VMerovanDataPropPage {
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
  bool DataToControls(bool complete) override;
  bool ControlsToData(bool complete) override;
  void UpdateControlStates() override;
  int Kind() const { return kind_; }

 private:
  VComponentSubElementSettings* Component() const;
  VCompositionSubElementSettings* Composition() const;
  bool IsChecked(int id) const;
  void SetChecked(int id);
  void SetText(int id, const QString& text);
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
