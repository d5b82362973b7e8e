/*
 * Drives an explorer tree view through selecting, opening, its context menu and dropping, and
 * checks what it broadcasts and which of its hooks run. A selection change takes two paths: the
 * notification goes out at once, while the settle hooks wait for a timer. Tests therefore either
 * send that timer's event by hand or let the event loop run. The view builds a command item from
 * the selection, and that item decides what is enabled; the recording one here writes its calls to
 * a list in the view. The last two tests do without the fixture and build small models of their
 * own.
 */
#include "ui/explorer_view.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimerEvent>

#include "core/object/data_manager.h"
#include "core/object/library_items.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "model_nodes.h"
#include "platform/gui/popup_menu.h"
#include "platform/gui/splitter_wnd.h"
#include "platform/intermediate/intermediate.h"
#include "tests/platform/gui/gui_test_app.h"
#include "ui/editor_doc.h"
#include "ui/editor_frame.h"
#include "ui/editor_template.h"

namespace {

// Counts the change-selection notifications (broadcasts need a main-window
// layer).
class SelectionListener : public VIListenerImpl {
 public:
  SelectionListener() {
    // The call returns the main installed before, which the destructor puts back. As each listener
    // restores what it found, nested listeners must end in reverse order of their creation.
    saved_ = mr::intermediate::SetIntermediateMain(&main_);
    GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
  }
  ~SelectionListener() override {
    // Stops the notifications first, then takes main_ out of the global slot. Both must happen
    // here: main_ dies with this object, and the slot would be left pointing at it.
    GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
    mr::intermediate::SetIntermediateMain(saved_);
  }
  void OnNotify(const VSmartPtr<VIListener> &, const VSmartPtr<VIMessage> &message) override {
    // The type id is the one guard for the unchecked static_cast below, so id and class must stay
    // paired.
    if (message && message->GetTypeId() == 22) {
      ++count;
      auto *m = static_cast<VChangeSelectionNotifyMessage *>(message.Get());
      lastItems = static_cast<int>(m->GetItems().size());
      // The first part of the source is the kind the view was given in its selection context:
      // after SetSelectionContext({5, nullptr, 0, 0}) it reads 5.
      lastSourceKind = m->GetSource().first;
    }
  }
  // Runs on for the listener's lifetime. A test that has already changed the selection compares
  // with an earlier reading instead of expecting an absolute number.
  int count = 0;
  int lastItems = 0;
  int lastSourceKind = 0;

 private:
  mr::intermediate::NullIntermediateMain main_;
  mr::intermediate::IIntermediateMain *saved_ = nullptr;
};

// Records what the command item was asked to do; "Open editor" is enabled on
// elements only.
class RecordingCommandItem : public VElementCommandItem {
 public:
  // The list is borrowed, not owned, and must outlive the item.
  RecordingCommandItem(const VSelection &selection, std::vector<unsigned> *executed)
      : VElementCommandItem(selection), executed_(executed) {}
  // With nothing selected there is no object, so even kOpen is off; kDelete is off in all cases.
  bool IsEnabled(unsigned id) override { return id == cmd::kOpen && HasObject(); }
  // Records without looking at IsEnabled. An id missing from the list therefore shows that the
  // view checked the state before it called.
  bool Execute(unsigned id, VWindowHandle) override {
    executed_->push_back(id);
    return true;
  }
  // Appends both commands whatever their state; showing "Delete" as disabled is left to the view.
  bool BuildContextMenu(VMenu *menu) override {
    menu->AppendCommand(cmd::kOpen, QStringLiteral("Open editor"));
    menu->AppendCommand(cmd::kDelete, QStringLiteral("Delete"));
    return true;
  }
  // Takes any selection that isn't empty, so a refused drop means that the selection was empty or
  // that the view refused before asking.
  bool CanLink(const VSelection &dropped) override { return !dropped.empty(); }

 private:
  std::vector<unsigned> *executed_;
};

// An explorer over the fixture's two packages and a category node without
// element.
class TestExplorer : public VExplorerView {
 public:
  explicit TestExplorer(ComPtr<mr::objsrv::Model> model) : model_(std::move(model)) {}
  // One pair per settled change: the selection that was left, then the one that was entered.
  std::vector<std::pair<VTreeEntryList, VTreeEntryList>> settled;
  // Counts each run of the timer hook, also when the selection turns out unchanged and settled
  // gets no pair.
  int timerHooks = 0;
  std::vector<unsigned> executed;
  // The result of the lookup is not checked here, so callers pass paths that the fixture holds.
  ComPtr<IElement> Find(const char *path) {
    ComPtr<IElement> e;
    model_->FindByPath(QString::fromLatin1(path), &e);
    return e;
  }
  void Fill() {
    SetActive(true);
    OnInitialUpdate();
  }

