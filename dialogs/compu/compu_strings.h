#pragma once
// The texts of the compu method sheet, its scales pages and the bitfield scale page, by string
// id. Inline, so that the dialog data can register them wherever it is made.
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

inline void RegisterCompuStrings() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace compu_text;
  RegisterResourceStrings({
      {kCompuMethodCaption, "Compu Method"},
      {kCompuScaleCaption, "Compu Scale"},
      {kIntToPhysCaption, "Int To Phys"},
      {kPhysToIntCaption, "Phys To Int"},
      {kUnitMissing,
       "Cannot save the %s.\n\nThe unit reference is missing.\n\nPlease provide :\n- an unit reference for "
       "compu-methods of category Linear, Scale-Linear, Scale-LinearAndTexttable"},
      {kLinearScaleCount,
       "Cannot save the %s.\n\nUnexpected number of compu-scale definitions detected.\n\nPlease provide :\n- one and "
       "only compu-scale definition for compu-methods of category Linear"},
      {kIdenticalScaleCount,
       "Cannot save the %s.\n\nUnexpected number of compu-scale definitions detected.\n\nPlease ensure :\n- no "
       "compu-scale definition exists for compu-methods of category Identical"},
      {kIdentifierMissing,
       "Cannot save the %s.\n\nMissing identifier definition detected.\n\nPlease ensure :\n- a symbol, a constant or "
       "a label is provided for the compu-scale"},
      {kIdentifierTwice,
       "Cannot save the %s.\n\nThe %s already contains a compu-scale defining the identifier '%s'.\n\nPlease ensure "
       ":\n- the %s of category Textable and Scale-LinearAndTexttable and BitfieldTexttable provides unique "
       "identifier definitions over all %ss where the ranges are different.\n\n[constr_1133]\nFor compu scales with "
       "identical ranges the symbolic names may be equal.\n"},
      {kLimitsMissing,
       "Cannot save the %s.\n\nThe %s[%d] is missing limits.\n\nPlease provide :\n- correct numerical values for the "
       "minimum and the maximum"},
      {kCodeSymbolRule,
       "Cannot save the %s.\n\nPlease check following rules :\n- do not use a number as leading character for the "
       "code symbol"},
      {kRemovePointScales, "There are Enumerators (LimitMin == LimitMax) defined, do you want to remove them?"},
      {kMaskMissing, "Cannot save the %s.\n\nMissing bitfield mask definition detected."},
      {kBitRange,
       "Cannot save the '%s'.\n\nThe value exceeds permitted range.\n\nPlease provide :\n- '%s' in the range "
       "[0..32bit]"},
      {kDecimalRange,
       "Cannot save the '%s'.\n\nThe value exceeds permitted range.\n\nPlease provide :\n- '%s' in the range "
       "[0..4294967295]"},
      {kValueOutOfRange,
       "The specified value of compu scale <%s> is out of the range of the bitfield.\nDo you want to keep the value "
       "anyway or change it to a valid value?\n\nYes - Keep the value anyway\nNo  - Return to the page to change "
       "the value\n\nBitmask:\t%s\nValue:\t%s"},
      {kAdaptOtherScales,
       "There are other Compu Scales that refer to the Label/Bitfield-Mask that was just changed. Do you want to "
       "adapt the change to those other compu scales?\n\nYes\t- The change will be adapted to the other Compu "
       "Scales.\nNo\t- Only the selected Compu Scale is changed.\n\t  (This may result in an inconsistent "
       "configuration!)\nCancel\t- Discard the change."},
      {kCategoryDropsScales,
       "Changing the category to %s drops %d compu scale(s) and the symbols and constants of %d compu scale(s) "
       "when the compu method is saved.\n\nDo you want to change the category?"},
      {kNoBinaryText, "Cannot save the %s.\n\nThe '%s' must hold binary digits (0 and 1) only, at most 64 of them."},
      {kNoDecimalText, "Cannot save the %s.\n\nThe '%s' must hold decimal digits only."},
      {kNoBitInMask, "Cannot place the value in the bit range of the %s.\n\nThe bitfield mask has no bit set."},
      {kDefaultNoNumber,
       "Cannot save the %s.\n\nThe default value '%s' is no number.\n\nPlease provide :\n- a numerical default "
       "value, or none"},
      {kDirectionDropsScales,
       "Switching off %s drops its %d compu scale(s) when the compu method is saved.\n\nDo you want to switch it "
       "off?"},
  });
}
