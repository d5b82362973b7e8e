// The command items of a structure sheet's ports, cross-sheet references and connector lines,
// and the adapter that builds the one item of a set of design objects.
#include "diagram_views/structure_items.h"

#include "diagram_views/structure_items_shared.h"

using namespace structure_items_detail;

// ---- ports ----

namespace {

}  // namespace

// Inserts the block at position at and returns the position after its last entry. The lambda
// advances this function's own copy of at, so the caller has to take over the returned value to go
// on below the block. The block opens and closes with a separator, so callers add none around it.
// The zoom-out command and its text are parameters because the two port menus use different ones.
int InsertPortViewEntries(VMenu* menu, int at, unsigned zoomOut, int zoomOutText) {
  const auto add = [&](unsigned id, int text) { menu->InsertCommand(at++, id, LoadResourceString(text)); };
  menu->InsertSeparator(at++);
  add(cmd::kObjectUsage, 16358);
  add(cmd::kConnectorTracing, port_cmd::kConnectorTracingText);
  menu->InsertSeparator(at++);
  add(scmd::kSelectMode, 18009);
  add(scmd::kPanMode, 18008);
  menu->InsertSeparator(at++);
  add(scmd::kZoomIn, 18074);
  add(zoomOut, zoomOutText);
  menu->InsertSeparator(at++);
  add(cmd::kShowInPlaceholder, 57499);
  menu->InsertSeparator(at++);
  add(cmd::kCopy, port_cmd::kCopyText);
  add(cmd::kPaste, port_cmd::kPasteText);
  add(cmd::kDelete, 6007);
  menu->InsertSeparator(at++);
  return at;
}

namespace {

// The menu of a port on a structure diagram, above what the menu holds: the port commands, the
// annotation, navigation and layout popups, usage and tracing, the modes and zoom steps, Show In,
// the clipboard and the element's own entries.
void BuildStructurePortMenu(VMenu* menu, bool included) {
  // The position counts up from 0, so the entries appear in the order they are written here and
  // whatever the menu held before is pushed below them.
  int at = 0;
  const auto add = [&](unsigned id, int text) { menu->InsertCommand(at++, id, LoadResourceString(text)); };
  const auto separator = [&] { menu->InsertSeparator(at++); };
  add(port_cmd::kFlipDirection, port_cmd::kFlipDirectionText);
  separator();
  add(port_cmd::kNewConnector, 61767);
  separator();
  // For a port of a component prototype this entry shifts all later ones down by one. The running
  // position absorbs that, which fixed indexes would not.
  if (included) add(port_cmd::kCreateServerRunnables, 61768);
  add(port_cmd::kAdaptRequesters, 61769);
  separator();
  add(port_cmd::kAddEndToEndProtection, port_cmd::kEndToEndText);
  add(port_cmd::kCompletePorts, 61770);
  add(port_cmd::kCompleteConnectors, 61771);
  separator();
  menu->InsertPopup(at++, LoadResourceString(port_cmd::kAnnotationText),
                    PopupOf({{port_cmd::kAddPortTerminator, port_cmd::kAddTerminatorText},
                             {port_cmd::kRemovePortTerminator, port_cmd::kRemoveTerminatorText}}));
  menu->InsertPopup(at++, LoadResourceString(61946),
                    PopupOf({{port_cmd::kShowInDataMappingEditor, port_cmd::kDataMappingEditorText},
                             {0, 0},
                             {port_cmd::kNavigateUp, port_cmd::kMoveUpText},
                             {port_cmd::kNavigateDown, port_cmd::kMoveDownText},
                             {port_cmd::kConnectedPorts, port_cmd::kConnectedPortsText}}));
  // The two layout popups share the entries 41001 to 41006 and 41009. An included port gets 41026
  // at the end, while a port of the structure itself gets 44504 and 44502 near the top and 41025,
  // 41024 and the delegation layout at the end. A change to a shared entry has to be made in both
  // lists.
  if (included)
    menu->InsertPopup(at++, LoadResourceString(61943),
                      PopupOf({{41001, 61947}, {41002, 61948}, {0, 0}, {41009, 61951}, {0, 0}, {41003, 61952},
                               {41004, 61953}, {41005, 18059}, {41006, 18060}, {0, 0}, {41026, 18078}}));
  else
    menu->InsertPopup(at++, LoadResourceString(61943),
                      PopupOf({{41001, 61947}, {41002, 61948}, {44504, 61949}, {44502, 61950}, {0, 0}, {41009, 61951},
                               {0, 0}, {41003, 61952}, {41004, 61953}, {41005, 18059}, {41006, 18060}, {0, 0},
                               {41025, 18077}, {41024, 18076}, {scmd::kLayoutDelegation, 61942}}));
  // The returned position must be stored. With the old value, the three entries below would be
  // inserted above the view block instead of under it.
  at = InsertPortViewEntries(menu, at, included ? scmd::kZoomOut : 5023, included ? 18075 : 18012);
  add(cmd::kAssignToFunction, port_cmd::kAssignToFunctionText);
  add(cmd::kAdminData, port_cmd::kAdminDataText);
  add(cmd::kProperties, 6008);
}

// The connector container of a port seen in a context (owner: the component type or ECU
// composition whose structure is shown): the ECU composition itself, else the type's composition.
ComPtr<IElement> ContainerOf(IElement* owner) {
  // For an ECU composition the result is the owner itself. For a component type it is the type's
  // kind object, and only when that object is a composition, since the lookup can also succeed
  // with another kind of object. Any other owner gives null, which callers take as "no connectors
  // here".
  const int type = TypeOf(owner);
  if (type == kind::kEcuSwComposition) return ComPtr<IElement>(owner);
  if (type != kind::kComponentType) return nullptr;
  ComPtr<IElement> composition;
  if (FAILED(bo::GetComponentKindObject(owner, &composition)) || TypeOf(composition.Get()) != kind::kCompositionKind)
    return nullptr;
  return composition;
}

// The other ends of the container's connectors at the port in its context (an outer end's
// context is the owner).
std::vector<ConnectorSide> ConnectedEnds(IElement* container, IElement* owner, IElement* port, IElement* context) {
  // Walks the container's connector children once and collects, for each connector that touches
  // the port, its opposite end. Without a container the list is empty, and the Can... methods
  // below then report the command as disabled.
  std::vector<ConnectorSide> ends;
  if (!container) return ends;
  // Port and context must both match. Two prototypes A and B of the same component type share the
  // port object P, so P alone would also bring in the connectors drawn at B when A was asked for.
  const auto at = [&](const ConnectorSide& s) {
    return ModelObjectEqual(s.port.Get(), port) && ModelObjectEqual(s.context.Get(), context);
  };
  for (const ComPtr<IElement>& connector : vmodel::Children(container, kind::kConnector)) {
    ConnectorSide a, b;
    GetConnectorEnd(connector.Get(), 1, &a.port, &a.context);
    GetConnectorEnd(connector.Get(), 2, &b.port, &b.context);
    // An outer end comes back without a context and is given the owner here, before the
    // comparison. Callers that ask about a port of the owner pass the owner as context too, so
    // without this step no outer end would match. An end that has no port keeps its empty context.
    if (a.port && !a.context) a.context = owner;
    if (b.port && !b.context) b.context = owner;
    // At most one end per connector is added. If both ends match, the second one is returned as
    // the opposite of the first.
    if (at(a)) ends.push_back(b);
    else if (at(b)) ends.push_back(a);
  }
  return ends;
}

// The connected ports offered in "Select Port" for the port (in its component prototype, or an
// own port of the owner when there is none): the target is the one row chosen, in its
// prototype or else in the owner.
bool ChooseConnectedPort(IElement* container, IElement* owner, IElement* prototype, IElement* port,
                         ConnectorSide* target) {
  // The dialog has one form for an ECU composition and one for a component type, each with or
  // without a prototype, so four constructors are in play. For any other container no dialog opens
  // and the result is false.
  std::unique_ptr<VSelectComponentPortDlg> dialog;
  const int kindOfContainer = TypeOf(container);
  if (kindOfContainer == kind::kEcuSwComposition) {
    const VSelectComponentPortDlg::EcuCompositionOwner ecu{container};
    dialog = prototype ? std::make_unique<VSelectComponentPortDlg>(ecu, prototype, port, PortSelection{})
                       : std::make_unique<VSelectComponentPortDlg>(ecu, port, PortSelection{});
  } else if (kindOfContainer == kind::kCompositionKind || kindOfContainer == kind::kComponentType) {
    // The composition's component type (a prototype's parent may be the type itself).
    ComPtr<IElement> type(container);
    // The dialog wants the component type. A composition is therefore replaced by its parent,
    // while a container that already is the type is used as it stands. If the parent turns out to
    // be something else, there is nothing to offer.
    if (kindOfContainer == kind::kCompositionKind) container->GetParent(&type);
    if (TypeOf(type.Get()) != kind::kComponentType) return false;
    const VSelectComponentPortDlg::ComponentTypeOwner composition{type.Get()};
    dialog = prototype ? std::make_unique<VSelectComponentPortDlg>(composition, prototype, port, PortSelection{})
                       : std::make_unique<VSelectComponentPortDlg>(composition, port, PortSelection{});
  } else {
    return false;
  }
  // Cancelling, choosing nothing and choosing several ports all count as no choice, and target is
  // left untouched.
  if (dialog->DoModal() != IDOK || dialog->GetSelectedPorts().size() != 1) return false;
  const auto& [chosenPrototype, chosenPort] = dialog->GetSelectedPorts().front();
  target->port = chosenPort;
  // A chosen port without a prototype belongs to the owner, so the owner becomes its context. This
  // is the same convention ConnectedEnds uses for outer ends, and the highlight needs a context in
  // either case.
  target->context = chosenPrototype ? chosenPrototype : ComPtr<IElement>(owner);
  return true;
}

// Highlights the port at the one other end; several or none leave the choice to the dialog.
bool HighlightConnectedPort(std::vector<ConnectorSide> ends, const std::function<bool(ConnectorSide*)>& choose) {
  // With exactly one end, choose is not called. With 0 or with 2 and more ends it is, and a false
  // answer ends the command quietly. The result is true on all paths, meaning the command was
  // handled, not that something was highlighted.
  ConnectorSide target;
  if (ends.size() == 1) target = ends.front();
  else if (!choose(&target)) return true;
  // An end taken straight from a connector may lack its port, so both parts are checked before
  // data items are created from them.
  if (!target.port || !target.context) return true;
  VSmartPtr<VHilightNotifyMessage> message(new VHilightNotifyMessage(4));
  message->AddItemPair(GetDataManager()->CreateTypedDataItem(target.port.Get()),
                       GetDataManager()->CreateTypedDataItem(target.context.Get()), true);
  Broadcast(message.Get());
  return true;
}

// The element that holds a component prototype's connectors and the owner its outer ends name:
// an ECU composition is both, a composition is held by its component type.
bool IncludedContainer(IElement* prototype, ComPtr<IElement>* container, ComPtr<IElement>* owner) {
  // Fills both outputs for a prototype. For a prototype below composition K of type T the
  // container is K and the owner T; below T directly, or below an ECU composition, both are that
  // one parent. False means the element is no component prototype or has no parent.
  if (TypeOf(prototype) != kind::kComponentPrototype) return false;
  prototype->GetParent(container);
  if (!*container) return false;
  // The prototypes of a composition may lie below its kind object or below the type itself.
  const int containerKind = TypeOf(container->Get());
  // Only a composition's kind object needs the further step to its parent. Taking the parent of an
  // ECU composition or a component type would name an element outside the structure as owner.
  if (containerKind == kind::kEcuSwComposition || containerKind == kind::kComponentType) *owner = *container;
  else (*container)->GetParent(owner);
  return true;
}

// True for a selection of exactly one row whose object is a port prototype. The Can... methods
// call this before they use GetFirstObject() without a null check of their own, so it has to stay
// their first test.
bool IsOnePort(const VCommandItem& item) {
  VSmartPtr<VDataItem> first = item.GetFirstObject();
  return item.GetSelection().size() == 1 && first && TypeOf(first->GetObject().Get()) == kind::kPortPrototype;
}

}  // namespace

