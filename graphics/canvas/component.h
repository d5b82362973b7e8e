#pragma once
// The canvas layer of the diagrams, on Qt Graphics View: components are graphics items with a
// typed property map under the numeric property ids the diagram code uses, an ordered list of
// child components (the stored order, also their stacking), and geometry in canvas (scene)
// coordinates: every item stays at position (0, 0) with no transform, so a child's points are
// canvas points and moving a symbol moves the points of its parts.
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include <QGraphicsItem>
#include <QPolygon>
#include <QRect>
#include <QString>

#include "core/object/ref_count.h"
#include "graphics/canvas/archive.h"

class QSvgRenderer;

namespace mr::canvas {

class CanvasModel;
class LinkComponent;

// Property ids of the canvas (line 10-14, fill 20-24, font 30-34, edit 40-49, and the others).
namespace prop {
inline constexpr int kLineColour = 11;
inline constexpr int kLineTransparent = 12;
inline constexpr int kLineWidth = 13;
inline constexpr int kPenStyle = 14;
inline constexpr int kFillColour = 21;
inline constexpr int kFillTransparent = 22;
inline constexpr int kBrushStyle = 23;
inline constexpr int kHatchStyle = 24;
inline constexpr int kFontFace = 31;
inline constexpr int kFontSize = 32;
inline constexpr int kFontWeight = 33;
inline constexpr int kFontColour = 34;
inline constexpr int kEditReadOnly = 41;
inline constexpr int kEditProps = 42;
inline constexpr int kCanMove = 43;
inline constexpr int kCanSelect = 44;
inline constexpr int kCanResize = 45;
inline constexpr int kKeepAspect = 46;
inline constexpr int kPortVisible = 80;
inline constexpr int kHorzAlign = 210;
inline constexpr int kVertAlign = 220;
inline constexpr int kWordbreak = 230;
inline constexpr int kMultiline = 240;
inline constexpr int kOrthogonalVertexMove = 280;
inline constexpr int kTypeText = 340;
inline constexpr int kName = 350;
inline constexpr int kInput = 360;
inline constexpr int kModelColour = 370;
inline constexpr int kVisible = 380;
inline constexpr int kEndLegSpacing = 420;
}  // namespace prop


// A property object answering a range of ids (the port symbol's property set); stored by reference.
class PropertySet : public ArchiveObject {
 public:
  explicit PropertySet(int id) : id_(id) {}
  int Id() const { return id_; }
  virtual bool OwnsId(int id) const { return id == id_; }
  virtual std::unique_ptr<PropertySet> Clone() const = 0;

 protected:
  int id_;
};

class PropertyMap {
 public:
  bool Has(int id) const { return Find(id) != nullptr; }
  const PropertyValue* Find(int id) const;
  std::int32_t GetInt(int id, std::int32_t fallback = 0) const;
  std::uint32_t GetUInt(int id, std::uint32_t fallback = 0) const;
  bool GetBool(int id, bool fallback = false) const;
  double GetDouble(int id, double fallback = 0) const;
  QString GetString(int id) const;
  void Set(int id, PropertyValue value);
  void Remove(int id);
  // Shares the plain properties with every map interned with equal ones before (the parts that
  // templates build look alike), until one of them changes; a stream then refers to one list.
  void Intern();
  const PropertyEntries& Values() const;

  PropertySet* FindSet(int id) const;
  void AddSet(std::unique_ptr<PropertySet> set);
  const std::vector<std::unique_ptr<PropertySet>>& Sets() const { return sets_; }

  // id, type byte, value for each plain property; then the property sets by reference.
  void Serialize(Archive& ar);
  // The same with the plain properties as a list written once per stream and referred to by
  // number after (components of record version 2); lists read so are shared until changed.
  void SerializeShared(Archive& ar);

