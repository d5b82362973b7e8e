/*
 * Decides what the structure diagram's frame, its prototypes and the port diagram accept, builds
 * their context menus and runs the chosen commands. A command id passes through the same stations
 * on each item: BuildContextMenu offers it, IsEnabled answers for its state, and Execute does the
 * work or hands it to the base class. Pastes and drops go through CheckPendingChanges before the
 * model changes and CheckAppliedChanges afterwards, both working on the same pending changes. The
 * frame and the prototypes share one routine for creating ports from blueprints; they differ in
 * which type gets the port and how the candidates are picked. The ECU composition's frame reuses
 * the ordinary frame and replaces the tests that expect a component type.
 */
#include "diagram_views/structure_items.h"

#include "diagram_views/structure_items_shared.h"

using namespace structure_items_detail;

bool blueprint_ports::TakesBlueprintPorts(VDataItem* item) { return TakesWrites(item); }

// A port whose interface reference is missing or cannot be read is turned down quietly, but a
// failed read of the service property throws. A property without a value converts to false, so
// such an interface counts as ordinary.
bool IsPortOfOrdinaryInterface(const VSelectionEntry& entry) {
  if (!entry.object || entry.object->GetTypeId() != kind::kPortPrototype) return false;
  VWspReadAccess access;
  ComPtr<IElement> port = entry.object->GetObject(), iface;
  if (!port || port->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK || !iface) return false;
  QVariant service;
  mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::IsService, &service));
  return !service.toBool();
}

// Ports are judged by their interface, component prototypes by the kind of the type they refer to.
// A prototype without a readable type is not adopted.
bool FrameAdoptsObject(const VSelectionEntry& entry) {
  if (IsPortOfOrdinaryInterface(entry)) return true;
  if (!entry.object || entry.object->GetTypeId() != kind::kComponentPrototype) return false;
  VWspReadAccess access;
  ComPtr<IElement> prototype = entry.object->GetObject(), type;
  if (!prototype || prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type) return false;
  return FramePlacesKind(ComponentKindOf(type.Get()), false);
}

// Here the entry can be the component type itself, so no prototype has to be followed to its type
// first, and FramePlacesKind is asked with true instead of false. Any other entry must lead to an
// interface, which must not be a service interface.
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

// The entry's interface must suit the component the port diagram shows. Service interfaces are out
// for every target, then the target's related type id selects which interface kinds pass. The
// target has to be a component type item whose object answers as a component type; anything else
// is refused before the interface kind is read.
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
    // Kinds 5 and 2 pass as they are, while kind 1 needs at least one data element. An interface
    // of kind 1 with no elements is therefore refused here, though the default case below would
    // take it.
    case kind::kNvBlockComponentKind:
      return f == 5 || f == 2 || (f == 1 && !vmodel::Children(iface.Get(), kind::kDataElement).empty());
    // A service proxy type takes interface kind 1 and nothing else; the remaining component types
    // take every kind that got this far.
    default: return !IsServiceProxyType(type.Get()) || f == 1;
  }
}

// Asks the model service whether the type may be instantiated in the composition, and shows its
// text when the answer is no. Just the explicit kRuleRefusesPrototype code counts as a refusal: a
// missing composition, a missing rule check or a failed call gives false, so the operation goes
// on. Since a true result has already put up a message, callers should stop at the first one and
// add no message of their own.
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
  // The order keeps the user from being asked needlessly: the base class can reject first, then
  // the containment test, and the blueprint follow-up is approved last, for a paste that nothing
  // else has stopped.
  if (!VCommandItemComponentType::CheckPendingChanges()) return false;
  return !WouldContainItself() && blueprint_follow_up::ApprovePending(GetPendingChanges());
}

