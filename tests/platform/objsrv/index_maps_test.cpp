// The index maps under random inserts and erasures, filled in parts, and the count of distinct
// keys they foretell, against standard maps.
#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/for_slices.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/model.h"

namespace index_maps_test {

using namespace mr::objsrv;

namespace {

template <class K>
struct CrowdingHash {
  std::size_t operator()(K k) const { return static_cast<std::size_t>(k % 7); }  // crowds the probe runs
};
using KeyHash = CrowdingHash<std::uint32_t>;

// Keys 0..59; 64-bit keys past 29 use their high half too. A 64-bit map holds the key 0 as 1,
// so the standard maps it is held against do too.
template <class K>
K TestKey(std::uint32_t q) {
  if constexpr (sizeof(K) == 8) return q < 30 ? q : (std::uint64_t{q} << 35) | q;
  return q;
}
template <class K>
K HeldAs(K k) {
  return sizeof(K) == 8 && k == 0 ? 1 : k;
}

template <class K, class H>
void ExpectAsStandardMap() {
  std::mt19937 rng(11);
  FlatMap<K, std::uint32_t, H> flat;
  FlatMultiMap<K, std::uint32_t, H> multi;
  std::unordered_map<K, std::uint32_t> ref;
  std::map<K, std::vector<std::uint32_t>> refMulti;
  for (int step = 0; step < 20000; ++step) {
    const K key = TestKey<K>(rng() % 60), k = HeldAs(key);
    const std::uint32_t v = rng() % 5;
    switch (rng() % 4) {
      case 0:
      case 1:
        flat[key] = v;
        ref[k] = v;
        multi.emplace(key, v);
        refMulti[k].push_back(v);
        break;
      case 2: {
        EXPECT_EQ(flat.erase(key), ref.erase(k));
        auto& list = refMulti[k];
        auto it = std::find(list.begin(), list.end(), v);
        EXPECT_EQ(multi.EraseOne(key, v), it != list.end());
        if (it != list.end()) list.erase(it);
        break;
      }
      default:
        if (rng() % 50 == 0) {
          multi.EraseAll(key);
          refMulti[k].clear();
        }
        break;
    }
    if (step % 97 == 0) {
      ASSERT_EQ(flat.size(), ref.size());
      for (std::uint32_t q = 0; q < 60; ++q) {
        const K asked = TestKey<K>(q);
        auto it = flat.find(asked);
        auto rt = ref.find(HeldAs(asked));
        ASSERT_EQ(it == flat.end(), rt == ref.end()) << q;
        if (rt != ref.end()) { EXPECT_EQ(it->second, rt->second); }
        std::vector<std::uint32_t> seen;
        multi.ForEach(asked, [&](std::uint32_t x) { seen.push_back(x); });
        EXPECT_EQ(seen, refMulti[HeldAs(asked)]) << q;  // in the order added
      }
      std::size_t iterated = 0;
      for (const auto& slot : flat) {
        EXPECT_EQ(ref.at(slot.Key()), slot.second);
        ++iterated;
      }
      EXPECT_EQ(iterated, ref.size());
    }
  }
}

TEST(ObjsrvFlatMap, RandomInsertsAndErasuresAnswerAsAStandardMap) {
  ExpectAsStandardMap<std::uint32_t, KeyHash>();
  ExpectAsStandardMap<std::uint64_t, CrowdingHash<std::uint64_t>>();
  ExpectAsStandardMap<std::uint64_t, std::hash<std::uint64_t>>();
}

// FillInParts against try_emplace of each item in turn: every key's value lists the items met
// for it (and whether each came first), so the order of a key's items is compared too.
template <class H, class K = std::uint32_t>
void ExpectFillInPartsAsInTurn(std::size_t parts, std::uint32_t seed, std::size_t room = 700, std::size_t items = 700,
                               std::uint32_t distinct = 300) {
  std::mt19937 rng(seed);
  FlatMap<K, std::vector<std::uint32_t>, H> inTurn, filled;
  for (int i = 0; i < 40; ++i) {  // keys there before
    const K k = rng() % distinct;
    inTurn[k].push_back(1000000);
    filled[k].push_back(1000000);
  }
  std::vector<K> keys(items);
  for (K& k : keys) k = rng() % distinct;
  keys[1] = 0;  // the least keys, which a 64-bit map holds as one
  keys[2] = 1;
  const auto keyOf = [&](std::size_t i, K* k) {
    *k = keys[i];
    return i % 11 != 0;  // some items have none
  };
  const auto visit = [](std::size_t i, std::vector<std::uint32_t>& met, bool fresh) {
    met.push_back(static_cast<std::uint32_t>(i * 2 + fresh));
  };
  for (std::size_t i = 0; i < keys.size(); ++i) {
    K k = 0;
    if (!keyOf(i, &k)) continue;
    auto [it, fresh] = inTurn.try_emplace(k);
    visit(i, it->second, fresh);
  }
  filled.FillInParts(keys.size(), room, parts, keyOf, visit, [](std::size_t count, const auto& fn) {
    mr::com::ForSlices(count, 1, [&](std::size_t from, std::size_t to) {
      for (std::size_t p = from; p < to; ++p) fn(p);
    });
  });
  ASSERT_EQ(filled.size(), inTurn.size()) << parts;
  std::size_t iterated = 0;
  for (const auto& slot : filled) {
    (void)slot;
    ++iterated;
  }
  EXPECT_EQ(iterated, inTurn.size());
  for (K k = 0; k < distinct; ++k) {
    const auto a = inTurn.find(k), b = filled.find(k);
    ASSERT_EQ(a == inTurn.end(), b == filled.end()) << k << " in " << parts << " parts";
    if (a != inTurn.end()) {
      EXPECT_EQ(b->second, a->second) << k << " in " << parts << " parts";
    }
  }
}

// Keys crowding a few homes make probe runs that pass the parts' ends and the slots' end.
TEST(ObjsrvFlatMap, FilledInPartsAnswersAsFilledInTurn) {
  for (std::size_t parts : {1, 2, 3, 7, 16, 45, 1000}) {
    ExpectFillInPartsAsInTurn<KeyHash>(parts, static_cast<std::uint32_t>(parts));
    ExpectFillInPartsAsInTurn<std::hash<std::uint32_t>>(parts, static_cast<std::uint32_t>(parts) + 1);
    // 64-bit keys, the key 0 among them (held as 1, there before and filled in both)
    ExpectFillInPartsAsInTurn<CrowdingHash<std::uint64_t>, std::uint64_t>(parts, static_cast<std::uint32_t>(parts) + 2);
    // Room made short of the keys (a count foretold too low): the parts fill to their limit and
    // leave the rest to the end, which grows the table.
    for (std::size_t room : {0, 1, 30, 200}) {
      ExpectFillInPartsAsInTurn<std::hash<std::uint32_t>>(parts, static_cast<std::uint32_t>(parts + room) + 3, room);
      ExpectFillInPartsAsInTurn<CrowdingHash<std::uint64_t>, std::uint64_t>(parts, static_cast<std::uint32_t>(parts + room) + 4, room);
    }
  }
  // Items enough to be looked at in several ranges (a range's items of a part follow those of the
  // ranges before): fewer ranges than parts, as many, and more parts than items in a range.
  for (std::size_t parts : {2, 5, 16, 45}) {
    ExpectFillInPartsAsInTurn<std::hash<std::uint32_t>>(parts, static_cast<std::uint32_t>(parts) + 5, 40000, 100000, 40000);
    ExpectFillInPartsAsInTurn<std::hash<std::uint64_t>, std::uint64_t>(parts, static_cast<std::uint32_t>(parts) + 6, 30000, 100000, 40000);
  }
}

// The count of distinct keys foretold from the bits they set: within a few percent over it
// (never under by more than the count's error) up to four million distinct keys however often
// each comes, never more than the keys added, and all of them once the bits are too crowded.
TEST(ObjsrvFlatMap, DistinctKeyCountForetellsTheKeysATableWillHold) {
  const auto mixed = [](std::uint64_t i) {  // the keys' bits well spread, as the model's hashes are
    std::uint64_t h = i * 0x9E3779B97F4A7C15ull + 1;
    h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
    h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
    return h ^ (h >> 31);
  };
  struct Case {
    std::size_t distinct, repeats;
    double atLeast, atMost;  // of the distinct count
  };
  const Case cases[] = {
      {0, 1, 0, 0},           {1, 1, 1, 1},          {1, 50, 1, 64},           {10, 3, 1, 7.5},
      {1000, 1, 1, 1},        {1000, 4, 1, 1.2},     {166075, 3, 1.08, 1.12},  {1000000, 1, 1, 1},
      {1000000, 2, 1.07, 1.13}, {4000000, 2, 1.0, 1.2}, {8000000, 1, 1, 1},
  };
  for (const Case& c : cases) {
    mr::objsrv::DistinctKeyCount count;
    for (std::size_t r = 0; r < c.repeats; ++r)
      for (std::size_t i = 0; i < c.distinct; ++i) count.Add(mixed(i));
    EXPECT_EQ(count.Added(), c.distinct * c.repeats);
    const std::size_t est = count.Estimate();
    EXPECT_LE(est, count.Added()) << c.distinct << " x" << c.repeats;
    EXPECT_GE(static_cast<double>(est), c.atLeast * static_cast<double>(c.distinct)) << c.distinct << " x" << c.repeats;
    EXPECT_LE(static_cast<double>(est), c.atMost * static_cast<double>(c.distinct)) << c.distinct << " x" << c.repeats;
  }
}

// The pairs of entries of one key, in their order of adding, after inserts and erasures: with keys
// crowding a few homes (long runs, some wrapping past the slots' end) and with spread keys, in one
// part or several (more parts than slots too).
template <class H, class K = std::uint32_t>
void ExpectPairsOfOneKeyAsAdded(std::uint32_t seed) {
  std::mt19937 rng(seed);
  FlatMultiMap<K, std::uint32_t, H> multi;
  std::map<K, std::vector<std::uint32_t>> ref;
  for (std::uint32_t v = 0; v < 400; ++v) {
    const K k = TestKey<K>(rng() % 150);
    multi.emplace(k, v);
    ref[HeldAs(k)].push_back(v);
    if (rng() % 4 == 0) {  // an erasure moves later entries of the run back
      const K gone = TestKey<K>(rng() % 150);
      auto& list = ref[HeldAs(gone)];
      if (!list.empty() && multi.EraseOne(gone, list.front())) list.erase(list.begin());
    }
  }
  std::vector<std::tuple<K, std::uint32_t, std::uint32_t>> expected;
  for (const auto& [k, list] : ref)
    for (std::size_t a = 0; a < list.size(); ++a)
      for (std::size_t b = a + 1; b < list.size(); ++b) expected.emplace_back(k, list[a], list[b]);
  std::sort(expected.begin(), expected.end());
  for (std::size_t parts : {1, 2, 5, 64, 5000}) {  // the parts together, each run in one of them
    std::vector<std::tuple<K, std::uint32_t, std::uint32_t>> met;
    for (std::size_t p = 0; p < parts; ++p)
      multi.ForEachPairOfOneKey([&](K k, std::uint32_t a, std::uint32_t b) { met.emplace_back(k, a, b); }, p, parts);
    std::sort(met.begin(), met.end());
    EXPECT_EQ(met, expected) << parts << " parts";
  }
}

TEST(ObjsrvFlatMap, PairsOfOneKeyAreEveryTwoEntriesOfTheKey) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    ExpectPairsOfOneKeyAsAdded<KeyHash>(seed);
    ExpectPairsOfOneKeyAsAdded<std::hash<std::uint32_t>>(seed);
    ExpectPairsOfOneKeyAsAdded<CrowdingHash<std::uint64_t>, std::uint64_t>(seed);
  }
  FlatMultiMap<std::uint32_t, std::uint32_t> few;
  few.emplace(4, 1);
  int pairs = 0;
  few.ForEachPairOfOneKey([&](std::uint32_t, std::uint32_t, std::uint32_t) { ++pairs; });
  EXPECT_EQ(pairs, 0);
}

