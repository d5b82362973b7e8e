/*
 * Runs real shell commands through the starter and checks what reaches the code generation view.
 * The starter expands macros from the model object, announces the command, passes on the program's
 * output and returns whether it succeeded.
 */
#include "util/process_starter.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "output_sink.h"
#include "test_app.h"

namespace {

TEST(ApplProcessStarter, AnnouncesExpandsAndShowsOutput) {
  EnsureTestApp();
  RecordingOutputWindow out;
  MacroModelObject ct;
  ct.isComponentType = true;
  ct.shortName = "Door";
  VApplProcessStarter starter(ct);
  // After -c and the script, sh takes the next argument as $0, so the first echo prints the macro
  // as the program received it.
  EXPECT_TRUE(starter.RunAndWait("/bin/sh", {"-c", "echo \"$0\"; echo oops >&2", "<COMPONENT_TYPE_V>"}));
  ASSERT_FALSE(out.lines.empty());
  EXPECT_EQ(out.shownViews, std::vector<int>{kOutputViewCodeGeneration});
  const auto& first = out.lines.front();
  EXPECT_EQ(first.level, 1);
  EXPECT_EQ(first.view, kOutputViewCodeGeneration);
  EXPECT_EQ(first.kind, kOutputMessage);
  // An argument with spaces is quoted in the announcement, and quotes inside it are left as they
  // are.
  EXPECT_EQ(first.text, "Executing \"/bin/sh\" -c \"echo \"$0\"; echo oops >&2\" Door;1\n");
  EXPECT_EQ(out.Text(kOutputViewCodeGeneration, kOutputError), "oops\n");
  QString messages;
  // Output may arrive in several pieces mixed with error lines, so the pieces are joined, leaving
  // out the announcement at index 0.
  for (size_t i = 1; i < out.lines.size(); ++i)
    if (out.lines[i].kind == kOutputMessage) messages += out.lines[i].text;
  EXPECT_EQ(messages, "Door;1\n");
}

TEST(ApplProcessStarter, StartFailureIsAnOrdinaryMessage) {
  EnsureTestApp();
  RecordingOutputWindow out;
  VApplProcessStarter starter(MacroModelObject{});
  EXPECT_FALSE(starter.RunAndWait("/nonexistent/gen", {"-g", "c"}));
  // The view is brought up only for a program that started.
  EXPECT_TRUE(out.shownViews.empty());
  ASSERT_EQ(out.lines.size(), 1u);
  EXPECT_EQ(out.lines[0].text, "Unable to start \"/nonexistent/gen\" -g c\n");
  EXPECT_EQ(out.lines[0].kind, kOutputMessage);
  EXPECT_EQ(out.lines[0].view, kOutputViewCodeGeneration);
}

TEST(ApplProcessStarter, NonZeroExitIsFailure) {
  EnsureTestApp();
  RecordingOutputWindow out;
  VApplProcessStarter starter(MacroModelObject{});
  // The program starts here, so the false comes from its exit code.
  EXPECT_FALSE(starter.RunAndWait("/bin/sh", {"-c", "exit 1"}));
}

}  // namespace
