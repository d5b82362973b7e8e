/*
 * Maps between AUTOSAR XML and the element kinds of the model by constant tables. Classify and
 * ClassifyUnnamed go from a node to a kind and sub-kind, by tag, surroundings and CATEGORY;
 * CreationTag, CategoryText and their like go back from the numbers to the XML text. FindProperty
 * picks the row that describes a property for a kind. The tables never change, and the indexes
 * over them are built once, on first use. In most look-ups the first fitting row wins, so the
 * order of rows is part of their meaning.
 */
#include "platform/objsrv/schema.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema_tables.h"
#include "platform/xml/identifier_rule.h"

namespace mr::objsrv {

namespace {

constexpr bool KF_PACKAGEABLE = true;
constexpr bool KF_NONE = false;

// The kind table is expanded here into one KindInfo per row. Its role column must name a role
// class, since the row takes that class's kIid, which is why roles.h is needed. Row order is free
// for FindKind, which places the rows by id.
const KindInfo kKinds[] = {
#define MR_KIND(id, name, text, role, flags) {id, #name, text, role::kIid, flags},
#include "platform/objsrv/kind_table.h"
};

// Data type categories: the tag and CATEGORY text of each.
struct CategoryForm {
  // The number serves as the sub-kind of a data type and is what DetailKind switches on, so the
  // two must change together.
  int category;
  const char* tag;
  const char* text;
};
// A text alone does not settle the category: VALUE stands for 11 and 12, ARRAY for 13 and 14,
// STRUCTURE for 15 and 16. A look-up by text must therefore also weigh the tag. Category numbers
// are unique, so the way back to tag or text needs the number alone.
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

struct ServiceNeedForm {
  int kind;
  const char* tag;
};
// Expanded from the same MR_SERVICE_NEEDS list as the SERVICE-NEEDS rows of kTagRules, so a need
// added there reaches both tables.
const ServiceNeedForm kServiceNeedForms[] = {
#define MR_NEED_FORM(k, tag) {k, tag},
    MR_SERVICE_NEEDS(MR_NEED_FORM)
#undef MR_NEED_FORM
};

// Each row gives tag, container, kind and sub-kind. For one tag the rows that name a container
// must stand before the row that takes any, or they would never be reached: a
// VARIABLE-DATA-PROTOTYPE is a kDataElement only after its three special containers have failed.
// For one kind and sub-kind the first row is also the tag CreationTag writes, so ETHERNET-FRAME
// has to precede GENERIC-ETHERNET-FRAME, and APPLICATION-SW-COMPONENT-TYPE the other tags of
// sub-kind 73.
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

// A row fits when the tag and each ancestor it names agree. A tag that could mean something else
// elsewhere names its parent, as MODE-MAPPING does, and DATA-ID names its grandparent as well.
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
// Read both ways: ClassifyUnnamed goes from the GID to the kind, ToolRecordGid from the kind to
// the GID. Both columns must therefore stay free of duplicates.
const ToolRecordForm kToolRecords[] = {
    {kind::kObservedFile, "MR-OBSERVED-FILE"},
    {kind::kPortTerminator, "MR-PORT-TERMINATOR"},
};

// Identifiables that hold a kind's parts without being a parent in the model.
const char* const kTransparentTags[] = {"SWC-INTERNAL-BEHAVIOR", "SYSTEM-MAPPING", "ROOT-SW-COMPOSITION-PROTOTYPE"};

// Says in which child of a parent a value of the given kind is held when that child is neither
// INIT-VALUE nor INVALID-VALUE. Reading matches the holder's tag alone, while HeldValueContainer
// needs parent and kind, so a holder tag must not be shared by two value kinds.
struct HeldValueHolder {
  const char* parentTag;
  int valueKind;
  const char* holder;
};
const HeldValueHolder kHeldValueHolders[] = {
    {MR_NV_PROVIDE, kind::kInitValueSpec, MR_ROM_BLOCK_INIT},
    {MR_NV_PROVIDE, kind::kRamBlockInitValueSpec, MR_RAM_BLOCK_INIT},
};

// A kind with several lists has a row for each, as kSubElementMapping has for its first and second
// context. A reader must go through the whole table and not stop at a kind's first row.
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

// Each rule ties a kind, with a sub-kind or -1 for none in particular, to a further interface. A
// kind may have several rules: a port prototype has one for its direction and one for its options.
std::vector<RoleRule> MakeRoleRules() {
  std::vector<RoleRule> r;
  // By the tag rules these sub-kinds are the sender-receiver (1), mode-switch (4) and NV data (5)
  // interfaces, which share one role here; 2, 3 and 6 have roles of their own.
  for (int k : {1, 4, 5}) r.push_back({kind::kPortInterface, k, ISenderReceiverInterfaceRole::kIid});
  r.push_back({kind::kPortInterface, 2, IClientServerInterfaceRole::kIid});
  r.push_back({kind::kPortInterface, 3, ICalibrationInterfaceRole::kIid});
  r.push_back({kind::kPortInterface, 6, ITriggerInterfaceRole::kIid});
  r.push_back({kind::kDataElement, -1, IDataElementExtRole::kIid});
  r.push_back({kind::kParameterDataPrototype, -1, IParameterPrototypeExtRole::kIid});
  r.push_back({kind::kModeDeclarationGroup, -1, IModeGroupExtRole::kIid});
  r.push_back({kind::kModeDeclaration, -1, IModeDeclarationExtRole::kIid});
  r.push_back({kind::kSubElementMapping, -1, IInstanceRefPath::kIid});
  // These are kinds of the detail object that DetailKind gives for a component type, not of the
  // component type element itself, so they need rules apart from the one for kComponentType.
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
  // DetailKind gives this kind for category 15, an application record, and kStructureDetail for
  // category 16, an implementation structure. Both answer to IRecordRole, but only the application
  // side has IApplicationRecordDetail as well.
  r.push_back({kind::kDataTypeDetail64, -1, IRecordRole::kIid});
  r.push_back({kind::kDataTypeDetail64, -1, IApplicationRecordDetail::kIid});
  r.push_back({kind::kStructureDetail, -1, IRecordRole::kIid});
  r.push_back({kind::kDataTypeDetail65, -1, IUnionDetail::kIid});
  r.push_back({kind::kApplicationArrayDetail, -1, IArrayDetail::kIid});
  r.push_back({kind::kImplementationArrayDetail, -1, IArrayDetail::kIid});
  r.push_back({kind::kRecordElementValue, -1, IElementPosition::kIid});
  // Constants and the various value elements are reached through one value interface. A new kind
  // of value needs a row among these, next to its entry in ClassifyUnnamed.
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

// A direct index by id, filled on the first call. Ids without a row stay null, so a caller must
// test the result even for an id within the range. kNone (-1) also gives null.
const KindInfo* FindKind(int id) {
  static const std::vector<const KindInfo*> table = [] {
    // kIdLimit is one more than the highest id of the same kind table, so no row can land outside
    // the vector.
    std::vector<const KindInfo*> t(kind::kIdLimit, nullptr);
    for (const auto& k : kKinds) t[k.id] = &k;
    return t;
  }();
  if (id < 0 || id >= static_cast<int>(table.size())) return nullptr;
  return table[id];
}

// Never fails: an id without a row reads "Element", which lets messages be built from any number.
QString KindName(int id) {
  const KindInfo* k = FindKind(id);
  return k ? QString::fromLatin1(k->kindName) : QStringLiteral("Element");
}

// Chooses the article by how the first word is spoken, not by its first letter alone: "an
// R-PORT-PROTOTYPE" but "a P-PORT-PROTOTYPE", "a UNIT" but "an UNDEFINED". The noun itself comes
// back unchanged, and an empty noun gives just "a ".
QString WithArticle(const QString& noun, bool capital) {
  // The first word of a tag ends at its hyphen. A single letter there ("R-PORT-PROTOTYPE"), or
  // capitals that open a compound name ("ISignal", "ARPackage"), is spoken letter by letter.
  const qsizetype hyphen = noun.indexOf(u'-');
  // A hyphen at the very start does not count, as it would leave an empty word; without a hyphen
  // the whole noun is the word.
  const QString word = hyphen > 0 ? noun.left(hyphen) : noun;
  const QString upper = word.toUpper();
  // The comparison with the upper-case form keeps whole words in capitals out. "ISignal" differs
  // from "ISIGNAL" and is compound, while "EXCLUSIVE" equals its upper-case form and is read as a
  // normal word.
  const bool compound = word.size() > 1 && word[0].isUpper() && word[1].isUpper() && word != upper;
  bool an = false;
  if (!upper.isEmpty()) {
    const QChar first = upper[0];
    // The letters are those whose spoken names begin with a vowel sound, such as "ar" for R and
    // "ex" for X. U is missing because it is spoken "you".
    if (word.size() == 1 || compound) an = QStringLiteral("AEFHILMNORSX").contains(first);
    // A "u" spoken "you" (UNIT, UNION, USER) takes "a"; one like UNDEFINED takes "an".
    else if (first == u'U') an = !(upper.startsWith(u"UNI"_qs) || upper.startsWith(u"US"_qs) || upper.startsWith(u"UT"_qs));
    else an = QStringLiteral("AEIO").contains(first);
  }
  QString article = an ? QStringLiteral("an ") : QStringLiteral("a ");
  if (capital) article[0] = article[0].toUpper();
  return article + noun;
}

// Works on the constant's name, not on the text that KindName gives. Only capitals can open a
// word, so digits stay with the word before them: "DataTypeDetail64" becomes "Data Type Detail64".
QString KindWords(int id) {
  const KindInfo* kind = FindKind(id);
  if (!kind) return QStringLiteral("Element");
  // The kind's name in the code, its words apart: "PortInterface" is "Port Interface".
  const QString name = QString::fromLatin1(kind->constName);
  QString words;
  for (int i = 0; i < name.size(); ++i) {
    // A capital opens a word after a small letter, or before one when it ends a run of capitals.
    // In "ARPackage" the R stands between capitals and opens nothing, the P is followed by "a" and
    // does, which gives "AR Package".
    const bool wordStart = i > 0 && name[i].isUpper() &&
                           (name[i - 1].isLower() || (i + 1 < name.size() && name[i + 1].isLower()));
    if (wordStart) words += QLatin1Char(' ');
    words += name[i];
  }
  return words;
}

// A path that ends in a slash has no last name, so the element is told by its kind and its holder:
// "/Pkg/Speed/" with kCompuScale becomes "Compu Scale of /Pkg/Speed". The size test leaves a lone
// "/" as it is, where cutting the slash would leave nothing to name.
QString ElementTextOf(const QString& path, int kind) {
  if (!path.endsWith(u'/') || path.size() < 2) return path;
  return KindWords(kind) + QStringLiteral(" of ") + path.chopped(1);
}

// An id that is not in the kind table counts as not packageable.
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
    // Rows are appended in rising order, so the list of a tag keeps the table's order and the rule
    // that the first fitting row wins still holds. The 16-bit row numbers limit a table to 65536
    // rows.
    for (std::size_t i = 0; i < rows; ++i) rows_[xml::Names::Intern(tagOf(i))].push_back(static_cast<std::uint16_t>(i));
  }
  // The span points into the map, so it lives no longer than this object; the callers keep theirs
  // as function statics. A tag without rows gives an empty span and the caller's loop simply does
  // not run.
  std::span<const std::uint16_t> Of(xml::NameId tag) const {
    const auto it = rows_.find(tag);
    return it == rows_.end() ? std::span<const std::uint16_t>() : std::span<const std::uint16_t>(it->second);
  }

