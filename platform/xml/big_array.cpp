#include "platform/xml/big_array.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace mr::xml {

namespace {

struct KeptScratch {
  std::mutex lock;
  std::atomic<int> reusers{0};  // written under the lock; blocks are kept only while above 0
  std::multimap<std::size_t, void*> blocks;  // mapped size -> start
};

KeptScratch& Kept() {
  static KeptScratch kept;
  return kept;
}

struct MappedBlocks {
  std::mutex lock;
  std::unordered_map<void*, std::size_t> sizes;  // start -> mapped bytes
};

MappedBlocks& Mapped() {
  static auto* blocks = new MappedBlocks;  // never destroyed: blocks are unmapped to the very end
  return *blocks;
}

}  // namespace

// A sanitizer that brings its own allocator leaves the C library's heaps unused and not set up:
// they hold nothing to give back, and a first trim on two threads at once would set them up on
// both (the C library reads an arena list the other is still making).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MR_HEAP_OF_A_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define MR_HEAP_OF_A_SANITIZER 1
#endif
#endif

struct MemoryChores::State {
  std::mutex lock;
  std::condition_variable changed;
  std::deque<Chore> chores;
  bool busy = false, stop = false;
  com::PoolThread thread;
};

MemoryChores::MemoryChores() : state_(std::make_unique<State>()) {
  State& st = *state_;
  st.thread = com::PoolThread([&st] {
    std::unique_lock g(st.lock);
    for (;;) {
      st.changed.wait(g, [&] { return st.stop || !st.chores.empty(); });
      if (st.chores.empty()) return;  // stopped, nothing left
      const Chore c = st.chores.front();
      st.chores.pop_front();
      st.busy = true;
      g.unlock();
      if (c.giveBack) big_array_detail::GiveBackRange(c.from, c.to);
      else big_array_detail::PopulateRange(c.from, c.to, c.pages);
      g.lock();
      st.busy = false;
      if (st.chores.empty()) st.changed.notify_all();
    }
  });
}

MemoryChores::~MemoryChores() {
  {
    std::lock_guard g(state_->lock);
    state_->stop = true;
  }
  state_->changed.notify_all();
  state_->thread.join();  // after the chores left
}

void MemoryChores::Populate(const void* p, std::size_t bytes, big_array_detail::Pages pages) {
  const auto [from, to] = big_array_detail::PagesToBack(p, bytes);
  if (to <= from) return;
  {
    std::lock_guard g(state_->lock);
    state_->chores.push_back({from, to, false, pages});
  }
  state_->changed.notify_all();
}

void MemoryChores::GiveBack(std::uintptr_t from, std::uintptr_t to) {
  if (to <= from) return;
  {
    std::lock_guard g(state_->lock);
    state_->chores.push_back({from, to, true, big_array_detail::Pages::kSmall});
  }
  state_->changed.notify_all();
}

void MemoryChores::Wait() {
  std::unique_lock g(state_->lock);
  state_->changed.wait(g, [&] { return state_->chores.empty() && !state_->busy; });
}

void GiveBackFreeHeap() {
#if defined(__GLIBC__) && !defined(MR_HEAP_OF_A_SANITIZER)
  malloc_trim(0);
#endif
}

