#pragma once
// Starting another program (help browser, hand-over to another installation, recent files),
// optionally keeping the user interface alive but locked until it ends.
#include <QString>
#include <QStringList>

class QProcess;

// Error codes of a failed start, with the values the callers know.
constexpr int kLaunchFileNotFound = 2;
constexpr int kLaunchAccessDenied = 5;
constexpr int kLaunchFailed = 31;

// Starts the program with its arguments (no shell) in the working folder, or, when that is
// empty, in the folder of the running program. Without wait the program runs on by itself.
// With wait the active window is disabled and the event loop served until the program ends.
// Returns 0 when the program was started, else one of the codes above.
int LaunchProgramAndWait(const QString& program, const QStringList& arguments,
                         const QString& workingFolder, bool wait);

// Serves the event loop until the process ends; its exit code (0 for a null or not started
// process).
int WaitForProcessWithMessages(QProcess* process);
