#pragma once
// Allocators for large arrays (the nodes and texts of a document tree, the model's record
// arrays and index slots). A block of a megabyte or more is mapped on its own, aligned to 2 MB.
// The mapping ends at the block's last page, not at a huge page border, so the part of the last
// 2 MB that the block does not reach is never backed. Smaller blocks come from the ordinary heap.
// A block is backed ahead of its use only where asked (see Populate, BackAhead, BackFillAhead).
//
// Only the arrays probed at random (the index tables, TableArrayAllocator) are marked for huge
// pages: a look-up in a table of millions of slots then no longer misses the address
// translation caches on nearly every probe. Arrays filled front to back and read mostly in order
// (BigArrayAllocator) stay on small pages, which cost them little in translation. A huge page is
// cleared whole when it is first touched, and on a virtual machine that hands freed memory back
// to its host, a fresh 2 MB block comes back from the host page by page as it is cleared: marking
// every large array cost an open of 620,000 elements about 0.4 s of CPU more than this choice.
#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <new>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/com/usable_cpus.h"
#include "platform/com/work_pool.h"

namespace mr::xml {

namespace big_array_detail {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMinMapped = std::size_t{4} << 20;  // less is backed on one thread; BackAhead's stretch
// Array blocks of this size and more are mapped on their own (smaller ones: the heap), so that
// the trees of a workspace's component files are too (see GiveBackAllBlocks).
constexpr std::size_t kMinOwnBlock = std::size_t{1} << 20;

constexpr std::size_t kSmallPage = 4096;
constexpr std::size_t kMinScratchMapped = std::size_t{64} << 10;  // see ScratchArrayAllocator

inline std::size_t MappedSize(std::size_t bytes) { return (bytes + kSmallPage - 1) & ~(kSmallPage - 1); }

// Which pages a block mapped on its own asks for (see the top of this file).
enum class Pages : bool { kSmall, kHuge };

// The blocks mapped on their own that stand (from MapBlock to UnmapBlock), for GiveBackAllBlocks.
void NoteMapped(void* p, std::size_t mappedBytes);
void NoteUnmapped(void* p);

inline void* MapBlock(std::size_t bytes, Pages pages) {
  const std::size_t size = MappedSize(bytes);
  // One huge page more than needed, so that a 2 MB aligned run of the size lies inside; the
  // ends outside it are given back at once.
  void* raw = ::mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) throw std::bad_alloc();
  const auto start = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = (start + kHugePage - 1) & ~(std::uintptr_t{kHugePage} - 1);
  if (aligned > start) ::munmap(raw, aligned - start);
  if (const std::uintptr_t tail = start + size + kHugePage - (aligned + size); tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + size), tail);
#ifdef MADV_HUGEPAGE
  if (pages == Pages::kHuge) ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // advice only
#else
  (void)pages;
#endif
  NoteMapped(reinterpret_cast<void*>(aligned), size);
  return reinterpret_cast<void*>(aligned);
}

// While a PageReuse stands (see there), the backed whole pages of [from, to), about to be given
// back or unmapped by the caller, are moved to those kept for the room backed next, as far as
// the kept ones have room; the caller gives the range back as ever (what was moved holds no
// pages any more, and reads as zero bytes as a range given back does). Thread-safe.
void KeepPages(std::uintptr_t from, std::uintptr_t to);
// Moves kept pages into the whole pages of [from, to) that hold none, from its start on, while
// a PageReuse stands. Only for room past an array's last element, on the thread that fills it,
// in a block mapped on its own: a page moved there holds what its last array left (an element
// is written before it is read). Thread-safe.
void TakeKeptPages(std::uintptr_t from, std::uintptr_t to);
bool PagesKept();  // whether TakeKeptPages has any to move

inline void UnmapBlock(void* p, std::size_t bytes, Pages pages) {
  NoteUnmapped(p);
  const std::size_t size = MappedSize(bytes);
  if (pages == Pages::kSmall) KeepPages(reinterpret_cast<std::uintptr_t>(p), reinterpret_cast<std::uintptr_t>(p) + size);
  ::munmap(p, size);
}

