#include "dialogs/ports/connector_items.h"

#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/connector_commands.h"
#include "dialogs/ports/port_items.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/ports/port_row_commands.h"
#include "dialogs/signals/e2e_protection_commands.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

// A port end whose properties the connector sheet shows: a port prototype typed by a
// sender/receiver or calibration interface; an end of another kind passes.
bool ShowableEnd(IElement* port) {
  if (port_model::KindOrNone(port) != kind::kPortPrototype) return true;
  int interfaceKind = 0;
  if (FAILED(GetPortInterfaceKindOfPort(port, &interfaceKind))) return false;
  return interfaceKind == 1 || interfaceKind == 3;
}

// New Connector and Adapt run alike from both structure lists' connector rows.
bool ExecuteConnectorRowCommand(unsigned id, const VSelection& selection, bool providerRow) {
  if (id == port_cmd::kNewConnector) {
    if (connector_commands::CanNewConnectorAtConnectorRow(selection))
      connector_commands::NewConnectorAtConnectorRow(selection, providerRow);
    return true;
  }
  port_row_commands::AdaptConnectedPorts(selection, id == port_cmd::kAdaptProviders);
  return true;
}

}  // namespace

bool CanShowConnectorProperties(const VCommandItem& item) {
  if (item.GetSelection().size() != 1) return false;
  VWspReadAccess read;
  VSmartPtr<VDataItem> first = item.GetFirstObject();
  ComPtr<IElement> connector = first ? first->GetObject() : nullptr;
  if (port_model::KindOrNone(connector.Get()) != kind::kConnector) return false;
  ComPtr<IElement> provider, providerContext, requester, requesterContext;
  GetConnectorEnd(connector.Get(), 1, &provider, &providerContext);
  GetConnectorEnd(connector.Get(), 2, &requester, &requesterContext);
  return provider && requester && ShowableEnd(provider.Get()) && ShowableEnd(requester.Get());
}

bool VCommandItemPortConnector_CTEStructureListView::IsEnabled(unsigned id) {
  if (connector_commands::EndOfChangeCommand(id, false)) return connector_commands::CanChangeConnectorEnd(GetSelection());
  switch (id) {
    case port_cmd::kNewConnector: return connector_commands::CanNewConnectorAtConnectorRow(GetSelection());
    case port_cmd::kAdaptProviders:
    case port_cmd::kAdaptRequesters: return !IsTargetReadOnly();
    case cmd::kProperties: return CanShowConnectorProperties(*this);
    default: return VCommandItem::IsEnabled(id);
  }
}

bool VCommandItemPortConnector_CTEStructureListView::Execute(unsigned id, VWindowHandle parent) {
  if (const int end = connector_commands::EndOfChangeCommand(id, false)) {
    if (connector_commands::CanChangeConnectorEnd(GetSelection()))
      connector_commands::ChangeConnectorEnd(GetSelection(), end == 1, {});
    return true;
  }
  switch (id) {
    case port_cmd::kNewConnector:
    case port_cmd::kAdaptProviders:
    case port_cmd::kAdaptRequesters: return ExecuteConnectorRowCommand(id, GetSelection(), IsProviderRow());
    case cmd::kProperties: {
      VSmartPtr<VDataItem> first = GetFirstObject();
      if (ComPtr<IElement> connector = first ? first->GetObject() : nullptr) RunElementSheet(connector.Get(), parent, true);
      return true;
    }
    default: return VCommandItem::Execute(id, parent);
  }
}

// ---- the ECU structure list's connector rows

bool VCommandItemPortConnector_ECUStructureDesignListView::IsEnabled(unsigned id) {
  const bool one = GetSelection().size() == 1;
  if (connector_commands::EndOfChangeCommand(id, false)) {
    VSmartPtr<VDataItem> first = GetFirstObject();
    return one && first && first->GetTypeId() == kind::kConnector;
  }
  switch (id) {
    case port_cmd::kNewConnector: return connector_commands::CanNewConnectorAtConnectorRow(GetSelection());
    case port_cmd::kAddEndToEndProtection: return one && !IsTargetReadOnly();
    case port_cmd::kAdaptProviders:
    case port_cmd::kAdaptRequesters: return !IsTargetReadOnly();
    case cmd::kProperties: return CanShowConnectorProperties(*this);
    case cmd::kDelete:
      // Connectors only (an empty selection passes).
      for (const VSelectionEntry& e : GetSelection())
        if (!e.object || e.object->GetTypeId() != kind::kConnector) return false;
      return true;
    default: return VCommandItem::IsEnabled(id);
  }
}

bool VCommandItemPortConnector_ECUStructureDesignListView::Execute(unsigned id, VWindowHandle parent) {
  if (const int end = connector_commands::EndOfChangeCommand(id, false)) {
    if (IsEnabled(id)) connector_commands::ChangeConnectorEnd(GetSelection(), end == 1, {});
    return true;
  }
  switch (id) {
    case port_cmd::kNewConnector:
    case port_cmd::kAdaptProviders:
    case port_cmd::kAdaptRequesters: return ExecuteConnectorRowCommand(id, GetSelection(), IsProviderRow());
    case port_cmd::kAddEndToEndProtection: return AddEndToEndProtection(parent);
    case cmd::kProperties: {
      VSmartPtr<VDataItem> first = GetFirstObject();
      if (ComPtr<IElement> connector = first && first->GetTypeId() == kind::kConnector ? first->GetObject() : nullptr)
        RunElementSheet(connector.Get(), parent, true);
      return true;
    }
    default: return VCommandItem::Execute(id, parent);
  }
}

bool VCommandItemPortConnector_ECUStructureDesignListView::AddEndToEndProtection(VWindowHandle parent) {
  VSelection port;
  {
    VWspReadAccess read;
    VSmartPtr<VDataItem> first = GetFirstObject();
    ComPtr<IElement> connector = first ? first->GetObject() : nullptr;
    if (port_model::KindOrNone(connector.Get()) != kind::kConnector) return true;
    ComPtr<IElement> composition = vmodel::Parent(connector.Get());
    if (port_model::KindOrNone(composition.Get()) != kind::kEcuSwComposition) return true;
    // The composition's own port is the end that no component prototype carries.
    for (int end : {1, 2}) {
      ComPtr<IElement> endPort, prototype;
      GetConnectorEnd(connector.Get(), end, &endPort, &prototype);
      if (prototype || port_model::KindOrNone(endPort.Get()) != kind::kPortPrototype) continue;
      port.emplace_back(VSmartPtr<VDataItem>(new VPortPrototypeDataItem(endPort.Get())), nullptr,
                        GetDataManager()->CreateTypedDataItem(composition.Get()));
      break;
    }
  }
  if (port.empty() || !e2e_commands::CanAddEndToEndProtectionInList(port)) return true;
  return e2e_commands::AddEndToEndProtectionInList(port, parent);
}
