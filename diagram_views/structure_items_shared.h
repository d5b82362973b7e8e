#pragma once
// What the command items of a structure sheet share: reads of an element's kind, the popups of
// the menus and the rules of what a frame takes.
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
#include "dialogs/framework/select_dialog.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/structure_sheets.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"
#include "util/unique_names.h"

namespace structure_items_detail {

using mr::com::ComPtr;
using mr::objsrv::IElement;
namespace kind = mr::objsrv::kind;

inline int TypeOf(IElement* e) {
  int type = -1;
  if (e) e->GetModelTypeId(&type);
  return type;
}

// The element wrapped as an item of the class, when it is of the model type.
template <class T>
inline VSmartPtr<VDataItem> ItemOfType(IElement* e, int type) {
  return e && TypeOf(e) == type ? VDataManager::Wrap<T>(e) : nullptr;
}

inline std::shared_ptr<VMenu> PopupOf(std::initializer_list<std::pair<unsigned, int>> entries) {
  auto popup = std::make_shared<VMenu>();
  for (const auto& [id, text] : entries) {
    if (id == 0) popup->AppendSeparator();
    else popup->AppendCommand(id, LoadResourceString(text));
  }
  return popup;
}

inline void Broadcast(VNotifyMessage* message) {
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message));
}

inline bool IsServiceProxyType(IElement* type) {
  VARIANT_BOOL proxy = VARIANT_FALSE;
  return type && SUCCEEDED(bo::ReadBool(type, mr::objsrv::Prop::ComponentCategoryFlag3, &proxy)) && proxy == VARIANT_TRUE;
}

// Whether a blueprint of the interface kind may give a port of the command to a type of the kind
// object (its model type id).
inline bool KindTakesBlueprint(int componentKind, bool serviceProxy, unsigned id, int interfaceKind) {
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
inline VDataItemSet BlueprintCandidates(VModel* model, IElement* type, int componentKind, bool byKind, unsigned id) {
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
inline bool TakesWrites(VDataItem* item) { return item && !item->IsReadOnly() && !item->IsLocked(); }

// Thrown inside the change set when the mapping set makes no mapping: the set is reverted.
struct NoBlueprintMapping {};

// The model type id of the type's kind object, -1 without one.
inline int ComponentKindOf(IElement* type) {
  ComPtr<IElement> kindObject;
  if (!type || FAILED(bo::GetComponentKindObject(type, &kindObject)) || !kindObject) return -1;
  return TypeOf(kindObject.Get());
}

// The kinds of component whose prototypes a composition's frame takes; an NV block component is
// placed only from its type.
inline bool FramePlacesKind(int componentKind, bool fromType) {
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
inline ComPtr<IElement> InterfaceOfInContextEntry(const VSelectionEntry& entry) {
  const int type = entry.object ? entry.object->GetTypeId() : -1;
  ComPtr<IElement> e = entry.object ? entry.object->GetObject() : nullptr, iface;
  if (!e) return nullptr;
  if (type == kind::kPortInterface) return bo::Answers<mr::objsrv::IPortInterface>(e.Get()) ? e : nullptr;
  if (type != kind::kPortPrototypeBlueprint || !bo::Answers<mr::objsrv::IPortPrototypeBlueprint>(e.Get()) ||
      e->GetReference(mr::objsrv::Prop::PortInterface, &iface) != S_OK)
    return nullptr;
  return iface;
}

inline bool IsServiceInterface(IElement* iface) {
  QVariant service;
  mr::com::ThrowIfFailed(iface->GetProperty(mr::objsrv::Prop::IsService, &service));
  return service.toBool();
}

// "Navigate": into a prototype's type and out to the composition holding it, at the menu's top.
inline void InsertNavigatePopup(VMenu* menu) {
  auto navigate = std::make_shared<VMenu>();
  navigate->AppendCommand(scmd::kStepIn, LoadResourceString(61944));
  navigate->AppendCommand(scmd::kStepOut, LoadResourceString(61945));
  menu->InsertPopup(0, LoadResourceString(61946), navigate);
}

// The end of an assembly connector's provider (end 1) or requester (end 2): the port and its
// context.
struct ConnectorSide {
  ComPtr<IElement> port, context;
};
inline ConnectorSide SideOf(IElement* connector, int end) {
  ConnectorSide s;
  if (!connector) return s;
  GetConnectorEnd(connector, end, &s.port, &s.context);
  // An outer end's context is the composition that holds the connector.
  if (s.port && !s.context) connector->GetParent(&s.context);
  return s;
}

}  // namespace structure_items_detail
