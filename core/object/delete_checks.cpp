#include "core/object/delete_checks.h"

#include <algorithm>

#include "core/bo/model_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/model_names.h"
#include "platform/objsrv/roles.h"
#include "core/object/model_service_access.h"
#include "util/built_table.h"

using namespace model_names;
using namespace mr::objsrv;

namespace {

ComPtr<ICollection> ReferrersOfKind(IElement* e, int kind) {
  ComPtr<ICollection> c;
  ThrowIfFailed(e->GetReferrersOfKind(kind, &c));
  if (!c) mr::com::ThrowComError(E_POINTER);
  return c;
}

// The single axis entry of a data type defined by one axis: the definition element (kind 327)
// and its only member of kind 326; null otherwise.
ComPtr<IElement> SingleAxisEntry(IElement* dataType) {
  ComPtr<ICollection> definitions;
  if (FAILED(dataType->GetChildrenOfKind(kind::kAxisDetail, &definitions)) || !definitions) return nullptr;
  int n = 0;
  if (FAILED(definitions->GetCount(&n)) || n < 1) return nullptr;
  ComPtr<IElement> definition = bo::ItemOrThrow(definitions.Get(), 1);
  if (!definition) return nullptr;
  ComPtr<ICollection> members;
  if (FAILED(definition->GetChildrenOfKind(kind::kAxis, &members)) || !members) return nullptr;
  if (bo::CountOfPresentOrThrow(members.Get()) != 1) return nullptr;
  ComPtr<IElement> member = bo::ItemOrThrow(members.Get(), 1);
  if (!member || bo::ModelTypeIdOrThrow(member.Get()) != kind::kAxis) return nullptr;
  return member;
}

constexpr int kDeleteCheckedKinds[] = {kind::kDataType, kind::kConstant, kind::kPortInterface,
    kind::kComponentType, kind::kEcuProject, kind::kModeDeclarationGroup, kind::kPackage, kind::kBaseType,
    kind::kUnit, kind::kCompuMethod, kind::kDataConstraint, kind::kDataTypeMappingSet,
    kind::kPackageableKind270, kind::kPortPrototypeBlueprint, kind::kBlueprintMappingSet,
    kind::kPortInterfaceMappingSet, kind::kEvaluatedVariantSet, kind::kPredefinedVariant,
    kind::kPostBuildVariantCriterionValueSet, kind::kPostBuildVariantCriterion, kind::kAddressingMethod};

}  // namespace

