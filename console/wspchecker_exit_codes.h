#pragma once
// Exit codes of MRWspChecker. Success is 0 and only 0. Process exit codes keep 8 bits, so the
// unresolved-references result (1024 inside the run) leaves the process as 4.
namespace wspchecker {

enum ExitCode : int {
  kExitSuccess = 0,               // no error and no warning message
  kExitFailure = 1,               // start-up, command line, connection, -h, -V, errors or warnings
  kExitUnresolvedReferences = 4,  // -er found unresolved references; the workspace was not saved
};

// The run's own result for unresolved references and its process form.
inline constexpr int kRunUnresolvedReferences = 1024;
constexpr int ProcessExitCode(int runResult) {
  return runResult == kRunUnresolvedReferences ? kExitUnresolvedReferences : runResult;
}

inline constexpr const char* kExitCodeHelp =
    "\nExit codes:\n 0 Success (no error and no warning).\n 1 Failure, errors or warnings found, or -h / -V / no arguments given.\n"
    " 4 Unresolved references found with -er (the workspace is not saved).\n";

}  // namespace wspchecker