// A pasted prototype, or a pasted component type placed as one, whose type holds the composition
// the frame shows (or is it): the paste is refused with the model service's text.
bool VCommandItemContextComponentType_SWDStructureGraphic::WouldContainItself() {
  VWspReadAccess access;
  // Each group's key is the composition that would receive the members. Groups without one are
  // passed over, as there is nothing to test the members against.
  const auto refused = [](const ItemGroups& groups, int entryKind) {
    for (const auto& group : groups) {
      ComPtr<IElement> composition = group.key ? group.key->GetObject() : nullptr;
      if (!composition) continue;
      for (const VSmartPtr<VDataItem>& item : group.members) {
        // The type starts out as the element itself, which is right for a pasted component type.
        // For a prototype the reference below replaces it with the prototype's type, and a
        // prototype without one is skipped.
        ComPtr<IElement> e = item && item->GetTypeId() == entryKind ? item->GetObject() : nullptr, type = e;
        if (e && entryKind == kind::kComponentPrototype &&
            (e->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type))
          continue;
        // Leaving at the first refusal means one message per paste, even if several members would
        // be refused.
        if (type && RefusedAsPrototype(type.Get(), composition.Get())) return true;
      }
    }
    return false;
  };
  // Copied prototypes are tested first; the dropped component types are looked at only if none of
  // those was refused, so the two passes cannot both show a message.
  return refused(GetPendingChanges().copies, kind::kComponentPrototype) ||
         refused(GetPendingChanges().pasteDrops, kind::kComponentType);
}

// The required-port command suits every type, while the other blueprint commands are closed to
// service proxy types.
bool blueprint_ports::TypeTakesBlueprintPort(IElement* type, unsigned id) {
  if (!IsBlueprintCommand(id) || !type) return false;
  VWspReadAccess access;
  return id == component_cmd::kNewPortFromBlueprintR || !IsServiceProxyType(type);
}

// Creates one port per chosen blueprint in the type, together with a mapping between the two.
// False means that there is no model or that a mapping could not be made; a foreign command id, a
// missing default mapping set, an unsuitable type and a cancelled choice all return true, as there
// is nothing left to do. With byKind set, the candidates are looked up with the type's component
// kind, and a type without a kind object ends the command.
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
    // This read access lasts just for collecting the candidates and is given up at the end of the
    // block, before the selection dialog opens and waits for the user.
    VWspReadAccess access;
    ComPtr<IElement> kindObject;
    if (byKind && (FAILED(bo::GetComponentKindObject(type, &kindObject)) || !kindObject)) return true;
    // Without byKind no kind object was fetched, and -1 is passed in place of its type id.
    candidates = BlueprintCandidates(model.Get(), type, kindObject ? TypeOf(kindObject.Get()) : -1, byKind, id);
  }
  VDataItemSet chosen;
  if (!ChooseNewPortSources(candidates, component_cmd::kSelectBlueprintsCaption, parent, &chosen)) return true;
  VWaitCursor wait;
  VWspReadAccess access;
  const bool required = id == component_cmd::kNewPortFromBlueprintR;
  // The names already taken in the type are gathered once here and extended in the loop, so that
  // the new ports are unique among themselves as well. If the type has no port "Speed" and two
  // chosen blueprints are both called that, the first port's name is in this list by the time the
  // second asks for one.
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
        // A blueprint that has lost its object, its interface or its name is passed over before
        // anything is created for it, and the other chosen ones still get their ports.
        if (!blueprint || blueprint->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK || !iface) continue;
        const QString base = vmodel::ShortName(blueprint.Get());
        if (base.isEmpty()) continue;
        const QString name = MakeUniqueName(used, base);
        if (name.isEmpty()) continue;
        // The braces carry the direction, 1 for a required port and 0 for a provided one, followed
        // by the interface taken from the blueprint.
        VSmartPtr<VDataItem> port =
            GetDataManager()->CreateElement(kind::kPortPrototype, type, name, {required ? 1 : 0, iface.Get()});
        ComPtr<IElement> element = port ? port->GetObject() : nullptr;
        if (!element || !bo::Answers<mr::objsrv::IPortPrototype>(element.Get())) continue;
        used << name;
        message->AddItem(port, true);
        ComPtr<IElement> map = mappings.CreateMapping(set.Get(), blueprint.Get(), element.Get());
        VSmartPtr<VDataItem> mapItem = map ? VDataManager::WrapObject(map.Get()) : nullptr;
        // A port without its mapping must not remain, so the exception leaves the change set
        // instead of moving on to the next blueprint. It is caught outside, where the method
        // returns false before the broadcast, and no receiver hears of the ports created so far.
        if (!mapItem) throw NoBlueprintMapping{};
        message->AddItem(mapItem, true);
      }
    });
  } catch (const NoBlueprintMapping&) {
    return false;
  }
  // Sent once, after the change set has ended, with the new ports and their mappings in a single
  // message.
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

void InsertExportGraphicPopup(VMenu* menu, int at) {
  menu->InsertPopup(at, LoadResourceString(dmenu::kExportGraphicText),
                    PopupOf({{vcmd::kExportGraphic, dmenu::kExportGraphicFileText},
                             {vcmd::kExportAllGraphics, dmenu::kExportAllSheetsText},
                             {0, 0},
                             {vcmd::kExportGraphicToClipboard, dmenu::kExportGraphicClipboardText}}));
}

