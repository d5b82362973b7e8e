#pragma once
// Room for a large diagram before it is read or written. Fresh memory costs a page fault per
// 4 KiB page, which on virtual machines costs more than building the objects in it; a diagram of
// thousands of symbols touches tens of MiB. While a scope lives, the heap grows by one block of
// the expected size in large pages (where the system offers them on request), and large buffers
// come from that block too; at its end the allocator's settings return to the usual ones and
// the unused rest is given back. Small sizes, other allocators and sanitizer builds do nothing.
#include <QtGlobal>

namespace mr::canvas {

class LargeHeapScope {
 public:
  // The bytes the work is expected to allocate.
  explicit LargeHeapScope(qsizetype expectedBytes);
  ~LargeHeapScope();
  LargeHeapScope(const LargeHeapScope&) = delete;
  LargeHeapScope& operator=(const LargeHeapScope&) = delete;
  // Whether the block was prepared (for the benchmark's notes).
  bool IsActive() const { return active_; }
  // Below this nothing is prepared.
  static constexpr qsizetype kMinimumBytes = 16 << 20;

 private:
  bool active_ = false;
};

}  // namespace mr::canvas
