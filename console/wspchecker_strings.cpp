/*
 * Holds the console texts of the checker as one table from message number to format text, built on
 * first use and shared afterwards. A caller such as the runner names a number and hands over the
 * arguments, which fill the placeholders from left to right, so a text and its callers have to
 * change together.
 */
#include "console/wspchecker_strings.h"

namespace wspchecker {

// Number and order of the placeholders are the contract with the callers. Text 1012 takes the
// error count and then the warning count, so 2 and 5 print as "2 Errors" and "5 Warnings";
// swapping the two lines would still compile and print wrong figures. Text 1013 takes severity
// label, id and description. In 1006 the "%.0s" uses up its argument but prints none of it, so the
// arguments after it keep their places.
const StringTable& Strings() {
  // A local static is initialised once, on the first call, and the language makes that
  // thread-safe. Line breaks are part of the texts: 1013 starts with one, so a message opens its
  // own line, while 1025 ends with one and 1031 has none at either end.
  static const StringTable table = WithErrorTexts({
      {101, QStringLiteral("\n[error]   Wrong version of DLL '%s': %s\nVersion %u.%u is required.\nPlease use the Installation Manager to activate this installation!\n")},
      {102, QStringLiteral("\n[error]   Format error in registry version entry for DLL '%s'.\n")},
      {104, QStringLiteral("\n[error]    Type <%s> is specified in both the included and excluded type set.\n")},
      {105, QStringLiteral("\n[error]    Invalid type parameter specified for option %s: %s\n")},
      {106, QStringLiteral("\n[error]   Could not find '%s'\n")},
      {108, QStringLiteral("\n[error]   Could not read '%s': %s\n")},
      {1001, QStringLiteral("Usage:\n------\nMRWspChecker -d <mcf/mpa file> -m <model object> [-s] [-ru] [-il] [-od] [-ri] [-it <type1,type2,...>] [-et <type1,type2,...>] [-v] [-V] [-h]\n\nMandatory parameters:\n\n -d Merovan configuration file or project assistant file referencing a mcf file (*.mcf / *.mpa)\n\nMandatory parameters for model check:\n\n -m Merovan model object where <model object> is either <ECUProjectName> or <ComponentTypeName>\n\nMandatory parameters to remove unused objects:\n\n -ru without additional values")},
      {1002, QStringLiteral("\n[error]   Invalid parameter -%s %s\n")},
      {1004, QStringLiteral("Example:\n--------\nMRWspChecker -d \"$HOME/Merovan/data/InteriorLight.mcf\" -m \"DoorUnit\"\n\nMRWspChecker -d \"$HOME/Merovan/data/InteriorLight.mcf\" -ru -it \"PortInterface,ModeDeclarationGroup\"")},
      {1006, QStringLiteral("%.0s%s Version %s\n%s")},
      {1009, QStringLiteral("\n[error]   Invalid twice or mutually exclusive specified parameter -%s %s\n")},
      {1010, QStringLiteral("\n[error]   The required data for parameter -%s is missing\n")},
      {1019, QStringLiteral("\n\nOptional parameters:\n\n -s  Saves all modifications to the workspace.\n -v  Enables verbose mode which includes help information for error, warning and info messages.\n -V  Prints version information.\n -h  Prints this help.\n -er Ensure resolvable references.\n\nOptional parameters to remove unused objects:\n\n -il Includes locked elements.\n -od Omits references from data type mapping sets when searching for unreferenced data types.\n -ri Removes objects iteratively, i.e. objects are deleted until no unused object exists anymore.\n -it Specifies the type names to include in a comma separated list, defaults to all supported types.\n -et Specifies the type names to exclude in a comma separated list, defaults to an empty list.\n  Supported type names:\n  %s.")},
      {1026, QStringLiteral("XML-Parser Error code 0x%lX.\r\n\r\n%ws\nLine %ld, Column %ld")},
      {1027, QStringLiteral("XML-Parser Error code 0x%lX in file %ws.\r\n\r\n%ws\nLine %ld, Column %ld")},
      {1028, QStringLiteral("Unable to load <%s>\n\nFile is not a Merovan Project Assistant file")},
      {107, QStringLiteral("Deleting %s %s\n")},
      {1012, QStringLiteral("\n\n%d Errors\n%d Warnings\n\n")},
      {1013, QStringLiteral("\n%s %s: %s")},
      {1015, QStringLiteral("\nHelp:\n%s\n")},
      {1016, QStringLiteral("\n[error]   Model object <%s> of command line parameter -m is invalid.\n")},
      {1025, QStringLiteral("Workspace successfully saved.\n")},
      {1030, QStringLiteral("%d references in the model could not be resolved.\nThe parameter '-er' requires that all references to a model element must be resolvable.\n")},
      {1031, QStringLiteral("No unresolved references found.")},
      {1032, QStringLiteral("Please use the parameter '-v' to list all unresolved references.")},
      {1033, QStringLiteral("References to following elements could not be resolved:\n%s")},
      {1021, QStringLiteral("\n[error]   Unable to determine the version of the DLL '%s'.\nPlease check your installation or contact your system administrator.\n")},
  });
  // The reference stays valid until statics are destroyed at program end, so a caller can hold on
  // to it.
  return table;
}

}  // namespace wspchecker
