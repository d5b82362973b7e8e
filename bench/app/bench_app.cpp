// Opens the big workspace of scripts/make-big-workspace in the design program (offscreen main
// window) and reports the time until the library tree is usable, the time to expand the
// category of all component types (and each other large category, and the entries below one
// component type), and the peak memory; MRWspChecker runs on the same files, and the open the
// checker makes (the object server's, in a process of its own) is timed on its own beside the
// tree's, both from the start of their process's main; a bare streaming pass over the files
// (xmllint --stream) is the practical limit beside them. The time until the main window starts
// its first paint shows whether the window comes up while the files are read.
// The CPU time until the tree is usable (the main thread's and the process's) stands beside the
// CPU time of the checker's open: the work the program adds, which load changes little.
// Several rounds alternate which of the two runs first; the figures are then the medians.
//   bench_app [WORKSPACE.mcf | --scale S] [--rounds N]   (default: a new workspace at scale 1, one round)
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QTemporaryDir>
#include <QTreeView>
#include <QWidget>

#include "bench/common/measured_run.h"

#include "app/application.h"
#include "console/console_servers.h"
#include "console/object_server_check.h"
#include "platform/com/comerror.h"
#include "platform/imex/mcf_file.h"
#include "platform/intermediate/library_tree_model.h"
#include "platform/intermediate/main_window.h"
#include "util/message_box_runner.h"

namespace {

using bench::Measure;
using bench::RunMeasured;
using bench::SpreadOf;
using mr::imex::McfFile;
using mr::imex::McfFileRef;
using mr::imex::ReadError;
using mr::imex::ReadMcfFile;
using mr::imex::ResolveMcfPath;

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The CPU time a clock (this thread's or the whole process's) has counted, in seconds: the work
// done, which a loaded machine changes far less than the time it takes.
double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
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

// When the main window starts its first paint, from the start of the process's main: a window
// that cannot paint while the files are read shows here.
class FirstPaint : public QObject {
 public:
  explicit FirstPaint(Clock::time_point start) : start_(start) {}
  double mainWindow = -1;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (mainWindow < 0 && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window()->objectName() == u"MainWindow"_qs)
      mainWindow = Since(start_);
    return false;
  }

 private:
  Clock::time_point start_;
};

// The child run: open, expand, report.
int OpenInProcess(int argc, char** argv, const QString& mcf) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const auto start = Clock::now();
  // As the program starts: the read begins before the Qt application object.
  VMerovanPNTApp::ReadAheadBeforeStart({mcf});
  QApplication qapp(argc, argv);
  FirstPaint paint(start);
  qapp.installEventFilter(&paint);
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
      const double mainCpu = CpuSeconds(CLOCK_THREAD_CPUTIME_ID), processCpu = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
      auto* lib = app.MainWindow()->Library();
      const QModelIndex category = lib->CategoryIndex(100);
      const auto expandStart = Clock::now();
      app.MainWindow()->LibraryView()->expand(category);
      QCoreApplication::processEvents();
      const double expand = Since(expandStart);
      std::printf("tree usable after %.3f s; expanding %d component types took %.1f ms\n", usable,
                  lib->rowCount(category), 1000.0 * expand);
      std::printf("main window painted after %.3f s\n", paint.mainWindow);
      std::printf("CPU until the tree is usable: main thread %.3f s, process %.3f s\n", mainCpu, processCpu);
      // Every other category, and the entries of the first component type.
      for (int row = 0; row < lib->rowCount(); ++row) {
        const QModelIndex other = lib->index(row, 0);
        if (other == category) continue;
        const auto otherStart = Clock::now();
        app.MainWindow()->LibraryView()->expand(other);
        QCoreApplication::processEvents();
        const double took = Since(otherStart);
        if (lib->rowCount(other) >= 1000)
          std::printf("expanding %d %s took %.1f ms\n", lib->rowCount(other), qPrintable(other.data().toString()),
                      1000.0 * took);
      }
      const QModelIndex first = lib->index(0, 0, category);
      const auto entriesStart = Clock::now();
      app.MainWindow()->LibraryView()->expand(first);
      QCoreApplication::processEvents();
      std::printf("expanding the entries of %s (%d) took %.1f ms\n", qPrintable(first.data().toString()),
                  lib->rowCount(first), 1000.0 * Since(entriesStart));
    }
  }
  SetMessageBoxRunner(nullptr);
  return result;
}

