#pragma once
// The texts of the unit, data constraint and string data type dialogs, by string id.
#include "util/string_resources.h"

namespace unit_text {
inline constexpr int kUnitCaption = 6814;            // "Unit"
inline constexpr int kDataConstraintCaption = 6815;  // "Data Constraint"
inline constexpr int kStringCaption = 6823;          // "String"
inline constexpr int kConstraintIncorrect = 6841;
inline constexpr int kConstraintMissing = 6842;
// Ids from 61480 are this system's own (texts the older forms built in code or left unsaid).
inline constexpr int kNumberOutOfRange = 61480;
inline constexpr int kBaseTypeLabel = 61481;  // "Base Type : "
}  // namespace unit_text

