/*
 * Draws and checks connectors on a structure sheet and handles what is dragged onto it. While a
 * connector is drawn, symbols are resolved to design ports, the design ports to a port and context
 * pair of model elements, and the element access of the port's model decides which pairs may join.
 * The model side is created first, through the sheet, and the symbols that show it are added to
 * the diagram afterwards. Marked candidate ports are kept in hinted_ from ShowConnectorHints until
 * the marks are restored. A drop is tested by CanDrop and then carried out by OnDrop, which runs
 * the same test again before it changes anything.
 */
#include "diagram_views/structure_controller.h"

#include "diagram_views/structure_controller_shared.h"

using namespace structure_controller_detail;

namespace {
// The element access of the service of the element's own model (the process-wide service when
// the element has no model); null when there is none.
ComPtr<mr::objsrv::IElementAccess> ElementAccessOfModel(IElement* element) {
  ComPtr<mr::objsrv::IModelService> owner;
  ComPtr<mr::objsrv::IModelServiceAPI> service;
  if (SUCCEEDED(element->GetOwnerModel(&owner)) && owner) service = owner.As<mr::objsrv::IModelServiceAPI>();
  // The fallback covers three cases: the owner cannot be read, there is no owner, or the owner
  // does not offer IModelServiceAPI.
  if (!service) GetModelServiceAPI(&service);
  ComPtr<mr::objsrv::IServiceModelAccess> modelAccess;
  ComPtr<mr::objsrv::IElementAccess> access;
  if (!service || FAILED(service->GetModelAccess(&modelAccess)) || !modelAccess ||
      FAILED(modelAccess->GetElementAccess(&access)))
    return nullptr;
  return access;
}
}  // namespace

// The counted reference taken here ends on return, so the caller gets a bare pointer that is good
// only while something else, such as the symbol, holds the design object.
VSignalInterface* ConnectablePort(VIGraphicComponent* component) {
  if (!component || component->GetKind() != 1) return nullptr;
  VSmartPtr<VObject> design = component->GetBoundObject();
  auto* port = dynamic_cast<VSignalInterface*>(design.Get());
  return port && port->IsValid() ? port : nullptr;
}

// An owner of another type gives null just as a missing model does, so callers test the one result
// for both cases.
VComponentTypeSheet* VStructureController::GetSheet() const {
  VGraphicModel* m = GetGraphicModel();
  return m ? dynamic_cast<VComponentTypeSheet*>(m->GetOwner().Get()) : nullptr;
}

// A port needs its context as well as its element, because two prototypes of one type share the
// type's ports and differ only in the context. The service asked is the one of the first port's
// model. Only S_OK together with VARIANT_TRUE counts as yes; another success code, such as
// S_FALSE, is a refusal.
bool VStructureController::PortsCanConnect(VSignalInterface* first, VSignalInterface* second) const {
  if (!first || !second || first == second) return false;
  IElement *pa = nullptr, *ca = nullptr, *pb = nullptr, *cb = nullptr;
  VComponentTypeSheet* sheet = GetSheet();
  if (!PortInContext(first, sheet, &pa, &ca) || !PortInContext(second, sheet, &pb, &cb)) return false;
  const ComPtr<mr::objsrv::IElementAccess> access = ElementAccessOfModel(pa);
  if (!access) return false;
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (access->CanConnect(pa, ca, pb, cb, nullptr, &ok) != S_OK) return false;
  return ok == VARIANT_TRUE;
}

