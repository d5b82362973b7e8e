// Resizing a block symbol, its header texts, image, colours and annotation, and its ports and
// connectors as one group.
#include <algorithm>
#include <cmath>
#include <limits>

#include "graphics/canvas/canvas_model.h"
#include "graphics/diagram/design_object.h"
#include "graphics/diagram/symbols.h"

using namespace mr::canvas;

namespace {
// Walks depth first, parent before children, and adds an entry only for a rectangle, line or port,
// so entries and components do not match one to one.
void SnapshotInto(const Component* c, VPositionSnapshot* s) {
  if (auto* r = dynamic_cast<const RectShape*>(c)) s->geometry.emplace_back(r->rect);
  else if (auto* l = dynamic_cast<const LineShape*>(c)) s->geometry.emplace_back(l->points);
  else if (auto* p = dynamic_cast<const PortShape*>(c)) s->geometry.emplace_back(p->location);
  for (const Component* child : c->Children()) SnapshotInto(child, s);
}

// Puts the remembered geometry back (the parts walked in the same order as remembered).
void RestoreFrom(Component* c, const VPositionSnapshot& s, std::size_t* i) {
  // An entry is used up only by a component of its kind. Otherwise the index stays put and the
  // next component in the walk tries the same entry.
  if (*i < s.geometry.size()) {
    const auto& g = s.geometry[*i];
    if (auto* r = dynamic_cast<RectShape*>(c); r && std::holds_alternative<QRect>(g)) r->rect = std::get<QRect>(g), ++*i;
    else if (auto* l = dynamic_cast<LineShape*>(c); l && std::holds_alternative<QPolygon>(g)) l->points = std::get<QPolygon>(g), ++*i;
    else if (auto* p = dynamic_cast<PortShape*>(c); p && std::holds_alternative<QPoint>(g)) p->location = std::get<QPoint>(g), ++*i;
  }
  for (Component* child : c->Children()) RestoreFrom(child, s, i);
  c->InvalidateBounds();
}

VPositionSnapshot SnapshotOf(const Component* c) {
  VPositionSnapshot s;
  s.bounds = c->Bounds();
  SnapshotInto(c, &s);
  return s;
}


// Works with left + width, as QRect::right() is one less. With (10, 10, 20, 10) doubled in x about
// (10, 10) the edges are 10 and 50, so the width is 40. A negative factor swaps the edges, which
// min and abs put in order.
QRect ScaledRectAbout(const QRect& r, double sx, double sy, QPointF a) {
  const double l = a.x() + (r.left() - a.x()) * sx, t = a.y() + (r.top() - a.y()) * sy;
  const double rr = a.x() + (r.left() + r.width() - a.x()) * sx, b = a.y() + (r.top() + r.height() - a.y()) * sy;
  return QRect(QPoint(static_cast<int>(std::lround(std::min(l, rr))), static_cast<int>(std::lround(std::min(t, b)))),
               QSize(static_cast<int>(std::lround(std::abs(rr - l))), static_cast<int>(std::lround(std::abs(b - t)))));
}
}  // namespace

// Handles run clockwise from the top left as 0 to the left middle as 7, with 8 the centre; for (0,
// 0, 100, 50) handle 3 is (100, 25).
QPoint VBlockComponent::HandlePoint(const QRect& r, int k) {
  const int l = r.left(), t = r.top(), rr = r.left() + r.width(), b = r.top() + r.height();
  const int cx = (l + rr) / 2, cy = (t + b) / 2;
  switch (k) {
    case 1: return {cx, t};
    case 2: return {rr, t};
    case 3: return {rr, cy};
    case 4: return {rr, b};
    case 5: return {cx, b};
    case 6: return {l, b};
    case 7: return {l, cy};
    case 8: return {cx, cy};
    default: return {l, t};
  }
}

