#pragma once
// The program's symbols on the canvas: ports (VInterfaceComponent), blocks (VBlockComponent)
// and connectors (VConnectionComponent), the port symbol's property set, the orthogonal link
// shape and the thin arrow end point. Each stores itself after its canvas record, field by
// field (docs/diagram-stream.md).
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QString>

#include "graphics/canvas/component.h"

namespace mr::canvas {
class RouteObstacles;
}

class VObject;
class VBlock;
class VBlockComponent;
class VConnectionComponent;

enum VSymbolType {
  kInterfaceSymbolType = mr::canvas::kProgramTypes + 1,
  kBlockSymbolType,
  kConnectionSymbolType,
};

// A property asked for in a type it does not have.
class VPropertyConversionError : public std::runtime_error {
 public:
  VPropertyConversionError() : std::runtime_error("the property has another type") {}
};

// Property set 65736 of a port symbol: direction (65737), snap (65738), locating (65740).
class VInterfaceProperties : public mr::canvas::PropertySet {
 public:
  // Its sub-properties by sub-id (the id minus 65736): name and description are texts of the
  // string table; direction and snap are signed, locating unsigned.
  struct Descriptor {
    int subId;
    int nameId;
    int descriptionId;
    bool isUnsigned;
  };
  static const Descriptor* FindDescriptor(int subId);
  static QString DescriptorName(int subId);
  static QString DescriptorDescription(int subId);
  // Typed access by sub-id: false for a sub-id not registered ("not handled"); a registered one
  // asked in the other integer type raises VPropertyConversionError.
  bool GetSigned(int subId, std::int32_t* out) const;
  bool SetSigned(int subId, std::int32_t value);
  bool GetUnsigned(int subId, std::uint32_t* out) const;
  bool SetUnsigned(int subId, std::uint32_t value);
  // The value as text in the locale's form; set from such a text. A text that does not convert
  // leaves the value and answers false.
  bool GetText(int subId, QString* out) const;
  bool SetText(int subId, const QString& text);
  // Takes the values of the mask's bits from the other: 1 direction, 2 snap, 4 locating.
  void CopyValues(const VInterfaceProperties& other, int mask);
  static constexpr int kId = 65736;
  static constexpr int kDirection = 65737;
  static constexpr int kSnap = 65738;
  static constexpr int kLocating = 65740;
  VInterfaceProperties() : PropertySet(kId) {}
  bool OwnsId(int id) const override { return id >= kId && id <= kId + 7; }
  std::unique_ptr<mr::canvas::PropertySet> Clone() const override;
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  void Serialize(mr::canvas::Archive& ar) override;
  bool operator==(const VInterfaceProperties& o) const {
    return id_ == o.id_ && direction == o.direction && snap == o.snap && locating == o.locating;
  }
  std::int32_t direction = 1;
  std::int32_t snap = 0;
  std::uint32_t locating = 0xFFFFFFFFu;
};

// The orthogonal shape of a connector: routes between ports and keeps a manual middle segment
// where it can (the previous route), see RouteBetweenPorts.
class VOrthogonalLinkShape : public mr::canvas::OrthogonalLinkShape {
 public:
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  int RouteBetweenPorts(mr::canvas::PortShape* source, mr::canvas::PortShape* target) override;
  void ApplyOrthogonalRoute(QPoint startDir, QPoint endDir);
  int MoveVertex(int index, int dx, int dy);
  void RememberCurrentRoute() { previous = vertices; }
  void RememberRoute(const QPolygon& points) { previous = points; }
  int keepRoute = 0;
  int collapsed = 0;
  QPoint middle;
  QPolygon previous;

 private:
  void AdjustFourPointRoute(QPolygon& a, QPoint ds, QPoint de) const;
  void AdjustSixPointRoute(QPolygon& a) const;
  void SetRoute(const QPolygon& a);
  // The route moved off the segments of the other connectors of the link's model where a free
  // lane lets it (graphics/canvas/router.h).
  QPolygon AvoidOtherConnectors(const QPolygon& route, const mr::canvas::RouteObstacles& obstacles) const;
};
// True while an older diagram is upgraded (routes then keep their manual segments).
extern bool GraphicMigrationRunning;

