/*
 * Runs FormatText over a table of printf-style directives and compares the result, as UTF-8, with
 * the expected text. Each row becomes a test of its own, so a failing row names its format and the
 * others still run. The rows lead from texts, integers and reals to text that is no directive, and
 * then to missing or unfitting arguments, where a marker such as <missing %d> stands in the
 * output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "util/format.h"

namespace {

// Arguments are used up from left to right, and surplus ones are ignored, as the last row of the
// table shows.
struct Case {
  const char* format;
  std::vector<FormatArg> args;
  const char* expected;
};

class FormatCases : public ::testing::TestWithParam<Case> {};

TEST_P(FormatCases, Formats) {
  const Case& c = GetParam();
  EXPECT_EQ(FormatText(QString::fromUtf8(c.format), c.args).toStdString(), std::string(c.expected))
      << "format: " << c.format;
}

// Negative as a signed 32-bit value, so the hex rows show that its 32 bits are printed unchanged
// and not widened with leading F digits.
const std::int32_t kHr = static_cast<std::int32_t>(0xC0500012u);

// Integers are cut to the size the directive names: 70000 under %hd is 70000 - 65536 = 4464, 300
// under %hhd is 44, and 1 << 33 under %d is 0 because its low 32 bits are empty. A star takes its
// width from the arguments, and a negative one such as -4 aligns left. Exact ties in reals go to
// the even digit, so 2.5 under %.0f gives 2.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatCases,
    ::testing::Values(
        // Texts, in every spelling the string tables use.
        Case{"Inconsistent local DLL '%s':\n\nProblem: %s", {"a.dll", "x"}, "Inconsistent local DLL 'a.dll':\n\nProblem: x"},
        Case{"%ls|%ws|%S|%s", {"a", "b", "c", QString::fromUtf8("\xC3\xA4\xE2\x82\xAC")}, "a|b|c|\xC3\xA4\xE2\x82\xAC"},
        Case{"[%-8s][%8s][%.2s][%-6.1s]", {"ab", "ab", "abcdef", "xyz"}, "[ab      ][      ab][ab][x     ]"},
        Case{"[%-*s][%*s]", {5, "ab", -4, "c"}, "[ab   ][c   ]"},
        Case{"%.0s|", {"gone"}, "|"},
        // Integers.
        Case{"%d %i %u", {-5, 7, 42u}, "-5 7 42"},
        Case{"%u", {-1}, "4294967295"},
        Case{"%d", {0xFFFFFFFFu}, "-1"},
        Case{"%ld %lu", {-2147483647 - 1, 4000000000u}, "-2147483648 4000000000"},
        Case{"%I64d %I64u %lld", {std::int64_t{-9000000000}, std::uint64_t{18000000000000000000u}, std::int64_t{1} << 40},
             "-9000000000 18000000000000000000 1099511627776"},
        Case{"%d", {std::int64_t{1} << 33}, "0"},
        Case{"0x%08lX", {kHr}, "0xC0500012"},
        Case{"%lX %lx %X %x", {kHr, 255, 0xABCu, 10}, "C0500012 ff ABC a"},
        Case{"%08X|%0lX|%-8x|%-5X|", {0x1F, 0, 0xab, 0xC}, "0000001F|0|ab      |C    |"},
        Case{"%#x %#X %#o %o", {255, 255, 8, 8}, "0xff 0XFF 010 10"},
        Case{"[%5d][%-5d][%05d][%+d][% d][%-+d]", {42, 42, -42, 3, 3, 3}, "[   42][42   ][-0042][+3][ 3][+3]"},
        Case{"%.3d|%05.3d|%.0d|", {7, 7, 0}, "007|  007||"},
        Case{"%hd %hu %hhd", {70000, -1, 300}, "4464 65535 44"},
        Case{"%c%c%c", {'A', 0x20AC, "xyz"}, "A\xE2\x82\xAC" "x"},
        Case{"%3c|%-3c|", {'a', 'b'}, "  a|b  |"},
        Case{"100%%", {}, "100%"},
        // Reals, locale-free.
        Case{"%f %.2f %5.2f %8.3f", {1.5, 3.14159, 2.5, -1.0}, "1.500000 3.14 " " 2.50   -1.000"},
        Case{"%08.3f|%-8.2f|%+.1f", {-3.14159, 2.0, 2.25}, "-003.142|2.00    |+2.2"},
        Case{"%e %.1e %-8.3e|%E", {12345.678, 0.05, 1.0, 1e-10}, "1.234568e+04 5.0e-02 1.000e+00|1.000000E-10"},
        Case{"%g %g %g %G", {0.0001, 1e-5, 123456789.0, 1e20}, "0.0001 1e-05 1.23457e+08 1E+20"},
        Case{"%.15lg|%.17lg|%lg", {0.1, 0.1, 100.0}, "0.1|0.10000000000000001|100"},
        Case{"%f %F %5.1f", {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}, "inf -INF   nan"},
        Case{"%.2f", {3}, "3.00"},
        Case{"%.0f %#.0f", {2.5, 3.0}, "2 3."},
        Case{"%a", {1.0}, "0x1p+0"},
        // Not a directive: kept as written.
        Case{"%USERNAME%", {}, "%USERNAME%"},
        Case{"50%, done", {}, "50%, done"},
        Case{"%Y-%m-%H:%M:%S", {"x"}, "%Y-%m-%H:%M:x"},
        Case{"trailing %", {}, "trailing %"},
        Case{"%5.", {}, "%5."},
        // Missing and wrong arguments are visible, never a crash.
        Case{"%s and %d", {"one"}, "one and <missing %d>"},
        Case{"%*d", {}, "<missing %*d>"},
        Case{"%d|%s|%f|%c", {"text", 5, "x", 1.5}, "<bad %d>|<bad %s>|<bad %f>|<bad %c>"},
        Case{"%s", {"a", "extra", 3}, "a"}));

// The requested width ends at 4096 characters with the digit still at the right end, so the limit
// shortens the padding and not the value.
TEST(FormatText, HugeWidthIsClamped) {
  const QString s = FormatText(QStringLiteral("%999999999d"), {1});
  EXPECT_EQ(s.size(), 4096);
  EXPECT_TRUE(s.endsWith(QLatin1Char('1')));
}

}  // namespace
