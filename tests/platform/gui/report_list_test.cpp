/*
 * Exercises the report list from its model up to real key presses and mouse clicks. Rows are
 * filled as text, then sorted, edited, ticked, copied or deleted, and the tests read back the
 * texts, selection, checks and grey state. A sort moves whole rows, so everything attached to a
 * row must travel with it. The selection tests add a target object that can veto a user's move and
 * counts what it is told.
 */
#include "platform/gui/report_list.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

#include "gui_test_app.h"

namespace {

class ReportListTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureGuiTestApp(); }

  // A list with the columns and one row per entry (cells separated by "|").
  static void Fill(VAdvancedListCtrl& list, const QStringList& rows, int columns) {
    // Columns come first, as the cells are then set by column index.
    for (int c = 0; c < columns; ++c) list.InsertColumn(c, QStringLiteral("C%1").arg(c), 80);
    for (const QString& row : rows) {
      const QStringList cells = row.split(u'|');
      // Writing to the row equal to the item count appends a row. The returned index is where the
      // other cells go.
      const int r = list.InsertOrSetItem(list.GetItemCount(), 0, cells[0]);
      for (int c = 1; c < cells.size(); ++c) list.InsertOrSetItem(r, c, cells[c]);
    }
  }
  static QStringList Column(const VAdvancedListCtrl& list, int column) {
    QStringList texts;
    for (int r = 0; r < list.GetItemCount(); ++r) texts << list.GetItemText(r, column);
    return texts;
  }
  // The point is in viewport coordinates, so clicks using it must be sent to the list's viewport.
  static QPoint CellCentre(QTreeView& view, int row, int column = 0) {
    return view.visualRect(view.model()->index(row, column)).center();
  }
};

TEST_F(ReportListTest, SortOrders) {
  struct Case {
    QStringList rows;
    int columns;
    int column;
    bool ascending;
    bool dates;
    QStringList expected;  // column 0 after the sort
  };
  // Digit runs compare by value and case is ignored, so item2 stands between Item1 and Item10. In
  // the last case the two times count as equal, and column 1 decides: a comes first although it
  // was entered second.
  const Case cases[] = {
      {{"Item10", "item2", "Item1"}, 1, 0, true, false, {"Item1", "item2", "Item10"}},
      {{"Item10", "item2", "Item1"}, 1, 0, false, false, {"Item10", "item2", "Item1"}},
      // ties in the sort column go by column 0, ties in column 0 by column 1
      {{"b|x", "a|x", "c|w"}, 2, 1, true, false, {"c", "a", "b"}},
      {{"a|2", "a|10", "a|1"}, 2, 0, true, false, {"a|1", "a|2", "a|10"}},
      // dates: no date before any date, 0.4 s apart equal, two non-dates equal
      {{"2024-03-01T10:00:00", "never", "2023-12-31T23:59:59", "soon"},
       1,
       0,
       true,
       true,
       {"never", "soon", "2023-12-31T23:59:59", "2024-03-01T10:00:00"}},
      {{"2024-01-01T00:00:00.400|b", "2024-01-01T00:00:00|a"},
       2,
       0,
       true,
       true,
       {"2024-01-01T00:00:00|a", "2024-01-01T00:00:00.400|b"}},
  };
  for (const Case& c : cases) {
    VAdvancedListCtrl list;
    Fill(list, c.rows, c.columns);
    ASSERT_TRUE(list.SortByColumn(c.column, c.ascending, c.dates));
    QStringList got = Column(list, 0);
    // An expected text with a bar asks for column 1 too, because column 0 alone cannot tell tied
    // rows apart.
    if (c.expected.first().contains(u'|'))
      for (int r = 0; r < got.size(); ++r) got[r] += u'|' + list.GetItemText(r, 1);
    EXPECT_EQ(got, c.expected) << c.rows.join(u',').toStdString();
  }
}

