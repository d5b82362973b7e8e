// libFuzzer target: the AUTOSAR XML reader and writer, on the input as it stands, so that the
// fuzzer explores at the speed of its peers. The deep and large documents a recipe input builds
// (AmplifiedArxml) are replayed by the regression tests, which also assert the sizes they reach.
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  if (!mr::fuzz::CheckArxmlInput(data, size, &why)) {
    std::fprintf(stderr, "property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
