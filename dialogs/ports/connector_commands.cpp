/*
 * Changes one end of a connector, creates connectors from a chosen port, and adds or removes port
 * terminators in the structure of a component type or an ECU composition. A command reads its
 * ports, contexts and owner from the selection; those that connect or move an end then run a modal
 * dialog outside the read access, write in one change set and broadcast a refresh of the owner.
 * Connectors and terminators are children of the holder, which for a component type is its
 * composition. An end is the pair of port and context, and that pair keeps terminators and
 * connectors apart: connecting an end deletes its terminator, and a connected end gets none.
 */
#include "dialogs/ports/connector_commands.h"

#include <QSet>
#include <map>
#include <memory>
#include <vector>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/change_set.h"
#include "core/object/data_item_kinds.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_model_reads.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "util/message_box_runner.h"

using namespace model_names;

namespace {

using SelectPortDlg = VSelectComponentPortDlg;

constexpr int kChangeDelegationText = 61763;  // "Change Delegation Port Prototype..."
constexpr int kEndMovePrevented = 61957;      // the end would change the connector's form
constexpr int kConnectionRefused = 61958;     // the model service refuses a pair

// The change commands and their texts by interface kind (provider end, requester end).
struct ChangeEndRow {
  // Kinds 4 and 5 have no row of their own; ChangeEndRowOf maps them to 1 before it searches.
  int interfaceKind;
  unsigned providerCommand;
  int providerText;
  unsigned requesterCommand;
  int requesterText;
  bool lists;  // the structure lists offer the pair too
};
// Each row runs command, text, command, text, all plain integers, so a swapped pair still
// compiles: for calibration 16738 is the provider command and 16737 its text. Command ids must
// stay unique across the rows, because EndOfChangeCommand finds the end by the command alone.
constexpr ChangeEndRow kChangeEndRows[] = {
    {1, 16729, 61773, 16731, 61775, true},  // sender/receiver; mode and NV data show the same
    {2, 16733, 61774, 16735, 61776, true},  // client/server
    {3, 16738, 16737, 16740, 16739, false},  // calibration
    {6, 36594, 36592, 36593, 36591, false},  // trigger
};
// Returns null for a kind without a row, which makes ChangeEndEntriesOf offer nothing. Kind 5, for
// example, becomes 1 and yields commands 16729 and 16731.
const ChangeEndRow* ChangeEndRowOf(int interfaceKind) {
  if (interfaceKind == 4 || interfaceKind == 5) interfaceKind = 1;
  for (const ChangeEndRow& r : kChangeEndRows)
    if (r.interfaceKind == interfaceKind) return &r;
  return nullptr;
}

// The fallback -1 matches none of the direction tests below. Unlike 2, it leaves the order of the
// ends in Connect to the caller's portFirst.
int ConnDirectionOf(IElement* port) { return port_model::IntOf(port, Prop::Direction, -1); }

bool HasPortInterface(IElement* port) {
  return vmodel::TypeId(port) == kind::kPortPrototype && port_model::ReferenceOf(port, Prop::PortInterface);
}

// The port alone does not identify an end, since prototypes of the same component type share its
// ports. The context is the prototype, or the owner for one of its own ports; code that builds a
// key with an empty context would miss the entries made here.
QString ConnEndKey(IElement* port, IElement* context) { return vmodel::Key(port) + u'|' + vmodel::Key(context); }

// The element that holds the structure of an owner: the ECU composition itself, the composition
// of a component type; none for anything else.
ComPtr<IElement> StructureHolderOf(IElement* owner) {
  const int k = vmodel::TypeId(owner);
  if (k == kind::kEcuSwComposition) return owner;
  if (k != kind::kComponentType) return nullptr;
  ComPtr<IElement> composition;
  if (FAILED(bo::GetComponentKindObject(owner, &composition)) || !composition) {
    // A component type that yields no component kind object is an ordinary answer here, not an
    // error to throw, so the error information of the failed call is dropped.
    mr::com::ClearErrorInfo();
    return nullptr;
  }
  // Component kinds other than a composition have no inner structure, hence no place for
  // connectors or terminators.
  return vmodel::TypeId(composition.Get()) == kind::kCompositionKind ? composition : nullptr;
}

// The owner of what a connector or a component prototype names as its parent: the ECU
// composition, the component type (also as the parent of its composition).
ComPtr<IElement> OwnerOfHolder(IElement* holder) {
  const int k = vmodel::TypeId(holder);
  if (k == kind::kEcuSwComposition || k == kind::kComponentType) return holder;
  if (k != kind::kCompositionKind) return nullptr;
  // Goes the opposite way to StructureHolderOf: a connector in a component type hangs below the
  // composition, while the callers need the type above it.
  ComPtr<IElement> type = vmodel::Parent(holder);
  return vmodel::TypeId(type.Get()) == kind::kComponentType ? type : nullptr;
}

// The context is the component prototype the port is used at. GetConnectorEnd leaves it empty for
// the outer end of a delegation; ReadConnectorEnds then fills in the owner.
struct ConnEnd {
  ComPtr<IElement> port, context;
};
// The ends of a connector as the structure views name them: its first end the provider end, its
// second the requester end. An assembly names its provider first; a delegation its inner end
// first and its outer end (the owner's own port, context the owner) second.
struct ConnEnds {
  ConnEnd provider, requester;
  // The holder has the connectors as children, the owner is what gets refreshed and carries the
  // own ports. For an ECU composition both are the same element.
  ComPtr<IElement> holder, owner;
  bool delegation = false;
};
// Fills out step by step, so its content counts only when the result is true. A failing read of an
// end throws instead of returning false.
bool ReadConnectorEnds(IElement* connector, ConnEnds* out) {
  if (vmodel::TypeId(connector) != kind::kConnector) return false;
  out->owner = OwnerOfHolder(vmodel::Parent(connector).Get());
  out->holder = StructureHolderOf(out->owner.Get());
  if (!out->owner || !out->holder) return false;
  ConnEnd first, second;
  ThrowIfFailed(GetConnectorEnd(connector, 1, &first.port, &first.context));
  ThrowIfFailed(GetConnectorEnd(connector, 2, &second.port, &second.context));
  if (!first.port || !second.port || !first.context) return false;  // a pass-through joins no prototype
  // The missing second context is the only mark of a delegation, so it must be recorded before the
  // next line replaces it with the owner.
  out->delegation = !second.context;
  if (out->delegation) second.context = out->owner;
  out->provider = first;
  out->requester = second;
  return true;
}

// Works on ends from ReadConnectorEnds, where the owner has already taken the place of an empty
// context; an end whose context is still empty would not count as own.
bool IsOwnEnd(const ConnEnd& end) {
  const int k = vmodel::TypeId(end.context.Get());
  return k == kind::kComponentType || k == kind::kEcuSwComposition;
}

void BroadcastMessage(VNotifyMessage* message) {
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message));
}

