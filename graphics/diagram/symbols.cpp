/*
 * Port, block and connector symbols of a diagram are built here from templates, filled from design
 * objects, and written to and read from the archive stream. A symbol loads its template as child
 * shapes, then binds pointers to those children by name, and labels, colours, attach points and
 * obstacle rectangles work through these pointers, so binding has to follow a rebuild of the
 * children. A block and its ports point at each other, and adding, removing or destroying either
 * side keeps both ends in step. Connectors join the kit ports of two port symbols and can be
 * looked up by key in one process-wide registry. InitDiagramClasses registers the classes with the
 * archive and has to run before such objects are read.
 */
#include "graphics/diagram/symbols.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <vector>

#include <QLocale>

#include "graphics/canvas/canvas_model.h"
#include "graphics/canvas/router.h"
#include "graphics/canvas/symbol_template.h"
#include "graphics/diagram/design_object.h"
#include "graphics/diagram/topology_symbols.h"
#include "util/string_resources.h"

using namespace mr::canvas;

bool GraphicMigrationRunning = false;

namespace {
// The factory an archive calls through the ClassInfo, so a class listed below needs a default
// constructor. The new object belongs to whoever asked for it.
template <class T>
ArchiveObject* MakeDiagramObject() { return new T(); }
const ClassInfo kInterfacePropertiesClass{"VInterfaceProperties", 1, true, &MakeDiagramObject<VInterfaceProperties>};
// The second value is the highest schema that Serialize tests for, 2 for ports and 4 for blocks. A
// field added to either form needs a higher number here and a matching schema test on reading, or
// older data would be read out of step.
const ClassInfo kInterfaceComponentClass{"VInterfaceComponent", 2, true, &MakeDiagramObject<VInterfaceComponent>};
const ClassInfo kBlockComponentClass{"VBlockComponent", 4, true, &MakeDiagramObject<VBlockComponent>};
const ClassInfo kConnectionComponentClass{"VConnectionComponent", 0, false, &MakeDiagramObject<VConnectionComponent>};

// Built on first use, so it does not depend on the order in which static objects are set up. The
// pointers are not owned: a connector takes its own entry out in its destructor.
std::map<QString, VConnectionComponent*>& ConnectorRegistry() {
  static std::map<QString, VConnectionComponent*> registry;
  return registry;
}

// A reference read from a symbol's record must be one of its own children (else it is dropped:
// the record cannot hand the symbol an object it does not own).
template <class T>
T* OwnChild(Archive& ar, const Component* owner) {
  // The read comes before the test, so the stream moves past the reference even when the result is
  // dropped.
  T* t = ar.ReadObjectAs<T>();
  return t && t->ParentComponent() == owner ? t : nullptr;
}

}  // namespace

// Cuts a text by character count and ends it with three dots; a width of zero or less means no
// limit. With a line width of 1 and a margin of 2 the frame takes 5, so 100 available leave 95 for
// the text; if 12 of 20 characters fit there, 9 are kept and the dots follow.
QString ShortenToWidth(const QString& text, int available, const TextShape& shape) {
  const int frame = shape.Properties().GetInt(prop::kLineWidth, 1) + 2 * shape.Margin();
  if (available <= 0) return text;
  // The longest prefix that fits, by one walk that ends where the room does: a long name is
  // never measured whole, nor copied for each try.
  const qsizetype fits = shape.PrefixWithin(text, available - frame);
  if (fits == text.size() && frame <= available) return text;  // an empty text takes the frame alone
  // Three characters give way to the three dots. With fewer than three fitting, nothing of the
  // text is kept and the result is the dots alone.
  const qsizetype keep = std::max<qsizetype>(0, fits - 3);
  return text.left(keep) + QStringLiteral("...");
}

// May be called before any use of the classes, as often as wanted: the registration runs once, and
// other threads wait until it is done. The canvas, topology and link shape classes are registered
// ahead of the four declared here.
void InitDiagramClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    InitCanvasClasses();
    InitTopologyClasses();
    InitLinkShapeClasses();
    for (const ClassInfo* c : {&kInterfacePropertiesClass, &kInterfaceComponentClass, &kBlockComponentClass,
                               &kConnectionComponentClass})
      RegisterClass(c);
  });
}

// ---- VInterfaceProperties ----

const ClassInfo& VInterfaceProperties::GetClassInfo() const { return kInterfacePropertiesClass; }

std::unique_ptr<PropertySet> VInterfaceProperties::Clone() const { return std::make_unique<VInterfaceProperties>(*this); }

// The ids are single bits, the same ones CopyValues takes in its mask, so 3 is no id and gives
// null. The last column tells the typed accessors which value is unsigned.
const VInterfaceProperties::Descriptor* VInterfaceProperties::FindDescriptor(int subId) {
  static constexpr Descriptor kDescriptors[] = {
      {1, 18020, 18021, false},
      {2, 18023, 18024, false},
      {4, 18025, 18026, true},
  };
  for (const Descriptor& d : kDescriptors)
    if (d.subId == subId) return &d;
  return nullptr;
}

