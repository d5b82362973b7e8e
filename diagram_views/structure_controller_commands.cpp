// The structure controller's deletions, re-pointed connector ends, commands and moves between sheets.
#include "diagram_views/structure_controller.h"

#include "diagram_views/structure_controller_shared.h"

using namespace structure_controller_detail;

// Deletes the selection in three stages: collect and ask, remove the design objects, then remove
// the symbols. Nothing is changed until the user has agreed and the design objects are gone, so
// each earlier return leaves the diagram as it was. The result is false for a read-only model, a
// missing sheet or function, an empty selection, a refused question or a failed removal.
bool VStructureController::DeleteSelection() {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  VContextComponentType* function = data ? data->GetFunction() : nullptr;
  if (!m || m->IsReadOnly() || !function || Selection().empty()) return false;
  // Connectors first, then ports, then prototypes.
  std::vector<Component*> order;
  // Three runs over the selection sort it by kind and keep the selection's order within each kind.
  // A selection of block, port, connector becomes connector, port, block.
  for (int pass = 0; pass < 3; ++pass)
    for (Component* c : Selection()) {
      const bool link = dynamic_cast<VConnectionComponent*>(c), port = dynamic_cast<VInterfaceComponent*>(c);
      if ((pass == 0 && link) || (pass == 1 && port) || (pass == 2 && !link && !port)) order.push_back(c);
    }
  // Prototypes take their connectors with them: the user is asked first, the connectors named.
  {
    constexpr int kDeleteBlocksWithConnectors = 62563;
    QStringList blocks, connectors;
    for (Component* c : order)
      if (auto* block = dynamic_cast<VBlockComponent*>(c)) {
        // Blocks bound to something other than a prototype are neither named in the question nor
        // deleted further down.
        auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(block->GetClient()));
        if (!prototype) continue;
        blocks << prototype->GetName();
        // Every connector of the model that reaches the prototype, drawn or not.
        mr::com::ComPtr<mr::objsrv::ICollection> reaching;
        if (mr::objsrv::IElement* e = prototype->GetModelObject())
          e->GetReferrersOfKind(mr::objsrv::kind::kConnector, &reaching);
        int n = 0;
        if (reaching) reaching->GetCount(&n);
        // The collection counts from 1, so the loop runs up to and including n. When no collection
        // came back, n stays 0 and the loop is skipped.
        for (int i = 1; i <= n; ++i) {
          mr::com::ComPtr<mr::objsrv::IElement> connector;
          QString name;
          // A connector between two selected prototypes is reached from both of them; the contains
          // test lists its name once.
          if (SUCCEEDED(reaching->GetItem(i, &connector)) && connector && SUCCEEDED(connector->GetShortName(&name)) &&
              !connectors.contains(name))
            connectors << name;
        }
      }
    // Without connectors there is no question. Any answer but yes returns here, before a design
    // object or symbol has been touched.
    if (!connectors.isEmpty()) {
      QString lines;
      for (const QString& name : connectors) lines += QStringLiteral("- ") + name + u'\n';
      if (AskYesNo(kDeleteBlocksWithConnectors, {blocks.join(QStringLiteral(", ")), lines}) != IDYES) return false;
    }
  }
  // The design objects go in one change set of the sheet; the symbols follow once it holds.
  std::vector<VObject*> removed;
  // Filled alongside the design objects but not one to one: a port or block adds one design
  // object, yet several symbols. Duplicates are allowed here and are sorted out when the symbols
  // are removed.
  std::vector<Component*> leaving;
  for (Component* c : order) {
    if (auto* link = dynamic_cast<VConnectionComponent*>(c)) {
      VSoftwareDesignConnection* design = DesignConnectionOf(link);
      // A connector symbol without a design connection is left out of both lists and stays in the
      // diagram.
      if (!design) continue;
      removed.push_back(design);
      leaving.push_back(link);
    } else if (auto* port = dynamic_cast<VInterfaceComponent*>(c)) {
      // Only a port standing for a VContextPortPrototype can be deleted by itself. Other ports are
      // passed over here and go only when the block that has them in its PortSet goes.
      auto* own = dynamic_cast<VContextPortPrototype*>(DesignPortOf(port));
      if (!own) continue;
      removed.push_back(own);
      for (VConnectionComponent* l : port->ConnectionsOfPort()) leaving.push_back(l);
      leaving.push_back(port);
    } else if (auto* block = dynamic_cast<VBlockComponent*>(c)) {
      auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(block->GetClient()));
      if (!prototype) continue;
      removed.push_back(prototype);
      // Connectors and ports of the block are added as symbols only; of the design objects, just
      // the prototype is handed over.
      for (VConnectionComponent* l : block->ConnectionsOfBlock()) leaving.push_back(l);
      for (VInterfaceComponent* p : block->PortSet()) leaving.push_back(p);
      leaving.push_back(block);
    }
  }
  // The list is empty when nothing selected could be deleted. If the sheet refuses the removal,
  // the symbols stay, so diagram and design still agree.
  if (leaving.empty() || !sheet->RemoveDesignObjects(removed)) return false;
  // Cleared before the symbols go, so that the selection does not keep pointing at removed ones.
  // The loop below works on its own list and does not need the selection.
  ClearSelection();
  // Connectors before their ports, ports before their blocks; each symbol once.
  std::set<Component*> gone;
  for (Component* c : leaving) {
    // A selected connector at a selected block is listed twice, once for itself and once through
    // the block. The second entry is dropped by its address alone, without using the symbol again.
    if (!gone.insert(c).second) continue;
    // The index is looked up anew for each symbol because every removal shifts the ones behind it.
    // A negative index means the symbol is not in the model.
    const int index = m->IndexOf(c);
    if (index >= 0) m->RemoveSymbolAt(std::size_t(index));
  }
  m->SetModified(true);
  m->NotifyObservers(0);
  return true;
}