// Everything is inserted at index 0, so the calls run from the bottom entry to the top one. With
// both options on, the result reads: select mode, pan mode, draw connector, separator, zoom in,
// zoom out, graphic settings, separator, then what the menu held before. An empty menu gets no
// separator at the end.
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
  // The standard entries have to be there first, because the diagram entries are placed above them
  // and their dividing separator is added only to a menu that is not empty.
  item->AppendStandardMenu(menu, flags);
  InsertDiagramMenuEntries(menu);
  return true;
}

// A command item exists only for objects of one kind. An empty list or a mixed selection yields
// null, which callers must expect.
VSmartPtr<VCommandItem> VDesignObjectList::CreateCommandItem() const {
  const int k = GetCommonKind();
  VSmartPtr<VObject> first = GetFirstDesignObject();
  if (k == -1 || !first) return nullptr;
  VSelection entries;
  BuildSelectionEntries(&entries);
  return ItemOfKind(k, entries, first.Get());
}

// The answer is -1 unless all objects share one kind: an empty list, a null first object or a
// single deviating object is enough. Kinds 4, 4 and 7, for instance, give -1, while 4, 4 and 4
// give 4.
int VDesignObjectList::GetCommonKind() const {
  if (objects_.empty() || !objects_.front()) return -1;
  const int k = kindOf_(objects_.front().Get());
  for (const auto& o : objects_)
    if (kindOf_(o.Get()) != k) return -1;
  return k;
}

// ---- the frame ----

bool VCommandItemContextComponentType_SWDStructureGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  // The ECU composition is let through here too, since its frame is built on this class.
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
  menu->InsertSeparator(0);
  InsertExportGraphicPopup(menu, 0);
  // The menu already holds the lower groups at this point, so this call adds the separator above
  // them by itself.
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
  // The predicate lets the frame decide for each port command whether it belongs in the popup;
  // this is separate from IsEnabled, which judges the command's state.
  InsertNewPortPopup(menu, 0, [this](unsigned id) { return OffersNewPort(id); });
  menu->InsertCommand(0, component_cmd::kNewComponent, LoadResourceString(component_cmd::kNewComponentText));
  return true;
}

// Completing and purging connectors make sense only inside a composition, so the component type's
// kind object is fetched and its type compared. A failed lookup counts as no.
bool VCommandItemContextComponentType_SWDStructureGraphic::CanEditConnectors() {
  if (!flag || IsTargetReadOnly()) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  if (!first || first->GetTypeId() != kind::kComponentType) return false;
  ComPtr<IElement> composition;
  return SUCCEEDED(bo::GetComponentKindObject(first->GetObject().Get(), &composition)) && composition &&
         TypeOf(composition.Get()) == kind::kCompositionKind;
}

// The frame stands for the composition being shown, so it cannot be opened, stepped into or
// deleted from here, whereas stepping out is open at any time. Each of these answers needs exactly
// one selected object; with none or several, everything is disabled.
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

// True means that the command is dealt with, not that something changed: commands the frame does
// not support, and editing commands without the structure-editing flag, end here with true. They
// must not fall through to the base class, which would carry out an open or a delete in its own
// way.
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
  // Answered before the selection is counted, so this command is enabled whatever is selected;
  // Execute then checks that the first object is an ECU composition.
  if (id == kCmdSetAsDefaultComponentType) return true;
  if (GetSelection().size() != 1) return false;
  // Decided here because the base class asks CanEditConnectors, which insists on a component type
  // and would turn down an ECU composition.
  if (id == scmd::kCompleteConnectors || id == scmd::kPurgeConnectors) return flag && !IsTargetReadOnly();
  return VCommandItemContextComponentType_SWDStructureGraphic::IsEnabled(id);
}

// This one test also stands behind new ports and drawn connectors: each of them needs a single,
// editable ECU composition whose target is not read-only.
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
      // The setting must read exactly "1" once blanks are trimmed. " 1 " turns the client/server
      // ports on; "true", an empty value, a failed read or a missing model leaves them out.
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
  // The structure-editing flag is part of this test, which is why IsEnabled and Execute can rely
  // on it for the blueprint commands without looking at the flag themselves.
  if (!blueprint_ports::IsBlueprintCommand(id) || GetSelection().size() != 1 || !flag) return false;
  VSmartPtr<VDataItem> first = GetFirstObject();
  return TakesWrites(first.Get());
}

