/*
 * Checks the text that reaches the user through output window lines, message boxes and raised COM
 * errors, and the codes returned by launching programs. The window and box tests put a recorder in
 * place of the real receiver, call the function and compare what was recorded. A recorder installs
 * itself when constructed and puts its predecessor back when destroyed, so a call made before it
 * leaves no trace in it. Message texts come from strings registered under test ids for the scope
 * of a test.
 */
#include "util/output_messages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "output_sink.h"
#include "scripted_runner.h"
#include "test_strings.h"
#include "platform/com/comerror.h"
#include "test_app.h"
#include "util/gui/launch_program.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

namespace {

TEST(OutputMessages, WritesToTheActionViewOnlyWithAnOutputWindow) {
  WriteOutputMessage(1, "lost\n");  // no output window: nothing happens
  RecordingOutputWindow out;
  // This call does no formatting, so the %s arrives as written.
  WriteOutputMessage(1, "plain %s");
  WriteOutputMessageFormatted(1, "%s has %d items\n", {"List", 3});
  ScopedTestStrings texts({{990001, "Imported <%s>.\n"}});
  WriteOutputMessageId(1, 990001, {"a.arxml"});
  // An id without a text still writes a line, an empty one, which makes four lines rather than
  // three.
  WriteOutputMessageId(1, 990002, {"unknown id"});
  ASSERT_EQ(out.lines.size(), 4u);
  EXPECT_EQ(out.lines[0].text, "plain %s");
  EXPECT_EQ(out.lines[1].text, "List has 3 items\n");
  EXPECT_EQ(out.lines[2].text, "Imported <a.arxml>.\n");
  EXPECT_EQ(out.lines[3].text, "");
  for (auto& l : out.lines) {
    EXPECT_EQ(l.level, 1);
    EXPECT_EQ(l.view, kOutputViewAction);
    EXPECT_EQ(l.kind, kOutputMessage);
  }
}

// The short form of an action line takes the one road every line takes (the window, the job log
// and the console mirror all sit behind the sink): a refusal is an error line, the text as given.
TEST(OutputMessages, ActionLinesOfBothFormsReachTheSameOutputWindow) {
  WriteOutputWindowLine(1, QStringLiteral("lost"));  // no output window: nothing happens
  RecordingOutputWindow out;
  // In the short form the first argument picks the kind, not the level: 0 gives kOutputMessage and
  // 1 gives kOutputError, and both are recorded at level 1.
  WriteOutputWindowLine(0, QStringLiteral("Deleting Unit /Units/kg"));
  WriteOutputWindowLine(1, QStringLiteral("The object A cannot be locked.\n"));
  WriteOutputWindowLine(1, QStringLiteral("long form"), kOutputViewAction, kOutputError);
  ASSERT_EQ(out.lines.size(), 3u);
  const struct {
    const char* text;
    int kind;
  } expected[] = {{"Deleting Unit /Units/kg", kOutputMessage},
                  {"The object A cannot be locked.\n", kOutputError},
                  {"long form", kOutputError}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(out.lines[i].text, expected[i].text);
    EXPECT_EQ(out.lines[i].kind, expected[i].kind);
    EXPECT_EQ(out.lines[i].level, 1);
    EXPECT_EQ(out.lines[i].view, kOutputViewAction);
  }
}

TEST(OutputMessages, LongFormattedTextIsCut) {
  RecordingOutputWindow out;
  // The 3000 characters are cut to 2047, and the shortened line is still written.
  WriteOutputMessageFormatted(1, "%s", {QString(3000, u'x')});
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0].text.size(), 2047);
}

TEST(OutputMessages, RaisedComErrorCarriesFormattedDescription) {
  ScopedTestStrings texts({{990003, "Workspace <%s> could not be opened (%d)."}});
  try {
    RaiseComErrorFormatted(990003, E_FAIL, {"a.mcf", 7});
    FAIL() << "no error raised";
  } catch (const mr::com::ComError& e) {
    EXPECT_EQ(e.Error(), E_FAIL);
    EXPECT_EQ(e.Description(), "Workspace <a.mcf> could not be opened (7).");
  }
  try {
    // An id without a text must not hide the failure: the error keeps its code and only the
    // description is empty.
    RaiseComErrorFormatted(990004, E_INVALIDARG);
  } catch (const mr::com::ComError& e) {
    EXPECT_EQ(e.Error(), E_INVALIDARG);
    EXPECT_TRUE(e.Description().isEmpty());
  }
}

