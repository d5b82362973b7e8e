#include "core/object/library_items.h"

#include "core/bo/data_type_categories.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "util/model_service_access.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/neighbours/property_dialogs.h"
#include "platform/com/comerror.h"
#include "util/app_message_box.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;

namespace {

namespace kind = mr::objsrv::kind;

// Category nodes of the library tree.
constexpr int kNodeComponentTypes = 100, kNodeApplicationTypes = 104, kNodeImplementationTypes = 105,
              kNodeBaseTypes = 106, kNodeUnits = 107, kNodeCompuMethods = 108, kNodeDataConstraints = 109,
              kNodeConstants = 110, kNodeModeGroups = 111, kNodePortInterfaces = 112, kNodeMappingSets = 114,
              kNodeBlueprintMappingSets = 116, kNodePortBlueprints = 117, kNodeAddressingMethods = 118;

// Data type categories are the codes of the type's CATEGORY and meta-class; port interface and
// component kinds have their own sheets, so their commands give no category.
const VLibraryCreationCommand kCreationCommands[] = {
    {kNodeComponentTypes, 16348, kind::kComponentType, -1, &kOptDefaultPackageComponentTypes,
     "&New Application Component Type..."},
    {kNodeComponentTypes, 16349, kind::kComponentType, -1, &kOptDefaultPackageComponentTypes,
     "&New Service Component Type..."},
    {kNodeApplicationTypes, 37934, kind::kDataType, 9, &kOptDefaultPackageDataTypes, "New Boolean..."},
    {kNodeApplicationTypes, 37935, kind::kDataType, 11, &kOptDefaultPackageDataTypes, "New Value..."},
    {kNodeApplicationTypes, 37936, kind::kDataType, 10, &kOptDefaultPackageDataTypes, "New String..."},
    {kNodeApplicationTypes, 37937, kind::kDataType, 13, &kOptDefaultPackageDataTypes, "New Array..."},
    {kNodeApplicationTypes, 37938, kind::kDataType, 15, &kOptDefaultPackageDataTypes, "New Record..."},
    {kNodeApplicationTypes, 36482, kind::kDataType, 21, &kOptDefaultPackageDataTypes, "New Characteristic Table..."},
    {kNodeApplicationTypes, 36480, kind::kDataType, 20, &kOptDefaultPackageDataTypes, "New Axis..."},
    {kNodeImplementationTypes, 37939, kind::kDataType, 12, &kOptDefaultPackageDataTypes, "New Value..."},
    {kNodeImplementationTypes, 37947, kind::kDataType, 17, &kOptDefaultPackageDataTypes, "New Type Reference..."},
    {kNodeImplementationTypes, 37952, kind::kDataType, 18, &kOptDefaultPackageDataTypes, "New Data Reference..."},
    {kNodeImplementationTypes, 37940, kind::kDataType, 14, &kOptDefaultPackageDataTypes, "New Array..."},
    {kNodeImplementationTypes, 37941, kind::kDataType, 16, &kOptDefaultPackageDataTypes, "New Record..."},
    {kNodeImplementationTypes, 42043, kind::kDataType, 19, &kOptDefaultPackageDataTypes, "New Union..."},
    {kNodeBaseTypes, 37943, kind::kBaseType, -1, &kOptDefaultPackageBaseTypes, "New Base Type..."},
    {kNodeUnits, 37942, kind::kUnit, -1, &kOptDefaultPackageUnits, "New Unit..."},
    {kNodeCompuMethods, 37944, kind::kCompuMethod, -1, &kOptDefaultPackageCompuMethods, "New Compu Method..."},
    {kNodeDataConstraints, 37945, kind::kDataConstraint, -1, &kOptDefaultPackageDataConstrs, "New Data Constraint..."},
    // constants: the category is the value kind
    {kNodeConstants, 37948, kind::kConstant, ConstantKind::kTextual, &kOptDefaultPackageConstants,
     "New Textual Constant..."},
    {kNodeConstants, 37949, kind::kConstant, ConstantKind::kNumeric, &kOptDefaultPackageConstants,
     "New Numeric Constant..."},
    {kNodeConstants, 37950, kind::kConstant, ConstantKind::kArray, &kOptDefaultPackageConstants,
     "New Array Constant..."},
    {kNodeConstants, 37951, kind::kConstant, ConstantKind::kRecord, &kOptDefaultPackageConstants,
     "New Record Constant..."},
    {kNodeConstants, 7100, kind::kConstant, ConstantKind::kApplicationValue, &kOptDefaultPackageConstants,
     "New Application Constant..."},
    {kNodeConstants, 6850, kind::kConstant, ConstantKind::kReference, &kOptDefaultPackageConstants,
     "New Reference Constant..."},
    {kNodeModeGroups, 6212, kind::kModeDeclarationGroup, -1, &kOptDefaultPackageModeDeclarationGroups,
     "New Mode Declaration Group..."},
    {kNodePortInterfaces, 38786, kind::kPortInterface, -1, &kOptDefaultPackagePortInterfaces,
     "&New S/R Port Interface..."},
    {kNodePortInterfaces, 38791, kind::kPortInterface, -1, &kOptDefaultPackagePortInterfaces,
     "New C/S Port Interface..."},
    {kNodePortInterfaces, 38792, kind::kPortInterface, -1, &kOptDefaultPackagePortInterfaces,
     "New Calibration Port Interface..."},
    {kNodePortInterfaces, 6217, kind::kPortInterface, -1, &kOptDefaultPackagePortInterfaces,
     "New Mode Port Interface..."},
    {kNodePortInterfaces, 38801, kind::kPortInterface, -1, &kOptDefaultPackagePortInterfaces,
     "New NV Data Interface..."},
    {kNodePortInterfaces, 36568, kind::kPortInterface, -1, &kOptDefaultPackagePortInterfaces,
     "New Trigger Port Interface..."},
    {kNodeMappingSets, 37946, kind::kDataTypeMappingSet, -1, &kOptDefaultPackageDataTypeMappingSets,
     "New Type Mapping Set..."},
    {kNodeMappingSets, 37993, kind::kPortInterfaceMappingSet, -1, nullptr, "New Interface Mapping Set..."},
    {kNodeBlueprintMappingSets, 37962, kind::kBlueprintMappingSet, -1, &kOptDefaultPackageBlueprintMappingSets,
     "New Blueprint Mapping Set..."},
    {kNodePortBlueprints, 37961, kind::kPortPrototypeBlueprint, -1, &kOptDefaultPackageBlueprints,
     "New Port Prototype Blueprint..."},
    {kNodeAddressingMethods, 36554, kind::kAddressingMethod, -1, &kOptDefaultPackageSwAddrMethods,
     "New Addressing Method..."},
};

}  // namespace

