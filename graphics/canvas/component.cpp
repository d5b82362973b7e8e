/*
 * Implements the diagram canvas items: their copy-on-write properties, the tree of parts, the
 * shapes and text, and the links between ports. A change to a component alters its own geometry,
 * passes to its children and then clears the cached bounds up the parent chain, where the topmost
 * component tells its model what routing must look at again. Links and ports point at each other,
 * so both sides undo the connection when either is destroyed. Storing and loading run through the
 * same Serialize methods, whose field order is the stored format. InitCanvasClasses has to run
 * before an archive can create these classes by name.
 */
#include "graphics/canvas/component.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "graphics/canvas/canvas_model.h"
#include "graphics/canvas/router.h"
#include "graphics/canvas/text_metrics.h"

// Q_INIT_RESOURCE declares a function at global scope, so it can't be used inside a namespace;
// this wrapper stays outside mr::canvas for that reason.
static void InitImageResources() { Q_INIT_RESOURCE(images); }

namespace mr::canvas {

// ---- properties ----

const PropertyEntries& PropertyMap::Values() const {
  // One empty list for the whole process, so the reference stays valid after the call.
  // SerializeShared also uses its address, so that maps without a list count as one and the same
  // list.
  static const PropertyEntries none;
  return values_ ? *values_ : none;
}

// The way to a list that may be written to: it makes one when there is none and copies one that
// others hold, be it another map, the intern table or an archive. A pointer taken from Find before
// this call may still point into the old list, so look entries up again afterwards.
PropertyEntries& PropertyMap::Own() {
  if (!values_) values_ = std::make_shared<PropertyEntries>();
  else if (values_.use_count() > 1) values_ = std::make_shared<PropertyEntries>(*values_);
  return *values_;
}

const PropertyValue* PropertyMap::Find(int id) const {
  if (!values_) return nullptr;
  const PropertyEntries& v = *values_;
  // Binary search, which relies on the list being sorted by id with no id twice; SetPropertyEntry
  // keeps it so.
  auto it = std::lower_bound(v.begin(), v.end(), id, [](const auto& e, int k) { return e.first < k; });
  return it != v.end() && it->first == id ? &it->second : nullptr;
}

// Converts between the integer kinds: an unsigned value is cast and a bool becomes 1 or 0. A
// double or a string under the id gives the fallback, just like a missing entry.
std::int32_t PropertyMap::GetInt(int id, std::int32_t fallback) const {
  const PropertyValue* v = Find(id);
  if (!v) return fallback;
  if (auto p = std::get_if<std::int32_t>(v)) return *p;
  if (auto p = std::get_if<std::uint32_t>(v)) return static_cast<std::int32_t>(*p);
  if (auto p = std::get_if<bool>(v)) return *p ? 1 : 0;
  return fallback;
}
std::uint32_t PropertyMap::GetUInt(int id, std::uint32_t fallback) const {
  const PropertyValue* v = Find(id);
  if (!v) return fallback;
  if (auto p = std::get_if<std::uint32_t>(v)) return *p;
  if (auto p = std::get_if<std::int32_t>(v)) return static_cast<std::uint32_t>(*p);
  return fallback;
}
bool PropertyMap::GetBool(int id, bool fallback) const {
  const PropertyValue* v = Find(id);
  if (!v) return fallback;
  if (auto p = std::get_if<bool>(v)) return *p;
  // A stored integer counts as true when it isn't 0. With a double or a string, GetInt hands back
  // the fallback as 1 or 0, and the comparison turns it into the bool again.
  return GetInt(id, fallback ? 1 : 0) != 0;
}
double PropertyMap::GetDouble(int id, double fallback) const {
  const PropertyValue* v = Find(id);
  if (auto p = v ? std::get_if<double>(v) : nullptr) return *p;
  return fallback;
}
QString PropertyMap::GetString(int id) const {
  const PropertyValue* v = Find(id);
  if (auto p = v ? std::get_if<QString>(v) : nullptr) return *p;
  return {};
}
namespace {
void SetPropertyEntry(PropertyEntries& v, int id, PropertyValue value) {
  // Inserts at the sorted position or replaces the value in place, so entries read in any order
  // end up sorted, and a repeated id keeps its last value.
  auto it = std::lower_bound(v.begin(), v.end(), id, [](const auto& e, int k) { return e.first < k; });
  if (it != v.end() && it->first == id) it->second = std::move(value);
  else v.insert(it, {id, std::move(value)});
}
}  // namespace

void PropertyMap::Set(int id, PropertyValue value) {
  // Setting the value a shared list already holds keeps it shared.
  if (const PropertyValue* now = Find(id); now && *now == value) return;
  // Variants compare equal only when they hold the same type, so setting unsigned 1 over a signed
  // 1 does get here and replaces the entry.
  SetPropertyEntry(Own(), id, std::move(value));
}
void PropertyMap::Remove(int id) {
  // Checked before Own, so that removing an id that isn't there doesn't copy a shared list.
  if (!Find(id)) return;
  PropertyEntries& v = Own();
  auto it = std::lower_bound(v.begin(), v.end(), id, [](const auto& e, int k) { return e.first < k; });
  if (it != v.end() && it->first == id) v.erase(it);
}
void PropertyMap::Intern() {
  if (!values_ || values_->empty()) return;
  // Lists come from the templates' parts, so the table stays small; it lives for the process.
  static std::mutex lock;
  // The table holds a reference to each list in it, so a map using one sees a use count above 1
  // and Own copies before a change. Interned lists therefore never change, and the hash they are
  // filed under stays right.
  static std::unordered_multimap<std::size_t, std::shared_ptr<PropertyEntries>> interned;
  const std::size_t h = HashPropertyEntries(*values_);
  const std::lock_guard<std::mutex> hold(lock);
  auto [from, to] = interned.equal_range(h);
  for (auto it = from; it != to; ++it) {
    if (it->second == values_) return;
    // Different lists can have the same hash, so the contents decide. On a match this map's own
    // list is let go in favour of the interned one.
    if (*it->second == *values_) {
      values_ = it->second;
      return;
    }
  }
  interned.emplace(h, values_);
}

void InternPartProperties(Component* c) {
  if (!c) return;
  for (Component* part : c->Children()) {
    part->Properties().Intern();
    InternPartProperties(part);
  }
}

PropertySet* PropertyMap::FindSet(int id) const {
  // The first set that answers for the id wins when ranges overlap, so the order of adding
  // matters.
  for (const auto& s : sets_)
    if (s->OwnsId(id)) return s.get();
  return nullptr;
}
void PropertyMap::AddSet(std::unique_ptr<PropertySet> set) {
  // The owned mark is what lets SerializeSets notice an object that a stream refers to twice.
  set->SetOwned(true);
  sets_.push_back(std::move(set));
}

void PropertyMap::WriteEntries(Archive& ar) const {
  const PropertyEntries& values = Values();
  ar.WriteInt32(static_cast<std::int32_t>(values.size()));
  for (const auto& [id, v] : values) {
    ar.WriteInt32(id);
    // The type byte is the variant's index, and the cases in ReadEntries depend on it: 0 signed, 1
    // unsigned, 2 bool, 3 double, 4 string. Reordering the alternatives of PropertyValue would
    // change the meaning of stored data; a new one belongs at the end, with a case of its own.
    ar.WriteUInt8(static_cast<std::uint8_t>(v.index()));
    std::visit([&](const auto& x) {
      using T = std::decay_t<decltype(x)>;
      if constexpr (std::is_same_v<T, std::int32_t>) ar.WriteInt32(x);
      else if constexpr (std::is_same_v<T, std::uint32_t>) ar.WriteUInt32(x);
      else if constexpr (std::is_same_v<T, bool>) ar.WriteUInt8(x ? 1 : 0);
      else if constexpr (std::is_same_v<T, double>) ar.WriteDouble(x);
      else ar.WriteToken(x);
    }, v);
  }
}

void PropertyMap::ReadEntries(Archive& ar, PropertyEntries* out) {
  // 6 matches an entry with a bool value: 4 bytes of id, 1 of type, 1 of value.
  const std::int32_t n = ar.ReadCount(6);
  out->reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t id = ar.ReadInt32();
    switch (ar.ReadUInt8()) {
      case 0: SetPropertyEntry(*out, id, ar.ReadInt32()); break;
      case 1: SetPropertyEntry(*out, id, ar.ReadUInt32()); break;
      case 2: SetPropertyEntry(*out, id, ar.ReadUInt8() != 0); break;
      case 3: SetPropertyEntry(*out, id, ar.ReadDouble()); break;
      case 4: SetPropertyEntry(*out, id, ar.ReadToken()); break;
      default: throw ArchiveError("unknown property type");
    }
  }
}

