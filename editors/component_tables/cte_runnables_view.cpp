// The "Runnable Entity List": the runnables of a component type with their triggers, access
// points and the commands that make or change them.
#include "editors/component_tables/cte_table_views.h"

#include "editors/component_tables/cte_table_shared.h"
#include "platform/gui/popup_menu.h"

using namespace cte_table_detail;

// ---- the members ----

namespace {

// The runnables table's trigger and port access commands: the kind each makes, which of a kind's
// candidates it offers, the flag of the type's ports it needs (-1: a selected runnable) and
// whether an NV block component has it.
enum class Pick { kAll, kQueued, kNonQueued, kRequiredPort, kProvidedPort };
// A row drives three places: FillContextMenu puts it in a menu, IsCommandEnabled tests its flag
// and nvBlock, and AddToSelected turns kind and pick into a dialog. The rows below are filled by
// position, so a new field belongs at the end or in every row.
struct RunnableCommand {
  int id;
  const char* text;
  bool trigger;  // in "New Trigger" (else in "New Port Access")
  int kind;      // behaviour::code (-1: the command's own handling)
  Pick pick;
  int flag;      // VCTERunnablesView::Flag, -1 none
  bool nvBlock;  // offered for an NV block component
};
using RV = VCTERunnablesView;
namespace bc = behaviour::code;
// The order of the rows is the order in the menus. Rows may share a kind and differ in pick, as
// the two kExplicitRead ones do, or share a flag, as mode entry, exit and transition do. "Read
// Sent Mode..." uses kSendModeSwitch because both need a port that provides modes.
constexpr RunnableCommand kRunnableCommands[] = {
    {33805, "Init", true, bc::kInit, Pick::kAll, -1, false},
    {33907, "Background Trigger", true, bc::kBackground, Pick::kAll, -1, false},
    {33806, "Periodic...", true, bc::kTiming, Pick::kAll, -1, true},
    {33807, "On Data Reception...", true, bc::kDataReceived, Pick::kAll, RV::kDataReception, true},
    {33808, "On Data Reception Error...", true, bc::kDataReceiveError, Pick::kAll, RV::kDataReceptionError, false},
    {33809, "On Data Send Completion...", true, bc::kDataSendCompleted, Pick::kAll, RV::kDataSendCompletion, false},
    {33845, "On Data Write Completion...", true, bc::kDataWriteCompleted, Pick::kAll, RV::kDataWriteCompletion, false},
    {33810, "On Operation Invocation...", true, bc::kOperationInvoked, Pick::kAll, RV::kOperationInvocation, true},
    {33811, "On Operation Call Return...", true, bc::kAsyncCallReturns, Pick::kAll, RV::kOperationCallReturn, false},
    {33812, "On Mode Entry...", true, bc::kModeEntry, Pick::kAll, RV::kModeSwitch, true},
    {33813, "On Mode Exit...", true, bc::kModeExit, Pick::kAll, RV::kModeSwitch, true},
    {33906, "On Transition...", true, bc::kModeTransition, Pick::kAll, RV::kModeSwitch, true},
    {33814, "On Mode Switch Acknowledge...", true, bc::kModeSwitchedAck, Pick::kAll, RV::kModeSwitchAck, false},
    {33909, "On Internal Trigger Occurred...", true, bc::kInternalTrigger, Pick::kAll, RV::kInternalTriggerOccurred, false},
    {36586, "On External Triggering Occurred...", true, bc::kExternalTrigger, Pick::kAll, RV::kExternalTriggerOccurred,
     false},
    {33815, "Receive Data (queued)...", false, bc::kExplicitRead, Pick::kQueued, RV::kReceiveQueued, false},
    {33816, "Read Data (non-queued)...", false, bc::kExplicitRead, Pick::kNonQueued, RV::kReadNonQueued, false},
    {33817, "Send Data (queued)...", false, bc::kExplicitWrite, Pick::kQueued, RV::kSendQueued, false},
    {33818, "Write Data (non-queued)...", false, bc::kExplicitWrite, Pick::kNonQueued, RV::kWriteNonQueued, false},
    {33819, "Invoke Operations...", false, bc::kSyncCall, Pick::kAll, RV::kInvokeOperations, false},
    {33820, "Send Mode Switches...", false, bc::kModeSwitch, Pick::kAll, RV::kSendModeSwitch, false},
    {33901, "Read Received Mode...", false, bc::kModeAccess, Pick::kRequiredPort, RV::kReadReceivedMode, false},
    {33903, "Read Sent Mode...", false, bc::kModeAccess, Pick::kProvidedPort, RV::kSendModeSwitch, false},
    {36582, "Raise External Trigger...", false, bc::kExternalTriggering, Pick::kAll, RV::kRaiseExternalTrigger, false},
    {ct::kInternalTriggeringPoint, "Internal Triggering Point...", false, bc::kInternalTriggering, Pick::kAll,
     RV::kInternalTriggeringPointFlag, false},
};

// Null means the id is not one of the table's, which is how the callers tell their own commands
// from those of the base class.
const RunnableCommand* RunnableCommandOf(int id) {
  for (const RunnableCommand& c : kRunnableCommands)
    if (c.id == id) return &c;
  return nullptr;
}

// The fallback stands in for a null element, a failed read and an empty value alike. Callers
// choose it to suit: 0 where a missing flag means "no", -1 where no valid code may be matched.
int IntOf(IElement* e, os::Prop p, int fallback = -1) {
  QVariant v;
  return e && SUCCEEDED(e->GetProperty(p, &v)) && !v.isNull() ? v.toInt() : fallback;
}

// Only S_OK counts as a target; another success code also gives null.
ComPtr<IElement> RefOf(IElement* e, os::Prop p) {
  ComPtr<IElement> target;
  if (!e || e->GetReference(p, &target) != S_OK) return nullptr;
  return target;
}

// An empty filter keeps every candidate. The lambdas capture pick by value because they are used
// after this call has returned.
VCandidateFilter FilterOf(Pick pick) {
  switch (pick) {
    case Pick::kAll: return {};
    case Pick::kQueued:
    case Pick::kNonQueued:
      return [pick](const VBehaviourCandidate& c) {
        // A candidate with Queued = 1 gives true == true for kQueued and is kept, and true ==
        // false for kNonQueued and is dropped. One without the property reads as 0 and so counts
        // as non-queued.
        return (IntOf(c.element.Get(), os::Prop::Queued, 0) != 0) == (pick == Pick::kQueued);
      };
    case Pick::kRequiredPort:
    case Pick::kProvidedPort:
      return [pick](const VBehaviourCandidate& c) {
        const int d = IntOf(c.port.Get(), os::Prop::Direction);
        // Direction 2 is both required and provided and passes either way; otherwise 1 is needed
        // for a required port and 0 for a provided one. An unreadable direction is -1 and passes
        // neither.
        return d == 2 || d == (pick == Pick::kRequiredPort ? 1 : 0);
      };
  }
  return {};
}

}  // namespace

