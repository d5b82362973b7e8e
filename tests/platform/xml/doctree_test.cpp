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