// Both ends must have a port symbol, since moving one end needs the port at the other to check
// against and to connect to.
int VStructureController::CanReconnect(VConnectionComponent* link) {
  return !IsReadOnly() && DesignConnectionOf(link) && EndPortSymbol(link, 0) && EndPortSymbol(link, 1) ? 1 : 0;
}

// The end being moved is 0 or 1, and the port at the opposite end is the one that stays. With end
// 0 the port at end 1 is kept and tested against the candidate. A cross-sheet reference is refused
// as a target even if its design port would fit.
bool VStructureController::CanReconnectTo(VConnectionComponent* link, int end, VInterfaceComponent* port) {
  VSignalInterface* kept = DesignPortOf(EndPortSymbol(link, end == 0 ? 1 : 0));
  VSignalInterface* candidate = DesignPortOf(port);
  return kept && candidate && !dynamic_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(port->GetClient())) &&
         PortsCanConnect(kept, candidate);
}

// Replaces the design connection first and changes the symbol only once the new connection exists.
// A result of 0 therefore means that the link still has its old ends; 1 means that it was moved.
// The check of CanReconnectTo is repeated here, so callers need not have asked before.
int VStructureController::AcceptReconnectTarget(VConnectionComponent* link, int end, VInterfaceComponent* port) {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSoftwareDesignConnection* old = DesignConnectionOf(link);
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  if (!m || !old || !data || !data->GetFunction() || !CanReconnectTo(link, end, port)) return 0;
  VSignalInterface* kept = DesignPortOf(EndPortSymbol(link, end == 0 ? 1 : 0));
  VSignalInterface* moved = DesignPortOf(port);
  // Holds a reference to the old connection, which is still needed for DetachObject after the
  // sheet has replaced it.
  VSmartPtr<VSoftwareDesignConnection> keepOld(old);
  // The ports are passed in the order of the ends, end 0 first. Moving end 0 gives (moved, kept),
  // moving end 1 gives (kept, moved), so the connection keeps its direction.
  const VSmartPtr<VSoftwareDesignConnection> made =
      end == 0 ? sheet->ReplaceConnection(old, moved, kept) : sheet->ReplaceConnection(old, kept, moved);
  if (!made) return 0;
  sheet->DetachObject(2, old);
  // End 0 is the source of the drawn connector and end 1 its target. The new end must be attached
  // before Reroute, which has to work from the final ports.
  if (end == 0) link->AttachSource(port->KitPort());
  else link->AttachTarget(port->KitPort());
  // The same symbol lives on and is bound to the new design connection, so nothing is removed from
  // or added to the model.
  if (auto g = CreateGraphicConnectionWrapper(link)) static_cast<VGraphicConnection*>(g.Get())->BindConnection(made.Get());
  link->Reroute();
  link->InvalidateBounds();
  m->SetModified(true);
  m->NotifyObservers(0);
  return 1;
}

VStructureController::VStructureController(VGraphicViewport* viewport) : VItemController(viewport) {}

VStructureController::~VStructureController() = default;

VSWDStructureViewAppDataInterface* VStructureController::GetDataInterface() const {
  VComponentTypeSheet* sheet = GetSheet();
  return sheet ? sheet->GetDataInterface() : nullptr;
}

VContextComponentType* VStructureController::GetOwnerFunction() const {
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  return data ? data->GetFunction() : nullptr;
}