void PropertyMap::SerializeSets(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteInt32(static_cast<std::int32_t>(sets_.size()));
    for (const auto& s : sets_) ar.WriteObject(s.get());
    return;
  }
  sets_.clear();
  const std::int32_t m = ar.ReadCount(2);
  for (std::int32_t i = 0; i < m; ++i) {
    PropertySet* s = ar.ReadObjectAs<PropertySet>();
    if (!s) continue;
    // Objects are stored by reference, so two entries can name the same one. Taking it a second
    // time would give it two unique_ptr owners and delete it twice.
    if (s->IsOwned()) throw ArchiveError("property set stored twice");
    AddSet(std::unique_ptr<PropertySet>(s));
  }
}

void PropertyMap::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    WriteEntries(ar);
  } else {
    // Reads into a fresh list, so maps sharing the old one keep their values, and an exception
    // halfway leaves this map's plain properties as they were.
    auto read = std::make_shared<PropertyEntries>();
    ReadEntries(ar, read.get());
    values_ = read->empty() ? nullptr : std::move(read);
  }
  SerializeSets(ar);
}

void PropertyMap::SerializeShared(Archive& ar) {
  if (ar.IsStoring()) {
    // Number 0 means the list is new to this stream and follows in full; another number refers to
    // a list written earlier.
    const std::uint32_t number = values_ ? ar.FindOrAddPropertyList(values_.get()) : ar.FindOrAddPropertyList(&Values());
    ar.WriteUInt32(number);
    if (number == 0) WriteEntries(ar);
  } else {
    const std::uint32_t number = ar.ReadUInt32();
    if (number == 0) {
      auto read = std::make_shared<PropertyEntries>();
      ReadEntries(ar, read.get());
      // An empty list is registered too, because the writer passes it through its table as well;
      // leaving it out would shift the numbers of the lists after it.
      ar.AddReadPropertyList(read);
      values_ = read->empty() ? nullptr : std::move(read);
    } else {
      const std::shared_ptr<PropertyEntries>& shared = ar.ReadPropertyList(number);
      // The map now shares the list with the archive and with other components that refer to it,
      // until Own copies it.
      values_ = shared->empty() ? nullptr : shared;
    }
  }
  SerializeSets(ar);
}

