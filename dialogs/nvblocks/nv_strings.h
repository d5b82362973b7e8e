#pragma once
// The texts of the NV block descriptor dialogs, by string id.
#include "util/string_resources.h"

namespace nv_text {
inline constexpr int kDescriptorCaption = 3646;     // "Nv-Block Descriptor"
inline constexpr int kRamDataTypeMissing = 6856;    // "Cannot save the %s. ... RAM-Block data type ..."
inline constexpr int kRomDataTypeMissing = 6857;    // "Cannot save the %s. ... ROM-Block data type ..."
inline constexpr int kDescriptorColumn = 8703;      // "NV Block Descriptor"
}  // namespace nv_text
