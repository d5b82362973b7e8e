#pragma once
// The index of the whole model's elements by UUID that the check keeps beside the model's records
// (Model::Impl::uuidIndex), to find the owners of a repeated UUID.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/for_pieces.h"
#include "platform/com/usable_cpus.h"
#include "platform/objsrv/model_impl.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

// Elements are never taken out of the model's records, only marked dead, and an element keeps
// the UUID it was made with (a copy gets new ones before its records are made): so the index
// only takes in the elements made since it last looked, and a reader drops the entries of dead
// elements and of elements that no longer carry the text. A revert, which can bring elements
// back, and a new model state start it anew. The index holds the elements grouped by the leading
// bits of the hash of their UUID text, each group in element order, each element beside 16 more
// bits of its hash, so that a look-up reads no element of its group but those with its bits. It
// costs 6 bytes an element, and 8 more while it is built (each element's hash bits and its place
// among those of its range), with no sorted copies of (hash, element) beside it: the first check
// of a single component pays for the index of the whole workspace.
// The elements made since it was built, and those whose UUID was written since, wait in a short
// unsorted tail of (hash, element) until it is built anew.
struct Model::Impl::UuidIndex {
  using Entry = std::pair<std::uint64_t, std::uint32_t>;
  std::vector<std::uint32_t> byHash;  // the elements, group by group
  std::vector<std::uint16_t> prints;  // more bits of the hash of each element of byHash (Top)
  std::vector<std::uint32_t> starts;  // where each group begins in byHash, and the end
  int shift = 64;                     // a hash's group: hash >> shift
  std::vector<Entry> tail;
  static constexpr std::size_t kTakenApart = 2048;  // elements taken in on several threads
  static constexpr std::size_t kMostSlices = 256;
  std::size_t seen = 1;  // the elements below this one are in the index (0 is the root)
  bool Built() const { return !starts.empty(); }
  std::uint64_t epoch = 0;  // of the model state indexed (a reset or a failed open starts anew)

