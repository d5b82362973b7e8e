#pragma once
// The arguments of the console tools' printf-style texts: texts and numbers, formatted by the
// utility library's formatter.
#include <vector>

#include "util/format.h"

using ConsoleArgs = std::vector<FormatArg>;
