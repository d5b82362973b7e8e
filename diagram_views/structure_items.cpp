#include "diagram_views/structure_items.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/bo/component_kinds.h"
#include "core/object/change_set.h"
#include "core/object/connector_tracing_scope.h"
#include "core/object/data_item_kinds.h"
#include "core/constants/workspace_option_keys.h"
#include "core/object/data_manager.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "dialogs/signals/e2e_protection_commands.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/components/select_component_port_dialog.h"
#include "dialogs/connectors/auto_connect_commands.h"
#include "dialogs/ports/adapt_port_dialog.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/ports/blueprint_port_follow_up.h"
#include "dialogs/ports/port_strings.h"
#include "dialogs/ports/port_row_commands.h"
#include "dialogs/ports/connector_commands.h"
#include "dialogs/select_dialog.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/structure_sheets.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"
#include "util/unique_names.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

namespace {

int TypeOf(IElement* e) {
  int type = -1;
  if (e) e->GetModelTypeId(&type);
  return type;
}

// The element wrapped as an item of the class, when it is of the model type.
template <class T>
VSmartPtr<VDataItem> ItemOfType(IElement* e, int type) {
  return e && TypeOf(e) == type ? VDataManager::Wrap<T>(e) : nullptr;
}

std::shared_ptr<VMenu> PopupOf(std::initializer_list<std::pair<unsigned, int>> entries) {
  auto popup = std::make_shared<VMenu>();
  for (const auto& [id, text] : entries) {
    if (id == 0) popup->AppendSeparator();
    else popup->AppendCommand(id, LoadResourceString(text));
  }
  return popup;
}

void Broadcast(VNotifyMessage* message) {
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message));
}

bool IsServiceProxyType(IElement* type) {
  VARIANT_BOOL proxy = VARIANT_FALSE;
  return type && SUCCEEDED(bo::ReadBool(type, mr::objsrv::Prop::ComponentCategoryFlag3, &proxy)) && proxy == VARIANT_TRUE;
}

// Whether a blueprint of the interface kind may give a port of the command to a type of the kind
// object (its model type id).
bool KindTakesBlueprint(int componentKind, bool serviceProxy, unsigned id, int interfaceKind) {
  if (serviceProxy && interfaceKind != 1) return false;
  switch (componentKind) {
    case kind::kNvBlockComponentKind: return interfaceKind == 5;
    case kind::kParameterComponentKind: return interfaceKind == 3;
    case kind::kCompositionKind: return true;
    default: return !(id == component_cmd::kNewPortFromBlueprintR && interfaceKind == 3);
  }
}

// The blueprints of the workspace that give a port of the command to the type: each with a
// port interface that is no service interface, and, by kind, one the type takes.
VDataItemSet BlueprintCandidates(VModel* model, IElement* type, int componentKind, bool byKind, unsigned id) {
  VDataItemSet out;
  const bool proxy = byKind && IsServiceProxyType(type);
  ComPtr<mr::objsrv::ICollection> all;
  mr::com::ThrowIfFailed(model->GetElementsOfKind(kind::kPortPrototypeBlueprint, &all));
  for (const ComPtr<IElement>& blueprint : vmodel::Items(all.Get())) {
    if (!bo::Answers<mr::objsrv::IPortPrototypeBlueprint>(blueprint.Get())) continue;
    ComPtr<IElement> iface;
    if (blueprint->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK || !iface) continue;
    QVariant interfaceKind, service;
    mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::InterfaceKind, &interfaceKind));
    mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::IsService, &service));
    if (service.toBool()) continue;
    if (byKind && !KindTakesBlueprint(componentKind, proxy, id, interfaceKind.toInt())) continue;
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(blueprint.Get())) out.insert(item);
  }
  return out;
}

// Neither read-only nor under a lock: the server takes new ports in it.
bool TakesWrites(VDataItem* item) { return item && !item->IsReadOnly() && !item->IsLocked(); }

// Thrown inside the change set when the mapping set makes no mapping: the set is reverted.
struct NoBlueprintMapping {};

}  // namespace

bool blueprint_ports::TakesBlueprintPorts(VDataItem* item) { return TakesWrites(item); }

bool IsPortOfOrdinaryInterface(const VSelectionEntry& entry) {
  if (!entry.object || entry.object->GetTypeId() != kind::kPortPrototype) return false;
  VWspReadAccess access;
  ComPtr<IElement> port = entry.object->GetObject(), iface;
  if (!port || port->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK || !iface) return false;
  QVariant service;
  mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::IsService, &service));
  return !service.toBool();
}

namespace {

// The model type id of the type's kind object, -1 without one.
int ComponentKindOf(IElement* type) {
  ComPtr<IElement> kindObject;
  if (!type || FAILED(bo::GetComponentKindObject(type, &kindObject)) || !kindObject) return -1;
  return TypeOf(kindObject.Get());
}

// The kinds of component whose prototypes a composition's frame takes; an NV block component is
// placed only from its type.
bool FramePlacesKind(int componentKind, bool fromType) {
  switch (componentKind) {
    case kind::kApplicationComponentKind:
    case kind::kSensorActuatorComponentKind:
    case kind::kCompositionKind:
    case kind::kParameterComponentKind: return true;
    case kind::kNvBlockComponentKind: return fromType;
    default: return false;
  }
}

// The port interface of a pasted interface, or of a blueprint that names one; null otherwise.
ComPtr<IElement> InterfaceOfInContextEntry(const VSelectionEntry& entry) {
  const int type = entry.object ? entry.object->GetTypeId() : -1;
  ComPtr<IElement> e = entry.object ? entry.object->GetObject() : nullptr, iface;
  if (!e) return nullptr;
  if (type == kind::kPortInterface) return bo::Answers<mr::objsrv::IPortInterface>(e.Get()) ? e : nullptr;
  if (type != kind::kPortPrototypeBlueprint || !bo::Answers<mr::objsrv::IPortPrototypeBlueprint>(e.Get()) ||
      e->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK)
    return nullptr;
  return iface;
}

bool IsServiceInterface(IElement* iface) {
  QVariant service;
  mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::IsService, &service));
  return service.toBool();
}

}  // namespace

bool FrameAdoptsObject(const VSelectionEntry& entry) {
  if (IsPortOfOrdinaryInterface(entry)) return true;
  if (!entry.object || entry.object->GetTypeId() != kind::kComponentPrototype) return false;
  VWspReadAccess access;
  ComPtr<IElement> prototype = entry.object->GetObject(), type;
  if (!prototype || prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type) return false;
  return FramePlacesKind(ComponentKindOf(type.Get()), false);
}

bool FrameAdoptsInContext(const VSelectionEntry& entry) {
  if (!entry.object) return false;
  VWspReadAccess access;
  if (entry.object->GetTypeId() == kind::kComponentType) {
    ComPtr<IElement> type = entry.object->GetObject();
    return type && FramePlacesKind(ComponentKindOf(type.Get()), true);
  }
  ComPtr<IElement> iface = InterfaceOfInContextEntry(entry);
  return iface && !IsServiceInterface(iface.Get());
}

bool PortDiagramAdoptsInContext(const VSelectionEntry& entry, VDataItem* target) {
  VWspReadAccess access;
  ComPtr<IElement> iface = InterfaceOfInContextEntry(entry);
  if (!iface || IsServiceInterface(iface.Get())) return false;
  auto* typeItem = dynamic_cast<VComponentTypeDataItem*>(target);
  ComPtr<IElement> type = typeItem ? typeItem->GetObject() : nullptr;
  if (!type || !bo::Answers<mr::objsrv::IComponentType>(type.Get())) return false;
  QVariant interfaceKind;
  mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::InterfaceKind, &interfaceKind));
  const int f = interfaceKind.toInt();
  switch (typeItem->GetRelatedTypeId()) {
    case kind::kParameterComponentKind: return f == 3;
    case kind::kNvBlockComponentKind:
      return f == 5 || f == 2 || (f == 1 && !vmodel::Children(iface.Get(), kind::kDataElement).empty());
    default: return !IsServiceProxyType(type.Get()) || f == 1;
  }
}

bool RefusedAsPrototype(IElement* type, IElement* composition) {
  ComPtr<mr::objsrv::IRuleCheck> rules = ComponentRuleCheck(type);
  if (!composition || !rules) return false;
  ComPtr<mr::objsrv::IRuleCheckResult> answer;
  int code = mr::objsrv::kRuleAllowed;
  QString text;
  if (FAILED(rules->CanInstantiate(type, composition, &answer)) || !answer || FAILED(answer->GetCode(&code)) ||
      code != mr::objsrv::kRuleRefusesPrototype)
    return false;
  answer->GetText(&text);
  ShowErrorText(text);
  return true;
}

bool VCommandItemContextComponentType_SWDStructureGraphic::CheckPendingChanges() {
  if (!VCommandItemComponentType::CheckPendingChanges()) return false;
  return !WouldContainItself() && blueprint_follow_up::ApprovePending(GetPendingChanges());
}

// A pasted prototype, or a pasted component type placed as one, whose type holds the composition
// the frame shows (or is it): the paste is refused with the model service's text.
bool VCommandItemContextComponentType_SWDStructureGraphic::WouldContainItself() {
  VWspReadAccess access;
  const auto refused = [](const ItemGroups& groups, int entryKind) {
    for (const auto& group : groups) {
      ComPtr<IElement> composition = group.key ? group.key->GetObject() : nullptr;
      if (!composition) continue;
      for (const VSmartPtr<VDataItem>& item : group.members) {
        ComPtr<IElement> e = item && item->GetTypeId() == entryKind ? item->GetObject() : nullptr, type = e;
        if (e && entryKind == kind::kComponentPrototype &&
            (e->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type))
          continue;
        if (type && RefusedAsPrototype(type.Get(), composition.Get())) return true;
      }
    }
    return false;
  };
  return refused(GetPendingChanges().copies, kind::kComponentPrototype) ||
         refused(GetPendingChanges().pasteDrops, kind::kComponentType);
}