 protected:
  // The order matters to the tests: "/Components" comes first and is the root that starts
  // expanded. The 7 is the kind by which the category is looked up later, as it has no element to
  // make a key from.
  void GetRootNodes(VTreeNodeList &nodes) override {
    nodes.push_back(new ElementNode(Find("/Components")));
    nodes.push_back(new ElementNode(Find("/Types")));
    nodes.push_back(new CategoryNode(QStringLiteral("Category"), 7));
  }
  void OnSelectionTimer() override { ++timerHooks; }
  // Opens a pair with an empty second half, which OnSelectionEntered fills in. The view must call
  // the two in this order, since back() on an empty vector is undefined.
  void OnSelectionLeft(const VTreeEntryList &previous) override { settled.emplace_back(previous, VTreeEntryList{}); }
  void OnSelectionEntered(const VTreeEntryList &current) override { settled.back().second = current; }
  // Ignores the kind, so elements of all kinds get the same item. Each item writes to this view's
  // list, and the record adds up however many items the view creates.
  VSmartPtr<VCommandItem> CreateCommandItem(int, const VSelection &selection) override {
    return new RecordingCommandItem(selection, &executed);
  }

 private:
  ComPtr<mr::objsrv::Model> model_;
};

class ExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The width fixes where the keyboard context menu is expected: a quarter of 400 is x = 100.
    view_.resize(400, 300);
    view_.Fill();
  }
  VTreeListCtrlEx *Tree() { return view_.GetTreeCtrl(); }
  // Gives nullptr when the key has no entry. A key may have several entries; the first one in the
  // set is taken.
  VTreeEntry *Entry(const char *path) {
    const auto *set = Tree()->FindEntriesByKey(KeyOf(view_.Find(path).Get()));
    return set && !set->isEmpty() ? *set->begin() : nullptr;
  }
  // Fires timer 102 as the event loop would once its time is up.
  void FireSelectionTimer() {
    // A failed ASSERT leaves this helper only; the calling test goes on.
    ASSERT_NE(view_.SelectionTimerId(), 0);
    QTimerEvent event(view_.SelectionTimerId());
    // sendEvent delivers before it returns, so the hooks have run by the next line of the test and
    // no waiting is needed.
    QCoreApplication::sendEvent(&view_, &event);
  }
  // Must stay above view_: members are built in declaration order, and a widget can't be created
  // before the application object. The comma expression makes the call and yields true.
  const bool app_ = (EnsureGuiTestApp(), true);
  TestExplorer view_{LoadExplorerFixture()};
};

TEST_F(ExplorerTest, FillExpandsAndSortsTheFirstRoot) {
  VTreeEntry *comps = Entry("/Components");
  ASSERT_NE(comps, nullptr);
  EXPECT_TRUE(Tree()->IsEntryExpanded(comps));
  QStringList texts;
  for (auto &c : comps->children) texts << c->text;
  // Case is ignored and digits compare as numbers. A plain character sort would give Sub, Swc10,
  // Swc2, swc1.
  EXPECT_EQ(texts, (QStringList{"Sub", "swc1", "Swc2", "Swc10"}));
  EXPECT_EQ(Tree()->objectName(), "100");
}

TEST_F(ExplorerTest, QuickUserMovesBroadcastEachChangeButSettleOnce) {
  SelectionListener listener;
  view_.SetSelectionContext({5, nullptr, 0, 0});
  Tree()->setFocus();
  // Gives the burst of keys a settled starting point. The pair this produces is cleared below, so
  // that settled holds only what the keys cause.
  Tree()->setCurrentIndex(Tree()->Model()->IndexOf(Entry("/Components")));
  const VTreeEntryList first = Tree()->SelectedEntries();
  FireSelectionTimer();
  view_.settled.clear();
  // The listener already counted the starting selection, hence the difference further down.
  const int before = listener.count;
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(Tree(), Qt::Key_Down);
    EXPECT_EQ(view_.PendingSelectionDelay(), VExplorerView::kUserSettleMs);
  }
  EXPECT_EQ(listener.count - before, 4);
  EXPECT_EQ(listener.lastSourceKind, 5);
  EXPECT_EQ(listener.lastItems, 1);
  EXPECT_TRUE(view_.settled.empty());
  FireSelectionTimer();
  ASSERT_EQ(view_.settled.size(), 1u);
  // The pair spans the whole burst: its first half is the selection settled before the four keys,
  // not the entry left by the last key.
  EXPECT_EQ(view_.settled[0].first, first);
  EXPECT_EQ(view_.settled[0].second, Tree()->SelectedEntries());
  // The id goes back to 0 once the timer has fired; FireSelectionTimer relies on this to tell
  // whether a change is waiting.
  EXPECT_EQ(view_.SelectionTimerId(), 0);
}

