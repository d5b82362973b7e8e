// Edits of a document tree taken back from their journal.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/objsrv/tree_editor.h"

using namespace mr::objsrv;
namespace x = mr::xml;

namespace {

std::string ContentOf(const x::DocTree& t, x::NodeId n) {
  std::string s;
  for (x::NodeId c = t.FirstChild(n); c != x::kNoNode; c = t.NextSibling(c))
    s += std::to_string(static_cast<int>(t.Kind(c))) + ":" + std::string(t.NodeText(c)) + ";";
  return s;
}

// An element of mixed content (a text another writer split with a CDATA section) given a text
// twice in one change set comes back as it was, each part once; so does one of a single text
// rewritten after it was emptied.
TEST(ObjsrvTreeEditor, TextsWrittenTwiceInASetComeBackOnce) {
  x::DocTree t;
  const x::NodeId root = t.AppendElementFast(t.DocumentNode(), x::Names::Intern("E"));
  const x::NodeId mixed = t.AppendElementFast(root, x::Names::Intern("SD"));
  t.AppendTextFast(mixed, x::NodeKind::Text, "AAEC");
  t.AppendTextFast(mixed, x::NodeKind::CData, "AwQF");
  const x::NodeId single = t.AppendElementFast(root, x::Names::Intern("SD"));
  t.AppendTextFast(single, x::NodeKind::Text, "kept");
  const std::string mixedBefore = ContentOf(t, mixed), singleBefore = ContentOf(t, single);
  std::vector<TreeUndo> log;
  t.PinTexts();
  TreeEditor ed(t, &log, 0);
  for (const char* text : {"first", "second", "third"}) {
    ed.SetElementText(mixed, std::string_view(text));
    EXPECT_EQ(t.ElementText(mixed), text);
  }
  ed.SetElementText(single, std::string_view());
  ed.SetElementText(single, std::string_view("again"));
  UndoTreeEdits({&t}, log);
  t.UnpinTexts();
  EXPECT_EQ(ContentOf(t, mixed), mixedBefore);
  EXPECT_EQ(ContentOf(t, single), singleBefore);
}

}  // namespace
