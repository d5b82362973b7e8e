#include "graphics/diagram/topology_symbols.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "graphics/canvas/archive.h"
#include "graphics/canvas/canvas_model.h"
#include "util/string_resources.h"

using namespace mr::canvas;

namespace {

template <class T>
ArchiveObject* MakeTopologyObject() {
  return new T();
}
template <int Family>
ArchiveObject* MakeTopologyProperties() {
  return new VTopologyProperties(Family);
}

// The property sets: any stored schema is read (their record never changed with it).
const ClassInfo kTopologyPropertyClasses[VTopologyProperties::kFamilySize] = {
    {"VSequenceBlockProperties", 1, kAnySchema, &MakeTopologyProperties<0>},
    {"VSequenceConnectionProperties", 1, kAnySchema, &MakeTopologyProperties<1>},
    {"VNT_ECUProperties", 1, kAnySchema, &MakeTopologyProperties<2>},
    {"VNT_ClusterProperties", 1, kAnySchema, &MakeTopologyProperties<3>},
    {"VNT_NodeProperties", 1, kAnySchema, &MakeTopologyProperties<4>},
    {"VECUT_DeviceProperties", 0, kAnySchema, &MakeTopologyProperties<5>},
    {"VECUT_PinProperties", 0, kAnySchema, &MakeTopologyProperties<6>},
    {"VECUT_PinConnectorProperties", 1, kAnySchema, &MakeTopologyProperties<7>},
    {"VECUT_ECUProperties", 0, kAnySchema, &MakeTopologyProperties<8>},
};

// The symbols: schema 0, read whatever schema a stream gives, except the cluster and the two
// connectors, which read schema 0 only.
const ClassInfo kNtEcuClass{"VNT_ECUComponent", 0, kAnySchema, &MakeTopologyObject<VNT_ECUComponent>};
const ClassInfo kNtNodeClass{"VNT_NodeComponent", 0, kAnySchema, &MakeTopologyObject<VNT_NodeComponent>};
const ClassInfo kNtClusterClass{"VNT_ClusterComponent", 0, kFixedSchema, &MakeTopologyObject<VNT_ClusterComponent>};
const ClassInfo kSequenceBlockClass{"VSequenceBlockComponent", 0, kAnySchema,
                                    &MakeTopologyObject<VSequenceBlockComponent>};
const ClassInfo kDrivingLineClass{"VDrivingLineComponent", 0, kAnySchema, &MakeTopologyObject<VDrivingLineComponent>};
const ClassInfo kCycleTimeClass{"VCycleTimeComponent", 0, kAnySchema, &MakeTopologyObject<VCycleTimeComponent>};
const ClassInfo kSequenceConnectionClass{"VSequenceConnectionComponent", 0, kFixedSchema,
                                         &MakeTopologyObject<VSequenceConnectionComponent>};
const ClassInfo kEcutEcuClass{"VECUT_ECUComponent", 0, kAnySchema, &MakeTopologyObject<VECUT_ECUComponent>};
const ClassInfo kEcutDeviceClass{"VECUT_DeviceComponent", 0, kAnySchema, &MakeTopologyObject<VECUT_DeviceComponent>};
const ClassInfo kEcutPinClass{"VECUT_PinComponent", 0, kAnySchema, &MakeTopologyObject<VECUT_PinComponent>};
const ClassInfo kEcutPinConnectorClass{"VECUT_PinConnectorComponent", 0, kFixedSchema,
                                       &MakeTopologyObject<VECUT_PinConnectorComponent>};

VTopologyProperties* EnsureFamilySet(PropertyMap& props, int family) {
  if (family < 0) return nullptr;
  const int id = VTopologyProperties::FamilyAt(family).setId;
  if (auto* set = dynamic_cast<VTopologyProperties*>(props.FindSet(id))) return set;
  auto set = std::make_unique<VTopologyProperties>(family);
  auto* raw = set.get();
  props.AddSet(std::move(set));
  return raw;
}

}  // namespace

