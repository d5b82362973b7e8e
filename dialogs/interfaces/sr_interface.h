#pragma once
// The sheet of sender/receiver, NV data and mode-switch port interfaces: the interface with its
// data element prototypes (or, for a mode-switch interface, its mode declaration group
// prototype), each edited in a nested sheet beside the list; nothing reaches the model before
// the interface's OK, which then creates, updates and deletes the model's children to match.
#include <span>
#include <vector>

#include "core/object/dialog_config.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/interfaces/interface_lists.h"
#include "dialogs/interfaces/interface_strings.h"
#include "dialogs/framework/property_sheet.h"
#include "dialogs/framework/typed_page.h"
#include "util/message_box_runner.h"

class VSRPortInterfaceDlgData;

namespace sr_ctl {
inline constexpr int kDataTypeEdit = 16389;
inline constexpr int kDataTypeSelect = 16388;
inline constexpr int kDataTypeCreate = 16088;
inline constexpr int kDataTypeProperties = 16087;
inline constexpr int kConstraintEdit = 6769;
inline constexpr int kConstraintSelect = 6835;
inline constexpr int kConstraintCreate = 6836;
inline constexpr int kConstraintProperties = 6837;
inline constexpr int kQueuedCheck = 16231;
inline constexpr int kCalibrationAccessCombo = 16661;
inline constexpr int kHandleInvalidGroup = 16634;
inline constexpr int kHandleKeep = 16635;
inline constexpr int kHandleReplace = 16636;
inline constexpr int kHandleNone = 16637;
inline constexpr int kModeGroupEdit = 16390;
inline constexpr int kModeGroupSelect = 16391;
inline constexpr int kModeGroupCreate = 16359;
inline constexpr int kModeGroupProperties = 16361;
inline constexpr int kDataElementList = 16190;
inline constexpr int kModeGroupList = 16358;
}  // namespace sr_ctl

// The calibration access codes a data prototype's combo offers, in its order.
inline constexpr VEnumEntry kPrototypeAccessValues[] = {
    {0, "READ-ONLY", "ReadOnly"},
    {1, "NOT-ACCESSIBLE", "NotAccessible"},
    {2, "READ-WRITE", "ReadWrite"},
};

// The calibration access of a data or calibration element. An element that leaves it out (the
// server reads 3, not specified) shows "NotAccessible" and keeps leaving it out until the user
// picks an access.
class VPrototypeAccessField : public VEnumField {
 public:
  static constexpr int kNotSpecified = 3;
  VPrototypeAccessField(int controlId, mr::objsrv::Prop prop, int initial)
      : VEnumField(controlId, prop, kPrototypeAccessValues, initial) {}
  void ToControl(QWidget* control) const override;
  bool FromControl(QWidget* control, VFieldError* error) override;
};

// How a data element's receivers handle an invalid value, shown by the "Handle Invalid" radios.
inline constexpr VEnumEntry kHandleInvalidValues[] = {
    {0, "KEEP", "Keep"},
    {1, "REPLACE", "Replace"},
    {2, "DONT-INVALIDATE", "None"},
};
inline constexpr int kHandleInvalidRadios[] = {sr_ctl::kHandleKeep, sr_ctl::kHandleReplace, sr_ctl::kHandleNone};

// The kinds of data types "Create New" of a data element's type offers: the application kinds,
// then the implementation kinds.
inline constexpr unsigned kDataElementTypeCommands[] = {37934, 37935, 37936, 37937, 37938, 37939,
                                                        37940, 37941, 37947, 37952, 42043};
// Those of a calibration element's type: axes and characteristic tables too, no data references.
inline constexpr unsigned kCalibrationElementTypeCommands[] = {37934, 37935, 37936, 37937, 37938, 36482,
                                                               36480, 37939, 37940, 37941, 37947, 42043};

// The rows that the pages of an interface's data prototypes (a data element, a calibration
// element) share, from the row given on; each returns the row after its own.
// "Data Type" (its "Create New" offering the kinds of typeCommands) and "Data Constraint", each a
// group over its reference.
int AppendTypeAndConstraintControls(std::vector<VControlSpec>& controls, int row,
                                    std::span<const unsigned> typeCommands);
