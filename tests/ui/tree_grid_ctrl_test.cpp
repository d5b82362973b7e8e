/*
 * Drives a tree grid through its own calls and through simulated mouse and key events, and
 * compares rows, selection, editors and reports with what is expected. The main fixture builds a
 * nine-item tree for each of its tests, and the items shown at the moment are the rows, numbered
 * from 0 at the top. When an editor closes, the grid emits endLabelEdit; the fixture records it
 * and writes an accepted text into the cell. Clicks wait out the double-click time, so their order
 * and pauses matter. The last test covers a derived grid that lets fewer cells be edited.
 */
#include "ui/tree_grid_ctrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include "platform/objsrv/testing_model.h"
#include "tests/platform/gui/gui_test_app.h"
#include "tests/util/scripted_runner.h"

using CTreeItem = CTreeGridCtrl::CTreeItem;

namespace {

// The text belongs to column 0 and the cells start at column 1, so column n is found at
// subItemTexts[n - 1].
CItemInfo* Info(const QString& text, const QStringList& cells = {}) {
  auto* info = new CItemInfo;
  info->text = text;
  info->subItemTexts = cells;
  return info;
}

// One report of an editor that closed. A missing text means that it ended without a value, by
// Escape or with nothing chosen; it is not the same as an empty text. For a drop-down list, param
// holds the index of the choice.
struct EndEdit {
  int row, column;
  std::optional<QString> text;
  QVariant param;
};

class TreeGridTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    grid_.setObjectName("6304");
    grid_.SetColumns({"Name", "Type", "Value"});
    // Arguments/ (a, b/ (b1, b2/ (b21)), c), Results/ (r)
    args_ = grid_.InsertRootItem(Info("Arguments"));
    // Passing true shows the child and opens its parent. The tree is thus fully expanded at the
    // start, with Arguments at row 0, b21 at row 5 and r at row 8.
    a_ = grid_.InsertChildItem(args_, Info("a", {"uint8", "1"}), true);
    b_ = grid_.InsertChildItem(args_, Info("b", {"uint16", "2"}), true);
    b1_ = grid_.InsertChildItem(b_, Info("b1"), true);
    b2_ = grid_.InsertChildItem(b_, Info("b2"), true);
    b21_ = grid_.InsertChildItem(b2_, Info("b21"), true);
    c_ = grid_.InsertChildItem(args_, Info("c", {"sint8", "3"}), true);
    results_ = grid_.InsertRootItem(Info("Results"));
    r_ = grid_.InsertChildItem(results_, Info("r"), true);
    QObject::connect(&grid_, &CTreeGridCtrl::endLabelEdit,
                     [this](int row, int column, const std::optional<QString>& text, const QVariant& param) {
                       ends_.push_back({row, column, text, param});
                       // Cell texts change here, in the listener. A report without a text leaves
                       // the cell as it was.
                       if (text) grid_.SetCellText(grid_.GetTreeItem(row), column, *text);
                     });
    grid_.resize(420, 320);
    grid_.show();
    // Key events and focus work on the active window, so the grid is activated before it is given
    // the focus.
    QApplication::setActiveWindow(&grid_);
    grid_.setFocus();
  }
  QStringList Rows() {
    QStringList rows;
    for (int r = 0; CTreeItem* item = grid_.GetTreeItem(r); ++r) rows << item->info->text;
    return rows;
  }
  // The rectangle is in viewport coordinates, as are the positions the mouse helpers send.
  QRect CellRect(CTreeItem* item, int column = 0) { return grid_.visualRect(grid_.IndexOf(item, column)); }
  QPoint Cell(CTreeItem* item, int column = 0) { return CellRect(item, column).center(); }
  // The box lies in the indentation to the left of the text, so half an indentation back from the
  // cell's left edge hits its middle.
  QPoint ExpandBox(CTreeItem* item) {
    const QRect r = CellRect(item);
    return QPoint(r.left() - grid_.indentation() / 2, r.center().y());
  }
  void Click(const QPoint& p) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, p);
    // Without the pause, two clicks in a row would count as a double click, which toggles an item
    // instead of selecting a cell.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  }
  void Select(CTreeItem* item, int column) { Click(Cell(item, column)); }

  // Members are built in the order of their declaration, so app_ must stay above grid_: a widget
  // cannot be made without an application.
  struct AppFirst {
    AppFirst() { EnsureGuiTestApp(); }
  } app_;  // before the widgets
  CTreeGridCtrl grid_;
  // Pointers to items that the grid holds. They must not be used once the item has been deleted.
  CTreeItem *args_, *a_, *b_, *b1_, *b2_, *b21_, *c_, *results_, *r_;
  std::vector<EndEdit> ends_;
};

