#pragma once
// Open-addressing hash maps for the model's indexes: one array of slots, linear probing and
// deletion by backward shift (no tombstones), so an index of a million elements costs no heap
// block per entry and a look-up touches one or two cache lines. FlatMap keeps one value per key;
// FlatMultiMap keeps any number (a look-up visits each). Pointers and iterators stay valid until
// the next insertion or erasure.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/com/prefetch.h"
#include "platform/objsrv/big_array.h"

namespace mr::objsrv {

namespace flat_detail {

// A line asked for ahead of a probe (the model's tables and records share it).
using com::PrefetchLine;

// The home of a hash among `count` places (any count, not only a power of two): the hash is
// mixed so that its high bits depend on all of it, then scaled to the count.
inline std::size_t ScaledHome(std::uint64_t h, std::size_t count) {
  h ^= h >> 31;
  h *= 0x7fb5d329728ea185ull;
  h ^= h >> 27;
  h *= 0x9E3779B97F4A7C15ull;
  return static_cast<std::size_t>((static_cast<unsigned __int128>(h) * count) >> 64);
}

template <class K, class V>
struct Slot {
  K first{};
  V second{};
  bool used = false;

  bool Used() const { return used; }
  const K& Key() const { return first; }
  void Fill(const K& k, const V& v) {
    first = k;
    second = v;
    used = true;
  }
  static const K& Held(const K& k) { return k; }
};

// A slot of a 64-bit key (a hash, or a document and node) tells a free slot by the key 0 instead
// of a flag, and keeps the key as two halves: the flag and the padding it brings were a third of
// the slot (16 bytes where 12 do, 24 where 16 do), 12 MB of the tables of a 600,000-element
// open. Such a map holds the key 0 as 1: for a hash one collision more among 2^64, resolved by
// the map's users as any other; the node key 0 is the first document's document node, which
// never holds a reference.
template <class V>
struct Slot<std::uint64_t, V> {
  std::uint32_t keyLow = 0, keyHigh = 0;
  V second{};

  bool Used() const { return (keyLow | keyHigh) != 0; }
  std::uint64_t Key() const { return (std::uint64_t{keyHigh} << 32) | keyLow; }
  void Fill(std::uint64_t k, const V& v) {
    keyLow = static_cast<std::uint32_t>(k);
    keyHigh = static_cast<std::uint32_t>(k >> 32);
    second = v;
  }
  static std::uint64_t Held(std::uint64_t k) { return k == 0 ? 1 : k; }
};
static_assert(sizeof(Slot<std::uint64_t, std::uint32_t>) == 12);
static_assert(sizeof(Slot<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>>) == 16);

// The slot array and its probing, shared by both maps.
template <class K, class V, class H>
class Table {
 public:
  using SlotT = Slot<K, V>;
  using Slots = std::vector<SlotT, TableArrayAllocator<SlotT>>;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t bucket_count() const { return slots_.size(); }
  std::size_t MemoryBytes() const { return slots_.capacity() * sizeof(SlotT); }
  void clear() {
    slots_.clear();
    size_ = 0;
  }
  // Empties the map but keeps its slots, so that filling it again to about its size makes
  // no new slot array.
  void ClearKeepingRoom() {
    if (size_ == 0) return;
    for (SlotT& s : slots_) s = SlotT{};
    size_ = 0;
  }
  // Starts loading the slot where a look-up of k begins, so that a find or insertion of k soon
  // after does not wait for memory. Changes nothing.
  void Prefetch(const K& k) const {
    // An empty table gives a meaningless address, which a prefetch ignores.
    PrefetchLine(reinterpret_cast<std::uintptr_t>(slots_.data()) + Home(SlotT::Held(k)) * sizeof(SlotT));
  }
  // Room for n entries without growing (load at most 0.7). A first reservation sizes the table
  // to n, whatever the count of slots that gives; later ones at least double it, so that
  // reserving for each document in turn stays linear.
  void reserve(std::size_t n) {
    const std::size_t want = std::max<std::size_t>(16, (n * 10 + 6) / 7);
    if (want > slots_.size()) Rehash(size_ == 0 ? want : std::max(want, slots_.size() * 2));
  }

