#pragma once
// Work over a range split into slices that run on several threads at once.
#include <algorithm>
#include <cstddef>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/com/usable_cpus.h"

namespace mr::com {

// Runs fn(begin, end) over [0, n) in slices on several threads (this one among them); the
// first exception of a slice is thrown here once all have ended.
template <class Fn>
void ForSlices(std::size_t n, std::size_t minSlice, Fn&& fn) {
  const std::size_t cores = std::max(1u, UsableCpuCount());
  const std::size_t threads = std::max<std::size_t>(1, std::min(cores, n / std::max<std::size_t>(1, minSlice)));
  if (threads <= 1) return fn(std::size_t{0}, n);
  std::vector<std::exception_ptr> failures(threads);
  auto run = [&](std::size_t t) {
    try {
      fn(n * t / threads, n * (t + 1) / threads);
    } catch (...) {
      failures[t] = std::current_exception();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads - 1);
  for (std::size_t t = 1; t < threads; ++t) {
    try {
      pool.emplace_back(run, t);
    } catch (const std::system_error&) {  // no thread to be had: this one does the slice
      run(t);
    }
  }
  run(0);
  for (std::thread& t : pool) t.join();
  for (const std::exception_ptr& f : failures)
    if (f) std::rethrow_exception(f);
}

}  // namespace mr::com