// A refresh of the owner: an ECU composition as itself, a component type as one.
void BroadcastOwnerRefresh(IElement* owner) {
  VSmartPtr<VNotifyMessage> refresh(new VRefreshNotifyMessage);
  if (vmodel::TypeId(owner) == kind::kEcuSwComposition) refresh->AddItem(VDataManager::WrapObject(owner), true);
  else refresh->AddItem(VSmartPtr<VDataItem>(new VComponentTypeDataItem(owner)), true);
  BroadcastMessage(refresh.Get());
}

// The dialog for the ports that fit (context, port) in the owner's structure; null when the
// context is neither a prototype nor the owner or the port is no port prototype.
std::unique_ptr<SelectPortDlg> PortDialogFor(IElement* owner, IElement* context, IElement* port, int side, bool flag,
                                   const VSheetNameTable& sheets, bool single) {
  // The constructors differ by owner type and by whether a context is passed: a port at a
  // prototype needs the context, an own port goes without it. A context kind that fits neither
  // gives null, which the callers treat as nothing to do.
  if (vmodel::TypeId(port) != kind::kPortPrototype) return nullptr;
  const int contextKind = vmodel::TypeId(context);
  const bool prototype = contextKind == kind::kComponentPrototype;
  if (vmodel::TypeId(owner) == kind::kEcuSwComposition) {
    if (prototype) return std::make_unique<SelectPortDlg>(SelectPortDlg::EcuCompositionOwner{owner}, context, port, side, flag, sheets, single);
    if (contextKind == kind::kEcuSwComposition)
      return std::make_unique<SelectPortDlg>(SelectPortDlg::EcuCompositionOwner{owner}, port, side, flag, sheets, single);
    return nullptr;
  }
  if (vmodel::TypeId(owner) != kind::kComponentType) return nullptr;
  if (prototype) return std::make_unique<SelectPortDlg>(SelectPortDlg::ComponentTypeOwner{owner}, context, port, side, flag, sheets, single);
  if (contextKind == kind::kComponentType)
    return std::make_unique<SelectPortDlg>(SelectPortDlg::ComponentTypeOwner{owner}, port, side, flag, sheets, single);
  return nullptr;
}

