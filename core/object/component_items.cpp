/*
 * Decides which commands a selected component type or component prototype offers, builds their
 * context menus and runs them. IsEnabled and Execute share one pattern: ids of the new-port table
 * are taken first, then a switch, then the base class. The actions ask their Can... test again
 * where a caller may have skipped it. A prototype passes new-port commands to a temporary command
 * item for its type, made by PrototypeTypeItem, and puts new components into that type. Model
 * reads run under VWspReadAccess, which is mostly closed before a dialog opens. Execute's true
 * means handled, not that something changed.
 */
#include "core/object/component_items.h"

#include <vector>

#include "core/bo/component_kinds.h"
#include "core/bo/model_access.h"
#include "core/object/connector_tracing_scope.h"
#include "core/object/change_set.h"
#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/neighbours/other_dialogs.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/dialog_config.h"
#include "core/object/layer_command_items.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/workspace_access.h"
#include "core/object/neighbours/property_dialogs.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"
#include "util/unique_names.h"

using namespace model_names;

namespace {

// The view code under which the shell opens a component type's editor.
constexpr int kComponentTypeEditor = 8;

bool IsCompositionObject(VModelObject* type) {
  // Null and a failed query both count as no composition. The function takes no read access
  // itself; its callers hold it.
  VARIANT_BOOL composition = VARIANT_FALSE;
  return type && SUCCEEDED(IsCompositionType(type, &composition)) && composition != VARIANT_FALSE;
}

// The sheet of the one selected element, editable as the item is.
bool RunSheetOfSingleSelection(const VCommandItem& item, VWindowHandle parent) {
  // Without a single element no sheet opens, yet the command still counts as handled.
  if (ComPtr<VModelObject> element = SingleSheetElement(item)) RunElementSheet(element.Get(), parent, item.IsEditable());
  return true;
}

// "New Component..." and a separator on top of the menu.
void InsertNewComponentEntry(VMenu* menu) {
  // Both go in at position 0, so the separator must be first: the command then pushes it down and
  // ends up above it.
  menu->InsertSeparator(0);
  menu->InsertCommand(0, component_cmd::kNewComponent, LoadResourceString(component_cmd::kNewComponentText));
}

// Neither read-only nor under a lock: the server takes writes to it.
bool IsWritableItem(VDataItem* item) { return item && !item->IsReadOnly() && !item->IsLocked(); }

// Whether a component type of the kind (its kind object's model type id; service proxy or not)
// takes ports of the new-port command.
bool KindTakesNewPort(int componentKind, bool serviceProxy, unsigned id) {
  // An application or sensor/actuator component takes every id but 37788, yet as a service proxy
  // takes 32940 alone; a parameter component takes 37788 alone. A kind without a case takes every
  // port command, so a kind with limits needs a case of its own.
  switch (componentKind) {
    case kind::kApplicationComponentKind:
    case kind::kSensorActuatorComponentKind:
      return serviceProxy ? id == 32940 : id != 37788;
    case kind::kServiceComponentKind: return false;
    case kind::kParameterComponentKind: return id == 37788;
    case kind::kNvBlockComponentKind: return id == 32943 || id == 32944 || id == 32950 || id == 32951 || id == 6224;
    default: return true;
  }
}

// The port interfaces of the workspace that the command offers: of its kind, and no service
// interface (calibration interfaces whatever their service flag).
VDataItemSet NewPortCandidates(VModel* model, const component_cmd::NewPortCommand& command) {
  VDataItemSet out;
  ComPtr<mr::objsrv::ICollection> all;
  // The caller must hold read access. A failed read here or below throws and ends the listing, so
  // the user is never shown a list that silently lacks interfaces.
  mr::com::ThrowIfFailed(model->GetElementsOfKind(kind::kPortInterface, &all));
  for (const ComPtr<VModelObject>& iface : vmodel::Items(all.Get())) {
    QVariant interfaceKind, service;
    mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::InterfaceKind, &interfaceKind));
    // Tested before the service flag, which is therefore read only for interfaces that can still
    // be offered.
    if (interfaceKind.toInt() != command.interfaceKind) continue;
    if (command.interfaceKind != 3) {
      mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::IsService, &service));
      if (service.toBool()) continue;
    }
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(iface.Get())) out.insert(item);
  }
  return out;
}

}  // namespace

