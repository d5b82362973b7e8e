/*
 * Checks how views, tab windows and splitters work together: when a page is filled and refreshed,
 * which view a key or command reaches, and how lock and leave requests pass down. Counting views
 * stand at the ends of these paths and record what arrives. A command normally goes from a
 * container to its active child, but a command filter can block it and a modal target takes it
 * over. Both of these are shared state, so the tests set them back before they end.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QToolButton>

#include "gui_test_app.h"
#include "platform/gui/command_filter.h"
#include "platform/gui/resizing_windows.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/gui/tab_wnd.h"

namespace {

// A view that counts its fills and refreshes and handles command 100.
class CountingView : public QWidget, public VViewWndBaseImpl {
 public:
  explicit CountingView(QWidget* parent = nullptr) : QWidget(parent), VViewWndBaseImpl(this) {}
  int fills = 0;
  int refreshes = 0;
  int commands = 0;
  void Refresh(QWidget*, int, QObject*) override { ++refreshes; }

 protected:
  // Counts the call and then runs the base step, so the view still goes through its normal first
  // fill.
  void DoInitialUpdate() override {
    ++fills;
    VViewWndBaseImpl::DoInitialUpdate();
  }
  bool OnViewCommand(int id, int) override {
    // 57650 is accepted as well, so that when the routing test blocks this id, the refusal can
    // only come from the filter.
    if (id != 100 && id != 57650) return false;
    ++commands;
    return true;
  }
  void keyPressEvent(QKeyEvent* e) override {
    if (!HandleViewKey(e)) QWidget::keyPressEvent(e);
  }
};

class NavView : public CountingView, public VIEditorNavigation {
 public:
  int next = 0, previous = 0;
  int Next() override { return ++next; }
  int Previous() override { return ++previous; }
};

struct ThreeTabs {
  VAppTabWnd tabs{3, 1};
  CountingView* views[3];
  // OnInitialUpdate is called on each view while the tab window is not yet active. The fill is put
  // off until a page is really shown, so after ActivateTab(0) only the first view has been filled.
  ThreeTabs() {
    for (int i = 0; i < 3; ++i) {
      views[i] = new CountingView;
      tabs.AddTab(views[i], QStringLiteral("Tab %1").arg(i));
      views[i]->OnInitialUpdate();
    }
    tabs.SetActive(true);
    tabs.ActivateTab(0);
  }
};

TEST(ViewWndBase, HiddenTabIsFilledOnFirstActivationAndRefreshedOnce) {
  EnsureGuiTestApp();
  ThreeTabs t;
  EXPECT_EQ(t.views[0]->fills, 1);
  EXPECT_EQ(t.views[1]->fills, 0);
  t.tabs.ActivateTab(1);
  EXPECT_EQ(t.views[1]->fills, 1);
  // A change while hidden marks the view, the next activation refreshes exactly once.
  t.views[0]->OnUpdate(nullptr, 0, nullptr);
  EXPECT_FALSE(t.views[0]->IsUpToDate());
  t.tabs.ActivateTab(0);
  // Leaving and coming back a second time shows that the first refresh cleared the mark; the count
  // stays at 1.
  t.tabs.ActivateTab(1);
  t.tabs.ActivateTab(0);
  EXPECT_EQ(t.views[0]->refreshes, 1);
  EXPECT_EQ(t.views[0]->fills, 1);
}

// Page Up goes to the next tab and Page Down to the previous one, both round the ends: from tab 2
// up to 0, from tab 0 down to 2.
TEST(ViewWndBase, CtrlPageUpMeansNextAndWraps) {
  EnsureGuiTestApp();
  ThreeTabs t;
  struct Step {
    int from;
    Qt::Key key;
    int to;
  } steps[] = {{2, Qt::Key_PageUp, 0}, {0, Qt::Key_PageDown, 2}, {0, Qt::Key_PageUp, 1}, {1, Qt::Key_PageDown, 0}};
  for (const Step& s : steps) {
    t.tabs.ActivateTab(s.from);
    QTest::keyClick(t.views[s.from], s.key, Qt::ControlModifier);
    EXPECT_EQ(t.tabs.GetActiveTab(), s.to) << s.from;
  }
  // With one tab nothing changes, and the key still counts as handled.
  VTabWndBase one;
  auto* v = new CountingView;
  one.AddTab(v, "only");
  // The event is passed by hand because the return value of HandleViewKey is what is checked.
  QKeyEvent e(QEvent::KeyPress, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_TRUE(v->HandleViewKey(&e));
  EXPECT_EQ(one.GetActiveTab(), 0);
}

TEST(ViewWndBase, CtrlEndNavigatesTheFirstPaneOfTheSplitter) {
  EnsureGuiTestApp();
  VSplitterWndEx s(Qt::Horizontal);
  auto* nav = new NavView;
  auto* other = new CountingView;
  s.addWidget(nav);
  s.addWidget(other);
  // The keys go to the second pane, yet the first one navigates: End calls Next and Home calls
  // Previous.
  QTest::keyClick(other, Qt::Key_End, Qt::ControlModifier);
  QTest::keyClick(other, Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(nav->next, 1);
  EXPECT_EQ(nav->previous, 1);
}

TEST(ViewWndBase, CommandRoutingFilterAndModalTarget) {
  EnsureGuiTestApp();
  VSplitterWndEx s(Qt::Horizontal);
  auto* a = new CountingView;
  auto* b = new CountingView;
  s.addWidget(a);
  s.addWidget(b);
  s.SetActive(true);
  // The last active pane gets the command first.
  EXPECT_TRUE(s.OnCmdMsg(100, 0));
  EXPECT_EQ(b->commands, 1);
  EXPECT_EQ(a->commands, 0);
  // With the last active pane hidden, the same command has to reach the pane that is left.
  s.HidePane(1);
  EXPECT_TRUE(s.OnCmdMsg(100, 0));
  EXPECT_EQ(a->commands, 1);
  // A blocked command is not handled, even by a view with a handler.
  GetCommandFilters().SetActive(2);
  EXPECT_FALSE(s.OnCmdMsg(57650, 0));
  GetCommandFilters().SetActive(0);
  EXPECT_TRUE(s.OnCmdMsg(57650, 0));
  // While a modal window is registered it gets every command.
  CountingView modal;
  SetModalCommandTarget(&modal);
  EXPECT_TRUE(a->OnCmdMsg(100, 0));
  EXPECT_EQ(modal.commands, 1);
  // The target is a local view, so it must be unregistered before it is destroyed.
  SetModalCommandTarget(nullptr);
}

// A running dialog is the modal command target: a view under it handles no command until the
// run ends, and the target before the run comes back after it (also for nested runs).
TEST(ViewWndBase, ARunningDialogTakesTheCommandsOfTheViews) {
  EnsureGuiTestApp();
  CountingView view;
  // This dialog has a command handler of its own, so while it runs it takes the commands. The
  // plain QDialog has none, and commands then go unhandled.
  struct CommandDialog : QDialog, VIWndBaseImpl {
    CommandDialog() : VIWndBaseImpl(this) {}
    int commands = 0;
    bool OnCmdMsg(int, int) override { return ++commands, true; }
  } own;
  QDialog plain;
  QDialog inner;
  std::vector<std::pair<bool, int>> seen;  // handled, the view's count
  VModalDialogRunner previous = SetModalDialogRunner([&](QDialog* d) {
    seen.push_back({view.OnCmdMsg(100, 0), view.commands});
    // A nested run from inside the runner; the entry recorded after it shows that the target of
    // the plain dialog is back in force.
    if (d == &plain) RunModalDialog(&inner);
    if (d == &plain) seen.push_back({view.OnCmdMsg(100, 0), view.commands});
    return kModalCancel;
  });
  RunModalDialog(&own);
  RunModalDialog(&plain);
  SetModalDialogRunner(previous);
  // In order: own handles the command itself, plain leaves it unhandled, so does inner, and so
  // does plain again after inner has ended. The view's count stays 0 throughout.
  const std::vector<std::pair<bool, int>> expected{{true, 0}, {false, 0}, {false, 0}, {false, 0}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(own.commands, 1);
  EXPECT_EQ(ModalCommandTarget(), nullptr);
  EXPECT_TRUE(view.OnCmdMsg(100, 0));
  EXPECT_EQ(view.commands, 1);
}

TEST(SplitterWnd, StatePassesToEveryPaneAndCanLeaveStopsAtFirstRefusal) {
  EnsureGuiTestApp();
  struct Refusing : CountingView {
    int asked = 0;
    bool answer = true;
    bool CanLeave(int) override {
      ++asked;
      return answer;
    }
  };
  VSplitterWndEx s(Qt::Vertical);
  // The first refusing view sits one splitter deeper, so lock and leave requests must pass through
  // a nested splitter to reach it.
  auto* inner = new VSplitterWndEx(Qt::Horizontal);
  auto* r1 = new Refusing;
  auto* r2 = new Refusing;
  inner->addWidget(r1);
  s.addWidget(inner);
  s.addWidget(r2);
  EXPECT_FALSE(s.SetLocked(true));
  EXPECT_TRUE(r1->IsLocked());
  EXPECT_TRUE(r2->IsLocked());
  r1->answer = false;
  EXPECT_FALSE(s.CanLeave(kLeaveForClose));
  // The first refusal ends the question, so the second pane is never asked.
  EXPECT_EQ(r2->asked, 0);
  s.SetBorderStyle(true);
  EXPECT_EQ(s.handleWidth(), 1);
  // Handle 1 is the one between the two panes; Qt keeps handle 0 hidden.
  EXPECT_FALSE(s.handle(1)->isEnabled());
  s.SetBorderStyle(false);
  EXPECT_EQ(s.handleWidth(), 7);
}

TEST(AppTabCtrl, ButtonsByFlagsAndLockedInputIsIgnored) {
  EnsureGuiTestApp();
  // The first argument chooses the strip's buttons: 1 gives only button 1, while the 3 used by
  // ThreeTabs gives both.
  VAppTabWnd only1(1, 0);
  EXPECT_NE(only1.AppTabCtrl()->Button(1), nullptr);
  EXPECT_EQ(only1.AppTabCtrl()->Button(2), nullptr);
  EXPECT_EQ(only1.findChild<QToolButton*>("45000")->toolTip(), "Check Consistency");

  ThreeTabs t;
  t.tabs.resize(400, 200);
  t.tabs.show();
  QTabBar* bar = t.tabs.TabBar();
  t.tabs.SetLocked(true);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_EQ(t.tabs.GetActiveTab(), 0);
  t.tabs.SetLocked(false);
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
  EXPECT_EQ(t.tabs.GetActiveTab(), 2);
  // The strip's button command reaches the active page.
  QToolButton* resync = bar->findChild<QToolButton*>("45001");
  ASSERT_NE(resync, nullptr);
  // The right edge of a QRect is its last pixel, x + width - 1, so this leaves two pixels free at
  // the end of the bar.
  EXPECT_EQ(resync->geometry().right(), bar->width() - 3);
}

TEST(TabWnd, ReenteredRoutingIsNotHandled) {
  EnsureGuiTestApp();
  struct Reenter : CountingView {
    VTabWndBase* tabs = nullptr;
    // Starts as true, so the false checked at the end must come from the nested call.
    bool inner = true;
    bool OnCmdMsg(int id, int code) override {
      // Sends the command back to the window that is routing it. Without a guard the two would
      // call each other without end; the window answers false to the inner call, and the outer one
      // still counts as handled.
      inner = tabs->OnCmdMsg(id, code);
      return true;
    }
  };
  VTabWndBase tabs;
  auto* v = new Reenter;
  v->tabs = &tabs;
  tabs.AddTab(v, "x");
  EXPECT_TRUE(tabs.OnCmdMsg(100, 0));
  EXPECT_FALSE(v->inner);
}

}  // namespace
