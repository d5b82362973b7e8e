#pragma once
// The dialog data of the elements a component type holds: calibration parameters and
// per-instance memories (each with its data type, init value, calibration access and addressing
// method). Each is a child of the component type's dialog data and reaches the model through its Store.
#include <vector>

#include "dialogs/components/component_strings.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "platform/objsrv/schema.h"

class VComponentTypeDlgData;
class VDataTypeMappingSetDlgData;

// The init value kinds of the elements (the item index of their combo boxes).
namespace init_value_kind {
inline constexpr int kTextual = 0, kNumeric = 1, kArray = 2, kRecord = 3, kReference = 4, kApplication = 5, kNone = 6;
inline constexpr VEnumEntry kChoices[] = {{kTextual, nullptr, "Textual"},       {kNumeric, nullptr, "Numeric"},
                                          {kArray, nullptr, "Array"},           {kRecord, nullptr, "Record"},
                                          {kReference, nullptr, "Reference"},   {kApplication, nullptr, "Application"},
                                          {kNone, nullptr, "None"}};
}

// The controls of the typed elements' pages that their fields are bound to.
namespace typed_element_ctl {
inline constexpr int kInitValueKind = 16692;
inline constexpr int kAccess = 16661;
// "Shared" and "Per Instance" of a calibration parameter.
inline constexpr int kScopeRadios[] = {8546, 8547};
}  // namespace typed_element_ctl

// What calibration parameters and per-instance memories share: data type, calibration access,
// addressing method and the init value as constant dialog data of its kind.
// A new or renamed child of a component type keeps a valid short name that no other child of its
// kind in the type being edited has (in any case) and that is unique below its owner in the model.
// Returns the control to focus after the message, or -1.
template <class Parent, class SiblingsOf>
int CheckComponentChildName(VDialogData& self, const QString& name, Parent* parent, SiblingsOf siblingsOf,
                            int modelTypeId, int controlId) {
  if (const int r = self.CheckShortName(name, controlId); r != -1) return r;
  QString current;
  if (self.HasElement()) mr::com::ThrowIfFailed(self.GetElement()->GetShortName(&current));
  if (!self.IsNew() && current == name) return -1;
  if (parent)
    for (const auto& other : siblingsOf(parent))
      if (other.Get() != &self && QString::compare(other->GetName(), name, Qt::CaseInsensitive) == 0) {
        ShowErrorMessage(component_text::kNameInOwner,
                         {self.GetKindCaption().toLower(), parent->GetKindCaption().toLower(), name});
        return controlId;
      }
  if (self.GetOwner())
    if (const int r = self.CheckNameUnique(modelTypeId, name, self.GetOwner(), controlId); r != -1) return r;
  return -1;
}

// A data that a component type's dialog data holds among its children (parameters, memories,
// runnables, exclusive areas, inter-runnable variables, NV block descriptors).
class VComponentChildDlgData : public VOwnedDlgData {
 public:
  using VOwnedDlgData::VOwnedDlgData;
  // The component type's data it belongs to (null for one opened on its own).
  VComponentTypeDlgData* GetParentComponentTypeDlgData() const;
  // A child its type's data holds is read by the type's load: the sheet's complete load keeps
  // what it holds. Otherwise the base load and LoadOwn, inside one read of the workspace.
  bool Load(bool complete = true) override;

 protected:
  // What the child reads after the base load, which answered baseRead: the answer of Load (by
  // default the base load's).
  virtual bool LoadOwn(bool baseRead) { return baseRead; }
  // A child the type's data does not hold yet (made by a page or a table view) takes its place
  // in the type's list of its kind; the type's data, null for a child opened on its own.
  VComponentTypeDlgData* ListInParent();
  // Makes the child's element below its owner, of the model kind and sub-kind, and takes it with
  // its key; false without a name, an owner or an element made.
  bool CreateInOwner(int modelKind, int subKind);
  // CheckComponentChildName among the children the type's data lists by Siblings (the member
  // that gives the list of the child's kind).
  template <auto Siblings>
  int CheckNameInParent(int modelTypeId, int controlId) {
    const auto siblings = [](VComponentTypeDlgData* p) -> decltype(auto) { return (p->*Siblings)(); };
    return CheckComponentChildName(*this, name_, GetParentComponentTypeDlgData(), siblings, modelTypeId, controlId);
  }
};