// The false selects the variant for a port of the shown structure itself; the included port item
// passes true.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  BuildStructurePortMenu(menu, false);
  return true;
}

namespace {
// The selected ends (each port once, in its context) in the automatic connector dialog of the
// structure's element.
bool CompleteConnectorsOfPorts(const VSelection& selection, const VSelection* included, VWindowHandle parent) {
  // The structure's element is taken from the first row and stands for all of them. Without a row
  // or without that parent the command counts as handled and no dialog is opened.
  if (selection.empty() || !selection.front().parent) return true;
  VPortKeySet ports;
  // The set is keyed by port and context together, so the same port object selected in two
  // prototypes yields two entries. Own ports pass null for included; included ports pass their
  // rows with contexts.
  for (const auto& [port, context] : connector_commands::PortsToCompleteConnectors(selection, included))
    ports.Insert(VPortInstanceKey(port, context));
  auto_connect_commands::AutoCreateConnectorsOfPorts(selection.front().parent, ports, static_cast<QWidget*>(parent));
  return true;
}
}  // namespace

// Decides the commands a port of the shown structure treats specially and leaves the rest to the
// port item it derives from. Open and navigating down are refused here, and Execute accepts the
// same two ids without doing anything. Execute also asks this method again before it runs several
// of the commands, so a condition changed here changes what runs as well as what the menu offers.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::IsEnabled(unsigned id) {
  switch (id) {
    case port_cmd::kShowInDataMappingEditor:
    case port_cmd::kDefaultAction: return true;
    case cmd::kOpen:
    case port_cmd::kNavigateDown: return false;
    case port_cmd::kNavigateUp: return GetSelection().size() == 1;
    case port_cmd::kCompletePorts: return CanCompletePorts();
    case port_cmd::kConnectedPorts: return CanNavigateToConnectedPorts();
    case port_cmd::kFlipDirection: return CanFlipDirection(this);
    case port_cmd::kNewConnector: return connector_commands::CanNewConnectorAtContextPort(GetSelection());
    case port_cmd::kCompleteConnectors: return connector_commands::CanCompleteConnectors(GetSelection());
    case port_cmd::kAddPortTerminator: return connector_commands::CanAddPortTerminator(GetSelection(), nullptr);
    case port_cmd::kRemovePortTerminator: return connector_commands::CanRemovePortTerminator(GetSelection(), nullptr);
    case port_cmd::kAddEndToEndProtection: return CanAddEndToEndProtection();
    default: return VCommandItemPortPrototype::IsEnabled(id);
  }
}

