// Opening the structure diagram page of a composition of 500 prototypes (each of a type with 8
// ports: 4,000 ports) and 2,000 connectors, as the component type editor opens it: the sheets
// built from the model, the stored diagram read (none on the first open), the symbols brought up
// to date, the tab window made and the first sheet drawn in a 1600 x 1000 window (goal: under
// 350 ms). Then the same page opened again, in a new editor, on the diagram the first stored, and
// one prototype made elsewhere while it is open (goal: under 100 ms). On a workspace's composition
// also the routes of its first sheet: every connector routed again (goal: under 1 s), and the
// busiest port moved a step with its connectors routed again (goal: under 5 ms), beside one bare
// xmllint --stream pass over the workspace's files. Prints the median
// and the worst of the runs and the machine's load average beside them.
//   QT_QPA_PLATFORM=offscreen editor_bench [prototypes] [runs]   (default 500, 10)
//   QT_QPA_PLATFORM=offscreen editor_bench --workspace WORKSPACE.mcf COMPOSITION-PATH... [runs]
//     the page of each composition of a workspace opened from its files (as scripts/make-big-workspace
//     --composition 250 --composition 500 --pair-connectors 5 writes them: /BigCompositions/Comp250,
//     /BigCompositions/Comp500), each run on the workspace opened anew; also one prototype moved
//     with the routes it meets laid out again (goal: under 16 ms), and with two compositions the
//     second's first sheet against the first's (goal: at most 2.1x for twice the prototypes and
//     connectors)
//   QT_QPA_PLATFORM=offscreen editor_bench --ecu WORKSPACE.mcf PROJECT-PATH [runs]
//     the ECU project editor's structure graphic of the project's ECU composition, opened from the
//     design view's page buttons as the explorer puts them beside it (as scripts/make-big-workspace
//     --ecu 500 writes it: /BigEcu/EcuProject500), each run on the workspace opened anew
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include "bench/common/bench_composition.h"
#include "core/bo/element_operations.h"
#include "editors/component_type/cte_graphic_views.h"
#include "editors/ecu_structure/ecu_structure_editor.h"
#include "editors/ecu_structure/ecu_structure_views.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/objsrv/change_set_scope.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/sheet_model_registry.h"
#include "graphics/diagram/structure_sheets.h"
#include "graphics/diagram/symbols.h"
#include "diagram_views/controller_edits.h"
#include "diagram_views/sheet_tab_window.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/testing_model.h"
#include "ui/editor_doc.h"

using EditorClock = std::chrono::steady_clock;

// The page of 500 prototypes opened with its first sheet drawn, stored diagram or none (ms).
constexpr double kFirstSheetGoalMs = 350;

namespace {

QString EditorLoadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("?");
  return QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2);
}

struct EditorTimes {
  std::vector<double> ms;
  double Median() {
    std::sort(ms.begin(), ms.end());
    return ms.empty() ? 0 : ms[ms.size() / 2];
  }
  double Worst() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
};

void EditorReport(const char* step, EditorTimes t, double goal) {
  const double median = t.Median();
  std::printf("%-52s median %8.2f ms  worst %8.2f ms  goal < %g %s\n", step, median, t.Worst(), goal,
              median < goal ? "met" : "MISSED");
}

