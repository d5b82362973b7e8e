/*
 * Hands the user-visible texts of the program to the shared string table, each under the numeric
 * id that callers use in its place. Code elsewhere, such as the application object, fetches a text
 * with LoadResourceString and, where it holds placeholders, passes it with a list of values to
 * FormatText. The result then goes to a message box, the output window, the console or a job's
 * log. Registration therefore has to run before the first lookup of any of these ids. No state is
 * kept here: the table belongs to the string resource code.
 */
#include "app/app_strings.h"

#include "util/string_resources.h"

// The placeholders of a text are a contract with the callers that fill it: the values are given as
// a plain list in the order of the placeholders, and nothing here ties the two together at compile
// time. Adding, dropping or reordering a placeholder means changing the callers of that id as
// well. For example, HandleJobError fills kIdsErrorWithCode with the error's text and its code as
// an unsigned 32-bit number, so "Disk full" with 0x80070057 reads "Disk full (code 0x80070057)".
// An error without any text takes kIdsUnspecifiedError, which needs the code alone.
void RegisterAppStrings() {
  // Line ends inside the texts matter. Failed jobs print kIdsErrorWithCode to the console exactly
  // as formatted, and the merge log appends its closing words straight after it, so without the
  // final line feed the next output would run on in the same line. Long texts are split into
  // adjacent literals that the compiler joins, so the space at a split must stay inside one of
  // them. The open dialog's filter is a run of label and pattern pairs, each part closed by a bar;
  // a lost bar would shift the pairs after it. Texts that explain Yes, No and Cancel must match
  // what their callers do on each answer.
  RegisterResourceStrings({
      {kIdsProgramStarted, "Ostrel Merovan Pentaro Version %s started.\n"},
      {kIdsProgramName, "Ostrel Merovan Pentaro"},
      {kIdsUpdateNotOpen, "Unable to update ECU-Project <%s>\n\nWorkspace is not open."},
      {kIdsSchemaRefused,
       "Unable to save the workspace because MCF schema <%s> is no longer supported.\n\nPlease use MCF with AUTOSAR "
       "schema version 3.2.1 or higher."},
      {kIdsSchemaUnknown,
       "Unable to save the workspace because <%s> is not the name of an MCF schema.\n\nPlease name one "
       "of MCF_AUTOSAR_321 to MCF_AUTOSAR_460, or none to keep the workspace's schema."},
      {kIdsSaveAsArguments,
       "The job a needs the target, the workspace to save and a schema name (none keeps the workspace's "
       "schema):\n\n-a job TARGET WORKSPACE SCHEMA"},
      {kIdsUpdateSaveQuestion,
       "To complete this project update the workspace has to be saved and Merovan Pentaro has to be closed.\n\nSave "
       "and close now?"},
      {kIdsUnspecifiedError, "An unspecified error occurred (code 0x%lX)\n"},
      {kIdsErrorWithCode, "%s (code 0x%lX)\n"},
      {kIdsNoWorkspaceInProject, "Project file <%s> does not contain a Merovan workspace.\n"},
      {kIdsUsage,
       "%s\n%s %s\n%s\n\nUSAGE:\n--------\nMerovanPNT ( /Help | /help | /? | /Register | /SuppressStartupDlg "
       ")\n\nPARAMETERS:\n---------------\n/Help /help /?\nShows this help text.\n\n/Register\nSets the default "
       "Merovan Pentaro version in the Windows registry.\n\n/SuppressStartupDlg\nIf there are multiple versions of "
       "Merovan Pentaro are installed on your local machine, in some situations it cannot be determined for sure "
       "which installation shall be started.\nIn those situations you will be asked by Merovan Pentaro which "
       "installation you want to start. This behavior can be very cumbersome, e.g. if Merovan Pentaro is started "
       "in a batch job.\nWith this option Merovan Pentaro is directed to skip the version check and no dialogs "
       "will be shown.\n"},
      {kIdsFileNotFound, "The system cannot find the file %s."},
      {kIdsSharingViolation, "A sharing violation occurred while accessing %s."},
      {kIdsWrongWorkspaceType,
       "It is not possible to open the workspace %s.\n\nMerovan Pentaro can't open a workspace of type *.pnt or "
       "*.mrw."},
      {kIdsPathNotFound, "Missing workspace directory or incompatible workspace format."},
      {kIdsMixedTypes,
       "At least one element is part of several files but the element's type is not identical in each file.\nThe "
       "affected elements will be reported after a model consistency check (see message id #40284)."},
      {kIdsOutOfMemory, "Out of memory."},
      {kIdsParseErrorInFile, "XML-Parser Error code 0x%lX in file %ws.\r\n\r\n%ws\nLine %ld, Column %ld"},
      {kIdsParseError, "XML-Parser Error code 0x%lX.\r\n\r\n%ws\nLine %ld, Column %ld"},
      {kIdsNotProjectFile, "Unable to load <%s>\n\nFile is not a Merovan Project Assistant file"},
      {kIdsProjectFileMissing, "Unable to load project file <%s>.\n\nFile does not exist."},
      {kIdsOpenWorkspaceTitle, "Open Workspace"},
      {kIdsOpenWorkspaceFilter,
       "All Merovan files (*.mpa; *.mcf)|*.mpa;*.mcf|Merovan Project Assistant Files (*.mpa)|*.mpa|Merovan "
       "Configuration Files (*.mcf)|*.mcf|All files (*.*)|*.*|"},
      {kIdsSaveQuestion, "Save changes to %s?"},
      {kIdsInvalidProjectName,
       "Cannot create the project. The project name (%s) is not a valid AUTOSAR identifier."},
      {kIdsProjectSettingsIncomplete,
       "Project settings are incomplete and the workspace settings are used to update the project. Please open the "
       "project settings with the Merovan Configurator for more details."},
      {kIdsExtractMissing, "Unable to load project <%s>.\n\nECU-Extract file <%s> does not exist."},
      {kIdsMultiEcuMissing, "Unable to load project <%s>.\n\nMultiple ECU control file <%s> does not exist."},
      {kIdsEcuProjectNotFound, "Unable to find ECU-Project <%s> for update."},
      {kIdsFileRefusedByImport, "Could not add file to import.\r\nFile: %s"},
      {kIdsProjectUpdateAborted, "The project update process has been aborted."},
      {kIdsJobNotAvailable,
       "The command-line job '%s' is not available in this version of Merovan Pentaro.\n"},
      {kIdsOpenFailedKept, "The workspace %s was not opened:\n%s\n"},
      {kIdsOpening, "Opening %s..."},
      {kIdsExternalFilesChanged,
       "Files of the ECU project %s have changed outside the program:\n\n%s\nDo you want to reload them into the "
       "workspace?\n\nYes\t- Reload the files\nNo\t- Keep the workspace as it is\nCancel\t- Ask again later"},
      {kIdsOtherInstallation,
       "The current running version of Merovan Pentaro is not equal to that version that is defined by the "
       "MPA.\n\nCurrent version:\n%s\nDefined version:\n%s\n\nDo you want to proceed with the current "
       "version?\n\nYes\t- Proceed with the current version\nNo\t- Proceed with the version defined in the "
       "MPA\nCancel\t- Abort"},
      {kIdsNoInstallationDefined,
       "A Merovan Pentaro definition could not be determined in the MPA. Maybe it is missing or the reference to a "
       "PNT installation is invalid.\nDo you want to proceed with the current Merovan Pentaro?\n\n(%s)"},
      {kIdsWorkspaceFileAccess,
       "Error accessing workspace file\nPlease check file path and read/write permissions.\n"},
      {kIdsConversionRefused,
       "The workspace '%s' was created by a previous version of Merovan Pentaro and must be converted before it "
       "can be opened. A run without user interface converts no workspace and deletes no file: open it once in the "
       "design program to convert it.\n"},
      {kIdsInvalidProfile,
       "Invalid profile settings found in the registry at <HKEY_LOCAL_MACHINE\\%s>.\n\nPlease check the registry "
       "settings and restart the Merovan installation setup.\n"},
      {kIdsServerBusy,
       "The called application is busy and currently not responding to your request.\nPlease try again later."},
  });
}
