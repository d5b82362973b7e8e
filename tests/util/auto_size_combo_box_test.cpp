#include "util/gui/auto_size_combo_box.h"

#include <QAbstractItemView>

#include <gtest/gtest.h>

#include "test_app.h"

namespace {

TEST(AutoSizeComboBox, DropDownGrowsWithLongerTextsAndNeverShrinks) {
  EnsureTestApp();
  VAutoSizeComboBox combo;
  EXPECT_EQ(combo.GetMaxWidth(), 0);
  EXPECT_EQ(combo.GetTextWidth(QString()), 0);
  EXPECT_EQ(combo.AddString("HTML"), 0);
  const int w1 = combo.DroppedWidth();
  EXPECT_GT(w1, 0);
  EXPECT_EQ(combo.AddString("A much longer output format name"), 1);
  const int w2 = combo.DroppedWidth();
  EXPECT_GT(w2, w1);
  EXPECT_EQ(combo.view()->minimumWidth(), w2);
  EXPECT_EQ(combo.AddString("PDF"), 2);
  EXPECT_EQ(combo.DroppedWidth(), w2);
  combo.removeItem(1);
  EXPECT_EQ(combo.GetMaxWidth(), w2);
  EXPECT_EQ(combo.DroppedWidth(), w2);
  EXPECT_EQ(combo.count(), 2);
}

}  // namespace
