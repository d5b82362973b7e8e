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