VCTERunnablesView::VCTERunnablesView(QWidget* parent)
    : VCTETableView(os::kind::kRunnable, QStringLiteral("Runnable Entity"), QStringLiteral("Runnable"), 13, parent) {
  setObjectName(QStringLiteral("VCTERunnablesView"));
  newMenu_ = MakeNewDropDown(this,
                             {{ct::kNewRunnable, cte_text::kNewRunnable},
                              {ct::kNewServerRunnables, cte_text::kNewServerRunnables},
                              {ct::kNewInitRunnable, cte_text::kNewInitRunnable}},
                             [this](int id) {
                               // The call names the base class, so the first entry makes a
                               // runnable directly. Any id other than the first two is taken as
                               // the init runnable.
                               if (id == ct::kNewRunnable) VCTETableView::OnNew();
                               else if (id == ct::kNewServerRunnables) OnCreateServerRunnables();
                               else OnNewInitRunnable();
                             });
  SetButtonMenu(Button(ct::kNew), newMenu_);
  // Two entries are there for every component type: nothing of the type's needed.
  flags_[kInternalTriggeringPointFlag] = flags_[kInternalTriggerOccurred] = true;
  AddNestedSheet(new VRunnableNestedPropSheet(this));
}

// The entry is hidden here and not in the constructor because IsNvBlockType needs the type. The
// base update runs first, and the entry is found by the id in its data, not by its position.
void VCTERunnablesView::DoInitialUpdate() {
  VCTETableView::DoInitialUpdate();
  // An NV block component has no init runnable of its own.
  const bool nv = IsNvBlockType();
  for (QAction* a : newMenu_->actions())
    if (a->data().toInt() == ct::kNewInitRunnable) a->setVisible(!nv);
  ScanPorts();
}