// The service's list is wrapped in a counted object, so the answer for one source can be handed on
// and shown by a controller that did not ask for it. ShowConnectorHints unwraps it by a cast to
// the same class.
VSmartPtr<VIRefCount> VStructureController::GetConnectorHints() {
  VWspReadAccess read;
  const VSmartPtr<VObject> source = ConnectorSource();
  IElement *port = nullptr, *context = nullptr;
  if (!GetOwnerFunction() || !PortInContext(dynamic_cast<VSignalInterface*>(source.Get()), GetSheet(), &port, &context))
    return nullptr;
  const ComPtr<mr::objsrv::IElementAccess> access = ElementAccessOfModel(port);
  if (!access) return nullptr;
  ComPtr<mr::objsrv::IObjectList> candidates;
  if (access->GetConnectionCandidates(port, context, nullptr, &candidates) != S_OK || !candidates) return nullptr;
  return new VConnectorHintList(candidates);
}

// Old marks go first, before the hints are looked at, so a call with null hints simply clears the
// sheet's marks.
void VStructureController::ShowConnectorHints(const VSmartPtr<VIRefCount>& hints) {
  RestoreHintColours();
  auto* list = dynamic_cast<VConnectorHintList*>(hints.Get());
  VGraphicModel* m = GetGraphicModel();
  VContextComponentType* owner = GetOwnerFunction();
  if (!list || !list->list || !m || !owner) return;
  VWspReadAccess read;
  // The (port, context) pairs by their keys, then the port symbols of this sheet that show one.
  std::set<std::pair<QString, QString>> wanted;
  int n = 0;
  list->list->GetCount(&n);
  // The list counts from 1, so the indexes run from n down to 1. The direction has no effect, as
  // the pairs end in a set, and a count of 0 leaves the set empty and marks nothing.
  for (int i = n; i >= 1; --i) {
    ComPtr<mr::com::IUnknown> item;
    ComPtr<mr::objsrv::IPortInContext> entry;
    if (FAILED(list->list->GetItem(i, &item)) || !(entry = item.As<mr::objsrv::IPortInContext>())) continue;
    ComPtr<IElement> port, context;
    entry->GetPort(&port);
    entry->GetContext(&context);
    if (port && context) wanted.insert({ScKeyOf(port.Get()), ScKeyOf(context.Get())});
  }
  VComponentTypeSheet* sheet = GetSheet();
  for (Component* c : m->Children()) {
    auto* symbol = dynamic_cast<VInterfaceComponent*>(c);
    VSignalInterface* design = symbol ? DesignPortOf(symbol) : nullptr;
    IElement *port = nullptr, *context = nullptr;
    // Pairs are compared by key text and not by pointer, so an element matches even when the
    // service hands out another object for it than the design port holds. Both keys must agree:
    // the same port under another prototype is not marked.
    if (!design || !PortInContext(design, sheet, &port, &context) || !wanted.count({ScKeyOf(port), ScKeyOf(context)}))
      continue;
    // The port shows its mark after the frame's display flags.
    design->SetConfigurator(owner->GetConfigurator());
    design->SetPartColour(4, kCandidateColour);
    symbol->ApplyDesignColours();
    // The design port is remembered, not its symbol. The counted reference keeps it alive until
    // its colour is restored, even if the symbol leaves the diagram in between.
    hinted_.emplace_back(design);
  }
  Redraw();
}

// Each symbol is looked up afresh from its design port, since it may have gone since it was
// marked. The design colour is restored before the symbol takes it over; in the other order the
// symbol would pick up the mark again. With nothing marked there is no redraw, so callers may call
// this freely.
void VStructureController::RestoreHintColours() {
  if (hinted_.empty()) return;
  VWspReadAccess read;
  for (const VSmartPtr<VObject>& o : hinted_)
    if (auto* design = dynamic_cast<VSignalInterface*>(o.Get()); design && design->IsValid()) {
      design->RestorePartColour();
      if (VInterfaceComponent* symbol = SymbolOfPort(design)) symbol->ApplyDesignColours();
    }
  hinted_.clear();
  Redraw();
}

// Marks belong to the source chosen last, so they are taken off before the base class starts the
// next drawing.
void VStructureController::StartConnectorDrawing() {
  RestoreHintColours();
  VItemController::StartConnectorDrawing();
}

void VStructureController::CancelConnectorStep() {
  RestoreHintColours();
  VItemController::CancelConnectorStep();
}

