/*
 * Carries out the commands on the rows selected in the protection view, working on copies of their
 * records. The view builds an item for each query or command, asks IsEnabled and then calls
 * Execute, which hands over to one private method per command. All commands but deletion act on
 * the first row only. Model data is read under a read access that ends before a dialog or editor
 * opens, and changes are announced by broadcast afterwards. Execute's true means the command was
 * dealt with, not that something changed.
 */
#include "editors/mapping/e2e/e2e_protection_items.h"

#include <QWidget>
#include <set>

#include "core/bo/model_access.h"
#include "core/object/change_set.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/menu.h"
#include "core/object/neighbours/application_shell.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "dialogs/interfaces/cs_interface.h"
#include "dialogs/interfaces/sr_interface.h"
#include "dialogs/signals/e2e_configuration_dialog.h"
#include "editors/component_type/cte_views.h"
#include "editors/mapping/e2e/e2e_protection_strings.h"
#include "platform/com/comerror.h"
#include "platform/gui/resizing_windows.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "ui/editor_views.h"

using namespace model_names;
namespace ev = e2e_view_text;

namespace {

// Calls one getter of an entry, picked by member pointer. No entry gives null and a failing getter
// throws, so a null from an existing entry means that it has no such element.
ComPtr<IElement> E2eiOf(mr::objsrv::IProtectionEntry* e, HRESULT (mr::objsrv::IProtectionEntry::*get)(ComPtr<IElement>*)) {
  ComPtr<IElement> out;
  if (e) mr::com::ThrowIfFailed((e->*get)(&out));
  return out;
}
// An element counts as writable only when the read-only query succeeds and denies it; null and a
// failed query both count as not writable.
bool E2eiWritable(IElement* e) {
  VARIANT_BOOL ro = VARIANT_FALSE;
  return e && SUCCEEDED(e->GetReadOnly(&ro)) && ro != VARIANT_TRUE;
}
VSmartPtr<VDataItem> E2eiItem(IElement* e) { return e ? GetDataManager()->CreateTypedDataItem(e) : nullptr; }

}  // namespace

VCommandItemECUE2EProtectionView::VCommandItemECUE2EProtectionView(const VSmartPtr<VDataItem>& project,
                                                                   std::vector<VECUE2EProtectionRowRecord> rows,
                                                                   VECUE2EProtectionView* view, int column)
    : VCommandItem(project, nullptr, nullptr), view_(view), rows_(std::move(rows)), column_(column) {
  // Read from rows_, because the parameter has been moved from. Without rows first_ stays null,
  // and IsEnabled then refuses every command.
  if (!rows_.empty()) first_ = rows_.front().entry;
}

unsigned VCommandItemECUE2EProtectionView::GetShowInSource() { return unsigned(ev::kShowInSource); }

VSmartPtr<VDataItem> VCommandItemECUE2EProtectionView::GetRowTarget() {
  if (!first_) return nullptr;
  VWspReadAccess read;
  // Columns other than 0 and 1, including the -1 the view records right of its last column, have
  // no target.
  if (column_ == 0) return E2eiItem(E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetDataElement).Get());
  if (column_ == 1) return E2eiItem(E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetPort).Get());
  return nullptr;
}

bool VCommandItemECUE2EProtectionView::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  // Several rows show in no other view.
  const VSmartPtr<VDataItem> target = rows_.size() > 1 ? nullptr : GetRowTarget();
  ExpandShowInMenu(menu, target, GetShowInSource(), nullptr);
  return true;
}

ComPtr<IElement> VCommandItemECUE2EProtectionView::FirstConnection() const {
  return E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetConnection);
}

bool VCommandItemECUE2EProtectionView::IsEnabled(unsigned id) {
  if (!first_ || !view_ || (rows_.size() > 1 && id != ev::kDeleteProtection)) return false;
  const VSmartPtr<VDataItem> project = GetFirstObject();
  if (!project || project->GetTypeId() != kind::kEcuProject) return false;
  // This range needs nothing from the model, so it is settled before the read access. A column
  // without a target is caught later, when ShowInView returns false.
  if (id >= unsigned(kShowInFirst) && id <= unsigned(kShowInLast)) return true;
  VWspReadAccess read;
  switch (id) {
    case ev::kElementProperties:
    case ev::kOperationProperties:
      return E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetPort) != nullptr;
    case ev::kShowInStructureGraphic:
      return UsesGraphicEditors();
    case ev::kEditProtection:
      return FirstConnection() != nullptr;
    case ev::kDeleteProtection: {
      if (project->IsReadOnly()) return false;
      // The first row stands for the whole selection here. DeleteProtection tests every row's
      // protection again and leaves out those that can't be written.
      const ComPtr<IElement> connection = FirstConnection();
      return connection && E2eiWritable(connection.Get());
    }
    default:
      return false;
  }
}

