// How a port symbol lays itself out: its annotation text, snapping onto its block's edge while it
// is moved, and following its block when the block is resized.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "graphics/canvas/canvas_model.h"
#include "graphics/canvas/router.h"
#include "graphics/diagram/design_object.h"
#include "graphics/diagram/symbols.h"

using namespace mr::canvas;

namespace {
constexpr std::uint32_t kAnnotationColour = 0x2D96FF;  // red 255, green 150, blue 45
// Between a label lifted off its port's line and that line.
constexpr int kLabelLineGap = 2;

int RoundToCanvas(double v) { return static_cast<int>(std::lround(v)); }

QPointF ScaledAbout(QPointF p, double sx, double sy, QPointF a) {
  return {a.x() + (p.x() - a.x()) * sx, a.y() + (p.y() - a.y()) * sy};
}

// Keeps [lo + d, hi + d] within [min, max] by changing d.
void ClampOffset(int lo, int hi, int min, int max, int& d) {
  if (lo + d < min) d = min - lo;
  else if (hi + d > max) d = max - hi;
}
}  // namespace

std::int32_t VInterfaceComponent::GetIncludedFlag() const {
  auto* p = dynamic_cast<VInterfaceProperties*>(Properties().FindSet(VInterfaceProperties::kId));
  return p ? p->snap : 0;
}

// ---- annotations ----

TextShape* NewSymbolAnnotation() {
  auto* t = new TextShape();
  PropertyMap& p = t->Properties();
  p.Set(prop::kEditReadOnly, std::int32_t{1});
  p.Set(prop::kEditProps, std::int32_t{0});
  p.Set(prop::kLineTransparent, std::int32_t{1});
  p.Set(prop::kFillTransparent, std::int32_t{1});
  p.Set(prop::kFontFace, QStringLiteral("Arial"));
  p.Set(prop::kFontSize, std::int32_t{14});
  p.Set(prop::kFontWeight, std::int32_t{700});
  p.Set(prop::kFontColour, kAnnotationColour);
  return t;
}

QString ShortAnnotationText(const QString& text, int maxWhole) {
  return text.size() <= maxWhole ? text : text.left(12) + QStringLiteral("...");
}

void UpdateSymbolAnnotation(Component* owner, TextShape*& annotation, const QString& text, int maxWhole) {
  if (text.isEmpty()) {
    delete annotation;
    annotation = nullptr;
    return;
  }
  if (!annotation) {
    CanvasModel* m = owner->ParentComponent() ? nullptr : owner->Model();
    if (!m) return;  // annotations stand on the diagram itself
    annotation = NewSymbolAnnotation();
    annotation->setZValue(owner->zValue() + 0.5);
    m->Scene()->addItem(annotation);
  }
  annotation->text = ShortAnnotationText(text, maxWhole);
  // Sized to its text.
  const int width = annotation->TextExtent(annotation->text) + 2 * annotation->Margin();
  annotation->rect = QRect(annotation->rect.topLeft(), QSize(width, annotation->TextHeight()));
  annotation->InvalidateBounds();
  annotation->update();
}

void VInterfaceComponent::UpdateAnnotation(const QString& text) {
  UpdateSymbolAnnotation(this, annotation_, text, 15);
  PlaceAnnotation();
}

void VInterfaceComponent::PlaceAnnotation() {
  TextShape* t = Annotation();
  if (!t) return;
  const QRect s = Bounds();
  const QRect a = t->Bounds();
  const int y = (s.top() + s.top() + s.height()) / 2 - 8;
  switch (GetLocating()) {
    case 0: t->MoveTo(QPoint(s.left() - a.width() + 2, y)); break;
    case 1: t->MoveTo(QPoint(s.left() + s.width() - 2, y)); break;
    default: break;
  }
}

// ---- snapping ----

void VInterfaceComponent::Translate(int dx, int dy) {
  SymbolComponent::Translate(dx, dy);
  if (annotation_) annotation_->Translate(dx, dy);
}