// The first two rows tie in the sort column and in column 0. Descending is the exact reverse of
// ascending, so second precedes first. A sort that kept ties in place would give third, first,
// second.
TEST_F(ReportListTest, TiesInBothColumnsReverseWhenDescending) {
  VAdvancedListCtrl list;
  Fill(list, {"k|s|first", "k|s|second", "a|z|third"}, 3);
  list.SortByColumn(1, true);
  EXPECT_EQ(Column(list, 2), (QStringList{"first", "second", "third"}));
  list.SortByColumn(1, false);
  EXPECT_EQ(Column(list, 2), (QStringList{"third", "second", "first"}));
}

// Two dates closer than half a second are equal: 0.4 s gives 0, while 0.5 s already counts as a
// difference. A text that is no date ranks before any date.
TEST_F(ReportListTest, DateComparison) {
  EXPECT_EQ(CompareDateTexts("no date", "also none"), 0);
  EXPECT_EQ(CompareDateTexts("no date", "2020-01-01"), -1);
  EXPECT_EQ(CompareDateTexts("2020-01-01T00:00:00.400", "2020-01-01T00:00:00"), 0);
  EXPECT_EQ(CompareDateTexts("2020-01-01T00:00:00.600", "2020-01-01T00:00:00"), 1);
  EXPECT_EQ(CompareDateTexts("2020-01-01T00:00:00", "2020-01-01T00:00:00.500"), -1);
  EXPECT_EQ(CompareDateTexts("2019-12-31", "2020-01-01"), -1);
}

TEST_F(ReportListTest, OutOfRangeColumnDoesNotSort) {
  VAdvancedListCtrl list;
  Fill(list, {"b", "a"}, 1);
  EXPECT_FALSE(list.SortByColumn(1, true));
  EXPECT_EQ(Column(list, 0), (QStringList{"b", "a"}));
}

