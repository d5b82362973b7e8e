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
inline constexpr int kAboutCaption = 3257;
inline constexpr int kSaveAsVersions = 33002;
inline constexpr int kSaveAsFilter = 33003;
inline constexpr int kConvertQuestion = 38826;
}  // namespace settings_text

inline void RegisterSettingsStrings() {
  static bool done = false;
  if (done) return;
  done = true;
  using namespace settings_text;
  RegisterResourceStrings({
      {kWorkspaceSettingsCaption, "Workspace Settings"},
      {kGlobalSettingsCaption, "Global Settings"},
      {kMessageFilterCaption, "Message Filter"},
      {kExperimentalImport,
       "Experimental import activated!\r\nUsing the imported data in a productive environment is prohibited.\r\n"},
      {kSelectTargetFolder, "Select a target directory:"},
      {kMigrationConfirm,
       "The package \"PELORIAN_SWCS_PNT\" gets the name \"PELORIAN\".\n"
       "Service components are imported from the project folder, removed from the workspace when saving and "
       "loaded read-only from the service folder.\nContinue?"},
      {kMigrationSaveFirst, "Please save the workspace before starting the migration process."},
      {kMigrationStarting, "Starting Service SWC migration...\n"},
      {kMigrationFinished, "Workspace migration finished\n"},
      {kMigrationRenaming, "Renaming Service SWC package...\n"},
      {kMigrationMoving, "Moving Service SWC package content...\n"},
      {kMigrationImporting, "Importing %d Service SWC files...\n"},
      {kMigrationProjectMissing, "Project file %s is missing, workspace migration failed.\n"},
      {kMigrationIncompatible,
       "Enabling this option makes the workspace incompatible with Merovan Pentaro 3.5 and lower.\n"
       "Only Merovan Pentaro 3.6 and above are able to load the workspace.\nContinue?"},
      {kMigrationDuplicate, "The package \"PELORIAN\" already contains an element named '%s'.\n"},
      {kAboutCaption, "More Info About Merovan Pentaro"},
      {kSaveAsVersions,
       "Merovan Config. Files (*.mcf) AUTOSAR 4.0.3|*.mcf|Merovan Config. Files (*.mcf) AUTOSAR 4.1.2|*.mcf|"
       "Merovan Config. Files (*.mcf) AUTOSAR 4.1.3|*.mcf|Merovan Config. Files (*.mcf) AUTOSAR 4.2.1|*.mcf|"
       "Merovan Config. Files (*.mcf) AUTOSAR 4.2.2|*.mcf|Merovan Config. Files (*.mcf) AUTOSAR 4.3.0|*.mcf|"
       "Merovan Config. Files (*.mcf) AUTOSAR 4.3.1|*.mcf|Merovan Config. Files (*.mcf) AUTOSAR 4.4.0|*.mcf|"
       "Merovan Config. Files (*.mcf) AUTOSAR 4.5.0|*.mcf|Merovan Config. Files (*.mcf) AUTOSAR 4.6.0|*.mcf||"},
      {kSaveAsFilter, "Merovan Config. File (*.mcf)"},
      {kConvertQuestion,
       "This workspace was created by a previous version of Merovan Pentaro and must be converted to a new "
       "workspace format.\n\nThe conversion process may take a while and may not be interrupted under any "
       "circumstances.\n\nPlease ensure you have a backup of the workspace before starting the conversion.\n\n"
       "Do you want to convert the workspace now?"},
  });
}
