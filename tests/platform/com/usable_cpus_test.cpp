// Worker counts follow the CPUs the process may use (taskset, a container's CPU set), not the
// machine's count; the global thread pool that parallel file reads use does the same.
#include "platform/com/usable_cpus.h"

#include <sched.h>

#include <QThread>
#include <gtest/gtest.h>

namespace {

// Restricts the process to the first `count` CPUs it may use now, for one scope.
class AffinityScope {
 public:
  explicit AffinityScope(int count) {
    CPU_ZERO(&old_);
    sched_getaffinity(0, sizeof old_, &old_);
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
      if (CPU_ISSET(cpu, &old_)) {
        CPU_SET(cpu, &set);
        ++taken;
      }
    ok_ = sched_setaffinity(0, sizeof set, &set) == 0;
  }
  ~AffinityScope() { sched_setaffinity(0, sizeof old_, &old_); }
  bool ok() const { return ok_; }

 private:
  cpu_set_t old_;
  bool ok_ = false;
};

}  // namespace

TEST(UsableCpus, FollowTheAffinityMask) {
  cpu_set_t all;
  CPU_ZERO(&all);
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  const unsigned available = unsigned(CPU_COUNT(&all));
  EXPECT_EQ(mr::com::UsableCpuCount(), available);
  for (int count : {1, 2}) {
    if (unsigned(count) > available) continue;
    SCOPED_TRACE(count);
    AffinityScope scope(count);
    ASSERT_TRUE(scope.ok());
    EXPECT_EQ(mr::com::UsableCpuCount(), unsigned(count));
    EXPECT_EQ(QThread::idealThreadCount(), count);
  }
  EXPECT_EQ(mr::com::UsableCpuCount(), available);
}