TEST_F(ReportListTest, HeaderClicksToggleTheDirection) {
  VAdvancedListCtrl list;
  Fill(list, {"b", "c", "a"}, 1);
  list.AttachSortHeader();
  list.resize(300, 200);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  QHeaderView* header = list.header();
  // Ten pixels into the section keeps the click away from its edge, where a press would start
  // resizing the column.
  const QPoint at(header->sectionViewportPosition(0) + 10, header->height() / 2);
  const auto click = [&] {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // Waiting out the double click interval keeps two calls in a row from being taken as one
    // double click.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
  };
  // Sorting is off until the owner turns it on.
  click();
  EXPECT_EQ(Column(list, 0), (QStringList{"b", "c", "a"}));
  list.sortingSwitch = 1;
  const QStringList up{"a", "b", "c"}, down{"c", "b", "a"};
  // State 0 is ascending and 1 descending. The first click that sorts gives ascending, so the
  // earlier click with sorting off left no direction behind.
  for (const auto& [expected, state] : {std::pair{up, 0}, {down, 1}, {up, 0}}) {
    click();
    EXPECT_EQ(Column(list, 0), expected);
    EXPECT_EQ(list.SortHeader()->GetSortState(0), state);
    EXPECT_EQ(list.GetSortDirection(), state);
    EXPECT_EQ(header->sortIndicatorOrder(), state == 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
  }
  // With the single-click switch off only a double click sorts.
  list.singleClickSwitch = 0;
  click();
  EXPECT_EQ(Column(list, 0), up);
  // The last sort was ascending, so this one toggles to descending.
  QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
  EXPECT_EQ(Column(list, 0), down);
}

TEST_F(ReportListTest, SortKeepsSelectionGreyAndParamsWithTheirRows) {
  VAdvancedListCtrl list;
  Fill(list, {"b", "c", "a"}, 1);
  // Each row remembers its starting index, which identifies it after the sort.
  for (int r = 0; r < 3; ++r) list.SetItemData(r, r);
  list.SetRowGreyed(1, true);       // "c"
  SelectAndShowListItem(&list, 0);  // "b"
  list.SortByColumn(0, true);
  // The order is now a, b, c: the selected b moved from row 0 to 1 and the grey c from row 1 to 2.
  EXPECT_EQ(list.GetSelectedRows(), QList<int>{1});
  EXPECT_EQ(list.GetItemData(1).toInt(), 0);
  EXPECT_TRUE(list.IsRowGreyed(2));
  EXPECT_FALSE(list.IsRowGreyed(0));
  list.DeleteItem(0);
  // Deleting a above it moves c up to row 1, and its grey state moves along.
  EXPECT_TRUE(list.IsRowGreyed(1));
  // A sort while read-only leaves the rows' own grey state as it was.
  list.SetReadOnly(true);
  EXPECT_TRUE(list.IsRowGreyed(0));
  list.SortByColumn(0, false);
  list.SetReadOnly(false);
  EXPECT_EQ(Column(list, 0), (QStringList{"c", "b"}));
  // While read-only all rows looked grey. Now only c, sorted to row 0, is grey by its own state.
  EXPECT_TRUE(list.IsRowGreyed(0));
  EXPECT_FALSE(list.IsRowGreyed(1));
  // Asking for a row that does not exist is allowed and gives false.
  EXPECT_FALSE(list.IsRowGreyed(7));
}

TEST_F(ReportListTest, ResortOnEditOfTheSortColumn) {
  VAdvancedListCtrl list;
  Fill(list, {"a|1", "b|2", "c|3"}, 2);
  list.AttachSortHeader();
  list.sortingSwitch = 1;
  list.SortByColumn(1, true);
  // The last argument asks for a new sort if the edited column is the sort column. The value 9
  // sends row a behind 2 and 3.
  list.InsertOrSetItem(0, 1, "9", true);
  EXPECT_EQ(Column(list, 0), (QStringList{"b", "c", "a"}));
  // Row 0 is b by now, so b becomes z. It would sort last by name, but the list is sorted by
  // column 1.
  list.SetItemTextAndImage(0, 0, "z", true);  // not the sort column: stays
  EXPECT_EQ(Column(list, 0), (QStringList{"z", "c", "a"}));
  EXPECT_TRUE(list.ResortIfSortedBy(1));
  EXPECT_FALSE(list.ResortIfSortedBy(0));
}

TEST_F(ReportListTest, CopySelectedRows) {
  VAdvancedListCtrl list;
  Fill(list, {"a|b|c", "x|y|z", "d|e|f"}, 3);
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->setText("old");
  // Copying with nothing selected still succeeds, and it empties the clipboard instead of leaving
  // the old text there.
  EXPECT_TRUE(list.CopySelectionToClipboard());
  EXPECT_EQ(clipboard->text(), QString());
  // The rows are selected bottom first, yet the copy follows row order. Cells are joined by tabs
  // and rows by line breaks, with none after the last row.
  SelectAndShowListItem(&list, 2);
  SelectAndShowListItem(&list, 0);
  EXPECT_TRUE(list.CopySelectionToClipboard());
  EXPECT_EQ(clipboard->text(), QStringLiteral("a\tb\tc\nd\te\tf"));
}

TEST_F(ReportListTest, CtrlASpaceAndReadOnly) {
  VAdvancedListCtrl list;
  Fill(list, {"r0", "r1", "r2", "r3"}, 1);
  list.SetCheckBoxes(true);
  list.SetCheck(1, true);
  list.show();
  QTest::keyClick(&list, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(list.GetSelectedRows(), (QList<int>{0, 1, 2, 3}));
  DeselectAllListItems(&list);
  SelectAndShowListItem(&list, 1);
  SelectAndShowListItem(&list, 3);
  // Space flips each selected row by itself: row 1 loses its check and row 3 gains one. They are
  // not set to a common value.
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_FALSE(list.GetCheck(1));
  EXPECT_TRUE(list.GetCheck(3));
  // Read-only: every row greyed, the boxes stay as they are.
  list.SetReadOnly(true);
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_TRUE(list.GetCheck(3));
  for (int r = 0; r < 4; ++r) EXPECT_TRUE(list.IsRowGreyed(r));
  // Without this flag the view's own click handling cannot toggle a box either.
  EXPECT_FALSE(list.Model()->flags(list.Model()->index(0, 0)) & Qt::ItemIsUserCheckable);
  list.SetReadOnly(false);
  EXPECT_FALSE(list.IsRowGreyed(0));
}

// A tick column shows each row's check in its cells; neither a click nor the space key toggles it,
// and its cells take no click while the ticks are disabled.
TEST_F(ReportListTest, ATickColumnShowsChecksThatOnlyTheOwnerSets) {
  VAdvancedListCtrl list;
  Fill(list, {"a|x|1", "b|y|2"}, 3);
  list.SetTickColumn(1);
  list.SetCheck(1, true);
  list.show();
  // Columns other than the tick column must return an invalid value here, or the view would draw a
  // check box in them.
  const auto state = [&](int row, int column) { return list.model()->index(row, column).data(Qt::CheckStateRole); };
  EXPECT_EQ(state(0, 1), QVariant(Qt::Unchecked));
  EXPECT_EQ(state(1, 1), QVariant(Qt::Checked));
  EXPECT_FALSE(state(1, 0).isValid());
  EXPECT_FALSE(state(1, 2).isValid());
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 0, 1));
  QTest::keyClick(&list, Qt::Key_Space);
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_FALSE(list.Model()->flags(list.Model()->index(0, 1)) & Qt::ItemIsUserCheckable);
  EXPECT_TRUE(list.Model()->flags(list.Model()->index(0, 1)) & Qt::ItemIsEnabled);
  // The second argument disables only the tick column's cells. The other cells of the row still
  // take clicks.
  list.SetTickColumn(1, false);
  EXPECT_FALSE(list.Model()->flags(list.Model()->index(0, 1)) & Qt::ItemIsEnabled);
  EXPECT_TRUE(list.Model()->flags(list.Model()->index(0, 0)) & Qt::ItemIsEnabled);
  // A column of -1 turns the ticks off altogether.
  list.SetTickColumn(-1);
  EXPECT_FALSE(state(1, 1).isValid());
}

