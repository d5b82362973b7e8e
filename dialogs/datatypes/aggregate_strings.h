#pragma once
// The texts of the array, record, axis and characteristic table sheets, by string id (with the
// data type texts they share, dtype_text).
#include "dialogs/datatypes/datatype_strings.h"
#include "util/string_resources.h"

namespace agg_text {
// Kind captions.
inline constexpr int kArrayCaption = 6824;
inline constexpr int kRecordCaption = 6825;
inline constexpr int kRecordElementCaption = 6332;
inline constexpr int kAxisCaption = 36434;
inline constexpr int kTableCaption = 36478;
// Validation.
inline constexpr int kArrayTypeMissing = 6852;
inline constexpr int kElementTypeMissing = 6853;
inline constexpr int kSizeRange = 42052;
inline constexpr int kNameInRecord = 6002;
inline constexpr int kCurveAxes = 36489;
inline constexpr int kMapAxes = 36490;
inline constexpr int kCuboidAxes = 36491;
// Tool tips.
inline constexpr int kTipRemove = 36953;
inline constexpr int kTipMoveUp = 36954;
inline constexpr int kTipMoveDown = 36955;
inline constexpr int kTipAxisPackage = 36957;  // "\r\nPackage : "
inline constexpr int kNone = 36958;            // "<None>"
// The name an embedded axis shows, and the row texts of the axis list.
inline constexpr int kLocalAxis = 36959;  // "[local]"
inline constexpr int kIndividual = 36960;
inline constexpr int kGrouped = 36961;
inline constexpr int kNoAxisName = 36962;  // "---"
inline constexpr int kAxisRowNumber = 36963;  // "-%d-"
// The menu of new axes.
inline constexpr int kIndividualAxis = 36485;
inline constexpr int kGroupedAxis = 36486;
// Names of new record elements.
inline constexpr int kRecordElementName = 36964;  // "RecordElement"
inline constexpr int kNumberedName = 36965;       // "%s_%d"
// Captions of reference tool tips the data type base does not have.
inline constexpr int kInputTypeLabel = 36967;  // "Input Variable Type : "
inline constexpr int kValueTypeLabel = 36968;  // "DataType : "
inline constexpr int kDataTypeLabel = 36969;   // "Data Type : "
}  // namespace agg_text