TEST_F(TreeGridTest, RowsAreTheShownItemsDepthFirst) {
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "b", "b1", "b2", "b21", "c", "Results", "r"}));
  EXPECT_EQ(grid_.FindVisibleRow(b21_), 5);
  EXPECT_EQ(b21_->row, 5);
  // Roots have level 1, so b is at 2, b2 at 3 and b21 at 4.
  EXPECT_EQ(b21_->level, 4);
  // Collapsing hides and collapses the whole subtree; expanding shows only the
  // direct children.
  grid_.Collapse(args_);
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "Results", "r"}));
  EXPECT_EQ(grid_.FindVisibleRow(b21_), -1);
  EXPECT_EQ(b21_->row, -1);
  // Counts the hidden items too: the nine of the fixture are still there, although three are
  // shown.
  EXPECT_EQ(grid_.GetTreeItemCount(), 9);
  // Returns the number of rows that came into view: a, b and c.
  EXPECT_EQ(grid_.Expand(args_, 0), 3);
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "b", "c", "Results", "r"}));
  EXPECT_TRUE(grid_.isExpanded(grid_.IndexOf(args_)));
  EXPECT_FALSE(grid_.isExpanded(grid_.IndexOf(b_)));
  int last = -1;
  grid_.ExpandSubtree(b_, &last);
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "b", "b1", "b2", "b21", "c", "Results", "r"}));
  // The call reports the last row of the opened subtree: b is row 2, b1 and b2 follow, and b21
  // ends it at row 5.
  EXPECT_EQ(last, 5);
  // A child inserted without showing it leaves its parent collapsed.
  CTreeItem* hidden = grid_.InsertChildItem(r_, Info("hidden"), false);
  EXPECT_EQ(grid_.FindVisibleRow(hidden), -1);
  EXPECT_TRUE(r_->collapsed);
  // A child needs a parent; with null nothing is inserted and null comes back.
  EXPECT_EQ(grid_.InsertChildItem(nullptr, Info("x"), true), nullptr);
}

TEST_F(TreeGridTest, ExpandBoxAndDoubleClick) {
  Click(ExpandBox(b_));
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "b", "c", "Results", "r"}));
  Click(ExpandBox(b_));
  // b21 stays hidden, since collapsing b has collapsed b2 as well and the box opens one level.
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "b", "b1", "b2", "c", "Results", "r"}));
  // A double click on a row toggles the selected item.
  Select(results_, 0);
  QTest::mouseDClick(grid_.viewport(), Qt::LeftButton, {}, Cell(results_));
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "b", "b1", "b2", "c", "Results"}));
  // A leaf does not toggle; a veto keeps the item as it is.
  struct Vetoing : CTreeGridCtrl {
    bool OnItemCollapsing(CTreeItem*) override { return false; }
  } vetoing;
  CTreeItem* root = vetoing.InsertRootItem(Info("root"));
  vetoing.InsertChildItem(root, Info("child"), true);
  vetoing.Collapse(root);
  EXPECT_EQ(vetoing.GetRowCount(), 1);
  int shown = 0;
  vetoing.Expand(root, 0);
  EXPECT_EQ(vetoing.GetRowCount(), 2);
  (void)shown;
}

