#pragma once
// What the whole-program benchmarks share: running a program with its time and peak memory,
// the spread of a benchmark's rounds, and the big workspace they run on (given, or written by scripts/make-big-workspace).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QDir>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

extern char** environ;

namespace bench {

struct Measure {
  double seconds = 0;
  long peakKb = 0;
  int exitCode = -1;
};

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
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