int VStructureController::CanStartConnector(VIGraphicComponent* component) {
  return ConnectablePort(component) ? 1 : 0;
}

// The local smart pointer keeps the source alive through the test. Without a source the cast gives
// null, PortsCanConnect refuses, and the result is 0.
int VStructureController::CanEndConnector(VIGraphicComponent* component) {
  VSignalInterface* candidate = ConnectablePort(component);
  VSmartPtr<VObject> source = ConnectorSource();
  return candidate && PortsCanConnect(dynamic_cast<VSignalInterface*>(source.Get()), candidate) ? 1 : 0;
}

QString VStructureController::ConnectorRefusal(VIGraphicComponent* component) const {
  const VSmartPtr<VObject> source = ConnectorSource();
  return RefusalBetween(dynamic_cast<VSignalInterface*>(source.Get()), ConnectablePort(component));
}

QString VStructureController::ReconnectRefusal(VConnectionComponent* link, int end, VInterfaceComponent* port) const {
  // The end kept first, as the connector being drawn names the port it started from.
  if (!port || dynamic_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(port->GetClient()))) return {};
  // The argument end is the one being moved, so the opposite one is looked up: moving end 0
  // compares the port at end 1 with the new port.
  return RefusalBetween(DesignPortOf(EndPortSymbol(link, end == 0 ? 1 : 0)), DesignPortOf(port));
}

// This does not ask whether the pair may connect. For two different ports that resolve in their
// contexts it builds a sentence in every case, so the text has meaning only for a pair already
// refused. The causes are tried in a fixed order, an existing connector, then directions, then
// interfaces, and the first that fits is the one told.
QString VStructureController::RefusalBetween(VSignalInterface* first, VSignalInterface* second) const {
  IElement *pa = nullptr, *ca = nullptr, *pb = nullptr, *cb = nullptr;
  VComponentTypeSheet* sheet = GetSheet();
  if (!first || !second || first == second || !PortInContext(first, sheet, &pa, &ca) ||
      !PortInContext(second, sheet, &pb, &cb))
    return {};
  VWspReadAccess access;
  const bool ownA = !dynamic_cast<VIncludedPortPrototype*>(first);
  const bool ownB = !dynamic_cast<VIncludedPortPrototype*>(second);
  QString why;
  // A port of the composition itself is passed with no context; only a prototype's port is
  // identified by its context too.
  if (JoinedAlready(pa, ownA ? nullptr : ca, pb, ownB ? nullptr : cb)) {
    why = LoadResourceString(kConnectedAlready);
  } else {
    // 0 provided, 1 required, 2 both: an assembly (and a pass-through) joins a providing and a
    // requiring port, a delegation an inner and an own port of one direction.
    int da = 2, db = 2;
    bo::ReadInt(pa, mr::objsrv::Prop::Direction, &da);
    bo::ReadInt(pb, mr::objsrv::Prop::Direction, &db);
    // Exactly one own port makes a delegation; two own or two inner ports do not. An own port with
    // 0 and an inner one with 1 get the delegation text, while 0 and 2 go on to the interfaces,
    // because 2 fits either direction. Two inner ports with 0 and 1 also go on.
    const bool delegation = ownA != ownB;
    if (!delegation && da == 0 && db == 0) {
      why = LoadResourceString(kBothProvide);
    } else if (!delegation && da == 1 && db == 1) {
      why = LoadResourceString(kBothRequire);
    } else if (delegation && da != 2 && db != 2 && da != db) {
      why = LoadResourceString(kDelegationDirections);
    } else {
      ComPtr<IElement> ia, ib;
      bo::ReadRef(pa, mr::objsrv::Prop::PortInterface, &ia);
      bo::ReadRef(pb, mr::objsrv::Prop::PortInterface, &ib);
      const QString a = ia ? vmodel::ShortName(ia.Get()) : QStringLiteral("<none>");
      const QString b = ib ? vmodel::ShortName(ib.Get()) : QStringLiteral("<none>");
      if (ia && ib && AreSameModelObjects(ia.Get(), ib.Get()))
        why = LoadResourceString(kClientHasServer);
      else if (int ka = 0, kb = 0; ia && ib && SUCCEEDED(GetPortInterfaceKindOfPort(pa, &ka)) &&
                                   SUCCEEDED(GetPortInterfaceKindOfPort(pb, &kb)) && ka == kb)
        why = FormatText(LoadResourceString(kElementsDiffer), {a, b});
      else
        why = FormatText(LoadResourceString(kInterfacesDiffer), {a, b});
    }
  }
  return FormatText(LoadResourceString(kCannotConnect),
                    {ConnectorEndText(pa, ca, ownA), ConnectorEndText(pb, cb, ownB), why});
}