// Looks at the first selected port and its parent; further rows are not considered.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::CanAddEndToEndProtection() {
  VSmartPtr<VDataItem> port = GetFirstObject();
  return port && e2e_commands::CanAddEndToEndProtection(port->GetObject().Get(), GetFirstParent());
}

// Beyond what the enabling check asks for, the parent must be an ECU composition here. With any
// other parent, or a missing one, the call ends as handled without reaching the protection
// command.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::AddEndToEndProtection(VWindowHandle parent) {
  VSmartPtr<VDataItem> port = GetFirstObject(), composition = GetFirstParent();
  if (!port || !composition || !composition->GetObject()) return true;
  if (vmodel::TypeId(composition->GetObject().Get()) != mr::objsrv::kind::kEcuSwComposition) return true;
  return e2e_commands::AddEndToEndProtection(port, composition, composition->GetObject().Get(), parent);
}

// The returned true says that the id was dealt with, also when nothing happened. Ids without a
// case go to the base class, whose answer is passed on.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case port_cmd::kShowInDataMappingEditor: return ShowInDataMappingEditor();
    case cmd::kOpen:
    case port_cmd::kNavigateDown: return true;
    case port_cmd::kNavigateUp: return NavigateUp();
    case port_cmd::kCompletePorts: return CompletePorts();
    case port_cmd::kConnectedPorts: return NavigateToConnectedPorts();
    case port_cmd::kDefaultAction: return EditProperties();
    case port_cmd::kFlipDirection: return FlipDirection(this);
    // The state is checked again at this point, so an id that arrives while the command is
    // disabled, for instance because the selection does not fit, is swallowed instead of being
    // carried out.
    case port_cmd::kNewConnector:
      if (IsEnabled(id)) connector_commands::NewConnectorAtContextPort(GetSelection(), placements_);
      return true;
    case port_cmd::kCompleteConnectors:
      // The short circuit does the same as the guarded calls around it: when disabled, the left
      // side is already true and the dialog function is not called.
      return !IsEnabled(id) || CompleteConnectorsOfPorts(GetSelection(), nullptr, parent);
    case port_cmd::kAddPortTerminator:
      if (IsEnabled(id)) connector_commands::AddPortTerminators(GetSelection(), nullptr);
      return true;
    case port_cmd::kRemovePortTerminator:
      if (IsEnabled(id)) connector_commands::RemovePortTerminators(GetSelection(), nullptr);
      return true;
    case port_cmd::kAddEndToEndProtection: return !IsEnabled(id) || AddEndToEndProtection(parent);
    default: return VCommandItemPortPrototype::Execute(id, parent);
  }
}

bool VCommandItemContextPortPrototype_SWDStructureGraphic::CompletePorts() {
  return port_row_commands::CompletePortPrototypes(GetSelection());
}

// Works for ports whose parent is an ECU composition that some ECU project refers to. If one link
// in that chain is missing, the command ends as handled without opening anything. Read access is
// held for the whole method because parent and referrers are looked up in the model.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::ShowInDataMappingEditor() {
  VWspReadAccess read;
  VSmartPtr<VDataItem> first = GetFirstObject();
  ComPtr<IElement> port = first ? first->GetObject() : nullptr;
  if (TypeOf(port.Get()) != kind::kPortPrototype) return true;
  ComPtr<IElement> composition;
  port->GetParent(&composition);
  if (TypeOf(composition.Get()) != kind::kEcuSwComposition) return true;
  // The ECU project whose root composition it is.
  ComPtr<mr::objsrv::ICollection> projects;
  ComPtr<IElement> project;
  // The first project found wins; later ones are passed over by the test in the loop body. A
  // failed query leaves project empty and is caught by the check below.
  if (SUCCEEDED(composition->GetReferrersOfKind(kind::kEcuProject, &projects)) && projects)
    for (const ComPtr<IElement>& p : vmodel::Items(projects.Get()))
      if (!project) project = p;
  if (!project) return true;
  // The editor is opened before the selection is broadcast. In the other order, an editor that was
  // not open yet could not pick up the message.
  OpenObjectInEditor(project.Get(), nullptr, 3);
  VSmartPtr<VSelectItemNotifyMessage> select(new VSelectItemNotifyMessage(VTabInfo{4, nullptr, 7, 0}));
  select->AddItem(first, true);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(select.Get()));
  return true;
}

// Tells the views to move up from this port. The parent is passed twice, as the port's context and
// as the structure, because a port of the structure itself has no prototype in between. The last
// argument is 1 here and 0 in the included item's NavigateDown.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::NavigateUp() {
  VWspReadAccess read;
  VSmartPtr<VDataItem> port = GetFirstObject(), parent = GetFirstParent();
  if (!port || TypeOf(port->GetObject().Get()) != kind::kPortPrototype || !parent || !parent->GetObject()) return true;
  VSmartPtr<VNavigateInHierarchyNotifyMessage> message(new VNavigateInHierarchyNotifyMessage);
  message->AddItem(port, parent, parent, 1);
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

// Collects the opposite ends under read access and then highlights the single one or lets the user
// choose. A first object that is no port, or an owner without a connector container, returns
// false; a selection that is not exactly one row returns true.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::NavigateToConnectedPorts() {
  if (GetSelection().size() != 1) return true;
  std::vector<ConnectorSide> ends;
  ComPtr<IElement> port, owner, container;
  {
    // The read access lives only in this block. It is released before HighlightConnectedPort runs,
    // which may open a modal dialog, so the model is not held for as long as the user takes to
    // choose.
    VWspReadAccess read;
    VSmartPtr<VDataItem> first = GetFirstObject();
    port = first ? first->GetObject() : nullptr;
    if (TypeOf(port.Get()) != kind::kPortPrototype) return false;
    port->GetParent(&owner);
    container = ContainerOf(owner.Get());
    if (!container) return false;
    ends = ConnectedEnds(container.Get(), owner.Get(), port.Get(), owner.Get());
  }
  // The lambda refers to the local variables by reference. That holds because
  // HighlightConnectedPort calls it before returning; it must not be stored for later use.
  return HighlightConnectedPort(std::move(ends), [&](ConnectorSide* target) {
    return ChooseConnectedPort(container.Get(), owner.Get(), nullptr, port.Get(), target);
  });
}

// Uses the same container and the same search as NavigateToConnectedPorts, so the command is
// offered when at least one connector ends at the port. A change to the search in one method
// belongs in the other too.
bool VCommandItemContextPortPrototype_SWDStructureGraphic::CanNavigateToConnectedPorts() {
  if (!IsOnePort(*this)) return false;
  VWspReadAccess read;
  ComPtr<IElement> port = GetFirstObject()->GetObject(), owner;
  port->GetParent(&owner);
  ComPtr<IElement> container = ContainerOf(owner.Get());
  return container && !ConnectedEnds(container.Get(), owner.Get(), port.Get(), owner.Get()).empty();
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  BuildStructurePortMenu(menu, true);
  return true;
}

