#include "core/bo/model_kinds.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

namespace {

using mr::com::Iid;
using R = DisplayRule;

// Whether a kind's rule asks for the kind's own role interface, which the object server's schema
// names: ById checks it, NoRole shows the element without asking.
constexpr bool ById = true;
constexpr bool NoRole = false;

struct Row {
  int id;
  const char* kind;
  bool role;
  DisplayRule rule;
};

constexpr Row kKinds[] = {
    {9, "signal", ById, R::QualifiedName},
    {36, "timing event", ById, R::RunnablePartNameOrKind},
    {39, "runnable entity", ById, R::RunnableText},
    {46, "data received event", ById, R::RunnablePartNameOrPairFirst},
    {55, "signal group", ById, R::QualifiedName},
    {61, "element naming three other elements", ById, R::ThreeNames},
    {62, "data type", ById, R::DataTypeText},
    {63, "constant", ById, R::ConstantText},
    {64, "data type detail object", ById, R::ParentDataTypeText},
    {65, "data type detail object", ById, R::ParentDataTypeText},
    {70, "port interface", ById, R::QualifiedNameLenient},
    {71, "data element prototype", ById, R::OwnerQualifiedName},
    {72, "component type", ById, R::QualifiedName},
    {73, "application component kind object", ById, R::ComponentTypeName},
    {74, "sensor/actuator component kind object", ById, R::ComponentTypeName},
    {77, "composition kind object", ById, R::ComponentTypeName},
    {78, "port prototype", ById, R::OwnerQualifiedName},
    {79, "sender/receiver communication specification", ById, R::PortAndElementReference},
    {90, "mapped signal", ById, R::OwnerNameAndName},
    {103, "component prototype", ById, R::ComponentPrototypeText},
    {104, "connector", ById, R::ConnectorText},
    {106, "ECU project", ById, R::QualifiedName},
    {118, "data element instance", ById, R::OwnerAndPairReference},
    {146, "data access point", ById, R::RunnablePartDotNameOrPair},
    {149, "record element", ById, R::RecordElementText},
    {150, "record element value", ById, R::NestedValueLabel},
    {161, "operation prototype", ById, R::OwnerQualifiedName},
    {162, "argument prototype", ById, R::ArgumentText},
    {163, "application error", ById, R::OwnerQualifiedName},
    {164, "data send completed event", ById, R::RunnablePartNameOrPairFirst},
    {165, "operation invoked event", ById, R::RunnablePartDotNameOrPair},
    {166, "server call point", ById, R::RunnablePartDotNameOrPair},
    {172, "client/server communication specification", ById, R::PortAndElementReference},
    {173, "array element", ById, R::ParentDataTypeText},
    {185, "inter-runnable variable", ById, R::OwnerQualifiedName},
    {187, "data type detail object", ById, R::ParentDataTypeText},
    {192, "array element value", ById, R::NestedValueIndex},
    {194, "port-defined argument value", ById, R::PortDefinedArgumentValueText},
    {195, "service component kind object", ById, R::ComponentTypeName},
    {197, "asynchronous server call returns event", ById, R::RunnablePartDotNameOrPair},
    {198, "calibration parameter", ById, R::OwnerQualifiedName},
    {199, "per-instance memory", ById, R::OwnerQualifiedName},
    {200, "parameter component kind object", ById, R::ComponentTypeName},
    {201, "parameter data prototype", ById, R::OwnerQualifiedName},
    {209, "mode declaration", ById, R::OwnerText},
    {210, "mode declaration group", ById, R::QualifiedName},
    {211, "mode declaration group prototype", ById, R::OwnerText},
    {212, "mode switch communication specification", ById, R::PortAndElementReference},
    {213, "mode switch event", ById, R::RunnablePartDotNameOrPair},
    {214, "mode switch acknowledge event", ById, R::RunnablePartDotNameOrPair},
    {215, "mode disabling dependency", ById, R::ParentTextAndPairReference},
    {216, "mode switch point", ById, R::RunnablePartDotNameOrPair},
    {218, "data receive error event", ById, R::RunnablePartNameOrPairFirst},
    {229, "init event", ById, R::RunnablePartNameOrKind},
    {237, "calibration communication specification", ById, R::PortAndElementReference},
    {238, "end-to-end protection set", ById, R::ProtectionSetOwnerText},
    {239, "end-to-end connection", ById, R::EcuProjectAndPairReference},
    {243, "package", ById, R::PackageText},
    {247, "base type", ById, R::QualifiedName},
    {248, "unit", ById, R::QualifiedName},
    {249, "compu method", ById, R::QualifiedName},
    {251, "compu scale", ById, R::CompuScaleText},
    {252, "Boolean application detail object", ById, R::ParentDataTypeText},
    {253, "String application detail object", ById, R::ParentDataTypeText},
    {254, "numeric application detail object", ById, R::ParentDataTypeText},
    {255, "numeric implementation detail object", ById, R::ParentDataTypeText},
    {256, "record element", ById, R::RecordElementText},
    {257, "record element", ById, R::RecordElementText},
    {258, "implementation array detail object", ById, R::ParentDataTypeText},
    {259, "application array detail object", ById, R::ParentDataTypeText},
    {261, "implementation record detail object", ById, R::RecordDetailText},
    {262, "type reference detail object", ById, R::ParentDataTypeText},
    {263, "data constraint", ById, R::QualifiedName},
    {264, "data type mapping set", ById, R::QualifiedName},
    {268, "mode access point", ById, R::RunnablePartPair},
    {270, "further packageable kind", ById, R::QualifiedName},
    {272, "NV block component kind object", ById, R::ComponentTypeName},
    {273, "NV block descriptor", ById, R::NvBlockDescriptorText},
    {274, "NV block descriptor part", ById, R::DescriptorAndElementReference},
    {275, "NV data mapping", ById, R::NvDataMappingText},
    {276, "data reference detail object", ById, R::ParentDataTypeText},
    {277, "port prototype blueprint", ById, R::QualifiedNameLenient},
    {278, "blueprint mapping set", ById, R::QualifiedName},
    {284, "port prototype (second kind)", ById, R::OwnerQualifiedName},
    {308, "port interface mapping set", ById, R::QualifiedName},
    {309, "port interface mapping", ById, R::OwnerQualifiedName},
    {310, "data prototype mapping", ById, R::DataPrototypeMappingText},
    {311, "sub-element mapping", ById, R::SubElementMappingText},
    {312, "operation element", ById, R::OwnerAndPairReference},
    {313, "evaluated variant set", ById, R::QualifiedName},
    {314, "predefined variant", ById, R::QualifiedName},
    {315, "post-build variant criterion value set", ById, R::QualifiedName},
    {316, "post-build variant criterion value", ById, R::ValueSetAndElementReference},
    {317, "post-build variant criterion", ById, R::QualifiedName},
    {319, "background event", ById, R::RunnablePartNameOrKind},
    {323, "union element", ById, R::UnionElementText},
    {324, "activation reason", ById, R::Generic},
    {325, "characteristic table detail object", ById, R::QualifiedName},
    {326, "axis", ById, R::AxisText},
    {327, "axis detail object", ById, R::QualifiedName},
    {343, "variation point", ById, R::VariantListText},
    {344, "addressing method", ById, R::QualifiedName},
    {345, "trigger", ById, R::OwnerQualifiedName},
    {346, "external triggering point", ById, R::RunnablePartPair},
    {347, "external trigger occurred event", ById, R::RunnablePartPair},
    {348, "trigger-to-signal mapping", ById, R::OwnerAndElementReference},
    {350, "internal triggering point", NoRole, R::Generic},
    {351, "internal trigger occurred event", NoRole, R::Generic},
    {352, "data write completed event", ById, R::RunnablePartNameOrPairFirst},
};

constexpr bool IsSorted() {
  for (std::size_t i = 1; i < std::size(kKinds); ++i)
    if (kKinds[i - 1].id >= kKinds[i].id) return false;
  return true;
}
static_assert(IsSorted(), "kind table must be sorted by id");

}  // namespace

