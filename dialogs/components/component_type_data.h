#pragma once
// The dialog data of a software component type: its realization kind and flags, the names of its
// implementation and internal behaviour, its symbol, and the lists of its elements that the
// sheets and table views edit (calibration parameters, per-instance memories, NV block
// descriptors, included data type sets, data type mapping sets). The element dialog data are
// children of this object and reach the model only through its Store.
#include <array>
#include <vector>

#include "dialogs/components/component_strings.h"
#include "dialogs/components/mapping_set_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/packages/package_assignment_page.h"
#include "dialogs/portgroups/port_group_data.h"
#include "dialogs/ports/port_dlg_data.h"
#include "platform/model_service/model_service.h"

class VCalibrationParameterDlgData;
class VPerInstanceMemoryDlgData;
class VNVBlockDescriptorDlgData;
class VRunnableDlgData;
class VExclusiveAreaDlgData;
class VInterRunnableVarDlgData;
class VServiceNeedsDlgData;

// The controls of the main page that the dialog data answers for.
namespace component_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kCompositionRadio = 16079;
inline constexpr int kAtomicGroup = 16186;
inline constexpr int kAtomicRadio = 16188;
inline constexpr int kTypeLabel = 16338;
inline constexpr int kTypeCombo = 16152;
inline constexpr int kMultipleInstantiation = 16331;
inline constexpr int kCodeTypeLabel = 16333;
inline constexpr int kCodeTypeLine = 16336;
inline constexpr int kSourceCode = 16334;
inline constexpr int kObjectCode = 16335;
inline constexpr int kSymbolLabel = 16775;
inline constexpr int kSymbolLine = 16337;
inline constexpr int kShortNameLabel = 6823;
inline constexpr int kShortNameEdit = 6824;
inline constexpr int kCodeSymbolLabel = 6825;
inline constexpr int kCodeSymbolEdit = 16690;
}  // namespace component_ctl

// The component kind codes of the "Type:" list and what each is in the model.
namespace component_kind {
inline constexpr int kApplication = 0;
inline constexpr int kSensorActuator = 1;
inline constexpr int kCalibration = 2;
inline constexpr int kService = 3;
inline constexpr int kIoServiceLayer = 4;
inline constexpr int kIoApplicationLayer = 5;
inline constexpr int kDriverServiceLayer = 6;
inline constexpr int kDriverApplicationLayer = 7;
inline constexpr int kNvBlock = 9;
inline constexpr int kServiceProxy = 10;
struct Entry {
  int code;
  int textId;       // the text of the "Type:" list
  int realization;  // the model type id of the realization
};
// In the order the "Type:" list offers them (each kind's place among those a type is offered).
inline constexpr Entry kEntries[] = {
    {kApplication, 8390, 73},          {kSensorActuator, 8391, 74},       {kCalibration, 6092, 200},
    {kNvBlock, 6854, 272},             {kService, 6190, 195},             {kIoServiceLayer, 196, 195},
    {kDriverServiceLayer, 6283, 195},  {kIoApplicationLayer, 197, 73},    {kDriverApplicationLayer, 6284, 73},
    {kServiceProxy, 8905, 73},
};
// The entries of the "Type:" list's field, from the table above.
inline constexpr auto kChoices = [] {
  std::array<VEnumEntry, std::size(kEntries)> out{};
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = {kEntries[i].code, nullptr, nullptr, kEntries[i].textId};
  return out;
}();
// "Composition" / "Atomic" and "Source code" / "Object code": the radio buttons of each pair.
inline constexpr VEnumEntry kRealizationChoices[] = {{0, nullptr, "Composition"}, {1, nullptr, "Atomic"}};
inline constexpr int kRealizationRadios[] = {component_ctl::kCompositionRadio, component_ctl::kAtomicRadio};
inline constexpr VEnumEntry kCodeTypeChoices[] = {{0, nullptr, "Source code"}, {1, nullptr, "Object code"}};
inline constexpr int kCodeTypeRadios[] = {component_ctl::kSourceCode, component_ctl::kObjectCode};
// The realization a code is written as (73 for a code outside the table).
int RealizationOf(int code);
// The list text of a code (empty for a code outside the table), and the code of a text (-1).
QString TextOf(int code);
int CodeOfText(const QString& text);
}  // namespace component_kind

