// Load and save of a large workspace side by side with a bare libxml2 streaming pass over the
// same files (xmllint --stream --noout). Prints times, ratios and peak memory.
// Usage: imex_bench <workspace.mcf> [--check] [--open-only [--no-bare]] [--two-cores] [--save-one PATH]
//   (make one with scripts/make-big-workspace)
// --open-only times the object-server open alone (for a profiler's view of it), with its peak
//   memory over the whole process and its CPU and wall clock against the bare pass's.
// --two-cores runs everything (the bare pass too) on the first two usable CPUs, as on a
//   two-core laptop.
// --save-one PATH opens a copy of the workspace, deletes the element at PATH and saves in place:
//   the save's time and extra peak memory beside the bare pass over the changed file, and whether
//   the file lost exactly the element's bytes.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/com/usable_cpus.h"
#include "platform/imex/arxml_check.h"
#include "platform/imex/arxml_writer.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/model.h"
#include "platform/imex/workspace_io.h"

using namespace mr::imex;

namespace {

// The peak resident memory of this process so far, in bytes (the kernel counts it in KiB).
double PeakRssBytes() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) * 1024.0;
}

double Seconds(const QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

// CPU time (user and system) of this process, or of its waited-for children, in seconds.
double CpuSeconds(int who = RUSAGE_SELF) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The system (kernel) part of CpuSeconds: on virtual machines most of it is the clearing of fresh pages.
double SystemSeconds(int who = RUSAGE_SELF) {
  rusage u{};
  getrusage(who, &u);
  return static_cast<double>(u.ru_stime.tv_sec) + u.ru_stime.tv_usec / 1e6;
}

// An open through the object server: its wall clock, and this process's CPU and system time spent on it.
struct OpenTimes {
  double wall = 0, cpu = 0, system = 0;
};
bool OpenTimed(mr::objsrv::Model& model, const QString& mcfPath, OpenTimes* out) {
  const double cpuBefore = CpuSeconds(), sysBefore = SystemSeconds();
  QElapsedTimer t;
  t.start();
  if (FAILED(model.Open(mcfPath, QString(), 0))) {
    std::fprintf(stderr, "open through the object server failed\n");
    return false;
  }
  out->wall = Seconds(t);
  out->cpu = CpuSeconds() - cpuBefore;
  out->system = SystemSeconds() - sysBefore;
  return true;
}

// The peak resident memory since the last ResetPeak (VmHWM, which the kernel gives in KiB), in
// bytes.
double HighWaterBytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return static_cast<double>(std::stol(line.substr(6))) * 1024.0;
  return -1;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

double BarePass(const QStringList& files) {
  QElapsedTimer t;
  t.start();
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--stream"), QStringLiteral("--noout")} + files);
  if (!lint.waitForFinished(-1) || lint.exitCode() != 0) return -1;
  return Seconds(t);
}

// Seconds against the bare pass's, both beside their ratio: a ratio taken while the host runs
// slowly shows as one.
std::string AgainstBare(double seconds, double bareSeconds) {
  char text[128];
  std::snprintf(text, sizeof text, "%.3f s against the bare pass's %.3f s: %.2fx", seconds, bareSeconds,
                bareSeconds > 0 ? seconds / bareSeconds : 0.0);
  return text;
}

// The open's goals against the bare pass, by the CPUs it may use (on two, and on thirteen or more;
// none in between), each ratio beside the seconds it is made of.
void PrintOpenGoals(double bare, double bareCpu, double open, double openCpu, double peakPerByte) {
  const unsigned cpus = mr::com::UsableCpuCount();
  const bool few = cpus <= 2, many = cpus >= 13;
  auto line = [](const char* what, double seconds, double bareSeconds, double goal) {
    const double ratio = bareSeconds > 0 ? seconds / bareSeconds : 0.0;
    std::printf("  %-10s %s", what, AgainstBare(seconds, bareSeconds).c_str());
    if (goal > 0) std::printf("  goal at most %.2fx: %s", goal, ratio <= goal ? "met" : "missed");
    std::printf("\n");
  };
  std::printf("the open on %u CPUs%s\n", cpus, few || many ? "" : " (its goals are set for 2 and for 13 or more CPUs)");
  line("wall clock", open, bare, few ? 0.85 : many ? 0.5 : 0.0);
  line("CPU", openCpu, bareCpu, few ? 1.35 : many ? 1.6 : 0.0);
  std::printf("  %-10s %.2fx the files  goal at most 1.90x: %s\n", "peak", peakPerByte, peakPerByte <= 1.9 ? "met" : "missed");
}

// --save-one: one element deleted and the workspace saved in place, on a copy of it.
int SaveOne(const QString& mcfPath, const QString& elementPath) {
  QTemporaryDir copy;
  const QString from = QFileInfo(mcfPath).absolutePath();
  if (QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from + QStringLiteral("/."), copy.path()}) != 0) {
    std::fprintf(stderr, "the workspace could not be copied\n");
    return 1;
  }
  const QString mcf = copy.filePath(QFileInfo(mcfPath).fileName());
  InitImex();
  auto model = mr::objsrv::Model::Create();
  if (FAILED(model->Open(mcf, QString(), 0))) {
    std::fprintf(stderr, "open through the object server failed\n");
    return 1;
  }
  mr::com::ComPtr<mr::objsrv::IElement> e;
  if (model->FindByPath(elementPath, &e) != S_OK) {
    std::fprintf(stderr, "no element %s\n", qPrintable(elementPath));
    return 1;
  }
  std::vector<QByteArray> before;
  for (int i = 0; i < model->DocumentCount(); ++i) before.push_back(FileBytes(model->DocumentPath(i)));
  if (FAILED(e->Delete())) {
    std::fprintf(stderr, "the delete was refused\n");
    return 1;
  }
  e = nullptr;
  ResetPeak();
  const double rssAtSave = HighWaterBytes();
  QElapsedTimer t;
  t.start();
  if (FAILED(model->Save())) {
    std::fprintf(stderr, "the save failed\n");
    return 1;
  }
  const double save = Seconds(t);
  const double extra = HighWaterBytes() - rssAtSave;
  for (int i = 0; i < model->DocumentCount(); ++i) {
    const QByteArray after = FileBytes(model->DocumentPath(i));
    if (after == before[static_cast<std::size_t>(i)]) continue;
    const QByteArray& old = before[static_cast<std::size_t>(i)];
    qsizetype head = 0, tail = 0;
    while (head < after.size() && after[head] == old[head]) ++head;
    while (tail < after.size() - head && after[after.size() - 1 - tail] == old[old.size() - 1 - tail]) ++tail;
    // The common head may have eaten the removed markup's "<": move it back.
    while (head > 0 && tail + head < old.size() && old[head - 1] == old[old.size() - tail - 1] && old[head] != '<') {
      --head;
      ++tail;
    }
    const QByteArray removed = old.mid(head, old.size() - head - tail);
    const QByteArray added = after.mid(head, after.size() - head - tail);
    // The element's markup alone, or with the blanks and the line end of the line it stood on.
    const QByteArray markup = removed.trimmed();
    const bool element = added.isEmpty() && markup.startsWith('<') && markup.endsWith('>');
    const qsizetype lead = element ? removed.indexOf(markup) : 0;
    const qsizetype lineEnds = element ? removed.left(lead).count('\n') + removed.mid(lead + markup.size()).count('\n') : 0;
    const char* what = !element          ? "more than the element"
                       : lineEnds == 0   ? "only the element's markup"
                       : lineEnds == 1   ? "the element's markup and its line"
                                         : "the element's markup and blank lines beside it";
    if (!element)
      std::printf("taken out: %s...%s\nput in: \"%s\"\n", removed.left(80).constData(), removed.right(80).constData(),
                  added.left(200).constData());
    const double bare = BarePass({model->DocumentPath(i)});
    std::printf("changed file %s: %.1f MB; %lld bytes taken out (%s)\n", qPrintable(QFileInfo(model->DocumentPath(i)).fileName()),
                old.size() / 1e6, static_cast<long long>(removed.size()), what);
    std::printf("bare streaming parse of it (xmllint --stream): %.3f s\n", bare);
    std::printf("save in place after one delete: %s; extra peak %.1f MB (%.2fx the file)\n",
                AgainstBare(save, bare).c_str(), extra / 1e6, extra / static_cast<double>(old.size()));
  }
  return 0;
}