 protected:
  std::size_t Home(const K& k) const { return ScaledHome(static_cast<std::uint64_t>(H{}(k)), slots_.size()); }
  std::size_t Next(std::size_t i) const { return i + 1 == slots_.size() ? 0 : i + 1; }
  void Grow() {
    if ((size_ + 1) * 10 > slots_.size() * 7) Rehash(slots_.empty() ? 16 : slots_.size() * 2);
  }
  void Rehash(std::size_t n) {
    Slots old = std::move(slots_);
    AssignBacked(slots_, n, SlotT{});
    // From a free slot on, each probe run is met in its order (a run may wrap around the end),
    // so the entries of one key keep their order.
    std::size_t start = 0;
    while (start < old.size() && old[start].Used()) ++start;
    auto place = [&](std::size_t from, std::size_t to) {
      for (std::size_t k = from; k < to; ++k)
        if (old[k].Used()) slots_[FreeSlot(old[k].Key())] = std::move(old[k]);
    };
    place(start, old.size());
    place(0, start);
  }
  std::size_t FreeSlot(const K& k) const {
    std::size_t i = Home(k);
    while (slots_[i].Used()) i = Next(i);
    return i;
  }
  // Empties slot i and moves later entries of its probe run back, so no run has a hole. The
  // entries moved keep their order, so the entries of one key stay in the order they were added.
  void EraseAt(std::size_t i) {
    std::size_t hole = i;
    for (std::size_t j = Next(i); slots_[j].Used(); j = Next(j)) {
      const std::size_t home = Home(slots_[j].Key());
      // j stays when its home lies cyclically in (hole, j]; else it fills the hole.
      const bool stays = hole <= j ? (hole < home && home <= j) : (hole < home || home <= j);
      if (stays) continue;
      slots_[hole] = std::move(slots_[j]);
      hole = j;
    }
    slots_[hole] = SlotT{};
    --size_;
  }

  Slots slots_;
  std::size_t size_ = 0;
};

}  // namespace flat_detail

template <class K, class V, class H = std::hash<K>>
class FlatMap : public flat_detail::Table<K, V, H> {
  using Base = flat_detail::Table<K, V, H>;
  using Base::size_;
  using Base::slots_;

 public:
  using SlotT = typename Base::SlotT;
  using mapped_type = V;

  class iterator {
   public:
    iterator(SlotT* p, SlotT* end) : p_(p), end_(end) { Skip(); }
    SlotT& operator*() const { return *p_; }
    SlotT* operator->() const { return p_; }
    iterator& operator++() {
      ++p_;
      Skip();
      return *this;
    }
    bool operator==(const iterator& o) const { return p_ == o.p_; }

   private:
    friend class FlatMap;
    void Skip() {
      while (p_ != end_ && !p_->Used()) ++p_;
    }
    SlotT* p_;
    SlotT* end_;
  };
  using const_iterator = iterator;

  iterator begin() const { return iterator(Data(), Data() + slots_.size()); }
  iterator end() const { return iterator(Data() + slots_.size(), Data() + slots_.size()); }

  iterator find(const K& key) const {
    if (size_ == 0) return end();
    const K& k = SlotT::Held(key);
    for (std::size_t i = this->Home(k);; i = this->Next(i)) {
      SlotT& s = Data()[i];
      if (!s.Used()) return end();
      if (s.Key() == k) return iterator(&s, Data() + slots_.size());
    }
  }
  std::size_t count(const K& k) const { return find(k) == end() ? 0 : 1; }