 private:
  std::unordered_map<xml::NameId, std::vector<std::uint16_t>> rows_;
};
}  // namespace

// Settles a named element in two steps: a table look-up by tag and container, then a refinement
// for kinds that depend on children such as CATEGORY or SERVICE-NEEDS. Where the refining child is
// missing or unknown, the table's answer mostly stands. A tag without a fitting row returns with
// the defaults of Classification. The result follows the content, so it has to be asked again when
// one of those children changes.
Classification Classify(const xml::DocTree& doc, xml::NodeId node) {
  Classification c;
  // A load asks for every named element: the tags are compared by their name ids, and the
  // container's tag is read only for a rule that names one.
  static const auto transparent = [] {
    std::array<xml::NameId, std::size(kTransparentTags)> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i) ids[i] = xml::Names::Intern(kTransparentTags[i]);
    return ids;
  }();
  const xml::NameId tagId = doc.Tag(node);
  // Tested before the rules, so a transparent tag gets no kind even if a row for it were added.
  if (std::find(transparent.begin(), transparent.end(), tagId) != transparent.end()) {
    c.transparent = true;
    return c;
  }
  const xml::NodeId p = doc.Parent(node);
  static const RowsByTag rulesByTag(std::size(kTagRules), [](std::size_t i) { return kTagRules[i].tag; });
  std::string_view container;
  bool containerRead = false;
  for (const std::uint16_t i : rulesByTag.Of(tagId)) {
    const TagRule& r = kTagRules[i];
    if (r.container) {
      // A node without a parent element leaves the container empty, which equals no rule's
      // container, so just the rows without one can fit. The flag is set all the same, which keeps
      // the parent from being read again for the next row.
      if (!containerRead && p != xml::kNoNode && p != doc.DocumentNode()) container = doc.TagName(p);
      containerRead = true;
      if (container != r.container) continue;
    }
    c.kind = r.kind;
    c.subKind = r.subKind;
    break;
  }
  const std::string_view tag = doc.TagName(node);
  // The table gave a default by tag, for example 11 for a primitive application type. A CATEGORY
  // of BOOLEAN turns that into 9; a missing or unknown one leaves 11.
  if (c.kind == kind::kDataType) {
    static const xml::NameId catName = xml::Names::Intern("CATEGORY");
    xml::NodeId cat = doc.FirstChildElement(node, catName);
    if (cat != xml::kNoNode) {
      std::string text = doc.ElementText(cat);
      bool app = tag != "IMPLEMENTATION-DATA-TYPE";
      for (const auto& f : kCategoryForms) {
        // The application or implementation side must agree as well as the text: VALUE on an
        // IMPLEMENTATION-DATA-TYPE passes over row 11 and takes 12. The two tag tests tie 13 and
        // 15 to their own elements, so ARRAY on a primitive type fits neither 13 nor 14 and the
        // default stays.
        if (text == f.text && (std::string_view(f.tag) == "IMPLEMENTATION-DATA-TYPE") != app &&
            (f.category != 13 || tag == "APPLICATION-ARRAY-DATA-TYPE") &&
            (f.category != 15 || tag == "APPLICATION-RECORD-DATA-TYPE")) {
          c.subKind = f.category;
          break;
        }
      }
      // These texts have no row in kCategoryForms, so they are folded into the axis (20) and the
      // table-like category (21). The way back is not the same: CategoryText answers COM_AXIS for
      // 20 and CURVE for 21, so the number alone cannot restore a MAP.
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
    // The direct parent is the SUB-ELEMENTS list that the tag rule asked for; the type or element
    // that owns the members is one level further up.
    xml::NodeId g = p != xml::kNoNode ? doc.Parent(p) : xml::kNoNode;
    std::string gcat;
    if (g != xml::kNoNode && g != doc.DocumentNode()) {
      xml::NodeId gc = doc.FirstChildElement(g, catName);
      if (gc != xml::kNoNode) gcat = doc.ElementText(gc);
      // The owner's category goes before its tag. The element of a nested array is thus a
      // kArrayDetail, and only members of other nested owners become kSubRecordElement. MemberKind
      // makes the same choice for new members and must agree with this.
      if (gcat == "ARRAY") c.kind = kind::kArrayDetail;
      else if (gcat == "UNION") c.kind = kind::kUnionElement;
      else if (doc.TagName(g) == "IMPLEMENTATION-DATA-TYPE-ELEMENT") c.kind = kind::kSubRecordElement;
    }
    xml::NodeId cat = doc.FirstChildElement(node, catName);
    // Unlike a data type, a member without a known CATEGORY has no default category: it stays at
    // -1. The implementation rows all have different texts, so at most one can match in the loop
    // below.
    c.subKind = -1;
    if (cat != xml::kNoNode) {
      std::string text = doc.ElementText(cat);
      for (const auto& f : kCategoryForms)
        if (text == f.text && std::string_view(f.tag) == "IMPLEMENTATION-DATA-TYPE") c.subKind = f.category;
    }
  } else if (c.kind == kind::kServiceDependency) {
    // A service dependency is a need of the kind of its SERVICE-NEEDS element.
    static const xml::NameId needsName = xml::Names::Intern("SERVICE-NEEDS");
    // Only the first child of SERVICE-NEEDS is looked at. With no child there, or one that no need
    // lists, the element remains a plain kServiceDependency.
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
    // The whole result is replaced, because this composition is a kind of its own and not a
    // sub-kind of the component type. CreationTag has a special case for the way back, as no tag
    // rule gives this kind.
    if (cat != xml::kNoNode && doc.ElementText(cat) == "ECU_SW_COMPOSITION") c = {kind::kEcuSwComposition, -1, false};
  } else if (c.kind == kind::kComponentType && (tag == kEcuAbstractionTag || tag == kComplexDriverTag)) {
    // Both tags start at 73, the application sub-kind. The tool text lies in the element's
    // ADMIN-DATA; if it is absent, the text is empty and 73 stays.
    if (ToolTextOf(doc, node, kServiceLayerKey).trimmed() == u"true") c.subKind = kind::kServiceComponentKind;
  }
  return c;
}