// An exit code when the arguments are off (or ask for help), else -1.
int CheckArguments(const QStringList& args, const char* usage) {
  if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
    std::printf("%s", usage);
    return 0;
  }
  // The workspace comes first; an option there (a mistyped flag) is no path.
  if (args.size() < 2 || args[1].startsWith(u'-')) {
    std::fprintf(stderr, "%s", usage);
    return 1;
  }
  const QStringList known{QStringLiteral("--check"), QStringLiteral("--open-only"), QStringLiteral("--no-bare"),
                          QStringLiteral("--two-cores"), QStringLiteral("--save-one")};
  for (qsizetype i = 2; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--save-one")) {
      if (++i >= args.size()) {
        std::fprintf(stderr, "--save-one takes the path of an element\n%s", usage);
        return 1;
      }
    } else if (!known.contains(args[i])) {
      std::fprintf(stderr, "unknown argument \"%s\"\n%s", qPrintable(args[i]), usage);
      return 1;
    }
  }
  return -1;
}

// The process on the first two usable CPUs; false when two could not be had.
bool OnTwoCores() {
  cpu_set_t usable, two;
  CPU_ZERO(&two);
  if (sched_getaffinity(0, sizeof usable, &usable) == 0)
    for (int c = 0, taken = 0; c < CPU_SETSIZE && taken < 2; ++c)
      if (CPU_ISSET(c, &usable)) {
        CPU_SET(c, &two);
        ++taken;
      }
  if (CPU_COUNT(&two) != 2 || sched_setaffinity(0, sizeof two, &two) != 0) {
    std::fprintf(stderr, "two CPUs could not be had\n");
    return false;
  }
  std::printf("on two CPUs\n");
  return true;
}

