/*
 * Holds the texts of the command line program, each under a fixed number, and hands them out
 * through one accessor. The table is built once from the list below, passed through
 * WithErrorTexts, and then shared by reference. Many texts are printf-style formats, so the
 * number, order and kind of the placeholders in an entry are a contract with the code that fills
 * it: a changed placeholder needs the same change wherever that number is used. The number
 * identifies an entry and its place in the list does not, so 1034 may stand after 1042.
 */
#include "console/swcgen_strings.h"

namespace swcgen {

// The table is a local static, so it is built on the first call and not at program start, and the
// language makes that build happen once even when several threads call together. Later calls just
// return the reference. It stays valid until statics are destroyed at exit, so the destructors of
// other statics can't count on it.
const StringTable& Strings() {
  // The help is split over entries that fit together by their line breaks: 1001 ends without one
  // after the sub-options of -g and 1019 begins with one before -o, so 1001 followed by 1019 reads
  // as one parameter list. Placeholders take their arguments from left to right: 1002 filled with
  // "g" and "x" reads "Invalid parameter -g x", while 1010 takes the parameter alone. 1041 and
  // 1042 use %ws and %ld where other entries use %s and %d, and 1042 takes one argument more, the
  // file, straight after the error code.
  static const StringTable table = WithErrorTexts({
      {106, QStringLiteral("\n[Error] RTE - Could not find '%s'\n")},
      {108, QStringLiteral("\n[Error] RTE - Could not read '%s': %s\n")},
      {107, QStringLiteral("Please ensure user >%s< is allowed to access the VudivIVIdiredi COM object.\nAccess rights can be configured with dcomcnfg.exe.\n")},
      {1001, QStringLiteral("Usage:\n------\nMRSwcGen ( -w <workspace> | -d <mcf file> | -s <sys descr file> ) [-m <model object[;further model objects]>] -g (c|i) -o [(c|i)=]<output path> [-f <file>] [-v] [-V] [-h]\n\nMandatory parameters:\n\n -w Merovan workspace file (*.pnt / *.mrw)\n -d Merovan configuration file (*.mcf)\n -s system description file\n -g RTE generation with the following sub-options:\n    c   RTE contract header generation for the model object specified in option -m <ComponentTypeName> or <ECUProjectName>\n    i   RTE implementation template generation for the model object specified in option -m <ComponentTypeName> or <ECUProjectName>")},
      {1002, QStringLiteral("\n[Error] RTE - Invalid parameter -%s %s\n")},
      {1004, QStringLiteral("Examples:\n--------\nGenerate RTE implementation templates:\nMRSwcGen -d \"$HOME/Merovan/data/InteriorLight.mcf\"\n    -m \"DoorUnit\"\n    -o \"$HOME/Merovan/Output\"\n    -g i\n")},
      {1009, QStringLiteral("\n[Error] RTE - Invalid twice or mutually exclusive specified parameter -%s %s\n")},
      {1010, QStringLiteral("\n[Error] RTE - The required data for parameter -%s is missing\n")},
      {1012, QStringLiteral("\n\n%d Errors\n%d Warnings\n\n")},
      {1013, QStringLiteral("\n[%s] RTE%s - %s")},
      {1015, QStringLiteral("\nHelp:\n%s\n")},
      {1016, QStringLiteral("\n[Error] RTE - Model object <%s> of command line parameter -m is invalid.\n")},
      {1017, QStringLiteral("\n[Error] RTE - Invalid suboption %s of option -%s\n ")},
      {1019, QStringLiteral("\n -o Output path for generated files with the following sub-options:\n    c   Output path for the RTE contract header generation\n    i   Output path for the RTE implementation template generation\n\n\nOptional parameters:\n\n -m Selects the <model object> used for the different RTE generation modes where <model object> is either <ECUProjectName> or <ComponentTypeName>. Multiple model objects can be selected (separated by ';').\n    Note: This parameter is not required if the configuration contains exactly one ECUProject or ComponentType.\n -f File name for option -g i template generation. If not set, default file names are used.\n -v Enables verbose mode which includes help information for error, warning and info messages.\n -V Prints version information.\n -h Prints this help.\n")},
      {1022, QStringLiteral("\n[Error] RTE - Perl generator and script not found (PelorianRTEGen.exe path: %s, Perl script path: %s). Please check the Merovan installation.\n")},
      {1023, QStringLiteral("\n[Error] RTE - Error in PERL script <%s>.\n")},
      {1024, QStringLiteral("\n[Error] RTE - Error creating the PERL interpreter. Please check the Merovan installation.\n")},
      {1026, QStringLiteral("\n[Error] RTE - Workspace contains more than one ECUProject and command line option -m <model object> is missing.\n")},
      {1027, QStringLiteral("\n[Error] RTE - Workspace contains more than one ComponentTypes and command line option -m <model object> is missing.\n")},
      {1028, QStringLiteral("\n[Error] RTE - Missing or invalid command line option -o <output path>.\n")},
      {1030, QStringLiteral("\n[Error] RTE - Missing or invalid ECUProject or ComponentType configuration.\n")},
      {1031, QStringLiteral("\n[Error] RTE - Invalid parameter combination -w and '%s'. The -w parameter requires a workspace with the file extension 'pnt' or 'mrw'\n")},
      {1032, QStringLiteral("\n[Error] RTE - Invalid parameter combination -d and '%s'. The -d parameter requires a workspace with the file extension 'mcf'\n")},
      {1033, QStringLiteral("\n[Error] RTE - Could not create the file '%s'. Please check the file system permissions.\n")},
      {1040, QStringLiteral("\n[Error] RTE - Unable to load <%s>\n\nFile is not a Merovan Project Assistant file")},
      {1041, QStringLiteral("\n[Error] RTE - XML-Parser Error code 0x%lX.\r\n\r\n%ws\nLine %ld, Column %ld")},
      {1042, QStringLiteral("\n[Error] RTE - XML-Parser Error code 0x%lX in file %ws.\r\n\r\n%ws\nLine %ld, Column %ld")},
      {1034, QStringLiteral("\n[Error] RTE - Multiple items of given name found. Please use the the full AR-Path to identifier the item.")},
      {1035, QStringLiteral("MRSwcGen")},
      {1036, QStringLiteral("PelorianSwcGen")},
      {1037, QStringLiteral("\nGenerate RTE contract headers and RTE implementation templates:\nMRSwcGen -d \"$HOME/Merovan/data/InteriorLight.mcf\"\n    -m \"DoorUnit\"\n    -o \"$HOME/Merovan/Output\"\n    -g c -g i\n")},
      {1038, QStringLiteral("\nGenerate RTE contract headers and RTE implementation templates into different output directories:\nMRSwcGen -d \"$HOME/Merovan/data/InteriorLight.mcf\"\n    -m \"DoorUnit\"\n    -o c=\"$HOME/Merovan/Output/ContractPhase\" -o i=\"$HOME/Merovan/Output/Components\"\n    -g c -g i\n")},
      {1039, QStringLiteral("\n[Error] RTE - Command line option '-%s <%s> is invalid when generating for multiple model objects.\n")},
  });
  return table;
}

}  // namespace swcgen