// The match is by identity of the design object, by a walk over the diagram's children. Null is an
// ordinary answer: the port may be shown on another sheet.
VInterfaceComponent* VStructureController::SymbolOfPort(const VObject* port) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m || !port) return nullptr;
  for (Component* c : m->Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->GetClient() == port) return p;
  return nullptr;
}

// Only the two connector states have prompts of their own; the base class answers for the rest.
// The longer text is used when the source belongs to a prototype, since the port's name alone
// would not tell which block it is on.
QString VStructureController::GetModePrompt() const {
  constexpr int kPickSource = 6167, kPickTarget = 6168, kPickTargetOfPrototype = 6169;
  if (GetState() == kStateConnectorStart) return LoadResourceString(kPickSource);
  if (GetState() != kStateConnectorEnd) return VItemController::GetModePrompt();
  VWspReadAccess access;
  const VSmartPtr<VObject> source = ConnectorSource();
  auto* signal = dynamic_cast<VSignalInterface*>(source.Get());
  if (!signal || !signal->GetModelObject()) return {};
  const QString port = vmodel::ShortName(signal->GetModelObject());
  if (auto* included = dynamic_cast<VIncludedPortPrototype*>(source.Get()); included && included->GetPrototypeObject())
    return FormatText(LoadResourceString(kPickTargetOfPrototype), {port, vmodel::ShortName(included->GetPrototypeObject())});
  return FormatText(LoadResourceString(kPickTarget), {port});
}

// The return value tells of the connection in the model, not of a line on the sheet. If the source
// is shown here and the target only on another sheet, the connection is made and 1 returned, but
// no symbol is drawn.
int VStructureController::ConnectToPort() {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSmartPtr<VObject> source = ConnectorSource(), target = ConnectorTarget();
  auto* first = dynamic_cast<VSignalInterface*>(source.Get());
  auto* second = dynamic_cast<VSignalInterface*>(target.Get());
  // Never a connector the model service refuses, whatever offered the ports.
  if (!sheet || !m || m->IsReadOnly() || !PortsCanConnect(first, second)) return 0;
  VInterfaceComponent* a = SymbolOfPort(first);
  VInterfaceComponent* b = SymbolOfPort(second);
  VSmartPtr<VSoftwareDesignConnection> connection = sheet->CreateConnection(first, second);
  if (!connection) return 0;
  if (a && b) {
    VSmartPtr<VIGraphicComponent> g = CreateGraphicConnection(connection.Get());
    auto* symbol = static_cast<VConnectionComponent*>(g->GetSymbol());
    symbol->SetRoutingStyle(m->GetRoutingStyle());
    m->AppendSymbol(symbol);
    symbol->Connect(a, b);
    symbol->InvalidateBounds();
    m->SetModified(true);
    m->NotifyObservers(0);
  }
  return 1;
}

VBlockComponent* VStructureController::PlaceBlock(VObject* prototype, QPoint at) {
  return PlaceDesignBlock(GetGraphicModel(), prototype, at, nullptr);
}