// The child run of the checker's open: the object server opens the workspace as MRWspChecker
// opens it, nothing else.
int CheckerOpenInProcess(int argc, char** argv, const QString& mcf) {
  const auto start = Clock::now();
  QCoreApplication qapp(argc, argv);
  InitConsoleServers();
  try {
    KeepUntilExit(OpenWorkspaceInObjectServer(mcf, QString()));
  } catch (const mr::com::ComError& e) {
    std::fprintf(stderr, "bench_app: %s\n", qPrintable(e.Description()));
    return 1;
  }
  std::printf("checker open after %.3f s\n", Since(start));
  std::printf("CPU until the checker's open ended: process %.3f s\n", CpuSeconds(CLOCK_PROCESS_CPUTIME_ID));
  return 0;
}

// The seconds that a child's output gives after `label` (negative when it gives none).
double SecondsAfter(const QString& text, const char* label) {
  const QRegularExpression after(QRegularExpression::escape(QString::fromLatin1(label)) + u" after ([0-9.]+) s"_qs);
  const QRegularExpressionMatch m = after.match(text);
  return m.hasMatch() ? m.captured(1).toDouble() : -1;
}

// Runs this program with args, its output kept in `out` (and shown when `show`); returns that output.
QString TimedChild(const QStringList& args, const QString& out, Measure* run, bool show) {
  *run = RunMeasured(QCoreApplication::applicationFilePath(), args, false, out);
  QFile file(out);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QString text = QString::fromLocal8Bit(file.readAll());
  if (show) std::fputs(qPrintable(text), stdout);
  return text;
}

