#pragma once
#include <QStringList>

namespace wspchecker {
// The whole program after start-up: command line, checks, run; returns the exit code.
int RunWspChecker(const QStringList& args);
}  // namespace wspchecker