bool VCommandItemECUE2EProtectionView::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case ev::kElementProperties: return ShowElementProperties(parent, false);
    case ev::kOperationProperties: return ShowElementProperties(parent, true);
    case ev::kShowInStructureGraphic: return ShowInStructureGraphic();
    case ev::kEditProtection: return EditProtection(parent);
    case ev::kDeleteProtection: return DeleteProtection();
    default:
      if (id >= unsigned(kShowInFirst) && id <= unsigned(kShowInLast)) return ShowInView(id);
      return false;
  }
}

bool VCommandItemECUE2EProtectionView::ShowInView(unsigned id) {
  const VSmartPtr<VDataItem> target = GetRowTarget();
  if (!target) return false;
  ShowIn(int(GetShowInSource()), id, target, nullptr);
  return true;
}

// The flag is only a first choice: the interface's own kind replaces it when it can be read. A
// double-click sends kElementProperties even on a row whose interface kind is 2, and the operation
// sheet opens all the same. The sheet is given the whole interface and preselects the row's
// element by short name. A row without element or interface opens nothing and still returns true.
bool VCommandItemECUE2EProtectionView::ShowElementProperties(VWindowHandle parent, bool operation) {
  if (!first_) return true;
  QString name;
  VSmartPtr<VDataItem> interfaceItem;
  {
    // What the sheet needs is copied out inside this block, so the read access is gone before the
    // modal sheet starts.
    VWspReadAccess read;
    const ComPtr<IElement> element = E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetDataElement);
    const ComPtr<IElement> port = E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetPort);
    ComPtr<IElement> iface;
    if (port) port->GetReference(Prop::PortInterface, &iface);
    if (!element || !iface) return true;
    mr::com::ThrowIfFailed(element->GetShortName(&name));
    interfaceItem = E2eiItem(iface.Get());
    // The sheet of the interface's own kind.
    QVariant k;
    if (SUCCEEDED(iface->GetProperty(Prop::InterfaceKind, &k))) operation = k.toInt() == 2;
  }
  if (!interfaceItem) return true;
  VSmartPtr<VDialogConfig> config = MakePortInterfaceConfig(operation ? 2 : 1);
  config->SetObject(interfaceItem);
  auto* owner = static_cast<QWidget*>(parent);
  if (operation) {
    VCSPortInterfacePropSheet sheet(config, owner);
    sheet.SetOperationToSelect(name);
    sheet.DoModal();
  } else {
    VPortInterfacePropSheet sheet(config, owner);
    sheet.SetElementToSelect(name);
    sheet.DoModal();
  }
  return true;
}