// Backs the whole pages [from, to) on this thread (see Populate).
inline void PopulateRange(std::uintptr_t from, std::uintptr_t to, Pages pages) {
#if defined(__linux__)
  constexpr int kPopulateWrite = 23;  // MADV_POPULATE_WRITE (Linux 5.14)
  constexpr int kCollapse = 25;       // MADV_COLLAPSE (Linux 6.1)
  if (to <= from) return;
  ::madvise(reinterpret_cast<void*>(from), to - from, kPopulateWrite);  // advice only
  if (pages == Pages::kSmall) return;
  // Where no huge page was free when a table's pages were backed, the kernel gathers them
  // into huge pages now (a table on small pages misses the address translation caches on
  // nearly every random probe).
  constexpr std::uintptr_t kHugeMask = ~(std::uintptr_t{kHugePage} - 1);
  const std::uintptr_t h0 = (from + kHugePage - 1) & kHugeMask, h1 = to & kHugeMask;
  if (h1 > h0) ::madvise(reinterpret_cast<void*>(h0), h1 - h0, kCollapse);
#else
  (void)from;
  (void)to;
  (void)pages;
#endif
}

// Gives the whole pages [from, to) back to the system (or to the pages kept, see KeepPages): they
// read as zero bytes afterwards.
inline void GiveBackRange(std::uintptr_t from, std::uintptr_t to) {
  if (to <= from) return;
  KeepPages(from, to);
  ::madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);  // advice only: no error matters
}

// The pages [p, p + bytes) lies on.
inline std::pair<std::uintptr_t, std::uintptr_t> PagesToBack(const void* p, std::size_t bytes) {
  constexpr std::uintptr_t kPage = kSmallPage;
  return {reinterpret_cast<std::uintptr_t>(p) & ~(kPage - 1),
          (reinterpret_cast<std::uintptr_t>(p) + bytes + kPage - 1) & ~(kPage - 1)};
}

// Asks the kernel to back the whole pages of a few blocks [p, p + bytes) with memory now, on
// several threads at once, their pages shared out among the threads as if the blocks stood end to
// end (arrays filled together, where one of them alone may be too small to be worth a thread). A
// fresh block is backed page by page on first touch, and the kernel clears each page on the
// thread that touches it: filling a block of a few hundred megabytes then spends most of its time
// there, one page after the other. The contents stay as they are (pages already backed are left
// alone); where the kernel cannot do this, the pages are backed on first touch as before.
// A thread is given a share of about `slice` bytes or more (the blocks' bytes over as many threads
// as slices they fill, rounded up): 4 MB by default, so that a thread is worth its start beside
// the work that runs while the room is backed.
inline void PopulateTogether(std::initializer_list<std::pair<const void*, std::size_t>> blocks, Pages pages = Pages::kSmall,
                             std::size_t slice = std::size_t{4} << 20) {
#if defined(__linux__)
  constexpr std::size_t kMostBlocks = 4;
  std::pair<std::uintptr_t, std::uintptr_t> ranges[kMostBlocks];
  std::size_t count = 0, total = 0;
  for (const auto& [p, bytes] : blocks) {
    if (bytes == 0) continue;
    if (count == kMostBlocks) throw std::logic_error("PopulateTogether takes at most four blocks");
    ranges[count] = PagesToBack(p, bytes);
    total += ranges[count].second - ranges[count].first;
    ++count;
  }
  if (total < kMinMapped) {
    // Too little to be worth threads: backed on this thread, where worth a call.
    if (total >= kMinScratchMapped)
      for (std::size_t i = 0; i < count; ++i) PopulateRange(ranges[i].first, ranges[i].second, pages);
    return;
  }
  const std::size_t cores = com::UsableCpuCount();
  const std::size_t least = std::max<std::size_t>(slice, 1);
  const std::size_t threads = std::min<std::size_t>({8, cores, (total + least - 1) / least});
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) PopulateRange(ranges[i].first, ranges[i].second, pages);
    return;
  }
  const std::size_t share = total / threads;
  // Thread t backs the bytes [t * share, (t + 1) * share) of the blocks laid end to end (the last
  // one: to their end); within a block, its borders stand on huge page borders, so that no huge
  // page is backed by two threads.
  com::RunEach(threads, [&](std::size_t t) {
    const std::size_t from = t * share, to = t + 1 == threads ? total : (t + 1) * share;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count && at < to; ++i) {
      const auto [begin, end] = ranges[i];
      const std::size_t size = end - begin;
      auto border = [&, begin = begin, end = end](std::size_t off) {
        if (off >= size) return end;
        return std::max(begin, (begin + off) & ~(std::uintptr_t{kHugePage} - 1));
      };
      if (from < at + size && to > at) PopulateRange(border(from > at ? from - at : 0), border(to - at), pages);
      at += size;
    }
  });