const KindInfo* FindKindInfo(int modelTypeId) {
  static const std::vector<KindInfo> infos = [] {
    std::vector<KindInfo> v;
    v.reserve(std::size(kKinds));
    for (const Row& r : kKinds) {
      Iid iid{};
      if (const mr::objsrv::KindInfo* k = r.role ? mr::objsrv::FindKind(r.id) : nullptr;
          k && !(k->roleIid == mr::objsrv::IElement::kIid))
        iid = k->roleIid;
      v.push_back({r.id, r.kind, iid, r.rule});
    }
    return v;
  }();
  auto it = std::lower_bound(infos.begin(), infos.end(), modelTypeId,
                             [](const KindInfo& k, int id) { return k.id < id; });
  if (it == infos.end() || it->id != modelTypeId) return nullptr;
  return &*it;
}

const std::set<int>& GetOwnerKindSet() {
  static const std::set<int> kinds = {9,   39,  62,  63,  70,  71,  72,  78,  103, 104, 106, 161,
                                      167, 174, 185, 196, 198, 199, 209, 210, 211, 247, 248, 249,
                                      256, 257, 263, 264, 277, 278, 308, 323, 344, 345};
  return kinds;
}

bool IsOwnerKind(int modelTypeId) { return GetOwnerKindSet().count(modelTypeId) != 0; }

bool IsObjectUsageEndKind(int modelTypeId) {
  static const std::set<int> kinds = {9,   39,  62,  63,  70,  71,  72,  78,  103, 104, 106, 161,
                                      167, 174, 185, 196, 198, 199, 209, 210, 211, 247, 248, 249,
                                      256, 257, 263, 264, 277, 278, 308, 323, 344, 345};
  return kinds.count(modelTypeId) != 0;
}