QString VInterfaceProperties::DescriptorName(int subId) {
  const Descriptor* d = FindDescriptor(subId);
  return d ? LoadResourceString(d->nameId) : QString();
}

QString VInterfaceProperties::DescriptorDescription(int subId) {
  const Descriptor* d = FindDescriptor(subId);
  return d ? LoadResourceString(d->descriptionId) : QString();
}

// An unknown id returns false and leaves the output alone, while a known id of the other
// signedness throws. After both tests only 1 and 2 remain, which is why a plain choice between
// direction and snap is enough. The other three typed accessors follow the same rule.
bool VInterfaceProperties::GetSigned(int subId, std::int32_t* out) const {
  const Descriptor* d = FindDescriptor(subId);
  if (!d) return false;
  if (d->isUnsigned) throw VPropertyConversionError();
  *out = subId == 1 ? direction : snap;
  return true;
}

bool VInterfaceProperties::SetSigned(int subId, std::int32_t value) {
  const Descriptor* d = FindDescriptor(subId);
  if (!d) return false;
  if (d->isUnsigned) throw VPropertyConversionError();
  (subId == 1 ? direction : snap) = value;
  return true;
}

bool VInterfaceProperties::GetUnsigned(int subId, std::uint32_t* out) const {
  const Descriptor* d = FindDescriptor(subId);
  if (!d) return false;
  if (!d->isUnsigned) throw VPropertyConversionError();
  *out = locating;
  return true;
}

bool VInterfaceProperties::SetUnsigned(int subId, std::uint32_t value) {
  const Descriptor* d = FindDescriptor(subId);
  if (!d) return false;
  if (!d->isUnsigned) throw VPropertyConversionError();
  locating = value;
  return true;
}

bool VInterfaceProperties::GetText(int subId, QString* out) const {
  const Descriptor* d = FindDescriptor(subId);
  if (!d) return false;
  *out = d->isUnsigned ? QLocale().toString(locating) : QLocale().toString(subId == 1 ? direction : snap);
  return true;
}

// Reads the number in the default locale, the one GetText writes with, so group separators such as
// those in 1,234 survive the round trip. Text that does not parse, or a negative number for the
// unsigned value, leaves the old value in place and returns false.
bool VInterfaceProperties::SetText(int subId, const QString& text) {
  const Descriptor* d = FindDescriptor(subId);
  if (!d) return false;
  bool ok = false;
  if (d->isUnsigned) {
    const std::uint32_t v = QLocale().toUInt(text, &ok);
    if (ok) locating = v;
  } else {
    const std::int32_t v = QLocale().toInt(text, &ok);
    if (ok) (subId == 1 ? direction : snap) = v;
  }
  return ok;
}

// The mask adds up the ids: 5 copies direction and locating and leaves snap as it was.
void VInterfaceProperties::CopyValues(const VInterfaceProperties& other, int mask) {
  if (mask & 1) direction = other.direction;
  if (mask & 2) snap = other.snap;
  if (mask & 4) locating = other.locating;
}

// After the record with the id comes a form number. Form 1, the one written, holds all three
// values; form 0 holds snap alone, and direction and locating then keep what the object already
// had. Reads have to stay in the order of the writes.
void VInterfaceProperties::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    const qsizetype mark = ar.BeginRecord(1);
    ar.WriteInt32(id_);
    ar.EndRecord(mark);
    ar.WriteInt32(1);
    ar.WriteInt32(direction);
    ar.WriteInt32(snap);
    ar.WriteUInt32(locating);
    return;
  }
  ar.BeginReadRecord(1);
  id_ = ar.ReadInt32();
  ar.EndReadRecord();
  if (ar.ReadInt32() == 0) {
    snap = ar.ReadInt32();
    return;
  }
  direction = ar.ReadInt32();
  snap = ar.ReadInt32();
  locating = ar.ReadUInt32();
}

// ---- VInterfaceComponent ----

const ClassInfo& VInterfaceComponent::GetClassInfo() const { return kInterfaceComponentClass; }

// Leaves the block's list directly, so the block keeps no pointer to a dead port. If the block
// went first, its destructor has already set owningBlock_ to null and there is nothing to leave.
VInterfaceComponent::~VInterfaceComponent() {
  if (owningBlock_) std::erase(owningBlock_->ports_, this);
  delete annotation_;
}

void VInterfaceComponent::ClearBindings() {
  polygon_ = nullptr;
  rectangle_ = rectangle1_ = nullptr;
  leadingLine_ = nullptr;
  ellipse_ = nullptr;
  line1_ = line2_ = nullptr;
  curve_ = curve2_ = closedCurve_ = triangle_ = nullptr;
  kitPort_ = nullptr;
  labels_.clear();
  tracking_.clear();
}

// The template is looked up before anything is touched, so an unknown id leaves the symbol as it
// was. The bindings are dropped before the children they point to are deleted, and the new
// children are loaded at the old top left corner, so that a change of template does not move the
// symbol.
bool VInterfaceComponent::CreateFromTemplate(int templateId) {
  if (!HasSymbolTemplate(templateId)) return false;
  ClearBindings();
  const QPoint at = Children().empty() ? QPoint() : Bounds().topLeft();
  DeleteChildren();
  LoadSymbolTemplate(templateId, this, at);
  shownTemplateId_ = templateId;
  BindSubShapes();
  EnsureProperties();
  // Comes last, because only now do the new parts hold the property values that they are to share.
  InternPartProperties(this);
  return true;
}