// ---- component ----

// An item draws its contents unless told otherwise: nothing to set (a flag change costs an
// item change notice, on every part a load makes).
Component::Component() = default;

Component::~Component() {
  // The children are deleted here, while this is still a Component, before the QGraphicsItem
  // destructor would delete its remaining child items. The list is emptied first, so nothing can
  // reach a half-deleted child through it.
  auto kids = std::move(children_);
  children_.clear();
  for (Component* c : kids) delete c;
}

Component* Component::ParentComponent() const {
  QGraphicsItem* p = parentItem();
  // The cast holds because InsertChild gives items only Components as parents. Putting a component
  // under another kind of graphics item would break this and each walk up the tree.
  return p ? static_cast<Component*>(p) : nullptr;
}

CanvasModel* Component::Model() const {
  // Climbs to the topmost component, as only its model pointer counts; one set on a part is
  // ignored while the part has a parent.
  const Component* c = this;
  while (c->parentItem()) c = static_cast<const Component*>(c->parentItem());
  return c->model_;
}

void Component::AppendChild(Component* child) { InsertChild(children_.size(), child); }

void Component::InsertChild(std::size_t index, Component* child) {
  // Both checks come before any change, so a refused child and this component stay as they were.
  if (!child || child->IsOwned()) throw ArchiveError("a component can have one parent only");
  // The owned check alone doesn't stop a cycle: a root has no owner, yet it could be handed to one
  // of its own descendants.
  for (const Component* a = this; a; a = a->ParentComponent())
    if (a == child) throw ArchiveError("a component cannot contain itself");
  child->SetOwned(true);
  child->setParentItem(this);
  // An index past the end appends. The position in the list is also the stored order.
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(std::min(index, children_.size())), child);
  InvalidateBounds();
}

bool Component::DetachChild(Component* child) {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return false;
  children_.erase(it);
  // From here the caller owns the child; with the mark cleared it can be inserted under another
  // parent.
  child->setParentItem(nullptr);
  child->SetOwned(false);
  InvalidateBounds();
  return true;
}

void Component::DeleteChildren() {
  auto kids = std::move(children_);
  children_.clear();
  for (Component* c : kids) delete c;
  InvalidateBounds();
}

Component* Component::FindChildByName(const QString& name) const {
  // Looks at direct children only and returns the first match, so with equal names the earlier
  // child hides the later one.
  for (Component* c : children_)
    if (c->GetName() == name) return c;
  return nullptr;
}

QRect Component::Bounds() const {
  // Computing the bounds also validates those of the children, so a component with valid bounds
  // has no child with stale ones. InvalidateBounds relies on this to stop early.
  if (!boundsValid_) {
    QRect r = OwnBounds();
    for (const Component* c : children_) {
      const QRect cb = c->Bounds();
      // A part with null bounds, such as a line without points, must not pull the union towards
      // its position.
      if (cb.isNull()) continue;
      r = r.isNull() ? cb : r.united(cb);
    }
    bounds_ = r;
    boundsValid_ = true;
  }
  return bounds_;
}

void Component::InvalidateBounds() {
  for (Component* c = this; c; c = c->ParentComponent()) {
    // An ancestor that is already stale has stale ancestors too, so the climb can end there. This
    // component is exempt from the test: it may be stale from the start, as a new one is, while
    // its parent is valid.
    if (!c->boundsValid_ && c != this) break;
    // Must come before the flag is cleared: Qt asks for the old bounding rectangle here, and
    // boundingRect still answers it from the cache although the geometry may have changed already.
    c->prepareGeometryChange();
    c->boundsValid_ = false;
  }
  // A symbol that connectors go round may have changed: its model lists their rectangles anew.
  // A connector's route or a port beside a block changes nothing of them.
  const Component* top = this;
  while (const Component* parent = top->ParentComponent()) top = parent;
  if (top->model_ && top->CanBeRouteObstacle()) top->model_->ForgetRouteObstacleRectsOf(top->RouteObstacleHolder());
  // Only a link that is itself the topmost component reports a new route.
  if (top->model_)
    if (const LinkComponent* link = top->AsLink()) top->model_->NoteLinkRouteChanged(link);
}

void Component::Translate(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  // Coordinates are absolute, so own geometry and every child have to be shifted by the same
  // amount; the item's position in the scene stays untouched.
  TranslateOwn(dx, dy);
  for (Component* c : children_) c->Translate(dx, dy);
  InvalidateBounds();
}

void Component::ScaleAbout(double sx, double sy, QPointF anchor) {
  ScaleOwn(sx, sy, anchor);
  for (Component* c : children_) c->ScaleAbout(sx, sy, anchor);
  InvalidateBounds();
}

void Component::MoveTo(QPoint topLeft) {
  const QRect b = Bounds();
  // Bounds starting at (30, 10) moved to (50, 5) give a shift of (20, -5). The bounds include the
  // children, so a part sticking out to the left or the top decides where the corner is.
  Translate(topLeft.x() - b.left(), topLeft.y() - b.top());
}

