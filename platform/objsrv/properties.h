#pragma once
// Property ids of the schema (property_table.h) and their value types.
#include <cstdint>

namespace mr::objsrv {

// Int64: an integer beyond the 32-bit signed range (unsigned 32-bit mode values).
enum class PropType : std::uint8_t { Text, Int, Bool, Double, Ref, Int64 };

enum class Prop : std::uint16_t {
#define MR_PROP(name, type) name,
#include "platform/objsrv/property_table.h"
  Count_
};

PropType PropertyType(Prop p);
const char* PropertyName(Prop p);

}  // namespace mr::objsrv