// ---- property sets ----

const VTopologyProperties::Family& VTopologyProperties::FamilyAt(int index) {
  static const Family kFamilies[kFamilySize] = {
      {65936, true, 0, 1, 18027, 18028, 18029, 18030},
      {66036, false, 0, 1, 18031, 18032, 0, 0},
      {66136, true, 0xFFFFFFFFu, 1, 18035, 18036, 18037, 18038},
      {66156, false, 0, 1, 18039, 18040, 0, 0},
      {66176, true, 0xFFFFFFFFu, 1, 18041, 18042, 18043, 18044},
      {66236, true, 0xFFFFFFFFu, 0, 18045, 18046, 18047, 18048},
      {66256, true, 0xFFFFFFFFu, 0, 18049, 18050, 18051, 18052},
      {66276, false, 0, 1, 18053, 18054, 0, 0},
      {66296, false, 0, 0, 18055, 18056, 0, 0},
  };
  return kFamilies[index >= 0 && index < kFamilySize ? index : 0];
}

namespace {

// The string id of the name (or the description) of a member, by the id a symbol answers it
// under; 0 for an id no set defines.
int MemberStringId(int propertyId, bool description) {
  for (int i = 0; i < VTopologyProperties::kFamilySize; ++i) {
    const VTopologyProperties::Family& f = VTopologyProperties::FamilyAt(i);
    if (propertyId == f.setId + 1) return description ? f.keyDescriptionId : f.keyNameId;
    if (propertyId == f.setId + 2 && f.hasValue) return description ? f.valueDescriptionId : f.valueNameId;
  }
  return 0;
}

}  // namespace

QString VTopologyProperties::MemberName(int propertyId) {
  const int id = MemberStringId(propertyId, false);
  return id ? LoadResourceString(id) : QString();
}

QString VTopologyProperties::MemberDescription(int propertyId) {
  const int id = MemberStringId(propertyId, true);
  return id ? LoadResourceString(id) : QString();
}

VTopologyProperties::VTopologyProperties(int familyIndex)
    : PropertySet(FamilyAt(familyIndex).setId), value(FamilyAt(familyIndex).defaultValue), family_(familyIndex) {}

std::unique_ptr<PropertySet> VTopologyProperties::Clone() const { return std::make_unique<VTopologyProperties>(*this); }

const ClassInfo& VTopologyProperties::GetClassInfo() const { return kTopologyPropertyClasses[family_]; }

void VTopologyProperties::Serialize(Archive& ar) {
  const Family& f = FamilyAt(family_);
  if (ar.IsStoring()) {
    ar.WriteInt32(1);  // the property part's own schema
    ar.WriteInt32(id_);
    ar.WriteInt32(f.schema);
    ar.WriteString(guid);
    if (f.hasValue) ar.WriteUInt32(value);
    return;
  }
  ar.ReadInt32();
  // The set keeps the id it was stored with; one outside its family's range is no such set.
  const std::int32_t id = ar.ReadInt32();
  if (id != f.setId) throw ArchiveError("a property set of another id");
  ar.ReadInt32();
  guid = ar.ReadString();
  if (f.hasValue) value = ar.ReadUInt32();
}

// ---- symbols ----

VTopologyProperties* VTopologySymbol::EnsureTopologyProperties() { return EnsureFamilySet(Properties(), family_); }

VTopologyProperties* VTopologySymbol::TopologyProperties() const {
  return family_ < 0 ? nullptr
                     : dynamic_cast<VTopologyProperties*>(
                           Properties().FindSet(VTopologyProperties::FamilyAt(family_).setId));
}

void VTopologySymbol::Serialize(Archive& ar) {
  SerializeComponent(ar);
  SerializeReferences(ar);
  if (!ar.IsStoring()) ShowDrawnParts();
}

