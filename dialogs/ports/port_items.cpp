/*
 * Implements the commands on port rows: menus, enabling, property sheets, direction flips, and
 * what follows a paste or drop. Each row type answers IsEnabled and Execute for the ids it treats
 * specially and hands the rest to its base, so a rule changed in the plain port item also reaches
 * the structure list and ECU rows. Pastes and drops run in two steps: CheckPendingChanges has the
 * copy sources approved, then CheckAppliedChanges completes the new ports through
 * CompletePortDrop. Model writes made here run inside RunInChangeSet, and a failing call leaves by
 * exception. The port lists admit entries by one shared test of the interface against the list's
 * category.
 */
#include "dialogs/ports/port_items.h"

#include "app/ui_commands.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/change_set.h"
#include "core/object/connector_tracing_scope.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/dialog_config.h"
#include "core/object/menu.h"
#include "core/object/neighbours/property_dialogs.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/property_messages.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/dialog_data.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/blueprint_mapping_controller.h"
#include "dialogs/ports/blueprint_port_follow_up.h"
#include "dialogs/ports/connector_commands.h"
#include "dialogs/ports/connector_items.h"
#include "dialogs/ports/port_row_commands.h"
#include "dialogs/ports/port_model_reads.h"
#include "dialogs/ports/server_runnables.h"
#include "dialogs/framework/select_dialog.h"
#include "dialogs/signals/e2e_protection_commands.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

using namespace model_names;

namespace {

bool IsPort(IElement* e) { return port_model::KindOrNone(e) == kind::kPortPrototype; }

// Gives -1 when the read leaves the value untouched. As -1 is neither 0 nor 1, the flip code
// passes over such a port as it does over a provide/require port.
int DirectionOfPort(IElement* port) {
  int d = -1;
  bo::ReadInt(port, Prop::Direction, &d);
  return d;
}

// Null for a null port and for a port without interface. The result code is not looked at; callers
// rely on PortInterfaceMatchesCategory answering false for null.
ComPtr<IElement> InterfaceOfPort(IElement* port) {
  ComPtr<IElement> pi;
  if (port) port->GetReference(Prop::PortInterface, &pi);
  return pi;
}

// Whether the model lets the port change between provided and required; ports of other
// directions are never asked.
bool MayFlip(IElement* port, int direction) {
  // The question names the direction the port would get: a port with direction 1 is asked about 0,
  // one with 0 about 1. Direction 2 would also be asked about 1, so callers filter for 0 and 1
  // first.
  VARIANT_BOOL answer = VARIANT_TRUE;
  ThrowIfFailed(CanInvertPortDirection(port, direction == 1 ? 0 : 1, &answer));
  return answer != VARIANT_FALSE;
}

// The copy sources of the running paste or drop, in clipboard order.
VDataItemList CopySources(const VCommandItem::PendingChanges& pending) {
  // Flattens the groups into one list, keeping the order of the groups and of the members within
  // each, so that the sources can be approved in a single call.
  VDataItemList sources;
  for (const auto& group : pending.copies) sources.insert(sources.end(), group.members.begin(), group.members.end());
  return sources;
}

// New ports get their direction; each copy of a mapped port gets the first port blueprint
// mapping of its source in the default set, announced with the paste. One change set.
bool CompletePortDrop(const VCommandItem::PendingChanges& pending, VCreateNotifyMessage* created, bool ctrl) {
  // Directions and mappings share one change set, so the follow-up of a drop is one step in the
  // model. A failing write throws out of the lambda and the final return is not reached.
  RunInChangeSet([&] {
    for (const auto& item : pending.newDropResults) {
      ComPtr<IElement> port = port_model::ObjectOf(item);
      if (!IsPort(port.Get())) continue;
      const int direction = NewPortDirection(port.Get(), ctrl);
      // A negative answer means no direction was determined; the port then keeps the one it was
      // created with.
      if (direction >= 0) ThrowIfFailed(port->SetProperty(Prop::Direction, direction));
    }
    // The two lists are parallel: entry i of newCopySources is the port that entry i of newCopies
    // was made from. The double bound stops at the shorter list, so with three copies and two
    // sources only the first two copies are mapped.
    for (std::size_t i = 0; i < pending.newCopies.size() && i < pending.newCopySources.size(); ++i) {
      ComPtr<IElement> added =
          blueprint_follow_up::MapNewPort(port_model::ObjectOf(pending.newCopySources[i]).Get(), port_model::ObjectOf(pending.newCopies[i]).Get());
      // A copy without a new mapping has nothing to announce, and the message itself may be null;
      // the mapping is made in either case.
      if (created && added) created->AddItem(VDataManager::WrapObject(added.Get()), true);
    }
  });
  return true;
}

// Each entry is inserted at position 0 and pushes the earlier ones down, so the code runs from the
// bottom up. The menu shows Delete, Properties, admin data, assign to function, the separator,
// then whatever it held before.
void AddPortMenuEntries(VMenu* menu) {
  // Read top to bottom.
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kAssignToFunction, LoadResourceString(port_cmd::kAssignToFunctionText));
  menu->InsertCommand(0, cmd::kAdminData, LoadResourceString(port_cmd::kAdminDataText));
  menu->InsertCommand(0, cmd::kProperties, LoadResourceString(16002));
  menu->InsertCommand(0, cmd::kDelete, LoadResourceString(port_cmd::kPlainDeleteText));
}

}  // namespace

