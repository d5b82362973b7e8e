#include "core/constants/patterns.h"

#include <QString>
#include <gtest/gtest.h>

namespace {

struct PatternCase {
  const char* text;
  bool expected;
};

}  // namespace

TEST(Patterns, TextLengthsAndBackslashes) {
  EXPECT_EQ(kShortNamePattern.size(), 27u);
  EXPECT_EQ(kCIdentifierPattern.size(), 22u);
  EXPECT_EQ(kNumberPattern.size(), 125u);
  EXPECT_EQ(kAnchoredNumberPattern.size(), 129u);
  EXPECT_EQ(kDisplayFormatPattern.size(), 39u);
  EXPECT_EQ(std::count(kNumberPattern.begin(), kNumberPattern.end(), '\\'), 6);
  EXPECT_EQ(std::count(kDisplayFormatPattern.begin(), kDisplayFormatPattern.end(), '\\'), 2);
}

TEST(Patterns, ShortNameAndCodeSymbol) {
  for (auto [t, e] : {PatternCase{"a", true}, PatternCase{"a_1", true}, PatternCase{"_a", false}, PatternCase{"1a", false}, PatternCase{"", false},
                      PatternCase{"a b", false}, PatternCase{"\xc3\xa4", false}})
    EXPECT_EQ(CheckNamePattern(QString::fromUtf8(t), kNamePatternShortName), e) << t;
  EXPECT_TRUE(CheckNamePattern(QString(128, 'a'), kNamePatternShortName));
  EXPECT_FALSE(CheckNamePattern(QString(129, 'a'), kNamePatternShortName));
  EXPECT_FALSE(CheckNamePattern(QStringLiteral("A"), 2));

  for (auto [t, e] : {PatternCase{"_", true}, PatternCase{"_1", true}, PatternCase{"a", true}, PatternCase{"1_", false}, PatternCase{"", false}})
    EXPECT_EQ(CheckNamePattern(QString::fromUtf8(t), kNamePatternCodeSymbol), e) << t;
}

TEST(Patterns, DisplayFormat) {
  // Letter case is ignored: "%D" passes as "%d" does.
  for (const char* t : {"%d", "%s", "%c", "%e", "%G", "%5.2f", "%.2f", "%08.3f", "%-8x", "%#x", "%+d", "%10s", "%X", "%E",
                        "%D", "%S", "%C", "%F", "%O", "%U", "%8.2F", ""})
    EXPECT_TRUE(IsValidDisplayFormat(QString::fromUtf8(t))) << t;
  for (const char* t : {"%.10f", "%.f", "%ld", "%p", "%P", "%%", "% d", "%-+d", "%dx", "d", "%L", "%8.25F"})
    EXPECT_FALSE(IsValidDisplayFormat(QString::fromUtf8(t))) << t;
}

TEST(Patterns, NumbersForResolutionAndConstantValue) {
  for (const char* t : {"0", "00", "007", "10", "-5", "+5", "0.5", "-0.5", "5.0", "1.5E3", "1.5e-3", "12.25E-3", "1e+10",
                        "0x1f", "0X1F", "0b101", ".0", "INF", "inf", "-INF", "NaN"}) {
    EXPECT_TRUE(IsValidResolutionText(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(IsValidNumericConstantValue(QString::fromUtf8(t))) << t;
  }
  for (const char* t : {"08", "01.5", "5.", "1.", ".5", "0b", "0B2", "-0x1", "+INF", "1,5", " 1", "1 "}) {
    EXPECT_FALSE(IsValidResolutionText(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(IsValidNumericConstantValue(QString::fromUtf8(t))) << t;
  }
  EXPECT_TRUE(IsValidResolutionText(QString()));
  EXPECT_FALSE(IsValidNumericConstantValue(QString()));
  for (const char* t : {"true", "TRUE", "False", "fAlSe"}) {
    EXPECT_TRUE(IsValidNumericConstantValue(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(IsValidResolutionText(QString::fromUtf8(t))) << t;
  }
}

TEST(Patterns, VeryLongInputIsRefusedWithoutRunningAway) {
  // At the limit the expression still runs; above it the check refuses at once.
  EXPECT_TRUE(CheckNamePattern(QString(kMaxPatternInputLength, 'a'), kNamePatternCodeSymbol));
  EXPECT_FALSE(CheckNamePattern(QString(kMaxPatternInputLength + 1, 'a'), kNamePatternCodeSymbol));
  EXPECT_FALSE(IsValidNumericConstantValue(QStringLiteral("1") + QString(1 << 20, '0')));
  EXPECT_FALSE(IsValidDisplayFormat(QStringLiteral("%") + QString(1 << 20, '9') + QStringLiteral("d")));
}
