#pragma once
// Exit codes of MRSwcGen. Success is 0 and only 0.
namespace swcgen {

enum ExitCode : int {
  kExitSuccess = 0,  // the pre-generation check and the generation succeeded
  kExitFailure = 1,  // any failure; also -h, -V and a call without arguments
};

// The block that the help text ends with.
inline constexpr const char* kExitCodeHelp =
    "\nExit codes:\n 0 Success.\n 1 Failure, or -h / -V / no arguments given.\n";

}  // namespace swcgen
