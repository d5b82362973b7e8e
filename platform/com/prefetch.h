#pragma once
// Asking for memory ahead of its use, for the readers that visit large arrays at random.
#include <cstdint>

namespace mr::com {

// Starts loading the cache line at address a; never faults, whatever a is. Not the compiler's
// prefetch built-in: the compiler takes that for a function without effect and drops the call
// of a function that does nothing else (such as a table's Prefetch), so no prefetch was ever made.
inline void PrefetchLine(std::uintptr_t a) {
#if defined(__x86_64__) || defined(__i386__)
  asm volatile("prefetcht0 (%0)" : : "r"(a));
#else
  __builtin_prefetch(reinterpret_cast<const void*>(a));
#endif
}
inline void PrefetchLine(const void* p) { PrefetchLine(reinterpret_cast<std::uintptr_t>(p)); }

}  // namespace mr::com