void BuildRelatedKindTable(VKindTable& t) {
  auto add = [&t](int key, std::initializer_list<int> kinds) {
    VKindList& list = t[key];
    list.insert(list.end(), kinds);
  };
  add(kind::kDataType, {kind::kConstant, kind::kDataElement, kind::kArgument, kind::kParameterDataPrototype,
      kind::kInterRunnableVariable, kind::kCalibrationParameter, kind::kPerInstanceMemory,
      kind::kPortDefinedArgumentValue, kind::kSignal, kind::kNvBlockDescriptorPart,
      kind::kImplementationArrayDetail, kind::kDataReferenceDetail, kind::kDataTypeMap,
      kind::kIncludedDataTypeSet, kind::kModeRequestTypeMap, kind::kImplementationRecordElement,
      kind::kTypeReferenceDetail, kind::kCharacteristicTableDetail, kind::kAxis, kind::kAxisDetail});
  add(kind::kConstant, {kind::kSenderReceiverComSpec, kind::kInterRunnableVariable,
      kind::kCalibrationParameter, kind::kParameterDataPrototype, kind::kSignal, kind::kNvBlockDescriptor,
      kind::kArrayElementValue, kind::kCalibrationComSpec, kind::kConstant, kind::kConstantMapping,
      kind::kDataElement, kind::kRecordElementValue, kind::kPerInstanceMemory, kind::kDataType});
  add(kind::kPortInterface, {kind::kPortPrototype, kind::kPortInterfaceMapping, kind::kPortPrototypeBlueprint});
  add(kind::kDataElement, {kind::kDataElementInstance, kind::kDataReceiveErrorEvent,
      kind::kDataSendCompletedEvent, kind::kDataWriteCompletedEvent, kind::kEndToEndConnection,
      kind::kBlueprintInitValue, kind::kNvDataMapping, kind::kSenderReceiverComSpec,
      kind::kDataReceivedEvent});
  add(kind::kComponentType, {kind::kComponentPrototype});
  add(kind::kPortPrototype, {kind::kBlueprintMapping, kind::kEndToEndConnection});
  add(kind::kComponentPrototype, {});
  add(kind::kEcuProject, {});
  add(kind::kOperation, {kind::kClientServerComSpec, kind::kAsyncServerCallReturnsEvent,
      kind::kOperationInvokedEvent});
  add(kind::kCalibrationParameter, {});
  add(kind::kParameterDataPrototype, {kind::kCalibrationComSpec, kind::kBlueprintInitValue});
  add(kind::kModeDeclaration, {kind::kModeDisablingDependency, kind::kModeSwitchEvent});
  add(kind::kModeDeclarationGroup, {kind::kModeDeclarationGroupPrototype, kind::kModeRequestTypeMap});
  add(kind::kModeDeclarationGroupPrototype, {kind::kModeAccessPoint, kind::kModeDisablingDependency,
      kind::kModeSwitchPoint, kind::kModeSwitchAckEvent, kind::kModeSwitchComSpec, kind::kModeSwitchEvent});
  add(kind::kPackage, {kind::kComponentType, kind::kDataType, kind::kConstant, kind::kModeDeclarationGroup,
      kind::kPortInterface, kind::kEcuProject, kind::kSignal, kind::kSignalGroup,
      kind::kEndToEndProtectionSet, kind::kEcuSwComposition, kind::kBaseType, kind::kPortPrototypeBlueprint,
      kind::kBlueprintMappingSet, kind::kCompuMethod, kind::kPackageableKind270, kind::kDataConstraint,
      kind::kDataTypeMappingSet, kind::kPortInterfaceMappingSet, kind::kUnit, kind::kEvaluatedVariantSet,
      kind::kPredefinedVariant, kind::kPostBuildVariantCriterionValue, kind::kPostBuildVariantCriterion,
      kind::kDataTypeDetail64, kind::kDataTypeDetail65, kind::kDataTypeDetail187,
      kind::kApplicationComponentKind, kind::kSensorActuatorComponentKind, kind::kServiceComponentKind,
      kind::kNvBlockComponentKind});
  add(kind::kBaseType, {kind::kDataReferenceDetail, kind::kImplementationValueDetail, kind::kStringDetail,
      kind::kNetworkRepresentation});
  add(kind::kUnit, {kind::kCompuMethod, kind::kApplicationValueDetail, kind::kSignal, kind::kConstant});
  add(kind::kCompuMethod, {kind::kBooleanDetail, kind::kApplicationValueDetail,
      kind::kImplementationValueDetail, kind::kStringDetail, kind::kTypeReferenceDetail, kind::kSignal,
      kind::kPostBuildVariantCriterion, kind::kNetworkRepresentation});
  add(kind::kDataConstraint, {kind::kBooleanDetail, kind::kParameterDataPrototype, kind::kDataElement,
      kind::kApplicationValueDetail, kind::kImplementationValueDetail, kind::kSignal});
  add(kind::kDataTypeMappingSet, {kind::kDataTypeMap, kind::kComponentType});
  add(kind::kPackageableKind270, {kind::kConstantMapping});
  add(kind::kPortPrototypeBlueprint, {kind::kBlueprintMapping});
  add(kind::kBlueprintMappingSet, {});
  add(kind::kPortInterfaceMappingSet, {});
  add(kind::kPortInterfaceMapping, {});
  add(kind::kEvaluatedVariantSet, {kind::kEcuProject});
  add(kind::kPredefinedVariant, {kind::kEvaluatedVariantSet});
  add(kind::kPostBuildVariantCriterionValueSet, {kind::kPredefinedVariant});
  add(kind::kPostBuildVariantCriterion, {kind::kPostBuildVariantCriterionValue, kind::kPostBuildVariantCondition});
  add(kind::kActivationReason, {});
  add(kind::kAxis, {kind::kAxis});
  add(kind::kAddressingMethod, {kind::kParameterDataPrototype, kind::kPerInstanceMemory,
      kind::kNvBlockDescriptorPart, kind::kCalibrationParameter});
}

void BuildSubPackageKindTable(VKindTable& t) { t[kind::kPackage].push_back(kind::kPackage); }

const VKindTable& RelatedKindTable() { return BuiltTable<VKindTable, BuildRelatedKindTable>(); }

const VKindTable& SubPackageKindTable() { return BuiltTable<VKindTable, BuildSubPackageKindTable>(); }

const VKindList& RelatedKinds(int kind) {
  static const VKindList none;
  const auto it = RelatedKindTable().find(kind);
  return it == RelatedKindTable().end() ? none : it->second;
}

