// The editor view of one structure sheet over the real object server: the diagram it is given at
// its first initial update (found by its sheet key through the editor document), the zoom it
// announces on activation, locking, the blocks it holds and selects, the view settings it lends
// to a view of its kind only, and the commands a modal window takes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QUndoStack>

#include <vector>

#include "graphics/diagram/sheet_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "diagram_views/graphic_view.h"
#include "diagram_views/controller.h"
#include "diagram_views/sheet_tab_window.h"
#include "diagram_views/viewport.h"
#include "platform/gui/resizing_windows.h"
#include "platform/objsrv/testing_model.h"
#include "ui/editor_doc.h"
#include "tests/util/screenshot.h"

using mr::com::ComPtr;
using mr::objsrv::IElement;

namespace {

void EnsureGraphicViewApp() {
  static int argc = 1;
  static char name[] = "test_graphics";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
}

// A structure view whose document part is the structure diagram's.
template <class Viewport>
class GvView : public VGraphicView<Viewport> {
 public:
  explicit GvView(VIGraphicDoc* doc) : doc_(doc) {}
  VIGraphicDoc* GetGraphicDoc() override { return doc_; }

 private:
  VIGraphicDoc* doc_;
};
using GvStructureView = GvView<VStructureViewport>;
using GvPlainView = GvView<VGraphicViewport>;

class GraphicView : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGraphicViewApp();
    auto pkg = t.Package("Gv");
    auto iface = t.Interface(pkg, "If", 1);
    auto type = t.ComponentType(pkg, "Worker", 73);
    auto out = t.Port(type, "Out", 0, iface);
    auto in = t.Port(type, "In", 1, iface);
    comp = t.ComponentType(pkg, "Top", 77);
    auto a = t.Prototype(comp, "A", type);
    auto b = t.Prototype(comp, "B", type);
    t.Connector(comp, "AB", out, a, in, b);
    data = VSmartPtr<VSWDStructureViewAppDataInterface>(new VSWDStructureViewAppDataInterface(comp));
    doc.SetAppData(VSmartPtr<VIAppDataInterface>(data.Get()));
    doc.SetModelClass(QStringLiteral("VGraphicModel"));
    SetGraphicProgressSink([this](int message, quintptr wParam, const QString& text) {
      if (message == kGraphicZoomMessage) zooms.push_back(static_cast<int>(wParam));
      if (message == kGraphicMessageString) prompts.push_back(text);
    });
  }
  void TearDown() override { SetGraphicProgressSink({}); }
  // A view of the first sheet, shown and given its diagram.
  template <class View>
  std::unique_ptr<View> Open() {
    auto view = std::make_unique<View>(&doc);
    view->setWindowTitle(QStringLiteral("0"));
    view->resize(500, 400);
    view->show();
    view->OnInitialUpdate();
    view->SetActive(true);
    return view;
  }

  mr::objsrv::TestingModel t;
  ComPtr<IElement> comp;
  VSmartPtr<VSWDStructureViewAppDataInterface> data;
  VGraphicDocImpl<VICTEStructureGraphicDoc> doc;
  std::vector<int> zooms;
  QStringList prompts;
};

TEST(GraphicViewZoom, ActivationAnnouncesTheMagnificationAsZoom) {
  const int rows[][2] = {{85, 100}, {100, 118}, {170, 200}, {25, 29}, {400, 471}};
  for (const auto& r : rows) EXPECT_EQ(ActivationZoomOfMagnification(r[0]), r[1]) << r[0];
}