TEST_F(ReportListTest, LazyTextsFromTheSource) {
  VAdvancedListCtrl list;
  list.InsertColumn(0, "Name");
  list.InsertColumn(1, "Size");
  int asked = 0;
  // The source gets a row's param and a column, and the counter shows when the list really asks
  // for a text.
  list.Model()->SetTextSource([&](const QVariant& p, int column) {
    ++asked;
    return column == 0 ? QStringLiteral("E%1").arg(p.toInt()) : QString::number(p.toInt() * 2);
  });
  list.Model()->AppendRows({3, 10, 2});
  // Adding rows asks for nothing. Texts are fetched when a sort or a read needs them.
  EXPECT_EQ(asked, 0);
  list.SortByColumn(0, true);
  EXPECT_EQ(Column(list, 0), (QStringList{"E2", "E3", "E10"}));
  const int afterSort = asked;
  EXPECT_EQ(list.GetItemText(0, 1), "4");
  EXPECT_EQ(list.GetItemText(0, 1), "4");
  // Row 0 holds param 2, so its size is 4. The second read used the stored text, so the source was
  // asked only once more.
  EXPECT_EQ(asked, afterSort + 1);
  // Params move with the sort as well: 10 was appended second and now stands in row 2.
  EXPECT_EQ(list.Model()->FindRowsByParam(10), QList<int>{2});
  EXPECT_EQ(FindListItemByText(&list, "E3"), 1);
  EXPECT_EQ(FindListItemByText(&list, "E4"), -1);
}

// Stands in for the owner of the list: it answers each question with one fixed value and counts
// the calls.
struct Target : VSelectionNotifyListCtrl::VISelectionNotify {
  bool allow = true;
  int asked = 0, changed = 0, clicked = 0;
  bool CanChangeSelection(int, int) override {
    ++asked;
    return allow;
  }
  void SelectionChanged() override { ++changed; }
  void SelectedItemClicked() override { ++clicked; }
};

