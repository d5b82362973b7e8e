#pragma once
// Restricts the process to the first `count` CPUs it may use now, for one scope: tests that
// compare a run on one thread with a run on several, and the worker counts that follow the mask.
#include <sched.h>

class CpuAffinityScope {
 public:
  explicit CpuAffinityScope(int count) {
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
  ~CpuAffinityScope() { sched_setaffinity(0, sizeof old_, &old_); }
  CpuAffinityScope(const CpuAffinityScope&) = delete;
  CpuAffinityScope& operator=(const CpuAffinityScope&) = delete;
  bool ok() const { return ok_; }

 private:
  cpu_set_t old_;
  bool ok_ = false;
};