bool CheckDeletable(IElement* element, int kind, int& blockingKind) {
  if (!element) return false;
  blockingKind = -1;

  if (kind == kind::kConstant && bo::ModelTypeIdOrThrow(element) == kind::kConstant) {
    ComPtr<ICollection> all;
    ThrowIfFailed(element->GetAllReferrers(&all));
    const int n = bo::CountOfPresentOrThrow(all.Get());
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> r = bo::ItemOrThrow(all.Get(), i);
      if (!r) mr::com::ThrowComError(E_POINTER);
      const int k = bo::ModelTypeIdOrThrow(r.Get());
      if (k == kind::kRecordElementValue || k == kind::kArrayElementValue) {
        blockingKind = kind::kConstant;
        return false;
      }
    }
  }

  if (kind == kind::kPackage) {
    const auto sub = SubPackageKindTable().find(kind::kPackage);
    for (int s : sub->second) {
      const bool deletable = bo::EachChildOrThrow(element, s, [&](IElement* child) {
        blockingKind = kind::kPackage;
        int scratch = -1;
        return CheckPackageDeletable(child, scratch);
      });
      if (!deletable) return false;
    }
    blockingKind = -1;
  }

  if (kind == kind::kDataType) {
    // A data type defined by a single axis is held by what refers to that axis.
    if (ComPtr<IElement> axis = SingleAxisEntry(element)) {
      if (!CheckDeletable(axis.Get(), kind::kAxis, blockingKind)) return false;
    }
    blockingKind = -1;
  }

  for (int r : RelatedKinds(kind)) {
    ComPtr<ICollection> referrers = ReferrersOfKind(element, r);
    if (bo::CountOfPresentOrThrow(referrers.Get()) > 0) {
      blockingKind = r;
      return false;
    }
  }
  if (kind == kind::kPackage) {
    // The contents table leaves out kinds a package can hold (addressing methods, criterion value
    // sets, I-signals, kinds the server keeps as read): a package with any element left is not
    // empty, or deleting it would take that element with it.
    const bool empty = bo::EachChildOrThrow(element, -1, [&](IElement* child) {
      const int k = bo::ModelTypeIdOrThrow(child);
      if (k == kind::kPackage) return true;  // checked above
      blockingKind = k;
      return false;
    });
    if (!empty) return false;
  }
  return true;
}

#define MR_KIND_FIXED_CHECK(name, kind) \
  bool name(IElement* element, int& blockingKind) { \
    return element ? CheckDeletable(element, kind, blockingKind) : false; \
  }
MR_KIND_FIXED_CHECK(CheckComponentTypeDeletable, kind::kComponentType)
MR_KIND_FIXED_CHECK(CheckConstantDeletable, kind::kConstant)
MR_KIND_FIXED_CHECK(CheckDataTypeDeletable, kind::kDataType)
MR_KIND_FIXED_CHECK(CheckModeDeclarationGroupDeletable, kind::kModeDeclarationGroup)
MR_KIND_FIXED_CHECK(CheckPackageDeletable, kind::kPackage)
MR_KIND_FIXED_CHECK(CheckPortInterfaceDeletable, kind::kPortInterface)
MR_KIND_FIXED_CHECK(CheckAddressingMethodDeletable, kind::kAddressingMethod)
#undef MR_KIND_FIXED_CHECK

bool IsDeleteCheckedKind(int kind) {
  return std::find(std::begin(kDeleteCheckedKinds), std::end(kDeleteCheckedKinds), kind) !=
         std::end(kDeleteCheckedKinds);
}

bool CheckElementDeletable(IElement* element, int& blockingKind) {
  if (!element) return false;
  const int kind = bo::ModelTypeIdOrThrow(element);
  if (IsDeleteCheckedKind(kind)) return CheckDeletable(element, kind, blockingKind);
  blockingKind = -1;
  return true;
}

ComPtr<ICollection> CollectReferrers(IElement* element) {
  if (!element) return nullptr;
  ComPtr<IModelService> service;
  ThrowIfFailed(element->GetOwnerModel(&service));
  if (!service) return nullptr;
  ComPtr<IModel> model;
  ThrowIfFailed(service->GetModel(&model));
  if (!model) return nullptr;
  ComPtr<ICollection> result;
  ThrowIfFailed(model->CreateCollection(&result));
  if (!result) return nullptr;
  for (int r : RelatedKinds(bo::ModelTypeIdOrThrow(element))) {
    ComPtr<ICollection> referrers = ReferrersOfKind(element, r);
    if (bo::CountOfPresentOrThrow(referrers.Get()) > 0) ThrowIfFailed(result->Append(referrers.Get()));
  }
  return result;
}

bool CheckItemsWithModelService(ICollection* items, bool flag) {
  return RunModelServiceCheck(items, flag, false);
}
