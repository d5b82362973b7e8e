#include "core/bo/pending_props.h"

namespace bo {

namespace {
bool gSynthetic = false;
}

std::optional<mr::objsrv::Prop> ServerProp(P p) {
  switch (p) {
    default:
      break;
  }
  if (gSynthetic) return SyntheticProp(p);
  return std::nullopt;
}

void UseSyntheticPropertiesForTests(bool on) { gSynthetic = on; }

mr::objsrv::Prop SyntheticProp(P p) {
  return static_cast<mr::objsrv::Prop>(0x4000 + static_cast<int>(p));
}

}  // namespace bo