TEST_F(TreeGridTest, KeypadKeysExpandAndCollapse) {
  grid_.Collapse(args_);
  Select(args_, 0);
  QTest::keyClick(&grid_, Qt::Key_Plus, Qt::KeypadModifier);
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "b", "c", "Results", "r"}));
  QTest::keyClick(&grid_, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "Results", "r"}));
  // The asterisk opens every level below the item, whereas plus, above, opened one.
  QTest::keyClick(&grid_, Qt::Key_Asterisk, Qt::KeypadModifier);
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "b", "b1", "b2", "b21", "c", "Results", "r"}));
}

TEST_F(TreeGridTest, SortIsCaseSensitiveAndCollapsesTheRoots) {
  grid_.InsertRootItem(Info("Zeta"));
  grid_.InsertRootItem(Info("alpha"));
  grid_.SortItems(true);
  // Capitals have lower character codes than small letters, so Zeta comes before alpha.
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "Results", "Zeta", "alpha"}));
  // The sort has collapsed the roots, so Arguments must be opened again before the order of its
  // children can be read from the rows.
  grid_.Expand(args_, 0);
  grid_.sortAscending = false;
  grid_.SortChildren(args_, false);
  // Just the children of Arguments are reversed; the roots keep their places.
  EXPECT_EQ(Rows(), (QStringList{"Arguments", "c", "b", "a", "Results", "Zeta", "alpha"}));
  grid_.SortItems(false);
  EXPECT_EQ(Rows(), (QStringList{"alpha", "Zeta", "Results", "Arguments"}));
}

TEST_F(TreeGridTest, FocusedColumnMovesWithinBounds) {
  Select(a_, 1);
  EXPECT_EQ(grid_.GetSelectedRow(), 1);
  EXPECT_EQ(grid_.FocusedColumn(), 1);
  struct Step {
    Qt::Key key;
    int column;
  };
  // The grid has columns 0 to 2. Right at 2 and Left at 0 stay where they are instead of wrapping
  // round, and Tab moves on like Right.
  for (const Step& s : {Step{Qt::Key_Right, 2},
                        {Qt::Key_Right, 2},
                        {Qt::Key_Left, 1},
                        {Qt::Key_Left, 0},
                        {Qt::Key_Left, 0},
                        {Qt::Key_Tab, 1}}) {
    QTest::keyClick(&grid_, s.key);
    EXPECT_EQ(grid_.FocusedColumn(), s.column);
  }
}

TEST_F(TreeGridTest, DeletingRowsSelectsANeighbour) {
  grid_.DeleteTreeItem(args_, 0);
  EXPECT_EQ(Rows(), (QStringList{"Results", "r"}));
  EXPECT_EQ(grid_.GetSelectedRow(), -1);
  // With 1 as the second argument a neighbour is selected afterwards, here Results at row 0. The
  // call above passes 0 and leaves no selection.
  grid_.DeleteTreeItem(r_, 1);
  EXPECT_EQ(Rows(), QStringList{"Results"});
  EXPECT_EQ(grid_.GetSelectedRow(), 0);
  // Of nine items, Arguments took seven with it, counting itself, and r was the eighth.
  EXPECT_EQ(grid_.GetTreeItemCount(), 1);
}