QRectF Component::boundingRect() const {
  const QRect b = Bounds();
  // One unit more on each side leaves room for the outline, which is drawn centred on the edge.
  return b.isNull() ? QRectF() : QRectF(b).adjusted(-1, -1, 1, 1);
}

void Component::paint(QPainter*, const QStyleOptionGraphicsItem*, QWidget*) {}

namespace {
// Red is in the lowest byte, the reverse of the usual RGB order: 0xFF8000 gives red 0, green 128,
// blue 255.
QColor FromColourRef(std::uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
}  // namespace

void Component::ApplyPen(QPainter* painter) const {
  if (props_.GetBool(prop::kLineTransparent)) {
    painter->setPen(Qt::NoPen);
    return;
  }
  // Missing properties give a solid black line of width 1. Stored widths below 1 are raised to 1,
  // and a style outside the table is drawn solid.
  QPen pen(FromColourRef(props_.GetUInt(prop::kLineColour, 0)));
  pen.setWidth(std::max(1, props_.GetInt(prop::kLineWidth, 1)));
  static constexpr Qt::PenStyle kStyles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine, Qt::DashDotDotLine};
  const int style = props_.GetInt(prop::kPenStyle, 0);
  pen.setStyle(style >= 0 && style < 5 ? kStyles[style] : Qt::SolidLine);
  painter->setPen(pen);
}

void Component::SetTracking(bool on) {
  tracking_ = on;
  update();
}

