#pragma once
// The dialog data of a port prototype: its name, interface, blueprint and direction, and one
// element holder per element of its interface, each with the dialog data of the port's
// communication specification for that element. Edits stay in memory until Store, which
// creates the port when it is new and writes name, blueprint map, direction, interface and the
// com specs in that order.
//
// Codes: direction 0 provide, 1 require, 2 provide/require; category 0 application port,
// 1 service port, 2 calibration port; interface kind 1 sender/receiver, 2 client/server,
// 3 calibration, 4 mode switch, 5 NV data, 6 trigger.
#include <map>
#include <vector>

#include "dialogs/framework/child_list_field.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/ports/com_spec_dlg_data.h"

class VServiceNeedItemDlgData;

// The controls of the port's "Properties" page that the dialog data answers for.
namespace port_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kInterfaceGroup = 16585;
inline constexpr int kInterfaceEdit = 16016;
inline constexpr int kSelectInterface = 16087;
inline constexpr int kNewInterface = 16583;
inline constexpr int kInterfaceProperties = 16582;
inline constexpr int kBlueprintGroup = 16776;
inline constexpr int kBlueprintEdit = 16017;
inline constexpr int kSelectBlueprint = 16088;
inline constexpr int kNewBlueprint = 16587;
inline constexpr int kBlueprintProperties = 16588;
inline constexpr int kDirectionGroup = 16586;
inline constexpr int kProvideRadio = 16080;
inline constexpr int kRequireRadio = 16154;
inline constexpr int kProvideRequireRadio = 16155;
inline constexpr int kServiceNeedGroup = 6024;
inline constexpr int kServiceNeedList = 16207;
}  // namespace port_ctl

// The controls of an owner's port list page.
namespace port_list_ctl {
inline constexpr int kTemplate = 6252;
inline constexpr int kList = 6517;
inline constexpr int kNew = 16087;
inline constexpr int kDelete = 16089;
inline constexpr int kCopy = 16090;
// The entries of the New menu.
inline constexpr int kNewFromInterface = 37968;
inline constexpr int kNewFromBlueprint = 37969;
}  // namespace port_list_ctl

// The controls of the "Port API Options" page.
namespace api_ctl {
inline constexpr int kTemplate = 16427;
inline constexpr int kOptionsGroup = 8608;
inline constexpr int kIndirectApi = 16668;
inline constexpr int kByAddress = 16669;
inline constexpr int kErrorHandling = 16674;
inline constexpr int kArgumentGroup = 16670;
inline constexpr int kArgumentList = 16671;
inline constexpr int kEdit = 16672;
inline constexpr int kGetFrom = 16673;
inline constexpr int kCopyTo = 16675;
inline constexpr int kDefineOrder = 16045;
}  // namespace api_ctl

class VPortPrototypeDlgData;

// One port-defined argument value of a port's API options: its position among the port's
// values (shown as "Arg_<index>"), its name, its value text and its data type. The port dialog
// data writes it.
class VPortDefinedArgumentValueDlgData : public VDlgDataOf<VPortDefinedArgumentValueDlgData> {
 public:
  // A new value (no model element) or the model's value.
  explicit VPortDefinedArgumentValueDlgData(VPortPrototypeDlgData* port, const ElementPtr& value = nullptr);
  VPortDefinedArgumentValueDlgData(const VPortDefinedArgumentValueDlgData& other) = default;
  bool Load(bool complete = true) override;
  bool Store(bool = true) override { return true; }
  int Validate() override { return -1; }
  // The data type's name ("" without one).
  QString DataTypeName() const;

  int index = 0;
  QString value = QStringLiteral("0");
  VSmartPtr<VDataItem> dataType;
  VPortPrototypeDlgData* port = nullptr;
};
using VArgumentValueList = std::vector<VSmartPtr<VPortDefinedArgumentValueDlgData>>;
// The index of an argument value of the model: its position among its option's values.
int ArgumentValueIndex(mr::objsrv::IElement* value);
// The numbers "Get from..." and "Copy to..." give the values of each index.
using VArgumentNumbering = std::map<int, int>;

class VPortPrototypeDlgData : public VDlgDataOf<VPortPrototypeDlgData> {
 public:
  // A port of the model, shown on its own or in its owner's list (category -1: Load derives it
  // from the interface; presetDirection -1: the user chooses the direction).
  explicit VPortPrototypeDlgData(VSmartPtr<VDataItem> port, int category = -1, int presetDirection = -1,
                                 VSmartPtr<VDataItem> context = nullptr, bool editable = true);
  // A port opened on a configuration (a new port of the configuration's owner when it names no
  // port); the configuration's numbers are the preset direction and the category.
  explicit VPortPrototypeDlgData(const VSmartPtr<VDialogConfig>& config);
  // A new port of an owner (a component type or an ECU composition, kinds 72 and 167).
  static VSmartPtr<VPortPrototypeDlgData> NewPortOf(const VSmartPtr<VDataItem>& owner, int category);
  // The copy shares the interface reference and carries no holders and no blueprint.
  VPortPrototypeDlgData(const VPortPrototypeDlgData& other);

  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  // The part of Validate that the name answers: a valid short name that no other port of the
  // owner has. -1 when valid, else the name edit's id (after its message was shown).
  int ValidateName();
  QString GetKindCaption() const override;
  QString GetToolTipText(int pageIndex, int controlId) const override;
  bool IsPageReadOnly(int) const override { return false; }
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;
  // The port prototype image of the port as loaded.
  int GetRowImageIndex() const override;
  // Same port, same direction, same interface reference object.
  bool IsSameAs(const VDialogData* other) const;