class VThinArrowEndPoint : public mr::canvas::EndPoint {
 public:
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  void Serialize(mr::canvas::Archive& ar) override;
  QPolygon ArrowPoints(QPoint before, QPoint tip) const override;
  std::int32_t length = 10;
  std::int32_t width = 8;
};

class VInterfaceComponent : public mr::canvas::SymbolComponent {
 public:
  ~VInterfaceComponent() override;
  int type() const override { return kInterfaceSymbolType; }
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  void Serialize(mr::canvas::Archive& ar) override;
  // A port's label outside its block is one of the rectangles connectors go round: a change of
  // the port lists them anew.
  bool CanBeRouteObstacle() const override { return owningBlock_ != nullptr; }
  const mr::canvas::Component* RouteObstacleHolder() const override;

  // Drops the sub-shapes, builds the template's and binds them; false for an unknown template.
  bool CreateFromTemplate(int templateId);
  void BindSubShapes();
  QString GetKey() const { return GetName(); }
  QString GetLabelText() const { return labelText_; }
  void SetLabelText(const QString& text);
  int GetTemplateId() const { return templateId_; }
  void SetTemplateId(int id) { templateId_ = id; }
  // The template the symbol was last built from (the recorded one after a read); -1 for none.
  int GetShownTemplateId() const { return shownTemplateId_; }
  VInterfaceProperties* EnsureProperties();
  std::int32_t GetLocating() const;
  void SetPortLocating(std::uint32_t side) { EnsureProperties()->locating = side; }
  void SetPortSnap(std::int32_t snap) { EnsureProperties()->snap = snap; }
  // Property 65738, 0 without the property set: an included port stays on its block's edge.
  std::int32_t GetIncludedFlag() const;
  // Where the port meets its block.
  QPoint AttachPoint() const;
  VBlockComponent* OwningBlock() const { return owningBlock_; }
  // Another owning block (none allowed): the port leaves the old block's port set and joins the
  // new one's, so that a block's port set and its ports' owning block always agree.
  void SetOwningBlock(VBlockComponent* block);
  mr::canvas::PortShape* KitPort() const { return kitPort_; }
  mr::canvas::LineShape* LeadingLine() const { return leadingLine_; }
  mr::canvas::TextShape* Label() const { return labels_.empty() ? nullptr : labels_.front(); }
  // The bound part of a sub-shape mask bit (0x2 Polygon, 0x4 Rectangle, 0x8 Ellipse, 0x10
  // LeadingLine, 0x20 the first label, 0x40 Line1, 0x80 Line2, 0x100 Curve (also "Curve1"),
  // 0x200 Curve2, 0x400 Triangle, 0x800 ClosedCurve, 0x1000 Rectangle1); null when unbound.
  mr::canvas::Component* SubShapeOfBit(int bit) const;
  // The parts drawn while the port is dragged: mask 1 every child, else the bound parts of the
  // mask's bits that are children of the symbol.
  void ShowSubShapes(int mask);
  const std::vector<mr::canvas::Component*>& TrackingSubShapes() const { return tracking_; }
  // The design port's fill colour and hatch code of each bound filled part; a Triangle also
  // lends its colour to its own line, the leading line and the ellipse.
  void ApplyDesignColours();
  // Every connector attached to a canvas port of the symbol.
  std::vector<class VConnectionComponent*> ConnectionsOfPort() const;
  // Re-routes the port's connectors keeping their manual segments.
  void RerouteConnections();

