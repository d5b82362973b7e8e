/*
 * Creates runnables for the operations of client/server ports that a component type provides.
 * CreateServerRunnables sorts the selection into ports and owning types, asks for a prefix and
 * postfix, lets the model's factory do the work in a change set and broadcasts the new runnables.
 * ChooseAndCreateServerRunnables comes before it when only a type is known: it offers the ports
 * with unserved operations and passes the chosen ones on. The name options live in one static
 * Choice shared by the options dialog and the creation.
 */
#include "dialogs/ports/server_runnables.h"

#include <QCheckBox>
#include <QLineEdit>
#include <vector>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/change_set.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/framework/select_dialog.h"
#include "platform/com/comerror.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using namespace model_names;

namespace {

constexpr VControlSpec kRunnableNameControls[] = {
    {VRunnableNameOptionsDlg::kUsePrefix, VCtl::Check, "Prefix", 0, 0},
    {VRunnableNameOptionsDlg::kPrefix, VCtl::Edit, "", 0, 1, 1, kAnchorStretchX},
    {VRunnableNameOptionsDlg::kUsePostfix, VCtl::Check, "Postfix", 1, 0},
    {VRunnableNameOptionsDlg::kPostfix, VCtl::Edit, "", 1, 1, 1, kAnchorStretchX},
};

// Accepts null and answers false, so callers need not test first. A port without an interface is
// refused, and the default of -1 keeps an interface without a readable kind from passing as
// client/server (2).
bool IsClientServerPort(IElement* port) {
  if (!port || vmodel::TypeId(port) != kind::kPortPrototype) return false;
  const ComPtr<IElement> iface = port_model::ReferenceOf(port, Prop::PortInterface);
  return iface && port_model::IntOf(iface.Get(), Prop::InterfaceKind, -1) == 2;
}

// The component type that owns the port, when it has an internal behaviour (an atomic type).
ComPtr<IElement> BehaviourOwner(IElement* port) {
  ComPtr<IElement> type = vmodel::Parent(port);
  if (!type || vmodel::TypeId(type.Get()) != kind::kComponentType) return nullptr;
  ComPtr<IElement> realization;
  if (FAILED(bo::GetComponentKindObject(type.Get(), &realization)) || !realization) return nullptr;
  // The kind object of the component type decides, not the type itself. Other kinds give null, and
  // CreateServerRunnables then skips the port.
  switch (vmodel::TypeId(realization.Get())) {
    case kind::kApplicationComponentKind:
    case kind::kSensorActuatorComponentKind:
    case kind::kServiceComponentKind:
    case kind::kNvBlockComponentKind: return type;
    default: return nullptr;
  }
}

// An entry without an object gives a null element, which IsClientServerPort turns down.
ComPtr<IElement> ObjectOfEntry(const VSelectionEntry& entry) {
  return entry.object ? ComPtr<IElement>(entry.object->GetObject()) : ComPtr<IElement>();
}

// Null when there is no model; a failing creation throws instead.
ComPtr<mr::objsrv::ICollection> NewList(mr::objsrv::IModel* model) {
  ComPtr<mr::objsrv::ICollection> list;
  if (model) ThrowIfFailed(model->CreateCollection(&list));
  return list;
}

}  // namespace

// The static keeps the last choice until the program ends. It is returned by reference, so what
// OnOK writes is what the next dialog shows and what CreateServerRunnables reads.
VRunnableNameOptionsDlg::Choice& VRunnableNameOptionsDlg::LastChoice() {
  static Choice choice;
  return choice;
}

VRunnableNameOptionsDlg::VRunnableNameOptionsDlg(QWidget* parent)
    : VTableDialog(kTemplate, QStringLiteral("Runnable Name Options"), kRunnableNameControls, VDlgButtons::Ok, parent) {
  resize(320, 130);
}

