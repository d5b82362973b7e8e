// Times MRWspChecker and `MRSwcGen -g c -g i` on the big workspace that
// scripts/make-big-workspace writes, with the peak memory of each run; MRSwcGen runs for a
// growing number of component types to show the cost per component type.
//   bench_console [WORKSPACE.mcf | --scale S]     (default: a new workspace at scale 1)
// The whole-program time includes the load; the per-component figure of a run is best read as
// the difference to the one-component run divided by the extra components. From 1,000 component
// types on, the run is repeated into the folder it filled, as it is and with every header changed.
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

void Print(const char* what, const Measure& m, int count = 0) {
  std::printf("%-44s %9.3f s  %8ld KiB peak  exit %d", what, m.seconds, m.peakKb, m.exitCode);
  if (count > 0) std::printf("  %7.2f ms per component type", 1000.0 * m.seconds / count);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments().mid(1);
  QTemporaryDir dir;
  const QString mcf = bench::BenchWorkspace(args, dir);
  if (mcf.isEmpty()) {
    std::fprintf(stderr, "bench_console: the workspace could not be written\n");
    return 1;
  }
  ConsoleWorkspace ws;
  QString error;
  if (!ws.LoadConfiguration(mcf, &error)) {
    std::fprintf(stderr, "bench_console: %s\n", qPrintable(error));
    return 1;
  }
  QStringList names;
  for (const ModelNode& c : ws.ComponentTypes())
    if (IsGeneratableComponentTypeTag(c.Tag())) names << c.ShortName();
  std::printf("workspace %s: %lld files, %lld component types to generate for\n\n", qPrintable(mcf),
              qint64(ws.Files().size()), qint64(names.size()));
  if (names.isEmpty()) return 1;
  const QString bin = QStringLiteral(MR_BINARY_DIR "/bin/");
  // The practical limit: one bare streaming pass over the same files.
  QStringList xmllint{u"--stream"_qs, u"--noout"_qs};
  for (const QString& f : ws.Files()) xmllint << f;
  const Measure bare = RunMeasured(u"/usr/bin/xmllint"_qs, xmllint);
  Print("bare streaming pass (xmllint --stream)", bare);
  const Measure checker = RunMeasured(bin + u"MRWspChecker"_qs, {u"-d"_qs, mcf, u"-er"_qs, u"-m"_qs, names.first()});
  Print("MRWspChecker -er -m <one component type>", checker);
  if (bare.seconds > 0) std::printf("  %.2fx the bare pass\n", checker.seconds / bare.seconds);
  Measure one;
  // 1, 100, 1,000 and 10,000 component types, as far as the workspace has them, and all of them.
  QList<qsizetype> counts;
  for (qsizetype n : {qsizetype(1), qsizetype(100), qsizetype(1000), qsizetype(10000), names.size()})
    if (n <= names.size() && !counts.contains(n)) counts.append(n);
  for (qsizetype n : counts) {
    QTemporaryDir out;
    const Measure m = RunMeasured(bin + u"MRSwcGen"_qs, {u"-d"_qs, mcf, u"-m"_qs, names.mid(0, n).join(u';'), u"-g"_qs,
                                                         u"c"_qs, u"-g"_qs, u"i"_qs, u"-o"_qs, out.path()});
    const std::string label = "MRSwcGen -g c -g i, " + std::to_string(n) + " component types";
    Print(label.c_str(), m, int(n));
    if (n >= 1000) {
      // The same run again into the folder it filled: once as it is, once with every header
      // changed (a byte added), so that each must be replaced.
      const QStringList again{u"-d"_qs, mcf, u"-m"_qs, names.mid(0, n).join(u';'), u"-g"_qs, u"c"_qs,
                              u"-g"_qs, u"i"_qs, u"-o"_qs, out.path()};
      Print("  again into the full folder", RunMeasured(bin + u"MRSwcGen"_qs, again));
      const QDir folder(out.path());
      for (const QString& h : folder.entryList({u"Rte_*.h"_qs}, QDir::Files)) {
        QFile f(folder.filePath(h));
        if (f.open(QIODevice::Append)) f.write("\n");
      }
      Print("  again, every header changed", RunMeasured(bin + u"MRSwcGen"_qs, again));
    }
    if (n == 1) {
      one = m;
      if (bare.seconds > 0) std::printf("  %.2fx the bare pass\n", m.seconds / bare.seconds);
    } else if (one.seconds > 0 && one.peakKb > 0) {
      // The growth: what each component type beyond the first adds, and the peak beside the
      // one-component run's.
      std::printf("  %.3f ms per component type beyond the first; peak %.2fx the one-component run's\n",
                  1000.0 * (m.seconds - one.seconds) / double(n - 1), double(m.peakKb) / double(one.peakKb));
    }
  }
  return 0;
}