  // Layout of the port symbol (graphics/diagram/port_symbol_layout.cpp).
  // With "Port snap" on, sizes the label to its shown text, keeping the label's edge that faces
  // the port square (placement 0 keeps the left edge, 2 the right one).
  void PlaceLabel();
  // Placement 0, 2 or 8 (centred) of a label sized to its text.
  void PlaceLabelAt(mr::canvas::TextShape* label, int placement);
  // A label that stands on the line its connectors leave the port by (beside the port on its
  // exit side) would be struck through by them: a port snapped to its block puts it inside the
  // block against its square (an inside label from then on: placing it again keeps it there), a
  // port on the diagram just above that line. The first layout of new symbols asks for it;
  // labels read from a stored diagram stay where they were stored.
  void MoveLabelOffExit();
  // True when the label stands on the block's side of the port square (inside its block).
  bool HasInsideLabel() const;
  // The width a label inside the block may take: the given width, but no further than the port
  // symbols facing it on the block's other side at its height, or than the block's middle where
  // such a port has an inside label too.
  int InsideLabelRoom(int available) const;
  // A free port drawn as a circle on a line: its label 5 beside the two, by its side.
  void PlaceLabelBesideLine();
  // The move a drag makes: with "Port snap" on, a port of side 0 or 1 stays just outside its
  // block's edge and within its body.
  void MoveBy(int dx, int dy);
  // Snap offsets against the owning block's body: each replaces one of the requested offsets and
  // clamps the other so that the port stays within the body.
  void LeftEdgeOffset(int& dx, int& dy) const;
  void RightEdgeOffset(int& dx, int& dy) const;
  void LeftOutsideOffset(int& dx, int& dy) const;
  void RightOutsideOffset(int& dx, int& dy) const;
  void TopEdgeOffset(int& dx, int& dy) const;
  void BottomEdgeOffset(int& dx, int& dy) const;
  void AboveOffset(int& dx, int& dy) const;
  void BelowOffset(int& dx, int& dy) const;
  // The annotation moves with the port.
  void Translate(int dx, int dy) override;
  // A port keeps its size when scaled: only its attachment point follows the scale.
  void ScaleAbout(double sx, double sy, QPointF anchor) override;
  // The short orange text beside the port (empty removes it); shown whole up to 15 characters.
  void UpdateAnnotation(const QString& text);
  void PlaceAnnotation();
  mr::canvas::TextShape* Annotation() const { return annotation_; }
  std::int32_t spare = 0;
  std::int32_t storedReferenceFlag = 0;
  // References the diagram keeps while it arranges ports (never stored): with the flag set, the
  // stored left x, and the distance from the symbol's right edge to the second reference.
  std::int32_t storedLeftReference = 0;
  std::int32_t storedRightReference = 0;
  int StoredLeftReference() const { return storedReferenceFlag ? storedLeftReference : 0; }
  int StoredRightDistance() const;
  // A second text kept for the owner.
  QString GetSecondText() const { return secondText_; }
  void SetSecondText(const QString& text) { secondText_ = text; }
  // The label of the 0-based index: its text shown shortened and placed; 0 for a missing one.
  int SetLabel(int index, const QString& text);
  // Moves the label's top-left to the point; 0 for a missing one.
  int MoveLabel(int index, QPoint topLeft);
  // The texts again from the design port held: label from its display text, name from its key.
  void RefreshFromDesignPort();
  // Takes the design port's label (its label text, else its display text), name and drag
  // outline, and holds the port when it holds another (none: nothing changes).
  void AttachDesignPort(VObject* design);
  // Builds from the template with the texts and drag outline: 0 when the template is unknown.
  struct SetUp {
    std::int32_t templateId = 0;
    std::int32_t reserved = 0;
    std::int32_t mask = 1;
  };
  int InitPortSymbol(const QString& name, const QString& label, const QString& second, const SetUp& setUp);