// The counterpart for a port shown on a component prototype. Navigating up is refused and
// navigating down depends on the type behind the prototype. The terminator and new connector
// checks also receive withContexts_, because the rows of GetSelection() do not tell which
// prototype a port belongs to.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::IsEnabled(unsigned id) {
  switch (id) {
    case port_cmd::kDefaultAction: return true;
    case cmd::kOpen:
    case port_cmd::kNavigateUp: return false;
    case port_cmd::kNavigateDown: return CanNavigateDown();
    case port_cmd::kCompletePorts: return CanCompletePorts();
    case port_cmd::kConnectedPorts: return CanNavigateToConnectedPorts();
    case port_cmd::kFlipDirection: return CanFlipDirection(this);
    case port_cmd::kNewConnector: return connector_commands::CanNewConnectorAtIncludedPort(GetSelection(), withContexts_);
    case port_cmd::kCompleteConnectors: return connector_commands::CanCompleteConnectors(GetSelection());
    case port_cmd::kAddPortTerminator: return connector_commands::CanAddPortTerminator(GetSelection(), &withContexts_);
    case port_cmd::kRemovePortTerminator: return connector_commands::CanRemovePortTerminator(GetSelection(), &withContexts_);
    case port_cmd::kAddEndToEndProtection: return CanAddEndToEndProtection();
    default: return VCommandItemPortPrototype::IsEnabled(id);
  }
}

// Asks for exactly one row, since the check is made for one port in one prototype below root_.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CanAddEndToEndProtection() {
  VSmartPtr<VDataItem> port = GetFirstObject();
  return GetSelection().size() == 1 && port &&
         e2e_commands::CanAddEndToEndProtectionInPrototype(port->GetObject().Get(), root_, GetFirstParent());
}

// Port and prototype come from withContexts_, not from GetSelection(). The adapter builds this
// item with two versions of the same rows and removes the contexts from the ordinary selection, so
// reading the context there would give null.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::AddEndToEndProtection(VWindowHandle parent) {
  if (GetSelection().size() != 1 || withContexts_.empty()) return true;
  const VSelectionEntry& entry = withContexts_.front();
  return e2e_commands::AddEndToEndProtectionInPrototype(entry.object, entry.context, root_, parent);
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::Execute(unsigned id, VWindowHandle parent) {
  switch (id) {
    case cmd::kOpen: return true;
    case port_cmd::kNavigateDown: return NavigateDown();
    case port_cmd::kCompletePorts: return CompletePorts();
    case port_cmd::kConnectedPorts: return NavigateToConnectedPorts();
    case port_cmd::kDefaultAction: return EditProperties();
    case port_cmd::kFlipDirection: return FlipDirection(this);
    case port_cmd::kNewConnector:
      if (IsEnabled(id)) connector_commands::NewConnectorAtIncludedPort(GetSelection(), withContexts_, placements_);
      return true;
    // The rows with contexts go along here, so that a port can be keyed with its prototype; the
    // own port item passes null in their place.
    case port_cmd::kCompleteConnectors:
      return !IsEnabled(id) || CompleteConnectorsOfPorts(GetSelection(), &withContexts_, parent);
    case port_cmd::kAddEndToEndProtection: return !IsEnabled(id) || AddEndToEndProtection(parent);
    case port_cmd::kAddPortTerminator:
      if (IsEnabled(id)) connector_commands::AddPortTerminators(GetSelection(), &withContexts_);
      return true;
    case port_cmd::kRemovePortTerminator:
      if (IsEnabled(id)) connector_commands::RemovePortTerminators(GetSelection(), &withContexts_);
      return true;
    default: return VCommandItemPortPrototype::Execute(id, parent);
  }
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::ShowConnectorTracing(VWindowHandle parent) {
  // Traced in the structure that holds the port's prototype, the prototype as context.
  if (GetSelection().size() != 1 || withContexts_.empty()) return true;
  // Both parts are tested because a row may exist with only one of them: the adapter keeps rows
  // that have an object or a context. Tracing starts only if the context is a component prototype.
  const VSelectionEntry& e = withContexts_.front();
  if (e.object && e.context && e.context->GetTypeId() == kind::kComponentPrototype)
    ShowPortConnectorTracing(e.object->GetObject().Get(), e.context->GetObject().Get(), parent);
  return true;
}

// Reached through the default action. It opens the port sheet for a single port together with its
// prototype; several selected ports open nothing and the command still counts as handled.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::EditProperties() {
  if (GetSelection().size() != 1 || withContexts_.empty()) return true;
  const VSelectionEntry& e = withContexts_.front();
  if (e.object && e.context) RunPortSheet(e.object, e.context, true);
  return true;
}

// Rewrites the rows so that the prototype stands in the parent's place. A row (P, context A,
// parent T) becomes (P, no context, parent A), and the port completion then works on the prototype
// instead of on the structure. Rows without a component prototype as context are dropped, so the
// result may be shorter than the selection or empty.
VSelection VCommandItemIncludedPortPrototype_SWDStructureGraphic::PrototypeRows() const {
  VSelection rows;
  for (const VSelectionEntry& e : withContexts_)
    if (e.context && TypeOf(e.context->GetObject().Get()) == kind::kComponentPrototype)
      rows.emplace_back(e.object, nullptr, e.context);
  return rows;
}

bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CompletePorts() {
  if (!GetFirstParent()) return false;
  return port_row_commands::CompletePortPrototypes(PrototypeRows());
}

// The structure shown must be writable first, as completion alters what it holds. If no row has a
// prototype, that alone decides; otherwise the rows are judged in the form CompletePorts hands on.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CanCompletePorts() {
  if (!IsFirstParentWritable()) return false;
  const VSelection rows = PrototypeRows();
  return rows.empty() || port_row_commands::CanCompletePortPrototypes(rows);
}

// Sends the port with its prototype to the views so that they can move into the prototype's
// structure. All three parts, port, prototype and parent, must be present with the expected kinds,
// otherwise the command ends without a message.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::NavigateDown() {
  VSmartPtr<VDataItem> port = GetFirstObject(), parent = GetFirstParent();
  if (GetSelection().size() != 1 || !port || !prototype_ || !parent) return true;
  if (TypeOf(port->GetObject().Get()) != kind::kPortPrototype ||
      TypeOf(prototype_->GetObject().Get()) != kind::kComponentPrototype || !parent->GetObject())
    return true;
  VSmartPtr<VNavigateInHierarchyNotifyMessage> message(new VNavigateInHierarchyNotifyMessage);
  message->AddItem(port, prototype_, parent, 0);
  Broadcast(message.Get());
  return true;
}

// The port's parent is the component type that declares it. There is a level below only if that
// type's kind object is a composition; for a type of another kind the command stays disabled.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CanNavigateDown() {
  if (!IsOnePort(*this)) return false;
  VWspReadAccess read;
  ComPtr<IElement> type, composition;
  GetFirstObject()->GetObject()->GetParent(&type);
  if (TypeOf(type.Get()) != kind::kComponentType) return false;
  return SUCCEEDED(bo::GetComponentKindObject(type.Get(), &composition)) &&
         TypeOf(composition.Get()) == kind::kCompositionKind;
}

