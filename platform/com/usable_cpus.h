#pragma once
// How many threads a piece of work may run on at once: the CPUs this process may use (its
// affinity mask, as taskset or a container's CPU set leaves it), not the machine's count, so a
// run limited to two CPUs starts two workers, not one per CPU of the machine.
#include <sched.h>

#include <algorithm>
#include <thread>

namespace mr::com {

inline unsigned UsableCpuCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return unsigned(n);
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace mr::com