void VCTERunnablesView::LoadContents(int reason) {
  VCTETableView::LoadContents(reason);
  ScanPorts();
}

// False without a type, so the table then behaves as for an ordinary component.
bool VCTERunnablesView::IsNvBlockType() const {
  VComponentTypeDlgData* type = TypeData();
  return type && type->kindCode == component_kind::kNvBlock;
}

// Works out from the type's ports which commands make sense and notes it in flags_, which
// IsCommandEnabled reads. The scan only ever sets flags, so the order in which ports and elements
// are visited does not change the result.
void VCTERunnablesView::ScanPorts() {
  VComponentTypeDlgData* type = TypeData();
  if (!type || !type->HasElement()) return;
  // Held to the end of the method, since ports, interfaces and com specs are all read from the
  // workspace.
  VWspReadAccess read;
  const auto set = [this](Flag f) { flags_[f] = true; };
  const std::vector<ComPtr<IElement>> ports = vmodel::Children(type->GetElement().Get(), os::kind::kPortPrototype);
  for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
    IElement* port = it->Get();
    const int direction = IntOf(port, os::Prop::Direction);
    // Direction 0 provides, 1 requires and 2 does both. A failed read gives -1, which does
    // neither.
    const bool provides = direction == 0 || direction == 2, requires_ = direction == 1 || direction == 2;
    const ComPtr<IElement> iface = RefOf(port, os::Prop::PortInterface);
    // Everything offered depends on the kind of interface, so a port without one adds nothing.
    if (!iface) continue;
    const int kind = IntOf(iface.Get(), os::Prop::InterfaceKind);
    // True as soon as one com spec of the port has the flag set; a spec without the property
    // counts as not set.
    const auto anySpec = [&](int specKind, os::Prop flag) {
      for (const ComPtr<IElement>& spec : vmodel::Children(port, specKind))
        if (IntOf(spec.Get(), flag, 0) != 0) return true;
      return false;
    };
    if (kind == 2) {
      // Compared exactly, not through provides and requires_: a port of direction 2 sets none of
      // the operation flags.
      if (direction == 0) set(kOperationInvocation);
      if (direction == 1) {
        set(kInvokeOperations);
        set(kOperationCallReturn);
      }
      continue;
    }
    if (kind == 6) {
      if (provides) set(kRaiseExternalTrigger);
      if (requires_) set(kExternalTriggerOccurred);
      continue;
    }
    if (kind == 4) {
      if (provides) {
        set(kSendModeSwitch);
        // The flag is tested first so that the com specs are not read again once one port has
        // shown an acknowledge.
        if (!flags_[kModeSwitchAck] && anySpec(os::kind::kModeSwitchComSpec, os::Prop::ModeSwitchAcknowledge))
          set(kModeSwitchAck);
      }
      if (requires_) {
        set(kModeSwitch);
        set(kModeDisabling);
        set(kReadReceivedMode);
      }
    }
    // Kinds 2 and 6 have already gone on to the next port, but kind 4 comes through to here on
    // purpose.
    if (kind != 1 && kind != 4 && kind != 5) continue;
    // A mode switch port counts as a sender-receiver one too; an NV data port only receives.
    if (requires_) {
      set(kDataReception);
      if (kind != 5) set(kDataReceptionError);
    }
    // The two completion flags are set together from the same com spec property. The specs are
    // read only while one of the flags is still missing, and only for a port that purely provides.
    if (kind != 5 && direction == 0 && !(flags_[kDataSendCompletion] && flags_[kDataWriteCompletion]) &&
        anySpec(os::kind::kSenderReceiverComSpec, os::Prop::TransmissionAcknowledge)) {
      set(kDataSendCompletion);
      set(kDataWriteCompletion);
    }
    const std::vector<ComPtr<IElement>> elements = vmodel::Children(iface.Get(), os::kind::kDataElement);
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
      // Once all four flags are known, further elements cannot add anything and need not be read.
      if (flags_[kReceiveQueued] && flags_[kSendQueued] && flags_[kReadNonQueued] && flags_[kWriteNonQueued]) break;
      // Queued elements need an exact direction, the others do not. A port of direction 2 with one
      // queued and one non-queued element therefore sets kReadNonQueued and kWriteNonQueued, but
      // neither of the queued flags.
      if (IntOf(e->Get(), os::Prop::Queued, 0) != 0) {
        if (direction == 1) set(kReceiveQueued);
        if (direction == 0) set(kSendQueued);
      } else {
        if (requires_) set(kReadNonQueued);
        if (provides) set(kWriteNonQueued);
      }
    }
  }
}