const component_cmd::NewPortCommand* component_cmd::FindNewPortCommand(unsigned id) {
  // Besides finding the entry, this is the test for a new-port id used by IsEnabled and Execute:
  // null sends the id on to their switch. The pointer leads into the table, so nobody has to free
  // it.
  for (const NewPortCommand& c : kNewPortCommands)
    if (c.id == id) return &c;
  return nullptr;
}

void InsertNewPortPopup(VMenu* menu, int at, const std::function<bool(unsigned id)>& offered) {
  if (!menu) return;
  auto popup = std::make_shared<VMenu>();
  // An empty function offers all table commands; otherwise it is asked once per id, and refused
  // ones are left out, not greyed. The two blueprint entries below are added without asking it.
  for (const component_cmd::NewPortCommand& c : component_cmd::kNewPortCommands)
    if (!offered || offered(c.id)) popup->AppendCommand(c.id, LoadResourceString(c.text));
  popup->AppendSeparator();
  popup->AppendCommand(component_cmd::kNewPortFromBlueprintP, LoadResourceString(component_cmd::kNewPortFromBlueprintPText));
  popup->AppendCommand(component_cmd::kNewPortFromBlueprintR, LoadResourceString(component_cmd::kNewPortFromBlueprintRText));
  menu->InsertPopup(at, LoadResourceString(component_cmd::kNewPortPopupText), popup);
}

bool ChooseNewPortSources(VDataItemSet& candidates, int caption, VWindowHandle parent, VDataItemSet* chosen) {
  // Tells the user why nothing can be chosen instead of opening an empty dialog. The caller sees
  // false, just as after a cancel.
  if (candidates.empty()) {
    ShowInfoMessage(component_cmd::kNoSuitableInterfacesText);
    return false;
  }
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  // Several interfaces may be picked in one go; NewPortPrototype makes a port for each.
  config->SetSingleSelection(false);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(true);
  return RunDataSelectDialog({&candidates, config, LoadResourceString(caption), parent}, chosen) == IDOK;
}

int RunNewComponentPrototypeSheet(const VSmartPtr<VDataItem>& owner, VWindowHandle parent,
                                  ComPtr<VModelObject>* created) {
  // Cleared before the first return, so the caller never reads an old value when there is no owner
  // and the result is -1.
  if (created) *created = nullptr;
  if (!owner) return -1;
  VSmartPtr<VDialogConfig> config(new VComponentPrototypeDlgConfig);
  config->SetOwner(owner);
  const int result = VPropSheetRequest(QStringLiteral("VComponentPrototypePropSheet"), config, parent).DoModal();
  // The sheet names the prototype it made as the configuration's object.
  if (created && config->GetObject()) *created = config->GetObject()->GetObject();
  return result;
}

// ---- component types ---------------------------------------------------------------------

bool VCommandItemComponentType::IsComposition() {
  VSmartPtr<VDataItem> first = GetFirstObject();
  // The kind is checked on the item first, which spares read access for selections that cannot be
  // a composition.
  if (!first || first->GetTypeId() != kind::kComponentType) return false;
  VWspReadAccess access;
  return IsCompositionObject(first->GetObject().Get());
}

bool VCommandItemComponentType::CanNewComponentPrototype() {
  // A new component goes into exactly one composition, so two selected types are refused even if
  // both could take it.
  if (selection_.size() != 1 || !IsEditable()) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  return first && IsWritableItem(first.Get()) && IsComposition();
}

