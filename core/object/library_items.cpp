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

using mr::com::ComPtr;
using mr::com::ThrowIfFailed;

namespace {

namespace kind = mr::objsrv::kind;

// Category nodes of the library tree.
constexpr int kNodeComponentTypes = 100, kNodeApplicationTypes = 104, kNodeImplementationTypes = 105,
              kNodeBaseTypes = 106, kNodeUnits = 107, kNodeCompuMethods = 108, kNodeDataConstraints = 109,
              kNodeConstants = 110, kNodeModeGroups = 111, kNodePortInterfaces = 112, kNodeServicePortInterfaces = 113,
              kNodeMappingSets = 114,
              kNodeBlueprintMappingSets = 116, kNodePortBlueprints = 117, kNodeAddressingMethods = 118,
              kNodeEcuProjects = 142;

// The fourth field is the sub-kind the new element starts with: data type commands give the
// category (the codes of the type's CATEGORY and meta-class), port interface commands the
// interface kind (1 sender/receiver, 2 client/server, 3 calibration, 4 mode-switch, 5 NV data,
// 6 trigger), component type commands the realization.
const VLibraryCreationCommand kCreationCommands[] = {
    {kNodeComponentTypes, 16348, kind::kComponentType, kind::kApplicationComponentKind, &kOptDefaultPackageComponentTypes,
     "&New Application Component Type...", "ApplicationComponentType"},
    {kNodeComponentTypes, 16360, kind::kComponentType, kind::kCompositionKind, &kOptDefaultPackageComponentTypes,
     "&New Composition...", "Composition"},
    {kNodeComponentTypes, 16349, kind::kComponentType, kind::kServiceComponentKind, &kOptDefaultPackageComponentTypes,
     "&New Service Component Type...", "ServiceComponentType"},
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

namespace {

// The short names of a collection's elements, added to the list.
void AppendShortNames(mr::objsrv::ICollection* elements, QStringList* names) {
  int count = 0;
  if (!elements || FAILED(elements->GetCount(&count))) return;
  for (int i = 1; i <= count; ++i) {
    ComPtr<mr::objsrv::IElement> element;
    QString name;
    if (SUCCEEDED(elements->GetItem(i, &element)) && element && SUCCEEDED(element->GetShortName(&name)))
      names->append(name);
  }
}

}  // namespace

QString ProposeNewElementName(int kind, int category, mr::objsrv::IElement* package) {
  const VLibraryCreationCommand* command = nullptr;
  for (const VLibraryCreationCommand& c : kCreationCommands)
    if (c.kind == kind && (category < 0 || c.category < 0 || c.category == category)) {
      command = &c;
      break;
    }
  if (!command || !command->baseName) return {};
  QStringList taken;
  if (ComPtr<mr::objsrv::IPackage> holder = ComPtr<mr::objsrv::IElement>(package).As<mr::objsrv::IPackage>()) {
    ComPtr<mr::objsrv::ICollection> elements, packages;
    if (SUCCEEDED(holder->GetElementsOfKind(-1, &elements))) AppendShortNames(elements.Get(), &taken);
    if (SUCCEEDED(holder->GetSubPackages(&packages))) AppendShortNames(packages.Get(), &taken);
  }
  return MakeUniqueName(taken, QString::fromLatin1(command->baseName));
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

namespace {

const VLibraryCategorySearch kCategorySearches[] = {
    {kNodeComponentTypes, 33830, "Find Unused Application Component Types..."},
    {101, 33830, "Find Unused Application Component Types..."},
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

}  // namespace

const VLibraryCategorySearch* FindLibraryCategorySearch(int node) {
  for (const VLibraryCategorySearch& c : kCategorySearches)
    if (c.node == node) return &c;
  return nullptr;
}

std::vector<int> LibraryCategoryKinds(int node) {
  std::vector<int> kinds;
  if (node == 101) node = kNodeComponentTypes;  // compositions are component types too
  for (const VLibraryCreationCommand& c : kCreationCommands)
    if (c.node == node && std::find(kinds.begin(), kinds.end(), c.kind) == kinds.end()) kinds.push_back(c.kind);
  return kinds;
}

bool BuildStandardMenuWithLocking(VCommandItem* item, VMenu* menu, unsigned flags) {
  if (!item || !item->AppendStandardMenu(menu, flags)) return false;
  const int below = VCommandItem::FindMenuCommand(menu, cmd::kObjectUsage);
  if (below < 0) return false;
  auto locking = std::make_shared<VMenu>();
  locking->AppendCommand(cmd::kLock, QStringLiteral("Lock Object"));
  locking->AppendCommand(cmd::kUnlock, QStringLiteral("Unlock Object"));
  menu->InsertPopup(below, QStringLiteral("Object Locking"), std::move(locking));
  return true;
}

bool VLibraryCategoryCommandItem::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  if (node_ >= 0) {
    // Top to bottom: the creation entries, the find-unused entry, Paste, then what the menu held.
    InsertPasteEntries(menu, 0, 0);
    int at = 0;
    for (const VLibraryCreationCommand& c : kCreationCommands)
      if (c.node == node_) menu->InsertCommand(at++, c.command, QString::fromLatin1(c.text));
    if (at > 0) menu->InsertSeparator(at++);
    if (const VLibraryCategorySearch* search = FindLibraryCategorySearch(node_)) {
      menu->InsertCommand(at++, search->command, QString::fromLatin1(search->text));
      menu->InsertSeparator(at++);
    }
  }
  return InsertSelectAllEntries(menu);
}

bool VLibraryCategoryCommandItem::InsertSelectAllEntries(VMenu* menu) {
  if (!menu) return false;
  if (menu->InsertBeforeCommand(32771, {cmd::kSelectAll, LoadResourceString(16160)})) {
    menu->InsertBeforeCommand(32771, VMenu::Entry::Separator());
  } else {
    menu->AppendCommand(cmd::kSelectAll, LoadResourceString(16160));
    menu->AppendSeparator();
  }
  return true;
}

bool VCommandItemTimerDefinition::Execute(unsigned id, VWindowHandle parent) {
  return id == cmd::kProperties ? EditProperties(parent) : VCommandItem::Execute(id, parent);
}

bool VCommandItemTimerDefinition::EditProperties(VWindowHandle) { return true; }

bool VCommandItemSheetElement::IsEnabled(unsigned id) {
  return id == cmd::kProperties ? bool(SingleSheetElement(*this)) : VCommandItem::IsEnabled(id);
}

bool VCommandItemSheetElement::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kProperties) return VCommandItem::Execute(id, parent);
  if (ComPtr<VModelObject> element = SingleSheetElement(*this)) RunElementSheet(element.Get(), parent, IsEditable());
  return true;
}

namespace {
// The workspace's first ECU project (null without a model or a project).
ComPtr<VModelObject> FirstEcuProject() {
  VDataManager* dm = GetDataManager();
  ComPtr<mr::objsrv::IModel> model = dm ? dm->GetModel() : nullptr;
  if (!model) return nullptr;
  VWspReadAccess access;
  ComPtr<mr::objsrv::ICollection> projects;
  ComPtr<VModelObject> first;
  int count = 0;
  if (FAILED(model->GetElementsOfKind(kind::kEcuProject, &projects)) || !projects ||
      FAILED(projects->GetCount(&count)) || count == 0 || FAILED(projects->GetItem(1, &first)))
    return nullptr;
  return first;
}
}  // namespace

bool VCommandItemMappingSetCat::BuildContextMenu(VMenu* menu) {
  if (!VLibraryCategoryCommandItem::BuildContextMenu(menu)) return false;
  // Below the two creation entries, above the search.
  menu->InsertCommand(2, kDataTypeMapping, LoadResourceString(16065));
  return true;
}

bool VCommandItemMappingSetCat::IsEnabled(unsigned id) {
  if (id != kDataTypeMapping) return VLibraryCategoryCommandItem::IsEnabled(id);
  VDataManager* dm = GetDataManager();
  if (!dm || !dm->GetModel()) return true;
  return bool(FirstEcuProject());
}

bool VCommandItemMappingSetCat::Execute(unsigned id, VWindowHandle parent) {
  if (id != kDataTypeMapping) return VLibraryCategoryCommandItem::Execute(id, parent);
  ComPtr<VModelObject> project = FirstEcuProject();
  if (!project) return GetDataManager() && GetDataManager()->GetModel() ? false : true;
  RunEcuDataTypeMappingDialog(GetDataManager()->CreateTypedDataItem(project.Get()), parent);
  return true;
}

bool VBlueprintCategoryCommandItem::BuildContextMenu(VMenu* menu) {
  if (!VLibraryCategoryCommandItem::BuildContextMenu(menu)) return false;
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kOpen, LoadResourceString(3085));
  return true;
}

