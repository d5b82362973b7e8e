#include "diagram_views/structure_controller.h"

#include <algorithm>
#include <optional>
#include <set>

#include <QUndoCommand>
#include <QUndoStack>


#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/component_items.h"
#include "core/object/data_manager.h"
#include "core/object/model_service_access.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "diagram_views/structure_items.h"
#include "core/object/neighbours/window_foundation.h"
#include "dialogs/generic_dialogs.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "graphics/diagram/symbol_drag_data.h"
#include "diagram_views/viewport.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"

using mr::canvas::Component;
using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

// The port element and its context (the prototype, or the composition for its own port).
bool PortInContext(VSignalInterface* port, VComponentTypeSheet* sheet, IElement** element, IElement** context) {
  if (!port || !port->IsValid()) return false;
  *element = port->GetModelObject();
  if (auto* inner = dynamic_cast<VIncludedPortPrototype*>(port)) {
    *context = inner->GetPrototypeObject();
  } else {
    VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
    *context = data && data->GetFunction() ? data->GetFunction()->GetModelObject() : nullptr;
  }
  return *element && *context;
}

// The design connection a connector symbol shows (no cross-sheet one), or null.
VSoftwareDesignConnection* DesignConnectionOf(const Component* link) {
  auto* c = link ? dynamic_cast<VSoftwareDesignConnection*>(static_cast<VObject*>(link->GetClient())) : nullptr;
  return c && c->IsValid() && !dynamic_cast<VSoftwareDesignCrossSheetConnection*>(c) ? c : nullptr;
}

VSignalInterface* DesignPortOf(const Component* port) {
  auto* p = port ? dynamic_cast<VSignalInterface*>(static_cast<VObject*>(port->GetClient())) : nullptr;
  return p && p->IsValid() ? p : nullptr;
}

// A library drop places component types as prototypes.
bool IsComponentTypeKind(int kind) { return kind == mr::objsrv::kind::kComponentType; }

}  // namespace

VSignalInterface* ConnectablePort(VIGraphicComponent* component) {
  if (!component || component->GetKind() != 1) return nullptr;
  VSmartPtr<VObject> design = component->GetBoundObject();
  auto* port = dynamic_cast<VSignalInterface*>(design.Get());
  return port && port->IsValid() ? port : nullptr;
}

VComponentTypeSheet* VStructureController::GetSheet() const {
  VGraphicModel* m = GetGraphicModel();
  return m ? dynamic_cast<VComponentTypeSheet*>(m->GetOwner().Get()) : nullptr;
}

bool VStructureController::PortsCanConnect(VSignalInterface* first, VSignalInterface* second) const {
  if (!first || !second || first == second) return false;
  IElement *pa = nullptr, *ca = nullptr, *pb = nullptr, *cb = nullptr;
  VComponentTypeSheet* sheet = GetSheet();
  if (!PortInContext(first, sheet, &pa, &ca) || !PortInContext(second, sheet, &pb, &cb)) return false;
  // The service of the ports' own model answers (the process-wide one without it).
  ComPtr<mr::objsrv::IModelService> owner;
  ComPtr<mr::objsrv::IModelServiceAPI> service;
  if (SUCCEEDED(pa->GetOwnerModel(&owner)) && owner) service = owner.As<mr::objsrv::IModelServiceAPI>();
  if (!service) GetModelServiceAPI(&service);
  ComPtr<mr::objsrv::IServiceModelAccess> modelAccess;
  ComPtr<mr::objsrv::IElementAccess> access;
  if (!service || FAILED(service->GetModelAccess(&modelAccess)) || !modelAccess ||
      FAILED(modelAccess->GetElementAccess(&access)) || !access)
    return false;
  VARIANT_BOOL ok = VARIANT_FALSE;
  if (access->CanConnect(pa, ca, pb, cb, nullptr, &ok) != S_OK) return false;
  return ok == VARIANT_TRUE;
}

