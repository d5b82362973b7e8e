#pragma once
// Last-resort report of an exception that escaped the main window's message forwarding: one
// message, then the process ends at once.
#include <exception>

#include <QByteArray>
#include <QString>

// Exit code of a fatal error report (the low byte of 0xDEADBEEF, as exit codes are 8 bits).
constexpr int kFatalErrorExitCode = 0xEF;

// Shows the text (not a format) with the caption "Error" and ends the process. A report that
// arrives while one is showing returns at once.
void ReportFatalError(const QByteArray& text);
void ReportUncaughtException(const std::exception& e);
// The exception's dynamic type name, without a leading "class " or "struct "; kept inside the
// function until the next call.
const QByteArray& GetExceptionTypeName(const std::exception& e);

// How the report is shown and how the process ends; the GUI installs a message box, tests
// install recorders. The default writes to standard error and calls std::_Exit.
using FatalErrorPresenter = void (*)(const QString& text, const QString& caption);
using FatalErrorTerminator = void (*)(int exitCode);
void SetFatalErrorPresenter(FatalErrorPresenter presenter);
void SetFatalErrorTerminator(FatalErrorTerminator terminator);
// Clears the guard of the one report (tests only).
void ResetFatalErrorGuardForTests();