bool VBlueprintCategoryCommandItem::IsEnabled(unsigned id) {
  return id == cmd::kOpen || VLibraryCategoryCommandItem::IsEnabled(id);
}

bool VBlueprintCategoryCommandItem::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kOpen) return OpenObjectInEditor(nullptr, nullptr, kBlueprintMappingEditorKind), true;
  return VLibraryCategoryCommandItem::Execute(id, parent);
}

namespace {
// The creation command a category node carries out: its own, and on the service port interface
// node also the application node's calibration and NV data commands, which its menu leaves out
// and which never make a service interface.
const VLibraryCreationCommand* CategoryCreationCommand(unsigned id, int node) {
  if (node < 0) return nullptr;
  if (const VLibraryCreationCommand* c = FindLibraryCreationCommand(id, node)) return c;
  return node == kNodeServicePortInterfaces ? FindLibraryCreationCommand(id, kNodePortInterfaces) : nullptr;
}

// The service flag of a port interface (false for other elements and when it cannot be read).
bool IsServiceInterface(VModelObject* o) {
  QVariant v;
  return o && SUCCEEDED(o->GetProperty(mr::objsrv::Prop::IsService, &v)) && v.toBool();
}
}  // namespace

bool IsLibraryCreationAllowed(const VLibraryCreationCommand& command) {
  if (command.kind != kind::kEcuProject) return true;
  // A workspace holds one ECU project.
  VDataManager* dm = GetDataManager();
  ComPtr<mr::objsrv::IModel> model = dm ? dm->GetModel() : nullptr;
  if (!model) return true;
  VWspReadAccess access;
  ComPtr<mr::objsrv::ICollection> projects;
  int count = 0;
  if (SUCCEEDED(model->GetElementsOfKind(kind::kEcuProject, &projects)) && projects) projects->GetCount(&count);
  return count == 0;
}