  std::pair<iterator, bool> try_emplace(const K& key, const V& v = V{}) {
    if (auto it = find(key); it != end()) return {it, false};
    this->Grow();
    const K& k = SlotT::Held(key);
    const std::size_t i = this->FreeSlot(k);
    slots_[i].Fill(k, v);
    ++size_;
    return {iterator(&slots_[i], Data() + slots_.size()), true};
  }
  V& operator[](const K& k) { return try_emplace(k).first->second; }

  // Adds the keys of items 0..n-1 (keyOf(i, &k) false: item i has none) on several threads:
  // visit(i, value, fresh) is called for each, as a try_emplace of the items in order would
  // have met them, so the items of one key are visited in their order. Each part of the slot
  // array is filled by one thread, taking the keys whose home lies in it; a key whose probe
  // run would pass the part's end is added after them, in its order. Lookups answer as after
  // the try_emplace of each item in turn; only where keys of different homes sit may differ.
  // runParts(count, fn) calls fn(p) for every p in [0, count), on any threads. keyOf is asked
  // up to three times for an item in several parts (no key is kept meanwhile), each time before
  // the item is visited, and must answer the same;
  // visit may write anything of its item but the map. `keyed`: the room made for new keys, best
  // about the count of distinct keys the items bring (DistinctKeyCount); a part whose slots fill
  // past kPartFill leaves its further new keys to the serial end, which grows the table.
  // touch(i), when given, asks for the memory keyOf(i) reads ahead of its turn (a part's items
  // lie apart, so each of them would wait for memory to be asked its key).
  template <class KeyOf, class Visit, class RunParts, class Touch = void (*)(std::size_t)>
  void FillInParts(std::size_t n, std::size_t keyed, std::size_t parts, const KeyOf& keyOf, const Visit& visit,
                   const RunParts& runParts, const Touch& touch = [](std::size_t) {}) {
    parts = std::clamp<std::size_t>(parts, 1, 0xFFFE);
    // Room first: the parts split the slots as they stand then.
    this->reserve(size_ + keyed);
    if (parts == 1) {
      // One part is the items in turn, no part noted per item. Each key is asked once, kFillAhead
      // items ahead of its turn, and its home slot then (each lands at a place of its own and in
      // a large table would wait for memory there); what keyOf reads is asked for kFillAhead
      // items before that.
      struct Ahead {
        K key{};
        bool keyed = false;
      };
      Ahead ahead[kFillAhead];
      const auto askAhead = [&](std::size_t j) {
        if (j + kFillAhead < n) touch(j + kFillAhead);
        Ahead& a = ahead[j % kFillAhead];
        a.key = K{};
        a.keyed = keyOf(j, &a.key);
        if (a.keyed) this->Prefetch(a.key);
      };
      for (std::size_t j = 0; j < std::min(n, kFillAhead); ++j) touch(j);
      for (std::size_t j = 0; j < std::min(n, kFillAhead); ++j) askAhead(j);
      for (std::size_t i = 0; i < n; ++i) {
        const Ahead a = ahead[i % kFillAhead];
        if (i + kFillAhead < n) askAhead(i + kFillAhead);
        if (!a.keyed) continue;
        auto [it, fresh] = try_emplace(a.key);
        visit(i, it->second, fresh);
      }
      return;
    }
    const std::size_t count = slots_.size();
    // Each part's items in their order, noted once, so that a part reads its own items only (a
    // pass of every part over every item's part number cost the parts beside each other more
    // than their fills): the items are looked at in ranges side by side, each noting its items
    // of every part apart; a part then reads its items of each range in turn. Two steps side by
    // side, not more: at a load's end the threads are busy beside them.
    const std::size_t ranges = std::clamp<std::size_t>(n / kItemsPerRange, 1, parts);
    const auto rangeBegin = [&](std::size_t r) { return n * r / ranges; };
    std::vector<std::vector<std::uint32_t>> inRange(ranges * parts);  // [range * parts + part]
    runParts(ranges, [&](std::size_t r) {
      // Filled on the side, then put in place (the ranges' arrays stand side by side).
      std::vector<std::vector<std::uint32_t>> of(parts);
      // The keys' homes are spread evenly: room for a part's share and a quarter more, so that
      // the lists seldom grow (each doubling would hold twice the room at the load's peak).
      const std::size_t share = (rangeBegin(r + 1) - rangeBegin(r)) / parts;
      for (auto& list : of) list.reserve(share + share / 4 + 16);
      for (std::size_t i = rangeBegin(r); i < rangeBegin(r + 1); ++i) {
        K k{};
        if (!keyOf(i, &k)) continue;
        of[((this->Home(SlotT::Held(k)) + 1) * parts - 1) / count].push_back(static_cast<std::uint32_t>(i));
      }
      std::move(of.begin(), of.end(), inRange.begin() + static_cast<std::ptrdiff_t>(r * parts));
    });
    std::vector<std::vector<std::uint32_t>> passed(parts);
    std::vector<std::size_t> added(parts, 0);
    runParts(parts, [&](std::size_t p) {
      const std::size_t end = count * (p + 1) / parts;
      const std::size_t partCap = static_cast<std::size_t>(static_cast<double>(end - count * p / parts) * kPartFill);
      // Counted here and stored once: the counts of the parts share a cache line.
      std::size_t fresh = 0;
      // The part's items, those of each range in turn, read by three cursors: the home slot of
      // the item kFillAhead items on is asked for ahead of its turn (each item lands at a place
      // of its own, and in a large table waits for memory there), and what keyOf reads is asked
      // for kFillAhead items before that.
      struct Cursor {
        std::size_t range = 0, at = 0;
      };
      constexpr std::uint32_t kNoItem = 0xFFFFFFFFu;
      const auto next = [&](Cursor& c) {
        while (c.range < ranges && c.at == inRange[c.range * parts + p].size()) {
          ++c.range;
          c.at = 0;
        }
        return c.range < ranges ? inRange[c.range * parts + p][c.at++] : kNoItem;
      };
      Cursor touched, ahead, current;
      const auto touchNext = [&] {
        if (const std::uint32_t i = next(touched); i != kNoItem) touch(i);
      };
      const auto prefetchNext = [&] {
        touchNext();
        const std::uint32_t i = next(ahead);
        if (i == kNoItem) return;
        K k{};
        keyOf(i, &k);
        this->Prefetch(k);
      };
      for (std::size_t d = 0; d < kFillAhead; ++d) touchNext();
      for (std::size_t d = 0; d < kFillAhead; ++d) prefetchNext();
      for (std::uint32_t item; (item = next(current)) != kNoItem;) {
        const std::size_t i = item;
        prefetchNext();
        K key{};
        keyOf(i, &key);
        const K& k = SlotT::Held(key);
        std::size_t place = this->Home(k);
        for (; place < end; ++place) {
          SlotT& slot = slots_[place];
          if (!slot.Used()) {
            // A key that is not in the part yet goes to the end once the part is crowded, as
            // every later item of that key does (none finds it in the part).
            if (fresh >= partCap) {
              place = end;
              break;
            }
            slot.Fill(k, V{});
            ++fresh;
            visit(i, slot.second, true);
            break;
          }
          if (slot.Key() == k) {
            visit(i, slot.second, false);
            break;
          }
        }
        // Not met before the part's end: its slots from the home on are all taken, so every
        // later item of the key passes the end too.
        if (place == end) passed[p].push_back(static_cast<std::uint32_t>(i));
      }
      added[p] = fresh;
    });
    for (std::size_t a : added) size_ += a;
    // At its load (the room made was short of the keys): grown before the rest is probed.
    this->Grow();
    std::vector<std::uint32_t> rest;
    for (const auto& v : passed) rest.insert(rest.end(), v.begin(), v.end());
    std::sort(rest.begin(), rest.end());
    for (std::uint32_t i : rest) {
      K k{};
      keyOf(i, &k);
      auto [it, fresh] = try_emplace(k);
      visit(i, it->second, fresh);
    }
  }