// The prototype must be a VBlock, and ports must not be null; it is added to, not cleared.
// Negative coordinates are raised to 0, so a point of (-10, 40) puts the block at (0, 40).
VBlockComponent* BuildDesignBlock(VObject* prototype, QPoint at, std::vector<VInterfaceComponent*>* ports) {
  VSmartPtr<VIGraphicComponent> g = prototype ? CreateGraphicBlock(prototype) : nullptr;
  auto* block = g ? dynamic_cast<VBlockComponent*>(g->GetSymbol()) : nullptr;
  if (!block) return nullptr;
  block->MoveTo(QPoint(std::max(0, at.x()), std::max(0, at.y())));
  std::vector<VSmartPtr<VObject>> designPorts;
  static_cast<VBlock*>(prototype)->CollectDesignPorts(&designPorts);
  // The next free height below the body's top, one per side: index 0 left, 1 right. With the
  // body's top at 50, the first two left ports attach at 70 and 100, and the first right port at
  // 70 again.
  int dy[2] = {20, 20};
  for (const auto& design : designPorts) {
    // A port not placed yet takes the side it goes to (its symbol follows the side).
    if (design->GetStoredSide() < 0) design->SetStoredSide(design->GetDirection() == 1 ? 0 : 1);
    VSmartPtr<VIGraphicComponent> pg = CreateGraphicPort(design.Get());
    auto* port = pg ? static_cast<VInterfaceComponent*>(pg->GetSymbol()) : nullptr;
    if (!port) continue;
    const int side = design->GetDirection() == 1 ? 0 : 1;
    block->AddPort(port);
    port->SetPortLocating(static_cast<std::uint32_t>(side));
    port->SetPortSnap(1);
    const QRect body = block->BodyRect();
    const QPoint attach = port->AttachPoint();
    // The port is shifted so that its attach point, not its corner, lies on the edge. The right
    // edge is left plus width because QRect::right() is one less: left 100 and width 80 give 180
    // here, but 179 from right().
    port->Translate((side == 0 ? body.left() : body.left() + body.width()) - attach.x(), body.top() + dy[side] - attach.y());
    dy[side] += 30;
    ports->push_back(port);
  }
  return block;
}

// Nothing is built without a model, so no block is left without a diagram to take it. The block is
// appended before its ports. In the map a later port replaces an earlier one with the same key.
VBlockComponent* PlaceDesignBlock(VGraphicModel* m, VObject* prototype, QPoint at,
                                  std::map<QString, VInterfaceComponent*>* ports) {
  std::vector<VInterfaceComponent*> made;
  VBlockComponent* block = m ? BuildDesignBlock(prototype, at, &made) : nullptr;
  if (!block) return nullptr;
  m->AppendSymbol(block);
  for (VInterfaceComponent* port : made) {
    m->AppendSymbol(port);
    if (ports) (*ports)[port->GetKey()] = port;
  }
  return block;
}

// The key finds the element, but the match with the composition's blocks is by name, over the
// blocks of every sheet. An empty result is how the drop code knows that an entry is not a
// prototype to be moved between sheets.
QString VStructureController::PrototypeOfEntry(const VDndEntry& entry) const {
  VComponentTypeSheet* sheet = GetSheet();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  if (!entry.object || entry.object->typeId != mr::objsrv::kind::kComponentPrototype || !data) return {};
  const ComPtr<IElement> element = sheet->FindElement(entry.object->typeId, QString::fromLatin1(entry.object->key));
  if (!element) return {};
  std::vector<VSmartPtr<VComponentPrototype>> blocks;
  data->GetFunction()->CollectBlocks(&blocks);
  const QString name = mr::design::NameOf(element.Get());
  for (const auto& b : blocks)
    if (b->GetName() == name) return name;
  return {};
}

