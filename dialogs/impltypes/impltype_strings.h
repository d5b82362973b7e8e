#pragma once
// The texts of the implementation data type and addressing method dialogs, by string id.
#include "util/string_resources.h"

namespace impl_text {
inline constexpr int kSymbolPair = 172;        // both symbol texts or none
inline constexpr int kValueCaption = 6811;     // "Implementation Value"
inline constexpr int kTypeRefCaption = 6816;   // "Type Reference"
inline constexpr int kArrayCaption = 6818;     // "Implementation Array"
inline constexpr int kDataTypeMissing = 6849;  // a type reference without its data type
inline constexpr int kCircularReference = 6851;
inline constexpr int kTargetMissing = 7031;    // a data reference without target
inline constexpr int kCodeSymbolDigit = 7103;  // a code symbol led by a digit
inline constexpr int kDataRefCaption = 8693;   // "Data Reference"
inline constexpr int kDataTypeLabel = 36969;   // "Data Type : "
inline constexpr int kAddrMethodCaption = 36557;  // "Addressing Method"
// Our own: Find Mapping had no row without a mapping, or found a type for none of them ("%d").
inline constexpr int kFindMappingNothingOpen = 36941;
inline constexpr int kFindMappingNoneFound = 36942;
}  // namespace impl_text
