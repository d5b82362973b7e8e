#pragma once
// The texts of the constant dialogs, by string id.
#include "util/string_resources.h"

namespace const_text {
inline constexpr int kTextualCaption = 6831;      // "Textual Constant"
inline constexpr int kNumericCaption = 6832;      // "Numeric Constant"
inline constexpr int kReferenceCaption = 6833;    // "Reference Constant"
inline constexpr int kArrayCaption = 6834;        // "Array Constant"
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

inline void RegisterConstantStrings() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace const_text;
  RegisterResourceStrings({
      {kTextualCaption, "Textual Constant"},
      {kNumericCaption, "Numeric Constant"},
      {kReferenceCaption, "Reference Constant"},
      {kArrayCaption, "Array Constant"},
      {kRecordCaption, "Record Constant"},
      {kRecordElementCaption, "Record Constant Element"},
      {kChildCaption, "Child Constant"},
      {kArraySizeRange,
       "The array size is out of the permitted range.\n\nPlease provide :\n- a value within the range [0-32768]\n"},
      {kApplicationCaption, "Application Constant"},
      {kBinaryInvalid, "The binary expression is invalid!\n\n%s"},
      {kHexInvalid, "The hex string is invalid!\n\n%s"},
      {kNoSelection, "No selection"},
      {kOddFillPattern,
       "The fill-pattern must have an even number of characters.\nEach pair of characters represents 1 byte and "
       "the\ndefinition of the fill-pattern is made byte-wise."},
      {kAreaShorter,
       "The area is shorter (%s) than the specified fill-pattern. ('%s' (%s))\nThe area will be filled-up with that "
       "part of the\npattern that fit into the area. The rest of the pattern\nwill be cut-off. Do you wish to "
       "proceed with the replacement?"},
      {kAreaLongerCut,
       "The area is longer (%s) than the specified fill-pattern. ('%s' (%s))\nThe pattern will be repeatedly "
       "inserted until the end\nof the area is reached. The rest of the pattern\nwill be cut-off. Do you wish to "
       "proceed with the replacement?\n"},
      {kAreaLongerRepeat,
       "The area is longer (%s) than the specified fill-pattern. ('%s' (%s))\nThe pattern will be repeatedly "
       "inserted until the end\nof the area is reached. Do you wish to proceed with the replacement?\n"},
      {kRemainingLongerCut,
       "The remaining space is longer (%s) than the specified fill-pattern. ('%s' (%s))\nThe pattern will be "
       "repeatedly inserted until the end\nof the space is reached. The rest of the pattern\nwill be cut-off. Do "
       "you wish to proceed with the replacement?\n"},
      {kRemainingLongerRepeat,
       "The remaining space is longer (%s) than the specified fill-pattern. ('%s' (%s))\nThe pattern will be "
       "repeatedly inserted until the end\nof the space is reached. Do you wish to proceed with the replacement?\n"},
      {kRemainingShorter,
       "The remaining space is shorter (%s) than the specified fill-pattern. ('%s' (%s))\nThe area will be "
       "filled-up with that part of the\npattern that fit into the space. The rest of the pattern\nwill be "
       "cut-off. Do you wish to proceed with the replacement?"},
      {kRecurrentConstant, "Cannot reference the constant <%s>. A recurrent constant definition is not allowed."},
      {kCyclicRecordType,
       "Cannot adapt record <%s> because it contains cyclic data type references.\r\n\r\nPlease perform a check to "
       "get more information."},
      {kAdaptToRecordType,
       "The constant will be adapted to the structure of the data type <%s>. This will overwrite the current "
       "structure and value(s) for the constant.\nDo you want to proceed with the adaption?"},
      {kReferenceMissing, "Cancel save %s.\n\nThe reference to a constant is missing."},
      {kNotNumerical, "Cannot save %s.\n\nThe value is not numerical."},
      {kRecordReferenceIncomplete, "Cancel save %s.\n\nNot all record element constants have a valid reference."},
      {kArrayReferenceIncomplete, "Cancel save %s.\n\nNot all array element constants have a valid reference."},
      {kNotBoolean,
       "Cannot save %s.\n\nThe value is not a boolean string.\nAllowed is:\nTRUE, true, FALSE, false, 0, 1, -1"},
      {kSelectExisting, "Select Existing"},
      {kCreateNew, "Create New"},
      {kProperties, "Properties"},
      {kUnitToolTip, "Unit : %s\r\nPackage    : %s"},
      {kConstantToolTip, "Constant : %s\r\nPackage    : %s"},
  });
}