  // The interface and blueprint the pages' reference rows edit. The interface field's
  // candidates are the selectable interfaces.
  std::vector<VBoundField*> BoundFields() override { return {&portInterface, &blueprint}; }
  VRefField portInterface{port_ctl::kInterfaceEdit, mr::objsrv::Prop::PortInterface, mr::objsrv::kind::kPortInterface};
  // Loaded from and stored into the blueprint map that names the port.
  VRefField blueprint{port_ctl::kBlueprintEdit, mr::objsrv::Prop::Blueprint, mr::objsrv::kind::kPortPrototypeBlueprint};

  // Sets or clears the interface and rebuilds the holders (category 0 and 1; a calibration
  // port keeps them). An element that is no port interface changes nothing.
  void SetPortInterface(const VSmartPtr<VDataItemDlgData>& reference);
  // Sets or clears the blueprint; a blueprint sets the interface it names and its init values.
  void SetBlueprint(const VSmartPtr<VDataItemDlgData>& reference);
  // 0, 1 or 2; other codes are ignored. The holders are not rebuilt.
  void SetDirection(int direction);
  int GetDirection() const { return direction_; }
  int GetPresetDirection() const { return presetDirection_; }
  int GetCategory() const { return category_; }
  // The interface's kind code (0 without interface).
  int GetInterfaceKind() const;
  bool GetDataFlag() const { return dataFlag_; }
  bool GetModeSwitchFlag() const { return modeSwitchFlag_; }
  bool GetNvFlag() const { return nvFlag_; }
  bool GetTriggerFlag() const { return triggerFlag_; }

  // What the port's row image shows: the category it was opened with and the kind of the
  // interface it holds (all false without one).
  int GetInterfaceCategory() const { return category_; }
  bool GetServiceFlag() const;
  bool GetKind1Or5Flag() const { return GetInterfaceKind() == 1 || GetInterfaceKind() == 5; }
  bool GetKind4Flag() const { return GetInterfaceKind() == 4; }
  bool GetKind6Flag() const { return GetInterfaceKind() == 6; }
  int GetDirectionCode() const { return direction_; }

  // The interfaces the port may take, by its category and its owner's kind, loaded.
  const VDataItemDlgDataList& CollectSelectableInterfaces();
  // The blueprints whose interface the port may take, loaded.
  VDataItemDlgDataList CollectSelectableBlueprints();
  void BuildElementHolders();
  void BuildTriggerHolders();
  // Copies the init values of the blueprint's com specs into the data element holders.
  void TakeOverBlueprintInitValues();
  // Writes the com specs of every holder (after the interface).
  void StoreComSpecs(bool createMissing);
  bool CreatePortInModel();

  const VHolderList<VPortPrototypeDEPDlgData>& DataElements() const { return dataElements_; }
  const VHolderList<VPortPrototypeOPPDlgData>& Operations() const { return operations_; }
  const VHolderList<VPortPrototypeCEPDlgData>& CalibrationElements() const { return calibrationElements_; }
  const VHolderList<VPortPrototypeMDGPrototypeDlgData>& ModeGroups() const { return modeGroups_; }
  const VHolderList<VPortPrototypeTriggerElementDlgData>& Triggers() const { return triggers_; }
  // Every holder with a com spec, data elements first.
  std::vector<VPortElementHolderDlgData*> ComSpecHolders() const;
  // The holders of the interface's elements of a kind (data element, operation, calibration
  // element, mode group prototype, trigger), in their order.
  std::vector<VPortElementHolderDlgData*> HoldersOfKind(int elementKind) const;

  const VSmartPtr<VDataItem>& GetContextItem() const { return context_; }
  // The component type dialog data whose lists hold the port (null on its own).
  VDialogData* GetComponentTypeDlgData() const { return componentType_; }
  void SetComponentTypeDlgData(VDialogData* data) { componentType_ = data; }
  // The blueprint map that names the port, when there is one.
  const ElementPtr& GetBlueprintMap() const { return blueprintMap_; }
  // The service needs of the component the port is assigned to (each a VServiceNeedItemDlgData),
  // read when a service port is loaded within its component type.
  const VDataItemDlgDataList& GetNeedsToAssign() const { return needsToAssign_; }
  void ReadServiceNeedAssignments();

