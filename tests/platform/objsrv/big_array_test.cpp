// Backing the model's large arrays with memory ahead of their use keeps what they hold, and an
// array filled in steps is backed as far as it is filled, within its room; an array read once
// gives back what was read and keeps every element not read yet. Scratch arrays freed while
// their blocks are reused serve the next ones, whole or in part, with their pages as they were;
// those made in an arena stay mapped until it goes, on whichever thread they are freed.
#include <sched.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/objsrv/big_array.h"
#include "tests/util/cpu_affinity_scope.h"
#include "tests/util/resident_pages.h"

using namespace mr::objsrv;

namespace {

using Words = std::vector<std::uint64_t, BigArrayAllocator<std::uint64_t>>;
constexpr std::size_t kWords = (std::size_t{24} << 20) / sizeof(std::uint64_t);  // mapped on its own

bool Holds(const Words& v, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (v[i] != i * 0x9E3779B97F4A7C15ull) return false;
  return true;
}

// The flags the kernel shows for the mapping that holds p ("" when none holds it).
std::string VmFlagsAt(const void* p) {
  std::ifstream smaps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  std::string line;
  bool inside = false;
  while (std::getline(smaps, line)) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    std::istringstream head(line);
    if (head >> std::hex >> from >> dash >> to && dash == '-') inside = at >= from && at < to;
    else if (inside && line.rfind("VmFlags:", 0) == 0) return line;
  }
  return {};
}

}  // namespace

TEST(ObjsrvBigArray, OnlyTablesAskForHugePages) {
  std::vector<std::uint64_t, BigArrayAllocator<std::uint64_t>> filled(kWords);
  std::vector<std::uint64_t, TableArrayAllocator<std::uint64_t>> table(kWords);
  const std::string filledFlags = VmFlagsAt(filled.data()), tableFlags = VmFlagsAt(table.data());
  ASSERT_FALSE(filledFlags.empty());
  ASSERT_FALSE(tableFlags.empty());
  EXPECT_EQ(filledFlags.find(" hg"), std::string::npos) << filledFlags;
  EXPECT_NE(tableFlags.find(" hg"), std::string::npos) << tableFlags;
  // Both aligned to a huge page, so that a table's first 2 MB can be one.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(filled.data()) % big_array_detail::kHugePage, 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(table.data()) % big_array_detail::kHugePage, 0u);
}

TEST(ObjsrvBigArray, BackingKeepsTheContents) {
  Words v;
  v.reserve(kWords);
  for (std::size_t i = 0; i < kWords / 2; ++i) v.push_back(i * 0x9E3779B97F4A7C15ull);
  // Over written pages, unwritten ones and a range that starts and ends inside pages.
  big_array_detail::Populate(v.data() + 3, (kWords - 7) * sizeof(std::uint64_t));
  EXPECT_TRUE(Holds(v, 0, v.size()));
  while (v.size() < kWords) v.push_back(v.size() * 0x9E3779B97F4A7C15ull);
  EXPECT_TRUE(Holds(v, 0, kWords));

  Words copies;
  AssignBacked(copies, kWords, std::uint64_t{7});
  ASSERT_EQ(copies.size(), kWords);
  EXPECT_EQ(copies.front(), 7u);
  EXPECT_EQ(copies.back(), 7u);
  EXPECT_EQ(copies[kWords / 3], 7u);
  // A table's block is also gathered into huge pages after it is backed.
  std::vector<std::uint64_t, TableArrayAllocator<std::uint64_t>> hashSlots;
  AssignBacked(hashSlots, kWords, std::uint64_t{9});
  ASSERT_EQ(hashSlots.size(), kWords);
  EXPECT_EQ(hashSlots.front(), 9u);
  EXPECT_EQ(hashSlots.back(), 9u);
}