TEST_F(TreeGridTest, EditorsByCellKind) {
  // handled is what EditCell returns. It can be true although no editor opens, as for a plain cell
  // or a check box, so callers must not take it as proof of an editor.
  struct Case {
    int kind;
    QString cellText;
    QString typed;
    QString expected;  // the editor's text after typing; empty: no editor opens
    bool handled;
  };
  // The typed texts hold characters that the kind refuses one at a time while the rest goes in:
  // "-12ab3" loses its letters and gives -123, and "1.5.2" loses the second point and gives 1.52.
  const Case cases[] = {
      {CItemInfo::kPlain, "7", "1", "", true},
      {CItemInfo::kCheckBox, "", "1", "", true},
      {CItemInfo::kInactiveCheckBox, "", "1", "", false},
      {6, "x", "1", "", false},
      {CItemInfo::kText, "Name*", "_x y", "_x y", true},
      {CItemInfo::kInteger, "", "-12ab3", "-123", true},
      {CItemInfo::kHexadecimal, "", "0xfFgG9", "0xfF9", true},
      {CItemInfo::kDecimal, "", "1.5.2", "1.52", true},
  };
  for (const Case& c : cases) {
    // The kinds are keyed by column, but the texts start at column 1, so the cell in column 2 has
    // its text at index 1.
    a_->info->cellKinds[2] = c.kind;
    a_->info->subItemTexts = {"uint8", c.cellText};
    grid_.setFocus();
    EXPECT_EQ(grid_.EditCell(1, 2), c.handled) << c.kind;
    CListEditCtrl* edit = grid_.TextEditor();
    if (c.expected.isEmpty()) {
      EXPECT_EQ(edit, nullptr) << c.kind;
      continue;
    }
    ASSERT_NE(edit, nullptr) << c.kind;
    EXPECT_EQ(edit->objectName(), "4660");
    // A star at the end of the cell text is not taken into the editor: "Name*" opens as "Name".
    EXPECT_EQ(edit->text(), c.cellText.endsWith(u'*') ? c.cellText.chopped(1) : c.cellText);
    edit->clear();
    QTest::keyClicks(edit, c.typed);
    EXPECT_EQ(edit->text(), c.expected) << c.kind;
    QTest::keyClick(edit, Qt::Key_Escape);
    // Closed editors are deleted later through a posted event. Sending it now makes sure that the
    // next pass does not find the old editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A decimal edit takes a second point once the first is gone.
  a_->info->cellKinds[2] = CItemInfo::kDecimal;
  grid_.EditCell(1, 2);
  CListEditCtrl* edit = grid_.TextEditor();
  edit->clear();
  QTest::keyClicks(edit, "1.5");
  QTest::keyClick(edit, Qt::Key_Home);
  // The cursor now stands behind the 1, so Delete removes the point and leaves "15". With no point
  // in the text, a new one is accepted in the same place.
  QTest::keyClick(edit, Qt::Key_Right);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, ".");
  EXPECT_EQ(edit->text(), "1.5");
  QTest::keyClick(edit, Qt::Key_Return);
  ASSERT_FALSE(ends_.empty());
  // The escapes in the loop have left reports as well, so the last one is the one to look at.
  EXPECT_EQ(ends_.back().text, QString("1.5"));
  EXPECT_EQ(a_->info->subItemTexts[1], "1.5");
}

TEST_F(TreeGridTest, ReturnOnAPlainCellOpensNothing) {
  // The cell has no kind yet, so Return finds nothing to edit. Once the kind is kText, F2 opens
  // the editor on the same focused cell.
  Select(a_, 1);
  QTest::keyClick(&grid_, Qt::Key_Return);
  EXPECT_EQ(grid_.TextEditor(), nullptr);
  a_->info->cellKinds[1] = CItemInfo::kText;
  QTest::keyClick(&grid_, Qt::Key_F2);
  ASSERT_NE(grid_.TextEditor(), nullptr);
  EXPECT_EQ(grid_.TextEditor()->text(), "uint8");
}

TEST_F(TreeGridTest, SecondClickOnTheFocusCellOpensItsEditor) {
  a_->info->cellKinds[1] = CItemInfo::kText;
  Select(a_, 1);
  // The first click just moves the focus to the cell. The second finds it focused already and
  // opens the editor.
  EXPECT_EQ(grid_.TextEditor(), nullptr);
  Select(a_, 1);
  EXPECT_NE(grid_.TextEditor(), nullptr);
}