// A test by tag alone that looks at no parent, so true only means that ClassifyUnnamed may find a
// kind. MODE-MAPPING passes here wherever it stands, but gets a kind only below
// MODE-INTERFACE-MAPPING.
bool IsUnnamedKindTag(std::string_view tag) {
  for (const auto& r : kUnnamedRules)
    if (tag == r.tag) return true;
  for (const char* t : kValueSpecTags)
    if (tag == t) return true;
  return tag == "SDG" || tag == "V" || tag == "VT" || IsRuleBasedValueTag(tag);
}

namespace {
// A value specified by rule that holds its values as model elements: a constant's, or one that
// is itself a value element (an init or invalid value, a value of an array or record).
bool IsRuleOfValues(const xml::DocTree& doc, xml::NodeId rule) {
  // The rule's parent decides. Below VALUE-SPEC the holder must be a constant; anywhere else the
  // rule has to be a value element in its own right.
  const xml::NodeId spec = doc.Parent(rule);
  if (spec == xml::kNoNode || spec == doc.DocumentNode()) return false;
  const xml::NodeId holder = doc.Parent(spec);
  if (doc.TagName(spec) == "VALUE-SPEC")
    return holder != xml::kNoNode && holder != doc.DocumentNode() && doc.TagName(holder) == "CONSTANT-SPECIFICATION";
  // Calls back into ClassifyUnnamed, which may come here again for rules nested in composite
  // rules. Every round starts from a higher ancestor, so the recursion ends at the document node
  // at the latest.
  return ClassifyUnnamed(doc, rule).kind >= 0;
}
}  // namespace