std::span<const VLibraryCreationCommand> LibraryCreationCommands() { return kCreationCommands; }

const VLibraryCreationCommand* FindLibraryCreationCommand(unsigned command, int node) {
  for (const VLibraryCreationCommand& c : kCreationCommands)
    if (c.command == command && (node < 0 || c.node == node)) return &c;
  return nullptr;
}

const QString* DefaultPackageOptionOfKind(int kind) {
  for (const VLibraryCreationCommand& c : kCreationCommands)
    if (c.kind == kind && c.defaultPackage) return c.defaultPackage;
  return nullptr;
}

VSmartPtr<VDataItem> WorkspaceDefaultPackageItem(const QString& option) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return nullptr;
  VWspReadAccess access;
  QString path;
  if (FAILED(model->ReadSetting(kSectionDefaultPackages, option, &path)) || path.isEmpty()) return nullptr;
  ComPtr<VModelObject> package;
  if (FAILED(model->FindByPath(path, &package)) || !package || !package.As<mr::objsrv::IPackage>()) return nullptr;
  return VDataManager::WrapObject(package.Get());
}

bool VLibraryCategoryCommandItem::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  if (menu->InsertBeforeCommand(32771, {cmd::kSelectAll, LoadResourceString(16160)}))
    menu->InsertBeforeCommand(32771, VMenu::Entry::Separator());
  return true;
}

bool VLibraryCategoryCommandItem::IsEnabled(unsigned id) {
  if (const VLibraryCreationCommand* c = FindLibraryCreationCommand(id, node_))
    return HasNewElementSheet(c->kind, c->category);
  return id == cmd::kSelectAll;
}

bool VLibraryCategoryCommandItem::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kSelectAll) return SelectAll();
  if (const VLibraryCreationCommand* c = FindLibraryCreationCommand(id, node_)) return CreateElement(*c, parent);
  return true;
}

bool VLibraryCategoryCommandItem::CreateElement(const VLibraryCreationCommand& command, VWindowHandle parent) {
  if (!HasNewElementSheet(command.kind, command.category)) return false;
  // An option that names no package of the workspace leaves the choice to the sheet, which asks
  // for one: the user is never left without an answer.
  VSmartPtr<VDataItem> package =
      command.defaultPackage ? WorkspaceDefaultPackageItem(*command.defaultPackage) : nullptr;
  ComPtr<VModelObject> packageObject = package ? package->GetObject() : nullptr;
  RunNewElementSheet(command.kind, command.category, packageObject.Get(), parent, nullptr);
  return true;
}