// Builds the command item for the given objects in the context of the owner function, or returns
// null when there is none. With withData false the adapter gets no data interface; with true it
// gets the sheet's, which may itself be null, so callers that depend on it test GetDataInterface
// first.
VSmartPtr<VCommandItem> VStructureController::ItemFor(std::vector<VSmartPtr<VObject>> objects, bool withData) const {
  VContextComponentType* owner = GetOwnerFunction();
  if (!owner) return nullptr;
  VStructureEditorCommandItemAdapter adapter(std::move(objects), VSmartPtr<VContextComponentType>(owner),
                                             withData ? GetDataInterface() : nullptr);
  return adapter.CreateCommandItem();
}

// The selected objects are the subject of the item; with nothing selected it is the owner
// function, the frame of the diagram. The flag matters only for the frame, as selected objects are
// passed with the data interface either way.
VSmartPtr<VCommandItem> VStructureController::SelectionItem(bool frameWithData) const {
  std::vector<VSmartPtr<VObject>> objects = SelectedObjects();
  if (!objects.empty()) return ItemFor(std::move(objects), true);
  VContextComponentType* owner = GetOwnerFunction();
  if (!owner) return nullptr;
  return ItemFor({VSmartPtr<VObject>(owner)}, frameWithData);
}

// A menu over selected symbols needs the data interface, while the menu of the frame does without
// it.
VSmartPtr<VCommandItem> VStructureController::MenuItem() const {
  if (!GetOwnerFunction() || (!Selection().empty() && !GetDataInterface())) return nullptr;
  return SelectionItem(false);
}

bool VStructureController::CanRunItems() const { return GetOwnerFunction() && GetSheet() && GetDataInterface(); }

// Runs a command on the owner function whatever is selected. False means the controller is not
// ready for it.
bool VStructureController::OnOwnerCommand(int id) {
  VContextComponentType* owner = GetOwnerFunction();
  if (!owner || !GetSheet() || !GetDataInterface()) return false;
  return RunItem(ItemFor({VSmartPtr<VObject>(owner)}, true), id, false);
}

// The return value tells whether the state was set, not whether the command is enabled. On false
// the caller's state is untouched, which UpdateCommand relies on when it combines answers.
bool VStructureController::OnUpdateOwnerCommand(int id, CommandState* state) const {
  VContextComponentType* owner = GetOwnerFunction();
  if (!owner || !GetSheet() || !GetDataInterface()) return false;
  VSmartPtr<VCommandItem> item = ItemFor({VSmartPtr<VObject>(owner)}, true);
  state->enabled = item && item->IsEnabled(unsigned(id));
  return true;
}

// Gives the prototype an included port belongs to, provided the item is of the included port kind
// and its first object really is a port prototype; otherwise null.
VSmartPtr<VDataItem> VStructureController::ShowInContext(VCommandItem* item) const {
  auto* port = dynamic_cast<VCommandItemIncludedPortPrototype_SWDStructureGraphic*>(item);
  return port && item->GetFirstObject() && item->GetFirstObject()->GetTypeId() == mr::objsrv::kind::kPortPrototype
             ? port->GetComponentPrototype()
             : nullptr;
}

// Answers each command inside the switch except kShiftToSheet, which breaks out of it and is
// answered by the selected ports at the end: a port can be shifted only while no connector hangs
// on it.
VGraphicController::CommandState VStructureController::UpdateCommand(int id) const {
  CommandState state;
  switch (id) {
    case vcmd::kAdaptConnected: return UpdateAdaptConnectedPorts();
    case vcmd::kGoToSheet: return UpdateGoToSheet();
    case vcmd::kShiftToSheet: break;
    case int(scmd::kShiftBlocksToSheet): {
      // The blocks' item says whether they may move; another sheet must be there to take them.
      VComponentTypeSheet* sheet = GetSheet();
      VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
      const bool blocks = std::any_of(Selection().begin(), Selection().end(),
                                      [](Component* c) { return dynamic_cast<VBlockComponent*>(c) != nullptr; });
      // At least two sheets are needed, the current one and one to move to. One block in the
      // selection is enough, since the move itself picks out the blocks.
      if (!data || data->Sheets().size() < 2 || !blocks || IsReadOnly()) return state;
      VSmartPtr<VCommandItem> item = CommandItem();
      state.enabled = item && item->IsEnabled(scmd::kShiftBlocksToSheet);
      return state;
    }
    case scmd::kSaveSymbolAsDefault:
    case scmd::kReplaceSymbolWithDefault: return UpdateSymbolDefault(id);
    case int(component_cmd::kNewComponent): OnUpdateOwnerCommand(id, &state); return state;
    case vcmd::kDrawConnector: {
      // Drawn in a composition of a component type only while its item lets it be changed.
      state = VItemController::UpdateCommand(id);
      VContextComponentType* owner = GetOwnerFunction();
      CommandState frame;
      // The owner's answer can only narrow the one from the base class: it is asked when the
      // command is enabled so far, and if it gives no answer the earlier state stands.
      if (state.enabled && owner && owner->GetKind() == 6 && OnUpdateOwnerCommand(id, &frame)) state.enabled = frame.enabled;
      return state;
    }
    case vcmd::kAlignLeft:
    case vcmd::kAlignRight:
    case vcmd::kAlignTop:
    case vcmd::kAlignBottom: state.enabled = !AlignableSelection().empty(); return state;
    default: return VItemController::UpdateCommand(id);
  }
  if (!GetSheet()) return state;
  for (Component* c : Selection())
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c); port && dynamic_cast<VContextPortPrototype*>(DesignPortOf(port)))
      state.enabled = port->ConnectionsOfPort().empty();
  return state;
}

