#pragma once
// The texts of the data type dialogs (the shared data type base, the invalid-value row, the
// numeric and boolean application data types), by string id.
#include "util/string_resources.h"

// Ids from 61401 are this system's own (texts the older forms built in code).
namespace dtype_text {
inline constexpr int kAppBooleanCaption = 6821;    // "Application Boolean"
inline constexpr int kAppValueCaption = 6822;      // "Application Value"
inline constexpr int kPackageLine = 61405;          // "\r\nPackage    : "
inline constexpr int kUnitLabel = 61406;            // "Unit : "
inline constexpr int kCompuMethodLabel = 61407;     // "Compu Method : "
inline constexpr int kDataConstraintLabel = 61408;  // "Data Constraint : "
inline constexpr int kChooseTypeTitle = 61409;      // title of the chooser of a new application data type
// The invalid-value kinds, in the order of the value specification kinds 0 to 5.
inline constexpr int kKindTextual = 61410;
inline constexpr int kKindNumeric = 61411;
inline constexpr int kKindArray = 61412;
inline constexpr int kKindRecord = 61413;
inline constexpr int kKindReference = 61414;
inline constexpr int kKindApplicationValue = 61415;
inline constexpr int kKindNone = 61416;
}  // namespace dtype_text

