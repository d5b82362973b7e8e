// Opens and closes every sheet of the one sheet registry on the first element of its kind and
// sub-kind in the big workspace (written by scripts/make-big-workspace, or given). Each sheet
// runs through the modal runner, which shows it, lets it lay out and closes it with Cancel.
// Prints the time of each (the best of three runs) and the slowest; the goal is under 150 ms.
//   QT_QPA_PLATFORM=offscreen sheets_bench [WORKSPACE.mcf | --scale S]
#include <algorithm>
#include <chrono>
#include <cstdio>

#include <QApplication>

#include "../common/measured_run.h"
#include "core/object/data_manager.h"
#include "dialogs/registry/element_sheets.h"
#include "platform/gui/resizing_windows.h"
#include "platform/imex/persistence.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/testing_model.h"

using mr::com::ComPtr;
using mr::objsrv::ICollection;
using mr::objsrv::IElement;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

int ShowLayOutAndClose(QDialog* d) {
  d->show();
  QCoreApplication::processEvents();
  d->hide();
  return kModalCancel;
}

ComPtr<IElement> FirstElementFor(mr::objsrv::IModel* root, const VSheetRegistration& r) {
  ComPtr<ICollection> all;
  if (FAILED(root->GetElementsOfKind(r.kind, &all)) || !all) return nullptr;
  int count = 0;
  all->GetCount(&count);
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> e;
    if (SUCCEEDED(all->GetItem(i, &e)) && e && (r.subKind < 0 || SheetSubKindOf(e.Get()) == r.subKind)) return e;
  }
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QStringList args = QCoreApplication::arguments();
  args.removeFirst();
  QTemporaryDir dir;
  const QString mcf = bench::BenchWorkspace(args, dir);
  if (mcf.isEmpty()) {
    std::fprintf(stderr, "sheets_bench: the workspace could not be written\n");
    return 1;
  }
  mr::objsrv::InitObjectServer();
  mr::imex::InitImex();
  mr::objsrv::TestingModel t;
  const auto l0 = Clock::now();
  if (t.Root()->Open(mcf, QString(), 0) != S_OK) {
    std::fprintf(stderr, "sheets_bench: %s does not open\n", qPrintable(mcf));
    return 1;
  }
  std::printf("workspace opened in %.0f ms\n", Ms(l0, Clock::now()));
  GetDataManager()->SetModel(ComPtr<mr::objsrv::IModel>(t.Root()));
  InitPropertySheets();
  SetModalDialogRunner(&ShowLayOutAndClose);

  double slowest = 0;
  QString slowestName;
  for (const VSheetRegistration& r : RegisteredSheets()) {
    const ComPtr<IElement> element = FirstElementFor(t.Root(), r);
    if (!element) {
      std::printf("%-36s kind %3d sub-kind %3d: no element in the workspace\n", qPrintable(r.name), r.kind, r.subKind);
      continue;
    }
    double best = 1e12;
    for (int run = 0; run < 3; ++run) {
      const auto s0 = Clock::now();
      RunPropertySheet(element.Get(), -1, nullptr);
      best = std::min(best, Ms(s0, Clock::now()));
    }
    std::printf("%-36s kind %3d sub-kind %3d: open and close %.1f ms\n", qPrintable(r.name), r.kind, r.subKind, best);
    if (best > slowest) {
      slowest = best;
      slowestName = r.name;
    }
  }
  std::printf("slowest: %s %.1f ms (goal under 150 ms)\n", qPrintable(slowestName), slowest);
  GetDataManager()->ClearModel();
  return 0;
}