// Dispatches the same ids as UpdateCommand. For many of them true means that the command was dealt
// with here, even if there was nothing to do or the user cancelled, so it does not say that
// something changed.
bool VStructureController::ExecuteCommand(int id) {
  switch (id) {
    case vcmd::kAdaptConnected: return AdaptConnectedPorts();
    case vcmd::kGoToSheet: return GoToSheet();
    case vcmd::kShiftToSheet: return ShiftToSheet();
    // The state is checked again here because ShiftBlocksToSheet itself does not test for a
    // read-only diagram or ask the blocks' item.
    case int(scmd::kShiftBlocksToSheet): return UpdateCommand(id).enabled && ShiftBlocksToSheet();
    case scmd::kSaveSymbolAsDefault: return SaveSymbolsAsDefault();
    case scmd::kReplaceSymbolWithDefault: return ReplaceSymbolsWithDefault();
    case int(component_cmd::kNewComponent): return OnOwnerCommand(id);
    case vcmd::kAlignLeft:
    case vcmd::kAlignRight:
    case vcmd::kAlignTop:
    case vcmd::kAlignBottom: return AlignSelection(id);
    default: return VItemController::ExecuteCommand(id);
  }
}

// The connectors at the selected ports: those whose first port is the selected one (list B,
// 37909) and the others (list A, 37908). False when something else than ports is selected.
static bool ConnectorsAtSelectedPorts(const std::vector<Component*>& selection, std::vector<VSmartPtr<VObject>>* a,
                                      std::vector<VSmartPtr<VObject>>* b) {
  for (Component* c : selection) {
    auto* port = dynamic_cast<VInterfaceComponent*>(c);
    // A symbol of another kind ends the search at once. The lists may already be partly filled
    // then, so they are of use only after a true result.
    if (!port) return false;
    VSignalInterface* design = DesignPortOf(port);
    if (!design || !design->GetModelObject()) continue;
    for (VConnectionComponent* link : port->ConnectionsOfPort()) {
      auto* connection = dynamic_cast<VSoftwareDesignConnection*>(static_cast<VObject*>(link->GetClient()));
      IElement* connector = connection ? connection->GetConnectorObject() : nullptr;
      if (!connector) continue;
      ComPtr<IElement> first, second, context;
      GetConnectorEnd(connector, 1, &first, &context);
      GetConnectorEnd(connector, 2, &second, &context);
      // The port's model object is compared with both ends of the connector. If a connector runs
      // from P to R and both ports are selected, P puts it in list b and R puts it in list a, so
      // both sides get adapted.
      if (ModelObjectEqual(first.Get(), design->GetModelObject())) b->emplace_back(connection);
      else if (ModelObjectEqual(second.Get(), design->GetModelObject())) a->emplace_back(connection);
    }
  }
  return true;
}

// Adapts list a first and then list b. True is returned on every path.
bool VStructureController::AdaptConnectedPorts() {
  VWaitCursor wait;
  std::vector<VSmartPtr<VObject>> a, b;
  if (!ConnectorsAtSelectedPorts(Selection(), &a, &b)) return true;
  if (!a.empty()) {
    if (!GetDataInterface()) return true;
    VSmartPtr<VCommandItem> item = ItemFor(a, true);
    // When the first step does not go through, for instance because its item reports failure, the
    // second must not run on its own.
    if (!item || !item->Execute(37908, nullptr)) return true;
  }
  if (!b.empty() && GetDataInterface()) {
    VSmartPtr<VCommandItem> item = ItemFor(b, true);
    // After the provider side, the requester side repeats its choices without asking again.
    int silent = 1;
    if (item) item->Execute(unsigned(vcmd::kAdaptConnected), a.empty() ? nullptr : &silent);
  }
  return true;
}