#else
  (void)blocks;
  (void)pages;
#endif
}

// The same for one block.
inline void Populate(const void* p, std::size_t bytes, Pages pages = Pages::kSmall) { PopulateTogether({{p, bytes}}, pages); }

// The blocks of scratch arrays freed while a ScratchReuse stands (see there), kept for the
// scratch arrays made next. Thread-safe.
void* TakeKeptScratch(std::size_t mappedBytes);      // nullptr: none kept is large enough
bool KeepScratch(void* p, std::size_t mappedBytes);  // false: no ScratchReuse stands
bool KeepingScratch();
// Unmaps a scratch block of whole pages (its backed pages kept first, see KeepPages).
inline void UnmapScratch(void* p, std::size_t mappedBytes) {
  KeepPages(reinterpret_cast<std::uintptr_t>(p), reinterpret_cast<std::uintptr_t>(p) + mappedBytes);
  ::munmap(p, mappedBytes);
}

// The pages an array's allocator maps its blocks on.
template <class A>
constexpr Pages PagesOf() {
  if constexpr (requires { A::kPages; }) return A::kPages;
  else return Pages::kSmall;
}

// Whether v's room is pages of its own (a block mapped on its own or a scratch block of whole
// pages), not the heap's, on small pages: room that kept pages may be moved into.
template <class V>
bool OwnsSmallPages(const V& v) {
  using A = typename V::allocator_type;
  using T = typename V::value_type;
  if constexpr (requires { A::kMinScratchMapped; }) {
    return v.capacity() * sizeof(T) >= kMinScratchMapped;
  } else if constexpr (requires { A::kPages; }) {
    return A::kPages == Pages::kSmall && v.capacity() * sizeof(T) >= kMinOwnBlock;
  } else {
    return false;  // the heap's
  }
}

// Moves kept pages (see TakeKeptPages) into the room of v's elements [from, to), from >= v.size(),
// on the thread that fills v, where its room is pages of its own (a string's room past its
// terminator: capacity() leaves that out).
template <class V>
void TakeKeptPagesInto(const V& v, std::size_t from, std::size_t to) {
  using T = typename V::value_type;
  if constexpr (requires { v.c_str(); }) from = std::max<std::size_t>(from, v.size() + 1);  // a string's terminator stays
  to = std::min<std::size_t>(to, v.capacity());
  if (to <= from || !PagesKept() || !OwnsSmallPages(v)) return;
  const auto base = reinterpret_cast<std::uintptr_t>(v.data());
  TakeKeptPages(base + from * sizeof(T), base + to * sizeof(T));
}

}  // namespace big_array_detail

// The memory an array holds: its room where that is a block of the heap, else (a block mapped
// on its own) the pages its elements lie on, since the room past them is backed only as it is
// written (a read's room foretold from a file's size is mostly never written).
template <class V>
std::size_t HeldBytes(const V& v) {
  using T = typename V::value_type;
  const std::size_t room = v.capacity() * sizeof(T);
  return room < big_array_detail::kMinOwnBlock ? room : big_array_detail::MappedSize(v.size() * sizeof(T));
}

// Gives what the heaps of this process hold free back to the system, those of worker threads
// too: work done on a worker frees into the heap of its own thread, which keeps what lies below
// its top until asked (a few megabytes once a load's plans and reads are freed).
void GiveBackFreeHeap();

// Gives the memory of every array block mapped on its own that stands back to the system at
// once, on several threads, for a program that ends right after (see GiveBackKeptModels):
// at a process's end the kernel frees what it leaves on one thread, a few hundredths of a second
// for a large workspace's model. The blocks stay mapped and read as zero bytes afterwards.
void GiveBackAllBlocks();