 private:
  // The plain properties, copied before a change while they are shared.
  PropertyEntries& Own();
  void ReadEntries(Archive& ar, PropertyEntries* out);
  void WriteEntries(Archive& ar) const;
  void SerializeSets(Archive& ar);
  std::shared_ptr<PropertyEntries> values_;  // sorted by id; null while empty
  std::vector<std::unique_ptr<PropertySet>> sets_;
};

// Item types of the canvas classes (QGraphicsItem::type()).
enum ComponentType {
  kComponentType = QGraphicsItem::UserType + 100,
  kRectType, kPolygonType, kLineType, kEllipseType, kTextType, kCurveType, kClosedCurveType,
  kPortType, kSymbolType, kLinkType, kImageType,
  kProgramTypes = QGraphicsItem::UserType + 200,
};

class Component : public QGraphicsItem, public ArchiveObject {
 public:
  Component();
  ~Component() override;
  Component* AsComponent() override { return this; }

  int GetId() const { return id_; }
  void SetId(int id) { id_ = id; }
  PropertyMap& Properties() { return props_; }
  const PropertyMap& Properties() const { return props_; }
  QString GetName() const { return props_.GetString(prop::kName); }
  void SetName(const QString& name) { props_.Set(prop::kName, name); }
  QString GetTypeText() const { return props_.GetString(prop::kTypeText); }

  // The object the program binds to the component (one counted reference on it; never stored).
  VIRefCount* GetClient() const { return client_.Get(); }
  void SetClient(VIRefCount* client) { client_ = client; }

  // Children in stored order; the component owns them.
  const std::vector<Component*>& Children() const { return children_; }
  void AppendChild(Component* child);
  void InsertChild(std::size_t index, Component* child);
  // Takes the child out without deleting it (answers false when it is not a child).
  bool DetachChild(Component* child);
  void DeleteChildren();
  Component* ParentComponent() const;
  // The model when this is a top-level symbol, else the model of its parent.
  CanvasModel* Model() const;
  void SetModel(CanvasModel* model) { model_ = model; }
  Component* FindChildByName(const QString& name) const;

  // Bounds in canvas coordinates (own geometry united with the children's), cached.
  QRect Bounds() const;
  virtual QRect OwnBounds() const { return {}; }
  // The rectangle connectors go round (a block's body), empty for symbols they may cross.
  virtual QRect RouteObstacle() const { return {}; }
  // Whether the symbol can be one of them at all: a change of any other symbol leaves the
  // rectangles its model keeps for routing as they are.
  virtual bool CanBeRouteObstacle() const { return false; }
  // Every rectangle connectors go round because of this symbol: its obstacle, and what it draws
  // beside it that a line should not cross (a block's port labels outside its edges).
  virtual void AppendRouteObstacles(std::vector<QRect>* out) const {
    if (const QRect r = RouteObstacle(); !r.isEmpty()) out->push_back(r);
  }
  // The symbol whose rectangles connectors go round change with this one (a port's block).
  virtual const Component* RouteObstacleHolder() const { return this; }
  virtual void Translate(int dx, int dy);
  virtual void ScaleAbout(double sx, double sy, QPointF anchor);
  // What the user's edits may do with the component. A proposed move by (dx, dy) may be shortened
  // here, and it is refused when the answer is false; a proposed rectangle of a resize becomes the
  // rectangle answered.
  virtual bool AdjustMove(int& dx, int& dy) const { return true; }
  virtual QRect SizeFor(const QRect& proposed) const { return proposed; }
  // Moves the component so that its bounds' top-left lands on the point.
  void MoveTo(QPoint topLeft);
  void InvalidateBounds();
  // While a symbol is dragged, it and its children are drawn as outlines only (never stored).
  void SetTracking(bool on);
  bool IsTracking() const { return tracking_; }

  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  int type() const override { return kComponentType; }
  // The component as a link (null for every other kind).
  virtual const LinkComponent* AsLink() const { return nullptr; }

 protected:
  // Our component record (version 1): id, properties, children by reference.
  void SerializeComponent(Archive& ar);
  virtual void TranslateOwn(int dx, int dy) {}
  virtual void ScaleOwn(double sx, double sy, QPointF anchor) {}
  void ApplyPen(QPainter* painter) const;
  void ApplyBrush(QPainter* painter) const;