// Tells what an element without a SHORT-NAME is from its tag and up to two ancestors; a kind of -1
// means that it is no model element here. The order of the tests matters: array numbers, then the
// fixed rules, then value specifications, whose kind comes from the place they stand in, and last
// the tool's own data groups.
Classification ClassifyUnnamed(const xml::DocTree& doc, xml::NodeId node) {
  Classification c;
  c.kind = -1;
  std::string_view tag = doc.TagName(node);
  xml::NodeId p = doc.Parent(node);
  // A missing ancestor gives an empty name, which no rule equals, so the comparisons below need no
  // further tests for nodes near the root.
  std::string_view parent = (p != xml::kNoNode && p != doc.DocumentNode()) ? doc.TagName(p) : std::string_view();
  xml::NodeId g = p != xml::kNoNode && p != doc.DocumentNode() ? doc.Parent(p) : xml::kNoNode;
  std::string_view grand = (g != xml::kNoNode && g != doc.DocumentNode()) ? doc.TagName(g) : std::string_view();
  if (tag == "V" || tag == "VT") {
    // The numbers (and texts) of an array value specified by rule, below
    // NUMERICAL-RULE-BASED-VALUE-SPECIFICATION/RULE-BASED-VALUES/ARGUMENTSS/RULE-ARGUMENTS, where
    // the rule is a constant's value or a value element itself.
    static const char* const kAbove[] = {"RULE-ARGUMENTS", "ARGUMENTSS", "RULE-BASED-VALUES", kRuleBasedValueTag.data()};
    // Climbs one level for each expected tag and gives up at the first that differs. After the
    // fourth step the climb stands on the rule element itself, which is what IsRuleOfValues
    // expects.
    xml::NodeId up = node;
    for (const char* above : kAbove) {
      up = doc.Parent(up);
      if (up == xml::kNoNode || up == doc.DocumentNode() || doc.TagName(up) != above) return c;
    }
    if (!IsRuleOfValues(doc, up)) return c;
    c.kind = kind::kArrayElementValue;
    // Sub-kind 1 marks a number and 0 a text.
    c.subKind = tag == "V" ? 1 : 0;
    return c;
  }
  static const RowsByTag unnamedByTag(std::size(kUnnamedRules), [](std::size_t i) { return kUnnamedRules[i].tag; });
  for (const std::uint16_t i : unnamedByTag.Of(doc.Tag(node))) {
    const UnnamedRule& r = kUnnamedRules[i];
    // A row whose ancestors do not fit is passed over, not final: later rows and then the value
    // specifications still get their chance.
    if ((r.parent && parent != r.parent) || (r.grandParent && grand != r.grandParent)) continue;
    c.kind = r.kind;
    c.subKind = r.subKind;
    return c;
  }
  static const RowsByTag valueSpecsByTag(std::size(kValueSpecTags), [](std::size_t i) { return kValueSpecTags[i]; });
  // The value kind of the tag; a value specified by rule stands where any value may and is an
  // array value.
  int i = IsRuleBasedValueTag(tag) ? 2 : -1;
  if (i < 0)
    for (const auto row : valueSpecsByTag.Of(doc.Tag(node))) {
      // The row number in kValueSpecTags becomes the value's sub-kind, so reordering that table
      // would change the sub-kinds. A rule-based value has been given 2 before and skips the
      // look-up.
      i = static_cast<int>(row);
      break;
    }
  if (i >= 0) {
    // The tag has told what sort of value it is, and the place now tells its role. The same
    // element is a kRecordElementValue in the FIELDS of a record value, a kArrayElementValue in
    // the ELEMENTS of an array value and a kInitValueSpec in INIT-VALUE. In a place not listed it
    // keeps -1 and is no element of its own.
    if (parent == "FIELDS" && grand == "RECORD-VALUE-SPECIFICATION") c.kind = kind::kRecordElementValue;
    else if (parent == "ELEMENTS" && grand == "ARRAY-VALUE-SPECIFICATION") c.kind = kind::kArrayElementValue;
    else if ((parent == "ARGUMENTS" || parent == "COMPOUND-PRIMITIVE-ARGUMENTS") && grand == kCompositeRuleTag) {
      // The values of an array specified by a composite rule, a constant's or a value element's.
      if (!IsRuleOfValues(doc, g)) return c;
      // Values in either argument list of a composite rule are treated as array members, but only
      // where the rule itself stands for a value of the model.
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
    // A group with another GID, or with none, keeps the kind -1 and so does not become a model
    // element.
    const std::string_view group = doc.Attribute(node, gid);
    for (const auto& r : kToolRecords)
      if (group == r.gid) c.kind = r.kind;
  }
  return c;
}

// Null for a kind that is not kept as a data group, which also lets a caller test for one.
const char* ToolRecordGid(int k) {
  for (const auto& r : kToolRecords)
    if (r.kind == k) return r.gid;
  return nullptr;
}

bool IsServiceNeedKind(int k) { return ServiceNeedTag(k) != nullptr; }

// Null means that the kind is no service need; IsServiceNeedKind relies on exactly that.
const char* ServiceNeedTag(int k) {
  for (const auto& f : kServiceNeedForms)
    if (f.kind == k) return f.tag;
  return nullptr;
}

namespace {
// The index is the algorithm's number: 0 monitor internal, 1 time based, 2 counter based. Tag and
// path look-ups share it, so a reordering would give existing numbers another meaning.
const char* const kDebounceAlgorithmTags[] = {"DIAG-EVENT-DEBOUNCE-MONITOR-INTERNAL", "DIAG-EVENT-DEBOUNCE-TIME-BASED",
                                              "DIAG-EVENT-DEBOUNCE-COUNTER-BASED"};
}  // namespace

// Null for a number outside 0 to 2, such as the -1 that DebounceAlgorithmOfPath gives for no
// algorithm.
const char* DebounceAlgorithmTag(int algorithm) {
  return algorithm >= 0 && algorithm < static_cast<int>(std::size(kDebounceAlgorithmTags)) ? kDebounceAlgorithmTags[algorithm]
                                                                                          : nullptr;
}

// The prefix test comes first, so a tag name that turns up in some unrelated path does not count.
// After it a plain search is enough, since none of the tags is contained in another. A path that
// has the prefix but names no algorithm gives -1.
int DebounceAlgorithmOfPath(std::string_view path) {
  if (!path.starts_with(kDebounceAlgorithmPath)) return -1;
  for (int i = 0; i < static_cast<int>(std::size(kDebounceAlgorithmTags)); ++i)
    if (path.find(kDebounceAlgorithmTags[i]) != std::string_view::npos) return i;
  return -1;
}

// Looks for the first SD with the key in the groups that carry the tool's GID, and goes on to the
// next such group when one lacks it. Groups with other GIDs are passed over. The result is empty
// both when nothing is found and when the text itself is empty, so a caller cannot tell the two
// apart.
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

// The same table as in Classify, for callers that have the tag's text and no node.
bool IsTransparentTag(std::string_view tag) {
  for (const char* t : kTransparentTags)
    if (tag == t) return true;
  return false;
}

// True for the debounce algorithm elements, for which kTagRules has no row of their own.
bool IsNamedPartTag(std::string_view tag) {
  for (const char* t : kDebounceAlgorithmTags)
    if (tag == t) return true;
  return false;
}

// These members carry a data type category as their sub-kind, just as a data type does.
// FindProperty and DetailKind use the test to treat them like one.
bool IsDataTypeLike(int k) {
  return k == kind::kArrayDetail || k == kind::kImplementationRecordElement || k == kind::kSubRecordElement ||
         k == kind::kUnionElement;
}

// The reverse of Classify, to find the tag of a new element. It reads kTagRules but not the
// unnamed rules, so it returns null for a kind found only in the latter. The tag may not be enough
// to get the same kind back: a data type also needs the text of CategoryText, and a composition of
// the ECU its own CATEGORY.
const char* CreationTag(int kind, int subKind) {
  if (kind == kind::kDataType) {
    // Without a sub-kind a data type becomes an implementation value type (12). A category that is
    // not in the table gives null and not a default.
    for (const auto& f : kCategoryForms)
      if (f.category == (subKind < 0 ? 12 : subKind)) return f.tag;
    return nullptr;
  }
  if (kind == kind::kEcuSwComposition) return "COMPOSITION-SW-COMPONENT-TYPE";
  const char* any = nullptr;
  for (const auto& r : kTagRules) {
    if (r.kind != kind) continue;
    // An exact sub-kind wins wherever its row stands; otherwise the kind's first row serves. A
    // kServerCallPoint asked for with -1 has rows for 1 and 2 only and becomes a
    // SYNCHRONOUS-SERVER-CALL-POINT.
    if (r.subKind == subKind) return r.tag;
    if (!any) any = r.tag;
  }
  return any;
}

// Gives the main text of a category; texts that Classify merely folds into 20 or 21 never come out
// here.
const char* CategoryText(int category) {
  for (const auto& f : kCategoryForms)
    if (f.category == category) return f.text;
  return nullptr;
}

// The kind of a new member from its owner's category: 14 an array, 19 a union, otherwise a record
// member whose kind depends on whether the owner is itself a member. For category 19 nested makes
// no difference.
int MemberKind(int category, bool nested) {
  if (category == 14) return kind::kArrayDetail;
  if (category == 19) return kind::kUnionElement;
  return nested ? kind::kSubRecordElement : kind::kImplementationRecordElement;
}

// A number outside the table is neither an implementation nor an application category, so the
// negation of one test does not stand for the other.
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
  // Holds pointers into the vector behind PropertySpecs, which is complete before the first
  // pointer is taken and is not changed afterwards. If that vector could grow, these pointers
  // would dangle.
  static const auto byProp = [] {
    std::vector<std::vector<const PropertySpec*>> v(static_cast<std::size_t>(Prop::Count_));
    for (const PropertySpec& p : PropertySpecs()) v[static_cast<std::size_t>(p.prop)].push_back(&p);
    return v;
  }();
  const auto i = static_cast<std::size_t>(prop);
  // A value beyond the enumeration gives no rows, so FindProperty then answers null.
  if (i >= byProp.size()) return {};
  return byProp[i];
}
}  // namespace