TEST_F(TreeGridTest, CheckBoxCellsToggleOnClick) {
  a_->info->cellKinds[1] = CItemInfo::kCheckBox;
  b_->info->cellKinds[1] = CItemInfo::kInactiveCheckBox;
  Select(a_, 1);
  // A check box reacts to the first click, without needing the focus beforehand.
  EXPECT_TRUE(a_->info->checkStates.value(1));
  Select(a_, 1);
  EXPECT_FALSE(a_->info->checkStates.value(1));
  EXPECT_EQ(grid_.TextEditor(), nullptr);
  Select(b_, 1);
  EXPECT_FALSE(b_->info->checkStates.value(1));
  // The index is relative to its parent: row 1 below Arguments is b, not the item at row 1 of the
  // grid.
  EXPECT_EQ(grid_.model()->index(1, 1, grid_.IndexOf(args_)).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
}

TEST_F(TreeGridTest, TextEditorLimitAndPaste) {
  a_->info->cellKinds[1] = CItemInfo::kText;
  int beeps = 0;
  // The hook is static and the lambda refers to a local variable, so it must be taken out again
  // before the test ends.
  VMaskedControlImpl::SetBeepHook([&] { ++beeps; });
  grid_.EditCell(1, 1);
  CListEditCtrl* edit = grid_.TextEditor();
  ASSERT_NE(edit, nullptr);
  edit->setText(QString(128, u'a'));
  QTest::keyClicks(edit, "b");
  // The text is full at 128 characters, so the key is refused with a beep and not cut silently.
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(edit->text().size(), 128);
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text().size(), 127);
  edit->setSelection(0, 3);
  QTest::keyClicks(edit, "z");
  // Typing over a selection counts what it replaces: 127 - 3 + 1 = 125.
  EXPECT_EQ(edit->text().size(), 125);
  // A paste that would pass 128 characters is refused with its message.
  ScriptedRunner runner;
  // 125 + 4 = 129 is one too many, and the paste is refused as a whole. The three characters
  // further down fill the text to exactly 128.
  QApplication::clipboard()->setText("abcd");
  edit->setCursorPosition(edit->text().size());
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text().size(), 125);
  ASSERT_EQ(runner.boxes.size(), 1u);
  EXPECT_TRUE(runner.boxes[0].text.contains("must not exceed 128 characters")) << runner.boxes[0].text.toStdString();
  QApplication::clipboard()->setText("abc");
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text().size(), 128);
  VMaskedControlImpl::SetBeepHook(nullptr);
  // Escape reports without a text.
  QTest::keyClick(edit, Qt::Key_Escape);
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_FALSE(ends_[0].text.has_value());
  EXPECT_EQ(a_->info->subItemTexts[0], "uint8");
}

TEST_F(TreeGridTest, DropDownListSelectsByPrefixAndCommitsOnClose) {
  a_->info->cellKinds[1] = CItemInfo::kDropDownList;
  a_->info->choiceLists[1] = {"sint8", "uint8", "uint16"};
  a_->info->subItemTexts = {"uint1x"};  // no entry starts with it; "uint1" does
  grid_.EditCell(1, 1);
  CComboInListView* combo = grid_.ListEditor();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->objectName(), "4661");
  EXPECT_EQ(combo->currentText(), "uint16");
  combo->setCurrentIndex(0);
  // Closing the list is what commits the choice; setting the index alone reports nothing.
  combo->hidePopup();
  ASSERT_EQ(ends_.size(), 1u);
  EXPECT_EQ(ends_[0].text, QString("sint8"));
  // The report carries the index in the choice list next to the text.
  EXPECT_EQ(ends_[0].param.toInt(), 0);
  EXPECT_EQ(a_->info->subItemTexts[0], "sint8");
  // Escape cancels; a list without a choice still reports its end.
  grid_.EditCell(1, 1);
  QTest::keyClick(grid_.ListEditor(), Qt::Key_Escape);
  ASSERT_EQ(ends_.size(), 2u);
  EXPECT_FALSE(ends_[1].text.has_value());
  a_->info->subItemTexts = {"none"};
  grid_.EditCell(1, 1);
  ASSERT_NE(grid_.ListEditor(), nullptr);
  // No entry begins with "n", so no part of the cell text matches and nothing is chosen.
  EXPECT_EQ(grid_.ListEditor()->currentIndex(), -1);
  grid_.ListEditor()->hidePopup();
  ASSERT_EQ(ends_.size(), 3u);
  EXPECT_FALSE(ends_[2].text.has_value());
}

