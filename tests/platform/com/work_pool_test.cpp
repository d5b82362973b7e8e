// The one work pool: every task once and the lowest failure thrown; work handed out from a full
// pool, or beside work that waits on it, never waits for good; a forked child gets a pool of its
// own.
#include "platform/com/work_pool.h"
#include "platform/com/comerror.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QThreadPool>
#include <atomic>
#include <barrier>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Long enough never to end a sound run; only work left waiting in the queue would wait it out.
constexpr auto kNoEnd = std::chrono::seconds(60);

}  // namespace

TEST(WorkPool, RunsEveryTaskOnceAndThrowsTheLowestFailureOnceAllHaveRun) {
  const std::size_t wide = std::size_t(mr::com::WorkPool().maxThreadCount());
  for (std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{2}, wide, 3 * wide + 1}) {
    for (bool failing : {false, true}) {
      SCOPED_TRACE(std::to_string(count) + (failing ? " tasks, from the middle failing" : " tasks"));
      std::vector<std::atomic<int>> seen(count);
      std::atomic<bool> callerRanTheFirst{false};
      const std::thread::id caller = std::this_thread::get_id();
      std::string thrown;
      try {
        mr::com::RunEach(count, [&](std::size_t i) {
          seen[i].fetch_add(1);
          if (i == 0) callerRanTheFirst = std::this_thread::get_id() == caller;
          if (failing && i >= count / 2) throw std::runtime_error(std::to_string(i));
        });
      } catch (const std::runtime_error& e) {
        thrown = e.what();
      }
      for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(seen[i].load(), 1) << "task " << i;
      if (count > 0) {
        EXPECT_TRUE(callerRanTheFirst.load());
      }
      EXPECT_EQ(thrown, failing && count > 0 ? std::to_string(count / 2) : std::string());
    }
  }
}

TEST(WorkPool, WorkHandedOutFromEveryThreadOfAFullPoolEnds) {
  // Every pool thread and this one held at once, then each hands out work of its own: the pool
  // has no thread left for it, so each caller takes its tasks back.
  const std::size_t wide = std::size_t(mr::com::WorkPool().maxThreadCount());
  std::barrier allBusy(std::ptrdiff_t(wide + 1));
  std::atomic<std::size_t> inner{0};
  mr::com::RunEach(wide + 1, [&](std::size_t) {
    allBusy.arrive_and_wait();
    mr::com::RunEach(4, [&](std::size_t) { inner.fetch_add(1); });
  });
  EXPECT_EQ(inner.load(), 4 * (wide + 1));
}

TEST(WorkPool, APoolThreadStartsWhileEveryThreadOfThePoolWaitsOnIt) {
  const std::size_t wide = std::size_t(mr::com::WorkPool().maxThreadCount());
  std::barrier allBusy(std::ptrdiff_t(wide + 1));
  std::mutex lock;
  std::condition_variable changed;
  bool released = false;
  std::atomic<std::size_t> sawRelease{0};
  mr::com::PoolThread releaser;
  mr::com::RunEach(wide + 1, [&](std::size_t i) {
    allBusy.arrive_and_wait();
    if (i == 0) {
      releaser = mr::com::PoolThread([&] {
        std::lock_guard g(lock);
        released = true;
        changed.notify_all();
      });
    }
    std::unique_lock g(lock);
    if (changed.wait_for(g, kNoEnd, [&] { return released; })) sawRelease.fetch_add(1);
  });
  ASSERT_TRUE(releaser.joinable());
  releaser.join();
  EXPECT_FALSE(releaser.joinable());
  EXPECT_EQ(sawRelease.load(), wide + 1);
}

TEST(WorkPool, APoolThreadHandsNoErrorInfoOnToItsNextWork) {
  // Each piece of work fails with a text of its own; what runs on a pool thread after it, on the
  // same thread, starts as on a thread of its own: with no error info.
  const std::size_t wide = std::size_t(mr::com::WorkPool().maxThreadCount());
  std::atomic<int> stale{0};
  const auto failing = [&] {
    if (mr::com::TakeErrorInfo().present) stale.fetch_add(1);
    mr::com::SetErrorInfo(QStringLiteral("failed"));
  };
  for (int round = 0; round < 3; ++round) {
    mr::com::RunEach(wide + 1, [&](std::size_t i) {
      if (i > 0) failing();
    });
    mr::com::PoolThread beside(failing);
    beside.join();
  }
  EXPECT_EQ(stale.load(), 0);
}

TEST(WorkPool, AForkedChildRunsWorkOnAPoolOfItsOwn) {
  // The parent's pool has its threads started and idle before the fork.
  mr::com::RunEach(std::size_t(mr::com::WorkPool().maxThreadCount()) + 1, [](std::size_t) {});
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::alarm(60);  // a child waiting on the parent's threads ends by the alarm
    std::atomic<int> ran{0};
    mr::com::RunEach(8, [&](std::size_t) { ran.fetch_add(1); });
    mr::com::PoolThread beside([&] { ran.fetch_add(1); });
    beside.join();
    ::_exit(ran.load() == 9 ? 0 : 3);
  }
  ASSERT_GT(pid, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
