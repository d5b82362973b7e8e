#pragma once
// The command ids and string ids of the ECU data mapping editor (texts in
// resources/strings/program_strings.txt).
namespace data_mapping_text {
// Cell texts.
inline constexpr int kRx = 3031;
inline constexpr int kTx = 3032;
inline constexpr int kTxRx = 3070;
inline constexpr int kTxRxSignal = 3101;
inline constexpr int kTxSignal = 16232;
inline constexpr int kRxSignal = 16233;
inline constexpr int kMultiple = 3126;  // "<multiple>"
// The column layouts of the two modes, without and with the Transformed column.
inline constexpr int kPortColumns = 3659;
inline constexpr int kPortColumnsTransformed = 59407;
inline constexpr int kSignalColumns = 3660;
inline constexpr int kSignalColumnsTransformed = 3661;
// Commands (their ids are their texts' ids).
inline constexpr int kPortElementViewMode = 32954;
inline constexpr int kSignalViewMode = 32955;
inline constexpr int kUnmap = 32956;
// Other names of "Unmap" (for an element mapped onto a signal group) and of "Select DEP/Trigger..."
// (never enabled); neither has a menu entry.
inline constexpr int kUnmapSignalGroup = 32957;
inline constexpr int kSelectRecordElement = 32964;
// "Create Port(s) from Signal(s)..." (command 33912, text 33911): asks the port creation
// assistant, a program outside this one, to start for the selected signals (assistant kind 17);
// the output window says that the request went out and what creates the ports here.
inline constexpr int kStartPortCreationAssistant = 33912;
inline constexpr int kStartPortCreationAssistantText = 33911;
inline constexpr int kPortCreationAssistantKind = 17;
inline constexpr char kPortCreationAssistantAsked[] =
    "The port creation assistant was asked to create ports from %d signal(s). It is not part of this program: "
    "\"Create Port Prototypes ...\" creates them here.\n";
inline constexpr int kCreateMapping = 6508;  // the menu's "Create Mapping..." (command 32958)
inline constexpr int kCreateComplexMapping = 32959;  // text 32958
inline constexpr int kCreateComplexMappingText = 32958;
inline constexpr int kSelectGroupSignal = 32960;  // a record part of a group-mapped record
inline constexpr int kResetArrayIndex = 32961;
inline constexpr int kMoreInfo = 3000;
inline constexpr int kPortElementProperties = 38774;
inline constexpr int kSignalProperties = 38775;
// Opens the ECU project's software design editor on the row's port (no menu entry: reached
// while the workspace option "DataMapping_InvalidValues" is set).
inline constexpr int kOpenInEditor = 38776;
inline constexpr int kUnmapDataElement = 32962;
inline constexpr int kSelectPortElement = 32963;
inline constexpr int kAutomap = 38767;
// The proposals start from the port elements: the signal view refuses with this warning.
inline constexpr int kAutomapOnlyInPortElementView = 8282;
inline constexpr int kReportToClipboard = 38817;
inline constexpr int kProperties = 42002;
// The end-to-end protection of a signal group, when a record or array is mapped onto the group
// from the element's side (caption, question) and from the signal's side (caption, question
// naming the group).
inline constexpr int kAssignProtectionCaption = 64690;
inline constexpr int kAssignProtection = 64691;
inline constexpr int kProtectionFoundCaption = 64692;
inline constexpr int kProtectionFound = 64693;
// "Propagate AliveTimeout from Signal to DataElement" (command 8122, text 8123), its question
// and the output lines for a signal and for a group.
inline constexpr int kPropagateAliveTimeout = 8122;
inline constexpr int kPropagateAliveTimeoutText = 8123;
inline constexpr int kPropagateAliveTimeoutQuestion = 8124;
inline constexpr int kAliveTimeoutSignalLine = 64694;
inline constexpr int kAliveTimeoutGroupLine = 64695;
// The editor opens read-only: the evaluated variant set's check failed with variant-set findings.
inline constexpr int kInconsistentVariantSet = 8831;
// The kinds this editor's two modes are to the views that offer themselves in the "Show In..."
// submenu (its entries kShowInFirst to kShowInLast of every editor view).
inline constexpr int kShowInFromPortElementMode = 3;
inline constexpr int kShowInFromSignalMode = 2;
}  // namespace data_mapping_text