void VRunnableNameOptionsDlg::OnInitDialog() {
  const Choice& c = LastChoice();
  ControlAs<QCheckBox>(kUsePrefix)->setChecked(c.usePrefix);
  ControlAs<QCheckBox>(kUsePostfix)->setChecked(c.usePostfix);
  ControlAs<QLineEdit>(kPrefix)->setText(c.prefix);
  ControlAs<QLineEdit>(kPostfix)->setText(c.postfix);
}

// Texts are stored even when their box is off, so they reappear next time; the flags decide
// whether they are used.
void VRunnableNameOptionsDlg::OnOK() {
  Choice& c = LastChoice();
  c.usePrefix = ControlAs<QCheckBox>(kUsePrefix)->isChecked();
  c.usePostfix = ControlAs<QCheckBox>(kUsePostfix)->isChecked();
  c.prefix = ControlAs<QLineEdit>(kPrefix)->text();
  c.postfix = ControlAs<QLineEdit>(kPostfix)->text();
  VTableDialog::OnOK();
}

// One provided client/server port (direction 0) in a writable component type is enough; the other
// entries do not matter.
bool CanCreateServerRunnables(const VSelection& selection) {
  VWspReadAccess access;
  for (const VSelectionEntry& entry : selection) {
    const ComPtr<IElement> port = ObjectOfEntry(entry);
    if (!IsClientServerPort(port.Get()) || port_model::IntOf(port.Get(), Prop::Direction, -1) != 0) continue;
    const ComPtr<IElement> type = vmodel::Parent(port.Get());
    if (type && !vmodel::IsReadOnly(type.Get())) return true;
  }
  return false;
}

