// The explorer's tree list over many model elements: fills it with one node per element (the
// children of an expanded package), shows it, and sorts it both ways. Then the grid list over
// the same elements, its texts asked from the elements as rows are shown or sorted. Then both
// following the object server's events while elements are made, renamed and deleted, one by one
// and in change sets. The tree grid is opened and sorted over the same elements and follows the
// events too. Prints the times.
//   QT_QPA_PLATFORM=offscreen ui_bench [elements]   (default 20000)
#include <chrono>
#include <cstdio>
#include <functional>

#include <QApplication>

#include "core/object/data_item.h"
#include "platform/objsrv/testing_model.h"
#include "ui/grid_list_ctrl.h"
#include "ui/model_follower.h"
#include "ui/tree_grid_ctrl.h"
#include "ui/tree_list_ctrl.h"

using namespace mr::objsrv;
using mr::com::ComPtr;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

class ElementNode : public VTreeNode {
 public:
  explicit ElementNode(IElement* e) {
    SetDataItem(new VDataItem(e));
    e->GetShortName(&caption_);
  }
  QString GetCaption() override { return caption_; }
  int GetImage() override { return kNoImage; }
  int GetStateImage() override { return 0; }
  int GetOverlayImage() override { return 0; }
  VSmartPtr<VTreeNode> Clone() override { return nullptr; }
  int GetKind() override { return 1; }
  bool IsDirectEntry() override { return true; }
  bool HasLazyChildren() override { return false; }
};

using Elements = std::vector<ComPtr<IElement>>;

// The explorer's tree list: nodes made, inserted and shown, sorted both ways, one selected by key.
void TimeTreeList(VTreeListCtrlEx& tree, const Elements& elements, int n, bool show) {
  tree.SetColumns({"Name", "Kind"});
  tree.resize(600, 800);
  if (show) tree.show();
  const auto t0 = Clock::now();
  VTreeNodeList nodes;
  nodes.reserve(n);
  for (const auto& e : elements) nodes.push_back(new ElementNode(e.Get()));
  const auto tNodes = Clock::now();
  tree.InsertNodes(nullptr, nodes, false);
  QCoreApplication::processEvents();
  const auto t1 = Clock::now();
  tree.Model()->sort(0, Qt::AscendingOrder);
  QCoreApplication::processEvents();
  const auto t2 = Clock::now();
  tree.Model()->sort(0, Qt::DescendingOrder);
  QCoreApplication::processEvents();
  const auto t3 = Clock::now();
  const bool found = tree.SelectNodeByKey(nodes[n / 2]->GetKey());
  const auto t4 = Clock::now();
  std::printf("tree list, %d elements: nodes %.1f ms, insert %.1f ms, ", n, Ms(t0, tNodes), Ms(tNodes, t1));
  std::printf("open %.1f ms, sort ascending %.1f ms, sort descending %.1f ms, select by key %.2f ms%s\n",
              Ms(t0, t1), Ms(t1, t2), Ms(t2, t3), Ms(t3, t4), found ? "" : " (not found)");
}

// The grid list: its texts asked from the elements as rows are shown or sorted.
void TimeGridList(VGridListCtrlEx& grid, const Elements& elements, int n, bool show) {
  grid.resize(600, 800);
  const auto g0 = Clock::now();
  for (const char* header : {"Name", "Kind", "Package"}) grid.InsertColumn(grid.GetColumnCount(), header, 150);
  grid.Model()->SetTextSource([&elements](const QVariant& param, int column) {
    IElement* e = elements[size_t(param.toInt())].Get();
    QString text;
    if (column == 0)
      e->GetShortName(&text);
    else if (column == 1)
      e->GetKindName(&text);
    else
      text = QStringLiteral("/Bench");
    return text;
  });
  QList<QVariant> rows;
  rows.reserve(n);
  for (int i = 0; i < n; ++i) rows.push_back(i);
  grid.Model()->AppendRows(rows);
  if (show) grid.show();
  QCoreApplication::processEvents();
  const auto g1 = Clock::now();
  grid.SortByColumn(0, true);
  QCoreApplication::processEvents();
  const auto g2 = Clock::now();
  grid.SortByColumn(0, false);
  QCoreApplication::processEvents();
  const auto g3 = Clock::now();
  grid.SortByColumn(1, true);
  QCoreApplication::processEvents();
  const auto g4 = Clock::now();
  std::printf("grid list, %d elements: open %.1f ms, sort ascending %.1f ms, sort descending %.1f ms, ", n, Ms(g0, g1),
              Ms(g1, g2), Ms(g2, g3));
  std::printf("sort by a column of equal texts %.1f ms\n", Ms(g3, g4));
}

CItemInfo* TreeGridItem(IElement* e) {
  auto* info = new CItemInfo;
  e->GetShortName(&info->text);
  QString kind;
  e->GetKindName(&kind);
  info->subItemTexts = {kind, QStringLiteral("/Bench")};
  return info;
}