 private:
  int id_ = 0;
  PropertyMap props_;
  VSmartPtr<VIRefCount> client_;
  std::vector<Component*> children_;
  CanvasModel* model_ = nullptr;
  mutable QRect bounds_;
  mutable bool boundsValid_ = false;
  bool tracking_ = false;
};

// Interns the plain properties of all descendants of the component (its parts); its own stay
// apart (a symbol's own list holds its key, which no other symbol shares).
void InternPartProperties(Component* c);

class RectShape : public Component {
 public:
  QRect rect;
  QRect OwnBounds() const override { return rect; }
  int type() const override { return kRectType; }
  const ClassInfo& GetClassInfo() const override;
  void Serialize(Archive& ar) override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void TranslateOwn(int dx, int dy) override { rect.translate(dx, dy); }
  void ScaleOwn(double sx, double sy, QPointF anchor) override;
};

class EllipseShape : public RectShape {
 public:
  int type() const override { return kEllipseType; }
  const ClassInfo& GetClassInfo() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// An open arc in a rectangle (half an ellipse on its outer side) and a closed curve.
class CurveShape : public RectShape {
 public:
  int type() const override { return kCurveType; }
  const ClassInfo& GetClassInfo() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};
class ClosedCurveShape : public RectShape {
 public:
  int type() const override { return kClosedCurveType; }
  const ClassInfo& GetClassInfo() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// A small picture by image id (a block's header image), drawn from the program's images
// (":/graphics/images/<id>.png"); an id without picture is drawn as a framed square.
class ImageShape : public RectShape {
 public:
  static constexpr int kSize = 21;
  // The picture of an image id (resources graphics/canvas/images/<id>.svg); null for an id that
  // has none, which is drawn as a frame.
  static QSvgRenderer* Picture(int imageId);
  std::int32_t imageId = 0;
  int type() const override { return kImageType; }
  const ClassInfo& GetClassInfo() const override;
  void Serialize(Archive& ar) override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

// A polyline (LineShape) or a closed polygon (PolygonShape).
class LineShape : public Component {
 public:
  QPolygon points;
  QRect OwnBounds() const override;
  int type() const override { return kLineType; }
  const ClassInfo& GetClassInfo() const override;
  void Serialize(Archive& ar) override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 protected:
  void TranslateOwn(int dx, int dy) override { points.translate(dx, dy); }
  void ScaleOwn(double sx, double sy, QPointF anchor) override;
};
class PolygonShape : public LineShape {
 public:
  int type() const override { return kPolygonType; }
  const ClassInfo& GetClassInfo() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
};

class TextShape : public RectShape {
 public:
  QString text;
  // Room at the rectangle's left and right that the text keeps clear of (a picture beside it in
  // the same rectangle); laid out by the symbol, not stored.
  int clearLeft = 0;
  int clearRight = 0;
  // Clears the side of the rectangle nearer to the picture's centre up to the picture's far
  // edge; a null picture, or one beside the rectangle, leaves it all to the text.
  void KeepClearOf(const QRect& picture);
  // Where the text is drawn: the rectangle less the clear room and the text margins.
  QRect TextRect() const;
  int type() const override { return kTextType; }
  const ClassInfo& GetClassInfo() const override;
  void Serialize(Archive& ar) override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
  int FontSize() const { return Properties().GetInt(prop::kFontSize, 10); }
  bool Bold() const { return Properties().GetInt(prop::kFontWeight, 400) >= 700; }
  // Pinned text metrics (graphics/canvas/text_metrics.h) of this shape's font.
  int TextExtent(const QString& s) const;
  // The length of the longest prefix of s that is at most room wide in this shape's font.
  qsizetype PrefixWithin(QStringView s, int room) const;
  int TextHeight() const;
  int Margin() const;

