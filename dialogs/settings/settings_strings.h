#pragma once
// The texts of the settings dialogs, the about dialog and the save-as and conversion dialogs,
// by string id.
#include "util/string_resources.h"

namespace settings_text {
inline constexpr int kWorkspaceSettingsCaption = 124;
inline constexpr int kGlobalSettingsCaption = 32839;
inline constexpr int kMessageFilterCaption = 6211;
inline constexpr int kExperimentalImport = 6213;
inline constexpr int kSelectTargetFolder = 8339;
inline constexpr int kMigrationConfirm = 37970;
inline constexpr int kMigrationSaveFirst = 37971;
inline constexpr int kMigrationStarting = 37972;
inline constexpr int kMigrationFinished = 37973;
inline constexpr int kMigrationRenaming = 37974;
inline constexpr int kMigrationMoving = 37975;
inline constexpr int kMigrationImporting = 37976;
inline constexpr int kMigrationProjectMissing = 37979;
inline constexpr int kMigrationIncompatible = 37978;
inline constexpr int kMigrationDuplicate = 37980;
inline constexpr int kMigrationDeleteUnused = 37981;
inline constexpr int kMigrationPackageKept = 37982;
inline constexpr int kMigrationDefaultPackage = 37983;
inline constexpr int kMigrationStillHolds = 37984;
inline constexpr int kMigrationSeparating = 37985;
inline constexpr int kAboutCaption = 3257;
inline constexpr int kSaveAsVersions = 33002;
inline constexpr int kSaveAsFilter = 33003;
inline constexpr int kConvertQuestion = 38826;
}  // namespace settings_text

