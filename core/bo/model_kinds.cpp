#include "core/bo/model_kinds.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

namespace {

using mr::com::Iid;
using R = DisplayRule;
namespace k = mr::objsrv::kind;

// Whether a kind's rule asks for the kind's own role interface, which the object server's schema
// names: ById checks it, NoRole shows the element without asking.
constexpr bool ById = true;
constexpr bool NoRole = false;

struct Row {
  int id;
  bool role;
  DisplayRule rule;
};

constexpr Row kKinds[] = {
    {k::kSignal, ById, R::QualifiedName},
    {k::kTimingEvent, ById, R::RunnablePartNameOrKind},
    {k::kRunnable, ById, R::RunnableText},
    {k::kDataReceivedEvent, ById, R::RunnablePartNameOrPairFirst},
    {k::kSignalGroup, ById, R::QualifiedName},
    {k::kSignalPlacement, ById, R::ThreeNames},
    {k::kDataType, ById, R::DataTypeText},
    {k::kConstant, ById, R::ConstantText},
    {k::kDataTypeDetail64, ById, R::ParentDataTypeText},
    {k::kDataTypeDetail65, ById, R::ParentDataTypeText},
    {k::kPortInterface, ById, R::QualifiedNameLenient},
    {k::kDataElement, ById, R::OwnerQualifiedName},
    {k::kComponentType, ById, R::QualifiedName},
    {k::kApplicationComponentKind, ById, R::ComponentTypeName},
    {k::kSensorActuatorComponentKind, ById, R::ComponentTypeName},
    {k::kCompositionKind, ById, R::ComponentTypeName},
    {k::kPortPrototype, ById, R::OwnerQualifiedName},
    {k::kSenderReceiverComSpec, ById, R::PortAndElementReference},
    {k::kMappedSignal, ById, R::OwnerNameAndName},
    {k::kComponentPrototype, ById, R::ComponentPrototypeText},
    {k::kConnector, ById, R::ConnectorText},
    {k::kEcuProject, ById, R::QualifiedName},
    {k::kDataElementInstance, ById, R::OwnerAndPairReference},
    {k::kDataAccessPoint, ById, R::RunnablePartDotNameOrPair},
    {k::kApplicationRecordElement, ById, R::RecordElementText},
    {k::kRecordElementValue, ById, R::NestedValueLabel},
    {k::kOperation, ById, R::OwnerQualifiedName},
    {k::kArgument, ById, R::ArgumentText},
    {k::kApplicationError, ById, R::OwnerQualifiedName},
    {k::kDataSendCompletedEvent, ById, R::RunnablePartNameOrPairFirst},
    {k::kOperationInvokedEvent, ById, R::RunnablePartDotNameOrPair},
    {k::kServerCallPoint, ById, R::RunnablePartDotNameOrPair},
    {k::kClientServerComSpec, ById, R::PortAndElementReference},
    {k::kArrayDetail, ById, R::ParentDataTypeText},
    {k::kInterRunnableVariable, ById, R::OwnerQualifiedName},
    {k::kDataTypeDetail187, ById, R::ParentDataTypeText},
    {k::kArrayElementValue, ById, R::NestedValueIndex},
    {k::kPortDefinedArgumentValue, ById, R::PortDefinedArgumentValueText},
    {k::kServiceComponentKind, ById, R::ComponentTypeName},
    {k::kAsyncServerCallReturnsEvent, ById, R::RunnablePartDotNameOrPair},
    {k::kCalibrationParameter, ById, R::OwnerQualifiedName},
    {k::kPerInstanceMemory, ById, R::OwnerQualifiedName},
    {k::kParameterComponentKind, ById, R::ComponentTypeName},
    {k::kParameterDataPrototype, ById, R::OwnerQualifiedName},
    {k::kModeDeclaration, ById, R::OwnerText},
    {k::kModeDeclarationGroup, ById, R::QualifiedName},
    {k::kModeDeclarationGroupPrototype, ById, R::OwnerText},
    {k::kModeSwitchComSpec, ById, R::PortAndElementReference},
    {k::kModeSwitchEvent, ById, R::RunnablePartDotNameOrPair},
    {k::kModeSwitchAckEvent, ById, R::RunnablePartDotNameOrPair},
    {k::kModeDisablingDependency, ById, R::ParentTextAndPairReference},
    {k::kModeSwitchPoint, ById, R::RunnablePartDotNameOrPair},
    {k::kDataReceiveErrorEvent, ById, R::RunnablePartNameOrPairFirst},
    {k::kInitEvent, ById, R::RunnablePartNameOrKind},
    {k::kCalibrationComSpec, ById, R::PortAndElementReference},
    {k::kEndToEndProtectionSet, ById, R::ProtectionSetOwnerText},
    {k::kEndToEndConnection, ById, R::EcuProjectAndPairReference},
    {k::kPackage, ById, R::PackageText},
    {k::kBaseType, ById, R::QualifiedName},
    {k::kUnit, ById, R::QualifiedName},
    {k::kCompuMethod, ById, R::QualifiedName},
    {k::kCompuScale, ById, R::CompuScaleText},
    {k::kBooleanDetail, ById, R::ParentDataTypeText},
    {k::kStringDetail, ById, R::ParentDataTypeText},
    {k::kApplicationValueDetail, ById, R::ParentDataTypeText},
    {k::kImplementationValueDetail, ById, R::ParentDataTypeText},
    {k::kImplementationRecordElement, ById, R::RecordElementText},
    {k::kSubRecordElement, ById, R::RecordElementText},
    {k::kImplementationArrayDetail, ById, R::ParentDataTypeText},
    {k::kApplicationArrayDetail, ById, R::ParentDataTypeText},
    {k::kStructureDetail, ById, R::RecordDetailText},
    {k::kTypeReferenceDetail, ById, R::ParentDataTypeText},
    {k::kDataConstraint, ById, R::QualifiedName},
    {k::kDataTypeMappingSet, ById, R::QualifiedName},
    {k::kModeAccessPoint, ById, R::RunnablePartPair},
    {k::kPackageableKind270, ById, R::QualifiedName},
    {k::kNvBlockComponentKind, ById, R::ComponentTypeName},
    {k::kNvBlockDescriptor, ById, R::NvBlockDescriptorText},
    {k::kNvBlockDescriptorPart, ById, R::DescriptorAndElementReference},
    {k::kNvDataMapping, ById, R::NvDataMappingText},
    {k::kDataReferenceDetail, ById, R::ParentDataTypeText},
    {k::kPortPrototypeBlueprint, ById, R::QualifiedNameLenient},
    {k::kBlueprintMappingSet, ById, R::QualifiedName},
    {k::kPortGroup, ById, R::OwnerQualifiedName},
    {k::kPortInterfaceMappingSet, ById, R::QualifiedName},
    {k::kPortInterfaceMapping, ById, R::OwnerQualifiedName},
    {k::kDataPrototypeMapping, ById, R::DataPrototypeMappingText},
    {k::kSubElementMapping, ById, R::SubElementMappingText},
    {k::kOperationElement, ById, R::OwnerAndPairReference},
    {k::kEvaluatedVariantSet, ById, R::QualifiedName},
    {k::kPredefinedVariant, ById, R::QualifiedName},
    {k::kPostBuildVariantCriterionValueSet, ById, R::QualifiedName},
    {k::kPostBuildVariantCriterionValue, ById, R::ValueSetAndElementReference},
    {k::kPostBuildVariantCriterion, ById, R::QualifiedName},
    {k::kBackgroundEvent, ById, R::RunnablePartNameOrKind},
    {k::kUnionElement, ById, R::UnionElementText},
    {k::kActivationReason, ById, R::Generic},
    {k::kCharacteristicTableDetail, ById, R::QualifiedName},
    {k::kAxis, ById, R::AxisText},
    {k::kAxisDetail, ById, R::QualifiedName},
    {k::kVariationPoint, ById, R::VariantListText},
    {k::kAddressingMethod, ById, R::QualifiedName},
    {k::kTrigger, ById, R::OwnerQualifiedName},
    {k::kExternalTriggeringPoint, ById, R::RunnablePartPair},
    {k::kExternalTriggerOccurredEvent, ById, R::RunnablePartPair},
    {k::kTriggerToSignalMapping, ById, R::OwnerAndElementReference},
    {k::kInternalTriggeringPoint, NoRole, R::Generic},
    {k::kInternalTriggerOccurredEvent, NoRole, R::Generic},
    {k::kDataWriteCompletedEvent, ById, R::RunnablePartNameOrPairFirst},
};

constexpr bool IsSorted() {
  for (std::size_t i = 1; i < std::size(kKinds); ++i)
    if (kKinds[i - 1].id >= kKinds[i].id) return false;
  return true;
}
static_assert(IsSorted(), "kind table must be sorted by id");

}  // namespace