// Categories are those of the port dialog data: 0 application, 1 service, 2 calibration. A service
// interface of kind 1 matches only category 1; an interface of kind 3 matches only category 2, and
// none at all when it is also flagged as a service. Properties that stay empty read as 0 and
// false, which matches category 0. A null interface or another category code, such as -1, gives
// false.
bool PortInterfaceMatchesCategory(IElement* portInterface, int category) {
  if (!portInterface) return false;
  QVariant k, service;
  portInterface->GetProperty(Prop::InterfaceKind, &k);
  portInterface->GetProperty(Prop::IsService, &service);
  const bool calibration = k.toInt() == 3, isService = service.toBool();
  switch (category) {
    case 0: return !isService && !calibration;
    case 1: return isService && !calibration;
    case 2: return !isService && calibration;
    default: return false;
  }
}

int NewPortDirection(IElement* port, bool ctrlDown) { return NewPortDirectionOf(port, false, false, ctrlDown); }

// ---- flip ----

bool FlipDirection(VCommandItem* item) {
  // Works in three phases: collect the ports that may flip, write all directions in one change
  // set, then broadcast. A port refused while collecting is reported and left out while the others
  // go on; a failure while writing ends the whole flip.
  VWaitCursor wait;
  VSmartPtr<VPropertyPortPrototypeNotifyMessage> message(new VPropertyPortPrototypeNotifyMessage);
  std::vector<std::pair<ComPtr<IElement>, int>> flips;
  for (const VSelectionEntry& e : item->GetSelection()) {
    ComPtr<IElement> port = port_model::ObjectOf(e.object);
    if (!IsPort(port.Get())) continue;
    const int direction = DirectionOfPort(port.Get());
    // Provide/require ports and ports whose direction could not be read have no opposite, so they
    // are skipped without a message.
    if (direction != 0 && direction != 1) continue;
    if (!MayFlip(port.Get(), direction)) {
      ShowErrorText(LoadResourceString(port_cmd::kMixedModePortText));
      continue;
    }
    // A reference from a read-only file names the port's present kind and could not follow the
    // flip: the port keeps its direction, as a delete of it is refused.
    if (const QStringList readOnly = VDialogData::ReadOnlyReferrerPaths(port.Get()); !readOnly.isEmpty()) {
      ShowErrorText(VDialogData::ReadOnlyReferencesText(vmodel::ShortName(port.Get()), readOnly));
      continue;
    }
    // The message takes the direction before the change.
    message->AddPortPropertyItem(e.object, true, true, 0);
    // Only the target direction is noted here, 0 for a port that has 1 and 1 for a port that has
    // 0. Nothing is written until the whole selection has been examined, and the smart pointer
    // keeps each port alive until then.
    flips.emplace_back(port, direction == 1 ? 0 : 1);
  }
  // All flips or none: a port that cannot be changed leaves the others as they were.
  // A port whose connectors or call points can name only its present direction is refused by
  // the server, which names them: the user is told and nothing changes.
  try {
    RunInChangeSet([&] {
      for (const auto& [port, direction] : flips) ThrowIfFailed(port->SetProperty(Prop::Direction, direction));
    });
  } catch (const mr::com::ComError& e) {
    ShowErrorText(e.ErrorMessage());
    // Leaves before the broadcast, so that listeners are not told of flips that did not happen.
    // The command still counts as handled.
    return true;
  }
  // Stays in scope until the function returns, so the broadcast and the listeners it calls run
  // under this read access. The broadcast comes after the change set has closed.
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// Passes over the same entries as FlipDirection, but is stricter about the rest: one port that the
// model refuses disables the command for the whole selection. Read-only referrers are not looked
// at here; they are reported when the flip is executed.
bool CanFlipDirection(VCommandItem* item) {
  VWaitCursor wait;
  for (const VSelectionEntry& e : item->GetSelection()) {
    ComPtr<IElement> port = port_model::ObjectOf(e.object);
    if (!IsPort(port.Get())) continue;
    const int direction = DirectionOfPort(port.Get());
    if ((direction == 0 || direction == 1) && !MayFlip(port.Get(), direction)) return false;
  }
  // The loop also ends without objection for an empty selection, so that case is excluded here.
  return !item->IsTargetReadOnly() && !item->GetSelection().empty();
}

// ---- the plain item ----

bool VCommandItemPortPrototype::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  AddPortMenuEntries(menu);
  return true;
}