 private:
  friend class VBlockComponent;
  void ClearBindings();
  QString secondText_;
  QString labelText_;
  int templateId_ = -1;
  int shownTemplateId_ = -1;
  VBlockComponent* owningBlock_ = nullptr;
  mr::canvas::PolygonShape* polygon_ = nullptr;
  mr::canvas::RectShape* rectangle_ = nullptr;
  mr::canvas::RectShape* rectangle1_ = nullptr;
  mr::canvas::LineShape* leadingLine_ = nullptr;
  mr::canvas::EllipseShape* ellipse_ = nullptr;
  mr::canvas::LineShape* line1_ = nullptr;
  mr::canvas::LineShape* line2_ = nullptr;
  mr::canvas::Component* curve_ = nullptr;
  mr::canvas::Component* curve2_ = nullptr;
  mr::canvas::Component* closedCurve_ = nullptr;
  mr::canvas::Component* triangle_ = nullptr;
  mr::canvas::PortShape* kitPort_ = nullptr;
  std::vector<mr::canvas::TextShape*> labels_;
  std::vector<mr::canvas::Component*> tracking_;
  // Drawn in the diagram's scene beside the port, never stored: it comes from the design port.
  mr::canvas::TextShape* annotation_ = nullptr;
};

// The geometry of a symbol part and its descendants, remembered when a resize begins.
struct VPositionSnapshot {
  QRect bounds;
  std::vector<std::variant<QRect, QPolygon, QPoint>> geometry;
};

class VBlockComponent : public mr::canvas::SymbolComponent {
 public:
  ~VBlockComponent() override;
  int type() const override { return kBlockSymbolType; }
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  void Serialize(mr::canvas::Archive& ar) override;

  bool CreateFromTemplate(int templateId);
  void BindSubShapes();
  QString GetKey() const { return key_; }
  void SetKey(const QString& key) { key_ = key; }
  QString GetHeaderName() const { return headerName_; }
  QString GetTypeName() const { return typeName_; }
  // Shows the name in the header, shortened with "..." to the body's width.
  void SetHeaderName(const QString& name);
  void SetTypeName(const QString& name);
  void AddPort(VInterfaceComponent* port);
  void RemovePort(VInterfaceComponent* port);
  const std::vector<VInterfaceComponent*>& PortSet() const { return ports_; }
  bool PortsAreChildren() const { return portsAreChildren_ != 0; }
  QRect HeaderRect() const;
  // The body's rectangle minus the header's (only a header covering a full side shrinks it).
  QRect BodyRect() const;
  // Connectors go round the whole block, header and body.
  QRect RouteObstacle() const override;
  bool CanBeRouteObstacle() const override { return true; }
  // Also the labels its ports draw outside it: a connector passing them would run through text.
  void AppendRouteObstacles(std::vector<QRect>* out) const override;
  mr::canvas::TextShape* Header() const { return header_; }
  mr::canvas::RectShape* Body() const { return body_; }
  // Ports follow the block when it moves.
  void Translate(int dx, int dy) override;

