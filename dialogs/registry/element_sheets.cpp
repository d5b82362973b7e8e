/*
 * Opens the modal property sheet that fits an element, a new element or a piece of dialog data,
 * all from one constant table. A row joins a kind and sub-kind to a function that builds a fresh
 * configuration and one that runs the sheet on it. The run functions for elements find the row,
 * let it build the configuration, fill in what the caller gave and run the sheet.
 * InitPropertySheets puts lambdas into the hooks of the lower layers, and these lead back to the
 * same table, by kind or by sheet name. It has to run before those layers ask for a sheet.
 */
#include "dialogs/registry/element_sheets.h"
#include "dialogs/connectors/connector_tracing_sheet.h"
#include "dialogs/connectors/port_connector_sheet.h"
#include "dialogs/ports/port_items.h"

#include <QApplication>
#include <functional>

#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/layer_command_items.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/port_connector_dlg_config.h"
#include "dialogs/basetypes/base_type_sheet.h"
#include "dialogs/blueprints/blueprint_sheet.h"
#include "dialogs/components/calibration_parameter_sheet.h"
#include "dialogs/components/component_prototype_sheet.h"
#include "dialogs/components/component_type_sheet.h"
#include "dialogs/components/mapping_set_sheet.h"
#include "dialogs/components/per_instance_memory_sheet.h"
#include "dialogs/nvblocks/nv_block_descriptor_sheet.h"
#include "dialogs/compu/compu_method_sheet.h"
#include "dialogs/constants/array_constant_sheet.h"
#include "dialogs/constants/constant_sheets.h"
#include "dialogs/constants/record_constant_sheet.h"
#include "dialogs/constants/reference_constant_sheet.h"
#include "dialogs/datatypes/array_type.h"
#include "dialogs/datatypes/boolean_app_type.h"
#include "dialogs/datatypes/characteristic_table.h"
#include "dialogs/datatypes/invalid_value_group.h"
#include "dialogs/datatypes/numeric_app_type.h"
#include "dialogs/datatypes/record_type.h"
#include "dialogs/datatypes/string_app_sheet.h"
#include "dialogs/impltypes/addressing_method.h"
#include "dialogs/impltypes/data_reference.h"
#include "dialogs/impltypes/data_type_mapping_dialog.h"
#include "dialogs/impltypes/impl_array_type.h"
#include "dialogs/impltypes/impl_record_type.h"
#include "dialogs/impltypes/impl_value_type.h"
#include "dialogs/impltypes/type_reference.h"
#include "dialogs/interfaces/calibration_trigger.h"
#include "dialogs/interfaces/cs_interface.h"
#include "dialogs/interfaces/interface_mapping.h"
#include "dialogs/interfaces/mode_group.h"
#include "dialogs/interfaces/sr_interface.h"
#include "dialogs/packages/blueprint_mapping_set_sheet.h"
#include "dialogs/packages/package_sheet.h"
#include "dialogs/ports/port_sheet.h"
#include "dialogs/runnables/runnable_sheets.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/signals/ecu_project_sheet.h"
#include "dialogs/signals/mapped_signal_sheet.h"
#include "dialogs/signals/signal_group_sheet.h"
#include "dialogs/ports/port_list_pages.h"
#include "dialogs/units/data_constraint_sheet.h"
#include "dialogs/units/unit_sheet.h"
#include "dialogs/usage/usage_dialogs.h"
#include "dialogs/variants/variant_element_sheet.h"
#include "platform/objsrv/roles.h"
#include "ui/tree_grid_ctrl.h"

