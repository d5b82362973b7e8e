#pragma once
// The texts of the package dialogs, the blueprint mapping set sheet and the external files of ECU
// projects, by string id.
#include "util/string_resources.h"

namespace pkg_text {
inline constexpr int kSelectCaption = 6303;           // "Select Package"
inline constexpr int kPackagesCaption = 6304;         // "Packages"
inline constexpr int kUnnamedPackage = 6305;          // how a package without a name shows
inline constexpr int kReferencedByReadOnly = 6869;    // the element's package may not change
inline constexpr int kBlueprintSetCaption = 8705;     // "Blueprint Mapping Set"
inline constexpr int kExternalFilesCaption = 61520;   // "External Files"
inline constexpr int kExternalNoFolder = 8707;        // the project has no folder for its files
inline constexpr int kExternalOutsideFolder = 8708;   // a stored name that leaves the folder
inline constexpr int kEcuProjectCaption = 8709;       // "ECU Project"
}  // namespace pkg_text

