// The properties of the design's elements: where each is held in an element of its kind.
// Kind -1: every kind. Paths with "|" list alternatives (the first present one is read; writes
// use the first). "#computed" entries are answered by code (element access).
#include "platform/objsrv/schema_tables.h"

namespace mr::objsrv {

namespace {

// Flags that are one value of a longer enumeration (read true on the second text only).
const char* const kInfinite[] = {"CLOSED", "INFINITE", nullptr};
// A property's number is the position of its text, as the base type comment below spells out, so
// the order here is part of the meaning: IN reads 0, INOUT 1 and OUT 2. The order is alphabetical,
// not the in, out, in-out one might assume. Inserting, sorting or removing a text renumbers every
// text after it for whoever stores or compares Prop::Direction2. A row hands over just the pointer
// to such a list, without a count, so the closing nullptr is the one mark of its end and must stay
// last.
const char* const kArgumentDirection[] = {"IN", "INOUT", "OUT", nullptr};
// Numbers the ACTIVATION of a mode switch event: 0 on entry, 1 on exit, 2 on transition. The
// number decides how much of the event's MODE-IREFS has meaning. Entry and exit concern one mode,
// which the AccessedPort, ModeGroup and AccessedElement rows find in the MODE-IREF. A transition
// has two modes, and the second one is found through MODE-IREF[2] by the TransitionPort,
// TransitionModeGroup and TransitionMode rows. Code that changes the activation to or from 2
// therefore has to consider the second reference as well.
const char* const kModeActivation[] = {"ON-ENTRY", "ON-EXIT", "ON-TRANSITION", nullptr};
// Used by the ServerArgumentImplPolicy row of operation arguments: 0 argument type, 1 array base
// type, 2 void. Unlike the trigger policy list below, it has no place for an absent element, and
// its row names no default text. An argument without SERVER-ARGUMENT-IMPL-POLICY must therefore
// not be taken for one that states USE-ARGUMENT-TYPE, although that text has number 0.
const char* const kServerArgumentImplPolicy[] = {"USE-ARGUMENT-TYPE", "USE-ARRAY-BASE-TYPE", "USE-VOID", nullptr};
// A trigger's implementation policy: 0 is no SW-IMPL-POLICY at all.
const char* const kTriggerImplPolicy[] = {"", "CONST", "FIXED", "MEASUREMENT-POINT", "QUEUED", "STANDARD", nullptr};
// Numbers the MAPPING-DIRECTION of a text table mapping: 0 first to second, 1 second to first, 2
// both ways. First and second are the same sides that the FirstMask and SecondMask rows of the
// mapping and the FirstValue and SecondValue rows of its value pairs use, so swapping the sides of
// a mapping means exchanging 0 and 1 here too, while 2 stays as it is.
const char* const kMappingDirection[] = {"FIRST-TO-SECOND", "SECOND-TO-FIRST", "BIDIRECTIONAL", nullptr};
// The refusing text comes first so that the position also works as a yes or no: 0 is no
// transformer error handling, 1 is error handling on. Exchanging the two would silently invert
// Prop::TransformerErrorHandling of the port API options. The row gives no default, so an option
// without ERROR-HANDLING is not the same as one that states the first text.
const char* const kErrorHandling[] = {"NO-TRANSFORMER-ERROR-HANDLING", "TRANSFORMER-ERROR-HANDLING", nullptr};
// Position 1 is CLOSED, so the number answers "is the limit itself included". It serves the Closed
// rows of a compu scale and the Included rows of a data constraint. These share the INTERVAL-TYPE
// attribute of the same limit element with the rows that use kInfinite. For example, CLOSED gives
// 1 here and 0 there, and INFINITE gives 1 there but has no place in this list. Because one
// attribute answers both questions, writing either property replaces what the other one reads; set
// them in an order that leaves the wanted text last.
const char* const kOpenClosed[] = {"OPEN", "CLOSED", nullptr};
// Numbers the rule by which a rule-based value goes on after its listed values: 0 until the end, 1
// until a maximum size. With 1, the limit comes from MAX-SIZE-TO-FILL, which the ArraySize rows
// beside the ContinuationMode rows read. These rows name FILL_UNTIL_END as their default, so that
// text must remain in the list, spelled the same. The same list serves constants, where the path
// leads through VALUE-SPEC, and value elements that are themselves the rule, where the tag picks
// the path.
const char* const kFillRules[] = {"FILL_UNTIL_END", "FILL_UNTIL_MAX_SIZE", nullptr};
// Numbers the encoding of a base type in an order that is neither alphabetical nor grouped: 1C is
// 0, 2C is 1, IEEE754 is 6, UTF-8 is 10, NONE is 12 and UTF-16 is 15, apart from the other Unicode
// texts. A new encoding belongs after UTF-16 and before the nullptr, or existing numbers shift.
// NONE, VOID and BOOLEAN are texts that a file states, not signs of a missing element.
// BASE-TYPE-ENCODING has a second row, Prop::BaseTypeEncoding, that gives the plain text, so a
// spelling that is not listed here can still be read there.
const char* const kEncoding[] = {"1C", "2C", "BCD-P", "BCD-UP", "DSP-FRACTIONAL", "SM", "IEEE754", "ISO-8859-1",
                                 "ISO-8859-2", "WINDOWS-1252", "UTF-8", "UCS-2", "NONE", "VOID", "BOOLEAN", "UTF-16",
                                 nullptr};
// Numbers the BYTE-ORDER of a base type: 0 most significant byte first (big endian), 1 most
// significant byte last (little endian), 2 opaque, where bytes are not to be reordered. Testing
// the number for non-zero is therefore no test for little endian, since opaque would pass as well.
// The row has no default, so a base type that omits BYTE-ORDER states none of the three, and 0
// must not be read into it.
const char* const kByteOrder[] = {"MOST-SIGNIFICANT-BYTE-FIRST", "MOST-SIGNIFICANT-BYTE-LAST", "OPAQUE", nullptr};
// A base type's size kind is its CATEGORY: 0 fixed length, 1 void, 2 variable length.
const char* const kBaseTypeCategory[] = {"FIXED_LENGTH", "VOID", "VARIABLE_LENGTH", nullptr};
// The first place holds an empty text, which moves the named texts up by one: 1 same size for all
// indices, 2 different sizes, 3 inherited from the element type. Dropping the empty text would
// turn each stored 2 into the meaning of 3. Three rows share the list because the element that
// holds ARRAY-SIZE-HANDLING depends on the form of the array: ELEMENT for an application array,
// the IMPLEMENTATION-DATA-TYPE-ELEMENT under SUB-ELEMENTS for an implementation type or a nested
// element. The ArraySize and SizeSemantics rows follow the same split, so a new array form needs a
// row in each group.
const char* const kSizeHandling[] = {"", "ALL-INDICES-SAME-ARRAY-SIZE", "ALL-INDICES-DIFFERENT-ARRAY-SIZE",
                                     "INHERITED-FROM-ARRAY-ELEMENT-TYPE-SIZE", nullptr};
// The policy of a data reference and of its target: 0 none (STANDARD, also when absent), 1 const.
const char* const kPointerPolicy[] = {"STANDARD", "CONST", nullptr};
// DATA-FILTER-TYPE in the order of the schema's texts (early releases' spellings included, so
// that a copied filter keeps whatever text the file holds).
const char* const kDataFilterType[] = {"ALWAYS", "MASKED-NEW-DIFFERS-MASKED-OLD", "MASKED-NEW-DIFFERS-X",
                                       "MASKED-NEW-EQUALS-MASKED-OLD", "MASKED-NEW-EQUALS-X", "NEVER",
                                       "MASEKD-NEW-EQUALS-X", "NEW-IS-DIFFERENT", "MASEKD-NEW-EQUALS-MASKED-OLD",
                                       "NEW-IS-EQUAL", "NEW-IS-GREATER", "NEW-IS-GREATER-OR-EQUAL", "NEW-IS-LESS",
                                       "NEW-IS-LESS-OR-EQUAL", "NEW-IS-OUTSIDE", "NEW-IS-WITHIN", "ONE-EVERY-N",
                                       nullptr};
// Numbers the CATEGORY of a compu method from 0 for IDENTICAL to 5 for BITFIELD_TEXTTABLE. The
// texts use underscores, unlike most lists above, and must match the file letter for letter. The
// same CATEGORY element is also reachable as plain text through the CategoryText row for every
// kind, so a category that is not among these six has no number here but can still be read and
// kept there. Writing one of the two properties changes what the other reads. Changing the number
// does not by itself rebuild the scales, which are elements of their own with their own rows.
const char* const kCompuCategory[] = {"IDENTICAL", "LINEAR", "SCALE_LINEAR", "TEXTTABLE",
                                      "SCALE_LINEAR_AND_TEXTTABLE", "BITFIELD_TEXTTABLE", nullptr};

// Fields run: kind, property, path, attribute, tag limiting the row to one form, enumeration
// texts, default text, denominator path, and the flag for kInfinite rows. Where a kind has tagged
// and untagged rows for one property, the tagged ones stand first, such as the "#none" InitValue
// rows of queued com specs before the general INIT-VALUE row; keep it so when adding rows. V[n]
// counts from 1: a scale with numerator 10, 4 and denominator 2 means (10 + 4x) / 2, so Offset is
// 5 and Factor 2. Helper macros are undefined after use, so their names stay local to their rows.
const PropertySpec kDesignRows[] = {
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
    MR_RUNNABLE_EVENTS(MR_ACTIVATION_REASON)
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
    // a value element specified by rule (an init or invalid value, a value of an array or record):
    // its own rule and size, by its form
#define MR_VALUE_RULE(valueKind)                                                                                   \
    {valueKind, Prop::ValueFlag, "#computed"},                                                                     \
    {valueKind, Prop::ContinuationMode, "RULE-BASED-VALUES/RULE", nullptr, kRuleBasedValueTag.data(), kFillRules,  \
     "FILL_UNTIL_END"},                                                                                            \
    {valueKind, Prop::ContinuationMode, "RULE", nullptr, kCompositeRuleTag.data(), kFillRules, "FILL_UNTIL_END"},  \
    {valueKind, Prop::ArraySize, "RULE-BASED-VALUES/MAX-SIZE-TO-FILL", nullptr, kRuleBasedValueTag.data()},        \
    {valueKind, Prop::ArraySize, "MAX-SIZE-TO-FILL", nullptr, kCompositeRuleTag.data()},
    MR_VALUE_RULE(kind::kInvalidValueSpec) MR_VALUE_RULE(kind::kArrayElementValue) MR_VALUE_RULE(kind::kRecordElementValue)
#undef MR_VALUE_RULE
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
};

}  // namespace

// The one way to reach the rows from outside, since the table itself sits in the unnamed
// namespace. The span owns nothing; it refers to an array of static lifetime, so it stays valid
// for the whole run and may be copied freely. Its length comes from the array type, so an added
// row is included without a count to maintain. constinit makes the compiler reject an initializer
// that would have to run at start-up, so static initializers in other source files can already use
// the span, whatever order they run in.
constinit const std::span<const PropertySpec> kDesignProps = kDesignRows;

}  // namespace mr::objsrv
