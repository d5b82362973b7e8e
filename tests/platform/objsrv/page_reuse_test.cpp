// While a page reuse stands, the pages that arrays free or give back are kept and moved into the
// room that arrays back next: an array that takes them holds them as its own, what any array
// holds is never touched, a range given back reads as zero bytes as before, and without a reuse
// (or once the load's end has ended it) nothing is kept.
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/objsrv/big_array.h"
#include "tests/util/resident_pages.h"

namespace {

using PoolWords = std::vector<std::uint64_t, mr::xml::BigArrayAllocator<std::uint64_t>>;
using PoolUncleared = std::vector<std::uint64_t, mr::xml::UnclearedArrayAllocator<std::uint64_t>>;
using PoolText = std::basic_string<char, std::char_traits<char>, mr::xml::BigArrayAllocator<char>>;
constexpr std::size_t kPoolMiB = std::size_t{1} << 20;
constexpr std::size_t kPoolWordsPerMiB = kPoolMiB / sizeof(std::uint64_t);

std::uint64_t PoolWord(std::size_t i, std::uint64_t salt) { return (i + 1) * 0x9E3779B97F4A7C15ull ^ salt; }

void PoolFill(PoolWords& v, std::size_t n, std::uint64_t salt) {
  for (std::size_t i = 0; i < n; ++i) v.push_back(PoolWord(i, salt));
}

bool PoolHolds(const PoolWords& v, std::uint64_t salt) {
  for (std::size_t i = 0; i < v.size(); ++i)
    if (v[i] != PoolWord(i, salt)) return false;
  return true;
}

}  // namespace

// An array freed while a reuse stands leaves its pages kept; the next array made takes them with
// what they held (an uncleared array shows it), and nothing is kept once they are taken.
TEST(ObjsrvPageReuse, PagesFreedServeTheNextArrayAsTheyWere) {
  const mr::xml::PageReuse reuse;
  {
    PoolWords freed;
    freed.reserve(8 * kPoolWordsPerMiB);
    PoolFill(freed, 2 * kPoolWordsPerMiB, 7);  // 2 MB backed
  }
  ASSERT_TRUE(mr::xml::big_array_detail::PagesKept());
  PoolUncleared next;
  mr::xml::ResizeBacked(next, 2 * kPoolWordsPerMiB);
  EXPECT_TRUE(Resident(next.data(), next.data() + next.size()));
  // The kept pages are the freed array's, moved as they were (only an uncleared array shows it).
  EXPECT_TRUE(std::any_of(next.begin(), next.end(), [](std::uint64_t w) { return w != 0; }));
  EXPECT_FALSE(mr::xml::big_array_detail::PagesKept());
}

// What an array holds stays as it is: kept pages go only into whole pages past its last element
// (a string's terminator included), and an array resized or backed ahead reads as it should.
TEST(ObjsrvPageReuse, WhatAnArrayHoldsStaysAsItIs) {
  const mr::xml::PageReuse reuse;
  const auto keepSome = [] {
    PoolWords freed;
    freed.reserve(4 * kPoolWordsPerMiB);
    PoolFill(freed, 4 * kPoolWordsPerMiB, 3);
  };
  // Elements that end inside a page, then room backed ahead with kept pages.
  keepSome();
  PoolWords v;
  v.reserve(16 * kPoolWordsPerMiB);
  PoolFill(v, 1000, 11);  // 8,000 bytes: the second page is partly held
  mr::xml::BackedMark mark;
  mr::xml::BackAhead(v, 3 * kPoolWordsPerMiB, &mark);
  EXPECT_TRUE(PoolHolds(v, 11));
  for (std::size_t i = v.size(); i < 3 * kPoolWordsPerMiB; ++i) v.push_back(PoolWord(i, 11));
  EXPECT_TRUE(PoolHolds(v, 11));
  // A resize clears what it adds, over kept pages too.
  keepSome();
  PoolWords r;
  r.reserve(8 * kPoolWordsPerMiB);
  PoolFill(r, 10, 5);
  mr::xml::ResizeBacked(r, 2 * kPoolWordsPerMiB);
  EXPECT_TRUE(std::all_of(r.begin() + 10, r.end(), [](std::uint64_t w) { return w == 0; }));
  r.resize(10);
  EXPECT_TRUE(PoolHolds(r, 5));
  // A string's terminator, on a page border, stays.
  keepSome();
  PoolText s;
  s.reserve(4 * kPoolMiB);
  s.assign(4096 * 3, 'x');
  ASSERT_EQ(reinterpret_cast<std::uintptr_t>(s.data() + s.size()) % 4096, 0u);
  mr::xml::big_array_detail::TakeKeptPagesInto(s, s.size(), s.capacity());
  EXPECT_EQ(s.c_str()[s.size()], '\0');
  EXPECT_EQ(s.find_first_not_of('x'), PoolText::npos);
  // Assigned copies of a value, over kept pages.
  keepSome();
  PoolWords a;
  mr::xml::AssignBacked(a, 2 * kPoolWordsPerMiB, 42);
  EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](std::uint64_t w) { return w == 42; }));
}

