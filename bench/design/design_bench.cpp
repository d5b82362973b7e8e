// A composition of 500 prototypes (each of a type with 8 ports: 4,000 ports) and 2,000
// connectors, its prototypes spread over four sheets: builds the sheets' design objects from the
// model (goal: under 300 ms), then applies one model change made elsewhere (a prototype renamed
// in one change set) to the open sheets (goal: under 5 ms). Prints the times and the machine's
// load average beside them.
//   QT_QPA_PLATFORM=offscreen design_bench [prototypes]   (default 500)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QFile>

#include "bench/common/bench_composition.h"
#include "graphics/diagram/structure_sheets.h"
#include "platform/objsrv/change_set_scope.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/testing_model.h"

using DesignClock = std::chrono::steady_clock;
using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {
double DesignMs(DesignClock::time_point a, DesignClock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}
QString LoadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int prototypes = argc > 1 ? std::atoi(argv[1]) : 500;
  mr::objsrv::TestingModel t;
  const VBenchComposition bench = MakeBenchComposition(t, prototypes);
  const ComPtr<IElement>& comp = bench.composition;
  const std::vector<ComPtr<IElement>>& protos = bench.prototypes;
  const int connectors = bench.connectors;

  const auto a = DesignClock::now();
  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(comp));
  for (int s = 1; s < 4; ++s) data->AddSheet();
  for (int i = 0; i < prototypes; ++i)
    data->AddMembership(QString::number(i * 4 / prototypes), 0, {QStringLiteral("W%1").arg(i)});
  data->Reload();
  const auto b = DesignClock::now();
  std::size_t objects = 0;
  for (VComponentTypeSheet* s : data->Sheets())
    for (int c = 0; c < 3; ++c) objects += s->GetObjectMap(c).size();

  // The same kind of change without the sheets following: what the object server itself takes.
  const auto m0 = DesignClock::now();
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    protos[8]->SetShortName(QStringLiteral("Other"));
    set.Commit();
  }
  const auto m1 = DesignClock::now();
  data->Reload();
  const auto m2 = DesignClock::now();

  data->Follow(t.Root());
  const auto c = DesignClock::now();
  {
    mr::objsrv::ChangeSetScope set(t.Root());
    protos[7]->SetShortName(QStringLiteral("Renamed"));
    set.Commit();
  }
  const auto d = DesignClock::now();
  data->Follow(nullptr);
  std::printf("prototypes %d, ports %d, connectors %d, design objects on the sheets %zu\n", prototypes,
              prototypes * 8, connectors, objects);
  std::printf("sheets built from the model   %8.1f ms  (goal 300 ms)\n", DesignMs(a, b));
  std::printf("one model change applied      %8.2f ms  (goal 5 ms)\n", DesignMs(c, d));
  std::printf("  of which the server's own commit %6.2f ms, one reload of the sheets %6.2f ms\n", DesignMs(m0, m1),
              DesignMs(m1, m2));
  std::printf("load average %s\n", qPrintable(LoadAverage()));
  return 0;
}
