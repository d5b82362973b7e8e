// Worker counts follow the CPUs the process may use (taskset, a container's CPU set), not the
// machine's count; the global thread pool that parallel file reads use does the same.
#include "platform/com/usable_cpus.h"
#include "tests/util/cpu_affinity_scope.h"

#include <sched.h>

#include <algorithm>
#include <string_view>
#include <thread>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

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

// The quotas are read from the files a Linux system lays out: the process's cgroups in
// /proc/self/cgroup, their quotas below /sys/fs/cgroup, in either version and in a hybrid layout;
// the least quota from the process's own cgroup up to the top counts.
TEST(UsableCpus, TheQuotaIsReadFromTheCgroupFilesOfEitherVersion) {
  using Files = std::initializer_list<std::pair<const char*, const char*>>;
  const struct {
    const char* layout;
    Files files;
    unsigned cpus;
  } cases[] = {
      {"version 2, a quota above the process's own cgroup",
       {{"proc/self/cgroup", "0::/a/b\n"}, {"sys/fs/cgroup/a/b/cpu.max", "max 100000\n"}, {"sys/fs/cgroup/a/cpu.max", "250000 100000\n"}},
       3},
      {"version 2, the least of nested quotas",
       {{"proc/self/cgroup", "0::/a/b\n"}, {"sys/fs/cgroup/a/b/cpu.max", "150000 100000\n"}, {"sys/fs/cgroup/a/cpu.max", "400000 100000\n"}},
       2},
      {"version 2, the cgroup named lies above the mount (a container's own cgroup is the mount's top)",
       {{"proc/self/cgroup", "0::/docker/abc\n"}, {"sys/fs/cgroup/cpu.max", "200000 100000\n"}},
       2},
      {"version 2, no quota", {{"proc/self/cgroup", "0::/a\n"}, {"sys/fs/cgroup/a/cpu.max", "max 100000\n"}}, 0},
      {"version 1, cpu and cpuacct mounted together",
       {{"proc/self/cgroup", "4:cpu,cpuacct:/svc\n0::/svc\n"},
        {"sys/fs/cgroup/cpu,cpuacct/svc/cpu.cfs_quota_us", "300000\n"},
        {"sys/fs/cgroup/cpu,cpuacct/svc/cpu.cfs_period_us", "100000\n"}},
       3},
      {"version 1 through the link named cpu, no quota (-1)",
       {{"proc/self/cgroup", "3:cpu,cpuacct:/\n"}, {"sys/fs/cgroup/cpu/cpu.cfs_quota_us", "-1\n"},
        {"sys/fs/cgroup/cpu/cpu.cfs_period_us", "100000\n"}},
       0},
      {"hybrid: version 1's cpu controller and version 2 at unified, the lesser counts",
       {{"proc/self/cgroup", "1:cpu:/svc\n0::/svc\n"},
        {"sys/fs/cgroup/cpu/svc/cpu.cfs_quota_us", "300000\n"},
        {"sys/fs/cgroup/cpu/svc/cpu.cfs_period_us", "100000\n"},
        {"sys/fs/cgroup/unified/cgroup.controllers", "cpu\n"},
        {"sys/fs/cgroup/unified/svc/cpu.max", "100000 100000\n"}},
       1},
      {"a cgroup list without a cpu controller", {{"proc/self/cgroup", "4:memory:/m\n"}}, 0},
      {"no cgroup list", {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layout);
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const auto& [path, text] : c.files) {
      const QString file = root.filePath(QString::fromUtf8(path));
      ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
      QFile f(file);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(text);
    }
    EXPECT_EQ(mr::com::usable_cpus_detail::ReadQuotaCpus(root.path().toStdString()), c.cpus);
  }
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