bool VCommandItemPortPrototype::IsEnabled(unsigned id) {
  switch (id) {
    case port_cmd::kCreateServerRunnables: return CanCreateServerRunnables(GetSelection());
    // Properties, connector tracing and admin data each work on one object, so a selection of
    // several ports disables them.
    case cmd::kProperties:
    case cmd::kConnectorTracing:
    case cmd::kAdminData: return GetSelection().size() == 1;
    default: return VCommandItem::IsEnabled(id);
  }
}

bool VCommandItemPortPrototype::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case port_cmd::kCreateServerRunnables:
      // The condition is tested again because Execute can be called without a preceding IsEnabled.
      // When it does not hold, nothing happens and the command still counts as handled.
      if (CanCreateServerRunnables(GetSelection())) CreateServerRunnables(GetSelection(), static_cast<QWidget*>(parent));
      return true;
    case cmd::kOpen:
    case cmd::kProperties: return EditProperties();
    case cmd::kConnectorTracing: return ShowConnectorTracing(parent);
    default: return VCommandItem::Execute(id, parent);
  }
}

bool VCommandItemPortPrototype::CanDelete() {
  VSmartPtr<VDataItem> first = GetFirstObject();
  // Only the first object's kind is examined; the rest of the selection is not checked here. An
  // empty selection has no first object and cannot be deleted.
  if (!first || !IsPort(first->GetObject().Get())) return false;
  return !IsTargetReadOnly();
}

bool VCommandItemPortPrototype::CheckPendingChanges() {
  // The order matters: when the sources are not approved, the short circuit skips the base check
  // and the paste or drop is turned down.
  return blueprint_follow_up::ApproveSources(CopySources(pending_)) && VCommandItem::CheckPendingChanges();
}

bool VCommandItemPortPrototype::CheckAppliedChanges() {
  // The new objects must exist by now, as CompletePortDrop writes to them. The Ctrl state is
  // passed on because the direction of a new port depends on it.
  return CompletePortDrop(pending_, createMessage_.Get(), blueprint_follow_up::CtrlOf(*this));
}