  std::size_t erase(const K& k) {
    auto it = find(k);
    if (it == end()) return 0;
    erase(it);
    return 1;
  }
  void erase(iterator it) { this->EraseAt(static_cast<std::size_t>(it.p_ - Data())); }

 private:
  static constexpr std::size_t kFillAhead = 8;  // items of a part between a prefetch and its use
  // The least items a range of FillInParts's look at the items' parts takes (fewer: one range).
  static constexpr std::size_t kItemsPerRange = std::size_t{1} << 14;
  // The share of a part's slots FillInParts fills side by side: a room made short of the keys
  // would otherwise leave parts whose every probe runs to their end.
  static constexpr double kPartFill = 0.9;
  SlotT* Data() const { return const_cast<SlotT*>(slots_.data()); }
};

// About how many distinct keys were added, without keeping them: linear counting over 2^20 bits
// (128 KB however many keys; within a fraction of a percent up to about a million distinct keys,
// and up to about four million within a few percent). The keys must be well mixed: their top
// bits pick the bit. A table filled from such keys at once (FillInParts) gets room for about the
// keys it will hold, where one slot for every item with a key may be several times that.
class DistinctKeyCount {
 public:
  void Add(std::uint64_t k) {
    if (bits_.empty()) bits_.assign(kWords, 0);
    const std::uint64_t b = k >> (64 - kLogBits);
    bits_[b >> 6] |= std::uint64_t{1} << (b & 63);
    ++added_;
  }
  std::size_t Added() const { return added_; }
  // The count of distinct keys foretold with a margin, at most the keys added; all of them
  // where the bits are too crowded to tell.
  std::size_t Estimate() const {
    if (added_ == 0) return 0;
    std::size_t set = 0;
    for (std::uint64_t w : bits_) set += static_cast<std::size_t>(__builtin_popcountll(w));
    constexpr double kBits = double(std::size_t{1} << kLogBits);
    const double zeros = kBits - static_cast<double>(set);
    if (zeros < kBits / 64) return added_;
    const double distinct = kBits * std::log(kBits / zeros);
    return std::min(added_, static_cast<std::size_t>(distinct * kMargin) + 64);
  }