struct CrowdedKeyHash {
  std::size_t operator()(const Uuid128& k) const { return k.lo % 5; }  // a few long spill runs
};

// The key index against a standard map: keys crowd a few buckets (spill counts saturate), tags
// outside the nine bits come back as "not held", erasing keeps every other key findable, and an
// insert adds only a key not held (growing the table as a put does), changing nothing otherwise.
TEST(ObjsrvKeyTable, RandomPutsInsertsAndErasuresAnswerAsAStandardMap) {
  using Table = KeyTable<Uuid128, CrowdedKeyHash>;
  std::mt19937 rng(5);
  Table table;
  std::unordered_map<Uuid128, std::pair<std::uint32_t, std::uint32_t>, Uuid128Hash> ref;
  const std::int64_t tags[] = {0, 7, 404, 510, 511, 600, -1};
  auto key = [](std::uint32_t q) { return Uuid128{0x1000u + q / 3, q}; };
  for (int step = 0; step < 30000; ++step) {
    const std::uint32_t q = rng() % 90, v = rng(), op = rng() % 4;
    const std::int64_t tag = tags[rng() % std::size(tags)];
    const std::pair<std::uint32_t, std::uint32_t> held{v, tag >= 0 && tag < Table::kNoTag ? static_cast<std::uint32_t>(tag) : Table::kNoTag};
    if (op <= 1) {
      table.Put(key(q), v, tag);
      ref[key(q)] = held;
    } else if (op == 2) {
      EXPECT_EQ(table.Insert(key(q), v, tag), ref.emplace(key(q), held).second) << step;
    } else {
      EXPECT_EQ(table.erase(key(q)), ref.erase(key(q)) == 1);
    }
    if (step % 89 == 0) {
      ASSERT_EQ(table.size(), ref.size());
      for (std::uint32_t x = 0; x < 90; ++x) {
        Table::Hit hit{};
        auto rt = ref.find(key(x));
        ASSERT_EQ(table.Find(key(x), &hit), rt != ref.end()) << x;
        if (rt != ref.end()) {
          EXPECT_EQ(hit.value, rt->second.first) << x;
          EXPECT_EQ(hit.tag, rt->second.second) << x;
        }
      }
    }
  }
  // Growing keeps every entry.
  table.reserve(100000);
  for (const auto& [k, vt] : ref) {
    Table::Hit hit{};
    ASSERT_TRUE(table.Find(k, &hit));
    EXPECT_EQ(hit.value, vt.first);
  }
}

// A bucket's free places hold the all-zero image; only a key put there answers it.
TEST(ObjsrvKeyTable, TheZeroKeyIsFoundOnlyWhenPut) {
  using Table = KeyTable<Uuid128, CrowdedKeyHash>;
  Table table;
  const Uuid128 zero{}, other{0, 5}, third{7, 0};
  Table::Hit hit{};
  table.Put(other, 1, 3);
  EXPECT_FALSE(table.Find(zero, &hit));
  table.Put(zero, 2, 4);
  table.Put(third, 3, 5);
  ASSERT_TRUE(table.Find(zero, &hit));
  EXPECT_EQ(hit.value, 2u);
  EXPECT_EQ(hit.tag, 4u);
  ASSERT_TRUE(table.Find(third, &hit));
  EXPECT_EQ(hit.value, 3u);
  EXPECT_TRUE(table.erase(zero));
  EXPECT_FALSE(table.Find(zero, &hit));
  EXPECT_TRUE(table.erase(other));
  EXPECT_FALSE(table.Find(zero, &hit));
  ASSERT_TRUE(table.Find(third, &hit));
  EXPECT_EQ(hit.tag, 5u);
}

}  // namespace
}  // namespace index_maps_test