TEST_F(TreeGridTest, SelectionCellPicksAModelObject) {
  using namespace mr::objsrv;
  TestingModel model;
  auto pkg = model.Package("/Types/Base");
  auto u8 = model.DataType(pkg, "uint8");
  auto u16 = model.DataType(model.Package("/Types/Other"),
                            "uint8");  // the same short name elsewhere
  // Both objects show the same name, so the choice must be told apart by object, not by text.
  VDataItemSet candidates{new VDataItem(u8.Get()), new VDataItem(u16.Get())};
  a_->info->cellKinds[1] = CItemInfo::kObjectSelection;
  // The cell keeps the address of the set, which has to live as long as the cell can be edited.
  a_->info->selectionSets[1] = &candidates;
  std::vector<size_t> offered;
  bool cancel = false;
  // The picker is shared by the whole class. The former one is kept and put back at the end,
  // because this one refers to local variables.
  VObjectPicker previous =
      CTreeGridCtrl::SetObjectPicker([&](const VObjectPickRequest& r) -> std::optional<VDataItemList> {
        offered.push_back(r.candidates ? r.candidates->size() : 0);
        EXPECT_TRUE(r.singleSelection);
        EXPECT_FALSE(r.noneEntry);
        // No value stands for a cancelled choice, whereas an empty list would be a choice of
        // nothing.
        if (cancel) return std::nullopt;
        for (const auto& item : *r.candidates)
          if (item->GetObject().Get() == u16.Get()) return VDataItemList{item};
        return VDataItemList{};
      });
  EXPECT_TRUE(grid_.EditCell(1, 1));
  ASSERT_EQ(offered, std::vector<size_t>{2});
  ASSERT_TRUE(grid_.GetLastPickedDataItem());
  EXPECT_EQ(grid_.GetLastPickedDataItem()->GetObject().Get(), u16.Get());
  ASSERT_NE(grid_.TextEditor(), nullptr);
  EXPECT_EQ(grid_.TextEditor()->text(), "uint8");
  // The text shows the object that was picked and cannot be typed over, since a name does not
  // identify an object.
  EXPECT_TRUE(grid_.TextEditor()->isReadOnly());
  QTest::keyClick(grid_.TextEditor(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  cancel = true;
  EXPECT_TRUE(grid_.EditCell(1, 1));
  // Cancelling also clears the earlier pick, so a caller cannot mistake it for a new one.
  EXPECT_FALSE(grid_.GetLastPickedDataItem());
  EXPECT_EQ(grid_.TextEditor(), nullptr);
  CTreeGridCtrl::SetObjectPicker(previous);
}

TEST_F(TreeGridTest, DropRules) {
  struct Case {
    CTreeItem* source;
    CTreeItem* target;
    bool moves;
  };
  // The case that moves must be the last, as it changes the tree that the others rely on.
  const Case cases[] = {
      {args_, results_, false},  // a root stays
      {b1_, b_, false},          // onto its own parent
      {b_, b21_, false},         // into its own subtree
      {a_, a_, false},           // onto itself
      {b_, results_, true},
  };
  for (const Case& c : cases) {
    CTreeItem* source = c.source;
    CTreeItem* target = c.target;
    const QStringList before = Rows();
    const int count = grid_.GetTreeItemCount();
    // A drag starts from a row number, so the row is looked up from the item for each case.
    ASSERT_TRUE(grid_.BeginRowDrag(grid_.FindVisibleRow(source)));
    // A picture of the row follows the pointer while the drag runs, and goes with it.
    ASSERT_TRUE(grid_.DragImage());
    EXPECT_TRUE(grid_.DragImage()->isVisible());
    grid_.DragMoveTo(Cell(target));
    const QRect picture = grid_.DragImage()->geometry();
    EXPECT_TRUE(picture.top() <= Cell(target).y() && Cell(target).y() <= picture.bottom());
    EXPECT_EQ(grid_.DropTargetRow(), grid_.FindVisibleRow(target));
    EXPECT_EQ(grid_.DropOnTarget(), c.moves);
    EXPECT_FALSE(grid_.IsDragging());
    EXPECT_FALSE(grid_.DragImage());
    if (!c.moves) {
      EXPECT_EQ(Rows(), before);
      continue;
    }
    // The item arrives as the target's last child, collapsed, with its subtree;
    // the target is selected.
    EXPECT_EQ(Rows(), (QStringList{"Arguments", "a", "c", "Results", "r", "b"}));
    // An equal count shows that the item was moved with its subtree and not left behind as a
    // second copy.
    EXPECT_EQ(grid_.GetTreeItemCount(), count);
    // Read from the new parent and not through b_, so the check does not depend on whether the
    // item is the same object.
    CTreeItem* moved = results_->children.back().get();
    EXPECT_EQ(moved->info->text, "b");
    EXPECT_EQ(moved->info->subItemTexts, (QStringList{"uint16", "2"}));
    EXPECT_TRUE(moved->collapsed);
    EXPECT_EQ(moved->level, 2);
    ASSERT_EQ(moved->ChildCount(), 2);
    // b2 is the second child of b, and b21 the first child of b2.
    EXPECT_EQ(moved->children[1]->children[0]->info->text, "b21");
    EXPECT_EQ(grid_.GetSelectedRow(), grid_.FindVisibleRow(results_));
  }
}

TEST_F(TreeGridTest, DragWithTheMouseExpandsOnHoverAndEscapeCancels) {
  // Gives the hover something to open: Results must have children and be collapsed.
  grid_.Collapse(results_);
  const QPoint from = Cell(a_), over = Cell(results_);
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, {}, from);
  // The move must be longer than the distance at which a press turns into a drag.
  QTest::mouseMove(grid_.viewport(), from + QPoint(0, 20));
  QTest::mouseMove(grid_.viewport(), over);
  ASSERT_TRUE(grid_.IsDragging());
  EXPECT_EQ(grid_.DropTargetRow(), grid_.FindVisibleRow(results_));
  // Resting on a collapsed item with children expands it.
  EXPECT_TRUE(QTest::qWaitFor([&] { return !results_->collapsed; }, 3000));
  EXPECT_EQ(grid_.DragSourceRow(), grid_.FindVisibleRow(a_));
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, {}, Cell(results_));
  EXPECT_FALSE(grid_.IsDragging());
  EXPECT_EQ(results_->children.back()->info->text, "a");
  // Escape during a drag cancels it without moving anything.
  const QStringList before = Rows();
  QTest::mousePress(grid_.viewport(), Qt::LeftButton, {}, Cell(c_));
  QTest::mouseMove(grid_.viewport(), Cell(c_) + QPoint(0, 20));
  ASSERT_TRUE(grid_.IsDragging());
  QTest::keyClick(&grid_, Qt::Key_Escape);
  EXPECT_FALSE(grid_.IsDragging());
  // The button is still down after Escape. Letting it go over another item must not count as a
  // drop.
  QTest::mouseRelease(grid_.viewport(), Qt::LeftButton, {}, Cell(r_));
  EXPECT_EQ(Rows(), before);
}