bool VCommandItemComponentType::CanNewPortPrototype(unsigned id) {
  // Cheap tests on id and selection come before read access is taken. An id outside the new-port
  // table is false here, whatever the selection.
  if (!component_cmd::FindNewPortCommand(id) || selection_.size() != 1 || !IsEditable()) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  ComPtr<VModelObject> type = first ? first->GetObject() : nullptr;
  if (!type || first->GetTypeId() != kind::kComponentType) return false;
  VWspReadAccess access;
  ComPtr<VModelObject> kindObject;
  // The kind object carries the id that KindTakesNewPort switches on; without one the rules cannot
  // be applied and the answer is no.
  if (!bo::Answers<mr::objsrv::IComponentType>(type.Get()) || FAILED(bo::GetComponentKindObject(type.Get(), &kindObject)) ||
      !kindObject)
    return false;
  if (!IsWritableItem(first.Get())) return false;
  // Starts as false, so a type counts as a service proxy only when the flag is read as
  // VARIANT_TRUE.
  VARIANT_BOOL proxy = VARIANT_FALSE;
  bo::ReadBool(type.Get(), mr::objsrv::Prop::ComponentCategoryFlag3, &proxy);
  return KindTakesNewPort(vmodel::TypeId(kindObject.Get()), proxy == VARIANT_TRUE, id);
}

bool VCommandItemComponentType::NewPortPrototype(unsigned id, VWindowHandle parent) {
  // Runs in four steps: find candidates, let the user choose, create the ports in one change set,
  // then announce them. False is returned only when there is no model; a cancelled choice or an
  // unsuitable selection counts as handled.
  const component_cmd::NewPortCommand* command = component_cmd::FindNewPortCommand(id);
  VSmartPtr<VDataItem> first = GetFirstObject();
  ComPtr<VModelObject> type = first ? first->GetObject() : nullptr;
  // A component type, or an ECU composition (whose item decides what it takes).
  if (!command || !type ||
      (!bo::Answers<mr::objsrv::IComponentType>(type.Get()) && vmodel::TypeId(type.Get()) != kind::kEcuSwComposition))
    return true;
  // The main menus ask before they run a command; a caller that does not finds the type as
  // it is.
  if (!CanNewPortPrototype(id)) return true;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return false;
  VDataItemSet candidates;
  {
    // This scope ends read access before the dialog opens, so the workspace is not held while the
    // user thinks. It is taken anew for the creation below.
    VWspReadAccess access;
    candidates = NewPortCandidates(model.Get(), *command);
  }
  VDataItemSet chosen;
  if (!ChooseNewPortSources(candidates, command->caption, parent, &chosen)) return true;
  VWaitCursor wait;
  VWspReadAccess access;
  // The names are gathered after the dialog, so ports added to the type while it was open are
  // counted as well.
  QStringList used;
  for (const ComPtr<VModelObject>& port : vmodel::Children(type.Get(), kind::kPortPrototype)) used << vmodel::ShortName(port.Get());
  // Every port or none: a refused one takes back those made before it.
  const std::vector<VSmartPtr<VDataItem>> made = RunInChangeSet([&] {
    std::vector<VSmartPtr<VDataItem>> ports;
    for (const VSmartPtr<VDataItem>& item : chosen) {
      ComPtr<VModelObject> iface = item ? item->GetObject() : nullptr;
      const QString base = iface ? vmodel::ShortName(iface.Get()) : QString();
      // An interface without a name gives no base for the port's name and is passed over.
      if (base.isEmpty()) continue;
      const QString name = MakeUniqueName(used, base);
      if (name.isEmpty()) continue;
      // The port goes under the component type, with 1 for a command marked as required and 0
      // otherwise, followed by the interface it is made from.
      VSmartPtr<VDataItem> port = GetDataManager()->CreateElement(kind::kPortPrototype, type.Get(), name,
                                                                  {command->required ? 1 : 0, iface.Get()});
      ComPtr<VModelObject> element = port ? port->GetObject() : nullptr;
      if (!element || !bo::Answers<mr::objsrv::IPortPrototype>(element.Get())) continue;
      // Adding each new name keeps the ports of one run apart: of two chosen interfaces both
      // called Speed, the second finds that name used and gets another.
      used << name;
      ports.push_back(port);
    }
    return ports;
  });
  // Built only after the change set has returned. If that throws, nothing is announced, so
  // listeners do not hear of ports that were taken back.
  VSmartPtr<VCreatePortPrototypeNotifyMessage> message(new VCreatePortPrototypeNotifyMessage);
  for (const VSmartPtr<VDataItem>& port : made) message->AddItem(port, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

bool VCommandItemComponentType::CanDrawConnector() {
  // Unlike a new component, this does not ask for a composition: one writable item in an editable
  // selection is enough.
  if (selection_.size() != 1 || !IsEditable()) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  return first && IsWritableItem(first.Get());
}

bool VCommandItemComponentType::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  // Since most entries go in at position 0, the code reads from bottom to top. An empty menu ends
  // as: the twelve port commands, separator, copy, paste, separator, admin data, separator,
  // properties. Entries already in the menu end up between admin data and the last separator.
  menu->AppendSeparator();
  menu->InsertCommand(0, cmd::kAdminData, LoadResourceString(42015));
  menu->AppendCommand(cmd::kProperties, LoadResourceString(6008));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kPaste, LoadResourceString(8361));
  menu->InsertCommand(0, cmd::kCopy, LoadResourceString(8362));
  menu->InsertSeparator(0);
  // Sender first, the trigger receiver before the trigger sender; each inserted on top.
  constexpr unsigned kMenuOrder[] = {32941, 32940, 32944, 32943, 37788, 37787, 6226, 6224, 32951, 32950, 36580, 36579};
  // Walking the list backwards while inserting on top leaves 32941 first. Each id must exist in
  // the new-port table, because the lookup result is used without a null test.
  for (auto at = std::rbegin(kMenuOrder); at != std::rend(kMenuOrder); ++at)
    menu->InsertCommand(0, *at, LoadResourceString(component_cmd::FindNewPortCommand(*at)->text));
  return true;
}