 private:
  static constexpr int kLogBits = 20;
  static constexpr std::size_t kWords = (std::size_t{1} << kLogBits) / 64;
  static constexpr double kMargin = 1.1;
  std::vector<std::uint64_t> bits_;
  std::size_t added_ = 0;
};

template <class K, class V, class H = std::hash<K>>
class FlatMultiMap : public flat_detail::Table<K, V, H> {
  using Base = flat_detail::Table<K, V, H>;
  using Base::size_;
  using Base::slots_;
  using SlotT = typename Base::SlotT;

 public:
  void emplace(const K& key, const V& v) {
    this->Grow();
    const K& k = SlotT::Held(key);
    const std::size_t i = this->FreeSlot(k);
    slots_[i].Fill(k, v);
    ++size_;
  }
  // As emplace; true when k held an entry already. Every entry of a key lies in the probe run
  // from its home to the free slot taken, so the probe meets them all on its way.
  bool EmplaceMeeting(const K& key, const V& v) {
    this->Grow();
    const K& k = SlotT::Held(key);
    bool met = false;
    std::size_t i = this->Home(k);
    for (; slots_[i].Used(); i = this->Next(i)) met |= slots_[i].Key() == k;
    slots_[i].Fill(k, v);
    ++size_;
    return met;
  }
  // Calls fn(value) for each entry of k, in the order they were added.
  template <class Fn>
  void ForEach(const K& key, Fn&& fn) const {
    if (size_ == 0) return;
    const K& k = SlotT::Held(key);
    for (std::size_t i = this->Home(k); slots_[i].Used(); i = this->Next(i))
      if (slots_[i].Key() == k) fn(slots_[i].second);
  }
  std::size_t count(const K& k) const {
    std::size_t n = 0;
    ForEach(k, [&](const V&) { ++n; });
    return n;
  }
  // Calls fn(k, a, b) once for every two entries a, b of one key k (a met before b in their probe
  // run). The entries of a key all lie in one run, so this is one pass over the slot array with no
  // look-up per entry: a scan for keys held more than once reads the values of those alone. Part
  // `part` of `parts` takes the runs that start in its share of the slots, so parts may run on
  // threads of their own and together meet every pair once.
  template <class Fn>
  void ForEachPairOfOneKey(Fn&& fn, std::size_t part = 0, std::size_t parts = 1) const {
    const std::size_t count = slots_.size();
    if (size_ < 2 || parts == 0) return;
    std::vector<std::size_t> run;
    for (std::size_t i = count * part / parts, to = count * (part + 1) / parts; i < to; ++i) {
      // A run starts at a used slot after a free one (a run may wrap past the slots' end).
      if (!slots_[i].Used() || slots_[i == 0 ? count - 1 : i - 1].Used()) continue;
      std::size_t j = i;
      for (; slots_[j].Used(); j = this->Next(j)) run.push_back(j);
      // A long run is grouped by key first, its entries of one key kept in their order.
      const bool grouped = run.size() > 16;
      if (grouped)
        std::stable_sort(run.begin(), run.end(),
                         [&](std::size_t a, std::size_t b) { return slots_[a].Key() < slots_[b].Key(); });
      for (std::size_t a = 0; a + 1 < run.size(); ++a) {
        for (std::size_t b = a + 1; b < run.size(); ++b) {
          if (!(slots_[run[b]].Key() == slots_[run[a]].Key())) {
            if (grouped) break;
            continue;
          }
          fn(slots_[run[a]].Key(), slots_[run[a]].second, slots_[run[b]].second);
        }
      }
      run.clear();
      if (j < i) return;  // wrapped: every slot from i to the end was taken
      i = j;              // free: the next run starts after it
    }
  }
  // Removes the entry (k, v); false when there is none.
  bool EraseOne(const K& key, const V& v) {
    if (size_ == 0) return false;
    const K& k = SlotT::Held(key);
    for (std::size_t i = this->Home(k); slots_[i].Used(); i = this->Next(i)) {
      if (slots_[i].Key() == k && slots_[i].second == v) {
        this->EraseAt(i);
        return true;
      }
    }
    return false;
  }
  // Removes every entry of k.
  void EraseAll(const K& key) {
    const K& k = SlotT::Held(key);
    while (size_ > 0) {
      std::size_t i = this->Home(k);
      while (slots_[i].Used() && !(slots_[i].Key() == k)) i = this->Next(i);
      if (!slots_[i].Used()) return;
      this->EraseAt(i);
    }
  }
};

// The key index: 16-byte key images with a 32-bit value and a small tag each (the element and
// its kind), three to a 64-byte bucket, so that a look-up reads one cache line and compares
// images, never the strings they came from. A full bucket passes new keys on to the next one and
// counts them (its spill), so a look-up goes on past a bucket only while keys may lie beyond it.
// Tags are 9 bits: a tag outside 0..kNoTag-1 is kept as kNoTag ("not held").
template <class K, class H>
class KeyTable {
  static_assert(sizeof(K) == 16, "key images are 16 bytes");
  static_assert(std::has_unique_object_representations_v<K>, "key images compare by their bytes");