TEST_F(TreeGridTest, CopyItemInfoLeavesChecksAndCandidatesBehind) {
  VDataItemSet set;
  CItemInfo source;
  source.text = "t";
  source.subItemTexts = {"x", "y"};
  // The grid has three columns, so the entry for column 5 is not copied.
  source.cellKinds = {{0, 1}, {1, 2}, {5, 3}};
  source.choiceLists[1] = {"p", "q"};
  source.checkStates[1] = true;
  source.selectionSets[1] = &set;
  // An image of -1 is left out of the copy, while image 4 for column 0 is kept.
  source.subItemImages = {{0, 4}, {1, -1}};
  source.checked = 1;
  // The copy belongs to the caller, and the unique_ptr frees it.
  std::unique_ptr<CItemInfo> copy(grid_.CopyItemInfo(&source));
  EXPECT_EQ(copy->cellKinds, (QMap<int, int>{{0, 1}, {1, 2}}));
  EXPECT_EQ(copy->choiceLists.value(1), (QStringList{"p", "q"}));
  EXPECT_TRUE(copy->checkStates.isEmpty());
  EXPECT_TRUE(copy->selectionSets.isEmpty());
  EXPECT_EQ(copy->subItemImages, (QMap<int, int>{{0, 4}}));
  EXPECT_EQ(copy->checked, 1);
}

}  // namespace