// Moves one end of the connector to (context, port) when the connector keeps its form: false,
// with nothing written, when it would not.
bool MoveConnectorEnd(IElement* connector, const ConnEnds& ends, bool providerEnd, IElement* context, IElement* port) {
  // Anything that is not a component prototype counts as the owner's side, so an unexpected
  // context can never be written as a component reference.
  const bool own = AreSameModelObjects(context, ends.owner.Get()) || vmodel::TypeId(context) != kind::kComponentPrototype;
  if (!ends.delegation) {
    // An assembly joins two prototypes. Putting an own port at either end would turn it into a
    // delegation, so the move is refused.
    if (own) return false;
    ThrowIfFailed(connector->SetReference(providerEnd ? Prop::FirstComponent : Prop::SecondComponent, context));
    ThrowIfFailed(connector->SetReference(providerEnd ? Prop::FirstPort : Prop::SecondPort, port));
    return true;
  }
  // In a delegation the provider end is by definition the first, inner end, whatever the direction
  // of its port.
  const bool inner = providerEnd;
  // The inner end needs a prototype and the outer end an own port. Moving the provider end to a
  // prototype gives inner true and own false and goes on; moving the requester end to a prototype
  // gives false and false and is refused.
  if (inner == own) return false;
  if (inner) {
    ThrowIfFailed(connector->SetReference(Prop::FirstComponent, context));
    ThrowIfFailed(connector->SetReference(Prop::FirstPort, port));
  } else {
    // Only the port is written, because a delegation is recognised by its empty second component;
    // setting one would change the connector's form.
    ThrowIfFailed(connector->SetReference(Prop::SecondPort, port));
  }
  return true;
}

// The text a port end is named by in messages: "prototype.port", or the port alone.
QString EndText(IElement* port, IElement* context, IElement* owner) {
  const QString name = vmodel::ShortName(port);
  if (!context || AreSameModelObjects(context, owner)) return name;
  return vmodel::ShortName(context) + u'.' + name;
}

// The terminators of a holder by (port, context).
std::map<QString, ComPtr<IElement>> TerminatorsOf(IElement* holder) {
  std::map<QString, ComPtr<IElement>> out;
  const auto all = vmodel::Children(holder, kind::kPortTerminator);
  // Runs backwards so that, of several terminators for the same end, the first child is written
  // last and stays in the map.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    ComPtr<IElement> port = port_model::ReferenceOf(it->Get(), Prop::TerminatedPort);
    ComPtr<IElement> context = port_model::ReferenceOf(it->Get(), Prop::ContextComponent);
    // A terminator that lacks its port or its context has no key and is left out, so neither
    // connecting nor removing touches it.
    if (port && context) out[ConnEndKey(port.Get(), context.Get())] = *it;
  }
  return out;
}

// The ends the holder's connectors reach (an own port's context is the owner).
QSet<QString> ConnectedEndsOf(IElement* holder, IElement* owner) {
  QSet<QString> out;
  const auto all = vmodel::Children(holder, kind::kConnector);
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    // Both ends count: a connector from port p at prototype A to port r at prototype B adds the
    // keys for p with A and r with B.
    for (int end : {1, 2}) {
      ComPtr<IElement> port, context;
      ThrowIfFailed(GetConnectorEnd(it->Get(), end, &port, &context));
      if (port) out.insert(ConnEndKey(port.Get(), context ? context.Get() : owner));
    }
  }
  return out;
}

