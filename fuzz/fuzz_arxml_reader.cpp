// libFuzzer target: the AUTOSAR XML reader and writer, on the input and on deep and large
// documents made from it.
#include <cstdio>
#include <cstdlib>

#include "fuzz/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  if (!mr::fuzz::CheckAmplifiedArxmlInput(data, size, &why)) {
    std::fprintf(stderr, "property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
