#pragma once
// The texts of the base type sheet, by string id.
#include "util/string_resources.h"

namespace basetype_text {
inline constexpr int kCaption = 6813;  // "Base Type"
inline constexpr int kAbsoluteSizeInvalid = 6803;
inline constexpr int kMaximumSizeInvalid = 6804;
inline constexpr int kAlignmentInvalid = 6805;
inline constexpr int kVariableLengthNote = 7200;
}  // namespace basetype_text

