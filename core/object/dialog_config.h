#pragma once
// Dialog configurations: the creation arguments that a caller hands to an element property
// dialog (the element to edit or none for a new one, its owner, the proposed name and package,
// whether the dialog may edit, the page to start on). Each element kind has its own class that
// sets the kind's model type id; kinds with more arguments add fields. A configuration holds only
// counted data items and never touches the model.
#include <QSet>
#include <QString>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/object/data_item.h"
#include "core/object/ref_count.h"
#include "platform/objsrv/roles.h"

class VDialogConfig : public VIRefCount {
 public:
  VDialogConfig() = default;
  // The copy takes every field but the object set (the multiple-objects flag stays).
  VDialogConfig(const VDialogConfig& other);
  ~VDialogConfig() override = default;

  // A counted copy of the same class; kinds without a copy answer null.
  virtual VSmartPtr<VDialogConfig> Clone() const { return nullptr; }
  // The class name (what the request of a dialog carries).
  virtual QString ClassName() const { return QStringLiteral("VDialogConfig"); }

  bool HasObject() const { return bool(object_); }
  // False only when several objects are collected and the set does not hold exactly one.
  bool IsSingleObject() const { return !multipleObjects_ || objects_.size() == 1; }
  // Replaces the object; the object set then holds it alone (nothing for null).
  void SetObject(const VSmartPtr<VDataItem>& item);
  VSmartPtr<VDataItem> GetObject() const { return object_; }
  // With the multiple-objects flag on: collects the item (the first one also becomes the object).
  void AddObject(const VSmartPtr<VDataItem>& item);
  const VDataItemSet& GetObjects() const { return objects_; }
  void SetMultipleObjects(bool on) { multipleObjects_ = on; }
  bool HasMultipleObjects() const { return multipleObjects_; }

  void SetOwner(const VSmartPtr<VDataItem>& item) { owner_ = item; }
  VSmartPtr<VDataItem> GetOwner() const { return owner_; }
  void SetSecondItem(const VSmartPtr<VDataItem>& item) { secondItem_ = item; }
  VSmartPtr<VDataItem> GetSecondItem() const { return secondItem_; }
  void SetElementType(int id) { elementType_ = id; }
  int GetElementType() const { return elementType_; }
  void SetName(const QString& name) { name_ = name; }
  const QString& GetName() const { return name_; }
  void SetPackage(const VSmartPtr<VDataItem>& item) { package_ = item; }
  VSmartPtr<VDataItem> GetPackage() const { return package_; }
  void SetEditable(bool editable) { editable_ = editable; }
  bool IsEditable() const { return editable_; }
  void SetStartPage(int index) { startPage_ = index; }
  int GetStartPage() const { return startPage_; }

 private:
  VSmartPtr<VDataItem> object_;
  VSmartPtr<VDataItem> owner_;
  VSmartPtr<VDataItem> secondItem_;
  int elementType_ = -1;
  QString name_;
  VSmartPtr<VDataItem> package_;
  bool editable_ = true;
  int startPage_ = -1;
  bool multipleObjects_ = false;
  VDataItemSet objects_;
};

// The kind class: sets the element type, names itself, and copies itself when it has a Clone.
template <class Self, int kElementType, bool kClonable = true, class Base = VDialogConfig>
class VDialogConfigOf : public Base {
 public:
  VDialogConfigOf() { this->SetElementType(kElementType); }
  VDialogConfigOf(const VDialogConfigOf&) = default;
  // The base fields of another configuration, as this kind.
  explicit VDialogConfigOf(const Base& other) : Base(other) { this->SetElementType(kElementType); }
  VSmartPtr<VDialogConfig> Clone() const override {
    if constexpr (kClonable) return new Self(static_cast<const Self&>(*this));
    return nullptr;
  }
};

