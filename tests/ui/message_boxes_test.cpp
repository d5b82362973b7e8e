// The warning box and the literal-format boxes, shown through the scripted runner.
#include "ui/message_boxes.h"

#include <gtest/gtest.h>

#include "tests/util/scripted_runner.h"
#include "tests/util/test_strings.h"
#include "util/string_resources.h"

namespace {

// Ids of this test's own texts, far from the program's.
constexpr int kWarningId = 990101, kMissingId = 990102;

TEST(MessageBoxes, AWarningComesFromTheStringTableFilledAndCut) {
  ScopedTestStrings texts({{kWarningId, "The file %s is read-only (%d)."}});
  // The runner has to be in place before the first box is shown, since its boxes list is what the
  // checks below count and read.
  ScriptedRunner runner;
  EXPECT_EQ(ShowWarningMessage(kWarningId, {QStringLiteral("a.arxml"), 3}), IDOK);
  // A missing string still shows its box, empty.
  ShowWarningMessage(kMissingId);
  // The argument alone is longer than the 4095 characters a box keeps, so this text must come out
  // at that length.
  ShowWarningMessage(kWarningId, {QString(5000, u'x'), 1});
  ASSERT_EQ(runner.boxes.size(), 3u);
  EXPECT_EQ(runner.boxes[0].text, QStringLiteral("The file a.arxml is read-only (3)."));
  EXPECT_TRUE(runner.boxes[1].text.isEmpty());
  EXPECT_EQ(runner.boxes[2].text.size(), 4095);
  for (const auto& box : runner.boxes) EXPECT_EQ(box.flags, MB_OK | MB_ICONEXCLAMATION);
}

TEST(MessageBoxes, ALiteralFormatKeepsTheCallersFlagsAndAnEmptyOneShowsNothing) {
  ScriptedRunner runner;
  // Answers are used up in order: IDNO for the first box, IDCANCEL for the second.
  runner.answers = {IDNO, IDCANCEL};
  EXPECT_EQ(ShowTextMessage(QStringLiteral("Replace %d elements?"), MB_YESNO | MB_ICONQUESTION, {12}), IDNO);
  EXPECT_EQ(ShowTextMessage(QStringLiteral("%s"), MB_OKCANCEL, {QString(5000, u'y')}), IDCANCEL);
  // No box opens, so no answer is needed, and the result is IDOK even under MB_YESNO. A caller
  // that offers Yes and No must expect this third value.
  EXPECT_EQ(ShowTextMessage(QString(), MB_YESNO), IDOK);
  ASSERT_EQ(runner.boxes.size(), 2u);
  EXPECT_EQ(runner.boxes[0].text, QStringLiteral("Replace 12 elements?"));
  EXPECT_EQ(runner.boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(runner.boxes[1].text.size(), 4095);
  EXPECT_EQ(runner.boxes[1].flags, MB_OKCANCEL);
}

}  // namespace
