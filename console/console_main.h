#pragma once
// The frame every console tool's main runs in: C number format, the Qt core application, the
// model servers, and no exception leaving main.
#include <functional>

#include <QStringList>

// Runs `run` with the arguments after the program name; `failureCode` is the exit code when it
// throws (the error is printed first).
int RunConsoleProgram(int argc, char** argv, int failureCode, const std::function<int(const QStringList&)>& run);