bool VCommandItemContextComponentType_SWDStructureGraphic::NewPortFromBlueprint(unsigned id, VWindowHandle parent) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  // The frame's own component type receives the ports, and the candidates are not restricted by
  // component kind.
  return blueprint_ports::NewPortsFromBlueprints(first ? first->GetObject().Get() : nullptr, id, false, parent);
}

bool VCommandItemContextComponentType_SWDStructureGraphic::CheckAppliedChanges() {
  // Runs after the changes are in the model and completes what ApprovePending let through. The
  // place tells the follow-up that the ports belong to the shown composition itself; prototypes
  // pass a different one.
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

// The composition is both the object left and the target of the message, with mode 1 for stepping
// out. Anything but a component type ends quietly with true, which includes an ECU composition.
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
  // Inserting at Count() puts the popup behind the last entry, where the appended entries before
  // and after it expect it.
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
    // An entry that is no component prototype or has no type adds no rows, and the rest of the
    // selection still counts.
    if (!prototype || !prototype.As<mr::objsrv::IComponentPrototype>() ||
        prototype->GetReference(mr::objsrv::Prop::ComponentType, &type) != S_OK || !type)
      continue;
    const auto ports = vmodel::Children(type.Get(), kind::kPortPrototype);
    // Each row keeps its own prototype, so two prototypes of one type both get the full set. With
    // ports A, B and prototypes X, Y the rows are B-X, A-X, B-Y, A-Y.
    for (auto it = ports.rbegin(); it != ports.rend(); ++it)
      rows.emplace_back(GetDataManager()->CreateTypedDataItem(it->Get()), nullptr, e.object);
  }
  return rows;
}

// The read access covers only the gathering of the rows and is released before the command works
// on them. Having no parent or no ports to complete counts as success.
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
  // Stepping in needs one definite goal, so a multiple selection is ignored; stepping out leads to
  // the same place from each prototype, and the first one will do.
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

// Both the prototype and its type must take writes, because the port is created in the type
// although the command is given on the prototype. The type is wrapped in a data item for that
// check, and last comes the rule on service proxy types.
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
  // The ports go into the prototype's type, with the candidates looked up by its component kind,
  // unlike on the frame. The read access above has ended by now, so this method does not hold it
  // while the dialog is open.
  return blueprint_ports::NewPortsFromBlueprints(type.Get(), id, true, parent);
}

bool VCommandItemComponentPrototype_SWDStructureGraphic::AcceptsLink(const VSelectionEntry& entry) {
  const int type = entry.object ? entry.object->GetTypeId() : -1;
  if (type != kind::kPortInterface && type != kind::kPortPrototypeBlueprint) return false;
  VWspReadAccess access;
  // The interface starts out as the entry's own object, which is right for a dropped interface;
  // for a port blueprint it is replaced by the interface the blueprint refers to.
  ComPtr<IElement> element = entry.object->GetObject(), iface = element;
  if (type == kind::kPortPrototypeBlueprint &&
      (!bo::Answers<mr::objsrv::IPortPrototypeBlueprint>(element.Get()) ||
       element->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK))
    return false;
  QVariant service;
  // Unlike in IsPortOfOrdinaryInterface, a failed read of the service property refuses the link
  // here and does not throw.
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
    // New ports end up in the prototype's type, so the type's own command item decides. If no such
    // item can be made, the command is disabled.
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
  // The condition is tested again before the work, so a command sent without asking IsEnabled
  // first does nothing and still returns true.
  if (blueprint_ports::IsBlueprintCommand(id)) return !CanNewPortFromBlueprint(id) || NewPortFromBlueprint(id, parent);
  // New ports go to the prototype's type.
  if (component_cmd::FindNewPortCommand(id)) {
    VSmartPtr<VCommandItemComponentType> type = PrototypeTypeItem(*this);
    return !type || type->Execute(id, parent);
  }
  if (id == scmd::kSaveSymbolAsDefault || id == scmd::kReplaceSymbolWithDefault || id == scmd::kShiftBlocksToSheet)
    return true;
  if (id == port_cmd::kCompletePorts) return !IsFirstParentWritable() || CompletePorts();
  // The default action steps into a prototype, whereas on the frame the same command steps out. It
  // stays enabled for several selected prototypes, and Step then ignores it.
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
