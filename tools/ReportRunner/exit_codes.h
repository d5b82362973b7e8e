#pragma once
// Exit codes of the report runner rg (8 bits; 0 is success and only success).
namespace report_runner {
enum ExitCode : int {
  kExitOk = 0,
  kExitUsage = 1,       // not exactly three arguments: design, output file, data file
  kExitDesign = 2,      // the design cannot be read or compiled, or it reads what it may not
  kExitData = 3,        // the report data file cannot be read
  kExitTransform = 4,   // the design failed on the data (errors, refused reads or writes, recursion)
  kExitOutput = 5,      // the HTML file cannot be written
  kExitInternal = 255,  // unexpected failure
};
}  // namespace report_runner