const DisplayKindInfo* FindDisplayKind(int modelTypeId) {
  static const std::vector<DisplayKindInfo> infos = [] {
    std::vector<DisplayKindInfo> v;
    v.reserve(std::size(kKinds));
    for (const Row& r : kKinds) {
      Iid iid{};
      if (const mr::objsrv::KindInfo* server = r.role ? mr::objsrv::FindKind(r.id) : nullptr;
          server && !(server->roleIid == mr::objsrv::IElement::kIid))
        iid = server->roleIid;
      v.push_back({r.id, iid, r.rule});
    }
    return v;
  }();
  auto it = std::lower_bound(infos.begin(), infos.end(), modelTypeId,
                             [](const DisplayKindInfo& k, int id) { return k.id < id; });
  if (it == infos.end() || it->id != modelTypeId) return nullptr;
  return &*it;
}

const std::set<int>& GetOwnerKindSet() {
  static const std::set<int> kinds = {
      k::kSignal, k::kRunnable, k::kDataType, k::kConstant, k::kPortInterface, k::kDataElement,
      k::kComponentType, k::kPortPrototype, k::kComponentPrototype, k::kConnector, k::kEcuProject,
      k::kOperation, k::kEcuSwComposition, k::kExclusiveArea, k::kInterRunnableVariable, k::kPortConnection,
      k::kCalibrationParameter, k::kPerInstanceMemory, k::kModeDeclaration, k::kModeDeclarationGroup,
      k::kModeDeclarationGroupPrototype, k::kBaseType, k::kUnit, k::kCompuMethod,
      k::kImplementationRecordElement, k::kSubRecordElement, k::kDataConstraint, k::kDataTypeMappingSet,
      k::kPortPrototypeBlueprint, k::kBlueprintMappingSet, k::kPortInterfaceMappingSet, k::kUnionElement,
      k::kAddressingMethod, k::kTrigger};
  return kinds;
}

bool IsOwnerKind(int modelTypeId) { return GetOwnerKindSet().count(modelTypeId) != 0; }

// The usage walk stops at the same kinds that can own an edited element.
bool IsObjectUsageEndKind(int modelTypeId) { return IsOwnerKind(modelTypeId); }
