// A composition of 500 prototypes (each of a type with 8 ports: 4,000 ports) and 2,000
// connectors, its prototypes spread over four sheets: builds the sheets' design objects from the
// model (goal: under 300 ms), then applies model changes made elsewhere, each in one change set,
// to the open sheets (goal: under 5 ms each): a prototype renamed, made and deleted, a connector
// made and deleted, an outer port made, and a port of the type all prototypes share renamed.
// Then the sheets' diagrams: built from the design objects, and following the same kinds of
// change (each diagram bound again, new symbols placed, stale ones removed).
// Prints the median and the worst of each over the repetitions, and the machine's load average.
//   QT_QPA_PLATFORM=offscreen design_bench [prototypes] [repetitions]   (default 500 20)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <QApplication>
#include <QFile>

#include "bench/common/bench_composition.h"
#include "graphics/diagram/sheet_model.h"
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

// Runs the change once per repetition in its own change set and prints its median and worst time.
void DesignTimeChanges(const char* what, int repetitions, mr::objsrv::IModel* model, const std::function<void(int)>& change) {
  std::vector<double> ms;
  for (int r = 0; r < repetitions; ++r) {
    const auto a = DesignClock::now();
    {
      mr::objsrv::ChangeSetScope set(model);
      change(r);
      set.Commit();
    }
    ms.push_back(DesignMs(a, DesignClock::now()));
  }
  std::sort(ms.begin(), ms.end());
  std::printf("  %-44s median %6.2f ms, worst %6.2f ms\n", what, ms[ms.size() / 2], ms.back());
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int prototypes = argc > 1 ? std::atoi(argv[1]) : 500;
  const int repetitions = std::max(1, argc > 2 ? std::atoi(argv[2]) : 20);
  mr::objsrv::TestingModel t;
  const VBenchComposition bench = MakeBenchComposition(t, prototypes);
  const ComPtr<IElement>& comp = bench.composition;
  const ComPtr<IElement>& type = bench.type;
  const ComPtr<IElement>& iface = bench.iface;
  const std::vector<ComPtr<IElement>>& protos = bench.prototypes;
  const std::vector<ComPtr<IElement>>& provided = bench.provided;
  const std::vector<ComPtr<IElement>>& required = bench.required;
  const std::vector<ComPtr<IElement>>& links = bench.links;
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

  std::printf("prototypes %d, ports %d, connectors %d, design objects on the sheets %zu\n", prototypes,
              prototypes * 8, connectors, objects);
  std::printf("sheets built from the model   %8.1f ms  (goal 300 ms)\n", DesignMs(a, b));
  mr::objsrv::IModel* model = t.Root();
  std::printf("the object server alone, without the sheets following:\n");
  DesignTimeChanges("a prototype renamed", repetitions, model,
                    [&](int r) { protos[8]->SetShortName(QStringLiteral("Solo%1").arg(r)); });
  DesignTimeChanges("a port of the shared type renamed", repetitions, model,
                    [&](int r) { provided[3]->SetShortName(QStringLiteral("Out3_%1").arg(r)); });
  const int reloads = data->ReloadCount();
  data->Follow(model);
  std::printf("one model change applied to the open sheets (goal 5 ms), server included:\n");
  DesignTimeChanges("a prototype renamed", repetitions, model,
                    [&](int r) { protos[7]->SetShortName(QStringLiteral("Renamed%1").arg(r)); });
  std::vector<ComPtr<IElement>> made;
  DesignTimeChanges("a new prototype", repetitions, model,
                    [&](int r) { made.push_back(t.Prototype(comp, QStringLiteral("New%1").arg(r), type)); });
  DesignTimeChanges("a new connector across two sheets", repetitions, model, [&](int r) {
    t.Connector(comp, QStringLiteral("X%1").arg(r), provided[0], made[r], required[1], protos[r * 25 % prototypes]);
  });
  DesignTimeChanges("a connector deleted", repetitions, model, [&](int r) { links[r * 7]->Delete(); });
  DesignTimeChanges("a prototype deleted (its connectors dangle)", repetitions, model,
                    [&](int r) { protos[100 + r]->Delete(); });
  DesignTimeChanges("a new outer port", repetitions, model,
                    [&](int r) { t.Port(comp, QStringLiteral("Outer%1").arg(r), r % 2, iface); });
  DesignTimeChanges("a port of the shared type renamed (its connectors)", repetitions, model,
                    [&](int r) { provided[2]->SetShortName(QStringLiteral("Out2_%1").arg(r)); });
  std::printf("complete rebuilds while following: %d\n", data->ReloadCount() - reloads);

  VGraphicSheetModel sheets;
  sheets.SetDataInterface(VSmartPtr<VIAppDataInterface>(data.Get()));
  sheets.SetModelClass(QStringLiteral("VGraphicModel"));
  const auto d0 = DesignClock::now();
  for (VIGraphicModel* m : sheets.Models()) m->Update(0, {}, {});
  const auto d1 = DesignClock::now();
  std::size_t symbols = 0;
  for (VIGraphicModel* m : sheets.Models()) symbols += static_cast<VGraphicModel*>(m)->Children().size();
  std::printf("diagrams of the sheets built from their design objects %8.1f ms (%zu symbols)\n", DesignMs(d0, d1), symbols);
  // Diagrams given their sheets anew compare everything (as after loading).
  for (VIGraphicModel* m : sheets.Models()) m->SetOwner(VSmartPtr<VObject>(m->GetOwner().Get()));
  const auto s0 = DesignClock::now();
  sheets.SynchroniseAll();
  std::printf("every diagram compared whole with its design objects %8.1f ms\n", DesignMs(s0, DesignClock::now()));
  data->SetChangeListener([&] { sheets.SynchroniseAll(); });
  std::printf("one model change applied to the open sheets and their diagrams, server included:\n");
  DesignTimeChanges("a prototype renamed", repetitions, model,
                    [&](int r) { protos[9]->SetShortName(QStringLiteral("Again%1").arg(r)); });
  std::vector<ComPtr<IElement>> more;
  DesignTimeChanges("a new prototype", repetitions, model,
                    [&](int r) { more.push_back(t.Prototype(comp, QStringLiteral("More%1").arg(r), type)); });
  DesignTimeChanges("a new connector across two sheets", repetitions, model, [&](int r) {
    t.Connector(comp, QStringLiteral("Y%1").arg(r), provided[0], more[r], required[1], protos[(r * 25 + 3) % 100]);
  });
  DesignTimeChanges("a connector deleted", repetitions, model, [&](int r) { links[r * 7 + 3]->Delete(); });
  DesignTimeChanges("a port of the shared type renamed (every block)", std::min(repetitions, 5), model,
                    [&](int r) { provided[1]->SetShortName(QStringLiteral("Out1_%1").arg(r)); });
  data->Follow(nullptr);
  const auto r0 = DesignClock::now();
  data->Reload();
  std::printf("one complete rebuild of the sheets and their diagrams %8.2f ms\n", DesignMs(r0, DesignClock::now()));
  data->SetChangeListener({});
  const auto r1 = DesignClock::now();
  data->Reload();
  std::printf("one complete rebuild of the sheets alone %8.2f ms\n", DesignMs(r1, DesignClock::now()));
  std::printf("load average %s\n", qPrintable(LoadAverage()));
  return 0;
}
