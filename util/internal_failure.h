#pragma once
// The last guard of a tool's main: no exception leaves the program, and one that reaches this
// guard is reported as the tool's internal failure.
#include <exception>

// Runs `work` and answers the exit code it gives. An exception that leaves it is handed to
// `report` (its text, or null for anything that is no std::exception) and answers
// `internalFailureCode`.
template <class Work, class Report>
int RunGuardingInternalFailure(int internalFailureCode, Work&& work, Report&& report) {
  try {
    return work();
  } catch (const std::exception& e) {
    report(e.what());
  } catch (...) {
    report(nullptr);
  }
  return internalFailureCode;
}