void Component::ApplyBrush(QPainter* painter) const {
  // No fill while tracking, and none without a fill colour: a shape is filled only when a colour
  // was set explicitly.
  if (tracking_ || !props_.Has(prop::kFillColour) || props_.GetBool(prop::kFillTransparent)) {
    painter->setBrush(Qt::NoBrush);
    return;
  }
  static constexpr Qt::BrushStyle kHatches[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
  const int hatch = props_.GetInt(prop::kHatchStyle, 0);
  // The hatch counts only with brush style 2 and an index inside the table; other combinations
  // fill solid.
  const bool hatched = props_.GetInt(prop::kBrushStyle, 0) == 2 && hatch >= 0 && hatch <= 5;
  painter->setBrush(QBrush(FromColourRef(props_.GetUInt(prop::kFillColour)), hatched ? kHatches[hatch] : Qt::SolidPattern));
}

void Component::SerializeComponent(Archive& ar) {
  if (ar.IsStoring()) {
    const qsizetype mark = ar.BeginRecord(2);
    ar.WriteInt32(id_);
    props_.SerializeShared(ar);
    ar.WriteInt32(static_cast<std::int32_t>(children_.size()));
    for (const Component* c : children_) ar.WriteObject(c);
    ar.EndRecord(mark);
    return;
  }
  // Version 1 wrote every component's properties in full.
  if (ar.BeginReadRecord(2) >= 2) {
    id_ = ar.ReadInt32();
    props_.SerializeShared(ar);
  } else {
    id_ = ar.ReadInt32();
    props_.Serialize(ar);
  }
  // Loading replaces the content: the old parts are deleted before the stored ones are read.
  DeleteChildren();
  const std::int32_t n = ar.ReadCount(2);
  children_.reserve(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i)
    if (Component* c = ar.ReadObjectAs<Component>()) AppendChild(c);
  ar.EndReadRecord();
}

// ---- shapes ----

namespace {
// The anchor is the point that stays fixed: with the anchor at 10 and factor 2, a coordinate of 30
// becomes 10 + 20 * 2 = 50.
QPointF ScalePoint(QPointF p, double sx, double sy, QPointF a) {
  return {a.x() + (p.x() - a.x()) * sx, a.y() + (p.y() - a.y()) * sy};
}
QRect ScaleRect(const QRect& r, double sx, double sy, QPointF a) {
  const QPointF tl = ScalePoint(QPointF(r.left(), r.top()), sx, sy, a);
  // Uses left + width, as QRect::right() is one less. Both edges are rounded rather than the size,
  // so rectangles that touch still touch after scaling: left 10, width 5 at factor 0.5 about 0
  // gives edges 5 and 8, so width 3.
  const QPointF br = ScalePoint(QPointF(r.left() + r.width(), r.top() + r.height()), sx, sy, a);
  // A negative factor swaps the edges; min and max put them back in order, so the width and height
  // don't turn negative.
  const int l = static_cast<int>(std::lround(std::min(tl.x(), br.x())));
  const int t = static_cast<int>(std::lround(std::min(tl.y(), br.y())));
  const int rr = static_cast<int>(std::lround(std::max(tl.x(), br.x())));
  const int b = static_cast<int>(std::lround(std::max(tl.y(), br.y())));
  return QRect(l, t, rr - l, b - t);
}
template <class T>
ArchiveObject* MakeCanvasObject() { return new T(); }

// A shape's record (version 1): `store` writes its fields inside the record's frame, `read`
// reads them back in the same order.
template <class Store, class Read>
void SerializeRecord(Archive& ar, Store store, Read read) {
  if (ar.IsStoring()) {
    const qsizetype mark = ar.BeginRecord(1);
    store();
    ar.EndRecord(mark);
    return;
  }
  ar.BeginReadRecord(1);
  read();
  ar.EndReadRecord();
}

// A record whose body stores or reads its fields with Field, the same code both ways.
template <class Body>
void SerializeRecord(Archive& ar, Body body) {
  // The body runs for both directions, so each call in it must check the archive's direction
  // itself, as Field and SerializeComponent do.
  SerializeRecord(ar, body, body);
}

// One field of a record, written when the archive stores and read back when it loads.
void Field(Archive& ar, std::int32_t& v) {
  if (ar.IsStoring()) ar.WriteInt32(v);
  else v = ar.ReadInt32();
}
void Field(Archive& ar, QRect& r) {
  if (ar.IsStoring()) ar.WriteRect(r);
  else r = ar.ReadRect();
}
void Field(Archive& ar, QString& t) {
  if (ar.IsStoring()) ar.WriteString(t);
  else t = ar.ReadString();
}
// x, then y.
void Field(Archive& ar, QPoint& p) {
  // Separate statements fix the order of x and y, which the evaluation order of constructor
  // arguments would not.
  std::int32_t x = p.x(), y = p.y();
  Field(ar, x);
  Field(ar, y);
  p = QPoint(x, y);
}
// The count, then each point.
void Field(Archive& ar, QPolygon& points) {
  if (ar.IsStoring()) {
    ar.WriteInt32(static_cast<std::int32_t>(points.size()));
  } else {
    // 8 bytes are one point: two 32-bit coordinates. Resizing first lets the loop below fill the
    // points in place.
    points.resize(ar.ReadCount(8));
  }
  for (QPoint& p : points) Field(ar, p);
}

const ClassInfo kCanvasRectClass{"CanvasRect", 1, false, &MakeCanvasObject<RectShape>};
const ClassInfo kCanvasEllipseClass{"CanvasEllipse", 1, false, &MakeCanvasObject<EllipseShape>};
const ClassInfo kCanvasCurveClass{"CanvasCurve", 1, false, &MakeCanvasObject<CurveShape>};
const ClassInfo kCanvasClosedCurveClass{"CanvasClosedCurve", 1, false, &MakeCanvasObject<ClosedCurveShape>};
const ClassInfo kCanvasLineClass{"CanvasLine", 1, false, &MakeCanvasObject<LineShape>};
const ClassInfo kCanvasPolygonClass{"CanvasPolygon", 1, false, &MakeCanvasObject<PolygonShape>};
const ClassInfo kCanvasTextClass{"CanvasText", 1, false, &MakeCanvasObject<TextShape>};
const ClassInfo kCanvasPortClass{"CanvasPort", 1, false, &MakeCanvasObject<PortShape>};
const ClassInfo kCanvasSymbolClass{"CanvasSymbol", 1, false, &MakeCanvasObject<SymbolComponent>};
const ClassInfo kCanvasLinkClass{"CanvasLink", 1, false, &MakeCanvasObject<LinkComponent>};
const ClassInfo kCanvasLineLinkShapeClass{"CanvasLineLinkShape", 1, false, &MakeCanvasObject<LinkShape>};
const ClassInfo kCanvasOrthogonalLinkShapeClass{"CanvasOrthogonalLinkShape", 1, false, &MakeCanvasObject<OrthogonalLinkShape>};
const ClassInfo kCanvasEndPointClass{"CanvasEndPoint", 1, false, &MakeCanvasObject<EndPoint>};
const ClassInfo kCanvasImageClass{"CanvasImage", 1, false, &MakeCanvasObject<ImageShape>};
}  // namespace

// A derived class needs its own override even when it inherits Serialize, as EllipseShape does;
// otherwise it would be stored as its base class and come back as one.
const ClassInfo& RectShape::GetClassInfo() const { return kCanvasRectClass; }
const ClassInfo& EllipseShape::GetClassInfo() const { return kCanvasEllipseClass; }
const ClassInfo& CurveShape::GetClassInfo() const { return kCanvasCurveClass; }
const ClassInfo& ClosedCurveShape::GetClassInfo() const { return kCanvasClosedCurveClass; }
const ClassInfo& LineShape::GetClassInfo() const { return kCanvasLineClass; }
const ClassInfo& PolygonShape::GetClassInfo() const { return kCanvasPolygonClass; }
const ClassInfo& TextShape::GetClassInfo() const { return kCanvasTextClass; }
const ClassInfo& PortShape::GetClassInfo() const { return kCanvasPortClass; }
const ClassInfo& SymbolComponent::GetClassInfo() const { return kCanvasSymbolClass; }
const ClassInfo& LinkComponent::GetClassInfo() const { return kCanvasLinkClass; }
const ClassInfo& LinkShape::GetClassInfo() const { return kCanvasLineLinkShapeClass; }
const ClassInfo& OrthogonalLinkShape::GetClassInfo() const { return kCanvasOrthogonalLinkShapeClass; }
const ClassInfo& EndPoint::GetClassInfo() const { return kCanvasEndPointClass; }
const ClassInfo& ImageShape::GetClassInfo() const { return kCanvasImageClass; }

void InitCanvasClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    // A new canvas class needs its ClassInfo, its GetClassInfo and an entry in this list. Its
    // constructor must work without arguments, since MakeCanvasObject calls new T().
    for (const ClassInfo* c : {&kCanvasRectClass, &kCanvasEllipseClass, &kCanvasCurveClass, &kCanvasClosedCurveClass,
                               &kCanvasLineClass, &kCanvasPolygonClass, &kCanvasTextClass, &kCanvasPortClass,
                               &kCanvasSymbolClass, &kCanvasLinkClass, &kCanvasLineLinkShapeClass,
                               &kCanvasOrthogonalLinkShapeClass, &kCanvasEndPointClass, &kCanvasImageClass})
      RegisterClass(c);
  });
}