// The tree grid: the package's item with one row per element below it, opened, then sorted both ways.
void TimeTreeGrid(CTreeGridCtrl& treeGrid, VTreeGridFollower& follower, IElement* pkg, const Elements& elements,
                  int n) {
  const auto tg0 = Clock::now();
  CTreeGridCtrl::CTreeItem* top = follower.AddItem(nullptr, pkg, true);
  follower.AddItems(top, elements, true);
  QCoreApplication::processEvents();
  const auto tg1 = Clock::now();
  treeGrid.sortAscending = true;
  treeGrid.SortChildren(top, false);
  QCoreApplication::processEvents();
  const auto tg2 = Clock::now();
  treeGrid.sortAscending = false;
  treeGrid.SortChildren(top, false);
  QCoreApplication::processEvents();
  const auto tg3 = Clock::now();
  std::printf("tree grid, %d elements: open %.1f ms, sort ascending %.1f ms, sort descending %.1f ms (rows: %d)\n", n,
              Ms(tg0, tg1), Ms(tg1, tg2), Ms(tg2, tg3), treeGrid.GetRowCount());
}

// Following the model: the package's entry with its elements below it, a sorted grid and the
// tree grid, while elements are made, renamed and deleted, one by one and in change sets.
void TimeFollowing(TestingModel& t, const ComPtr<IElement>& pkg, const Elements& elements, int n,
                   VTreeGridFollower& treeGridFollower, bool show) {
  VTreeListCtrlEx followed(nullptr);
  followed.SetColumns({"Name"});
  followed.resize(600, 800);
  followed.InsertNodes(nullptr, {new ElementNode(pkg.Get())}, true);
  VTreeEntry* pkgEntry = followed.Model()->Root()->children.front().get();
  VTreeNodeList children;
  for (const auto& e : elements) children.push_back(new ElementNode(e.Get()));
  followed.InsertNodes(pkgEntry, children, true);
  followed.SortSubtree(pkgEntry, true);
  followed.expand(followed.Model()->IndexOf(pkgEntry));
  VTreeListFollower treeFollower(&followed, [](IElement* e) -> VSmartPtr<VTreeNode> { return new ElementNode(e); });
  treeFollower.Attach(t.Root());
  VGridListCtrlEx followedGrid;
  followedGrid.resize(600, 800);
  followedGrid.InsertColumn(0, "Name", 150);
  followedGrid.InsertColumn(1, "Kind", 150);
  VReportListFollower gridFollower(&followedGrid, nullptr, [](IElement* e, int column) {
    QString text;
    if (column == 0)
      e->GetShortName(&text);
    else
      e->GetKindName(&text);
    return text;
  });
  gridFollower.AddRows(elements);
  followedGrid.SortByColumn(0, true);
  gridFollower.Attach(t.Root());
  treeGridFollower.Attach(t.Root());
  if (show) {
    followed.show();
    followedGrid.show();
  }
  QCoreApplication::processEvents();
  constexpr int kBatch = 1000;
  auto timed = [](const std::function<void()>& step) {
    const auto a = Clock::now();
    step();
    QCoreApplication::processEvents();
    return Ms(a, Clock::now());
  };
  std::vector<ComPtr<IElement>> made;
  const double one = timed([&] { made.push_back(t.ComponentType(pkg, "Single")); });
  const double batchMade = timed([&] {
    t.Root()->BeginChangeSet();
    for (int i = 0; i < kBatch; ++i) made.push_back(t.ComponentType(pkg, QStringLiteral("New%1").arg(i)));
    t.Root()->CommitChangeSet();
  });
  const double renamed = timed([&] {
    t.Root()->BeginChangeSet();
    for (int i = 0; i < kBatch; ++i) made[size_t(i)]->SetShortName(QStringLiteral("Renamed%1").arg(i));
    t.Root()->CommitChangeSet();
  });
  const double oneGone = timed([&] { made.back()->Delete(); });
  made.pop_back();
  const double batchGone = timed([&] {
    t.Root()->BeginChangeSet();
    for (const auto& e : made) e->Delete();
    t.Root()->CommitChangeSet();
  });
  const double allGone = timed([&] { pkg->Delete(); });
  std::printf("following the model, %d elements: one made %.1f ms, %d made %.1f ms, %d renamed %.1f ms, ", n, one, kBatch,
              batchMade, kBatch, renamed);
  std::printf("one deleted %.1f ms, %d deleted %.1f ms, the package with all deleted %.1f ms (rows left: %d, %d)\n",
              oneGone, kBatch, batchGone, allGone, static_cast<int>(pkgEntry ? followed.Model()->Root()->children.size() : 0),
              followedGrid.GetItemCount());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int n = argc > 1 ? std::atoi(argv[1]) : 20000;
  const bool show = argc <= 2;
  TestingModel t;
  ComPtr<IElement> pkg = t.Package("/Bench");
  Elements elements;
  elements.reserve(n);
  // Names out of order, with digit runs, so that sorting has work to do.
  for (int i = 0; i < n; ++i) elements.push_back(t.ComponentType(pkg, QStringLiteral("Swc%1").arg((i * 7919) % n)));

  VTreeListCtrlEx tree(nullptr);
  TimeTreeList(tree, elements, n, show);
  VGridListCtrlEx grid;
  TimeGridList(grid, elements, n, show);
  CTreeGridCtrl treeGrid;
  treeGrid.SetColumns({"Name", "Kind", "Package"});
  treeGrid.resize(600, 800);
  if (show) treeGrid.show();
  VTreeGridFollower treeGridFollower(&treeGrid, TreeGridItem);
  TimeTreeGrid(treeGrid, treeGridFollower, pkg.Get(), elements, n);
  TimeFollowing(t, pkg, elements, n, treeGridFollower, show);
  return 0;
}