void GiveBackAllBlocks() {
  std::vector<std::pair<std::uintptr_t, std::uintptr_t>> ranges;
  std::size_t total = 0;
  {
    MappedBlocks& m = Mapped();
    std::lock_guard g(m.lock);
    for (const auto& [p, size] : m.sizes) {
      const auto from = reinterpret_cast<std::uintptr_t>(p);
      ranges.emplace_back(from, from + size);
      total += size;
    }
  }
  // Slices of about the same size, at least 8 MB each so that a thread is worth its start, on
  // a few threads: the frees of one process wait on each other in the kernel beyond that.
  constexpr std::size_t kSlice = std::size_t{8} << 20;
  const std::size_t threads = std::clamp<std::size_t>(total / kSlice, 1, std::min<std::size_t>(8, com::UsableCpuCount()));
  std::vector<std::vector<std::pair<std::uintptr_t, std::uintptr_t>>> slices(threads);
  // Whole pages each (the blocks are), where a slice ends inside a block.
  const std::size_t share = (total / threads + big_array_detail::kSmallPage) & ~(big_array_detail::kSmallPage - 1);
  std::size_t t = 0, filled = 0;
  for (auto [from, to] : ranges) {
    while (from < to) {
      const std::uintptr_t end = t + 1 < threads ? std::min<std::uintptr_t>(to, from + (share - filled)) : to;
      slices[t].emplace_back(from, end);
      filled += end - from;
      from = end;
      if (filled >= share && t + 1 < threads) {
        ++t;
        filled = 0;
      }
    }
  }
  com::RunEach(threads, [&](std::size_t i) {
    for (const auto& [from, to] : slices[i]) big_array_detail::GiveBackRange(from, to);
  });
}

namespace big_array_detail {

void NoteMapped(void* p, std::size_t mappedBytes) {
  MappedBlocks& m = Mapped();
  std::lock_guard g(m.lock);
  m.sizes[p] = mappedBytes;
}

void NoteUnmapped(void* p) {
  MappedBlocks& m = Mapped();
  std::lock_guard g(m.lock);
  m.sizes.erase(p);
}

void* TakeKeptScratch(std::size_t mappedBytes) {
  KeptScratch& k = Kept();
  if (k.reusers.load(std::memory_order_relaxed) == 0) return nullptr;  // nothing is kept then
  std::lock_guard g(k.lock);
  const auto it = k.blocks.lower_bound(mappedBytes);
  if (it == k.blocks.end()) return nullptr;
  const std::size_t size = it->first;
  char* const p = static_cast<char*>(it->second);
  k.blocks.erase(it);
  // The rest of a larger block stays kept as a block of its own (sizes are whole pages).
  if (const std::size_t rest = size - mappedBytes; rest >= kMinScratchMapped) k.blocks.emplace(rest, p + mappedBytes);
  else if (rest > 0) UnmapScratch(p + mappedBytes, rest);
  return p;
}

bool KeepScratch(void* p, std::size_t mappedBytes) {
  KeptScratch& k = Kept();
  std::lock_guard g(k.lock);
  if (k.reusers == 0) return false;
  k.blocks.emplace(mappedBytes, p);
  return true;
}

bool KeepingScratch() { return Kept().reusers.load(std::memory_order_relaxed) > 0; }

}  // namespace big_array_detail

thread_local ScratchArena* tScratchArena = nullptr;

namespace {

// The arenas standing, so that a block freed on any thread is known as an arena's. An arena
// that finds no free slot takes no blocks.
constexpr std::size_t kMostArenas = 8;
std::atomic<ScratchArena*> gArenas[kMostArenas];

}  // namespace

bool big_array_detail::InArena(const void* p) {
  for (const std::atomic<ScratchArena*>& a : gArenas)
    if (const ScratchArena* arena = a.load(std::memory_order_acquire); arena && arena->Holds(p)) return true;
  return false;
}

ScratchArena::ScratchArena(std::size_t bytes) {
  const std::size_t mapped = big_array_detail::MappedSize(bytes);
  if (mapped == 0) return;
  void* p = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;  // the arrays map their blocks on their own then
  base_ = static_cast<char*>(p);
  size_ = mapped;
  for (std::atomic<ScratchArena*>& a : gArenas) {
    ScratchArena* none = nullptr;
    if (a.compare_exchange_strong(none, this, std::memory_order_acq_rel)) return;
  }
  ::munmap(base_, size_);
  base_ = nullptr;
  size_ = 0;
}

ScratchArena::~ScratchArena() {
  if (!base_) return;
  for (std::atomic<ScratchArena*>& a : gArenas) {
    ScratchArena* self = this;
    if (a.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel)) break;
  }
  const auto base = reinterpret_cast<std::uintptr_t>(base_);
  big_array_detail::KeepPages(base, base + std::min(size_, big_array_detail::MappedSize(used_.load())));
  ::munmap(base_, size_);
}

