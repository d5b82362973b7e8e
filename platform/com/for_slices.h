#pragma once
// Work over a range split into slices that run on several threads at once (the work pool's).
#include <algorithm>
#include <cstddef>

#include "platform/com/usable_cpus.h"
#include "platform/com/work_pool.h"

namespace mr::com {

// Runs fn(begin, end) over [0, n) in slices on several threads (this one among them); the
// first exception of a slice is thrown here once all have ended.
template <class Fn>
void ForSlices(std::size_t n, std::size_t minSlice, Fn&& fn) {
  const std::size_t cores = std::max(1u, UsableCpuCount());
  const std::size_t threads = std::max<std::size_t>(1, std::min(cores, n / std::max<std::size_t>(1, minSlice)));
  if (threads <= 1) return fn(std::size_t{0}, n);
  RunEach(threads, [&](std::size_t t) { fn(n * t / threads, n * (t + 1) / threads); });
}

}  // namespace mr::com
