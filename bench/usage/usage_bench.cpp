// Opening the object usage, unused objects and duplicate UUIDs dialogs on a generated workspace:
// N component types (half of them used by prototypes of compositions), each with a port of one
// shared interface, and pairs of elements that share a UUID. Each dialog runs through the modal
// runner, which shows it and closes it at once; the object usage dialog also expands the
// interface that every port refers to. Prints the times.
//   QT_QPA_PLATFORM=offscreen usage_bench [component types]   (default 20000)
#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QTreeWidget>

#include "core/object/command_item.h"
#include "core/object/data_manager.h"
#include "dialogs/usage/duplicate_uuids_dialog.h"
#include "dialogs/usage/object_usage_dialog.h"
#include "dialogs/usage/unused_objects_dialog.h"
#include "platform/objsrv/testing_model.h"
#include "util_model/unused_elements.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Shows the dialog, lets it lay out and closes it.
int ShowAndClose(QDialog* d) {
  d->show();
  QCoreApplication::processEvents();
  d->hide();
  return kModalCancel;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
  const auto g0 = Clock::now();
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("/Bench/Components");
  ComPtr<IElement> iface = t.Interface(t.Package("/Bench/Interfaces"), "SharedIf", 1);
  std::vector<ComPtr<IElement>> types;
  types.reserve(std::size_t(n));
  for (int i = 0; i < n; ++i) {
    types.push_back(t.ComponentType(pkg, QStringLiteral("Swc%1").arg(i)));
    t.Port(types.back(), QStringLiteral("P"), i % 2, iface);
  }
  // Every second type is used by a prototype of one of the compositions (100 prototypes each).
  ComPtr<IElement> composition;
  for (int i = 0; i < n; i += 2) {
    if (i % 200 == 0) composition = t.ComponentType(t.Package("/Bench/Compositions"), QStringLiteral("Top%1").arg(i), 77);
    t.Prototype(composition, QStringLiteral("p%1").arg(i), types[std::size_t(i)]);
  }
  // 500 pairs of types share a UUID.
  for (int i = 0; i + 1 < n && i < 1000; i += 2) {
    const QString uuid = QStringLiteral("0000%1-0000-4000-8000-000000000000").arg(i, 4, 10, QLatin1Char('0'));
    types[std::size_t(i)]->SetProperty(Prop::Uuid, uuid);
    types[std::size_t(i + 1)]->SetProperty(Prop::Uuid, uuid);
  }
  const auto g1 = Clock::now();
  std::printf("workspace: %d component types, %d ports, generated in %.0f ms\n", n, n, Ms(g0, g1));

  GetDataManager()->SetModel(ComPtr<IModel>(t.Root()));
  SetModalDialogRunner(&ShowAndClose);

  const auto s0 = Clock::now();
  const auto unused = FindUnusedElements(t.Root(), {kind::kComponentType}, {});
  const auto s1 = Clock::now();
  std::printf("search of unused component types: %.1f ms (%lld found)\n", Ms(s0, s1),
              static_cast<long long>(unused.size()));

  {
    const auto u0 = Clock::now();
    VUnusedObjectDlg dialog(VUnusedObjectDlgData(kind::kComponentType, VUnusedObjectFilter{255, false, false}));
    dialog.DoModal();
    const auto u1 = Clock::now();
    std::printf("unused objects dialog (application component types): open %.1f ms, %d rows\n", Ms(u0, u1),
                dialog.Rows().rowCount());
  }
  {
    const auto a0 = Clock::now();
    const VUnusedObjectsScope* all = FindUnusedObjectsScope(kFindAllUnusedObjects);
    VUnusedObjectDlg dialog(VUnusedObjectDlgData(all->kinds, all->filter));
    dialog.DoModal();
    const auto a1 = Clock::now();
    std::printf("unused objects dialog (all kinds): open %.1f ms, %d rows\n", Ms(a0, a1), dialog.Rows().rowCount());
  }
  {
    const auto o0 = Clock::now();
    VObjectUsageDialog dialog(iface.Get());
    dialog.DoModal();
    const auto o1 = Clock::now();
    QTreeWidget* tree = dialog.Sheet()->UsagePage(0)->Tree();
    tree->topLevelItem(0)->setExpanded(true);
    const auto o2 = Clock::now();
    std::printf("object usage dialog: open %.1f ms, expanding the shared interface %.1f ms (%d referrers)\n",
                Ms(o0, o1), Ms(o1, o2), tree->topLevelItem(0)->childCount());
  }
  {
    // "*" on a composition's referenced objects: every element below is expanded once.
    ComPtr<IElement> top;
    t.Root()->FindByPath(QStringLiteral("/Bench/Compositions/Top0"), &top);
    VObjectUsageDialog dialog(top.Get());
    dialog.DoModal();
    auto* page = dialog.Sheet()->UsagePage(1);
    const auto e0 = Clock::now();
    const int expanded = page->ExpandAllBelow(page->Tree()->topLevelItem(0));
    const auto e1 = Clock::now();
    std::printf("object usage dialog: '*' on the referenced objects of a composition %.1f ms (%d items expanded)\n",
                Ms(e0, e1), expanded);
  }
  {
    const auto d0 = Clock::now();
    VDuplicateUUIDsDlg dialog{VDuplicateUUIDsDlgData()};
    dialog.DoModal();
    const auto d1 = Clock::now();
    std::printf("duplicate UUIDs dialog: open %.1f ms, %d rows\n", Ms(d0, d1), dialog.Rows().rowCount());
  }
  SetModalDialogRunner({});
  GetDataManager()->ClearModel();
  return 0;
}
