#pragma once
// The graphic components of the symbols of sequence views and of network and ECU topologies,
// which stored diagrams may hold. Each keeps its identity in a text property of its symbol;
// nothing in the program builds these symbols interactively.
#include "graphics/diagram/graphic_component.h"

// Key property ids of the symbols, by kind.
enum VTopologyKeyProperty {
  kSequenceBlockKey = 65937, kSequenceBlockOrderIndex = 65938, kSequenceConnectionKey = 66037,
  kNetworkEcuKey = 66137, kNetworkNodeKey = 66177, kNetworkClusterKey = 66157, kTopologyEcuKey = 66297,
  kTopologyDeviceKey = 66237, kTopologyPinKey = 66257, kTopologyPinConnectorKey = 66277,
};

// A wrapper of one of these kinds: its key is its symbol's key property; it is a shape (IsNode)
// unless it joins others (connections, nodes, pin connectors); its bounds are those of a named
// part where the kind has one.
class VTopologyGraphicComponent : public VGraphicComponent {
 public:
  VTopologyGraphicComponent(mr::canvas::Component* symbol, int kind) : VGraphicComponent(symbol, kind) {}
  QString GetKey() const override;
  void SetKey(const QString& key) override;
  int IsNode() const override;
  QRect GetBounds() const override;
  int KeyProperty() const;
};

class VGraphicSequenceBlock : public VTopologyGraphicComponent {
 public:
  explicit VGraphicSequenceBlock(mr::canvas::Component* s) : VTopologyGraphicComponent(s, 0) {}
  int GetOrderIndex() const;
  void SetOrderIndex(int index);
};

// The wrapper of the kind (0 a sequence block, 2 a sequence connection, 3 to 9 the topology
// kinds) for a symbol of that kind; null for a null symbol or another kind. All but the sequence
// block are plain VTopologyGraphicComponents: their kind alone picks their key and bounds.
VSmartPtr<VIGraphicComponent> CreateTopologyComponent(mr::canvas::Component* symbol, int kind);
