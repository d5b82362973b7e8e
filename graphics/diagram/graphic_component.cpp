/*
 * Binds the symbols drawn on a diagram to design objects through thin wrappers for blocks, ports
 * and connectors. The binding is the symbol's client pointer, and keys, names, sides and routes
 * are read from and written to the symbol, so two wrappers on one symbol see the same data. A
 * change of port side runs from ChangeSide through Refresh, which detaches the connectors,
 * rebuilds the drawing by way of RebuildPortSymbol and BindPort, reattaches the connectors and
 * ends in SyncConnections. That last step pairs connectors with design connections by key and
 * drops those without a partner. The creation functions at the end build new symbols from design
 * objects or wrap existing ones by their dynamic type.
 */
#include "graphics/diagram/graphic_component.h"

#include <algorithm>

#include "graphics/canvas/symbol_template.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/topology_components.h"
#include "graphics/diagram/topology_symbols.h"

using namespace mr::canvas;

namespace {
// Sets the flag on the component itself and then recursively on its whole subtree; a null
// component is ignored, so callers may pass a part that does not exist.
void SetTrackingTree(Component* c, bool on) {
  if (!c) return;
  c->SetTracking(on);
  for (Component* child : c->Children()) SetTrackingTree(child, on);
}

// The diagram a top-level symbol stands on.
VGraphicModel* TopLevelDiagramOf(const Component* symbol) {
  return symbol && !symbol->ParentComponent() ? dynamic_cast<VGraphicModel*>(symbol->Model()) : nullptr;
}

// Does nothing for a null model or a symbol the model does not list. The index is tested before
// the cast because -1 as std::size_t would become a huge position.
void RemoveSymbolFromDiagram(VGraphicModel* model, Component* symbol) {
  const int index = model ? model->IndexOf(symbol) : -1;
  if (index >= 0) model->RemoveSymbolAt(static_cast<std::size_t>(index));
}
}  // namespace

// ---- base ----

VSmartPtr<VObject> VGraphicComponent::GetDesignObject() const {
  // The client is stored under a more general type, so the cast yields null when the client is not
  // a VObject.
  return symbol_ ? VSmartPtr<VObject>(dynamic_cast<VObject*>(symbol_->GetClient())) : nullptr;
}

// A wrapper whose kind_ is -1 reports no object here, even if its symbol has a client;
// GetDesignObject ignores kind_.
VSmartPtr<VObject> VGraphicComponent::GetBoundObject() const { return kind_ == -1 ? nullptr : GetDesignObject(); }

void VGraphicComponent::ClearDesignObject() {
  if (symbol_) symbol_->SetClient(nullptr);
}

// Tests the raw client pointer without a cast, so this can be true while GetDesignObject returns
// null for a client that is not a VObject.
bool VGraphicComponent::HasDesignObject() const { return symbol_ && symbol_->GetClient(); }

void VGraphicComponent::SetDesignObject(VObject* object) {
  // The caller's reference keeps the object alive while the old binding goes.
  VSmartPtr<VObject> keep(object);
  // Passing null is a way to unbind: the old client is cleared and no new one is set.
  ClearDesignObject();
  if (symbol_ && object) symbol_->SetClient(object);
}

void VGraphicComponent::UpdateDesignObject() {
  if (const VSmartPtr<VObject> o = GetDesignObject()) o->Update();
}

int VGraphicComponent::CanConnect() const {
  const VSmartPtr<VObject> o = GetDesignObject();
  return o ? o->AcceptsConnections() : 0;
}

void VGraphicComponent::SetTracking(int flag) {
  // The low byte alone decides: a flag of 1 switches tracking on, while 0x100 counts as off. The
  // whole symbol tree is set here; blocks and ports override this to reach selected parts.
  if (kind_ != -1 && symbol_) SetTrackingTree(symbol_, (flag & 0xFF) != 0);
}

