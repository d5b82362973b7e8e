#pragma once
// The string ids of the compu method sheet, its scales pages and the bitfield scale page (their
// texts are in the program's string table).
#include "util/string_resources.h"

namespace compu_text {
inline constexpr int kCompuMethodCaption = 6806;  // "Compu Method"
inline constexpr int kCompuScaleCaption = 6812;   // "Compu Scale"
inline constexpr int kIntToPhysCaption = 6807;    // "Int To Phys"
inline constexpr int kPhysToIntCaption = 6808;    // "Phys To Int"
inline constexpr int kUnitMissing = 6843;
inline constexpr int kLinearScaleCount = 6844;
inline constexpr int kIdenticalScaleCount = 6845;
inline constexpr int kIdentifierMissing = 6846;
inline constexpr int kIdentifierTwice = 6847;
inline constexpr int kLimitsMissing = 6848;
inline constexpr int kCodeSymbolRule = 7103;
inline constexpr int kRemovePointScales = 36550;
inline constexpr int kMaskMissing = 42035;
inline constexpr int kBitRange = 33915;
inline constexpr int kDecimalRange = 33914;
inline constexpr int kValueOutOfRange = 42033;
inline constexpr int kAdaptOtherScales = 42032;
// Texts of this system's own where the older forms said nothing.
inline constexpr int kCategoryDropsScales = 42036;
inline constexpr int kNoBinaryText = 42037;
inline constexpr int kNoDecimalText = 42038;
inline constexpr int kNoBitInMask = 42039;
inline constexpr int kDefaultNoNumber = 42040;
inline constexpr int kDirectionDropsScales = 42041;
}  // namespace compu_text