// Differs from the own port version in the context: connectors are searched at the port within
// this prototype, so those at other prototypes of the same type are left out.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::NavigateToConnectedPorts() {
  if (GetSelection().size() != 1 || !prototype_) return true;
  std::vector<ConnectorSide> ends;
  ComPtr<IElement> port, prototype, container, owner;
  {
    // As with the own ports, the read access ends with this block, before a dialog may come up.
    // What the lambda needs later is kept in the pointers declared outside it.
    VWspReadAccess read;
    port = GetFirstObject() ? GetFirstObject()->GetObject() : nullptr;
    prototype = prototype_->GetObject();
    if (TypeOf(port.Get()) != kind::kPortPrototype || !IncludedContainer(prototype.Get(), &container, &owner)) return true;
    ends = ConnectedEnds(container.Get(), owner.Get(), port.Get(), prototype.Get());
  }
  return HighlightConnectedPort(std::move(ends), [&](ConnectorSide* target) {
    return ChooseConnectedPort(container.Get(), owner.Get(), prototype.Get(), port.Get(), target);
  });
}

// Goes through IncludedContainer and ConnectedEnds just as the command does, with the prototype as
// context, and thus offers it when at least one other end exists.
bool VCommandItemIncludedPortPrototype_SWDStructureGraphic::CanNavigateToConnectedPorts() {
  if (!prototype_ || !IsOnePort(*this)) return false;
  VWspReadAccess read;
  ComPtr<IElement> port = GetFirstObject()->GetObject(), prototype = prototype_->GetObject(), container, owner;
  if (!IncludedContainer(prototype.Get(), &container, &owner)) return false;
  return !ConnectedEnds(container.Get(), owner.Get(), port.Get(), prototype.Get()).empty();
}

// ---- cross-sheet references ----

bool VCommandItemSoftwareDesignCrossSheetReference::BuildContextMenu(VMenu* menu) {
  // Built from the bottom up. The diagram entries go in first, and each later insertion at 0
  // pushes the earlier ones down. From the top the result reads: show connected, separator, layout
  // popup, separator, then the diagram entries. The layout popup itself is appended to and so
  // reads in source order.
  if (!menu) return false;
  InsertDiagramMenuEntries(menu);
  menu->InsertSeparator(0);
  auto layout = std::make_shared<VMenu>();
  layout->AppendCommand(41001, LoadResourceString(61947));
  layout->AppendCommand(41002, LoadResourceString(61948));
  layout->AppendCommand(44504, LoadResourceString(61949));
  layout->AppendCommand(44502, LoadResourceString(61950));
  layout->AppendSeparator();
  layout->AppendCommand(41009, LoadResourceString(61951));
  layout->AppendSeparator();
  layout->AppendCommand(41003, LoadResourceString(61952));
  layout->AppendCommand(41004, LoadResourceString(61953));
  layout->AppendSeparator();
  layout->AppendCommand(scmd::kLayoutDelegation, LoadResourceString(61942));
  menu->InsertPopup(0, LoadResourceString(61943), layout);
  menu->InsertSeparator(0);
  menu->InsertCommand(0, scmd::kShowConnected, LoadResourceString(61954));
  return true;
}

// Two commands exist for a reference, and both need the two ends. No base class is asked, so the
// ids of the diagram and layout entries get false from this item.
bool VCommandItemSoftwareDesignCrossSheetReference::IsEnabled(unsigned id) {
  return (id == scmd::kShowConnected || id == scmd::kDefaultAction) && HasBothEnds();
}

// False for a foreign id leaves it to whoever called. The ends are not tested here, because
// ShowConnectedSheet does that itself.
bool VCommandItemSoftwareDesignCrossSheetReference::Execute(unsigned id, VWindowHandle) {
  if (id != scmd::kShowConnected && id != scmd::kDefaultAction) return false;
  return ShowConnectedSheet();
}

// A null argument leaves the stored end as it was, so a later call can supply or replace single
// ends but cannot clear one. The flag has no such "unset" value and is overwritten on each call.
void VCommandItemSoftwareDesignCrossSheetReference::SetReferenceEnds(VSmartPtr<VDataItem> firstPort,
                                                                      VSmartPtr<VDataItem> firstPrototype,
                                                                      VSmartPtr<VDataItem> secondPort,
                                                                      VSmartPtr<VDataItem> secondPrototype, bool flag) {
  if (firstPort) firstPort_ = std::move(firstPort);
  if (firstPrototype) firstPrototype_ = std::move(firstPrototype);
  if (secondPort) secondPort_ = std::move(secondPort);
  if (secondPrototype) secondPrototype_ = std::move(secondPrototype);
  flag_ = flag;
}

// Hands over the first end as model references and the second as data items, with the flag as 1 or
// 0. The adapter sets that flag to whether the reference's end flag is 1. Both ends must be set,
// because the first two are dereferenced without a further check.
bool VCommandItemSoftwareDesignCrossSheetReference::ShowConnectedSheet() {
  if (GetSelection().size() != 1 || !HasBothEnds()) return true;
  VSmartPtr<VHilightNotifyMessage> message(new VHilightNotifyMessage(4));
  message->AddHighlight(VModelRef(firstPort_->GetObject().Get()), VModelRef(firstPrototype_->GetObject().Get()),
                        secondPort_, secondPrototype_, flag_ ? 1 : 0);
  Broadcast(message.Get());
  return true;
}

// ---- connector lines ----

VCommandItemSWDStructureConnection::~VCommandItemSWDStructureConnection() {
  connectors_.clear();
  placements_.clear();
}

bool VCommandItemSWDStructureConnection::BuildContextMenu(VMenu* menu) {
  if (!menu) return false;
  // Insertions at 0 build this menu in reverse: Properties goes in first and ends up below Delete,
  // Show In and the usage entry. To move an entry up, its insertion has to move down in the code.
  menu->InsertCommand(0, cmd::kProperties, LoadResourceString(6008));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kDelete, LoadResourceString(6007));
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kShowInPlaceholder, LoadResourceString(57499));
  InsertDiagramMenuEntries(menu);
  menu->InsertSeparator(0);
  menu->InsertCommand(0, cmd::kObjectUsage, LoadResourceString(16358));
  VSmartPtr<VDataItem> first = GetFirstObject();
  connector_commands::VChangeEndEntries ends;
  // The two entries for changing an end, and their separator, appear only if the first connector
  // yields commands for them. They are inserted last and therefore stand at the top, the provider
  // entry above the requester entry.
  if (first && connector_commands::ChangeEndEntriesOf(first->GetObject().Get(), &ends)) {
    menu->InsertSeparator(0);
    menu->InsertCommand(0, ends.requesterCommand, LoadResourceString(ends.requesterText));
    menu->InsertCommand(0, ends.providerCommand, LoadResourceString(ends.providerText));
  }
  return true;
}