bool VLibraryCategoryCommandItem::IsEnabled(unsigned id) {
  if (const VLibraryCreationCommand* c = CategoryCreationCommand(id, node_))
    return IsLibraryCreationAllowed(*c) && HasNewElementSheet(c->kind, c->category);
  if (const VLibraryCategorySearch* search = FindLibraryCategorySearch(node_); search && search->command == id)
    return VCommandItem::IsEnabled(id);
  if (id == cmd::kPaste) return node_ >= 0 && CanPaste();
  return id == cmd::kSelectAll;
}

bool VLibraryCategoryCommandItem::Execute(unsigned id, VWindowHandle parent) {
  if (id == cmd::kSelectAll) return SelectAll();
  if (const VLibraryCreationCommand* c = CategoryCreationCommand(id, node_)) return CreateElement(*c, parent);
  if (const VLibraryCategorySearch* search = FindLibraryCategorySearch(node_); search && search->command == id)
    return VCommandItem::Execute(id, parent);
  if (id == cmd::kPaste && node_ >= 0) return PasteIntoCategory();
  return true;
}

VSelection VLibraryCategoryCommandItem::PastedEntries() {
  VSelection taken;
  if (!IsEditable() || GetDataManager()->IsClipboardForeign()) return taken;
  int sourceFlag = 0;
  VSelection pasted;
  // A category copies; cut elements move only onto a package.
  if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted) || sourceFlag == kDndCut) return taken;
  const std::vector<int> kinds = LibraryCategoryKinds(node_);
  const bool interfaces = node_ == kNodePortInterfaces || node_ == kNodeServicePortInterfaces;
  for (const auto& e : pasted) {
    if (!e.object || e.context || std::find(kinds.begin(), kinds.end(), e.object->GetTypeId()) == kinds.end())
      continue;
    // Each port interface node takes only interfaces of its own side of the service flag.
    if (interfaces && IsServiceInterface(e.object->GetObject().Get()) != (node_ == kNodeServicePortInterfaces))
      continue;
    taken.push_back(e);
  }
  return taken;
}

bool VLibraryCategoryCommandItem::CanPaste() { return !PastedEntries().empty(); }

bool VLibraryCategoryCommandItem::PasteIntoCategory() {
  VWaitCursor wait;
  const VSelection pasted = PastedEntries();
  if (pasted.empty()) return true;
  ResetPendingChanges();
  createMessage_ = new VCreateNotifyMessage;
  selectItemMessage_ = new VSelectItemNotifyMessage;
  RunInChangeSet([&] {
    for (const auto& e : pasted) {
      const QString* option = DefaultPackageOptionOfKind(e.object->GetTypeId());
      VSmartPtr<VDataItem> package = option ? WorkspaceDefaultPackageItem(*option) : nullptr;
      VSmartPtr<VDataItem> copy = package ? e.object->CopyTo(package) : e.object->Duplicate();
      if (!copy) continue;
      createMessage_->AddItem(copy, true);
      selectItemMessage_->AddItem(copy, true);
    }
  });
  GetNotifyManager()->Broadcast(nullptr, createMessage_);
  GetNotifyManager()->Broadcast(nullptr, selectItemMessage_);
  return true;
}

namespace {
bool WriteDefaultSet(int kind, const QString& path);
}  // namespace