namespace {

using mr::objsrv::kind::kBlueprintMappingSet;
using mr::objsrv::kind::kCompuMethod;
using mr::objsrv::kind::kConstant;
using mr::objsrv::kind::kDataConstraint;
using mr::objsrv::kind::kDataType;
using mr::objsrv::kind::kPackage;
using mr::objsrv::kind::kUnit;

// A plain aggregate of literals and function pointers, so that the whole table can be constexpr.
// Whatever differs between rows that share a function template is therefore a template argument,
// not a bound value. The default of the last member lets the rows without a data form leave it
// out.
struct SheetEntry {
  const char* name;  // the sheet's class name, as the layers below ask for it
  int kind;
  int subKind;  // the value of the kind's sub-kind property the sheet edits (see kSubKinds); -1 any
  // Runs the sheet over a configuration.
  int (*run)(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage);
  // A configuration for an element of the kind.
  VSmartPtr<VDialogConfig> (*config)();
  // Runs the sheet on dialog data that its owner holds (an embedded constant); null when the
  // sheet only opens on elements.
  int (*runData)(const VSmartPtr<VDialogData>& data, QWidget* parent) = nullptr;
};

// The property that tells the sheets of one kind apart. Kinds not listed have one sheet.
struct SubKindProperty {
  int kind;
  mr::objsrv::Prop prop;
};
// SheetSubKindOf learns here which property of an element to compare with the sub-kind column of
// the table. A kind whose rows carry sub-kinds of their own needs an entry: without one its
// elements count as -1 and those rows are not found for them. For example, a data type whose
// Category reads 13 opens in VArrayAppPropSheet.
constexpr SubKindProperty kSubKinds[] = {
    {kDataType, mr::objsrv::Prop::Category},
    {kConstant, mr::objsrv::Prop::ConstantKind},
    {mr::objsrv::kind::kPortInterface, mr::objsrv::Prop::InterfaceKind},
    {mr::objsrv::kind::kComponentType, mr::objsrv::Prop::ComponentKind},
};

// The common case: a sheet built from its configuration and parent window. A new element that
// the sheet stores becomes the configuration's object there (AnnounceNewElement), so that the
// caller learns it.
template <class Sheet>
int Run(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  // The sheet ends with this function, but the configuration is shared with the caller, who can
  // still read from it what the sheet stored there.
  Sheet sheet(config, parent);
  // Page 0 is a real page and is set; a negative number leaves the choice of the first page to the
  // sheet.
  if (startPage >= 0) sheet.SetStartPage(startPage);
  return sheet.DoModal();
}

template <class Config>
VSmartPtr<VDialogConfig> Make() {
  // Each opening gets a new configuration. The callers write the object, the package or the name
  // into it, and none of that may carry over to the next sheet.
  return VSmartPtr<VDialogConfig>(new Config);
}

// A configuration that carries only the element's kind: the interface elements that open the
// variation point sheet have no configuration class of their own (the data element
// configuration is that of data mappings, whose sheet also reads its signal-group flag).
template <int kKind>
VSmartPtr<VDialogConfig> MakeOfKind() {
  // The kind is a template argument because the table holds configuration functions without
  // parameters.
  VSmartPtr<VDialogConfig> config(new VDialogConfig);
  config->SetElementType(kKind);
  return config;
}

// The configuration of a port interface of one kind (the object server's interface kind).
template <int kInterfaceKind>
VSmartPtr<VDialogConfig> MakeInterface() {
  // The number given here and the one in the row's sub-kind column have to agree. Otherwise the
  // row found for one interface kind would configure a new interface of another.
  return MakePortInterfaceConfig(kInterfaceKind);
}

// A sheet over dialog data its owner holds.
template <class Sheet>
int RunOnData(const VSmartPtr<VDialogData>& data, QWidget* parent) {
  // The sheet is a temporary that lives to the end of the full expression, so it outlasts the
  // modal loop.
  return Sheet(data, parent).DoModal();
}

// A component type configuration: the creation mode of a new type (0 a service component type,
// 1 any kind but "Service"); a new composition also hides "Service" when it is made atomic.
template <int kMode, bool kComposition = false>
VSmartPtr<VDialogConfig> MakeComponentType() {
  VSmartPtr<VComponentTypeDlgConfig> config(new VComponentTypeDlgConfig);
  config->SetDlgConfigMode(kMode);
  // Only the composition row passes true: MakeComponentType<1, true> keeps creation mode 1 like
  // the other types that are no service components and sets these two flags on top.
  if (kComposition) {
    config->SetNewComposition(true);
    config->SetOffersServiceKind(false);
  }
  // A second smart pointer is built from the raw pointer while the first still holds the object.
  // This relies on the reference count belonging to the object itself; the returned pointer then
  // keeps it alive when the local one goes.
  return VSmartPtr<VDialogConfig>(config.Get());
}

int RunPackage(const VSmartPtr<VDialogConfig>& config, QWidget* parent, int startPage) {
  // This sheet is constructed from the object, the package and the edit flag one by one instead of
  // from a configuration, so the Run template does not fit it.
  VPackagePropSheet sheet(config->GetObject(), config->GetPackage(), config->IsEditable(), parent);
  if (startPage >= 0) sheet.SetStartPage(startPage);
  return sheet.DoModal();
}

// One row per sheet.
constexpr SheetEntry kSheets[] = {
    {"VPackagePropSheet", kPackage, -1, &RunPackage, &Make<VPackageDlgConfig>},
    {"VUnitPropSheet", kUnit, -1, &Run<VUnitPropSheet>, &Make<VUnitDlgConfig>},
    {"VBooleanAppPropSheet", kDataType, 9, &Run<VBooleanAppPropSheet>, &Make<VDataTypeDlgConfig>},
    {"VNumericAppPropSheet", kDataType, 11, &Run<VNumericAppPropSheet>, &Make<VDataTypeDlgConfig>},
    {"VBlueprintMappingSetPropSheet", kBlueprintMappingSet, -1, &Run<VBlueprintMappingSetPropSheet>,
     &Make<VBlueprintMappingSetDlgConfig>},
    {"VArrayAppPropSheet", kDataType, 13, &Run<VArrayAppPropSheet>, &Make<VDataTypeDlgConfig>},
    {"VRecordAppPropSheet", kDataType, 15, &Run<VRecordAppPropSheet>, &Make<VDataTypeDlgConfig>},
    {"VAxisAppPropSheet", kDataType, 20, &Run<VAxisAppPropSheet>, &Make<VAxisAppDlgConfig>},
    {"VCharacteristicTableAppPropSheet", kDataType, 21, &Run<VCharacteristicTableAppPropSheet>,
     &Make<VDataTypeDlgConfig>},
    {"VCompuMethodPropSheet", kCompuMethod, -1, &Run<VCompuMethodPropSheet>, &Make<VCompuMethodDlgConfig>},
    {"VDataConstrPropSheet", kDataConstraint, -1, &Run<VDataConstrPropSheet>, &Make<VDataConstrDlgConfig>},
    {"VStringAppPropSheet", kDataType, VStringAppDlgData::kCategory, &Run<VStringAppPropSheet>,
     &Make<VDataTypeDlgConfig>},
    // The elements with a variation point: a sheet of their variant conditions and description (a
    // data element's and an operation's other pages are in their interface's sheet).
    {"VVariantElementPropSheet", mr::objsrv::kind::kDataElement, -1, &Run<VVariantElementPropSheet>,
     &MakeOfKind<mr::objsrv::kind::kDataElement>},
    {"VVariantElementPropSheet", mr::objsrv::kind::kOperation, -1, &Run<VVariantElementPropSheet>,
     &MakeOfKind<mr::objsrv::kind::kOperation>},
    {"VPortConnectorPropSheet", mr::objsrv::kind::kConnector, -1, &Run<VPortConnectorPropSheet>,
     &Make<VPortConnectorDlgConfig>},
    {"VVariantElementPropSheet", mr::objsrv::kind::kMappedSignal, -1, &Run<VVariantElementPropSheet>,
     &Make<VSignalDlgConfig>},
    {"VVariantElementPropSheet", mr::objsrv::kind::kTriggerToSignalMapping, -1, &Run<VVariantElementPropSheet>,
     &Make<VTriggerToSignalMappingDlgConfig>},
    // The ECU's data mappings: their variation point alone.
    {"VDataElementPropSheet", mr::objsrv::kind::kDataElementInstance, -1, &Run<VDataElementPropSheet>,
     &Make<VDataElementDlgConfig>},
    {"VOperationElementPropSheet", mr::objsrv::kind::kOperationSignalMapping, -1, &Run<VOperationElementPropSheet>,
     &MakeOfKind<mr::objsrv::kind::kOperationSignalMapping>},
    // constants: the category is the value kind
    {"VTextualConstantPropSheet", kConstant, ConstantKind::kTextual, &Run<VTextualConstantPropSheet>,
     &Make<VConstantDlgConfig>, &RunOnData<VTextualConstantPropSheet>},
    {"VNumericConstantPropSheet", kConstant, ConstantKind::kNumeric, &Run<VNumericConstantPropSheet>,
     &Make<VConstantDlgConfig>, &RunOnData<VNumericConstantPropSheet>},
    {"VArrayConstant4PropSheet", kConstant, ConstantKind::kArray, &Run<VArrayConstant4PropSheet>,
     &Make<VConstantDlgConfig>, &RunOnData<VArrayConstant4PropSheet>},
    {"VRecordConstant4PropSheet", kConstant, ConstantKind::kRecord, &Run<VRecordConstant4PropSheet>,
     &Make<VConstantDlgConfig>, &RunOnData<VRecordConstant4PropSheet>},
    {"VReferenceConstantPropSheet", kConstant, ConstantKind::kReference, &Run<VReferenceConstantPropSheet>,
     &Make<VConstantDlgConfig>, &RunOnData<VReferenceConstantPropSheet>},
    {"VApplicationConstantPropSheet", kConstant, ConstantKind::kApplicationValue, &Run<VApplicationConstantPropSheet>,
     &Make<VConstantDlgConfig>, &RunOnData<VApplicationConstantPropSheet>},
    {"VBaseTypePropSheet", mr::objsrv::kind::kBaseType, -1, &Run<VBaseTypePropSheet>, &Make<VBaseTypeDlgConfig>},
    {"VPortPrototypePropSheet", mr::objsrv::kind::kPortPrototype, -1, &Run<VPortPrototypePropSheet>,
     &Make<VPortPrototypeDlgConfig>},
    // implementation data types: the category is the kind of type
    {"VNumericImplPropSheet", kDataType, DataTypeCategory::kImplementationValue, &Run<VNumericImplPropSheet>, &Make<VDataTypeDlgConfig>,
     &RunOnData<VNumericImplPropSheet>},
    {"VTypeReferencePropSheet", kDataType, DataTypeCategory::kTypeReference, &Run<VTypeReferencePropSheet>, &Make<VDataTypeDlgConfig>,
     &RunOnData<VTypeReferencePropSheet>},
    {"VDataReferencePropSheet", kDataType, DataTypeCategory::kDataReference, &Run<VDataReferencePropSheet>, &Make<VDataTypeDlgConfig>,
     &RunOnData<VDataReferencePropSheet>},
    {"VArrayImplPropSheet", kDataType, DataTypeCategory::kImplementationArray, &Run<VArrayImplPropSheet>, &Make<VDataTypeDlgConfig>,
     &RunOnData<VArrayImplPropSheet>},
    {"VRecordImplPropSheet", kDataType, DataTypeCategory::kStructure, &Run<VRecordImplPropSheet>, &Make<VDataTypeDlgConfig>,
     &RunOnData<VRecordImplPropSheet>},
    {"VUnionPropSheet", kDataType, DataTypeCategory::kUnion, &Run<VUnionPropSheet>, &Make<VDataTypeDlgConfig>,
     &RunOnData<VUnionPropSheet>},
    {"VSwAddrMethodPropSheet", mr::objsrv::kind::kAddressingMethod, -1, &Run<VSwAddrMethodPropSheet>,
     &Make<VSwAddrMethodDlgConfig>},
    // port interfaces: the sub-kind is the interface kind
    {"VPortInterfacePropSheet", mr::objsrv::kind::kPortInterface, 1, &Run<VPortInterfacePropSheet>, &MakeInterface<1>},
    {"VPortInterfacePropSheet", mr::objsrv::kind::kPortInterface, 4, &Run<VPortInterfacePropSheet>, &MakeInterface<4>},
    {"VPortInterfacePropSheet", mr::objsrv::kind::kPortInterface, 5, &Run<VPortInterfacePropSheet>, &MakeInterface<5>},
    {"VCSPortInterfacePropSheet", mr::objsrv::kind::kPortInterface, 2, &Run<VCSPortInterfacePropSheet>,
     &MakeInterface<2>},
    {"VCalibrationPortInterfacePropSheet", mr::objsrv::kind::kPortInterface, 3,
     &Run<VCalibrationPortInterfacePropSheet>, &MakeInterface<3>},
    {"VTriggerPortInterfacePropSheet", mr::objsrv::kind::kPortInterface, 6, &Run<VTriggerPortInterfacePropSheet>,
     &MakeInterface<6>},
    {"VModeDeclarationGroupPropSheet", mr::objsrv::kind::kModeDeclarationGroup, -1, &Run<VModeDeclarationGroupPropSheet>,
     &Make<VModeDeclarationGroupDlgConfig>},
    // component types: the sub-kind is the realization
    {"VComponentTypePropSheet", mr::objsrv::kind::kComponentType, mr::objsrv::kind::kApplicationComponentKind,
     &Run<VComponentTypePropSheet>, &MakeComponentType<1>},
    {"VComponentTypePropSheet", mr::objsrv::kind::kComponentType, mr::objsrv::kind::kSensorActuatorComponentKind,
     &Run<VComponentTypePropSheet>, &MakeComponentType<1>},
    {"VComponentTypePropSheet", mr::objsrv::kind::kComponentType, mr::objsrv::kind::kCompositionKind,
     &Run<VComponentTypePropSheet>, &MakeComponentType<1, true>},
    {"VComponentTypePropSheet", mr::objsrv::kind::kComponentType, mr::objsrv::kind::kServiceComponentKind,
     &Run<VComponentTypePropSheet>, &MakeComponentType<0>},
    {"VComponentTypePropSheet", mr::objsrv::kind::kComponentType, mr::objsrv::kind::kParameterComponentKind,
     &Run<VComponentTypePropSheet>, &MakeComponentType<1>},
    {"VComponentTypePropSheet", mr::objsrv::kind::kComponentType, mr::objsrv::kind::kNvBlockComponentKind,
     &Run<VComponentTypePropSheet>, &MakeComponentType<1>},
    {"VComponentPrototypePropSheet", mr::objsrv::kind::kComponentPrototype, -1, &Run<VComponentPrototypePropSheet>,
     &Make<VComponentPrototypeDlgConfig>},
    {"VDataTypeMappingSetPropSheet", mr::objsrv::kind::kDataTypeMappingSet, -1, &Run<VDataTypeMappingSetPropSheet>,
     &Make<VDataTypeMappingSetDlgConfig>},
    {"VBlueprintPortPrototypePropSheet", mr::objsrv::kind::kPortPrototypeBlueprint, -1,
     &Run<VBlueprintPortPrototypePropSheet>, &Make<VBlueprintDlgConfig>},
    {"VPortInterfaceMappingSetPropSheet", mr::objsrv::kind::kPortInterfaceMappingSet, -1,
     &Run<VPortInterfaceMappingSetPropSheet>, &Make<VPortInterfaceMappingSetDlgConfig>},
    {"VCalibrationParameterPropSheet", mr::objsrv::kind::kCalibrationParameter, -1, &RunCalibrationParameterSheet,
     &MakeOfKind<mr::objsrv::kind::kCalibrationParameter>},
    {"VPerInstanceMemoryNestedPropSheet", mr::objsrv::kind::kPerInstanceMemory, -1, &RunPerInstanceMemorySheet,
     &MakeOfKind<mr::objsrv::kind::kPerInstanceMemory>},
    {"VNVBlockDescriptorNestedPropSheet", mr::objsrv::kind::kNvBlockDescriptor, -1, &RunNvBlockDescriptorSheet,
     &MakeOfKind<mr::objsrv::kind::kNvBlockDescriptor>},
    {"VRunnableNestedPropSheet", mr::objsrv::kind::kRunnable, -1, &RunRunnableSheet,
     &MakeOfKind<mr::objsrv::kind::kRunnable>},
    {"VExclusiveAreaNestedPropSheet", mr::objsrv::kind::kExclusiveArea, -1, &RunExclusiveAreaSheet,
     &MakeOfKind<mr::objsrv::kind::kExclusiveArea>},
    {"VInterRunnableVarNestedPropSheet", mr::objsrv::kind::kInterRunnableVariable, -1, &RunInterRunnableVarSheet,
     &MakeOfKind<mr::objsrv::kind::kInterRunnableVariable>},
    {"VECUProjectPropSheet", mr::objsrv::kind::kEcuProject, -1, &Run<VECUProjectPropSheet>, &Make<VECUProjectDlgConfig>},
    {"VECUCompositionPropSheet", mr::objsrv::kind::kEcuSwComposition, -1, &Run<VECUCompositionPropSheet>,
     &Make<VECUCompositionDlgConfig>},
    {"VSignalGroupPropSheet", mr::objsrv::kind::kSignalGroup, -1, &Run<VSignalGroupPropSheet>, &Make<VSignalGroupDlgConfig>},
    {"VMappedSignalPropSheet", mr::objsrv::kind::kSignal, -1, &Run<VMappedSignalPropSheet>, &Make<VSignalDlgConfig>},
};

// The interface sheets opened on one of their children ("select=<name>"): the data element, mode
// group prototype, operation, calibration element or trigger page comes first with that child
// selected.
std::optional<int> RunInterfaceSheetOnChild(const VPropSheetOpenRequest& r) {
  // The loop does not stop at a match, so the last "select=" detail wins. The prefix is seven
  // characters long: "select=Speed" leaves "Speed".
  QString select;
  for (const QString& d : r.details)
    if (d.startsWith(QLatin1String("select="))) select = d.mid(7);
  // A bare "select=" counts as no child. The empty optional sends the hook on to the table, which
  // opens the sheet without a selection.
  if (select.isEmpty() || !r.config) return std::nullopt;
  // The cast checks nothing: the handle in the request has to stem from a QWidget pointer.
  auto* parent = static_cast<QWidget*>(r.parent);
  if (r.sheet == QLatin1String("VCSPortInterfacePropSheet")) {
    // The child is handed over before DoModal, which returns only after the sheet was closed. The
    // request's start page plays no part in these branches, since the child decides the page.
    VCSPortInterfacePropSheet sheet(r.config, parent);
    sheet.SetOperationToSelect(select);
    return sheet.DoModal();
  }
  if (r.sheet == QLatin1String("VCalibrationPortInterfacePropSheet")) {
    VCalibrationPortInterfacePropSheet sheet(r.config, parent);
    sheet.SetElementToSelect(select);
    return sheet.DoModal();
  }
  if (r.sheet == QLatin1String("VTriggerPortInterfacePropSheet")) {
    VTriggerPortInterfacePropSheet sheet(r.config, parent);
    sheet.SetTriggerToSelect(select);
    return sheet.DoModal();
  }
  if (r.sheet == QLatin1String("VPortInterfacePropSheet")) {
    // One sheet class serves the interface kinds 1, 4 and 5, so its name does not tell what the
    // child is. The flag in the configuration does: set, the name is that of a mode group,
    // otherwise that of a data element. A configuration of another class fails the cast and takes
    // the data element way too.
    const auto* config = dynamic_cast<const VPortInterfaceDlgConfig*>(r.config.Get());
    VPortInterfacePropSheet sheet(r.config, parent);
    if (config && config->GetFlag(VPortInterfaceDlgConfig::kModeSwitchFlag))
      sheet.SetModeGroupToSelect(select);
    else
      sheet.SetElementToSelect(select);
    return sheet.DoModal();
  }
  // For other sheets the detail is ignored and the table opens them in the ordinary way.
  return std::nullopt;
}

// The first row that fits wins. A row with sub-kind -1 accepts whatever is asked, so such a row
// placed before more specific ones of its kind would hide them. A row with a sub-kind of 0 or more
// is found by exactly that value: Find(kDataType, 13) passes the rows for 9 and 11 and stops at
// VArrayAppPropSheet, while asking with -1 does not match those rows. Null means that no sheet is
// registered.
const SheetEntry* Find(int kind, int subKind) {
  for (const SheetEntry& e : kSheets)
    if (e.kind == kind && (e.subKind < 0 || e.subKind == subKind)) return &e;
  return nullptr;
}


}  // namespace

