/*
 * Decides which ports of a structure sheet may be joined, makes the connectors, and turns dropped
 * component types into blocks. The check while a connector is being drawn and the final connect
 * both go through PortsCanConnect, so they follow one test. New content is made through the sheet
 * first; its symbol is then appended to the graphic model, which is marked modified and notifies
 * its observers.
 */
#include "graphics/view/structure_controller.h"

#include "core/object/model_service_access.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "graphics/view/viewport.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

using mr::canvas::Component;
using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

// The port element and its context (the prototype, or the composition for its own port).
bool PortInContext(VSignalInterface* port, VComponentTypeSheet* sheet, IElement** element, IElement** context) {
  if (!port || !port->IsValid()) return false;
  *element = port->GetModelObject();
  // An included port brings its own context and needs no sheet. For another port the context comes
  // from the function in the sheet's data; without one it stays null and the result is false.
  if (auto* inner = dynamic_cast<VIncludedPortPrototype*>(port)) {
    *context = inner->GetPrototypeObject();
  } else {
    VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr;
    *context = data && data->GetFunction() ? data->GetFunction()->GetModelObject() : nullptr;
  }
  return *element && *context;
}

// A library drop places component types as prototypes.
bool IsComponentTypeKind(int kind) { return kind == mr::objsrv::kind::kComponentType; }

}  // namespace

VSignalInterface* ConnectablePort(VIGraphicComponent* component) {
  if (!component || component->GetKind() != 1) return nullptr;
  VSmartPtr<VObject> design = component->GetBoundObject();
  // The cast of a null pointer gives null, so a component bound to no object is refused here as
  // well.
  auto* port = dynamic_cast<VSignalInterface*>(design.Get());
  return port && port->IsValid() ? port : nullptr;
}

VComponentTypeSheet* VStructureController::GetSheet() const {
  VGraphicModel* m = GetGraphicModel();
  return m ? dynamic_cast<VComponentTypeSheet*>(m->GetOwner().Get()) : nullptr;
}

bool VStructureController::PortsCanConnect(VSignalInterface* first, VSignalInterface* second) const {
  // Callers pass the results of their casts unchecked, so null ends here; a port is also never
  // joined to itself.
  if (!first || !second || first == second) return false;
  IElement *pa = nullptr, *ca = nullptr, *pb = nullptr, *cb = nullptr;
  VComponentTypeSheet* sheet = GetSheet();
  if (!PortInContext(first, sheet, &pa, &ca) || !PortInContext(second, sheet, &pb, &cb)) return false;
  // Two port instances are joined once: a connector that joins them already (either way round)
  // refuses another.
  if (VSWDStructureViewAppDataInterface* data = sheet ? sheet->GetDataInterface() : nullptr; data && data->GetFunction()) {
    // Ends are compared by text, not by pointer. With a connector from P to Q in place, asking for
    // Q to P gives a = Q, b = P, x = P, y = Q, and the second half of the test refuses it.
    const QString a = first->GetNameText(), b = second->GetNameText();
    std::vector<VSmartPtr<VSoftwareDesignConnection>> existing;
    data->GetFunction()->CollectConnections(&existing);
    for (const auto& c : existing) {
      const QString x = c->GetFirstEndText(), y = c->GetSecondEndText();
      if ((x == a && y == b) || (x == b && y == a)) return false;
    }
  }
  // The service of the ports' own model answers (the process-wide one without it).
  ComPtr<mr::objsrv::IModelService> owner;
  ComPtr<mr::objsrv::IModelServiceAPI> service;
  if (SUCCEEDED(pa->GetOwnerModel(&owner)) && owner) service = owner.As<mr::objsrv::IModelServiceAPI>();
  // Reached when the port's model gives no owner, or the owner does not answer the service
  // interface.
  if (!service) GetModelServiceAPI(&service);
  ComPtr<mr::objsrv::IServiceModelAccess> modelAccess;
  ComPtr<mr::objsrv::IElementAccess> access;
  if (!service || FAILED(service->GetModelAccess(&modelAccess)) || !modelAccess ||
      FAILED(modelAccess->GetElementAccess(&access)) || !access)
    return false;
  VARIANT_BOOL ok = VARIANT_FALSE;
  // Only an exact S_OK counts: another success code such as S_FALSE is a refusal too, and ok
  // starts as VARIANT_FALSE so that an answer left unset also refuses.
  if (access->CanConnect(pa, ca, pb, cb, nullptr, &ok) != S_OK) return false;
  return ok == VARIANT_TRUE;
}