// Scans the selection until a row settles the answer. Rows without a connector, without the needed
// context or without a known interface kind are skipped; interface kind 6 gives false and a
// writable context gives true. If no row settles it, the answer is false.
bool VCommandItemSWDStructureConnection::CanAdapt(bool providerSide) {
  VWspReadAccess read;
  for (const VSelectionEntry& e : GetSelection()) {
    IElement* connector = e.object ? e.object->GetObject().Get() : nullptr;
    if (!connector || TypeOf(connector) != kind::kConnector) continue;
    // End 1 is the provider and end 2 the requester. The provider is read for both directions
    // because its port supplies the interface kind, while side is the end whose context must be
    // writable.
    const ConnectorSide provider = SideOf(connector, 1);
    const ConnectorSide side = providerSide ? provider : SideOf(connector, 2);
    int interfaceKind = 0;
    if (!side.context || !provider.port || TypeOf(provider.port.Get()) != kind::kPortPrototype ||
        FAILED(GetPortInterfaceKindOfPort(provider.port.Get(), &interfaceKind)) || interfaceKind == 0)
      continue;
    if (interfaceKind == 6) return false;
    // Starts as false, so a context whose state the call does not fill in counts as writable.
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    side.context->GetReadOnly(&readOnly);
    if (readOnly != VARIANT_TRUE) return true;
  }
  return false;
}

// Adapts the ports of all selected connectors on one side and then announces the change. The first
// row must be a connector, as it also supplies the owner to refresh. A non-null parameter makes
// the dialog run silently; Execute passes its window handle here.
bool VCommandItemSWDStructureConnection::Adapt(bool providerSide, VWindowHandle parameter) {
  VSmartPtr<VDataItem> first = GetFirstObject();
  IElement* connector = first ? first->GetObject().Get() : nullptr;
  if (!connector || TypeOf(connector) != kind::kConnector) return true;
  std::vector<ComPtr<IElement>> connectors;
  // The objects are gathered in a set first, so a connector that occurs in several rows is handed
  // to the dialog once.
  VDataItemSet objects;
  CollectSelectedObjects(objects);
  for (const auto& item : objects)
    if (ComPtr<IElement> o = item->GetObject()) connectors.push_back(o);
  VAdaptPortPrototypeDlg dialog(std::move(connectors), providerSide);
  dialog.runSilently = parameter != nullptr;
  if (dialog.DoModal() != IDOK) return !providerSide;
  ComPtr<IElement> owner;
  connector->GetParent(&owner);
  if (owner) {
    VSmartPtr<VRefreshNotifyMessage> refresh(new VRefreshNotifyMessage);
    // The owner is attached to the message if it is an ECU composition or a component type. For
    // another kind of owner the refresh still goes out, but without an item.
    const int type = TypeOf(owner.Get());
    if (type == kind::kEcuSwComposition || type == kind::kComponentType)
      refresh->AddItem(VDataManager::WrapObject(owner.Get()), true);
    Broadcast(refresh.Get());
  }
  return true;
}

// The ids of this item are tested before Open and the default action are turned into Properties,
// and the rest goes to the base class. Execute maps the same two ids in the same way, so state and
// action stay in step.
bool VCommandItemSWDStructureConnection::IsEnabled(unsigned id) {
  if (id == scmd::kAdaptProviders) return CanAdapt(true);
  if (id == scmd::kAdaptRequesters) return CanAdapt(false);
  if (connector_commands::EndOfChangeCommand(id, true)) return connector_commands::CanChangeConnectorEnd(GetSelection());
  if (id == cmd::kOpen || id == scmd::kDefaultAction) id = cmd::kProperties;
  return VSheetPropertiesItem::IsEnabled(id);
}

// Settles which connector a command is meant for. With one connector behind the line, or with
// several rows selected, nothing is asked and the result is true. With one row and a line that
// stands for three connectors, the dialog lists those three. False means that the user made no
// choice, and Execute then drops the command.
bool VCommandItemSWDStructureConnection::ChooseConnector() {
  if (connectors_.size() <= 1 || GetSelection().size() != 1) return true;
  VDataItemSet candidates;
  // Connectors whose object is gone are left out of the list.
  for (const auto& c : connectors_)
    if (c && c->GetObject()) candidates.insert(VDataManager::WrapObject(c->GetObject().Get()));
  VSmartPtr<VDataSelectDlgConfig> config(new VDataSelectDlgConfig);
  config->SetSingleSelection(true);
  config->SetOffersNone(false);
  config->SetShowsPackageColumn(false);
  VDataItemSelectDlg dialog(nullptr, &candidates, config);
  if (dialog.DoModal() != IDOK || dialog.GetResult().size() != 1) return false;
  // The chosen connector replaces the row in the item's own selection, with the context and parent
  // of the old row. Everything that calls GetSelection() afterwards, including the base class,
  // therefore works on the chosen connector.
  const VSelectionEntry first = selection_.front();
  selection_ = {VSelectionEntry(*dialog.GetResult().begin(), first.context, first.parent)};
  return true;
}

// Adapting is handled before the question for a single connector, because it works on the whole
// selection. Delete and other ids not listed as own commands also pass without the question.
bool VCommandItemSWDStructureConnection::Execute(unsigned id, VWindowHandle parent) {
  if (id == scmd::kAdaptProviders) return Adapt(true, parent);
  if (id == scmd::kAdaptRequesters) return Adapt(false, parent);
  // The commands on the connector itself ask first which one, when the line stands for several.
  const bool ownCommand = connector_commands::EndOfChangeCommand(id, true) || id == cmd::kProperties ||
                          id == cmd::kOpen || id == scmd::kDefaultAction;
  // This must come before GetSelection() is used below, since the choice rewrites the selection. A
  // cancelled choice counts as handled.
  if (ownCommand && !ChooseConnector()) return true;
  // The function returns 0 for an id that is no change command. Otherwise its value names the end,
  // and 1 is passed on as true.
  if (const int end = connector_commands::EndOfChangeCommand(id, true))
    return connector_commands::ChangeConnectorEnd(GetSelection(), end == 1, placements_);
  if (id == cmd::kOpen || id == scmd::kDefaultAction) id = cmd::kProperties;
  return VSheetPropertiesItem::Execute(id, parent);
}

// An empty selection is refused without asking; otherwise only an explicit Yes lets the deletion
// go on.
bool VCommandItemSWDStructureConnection::ConfirmDelete() {
  if (GetSelection().empty()) return false;
  return AskYesNo(16384) == IDYES;
}

// ---- the adapter ----

int StructureDesignKind(const VObject* object) {
  // Finds the object's kind number by trying the four families of design objects in turn. A null
  // pointer or an object of another family gives -1, which the switches below treat as "no entry"
  // through their default branch. Those switches use static_cast on the strength of this number,
  // so a new kind must be given the class that really reports it.
  if (auto* b = dynamic_cast<const VDesignBlock*>(object)) return b->GetKind();
  if (auto* p = dynamic_cast<const VSignalInterface*>(object)) return p->GetKind();
  if (auto* r = dynamic_cast<const VSWDCrossSheetReference*>(object)) return r->GetKind();
  if (auto* c = dynamic_cast<const VSoftwareDesignConnection*>(object)) return c->GetKind();
  return -1;
}