// Fills the dialog's configuration under read access, runs the dialog without it, and takes it
// again to send the result. Cancelling, or a dialog that ends without a configuration, sends no
// message.
bool VCommandItemECUE2EProtectionView::EditProtection(VWindowHandle parent) {
  if (!first_) return true;
  VSmartPtr<VE2EProtectionDlgConfig> config(new VE2EProtectionDlgConfig);
  VSmartPtr<VDataItem> before;
  {
    VWspReadAccess read;
    const ComPtr<IElement> connection = FirstConnection();
    if (!connection) return true;
    ComPtr<IElement> set;
    connection->GetParent(&set);
    // Only a protection whose direct parent is a protection set can be edited; with another parent
    // the command ends quietly.
    if (vmodel::TypeId(set.Get()) != kind::kEndToEndProtectionSet) return true;
    before = VSmartPtr<VDataItem>(new VE2EConnectionDataItem(connection.Get()));
    config->SetObject(before);
    config->SetItem(0, VDataManager::WrapObject(set.Get()));
    // The row's port, element and component prototype are what the protection is configured for.
    const ComPtr<IElement> port = E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetPort);
    const ComPtr<IElement> element = E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetDataElement);
    ComPtr<IElement> context = E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetComponentPrototype);
    // A row without a component prototype is configured for its context element. Slot 3 stays
    // unset when both are missing.
    if (!context) context = E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetContextElement);
    if (port) config->SetItem(1, E2eiItem(port.Get()));
    if (element) config->SetItem(2, E2eiItem(element.Get()));
    if (context) config->SetItem(3, E2eiItem(context.Get()));
    QVariant direction;
    if (SUCCEEDED(connection->GetProperty(Prop::E2EDirection, &direction))) config->SetDirection(direction.toInt());
  }
  VE2EConfigurationDlg dialog(config.Get(), static_cast<QWidget*>(parent));
  if (dialog.DoModal() != kModalOk || !dialog.Data()) return true;
  const ComPtr<IElement> now = dialog.Data()->GetConfiguration();
  if (!now) return true;
  VSmartPtr<VECUE2EProtectionChangedNotifyMessage> message(
      new VECUE2EProtectionChangedNotifyMessage(VModelRef(static_cast<mr::com::IUnknown*>(first_.Get()))));
  VWspReadAccess read;
  // The protection known before the dialog goes first, the one the dialog returns second; the
  // message itself refers to the row's entry.
  message->AddItem(before, true);
  message->AddItem(VSmartPtr<VDataItem>(new VE2EConnectionDataItem(now.Get())), true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// Works in three steps: collect the protections to delete, delete them in one change set, then
// broadcast one message that lists them all. Finding nothing to delete counts as done and returns
// true, while a read-only project or a missing root composition returns false.
bool VCommandItemECUE2EProtectionView::DeleteProtection() {
  if (!first_) return false;
  const VSmartPtr<VDataItem> project = GetFirstObject();
  if (!project || project->GetTypeId() != kind::kEcuProject || project->IsReadOnly()) return false;
  VSmartPtr<VDeleteNotifyMessage> message(new VDeleteNotifyMessage);
  int deleted = 0;
  {
    VWspReadAccess read;
    const ComPtr<IElement> system = project->GetObject();
    ComPtr<IElement> composition;
    system->GetReference(Prop::RootComposition, &composition);
    if (!composition) return false;
    ComPtr<IElement> container;
    composition->GetReference(Prop::EndToEndProtectionSet, &container);
    const VSmartPtr<VDataItem> containerItem = container ? VDataManager::WrapObject(container.Get()) : nullptr;
    // Every selected row's protection, once, in one change set: all or none.
    std::vector<ComPtr<IElement>> doomed;
    std::set<QString> keys;
    for (const VECUE2EProtectionRowRecord& row : rows_) {
      const ComPtr<IElement> connection = E2eiOf(row.entry.Get(), &mr::objsrv::IProtectionEntry::GetConnection);
      QString key;
      // Rows can share a protection. If rows A and B both have key k1 and row C can't be written,
      // A inserts k1, B fails the insert and C fails the write test, which leaves one protection
      // in doomed. Without the key set the second Delete would hit an element already deleted.
      if (!connection || !E2eiWritable(connection.Get()) || FAILED(connection->GetKey(&key)) || !keys.insert(key).second)
        continue;
      doomed.push_back(connection);
    }
    if (doomed.empty()) return true;
    RunInChangeSet([&] {
      for (const ComPtr<IElement>& connection : doomed) {
        ComPtr<IElement> parent;
        connection->GetParent(&parent);
        const VSmartPtr<VDataItem> item(new VE2EConnectionDataItem(connection.Get()));
        // The item and its parent are recorded before Delete, while the element can still be read.
        // Its own parent is used only when the root composition names no protection set.
        message->AddDeletedItem(item, containerItem ? containerItem : VDataManager::WrapObject(parent.Get()));
        mr::com::ThrowIfFailed(connection->Delete());
        ++deleted;
      }
    });
  }
  if (deleted) {
    VWspReadAccess read;
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  }
  return true;
}

// Opens the project's editor before broadcasting, so that it can receive the two messages: the
// first selects an item, the second highlights the port. With a component prototype that item is
// the prototype and the port is highlighted paired with it; otherwise the root composition is
// selected and the port highlighted alone.
bool VCommandItemECUE2EProtectionView::ShowInStructureGraphic() {
  if (!first_) return false;
  const VSmartPtr<VDataItem> project = GetFirstObject();
  if (!project || project->GetTypeId() != kind::kEcuProject) return false;
  VSmartPtr<VDataItem> portItem, prototypeItem, compositionItem;
  {
    VWspReadAccess read;
    const ComPtr<IElement> port = E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetPort);
    const ComPtr<IElement> prototype = E2eiOf(first_.Get(), &mr::objsrv::IProtectionEntry::GetComponentPrototype);
    ComPtr<IElement> composition;
    ComPtr<IElement>(project->GetObject())->GetReference(Prop::RootComposition, &composition);
    if (!composition || !port || !(portItem = E2eiItem(port.Get()))) return true;
    // A missing prototype is allowed, but one that yields no item ends the command, since the port
    // would otherwise be shown as the composition's own.
    if (prototype && !(prototypeItem = E2eiItem(prototype.Get()))) return true;
    if (!(compositionItem = E2eiItem(composition.Get()))) return true;
  }
  if (!OpenObjectInEditor(ComPtr<IElement>(project->GetObject()).Get(), nullptr, 1)) return true;
  VWspReadAccess read;
  VSmartPtr<VSelectItemNotifyMessage> select(
      new VSelectItemNotifyMessage(VTabInfo{4, nullptr, 4, prototypeItem ? 15 : 5}));
  select->AddItem(prototypeItem ? prototypeItem : compositionItem, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
  VSmartPtr<VHilightNotifyMessage> highlight(new VHilightNotifyMessage(4));
  if (prototypeItem) highlight->AddItemPair(portItem, prototypeItem, true);
  else highlight->AddItem(portItem, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(highlight.Get()));
  return true;
}