#define MR_DIALOG_CONFIG_NAME(Name) \
  QString ClassName() const override { return QStringLiteral(#Name); }

// Kinds that only set their element type.
#define MR_PLAIN_DIALOG_CONFIG(Name, type)                          \
  class Name : public VDialogConfigOf<Name, type> {                 \
   public:                                                          \
    MR_DIALOG_CONFIG_NAME(Name)                                     \
  };
MR_PLAIN_DIALOG_CONFIG(VBlueprintMappingSetDlgConfig, mr::objsrv::kind::kBlueprintMappingSet)
MR_PLAIN_DIALOG_CONFIG(VCompuMethodDlgConfig, mr::objsrv::kind::kCompuMethod)
MR_PLAIN_DIALOG_CONFIG(VDataConstrDlgConfig, mr::objsrv::kind::kDataConstraint)
MR_PLAIN_DIALOG_CONFIG(VECUProjectDlgConfig, mr::objsrv::kind::kEcuProject)
MR_PLAIN_DIALOG_CONFIG(VModeDeclarationGroupDlgConfig, mr::objsrv::kind::kModeDeclarationGroup)
MR_PLAIN_DIALOG_CONFIG(VPortInterfaceMappingSetDlgConfig, mr::objsrv::kind::kPortInterfaceMappingSet)
MR_PLAIN_DIALOG_CONFIG(VSignalGroupDlgConfig, mr::objsrv::kind::kSignalGroup)
MR_PLAIN_DIALOG_CONFIG(VUnitDlgConfig, mr::objsrv::kind::kUnit)
MR_PLAIN_DIALOG_CONFIG(VPackageDlgConfig, mr::objsrv::kind::kPackage)
#undef MR_PLAIN_DIALOG_CONFIG

// Kinds whose multiple-objects flag is on.
#define MR_MULTI_DIALOG_CONFIG(Name, type)                          \
  class Name : public VDialogConfigOf<Name, type> {                 \
   public:                                                          \
    Name() { SetMultipleObjects(true); }                            \
    MR_DIALOG_CONFIG_NAME(Name)                                     \
  };
MR_MULTI_DIALOG_CONFIG(VOperationElementDlgConfig, mr::objsrv::kind::kOperationElement)
MR_MULTI_DIALOG_CONFIG(VTriggerToSignalMappingDlgConfig, mr::objsrv::kind::kTriggerToSignalMapping)
#undef MR_MULTI_DIALOG_CONFIG

class VActivationReasonDlgConfig
    : public VDialogConfigOf<VActivationReasonDlgConfig, mr::objsrv::kind::kActivationReason> {
 public:
  MR_DIALOG_CONFIG_NAME(VActivationReasonDlgConfig)
  int GetBitPosition() const { return bitPosition_; }
  void SetBitPosition(int v) { bitPosition_ = v; }

 private:
  int bitPosition_ = 0;
};

class VAxisAppDlgConfig : public VDialogConfigOf<VAxisAppDlgConfig, mr::objsrv::kind::kAxis> {
 public:
  VAxisAppDlgConfig() = default;
  // Takes the base fields of a configuration of any kind; the axis fields start empty.
  explicit VAxisAppDlgConfig(const VDialogConfig& other) : VDialogConfigOf(other) {}
  VAxisAppDlgConfig(const VAxisAppDlgConfig& other) : VDialogConfigOf(static_cast<const VDialogConfig&>(other)) {}
  MR_DIALOG_CONFIG_NAME(VAxisAppDlgConfig)
  bool IsNameOptional() const { return nameOptional_; }
  void SetNameOptional(bool on) { nameOptional_ = on; }
  VSmartPtr<VIRefCount> GetReference() const { return reference_; }
  void SetReference(const VSmartPtr<VIRefCount>& r) { reference_ = r; }
  mr::com::ComPtr<VModelObject> GetModelObject() const { return modelObject_; }
  void SetModelObject(const mr::com::ComPtr<VModelObject>& o) { modelObject_ = o; }

 private:
  bool nameOptional_ = false;
  VSmartPtr<VIRefCount> reference_;
  mr::com::ComPtr<VModelObject> modelObject_;
};

class VBaseTypeDlgConfig : public VDialogConfigOf<VBaseTypeDlgConfig, mr::objsrv::kind::kBaseType> {
 public:
  VBaseTypeDlgConfig() = default;
  VBaseTypeDlgConfig(const VBaseTypeDlgConfig& other) : VDialogConfigOf(other), initialNumber_(other.initialNumber_) {}
  MR_DIALOG_CONFIG_NAME(VBaseTypeDlgConfig)
  int GetInitialNumber() const { return initialNumber_; }
  void SetInitialNumber(int v) { initialNumber_ = v; }
  const QString& GetInitialText() const { return initialText_; }
  void SetInitialText(const QString& t) { initialText_ = t; }

 private:
  int initialNumber_ = 12;
  QString initialText_;
};

class VBlueprintDlgConfig : public VDialogConfigOf<VBlueprintDlgConfig, mr::objsrv::kind::kPortPrototypeBlueprint> {
 public:
  MR_DIALOG_CONFIG_NAME(VBlueprintDlgConfig)
  int GetMode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }

 private:
  int mode_ = 0;
};

class VCompletePortPrototypeDlgConfig : public VDialogConfigOf<VCompletePortPrototypeDlgConfig, -1> {
 public:
  VCompletePortPrototypeDlgConfig() = default;
  VCompletePortPrototypeDlgConfig(const VCompletePortPrototypeDlgConfig& other)
      : VDialogConfigOf(other), component_(other.component_), ports_(other.ports_), portKeys_(other.portKeys_) {}
  MR_DIALOG_CONFIG_NAME(VCompletePortPrototypeDlgConfig)
  // Only a component type (72) or an ECU composition (167) is taken.
  void SetComponent(const VSmartPtr<VDataItem>& item);
  VSmartPtr<VDataItem> GetComponent() const { return component_; }
  // The selected ports with the element each belongs to where it was selected (an inner
  // component prototype or the owner itself), each pair once by model identity, in the order
  // they were added.
  using PortPair = std::pair<mr::com::ComPtr<VModelObject>, mr::com::ComPtr<VModelObject>>;  // (context, port)
  void AddPortToComplete(VModelObject* context, VModelObject* port);
  const std::vector<PortPair>& GetPortsToComplete() const { return ports_; }

 private:
  VSmartPtr<VDataItem> component_;
  std::vector<PortPair> ports_;
  QSet<QString> portKeys_;  // identity keys of both objects of each pair
};

class VComponentTypeDlgConfig : public VDialogConfigOf<VComponentTypeDlgConfig, mr::objsrv::kind::kComponentType> {
 public:
  MR_DIALOG_CONFIG_NAME(VComponentTypeDlgConfig)
  int GetComponentKind() const { return componentKind_; }
  void SetComponentKind(int v) { componentKind_ = v; }
  bool GetFlag(int i) const { return flags_[i & 3]; }
  void SetFlag(int i, bool on) { flags_[i & 3] = on; }
  // The creation mode: 0 a new service component type, 1 a new type that may not be of the kind
  // "Service", 2 no restriction.
  int GetDlgConfigMode() const { return componentKind_; }
  void SetDlgConfigMode(int mode) { componentKind_ = mode; }
  // The port lists alone (the interface list view of the component type editor).
  bool IsPortsOnly() const { return flags_[0]; }
  void SetPortsOnly(bool on) { flags_[0] = on; }
  // A new type starts as a composition.
  bool IsNewComposition() const { return flags_[1]; }
  void SetNewComposition(bool on) { flags_[1] = on; }
  // The main page offers the kind "Service".
  bool OffersServiceKind() const { return flags_[2]; }
  void SetOffersServiceKind(bool on) { flags_[2] = on; }

 private:
  int componentKind_ = 2;
  bool flags_[4] = {false, false, true, false};
};

// A new component prototype names its owner (the composition component type or the ECU
// composition) as the configuration's owner; an existing one is the configuration's object.
class VComponentPrototypeDlgConfig
    : public VDialogConfigOf<VComponentPrototypeDlgConfig, mr::objsrv::kind::kComponentPrototype> {
 public:
  MR_DIALOG_CONFIG_NAME(VComponentPrototypeDlgConfig)
};

// What the constant and data type configurations share: embedding and its load/store switches.
template <class Self, int kType>
class VEmbeddableDlgConfig : public VDialogConfigOf<Self, kType> {
 public:
  bool IsEmbedded() const { return embedded_; }
  void SetEmbedded(bool on) { embedded_ = on; }
  bool GetStoreWhenEmbedded() const { return storeWhenEmbedded_; }
  void SetStoreWhenEmbedded(bool on) { storeWhenEmbedded_ = on; }
  bool GetLoadWhenEmbedded() const { return loadWhenEmbedded_; }
  void SetLoadWhenEmbedded(bool on) { loadWhenEmbedded_ = on; }
  const QString& GetContextText() const { return contextText_; }
  void SetContextText(const QString& t) { contextText_ = t; }

 private:
  bool embedded_ = false;
  bool storeWhenEmbedded_ = false;
  bool loadWhenEmbedded_ = true;
  QString contextText_;
};

class VConstantDlgConfig : public VEmbeddableDlgConfig<VConstantDlgConfig, mr::objsrv::kind::kConstant> {
 public:
  MR_DIALOG_CONFIG_NAME(VConstantDlgConfig)
  bool IsCompositeMember() const { return compositeMember_; }
  void SetCompositeMember(bool on) { compositeMember_ = on; }
  const QString& GetSecondText() const { return secondText_; }
  void SetSecondText(const QString& t) { secondText_ = t; }
  bool GetFurtherFlag() const { return furtherFlag_; }
  void SetFurtherFlag(bool on) { furtherFlag_ = on; }

 private:
  bool compositeMember_ = false;
  QString secondText_;
  bool furtherFlag_ = false;
};

class VDataTypeDlgConfig : public VEmbeddableDlgConfig<VDataTypeDlgConfig, mr::objsrv::kind::kDataType> {
 public:
  MR_DIALOG_CONFIG_NAME(VDataTypeDlgConfig)
};

// Configuration of the variation point sheet of data mappings (sender/receiver to signal and
// signal group mappings); the flag is set when a selected signal lies in a signal group.
class VDataElementDlgConfig : public VDialogConfigOf<VDataElementDlgConfig, mr::objsrv::kind::kDataElementInstance> {
 public:
  VDataElementDlgConfig() { SetMultipleObjects(true); }
  MR_DIALOG_CONFIG_NAME(VDataElementDlgConfig)
  bool GetFlag() const { return flag_; }
  void SetFlag(bool on) { flag_ = on; }

 private:
  bool flag_ = false;
};

// Configuration of the "Select Objects" dialog.
class VDataSelectDlgConfig : public VDialogConfigOf<VDataSelectDlgConfig, -1> {
 public:
  VDataSelectDlgConfig() = default;
  // The preselection is not copied.
  VDataSelectDlgConfig(const VDataSelectDlgConfig& other)
      : VDialogConfigOf(other), single_(other.single_), none_(other.none_), packageColumn_(other.packageColumn_) {}
  MR_DIALOG_CONFIG_NAME(VDataSelectDlgConfig)
  // Identity keys of the preselected model objects.
  QSet<QString>& Preselection() { return preselection_; }
  const QSet<QString>& Preselection() const { return preselection_; }
  bool IsSingleSelection() const { return single_; }
  void SetSingleSelection(bool on) { single_ = on; }
  bool OffersNone() const { return none_; }
  void SetOffersNone(bool on) { none_ = on; }
  bool ShowsPackageColumn() const { return packageColumn_; }
  void SetShowsPackageColumn(bool on) { packageColumn_ = on; }

 private:
  QSet<QString> preselection_;
  bool single_ = true;
  bool none_ = true;
  bool packageColumn_ = true;
};

class VSelectRBPortAndDataAssignmentDlgConfig : public VDataSelectDlgConfig {
 public:
  MR_DIALOG_CONFIG_NAME(VSelectRBPortAndDataAssignmentDlgConfig)
  // Its copy is a plain selection configuration.
  VSmartPtr<VDialogConfig> Clone() const override {
    return new VDataSelectDlgConfig(static_cast<const VDataSelectDlgConfig&>(*this));
  }
};

class VDataTypeMappingSetDlgConfig
    : public VDialogConfigOf<VDataTypeMappingSetDlgConfig, mr::objsrv::kind::kDataTypeMappingSet> {
 public:
  VDataTypeMappingSetDlgConfig() = default;
  VDataTypeMappingSetDlgConfig(const VDataTypeMappingSetDlgConfig& other) : VDialogConfigOf(other) {}
  MR_DIALOG_CONFIG_NAME(VDataTypeMappingSetDlgConfig)
  VDataItemSet& Items() { return items_; }

 private:
  VDataItemSet items_;
};

class VE2EProtectionDlgConfig
    : public VDialogConfigOf<VE2EProtectionDlgConfig, mr::objsrv::kind::kEndToEndConnection, false> {
 public:
  MR_DIALOG_CONFIG_NAME(VE2EProtectionDlgConfig)
  VSmartPtr<VDataItem> GetItem(int i) const { return items_[i & 3]; }
  void SetItem(int i, const VSmartPtr<VDataItem>& item) { items_[i & 3] = item; }
  // 0 "Call", 1 "Return".
  int GetDirection() const { return direction_; }
  void SetDirection(int d) { direction_ = d; }

 private:
  VSmartPtr<VDataItem> items_[4];
  int direction_ = 0;
};

class VECUCompositionDlgConfig : public VDialogConfigOf<VECUCompositionDlgConfig, mr::objsrv::kind::kEcuSwComposition> {
 public:
  MR_DIALOG_CONFIG_NAME(VECUCompositionDlgConfig)
  bool GetFlag() const { return flag_; }
  void SetFlag(bool on) { flag_ = on; }
  // The port list alone (the interface list view of the ECU structure design editor).
  bool IsPortList() const { return flag_; }

 private:
  bool flag_ = false;
};

class VInternalTriggeringPointDlgConfig
    : public VDialogConfigOf<VInternalTriggeringPointDlgConfig, mr::objsrv::kind::kInternalTriggeringPoint> {
 public:
  MR_DIALOG_CONFIG_NAME(VInternalTriggeringPointDlgConfig)
  int GetNumber() const { return number_; }
  void SetNumber(int v) { number_ = v; }

 private:
  int number_ = 0;
};

class VPortGroupDlgConfig : public VDialogConfigOf<VPortGroupDlgConfig, mr::objsrv::kind::kPortGroup> {
 public:
  MR_DIALOG_CONFIG_NAME(VPortGroupDlgConfig)
  // The second item's model object answers the port group's second-item interface.
  bool IsSecondItemOfInterface() const;
};

class VPortInterfaceDlgConfig : public VDialogConfigOf<VPortInterfaceDlgConfig, mr::objsrv::kind::kPortInterface> {
 public:
  MR_DIALOG_CONFIG_NAME(VPortInterfaceDlgConfig)
  // The flags, in this order: NV data interface, mode-switch interface, service interface.
  static constexpr int kNvDataFlag = 0, kModeSwitchFlag = 1, kServiceFlag = 2;
  bool GetFlag(int i) const { return flags_[i % 3]; }
  void SetFlag(int i, bool on) { flags_[i % 3] = on; }

 private:
  bool flags_[3] = {false, false, false};
};

class VPortPrototypeDlgConfig : public VDialogConfigOf<VPortPrototypeDlgConfig, mr::objsrv::kind::kPortPrototype> {
 public:
  MR_DIALOG_CONFIG_NAME(VPortPrototypeDlgConfig)
  int GetNumber(int i) const { return numbers_[i & 1]; }
  void SetNumber(int i, int v) { numbers_[i & 1] = v; }
  VSmartPtr<VDataItem> GetItem() const { return item_; }
  void SetItem(const VSmartPtr<VDataItem>& item) { item_ = item; }

 private:
  int numbers_[2] = {-1, -1};
  VSmartPtr<VDataItem> item_;
};

class VSignalDlgConfig : public VDialogConfigOf<VSignalDlgConfig, mr::objsrv::kind::kSignal> {
 public:
  VSignalDlgConfig() = default;
  VSignalDlgConfig(const VSignalDlgConfig& other) : VDialogConfigOf(other) {}
  MR_DIALOG_CONFIG_NAME(VSignalDlgConfig)
  mr::com::ComPtr<VModelObject> GetModelObject() const { return modelObject_; }
  void SetModelObject(const mr::com::ComPtr<VModelObject>& o) { modelObject_ = o; }

 private:
  mr::com::ComPtr<VModelObject> modelObject_;
};

class VSwAddrMethodDlgConfig
    : public VDialogConfigOf<VSwAddrMethodDlgConfig, mr::objsrv::kind::kAddressingMethod, false> {
 public:
  MR_DIALOG_CONFIG_NAME(VSwAddrMethodDlgConfig)
};

class VVariableParameterMappingDlgConfig
    : public VDialogConfigOf<VVariableParameterMappingDlgConfig, mr::objsrv::kind::kPortInterfaceMapping> {
 public:
  MR_DIALOG_CONFIG_NAME(VVariableParameterMappingDlgConfig)
  VSmartPtr<VDataItem> GetItem(int i) const { return items_[i & 1]; }
  void SetItem(int i, const VSmartPtr<VDataItem>& item) { items_[i & 1] = item; }
  bool GetFlag() const { return flag_; }
  void SetFlag(bool on) { flag_ = on; }

 private:
  VSmartPtr<VDataItem> items_[2];
  bool flag_ = false;
};

#undef MR_DIALOG_CONFIG_NAME