bool VCommandItemComponentType::IsEnabled(unsigned id) {
  if (component_cmd::FindNewPortCommand(id)) return CanNewPortPrototype(id);
  switch (id) {
    case component_cmd::kDrawConnector: return CanDrawConnector();
    case component_cmd::kPurgeConnectors: return CanPurgeConnectors();
    case component_cmd::kAutoCreateConnectors: return CanAutoCreateConnectors();
    case cmd::kSelectionProperties: return true;
    case cmd::kOpen:
    // One selected entry does not promise an object, so both are asked for.
    case cmd::kProperties: return selection_.size() == 1 && GetFirstObject();
    case cmd::kConnectorTracing: return selection_.size() == 1;
    case component_cmd::kNewComponent: return CanNewComponentPrototype();
    // Offered without a look at the selection; Execute tests the kind before it sets the default.
    case kCmdSetAsDefaultComponentType: return true;
    default: return VElementCommandItem::IsEnabled(id);
  }
}

bool VCommandItemComponentType::Execute(unsigned id, VWindowHandle parent) {
  // Has to come before the switch, which has no cases for the port ids and would pass them to the
  // base class.
  if (component_cmd::FindNewPortCommand(id)) return NewPortPrototype(id, parent);
  switch (id) {
    case cmd::kProperties: return EditProperties(parent);
    case cmd::kOpen: return OpenEditor();
    case cmd::kConnectorTracing: return ShowConnectorTracing(parent);
    case component_cmd::kNewComponent: return NewComponentPrototype(parent);
    case kCmdSetAsDefaultComponentType:
      if (GetFirstObject() && GetFirstObject()->GetTypeId() == mr::objsrv::kind::kComponentType)
        SetDefaultComponentType(GetFirstObject());
      return true;
    default: return VElementCommandItem::Execute(id, parent);
  }
}

bool VCommandItemComponentType::CheckAppliedChanges() {
  // A default component type that is gone is dropped first, so the base class's check already runs
  // without it.
  ForgetVanishedDefaultComponentType();
  return VElementCommandItem::CheckAppliedChanges();
}

bool VCommandItemComponentType::CheckPendingChanges() {
  // The base class decides first. If it refuses, the user is not asked about deleting the default
  // component type, as the change will not happen anyway.
  return VElementCommandItem::CheckPendingChanges() && AskDefaultComponentTypeDeletion(GetPendingChanges().deletions);
}

bool VCommandItemComponentType::EditProperties(VWindowHandle parent) { return RunSheetOfSingleSelection(*this, parent); }