bool blueprint_ports::TypeTakesBlueprintPort(IElement* type, unsigned id) {
  if (!IsBlueprintCommand(id) || !type) return false;
  VWspReadAccess access;
  return id == component_cmd::kNewPortFromBlueprintR || !IsServiceProxyType(type);
}

bool blueprint_ports::NewPortsFromBlueprints(IElement* type, unsigned id, bool byKind, VWindowHandle parent) {
  if (!IsBlueprintCommand(id)) return true;
  VBlueprintMappingController& mappings = VBlueprintMappingController::Instance();
  {
    VWspReadAccess access;
    if (!mappings.HasWritableDefaultMappingSet()) {
      ShowErrorMessage(port_text::kNoDefaultBlueprintMappingSet);
      return true;
    }
  }
  if (!type || !bo::Answers<mr::objsrv::IComponentType>(type)) return true;
  ComPtr<VModel> model = GetDataManager()->GetModel();
  if (!model) return false;
  VDataItemSet candidates;
  {
    VWspReadAccess access;
    ComPtr<IElement> kindObject;
    if (byKind && (FAILED(bo::GetComponentKindObject(type, &kindObject)) || !kindObject)) return true;
    candidates = BlueprintCandidates(model.Get(), type, kindObject ? TypeOf(kindObject.Get()) : -1, byKind, id);
  }
  VDataItemSet chosen;
  if (!ChooseNewPortSources(candidates, component_cmd::kSelectBlueprintsCaption, parent, &chosen)) return true;
  VWaitCursor wait;
  VWspReadAccess access;
  const bool required = id == component_cmd::kNewPortFromBlueprintR;
  QStringList used;
  for (const ComPtr<IElement>& port : vmodel::Children(type, kind::kPortPrototype)) used << vmodel::ShortName(port.Get());
  VSmartPtr<VCreateNotifyMessage> message(new VCreateNotifyMessage);
  try {
    // Every port with its mapping, or none.
    RunInChangeSet([&] {
      ComPtr<IElement> set = mappings.DefaultMappingSet();
      for (const VSmartPtr<VDataItem>& item : chosen) {
        ComPtr<IElement> blueprint = item ? item->GetObject() : nullptr;
        ComPtr<IElement> iface;
        if (!blueprint || blueprint->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK || !iface) continue;
        const QString base = vmodel::ShortName(blueprint.Get());
        if (base.isEmpty()) continue;
        const QString name = MakeUniqueName(used, base);
        if (name.isEmpty()) continue;
        VSmartPtr<VDataItem> port =
            GetDataManager()->CreateElement(kind::kPortPrototype, type, name, {required ? 1 : 0, iface.Get()});
        ComPtr<IElement> element = port ? port->GetObject() : nullptr;
        if (!element || !bo::Answers<mr::objsrv::IPortPrototype>(element.Get())) continue;
        used << name;
        message->AddItem(port, true);
        ComPtr<IElement> map = mappings.CreateMapping(set.Get(), blueprint.Get(), element.Get());
        VSmartPtr<VDataItem> mapItem = map ? VDataManager::WrapObject(map.Get()) : nullptr;
        if (!mapItem) throw NoBlueprintMapping{};
        message->AddItem(mapItem, true);
      }
    });
  } catch (const NoBlueprintMapping&) {
    return false;
  }
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

std::shared_ptr<VMenu> GraphicSettingsPopup() {
  return PopupOf({{vcmd::kShowGrid, dmenu::kShowGridText}, {vcmd::kSnapToGrid, 18004}, {vcmd::kGridProperties, dmenu::kGridPropertiesText},
                  {vcmd::kPageBounds, dmenu::kShowPageBoundsText}, {vcmd::kCanvasSize, 18001}, {vcmd::kOrthogonal, dmenu::kOrthogonalText}});
}

void InsertGraphicSettingsPopup(VMenu* menu, int at) {
  menu->InsertPopup(at, LoadResourceString(dmenu::kGraphicSettingsText), GraphicSettingsPopup());
}

namespace {
// "Navigate": into a prototype's type and out to the composition holding it, at the menu's top.
void InsertNavigatePopup(VMenu* menu) {
  auto navigate = std::make_shared<VMenu>();
  navigate->AppendCommand(scmd::kStepIn, LoadResourceString(61944));
  navigate->AppendCommand(scmd::kStepOut, LoadResourceString(61945));
  menu->InsertPopup(0, LoadResourceString(61946), navigate);
}
}  // namespace

void InsertDiagramMenuEntries(VMenu* menu, bool drawConnector, bool graphicSettings) {
  if (menu->Count() > 0) menu->InsertSeparator(0);
  if (graphicSettings) InsertGraphicSettingsPopup(menu, 0);
  menu->InsertCommand(0, scmd::kZoomOut, LoadResourceString(18075));
  menu->InsertCommand(0, scmd::kZoomIn, LoadResourceString(18074));
  menu->InsertSeparator(0);
  if (drawConnector) menu->InsertCommand(0, scmd::kDrawConnector, LoadResourceString(61941));
  menu->InsertCommand(0, scmd::kPanMode, LoadResourceString(18008));
  menu->InsertCommand(0, scmd::kSelectMode, LoadResourceString(18009));
}

bool BuildDiagramElementMenu(VCommandItem* item, VMenu* menu, unsigned flags) {
  if (!menu) return false;
  item->AppendStandardMenu(menu, flags);
  InsertDiagramMenuEntries(menu);
  return true;
}

VSmartPtr<VCommandItem> VDesignObjectList::CreateCommandItem() const {
  const int k = GetCommonKind();
  VSmartPtr<VObject> first = GetFirstDesignObject();
  if (k == -1 || !first) return nullptr;
  VSelection entries;
  BuildSelectionEntries(&entries);
  return ItemOfKind(k, entries, first.Get());
}

int VDesignObjectList::GetCommonKind() const {
  if (objects_.empty() || !objects_.front()) return -1;
  const int k = kindOf_(objects_.front().Get());
  for (const auto& o : objects_)
    if (kindOf_(o.Get()) != k) return -1;
  return k;
}

namespace {

// The end of an assembly connector's provider (end 1) or requester (end 2): the port and its
// context.
struct ConnectorSide {
  ComPtr<IElement> port, context;
};
ConnectorSide SideOf(IElement* connector, int end) {
  ConnectorSide s;
  if (!connector) return s;
  GetConnectorEnd(connector, end, &s.port, &s.context);
  // An outer end's context is the composition that holds the connector.
  if (s.port && !s.context) connector->GetParent(&s.context);
  return s;
}

}  // namespace

// ---- the frame ----

bool VCommandItemContextComponentType_SWDStructureGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || (first->GetTypeId() != kind::kComponentType && first->GetTypeId() != kind::kEcuSwComposition)) return false;
  // Inserted at the top in reverse, so that it reads: navigation and layout, usage and tracing,
  // modes, zoom, Show In, clipboard and delete, properties.
  menu->InsertCommand(0, cmd::kAdminData, QStringLiteral("Admin Data..."));
  menu->InsertCommand(0, cmd::kProperties, LoadResourceString(6008));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kDelete, LoadResourceString(6007));
  menu->InsertCommand(0, cmd::kPaste, QStringLiteral("Paste\tCtrl+V"));
  menu->InsertCommand(0, cmd::kCopy, QStringLiteral("&Copy\tCtrl+C"));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kShowInPlaceholder, LoadResourceString(57499));
  InsertDiagramMenuEntries(menu, true, true);
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kConnectorTracing, QStringLiteral("Connector &Tracing..."));
  menu->InsertCommand(0, cmd::kObjectUsage, LoadResourceString(16358));
  menu->InsertSeparator(0);
  auto layout = std::make_shared<VMenu>();
  layout->AppendCommand(scmd::kLayoutDelegation, LoadResourceString(61942));
  menu->InsertPopup(0, LoadResourceString(61943), layout);
  InsertNavigatePopup(menu);
  menu->InsertSeparator(0);
  auto connectors = std::make_shared<VMenu>();
  connectors->AppendCommand(scmd::kCompleteConnectors, LoadResourceString(61771));
  connectors->AppendCommand(scmd::kPurgeConnectors, LoadResourceString(61772));
  menu->InsertPopup(0, LoadResourceString(62216), connectors);
  InsertNewPortPopup(menu, 0, [this](unsigned id) { return OffersNewPort(id); });
  menu->InsertCommand(0, component_cmd::kNewComponent, LoadResourceString(component_cmd::kNewComponentText));
  return true;
}

bool VCommandItemContextComponentType_SWDStructureGraphic::CanEditConnectors() {
  if (!flag || IsTargetReadOnly()) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || first->GetTypeId() != kind::kComponentType) return false;
  ComPtr<IElement> composition;
  return SUCCEEDED(bo::GetComponentKindObject(first->GetObject().Get(), &composition)) && composition &&
         TypeOf(composition.Get()) == kind::kCompositionKind;
}