void VInterfaceComponent::MoveBy(int dx, int dy) {
  const auto* props = dynamic_cast<VInterfaceProperties*>(Properties().FindSet(VInterfaceProperties::kId));
  if (props && props->snap) {
    update();
    if (GetLocating() == 0) LeftOutsideOffset(dx, dy);
    else if (GetLocating() == 1) RightOutsideOffset(dx, dy);
  }
  Translate(dx, dy);
}

namespace {
// The body the port snaps to: its owning block's, or its parent block's.
const VBlockComponent* SnapBlockOf(const VInterfaceComponent* p, bool parentToo) {
  if (p->OwningBlock()) return p->OwningBlock();
  return parentToo ? dynamic_cast<const VBlockComponent*>(p->ParentComponent()) : nullptr;
}

// The offset along one axis that puts the span [lo, hi) against the body's [bodyLo, bodyHi):
// 0 the low ends together, 1 the high ends, 2 the span ending where the body starts, else the
// span starting where the body ends.
int SnapOffset(int lo, int hi, int bodyLo, int bodyHi, int which) {
  switch (which) {
    case 0: return bodyLo - lo;
    case 1: return bodyHi - hi;
    case 2: return bodyLo - hi;
    default: return bodyHi - lo;
  }
}

// Horizontal family: dx from the leading line against the body, dy keeps the line in the body.
void HorizontalSnap(const VInterfaceComponent* p, bool parentToo, int& dx, int& dy, int which) {
  const VBlockComponent* b = SnapBlockOf(p, parentToo);
  const LineShape* line = p->LeadingLine();
  if (!b || !line) return;
  const QRect body = b->BodyRect();
  const QRect l = line->Bounds();
  const int bodyRight = body.left() + body.width(), bodyBottom = body.top() + body.height();
  const int lineRight = l.left() + l.width(), lineBottom = l.top() + l.height();
  dx = SnapOffset(l.left(), lineRight, body.left(), bodyRight, which);
  ClampOffset(l.top(), lineBottom, body.top(), bodyBottom, dy);
}

// Vertical family: dy from the label (or the symbol) against the body, dx keeps it in the body.
void VerticalSnap(const VInterfaceComponent* p, int& dx, int& dy, int which) {
  const VBlockComponent* b = SnapBlockOf(p, false);
  if (!b) return;
  const QRect body = b->BodyRect();
  const QRect s = p->Model() && p->Label() ? p->Label()->Bounds() : p->Bounds();
  const int bodyRight = body.left() + body.width(), bodyBottom = body.top() + body.height();
  const int sRight = s.left() + s.width(), sBottom = s.top() + s.height();
  dy = SnapOffset(s.top(), sBottom, body.top(), bodyBottom, which);
  ClampOffset(s.left(), sRight, body.left(), bodyRight, dx);
}
}  // namespace

void VInterfaceComponent::LeftEdgeOffset(int& dx, int& dy) const { HorizontalSnap(this, false, dx, dy, 0); }
void VInterfaceComponent::RightEdgeOffset(int& dx, int& dy) const { HorizontalSnap(this, false, dx, dy, 1); }
void VInterfaceComponent::LeftOutsideOffset(int& dx, int& dy) const { HorizontalSnap(this, true, dx, dy, 2); }
void VInterfaceComponent::RightOutsideOffset(int& dx, int& dy) const { HorizontalSnap(this, true, dx, dy, 3); }
void VInterfaceComponent::TopEdgeOffset(int& dx, int& dy) const { VerticalSnap(this, dx, dy, 0); }
void VInterfaceComponent::BottomEdgeOffset(int& dx, int& dy) const { VerticalSnap(this, dx, dy, 1); }
void VInterfaceComponent::AboveOffset(int& dx, int& dy) const { VerticalSnap(this, dx, dy, 2); }
void VInterfaceComponent::BelowOffset(int& dx, int& dy) const { VerticalSnap(this, dx, dy, 3); }

// ---- scaling ----

