// Worker counts follow the CPUs the process may use (taskset, a container's CPU set), not the
// machine's count; the global thread pool that parallel file reads use does the same.
#include "platform/com/usable_cpus.h"
#include "tests/util/cpu_affinity_scope.h"

#include <sched.h>

#include <QThread>
#include <gtest/gtest.h>

TEST(UsableCpus, FollowTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const unsigned available = unsigned(CPU_COUNT(&all));
  EXPECT_EQ(mr::com::UsableCpuCount(), available);
  for (int count : {1, 2}) {
    if (unsigned(count) > available) continue;
    SCOPED_TRACE(count);
    CpuAffinityScope scope(count);
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(mr::com::UsableCpuCount(), unsigned(count));
    EXPECT_EQ(QThread::idealThreadCount(), count);
  }
  EXPECT_EQ(mr::com::UsableCpuCount(), available);
}