// The lambdas installed here capture nothing. They work on the constant table and on what each
// request brings, so they stay valid however long the hooks keep them.
void InitPropertySheets() {
  // The tree-grid cells that pick model objects pick them in the selection dialog.
  CTreeGridCtrl::SetObjectPicker([](const VObjectPickRequest& r) -> std::optional<VDataItemList> {
    // The caller gets the same empty optional for a missing candidate set and for a cancelled
    // dialog. After OK it gets a list, so a list without entries is still a choice.
    if (!r.candidates) return std::nullopt;
    VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
    config->SetSingleSelection(r.singleSelection);
    config->SetOffersNone(r.noneEntry);
    config->SetShowsPackageColumn(r.packageColumn);
    VDataItemSelectDlg dialog(QApplication::activeWindow(), r.candidates, config);
    if (dialog.DoModal() != kModalOk) return std::nullopt;
    // The result belongs to the dialog, which is destroyed when the lambda returns, so the items
    // are copied into a list of their own.
    return VDataItemList(dialog.GetResult().begin(), dialog.GetResult().end());
  });
  InitUsageDialogs();
  {
    // The hooks are one structure that is replaced as a whole. Taking the current one out,
    // changing a single member and putting it back keeps the members that were set elsewhere.
    // Between the two calls an empty set is installed, so nothing may ask for one of these dialogs
    // there.
    VOtherDialogHooks hooks = SetOtherDialogHooks({});
    hooks.dataTypeMapping = [](const VSmartPtr<VDataItem>& project, VWindowHandle parent) {
      // Without a parent from the caller the active window becomes the owner.
      VDataTypeMappingDlg dialog(project, parent ? static_cast<QWidget*>(parent) : QApplication::activeWindow());
      return dialog.DoModal();
    };
    SetOtherDialogHooks(std::move(hooks));
  }
  InitConnectorTracingSheet();
  InstallDataSelectDialog();
  // The selection dialog's "Properties..." of these kinds opens the element's own sheet.
  for (int k : {mr::objsrv::kind::kSignal, mr::objsrv::kind::kConstant, mr::objsrv::kind::kComponentPrototype,
                mr::objsrv::kind::kEcuProject, mr::objsrv::kind::kCalibrationParameter,
                mr::objsrv::kind::kPerInstanceMemory, mr::objsrv::kind::kModeDeclarationGroup,
                mr::objsrv::kind::kPortPrototypeBlueprint})
    RegisterSelectPropertiesFactory(k, [](const VSmartPtr<VDataItem>& item) -> VSmartPtr<VCommandItem> {
      // The return type written on the lambda is what turns the new raw pointer into a smart
      // pointer.
      return new VCommandItemSheetElement(item);
    });
  // Timing events have no row in the table, so they get a command of their own instead of the
  // general sheet command.
  RegisterSelectPropertiesFactory(mr::objsrv::kind::kTimingEvent,
                                  [](const VSmartPtr<VDataItem>& item) -> VSmartPtr<VCommandItem> {
                                    return new VCommandItemTimerDefinition(item);
                                  });
  RegisterPortCommandItems();
  // Element properties and the library's creation commands open the sheets of this table.
  SetElementSheetHooks({[](mr::objsrv::IElement* e) { return HasElementPropertySheet(e); },
                        [](mr::objsrv::IElement* e, VWindowHandle parent, bool editable) {
                          QWidget* owner = parent ? static_cast<QWidget*>(parent) : QApplication::activeWindow();
                          // Kind and category can be -1 here, because RunPropertySheet reads both
                          // from the element. The last -1 is the category, the null before it the
                          // package, which matters for new elements.
                          return RunPropertySheet(e, -1, owner, nullptr, -1, editable);
                        },
                        [](int kind, int category) { return HasPropertySheet(kind, category); },
                        [](int kind, int category, mr::objsrv::IElement* package, VWindowHandle parent,
                           mr::com::ComPtr<mr::objsrv::IElement>* created,
                           const std::function<void(VDialogConfig*)>& prepare) {
                          // No element exists yet, so kind and category have to come from the
                          // command. The created element and the preparation step are passed
                          // through to RunNewPropertySheet, which defines when each is used.
                          return RunNewPropertySheet(kind, static_cast<QWidget*>(parent), package, category, created,
                                                     prepare);
                        }});
  // The invalid value of a data type opens in the sheet of its kind.
  SetConstantSheetRunner([](VDialogData* constant, int, QWidget* parent, bool) {
    // The sheet is chosen from the data's own type and kind; the integer and the flag of the hook
    // take no part in it.
    return RunDataPropertySheet(constant, parent);
  });
  // This hook is the way in by sheet name. The request brings its own configuration, so the row's
  // configuration function is not called, and kind and sub-kind are not compared.
  SetPropSheetHook([](const VPropSheetOpenRequest& r) -> std::optional<int> {
    // Requests for a child come first: the table also has rows for these sheet names and would
    // open them without selecting the child.
    if (std::optional<int> result = RunInterfaceSheetOnChild(r)) return result;
    // Some names stand in several rows, such as VPortInterfacePropSheet for the interface kinds 1,
    // 4 and 5. The first one is taken, which is enough as long as rows of the same name share
    // their run function.
    for (const SheetEntry& e : kSheets)
      if (r.sheet == QLatin1String(e.name) && r.config)
        return e.run(r.config, static_cast<QWidget*>(r.parent), r.startPage);
    // An unknown name or a missing configuration gives no value at all, which the caller can tell
    // from any modal result.
    return std::nullopt;
  });
}