namespace {

// The name of another of the structure's sheets, chosen by the user from `sheets` (this one left
// out); empty when there is none or the choice is cancelled.
QString ChooseOtherSheet(const std::vector<VComponentTypeSheet*>& sheets, const VComponentTypeSheet* current,
                         QWidget* parent) {
  QStringList names;
  for (VComponentTypeSheet* s : sheets)
    if (s->GetSheetName() != current->GetSheetName()) names << s->GetSheetName();
  if (names.isEmpty()) return {};
  VSheetSelectionDlg dialog(names, parent);
  if (dialog.DoModal() != IDOK) return {};
  return dialog.GetSelectedName();
}

// The candidates of one connector source: (port, context) entries of the model service.
class VConnectorHintList : public VIRefCount {
 public:
  explicit VConnectorHintList(ComPtr<mr::objsrv::IObjectList> list) : list(std::move(list)) {}
  ComPtr<mr::objsrv::IObjectList> list;
};

QString ScKeyOf(IElement* e) {
  QString key;
  if (e) e->GetKey(&key);
  return key;
}

}  // namespace

VSmartPtr<VIRefCount> VStructureController::GetConnectorHints() {
  VWspReadAccess read;
  const VSmartPtr<VObject> source = ConnectorSource();
  IElement *port = nullptr, *context = nullptr;
  if (!GetOwnerFunction() || !PortInContext(dynamic_cast<VSignalInterface*>(source.Get()), GetSheet(), &port, &context))
    return nullptr;
  ComPtr<mr::objsrv::IModelService> owner;
  ComPtr<mr::objsrv::IModelServiceAPI> service;
  if (SUCCEEDED(port->GetOwnerModel(&owner)) && owner) service = owner.As<mr::objsrv::IModelServiceAPI>();
  if (!service) GetModelServiceAPI(&service);
  ComPtr<mr::objsrv::IServiceModelAccess> modelAccess;
  ComPtr<mr::objsrv::IElementAccess> access;
  if (!service || FAILED(service->GetModelAccess(&modelAccess)) || !modelAccess ||
      FAILED(modelAccess->GetElementAccess(&access)) || !access)
    return nullptr;
  ComPtr<mr::objsrv::IObjectList> candidates;
  if (access->GetConnectionCandidates(port, context, nullptr, &candidates) != S_OK || !candidates) return nullptr;
  return new VConnectorHintList(candidates);
}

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
    if (!design || !PortInContext(design, sheet, &port, &context) || !wanted.count({ScKeyOf(port), ScKeyOf(context)}))
      continue;
    // The port shows its mark after the frame's display flags.
    design->SetConfigurator(owner->GetConfigurator());
    design->SetPartColour(4, kCandidateColour);
    symbol->ApplyDesignColours();
    hinted_.emplace_back(design);
  }
  Redraw();
}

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

int VStructureController::CanEndConnector(VIGraphicComponent* component) {
  VSignalInterface* candidate = ConnectablePort(component);
  VSmartPtr<VObject> source = ConnectorSource();
  return candidate && PortsCanConnect(dynamic_cast<VSignalInterface*>(source.Get()), candidate) ? 1 : 0;
}

