#include "graphics/diagram/topology_components.h"

#include "graphics/diagram/topology_symbols.h"

using namespace mr::canvas;

namespace {
// Kinds 0 and 2 to 9 in order: key property, whether a shape, the part giving the bounds.
struct VTopologyKind {
  int keyProperty;
  int shape;
  const char16_t* boundsPart;
};
const VTopologyKind* TopologyKindOf(int kind) {
  static const VTopologyKind kinds[] = {
      {kSequenceBlockKey, 1, nullptr},      {0, 0, nullptr},
      {kSequenceConnectionKey, 0, nullptr}, {kNetworkEcuKey, 1, u"NT_ECU_Body"},
      {kNetworkNodeKey, 0, nullptr},        {kNetworkClusterKey, 1, nullptr},
      {kTopologyEcuKey, 1, u"ECUT_ECU_Text"}, {kTopologyDeviceKey, 1, u"ECUT_Device_Text"},
      {kTopologyPinKey, 1, nullptr},        {kTopologyPinConnectorKey, 0, nullptr},
  };
  return kind >= 0 && kind <= 9 && kind != 1 ? &kinds[kind] : nullptr;
}
}  // namespace

int VTopologyGraphicComponent::KeyProperty() const { return TopologyKindOf(kind_)->keyProperty; }

namespace {
// The property set answering the id on the symbol: the symbol's own, or null for a symbol that
// keeps the value as a plain property.
VTopologyProperties* TopologySetOf(Component* symbol, int id) {
  return symbol ? dynamic_cast<VTopologyProperties*>(symbol->Properties().FindSet(id)) : nullptr;
}
}  // namespace

QString VTopologyGraphicComponent::GetKey() const {
  if (VTopologyProperties* set = TopologySetOf(symbol_, KeyProperty())) return set->guid;
  return symbol_ ? symbol_->Properties().GetString(KeyProperty()) : QString();
}

void VTopologyGraphicComponent::SetKey(const QString& key) {
  if (VTopologyProperties* set = TopologySetOf(symbol_, KeyProperty())) set->guid = key;
  else if (symbol_) symbol_->Properties().Set(KeyProperty(), key);
}

int VTopologyGraphicComponent::IsNode() const { return TopologyKindOf(kind_)->shape; }

QRect VTopologyGraphicComponent::GetBounds() const {
  if (!symbol_) return {};
  if (const char16_t* part = TopologyKindOf(kind_)->boundsPart) {
    const Component* c = symbol_->FindChildByName(QString::fromUtf16(part));
    return c ? c->Bounds() : QRect();
  }
  QRect r = symbol_->Bounds();
  // A cluster drawn as a line keeps an extent one can hit.
  if (kind_ == 5 && r.height() < 2) r.adjust(0, -2, 0, 2);
  return r;
}

int VGraphicSequenceBlock::GetOrderIndex() const {
  if (VTopologyProperties* set = TopologySetOf(symbol_, kSequenceBlockOrderIndex)) return static_cast<int>(set->value);
  return symbol_ ? symbol_->Properties().GetInt(kSequenceBlockOrderIndex) : 0;
}
void VGraphicSequenceBlock::SetOrderIndex(int index) {
  if (VTopologyProperties* set = TopologySetOf(symbol_, kSequenceBlockOrderIndex)) set->value = static_cast<std::uint32_t>(index);
  else if (symbol_) symbol_->Properties().Set(kSequenceBlockOrderIndex, std::int32_t{index});
}

VSmartPtr<VIGraphicComponent> CreateTopologyComponent(Component* symbol, int kind) {
  if (!symbol) return nullptr;
  if (kind == 0) return VSmartPtr<VIGraphicComponent>(new VGraphicSequenceBlock(symbol));
  if (kind < 2 || kind > 9) return nullptr;
  return VSmartPtr<VIGraphicComponent>(new VTopologyGraphicComponent(symbol, kind));
}