// Rows without an element are left out, so callers may use GetElement() on each result. The
// pointers are borrowed from the rows.
std::vector<VRunnableDlgData*> VCTERunnablesView::SelectedRunnables() const {
  std::vector<VRunnableDlgData*> out;
  for (VDialogData* d : SelectedData())
    if (auto* r = dynamic_cast<VRunnableDlgData*>(d); r && r->HasElement()) out.push_back(r);
  return out;
}

// Fills the two submenus from the command table, then adds the entries that stand alone, and last
// those of the base class.
void VCTERunnablesView::FillContextMenu(QMenu* menu) {
  const bool nv = IsNvBlockType();
  QMenu* triggers = menu->addMenu(LoadResourceString(cte_text::kNewTrigger));
  QMenu* accesses = nv ? nullptr : menu->addMenu(LoadResourceString(cte_text::kNewPortAccess));
  for (const RunnableCommand& c : kRunnableCommands) {
    if (nv && !c.nvBlock) continue;
    // accesses is null for an NV block component. That holds because every row with nvBlock set is
    // a trigger; a port access row with nvBlock true would use the null menu.
    QAction* a = (c.trigger ? triggers : accesses)->addAction(QString::fromLatin1(c.text));
    a->setData(c.id);
  }
  menu->addAction(LoadResourceString(cte_text::kEditModeDisabling))->setData(ct::kEditModeDisabling);
  if (!nv) {
    menu->addAction(LoadResourceString(cte_text::kAreaAccess))->setData(ct::kRunnablesAreaAccess);
    menu->addAction(LoadResourceString(cte_text::kVariableAccess))->setData(ct::kRunnablesVariableAccess);
  }
  VCTETableView::FillContextMenu(menu);
}

bool VCTERunnablesView::IsCommandEnabled(int id) const {
  VComponentTypeDlgData* type = TypeData();
  if (!type) return false;
  const bool writable = !type->IsReadOnly();
  const int selected = int(List()->GetSelectedRows().size());
  const bool nv = IsNvBlockType();
  if (id == ct::kRunnablesAreaAccess || id == ct::kRunnablesVariableAccess) return writable && selected > 0 && !nv;
  // Depends on a mode port found by ScanPorts, not on the selection.
  if (id == ct::kEditModeDisabling) return writable && flags_[kModeDisabling];
  if (const RunnableCommand* c = RunnableCommandOf(id)) {
    if (!writable || (nv && !c->nvBlock)) return false;
    // "Periodic..." has flag -1 and needs at least one selected runnable; "On Mode Entry..." goes
    // by its port flag in the last line instead.
    if (c->flag < 0) return selected > 0;
    // Exactly one runnable, because the sheet for the point works on a single one.
    if (id == ct::kInternalTriggeringPoint) return flags_[c->flag] && selected == 1;
    return flags_[c->flag];
  }
  return VCTETableView::IsCommandEnabled(id);
}