  // Resizing (graphics/diagram/block_symbol_layout.cpp). Every step of a resize scales the parts
  // from the geometry remembered when it began; the header scales only horizontally, the image
  // not at all, and the anchor handle stays in place.
  void RememberPositions();
  // Drops that snapshot: the next resize starts from the geometry as it then is.
  void ForgetPositions() { positionMemo_.clear(); }
  // Handle index of a point on the rectangle: 0 top-left, clockwise to 7 left-middle, 8 centre.
  static int HandleAt(const QRect& r, QPoint p);
  // The point of handle index k on the rectangle, right and bottom edges one past the last pixel:
  // the anchor a resize keeps in place.
  static QPoint HandlePoint(const QRect& r, int k);
  int HandleAt(QPoint p) const { return HandleAt(Bounds(), p); }
  void ScaleAbout(double sx, double sy, QPointF anchor) override;
  // Adjusts the proposed factors to the minimum size; 1 when the result stays inside the canvas.
  int ValidateScale(double& sx, double& sy, QPointF anchor) const;
  // The minimum-size rule for a proposed rectangle.
  QRect SizeOfRect(const QRect& proposed) const;
  // Ports of a separate set are not scaled with the block; the resize moves them along its body.
  void ResizeWithPorts(double sx, double sy, QPointF anchor);
  // The name, " : " and the type name in the header, shortened again to the body.
  void RefreshTexts();
  // Each port's label shortened again to the room it has now (after its ports moved).
  void RefitPortLabels();
  // "BlockHeader", "BlockImage", "BlockBody"; null for other names.
  mr::canvas::Component* SubShape(const QString& name) const;
  // Image top-left 8 inside the header's top-left, or at its right (contextBlock 1).
  void PlaceImage(int contextBlock);
  void EnableEditAttributes();
  // Header and body drawn as outlines (a drag).
  void SetSubShapesTracking();
  // Header name and key again from the design block held.
  void RefreshFromDesignBlock();
  // The short orange text centred above the block (empty removes it); whole up to 24 characters.
  void UpdateAnnotation(const QString& text);
  void PlaceAnnotation();
  mr::canvas::TextShape* Annotation() const { return annotation_; }
  // The design block's answers applied to header and body: fill colour and hatch code (0 solid;
  // codes above 5 keep the hatch style); the header's horizontal alignment.
  void ApplyColours(std::uint32_t headerColour, std::int32_t headerHatch, std::uint32_t bodyColour, std::int32_t bodyHatch);
  void ApplyHeaderAlignment(std::int32_t role);
  // Every connector of every port, each once.
  std::vector<VConnectionComponent*> ConnectionsOfBlock() const;
  // Adds the ports (unless they are children) and their connectors that the list lacks.
  void CollectPortsAndConnections(std::vector<mr::canvas::Component*>* list) const;
  // The ports that follow a resize (unless they are children), counted into the answer; the port
  // range becomes the span of their attachment heights.
  int GatherResizeTracking(std::vector<mr::canvas::Component*>* list);
  // Takes every port out of the set, deleting those the diagram holds.
  void RemovePorts();
  // A block whose move permission (edit attribute 43) is off does not move: the offset becomes
  // (0, 0). Answers 1.
  int ValidateMove(int& dx, int& dy) const;
  bool AdjustMove(int& dx, int& dy) const override { return ValidateMove(dx, dy) != 0; }
  // The ports that move along with the block (unless they are children), counted into the answer;
  // nothing when the block may not move.
  int GatherMoveTracking(std::vector<mr::canvas::Component*>* list) const;
  // Building from the design block (graphics/diagram/block_symbol_build.cpp), so that a component
  // type looks the same wherever it is placed.
  // The first block symbol of the design block's stored diagram, taken out of it with its ports
  // detached (collected into ports, the caller owns all); null when there is none or it cannot
  // be read (then the load error is reported with the header name).
  // With an image (a diagram as BlockSymbolImage makes it), that is read instead of the design's.
  VBlockComponent* LoadStoredSymbol(VBlock* design, std::vector<VInterfaceComponent*>* ports,
                                    const QByteArray* image = nullptr) const;
  // Takes the parts and ports of the stored symbol where this symbol stands, else builds the
  // design's template; 0 when neither works. A design block with a diagram of its own and a short
  // label names the ports it takes "<port>_<label>".
  int BuildFromDesign(VBlock* design);
  // Builds the symbol for the design object it holds (a design block's stored symbol, else the
  // object's template), then takes its image and colours; 0 without design object or when no
  // template builds it.
  int BuildSymbol();
  // The design object's header image (none for image id 0), placed after IsContextBlock.
  void ApplyDesignImage();
  // The design object's fill colours and hatch codes of the header (code 32) and body (code 4).
  void ApplyDesignColours();
  // Builds again from the design block; every connector stays on the port of the same name, and
  // the connectors of ports that are gone are removed from the model. 0 without model or design.
  int Rebuild(mr::canvas::CanvasModel* model, VBlock* design, const QByteArray* image = nullptr);
  // Drops the parts (with withPorts also the ports) and the remembered geometry.
  void RemoveSubShapes(bool withPorts);
  std::int32_t portRangeFlag = 0;
  float lastScaleX = 1.f, lastScaleY = 1.f, lastAnchorX = 0.f, lastAnchorY = 0.f;
  std::int32_t minimumWidth = 100, minimumHeight = 55;
  float storedScaleX = 1.f, storedScaleY = 1.f;
  std::int32_t portRangeTop = 0, portRangeBottom = 0;

