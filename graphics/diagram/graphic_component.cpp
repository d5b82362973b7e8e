#include "graphics/diagram/graphic_component.h"

#include <algorithm>

#include "graphics/diagram/graphic_model.h"

using namespace mr::canvas;

// ---- base ----

VSmartPtr<VObject> VGraphicComponent::GetDesignObject() const {
  return symbol_ ? VSmartPtr<VObject>(dynamic_cast<VObject*>(symbol_->GetClient())) : nullptr;
}

VSmartPtr<VObject> VGraphicComponent::GetBoundObject() const { return kind_ == -1 ? nullptr : GetDesignObject(); }

void VGraphicComponent::ClearDesignObject() {
  if (symbol_) symbol_->SetClient(nullptr);
}

bool VGraphicComponent::HasDesignObject() const { return symbol_ && symbol_->GetClient(); }

void VGraphicComponent::SetDesignObject(VObject* object) {
  // The caller's reference keeps the object alive while the old binding goes.
  VSmartPtr<VObject> keep(object);
  ClearDesignObject();
  if (symbol_ && object) symbol_->SetClient(object);
}

void VGraphicComponent::MoveTo(QPoint topLeft) {
  if (kind_ != -1 && symbol_) symbol_->MoveTo(topLeft);
}

QString VGraphicComponent::GetDisplayText() const {
  const VSmartPtr<VObject> o = GetDesignObject();
  return o ? o->GetDisplayText() : QString();
}

QRect VGraphicComponent::GetTextBounds() const { return kind_ != -1 && symbol_ ? symbol_->Bounds() : QRect(); }

VInterfaceComponent* VGraphicComponent::PortSymbol() const { return dynamic_cast<VInterfaceComponent*>(symbol_); }
VBlockComponent* VGraphicComponent::BlockSymbol() const { return dynamic_cast<VBlockComponent*>(symbol_); }

int VGraphicComponent::GetPortSide() const {
  const VInterfaceComponent* p = PortSymbol();
  return p ? p->GetLocating() : 0;
}

void VGraphicComponent::SetPortSide(int side) {
  if (VInterfaceComponent* p = PortSymbol()) p->SetPortLocating(static_cast<std::uint32_t>(side));
}

namespace {
const VInterfaceProperties* PortPropertiesOf(const VInterfaceComponent* p) {
  return p ? dynamic_cast<const VInterfaceProperties*>(p->Properties().FindSet(VInterfaceProperties::kId)) : nullptr;
}
}  // namespace

int VGraphicComponent::GetPortClass() const {
  const VInterfaceComponent* p = PortSymbol();
  if (!p) return 1;
  const VInterfaceProperties* props = PortPropertiesOf(p);
  return props ? props->direction : 1;
}

int VGraphicComponent::GetIncludedFlag() const {
  const VInterfaceProperties* props = PortPropertiesOf(PortSymbol());
  return props ? props->snap : 0;
}

QPoint VGraphicComponent::GetPortPoint() const {
  const VInterfaceComponent* p = PortSymbol();
  return p ? p->AttachPoint() : QPoint();
}

VSmartPtr<VGraphicBlock> VGraphicComponent::GetOwningBlock() const {
  const VInterfaceComponent* p = PortSymbol();
  return p && p->OwningBlock() ? VSmartPtr<VGraphicBlock>(new VGraphicBlock(p->OwningBlock())) : nullptr;
}

VSmartPtr<VGraphicBlock> VGraphicComponent::GetParentBlock() const {
  const VInterfaceComponent* p = PortSymbol();
  auto* parent = p ? dynamic_cast<VBlockComponent*>(p->ParentComponent()) : nullptr;
  return parent ? VSmartPtr<VGraphicBlock>(new VGraphicBlock(parent)) : nullptr;
}

bool VGraphicComponent::IsDelegationPort() const {
  const VInterfaceComponent* p = PortSymbol();
  return p && !p->ParentComponent() && dynamic_cast<VGraphicModel*>(p->Model()) && !p->OwningBlock();
}

void VGraphicComponent::GetConnections(std::vector<VSmartPtr<VIGraphicComponent>>* out) const {
  auto* s = dynamic_cast<SymbolComponent*>(symbol_);
  if (!s) return;
  for (PortShape* port : s->Ports())
    for (LinkComponent* l : port->Links())
      if (auto* c = dynamic_cast<VConnectionComponent*>(l)) out->push_back(VSmartPtr<VIGraphicComponent>(new VGraphicConnection(c)));
}

