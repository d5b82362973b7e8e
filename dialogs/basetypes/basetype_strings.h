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

inline void RegisterBaseTypeStrings() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace basetype_text;
  RegisterResourceStrings({
      {kCaption, "Base Type"},
      {kAbsoluteSizeInvalid, "Inadmissible value.\nPlease provide a positive non-zero number as absolute size. "},
      {kMaximumSizeInvalid, "Inadmissible value.\nPlease provide a positive non-zero number as maximum size. "},
      {kAlignmentInvalid, "Inadmissible value.\nPlease provide a positive non-zero number as alignment. "},
      {kVariableLengthNote, "Note: 'Variable Length' is deprecated since AUTOSAR 4.3"},
  });
}