// One round of the comparison: the tree's child run and the checker's open's, with a bare pass.
struct Round {
  Measure bare, pnt, opened;
  QString pntOut, openOut;
  double usable = -1, checkerOpen = -1, appCpu = -1, appMainCpu = -1, openCpu = -1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--open") return OpenInProcess(argc, argv, QString::fromLocal8Bit(argv[2]));
  if (argc == 3 && std::string(argv[1]) == "--checker-open")
    return CheckerOpenInProcess(argc, argv, QString::fromLocal8Bit(argv[2]));
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  // Rounds alternate which child runs first: the second run of a pair often meets a warmer
  // machine, and a fixed order would hand that to one side.
  int rounds = 1;
  if (const qsizetype at = args.indexOf(u"--rounds"_qs); at >= 0 && at + 1 < args.size()) {
    rounds = std::max(1, args[at + 1].toInt());
    args.remove(at, 2);
  }
  QTemporaryDir dir;
  const QString mcf = bench::BenchWorkspace(args, dir);
  if (mcf.isEmpty()) {
    std::fprintf(stderr, "bench_app: the workspace could not be written\n");
    return 1;
  }
  McfFile listed;
  ReadError readError;
  if (!ReadMcfFile(mcf, &listed, &readError)) {
    std::fprintf(stderr, "bench_app: %s\n", qPrintable(readError.Text()));
    return 1;
  }
  // The practical limit: one bare streaming pass over the same files.
  QStringList xmllint{u"--stream"_qs, u"--noout"_qs};
  for (const McfFileRef& ref : listed.fileRefs) xmllint << ResolveMcfPath(mcf, ref.arxml);
  static const QRegularExpression appCpu(u"main thread ([0-9.]+) s, process ([0-9.]+) s"_qs);
  static const QRegularExpression openCpu(u"checker's open ended: process ([0-9.]+) s"_qs);
  std::vector<Round> done;
  for (int r = 0; r < rounds; ++r) {
    Round x;
    x.bare = RunMeasured(u"/usr/bin/xmllint"_qs, xmllint);
    const auto tree = [&] {
      x.pntOut = TimedChild({u"--open"_qs, mcf}, dir.filePath(u"pnt.txt"_qs), &x.pnt, r == 0);
    };
    const auto open = [&] {
      x.openOut = TimedChild({u"--checker-open"_qs, mcf}, dir.filePath(u"open.txt"_qs), &x.opened, r == 0);
    };
    if (r % 2 == 0) {
      tree();
      open();
    } else {
      open();
      tree();
    }
    x.usable = SecondsAfter(x.pntOut, "tree usable");
    x.checkerOpen = SecondsAfter(x.openOut, "checker open");
    if (const QRegularExpressionMatch m = appCpu.match(x.pntOut); m.hasMatch()) {
      x.appMainCpu = m.captured(1).toDouble();
      x.appCpu = m.captured(2).toDouble();
    }
    if (const QRegularExpressionMatch m = openCpu.match(x.openOut); m.hasMatch()) x.openCpu = m.captured(1).toDouble();
    if (rounds > 1)
      std::printf("round %d (%s first): bare pass %.3f s, tree usable %.3f s, checker's open %.3f s: %.2fx\n", r + 1,
                  r % 2 == 0 ? "tree" : "checker", x.bare.seconds, x.usable, x.checkerOpen,
                  x.checkerOpen > 0 ? x.usable / x.checkerOpen : 0.0);
    done.push_back(std::move(x));
  }
  const Round& first = done.front();
  const double painted = SecondsAfter(first.pntOut, "main window painted");
  const auto median = [&](auto field) {
    std::vector<double> v;
    for (const Round& x : done)
      if (const double value = field(x); value > 0) v.push_back(value);
    return SpreadOf(std::move(v)).median;
  };
  const double bare = median([](const Round& x) { return x.bare.seconds; });
  const double usable = median([](const Round& x) { return x.usable; });
  const double checkerOpen = median([](const Round& x) { return x.checkerOpen; });
  const double paired = median([](const Round& x) { return x.usable > 0 && x.checkerOpen > 0 ? x.usable / x.checkerOpen : -1; });
  // The checker checks one model object: the first application component type of the files the
  // workspace lists.
  QString component;
  for (const McfFileRef& ref : listed.fileRefs) {
    QFile file(ResolveMcfPath(mcf, ref.arxml));
    if (!file.open(QIODevice::ReadOnly)) continue;
    // Anywhere in the file: a compact file holds its component types far from its start.
    const QByteArray bytes = file.readAll();
    const qsizetype at = bytes.indexOf("<APPLICATION-SW-COMPONENT-TYPE");
    if (at < 0) continue;
    static const QRegularExpression firstType(u"^<APPLICATION-SW-COMPONENT-TYPE[^>]*>\\s*<SHORT-NAME>([^<]+)<"_qs);
    const QRegularExpressionMatch m = firstType.match(QString::fromUtf8(bytes.mid(at, 4096)));
    if (m.hasMatch()) {
      component = m.captured(1);
      break;
    }
  }
  if (component.isEmpty()) {
    std::fprintf(stderr, "bench_app: the workspace has no application component type for the checker to compare with\n");
    return 1;
  }
  const Measure checker = RunMeasured(QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker"),
                                      {u"-d"_qs, mcf, u"-er"_qs, u"-m"_qs, component}, true);
  const Measure& pnt = first.pnt;
  // Each run with its CPU, and beside its largest peak the peaks of its processes added up
  // where it ran more than one.
  const auto line = [](const char* what, const Measure& m) {
    std::printf("%-34s %9.3f s  CPU %8.3f s  %8ld KiB peak", what, m.seconds, m.cpuSeconds, m.peakKb);
    if (m.processes > 1) std::printf(" (%d processes: %ld KiB their peaks together)", m.processes, m.sumPeakKb);
    std::printf("  exit %d\n", m.exitCode);
  };
  std::printf("%-34s %9.3f s  CPU %8.3f s\n", "bare pass (xmllint --stream)", first.bare.seconds, first.bare.cpuSeconds);
  line("MerovanPNT open (whole run)", pnt);
  line("MRWspChecker -d -er -m <one type>", checker);
  if (checker.seconds > 0 && checker.peakKb > 0)
    std::printf("whole run against the checker's open and check: time %.3f s against %.3f s: %.2fx, peak %ld KiB against %ld KiB: %.2fx\n",
                pnt.seconds, checker.seconds, pnt.seconds / checker.seconds, pnt.peakKb, checker.peakKb,
                double(pnt.peakKb) / checker.peakKb);
  // Over several rounds: the medians, and the median of each round's own ratio.
  if (usable > 0 && checkerOpen > 0)
    std::printf("tree usable %.3f s against the checker's open alone %.3f s (%lld KiB peak): %.2fx; bare pass %.3f s\n",
                usable, checkerOpen, qint64(first.opened.peakKb), rounds > 1 ? paired : usable / checkerOpen, bare);
  if (rounds > 1)
    std::printf("%d rounds in alternating order: the median of the rounds' ratios %.3fx\n", rounds, paired);
  // The work beside the time: what the program's own start-up adds to the read shows here even
  // where other work on the machine makes the times spread.
  const double appProcess = median([](const Round& x) { return x.appCpu; });
  const double appMain = median([](const Round& x) { return x.appMainCpu; });
  const double openProcess = median([](const Round& x) { return x.openCpu; });
  if (appProcess > 0 && openProcess > 0)
    std::printf("CPU until the tree is usable %.3f s (main thread %.3f s) against the checker's open %.3f s: %.2fx\n",
                appProcess, appMain, openProcess, appProcess / openProcess);
  if (painted > 0 && checkerOpen > 0)
    std::printf("main window painted %.3f s: %.2fx the checker's open of %.3f s\n", painted, painted / checkerOpen, checkerOpen);
  return pnt.exitCode;
}
