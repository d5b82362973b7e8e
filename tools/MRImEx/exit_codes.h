#pragma once
// Exit codes of MRImEx (8 bits; 0 is success and only success).
namespace mrimex {
enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 1,        // unknown option, missing value, unknown kind or schema name
  kExitInput = 2,        // the workspace or a file to import cannot be read
  kExitOutput = 3,       // the export file, the workspace file or the standard output cannot be written
  kExitConflict = 4,     // an imported element differs from the workspace's element of its path
  kExitUnsupported = 5,  // the chosen schema release cannot hold what the export holds (nothing written)
  kExitInternal = 255,   // unexpected failure
};
}  // namespace mrimex
