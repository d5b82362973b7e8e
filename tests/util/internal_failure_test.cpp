/*
 * Tests the guard that turns an escaping exception into an exit code, and the reporter that writes
 * the matching line to a text stream. The guard passes the work's own code through untouched; when
 * something is thrown it calls the reporter with the exception's text, or with null if there is
 * none, and answers the internal code.
 */
#include "util/internal_failure.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include <QString>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

constexpr int kInternal = 255;

struct GuardCase {
  const char* name;
  std::function<int()> work;
  int code;                           // what the guard answers
  std::optional<std::string> report;  // what reached the report; nullopt: not called, "": called with null
};

// Work that returns 255 by itself leaves the reporter uncalled, so the code alone does not tell
// whether something was thrown. A thrown int has no text, so the reporter gets null.
TEST(InternalFailureGuard, AnswersTheWorkOrReportsWhatEscapedIt) {
  const GuardCase cases[] = {
      {"the work's own code", [] { return 3; }, 3, std::nullopt},
      {"a zero code is no failure", [] { return 0; }, 0, std::nullopt},
      {"a work that answers the internal code itself",
       [] { return kInternal; }, kInternal, std::nullopt},
      {"a standard exception with its text",
       []() -> int { throw std::runtime_error("disk gone"); }, kInternal, "disk gone"},
      {"a standard exception without text", []() -> int { throw std::exception(); }, kInternal,
       std::exception().what()},
      {"anything else that is thrown", []() -> int { throw 7; }, kInternal, ""},
  };
  for (const GuardCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<std::string> reported;
    const int code = RunGuardingInternalFailure(kInternal, c.work,
                                                [&](const char* what) { reported = what ? what : ""; });
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(reported, c.report);
  }
}

TEST(InternalFailureGuard, LineNamesTheToolAndTheTextWhenThereIsOne) {
  const struct {
    const char* what;
    const char* line;
  } cases[] = {
      {"disk gone", "MRImEx: internal failure: disk gone\n"},
      {"", "MRImEx: internal failure: \n"},
      {nullptr, "MRImEx: internal failure\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    QString written;
    QTextStream err(&written);
    // The returned callable takes the same argument as the guard's reporter. Null drops the colon,
    // while an empty text keeps it.
    InternalFailureLineTo(err, "MRImEx")(c.what);
    err.flush();
    EXPECT_EQ(written, QString::fromUtf8(c.line));
  }
}

}  // namespace