// One open of the page: made, initialised, shown and drawn once. The symbols on the first sheet.
// With change set, a prototype is added to the composition while the page is open and the time
// until the page shows it is kept there.
std::size_t OpenPage(VComponentTypeEditorDoc* doc, double* ms, bool store, const VBenchComposition* change = nullptr,
                     double* changeMs = nullptr, const std::function<void(VGraphicModel*)>& onSheet = {}) {
  VCreateContext context;
  context.currentDocument = doc;
  const auto a = EditorClock::now();
  auto* page = new VCTEStructureSheet;
  page->SetCreateContext(&context);
  page->resize(1600, 1000);
  page->show();
  page->SetActive(true);
  page->OnInitialUpdate();
  QApplication::processEvents();
  page->repaint();
  if (VGraphicViewport* v = page->TabWindow() ? page->TabWindow()->GetActiveView() : nullptr) v->viewport()->repaint();
  *ms = std::chrono::duration<double, std::milli>(EditorClock::now() - a).count();
  std::size_t symbols = 0;
  if (VGraphicViewport* v = page->TabWindow() ? page->TabWindow()->GetActiveView() : nullptr)
    symbols = v->GetModel() ? v->GetModel()->Children().size() : 0;
  if (onSheet)
    if (VGraphicViewport* v = page->TabWindow() ? page->TabWindow()->GetActiveView() : nullptr) onSheet(v->GetModel());
  if (change && changeMs) {
    mr::com::ComPtr<mr::objsrv::IElement> made;
    const auto b = EditorClock::now();
    {
      mr::com::ComPtr<mr::objsrv::IModelService> service;
      mr::com::ComPtr<mr::objsrv::IModel> model;
      change->composition->GetOwnerModel(&service);
      if (service) service->GetModel(&model);
      mr::objsrv::ChangeSetScope set(model.Get());
      MakeComponentPrototype(change->type.Get(), change->composition.Get(), &made);
      set.Commit();
    }
    page->Refresh(nullptr, 0, nullptr);
    if (VGraphicViewport* v = page->TabWindow()->GetActiveView()) v->viewport()->repaint();
    *changeMs = std::chrono::duration<double, std::milli>(EditorClock::now() - b).count();
  }
  // The first open stores its diagram (as a user's move of a block would) for the reopen.
  if (store)
    if (VGraphicViewport* v = page->TabWindow() ? page->TabWindow()->GetActiveView() : nullptr) v->GetModel()->SetModified(true);
  page->Commit();
  delete page;
  return symbols;
}

// The routes of the sheet: every connector laid out again, one after the other; then the port
// with the most connectors moved a step down and back, its connectors laid out again after each
// step (a port change lists the rectangles connectors go round anew: blocks and port labels).
struct RouteTimes {
  EditorTimes all, perConnector, portStep;
  std::size_t connectors = 0;
};
void TimeRoutes(VGraphicModel* m, RouteTimes* out) {
  if (!m) return;
  std::vector<VConnectionComponent*> links;
  VInterfaceComponent* busiest = nullptr;
  std::size_t most = 0;
  for (mr::canvas::Component* c : m->Children()) {
    if (auto* l = dynamic_cast<VConnectionComponent*>(c)) links.push_back(l);
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c); p && p->OwningBlock())
      if (const std::size_t n = p->ConnectionsOfPort().size(); n > most) most = n, busiest = p;
  }
  out->connectors = links.size();
  const auto a = EditorClock::now();
  for (VConnectionComponent* l : links) l->Reroute();
  const double ms = std::chrono::duration<double, std::milli>(EditorClock::now() - a).count();
  out->all.ms.push_back(ms);
  out->perConnector.ms.push_back(links.empty() ? 0 : ms / double(links.size()));
  if (!busiest) return;
  for (int i = 0; i < 20; ++i) {
    const auto b = EditorClock::now();
    busiest->Translate(0, i % 2 ? -10 : 10);
    for (VConnectionComponent* l : busiest->ConnectionsOfPort()) l->Reroute();
    out->portStep.ms.push_back(std::chrono::duration<double, std::milli>(EditorClock::now() - b).count());
  }
}

// One prototype in the middle of the sheet moved a step down, as a move of the user is recorded:
// its connectors follow it and every other connector whose route it now stands on is routed again.
void TimePrototypeMove(VGraphicModel* m, EditorTimes* out) {
  if (!m) return;
  std::vector<VBlockComponent*> blocks;
  for (mr::canvas::Component* c : m->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) blocks.push_back(b);
  if (blocks.empty()) return;
  VBlockComponent* block = blocks[blocks.size() / 2];
  for (int i = 0; i < 10; ++i) {
    const auto a = EditorClock::now();
    const std::vector<view_edit::VSymbolShift> shifts = view_edit::ShiftSymbols({block}, 0, i % 2 ? -30 : 30);
    const std::vector<view_edit::VRouteChange> rerouted = view_edit::RerouteCrossedConnectors(m, shifts);
    out->ms.push_back(std::chrono::duration<double, std::milli>(EditorClock::now() - a).count());
  }
}

}  // namespace