// Sorts the connectors by the direction and place of the port, without reading the connector ends
// from the model as the execution does. It runs on every update of the command.
VGraphicController::CommandState VStructureController::UpdateAdaptConnectedPorts() const {
  CommandState state;
  std::vector<VSmartPtr<VObject>> a, b;
  for (Component* c : Selection()) {
    auto* port = dynamic_cast<VInterfaceComponent*>(c);
    if (!port) return state;
    VSignalInterface* design = DesignPortOf(port);
    if (!design || !design->GetModelObject()) continue;
    const int interfaceKind = design->GetInterfaceKind();
    // Interface kind 0 merely leaves this port out, whereas kind 6 on a single port disables the
    // command for the whole selection.
    if (interfaceKind == 0) continue;
    if (interfaceKind == 6) return CommandState{};
    // Ports that deliver into the diagram: provided ports of inner blocks, required ports on the
    // sheet's border.
    const bool required = design->GetDirection() == 1, onBorder = !port->OwningBlock();
    // All connectors of a port go to the same list. A required port on the border (true == true)
    // and a provided port of an inner block (false == false) give b; a provided port on the border
    // and a required port of an inner block give a.
    for (VConnectionComponent* link : port->ConnectionsOfPort()) {
      VSmartPtr<VObject> connection(static_cast<VObject*>(link->GetClient()));
      if (!dynamic_cast<VSoftwareDesignConnection*>(connection.Get())) continue;
      (required == onBorder ? b : a).push_back(connection);
    }
  }
  if (!GetDataInterface()) return state;
  if (!a.empty()) {
    VSmartPtr<VCommandItem> item = ItemFor(a, true);
    state.enabled = item && item->IsEnabled(37908);
  }
  if (!b.empty()) {
    VSmartPtr<VCommandItem> item = ItemFor(b, true);
    state.enabled = item && item->IsEnabled(unsigned(vcmd::kAdaptConnected));
  }
  return state;
}

// Does not switch sheets itself: it lets the user choose among the sheets that hold the port and
// broadcasts a highlight message with the port as its item and the sheet name as its text. An
// empty name means that no sheet was chosen.
bool VStructureController::GoToSheet() {
  VComponentTypeSheet* sheet = GetSheet();
  VSWDStructureViewAppDataInterface* data = GetDataInterface();
  std::vector<VSmartPtr<VObject>> objects = SelectedObjects();
  if (!GetOwnerFunction() || !sheet || !data || objects.size() != 1) return true;
  auto* port = dynamic_cast<VContextPortPrototype*>(objects.front().Get());
  if (!port) return true;
  const QString target = ChooseOtherSheet(data->SheetsOf(1, port->GetNameText()), sheet, GetViewport());
  if (target.isEmpty()) return true;
  VWaitCursor wait;
  VSmartPtr<VDataItem> item = VDataManager::WrapObject(port->GetModelObject());
  VSmartPtr<VHilightNotifyMessage> message(new VHilightNotifyMessage(4));
  message->AddItem(item, true);
  message->SetText(target);
  // Read access is held from here to the end of the method and so covers the broadcast.
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// Requires the same single port as GoToSheet, and in addition that it is present on several
// sheets, as otherwise there would be nowhere to go.
VGraphicController::CommandState VStructureController::UpdateGoToSheet() const {
  CommandState state;
  std::vector<VSmartPtr<VObject>> objects = SelectedObjects();
  auto* port = objects.size() == 1 ? dynamic_cast<VContextPortPrototype*>(objects.front().Get()) : nullptr;
  state.enabled = GetOwnerFunction() && GetSheet() && GetDataInterface() && port && port->HasSeveralSheets();
  return state;
}

// Moves the selected ports of the component itself to a sheet the user picks. Symbols of other
// kinds in the selection are ignored, and so are ports of inner blocks, whose design object is not
// a VContextPortPrototype.
bool VStructureController::ShiftToSheet() {
  VComponentTypeSheet* sheet = GetSheet();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  if (!data) return true;
  const QString target = ChooseOtherSheet(data->Sheets(), sheet, GetViewport());
  if (target.isEmpty()) return true;
  VWaitCursor wait;
  QStringList keys;
  std::vector<Component*> leaving;
  for (Component* c : Selection())
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c); port && dynamic_cast<VContextPortPrototype*>(DesignPortOf(port))) {
      // Two symbols with the same key are one interface to the sheet, so the key is passed once
      // while both symbols leave the diagram.
      if (!keys.contains(port->GetKey())) keys << port->GetKey();
      leaving.push_back(port);
    }
  if (keys.isEmpty()) return true;
  sheet->MoveInterfacesToSheet(target, keys);
  data->Reload();
  // The ports now stand on the other sheet.
  ClearSelection();
  VGraphicModel* m = GetGraphicModel();
  for (Component* c : leaving)
    if (const int index = m->IndexOf(c); index >= 0) m->RemoveSymbolAt(std::size_t(index));
  m->NotifyObservers(0);
  return true;
}

