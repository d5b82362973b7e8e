#pragma once
// Which pages of a range memory backs now, and whether the kernel backs a range on request: for
// tests of arrays backed ahead of their use and given back after.
#include <sys/mman.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Whether every whole page in [from, to) is backed by memory now (with `any`: one of them).
inline bool Resident(const void* from, const void* to, bool any = false) {
  constexpr std::uintptr_t kPage = 4096;
  const std::uintptr_t a = (reinterpret_cast<std::uintptr_t>(from) + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(to) & ~(kPage - 1);
  if (b <= a) return false;  // no whole page: nothing to tell
  std::vector<unsigned char> pages((b - a) / kPage);
  if (::mincore(reinterpret_cast<void*>(a), b - a, pages.data()) != 0) return false;
  const auto backed = [](unsigned char p) { return (p & 1) != 0; };
  return any ? std::any_of(pages.begin(), pages.end(), backed) : std::all_of(pages.begin(), pages.end(), backed);
}

// Whether this kernel backs a range on request (else the pages are backed on first touch).
inline bool KernelBacksOnRequest() {
  constexpr std::size_t kBytes = std::size_t{1} << 16;
  void* p = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return false;
  const bool backs = ::madvise(p, kBytes, 23 /* MADV_POPULATE_WRITE */) == 0;
  ::munmap(p, kBytes);
  return backs;
}