void VTopologySymbol::ShowDrawnParts() {
  const bool visible = !Properties().Has(prop::kVisible) || Properties().GetBool(prop::kVisible);
  if (visible && !DrawsSomePartsOnly()) return;
  for (Component* part : Children())
    if (part->type() != kPortType) part->setVisible(visible && DrawsPart(*part));
}

Component* VTopologySymbol::SubShape(const QString& name) const {
  Component* found = nullptr;
  for (Component* part : Children())
    if (part->GetName() == name) found = part;
  return found;
}

// ---- the rules of the kinds ----

QRect VNT_ECUComponent::SizeFor(const QRect& proposed) const {
  return QRect(proposed.topLeft(), QSize(std::clamp(proposed.width(), kMinSide, kMaxSide),
                                         std::clamp(proposed.height(), kMinSide, kMaxSide)));
}

bool VNT_NodeComponent::DrawsPart(const Component& part) const {
  const QString name = part.GetName();
  return name == QLatin1String("NT_NodeBindingLine") || name == QLatin1String("NT_NodeCircle");
}

bool VECUT_PinComponent::DrawsPart(const Component& part) const {
  const QString name = part.GetName();
  return name == QLatin1String("ECUT_Pin_Triangle") || name == QLatin1String("ECUT_Pin_Rectangle");
}

bool VSequenceBlockComponent::DrawsPart(const Component& part) const {
  return part.GetName() == QLatin1String("BorderLine");
}

bool VSequenceBlockComponent::AdjustMove(int& dx, int& dy) const {
  if (!drivingLine) return true;
  // Up and down its lifeline only, the bottom kept above the line's end and the top below its
  // start.
  dx = 0;
  const QRect b = Bounds();
  const QPoint start = drivingLine->StartPoint(), end = drivingLine->EndPoint();
  if (b.bottom() + dy > end.y()) dy = end.y() - b.bottom();
  if (b.top() + dy < start.y()) dy = start.y() - b.top();
  return true;
}

QRect VSequenceBlockComponent::SizeFor(const QRect& proposed) const {
  if (!drivingLine) return proposed;
  const int top = std::max(proposed.top(), drivingLine->StartPoint().y());
  const int bottom = std::min(proposed.top() + proposed.height(), drivingLine->EndPoint().y());
  return QRect(proposed.topLeft(), QSize(proposed.width(), std::max(bottom - top, kMinHeight)));
}

namespace {

// The box of a lifeline's path: its two vertices, as a rectangle (null without exactly two).
QRect DrivingPathBox(const VDrivingLineComponent& line) {
  const auto* path = dynamic_cast<const LineShape*>(line.SubShape(QStringLiteral("DrivingPath")));
  if (!path || path->points.size() != 2) return {};
  return QRect(path->points[0], path->points[1]).normalized();
}

}  // namespace

QPoint VDrivingLineComponent::StartPoint() const {
  const QRect box = DrivingPathBox(*this);
  return box.isNull() ? QPoint() : box.topLeft();
}

QPoint VDrivingLineComponent::EndPoint() const {
  const QRect box = DrivingPathBox(*this);
  return box.isNull() ? QPoint() : QPoint(box.left(), box.top() + box.height() - 1);
}

VSequenceBlockComponent* VDrivingLineComponent::OwnerBlock() const {
  CanvasModel* m = Model();
  if (!m) return nullptr;
  for (Component* c : m->Children())
    if (auto* block = dynamic_cast<VSequenceBlockComponent*>(c); block && block->drivingLine == this) return block;
  return nullptr;
}

bool VDrivingLineComponent::AdjustMove(int& dx, int& dy) const {
  dy = 0;  // a lifeline keeps its height on the diagram
  return true;
}

void VDrivingLineComponent::Translate(int dx, int dy) {
  VTopologySymbol::Translate(dx, dy);
  // The block stays on its lifeline.
  if (VSequenceBlockComponent* block = OwnerBlock()) block->Translate(dx, dy);
}

