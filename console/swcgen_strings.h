#pragma once
#include "console/console_output.h"

namespace swcgen {
// The string table of MRSwcGen.
const StringTable& Strings();
}  // namespace swcgen