VStructureEditorCommandItemAdapter::VStructureEditorCommandItemAdapter(VSmartPtr<VObject> object,
                                                                       VSmartPtr<VContextComponentType> owner,
                                                                       VSWDStructureViewAppDataInterface* data)
    : VDesignObjectList({std::move(object)}, StructureDesignKind), owner_(std::move(owner)), data_(data) {}

VStructureEditorCommandItemAdapter::VStructureEditorCommandItemAdapter(std::vector<VSmartPtr<VObject>> objects,
                                                                       VSmartPtr<VContextComponentType> owner,
                                                                       VSWDStructureViewAppDataInterface* data)
    : VDesignObjectList(std::move(objects), StructureDesignKind), owner_(std::move(owner)), data_(data) {}

// Maps a drawn object to the data item of the model object behind it. Each group of kinds is cast
// to its own class: 6, 7 and 10 are blocks, 108 and 109 ports, 110 and 114 cross-sheet references,
// 204 and 205 connections. Another kind gives null.
VSmartPtr<VDataItem> VStructureEditorCommandItemAdapter::GetEntryObject(VObject* object) const {
  switch (StructureDesignKind(object)) {
    case 6: return ItemOfType<VComponentTypeDataItem>(static_cast<VDesignBlock*>(object)->GetModelObject(), kind::kComponentType);
    case 7:
      return ItemOfType<VComponentPrototypeDataItem>(static_cast<VDesignBlock*>(object)->GetModelObject(),
                                                     kind::kComponentPrototype);
    case 10: return ItemOfType<VDataItem>(static_cast<VDesignBlock*>(object)->GetModelObject(), kind::kEcuSwComposition);
    case 108:
    case 109:
      return ItemOfType<VPortPrototypeDataItem>(static_cast<VSignalInterface*>(object)->GetModelObject(),
                                                kind::kPortPrototype);
    case 110:
    case 114: {
      auto* r = static_cast<VSWDCrossSheetReference*>(object);
      // A reference has two ports but one entry. The end flag picks which: 1 takes the first port,
      // any other value the second.
      return ItemOfType<VPortPrototypeDataItem>(r->GetEndFlag() == 1 ? r->GetFirstPort() : r->GetSecondPort(),
                                                kind::kPortPrototype);
    }
    case 204:
    case 205: return ItemOfType<VDataItem>(static_cast<VSoftwareDesignConnection*>(object)->GetConnectorObject(), kind::kConnector);
    default: return nullptr;
  }
}

// Among the kinds, 109 alone has a context, the component prototype on which the port is drawn.
// The cast to the included port class depends on that test.
VSmartPtr<VDataItem> VStructureEditorCommandItemAdapter::GetEntryContext(VObject* object) const {
  if (StructureDesignKind(object) != 109) return nullptr;
  return ItemOfType<VComponentPrototypeDataItem>(static_cast<VIncludedPortPrototype*>(object)->GetPrototypeObject(),
                                                 kind::kComponentPrototype);
}

// The parent is the element whose structure is shown. Under an owner of kind 6 the regular kinds
// get the component type, and 114 gets none. Under an owner of kind 10 the regular kinds and 114
// get the ECU composition. Kinds 6, 10 and 110 have no parent in either case.
VSmartPtr<VDataItem> VStructureEditorCommandItemAdapter::GetEntryParent(VObject* object) const {
  const int k = StructureDesignKind(object);
  const bool regular = k == 7 || k == 108 || k == 109 || k == 204 || k == 205;
  if (!owner_ || (!regular && k != 114)) return nullptr;
  if (owner_->GetKind() == 6 && regular) return ItemOfType<VComponentTypeDataItem>(owner_->GetModelObject(), kind::kComponentType);
  if (owner_->GetKind() == 10) return ItemOfType<VDataItem>(owner_->GetModelObject(), kind::kEcuSwComposition);
  return nullptr;
}

void VStructureEditorCommandItemAdapter::BuildSelectionEntries(VSelection* out) const {
  for (const auto& o : objects_) {
    VSmartPtr<VDataItem> object = GetEntryObject(o.Get()), context = GetEntryContext(o.Get());
    // An object is skipped only if it yields neither item. An included port whose own item is
    // missing thus still gives a row with a context, which is why users of the rows test the
    // object separately.
    if (!object && !context) continue;
    out->emplace_back(object, context, GetEntryParent(o.Get()));
  }
}

// Lists pairs of object name and sheet name from both object maps of all sheets. A name found on
// two sheets appears twice, once with each sheet. Without view data the list is empty.
VSheetPlacements VStructureEditorCommandItemAdapter::Placements() const {
  VSheetPlacements out;
  if (!data_) return out;
  for (VComponentTypeSheet* sheet : data_->Sheets())
    for (int category = 0; category < 2; ++category)
      for (const auto& [name, object] : sheet->GetObjectMap(category)) out.emplace_back(name, sheet->GetSheetName());
  return out;
}

