#pragma once
// The sheets of calibration and trigger port interfaces: the interface with its calibration
// element prototypes (data type, data constraint, addressing method, calibration access) or its
// triggers (software implementation policy), each edited in a nested sheet beside the list;
// the interface's OK writes them.
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/interfaces/interface_strings.h"
#include "dialogs/interfaces/sr_interface.h"
#include "dialogs/framework/property_sheet.h"

class VCalibrationPortInterfaceDlgData;
class VTriggerPortInterfaceDlgData;

namespace calibration_ctl {
inline constexpr int kElementList = 16190;
inline constexpr int kAddressingMethodEdit = 36559;
inline constexpr int kAddressingMethodSelect = 36561;
inline constexpr int kAddressingMethodCreate = 36560;
inline constexpr int kAddressingMethodProperties = 36558;
}  // namespace calibration_ctl

namespace trigger_ctl {
inline constexpr int kTriggerList = 16190;
inline constexpr int kPolicyCombo = 8799;
// The controls of a trigger's "Properties" (36574): the name and the implementation policy.
std::span<const VControlSpec> PageControls();
}  // namespace trigger_ctl

class VCalibrationElementPrototypeDlgData
    : public VDlgDataOf<VCalibrationElementPrototypeDlgData, VDialogData, interface_text::kCalibrationElementCaption> {
 public:
  VCalibrationElementPrototypeDlgData(VCalibrationPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item,
                                      bool editable);
  bool Load(bool complete = true) override;
  bool Store(bool) override { return true; }
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override {
    return {&dataType, &dataConstraint, &addressingMethod, &calibrationAccess};
  }

  VRefField dataType{sr_ctl::kDataTypeEdit, mr::objsrv::Prop::DataType, mr::objsrv::kind::kDataType};
  VRefField dataConstraint{sr_ctl::kConstraintEdit, mr::objsrv::Prop::DataConstraint, mr::objsrv::kind::kDataConstraint};
  VRefField addressingMethod{calibration_ctl::kAddressingMethodEdit, mr::objsrv::Prop::AddressingMethod,
                             mr::objsrv::kind::kAddressingMethod};
  VPrototypeAccessField calibrationAccess{sr_ctl::kCalibrationAccessCombo, mr::objsrv::Prop::CalibrationAccess, 2};

 private:
  VCalibrationPortInterfaceDlgData* parent_;
};

class VCalibrationPortInterfaceDlgData : public VDlgDataOf<VCalibrationPortInterfaceDlgData, VPortInterfaceDlgData, interface_text::kCalibrationInterfaceCaption> {
 public:
  explicit VCalibrationPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config);
  VSmartPtr<VDialogData> Clone() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  const std::vector<VSmartPtr<VCalibrationElementPrototypeDlgData>>& Elements() const { return elements.Get(); }
  const VSmartPtr<VDataItem>& GetDefaultDataType() const { return defaultDataType_; }

  // The calibration element prototypes, newest first as the model keeps them.
  VChildListField<VCalibrationElementPrototypeDlgData, VCalibrationPortInterfaceDlgData> elements{
      calibration_ctl::kElementList, mr::objsrv::kind::kParameterDataPrototype, QStringLiteral("Element")};

 private:
  VSmartPtr<VDataItem> defaultDataType_;
};

// A trigger's software implementation policies, in the order of its combo.
inline constexpr VEnumEntry kTriggerPolicyValues[] = {
    {5, "STANDARD", "Standard"}, {4, "QUEUED", "Queued"}, {1, "CONST", "Const"},
    {2, "FIXED", "Fixed"},       {3, "MEASUREMENT-POINT", "MPoint"}, {0, nullptr, "None"},
};

class VTriggerElementDlgData : public VDlgDataOf<VTriggerElementDlgData, VDialogData, interface_text::kTriggerCaption> {
 public:
  VTriggerElementDlgData(VTriggerPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item, bool editable);
  bool Load(bool complete = true) override;
  bool Store(bool) override { return true; }
  int Validate() override;
  std::vector<VBoundField*> BoundFields() override { return {&policy}; }

  // Standard and Queued are offered always, another policy only to a trigger that has it.
  VEnumField policy{trigger_ctl::kPolicyCombo, mr::objsrv::Prop::SwImplPolicy, kTriggerPolicyValues, 5};

 private:
  // The combo offers the policies other than Standard and Queued only to a trigger that has one.
  void OfferPolicies();

  VTriggerPortInterfaceDlgData* parent_;
};

class VTriggerPortInterfaceDlgData : public VDlgDataOf<VTriggerPortInterfaceDlgData, VPortInterfaceDlgData, interface_text::kTriggerInterfaceCaption> {
 public:
  explicit VTriggerPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config);
  VSmartPtr<VDialogData> Clone() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;

  const std::vector<VSmartPtr<VTriggerElementDlgData>>& Triggers() const { return triggers.Get(); }

  // The triggers, in the model's order.
  VChildListField<VTriggerElementDlgData, VTriggerPortInterfaceDlgData> triggers{
      trigger_ctl::kTriggerList, mr::objsrv::kind::kTrigger, QStringLiteral("Trigger")};
};

// "Properties" (16751) of a calibration element prototype.
class VCalibrationElementPrototype4PropPage : public VTypedNestedPage<VDialogData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16751;
  explicit VCalibrationElementPrototype4PropPage(VNotifyParent* owner);
  // The data type is chosen without a "<None>" entry; confirming no choice keeps it.
  bool SelectReference(int editId) override;
};

class VCalibrationPortInterfacePropSheet : public VInterfacePropSheet {
  Q_OBJECT
 public:
  explicit VCalibrationPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
};

class VTriggerPortInterfacePropSheet : public VInterfacePropSheet {
  Q_OBJECT
 public:
  explicit VTriggerPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  void SetTriggerToSelect(const QString& name);

 private:
  VPrototypeListPage* triggers_;
};
