// Diagrams written by program versions 92 to 105 keyed their blocks and ports otherwise, named
// the parts of their symbols otherwise, and may show a child block inside its parent's diagram.
// The migration brings such a diagram, or a block placed on a diagram, to the current form.
#include <map>

#include "graphics/diagram/graphic_model.h"

using namespace mr::canvas;

namespace {

// Old port keys to current ones, first entry of a key kept.
using VLegacyPortKeys = std::map<QString, QString>;

bool IsMigratedVersion(std::int32_t v, bool withNewest) {
  switch (v) {
    case 92: case 93: case 94: case 98: case 102: case 103: return true;
    case 104: case 105: return withNewest;
    default: return false;
  }
}

// Takes the component out of the registry under its old key, gives it the new one and
// registers it again.
void RekeyComponent(VModelComponentManager* registry, const VSmartPtr<VIGraphicComponent>& c, const QString& oldKey,
                    const QString& newKey) {
  registry->RemoveByKey(oldKey);
  c->SetKey(newKey);
  registry->Add(c);
}

void RekeyFound(VIGraphicModel* model, const QString& oldKey, const QString& newKey) {
  if (oldKey.isEmpty()) return;
  if (auto c = model->FindGraphicComponent(oldKey)) RekeyComponent(model->GetComponentManager(), c, oldKey, newKey);
}

std::vector<VSmartPtr<VObject>> DesignPortsOf(VObject* block) {
  std::vector<VSmartPtr<VObject>> ports;
  if (block) block->CollectDesignPorts(&ports);
  return ports;
}

void BuildPortKeyMap(VBlock* owner, std::int32_t version, VLegacyPortKeys* map) {
  std::vector<VSmartPtr<VBlock>> children;
  owner->GetDesignBlocks(&children);
  for (const auto& child : children)
    for (const auto& port : DesignPortsOf(child.Get())) map->emplace(port->GetLegacyKey(version), port->GetName());
  for (const auto& port : DesignPortsOf(owner)) map->emplace(port->GetLegacyKey(version), port->GetName());
}

// Connectors take the keys of their ports' current keys; one whose ports do not map goes.
void RekeyConnections(VBlock* owner, VIGraphicModel* model, const VLegacyPortKeys& map) {
  VModelComponentManager* registry = model->GetComponentManager();
  VGraphicComponentMap copy;
  registry->CopyConnections(&copy);
  auto* diagram = dynamic_cast<VGraphicModel*>(model);
  for (const auto& [key, c] : copy) {
    auto* connection = dynamic_cast<VGraphicConnection*>(c.Get());
    if (!connection) continue;
    const auto first = connection->GetFirstEndPort(), second = connection->GetSecondEndPort();
    if (!first || !second) continue;
    const auto k1 = map.find(first->GetKey()), k2 = map.find(second->GetKey());
    if (k1 == map.end() || k2 == map.end()) {
      if (diagram && connection->PrepareDeletion(model))
        if (const int i = diagram->IndexOf(connection->GetSymbol()); i >= 0) diagram->RemoveSymbolAt(static_cast<std::size_t>(i));
      continue;
    }
    registry->RemoveByKey(key);
    registry->AddWithKey(k1->second + QLatin1Char('_') + k2->second + QLatin1Char('_') + owner->GetName(), c);
  }
}

// The block rules rename only these three; the port rules go in order, the first match wins.
QString NewBlockPartName(const QString& name) {
  if (name == u"Text1") return QStringLiteral("Name");
  if (name == u"Rectangle1") return QStringLiteral("Rectangle");
  if (name == u"Image1") return QStringLiteral("Image");
  return name;
}

QString NewPortPartName(const QString& name) {
  if (name.contains(QStringLiteral("Text"))) return QStringLiteral("Name");
  static const std::pair<const char16_t*, const char16_t*> kRenamedPortParts[] = {
      {u"Rectangle1", u"Rectangle"}, {u"Polygon1", u"Polygon"}, {u"Line1", u"LeadingLine"}, {u"Ellipse1", u"Ellipse"},
      {u"LineUp", u"Line1"},         {u"LineDown", u"Line2"},   {u"CurveLeft", u"Curve1"}, {u"CurveRight", u"Curve2"},
  };
  for (const auto& [from, to] : kRenamedPortParts)
    if (name == QStringView(from)) return QString::fromUtf16(to);
  return name;
}

void RenameBlockParts(VBlockComponent* block) {
  for (Component* c : block->Children())
    if (const QString n = c->GetName(), renamed = NewBlockPartName(n); renamed != n) c->SetName(renamed);
  block->BindSubShapes();
}

void RenamePortParts(VInterfaceComponent* port) {
  for (Component* c : port->Children())
    if (const QString n = c->GetName(), renamed = NewPortPartName(n); renamed != n) c->SetName(renamed);
  port->BindSubShapes();
}

// Kind 0 (owners without model context): ports and connectors re-keyed.
void MigrateWithoutContext(VBlock* owner, VIGraphicModel* model, std::int32_t version) {
  VLegacyPortKeys map;
  BuildPortKeyMap(owner, version, &map);
  RekeyConnections(owner, model, map);
  std::vector<VSmartPtr<VBlock>> children;
  owner->GetDesignBlocks(&children);
  for (const auto& child : children) {
    if (child->HasGraphic() == 1 && child->PeekDiagramVersion() < 104) continue;
    for (const auto& port : DesignPortsOf(child.Get())) RekeyFound(model, port->GetLegacyKey(version), port->GetName());
  }
  for (const auto& port : DesignPortsOf(owner)) RekeyFound(model, port->GetLegacyKey(version), port->GetName());
}

// Kind 1 (owners with model context): child blocks, the owner's ports (taking their side and
// template again) and the children's ports re-keyed, then the connectors.
void MigrateWithContext(VBlock* owner, VIGraphicModel* model, std::int32_t version) {
  std::vector<VSmartPtr<VBlock>> children;
  owner->GetDesignBlocks(&children);
  for (const auto& child : children) RekeyFound(model, child->GetLegacyKey(version), child->GetName());
  VLegacyPortKeys map;
  BuildPortKeyMap(owner, version, &map);
  RekeyConnections(owner, model, map);
  for (const auto& port : DesignPortsOf(owner)) {
    const QString k = port->GetLegacyKey(version);
    auto c = k.isEmpty() ? nullptr : model->FindGraphicComponent(k);
    if (!c) continue;
    RekeyComponent(model->GetComponentManager(), c, k, port->GetName());
    auto* symbol = dynamic_cast<VInterfaceComponent*>(c->GetSymbol());
    if (!symbol || c->GetKind() != 1) continue;
    const std::int32_t side = symbol->GetLocating();
    port->SetStoredSide(side == 0 || side == 1 ? side : (port->GetDirection() != 1 ? 1 : 0));
    symbol->SetTemplateId(port->GetSymbolTemplateId());
  }
  for (const auto& child : children)
    for (const auto& port : DesignPortsOf(child.Get())) RekeyFound(model, port->GetLegacyKey(version), port->GetName());
}

// A block's ports re-keyed after its design block's stored version (those the model does not
// know only on the block).
void RekeyBlockPorts(VIGraphicComponent* block, VIGraphicModel* model) {
  const VSmartPtr<VBlock> design = block->GetBoundObject().DynamicCast<VBlock>();
  if (!design) return;
  const std::int32_t v = design->PeekDiagramVersion();
  VGraphicPortMap ports;
  CollectPortsOfBlock(block, &ports);
  for (const auto& port : DesignPortsOf(design.Get())) {
    const QString k = port->GetLegacyKey(v);
    if (auto c = model->FindGraphicComponent(k)) {
      RekeyComponent(model->GetComponentManager(), c, k, port->GetName());
    } else if (auto it = ports.find(k); it != ports.end()) {
      it->second->SetKey(port->GetName());
    }
  }
}

}  // namespace