int VGraphicComponent::CountConnections(int mode) const {
  std::vector<VSmartPtr<VIGraphicComponent>> connections;
  GetConnections(&connections);
  const QString key = GetKey();
  int assembly = 0, other = 0;
  for (const auto& c : connections) {
    auto* conn = static_cast<VGraphicConnection*>(c.Get());
    const VSmartPtr<VGraphicInterface> a = conn->GetFirstEndPort(), b = conn->GetSecondEndPort();
    if (!a || !b) continue;
    const VGraphicInterface* far = a->GetKey() == key ? b.Get() : b->GetKey() == key ? a.Get() : nullptr;
    if (far && far->Port()->OwningBlock()) ++assembly;
    else ++other;
  }
  return mode == 1 ? assembly : other;
}

void VGraphicComponent::AddPort(VIGraphicComponent* port) {
  VBlockComponent* b = BlockSymbol();
  auto* p = port ? dynamic_cast<VInterfaceComponent*>(port->GetSymbol()) : nullptr;
  if (b && p) b->AddPort(p);
}

void VGraphicComponent::RemovePort(VIGraphicComponent* port) {
  VBlockComponent* b = BlockSymbol();
  auto* p = port ? dynamic_cast<VInterfaceComponent*>(port->GetSymbol()) : nullptr;
  if (b && p) b->RemovePort(p);
}

QRect VGraphicComponent::GetHeaderRect() const {
  const VBlockComponent* b = BlockSymbol();
  return b ? b->HeaderRect() : QRect();
}

bool VGraphicComponent::HasEmbeddedPorts() const {
  const VBlockComponent* b = BlockSymbol();
  return b && b->PortsAreChildren();
}

void CollectPortsOfBlock(const VIGraphicComponent* block, VGraphicPortMap* out) {
  auto* b = block ? dynamic_cast<VBlockComponent*>(block->GetSymbol()) : nullptr;
  if (!b) return;
  for (VInterfaceComponent* p : b->PortSet()) out->emplace(p->GetKey(), VSmartPtr<VIGraphicComponent>(new VGraphicInterface(p)));
}

// ---- block and port ----

QString VGraphicBlock::GetKey() const { return Block()->GetKey(); }
void VGraphicBlock::SetKey(const QString& key) { Block()->SetKey(key); }
QString VGraphicBlock::GetName() const { return Block()->GetHeaderName(); }
void VGraphicBlock::SetName(const QString& name) { Block()->SetHeaderName(name); }
QString VGraphicBlock::GetSecondName() const { return Block()->GetTypeName(); }
void VGraphicBlock::SetSecondName(const QString& name) { Block()->SetTypeName(name); }
QRect VGraphicBlock::GetBounds() const { return Block()->BodyRect(); }
QRect VGraphicBlock::GetTextBounds() const { return Block()->HeaderRect(); }

void VGraphicBlock::UpdateTexts() {
  VBlockComponent* b = Block();
  // The header shows the name, then " : " and the second text.
  const QString second = b->GetTypeName();
  b->SetTypeName(QString());
  b->SetHeaderName(b->GetHeaderName());
  b->SetTypeName(second);
  for (VInterfaceComponent* p : b->PortSet())
    if (p->ParentComponent() != b) VGraphicInterface(p).UpdateTexts();
}

void VGraphicBlock::CollectChildren(std::vector<VSmartPtr<VIGraphicComponent>>* out) const {
  std::vector<const Component*> seen;
  const auto add = [&](Component* symbol) {
    if (std::find(seen.begin(), seen.end(), symbol) != seen.end()) return;
    seen.push_back(symbol);
    if (auto c = CreateGraphicComponentForSymbol(symbol)) out->push_back(c);
  };
  VBlockComponent* b = Block();
  for (VInterfaceComponent* p : b->PortSet()) {
    if (!b->PortsAreChildren()) add(p);
    for (VConnectionComponent* c : p->ConnectionsOfPort()) add(c);
  }
}

void VGraphicBlock::BindAndRefresh(VObject* design) {
  SetDesignObject(design);
  if (!design) return;
  Block()->SetKey(design->GetKeyText());
  Block()->SetHeaderName(design->GetDisplayText());
}

QString VGraphicInterface::GetKey() const { return Port()->GetKey(); }
void VGraphicInterface::SetKey(const QString& key) { Port()->SetName(key); }
QString VGraphicInterface::GetName() const { return Port()->GetLabelText(); }
void VGraphicInterface::SetName(const QString& name) { Port()->SetLabelText(name); }
QRect VGraphicInterface::GetBounds() const {
  VInterfaceComponent* p = Port();
  if (p->ParentComponent() && p->Label()) return p->Label()->Bounds();
  return p->Bounds();
}
void VGraphicInterface::EnsureProperties() { Port()->EnsureProperties(); }
void VGraphicInterface::UpdateTexts() { Port()->SetLabelText(Port()->GetLabelText()); }

void VGraphicInterface::CollectChildren(std::vector<VSmartPtr<VIGraphicComponent>>* out) const {
  for (VConnectionComponent* c : Port()->ConnectionsOfPort()) out->push_back(CreateGraphicComponentForSymbol(c));
}

