#pragma once
// The last guard of a tool's main: no exception leaves the program, and one that reaches this
// guard is reported as the tool's internal failure.
#include <exception>

#include <QTextStream>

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

// The report of a tool whose error lines start with its name: "<tool>: internal failure: <text>",
// or "<tool>: internal failure" when there is no text.
inline auto InternalFailureLineTo(QTextStream& err, const char* tool) {
  return [&err, tool](const char* what) {
    err << tool << ": internal failure";
    if (what) err << ": " << what;
    err << '\n';
  };
}