namespace {
// Blocks built again from another look ("Replace current graphic symbol with the library
// default"): undo gives each its look from before, redo the one it got.
class VRebuildBlocksCommand : public QUndoCommand {
 public:
  // Blocks are remembered by id and not by pointer, so each undo or redo looks up the symbol the
  // model holds at that time.
  struct Step {
    int id;
    QByteArray before, after;
  };
  // The model is kept as a plain pointer and not owned, so it must outlive the history that holds
  // this command.
  VRebuildBlocksCommand(VGraphicModel* model, std::vector<Step> steps)
      : QUndoCommand(QStringLiteral("Replace Symbol")), model_(model), steps_(std::move(steps)) {}
  void redo() override {
    // QUndoStack::push calls redo at once, but the blocks already have their new look by then. The
    // first call is therefore swallowed, and only a redo after an undo applies the images.
    if (first_) {
      first_ = false;
      return;
    }
    Apply(false);
  }
  void undo() override { Apply(true); }

 private:
  // Shared by undo and redo, which differ only in the image they take from each step. An id that
  // yields no component is skipped, and the others are still rebuilt.
  void Apply(bool back) {
    for (const Step& s : steps_)
      if (VSmartPtr<VIGraphicComponent> block = CreateGraphicComponentForSymbol(model_->FindById(s.id)))
        model_->RebuildBlockFromImage(block.Get(), back ? s.before : s.after);
    model_->SetModified(true);
    model_->NotifyObservers(0);
  }
  VGraphicModel* model_;
  std::vector<Step> steps_;
  bool first_ = true;
};
}  // namespace

// All or nothing: the first selected symbol decides whether blocks or ports are aligned, and one
// symbol of another kind empties the result. Three blocks are returned as they are; a block and a
// port, or a single block, give an empty list.
std::vector<Component*> VStructureController::AlignableSelection() const {
  VGraphicModel* m = GetGraphicModel();
  const std::vector<Component*>& selected = Selection();
  if (!m || m->IsReadOnly() || selected.size() < 2) return {};
  const bool blocks = dynamic_cast<VBlockComponent*>(selected.front()) != nullptr;
  for (Component* c : selected) {
    auto* port = dynamic_cast<VInterfaceComponent*>(c);
    // Ports of a block keep to its edges.
    if (blocks ? !dynamic_cast<VBlockComponent*>(c) : (!port || port->OwningBlock())) return {};
  }
  return selected;
}

// Aligns to the first selected symbol, which itself gets the offset (0, 0). All offsets are worked
// out before anything moves and are handed to MoveSymbols together.
bool VStructureController::AlignSelection(int id) {
  const std::vector<Component*> symbols = AlignableSelection();
  if (symbols.empty()) return true;
  const QRect to = symbols.front()->Bounds();
  std::vector<std::pair<Component*, QPoint>> moves;
  for (Component* c : symbols) {
    const QRect at = c->Bounds();
    QPoint offset;
    // Each case sets one axis and leaves the other at 0. For kAlignRight, a reference at left 100
    // with width 80 has right() 179; a symbol at left 20 with width 40 has 59. The offset is 120,
    // which puts its left at 140 and its right at 179. The one pixel by which QRect::right() falls
    // short cancels out.
    switch (id) {
      case vcmd::kAlignLeft: offset.setX(to.left() - at.left()); break;
      case vcmd::kAlignRight: offset.setX(to.right() - at.right()); break;
      case vcmd::kAlignTop: offset.setY(to.top() - at.top()); break;
      default: offset.setY(to.bottom() - at.bottom()); break;
    }
    moves.emplace_back(c, offset);
  }
  MoveSymbols(moves);
  return true;
}

// Returns the selected blocks only if every collected component is of kind 0 and bound to a
// prototype. Callers rely on this when they cast the bound object to VComponentPrototype without a
// check.
std::vector<VSmartPtr<VIGraphicComponent>> VStructureController::SelectedPrototypeBlocks() const {
  std::vector<VSmartPtr<VIGraphicComponent>> blocks;
  CollectSelectedComponents(&blocks);
  for (const auto& b : blocks)
    if (b->GetKind() != 0 || !dynamic_cast<VComponentPrototype*>(b->GetBoundObject().Get())) return {};
  return blocks;
}

VGraphicController::CommandState VStructureController::UpdateSymbolDefault(int id) const {
  CommandState state;
  VGraphicModel* m = GetGraphicModel();
  const std::vector<VSmartPtr<VIGraphicComponent>> blocks = SelectedPrototypeBlocks();
  // The sizes differ when something is selected that was not collected as a component, and the
  // command is then refused instead of acting on a part of the selection.
  if (!m || m->IsReadOnly() || blocks.empty() || blocks.size() != Selection().size()) return state;
  const VSmartPtr<VCommandItem> item = ItemFor(SelectedObjects(), false);
  if (!item || !item->IsEnabled(unsigned(id))) return state;
  // Saving writes to the component type, so each type must exist and its storage must be writable.
  // One read-only type disables the command for all blocks. Replacing skips this test, as it takes
  // the look from the type.
  if (id == int(scmd::kSaveSymbolAsDefault))
    for (const auto& b : blocks) {
      const VSmartPtr<VSWDInterfaceContextComponent> type =
          static_cast<VComponentPrototype*>(b->GetBoundObject().Get())->GetTypeContext();
      if (!type || type->IsStorageReadOnly()) return state;
    }
  state.enabled = true;
  return state;
}