void RectShape::ScaleOwn(double sx, double sy, QPointF anchor) { rect = ScaleRect(rect, sx, sy, anchor); }

void RectShape::Serialize(Archive& ar) {
  SerializeRecord(ar, [&] {
    SerializeComponent(ar);
    Field(ar, rect);
  });
}

void RectShape::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  ApplyPen(painter);
  ApplyBrush(painter);
  painter->drawRect(rect);
}

void ImageShape::Serialize(Archive& ar) {
  SerializeRecord(ar, [&] {
    // The base writes a complete record of its own inside this one, so the fields of the rectangle
    // and of the image keep separate versions.
    RectShape::Serialize(ar);
    Field(ar, imageId);
  });
}

QSvgRenderer* ImageShape::Picture(int imageId) {
  // Drawn as vectors, so that the picture stays sharp at every magnification; read once per id.
  static std::map<int, std::unique_ptr<QSvgRenderer>> pictures;
  auto it = pictures.find(imageId);
  if (it == pictures.end()) {
    InitImageResources();
    auto renderer = std::make_unique<QSvgRenderer>(QStringLiteral(":/graphics/images/%1.svg").arg(imageId));
    // An id without a usable picture is kept in the map as null, so the file isn't tried again at
    // each paint.
    if (!renderer->isValid()) renderer.reset();
    it = pictures.emplace(imageId, std::move(renderer)).first;
  }
  return it->second.get();
}

void ImageShape::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (QSvgRenderer* picture = Picture(imageId)) {
    picture->render(painter, QRectF(rect));
    return;
  }
  ApplyPen(painter);
  painter->setBrush(Qt::NoBrush);
  // With a 1-wide pen drawRect covers one pixel more than the given size, so a 21 by 21 rectangle
  // is drawn as 20 by 20 to keep the frame inside it.
  painter->drawRect(rect.adjusted(0, 0, -1, -1));
}

void EllipseShape::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  ApplyPen(painter);
  ApplyBrush(painter);
  painter->drawEllipse(rect);
}

void CurveShape::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  ApplyPen(painter);
  // The ellipse is twice as wide as the rectangle and reaches out to its left, so its right half
  // fills the rectangle. With left 10 and width 20 it spans -10 to 30. Angles are in sixteenths of
  // a degree: the arc starts at the top, 90, and runs 180 clockwise to the bottom.
  painter->drawArc(rect.adjusted(-rect.width(), 0, 0, 0), 90 * 16, -180 * 16);
}

void ClosedCurveShape::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  ApplyPen(painter);
  ApplyBrush(painter);
  // A radius of half the height turns the left and right ends into half circles.
  painter->drawRoundedRect(rect, rect.height() / 2.0, rect.height() / 2.0);
}

QRect LineShape::OwnBounds() const { return points.isEmpty() ? QRect() : points.boundingRect(); }

void LineShape::ScaleOwn(double sx, double sy, QPointF anchor) {
  for (QPoint& p : points) p = ScalePoint(p, sx, sy, anchor).toPoint();
}

void LineShape::Serialize(Archive& ar) {
  SerializeRecord(ar, [&] {
    SerializeComponent(ar);
    Field(ar, points);
  });
}

void LineShape::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  ApplyPen(painter);
  painter->drawPolyline(points);
}

void PolygonShape::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  ApplyPen(painter);
  ApplyBrush(painter);
  painter->drawPolygon(points);
}

void TextShape::Serialize(Archive& ar) {
  SerializeRecord(ar, [&] {
    RectShape::Serialize(ar);
    Field(ar, text);
  });
}

void TextShape::KeepClearOf(const QRect& picture) {
  // Reset first, so a call without a picture, or with one elsewhere, clears the room left by an
  // earlier layout.
  clearLeft = clearRight = 0;
  if (picture.isNull() || !picture.intersects(rect)) return;
  // In a rectangle from 0 with width 100, a picture at 2 with width 21 gives clearLeft 23; one at
  // 77 has its centre on the other side and gives clearRight 100 - 77 = 23.
  if (picture.center().x() < rect.center().x()) clearLeft = std::min(rect.width(), picture.left() + picture.width() - rect.left());
  else clearRight = std::min(rect.width(), rect.left() + rect.width() - picture.left());
}

QRect TextShape::TextRect() const {
  // Inside the text margins that label shortening and sizing count.
  const int margin = std::min(Margin(), rect.width() / 4);
  const int left = rect.left() + clearLeft + margin;
  const int right = rect.left() + rect.width() - clearRight - margin;
  // With left 0, width 100, clearLeft 23 and margin 10 the text gets 33 to 90, width 57. When the
  // clear room uses up the box, the width stops at 0 instead of going negative.
  return QRect(left, rect.top(), std::max(0, right - left), rect.height());
}

void TextShape::ScaleOwn(double sx, double sy, QPointF anchor) {
  RectShape::ScaleOwn(sx, sy, anchor);
  clearLeft = static_cast<int>(std::lround(clearLeft * std::abs(sx)));
  clearRight = static_cast<int>(std::lround(clearRight * std::abs(sx)));
  // Mirroring puts the picture on the other side, so the two rooms change places; the factors
  // above are taken without sign to keep them positive.
  if (sx < 0) std::swap(clearLeft, clearRight);
}