// A few blocks backed together are backed whole, each as far as it goes and no further, however
// their pages fall to the threads (blocks of a few pages to many slices, one alone too small to be
// backed), and keep what they hold; together too small, none is backed.
TEST(ObjsrvBigArray, BlocksBackedTogetherAreBackedWholeAndNoFurther) {
  if (!KernelBacksOnRequest()) GTEST_SKIP() << "this kernel backs pages only on first touch";
  constexpr std::size_t kMiB = std::size_t{1} << 20, kPage = 4096;
  struct Block {
    std::size_t at, bytes;  // in the room, in bytes
  };
  struct Case {
    const char* what;
    std::vector<Block> blocks;
    std::size_t slice;
    bool backed;
  };
  const std::vector<Case> cases = {
      {"as a large file's join: nodes, attributes, texts", {{1 * kMiB + 40, 13 * kMiB}, {15 * kMiB, kMiB + 200 * 1024 + 8}, {17 * kMiB + 8, 3 * kMiB}}, kMiB, true},
      {"each below the least, together above it", {{100, 2 * kMiB}, {3 * kMiB + 16, 2 * kMiB + 4096}}, 4 * kMiB, true},
      {"an empty block among them", {{0, 5 * kMiB}, {6 * kMiB, 0}, {7 * kMiB + 24, 3 * kPage}}, kMiB, true},
      {"more threads than a block has pages", {{kPage + 8, 2 * kPage}, {3 * kMiB, 9 * kMiB}}, kMiB, true},
      {"together too few for threads: backed on this thread", {{8, kMiB}, {2 * kMiB, 2 * kMiB}}, kMiB, true},
      {"just worth a call: sixteen pages", {{0, 8 * kPage}, {kMiB, 8 * kPage}}, kMiB, true},
      {"too little to be worth a call", {{0, 8 * kPage}, {kMiB, 7 * kPage}}, kMiB, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Words v;
    v.reserve(kWords);  // the room: 24 MB mapped on its own, nothing of it backed yet
    // What the first block's first word holds stays (where nothing is backed, nothing is written).
    char* const room = reinterpret_cast<char*>(v.data());
    std::uint64_t* const first = reinterpret_cast<std::uint64_t*>(room + ((c.blocks[0].at + 7) & ~std::size_t{7}));
    if (c.backed) *first = 0x9E3779B97F4A7C15ull;
    std::vector<std::pair<const void*, std::size_t>> given;
    for (const Block& b : c.blocks) given.emplace_back(room + b.at, b.bytes);
    if (given.size() == 2) {
      big_array_detail::PopulateTogether({given[0], given[1]}, big_array_detail::Pages::kSmall, c.slice);
    } else {
      big_array_detail::PopulateTogether({given[0], given[1], given[2]}, big_array_detail::Pages::kSmall, c.slice);
    }
    if (c.backed) {
      EXPECT_EQ(*first, 0x9E3779B97F4A7C15ull);
    }
    std::size_t end = 0;
    for (const Block& b : c.blocks) {
      if (b.bytes == 0) continue;
      // Every page the block lies on, the first and the last in part.
      const std::size_t from = b.at & ~(kPage - 1), to = (b.at + b.bytes + kPage - 1) & ~(kPage - 1);
      if (c.backed) {
        EXPECT_TRUE(Resident(room + from, room + to)) << b.at;
      } else {
        EXPECT_FALSE(Resident(room + from, room + to, true)) << b.at;
      }
      // Nothing between the blocks.
      if (from > end) {
        EXPECT_FALSE(Resident(room + end, room + from, true)) << b.at;
      }
      end = to;
    }
    EXPECT_FALSE(Resident(room + end, room + kWords * sizeof(std::uint64_t), true));
  }
  // Five blocks are more than it takes.
  Words v;
  v.reserve(kWords);
  const char* const room = reinterpret_cast<const char*>(v.data());
  EXPECT_THROW(big_array_detail::PopulateTogether({{room, kMiB}, {room + kMiB, kMiB}, {room + 2 * kMiB, kMiB},
                                                   {room + 3 * kMiB, kMiB}, {room + 4 * kMiB, kMiB}}),
               std::logic_error);
}

TEST(ObjsrvBigArray, BackedAheadAsFarAsFilledWithinTheRoom) {
  Words v;
  v.reserve(kWords);
  BackedMark mark;
  BackAhead(v, 1000, &mark);
  EXPECT_EQ(mark.data, v.data());
  EXPECT_GE(mark.upTo, 1000u);
  EXPECT_LE(mark.upTo, kWords);
  const std::size_t first = mark.upTo;
  BackAhead(v, first, &mark);  // backed already
  EXPECT_EQ(mark.upTo, first);
  BackAhead(v, kWords + 5, &mark);  // never past the room
  EXPECT_EQ(mark.upTo, kWords);
  // Moved to a new block: only what it holds counts as backed.
  for (std::size_t i = 0; i < 10; ++i) v.push_back(i * 0x9E3779B97F4A7C15ull);
  v.reserve(2 * kWords);
  BackAhead(v, 20, &mark);
  EXPECT_EQ(mark.data, v.data());
  EXPECT_GE(mark.upTo, 20u);
  EXPECT_LE(mark.upTo, v.capacity());
  EXPECT_TRUE(Holds(v, 0, 10));
}

TEST(ObjsrvBigArray, ReadOnceGivesBackOnlyWhatWasRead) {
  // 12-byte records, so that records lie across page borders.
  struct Rec {
    std::uint32_t a, b, c;
  };
  using Recs = std::vector<Rec, mr::xml::ScratchArrayAllocator<Rec>>;
  const std::size_t n = 100000;
  Recs v(n);
  for (std::size_t i = 0; i < n; ++i) v[i] = {std::uint32_t(i), std::uint32_t(i * 3), std::uint32_t(~i)};
  const auto intact = [&](std::size_t from) {
    for (std::size_t i = from; i < n; ++i)
      if (v[i].a != i || v[i].b != i * 3 || v[i].c != std::uint32_t(~i)) return false;
    return true;
  };
  std::size_t released = 0;
  // Read up to these elements in turn (inside a page, on a border, the same again, past the end).
  for (std::size_t upTo : {std::size_t{1}, std::size_t{1000}, std::size_t{4096 * 3 / 12}, std::size_t{4096 * 3 / 12},
                           std::size_t{50001}, n + 10}) {
    SCOPED_TRACE(upTo);
    mr::xml::ReleaseRead(v, upTo, &released);
    EXPECT_LE(released, std::min(upTo, n));
    EXPECT_TRUE(intact(std::min(upTo, n)));
  }
  EXPECT_EQ(v.size(), n);
  // What whole pages held below the last read is given back (reads as zero bytes).
  EXPECT_EQ(v[10].a, 0u);
  // A small array is left as it is.
  Recs small(100, Rec{1, 2, 3});
  std::size_t none = 0;
  mr::xml::ReleaseRead(small, 100, &none);
  EXPECT_EQ(none, 0u);
  EXPECT_EQ(small[50].b, 2u);
}

TEST(ObjsrvBigArray, ScratchFreedWhileReusedServesTheNextScratchArrays) {
  using Scratch = std::vector<std::uint64_t, mr::xml::ScratchArrayAllocator<std::uint64_t>>;
  constexpr std::size_t kScratch = std::size_t{1} << 16;  // 512 KB: mapped on its own
  mr::xml::ScratchReuse reuse;
  Scratch a(kScratch, 7);
  const std::uint64_t* const block = a.data();
  a = Scratch();
  // The smaller takes the front of the freed block, the next the rest.
  Scratch front;
  front.reserve(kScratch / 4);
  EXPECT_EQ(front.data(), block);
  Scratch rest;
  rest.reserve(kScratch / 2);
  EXPECT_EQ(rest.data(), block + kScratch / 4);
  // None is left that large: a block of its own.
  Scratch fresh;
  fresh.reserve(kScratch);
  EXPECT_NE(fresh.data(), block);
  // An array read once keeps its pages for the arrays after it, and what it holds.
  fresh.assign(kScratch, 9);
  std::size_t released = 0;
  mr::xml::ReleaseRead(fresh, kScratch, &released);
  EXPECT_EQ(released, 0u);
  EXPECT_EQ(fresh[10], 9u);
}

// Whether the page p lies on is mapped at all.
bool Mapped(const void* p) {
  unsigned char page = 0;
  return ::mincore(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{4095}), 1, &page) == 0;
}