bool VLibraryCategoryCommandItem::CreateElement(const VLibraryCreationCommand& command, VWindowHandle parent) {
  if (!HasNewElementSheet(command.kind, command.category)) return false;
  // An option that names no package of the workspace leaves the choice to the sheet, which asks
  // for one: the user is never left without an answer.
  VSmartPtr<VDataItem> package =
      command.defaultPackage ? WorkspaceDefaultPackageItem(*command.defaultPackage) : nullptr;
  ComPtr<VModelObject> packageObject = package ? package->GetObject() : nullptr;
  ComPtr<VModelObject> created;
  // The service node's interfaces start as service interfaces.
  const bool service = command.node == kNodeServicePortInterfaces;
  RunNewElementSheet(command.kind, command.category, packageObject.Get(), parent, &created,
                     [service](VDialogConfig* config) {
                       if (auto* c = dynamic_cast<VPortInterfaceDlgConfig*>(config); c && service)
                         c->SetFlag(VPortInterfaceDlgConfig::kServiceFlag, true);
                     });
  // The first mapping set of its kind becomes the workspace's default set; a new blueprint mapping
  // set always does, as the destination of the blueprint maps made from then on.
  QString path;
  if (created && VCommandItemLibraryMappingSet::DefaultOption(command.kind) && SUCCEEDED(created->GetPath(&path))) {
    const QString current = VCommandItemLibraryMappingSet::DefaultSetPath(command.kind);
    if (current != path && (current.isEmpty() || command.kind == kind::kBlueprintMappingSet))
      WriteDefaultSet(command.kind, path);
  }
  return true;
}

namespace {

// Popups of the package menu for the categories with several creation commands.
struct PackagePopup {
  int node;
  const char* text;
};
constexpr PackagePopup kPackagePopups[] = {
    {kNodeComponentTypes, "New Component Type"}, {kNodeApplicationTypes, "Application Data Types"},
    {kNodeImplementationTypes, "Implementation Data Types"}, {kNodeConstants, "New Constant"},
    {kNodePortInterfaces, "New Application Port Interface"},
    {kNodeServicePortInterfaces, "New Service Port Interface"}, {kNodeMappingSets, "New Mapping Set"},
};
constexpr int kPackageMenuNodes[] = {kNodeComponentTypes, kNodeApplicationTypes, kNodeImplementationTypes,
                                     kNodeBaseTypes,      kNodeUnits,            kNodeCompuMethods,
                                     kNodeDataConstraints, kNodeConstants,        kNodeModeGroups,
                                     kNodePortInterfaces, kNodeServicePortInterfaces, kNodeMappingSets,
                                     kNodeBlueprintMappingSets, kNodePortBlueprints, kNodeAddressingMethods};

// The package menu holds both port interface popups, so its service entries carry ids of their own;
// each stands for the service node's command of the same kind.
struct PackageServiceCommand {
  unsigned package;
  unsigned category;
};
constexpr PackageServiceCommand kPackageServiceCommands[] = {
    {37925, 38786}, {37926, 38791}, {37927, 6217}, {36588, 36568}};

unsigned PackageCommandOf(const VLibraryCreationCommand& c) {
  if (c.node != kNodeServicePortInterfaces) return c.command;
  for (const PackageServiceCommand& p : kPackageServiceCommands)
    if (p.category == c.command) return p.package;
  return c.command;
}

// The creation command behind a package menu id: a service entry's, else the first of its id.
const VLibraryCreationCommand* PackageCreationCommand(unsigned id) {
  for (const PackageServiceCommand& p : kPackageServiceCommands)
    if (p.package == id) return FindLibraryCreationCommand(p.category, kNodeServicePortInterfaces);
  return FindLibraryCreationCommand(id);
}

bool IsPackageLocked(VModelObject* o) {
  VARIANT_BOOL v = VARIANT_FALSE;
  return o && SUCCEEDED(IsLockedInPackageChain(o, &v)) && v != VARIANT_FALSE;
}

}  // namespace

ComPtr<VModelObject> VCommandItemLibraryPackage::WritablePackage(bool writable) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || selection_.size() != 1 || !IsEditable() || (writable && first->IsReadOnly())) return nullptr;
  ComPtr<VModelObject> o = first->GetObject();
  if (!o || !o.As<mr::objsrv::IPackage>() || IsPackageLocked(o.Get())) return nullptr;
  return o;
}

