/*
 * Tests the conversions between numbers and their texts, and the rounding and linear scaling built
 * around them. The text functions differ in what they accept and in what they do with infinity, so
 * much the same inputs recur with different results from one test to the next. Several functions
 * write their result into an argument of the caller, and a few also change the text they are
 * given. Where the last digit matters, EXPECT_EQ is used in place of the more tolerant
 * EXPECT_DOUBLE_EQ.
 */
#include "util/number_text.h"

#include <QString>
#include <gtest/gtest.h>

#include <limits>

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

// Up to 17 significant digits are used where the value needs them, as for 1/3, while 0.1 stays
// short. Infinity is written as the largest finite double with its sign.
TEST(NumberText, DoubleToTextShortestExact) {
  EXPECT_EQ(DoubleToText(0.1), QStringLiteral("0.1"));
  EXPECT_EQ(DoubleToText(1.0 / 3.0), QStringLiteral("0.33333333333333331"));
  EXPECT_EQ(DoubleToText(kInf), QStringLiteral("1.7976931348623157e+308"));
  EXPECT_EQ(DoubleToText(-kInf), QStringLiteral("-1.7976931348623157e+308"));
  EXPECT_EQ(DoubleToText(255), QStringLiteral("255"));
  EXPECT_EQ(DoubleToText(1e20), QStringLiteral("1e+20"));
  EXPECT_EQ(DoubleToText(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("nan"));
}

TEST(NumberText, TrimTrailingZeros) {
  const std::pair<const char*, const char*> cases[] = {
      {"12.50", "12.5"}, {"12.00", "12"}, {"3.", "3"}, {"-0.05", "-0.05"}, {"7", "7"}, {"", ""}, {"0.000", "0"}};
  for (auto [in, out] : cases) {
    QString t = in;
    TrimTrailingZeros(t);
    EXPECT_EQ(t, QString(out)) << in;
  }
}

// With 0 the value goes down to the next hundredth, so -1.234 becomes -1.24 and 1.236 becomes
// 1.23. The result is also stored in v, which is why v is set again before the later calls.
TEST(NumberText, RoundToHundredths) {
  double v = -1.234;
  EXPECT_DOUBLE_EQ(RoundToHundredths(v, 0), -1.24);
  EXPECT_DOUBLE_EQ(v, -1.24);
  v = 1.234;
  EXPECT_DOUBLE_EQ(RoundToHundredths(v, 0), 1.23);
  v = 1.236;
  EXPECT_DOUBLE_EQ(RoundToHundredths(v, 1), 1.24);
  v = 1.236;
  EXPECT_DOUBLE_EQ(RoundToHundredths(v, 0), 1.23);
}

// A leading blank is accepted but a trailing one is not, and a number too large for a double is
// refused.
TEST(NumberText, IsDoubleText) {
  for (const char* t : {"1.5", " 1.5", "-2", "1e10", "0x1p3", "inf"}) EXPECT_TRUE(IsDoubleText(t)) << t;
  for (const char* t : {"1.5 ", "", "1e999", "abc", "1,5", "--1", "-+1", "0x-1"}) EXPECT_FALSE(IsDoubleText(t)) << t;
}

TEST(NumberText, FormatDoubleString) {
  QString s;
  EXPECT_TRUE(FormatDoubleString(0.1, s, false));
  EXPECT_EQ(s, QStringLiteral("0.1"));
  FormatDoubleString(0.1 + 0.2, s, false);
  EXPECT_EQ(s, QStringLiteral("0.30000000000000004"));
  FormatDoubleString(kInf, s, false);
  EXPECT_EQ(s, QStringLiteral("1.7976931348623157e+308"));
  // The last argument selects the limit that replaces infinity: the largest float with true, the
  // largest double with false.
  FormatDoubleString(kInf, s, true);
  EXPECT_EQ(s, QStringLiteral("3.4028234663852886e+38"));
}

TEST(NumberText, ParseDoubleString) {
  struct Case {
    const char* text;
    bool ok;
    double value;
  };
  // A fraction counts only if it fills the whole text and both parts are whole numbers that fit.
  // Otherwise the leading number is read, so 3/4x gives 3, 3.5/2 gives 3.5 and 99999999999/2 gives
  // 99999999999.
  const Case cases[] = {
      {"INF", true, kLargestDouble}, {"+INF", true, kLargestDouble}, {"1.#INF", true, kLargestDouble},
      {"-1.#INF", true, -kLargestDouble}, {"-INF", true, -kLargestDouble}, {"3/4", true, 0.75}, {" 3 / 4 ", true, 0.75},
      {"3/4x", true, 3}, {"3.5/2", true, 3.5}, {"- 3/4", true, -0.75}, {"abc", false, 0},
      {"", false, 0}, {"12 apples", true, 12}, {"99999999999/2", true, 99999999999.0},
  };
  for (const auto& c : cases) {
    double v = -999;
    EXPECT_EQ(ParseDoubleString(c.text, v, false), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
  double v = 0;
  ASSERT_TRUE(ParseDoubleString("inf", v, false));  // not an infinity text: the scan reads infinity
  EXPECT_EQ(v, kInf);
  ASSERT_TRUE(ParseDoubleString("INF", v, true));
  EXPECT_EQ(v, kLargestFloat);
}

TEST(NumberText, NormalizeFractionToShortestText) {
  double v = 0;
  QString s;
  ASSERT_TRUE(NormalizeDoubleString("1/3", v, s, false));
  EXPECT_EQ(s, QStringLiteral("0.33333333333333331"));
  EXPECT_FALSE(NormalizeDoubleString("x", v, s, false));
}

TEST(NumberText, ParseFractionString) {
  std::int32_t n = 0, d = 0;
  bool pos = false;
  EXPECT_TRUE(ParseFractionString("+7/8", n, d, pos));
  EXPECT_EQ(n, 7);
  EXPECT_EQ(d, 8);
  EXPECT_TRUE(pos);
  EXPECT_FALSE(ParseFractionString("3/4 x", n, d, pos));
  // The denominator does not fit into 32 bits.
  EXPECT_FALSE(ParseFractionString("3/99999999999", n, d, pos));
  EXPECT_FALSE(ParseFractionString("/4", n, d, pos));
  double v = 0;
  // A zero denominator is no error here: the division is done in floating point and gives
  // infinity.
  EXPECT_TRUE(FractionStringToDouble("1/0", v));
  EXPECT_EQ(v, kInf);
}

TEST(NumberText, LinearHelpers) {
  EXPECT_TRUE(AreDoublesEqual(0.1 + 0.2, 0.3));
  EXPECT_FALSE(AreDoublesEqual(1.0, 1.0 + 1e-15));
  EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(2.5, 0), 3);
  EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(1.005, 1), 1.0);
  // A plain 3 * 0.1 gives 0.30000000000000004, so the exact comparison in the next line would fail
  // without the scaling.
  EXPECT_DOUBLE_EQ(ApplyLinear(3, 0.1, 0), 0.3);  // exact thanks to the scaled factor
  EXPECT_EQ(ApplyLinear(3, 0.1, 0), 0.3);
  EXPECT_DOUBLE_EQ(ApplyLinear(3, 2, 1), 7);
  EXPECT_DOUBLE_EQ(ApplyLinear(3, 0, 5), 5);
  // With true the line is inverted and rounded, (7 - 1) / 2 = 3. With false factor and offset are
  // left out and the decimals are cut, so 7.9 gives 7.
  EXPECT_EQ(ApplyInverseLinear(7, 2, 1, true), 3);
  EXPECT_EQ(ApplyInverseLinear(-2.5, 1, 0, true), -3);
  EXPECT_EQ(ApplyInverseLinear(7.9, 2, 1, false), 7);
  // A result beyond the 64-bit range stops at the largest value.
  EXPECT_EQ(ApplyInverseLinear(1e300, 1, 0, true), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(ApplyInverseLinear(1, 0, 1, true), 0);  // 0/0 is NaN
}

TEST(NumberText, IsNumberTextEqual) {
  for (const char* t : {"0", "0.0", "0.000", " 0"}) EXPECT_TRUE(IsNumberTextEqual(t, 0)) << t;
  for (const char* t : {"1", "1.00", "1.0\n"}) EXPECT_TRUE(IsNumberTextEqual(t, 1)) << t;
  for (const char* t : {"10", "0.5", "x", "1.01"}) EXPECT_FALSE(IsNumberTextEqual(t, 1)) << t;
  // The caller's text must keep its zeros, unlike in TextMatchesValue, which trims it.
  const QString kept = "1.00";
  IsNumberTextEqual(kept, 1);
  EXPECT_EQ(kept, QStringLiteral("1.00"));
}

TEST(NumberText, ParseDoubleText) {
  double v = 5;
  EXPECT_TRUE(ParseDoubleText(QString(), v));
  EXPECT_EQ(v, 0);
  // Here a lower-case inf gives the largest double, whereas ParseDoubleString reads it as a real
  // infinity.
  EXPECT_TRUE(ParseDoubleText("inf", v));
  EXPECT_EQ(v, kLargestDouble);
  EXPECT_TRUE(ParseDoubleText("-1.#inf", v));
  EXPECT_EQ(v, -kLargestDouble);
  // Every infinity text, in any case.
  for (const char* t : {"+Inf", "1.#INF", "iNF"}) {
    EXPECT_TRUE(ParseDoubleText(t, v)) << t;
    EXPECT_EQ(v, kLargestDouble) << t;
  }
  for (const char* t : {"-inf", "-1.#INF"}) {
    EXPECT_TRUE(ParseDoubleText(t, v)) << t;
    EXPECT_EQ(v, -kLargestDouble) << t;
  }
  EXPECT_TRUE(ParseDoubleText("2.5", v));
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(ParseDoubleText("2.5x", v));
  EXPECT_EQ(v, 2.5);
  EXPECT_FALSE(ParseDoubleText("1e999", v));
}

// Trailing zeros are trimmed first, and the decimals left set where the value is cut, not rounded.
// So 0.0100 becomes 0.01 and matches 0.0104 cut to 0.01, while 1.2651 is cut to 1.26 and does not
// match 1.25.
TEST(NumberText, TextMatchesValueTable) {
  struct Case {
    const char* text;
    double value;
    bool matches;
    const char* after;  // the caller's text afterwards
  };
  // "1,5" reads as 1 (the reading stops at the comma), and its one decimal still sets the precision.
  const Case cases[] = {
      {"2.500", 2.5, true, "2.5"},   {"1.25", 1.2549, true, "1.25"}, {"1.25", 1.2651, false, "1.25"},
      {"3", 3.9, true, "3"},         {"3", 4.0, false, "3"},         {"1,5", 1.04, true, "1,5"},
      {"abc", 0.0, false, "abc"},    {"10 \n", 10.0, true, "1"},     {"0.0100", 0.0104, true, "0.01"},
  };
  for (const Case& c : cases) {
    QString text = QString::fromLatin1(c.text);
    EXPECT_EQ(TextMatchesValue(text, c.value), c.matches) << c.text;
    EXPECT_EQ(text, QString::fromLatin1(c.after)) << c.text;
  }
}

TEST(NumberText, LinearScaleTable) {
  EXPECT_DOUBLE_EQ(ApplyLinearScale(3, 0.5, 1), 2.5);
  EXPECT_EQ(ApplyLinearScale(3, 0.1, 0), 0.3);
  EXPECT_DOUBLE_EQ(ApplyLinearScale(3, -4, 1), -11);
  EXPECT_DOUBLE_EQ(ApplyLinearScale(3, 0, 2), 2);  // a zero factor ends instead of scaling forever
  // Inverts the line, (2.5 - 1) / 0.5 = 3. With false in the next call the value comes back
  // unchanged.
  EXPECT_DOUBLE_EQ(RemoveLinearScale(2.5, 0.5, 1, true), 3);
  EXPECT_DOUBLE_EQ(RemoveLinearScale(2.7, 0.5, 1, false), 2.7);
  // (-2 - 0.5) / 1 is -2.5, and the half is rounded away from zero.
  EXPECT_DOUBLE_EQ(RemoveLinearScale(-2, 1, 0.5, true), -3);
  EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(2.45, 1), 2.5);
  EXPECT_DOUBLE_EQ(RoundHalfAwayFromZero(-2.5, 0), -3);
}
