/*
 * Checks how a list control moves a current column by keyboard and mouse and edits a cell in
 * place. The list does not open an editor by itself: it emits beginLabelEdit, and its owner
 * answers with BeginCellEdit. When the edit ends, endLabelEdit hands back the text, and the owner
 * stores it and calls EndCellEdit. The fixture plays that owner and logs both signals, so tests
 * can compare what was asked for with what came back.
 */
#include "ui/grid_list_ctrl.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QTest>

#include "tests/platform/gui/gui_test_app.h"

namespace {

struct Edit {
  int row, column;
  QString text;
};
// No text means the edit was cancelled, which differs from an empty string: that one would be
// written to the cell.
struct End {
  int row, column;
  std::optional<QString> text;
};

class GridListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGuiTestApp();
    grid_.setObjectName("6941");
    grid_.SetGridStyle(0);
    // Four columns of 90 make 360, more than the list's width of 300. The centre of column 3 would
    // be near 315, out of view, so tests that click keep to columns 1 and 2.
    for (int c = 0; c < 4; ++c) grid_.InsertColumn(c, QStringLiteral("Col%1").arg(c), 90);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 4; ++c) grid_.InsertOrSetItem(r, c, QStringLiteral("r%1c%2").arg(r).arg(c));
    // The owner: starts the edit it is asked for and applies what comes back.
    QObject::connect(&grid_, &VGridListCtrl::beginLabelEdit, [this](int r, int c, const QString& t) {
      begun_.push_back({r, c, t});
      grid_.BeginCellEdit(r, c, t);
    });
    QObject::connect(&grid_, &VGridListCtrl::endLabelEdit, [this](int r, int c, const std::optional<QString>& t) {
      ended_.push_back({r, c, t});
      // A cancelled edit skips this, and the cell keeps its old text.
      if (t) grid_.SetItemTextAndImage(r, c, *t);
      grid_.EndCellEdit();
    });
    grid_.resize(300, 250);
    grid_.show();
    // The list needs the active window and the focus, or the editor could not gain the focus and
    // later lose it.
    grid_.activateWindow();
    QApplication::setActiveWindow(&grid_);
    grid_.setFocus();
  }
  // In viewport coordinates, which is why clicks go to the viewport and not to the list itself.
  QPoint Cell(int row, int column) { return grid_.visualRect(grid_.model()->index(row, column)).center(); }
  void Click(int row, int column) {
    QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, Cell(row, column));
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // two clicks, not a double click
  }

  struct AppFirst {
    AppFirst() { EnsureGuiTestApp(); }
  } app_;  // before the widgets
  VGridListCtrlEx grid_;
  std::vector<Edit> begun_;
  std::vector<End> ended_;
};

TEST_F(GridListTest, LeftAndRightMoveTheCurrentColumnWithinBounds) {
  SelectAndShowListItem(&grid_, 2);
  struct Step {
    Qt::Key key;
    int column;
  };
  // Selecting a row leaves no current column, which reads as -1. Left stays there, Right climbs
  // from 0 to 3, the last of the four columns, and stops.
  const Step steps[] = {{Qt::Key_Left, -1}, {Qt::Key_Left, -1}, {Qt::Key_Right, 0}, {Qt::Key_Right, 1},
                        {Qt::Key_Right, 2}, {Qt::Key_Right, 3}, {Qt::Key_Right, 3}, {Qt::Key_Left, 2}};
  for (const Step& s : steps) {
    QTest::keyClick(&grid_, s.key);
    EXPECT_EQ(grid_.CurrentColumn(), s.column);
  }
}

TEST_F(GridListTest, F2AsksForTheCurrentCell) {
  SelectAndShowListItem(&grid_, 3);
  QTest::keyClick(&grid_, Qt::Key_F2);
  EXPECT_TRUE(begun_.empty());  // no current column yet
  // No edit has begun, so this meets a list without an editor, and the keys below must work all
  // the same.
  grid_.EndCellEdit();
  // From -1, three steps right lead through 0 and 1 to column 2.
  for (int i = 0; i < 3; ++i) QTest::keyClick(&grid_, Qt::Key_Right);
  QTest::keyClick(&grid_, Qt::Key_F2);
  ASSERT_EQ(begun_.size(), 1u);
  EXPECT_EQ(begun_[0].row, 3);
  EXPECT_EQ(begun_[0].column, 2);
  EXPECT_EQ(begun_[0].text, "r3c2");
  ASSERT_NE(grid_.GetInPlaceEdit(), nullptr);
  EXPECT_EQ(grid_.GetInPlaceEdit()->objectName(), "3553");
  EXPECT_EQ(grid_.EditRows(), QList<int>{3});
}

