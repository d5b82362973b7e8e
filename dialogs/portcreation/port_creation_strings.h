#pragma once
// The string ids of the port creation (texts in resources/strings/program_strings.txt).
namespace port_creation_text {
inline constexpr int kCreatePortPrototypesCommand = 10016;  // "Create Port Prototypes ..."
inline constexpr int kNoMessageMapping = 8740;    // the signal travels in no message
inline constexpr int kNoBaseType = 8741;          // the I-signal names a base type the workspace lacks
inline constexpr int kNoTargetPrototype = 8909;   // component ports without a target component prototype
inline constexpr int kPartialGroup = 10112;       // question: widen a partly selected group
inline constexpr int kDialogTitle = 12011;        // "Create Port Prototypes"
inline constexpr int kNoPlatformUint8 = 16091;    // a byte array without "uint8"
inline constexpr int kIncompatibleLengths = 36610;
inline constexpr int kPackageMissing = 61990;     // caption "Please select package" is 61991
inline constexpr int kPackageMissingCaption = 61991;
inline constexpr int kDifferentDirections = 61992;
inline constexpr int kTransformedSignal = 61993;
inline constexpr int kPlatformTypeMissing = 61994;
inline constexpr int kNativeDeclarationSet = 61995;
inline constexpr int kNativeDeclarationReadOnly = 61996;
inline constexpr int kNoEcuProject = 61997;
inline constexpr int kNoPort = 61998;               // a port could not be made for the item
inline constexpr int kCreatedPort = 61999;          // one line per port made
inline constexpr int kCreatedMapping = 62000;       // one line per data mapping made
inline constexpr int kSummary = 62001;              // ports and mappings made in total
inline constexpr int kPackagePathUnknown = 62002;
inline constexpr int kNothingSelected = 62003;
inline constexpr int kTriggerMappingStopped = 62004;
inline constexpr int kNoDirection = 62005;
inline constexpr int kAlreadySent = 62011;          // the ECU sends the signal through a port already
// "Adapt Data Element to match Signal" (command 16400, menu text 16291), its question and its
// output lines.
inline constexpr int kAdaptDataElementCommand = 16400;
inline constexpr int kAdaptDataElementText = 16291;
inline constexpr int kConfirmAdaption = 16293;
inline constexpr int kAdaptedType = 62006;
inline constexpr int kComplexTypeDiffers = 62007;
inline constexpr int kAdaptLeft = 62008;
inline constexpr int kAdaptNoValueType = 62009;
inline constexpr int kAdaptNoBaseType = 62010;
}  // namespace port_creation_text
