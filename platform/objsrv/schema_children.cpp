// Where the children of each kind go under a parent of each kind: the container path and tag a
// new child is made with.
#include "platform/objsrv/schema_tables.h"

namespace mr::objsrv {

namespace {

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
    MR_RUNNABLE_EVENTS(MR_DISABLED_MODES)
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
    // the values of a rule that is itself a value: an init or invalid value, a value of an array
    // or record
#define MR_RULE_VALUES(parentKind)                                                                         \
    {parentKind, kind::kArrayElementValue, -1, "RULE-BASED-VALUES/ARGUMENTSS/RULE-ARGUMENTS", "V", kRuleBasedValueParent}, \
    {parentKind, kind::kArrayElementValue, -1, "ARGUMENTS", "ARRAY-VALUE-SPECIFICATION", kCompositeRuleParent},
    MR_RULE_VALUES(kind::kInitValueSpec) MR_RULE_VALUES(kind::kRamBlockInitValueSpec) MR_RULE_VALUES(kind::kInvalidValueSpec)
    MR_RULE_VALUES(kind::kArrayElementValue) MR_RULE_VALUES(kind::kRecordElementValue)
#undef MR_RULE_VALUES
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

}  // namespace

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

}  // namespace mr::objsrv