namespace {

constexpr int kCannotConnect = 62567;          // "Cannot connect %s with %s: %s"
constexpr int kConnectedAlready = 62568;       // "they are connected already"
constexpr int kBothProvide = 62569;
constexpr int kBothRequire = 62570;
constexpr int kInterfacesDiffer = 62571;       // "interfaces differ: %s and %s"
constexpr int kElementsDiffer = 62572;         // "interfaces differ: the elements of %s ..."
constexpr int kClientHasServer = 62573;
constexpr int kDelegationDirections = 62574;

// "<Speed> of <Body>", or "<SpeedOut>" for a port of the composition itself.
QString ConnectorEndText(IElement* port, IElement* context, bool own) {
  const QString name = QLatin1Char('<') + vmodel::ShortName(port) + QLatin1Char('>');
  return own ? name : name + QStringLiteral(" of <") + vmodel::ShortName(context) + QLatin1Char('>');
}

// Whether a connector of the model joins the two ends (a null component: the composition's own
// port).
bool JoinedAlready(IElement* pa, IElement* ca, IElement* pb, IElement* cb) {
  ComPtr<mr::objsrv::ICollection> connectors;
  if (FAILED(pa->GetReferrersOfKind(mr::objsrv::kind::kConnector, &connectors)) || !connectors) return false;
  const auto same = [](IElement* a, IElement* b) { return (!a && !b) || (a && b && AreSameModelObjects(a, b)); };
  for (const ComPtr<IElement>& c : vmodel::Items(connectors.Get())) {
    ComPtr<IElement> p1, c1, p2, c2;
    if (FAILED(GetConnectorEnd(c.Get(), 1, &p1, &c1)) || FAILED(GetConnectorEnd(c.Get(), 2, &p2, &c2))) continue;
    if ((same(p1.Get(), pa) && same(c1.Get(), ca) && same(p2.Get(), pb) && same(c2.Get(), cb)) ||
        (same(p1.Get(), pb) && same(c1.Get(), cb) && same(p2.Get(), pa) && same(c2.Get(), ca)))
      return true;
  }
  return false;
}

}  // namespace

QString VStructureController::ConnectorRefusal(VIGraphicComponent* component) const {
  const VSmartPtr<VObject> source = ConnectorSource();
  return RefusalBetween(dynamic_cast<VSignalInterface*>(source.Get()), ConnectablePort(component));
}

QString VStructureController::ReconnectRefusal(VConnectionComponent* link, int end, VInterfaceComponent* port) const {
  // The end kept first, as the connector being drawn names the port it started from.
  if (!port || dynamic_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(port->GetClient()))) return {};
  return RefusalBetween(DesignPortOf(EndPortSymbol(link, end == 0 ? 1 : 0)), DesignPortOf(port));
}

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
  if (JoinedAlready(pa, ownA ? nullptr : ca, pb, ownB ? nullptr : cb)) {
    why = LoadResourceString(kConnectedAlready);
  } else {
    // 0 provided, 1 required, 2 both: an assembly (and a pass-through) joins a providing and a
    // requiring port, a delegation an inner and an own port of one direction.
    int da = 2, db = 2;
    bo::ReadInt(pa, mr::objsrv::Prop::Direction, &da);
    bo::ReadInt(pb, mr::objsrv::Prop::Direction, &db);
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

VInterfaceComponent* VStructureController::SymbolOfPort(const VObject* port) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m || !port) return nullptr;
  for (Component* c : m->Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->GetClient() == port) return p;
  return nullptr;
}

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