void VInterfaceComponent::ScaleAbout(double sx, double sy, QPointF anchor) {
  const QPoint a = AttachPoint();
  QPointF n;
  if (std::abs(sy - 1.0) <= 0.001) {
    n = ScaledAbout(a, sx, sy, anchor);
  } else {
    if (!owningBlock_) return;
    const QRect header = owningBlock_->HeaderRect();
    const QRect body = owningBlock_->BodyRect();
    const double h = header.top(), l = header.top() + header.height();
    const double t = body.top(), m = body.top() + body.height();
    const double f = ((m - t) - (l - h)) / ((m - t) / sy - (l - h));
    if (std::abs(anchor.y() - h) < 0.001) {
      n = ScaledAbout(a, sx, f, QPointF(anchor.x(), l));
      n.setY(std::max(n.y(), l));
    } else {
      n = ScaledAbout(a, sx, f, QPointF(anchor.x(), m));
      n.setY(std::min(n.y(), m));
    }
  }
  Translate(RoundToCanvas(n.x()) - a.x(), RoundToCanvas(n.y()) - a.y());
  update();
}

// ---- label placement ----

void VInterfaceComponent::PlaceLabel() {
  TextShape* label = Label();
  const auto* props = dynamic_cast<VInterfaceProperties*>(Properties().FindSet(VInterfaceProperties::kId));
  if (!label) return;
  if (GetLocating() != 0 && GetLocating() != 1) return;
  if (!props || !props->snap) {
    // A free port lays its label out only when its design port asks for it: away from the side
    // it stands on.
    const auto* design = dynamic_cast<const VObject*>(GetClient());
    if (!design || !design->HasPortLabel()) return;
    label->Properties().Set(prop::kHorzAlign, std::int32_t{1});
    PlaceLabelAt(label, GetLocating() == 0 ? 2 : 0);
    return;
  }
  // The label keeps the edge that faces the port square, so that it stays next to the port
  // whichever side of the square the template puts it on.
  if (rectangle_) PlaceLabelAt(label, rectangle_->Bounds().center().x() < label->Bounds().center().x() ? 0 : 2);
  else PlaceLabelAt(label, GetLocating() == 0 ? 0 : 2);
}

void VInterfaceComponent::MoveLabelOffExit() {
  TextShape* label = Label();
  const PortShape* port = kitPort_;
  if (!label || !port || (port->exitSide != 0 && port->exitSide != 1)) return;
  const QRect r = label->rect;
  const QPoint at = port->location;
  const int x0 = port->exitSide == 0 ? at.x() - kRouteMargin : at.x(), x1 = port->exitSide == 0 ? at.x() : at.x() + kRouteMargin;
  const bool onLine = r.top() <= at.y() && at.y() < r.top() + r.height() && r.left() < x1 && x0 < r.left() + r.width();
  if (!onLine) return;
  const auto* props = dynamic_cast<VInterfaceProperties*>(Properties().FindSet(VInterfaceProperties::kId));
  if (props && props->snap && rectangle_) {
    // A block's port: the label goes inside the block, against the square, where no line runs.
    const QRect square = rectangle_->Bounds();
    if (port->exitSide == 1) label->rect.moveRight(square.left() - 1 - kLabelLineGap);
    else label->rect.moveLeft(square.left() + square.width() + kLabelLineGap);
  } else {
    label->rect.moveTop(at.y() - kLabelLineGap - r.height());
  }
  label->InvalidateBounds();
  InvalidateBounds();
  label->update();
}

namespace {
// The drawn parts of a port symbol without its texts (square, arrows, lines).
QRect PortPartsBox(const VInterfaceComponent* p) {
  QRect box;
  for (const Component* c : p->Children())
    if (c->type() != kTextType && c->type() != kPortType) box = box.isNull() ? c->Bounds() : box.united(c->Bounds());
  return box;
}

// The gap kept between a shortened label and what faces it.
constexpr int kLabelGap = 2;
}  // namespace

bool VInterfaceComponent::HasInsideLabel() const {
  const TextShape* label = Label();
  if (!label || !rectangle_) return false;
  const int square = rectangle_->Bounds().center().x(), text = label->rect.center().x();
  return GetLocating() == 0 ? text > square : GetLocating() == 1 ? text < square : false;
}

