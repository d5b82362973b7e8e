// The properties of service needs, NV blocks, communication, mappings and what the dialogs read:
// where each is held in an element of its kind (the rows read after the design's).
#include "platform/objsrv/schema_tables.h"

namespace mr::objsrv {

namespace {

// A text's position is its value, so STANDARD is 0 and QUEUED is 1, and the data element's Queued
// row yields a plain no or yes. The closing nullptr must stay last: a row stores only a pointer to
// the first text and no length, so nothing else marks the end. SW-IMPL-POLICY has further texts in
// AUTOSAR, such as CONST and FIXED, which have no position here. The row using this list is the
// only one in the table that sets the last field, so the two nullptr before its true are needed as
// placeholders.
const char* const kQueuedPolicy[] = {"STANDARD", "QUEUED", nullptr};
// Mode declaration group ordering: 0 alphabetic, 1 explicit.
const char* const kModeGroupCategory[] = {"ALPHABETIC_ORDER", "EXPLICIT_ORDER", nullptr};
// A limit's INTERVAL-TYPE as a number: 0 closed, 1 open, 2 infinite.
const char* const kIntervalType[] = {"CLOSED", "OPEN", "INFINITE", nullptr};
// IN is 0 and OUT is 1, read from COMMUNICATION-DIRECTION of a signal port. In this table the
// direction belongs to the port alone: the row of a signal triggering holds just the reference to
// its I-signal or I-signal group, and the rows of a signal hold none. Code that wants to know
// whether a signal is sent or received therefore has to reach the port first and cannot ask the
// signal.
const char* const kCommunicationDirection[] = {"IN", "OUT", nullptr};
// PRIMITIVE is 1 and ARRAY is 2, because one entry stands before them and takes position 0.
// Dropping that entry would move both down by one, and a stored 1 would then mean ARRAY. The row
// is limited to I-SIGNAL, as is the row for the signal's length. A signal group shares the kind
// kMappedSignal but matches neither of them, so these two properties are answered for single
// signals only.
const char* const kSignalType[] = {"", "PRIMITIVE", "ARRAY", nullptr};
// ALL-16-BIT is 0, ALTERNATING-8-BIT 1, LOWER-12-BIT 2 and LOWER-8-BIT 3. These are positions in
// an alphabetical list, not the constants of the AUTOSAR E2E library, which counts the low byte
// before the nibble mode. The property DataIdMode also exists on kEndToEndConnection, whose row
// has no list, so the two kinds must not exchange their numbers unconverted. DataIdNibbleOffset
// goes with the mode that sends 12 bits of the ID.
const char* const kDataIdMode[] = {"ALL-16-BIT", "ALTERNATING-8-BIT", "LOWER-12-BIT", "LOWER-8-BIT", nullptr};
// CUSTOM is 0, SAFETY 1, SECURITY 2 and SERIALIZER 3. No entry stands before the first class, so 0
// is a real class and cannot serve as a sign that nothing was set. The same kind holds the
// buffer's scaling, where Factor takes the second numerator value and Offset the first, both over
// the first denominator value. With numerators 3 and 2 over a denominator of 4, the offset is 3/4
// = 0.75 and the factor 2/4 = 0.5.
const char* const kTransformerClass[] = {"CUSTOM", "SAFETY", "SECURITY", "SERIALIZER", nullptr};
// AUTONOMOUS is 1 and APPLICATION-ONLY is 2, after the entry at position 0. Two rows share this
// list: the error reaction in a signal's SOME/IP transformer properties and the one in its
// end-to-end properties. A change here therefore alters both. The rows carry no element tag,
// unlike those for length or type, so they serve I-signals and I-signal groups alike.
const char* const kCsErrorReaction[] = {"", "AUTONOMOUS", "APPLICATION-ONLY", nullptr};
// ERROR is 1, NOTIFICATION 2, REQUEST 3, REQUEST-NO-RETURN 4 and RESPONSE 5. The order is
// alphabetical and the numbers are positions in this list, not the message type bytes of the
// SOME/IP header, where a request is 0x00 and a response 0x80. Code that builds or checks a header
// has to translate them. REQUEST is also the beginning of REQUEST-NO-RETURN, so a text has to be
// compared to its end: a match on the beginning alone would read 3 for both.
const char* const kSomeIpMessageType[] = {"", "ERROR", "NOTIFICATION", "REQUEST", "REQUEST-NO-RETURN", "RESPONSE", nullptr};
// Active is 1 and inactive is 2, so this is not a yes or no: inactive is not zero, and a test for
// a value other than zero would count it as active. Compare with 1 to learn whether session
// handling is on. The row reads SESSION-HANDLING-SR, from the same conditional SOME/IP properties
// as the message type and the sizes of the length fields.
const char* const kSessionHandling[] = {"", "SESSION-HANDLING-ACTIVE", "SESSION-HANDLING-INACTIVE", nullptr};
// PRE--R-4--2 is 0 and R-4--2 is 1. The doubled hyphens belong to the text in the file and must be
// kept letter for letter. This list serves only the end-to-end description of a transformation
// technology. The property of the same name on kEndToEndConnection is a #tool: row without a list,
// so adding a behaviour here does not teach it to that kind.
const char* const kTechnologyProfileBehavior[] = {"PRE--R-4--2", "R-4--2", nullptr};
// Most significant byte first, the big-endian order, is 0, the little-endian one is 1, and OPAQUE
// is 2, so the value has three cases and cannot be held in a bool. The row reads it from the
// SOME/IP description. The end-to-end rows of the same kind look below a different element, so
// HasSomeIpDescription and HasE2eDescription tell which of the two groups has anything to read for
// a given technology.
const char* const kSomeIpByteOrder[] = {"MOST-SIGNIFICANT-BYTE-FIRST", "MOST-SIGNIFICANT-BYTE-LAST", "OPAQUE", nullptr};
// Axis and characteristic table categories: the dialogs choose the first two and three, the
// further texts other tools write are kept as they are.
const char* const kAxisCategory[] = {"STD_AXIS", "COM_AXIS", "FIX_AXIS", "RES_AXIS", "CURVE_AXIS", nullptr};
// CURVE is 0, MAP 1, CUBOID 2, CUBE_4 3, CUBE_5 4 and VAL_BLK 5. A new text belongs at the end,
// just before the nullptr: placed among the first three it would both shift the later numbers and
// push a category out of the range the dialogs offer. The texts are written with underscores
// because they are contents of CATEGORY, a free text, and not one of the hyphenated enumerations.
// The row applies only where the element is an APPLICATION-PRIMITIVE-DATA-TYPE.
const char* const kTableCategory[] = {"CURVE", "MAP", "CUBOID", "CUBE_4", "CUBE_5", "VAL_BLK", nullptr};

// Service needs: enumerations in the order of the model's values.
const char* const kNvReliability[] = {"NO-PROTECTION", "ERROR-DETECTION", "ERROR-CORRECTION", nullptr};
// LOW is 0, MEDIUM 1 and HIGH 2, so a greater number means a greater priority. The list reaches
// the table through MR_NVM_ATTRIBUTES, which is expanded twice and turns its 20 attributes into 40
// rows. This one becomes SERVICE-NEEDS/NV-BLOCK-NEEDS/WRITING-PRIORITY for kNvBlockNeed and
// NV-BLOCK-NEEDS/WRITING-PRIORITY for kNvBlockDescriptor. An attribute added to the macro is thus
// added to both kinds, and one meant for a single kind needs a row of its own outside it.
const char* const kNvWritingPriority[] = {"LOW", "MEDIUM", "HIGH", nullptr};
// API is 0 and NV-RAM-MANAGER is 1. Together with the reliability and the writing priority this is
// one of three lists among the NvM attributes. The other entries pass nullptr explicitly, since
// the X macro takes three arguments and could not be expanded with two. The writing period is
// among them: it is held in seconds for both kinds, while PeriodUnit is a separate row that only
// kNvBlockNeed has, so a descriptor gives the period without a unit of its own.
const char* const kRamBlockStatusControl[] = {"API", "NV-RAM-MANAGER", nullptr};
// NONE is 0, SILENT 1 and FULL 2, rising with the communication allowed, so two modes can be
// compared as numbers. The path of the row starts with SERVICE-NEEDS, as do those of the other
// need kinds: it is followed from the service dependency that contains the need, not from the
// element COM-MGR-USER-NEEDS itself. A path that began at the need's own tag would look for it one
// level too high.
const char* const kMaxCommMode[] = {"NONE", "SILENT", "FULL", nullptr};
// An emission related code is 0 and the other kind is 1, so zero is the emission case. The double
// M in the second text is the AUTOSAR schema's own spelling and has to stay, because a file holds
// the text that way. Both the event need and the event info need use this list. Their rows differ
// in the prefix alone, MR_DEM_EVENT or MR_DEM_INFO, which the compiler joins with the tag that
// follows into one path.
const char* const kDtcKind[] = {"EMISSION-RELATED-DTC", "NON-EMMISSION-RELATED-DTC", nullptr};
// Reporting after initialization is 0 and before it is 1. Only the event need has this property;
// the event info need shares its DTC rows but not this one. The debounce rows beside it use
// MR_TIME and MR_COUNTER, which contain MR_DEM_EVENT. A macro is expanded where it is used and not
// where it is defined, so MR_DEM_EVENT must remain defined until the last of those rows, which is
// why it is undefined after them.
const char* const kReportBehavior[] = {"REPORT-AFTER-INIT", "REPORT-BEFORE-INIT", nullptr};
// The manufacturer's callback is 0 and the supplier's is 1. The row spells out the whole path, and
// the tag DIAGNOSTIC-COMMUNICATION-MANAGER-NEEDS appears again in the MR_NEED_LEVEL line that
// gives the same need its security access level. The two are separate literals that the compiler
// does not compare, so a change of the tag has to be made in both, or one property would be looked
// for below an element of another name.
const char* const kServiceRequestCallbackType[] = {"REQUEST-CALLBACK-TYPE-MANUFACTURER",
                                                   "REQUEST-CALLBACK-TYPE-SUPPLIER", nullptr};
// Enabled is 0 and disabled is 1, the reverse of what a bool would suggest, so the value must not
// be used directly as an "is enabled" flag. It is read as InitialStatus of an enable condition
// need. A storage condition need uses the same property with a list of its own, so the kind must
// be known before the number is turned back into text: 1 is EVENT-ACCEPTANCE-DISABLED here and
// EVENT-STORAGE-DISABLED there.
const char* const kEnableConditionStatus[] = {"EVENT-ACCEPTANCE-ENABLED", "EVENT-ACCEPTANCE-DISABLED", nullptr};
// The order matches the list of the enable conditions, enabled 0 and disabled 1, so code that
// handles InitialStatus can treat the numbers of both kinds alike. If only one of the lists were
// reordered, the same number would mean opposite states for the two needs. The texts themselves
// differ in the middle word, so the lists cannot be merged: a storage condition would otherwise be
// matched against acceptance texts.
const char* const kStorageConditionStatus[] = {"EVENT-STORAGE-ENABLED", "EVENT-STORAGE-DISABLED", nullptr};
// IGNITION is 0, OBD-DCY 1, WARMUP 2, POWER 3, TIME 4 and OTHER 5. OTHER is a value like the rest
// and not a catch-all for unknown texts. A further cycle has to follow it rather than precede it,
// or the number of OTHER would change to 6. The automatic end and the autostart of the cycle are
// rows of their own below the same MR_CYCLE prefix and have no list.
const char* const kOperationCycle[] = {"IGNITION", "OBD-DCY", "WARMUP", "POWER", "TIME", "OTHER", nullptr};
// OBD is 0, UDS 1 and J-1939 2. The last is written with a hyphen, unlike the usual name of the
// standard, and must match the file in that form. The value belongs to the notification need for
// DTC status changes. It is a choice of format and holds no code: the numbers themselves are in
// the DtcNumber, ObdDtcNumber and UdsDtcNumber rows of the event need and the event info need.
const char* const kDtcFormatType[] = {"OBD", "UDS", "J-1939", nullptr};
// API-USE is 0 and OBSERVER is 1. The row shares the MR_RATIO prefix with the other properties of
// the ratio need, which are of different sorts: IumprGroup reads the content of an element, while
// UsedFid and MonitoredEvent end in -REF and so hold references to other elements. Only the
// connection type is an enumeration, so it alone passes a list, after two nullptr for the
// attribute and the element tag it does not use.
const char* const kObdConnectionType[] = {"API-USE", "OBSERVER", nullptr};
// Asynchronous is 0, synchronous 1 and asynchronous with error 2. The two asynchronous styles are
// not neighbours, so a test for asynchronous processing has to accept both 0 and 2. The first text
// is also the beginning of the third, so only a comparison of the whole text tells them apart. The
// list serves the diagnostic value need; the IO control need has a DID number too but no
// processing style.
const char* const kProcessingStyle[] = {"PROCESSING-STYLE-ASYNCHRONOUS", "PROCESSING-STYLE-SYNCHRONOUS",
                                        "PROCESSING-STYLE-ASYNCHRONOUS-WITH-ERROR", nullptr};
// Asynchronous is 0 and synchronous is 1, the same numbers as the first two processing styles of a
// diagnostic value need. The texts lack the PROCESSING-STYLE- prefix, however, and there is no
// third value, so neither list can stand in for the other. The number of the routine itself is the
// separate RidNumber row, which lies below the same DIAGNOSTIC-ROUTINE-NEEDS element.
const char* const kDiagRoutineType[] = {"ASYNCHRONOUS", "SYNCHRONOUS", nullptr};

// Fields are given by position: kind, property, path, XML attribute, element tag the row is
// limited to, text list, a text such as "1" for a factor, the path of a denominator, and a flag.
// Trailing fields may be left out, but skipped ones need nullptr. A | separates alternative paths,
// the preferred one first. A path starting with # is a directive; #present: asks whether the
// element after it exists. Where a kind has several rows for one property, their tags differ, as
// with MappedSignal for I-SIGNAL and I-SIGNAL-GROUP. A kind of -1 ties a row to no single kind.
const PropertySpec kSystemRows[] = {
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

}  // namespace

// The span takes its length from the array type, so a row added above is included without a count
// to maintain. It does not own the rows, but they have static storage and so outlive any use of
// it. The array is local to this source file, and the span is the name by which the table is
// handed on. constinit makes the compiler reject a span that would need code at start-up, so other
// static initializers can read its pointer and length in any order. That check covers the span
// alone, not the rows it points to, so keep their fields to constants and literals.
constinit const std::span<const PropertySpec> kSystemProps = kSystemRows;

}  // namespace mr::objsrv
