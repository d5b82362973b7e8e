#pragma once
// What the whole-program benchmarks share: running a program with its time and peak memory,
// the spread of a benchmark's rounds, and the big workspace they run on (given, or written by scripts/make-big-workspace).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

extern char** environ;

namespace bench {

struct Measure {
  double seconds = 0;
  double cpuSeconds = 0;  // user and system time of the run's processes
  long peakKb = 0;        // the largest peak of the run's processes (the kernel's count)
  // The peaks of the run's processes (the program and every process below it) added up, and
  // how many there were, as sampled every few milliseconds while they run (0: none was seen).
  long sumPeakKb = 0;
  int processes = 0;
  int exitCode = -1;
};

namespace measured_detail {

// The processes below pid (its children, theirs, ...), as the kernel lists them.
inline void Descendants(pid_t pid, std::vector<pid_t>* out) {
  std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
  pid_t child = 0;
  while (children >> child) {
    out->push_back(child);
    Descendants(child, out);
  }
}

// The peak resident memory of a process so far (VmHWM, KiB); -1 when it cannot be read.
inline long HighWaterKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Samples the peaks of pid and of every process below it until stopped.
class PeakSampler {
 public:
  explicit PeakSampler(pid_t pid)
      : thread_([this, pid] {
          while (!stop_.load()) {
            std::vector<pid_t> all{pid};
            Descendants(pid, &all);
            {
              const std::lock_guard<std::mutex> lock(mutex_);
              for (pid_t p : all) {
                const long kb = HighWaterKb(p);
                if (kb <= 0) continue;
                // A child forked to start another program holds its parent's peak until it
                // starts it: a process's peak counts from its last program on.
                std::ifstream named("/proc/" + std::to_string(p) + "/comm");
                std::string name;
                std::getline(named, name);
                auto& [program, peak] = peaks_[p];
                if (program != name) program = name, peak = 0;
                peak = std::max(peak, kb);
              }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
          }
        }) {}
  // Stops sampling; the sum of the peaks seen and the number of processes.
  std::pair<long, int> Stop() {
    stop_ = true;
    thread_.join();
    long sum = 0;
    for (const auto& [p, seen] : peaks_) sum += seen.second;
    return {sum, static_cast<int>(peaks_.size())};
  }

 private:
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::map<pid_t, std::pair<std::string, long>> peaks_;  // each process's program and peak
  std::thread thread_;
};

}  // namespace measured_detail

// Runs program with args and waits for it; quiet sends its standard output to /dev/null, `output`
// (when given) to that file instead.
inline Measure RunMeasured(const QString& program, const QStringList& args, bool quiet = true,
                           const QString& output = QString()) {
  std::vector<std::string> storage{program.toStdString()};
  for (const QString& a : args) storage.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string outputPath = output.toStdString();
  if (!output.isEmpty())
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  else if (quiet)
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Measure m;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return m;
  }
  measured_detail::PeakSampler sampler(pid);
  int status = 0;
  rusage usage{};
  // Waited for without reaping, so that the sampler may look at the program to its end.
  siginfo_t info{};
  waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
  std::tie(m.sumPeakKb, m.processes) = sampler.Stop();
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  m.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  m.peakKb = usage.ru_maxrss;
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return m;
}

// The median, the least and the greatest of the values (the median of an even count is the mean
// of the middle two; all 0 for none).
struct Spread {
  double median = 0, least = 0, greatest = 0;
};
inline Spread SpreadOf(std::vector<double> v) {
  Spread s;
  if (v.empty()) return s;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  s.median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  s.least = v.front();
  s.greatest = v.back();
  return s;
}

// The workspace a benchmark runs on, from its arguments: "WORKSPACE.mcf", or "--scale S" (or
// nothing, scale 1) for a new big workspace written into dir. Empty when it could not be written.
// An option where the workspace is looked for (--help, a mistyped flag) is refused with a line on
// standard error, never taken for a path.
inline QString BenchWorkspace(const QStringList& args, const QTemporaryDir& dir) {
  QString scale = QStringLiteral("1");
  if (args.size() == 2 && args[0] == QLatin1String("--scale")) {
    scale = args[1];
  } else if (args.size() == 1 && !args[0].startsWith(u'-')) {
    return args[0];
  } else if (!args.isEmpty()) {
    std::fprintf(stderr, "give WORKSPACE.mcf or --scale S, not \"%s\"\n", qPrintable(args.join(u' ')));
    return {};
  }
  QProcess make;
  make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  make.start(QStringLiteral(MR_SOURCE_DIR "/scripts/make-big-workspace"), {dir.path(), scale});
  make.waitForFinished(-1);
  if (make.exitStatus() != QProcess::NormalExit || make.exitCode() != 0) return {};
  return QDir(dir.path()).filePath(QStringLiteral("Big.mcf"));
}

}  // namespace bench
