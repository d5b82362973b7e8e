#pragma once
// The texts of the constant dialogs, by string id.
#include "util/string_resources.h"

namespace const_text {
inline constexpr int kTextualCaption = 6831;      // "Textual Constant"
inline constexpr int kNumericCaption = 6832;      // "Numeric Constant"
inline constexpr int kApplicationCaption = 7102;  // "Application Constant"
inline constexpr int kBinaryInvalid = 8129;       // colon hex expected, with the text
inline constexpr int kHexInvalid = 8131;          // "0x" number expected, with the text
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
      {kApplicationCaption, "Application Constant"},
      {kBinaryInvalid, "The binary expression is invalid!\n\n%s"},
      {kHexInvalid, "The hex string is invalid!\n\n%s"},
      {kNotNumerical, "Cannot save %s.\n\nThe value is not numerical."},
      {kNotBoolean,
       "Cannot save %s.\n\nThe value is not a boolean string.\nAllowed is:\nTRUE, true, FALSE, false, 0, 1, -1"},
      {kSelectExisting, "Select Existing"},
      {kCreateNew, "Create New"},
      {kProperties, "Properties"},
      {kUnitToolTip, "Unit : %s\r\nPackage    : %s"},
  });
}
