/*
 * Turns the selected rows of a structure list into the input of two port dialogs and announces the
 * outcome. Both commands collect model objects under a read access that ends before the dialog
 * opens, then take a new one after OK to build the notify message and broadcast it. The helpers
 * climb from a row's object to the component type or ECU composition around it. The enabling check
 * and the completion command walk the rows through the same filter, so they agree on which ports
 * count.
 */
#include "dialogs/ports/port_row_commands.h"

#include <vector>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/adapt_port_dialog.h"
#include "dialogs/ports/complete_ports_dialog.h"
#include "dialogs/ports/port_model_reads.h"
#include "platform/objsrv/roles.h"

using namespace model_names;

namespace {

// A null element gives a null parent, so calls can be chained up the tree without a test at each
// step.
ComPtr<IElement> ParentOf(IElement* e) {
  ComPtr<IElement> parent;
  if (e) e->GetParent(&parent);
  return parent;
}

// The kind is tested first, so the interface reference is read from port prototypes only.
bool HasInterface(IElement* port) {
  return port_model::KindOrNone(port) == kind::kPortPrototype &&
         port_model::ReferenceOf(port, mr::objsrv::Prop::PortInterface) != nullptr;
}

// The port rows that count: ports with an interface under a parent with a model object.
template <class Visit>
void ForEachCompletablePort(const VSelection& selection, Visit visit) {
  // Rows that do not count are skipped silently. The visitor returns false to end the walk. The
  // pointers it gets are held by this loop for one pass only, so a visitor that keeps one needs
  // its own reference.
  for (const VSelectionEntry& entry : selection) {
    ComPtr<IElement> port = port_model::ObjectOf(entry.object), parent = port_model::ObjectOf(entry.parent);
    if (parent && HasInterface(port.Get()) && !visit(port.Get(), parent.Get())) return;
  }
}

// The component type whose composition holds the element (the composition may stand between).
ComPtr<IElement> HoldingComponentType(IElement* element) {
  ComPtr<IElement> owner = ParentOf(element);
  // Climbs one more level only if the direct parent is no component type. The kind is tested again
  // afterwards because that second step can end at some other element.
  if (owner && port_model::KindOrNone(owner.Get()) != kind::kComponentType) owner = ParentOf(owner.Get());
  return port_model::KindOrNone(owner.Get()) == kind::kComponentType ? owner : nullptr;
}

// The element whose composition holds the first row's parent: the component type or ECU
// composition itself, or the one that holds a component prototype.
ComPtr<IElement> CompletionOwner(const VSmartPtr<VDataItem>& firstParent) {
  ComPtr<IElement> parent = port_model::ObjectOf(firstParent);
  switch (port_model::KindOrNone(parent.Get())) {
    case kind::kComponentType:
    case kind::kEcuSwComposition:
      return parent;
    case kind::kComponentPrototype: {
      // A prototype directly under an ECU composition belongs to that composition; otherwise the
      // component type around it is looked for.
      if (ComPtr<IElement> ecu = ParentOf(parent.Get()); port_model::KindOrNone(ecu.Get()) == kind::kEcuSwComposition) return ecu;
      return HoldingComponentType(parent.Get());
    }
    default:
      return nullptr;
  }
}

}  // namespace

namespace port_row_commands {

// Only the first row decides whether the command applies: it must be a connector, and its holder
// is what gets refreshed. The other rows pass on their objects without a kind test.
bool AdaptConnectedPorts(const VSelection& selection, bool providerSide) {
  std::vector<ComPtr<IElement>> connectors;
  ComPtr<IElement> type;
  {
    // The block ends this access before the modal dialog starts, so it is not held while the user
    // works.
    VWspReadAccess access;
    ComPtr<IElement> first = selection.empty() ? nullptr : port_model::ObjectOf(selection.front().object);
    if (port_model::KindOrNone(first.Get()) != kind::kConnector) return false;
    type = HoldingComponentType(first.Get());
    // Or the ECU composition that holds the connector itself.
    if (!type && port_model::KindOrNone(ParentOf(first.Get()).Get()) == kind::kEcuSwComposition) type = ParentOf(first.Get());
    if (!type) return false;
    for (const VSelectionEntry& entry : selection)
      if (ComPtr<IElement> object = port_model::ObjectOf(entry.object)) connectors.push_back(object);
  }
  VAdaptPortPrototypeDlg dialog(connectors, providerSide);
  if (dialog.DoModal() != kModalOk) return false;
  VWspReadAccess access;
  VSmartPtr<VNotifyMessage> message(new VRefreshNotifyMessage);
  message->AddItem(port_model::KindOrNone(type.Get()) == kind::kComponentType ? VSmartPtr<VDataItem>(new VComponentTypeDataItem(type.Get()))
                                                                 : VDataManager::WrapObject(type.Get()),
                   true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

bool CanCompletePortPrototypes(const VSelection& selection) {
  if (selection.empty() || !selection.front().parent || selection.front().parent->IsReadOnly()) return false;
  VWspReadAccess access;
  ComPtr<IElement> common;
  bool same = true;
  // The first parent becomes the common one and later ones are compared with it. With parents A,
  // A, B the third visit sets the result to false and stops the walk. With no port that counts the
  // result stays true.
  ForEachCompletablePort(selection, [&](IElement*, IElement* parent) {
    if (!common) common = parent;
    same = AreSameModelObjects(common.Get(), parent);
    return same;
  });
  return same;
}

// Returns true on every path, also when no dialog opens or the user cancels, unlike
// AdaptConnectedPorts.
bool CompletePortPrototypes(const VSelection& selection) {
  VSmartPtr<VCompletePortPrototypeDlgConfig> config(new VCompletePortPrototypeDlgConfig);
  {
    VWaitCursor wait;
    VWspReadAccess access;
    if (selection.empty()) return true;
    // The owner comes from the first row alone, which relies on CanCompletePortPrototypes having
    // found one common parent.
    ComPtr<IElement> owner = CompletionOwner(selection.front().parent);
    if (!owner) return true;
    config->SetComponent(port_model::KindOrNone(owner.Get()) == kind::kComponentType
                             ? VSmartPtr<VDataItem>(new VComponentTypeDataItem(owner.Get()))
                             : VDataManager::WrapObject(owner.Get()));
    ForEachCompletablePort(selection, [&](IElement* port, IElement* parent) {
      config->AddPortToComplete(parent, port);
      return true;
    });
    if (config->GetPortsToComplete().empty()) return true;
  }
  VCompletePortPrototypeDlg dialog(config);
  if (dialog.DoModal() != kModalOk) return true;
  VWspReadAccess access;
  VSmartPtr<VNotifyMessage> message(new VCompletePortPrototypeNotifyMessage);
  if (VSmartPtr<VCompletePortPrototypeDlgData> data = dialog.Data()) {
    for (const auto& [port, holder] : data->GetCreatedPorts()) {
      // Entries that are no port prototype or have no holder are left out of the message, which is
      // broadcast even if no pair remains.
      if (port_model::KindOrNone(port.Get()) != kind::kPortPrototype || !holder) continue;
      VSmartPtr<VDataItem> portItem(new VPortPrototypeDataItem(port.Get()));
      VSmartPtr<VDataItem> holderItem = GetDataManager()->CreateTypedDataItem(holder.Get());
      if (holderItem) message->AddItemPair(portItem, holderItem, true);
    }
  }
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

}  // namespace port_row_commands