// Connects one given port with the picked ones, all or none: the pairs are checked first, and one
// refusal ends the call before anything is written. portFirst says whether the given port becomes
// the first end, unless its direction is 2.
void Connect(IElement* owner, IElement* portContext, IElement* port, const PortSelection& picked, bool portFirst) {
  ComPtr<IElement> holder;
  IElement* given = portContext ? portContext : owner;
  std::vector<ConnEnd> pairs;
  QString refusedGiven, refusedPair;
  {
    VWspReadAccess read;
    holder = StructureHolderOf(owner);
    if (!holder || vmodel::TypeId(port) != kind::kPortPrototype) return;
    // Picks that are not port prototypes are dropped silently. A pick without a context is one of
    // the owner's own ports and gets the owner as context, so that every pair has a full key later
    // on.
    for (const auto& [context, p] : picked)
      if (p && vmodel::TypeId(p.Get()) == kind::kPortPrototype) pairs.push_back({p, context ? context : ComPtr<IElement>(owner)});
    if (pairs.empty()) return;
    ComPtr<mr::objsrv::IElementAccess> access;
    GetElementAccessOfModel(port, &access);
    for (const ConnEnd& pair : pairs) {
      VARIANT_BOOL ok = VARIANT_TRUE;
      if (access) ThrowIfFailed(access->CanConnect(port, given, pair.port.Get(), pair.context.Get(), nullptr, &ok));
      if (ok == VARIANT_TRUE) continue;
      refusedGiven = EndText(port, given, owner);
      refusedPair = EndText(pair.port.Get(), pair.context.Get(), owner);
      // The first refused pair is enough, since the message names just one pair and nothing will
      // be connected.
      break;
    }
  }
  if (!refusedPair.isEmpty()) {
    // Shown after the block above has closed, so no read access is held while the user reads the
    // message.
    ShowErrorMessage(kConnectionRefused, {refusedGiven, refusedPair});
    return;
  }
  {
    VWspReadAccess read;
    // One change set covers the new connectors and the terminators they displace, so they belong
    // to a single change.
    RunInChangeSet([&] {
      std::map<QString, ComPtr<IElement>> terminators = TerminatorsOf(holder.Get());
      const int direction = ConnDirectionOf(port);
      for (const ConnEnd& pair : pairs) {
        bool givenFirst = portFirst;
        // A port of direction 2 can stand at either end, so the picked port decides. If that port
        // has direction 1, the given port goes first when the pick is at a prototype and second
        // when it is an own port; for other directions it is the reverse. If both are 2, portFirst
        // holds.
        if (direction == 2) {
          const bool pairOwn = AreSameModelObjects(pair.context.Get(), owner);
          const int pairDirection = ConnDirectionOf(pair.port.Get());
          givenFirst = pairDirection == 2 ? portFirst : pairDirection == 1 ? !pairOwn : pairOwn;
        }
        ComPtr<IElement> connector;
        if (givenFirst)
          ThrowIfFailed(CreateConnector(holder.Get(), owner, port, given, pair.port.Get(), pair.context.Get(), &connector));
        else
          ThrowIfFailed(CreateConnector(holder.Get(), owner, pair.port.Get(), pair.context.Get(), port, given, &connector));
        // An end with a connector must not keep a terminator. The given port's key comes up again
        // for each pair, so the erase below prevents a second Delete on the same element: with
        // three picks, its terminator is deleted in the first round and not found in the other
        // two.
        for (const QString& key : {ConnEndKey(port, given), ConnEndKey(pair.port.Get(), pair.context.Get())}) {
          auto it = terminators.find(key);
          if (it == terminators.end()) continue;
          ThrowIfFailed(it->second->Delete());
          terminators.erase(it);
        }
      }
    });
  }
  BroadcastOwnerRefresh(owner);
}

// Runs the dialog for (owner, context, port) and connects the port to the chosen ports.
bool RunNewConnector(IElement* owner, IElement* prototype, IElement* port, int direction, bool single,
                     const VSheetNameTable& diagram, bool portFirst) {
  // An own port has no prototype, so the owner serves as its context. PortDialogFor picks the
  // constructor by the kind of this element.
  IElement* context = prototype ? prototype : owner;
  std::unique_ptr<SelectPortDlg> dialog = PortDialogFor(owner, context, port, direction, true, diagram, single);
  // True is also the result when no dialog fits or the user cancels, so it does not tell whether a
  // connector was made.
  if (!dialog || dialog->DoModal() != IDOK) return true;
  if (vmodel::TypeId(owner) == kind::kEcuSwComposition)
    connector_commands::ConnectPortPrototypesInContext(owner, prototype, port, dialog->GetSelectedPorts(), portFirst);
  else
    connector_commands::ConnectPortPrototypes(owner, prototype, port, dialog->GetSelectedPorts(), portFirst);
  return true;
}

bool IsEntryWritable(const VSmartPtr<VDataItem>& item) { return item && !item->IsReadOnly(); }