bool VCommandItemPortPrototype::ShowConnectorTracing(VWindowHandle parent) {
  if (GetSelection().size() != 1) return true;
  if (VSmartPtr<VDataItem> port = GetFirstObject()) ShowPortConnectorTracing(port->GetObject().Get(), nullptr, parent);
  return true;
}

bool VCommandItemPortPrototype::EditProperties() {
  if (GetSelection().size() != 1) return true;
  if (VSmartPtr<VDataItem> port = GetFirstObject()) RunPortSheet(port, nullptr, true);
  return true;
}

// Returns false when the item has no element or the sheet gives a negative result; EditProperties
// ignores the answer.
bool VCommandItemPortPrototype::RunPortSheet(const VSmartPtr<VDataItem>& port, const VSmartPtr<VDataItem>& context,
                                             bool editable) {
  ComPtr<IElement> element = port_model::ObjectOf(port);
  if (!element) return false;
  // Without a context the general element sheet is enough. With one, the port sheet is requested
  // through a configuration that carries the owner too, so the dialog knows the context the port
  // is shown in.
  if (!context) return RunElementSheet(element.Get(), nullptr, editable) >= 0;
  VSmartPtr<VPortPrototypeDlgConfig> config(new VPortPrototypeDlgConfig);
  config->SetObject(port);
  config->SetOwner(context);
  config->SetEditable(editable);
  return VPropSheetRequest(QStringLiteral("VPortPrototypePropSheet"), VSmartPtr<VDialogConfig>(config.Get())).DoModal() >= 0;
}

// ---- the structure list's port rows ----

bool VCommandItemPortPrototype_CTEStructureListView::IsEnabled(unsigned id) {
  switch (id) {
    case port_cmd::kNewConnector: return CanNewConnector();
    case port_cmd::kCompletePorts: return port_row_commands::CanCompletePortPrototypes(GetSelection());
    // These two are refused whatever the selection. Ids not named here keep the plain item's
    // rules, for instance the single selection that Properties needs.
    case cmd::kDelete:
    case cmd::kAssignToFunction: return false;
    default: return VCommandItemPortPrototype::IsEnabled(id);
  }
}

bool VCommandItemPortPrototype_CTEStructureListView::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case port_cmd::kNewConnector: return NewConnector();
    case port_cmd::kCompletePorts: return port_row_commands::CompletePortPrototypes(GetSelection());
    default: return VCommandItemPortPrototype::Execute(id, parent);
  }
}

bool VCommandItemPortPrototype_CTEStructureListView::NewConnector() {
  // Tests again before acting, so a call with an unsuitable selection does nothing and still
  // returns true. The side of the list is passed along with the rows.
  if (CanNewConnector()) connector_commands::NewConnectorAtListRow(GetSelection(), GetSide());
  return true;
}

bool VCommandItemPortPrototype_CTEStructureListView::CanNewConnector() {
  return connector_commands::CanNewConnectorAtListRow(GetSelection());
}

// ---- the ECU composition's rows ----

bool VCommandItemPortPrototype_ECUStructureDesignListView::IsEnabled(unsigned id) {
  switch (id) {
    case port_cmd::kNewConnector: return connector_commands::CanNewConnectorAtEcuListRow(GetSelection());
    case port_cmd::kCompletePorts: return port_row_commands::CanCompletePortPrototypes(GetSelection());
    case port_cmd::kAddEndToEndProtection: return e2e_commands::CanAddEndToEndProtectionInList(GetSelection());
    case cmd::kDelete: return false;
    default: return VCommandItemPortPrototype::IsEnabled(id);
  }
}

bool VCommandItemPortPrototype_ECUStructureDesignListView::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case port_cmd::kNewConnector:
      if (IsEnabled(id)) connector_commands::NewConnectorAtEcuListRow(GetSelection(), GetSide());
      return true;
    case port_cmd::kCompletePorts: return port_row_commands::CompletePortPrototypes(GetSelection());
    case port_cmd::kAddEndToEndProtection:
      // True when the command is disabled, since there is nothing to do; otherwise the command's
      // own result is passed on.
      return !IsEnabled(id) || e2e_commands::AddEndToEndProtectionInList(GetSelection(), parent);
    default: return VCommandItemPortPrototype::Execute(id, parent);
  }
}

