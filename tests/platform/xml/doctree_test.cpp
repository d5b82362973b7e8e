#include <gtest/gtest.h>

#include "platform/xml/doctree.h"

using namespace mr::xml;

TEST(DocTree, BuildEditAndCopy) {
  DocTree t;
  const NameId ar = Names::Intern("AUTOSAR"), pkg = Names::Intern("AR-PACKAGE"),
               sn = Names::Intern("SHORT-NAME"), uuid = Names::Intern("UUID");
  NodeId root = t.AppendElementFast(t.DocumentNode(), ar);
  NodeId p = t.AppendElementFast(root, pkg);
  t.AddAttributeFast(p, uuid, "u-1");
  NodeId s = t.AppendElementFast(p, sn);
  t.AppendTextFast(s, NodeKind::Text, "Top");
  EXPECT_FALSE(t.Modified());
  EXPECT_EQ(t.Root(), root);
  EXPECT_EQ(t.Descend(root, "AR-PACKAGE/SHORT-NAME"), s);
  EXPECT_EQ(t.ElementText(s), "Top");
  EXPECT_EQ(t.Attribute(p, uuid), "u-1");

  t.SetElementText(s, std::string_view("Renamed"));
  EXPECT_TRUE(t.Modified());
  EXPECT_EQ(t.ElementQText(s), QStringLiteral("Renamed"));
  t.SetAttribute(p, Names::Intern("T"), "x");
  t.SetAttribute(p, uuid, "u-2");
  EXPECT_EQ(t.AttributeCount(p), 2u);
  EXPECT_EQ(t.Attribute(p, uuid), "u-2");
  EXPECT_TRUE(t.RemoveAttribute(p, uuid));
  bool found = true;
  t.Attribute(p, uuid, &found);
  EXPECT_FALSE(found);

  NodeId c = t.CopySubtree(t, p);
  t.InsertBefore(root, c, p);
  EXPECT_EQ(t.FirstChildElement(root), c);
  EXPECT_EQ(t.ChildElements(root, pkg).size(), 2u);
  EXPECT_EQ(t.ElementText(t.FirstChildElement(c, sn)), "Renamed");
  t.Unlink(p);
  EXPECT_EQ(t.ChildElements(root).size(), 1u);
  EXPECT_EQ(t.Parent(p), kNoNode);
  EXPECT_EQ(t.Descend(root, "NO-SUCH-TAG-ANYWHERE"), kNoNode);
}

// Kind, name and text share the node's words: each kind keeps what it is given.
TEST(DocTree, EveryKindKeepsItsNameTextAndNoAttributes) {
  DocTree t;
  const NameId e = Names::Intern("E"), pi = Names::Intern("target"), a = Names::Intern("A");
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  t.AddAttributeFast(root, a, "v");
  const NodeId kinds[] = {t.AppendTextFast(root, NodeKind::Text, "text"), t.AppendTextFast(root, NodeKind::CData, "cdata"),
                          t.AppendTextFast(root, NodeKind::Comment, "comment"),
                          t.AppendTextFast(root, NodeKind::ProcessingInstruction, "data", pi)};
  EXPECT_EQ(t.Kind(kinds[0]), NodeKind::Text);
  EXPECT_EQ(t.Kind(kinds[1]), NodeKind::CData);
  EXPECT_EQ(t.Kind(kinds[2]), NodeKind::Comment);
  EXPECT_EQ(t.Kind(kinds[3]), NodeKind::ProcessingInstruction);
  EXPECT_EQ(t.Tag(kinds[3]), pi);
  EXPECT_EQ(t.Tag(kinds[0]), kNoName);
  EXPECT_EQ(t.Tag(t.DocumentNode()), kNoName);
  EXPECT_EQ(t.NodeText(kinds[2]), "comment");
  EXPECT_EQ(t.NodeText(root), "");
  for (NodeId n : kinds) {
    EXPECT_EQ(t.AttributeCount(n), 0u);
    bool found = true;
    t.Attribute(n, a, &found);
    EXPECT_FALSE(found);
  }
  EXPECT_EQ(t.Attribute(root, a), "v");
  EXPECT_EQ(t.ElementText(root), "textcdata");
  DocTree copy(t);
  const NodeId c = copy.CopySubtree(t, root);
  EXPECT_EQ(copy.NodeText(copy.LastChild(c)), "data");
  EXPECT_EQ(copy.Tag(copy.LastChild(c)), pi);
}