// ScaleAbout, ValidateScale and ResizeWithPorts start from this memo, so the rounding of single
// steps does not add up.
void VBlockComponent::RememberPositions() {
  positionMemo_.clear();
  positionMemo_[this] = SnapshotOf(this);
  for (Component* c : Children()) positionMemo_[c] = SnapshotOf(c);
  if (!portsAreChildren_)
    for (VInterfaceComponent* p : ports_) positionMemo_[p] = SnapshotOf(p);
}

int VBlockComponent::HandleAt(const QRect& r, QPoint p) {
  for (int k = 0; k <= 8; ++k)
    if (HandlePoint(r, k) == p) return k;
  return 0;
}

// Scales the parts about the remembered top left, then shifts the symbol so that the handle found
// at the anchor lies on the anchor again. With the anchor at the bottom right, that corner
// therefore stays in place while the others move.
void VBlockComponent::ScaleAbout(double sx, double sy, QPointF anchor) {
  if (std::abs(sx - 1.0) < 1e-9 && std::abs(sy - 1.0) < 1e-9) return;
  const auto self = positionMemo_.find(this);
  const QRect remembered = self != positionMemo_.end() ? self->second.bounds : Bounds();
  const int handle = HandleAt(remembered, QPoint(static_cast<int>(std::lround(anchor.x())), static_cast<int>(std::lround(anchor.y()))));
  // Every step starts from the geometry remembered when the resize began.
  for (Component* c : Children())
    if (auto it = positionMemo_.find(c); it != positionMemo_.end()) {
      std::size_t i = 0;
      RestoreFrom(c, it->second, &i);
    }
  InvalidateBounds();
  const QRect body = BodyRect();
  if (portsAreChildren_) {
    // Blocks that hold their ports keep their proportions below the minimum size.
    const double w = body.width() * sx, h = remembered.height() * sy;
    // Both factors become equal here. With a body 100 wide in a symbol 120 wide, a minimum of 50
    // and sx 0.3, the body would be 30, so both become (50 + 20) / 120, about 0.583.
    if (w < minimumWidth && h != minimumHeight && remembered.width() > 0)
      sx = sy = (minimumWidth + remembered.width() - body.width()) / static_cast<double>(remembered.width());
    else if (w > minimumWidth && h < minimumHeight && remembered.height() > 0)
      sx = sy = minimumHeight / static_cast<double>(remembered.height());
  }
  const QPointF origin = remembered.topLeft();
  std::vector<std::pair<VInterfaceComponent*, double>> childPorts;  // relative heights in the body
  for (Component* c : Children()) {
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c)) {
      if (body.height() > 0) childPorts.emplace_back(port, (port->AttachPoint().y() - body.top()) / double(body.height()));
      continue;
    }
    // The header changes in width only and the image keeps its size; the floor keeps the vertical
    // factor away from zero.
    if (c == header_) c->Component::ScaleAbout(sx, 1.0, origin);
    else if (c != image_) c->ScaleAbout(sx, std::abs(sy) < 0.001 ? 0.001 : sy, origin);
  }
  InvalidateBounds();
  const QRect newBody = BodyRect();
  // Ports are moved, not scaled. One at y 70 in a body from 20 to 120 has the relative height 0.5;
  // if the body then runs from 20 to 80, it goes to 50. Locating 0 and 1 stick to the left and
  // right edge; other values keep x.
  for (auto [port, rel] : childPorts) {
    const QPoint a = port->AttachPoint();
    const int y = newBody.top() + static_cast<int>(newBody.height() * rel);
    int x = a.x();
    if (port->GetLocating() == 0) x = newBody.left();
    else if (port->GetLocating() == 1) x = newBody.left() + newBody.width();
    port->Translate(x - a.x(), y - a.y());
  }
  // Without a design block to say where its image goes, the image stands at the header's corner.
  if (image_ && header_) image_->MoveTo(HeaderRect().topLeft());
  InvalidateBounds();
  const QPoint h = HandlePoint(Bounds(), handle);
  SymbolComponent::Translate(static_cast<int>(std::lround(anchor.x())) - h.x(), static_cast<int>(std::lround(anchor.y())) - h.y());
  lastScaleX = static_cast<float>(sx), lastScaleY = static_cast<float>(sy);
  lastAnchorX = static_cast<float>(anchor.x()), lastAnchorY = static_cast<float>(anchor.y());
  // Texts are refitted now that the header has its new width, and the annotation goes last because
  // it follows the bounds.
  RefreshTexts();
  PlaceAnnotation();
}