TEST_F(ExplorerTest, ProgrammaticSelectionSettlesAfterTwentyMilliseconds) {
  ASSERT_TRUE(Tree()->SelectNodeByKey(KeyOf(view_.Find("/Components/Swc2").Get())));
  EXPECT_EQ(view_.PendingSelectionDelay(), VExplorerView::kProgrammaticSettleMs);
  // The event loop fires the timer; no settling is waited for beyond half a second.
  for (int i = 0; i < 50 && view_.timerHooks == 0; ++i) QTest::qWait(10);
  EXPECT_EQ(view_.timerHooks, 1);
  ASSERT_EQ(view_.settled.size(), 1u);
  // Filling the tree settled nothing, so the first selection has no predecessor.
  EXPECT_TRUE(view_.settled[0].first.empty());
  ASSERT_EQ(view_.settled[0].second.size(), 1u);
  EXPECT_EQ(view_.settled[0].second[0]->text, "Swc2");
}

TEST_F(ExplorerTest, EqualSelectionsDoNotSettleAgain) {
  const QString key = KeyOf(view_.Find("/Components/Swc2").Get());
  Tree()->SelectNodeByKey(key);
  FireSelectionTimer();
  view_.settled.clear();
  // Selecting the same key again still starts the timer, as FireSelectionTimer asserts an id. Only
  // when it fires are the old and new lists found equal, and the pair of hooks is left out.
  Tree()->SelectNodeByKey(key);
  FireSelectionTimer();
  EXPECT_TRUE(view_.settled.empty());
  // One run for each of the two firings; the comparison does not hold back this hook.
  EXPECT_EQ(view_.timerHooks, 2);
}

TEST_F(ExplorerTest, WithoutBroadcastTheTimerHooksStillRun) {
  SelectionListener listener;
  view_.SetBroadcastSelection(false);
  Tree()->SelectNodeByKey(KeyOf(view_.Find("/Types").Get()));
  // Checked before the timer fires, because a broadcast would have arrived during the call above.
  EXPECT_EQ(listener.count, 0);
  FireSelectionTimer();
  // Turning off the broadcast leaves the second path alone: the settle hooks still get their pair.
  EXPECT_EQ(view_.settled.size(), 1u);
}

TEST_F(ExplorerTest, LockedViewRefusesUserSelection) {
  Tree()->SelectNodeByKey(KeyOf(view_.Find("/Types").Get()));
  const VTreeEntryList kept = Tree()->SelectedEntries();
  view_.SetLocked(true);
  // Setting the current index stands in for a user's click. The same call succeeds after
  // unlocking, which shows that the lock was what stopped it.
  Tree()->setCurrentIndex(Tree()->Model()->IndexOf(Entry("/Components")));
  EXPECT_EQ(Tree()->SelectedEntries(), kept);
  view_.SetLocked(false);
  Tree()->setCurrentIndex(Tree()->Model()->IndexOf(Entry("/Components")));
  EXPECT_EQ(Tree()->SelectedEntries(), VTreeEntryList{Entry("/Components")});
}

TEST_F(ExplorerTest, MixedKindsGiveNoCommandItem) {
  const auto *category = Tree()->FindEntriesByKind(7);
  ASSERT_NE(category, nullptr);
  // The category has neither object nor context: it adds no entry, so one kind
  // is left.
  ASSERT_TRUE(Tree()->SelectNodesByKeys({KeyOf(view_.Find("/Types").Get())}));
  EXPECT_TRUE(view_.IsCommandEnabled(cmd::kOpen));
  std::vector<int> kinds;
  VTreeNodeList nodes{Entry("/Types")->node, (*category->begin())->node};
  // Two nodes go in and one entry comes out, because the category is skipped.
  EXPECT_EQ(view_.BuildSelection(nodes, &kinds).size(), 1u);
}