 public:
  static constexpr std::uint32_t kNoTag = 511;
  struct Hit {
    std::uint32_t value;
    std::uint32_t tag;  // kNoTag: not held, ask the value's record
  };

  KeyTable() = default;
  KeyTable(const KeyTable&) = default;
  KeyTable& operator=(const KeyTable&) = default;
  // A table moved from is empty (its count goes with its buckets).
  KeyTable(KeyTable&& o) noexcept : buckets_(std::move(o.buckets_)), size_(std::exchange(o.size_, 0)) {}
  KeyTable& operator=(KeyTable&& o) noexcept {
    buckets_ = std::move(o.buckets_);
    size_ = std::exchange(o.size_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  std::size_t bucket_count() const { return buckets_.size(); }
  std::size_t MemoryBytes() const { return buckets_.capacity() * sizeof(Bucket); }
  // Room for n keys without growing. A first reservation sizes the table to n; later ones at
  // least double it, so that reserving for each document in turn stays linear.
  void reserve(std::size_t n) {
    const std::size_t want = BucketsFor(n);
    if (want > buckets_.size()) Rehash(size_ == 0 ? want : std::max(want, buckets_.size() * 2));
  }

  // The value and tag of k; false when k is not there.
  bool Find(const K& k, Hit* out) const {
    std::size_t b = 0;
    std::uint32_t i = 0;
    if (!Locate(k, &b, &i)) return false;
    const Bucket& x = buckets_[b];
    *out = {x.values[i], (x.meta >> (5 + 9 * i)) & kNoTag};
    return true;
  }
  bool contains(const K& k) const {
    Hit h;
    return Find(k, &h);
  }
  // Starts loading the bucket where a look-up of k begins. Changes nothing.
  void Prefetch(const K& k) const {
    flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(buckets_.data()) + Home(k) * sizeof(Bucket));
  }
  // Sets the value and tag of k, adding it when missing.
  void Put(const K& k, std::uint32_t value, std::int64_t tag) {
    const std::uint32_t t = TagOf(tag);
    std::size_t b = 0;
    std::uint32_t i = 0;
    if (!Locate(k, &b, &i)) return Add(k, value, t);
    Bucket& x = buckets_[b];
    x.values[i] = value;
    x.meta = (x.meta & ~(kNoTag << (5 + 9 * i))) | (t << (5 + 9 * i));
  }
  // Adds k with its value and tag where it is missing; false, changing nothing, where it is held.
  // One look-up where a contains() before a Put() would take two.
  bool Insert(const K& k, std::uint32_t value, std::int64_t tag) {
    std::size_t b = 0;
    std::uint32_t i = 0;
    if (Locate(k, &b, &i)) return false;
    Add(k, value, TagOf(tag));
    return true;
  }
  // Removes k; false when it is not there.
  bool erase(const K& k) {
    std::size_t b = 0;
    std::uint32_t i = 0;
    if (!Locate(k, &b, &i)) return false;
    Bucket& x = buckets_[b];
    const std::uint32_t last = (x.meta & 3u) - 1;
    if (i != last) {
      x.keys[i] = x.keys[last];
      x.values[i] = x.values[last];
      const std::uint32_t lt = (x.meta >> (5 + 9 * last)) & kNoTag;
      x.meta = (x.meta & ~(kNoTag << (5 + 9 * i))) | (lt << (5 + 9 * i));
    }
    x.keys[last] = K{};
    x.values[last] = 0;
    x.meta = ((x.meta & ~(kNoTag << (5 + 9 * last))) & ~3u) | last;
    // The buckets it passed on its way no longer spill it (a saturated count stays).
    for (std::size_t p = Home(k); p != b; p = Next(p)) {
      Bucket& y = buckets_[p];
      const std::uint32_t spill = (y.meta >> 2) & 7u;
      if (spill != 7u) y.meta = (y.meta & ~(7u << 2)) | ((spill - 1) << 2);
    }
    --size_;
    return true;
  }

 private:
  struct alignas(64) Bucket {
    K keys[3];
    std::uint32_t values[3];
    // Bits 0-1: keys held; 2-4: keys passed on (7: at least 7, kept); 5-31: the three tags.
    std::uint32_t meta = 0;
  };
  static_assert(sizeof(Bucket) == 64, "one cache line");
  using Buckets = std::vector<Bucket, TableArrayAllocator<Bucket>>;

  // At most 2.25 keys a bucket (load 0.75). Any number of buckets: a key's home is its hash
  // scaled to the count, so the table fits what was reserved.
  static constexpr std::size_t kMinBuckets = 16;
  static std::size_t BucketsFor(std::size_t n) { return std::max(kMinBuckets, (n * 4 + 8) / 9); }
  static std::uint32_t TagOf(std::int64_t tag) { return tag >= 0 && tag < kNoTag ? static_cast<std::uint32_t>(tag) : kNoTag; }
  // A key not held, the table grown first where it would pass its load.
  void Add(const K& k, std::uint32_t value, std::uint32_t tag) {
    if ((size_ + 1) * 4 > buckets_.size() * 9) Rehash(buckets_.empty() ? kMinBuckets : buckets_.size() * 2);
    Place(k, value, tag);
    ++size_;
  }
  std::size_t Home(const K& k) const {
    return flat_detail::ScaledHome(static_cast<std::uint64_t>(H{}(k)), buckets_.size());
  }
  std::size_t Next(std::size_t b) const { return b + 1 == buckets_.size() ? 0 : b + 1; }
  // Bit i set when the bucket's key i (of those it holds) is k. Compared without a branch per
  // key: which of a bucket's keys a look-up meets is not predictable, and a look-up that waits
  // for its bucket would otherwise throw away the work begun after it (the caller's next
  // look-up) when the guess proves wrong.
  static std::uint32_t Matches(const Bucket& x, const K& k) {
    const std::uint32_t held = (1u << (x.meta & 3u)) - 1;
#if defined(__SSE2__)
    const __m128i key = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&k));
    auto same = [&](int i) {
      const __m128i image = _mm_load_si128(reinterpret_cast<const __m128i*>(&x.keys[i]));
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(image, key)) == 0xFFFF);
    };
    return (same(0) | (same(1) << 1) | (same(2) << 2)) & held;