// Grows the rectangle first to cover the ports, then to the minimum size. ValidateScale uses the
// result only as a size, not as a position.
QRect VBlockComponent::SizeOfRect(const QRect& proposed) const {
  QRect r = proposed;
  if (portRangeFlag) {
    // The top leaves room for the header above the highest port: with that port at 40 and a header
    // 20 high it is at most 20. When no port was gathered, the extreme start values leave the
    // rectangle as it is.
    const int top = std::min(portRangeTop - HeaderRect().height(), r.top());
    const int bottom = std::max(portRangeBottom, r.top() + r.height());
    r.setTop(top);
    r.setHeight(bottom - top);
  }
  const PropertyMap& p = Properties();
  if (p.GetInt(prop::kKeepAspect, 0) != 0) {
    r.setWidth(std::max(r.width(), minimumWidth));
    r.setHeight(std::max(r.height(), minimumHeight));
  } else if (p.GetInt(prop::kCanResize, 0) != 0) {
    // The width outside the body, which comes on top of the minimum. With 20 outside, a minimum of
    // 50 by 40 and a proposal of 50 by 80, the width becomes 70 and the height 80 * 70 / 50 = 112.
    const int d = Bounds().width() - BodyRect().width();
    if (r.width() - d < minimumWidth) {
      const int width = d + minimumWidth;
      if (r.height() > minimumHeight && r.width() > 0) r.setHeight(static_cast<int>(r.height() * double(width) / r.width()));
      else r.setHeight(minimumHeight);
      r.setWidth(width);
    }
    // Can widen again what was just set: 80 by 20 with a minimum height of 40 becomes 160 by 40.
    if (r.height() <= minimumHeight) {
      if (r.height() > 0) r.setWidth(static_cast<int>(r.width() * double(minimumHeight) / r.height()));
      r.setHeight(minimumHeight);
    }
  }
  return r;
}

// Changes the factors in place to what the minimum sizes and ports allow. The result is 0 when the
// header and body would then leave the canvas; the factors are not corrected for that. Without a
// model there is no canvas to check.
int VBlockComponent::ValidateScale(double& sx, double& sy, QPointF anchor) const {
  const auto remembered = [this](const Component* c) {
    auto it = positionMemo_.find(c);
    return it != positionMemo_.end() ? it->second.bounds : (c ? c->Bounds() : QRect());
  };
  const QRect u = remembered(header_).united(remembered(body_));
  if (u.width() <= 0 || u.height() <= 0) return 1;
  if (portsAreChildren_) {
    const double w = BodyRect().width() * sx, h = u.height() * sy;
    if (w < minimumWidth && h != minimumHeight) sx = sy = (minimumWidth + u.width() - BodyRect().width()) / double(u.width());
    else if (w > minimumWidth && h < minimumHeight) sx = sy = minimumHeight / double(u.height());
  } else {
    // Also catches negative factors, so a drag past the anchor gives the minimum size rather than
    // a mirrored block.
    if (sx < 0.001) sx = minimumWidth / double(u.width());
    if (sy < 0.001) sy = minimumHeight / double(u.height());
  }
  QRect scaled = ScaledRectAbout(u, sx, sy, anchor);
  const QRect allowed = SizeOfRect(scaled);
  if (allowed.width() != scaled.width()) sx = allowed.width() / double(u.width());
  if (allowed.height() != scaled.height()) sy = allowed.height() / double(u.height());
  scaled = ScaledRectAbout(u, sx, sy, anchor);
  CanvasModel* m = Model();
  if (!m) return 1;
  // On a canvas 1000 wide a symbol 200 wide at x 850 is clamped to 800, which differs and gives 0.
  // One wider than the canvas passes only at x 0.
  QPoint clamped = scaled.topLeft();
  clamped.setX(std::clamp(clamped.x(), 0, std::max(0, m->CanvasSize().width() - scaled.width())));
  clamped.setY(std::clamp(clamped.y(), 0, std::max(0, m->CanvasSize().height() - scaled.height())));
  return clamped == scaled.topLeft() ? 1 : 0;
}