TEST(ObjsrvBigArray, ScratchArraysOfAnArenaStayMappedUntilItGoes) {
  using Scratch = std::vector<std::uint64_t, mr::xml::ScratchArrayAllocator<std::uint64_t>>;
  constexpr std::size_t kScratch = std::size_t{1} << 16;  // 512 KB: mapped on its own
  constexpr std::size_t kBytes = kScratch * sizeof(std::uint64_t);
  auto arena = std::make_unique<mr::xml::ScratchArena>(3 * kBytes);
  // Made on threads of their own: each takes a block of the arena, none another's.
  std::vector<Scratch> made(3);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < made.size(); ++i)
    threads.emplace_back([&, i] {
      const mr::xml::ArenaUse use(*arena);
      made[i].assign(kScratch, i);
    });
  for (std::thread& t : threads) t.join();
  std::vector<const std::uint64_t*> blocks;
  for (std::size_t i = 0; i < made.size(); ++i) {
    EXPECT_TRUE(arena->Holds(made[i].data())) << i;
    EXPECT_TRUE(arena->Holds(made[i].data() + kScratch - 1)) << i;
    EXPECT_EQ(made[i][kScratch - 1], i);
    blocks.push_back(made[i].data());
  }
  std::sort(blocks.begin(), blocks.end());
  for (std::size_t i = 1; i < blocks.size(); ++i) EXPECT_GE(static_cast<std::size_t>(blocks[i] - blocks[i - 1]), kScratch);
  {
    const mr::xml::ArenaUse use(*arena);
    // Full: a block of its own, unmapped as it is freed.
    Scratch more(kScratch, 5);
    EXPECT_FALSE(arena->Holds(more.data()));
    // Too small to be mapped: the heap's, as always.
    Scratch few(16, 6);
    EXPECT_FALSE(arena->Holds(few.data()));
  }
  // Not made in it: a block of its own.
  Scratch outside(kScratch, 8);
  EXPECT_FALSE(arena->Holds(outside.data()));
  // Freed on a thread that does not use the arena: its block stays mapped, the others as they were.
  const std::uint64_t* const first = made[0].data();
  std::thread([&] { made[0] = Scratch(); }).join();
  EXPECT_TRUE(Mapped(first));
  EXPECT_EQ(made[1][7], 1u);
  made.clear();
  EXPECT_TRUE(Mapped(first));
  // The arena goes: all of it with it.
  arena.reset();
  EXPECT_FALSE(Mapped(first));
  EXPECT_FALSE(Mapped(blocks.back()));
  EXPECT_EQ(outside[kScratch - 1], 8u);
}

