#pragma once
// The symbols of network topologies, ECU topologies and sequence views, and their property sets.
// No editor of the program makes them: they come with stored diagrams that name their classes,
// are read, drawn, selected and edited by the rules of their kinds, and written back as they were
// read (records in docs/diagram-stream.md). The graphic components that give them their roles are
// in topology_components.h.
#include <cstdint>
#include <memory>
#include <vector>

#include <QString>

#include "graphics/canvas/component.h"

// Item types of these symbols (QGraphicsItem::type()).
enum VTopologySymbolType {
  kTopologySymbolType = mr::canvas::kProgramTypes + 20,
  kTopologyLinkType,
};

// The property set a topology or sequence symbol carries: the key (GUID text) of the model object
// it shows and, for five of the kinds, one unsigned number that places it. A set answers the
// eight ids from its set id on; member 1 (set id + 1) is the key, member 2 the number.
class VTopologyProperties : public mr::canvas::PropertySet {
 public:
  // The family, by index: 0 sequence block, 1 sequence connection, 2 network ECU, 3 network
  // cluster, 4 network node, 5 ECU topology device, 6 pin, 7 pin connector, 8 ECU topology ECU.
  struct Family {
    int setId;
    bool hasValue;
    std::uint32_t defaultValue;
    std::int32_t schema;
    // String ids of the key's name and description, and of the number's (0 without a number).
    int keyNameId, keyDescriptionId, valueNameId, valueDescriptionId;
  };
  static constexpr int kFamilySize = 9;
  static const Family& FamilyAt(int index);
  // The name and the description of a member, by the id a symbol answers it under (set id + 1
  // the key, set id + 2 the number); empty for an id no set of the family defines.
  static QString MemberName(int propertyId);
  static QString MemberDescription(int propertyId);
  explicit VTopologyProperties(int familyIndex);
  int FamilyIndex() const { return family_; }
  bool OwnsId(int id) const override { return id >= id_ && id <= id_ + 7; }
  std::unique_ptr<mr::canvas::PropertySet> Clone() const override;
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  void Serialize(mr::canvas::Archive& ar) override;
  QString guid;
  std::uint32_t value;

 private:
  int family_;
};

// A block-like symbol of these diagrams. Its record is the symbol's canvas record; the cluster
// adds its description and the sequence block its driving line and cycle time, as references
// to components that the diagram holds itself.
class VTopologySymbol : public mr::canvas::SymbolComponent {
 public:
  int type() const override { return kTopologySymbolType; }
  // The graphic component kind that wraps the symbol (0 sequence block, 3 to 8 the topology
  // kinds), -1 for the parts of a sequence block (driving line, cycle time).
  int WrapperKind() const { return wrapperKind_; }
  // The property set of the symbol's family, made when missing (null for the parts of a sequence
  // block, which carry none).
  VTopologyProperties* EnsureTopologyProperties();
  VTopologyProperties* TopologyProperties() const;
  void Serialize(mr::canvas::Archive& ar) override;
  // The components the symbol refers to (its description, driving line, cycle time): null where
  // there is none. ForgetReference drops a reference to a component leaving the diagram.
  virtual std::vector<mr::canvas::Component*> References() const { return {}; }
  virtual void ForgetReference(const mr::canvas::Component* c) {}
  // Whether the symbol draws the part (the kinds that draw some of their parts only: a node its
  // binding line and circle, a sequence block its border line, a pin its triangle and rectangle).
  virtual bool DrawsPart(const mr::canvas::Component& part) const { return true; }
  // Shows the parts the symbol draws and hides the others; a symbol whose Visible property is
  // false hides them all. Nothing of it is stored.
  void ShowDrawnParts();
  // A sub-shape: the part of that name (the later one where two bear it), null without one.
  mr::canvas::Component* SubShape(const QString& name) const;

 protected:
  VTopologySymbol(int wrapperKind, int familyIndex) : wrapperKind_(wrapperKind), family_(familyIndex) {}
  virtual void SerializeReferences(mr::canvas::Archive& ar) {}
  // Whether the kind draws only some of its parts (ShowDrawnParts then hides the others).
  virtual bool DrawsSomePartsOnly() const { return false; }

 private:
  int wrapperKind_;
  int family_;
};

// An ECU of a network topology: its box keeps a width and a height of 50 to 120.
class VNT_ECUComponent : public VTopologySymbol {
 public:
  static constexpr int kMinSide = 50, kMaxSide = 120;
  VNT_ECUComponent() : VTopologySymbol(3, 2) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  QRect SizeFor(const QRect& proposed) const override;
};
// A node of a network topology: it moves only along its ECU's side and its channel, once both are
// known; a node read from a diagram belongs to neither, so every move of it is refused. It draws
// its binding line and its circle only.
class VNT_NodeComponent : public VTopologySymbol {
 public:
  VNT_NodeComponent() : VTopologySymbol(4, 4) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  bool AdjustMove(int& dx, int& dy) const override { return false; }
  bool DrawsPart(const mr::canvas::Component& part) const override;

