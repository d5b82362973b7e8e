/*
 * Checks a tab bar whose labels are edited in place and whose menu and commands are decided by an
 * owner object. The control calls the owner through VTabControlEvents, and the test owner records
 * those calls, refuses chosen labels and answers which commands are allowed. Mouse and key events
 * are sent to the real widget, so renaming runs its full path: a double click opens the editor,
 * typing shows in the label, and Return, Escape or FinishRename ends it.
 */
#include "platform/gui/tab_control.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include "gui_test_app.h"

namespace {

struct Owner : VTabControlEvents {
  QStringList refused;  // labels the owner refuses
  QStringList renamed;
  // -2 is neither a tab index nor the -1 that FindTab uses for none, so any call of OnInsertTab
  // shows.
  int begun = 0, ended = 0, inserted = -2;
  bool canDelete = false;
  // Each action carries its command id as data, because the text is only for display. The order
  // fixes the indices used by the menu test: insert 0, delete 1, rename 2, move 3.
  bool GetTabMenu(QMenu* menu) override {
    for (auto [id, text] : {std::pair{kCmdInsertTab, "&Insert ..."}, {kCmdDeleteTab, "&Delete"},
                            {kCmdRenameTab, "&Rename"}, {kCmdMoveTab, "&Move ..."}})
      menu->addAction(QString::fromLatin1(text))->setData(id);
    return true;
  }
  void OnInsertTab(int active) override { inserted = active; }
  void OnDeleteTab(int) override {}
  // Only accepted labels are recorded, and false tells the control that the rename may not end.
  bool OnRenameTab(int, const QString& label, bool silent) override {
    if (refused.contains(label)) return false;
    renamed.append(label + (silent ? "/silent" : ""));
    return true;
  }
  void OnMoveTab() override {}
  bool CanInsertTab() override { return true; }
  bool CanDeleteTab() override { return canDelete; }
  bool CanRenameTab() override { return true; }
  bool CanMoveTab() override { return true; }
  void OnBeginRename(int*) override { ++begun; }
  void OnEndRename() override { ++ended; }
};

// The owner is declared before the tabs because they take its address when built, and members are
// destroyed in reverse, so it also outlives them.
struct Sheets {
  Owner owner;
  VTabControl tabs{&owner};
  Sheets() {
    for (const char* s : {"Sheet1", "Sheet2", "Sheet3", "Sheet4"}) tabs.addTab(QString::fromLatin1(s));
    // Clicks are aimed at the centres of tab rectangles, which need a bar that is wide enough and
    // shown.
    tabs.resize(500, 30);
    tabs.show();
    QApplication::setActiveWindow(&tabs);
  }
  void DoubleClick(int index) { QTest::mouseDClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(index).center()); }
};

TEST(TabControl, TypingFollowsInTheLabelAndEscapeRestoresIt) {
  EnsureGuiTestApp();
  Sheets s;
  s.DoubleClick(1);
  ASSERT_NE(s.tabs.RenameEditor(), nullptr);
  EXPECT_EQ(s.owner.begun, 1);
  EXPECT_EQ(s.tabs.currentIndex(), 1);
  // The whole label starts out selected, so typing Main replaces Sheet2 instead of adding to it.
  EXPECT_EQ(s.tabs.RenameEditor()->selectedText(), "Sheet2");
  QTest::keyClicks(s.tabs.RenameEditor(), "Main");
  EXPECT_EQ(s.tabs.tabText(1), "Main");
  QTest::keyClick(s.tabs.RenameEditor(), Qt::Key_Escape);
  EXPECT_EQ(s.tabs.tabText(1), "Sheet2");
  EXPECT_EQ(s.tabs.RenameEditor(), nullptr);
  EXPECT_EQ(s.owner.ended, 1);
  // Escape restores the label without asking the owner, though OnEndRename is still called.
  EXPECT_TRUE(s.owner.renamed.isEmpty());
}

TEST(TabControl, RefusedLabelKeepsTheEditorAndSwallowsAClickOnAnotherTab) {
  EnsureGuiTestApp();
  Sheets s;
  s.owner.refused = {"Bad"};
  s.DoubleClick(0);
  QTest::keyClicks(s.tabs.RenameEditor(), "Bad");
  QTest::keyClick(s.tabs.RenameEditor(), Qt::Key_Return);
  ASSERT_NE(s.tabs.RenameEditor(), nullptr);
  // The click would select tab 2, but the refused label keeps the rename open and the current tab
  // where it was.
  QTest::mouseClick(&s.tabs, Qt::LeftButton, {}, s.tabs.tabRect(2).center());
  EXPECT_EQ(s.tabs.currentIndex(), 0);
  EXPECT_NE(s.tabs.RenameEditor(), nullptr);
  // A second double click while renaming only beeps.
  s.DoubleClick(0);
  EXPECT_EQ(s.owner.begun, 1);
  s.tabs.RenameEditor()->setText("Good");
  EXPECT_TRUE(s.tabs.FinishRename());
  EXPECT_EQ(s.tabs.RenameEditor(), nullptr);
  EXPECT_EQ(s.owner.renamed, QStringList{"Good"});
  EXPECT_EQ(s.tabs.tabText(0), "Good");
  // With no rename open there is nothing to refuse, so the answer is true.
  EXPECT_TRUE(s.tabs.FinishRename());
}

TEST(TabControl, MoveTabAndFindTab) {
  EnsureGuiTestApp();
  // The target is the tab to insert before, counted before the move: 1 to 3 puts Sheet2 in front
  // of Sheet4, so it ends at index 2. In 3 to 1, Sheet4 goes in front of Sheet2. A source of 7 is
  // out of range and changes nothing.
  struct Case {
    int from, to;
    QStringList order;
  } cases[] = {
      {1, 3, {"Sheet1", "Sheet3", "Sheet2", "Sheet4"}},
      {3, 1, {"Sheet1", "Sheet4", "Sheet2", "Sheet3"}},
      {7, 0, {"Sheet1", "Sheet2", "Sheet3", "Sheet4"}},
  };
  for (const Case& c : cases) {
    Sheets s;
    s.tabs.MoveTab(c.from, c.to, true);
    QStringList order;
    for (int i = 0; i < s.tabs.count(); ++i) order << s.tabs.tabText(i);
    EXPECT_EQ(order, c.order) << c.from << "->" << c.to;
  }
  Sheets s;
  EXPECT_EQ(s.tabs.FindTab("Sheet3"), 2);
  EXPECT_EQ(s.tabs.FindTab("sheet3"), -1);
}

TEST(TabControl, MenuEntriesFollowTheOwnerAndRunItsCommands) {
  EnsureGuiTestApp();
  Sheets s;
  s.tabs.setCurrentIndex(2);
  // The caller owns the returned menu.
  std::unique_ptr<QMenu> menu(s.tabs.MakeTabMenu());
  ASSERT_NE(menu, nullptr);
  QList<QAction*> a = menu->actions();
  ASSERT_EQ(a.size(), 4);
  EXPECT_TRUE(a[0]->isEnabled());
  // Delete is greyed since canDelete is false.
  EXPECT_FALSE(a[1]->isEnabled());
  a[0]->trigger();
  EXPECT_EQ(s.owner.inserted, 2);
  a[2]->trigger();
  EXPECT_NE(s.tabs.RenameEditor(), nullptr);
}

}  // namespace