// An enumeration field that reads and takes its code as the plain member it replaces.
class VCodeField : public VEnumField {
 public:
  using VEnumField::VEnumField;
  operator int() const { return Get(); }
  VCodeField& operator=(int code) {
    Set(code);
    return *this;
  }
};

// The rule check of the element's own model (null without one).
mr::com::ComPtr<mr::objsrv::IRuleCheck> ComponentRuleCheck(mr::objsrv::IElement* element);
// Whether the rule check answered the refusal code (no answer allows): its text is shown then.
bool ShowRuleRefusal(mr::objsrv::IRuleCheckResult* answer, int refusalCode);

class VComponentTypeDlgData
    : public VDlgDataOf<VComponentTypeDlgData, VDialogData, component_text::kComponentTypeCaption>,
      public VSubElementNaming,
      public VMappingSetOwner {
 public:
  // What Load reads and Store writes besides the type's own settings.
  enum EditScope { kScopeDefault = 0, kScopePorts = 1, kScopeElements = 2, kScopeSheet = 3, kScopeServiceNeeds = 5 };

  explicit VComponentTypeDlgData(const VSmartPtr<VDialogConfig>& config);
  VComponentTypeDlgData(const VComponentTypeDlgData& other);
  ~VComponentTypeDlgData() override;
  bool Load(bool complete = true) override;
  bool Store(bool complete = true) override;
  int Validate() override;
  // The elements that refer to the type are unlocked before the new name is written.
  void StoreName() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  bool IsControlVisible(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override {
    return {&atomic,         &kindCode,       &multipleInstantiation, &objectCode, &symbolShortName, &codeSymbol,
            &behaviorHandling, &implementationHandling, &internalBehaviorName, &implementationName,
            &implementationPackagePath};
  }

  // Atomic and not a calibration component: it has an internal behaviour, an implementation
  // and a symbol.
  bool HasBehavior() const { return atomic != 0 && kindCode != component_kind::kCalibration; }
  // Creates the component type of a new dialog data; false when nothing was made.
  bool CreateInModel();
  // The type's kind object (its realization), which holds the behaviour's flag and the symbol.
  ElementPtr KindObject() const;

  // The package page's naming: the automatic names and package follow the type.
  void FollowElement() override;
  VSmartPtr<VDataItem> GetImplementationPackageItem() const override;
  void SetImplementationPackage(const VSmartPtr<VDataItem>& package) override;

  // Element lists (an entry is listed when the very same dialog data is there).
  void AddCalibrationParameter(VCalibrationParameterDlgData* p);
  // Whether the child is among its parameters, memories, runnables, exclusive areas,
  // inter-runnable variables or NV block descriptors (a child is in one list at the most).
  std::optional<bool> HoldsChild(const VDialogData* child) const override;
  // Puts a child into the list of its class (parameters, memories, runnables, exclusive areas,
  // inter-runnable variables, service needs, NV block descriptors): what the typed Add* do, and
  // for a child that stores before its list took it; a child listed already stays as it is.
  void ListChild(VDialogData* child);
  bool HasCalibrationParameter(const VDialogData* p) const;
  void RemoveCalibrationParameter(VDialogData* p);
  const std::vector<VSmartPtr<VCalibrationParameterDlgData>>& GetCalibrationParameters() const {
    return calibrationParameters_.Get();
  }
  void AddPerInstanceMemory(VPerInstanceMemoryDlgData* m);
  bool HasPerInstanceMemory(const VDialogData* m) const;
  void RemovePerInstanceMemory(VDialogData* m);
  const std::vector<VSmartPtr<VPerInstanceMemoryDlgData>>& GetPerInstanceMemories() const {
    return perInstanceMemories_.Get();
  }
  // The behaviour: runnables, exclusive areas, inter-runnable variables (loaded after the
  // parameters and memories, the runnables last with their uses of the areas and variables;
  // stored areas and variables first, so that the runnables' uses find them).
  void AddRunnable(VRunnableDlgData* r);
  bool HasRunnable(const VDialogData* r) const;
  // A stored runnable goes with the triggers that start it.
  void RemoveRunnable(VDialogData* r);
  const std::vector<VSmartPtr<VRunnableDlgData>>& GetRunnables() const { return runnables_.Get(); }
  void AddExclusiveArea(VExclusiveAreaDlgData* a);
  void RemoveExclusiveArea(VDialogData* a);
  const std::vector<VSmartPtr<VExclusiveAreaDlgData>>& GetExclusiveAreas() const { return exclusiveAreas_.Get(); }
  void AddInterRunnableVariable(VInterRunnableVarDlgData* v);
  void RemoveInterRunnableVariable(VDialogData* v);
  const std::vector<VSmartPtr<VInterRunnableVarDlgData>>& GetInterRunnableVariables() const {
    return interRunnableVariables_.Get();
  }
  // The NV block descriptors of an NV block component (loaded and stored with the elements).
  void AddNVBlockDescriptor(VNVBlockDescriptorDlgData* d);
  bool HasNVBlockDescriptor(const VDialogData* d) const;
  void RemoveNVBlockDescriptor(VDialogData* d);
  const std::vector<VSmartPtr<VNVBlockDescriptorDlgData>>& GetNVBlockDescriptors() const {
    return nvBlockDescriptors_.Get();
  }
  // The basic-software service needs (loaded with the other elements, stored after them: first
  // every need, then their references to each other).
  void AddServiceNeed(VServiceNeedsDlgData* need);
  void RemoveServiceNeed(VDialogData* need);
  const std::vector<VSmartPtr<VServiceNeedsDlgData>>& GetServiceNeeds() const { return serviceNeeds_.Get(); }
  // Port groups (loaded in the port, element and service need scopes, stored in the port scope),
  // sorted by name.
  void AddPortGroup(VPortGroupDlgData* group) { portGroups_.Add(group); }
  bool HasPortGroup(const VDialogData* group) const { return portGroups_.Has(group); }
  void RemovePortGroup(VDialogData* group) { portGroups_.Remove(group); }
  const std::vector<VSmartPtr<VPortGroupDlgData>>& GetPortGroups() const { return portGroups_.Get(); }
  // The type's ports by kind: 0 application ports, 1 service ports (their interface is a
  // service interface), 2 calibration ports; any other kind gives all three lists in that
  // order. Read from the model on first use.
  std::vector<VSmartPtr<VPortPrototypeDlgData>> GetPortPrototypes(int kind) const;
  // A port made for the type (a service need's new port); kept once.
  void AddPortPrototype(int kind, VPortPrototypeDlgData* port);
  // The rows of the port list page of a category (0 application, 1 service, 2 calibration;
  // others: application). The page reads them from the model each time it fills its list and
  // writes each change at once, inside the sheet's change set; the type's Load and Store leave
  // them alone.
  VPortList& PortList(int category);
  // Mapping sets: each set once (the same model object).
  VMappingSetRefsField& MappingSets() override { return mappingSets_; }
  void AddIncludedDataTypeSet(VIncludedDataTypeSetDlgData* set);
  const std::vector<VSmartPtr<VIncludedDataTypeSetDlgData>>& GetIncludedDataTypeSets() const { return includedSets_.Get(); }

  const QString& GetSymbolShortName() const { return symbolShortName.Get(); }
  void SetSymbolShortName(const QString& text) { symbolShortName = text; }
  const QString& GetCodeSymbol() const { return codeSymbol.Get(); }
  void SetCodeSymbol(const QString& text) { codeSymbol = text; }

  // 1 atomic, 0 composition; the component kind code (the realization and the three flags are
  // written from both); the implementation is object code (1) or source code (0), on the type.
  VCodeField atomic{component_ctl::kCompositionRadio, kSettingField, component_kind::kRealizationChoices, 1};
  VCodeField kindCode{component_ctl::kTypeCombo, kSettingField, component_kind::kChoices, component_kind::kApplication};
  VCodeField objectCode{component_ctl::kSourceCode, mr::objsrv::Prop::CodeType, component_kind::kCodeTypeChoices, 0};
  bool offerServiceKind = true;
  int editScope = kScopeDefault;
  // The naming of the internal behaviour and the implementation (code 1: they follow the type;
  // no property: the data reads and writes the flags), their names and the implementation's
  // package ("/" and its path, shown only).
  VCodeField behaviorHandling{VPackageAssignmentPropPage::kBehaviorManual, kSettingField,
                              sub_element::kHandlingChoices, 1};
  VCodeField implementationHandling{VPackageAssignmentPropPage::kImplementationManual, kSettingField,
                                    sub_element::kHandlingChoices, 1};
  VTextField internalBehaviorName{VPackageAssignmentPropPage::kBehaviorNameEdit, kSettingField};
  VTextField implementationName{VPackageAssignmentPropPage::kImplementationNameEdit, kSettingField};
  VTextField implementationPackagePath{VPackageAssignmentPropPage::kImplementationPackageEdit, kSettingField};
  PackagePtr implementationPackage;
  // On the kind object (KindObjectFields).
  VBoolField multipleInstantiation{component_ctl::kMultipleInstantiation, mr::objsrv::Prop::MultipleInstantiation};
  VTextField symbolShortName{component_ctl::kShortNameEdit, mr::objsrv::Prop::SymbolShortName};
  VTextField codeSymbol{component_ctl::kCodeSymbolEdit, mr::objsrv::Prop::CodeSymbol};

 private:
  // The fields the type's kind object holds.
  std::vector<VBoundField*> KindObjectFields() { return {&multipleInstantiation, &symbolShortName, &codeSymbol}; }
  // The model's realization and kind code of the element (for the checks of a change).
  int ModelRealization() const;
  int ValidateRealizationChange();
  void StoreKindAndFlags(mr::objsrv::IElement* type);
  void StoreSubElementNames(mr::objsrv::IElement* type, bool created);
  void StoreMappingSets(mr::objsrv::IElement* type);
  void StoreElementLists();
  void LoadBehaviourLists(mr::objsrv::IElement* type);
  void StoreBehaviourLists();
  void LoadServiceNeeds(mr::objsrv::IElement* type);
  void StoreServiceNeeds();

  // The lists of the type's elements that store themselves: each child writes (and, when new,
  // creates) its own element; the field remembers what the user took out (RemembersRemoved). Made
  // by the constructors, where the element classes are known.
  template <class T>
  using ElementList = VChildListField<T, VComponentTypeDlgData>;
  ElementList<VCalibrationParameterDlgData> calibrationParameters_;
  ElementList<VPerInstanceMemoryDlgData> perInstanceMemories_;
  // A runnable taken out takes the events that start it along.
  ElementList<VRunnableDlgData> runnables_;
  ElementList<VExclusiveAreaDlgData> exclusiveAreas_;
  ElementList<VInterRunnableVarDlgData> interRunnableVariables_;
  // References of elements that stay to what a runnable taken out took along: cut by the store.
  VDeleteUses behaviourUses_;
  // Of every need kind, sorted by name at load; the others forget a need taken out (it may be
  // put back).
  ElementList<VServiceNeedsDlgData> serviceNeeds_;
  ElementList<VNVBlockDescriptorDlgData> nvBlockDescriptors_;
  mutable std::array<std::vector<VSmartPtr<VPortPrototypeDlgData>>, 3> ports_;
  mutable bool portsRead_ = false;
  // The readers and modes of the lists below (a copy of the type starts with empty port lists:
  // its pages read them).
  void SetUpLists();
  VPortList applicationPorts_{port_list_ctl::kList, mr::objsrv::kind::kPortPrototype, QString()};
  VPortList servicePorts_{port_list_ctl::kList, mr::objsrv::kind::kPortPrototype, QString()};
  VPortList calibrationPorts_{port_list_ctl::kList, mr::objsrv::kind::kPortPrototype, QString()};
  VPortGroupList portGroups_;
  // The type's sets, referred to under the role of its kind.
  VMappingSetRefsField mappingSets_{&MappingSetsRoleOf};
  // Not copied: a copy of the type reads its sets anew.
  ElementList<VIncludedDataTypeSetDlgData> includedSets_{-1, mr::objsrv::kind::kIncludedDataTypeSet, QString()};
};

// The dialog data of the component type that holds the configuration's element (a stored
// calibration parameter or per-instance memory), loaded with its elements; null when the
// element has no component type or the type does not load.
VSmartPtr<VComponentTypeDlgData> LoadComponentTypeOfElement(const VSmartPtr<VDialogConfig>& config);

// The entry of a type's element list that holds the element.
template <class T>
VSmartPtr<T> LoadedElementOf(const std::vector<VSmartPtr<T>>& list, mr::objsrv::IElement* element) {
  for (const auto& e : list)
    if (e->HasElement() && ModelObjectEqual(e->GetElement().Get(), element)) return e;
  return nullptr;
}