// Finds the parts anew by child name, so it can be called whenever the children have changed. It
// also empties tracking_, which a caller that needs the old selection has to save first. A child
// of the right name but the wrong shape type binds as null.
void VInterfaceComponent::BindSubShapes() {
  ClearBindings();
  for (Component* c : Children()) {
    const QString name = c->GetName();
    if (name.contains(QStringLiteral("Name"))) {
      if (auto* t = dynamic_cast<TextShape*>(c)) {
        QString rest = name;
        rest.remove(QStringLiteral("Name"));
        bool ok = false;
        const int k = rest.toInt(&ok);
        // The number in the name is a position counted from 1: Name1 goes to slot 0 and Name2 to
        // slot 1, whatever order the children come in. A name without a usable number is appended
        // at the end.
        if (!ok || k <= 0) labels_.push_back(t);
        else if (static_cast<int>(labels_.size()) < k) labels_.resize(k, nullptr), labels_[k - 1] = t;
        else labels_[k - 1] = t;
      }
      // A child with Name anywhere in its name is settled here, text or not, and is never matched
      // against the shape names below.
      continue;
    }
    if (name == u"Polygon") polygon_ = dynamic_cast<PolygonShape*>(c);
    else if (name == u"Rectangle") rectangle_ = dynamic_cast<RectShape*>(c);
    else if (name == u"Rectangle1") rectangle1_ = dynamic_cast<RectShape*>(c);
    else if (name == u"LeadingLine") leadingLine_ = dynamic_cast<LineShape*>(c);
    else if (name == u"Ellipse") ellipse_ = dynamic_cast<EllipseShape*>(c);
    else if (name == u"Line1") line1_ = dynamic_cast<LineShape*>(c);
    else if (name == u"Line2") line2_ = dynamic_cast<LineShape*>(c);
    else if (name == u"Curve1" || name == u"Curve") curve_ = c;
    else if (name == u"Curve2") curve2_ = c;
    else if (name == u"ClosedCurve") closedCurve_ = c;
    else if (name == u"Triangle") triangle_ = c;
  }
  // Gaps in the numbering close up: a lone Name3 first lands in slot 2 with two nulls before it,
  // and ends at index 0. A label's index is therefore its rank among the labels present, not the
  // number in its name.
  std::erase(labels_, nullptr);
  kitPort_ = FirstPort();
  Properties().Set(prop::kCanResize, std::int32_t{0});
  Properties().Set(prop::kKeepAspect, std::int32_t{0});
}

// Maps one bit of a sub-shape mask to its bound part, or null if the template has none. Bit 0x1
// has no part here, as ShowSubShapes reads a mask of exactly 1 as all children.
Component* VInterfaceComponent::SubShapeOfBit(int bit) const {
  switch (bit) {
    case 0x2: return polygon_;
    case 0x4: return rectangle_;
    case 0x8: return ellipse_;
    case 0x10: return leadingLine_;
    case 0x20: return Label();
    case 0x40: return line1_;
    case 0x80: return line2_;
    case 0x100: return curve_;
    case 0x200: return curve2_;
    case 0x400: return triangle_;
    case 0x800: return closedCurve_;
    case 0x1000: return rectangle1_;
    default: return nullptr;
  }
}

// Collects the parts named by the mask into tracking_ and does not itself change their visibility.
// Mask 1 takes all children; otherwise 0x24 takes the rectangle and then the label, and in a mask
// of 3 the lowest bit is ignored, which leaves the polygon.
void VInterfaceComponent::ShowSubShapes(int mask) {
  BindSubShapes();
  tracking_.clear();
  if (mask == 1) {
    tracking_ = Children();
    return;
  }
  // The order of this list, not the order of the bits, decides the order in tracking_: Rectangle1
  // follows Rectangle, and the closed curve comes before the triangle.
  for (int bit : {0x2, 0x4, 0x1000, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x800, 0x400}) {
    Component* c = (mask & bit) ? SubShapeOfBit(bit) : nullptr;
    if (c && c->ParentComponent() == this) tracking_.push_back(c);
  }
}