class VTypedElementDlgData : public VComponentChildDlgData {
 public:
  VTypedElementDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item);
  VTypedElementDlgData(const VTypedElementDlgData& other);

  std::vector<VBoundField*> BoundFields() override { return {&initValueKind_, &calibrationAccess_}; }
  int GetInitValueKind() const { return initValueKind_.Get(); }
  // Kinds 0 to 5: a fresh init value of the kind; 6: none. Other kinds change nothing.
  virtual void SetInitValueKind(int kind);
  const VSmartPtr<VDialogData>& GetInitValue() const { return initValue_; }
  // The init value's text ("<None>" for none; empty when the value is not of the kind's class).
  QString GetInitValueText(int maxLength) const;

  const ElementPtr& GetDataType() const { return dataType_; }
  void SetDataType(const ElementPtr& type);
  const ElementPtr& GetAddressingMethod() const { return addressingMethod_; }
  void SetAddressingMethod(const ElementPtr& method);
  // "<None>" chosen for the data type or addressing method (prop): a reference the element names
  // and the workspace cannot resolve (read as none) is then written away too, where setting none
  // keeps it. True when that changes what a store writes.
  bool ChooseNone(mr::objsrv::Prop prop);
  int GetCalibrationAccess() const { return calibrationAccess_.Get(); }
  void SetCalibrationAccess(int access);
  // The element was made by a table's "New" and shown in its sheet right away: stored before
  // the user chose anything, it is held to what a new element must have (a data type).
  void MarkMadeByNew() { madeByNew_ = true; }
  bool IsMadeByNew() const { return madeByNew_; }

 protected:
  // Reads data type, access, addressing method and init value (with the holder of the init
  // value); false when the init value cannot be read. An element that is not typed by a data
  // type has neither data type nor init value: only its access and addressing method are
  // read and written.
  bool LoadTypedValues(mr::objsrv::IElement* element, bool typed);
  void StoreTypedValues(mr::objsrv::IElement* element, bool typed);
  QString ReferenceToolTip(int labelId, const ElementPtr& e) const;
  // The references, their "<None>" choices and the access of another element, for Assign.
  void AssignTypedValues(const VTypedElementDlgData& other);

  ElementPtr dataType_;
  ElementPtr addressingMethod_;
  // The model's numbering: 0 ReadOnly, 1 NotAccessible, 2 ReadWrite; a new element is given it.
  VEnumField calibrationAccess_;
  // The kind of the init value (the class of initValue_), which SetInitValueKind changes.
  VEnumField initValueKind_{typed_element_ctl::kInitValueKind, kSettingField, init_value_kind::kChoices,
                            init_value_kind::kNone};
  VSmartPtr<VDialogData> initValue_;
  // As loaded: a store writes only what differs.
  ElementPtr loadedDataType_, loadedAddressingMethod_;
  bool madeByNew_ = false;
  // "<None>" chosen on a reference to nothing (ChooseNone): the store writes it away.
  bool dataTypeCleared_ = false, addressingMethodCleared_ = false;
};

class VCalibrationParameterDlgData : public VDlgDataOf<VCalibrationParameterDlgData, VTypedElementDlgData,
                                                       component_text::kCalibrationParameterCaption> {
 public:
  VCalibrationParameterDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item);
  // What Assign takes from another parameter besides the base's state.
  void AssignOwn(const VCalibrationParameterDlgData& other);
  bool Store(bool complete = true) override;
  int Validate() override;
  int RefusalOnLeaving() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  std::vector<VBoundField*> BoundFields() override { return {&initValueKind_, &calibrationAccess_, &perInstance_}; }
  // Only a parameter of a component type's dialog data takes another init value kind.
  void SetInitValueKind(int kind) override;

  // 0 shared, 1 per instance.
  int GetPerInstance() const { return perInstance_.Get(); }
  void SetPerInstance(int perInstance);

 protected:
  bool LoadOwn(bool baseRead) override;

 private:
  // "Shared" / "Per Instance"; a change moves the parameter into the behaviour's other list.
  VEnumField perInstance_;
};

// The candidates of the data type and the addressing method references of the typed elements:
// every data type of the workspace but data references, every addressing method; loaded.
VDataItemDlgDataList CollectDataTypeReferences();
VDataItemDlgDataList CollectAddressingMethodReferences();

// The controls of the per-instance memory page that its own fields are bound to.
namespace memory_ctl {
inline constexpr int kTypedRadios[] = {8552, 8553};  // by the data type, by the type texts
inline constexpr int kTypeEdit = 16077;
inline constexpr int kTypeDefinitionEdit = 8555;
}  // namespace memory_ctl

class VPerInstanceMemoryDlgData : public VDlgDataOf<VPerInstanceMemoryDlgData, VTypedElementDlgData, component_text::kPerInstanceMemoryCaption> {
 public:
  VPerInstanceMemoryDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item);
  // What Assign takes from another memory besides the base's state.
  void AssignOwn(const VPerInstanceMemoryDlgData& other);
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override {
    return {&typedByDataType_, &initValueKind_, &calibrationAccess_, &typeText_, &typeDefinition_};
  }

  bool IsTypedByDataType() const { return typedByDataType_.Get() != 0; }
  void SetTypedByDataType(bool on) {
    if (on != IsTypedByDataType()) SetModified(true);
    typedByDataType_.Set(on ? 1 : 0);
  }
  const QString& GetTypeText() const { return typeText_.Get(); }
  void SetTypeText(const QString& text) { typeText_ = text; }
  const QString& GetTypeDefinition() const { return typeDefinition_.Get(); }
  void SetTypeDefinition(const QString& text) { typeDefinition_ = text; }

 protected:
  bool LoadOwn(bool baseRead) override;

 private:
  // 1 typed by the data type, 0 by the type texts; a change turns the element into the other
  // form, so the data writes these three itself.
  VEnumField typedByDataType_;
  VTextField typeText_{memory_ctl::kTypeEdit, kSettingField};
  VTextField typeDefinition_{memory_ctl::kTypeDefinitionEdit, kSettingField};
};

