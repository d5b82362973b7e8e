/*
 * Checks the rules by which commands are blocked and texts are matched or ordered. The command
 * filter is one shared object whose active mask decides which ids are blocked, so its test sets
 * the mask before each group of checks and clears it at the end. The pattern, typed filter and
 * comparison tests are tables or single calls without shared state.
 */
#include <gtest/gtest.h>

#include "gui_test_app.h"
#include "platform/gui/command_filter.h"
#include "platform/gui/natural_compare.h"
#include "platform/gui/wildcard_filter.h"

namespace {

TEST(CommandFilter, MasksSwitchTheTwoSets) {
  VCommandFilterList& f = GetCommandFilters();
  f.SetActive(0);
  for (int id : {59392, 57650, 57670, 32826}) EXPECT_FALSE(f.IsBlocked(id)) << id;
  f.SetActive(1);
  EXPECT_TRUE(f.IsBlocked(59392));
  EXPECT_TRUE(f.IsBlocked(57650));
  EXPECT_FALSE(f.IsBlocked(32826));
  // Each mask bit switches its own set: 59392 is only in the set of bit 1, while 57650 is in both.
  f.SetActive(2);
  EXPECT_FALSE(f.IsBlocked(59392));
  EXPECT_TRUE(f.IsBlocked(57650));
  EXPECT_TRUE(f.IsBlocked(57664));
  // Only commands and their update queries are filtered.
  EXPECT_TRUE(IsCommandFiltered(57650, 0));
  EXPECT_TRUE(IsCommandFiltered(57650, -1));
  EXPECT_FALSE(IsCommandFiltered(57650, 1));
  // The list is shared by the whole process, so a mask left active would block commands in later
  // tests.
  f.SetActive(0);
  EXPECT_FALSE(f.IsBlocked(57650));
}

// Several rows need backtracking. For "*AA" on "AAA" the star must take one A, because stopping at
// the first AA would leave a letter over. "A*A" fails on "A" since one letter cannot serve both
// ends.
TEST(WildcardPatternList, MatchesByTheTable) {
  struct Case {
    const char* pattern;
    const char* text;
    bool match;
  } cases[] = {
      {"*ABC*", "XXABCYY", true}, {"*ABC*", "ABX", false},  {"ABC*", "ABCD", true},   {"ABC*", "XABC", false},
      {"*ABC", "XABC", true},     {"*ABC", "ABCX", false},  {"A?", "A", false},       {"A?", "AB", true},
      {"A\\*", "A*", true},       {"A\\*", "AB", false},    {"A\\*", "A*B", false},   {"*AA", "AAA", true},
      {"*A", "AAA", true},        {"AB*C*", "ABXCY", true}, {"AB*C*", "AXC", false},  {"", "", true},
      {"", "A", false},           {"*", "", true},          {"A*B*C", "AXBYBZC", true},
      {"*AB*AB", "ABABAB", true}, {"A*BC", "ABCBC", true},  {"*A?", "AAB", true},   {"*A?", "AB", true},
      {"*A?", "A", false},        {"A*A", "A", false},      {"*\\**", "X*Y", true}, {"*?", "", false},
  };
  for (const Case& c : cases) {
    const VWildcardPatternList l(QString::fromLatin1(c.pattern), QString());
    EXPECT_EQ(l.Matches(QString::fromLatin1(c.text)), c.match) << c.pattern << " on " << c.text;
  }
}

TEST(WildcardPatternList, SeparatorGivesSeveralPatterns) {
  const VWildcardPatternList l(QStringLiteral("A*;*Z"), QStringLiteral(";"));
  EXPECT_TRUE(l.Matches("AB"));
  EXPECT_TRUE(l.Matches("XZ"));
  EXPECT_FALSE(l.Matches("XY"));
}

TEST(WildcardPatternList, UnescapedWildcards) {
  EXPECT_TRUE(HasUnescapedWildcard("AB*"));
  EXPECT_TRUE(HasUnescapedWildcard("A?"));
  EXPECT_TRUE(HasUnescapedWildcard("A\\\\*"));  // two backslashes: the star is free
  // The pattern here is A, one backslash, star: an odd number of backslashes escapes the wildcard.
  EXPECT_FALSE(HasUnescapedWildcard("A\\*"));
  EXPECT_FALSE(HasUnescapedWildcard("ABC"));
  EXPECT_FALSE(HasUnescapedWildcard(""));
}

// A wildcard changes the rule from finding the text anywhere to matching the whole name, so
// "speed*" fails on a name that starts with "Vehicle".
TEST(TypedFilter, PlainTextIsFoundAnywhereAndCaseIsIgnored) {
  EXPECT_TRUE(VTypedFilter("speed").Accepts("VehicleSpeedSensor"));
  EXPECT_FALSE(VTypedFilter("speed*").Accepts("VehicleSpeedSensor"));
  EXPECT_TRUE(VTypedFilter("vehicle*").Accepts("VehicleSpeedSensor"));
  EXPECT_TRUE(VTypedFilter("").Accepts("anything"));
}

// Leading zeros do not count, so x007 equals x7. The last row's numbers have 20 and 21 digits,
// more than 64 bits hold, so digit runs cannot be compared through a built-in integer.
TEST(CompareNatural, OrdersDigitRunsByValue) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  } cases[] = {
      {"a2", "a10", -1}, {"a10", "a2", 1}, {"B", "b", 0},         {"ab", "abc", -1}, {"abc", "ab", 1},
      {"", "", 0},       {"Port9", "Port10", -1}, {"x007", "x7", 0}, {"n99999999999999999999", "n100000000000000000000", -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CompareNatural(QString::fromLatin1(c.a), QString::fromLatin1(c.b)), c.result) << c.a << " vs " << c.b;
}

}  // namespace
