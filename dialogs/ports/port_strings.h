#pragma once
// The texts of the port prototype dialogs, by string id (resources/strings/program_strings.txt).

namespace port_text {
// "No Port Interface assigned to the %s."
inline constexpr int kNoInterface = 6004;
// Kind captions of ports.
inline constexpr int kSenderPort = 6127;
inline constexpr int kReceiverPort = 6128;
inline constexpr int kClientPort = 6129;
inline constexpr int kServerPort = 6130;
inline constexpr int kCalibrationProvidePort = 6205;
inline constexpr int kCalibrationRequirePort = 6206;
inline constexpr int kModeSenderPort = 6237;
inline constexpr int kModeReceiverPort = 6238;
inline constexpr int kNvSenderPort = 6286;
inline constexpr int kNvReceiverPort = 6287;
inline constexpr int kSenderReceiverPort = 8745;
inline constexpr int kTriggerSenderPort = 36601;
inline constexpr int kTriggerReceiverPort = 36602;
// The question before the interface of a port changes.
inline constexpr int kChangeInterfaceQuestion = 6583;
// The questions before the blueprint of a port goes (8735) or changes (8736), and the refusal when
// the default blueprint mapping set is missing or read-only (8737).
inline constexpr int kRemoveBlueprintQuestion = 8735;
inline constexpr int kChangeBlueprintQuestion = 8736;
inline constexpr int kBlueprintUnchangeable = 8737;
// "Incorrect queue length.\nPlease enter an integer value not smaller than 1."
inline constexpr int kBadQueueLength = 8355;
// The tip of the queue length of a com spec whose data element is not queued.
inline constexpr int kQueueLengthNeedsQueued = 62566;
// "Incorrect real format.\nPlease check the format of the number."
inline constexpr int kBadRealFormat = 16107;
// The texts of the direction radio buttons by the kind of port.
inline constexpr int kProvided = 6197;
inline constexpr int kRequired = 6198;
inline constexpr int kProvidedRequired = 8742;
inline constexpr int kSender = 16165;
inline constexpr int kReceiver = 16166;
inline constexpr int kSenderReceiver = 8743;
inline constexpr int kClient = 16167;
inline constexpr int kServer = 16168;
inline constexpr int kClientServer = 8744;
// "A %s cannot be a provide/require port.": client/server and calibration interfaces.
inline constexpr int kNoProvideRequire = 61740;
// "The Port Interface %s cannot type this port." (an interface the port's category refuses)
inline constexpr int kInterfaceNotSelectable = 61741;
// "The init value of %s does not fit its data type %s. ..." (a composite value for a scalar type
// or the other way round)
inline constexpr int kInitValueKindMismatch = 61742;
// "Cannot create Port Prototype.\n\nNo application/service/calibration Port Interfaces defined."
inline constexpr int kNoApplicationInterfaces = 6194;
inline constexpr int kNoServiceInterfaces = 6195;
inline constexpr int kNoCalibrationInterfaces = 6196;
// "Cannot create Port Prototype.\n\nNo Blueprints defined."
inline constexpr int kNoBlueprints = 8714;
// "Cannot create a port prototype from the blueprint. ..." (no writable default mapping set)
inline constexpr int kNoDefaultBlueprintMappingSet = 7090;
}  // namespace port_text