bool VStructureController::SaveSymbolsAsDefault() {
  if (!UpdateSymbolDefault(int(scmd::kSaveSymbolAsDefault)).enabled) return true;
  VWaitCursor wait;
  const std::vector<VSmartPtr<VIGraphicComponent>> blocks = SelectedPrototypeBlocks();
  // A block whose type is saved loses its scale; a save undone gives it back.
  std::vector<std::pair<float, float>> scales;
  // Must be read before the save, which changes the scales. The entries stand in the same order as
  // the blocks, so the restore below can go by index.
  for (const auto& b : blocks) {
    auto* symbol = static_cast<VBlockComponent*>(b->GetSymbol());
    scales.emplace_back(symbol->storedScaleX, symbol->storedScaleY);
  }
  VComponentTypeSheet* sheet = GetSheet();
  if (!sheet) return true;
  // All blocks are saved within one change of the sheet. The first block that fails ends the loop
  // with false, so the remaining ones are not tried.
  const bool saved = sheet->WriteInOneChange([&] {
    for (const auto& b : blocks)
      if (!SaveSymbolAsDefault(b.Get())) return false;
    return true;
  });
  if (!saved) {
    // Every block gets its scale back, including those that were saved before the failing one,
    // because the change as a whole did not hold.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      auto* symbol = static_cast<VBlockComponent*>(blocks[i]->GetSymbol());
      symbol->storedScaleX = scales[i].first;
      symbol->storedScaleY = scales[i].second;
    }
    return true;
  }
  // The editors of the types show their new symbols.
  VWspReadAccess read;
  // Sent only after a successful save. There is one message per block, so two blocks of the same
  // type announce that type twice.
  for (const auto& b : blocks)
    if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(static_cast<VComponentPrototype*>(b->GetBoundObject().Get())->GetModelObject())) {
      VSmartPtr<VSaveAsDefaultNotifyMessage> message(new VSaveAsDefaultNotifyMessage);
      message->AddItem(item, true);
      GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
    }
  return true;
}

// The order matters: editors store first, then each block's old look is recorded, then the block
// is replaced and its new look recorded.
bool VStructureController::ReplaceSymbolsWithDefault() {
  if (!UpdateSymbolDefault(int(scmd::kReplaceSymbolWithDefault)).enabled) return true;
  VWaitCursor wait;
  const std::vector<VSmartPtr<VIGraphicComponent>> blocks = SelectedPrototypeBlocks();
  {
    // Open editors of the types store their symbols first, so the default is the one shown.
    VWspReadAccess read;
    // Collects the types of all blocks into one message. The surrounding scope releases the read
    // access before the blocks are rebuilt.
    VSmartPtr<VSaveNotifyMessage> message(new VSaveNotifyMessage(false));
    for (const auto& b : blocks) {
      const ComPtr<IElement> type = static_cast<VComponentPrototype*>(b->GetBoundObject().Get())->GetComponentType();
      if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(type.Get())) message->AddSaveItem(item, true);
    }
    GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  }
  VGraphicModel* m = GetGraphicModel();
  // One step of the diagram's history: each block's look before and after.
  std::vector<VRebuildBlocksCommand::Step> steps;
  bool changed = false;
  for (const auto& b : blocks) {
    // The old image has to be taken before the replacement on the next line; the new one is filled
    // in afterwards.
    VRebuildBlocksCommand::Step step{b->GetSymbol()->GetId(), m->BlockSymbolImage(b.Get()), {}};
    if (!ReplaceSymbolWithDefault(b.Get())) continue;
    changed = true;
    step.after = m->BlockSymbolImage(b.Get());
    // Without both images a step could not be undone and redone, so it is left out of the history.
    // The block has still been replaced, which is why the change is tracked in a flag of its own.
    if (!step.before.isEmpty() && !step.after.isEmpty()) steps.push_back(std::move(step));
  }
  if (changed) m->SetModified(true);
  // The history takes ownership of the command. Nothing is pushed when no block produced a usable
  // step, so no empty undo entry appears.
  if (!steps.empty()) History()->push(new VRebuildBlocksCommand(m, std::move(steps)));
  m->NotifyObservers(0);
  if (VGraphicViewport* v = GetViewport()) v->viewport()->update();
  return true;
}