bool VCommandItemPortPrototype_ECUStructureDesignListView::EditProperties() {
  if (GetSelection().size() != 1) return true;
  // The last argument is false: from an ECU composition's row the sheet is requested as not
  // editable, while the plain item requests an editable one.
  if (VSmartPtr<VDataItem> port = GetFirstObject()) RunPortSheet(port, nullptr, false);
  return true;
}

// ---- the port list page's rows ----

void BuildPortListMenu(VMenu* menu) {
  if (!menu) return;
  // Must come first: the next insertion looks up the position of the admin data entry that this
  // menu brings, in order to place its own entry directly above it.
  BuildElementListMenu(menu, true);
  menu->InsertCommand(menu->PositionOf(cmd::kAdminData), cmd::kAssignToFunction,
                      LoadResourceString(port_cmd::kAssignToFunctionText));
  menu->InsertSeparator(0);
  // Inserted after the separator, also at position 0, so the flip ends up as the top entry with
  // the separator below it.
  menu->InsertCommand(0, port_cmd::kFlipDirection, LoadResourceString(port_cmd::kFlipDirectionText));
}

bool VCommandItemPortPrototype_PortPrototypeList::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  BuildPortListMenu(menu);
  return true;
}

bool VCommandItemPortPrototype_PortPrototypeList::IsEnabled(unsigned id) {
  switch (id) {
    case cmd::kOpen:
    // Ports are assigned to functions in a program of the tool family, not in this one.
    case cmd::kAssignToFunction: return false;
    case port_cmd::kFlipDirection: return CanFlipDirection(this);
    case cmd::kAdminData: return GetSelection().size() == 1;
    case cmd::kSelectionProperties: return !GetSelection().empty();
    // Falls back to the general item and not to the plain port item, so the plain item's rules do
    // not apply to ids left out here.
    default: return VCommandItem::IsEnabled(id);
  }
}

bool VCommandItemPortPrototype_PortPrototypeList::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    // Swallowed as handled, in line with IsEnabled, so that opening a row does not reach the
    // general item.
    case cmd::kOpen: return true;
    case port_cmd::kFlipDirection: return FlipDirection(this);
    default: return VCommandItem::Execute(id, parent);
  }
}

bool VCommandItemComponentType_PortPrototypeList::IsEnabled(unsigned id) {
  switch (id) {
    // The list's one entry is the component type: a copy, a delete or a flip of the list would
    // act on the type itself.
    case cmd::kCopy:
    case cmd::kDelete:
    case cmd::kAdminData:
    case cmd::kSelectionProperties:
    case port_cmd::kFlipDirection: return false;
    default: return VCommandItemPortPrototype_PortPrototypeList::IsEnabled(id);
  }
}

bool VCommandItemComponentType_PortPrototypeList::Execute(unsigned id, VWindowHandle parent) {
  // Disabled commands are swallowed here, which keeps Copy, Delete and Flip away from the
  // component type even when Execute is called directly. Paste is let through regardless of
  // IsEnabled, leaving the decision to the base.
  if (!IsEnabled(id) && id != cmd::kPaste) return true;
  return VCommandItemPortPrototype_PortPrototypeList::Execute(id, parent);
}

bool VCommandItemPortPrototype_PortPrototypeList::CheckPendingChanges() {
  // The same two steps as in the plain port item, written out again; a change to the approval of
  // sources has to be made in both places.
  return blueprint_follow_up::ApproveSources(CopySources(pending_)) && VCommandItem::CheckPendingChanges();
}

bool VCommandItemPortPrototype_PortPrototypeList::CheckAppliedChanges() {
  return CompletePortDrop(pending_, createMessage_.Get(), blueprint_follow_up::CtrlOf(*this));
}