// --open-only: the object-server open alone, against the bare pass unless noBare.
int TimeOpenAlone(const QString& mcfPath, const QStringList& files, qint64 bytes, double rssBefore, bool noBare) {
  // The bare pass first (a process of its own: its memory is not this one's); left out when
  // the open alone is timed from outside, against the bare pass timed alike.
  const double bare = noBare ? 0.0 : BarePass(files);
  const double bareCpu = CpuSeconds(RUSAGE_CHILDREN);
  if (bare < 0) {
    std::fprintf(stderr, "xmllint failed\n");
    return 1;
  }
  InitImex();
  auto model = mr::objsrv::Model::Create();
  OpenTimes times;
  if (!OpenTimed(*model, mcfPath, &times)) return 1;
  const double open = times.wall, openCpu = times.cpu, openSys = times.system;
  if (!noBare)
    std::printf("bare streaming parse (xmllint --stream): %.2f s, CPU %.2f s (system %.2f s)\n", bare, bareCpu,
                SystemSeconds(RUSAGE_CHILDREN));
  std::printf("object server open: %.2f s, CPU %.2f s (system %.2f s); %zu elements; model %.1f MB\n", open,
              openCpu, openSys, model->ElementCount(), model->MemoryBytes() / 1e6);
  // The open's own: above what the process held before it (its libraries and this bench); the
  // whole process's peak beside it.
  std::printf("peak RSS %.1f MB above the start (%.2fx files, %.0f bytes per element); whole process %.1f MB (%.2fx files)\n",
              (PeakRssBytes() - rssBefore) / 1e6, (PeakRssBytes() - rssBefore) / static_cast<double>(bytes),
              (PeakRssBytes() - rssBefore) / static_cast<double>(std::max<std::size_t>(1, model->ElementCount())),
              PeakRssBytes() / 1e6, PeakRssBytes() / static_cast<double>(bytes));
  if (!noBare) PrintOpenGoals(bare, bareCpu, open, openCpu, (PeakRssBytes() - rssBefore) / static_cast<double>(bytes));
  return 0;
}