// Selected symbols that are not prototypes, or whose key cannot be read, are left out without
// failing the drag. Keys are written as Latin-1, the encoding the drop side reads them back with.
QByteArray VStructureController::SelectionDragText() const {
  std::vector<VDndEntry> entries;
  for (Component* c : Selection()) {
    auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(c->GetClient()));
    QString key;
    if (!prototype || !prototype->GetModelObject() || FAILED(prototype->GetModelObject()->GetKey(&key))) continue;
    VDndEntry e;
    e.object = VDndPart{mr::objsrv::kind::kComponentPrototype, key.toLatin1()};
    entries.push_back(e);
  }
  return entries.empty() ? QByteArray() : BuildDragDropText(entries);
}

// One unacceptable entry refuses the whole drop. OnDrop relies on this test: afterwards it uses
// the sheet and every entry's object without checking them again.
bool VStructureController::CanDrop(const std::vector<VDndEntry>& entries, QPoint) {
  if (IsReadOnly() || !GetSheet() || entries.empty()) return false;
  VSmartPtr<VCommandItem> frame;
  for (const VDndEntry& e : entries) {
    if (!e.object) return false;
    if (IsComponentTypeKind(e.object->typeId)) {
      const ComPtr<IElement> type = GetSheet()->FindElement(e.object->typeId, QString::fromLatin1(e.object->key));
      if (!type || !PlacesType(type.Get())) return false;
    } else if (PrototypeOfEntry(e).isEmpty()) {
      // Ports, prototypes of other compositions, interfaces and blueprints: as the frame takes them.
      if (!frame) frame = OwnerItem();
      const VSelection dropped = DroppedElements({e});
      if (!frame || dropped.empty() || !frame->TakesWhenWritable(dropped.front())) return false;
    }
  }
  return true;
}

VSmartPtr<VCommandItem> VStructureController::OwnerItem() const {
  VContextComponentType* owner = GetOwnerFunction();
  return owner ? ItemFor({VSmartPtr<VObject>(owner)}, true) : nullptr;
}

// Takes just the entries OnDrop does not place itself. An element that is not found is left out,
// which CanDrop sees as an empty result and refuses. The sheet is used without a test, so there
// must be one before the call.
VSelection VStructureController::DroppedElements(const std::vector<VDndEntry>& entries) const {
  VSelection out;
  for (const VDndEntry& e : entries) {
    if (!e.object || IsComponentTypeKind(e.object->typeId) || !PrototypeOfEntry(e).isEmpty()) continue;
    if (const ComPtr<IElement> element = GetSheet()->FindElement(e.object->typeId, QString::fromLatin1(e.object->key)))
      if (VSmartPtr<VDataItem> item = GetDataManager()->CreateTypedDataItem(element.Get())) out.emplace_back(item);
  }
  return out;
}

// The frame places prototypes of the type's kind (no service component).
bool VStructureController::PlacesType(IElement* type) const {
  return FrameAdoptsInContext(VSelectionEntry(GetDataManager()->CreateTypedDataItem(type)));
}