bool VCommandItemLibraryPackage::BuildContextMenu(VMenu* menu) {
  if (!BuildStandardMenuWithLocking(this, menu)) return false;
  // New elements of each kind on top, those of a category with several kinds in a popup.
  int at = 0;
  for (int node : kPackageMenuNodes) {
    std::vector<const VLibraryCreationCommand*> commands;
    for (const VLibraryCreationCommand& c : kCreationCommands)
      if (c.node == node) commands.push_back(&c);
    if (commands.empty()) continue;
    const char* popupText = nullptr;
    for (const PackagePopup& p : kPackagePopups)
      if (p.node == node && commands.size() > 1) popupText = p.text;
    if (!popupText) {
      for (const auto* c : commands) menu->InsertCommand(at++, PackageCommandOf(*c), QString::fromLatin1(c->text));
      continue;
    }
    auto popup = std::make_shared<VMenu>();
    for (const auto* c : commands) popup->AppendCommand(PackageCommandOf(*c), QString::fromLatin1(c->text));
    menu->InsertPopup(at++, QString::fromLatin1(popupText), std::move(popup));
  }
  menu->InsertSeparator(at);
  // New packages above them.
  menu->InsertCommand(0, kNewRootPackage, QStringLiteral("New Root Package..."));
  menu->InsertCommand(1, kNewChildPackage, QStringLiteral("New Child Package..."));
  menu->InsertSeparator(2);
  return true;
}

bool VCommandItemLibraryPackage::IsEnabled(unsigned id) {
  switch (id) {
    case cmd::kExportXmlDebug:
    case cmd::kExportXml:
    case cmd::kExportMcf:
      return false;
    case cmd::kSelectAll:
      return true;
    case cmd::kProperties:
      return selection_.size() == 1;
    default:
      break;
  }
  if (const VLibraryCreationCommand* c = PackageCreationCommand(id))
    return WritablePackage() && IsLibraryCreationAllowed(*c) && HasNewElementSheet(c->kind, c->category);
  // A root package can always be added; a child package needs a package that takes it.
  if (id == kNewRootPackage) return HasNewElementSheet(kind::kPackage, -1);
  if (id == kNewChildPackage) return WritablePackage() && HasNewElementSheet(kind::kPackage, -1);
  return VCommandItem::IsEnabled(id);
}

bool VCommandItemLibraryPackage::Execute(unsigned id, VWindowHandle parent) {
  if (const VLibraryCreationCommand* c = PackageCreationCommand(id)) {
    ComPtr<VModelObject> package = WritablePackage();
    const bool service = c->node == kNodeServicePortInterfaces;
    if (package && HasNewElementSheet(c->kind, c->category))
      RunNewElementSheet(c->kind, c->category, package.Get(), parent, nullptr, [service](VDialogConfig* config) {
        if (auto* i = dynamic_cast<VPortInterfaceDlgConfig*>(config); i && service)
          i->SetFlag(VPortInterfaceDlgConfig::kServiceFlag, true);
      });
    return true;
  }
  if (id == kNewRootPackage || id == kNewChildPackage) {
    ComPtr<VModelObject> package = id == kNewChildPackage ? WritablePackage() : nullptr;
    if (IsEnabled(id)) RunNewElementSheet(kind::kPackage, -1, package.Get(), parent, nullptr);
    return true;
  }
  // A paste goes into the package, never beside it.
  if (id == cmd::kPaste) return CanPaste() ? PasteIntoTarget() : RefuseReadOnlyPaste();
  return VCommandItem::Execute(id, parent);
}

bool VCommandItemLibraryPackage::CanPaste() {
  if (!WritablePackage() || !VCommandItem::CanPaste()) return false;
  // Only what the package takes: not the package itself, nor what lies inside the element pasted.
  int sourceFlag = 0;
  VSelection pasted;
  if (!GetDataManager()->ReadSelectionFromClipboard(sourceFlag, pasted)) return false;
  return std::any_of(pasted.begin(), pasted.end(), [this](const VSelectionEntry& e) { return AcceptsChild(e); });
}

bool VCommandItemLibraryPackage::CanCut() {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first) return false;
  switch (first->GetTypeId()) {
    case kind::kComponentType:
    case kind::kDataType:
    case kind::kConstant:
    case kind::kModeDeclarationGroup:
    case kind::kPackage:
    case kind::kPortInterface:
    case kind::kEvaluatedVariantSet:
    case kind::kPredefinedVariant:
    case kind::kPostBuildVariantCriterionValueSet:
    case kind::kPostBuildVariantCriterion:
      break;
    default:
      return false;
  }
  ComPtr<VModelObject> o = first->GetObject();
  if (!o || !o.As<mr::objsrv::IPackage>()) return false;
  // Root packages stay where they are; a locked package or one inside a locked one is not moved.
  ComPtr<VModelObject> parent;
  if (FAILED(o->GetParent(&parent)) || !parent) return false;
  return !IsPackageLocked(o.Get());
}

bool VCommandItemLibraryPackage::AcceptsChild(const VSelectionEntry& entry) {
  return TakesInto(entry, WritablePackage().Get());
}