// False means only that the model offers no runnable factory. True also covers a missing model, a
// reported COM error and a run that created nothing, so it is no proof of new runnables.
bool CreateServerRunnables(const VSelection& selection, QWidget* parent) {
  ComPtr<VModel> model = GetDataManager()->GetModel();
  ComPtr<mr::objsrv::ICollection> ports, behaviours;
  ComPtr<IElement> firstPort;
  {
    // The block ends the read access before the options dialog opens, so it is not held while the
    // user decides.
    VWspReadAccess access;
    std::vector<ComPtr<IElement>> portSet, behaviourSet;
    // Compares model identity, since different pointers can stand for the same element. Two
    // selected ports of one type give two entries in portSet but one in behaviourSet.
    const auto addOnce = [](std::vector<ComPtr<IElement>>& set, const ComPtr<IElement>& e) {
      for (const auto& x : set)
        if (AreSameModelObjects(x.Get(), e.Get())) return;
      set.push_back(e);
    };
    for (const VSelectionEntry& entry : selection) {
      const ComPtr<IElement> port = ObjectOfEntry(entry);
      // Only direction 1 (require) is dropped, so a port that both provides and requires counts
      // here.
      if (!IsClientServerPort(port.Get()) || port_model::IntOf(port.Get(), Prop::Direction, -1) == 1) continue;
      const ComPtr<IElement> type = BehaviourOwner(port.Get());
      if (!type) continue;
      addOnce(behaviourSet, type);
      addOnce(portSet, port);
      if (!firstPort) firstPort = port;
    }
    if (!model) return true;
    ports = NewList(model.Get());
    behaviours = NewList(model.Get());
    if (!ports || !behaviours) return true;
    for (const auto& b : behaviourSet) ThrowIfFailed(behaviours->Add(b.Get()));
    for (const auto& p : portSet) ThrowIfFailed(ports->Add(p.Get()));
  }
  QString prefix, postfix;
  VRunnableNameOptionsDlg options(parent);
  // Leaving the dialog without OK does not stop the creation; prefix and postfix then stay empty.
  if (options.DoModal() == IDOK) {
    const VRunnableNameOptionsDlg::Choice& c = VRunnableNameOptionsDlg::LastChoice();
    if (c.usePostfix) postfix = c.postfix;
    if (c.usePrefix) prefix = c.prefix;
  }
  ComPtr<mr::objsrv::ICollection> created = NewList(model.Get());
  ComPtr<mr::objsrv::IElementAccess> access;
  GetElementAccessOfModel(firstPort.Get(), &access);
  const ComPtr<mr::objsrv::IServerRunnableFactory> factory =
      access ? access.As<mr::objsrv::IServerRunnableFactory>() : nullptr;
  if (!factory) return false;
  // A failure code inside the change set becomes an exception and leaves through RunInChangeSet.
  // The read access is released by the unwinding before the error is reported.
  try {
    VWspReadAccess read;
    RunInChangeSet([&] {
      ThrowIfFailed(factory->CreateServerRunnables(ports.Get(), behaviours.Get(), prefix, postfix, created.Get()));
    });
  } catch (const mr::com::ComError& e) {
    ReportComError(e);
    return true;
  }
  int count = 0;
  if (FAILED(created->GetCount(&count))) return true;
  // Creating nothing is not an error: the user gets a line in the output and no message is
  // broadcast.
  if (count == 0) {
    WriteOutputMessage(1, LoadResourceString(server_runnables::kNoneCreatedLine));
    return true;
  }
  VSmartPtr<VCreateNotifyMessage> message(new VCreateNotifyMessage);
  // The collection counts from 1, so the last valid index is count itself.
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> element;
    if (FAILED(created->GetItem(i, &element))) return true;
    // Elements of other kinds in the created list are not announced.
    if (element && vmodel::TypeId(element.Get()) == kind::kRunnable)
      message->AddItem(VDataManager::Wrap<VRunnableDataItem>(element.Get()), true);
  }
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// Works on (port, operation) pairs. With operations A and B at port P and an event for A, the pair
// (P, B) stays and P is returned; once B has an event too, P drops out. A port whose interface has
// no operations never gets a pair and is not returned. A null type gives an empty set.
VDataItemSet CollectUnhandledServerPorts(IElement* type) {
  VDataItemSet ports;
  if (!type) return ports;
  VWspReadAccess read;
  // (port, operation) pairs of the provided client/server ports, less those an event serves.
  std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>> open;
  const std::vector<ComPtr<IElement>> all = vmodel::Children(type, kind::kPortPrototype);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    if (!IsClientServerPort(it->Get()) || port_model::IntOf(it->Get(), Prop::Direction, -1) == 1) continue;
    const ComPtr<IElement> iface = port_model::ReferenceOf(it->Get(), Prop::PortInterface);
    const std::vector<ComPtr<IElement>> operations = vmodel::Children(iface.Get(), kind::kOperation);
    for (auto op = operations.rbegin(); op != operations.rend(); ++op) open.emplace_back(*it, *op);
  }
  for (const ComPtr<IElement>& event : vmodel::Children(type, kind::kOperationInvokedEvent)) {
    const ComPtr<IElement> port = port_model::ReferenceOf(event.Get(), Prop::AccessedPort);
    const ComPtr<IElement> op = port_model::ReferenceOf(event.Get(), Prop::AccessedElement);
    // An event that lacks its port or operation serves nothing and must not remove a pair.
    if (!port || !op) continue;
    // Both halves must match: two ports can share an interface, and an event for an operation at
    // one of them leaves the same operation open at the other.
    std::erase_if(open, [&](const auto& pair) {
      return AreSameModelObjects(pair.first.Get(), port.Get()) && AreSameModelObjects(pair.second.Get(), op.Get());
    });
  }
  // The operation only decided whether the pair is still open; what the caller gets is the port.
  for (const auto& pair : open)
    if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(pair.first.Get())) ports.insert(item);
  return ports;
}

// False when nothing was chosen. True says that ports were chosen and passed on, whatever the
// creation then produced.
bool ChooseAndCreateServerRunnables(IElement* type, QWidget* parent) {
  VDataItemSet ports = CollectUnhandledServerPorts(type);
  const VDataItemSet result = ChooseDataItems(parent, ports, LoadResourceString(server_runnables::kUnhandledServerPorts), true);
  if (result.empty()) return false;
  VSelection chosen;
  for (const VSmartPtr<VDataItem>& port : result) chosen.push_back(VSelectionEntry(port));
  CreateServerRunnables(chosen, parent);
  return true;
}
