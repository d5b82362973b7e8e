#pragma once
// What the diagrams need of the design objects they show and of the owners of their streams:
// counted objects whose concrete classes belong to the design binding. The base answers are
// neutral, so a design object overrides only what it has.
#include <cstdint>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QString>

#include "core/object/ref_count.h"

class VBlock;

class VObject : public VIRefCount {
 public:
  // The identity key text (also the key of its graphic component).
  virtual QString GetKeyText() const = 0;
  // The text shown as the symbol's name and used in load error messages.
  virtual QString GetDisplayText() const = 0;
  // The object's name (a sheet answers with the block whose structure it shows).
  virtual QString GetName() const { return GetKeyText(); }
  virtual QString GetLabelText() const { return {}; }
  // The symbol template that shows the object; 0 when it is not shown in diagrams.
  virtual int GetSymbolTemplateId() const { return 0; }
  // A design port's template for a placement (0 on a block, 1 straight on the diagram as a
  // delegation port), after its stored side; 0 when it is not shown.
  virtual int GetPlacedSymbolTemplateId(int placement) const { return GetSymbolTemplateId(); }
  // A design port's stored side (0 left, 1 right, -1 none), included flag (1 for included ports)
  // and port class (after its direction).
  virtual int GetStoredSide() const { return -1; }
  virtual int GetIncludedFlag() const { return 0; }
  virtual int GetPortClass() const { return 1; }
  // Keeps the side a port was turned to (the port symbol keeps its own copy).
  virtual void SetStoredSide(int side) {}
  // Takes a child (a block's port, a sheet's block) out of the design; 0 when it refuses, and
  // then nothing changed.
  virtual int RemoveDesignChild(VObject* child) { return 0; }
  // A design port's connections shown on the sheet.
  virtual void GetDesignConnections(VBlock* sheet, std::vector<VSmartPtr<VObject>>* out) {}

  // The look a symbol takes from its design object. Colours are 0x00BBGGRR values. Sub-shape
  // codes name the parts: a block's body 4 and header 32; a port's Polygon 2, Rectangle 4,
  // Triangle 1024, ClosedCurve 2048, Rectangle1 4096; code 0 asks a design connection for its
  // line colour (black unless it says otherwise; every part else is white). The stored value of a
  // code is the hatch code of that part (0 solid, 1 to 5 hatched).
  virtual std::uint32_t GetFillColour(int code) const { return code == 0 ? 0 : 0xFFFFFF; }
  virtual std::int32_t GetStoredColour(int code) const { return 0; }
  // The header's horizontal alignment (asked with code 32).
  virtual std::int32_t GetBlockRole(int code) const { return 0; }
  // The image shown in a block's header (0 none) and whether it stands at the header's right.
  virtual int GetImageId() const { return 0; }
  virtual int IsContextBlock() const { return 0; }
  // 1 when the design block has a diagram of its own, -1 when it has none.
  virtual int HasGraphic() const { return 0; }
  // Appended to the names of the ports taken from the block's own diagram ("<port>_<label>").
  virtual QString GetShortLabel() const { return {}; }
  // The short texts shown beside a port and above a block (empty: none).
  virtual QString GetAnnotationText() const { return {}; }
  virtual QString GetBlockAnnotationText() const { return {}; }
  // A design port whose label is laid out beside it even without "Port snap".
  virtual int HasPortLabel() const { return 0; }
  // The parts of a port drawn while it is dragged (1 all of them; see VInterfaceComponent).
  virtual int GetSubShapeMask() const { return 1; }
  // The key the object had in diagrams written by an older version (empty when none), and a
  // design port's direction (0 provided, 1 required, 2 both).
  virtual QString GetLegacyKey(std::int32_t version) const { return {}; }
  virtual int GetDirection() const { return 0; }
  // A design block's ports, in their order.
  virtual void CollectDesignPorts(std::vector<VSmartPtr<VObject>>* out) {}
  // A design connection's line: colour (GetFillColour with code 0), width and pen style.
  virtual std::int32_t GetLineWidth() const { return 1; }
  virtual std::int32_t GetPenStyle() const { return 0; }
  // 1 for a port that may be connected.
  virtual int AcceptsConnections() const { return 0; }
  // The object's own refresh after its symbol asked for it (most objects have none).
  virtual void Update() {}
  // A design connection's ends: the keys of the design ports it joins (empty for other objects).
  virtual QString GetSourceKey() const { return {}; }
  virtual QString GetTargetKey() const { return {}; }
  // Whether the other stands for the same model object as this one (a port also in the same
  // context), whatever their keys say: a renamed element keeps its symbol.
  virtual bool IsSameModelObject(const VObject* other) const { return false; }
  // The key of a prototype's component type in the type's own diagram (empty for other objects).
  virtual QString GetTypeKey() const { return {}; }
  // A preset size of the object's block symbol; 0 x 0 when it has none.
  virtual void GetStoredSize(int* width, int* height) const { *width = *height = 0; }
};

// A design object that owns a diagram stream (a sheet, a component type).
class VBlock : public VObject {
 public:
  // The first 4 bytes of the diagram stream as a little-endian integer; 0 when the stream is
  // missing or shorter.
  virtual std::int32_t PeekDiagramVersion();
  // Copies the stream into out; 1 when any byte was copied.
  virtual int ReadDiagramStream(QByteArray* out) = 0;
  // Writes the bytes as the whole stream; 1 only when every byte was written.
  virtual int WriteDiagramStream(const QByteArray& bytes) = 0;
  virtual int IsDiagramReadOnly() = 0;
  // 1 for component types, prototypes and compositions, -1 for generic context components.
  virtual int IsModelBacked() { return 0; }
  // The design blocks shown on the sheet (empty for other objects); a sheet's delegation ports
  // come from CollectDesignPorts, its connections from CollectDesignConnections.
  virtual void GetDesignBlocks(std::vector<VSmartPtr<VBlock>>* out) {}
  virtual void CollectDesignConnections(std::vector<VSmartPtr<VObject>>* out) {}
  // 1 when the block's type keeps a stored diagram of non-zero size, -1 when it keeps none.
  virtual int HasStoredInterfaceDiagram() { return 0; }
  // Non-zero for the owner of a diagram that shows one block with its ports (a component type's
  // port diagram); 0 for sheets with many blocks.
  virtual int IsSingleBlockOwner() const { return 0; }
  // What a sheet shows changes: its revision counts every object that came, went or took another's
  // place. The changes since a revision, as (category, key) with category 0 blocks, 1 ports and
  // 2 connections (a key may come more than once); false when they cannot be told (the sheet was
  // rebuilt since, or keeps no record), so that the caller compares everything.
  virtual std::uint64_t GetContentRevision() const { return 0; }
  virtual bool GetChangesSince(std::uint64_t revision, std::vector<std::pair<int, QString>>* out) const { return false; }
  // The design object shown under the key in the category; null when none.
  virtual VSmartPtr<VObject> FindDesignObject(int category, const QString& key) const { return nullptr; }
};