bool VCommandItemLibraryPackage::TakesWhenWritable(const VSelectionEntry& entry) {
  return TakesInto(entry, WritablePackage(false).Get());
}

bool VCommandItemLibraryPackage::TakesInto(const VSelectionEntry& entry, VModelObject* target) {
  if (!entry.object || entry.context) return false;
  ComPtr<VModelObject> o = entry.object->GetObject();
  if (!target || !o || !o.As<mr::objsrv::IPackageableElement>()) return false;
  if (ModelObjectEqual(o.Get(), target)) return false;
  // Only library elements and packages: what a package holds directly.
  VARIANT_BOOL top = VARIANT_FALSE;
  if (FAILED(o->GetIsTopLevel(&top)) || top == VARIANT_FALSE) return false;
  if (o.As<mr::objsrv::IPackage>()) {
    // Not into itself or one of its own sub-packages.
    VARIANT_BOOL inside = VARIANT_FALSE;
    if (SUCCEEDED(IsAncestorPackage(o.Get(), target, &inside)) && inside != VARIANT_FALSE) return false;
  }
  return true;
}

const QString* VCommandItemLibraryMappingSet::DefaultOption(int kind) {
  if (kind == kind::kDataTypeMappingSet) return &kOptDefaultDataTypeMappingSet;
  if (kind == kind::kPortInterfaceMappingSet) return &kOptDefaultPortInterfaceMappingSet;
  if (kind == kind::kBlueprintMappingSet) return &kOptDefaultBlueprintMappingSet;
  return nullptr;
}

const QString& VCommandItemLibraryMappingSet::DefaultSection(int kind) {
  return kind == kind::kBlueprintMappingSet ? kSectionDefaultBlueprints : kSectionDefaultMappingSets;
}

QString VCommandItemLibraryMappingSet::DefaultSetPath(int kind) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  const QString* option = DefaultOption(kind);
  if (!model || !option) return {};
  // The set is named twice: under "DEFAULT_MAPPINGSETS" or "DEFAULT_BLUEPRINTS" (by path here and
  // for the generator; by short name in workspaces of other tools) and under "DEFAULT_ITEMS" by path.
  QString named, path;
  if (FAILED(model->ReadSetting(DefaultSection(kind), *option, &named))) named.clear();
  if (FAILED(model->ReadSetting(kSectionDefaultItems, *option, &path))) path.clear();
  if (named.isEmpty()) return {};
  if (!path.isEmpty() && (path == named || path.section(QLatin1Char('/'), -1) == named)) return path;
  if (named.contains(QLatin1Char('/'))) return named;
  // A short name alone: the set of the kind that bears it.
  ComPtr<VModelObject> found;
  if (FAILED(model->FindByTypeAndName(kind, named, &found)) || !found || FAILED(found->GetPath(&path))) return {};
  return path;
}

namespace {
QString PathOfItem(const VSmartPtr<VDataItem>& item) {
  QString path;
  ComPtr<VModelObject> o = item ? item->GetObject() : nullptr;
  if (o && FAILED(o->GetPath(&path))) path.clear();
  return path;
}

bool WriteDefaultSet(int kind, const QString& path) {
  const QString* option = VCommandItemLibraryMappingSet::DefaultOption(kind);
  return option && WriteWorkspaceOption(VCommandItemLibraryMappingSet::DefaultSection(kind), *option, path) &&
         WriteWorkspaceOption(kSectionDefaultItems, *option, path);
}
}  // namespace

bool VCommandItemLibraryMappingSet::BuildContextMenu(VMenu* menu) {
  if (!VLibraryElementCommandItem::BuildContextMenu(menu)) return false;
  // Below the "Object Locking" popup.
  const int usage = FindMenuCommand(menu, cmd::kObjectUsage);
  menu->InsertSeparator(usage + 1);
  menu->InsertCommand(usage + 2, kSetAsDefault, QStringLiteral("Set as default Mapping Set"));
  return true;
}

bool VCommandItemLibraryMappingSet::IsEnabled(unsigned id) {
  if (id != kSetAsDefault) return VLibraryElementCommandItem::IsEnabled(id);
  if (selection_.size() != 1 || !selection_.front().object) return false;
  if (!GetDataManager()->GetModel()) return false;
  const int kind = selection_.front().object->GetTypeId();
  return DefaultOption(kind) && DefaultSetPath(kind) != PathOfItem(selection_.front().object);
}

