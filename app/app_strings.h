#pragma once
// The design program's string ids (their texts are in the program's string table).
enum AppStringId : int {
  kIdsProgramStarted = 3256,       // "Ostrel Merovan Pentaro Version %s started.\n"
  kIdsProgramName = 200,
  kIdsUpdateNotOpen = 10101,
  kIdsSchemaRefused = 10131,
  kIdsUpdateSaveQuestion = 10038,
  kIdsUnspecifiedError = 24219,
  kIdsErrorWithCode = 24220,
  kIdsNoWorkspaceInProject = 10548,
  kIdsUsage = 36545,
  kIdsFileNotFound = 32846,
  kIdsSharingViolation = 32847,
  kIdsWrongWorkspaceType = 32848,
  kIdsPathNotFound = 32862,
  kIdsMixedTypes = 36598,
  kIdsOutOfMemory = 19013,
  kIdsParseErrorInFile = 10096,
  kIdsParseError = 10095,
  kIdsNotProjectFile = 10097,
  kIdsProjectFileMissing = 10110,
  kIdsOpenWorkspaceTitle = 32876,
  kIdsOpenWorkspaceFilter = 32884,
  kIdsSaveQuestion = 61697,
  kIdsInvalidProjectName = 36904,  // our own: the project name is no short name
  kIdsSchemaUnknown = 36905,       // our own: a schema name that names no schema
  kIdsSaveAsArguments = 36906,     // our own: the save-as job without the workspace to save
  kIdsProjectSettingsFromWorkspace = 36907,  // our own: which project settings the update takes from the workspace
  kIdsProjectSettingsIncomplete = 12346,
  kIdsExtractMissing = 10082,
  kIdsMultiEcuMissing = 10107,
  kIdsEcuProjectNotFound = 10549,
  kIdsFileRefusedByImport = 10594,
  kIdsProjectUpdateAborted = 16086,
  kIdsJobNotAvailable = 36900,     // our own: a job this program does not carry out
  kIdsOpenFailedKept = 36901,      // our own: an open failed and the previous workspace stays
  kIdsOpening = 36902,             // our own: status text while a workspace opens
  kIdsExternalFilesChanged = 36903,  // our own: the question for changed external files
  kIdsReloadDiscardQuestion = 36940,  // our own: the reload's question before it drops unsaved changes
  kIdsSharedRemovalQuestion = 36930,  // our own: a save that takes elements other workspaces refer to
  kIdsWorkspaceFileAccess = 3285,
  kIdsConversionFinished = 16004,
  kIdsOtherInstallation = 36395,
  kIdsNoInstallationDefined = 36396,
  kIdsServerBusy = 3045,
  kIdsInvalidProfile = 3080,
};