TEST(OutputMessages, ReportedComErrorShowsDescriptionOrGenericText) {
  ScriptedRunner runner;
  ReportComError(mr::com::ComError(E_INVALIDARG, "The name is not valid."));
  ReportComError(mr::com::ComError(MR_E_NOT_FOUND));
  // An empty description counts as none, and the code is printed without leading zeros, as 0x1.
  ReportComError(mr::com::ComError(static_cast<HRESULT>(0x1), ""));
  ASSERT_EQ(runner.boxes.size(), 3u);
  EXPECT_EQ(runner.boxes[0].text, "The name is not valid. (code 0x80070057)\n");
  EXPECT_EQ(runner.boxes[1].text, "An unspecified error occurred (code 0xC0500012)\n");
  EXPECT_EQ(runner.boxes[2].text, "An unspecified error occurred (code 0x1)\n");
  // The mask picks out the icon bits, so the button flags do not matter here.
  for (const auto& box : runner.boxes) EXPECT_EQ(box.flags & MB_ICONERROR, MB_ICONERROR);
}

TEST(OutputMessages, AComErrorWithoutADescriptionShowsTheSystemsTextForItsCode) {
  ScriptedRunner runner;
  ReportComError(mr::com::ComError(E_ACCESSDENIED));
  // The text is chosen in steps: the error's own description, then the system's text for the code,
  // then the generic sentence. An empty description moves on to the system's text just as a
  // missing one does.
  ReportComError(mr::com::ComError(E_OUTOFMEMORY, ""));
  ASSERT_EQ(runner.boxes.size(), 2u);
  EXPECT_EQ(runner.boxes[0].text, "Access is denied. (code 0x80070005)\n");
  EXPECT_EQ(runner.boxes[1].text,
            "Not enough memory resources are available to complete this operation. (code 0x8007000E)\n");
}

TEST(OutputMessages, AYesNoQuestionCarriesTheQuestionIcon) {
  ScriptedRunner runner;
  ScopedTestStrings texts({{990005, "Go on?"}});
  // No answer is scripted, so the runner replies IDNO at once and the call returns without a user.
  AskYesNo(990005);
  ASSERT_EQ(runner.boxes.size(), 1u);
  // The flags are compared whole, so an added MB_DEFBUTTON2, which would make No the default,
  // fails the test.
  EXPECT_EQ(runner.boxes[0].flags, MB_YESNO | MB_ICONQUESTION);
}

TEST(LaunchProgram, ReportsStartFailuresAndWaits) {
  EnsureTestApp();
  // A program that cannot be found is reported even when the caller does not wait for its end.
  EXPECT_EQ(LaunchProgramAndWait("/nonexistent/help-browser", {}, {}, false), kLaunchFileNotFound);
  EXPECT_EQ(LaunchProgramAndWait("no-such-program-anywhere", {}, {}, true), kLaunchFileNotFound);
  QTemporaryDir dir;
  // A folder exists but cannot be run, so the result is access denied and not file not found.
  EXPECT_EQ(LaunchProgramAndWait(dir.path(), {}, {}, true), kLaunchAccessDenied);
  // With wait the call returns when the program has ended; its files are there.
  EXPECT_EQ(LaunchProgramAndWait("/bin/sh", {"-c", "sleep 0.2; echo done > marker"}, dir.path(), true), 0);
  // The script sleeps before it writes, so the marker is there only if the call waited. Its
  // relative name also shows that the third argument is the working folder.
  EXPECT_TRUE(QFile::exists(dir.filePath("marker")));
  // With no process to wait for, the wait returns 0.
  EXPECT_EQ(WaitForProcessWithMessages(nullptr), 0);
}

}  // namespace
