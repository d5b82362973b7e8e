// Opens the big workspace of scripts/make-big-workspace in the design program (offscreen main
// window) and reports the time until the library tree is usable, the time to expand the
// category of all component types, and the peak memory; MRWspChecker runs on the same files.
//   bench_app [WORKSPACE.mcf | --scale S]     (default: a new workspace at scale 1)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>

#include "app/application.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "util/message_box_runner.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

struct Measure {
  double seconds = 0;
  long peakKb = 0;
  int exitCode = -1;
};

Measure RunMeasured(const QString& program, const QStringList& args, bool quiet) {
  std::vector<std::string> storage{program.toStdString()};
  for (const QString& a : args) storage.push_back(a.toStdString());
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  Measure m;
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return m;
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  m.seconds = Since(start);
  m.peakKb = usage.ru_maxrss;
  m.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  posix_spawn_file_actions_destroy(&actions);
  return m;
}

// Never shows a box: the bench answers "no" to every question.
class NoRunner : public VIMessageBoxRunner {
 public:
  int MessageBox(const QString& text, const QString&, int) override {
    std::fprintf(stderr, "bench_app: %s\n", qPrintable(text));
    return IDNO;
  }
  std::optional<QStringList> FileDialog(const VFileDialogRequest&) override { return std::nullopt; }
};

// The child run: open, expand, report.
int OpenInProcess(int argc, char** argv, const QString& mcf) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const auto start = Clock::now();
  QApplication qapp(argc, argv);
  NoRunner runner;
  SetMessageBoxRunner(&runner);
  int result = 0;
  {
    VMerovanPNTApp app;
    if (!app.InitInstance({mcf}) || !app.Workspace().IsOpen()) {
      std::fprintf(stderr, "bench_app: the workspace did not open\n");
      result = 1;
    } else {
      const double usable = Since(start);
      auto* lib = app.MainWindow()->Library();
      const QModelIndex category = lib->CategoryIndex(100);
      const auto expandStart = Clock::now();
      app.MainWindow()->LibraryView()->expand(category);
      QCoreApplication::processEvents();
      const double expand = Since(expandStart);
      std::printf("tree usable after %.3f s; expanding %d component types took %.1f ms\n", usable,
                  lib->rowCount(category), 1000.0 * expand);
    }
  }
  SetMessageBoxRunner(nullptr);
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--open") return OpenInProcess(argc, argv, QString::fromLocal8Bit(argv[2]));
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QString mcf;
  QString scale = QStringLiteral("1");
  if (args.size() == 2 && args[0] == u"--scale"_qs) scale = args[1];
  else if (args.size() == 1) mcf = args[0];
  QTemporaryDir dir;
  if (mcf.isEmpty()) {
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    make.start(QStringLiteral(MR_SOURCE_DIR "/scripts/make-big-workspace"), {dir.path(), scale});
    make.waitForFinished(-1);
    if (make.exitCode() != 0) {
      std::fprintf(stderr, "bench_app: the workspace could not be written\n");
      return 1;
    }
    mcf = dir.filePath(u"Big.mcf"_qs);
  }
  const Measure pnt = RunMeasured(QCoreApplication::applicationFilePath(), {u"--open"_qs, mcf}, false);
  // The checker checks one model object: the first application component type of the files.
  QString component;
  for (const QFileInfo& f : QDir(QFileInfo(mcf).absolutePath() + u"/arxml"_qs).entryInfoList({u"*.arxml"_qs})) {
    QFile file(f.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) continue;
    static const QRegularExpression first(u"<APPLICATION-SW-COMPONENT-TYPE[^>]*>\\s*<SHORT-NAME>([^<]+)<"_qs);
    const QRegularExpressionMatch m = first.match(QString::fromUtf8(file.read(1 << 20)));
    if (m.hasMatch()) {
      component = m.captured(1);
      break;
    }
  }
  const Measure checker = RunMeasured(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"),
                                      {u"-d"_qs, mcf, u"-er"_qs, u"-m"_qs, component}, true);
  std::printf("%-34s %9.3f s  %8ld KiB peak  exit %d\n", "MerovanPNT open (whole run)", pnt.seconds, pnt.peakKb,
              pnt.exitCode);
  std::printf("%-34s %9.3f s  %8ld KiB peak  exit %d\n", "MRWspChecker -d -er -m <one type>", checker.seconds, checker.peakKb,
              checker.exitCode);
  if (checker.seconds > 0 && checker.peakKb > 0)
    std::printf("ratio: time %.2fx, memory %.2fx\n", pnt.seconds / checker.seconds, double(pnt.peakKb) / checker.peakKb);
  return pnt.exitCode;
}
