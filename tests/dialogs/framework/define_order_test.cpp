// The define-order dialog, worked through the scripted modal runner.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTest>

#include "dialog_fixture.h"
#include "dialogs/framework/define_order_dialog.h"
#include "tests/util/screenshot.h"

namespace {

// Two columns; equal texts on purpose so that only the row's identity tells the rows apart.
VOrderModel Limits() {
  VOrderModel model;
  model.headings = {"Lower", "Symbol"};
  model.widths = {{"Lower", 90}};
  model.AppendRow({"10", "Low"});
  model.AppendRow({"-2", "Same"});
  model.AppendRow({"-10", "Same"});
  model.AppendRow({"3", "Same"});
  return model;
}

QString ColumnDefineOrder(const VOrderModel& model, int column) {
  QStringList texts;
  for (const VOrderRow& row : model.rows) texts << row.cells[column].text;
  return texts.join(u',');
}

QString Origins(const VOrderModel& model) {
  QStringList texts;
  for (int o : model.Origins()) texts << QString::number(o);
  return texts.join(u',');
}

// Keys 0..n-1, and every cell of a row carries the row's key.
void ExpectContiguous(const VOrderModel& model) {
  int expected = 0;
  for (auto it = model.rows.cbegin(); it != model.rows.cend(); ++it, ++expected) {
    EXPECT_EQ(it.key(), expected);
    for (const VOrderCell& cell : it->cells) EXPECT_EQ(cell.row, expected);
  }
}

class DefineOrderTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureDialogTestApp(); }
  static QPushButton* Button(QWidget* d, int id) { return d->findChild<QPushButton*>(QString::number(id)); }
  static void Click(QWidget* d, int id) { QTest::mouseClick(Button(d, id), Qt::LeftButton); }
  static void ClickHeading(VDefineOrderDialog* d, int column) {
    QHeaderView* header = d->List()->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 4, header->height() / 2));
  }
};

TEST_F(DefineOrderTest, MovesKeepEachRowsIdentity) {
  // select: the list row selected before the moves; moves: u(p) and d(own) clicks.
  const struct {
    int select;
    const char* moves;
    const char* origins;
    int selectedAfter;
  } cases[] = {
      {3, "u", "0,1,3,2", 2},  {3, "uu", "0,3,1,2", 1},   {2, "d", "0,1,3,2", 3},
      {1, "dd", "0,2,3,1", 3}, {0, "u", "0,1,2,3", 0},    {3, "d", "0,1,2,3", 3},
      {2, "ud", "0,1,2,3", 2}, {-1, "ud", "0,1,2,3", -1}, {0, "ddd", "1,2,3,0", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.select) + c.moves);
    VOrderModel model = Limits();
    VDefineOrderDialog d(&model);
    const int result = RunScripted<VDefineOrderDialog, VDefineOrderDialog>(d, [&](VDefineOrderDialog* dlg) {
      if (c.select >= 0 && *c.moves) KeepScreenshot(dlg, "define_order");
      // Nothing selected yet: both buttons start disabled.
      EXPECT_FALSE(Button(dlg, VDefineOrderDialog::kMoveUp)->isEnabled());
      EXPECT_FALSE(Button(dlg, VDefineOrderDialog::kMoveDown)->isEnabled());
      if (c.select >= 0) SelectAndShowListItem(dlg->List(), c.select);
      for (const char* m = c.moves; *m; ++m)
        Click(dlg, *m == 'u' ? VDefineOrderDialog::kMoveUp : VDefineOrderDialog::kMoveDown);
      Click(dlg, kIdOk);
    });
    EXPECT_EQ(result, kModalOk);
    EXPECT_EQ(Origins(model), c.origins);
    EXPECT_EQ(d.List()->GetFirstSelectedRow(), c.selectedAfter);
    ExpectContiguous(model);
    // The list shows the model's order.
    for (int r = 0; r < model.RowCount(); ++r) EXPECT_EQ(d.List()->GetItemText(r, 0), model.rows[r].cells[0].text);
  }
}

TEST_F(DefineOrderTest, ButtonStatesFollowTheSelection) {
  const struct {
    int rows;
    int select;
    bool up, down;
  } cases[] = {{4, 0, false, true}, {4, 2, true, true}, {4, 3, true, false}, {1, 0, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.rows) + " rows, row " + std::to_string(c.select));
    VOrderModel model;
    model.headings = {"Name"};
    for (int i = 0; i < c.rows; ++i) model.AppendRow({"Row"});
    VDefineOrderDialog d(&model);
    RunScripted<VDefineOrderDialog, VDefineOrderDialog>(d, [&](VDefineOrderDialog* dlg) {
      QRect rect = dlg->List()->visualRect(dlg->List()->Model()->index(c.select, 0));
      QTest::mouseClick(dlg->List()->viewport(), Qt::LeftButton, {}, rect.center());
      EXPECT_EQ(dlg->List()->GetFirstSelectedRow(), c.select);
      EXPECT_EQ(Button(dlg, VDefineOrderDialog::kMoveUp)->isEnabled(), c.up);
      EXPECT_EQ(Button(dlg, VDefineOrderDialog::kMoveDown)->isEnabled(), c.down);
      // A click on a disabled button changes nothing; with one row neither move does anything.
      Click(dlg, VDefineOrderDialog::kMoveUp);
      Click(dlg, VDefineOrderDialog::kMoveDown);
      Click(dlg, kIdCancel);
    });
    if (!c.up && !c.down) { EXPECT_EQ(Origins(model), "0"); }
  }
}

TEST_F(DefineOrderTest, SortingByAHeadingReordersTheModel) {
  const struct {
    int column;
    int clicks;
    const char* lower;
    const char* origins;
  } cases[] = {
      // The list sorts in its natural text order ("-2" before "-10"). It starts sorted ascending
      // by column 0 as far as the header knows, so the first click on it sorts descending.
      {0, 1, "10,3,-10,-2", "0,3,2,1"},
      {0, 2, "-2,-10,3,10", "1,2,3,0"},
      // Equal symbols are ordered by column 0.
      {1, 1, "10,-2,-10,3", "0,1,2,3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.column) + " x" + std::to_string(c.clicks));
    VOrderModel model = Limits();
    VDefineOrderDialog d(&model);
    const int result = RunScripted<VDefineOrderDialog, VDefineOrderDialog>(d, [&](VDefineOrderDialog* dlg) {
      EXPECT_EQ(dlg->List()->columnWidth(0), 90);
      for (int i = 0; i < c.clicks; ++i) ClickHeading(dlg, c.column);
      Click(dlg, kIdOk);
    });
    EXPECT_EQ(result, kModalOk);
    EXPECT_EQ(ColumnDefineOrder(model, 0), c.lower);
    EXPECT_EQ(Origins(model), c.origins);
    ExpectContiguous(model);
    for (int r = 0; r < model.RowCount(); ++r) EXPECT_EQ(d.List()->GetItemText(r, 0), model.rows[r].cells[0].text);
  }
}

TEST_F(DefineOrderTest, CancelAnswersCancelWithTheMovesMade) {
  VOrderModel model = Limits();
  VDefineOrderDialog d(&model);
  const int result = RunScripted<VDefineOrderDialog, VDefineOrderDialog>(d, [&](VDefineOrderDialog* dlg) {
    SelectAndShowListItem(dlg->List(), 1);
    Click(dlg, VDefineOrderDialog::kMoveUp);
    Click(dlg, kIdCancel);
  });
  // The caller applies the order only on OK.
  EXPECT_EQ(result, kModalCancel);
  EXPECT_EQ(Origins(model), "1,0,2,3");
}

}  // namespace