// "Measurement&Calibration": the calibration access.
int AppendCalibrationAccessControls(std::vector<VControlSpec>& controls, int row);

// The checks of an interface's element of a data type (a data element, a calibration element):
// its name (CheckChildName, with the read-only elements that refer to it), a type given, else
// the message (`typeMissingId`, naming the kind and the name) and the type's select button,
// then the data's own rules. An element of the files that lacks its type is kept as it is until
// the user changes the type. -1, or the control to focus.
template <class Parent, class SiblingsOf>
int ValidateTypedChild(VDialogData& child, const Parent* parent, SiblingsOf siblingsOf, const VRefField& type,
                       int typeMissingId) {
  if (const int r = CheckChildName(child, parent, siblingsOf, interface_ctl::kNameEdit, {.readOnlyReferences = true});
      r != -1)
    return r;
  if (!type && (!child.HasElement() || type.IsDirty())) {
    ShowErrorMessage(typeMissingId, {child.GetKindCaption(), child.GetName()});
    return sr_ctl::kDataTypeSelect;
  }
  return child.VDialogData::Validate();
}

// One data element prototype of a sender/receiver or NV data interface (a working copy).
class VDataElementPrototypeDlgData
    : public VInterfaceChildDlgData<VDataElementPrototypeDlgData, VSRPortInterfaceDlgData,
                                    interface_text::kDataElementCaption> {
 public:
  VDataElementPrototypeDlgData(VSRPortInterfaceDlgData* parent, const VSmartPtr<VDataItem>& item, bool editable);
  bool Load(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override {
    return {&dataType, &dataConstraint, &queued, &calibrationAccess, &handleInvalid};
  }
  // Writes the copy into the model element (the interface's store).
  void StoreInto(mr::objsrv::IElement* element);
  bool IsUnionType() const;
  // The ports whose com specs of the element hold values that would go when the element became
  // queued (a queued com spec holds no init value, alive timeout, receive filter, handling of a
  // value never received nor enabled update), one line each naming them; empty for a new or
  // queued element.
  QString PortsLosingValues() const;

  VRefField dataType{sr_ctl::kDataTypeEdit, mr::objsrv::Prop::DataType, mr::objsrv::kind::kDataType};
  VRefField dataConstraint{sr_ctl::kConstraintEdit, mr::objsrv::Prop::DataConstraint, mr::objsrv::kind::kDataConstraint};
  VBoolField queued{sr_ctl::kQueuedCheck, mr::objsrv::Prop::Queued};
  VPrototypeAccessField calibrationAccess{sr_ctl::kCalibrationAccessCombo, mr::objsrv::Prop::CalibrationAccess, 1};
  // A policy the model has no value for (another tool's) checks no radio and stays as it is.
  VEnumField handleInvalid{sr_ctl::kHandleKeep, mr::objsrv::Prop::ExtInteger, kHandleInvalidValues, 2};
};

// The mode declaration group prototype of a mode-switch interface (a working copy).
class VModeDeclarationGroupPrototypeDlgData
    : public VInterfaceChildDlgData<VModeDeclarationGroupPrototypeDlgData, VSRPortInterfaceDlgData,
                                    interface_text::kModeGroupPrototypeCaption> {
 public:
  using VInterfaceChildDlgData::VInterfaceChildDlgData;
  bool Load(bool complete = true) override;
  int Validate() override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&modeGroup}; }
  void StoreInto(mr::objsrv::IElement* element);

  VRefField modeGroup{sr_ctl::kModeGroupEdit, mr::objsrv::Prop::ModeGroup, mr::objsrv::kind::kModeDeclarationGroup};
};

class VSRPortInterfaceDlgData : public VPortInterfaceDlgData {
 public:
  explicit VSRPortInterfaceDlgData(const VSmartPtr<VDialogConfig>& config);
  VSmartPtr<VDialogData> Clone() const override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;