  // Port API options: "Enable indirect API", "Enable API usage by address", "Transformation
  // Error Handling" (1 set, 0 not set), and the port-defined argument values. Store writes an
  // option only where one of them is set or the port has an option already.
  int indirectApi = 0;
  int apiByAddress = 0;
  int transformationErrorHandling = 0;
  const VArgumentValueList& ArgumentValues() const { return argumentValues_; }
  // An entry of the value's index takes its data type and value text; else the value is added.
  void MergeArgumentValue(const VSmartPtr<VPortDefinedArgumentValueDlgData>& value);
  // Removes the first entry of the value's index.
  void RemoveArgumentValue(const VPortDefinedArgumentValueDlgData* value);
  // Whether the interface admits transformation error handling.
  bool HasTransformationErrorHandling() const;
  // The port's API option in the model (null: none).
  ElementPtr ApiOption() const;
  // The ports of the owning component with the same service interface (this port left out).
  std::vector<ElementPtr> SameServicePorts() const;
  // "Get from...": the values become those of the other port in the model that are typed by a
  // data type, each numbered one above the highest number of its index (this port keeps its own).
  void TakeArgumentValuesFrom(mr::objsrv::IElement* source, VArgumentNumbering& numbering);
  // "Copy to...": each target port gets this port's stored values typed by a data type, numbered
  // as above, and is stored at once (inside the change set of the sheet when one is open); the
  // next target gets the next numbers.
  void CopyArgumentValuesTo(const std::vector<ElementPtr>& targets, VArgumentNumbering& numbering);

 private:
  struct NewPortTag {};
  VPortPrototypeDlgData(NewPortTag, const VSmartPtr<VDataItem>& owner, int category);
  void RecomputeFlags();
  void ClearHolders();
  // The candidates of the interface and blueprint fields, and when their selection offers
  // "<None>" (each constructor binds them to its own object).
  void BindReferenceFields();
  // The owner is a component type flagged as a service proxy.
  bool OwnerIsServiceProxy() const;
  // The owner's realization kind answers for the direction radio buttons: true when the
  // button may not be chosen for this port in the model.
  bool IsDirectionRefused(int controlId) const;
  ElementPtr InterfaceObject() const { return portInterface.Element(); }
  // The component type or ECU composition of the port (of the new port: the owner).
  ElementPtr OwnerObject() const;
  int OwnerKindObject() const;
  void StoreBlueprintMap();
  void LoadApiOptions();
  void StoreApiOptions();
  void StoreArgumentValues(mr::objsrv::IElement* option);
  // Builds a new value of this port from a value of another port in the model (null when its
  // type is no data type or none).
  VSmartPtr<VPortDefinedArgumentValueDlgData> ArgumentValueFrom(mr::objsrv::IElement* source,
                                                               const VArgumentNumbering& numbering);

  bool nvFlag_ = false;
  bool modeSwitchFlag_ = false;
  bool dataFlag_ = true;
  bool triggerFlag_ = false;
  int direction_ = 0;
  int presetDirection_ = -1;
  int category_ = -1;
  VSmartPtr<VDataItem> context_;
  ElementPtr blueprintMap_;
  VHolderList<VPortPrototypeDEPDlgData> dataElements_;
  VHolderList<VPortPrototypeTriggerElementDlgData> triggers_;
  VHolderList<VPortPrototypeOPPDlgData> operations_;
  VHolderList<VPortPrototypeCEPDlgData> calibrationElements_;
  VHolderList<VPortPrototypeMDGPrototypeDlgData> modeGroups_;
  VDataItemDlgDataList selectable_;
  VDataItemDlgDataList needsToAssign_;
  VDialogData* componentType_ = nullptr;
  VArgumentValueList argumentValues_;
};

// The ports of an owner's port list (a component type's ports of one category, an ECU
// composition's), each read into a port dialog data of the list's category within its owner.
using VPortList = VChildListField<VPortPrototypeDlgData, VDialogData>;
// The reader of such a list: the owner's ports that `listed` admits, each loaded whole (a port
// that does not load is left out of the list and stays in the model as it is).
VPortList::Reader PortListReader(int category, std::function<bool(mr::objsrv::IElement*)> listed);
// The port list a port of the model belongs to by its interface: calibration interfaces 2 (also
// one flagged as a service), service interfaces 1, others 0, and 0 without interface (there it
// can be given one); -1 when it cannot be read. The lists show their ports by it, and a request
// to bring a port into view turns to the list it names.
int PortCategoryOf(mr::objsrv::IElement* port);
// The name space of a new port of the owner: the names of every port of the owner's element as
// the model holds them, whatever their list (the port lists write each new port at once).
QStringList OwnerPortNames(const VDialogData* owner);