// A text that is its element's only child is held in the element; its id names the same text
// through every edit that turns it into a child among others, detaches it or brings it back.
TEST(DocTree, OnlyChildTextKeepsItsIdThroughEdits) {
  DocTree t;
  const NameId e = Names::Intern("E"), v = Names::Intern("V"), x = Names::Intern("X");
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  const NodeId leaf = t.AppendElementFast(root, v);
  const std::size_t nodes = t.NodeCount();
  const NodeId text = t.AppendTextFast(leaf, NodeKind::Text, "12");
  EXPECT_EQ(t.NodeCount(), nodes);  // no node of its own
  EXPECT_TRUE(t.IsValid(text));
  EXPECT_EQ(t.Kind(text), NodeKind::Text);
  EXPECT_EQ(t.Parent(text), leaf);
  EXPECT_EQ(t.FirstChild(leaf), text);
  EXPECT_EQ(t.LastChild(leaf), text);
  EXPECT_EQ(t.NextSibling(text), kNoNode);
  EXPECT_EQ(t.FirstChild(text), kNoNode);
  EXPECT_EQ(t.FirstChildElement(leaf), kNoNode);
  EXPECT_FALSE(t.HasElementChildren(leaf));
  EXPECT_EQ(t.Span(text).Known(), false);
  EXPECT_EQ(t.ElementText(leaf), "12");

  // Replaced in place.
  t.SetElementText(leaf, std::string_view("13"));
  EXPECT_EQ(t.FirstChild(leaf), t.LastChild(leaf));
  EXPECT_EQ(t.NodeText(t.FirstChild(leaf)), "13");

  // A sibling after it: the text becomes a node, named by the id it had.
  const NodeId held = t.FirstChild(leaf);
  const NodeId child = t.AppendElementFast(leaf, x);
  EXPECT_EQ(t.NodeText(held), "13");
  EXPECT_EQ(t.Parent(held), leaf);
  EXPECT_EQ(t.NextSibling(held), child);
  EXPECT_EQ(t.PrevSibling(child), t.FirstChild(leaf));
  EXPECT_EQ(t.NodeText(t.FirstChild(leaf)), "13");
  EXPECT_EQ(t.FirstChildElement(leaf), child);

  // Detached and put back by its id, as an undo does.
  const NodeId other = t.AppendElementFast(root, v);
  const NodeId otherText = t.AppendTextFast(other, NodeKind::Text, "a&b");
  t.Unlink(otherText);
  EXPECT_EQ(t.Parent(otherText), kNoNode);
  EXPECT_EQ(t.FirstChild(other), kNoNode);
  EXPECT_EQ(t.ElementText(other), "");
  EXPECT_EQ(t.NodeText(otherText), "a&b");
  t.Append(other, otherText);
  EXPECT_EQ(t.ElementText(other), "a&b");
  EXPECT_EQ(t.Parent(otherText), other);
  EXPECT_TRUE(t.ContentEdited(other));

  // Copies, within the tree and into another one, keep the text.
  DocTree into;
  const NodeId top = into.AppendElementFast(into.DocumentNode(), e);
  into.Append(top, into.CopySubtree(t, root));
  const std::vector<NodeId> copied = into.ChildElements(into.FirstChildElement(top), v);
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(into.ElementText(copied[0]), "13");
  EXPECT_EQ(into.ElementText(copied[1]), "a&b");
  const NodeId again = t.CopySubtree(t, other);
  EXPECT_EQ(t.ElementText(again), "a&b");

  // An element emptied and given a text again.
  t.SetElementText(other, std::string_view());
  EXPECT_EQ(t.FirstChild(other), kNoNode);
  t.SetElementText(other, std::string_view("z"));
  EXPECT_EQ(t.ElementText(other), "z");
  EXPECT_EQ(t.NextSibling(t.FirstChild(other)), kNoNode);
  EXPECT_EQ(t.Attribute(t.FirstChild(other), x), "");
  EXPECT_EQ(t.AttributeCount(t.FirstChild(other)), 0u);
}