// The bare streaming parse, its wall clock and CPU; false when xmllint failed.
bool TimeBareParse(const QStringList& files, double* bare, double* bareCpu) {
  QElapsedTimer t;
  t.start();
  QProcess lint;
  lint.start(QStringLiteral("xmllint"), QStringList{QStringLiteral("--stream"), QStringLiteral("--noout")} + files);
  if (!lint.waitForFinished(-1) || lint.exitCode() != 0) {
    std::fprintf(stderr, "xmllint failed: %s\n", lint.readAllStandardError().constData());
    return false;
  }
  *bare = Seconds(t);
  *bareCpu = CpuSeconds(RUSAGE_CHILDREN);
  return true;
}

// The reader's loads (one thread, and the workspace's files in parallel) and the writer's save of
// every file into out, byte for byte, with --check the schema validation, against the bare pass.
int TimeReadAndWrite(const QString& mcfPath, const QStringList& files, qint64 bytes, double rssBefore, double bare,
                     double bareCpu, bool check, const QTemporaryDir& out) {
  QElapsedTimer t;
  ReadError err;
  // One thread, like the bare pass.
  double serial = 0;
  {
    t.start();
    for (const QString& f : files) {
      std::vector<LoadedDocument> one;
      if (!LoadArxmlFiles({f}, &one, &err)) {
        std::fprintf(stderr, "%s\n", qPrintable(err.Text()));
        return 1;
      }
    }
    serial = Seconds(t);
  }

  t.restart();
  LoadedWorkspace ws;
  if (!LoadWorkspace(mcfPath, &ws, &err)) {
    std::fprintf(stderr, "%s\n", qPrintable(err.Text()));
    return 1;
  }
  const double load = Seconds(t);
  const double rssLoaded = PeakRssBytes();
  std::size_t treeBytes = 0, nodes = 0;
  for (const LoadedDocument& d : ws.documents) {
    treeBytes += d.tree->MemoryBytes();
    nodes += d.tree->NodeCount();
  }

  // Save everything (as after marking every document modified), into a scratch folder, each
  // file in its own form as a save writes it (unchanged content copied from the file read).
  t.restart();
  for (const LoadedDocument& d : ws.documents) {
    QString werr;
    const std::string text = WriteArxmlInItsForm(*d.tree, d.path);
    if (!WriteFileAtomically(out.filePath(QFileInfo(d.path).fileName()), text.data(), text.size(), &werr)) {
      std::fprintf(stderr, "%s\n", qPrintable(werr));
      return 1;
    }
  }
  const double save = Seconds(t);

  // Every file comes back byte for byte.
  std::size_t differing = 0;
  for (const LoadedDocument& d : ws.documents) {
    QFile a(d.path), b(out.filePath(QFileInfo(d.path).fileName()));
    if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll()) ++differing;
  }

  std::printf("bare streaming parse (xmllint --stream): %.3f s, CPU %.3f s\n", bare, bareCpu);
  std::printf("load, one thread:  %s\n", AgainstBare(serial, bare).c_str());
  std::printf("load, workspace:   %s (files in parallel)\n", AgainstBare(load, bare).c_str());
  std::printf("save, all files:   %s\n", AgainstBare(save, bare).c_str());
  std::printf("memory: %zu nodes, trees %.1f MB (%.2fx files), peak RSS %.1f MB above the start (%.2fx files)\n", nodes,
              treeBytes / 1e6, static_cast<double>(treeBytes) / static_cast<double>(bytes), (rssLoaded - rssBefore) / 1e6,
              (rssLoaded - rssBefore) / static_cast<double>(bytes));
  std::printf("files not byte-identical after save: %zu\n", differing);

  if (check) {
    // The schema validator over the trees in memory, one thread, beside the bare streaming parse
    // of the same files (the goal: at most 0.3x).
    std::size_t issues = 0;
    t.restart();
    for (const LoadedDocument& d : ws.documents) {
      for (const SchemaIssue& i : CheckAgainstSchema(*d.tree, d.version->bit)) {
        if (issues++ < 20) std::printf("%s: %s\n", qPrintable(d.path), qPrintable(i.text));
      }
    }
    const double validate = Seconds(t);
    std::printf("schema issues: %zu\n", issues);
    std::printf("schema validation: %s\n", AgainstBare(validate, bare).c_str());
  }
  return 0;
}