bool VCommandItemContextComponentType_SWDStructureGraphic::IsEnabled(unsigned id) {
  if (GetSelection().size() != 1) return false;
  switch (id) {
    case cmd::kOpen:
    case scmd::kStepIn:
    case cmd::kDelete: return false;
    case scmd::kStepOut:
    case scmd::kDefaultAction: return true;
    case scmd::kCompleteConnectors:
    case scmd::kPurgeConnectors: return CanEditConnectors();
    case component_cmd::kNewComponent: return flag && CanNewComponentPrototype();
    case component_cmd::kDrawConnector: return flag && CanDrawConnector();
    case component_cmd::kNewPortFromBlueprintR:
    case component_cmd::kNewPortFromBlueprintP: return CanNewPortFromBlueprint(id);
    default:
      // The new ports need the structure-editing flag too.
      if (component_cmd::FindNewPortCommand(id)) return flag && CanNewPortPrototype(id);
      return VCommandItemComponentType::IsEnabled(id);
  }
}

bool VCommandItemContextComponentType_SWDStructureGraphic::Execute(unsigned id, VWindowHandle parent) {
  if (GetSelection().size() != 1) return true;
  switch (id) {
    case cmd::kOpen:
    case scmd::kStepIn:
    case cmd::kDelete: return true;
    case scmd::kStepOut:
    case scmd::kDefaultAction: return StepOut();
    case scmd::kCompleteConnectors:
      if (flag) AutoCreateConnectors();
      return true;
    case scmd::kPurgeConnectors:
      if (flag) PurgeInconsistentConnectors();
      return true;
    case component_cmd::kNewComponent: return !flag || VCommandItemComponentType::Execute(id, parent);
    case component_cmd::kNewPortFromBlueprintR:
    // Asked again: a caller that did not ask finds the composition as it is.
    case component_cmd::kNewPortFromBlueprintP: return !CanNewPortFromBlueprint(id) || NewPortFromBlueprint(id, parent);
    default:
      if (component_cmd::FindNewPortCommand(id) && !flag) return true;
      return VCommandItemComponentType::Execute(id, parent);
  }
}

// ---- the frame of an ECU composition

bool VCommandItemGraphicECUComposition::IsEnabled(unsigned id) {
  if (id == kCmdSetAsDefaultComponentType) return true;
  if (GetSelection().size() != 1) return false;
  if (id == scmd::kCompleteConnectors || id == scmd::kPurgeConnectors) return flag && !IsTargetReadOnly();
  return VCommandItemContextComponentType_SWDStructureGraphic::IsEnabled(id);
}

bool VCommandItemGraphicECUComposition::CanNewComponentPrototype() {
  VSmartPtr<VDataItem> first = GetFirstObject();
  return GetSelection().size() == 1 && IsEditable() && first && first->GetTypeId() == kind::kEcuSwComposition &&
         !IsTargetReadOnly();
}

bool VCommandItemGraphicECUComposition::OffersNewPort(unsigned id) {
  switch (id) {
    case 32940:  // sender/receiver
    case 32941:
    case 36579:  // trigger
    case 36580:
      return true;
    case 32943:  // client/server, while data transformation is on
    case 32944: {
      ComPtr<mr::objsrv::IModel> model = GetDataManager()->GetModel();
      QString on;
      return model && SUCCEEDED(model->ReadSetting(kSectionMisc, kOptEnableDataTransformation, &on)) &&
             on.trimmed() == QLatin1String("1");
    }
    default:
      return false;
  }
}

bool VCommandItemGraphicECUComposition::CanNewPortPrototype(unsigned id) {
  return component_cmd::FindNewPortCommand(id) && OffersNewPort(id) && CanNewComponentPrototype();
}

bool VCommandItemGraphicECUComposition::Execute(unsigned id, VWindowHandle parent) {
  if (id != kCmdSetAsDefaultComponentType) return VCommandItemContextComponentType_SWDStructureGraphic::Execute(id, parent);
  if (GetFirstObject() && GetFirstObject()->GetTypeId() == kind::kEcuSwComposition) SetDefaultComponentType(GetFirstObject());
  return true;
}

bool VCommandItemGraphicECUComposition::CanDrawConnector() { return CanNewComponentPrototype(); }

bool VCommandItemContextComponentType_SWDStructureGraphic::CanNewPortFromBlueprint(unsigned id) {
  if (!blueprint_ports::IsBlueprintCommand(id) || GetSelection().size() != 1 || !flag) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  return TakesWrites(first.Get());
}

bool VCommandItemContextComponentType_SWDStructureGraphic::NewPortFromBlueprint(unsigned id, VWindowHandle parent) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  return blueprint_ports::NewPortsFromBlueprints(first ? first->GetObject().Get() : nullptr, id, false, parent);
}

bool VCommandItemContextComponentType_SWDStructureGraphic::CheckAppliedChanges() {
  return VCommandItemComponentType::CheckAppliedChanges() &&
         blueprint_follow_up::FinishPending(GetPendingChanges(), blueprint_follow_up::Place::kOwnPort,
                                            GetCreateMessage().Get(), blueprint_follow_up::CtrlOf(*this));
}

bool VCommandItemContextComponentType_SWDStructureGraphic::AutoCreateConnectors() {
  auto_connect_commands::AutoCreateConnectors(GetSelection());
  return true;
}

bool VCommandItemContextComponentType_SWDStructureGraphic::PurgeInconsistentConnectors() {
  auto_connect_commands::PurgeInconsistentConnectors(GetSelection());
  return true;
}

bool VCommandItemContextComponentType_SWDStructureGraphic::StepOut() {
  VSmartPtr<VDataItem> item = GetFirstObject();
  if (!item || item->GetTypeId() != kind::kComponentType) return true;
  VSmartPtr<VStepInHierarchyNotifyMessage> message(new VStepInHierarchyNotifyMessage);
  message->AddItem(item, nullptr, item, 1);
  Broadcast(message.Get());
  return true;
}

// ---- prototypes and ports ----

bool VCommandItemComponentPrototype_SWDStructureGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  // Entries already in the menu stay between "Admin Data..." and "Properties..."; the rest goes
  // in at the top, from the last group up.
  menu->InsertCommand(0, cmd::kAdminData, LoadResourceString(port_cmd::kAdminDataText));
  menu->AppendCommand(cmd::kProperties, LoadResourceString(6008));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kDelete, LoadResourceString(6007));
  menu->InsertCommand(0, cmd::kPaste, LoadResourceString(8361));
  menu->InsertCommand(0, cmd::kCopy, LoadResourceString(8362));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kShowInPlaceholder, LoadResourceString(57499));
  menu->InsertSeparator(0);
  InsertGraphicSettingsPopup(menu, 0);
  menu->InsertCommand(0, scmd::kZoomOut, LoadResourceString(18075));
  menu->InsertCommand(0, scmd::kZoomIn, LoadResourceString(18074));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, scmd::kPanMode, LoadResourceString(18008));
  menu->InsertCommand(0, scmd::kSelectMode, LoadResourceString(18009));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kConnectorTracing, LoadResourceString(16373));
  menu->InsertCommand(0, cmd::kObjectUsage, LoadResourceString(16358));
  menu->InsertSeparator(0);
  auto layout = std::make_shared<VMenu>();
  layout->AppendCommand(vcmd::kAlignLeft, LoadResourceString(61950));
  layout->AppendCommand(vcmd::kAlignRight, LoadResourceString(61949));
  layout->AppendCommand(vcmd::kAlignTop, LoadResourceString(dmenu::kAlignTopText));
  layout->AppendCommand(vcmd::kAlignBottom, LoadResourceString(dmenu::kAlignBottomText));
  layout->AppendSeparator();
  layout->InsertPopup(layout->Count(), LoadResourceString(dmenu::kArrangePortsText),
                      PopupOf({{vcmd::kAlignSpread, 61947}, {vcmd::kAlignPacked, 61948}, {0, 0},
                               {vcmd::kSortAscending, 61952}, {vcmd::kSortDescending, 61953},
                               {vcmd::kConnectedFirst, 18059}, {vcmd::kConnectedLast, 18060}}));
  layout->AppendSeparator();
  layout->AppendCommand(scmd::kShiftBlocksToSheet, LoadResourceString(18076));
  layout->AppendCommand(vcmd::kAutoLayoutPorts, LoadResourceString(18078));
  layout->AppendSeparator();
  layout->AppendCommand(scmd::kSaveSymbolAsDefault, LoadResourceString(61955));
  layout->AppendCommand(scmd::kReplaceSymbolWithDefault, LoadResourceString(61956));
  menu->InsertPopup(0, LoadResourceString(61943), layout);
  InsertNavigatePopup(menu);
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kOpen, LoadResourceString(3085));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, scmd::kCompletePrototypeConnectors, LoadResourceString(61771));
  menu->InsertCommand(0, port_cmd::kCompletePorts, LoadResourceString(61770));
  menu->InsertSeparator(0);
  InsertNewPortPopup(menu, 0);
  return true;
}