VBlockComponent* BuildDesignBlock(VObject* prototype, QPoint at, std::vector<VInterfaceComponent*>* ports) {
  VSmartPtr<VIGraphicComponent> g = prototype ? CreateGraphicBlock(prototype) : nullptr;
  auto* block = g ? dynamic_cast<VBlockComponent*>(g->GetSymbol()) : nullptr;
  if (!block) return nullptr;
  block->MoveTo(QPoint(std::max(0, at.x()), std::max(0, at.y())));
  std::vector<VSmartPtr<VObject>> designPorts;
  static_cast<VBlock*>(prototype)->CollectDesignPorts(&designPorts);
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
    port->Translate((side == 0 ? body.left() : body.left() + body.width()) - attach.x(), body.top() + dy[side] - attach.y());
    dy[side] += 30;
    ports->push_back(port);
  }
  return block;
}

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
  // A drag of this view's own selection dropped on it: the selection moves to the point.
  if (VGraphicController::Dragging() == this) {
    SetDroppedOnSelf(true);
    const Component* primary = Primary();
    const QPoint from = primary ? primary->Bounds().topLeft() : logical;
    MoveSelection(logical.x() - from.x(), logical.y() - from.y());
    return Qt::MoveAction;
  }
  std::vector<Component*> placed;
  QPoint at = logical;
  QStringList moved;
  for (const VDndEntry& e : entries)
    if (const QString name = PrototypeOfEntry(e); !name.isEmpty()) {
      // The sheet that shows it now gives it up (a prototype no sheet claims lies on the first).
      for (VComponentTypeSheet* from : data->Sheets())
        if (from != sheet && from->GetObjectMap(0).count(name)) from->MoveBlocksToSheet(sheet->GetSheetName(), {name});
      moved << name;
    }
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
      if (!offset) offset = QPoint(std::max(logical.x(), 0) - corner.x(), std::max(logical.y(), 0) - corner.y());
      if (const VSmartPtr<VIGraphicComponent> g = m->AdoptDrawnBlock(&drawn, dragged, design, *offset)) {
        placed.push_back(g->GetSymbol());
        continue;
      }
    }
    if (VBlockComponent* b = PlaceBlock(it->second.Get(), at)) placed.push_back(b);
    at += QPoint(30, 30);
  }
  if (offset) m->AdoptDrawnConnections(&drawn, *offset);
  for (const VDndEntry& e : entries) {
    if (!IsComponentTypeKind(e.object->typeId)) continue;
    const ComPtr<IElement> type = sheet->FindElement(e.object->typeId, QString::fromLatin1(e.object->key));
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
      frame->SetInputKeys(DropModifiers());
      pasted = frame->PasteEntries(others, false);
    }
  if (placed.empty()) return pasted ? Qt::CopyAction : Qt::IgnoreAction;
  m->SetModified(true);
  m->NotifyObservers(0);
  SelectSymbols(placed);
  return moved.isEmpty() ? Qt::CopyAction : Qt::MoveAction;
}

bool VStructureController::DeleteSelection() {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  VContextComponentType* function = data ? data->GetFunction() : nullptr;
  if (!m || m->IsReadOnly() || !function || Selection().empty()) return false;
  // Connectors first, then ports, then prototypes.
  std::vector<Component*> order;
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
        auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(block->GetClient()));
        if (!prototype) continue;
        blocks << prototype->GetName();
        // Every connector of the model that reaches the prototype, drawn or not.
        mr::com::ComPtr<mr::objsrv::ICollection> reaching;
        if (mr::objsrv::IElement* e = prototype->GetModelObject())
          e->GetReferrersOfKind(mr::objsrv::kind::kConnector, &reaching);
        int n = 0;
        if (reaching) reaching->GetCount(&n);
        for (int i = 1; i <= n; ++i) {
          mr::com::ComPtr<mr::objsrv::IElement> connector;
          QString name;
          if (SUCCEEDED(reaching->GetItem(i, &connector)) && connector && SUCCEEDED(connector->GetShortName(&name)) &&
              !connectors.contains(name))
            connectors << name;
        }
      }
    if (!connectors.isEmpty()) {
      QString lines;
      for (const QString& name : connectors) lines += QStringLiteral("- ") + name + u'\n';
      if (AskYesNo(kDeleteBlocksWithConnectors, {blocks.join(QStringLiteral(", ")), lines}) != IDYES) return false;
    }
  }
  // The design objects go in one change set of the sheet; the symbols follow once it holds.
  std::vector<VObject*> removed;
  std::vector<Component*> leaving;
  for (Component* c : order) {
    if (auto* link = dynamic_cast<VConnectionComponent*>(c)) {
      VSoftwareDesignConnection* design = DesignConnectionOf(link);
      if (!design) continue;
      removed.push_back(design);
      leaving.push_back(link);
    } else if (auto* port = dynamic_cast<VInterfaceComponent*>(c)) {
      auto* own = dynamic_cast<VContextPortPrototype*>(DesignPortOf(port));
      if (!own) continue;
      removed.push_back(own);
      for (VConnectionComponent* l : port->ConnectionsOfPort()) leaving.push_back(l);
      leaving.push_back(port);
    } else if (auto* block = dynamic_cast<VBlockComponent*>(c)) {
      auto* prototype = dynamic_cast<VComponentPrototype*>(static_cast<VObject*>(block->GetClient()));
      if (!prototype) continue;
      removed.push_back(prototype);
      for (VConnectionComponent* l : block->ConnectionsOfBlock()) leaving.push_back(l);
      for (VInterfaceComponent* p : block->PortSet()) leaving.push_back(p);
      leaving.push_back(block);
    }
  }
  if (leaving.empty() || !sheet->RemoveDesignObjects(removed)) return false;
  ClearSelection();
  // Connectors before their ports, ports before their blocks; each symbol once.
  std::set<Component*> gone;
  for (Component* c : leaving) {
    if (!gone.insert(c).second) continue;
    const int index = m->IndexOf(c);
    if (index >= 0) m->RemoveSymbolAt(std::size_t(index));
  }
  m->SetModified(true);
  m->NotifyObservers(0);
  return true;
}