// An array filled element by element is backed a stretch at a time as its fill comes near what
// is backed, never more than two stretches past the fill nor past its room; a heap block is not
// backed, a moved block starts from what it holds; an array grown in steps has its new elements
// backed before they are cleared, and keeps what it holds.
TEST(ObjsrvBigArray, FilledArrayIsBackedAStretchAheadAndNoFurther) {
  constexpr std::size_t kStretch = std::size_t{64} << 10, kAhead = kStretch / sizeof(std::uint64_t);
  const bool backs = KernelBacksOnRequest();
  Words v;
  v.reserve(kWords);
  for (std::size_t i = 0; i < 100; ++i) v.push_back(i * 0x9E3779B97F4A7C15ull);
  BackedMark mark;
  mr::xml::BackFillAhead(v, &mark, kStretch);
  EXPECT_EQ(mark.data, v.data());
  EXPECT_EQ(mark.upTo, 100 + 2 * kAhead);
  if (backs) {
    EXPECT_TRUE(Resident(v.data() + v.size(), v.data() + mark.upTo));
    EXPECT_FALSE(Resident(v.data() + mark.upTo + 512, v.data() + mark.upTo + 5120, true));
  }
  // Nothing more while the fill is a stretch short of the mark (OPEN at the stretch).
  while (v.size() + kAhead < mark.upTo) v.push_back(v.size() * 0x9E3779B97F4A7C15ull);
  mr::xml::BackFillAhead(v, &mark, kStretch);
  EXPECT_EQ(mark.upTo, 100 + 2 * kAhead);
  // The next stretch once it comes within one (CLOSED).
  v.push_back(v.size() * 0x9E3779B97F4A7C15ull);
  const std::size_t before = mark.upTo;
  mr::xml::BackFillAhead(v, &mark, kStretch);
  EXPECT_EQ(mark.upTo, v.size() + 2 * kAhead);
  if (backs) {
    EXPECT_TRUE(Resident(v.data() + before, v.data() + mark.upTo));
  }
  EXPECT_TRUE(Holds(v, 0, v.size()));
  // Never past the room.
  while (v.size() + kAhead < kWords) v.push_back(v.size() * 0x9E3779B97F4A7C15ull);
  mr::xml::BackFillAhead(v, &mark, kStretch);
  EXPECT_EQ(mark.upTo, kWords);
  // A moved block: only what it holds counts as backed.
  v.reserve(2 * kWords);
  mr::xml::BackFillAhead(v, &mark, kStretch);
  EXPECT_EQ(mark.data, v.data());
  EXPECT_EQ(mark.upTo, v.size() + 2 * kAhead);
  EXPECT_TRUE(Holds(v, 0, v.size()));
  // A block of the heap is left to the heap.
  Words small;
  small.reserve(1000);
  small.push_back(1);
  BackedMark smallMark;
  mr::xml::BackFillAhead(small, &smallMark, kStretch);
  EXPECT_EQ(smallMark.data, small.data());
  EXPECT_EQ(smallMark.upTo, 1u);
  // Grown in steps: the new elements backed, cleared, and what was there kept.
  Words grown;
  grown.reserve(kWords);
  for (std::size_t i = 0; i < 10; ++i) grown.push_back(i * 0x9E3779B97F4A7C15ull);
  mr::xml::ResizeBacked(grown, 100000);
  ASSERT_EQ(grown.size(), 100000u);
  EXPECT_TRUE(Holds(grown, 0, 10));
  EXPECT_TRUE(std::all_of(grown.begin() + 10, grown.end(), [](std::uint64_t w) { return w == 0; }));
  if (backs) {
    EXPECT_FALSE(Resident(grown.data() + 100000 + 512, grown.data() + 200000, true));
  }
  mr::xml::ResizeBacked(grown, 50);  // a shrink is a resize as always
  EXPECT_EQ(grown.size(), 50u);
  EXPECT_TRUE(Holds(grown, 0, 10));
}

