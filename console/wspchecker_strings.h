#pragma once
#include "console/console_output.h"

namespace wspchecker {
// The string table of MRWspChecker.
const StringTable& Strings();
}  // namespace wspchecker
