#pragma once
// A number for each element of a model, 0 until it is set. A check of one component reaches a
// few thousand of a workspace's hundreds of thousands of elements, and the elements of one
// subtree are numbered side by side: the numbers are held in pages of 1024, each made when one
// of its elements is first set to a number other than 0, rather than in one array as long as
// the model (which a single check would pay in full).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace mr::objsrv {

class ElementSlots {
 public:
  std::uint32_t Get(std::uint32_t e) const {
    const std::size_t p = e >> kPageBits;
    return p < pages_.size() && pages_[p] ? pages_[p][e & kPageMask] : 0;
  }
  void Set(std::uint32_t e, std::uint32_t value) {
    const std::size_t p = e >> kPageBits;
    if (p >= pages_.size() || !pages_[p]) {
      if (value == 0) return;
      if (p >= pages_.size()) pages_.resize(p + 1);
      pages_[p] = std::make_unique<std::uint32_t[]>(kPageSize);  // zeros
    }
    pages_[p][e & kPageMask] = value;
  }
  // Every number back to 0, and the pages given back.
  void Clear() { std::vector<std::unique_ptr<std::uint32_t[]>>().swap(pages_); }
  void swap(ElementSlots& other) noexcept { pages_.swap(other.pages_); }

 private:
  static constexpr unsigned kPageBits = 10;
  static constexpr std::size_t kPageSize = std::size_t{1} << kPageBits;
  static constexpr std::uint32_t kPageMask = kPageSize - 1;
  std::vector<std::unique_ptr<std::uint32_t[]>> pages_;
};

}  // namespace mr::objsrv
