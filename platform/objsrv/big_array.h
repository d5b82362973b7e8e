#pragma once
// An allocator for the model's large arrays (record arrays, index slots). A block of several
// megabytes is mapped on its own, aligned to 2 MB and marked for huge pages where the system
// offers them: filling a record array of a million elements then takes a few hundred page
// faults instead of a hundred thousand, and a random look-up in an index of that size no longer
// misses the address translation caches on nearly every probe. Smaller blocks come from the
// ordinary heap.
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace mr::objsrv {

namespace big_array_detail {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kMinMapped = std::size_t{4} << 20;  // smaller blocks: the heap

inline std::size_t MappedSize(std::size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

inline void* MapBlock(std::size_t bytes) {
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
  ::madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // advice only: no error matters
#endif
  return reinterpret_cast<void*>(aligned);
}

inline void UnmapBlock(void* p, std::size_t bytes) { ::munmap(p, MappedSize(bytes)); }

}  // namespace big_array_detail

template <class T>
struct BigArrayAllocator {
  using value_type = T;
  BigArrayAllocator() noexcept = default;
  template <class U>
  BigArrayAllocator(const BigArrayAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t bytes = n * sizeof(T);
    if (bytes < big_array_detail::kMinMapped) return std::allocator<T>().allocate(n);
    return static_cast<T*>(big_array_detail::MapBlock(bytes));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < big_array_detail::kMinMapped) std::allocator<T>().deallocate(p, n);
    else big_array_detail::UnmapBlock(p, bytes);
  }
  template <class U>
  friend bool operator==(const BigArrayAllocator&, const BigArrayAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace mr::objsrv