void* ScratchArena::Take(std::size_t bytes) {
  if (!base_) return nullptr;
  std::size_t at = used_.load(std::memory_order_relaxed);
  do {
    if (bytes > size_ - at) return nullptr;
  } while (!used_.compare_exchange_weak(at, at + bytes, std::memory_order_relaxed));
  return base_ + at;
}

ScratchReuse::ScratchReuse() {
  KeptScratch& k = Kept();
  std::lock_guard g(k.lock);
  ++k.reusers;
}

ScratchReuse::~ScratchReuse() {
  KeptScratch& k = Kept();
  std::multimap<std::size_t, void*> blocks;
  {
    std::lock_guard g(k.lock);
    if (--k.reusers > 0) return;
    blocks.swap(k.blocks);
  }
  for (const auto& [size, p] : blocks) big_array_detail::UnmapScratch(p, size);
}

namespace {

#ifndef MREMAP_DONTUNMAP
#define MREMAP_DONTUNMAP 4  // Linux 5.7
#endif

// The pages kept while a PageReuse stands: runs of backed pages moved into a region of address
// space of their own, used as a stack (runs are added at its top and taken from the last one).
struct KeptPages {
  // The most bytes kept at once: what is kept counts at the process's peak.
  // 8 MB took the open of a workspace of 146 MB a quarter fewer fresh pages at the same peak;
  // 16 MB a third fewer, but the peak of three files of 49 MB was 2 % higher.
  static constexpr std::size_t kMostKept = std::size_t{8} << 20;
  // Runs of fewer pages are not worth a move of their own.
  static constexpr std::size_t kLeastRun = std::size_t{16} * big_array_detail::kSmallPage;
  static constexpr std::size_t kRegion = std::size_t{1} << 30;

  std::mutex lock;
  std::atomic<std::size_t> kept{0};
  std::atomic<int> reusers{0};
  bool failed = false;  // a move failed: nothing more is kept until the last reuse ends
  char* region = nullptr;
  std::vector<std::pair<std::uintptr_t, std::size_t>> runs;  // start, bytes

  std::uintptr_t Top() const {
    return runs.empty() ? reinterpret_cast<std::uintptr_t>(region) : runs.back().first + runs.back().second;
  }
  // Moves the pages of [from, to), where they lie in one mapping, to the top; where they do not
  // (an array's room holds pages moved into it), each half on its own.
  void Keep(std::uintptr_t from, std::uintptr_t to) {
    const std::size_t bytes = std::min(to - from, kMostKept - kept.load(std::memory_order_relaxed));
    if (bytes < kLeastRun || failed) return;
    const std::uintptr_t top = Top();
    if (top + bytes > reinterpret_cast<std::uintptr_t>(region) + kRegion) return;
    void* moved = ::mremap(reinterpret_cast<void*>(from), bytes, bytes, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP,
                           reinterpret_cast<void*>(top));
    if (moved != MAP_FAILED) {
      runs.emplace_back(top, bytes);
      kept.fetch_add(bytes, std::memory_order_relaxed);
      return;
    }
    if (errno != EFAULT) {
      failed = true;  // this kernel does not move such pages: none are kept
      return;
    }
    const std::uintptr_t middle = from + ((bytes / 2) & ~(big_array_detail::kSmallPage - 1));
    Keep(from, middle);
    Keep(middle, from + bytes);
  }
  // Gives every kept page back.
  void Drop() {
    if (region) ::munmap(region, kRegion);
    region = nullptr;
    runs.clear();
    kept = 0;
  }
};

KeptPages& KeptPagesNow() {
  static KeptPages kept;
  return kept;
}

// Calls f(from, to) for each run of pages of [from, to) (whole pages) that are backed (or not).
template <class F>
void ForPageRuns(std::uintptr_t from, std::uintptr_t to, bool backed, F f) {
  constexpr std::size_t kPage = big_array_detail::kSmallPage, kAtOnce = 4096;
  unsigned char in[kAtOnce];
  std::uintptr_t runStart = 0;
  bool inRun = false;
  for (std::uintptr_t at = from; at < to; at += kAtOnce * kPage) {
    const std::size_t pages = std::min<std::size_t>(kAtOnce, (to - at) / kPage);
    if (::mincore(reinterpret_cast<void*>(at), pages * kPage, in) != 0) return;
    for (std::size_t i = 0; i < pages; ++i) {
      const bool match = ((in[i] & 1) != 0) == backed;
      const std::uintptr_t page = at + i * kPage;
      if (match && !inRun) runStart = page;
      if (!match && inRun) f(runStart, page);
      inRun = match;
    }
  }
  if (inRun) f(runStart, to);
}

}  // namespace