// The ports of the selected prototypes' types, as rows (port, none, prototype), each type's
// from its last port to its first.
VSelection VCommandItemComponentPrototype_SWDStructureGraphic::TypePortRows() const {
  VSelection rows;
  for (const VSelectionEntry& e : GetSelection()) {
    ComPtr<IElement> prototype = e.object ? e.object->GetObject() : nullptr, type;
    if (!prototype || !prototype.As<mr::objsrv::IComponentPrototype>() ||
        prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type)
      continue;
    const auto ports = vmodel::Children(type.Get(), kind::kPortPrototype);
    for (auto it = ports.rbegin(); it != ports.rend(); ++it)
      rows.emplace_back(GetDataManager()->CreateTypedDataItem(it->Get()), nullptr, e.object);
  }
  return rows;
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::CompletePorts() {
  if (!GetFirstParent()) return true;
  VSelection rows;
  {
    VWspReadAccess access;
    rows = TypePortRows();
  }
  return rows.empty() || port_row_commands::CompletePortPrototypes(rows);
}

// Step In goes into the one selected prototype (mode 0), Step Out from the first one (mode 1);
// the composition shown is the target of both.
bool VCommandItemComponentPrototype_SWDStructureGraphic::Step(int mode) {
  if (mode == 0 && GetSelection().size() != 1) return true;
  VSmartPtr<VDataItem> first = GetFirstObject(), parent = GetFirstParent();
  VWspReadAccess access;
  if (!first || !parent || !first->GetObject() || !first->GetObject().As<mr::objsrv::IComponentPrototype>())
    return true;
  VSmartPtr<VStepInHierarchyNotifyMessage> message(new VStepInHierarchyNotifyMessage);
  message->AddItem(first, nullptr, parent, mode);
  Broadcast(message.Get());
  return true;
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::CanNewPortFromBlueprint(unsigned id) {
  if (!blueprint_ports::IsBlueprintCommand(id) || GetSelection().size() != 1 || !IsEditable()) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || first->GetTypeId() != kind::kComponentPrototype || !TakesWrites(first.Get())) return false;
  ComPtr<IElement> type;
  {
    VWspReadAccess access;
    ComPtr<IElement> prototype = first->GetObject();
    if (!prototype || prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type ||
        !TakesWrites(GetDataManager()->CreateTypedDataItem(type.Get()).Get()))
      return false;
  }
  return blueprint_ports::TypeTakesBlueprintPort(type.Get(), id);
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::NewPortFromBlueprint(unsigned id, VWindowHandle parent) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  ComPtr<IElement> prototype = first ? first->GetObject() : nullptr;
  ComPtr<IElement> type;
  {
    VWspReadAccess access;
    if (!prototype || TypeOf(prototype.Get()) != kind::kComponentPrototype ||
        prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type)
      return false;
  }
  return blueprint_ports::NewPortsFromBlueprints(type.Get(), id, true, parent);
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::AcceptsLink(const VSelectionEntry& entry) {
  const int type = entry.object ? entry.object->GetTypeId() : -1;
  if (type != kind::kPortInterface && type != kind::kPortPrototypeBlueprint) return false;
  VWspReadAccess access;
  ComPtr<IElement> element = entry.object->GetObject(), iface = element;
  if (type == kind::kPortPrototypeBlueprint &&
      (!bo::Answers<mr::objsrv::IPortPrototypeBlueprint>(element.Get()) ||
       element->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK))
    return false;
  QVariant service;
  return iface && SUCCEEDED(iface->GetProperty(mr::objsrv::Prop::IsService, &service)) && !service.toBool();
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::CheckPendingChanges() {
  return VSheetPropertiesItem::CheckPendingChanges() && blueprint_follow_up::ApprovePending(GetPendingChanges());
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::CheckAppliedChanges() {
  return VSheetPropertiesItem::CheckAppliedChanges() &&
         blueprint_follow_up::FinishPending(GetPendingChanges(), blueprint_follow_up::Place::kPrototypeType,
                                            GetCreateMessage().Get(), blueprint_follow_up::CtrlOf(*this));
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::IsEnabled(unsigned id) {
  if (blueprint_ports::IsBlueprintCommand(id)) return CanNewPortFromBlueprint(id);
  if (component_cmd::FindNewPortCommand(id)) {
    VSmartPtr<VCommandItemComponentType> type = PrototypeTypeItem(*this);
    return type && type->IsEnabled(id);
  }
  if (id == scmd::kSaveSymbolAsDefault || id == scmd::kReplaceSymbolWithDefault || id == scmd::kShiftBlocksToSheet)
    return !IsTargetReadOnly();
  if (id == scmd::kCompletePrototypeConnectors) return connector_commands::CanCompleteConnectors(GetSelection());
  if (id == port_cmd::kCompletePorts) return IsFirstParentWritable();
  if (id == cmd::kOpen || id == scmd::kStepIn) return GetSelection().size() == 1;
  if (id == scmd::kStepOut || id == scmd::kDefaultAction) return true;
  if (id == cmd::kConnectorTracing) return GetSelection().size() == 1;
  return VSheetPropertiesItem::IsEnabled(id);
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::Execute(unsigned id, VWindowHandle parent) {
  if (blueprint_ports::IsBlueprintCommand(id)) return !CanNewPortFromBlueprint(id) || NewPortFromBlueprint(id, parent);
  // New ports go to the prototype's type.
  if (component_cmd::FindNewPortCommand(id)) {
    VSmartPtr<VCommandItemComponentType> type = PrototypeTypeItem(*this);
    return !type || type->Execute(id, parent);
  }
  if (id == scmd::kSaveSymbolAsDefault || id == scmd::kReplaceSymbolWithDefault || id == scmd::kShiftBlocksToSheet)
    return true;
  if (id == port_cmd::kCompletePorts) return !IsFirstParentWritable() || CompletePorts();
  if (id == scmd::kStepIn || id == scmd::kDefaultAction) return Step(0);
  if (id == scmd::kStepOut) return Step(1);
  if (id == scmd::kCompletePrototypeConnectors) {
    if (connector_commands::CanCompleteConnectors(GetSelection())) auto_connect_commands::CompleteConnectors(GetSelection());
    return true;
  }
  if (id == cmd::kConnectorTracing) {
    // The tracing of the prototype's component type.
    VSmartPtr<VDataItem> first = GetFirstObject();
    if (GetSelection().size() == 1 && first) ShowConnectorTracingOf(first->GetObject().Get(), parent);
    return true;
  }
  return VSheetPropertiesItem::Execute(id, parent);
}

// ---- ports ----

namespace {

}  // namespace

int InsertPortViewEntries(VMenu* menu, int at, unsigned zoomOut, int zoomOutText) {
  const auto add = [&](unsigned id, int text) { menu->InsertCommand(at++, id, LoadResourceString(text)); };
  menu->InsertSeparator(at++);
  add(cmd::kObjectUsage, 16358);
  add(cmd::kConnectorTracing, port_cmd::kConnectorTracingText);
  menu->InsertSeparator(at++);
  add(scmd::kSelectMode, 18009);
  add(scmd::kPanMode, 18008);
  menu->InsertSeparator(at++);
  add(scmd::kZoomIn, 18074);
  add(zoomOut, zoomOutText);
  menu->InsertSeparator(at++);
  add(cmd::kShowInPlaceholder, 57499);
  menu->InsertSeparator(at++);
  add(cmd::kCopy, port_cmd::kCopyText);
  add(cmd::kPaste, port_cmd::kPasteText);
  add(cmd::kDelete, 6007);
  menu->InsertSeparator(at++);
  return at;
}

namespace {

// The menu of a port on a structure diagram, above what the menu holds: the port commands, the
// annotation, navigation and layout popups, usage and tracing, the modes and zoom steps, Show In,
// the clipboard and the element's own entries.
void BuildStructurePortMenu(VMenu* menu, bool included) {
  int at = 0;
  const auto add = [&](unsigned id, int text) { menu->InsertCommand(at++, id, LoadResourceString(text)); };
  const auto separator = [&] { menu->InsertSeparator(at++); };
  add(port_cmd::kFlipDirection, port_cmd::kFlipDirectionText);
  separator();
  add(port_cmd::kNewConnector, 61767);
  separator();
  if (included) add(port_cmd::kCreateServerRunnables, 61768);
  add(port_cmd::kAdaptRequesters, 61769);
  separator();
  add(port_cmd::kAddEndToEndProtection, port_cmd::kEndToEndText);
  add(port_cmd::kCompletePorts, 61770);
  add(port_cmd::kCompleteConnectors, 61771);
  separator();
  menu->InsertPopup(at++, LoadResourceString(port_cmd::kAnnotationText),
                    PopupOf({{port_cmd::kAddPortTerminator, port_cmd::kAddTerminatorText},
                             {port_cmd::kRemovePortTerminator, port_cmd::kRemoveTerminatorText}}));
  menu->InsertPopup(at++, LoadResourceString(61946),
                    PopupOf({{port_cmd::kShowInDataMappingEditor, port_cmd::kDataMappingEditorText},
                             {0, 0},
                             {port_cmd::kNavigateUp, port_cmd::kMoveUpText},
                             {port_cmd::kNavigateDown, port_cmd::kMoveDownText},
                             {port_cmd::kConnectedPorts, port_cmd::kConnectedPortsText}}));
  if (included)
    menu->InsertPopup(at++, LoadResourceString(61943),
                      PopupOf({{41001, 61947}, {41002, 61948}, {0, 0}, {41009, 61951}, {0, 0}, {41003, 61952},
                               {41004, 61953}, {41005, 18059}, {41006, 18060}, {0, 0}, {41026, 18078}}));
  else
    menu->InsertPopup(at++, LoadResourceString(61943),
                      PopupOf({{41001, 61947}, {41002, 61948}, {44504, 61949}, {44502, 61950}, {0, 0}, {41009, 61951},
                               {0, 0}, {41003, 61952}, {41004, 61953}, {41005, 18059}, {41006, 18060}, {0, 0},
                               {41025, 18077}, {41024, 18076}, {scmd::kLayoutDelegation, 61942}}));
  at = InsertPortViewEntries(menu, at, included ? scmd::kZoomOut : 5023, included ? 18075 : 18012);
  add(cmd::kAssignToFunction, port_cmd::kAssignToFunctionText);
  add(cmd::kAdminData, port_cmd::kAdminDataText);
  add(cmd::kProperties, 6008);
}

// The connector container of a port seen in a context (owner: the component type or ECU
// composition whose structure is shown): the ECU composition itself, else the type's composition.
ComPtr<IElement> ContainerOf(IElement* owner) {
  const int type = TypeOf(owner);
  if (type == kind::kEcuSwComposition) return ComPtr<IElement>(owner);
  if (type != kind::kComponentType) return nullptr;
  ComPtr<IElement> composition;
  if (FAILED(bo::GetComponentKindObject(owner, &composition)) || TypeOf(composition.Get()) != kind::kCompositionKind)
    return nullptr;
  return composition;
}

// The other ends of the container's connectors at the port in its context (an outer end's
// context is the owner).
std::vector<ConnectorSide> ConnectedEnds(IElement* container, IElement* owner, IElement* port, IElement* context) {
  std::vector<ConnectorSide> ends;
  if (!container) return ends;
  const auto at = [&](const ConnectorSide& s) {
    return ModelObjectEqual(s.port.Get(), port) && ModelObjectEqual(s.context.Get(), context);
  };
  for (const ComPtr<IElement>& connector : vmodel::Children(container, kind::kConnector)) {
    ConnectorSide a, b;
    GetConnectorEnd(connector.Get(), 1, &a.port, &a.context);
    GetConnectorEnd(connector.Get(), 2, &b.port, &b.context);
    if (a.port && !a.context) a.context = owner;
    if (b.port && !b.context) b.context = owner;
    if (at(a)) ends.push_back(b);
    else if (at(b)) ends.push_back(a);
  }
  return ends;
}

// The connected ports offered in "Select Port" for the port (in its component prototype, or an
// own port of the owner when there is none): the target is the one row chosen, in its
// prototype or else in the owner.
bool ChooseConnectedPort(IElement* container, IElement* owner, IElement* prototype, IElement* port,
                         ConnectorSide* target) {
  std::unique_ptr<VSelectComponentPortDlg> dialog;
  const int kindOfContainer = TypeOf(container);
  if (kindOfContainer == kind::kEcuSwComposition) {
    const VSelectComponentPortDlg::EcuCompositionOwner ecu{container};
    dialog = prototype ? std::make_unique<VSelectComponentPortDlg>(ecu, prototype, port, PortSelection{})
                       : std::make_unique<VSelectComponentPortDlg>(ecu, port, PortSelection{});
  } else if (kindOfContainer == kind::kCompositionKind || kindOfContainer == kind::kComponentType) {
    // The composition's component type (a prototype's parent may be the type itself).
    ComPtr<IElement> type(container);
    if (kindOfContainer == kind::kCompositionKind) container->GetParent(&type);
    if (TypeOf(type.Get()) != kind::kComponentType) return false;
    const VSelectComponentPortDlg::ComponentTypeOwner composition{type.Get()};
    dialog = prototype ? std::make_unique<VSelectComponentPortDlg>(composition, prototype, port, PortSelection{})
                       : std::make_unique<VSelectComponentPortDlg>(composition, port, PortSelection{});
  } else {
    return false;
  }
  if (dialog->DoModal() != IDOK || dialog->GetSelectedPorts().size() != 1) return false;
  const auto& [chosenPrototype, chosenPort] = dialog->GetSelectedPorts().front();
  target->port = chosenPort;
  target->context = chosenPrototype ? chosenPrototype : ComPtr<IElement>(owner);
  return true;
}

// Highlights the port at the one other end; several or none leave the choice to the dialog.
bool HighlightConnectedPort(std::vector<ConnectorSide> ends, const std::function<bool(ConnectorSide*)>& choose) {
  ConnectorSide target;
  if (ends.size() == 1) target = ends.front();
  else if (!choose(&target)) return true;
  if (!target.port || !target.context) return true;
  VSmartPtr<VHilightNotifyMessage> message(new VHilightNotifyMessage(4));
  message->AddItemPair(GetDataManager()->CreateTypedDataItem(target.port.Get()),
                       GetDataManager()->CreateTypedDataItem(target.context.Get()), true);
  Broadcast(message.Get());
  return true;
}

// The element that holds a component prototype's connectors and the owner its outer ends name:
// an ECU composition is both, a composition is held by its component type.
bool IncludedContainer(IElement* prototype, ComPtr<IElement>* container, ComPtr<IElement>* owner) {
  if (TypeOf(prototype) != kind::kComponentPrototype) return false;
  prototype->GetParent(container);
  if (!*container) return false;
  // The prototypes of a composition may lie below its kind object or below the type itself.
  const int containerKind = TypeOf(container->Get());
  if (containerKind == kind::kEcuSwComposition || containerKind == kind::kComponentType) *owner = *container;
  else (*container)->GetParent(owner);
  return true;
}

bool IsOnePort(const VCommandItem& item) {
  VSmartPtr<VDataItem> first = item.GetFirstObject();
  return item.GetSelection().size() == 1 && first && TypeOf(first->GetObject().Get()) == kind::kPortPrototype;
}

}  // namespace

bool VCommandItemContextPortPrototype_SWDStructureGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  BuildStructurePortMenu(menu, false);
  return true;
}

namespace {
// The selected ends (each port once, in its context) in the automatic connector dialog of the
// structure's element.
bool CompleteConnectorsOfPorts(const VSelection& selection, const VSelection* included, VWindowHandle parent) {
  if (selection.empty() || !selection.front().parent) return true;
  VPortKeySet ports;
  for (const auto& [port, context] : connector_commands::PortsToCompleteConnectors(selection, included))
    ports.Insert(VPortInstanceKey(port, context));
  auto_connect_commands::AutoCreateConnectorsOfPorts(selection.front().parent, ports, static_cast<QWidget*>(parent));
  return true;
}
}  // namespace

bool VCommandItemContextPortPrototype_SWDStructureGraphic::IsEnabled(unsigned id) {
  switch (id) {
    case port_cmd::kShowInDataMappingEditor:
    case port_cmd::kDefaultAction: return true;
    case cmd::kOpen:
    case port_cmd::kNavigateDown: return false;
    case port_cmd::kNavigateUp: return GetSelection().size() == 1;
    case port_cmd::kCompletePorts: return CanCompletePorts();
    case port_cmd::kConnectedPorts: return CanNavigateToConnectedPorts();
    case port_cmd::kFlipDirection: return CanFlipDirection(this);
    case port_cmd::kNewConnector: return connector_commands::CanNewConnectorAtContextPort(GetSelection());
    case port_cmd::kCompleteConnectors: return connector_commands::CanCompleteConnectors(GetSelection());
    case port_cmd::kAddPortTerminator: return connector_commands::CanAddPortTerminator(GetSelection(), nullptr);
    case port_cmd::kRemovePortTerminator: return connector_commands::CanRemovePortTerminator(GetSelection(), nullptr);
    case port_cmd::kAddEndToEndProtection: return CanAddEndToEndProtection();
    default: return VCommandItemPortPrototype::IsEnabled(id);
  }
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::CanAddEndToEndProtection() {
  VSmartPtr<VDataItem> port = GetFirstObject();
  return port && e2e_commands::CanAddEndToEndProtection(port->GetObject().Get(), GetFirstParent());
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::AddEndToEndProtection(VWindowHandle parent) {
  VSmartPtr<VDataItem> port = GetFirstObject(), composition = GetFirstParent();
  if (!port || !composition || !composition->GetObject()) return true;
  if (vmodel::TypeId(composition->GetObject().Get()) != mr::objsrv::kind::kEcuSwComposition) return true;
  return e2e_commands::AddEndToEndProtection(port, composition, composition->GetObject().Get(), parent);
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case port_cmd::kShowInDataMappingEditor: return ShowInDataMappingEditor();
    case cmd::kOpen:
    case port_cmd::kNavigateDown: return true;
    case port_cmd::kNavigateUp: return NavigateUp();
    case port_cmd::kCompletePorts: return CompletePorts();
    case port_cmd::kConnectedPorts: return NavigateToConnectedPorts();
    case port_cmd::kDefaultAction: return EditProperties();
    case port_cmd::kFlipDirection: return FlipDirection(this);
    case port_cmd::kNewConnector:
      if (IsEnabled(id)) connector_commands::NewConnectorAtContextPort(GetSelection(), placements_);
      return true;
    case port_cmd::kCompleteConnectors:
      return !IsEnabled(id) || CompleteConnectorsOfPorts(GetSelection(), nullptr, parent);
    case port_cmd::kAddPortTerminator:
      if (IsEnabled(id)) connector_commands::AddPortTerminators(GetSelection(), nullptr);
      return true;
    case port_cmd::kRemovePortTerminator:
      if (IsEnabled(id)) connector_commands::RemovePortTerminators(GetSelection(), nullptr);
      return true;
    case port_cmd::kAddEndToEndProtection: return !IsEnabled(id) || AddEndToEndProtection(parent);
    default: return VCommandItemPortPrototype::Execute(id, parent);
  }
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::CompletePorts() {
  return port_row_commands::CompletePortPrototypes(GetSelection());
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::ShowInDataMappingEditor() {
  VWspReadAccess read;
  VSmartPtr<VDataItem> first = GetFirstObject();
  ComPtr<IElement> port = first ? first->GetObject() : nullptr;
  if (TypeOf(port.Get()) != kind::kPortPrototype) return true;
  ComPtr<IElement> composition;
  port->GetParent(&composition);
  if (TypeOf(composition.Get()) != kind::kEcuSwComposition) return true;
  // The ECU project whose root composition it is.
  ComPtr<mr::objsrv::ICollection> projects;
  ComPtr<IElement> project;
  if (SUCCEEDED(composition->GetReferrersOfKind(kind::kEcuProject, &projects)) && projects)
    for (const ComPtr<IElement>& p : vmodel::Items(projects.Get()))
      if (!project) project = p;
  if (!project) return true;
  OpenObjectInEditor(project.Get(), nullptr, 3);
  VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(VTabInfo{4, nullptr, 7, 0}));
  select->AddItem(first, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
  return true;
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::NavigateUp() {
  VWspReadAccess read;
  VSmartPtr<VDataItem> port = GetFirstObject(), parent = GetFirstParent();
  if (!port || TypeOf(port->GetObject().Get()) != kind::kPortPrototype || !parent || !parent->GetObject()) return true;
  VSmartPtr<VNavigateInHierarchyNotifyMessage> message(new VNavigateInHierarchyNotifyMessage);
  message->AddItem(port, parent, parent, 1);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::NavigateToConnectedPorts() {
  if (GetSelection().size() != 1) return true;
  std::vector<ConnectorSide> ends;
  ComPtr<IElement> port, owner, container;
  {
    VWspReadAccess read;
    VSmartPtr<VDataItem> first = GetFirstObject();
    port = first ? first->GetObject() : nullptr;
    if (TypeOf(port.Get()) != kind::kPortPrototype) return false;
    port->GetParent(&owner);
    container = ContainerOf(owner.Get());
    if (!container) return false;
    ends = ConnectedEnds(container.Get(), owner.Get(), port.Get(), owner.Get());
  }
  return HighlightConnectedPort(std::move(ends), [&](ConnectorSide* target) {
    return ChooseConnectedPort(container.Get(), owner.Get(), nullptr, port.Get(), target);
  });
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::CanNavigateToConnectedPorts() {
  if (!IsOnePort(*this)) return false;
  VWspReadAccess read;
  ComPtr<IElement> port = GetFirstObject()->GetObject(), owner;
  port->GetParent(&owner);
  ComPtr<IElement> container = ContainerOf(owner.Get());
  return container && !ConnectedEnds(container.Get(), owner.Get(), port.Get(), owner.Get()).empty();
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  BuildStructurePortMenu(menu, true);
  return true;
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::IsEnabled(unsigned id) {
  switch (id) {
    case port_cmd::kDefaultAction: return true;
    case cmd::kOpen:
    case port_cmd::kNavigateUp: return false;
    case port_cmd::kNavigateDown: return CanNavigateDown();
    case port_cmd::kCompletePorts: return CanCompletePorts();
    case port_cmd::kConnectedPorts: return CanNavigateToConnectedPorts();
    case port_cmd::kFlipDirection: return CanFlipDirection(this);
    case port_cmd::kNewConnector: return connector_commands::CanNewConnectorAtIncludedPort(GetSelection(), withContexts_);
    case port_cmd::kCompleteConnectors: return connector_commands::CanCompleteConnectors(GetSelection());
    case port_cmd::kAddPortTerminator: return connector_commands::CanAddPortTerminator(GetSelection(), &withContexts_);
    case port_cmd::kRemovePortTerminator: return connector_commands::CanRemovePortTerminator(GetSelection(), &withContexts_);
    case port_cmd::kAddEndToEndProtection: return CanAddEndToEndProtection();
    default: return VCommandItemPortPrototype::IsEnabled(id);
  }
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CanAddEndToEndProtection() {
  VSmartPtr<VDataItem> port = GetFirstObject();
  return GetSelection().size() == 1 && port &&
         e2e_commands::CanAddEndToEndProtectionInPrototype(port->GetObject().Get(), root_, GetFirstParent());
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::AddEndToEndProtection(VWindowHandle parent) {
  if (GetSelection().size() != 1 || withContexts_.empty()) return true;
  const VSelectionEntry& entry = withContexts_.front();
  return e2e_commands::AddEndToEndProtectionInPrototype(entry.object, entry.context, root_, parent);
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case cmd::kOpen: return true;
    case port_cmd::kNavigateDown: return NavigateDown();
    case port_cmd::kCompletePorts: return CompletePorts();
    case port_cmd::kConnectedPorts: return NavigateToConnectedPorts();
    case port_cmd::kDefaultAction: return EditProperties();
    case port_cmd::kFlipDirection: return FlipDirection(this);
    case port_cmd::kNewConnector:
      if (IsEnabled(id)) connector_commands::NewConnectorAtIncludedPort(GetSelection(), withContexts_, placements_);
      return true;
    case port_cmd::kCompleteConnectors:
      return !IsEnabled(id) || CompleteConnectorsOfPorts(GetSelection(), &withContexts_, parent);
    case port_cmd::kAddEndToEndProtection: return !IsEnabled(id) || AddEndToEndProtection(parent);
    case port_cmd::kAddPortTerminator:
      if (IsEnabled(id)) connector_commands::AddPortTerminators(GetSelection(), &withContexts_);
      return true;
    case port_cmd::kRemovePortTerminator:
      if (IsEnabled(id)) connector_commands::RemovePortTerminators(GetSelection(), &withContexts_);
      return true;
    default: return VCommandItemPortPrototype::Execute(id, parent);
  }
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::ShowConnectorTracing(VWindowHandle parent) {
  // Traced in the structure that holds the port's prototype, the prototype as context.
  if (GetSelection().size() != 1 || withContexts_.empty()) return true;
  const VSelectionEntry& e = withContexts_.front();
  if (e.object && e.context && e.context->GetTypeId() == kind::kComponentPrototype)
    ShowPortConnectorTracing(e.object->GetObject().Get(), e.context->GetObject().Get(), parent);
  return true;
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::EditProperties() {
  if (GetSelection().size() != 1 || withContexts_.empty()) return true;
  const VSelectionEntry& e = withContexts_.front();
  if (e.object && e.context) RunPortSheet(e.object, e.context, true);
  return true;
}

VSelection VCommandItemIncludedPortPrototype_SWDStructureGraphic::PrototypeRows() const {
  VSelection rows;
  for (const VSelectionEntry& e : withContexts_)
    if (e.context && TypeOf(e.context->GetObject().Get()) == kind::kComponentPrototype)
      rows.emplace_back(e.object, nullptr, e.context);
  return rows;
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CompletePorts() {
  if (!GetFirstParent()) return false;
  return port_row_commands::CompletePortPrototypes(PrototypeRows());
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CanCompletePorts() {
  if (!IsFirstParentWritable()) return false;
  const VSelection rows = PrototypeRows();
  return rows.empty() || port_row_commands::CanCompletePortPrototypes(rows);
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::NavigateDown() {
  VSmartPtr<VDataItem> port = GetFirstObject(), parent = GetFirstParent();
  if (GetSelection().size() != 1 || !port || !prototype_ || !parent) return true;
  if (TypeOf(port->GetObject().Get()) != kind::kPortPrototype ||
      TypeOf(prototype_->GetObject().Get()) != kind::kComponentPrototype || !parent->GetObject())
    return true;
  VSmartPtr<VNavigateInHierarchyNotifyMessage> message(new VNavigateInHierarchyNotifyMessage);
  message->AddItem(port, prototype_, parent, 0);
  Broadcast(message.Get());
  return true;
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CanNavigateDown() {
  if (!IsOnePort(*this)) return false;
  VWspReadAccess read;
  ComPtr<IElement> type, composition;
  GetFirstObject()->GetObject()->GetParent(&type);
  if (TypeOf(type.Get()) != kind::kComponentType) return false;
  return SUCCEEDED(bo::GetComponentKindObject(type.Get(), &composition)) &&
         TypeOf(composition.Get()) == kind::kCompositionKind;
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::NavigateToConnectedPorts() {
  if (GetSelection().size() != 1 || !prototype_) return true;
  std::vector<ConnectorSide> ends;
  ComPtr<IElement> port, prototype, container, owner;
  {
    VWspReadAccess read;
    port = GetFirstObject() ? GetFirstObject()->GetObject() : nullptr;
    prototype = prototype_->GetObject();
    if (TypeOf(port.Get()) != kind::kPortPrototype || !IncludedContainer(prototype.Get(), &container, &owner)) return true;
    ends = ConnectedEnds(container.Get(), owner.Get(), port.Get(), prototype.Get());
  }
  return HighlightConnectedPort(std::move(ends), [&](ConnectorSide* target) {
    return ChooseConnectedPort(container.Get(), owner.Get(), prototype.Get(), port.Get(), target);
  });
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CanNavigateToConnectedPorts() {
  if (!prototype_ || !IsOnePort(*this)) return false;
  VWspReadAccess read;
  ComPtr<IElement> port = GetFirstObject()->GetObject(), prototype = prototype_->GetObject(), container, owner;
  if (!IncludedContainer(prototype.Get(), &container, &owner)) return false;
  return !ConnectedEnds(container.Get(), owner.Get(), port.Get(), prototype.Get()).empty();
}

// ---- cross-sheet references ----

bool VCommandItemSoftwareDesignCrossSheetReference::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  InsertDiagramMenuEntries(menu);
  menu->InsertSeparator(0);
  auto layout = std::make_shared<VMenu>();
  layout->AppendCommand(41001, LoadResourceString(61947));
  layout->AppendCommand(41002, LoadResourceString(61948));
  layout->AppendCommand(44504, LoadResourceString(61949));
  layout->AppendCommand(44502, LoadResourceString(61950));
  layout->AppendSeparator();
  layout->AppendCommand(41009, LoadResourceString(61951));
  layout->AppendSeparator();
  layout->AppendCommand(41003, LoadResourceString(61952));
  layout->AppendCommand(41004, LoadResourceString(61953));
  layout->AppendSeparator();
  layout->AppendCommand(scmd::kLayoutDelegation, LoadResourceString(61942));
  menu->InsertPopup(0, LoadResourceString(61943), layout);
  menu->InsertSeparator(0);
  menu->InsertCommand(0, scmd::kShowConnected, LoadResourceString(61954));
  return true;
}

bool VCommandItemSoftwareDesignCrossSheetReference::IsEnabled(unsigned id) {
  return (id == scmd::kShowConnected || id == scmd::kDefaultAction) && HasBothEnds();
}

bool VCommandItemSoftwareDesignCrossSheetReference::Execute(unsigned id, VWindowHandle) {
  if (id != scmd::kShowConnected && id != scmd::kDefaultAction) return false;
  return ShowConnectedSheet();
}

void VCommandItemSoftwareDesignCrossSheetReference::SetReferenceEnds(VSmartPtr<VDataItem> firstPort,
                                                                      VSmartPtr<VDataItem> firstPrototype,
                                                                      VSmartPtr<VDataItem> secondPort,
                                                                      VSmartPtr<VDataItem> secondPrototype, bool flag) {
  if (firstPort) firstPort_ = std::move(firstPort);
  if (firstPrototype) firstPrototype_ = std::move(firstPrototype);
  if (secondPort) secondPort_ = std::move(secondPort);
  if (secondPrototype) secondPrototype_ = std::move(secondPrototype);
  flag_ = flag;
}

bool VCommandItemSoftwareDesignCrossSheetReference::ShowConnectedSheet() {
  if (GetSelection().size() != 1 || !HasBothEnds()) return true;
  VSmartPtr<VHilightNotifyMessage> message(new VHilightNotifyMessage(4));
  message->AddHighlight(VModelRef(firstPort_->GetObject().Get()), VModelRef(firstPrototype_->GetObject().Get()),
                        secondPort_, secondPrototype_, flag_ ? 1 : 0);
  Broadcast(message.Get());
  return true;
}

// ---- connector lines ----

VCommandItemSWDStructureConnection::~VCommandItemSWDStructureConnection() {
  connectors_.clear();
  placements_.clear();
}

bool VCommandItemSWDStructureConnection::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  menu->InsertCommand(0, cmd::kProperties, LoadResourceString(6008));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kDelete, LoadResourceString(6007));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kShowInPlaceholder, LoadResourceString(57499));
  InsertDiagramMenuEntries(menu);
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kObjectUsage, LoadResourceString(16358));
  VSmartPtr<VDataItem> first = GetFirstObject();
  connector_commands::VChangeEndEntries ends;
  if (first && connector_commands::ChangeEndEntriesOf(first->GetObject().Get(), &ends)) {
    menu->InsertSeparator(0);
    menu->InsertCommand(0, ends.requesterCommand, LoadResourceString(ends.requesterText));
    menu->InsertCommand(0, ends.providerCommand, LoadResourceString(ends.providerText));
  }
  return true;
}

bool VCommandItemSWDStructureConnection::CanAdapt(bool providerSide) {
  VWspReadAccess read;
  for (const VSelectionEntry& e : GetSelection()) {
    IElement* connector = e.object ? e.object->GetObject().Get() : nullptr;
    if (!connector || TypeOf(connector) != kind::kConnector) continue;
    const ConnectorSide provider = SideOf(connector, 1);
    const ConnectorSide side = providerSide ? provider : SideOf(connector, 2);
    int interfaceKind = 0;
    if (!side.context || !provider.port || TypeOf(provider.port.Get()) != kind::kPortPrototype ||
        FAILED(GetPortInterfaceKindOfPort(provider.port.Get(), &interfaceKind)) || interfaceKind == 0)
      continue;
    if (interfaceKind == 6) return false;
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    side.context->GetReadOnly(&readOnly);
    if (readOnly != VARIANT_TRUE) return true;
  }
  return false;
}

bool VCommandItemSWDStructureConnection::Adapt(bool providerSide, VWindowHandle parameter) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  IElement* connector = first ? first->GetObject().Get() : nullptr;
  if (!connector || TypeOf(connector) != kind::kConnector) return true;
  std::vector<ComPtr<IElement>> connectors;
  VDataItemSet objects;
  CollectSelectedObjects(objects);
  for (const auto& item : objects)
    if (ComPtr<IElement> o = item->GetObject()) connectors.push_back(o);
  VAdaptPortPrototypeDlg dialog(std::move(connectors), providerSide);
  dialog.runSilently = parameter != nullptr;
  if (dialog.DoModal() != IDOK) return !providerSide;
  ComPtr<IElement> owner;
  connector->GetParent(&owner);
  if (owner) {
    VSmartPtr<VRefreshNotifyMessage> refresh(new VRefreshNotifyMessage);
    const int type = TypeOf(owner.Get());
    if (type == kind::kEcuSwComposition || type == kind::kComponentType)
      refresh->AddItem(VDataManager::WrapObject(owner.Get()), true);
    Broadcast(refresh.Get());
  }
  return true;
}

bool VCommandItemSWDStructureConnection::IsEnabled(unsigned id) {
  if (id == scmd::kAdaptProviders) return CanAdapt(true);
  if (id == scmd::kAdaptRequesters) return CanAdapt(false);
  if (connector_commands::EndOfChangeCommand(id, true)) return connector_commands::CanChangeConnectorEnd(GetSelection());
  if (id == cmd::kOpen || id == scmd::kDefaultAction) id = cmd::kProperties;
  return VSheetPropertiesItem::IsEnabled(id);
}

bool VCommandItemSWDStructureConnection::ChooseConnector() {
  if (connectors_.size() <= 1 || GetSelection().size() != 1) return true;
  VDataItemSet candidates;
  for (const auto& c : connectors_)
    if (c && c->GetObject()) candidates.insert(VDataManager::WrapObject(c->GetObject().Get()));
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(false);
  VDataItemSelectDlg dialog(nullptr, &candidates, config);
  if (dialog.DoModal() != IDOK || dialog.GetResult().size() != 1) return false;
  const VSelectionEntry first = selection_.front();
  selection_ = {VSelectionEntry(*dialog.GetResult().begin(), first.context, first.parent)};
  return true;
}

bool VCommandItemSWDStructureConnection::Execute(unsigned id, VWindowHandle parent) {
  if (id == scmd::kAdaptProviders) return Adapt(true, parent);
  if (id == scmd::kAdaptRequesters) return Adapt(false, parent);
  // The commands on the connector itself ask first which one, when the line stands for several.
  const bool ownCommand = connector_commands::EndOfChangeCommand(id, true) || id == cmd::kProperties ||
                          id == cmd::kOpen || id == scmd::kDefaultAction;
  if (ownCommand && !ChooseConnector()) return true;
  if (const int end = connector_commands::EndOfChangeCommand(id, true))
    return connector_commands::ChangeConnectorEnd(GetSelection(), end == 1, placements_);
  if (id == cmd::kOpen || id == scmd::kDefaultAction) id = cmd::kProperties;
  return VSheetPropertiesItem::Execute(id, parent);
}

bool VCommandItemSWDStructureConnection::ConfirmDelete() {
  if (GetSelection().empty()) return false;
  return AskYesNo(16384) == IDYES;
}

// ---- the adapter ----

int StructureDesignKind(const VObject* object) {
  if (auto* b = dynamic_cast<const VDesignBlock*>(object)) return b->GetKind();
  if (auto* p = dynamic_cast<const VSignalInterface*>(object)) return p->GetKind();
  if (auto* r = dynamic_cast<const VSWDCrossSheetReference*>(object)) return r->GetKind();
  if (auto* c = dynamic_cast<const VSoftwareDesignConnection*>(object)) return c->GetKind();
  return -1;
}

VStructureEditorCommandItemAdapter::VStructureEditorCommandItemAdapter(VSmartPtr<VObject> object,
                                                                       VSmartPtr<VContextComponentType> owner,
                                                                       VSWDStructureViewAppDataInterface* data)
    : VDesignObjectList({std::move(object)}, StructureDesignKind), owner_(std::move(owner)), data_(data) {}

VStructureEditorCommandItemAdapter::VStructureEditorCommandItemAdapter(std::vector<VSmartPtr<VObject>> objects,
                                                                       VSmartPtr<VContextComponentType> owner,
                                                                       VSWDStructureViewAppDataInterface* data)
    : VDesignObjectList(std::move(objects), StructureDesignKind), owner_(std::move(owner)), data_(data) {}

VSmartPtr<VDataItem> VStructureEditorCommandItemAdapter::GetEntryObject(VObject* object) const {
  switch (StructureDesignKind(object)) {
    case 6: return ItemOfType<VComponentTypeDataItem>(static_cast<VDesignBlock*>(object)->GetModelObject(), kind::kComponentType);
    case 7:
      return ItemOfType<VComponentPrototypeDataItem>(static_cast<VDesignBlock*>(object)->GetModelObject(),
                                                     kind::kComponentPrototype);
    case 10: return ItemOfType<VDataItem>(static_cast<VDesignBlock*>(object)->GetModelObject(), kind::kEcuSwComposition);
    case 108:
    case 109:
      return ItemOfType<VPortPrototypeDataItem>(static_cast<VSignalInterface*>(object)->GetModelObject(),
                                                kind::kPortPrototype);
    case 110:
    case 114: {
      auto* r = static_cast<VSWDCrossSheetReference*>(object);
      return ItemOfType<VPortPrototypeDataItem>(r->GetEndFlag() == 1 ? r->GetFirstPort() : r->GetSecondPort(),
                                                kind::kPortPrototype);
    }
    case 204:
    case 205: return ItemOfType<VDataItem>(static_cast<VSoftwareDesignConnection*>(object)->GetConnectorObject(), kind::kConnector);
    default: return nullptr;
  }
}

VSmartPtr<VDataItem> VStructureEditorCommandItemAdapter::GetEntryContext(VObject* object) const {
  if (StructureDesignKind(object) != 109) return nullptr;
  return ItemOfType<VComponentPrototypeDataItem>(static_cast<VIncludedPortPrototype*>(object)->GetPrototypeObject(),
                                                 kind::kComponentPrototype);
}

VSmartPtr<VDataItem> VStructureEditorCommandItemAdapter::GetEntryParent(VObject* object) const {
  const int k = StructureDesignKind(object);
  const bool regular = k == 7 || k == 108 || k == 109 || k == 204 || k == 205;
  if (!owner_ || (!regular && k != 114)) return nullptr;
  if (owner_->GetKind() == 6 && regular) return ItemOfType<VComponentTypeDataItem>(owner_->GetModelObject(), kind::kComponentType);
  if (owner_->GetKind() == 10) return ItemOfType<VDataItem>(owner_->GetModelObject(), kind::kEcuSwComposition);
  return nullptr;
}

void VStructureEditorCommandItemAdapter::BuildSelectionEntries(VSelection* out) const {
  for (const auto& o : objects_) {
    VSmartPtr<VDataItem> object = GetEntryObject(o.Get()), context = GetEntryContext(o.Get());
    if (!object && !context) continue;
    out->emplace_back(object, context, GetEntryParent(o.Get()));
  }
}

VSheetPlacements VStructureEditorCommandItemAdapter::Placements() const {
  VSheetPlacements out;
  if (!data_) return out;
  for (VComponentTypeSheet* sheet : data_->Sheets())
    for (int category = 0; category < 2; ++category)
      for (const auto& [name, object] : sheet->GetObjectMap(category)) out.emplace_back(name, sheet->GetSheetName());
  return out;
}

VSmartPtr<VCommandItem> VStructureEditorCommandItemAdapter::ItemOfKind(int k, const VSelection& entries,
                                                                    VObject* first) const {
  switch (k) {
    case 6: {
      auto* item = new VCommandItemContextComponentType_SWDStructureGraphic(entries);
      item->flag = 1;
      return VSmartPtr<VCommandItem>(item);
    }
    case 7: {
      auto* prototype = static_cast<VComponentPrototype*>(first);
      VConfigurator* conf = prototype->GetConfigurator();
      if (!conf) return nullptr;
      ComPtr<VModelObject> root = conf->GetBusinessObject();
      VSmartPtr<VDataItem> project;
      if (root && TypeOf(root.Get()) == kind::kEcuProject) {
        project = VDataManager::Wrap<VECUProjectDataItem>(root.Get());
        if (!project) return nullptr;
      }
      return VSmartPtr<VCommandItem>(new VCommandItemComponentPrototype_SWDStructureGraphic(entries, project));
    }
    case 10: {
      auto* item = new VCommandItemGraphicECUComposition(entries);
      item->flag = 1;
      return VSmartPtr<VCommandItem>(item);
    }
    case 108:
      return VSmartPtr<VCommandItem>(new VCommandItemContextPortPrototype_SWDStructureGraphic(
          entries, first->GetStoredSide(), Placements()));
    case 109: {
      VConfigurator* conf = nullptr;
      if (data_ && data_->GetFunction()) conf = data_->GetFunction()->GetConfigurator();
      if (!data_ || !conf) return nullptr;
      VSmartPtr<VDataItem> root = GetDataManager()->CreateTypedDataItem(conf->GetBusinessObject().Get());
      auto* port = static_cast<VIncludedPortPrototype*>(first);
      VSmartPtr<VDataItem> prototype =
          ItemOfType<VComponentPrototypeDataItem>(port->GetPrototypeObject(), kind::kComponentPrototype);
      if (!prototype) return nullptr;
      VSelection cleared = entries;
      for (VSelectionEntry& e : cleared) e.context = nullptr;
      return VSmartPtr<VCommandItem>(new VCommandItemIncludedPortPrototype_SWDStructureGraphic(
          cleared, entries, port->GetStoredSide(), Placements(), prototype, root));
    }
    case 110:
    case 114: {
      auto* r = static_cast<VSWDCrossSheetReference*>(first);
      VSmartPtr<VDataItem> p1 = ItemOfType<VPortPrototypeDataItem>(r->GetFirstPort(), kind::kPortPrototype);
      VSmartPtr<VDataItem> p2 = ItemOfType<VPortPrototypeDataItem>(r->GetSecondPort(), kind::kPortPrototype);
      VSmartPtr<VDataItem> c1 = ItemOfType<VComponentPrototypeDataItem>(r->GetFirstContext(), kind::kComponentPrototype);
      VSmartPtr<VDataItem> c2 = ItemOfType<VComponentPrototypeDataItem>(r->GetSecondContext(), kind::kComponentPrototype);
      if (!p1 || !p2 || !c1 || !c2) return nullptr;
      auto* item = new VCommandItemSoftwareDesignCrossSheetReference(entries);
      item->SetReferenceEnds(p1, c1, p2, c2, r->GetEndFlag() == 1);
      return VSmartPtr<VCommandItem>(item);
    }
    case 204:
    case 205: {
      if (!data_) return VSmartPtr<VCommandItem>(new VCommandItemSWDStructureConnection(entries, {}, {}));
      auto* connection = static_cast<VSoftwareDesignConnection*>(first);
      IElement* connector = connection->GetConnectorObject();
      if (!connector) return nullptr;
      // The connectors that join the same two ends (either way round), found among those that
      // refer to an end's component prototype (a port of a shared type has many more), by
      // identity text.
      std::vector<std::pair<QString, VSmartPtr<VDataItem>>> same;
      const ConnectorSide a = SideOf(connector, 1), b = SideOf(connector, 2);
      auto sameEnd = [](const ConnectorSide& x, const ConnectorSide& y) {
        return ModelObjectEqual(x.port.Get(), y.port.Get()) && ModelObjectEqual(x.context.Get(), y.context.Get());
      };
      IElement* anchor = TypeOf(a.context.Get()) == kind::kComponentPrototype   ? a.context.Get()
                         : TypeOf(b.context.Get()) == kind::kComponentPrototype ? b.context.Get()
                                                                                 : a.port.Get();
      ComPtr<mr::objsrv::ICollection> referrers;
      int count = 0;
      if (anchor && SUCCEEDED(anchor->GetReferrersOfKind(kind::kConnector, &referrers)) && referrers)
        referrers->GetCount(&count);
      for (int i = 1; i <= count; ++i) {
        ComPtr<IElement> other;
        if (FAILED(referrers->GetItem(i, &other)) || !other) continue;
        const ConnectorSide x = SideOf(other.Get(), 1), y = SideOf(other.Get(), 2);
        if (!((sameEnd(x, a) && sameEnd(y, b)) || (sameEnd(x, b) && sameEnd(y, a)))) continue;
        QString key;
        other->GetKey(&key);
        same.emplace_back(key, VDataManager::WrapObject(other.Get()));
      }
      std::stable_sort(same.begin(), same.end(), [](const auto& x, const auto& y) {
        return x.first.compare(y.first, Qt::CaseSensitive) < 0;
      });
      std::vector<VSmartPtr<VDataItem>> set;
      for (auto& [key, item] : same) set.push_back(item);
      return VSmartPtr<VCommandItem>(new VCommandItemSWDStructureConnection(entries, Placements(), std::move(set)));
    }
    default: return nullptr;
  }
}

// ---- design objects from data items ----

VStructureEditorObjectAdapter::VStructureEditorObjectAdapter(VSmartPtr<VDataItem> item, VSmartPtr<VDataItem> context) {
  if (!item || !item->GetObject()) return;
  item_ = std::move(item);
  context_ = std::move(context);
}

VSmartPtr<VComponentPrototype> VStructureEditorObjectAdapter::CreateComponentPrototype() const {
  ComPtr<IElement> e = item_ ? item_->GetObject() : nullptr;
  if (TypeOf(e.Get()) != kind::kComponentPrototype || !e.As<mr::objsrv::IComponentPrototype>()) return nullptr;
  return VSmartPtr<VComponentPrototype>(new VComponentPrototype(e, nullptr));
}

VSmartPtr<VContextPortPrototype> VStructureEditorObjectAdapter::CreateContextPortPrototype() const {
  ComPtr<IElement> e = item_ ? item_->GetObject() : nullptr;
  if (TypeOf(e.Get()) != kind::kPortPrototype) return nullptr;
  return VSmartPtr<VContextPortPrototype>(new VContextPortPrototype(e, false, nullptr));
}

VSmartPtr<VIncludedPortPrototype> VStructureEditorObjectAdapter::CreateIncludedPortPrototype() const {
  ComPtr<IElement> e = item_ ? item_->GetObject() : nullptr;
  ComPtr<IElement> prototype = context_ ? context_->GetObject() : nullptr;
  if (TypeOf(e.Get()) != kind::kPortPrototype || TypeOf(prototype.Get()) != kind::kComponentPrototype ||
      !prototype.As<mr::objsrv::IComponentPrototype>())
    return nullptr;
  return VSmartPtr<VIncludedPortPrototype>(new VIncludedPortPrototype(e, prototype, nullptr));
}