// Answers the most specific row: one for the kind itself, else one for the kind it resembles, else
// one for any kind (-1). A kSubRecordElement thus takes its own row before a kDataType row, and
// that before a general one. Null means that the kind does not have the property.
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
    // The tag is a filter ahead of all three levels: a row for another tag never serves, not even
    // as a fallback.
    if (p.tag && tag != p.tag) continue;
    if (p.kind == kind) return &p;
    // Only the first row of the lower levels is kept, and the search goes on, since a row for the
    // exact kind may still follow.
    if (like != kind::kNone && p.kind == like && !asType) asType = &p;
    if (p.kind == -1 && !generic) generic = &p;
  }
  return asType ? asType : generic;
}

// The rows of every table in their order, so that a look-up answers the first row that fits.
std::span<const PropertySpec> PropertySpecs() {
  // The design rows come before the system rows, so where both would fit at the same level the
  // design row wins. The joined copy lets callers walk one span.
  static const std::vector<PropertySpec> all = [] {
    std::vector<PropertySpec> v(kDesignProps.begin(), kDesignProps.end());
    v.insert(v.end(), kSystemProps.begin(), kSystemProps.end());
    return v;
  }();
  return all;
}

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

// Gives the path from an element to the place that holds its value, or null for kinds that have no
// such holder here.
const char* ValueHolderPath(int kind, std::string_view tag) {
  for (const ValueHolder& h : kValueHolders)
    if (h.kind == kind && (!h.tag || tag == h.tag)) return h.path;
  return nullptr;
}