// The value of the element's sub-kind property (the category of a data type, the value kind of
// a constant, ...); -1 for a kind without one or an element that leaves it out.
int SheetSubKindOf(mr::objsrv::IElement* element) {
  int kind = -1;
  if (!element || FAILED(element->GetModelTypeId(&kind))) return -1;
  // A kind appears at most once in the list, so its first hit settles the answer, including the -1
  // for a failed read.
  for (const SubKindProperty& k : kSubKinds) {
    if (k.kind != kind) continue;
    QVariant v;
    // A null variant would convert to 0 and pass for a real sub-kind, so it is caught before the
    // conversion.
    if (FAILED(element->GetProperty(k.prop, &v)) || v.isNull()) return -1;
    return v.toInt();
  }
  return -1;
}

// The category goes into the comparison as it is. For a kind with a single row of sub-kind -1,
// such as kUnit, its value makes no difference.
bool HasPropertySheet(int kind, int category) { return Find(kind, category) != nullptr; }

bool HasElementPropertySheet(mr::objsrv::IElement* element) {
  int kind = -1;
  if (!element || FAILED(element->GetModelTypeId(&kind))) return false;
  // Where all rows of a kind have sub-kinds, an element that leaves the property out yields -1 and
  // has no sheet, although others of its kind do.
  return Find(kind, SheetSubKindOf(element)) != nullptr;
}

