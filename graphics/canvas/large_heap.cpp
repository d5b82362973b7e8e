/*
 * Grows the heap by one big block, asks for huge pages across it and frees it at once, so that
 * later allocations reuse it. The constructor raises two process-wide malloc thresholds, and the
 * destructor of the scope that raised them sets them back. A scope nested in an active one changes
 * nothing.
 */
#include "graphics/canvas/large_heap.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
#include <malloc.h>
#include <sys/mman.h>
#define MR_LARGE_HEAP 1
#endif

namespace mr::canvas {

namespace {
#if defined(MR_LARGE_HEAP)
// The allocator's defaults (mallopt cannot read them back).
constexpr int kLargeHeapDefaultMmapThreshold = 128 * 1024;
constexpr int kLargeHeapDefaultTrimThreshold = 128 * 1024;
constexpr std::uintptr_t kLargeHeapPage = 2u << 20;
int largeHeapDepth = 0;
#endif
}  // namespace

LargeHeapScope::LargeHeapScope(qsizetype expectedBytes) {
#if defined(MR_LARGE_HEAP)
  if (expectedBytes < kMinimumBytes || largeHeapDepth > 0) return;
  // The 1 GiB cap keeps the sum with one huge page within mallopt's int argument.
  const std::size_t want = static_cast<std::size_t>(std::min<qsizetype>(expectedBytes, qsizetype(1) << 30));
  // The block comes from the heap itself and stays there when freed, so the allocations that
  // follow are cut from it.
  if (!mallopt(M_MMAP_THRESHOLD, static_cast<int>(want + kLargeHeapPage))) return;
  // Recorded before the steps that may return early, so the destructor still resets the
  // thresholds.
  ++largeHeapDepth;
  active_ = true;
  if (!mallopt(M_TRIM_THRESHOLD, static_cast<int>(want + kLargeHeapPage))) return;
  void* block = std::malloc(want);
  if (!block) return;
  const auto from = reinterpret_cast<std::uintptr_t>(block);
  // Rounded inwards to whole huge pages: a block from 3 to 19 MiB gives 4 to 18 MiB.
  const std::uintptr_t lo = (from + kLargeHeapPage - 1) & ~(kLargeHeapPage - 1);
  const std::uintptr_t hi = (from + want) & ~(kLargeHeapPage - 1);
  if (hi > lo) madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_HUGEPAGE);
  std::free(block);
#else
  Q_UNUSED(expectedBytes);
#endif
}

LargeHeapScope::~LargeHeapScope() {
#if defined(MR_LARGE_HEAP)
  if (!active_) return;
  --largeHeapDepth;
  mallopt(M_MMAP_THRESHOLD, kLargeHeapDefaultMmapThreshold);
  mallopt(M_TRIM_THRESHOLD, kLargeHeapDefaultTrimThreshold);
#endif
}

}  // namespace mr::canvas

#undef MR_LARGE_HEAP