bool VCommandItemComponentType::OpenEditor() {
  if (selection_.size() != 1) return true;
  VSmartPtr<VDataItem> first = GetFirstObject();
  VWspReadAccess access;
  // The shell opens the type's editor, or brings it to the front.
  if (ComPtr<VModelObject> type = first ? first->GetObject() : nullptr) OpenObjectInEditor(type.Get(), nullptr, kComponentTypeEditor);
  return true;
}

bool VCommandItemComponentType::ShowConnectorTracing(VWindowHandle parent) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (selection_.size() == 1 && first) ShowConnectorTracingOf(first->GetObject().Get(), parent);
  return true;
}

bool VCommandItemComponentType::NewComponentPrototype(VWindowHandle parent) {
  // Asked again because a caller may run the command without IsEnabled; a refusal opens no sheet
  // and still counts as handled.
  if (!CanNewComponentPrototype()) return true;
  RunNewComponentPrototypeSheet(GetFirstObject(), parent);
  return true;
}

VSmartPtr<VCommandItemComponentType> PrototypeTypeItem(VCommandItem& item) {
  VSmartPtr<VDataItem> first = item.GetFirstObject();
  // Null for anything but exactly one component prototype, which callers take as "no port commands
  // here".
  if (item.GetSelection().size() != 1 || !first || first->GetTypeId() != kind::kComponentPrototype) return nullptr;
  ComPtr<VModelObject> prototype = first->GetObject();
  ComPtr<VModelObject> type;
  VSmartPtr<VDataItem> typeItem;
  {
    VWspReadAccess access;
    // Only S_OK counts: a success code such as S_FALSE, or a null reference, is treated as a
    // prototype without a type.
    if (!prototype || prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type) return nullptr;
    typeItem = GetDataManager()->CreateTypedDataItem(type.Get());
  }
  if (!typeItem) return nullptr;
  VSmartPtr<VCommandItemComponentType> typeCommands(new VCommandItemComponentType(typeItem));
  // The prototype's own state is carried over: under a read-only or locked prototype the type's
  // commands are refused even if the type is writable. The type's own state is tested later, in
  // CanNewPortPrototype.
  typeCommands->SetEditable(item.IsEditable() && IsWritableItem(first.Get()));
  return typeCommands;
}

bool VCommandItemComponentType_SWDExplorer::BuildContextMenu(VMenu* menu) {
  // The standard entries go in first, so that the new-component entry, inserted at position 0,
  // stands above them. If they cannot be added, the menu is given up.
  if (!menu || !AppendStandardMenu(menu, 0x10)) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (first && first->GetRelatedTypeId() == kind::kCompositionKind) InsertNewComponentEntry(menu);
  return true;
}

bool VCommandItemComponentType_SWDExplorer::IsEnabled(unsigned id) {
  switch (id) {
    case cmd::kExportXmlDebug:
    case cmd::kExportXml:
    case cmd::kExportMcf: return bool(GetFirstObject());
    // Deleting needs the context the first item was selected in, whereas the exports above need
    // only the item.
    case cmd::kDelete: return bool(GetFirstContext());
    default: return VCommandItemComponentType::IsEnabled(id);
  }
}

// ---- component prototypes ------------------------------------------------------------------

ComPtr<VModelObject> VCommandItemComponentPrototype::PrototypeType() {
  // Takes no read access itself, so callers must hold it. Several selected prototypes give null,
  // as there is no single type to answer with.
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (selection_.size() != 1 || !first || first->GetTypeId() != kind::kComponentPrototype) return nullptr;
  ComPtr<VModelObject> prototype = first->GetObject();
  ComPtr<VModelObject> type;
  if (!prototype || prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK) return nullptr;
  return type;
}

bool VCommandItemComponentPrototype::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || first->GetTypeId() != kind::kComponentPrototype) return false;
  VWspReadAccess access;
  AppendStandardMenu(menu, 0x11);
  const ComPtr<VModelObject> type = PrototypeType();
  // The type decides, not the prototype: only one whose type is a composition can receive a
  // component.
  if (type && IsCompositionObject(type.Get())) InsertNewComponentEntry(menu);
  return bool(type);
}