void big_array_detail::KeepPages(std::uintptr_t from, std::uintptr_t to) {
  KeptPages& k = KeptPagesNow();
  if (k.reusers.load(std::memory_order_relaxed) == 0) return;
  from = (from + kSmallPage - 1) & ~(kSmallPage - 1);
  to &= ~(kSmallPage - 1);
  if (to < from + KeptPages::kLeastRun) return;
  std::lock_guard g(k.lock);
  if (!k.region || k.failed || k.kept.load(std::memory_order_relaxed) + KeptPages::kLeastRun > KeptPages::kMostKept) return;
  ForPageRuns(from, to, true, [&](std::uintptr_t a, std::uintptr_t b) { k.Keep(a, b); });
}

bool big_array_detail::PagesKept() { return KeptPagesNow().kept.load(std::memory_order_relaxed) > 0; }

void big_array_detail::TakeKeptPages(std::uintptr_t from, std::uintptr_t to) {
  KeptPages& k = KeptPagesNow();
  from = (from + kSmallPage - 1) & ~(kSmallPage - 1);
  to &= ~(kSmallPage - 1);
  if (to <= from || k.kept.load(std::memory_order_relaxed) == 0) return;
  std::lock_guard g(k.lock);
  bool ok = true;
  ForPageRuns(from, to, false, [&](std::uintptr_t a, std::uintptr_t b) {
    while (ok && a < b && !k.runs.empty()) {
      auto& [start, bytes] = k.runs.back();
      const std::size_t n = std::min<std::size_t>(bytes, b - a);
      // The region stays mapped where the pages leave it (DONTUNMAP): a hole in it could be handed
      // to another mapping, which a later run kept there would replace.
      if (::mremap(reinterpret_cast<void*>(start), n, n, MREMAP_MAYMOVE | MREMAP_FIXED | MREMAP_DONTUNMAP,
                   reinterpret_cast<void*>(a)) == MAP_FAILED) {
        ok = false;
        return;
      }
      start += n;
      bytes -= n;
      k.kept.fetch_sub(n, std::memory_order_relaxed);
      if (bytes == 0) k.runs.pop_back();
      a += n;
    }
  });
  if (!ok) {
    // The room asked for stays as it was (a failed move moves nothing); what is kept goes back.
    k.failed = true;
    k.Drop();
  }
}

void EndPageReuse() {
  KeptPages& k = KeptPagesNow();
  std::lock_guard g(k.lock);
  if (k.reusers == 0) return;
  k.failed = true;  // nothing more is kept until the last reuse ends
  k.Drop();
}

PageReuse::PageReuse() {
  KeptPages& k = KeptPagesNow();
  std::lock_guard g(k.lock);
  if (k.reusers++ > 0) return;
  k.failed = false;
  void* p = ::mmap(nullptr, KeptPages::kRegion, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  k.region = p == MAP_FAILED ? nullptr : static_cast<char*>(p);
}

PageReuse::~PageReuse() {
  KeptPages& k = KeptPagesNow();
  std::lock_guard g(k.lock);
  if (--k.reusers > 0) return;
  k.Drop();
}

}  // namespace mr::xml