bool VCommandItemLibraryMappingSet::Execute(unsigned id, VWindowHandle parent) {
  if (id != kSetAsDefault) return VLibraryElementCommandItem::Execute(id, parent);
  if (!IsEnabled(id)) return true;
  const VSmartPtr<VDataItem>& set = selection_.front().object;
  if (!WriteDefaultSet(set->GetTypeId(), PathOfItem(set))) return true;
  VSmartPtr<VPropertyNotifyMessage> changed(new VPropertyNotifyMessage(true));
  changed->AddPropertyItem(set, true, false);
  GetNotifyManager()->Broadcast(nullptr, changed);
  return true;
}

bool SetDefaultComponentType(const VSmartPtr<VDataItem>& item) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  const QString path = PathOfItem(item);
  if (!model || path.isEmpty()) return false;
  QString current;
  if (FAILED(model->ReadSetting(kSectionDefaultItems, kOptComponentType, &current))) current.clear();
  if (current == path || !WriteWorkspaceOption(kSectionDefaultItems, kOptComponentType, path)) return false;
  VSmartPtr<VPropertyNotifyMessage> changed(new VPropertyNotifyMessage(true));
  changed->AddPropertyItem(item, true, false);
  GetNotifyManager()->Broadcast(nullptr, changed);
  return true;
}

namespace {
QString DefaultComponentTypePath() {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  QString current;
  if (!model || FAILED(model->ReadSetting(kSectionDefaultItems, kOptComponentType, &current))) current.clear();
  return current;
}
}  // namespace

bool AskDefaultComponentTypeDeletion(const VDataItemList& deletions) {
  const QString current = DefaultComponentTypePath();
  if (current.isEmpty()) return true;
  for (const auto& item : deletions)
    if (item && PathOfItem(item) == current) return AskYesNo(42051, {current}) == IDYES;
  return true;
}

void ForgetVanishedDefaultComponentType() {
  const QString current = DefaultComponentTypePath();
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (current.isEmpty() || !model) return;
  ComPtr<VModelObject> still;
  // An option that names an element no longer there would be taken for the default later.
  if (SUCCEEDED(model->FindByPath(current, &still)) && still) return;
  mr::com::ClearErrorInfo();
  WriteWorkspaceOption(kSectionDefaultItems, kOptComponentType, QString());
}

bool VCommandItemLibraryMappingSet::CheckPendingChanges() {
  if (!VLibraryElementCommandItem::CheckPendingChanges()) return false;
  std::vector<int> cleared;
  for (const auto& item : pending_.deletions) {
    const int kind = item->GetTypeId();
    const QString path = PathOfItem(item);
    if (!DefaultOption(kind) || path.isEmpty() || DefaultSetPath(kind) != path) continue;
    if (AskYesNo(8715, {path}) != IDYES) return false;
    cleared.push_back(kind);
  }
  for (int kind : cleared) WriteDefaultSet(kind, QString());
  return true;
}

std::optional<VCheckFinding> CheckFindingOf(mr::objsrv::ICheckMessage* message) {
  if (!message) return std::nullopt;
  VCheckFinding finding;
  ComPtr<mr::objsrv::IElement> element;
  ThrowIfFailed(message->GetElement(&element));
  if (element) ThrowIfFailed(element->GetKey(&finding.elementKey));
  ThrowIfFailed(message->GetText(&finding.message));
  return finding;
}

VCommandItemCheckInfo::VCommandItemCheckInfo(std::function<void()> refreshList, VICheckResultsPane* pane,
                                             ComPtr<mr::objsrv::ICheckMessage> finding)
    : VCommandItemCheckInfo(std::move(refreshList), pane, CheckFindingOf(finding.Get())) {}

VCommandItemCheckInfo::VCommandItemCheckInfo(std::function<void()> refreshList, VICheckResultsPane* pane,
                                             std::optional<VCheckFinding> finding)
    : refreshList_(std::move(refreshList)), pane_(pane), finding_(std::move(finding)) {}

VCommandItemCheckInfo::~VCommandItemCheckInfo() = default;

bool VCommandItemCheckInfo::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  int at = 0;
  menu->InsertCommand(at++, kClearAll, QStringLiteral("&Clear all"));
  if (pane_) menu->InsertCommand(at++, kFilter, QStringLiteral("&Filter..."));
  menu->InsertCommand(at++, kSaveOutput, QStringLiteral("Save Output..."));
  if (pane_) {
    menu->InsertSeparator(at++);
    menu->InsertCommand(at++, kShowDetails, QStringLiteral("Show Details"));
  }
  if (pane_ || finding_) menu->InsertCommand(at++, kCopySuid, QStringLiteral("Copy SUID"));
  if (pane_) return true;  // the pane's menu is the findings' own, without the category entries
  return VLibraryCategoryCommandItem::BuildContextMenu(menu);
}

