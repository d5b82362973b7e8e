/*
 * Drives ExchangeDoubleText over a line edit both ways: with the last argument true it reads the
 * edit into the double, with it false it writes the double to the edit.
 */
#include "util/gui/double_exchange.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <limits>

#include "test_app.h"

TEST(DoubleExchange, FractionIsStoredAndShownNormalised) {
  EnsureTestApp();
  QLineEdit edit;
  double v = 0;
  edit.setText("1/3");
  ASSERT_TRUE(ExchangeDoubleText(&edit, v, false, true));
  EXPECT_EQ(v, 1.0 / 3.0);
  // Saving rewrites the edit with 17 significant digits, although 16 would be enough to read 1/3
  // back.
  EXPECT_EQ(edit.text(), QStringLiteral("0.33333333333333331"));

  edit.setText("abc");
  v = 2;
  EXPECT_FALSE(ExchangeDoubleText(&edit, v, false, true));
  EXPECT_EQ(v, 2);
  EXPECT_EQ(edit.text(), QStringLiteral("abc"));
}

TEST(DoubleExchange, LoadingWritesTheShortestText) {
  EnsureTestApp();
  QLineEdit edit;
  double v = std::numeric_limits<double>::infinity();
  ASSERT_TRUE(ExchangeDoubleText(&edit, v, true, false));
  // With the third argument true, infinity is written as the largest float value.
  EXPECT_EQ(edit.text(), QStringLiteral("3.4028234663852886e+38"));
  v = 0.1;
  ExchangeDoubleText(&edit, v, false, false);
  EXPECT_EQ(edit.text(), QStringLiteral("0.1"));
  EXPECT_FALSE(ExchangeDoubleText(nullptr, v, false, false));
}