// ScaleAbout adjusts its factors only for blocks that hold their ports, and those return early, so
// outside ports scale by the same factors as the block.
void VBlockComponent::ResizeWithPorts(double sx, double sy, QPointF anchor) {
  ScaleAbout(sx, sy, anchor);
  if (portsAreChildren_) return;
  for (VInterfaceComponent* p : ports_) {
    // Every step starts from where the port stood when the resize began.
    if (auto it = positionMemo_.find(p); it != positionMemo_.end()) {
      std::size_t i = 0;
      RestoreFrom(p, it->second, &i);
    }
    p->ScaleAbout(sx, sy, anchor);
  }
}

void VBlockComponent::RefreshTexts() {
  SetHeaderName(headerName_);
  // The type is added again only if the text does not already end in it, which avoids "Pump :
  // Motor : Motor".
  if (header_ && !typeName_.isEmpty() && !header_->text.endsWith(QStringLiteral(" : ") + typeName_))
    SetTypeName(typeName_);
  RefitPortLabels();
  update();
}

void VBlockComponent::RefitPortLabels() {
  for (VInterfaceComponent* p : ports_)
    if (!positionMemo_.count(p)) p->SetLabelText(p->GetLabelText());
}

Component* VBlockComponent::SubShape(const QString& name) const {
  if (name == u"BlockHeader") return header_;
  if (name == u"BlockImage") return image_;
  if (name == u"BlockBody") return body_;
  return nullptr;
}

void VBlockComponent::PlaceImage(int contextBlock) {
  if (!image_ || !header_) return;
  const QRect h = HeaderRect();
  const QRect i = image_->Bounds();
  // A context block has its image 4 from the right edge, others 8 from the left: an image 16 wide
  // in a header from 0 to 100 goes to x 80 or 8.
  const QPoint at = contextBlock == 1 ? QPoint(h.left() + h.width() - i.width() - 4, h.top() + 8) : QPoint(h.left() + 8, h.top() + 8);
  image_->MoveTo(at);
  header_->KeepClearOf(image_->Bounds());
  InvalidateBounds();
}

void VBlockComponent::SetSubShapesTracking() {
  if (header_) header_->SetTracking(true);
  if (body_) body_->SetTracking(true);
}

void VBlockComponent::RefreshFromDesignBlock() {
  auto* design = dynamic_cast<VBlock*>(GetClient());
  if (!design) return;
  SetHeaderName(design->GetDisplayText());
  key_ = design->GetKeyText();
}

void VBlockComponent::EnableEditAttributes() {
  for (int id : {prop::kEditProps, prop::kCanResize, prop::kKeepAspect}) Properties().Set(id, std::int32_t{1});
}

void VBlockComponent::UpdateAnnotation(const QString& text) {
  UpdateSymbolAnnotation(this, annotation_, text, 24);
  PlaceAnnotation();
}

void VBlockComponent::PlaceAnnotation() {
  TextShape* t = Annotation();
  if (!t) return;
  const QRect b = Bounds();
  const QRect a = t->Bounds();
  const QPoint centre((b.left() + b.left() + b.width()) / 2, b.top() - 12);
  t->MoveTo(centre - QPoint(a.width() / 2, a.height() / 2));
}

