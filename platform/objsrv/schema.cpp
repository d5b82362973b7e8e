#include "platform/objsrv/schema.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/objsrv/roles.h"
#include "platform/xml/identifier_rule.h"

namespace mr::objsrv {

namespace {

constexpr bool KF_PACKAGEABLE = true;
constexpr bool KF_NONE = false;

const KindInfo kKinds[] = {
#define MR_KIND(id, name, text, role, flags) {id, #name, text, role::kIid, flags},
#include "platform/objsrv/kind_table.h"
};

// Data type categories: the tag and CATEGORY text of each.
struct CategoryForm {
  int category;
  const char* tag;
  const char* text;
};
const CategoryForm kCategoryForms[] = {
    {9, "APPLICATION-PRIMITIVE-DATA-TYPE", "BOOLEAN"},
    {10, "APPLICATION-PRIMITIVE-DATA-TYPE", "STRING"},
    {11, "APPLICATION-PRIMITIVE-DATA-TYPE", "VALUE"},
    {12, "IMPLEMENTATION-DATA-TYPE", "VALUE"},
    {13, "APPLICATION-ARRAY-DATA-TYPE", "ARRAY"},
    {14, "IMPLEMENTATION-DATA-TYPE", "ARRAY"},
    {15, "APPLICATION-RECORD-DATA-TYPE", "STRUCTURE"},
    {16, "IMPLEMENTATION-DATA-TYPE", "STRUCTURE"},
    {17, "IMPLEMENTATION-DATA-TYPE", "TYPE_REFERENCE"},
    {18, "IMPLEMENTATION-DATA-TYPE", "DATA_REFERENCE"},
    {19, "IMPLEMENTATION-DATA-TYPE", "UNION"},
    {20, "APPLICATION-PRIMITIVE-DATA-TYPE", "COM_AXIS"},
    {21, "APPLICATION-PRIMITIVE-DATA-TYPE", "CURVE"},
};

// Service needs: the kind of a service dependency by the tag of its SERVICE-NEEDS element.
#define MR_SERVICE_NEEDS(X)                                                             \
  X(kind::kNvBlockNeed, "NV-BLOCK-NEEDS")                                               \
  X(kind::kComMUserNeed, "COM-MGR-USER-NEEDS")                                          \
  X(kind::kFunctionInhibitionNeed, "FUNCTION-INHIBITION-NEEDS")                         \
  X(kind::kDiagEventNeed, "DIAGNOSTIC-EVENT-NEEDS")                                     \
  X(kind::kEcuMUserNeed, "ECU-STATE-MGR-USER-NEEDS")                                    \
  X(kind::kDiagCommunicationNeed, "DIAGNOSTIC-COMMUNICATION-MANAGER-NEEDS")             \
  X(kind::kSupervisedEntityNeed, "SUPERVISED-ENTITY-NEEDS")                             \
  X(kind::kBswMNeed, "BSW-MGR-NEEDS")                                                   \
  X(kind::kCsMNeed, "CRYPTO-SERVICE-NEEDS")                                             \
  X(kind::kDemNeed, "DIAGNOSTIC-EVENT-MANAGER-NEEDS")                                   \
  X(kind::kObdInfoNeed, "OBD-INFO-SERVICE-NEEDS")                                       \
  X(kind::kObdPidNeed, "OBD-PID-SERVICE-NEEDS")                                         \
  X(kind::kEnableConditionNeed, "DIAGNOSTIC-ENABLE-CONDITION-NEEDS")                    \
  X(kind::kDiagEventInfoNeed, "DIAGNOSTIC-EVENT-INFO-NEEDS")                            \
  X(kind::kOperationCycleNeed, "DIAGNOSTIC-OPERATION-CYCLE-NEEDS")                      \
  X(kind::kStorageConditionNeed, "DIAGNOSTIC-STORAGE-CONDITION-NEEDS")                  \
  X(kind::kDtcStatusChangeNeed, "DTC-STATUS-CHANGE-NOTIFICATION-NEEDS")                 \
  X(kind::kObdRatioNeed, "OBD-RATIO-SERVICE-NEEDS")                                     \
  X(kind::kWarningIndicatorNeed, "WARNING-INDICATOR-REQUESTED-BIT-NEEDS")               \
  X(kind::kDltUserNeed, "DLT-USER-NEEDS")                                               \
  X(kind::kDoIpActivationLineNeed, "DO-IP-ACTIVATION-LINE-NEEDS")                       \
  X(kind::kDoIpGidNeed, "DO-IP-GID-NEEDS")                                              \
  X(kind::kDoIpGidSynchronizationNeed, "DO-IP-GID-SYNCHRONIZATION-NEEDS")               \
  X(kind::kDoIpPowerModeStatusNeed, "DO-IP-POWER-MODE-STATUS-NEEDS")                    \
  X(kind::kDoIpRoutingAuthenticationNeed, "DO-IP-ROUTING-ACTIVATION-AUTHENTICATION-NEEDS") \
  X(kind::kDoIpRoutingConfirmationNeed, "DO-IP-ROUTING-ACTIVATION-CONFIRMATION-NEEDS")  \
  X(kind::kStbMUserNeed, "SYNC-TIME-BASE-MGR-USER-NEEDS")                               \
  X(kind::kDiagValueNeed, "DIAGNOSTIC-VALUE-NEEDS")                                     \
  X(kind::kDiagIoControlNeed, "DIAGNOSTIC-IO-CONTROL-NEEDS")                            \
  X(kind::kDiagSecurityNeed, "DIAGNOSTICS-COMMUNICATION-SECURITY-NEEDS")                \
  X(kind::kObdControlNeed, "OBD-CONTROL-SERVICE-NEEDS")                                 \
  X(kind::kDiagRoutineNeed, "DIAGNOSTIC-ROUTINE-NEEDS")                                 \
  X(kind::kObdMonitorNeed, "OBD-MONITOR-SERVICE-NEEDS")

struct ServiceNeedForm {
  int kind;
  const char* tag;
};
const ServiceNeedForm kServiceNeedForms[] = {
#define MR_NEED_FORM(k, tag) {k, tag},
    MR_SERVICE_NEEDS(MR_NEED_FORM)
#undef MR_NEED_FORM
};

const TagRule kTagRules[] = {
    {"AR-PACKAGE", nullptr, kind::kPackage, -1},
    {"APPLICATION-PRIMITIVE-DATA-TYPE", nullptr, kind::kDataType, 11},
    {"APPLICATION-ARRAY-DATA-TYPE", nullptr, kind::kDataType, 13},
    {"APPLICATION-RECORD-DATA-TYPE", nullptr, kind::kDataType, 15},
    {"IMPLEMENTATION-DATA-TYPE", nullptr, kind::kDataType, 12},
    {"CONSTANT-SPECIFICATION", nullptr, kind::kConstant, -1},
    {"SENDER-RECEIVER-INTERFACE", nullptr, kind::kPortInterface, 1},
    {"CLIENT-SERVER-INTERFACE", nullptr, kind::kPortInterface, 2},
    {"PARAMETER-INTERFACE", nullptr, kind::kPortInterface, 3},
    {"MODE-SWITCH-INTERFACE", nullptr, kind::kPortInterface, 4},
    {"NV-DATA-INTERFACE", nullptr, kind::kPortInterface, 5},
    {"TRIGGER-INTERFACE", nullptr, kind::kPortInterface, 6},
    {"APPLICATION-SW-COMPONENT-TYPE", nullptr, kind::kComponentType, 73},
    {"SENSOR-ACTUATOR-SW-COMPONENT-TYPE", nullptr, kind::kComponentType, 74},
    {"COMPOSITION-SW-COMPONENT-TYPE", nullptr, kind::kComponentType, 77},
    {"SERVICE-SW-COMPONENT-TYPE", nullptr, kind::kComponentType, 195},
    {"PARAMETER-SW-COMPONENT-TYPE", nullptr, kind::kComponentType, 200},
    {"NV-BLOCK-SW-COMPONENT-TYPE", nullptr, kind::kComponentType, 272},
    // hardware abstractions and complex drivers: application or (marked in the tool data) service
    // realizations with the flag of their tag (ComponentCategoryFlag1, 2; ClassifyNamed)
    {kEcuAbstractionTag, nullptr, kind::kComponentType, 73},
    {kComplexDriverTag, nullptr, kind::kComponentType, 73},
    // a service proxy is an application realization with the service-proxy flag (ComponentCategoryFlag3)
    {"SERVICE-PROXY-SW-COMPONENT-TYPE", nullptr, kind::kComponentType, 73},
    {"P-PORT-PROTOTYPE", nullptr, kind::kPortPrototype, 0},
    {"R-PORT-PROTOTYPE", nullptr, kind::kPortPrototype, 1},
    {"PR-PORT-PROTOTYPE", nullptr, kind::kPortPrototype, 2},
    {"SW-COMPONENT-PROTOTYPE", nullptr, kind::kComponentPrototype, -1},
    {"PORT-GROUP", nullptr, kind::kPortGroup, -1},
    {"ASSEMBLY-SW-CONNECTOR", nullptr, kind::kConnector, 0},
    {"DELEGATION-SW-CONNECTOR", nullptr, kind::kConnector, 1},
    {"PASS-THROUGH-SW-CONNECTOR", nullptr, kind::kConnector, 2},
    {"VARIABLE-DATA-PROTOTYPE", "EXPLICIT-INTER-RUNNABLE-VARIABLES", kind::kInterRunnableVariable, 0},
    {"VARIABLE-DATA-PROTOTYPE", "IMPLICIT-INTER-RUNNABLE-VARIABLES", kind::kInterRunnableVariable, 1},
    {"VARIABLE-DATA-PROTOTYPE", "AR-TYPED-PER-INSTANCE-MEMORYS", kind::kPerInstanceMemory, 1},
    {"VARIABLE-DATA-PROTOTYPE", nullptr, kind::kDataElement, -1},
    {"PER-INSTANCE-MEMORY", nullptr, kind::kPerInstanceMemory, 0},
    {"PARAMETER-DATA-PROTOTYPE", "PER-INSTANCE-PARAMETERS", kind::kCalibrationParameter, 0},
    {"PARAMETER-DATA-PROTOTYPE", "SHARED-PARAMETERS", kind::kCalibrationParameter, 1},
    {"PARAMETER-DATA-PROTOTYPE", nullptr, kind::kParameterDataPrototype, -1},
    {"CLIENT-SERVER-OPERATION", nullptr, kind::kOperation, -1},
    {"ARGUMENT-DATA-PROTOTYPE", nullptr, kind::kArgument, -1},
    {"APPLICATION-ERROR", nullptr, kind::kApplicationError, -1},
    {"TRIGGER", nullptr, kind::kTrigger, -1},
    {"MODE-DECLARATION-GROUP", nullptr, kind::kModeDeclarationGroup, -1},
    {"MODE-DECLARATION", nullptr, kind::kModeDeclaration, -1},
    {"MODE-GROUP", nullptr, kind::kModeDeclarationGroupPrototype, -1},
    {"MODE-DECLARATION-GROUP-PROTOTYPE", nullptr, kind::kModeDeclarationGroupPrototype, -1},
    {"RUNNABLE-ENTITY", nullptr, kind::kRunnable, -1},
    {"TIMING-EVENT", nullptr, kind::kTimingEvent, -1},
    {"DATA-RECEIVED-EVENT", nullptr, kind::kDataReceivedEvent, -1},
    {"DATA-SEND-COMPLETED-EVENT", nullptr, kind::kDataSendCompletedEvent, -1},
    {"OPERATION-INVOKED-EVENT", nullptr, kind::kOperationInvokedEvent, -1},
    {"ASYNCHRONOUS-SERVER-CALL-RETURNS-EVENT", nullptr, kind::kAsyncServerCallReturnsEvent, -1},
    {"SWC-MODE-SWITCH-EVENT", nullptr, kind::kModeSwitchEvent, -1},
    {"MODE-SWITCHED-ACK-EVENT", nullptr, kind::kModeSwitchAckEvent, -1},
    {"DATA-RECEIVE-ERROR-EVENT", nullptr, kind::kDataReceiveErrorEvent, -1},
    {"INIT-EVENT", nullptr, kind::kInitEvent, -1},
    {"BACKGROUND-EVENT", nullptr, kind::kBackgroundEvent, -1},
    {"EXTERNAL-TRIGGER-OCCURRED-EVENT", nullptr, kind::kExternalTriggerOccurredEvent, -1},
    {"INTERNAL-TRIGGER-OCCURRED-EVENT", nullptr, kind::kInternalTriggerOccurredEvent, -1},
    {"DATA-WRITE-COMPLETED-EVENT", nullptr, kind::kDataWriteCompletedEvent, -1},
    {"VARIABLE-ACCESS", "DATA-READ-ACCESSS", kind::kDataAccessPoint, 0},
    {"VARIABLE-ACCESS", "DATA-WRITE-ACCESSS", kind::kDataAccessPoint, 1},
    {"VARIABLE-ACCESS", "DATA-SEND-POINTS", kind::kDataAccessPoint, 2},
    {"VARIABLE-ACCESS", "DATA-RECEIVE-POINT-BY-ARGUMENTS", kind::kDataAccessPoint, 3},
    {"VARIABLE-ACCESS", "DATA-RECEIVE-POINT-BY-VALUES", kind::kDataAccessPoint, 4},
    {"SYNCHRONOUS-SERVER-CALL-POINT", nullptr, kind::kServerCallPoint, 1},
    {"ASYNCHRONOUS-SERVER-CALL-POINT", nullptr, kind::kServerCallPoint, 2},
    {"MODE-SWITCH-POINT", nullptr, kind::kModeSwitchPoint, -1},
    {"INTERNAL-TRIGGERING-POINT", nullptr, kind::kInternalTriggeringPoint, -1},
    {"EXCLUSIVE-AREA", nullptr, kind::kExclusiveArea, -1},
    {"WAIT-POINT", nullptr, kind::kWaitPoint, -1},
    {"ASYNCHRONOUS-SERVER-CALL-RESULT-POINT", nullptr, kind::kAsyncServerCallResultPoint, -1},
    {"EXECUTABLE-ENTITY-ACTIVATION-REASON", nullptr, kind::kActivationReason, -1},
    {"SW-BASE-TYPE", nullptr, kind::kBaseType, -1},
    {"UNIT", nullptr, kind::kUnit, -1},
    {"COMPU-METHOD", nullptr, kind::kCompuMethod, -1},
    {"COMPU-SCALE", nullptr, kind::kCompuScale, -1},
    {"DATA-CONSTR", nullptr, kind::kDataConstraint, -1},
    {"DATA-TYPE-MAPPING-SET", nullptr, kind::kDataTypeMappingSet, -1},
    {"CONSTANT-SPECIFICATION-MAPPING-SET", nullptr, kind::kPackageableKind270, -1},
    {"PORT-INTERFACE-MAPPING-SET", nullptr, kind::kPortInterfaceMappingSet, -1},
    {"VARIABLE-AND-PARAMETER-INTERFACE-MAPPING", nullptr, kind::kPortInterfaceMapping, 1},
    {"CLIENT-SERVER-INTERFACE-MAPPING", nullptr, kind::kPortInterfaceMapping, 2},
    {"MODE-INTERFACE-MAPPING", nullptr, kind::kPortInterfaceMapping, 4},
    {"TRIGGER-INTERFACE-MAPPING", nullptr, kind::kPortInterfaceMapping, 6},
    {"DATA-TRANSFORMATION", nullptr, kind::kDataTransformation, -1},
    {"TRANSFORMATION-TECHNOLOGY", nullptr, kind::kTransformationTechnology, -1},
    {"PORT-PROTOTYPE-BLUEPRINT", nullptr, kind::kPortPrototypeBlueprint, -1},
    {"BLUEPRINT-MAPPING-SET", nullptr, kind::kBlueprintMappingSet, -1},
    {"SW-ADDR-METHOD", nullptr, kind::kAddressingMethod, -1},
    {"EVALUATED-VARIANT-SET", nullptr, kind::kEvaluatedVariantSet, -1},
    {"PREDEFINED-VARIANT", nullptr, kind::kPredefinedVariant, -1},
    {"POST-BUILD-VARIANT-CRITERION-VALUE-SET", nullptr, kind::kPostBuildVariantCriterionValueSet, -1},
    {"POST-BUILD-VARIANT-CRITERION", nullptr, kind::kPostBuildVariantCriterion, -1},
    {"SYSTEM-SIGNAL", nullptr, kind::kSignal, -1},
    {"SYSTEM-SIGNAL-GROUP", nullptr, kind::kSignalGroup, -1},
    {"SWC-SERVICE-DEPENDENCY", nullptr, kind::kServiceDependency, -1},
    // the SERVICE-NEEDS element of a need; its sub-kind is the need's kind
#define MR_NEED_TAG(k, tag) {tag, "SERVICE-NEEDS", kind::kServiceNeeds, k},
    MR_SERVICE_NEEDS(MR_NEED_TAG)
#undef MR_NEED_TAG
    {"NV-BLOCK-DESCRIPTOR", nullptr, kind::kNvBlockDescriptor, -1},
    {"RAM-BLOCK", "NV-BLOCK-DESCRIPTOR", kind::kNvBlockDescriptorPart, 0},
    {"ROM-BLOCK", "NV-BLOCK-DESCRIPTOR", kind::kNvBlockDescriptorPart, 1},
    {"I-SIGNAL", nullptr, kind::kMappedSignal, 0},
    {"I-SIGNAL-GROUP", nullptr, kind::kMappedSignal, 1},
    {"I-SIGNAL-TO-I-PDU-MAPPING", nullptr, kind::kSignalPlacement, -1},
    {"I-SIGNAL-TRIGGERING", nullptr, kind::kSignalTriggering, -1},
    {"I-SIGNAL-PORT", nullptr, kind::kSignalPort, -1},
    {"END-TO-END-PROTECTION-SET", nullptr, kind::kEndToEndProtectionSet, -1},
    {"END-TO-END-PROTECTION", nullptr, kind::kEndToEndConnection, -1},
    {"APPLICATION-RECORD-ELEMENT", nullptr, kind::kApplicationRecordElement, -1},
    {"IMPLEMENTATION-DATA-TYPE-ELEMENT", "SUB-ELEMENTS", kind::kImplementationRecordElement, -1},
    {"ELEMENT", "APPLICATION-ARRAY-DATA-TYPE", kind::kArrayDetail, -1},
    {"SYSTEM", nullptr, kind::kEcuProject, -1},
    {"SWC-IMPLEMENTATION", nullptr, kind::kSwcImplementation, -1},
    // communication of a system description: PDUs, frames, their triggerings in the physical
    // channels of the clusters (sub-kind: 0 CAN, 1 Ethernet, 2 FlexRay, 3 LIN, 4 TTCAN, 5 user
    // defined)
    {"I-SIGNAL-I-PDU", nullptr, kind::kPdu, -1},
    {"CAN-FRAME", nullptr, kind::kFrame, 0},
    {"ETHERNET-FRAME", nullptr, kind::kFrame, 1},
    {"GENERIC-ETHERNET-FRAME", nullptr, kind::kFrame, 1},
    {"USER-DEFINED-ETHERNET-FRAME", nullptr, kind::kFrame, 1},
    {"FLEXRAY-FRAME", nullptr, kind::kFrame, 2},
    {"LIN-UNCONDITIONAL-FRAME", nullptr, kind::kFrame, 3},
    {"LIN-EVENT-TRIGGERED-FRAME", nullptr, kind::kFrame, 3},
    {"LIN-SPORADIC-FRAME", nullptr, kind::kFrame, 3},
    {"PDU-TO-FRAME-MAPPING", nullptr, kind::kPduToFrameMapping, -1},
    {"CAN-FRAME-TRIGGERING", nullptr, kind::kFrameTriggering, 0},
    {"ETHERNET-FRAME-TRIGGERING", nullptr, kind::kFrameTriggering, 1},
    {"FLEXRAY-FRAME-TRIGGERING", nullptr, kind::kFrameTriggering, 2},
    {"LIN-FRAME-TRIGGERING", nullptr, kind::kFrameTriggering, 3},
    {"PDU-TRIGGERING", nullptr, kind::kPduTriggering, -1},
    {"CAN-PHYSICAL-CHANNEL", nullptr, kind::kPhysicalChannel, 0},
    {"ETHERNET-PHYSICAL-CHANNEL", nullptr, kind::kPhysicalChannel, 1},
    {"FLEXRAY-PHYSICAL-CHANNEL", nullptr, kind::kPhysicalChannel, 2},
    {"LIN-PHYSICAL-CHANNEL", nullptr, kind::kPhysicalChannel, 3},
    {"TTCAN-PHYSICAL-CHANNEL", nullptr, kind::kPhysicalChannel, 4},
    {"USER-DEFINED-PHYSICAL-CHANNEL", nullptr, kind::kPhysicalChannel, 5},
    {"CAN-CLUSTER", nullptr, kind::kCommunicationCluster, 0},
    {"J-1939-CLUSTER", nullptr, kind::kCommunicationCluster, 0},
    {"ETHERNET-CLUSTER", nullptr, kind::kCommunicationCluster, 1},
    {"FLEXRAY-CLUSTER", nullptr, kind::kCommunicationCluster, 2},
    {"LIN-CLUSTER", nullptr, kind::kCommunicationCluster, 3},
    {"TTCAN-CLUSTER", nullptr, kind::kCommunicationCluster, 4},
    {"USER-DEFINED-CLUSTER", nullptr, kind::kCommunicationCluster, 5},
    {"ECU-INSTANCE", nullptr, kind::kEcuInstance, -1},
};

struct UnnamedRule {
  const char* tag;
  const char* parent;       // nullptr: any
  const char* grandParent;  // nullptr: any
  int kind;
  int subKind;
};
// Model elements whose AUTOSAR form has no SHORT-NAME.
const UnnamedRule kUnnamedRules[] = {
    {"COMPU-SCALE", nullptr, nullptr, kind::kCompuScale, -1},
    {"VARIATION-POINT", nullptr, nullptr, kind::kVariationPoint, -1},
    {"COMPU-PHYS-TO-INTERNAL", nullptr, nullptr, kind::kCompuContent, 0},
    {"COMPU-INTERNAL-TO-PHYS", nullptr, nullptr, kind::kCompuContent, 1},
    {"SW-CALPRM-AXIS", nullptr, nullptr, kind::kAxis, -1},
    {"DATA-TYPE-MAP", nullptr, nullptr, kind::kDataTypeMap, -1},
    {"MODE-REQUEST-TYPE-MAP", nullptr, nullptr, kind::kModeRequestTypeMap, -1},
    {"INCLUDED-DATA-TYPE-SET", nullptr, nullptr, kind::kIncludedDataTypeSet, -1},
    {"CONSTANT-SPECIFICATION-MAPPING", nullptr, nullptr, kind::kConstantMapping, -1},
    {"PORT-PROTOTYPE-BLUEPRINT-MAPPING", "BLUEPRINT-MAPS", nullptr, kind::kBlueprintMapping, -1},
    {"BLUEPRINT-MAPPING", "BLUEPRINT-MAPS", nullptr, kind::kBlueprintMapping, -1},
    {"POST-BUILD-VARIANT-CONDITION", nullptr, nullptr, kind::kPostBuildVariantCondition, -1},
    {"POST-BUILD-VARIANT-CRITERION-VALUE", nullptr, nullptr, kind::kPostBuildVariantCriterionValue, -1},
    {"NETWORK-REPRESENTATION", nullptr, nullptr, kind::kNetworkRepresentation, -1},
    {"DATA-PROTOTYPE-MAPPING", nullptr, nullptr, kind::kDataPrototypeMapping, -1},
    {"SUB-ELEMENT-MAPPING", nullptr, nullptr, kind::kSubElementMapping, -1},
    {"CLIENT-SERVER-OPERATION-MAPPING", nullptr, nullptr, kind::kOperationMapping, -1},
    {"TRIGGER-MAPPING", nullptr, nullptr, kind::kTriggerMapping, -1},
    {"MODE-MAPPING", "MODE-INTERFACE-MAPPING", nullptr, kind::kModeGroupMapping, -1},
    {"TEXT-TABLE-MAPPING", nullptr, nullptr, kind::kTextTableMapping, -1},
    {"TEXT-TABLE-VALUE-PAIR", nullptr, nullptr, kind::kTextTableValuePair, -1},
    {"NONQUEUED-SENDER-COM-SPEC", nullptr, nullptr, kind::kSenderReceiverComSpec, 0},
    {"QUEUED-SENDER-COM-SPEC", nullptr, nullptr, kind::kSenderReceiverComSpec, 0},
    {"NONQUEUED-RECEIVER-COM-SPEC", nullptr, nullptr, kind::kSenderReceiverComSpec, 1},
    {"QUEUED-RECEIVER-COM-SPEC", nullptr, nullptr, kind::kSenderReceiverComSpec, 1},
    {"PARAMETER-PROVIDE-COM-SPEC", nullptr, nullptr, kind::kCalibrationComSpec, 0},
    {"PARAMETER-REQUIRE-COM-SPEC", nullptr, nullptr, kind::kCalibrationComSpec, 1},
    {"SERVER-COM-SPEC", nullptr, nullptr, kind::kClientServerComSpec, 0},
    {"CLIENT-COM-SPEC", nullptr, nullptr, kind::kClientServerComSpec, 1},
    {"MODE-SWITCH-SENDER-COM-SPEC", nullptr, nullptr, kind::kModeSwitchComSpec, 0},
    {"MODE-SWITCH-RECEIVER-COM-SPEC", nullptr, nullptr, kind::kModeSwitchComSpec, 1},
    {"NV-PROVIDE-COM-SPEC", nullptr, nullptr, kind::kSenderReceiverComSpec, 0},
    {"NV-REQUIRE-COM-SPEC", nullptr, nullptr, kind::kSenderReceiverComSpec, 1},
    {"PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE", nullptr, nullptr, kind::kBlueprintInitValue, -1},
    {"PORT-API-OPTION", nullptr, nullptr, kind::kPortApiOption, -1},
    {"USER-DEFINED-TRANSFORMATION-COM-SPEC-PROPS", "TRANSFORMATION-COM-SPEC-PROPSS", nullptr, kind::kTransformationComSpecProps, 0},
    {"END-TO-END-TRANSFORMATION-COM-SPEC-PROPS", "TRANSFORMATION-COM-SPEC-PROPSS", nullptr, kind::kTransformationComSpecProps, 1},
    {"PORT-PROTOTYPE-REF-CONDITIONAL", "OUTER-PORTS", nullptr, kind::kPortGroupOuterPort, -1},
    {"INNER-GROUP-IREF", "INNER-GROUP-IREFS", nullptr, kind::kPortGroupInnerGroup, -1},
    {"PNC-MAPPING", "PNC-MAPPINGS", nullptr, kind::kPncMapping, -1},
    {"VFC-IREF", "VFC-IREFS", nullptr, kind::kPncPortGroupRef, -1},
    {"PORT-DEFINED-ARGUMENT-VALUE", nullptr, nullptr, kind::kPortDefinedArgumentValue, -1},
    {"TRIGGER-TO-SIGNAL-MAPPING", nullptr, nullptr, kind::kTriggerToSignalMapping, -1},
    {"SENDER-RECEIVER-TO-SIGNAL-MAPPING", "DATA-MAPPINGS", nullptr, kind::kDataElementInstance, 0},
    {"SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING", "DATA-MAPPINGS", nullptr, kind::kDataElementInstance, 1},
    {"SENDER-RECEIVER-COMPOSITE-ELEMENT-TO-SIGNAL-MAPPING", "DATA-MAPPINGS", nullptr, kind::kDataElementInstance, 2},
    {"SENDER-REC-RECORD-ELEMENT-MAPPING", "RECORD-ELEMENT-MAPPINGS", nullptr, kind::kRecordElementSignalMapping, -1},
    {"SENDER-REC-ARRAY-ELEMENT-MAPPING", "ARRAY-ELEMENT-MAPPINGS", nullptr, kind::kArrayElementSignalMapping, -1},
    {"CLIENT-SERVER-TO-SIGNAL-MAPPING", "DATA-MAPPINGS", nullptr, kind::kOperationSignalMapping, -1},
    // the text tables a signal mapping or a record element mapping of one translates the values
    // with: sub-kind 0 on the way to the signal, 1 on the way to the receiver
    {"SENDER-TO-SIGNAL-TEXT-TABLE-MAPPING", nullptr, nullptr, kind::kTextTableMapping, 0},
    {"SIGNAL-TO-RECEIVER-TEXT-TABLE-MAPPING", nullptr, nullptr, kind::kTextTableMapping, 1},
    {"CLIENT-SERVER-TO-SIGNAL-GROUP-MAPPING", "DATA-MAPPINGS", nullptr, kind::kOperationSignalGroupMapping, -1},
    {"MODE-ACCESS-POINT", "MODE-ACCESS-POINTS", nullptr, kind::kModeAccessPoint, -1},
    {"EXTERNAL-TRIGGERING-POINT", "EXTERNAL-TRIGGERING-POINTS", nullptr, kind::kExternalTriggeringPoint, -1},
    {"DISABLED-MODE-IREF", "DISABLED-MODE-IREFS", nullptr, kind::kModeDisablingDependency, -1},
    {"NV-BLOCK-DATA-MAPPING", nullptr, nullptr, kind::kNvDataMapping, -1},
    {"DATA-ID", "DATA-IDS", "END-TO-END-PROFILE", kind::kEndToEndDataId, -1},
    {"ROLE-BASED-PORT-ASSIGNMENT", nullptr, nullptr, kind::kRoleBasedPortAssignment, -1},
    {"ROLE-BASED-DATA-ASSIGNMENT", nullptr, nullptr, kind::kRoleBasedDataAssignment, -1},
};

// Model elements of the tool's own, kept as special data groups (SDG) of their holder's
// ADMIN-DATA and told apart by their GID.
struct ToolRecordForm {
  int kind;
  const char* gid;
};
const ToolRecordForm kToolRecords[] = {
    {kind::kObservedFile, "MR-OBSERVED-FILE"},
    {kind::kPortTerminator, "MR-PORT-TERMINATOR"},
};

// Identifiables that hold a kind's parts without being a parent in the model.
const char* const kTransparentTags[] = {"SWC-INTERNAL-BEHAVIOR", "SYSTEM-MAPPING", "ROOT-SW-COMPOSITION-PROTOTYPE"};

// The model's calibration access codes: 0 read-only, 1 not accessible, 2 read-write, 3 not
// specified, which AUTOSAR writes as no SW-CALIBRATION-ACCESS at all.
const char* const kCalibrationAccess[] = {"READ-ONLY", "NOT-ACCESSIBLE", "READ-WRITE", "", nullptr};
// Flags that are one value of a longer enumeration (read true on the second text only).
const char* const kInfinite[] = {"CLOSED", "INFINITE", nullptr};
const char* const kQueuedPolicy[] = {"STANDARD", "QUEUED", nullptr};
// Mode declaration group ordering: 0 alphabetic, 1 explicit.
const char* const kModeGroupCategory[] = {"ALPHABETIC_ORDER", "EXPLICIT_ORDER", nullptr};
const char* const kArgumentDirection[] = {"IN", "INOUT", "OUT", nullptr};
const char* const kModeActivation[] = {"ON-ENTRY", "ON-EXIT", "ON-TRANSITION", nullptr};
const char* const kServerArgumentImplPolicy[] = {"USE-ARGUMENT-TYPE", "USE-ARRAY-BASE-TYPE", "USE-VOID", nullptr};
// A trigger's implementation policy: 0 is no SW-IMPL-POLICY at all.
const char* const kTriggerImplPolicy[] = {"", "CONST", "FIXED", "MEASUREMENT-POINT", "QUEUED", "STANDARD", nullptr};
const char* const kMappingDirection[] = {"FIRST-TO-SECOND", "SECOND-TO-FIRST", "BIDIRECTIONAL", nullptr};
const char* const kErrorHandling[] = {"NO-TRANSFORMER-ERROR-HANDLING", "TRANSFORMER-ERROR-HANDLING", nullptr};
const char* const kOpenClosed[] = {"OPEN", "CLOSED", nullptr};
// A limit's INTERVAL-TYPE as a number: 0 closed, 1 open, 2 infinite.
const char* const kIntervalType[] = {"CLOSED", "OPEN", "INFINITE", nullptr};
const char* const kCommunicationDirection[] = {"IN", "OUT", nullptr};
const char* const kFillRules[] = {"FILL_UNTIL_END", "FILL_UNTIL_MAX_SIZE", nullptr};
const char* const kEncoding[] = {"1C", "2C", "BCD-P", "BCD-UP", "DSP-FRACTIONAL", "SM", "IEEE754", "ISO-8859-1",
                                 "ISO-8859-2", "WINDOWS-1252", "UTF-8", "UCS-2", "NONE", "VOID", "BOOLEAN", "UTF-16",
                                 nullptr};
const char* const kByteOrder[] = {"MOST-SIGNIFICANT-BYTE-FIRST", "MOST-SIGNIFICANT-BYTE-LAST", "OPAQUE", nullptr};
// A base type's size kind is its CATEGORY: 0 fixed length, 1 void, 2 variable length.
const char* const kBaseTypeCategory[] = {"FIXED_LENGTH", "VOID", "VARIABLE_LENGTH", nullptr};
const char* const kSizeHandling[] = {"", "ALL-INDICES-SAME-ARRAY-SIZE", "ALL-INDICES-DIFFERENT-ARRAY-SIZE",
                                     "INHERITED-FROM-ARRAY-ELEMENT-TYPE-SIZE", nullptr};
const char* const kSizeSemantics[] = {"FIXED-SIZE", "VARIABLE-SIZE", nullptr};
// The policy of a data reference and of its target: 0 none (STANDARD, also when absent), 1 const.
const char* const kPointerPolicy[] = {"STANDARD", "CONST", nullptr};
const char* const kSignalType[] = {"", "PRIMITIVE", "ARRAY", nullptr};
const char* const kDataIdMode[] = {"ALL-16-BIT", "ALTERNATING-8-BIT", "LOWER-12-BIT", "LOWER-8-BIT", nullptr};
const char* const kTransformerClass[] = {"CUSTOM", "SAFETY", "SECURITY", "SERIALIZER", nullptr};
const char* const kCsErrorReaction[] = {"", "AUTONOMOUS", "APPLICATION-ONLY", nullptr};
const char* const kSomeIpMessageType[] = {"", "ERROR", "NOTIFICATION", "REQUEST", "REQUEST-NO-RETURN", "RESPONSE", nullptr};
const char* const kSessionHandling[] = {"", "SESSION-HANDLING-ACTIVE", "SESSION-HANDLING-INACTIVE", nullptr};
const char* const kTechnologyProfileBehavior[] = {"PRE--R-4--2", "R-4--2", nullptr};
const char* const kSomeIpByteOrder[] = {"MOST-SIGNIFICANT-BYTE-FIRST", "MOST-SIGNIFICANT-BYTE-LAST", "OPAQUE", nullptr};
// DATA-FILTER-TYPE in the order of the schema's texts (early releases' spellings included, so
// that a copied filter keeps whatever text the file holds).
const char* const kDataFilterType[] = {"ALWAYS", "MASKED-NEW-DIFFERS-MASKED-OLD", "MASKED-NEW-DIFFERS-X",
                                       "MASKED-NEW-EQUALS-MASKED-OLD", "MASKED-NEW-EQUALS-X", "NEVER",
                                       "MASEKD-NEW-EQUALS-X", "NEW-IS-DIFFERENT", "MASEKD-NEW-EQUALS-MASKED-OLD",
                                       "NEW-IS-EQUAL", "NEW-IS-GREATER", "NEW-IS-GREATER-OR-EQUAL", "NEW-IS-LESS",
                                       "NEW-IS-LESS-OR-EQUAL", "NEW-IS-OUTSIDE", "NEW-IS-WITHIN", "ONE-EVERY-N",
                                       nullptr};
// Axis and characteristic table categories: the dialogs choose the first two and three, the
// further texts other tools write are kept as they are.
const char* const kAxisCategory[] = {"STD_AXIS", "COM_AXIS", "FIX_AXIS", "RES_AXIS", "CURVE_AXIS", nullptr};
const char* const kTableCategory[] = {"CURVE", "MAP", "CUBOID", "CUBE_4", "CUBE_5", "VAL_BLK", nullptr};
const char* const kCompuCategory[] = {"IDENTICAL", "LINEAR", "SCALE_LINEAR", "TEXTTABLE",
                                      "SCALE_LINEAR_AND_TEXTTABLE", "BITFIELD_TEXTTABLE", nullptr};

// Service needs: enumerations in the order of the model's values.
const char* const kNvReliability[] = {"NO-PROTECTION", "ERROR-DETECTION", "ERROR-CORRECTION", nullptr};
const char* const kNvWritingPriority[] = {"LOW", "MEDIUM", "HIGH", nullptr};
const char* const kRamBlockStatusControl[] = {"API", "NV-RAM-MANAGER", nullptr};
const char* const kMaxCommMode[] = {"NONE", "SILENT", "FULL", nullptr};
const char* const kDtcKind[] = {"EMISSION-RELATED-DTC", "NON-EMMISSION-RELATED-DTC", nullptr};
const char* const kReportBehavior[] = {"REPORT-AFTER-INIT", "REPORT-BEFORE-INIT", nullptr};
const char* const kServiceRequestCallbackType[] = {"REQUEST-CALLBACK-TYPE-MANUFACTURER",
                                                   "REQUEST-CALLBACK-TYPE-SUPPLIER", nullptr};
const char* const kEnableConditionStatus[] = {"EVENT-ACCEPTANCE-ENABLED", "EVENT-ACCEPTANCE-DISABLED", nullptr};
const char* const kStorageConditionStatus[] = {"EVENT-STORAGE-ENABLED", "EVENT-STORAGE-DISABLED", nullptr};
const char* const kOperationCycle[] = {"IGNITION", "OBD-DCY", "WARMUP", "POWER", "TIME", "OTHER", nullptr};
const char* const kDtcFormatType[] = {"OBD", "UDS", "J-1939", nullptr};
const char* const kObdConnectionType[] = {"API-USE", "OBSERVER", nullptr};
const char* const kProcessingStyle[] = {"PROCESSING-STYLE-ASYNCHRONOUS", "PROCESSING-STYLE-SYNCHRONOUS",
                                        "PROCESSING-STYLE-ASYNCHRONOUS-WITH-ERROR", nullptr};
const char* const kDiagRoutineType[] = {"ASYNCHRONOUS", "SYNCHRONOUS", nullptr};

#define SWDDP "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/"
// An NV provide com spec holds two init values of any value kind: the ROM block's (its init
// value) and the RAM block's.
#define MR_NV_PROVIDE "NV-PROVIDE-COM-SPEC"
#define MR_ROM_BLOCK_INIT "ROM-BLOCK-INIT-VALUE"
#define MR_RAM_BLOCK_INIT "RAM-BLOCK-INIT-VALUE"

struct HeldValueHolder {
  const char* parentTag;
  int valueKind;
  const char* holder;
};
const HeldValueHolder kHeldValueHolders[] = {
    {MR_NV_PROVIDE, kind::kInitValueSpec, MR_ROM_BLOCK_INIT},
    {MR_NV_PROVIDE, kind::kRamBlockInitValueSpec, MR_RAM_BLOCK_INIT},
};

// Properties. Kind -1: every kind. Paths with "|" list alternatives (the first present one is
// read; writes use the first). "#computed" entries are answered by code (element access).
const PropertySpec kProps[] = {
    {-1, Prop::Uuid, "", "UUID"},
    {-1, Prop::LongName, "LONG-NAME/L-4"},
    {-1, Prop::Description, "DESC/L-2"},
    {-1, Prop::CategoryText, "CATEGORY"},
    {-1, Prop::ReadOnly, "#computed"},
    {kind::kDataType, Prop::Category, "#computed"},
    {kind::kPortInterface, Prop::InterfaceKind, "#computed"},
    // a port interface mapping: the kind of interface its form maps (1 variables and parameters)
    {kind::kPortInterfaceMapping, Prop::InterfaceKind, "#computed"},
    {kind::kPortInterface, Prop::IsService, "IS-SERVICE", nullptr, nullptr, nullptr, "false"},  // omitted: no service
    {kind::kPortInterface, Prop::ServiceKind, "SERVICE-KIND"},
    {kind::kComponentType, Prop::ComponentKind, "#computed"},
    {kind::kPortPrototype, Prop::Direction, "#computed"},
    {kind::kPortPrototype, Prop::PortInterface, "PROVIDED-INTERFACE-TREF", nullptr, "P-PORT-PROTOTYPE"},
    {kind::kPortPrototype, Prop::PortInterface, "REQUIRED-INTERFACE-TREF", nullptr, "R-PORT-PROTOTYPE"},
    {kind::kPortPrototype, Prop::PortInterface, "PROVIDED-REQUIRED-INTERFACE-TREF", nullptr, "PR-PORT-PROTOTYPE"},
    {kind::kPortPrototypeBlueprint, Prop::PortInterface, "INTERFACE-REF"},
    {kind::kDataElement, Prop::DataType, "TYPE-TREF"},
    {kind::kArgument, Prop::DataType, "TYPE-TREF"},
    {kind::kInterRunnableVariable, Prop::DataType, "TYPE-TREF"},
    {kind::kCalibrationParameter, Prop::DataType, "TYPE-TREF"},
    {kind::kPerInstanceMemory, Prop::DataType, "TYPE-TREF"},
    {kind::kParameterDataPrototype, Prop::DataType, "TYPE-TREF"},
    {kind::kApplicationRecordElement, Prop::DataType, "TYPE-TREF"},
    {kind::kNvBlockDescriptorPart, Prop::DataType, "TYPE-TREF"},
    {kind::kImplementationRecordElement, Prop::DataType, SWDDP "IMPLEMENTATION-DATA-TYPE-REF"},
    {kind::kComponentPrototype, Prop::ComponentType, "TYPE-TREF"},
    {kind::kModeDeclarationGroupPrototype, Prop::ModeGroup, "TYPE-TREF"},
    {kind::kDataElement, Prop::CalibrationAccess, SWDDP "SW-CALIBRATION-ACCESS", nullptr, nullptr, kCalibrationAccess, ""},
    {kind::kParameterDataPrototype, Prop::CalibrationAccess, SWDDP "SW-CALIBRATION-ACCESS", nullptr, nullptr, kCalibrationAccess, ""},
    {kind::kCalibrationParameter, Prop::CalibrationAccess, SWDDP "SW-CALIBRATION-ACCESS", nullptr, nullptr, kCalibrationAccess, ""},
    {kind::kInterRunnableVariable, Prop::CalibrationAccess, SWDDP "SW-CALIBRATION-ACCESS", nullptr, nullptr, kCalibrationAccess, ""},
    {kind::kCalibrationParameter, Prop::ParameterScope, "#computed"},
    {kind::kInterRunnableVariable, Prop::VariableCommunication, "#computed"},
    {kind::kDataType, Prop::CalibrationAccess, SWDDP "SW-CALIBRATION-ACCESS", nullptr, nullptr, kCalibrationAccess, ""},
    {kind::kDataType, Prop::DisplayFormat, SWDDP "DISPLAY-FORMAT"},
    {kind::kDataType, Prop::Unit, SWDDP "UNIT-REF"},
    {kind::kDataType, Prop::CompuMethod, SWDDP "COMPU-METHOD-REF"},
    {kind::kDataType, Prop::DataConstraint, SWDDP "DATA-CONSTR-REF"},
    {kind::kDataType, Prop::BaseType, SWDDP "BASE-TYPE-REF"},
    {kind::kDataType, Prop::ReferencedType, SWDDP "IMPLEMENTATION-DATA-TYPE-REF"},
    {kind::kDataElement, Prop::DataConstraint, SWDDP "DATA-CONSTR-REF"},
    {kind::kParameterDataPrototype, Prop::DataConstraint, SWDDP "DATA-CONSTR-REF"},
    {kind::kCompuMethod, Prop::Unit, "UNIT-REF"},
    {kind::kCompuMethod, Prop::DisplayFormat, "DISPLAY-FORMAT"},
    {kind::kCompuMethod, Prop::Category, "CATEGORY", nullptr, nullptr, kCompuCategory},
    {kind::kUnit, Prop::DisplayName, "DISPLAY-NAME"},
    {kind::kUnit, Prop::Factor, "FACTOR-SI-TO-UNIT"},
    {kind::kUnit, Prop::Offset, "OFFSET-SI-TO-UNIT"},
    {kind::kBaseType, Prop::BaseTypeSize, "BASE-TYPE-SIZE"},
    {kind::kBaseType, Prop::BaseTypeEncoding, "BASE-TYPE-ENCODING"},
    {kind::kBaseType, Prop::NativeDeclaration, "NATIVE-DECLARATION"},
    {kind::kArgument, Prop::Direction2, "DIRECTION", nullptr, nullptr, kArgumentDirection},
    {kind::kApplicationError, Prop::ErrorCode, "ERROR-CODE"},
    {kind::kModeDeclarationGroup, Prop::InitialMode, "INITIAL-MODE-REF"},
    {kind::kModeDeclaration, Prop::Value, "VALUE"},
    {kind::kTimingEvent, Prop::Period, "PERIOD"},
    // runnables: the C symbol of the entry point, whether it may run twice at once and the
    // least time between two starts; the timeouts of a server call and of a wait
    {kind::kRunnable, Prop::Symbol, "SYMBOL"},
    {kind::kRunnable, Prop::CanBeInvokedConcurrently, "CAN-BE-INVOKED-CONCURRENTLY", nullptr, nullptr, nullptr, "false"},
    {kind::kRunnable, Prop::MinimumStartInterval, "MINIMUM-START-INTERVAL"},
    {kind::kServerCallPoint, Prop::Timeout, "TIMEOUT"},
    {kind::kWaitPoint, Prop::Timeout, "TIMEOUT"},
    {kind::kWaitPoint, Prop::WaitTrigger, "TRIGGER-REF"},
    {kind::kAsyncServerCallResultPoint, Prop::ResultOfCall, "ASYNCHRONOUS-SERVER-CALL-POINT-REF"},
    {kind::kActivationReason, Prop::Symbol, "SYMBOL"},
    {kind::kActivationReason, Prop::BitPosition, "BIT-POSITION"},
#define MR_ACTIVATION_REASON(eventKind) {eventKind, Prop::ActivationReason, "ACTIVATION-REASON-REPRESENTATION-REF"},
    MR_ACTIVATION_REASON(kind::kTimingEvent) MR_ACTIVATION_REASON(kind::kDataReceivedEvent)
    MR_ACTIVATION_REASON(kind::kDataSendCompletedEvent) MR_ACTIVATION_REASON(kind::kOperationInvokedEvent)
    MR_ACTIVATION_REASON(kind::kAsyncServerCallReturnsEvent) MR_ACTIVATION_REASON(kind::kModeSwitchEvent)
    MR_ACTIVATION_REASON(kind::kModeSwitchAckEvent) MR_ACTIVATION_REASON(kind::kDataReceiveErrorEvent)
    MR_ACTIVATION_REASON(kind::kInitEvent) MR_ACTIVATION_REASON(kind::kBackgroundEvent)
    MR_ACTIVATION_REASON(kind::kExternalTriggerOccurredEvent) MR_ACTIVATION_REASON(kind::kInternalTriggerOccurredEvent)
    MR_ACTIVATION_REASON(kind::kDataWriteCompletedEvent)
#undef MR_ACTIVATION_REASON
    {kind::kConnector, Prop::FirstPort, "PROVIDER-IREF/TARGET-P-PORT-REF", nullptr, "ASSEMBLY-SW-CONNECTOR"},
    {kind::kConnector, Prop::FirstComponent, "PROVIDER-IREF/CONTEXT-COMPONENT-REF", nullptr, "ASSEMBLY-SW-CONNECTOR"},
    {kind::kConnector, Prop::SecondPort, "REQUESTER-IREF/TARGET-R-PORT-REF", nullptr, "ASSEMBLY-SW-CONNECTOR"},
    {kind::kConnector, Prop::SecondComponent, "REQUESTER-IREF/CONTEXT-COMPONENT-REF", nullptr, "ASSEMBLY-SW-CONNECTOR"},
    {kind::kConnector, Prop::FirstPort,
     "INNER-PORT-IREF/P-PORT-IN-COMPOSITION-INSTANCE-REF/TARGET-P-PORT-REF|"
     "INNER-PORT-IREF/R-PORT-IN-COMPOSITION-INSTANCE-REF/TARGET-R-PORT-REF",
     nullptr, "DELEGATION-SW-CONNECTOR"},
    {kind::kConnector, Prop::FirstComponent,
     "INNER-PORT-IREF/P-PORT-IN-COMPOSITION-INSTANCE-REF/CONTEXT-COMPONENT-REF|"
     "INNER-PORT-IREF/R-PORT-IN-COMPOSITION-INSTANCE-REF/CONTEXT-COMPONENT-REF",
     nullptr, "DELEGATION-SW-CONNECTOR"},
    {kind::kConnector, Prop::SecondPort, "OUTER-PORT-REF", nullptr, "DELEGATION-SW-CONNECTOR"},
    {kind::kConnector, Prop::FirstPort, "PROVIDED-OUTER-PORT-REF", nullptr, "PASS-THROUGH-SW-CONNECTOR"},
    {kind::kConnector, Prop::SecondPort, "REQUIRED-OUTER-PORT-REF", nullptr, "PASS-THROUGH-SW-CONNECTOR"},
    // port terminators: a record of the holder's tool data naming the port and its context
    {kind::kPortTerminator, Prop::TerminatedPort, "SDG[@GID=Port]/SDX-REF"},
    {kind::kPortTerminator, Prop::ContextComponent, "SDG[@GID=Context]/SDX-REF"},
    {kind::kConnector, Prop::InterfaceMapping, "MAPPING-REF"},
    {kind::kDataAccessPoint, Prop::AccessedPort, "ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF/PORT-PROTOTYPE-REF"},
    {kind::kDataAccessPoint, Prop::AccessedElement, "ACCESSED-VARIABLE/AUTOSAR-VARIABLE-IREF/TARGET-DATA-PROTOTYPE-REF"},
    {kind::kServerCallPoint, Prop::AccessedPort, "OPERATION-IREF/CONTEXT-R-PORT-REF"},
    {kind::kServerCallPoint, Prop::AccessedElement, "OPERATION-IREF/TARGET-REQUIRED-OPERATION-REF"},
    {kind::kDataReceivedEvent, Prop::AccessedPort, "DATA-IREF/CONTEXT-R-PORT-REF"},
    {kind::kDataReceivedEvent, Prop::AccessedElement, "DATA-IREF/TARGET-DATA-ELEMENT-REF"},
    {kind::kOperationInvokedEvent, Prop::AccessedPort, "OPERATION-IREF/CONTEXT-P-PORT-REF"},
    {kind::kOperationInvokedEvent, Prop::AccessedElement, "OPERATION-IREF/TARGET-PROVIDED-OPERATION-REF"},
    {kind::kDataReceiveErrorEvent, Prop::AccessedPort, "DATA-IREF/CONTEXT-R-PORT-REF"},
    {kind::kDataReceiveErrorEvent, Prop::AccessedElement, "DATA-IREF/TARGET-DATA-ELEMENT-REF"},
    {kind::kExternalTriggerOccurredEvent, Prop::AccessedPort, "TRIGGER-IREF/CONTEXT-R-PORT-REF"},
    {kind::kExternalTriggerOccurredEvent, Prop::AccessedElement, "TRIGGER-IREF/TARGET-TRIGGER-REF"},
    {kind::kModeSwitchEvent, Prop::AccessedPort, "MODE-IREFS/MODE-IREF/CONTEXT-PORT-REF"},
    {kind::kModeSwitchEvent, Prop::ModeGroup, "MODE-IREFS/MODE-IREF/CONTEXT-MODE-DECLARATION-GROUP-PROTOTYPE-REF"},
    {kind::kModeSwitchEvent, Prop::AccessedElement, "MODE-IREFS/MODE-IREF/TARGET-MODE-DECLARATION-REF"},
    {kind::kModeSwitchEvent, Prop::ModeActivation, "ACTIVATION", nullptr, nullptr, kModeActivation},
    {kind::kModeSwitchEvent, Prop::TransitionPort, "MODE-IREFS/MODE-IREF[2]/CONTEXT-PORT-REF"},
    {kind::kModeSwitchEvent, Prop::TransitionModeGroup,
     "MODE-IREFS/MODE-IREF[2]/CONTEXT-MODE-DECLARATION-GROUP-PROTOTYPE-REF"},
    {kind::kModeSwitchEvent, Prop::TransitionMode, "MODE-IREFS/MODE-IREF[2]/TARGET-MODE-DECLARATION-REF"},
    // events on the completion of an access or a switch: the point they name
    {kind::kDataSendCompletedEvent, Prop::EventSource, "EVENT-SOURCE-REF"},
    {kind::kDataWriteCompletedEvent, Prop::EventSource, "EVENT-SOURCE-REF"},
    {kind::kAsyncServerCallReturnsEvent, Prop::EventSource, "EVENT-SOURCE-REF"},
    {kind::kModeSwitchAckEvent, Prop::EventSource, "EVENT-SOURCE-REF"},
    {kind::kInternalTriggerOccurredEvent, Prop::EventSource, "EVENT-SOURCE-REF"},  // the internal triggering point
    // a mode in which an event does not start its runnable: the port, its mode group and the mode
    {kind::kModeDisablingDependency, Prop::AccessedPort, "CONTEXT-PORT-REF"},
    {kind::kModeDisablingDependency, Prop::ModeGroup, "CONTEXT-MODE-DECLARATION-GROUP-PROTOTYPE-REF"},
    {kind::kModeDisablingDependency, Prop::AccessedElement, "TARGET-MODE-DECLARATION-REF"},
    {-1, Prop::Runnable, "START-ON-EVENT-REF"},
    // data types and their detail objects
    {kind::kDataType, Prop::InvalidValueSet, "#tool:InvalidValueSet"},
    {kind::kDataType, Prop::InvalidValueText, SWDDP "INVALID-VALUE/NUMERICAL-VALUE-SPECIFICATION/VALUE|" SWDDP "INVALID-VALUE/TEXT-VALUE-SPECIFICATION/VALUE"},
    {kind::kDataType, Prop::InvalidValue, SWDDP "INVALID-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
    {kind::kDataType, Prop::OptionalText, "#tool:OptionalText"},
    {kind::kDataType, Prop::OptionalTextSet, "#tool:OptionalTextSet"},
    {kind::kDataType, Prop::NativeTypeQualifier, SWDDP "ADDITIONAL-NATIVE-TYPE-QUALIFIER"},
    {kind::kDataType, Prop::CodeSymbol, "SYMBOL-PROPS/SYMBOL"},
    {kind::kDataType, Prop::SymbolShortName, "SYMBOL-PROPS/SHORT-NAME"},
    {kind::kDataType, Prop::TypeEmitter, "TYPE-EMITTER"},
    {kind::kDataType, Prop::WithOptionalElements, "#tool:WithOptionalElements"},
    {kind::kDataType, Prop::ArraySize, "ELEMENT/MAX-NUMBER-OF-ELEMENTS", nullptr, "APPLICATION-ARRAY-DATA-TYPE"},
    {kind::kDataType, Prop::ArraySize, "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT/ARRAY-SIZE", nullptr, "IMPLEMENTATION-DATA-TYPE"},
    {kind::kDataType, Prop::ArraySize, "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT/ARRAY-SIZE", nullptr, "IMPLEMENTATION-DATA-TYPE-ELEMENT"},
    {kind::kDataType, Prop::SizeProfile, "#tool:SizeProfile"},
    {kind::kDataType, Prop::SizeHandling, "ELEMENT/ARRAY-SIZE-HANDLING", nullptr, "APPLICATION-ARRAY-DATA-TYPE", kSizeHandling},
    {kind::kDataType, Prop::SizeHandling, "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT/ARRAY-SIZE-HANDLING", nullptr, "IMPLEMENTATION-DATA-TYPE", kSizeHandling},
    {kind::kDataType, Prop::SizeHandling, "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT/ARRAY-SIZE-HANDLING", nullptr, "IMPLEMENTATION-DATA-TYPE-ELEMENT", kSizeHandling},
    {kind::kDataType, Prop::SizeSemantics, "ELEMENT/ARRAY-SIZE-SEMANTICS", nullptr, "APPLICATION-ARRAY-DATA-TYPE", kSizeSemantics},
    {kind::kDataType, Prop::SizeSemantics, "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT/ARRAY-SIZE-SEMANTICS", nullptr, "IMPLEMENTATION-DATA-TYPE", kSizeSemantics},
    {kind::kDataType, Prop::SizeSemantics, "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT/ARRAY-SIZE-SEMANTICS", nullptr, "IMPLEMENTATION-DATA-TYPE-ELEMENT", kSizeSemantics},
    {kind::kDataType, Prop::VoidReference, "#tool:VoidReference"},
    {kind::kDataType, Prop::TargetPolicy, SWDDP "SW-POINTER-TARGET-PROPS/" SWDDP "SW-IMPL-POLICY", nullptr, nullptr,
     kPointerPolicy, "STANDARD"},
    {kind::kDataType, Prop::ImplPolicy, SWDDP "SW-IMPL-POLICY", nullptr, nullptr, kPointerPolicy, "STANDARD"},
    {kind::kDataType, Prop::AttachedValueSet, "#tool:AttachedValueSet"},
    {kind::kDataType, Prop::AttachedValueText, "#tool:AttachedValueText"},
    {kind::kDataType, Prop::LayoutAnnotation, "#tool:LayoutAnnotation"},
    {kind::kDataType, Prop::IndexMode, "#tool:IndexMode"},
    {kind::kDataReferenceDetail, Prop::ReferencedType, SWDDP "SW-POINTER-TARGET-PROPS/" SWDDP "IMPLEMENTATION-DATA-TYPE-REF"},
    {kind::kDataReferenceDetail, Prop::BaseType, SWDDP "SW-POINTER-TARGET-PROPS/" SWDDP "BASE-TYPE-REF"},
    {kind::kArrayDetail, Prop::DataType, "TYPE-TREF", nullptr, "ELEMENT"},
    {kind::kArrayDetail, Prop::DataType, SWDDP "IMPLEMENTATION-DATA-TYPE-REF", nullptr, "IMPLEMENTATION-DATA-TYPE-ELEMENT"},
    {kind::kSubRecordElement, Prop::DataType, SWDDP "IMPLEMENTATION-DATA-TYPE-REF"},
    {kind::kUnionElement, Prop::DataType, SWDDP "IMPLEMENTATION-DATA-TYPE-REF"},
    {kind::kArrayDetail, Prop::Category, "#computed"},
    {kind::kImplementationRecordElement, Prop::Category, "#computed"},
    {kind::kSubRecordElement, Prop::Category, "#computed"},
    {kind::kUnionElement, Prop::Category, "#computed"},
    {kind::kApplicationRecordElement, Prop::ElementKey, "#position"},
    {kind::kImplementationRecordElement, Prop::ElementKey, "#position"},
    {kind::kSubRecordElement, Prop::ElementKey, "#position"},
    {kind::kUnionElement, Prop::ElementKey, "#position"},
    // axes
    {kind::kAxis, Prop::AxisIndex, "SW-AXIS-INDEX"},
    {kind::kAxis, Prop::Embedded, "#tool:Embedded"},
    {kind::kAxis, Prop::IndividualAxis, "#present:SW-AXIS-INDIVIDUAL"},
    {kind::kAxis, Prop::DataType, "SW-AXIS-INDIVIDUAL/INPUT-VARIABLE-TYPE-REF"},
    {kind::kAxis, Prop::SharedAxis, "SW-AXIS-GROUPED/SHARED-AXIS-TYPE-REF"},
    {kind::kAxis, Prop::CompuMethod, "SW-AXIS-INDIVIDUAL/COMPU-METHOD-REF"},
    {kind::kAxis, Prop::DataConstraint, "SW-AXIS-INDIVIDUAL/DATA-CONSTR-REF"},
    {kind::kAxis, Prop::Unit, "SW-AXIS-INDIVIDUAL/UNIT-REF"},
    // base types
    {kind::kBaseType, Prop::Encoding, "BASE-TYPE-ENCODING", nullptr, nullptr, kEncoding},
    {kind::kBaseType, Prop::SizeKind, "CATEGORY", nullptr, nullptr, kBaseTypeCategory},
    {kind::kBaseType, Prop::Alignment, "MEM-ALIGNMENT"},
    {kind::kBaseType, Prop::ByteOrder, "BYTE-ORDER", nullptr, nullptr, kByteOrder},
    {kind::kBaseType, Prop::PlatformSpecific, "#tool:PlatformSpecific"},
    // compu methods
    {kind::kCompuContent, Prop::ContentDirection, "#computed"},
    {kind::kCompuScale, Prop::LowerLimit, "LOWER-LIMIT"},
    {kind::kCompuScale, Prop::UpperLimit, "UPPER-LIMIT"},
    {kind::kCompuScale, Prop::LowerClosed, "LOWER-LIMIT", "INTERVAL-TYPE", nullptr, kOpenClosed},
    {kind::kCompuScale, Prop::UpperClosed, "UPPER-LIMIT", "INTERVAL-TYPE", nullptr, kOpenClosed},
    {kind::kCompuScale, Prop::Factor, "COMPU-RATIONAL-COEFFS/COMPU-NUMERATOR/V[2]", nullptr, nullptr, nullptr, "1",
     "COMPU-RATIONAL-COEFFS/COMPU-DENOMINATOR/V[1]"},
    {kind::kCompuScale, Prop::Offset, "COMPU-RATIONAL-COEFFS/COMPU-NUMERATOR/V[1]", nullptr, nullptr, nullptr, "0",
     "COMPU-RATIONAL-COEFFS/COMPU-DENOMINATOR/V[1]"},
    {kind::kCompuScale, Prop::ConstantText, "COMPU-CONST/VT"},
    {kind::kCompuScale, Prop::Symbol, "SYMBOL"},
    {kind::kCompuScale, Prop::Label, "SHORT-LABEL"},
    {kind::kCompuScale, Prop::Excluded, "#tool:Excluded"},
    {kind::kCompuScale, Prop::LowerUnbounded, "LOWER-LIMIT", "INTERVAL-TYPE", nullptr, kInfinite, nullptr, nullptr, true},
    {kind::kCompuScale, Prop::UpperUnbounded, "UPPER-LIMIT", "INTERVAL-TYPE", nullptr, kInfinite, nullptr, nullptr, true},
    {kind::kCompuScale, Prop::ScaleKey, "#position"},
    // data constraints
    {kind::kDataConstraint, Prop::PhysLimitsPresent, "#present:DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS"},
    {kind::kDataConstraint, Prop::PhysLowerLimit, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS/LOWER-LIMIT"},
    {kind::kDataConstraint, Prop::PhysUpperLimit, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS/UPPER-LIMIT"},
    {kind::kDataConstraint, Prop::PhysLowerIncluded, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS/LOWER-LIMIT", "INTERVAL-TYPE", nullptr, kOpenClosed},
    {kind::kDataConstraint, Prop::PhysUpperIncluded, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS/UPPER-LIMIT", "INTERVAL-TYPE", nullptr, kOpenClosed},
    {kind::kDataConstraint, Prop::PhysLowerInfinite, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS/LOWER-LIMIT", "INTERVAL-TYPE", nullptr, kInfinite, nullptr, nullptr, true},
    {kind::kDataConstraint, Prop::PhysUpperInfinite, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS/UPPER-LIMIT", "INTERVAL-TYPE", nullptr, kInfinite, nullptr, nullptr, true},
    {kind::kDataConstraint, Prop::IntLimitsPresent, "#present:DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS"},
    {kind::kDataConstraint, Prop::IntLowerLimit, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/LOWER-LIMIT"},
    {kind::kDataConstraint, Prop::IntUpperLimit, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/UPPER-LIMIT"},
    {kind::kDataConstraint, Prop::IntLowerIncluded, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/LOWER-LIMIT", "INTERVAL-TYPE", nullptr, kOpenClosed},
    {kind::kDataConstraint, Prop::IntUpperIncluded, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/UPPER-LIMIT", "INTERVAL-TYPE", nullptr, kOpenClosed},
    {kind::kDataConstraint, Prop::IntLowerInfinite, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/LOWER-LIMIT", "INTERVAL-TYPE", nullptr, kInfinite, nullptr, nullptr, true},
    {kind::kDataConstraint, Prop::IntUpperInfinite, "DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/UPPER-LIMIT", "INTERVAL-TYPE", nullptr, kInfinite, nullptr, nullptr, true},
    // constants and their values
    {kind::kConstant, Prop::ConstantKind, "#computed"},
    {kind::kConstant, Prop::ValueText,
     "VALUE-SPEC/NUMERICAL-VALUE-SPECIFICATION/VALUE|VALUE-SPEC/TEXT-VALUE-SPECIFICATION/VALUE|"
     "VALUE-SPEC/APPLICATION-VALUE-SPECIFICATION/SW-VALUE-CONT/SW-VALUES-PHYS/V|"
     "VALUE-SPEC/APPLICATION-VALUE-SPECIFICATION/SW-VALUE-CONT/SW-VALUES-PHYS/VT"},
    {kind::kConstant, Prop::ReferencedConstant, "VALUE-SPEC/CONSTANT-REFERENCE/CONSTANT-REF"},
    {kind::kConstant, Prop::Label, "#tool:Label"},
    {kind::kRecordElementValue, Prop::ConstantKind, "#computed"},
    {kind::kArrayElementValue, Prop::ConstantKind, "#computed"},
    // an application value inside an array or record: its V or VT, the VT of a text, its unit
#define MR_APP_PHYS "SW-VALUE-CONT/SW-VALUES-PHYS/"
    {kind::kRecordElementValue, Prop::ValueText, MR_APP_PHYS "V|" MR_APP_PHYS "VT", nullptr, "APPLICATION-VALUE-SPECIFICATION"},
    {kind::kArrayElementValue, Prop::ValueText, MR_APP_PHYS "V|" MR_APP_PHYS "VT", nullptr, "APPLICATION-VALUE-SPECIFICATION"},
    {kind::kRecordElementValue, Prop::ConstantText, MR_APP_PHYS "VT", nullptr, "APPLICATION-VALUE-SPECIFICATION"},
    {kind::kArrayElementValue, Prop::ConstantText, MR_APP_PHYS "VT", nullptr, "APPLICATION-VALUE-SPECIFICATION"},
#undef MR_APP_PHYS
    {kind::kRecordElementValue, Prop::Unit, "SW-VALUE-CONT/UNIT-REF", nullptr, "APPLICATION-VALUE-SPECIFICATION"},
    {kind::kArrayElementValue, Prop::Unit, "SW-VALUE-CONT/UNIT-REF", nullptr, "APPLICATION-VALUE-SPECIFICATION"},
    // a number a rule takes: the V itself
    {kind::kArrayElementValue, Prop::ValueText, "", nullptr, "V"},
    {kind::kArrayElementValue, Prop::Label, "#none", nullptr, "V"},
    // a text a rule takes: the VT itself
    {kind::kArrayElementValue, Prop::ValueText, "", nullptr, "VT"},
    {kind::kArrayElementValue, Prop::Label, "#none", nullptr, "VT"},
    {kind::kRecordElementValue, Prop::ValueText, "VALUE|SW-VALUE-CONT/SW-VALUES-PHYS/V"},
    {kind::kArrayElementValue, Prop::ValueText, "VALUE|SW-VALUE-CONT/SW-VALUES-PHYS/V"},
    {kind::kRecordElementValue, Prop::ReferencedConstant, "CONSTANT-REF"},
    {kind::kArrayElementValue, Prop::ReferencedConstant, "CONSTANT-REF"},
    {kind::kRecordElementValue, Prop::Label, "SHORT-LABEL"},
    {kind::kArrayElementValue, Prop::Label, "SHORT-LABEL"},
    {kind::kRecordElementValue, Prop::ElementKey, "#position"},
    {kind::kArrayElementValue, Prop::ArrayIndex, "#position"},
    {kind::kConstant, Prop::SizeIndicator, "#tool:SizeIndicator"},
    {kind::kConstant, Prop::ValueFlag, "#computed"},
#define MR_RULE_VALUES "VALUE-SPEC/NUMERICAL-RULE-BASED-VALUE-SPECIFICATION/RULE-BASED-VALUES/"
#define MR_COMPOSITE_RULE "VALUE-SPEC/COMPOSITE-RULE-BASED-VALUE-SPECIFICATION/"
    {kind::kConstant, Prop::ContinuationMode, MR_RULE_VALUES "RULE|" MR_COMPOSITE_RULE "RULE", nullptr, nullptr, kFillRules,
     "FILL_UNTIL_END"},
    // the size a rule fills up to
    {kind::kConstant, Prop::ArraySize, MR_RULE_VALUES "MAX-SIZE-TO-FILL|" MR_COMPOSITE_RULE "MAX-SIZE-TO-FILL"},
#undef MR_COMPOSITE_RULE
#undef MR_RULE_VALUES
    {kind::kRecordElementValue, Prop::SizeIndicator, "#tool:SizeIndicator"},
    {kind::kArrayElementValue, Prop::SizeIndicator, "#tool:SizeIndicator"},
    // the tag (older files: tool data of these names)
    {kind::kComponentType, Prop::ComponentCategoryFlag1, "#computed"},
    {kind::kComponentType, Prop::ComponentCategoryFlag2, "#computed"},
    {kind::kComponentType, Prop::ComponentCategoryFlag3, "#computed"},  // the service proxy flag (older files: tool data)
    {kind::kPortInterface, Prop::DataInterfaceFlag1, "#tool:DataInterfaceFlag1", nullptr, "SENDER-RECEIVER-INTERFACE"},
    {kind::kPortInterface, Prop::DataInterfaceFlag1, "#tool:DataInterfaceFlag1", nullptr, "MODE-SWITCH-INTERFACE"},
    {kind::kPortInterface, Prop::DataInterfaceFlag1, "#tool:DataInterfaceFlag1", nullptr, "NV-DATA-INTERFACE"},
    {kind::kPortInterface, Prop::DataInterfaceFlag2, "#tool:DataInterfaceFlag2", nullptr, "SENDER-RECEIVER-INTERFACE"},
    {kind::kPortInterface, Prop::DataInterfaceFlag2, "#tool:DataInterfaceFlag2", nullptr, "MODE-SWITCH-INTERFACE"},
    {kind::kPortInterface, Prop::DataInterfaceFlag2, "#tool:DataInterfaceFlag2", nullptr, "NV-DATA-INTERFACE"},
    {kind::kPortInterface, Prop::InterfaceHidden, "#tool:InterfaceHidden"},
    // NV provide com specs: the ROM block's init value first, the RAM block's second.
    {kind::kSenderReceiverComSpec, Prop::InitValue, MR_ROM_BLOCK_INIT "/CONSTANT-REFERENCE/CONSTANT-REF", nullptr,
     MR_NV_PROVIDE},
    {kind::kSenderReceiverComSpec, Prop::RamBlockInitValue, MR_RAM_BLOCK_INIT "/CONSTANT-REFERENCE/CONSTANT-REF",
     nullptr, MR_NV_PROVIDE},
    // Queued com specs have no init value (they answer none and refuse one).
    {kind::kSenderReceiverComSpec, Prop::InitValue, "#none", nullptr, "QUEUED-SENDER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::InitValue, "#none", nullptr, "QUEUED-RECEIVER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::Queued, "#computed"},
    // the side of a com spec: 0 provided (a sender's, server's ...), 1 required
    {kind::kSenderReceiverComSpec, Prop::Direction, "#computed"},
    {kind::kClientServerComSpec, Prop::Direction, "#computed"},
    {kind::kModeSwitchComSpec, Prop::Direction, "#computed"},
    {kind::kCalibrationComSpec, Prop::Direction, "#computed"},
    {kind::kSenderReceiverComSpec, Prop::InitValue, "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
    {kind::kCalibrationComSpec, Prop::InitValue, "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
    {kind::kBlueprintInitValue, Prop::InitValue, "VALUE/CONSTANT-REFERENCE/CONSTANT-REF"},
    {kind::kSenderReceiverComSpec, Prop::AccessedElement, "VARIABLE-REF", nullptr, "NV-PROVIDE-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::AccessedElement, "VARIABLE-REF", nullptr, "NV-REQUIRE-COM-SPEC"},
    // A blueprint init value answers its VALUE like a constant's value (ValueHolderPath); the
    // INIT-VALUE of com specs, calibration parameters and typed memories is an element of its own.
#define MR_VALUE "VALUE/"
    {kind::kBlueprintInitValue, Prop::ConstantKind, "#computed"},
    {kind::kBlueprintInitValue, Prop::ValueText,
     MR_VALUE "NUMERICAL-VALUE-SPECIFICATION/VALUE|" MR_VALUE "TEXT-VALUE-SPECIFICATION/VALUE|" MR_VALUE
     "APPLICATION-VALUE-SPECIFICATION/SW-VALUE-CONT/SW-VALUES-PHYS/V|" MR_VALUE
     "APPLICATION-VALUE-SPECIFICATION/SW-VALUE-CONT/SW-VALUES-PHYS/VT"},
    {kind::kBlueprintInitValue, Prop::ReferencedConstant, MR_VALUE "CONSTANT-REFERENCE/CONSTANT-REF"},
    {kind::kBlueprintInitValue, Prop::Unit, MR_VALUE "APPLICATION-VALUE-SPECIFICATION/SW-VALUE-CONT/UNIT-REF"},
    {kind::kBlueprintInitValue, Prop::ConstantText, MR_VALUE "APPLICATION-VALUE-SPECIFICATION/SW-VALUE-CONT/SW-VALUES-PHYS/VT"},
#undef MR_VALUE
    {kind::kPerInstanceMemory, Prop::ValueText, "INIT-VALUE", nullptr, "PER-INSTANCE-MEMORY"},  // a C initializer text
    {kind::kSenderReceiverComSpec, Prop::AccessedElement, "DATA-ELEMENT-REF"},
    {kind::kCalibrationComSpec, Prop::AccessedElement, "PARAMETER-REF"},
    {kind::kClientServerComSpec, Prop::AccessedElement, "OPERATION-REF"},
    {kind::kModeSwitchComSpec, Prop::AccessedElement, "MODE-GROUP-REF"},
    {kind::kBlueprintInitValue, Prop::AccessedElement, "DATA-PROTOTYPE-REF"},
    // The plain attributes of the com specs, each only where its AUTOSAR form has it.
    {kind::kSenderReceiverComSpec, Prop::AliveTimeout, "ALIVE-TIMEOUT", nullptr, "NONQUEUED-RECEIVER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::QueueLength, "QUEUE-LENGTH", nullptr, "QUEUED-RECEIVER-COM-SPEC"},
    {kind::kClientServerComSpec, Prop::QueueLength, "QUEUE-LENGTH", nullptr, "SERVER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::TransmissionAcknowledge, "#present:TRANSMISSION-ACKNOWLEDGE", nullptr,
     "NONQUEUED-SENDER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::TransmissionAcknowledge, "#present:TRANSMISSION-ACKNOWLEDGE", nullptr,
     "QUEUED-SENDER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::TransmissionAcknowledgeTimeout, "TRANSMISSION-ACKNOWLEDGE/TIMEOUT", nullptr,
     "NONQUEUED-SENDER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::TransmissionAcknowledgeTimeout, "TRANSMISSION-ACKNOWLEDGE/TIMEOUT", nullptr,
     "QUEUED-SENDER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::ReceiveFilter, "FILTER/DATA-FILTER-TYPE", nullptr,
     "NONQUEUED-RECEIVER-COM-SPEC", kDataFilterType},
    {kind::kSenderReceiverComSpec, Prop::UsesEndToEndProtection, "USES-END-TO-END-PROTECTION"},
    {kind::kSenderReceiverComSpec, Prop::HandleNeverReceived, "HANDLE-NEVER-RECEIVED", nullptr,
     "NONQUEUED-RECEIVER-COM-SPEC"},
    {kind::kSenderReceiverComSpec, Prop::EnableUpdate, "ENABLE-UPDATE", nullptr, "NONQUEUED-RECEIVER-COM-SPEC"},
    {kind::kModeSwitchComSpec, Prop::QueueLength, "QUEUE-LENGTH", nullptr, "MODE-SWITCH-SENDER-COM-SPEC"},
    {kind::kModeSwitchComSpec, Prop::ModeSwitchAcknowledge, "#present:MODE-SWITCHED-ACK", nullptr,
     "MODE-SWITCH-SENDER-COM-SPEC"},
    {kind::kModeSwitchComSpec, Prop::ModeSwitchAcknowledgeTimeout, "MODE-SWITCHED-ACK/TIMEOUT", nullptr,
     "MODE-SWITCH-SENDER-COM-SPEC"},
    {kind::kModeSwitchComSpec, Prop::EnhancedModeApi, "ENHANCED-MODE-API"},
    // transformation com spec props: the kind is the tag, the rest only the end-to-end form has
    {kind::kTransformationComSpecProps, Prop::TransformationKind, "#computed"},
#define MR_E2E_PROPS "END-TO-END-TRANSFORMATION-COM-SPEC-PROPS"
    {kind::kTransformationComSpecProps, Prop::EndToEndCheckDisabled, "DISABLE-END-TO-END-CHECK", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::MaxDeltaCounter, "MAX-DELTA-COUNTER", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::MaxErrorStateInit, "MAX-ERROR-STATE-INIT", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::MaxErrorStateInvalid, "MAX-ERROR-STATE-INVALID", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::MaxErrorStateValid, "MAX-ERROR-STATE-VALID", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::MaxNoNewOrRepeatedData, "MAX-NO-NEW-OR-REPEATED-DATA", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::MinOkStateInit, "MIN-OK-STATE-INIT", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::MinOkStateInvalid, "MIN-OK-STATE-INVALID", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::MinOkStateValid, "MIN-OK-STATE-VALID", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::WindowSize, "WINDOW-SIZE", nullptr, MR_E2E_PROPS},
    {kind::kTransformationComSpecProps, Prop::SyncCounterInit, "SYNC-COUNTER-INIT", nullptr, MR_E2E_PROPS},
#undef MR_E2E_PROPS
    // port groups and the PNC mappings that refer to them
    {kind::kPortGroupOuterPort, Prop::MemberPort, "PORT-PROTOTYPE-REF"},
    {kind::kPortGroupInnerGroup, Prop::TargetPortGroup, "TARGET-REF"},
    {kind::kPortGroupInnerGroup, Prop::ContextComponent, "CONTEXT-REF"},
    {kind::kPncMapping, Prop::PncIdentifier, "PNC-IDENTIFIER"},
    {kind::kPncPortGroupRef, Prop::TargetPortGroup, "TARGET-REF"},
    {kind::kPncPortGroupRef, Prop::ContextComponent, "CONTEXT-COMPONENT-REF"},
    // the system whose root composition the reference starts from (written as that prototype)
    {kind::kPncPortGroupRef, Prop::ContextComposition, "CONTEXT-COMPOSITION-REF"},
    // port API options and their port-defined argument values (the index is the position)
    {kind::kPortApiOption, Prop::AccessedPort, "PORT-REF"},
    {kind::kPortApiOption, Prop::IndirectApi, "INDIRECT-API"},
    {kind::kPortApiOption, Prop::EnableTakeAddress, "ENABLE-TAKE-ADDRESS"},
    {kind::kPortApiOption, Prop::TransformerErrorHandling, "ERROR-HANDLING", nullptr, nullptr, kErrorHandling},
    {kind::kPortDefinedArgumentValue, Prop::ValueText,
     "VALUE/NUMERICAL-VALUE-SPECIFICATION/VALUE|VALUE/TEXT-VALUE-SPECIFICATION/VALUE"},
    {kind::kPortDefinedArgumentValue, Prop::DataType, "VALUE-TYPE-TREF"},
    // the argument's name is the short label of its value
    {kind::kPortDefinedArgumentValue, Prop::Label,
     "VALUE/NUMERICAL-VALUE-SPECIFICATION/SHORT-LABEL|VALUE/TEXT-VALUE-SPECIFICATION/SHORT-LABEL"},
    {kind::kPortDefinedArgumentValue, Prop::ArrayIndex, "#position"},
    // port interface elements
    {kind::kTrigger, Prop::SwImplPolicy, "SW-IMPL-POLICY", nullptr, nullptr, kTriggerImplPolicy, ""},
    {kind::kInternalTriggeringPoint, Prop::SwImplPolicy, "SW-IMPL-POLICY", nullptr, nullptr, kTriggerImplPolicy, ""},
    {kind::kArgument, Prop::ServerArgumentImplPolicy, "SERVER-ARGUMENT-IMPL-POLICY", nullptr, nullptr,
     kServerArgumentImplPolicy},
    {kind::kArgument, Prop::CalibrationAccess, SWDDP "SW-CALIBRATION-ACCESS", nullptr, nullptr, kCalibrationAccess, ""},
    {kind::kArgument, Prop::ElementKey, "#position"},
    {kind::kOperation, Prop::DiagArgIntegrity, "DIAG-ARG-INTEGRITY"},
    {kind::kParameterDataPrototype, Prop::AddressingMethod, SWDDP "SW-ADDR-METHOD-REF"},
    {kind::kCalibrationParameter, Prop::AddressingMethod, SWDDP "SW-ADDR-METHOD-REF"},
    {kind::kCalibrationParameter, Prop::DataConstraint, SWDDP "DATA-CONSTR-REF"},
    {kind::kParameterDataPrototype, Prop::DataConstraint, SWDDP "DATA-CONSTR-REF"},
    // component types: the internal behaviour of atomic kinds, calibration parameters, per-instance memories
    {kind::kApplicationComponentKind, Prop::MultipleInstantiation, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/SUPPORTS-MULTIPLE-INSTANTIATION"},
    {kind::kSensorActuatorComponentKind, Prop::MultipleInstantiation, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/SUPPORTS-MULTIPLE-INSTANTIATION"},
    {kind::kServiceComponentKind, Prop::MultipleInstantiation, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/SUPPORTS-MULTIPLE-INSTANTIATION"},
    {kind::kNvBlockComponentKind, Prop::MultipleInstantiation, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/SUPPORTS-MULTIPLE-INSTANTIATION"},
    {kind::kCalibrationParameter, Prop::SharedParameter, "#computed"},
    {kind::kPerInstanceMemory, Prop::TypedByDataType, "#computed"},
    {kind::kCalibrationParameter, Prop::AddressingMethod, SWDDP "SW-ADDR-METHOD-REF"},
    {kind::kPerInstanceMemory, Prop::AddressingMethod, SWDDP "SW-ADDR-METHOD-REF"},
    {kind::kInterRunnableVariable, Prop::AddressingMethod, SWDDP "SW-ADDR-METHOD-REF"},
    {kind::kPerInstanceMemory, Prop::CalibrationAccess, SWDDP "SW-CALIBRATION-ACCESS", nullptr, nullptr, kCalibrationAccess, ""},
    {kind::kPerInstanceMemory, Prop::TypeText, "TYPE", nullptr, "PER-INSTANCE-MEMORY"},
    {kind::kPerInstanceMemory, Prop::TypeDefinition, "TYPE-DEFINITION", nullptr, "PER-INSTANCE-MEMORY"},
    // interface mappings
#define MR_TOOL_REF "ADMIN-DATA/SDGS/SDG[@GID=" MR_TOOL_DATA_GID "]/SDG[@GID="
    {kind::kPortInterfaceMapping, Prop::FirstPortInterface, MR_TOOL_REF "FirstPortInterface]/SDX-REF"},
    {kind::kPortInterfaceMapping, Prop::SecondPortInterface, MR_TOOL_REF "SecondPortInterface]/SDX-REF"},
#undef MR_TOOL_REF
    {kind::kDataPrototypeMapping, Prop::FirstElement, "FIRST-DATA-PROTOTYPE-REF"},
    {kind::kDataPrototypeMapping, Prop::SecondElement, "SECOND-DATA-PROTOTYPE-REF"},
    {kind::kDataPrototypeMapping, Prop::DataTransformation, "FIRST-TO-SECOND-DATA-TRANSFORMATION-REF"},
    {kind::kOperationMapping, Prop::FirstElement, "FIRST-OPERATION-REF"},
    {kind::kOperationMapping, Prop::SecondElement, "SECOND-OPERATION-REF"},
    {kind::kTriggerMapping, Prop::FirstElement, "FIRST-TRIGGER-REF"},
    {kind::kTriggerMapping, Prop::SecondElement, "SECOND-TRIGGER-REF"},
    {kind::kModeGroupMapping, Prop::FirstElement, "FIRST-MODE-GROUP-REF"},
    {kind::kModeGroupMapping, Prop::SecondElement, "SECOND-MODE-GROUP-REF"},
    {kind::kSubElementMapping, Prop::FirstElement,
     "FIRST" MR_SUB_ELEMENT_IREF "TARGET-DATA-PROTOTYPE-REF|FIRST" MR_SUB_ELEMENT_IMPL "TARGET-DATA-PROTOTYPE-REF"},
    {kind::kSubElementMapping, Prop::SecondElement,
     "SECOND" MR_SUB_ELEMENT_IREF "TARGET-DATA-PROTOTYPE-REF|SECOND" MR_SUB_ELEMENT_IMPL "TARGET-DATA-PROTOTYPE-REF"},
    {kind::kSubElementMapping, Prop::FirstRootElement,
     "FIRST" MR_SUB_ELEMENT_IREF "ROOT-DATA-PROTOTYPE-REF|FIRST" MR_SUB_ELEMENT_IMPL "ROOT-VARIABLE-DATA-PROTOTYPE-REF"},
    {kind::kSubElementMapping, Prop::SecondRootElement,
     "SECOND" MR_SUB_ELEMENT_IREF "ROOT-DATA-PROTOTYPE-REF|SECOND" MR_SUB_ELEMENT_IMPL "ROOT-VARIABLE-DATA-PROTOTYPE-REF"},
    {kind::kTextTableMapping, Prop::IdenticalMapping, "IDENTICAL-MAPPING"},
    {kind::kTextTableMapping, Prop::MappingDirection, "MAPPING-DIRECTION", nullptr, nullptr, kMappingDirection},
    {kind::kTextTableMapping, Prop::FirstMask, "BITFIELD-TEXT-TABLE-MASK-FIRST"},
    {kind::kTextTableMapping, Prop::SecondMask, "BITFIELD-TEXT-TABLE-MASK-SECOND"},
    {kind::kTextTableValuePair, Prop::FirstValue, "FIRST-VALUE"},
    {kind::kTextTableValuePair, Prop::SecondValue, "SECOND-VALUE"},
    {kind::kDataAccessPoint, Prop::AccessKind, "#computed"},
    {kind::kDataAccessPoint, Prop::AccessContainer, "#computed"},
    {kind::kServerCallPoint, Prop::CallKind, "#computed"},
    {kind::kModeSwitchPoint, Prop::ModeSwitchPointFlag, "#tool:ModeSwitchPointFlag"},
    // the port and the mode group or trigger of a runnable's mode switch, mode access and
    // external triggering points (the mode access and the triggering point by either port side)
    {kind::kModeSwitchPoint, Prop::AccessedPort, "MODE-GROUP-IREF/CONTEXT-P-PORT-REF"},
    {kind::kModeSwitchPoint, Prop::AccessedElement, "MODE-GROUP-IREF/TARGET-MODE-GROUP-REF"},
#define MR_MODE_IREF "MODE-GROUP-IREF/R-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF/"
#define MR_PMODE_IREF "MODE-GROUP-IREF/P-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF/"
    {kind::kModeAccessPoint, Prop::AccessedPort, MR_MODE_IREF "CONTEXT-R-PORT-REF|" MR_PMODE_IREF "CONTEXT-P-PORT-REF"},
    {kind::kModeAccessPoint, Prop::AccessedElement, MR_MODE_IREF "TARGET-MODE-GROUP-REF|" MR_PMODE_IREF "TARGET-MODE-GROUP-REF"},
#undef MR_PMODE_IREF
#undef MR_MODE_IREF
#define MR_TRIGGER_IREF "TRIGGER-IREF/P-TRIGGER-IN-ATOMIC-SWC-TYPE-INSTANCE-REF/"
#define MR_RTRIGGER_IREF "TRIGGER-IREF/R-TRIGGER-IN-ATOMIC-SWC-INSTANCE-REF/"
    {kind::kExternalTriggeringPoint, Prop::AccessedPort, MR_TRIGGER_IREF "CONTEXT-P-PORT-REF|" MR_RTRIGGER_IREF "CONTEXT-R-PORT-REF"},
    {kind::kExternalTriggeringPoint, Prop::AccessedElement, MR_TRIGGER_IREF "TARGET-TRIGGER-REF|" MR_RTRIGGER_IREF "TARGET-TRIGGER-REF"},
#undef MR_RTRIGGER_IREF
#undef MR_TRIGGER_IREF
    {kind::kTriggerToSignalMapping, Prop::MappedSignal, "SYSTEM-SIGNAL-REF"},
    {kind::kSignal, Prop::EcuSignalFlag, "DYNAMIC-LENGTH"},
    // the physical side of a signal that the port creation types its data element with
#define MR_SIGNAL_PHYS "PHYSICAL-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/"
    {kind::kSignal, Prop::CompuMethod, MR_SIGNAL_PHYS "COMPU-METHOD-REF"},
    {kind::kSignal, Prop::DataConstraint, MR_SIGNAL_PHYS "DATA-CONSTR-REF"},
    {kind::kSignal, Prop::Unit, MR_SIGNAL_PHYS "UNIT-REF"},
#undef MR_SIGNAL_PHYS
    // AUTOSAR has no mark for a signal that a transport protocol carries; the data element made
    // for it keeps the mark too.
    {kind::kSignal, Prop::TpTransmitted, "#tool:TpTransmitted"},
    {kind::kDataElement, Prop::TpTransmitted, "#tool:TpTransmitted"},
    {kind::kSignalGroup, Prop::EcuSignalFlag, "#tool:EcuSignalFlag"},
    {kind::kSignal, Prop::EcuSignalEntryFlag, "#tool:EcuSignalEntryFlag"},
    {kind::kSignalGroup, Prop::EcuSignalEntryFlag, "#tool:EcuSignalEntryFlag"},
    // Texts a duplicate must not keep: the symbols of an atomic component type and of its
    // service dependencies (the RTE and the basic software configuration name things by them)
    // and the NvM block symbol of an NV block descriptor.
    {kind::kApplicationComponentKind, Prop::CodeSymbol, "SYMBOL-PROPS/SYMBOL"},
    {kind::kSensorActuatorComponentKind, Prop::CodeSymbol, "SYMBOL-PROPS/SYMBOL"},
    {kind::kServiceComponentKind, Prop::CodeSymbol, "SYMBOL-PROPS/SYMBOL"},
    {kind::kNvBlockComponentKind, Prop::CodeSymbol, "SYMBOL-PROPS/SYMBOL"},
    {kind::kApplicationComponentKind, Prop::SymbolShortName, "SYMBOL-PROPS/SHORT-NAME"},
    {kind::kSensorActuatorComponentKind, Prop::SymbolShortName, "SYMBOL-PROPS/SHORT-NAME"},
    {kind::kServiceComponentKind, Prop::SymbolShortName, "SYMBOL-PROPS/SHORT-NAME"},
    {kind::kNvBlockComponentKind, Prop::SymbolShortName, "SYMBOL-PROPS/SHORT-NAME"},
    {kind::kServiceDependency, Prop::CodeSymbol, "SYMBOLIC-NAME-PROPS/SYMBOL"},
    // Service needs. What every need has is told once on the service dependency (the need kinds
    // fall back to its rows); the need name is its SERVICE-NEEDS element's short name.
    {kind::kServiceDependency, Prop::AutoNeedName, "#tool:AutoNeedName"},
    {kind::kServiceDependency, Prop::RepresentedPortGroup, "REPRESENTED-PORT-GROUP-REF"},
#define MR_NEED_NAME(k, tag) {k, Prop::NeedName, "SERVICE-NEEDS/" tag "/SHORT-NAME"},
    MR_SERVICE_NEEDS(MR_NEED_NAME)
#undef MR_NEED_NAME
    {kind::kRoleBasedPortAssignment, Prop::AccessedPort, "PORT-PROTOTYPE-REF"},
    {kind::kRoleBasedPortAssignment, Prop::Role, "ROLE"},
    {kind::kRoleBasedDataAssignment, Prop::Role, "ROLE"},
    {kind::kRoleBasedDataAssignment, Prop::AccessedPort, "USED-DATA-ELEMENT/AUTOSAR-VARIABLE-IREF/PORT-PROTOTYPE-REF"},
    {kind::kRoleBasedDataAssignment, Prop::AccessedElement, "USED-DATA-ELEMENT/AUTOSAR-VARIABLE-IREF/TARGET-DATA-PROTOTYPE-REF"},
    {kind::kRoleBasedDataAssignment, Prop::UsedVariable, "USED-DATA-ELEMENT/LOCAL-VARIABLE-REF"},
    {kind::kRoleBasedDataAssignment, Prop::UsedPim, "USED-PIM-REF"},
    {kind::kRoleBasedDataAssignment, Prop::UsedParameter, "USED-PARAMETER-ELEMENT/LOCAL-PARAMETER-REF"},
#define MR_NEED_LEVEL(k, tag) {k, Prop::SecurityAccessLevel, "SERVICE-NEEDS/" tag "/SECURITY-ACCESS-LEVEL"},
    MR_NEED_LEVEL(kind::kDiagEventNeed, "DIAGNOSTIC-EVENT-NEEDS")
    MR_NEED_LEVEL(kind::kDiagCommunicationNeed, "DIAGNOSTIC-COMMUNICATION-MANAGER-NEEDS")
    MR_NEED_LEVEL(kind::kDemNeed, "DIAGNOSTIC-EVENT-MANAGER-NEEDS")
    MR_NEED_LEVEL(kind::kObdInfoNeed, "OBD-INFO-SERVICE-NEEDS")
    MR_NEED_LEVEL(kind::kObdPidNeed, "OBD-PID-SERVICE-NEEDS")
    MR_NEED_LEVEL(kind::kEnableConditionNeed, "DIAGNOSTIC-ENABLE-CONDITION-NEEDS")
    MR_NEED_LEVEL(kind::kDiagEventInfoNeed, "DIAGNOSTIC-EVENT-INFO-NEEDS")
    MR_NEED_LEVEL(kind::kOperationCycleNeed, "DIAGNOSTIC-OPERATION-CYCLE-NEEDS")
    MR_NEED_LEVEL(kind::kStorageConditionNeed, "DIAGNOSTIC-STORAGE-CONDITION-NEEDS")
    MR_NEED_LEVEL(kind::kDtcStatusChangeNeed, "DTC-STATUS-CHANGE-NOTIFICATION-NEEDS")
    MR_NEED_LEVEL(kind::kObdRatioNeed, "OBD-RATIO-SERVICE-NEEDS")
    MR_NEED_LEVEL(kind::kWarningIndicatorNeed, "WARNING-INDICATOR-REQUESTED-BIT-NEEDS")
    MR_NEED_LEVEL(kind::kDiagValueNeed, "DIAGNOSTIC-VALUE-NEEDS")
    MR_NEED_LEVEL(kind::kDiagIoControlNeed, "DIAGNOSTIC-IO-CONTROL-NEEDS")
    MR_NEED_LEVEL(kind::kDiagSecurityNeed, "DIAGNOSTICS-COMMUNICATION-SECURITY-NEEDS")
    MR_NEED_LEVEL(kind::kObdControlNeed, "OBD-CONTROL-SERVICE-NEEDS")
    MR_NEED_LEVEL(kind::kDiagRoutineNeed, "DIAGNOSTIC-ROUTINE-NEEDS")
    MR_NEED_LEVEL(kind::kObdMonitorNeed, "OBD-MONITOR-SERVICE-NEEDS")
#undef MR_NEED_LEVEL
// The NvM block need's attributes, of a service dependency's need and of an NV block
// descriptor's own (NV-BLOCK-NEEDS), which a descriptor holds without a dependency.
#define MR_NVM_ATTRIBUTES(X)                                                                      \
  X(Prop::NDataSets, "N-DATA-SETS", nullptr)                                                      \
  X(Prop::NRomBlocks, "N-ROM-BLOCKS", nullptr)                                                    \
  X(Prop::Reliability, "RELIABILITY", kNvReliability)                                             \
  X(Prop::WritingPriority, "WRITING-PRIORITY", kNvWritingPriority)                                \
  X(Prop::WritingFrequency, "WRITING-FREQUENCY", nullptr)                                         \
  X(Prop::RamBlockStatusControl, "RAM-BLOCK-STATUS-CONTROL", kRamBlockStatusControl)              \
  X(Prop::NvReadOnly, "READONLY", nullptr)                                                        \
  X(Prop::ResistantToChangedSw, "RESISTANT-TO-CHANGED-SW", nullptr)                               \
  X(Prop::RestoreAtStart, "RESTORE-AT-START", nullptr)                                            \
  X(Prop::WriteOnlyOnce, "WRITE-ONLY-ONCE", nullptr)                                              \
  X(Prop::CalcRamBlockCrc, "CALC-RAM-BLOCK-CRC", nullptr)                                         \
  X(Prop::CheckStaticBlockId, "CHECK-STATIC-BLOCK-ID", nullptr)                                   \
  X(Prop::StoreAtShutdown, "STORE-AT-SHUTDOWN", nullptr)                                          \
  X(Prop::WriteVerification, "WRITE-VERIFICATION", nullptr)                                       \
  X(Prop::StoreCyclic, "STORE-CYCLIC", nullptr)                                                   \
  X(Prop::StoreEmergency, "STORE-EMERGENCY", nullptr)                                             \
  X(Prop::StoreImmediate, "STORE-IMMEDIATE", nullptr)                                             \
  X(Prop::AutoValidationAtShutdown, "USE-AUTO-VALIDATION-AT-SHUT-DOWN", nullptr)                  \
  X(Prop::CrcCompMechanism, "USE-CRC-COMP-MECHANISM", nullptr)                                    \
  X(Prop::Period, "CYCLIC-WRITING-PERIOD", nullptr) /* seconds */
#define MR_NVM_OF_NEED(p, tag, texts) {kind::kNvBlockNeed, p, "SERVICE-NEEDS/NV-BLOCK-NEEDS/" tag, nullptr, nullptr, texts},
#define MR_NVM_OF_DESCRIPTOR(p, tag, texts) {kind::kNvBlockDescriptor, p, "NV-BLOCK-NEEDS/" tag, nullptr, nullptr, texts},
    MR_NVM_ATTRIBUTES(MR_NVM_OF_NEED)
    MR_NVM_ATTRIBUTES(MR_NVM_OF_DESCRIPTOR)
#undef MR_NVM_OF_DESCRIPTOR
#undef MR_NVM_OF_NEED
#undef MR_NVM_ATTRIBUTES
    {kind::kNvBlockNeed, Prop::PeriodUnit, "#tool:PeriodUnit"},
    // The descriptor's need is named by its own short name.
    {kind::kNvBlockDescriptor, Prop::NeedName, "NV-BLOCK-NEEDS/SHORT-NAME"},
    {kind::kComMUserNeed, Prop::MaxCommMode, "SERVICE-NEEDS/COM-MGR-USER-NEEDS/MAX-COMM-MODE", nullptr, nullptr,
     kMaxCommMode},
#define MR_DEM_EVENT "SERVICE-NEEDS/DIAGNOSTIC-EVENT-NEEDS/"
#define MR_DEM_INFO "SERVICE-NEEDS/DIAGNOSTIC-EVENT-INFO-NEEDS/"
    {kind::kDiagEventNeed, Prop::DtcKind, MR_DEM_EVENT "DTC-KIND", nullptr, nullptr, kDtcKind},
    {kind::kDiagEventNeed, Prop::DtcNumber, MR_DEM_EVENT "DTC-NUMBER"},
    {kind::kDiagEventNeed, Prop::ObdDtcNumber, MR_DEM_EVENT "OBD-DTC-NUMBER"},
    {kind::kDiagEventNeed, Prop::UdsDtcNumber, MR_DEM_EVENT "UDS-DTC-NUMBER"},
    {kind::kDiagEventNeed, Prop::ConsiderPtoStatus, MR_DEM_EVENT "CONSIDER-PTO-STATUS"},
    {kind::kDiagEventNeed, Prop::ReportBehavior, MR_DEM_EVENT "REPORT-BEHAVIOR", nullptr, nullptr, kReportBehavior},
    {kind::kDiagEventNeed, Prop::InhibitingFid, MR_DEM_EVENT "INHIBITING-FID-REF"},
    {kind::kDiagEventNeed, Prop::DebounceAlgorithm, "#computed"},
#define MR_TIME MR_DEM_EVENT "DIAG-EVENT-DEBOUNCE-ALGORITHM/DIAG-EVENT-DEBOUNCE-TIME-BASED/"
#define MR_COUNTER MR_DEM_EVENT "DIAG-EVENT-DEBOUNCE-ALGORITHM/DIAG-EVENT-DEBOUNCE-COUNTER-BASED/"
    {kind::kDiagEventNeed, Prop::TimeFailedThreshold, MR_TIME "TIME-FAILED-THRESHOLD"},
    {kind::kDiagEventNeed, Prop::TimePassedThreshold, MR_TIME "TIME-PASSED-THRESHOLD"},
    {kind::kDiagEventNeed, Prop::CounterIncrementStepSize, MR_COUNTER "COUNTER-INCREMENT-STEP-SIZE"},
    {kind::kDiagEventNeed, Prop::CounterDecrementStepSize, MR_COUNTER "COUNTER-DECREMENT-STEP-SIZE"},
    {kind::kDiagEventNeed, Prop::CounterFailedThreshold, MR_COUNTER "COUNTER-FAILED-THRESHOLD"},
    {kind::kDiagEventNeed, Prop::CounterPassedThreshold, MR_COUNTER "COUNTER-PASSED-THRESHOLD"},
    {kind::kDiagEventNeed, Prop::CounterJumpDown, MR_COUNTER "COUNTER-JUMP-DOWN"},
    {kind::kDiagEventNeed, Prop::CounterJumpDownValue, MR_COUNTER "COUNTER-JUMP-DOWN-VALUE"},
    {kind::kDiagEventNeed, Prop::CounterJumpUp, MR_COUNTER "COUNTER-JUMP-UP"},
    {kind::kDiagEventNeed, Prop::CounterJumpUpValue, MR_COUNTER "COUNTER-JUMP-UP-VALUE"},
#undef MR_COUNTER
#undef MR_TIME
    {kind::kDiagEventInfoNeed, Prop::DtcKind, MR_DEM_INFO "DTC-KIND", nullptr, nullptr, kDtcKind},
    {kind::kDiagEventInfoNeed, Prop::DtcNumber, MR_DEM_INFO "DTC-NUMBER"},
    {kind::kDiagEventInfoNeed, Prop::ObdDtcNumber, MR_DEM_INFO "OBD-DTC-NUMBER"},
    {kind::kDiagEventInfoNeed, Prop::UdsDtcNumber, MR_DEM_INFO "UDS-DTC-NUMBER"},
#undef MR_DEM_INFO
#undef MR_DEM_EVENT
    {kind::kDiagCommunicationNeed, Prop::ServiceRequestCallbackType,
     "SERVICE-NEEDS/DIAGNOSTIC-COMMUNICATION-MANAGER-NEEDS/SERVICE-REQUEST-CALLBACK-TYPE", nullptr, nullptr,
     kServiceRequestCallbackType},
#define MR_WDGM "SERVICE-NEEDS/SUPERVISED-ENTITY-NEEDS/"
    {kind::kSupervisedEntityNeed, Prop::ExpectedAliveCycle, MR_WDGM "EXPECTED-ALIVE-CYCLE"},
    {kind::kSupervisedEntityNeed, Prop::MaxAliveCycle, MR_WDGM "MAX-ALIVE-CYCLE"},
    {kind::kSupervisedEntityNeed, Prop::MinAliveCycle, MR_WDGM "MIN-ALIVE-CYCLE"},
    {kind::kSupervisedEntityNeed, Prop::ToleratedFailedCycles, MR_WDGM "TOLERATED-FAILED-CYCLES"},
    {kind::kSupervisedEntityNeed, Prop::ActivateAtStart, MR_WDGM "ACTIVATE-AT-START"},
    {kind::kSupervisedEntityNeed, Prop::EnableDeactivation, MR_WDGM "ENABLE-DEACTIVATION"},
#undef MR_WDGM
    {kind::kCsMNeed, Prop::MaxKeyLength, "SERVICE-NEEDS/CRYPTO-SERVICE-NEEDS/MAXIMUM-KEY-LENGTH"},
    {kind::kObdInfoNeed, Prop::DataLength, "SERVICE-NEEDS/OBD-INFO-SERVICE-NEEDS/DATA-LENGTH"},
    {kind::kObdInfoNeed, Prop::InfoType, "SERVICE-NEEDS/OBD-INFO-SERVICE-NEEDS/INFO-TYPE"},
    {kind::kObdPidNeed, Prop::DataLength, "SERVICE-NEEDS/OBD-PID-SERVICE-NEEDS/DATA-LENGTH"},
    {kind::kObdPidNeed, Prop::ParameterId, "SERVICE-NEEDS/OBD-PID-SERVICE-NEEDS/PARAMETER-ID"},
    {kind::kObdPidNeed, Prop::StandardText, "SERVICE-NEEDS/OBD-PID-SERVICE-NEEDS/STANDARD"},
    {kind::kEnableConditionNeed, Prop::InitialStatus, "SERVICE-NEEDS/DIAGNOSTIC-ENABLE-CONDITION-NEEDS/INITIAL-STATUS",
     nullptr, nullptr, kEnableConditionStatus},
    {kind::kStorageConditionNeed, Prop::InitialStatus, "SERVICE-NEEDS/DIAGNOSTIC-STORAGE-CONDITION-NEEDS/INITIAL-STATUS",
     nullptr, nullptr, kStorageConditionStatus},
#define MR_CYCLE "SERVICE-NEEDS/DIAGNOSTIC-OPERATION-CYCLE-NEEDS/"
    {kind::kOperationCycleNeed, Prop::OperationCycle, MR_CYCLE "OPERATION-CYCLE", nullptr, nullptr, kOperationCycle},
    {kind::kOperationCycleNeed, Prop::OperationCycleAutomaticEnd, MR_CYCLE "OPERATION-CYCLE-AUTOMATIC-END"},
    {kind::kOperationCycleNeed, Prop::OperationCycleAutostart, MR_CYCLE "OPERATION-CYCLE-AUTOSTART"},
#undef MR_CYCLE
    {kind::kDtcStatusChangeNeed, Prop::DtcFormatType, "SERVICE-NEEDS/DTC-STATUS-CHANGE-NOTIFICATION-NEEDS/DTC-FORMAT-TYPE",
     nullptr, nullptr, kDtcFormatType},
#define MR_RATIO "SERVICE-NEEDS/OBD-RATIO-SERVICE-NEEDS/"
    {kind::kObdRatioNeed, Prop::ConnectionType, MR_RATIO "CONNECTION-TYPE", nullptr, nullptr, kObdConnectionType},
    {kind::kObdRatioNeed, Prop::IumprGroup, MR_RATIO "IUMPR-GROUP"},
    {kind::kObdRatioNeed, Prop::UsedFid, MR_RATIO "USED-FID-REF"},
    {kind::kObdRatioNeed, Prop::MonitoredEvent, MR_RATIO "RATE-BASED-MONITORED-EVENT-REF"},
#undef MR_RATIO
#define MR_ROUTING(k, tag)                                                          \
  {k, Prop::DataLengthRequest, "SERVICE-NEEDS/" tag "/DATA-LENGTH-REQUEST"},         \
  {k, Prop::DataLengthResponse, "SERVICE-NEEDS/" tag "/DATA-LENGTH-RESPONSE"},       \
  {k, Prop::RoutingActivationType, "SERVICE-NEEDS/" tag "/ROUTING-ACTIVATION-TYPE"},
    MR_ROUTING(kind::kDoIpRoutingAuthenticationNeed, "DO-IP-ROUTING-ACTIVATION-AUTHENTICATION-NEEDS")
    MR_ROUTING(kind::kDoIpRoutingConfirmationNeed, "DO-IP-ROUTING-ACTIVATION-CONFIRMATION-NEEDS")
#undef MR_ROUTING
#define MR_VALUE "SERVICE-NEEDS/DIAGNOSTIC-VALUE-NEEDS/"
#define MR_IO "SERVICE-NEEDS/DIAGNOSTIC-IO-CONTROL-NEEDS/"
    {kind::kDiagValueNeed, Prop::DidNumber, MR_VALUE "DID-NUMBER"},
    {kind::kDiagValueNeed, Prop::ProcessingStyle, MR_VALUE "PROCESSING-STYLE", nullptr, nullptr, kProcessingStyle},
    {kind::kDiagValueNeed, Prop::FixedLength, MR_VALUE "FIXED-LENGTH"},
    {kind::kDiagIoControlNeed, Prop::DidNumber, MR_IO "DID-NUMBER"},
    {kind::kDiagIoControlNeed, Prop::CurrentValue, MR_IO "CURRENT-VALUE-REF"},
    {kind::kDiagIoControlNeed, Prop::ResetToDefault, MR_IO "RESET-TO-DEFAULT-SUPPORTED"},
#undef MR_IO
#undef MR_VALUE
    {kind::kObdControlNeed, Prop::TestId, "SERVICE-NEEDS/OBD-CONTROL-SERVICE-NEEDS/TEST-ID"},
    {kind::kDiagRoutineNeed, Prop::RidNumber, "SERVICE-NEEDS/DIAGNOSTIC-ROUTINE-NEEDS/RID-NUMBER"},
    {kind::kDiagRoutineNeed, Prop::RoutineType, "SERVICE-NEEDS/DIAGNOSTIC-ROUTINE-NEEDS/DIAG-ROUTINE-TYPE", nullptr,
     nullptr, kDiagRoutineType},
#define MR_MONITOR "SERVICE-NEEDS/OBD-MONITOR-SERVICE-NEEDS/"
    {kind::kObdMonitorNeed, Prop::OnBoardMonitorId, MR_MONITOR "ON-BOARD-MONITOR-ID"},
    {kind::kObdMonitorNeed, Prop::TestId, MR_MONITOR "TEST-ID"},
    {kind::kObdMonitorNeed, Prop::UnitAndScalingId, MR_MONITOR "UNIT-AND-SCALING-ID"},
#undef MR_MONITOR
    {kind::kNvBlockDescriptor, Prop::NvBlockSymbol, "#tool:NvBlockSymbol"},
    // NV block descriptors: the dirty flag and periodic trigger, the RAM and ROM blocks'
    // addressing methods and the ROM block's calibration access. A block's init value is its
    // INIT-VALUE child (an init value constant is one of kind 4, a CONSTANT-REFERENCE).
    {kind::kNvBlockDescriptor, Prop::SupportDirtyFlag, "SUPPORT-DIRTY-FLAG"},
    {kind::kNvBlockDescriptor, Prop::SupportDirtyFlagDefined, "#present:SUPPORT-DIRTY-FLAG"},
    {kind::kNvBlockDescriptor, Prop::TimingEvent, "TIMING-EVENT-REF"},
    {kind::kNvBlockDescriptorPart, Prop::NvBlockPart, "#computed"},
    {kind::kNvBlockDescriptorPart, Prop::AddressingMethod, SWDDP "SW-ADDR-METHOD-REF"},
    {kind::kNvBlockDescriptorPart, Prop::CalibrationAccess, SWDDP "SW-CALIBRATION-ACCESS", nullptr, "ROM-BLOCK",
     kCalibrationAccess, ""},
    // NV block data mappings. The mapped element of the RAM block is the target of the block's
    // instance reference (of an implementation type's element; an application type's is read
    // too), an array index the INDEX of that reference. A side written and read through one
    // port (WRITTEN-READ-NV-DATA, as other tools write it) reads as both sides.
#define MR_NV_RAM "NV-RAM-BLOCK-ELEMENT/"
#define MR_NV_IREF "/AUTOSAR-VARIABLE-IREF/"
    {kind::kNvDataMapping, Prop::NvMappingIndex, MR_NV_RAM "AUTOSAR-VARIABLE-IN-IMPL-DATATYPE/TARGET-DATA-PROTOTYPE-REF", "INDEX"},
    {kind::kNvDataMapping, Prop::NvRootElement, MR_NV_RAM "LOCAL-VARIABLE-REF"},
    {kind::kNvDataMapping, Prop::NvBlockElement,
     MR_NV_RAM "AUTOSAR-VARIABLE-IN-IMPL-DATATYPE/TARGET-DATA-PROTOTYPE-REF|" MR_NV_RAM "AUTOSAR-VARIABLE-IREF/TARGET-DATA-PROTOTYPE-REF"},
    {kind::kNvDataMapping, Prop::ReadPort, "READ-NV-DATA" MR_NV_IREF "PORT-PROTOTYPE-REF|WRITTEN-READ-NV-DATA" MR_NV_IREF "PORT-PROTOTYPE-REF"},
    {kind::kNvDataMapping, Prop::ReadElement,
     "READ-NV-DATA" MR_NV_IREF "TARGET-DATA-PROTOTYPE-REF|WRITTEN-READ-NV-DATA" MR_NV_IREF "TARGET-DATA-PROTOTYPE-REF"},
    {kind::kNvDataMapping, Prop::WrittenPort,
     "WRITTEN-NV-DATA" MR_NV_IREF "PORT-PROTOTYPE-REF|WRITTEN-READ-NV-DATA" MR_NV_IREF "PORT-PROTOTYPE-REF"},
    {kind::kNvDataMapping, Prop::WrittenElement,
     "WRITTEN-NV-DATA" MR_NV_IREF "TARGET-DATA-PROTOTYPE-REF|WRITTEN-READ-NV-DATA" MR_NV_IREF "TARGET-DATA-PROTOTYPE-REF"},
#undef MR_NV_IREF
#undef MR_NV_RAM
    // The communication view of a signal: the I-signals that transport it and their placements
    // in PDUs. The verdicts on mapping read length, type and network representation from here.
    {kind::kMappedSignal, Prop::MappedSignal, "SYSTEM-SIGNAL-REF", nullptr, "I-SIGNAL"},
    {kind::kMappedSignal, Prop::MappedSignal, "SYSTEM-SIGNAL-GROUP-REF", nullptr, "I-SIGNAL-GROUP"},
    {kind::kMappedSignal, Prop::SignalLength, "LENGTH", nullptr, "I-SIGNAL"},
    {kind::kMappedSignal, Prop::SignalType, "I-SIGNAL-TYPE", nullptr, "I-SIGNAL", kSignalType},
    {kind::kMappedSignal, Prop::BaseType, "NETWORK-REPRESENTATION-PROPS/SW-DATA-DEF-PROPS-VARIANTS/"
     "SW-DATA-DEF-PROPS-CONDITIONAL/BASE-TYPE-REF", nullptr, "I-SIGNAL"},
    {kind::kMappedSignal, Prop::Transformed, "#present:DATA-TRANSFORMATIONS/DATA-TRANSFORMATION-REF-CONDITIONAL",
     nullptr, "I-SIGNAL"},
    {kind::kSignalPlacement, Prop::PlacedSignal, "I-SIGNAL-REF|I-SIGNAL-GROUP-REF"},
    {kind::kMappedSignal, Prop::InitValue, "INIT-VALUE/CONSTANT-REFERENCE/CONSTANT-REF", nullptr, "I-SIGNAL"},
#define MR_NET_INVALID "NETWORK-REPRESENTATION-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/INVALID-VALUE/"
    {kind::kMappedSignal, Prop::InvalidValue, MR_NET_INVALID "CONSTANT-REFERENCE/CONSTANT-REF", nullptr, "I-SIGNAL"},
    {kind::kMappedSignal, Prop::InvalidValueText,
     MR_NET_INVALID "NUMERICAL-VALUE-SPECIFICATION/VALUE|" MR_NET_INVALID "TEXT-VALUE-SPECIFICATION/VALUE", nullptr, "I-SIGNAL"},
#undef MR_NET_INVALID
    {kind::kMappedSignal, Prop::DataTransformation, "DATA-TRANSFORMATIONS/DATA-TRANSFORMATION-REF-CONDITIONAL/DATA-TRANSFORMATION-REF",
     nullptr, "I-SIGNAL"},
    // A system signal's transformation flag has no AUTOSAR form on the signal.
    {kind::kSignal, Prop::TransformationFlag, "#tool:TransformationFlag"},
    {kind::kDataTransformation, Prop::ExecuteDespiteDataUnavailability, "EXECUTE-DESPITE-DATA-UNAVAILABILITY"},
    {kind::kMappedSignal, Prop::DataTransformation,
     "COM-BASED-SIGNAL-GROUP-TRANSFORMATIONS/DATA-TRANSFORMATION-REF-CONDITIONAL/DATA-TRANSFORMATION-REF", nullptr,
     "I-SIGNAL-GROUP"},
    {kind::kTransformationTechnology, Prop::Protocol, "PROTOCOL"},
    {kind::kTransformationTechnology, Prop::TransformerClass, "TRANSFORMER-CLASS", nullptr, nullptr, kTransformerClass},
    {kind::kTransformationTechnology, Prop::TechnologyVersion, "VERSION"},
    {kind::kTransformationTechnology, Prop::NeedsOriginalData, "NEEDS-ORIGINAL-DATA"},
    {kind::kTransformationTechnology, Prop::HeaderLength, "BUFFER-PROPERTIES/HEADER-LENGTH"},
    {kind::kTransformationTechnology, Prop::InPlace, "BUFFER-PROPERTIES/IN-PLACE"},
    // the scaling of the buffer, a compu scale of its own
#define MR_BUFFER_SCALE "BUFFER-PROPERTIES/BUFFER-COMPUTATION/"
    {kind::kTransformationTechnology, Prop::BufferScaling, "#present:BUFFER-PROPERTIES/BUFFER-COMPUTATION"},
    {kind::kTransformationTechnology, Prop::Symbol, MR_BUFFER_SCALE "SYMBOL"},
    {kind::kTransformationTechnology, Prop::LowerLimit, MR_BUFFER_SCALE "LOWER-LIMIT"},
    {kind::kTransformationTechnology, Prop::UpperLimit, MR_BUFFER_SCALE "UPPER-LIMIT"},
    {kind::kTransformationTechnology, Prop::BufferLowerLimitType, MR_BUFFER_SCALE "LOWER-LIMIT", "INTERVAL-TYPE", nullptr, kIntervalType},
    {kind::kTransformationTechnology, Prop::BufferUpperLimitType, MR_BUFFER_SCALE "UPPER-LIMIT", "INTERVAL-TYPE", nullptr, kIntervalType},
    {kind::kTransformationTechnology, Prop::Factor, MR_BUFFER_SCALE "COMPU-RATIONAL-COEFFS/COMPU-NUMERATOR/V[2]", nullptr, nullptr,
     nullptr, "1", MR_BUFFER_SCALE "COMPU-RATIONAL-COEFFS/COMPU-DENOMINATOR/V[1]"},
    {kind::kTransformationTechnology, Prop::Offset, MR_BUFFER_SCALE "COMPU-RATIONAL-COEFFS/COMPU-NUMERATOR/V[1]", nullptr, nullptr,
     nullptr, "0", MR_BUFFER_SCALE "COMPU-RATIONAL-COEFFS/COMPU-DENOMINATOR/V[1]"},
#undef MR_BUFFER_SCALE
    // the technology's description: an end-to-end profile or a SOME/IP serializer
#define MR_E2E_DESC "TRANSFORMATION-DESCRIPTIONS/END-TO-END-TRANSFORMATION-DESCRIPTION/"
#define MR_SOMEIP_DESC "TRANSFORMATION-DESCRIPTIONS/SOMEIP-TRANSFORMATION-DESCRIPTION/"
    {kind::kTransformationTechnology, Prop::HasE2eDescription, "#present:TRANSFORMATION-DESCRIPTIONS/END-TO-END-TRANSFORMATION-DESCRIPTION"},
    {kind::kTransformationTechnology, Prop::HasSomeIpDescription, "#present:TRANSFORMATION-DESCRIPTIONS/SOMEIP-TRANSFORMATION-DESCRIPTION"},
    {kind::kTransformationTechnology, Prop::CounterOffset, MR_E2E_DESC "COUNTER-OFFSET"},
    {kind::kTransformationTechnology, Prop::CrcOffset, MR_E2E_DESC "CRC-OFFSET"},
    {kind::kTransformationTechnology, Prop::DataIdMode, MR_E2E_DESC "DATA-ID-MODE", nullptr, nullptr, kDataIdMode},
    {kind::kTransformationTechnology, Prop::DataIdNibbleOffset, MR_E2E_DESC "DATA-ID-NIBBLE-OFFSET"},
    {kind::kTransformationTechnology, Prop::MaxDeltaCounter, MR_E2E_DESC "MAX-DELTA-COUNTER"},
    {kind::kTransformationTechnology, Prop::MaxErrorStateInit, MR_E2E_DESC "MAX-ERROR-STATE-INIT"},
    {kind::kTransformationTechnology, Prop::MaxErrorStateInvalid, MR_E2E_DESC "MAX-ERROR-STATE-INVALID"},
    {kind::kTransformationTechnology, Prop::MaxErrorStateValid, MR_E2E_DESC "MAX-ERROR-STATE-VALID"},
    {kind::kTransformationTechnology, Prop::MaxNoNewOrRepeatedData, MR_E2E_DESC "MAX-NO-NEW-OR-REPEATED-DATA"},
    {kind::kTransformationTechnology, Prop::MinOkStateInit, MR_E2E_DESC "MIN-OK-STATE-INIT"},
    {kind::kTransformationTechnology, Prop::MinOkStateInvalid, MR_E2E_DESC "MIN-OK-STATE-INVALID"},
    {kind::kTransformationTechnology, Prop::MinOkStateValid, MR_E2E_DESC "MIN-OK-STATE-VALID"},
    {kind::kTransformationTechnology, Prop::E2EOffset, MR_E2E_DESC "OFFSET"},
    {kind::kTransformationTechnology, Prop::E2EProfileBehavior, MR_E2E_DESC "PROFILE-BEHAVIOR", nullptr, nullptr,
     kTechnologyProfileBehavior},
    {kind::kTransformationTechnology, Prop::E2EProfileName, MR_E2E_DESC "PROFILE-NAME"},
    {kind::kTransformationTechnology, Prop::SyncCounterInit, MR_E2E_DESC "SYNC-COUNTER-INIT"},
    {kind::kTransformationTechnology, Prop::E2EUpperHeaderBitsToShift, MR_E2E_DESC "UPPER-HEADER-BITS-TO-SHIFT"},
    {kind::kTransformationTechnology, Prop::WindowSize, MR_E2E_DESC "WINDOW-SIZE"},
    {kind::kTransformationTechnology, Prop::Alignment, MR_SOMEIP_DESC "ALIGNMENT"},
    {kind::kTransformationTechnology, Prop::ByteOrder, MR_SOMEIP_DESC "BYTE-ORDER", nullptr, nullptr, kSomeIpByteOrder},
    {kind::kTransformationTechnology, Prop::SomeIpInterfaceVersion, MR_SOMEIP_DESC "INTERFACE-VERSION"},
#undef MR_E2E_DESC
#undef MR_SOMEIP_DESC
    // the transformer properties an I-signal or I-signal group gives its transformers
#define MR_SOMEIP_PROPS "TRANSFORMATION-I-SIGNAL-PROPSS/SOMEIP-TRANSFORMATION-I-SIGNAL-PROPS/" \
                        "SOMEIP-TRANSFORMATION-I-SIGNAL-PROPS-VARIANTS/SOMEIP-TRANSFORMATION-I-SIGNAL-PROPS-CONDITIONAL/"
#define MR_E2E_PROPS_OF_SIGNAL "TRANSFORMATION-I-SIGNAL-PROPSS/END-TO-END-TRANSFORMATION-I-SIGNAL-PROPS/" \
                               "END-TO-END-TRANSFORMATION-I-SIGNAL-PROPS-VARIANTS/END-TO-END-TRANSFORMATION-I-SIGNAL-PROPS-CONDITIONAL/"
    {kind::kMappedSignal, Prop::SomeIpTransformer, MR_SOMEIP_PROPS "TRANSFORMER-REF"},
    {kind::kMappedSignal, Prop::SomeIpCsErrorReaction, MR_SOMEIP_PROPS "CS-ERROR-REACTION", nullptr, nullptr, kCsErrorReaction},
    {kind::kMappedSignal, Prop::SomeIpSignalInterfaceVersion, MR_SOMEIP_PROPS "INTERFACE-VERSION"},
    {kind::kMappedSignal, Prop::SomeIpMessageType, MR_SOMEIP_PROPS "MESSAGE-TYPE", nullptr, nullptr, kSomeIpMessageType},
    {kind::kMappedSignal, Prop::SomeIpSessionHandling, MR_SOMEIP_PROPS "SESSION-HANDLING-SR", nullptr, nullptr, kSessionHandling},
    {kind::kMappedSignal, Prop::SomeIpArrayLength, MR_SOMEIP_PROPS "SIZE-OF-ARRAY-LENGTH-FIELDS"},
    {kind::kMappedSignal, Prop::SomeIpStructLength, MR_SOMEIP_PROPS "SIZE-OF-STRUCT-LENGTH-FIELDS"},
    {kind::kMappedSignal, Prop::SomeIpUnionLength, MR_SOMEIP_PROPS "SIZE-OF-UNION-LENGTH-FIELDS"},
    {kind::kMappedSignal, Prop::SomeIpLegacyStrings, MR_SOMEIP_PROPS "IMPLEMENTS-LEGACY-STRING-SERIALIZATION"},
    {kind::kMappedSignal, Prop::E2eSignalTransformer, MR_E2E_PROPS_OF_SIGNAL "TRANSFORMER-REF"},
    {kind::kMappedSignal, Prop::E2eSignalCsErrorReaction, MR_E2E_PROPS_OF_SIGNAL "CS-ERROR-REACTION", nullptr, nullptr,
     kCsErrorReaction},
    {kind::kMappedSignal, Prop::E2eSignalDataIds, MR_E2E_PROPS_OF_SIGNAL "DATA-IDS/DATA-ID"},
    {kind::kMappedSignal, Prop::E2eSignalDataLength, MR_E2E_PROPS_OF_SIGNAL "DATA-LENGTH"},
    {kind::kMappedSignal, Prop::E2eSignalMinDataLength, MR_E2E_PROPS_OF_SIGNAL "MIN-DATA-LENGTH"},
    {kind::kMappedSignal, Prop::E2eSignalMaxDataLength, MR_E2E_PROPS_OF_SIGNAL "MAX-DATA-LENGTH"},
#undef MR_SOMEIP_PROPS
#undef MR_E2E_PROPS_OF_SIGNAL
    {kind::kTriggerToSignalMapping, Prop::AccessedPort, "TRIGGER-IREF/CONTEXT-PORT-REF"},
    {kind::kTriggerToSignalMapping, Prop::AccessedElement, "TRIGGER-IREF/TARGET-TRIGGER-REF"},
    // data mappings: the mapped port element (in the ECU composition: the component prototype and
    // its port) and the signal it is mapped onto
    {kind::kDataElementInstance, Prop::AccessedPort, "DATA-ELEMENT-IREF/CONTEXT-PORT-REF"},
    {kind::kDataElementInstance, Prop::AccessedElement, "DATA-ELEMENT-IREF/TARGET-DATA-PROTOTYPE-REF"},
    {kind::kDataElementInstance, Prop::ContextComponent, "DATA-ELEMENT-IREF/CONTEXT-COMPONENT-REF"},
    {kind::kDataElementInstance, Prop::MappedSignal, "SYSTEM-SIGNAL-REF", nullptr, "SENDER-RECEIVER-TO-SIGNAL-MAPPING"},
    {kind::kDataElementInstance, Prop::MappedSignal, "SIGNAL-GROUP-REF", nullptr, "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"},
    {kind::kDataElementInstance, Prop::MappedSignal, "SYSTEM-SIGNAL-REF", nullptr, "SENDER-RECEIVER-COMPOSITE-ELEMENT-TO-SIGNAL-MAPPING"},
    {kind::kRecordElementSignalMapping, Prop::ApplicationMember, "APPLICATION-RECORD-ELEMENT-REF"},
    {kind::kRecordElementSignalMapping, Prop::ImplementationMember, "IMPLEMENTATION-RECORD-ELEMENT-REF"},
    {kind::kRecordElementSignalMapping, Prop::MappedSignal, "SYSTEM-SIGNAL-REF"},
    {kind::kArrayElementSignalMapping, Prop::ApplicationMember, "INDEXED-ARRAY-ELEMENT/APPLICATION-ARRAY-ELEMENT-REF"},
    {kind::kArrayElementSignalMapping, Prop::ImplementationMember, "INDEXED-ARRAY-ELEMENT/IMPLEMENTATION-ARRAY-ELEMENT-REF"},
    {kind::kArrayElementSignalMapping, Prop::MappedIndex, "INDEXED-ARRAY-ELEMENT/INDEX"},
    {kind::kArrayElementSignalMapping, Prop::MappedSignal, "SYSTEM-SIGNAL-REF"},
    {kind::kOperationSignalMapping, Prop::AccessedPort, "CLIENT-SERVER-OPERATION-IREF/CONTEXT-PORT-REF"},
    {kind::kOperationSignalMapping, Prop::AccessedElement, "CLIENT-SERVER-OPERATION-IREF/TARGET-OPERATION-REF"},
    {kind::kOperationSignalMapping, Prop::ContextComponent, "CLIENT-SERVER-OPERATION-IREF/CONTEXT-COMPONENT-REF"},
    {kind::kOperationSignalMapping, Prop::MappedSignal, "CALL-SIGNAL-REF"},
    {kind::kOperationSignalMapping, Prop::ReturnSignal, "RETURN-SIGNAL-REF"},
    {kind::kSignalTriggering, Prop::TriggeredSignal, "I-SIGNAL-REF|I-SIGNAL-GROUP-REF"},
    {kind::kSignalPort, Prop::CommunicationDirection, "COMMUNICATION-DIRECTION", nullptr, nullptr, kCommunicationDirection},
    // the reception deadline of a signal port, the PDUs and frames that carry signals, the
    // placements of signals in PDUs and of PDUs in frames, and the triggerings of frames and PDUs
    {kind::kSignalPort, Prop::SignalPortTimeout, "TIMEOUT"},
    {kind::kPdu, Prop::PduLength, "LENGTH"},
    {kind::kFrame, Prop::FrameLength, "FRAME-LENGTH"},
    {kind::kSignalPlacement, Prop::StartPosition, "START-POSITION"},
    {kind::kPduToFrameMapping, Prop::StartPosition, "START-POSITION"},
    {kind::kPduToFrameMapping, Prop::PlacedPdu, "PDU-REF"},
    {kind::kFrameTriggering, Prop::TriggeredFrame, "FRAME-REF"},
    {kind::kPduTriggering, Prop::TriggeredPdu, "I-PDU-REF"},
    // the root composition of the system that a data mapping's instance reference starts from
    // (answered as the system: the root composition prototype is no model element of its own)
    {kind::kDataElementInstance, Prop::ContextComposition, "DATA-ELEMENT-IREF/CONTEXT-COMPOSITION-REF"},
    {kind::kOperationSignalMapping, Prop::ContextComposition, "CLIENT-SERVER-OPERATION-IREF/CONTEXT-COMPOSITION-REF"},
    // a trigger mapping names its trigger's port in its component prototype as the others do
    {kind::kTriggerToSignalMapping, Prop::ContextComponent, "TRIGGER-IREF/CONTEXT-COMPONENT-REF"},
    {kind::kTriggerToSignalMapping, Prop::ContextComposition, "TRIGGER-IREF/CONTEXT-COMPOSITION-REF"},
    // an operation onto a request and a response signal group
#define MR_CS_GROUP "MAPPED-OPERATION-IREF/"
    {kind::kOperationSignalGroupMapping, Prop::AccessedPort, MR_CS_GROUP "CONTEXT-PORT-REF"},
    {kind::kOperationSignalGroupMapping, Prop::AccessedElement, MR_CS_GROUP "TARGET-OPERATION-REF"},
    {kind::kOperationSignalGroupMapping, Prop::ContextComponent, MR_CS_GROUP "CONTEXT-COMPONENT-REF"},
    {kind::kOperationSignalGroupMapping, Prop::ContextComposition, MR_CS_GROUP "CONTEXT-COMPOSITION-REF"},
    {kind::kOperationSignalGroupMapping, Prop::MappedSignal, "REQUEST-GROUP-REF"},
    {kind::kOperationSignalGroupMapping, Prop::ReturnSignal, "RESPONSE-GROUP-REF"},
#undef MR_CS_GROUP
    {kind::kEcuProject, Prop::RootComposition, "ROOT-SOFTWARE-COMPOSITIONS/ROOT-SW-COMPOSITION-PROTOTYPE/SOFTWARE-COMPOSITION-TREF"},
    {kind::kEcuProject, Prop::SystemVersion, "SYSTEM-VERSION"},
    {kind::kEcuProject, Prop::ExtractVersion, "ECU-EXTRACT-VERSION"},
    {kind::kEcuProject, Prop::SystemName, "#tool:SystemName"},
#define MR_TOOL_REF "ADMIN-DATA/SDGS/SDG[@GID=" MR_TOOL_DATA_GID "]/SDG[@GID="
    {kind::kEcuSwComposition, Prop::SubElementCompositionName, "#tool:SubElementCompositionName"},
    {kind::kEcuSwComposition, Prop::SubElementPackage, MR_TOOL_REF "SubElementPackage]/SDX-REF"},
    {kind::kEcuSwComposition, Prop::EndToEndProtectionSet, MR_TOOL_REF "EndToEndProtectionSet]/SDX-REF"},
    {kind::kEndToEndConnection, Prop::ProtectedSignalGroup, MR_TOOL_REF "ProtectedSignalGroup]/SDX-REF"},
#undef MR_TOOL_REF
    {kind::kDataTypeMap, Prop::MappedApplicationType, "APPLICATION-DATA-TYPE-REF"},
    {kind::kDataTypeMap, Prop::MappedImplementationType, "IMPLEMENTATION-DATA-TYPE-REF"},
    {kind::kIncludedDataTypeSet, Prop::LiteralPrefix, "LITERAL-PREFIX"},
    {kind::kModeRequestTypeMap, Prop::MappedImplementationType, "IMPLEMENTATION-DATA-TYPE-REF"},
    {kind::kModeRequestTypeMap, Prop::ModeGroup, "MODE-GROUP-REF"},
    {kind::kConstantMapping, Prop::ApplicationConstant, "APPL-CONSTANT-REF"},
    {kind::kConstantMapping, Prop::ImplementationConstant, "IMPL-CONSTANT-REF"},
    {kind::kBlueprintMapping, Prop::Blueprint, "PORT-PROTOTYPE-BLUEPRINT-REF", nullptr, "PORT-PROTOTYPE-BLUEPRINT-MAPPING"},
    {kind::kBlueprintMapping, Prop::DerivedElement, "DERIVED-PORT-PROTOTYPE-REF", nullptr, "PORT-PROTOTYPE-BLUEPRINT-MAPPING"},
    {kind::kBlueprintMapping, Prop::Blueprint, "BLUEPRINT-REF", nullptr, "BLUEPRINT-MAPPING"},
    {kind::kBlueprintMapping, Prop::DerivedElement, "DERIVED-OBJECT-REF", nullptr, "BLUEPRINT-MAPPING"},
    {kind::kPostBuildVariantCriterionValue, Prop::VariantCriterion, "VARIANT-CRITERION-REF"},
    {kind::kPostBuildVariantCriterionValue, Prop::Value, "VALUE"},
    {kind::kPostBuildVariantCondition, Prop::VariantCriterion, "MATCHING-CRITERION-REF"},
    {kind::kPostBuildVariantCriterion, Prop::CompuMethod, "COMPU-METHOD-REF"},
    {kind::kPostBuildVariantCondition, Prop::Value, "VALUE"},
    {kind::kNetworkRepresentation, Prop::BaseType, "SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/BASE-TYPE-REF"},
    {kind::kNetworkRepresentation, Prop::CompuMethod, "SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/COMPU-METHOD-REF"},
    // the handling of invalid values, in the interface's INVALIDATION-POLICYS (kHandleInvalidTexts)
    {kind::kDataElement, Prop::ExtInteger, "#computed"},
    {kind::kDataElement, Prop::ExtText, "#tool:ExtText"},
    {kind::kModeDeclarationGroup, Prop::ExtInteger, "CATEGORY", nullptr, nullptr, kModeGroupCategory},
    {kind::kModeDeclarationGroup, Prop::ExtText, "ON-TRANSITION-VALUE"},
    {kind::kDataElement, Prop::Queued, SWDDP "SW-IMPL-POLICY", nullptr, nullptr, kQueuedPolicy, nullptr, nullptr, true},
    {kind::kModeDeclaration, Prop::ExtInteger, "#tool:ExtInteger"},
    {kind::kModeDeclaration, Prop::ExtText, "#tool:ExtText"},
    {kind::kObservedFile, Prop::FileName, "SD[@GID=File]"},
    {kind::kObservedFile, Prop::TimeStamp, "SD[@GID=TimeStamp]"},
    {-1, Prop::Locked, "#tool:Locked"},
    {-1, Prop::LockProtected, "#tool:LockProtected"},
    {kind::kEcuProject, Prop::ProjectAssistantFile, "#tool:ProjectAssistantFile"},
    // arrays, records, axes and characteristic tables of the application data type sheets
    {kind::kDataType, Prop::SwIntendedResolution, SWDDP "SW-INTENDED-RESOLUTION"},
    {kind::kApplicationRecordElement, Prop::SwIntendedResolution, SWDDP "SW-INTENDED-RESOLUTION"},
    {kind::kApplicationRecordElement, Prop::DisplayFormat, SWDDP "DISPLAY-FORMAT"},
    {kind::kAxis, Prop::AxisCategory, "CATEGORY", nullptr, nullptr, kAxisCategory},
    {kind::kAxis, Prop::CalibrationAccess, "SW-CALIBRATION-ACCESS", nullptr, nullptr, kCalibrationAccess, ""},
    {kind::kAxis, Prop::MaxAxisPoints, "SW-AXIS-INDIVIDUAL/SW-MAX-AXIS-POINTS"},
    {kind::kAxis, Prop::MinAxisPoints, "SW-AXIS-INDIVIDUAL/SW-MIN-AXIS-POINTS"},
    {kind::kCharacteristicTableDetail, Prop::TableCategory, "CATEGORY", nullptr, "APPLICATION-PRIMITIVE-DATA-TYPE", kTableCategory},
    {kind::kDataType, Prop::ValueAxisType, SWDDP "VALUE-AXIS-DATA-TYPE-REF"},
    // compu methods: the default value of a direction and the mask of a bitfield scale
    {kind::kCompuContent, Prop::DefaultValue, "COMPU-DEFAULT-VALUE/V|COMPU-DEFAULT-VALUE/VT"},
    {kind::kCompuScale, Prop::Mask, "MASK"},
    {kind::kCompuScale, Prop::CoeffOffsetText, "COMPU-RATIONAL-COEFFS/COMPU-NUMERATOR/V[1]"},
    {kind::kCompuScale, Prop::CoeffDenominatorText, "COMPU-RATIONAL-COEFFS/COMPU-DENOMINATOR/V[1]"},
    // data constraints and string data types
    {kind::kDataConstraint, Prop::PhysLowerDefined, "#present:DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS/LOWER-LIMIT"},
    {kind::kDataConstraint, Prop::PhysUpperDefined, "#present:DATA-CONSTR-RULES/DATA-CONSTR-RULE/PHYS-CONSTRS/UPPER-LIMIT"},
    {kind::kDataConstraint, Prop::IntLowerDefined, "#present:DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/LOWER-LIMIT"},
    {kind::kDataConstraint, Prop::IntUpperDefined, "#present:DATA-CONSTR-RULES/DATA-CONSTR-RULE/INTERNAL-CONSTRS/UPPER-LIMIT"},
    {kind::kStringDetail, Prop::SizeSemantics, SWDDP "SW-TEXT-PROPS/ARRAY-SIZE-SEMANTICS", nullptr, nullptr, kSizeSemantics},
    {kind::kStringDetail, Prop::MaxTextSize, SWDDP "SW-TEXT-PROPS/SW-MAX-TEXT-SIZE"},
    {kind::kStringDetail, Prop::BaseType, SWDDP "SW-TEXT-PROPS/BASE-TYPE-REF"},
    {kind::kStringDetail, Prop::FillCharacter, SWDDP "SW-TEXT-PROPS/SW-FILL-CHARACTER"},
    // data type dialogs: the invalid value's specification
    {kind::kDataType, Prop::InvalidValuePresent, "#present:" SWDDP "INVALID-VALUE"},
    {kind::kInvalidValueSpec, Prop::ConstantKind, "#computed"},
    {kind::kInvalidValueSpec, Prop::ValueText, "VALUE", nullptr, "TEXT-VALUE-SPECIFICATION"},
    {kind::kInvalidValueSpec, Prop::ValueText, "VALUE", nullptr, "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kInvalidValueSpec, Prop::ValueText, "SW-VALUE-CONT/SW-VALUES-PHYS/V|SW-VALUE-CONT/SW-VALUES-PHYS/VT",
     nullptr, "APPLICATION-VALUE-SPECIFICATION"},
    {kind::kInvalidValueSpec, Prop::ReferencedConstant, "CONSTANT-REF", nullptr, "CONSTANT-REFERENCE"},
    // end-to-end protections: the profile's data length, its category as a profile number, the data IDs
    {kind::kEndToEndConnection, Prop::DataLength, "END-TO-END-PROFILE/DATA-LENGTH"},
    {kind::kEndToEndConnection, Prop::E2EProfile, "#computed"},
    {kind::kEndToEndConnection, Prop::CounterOffset, "END-TO-END-PROFILE/COUNTER-OFFSET"},
    {kind::kEndToEndConnection, Prop::CrcOffset, "END-TO-END-PROFILE/CRC-OFFSET"},
    {kind::kEndToEndConnection, Prop::DataIdMode, "END-TO-END-PROFILE/DATA-ID-MODE"},  // a number here; the enumeration is the transformation description's
    {kind::kEndToEndConnection, Prop::DataIdNibbleOffset, "END-TO-END-PROFILE/DATA-ID-NIBBLE-OFFSET"},
    {kind::kEndToEndConnection, Prop::MaxDeltaCounterInit, "END-TO-END-PROFILE/MAX-DELTA-COUNTER-INIT"},
    {kind::kEndToEndConnection, Prop::MaxNoNewOrRepeatedData, "END-TO-END-PROFILE/MAX-NO-NEW-OR-REPEATED-DATA"},
    {kind::kEndToEndConnection, Prop::SyncCounterInit, "END-TO-END-PROFILE/SYNC-COUNTER-INIT"},
    // the category as the file writes it (a profile of a supplier's own keeps its own text)
    {kind::kEndToEndConnection, Prop::CategoryText, "END-TO-END-PROFILE/CATEGORY"},
    // The protected data element, its port and component prototype, on the sender's side or
    // the first receiver's (as other tools write a receiver-only protection).
#define MR_E2E_VAR "END-TO-END-PROTECTION-VARIABLE-PROTOTYPES/END-TO-END-PROTECTION-VARIABLE-PROTOTYPE/"
#define MR_E2E_REF(ref) MR_E2E_VAR "SENDER-IREF/" ref "|" MR_E2E_VAR "RECEIVER-IREFS/RECEIVER-IREF/" ref
    {kind::kEndToEndConnection, Prop::AccessedElement, MR_E2E_REF("TARGET-DATA-PROTOTYPE-REF")},
    {kind::kEndToEndConnection, Prop::AccessedPort, MR_E2E_REF("CONTEXT-PORT-REF")},
    {kind::kEndToEndConnection, Prop::ContextComponent, MR_E2E_REF("CONTEXT-COMPONENT-REF")},
#undef MR_E2E_REF
#undef MR_E2E_VAR
    {kind::kEndToEndConnection, Prop::ExecuteDespiteDataUnavailability, "#tool:ExecuteDespiteDataUnavailability"},
    {kind::kEndToEndConnection, Prop::E2EDirection, "#tool:E2EDirection"},
    {kind::kEndToEndConnection, Prop::E2EHasDirection, "#tool:E2EHasDirection"},
    {kind::kEndToEndConnection, Prop::E2EProfileBehavior, "#tool:E2EProfileBehavior"},
    {kind::kEndToEndConnection, Prop::E2EProfileName, "#tool:E2EProfileName"},
    {kind::kEndToEndConnection, Prop::E2EResynchronization, "#tool:E2EResynchronization"},
    {kind::kEndToEndConnection, Prop::E2EInPlace, "#tool:E2EInPlace"},
    {kind::kEndToEndConnection, Prop::E2EDisableCheck, "#tool:E2EDisableCheck"},
    {kind::kEndToEndConnection, Prop::E2EWindowSize, "#tool:E2EWindowSize"},
    {kind::kEndToEndConnection, Prop::E2EMinOkStateInit, "#tool:E2EMinOkStateInit"},
    {kind::kEndToEndConnection, Prop::E2EMaxErrorStateInit, "#tool:E2EMaxErrorStateInit"},
    {kind::kEndToEndConnection, Prop::E2EMinOkStateValid, "#tool:E2EMinOkStateValid"},
    {kind::kEndToEndConnection, Prop::E2EMaxErrorStateValid, "#tool:E2EMaxErrorStateValid"},
    {kind::kEndToEndConnection, Prop::E2EMinOkStateInvalid, "#tool:E2EMinOkStateInvalid"},
    {kind::kEndToEndConnection, Prop::E2EMaxErrorStateInvalid, "#tool:E2EMaxErrorStateInvalid"},
    {kind::kEndToEndConnection, Prop::E2EHeaderLength, "#tool:E2EHeaderLength"},
    {kind::kEndToEndConnection, Prop::E2EUpperHeaderBitsToShift, "#tool:E2EUpperHeaderBitsToShift"},
    {kind::kEndToEndConnection, Prop::E2EOffset, "#tool:E2EOffset"},
    {kind::kEndToEndConnection, Prop::E2EOffsetFromStart, "#tool:E2EOffsetFromStart"},
    {kind::kEndToEndConnection, Prop::E2EMinDataLength, "#tool:E2EMinDataLength"},
    {kind::kEndToEndConnection, Prop::E2EMaxDataLength, "#tool:E2EMaxDataLength"},
    {kind::kEndToEndConnection, Prop::E2EExtensionFlag1, "#tool:E2EExtensionFlag1"},
    {kind::kEndToEndConnection, Prop::E2EExtensionFlag2, "#tool:E2EExtensionFlag2"},
    {kind::kEndToEndConnection, Prop::E2EExtensionText1, "#tool:E2EExtensionText1"},
    {kind::kEndToEndConnection, Prop::E2EExtensionText2, "#tool:E2EExtensionText2"},
    {kind::kEndToEndConnection, Prop::E2EExtensionText3, "#tool:E2EExtensionText3"},
    {kind::kEndToEndConnection, Prop::E2EExtensionText4, "#tool:E2EExtensionText4"},
    {kind::kEndToEndConnection, Prop::E2EExtensionText5, "#tool:E2EExtensionText5"},
    {kind::kEndToEndConnection, Prop::E2EExtensionText6, "#tool:E2EExtensionText6"},
    {kind::kEndToEndDataId, Prop::Value, ""},
    {kind::kEndToEndDataId, Prop::ElementKey, "#position"},
    // application values: the unit, and the VT of a text (ValueText reads V or VT, V first)
#define MR_APP_VALUE "VALUE-SPEC/APPLICATION-VALUE-SPECIFICATION/"
    {kind::kConstant, Prop::CategoryText, MR_APP_VALUE "CATEGORY"},  // a constant's CATEGORY is its value's
    {kind::kConstant, Prop::Unit, MR_APP_VALUE "SW-VALUE-CONT/UNIT-REF"},
    {kind::kConstant, Prop::ConstantText, MR_APP_VALUE "SW-VALUE-CONT/SW-VALUES-PHYS/VT"},
#undef MR_APP_VALUE
    {kind::kInvalidValueSpec, Prop::Unit, "SW-VALUE-CONT/UNIT-REF", nullptr, "APPLICATION-VALUE-SPECIFICATION"},
    {kind::kInvalidValueSpec, Prop::ConstantText, "SW-VALUE-CONT/SW-VALUES-PHYS/VT", nullptr,
     "APPLICATION-VALUE-SPECIFICATION"},
    // init values: what they have besides the properties of invalid values (FindProperty)
    {kind::kInitValueSpec, Prop::Label, "SHORT-LABEL"},
    {kind::kRamBlockInitValueSpec, Prop::Label, "SHORT-LABEL"},
    // component types: the internal behaviour's name (written as a rename, so that what names
    // the behaviour's parts follows), the naming flags of the dialogs, and the implementation
    // that names the behaviour; the implementation names it by its component type
    {kind::kComponentType, Prop::InternalBehaviorName, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/SHORT-NAME"},
    {kind::kComponentType, Prop::InternalBehaviorAutoNamed, "#tool:InternalBehaviorAutoNamed"},
    {kind::kComponentType, Prop::ImplementationAutoNamed, "#tool:ImplementationAutoNamed"},
    {kind::kComponentType, Prop::Implementation, "#computed"},
    {kind::kSwcImplementation, Prop::ComponentType, "BEHAVIOR-REF"},
    // the union member an NV data mapping maps: the target of its element in the implementation
    // data type when that is a union member (NvBlockElement is then the last context)
    {kind::kNvDataMapping, Prop::NvUnionMember, "NV-RAM-BLOCK-ELEMENT/AUTOSAR-VARIABLE-IN-IMPL-DATATYPE/TARGET-DATA-PROTOTYPE-REF"},
    // component types: the code type, in the code descriptor of the implementation (kCodeCategories)
    {kind::kComponentType, Prop::CodeType, "#computed"},
};

const ChildRule kChildRules[] = {
// The init value elements of a holder, one tag per value kind, for parents of parentSub (-1: any).
// (A holder whose form names its init value otherwise, the ROM block's of an NV provide com spec,
// takes the holder of its InitValue property instead.)
#define MR_VALUE_KINDS(parentKind, valueKind, holder, parentSub)                                 \
  {parentKind, valueKind, 0, holder, "TEXT-VALUE-SPECIFICATION", parentSub},                    \
  {parentKind, valueKind, 1, holder, "NUMERICAL-VALUE-SPECIFICATION", parentSub},               \
  {parentKind, valueKind, 2, holder, "ARRAY-VALUE-SPECIFICATION", parentSub},                   \
  {parentKind, valueKind, 3, holder, "RECORD-VALUE-SPECIFICATION", parentSub},                  \
  {parentKind, valueKind, 4, holder, "CONSTANT-REFERENCE", parentSub},                          \
  {parentKind, valueKind, -1, holder, "APPLICATION-VALUE-SPECIFICATION", parentSub},
#define MR_INIT_VALUE(parentKind, parentSub) MR_VALUE_KINDS(parentKind, kind::kInitValueSpec, "INIT-VALUE", parentSub)
    {kind::kPackage, kind::kPackage, -1, "AR-PACKAGES", "AR-PACKAGE"},
    {kind::kComponentType, kind::kPortPrototype, 0, "PORTS", "P-PORT-PROTOTYPE"},
    {kind::kComponentType, kind::kPortPrototype, 1, "PORTS", "R-PORT-PROTOTYPE"},
    {kind::kComponentType, kind::kPortPrototype, 2, "PORTS", "PR-PORT-PROTOTYPE"},
    {kind::kComponentType, kind::kPortPrototype, -1, "PORTS", "P-PORT-PROTOTYPE"},
    {kind::kComponentType, kind::kComponentPrototype, -1, "COMPONENTS", "SW-COMPONENT-PROTOTYPE", 77},
    {kind::kComponentType, kind::kConnector, 1, "CONNECTORS", "DELEGATION-SW-CONNECTOR", 77},
    {kind::kComponentType, kind::kConnector, -1, "CONNECTORS", "ASSEMBLY-SW-CONNECTOR", 77},
    {kind::kEcuSwComposition, kind::kPortPrototype, 0, "PORTS", "P-PORT-PROTOTYPE"},
    {kind::kEcuSwComposition, kind::kPortPrototype, 1, "PORTS", "R-PORT-PROTOTYPE"},
    {kind::kEcuSwComposition, kind::kPortPrototype, 2, "PORTS", "PR-PORT-PROTOTYPE"},
    {kind::kEcuSwComposition, kind::kPortPrototype, -1, "PORTS", "P-PORT-PROTOTYPE"},
    {kind::kEcuSwComposition, kind::kComponentPrototype, -1, "COMPONENTS", "SW-COMPONENT-PROTOTYPE"},
    {kind::kEcuSwComposition, kind::kConnector, 1, "CONNECTORS", "DELEGATION-SW-CONNECTOR"},
    {kind::kEcuSwComposition, kind::kConnector, -1, "CONNECTORS", "ASSEMBLY-SW-CONNECTOR"},
    // port terminators of compositions and ECU compositions, among the holder's special data
    {kind::kComponentType, kind::kPortTerminator, -1, "ADMIN-DATA/SDGS", "SDG", 77},
    {kind::kEcuSwComposition, kind::kPortTerminator, -1, "ADMIN-DATA/SDGS", "SDG"},
    {kind::kComponentType, kind::kRunnable, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/RUNNABLES", "RUNNABLE-ENTITY"},
    {kind::kComponentType, kind::kExclusiveArea, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/EXCLUSIVE-AREAS", "EXCLUSIVE-AREA"},
    {kind::kComponentType, kind::kInterRunnableVariable, 1,
     "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/IMPLICIT-INTER-RUNNABLE-VARIABLES", "VARIABLE-DATA-PROTOTYPE"},
    {kind::kComponentType, kind::kInterRunnableVariable, -1,
     "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/EXPLICIT-INTER-RUNNABLE-VARIABLES", "VARIABLE-DATA-PROTOTYPE"},
    {kind::kComponentType, kind::kPerInstanceMemory, -1,
     "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/AR-TYPED-PER-INSTANCE-MEMORYS", "VARIABLE-DATA-PROTOTYPE"},
    {kind::kComponentType, kind::kCalibrationParameter, -1,
     "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/PER-INSTANCE-PARAMETERS", "PARAMETER-DATA-PROTOTYPE"},
    {kind::kComponentType, kind::kCalibrationParameter, 1,
     "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/SHARED-PARAMETERS", "PARAMETER-DATA-PROTOTYPE"},
    {kind::kComponentType, kind::kPerInstanceMemory, 0,
     "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/PER-INSTANCE-MEMORYS", "PER-INSTANCE-MEMORY"},
    {kind::kComponentType, kind::kTimingEvent, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/EVENTS", "TIMING-EVENT"},
    {kind::kComponentType, kind::kInitEvent, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/EVENTS", "INIT-EVENT"},
    {kind::kComponentType, kind::kDataReceivedEvent, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/EVENTS", "DATA-RECEIVED-EVENT"},
    {kind::kComponentType, kind::kOperationInvokedEvent, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/EVENTS", "OPERATION-INVOKED-EVENT"},
    {kind::kComponentType, kind::kBackgroundEvent, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/EVENTS", "BACKGROUND-EVENT"},
    // the triggers the runnables table makes, itself or through the trigger dialogs
#define MR_EVENTS "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/EVENTS"
    {kind::kComponentType, kind::kDataSendCompletedEvent, -1, MR_EVENTS, "DATA-SEND-COMPLETED-EVENT"},
    {kind::kComponentType, kind::kAsyncServerCallReturnsEvent, -1, MR_EVENTS, "ASYNCHRONOUS-SERVER-CALL-RETURNS-EVENT"},
    {kind::kComponentType, kind::kModeSwitchEvent, -1, MR_EVENTS, "SWC-MODE-SWITCH-EVENT"},
    {kind::kComponentType, kind::kModeSwitchAckEvent, -1, MR_EVENTS, "MODE-SWITCHED-ACK-EVENT"},
    {kind::kComponentType, kind::kDataReceiveErrorEvent, -1, MR_EVENTS, "DATA-RECEIVE-ERROR-EVENT"},
    {kind::kComponentType, kind::kExternalTriggerOccurredEvent, -1, MR_EVENTS, "EXTERNAL-TRIGGER-OCCURRED-EVENT"},
    {kind::kComponentType, kind::kInternalTriggerOccurredEvent, -1, MR_EVENTS, "INTERNAL-TRIGGER-OCCURRED-EVENT"},
    {kind::kComponentType, kind::kDataWriteCompletedEvent, -1, MR_EVENTS, "DATA-WRITE-COMPLETED-EVENT"},
#undef MR_EVENTS
    // the modes that disable a trigger
#define MR_DISABLED_MODES(eventKind) \
  {eventKind, kind::kModeDisablingDependency, -1, "DISABLED-MODE-IREFS", "DISABLED-MODE-IREF"},
    MR_DISABLED_MODES(kind::kTimingEvent) MR_DISABLED_MODES(kind::kDataReceivedEvent)
    MR_DISABLED_MODES(kind::kDataSendCompletedEvent) MR_DISABLED_MODES(kind::kOperationInvokedEvent)
    MR_DISABLED_MODES(kind::kAsyncServerCallReturnsEvent) MR_DISABLED_MODES(kind::kModeSwitchEvent)
    MR_DISABLED_MODES(kind::kModeSwitchAckEvent) MR_DISABLED_MODES(kind::kDataReceiveErrorEvent)
    MR_DISABLED_MODES(kind::kInitEvent) MR_DISABLED_MODES(kind::kBackgroundEvent)
    MR_DISABLED_MODES(kind::kExternalTriggerOccurredEvent) MR_DISABLED_MODES(kind::kInternalTriggerOccurredEvent)
    MR_DISABLED_MODES(kind::kDataWriteCompletedEvent)
#undef MR_DISABLED_MODES
    {kind::kRunnable, kind::kDataAccessPoint, 0, "DATA-READ-ACCESSS", "VARIABLE-ACCESS"},
    {kind::kRunnable, kind::kDataAccessPoint, 1, "DATA-WRITE-ACCESSS", "VARIABLE-ACCESS"},
    {kind::kRunnable, kind::kDataAccessPoint, 2, "DATA-SEND-POINTS", "VARIABLE-ACCESS"},
    {kind::kRunnable, kind::kDataAccessPoint, 3, "DATA-RECEIVE-POINT-BY-ARGUMENTS", "VARIABLE-ACCESS"},
    {kind::kRunnable, kind::kDataAccessPoint, 4, "DATA-RECEIVE-POINT-BY-VALUES", "VARIABLE-ACCESS"},
    {kind::kRunnable, kind::kDataAccessPoint, -1, "DATA-READ-ACCESSS", "VARIABLE-ACCESS"},
    {kind::kRunnable, kind::kModeSwitchPoint, -1, "MODE-SWITCH-POINTS", "MODE-SWITCH-POINT"},
    {kind::kRunnable, kind::kServerCallPoint, 2, "SERVER-CALL-POINTS", "ASYNCHRONOUS-SERVER-CALL-POINT"},
    {kind::kRunnable, kind::kServerCallPoint, -1, "SERVER-CALL-POINTS", "SYNCHRONOUS-SERVER-CALL-POINT"},
    {kind::kRunnable, kind::kAsyncServerCallResultPoint, -1, "ASYNCHRONOUS-SERVER-CALL-RESULT-POINTS",
     "ASYNCHRONOUS-SERVER-CALL-RESULT-POINT"},
    {kind::kRunnable, kind::kInternalTriggeringPoint, -1, "INTERNAL-TRIGGERING-POINTS", "INTERNAL-TRIGGERING-POINT"},
    // a runnable's reading of a received or sent mode and its raising of an external trigger
    // (no names of their own; the port reference picks the instance reference's side)
    {kind::kRunnable, kind::kModeAccessPoint, -1, "MODE-ACCESS-POINTS", "MODE-ACCESS-POINT"},
    {kind::kRunnable, kind::kExternalTriggeringPoint, -1, "EXTERNAL-TRIGGERING-POINTS", "EXTERNAL-TRIGGERING-POINT"},
    // the events a runnable waits for, and the reasons its activations tell
    {kind::kRunnable, kind::kWaitPoint, -1, "WAIT-POINTS", "WAIT-POINT"},
    {kind::kRunnable, kind::kActivationReason, -1, "ACTIVATION-REASONS", "EXECUTABLE-ENTITY-ACTIVATION-REASON"},
    {kind::kPortInterface, kind::kDataElement, -1, "DATA-ELEMENTS", "VARIABLE-DATA-PROTOTYPE"},
    {kind::kPortInterface, kind::kDataElement, -1, "NV-DATAS", "VARIABLE-DATA-PROTOTYPE", 5},  // NV data interfaces
    {kind::kPortInterface, kind::kOperation, -1, "OPERATIONS", "CLIENT-SERVER-OPERATION"},
    {kind::kPortInterface, kind::kApplicationError, -1, "POSSIBLE-ERRORS", "APPLICATION-ERROR"},
    {kind::kPortInterface, kind::kParameterDataPrototype, -1, "PARAMETERS", "PARAMETER-DATA-PROTOTYPE"},
    {kind::kPortInterface, kind::kTrigger, -1, "TRIGGERS", "TRIGGER"},
    {kind::kPortInterface, kind::kModeDeclarationGroupPrototype, -1, "", "MODE-GROUP"},
    {kind::kOperation, kind::kArgument, -1, "ARGUMENTS", "ARGUMENT-DATA-PROTOTYPE"},
    // port interface mapping sets: a mapping of the interface kind's form (sub-kind 2, 4, 6; any
    // other is a variable and parameter mapping), its data prototype mappings and what they hold
    {kind::kPortInterfaceMappingSet, kind::kPortInterfaceMapping, 2, "PORT-INTERFACE-MAPPINGS", "CLIENT-SERVER-INTERFACE-MAPPING"},
    {kind::kPortInterfaceMappingSet, kind::kPortInterfaceMapping, 4, "PORT-INTERFACE-MAPPINGS", "MODE-INTERFACE-MAPPING"},
    {kind::kPortInterfaceMappingSet, kind::kPortInterfaceMapping, 6, "PORT-INTERFACE-MAPPINGS", "TRIGGER-INTERFACE-MAPPING"},
    {kind::kPortInterfaceMappingSet, kind::kPortInterfaceMapping, -1, "PORT-INTERFACE-MAPPINGS",
     "VARIABLE-AND-PARAMETER-INTERFACE-MAPPING"},
    {kind::kPortInterfaceMapping, kind::kDataPrototypeMapping, -1, "DATA-MAPPINGS", "DATA-PROTOTYPE-MAPPING"},
    {kind::kPortInterfaceMapping, kind::kOperationMapping, -1, "OPERATION-MAPPINGS", "CLIENT-SERVER-OPERATION-MAPPING"},
    {kind::kOperationMapping, kind::kDataPrototypeMapping, -1, "ARGUMENT-MAPPINGS", "DATA-PROTOTYPE-MAPPING"},
    {kind::kPortInterfaceMapping, kind::kTriggerMapping, -1, "TRIGGER-MAPPINGS", "TRIGGER-MAPPING"},
    {kind::kPortInterfaceMapping, kind::kModeGroupMapping, -1, "", "MODE-MAPPING"},
    {kind::kDataPrototypeMapping, kind::kSubElementMapping, -1, "SUB-ELEMENT-MAPPINGS", "SUB-ELEMENT-MAPPING"},
    {kind::kDataPrototypeMapping, kind::kTextTableMapping, -1, "TEXT-TABLE-MAPPINGS", "TEXT-TABLE-MAPPING"},
    {kind::kSubElementMapping, kind::kTextTableMapping, -1, "TEXT-TABLE-MAPPINGS", "TEXT-TABLE-MAPPING"},
    {kind::kTextTableMapping, kind::kTextTableValuePair, -1, "VALUE-PAIRS", "TEXT-TABLE-VALUE-PAIR"},
    {kind::kModeDeclarationGroup, kind::kModeDeclaration, -1, "MODE-DECLARATIONS", "MODE-DECLARATION"},
    {kind::kCompuMethod, kind::kCompuContent, 0, "", "COMPU-PHYS-TO-INTERNAL"},
    {kind::kCompuMethod, kind::kCompuContent, -1, "", "COMPU-INTERNAL-TO-PHYS"},
    {kind::kCompuContent, kind::kCompuScale, -1, "COMPU-SCALES", "COMPU-SCALE"},
    {kind::kDataType, kind::kAxis, -1, SWDDP "SW-CALPRM-AXIS-SET", "SW-CALPRM-AXIS"},
    {kind::kConstant, kind::kArrayElementValue, -1, "VALUE-SPEC/ARRAY-VALUE-SPECIFICATION/ELEMENTS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kConstant, kind::kRecordElementValue, -1, "VALUE-SPEC/RECORD-VALUE-SPECIFICATION/FIELDS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kConstant, kind::kArrayElementValue, -1,
     "VALUE-SPEC/NUMERICAL-RULE-BASED-VALUE-SPECIFICATION/RULE-BASED-VALUES/ARGUMENTSS/RULE-ARGUMENTS", "V",
     kRuleBasedValueParent},
    // a new value of a composite rule is an array until its kind is set
    {kind::kConstant, kind::kArrayElementValue, -1, "VALUE-SPEC/COMPOSITE-RULE-BASED-VALUE-SPECIFICATION/ARGUMENTS",
     "ARRAY-VALUE-SPECIFICATION", kCompositeRuleParent},
    // the elements of an array or record value of a blueprint init value
    {kind::kBlueprintInitValue, kind::kArrayElementValue, -1, "VALUE/ARRAY-VALUE-SPECIFICATION/ELEMENTS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kBlueprintInitValue, kind::kRecordElementValue, -1, "VALUE/RECORD-VALUE-SPECIFICATION/FIELDS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kArrayElementValue, kind::kArrayElementValue, -1, "ELEMENTS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kArrayElementValue, kind::kRecordElementValue, -1, "FIELDS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kRecordElementValue, kind::kArrayElementValue, -1, "ELEMENTS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kRecordElementValue, kind::kRecordElementValue, -1, "FIELDS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kImplementationRecordElement, kind::kSubRecordElement, -1, "SUB-ELEMENTS", "IMPLEMENTATION-DATA-TYPE-ELEMENT"},
    {kind::kEcuProject, kind::kObservedFile, -1, "ADMIN-DATA/SDGS", "SDG"},
    {kind::kEcuProject, kind::kTriggerToSignalMapping, -1, "MAPPINGS/SYSTEM-MAPPING/DATA-MAPPINGS", "TRIGGER-TO-SIGNAL-MAPPING"},
    {kind::kEcuProject, kind::kDataElementInstance, 1, "MAPPINGS/SYSTEM-MAPPING/DATA-MAPPINGS",
     "SENDER-RECEIVER-TO-SIGNAL-GROUP-MAPPING"},
    {kind::kEcuProject, kind::kDataElementInstance, 2, "MAPPINGS/SYSTEM-MAPPING/DATA-MAPPINGS",
     "SENDER-RECEIVER-COMPOSITE-ELEMENT-TO-SIGNAL-MAPPING"},
    {kind::kEcuProject, kind::kDataElementInstance, -1, "MAPPINGS/SYSTEM-MAPPING/DATA-MAPPINGS",
     "SENDER-RECEIVER-TO-SIGNAL-MAPPING"},
    {kind::kEcuProject, kind::kOperationSignalMapping, -1, "MAPPINGS/SYSTEM-MAPPING/DATA-MAPPINGS",
     "CLIENT-SERVER-TO-SIGNAL-MAPPING"},
    // the element mappings of a signal group mapping (parent sub-kind 1)
    {kind::kDataElementInstance, kind::kRecordElementSignalMapping, -1,
     "TYPE-MAPPING/SENDER-REC-RECORD-TYPE-MAPPING/RECORD-ELEMENT-MAPPINGS", "SENDER-REC-RECORD-ELEMENT-MAPPING", 1},
    {kind::kDataElementInstance, kind::kArrayElementSignalMapping, -1,
     "TYPE-MAPPING/SENDER-REC-ARRAY-TYPE-MAPPING/ARRAY-ELEMENT-MAPPINGS", "SENDER-REC-ARRAY-ELEMENT-MAPPING", 1},
    // the element mappings of a composite element mapped onto one signal (parent sub-kind 2)
    {kind::kDataElementInstance, kind::kRecordElementSignalMapping, -1,
     "TYPE-MAPPING/SENDER-REC-RECORD-TYPE-MAPPING/RECORD-ELEMENT-MAPPINGS", "SENDER-REC-RECORD-ELEMENT-MAPPING", 2},
    {kind::kDataElementInstance, kind::kArrayElementSignalMapping, -1,
     "TYPE-MAPPING/SENDER-REC-ARRAY-TYPE-MAPPING/ARRAY-ELEMENT-MAPPINGS", "SENDER-REC-ARRAY-ELEMENT-MAPPING", 2},
    // an element mapping of a record or an array element that is itself a record or an array
    {kind::kRecordElementSignalMapping, kind::kRecordElementSignalMapping, -1,
     "COMPLEX-TYPE-MAPPING/SENDER-REC-RECORD-TYPE-MAPPING/RECORD-ELEMENT-MAPPINGS", "SENDER-REC-RECORD-ELEMENT-MAPPING"},
    {kind::kRecordElementSignalMapping, kind::kArrayElementSignalMapping, -1,
     "COMPLEX-TYPE-MAPPING/SENDER-REC-ARRAY-TYPE-MAPPING/ARRAY-ELEMENT-MAPPINGS", "SENDER-REC-ARRAY-ELEMENT-MAPPING"},
    {kind::kArrayElementSignalMapping, kind::kRecordElementSignalMapping, -1,
     "COMPLEX-TYPE-MAPPING/SENDER-REC-RECORD-TYPE-MAPPING/RECORD-ELEMENT-MAPPINGS", "SENDER-REC-RECORD-ELEMENT-MAPPING"},
    {kind::kArrayElementSignalMapping, kind::kArrayElementSignalMapping, -1,
     "COMPLEX-TYPE-MAPPING/SENDER-REC-ARRAY-TYPE-MAPPING/ARRAY-ELEMENT-MAPPINGS", "SENDER-REC-ARRAY-ELEMENT-MAPPING"},
    // the post-build conditions a data mapping holds under (the mappings of predefined variants)
    {kind::kDataElementInstance, kind::kVariationPoint, -1, "", "VARIATION-POINT"},
    {kind::kOperationSignalMapping, kind::kVariationPoint, -1, "", "VARIATION-POINT"},
    // the text tables of a signal mapping (parent sub-kind 0) and of a record element mapping:
    // sub-kind 0 sender to signal, 1 signal to receiver
    {kind::kDataElementInstance, kind::kTextTableMapping, 1, "", "SIGNAL-TO-RECEIVER-TEXT-TABLE-MAPPING", 0},
    {kind::kDataElementInstance, kind::kTextTableMapping, -1, "", "SENDER-TO-SIGNAL-TEXT-TABLE-MAPPING", 0},
    {kind::kRecordElementSignalMapping, kind::kTextTableMapping, 1, "", "SIGNAL-TO-RECEIVER-TEXT-TABLE-MAPPING"},
    {kind::kRecordElementSignalMapping, kind::kTextTableMapping, -1, "", "SENDER-TO-SIGNAL-TEXT-TABLE-MAPPING"},
    // NV block components: their descriptors, each with its RAM and ROM block, the blocks' init
    // values (one tag per value kind) and the descriptor's data mappings
    {kind::kComponentType, kind::kNvBlockDescriptor, -1, "NV-BLOCK-DESCRIPTORS", "NV-BLOCK-DESCRIPTOR", 272},
    {kind::kNvBlockDescriptor, kind::kNvBlockDescriptorPart, 1, "", "ROM-BLOCK"},
    {kind::kNvBlockDescriptor, kind::kNvBlockDescriptorPart, -1, "", "RAM-BLOCK"},
    {kind::kNvBlockDescriptor, kind::kNvDataMapping, -1, "NV-BLOCK-DATA-MAPPINGS", "NV-BLOCK-DATA-MAPPING"},
    MR_INIT_VALUE(kind::kNvBlockDescriptorPart, -1)
    {kind::kDataTypeMappingSet, kind::kDataTypeMap, -1, "DATA-TYPE-MAPS", "DATA-TYPE-MAP"},
    {kind::kDataTypeMappingSet, kind::kModeRequestTypeMap, -1, "MODE-REQUEST-TYPE-MAPS", "MODE-REQUEST-TYPE-MAP"},
    {kind::kPackageableKind270, kind::kConstantMapping, -1, "MAPPINGS", "CONSTANT-SPECIFICATION-MAPPING"},
    {kind::kBlueprintMappingSet, kind::kBlueprintMapping, -1, "BLUEPRINT-MAPS", "PORT-PROTOTYPE-BLUEPRINT-MAPPING"},
    {kind::kPostBuildVariantCriterionValueSet, kind::kPostBuildVariantCriterionValue, -1,
     "POST-BUILD-VARIANT-CRITERION-VALUES", "POST-BUILD-VARIANT-CRITERION-VALUE"},
    {kind::kVariationPoint, kind::kPostBuildVariantCondition, -1, "POST-BUILD-VARIANT-CONDITIONS", "POST-BUILD-VARIANT-CONDITION"},
    {kind::kComponentType, kind::kIncludedDataTypeSet, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/INCLUDED-DATA-TYPE-SETS",
     "INCLUDED-DATA-TYPE-SET"},
    {kind::kSenderReceiverComSpec, kind::kNetworkRepresentation, -1, "", "NETWORK-REPRESENTATION"},
    {kind::kPortPrototype, kind::kSenderReceiverComSpec, 0, "PROVIDED-COM-SPECS", "NONQUEUED-SENDER-COM-SPEC"},
    {kind::kPortPrototype, kind::kSenderReceiverComSpec, -1, "REQUIRED-COM-SPECS", "NONQUEUED-RECEIVER-COM-SPEC"},
    // com specs of ports typed by NV data interfaces: sub-kind 2 provided, 3 required
    {kind::kPortPrototype, kind::kSenderReceiverComSpec, 2, "PROVIDED-COM-SPECS", "NV-PROVIDE-COM-SPEC"},
    {kind::kPortPrototype, kind::kSenderReceiverComSpec, 3, "REQUIRED-COM-SPECS", "NV-REQUIRE-COM-SPEC"},
    // com specs of queued data elements: sub-kind 4 provided, 5 required
    {kind::kPortPrototype, kind::kSenderReceiverComSpec, 4, "PROVIDED-COM-SPECS", "QUEUED-SENDER-COM-SPEC"},
    {kind::kPortPrototype, kind::kSenderReceiverComSpec, 5, "REQUIRED-COM-SPECS", "QUEUED-RECEIVER-COM-SPEC"},
    {kind::kPortPrototype, kind::kCalibrationComSpec, 0, "PROVIDED-COM-SPECS", "PARAMETER-PROVIDE-COM-SPEC"},
    {kind::kPortPrototype, kind::kCalibrationComSpec, -1, "REQUIRED-COM-SPECS", "PARAMETER-REQUIRE-COM-SPEC"},
    {kind::kPortPrototype, kind::kClientServerComSpec, 0, "PROVIDED-COM-SPECS", "SERVER-COM-SPEC"},
    {kind::kPortPrototype, kind::kClientServerComSpec, -1, "REQUIRED-COM-SPECS", "CLIENT-COM-SPEC"},
    {kind::kPortPrototype, kind::kModeSwitchComSpec, 0, "PROVIDED-COM-SPECS", "MODE-SWITCH-SENDER-COM-SPEC"},
    {kind::kPortPrototype, kind::kModeSwitchComSpec, -1, "REQUIRED-COM-SPECS", "MODE-SWITCH-RECEIVER-COM-SPEC"},
    {kind::kComponentType, kind::kPortApiOption, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/PORT-API-OPTIONS",
     "PORT-API-OPTION"},
    // service needs in the internal behaviour, and the assignments of a need (the need kinds
    // fall back to the service dependency's rules)
#define MR_NEED_RULE(k, tag) \
  {kind::kComponentType, k, -1, "INTERNAL-BEHAVIORS/SWC-INTERNAL-BEHAVIOR/SERVICE-DEPENDENCYS", "SWC-SERVICE-DEPENDENCY"},
    MR_SERVICE_NEEDS(MR_NEED_RULE)
#undef MR_NEED_RULE
    {kind::kServiceDependency, kind::kRoleBasedPortAssignment, -1, "ASSIGNED-PORTS", "ROLE-BASED-PORT-ASSIGNMENT"},
    {kind::kNvBlockDescriptor, kind::kRoleBasedPortAssignment, -1, "CLIENT-SERVER-PORTS", "ROLE-BASED-PORT-ASSIGNMENT"},
    {kind::kServiceDependency, kind::kRoleBasedDataAssignment, -1, "ASSIGNED-DATAS", "ROLE-BASED-DATA-ASSIGNMENT"},
    {kind::kPortApiOption, kind::kPortDefinedArgumentValue, -1, "PORT-ARG-VALUES", "PORT-DEFINED-ARGUMENT-VALUE"},
    // transformation com spec props: receivers (parent sub-kind 1) and both client/server forms
    {kind::kSenderReceiverComSpec, kind::kTransformationComSpecProps, 1, "TRANSFORMATION-COM-SPEC-PROPSS",
     "END-TO-END-TRANSFORMATION-COM-SPEC-PROPS", 1},
    {kind::kSenderReceiverComSpec, kind::kTransformationComSpecProps, -1, "TRANSFORMATION-COM-SPEC-PROPSS",
     "USER-DEFINED-TRANSFORMATION-COM-SPEC-PROPS", 1},
    {kind::kClientServerComSpec, kind::kTransformationComSpecProps, 1, "TRANSFORMATION-COM-SPEC-PROPSS",
     "END-TO-END-TRANSFORMATION-COM-SPEC-PROPS"},
    {kind::kClientServerComSpec, kind::kTransformationComSpecProps, -1, "TRANSFORMATION-COM-SPEC-PROPSS",
     "USER-DEFINED-TRANSFORMATION-COM-SPEC-PROPS"},
    // port groups of component types and ECU compositions, their members, and PNC mappings
    {kind::kComponentType, kind::kPortGroup, -1, "PORT-GROUPS", "PORT-GROUP"},
    {kind::kEcuSwComposition, kind::kPortGroup, -1, "PORT-GROUPS", "PORT-GROUP"},
    {kind::kPortGroup, kind::kPortGroupOuterPort, -1, "OUTER-PORTS", "PORT-PROTOTYPE-REF-CONDITIONAL"},
    {kind::kPortGroup, kind::kPortGroupInnerGroup, -1, "INNER-GROUP-IREFS", "INNER-GROUP-IREF"},
    {kind::kEcuProject, kind::kPncMapping, -1, "MAPPINGS/SYSTEM-MAPPING/PNC-MAPPINGS", "PNC-MAPPING"},
    {kind::kPncMapping, kind::kPncPortGroupRef, -1, "VFC-IREFS", "VFC-IREF"},
    {kind::kPortPrototypeBlueprint, kind::kBlueprintInitValue, -1, "INIT-VALUES", "PORT-PROTOTYPE-BLUEPRINT-INIT-VALUE"},
    {kind::kDataType, kind::kApplicationRecordElement, -1, "ELEMENTS", "APPLICATION-RECORD-ELEMENT"},
    {kind::kDataType, kind::kImplementationRecordElement, -1, "SUB-ELEMENTS", "IMPLEMENTATION-DATA-TYPE-ELEMENT"},
    {kind::kEndToEndProtectionSet, kind::kEndToEndConnection, -1, "END-TO-END-PROTECTIONS", "END-TO-END-PROTECTION"},
    {kind::kEndToEndConnection, kind::kEndToEndDataId, -1, "END-TO-END-PROFILE/DATA-IDS", "DATA-ID"},
    // Variation points: the elements whose post-build variant conditions the variation point page edits.
    {kind::kDataElement, kind::kVariationPoint, -1, "", "VARIATION-POINT"},
    {kind::kOperation, kind::kVariationPoint, -1, "", "VARIATION-POINT"},
    {kind::kConnector, kind::kVariationPoint, -1, "", "VARIATION-POINT"},
    // data type dialogs: a data type's invalid value, one tag per value kind
    {kind::kDataType, kind::kInvalidValueSpec, 0, SWDDP "INVALID-VALUE", "TEXT-VALUE-SPECIFICATION"},
    {kind::kDataType, kind::kInvalidValueSpec, 1, SWDDP "INVALID-VALUE", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kDataType, kind::kInvalidValueSpec, 2, SWDDP "INVALID-VALUE", "ARRAY-VALUE-SPECIFICATION"},
    {kind::kDataType, kind::kInvalidValueSpec, 3, SWDDP "INVALID-VALUE", "RECORD-VALUE-SPECIFICATION"},
    {kind::kDataType, kind::kInvalidValueSpec, 4, SWDDP "INVALID-VALUE", "CONSTANT-REFERENCE"},
    {kind::kDataType, kind::kInvalidValueSpec, -1, SWDDP "INVALID-VALUE", "APPLICATION-VALUE-SPECIFICATION"},
    // the elements of an array or record invalid value
    {kind::kInvalidValueSpec, kind::kArrayElementValue, -1, "ELEMENTS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kInvalidValueSpec, kind::kRecordElementValue, -1, "FIELDS", "NUMERICAL-VALUE-SPECIFICATION"},
    // the init value of a sender/receiver com spec, one tag per value kind, and its elements
    MR_INIT_VALUE(kind::kSenderReceiverComSpec, -1)
    MR_VALUE_KINDS(kind::kSenderReceiverComSpec, kind::kRamBlockInitValueSpec, MR_RAM_BLOCK_INIT, -1)
    // calibration com specs and parameters, and per-instance memories typed by a data type (1)
    MR_INIT_VALUE(kind::kCalibrationComSpec, -1)
    MR_INIT_VALUE(kind::kCalibrationParameter, -1)
    MR_INIT_VALUE(kind::kPerInstanceMemory, 1)
    MR_INIT_VALUE(kind::kInterRunnableVariable, -1)
    // an I-signal's init value, and the invalid value of its network representation
    MR_INIT_VALUE(kind::kMappedSignal, 0)
    MR_VALUE_KINDS(kind::kMappedSignal, kind::kInvalidValueSpec,
                   "NETWORK-REPRESENTATION-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/INVALID-VALUE", 0)
    {kind::kInitValueSpec, kind::kArrayElementValue, -1, "ELEMENTS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kInitValueSpec, kind::kRecordElementValue, -1, "FIELDS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kRamBlockInitValueSpec, kind::kArrayElementValue, -1, "ELEMENTS", "NUMERICAL-VALUE-SPECIFICATION"},
    {kind::kRamBlockInitValueSpec, kind::kRecordElementValue, -1, "FIELDS", "NUMERICAL-VALUE-SPECIFICATION"},
};
#undef MR_INIT_VALUE
#undef MR_VALUE_KINDS

const ReferenceListRole kReferenceListRoles[] = {
    {kind::kComponentType, kComponentMappingSetsRole},
    {kind::kNvBlockDescriptor, kNvBlockMappingSetsRole},
    {kind::kDataTransformation, kTransformerChainRole},
    {kind::kIncludedDataTypeSet, kIncludedDataTypesRole},
    {kind::kOperation, kPossibleErrorsRole},
    {kind::kSubElementMapping, kFirstSubElementContextRole},
    {kind::kSubElementMapping, kSecondSubElementContextRole},
    {kind::kSignalGroup, kSignalGroupSignalsRole},
    {kind::kSignalTriggering, kSignalTriggeringPortsRole},
    {kind::kDiagEventNeed, kInhibitingSecondaryFidsRole},
    {kind::kDiagEventNeed, kDeferringFidsRole},
    {kind::kObdRatioNeed, kUsedSecondaryFidsRole},
    {kind::kPncMapping, kPncPduGroupsRole},
    {kind::kPncMapping, kPncPredefinedVariantsRole},
};

std::vector<RoleRule> MakeRoleRules() {
  std::vector<RoleRule> r;
  for (int k : {1, 4, 5}) r.push_back({kind::kPortInterface, k, ISenderReceiverInterfaceRole::kIid});
  r.push_back({kind::kPortInterface, 2, IClientServerInterfaceRole::kIid});
  r.push_back({kind::kPortInterface, 3, ICalibrationInterfaceRole::kIid});
  r.push_back({kind::kPortInterface, 6, ITriggerInterfaceRole::kIid});
  r.push_back({kind::kDataElement, -1, IDataElementExtRole::kIid});
  r.push_back({kind::kParameterDataPrototype, -1, IParameterPrototypeExtRole::kIid});
  r.push_back({kind::kModeDeclarationGroup, -1, IModeGroupExtRole::kIid});
  r.push_back({kind::kModeDeclaration, -1, IModeDeclarationExtRole::kIid});
  r.push_back({kind::kSubElementMapping, -1, IInstanceRefPath::kIid});
  for (int k : {kind::kApplicationComponentKind, kind::kSensorActuatorComponentKind, kind::kServiceComponentKind,
                kind::kNvBlockComponentKind}) {
    r.push_back({k, -1, IAtomicComponentKind::kIid});
  }
  r.push_back({kind::kPortPrototype, -1, IPortDirectionRole::kIid});
  r.push_back({kind::kPortPrototype, -1, IPortOption::kIid});
  r.push_back({kind::kPortPrototypeBlueprint, -1, IBlueprintPortMaker::kIid});
  r.push_back({kind::kConnector, -1, ICompositionConnector::kIid});
  // A port terminator names a connector end (port and context) as a connector does.
  r.push_back({kind::kPortTerminator, -1, ICompositionConnector::kIid});
  r.push_back({kind::kEcuSwComposition, -1, IConnectorComposition::kIid});
  // A composition's kind object holds its structure: connectors, terminators, diagram streams.
  r.push_back({kind::kCompositionKind, -1, IConnectorComposition::kIid});
  r.push_back({kind::kEcuSwComposition, -1, IMappingOwner::kIid});
  r.push_back({kind::kSignal, -1, IEcuSignal::kIid});
  r.push_back({kind::kSignalGroup, -1, IEcuSignal::kIid});
  r.push_back({kind::kSignalPlacement, -1, IMappedSignalEntry::kIid});
  r.push_back({kind::kComponentType, -1, IMappingHolder::kIid});
  r.push_back({kind::kDataTypeDetail64, -1, IRecordRole::kIid});
  r.push_back({kind::kDataTypeDetail64, -1, IApplicationRecordDetail::kIid});
  r.push_back({kind::kStructureDetail, -1, IRecordRole::kIid});
  r.push_back({kind::kDataTypeDetail65, -1, IUnionDetail::kIid});
  r.push_back({kind::kApplicationArrayDetail, -1, IArrayDetail::kIid});
  r.push_back({kind::kImplementationArrayDetail, -1, IArrayDetail::kIid});
  r.push_back({kind::kRecordElementValue, -1, IElementPosition::kIid});
  for (int k : {kind::kConstant, kind::kRecordElementValue, kind::kArrayElementValue})
    r.push_back({k, -1, IValueSpecification::kIid});
  r.push_back({kind::kInvalidValueSpec, -1, IValueSpecification::kIid});  // data type dialogs
  r.push_back({kind::kInitValueSpec, -1, IValueSpecification::kIid});
  r.push_back({kind::kRamBlockInitValueSpec, -1, IValueSpecification::kIid});
  r.push_back({kind::kBlueprintInitValue, -1, IValueSpecification::kIid});  // its VALUE
  return r;
}

}  // namespace

std::span<const KindInfo> AllKinds() { return kKinds; }

const KindInfo* FindKind(int id) {
  static const std::vector<const KindInfo*> table = [] {
    std::vector<const KindInfo*> t(kind::kIdLimit, nullptr);
    for (const auto& k : kKinds) t[k.id] = &k;
    return t;
  }();
  if (id < 0 || id >= static_cast<int>(table.size())) return nullptr;
  return table[id];
}

QString KindName(int id) {
  const KindInfo* k = FindKind(id);
  return k ? QString::fromLatin1(k->kindName) : QStringLiteral("Element");
}

bool IsPackageableKind(int id) {
  const KindInfo* k = FindKind(id);
  return k && k->packageable;
}

std::span<const TagRule> TagRules() { return kTagRules; }

namespace {
// The rows of a rule table by their tag's name id, in table order: the element walk of a load
// asks for every element, and a scan of the table comparing each row's tag text would measure
// every tag's length on every call.
class RowsByTag {
 public:
  template <class TagOf>
  RowsByTag(std::size_t rows, const TagOf& tagOf) {
    for (std::size_t i = 0; i < rows; ++i) rows_[xml::Names::Intern(tagOf(i))].push_back(static_cast<std::uint16_t>(i));
  }
  std::span<const std::uint16_t> Of(xml::NameId tag) const {
    const auto it = rows_.find(tag);
    return it == rows_.end() ? std::span<const std::uint16_t>() : std::span<const std::uint16_t>(it->second);
  }

 private:
  std::unordered_map<xml::NameId, std::vector<std::uint16_t>> rows_;
};
}  // namespace

Classification Classify(const xml::DocTree& doc, xml::NodeId node) {
  Classification c;
  std::string_view tag = doc.TagName(node);
  if (IsTransparentTag(tag)) {
    c.transparent = true;
    return c;
  }
  std::string_view container;
  xml::NodeId p = doc.Parent(node);
  if (p != xml::kNoNode && p != doc.DocumentNode()) container = doc.TagName(p);
  static const RowsByTag rulesByTag(std::size(kTagRules), [](std::size_t i) { return kTagRules[i].tag; });
  for (const std::uint16_t i : rulesByTag.Of(doc.Tag(node))) {
    const TagRule& r = kTagRules[i];
    if (r.container && container != r.container) continue;
    c.kind = r.kind;
    c.subKind = r.subKind;
    break;
  }
  if (c.kind == kind::kDataType) {
    static const xml::NameId catName = xml::Names::Intern("CATEGORY");
    xml::NodeId cat = doc.FirstChildElement(node, catName);
    if (cat != xml::kNoNode) {
      std::string text = doc.ElementText(cat);
      bool app = tag != "IMPLEMENTATION-DATA-TYPE";
      for (const auto& f : kCategoryForms) {
        if (text == f.text && (std::string_view(f.tag) == "IMPLEMENTATION-DATA-TYPE") != app &&
            (f.category != 13 || tag == "APPLICATION-ARRAY-DATA-TYPE") &&
            (f.category != 15 || tag == "APPLICATION-RECORD-DATA-TYPE")) {
          c.subKind = f.category;
          break;
        }
      }
      if (app && tag == "APPLICATION-PRIMITIVE-DATA-TYPE") {
        if (text == "RES_AXIS") c.subKind = 20;
        if (text == "MAP" || text == "CUBOID" || text == "CUBE_4" || text == "CUBE_5" || text == "VAL_BLK")
          c.subKind = 21;
      }
    }
  } else if (c.kind == kind::kImplementationRecordElement) {
    // An implementation element is a member of a structure or union, the element of an array,
    // or a member of an element; its own CATEGORY gives its category.
    static const xml::NameId catName = xml::Names::Intern("CATEGORY");
    xml::NodeId g = p != xml::kNoNode ? doc.Parent(p) : xml::kNoNode;
    std::string gcat;
    if (g != xml::kNoNode && g != doc.DocumentNode()) {
      xml::NodeId gc = doc.FirstChildElement(g, catName);
      if (gc != xml::kNoNode) gcat = doc.ElementText(gc);
      if (gcat == "ARRAY") c.kind = kind::kArrayDetail;
      else if (gcat == "UNION") c.kind = kind::kUnionElement;
      else if (doc.TagName(g) == "IMPLEMENTATION-DATA-TYPE-ELEMENT") c.kind = kind::kSubRecordElement;
    }
    xml::NodeId cat = doc.FirstChildElement(node, catName);
    c.subKind = -1;
    if (cat != xml::kNoNode) {
      std::string text = doc.ElementText(cat);
      for (const auto& f : kCategoryForms)
        if (text == f.text && std::string_view(f.tag) == "IMPLEMENTATION-DATA-TYPE") c.subKind = f.category;
    }
  } else if (c.kind == kind::kServiceDependency) {
    // A service dependency is a need of the kind of its SERVICE-NEEDS element.
    static const xml::NameId needsName = xml::Names::Intern("SERVICE-NEEDS");
    xml::NodeId needs = doc.FirstChildElement(node, needsName);
    xml::NodeId need = needs == xml::kNoNode ? xml::kNoNode : doc.FirstChildElement(needs);
    if (need != xml::kNoNode) {
      std::string_view needTag = doc.TagName(need);
      for (const auto& f : kServiceNeedForms)
        if (needTag == f.tag) c.kind = f.kind;
    }
  } else if (c.kind == kind::kComponentType && c.subKind == 77) {
    static const xml::NameId catName = xml::Names::Intern("CATEGORY");
    xml::NodeId cat = doc.FirstChildElement(node, catName);
    if (cat != xml::kNoNode && doc.ElementText(cat) == "ECU_SW_COMPOSITION") c = {kind::kEcuSwComposition, -1, false};
  } else if (c.kind == kind::kComponentType && (tag == kEcuAbstractionTag || tag == kComplexDriverTag)) {
    if (ToolTextOf(doc, node, kServiceLayerKey).trimmed() == u"true") c.subKind = kind::kServiceComponentKind;
  }
  return c;
}

bool IsUnnamedKindTag(std::string_view tag) {
  for (const auto& r : kUnnamedRules)
    if (tag == r.tag) return true;
  for (const char* t : kValueSpecTags)
    if (tag == t) return true;
  return tag == "SDG" || tag == "V" || tag == "VT";
}

Classification ClassifyUnnamed(const xml::DocTree& doc, xml::NodeId node) {
  Classification c;
  c.kind = -1;
  std::string_view tag = doc.TagName(node);
  xml::NodeId p = doc.Parent(node);
  std::string_view parent = (p != xml::kNoNode && p != doc.DocumentNode()) ? doc.TagName(p) : std::string_view();
  xml::NodeId g = p != xml::kNoNode && p != doc.DocumentNode() ? doc.Parent(p) : xml::kNoNode;
  std::string_view grand = (g != xml::kNoNode && g != doc.DocumentNode()) ? doc.TagName(g) : std::string_view();
  if (tag == "V" || tag == "VT") {
    // The numbers (and texts) of a constant's array value specified by rule, below
    // VALUE-SPEC/NUMERICAL-RULE-BASED-VALUE-SPECIFICATION/RULE-BASED-VALUES/ARGUMENTSS/RULE-ARGUMENTS.
    static const char* const kAbove[] = {"RULE-ARGUMENTS", "ARGUMENTSS", "RULE-BASED-VALUES",
                                         kRuleBasedValueTag.data(), "VALUE-SPEC", "CONSTANT-SPECIFICATION"};
    xml::NodeId up = node;
    for (const char* above : kAbove) {
      up = doc.Parent(up);
      if (up == xml::kNoNode || up == doc.DocumentNode() || doc.TagName(up) != above) return c;
    }
    c.kind = kind::kArrayElementValue;
    c.subKind = tag == "V" ? 1 : 0;
    return c;
  }
  static const RowsByTag unnamedByTag(std::size(kUnnamedRules), [](std::size_t i) { return kUnnamedRules[i].tag; });
  for (const std::uint16_t i : unnamedByTag.Of(doc.Tag(node))) {
    const UnnamedRule& r = kUnnamedRules[i];
    if ((r.parent && parent != r.parent) || (r.grandParent && grand != r.grandParent)) continue;
    c.kind = r.kind;
    c.subKind = r.subKind;
    return c;
  }
  static const RowsByTag valueSpecsByTag(std::size(kValueSpecTags), [](std::size_t i) { return kValueSpecTags[i]; });
  for (const int i : valueSpecsByTag.Of(doc.Tag(node))) {
    if (parent == "FIELDS" && grand == "RECORD-VALUE-SPECIFICATION") c.kind = kind::kRecordElementValue;
    else if (parent == "ELEMENTS" && grand == "ARRAY-VALUE-SPECIFICATION") c.kind = kind::kArrayElementValue;
    else if ((parent == "ARGUMENTS" || parent == "COMPOUND-PRIMITIVE-ARGUMENTS") && grand == kCompositeRuleTag) {
      // The values of a constant's array specified by a composite rule (a rule nested in an
      // array or record value is kept as it is).
      const xml::NodeId spec = doc.Parent(g);
      const xml::NodeId holder = spec == xml::kNoNode || spec == doc.DocumentNode() ? xml::kNoNode : doc.Parent(spec);
      if (holder == xml::kNoNode || holder == doc.DocumentNode() || doc.TagName(spec) != "VALUE-SPEC" ||
          doc.TagName(holder) != "CONSTANT-SPECIFICATION")
        return c;
      c.kind = kind::kArrayElementValue;
    }
    else if (parent == "INVALID-VALUE") c.kind = kind::kInvalidValueSpec;
    else if (parent == "INIT-VALUE") c.kind = kind::kInitValueSpec;
    else if (const auto h = std::find_if(std::begin(kHeldValueHolders), std::end(kHeldValueHolders),
                                         [&](const HeldValueHolder& x) { return parent == x.holder; });
             h != std::end(kHeldValueHolders))
      c.kind = h->valueKind;
    else return c;
    c.subKind = i;
    return c;
  }
  if (tag == "SDG") {
    static const xml::NameId gid = xml::Names::Intern("GID");
    const std::string_view group = doc.Attribute(node, gid);
    for (const auto& r : kToolRecords)
      if (group == r.gid) c.kind = r.kind;
  }
  return c;
}

const char* ToolRecordGid(int k) {
  for (const auto& r : kToolRecords)
    if (r.kind == k) return r.gid;
  return nullptr;
}

bool IsServiceNeedKind(int k) { return ServiceNeedTag(k) != nullptr; }

const char* ServiceNeedTag(int k) {
  for (const auto& f : kServiceNeedForms)
    if (f.kind == k) return f.tag;
  return nullptr;
}

namespace {
const char* const kDebounceAlgorithmTags[] = {"DIAG-EVENT-DEBOUNCE-MONITOR-INTERNAL", "DIAG-EVENT-DEBOUNCE-TIME-BASED",
                                              "DIAG-EVENT-DEBOUNCE-COUNTER-BASED"};
}  // namespace

const char* DebounceAlgorithmTag(int algorithm) {
  return algorithm >= 0 && algorithm < static_cast<int>(std::size(kDebounceAlgorithmTags)) ? kDebounceAlgorithmTags[algorithm]
                                                                                          : nullptr;
}

int DebounceAlgorithmOfPath(std::string_view path) {
  if (!path.starts_with(kDebounceAlgorithmPath)) return -1;
  for (int i = 0; i < static_cast<int>(std::size(kDebounceAlgorithmTags)); ++i)
    if (path.find(kDebounceAlgorithmTags[i]) != std::string_view::npos) return i;
  return -1;
}

QString ToolTextOf(const xml::DocTree& doc, xml::NodeId node, std::string_view key) {
  static const xml::NameId gid = xml::Names::Intern("GID");
  static const xml::NameId sdg = xml::Names::Intern("SDG");
  static const xml::NameId sd = xml::Names::Intern("SD");
  const xml::NodeId sdgs = doc.Descend(node, "ADMIN-DATA/SDGS");
  for (xml::NodeId g = sdgs == xml::kNoNode ? xml::kNoNode : doc.FirstChildElement(sdgs, sdg); g != xml::kNoNode;
       g = doc.NextSiblingElement(g, sdg)) {
    if (doc.Attribute(g, gid) != kToolDataGid) continue;
    for (xml::NodeId d = doc.FirstChildElement(g, sd); d != xml::kNoNode; d = doc.NextSiblingElement(d, sd))
      if (doc.Attribute(d, gid) == key) return doc.ElementQText(d);
  }
  return {};
}

bool IsTransparentTag(std::string_view tag) {
  for (const char* t : kTransparentTags)
    if (tag == t) return true;
  return false;
}

bool IsNamedPartTag(std::string_view tag) {
  for (const char* t : kDebounceAlgorithmTags)
    if (tag == t) return true;
  return false;
}

bool IsDataTypeLike(int k) {
  return k == kind::kArrayDetail || k == kind::kImplementationRecordElement || k == kind::kSubRecordElement ||
         k == kind::kUnionElement;
}

const char* CreationTag(int kind, int subKind) {
  if (kind == kind::kDataType) {
    for (const auto& f : kCategoryForms)
      if (f.category == (subKind < 0 ? 12 : subKind)) return f.tag;
    return nullptr;
  }
  if (kind == kind::kEcuSwComposition) return "COMPOSITION-SW-COMPONENT-TYPE";
  const char* any = nullptr;
  for (const auto& r : kTagRules) {
    if (r.kind != kind) continue;
    if (r.subKind == subKind) return r.tag;
    if (!any) any = r.tag;
  }
  return any;
}

const char* CategoryText(int category) {
  for (const auto& f : kCategoryForms)
    if (f.category == category) return f.text;
  return nullptr;
}

int MemberKind(int category, bool nested) {
  if (category == 14) return kind::kArrayDetail;
  if (category == 19) return kind::kUnionElement;
  return nested ? kind::kSubRecordElement : kind::kImplementationRecordElement;
}

bool IsImplementationCategory(int category) {
  for (const auto& f : kCategoryForms)
    if (f.category == category) return std::string_view(f.tag) == "IMPLEMENTATION-DATA-TYPE";
  return false;
}

bool IsApplicationCategory(int category) {
  for (const auto& f : kCategoryForms)
    if (f.category == category) return std::string_view(f.tag).starts_with("APPLICATION-");
  return false;
}

namespace {
// The table's entries of each property, in the table's order: every property read and write
// looks its entry up, and the table holds hundreds of entries of other properties.
std::span<const PropertySpec* const> SpecsOfProperty(Prop prop) {
  static const auto byProp = [] {
    std::vector<std::vector<const PropertySpec*>> v(static_cast<std::size_t>(Prop::Count_));
    for (const auto& p : kProps) v[static_cast<std::size_t>(p.prop)].push_back(&p);
    return v;
  }();
  const auto i = static_cast<std::size_t>(prop);
  if (i >= byProp.size()) return {};
  return byProp[i];
}
}  // namespace

const PropertySpec* FindProperty(int kind, std::string_view tag, Prop prop) {
  const PropertySpec* generic = nullptr;
  const PropertySpec* asType = nullptr;
  bool typeLike = IsDataTypeLike(kind);
  // An init value is described as an invalid value is: both are value specifications.
  const int like = typeLike ? kind::kDataType
                   : IsServiceNeedKind(kind) ? kind::kServiceDependency
                   : kind == kind::kInitValueSpec || kind == kind::kRamBlockInitValueSpec ? kind::kInvalidValueSpec
                   : kind::kNone;
  for (const PropertySpec* q : SpecsOfProperty(prop)) {
    const PropertySpec& p = *q;
    if (p.tag && tag != p.tag) continue;
    if (p.kind == kind) return &p;
    if (like != kind::kNone && p.kind == like && !asType) asType = &p;
    if (p.kind == -1 && !generic) generic = &p;
  }
  return asType ? asType : generic;
}

std::span<const PropertySpec> PropertySpecs() { return kProps; }

namespace {
struct ValueHolder {
  int kind;
  const char* tag;  // nullptr: every tag of the kind
  const char* path;
};
const ValueHolder kValueHolders[] = {
    {kind::kConstant, nullptr, "VALUE-SPEC"},
    {kind::kBlueprintInitValue, nullptr, "VALUE"},
};
}  // namespace

const char* ValueHolderPath(int kind, std::string_view tag) {
  for (const ValueHolder& h : kValueHolders)
    if (h.kind == kind && (!h.tag || tag == h.tag)) return h.path;
  return nullptr;
}

std::span<const ChildRule> ChildRules() { return kChildRules; }

const ChildRule* FindChildRule(int parentKind, int childKind, int subKind, int parentSubKind) {
  // A need holds its assignments as every service dependency does.
  if (IsServiceNeedKind(parentKind)) parentKind = kind::kServiceDependency;
  const ChildRule* best = nullptr;
  int bestScore = -1;
  for (const auto& r : kChildRules) {
    if (r.parentKind != parentKind || r.childKind != childKind) continue;
    if (r.parentSubKind != -1 && r.parentSubKind != parentSubKind) continue;
    if (r.subKind != subKind && r.subKind != -1) continue;
    const int score = (r.subKind == subKind ? 2 : 0) + (r.parentSubKind != -1 ? 1 : 0);
    if (score > bestScore) {
      best = &r;
      bestScore = score;
    }
  }
  return best;
}

std::span<const ReferenceListRole> ReferenceListRoles() { return kReferenceListRoles; }

const char* HeldValueContainer(int valueKind, std::string_view parentTag) {
  for (const HeldValueHolder& h : kHeldValueHolders)
    if (h.valueKind == valueKind && parentTag == h.parentTag) return h.holder;
  return nullptr;
}

bool IsHeldValueKind(int kind) {
  return kind == kind::kInitValueSpec || kind == kind::kRamBlockInitValueSpec || kind == kind::kInvalidValueSpec;
}

bool IsUnsetByMinusOne(Prop p) {
  switch (p) {
    case Prop::MaxDeltaCounter: case Prop::MaxErrorStateInit: case Prop::MaxErrorStateInvalid:
    case Prop::MaxErrorStateValid: case Prop::MaxNoNewOrRepeatedData: case Prop::MinOkStateInit:
    case Prop::MinOkStateInvalid: case Prop::MinOkStateValid: case Prop::SyncCounterInit: case Prop::WindowSize:
      return true;
    default:
      return false;
  }
}

std::span<const RoleRule> RoleRules() {
  static const std::vector<RoleRule> rules = MakeRoleRules();
  return rules;
}

int DetailKind(int kind, int subKind) {
  if (kind == kind::kComponentType) return subKind > 0 ? subKind : 0;
  if (kind != kind::kDataType && !IsDataTypeLike(kind)) return 0;
  switch (subKind) {
    case 9: return kind::kBooleanDetail;
    case 10: return kind::kStringDetail;
    case 11: return kind::kApplicationValueDetail;
    case 12: return kind::kImplementationValueDetail;
    case 13: return kind::kApplicationArrayDetail;
    case 14: return kind::kImplementationArrayDetail;
    case 15: return kind::kDataTypeDetail64;
    case 16: return kind::kStructureDetail;
    case 17: return kind::kTypeReferenceDetail;
    case 18: return kind::kDataReferenceDetail;
    case 19: return kind::kDataTypeDetail65;
    case 20: return kind::kAxisDetail;
    case 21: return kind::kCharacteristicTableDetail;
    default: return 0;
  }
}

namespace {
// The end-to-end profiles that AUTOSAR names by the CATEGORY of END-TO-END-PROFILE; a profile
// whose category is not among them is a generic one (6).
struct E2EProfileForm {
  int profile;
  const char* category;
};
const E2EProfileForm kE2EProfileForms[] = {
    {1, "PROFILE_01"}, {2, "PROFILE_02"}, {10, "PROFILE_04"}, {11, "PROFILE_05"}, {12, "PROFILE_06"},
};
}  // namespace

int E2EProfileOfCategory(const QString& category) {
  if (category.isEmpty()) return kE2EProfileNone;
  for (const auto& f : kE2EProfileForms)
    if (category == QLatin1String(f.category)) return f.profile;
  return kE2EProfileGeneric;
}

const char* E2EProfileCategory(int profile) {
  for (const auto& f : kE2EProfileForms)
    if (f.profile == profile) return f.category;
  return nullptr;
}

bool IsValidShortName(const QString& name, int maxLength) {
  // The identifier rule of the releases that allow runs of "_" (the rule a name the user types
  // keeps); the file's own release is the validator's to judge.
  return name.size() <= maxLength && xml::IsValidIdentifier(name, xml::IdentifierRules().back().releases);
}

PropType PropertyType(Prop p) {
  static const PropType types[] = {
#define PT_TEXT PropType::Text
#define PT_INT PropType::Int
#define PT_BOOL PropType::Bool
#define PT_DOUBLE PropType::Double
#define PT_REF PropType::Ref
#define PT_INT64 PropType::Int64
#define MR_PROP(name, type) type,
#include "platform/objsrv/property_table.h"
#undef PT_TEXT
#undef PT_INT
#undef PT_BOOL
#undef PT_DOUBLE
#undef PT_REF
#undef PT_INT64
  };
  auto i = static_cast<std::size_t>(p);
  return i < std::size(types) ? types[i] : PropType::Text;
}

const char* PropertyName(Prop p) {
  static const char* const names[] = {
#define MR_PROP(name, type) #name,
#include "platform/objsrv/property_table.h"
  };
  auto i = static_cast<std::size_t>(p);
  return i < std::size(names) ? names[i] : "?";
}

}  // namespace mr::objsrv

// The macros of this file end with it (unity builds compile several files as one).
#undef MR_KIND
#undef MR_SERVICE_NEEDS
#undef SWDDP
#undef MR_NV_PROVIDE
#undef MR_ROM_BLOCK_INIT
#undef MR_RAM_BLOCK_INIT
#undef MR_PROP