// --workspace: the first sheet of each composition's page, the workspace opened anew for each
// run; the compositions take turns, in alternating order, so that a drift of the machine's load
// falls on all of them alike. With two compositions also the cost of the second against the
// first.
int OnWorkspace(const QString& mcf, const QStringList& paths, int runs) {
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  InitDiagramClasses();
  std::printf("structure editor of %s in %s, load %s\n", qPrintable(paths.join(u", "_qs)), qPrintable(mcf),
              EditorLoadAverage().toLatin1().constData());
  struct PerComposition {
    EditorTimes first, move;
    RouteTimes routes;
    std::size_t shown = 0;
  };
  std::vector<PerComposition> per(std::size_t(paths.size()));
  for (int i = 0; i < runs; ++i)
    for (qsizetype k = 0; k < paths.size(); ++k) {
      const qsizetype at = i % 2 ? paths.size() - 1 - k : k;
      PerComposition& p = per[std::size_t(at)];
      auto model = mr::objsrv::Model::Create();
      if (FAILED(model->Open(mcf, QString(), 0))) {
        std::fprintf(stderr, "editor_bench: the workspace did not open\n");
        return 1;
      }
      mr::com::ComPtr<mr::objsrv::IElement> composition;
      if (model->FindByPath(paths[at], &composition) != S_OK) {
        std::fprintf(stderr, "editor_bench: no composition %s\n", qPrintable(paths[at]));
        return 1;
      }
      auto* doc = new VComponentTypeEditorDoc;
      doc->SetBusinessObject(composition);
      double ms = 0;
      p.shown = OpenPage(doc, &ms, false, nullptr, nullptr, [&](VGraphicModel* m) {
        TimeRoutes(m, &p.routes);
        TimePrototypeMove(m, &p.move);
      });
      p.first.ms.push_back(ms);
      delete doc;
      VGraphicSheetModelRegistry::Instance().ClearCache();
    }
  // Beside them, one bare streaming pass over the workspace's files.
  {
    QStringList args{u"--stream"_qs, u"--noout"_qs};
    QDirIterator files(QFileInfo(mcf).absolutePath(), {u"*.arxml"_qs}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) args << files.next();
    QProcess xmllint;
    xmllint.setStandardOutputFile(QProcess::nullDevice());
    const auto a = EditorClock::now();
    xmllint.start(u"/usr/bin/xmllint"_qs, args);
    xmllint.waitForFinished(-1);
    std::printf("bare streaming pass over the %lld files (xmllint --stream): %.2f ms\n", qint64(args.size() - 2),
                std::chrono::duration<double, std::milli>(EditorClock::now() - a).count());
  }
  for (qsizetype k = 0; k < paths.size(); ++k) {
    PerComposition& p = per[std::size_t(k)];
    std::printf("%s: symbols on the first sheet: %zu, connectors: %zu\n", qPrintable(paths[k]), p.shown, p.routes.connectors);
    EditorReport("open on the workspace: first sheet drawn", p.first, 500);
    EditorReport("every connector of the sheet routed again", p.routes.all, 1000);
    EditorReport("  the same per connector", p.routes.perConnector, 0.5);
    EditorReport("the busiest port moved a step, its connectors routed", p.routes.portStep, 5);
    EditorReport("a prototype moved a step, the routes it meets routed", p.move, 16);
  }
  if (per.size() == 2 && per[0].first.Median() > 0) {
    const double ratio = per[1].first.Median() / per[0].first.Median();
    std::printf("first sheet of %s against %s: %.2f ms against %.2f ms: %.2fx (%zu against %zu symbols), goal <= 2.1x for twice the work %s\n",
                qPrintable(paths[1]), qPrintable(paths[0]), per[1].first.Median(), per[0].first.Median(), ratio, per[1].shown,
                per[0].shown, ratio <= 2.1 ? "met" : "MISSED");
  }
  return 0;
}