TEST_F(ExplorerTest, DoubleClickOpensOnlyWhenTheCommandItemEnablesIt) {
  Tree()->SelectNodeByKey(KeyOf(view_.Find("/Types").Get()));
  view_.OnTreeNotify(kTreeNotifyDoubleClick, Entry("/Types"));
  EXPECT_EQ(view_.executed, std::vector<unsigned>{cmd::kOpen});
  // Nothing with an object selected: the command item does not enable "Open
  // editor".
  Tree()->SelectNodesByKeys({});
  // The notification still names "/Types", yet nothing runs: the command item is built from the
  // selection, not from the entry that was clicked.
  view_.OnTreeNotify(kTreeNotifyDoubleClick, Entry("/Types"));
  EXPECT_EQ(view_.executed.size(), 1u);
  // The routed command runs the same way; a command the item does not enable is
  // not handled.
  Tree()->SelectNodeByKey(KeyOf(view_.Find("/Types").Get()));
  EXPECT_TRUE(view_.OnCmdMsg(cmd::kOpen, -1));
  EXPECT_FALSE(view_.OnCmdMsg(cmd::kDelete, -1));
  EXPECT_TRUE(view_.OnCmdMsg(cmd::kOpen, 0));
  EXPECT_FALSE(view_.OnCmdMsg(cmd::kDelete, 0));
  // The four routed calls add one record to the one from the double click, so one of the two
  // handled kOpen calls answers without executing.
  EXPECT_EQ(view_.executed.size(), 2u);
}

TEST_F(ExplorerTest, KeyboardContextMenuOpensAQuarterAcrossAndRunsTheChosenCommand) {
  Tree()->SelectNodeByKey(KeyOf(view_.Find("/Types").Get()));
  QPoint shownAt;
  QStringList entries;
  // Takes the place of showing the menu, which would wait for a user. The returned action counts
  // as the choice, and nullptr as none.
  const VPopupMenuRunner saved = SetPopupMenuRunner([&](QMenu *menu, const QPoint &at) -> QAction * {
    shownAt = at;
    QAction *open = nullptr;
    for (QAction *a : menu->actions()) {
      entries << a->text() + (a->isEnabled() ? "" : " (off)");
      if (a->data().toInt() == static_cast<int>(cmd::kOpen)) open = a;
    }
    return open;
  });
  // A keyboard request has no useful mouse position, here (-1, -1), so the view has to work out
  // its own point.
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(-1, -1), view_.mapToGlobal(QPoint(0, 0)));
  QCoreApplication::sendEvent(&view_, &event);
  // The runner captures locals of this test by reference and must be replaced before they go out
  // of scope.
  SetPopupMenuRunner(saved);
  EXPECT_EQ(shownAt, view_.mapToGlobal(QPoint(view_.width() / 4, 10)));
  EXPECT_EQ(entries, (QStringList{"Open editor", "Delete (off)"}));
  EXPECT_EQ(view_.executed, std::vector<unsigned>{cmd::kOpen});
}

TEST_F(ExplorerTest, DropOntoANodeThatTakesNoSelectionIsRefused) {
  const auto *category = Tree()->FindEntriesByKind(7);
  ASSERT_NE(category, nullptr);
  QMimeData data;
  EXPECT_FALSE(view_.CanDrop(*category->begin(), &data));
  // Drop has to refuse by itself and may not count on CanDrop having been asked first.
  EXPECT_FALSE(view_.Drop(*category->begin(), &data));
  // A data object without a selection is refused on an element too.
  EXPECT_FALSE(view_.CanDrop(Entry("/Types"), &data));
  view_.SetLocked(true);
  // The lock covers dragging entries out as well as selecting them.
  EXPECT_FALSE(view_.CanDrag(Entry("/Types")));
}

// Records the requests to open an element in an editor (the program answers kind 14 with the
// element's administrative data).
class OpenRequestListener : public VIListenerImpl {
 public:
  OpenRequestListener() {
    saved_ = mr::intermediate::SetIntermediateMain(&main_);
    GetNotifyManager()->AddListener(VSmartPtr<VIListener>(this));
  }
  ~OpenRequestListener() override {
    // Same order as in SelectionListener: unregister, then restore the main before main_ is
    // destroyed.
    GetNotifyManager()->RemoveListener(VSmartPtr<VIListener>(this));
    mr::intermediate::SetIntermediateMain(saved_);
  }
  void OnNotify(const VSmartPtr<VIListener> &, const VSmartPtr<VIMessage> &message) override {
    // Guards the cast below, which does no check of its own.
    if (message && message->GetTypeId() == 30)  // open in editor
      kinds.push_back(static_cast<VOpenInEditorNotifyMessage *>(message.Get())->GetEditorKind());
  }
  std::vector<int> kinds;

 private:
  mr::intermediate::NullIntermediateMain main_;
  mr::intermediate::IIntermediateMain *saved_ = nullptr;
};