Qt::DropAction VStructureController::OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) {
  if (!CanDrop(entries, logical)) return Qt::IgnoreAction;
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSWDStructureViewAppDataInterface* data = sheet->GetDataInterface();
  // A drag of this view's own selection dropped on it: the selection moves by the pointer's
  // displacement, unless it would cover another block.
  if (VGraphicController::Dragging() == this) return DropOwnDrag(logical);
  std::vector<Component*> placed;
  // Each block placed without its drawn form moves this point on by (30, 30), so that blocks do
  // not cover one another: three types dropped at (100, 100) land there, at (130, 130) and at
  // (160, 160). Moved blocks and new ones share the one sequence.
  QPoint at = logical;
  QStringList moved;
  for (const VDndEntry& e : entries)
    if (const QString name = PrototypeOfEntry(e); !name.isEmpty()) {
      // The sheet that shows it now gives it up (a prototype no sheet claims lies on the first).
      for (VComponentTypeSheet* from : data->Sheets())
        if (from != sheet && from->GetObjectMap(0).count(name)) from->MoveBlocksToSheet(sheet->GetSheetName(), {name});
      moved << name;
    }
  // One reload after all moves, and before the sheet's object map is read below, where the moved
  // names are looked up.
  if (!moved.isEmpty()) data->Reload();
  // Blocks from another diagram come as they were drawn there, when the drag carries them so: the
  // first one's corner lands on the point, the others keep their places beside it, and the
  // connectors among them their routes.
  VSymbolDragData drawn;
  const bool withDrawn = !moved.isEmpty() && !DroppedSymbols().isEmpty() && drawn.Read(DroppedSymbols());
  std::optional<QPoint> offset;
  for (const QString& name : moved) {
    const auto& blocks = sheet->GetObjectMap(0);
    auto it = blocks.find(name);
    if (it == blocks.end()) continue;
    auto* design = dynamic_cast<VBlock*>(it->second.Get());
    VBlockComponent* dragged = nullptr;
    for (Component* c : withDrawn && design ? drawn.Moved() : std::vector<Component*>())
      if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == design->GetKeyText()) dragged = b;
    if (dragged) {
      const QPoint corner = dragged->Bounds().topLeft();
      // The offset is fixed by the first block found in the drag and kept for the rest. With its
      // corner at (200, 150) and a drop at (50, 40) it is (-150, -110), so a second block from
      // (300, 150) lands at (150, 40). A block that cannot be adopted falls through to the plain
      // placing below.
      if (!offset) offset = QPoint(std::max(logical.x(), 0) - corner.x(), std::max(logical.y(), 0) - corner.y());
      if (const VSmartPtr<VIGraphicComponent> g = m->AdoptDrawnBlock(&drawn, dragged, design, *offset)) {
        placed.push_back(g->GetSymbol());
        continue;
      }
    }
    if (VBlockComponent* b = PlaceBlock(it->second.Get(), at)) placed.push_back(b);
    at += QPoint(30, 30);
  }
  // Connectors come after the loop because both of their blocks must already be in this diagram.
  // They use the blocks' offset, so the routes stay in line with them.
  if (offset) m->AdoptDrawnConnections(&drawn, *offset);
  for (const VDndEntry& e : entries) {
    if (!IsComponentTypeKind(e.object->typeId)) continue;
    const ComPtr<IElement> type = sheet->FindElement(e.object->typeId, QString::fromLatin1(e.object->key));
    // RefusedAsPrototype is asked here and not in CanDrop, so a refused type is skipped while the
    // other entries are still placed.
    if (!type || !PlacesType(type.Get()) || RefusedAsPrototype(type.Get(), data->GetFunction()->GetModelObject()))
      continue;
    VSmartPtr<VComponentPrototype> prototype = sheet->CreateBlock(mr::design::NameOf(type.Get()), type.Get());
    if (!prototype) continue;
    if (VBlockComponent* b = PlaceBlock(prototype.Get(), at)) placed.push_back(b);
    at += QPoint(30, 30);
  }
  // The rest is copied in as a paste onto the frame makes it (the editor draws what it makes).
  bool pasted = false;
  if (const VSelection others = DroppedElements(entries); !others.empty())
    if (VSmartPtr<VCommandItem> frame = OwnerItem()) {
      // The keys held at the drop must be set before the paste that is to take them into account.
      frame->SetInputKeys(DropModifiers());
      pasted = frame->PasteEntries(others, false);
    }
  // With no symbol placed here, the result depends on the paste alone, and this diagram is neither
  // marked modified nor given a new selection.
  if (placed.empty()) return pasted ? Qt::CopyAction : Qt::IgnoreAction;
  m->SetModified(true);
  m->NotifyObservers(0);
  SelectSymbols(placed);
  // One moved prototype is enough to report a move: a drop of one prototype and one library type
  // gives MoveAction.
  return moved.isEmpty() ? Qt::CopyAction : Qt::MoveAction;
}