int VStructureController::CanReconnect(VConnectionComponent* link) {
  return !IsReadOnly() && DesignConnectionOf(link) && EndPortSymbol(link, 0) && EndPortSymbol(link, 1) ? 1 : 0;
}

bool VStructureController::CanReconnectTo(VConnectionComponent* link, int end, VInterfaceComponent* port) {
  VSignalInterface* kept = DesignPortOf(EndPortSymbol(link, end == 0 ? 1 : 0));
  VSignalInterface* candidate = DesignPortOf(port);
  return kept && candidate && !dynamic_cast<VSWDCrossSheetReference*>(static_cast<VObject*>(port->GetClient())) &&
         PortsCanConnect(kept, candidate);
}

int VStructureController::AcceptReconnectTarget(VConnectionComponent* link, int end, VInterfaceComponent* port) {
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  VSoftwareDesignConnection* old = DesignConnectionOf(link);
  VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
  if (!m || !old || !data || !data->GetFunction() || !CanReconnectTo(link, end, port)) return 0;
  VSignalInterface* kept = DesignPortOf(EndPortSymbol(link, end == 0 ? 1 : 0));
  VSignalInterface* moved = DesignPortOf(port);
  VSmartPtr<VSoftwareDesignConnection> keepOld(old);
  const VSmartPtr<VSoftwareDesignConnection> made =
      end == 0 ? sheet->ReplaceConnection(old, moved, kept) : sheet->ReplaceConnection(old, kept, moved);
  if (!made) return 0;
  sheet->DetachObject(2, old);
  if (end == 0) link->AttachSource(port->KitPort());
  else link->AttachTarget(port->KitPort());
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

VSmartPtr<VCommandItem> VStructureController::ItemFor(std::vector<VSmartPtr<VObject>> objects, bool withData) const {
  VContextComponentType* owner = GetOwnerFunction();
  if (!owner) return nullptr;
  VStructureEditorCommandItemAdapter adapter(std::move(objects), VSmartPtr<VContextComponentType>(owner),
                                             withData ? GetDataInterface() : nullptr);
  return adapter.CreateCommandItem();
}

VSmartPtr<VCommandItem> VStructureController::SelectionItem(bool frameWithData) const {
  std::vector<VSmartPtr<VObject>> objects = SelectedObjects();
  if (!objects.empty()) return ItemFor(std::move(objects), true);
  VContextComponentType* owner = GetOwnerFunction();
  if (!owner) return nullptr;
  return ItemFor({VSmartPtr<VObject>(owner)}, frameWithData);
}

VSmartPtr<VCommandItem> VStructureController::MenuItem() const {
  if (!GetOwnerFunction() || (!Selection().empty() && !GetDataInterface())) return nullptr;
  return SelectionItem(false);
}

bool VStructureController::CanRunItems() const { return GetOwnerFunction() && GetSheet() && GetDataInterface(); }

bool VStructureController::OnOwnerCommand(int id) {
  VContextComponentType* owner = GetOwnerFunction();
  if (!owner || !GetSheet() || !GetDataInterface()) return false;
  return RunItem(ItemFor({VSmartPtr<VObject>(owner)}, true), id, false);
}

bool VStructureController::OnUpdateOwnerCommand(int id, CommandState* state) const {
  VContextComponentType* owner = GetOwnerFunction();
  if (!owner || !GetSheet() || !GetDataInterface()) return false;
  VSmartPtr<VCommandItem> item = ItemFor({VSmartPtr<VObject>(owner)}, true);
  state->enabled = item && item->IsEnabled(unsigned(id));
  return true;
}

VSmartPtr<VDataItem> VStructureController::ShowInContext(VCommandItem* item) const {
  auto* port = dynamic_cast<VCommandItemIncludedPortPrototype_SWDStructureGraphic*>(item);
  return port && item->GetFirstObject() && item->GetFirstObject()->GetTypeId() == mr::objsrv::kind::kPortPrototype
             ? port->GetComponentPrototype()
             : nullptr;
}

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

bool VStructureController::ExecuteCommand(int id) {
  switch (id) {
    case vcmd::kAdaptConnected: return AdaptConnectedPorts();
    case vcmd::kGoToSheet: return GoToSheet();
    case vcmd::kShiftToSheet: return ShiftToSheet();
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
      if (ModelObjectEqual(first.Get(), design->GetModelObject())) b->emplace_back(connection);
      else if (ModelObjectEqual(second.Get(), design->GetModelObject())) a->emplace_back(connection);
    }
  }
  return true;
}

