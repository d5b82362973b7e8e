#pragma once
// Helpers of the workspace checker program and of MRSwcGen's outside check: running the checker
// and writing the report it hands back.
#include <QList>
#include <QString>
#include <QStringList>

#include "console/check_report.h"

// Exit codes of the workspace checker program (8 bits; 0 is success and only success).
namespace wspcheck {
inline constexpr int kExitClean = 0;        // report written; it holds no error
inline constexpr int kExitFailure = 1;      // bad command line, unreadable workspace, unknown model object,
                                            // report not written, output lost
inline constexpr int kExitFoundErrors = 2;  // report written; it holds errors
inline constexpr int kExitInternal = 255;   // unexpected failure
}  // namespace wspcheck

// Runs a program with arguments (no shell) and waits; -1 when it cannot be started or crashes.
int RunChild(const QString& program, const QStringList& args);

// Writes a check report that VWorkspaceCheckReport reads (atomically; error says why it failed).
bool WriteCheckReport(const QString& path, const QString& workspace, const QList<GeneratorMessage>& messages,
                      QString* error = nullptr);