// Copies the design object's colours to the area parts that the template has; a client of another
// type changes nothing. It works on the bound pointers, so the sub-shapes must be bound before.
void VInterfaceComponent::ApplyDesignColours() {
  auto* design = dynamic_cast<VObject*>(GetClient());
  if (!design) return;
  for (int bit : {0x4, 0x1000, 0x2, 0x400, 0x800}) {
    Component* part = SubShapeOfBit(bit);
    if (!part) continue;
    PropertyMap& p = part->Properties();
    // One value drives both brush and hatch: 0 gives a solid brush, 3 gives a hatched brush with
    // hatch style 3, and 7 gives a hatched brush but leaves the hatch style as it was.
    const std::int32_t hatch = design->GetStoredColour(bit);
    p.Set(prop::kFillColour, design->GetFillColour(bit));
    p.Set(prop::kBrushStyle, std::int32_t{hatch != 0 ? 2 : 0});  // hatched or solid
    if (hatch >= 0 && hatch <= 5) p.Set(prop::kHatchStyle, hatch);
    p.Set(prop::kFillTransparent, std::int32_t{0});
    part->update();
  }
  // Outline, leading line and ellipse take the triangle's fill colour, so this has to follow the
  // loop that has just set that fill.
  if (triangle_) {
    const std::uint32_t colour = triangle_->Properties().GetUInt(prop::kFillColour, 0xFFFFFF);
    for (Component* c : {triangle_, static_cast<Component*>(leadingLine_), static_cast<Component*>(ellipse_)})
      if (c) {
        c->Properties().Set(prop::kLineColour, colour);
        c->update();
      }
  }
  // Ports of one kind take the same colours: their parts share their lists again.
  InternPartProperties(this);
}

// Adds the port's own property set if it is missing and returns the one in place. The property map
// owns the set, so the raw pointer is taken before the move and must not be deleted by the caller.
VInterfaceProperties* VInterfaceComponent::EnsureProperties() {
  if (auto* p = dynamic_cast<VInterfaceProperties*>(Properties().FindSet(VInterfaceProperties::kId))) return p;
  auto p = std::make_unique<VInterfaceProperties>();
  auto* raw = p.get();
  Properties().AddSet(std::move(p));
  return raw;
}

// Minus 1 stands for a port without its property set; AttachPoint then gives the null point for a
// port with a leading line.
std::int32_t VInterfaceComponent::GetLocating() const {
  auto* p = dynamic_cast<VInterfaceProperties*>(Properties().FindSet(VInterfaceProperties::kId));
  return p ? static_cast<std::int32_t>(p->locating) : -1;
}

// Keeps the full text in labelText_, even with no label to show it, and puts a shortened copy into
// the label. A changed width can thus be met by passing the full text in again.
void VInterfaceComponent::SetLabelText(const QString& text) {
  labelText_ = text;
  TextShape* label = Label();
  if (!label) return;
  // The room is the label's own width unless something better is known: first the owning block,
  // then a parent block, then the fixed 300 for a free port.
  int available = label->rect.width();
  const auto* design = dynamic_cast<const VObject*>(GetClient());
  if (owningBlock_) available = InsideLabelRoom(owningBlock_->Bounds().width());
  else if (auto* parent = dynamic_cast<const VBlockComponent*>(ParentComponent())) available = parent->Bounds().width();
  else if (design && design->HasPortLabel()) available = 300;  // a free port's label has room beside it
  label->text = ShortenToWidth(text, available, *label);
  PlaceLabel();
  label->update();
}

// Measured from one past the right edge, since left plus width is one more than QRect's right.
// With left 10, width 20 and a reference of 35 the distance is 5; without the stored flag it is 0.
int VInterfaceComponent::StoredRightDistance() const {
  if (!storedReferenceFlag) return 0;
  const QRect b = Bounds();
  return storedRightReference - (b.left() + b.width());
}

int VInterfaceComponent::SetLabel(int index, const QString& text) {
  if (index < 0 || index >= static_cast<int>(labels_.size()) || !labels_[static_cast<std::size_t>(index)]) return 0;
  // The first label goes through SetLabelText so that labelText_ and the label's place follow. The
  // other labels only get the shortened text, and their full text is not kept.
  if (index == 0) {
    SetLabelText(text);
    return 1;
  }
  TextShape* label = labels_[static_cast<std::size_t>(index)];
  label->text = ShortenToWidth(text, owningBlock_ ? owningBlock_->Bounds().width() : label->rect.width(), *label);
  label->update();
  return 1;
}

int VInterfaceComponent::MoveLabel(int index, QPoint topLeft) {
  if (index < 0 || index >= static_cast<int>(labels_.size()) || !labels_[static_cast<std::size_t>(index)]) return 0;
  labels_[static_cast<std::size_t>(index)]->MoveTo(topLeft);
  InvalidateBounds();
  return 1;
}

// Takes the display text and the key text, whereas AttachDesignPort prefers the label text and
// uses the name. The sub-shapes and the client stay as they are.
void VInterfaceComponent::RefreshFromDesignPort() {
  auto* design = dynamic_cast<VObject*>(GetClient());
  if (!design) return;
  SetLabelText(design->GetDisplayText());
  SetName(design->GetKeyText());
}

void VInterfaceComponent::AttachDesignPort(VObject* design) {
  if (!design) return;
  const QString label = design->GetLabelText();
  SetLabelText(label.isEmpty() ? design->GetDisplayText() : label);
  SetName(design->GetName());
  ShowSubShapes(design->GetSubShapeMask());
  if (GetClient() != design) SetClient(design);
}