TEST_F(GraphicView, TheFirstInitialUpdateBindsTheSheetsDiagram) {
  auto view = Open<GvStructureView>();
  ASSERT_TRUE(view->GetGraphicModel());
  EXPECT_EQ(view->GetGraphicModel(), doc.GetModel()->FindComponent(QStringLiteral("0")));
  ASSERT_TRUE(view->GetController());
  EXPECT_TRUE(view->IsInitialised());
  EXPECT_TRUE(view->IsFirstSized());
  // The diagram shows the sheet: two blocks and the connector between them.
  EXPECT_TRUE(view->HasComponents());
  EXPECT_TRUE(view->GetGraphicModel()->FindSymbol("A"));
  EXPECT_TRUE(view->GetGraphicModel()->FindSymbol("Out_A_In_B_Top"));
  view->grab().toImage().save(ScreenshotFile(QStringLiteral("dsn40_graphic_view")));

  // Activated again: the zoom shown for the magnification, and the selection told again.
  zooms.clear();
  view->GetViewport()->SetMagnification(170, 170);
  view->SetActive(false);
  EXPECT_EQ(prompts.value(prompts.size() - 1), "Ready");
  view->SetActive(true);
  ASSERT_FALSE(zooms.empty());
  EXPECT_EQ(zooms.back(), 200);

  // Selections: ports alone hold no block.
  VGraphicModel* m = view->GetGraphicModel();
  VGraphicController* c = view->GetController();
  c->SelectSymbols({m->FindSymbol("Out_A"), m->FindSymbol("Out_A_In_B_Top")});
  EXPECT_FALSE(view->SelectionHasBlocks());
  c->SelectSymbols({m->FindSymbol("Out_A"), m->FindSymbol("B")});
  EXPECT_TRUE(view->SelectionHasBlocks());
}

TEST_F(GraphicView, FollowingTheDesignIsNoEditOfTheDiagram) {
  auto view = Open<GvStructureView>();
  VGraphicModel* m = view->GetGraphicModel();
  ASSERT_TRUE(m);
  // Drawn from the design when first shown: nothing the user changed.
  EXPECT_FALSE(m->IsModified());
  // A prototype made in the model appears, and the diagram still holds no edit.
  ASSERT_TRUE(t.Prototype(comp, "C", t.Find(QStringLiteral("/Gv/Worker"))));
  data->Reload();
  m->FollowDesign(0);
  EXPECT_TRUE(m->FindSymbol("C"));
  EXPECT_FALSE(m->IsModified());
  // A diagram the user changed stays changed, and a read-only one read-only.
  m->SetModified(true);
  m->FollowDesign(0);
  EXPECT_TRUE(m->IsModified());
  m->SetReadOnly(true);
  m->FollowDesign(0);
  EXPECT_TRUE(m->IsReadOnly());
}

TEST_F(GraphicView, TheSheetTabWindowMakesEachSheetsViewThroughItsFactory) {
  VGraphicTabWnd tabs(doc.GetModel());
  tabs.SetSheetViewFactory([this](QWidget*) -> QWidget* { return new GvStructureView(&doc); });
  tabs.resize(600, 400);
  tabs.show();
  tabs.OnInitialUpdate();
  ASSERT_EQ(tabs.GetTabCount(), 1);
  QPointer<GvStructureView> first = dynamic_cast<GvStructureView*>(tabs.GetTabPage(0));
  ASSERT_TRUE(first);
  // The view shows the sheet its window text names; the tab window keeps its calls on the
  // view's viewport.
  EXPECT_EQ(first->windowTitle(), "0");
  EXPECT_EQ(tabs.GetSheetWndAt(0), static_cast<VIGraphicSheetWnd*>(first.data()));
  EXPECT_EQ(tabs.GetViewAt(0), first->GetViewport());
  EXPECT_EQ(first->GetGraphicModel(), doc.GetModel()->FindComponent(QStringLiteral("0")));
  EXPECT_TRUE(first->GetGraphicModel()->FindSymbol("A"));
  // Only the shown sheet's view is active; it completes its initial update then.
  EXPECT_FALSE(first->IsInitialised());
  tabs.SetActive(true);
  EXPECT_TRUE(first->IsActive());
  EXPECT_TRUE(first->IsInitialised());
  ASSERT_EQ(tabs.AddSheetView(QStringLiteral("Second"), 0, false), 1);
  ASSERT_EQ(tabs.GetTabCount(), 2);
  QPointer<GvStructureView> second = dynamic_cast<GvStructureView*>(tabs.GetTabPage(1));
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->IsActive());
  zooms.clear();
  prompts.clear();
  tabs.ActivateTab(1);
  EXPECT_TRUE(second->IsActive());
  EXPECT_FALSE(first->IsActive());
  EXPECT_EQ(prompts, QStringList{"Ready"});
  EXPECT_EQ(zooms.size(), 2u);
  // The window going inactive tells only what its shown view was: one "Ready".
  prompts.clear();
  tabs.SetActive(false);
  EXPECT_EQ(prompts, QStringList{"Ready"});
  tabs.SetActive(true);
  // The lock reaches every view.
  tabs.SetLocked(true);
  EXPECT_FALSE(first->GetGraphicModel()->AcceptsInput());
  EXPECT_FALSE(second->GetGraphicModel()->AcceptsInput());
  // A sheet added while the window is locked has its view locked too.
  ASSERT_EQ(tabs.AddSheetView(QStringLiteral("Third"), 1, false), 1);
  ASSERT_EQ(tabs.GetTabCount(), 3);
  EXPECT_FALSE(tabs.GetViewAt(2)->GetModel()->AcceptsInput());
  tabs.SetLocked(false);
  EXPECT_TRUE(tabs.GetViewAt(2)->GetModel()->AcceptsInput());
  ASSERT_TRUE(tabs.DeleteSheet(2));
  // A deleted sheet takes its view with it.
  ASSERT_TRUE(tabs.DeleteSheet(1));
  EXPECT_EQ(tabs.GetTabCount(), 1);
  EXPECT_FALSE(second);
  EXPECT_TRUE(first);
}

