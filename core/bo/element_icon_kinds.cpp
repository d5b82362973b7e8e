/*
 * Maps the kind id of a model element to the index of its list image through one switch. The
 * result depends on the id alone: there is no shared state, no lookup in the object server and no
 * order of calls to keep. Several kinds may share one image, so an index can't be turned back into
 * a kind.
 */
#include "core/bo/element_icons.h"

#include "platform/objsrv/roles.h"

namespace k = mr::objsrv::kind;

// Kinds 84, 85 and 322 have list images of their own although the object server has no such kinds
// yet; their ids stay as numbers until it has.

int GetKindImageIndex(int id) {
  // Ids and image indexes are separate number ranges: id 85 gives image 1, while image 86 belongs
  // to port interfaces. Labels must stay distinct, so a named constant equal to 84, 85 or 322 has
  // to replace the number here, since having both would not compile.
  switch (id) {
    case 85: return 1;
    case k::kEcuProject: return 2;
    case k::kKind83: case k::kKind92: case k::kKind93: return 3;
    case 84: return 4;
    case k::kComponentType: case k::kComponentPrototype: case k::kEcuSwComposition: return 6;
    case k::kDataType: case 322: return 11;
    case k::kSignal: return 14;
    case k::kSignalGroup: return 15;
    case k::kConstant: case k::kPackageableKind270: return 18;
    case k::kRunnable: case k::kInternalTriggeringPoint: return 19;
    // The specific component kinds have their own images, whereas kComponentType above gives 6.
    // The function sees only the id, so the caller has to pass the specific kind to get 28 here.
    case k::kApplicationComponentKind: return 28;
    case k::kSensorActuatorComponentKind: return 30;
    case k::kCompositionKind: return 32;
    case k::kDataTypeDetail64: case k::kDataTypeDetail65: case k::kApplicationRecordElement: case k::kArrayDetail:
    case k::kDataTypeDetail187: case k::kBooleanDetail: case k::kStringDetail: case k::kApplicationValueDetail:
    case k::kImplementationValueDetail: case k::kImplementationRecordElement: case k::kSubRecordElement:
    case k::kImplementationArrayDetail: case k::kApplicationArrayDetail: case k::kTypeReferenceDetail:
    case k::kDataReferenceDetail: case k::kUnionElement: return 35;
    case k::kDataElement: case k::kParameterDataPrototype: case k::kTrigger: return 40;
    case k::kOperation: return 41;
    case k::kServiceComponentKind: return 45;
    case k::kParameterComponentKind: return 47;
    case k::kModeDeclarationGroup: case k::kModeDeclarationGroupPrototype: return 49;
    // Event images run from 50 to 57, but other events use 69, 141, 148 and 149, so an index can't
    // be computed as an offset.
    case k::kDataReceivedEvent: return 50;
    case k::kDataSendCompletedEvent: return 51;
    case k::kDataWriteCompletedEvent: return 52;
    case k::kOperationInvokedEvent: return 53;
    case k::kAsyncServerCallReturnsEvent: return 54;
    case k::kTimingEvent: return 55;
    case k::kModeSwitchEvent: return 56;
    case k::kModeSwitchAckEvent: return 57;
    case k::kModeDeclaration: return 68;
    case k::kDataReceiveErrorEvent: return 69;
    case k::kKind224: return 73;
    case k::kPortInterface: return 86;
    case k::kPackage: return 97;
    case k::kNvBlockComponentKind: return 102;
    case k::kDataTypeMappingSet: return 104;
    case k::kDataConstraint: return 105;
    case k::kBaseType: return 106;
    case k::kCompuMethod: return 109;
    case k::kUnit: return 110;
    case k::kPortPrototypeBlueprint: return 111;
    case k::kBlueprintMappingSet: return 113;
    case k::kPortGroup: return 125;
    case k::kEvaluatedVariantSet: return 130;
    case k::kPredefinedVariant: return 131;
    case k::kPostBuildVariantCriterionValueSet: return 132;
    case k::kPostBuildVariantCriterion: return 133;
    case k::kExclusiveArea: return 136;
    case k::kPerInstanceMemory: return 137;
    case k::kInterRunnableVariable: return 138;
    case k::kCalibrationParameter: return 139;
    case k::kPortInterfaceMappingSet: return 140;
    case k::kBackgroundEvent: return 141;
    case k::kAddressingMethod: return 142;
    case k::kExternalTriggeringPoint: return 145;
    case k::kExternalTriggerOccurredEvent: return 148;
    case k::kInternalTriggerOccurredEvent: return 149;
    // Unlisted ids, including zero and negative ones, end here. No case above returns 21, so that
    // result always means the kind has no entry.
    default: return 21;
  }
}