int VInterfaceComponent::InsideLabelRoom(int available) const {
  const TextShape* label = Label();
  if (!owningBlock_ || !label || !HasInsideLabel()) return available;
  const int side = GetLocating();
  const QRect own = label->rect;
  const int top = own.top(), bottom = own.top() + own.height();
  const QRect block = owningBlock_->Bounds();
  const int middle = block.left() + block.width() / 2;
  // Ports being built or placed stand off their block's edge for a while: facing ports count
  // only when both stand on their edges (until then the label keeps the block's width).
  const QRect body = owningBlock_->BodyRect();
  const auto onEdge = [&body](const VInterfaceComponent* p) {
    const int edge = p->GetLocating() == 0 ? body.left() : body.left() + body.width();
    return std::abs(p->AttachPoint().x() - edge) <= 1;
  };
  if (!onEdge(this)) return available;
  for (const VInterfaceComponent* q : owningBlock_->PortSet()) {
    if (q == this || q->GetLocating() != 1 - side || !onEdge(q)) continue;
    const QRect qb = q->Bounds();
    if (qb.top() + qb.height() <= top || qb.top() >= bottom) continue;  // not at the label's height
    const QRect parts = PortPartsBox(q);
    if (parts.isNull()) continue;
    // A facing inside label shares the width: each takes its half.
    const int limit = q->HasInsideLabel() ? middle : side == 0 ? parts.left() : parts.left() + parts.width();
    const int room = (side == 0 ? limit - own.left() : own.left() + own.width() - limit) - kLabelGap;
    available = std::min(available, std::max(1, room));
  }
  return available;
}

void VInterfaceComponent::PlaceLabelAt(TextShape* label, int placement) {
  if (!label) return;
  const QRect own = label->rect;
  const int l = own.left(), r = own.left() + own.width();
  const int frame = label->Properties().GetInt(prop::kLineWidth, 1) + 2 * label->Margin();
  int a = frame + label->TextExtent(label->text);
  if (label->Properties().Has(prop::kWordbreak) && label->Properties().GetInt(prop::kWordbreak) == 1) a = r - l;
  const int n = static_cast<int>(label->text.size());
  // A port drawn with a triangle puts its label against the triangle, 6 into it; else the label
  // is as high as the drawn parts of the port (wherever the label stands).
  const QRect parts = PortPartsBox(this);
  const QRect t = triangle_ ? triangle_->Bounds() : parts.isNull() ? Bounds() : parts;
  const int height = t.height();
  QRect placed = own;
  switch (placement) {
    case 0:
      placed = triangle_ ? QRect(t.left() + t.width() - 6, own.top(), a, height - 2) : QRect(l, own.top(), a + n / 3, height);
      break;
    case 2:
      placed = triangle_ ? QRect(t.left() - a + 6, own.top(), a, height - 2) : QRect(r - n / 3 - a, own.top(), a + n / 3, height);
      break;
    case 8: {
      const int top = own.top() + own.height() / 2 - (label->TextHeight() + frame) / 2;
      placed = QRect(l + own.width() / 2 - a / 2, top, a, height);
      break;
    }
    default: return;
  }
  label->rect = placed;
  label->InvalidateBounds();
  InvalidateBounds();
  label->update();
}

void VInterfaceComponent::PlaceLabelBesideLine() {
  TextShape* label = Label();
  if (owningBlock_ || !label || !ellipse_ || !leadingLine_) return;
  const QRect u = ellipse_->Bounds().united(leadingLine_->Bounds()).normalized();
  int y = (u.top() + u.top() + u.height()) / 2 - leadingLine_->Bounds().height() / 2;
  int x = 0;
  if (GetLocating() == 0) x = u.left() - 5 - Bounds().width();
  else if (GetLocating() == 1) x = u.left() + u.width() + 5;
  else y = 0;
  Properties().Set(prop::kVertAlign, std::int32_t{4});
  label->MoveTo(QPoint(x, y));
  InvalidateBounds();
}