// The whole open through the object server (reading plus indexing the model), a save of the
// unchanged workspace (which writes nothing) and a save as into another folder.
int TimeObjectServer(const QString& mcfPath, qint64 bytes, double rssBefore, double bare, double bareCpu) {
  QElapsedTimer t;
  InitImex();
  auto model = mr::objsrv::Model::Create();
  OpenTimes times;
  if (!OpenTimed(*model, mcfPath, &times)) return 1;
  const double open = times.wall, openCpu = times.cpu;
  std::printf("object server open CPU: %s\n", AgainstBare(openCpu, bareCpu).c_str());
  t.start();
  model->Save();
  const double unchanged = Seconds(t);
  std::printf("object server open: %s; %zu elements; model %.1f MB\n", AgainstBare(open, bare).c_str(),
              model->ElementCount(), model->MemoryBytes() / 1e6);
  std::printf("save unchanged:     %.3f s (nothing written)\n", unchanged);
  // Save as into another folder: every file is written, each spliced from the bytes it was
  // read from.
  QTemporaryDir copy;
  const double peakBeforeSaveAs = PeakRssBytes();
  t.restart();
  if (FAILED(model->SaveAs(copy.filePath(QFileInfo(mcfPath).fileName())))) {
    std::fprintf(stderr, "save as through the object server failed\n");
    return 1;
  }
  const double saveAs = Seconds(t);
  std::printf("save as, all files: %s; peak RSS %.1f MB more\n", AgainstBare(saveAs, bare).c_str(),
              (PeakRssBytes() - peakBeforeSaveAs) / 1e6);
  std::printf("peak RSS overall %.1f MB above the start (%.2fx files, %.0f bytes per element); whole process %.1f MB\n",
              (PeakRssBytes() - rssBefore) / 1e6, (PeakRssBytes() - rssBefore) / static_cast<double>(bytes),
              (PeakRssBytes() - rssBefore) / static_cast<double>(std::max<std::size_t>(1, model->ElementCount())),
              PeakRssBytes() / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const char* usage = "usage: imex_bench <workspace.mcf> [--check] [--open-only [--no-bare]] [--two-cores] [--save-one PATH]\n";
  if (const int code = CheckArguments(args, usage); code >= 0) return code;
  const QString mcfPath = QFileInfo(args[1]).absoluteFilePath();
  if (const qsizetype at = args.indexOf(QStringLiteral("--save-one")); at > 0 && at + 1 < args.size())
    return SaveOne(mcfPath, args[at + 1]);
  const bool check = args.contains(QStringLiteral("--check"));
  const bool openOnly = args.contains(QStringLiteral("--open-only"));
  if (args.contains(QStringLiteral("--two-cores")) && !OnTwoCores()) return 1;
  const double rssBefore = PeakRssBytes();

  McfFile mcf;
  ReadError err;
  if (!ReadMcfFile(mcfPath, &mcf, &err)) {
    std::fprintf(stderr, "%s\n", qPrintable(err.Text()));
    return 1;
  }
  QStringList files;
  qint64 bytes = 0;
  for (const McfFileRef& r : mcf.fileRefs) {
    files << ResolveMcfPath(mcfPath, r.arxml);
    bytes += QFileInfo(files.last()).size();
  }
  std::printf("workspace: %lld files, %.1f MB\n", static_cast<long long>(files.size()), bytes / 1e6);
  if (openOnly) return TimeOpenAlone(mcfPath, files, bytes, rssBefore, args.contains(QStringLiteral("--no-bare")));

  double bare = 0, bareCpu = 0;
  if (!TimeBareParse(files, &bare, &bareCpu)) return 1;
  // The scratch folder of the writer's files, kept until the bench ends.
  QTemporaryDir out;
  if (const int code = TimeReadAndWrite(mcfPath, files, bytes, rssBefore, bare, bareCpu, check, out); code != 0)
    return code;
  return TimeObjectServer(mcfPath, bytes, rssBefore, bare, bareCpu);
}