// The template has to be loaded first, because it replaces the children that the texts and the
// mask then work on. A missing template returns 0 with the name and the labels unchanged.
int VInterfaceComponent::InitPortSymbol(const QString& name, const QString& label, const QString& second,
                                        const SetUp& setUp) {
  if (!CreateFromTemplate(setUp.templateId)) return 0;
  SetName(name);
  SetLabelText(label);
  SetSecondText(second);
  ShowSubShapes(setUp.mask);
  SetTemplateId(setUp.templateId);
  return 1;
}

QPoint VInterfaceComponent::AttachPoint() const {
  if (leadingLine_) {
    const QRect l = leadingLine_->Bounds();
    // Halfway up the leading line, with an odd height rounding towards the bottom: top 10 and
    // bottom 15 give 13. Locating 0 attaches at the right end and 1 at the left end.
    const int y = l.bottom() - (l.bottom() - l.top()) / 2;
    switch (GetLocating()) {
      case 0: return {l.right(), y};
      case 1: return {l.left(), y};
      default: return {};
    }
  }
  return kitPort_ ? kitPort_->location : QPoint();
}

// A connector that joins two ports of this same symbol is met twice but listed once, in the order
// first met.
std::vector<VConnectionComponent*> VInterfaceComponent::ConnectionsOfPort() const {
  std::vector<VConnectionComponent*> out;
  for (PortShape* p : Ports())
    for (LinkComponent* l : p->Links())
      if (auto* c = dynamic_cast<VConnectionComponent*>(l); c && std::find(out.begin(), out.end(), c) == out.end())
        out.push_back(c);
  return out;
}

// The current route is remembered and keepRoute is set before the reroute, then the new route is
// remembered and the flag is taken back, so keepRoute holds for this one reroute only. Connectors
// of other shapes are just rerouted.
void VInterfaceComponent::RerouteConnections() {
  for (VConnectionComponent* c : ConnectionsOfPort()) {
    auto* shape = dynamic_cast<VOrthogonalLinkShape*>(c->Shape());
    if (shape) {
      shape->RememberRoute(shape->vertices);
      shape->keepRoute = 1;
    }
    c->Reroute();
    if (shape) {
      shape->RememberRoute(shape->vertices);
      shape->keepRoute = 0;
    }
  }
}

// Writing and reading must name the same fields in the same order. Data of schema 1 has no
// annotation, and data of schema 0 has no template id either.
void VInterfaceComponent::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    SerializeComponent(ar);
    ar.WriteObject(nullptr);  // annotation: kept in the model beside the symbol, not stored here
    ar.WriteInt32(templateId_);
    ar.WriteString(GetName());
    ar.WriteObject(polygon_);
    ar.WriteObject(rectangle_);
    ar.WriteObject(owningBlock_);
    ar.WriteInt32(spare);
    ar.WriteInt32(storedReferenceFlag);
    ar.WriteInt32(static_cast<std::int32_t>(labels_.size()));
    for (TextShape* t : labels_) ar.WriteObject(t);
    ar.WriteObject(leadingLine_);
    ar.WriteObject(ellipse_);
    ar.WriteInt32(static_cast<std::int32_t>(tracking_.size()));
    for (Component* c : tracking_) ar.WriteObject(c);
    return;
  }
  const int schema = ar.GetObjectSchema();
  SerializeComponent(ar);
  if (schema >= 2) ar.ReadObjectAs<Component>();  // annotation: rebuilt from the design port
  if (schema >= 1) templateId_ = shownTemplateId_ = ar.ReadInt32();
  SetName(ar.ReadString());
  polygon_ = OwnChild<PolygonShape>(ar, this);
  rectangle_ = OwnChild<RectShape>(ar, this);
  // Goes through AddPort so that both ends are set. The block's own record lists its ports as
  // well; whichever is read first makes the link, and AddPort ignores the second.
  if (auto* block = ar.ReadObjectAs<VBlockComponent>()) block->AddPort(this);
  spare = ar.ReadInt32();
  storedReferenceFlag = ar.ReadInt32();
  const std::int32_t n = ar.ReadCount(2);
  TextShape* first = nullptr;
  // All label references are read to move the stream on, but only the first is kept.
  for (std::int32_t i = 0; i < n; ++i) {
    TextShape* t = OwnChild<TextShape>(ar, this);
    if (i == 0) first = t;
  }
  leadingLine_ = OwnChild<LineShape>(ar, this);
  ellipse_ = OwnChild<EllipseShape>(ar, this);
  const std::int32_t m = ar.ReadCount(2);
  std::vector<Component*> tracking;
  for (std::int32_t i = 0; i < m; ++i)
    if (Component* c = OwnChild<Component>(ar, this)) tracking.push_back(c);
  // Binding by name replaces the pointers just read and empties tracking_, so the stored label and
  // the tracked parts are put in after it. Placed later, this call would throw them away.
  BindSubShapes();
  if (first) labels_ = {first};
  tracking_ = std::move(tracking);
  // The stored text is the one shown, so a label that was shortened when written comes back with
  // the short text as its full text.
  if (TextShape* label = Label()) labelText_ = label->text;
}

// ---- VBlockComponent ----

const ClassInfo& VBlockComponent::GetClassInfo() const { return kBlockComponentClass; }

