#pragma once
// How many threads a piece of work may run on at once: the CPUs this process may use (its
// affinity mask, as taskset or a container's CPU set leaves it, and no more than the CPU time its
// cgroup's quota grants), not the machine's count, so a run limited to two CPUs starts two
// workers, not one per CPU of the machine.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>

namespace mr::com {

// The CPUs a CPU quota grants: the quota over its period, rounded up (a quota of 1.5 CPUs keeps
// two busy for three quarters of the time); 0 for no quota (a quota of 0 or less, or no period).
inline unsigned CpusOfQuota(long long quota, long long period) {
  if (quota <= 0 || period <= 0) return 0;
  return static_cast<unsigned>(std::max(1LL, (quota + period - 1) / period));
}

// The same from the text of a cgroup's cpu.max ("QUOTA PERIOD" in microseconds, "max PERIOD" for
// none); 0 for no quota or a text that is not of that form.
inline unsigned CpusOfQuota(std::string_view cpuMax) {
  std::istringstream in{std::string(cpuMax)};
  std::string quota, period;
  if (!(in >> quota >> period) || quota == "max") return 0;
  char* end = nullptr;
  const long long q = std::strtoll(quota.c_str(), &end, 10);
  if (*end) return 0;
  const long long p = std::strtoll(period.c_str(), &end, 10);
  if (*end) return 0;
  return CpusOfQuota(q, p);
}

namespace usable_cpus_detail {

inline std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// The least quota (0: none) of the cgroup at `path` below `mount` and of every cgroup above it.
template <class Read>
unsigned LeastQuotaUp(const std::string& mount, std::string path, Read read) {
  unsigned least = 0;
  for (;;) {
    if (const unsigned n = read(mount + path); n > 0) least = least == 0 ? n : std::min(least, n);
    if (path.empty() || path == "/") break;
    const std::size_t slash = path.find_last_of('/');
    path = slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
  }
  return least;
}

// Where the cgroup hierarchies of a Linux system are mounted below `root` ("" for the running
// system): version 2 at /sys/fs/cgroup, or at /sys/fs/cgroup/unified beside the version 1
// controllers of a hybrid layout; version 1 at /sys/fs/cgroup/<controllers> ("cpu,cpuacct"), or
// at /sys/fs/cgroup/cpu where the joint mount is linked there.
inline std::string CgroupMount(const std::string& root, const std::string& controllers) {
  if (controllers.empty()) {
    const std::string unified = root + "/sys/fs/cgroup/unified";
    return ::access((unified + "/cgroup.controllers").c_str(), F_OK) == 0 ? unified : root + "/sys/fs/cgroup";
  }
  const std::string joint = root + "/sys/fs/cgroup/" + controllers;
  return ::access(joint.c_str(), F_OK) == 0 ? joint : root + "/sys/fs/cgroup/cpu";
}

// The CPUs the quotas of this process's cgroups grant (0: none), version 2 (cpu.max) and
// version 1 (cpu.cfs_quota_us over cpu.cfs_period_us) alike, the least of every cgroup from the
// process's own up to the top. `root` is "" for the running system (a test gives a folder that
// holds proc/self/cgroup and sys/fs/cgroup as the system lays them out).
inline unsigned ReadQuotaCpus(const std::string& root = std::string()) {
  std::ifstream groups(root + "/proc/self/cgroup");
  std::string line;
  unsigned least = 0;
  auto take = [&least](unsigned n) {
    if (n > 0) least = least == 0 ? n : std::min(least, n);
  };
  while (std::getline(groups, line)) {
    // "ID:CONTROLLERS:PATH"
    const std::size_t a = line.find(':'), b = a == std::string::npos ? a : line.find(':', a + 1);
    if (b == std::string::npos) continue;
    const std::string controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
    if (controllers.empty()) {
      take(LeastQuotaUp(CgroupMount(root, controllers), path,
                        [](const std::string& dir) { return CpusOfQuota(FirstLine(dir + "/cpu.max")); }));
      continue;
    }
    std::stringstream list(controllers);
    for (std::string c; std::getline(list, c, ',');)
      if (c == "cpu") {
        take(LeastQuotaUp(CgroupMount(root, controllers), path, [](const std::string& dir) {
          const std::string quota = FirstLine(dir + "/cpu.cfs_quota_us"), period = FirstLine(dir + "/cpu.cfs_period_us");
          return quota.empty() || period.empty() ? 0u : CpusOfQuota(std::atoll(quota.c_str()), std::atoll(period.c_str()));
        }));
      }
  }
  return least;
}

// The bound of CpuWidthBound (0: none).
inline std::atomic<unsigned> gWidthBound{0};

}  // namespace usable_cpus_detail

// The CPUs the cgroup quotas of this process grant (0: no quota), read once.
inline unsigned QuotaCpuCount() {
  static const unsigned n = usable_cpus_detail::ReadQuotaCpus();
  return n;
}

// The CPUs this process may use: its affinity mask, at most what its CPU quota grants.
inline unsigned ProcessCpuCount() {
  unsigned n = 0;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0) n = unsigned(std::max(0, CPU_COUNT(&set)));
  if (n == 0) n = std::max(1u, std::thread::hardware_concurrency());
  if (const unsigned quota = QuotaCpuCount(); quota > 0) n = std::min(n, quota);
  return n;
}

// The threads a piece of work may run on: ProcessCpuCount, no more than a CpuWidthBound that lasts.
inline unsigned UsableCpuCount() {
  const unsigned n = ProcessCpuCount(), bound = usable_cpus_detail::gWidthBound.load(std::memory_order_relaxed);
  return bound > 0 ? std::min(n, bound) : n;
}

// The most threads the open of a workspace runs on: past eight, one more thread bought the open
// no wall clock on a host of fifteen CPUs, and took it more CPU (docs/performance.md).
constexpr unsigned kWidestOpen = 8;

// While one lasts, UsableCpuCount answers at most `most` on every thread (the work of the open,
// the threads it hands pieces to included); bounds nest, the innermost holds.
class CpuWidthBound {
 public:
  explicit CpuWidthBound(unsigned most) : previous_(usable_cpus_detail::gWidthBound.exchange(most)) {}
  ~CpuWidthBound() { usable_cpus_detail::gWidthBound.store(previous_); }
  CpuWidthBound(const CpuWidthBound&) = delete;
  CpuWidthBound& operator=(const CpuWidthBound&) = delete;

 private:
  unsigned previous_;
};

}  // namespace mr::com