TEST_F(GraphicView, LockingStopsInputAndSettingsGoToViewsOfTheSameKind) {
  auto view = Open<GvStructureView>();
  VGraphicModel* m = view->GetGraphicModel();
  ASSERT_TRUE(m);
  EXPECT_FALSE(view->SetLocked(true));
  EXPECT_FALSE(m->AcceptsInput());
  EXPECT_TRUE(view->SetLocked(false));
  EXPECT_TRUE(m->AcceptsInput());

  auto other = std::make_unique<GvStructureView>(&doc);
  other->GetViewport()->SetMagnification(200, 200);
  other->GetViewport()->SetGridShown(false);
  EXPECT_TRUE(view->CopyViewSettingsFrom(other.get()));
  EXPECT_EQ(view->GetViewport()->MagnificationX(), 200);
  EXPECT_FALSE(view->GetViewport()->GridShown());
  // A view of another kind lends nothing.
  auto plain = std::make_unique<GvPlainView>(&doc);
  plain->GetViewport()->SetMagnification(300, 300);
  EXPECT_FALSE(view->CopyViewSettingsFrom(plain.get()));
  EXPECT_EQ(view->GetViewport()->MagnificationX(), 200);

  // The history empties on request.
  view->GetController()->SelectSymbols({m->FindSymbol("A")});
  view->GetController()->MoveSelection(10, 0);
  ASSERT_GT(view->GetController()->History()->count(), 0);
  view->ResetCommandHistory();
  EXPECT_EQ(view->GetController()->History()->count(), 0);
}

TEST_F(GraphicView, AModalWindowTakesTheCommandsAndAViewWithoutDiagramStaysEmpty) {
  auto view = Open<GvStructureView>();
  VGraphicModel* m = view->GetGraphicModel();
  view->GetController()->SelectSymbols({m->FindSymbol("A")});
  QWidget modal;
  {
    ModalWindowEntry entry(&modal);
    EXPECT_FALSE(view->OnCmdMsg(vcmd::kErase, 0));
  }
  EXPECT_TRUE(m->FindSymbol("A"));
  // Without a modal window the command reaches the controller (of an unlocked view).
  view->SetLocked(false);
  EXPECT_TRUE(view->OnCmdMsg(vcmd::kZoomIn, -1));
  EXPECT_TRUE(view->OnCmdMsg(vcmd::kZoomIn, 0));
  EXPECT_GT(view->GetViewport()->MagnificationX(), VGraphicViewport::kDefaultMagnification);

  // A view whose window text names no sheet gets no diagram and is not initialised.
  auto lost = std::make_unique<GvStructureView>(&doc);
  lost->setWindowTitle(QStringLiteral("7"));
  lost->show();
  lost->OnInitialUpdate();
  lost->SetActive(true);
  EXPECT_FALSE(lost->GetGraphicModel());
  EXPECT_FALSE(lost->IsInitialised());
  EXPECT_FALSE(lost->HasComponents());
  EXPECT_FALSE(lost->SelectionHasBlocks());
}

}  // namespace