 private:
  friend class VInterfaceComponent;
  QString key_;
  QString headerName_;
  QString typeName_;
  mr::canvas::TextShape* header_ = nullptr;
  mr::canvas::RectShape* body_ = nullptr;
  mr::canvas::Component* image_ = nullptr;
  std::int32_t portsAreChildren_ = 0;
  std::vector<VInterfaceComponent*> ports_;
  int BuildFromDesignAt(VBlock* design, QPoint at, const QByteArray* image = nullptr);
  std::map<const mr::canvas::Component*, VPositionSnapshot> positionMemo_;
  // Drawn in the diagram's scene above the block, never stored: it comes from the design block.
  mr::canvas::TextShape* annotation_ = nullptr;
};

class VConnectionComponent : public mr::canvas::LinkComponent {
 public:
  ~VConnectionComponent() override;
  int type() const override { return kConnectionSymbolType; }
  const mr::canvas::ClassInfo& GetClassInfo() const override;
  void Serialize(mr::canvas::Archive& ar) override;
  QString GetKey() const { return key_; }
  void SetKey(const QString& key) { key_ = key; }
  // Orthogonal (non-zero) or straight shape, keeping the line attributes; re-routes.
  int SetRoutingStyle(int orthogonal);
  // Attaches the ends to the first canvas ports of the two port symbols; non-zero when both were.
  int Connect(VInterfaceComponent* a, VInterfaceComponent* b);
  void ClampRoute(const QRect& r);
  void SetHighlight(int state);
  int IsHighlighted() const { return highlighted_; }
  // Edit attributes 45 and 46 off, the line's width and pen style 0.
  void ResetLook();
  // Holds the design connection (none: nothing changes): the look reset, the key from its name,
  // then its line. The line alone again from the connection held.
  void BindDesignConnection(VObject* design);
  void RefreshFromDesignConnection();
  VInterfaceComponent* FirstEndPortSymbol() const;
  VInterfaceComponent* SecondEndPortSymbol() const;
  // The process-wide registry by key used while a diagram is read or written.
  void RegisterByKey();
  static VConnectionComponent* FindByKey(const QString& key);
  static void ClearRegistry();
  int IsKeyUnregistered() const;
  // The connector registered under this one's key keeps the points as its route; nothing for a
  // straight shape.
  void ApplyRegisteredRoute(const QPolygon& points);
  // The orthogonal shape routes again between the ends; nothing for a straight one.
  void RecomputeRoute();
  // Moving a connector as a whole does nothing: its ends follow their ports.
  void Translate(int, int) override {}
  std::int32_t spare = 0;

 private:
  QString key_;
  std::int32_t highlighted_ = 0;
  std::uint32_t savedColour_ = 0;
};

// The text as it fits the width available (frame and margins of the shape included): whole when it
// fits or nothing is available, else its longest prefix that fits less three more characters,
// and "...". Time about linear in the text's length.
QString ShortenToWidth(const QString& text, int available, const mr::canvas::TextShape& shape);

// The annotation texts of ports and blocks: "Arial" 14 bold in orange, not editable; a text
// longer than maxWhole characters shows its first 12 and "...".
mr::canvas::TextShape* NewSymbolAnnotation();
QString ShortAnnotationText(const QString& text, int maxWhole);
// Creates (in the scene of the owner's diagram), updates or deletes (empty text) an annotation.
void UpdateSymbolAnnotation(mr::canvas::Component* owner, mr::canvas::TextShape*& annotation, const QString& text,
                            int maxWhole);

// Registers the symbol classes (and the canvas classes) with the archive factory.
void InitDiagramClasses();
// Registers the two connector shape classes (InitDiagramClasses does).
void InitLinkShapeClasses();
