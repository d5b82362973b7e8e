#pragma once
// Texts and control ids of the object usage, unused objects and duplicate UUIDs dialogs.
#include "util/string_resources.h"

namespace usage_text {
// String ids.
inline constexpr int kObjectUsageCaption = 16358;  // "&Object Usage..."
inline constexpr int kOpen = 3085;                 // "&Open..."
inline constexpr int kProperties = 16002;          // "&Properties..."
inline constexpr int kDeleting = 16007;            // "Deleting %s %s"

// Texts without string ids.
inline constexpr char kObjectUsageTitle[] = "Object Usage";
inline constexpr char kReferencingPage[] = "Referencing Objects";
inline constexpr char kReferencedPage[] = "Referenced Objects";
inline constexpr char kShowReference[] = "Show reference";
inline constexpr char kClose[] = "Close";
inline constexpr char kDummy[] = "dummy";
inline constexpr char kNone[] = "<None>";
inline constexpr char kKeep[] = "keep";
inline constexpr char kFindUnusedObjects[] = "Find Unused Objects";
inline constexpr char kUnusedColumns[] = "Name,230,State, 100, Package, 230,Type, 150";
inline constexpr char kDuplicateColumns[] = "Name,230,Type,100,Package,220,UUID,280";
inline constexpr char kDeleteAll[] = "Delete All";
inline constexpr char kDelete[] = "Delete";
inline constexpr char kKeepButton[] = "Keep";
inline constexpr char kShowReadOnly[] = "Show Read-Only Objects";
inline constexpr char kIterative[] = "\"Delete All\" removes all unused objects iteratively";
inline constexpr char kIgnoreMapping[] = "Ignore Data Type Mapping";
inline constexpr char kDuplicateTitle[] = "Objects with duplicate UUIDs";
inline constexpr char kRemoveAllUuids[] = "Remove All UUIDs";
inline constexpr char kRemoveUuid[] = "Remove UUID";
}  // namespace usage_text

// Control ids.
namespace usage_ctl {
inline constexpr int kUsageTemplate = 3504;
inline constexpr int kShowReference = 32769;
inline constexpr int kSheetPlace = 3509;
inline constexpr int kReferencingTemplate = 3501;
inline constexpr int kReferencingTree = 3508;
inline constexpr int kReferencedTemplate = 3500;
inline constexpr int kReferencedTree = 3515;
inline constexpr int kOpenCommand = 38796;
inline constexpr int kUsageCommand = 32920;
inline constexpr int kTracingCommand = 32988;
inline constexpr int kPropertiesCommand = 42002;

inline constexpr int kUnusedTemplate = 10088;
inline constexpr int kDuplicateTemplate = 10092;
inline constexpr int kList = 10510;
inline constexpr int kDeleteAll = 10511;  // "Remove All UUIDs" in the duplicate UUIDs dialog
inline constexpr int kDelete = 3;         // "Remove UUID" in the duplicate UUIDs dialog
inline constexpr int kKeep = 10599;
inline constexpr int kClose = 1;
inline constexpr int kShowReadOnly = 10597;
inline constexpr int kIterative = 10598;
inline constexpr int kIgnoreMapping = 10596;
}  // namespace usage_ctl