// How far the memory of an array is backed (see BackAhead).
struct BackedMark {
  const void* data = nullptr;
  std::size_t upTo = 0;  // elements
};

// The backing ahead and giving back of arrays filled and read in order (BackAhead, ReleaseRead)
// done on a thread of its own, in the order they are asked: the thread that fills the arrays
// then neither clears nor frees pages itself. What is handed over must stay mapped, and what is
// given back must not be used again, until Wait returns (the destructor waits too): a block
// freed and handed to another array meanwhile would lose what that one wrote.
class MemoryChores {
 public:
  MemoryChores();
  ~MemoryChores();
  MemoryChores(const MemoryChores&) = delete;
  MemoryChores& operator=(const MemoryChores&) = delete;
  void Populate(const void* p, std::size_t bytes, big_array_detail::Pages pages);
  void GiveBack(std::uintptr_t from, std::uintptr_t to);  // whole pages
  void Wait();  // until every chore asked so far is done

 private:
  struct Chore {
    std::uintptr_t from, to;
    bool giveBack;
    big_array_detail::Pages pages;
  };
  struct State;
  std::unique_ptr<State> state_;
};

// Backs the memory of v's first `needed` elements (within its capacity and `limit`, the most the
// fill is known to reach), a stretch of 4 MB ahead at a time (see Populate): an array filled
// record by record then grows in memory with what it holds, without waiting page by page for the
// kernel, and without holding what it does not (memory backed past the fill's end would count at
// the process's peak). Only a block mapped on its own is backed: a heap block's pages are the heap's.
template <class V>
void BackAhead(V& v, std::size_t needed, BackedMark* mark, MemoryChores* chores = nullptr,
               std::size_t limit = static_cast<std::size_t>(-1)) {
  using T = typename V::value_type;
  // Rounded up, so that a stretch is never fewer bytes than a block mapped on its own.
  constexpr std::size_t kAhead = (big_array_detail::kMinMapped + sizeof(T) - 1) / sizeof(T);
  if (mark->data != v.data()) *mark = {v.data(), v.size()};
  const std::size_t end = std::min(v.capacity(), limit);
  needed = std::min(needed, end);
  if (needed <= mark->upTo) return;
  const std::size_t from = std::max(mark->upTo, v.size());
  const std::size_t to = std::min(end, std::max(needed, mark->upTo + kAhead));
  if (to > from && v.capacity() * sizeof(T) >= big_array_detail::kMinMapped) {
    big_array_detail::TakeKeptPagesInto(v, from, to);
    constexpr big_array_detail::Pages pages = big_array_detail::PagesOf<typename V::allocator_type>();
    const std::size_t bytes = (to - from) * sizeof(T);
    if (chores) {
      chores->Populate(v.data() + from, bytes, pages);
    } else if (bytes >= big_array_detail::kMinMapped) {
      big_array_detail::Populate(v.data() + from, bytes, pages);
    } else {
      const auto [a, b] = big_array_detail::PagesToBack(v.data() + from, bytes);
      big_array_detail::PopulateRange(a, b, pages);
    }
  }
  mark->upTo = std::max(from, to);
}

// Whether arrays filled on `fillers` threads at once are backed in stretches as they fill
// (BackFillAhead, ResizeBacked) rather than a page at each first touch: only where a few threads
// fill at once. A stretch is backed in one call, which costs the kernel less than a fault per
// page, but holds the process's map of its memory meanwhile: with many threads filling at once,
// they waited on each other there (a large workspace's open took 4-8 % longer on 8 and 15 CPUs,
// where on 2 and 4 it took 3-8 % less, and less CPU; measured again, a workspace of 141 files
// opened 10-15 % later on 8 CPUs, and 20-30 % later on 8 and 15 with the pages that the open's
// temporaries give back moved into its trees as they fill, than with the trees left to their
// faults there). Three files filling three trees on 8 or 15 CPUs took 0.03-0.07 s less CPU
// backed in stretches, at the same wall clock.
inline bool BacksInStretches(std::size_t fillers) {
  constexpr std::size_t kMostFillers = 4;
  return fillers <= kMostFillers;
}
// The same where as many threads as the process has CPUs may fill at once.
inline bool BacksInStretches() { return BacksInStretches(com::UsableCpuCount()); }

