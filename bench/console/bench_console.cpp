// Times MRWspChecker and `MRSwcGen -g c -g i` on the big workspace that
// scripts/make-big-workspace writes, with the peak memory of each run; MRSwcGen runs for a
// growing number of component types to show the cost per component type.
//   bench_console [WORKSPACE.mcf | --scale S] [--rounds N]   (default: a new workspace at scale 1, 5 rounds)
// The whole-program time includes the load; the per-component figure of a run is the difference
// to the one-component run divided by the extra components. The one-component run takes seconds
// and varies more from run to run than a thousand component types add, so every size runs once a
// round, the sizes of a round one after the other: each round's growth is taken against the
// one-component run of the same round, and the summary gives the median of the rounds with their
// spread. Beyond 1,000 component types a run's growth is also taken against the 1,000-component
// run of its round: the time per further component type once the load and the fixed costs are
// behind (goal: at most kFurtherGoalMs). From 1,000 component types on, the first round also runs
// again into the folder it filled, as it is and with every header changed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "bench/common/measured_run.h"

#include "console/console_workspace.h"

namespace {

using bench::Measure;
using bench::RunMeasured;
using bench::Spread;
using bench::SpreadOf;

// The time each further component type may add beyond 1,000 of them.
constexpr double kFurtherGoalMs = 0.2;
constexpr qsizetype kFurtherFrom = 1000;
// Contract headers alone go to a folder per component type, each made by a generator run of its
// own: so many component types show that run's cost (its start, its look around its folder).
constexpr qsizetype kHeadersAlone = 200;

void Print(const char* what, const Measure& m, int count = 0) {
  std::printf("%-44s %9.3f s  CPU %8.3f s  %8ld KiB peak", what, m.seconds, m.cpuSeconds, m.peakKb);
  if (m.processes > 1) std::printf(" (%d processes: %ld KiB their peaks together)", m.processes, m.sumPeakKb);
  std::printf("  exit %d", m.exitCode);
  if (count > 0) std::printf("  %7.2f ms per component type", 1000.0 * m.seconds / count);
  std::printf("\n");
}

// The peaks of a run's processes added up against those of the one-component run (goal at
// 20,000 component types: at most kSumGoal), both figures beside the ratio.
constexpr double kSumGoal = 1.3;
constexpr qsizetype kSumGoalAt = 20000;
void PrintSum(const Measure& m, const Measure& one, qsizetype n) {
  if (m.sumPeakKb <= 0 || one.sumPeakKb <= 0) return;
  const double ratio = double(m.sumPeakKb) / double(one.sumPeakKb);
  std::printf("  the peaks of its processes together %ld KiB against the one-component run's %ld KiB: %.2fx", m.sumPeakKb,
              one.sumPeakKb, ratio);
  if (n >= kSumGoalAt) std::printf(" (goal at most %.1fx: %s)", kSumGoal, ratio <= kSumGoal ? "met" : "missed");
  std::printf("\n");
}

// A larger run that took less time than a smaller one: the host's load moved the times more than
// the components cost, so the round gives no growth figure (a negative one would be no figure).
void NotMeasured(qsizetype n, qsizetype against) {
  std::printf("  no growth figure: the %lld-component run took less time than the %lld-component run "
              "(the host's load moved the times)\n",
              qint64(n), qint64(against));
}

// What the rounds run on, and what they measured.
struct Bench {
  QString mcf, bin;
  QStringList names, xmllint;
  QList<qsizetype> counts;
  int rounds = 5;
  std::vector<double> bareTimes, checkerTimes;
  // By count: each round's time, growth per further component type (ms) and peak ratio.
  std::vector<std::vector<double>> times, growth, peaks, sums, largestKb, sumKb;
  // By count above kFurtherFrom: each round's time per further component type beyond kFurtherFrom (ms).
  std::vector<std::vector<double>> further;
  std::vector<double> headersAlone;  // ms per component type beyond the first, contract headers alone
};

// The rounds from --rounds (taken out of the arguments); 0 when it is not a whole number above 0.
int RoundsOf(QStringList& args) {
  int rounds = 5;
  if (const qsizetype at = args.indexOf(u"--rounds"_qs); at >= 0) {
    bool ok = false;
    rounds = at + 1 < args.size() ? args[at + 1].toInt(&ok) : 0;
    if (!ok || rounds < 1) return 0;
    args.remove(at, 2);
  }
  return rounds;
}

// 1, 100, 1,000, 10,000 and 20,000 component types, as far as the workspace has them, and all of them.
QList<qsizetype> CountsToRun(const QStringList& names) {
  QList<qsizetype> counts;
  // The names go in one argument, which the kernel takes up to 128 KB long (the names of
  // make-big-workspace --short-names fit for 20,000 component types).
  constexpr qsizetype kLongestArgument = 128 * 1024 - 1;
  for (qsizetype n : {qsizetype(1), qsizetype(100), qsizetype(1000), qsizetype(10000), kSumGoalAt, names.size()}) {
    if (n > names.size() || counts.contains(n)) continue;
    if (const qsizetype bytes = names.mid(0, n).join(u';').toLocal8Bit().size(); bytes > kLongestArgument) {
      std::printf("not run: the names of %lld component types take %lld bytes, more than one argument holds (128 KB; "
                  "make-big-workspace --short-names gives shorter ones)\n",
                  qint64(n), qint64(bytes));
      continue;
    }
    counts.append(n);
  }
  return counts;
}

// The generator on the first counts[c] component types in a round: its time, its growth against
// the round's one-component run (one) and beyond kFurtherFrom against the round's run of that
// many (from), and its peaks.
void RunSize(Bench& b, qsizetype c, int round, const Measure& bare, Measure& one, Measure& from) {
  const qsizetype n = b.counts[c];
  QTemporaryDir out;
  const QStringList run{u"-d"_qs, b.mcf, u"-m"_qs, b.names.mid(0, n).join(u';'), u"-g"_qs, u"c"_qs,
                        u"-g"_qs, u"i"_qs, u"-o"_qs, out.path()};
  const Measure m = RunMeasured(b.bin + u"MRSwcGen"_qs, run);
  const std::string label = "MRSwcGen -g c -g i, " + std::to_string(n) + " component types";
  Print(label.c_str(), m, int(n));
  if (m.exitCode != 0) {
    // A run that failed measured nothing: no time, growth or peak of it.
    std::printf("  the run failed (exit %d): no figure of it\n", m.exitCode);
    if (n == 1) one = Measure{};
    if (n == kFurtherFrom) from = Measure{};
    return;
  }
  b.times[std::size_t(c)].push_back(m.seconds);
  b.largestKb[std::size_t(c)].push_back(double(m.peakKb));
  b.sumKb[std::size_t(c)].push_back(double(m.sumPeakKb));
  if (n >= 1000 && round == 1) {
    // The same run again into the folder it filled: once as it is, once with every header
    // changed (a byte added), so that each must be replaced.
    Print("  again into the full folder", RunMeasured(b.bin + u"MRSwcGen"_qs, run));
    const QDir folder(out.path());
    for (const QString& h : folder.entryList({u"Rte_*.h"_qs}, QDir::Files)) {
      QFile f(folder.filePath(h));
      if (f.open(QIODevice::Append)) f.write("\n");
    }
    Print("  again, every header changed", RunMeasured(b.bin + u"MRSwcGen"_qs, run));
  }
  if (n == kFurtherFrom) from = m;
  if (n > kFurtherFrom && from.seconds > 0) {
    const double perFurther = 1000.0 * (m.seconds - from.seconds) / double(n - kFurtherFrom);
    if (perFurther < 0) {
      NotMeasured(n, kFurtherFrom);
    } else {
      std::printf("  %.3f ms per further component type beyond %lld (%.3f s against %.3f s; goal at most %.1f)\n",
                  perFurther, qint64(kFurtherFrom), m.seconds, from.seconds, kFurtherGoalMs);
      b.further[std::size_t(c)].push_back(perFurther);
    }
  }
  if (n == 1) {
    one = m;
    if (bare.seconds > 0)
      std::printf("  %.3f s against the bare pass's %.3f s: %.2fx\n", m.seconds, bare.seconds, m.seconds / bare.seconds);
  } else if (one.seconds > 0 && one.peakKb > 0) {
    // The growth: what each component type beyond the first adds against this round's
    // one-component run, and the peak beside that run's.
    const double perComponent = 1000.0 * (m.seconds - one.seconds) / double(n - 1);
    const double peak = double(m.peakKb) / double(one.peakKb);
    std::printf("  largest peak %ld KiB, %.2fx the one-component run's %ld KiB\n", m.peakKb, peak, one.peakKb);
    PrintSum(m, one, n);
    b.sums[std::size_t(c)].push_back(double(m.sumPeakKb) / double(std::max(1L, one.sumPeakKb)));
    b.peaks[std::size_t(c)].push_back(peak);
    if (perComponent < 0) {
      NotMeasured(n, 1);
    } else {
      std::printf("  %.3f ms per component type beyond the first (%.3f s against %.3f s)\n", perComponent, m.seconds,
                  one.seconds);
      b.growth[std::size_t(c)].push_back(perComponent);
    }
  }
}

// Contract headers alone for one and for kHeadersAlone component types, a generator run each.
void RunHeadersAlone(Bench& b) {
  const qsizetype n = std::min(kHeadersAlone, b.names.size());
  Measure alone[2];
  for (int k = 0; k < 2 && n > 1; ++k) {
    QTemporaryDir out;
    const qsizetype count = k == 0 ? 1 : n;
    alone[k] = RunMeasured(b.bin + u"MRSwcGen"_qs, {u"-d"_qs, b.mcf, u"-m"_qs, b.names.mid(0, count).join(u';'), u"-g"_qs,
                                                    u"c"_qs, u"-o"_qs, out.path()});
    const std::string label = "MRSwcGen -g c, " + std::to_string(count) + " component types";
    Print(label.c_str(), alone[k], int(count));
  }
  if (n > 1 && (alone[0].exitCode != 0 || alone[1].exitCode != 0)) {
    std::printf("  a run failed (exit %d, %d): no figure of them\n", alone[0].exitCode, alone[1].exitCode);
  } else if (n > 1) {
    const double per = 1000.0 * (alone[1].seconds - alone[0].seconds) / double(n - 1);
    if (per < 0) {
      NotMeasured(n, 1);
    } else {
      std::printf("  %.2f ms per component type beyond the first (a generator run each)\n", per);
      b.headersAlone.push_back(per);
    }
  }
}

// A round: the bare pass, the checker, the generator at every count, and contract headers alone.
void RunRound(Bench& b, int round) {
  std::printf("round %d\n", round);
  const Measure bare = RunMeasured(u"/usr/bin/xmllint"_qs, b.xmllint);
  Print("bare streaming pass (xmllint --stream)", bare);
  b.bareTimes.push_back(bare.seconds);
  const Measure checker =
      RunMeasured(b.bin + u"MRWspChecker"_qs, {u"-d"_qs, b.mcf, u"-er"_qs, u"-m"_qs, b.names.first()});
  Print("MRWspChecker -er -m <one component type>", checker);
  if (bare.seconds > 0)
    std::printf("  %.3f s against the bare pass's %.3f s: %.2fx; CPU %.3f s against %.3f s: %.2fx\n", checker.seconds,
                bare.seconds, checker.seconds / bare.seconds, checker.cpuSeconds, bare.cpuSeconds,
                bare.cpuSeconds > 0 ? checker.cpuSeconds / bare.cpuSeconds : 0.0);
  b.checkerTimes.push_back(checker.seconds);
  Measure one, from;
  for (qsizetype c = 0; c < b.counts.size(); ++c) RunSize(b, c, round, bare, one, from);
  RunHeadersAlone(b);
  std::printf("\n");
}

// The summary of the generator's rounds at counts[c].
void PrintSizeSummary(const Bench& b, qsizetype c) {
  const Spread t = SpreadOf(b.times[std::size_t(c)]);
  const std::string label = "MRSwcGen, " + std::to_string(b.counts[c]) + " component types";
  if (b.times[std::size_t(c)].empty()) {
    std::printf("%-44s failed in every round\n", label.c_str());
    return;
  }
  std::printf("%-44s %9.3f s  (%.3f - %.3f)\n", label.c_str(), t.median, t.least, t.greatest);
  const Spread largest = SpreadOf(b.largestKb[std::size_t(c)]), together = SpreadOf(b.sumKb[std::size_t(c)]);
  std::printf("  largest peak %.0f KiB (%.0f - %.0f), the peaks of its processes together %.0f KiB (%.0f - %.0f)\n",
              largest.median, largest.least, largest.greatest, together.median, together.least, together.greatest);
  if (!b.peaks[std::size_t(c)].empty()) {
    const Spread p = SpreadOf(b.peaks[std::size_t(c)]);
    std::printf("  largest peak %.2fx the one-component run's (%.2f - %.2f)\n", p.median, p.least, p.greatest);
    const Spread sum = SpreadOf(b.sums[std::size_t(c)]);
    std::printf("  the peaks of its processes together %.2fx the one-component run's (%.2f - %.2f)", sum.median, sum.least,
                sum.greatest);
    if (b.counts[c] >= kSumGoalAt) std::printf("; goal at most %.1fx: %s", kSumGoal, sum.median <= kSumGoal ? "met" : "missed");
    std::printf("\n");
  }
  if (!b.growth[std::size_t(c)].empty()) {
    const Spread g = SpreadOf(b.growth[std::size_t(c)]);
    std::printf("  %.3f ms per component type beyond the first (%.3f - %.3f) in %zu of %d rounds\n", g.median, g.least,
                g.greatest, b.growth[std::size_t(c)].size(), b.rounds);
  }
  // The least times are those the load disturbed least.
  if (c > 0 && !b.times[0].empty()) {
    const Spread base = SpreadOf(b.times[0]);
    if (t.least >= base.least)
      std::printf("  %.3f ms per component type beyond the first from the least times of both (%.3f s against %.3f s)\n",
                  1000.0 * (t.least - base.least) / double(b.counts[c] - 1), t.least, base.least);
    else
      NotMeasured(b.counts[c], 1);
  }
  if (b.further[std::size_t(c)].empty()) return;
  const Spread f = SpreadOf(b.further[std::size_t(c)]);
  std::printf("  %.3f ms per further component type beyond %lld (%.3f - %.3f) in %zu of %d rounds; goal at most %.1f: %s\n",
              f.median, qint64(kFurtherFrom), f.least, f.greatest, b.further[std::size_t(c)].size(), b.rounds,
              kFurtherGoalMs, f.median <= kFurtherGoalMs ? "met" : "missed");
}

void PrintSummary(const Bench& b) {
  const Spread bare = SpreadOf(b.bareTimes), checker = SpreadOf(b.checkerTimes);
  std::printf("summary over %d rounds: median (least - greatest)\n", b.rounds);
  std::printf("%-44s %9.3f s  (%.3f - %.3f)\n", "bare streaming pass (xmllint --stream)", bare.median, bare.least,
              bare.greatest);
  std::printf("%-44s %9.3f s  (%.3f - %.3f)\n", "MRWspChecker -er -m <one component type>", checker.median,
              checker.least, checker.greatest);
  for (qsizetype c = 0; c < b.counts.size(); ++c) PrintSizeSummary(b, c);
  if (!b.headersAlone.empty()) {
    const Spread h = SpreadOf(b.headersAlone);
    std::printf("MRSwcGen -g c, %lld component types: %.2f ms per component type beyond the first (%.2f - %.2f)\n",
                qint64(std::min(kHeadersAlone, b.names.size())), h.median, h.least, h.greatest);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QStringList args = app.arguments().mid(1);
  if (args.contains(u"--help"_qs) || args.contains(u"-h"_qs)) {
    std::printf("usage: bench_console [WORKSPACE.mcf | --scale S] [--rounds N]\n"
                "  (default: a new workspace at scale 1, 5 rounds)\n");
    return 0;
  }
  Bench b;
  b.rounds = RoundsOf(args);
  if (b.rounds == 0) {
    std::fprintf(stderr, "bench_console: --rounds takes a whole number above 0\n");
    return 1;
  }
  QTemporaryDir dir;
  b.mcf = bench::BenchWorkspace(args, dir);
  if (b.mcf.isEmpty()) {
    std::fprintf(stderr, "bench_console: no workspace to run on\n");
    return 1;
  }
  ConsoleWorkspace ws;
  QString error;
  if (!ws.LoadConfiguration(b.mcf, &error)) {
    std::fprintf(stderr, "bench_console: %s\n", qPrintable(error));
    return 1;
  }
  for (const ModelNode& c : ws.ComponentTypes())
    if (IsGeneratableComponentTypeTag(c.Tag())) b.names << c.ShortName();
  std::printf("workspace %s: %lld files, %lld component types to generate for; %d rounds\n\n", qPrintable(b.mcf),
              qint64(ws.Files().size()), qint64(b.names.size()), b.rounds);
  if (b.names.isEmpty()) return 1;
  b.bin = QStringLiteral(MR_BINARY_DIR "/bin/");
  // The practical limit: one bare streaming pass over the same files, once a round.
  b.xmllint = {u"--stream"_qs, u"--noout"_qs};
  for (const QString& f : ws.Files()) b.xmllint << f;
  b.counts = CountsToRun(b.names);
  const std::size_t sizes = std::size_t(b.counts.size());
  for (auto* byCount : {&b.times, &b.growth, &b.peaks, &b.sums, &b.largestKb, &b.sumKb, &b.further}) byCount->resize(sizes);
  for (int round = 1; round <= b.rounds; ++round) RunRound(b, round);
  PrintSummary(b);
  return 0;
}