namespace {
void ApplyPartColour(Component* part, std::uint32_t colour, std::int32_t hatch) {
  if (!part) return;
  PropertyMap& p = part->Properties();
  p.Set(prop::kFillColour, colour);
  p.Set(prop::kBrushStyle, std::int32_t{hatch != 0 ? 2 : 0});  // hatched or solid
  // Values outside 0 to 5 still choose the hatched brush above but leave the earlier hatch style
  // in place.
  if (hatch >= 0 && hatch <= 5) p.Set(prop::kHatchStyle, hatch);
  p.Set(prop::kFillTransparent, std::int32_t{0});
  part->update();
}

template <class T>
bool ListHas(const std::vector<Component*>& list, const T* c) {
  return std::find(list.begin(), list.end(), static_cast<const Component*>(c)) != list.end();
}
}  // namespace

void VBlockComponent::ApplyColours(std::uint32_t headerColour, std::int32_t headerHatch, std::uint32_t bodyColour,
                                   std::int32_t bodyHatch) {
  ApplyPartColour(header_, headerColour, headerHatch);
  ApplyPartColour(body_, bodyColour, bodyHatch);
}

void VBlockComponent::ApplyHeaderAlignment(std::int32_t role) {
  if (!header_) return;
  header_->Properties().Set(prop::kHorzAlign, role);
  header_->update();
}

std::vector<VConnectionComponent*> VBlockComponent::ConnectionsOfBlock() const {
  std::vector<VConnectionComponent*> out;
  for (VInterfaceComponent* p : ports_)
    for (VConnectionComponent* c : p->ConnectionsOfPort())
      if (std::find(out.begin(), out.end(), c) == out.end()) out.push_back(c);
  return out;
}

// A port already in the list is skipped together with its connections. Ports held as children are
// left out, but their connections are still gathered.
void VBlockComponent::CollectPortsAndConnections(std::vector<Component*>* list) const {
  for (VInterfaceComponent* p : ports_) {
    if (ListHas(*list, p)) continue;
    if (!portsAreChildren_) list->push_back(p);
    for (VConnectionComponent* c : p->ConnectionsOfPort())
      if (!ListHas(*list, c)) list->push_back(c);
  }
}

// Resets the range that SizeOfRect reads, even for blocks that hold their ports. Ports already
// listed count for the range but not for the result; ports at 40 and 90 give 40 to 90.
int VBlockComponent::GatherResizeTracking(std::vector<Component*>* list) {
  portRangeTop = std::numeric_limits<std::int32_t>::max();
  portRangeBottom = std::numeric_limits<std::int32_t>::min();
  int added = 0;
  if (portsAreChildren_) return 0;
  for (VInterfaceComponent* p : ports_) {
    if (!ListHas(*list, p)) {
      list->push_back(p);
      ++added;
    }
    const int y = p->AttachPoint().y();
    portRangeTop = std::min(portRangeTop, y);
    portRangeBottom = std::max(portRangeBottom, y);
  }
  return added;
}

// Unlinks the ports one by one until none is left. A port held as a child is deleted, one that is
// a symbol of the model is removed from it, and one that is neither is only unlinked, as
// LoadStoredSymbol needs.
void VBlockComponent::RemovePorts() {
  while (!ports_.empty()) {
    VInterfaceComponent* p = ports_.front();
    if (portsAreChildren_) {
      DetachChild(p);
      RemovePort(p);
      delete p;
      continue;
    }
    CanvasModel* m = p->ParentComponent() ? nullptr : p->Model();
    const int index = m ? m->IndexOf(p) : -1;
    RemovePort(p);
    if (m && index >= 0) m->RemoveSymbolAt(static_cast<std::size_t>(index));
  }
}

// Never refuses: a block that may not move gets a zero distance instead. A missing property counts
// as movable.
int VBlockComponent::ValidateMove(int& dx, int& dy) const {
  if (Properties().GetInt(prop::kCanMove, 1) == 0) dx = dy = 0;
  return 1;
}

int VBlockComponent::GatherMoveTracking(std::vector<Component*>* list) const {
  if (Properties().GetInt(prop::kCanMove, 1) == 0 || portsAreChildren_) return 0;
  int added = 0;
  for (VInterfaceComponent* p : ports_)
    if (!ListHas(*list, p)) list->push_back(p), ++added;
  return added;
}