int VStructureController::CanStartConnector(VIGraphicComponent* component) {
  return ConnectablePort(component) ? 1 : 0;
}

int VStructureController::CanEndConnector(VIGraphicComponent* component) {
  VSignalInterface* candidate = ConnectablePort(component);
  VSmartPtr<VObject> source = ConnectorSource();
  return candidate && PortsCanConnect(dynamic_cast<VSignalInterface*>(source.Get()), candidate) ? 1 : 0;
}

VInterfaceComponent* VStructureController::SymbolOfPort(const VObject* port) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m || !port) return nullptr;
  // Symbols are matched by the identity of the object they show; the first match wins.
  for (Component* c : m->Children())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->GetClient() == port) return p;
  return nullptr;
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
  // The connection exists by now, so a port without a symbol on this diagram only skips the
  // drawing, and the result is still 1.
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

// All or nothing: a single entry without an object or of another kind refuses the whole drop. The
// position plays no part.
bool VStructureController::CanDrop(const std::vector<VDndEntry>& entries, QPoint) {
  if (IsReadOnly() || !GetSheet() || entries.empty()) return false;
  for (const VDndEntry& e : entries)
    if (!e.object || !IsComponentTypeKind(e.object->typeId)) return false;
  return true;
}

bool VStructureController::OnDrop(const std::vector<VDndEntry>& entries, QPoint logical) {
  // Repeating the check here is what lets the code below use the sheet and each entry's object
  // without null tests.
  if (!CanDrop(entries, logical)) return false;
  VComponentTypeSheet* sheet = GetSheet();
  VGraphicModel* m = GetGraphicModel();
  IElement* container = sheet->GetContainer();
  ComPtr<mr::objsrv::IModelService> service;
  ComPtr<mr::objsrv::IModel> model;
  if (!container || FAILED(container->GetOwnerModel(&service)) || !service || FAILED(service->GetModel(&model)) || !model)
    return false;
  std::vector<Component*> placed;
  QPoint at = logical;
  for (const VDndEntry& e : entries) {
    ComPtr<IElement> type;
    // A type that the model cannot find is skipped, and the remaining entries are still placed.
    if (model->FindByKey(e.object->typeId, QString::fromLatin1(e.object->key), &type) != S_OK || !type) continue;
    VSmartPtr<VComponentPrototype> prototype = sheet->CreateBlock(mr::design::NameOf(type.Get()), type.Get());
    if (!prototype) continue;
    VSmartPtr<VIGraphicComponent> g = CreateGraphicBlock(prototype.Get());
    if (!g || !g->GetSymbol()) continue;
    Component* symbol = g->GetSymbol();
    // Only the placed position is clamped, not the running one: a drop at (-10, 20) puts the first
    // block at (0, 20) and the second at (20, 50).
    symbol->MoveTo(QPoint(std::max(0, at.x()), std::max(0, at.y())));
    m->AppendSymbol(symbol);
    placed.push_back(symbol);
    // Steps blocks apart so that they do not share one position; skipped entries do not get here
    // and leave no gap.
    at += QPoint(30, 30);
  }
  if (placed.empty()) return false;
  m->SetModified(true);
  m->NotifyObservers(0);
  SelectSymbols(placed);
  return true;
}