// Arrays filled on several threads are backed in stretches only where a few CPUs share the work:
// on one to four CPUs, not on five or more.
TEST(ObjsrvBigArray, StretchesAreBackedOnlyWhereFewCpusShareTheWork) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(::sched_getaffinity(0, sizeof all, &all), 0);
  const struct {
    int cpus;
    bool inStretches;
  } rows[] = {{1, true}, {2, true}, {4, true}, {5, false}, {8, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.cpus);
    if (row.cpus > CPU_COUNT(&all)) continue;  // not on this machine
    const CpuAffinityScope scope(row.cpus);
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(mr::xml::BacksInStretches(), row.inStretches);
  }
}

// Where the threads that fill at once are known, they count, not the CPUs: up to four, not five.
TEST(ObjsrvBigArray, StretchesAreBackedWhereFewThreadsFillAtOnce) {
  const struct {
    std::size_t fillers;
    bool inStretches;
  } rows[] = {{1, true}, {3, true}, {4, true}, {5, false}, {8, false}, {64, false}};
  for (const auto& row : rows) EXPECT_EQ(mr::xml::BacksInStretches(row.fillers), row.inStretches) << row.fillers;
}

// A record whose size does not divide the stretch backed at a time (as the model's records): the
// stretch is backed all the same, on this thread or by the chores, and the contents stay.
TEST(ObjsrvBigArray, RecordsOfAnySizeAreBackedAhead) {
  if (!KernelBacksOnRequest()) GTEST_SKIP() << "this kernel backs pages on first touch only";
  struct Rec {
    std::uint64_t words[10];  // 80 bytes
  };
  using Recs = std::vector<Rec, BigArrayAllocator<Rec>>;
  for (const bool onChores : {false, true}) {
    SCOPED_TRACE(onChores ? "on the chores' thread" : "on this thread");
    mr::xml::MemoryChores chores;
    Recs v;
    v.reserve((std::size_t{32} << 20) / sizeof(Rec));
    for (std::size_t i = 0; i < 100; ++i) v.push_back(Rec{{i}});
    BackedMark mark;
    BackAhead(v, 1000, &mark, onChores ? &chores : nullptr);
    chores.Wait();
    ASSERT_GT(mark.upTo, 1000u);
    EXPECT_GE((mark.upTo - v.size()) * sizeof(Rec), big_array_detail::kMinMapped);
    EXPECT_TRUE(Resident(v.data() + v.size(), v.data() + mark.upTo));
    // The next stretch when the fill comes near the mark.
    const std::size_t first = mark.upTo;
    BackAhead(v, first + 1, &mark, onChores ? &chores : nullptr);
    chores.Wait();
    EXPECT_TRUE(Resident(v.data() + first, v.data() + mark.upTo));
    for (std::size_t i = 0; i < 100; ++i) EXPECT_EQ(v[i].words[0], i);
    // Never past the most the fill is known to reach, however short of a stretch that is.
    const std::size_t second = mark.upTo, limit = second + 1000;
    BackAhead(v, second + 1, &mark, onChores ? &chores : nullptr, limit);
    chores.Wait();
    EXPECT_EQ(mark.upTo, limit);
    EXPECT_TRUE(Resident(v.data() + second, v.data() + limit));
    constexpr std::size_t kPerPage = 4096 / sizeof(Rec);
    EXPECT_FALSE(Resident(v.data() + limit + 2 * kPerPage, v.data() + limit + 10 * kPerPage));
    BackAhead(v, limit + 10, &mark, onChores ? &chores : nullptr, limit);
    EXPECT_EQ(mark.upTo, limit);
  }
}

