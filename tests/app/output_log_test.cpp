/*
 * Checks which lines the output log passes on to the output window, and with which level, view and
 * category. A recording sink replaces the installed one for each test and turns every line into a
 * string the tests compare. What the log remembers of the last operation is static, so it outlives
 * a log object and depends on the order of calls.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "app/output_log.h"
#include "app_fixture.h"
#include "util/output_window.h"

namespace {

class RecordingSink : public VIOutputWindowSink {
 public:
  QStringList lines;
  void WriteLine(int level, const QString& text, int view, int category) override {
    // The text goes in last, so a percent marker inside it is not taken for a placeholder.
    lines << QStringLiteral("%1/%2/%3:%4").arg(level).arg(view).arg(category).arg(text);
  }
  void ShowView(int) override {}
};

class OutputLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = GetOutputWindowSink();
    SetOutputWindowSink(&sink_);
    // Without this, a create logged by an earlier test could hide the first open here.
    VAppOutputLog::ResetLastOperation();
  }
  void TearDown() override { SetOutputWindowSink(previous_); }
  RecordingSink sink_;
  VIOutputWindowSink* previous_ = nullptr;
  VAppOutputLog log_;
};

TEST_F(OutputLogTest, LinesOfTheCreatedWorkspaceAreHidden) {
  struct Step {
    int operation;
    HRESULT result;
    bool shown;
  } steps[] = {
      {VAppOutputLog::kOpen, S_OK, true},     // no create before it
      {VAppOutputLog::kCreate, S_OK, true},
      {VAppOutputLog::kClose, S_OK, false},   // the created workspace's close
      {VAppOutputLog::kOpen, S_OK, false},    // its open
      {VAppOutputLog::kOpen, S_OK, true},     // a second open is shown
      {VAppOutputLog::kSave, S_OK, true},
      {VAppOutputLog::kGeneric, S_OK, true},
      {7, S_FALSE, false},
  };
  for (const Step& s : steps) {
    const qsizetype before = sink_.lines.size();
    EXPECT_EQ(log_.MerovanBOOutputLine("line", s.operation, 0), s.result) << s.operation;
    // A hidden line still returns S_OK, so only the sink's growth tells hidden from shown;
    // operation 7 is refused with S_FALSE.
    EXPECT_EQ(sink_.lines.size() > before, s.shown) << s.operation;
  }
  EXPECT_EQ(sink_.lines.last(), "0/0/0:line");  // the generic line: flag 0
}

TEST_F(OutputLogTest, OpeningAnotherWorkspaceAfterACreateShowsItsLines) {
  VAppOutputLog::WorkspaceCreated("/tmp/new.mcf");
  log_.MerovanBOOutputLine("created", VAppOutputLog::kCreate, 0);
  VAppOutputLog::OpeningWorkspace("/tmp/other.mcf");
  log_.MerovanBOOutputLine("opened other", VAppOutputLog::kOpen, 0);
  EXPECT_EQ(sink_.lines, QStringList({"1/0/0:created", "1/0/0:opened other"}));

  VAppOutputLog::WorkspaceCreated("/tmp/new.mcf");
  log_.MerovanBOOutputLine("created", VAppOutputLog::kCreate, 0);
  VAppOutputLog::OpeningWorkspace("/tmp/new.mcf");
  log_.MerovanBOOutputLine("opened new", VAppOutputLog::kOpen, 0);
  // Two lines from above plus "created" make three: the open of the path just created stays
  // hidden, even without a close before it.
  EXPECT_EQ(sink_.lines.size(), 3);
}

TEST_F(OutputLogTest, OtherServersLines) {
  log_.OutputLine("gen", 0, 1);
  log_.ServerOutputLine("bad", 1);
  EXPECT_EQ(sink_.lines, QStringList({"0/1/0:gen", "1/0/1:bad"}));
  // With no sink installed the line is reported as S_FALSE; TearDown puts the previous sink back.
  SetOutputWindowSink(nullptr);
  EXPECT_EQ(log_.ServerOutputLine("dropped", 0), S_FALSE);
}

}  // namespace