// Backs the memory of v's room about `stretch` bytes at a time on this thread, once its fill comes
// within a stretch of what is backed (never more than two stretches past the fill): for an array
// filled element by element on one of several threads whose room is only a bound (a tree read
// from a file, its room foretold from the file's size). Pages backed a stretch at a time cost the
// kernel less than one fault each on first touch, most where few CPUs share the work. Only a block
// mapped on its own is backed; a new block (the array moved) starts from what it holds. What is
// backed past the fill stays backed until given back (the reader gives back its spare room).
template <class V>
void BackFillAhead(V& v, BackedMark* mark, std::size_t stretch) {
  using T = typename V::value_type;
  if (mark->data != v.data()) *mark = {v.data(), v.size()};
  if (v.capacity() * sizeof(T) < big_array_detail::kMinOwnBlock) return;
  const std::size_t ahead = std::max<std::size_t>(1, stretch / sizeof(T));
  if (v.size() + ahead <= mark->upTo) return;
  const std::size_t from = std::max(mark->upTo, v.size());
  const std::size_t to = std::min(v.capacity(), v.size() + 2 * ahead);
  if (to <= from) return;
  big_array_detail::TakeKeptPagesInto(v, from, to);
  const auto [a, b] = big_array_detail::PagesToBack(v.data() + from, (to - from) * sizeof(T));
  big_array_detail::PopulateRange(a, b, big_array_detail::PagesOf<typename V::allocator_type>());
  mark->upTo = to;
}

// Room for n elements in v, its memory backed at once on several threads (see Populate): for an
// array whose final size is known, so that filling it does not wait page by page for the kernel.
template <class V>
void ReserveBacked(V& v, std::size_t n) {
  v.reserve(n);
  big_array_detail::TakeKeptPagesInto(v, v.size(), v.capacity());
  if (v.capacity() > v.size())
    big_array_detail::Populate(v.data() + v.size(), (v.capacity() - v.size()) * sizeof(typename V::value_type),
                               big_array_detail::PagesOf<typename V::allocator_type>());
}

// Makes v n elements long, the memory of those added backed at once on several threads (see
// Populate) before they are cleared on this one; nothing beyond them is backed.
template <class V>
void ResizeBacked(V& v, std::size_t n) {
  if (n > v.size()) {
    v.reserve(n);
    big_array_detail::TakeKeptPagesInto(v, v.size(), n);
    big_array_detail::Populate(v.data() + v.size(), (n - v.size()) * sizeof(typename V::value_type),
                               big_array_detail::PagesOf<typename V::allocator_type>());
  }
  v.resize(n);
}

// ResizeBacked where arrays filled on several threads are backed in stretches (see
// BacksInStretches), else a resize whose new elements are backed as they are cleared.
template <class V>
void ResizeBackedWherePays(V& v, std::size_t n) {
  if (BacksInStretches()) ResizeBacked(v, n);
  else v.resize(n);
}

// Makes v n copies of x, in memory backed at once.
template <class V>
void AssignBacked(V& v, std::size_t n, const typename V::value_type& x) {
  V fresh;
  fresh.reserve(n);
  big_array_detail::TakeKeptPagesInto(fresh, 0, n);
  big_array_detail::Populate(fresh.data(), n * sizeof(typename V::value_type),
                             big_array_detail::PagesOf<typename V::allocator_type>());
  fresh.assign(n, x);
  v = std::move(fresh);
}

template <class T, big_array_detail::Pages P>
struct MappedArrayAllocator {
  using value_type = T;
  static constexpr big_array_detail::Pages kPages = P;
  template <class U>
  struct rebind {
    using other = MappedArrayAllocator<U, P>;
  };
  MappedArrayAllocator() noexcept = default;
  template <class U>
  MappedArrayAllocator(const MappedArrayAllocator<U, P>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < big_array_detail::kMinOwnBlock) return std::allocator<T>().allocate(n);
    return static_cast<T*>(big_array_detail::MapBlock(bytes, P));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < big_array_detail::kMinOwnBlock) std::allocator<T>().deallocate(p, n);
    else big_array_detail::UnmapBlock(p, bytes, P);
  }
  template <class U>
  friend bool operator==(const MappedArrayAllocator&, const MappedArrayAllocator<U, P>&) noexcept {
    return true;
  }
};

