// The settings store's parse of 8,000 and 80,000 keys (one section per 100 keys, as workspaces
// with many settings sets hold them): the time per key stays the same, so ten times the keys
// take about ten times as long. Prints the ratio after the Google Benchmark table.
// Then the section-heavy shape (400,000 sections of one key each, about 7.8 MB; its parse is in
// the table too): the settings read's bytes per second beside the workspace file reader's on a .mcf of about the same size,
// and the checker as users run it (MRWspChecker -d WS.mcf -m COMPONENT on the sample workspace),
// with that settings file and without it: its time and the peak memory the file adds to the
// whole process, in bytes per byte of the file.
//   settings_bench [Google Benchmark flags] [--rounds N]   (default 5 rounds)
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/measured_run.h"
#include "console/console_workspace.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/persistence.h"
#include "platform/imex/settings_store.h"
#include "platform/imex/workspace_io.h"
#include "platform/xml/doctree.h"

namespace {

QByteArray SettingsText(int keys) {
  QByteArray s;
  for (int i = 0; i < keys; ++i) {
    if (i % 100 == 0) s += "[Set" + QByteArray::number(i / 100) + "]\r\n";
    s += "Option" + QByteArray::number(i) + "=Value of option " + QByteArray::number(i) + "\r\n";
  }
  return s;
}

void BM_ParseSettings(benchmark::State& state) {
  const QByteArray text = SettingsText(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    mr::imex::SettingsStore store;
    store.Parse(text);
    benchmark::DoNotOptimize(store);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParseSettings)->Arg(8000)->Arg(80000)->Arg(160000)->Unit(benchmark::kMillisecond);

// The section-heavy shape the checker was measured on: 400,000 sections of one key each.
constexpr int kHeavySections = 400000;
QByteArray SectionHeavyText() {
  QByteArray text;
  text.reserve(kHeavySections * 20);
  for (int i = 0; i < kHeavySections; ++i) {
    const QByteArray n = QByteArray::number(i);
    text += "[S" + n + "]\nK=V" + n + "\n";
  }
  return text;
}

void BM_ParseSectionHeavy(benchmark::State& state) {
  const QByteArray text = SectionHeavyText();
  for (auto _ : state) {
    mr::imex::SettingsStore store;
    store.Parse(text);
    benchmark::DoNotOptimize(store);
  }
  state.SetBytesProcessed(state.iterations() * text.size());
}
BENCHMARK(BM_ParseSectionHeavy)->Unit(benchmark::kMillisecond);

// The resident set now (kB), from /proc/self/statm.
long ResidentKb() {
  QFile f(QStringLiteral("/proc/self/statm"));
  if (!f.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = f.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

double ParseSeconds(int keys) {
  const QByteArray text = SettingsText(keys);
  double best = 1e9;
  for (int run = 0; run < 5; ++run) {
    QElapsedTimer t;
    t.start();
    mr::imex::SettingsStore store;
    store.Parse(text);
    best = std::min(best, static_cast<double>(t.nsecsElapsed()) / 1e9);
  }
  return best;
}

// The memory a store takes for a file of many small sections (400,000 of one key each, about
// 5.5 MB), as the growth of the process's resident set while it parses, against the file's size.
void ReportManySectionsMemory() {
  QByteArray text;
  for (int i = 0; i < 400000; ++i) text += "[S" + QByteArray::number(i) + "]\nK=" + QByteArray::number(i) + "\n";
  const long before = ResidentKb();
  {
    mr::imex::SettingsStore store;
    store.Parse(text);
    const long during = ResidentKb();
    std::printf("settings store of 400,000 sections: file %.1f MB, store %.1f MB (%.1f times the file)\n",
                static_cast<double>(text.size()) / 1e6, static_cast<double>(during - before) * 1024.0 / 1e6,
                static_cast<double>(during - before) * 1024.0 / static_cast<double>(text.size()));
  }
}

// A workspace file of about `bytes` bytes: its document type and as many file entries as it
// takes, each naming a file of its own, as the workspace file reader meets them.
QByteArray McfTextOf(qsizetype bytes) {
  mr::imex::McfFile mcf;
  mcf.arSchema = QStringLiteral("431");
  mcf.name = QStringLiteral("Big");
  const auto withFiles = [&](qsizetype count) {
    mcf.fileRefs.clear();
    for (qsizetype i = 0; i < count; ++i) {
      mr::imex::McfFileRef ref;
      ref.arxml = QStringLiteral("Packages/Package%1.arxml").arg(i, 6, 10, QLatin1Char('0'));
      ref.rootItem = QStringLiteral("PACKAGE");
      mcf.fileRefs.push_back(ref);
    }
    return mr::imex::WriteMcf(mcf);
  };
  const qsizetype head = withFiles(0).size(), perFile = (withFiles(1000).size() - head) / 1000;
  return withFiles((bytes - head) / perFile + 1);
}

// The wall clock of one run of f, in seconds.
template <class F>
double SecondsOf(F f) {
  QElapsedTimer t;
  t.start();
  f();
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Bytes per second of each round, median and spread.
bench::Spread RatesOf(qsizetype bytes, const std::vector<double>& seconds) {
  std::vector<double> rates;
  for (double s : seconds) rates.push_back(static_cast<double>(bytes) / s / 1e6);
  return bench::SpreadOf(rates);
}

void PrintRate(const char* what, const bench::Spread& s) {
  std::printf("  %-52s %7.1f MB/s  (%.1f - %.1f)\n", what, s.median, s.least, s.greatest);
}

// The settings read beside the workspace file reader's, both from memory, a round of each in turn.
void ReportSectionHeavyRead(const QByteArray& settings, int rounds) {
  const QByteArray mcf = McfTextOf(settings.size());
  std::vector<double> parse, open, mcfRead;
  for (int r = 0; r < rounds; ++r) {
    parse.push_back(SecondsOf([&] {
      mr::imex::SettingsStore store;
      store.Parse(settings);
      benchmark::DoNotOptimize(store);
    }));
    // What an open of the workspace does with the file's bytes: the store, the hash of its text
    // and the model's tree of it.
    open.push_back(SecondsOf([&] {
      mr::imex::SettingsStore store;
      store.Parse(settings);
      QByteArray hash = store.SerializedHash();
      mr::xml::DocTree tree;
      mr::imex::SettingsToTree(store, tree);
      benchmark::DoNotOptimize(hash);
      benchmark::DoNotOptimize(tree);
    }));
    mcfRead.push_back(SecondsOf([&] {
      mr::imex::McfFile m;
      mr::imex::ReadError error;
      if (!mr::imex::ReadMcfMemory(mcf, QStringLiteral("Big.mcf"), &m, &error))
        std::fprintf(stderr, "the workspace file is not read: %s\n", qPrintable(error.Text()));
    }));
  }
  std::printf("\nsection-heavy shape: %s sections of one key (%.1f MB), %d rounds, median (least - greatest):\n",
              qPrintable(QLocale(QLocale::English).toString(kHeavySections)), static_cast<double>(settings.size()) / 1e6, rounds);
  PrintRate("settings parse (the store)", RatesOf(settings.size(), parse));
  PrintRate("settings read as an open does it (store, hash, tree)", RatesOf(settings.size(), open));
  const QString mcfLabel = QStringLiteral(".mcf read (%1 MB, its document type checked)").arg(static_cast<double>(mcf.size()) / 1e6, 0, 'f', 1);
  PrintRate(qPrintable(mcfLabel), RatesOf(mcf.size(), mcfRead));
}

// Run as `settings_bench --peak-of PROGRAM ARGS...`: runs the program (its output to /dev/null)
// and prints its peak resident set in KiB, its wall clock in seconds and its exit code. A child
// of this large process would inherit its peak (the kernel carries the peak of the process that
// starts a program over into it), so the checker is started from this small one.
int PeakOf(char** argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) return 1;
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) dup2(null, 1);
    execv(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%ld %.6f %d\n", usage.ru_maxrss, seconds, WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  return 0;
}

// The checker run through PeakOf.
bench::Measure RunChecker(const QStringList& args, const QString& resultFile) {
  bench::Measure m;
  const bench::Measure helper = bench::RunMeasured(QCoreApplication::applicationFilePath(),
                                                   QStringList{QStringLiteral("--peak-of")} + args, false, resultFile);
  QFile f(resultFile);
  if (helper.exitCode != 0 || !f.open(QIODevice::ReadOnly)) return m;
  const QList<QByteArray> fields = f.readAll().trimmed().split(' ');
  if (fields.size() != 3) return m;
  m.peakKb = fields[0].toLong();
  m.seconds = fields[1].toDouble();
  m.exitCode = fields[2].toInt();
  return m;
}

// The checker as users run it on the sample workspace, with the section-heavy settings file and
// with the sample's own, a run of each in turn: the file's cost is the difference of the two.
void ReportChecker(const QByteArray& settings, int rounds) {
  QTemporaryDir dir;
  const QDir samples(QStringLiteral(MR_SOURCE_DIR "/samples"));
  const QStringList files = samples.entryList({QStringLiteral("*.mcf"), QStringLiteral("*.arxml"), QStringLiteral("*.ini")}, QDir::Files);
  QString mcf[2];
  for (int i = 0; i < 2; ++i) {
    const QString to = QDir(dir.path()).filePath(i ? QStringLiteral("heavy") : QStringLiteral("plain"));
    QDir().mkpath(to);
    for (const QString& f : files) QFile::copy(samples.filePath(f), QDir(to).filePath(f));
    for (const QString& f : files)
      if (f.endsWith(QLatin1String(".mcf"))) mcf[i] = QDir(to).filePath(f);
  }
  ConsoleWorkspace ws;
  QString error;
  if (mcf[0].isEmpty() || !ws.LoadConfiguration(mcf[0], &error) || ws.ComponentTypes().isEmpty()) {
    std::fprintf(stderr, "no sample workspace with a component type to check: %s\n", qPrintable(error));
    return;
  }
  const QString component = ws.ComponentTypes().first().ShortName();
  const mr::imex::McfFile described = [&] {
    mr::imex::McfFile m;
    mr::imex::ReadError e;
    mr::imex::ReadMcfFile(mcf[1], &m, &e);
    return m;
  }();
  const QString settingsPath = mr::imex::SettingsStorePath(mcf[1], described);
  QFile out(settingsPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(settings) != settings.size()) {
    std::fprintf(stderr, "%s cannot be written\n", qPrintable(settingsPath));
    return;
  }
  out.close();
  const QString checker = QStringLiteral(MR_BINARY_DIR "/bin/MRWspChecker");
  std::vector<double> seconds[2], peakMiB[2], perByte;
  int exitCode[2] = {0, 0};
  for (int r = 0; r < rounds; ++r) {
    bench::Measure m[2];
    for (int i = 0; i < 2; ++i) {
      m[i] = RunChecker({checker, QStringLiteral("-d"), mcf[i], QStringLiteral("-m"), component}, QDir(dir.path()).filePath(QStringLiteral("run.txt")));
      seconds[i].push_back(m[i].seconds);
      peakMiB[i].push_back(static_cast<double>(m[i].peakKb) / 1024.0);
      if (m[i].exitCode != 0) exitCode[i] = m[i].exitCode;
    }
    perByte.push_back(static_cast<double>(m[1].peakKb - m[0].peakKb) * 1024.0 / static_cast<double>(settings.size()));
  }
  std::printf("\nMRWspChecker -d WS.mcf -m %s on the sample workspace, %d rounds, median (least - greatest):\n",
              qPrintable(component), rounds);
  const char* label[2] = {"with its own settings file", "with the section-heavy settings file"};
  for (int i = 0; i < 2; ++i) {
    const bench::Spread t = bench::SpreadOf(seconds[i]), p = bench::SpreadOf(peakMiB[i]);
    std::printf("  %-40s %6.3f s (%.3f - %.3f)  peak %6.1f MiB (%.1f - %.1f)", label[i], t.median, t.least, t.greatest,
                p.median, p.least, p.greatest);
    if (exitCode[i] != 0) std::printf("  exit %d", exitCode[i]);
    std::printf("\n");
  }
  const bench::Spread b = bench::SpreadOf(perByte);
  std::printf("  the settings file's cost to the whole process: %.1f bytes per byte of the file (%.1f - %.1f)\n", b.median,
              b.least, b.greatest);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 && std::string(argv[1]) == "--peak-of") return PeakOf(argv + 2);
  benchmark::Initialize(&argc, argv);
  QCoreApplication app(argc, argv);
  int rounds = 5;
  if (const QStringList args = app.arguments().mid(1); !args.isEmpty()) {
    bool ok = args.size() == 2 && args[0] == QLatin1String("--rounds");
    if (ok) rounds = args[1].toInt(&ok);
    if (!ok || rounds < 1) {
      std::fprintf(stderr, "usage: settings_bench [Google Benchmark flags] [--rounds N]\n");
      return 1;
    }
  }
  benchmark::RunSpecifiedBenchmarks();
  const double small = ParseSeconds(8000), large = ParseSeconds(80000), larger = ParseSeconds(160000);
  // Past the caches (a few tens of thousands of keys) each key costs more; from there on the
  // time grows with the keys.
  std::printf("settings parse: 8,000 keys %.1f ms, 80,000 keys %.1f ms (ratio %.1f), 160,000 keys %.1f ms (ratio to "
              "80,000: %.1f, linear: 2)\n",
              small * 1e3, large * 1e3, large / small, larger * 1e3, larger / large);
  ReportManySectionsMemory();
  const QByteArray heavy = SectionHeavyText();
  ReportSectionHeavyRead(heavy, rounds);
  ReportChecker(heavy, rounds);
  return 0;
}
