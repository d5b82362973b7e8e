/*
 * Ties the library tree's category nodes to menu commands through two tables, and supplies the
 * small model reads that its command items share. A creation row joins a node and a command id to
 * the kind and sub-kind of the new element, a package option, the menu text and a name; a search
 * row joins a node to its "Find Unused" command. Some command ids stand in rows of several nodes,
 * so a lookup needs the node too wherever the row's node matters. The model helpers answer a null
 * input or a failed read with null, false or an unchanged list and throw nothing of their own.
 */
#pragma once
// What the library's command items share: reads of the tree node and of the elements under it.
#include "core/object/library_items.h"
#include "core/object/layer_command_items.h"
#include <algorithm>
#include <memory>
#include <QMimeData>
#include <QSaveFile>
#include "core/bo/data_type_categories.h"
#include "core/bo/element_paths.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/change_set.h"
#include "core/object/clipboard.h"
#include "core/object/data_manager.h"
#include "core/object/dnd_text.h"
#include "core/object/notify_manager.h"
#include "core/object/property_messages.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/workspace_access.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/neighbours/property_dialogs.h"
#include "platform/com/comerror.h"
#include "util/app_message_box.h"
#include "util/message_box_runner.h"
#include "util/output_window.h"
#include "util/unique_names.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

namespace library_items_detail {

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;

namespace kind = mr::objsrv::kind;

// Category nodes of the library tree.
constexpr int kNodeComponentTypes = 100, kNodeCompositions = 101, kNodeApplicationTypes = 104, kNodeImplementationTypes = 105,
              kNodeBaseTypes = 106, kNodeUnits = 107, kNodeCompuMethods = 108, kNodeDataConstraints = 109,
              kNodeConstants = 110, kNodeModeGroups = 111, kNodePortInterfaces = 112, kNodeServicePortInterfaces = 113,
              kNodeMappingSets = 114,
              kNodeBlueprintMappingSets = 116, kNodePortBlueprints = 117, kNodeAddressingMethods = 118,
              kNodeEcuProjects = 142;

// The fourth field is the sub-kind the new element starts with: data type commands give the
// category (the codes of the type's CATEGORY and meta-class), port interface commands the
// interface kind (1 sender/receiver, 2 client/server, 3 calibration, 4 mode-switch, 5 NV data,
// 6 trigger), component type commands the realization.
inline const VLibraryCreationCommand kCreationCommands[] = {
    {kNodeComponentTypes, 16348, kind::kComponentType, kind::kApplicationComponentKind, &kOptDefaultPackageComponentTypes,
     "&New Application Component Type...", "ApplicationComponentType"},
    {kNodeComponentTypes, 16360, kind::kComponentType, kind::kCompositionKind, &kOptDefaultPackageComponentTypes,
     "&New Composition...", "Composition"},
    {kNodeComponentTypes, 16349, kind::kComponentType, kind::kServiceComponentKind, &kOptDefaultPackageComponentTypes,
     "&New Service Component Type...", "ServiceComponentType"},
    // The compositions' own category offers the new composition too.
    {kNodeCompositions, 16360, kind::kComponentType, kind::kCompositionKind, &kOptDefaultPackageComponentTypes,
     "&New Composition...", "Composition"},
    {kNodeApplicationTypes, 37934, kind::kDataType, DataTypeCategory::kBoolean, &kOptDefaultPackageDataTypes, "New Boolean...", "BooleanType"},
    {kNodeApplicationTypes, 37935, kind::kDataType, DataTypeCategory::kApplicationValue, &kOptDefaultPackageDataTypes, "New Value...", "ValueType"},
    {kNodeApplicationTypes, 37936, kind::kDataType, DataTypeCategory::kString, &kOptDefaultPackageDataTypes, "New String...", "StringType"},
    {kNodeApplicationTypes, 37937, kind::kDataType, DataTypeCategory::kApplicationArray, &kOptDefaultPackageDataTypes, "New Array...", "ArrayType"},
    {kNodeApplicationTypes, 37938, kind::kDataType, DataTypeCategory::kApplicationRecord, &kOptDefaultPackageDataTypes, "New Record...", "RecordType"},
    {kNodeApplicationTypes, 36482, kind::kDataType, DataTypeCategory::kCharacteristicTable, &kOptDefaultPackageDataTypes, "New Characteristic Table...", "CharacteristicTable"},
    {kNodeApplicationTypes, 36480, kind::kDataType, DataTypeCategory::kAxis, &kOptDefaultPackageDataTypes, "New Axis...", "Axis"},
    {kNodeImplementationTypes, 37939, kind::kDataType, DataTypeCategory::kImplementationValue, &kOptDefaultPackageDataTypes, "New Value...", "ImplValueType"},
    {kNodeImplementationTypes, 37947, kind::kDataType, DataTypeCategory::kTypeReference, &kOptDefaultPackageDataTypes, "New Type Reference...", "TypeReference"},
    {kNodeImplementationTypes, 37952, kind::kDataType, DataTypeCategory::kDataReference, &kOptDefaultPackageDataTypes, "New Data Reference...", "DataReference"},
    {kNodeImplementationTypes, 37940, kind::kDataType, DataTypeCategory::kImplementationArray, &kOptDefaultPackageDataTypes, "New Array...", "ImplArrayType"},
    {kNodeImplementationTypes, 37941, kind::kDataType, DataTypeCategory::kStructure, &kOptDefaultPackageDataTypes, "New Record...", "ImplRecordType"},
    {kNodeImplementationTypes, 42043, kind::kDataType, DataTypeCategory::kUnion, &kOptDefaultPackageDataTypes, "New Union...", "UnionType"},
    {kNodeBaseTypes, 37943, kind::kBaseType, -1, &kOptDefaultPackageBaseTypes, "New Base Type...", "BaseType"},
    {kNodeUnits, 37942, kind::kUnit, -1, &kOptDefaultPackageUnits, "New Unit...", "Unit"},
    {kNodeCompuMethods, 37944, kind::kCompuMethod, -1, &kOptDefaultPackageCompuMethods, "New Compu Method...", "CompuMethod"},
    {kNodeDataConstraints, 37945, kind::kDataConstraint, -1, &kOptDefaultPackageDataConstrs, "New Data Constraint...", "DataConstraint"},
    // constants: the category is the value kind
    {kNodeConstants, 37948, kind::kConstant, ConstantKind::kTextual, &kOptDefaultPackageConstants,
     "New Textual Constant...", "TextualConstant"},
    {kNodeConstants, 37949, kind::kConstant, ConstantKind::kNumeric, &kOptDefaultPackageConstants,
     "New Numeric Constant...", "NumericConstant"},
    {kNodeConstants, 37950, kind::kConstant, ConstantKind::kArray, &kOptDefaultPackageConstants,
     "New Array Constant...", "ArrayConstant"},
    {kNodeConstants, 37951, kind::kConstant, ConstantKind::kRecord, &kOptDefaultPackageConstants,
     "New Record Constant...", "RecordConstant"},
    {kNodeConstants, 6850, kind::kConstant, ConstantKind::kReference, &kOptDefaultPackageConstants,
     "New Reference Constant...", "ReferenceConstant"},
    {kNodeConstants, 7100, kind::kConstant, ConstantKind::kApplicationValue, &kOptDefaultPackageConstants,
     "New Application Constant...", "ApplicationConstant"},
    {kNodeModeGroups, 6212, kind::kModeDeclarationGroup, -1, &kOptDefaultPackageModeDeclarationGroups,
     "New Mode Declaration Group...", "ModeDeclarationGroup"},
    {kNodePortInterfaces, 38786, kind::kPortInterface, 1, &kOptDefaultPackagePortInterfaces,
     "&New S/R Port Interface...", "SenderReceiverInterface"},
    {kNodePortInterfaces, 38791, kind::kPortInterface, 2, &kOptDefaultPackagePortInterfaces,
     "New C/S Port Interface...", "ClientServerInterface"},
    {kNodePortInterfaces, 38792, kind::kPortInterface, 3, &kOptDefaultPackagePortInterfaces,
     "New Calibration Port Interface...", "CalibrationInterface"},
    {kNodePortInterfaces, 6217, kind::kPortInterface, 4, &kOptDefaultPackagePortInterfaces,
     "New Mode Port Interface...", "ModeSwitchInterface"},
    {kNodePortInterfaces, 38801, kind::kPortInterface, 5, &kOptDefaultPackagePortInterfaces,
     "New NV Data Interface...", "NvDataInterface"},
    {kNodePortInterfaces, 36568, kind::kPortInterface, 6, &kOptDefaultPackagePortInterfaces,
     "New Trigger Port Interface...", "TriggerInterface"},
    // Service port interfaces: the kinds that may serve a service, made with the service flag set.
    {kNodeServicePortInterfaces, 38786, kind::kPortInterface, 1, &kOptDefaultPackagePortInterfaces,
     "&New S/R Port Interface...", "SenderReceiverInterface"},
    {kNodeServicePortInterfaces, 38791, kind::kPortInterface, 2, &kOptDefaultPackagePortInterfaces,
     "New C/S Port Interface...", "ClientServerInterface"},
    {kNodeServicePortInterfaces, 6217, kind::kPortInterface, 4, &kOptDefaultPackagePortInterfaces,
     "New Mode Port Interface...", "ModeSwitchInterface"},
    {kNodeServicePortInterfaces, 36568, kind::kPortInterface, 6, &kOptDefaultPackagePortInterfaces,
     "New Trigger Port Interface...", "TriggerInterface"},
    {kNodeMappingSets, 37946, kind::kDataTypeMappingSet, -1, &kOptDefaultPackageDataTypeMappingSets,
     "New Type Mapping Set...", "DataTypeMappingSet"},
    {kNodeMappingSets, 37993, kind::kPortInterfaceMappingSet, -1, nullptr, "New Interface Mapping Set...", "PortInterfaceMappingSet"},
    {kNodeBlueprintMappingSets, 37962, kind::kBlueprintMappingSet, -1, &kOptDefaultPackageBlueprintMappingSets,
     "New Blueprint Mapping Set...", "BlueprintMappingSet"},
    {kNodePortBlueprints, 37961, kind::kPortPrototypeBlueprint, -1, &kOptDefaultPackageBlueprints,
     "New Port Prototype Blueprint...", "PortPrototypeBlueprint"},
    {kNodeAddressingMethods, 36554, kind::kAddressingMethod, -1, &kOptDefaultPackageSwAddrMethods,
     "New Addressing Method...", "AddressingMethod"},
    {kNodeEcuProjects, 38782, kind::kEcuProject, -1, &kOptDefaultPackageECUProjects, "&New ECU Project...", "EcuProject"},
};

// The short names of a collection's elements, added to the list.
inline void AppendShortNames(mr::objsrv::ICollection* elements, QStringList* names) {
  // The list is only added to: names already in it stay, and a null collection or a failed count
  // leaves it as it was.
  int count = 0;
  if (!elements || FAILED(elements->GetCount(&count))) return;
  // Collections of the object model count from 1, so the last index is count itself: with three
  // elements the loop reads items 1, 2 and 3. The usual 0 to count - 1 would miss the last one.
  for (int i = 1; i <= count; ++i) {
    // Both variables are made anew on each pass, so nothing of the previous element is carried
    // over. An element that cannot be read, or that gives no short name, is passed over; the list
    // can therefore grow by fewer than count names. Equal names are all added.
    ComPtr<mr::objsrv::IElement> element;
    QString name;
    if (SUCCEEDED(elements->GetItem(i, &element)) && element && SUCCEEDED(element->GetShortName(&name)))
      names->append(name);
  }
}

// The "Find Unused" command of each category. Component types and compositions share command 33830
// and its text, so that id alone does not tell which node was meant; the other ids stand in one
// row each. The ECU project node has a creation command above but no search here, so code that
// walks the nodes must be ready for one without a row.
inline const VLibraryCategorySearch kCategorySearches[] = {
    {kNodeComponentTypes, 33830, "Find Unused Application Component Types..."},
    {kNodeCompositions, 33830, "Find Unused Application Component Types..."},
    {kNodeApplicationTypes, 33840, "Find Unused Application Data Types..."},
    {kNodeImplementationTypes, 33841, "Find Unused Implementation Data Types..."},
    {kNodeBaseTypes, 38818, "Find Unused Base Types..."},
    {kNodeUnits, 38821, "Find Unused Units..."},
    {kNodeCompuMethods, 38819, "Find Unused Compu Methods..."},
    {kNodeDataConstraints, 38820, "Find Unused Data Constraints..."},
    {kNodeConstants, 33832, "Find Unused Constants..."},
    {kNodeModeGroups, 33835, "Find Unused Mode Declaration Groups..."},
    {kNodePortInterfaces, 33836, "Find Unused Application Port Interfaces..."},
    {kNodeServicePortInterfaces, 33837, "Find Unused Service Port Interfaces..."},
    {kNodeMappingSets, 38822, "Find Unused Type Mapping Sets..."},
    {kNodeBlueprintMappingSets, 33056, "Find Unused Blueprint Mapping Sets..."},
    {kNodePortBlueprints, 33957, "Find Unused Blueprints..."},
    {kNodeAddressingMethods, 36553, "Find Unused Addressing Methods..."},
};

// The workspace's first ECU project (null without a model or a project).
inline ComPtr<VModelObject> FirstEcuProject() {
  // The data manager itself may be absent, so it is tested before it is asked for the model.
  VDataManager* dm = GetDataManager();
  ComPtr<mr::objsrv::IModel> model = dm ? dm->GetModel() : nullptr;
  if (!model) return nullptr;
  // Taken only once there is a model to read, and held by scope until the function returns, so
  // that it spans the lookup, the count and the fetch below.
  VWspReadAccess access;
  ComPtr<mr::objsrv::ICollection> projects;
  ComPtr<VModelObject> first;
  int count = 0;
  // The order of the tests matters: the collection must exist before it is counted, and the count
  // must be above zero before item 1, the first in a collection that counts from 1, is asked for.
  // A failure at any step gives the same null as a workspace without a project.
  if (FAILED(model->GetElementsOfKind(kind::kEcuProject, &projects)) || !projects ||
      FAILED(projects->GetCount(&count)) || count == 0 || FAILED(projects->GetItem(1, &first)))
    return nullptr;
  // With several projects the order of the collection decides; the others are not looked at.
  return first;
}

// The creation command a category node carries out: its own, and on the service port interface
// node also the application node's calibration and NV data commands, which its menu leaves out
// and which never make a service interface.
inline const VLibraryCreationCommand* CategoryCreationCommand(unsigned id, int node) {
  // A negative node stands for no category at all, and the id is then not looked up.
  if (node < 0) return nullptr;
  // The node's own row goes first, because the two port interface nodes share ids: 38786 on the
  // service node must give the service row, not the application row of the same id.
  if (const VLibraryCreationCommand* c = FindLibraryCreationCommand(id, node)) return c;
  // On the service node, 38792 (calibration) and 38801 (NV data) have no row of their own and come
  // from the application node's rows. The row returned then carries kNodePortInterfaces, so a
  // caller that derives the service flag from the row's node leaves it unset, whereas one that
  // goes by the clicked node would set it. For other nodes a miss stays null.
  return node == kNodeServicePortInterfaces ? FindLibraryCreationCommand(id, kNodePortInterfaces) : nullptr;
}

// The service flag of a port interface (false for other elements and when it cannot be read).
inline bool IsServiceInterface(VModelObject* o) {
  QVariant v;
  // The tests run from left to right, so the property is read only from a real object and the
  // variant is looked at only after a successful read. A variant left empty converts to false as
  // well.
  return o && SUCCEEDED(o->GetProperty(mr::objsrv::Prop::IsService, &v)) && v.toBool();
}

// Writes the default mapping set of a kind into the workspace options (in library_package_items.cpp).
bool WriteDefaultSet(int kind, const QString& path);

}  // namespace library_items_detail
