#pragma once
// The sheets of calibration and trigger port interfaces: the interface with its calibration
// element prototypes (data type, data constraint, addressing method, calibration access) or its
// triggers (software implementation policy), each edited in a nested sheet beside the list;
// the interface's OK writes them.
#include "core/object/workspace_access.h"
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

// The data of a port interface whose children are one list edited beside it (calibration element
// prototypes, triggers): the interface's fields and then the list are loaded, the interface's
// store with the object server's interface kind code writes the list's fields, and a copy starts
// without children.
template <class Derived, class Child, int CaptionId>
class VOneListInterfaceDlgData : public VDlgDataOf<Derived, VPortInterfaceDlgData, CaptionId> {
 public:
  using ChildList = VChildListField<Child, Derived>;

  VSmartPtr<VDialogData> Clone() const override {
    auto* copy = new Derived(static_cast<const Derived&>(*this));
    VOneListInterfaceDlgData* own = copy;
    own->children.Clear();
    own->ClearLoaded();
    return VSmartPtr<VDialogData>(copy);
  }
  bool Load(bool complete = true) override {
    VWspReadAccess access;
    if (!VDialogData::Load(complete)) return false;
    children.Clear();
    if (this->HasElement()) {
      CheckLoadedKind();
      this->LoadFields(this->GetElement().Get());
      children.Load(static_cast<Derived*>(this), this->GetElement().Get(), this->editable_);
    }
    AfterLoad();
    return true;
  }
  bool Store(bool complete = true) override {
    return this->StoreInterface(complete, kindCode_, [this](mr::objsrv::IElement* element) {
      children.Store(element, [](Child* c, mr::objsrv::IElement* e) { c->StoreFields(e); });
    });
  }
  int Validate() override { return this->ValidateInterface(shortNameRule_); }

  const typename ChildList::List& Children() const { return children.Get(); }

  ChildList children;

 protected:
  VOneListInterfaceDlgData(const VSmartPtr<VDialogConfig>& config, ChildList list, int kindCode, bool shortNameRule)
      : VDlgDataOf<Derived, VPortInterfaceDlgData, CaptionId>(config), children(std::move(list)),
        kindCode_(kindCode), shortNameRule_(shortNameRule) {}
  // Throws for an element of another kind, before its fields are read.
  virtual void CheckLoadedKind() const {}
  // After every load, with or without an element.
  virtual void AfterLoad() {}
  // What a copy must not take over besides the children.
  virtual void ClearLoaded() {}

 private:
  int kindCode_;
  bool shortNameRule_;
};

class VCalibrationElementPrototypeDlgData
    : public VInterfaceChildDlgData<VCalibrationElementPrototypeDlgData, VCalibrationPortInterfaceDlgData,
                                  interface_text::kCalibrationElementCaption> {
 public:
  VCalibrationElementPrototypeDlgData(VCalibrationPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item,
                                      bool editable);
  bool Load(bool complete = true) override;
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
};

class VCalibrationPortInterfaceDlgData
    : public VOneListInterfaceDlgData<VCalibrationPortInterfaceDlgData, VCalibrationElementPrototypeDlgData,
                                      interface_text::kCalibrationInterfaceCaption> {
 public:
  explicit VCalibrationPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config);
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  const VSmartPtr<VDataItem>& GetDefaultDataType() const { return defaultDataType_; }

 private:
  void ClearLoaded() override { defaultDataType_ = nullptr; }
  // New elements get the first data type of the workspace.
  void AfterLoad() override;

  VSmartPtr<VDataItem> defaultDataType_;
};

// A trigger's software implementation policies, in the order of its combo. A trigger that
// names none is implemented as a standard one, and reads so.
inline constexpr VEnumEntry kTriggerPolicyValues[] = {
    {5, "STANDARD", "Standard"}, {4, "QUEUED", "Queued"}, {1, "CONST", "Const"},
    {2, "FIXED", "Fixed"},       {3, "MEASUREMENT-POINT", "MPoint"},
};

class VTriggerElementDlgData
    : public VInterfaceChildDlgData<VTriggerElementDlgData, VTriggerPortInterfaceDlgData, interface_text::kTriggerCaption> {
 public:
  VTriggerElementDlgData(VTriggerPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item, bool editable);
  bool Load(bool complete = true) override;
  int Validate() override;
  std::vector<VBoundField*> BoundFields() override { return {&policy}; }

  // Standard and Queued are offered always, another policy only to a trigger that has it.
  VEnumField policy{trigger_ctl::kPolicyCombo, mr::objsrv::Prop::SwImplPolicy, kTriggerPolicyValues, 5};

 private:
  // The combo offers the policies other than Standard and Queued only to a trigger that has one.
  void OfferPolicies();
};

class VTriggerPortInterfaceDlgData
    : public VOneListInterfaceDlgData<VTriggerPortInterfaceDlgData, VTriggerElementDlgData,
                                      interface_text::kTriggerInterfaceCaption> {
 public:
  explicit VTriggerPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config);

 private:
  void CheckLoadedKind() const override;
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
  // The sheet opens on its element page with that element selected.
  void SetElementToSelect(const QString& name);

 private:
  VPrototypeListPage* elements_;
};

class VTriggerPortInterfacePropSheet : public VInterfacePropSheet {
  Q_OBJECT
 public:
  explicit VTriggerPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  void SetTriggerToSelect(const QString& name);

 private:
  VPrototypeListPage* triggers_;
};