// The ports are not deleted here; they only lose their pointer to this block, so that their own
// destructors do not reach into it later.
VBlockComponent::~VBlockComponent() {
  for (VInterfaceComponent* p : ports_) p->owningBlock_ = nullptr;
  delete annotation_;
}

bool VBlockComponent::CreateFromTemplate(int templateId) {
  if (!HasSymbolTemplate(templateId)) return false;
  const QPoint at = Children().empty() ? QPoint() : Bounds().topLeft();
  // Cleared before the children go, since these point at them. As with ports, an unknown template
  // id has already returned with the block untouched.
  header_ = nullptr;
  body_ = nullptr;
  image_ = nullptr;
  DeleteChildren();
  LoadSymbolTemplate(templateId, this, at);
  BindSubShapes();
  if (PortShape* p = FirstPort()) p->Properties().Set(prop::kPortVisible, false);
  // A block's own list holds no key: blocks share it as their parts share theirs.
  Properties().Intern();
  InternPartProperties(this);
  if (CanvasModel* m = Model()) m->ForgetRouteObstacles();  // its body was built anew
  return true;
}

// Names decide first; then the first child of a fitting type fills a place still empty. The casts
// in the second loop rely on the type test beside them.
void VBlockComponent::BindSubShapes() {
  header_ = nullptr;
  body_ = nullptr;
  image_ = nullptr;
  for (Component* c : Children()) {
    const QString name = c->GetName();
    if (name == u"Name") header_ = dynamic_cast<TextShape*>(c);
    else if (name == u"Rectangle") body_ = dynamic_cast<RectShape*>(c);
    else if (name == u"Image") image_ = c;
  }
  for (Component* c : Children()) {
    if (!body_ && c->GetTypeText() == u"Rectangle" && c->type() == kRectType) body_ = static_cast<RectShape*>(c);
    if (!header_ && c->GetTypeText() == u"Text" && c->type() == kTextType) header_ = static_cast<TextShape*>(c);
  }
  // The header's text stands beside the block's image, never over it.
  if (header_) header_->KeepClearOf(image_ ? image_->Bounds() : QRect());
}

// The type name is added after the cut, so it is never shortened and does not count against the
// room: Pump with type T1 shows as Pump : T1.
void VBlockComponent::SetHeaderName(const QString& name) {
  headerName_ = name;
  if (!header_) return;
  // The room the image leaves beside it.
  const int available = BodyRect().width() - header_->clearLeft - header_->clearRight;
  header_->text = ShortenToWidth(name, available, *header_);
  if (!typeName_.isEmpty()) header_->text += QStringLiteral(" : ") + typeName_;
  header_->update();
}

void VBlockComponent::SetTypeName(const QString& name) {
  typeName_ = name;
  if (header_ && !name.isEmpty()) header_->text += QStringLiteral(" : ") + name;
}

void VBlockComponent::AddPort(VInterfaceComponent* port) {
  if (!port || std::find(ports_.begin(), ports_.end(), port) != ports_.end()) return;
  // Taken out of the old block first, so that a port never stands in the lists of two blocks.
  if (port->owningBlock_ && port->owningBlock_ != this) port->owningBlock_->RemovePort(port);
  ports_.push_back(port);
  port->owningBlock_ = this;
  // Its label outside the block is one of the rectangles connectors go round.
  if (CanvasModel* m = Model()) m->ForgetRouteObstacleRectsOf(this);
}

// A port's outside label is listed among the obstacles of its block by AppendRouteObstacles, so
// the block answers for it. A free port has no holder.
const Component* VInterfaceComponent::RouteObstacleHolder() const { return owningBlock_; }

// Null detaches the port. Both ends are set by RemovePort and AddPort, not here.
void VInterfaceComponent::SetOwningBlock(VBlockComponent* block) {
  if (block == owningBlock_) return;
  if (owningBlock_) owningBlock_->RemovePort(this);
  if (block) block->AddPort(this);
}

void VBlockComponent::RemovePort(VInterfaceComponent* port) {
  auto it = std::find(ports_.begin(), ports_.end(), port);
  if (it == ports_.end()) return;
  ports_.erase(it);
  if (CanvasModel* m = Model()) m->ForgetRouteObstacleRectsOf(this);
  port->owningBlock_ = nullptr;
}

QRect VBlockComponent::HeaderRect() const { return header_ ? header_->Bounds() : QRect(); }

// Body and header together; if one is missing the other stands alone, and with neither the
// rectangle is null and AppendRouteObstacles leaves it out.
QRect VBlockComponent::RouteObstacle() const {
  const QRect b = body_ ? body_->Bounds() : QRect();
  const QRect h = HeaderRect();
  return b.isNull() ? h : h.isNull() ? b : b.united(h);
}

void VBlockComponent::AppendRouteObstacles(std::vector<QRect>* out) const {
  if (const QRect r = RouteObstacle(); !r.isEmpty()) out->push_back(r);
  for (const VInterfaceComponent* p : ports_)
    if (const TextShape* label = p->Label(); label && !label->text.isEmpty() && !p->HasInsideLabel())
      out->push_back(DrawnBounds(*label));
}