// Empty for an unknown kind and for one whose row takes every element. The order is that of the
// rows, not of the numbers: port interfaces give 1, 4, 5, 2, 3, 6.
std::vector<int> SheetCategories(int kind) {
  std::vector<int> categories;
  for (const SheetEntry& e : kSheets)
    if (e.kind == kind && e.subKind >= 0) categories.push_back(e.subKind);
  return categories;
}

// One entry per row, not per sheet class: VVariantElementPropSheet appears four times, once for
// each kind it serves. A caller that wants distinct names has to drop the repeats.
std::vector<VSheetRegistration> RegisteredSheets() {
  std::vector<VSheetRegistration> sheets;
  for (const SheetEntry& e : kSheets) sheets.push_back({e.kind, e.subKind, QLatin1String(e.name)});
  return sheets;
}

int RunDataPropertySheet(VDialogData* data, QWidget* parent) {
  // Dialog data that its owner holds are embedded constants and the element types of arrays,
  // structures and unions.
  int kind = kConstant;
  // The data is first asked as a constant; the cast below replaces both values when it is an
  // implementation type. Data that is neither keeps a negative sub-kind and leaves with -1.
  int subKind = EmbeddedConstantKind(data);
  if (auto* type = dynamic_cast<VImplTypeDlgData*>(data)) {
    kind = kDataType;
    subKind = type->Category();
  }
  if (subKind < 0) return -1;
  // Find is not used here because it could stop at a row that cannot run on dialog data. A row
  // needs runData and exactly this sub-kind, so the boolean type's row, which has no runData, is
  // passed over. The smart pointer adds a reference for the time the sheet runs; the owner keeps
  // its own.
  for (const SheetEntry& e : kSheets)
    if (e.runData && e.kind == kind && e.subKind == subKind) return e.runData(VSmartPtr<VDialogData>(data), parent);
  return -1;
}