// What the chores give back reads as zero bytes once they are waited for; what they back keeps
// what it holds; their end waits for what was asked.
TEST(ObjsrvBigArray, ChoresGiveBackAndBackInTheOrderAsked) {
  using Scratch = std::vector<std::uint64_t, mr::xml::ScratchArrayAllocator<std::uint64_t>>;
  constexpr std::size_t kWordsRead = std::size_t{1} << 18;  // 2 MB
  Scratch read(kWordsRead, 5);
  Words kept;
  kept.reserve(kWords);
  for (std::size_t i = 0; i < kWords / 2; ++i) kept.push_back(i * 0x9E3779B97F4A7C15ull);
  {
    mr::xml::MemoryChores chores;
    std::size_t released = 0;
    mr::xml::ReleaseRead(read, kWordsRead / 2, &released, &chores);
    EXPECT_GT(released, 0u);
    EXPECT_LE(released, kWordsRead / 2);
    chores.Populate(kept.data(), kWords * sizeof(std::uint64_t), big_array_detail::Pages::kSmall);
    chores.Wait();
    EXPECT_EQ(read[0], 0u);
    EXPECT_EQ(read[released - 1], 0u);
    EXPECT_EQ(read[kWordsRead / 2], 5u);
    EXPECT_EQ(read.back(), 5u);
    EXPECT_TRUE(Holds(kept, 0, kept.size()));
    mr::xml::ReleaseRead(read, kWordsRead, &released, &chores);
  }  // waits for the last give-back
  EXPECT_EQ(read[kWordsRead - 1024], 0u);
}

// A program that ends right after its work gives the memory of every array block mapped on its
// own back at once: those blocks (a megabyte's, as a component file's tree holds, among them)
// hold no memory then and read as zero bytes; what the heap holds stays as it is, and so does
// the memory at the place of a block freed before, mapped again by someone else. The faults
// found, one bit each.
int GiveBackAllAndLook() {
  int faults = 0;
  auto expect = [&faults](bool ok, int bit) { faults |= ok ? 0 : bit; };
  auto fill = [](auto& v) {
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = i * 0x9E3779B97F4A7C15ull;
  };
  auto zero = [](const auto& v) { return std::all_of(v.begin(), v.end(), [](std::uint64_t w) { return w == 0; }); };
  Words large(kWords), tree((std::size_t{1} << 20) / sizeof(std::uint64_t)), small(1000);
  std::vector<std::uint64_t, TableArrayAllocator<std::uint64_t>> table(kWords);
  fill(large);
  fill(tree);
  fill(small);
  fill(table);
  void* freedAt = nullptr;
  {
    Words gone(kWords);
    freedAt = gone.data();
  }
  const std::size_t againBytes = kWords * sizeof(std::uint64_t);
  void* again = ::mmap(freedAt, againBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
  expect(again == freedAt, 1);  // the place is free again
  if (again == freedAt) std::fill_n(static_cast<unsigned char*>(again), againBytes, 0x5A);
  mr::xml::GiveBackAllBlocks();
  // Before they are read (a page read after maps the zero page).
  expect(!Resident(large.data(), large.data() + large.size(), true) && !Resident(tree.data(), tree.data() + tree.size(), true) &&
             !Resident(table.data(), table.data() + table.size(), true),
         4);
  expect(zero(large) && zero(tree) && zero(table), 2);
  expect(Holds(small, 0, small.size()), 8);
  if (again == freedAt) {
    const auto* bytes = static_cast<const unsigned char*>(again);
    expect(std::all_of(bytes, bytes + againBytes, [](unsigned char b) { return b == 0x5A; }), 16);
  }
  return faults;
}

// Run in a process of its own: the blocks of the whole process go back.
TEST(ObjsrvBigArray, AllBlocksGoBackAtOnceForTheEnd) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::_Exit(GiveBackAllAndLook()), ::testing::ExitedWithCode(0), "");
}
