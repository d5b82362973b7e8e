// Worker counts follow the CPUs the process may use (taskset, a container's CPU set), not the
// machine's count; the global thread pool that parallel file reads use does the same.
#include "platform/com/usable_cpus.h"
#include "tests/util/cpu_affinity_scope.h"

#include <sched.h>

#include <algorithm>
#include <string_view>
#include <thread>

#include <QThread>
#include <gtest/gtest.h>

TEST(UsableCpus, FollowTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const unsigned quota = mr::com::QuotaCpuCount();
  const unsigned available = quota > 0 ? std::min(unsigned(CPU_COUNT(&all)), quota) : unsigned(CPU_COUNT(&all));
  EXPECT_EQ(mr::com::UsableCpuCount(), available);
  for (int count : {1, 2}) {
    if (unsigned(count) > available) continue;
    SCOPED_TRACE(count);
    CpuAffinityScope scope(count);
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(mr::com::UsableCpuCount(), std::min(unsigned(count), available));
    EXPECT_EQ(QThread::idealThreadCount(), count);
  }
  EXPECT_EQ(mr::com::UsableCpuCount(), available);
}

// A cgroup's CPU quota grants its quota over its period, rounded up; no quota, or a text of
// another form, grants nothing (the CPU set alone counts).
TEST(UsableCpus, AQuotaGrantsItsShareOfThePeriodRoundedUp) {
  const struct {
    std::string_view cpuMax;
    unsigned cpus;
  } cases[] = {
      {"max 100000", 0},     {"200000 100000", 2}, {"150000 100000", 2}, {"100001 100000", 2},
      {"100000 100000", 1},  {"99999 100000", 1},  {"1 100000", 1},      {"1500000 100000", 15},
      {"0 100000", 0},       {"-1 100000", 0},     {"100000 0", 0},      {"100000", 0},
      {"", 0},               {"abc 100000", 0},    {"100000 1e5", 0},    {"200000 100000\n", 2},
  };
  for (const auto& c : cases) EXPECT_EQ(mr::com::CpusOfQuota(c.cpuMax), c.cpus) << c.cpuMax;
  // The first cgroup version gives the two numbers apart, -1 for no quota.
  EXPECT_EQ(mr::com::CpusOfQuota(-1, 100000), 0u);
  EXPECT_EQ(mr::com::CpusOfQuota(300000, 100000), 3u);
  EXPECT_EQ(mr::com::CpusOfQuota(250000, 100000), 3u);
}

// A width bound holds on every thread while it lasts, the innermost of nested ones; the work
// pool's threads stay the process's CPUs.
TEST(UsableCpus, AWidthBoundHoldsOnEveryThreadWhileItLasts) {
  const unsigned all = mr::com::ProcessCpuCount();
  EXPECT_EQ(mr::com::UsableCpuCount(), all);
  {
    const mr::com::CpuWidthBound one(1);
    EXPECT_EQ(mr::com::UsableCpuCount(), 1u);
    unsigned seen = 0;
    std::thread([&seen] { seen = mr::com::UsableCpuCount(); }).join();
    EXPECT_EQ(seen, 1u);
    {
      const mr::com::CpuWidthBound two(2);
      EXPECT_EQ(mr::com::UsableCpuCount(), std::min(2u, all));
    }
    EXPECT_EQ(mr::com::UsableCpuCount(), 1u);
    EXPECT_EQ(mr::com::ProcessCpuCount(), all);
  }
  EXPECT_EQ(mr::com::UsableCpuCount(), all);
}
