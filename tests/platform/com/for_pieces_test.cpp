// Work handed out in pieces: every index once, more pieces than threads so that a thread held up
// in one piece leaves the rest to the others, and the lowest failing piece's failure thrown.
#include "platform/com/for_pieces.h"
#include "tests/util/cpu_affinity_scope.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

int AvailableCpus() {
  cpu_set_t set;
  CPU_ZERO(&set);
  sched_getaffinity(0, sizeof set, &set);
  return CPU_COUNT(&set);
}

struct Call {
  std::size_t begin, end;
  std::thread::id thread;
};

}  // namespace

TEST(ForPieces, CoverEveryIndexOnceOnAnyNumberOfCpus) {
  const int available = AvailableCpus();
  struct Case {
    std::size_t n, minPiece;
  };
  const Case cases[] = {{0, 1}, {1, 1}, {2, 1}, {7, 1}, {100, 1}, {100, 7}, {100, 100}, {100, 1000}, {5000, 3}, {100000, 4096}};
  for (int cpus : {1, 2, 3, available}) {
    if (cpus > available) continue;
    CpuAffinityScope scope(cpus);
    ASSERT_TRUE(scope.ok());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::to_string(cpus) + " CPUs, n " + std::to_string(c.n) + ", pieces of " + std::to_string(c.minPiece));
      std::vector<std::atomic<int>> seen(c.n);
      std::mutex lock;
      std::vector<Call> calls;
      mr::com::ForPieces(c.n, c.minPiece, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) seen[i].fetch_add(1);
        std::lock_guard g(lock);
        calls.push_back({begin, end, std::this_thread::get_id()});
      });
      for (std::size_t i = 0; i < c.n; ++i) ASSERT_EQ(seen[i].load(), 1) << "index " << i;
      ASSERT_FALSE(calls.empty());
      std::set<std::thread::id> threads;
      for (const Call& k : calls) threads.insert(k.thread);
      EXPECT_LE(threads.size(), std::size_t(cpus));
      if (calls.size() == 1) {
        EXPECT_EQ(calls[0].begin, 0u);
        EXPECT_EQ(calls[0].end, c.n);
        EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
      } else {
        EXPECT_LE(calls.size(), std::size_t(cpus) * mr::com::kPiecesPerThread);
        for (const Call& k : calls) EXPECT_GE(k.end - k.begin, c.minPiece);
      }
      // One CPU, or too little work for two pieces: one call over the whole range on this thread.
      if (cpus == 1 || c.n < 2 * c.minPiece) {
        EXPECT_EQ(calls.size(), 1u);
      }
    }
  }
}

TEST(ForPieces, AThreadHeldInOnePieceLeavesTheOthersToTheRest) {
  if (AvailableCpus() < 2) GTEST_SKIP() << "needs two CPUs";
  for (int cpus : {2, AvailableCpus()}) {
    SCOPED_TRACE(cpus);
    CpuAffinityScope scope(cpus);
    ASSERT_TRUE(scope.ok());
    constexpr std::size_t n = 10000;
    std::mutex lock;
    std::condition_variable changed;
    std::size_t done = 0, heldSize = 0;
    bool sawTheRestDone = false;
    std::map<std::thread::id, int> piecesOf;
    std::thread::id held;
    mr::com::ForPieces(n, 1, [&](std::size_t begin, std::size_t end) {
      std::unique_lock g(lock);
      ++piecesOf[std::this_thread::get_id()];
      if (begin == 0) {
        held = std::this_thread::get_id();
        heldSize = end;
        // Long enough never to end a sound run; only a lost piece would wait it out.
        sawTheRestDone = changed.wait_for(g, std::chrono::seconds(60), [&] { return done == n - heldSize; });
        return;
      }
      done += end - begin;
      changed.notify_all();
    });
    EXPECT_TRUE(sawTheRestDone);
    EXPECT_EQ(piecesOf[held], 1);
    int pieces = 0;
    for (const auto& [thread, count] : piecesOf) pieces += count;
    EXPECT_GT(pieces, cpus);
  }
}

TEST(ForPieces, TheLowestFailingPieceIsThrownOnceAllHaveRun) {
  for (int cpus : {1, 2, AvailableCpus()}) {
    if (cpus > AvailableCpus()) continue;
    SCOPED_TRACE(cpus);
    CpuAffinityScope scope(cpus);
    ASSERT_TRUE(scope.ok());
    constexpr std::size_t n = 1000;
    std::vector<std::atomic<int>> seen(n);
    try {
      mr::com::ForPieces(n, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) seen[i].fetch_add(1);
        // Pieces holding 500 and on fail (so do the later ones, named by where they begin).
        if (end > 500) throw std::runtime_error(std::to_string(begin));
      });
      ADD_FAILURE() << "nothing thrown";
    } catch (const std::runtime_error& e) {
      // Alone on one CPU the whole range is one piece, beginning at 0.
      std::size_t lowest = 0;
      if (cpus > 1) {
        const std::size_t pieces = std::min<std::size_t>(std::size_t(cpus) * mr::com::kPiecesPerThread, n);
        for (std::size_t i = 0; i < pieces; ++i)
          if (n * (i + 1) / pieces > 500) {
            lowest = n * i / pieces;
            break;
          }
      }
      EXPECT_EQ(std::string(e.what()), std::to_string(lowest));
    }
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(seen[i].load(), 1) << "index " << i;
  }
}