void VGraphicInterface::BindPort(VObject* design) {
  if (!design) return;
  if (GetDesignObject().Get() != design) SetDesignObject(design);
  VInterfaceComponent* p = Port();
  VInterfaceProperties* props = p->EnsureProperties();
  props->locating = static_cast<std::uint32_t>(design->GetStoredSide());
  props->snap = design->GetIncludedFlag();
  p->SetLabelText(design->GetDisplayText());
  p->SetName(design->GetKeyText());
  const int id = design->GetSymbolTemplateId();
  if (p->GetTemplateId() == -1 && id != 0) p->SetTemplateId(id);
  const QString label = design->GetLabelText();
  if (!label.isEmpty()) p->SetLabelText(label);
}

// ---- connection ----

namespace {
VGraphicModel* DiagramOf(const Component* symbol) { return symbol ? dynamic_cast<VGraphicModel*>(symbol->Model()) : nullptr; }

bool IsRectilinear(const QPolygon& v) {
  for (int i = 1; i < v.size(); ++i)
    if (v[i].x() != v[i - 1].x() && v[i].y() != v[i - 1].y()) return false;
  return true;
}
}  // namespace

QString VGraphicConnection::GetKey() const {
  const VSmartPtr<VGraphicInterface> a = GetFirstEndPort(), b = GetSecondEndPort();
  if (!a || !b) return Connection()->GetKey();
  VGraphicModel* model = DiagramOf(Connection());
  const VSmartPtr<VBlock> owner = model ? model->GetOwner() : nullptr;
  if (!owner) return Connection()->GetKey();
  const QString key = a->Port()->GetName() + u'_' + b->Port()->GetName() + u'_' + owner->GetName();
  Connection()->SetKey(key);
  return key;
}

QString VGraphicConnection::GetStoredKey() const { return Connection()->GetKey(); }
void VGraphicConnection::SetKey(const QString& key) { Connection()->SetKey(key); }
QRect VGraphicConnection::GetBounds() const { return Connection()->Bounds(); }

VSmartPtr<VGraphicInterface> VGraphicConnection::GetFirstEndPort() const {
  VInterfaceComponent* p = Connection()->FirstEndPortSymbol();
  return p ? VSmartPtr<VGraphicInterface>(new VGraphicInterface(p)) : nullptr;
}

VSmartPtr<VGraphicInterface> VGraphicConnection::GetSecondEndPort() const {
  VInterfaceComponent* p = Connection()->SecondEndPortSymbol();
  return p ? VSmartPtr<VGraphicInterface>(new VGraphicInterface(p)) : nullptr;
}

void VGraphicConnection::ReverseConnection() {
  VConnectionComponent* c = symbol_ ? Connection() : nullptr;
  if (!c || !c->Source() || !c->Target()) return;
  PortShape* first = c->Source();
  PortShape* second = c->Target();
  c->DetachSource();
  c->DetachTarget();
  QPolygon reversed = c->Vertices();
  std::reverse(reversed.begin(), reversed.end());
  c->AttachSource(second);
  c->AttachTarget(first);
  c->SetVertices(reversed);
}

void VGraphicConnection::ConvertLinkShape() {
  VConnectionComponent* c = Connection();
  if (dynamic_cast<VOrthogonalLinkShape*>(c->Shape())) {
    if (!IsRectilinear(c->Vertices())) c->Reroute();
    return;
  }
  if (c->Shape() && c->Shape()->GetClassInfo().name == std::string_view("CanvasOrthogonalLinkShape")) {
    auto shape = std::make_unique<VOrthogonalLinkShape>();
    shape->vertices = c->Shape()->vertices;
    for (const auto& [id, v] : c->Shape()->props.Values()) shape->props.Set(id, v);
    c->SetShape(std::move(shape));
    if (!IsRectilinear(c->Vertices())) c->Reroute();
    if (auto* s = static_cast<VOrthogonalLinkShape*>(c->Shape())) s->RememberCurrentRoute();
  }
  c->InvalidateBounds();
}

void VGraphicConnection::Reregister() {
  VGraphicModel* model = DiagramOf(Connection());
  const VSmartPtr<VObject> design = GetDesignObject();
  if (!design || !model) return;
  VModelComponentManager* manager = model->GetComponentManager();
  const QString key = GetKey();
  if (manager->Contains(key)) manager->RemoveByKey(key);
  else if (const QString swapped = SwapFirstTwoKeyFields(key); manager->Contains(swapped)) manager->RemoveByKey(swapped);
  Connection()->SetKey(design->GetName());
  manager->Add(VSmartPtr<VIGraphicComponent>(new VGraphicConnection(Connection())));
}