std::span<const ReferenceListRole> ReferenceListRoles() { return kReferenceListRoles; }

// Null for a pair without a row of its own; such a value has no special holder under that parent.
const char* HeldValueContainer(int valueKind, std::string_view parentTag) {
  for (const HeldValueHolder& h : kHeldValueHolders)
    if (h.valueKind == valueKind && parentTag == h.parentTag) return h.holder;
  return nullptr;
}

bool IsHeldValueKind(int kind) {
  return kind == kind::kInitValueSpec || kind == kind::kRamBlockInitValueSpec || kind == kind::kInvalidValueSpec;
}

// These are the places IsRuleOfValues accepts: a constant, or any kind ClassifyUnnamed gives to a
// value element. A kind added to one has to be added to the other.
bool IsRuleHolderKind(int kind) {
  return kind == kind::kConstant || IsHeldValueKind(kind) || kind == kind::kArrayElementValue ||
         kind == kind::kRecordElementValue;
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

// The rules are built on the first call and kept for the life of the program, so the span stays
// valid.
std::span<const RoleRule> RoleRules() {
  static const std::vector<RoleRule> rules = MakeRoleRules();
  return rules;
}

// Gives the kind of the detail object that goes with an element, or 0 when there is none. For a
// component type the sub-kind already is that kind, so 73 comes back as 73 and -1 as 0. For a data
// type or a member like one the category is translated: 13 gives kApplicationArrayDetail and 14
// kImplementationArrayDetail.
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
// The number does not follow from the digits of the category: PROFILE_04 is 10, not 4. Both
// directions have to go through this table.
const E2EProfileForm kE2EProfileForms[] = {
    {1, "PROFILE_01"}, {2, "PROFILE_02"}, {10, "PROFILE_04"}, {11, "PROFILE_05"}, {12, "PROFILE_06"},
};
}  // namespace