// --ecu: the ECU composition's first sheet, from the design view's initial update to the sheet
// drawn, the workspace opened anew for each run.
int OnEcuWorkspace(const QString& mcf, const QString& path, int runs) {
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  InitDiagramClasses();
  RegisterEcuStructureEditorViews();
  std::printf("ECU structure editor of %s in %s, load %s\n", qPrintable(path), qPrintable(mcf),
              EditorLoadAverage().toLatin1().constData());
  EditorTimes first;
  std::size_t shown = 0;
  for (int i = 0; i < runs; ++i) {
    auto model = mr::objsrv::Model::Create();
    if (FAILED(model->Open(mcf, QString(), 0))) {
      std::fprintf(stderr, "editor_bench: the workspace did not open\n");
      return 1;
    }
    mr::com::ComPtr<mr::objsrv::IElement> project;
    if (model->FindByPath(path, &project) != S_OK || !EcuCompositionOfProject(project.Get())) {
      std::fprintf(stderr, "editor_bench: no ECU project with a composition at %s\n", qPrintable(path));
      return 1;
    }
    auto* doc = new VECUProjectEditorDoc;
    doc->SetBusinessObject(project);
    doc->VBOItemEditorDocImpl<VIStructureViewEditorDoc>::SetPrimary(EcuCompositionOfProject(project.Get()));
    VCreateContext context;
    context.currentDocument = doc;
    const auto a = EditorClock::now();
    auto* split = new VSplitterWndEx(Qt::Horizontal);
    split->SetCreateContext(&context);
    auto* view = new VECUStructureDesignView(split);
    view->SetCreateContext(&context);
    auto* empty = new VNoCtxEditorView(split);
    empty->SetCreateContext(&context);
    split->addWidget(view);
    split->addWidget(empty);
    split->resize(1600, 1000);
    split->show();
    view->SetActive(true);
    view->OnInitialUpdate();
    QApplication::processEvents();
    auto* sheet = split->findChild<VECUStructureDesignSheet*>();
    VGraphicViewport* v = sheet && sheet->TabWindow() ? sheet->TabWindow()->GetActiveView() : nullptr;
    if (v) v->viewport()->repaint();
    first.ms.push_back(std::chrono::duration<double, std::milli>(EditorClock::now() - a).count());
    shown = v && v->GetModel() ? v->GetModel()->Children().size() : 0;
    delete split;
    delete doc;
    VGraphicSheetModelRegistry::Instance().ClearCache();
  }
  std::printf("symbols on the first sheet: %zu\n", shown);
  EditorReport("ECU project editor: first sheet drawn", first, 500);
  return 0;
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  if (argc >= 4 && std::string(argv[1]) == "--ecu")
    return OnEcuWorkspace(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), argc > 4 ? std::atoi(argv[4]) : 3);
  if (argc >= 4 && std::string(argv[1]) == "--workspace") {
    // The compositions' paths, then the number of runs.
    QStringList paths;
    int runs = 3;
    for (int i = 3; i < argc; ++i) {
      const QString a = QString::fromLocal8Bit(argv[i]);
      if (a.startsWith(u'/')) paths << a;
      else runs = std::max(1, a.toInt());
    }
    return OnWorkspace(QString::fromLocal8Bit(argv[2]), paths, runs);
  }
  const int n = argc > 1 ? std::atoi(argv[1]) : 500;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 10;
  mr::objsrv::InitObjectServer();
  InitDiagramClasses();
  std::printf("structure editor: %d prototypes, load %s\n", n, EditorLoadAverage().toLatin1().constData());
  EditorTimes first, again, change;
  std::size_t shown = 0, shownAgain = 0;
  for (int i = 0; i < runs; ++i) {
    // A workspace of its own per run: the first open finds no stored diagram.
    mr::objsrv::TestingModel t;
    const VBenchComposition c = MakeBenchComposition(t, n);
    auto* doc = new VComponentTypeEditorDoc;
    doc->SetBusinessObject(c.composition);
    double ms = 0;
    shown = OpenPage(doc, &ms, true);
    first.ms.push_back(ms);
    double changeMs = 0;
    // Read from the stored stream, not from the diagrams the registry keeps for a reopened editor.
    delete doc;
    VGraphicSheetModelRegistry::Instance().ClearCache();
    doc = new VComponentTypeEditorDoc;
    doc->SetBusinessObject(c.composition);
    shownAgain = OpenPage(doc, &ms, false, &c, &changeMs);
    again.ms.push_back(ms);
    change.ms.push_back(changeMs);
    delete doc;
  }
  std::printf("symbols on the first sheet: %zu, on reopening: %zu\n", shown, shownAgain);
  EditorReport("open, no stored diagram: first sheet drawn", first, kFirstSheetGoalMs);
  EditorReport("open, stored diagram: first sheet drawn", again, kFirstSheetGoalMs);
  EditorReport("a prototype made elsewhere: shown on the sheet", change, 100);
  return 0;
}