// A range given back while a reuse stands reads as zero bytes afterwards, as one given back
// without it, and may be written again; at most a few megabytes are kept at once.
TEST(ObjsrvPageReuse, ARangeGivenBackReadsAsZeroAndTheKeptPagesAreBounded) {
  const mr::xml::PageReuse reuse;
  PoolWords v;
  v.reserve(32 * kPoolWordsPerMiB);
  PoolFill(v, 24 * kPoolWordsPerMiB, 9);
  const auto from = reinterpret_cast<std::uintptr_t>(v.data()) + kPoolMiB;
  const std::uintptr_t to = from + 20 * kPoolMiB;
  mr::xml::big_array_detail::GiveBackRange(from, to);
  EXPECT_FALSE(Resident(reinterpret_cast<void*>(from), reinterpret_cast<void*>(to), true));
  EXPECT_TRUE(std::all_of(v.begin() + kPoolWordsPerMiB, v.begin() + 21 * kPoolWordsPerMiB, [](std::uint64_t w) { return w == 0; }));
  for (std::size_t i = 21 * kPoolWordsPerMiB; i < v.size(); ++i) ASSERT_EQ(v[i], PoolWord(i, 9)) << i;
  v[kPoolWordsPerMiB] = 1;  // written again: a fresh page
  EXPECT_EQ(v[kPoolWordsPerMiB], 1u);
  // No more than 8 MB of the 20 given back are kept: an array of 20 MB takes 8 MB of them.
  PoolUncleared next;
  next.reserve(20 * kPoolWordsPerMiB);
  mr::xml::big_array_detail::TakeKeptPagesInto(next, 0, next.capacity());
  EXPECT_FALSE(mr::xml::big_array_detail::PagesKept());
  const auto* p = reinterpret_cast<const unsigned char*>(next.data());
  EXPECT_TRUE(Resident(p, p + 8 * kPoolMiB));
  EXPECT_FALSE(Resident(p + 8 * kPoolMiB, p + 20 * kPoolMiB, true));
}

// Without a reuse nothing is kept; the load's end ends keeping until the last reuse ends, and a
// reuse begun after keeps again.
TEST(ObjsrvPageReuse, NothingIsKeptWithoutAReuseNorAfterTheLoadsEnd) {
  const auto freeOne = [] {
    PoolWords freed;
    freed.reserve(4 * kPoolWordsPerMiB);
    PoolFill(freed, 2 * kPoolWordsPerMiB, 1);
  };
  freeOne();
  EXPECT_FALSE(mr::xml::big_array_detail::PagesKept());
  {
    const mr::xml::PageReuse outer;
    {
      const mr::xml::PageReuse inner;
      freeOne();
      EXPECT_TRUE(mr::xml::big_array_detail::PagesKept());
      mr::xml::EndPageReuse();
      EXPECT_FALSE(mr::xml::big_array_detail::PagesKept());
      freeOne();
    }
    freeOne();
    EXPECT_FALSE(mr::xml::big_array_detail::PagesKept());
  }
  const mr::xml::PageReuse again;
  freeOne();
  EXPECT_TRUE(mr::xml::big_array_detail::PagesKept());
}

// Pages kept, taken, freed and kept again many times over, among arrays made and freed between
// (whose mappings the kernel may place anywhere): every array standing holds what it was given.
// An array whose room took kept pages lies in several mappings; its pages are kept again when it
// is freed.
TEST(ObjsrvPageReuse, ArraysStandingHoldWhatTheyWereGivenThroughManyRounds) {
  const mr::xml::PageReuse reuse;
  std::vector<std::unique_ptr<PoolWords>> standing;
  std::vector<std::uint64_t> salts;
  for (std::uint64_t round = 0; round < 24; ++round) {
    auto v = std::make_unique<PoolWords>();
    const std::size_t mib = 1 + round % 3;
    v->reserve(2 * mib * kPoolWordsPerMiB);
    mr::xml::BackedMark mark;
    mr::xml::BackAhead(*v, mib * kPoolWordsPerMiB, &mark);
    PoolFill(*v, mib * kPoolWordsPerMiB, round);
    standing.push_back(std::move(v));
    salts.push_back(round);
    if (round % 3 == 2) {  // one of them freed: its pages kept (those it took among them)
      standing.erase(standing.begin() + static_cast<std::ptrdiff_t>(round % standing.size()));
      salts.erase(salts.begin() + static_cast<std::ptrdiff_t>(round % salts.size()));
    }
    if (round % 4 == 3) {
      for (std::size_t i = 0; i < standing.size(); ++i) ASSERT_TRUE(PoolHolds(*standing[i], salts[i])) << round << " " << i;
    }
  }
  for (std::size_t i = 0; i < standing.size(); ++i) EXPECT_TRUE(PoolHolds(*standing[i], salts[i])) << i;
}
