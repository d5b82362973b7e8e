#pragma once
// The string ids of the signal, transformation and ECU dialogs (texts in
// resources/strings/program_strings.txt).
namespace signals_text {
inline constexpr int kEcuProjectCaption = 16059;       // "ECU Project"
inline constexpr int kEcuCompositionCaption = 6145;    // "ECU Composition"
inline constexpr int kSignalGroupCaption = 16723;      // "Signal Group"
inline constexpr int kNetworkSignalCaption = 16050;    // "Network Signal"
inline constexpr int kNoMappedSignals = 16051;         // "<No mapped signals>"
inline constexpr int kFileMissing = 8321;              // "File %s does not exist.\n..."
inline constexpr int kOtherWorkspace = 10113;          // the project file refers to another workspace
inline constexpr int kRemoveProjectReference = 10114;  // the question before the link is removed
inline constexpr int kExternalFileColumns = 6300;      // the columns of the service component files
inline constexpr int kTimestampColumns = 16035;        // the columns of the timestamp details
inline constexpr int kSignalColumns = 6095;            // "Name,320"
inline constexpr int kManualSubElements = 64505;       // the manual sub-element configuration is incomplete
// Our own: the folders of a project file are read only inside the workspace's and the project
// file's folders, and what an import takes in is shown first.
inline constexpr int kFolderOutside = 64501;
inline constexpr int kClimbingReference = 64502;
inline constexpr int kImportTheseFiles = 64503;
inline constexpr int kNothingToImport = 64504;
}  // namespace signals_text
namespace signals_text {
inline constexpr int kNotHexFormat = 14560;  // a data ID without "0x" while "Hex" is ticked
}  // namespace signals_text