// An empty category means no profile, a filled but unlisted one the generic profile. The unlisted
// text is lost in the number, so a caller that wants to keep it must hold on to the text itself.
int E2EProfileOfCategory(const QString& category) {
  if (category.isEmpty()) return kE2EProfileNone;
  for (const auto& f : kE2EProfileForms)
    if (category == QLatin1String(f.category)) return f.profile;
  return kE2EProfileGeneric;
}

// Null for none and for generic, as neither stands for one particular category text.
const char* E2EProfileCategory(int profile) {
  for (const auto& f : kE2EProfileForms)
    if (f.profile == profile) return f.category;
  return nullptr;
}

// The limit is inclusive, so a name of exactly maxLength characters passes if it is an identifier.
bool IsValidShortName(const QString& name, int maxLength) {
  // The identifier rule of the releases that allow runs of "_" (the rule a name the user types
  // keeps); the file's own release is the validator's to judge.
  return name.size() <= maxLength && xml::IsValidIdentifier(name, xml::IdentifierRules().back().releases);
}

// The types are laid out from the property table and read by the enumeration's value, so the table
// and Prop must have the same order. A value past the end is taken as text.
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
  // The unsigned cast turns a negative value into a very large one, so the single comparison
  // covers both ends.
  auto i = static_cast<std::size_t>(p);
  return i < std::size(types) ? types[i] : PropType::Text;
}

// Indexed like PropertyType and bound to the same order. An unknown value gives "?" and not null,
// so the result can go straight into a message.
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
#undef MR_PROP