// The argument grid: only the cells whose row names a kind for the column edit; header clicks do
// nothing; the editor of a refused input opens again where it was.
TEST(TreeGridEx2Test, OnlyCellsWithAKindEditAndTheLastEditorReopens) {
  EnsureGuiTestApp();
  CTreeGridCtrlEx2 grid;
  grid.SetColumns({"Name", "Type", "Direction"});
  CItemInfo* info = Info("arg", {"uint8", "In"});
  info->cellKinds[0] = CItemInfo::kText;
  // kPlain is set here explicitly, which counts as having a kind. Column 1 has no entry and cannot
  // be edited.
  info->cellKinds[2] = CItemInfo::kPlain;
  CTreeItem* arg = grid.InsertRootItem(info);
  grid.InsertRootItem(Info("other", {"sint8", "Out"}));
  grid.resize(420, 200);
  grid.show();
  QApplication::setActiveWindow(&grid);
  grid.setFocus();

  struct Case {
    int row, column;
    // Row 1 has no kinds at all, and row 5 lies past the two rows of the grid. Both must be
    // refused.
    bool editable;
  } cases[] = {{0, 0, true}, {0, 1, false}, {0, 2, true}, {1, 0, false}, {1, 2, false}, {5, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(grid.CanEditCell(c.row, c.column), c.editable) << c.row << "," << c.column;
    EXPECT_EQ(grid.EditCell(c.row, c.column), c.editable) << c.row << "," << c.column;
    if (CListEditCtrl* edit = grid.TextEditor()) {
      QTest::keyClick(edit, Qt::Key_Escape);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The last editor that opened was on column 2 (a plain cell, no editor window): reopening on
  // the selected row asks that column again.
  EXPECT_EQ(grid.LastEditedColumn(), 2);
  grid.selectionModel()->setCurrentIndex(grid.IndexOf(arg),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Opening column 0 makes it the remembered one, so the reopened editor must show "arg".
  ASSERT_TRUE(grid.EditCell(0, 0));
  ASSERT_NE(grid.TextEditor(), nullptr);
  QTest::keyClick(grid.TextEditor(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(grid.TextEditor(), nullptr);
  grid.PostReopenEditor();
  EXPECT_EQ(grid.TextEditor(), nullptr);  // not before the current event is done
  // Delivers the posted request, which opens the editor on the selected row and the remembered
  // column.
  QApplication::processEvents();
  ASSERT_NE(grid.TextEditor(), nullptr);
  EXPECT_EQ(grid.TextEditor()->text(), "arg");
  QTest::keyClick(grid.TextEditor(), Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Without a selected row nothing reopens.
  grid.selectionModel()->clearSelection();
  // Clearing the selection keeps the current index, so that is reset as well.
  grid.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
  EXPECT_FALSE(grid.ReopenEditor());

  // A header click reaches nobody.
  QSignalSpy clicks(grid.header(), &QHeaderView::sectionClicked);
  QTest::mouseClick(grid.header()->viewport(), Qt::LeftButton, {},
                    QPoint(grid.header()->sectionViewportPosition(1) + 5, grid.header()->height() / 2));
  EXPECT_EQ(clicks.count(), 0);
}
