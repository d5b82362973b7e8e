// MRWspChecker: consistency check of a workspace from the command line.
#include "console/console_main.h"
#include "console/wspchecker_exit_codes.h"
#include "console/wspchecker_run.h"

int main(int argc, char** argv) {
  return RunConsoleProgram(argc, argv, wspchecker::kExitFailure, wspchecker::RunWspChecker);
}