// Creates the command item for a set of objects of kind k. The entries describe the whole set,
// while details such as the stored side, the prototype or the reference ends come from first
// alone. Null means that there is no item for the set, either because the kind is unknown or
// because something the item needs is missing.
VSmartPtr<VCommandItem> VStructureEditorCommandItemAdapter::ItemOfKind(int k, const VSelection& entries,
                                                                    VObject* first) const {
  switch (k) {
    case 6: {
      auto* item = new VCommandItemContextComponentType_SWDStructureGraphic(entries);
      item->flag = 1;
      return VSmartPtr<VCommandItem>(item);
    }
    case 7: {
      auto* prototype = static_cast<VComponentPrototype*>(first);
      VConfigurator* conf = prototype->GetConfigurator();
      if (!conf) return nullptr;
      ComPtr<VModelObject> root = conf->GetBusinessObject();
      // The project stays empty when the configurator's root is no ECU project, and the item is
      // still created. If the root is one but cannot be wrapped, no item is created.
      VSmartPtr<VDataItem> project;
      if (root && TypeOf(root.Get()) == kind::kEcuProject) {
        project = VDataManager::Wrap<VECUProjectDataItem>(root.Get());
        if (!project) return nullptr;
      }
      return VSmartPtr<VCommandItem>(new VCommandItemComponentPrototype_SWDStructureGraphic(entries, project));
    }
    case 10: {
      auto* item = new VCommandItemGraphicECUComposition(entries);
      item->flag = 1;
      return VSmartPtr<VCommandItem>(item);
    }
    case 108:
      return VSmartPtr<VCommandItem>(new VCommandItemContextPortPrototype_SWDStructureGraphic(
          entries, first->GetStoredSide(), Placements()));
    case 109: {
      VConfigurator* conf = nullptr;
      // The root comes from the configurator of the function being shown, so an included port
      // needs the view data, a function in it and that function's configurator. If one is missing
      // there is no item.
      if (data_ && data_->GetFunction()) conf = data_->GetFunction()->GetConfigurator();
      if (!data_ || !conf) return nullptr;
      VSmartPtr<VDataItem> root = GetDataManager()->CreateTypedDataItem(conf->GetBusinessObject().Get());
      auto* port = static_cast<VIncludedPortPrototype*>(first);
      VSmartPtr<VDataItem> prototype =
          ItemOfType<VComponentPrototypeDataItem>(port->GetPrototypeObject(), kind::kComponentPrototype);
      if (!prototype) return nullptr;
      // The item gets two versions of the rows: cleared as its ordinary selection and entries with
      // the prototypes kept as contexts. Its methods read the prototype from the second one, so
      // the two must come from the same rows in the same order.
      VSelection cleared = entries;
      for (VSelectionEntry& e : cleared) e.context = nullptr;
      return VSmartPtr<VCommandItem>(new VCommandItemIncludedPortPrototype_SWDStructureGraphic(
          cleared, entries, port->GetStoredSide(), Placements(), prototype, root));
    }
    case 110:
    case 114: {
      auto* r = static_cast<VSWDCrossSheetReference*>(first);
      VSmartPtr<VDataItem> p1 = ItemOfType<VPortPrototypeDataItem>(r->GetFirstPort(), kind::kPortPrototype);
      VSmartPtr<VDataItem> p2 = ItemOfType<VPortPrototypeDataItem>(r->GetSecondPort(), kind::kPortPrototype);
      VSmartPtr<VDataItem> c1 = ItemOfType<VComponentPrototypeDataItem>(r->GetFirstContext(), kind::kComponentPrototype);
      VSmartPtr<VDataItem> c2 = ItemOfType<VComponentPrototypeDataItem>(r->GetSecondContext(), kind::kComponentPrototype);
      // All four parts are required. SetReferenceEnds ignores null arguments, so an incomplete
      // reference has to be turned away here, before an item exists.
      if (!p1 || !p2 || !c1 || !c2) return nullptr;
      auto* item = new VCommandItemSoftwareDesignCrossSheetReference(entries);
      item->SetReferenceEnds(p1, c1, p2, c2, r->GetEndFlag() == 1);
      return VSmartPtr<VCommandItem>(item);
    }
    case 204:
    case 205: {
      // Without view data the item is built with no placements and no connector list.
      // ChooseConnector then sees no more than one connector and does not ask.
      if (!data_) return VSmartPtr<VCommandItem>(new VCommandItemSWDStructureConnection(entries, {}, {}));
      auto* connection = static_cast<VSoftwareDesignConnection*>(first);
      IElement* connector = connection->GetConnectorObject();
      if (!connector) return nullptr;
      // The connectors that join the same two ends (either way round), found among those that
      // refer to an end's component prototype (a port of a shared type has many more), by
      // identity text.
      std::vector<std::pair<QString, VSmartPtr<VDataItem>>> same;
      const ConnectorSide a = SideOf(connector, 1), b = SideOf(connector, 2);
      auto sameEnd = [](const ConnectorSide& x, const ConnectorSide& y) {
        return ModelObjectEqual(x.port.Get(), y.port.Get()) && ModelObjectEqual(x.context.Get(), y.context.Get());
      };
      // One end is enough as a starting point, since a connector that joins both ends refers to
      // each of them. The first end's prototype is preferred, then the second's. The port is the
      // fallback when neither context is a component prototype.
      IElement* anchor = TypeOf(a.context.Get()) == kind::kComponentPrototype   ? a.context.Get()
                         : TypeOf(b.context.Get()) == kind::kComponentPrototype ? b.context.Get()
                                                                                 : a.port.Get();
      ComPtr<mr::objsrv::ICollection> referrers;
      // Stays 0 when there is no anchor or the query fails, so the loop below does not run. The
      // collection counts from 1, hence the loop's bounds.
      int count = 0;
      if (anchor && SUCCEEDED(anchor->GetReferrersOfKind(kind::kConnector, &referrers)) && referrers)
        referrers->GetCount(&count);
      for (int i = 1; i <= count; ++i) {
        ComPtr<IElement> other;
        if (FAILED(referrers->GetItem(i, &other)) || !other) continue;
        const ConnectorSide x = SideOf(other.Get(), 1), y = SideOf(other.Get(), 2);
        // Both directions are accepted. For a line from P in A to Q in B, a connector from Q in B
        // to P in A belongs to the same line, while one from P in another prototype does not. The
        // drawn connector passes this test too, so a second match is what makes the item ask.
        if (!((sameEnd(x, a) && sameEnd(y, b)) || (sameEnd(x, b) && sameEnd(y, a)))) continue;
        QString key;
        other->GetKey(&key);
        same.emplace_back(key, VDataManager::WrapObject(other.Get()));
      }
      // Sorting by key makes the order of the connectors independent of the order in which the
      // model returns them. Entries with equal keys keep the order in which they were found.
      std::stable_sort(same.begin(), same.end(), [](const auto& x, const auto& y) {
        return x.first.compare(y.first, Qt::CaseSensitive) < 0;
      });
      std::vector<VSmartPtr<VDataItem>> set;
      for (auto& [key, item] : same) set.push_back(item);
      return VSmartPtr<VCommandItem>(new VCommandItemSWDStructureConnection(entries, Placements(), std::move(set)));
    }
    default: return nullptr;
  }
}

// ---- design objects from data items ----

VEditorObjectAdapter::VEditorObjectAdapter(VSmartPtr<VDataItem> item, VSmartPtr<VDataItem> context) {
  // An item without an object leaves both members empty, even if a context was given. The Create
  // methods then find no element and return null, so callers have to check their results.
  if (!item || !item->GetObject()) return;
  item_ = std::move(item);
  context_ = std::move(context);
}

VSmartPtr<VComponentPrototype> VStructureEditorObjectAdapter::CreateComponentPrototype() const {
  ComPtr<IElement> e = item_ ? item_->GetObject() : nullptr;
  // Both the kind and the interface are tested before the drawing object is created. An element of
  // the right kind that does not offer the component prototype interface gives null.
  if (TypeOf(e.Get()) != kind::kComponentPrototype || !e.As<mr::objsrv::IComponentPrototype>()) return nullptr;
  return VSmartPtr<VComponentPrototype>(new VComponentPrototype(e, nullptr));
}

VSmartPtr<VContextPortPrototype> VStructureEditorObjectAdapter::CreateContextPortPrototype() const {
  ComPtr<IElement> e = item_ ? item_->GetObject() : nullptr;
  if (TypeOf(e.Get()) != kind::kPortPrototype) return nullptr;
  return VSmartPtr<VContextPortPrototype>(new VContextPortPrototype(e, false, nullptr));
}

// Needs the port and, as context, the component prototype it is to be drawn on. With the port
// alone the result is null; CreateContextPortPrototype is the method that gets by without a
// context.
VSmartPtr<VIncludedPortPrototype> VStructureEditorObjectAdapter::CreateIncludedPortPrototype() const {
  ComPtr<IElement> e = item_ ? item_->GetObject() : nullptr;
  ComPtr<IElement> prototype = context_ ? context_->GetObject() : nullptr;
  if (TypeOf(e.Get()) != kind::kPortPrototype || TypeOf(prototype.Get()) != kind::kComponentPrototype ||
      !prototype.As<mr::objsrv::IComponentPrototype>())
    return nullptr;
  return VSmartPtr<VIncludedPortPrototype>(new VIncludedPortPrototype(e, prototype, nullptr));
}
