#pragma once
// Helpers of the workspace checker program and of MRSwcGen's outside check: running the checker
// and writing the report it hands back.
#include <QList>
#include <QString>
#include <QStringList>

#include "console/check_report.h"

// Runs a program with arguments (no shell) and waits; -1 when it cannot be started or crashes.
int RunChild(const QString& program, const QStringList& args);

// Writes a check report that VWorkspaceCheckReport reads (atomically; error says why it failed).
bool WriteCheckReport(const QString& path, const QString& workspace, const QList<GeneratorMessage>& messages,
                      QString* error = nullptr);