// The body without the strip its header covers. For a body from 0 to 199 across and 0 to 99 down,
// a header over the full width from 0 to 19 moves the top to 20, as QRect edges are inclusive. A
// header only 150 wide leaves the body whole.
QRect VBlockComponent::BodyRect() const {
  if (!body_) return {};
  QRect b = body_->Bounds();
  const QRect h = HeaderRect();
  if (h.isNull()) return b;
  // Subtraction of rectangles: only a header spanning a full side shrinks the body.
  if (h.left() <= b.left() && h.right() >= b.right()) {
    if (h.top() <= b.top() && h.bottom() >= b.top()) b.setTop(h.bottom() + 1);
    else if (h.bottom() >= b.bottom() && h.top() <= b.bottom()) b.setBottom(h.top() - 1);
  } else if (h.top() <= b.top() && h.bottom() >= b.bottom()) {
    if (h.left() <= b.left() && h.right() >= b.left()) b.setLeft(h.right() + 1);
    else if (h.right() >= b.right() && h.left() <= b.right()) b.setRight(h.left() - 1);
  }
  return b;
}

// Ports that are children already move with the base call; moving them here as well would shift
// them twice.
void VBlockComponent::Translate(int dx, int dy) {
  SymbolComponent::Translate(dx, dy);
  if (!portsAreChildren_)
    for (VInterfaceComponent* p : ports_) p->Translate(dx, dy);
  PlaceAnnotation();
}

void VBlockComponent::Serialize(Archive& ar) {
  if (ar.IsStoring()) {
    SerializeComponent(ar);
    ar.WriteObject(nullptr);  // annotation (see VInterfaceComponent)
    ar.WriteFloat(storedScaleX);
    ar.WriteFloat(storedScaleY);
    ar.WriteInt32(portsAreChildren_);
    ar.WriteInt32(portRangeTop);
    ar.WriteInt32(portRangeBottom);
    ar.WriteString(key_);
    ar.WriteObject(header_);
    ar.WriteObject(body_);
    ar.WriteInt32(static_cast<std::int32_t>(ports_.size()));
    for (VInterfaceComponent* p : ports_) ar.WriteObject(p);
    return;
  }
  // Fields missing from an older schema keep the values the object was made with: schema 2 has the
  // child flag and the port range, but no annotation and no scales.
  const int schema = ar.GetObjectSchema();
  SerializeComponent(ar);
  if (schema >= 4) ar.ReadObjectAs<Component>();
  if (schema >= 3) {
    storedScaleX = ar.ReadFloat();
    storedScaleY = ar.ReadFloat();
  }
  if (schema >= 2) portsAreChildren_ = ar.ReadInt32();
  if (schema >= 1) {
    portRangeTop = ar.ReadInt32();
    portRangeBottom = ar.ReadInt32();
  }
  key_ = ar.ReadString();
  // The header and body references are read only to move the stream on; BindSubShapes finds both
  // parts among the children.
  OwnChild<TextShape>(ar, this);
  OwnChild<RectShape>(ar, this);
  const std::int32_t n = ar.ReadCount(2);
  for (std::int32_t i = 0; i < n; ++i)
    if (auto* p = ar.ReadObjectAs<VInterfaceComponent>()) AddPort(p);
  BindSubShapes();
  if (header_) headerName_ = header_->text;
}

// ---- VConnectionComponent ----

const ClassInfo& VConnectionComponent::GetClassInfo() const { return kConnectionComponentClass; }

// Another connector may hold the entry for the same key, so only an entry that points at this one
// is removed.
VConnectionComponent::~VConnectionComponent() {
  auto& r = ConnectorRegistry();
  if (auto it = r.find(key_); it != r.end() && it->second == this) r.erase(it);
}

void VConnectionComponent::Serialize(Archive& ar) {
  SerializeLink(ar);
  if (ar.IsStoring()) ar.WriteString(key_);
  else key_ = ar.ReadString();
  RegisterByKey();
}

// The line's properties are copied out first, since SetShape replaces the shape that holds them.
// The new shape starts with two points at the origin, and the closing Reroute gives it its course.
int VConnectionComponent::SetRoutingStyle(int orthogonal) {
  std::vector<std::pair<int, PropertyValue>> line;
  if (Shape()) line = Shape()->props.Values();
  std::unique_ptr<LinkShape> shape;
  if (orthogonal) shape = std::make_unique<VOrthogonalLinkShape>();
  else shape = std::make_unique<LinkShape>();
  shape->vertices = QPolygon({QPoint(0, 0), QPoint(0, 0)});
  for (const auto& [id, v] : line) shape->props.Set(id, v);
  SetShape(std::move(shape));
  // Connectors look alike: they share their own list until one of them changes.
  Properties().Intern();
  return Reroute();
}