TEST_F(ReportListTest, SelectionNotifyVeto) {
  Target target;
  VSelectionNotifyListCtrl list(&target);
  Fill(list, {"alpha", "beta", "gamma", "delta"}, 1);
  list.resize(300, 300);
  list.show();
  // Selecting from code neither asks the target nor tells it, as the counts of 0 and 3 below
  // confirm.
  SelectAndShowListItem(&list, 1);
  target.allow = false;
  QTest::keyClick(&list, Qt::Key_Down);
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 3));
  QTest::mouseClick(list.viewport(), Qt::RightButton, {}, CellCentre(list, 0));
  EXPECT_EQ(list.GetSelectedRows(), QList<int>{1});
  EXPECT_EQ(target.changed, 0);
  // One question for each refused try: the key, the left click and the right click.
  EXPECT_EQ(target.asked, 3);
  // Clicking the selected row again tells the owner.
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, CellCentre(list, 1));
  EXPECT_EQ(target.clicked, 1);
  // Type-ahead still moves, and the change is told once the run ends.
  QTest::keyClick(&list, Qt::Key_D);
  EXPECT_EQ(list.GetSelectedRows(), QList<int>{3});
  // The selection has already moved, but the owner is told only after the typing pauses. Acting on
  // each letter would report rows that are merely passed on the way.
  EXPECT_EQ(target.changed, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return target.changed == 1; }, 2000));
  // An allowed move is told at once.
  target.allow = true;
  QTest::keyClick(&list, Qt::Key_Up);
  EXPECT_EQ(list.GetSelectedRows(), QList<int>{2});
  // One change came from the typing and one from this key.
  EXPECT_EQ(target.changed, 2);
  // Up at the first row does not ask.
  SelectAndShowListItem(&list, 0);
  // SelectAndShowListItem adds to the selection, so row 2 must be dropped by hand to leave only
  // row 0.
  list.selectionModel()->select(list.Model()->index(2, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  const int asked = target.asked;
  QTest::keyClick(&list, Qt::Key_Home);
  EXPECT_EQ(target.asked, asked);
}

TEST_F(ReportListTest, DeleteSelectedItemsSelectsANeighbour) {
  struct Case {
    QList<int> selected;
    QList<int> allowed;
    QStringList remaining;
    QList<int> selectedAfter;
  };
  // The first selected row decides what is selected afterwards: normally the row above it, here r1
  // for 2 and 5. With row 0 deleted, the new row 0 is taken. A row that may not be deleted, as r2
  // in the last case, stays selected.
  const Case cases[] = {
      {{2, 5}, {2, 5}, {"r0", "r1", "r3", "r4", "r6"}, {1}},
      {{0}, {0}, {"r1", "r2", "r3", "r4", "r5", "r6"}, {0}},
      {{5, 6}, {5, 6}, {"r0", "r1", "r2", "r3", "r4"}, {4}},
      {{2, 5}, {5}, {"r0", "r1", "r2", "r3", "r4", "r6"}, {2}},
  };
  for (const Case& c : cases) {
    Target target;
    VSelectionNotifyListCtrl list(&target);
    Fill(list, {"r0", "r1", "r2", "r3", "r4", "r5", "r6"}, 1);
    for (int r : c.selected) SelectAndShowListItem(&list, r);
    QList<int> deleted;
    list.DeleteSelectedItems([&](int r) { return c.allowed.contains(r); }, [&](int r) { deleted << r; });
    QList<int> expectedDeleted = c.allowed;
    // Rows are deleted from the bottom up, so the smaller indexes still to be handled stay valid.
    // The callback must therefore see 5 before 2.
    std::sort(expectedDeleted.rbegin(), expectedDeleted.rend());
    EXPECT_EQ(deleted, expectedDeleted);
    EXPECT_EQ(Column(list, 0), c.remaining);
    EXPECT_EQ(list.GetSelectedRows(), c.selectedAfter);
    // However many rows go, the owner is told once.
    EXPECT_EQ(target.changed, 1);
  }
  // Without both functions nothing happens.
  VSelectionNotifyListCtrl list(nullptr);
  Fill(list, {"a"}, 1);
  SelectAndShowListItem(&list, 0);
  // A missing permission function stops the whole call, and the selected row stays.
  list.DeleteSelectedItems(nullptr, [](int) {});
  EXPECT_EQ(list.GetItemCount(), 1);
}

}  // namespace
