#pragma once
// The texts of this layer, by string id, in the program's string table.
#include <QString>

namespace ui_string {
inline constexpr int kInvalidName = 32838;
inline constexpr int kInvalidDisplayFormat = 36611;
inline constexpr int kPatternFitsRemaining = 8127;
inline constexpr int kSelectionLongerCut = 8137;
inline constexpr int kSelectionShorter = 8138;
inline constexpr int kSelectionLongerRepeat = 8139;
inline constexpr int kEditorLimit = 6563;
inline constexpr int kComponentTypeTitle = 6131;
inline constexpr int kReadOnlySuffix = 32891;
inline constexpr int kNoDefaultEditor = 10592;
inline constexpr int kEcuProjectTitle = 16005;
inline constexpr int kSoftwareDesignSuffix = 6566;
inline constexpr int kTabInterfaces = 6133;
inline constexpr int kTabStructure = 6134;
inline constexpr int kTabBlueprintMappings = 8706;
inline constexpr int kTabSoftwareDesign = 16185;
inline constexpr int kTabDataMapping = 16187;
inline constexpr int kTabEndToEnd = 16745;
inline constexpr int kTabDataExchange = 36279;
inline constexpr int kSelectWorkspaceType = 3327;
inline constexpr int kCreateWorkspaceTitle = 32861;
inline constexpr int kWorkspaceFileExists = 10506;
inline constexpr int kOverwriteWorkspaceFile = 10507;
}  // namespace ui_string

// The text of the id (the program's string table).
QString UiString(int id);