// The element a command on the first entry changes: its object, else its context.
VSmartPtr<VDataItem> FirstTarget(const VSelection& selection) {
  // For an empty selection this gives null, which IsEntryWritable answers with false; callers rely
  // on that before they touch the first entry.
  if (selection.empty()) return nullptr;
  return selection.front().object ? selection.front().object : selection.front().context;
}

// The (port, context) ends a port item stands for: own ports with their parent, a prototype's
// ports with the prototype the included entries name.
template <class Visit>
void ForEachSelectedEnd(const VSelection& selection, const VSelection* included, Visit visit) {
  // When included is given it replaces the selection entirely; the two are not merged.
  for (const VSelectionEntry& entry : included ? *included : selection) {
    ComPtr<IElement> port = port_model::ObjectOf(entry.object);
    if (vmodel::TypeId(port.Get()) != kind::kPortPrototype) continue;
    // A port's parent is the component type or ECU composition, not the prototype it is used at,
    // so for included entries the context has to come from the entry itself.
    ComPtr<IElement> context = included ? port_model::ObjectOf(entry.context) : vmodel::Parent(port.Get());
    if (!context || (included && vmodel::TypeId(context.Get()) != kind::kComponentPrototype)) continue;
    visit(port.Get(), context.Get());
  }
}

// The holder of the structure the first entry's parent stands for.
ComPtr<IElement> HolderOfFirstParent(const VSelection& selection, ComPtr<IElement>* owner) {
  // Sets owner even when no holder is found, so only the returned holder tells whether there is a
  // structure to work on.
  if (selection.empty()) return nullptr;
  *owner = port_model::ObjectOf(selection.front().parent);
  return *owner ? StructureHolderOf(owner->Get()) : nullptr;
}

// Runs a change of the terminators of the structure the first entry's parent stands for, in one
// change set, and announces what it put into the notice.
using TerminatorMap = std::map<QString, ComPtr<IElement>>;
// The change receives the holder, the owner, the terminators by end and the notice to fill. It
// must keep the map in step with what it creates or deletes, because the same end can occur twice
// in a selection and the map is read just once.
template <class Change>
bool WithTerminators(const VSelection& selection, Change change) {
  VWaitCursor wait;
  VSmartPtr<VPortTerminateNotifyMessage> message(new VPortTerminateNotifyMessage);
  {
    VWspReadAccess read;
    ComPtr<IElement> owner;
    ComPtr<IElement> holder = HolderOfFirstParent(selection, &owner);
    // No structure means nothing to change; the result is true here as well as after a change.
    if (!holder) return true;
    TerminatorMap terminators = TerminatorsOf(holder.Get());
    RunInChangeSet([&] { change(holder.Get(), owner.Get(), terminators, message.Get()); });
  }
  // Broadcast only after the change set and the read access have ended, and not at all if no
  // terminator was added or removed.
  if (!message->GetItems().empty()) BroadcastMessage(message.Get());
  return true;
}

}  // namespace