// A null component stands for the empty canvas. With Ctrl held, a symbol of kind 1 runs the
// delegation layout and then the port layout, kind 0 runs the port layout alone, and other kinds
// do nothing; the default action is skipped in each case.
void VStructureController::OnComponentDoubleClicked(VIGraphicComponent* component, Qt::KeyboardModifiers mods, QPoint) {
  if (component && !component->HasDesignObject()) return;
  if (component && (mods & Qt::ControlModifier)) {
    if (component->GetKind() == 1) ExecuteCommand(vcmd::kAutoLayoutDelegation);
    if (component->GetKind() == 0 || component->GetKind() == 1) ExecuteCommand(vcmd::kAutoLayoutPorts);
    return;
  }
  // The default action of the symbol's item, or of the frame on the empty canvas.
  VSmartPtr<VCommandItem> item;
  if (component) {
    if (GetDataInterface()) item = ItemFor({component->GetBoundObject()}, true);
  } else if (VContextComponentType* owner = GetOwnerFunction()) {
    item = ItemFor({VSmartPtr<VObject>(owner)}, false);
  }
  // The item is null when the data interface or the owner function is missing, and the double
  // click then has no effect.
  if (item && item->IsEnabled(scmd::kDefaultAction)) item->Execute(scmd::kDefaultAction, nullptr);
}

// Collects all symbols that have to leave while the blocks are still in place, moves the blocks in
// the design, and only then takes the symbols out of the diagram.
bool VStructureController::ShiftBlocksToSheet() {
  VComponentTypeSheet* sheet = GetSheet();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  VGraphicModel* m = GetGraphicModel();
  if (!data || !m) return true;
  const QString target = ChooseOtherSheet(data->Sheets(), sheet, GetViewport());
  if (target.isEmpty()) return true;
  VWaitCursor wait;
  // The blocks leave this sheet with their ports and the connectors at them.
  std::vector<Component*> blocks;
  for (Component* c : Selection())
    if (dynamic_cast<VBlockComponent*>(c)) blocks.push_back(c);
  std::vector<Component*> leaving;
  // Adds a symbol once and keeps the order of arrival. A connector between two moving blocks is
  // met at a port of each, but is listed a single time.
  const auto leave = [&](Component* c) {
    if (std::find(leaving.begin(), leaving.end(), c) == leaving.end()) leaving.push_back(c);
  };
  // The children are walked twice so that the connectors of all moving ports are listed before the
  // first port. Ports then come before blocks, and no symbol is removed while one that hangs on it
  // is still there.
  for (Component* c : m->Children())
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c);
        port && std::find(blocks.begin(), blocks.end(), port->OwningBlock()) != blocks.end())
      for (VConnectionComponent* link : port->ConnectionsOfPort()) leave(link);
  for (Component* c : m->Children())
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c);
        port && std::find(blocks.begin(), blocks.end(), port->OwningBlock()) != blocks.end())
      leave(port);
  for (Component* c : blocks) leave(c);
  // Reads the blocks from the current selection, so it must run before ClearSelection.
  MoveSelectedBlocksToSheet(target);
  data->Reload();
  ClearSelection();
  for (Component* c : leaving)
    if (const int index = m->IndexOf(c); index >= 0) m->RemoveSymbolAt(std::size_t(index));
  m->NotifyObservers(0);
  return true;
}

// Hands the names of the selected blocks to the sheet, each once. It changes no symbols;
// ShiftBlocksToSheet removes those itself. An empty sheet name, a missing sheet or a selection
// without bound blocks has no effect.
void VStructureController::MoveSelectedBlocksToSheet(const QString& sheetName) {
  VComponentTypeSheet* sheet = GetSheet();
  if (sheetName.isEmpty() || !sheet) return;
  QStringList names;
  for (Component* c : Selection())
    if (dynamic_cast<VBlockComponent*>(c) && c->GetClient())
      if (const QString n = static_cast<VObject*>(c->GetClient())->GetName(); !names.contains(n)) names << n;
  if (!names.isEmpty()) sheet->MoveBlocksToSheet(sheetName, names);
}

// Takes every block and every port on the border from the model, regardless of the selection.
// Ports of a block are not listed, as they belong to it. Symbols are not removed here and the data
// is not reloaded.
void VStructureController::MoveAllToSheet(const QString& sheetName) {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  if (sheetName.isEmpty() || !sheet || !m) return;
  QStringList blocks, ports;
  for (Component* c : m->Children()) {
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) blocks << b->GetKey();
    else if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && !p->OwningBlock()) ports << p->GetKey();
  }
  sheet->MoveBlocksToSheet(sheetName, blocks);
  sheet->MoveInterfacesToSheet(sheetName, ports);
}
