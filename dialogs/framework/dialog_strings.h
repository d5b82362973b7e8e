#pragma once
// The string ids of the property dialog framework and of its first sheets (their texts are in
// the program's string table).
#include "util/string_resources.h"

namespace dlg_text {
inline constexpr int kDisplayName = 6000;      // "%s"
inline constexpr int kNewCaption = 3604;       // "New %s"
inline constexpr int kCaption = 3606;          // "%s %s"
inline constexpr int kReadOnlySuffix = 32891;  // " (read-only)"
inline constexpr int kPackageMissing = 6717;
inline constexpr int kNameMissing = 16105;
inline constexpr int kLeadingCharacter = 6736;
inline constexpr int kNameInWorkspace = 16110;
inline constexpr int kNameUsedByOther = 16560;
inline constexpr int kNameInPackage = 16111;
inline constexpr int kNameExists = 16112;
inline constexpr int kReferencedByReadOnly = 6870;
inline constexpr int kReferencingLine = 178;
inline constexpr int kRenameHierarchy = 6790;
inline constexpr int kPackageCaption = 6710;
inline constexpr int kStoreFailed = 6718;
inline constexpr int kLockedReason = 6719;
inline constexpr int kReadOnlyReason = 6720;
inline constexpr int kNameInvalid = 6721;
inline constexpr int kStoreRefused = 6723;
// A description (8910) or another text (62560) with a character XML cannot carry.
inline constexpr int kTextNotXml = 8910;
inline constexpr int kFieldTextNotXml = 62560;
// A delete that would leave references to the element behind: refused naming them (62561), or
// the uses that go with it named in a question (62562).
inline constexpr int kDeleteReferenced = 62561;
inline constexpr int kDeleteWithUses = 62562;
// A line of that question: an element that stays and loses its reference to what goes.
inline constexpr int kCutUseLine = 62590;
// Refusals that say the rule in words (the display format, a numerical value).
inline constexpr int kDisplayFormatRule = 61870;
inline constexpr int kNumberRule = 61871;
// A numeric text that does not match its pattern, shown with the pattern ("%s").
inline constexpr int kNumberPatternRefusal = 37992;
// What a short-name edit takes, shown when it refuses a character.
inline constexpr int kShortNameHint = 61873;
// What an integer edit refuses: a text that is no integer, a value outside its range ("%1", "%2").
inline constexpr int kEnterInteger = 61712;
inline constexpr int kEnterIntegerBetween = 61714;
// The units of a time by unit code (util/time_units.h): "usec", "msec", "sec".
inline constexpr int kTimeUnitTexts[] = {61895, 61896, 61897};
}  // namespace dlg_text


// The tool tips of a reference group's buttons (reference_tips.h).
namespace dlg_text {
inline constexpr int kSelectExistingTip = 61402;  // "Select Existing"
inline constexpr int kCreateNewTip = 61403;       // "Create New"
inline constexpr int kPropertiesTip = 61404;      // "Properties"
}  // namespace dlg_text