  bool IsNvData() const { return nvData_; }
  bool IsModeSwitch() const { return modeSwitch_ && !nvData_; }
  // The object server's interface kind the data creates or edits (1, 4 or 5).
  int InterfaceKind() const { return nvData_ ? 5 : modeSwitch_ ? 4 : 1; }
  const std::vector<VSmartPtr<VDataElementPrototypeDlgData>>& DataElements() const { return dataElements.Get(); }
  const std::vector<VSmartPtr<VModeDeclarationGroupPrototypeDlgData>>& ModeGroups() const { return modeGroups.Get(); }
  // Every child (mode group prototypes first), for names that must be unique among them.
  VDialogDataList AllChildren() const;
  const VSmartPtr<VDataItem>& DefaultDataType() const { return defaultDataType_; }

  // The children, newest first as the model keeps them; data elements and mode group prototypes
  // share one name space.
  VChildListField<VDataElementPrototypeDlgData, VSRPortInterfaceDlgData> dataElements{
      sr_ctl::kDataElementList, mr::objsrv::kind::kDataElement, QStringLiteral("Element")};
  VChildListField<VModeDeclarationGroupPrototypeDlgData, VSRPortInterfaceDlgData> modeGroups{
      sr_ctl::kModeGroupList, mr::objsrv::kind::kModeDeclarationGroupPrototype, QStringLiteral("Mode")};

 private:
  bool nvData_ = false;
  bool modeSwitch_ = false;
  VSmartPtr<VDataItem> defaultDataType_;
};

// "Properties" of an interface (14232): name and "Is service interface".
VMerovanDataPropPage* NewPortInterfacePropPage(VSmartPtr<VDialogData> data);

// "Properties" (16750) of a data element prototype in its nested sheet.
class VDataElementPrototypePropPage_AR4 : public VTypedNestedPage<VDataElementPrototypeDlgData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 16750;
  explicit VDataElementPrototypePropPage_AR4(VNotifyParent* owner);
  void UpdateControlStates() override;
  // The data type is chosen without a "<None>" entry.
  bool SelectReference(int editId) override;

 private:
  VDataElementPrototypeDlgData* Element() const { return Data(); }
  void OnQueuedToggled();
};

// "Properties" (14422) of a mode declaration group prototype.
class VModeDeclarationGroupPrototypePropPage : public VTypedNestedPage<VDialogData> {
  Q_OBJECT
 public:
  static constexpr int kTemplateId = 14422;
  explicit VModeDeclarationGroupPrototypePropPage(VNotifyParent* owner);
};

// "Data Element Prototypes" (14233).
class VDataElementPrototypesPropPage : public VTypedDataPage<VPrototypeListPage, VSRPortInterfaceDlgData> {
 public:
  static constexpr int kTemplateId = 14233;
  // "Paste" of the list takes copied data elements as new elements with their settings, copied
  // data types as new elements of that type.
  explicit VDataElementPrototypesPropPage(VSmartPtr<VDialogData> data);
};

class VPortInterfacePropSheet : public VInterfacePropSheet {
  Q_OBJECT
 public:
  explicit VPortInterfacePropSheet(const VSmartPtr<VDialogConfig>& config, QWidget* parent = nullptr);
  VSRPortInterfaceDlgData* GetInterfaceData() const {
    return DataAs<VSRPortInterfaceDlgData>();
  }
  // The child shown first (the sheet opens on its page).
  void SetElementToSelect(const QString& name);
  void SetModeGroupToSelect(const QString& name);
  VDataElementPrototypesPropPage* DataElementsPage() const { return dataElements_; }
  VPrototypeListPage* ModeGroupsPage() const { return modeGroups_; }

 protected:
  void OnInitDialog() override;

 private:
  VDataElementPrototypesPropPage* dataElements_ = nullptr;
  // "Mode Declaration Group Prototypes", of a mode-switch interface only.
  VPrototypeListPage* modeGroups_ = nullptr;
};

// Interface kinds of the object server and the flags their configuration carries.
VSmartPtr<VDialogConfig> MakePortInterfaceConfig(int interfaceKind);