bool VCommandItemCheckInfo::IsEnabled(unsigned id) {
  return id == kFilter || VLibraryCategoryCommandItem::IsEnabled(id);
}

bool VCommandItemCheckInfo::Execute(unsigned id, VWindowHandle parent) {
  if (id != kFilter) return VLibraryCategoryCommandItem::Execute(id, parent);
  RunCheckMessageFilterSheet(refreshList_, parent);
  return true;
}

bool VLibraryCategoryCommandItem::SelectAll() {
  AppMessageBox(QStringLiteral("Select all itmes"), MB_OK);
  return true;
}

bool VCIWorkspace::IsEnabled(unsigned id) {
  if (id == cmd::kCheckWorkspace || id == cmd::kCheckWorkspace2) return HasObject();
  return VCommandItem::IsEnabled(id);
}

bool VCIWorkspace::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kCheckWorkspace) return CheckWorkspace();
  if (id == cmd::kCheckWorkspace2) return CheckWorkspace2();
  return VCommandItem::Execute(id, parent);
}

bool VCIWorkspace::CheckWorkspace() {
  VWaitCursor wait;
  VWspReadAccess read;
  ComPtr<VModel> root = GetWorkspaceModelRoot();
  if (!root) return true;
  ComPtr<VModelCollection> objects;
  ThrowIfFailed(root->CreateCollection(&objects));
  // In selection order, duplicates and all.
  for (const auto& e : selection_) {
    if (!e.object) continue;
    if (ComPtr<VModelObject> o = e.object->GetObject()) ThrowIfFailed(objects->Add(o.Get()));
  }
  SetFrameBusy(true);
  struct Idle {
    ~Idle() { SetFrameBusy(false); }
  } idle;
  RunCheckCommand(objects.Get(), false);
  return true;
}

bool VCIWorkspace::CheckWorkspace2() {
  VWaitCursor wait;
  VWspReadAccess read;
  ComPtr<VModelCollection> objects;
  if (!CollectForModelServer(&objects)) return true;
  RunModelServiceCheck2(objects.Get(), false);
  return true;
}

VCommandItemCharacteristicTable::~VCommandItemCharacteristicTable() {
  first.Release();
  second.Release();
}

VSmartPtr<VCommandItem> NewDataType4XCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  VSmartPtr<VDataItem> taken = std::move(item);
  if (!taken || code > 10) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemDataType4X(taken, flag));
}

VSmartPtr<VCommandItem> NewLibraryPortInterfaceCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  VSmartPtr<VDataItem> taken = std::move(item);
  if (!taken || code >= 3) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemLibraryPortInterface(taken, flag));
}

VSmartPtr<VCommandItem> NewPortInterfaceCategoryCommandItem(int code, VSmartPtr<VDataItem> item) {
  item.Release();
  if (code >= 3) return nullptr;
  return VSmartPtr<VCommandItem>(new VCommandItemPortInterfaceCat());
}

VSmartPtr<VCommandItem> CreateDataTypeCategoryCommandItem(int code, VSmartPtr<VDataItem> item, bool flag) {
  item.Release();
  if (code == 0) {
    if (flag) return VSmartPtr<VCommandItem>(new VCommandItemImplDataType4XCat());
    return VSmartPtr<VCommandItem>(new VCommandItemAppDataType4XCat());
  }
  if (code >= 1 && code <= 9) return VSmartPtr<VCommandItem>(new VCommandItemMixedDataType4XCat());
  if (code == 10) return VSmartPtr<VCommandItem>(new VCommandItemCharacteristicTable());
  return nullptr;
}

VSelection CollectWorkspaceCommandSelection(mr::objsrv::IModel* model) {
  VSelection selection;
  if (!model) return selection;
  for (int type : kWorkspaceCommandTypes) {
    mr::com::ComPtr<mr::objsrv::ICollection> ofType;
    if (FAILED(model->GetElementsOfKind(type, &ofType)) || !ofType) continue;
    int count = 0;
    ofType->GetCount(&count);
    for (int i = 1; i <= count; ++i) {
      mr::com::ComPtr<mr::objsrv::IElement> element;
      if (FAILED(ofType->GetItem(i, &element)) || !element) continue;
      if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(element.Get())) selection.emplace_back(item);
    }
  }
  return selection;
}