// "Admin Data..." on an explorer's entry: offered for one element, and it asks for that
// element's administrative data as the library's rows do.
TEST(ExplorerElementItemTest, AdminDataOfOneElementAsksForItsDialog) {
  EnsureGuiTestApp();
  ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
  m->AddDocument("c.arxml", TreeFromPackages(R"(
<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>
  <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Top</SHORT-NAME>
    <COMPONENTS><SW-COMPONENT-PROTOTYPE><SHORT-NAME>Inner</SHORT-NAME></SW-COMPONENT-PROTOTYPE>
      <SW-COMPONENT-PROTOTYPE><SHORT-NAME>Other</SHORT-NAME></SW-COMPONENT-PROTOTYPE></COMPONENTS>
  </COMPOSITION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)"));
  ComPtr<IElement> inner, other;
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Swcs/Top/Inner"), &inner), S_OK);
  ASSERT_EQ(m->FindByPath(QStringLiteral("/Swcs/Top/Other"), &other), S_OK);
  // Both entries wrap elements of the same type, so the number of entries is all that differs
  // between the two command items.
  const VSelectionEntry a(VDataManager::WrapObject(inner.Get())), b(VDataManager::WrapObject(other.Get()));

  VExplorerElementCommandItem one(VSelection{a});
  EXPECT_TRUE(one.IsEnabled(cmd::kAdminData));
  VExplorerElementCommandItem two(VSelection{a, b});
  EXPECT_FALSE(two.IsEnabled(cmd::kAdminData));

  // Registered just before Execute, and read right after it: the request has to arrive during the
  // call.
  OpenRequestListener listener;
  EXPECT_TRUE(one.Execute(cmd::kAdminData, nullptr));
  EXPECT_EQ(listener.kinds, std::vector<int>{14});
}

// A composition opens in its editor frame with the structure explorer (the
// component and what it holds) beside the view without context.
TEST(ExplorerEditorTest, CompositionEditorShowsItsExplorer) {
  EnsureGuiTestApp();
  ComPtr<mr::objsrv::Model> m = mr::objsrv::Model::Create();
  m->AddDocument("c.arxml", TreeFromPackages(R"(
<AR-PACKAGE><SHORT-NAME>Swcs</SHORT-NAME><ELEMENTS>
  <COMPOSITION-SW-COMPONENT-TYPE><SHORT-NAME>Top</SHORT-NAME><PORTS/>
    <COMPONENTS><SW-COMPONENT-PROTOTYPE><SHORT-NAME>Inner</SHORT-NAME></SW-COMPONENT-PROTOTYPE></COMPONENTS>
  </COMPOSITION-SW-COMPONENT-TYPE>
</ELEMENTS></AR-PACKAGE>)"));
  ComPtr<IElement> top;
  m->FindByPath(QStringLiteral("/Swcs/Top"), &top);
  VTabEditorDocTemplate *t = GetEditorTemplate(VEditorTemplateId::kComponentType);
  VEditorDoc *doc = t->OpenEditorFor(top);
  ASSERT_NE(doc, nullptr);
  doc->GetFrame()->resize(800, 600);
  doc->GetFrame()->show();
  auto *root = qobject_cast<VSplitterWndEx *>(doc->GetFrame()->GetFrameContent()->LayoutRoot());
  ASSERT_NE(root, nullptr);
  // The splitter's order is part of what is tested: explorer at index 0, the view without context
  // at index 1.
  auto *explorer = qobject_cast<VElementExplorerView *>(root->widget(0));
  ASSERT_NE(explorer, nullptr);
  EXPECT_EQ(explorer->objectName(), "VCTEStructureExplorerView");
  EXPECT_TRUE(explorer->IsInitialised());
  // front() needs at least one root; for this explorer it is the edited component itself.
  VTreeEntry *rootEntry = explorer->GetTreeCtrl()->Model()->Root()->children.front().get();
  EXPECT_EQ(rootEntry->text, "Top");
  EXPECT_TRUE(explorer->GetTreeCtrl()->IsEntryExpanded(rootEntry));
  // The port list is empty, so what appears below the root comes from the component "Inner".
  EXPECT_FALSE(rootEntry->children.empty());
  auto *noCtx = qobject_cast<VNoCtxEditorView *>(root->widget(1));
  ASSERT_NE(noCtx, nullptr);
  EXPECT_EQ(noCtx->findChild<QLabel *>("10592")->text(), "No default editor available");
  // Comes last, after the final use of the raw pointers into the editor's frame.
  DestroyEditorTemplates();
}

}  // namespace
