/*
 * Runs printf-style formats, plain lines and COM error reports through the console functions and
 * compares the exact text that reaches a ConsoleCapture, which must exist before the call under
 * test.
 */
#include <gtest/gtest.h>

#include "console/console_output.h"
#include "console_capture.h"
#include "platform/com/comerror.h"

// The console's texts through the shared formatter, as the string tables use them.
TEST(ConsoleFormat, Conversions) {
  struct Case {
    const char* format;
    ConsoleArgs args;
    const char* expected;
  };
  // %.0s uses up an argument and prints none of it, so Maker vanishes and Tool fills the next %s.
  // An unknown conversion such as %q comes out as written.
  const Case cases[] = {
      {"%s (code 0x%lX)\n", {QStringLiteral("Text"), quint32(0x80004005u)}, "Text (code 0x80004005)\n"},
      {"%s (code 0x%lX)\n", {QStringLiteral("Negative"), HRESULT(0xC0500012u)}, "Negative (code 0xC0500012)\n"},
      {"%d Errors %ld", {3, -12}, "3 Errors -12"},
      {"%.0s%s Version %s\n%s", {"Maker", "Tool", "1.2.3", "Legal"}, "Tool Version 1.2.3\nLegal"},
      {"[%ws] %S %ls", {"a", "b", "c"}, "[a] b c"},
      {"%5d|%-4d|%03d", {42, 7, 5}, "   42|7   |005"},
      {"%I64d %u %x", {qint64(1) << 40, 7u, 255}, "1099511627776 7 ff"},
      {"100%% %q", {}, "100% %q"},
  };
  for (const Case& c : cases) {
    // Made anew for each case, since text adds up in one capture.
    ConsoleCapture cap;
    ConsoleVPrintf(QString::fromUtf8(c.format), c.args);
    EXPECT_EQ(cap.text(), QString::fromUtf8(c.expected)) << c.format;
  }
}

TEST(ConsoleOutput, TextIsWrittenUnchanged) {
  ConsoleCapture cap;
  VOutputLog log;
  EXPECT_EQ(log.GenOutputLine(QStringLiteral("100% done %s\n"), 1), S_OK);
  EXPECT_EQ(log.ImExOutputLine(QString(), 0), S_OK);
  EXPECT_EQ(cap.text(), QStringLiteral("100% done %s\n"));
}

TEST(ConsoleOutput, ComErrorReport) {
  ConsoleCapture cap;
  PrintComError(mr::com::ComError(E_FAIL, QStringLiteral("Server says no")));
  // No description here, so the text comes from the code: 0x80040205 lies 5 above 0x80040200,
  // hence #5.
  PrintComError(mr::com::ComError(HRESULT(0x80040205u)));
  ReportError(HRESULT(0xC0500012u), QString());
  EXPECT_EQ(cap.text(), QStringLiteral("Server says no (code 0x80004005)\n"
                                       "IDispatch error #5 (code 0x80040205)\n"
                                       "An unspecified error occurred (code 0xC0500012)\n"));
}