TEST_F(GridListTest, SecondClickOnTheCurrentCellEdits) {
  Click(1, 2);
  EXPECT_EQ(grid_.GetSelectedRows(), QList<int>{1});
  EXPECT_EQ(grid_.CurrentColumn(), 2);
  EXPECT_TRUE(begun_.empty());
  Click(1, 1);  // another cell of the row only moves the column
  EXPECT_EQ(grid_.CurrentColumn(), 1);
  EXPECT_TRUE(begun_.empty());
  // Empty space below the rows changes nothing.
  QTest::mouseClick(grid_.viewport(), Qt::LeftButton, {}, QPoint(20, grid_.viewport()->height() - 3));
  EXPECT_EQ(grid_.GetSelectedRows(), QList<int>{1});
  EXPECT_EQ(grid_.CurrentColumn(), 1);
  // The cell is already current, so clicking it asks for an edit. Two clicks must give one request
  // between them; the test leaves open which of them makes it.
  Click(1, 1);
  Click(1, 1);
  ASSERT_EQ(begun_.size(), 1u);
  EXPECT_EQ(begun_[0].row, 1);
  EXPECT_EQ(begun_[0].column, 1);
}

TEST_F(GridListTest, EnterCommitsEscapeCancels) {
  struct Case {
    Qt::Key key;
    std::optional<QString> text;
    QString cell;
  };
  const Case cases[] = {{Qt::Key_Return, QString("New_1"), "New_1"}, {Qt::Key_Escape, std::nullopt, "r0c0"}};
  for (const Case& c : cases) {
    ended_.clear();
    // Puts the text back, since the Return case has left "New_1" in the cell.
    grid_.SetItemTextAndImage(0, 0, "r0c0");
    grid_.BeginCellEdit(0, 0, "r0c0");
    VInPlaceEdit* edit = grid_.GetInPlaceEdit();
    ASSERT_NE(edit, nullptr);
    // The editor starts with all its text selected, so the typed characters replace it instead of
    // adding to it.
    EXPECT_EQ(edit->selectedText(), "r0c0");
    QTest::keyClicks(edit, "New_1");
    QTest::keyClick(edit, c.key);
    ASSERT_EQ(ended_.size(), 1u);
    EXPECT_EQ(ended_[0].text, c.text);
    EXPECT_EQ(grid_.GetItemText(0, 0), c.cell);
    EXPECT_EQ(grid_.GetInPlaceEdit(), nullptr);
    // Objects queued with deleteLater wait for the event loop. Flushing them here removes the old
    // editor before the next round opens another.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(GridListTest, EditRefusesCharactersOutsideItsMaskAndReportsOnFocusLoss) {
  grid_.BeginCellEdit(2, 1, "");
  VInPlaceEdit* edit = grid_.GetInPlaceEdit();
  ASSERT_NE(edit, nullptr);
  int beeps = 0;
  VMaskedControlImpl::SetBeepHook([&] { ++beeps; });
  QTest::keyClicks(edit, "a b-c");
  // The hook refers to the local counter and must be cleared before the test ends. The two beeps
  // are for the space and the minus.
  VMaskedControlImpl::SetBeepHook(nullptr);
  EXPECT_EQ(edit->text(), "abc");
  EXPECT_EQ(beeps, 2);
  grid_.setFocus();  // clicking into the list commits
  QCoreApplication::processEvents();
  ASSERT_EQ(ended_.size(), 1u);
  EXPECT_EQ(ended_[0].text, QString("abc"));
  EXPECT_EQ(grid_.GetItemText(2, 1), "abc");
}

TEST_F(GridListTest, EditGrowsWithItsTextUpToTheListEdge) {
  grid_.BeginCellEdit(0, 0, "x");
  VInPlaceEdit* edit = grid_.GetInPlaceEdit();
  ASSERT_NE(edit, nullptr);
  const int before = edit->width();
  QTest::keyClicks(edit, QString(60, u'w'));
  EXPECT_GT(edit->width(), before);
  // QRect::right() is one less than the true edge, hence the + 1. In a viewport 298 wide, the
  // editor may reach 296.
  EXPECT_LE(edit->geometry().right() + 1, grid_.viewport()->width() - 2);
}

TEST_F(GridListTest, ReorderedColumnsFollowDisplayPositions) {
  grid_.header()->moveSection(3, 0);  // display order: 3, 0, 1, 2
  SelectAndShowListItem(&grid_, 4);
  // The step from -1 goes to display position 0, where column 3 now stands. The request then names
  // the column by its own index, 3, not by its position.
  QTest::keyClick(&grid_, Qt::Key_Right);
  QTest::keyClick(&grid_, Qt::Key_F2);
  ASSERT_EQ(begun_.size(), 1u);
  EXPECT_EQ(begun_[0].column, 3);
  EXPECT_EQ(begun_[0].text, "r4c3");
  EXPECT_EQ(grid_.GetColumnOrderPosition(3), 0);
  // There is no column 9, and -1 says so.
  EXPECT_EQ(grid_.GetColumnOrderPosition(9), -1);
}

TEST_F(GridListTest, EditLimitAndStartAtRow) {
  // Set before the edit begins; of the six letters typed, the editor keeps three.
  grid_.editTextLimit = 3;
  EXPECT_TRUE(grid_.StartEditAtRow(5));
  EXPECT_EQ(grid_.GetSelectedRows(), QList<int>{5});
  grid_.BeginCellEdit(5, 0, "");
  QTest::keyClicks(grid_.GetInPlaceEdit(), "abcdef");
  EXPECT_EQ(grid_.GetInPlaceEdit()->text(), "abc");
}

}  // namespace