// Texts a reader adds twice are kept once; an edit of one of them leaves the others as read.
TEST(DocTree, SharedTextsStayApartUnderEdits) {
  DocTree t;
  const NameId e = Names::Intern("E"), ref = Names::Intern("TYPE-TREF"), dest = Names::Intern("DEST");
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  t.ShareTexts(true);
  std::vector<NodeId> refs;
  for (int i = 0; i < 3; ++i) {
    const NodeId r = t.AppendElementFast(root, ref);
    t.AddAttributeFast(r, dest, "IMPLEMENTATION-DATA-TYPE");
    t.AppendTextFast(r, NodeKind::Text, "/Types/uint8");
    refs.push_back(r);
  }
  const NodeId comment = t.AppendTextFast(root, NodeKind::Comment, "/Types/uint8");
  const NodeId other = t.AppendElementFast(root, ref);
  t.AppendTextFast(other, NodeKind::Text, "/Types/uint8x");  // shares no prefix by mistake
  t.ShareTexts(false);
  const std::size_t shared = t.MemoryBytes();

  t.SetElementText(refs[1], std::string_view("/Types/uint16"));
  t.SetAttribute(refs[2], dest, "APPLICATION-PRIMITIVE-DATA-TYPE");
  EXPECT_EQ(t.ElementText(refs[0]), "/Types/uint8");
  EXPECT_EQ(t.ElementText(refs[1]), "/Types/uint16");
  EXPECT_EQ(t.ElementText(refs[2]), "/Types/uint8");
  EXPECT_EQ(t.Attribute(refs[0], dest), "IMPLEMENTATION-DATA-TYPE");
  EXPECT_EQ(t.Attribute(refs[1], dest), "IMPLEMENTATION-DATA-TYPE");
  EXPECT_EQ(t.Attribute(refs[2], dest), "APPLICATION-PRIMITIVE-DATA-TYPE");
  EXPECT_EQ(t.NodeText(comment), "/Types/uint8");
  EXPECT_EQ(t.ElementText(other), "/Types/uint8x");
  EXPECT_GE(t.MemoryBytes(), shared);
}

// A text written in place by its filler replaces an element's content as a given text does:
// inline texts, text nodes, mixed content and the empty text.
TEST(DocTree, FilledTextsReplaceContentAsGivenTextsDo) {
  DocTree t;
  const NameId e = Names::Intern("E"), sd = Names::Intern("SD"), b = Names::Intern("B");
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  const NodeId inlined = t.AppendElementFast(root, sd);
  t.AppendTextFast(inlined, NodeKind::Text, "old");
  const NodeId mixed = t.AppendElementFast(root, sd);
  t.AppendTextFast(mixed, NodeKind::Text, "a");
  t.AppendElementFast(mixed, b);
  t.AppendTextFast(mixed, NodeKind::Text, "c");
  const NodeId empty = t.AppendElementFast(root, sd);
  const auto fillWith = [](std::string text) {
    return [text](char* out) { std::copy(text.begin(), text.end(), out); };
  };
  for (NodeId n : {inlined, mixed, empty}) {
    t.SetElementTextFilled(n, 6, fillWith("QUJDRA"));
    EXPECT_EQ(t.ElementText(n), "QUJDRA") << n;
    EXPECT_FALSE(t.HasElementChildren(n)) << n;
    t.SetElementTextFilled(n, 4, fillWith("TWFu"));
    EXPECT_EQ(t.ElementText(n), "TWFu") << n;
    t.SetElementTextFilled(n, 0, fillWith(""));
    EXPECT_EQ(t.FirstChild(n), kNoNode) << n;
    t.SetElementText(n, std::string_view("z"));
    EXPECT_EQ(t.ElementText(n), "z") << n;
  }
  EXPECT_TRUE(t.Modified());
}