#else
    std::uint32_t bits = 0;
    for (std::uint32_t i = 0; i < 3; ++i) bits |= static_cast<std::uint32_t>(x.keys[i] == k) << i;
    return bits & held;
#endif
  }
  bool Locate(const K& k, std::size_t* bucket, std::uint32_t* index) const {
    if (size_ == 0) return false;
    std::size_t b = Home(k);
    for (std::size_t step = 0; step < buckets_.size(); ++step, b = Next(b)) {
      const Bucket& x = buckets_[b];
      if (const std::uint32_t bits = Matches(x, k)) {
        *bucket = b;
        *index = static_cast<std::uint32_t>(__builtin_ctz(bits));
        return true;
      }
      if (((x.meta >> 2) & 7u) == 0) return false;
    }
    return false;
  }
  // Into the first bucket from k's home with room; the full ones on the way count it.
  void Place(const K& k, std::uint32_t value, std::uint32_t tag) {
    for (std::size_t b = Home(k);; b = Next(b)) {
      Bucket& x = buckets_[b];
      const std::uint32_t n = x.meta & 3u;
      if (n < 3) {
        x.keys[n] = k;
        x.values[n] = value;
        x.meta = ((x.meta & ~3u) | (n + 1)) | (tag << (5 + 9 * n));
        return;
      }
      const std::uint32_t spill = (x.meta >> 2) & 7u;
      if (spill != 7u) x.meta = (x.meta & ~(7u << 2)) | ((spill + 1) << 2);
    }
  }
  void Rehash(std::size_t n) {
    Buckets old = std::move(buckets_);
    AssignBacked(buckets_, n, Bucket{});
    for (const Bucket& x : old)
      for (std::uint32_t i = 0; i < (x.meta & 3u); ++i) Place(x.keys[i], x.values[i], (x.meta >> (5 + 9 * i)) & kNoTag);
  }

  Buckets buckets_;
  std::size_t size_ = 0;
};

}  // namespace mr::objsrv