bool VVersionManager::RenameSubShapes(VIGraphicModel* model) {
  VModelComponentManager* registry = model->GetComponentManager();
  for (const auto& [key, c] : registry->Blocks())
    if (auto* b = dynamic_cast<VBlockComponent*>(c->GetSymbol())) RenameBlockParts(b);
  for (const auto& [key, c] : registry->Ports())
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c->GetSymbol())) RenamePortParts(p);
  return true;
}

bool VVersionManager::RenameBlockSubShapes(VIGraphicComponent* block) {
  auto* symbol = block ? dynamic_cast<VBlockComponent*>(block->GetSymbol()) : nullptr;
  if (!symbol) return false;
  RenameBlockParts(symbol);
  VGraphicPortMap ports;
  CollectPortsOfBlock(block, &ports);
  for (const auto& [key, p] : ports)
    if (auto* port = dynamic_cast<VInterfaceComponent*>(p->GetSymbol())) RenamePortParts(port);
  return true;
}

bool VVersionManager::MigrateDiagram(VIGraphicModel* model) {
  const VSmartPtr<VBlock> owner = model ? model->GetOwner() : nullptr;
  if (!owner) return false;
  // The flag is cleared on every way out, so that routing elsewhere is never left in its
  // migration mode.
  struct Running {
    Running() { GraphicMigrationRunning = true; }
    ~Running() { GraphicMigrationRunning = false; }
  } running;
  if (IsCurrent() || static_cast<std::uint32_t>(stored_) >= static_cast<std::uint32_t>(program_)) return false;
  switch (owner->IsModelBacked()) {
    case 0:
      if (!IsMigratedVersion(stored_, true)) return false;
      if (IsMigratedVersion(stored_, false)) MigrateWithoutContext(owner.Get(), model, stored_);
      return RenameSubShapes(model);
    case 1:
      if (!IsMigratedVersion(stored_, true)) return false;
      MigrateWithContext(owner.Get(), model, stored_);
      return RenameSubShapes(model);
    default:
      return false;
  }
}

bool VVersionManager::MigrateBlock(VIGraphicComponent* block, VIGraphicModel* model) {
  const VSmartPtr<VBlock> design = block ? block->GetBoundObject().DynamicCast<VBlock>() : nullptr;
  if (!design || !model) return false;
  // A block without a stored diagram was just built from the current templates: renaming its
  // parts after the old rules would turn an R port's wedge into a second leading line.
  const std::int32_t v = design->PeekDiagramVersion();
  if (v == 0) return false;
  const std::int32_t b = v <= 92 ? 92 : v;
  if (static_cast<std::uint32_t>(b) >= static_cast<std::uint32_t>(program_)) return false;
  struct Running {
    Running() { GraphicMigrationRunning = true; }
    ~Running() { GraphicMigrationRunning = false; }
  } running;
  if (design->IsModelBacked() == 0) {
    if (!IsMigratedVersion(b, true)) return false;
    if (IsMigratedVersion(b, false)) RekeyBlockPorts(block, model);
    return RenameBlockSubShapes(block);
  }
  return IsMigratedVersion(b, true) && RenameBlockSubShapes(block);
}