// Decides whether an existing port may be added to this list. A port without interface is refused
// whatever the category; in a list of category 1, a port with a service interface of kind 2 is
// accepted and one with a calibration interface is not.
bool VCommandItemPortPrototype_PortPrototypeList::CanAddEntry(const VSelectionEntry& entry) const {
  ComPtr<IElement> port = port_model::ObjectOf(entry.object);
  if (!IsPort(port.Get())) return false;
  return PortInterfaceMatchesCategory(InterfaceOfPort(port.Get()).Get(), category_);
}

// Here the entry is the interface itself, not a port, so its kind is tested and it goes directly
// into the same category test.
bool VCommandItemPortPrototype_PortPrototypeList::CanInstantiateEntry(const VSelectionEntry& entry) const {
  ComPtr<IElement> e = port_model::ObjectOf(entry.object);
  if (port_model::KindOrNone(e.Get()) != kind::kPortInterface) return false;
  return PortInterfaceMatchesCategory(e.Get(), category_);
}

// ---- the element lists of a port's sheet

bool VCommandItemPortPrototype_DataElementPrototypes::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  menu->InsertCommand(0, cmd::kAdminData, LoadResourceString(port_cmd::kAdminDataText));
  // Appended at the end while admin data goes to the top, so entries the menu already holds stay
  // between the two.
  menu->AppendCommand(cmd::kSelectionProperties, LoadResourceString(port_cmd::kPropertiesText));
  return true;
}

bool VCommandItemPortPrototype_DataElementPrototypes::IsEnabled(unsigned id) {
  if (id == cmd::kAdminData) return GetSelection().size() == 1;
  // The sheet must be editable as well as the target writable: in a sheet opened as not editable
  // the command stays disabled even for a writable port.
  if (id == cmd::kSelectionProperties) return IsEditable() && !IsTargetReadOnly() && !GetSelection().empty();
  return VCommandItem::IsEnabled(id);
}

bool VCommandItemPortPrototype_OperationPrototypes::IsEnabled(unsigned id) {
  // Maps the id first, so that Properties follows the editable, writable and selection rules and
  // not the general item's answer.
  if (id == cmd::kProperties) id = cmd::kSelectionProperties;
  return VCommandItemPortPrototype_DataElementPrototypes::IsEnabled(id);
}

bool VCommandItemPortPrototype_ModeSwitchComSpec::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  menu->AppendCommand(cmd::kAdminData, LoadResourceString(port_cmd::kAdminDataText));
  menu->AppendCommand(cmd::kSelectionProperties, LoadResourceString(port_cmd::kPropertiesText));
  return true;
}

// Parameter elements and mode groups share one item type. Other kinds, triggers among them, give
// null, so the caller has to be prepared for a list without an item.
VSmartPtr<VCommandItem> NewPortElementListItem(int elementKind, const VSelection& rows) {
  switch (elementKind) {
    case kind::kDataElement: return new VCommandItemPortPrototype_DataElementPrototypes(rows);
    case kind::kOperation: return new VCommandItemPortPrototype_OperationPrototypes(rows);
    case kind::kParameterDataPrototype:
    case kind::kModeDeclarationGroupPrototype: return new VCommandItemPortPrototype_ModeSwitchComSpec(rows);
    default: return nullptr;
  }
}

// Hands factories to the framework, which can then create port items without knowing their types.
// The lambdas capture nothing and so depend on no object that could go away before they are
// called.
void RegisterPortCommandItems() {
  // The dialogs that list single elements open a port's sheet through its item.
  RegisterSelectPropertiesFactory(kind::kPortPrototype, [](const VSmartPtr<VDataItem>& item) -> VSmartPtr<VCommandItem> {
    return new VCommandItemPortPrototype(item);
  });
  SetElementNodeItemFactory(300, [](const VSelection& selection) -> VSmartPtr<VCommandItem> {
    return new VCommandItemPortPrototype(selection);
  });
  SetElementNodeItemFactory(307, [](const VSelection& selection) -> VSmartPtr<VCommandItem> {
    return new VCommandItemPortConnector_CTEStructureListView(selection, false);
  });
}