void VGraphicConnection::ClampToParent() {
  VGraphicModel* model = DiagramOf(Connection());
  if (!HasDesignObject() || !model) return;
  const QRect r(QPoint(0, 0), model->CanvasSize());
  if (r.isEmpty()) return;
  // The parent's right and bottom edges are inside the clamp (x at most left + width).
  Connection()->ClampRoute(QRect(r.left(), r.top(), r.width() + 1, r.height() + 1));
}

bool VGraphicConnection::PrepareDeletion(VIGraphicModel* model) {
  if (model && model->GetOwner()) ClearDesignObject();
  return true;
}

void VGraphicConnection::BindConnection(VObject* design) {
  if (design) SetDesignObject(design);
}

void VGraphicConnection::Migrate(std::int32_t storedVersion) {
  if (!HasDesignObject()) return;
  switch (storedVersion) {
    case 92: ConvertLinkShape(); Reregister(); ClampToParent(); break;
    case 93: case 94: case 98: Reregister(); ClampToParent(); break;
    case 102: ClampToParent(); break;
    default: break;
  }
}

// ---- creation ----

VSmartPtr<VIGraphicComponent> CreateGraphicBlock(VObject* design) {
  if (!design) return nullptr;
  const int id = design->GetSymbolTemplateId();
  if (id == 0) return nullptr;
  auto* symbol = new VBlockComponent();
  auto* block = new VGraphicBlock(symbol);
  VSmartPtr<VIGraphicComponent> handle(block);
  block->SetDesignObject(design);
  // Our design objects draw no symbols of their own: the template builds it.
  symbol->CreateFromTemplate(id);
  block->BindAndRefresh(design);
  return handle;
}

VSmartPtr<VIGraphicComponent> CreateGraphicBlockFromTemplate(VObject* design) {
  if (!design) return nullptr;
  const int id = design->GetSymbolTemplateId();
  if (id == 0) return nullptr;
  auto* symbol = new VBlockComponent();
  auto* block = new VGraphicBlock(symbol);
  VSmartPtr<VIGraphicComponent> handle(block);
  symbol->CreateFromTemplate(id);
  block->BindAndRefresh(design);
  return handle;
}

VSmartPtr<VIGraphicComponent> CreateGraphicPort(VObject* design) {
  if (!design) return nullptr;
  const int id = design->GetSymbolTemplateId();
  if (id == 0) return nullptr;
  auto* symbol = new VInterfaceComponent();
  auto* port = new VGraphicInterface(symbol);
  VSmartPtr<VIGraphicComponent> handle(port);
  symbol->CreateFromTemplate(id);
  port->BindPort(design);
  return handle;
}

VSmartPtr<VIGraphicComponent> CreateGraphicConnection(VObject* design) {
  auto* connection = new VGraphicConnection(new VConnectionComponent());
  VSmartPtr<VIGraphicComponent> handle(connection);
  connection->BindConnection(design);
  return handle;
}

// ---- factory ----

VSmartPtr<VIGraphicComponent> CreateGraphicComponentForSymbol(Component* symbol) {
  if (!symbol) return nullptr;
  if (auto* b = dynamic_cast<VBlockComponent*>(symbol)) return VSmartPtr<VIGraphicComponent>(new VGraphicBlock(b));
  if (auto* p = dynamic_cast<VInterfaceComponent*>(symbol)) return VSmartPtr<VIGraphicComponent>(new VGraphicInterface(p));
  if (auto* c = dynamic_cast<VConnectionComponent*>(symbol)) return VSmartPtr<VIGraphicComponent>(new VGraphicConnection(c));
  return nullptr;
}

VSmartPtr<VIGraphicComponent> CreateGraphicBlockIfBlock(Component* symbol) {
  return dynamic_cast<VBlockComponent*>(symbol) ? CreateGraphicBlockWrapper(symbol) : nullptr;
}
VSmartPtr<VIGraphicComponent> CreateGraphicConnectionIfConnection(Component* symbol) {
  return dynamic_cast<VConnectionComponent*>(symbol) ? CreateGraphicConnectionWrapper(symbol) : nullptr;
}
VSmartPtr<VIGraphicComponent> CreateGraphicInterfaceIfInterface(Component* symbol) {
  return dynamic_cast<VInterfaceComponent*>(symbol) ? CreateGraphicInterface(symbol) : nullptr;
}
VSmartPtr<VIGraphicComponent> CreateGraphicBlockWrapper(Component* symbol) {
  return VSmartPtr<VIGraphicComponent>(new VGraphicBlock(symbol));
}
VSmartPtr<VIGraphicComponent> CreateGraphicConnectionWrapper(Component* symbol) {
  return VSmartPtr<VIGraphicComponent>(new VGraphicConnection(symbol));
}
VSmartPtr<VIGraphicComponent> CreateGraphicInterface(Component* symbol) {
  return VSmartPtr<VIGraphicComponent>(new VGraphicInterface(symbol));
}