// Moves a direct child to the end of the child list. It is a no-op for a nonzero flag, for a child
// without design object and for a symbol whose parent is another component.
void VGraphicComponent::BringChildToFront(VIGraphicComponent* child, int flag) {
  Component* c = child ? child->GetSymbolComponent() : nullptr;
  if (flag != 0 || !symbol_ || !c || !child->HasDesignObject() || c->ParentComponent() != symbol_) return;
  symbol_->DetachChild(c);
  symbol_->AppendChild(c);
  // Children are drawn in child order.
  double z = 0;
  // Renumbering the whole list keeps z values equal to child positions. With children A, B, C,
  // bringing A forward gives B = 0, C = 1, A = 2.
  for (Component* k : symbol_->Children()) k->setZValue(z++);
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

// Answers 1 both for a symbol that is not a port and for a port without an interface property set,
// so 1 does not prove that a direction was stored.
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

// Makes a new wrapper per call, so two results for the same block are different pointers; compare
// their symbols instead. The owning block is the one the port is registered with, which need not
// be its parent in the component tree.
VSmartPtr<VGraphicBlock> VGraphicComponent::GetOwningBlock() const {
  const VInterfaceComponent* p = PortSymbol();
  return p && p->OwningBlock() ? VSmartPtr<VGraphicBlock>(new VGraphicBlock(p->OwningBlock())) : nullptr;
}

// Goes by the component tree: the result is null for a port that stands beside its block as a
// symbol of its own, even when GetOwningBlock finds a block.
VSmartPtr<VGraphicBlock> VGraphicComponent::GetParentBlock() const {
  const VInterfaceComponent* p = PortSymbol();
  auto* parent = p ? dynamic_cast<VBlockComponent*>(p->ParentComponent()) : nullptr;
  return parent ? VSmartPtr<VGraphicBlock>(new VGraphicBlock(parent)) : nullptr;
}

// Three conditions together: the port has no parent component, its model is a VGraphicModel, and
// no block owns it. Refresh relies on this to choose between keeping the port's corner and
// snapping it to a block edge.
bool VGraphicComponent::IsDelegationPort() const {
  const VInterfaceComponent* p = PortSymbol();
  return p && !p->ParentComponent() && dynamic_cast<VGraphicModel*>(p->Model()) && !p->OwningBlock();
}

// Walks from the symbol's connection points to their links and appends to out without clearing it.
// A connector that is linked to two points of this symbol is appended twice, so callers that need
// unique connectors must filter by symbol.
void VGraphicComponent::GetConnections(std::vector<VSmartPtr<VIGraphicComponent>>* out) const {
  auto* s = dynamic_cast<SymbolComponent*>(symbol_);
  if (!s) return;
  for (PortShape* port : s->Ports())
    for (LinkComponent* l : port->Links())
      if (auto* c = dynamic_cast<VConnectionComponent*>(l)) out->push_back(VSmartPtr<VIGraphicComponent>(new VGraphicConnection(c)));
}

// Sorts the connections by what lies at the far end: mode 1 returns those whose far port has an
// owning block, any other mode returns the rest. With three complete connectors, two of them to
// block ports and one to a port without block, mode 1 gives 2 and mode 0 gives 1.
int VGraphicComponent::CountConnections(int mode) const {
  std::vector<VSmartPtr<VIGraphicComponent>> connections;
  GetConnections(&connections);
  const QString key = GetKey();
  int assembly = 0, other = 0;
  for (const auto& c : connections) {
    auto* conn = static_cast<VGraphicConnection*>(c.Get());
    const VSmartPtr<VGraphicInterface> a = conn->GetFirstEndPort(), b = conn->GetSecondEndPort();
    // A connector with a loose end is left out of both counts.
    if (!a || !b) continue;
    // The near end is recognised by its key, not by pointer, since the end ports are fresh
    // wrappers. If neither end carries this component's key, far is null and the connector falls
    // into the second count.
    const VGraphicInterface* far = a->GetKey() == key ? b.Get() : b->GetKey() == key ? a.Get() : nullptr;
    if (far && far->Port()->OwningBlock()) ++assembly;
    else ++other;
  }
  return mode == 1 ? assembly : other;
}

// Takes effect only if this wraps a block and the argument wraps a port; other combinations are
// silently ignored, as in RemovePort.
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

// True when the ports are children of the block symbol. This decides who holds them: embedded
// ports are deleted with the block's release, free-standing ones are not.
bool VGraphicComponent::HasEmbeddedPorts() const {
  const VBlockComponent* b = BlockSymbol();
  return b && b->PortsAreChildren();
}

// Adds to the map without emptying it first, and leaves it untouched when the argument is null or
// does not wrap a block.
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

// The design object is updated first, so that the image and colours applied afterwards come from
// its new state.
void VGraphicBlock::UpdateDesignObject() {
  VGraphicComponent::UpdateDesignObject();
  ApplyOwner(nullptr);
}

void VGraphicBlock::RefreshAppearance() {
  VBlockComponent* b = Block();
  b->RefreshFromDesignBlock();
  // The annotation is passed on even when empty, so an emptied design text reaches the symbol.
  // BindAndRefresh differs: there an empty text leaves the symbol's annotation alone.
  if (const VSmartPtr<VObject> design = GetDesignObject()) b->UpdateAnnotation(design->GetBlockAnnotationText());
  b->update();
}

// The parameter is not used; the image and colours are applied by the block symbol itself, and
// only while it has a client.
void VGraphicBlock::ApplyOwner(VObject*) {
  if (!HasDesignObject()) return;
  Block()->ApplyDesignImage();
  Block()->ApplyDesignColours();
}

void VGraphicBlock::CollectChildren(std::vector<VSmartPtr<VIGraphicComponent>>* out) const {
  // Guards against duplicates: a connector joining two ports of this same block is reached from
  // both, but must be handed out once.
  std::vector<const Component*> seen;
  const auto add = [&](Component* symbol) {
    if (std::find(seen.begin(), seen.end(), symbol) != seen.end()) return;
    seen.push_back(symbol);
    if (auto c = CreateGraphicComponentForSymbol(symbol)) out->push_back(c);
  };
  VBlockComponent* b = Block();
  for (VInterfaceComponent* p : b->PortSet()) {
    // Embedded ports belong to the block symbol and are not listed as separate children, yet their
    // connectors still are.
    if (!b->PortsAreChildren()) add(p);
    for (VConnectionComponent* c : p->ConnectionsOfPort()) add(c);
  }
}

// With null the block is unbound and its key, name and annotation stay as they were. Otherwise the
// key and header name are overwritten from the design object.
void VGraphicBlock::BindAndRefresh(VObject* design) {
  SetDesignObject(design);
  if (!design) return;
  Block()->SetKey(design->GetKeyText());
  Block()->SetHeaderName(design->GetDisplayText());
  if (const QString note = design->GetBlockAnnotationText(); !note.isEmpty()) Block()->UpdateAnnotation(note);
}

void VGraphicBlock::Refresh(VGraphicModel* model) {
  if (!model) return;
  const VSmartPtr<VBlock> owner = model->GetOwner();
  UpdateTexts();
  SyncConnections(model);
}

void VGraphicBlock::SyncConnections(VGraphicModel* model) {
  if (!model) return;
  VGraphicPortMap ports;
  CollectPortsOfBlock(this, &ports);
  for (const auto& [key, port] : ports) port->SyncConnections(model);
}

// Covers the header and the body with their subtrees, not the ports, which have their own
// SetTracking.
void VGraphicBlock::SetTracking(int flag) {
  const bool on = (flag & 0xFF) != 0;
  SetTrackingTree(Block()->Header(), on);
  SetTrackingTree(Block()->Body(), on);
}

// Returns false when the sheet's owner refuses to drop the design object, and then ports and
// binding are untouched. Without a model or owner it returns true and changes nothing. The ports
// are released only after the design side has agreed.
bool VGraphicBlock::RemoveFromDesign(VGraphicModel* model) {
  const VSmartPtr<VBlock> owner = model ? model->GetOwner() : nullptr;
  if (!owner) return true;
  if (const VSmartPtr<VObject> design = GetDesignObject())
    if (!owner->RemoveDesignChild(design.Get())) return false;
  ReleasePorts();
  ClearDesignObject();
  return true;
}

void VGraphicBlock::ReleasePorts() {
  VBlockComponent* b = Block();
  // A copy of the set, because RemovePort below changes the block's own list during the loop.
  const std::vector<VInterfaceComponent*> ports = b->PortSet();
  for (VInterfaceComponent* p : ports) {
    const bool embedded = b->PortsAreChildren();
    // Detached before the delete, so the block's child list does not keep a pointer to a destroyed
    // port.
    if (embedded) b->DetachChild(p);
    b->RemovePort(p);
    if (embedded) delete p;  // an embedded port has no other holder
  }
}

namespace {
// The frame and the name text among a block template's parts (older templates name them
// "Rectangle1" and "Text1").
bool IsBlockFramePart(const Component* c) { return c->GetName() == u"Rectangle1" || c->GetName() == u"Rectangle"; }
bool IsBlockNamePart(const Component* c) { return c->GetName() == u"Text1" || c->GetName() == u"Name"; }
Component* BlockFramePartOf(const Component* symbol) {
  for (Component* c : symbol->Children())
    if (IsBlockFramePart(c)) return c;
  return nullptr;
}
}  // namespace

// Exchanges the block's drawing for that of the design object's template while keeping its place
// and size. The template is built in a temporary block first, so a failed build returns before the
// existing symbol has been touched.
void VGraphicBlock::RebuildFromTemplate() {
  const VSmartPtr<VObject> design = GetDesignObject();
  if (!design) return;
  VBlockComponent* b = Block();
  const QRect before = b->Bounds();
  VBlockComponent fresh;
  if (!fresh.CreateFromTemplate(design->GetSymbolTemplateId())) return;
  if (b->PortsAreChildren()) {
    // Only the frame and the name survive; they keep the size the old frame had.
    QRect oldFrame;
    std::vector<Component*> drop;
    for (Component* c : b->Children()) {
      // Port children stay in the block; the other children are gathered in drop and deleted after
      // the loop, since detaching them here would alter the list being walked.
      if (dynamic_cast<VInterfaceComponent*>(c)) continue;
      if (IsBlockFramePart(c) && oldFrame.isNull()) oldFrame = c->Bounds();
      drop.push_back(c);
    }
    for (Component* c : drop) {
      b->DetachChild(c);
      delete c;
    }
    // When an old frame was found, before.left() + dx is simply its left edge. The block's bounds
    // can start further left than the frame, for instance where ports stick out, so the two edges
    // must be told apart.
    const int dx = (oldFrame.isNull() ? 0 : oldFrame.left()) - before.left();
    const Component* frame = BlockFramePartOf(&fresh);
    const QRect templateFrame = frame ? frame->Bounds() : QRect();
    // An old frame 200 wide over a template frame 100 wide gives sx = 2. Without an old frame, or
    // with a template frame of no width, the factor stays 1.0, which also avoids a division by
    // zero; sy works the same way for the height.
    const double sx = oldFrame.isNull() || templateFrame.width() <= 0 ? 1.0 : double(oldFrame.width()) / templateFrame.width();
    const double sy = oldFrame.isNull() || templateFrame.height() <= 0 ? 1.0 : double(oldFrame.height()) / templateFrame.height();
    const std::vector<Component*> kids = fresh.Children();
    for (Component* c : kids) {
      const bool isFrame = IsBlockFramePart(c);
      if (!isFrame && !IsBlockNamePart(c)) continue;
      // Detaching hands the part over: fresh is destroyed at the end of this method and must no
      // longer list a component that now belongs to b.
      fresh.DetachChild(c);
      c->Translate(before.left() + dx, before.top());
      // The name is stretched in width with the frame but keeps its template height. The scaling
      // centre is the corner the part was just moved to, so that corner stays fixed.
      c->ScaleAbout(sx, isFrame ? sy : 1.0, QPointF(before.left() + dx, before.top()));
      b->AppendChild(c);
    }
  } else {
    // Here the ports are not children of the block, so the entire child list can be replaced.
    const std::vector<Component*> old = b->Children();
    for (Component* c : old) {
      b->DetachChild(c);
      delete c;
    }
    const std::vector<Component*> kids = fresh.Children();
    for (Component* c : kids) {
      fresh.DetachChild(c);
      b->AppendChild(c);
    }
    b->BindSubShapes();
    // Geometry is kept in canvas units: the new parts take the old place and size.
    const QRect now = b->Bounds();
    // Move first, scale second: the scaling is about the old top left corner, which the new
    // drawing must already share. A block that was 120 x 60 with a template of 60 x 30 is scaled
    // by 2 both ways. The qualified calls run the SymbolComponent versions and bypass any override
    // in the block class.
    b->SymbolComponent::Translate(before.left() - now.left(), before.top() - now.top());
    if (now.width() > 0 && now.height() > 0 && now.size() != before.size())
      b->SymbolComponent::ScaleAbout(double(before.width()) / now.width(), double(before.height()) / now.height(),
                                     QPointF(before.topLeft()));
  }
  // Reached from both branches: the sub-shape bindings must refer to the new parts before the
  // bounds are recomputed and the texts are laid out in them.
  b->BindSubShapes();
  b->InvalidateBounds();
  b->RefreshTexts();
  b->update();
}

QString VGraphicInterface::GetKey() const { return Port()->GetKey(); }
// The key is stored as the port's name, and VGraphicConnection::GetKey builds connector keys from
// these names. Renaming a port therefore changes the keys of its connectors.
void VGraphicInterface::SetKey(const QString& key) { Port()->SetName(key); }
QString VGraphicInterface::GetName() const { return Port()->GetLabelText(); }
void VGraphicInterface::SetName(const QString& name) { Port()->SetLabelText(name); }
// A port inside another component reports its label's rectangle when it has a label; a
// free-standing port reports its full bounds.
QRect VGraphicInterface::GetBounds() const {
  VInterfaceComponent* p = Port();
  if (p->ParentComponent() && p->Label()) return p->Label()->Bounds();
  return p->Bounds();
}
void VGraphicInterface::EnsureProperties() { Port()->EnsureProperties(); }
void VGraphicInterface::UpdateTexts() { Port()->SetLabelText(Port()->GetLabelText()); }

void VGraphicInterface::RefreshAppearance() {
  VInterfaceComponent* p = Port();
  p->RefreshFromDesignPort();
  if (const VSmartPtr<VObject> design = GetDesignObject()) {
    // An empty design label keeps the text shown so far, whereas the annotation below is replaced
    // even by an empty one.
    if (const QString label = design->GetLabelText(); !label.isEmpty()) p->SetLabelText(label);
    p->UpdateAnnotation(design->GetAnnotationText());
  }
  p->update();
}

void VGraphicInterface::ApplyOwner(VObject*) {
  if (HasDesignObject()) Port()->ApplyDesignColours();
}

void VGraphicInterface::CollectChildren(std::vector<VSmartPtr<VIGraphicComponent>>* out) const {
  for (VConnectionComponent* c : Port()->ConnectionsOfPort()) out->push_back(CreateGraphicComponentForSymbol(c));
}

// Copies the design port's data onto the symbol: side, included flag, label, key, template id,
// visible sub-shapes, colours and annotation. The side comes from the design object and overwrites
// the symbol's, so a new side has to be stored in the design before this runs.
void VGraphicInterface::BindPort(VObject* design) {
  if (!design) return;
  // Rebinding the same object is skipped, so the client is not cleared and set again for nothing.
  if (GetDesignObject().Get() != design) SetDesignObject(design);
  VInterfaceComponent* p = Port();
  VInterfaceProperties* props = p->EnsureProperties();
  props->locating = static_cast<std::uint32_t>(design->GetStoredSide());
  props->snap = design->GetIncludedFlag();
  // The label text, else the display text (laid out once).
  const QString label = design->GetLabelText();
  p->SetLabelText(label.isEmpty() ? design->GetDisplayText() : label);
  p->SetName(design->GetKeyText());
  const int id = design->GetSymbolTemplateId();
  // A template id the symbol already has is kept; the design's id fills in only where the symbol
  // has -1 and the design offers a nonzero one.
  if (p->GetTemplateId() == -1 && id != 0) p->SetTemplateId(id);
  p->ShowSubShapes(design->GetSubShapeMask());
  p->ApplyDesignColours();
  // The design's text when it has one; a symbol's own annotation stays otherwise.
  if (const QString note = design->GetAnnotationText(); !note.isEmpty()) p->UpdateAnnotation(note);
}

void VGraphicInterface::SetTracking(int flag) {
  // Every part the port shows, each with its children.
  for (Component* c : Port()->Children()) SetTrackingTree(c, (flag & 0xFF) != 0);
}

// Replaces the port's drawing by that of the right template, then restores texts and design data
// on the new parts. If no template is found, the port keeps its present drawing. The placement
// value is handed on to the design object's choice of template and has no effect without one.
void VGraphicInterface::RebuildPortSymbol(int placement) {
  VInterfaceComponent* p = symbol_ ? Port() : nullptr;
  if (!p) return;
  const VSmartPtr<VObject> design = GetDesignObject();
  int id = 0;
  if (design) {
    id = design->GetPlacedSymbolTemplateId(placement);
  } else {
    // Without design port: the drawing of the template shown so far, for the side it stands on.
    id = p->GetTemplateId() != -1 ? p->GetTemplateId() : p->GetShownTemplateId();
    const int side = p->GetLocating(), drawn = SymbolTemplatePortSide(id);
    // Applies to sides 0 and 1: a port on side 1 whose template is drawn for side 0 gets the
    // mirrored template. A drawn side of -1 leaves the id as it is.
    if ((side == 0 || side == 1) && drawn != -1 && drawn != side) id = MirroredSymbolTemplate(id);
  }
  if (id == 0 || !HasSymbolTemplate(id)) return;
  // Without design object, a port that had no template id of its own keeps it that way; the id
  // taken from the shown template is used for drawing but not recorded.
  if (design || p->GetTemplateId() != -1) p->SetTemplateId(id);
  p->CreateFromTemplate(id);
  p->SetLabelText(p->GetLabelText());
  // Must follow CreateFromTemplate, because the label, the sub-shape mask and the colours are
  // applied to the parts just created. The label and annotation are placed after their texts are
  // final.
  if (design) BindPort(design.Get());
  p->PlaceLabel();
  p->PlaceAnnotation();
  p->update();
}

// Connects the loose end of a connector to this symbol's first connection point. If both ends are
// attached or both are loose, nothing is attached, as it would be unclear which end is meant.
void VGraphicInterface::ReattachConnection(VIGraphicComponent* connection) {
  auto* c = connection ? dynamic_cast<VConnectionComponent*>(connection->GetSymbol()) : nullptr;
  PortShape* port = Port()->FirstPort();
  if (!c || !port) return;
  auto* shape = dynamic_cast<VOrthogonalLinkShape*>(c->Shape());
  if (shape) {
    shape->RememberRoute(shape->vertices);
    // keepRoute is raised just for the attach call and lowered right after; the route is
    // remembered before and again afterwards, so the remembered copy matches the vertices the
    // attach left behind.
    shape->keepRoute = 1;
  }
  if (c->Source() && !c->Target()) c->AttachTarget(port);
  else if (c->Target() && !c->Source()) c->AttachSource(port);
  if (shape) {
    shape->RememberRoute(shape->vertices);
    shape->keepRoute = 0;
  }
}

// Rebuilds the port and reconnects its connectors. The connectors are collected first because they
// are found through the links that are cut next; place and attach height are also read before the
// rebuild changes the bounds.
void VGraphicInterface::Refresh(VGraphicModel* model) {
  VInterfaceComponent* p = Port();
  std::vector<VSmartPtr<VIGraphicComponent>> connections;
  GetConnections(&connections);
  // The connectors let go of the old connection ports; they are attached to the new one below.
  for (PortShape* k : p->Ports()) {
    // A copy, since detaching changes the port's link list while the loop runs. Both ends are
    // tested, so a connector with its two ends on k is freed completely.
    const std::vector<LinkComponent*> links = k->Links();
    for (LinkComponent* l : links) {
      if (l->Source() == k) l->DetachSource();
      if (l->Target() == k) l->DetachTarget();
    }
  }
  const bool delegation = IsDelegationPort();
  const QPoint corner = p->Bounds().topLeft();
  const int height = p->AttachPoint().y();
  // The direction is written before the rebuild; BindPort does not set it.
  if (const VSmartPtr<VObject> design = GetDesignObject()) p->EnsureProperties()->direction = design->GetPortClass();
  RebuildPortSymbol(delegation ? 1 : 0);
  if (delegation) {
    const QPoint now = p->Bounds().topLeft();
    // A delegation port has no block edge to sit on, so its old top left corner is the reference
    // and is restored exactly.
    p->Translate(corner.x() - now.x(), corner.y() - now.y());
  } else if (VBlockComponent* block = p->OwningBlock()) {
    const QPoint a = p->AttachPoint();
    const QRect area = block->BodyRect();
    const int side = GetPortSide();
    // Puts the attach point on the body's edge: the left one for side 0, the right one for side 1.
    // With a body at 100 that is 80 wide, side 1 and an attach point at x = 170, the shift is 180
    // - 170 = 10. Other sides are not moved horizontally, and the y shift restores the old attach
    // height.
    const int x = side == 0 ? area.left() - a.x() : side == 1 ? area.left() + area.width() - a.x() : 0;
    p->Translate(x, height - a.y());
    if (model) model->SetModified(true);
  }
  p->PlaceAnnotation();
  for (const auto& c : connections) {
    ReattachConnection(c.Get());
    auto* link = static_cast<VConnectionComponent*>(c->GetSymbol());
    // Rerouting comes after reattaching and after the port has its final place; clamping comes
    // last because the new route may leave the canvas.
    link->Reroute();
    if (model && !model->CanvasSize().isEmpty()) {
      // QRect::right() is left + width - 1, hence the added 1: a canvas of 800 x 600 gives a
      // rectangle whose right() is 800 and bottom() 600.
      const QRect r(QPoint(0, 0), model->CanvasSize());
      link->ClampRoute(QRect(r.left(), r.top(), r.width() + 1, r.height() + 1));
    }
  }
  // Done last because a connector's key is built from both end ports and would fall back to the
  // stored key while an end is loose.
  SyncConnections(model);
}

// Matches this port's connectors with the design connections on the sheet. An equal key binds
// directly; a key equal to one of the reordered forms binds too, and the connector then takes over
// the design's key and is registered anew. A connector left without match is removed from the
// design and then from the diagram.
void VGraphicInterface::SyncConnections(VGraphicModel* model) {
  const VSmartPtr<VObject> design = GetDesignObject();
  if (!model || !design) return;
  const VSmartPtr<VBlock> sheet = model->GetOwner();
  std::vector<VSmartPtr<VIGraphicComponent>> found;
  GetConnections(&found);
  // One handle per connector (a connector on two ports of this symbol is met twice).
  std::vector<VSmartPtr<VIGraphicComponent>> graphic;
  for (const auto& c : found)
    if (std::none_of(graphic.begin(), graphic.end(), [&](const auto& g) { return g->GetSymbol() == c->GetSymbol(); }))
      graphic.push_back(c);
  std::vector<VSmartPtr<VObject>> designed;
  design->GetDesignConnections(sheet.Get(), &designed);
  for (const auto& c : graphic) {
    const QString key = c->GetKey();
    const QString older[] = {SwapFirstTwoKeyFields(key), RotateKeyFieldsLeft(key), RotateKeyFieldsRight(key),
                             SwapKeyFieldPairs(key)};
    bool matched = false;
    for (auto it = designed.begin(); it != designed.end(); ++it) {
      const QString dkey = (*it)->GetKeyText();
      if (dkey == key) {
        c->SetDesignObject(it->Get());
        c->GetSymbol()->update();
      } else if (std::find(std::begin(older), std::end(older), dkey) != std::end(older)) {
        VModelComponentManager* manager = model->GetComponentManager();
        manager->RemoveByKey(c->GetStoredKey());
        c->SetDesignObject(it->Get());
        c->SetKey(dkey);
        manager->Add(c);
      } else {
        continue;
      }
      // A design connection is used up by its first match, so a second connector cannot bind to
      // it. The erase invalidates the iterator, which is why the loop must be left straight away.
      designed.erase(it);
      matched = true;
      break;
    }
    // The symbol leaves the diagram only if RemoveFromDesign agreed; on false it stays visible.
    if (!matched && c->RemoveFromDesign(model)) RemoveSymbolFromDiagram(model, c->GetSymbol());
  }
  // The design connections left get their connectors when the diagram is brought up to date
  // with its sheet.
}

void VGraphicInterface::ChangeSide(int side) {
  VInterfaceComponent* p = symbol_ ? Port() : nullptr;
  if (!p) return;
  // Stored in the design object first: Refresh leads to BindPort, which copies the stored side
  // back to the symbol and would otherwise undo the change. SetPortSide is still needed for ports
  // without design object.
  if (const VSmartPtr<VObject> design = GetDesignObject()) design->SetStoredSide(side);
  SetPortSide(side);
  Refresh(dynamic_cast<VGraphicModel*>(p->Model()));
}

void VGraphicInterface::FlipSide() {
  if (!symbol_ || !TopLevelDiagramOf(symbol_)) return;
  // Side 0 becomes 1; side 1 and other values become 0. Ports nested in another component, or not
  // on a VGraphicModel, are left alone by the test above.
  ChangeSide(GetPortSide() == 0 ? 1 : 0);
}

// Removes the design port from whatever holds it and unbinds the symbol. Without a model or sheet
// owner it returns true and does nothing. When the holder is missing or refuses, it returns false
// and the symbol is unchanged.
bool VGraphicInterface::RemoveFromDesign(VGraphicModel* model) {
  const VSmartPtr<VBlock> owner = model ? model->GetOwner() : nullptr;
  if (!owner) return true;
  VInterfaceComponent* p = Port();
  auto* parentBlock = dynamic_cast<VBlockComponent*>(p->ParentComponent());
  const VSmartPtr<VObject> design = GetDesignObject();
  if (design) {
    // The holder is looked up in order: the owning block's design object, then that of the parent
    // block, and the sheet's owner only for a port with neither block.
    VSmartPtr<VObject> holder;
    if (p->OwningBlock()) holder = VGraphicBlock(p->OwningBlock()).GetDesignObject();
    else if (parentBlock) holder = VGraphicBlock(parentBlock).GetDesignObject();
    else holder = owner;
    if (!holder || !holder->RemoveDesignChild(design.Get())) return false;
    if (parentBlock && !p->OwningBlock()) {
      ClearDesignObject();
      parentBlock->RemovePort(p);
    }
  } else if (parentBlock) {
    parentBlock->RemovePort(p);
    // False does not mean that nothing happened here: an embedded port without design object has
    // already been taken off its parent block.
    return false;
  }
  ClearDesignObject();
  if (VBlockComponent* b = p->OwningBlock()) b->RemovePort(p);
  return true;
}

// ---- connection ----

namespace {
VGraphicModel* DiagramOf(const Component* symbol) { return symbol ? dynamic_cast<VGraphicModel*>(symbol->Model()) : nullptr; }

// True if consecutive points share an x or a y: (0,0), (10,0), (10,5) passes, while (0,0), (10,5)
// does not. An empty route or a single point passes as well.
bool IsRectilinear(const QPolygon& v) {
  for (int i = 1; i < v.size(); ++i)
    if (v[i].x() != v[i - 1].x() && v[i].y() != v[i - 1].y()) return false;
  return true;
}
}  // namespace

// Builds the key from first port name, second port name and owner name: ports P1 and P2 on an
// owner named Main give "P1_P2_Main". The order of the ends matters, so reversing a connector
// changes its key. If an end or the owner is missing, the stored key is returned.
QString VGraphicConnection::GetKey() const {
  const VSmartPtr<VGraphicInterface> a = GetFirstEndPort(), b = GetSecondEndPort();
  if (!a || !b) return Connection()->GetKey();
  VGraphicModel* model = DiagramOf(Connection());
  const VSmartPtr<VBlock> owner = model ? model->GetOwner() : nullptr;
  if (!owner) return Connection()->GetKey();
  const QString key = a->Port()->GetName() + u'_' + b->Port()->GetName() + u'_' + owner->GetName();
  // Although the method is const, the built key is written to the symbol, so a later GetStoredKey
  // returns this value.
  Connection()->SetKey(key);
  return key;
}

QString VGraphicConnection::GetStoredKey() const { return Connection()->GetKey(); }
QString VGraphicConnection::GetAuxKey() const {
  const VSmartPtr<VObject> design = GetDesignObject();
  return design ? design->GetName() : QString();
}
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

// Swaps source and target and turns the point list round, so the drawn path stays the same but
// runs the other way. A connector with a loose end is left as it is.
void VGraphicConnection::ReverseConnection() {
  VConnectionComponent* c = symbol_ ? Connection() : nullptr;
  if (!c || !c->Source() || !c->Target()) return;
  // Both ends are saved before detaching, after which the connector no longer knows them.
  PortShape* first = c->Source();
  PortShape* second = c->Target();
  c->DetachSource();
  c->DetachTarget();
  QPolygon reversed = c->Vertices();
  std::reverse(reversed.begin(), reversed.end());
  c->AttachSource(second);
  c->AttachTarget(first);
  // Set after both attaches, so the reversed points are what remains, whatever the attaching did
  // to the route.
  c->SetVertices(reversed);
}

// Turns a plain orthogonal shape into a VOrthogonalLinkShape with the same points and properties.
// A connector that already has this type is just rerouted if a segment is slanted; shapes of other
// classes are kept.
void VGraphicConnection::ConvertLinkShape() {
  VConnectionComponent* c = Connection();
  if (dynamic_cast<VOrthogonalLinkShape*>(c->Shape())) {
    if (!IsRectilinear(c->Vertices())) c->Reroute();
    return;
  }
  if (c->Shape() && c->Shape()->GetClassInfo().name == std::string_view("CanvasOrthogonalLinkShape")) {
    auto shape = std::make_unique<VOrthogonalLinkShape>();
    // Points and properties are copied before SetShape, which replaces the shape they are read
    // from.
    shape->vertices = c->Shape()->vertices;
    for (const auto& [id, v] : c->Shape()->props.Values()) shape->props.Set(id, v);
    c->SetShape(std::move(shape));
    if (!IsRectilinear(c->Vertices())) c->Reroute();
    // Remembered after the possible reroute, so the stored route is the rectilinear one.
    if (auto* s = static_cast<VOrthogonalLinkShape*>(c->Shape())) s->RememberCurrentRoute();
  }
  c->InvalidateBounds();
}

// Renews the connector's entry in the component manager; it needs a design object and a diagram.
// The old entry is looked up under the built key and, failing that, under the form with the first
// two fields swapped.
void VGraphicConnection::Reregister() {
  VGraphicModel* model = DiagramOf(Connection());
  const VSmartPtr<VObject> design = GetDesignObject();
  if (!design || !model) return;
  VModelComponentManager* manager = model->GetComponentManager();
  const QString key = GetKey();
  if (manager->Contains(key)) manager->RemoveByKey(key);
  else if (const QString swapped = SwapFirstTwoKeyFields(key); manager->Contains(swapped)) manager->RemoveByKey(swapped);
  // Must come after GetKey above, which writes its own result into the symbol and would overwrite
  // this name.
  Connection()->SetKey(design->GetName());
  manager->Add(VSmartPtr<VIGraphicComponent>(new VGraphicConnection(Connection())));
}

// Keeps the route inside the canvas. Connectors without design object are not touched, and an
// empty canvas size is skipped, as there is no area to clamp to.
void VGraphicConnection::ClampToParent() {
  VGraphicModel* model = DiagramOf(Connection());
  if (!HasDesignObject() || !model) return;
  const QRect r(QPoint(0, 0), model->CanvasSize());
  if (r.isEmpty()) return;
  // The parent's right and bottom edges are inside the clamp (x at most left + width).
  Connection()->ClampRoute(QRect(r.left(), r.top(), r.width() + 1, r.height() + 1));
}

// The answer is true in either case; the binding is cut only when the model has an owner.
bool VGraphicConnection::PrepareDeletion(VIGraphicModel* model) {
  if (model && model->GetOwner()) ClearDesignObject();
  return true;
}

// A null design object keeps the present binding; use ClearDesignObject to unbind.
void VGraphicConnection::BindConnection(VObject* design) {
  if (design) SetDesignObject(design);
}

void VGraphicConnection::UpdateSymbol(VIGraphicModel*) {
  if (!symbol_) return;
  if (const VSmartPtr<VObject> design = GetDesignObject()) Connection()->BindDesignConnection(design.Get());
}

void VGraphicConnection::ApplyDesignObject(VObject*) {
  if (symbol_) Connection()->RefreshFromDesignConnection();
}

void VGraphicConnection::Refresh(VGraphicModel* model) { UpdateSymbol(model); }

// The sheet's owner must release the design connection first; if it refuses, the symbol stays
// bound and false is returned. Removing the symbol from the diagram is up to the caller, as in
// SyncConnections.
bool VGraphicConnection::RemoveFromDesign(VGraphicModel* model) {
  const VSmartPtr<VBlock> owner = model ? model->GetOwner() : nullptr;
  if (!owner) return true;
  if (const VSmartPtr<VObject> design = GetDesignObject())
    if (!owner->RemoveDesignChild(design.Get())) return false;
  ClearDesignObject();
  return true;
}

// Brings a connector loaded from an older stored version up to date; one without design object is
// skipped. The steps build on each other: the shape is converted before the clamp, so a route
// changed by the conversion is clamped as well. Versions not listed, such as 95, need no step
// here.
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

namespace {
// A block drawn from its design object's template; bindFirst hands the design object to the symbol
// before the template builds it (a design object that may be asked while the parts are made).
VSmartPtr<VIGraphicComponent> NewTemplateBlock(VObject* design, bool bindFirst) {
  if (!design) return nullptr;
  const int id = design->GetSymbolTemplateId();
  if (id == 0) return nullptr;
  auto* symbol = new VBlockComponent();
  auto* block = new VGraphicBlock(symbol);
  // The handle takes hold of the wrapper before the symbol is built and bound, so it is
  // reference-counted during those calls.
  VSmartPtr<VIGraphicComponent> handle(block);
  if (bindFirst) {
    // The design block's own stored symbol, else its template, with its image and colours.
    block->SetDesignObject(design);
    symbol->BuildSymbol();
  } else {
    symbol->CreateFromTemplate(id);
  }
  // Run in both modes: with bindFirst it sets the same object again, otherwise this is the first
  // binding. It also fills in key, name and annotation, which need the parts built above.
  block->BindAndRefresh(design);
  return handle;
}
}  // namespace

VSmartPtr<VIGraphicComponent> CreateGraphicBlock(VObject* design) { return NewTemplateBlock(design, true); }

VSmartPtr<VIGraphicComponent> CreateGraphicBlockFromTemplate(VObject* design) { return NewTemplateBlock(design, false); }

// Returns null without a design object or when its template id is 0. The template is built before
// BindPort, which puts the label, colours and sub-shape mask on the finished parts.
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

// Unlike the block and port creators, this accepts null and then returns a connector that is not
// bound to a design object.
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
  // The symbols of topologies and sequence views (the parts of a sequence block have no wrapper).
  if (const int kind = TopologyWrapperKind(symbol); kind >= 0) return CreateTopologyComponent(symbol, kind);
  return nullptr;
}