// Measuring goes by size and weight; the font face from the properties has no part in it, so
// layouts don't depend on it.
int TextShape::TextExtent(const QString& s) const { return PinnedTextWidth(s, FontSize(), Bold()); }
qsizetype TextShape::PrefixWithin(QStringView s, int room) const { return PinnedPrefixWithin(s, FontSize(), Bold(), room); }
int TextShape::TextHeight() const { return PinnedTextHeight(FontSize()); }
int TextShape::Margin() const { return 2 * PinnedAverageCharWidth(FontSize()); }

void TextShape::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  QFont font(Properties().GetString(prop::kFontFace).isEmpty() ? QStringLiteral("Sans Serif")
                                                                 : Properties().GetString(prop::kFontFace));
  // Qt doesn't accept a pixel size of 0 or less.
  font.setPixelSize(std::max(1, FontSize()));
  font.setBold(Bold());
  painter->setFont(font);
  painter->setPen(FromColourRef(Properties().GetUInt(prop::kFontColour, 0)));
  const int align = Properties().GetInt(prop::kHorzAlign, 0);
  const Qt::Alignment h = align == 1 ? Qt::AlignHCenter : align == 2 ? Qt::AlignRight : Qt::AlignLeft;
  painter->drawText(TextRect(), static_cast<int>(h | Qt::AlignVCenter | Qt::TextDontClip), text);
}

QRect DrawnBounds(const Component& c) {
  QRect r = c.Bounds();
  if (const auto* t = dynamic_cast<const TextShape*>(&c); t && !t->text.isEmpty()) {
    const QRect box = t->TextRect();
    const int w = t->TextExtent(t->text);
    if (w > box.width()) {
      const int align = t->Properties().GetInt(prop::kHorzAlign, 0);
      // The overflow runs opposite to the alignment. For a box at 10 with width 40 and text 60
      // wide, right-aligned text starts at -10, centred at 0, left-aligned at 10.
      const int left = align == 2 ? box.left() + box.width() - w : align == 1 ? box.left() + (box.width() - w) / 2 : box.left();
      r |= QRect(left, box.top(), w, std::max(1, box.height()));
    }
  }
  // Bounds already covers the children's rectangles; the recursion adds the text that overflows
  // them.
  for (const Component* child : c.Children()) r |= DrawnBounds(*child);
  return r;
}

// ---- ports and links ----

PortShape::~PortShape() {
  // The links outlive the port, so each one forgets it here. Unhook clears the pointers without
  // touching the port's list, which keeps this loop independent of it.
  auto links = std::move(links_);
  for (LinkComponent* l : links) l->Unhook(this);
}

void PortShape::TranslateOwn(int dx, int dy) { location += QPoint(dx, dy); }

void PortShape::ScaleOwn(double sx, double sy, QPointF anchor) {
  location = ScalePoint(location, sx, sy, anchor).toPoint();
}

void PortShape::Serialize(Archive& ar) {
  SerializeRecord(ar, [&] {
    SerializeComponent(ar);
    // The attached links aren't stored with the port; loading a link puts it back into the list
    // through AttachSource and AttachTarget.
    Field(ar, location);
    Field(ar, exitSide);
  });
}

std::vector<PortShape*> SymbolComponent::Ports() const {
  std::vector<PortShape*> out;
  for (Component* c : Children())
    if (c->type() == kPortType) out.push_back(static_cast<PortShape*>(c));
  return out;
}

PortShape* SymbolComponent::FirstPort() const {
  for (Component* c : Children())
    if (c->type() == kPortType) return static_cast<PortShape*>(c);
  return nullptr;
}

int LinkShape::RouteBetweenPorts(PortShape* source, PortShape* target) {
  // The answer is 0 when there are too few vertices to have two ends, and 1 when a route was laid
  // out.
  if (vertices.size() < 2) return 0;
  if (source) vertices.first() = source->location;
  if (target) vertices.last() = target->location;
  // A straight link keeps only its ends, so bends set by hand are lost on routing.
  if (vertices.size() > 2) vertices = QPolygon({vertices.first(), vertices.last()});
  return 1;
}

void LinkShape::Serialize(Archive& ar) {
  SerializeRecord(ar, [&] {
    Field(ar, vertices);
    props.Serialize(ar);
  });
}

int OrthogonalLinkShape::RouteBetweenPorts(PortShape* source, PortShape* target) {
  if (vertices.size() < 2) return 0;
  const QPoint s = source ? source->location : vertices.first();
  const QPoint e = target ? target->location : vertices.last();
  // Each direction is worked out with the opposite end in view. A free end has no port to ask, so
  // the start leaves to the right and the end is approached from its left.
  const QPoint ds = source ? ExitDirection(*source, e) : QPoint(1, 0);
  const QPoint de = target ? ExitDirection(*target, s) : QPoint(-1, 0);
  static const std::vector<QRect> kNoBlocks;
  // The obstacles come from the model of the link's topmost component; a link that isn't in a
  // model is routed as if nothing were in the way.
  const CanvasModel* model = link ? link->Model() : nullptr;
  vertices = model ? OrthogonalRouteAround(s, ds, e, de, kRouteMargin, model->RouteObstacleIndex())
                   : OrthogonalRouteAround(s, ds, e, de, kRouteMargin, kNoBlocks);
  return 1;
}

