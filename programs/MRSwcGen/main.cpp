// MRSwcGen: RTE contract headers and implementation templates from the command line.
#include "console/console_main.h"
#include "console/swcgen_exit_codes.h"
#include "console/swcgen_run.h"

int main(int argc, char** argv) { return RunConsoleProgram(argc, argv, swcgen::kExitFailure, swcgen::RunSwcGen); }