// This and the next two functions filter by dynamic type: a null symbol or one of another class
// yields null instead of a wrapper of the wrong kind.
VSmartPtr<VIGraphicComponent> CreateGraphicBlockIfBlock(Component* symbol) {
  return dynamic_cast<VBlockComponent*>(symbol) ? CreateGraphicBlockWrapper(symbol) : nullptr;
}
VSmartPtr<VIGraphicComponent> CreateGraphicConnectionIfConnection(Component* symbol) {
  return dynamic_cast<VConnectionComponent*>(symbol) ? CreateGraphicConnectionWrapper(symbol) : nullptr;
}
VSmartPtr<VIGraphicComponent> CreateGraphicInterfaceIfInterface(Component* symbol) {
  return dynamic_cast<VInterfaceComponent*>(symbol) ? CreateGraphicInterface(symbol) : nullptr;
}
// The three functions from here on wrap without looking at the type, so the caller must already
// know that the symbol fits; the filtering variants above do that test first.
VSmartPtr<VIGraphicComponent> CreateGraphicBlockWrapper(Component* symbol) {
  return VSmartPtr<VIGraphicComponent>(new VGraphicBlock(symbol));
}
VSmartPtr<VIGraphicComponent> CreateGraphicConnectionWrapper(Component* symbol) {
  return VSmartPtr<VIGraphicComponent>(new VGraphicConnection(symbol));
}
VSmartPtr<VIGraphicComponent> CreateGraphicInterface(Component* symbol) {
  return VSmartPtr<VIGraphicComponent>(new VGraphicInterface(symbol));
}
