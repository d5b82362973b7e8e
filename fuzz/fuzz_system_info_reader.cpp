// libFuzzer target: the RTE generator's reader of the system-information file.
#include <cstdio>
#include <cstdlib>

#include "fuzz/console_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string why;
  if (!mr::fuzz::CheckSystemInfoInput(data, size, &why)) {
    std::fprintf(stderr, "property broken: %s\n", why.c_str());
    std::abort();
  }
  return 0;
}