bool VStructureController::AdaptConnectedPorts() {
  VWaitCursor wait;
  std::vector<VSmartPtr<VObject>> a, b;
  if (!ConnectorsAtSelectedPorts(Selection(), &a, &b)) return true;
  if (!a.empty()) {
    if (!GetDataInterface()) return true;
    VSmartPtr<VCommandItem> item = ItemFor(a, true);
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

VGraphicController::CommandState VStructureController::UpdateAdaptConnectedPorts() const {
  CommandState state;
  std::vector<VSmartPtr<VObject>> a, b;
  for (Component* c : Selection()) {
    auto* port = dynamic_cast<VInterfaceComponent*>(c);
    if (!port) return state;
    VSignalInterface* design = DesignPortOf(port);
    if (!design || !design->GetModelObject()) continue;
    const int interfaceKind = design->GetInterfaceKind();
    if (interfaceKind == 0) continue;
    if (interfaceKind == 6) return CommandState{};
    // Ports that deliver into the diagram: provided ports of inner blocks, required ports on the
    // sheet's border.
    const bool required = design->GetDirection() == 1, onBorder = !port->OwningBlock();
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
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
  return true;
}

VGraphicController::CommandState VStructureController::UpdateGoToSheet() const {
  CommandState state;
  std::vector<VSmartPtr<VObject>> objects = SelectedObjects();
  auto* port = objects.size() == 1 ? dynamic_cast<VContextPortPrototype*>(objects.front().Get()) : nullptr;
  state.enabled = GetOwnerFunction() && GetSheet() && GetDataInterface() && port && port->HasSeveralSheets();
  return state;
}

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
  struct Step {
    int id;
    QByteArray before, after;
  };
  VRebuildBlocksCommand(VGraphicModel* model, std::vector<Step> steps)
      : QUndoCommand(QStringLiteral("Replace Symbol")), model_(model), steps_(std::move(steps)) {}
  void redo() override {
    if (first_) {
      first_ = false;
      return;
    }
    Apply(false);
  }
  void undo() override { Apply(true); }

 private:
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

bool VStructureController::AlignSelection(int id) {
  const std::vector<Component*> symbols = AlignableSelection();
  if (symbols.empty()) return true;
  const QRect to = symbols.front()->Bounds();
  std::vector<std::pair<Component*, QPoint>> moves;
  for (Component* c : symbols) {
    const QRect at = c->Bounds();
    QPoint offset;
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
  if (!m || m->IsReadOnly() || blocks.empty() || blocks.size() != Selection().size()) return state;
  const VSmartPtr<VCommandItem> item = ItemFor(SelectedObjects(), false);
  if (!item || !item->IsEnabled(unsigned(id))) return state;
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
  for (const auto& b : blocks) {
    auto* symbol = static_cast<VBlockComponent*>(b->GetSymbol());
    scales.emplace_back(symbol->storedScaleX, symbol->storedScaleY);
  }
  VComponentTypeSheet* sheet = GetSheet();
  if (!sheet) return true;
  const bool saved = sheet->WriteInOneChange([&] {
    for (const auto& b : blocks)
      if (!SaveSymbolAsDefault(b.Get())) return false;
    return true;
  });
  if (!saved) {
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      auto* symbol = static_cast<VBlockComponent*>(blocks[i]->GetSymbol());
      symbol->storedScaleX = scales[i].first;
      symbol->storedScaleY = scales[i].second;
    }
    return true;
  }
  // The editors of the types show their new symbols.
  VWspReadAccess read;
  for (const auto& b : blocks)
    if (VSmartPtr<VDataItem> item = VDataManager::WrapObject(static_cast<VComponentPrototype*>(b->GetBoundObject().Get())->GetModelObject())) {
      VSmartPtr<VSaveAsDefaultNotifyMessage> message(new VSaveAsDefaultNotifyMessage);
      message->AddItem(item, true);
      GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
    }
  return true;
}

bool VStructureController::ReplaceSymbolsWithDefault() {
  if (!UpdateSymbolDefault(int(scmd::kReplaceSymbolWithDefault)).enabled) return true;
  VWaitCursor wait;
  const std::vector<VSmartPtr<VIGraphicComponent>> blocks = SelectedPrototypeBlocks();
  {
    // Open editors of the types store their symbols first, so the default is the one shown.
    VWspReadAccess read;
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
    VRebuildBlocksCommand::Step step{b->GetSymbol()->GetId(), m->BlockSymbolImage(b.Get()), {}};
    if (!ReplaceSymbolWithDefault(b.Get())) continue;
    changed = true;
    step.after = m->BlockSymbolImage(b.Get());
    if (!step.before.isEmpty() && !step.after.isEmpty()) steps.push_back(std::move(step));
  }
  if (changed) m->SetModified(true);
  if (!steps.empty()) History()->push(new VRebuildBlocksCommand(m, std::move(steps)));
  m->NotifyObservers(0);
  if (VGraphicViewport* v = GetViewport()) v->viewport()->update();
  return true;
}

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
  if (item && item->IsEnabled(scmd::kDefaultAction)) item->Execute(scmd::kDefaultAction, nullptr);
}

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
  const auto leave = [&](Component* c) {
    if (std::find(leaving.begin(), leaving.end(), c) == leaving.end()) leaving.push_back(c);
  };
  for (Component* c : m->Children())
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c);
        port && std::find(blocks.begin(), blocks.end(), port->OwningBlock()) != blocks.end())
      for (VConnectionComponent* link : port->ConnectionsOfPort()) leave(link);
  for (Component* c : m->Children())
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c);
        port && std::find(blocks.begin(), blocks.end(), port->OwningBlock()) != blocks.end())
      leave(port);
  for (Component* c : blocks) leave(c);
  MoveSelectedBlocksToSheet(target);
  data->Reload();
  ClearSelection();
  for (Component* c : leaving)
    if (const int index = m->IndexOf(c); index >= 0) m->RemoveSymbolAt(std::size_t(index));
  m->NotifyObservers(0);
  return true;
}

void VStructureController::MoveSelectedBlocksToSheet(const QString& sheetName) {
  VComponentTypeSheet* sheet = GetSheet();
  if (sheetName.isEmpty() || !sheet) return;
  QStringList names;
  for (Component* c : Selection())
    if (dynamic_cast<VBlockComponent*>(c) && c->GetClient())
      if (const QString n = static_cast<VObject*>(c->GetClient())->GetName(); !names.contains(n)) names << n;
  if (!names.isEmpty()) sheet->MoveBlocksToSheet(sheetName, names);
}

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
