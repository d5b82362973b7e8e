#pragma once
// The texts of the constant dialogs, by string id.
#include "util/string_resources.h"

namespace const_text {
inline constexpr int kTextualCaption = 6831;      // "Textual Constant"
inline constexpr int kNumericCaption = 6832;      // "Numeric Constant"
inline constexpr int kReferenceCaption = 6833;    // "Reference Constant"
inline constexpr int kArrayCaption = 6834;        // "Array Constant"
inline constexpr int kArrayElementCaption = 6835; // "Array Constant Element"
inline constexpr int kRecordCaption = 6836;       // "Record Constant"
inline constexpr int kRecordElementCaption = 6837;
inline constexpr int kChildCaption = 6838;        // an embedded record: "Child Constant"
inline constexpr int kArraySizeRange = 7097;      // the number of values outside 0 to 32768
inline constexpr int kApplicationCaption = 7102;  // "Application Constant"
inline constexpr int kBinaryInvalid = 8129;       // colon hex expected, with the text
inline constexpr int kHexInvalid = 8131;          // "0x" number expected, with the text
inline constexpr int kNoSelection = 8135;         // the fill pattern's address edits without a selection
inline constexpr int kOddFillPattern = 8136;
// The fill pattern's questions, each with the range length, the pattern with colons and its byte
// count (those about a selection are the hex edit control's, in ui_strings.h).
inline constexpr int kAreaShorter = 8140;
inline constexpr int kAreaLongerCut = 8141;
inline constexpr int kAreaLongerRepeat = 8142;
inline constexpr int kRemainingLongerCut = 8143;
inline constexpr int kRemainingLongerRepeat = 8144;
inline constexpr int kRemainingShorter = 8145;
inline constexpr int kRecurrentConstant = 8915;   // with the target's name
inline constexpr int kCyclicRecordType = 33910;   // adapting a record: with the type's name
inline constexpr int kMixedRuleCategories = 33916;  // application values of several types in a rule
inline constexpr int kAdaptToRecordType = 36373;  // the question before adapting, with the type's name
inline constexpr int kReferenceMissing = 36397;
inline constexpr int kRecordReferenceIncomplete = 36398;
inline constexpr int kArrayReferenceIncomplete = 36399;
inline constexpr int kNotNumerical = 42003;       // application value of type "Value"
inline constexpr int kNotBoolean = 42062;         // application value of type "Boolean"
inline constexpr int kSelectExisting = 61500;
inline constexpr int kCreateNew = 61501;
inline constexpr int kProperties = 61502;
inline constexpr int kUnitToolTip = 61503;  // "Unit : %s\r\nPackage    : %s"
inline constexpr int kConstantToolTip = 61504;  // "Constant : %s\r\nPackage    : %s"
// The marks of a reference's value text where the target has no value.
inline constexpr const char* kNoTargetText = "???";
inline constexpr const char* kUnresolvedText = "<unresolved>";
inline constexpr const char* kCircularText = "<circular_constant_definition>";
}  // namespace const_text

