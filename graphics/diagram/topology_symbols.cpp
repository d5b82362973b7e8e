#include "graphics/diagram/topology_symbols.h"

#include <mutex>
#include <set>

#include "graphics/canvas/archive.h"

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
      {65936, true, 0, 1},
      {66036, false, 0, 1},
      {66136, true, 0xFFFFFFFFu, 1},
      {66156, false, 0, 1},
      {66176, true, 0xFFFFFFFFu, 1},
      {66236, true, 0xFFFFFFFFu, 0},
      {66256, true, 0xFFFFFFFFu, 0},
      {66276, false, 0, 1},
      {66296, false, 0, 0},
  };
  return kFamilies[index >= 0 && index < kFamilySize ? index : 0];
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
