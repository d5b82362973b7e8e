/*
 * Runs the connector commands of a composition. Whatever comes from the selection is read inside a
 * block that holds the read access, and that block ends before a modal dialog or question opens.
 * Both ways of connecting end in RunAutoConnect, which shows the dialog and refreshes the
 * composition only after OK; CompleteConnectors first turns the selection into port instances for
 * AutoCreateConnectorsOfPorts. The purge lets the model service check the composition, picks the
 * result up from the notify data registry and, after a Yes, deletes in one change set.
 */
#include "dialogs/connectors/auto_connect_commands.h"

#include <vector>

#include "core/bo/model_access.h"
#include "core/object/change_set.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notification_data_collector.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/connectors/auto_connect_dialog.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using namespace model_names;

namespace {

// The selection's component type (first entry) and its composition; false when it is none.
bool CompositionOfSelection(const VSelection& selection, VSmartPtr<VDataItem>* item, ComPtr<IElement>* type,
                            ComPtr<IElement>* composition) {
  if (selection.empty() || !selection.front().object) return false;
  *item = selection.front().object;
  *type = (*item)->GetObject();
  if (!*type || vmodel::TypeId(type->Get()) != kind::kComponentType) return false;
  ThrowIfFailed(bo::GetComponentKindObject(type->Get(), composition));
  // The outputs are filled step by step, so item and type may be set although the answer is false;
  // use them only after true.
  return *composition && vmodel::TypeId(composition->Get()) == kind::kCompositionKind;
}

// Takes its own read access because the callers have already left theirs when they get here.
void BroadcastRefresh(const VSmartPtr<VDataItem>& item) {
  VWaitCursor wait;
  VWspReadAccess access;
  VSmartPtr<VNotifyMessage> message(new VRefreshNotifyMessage);
  message->AddItem(item, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
}

bool RunAutoConnect(VAutoCreateConnectorsDlg& dialog, const VSmartPtr<VDataItem>& item) {
  if (dialog.DoModal() != kModalOk) return false;
  BroadcastRefresh(item);
  return true;
}

}  // namespace

namespace auto_connect_commands {

bool AutoCreateConnectors(const VSelection& selection, QWidget* parent) {
  VSmartPtr<VDataItem> item;
  ComPtr<IElement> type;
  {
    VWspReadAccess access;
    if (selection.empty() || !selection.front().object) return false;
    item = selection.front().object;
    type = item->GetObject();
    if (!type || !type.As<mr::objsrv::IComponentType>()) return false;
  }
  VAutoCreateConnectorsDlg dialog(item, parent);
  return RunAutoConnect(dialog, item);
}

bool AutoCreateConnectorsOfPorts(const VSmartPtr<VDataItem>& composition, const VPortKeySet& ports, QWidget* parent) {
  // An empty set is refused here; it does not stand for all ports, which is the job of the
  // dialog's other constructor.
  if (!composition || ports.Empty()) return false;
  VAutoCreateConnectorsDlg dialog(composition, ports, parent);
  return RunAutoConnect(dialog, composition);
}

bool CompleteConnectors(const VSelection& selection, QWidget* parent) {
  VSmartPtr<VDataItem> container;
  VPortKeySet ports;
  {
    VWaitCursor wait;
    VWspReadAccess access;
    if (selection.empty() || !selection.front().parent || !selection.front().parent->GetObject()) return false;
    // The first entry's parent serves as the composition for the whole selection; the parents of
    // later entries matter only as port contexts.
    container = selection.front().parent;
    // A port whose interface reference cannot be read counts as one without an interface and is
    // left out.
    const auto hasInterface = [](IElement* port) {
      ComPtr<IElement> iface;
      return vmodel::TypeId(port) == kind::kPortPrototype && SUCCEEDED(port->GetReference(mr::objsrv::Prop::PortInterface, &iface)) &&
             iface;
    };
    for (const VSelectionEntry& entry : selection) {
      const ComPtr<IElement> object = entry.object ? ComPtr<IElement>(entry.object->GetObject()) : nullptr;
      if (!object) continue;
      const int k = vmodel::TypeId(object.Get());
      if (k == kind::kComponentPrototype) {
        ComPtr<IElement> type;
        if (FAILED(object->GetReference(mr::objsrv::Prop::ComponentType, &type)) || !type) continue;
        // The ports belong to the type, so each is paired with the prototype: two selected
        // prototypes of one type with three usable ports give six keys, not three.
        const auto typePorts = vmodel::Children(type.Get(), kind::kPortPrototype);
        for (auto it = typePorts.rbegin(); it != typePorts.rend(); ++it)
          if (hasInterface(it->Get())) ports.Insert(VPortInstanceKey(*it, object));
      } else if (k == kind::kPortPrototype && hasInterface(object.Get())) {
        const VSmartPtr<VDataItem>& holder = entry.context ? entry.context : entry.parent;
        const ComPtr<IElement> context = holder ? ComPtr<IElement>(holder->GetObject()) : nullptr;
        if (context) ports.Insert(VPortInstanceKey(object, context));
      }
    }
  }
  return AutoCreateConnectorsOfPorts(container, ports, parent);
}

int PurgeInconsistentConnectors(const VSelection& selection) {
  VSmartPtr<VDataItem> item;
  ComPtr<IElement> type, composition;
  ComPtr<mr::objsrv::IModelServiceAPI> service;
  ComPtr<mr::objsrv::IConnectorChecker> checker;
  {
    VWspReadAccess access;
    if (!CompositionOfSelection(selection, &item, &type, &composition)) return 0;
    GetModelServiceOf(composition.Get(), &service);
    if (service) checker = service.As<mr::objsrv::IConnectorChecker>();
    if (!checker) return 0;
    ThrowIfFailed(service->BeginEvaluation(-1));
    // The result is kept and thrown only after EndEvaluation, so a failed check still closes the
    // evaluation that BeginEvaluation opened.
    const HRESULT checked = checker->CheckConnectors(composition.Get(), 0, -1);
    service->EndEvaluation();
    ThrowIfFailed(checked);
  }
  VNotificationDataCollector::NotifyList found;
  {
    const auto& registry = GetNotifyDataRegistry();
    // The check hands back only a status; the connectors themselves are in the registry. A missing
    // entry means the same as an empty list.
    if (auto it = registry.find(mr::objsrv::kNotifyInconsistentConnector); it != registry.end()) found = it->second;
  }
  if (found.empty()) {
    WriteOutputMessage(1, QStringLiteral("Purge connectors: ") + LoadResourceString(kNoneFound) + u'\n');
    return 0;
  }
  if (ShowMessage(kPurgeQuestion, MB_YESNO, {int(found.size())}) != IDYES) return 0;
  int deleted = 0;
  {
    VWspReadAccess access;
    ComPtr<VModel> model = GetDataManager()->GetModel();
    if (!model) mr::com::ThrowComError(E_FAIL, QStringLiteral("The workspace has no model."));
    // By identity key: a path can name elements of several files that repeat a package.
    RunInChangeSet([&] {
      for (const auto& record : found) {
        ComPtr<IElement> connector;
        // The question was open without read access, so each record is looked up again. One that
        // no longer resolves is skipped and not counted: five found with one gone answers four.
        if (!record || FAILED(model->FindByKey(kind::kConnector, record->keyText, &connector)) || !connector) continue;
        ThrowIfFailed(connector->Delete());
        ++deleted;
      }
    });
  }
  BroadcastRefresh(item);
  return deleted;
}

}  // namespace auto_connect_commands