void EndPoint::Serialize(Archive& ar) {
  // There are no fields, but the empty record still carries a version and a frame, so reading and
  // writing stay in step.
  SerializeRecord(ar, [] {});
}

LinkComponent::LinkComponent() : shape_(std::make_unique<LinkShape>()) {
  shape_->SetOwned(true);
  shape_->link = this;
  // Two vertices from the start, because routing gives up on fewer.
  shape_->vertices = QPolygon({QPoint(0, 0), QPoint(0, 0)});
}

LinkComponent::~LinkComponent() {
  // Takes the link off the lists of its ports, which would otherwise keep a pointer to a deleted
  // link.
  AttachSource(nullptr);
  AttachTarget(nullptr);
}

void LinkComponent::Unhook(PortShape* port) {
  if (source_ == port) source_ = nullptr;
  if (target_ == port) target_ = nullptr;
}

void LinkComponent::AttachSource(PortShape* port) {
  // A port lists a link once per attached end, so a link from a port to itself appears twice. Then
  // just one entry may go, since the other belongs to the target end.
  if (source_ && source_ != target_) std::erase(source_->links_, this);
  else if (source_) {
    auto it = std::find(source_->links_.begin(), source_->links_.end(), this);
    if (it != source_->links_.end()) source_->links_.erase(it);
  }
  // Attaching changes neither the vertices nor the bounds; Reroute brings the line to the new
  // port.
  source_ = port;
  if (port) port->links_.push_back(this);
}

void LinkComponent::AttachTarget(PortShape* port) {
  // The same rule as for the source: with both ends on one port, a single entry is removed and the
  // source's stays.
  if (target_ && target_ != source_) std::erase(target_->links_, this);
  else if (target_) {
    auto it = std::find(target_->links_.begin(), target_->links_.end(), this);
    if (it != target_->links_.end()) target_->links_.erase(it);
  }
  target_ = port;
  if (port) port->links_.push_back(this);
}

// The shape must not be null, as it is used at once. The back pointer has to be set before
// routing, since the orthogonal form finds its model through it.
void LinkComponent::SetShape(std::unique_ptr<LinkShape> shape) {
  shape->SetOwned(true);
  shape->link = this;
  shape_ = std::move(shape);
  InvalidateBounds();
}

void LinkComponent::SetVertices(const QPolygon& v) {
  shape_->vertices = v;
  InvalidateBounds();
}

int LinkComponent::Reroute() {
  const int r = shape_->RouteBetweenPorts(source_, target_);
  InvalidateBounds();
  return r;
}

QRect LinkComponent::OwnBounds() const {
  // One unit is added at the right and the bottom, so a link whose vertices coincide still has an
  // area.
  return shape_->vertices.isEmpty() ? QRect() : shape_->vertices.boundingRect().adjusted(0, 0, 1, 1);
}

void LinkComponent::TranslateOwn(int dx, int dy) { shape_->vertices.translate(dx, dy); }

void LinkComponent::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  // Colour and width come from the shape's properties, not from the component's own, so replacing
  // the shape also changes the look of the line.
  QPen pen(FromColourRef(shape_->props.GetUInt(prop::kLineColour, 0)));
  pen.setWidth(std::max(1, shape_->props.GetInt(prop::kLineWidth, 1)));
  painter->setPen(pen);
  painter->drawPolyline(shape_->vertices);
  const QPolygon& v = shape_->vertices;
  // The last segment gives the arrow its direction, hence the need for two vertices. Only the end
  // point at index 1 is drawn, at the target end.
  if (v.size() >= 2 && ends_[1]) painter->drawPolyline(ends_[1]->ArrowPoints(v[v.size() - 2], v.last()));
}

void LinkComponent::SerializeLink(Archive& ar) {
  // Reading and writing need separate bodies here, because loading has to take ownership and
  // attach the ends. The order of the objects must match in both.
  SerializeRecord(
      ar,
      [&] {
        SerializeComponent(ar);
        ar.WriteObject(shape_.get());
        ar.WriteObject(source_);
        ar.WriteObject(target_);
        ar.WriteObject(ends_[0].get());
        ar.WriteObject(ends_[1].get());
      },
      [&] {
        SerializeComponent(ar);
        LinkShape* shape = ar.ReadObjectAs<LinkShape>();
        // A link can't work without a shape, and one shared with another link would be deleted
        // twice.
        if (!shape || shape->IsOwned()) throw ArchiveError("a link needs a shape of its own");
        SetShape(std::unique_ptr<LinkShape>(shape));
        // Reading and attaching take one statement per end, which keeps source before target. A
        // null reference leaves that end free.
        AttachSource(ar.ReadObjectAs<PortShape>());
        AttachTarget(ar.ReadObjectAs<PortShape>());
        for (auto& e : ends_) {
          EndPoint* p = ar.ReadObjectAs<EndPoint>();
          if (p && p->IsOwned()) throw ArchiveError("end point stored twice");
          // Marked as owned before it is kept, so a later reference to the same end point in the
          // stream is caught by the check above.
          if (p) p->SetOwned(true);
          e.reset(p);
        }
      });
}

}  // namespace mr::canvas