bool VCommandItemComponentPrototype::CanNewComponentPrototype() {
  if (!IsEditable()) return false;
  VWspReadAccess access;
  const ComPtr<VModelObject> type = PrototypeType();
  // The read-only test is on the type because the new component is stored there. PrototypeType can
  // return null, so it is tested first.
  return type && !vmodel::IsReadOnly(type.Get()) && IsCompositionObject(type.Get());
}

bool VCommandItemComponentPrototype::IsEnabled(unsigned id) {
  if (component_cmd::FindNewPortCommand(id)) {
    // The prototype has no port rules of its own. The temporary item applies those of its type,
    // and without a type the command is off.
    VSmartPtr<VCommandItemComponentType> type = PrototypeTypeItem(*this);
    return type && type->IsEnabled(id);
  }
  switch (id) {
    case component_cmd::kNewComponent: return CanNewComponentPrototype();
    case cmd::kOpen: return selection_.size() == 1 && GetFirstObject();
    case cmd::kProperties:
    case cmd::kConnectorTracing: return selection_.size() == 1;
    default: return VCommandItem::IsEnabled(id);
  }
}

bool VCommandItemComponentPrototype::Execute(unsigned id, VWindowHandle parent) {
  if (component_cmd::FindNewPortCommand(id)) {
    VSmartPtr<VCommandItemComponentType> type = PrototypeTypeItem(*this);
    // With no type there is nothing to run, and the command counts as handled.
    return !type || type->Execute(id, parent);
  }
  switch (id) {
    case cmd::kProperties: return EditProperties(parent);
    case component_cmd::kNewComponent: return NewComponentPrototype(parent);
    case cmd::kOpen: return OpenTypeEditor();
    case cmd::kConnectorTracing: return ShowConnectorTracing(parent);
    default: return VCommandItem::Execute(id, parent);
  }
}

bool VCommandItemComponentPrototype::CanDelete() {
  if (selection_.empty()) return false;
  VWspReadAccess access;
  ComPtr<VModelObject> composition;
  for (const VSelectionEntry& e : selection_) {
    ComPtr<VModelObject> prototype = e.object ? e.object->GetObject() : nullptr;
    // One unsuitable entry refuses the whole selection, so a delete never covers just part of it.
    // Read-only and locked prototypes are unsuitable.
    if (!prototype || e.object->GetTypeId() != kind::kComponentPrototype || !IsWritableItem(e.object.Get())) return false;
    ComPtr<VModelObject> type, parent;
    if (prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type) return false;
    parent = vmodel::Parent(prototype.Get());
    if (!parent) return false;
    // The first parent sets the composition for the rest: two prototypes in A pass, one in A and
    // one in B do not. Keys are compared, not pointers, so two objects for the same element count
    // as equal.
    if (!composition) composition = parent;
    else if (vmodel::Key(composition.Get()) != vmodel::Key(parent.Get())) return false;
  }
  return true;
}

bool VCommandItemComponentPrototype::ShowConnectorTracing(VWindowHandle parent) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (selection_.size() == 1 && first && first->GetTypeId() == kind::kComponentPrototype)
    ShowConnectorTracingOf(first->GetObject().Get(), parent);
  return true;
}

bool VCommandItemComponentPrototype::EditProperties(VWindowHandle parent) { return RunSheetOfSingleSelection(*this, parent); }

bool VCommandItemComponentPrototype::NewComponentPrototype(VWindowHandle parent) {
  if (!CanNewComponentPrototype()) return true;
  VSmartPtr<VDataItem> owner;
  {
    VWspReadAccess access;
    // The owner is the prototype's type. Its item is made inside this scope so that read access is
    // released before the sheet runs; a null owner makes the sheet function return at once.
    owner = GetDataManager()->CreateTypedDataItem(PrototypeType().Get());
  }
  RunNewComponentPrototypeSheet(owner, parent);
  return true;
}

bool VCommandItemComponentPrototype::OpenTypeEditor() {
  // PrototypeType relies on this access. Without a type no editor opens, and the command still
  // counts as handled.
  VWspReadAccess access;
  // The shell opens the type's editor, or brings it to the front.
  if (const ComPtr<VModelObject> type = PrototypeType()) OpenObjectInEditor(type.Get(), nullptr, kComponentTypeEditor);
  return true;
}
