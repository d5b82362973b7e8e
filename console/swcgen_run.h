#pragma once
#include <QStringList>

namespace swcgen {
// The whole program after start-up: command line, checks, run; returns the exit code.
int RunSwcGen(const QStringList& args);
}  // namespace swcgen