// For arrays filled front to back (tree nodes and texts, record arrays): small pages.
template <class T>
using BigArrayAllocator = MappedArrayAllocator<T, big_array_detail::Pages::kSmall>;

// A BigArrayAllocator for arrays of plain records whose every element is written before it is
// read: an element made without a value (a resize) is left as its memory holds it rather than
// cleared, so that room made for a copy is written once, by the copy (a large file's joined tree
// takes tens of megabytes at once). Elements made from a value are made as always.
template <class T>
struct UnclearedArrayAllocator : MappedArrayAllocator<T, big_array_detail::Pages::kSmall> {
  static_assert(std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>,
                "only plain records may be left uncleared");
  template <class U>
  struct rebind {
    using other = UnclearedArrayAllocator<U>;
  };
  UnclearedArrayAllocator() noexcept = default;
  template <class U>
  UnclearedArrayAllocator(const UnclearedArrayAllocator<U>&) noexcept {}
  // Only the construction without a value is the allocator's own (the others are the standard
  // ones: the traits make an element from a value where the allocator does not).
  template <class U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;  // default-initialised: nothing is written
  }
  template <class U>
  friend bool operator==(const UnclearedArrayAllocator&, const UnclearedArrayAllocator<U>&) noexcept {
    return true;
  }
};
// For tables probed at random (hash slots): huge pages where the system offers them.
template <class T>
using TableArrayAllocator = MappedArrayAllocator<T, big_array_detail::Pages::kHuge>;

// One mapping that the scratch arrays made on a thread take their blocks from, one after the
// other, while an ArenaUse of it stands there, and that goes back to the system as a whole when
// it is destroyed (their own frees leave it as it is). For many scratch arrays made side by side
// on several threads and dropped together (the parts of a large document's plan): a mapping of
// its own for each would have every thread wait on the others' mapping and unmapping (both hold
// the process's address space). Only what is written is backed. A block that does not fit is
// mapped on its own as always. Taking is thread-safe; the arena outlives every array it holds,
// which may be freed on any thread.
class ScratchArena {
 public:
  explicit ScratchArena(std::size_t bytes);
  ~ScratchArena();
  ScratchArena(const ScratchArena&) = delete;
  ScratchArena& operator=(const ScratchArena&) = delete;
  void* Take(std::size_t bytes);  // whole pages; nullptr when it has not that much left
  bool Holds(const void* p) const {
    return base_ && static_cast<const char*>(p) >= base_ && static_cast<const char*>(p) < base_ + size_;
  }

 private:
  char* base_ = nullptr;
  std::size_t size_ = 0;
  std::atomic<std::size_t> used_{0};
};

// The arena this thread's scratch arrays take their blocks from (see ArenaUse).
extern thread_local ScratchArena* tScratchArena;

// The scratch arrays made and freed on this thread while it stands are the arena's (see there).
class ArenaUse {
 public:
  explicit ArenaUse(ScratchArena& arena) : before_(tScratchArena) { tScratchArena = &arena; }
  ~ArenaUse() { tScratchArena = before_; }
  ArenaUse(const ArenaUse&) = delete;
  ArenaUse& operator=(const ArenaUse&) = delete;

 private:
  ScratchArena* before_;
};

namespace big_array_detail {
inline void* TakeArenaScratch(std::size_t mappedBytes) { return tScratchArena ? tScratchArena->Take(mappedBytes) : nullptr; }
bool InArena(const void* p);  // whether any arena standing holds p (on any thread)
}  // namespace big_array_detail