 protected:
  bool DrawsSomePartsOnly() const override { return true; }
};
class VNT_ClusterComponent : public VTopologySymbol {
 public:
  VNT_ClusterComponent() : VTopologySymbol(5, 3) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  std::vector<mr::canvas::Component*> References() const override { return {description}; }
  void ForgetReference(const mr::canvas::Component* c) override {
    if (description == c) description = nullptr;
  }
  // The cluster's name, a text of the diagram of its own.
  mr::canvas::TextShape* description = nullptr;
  // Where a click takes the cluster: on channel A while it is shown (a channel without the
  // Visible property is shown); empty without channel A or while it is hidden, whatever
  // channel B shows.
  QRect HitRegion() const;

 protected:
  void SerializeReferences(mr::canvas::Archive& ar) override;
};
class VSequenceBlockComponent;
// The lifeline of a sequence block: it moves sideways only, and its block goes with it.
class VDrivingLineComponent : public VTopologySymbol {
 public:
  VDrivingLineComponent() : VTopologySymbol(-1, -1) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  bool AdjustMove(int& dx, int& dy) const override;
  void Translate(int dx, int dy) override;
  // Its top and its bottom: the left edge of the path ("DrivingPath", two vertices) at the path's
  // upper and lower end; null points without such a path.
  QPoint StartPoint() const;
  QPoint EndPoint() const;
  // The block whose lifeline this is (null when no block of the diagram names it).
  VSequenceBlockComponent* OwnerBlock() const;
};
class VCycleTimeComponent : public VTopologySymbol {
 public:
  VCycleTimeComponent() : VTopologySymbol(-1, -1) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
};
// A block of a sequence view: it stays on its lifeline (moved up and down within it, never
// sideways), its height the part of a proposed one within the lifeline, at least 50; it draws
// its border line only.
class VSequenceBlockComponent : public VTopologySymbol {
 public:
  static constexpr int kMinHeight = 50;
  VSequenceBlockComponent() : VTopologySymbol(0, 0) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  bool AdjustMove(int& dx, int& dy) const override;
  QRect SizeFor(const QRect& proposed) const override;
  bool DrawsPart(const mr::canvas::Component& part) const override;
  std::vector<mr::canvas::Component*> References() const override { return {drivingLine, cycleTime}; }
  void ForgetReference(const mr::canvas::Component* c) override {
    if (drivingLine == c) drivingLine = nullptr;
    if (cycleTime == c) cycleTime = nullptr;
  }
  // The block's lifeline and its cycle-time label, symbols of the diagram of their own.
  VDrivingLineComponent* drivingLine = nullptr;
  VCycleTimeComponent* cycleTime = nullptr;

 protected:
  void SerializeReferences(mr::canvas::Archive& ar) override;
  bool DrawsSomePartsOnly() const override { return true; }
};
class VECUT_ECUComponent : public VTopologySymbol {
 public:
  VECUT_ECUComponent() : VTopologySymbol(6, 8) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
};
class VECUT_DeviceComponent : public VTopologySymbol {
 public:
  VECUT_DeviceComponent() : VTopologySymbol(7, 5) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
};
// A pin of an ECU topology: it draws its triangle and its rectangle, not its text.
class VECUT_PinComponent : public VTopologySymbol {
 public:
  VECUT_PinComponent() : VTopologySymbol(8, 6) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  bool DrawsPart(const mr::canvas::Component& part) const override;

 protected:
  bool DrawsSomePartsOnly() const override { return true; }
};

// The connectors of these diagrams: their record is the canvas link's.
class VTopologyLink : public mr::canvas::LinkComponent {
 public:
  int type() const override { return kTopologyLinkType; }
  int WrapperKind() const { return wrapperKind_; }
  VTopologyProperties* EnsureTopologyProperties();

 protected:
  VTopologyLink(int wrapperKind, int familyIndex) : wrapperKind_(wrapperKind), family_(familyIndex) {}

 private:
  int wrapperKind_;
  int family_;
};
class VSequenceConnectionComponent : public VTopologyLink {
 public:
  VSequenceConnectionComponent() : VTopologyLink(2, 1) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
};
class VECUT_PinConnectorComponent : public VTopologyLink {
 public:
  VECUT_PinConnectorComponent() : VTopologyLink(9, 7) {}
  const mr::canvas::ClassInfo& GetClassInfo() const override;
};

// The wrapper kind of a topology or sequence symbol or link, -1 for any other component.
int TopologyWrapperKind(const mr::canvas::Component* c);

// After a read: references to components the diagram does not hold among its symbols are
// dropped (the archive deletes what nobody adopted). Before a symbol leaves the diagram: every
// reference to it is dropped.
void DropForeignTopologyReferences(const std::vector<mr::canvas::Component*>& topLevel);
void ForgetTopologyReferencesTo(const std::vector<mr::canvas::Component*>& topLevel, const mr::canvas::Component* leaving);

// Registers the classes above with the archive (once; InitDiagramClasses does it).
void InitTopologyClasses();