bool VCommandItemCheckInfo::IsEnabled(unsigned id) {
  const bool open = !GetWorkspaceFilePath().isEmpty();
  if (id == kClearAll || id == kSaveOutput) return open;
  if (id == kFilter) return !pane_ || open;
  if (id == kShowDetails) return pane_ && open;
  if (id == kCopySuid) return finding_ && !finding_->elementKey.isEmpty();
  return VLibraryCategoryCommandItem::IsEnabled(id);
}

bool VCommandItemCheckInfo::Execute(unsigned id, VWindowHandle parent) {
  if (id == kClearAll) return ClearAll();
  if (id == kSaveOutput) return SaveOutput();
  if (id == kShowDetails) return ToggleDetails();
  if (id == kCopySuid) return CopySuid();
  if (id != kFilter) return VLibraryCategoryCommandItem::Execute(id, parent);
  RunCheckMessageFilterSheet(refreshList_, parent);
  return true;
}

bool VCommandItemCheckInfo::ToggleDetails() {
  if (pane_) pane_->ToggleDetails();
  return true;
}

bool VCommandItemCheckInfo::CopySuid() {
  if (!finding_ || finding_->elementKey.isEmpty()) return true;
  auto* data = new QMimeData;
  data->setText(finding_->elementKey);
  GetClipboard()->SetMimeData(data);
  return true;
}

bool VCommandItemCheckInfo::ClearAll() {
  ClearOutputView(kOutputViewConsistency);
  return true;
}

bool VCommandItemCheckInfo::SaveOutput() {
  VIMessageBoxRunner* runner = GetMessageBoxRunner();
  if (!runner) return true;
  VFileDialogRequest request;
  request.mode = VFileDialogRequest::Mode::Save;
  request.title = QStringLiteral("Save output to logfile.");
  request.filter = QStringLiteral("Log files (*.log)");
  request.defaultSuffix = QStringLiteral("log");
  request.overwritePrompt = true;
  const auto files = runner->FileDialog(request);
  if (!files || files->isEmpty()) return true;
  QString text = OutputViewText(kOutputViewConsistency);
  if (text.trimmed().isEmpty())
    text = FormatText(QStringLiteral("%-8s %-6s %-25s %-100s\n"),
                      {QString(), QStringLiteral("10000"), QString(), QStringLiteral("No findings, check successful!")});
  QSaveFile file(files->front());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text) || file.write(text.toUtf8()) < 0 || !file.commit()) {
    ShowErrorText(QStringLiteral("The log file %1 could not be written: %2").arg(files->front(), file.errorString()));
    return false;
  }
  return true;
}

bool VLibraryCategoryCommandItem::SelectAll() {
  AppMessageBox(QStringLiteral("Select all items"), MB_OK);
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

// ---- element sheets ----

ComPtr<VModelCollection> VCommandItemLibraryWnd::WorkspaceRootPackages() {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return {};
  ComPtr<VModelCollection> packages, roots;
  if (FAILED(model->GetElementsOfKind(kind::kPackage, &packages)) || !packages || FAILED(model->CreateCollection(&roots)) ||
      !roots)
    return {};
  int count = 0;
  packages->GetCount(&count);
  for (int i = 1; i <= count; ++i) {
    ComPtr<VModelObject> p, parent;
    if (FAILED(packages->GetItem(i, &p)) || !p) continue;
    int parentKind = 0;
    if (SUCCEEDED(p->GetParent(&parent)) && parent) parent->GetModelTypeId(&parentKind);
    if (parentKind != kind::kPackage) roots->Add(p.Get());
  }
  return roots;
}

bool VCommandItemLibraryWnd::IsEnabled(unsigned id) {
  if (id == cmd::kExportXml) {
    ComPtr<VModelCollection> roots = WorkspaceRootPackages();
    int count = 0;
    return roots && SUCCEEDED(roots->GetCount(&count)) && count > 0;
  }
  return VElementCommandItem::IsEnabled(id);
}

bool VCommandItemLibraryWnd::Execute(unsigned id, VWindowHandle parent) {
  if (id != cmd::kExportXml) return VElementCommandItem::Execute(id, parent);
  VWaitCursor wait;
  int count = 0;
  if (ComPtr<VModelCollection> roots = WorkspaceRootPackages(); roots && SUCCEEDED(roots->GetCount(&count)) && count >= 1)
    RunXmlExportDialog(roots.Get(), true, nullptr);
  return true;
}

ComPtr<VModelObject> SingleSheetElement(const VCommandItem& item) {
  const VSelection& selection = item.GetSelection();
  if (selection.size() != 1 || !selection.front().object) return {};
  ComPtr<VModelObject> element = selection.front().object->GetObject();
  return HasElementSheet(element.Get()) ? element : nullptr;
}