namespace connector_commands {

// ---- one end

bool ChangeEndEntriesOf(IElement* connector, VChangeEndEntries* out) {
  VWspReadAccess read;
  ConnEnds ends;
  if (!out || !ReadConnectorEnds(connector, &ends)) return false;
  if (vmodel::TypeId(ends.provider.port.Get()) != kind::kPortPrototype ||
      vmodel::TypeId(ends.requester.port.Get()) != kind::kPortPrototype)
    return false;
  // The interface of the provider port alone selects the row for both ends.
  const ComPtr<IElement> interface = port_model::ReferenceOf(ends.provider.port.Get(), Prop::PortInterface);
  if (!interface) return false;
  QVariant k;
  ThrowIfFailed(interface->GetProperty(Prop::InterfaceKind, &k));
  const ChangeEndRow* row = ChangeEndRowOf(k.toInt());
  if (!row) return false;
  out->providerCommand = row->providerCommand;
  out->requesterCommand = row->requesterCommand;
  // An end at the owner's own port keeps its command and only changes its text: for interface kind
  // 1 the provider command stays 16729, while the text becomes 61763 instead of 61773.
  out->providerText = IsOwnEnd(ends.provider) ? kChangeDelegationText : row->providerText;
  out->requesterText = IsOwnEnd(ends.requester) ? kChangeDelegationText : row->requesterText;
  return true;
}

// Returns 1 for the provider end, 2 for the requester end and 0 for a command that is not offered.
// Command 16740 gives 2 in a diagram but 0 in a list, because the calibration row is not meant for
// lists.
int EndOfChangeCommand(unsigned command, bool diagram) {
  for (const ChangeEndRow& r : kChangeEndRows) {
    if (!diagram && !r.lists) continue;
    if (command == r.providerCommand) return 1;
    if (command == r.requesterCommand) return 2;
  }
  return 0;
}

bool CanChangeConnectorEnd(const VSelection& selection) {
  return selection.size() == 1 && IsEntryWritable(FirstTarget(selection));
}

// Returns true on each path, also after a cancel or a refused move, so the result does not say
// whether the end moved.
bool ChangeConnectorEnd(const VSelection& selection, bool providerEnd, const VSheetNameTable& sheets) {
  ComPtr<IElement> connector;
  ConnEnds ends;
  std::unique_ptr<SelectPortDlg> dialog;
  {
    VWaitCursor wait;
    VWspReadAccess read;
    connector = selection.empty() ? nullptr : port_model::ObjectOf(selection.front().object);
    if (!ReadConnectorEnds(connector.Get(), &ends)) return true;
    // The end that stays decides which ports the dialog offers: to move the provider end, the
    // search starts from the requester.
    const ConnEnd& fixed = providerEnd ? ends.requester : ends.provider;
    dialog = PortDialogFor(ends.owner.Get(), fixed.context.Get(), fixed.port.Get(), providerEnd ? 1 : 0, false, sheets,
                           true);
    // The read access ends with this block, before the modal dialog runs; the smart pointers in
    // ends and connector carry the elements across.
    if (!dialog) return true;
  }
  if (dialog->DoModal() != IDOK) return true;
  const PortSelection& chosen = dialog->GetSelectedPorts();
  if (chosen.size() != 1) return true;
  // A choice without a context is an own port of the owner. MoveConnectorEnd then accepts it only
  // for the outer end of a delegation.
  const ComPtr<IElement> context = chosen.front().first ? chosen.front().first : ends.owner;
  const ComPtr<IElement> port = chosen.front().second;
  if (!context || !port) return true;
  bool moved = false;
  QString connectorName, endName;
  {
    VWaitCursor wait;
    VWspReadAccess read;
    // The result of the move passes through the change set; false means nothing was written, and
    // the message follows once the read access is released.
    moved = RunInChangeSet(
        [&] { return MoveConnectorEnd(connector.Get(), ends, providerEnd, context.Get(), port.Get()); });
    connectorName = vmodel::ShortName(connector.Get());
    endName = EndText(port.Get(), context.Get(), ends.owner.Get());
  }
  if (!moved) {
    ShowErrorMessage(kEndMovePrevented, {connectorName, endName});
    return true;
  }
  BroadcastOwnerRefresh(ends.owner.Get());
  return true;
}

// ---- connecting

void ConnectPortPrototypes(IElement* componentType, IElement* portContext, IElement* port, const PortSelection& picked,
                           bool portFirst) {
  // An owner of another kind is ignored without a message; the same holds for the ECU composition
  // variant below.
  if (vmodel::TypeId(componentType) == kind::kComponentType) Connect(componentType, portContext, port, picked, portFirst);
}

void ConnectPortPrototypesInContext(IElement* ecuComposition, IElement* portContext, IElement* port,
                                    const PortSelection& picked, bool portFirst) {
  if (vmodel::TypeId(ecuComposition) == kind::kEcuSwComposition) Connect(ecuComposition, portContext, port, picked, portFirst);
}

bool CanNewConnectorAtContextPort(const VSelection& selection) {
  // Also covers the empty selection, so front() below is reached only when there is an entry.
  if (!IsEntryWritable(FirstTarget(selection))) return false;
  VWspReadAccess read;
  return HasPortInterface(port_model::ObjectOf(selection.front().object).Get());
}

bool NewConnectorAtContextPort(const VSelection& selection, const VSheetNameTable& diagram) {
  VWaitCursor wait;
  ComPtr<IElement> port, owner;
  int direction = -1;
  {
    VWspReadAccess read;
    port = selection.empty() ? nullptr : port_model::ObjectOf(selection.front().object);
    if (vmodel::TypeId(port.Get()) != kind::kPortPrototype) return true;
    owner = vmodel::Parent(port.Get());
    direction = ConnDirectionOf(port.Get());
  }
  // Seen from inside the structure an own port plays the opposite role, so direction 1 makes it
  // the first end. At a prototype, in NewConnectorAtIncludedPort, it is direction 0.
  return RunNewConnector(owner.Get(), nullptr, port.Get(), direction, false, diagram, direction == 1);
}

bool CanNewConnectorAtIncludedPort(const VSelection& selection, const VSelection& included) {
  if (selection.empty() || !IsEntryWritable(selection.front().parent) || selection.size() != 1) return false;
  VWspReadAccess read;
  return HasPortInterface(port_model::ObjectOf(selection.front().object).Get());
}

bool NewConnectorAtIncludedPort(const VSelection& selection, const VSelection& included,
                                const VSheetNameTable& diagram) {
  VWaitCursor wait;
  ComPtr<IElement> port, prototype, owner;
  int direction = -1;
  {
    VWspReadAccess read;
    port = selection.empty() ? nullptr : port_model::ObjectOf(selection.front().object);
    prototype = included.empty() ? nullptr : port_model::ObjectOf(included.front().context);
    if (vmodel::TypeId(port.Get()) != kind::kPortPrototype || vmodel::TypeId(prototype.Get()) != kind::kComponentPrototype)
      return true;
    // The owner comes from the prototype, not from the port: the port's parent is the component
    // type the prototype refers to, which is not where the connector belongs.
    owner = OwnerOfHolder(vmodel::Parent(prototype.Get()).Get());
    if (!owner) return true;
    direction = ConnDirectionOf(port.Get());
  }
  return RunNewConnector(owner.Get(), prototype.Get(), port.Get(), direction, false, diagram, direction == 0);
}

namespace {
bool CanNewConnectorAtRow(const VSelection& selection) {
  if (selection.size() != 1) return false;
  VWspReadAccess read;
  return HasPortInterface(port_model::ObjectOf(selection.front().object).Get());
}

// A list row: its port, and its parent: a component prototype, else the port's owner.
bool NewConnectorAtRow(const VSelection& selection, bool pPortView, int ownerKind) {
  VWaitCursor wait;
  ComPtr<IElement> port, prototype, owner;
  {
    VWspReadAccess read;
    if (selection.empty() || !selection.front().object || !selection.front().parent) return true;
    port = port_model::ObjectOf(selection.front().object);
    ComPtr<IElement> parent = port_model::ObjectOf(selection.front().parent);
    if (vmodel::TypeId(port.Get()) != kind::kPortPrototype || !parent) return true;
    // The row's parent decides the form: a prototype means the port is used inside a structure,
    // anything else that it is an own port of the owner.
    if (vmodel::TypeId(parent.Get()) == kind::kComponentPrototype) {
      prototype = parent;
      owner = OwnerOfHolder(vmodel::Parent(prototype.Get()).Get());
    } else {
      owner = ownerKind == kind::kEcuSwComposition ? parent : vmodel::Parent(port.Get());
    }
    // The component type and ECU lists share this code, so a row whose owner is of the other kind
    // is dropped here.
    if (vmodel::TypeId(owner.Get()) != ownerKind) return true;
  }
  // The P-port view allows several picks and puts the row's port first; the other view allows one
  // pick and puts it second. Connect can still reorder the ends for a port of direction 2.
  return RunNewConnector(owner.Get(), prototype.Get(), port.Get(), pPortView ? 1 : 0, !pPortView, {}, pPortView);
}
}  // namespace

bool CanNewConnectorAtListRow(const VSelection& selection) { return CanNewConnectorAtRow(selection); }
bool NewConnectorAtListRow(const VSelection& selection, bool pPortView) {
  return NewConnectorAtRow(selection, pPortView, kind::kComponentType);
}
bool CanNewConnectorAtEcuListRow(const VSelection& selection) { return CanNewConnectorAtRow(selection); }
bool NewConnectorAtEcuListRow(const VSelection& selection, bool pPortView) {
  return NewConnectorAtRow(selection, pPortView, kind::kEcuSwComposition);
}

bool CanNewConnectorAtConnectorRow(const VSelection& selection) {
  if (selection.size() != 1) return false;
  VWspReadAccess read;
  ConnEnds ends;
  // Ends are read only to see that they can be: a pass-through connector or one without a known
  // holder gives no starting point.
  return ReadConnectorEnds(port_model::ObjectOf(selection.front().object).Get(), &ends);
}

bool NewConnectorAtConnectorRow(const VSelection& selection, bool providerRow) {
  VWaitCursor wait;
  ConnEnds ends;
  {
    VWspReadAccess read;
    if (selection.empty() || !ReadConnectorEnds(port_model::ObjectOf(selection.front().object).Get(), &ends)) return true;
  }
  const ConnEnd& fixed = providerRow ? ends.provider : ends.requester;
  if (vmodel::TypeId(fixed.port.Get()) != kind::kPortPrototype || !fixed.context) return true;
  // Stays null for an own port, for which RunNewConnector then uses the owner as context.
  IElement* prototype = vmodel::TypeId(fixed.context.Get()) == kind::kComponentPrototype ? fixed.context.Get() : nullptr;
  // A provider may get several new requesters at once, a requester one new provider.
  return RunNewConnector(ends.owner.Get(), prototype, fixed.port.Get(), providerRow ? 1 : 0, !providerRow, {},
                         providerRow);
}

// ---- connector completion

bool CanCompleteConnectors(const VSelection& selection) {
  return !selection.empty() && IsEntryWritable(selection.front().parent);
}

std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>> PortsToCompleteConnectors(const VSelection& selection,
                                                                                    const VSelection* included) {
  VWspReadAccess read;
  std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>> out;
  QSet<QString> seen;
  ForEachSelectedEnd(selection, included, [&](IElement* port, IElement* context) {
    // Duplicates are judged by the port alone, without the context: a port selected at two
    // prototypes is returned once, with the context met first.
    if (!HasPortInterface(port) || seen.contains(vmodel::Key(port))) return;
    // A prototype without a component type is skipped before its port is marked as seen, so the
    // same port can still come in through a later entry.
    if (included && !port_model::ReferenceOf(context, Prop::ComponentType)) return;
    seen.insert(vmodel::Key(port));
    out.emplace_back(port, context);
  });
  return out;
}

// ---- terminators

bool CanAddPortTerminator(const VSelection& selection, const VSelection* included) {
  if (selection.empty()) return false;
  // With included entries the structure to be changed is the one behind the entry's parent, so
  // that is what must be writable, not the port.
  return included ? IsEntryWritable(selection.front().parent) : IsEntryWritable(FirstTarget(selection));
}

bool AddPortTerminators(const VSelection& selection, const VSelection* included) {
  return WithTerminators(selection, [&](IElement* holder, IElement* owner, TerminatorMap& terminated,
                                        VPortTerminateNotifyMessage* message) {
    const QSet<QString> connected = ConnectedEndsOf(holder, owner);
    ForEachSelectedEnd(selection, included, [&](IElement* port, IElement* context) {
      const QString key = ConnEndKey(port, context);
      // An end has either connectors or a terminator, so connected ends are passed over, as are
      // ends that already have one.
      if (connected.contains(key) || terminated.count(key)) return;
      ComPtr<IElement> terminator;
      ThrowIfFailed(holder->CreateChild(kind::kPortTerminator, QString(), -1, &terminator));
      if (!terminator) return;
      // Both references are needed: TerminatorsOf ignores a terminator without its port or
      // context, and it could then be neither found nor removed by its end.
      ThrowIfFailed(terminator->SetReference(Prop::TerminatedPort, port));
      ThrowIfFailed(terminator->SetReference(Prop::ContextComponent, context));
      // Entered at once, so that a second entry for the same end in this selection does not create
      // another terminator.
      terminated[key] = terminator;
      // The number tells the receivers what happened: 1 for an added terminator, 0 in
      // RemovePortTerminators for a removed one.
      message->AddPortItem(VDataManager::WrapObject(terminator.Get()), 1);
    });
  });
}

bool RemovePortTerminators(const VSelection& selection, const VSelection* included) {
  return WithTerminators(selection, [&](IElement*, IElement*, TerminatorMap& terminators,
                                        VPortTerminateNotifyMessage* message) {
    ForEachSelectedEnd(selection, included, [&](IElement* port, IElement* context) {
      auto it = terminators.find(ConnEndKey(port, context));
      // Ends without a terminator are skipped, so a mixed selection is allowed.
      if (it == terminators.end()) return;
      // Into the notice first: it keeps the terminator's identity once it is gone.
      message->AddPortItem(VDataManager::WrapObject(it->second.Get()), 0);
      ThrowIfFailed(it->second->Delete());
      // The element is deleted, so its entry must go too; a repeated end in the selection would
      // otherwise be deleted twice.
      terminators.erase(it);
    });
  });
}

}  // namespace connector_commands