  // The content hash of the text, eight bytes at a time in lanes (a byte at a time took a UUID's
  // 36 multiplications each waiting on the one before); its top bits name the group.
  static std::uint64_t Hash(std::string_view text) {
    xml::ContentHash h;
    h.Add(text.data(), text.size());
    return h.Value();
  }
  // The hash of e's UUID; false when e has none the index holds (dead, a facet, of no node or
  // without a UUID).
  static bool HashOf(const Model::Impl& m, const xml::NameId uuidName, std::size_t e, std::uint64_t* h) {
    const Elem& x = m.s.elems[e];
    if (!(x.flags & kAlive) || (x.flags & kFacet) || x.node == xml::kNoNode) return false;
    const std::string_view u = m.Tree(x.doc).Attribute(x.node, uuidName);
    if (u.empty()) return false;
    *h = Hash(u);
    return true;
  }
  void TakeIn(Model::Impl& m, const xml::NameId uuidName) {
    const std::size_t n = m.s.elems.size();
    if (starts.empty()) {
      m.uuidWrites.clear();  // the build reads every element's UUID as it stands
      return Build(m, uuidName);
    }
    std::uint64_t h = 0;
    if (!m.uuidWrites.empty()) {
      // A UUID written on an element the index has seen (one made since is taken in below).
      std::sort(m.uuidWrites.begin(), m.uuidWrites.end());
      for (std::size_t e = 1; e < seen && e < n; ++e) {
        const Elem& x = m.s.elems[e];
        if (std::binary_search(m.uuidWrites.begin(), m.uuidWrites.end(), std::make_pair(x.doc, x.node)) &&
            HashOf(m, uuidName, e, &h))
          tail.push_back({h, static_cast<std::uint32_t>(e)});
      }
      m.uuidWrites.clear();
    }
    for (std::size_t e = seen; e < n; ++e)
      if (HashOf(m, uuidName, e, &h)) tail.push_back({h, static_cast<std::uint32_t>(e)});
    seen = std::max(seen, n);
    if (tail.size() > 4096 + byHash.size() / 16) Build(m, uuidName);
  }
  // The top 32 bits of a hash, of which the leading ones name its group and the last 16 go
  // beside its element; all ones stand for no UUID while the index is built, so a hash with
  // them is taken one lower (the same group, and the same for a look-up).
  static constexpr std::uint32_t kNoUuid = ~std::uint32_t{0};
  static std::uint32_t Top(std::uint64_t h) { return std::min(static_cast<std::uint32_t>(h >> 32), kNoUuid - 1); }
  std::size_t GroupOf(std::uint32_t top) const { return static_cast<std::size_t>(top >> (shift - 32)); }
  // Every element of the model grouped anew (the tail is then empty), on several threads for a
  // large model: the elements in slices, each slice's UUIDs hashed and counted per range of groups
  // by one thread; then the slices' elements of each range put side by side in element order (a
  // thread a slice, each into its own places); then each range's groups counted and filled from
  // its own elements by one thread, so that each group stays in element order. Each element is
  // read once in each step (ranges that each read every element took most of the build).
  void Build(const Model::Impl& m, const xml::NameId uuidName) {
    const std::size_t n = m.s.elems.size();
    int bits = 1;  // about one element per group, in at most 16 MB
    while (bits < 22 && (std::size_t{2} << bits) <= n) ++bits;
    shift = 64 - bits;
    const std::size_t groups = std::size_t{1} << bits;
    tail.clear();
    seen = std::max<std::size_t>(n, 1);
    std::vector<std::uint32_t>().swap(byHash);
    std::vector<std::uint16_t>().swap(prints);
    starts.assign(groups + 1, 0);
    const std::size_t count = n > 1 ? n - 1 : 0;  // the elements from 1 on
    const auto topOf = std::make_unique_for_overwrite<std::uint32_t[]>(count);
    const std::size_t slices = std::clamp<std::size_t>(count / kTakenApart, 1, kMostSlices);
    const std::size_t ranges = std::clamp<std::size_t>(count / kTakenApart / 16, 1, com::UsableCpuCount());
    const auto sliceBegin = [&](std::size_t s) { return count * s / slices; };
    // Group g is of range r where r <= g * ranges / groups < r + 1.
    const auto rangeOf = [&](std::uint32_t top) { return (GroupOf(top) * ranges) >> bits; };
    const auto rangeBegin = [&](std::size_t r) { return (r * groups + ranges - 1) / ranges; };
    // The elements of each slice in each range (slice by slice, a row of ranges each); then
    // where the first of them goes. A row is counted and read on the side (the rows of slices
    // side by side share cache lines).
    std::vector<std::uint32_t> cells(slices * ranges, 0);
    com::ForPieces(slices, 1, [&](std::size_t from, std::size_t to) {
      std::uint64_t h = 0;
      std::vector<std::uint32_t> row(ranges);
      for (std::size_t s = from; s < to; ++s) {
        std::fill(row.begin(), row.end(), 0);
        for (std::size_t i = sliceBegin(s); i < sliceBegin(s + 1); ++i) {
          topOf[i] = HashOf(m, uuidName, i + 1, &h) ? Top(h) : kNoUuid;
          if (topOf[i] != kNoUuid) ++row[rangeOf(topOf[i])];
        }
        std::copy(row.begin(), row.end(), cells.begin() + static_cast<std::ptrdiff_t>(s * ranges));
      }
    });
    // Range by range, and within a range slice by slice, is element order.
    std::vector<std::uint32_t> inRange(ranges + 1, 0);  // where each range's elements begin, and the end
    std::uint32_t held = 0;
    for (std::size_t r = 0; r < ranges; ++r) {
      inRange[r] = held;
      for (std::size_t s = 0; s < slices; ++s) {
        const std::uint32_t c = cells[s * ranges + r];
        cells[s * ranges + r] = held;
        held += c;
      }
    }
    inRange[ranges] = held;
    const auto order = std::make_unique_for_overwrite<std::uint32_t[]>(held);
    com::ForPieces(slices, 1, [&](std::size_t from, std::size_t to) {
      std::vector<std::uint32_t> next(ranges);
      for (std::size_t s = from; s < to; ++s) {
        const auto row = cells.begin() + static_cast<std::ptrdiff_t>(s * ranges);
        std::copy(row, row + static_cast<std::ptrdiff_t>(ranges), next.begin());
        for (std::size_t i = sliceBegin(s); i < sliceBegin(s + 1); ++i)
          if (topOf[i] != kNoUuid) order[next[rangeOf(topOf[i])]++] = static_cast<std::uint32_t>(i);
      }
    });
    byHash.resize(held);
    prints.resize(held);
    // Each range writes only its own groups' beginnings and places.
    com::ForPieces(ranges, 1, [&](std::size_t a, std::size_t b) {
      for (std::size_t r = a; r < b; ++r) {
        const std::size_t from = rangeBegin(r), to = rangeBegin(r + 1);
        for (std::uint32_t j = inRange[r]; j < inRange[r + 1]; ++j) ++starts[GroupOf(topOf[order[j]])];
        std::uint32_t place = inRange[r];
        for (std::size_t g = from; g < to; ++g) place += std::exchange(starts[g], place);
        // Each element put at its group's next place moves the group's beginning to its end,
        // which is where the next group begins: moved back one group after.
        for (std::uint32_t j = inRange[r]; j < inRange[r + 1]; ++j) {
          const std::uint32_t i = order[j];
          const std::uint32_t at = starts[GroupOf(topOf[i])]++;
          byHash[at] = i + 1;
          prints[at] = static_cast<std::uint16_t>(topOf[i]);
        }
        for (std::size_t g = to; g-- > from + 1;) starts[g] = starts[g - 1];
        if (from < to) starts[from] = inRange[r];
      }
    });
    starts[groups] = held;
  }
  // The elements whose entries may have the text's hash (those that carry it among them), in
  // the order they were made.
  std::vector<std::uint32_t> Candidates(std::string_view text) const {
    const std::uint64_t h = Hash(text);
    std::vector<std::uint32_t> out;
    if (!starts.empty()) {
      const std::uint32_t top = Top(h);
      const std::size_t k = GroupOf(top);
      for (std::uint32_t i = starts[k]; i < starts[k + 1]; ++i)
        if (prints[i] == static_cast<std::uint16_t>(top)) out.push_back(byHash[i]);
    }
    for (const Entry& t : tail)
      if (t.first == h) out.push_back(t.second);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());  // an element written again
    return out;
  }
};

// The index of the model, made anew when the model state changed since it was made.
inline Model::Impl::UuidIndex& UuidIndexOf(const Model::Impl& m) {
  // The index is derived data: kept beside the model's records, whatever the model's constness.
  auto& self = const_cast<Model::Impl&>(m);
  if (!self.uuidIndex || self.uuidIndex->epoch != m.s.epoch) {
    self.uuidIndex = std::make_shared<Model::Impl::UuidIndex>();
    self.uuidIndex->epoch = m.s.epoch;
    self.uuidWrites.clear();
  }
  return *self.uuidIndex;
}

}  // namespace mr::objsrv