void VNT_ClusterComponent::SerializeReferences(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(description);
    return;
  }
  // Held, not owned: the diagram keeps the text among its own symbols (checked after the read).
  description = ar.ReadObjectAs<TextShape>();
}

void VSequenceBlockComponent::SerializeReferences(Archive& ar) {
  if (ar.IsStoring()) {
    ar.WriteObject(drivingLine);
    ar.WriteObject(cycleTime);
    return;
  }
  drivingLine = ar.ReadObjectAs<VDrivingLineComponent>();
  cycleTime = ar.ReadObjectAs<VCycleTimeComponent>();
}

const ClassInfo& VNT_ECUComponent::GetClassInfo() const { return kNtEcuClass; }
const ClassInfo& VNT_NodeComponent::GetClassInfo() const { return kNtNodeClass; }
const ClassInfo& VNT_ClusterComponent::GetClassInfo() const { return kNtClusterClass; }

QRect VNT_ClusterComponent::HitRegion() const {
  const Component* channel = SubShape(QStringLiteral("NT_ClusterChannel_A"));
  if (!channel) return {};
  const bool visible = !channel->Properties().Has(prop::kVisible) || channel->Properties().GetBool(prop::kVisible);
  return visible ? channel->Bounds() : QRect();
}
const ClassInfo& VDrivingLineComponent::GetClassInfo() const { return kDrivingLineClass; }
const ClassInfo& VCycleTimeComponent::GetClassInfo() const { return kCycleTimeClass; }
const ClassInfo& VSequenceBlockComponent::GetClassInfo() const { return kSequenceBlockClass; }
const ClassInfo& VECUT_ECUComponent::GetClassInfo() const { return kEcutEcuClass; }
const ClassInfo& VECUT_DeviceComponent::GetClassInfo() const { return kEcutDeviceClass; }
const ClassInfo& VECUT_PinComponent::GetClassInfo() const { return kEcutPinClass; }
const ClassInfo& VSequenceConnectionComponent::GetClassInfo() const { return kSequenceConnectionClass; }
const ClassInfo& VECUT_PinConnectorComponent::GetClassInfo() const { return kEcutPinConnectorClass; }

VTopologyProperties* VTopologyLink::EnsureTopologyProperties() { return EnsureFamilySet(Properties(), family_); }

int TopologyWrapperKind(const Component* c) {
  if (!c) return -1;
  if (c->type() == kTopologySymbolType) return static_cast<const VTopologySymbol*>(c)->WrapperKind();
  if (c->type() == kTopologyLinkType) return static_cast<const VTopologyLink*>(c)->WrapperKind();
  return -1;
}

void DropForeignTopologyReferences(const std::vector<Component*>& topLevel) {
  const std::set<const Component*> held(topLevel.begin(), topLevel.end());
  for (Component* c : topLevel)
    if (c->type() == kTopologySymbolType) {
      auto* s = static_cast<VTopologySymbol*>(c);
      for (Component* r : s->References())
        if (r && !held.count(r)) s->ForgetReference(r);
    }
}

void ForgetTopologyReferencesTo(const std::vector<Component*>& topLevel, const Component* leaving) {
  for (Component* c : topLevel)
    if (c->type() == kTopologySymbolType) static_cast<VTopologySymbol*>(c)->ForgetReference(leaving);
}

void InitTopologyClasses() {
  static std::once_flag once;
  std::call_once(once, [] {
    for (const ClassInfo& c : kTopologyPropertyClasses) RegisterClass(&c);
    for (const ClassInfo* c : {&kNtEcuClass, &kNtNodeClass, &kNtClusterClass, &kSequenceBlockClass, &kDrivingLineClass,
                               &kCycleTimeClass, &kSequenceConnectionClass, &kEcutEcuClass, &kEcutDeviceClass,
                               &kEcutPinClass, &kEcutPinConnectorClass})
      RegisterClass(c);
  });
}