// For arrays dropped soon after they are filled (what a load works out per document): a block
// of 64 KB or more is mapped on its own, so that its memory goes back to the system as soon as
// it is freed instead of staying with the heap of the thread that made it (or, while a
// ScratchReuse stands, is handed to the next such block).
template <class T>
struct ScratchArrayAllocator {
  using value_type = T;
  static constexpr std::size_t kMinScratchMapped = big_array_detail::kMinScratchMapped;
  ScratchArrayAllocator() noexcept = default;
  template <class U>
  ScratchArrayAllocator(const ScratchArrayAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMinScratchMapped) return std::allocator<T>().allocate(n);
    const std::size_t mapped = big_array_detail::MappedSize(bytes);
    if (void* taken = big_array_detail::TakeArenaScratch(mapped)) return static_cast<T*>(taken);
    if (void* kept = big_array_detail::TakeKeptScratch(mapped)) return static_cast<T*>(kept);
    void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMinScratchMapped) std::allocator<T>().deallocate(p, n);
    else if (big_array_detail::InArena(p)) return;  // freed with the arena
    else if (!big_array_detail::KeepScratch(p, big_array_detail::MappedSize(bytes))) big_array_detail::UnmapScratch(p, big_array_detail::MappedSize(bytes));
  }
  template <class U>
  friend bool operator==(const ScratchArrayAllocator&, const ScratchArrayAllocator<U>&) noexcept {
    return true;
  }
};

// While it stands, the blocks of scratch arrays that are freed keep their memory and are handed
// to the scratch arrays made next (in part where they are larger), instead of going back to the
// system: the pages the kernel cleared for one document's plan serve the next plans, rather than
// being given back and cleared again for each. For work that makes and drops scratch arrays one
// after the other (the plans of a load); what is kept goes back when the last one ends.
class ScratchReuse {
 public:
  ScratchReuse();
  ~ScratchReuse();
  ScratchReuse(const ScratchReuse&) = delete;
  ScratchReuse& operator=(const ScratchReuse&) = delete;
};

// While one stands, the pages that arrays give back or free (a read's and a load's temporaries:
// the trees of a large file's stretches once joined, the plans once indexed, the rooms a read
// foretold too large) are kept, a few megabytes at most, and moved into the room that arrays
// back next (the model's records, the trees of the files read later) instead of the kernel
// clearing fresh pages for them: a page that comes back fresh from the kernel costs it several
// microseconds on a virtual machine, most of all when many threads ask at once, while moving a
// backed page costs a small part of that. What is kept when the last one ends goes back.
// For the open of a workspace; they nest, and what is kept is the process's.
class PageReuse {
 public:
  PageReuse();
  ~PageReuse();
  PageReuse(const PageReuse&) = delete;
  PageReuse& operator=(const PageReuse&) = delete;
};

// What is kept goes back now, and nothing more is kept until the last PageReuse ends: for the
// end of a load, whose tables take no kept pages (they ask for huge ones) while what it frees
// meanwhile would be kept at its peak.
void EndPageReuse();

// Gives back the memory of the whole pages that v's elements [*released, upTo) lie on, for an
// array read once in order and then dropped (as a load reads a document's plan): those elements
// read as zero bytes afterwards. Only a block mapped on its own (see ScratchArrayAllocator) is
// given back, and none while a ScratchReuse stands (the next scratch arrays take those pages);
// *released is where the next call goes on from. With chores, the pages are given back there.
template <class V>
void ReleaseRead(V& v, std::size_t upTo, std::size_t* released, MemoryChores* chores = nullptr) {
  using T = typename V::value_type;
  static_assert(std::is_same_v<typename V::allocator_type, ScratchArrayAllocator<T>>, "only a scratch array's own block");
  constexpr std::uintptr_t kPage = big_array_detail::kSmallPage;
  upTo = std::min(upTo, v.size());
  if (upTo <= *released || v.capacity() * sizeof(T) < big_array_detail::kMinScratchMapped) return;
  if (big_array_detail::KeepingScratch()) return;
  const auto base = reinterpret_cast<std::uintptr_t>(v.data());
  const std::uintptr_t from = (base + *released * sizeof(T) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t to = (base + upTo * sizeof(T)) & ~(kPage - 1);
  if (to <= from) return;
  if (chores) chores->GiveBack(from, to);
  else big_array_detail::GiveBackRange(from, to);
  *released = (to - base) / sizeof(T);  // the element on the page not given back is given back next time
}

}  // namespace mr::xml