 protected:
  void ScaleOwn(double sx, double sy, QPointF anchor) override;
};

// A connection port: where links attach. Its exit side (-1 any, 0 left, 1 right, 2 up, 3 down)
// is the direction a route leaves it.
class PortShape : public Component {
 public:
  ~PortShape() override;
  QPoint location;
  std::int32_t exitSide = -1;
  QRect OwnBounds() const override { return QRect(location - QPoint(2, 2), QSize(5, 5)); }
  int type() const override { return kPortType; }
  const ClassInfo& GetClassInfo() const override;
  void Serialize(Archive& ar) override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override {}
  const std::vector<LinkComponent*>& Links() const { return links_; }
  // The symbol the port belongs to (its parent component).
  Component* OwnerSymbol() const { return ParentComponent(); }

 protected:
  void TranslateOwn(int dx, int dy) override;
  void ScaleOwn(double sx, double sy, QPointF anchor) override;

 private:
  friend class LinkComponent;
  std::vector<LinkComponent*> links_;
};

// A composite symbol: its children are shapes and ports.
class SymbolComponent : public Component {
 public:
  int type() const override { return kSymbolType; }
  const ClassInfo& GetClassInfo() const override;
  void Serialize(Archive& ar) override { SerializeComponent(ar); }
  // The ports among the children, in child order.
  std::vector<PortShape*> Ports() const;
  PortShape* FirstPort() const;
};

// The path of a link: its vertices and line properties; the straight and the orthogonal form.
class LinkShape : public ArchiveObject {
 public:
  QPolygon vertices;
  PropertyMap props;
  LinkComponent* link = nullptr;
  // Lays the route out between the ends (either may be null: the vertex stays).
  virtual int RouteBetweenPorts(PortShape* source, PortShape* target);
  void Serialize(Archive& ar) override;
  const ClassInfo& GetClassInfo() const override;
};
class OrthogonalLinkShape : public LinkShape {
 public:
  int RouteBetweenPorts(PortShape* source, PortShape* target) override;
  const ClassInfo& GetClassInfo() const override;
};

// A line end drawn at a link's last vertex.
class EndPoint : public ArchiveObject {
 public:
  void Serialize(Archive& ar) override;
  const ClassInfo& GetClassInfo() const override;
  virtual QPolygon ArrowPoints(QPoint before, QPoint tip) const { return {}; }
};

class LinkComponent : public Component {
 public:
  LinkComponent();
  ~LinkComponent() override;
  int type() const override { return kLinkType; }
  const LinkComponent* AsLink() const override { return this; }
  const ClassInfo& GetClassInfo() const override;
  void Serialize(Archive& ar) override { SerializeLink(ar); }
  QRect OwnBounds() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

  LinkShape* Shape() const { return shape_.get(); }
  // Installs a new shape (the old one is deleted).
  void SetShape(std::unique_ptr<LinkShape> shape);
  QPolygon Vertices() const { return shape_ ? shape_->vertices : QPolygon(); }
  void SetVertices(const QPolygon& v);
  PortShape* Source() const { return source_; }
  PortShape* Target() const { return target_; }
  void AttachSource(PortShape* port);
  void AttachTarget(PortShape* port);
  void DetachSource() { AttachSource(nullptr); }
  void DetachTarget() { AttachTarget(nullptr); }
  // Routes the link between its ends through its shape.
  int Reroute();
  EndPoint* EndPointAt(int end) const { return ends_[end].get(); }
  void SetEndPoint(int end, std::unique_ptr<EndPoint> e) { ends_[end] = std::move(e); }

 protected:
  // Our link record (version 1): the component record, the shape, both ends, both end points.
  void SerializeLink(Archive& ar);
  void TranslateOwn(int dx, int dy) override;

 private:
  friend class PortShape;
  friend class CanvasModel;
  void Unhook(PortShape* port);
  // Its model's index of routes has yet to take its route in.
  mutable bool routeIndexStale_ = false;
  std::unique_ptr<LinkShape> shape_;
  PortShape* source_ = nullptr;
  PortShape* target_ = nullptr;
  std::unique_ptr<EndPoint> ends_[2];
};

// What a component draws: its bounds, widened where the text of a text part runs past its
// rectangle (texts are drawn unclipped, a long port label past its box).
QRect DrawnBounds(const Component& c);

// Registers the canvas classes with the archive's factory (once).
void InitCanvasClasses();

}  // namespace mr::canvas
