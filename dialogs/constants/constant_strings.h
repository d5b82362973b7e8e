#pragma once
// The texts of the constant dialogs, by string id.
#include "util/string_resources.h"

namespace const_text {
inline constexpr int kTextualCaption = 6831;      // "Textual Constant"
inline constexpr int kNumericCaption = 6832;      // "Numeric Constant"
inline constexpr int kArrayCaption = 6834;        // "Array Constant"
inline constexpr int kRecordCaption = 6836;       // "Record Constant"
inline constexpr int kRecordElementCaption = 6837;
inline constexpr int kChildCaption = 6838;        // an embedded record: "Child Constant"
inline constexpr int kArraySizeRange = 7097;      // the number of values outside 0 to 32768
inline constexpr int kApplicationCaption = 7102;  // "Application Constant"
inline constexpr int kBinaryInvalid = 8129;       // colon hex expected, with the text
inline constexpr int kHexInvalid = 8131;          // "0x" number expected, with the text
inline constexpr int kRecordReferenceIncomplete = 36398;
inline constexpr int kArrayReferenceIncomplete = 36399;
inline constexpr int kNotNumerical = 42003;       // application value of type "Value"
inline constexpr int kNotBoolean = 42062;         // application value of type "Boolean"
inline constexpr int kSelectExisting = 61500;
inline constexpr int kCreateNew = 61501;
inline constexpr int kProperties = 61502;
inline constexpr int kUnitToolTip = 61503;  // "Unit : %s\r\nPackage    : %s"
}  // namespace const_text

inline void RegisterConstantStrings() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace const_text;
  RegisterResourceStrings({
      {kTextualCaption, "Textual Constant"},
      {kNumericCaption, "Numeric Constant"},
      {kArrayCaption, "Array Constant"},
      {kRecordCaption, "Record Constant"},
      {kRecordElementCaption, "Record Constant Element"},
      {kChildCaption, "Child Constant"},
      {kArraySizeRange,
       "The array size is out of the permitted range.\n\nPlease provide :\n- a value within the range [0-32768]\n"},
      {kApplicationCaption, "Application Constant"},
      {kBinaryInvalid, "The binary expression is invalid!\n\n%s"},
      {kHexInvalid, "The hex string is invalid!\n\n%s"},
      {kNotNumerical, "Cannot save %s.\n\nThe value is not numerical."},
      {kRecordReferenceIncomplete, "Cancel save %s.\n\nNot all record element constants have a valid reference."},
      {kArrayReferenceIncomplete, "Cancel save %s.\n\nNot all array element constants have a valid reference."},
      {kNotBoolean,
       "Cannot save %s.\n\nThe value is not a boolean string.\nAllowed is:\nTRUE, true, FALSE, false, 0, 1, -1"},
      {kSelectExisting, "Select Existing"},
      {kCreateNew, "Create New"},
      {kProperties, "Properties"},
      {kUnitToolTip, "Unit : %s\r\nPackage    : %s"},
  });
}