bool VCTERunnablesView::RunCommand(int id) {
  // Asked before every command, the base class's included. If the selection may not change, the
  // command still counts as handled and nothing else runs it.
  if (!CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return true;
  switch (id) {
    case ct::kRunnablesAreaAccess: return OnSetRunnablesAccess(false), true;
    case ct::kRunnablesVariableAccess: return OnSetRunnablesAccess(true), true;
    case ct::kEditModeDisabling: return OnEditModeDisabling(), true;
    case ct::kInternalTriggeringPoint: return OnAddInternalTriggeringPoint(), true;
    // This id, 33907 and kInternalTriggeringPoint are also in the command table. They have to be
    // caught in the switch, or AddToSelected would open the general candidate dialog for them.
    case 33805: return AddInitOrBackground(false), true;
    case 33907: return AddInitOrBackground(true), true;
    default: break;
  }
  if (RunnableCommandOf(id)) return AddToSelected(id), true;
  return VCTETableView::RunCommand(id);
}

// The common end of the commands that change triggers or access points. All runnables are stored
// in one change set; the first that fails ends it with false, and then no message goes out.
bool VCTERunnablesView::StoreSelected(const std::vector<VRunnableDlgData*>& runnables) {
  VComponentTypeDlgData* type = TypeData();
  if (!type || !InOneChangeSet([&] {
        for (VRunnableDlgData* r : runnables)
          if (!r->Store(true)) return false;
        return true;
      }))
    return false;
  // The runnables' triggers changed: the sheet beside the list and every other view learn it.
  VSmartPtr<VPropertyNotifyMessage> m(new VPropertyNotifyMessage(true));
  for (VRunnableDlgData* r : runnables)
    if (VSmartPtr<VDataItem> item = ItemOf(r)) m->AddPropertyItem(item, true, true);
  // This view is refreshed before the others are told.
  ShowSelectedAnew();
  Broadcast(m.Get(), true);
  return true;
}

// Adds the command's kind of point to every selected runnable by one of three ways: a period for
// timing, the sends dialog for writes, the candidate dialog for the rest. Each way stores only
// after OK, and false covers cancel, no candidates and a failed store.
bool VCTERunnablesView::AddToSelected(int id) {
  const RunnableCommand* c = RunnableCommandOf(id);
  const behaviour::Kind* kind = c ? behaviour::KindOf(c->kind) : nullptr;
  const std::vector<VRunnableDlgData*> runnables = SelectedRunnables();
  if (!kind || runnables.empty()) return false;
  if (kind->code == behaviour::code::kTiming) {
    VTimeValueDlg time(LoadResourceString(runnable_text::kTimerCaption), QStringLiteral("Period:"), 0.0, true, this);
    if (time.DoModal() != IDOK) return false;
    // Each runnable gets a point of its own with the same period: with three selected and 0.01
    // entered, three points of 0.01 are made. A timing point has no target, hence the empty
    // argument.
    for (VRunnableDlgData* r : runnables) r->AddBehaviourPoint(*kind, {})->period = time.Seconds();
    return StoreSelected(runnables);
  }
  if (kind->code == behaviour::code::kExplicitWrite) {
    // Sends: the runnables' sends of the elements with the proposals beside them, whose access
    // kind and wait point the dialog changes.
    VComponentTypeDlgData* type = TypeData();
    // Queued sends are mode 0, non-queued ones mode 1. The type may be null here, in which case
    // the data is not writable.
    VSentDataPortAccessDefDlgData sends(c->pick == Pick::kQueued ? 0 : 1, runnables, type, type && !type->IsReadOnly());
    sends.Load();
    // The count is known only after Load. An empty list gives a message in place of a dialog with
    // nothing to choose.
    if (sends.CandidateCount() == 0) {
      ShowMessage(cte_text::kAllPortsInUse, MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
    VSentDataPortAccessDefDlg dialog(&sends, this);
    if (dialog.DoModal() != IDOK) return false;
    return StoreSelected(runnables);
  }
  // The dialog works on the runnables it is given, so after OK only the storing is left to do. The
  // filter narrows what it offers, for instance to queued elements.
  VBehaviourCandidateDlg dialog(runnables, *kind, this, FilterOf(c->pick));
  if (dialog.CandidateCount() == 0) {
    ShowMessage(cte_text::kAllPortsInUse, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (dialog.DoModal() != IDOK) return false;
  return StoreSelected(runnables);
}

// Runnables that need no event are passed over, and only the changed ones are stored. With A
// having no trigger and B started by a timer, "Init" changes both, while "Background Trigger"
// changes only A.
bool VCTERunnablesView::AddInitOrBackground(bool background) {
  const behaviour::Kind* kind = behaviour::KindOf(background ? behaviour::code::kBackground : behaviour::code::kInit);
  std::vector<VRunnableDlgData*> changed;
  for (VRunnableDlgData* r : SelectedRunnables()) {
    // An init event once per runnable; a background event only for a runnable nothing starts yet.
    const auto& triggers = r->GetTriggers();
    const bool has = background ? !triggers.empty()
                                : std::any_of(triggers.begin(), triggers.end(), [](const auto& t) {
                                    return t->GetBehaviourKind().code == behaviour::code::kInit;
                                  });
    if (has) continue;
    QString base;
    {
      // The default name is read from the stored runnable, which needs read access; the block ends
      // that access before the point is added.
      VWspReadAccess read;
      base = background ? QStringLiteral("background_event") : MakeDefaultEventName(r->GetElement().Get());
    }
    r->AddBehaviourPoint(*kind, {}, base);
    changed.push_back(r);
  }
  // If every selected runnable was passed over, nothing is stored and no message is sent.
  return !changed.empty() && StoreSelected(changed);
}

// The id is that of "On Transition..." in the command table, so this takes the same way as the
// menu entry, through the candidate dialog.
bool VCTERunnablesView::OnAddTransitionEvent() { return AddToSelected(33906); }

bool VCTERunnablesView::OnAddInternalTriggeringPoint() {
  const std::vector<VRunnableDlgData*> runnables = SelectedRunnables();
  // Checked again here, as the rows selected may include some without an element, which
  // SelectedRunnables drops.
  if (runnables.size() != 1) return false;
  VRunnableDlgData* r = runnables.front();
  int count = 0;
  for (const auto& p : r->GetAccessPoints())
    if (p->GetBehaviourKind().code == behaviour::code::kInternalTriggering) ++count;
  const QString name = QStringLiteral("InternalTriggeringPoint_%1").arg(count);
  if (RunInternalTriggeringPointSheet(r, name, this) != IDOK) return false;
  return StoreSelected(runnables);
}

// One dialog covers the triggers of all selected runnables together. Without triggers no dialog
// opens and the result is false.
bool VCTERunnablesView::OnEditModeDisabling() {
  const std::vector<VRunnableDlgData*> runnables = SelectedRunnables();
  std::vector<VBehaviourPointDlgData*> triggers;
  for (VRunnableDlgData* r : runnables)
    for (const auto& t : r->GetTriggers()) triggers.push_back(t.Get());
  bool done = false;
  if (!triggers.empty()) {
    VModeDisablingDependencyDlg dialog(triggers, this);
    // The runnables are stored only after OK; a cancelled dialog leaves done false.
    done = dialog.DoModal() == IDOK && StoreSelected(runnables);
  }
  // The sheet beside the list shows the triggers as they are, also after Cancel.
  ShowSelectedAnew();
  return done;
}

// Sets how the selected runnables use variables (true) or exclusive areas (false). The user picks
// the objects and one access mode, and that mode goes to every pair: two runnables and three
// objects make six SetUsage calls.
bool VCTERunnablesView::OnSetRunnablesAccess(bool variables) {
  VComponentTypeDlgData* type = TypeData();
  const std::vector<VRunnableDlgData*> runnables = SelectedRunnables();
  if (!type || type->IsReadOnly() || runnables.empty()) return false;
  VDataItemSet candidates;
  // The select dialog gives back data items, not dialog data, so this leads from an item's key to
  // the object SetUsage needs.
  QHash<QString, VDialogData*> targetOf;
  {
    // Covers only the gathering of candidates; it ends with the block, before the dialogs open.
    VWspReadAccess read;
    const auto add = [&](VDialogData* d) {
      if (VSmartPtr<VDataItem> item = ItemOf(d)) {
        candidates.insert(item);
        targetOf.insert(item->GetKey(), d);
      }
    };
    if (variables)
      for (const auto& v : type->GetInterRunnableVariables()) add(v.Get());
    else
      for (const auto& a : type->GetExclusiveAreas()) add(a.Get());
  }
  VDataItemSet chosen;
  int use = 0;
  // On cancel, or with nothing chosen, no runnable has been touched yet.
  if (!ChooseAccessedObjects(this, candidates, variables, &chosen, &use)) return false;
  for (VRunnableDlgData* r : runnables)
    for (const VSmartPtr<VDataItem>& item : chosen)
      if (VDialogData* target = item ? targetOf.value(item->GetKey()) : nullptr) r->SetUsage(target, use);
  // Here the whole type is stored, not the single runnables as in StoreSelected.
  if (!InOneChangeSet([&] { return type->Store(true); })) return false;
  ShowSelectedAnew();
  return true;
}

void VCTERunnablesView::OnNew() {
  // "New" only drops down its menu; its first entry makes a plain runnable.
  VCTETableView::OnNew();
}

// Only key 0 is handled, by dropping down the "New" menu; 0 tells the caller that the key was not
// used.
int VCTERunnablesView::HandleShortcut(int key) {
  if (key != 0) return 0;
  OpenNewMenu();
  return 1;
}

// Opens the same menu as a click on "New", at the button's centre in screen coordinates. The
// button takes the focus first.
void VCTERunnablesView::OpenNewMenu() {
  QPushButton* button = Button(ct::kNew);
  if (!button || !List()) return;
  button->setFocus();
  if (QAction* chosen = RunPopupMenu(newMenu_, button->mapToGlobal(button->rect().center())); chosen && !chosen->isEnabled())
    return;
}

// Needs a type with an element, since the server runnables are created from that element. A row
// that cannot be left stops it before the dialog.
void VCTERunnablesView::OnCreateServerRunnables() {
  VComponentTypeDlgData* type = TypeData();
  if (!type || !type->HasElement()) return;
  if (!CanChangeSelection(List()->GetFirstSelectedRow(), 0)) return;
  // The creation announces the new runnables; this table reads the type again on it.
  if (!ChooseAndCreateServerRunnables(type->GetElement().Get(), this)) return;
  Reload();
  List()->setFocus();
}

void VCTERunnablesView::OnNewInitRunnable() {
  VComponentTypeDlgData* type = TypeData();
  if (!type) return;
  // CompleteNew reads this flag to add the init event. It must be set while CreateElement runs,
  // and the rollback restores it on every way out, so the next plain runnable gets no event.
  const QScopedValueRollback<bool> init(initRunnable_, true);
  // For a type named "Door" the new runnable is proposed as "Door_Init".
  CreateElement(type->GetName() + QStringLiteral("_Init"));
}

std::vector<VDialogData*> VCTERunnablesView::Elements() const {
  return ElementsOf(&VComponentTypeDlgData::GetRunnables);
}

// Makes a loaded runnable that the type does not hold yet; Enter puts it there. The returned
// pointer takes its own hold on the object before r lets go.
VSmartPtr<VDialogData> VCTERunnablesView::MakeElement(VComponentTypeDlgData* type) {
  VSmartPtr<VRunnableDlgData> r(new VRunnableDlgData(type, nullptr));
  r->Load(false);
  return VSmartPtr<VDialogData>(r.Get());
}

// Does its work only for an init runnable that already has its element, because the event's name
// is made from that element. A plain runnable needs nothing more and gives true.
bool VCTERunnablesView::CompleteNew(VDialogData* element) {
  auto* r = dynamic_cast<VRunnableDlgData*>(element);
  if (!initRunnable_ || !r || !r->HasElement()) return true;
  // The init runnable's event, named after the stored runnable.
  const behaviour::Kind* init = behaviour::KindOf(behaviour::code::kInit);
  r->AddBehaviourPoint(*init, {}, MakeDefaultEventName(r->GetElement().Get()));
  // The runnable was stored without its event, so a second store is needed to write it.
  return r->Store(true);
}

VSmartPtr<VDialogData> VCTERunnablesView::CopyOf(VComponentTypeDlgData* type, VDialogData* source) {
  // A new runnable with the source's settings and a new trigger or point for each of the
  // source's: the copy starts and accesses what the source does, and the source keeps its own.
  auto* from = dynamic_cast<VRunnableDlgData*>(source);
  // Null tells the caller that the source is not a runnable and there is nothing to copy.
  if (!from) return nullptr;
  VSmartPtr<VRunnableDlgData> r(new VRunnableDlgData(type, nullptr));
  r->Load(false);
  r->concurrent = from->concurrent.Get();
  r->minimumStartInterval = from->minimumStartInterval.Get();
  // Both getters have to return references to lists of one type, since the loop takes their
  // addresses. Triggers are copied before access points.
  for (const auto* list : {&from->GetTriggers(), &from->GetAccessPoints()})
    for (const auto& p : *list) {
      // The new point refers to the same target as the source's point; the target itself is not
      // copied. No name is passed on, and a point that could not be made is skipped with its
      // settings.
      VBehaviourPointDlgData* made = r->AddBehaviourPoint(p->GetBehaviourKind(), p->GetTarget());
      if (!made) continue;
      made->period = p->period.Get();
      made->timeout = p->timeout.Get();
      made->implementationPolicy.Set(p->implementationPolicy.Get());
      made->reasonSymbol = p->reasonSymbol.Get();
      made->bitPosition.Set(p->bitPosition.Get());
      made->SetDisabledModes(p->GetDisabledModes());
    }
  return VSmartPtr<VDialogData>(r.Get());
}

// AddRunnable wants the concrete class, so anything else is ignored. RemoveRunnable below takes
// the base pointer as it is.
void VCTERunnablesView::Enter(VComponentTypeDlgData* type, VDialogData* e) {
  if (auto* r = dynamic_cast<VRunnableDlgData*>(e)) type->AddRunnable(r);
}
void VCTERunnablesView::Remove(VComponentTypeDlgData* type, VDialogData* e) { type->RemoveRunnable(e); }