// Serves an existing element, or a new one when the element is null. In the second case the caller
// learns only the modal result; RunNewPropertySheet also proposes a name and hands back what was
// created.
int RunPropertySheet(mr::objsrv::IElement* element, int kind, QWidget* parent, mr::objsrv::IElement* package,
                     int category, bool editable) {
  // With an element given, its own kind overwrites the argument, and the next line does the same
  // for the category. A caller therefore cannot open an element in the sheet of another kind by
  // mistake.
  if (element && FAILED(element->GetModelTypeId(&kind))) return -1;
  if (element) category = SheetSubKindOf(element);
  const SheetEntry* entry = Find(kind, category);
  if (!entry) return -1;
  VSmartPtr<VDialogConfig> config = entry->config();
  if (!config) return -1;
  // A configuration left without an object stands for a new element.
  if (element) config->SetObject(VDataManager::WrapObject(element));
  if (package) config->SetPackage(VDataManager::WrapObject(package));
  // The flag is only ever taken away here; for an editable request the configuration keeps the
  // setting it was built with.
  if (!editable) config->SetEditable(false);
  return entry->run(config, parent, -1);
}

int RunNewPropertySheet(int kind, QWidget* parent, mr::objsrv::IElement* package, int category,
                        mr::com::ComPtr<mr::objsrv::IElement>* created,
                        const std::function<void(VDialogConfig*)>& prepare) {
  // Cleared before anything can fail, so that each early return, and a cancelled sheet as well,
  // leaves null and not an element from an earlier call.
  if (created) *created = nullptr;
  const SheetEntry* entry = Find(kind, category);
  if (!entry) return -1;
  VSmartPtr<VDialogConfig> config = entry->config();
  if (!config) return -1;
  // The package may be null; it is then left unset in the configuration, while the name proposal
  // below still receives the null.
  if (package) config->SetPackage(VDataManager::WrapObject(package));
  // The name field starts filled with a name still free in the package; OK stores it as shown.
  config->SetName(ProposeNewElementName(kind, category, package));
  // Called last before the sheet opens, so the caller's presets can replace the proposed name or
  // the package set above. The pointer is lent for the call; the configuration stays owned here.
  if (prepare) prepare(config.Get());
  const int result = entry->run(config, parent, -1);
  // The sheet stores a new element as the configuration's object, and this is where it is fetched:
  // the first GetObject gives the data item, the second its model element. If the sheet closed
  // with OK but left no object, the result is still kModalOk and *created stays null, so callers
  // have to check both.
  if (created && result == kModalOk && config->GetObject()) *created = config->GetObject()->GetObject();
  return result;
}
