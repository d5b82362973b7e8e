// The settings store's parse of 8,000 and 80,000 keys (one section per 100 keys, as workspaces
// with many settings sets hold them): the time per key stays the same, so ten times the keys
// take about ten times as long. Prints the ratio after the Google Benchmark table.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

#include <cstdio>

#include "platform/imex/settings_store.h"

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

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const double small = ParseSeconds(8000), large = ParseSeconds(80000), larger = ParseSeconds(160000);
  // Past the caches (a few tens of thousands of keys) each key costs more; from there on the
  // time grows with the keys.
  std::printf("settings parse: 8,000 keys %.1f ms, 80,000 keys %.1f ms (ratio %.1f), 160,000 keys %.1f ms (ratio to "
              "80,000: %.1f, linear: 2)\n",
              small * 1e3, large * 1e3, large / small, larger * 1e3, larger / large);
  ReportManySectionsMemory();
  return 0;
}