// Both kit ports are checked before anything changes, so a missing one returns 0 with the
// connector as it was. The result is 1 only if both ends are really attached afterwards.
int VConnectionComponent::Connect(VInterfaceComponent* a, VInterfaceComponent* b) {
  PortShape* pa = a ? a->KitPort() : nullptr;
  PortShape* pb = b ? b->KitPort() : nullptr;
  if (!pa || !pb) return 0;
  SetVertices(QPolygon({pa->location, pb->location}));
  AttachSource(pa);
  AttachTarget(pb);
  Reroute();
  if (CanvasModel* m = Model()) ClampRoute(QRect(QPoint(0, 0), m->CanvasSize()));
  return Source() == pa && Target() == pb ? 1 : 0;
}

// Pulls the points of an orthogonal route into the rectangle and remembers the result as its
// route. On a canvas of 800 by 600 the last valid point is (799, 599), so (820, -5) becomes (799,
// 0). Other link shapes are left alone.
void VConnectionComponent::ClampRoute(const QRect& r) {
  auto* shape = dynamic_cast<VOrthogonalLinkShape*>(Shape());
  if (!shape) return;
  QPolygon v = shape->vertices;
  for (int i = v.size() - 1; i >= 0; --i)
    v[i] = QPoint(std::min(r.right(), std::max(v[i].x(), r.left())), std::min(r.bottom(), std::max(v[i].y(), r.top())));
  SetVertices(v);
  shape->RememberRoute(v);
}

void VConnectionComponent::SetHighlight(int state) {
  // A repeated call must stop here: highlighting twice would save the highlight colour as the
  // connector's own. States other than 1 all mean off.
  if ((state == 1) == (highlighted_ == 1)) return;
  if (state == 1) {
    savedColour_ = Shape()->props.GetUInt(prop::kLineColour, 0);
    Shape()->props.Set(prop::kLineColour, std::uint32_t{0xFF9696});
  } else {
    Shape()->props.Set(prop::kLineColour, savedColour_);
  }
  highlighted_ = state == 1 ? 1 : 0;
  update();
}

void VConnectionComponent::ResetLook() {
  Properties().Set(prop::kCanResize, std::int32_t{0});
  Properties().Set(prop::kKeepAspect, std::int32_t{0});
  if (LinkShape* s = Shape()) {
    s->props.Set(prop::kLineWidth, std::int32_t{0});
    s->props.Set(prop::kPenStyle, std::int32_t{0});
  }
}

namespace {
// Width, pen style and colour of a design connection's line; a highlighted connector keeps its
// highlight and takes the colour back when it ends.
void ApplyDesignLine(VConnectionComponent* c, const VObject& design, std::uint32_t& saved) {
  LinkShape* s = c->Shape();
  if (!s) return;
  s->props.Set(prop::kLineWidth, design.GetLineWidth());
  s->props.Set(prop::kPenStyle, design.GetPenStyle());
  const std::uint32_t colour = design.GetFillColour(0);
  if (c->IsHighlighted()) saved = colour;
  else s->props.Set(prop::kLineColour, colour);
  c->update();
}
}  // namespace

// The plain look is set first and the design's width and pen style then go over it. The key is
// only stored here; FindByKey finds the connector under it after RegisterByKey.
void VConnectionComponent::BindDesignConnection(VObject* design) {
  if (!design) return;
  ResetLook();
  key_ = design->GetName();
  ApplyDesignLine(this, *design, savedColour_);
  Properties().Intern();
}

void VConnectionComponent::RefreshFromDesignConnection() {
  if (auto* design = dynamic_cast<VObject*>(GetClient())) ApplyDesignLine(this, *design, savedColour_);
}

// The route goes to the connector registered under this key, which need not be this object. It is
// only remembered there, with no reroute.
void VConnectionComponent::ApplyRegisteredRoute(const QPolygon& points) {
  if (VConnectionComponent* registered = FindByKey(key_))
    if (auto* shape = dynamic_cast<VOrthogonalLinkShape*>(registered->Shape())) shape->RememberRoute(points);
}

void VConnectionComponent::RecomputeRoute() {
  if (dynamic_cast<VOrthogonalLinkShape*>(Shape())) Reroute();
}

// Null for an open end, and also when the port belongs to a symbol that is not a port symbol.
VInterfaceComponent* VConnectionComponent::FirstEndPortSymbol() const {
  return Source() ? dynamic_cast<VInterfaceComponent*>(Source()->OwnerSymbol()) : nullptr;
}
VInterfaceComponent* VConnectionComponent::SecondEndPortSymbol() const {
  return Target() ? dynamic_cast<VInterfaceComponent*>(Target()->OwnerSymbol()) : nullptr;
}

// The first connector under a key stays: emplace does not replace an entry. IsKeyUnregistered asks
// only about the key, so it also answers 0 when the entry belongs to another connector.
void VConnectionComponent::RegisterByKey() { ConnectorRegistry().emplace(key_, this); }
VConnectionComponent* VConnectionComponent::FindByKey(const QString& key) {
  auto& r = ConnectorRegistry();
  auto it = r.find(key);
  return it == r.end() ? nullptr : it->second;
}
// Empties the lookup only; the connectors themselves live on and can register again.
void VConnectionComponent::ClearRegistry() { ConnectorRegistry().clear(); }
int VConnectionComponent::IsKeyUnregistered() const { return ConnectorRegistry().count(key_) ? 0 : 1; }
