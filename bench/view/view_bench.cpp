// The structure sheet of a composition of 500 prototypes (each of a type with 8 ports: 4,000
// ports) and 2,012 connectors, drawn in a 1600 x 1000 view: zoom to fit with its frame drawn and
// one frame of panning (goal: each under 16 ms), and one block with 20 connectors dragged by one
// step with its connectors routed again (goal: under 5 ms), and the update of a menu command with
// a connector or a port selected (the selection's command item made each time; goal: under 1 ms).
// Prints the median and the worst of the runs and the machine's load average beside them.
//   QT_QPA_PLATFORM=offscreen view_bench [prototypes] [runs]   (default 500, 50)
// With VIEW_BENCH_PARTS set it also times zoom to fit alone, a full frame at the fitted zoom and
// the scroll bars drawn alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QScrollBar>

#include "bench/common/bench_composition.h"
#include "diagram_views/structure_controller.h"
#include "diagram_views/viewport.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/testing_model.h"
#include "tests/diagram_views/sheet_drawing.h"

using ViewClock = std::chrono::steady_clock;
using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

QString ViewLoadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

struct Times {
  std::vector<double> ms;
  double Median() {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
  }
  double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

template <class Run>
Times Measure(int runs, Run&& run) {
  Times t;
  for (int i = 0; i < runs; ++i) {
    const auto a = ViewClock::now();
    run(i);
    t.ms.push_back(std::chrono::duration<double, std::milli>(ViewClock::now() - a).count());
  }
  return t;
}

void Report(const char* step, Times t, double goal) {
  const double median = t.Median();
  std::printf("%-44s median %7.3f ms  worst %7.3f ms  goal < %g %s\n", step, median, t.Worst(), goal,
              median < goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  mr::objsrv::InitObjectServer();
  InitDiagramClasses();
  const int prototypes = argc > 1 ? std::atoi(argv[1]) : 500;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 50;
  mr::objsrv::TestingModel t;
  const VBenchComposition bench = MakeBenchComposition(t, prototypes);
  const ComPtr<IElement>& comp = bench.composition;
  const auto& protos = bench.prototypes;
  const auto& provided = bench.provided;
  const auto& required = bench.required;
  // The hub: W1 gets 12 more connectors, 20 in all.
  for (int k = 0; k < 12; ++k)
    t.Connector(comp, QStringLiteral("H%1").arg(k), provided[k % 4], protos[1], required[k % 4], protos[3 + k]);

  auto data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(comp));
  VComponentTypeSheet* sheet = data->Sheets().front();
  VGraphicModel model;
  model.SetCanvasSize(QSize(8400, 5600));
  BuildSheetDiagram(model, sheet, 25);
  std::size_t links = 0, symbols = model.Children().size();
  for (mr::canvas::Component* c : model.Children()) links += dynamic_cast<VConnectionComponent*>(c) != nullptr;

  VStructureViewport view;
  view.SetController(std::make_unique<VStructureController>(&view));
  view.SetModel(&model);
  view.resize(1600, 1000);
  view.SetSnapToGrid(false);
  view.show();
  QApplication::processEvents();
  // A frame as the window draws it: the view's own paint of what changed.
  auto draw = [&] { QApplication::processEvents(); };
  std::printf("view_bench: %d prototypes, %zu symbols, %zu connectors, load %s\n", prototypes, symbols, links,
              qPrintable(ViewLoadAverage()));

  Report("zoom to fit, frame drawn", Measure(runs, [&](int i) {
           view.SetMagnification(i % 2 ? 85 : 100, i % 2 ? 85 : 100);
           view.ZoomToFit();
           view.viewport()->repaint();
         }), 16);
  if (qEnvironmentVariableIsSet("VIEW_BENCH_PARTS")) {
    Report("  zoom to fit alone", Measure(runs, [&](int i) {
             view.SetMagnification(i % 2 ? 85 : 100, i % 2 ? 85 : 100);
             view.ZoomToFit();
           }), 16);
    Report("  full frame at the fitted zoom", Measure(runs, [&](int) { view.viewport()->repaint(); }), 16);
    // The scroll bars alone, redrawn while the picture stays as it is (the style's share of a
    // zoom's frame).
    Report("  scroll bars drawn", Measure(runs, [&](int) {
             view.horizontalScrollBar()->update();
             view.verticalScrollBar()->update();
             view.horizontalScrollBar()->repaint();
           }), 16);
  }
  view.SetZoomPercent(100);
  Report("one frame of panning (40 px) at 100 %", Measure(runs, [&](int i) {
           view.ScrollBy(i % 2 ? -40 : 40, 0);
           draw();
         }), 16);

  VBlockComponent* hub = nullptr;
  for (mr::canvas::Component* c : model.Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && b->GetKey() == u"W1") hub = b;
  const std::size_t hubLinks = hub ? hub->ConnectionsOfBlock().size() : 0;
  VGraphicController* controller = view.GetController();
  controller->SelectSymbols({hub});
  char label[96];
  std::snprintf(label, sizeof label, "drag one block with %zu connectors, one step", hubLinks);
  Report(label, Measure(runs * 4, [&](int i) { controller->MoveSelection(i % 2 ? -3 : 3, i % 3 ? 2 : -2); }), 5);
  // The update of a menu command with a connector selected: the item of the selection is made
  // for each question (goal: well under a frame).
  if (hub && !hub->ConnectionsOfBlock().empty()) {
    controller->SelectSymbols({hub->ConnectionsOfBlock().front()});
    Report("command update, a connector selected", Measure(runs, [&](int) { controller->UpdateCommand(42002); }), 1);
  }
  if (hub && !hub->PortSet().empty()) {
    controller->SelectSymbols({hub->PortSet().front()});
    Report("command update, a port selected", Measure(runs, [&](int) { controller->UpdateCommand(42002); }), 1);
  }
  return hub && hubLinks == 20 ? 0 : 1;
}
