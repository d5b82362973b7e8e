#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/xml/doctree.h"
#include "tests/util/resident_pages.h"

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

// What an edit made (created or copied in) is told from what was read, also once saved; after
// ForgetEdits the tree as it stands counts as read.
TEST(DocTree, NodesMadeByEditsAreToldFromNodesRead) {
  DocTree t;
  const NameId ar = Names::Intern("AUTOSAR"), pkg = Names::Intern("AR-PACKAGE"), sn = Names::Intern("SHORT-NAME");
  const NodeId root = t.AppendElementFast(t.DocumentNode(), ar);
  const NodeId p = t.AppendElementFast(root, pkg);
  const NodeId s = t.AppendElementFast(p, sn);
  t.AppendTextFast(s, NodeKind::Text, "Top");
  t.SetElementText(s, std::string_view("Renamed"));  // a text replaced makes no element
  for (NodeId read : {root, p, s}) EXPECT_FALSE(t.MadeSinceRead(read)) << read;
  const NodeId made = t.CreateElement(pkg);
  t.Append(root, made);
  const NodeId copy = t.CopySubtree(t, p);
  t.Append(root, copy);
  t.SetModified(false);
  for (NodeId n : {made, copy, t.FirstChildElement(copy, sn)}) EXPECT_TRUE(t.MadeSinceRead(n)) << n;
  EXPECT_FALSE(t.MadeSinceRead(p));
  EXPECT_FALSE(t.MadeSinceRead(kNoNode));
  t.ForgetEdits();
  EXPECT_FALSE(t.MadeSinceRead(made));
  const NodeId later = t.CreateElement(sn);
  EXPECT_TRUE(t.MadeSinceRead(later));
  EXPECT_FALSE(t.MadeSinceRead(copy));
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

// A read's end gives back the room it reserved and did not fill (arrays of blocks mapped on their
// own): what it read stays, and the tree grows on into that room afterwards, reading back every
// text, attribute and node added before and after.
TEST(DocTree, ATreeGrowsOnIntoTheRoomItsReadGaveBack) {
  DocTree t;
  const NameId e = Names::Intern("E"), a = Names::Intern("A");
  t.Reserve(std::size_t{1} << 20, std::size_t{16} << 20);  // nodes and text in blocks of their own
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  auto text = [](int i) { return "text " + std::to_string(i) + std::string(static_cast<std::size_t>(i % 50), 'x'); };
  std::vector<NodeId> nodes;
  auto add = [&](int from, int to) {
    for (int i = from; i < to; ++i) {
      const NodeId n = t.AppendElementFast(root, e);
      t.AddAttributeFast(n, a, std::to_string(i));
      t.AppendTextFast(n, NodeKind::Text, text(i));
      nodes.push_back(n);
    }
  };
  t.ShareTexts(true);
  add(0, 300000);  // about two thirds of the text room and a third of the node room
  t.ShareTexts(false);
  add(300000, 600000);
  ASSERT_EQ(nodes.size(), 600000u);
  for (int i = 0; i < 600000; i += 997) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.ElementText(nodes[static_cast<std::size_t>(i)]), text(i));
    EXPECT_EQ(t.Attribute(nodes[static_cast<std::size_t>(i)], a), std::to_string(i));
  }
  EXPECT_EQ(t.ElementText(nodes.back()), text(599999));
}

// A reader backs the tree's room a stretch ahead of what it fills; what the fill did not reach
// goes back at the read's end (here rooms of 2 and 3 MB, the smallest mapped on their own that
// a component file's read takes), and the tree reads and grows on as before.
TEST(DocTree, TheRoomBackedAheadOfAReadGoesBackAtItsEnd) {
  DocTree t;
  const NameId e = Names::Intern("E");
  t.Reserve(std::size_t{1} << 16, std::size_t{3} << 20, false);
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  auto text = [](int i) {
    char b[48];
    std::snprintf(b, sizeof b, "value %08d of a text to be read back", i);
    return std::string(b);
  };
  constexpr int kRead = 30000;
  const std::size_t filled = static_cast<std::size_t>(kRead) * text(0).size();  // every text apart
  DocTree::FillMarks marks;
  std::vector<NodeId> nodes;
  t.ShareTexts(true);
  for (int i = 0; i < kRead; ++i) {
    const NodeId n = t.AppendElementFast(root, e);
    t.AppendTextFast(n, NodeKind::Text, text(i));
    nodes.push_back(n);
    if (i % 1024 == 1023) t.BackFillAhead(&marks, std::size_t{256} << 10);
  }
  const char* texts = static_cast<const char*>(marks.text.data);
  ASSERT_NE(texts, nullptr);
  // Backed ahead, within two stretches past the fill.
  EXPECT_GT(marks.text.upTo, filled + (std::size_t{64} << 10));
  EXPECT_LE(marks.text.upTo, filled + (std::size_t{512} << 10));
  const bool backs = KernelBacksOnRequest();
  if (backs) {
    EXPECT_TRUE(Resident(texts + filled + 4096, texts + marks.text.upTo, true));
  }
  t.ShareTexts(false);
  if (backs) {
    EXPECT_FALSE(Resident(texts + filled + 1, texts + marks.text.upTo, true));
  }
  for (int i = kRead; i < kRead + 1000; ++i) {
    const NodeId n = t.AppendElementFast(root, e);
    t.AppendTextFast(n, NodeKind::Text, text(i));
    nodes.push_back(n);
  }
  for (int i = 0; i < kRead + 1000; i += 331) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.ElementText(nodes[static_cast<std::size_t>(i)]), text(i));
  }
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

// A reader keeps a text once where it repeats one met a little before, however many other texts
// the tree holds: a large file's references to a few shared elements, each beside texts of its
// own (more of them than the table of shared texts has slots), cost the store little more than
// one copy of each, and every text reads as it was added.
TEST(DocTree, TextsRepeatedCloseByAreKeptOnceAmongManyOthers) {
  DocTree t;
  const NameId e = Names::Intern("E"), ref = Names::Intern("TYPE-TREF"), dest = Names::Intern("DEST");
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  t.Reserve(std::size_t{1} << 20, std::size_t{8} << 20);
  t.ShareTexts(true, std::size_t{1} << 20);
  const std::string hot[] = {"/Types/uint8", "/Types/uint16", "/Interfaces/SpeedInterface"};
  auto own = [](int i) { return "/Components/Swc" + std::to_string(i) + "/Port"; };
  constexpr int kOwn = 40000;
  std::size_t ownBytes = 0;
  std::vector<NodeId> owns, hots;
  for (int i = 0; i < kOwn; ++i) {
    const NodeId o = t.AppendElementFast(root, ref);
    t.AppendTextFast(o, NodeKind::Text, own(i));
    owns.push_back(o);
    ownBytes += own(i).size();
    const NodeId h = t.AppendElementFast(root, ref);
    t.AddAttributeFast(h, dest, "IMPLEMENTATION-DATA-TYPE");
    t.AppendTextFast(h, NodeKind::Text, hot[i % 3]);
    hots.push_back(h);
  }
  t.ShareTexts(false);
  // Each text of its own once; the repeated ones (the DEST value too) a few times at most, where
  // a text of its own took their slot between two of their uses.
  EXPECT_GE(t.TextStoreBytes(), ownBytes);
  EXPECT_LT(t.TextStoreBytes(), ownBytes + 64 * 1024);
  for (int i = 0; i < kOwn; i += 7) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.ElementText(owns[static_cast<std::size_t>(i)]), own(i));
    EXPECT_EQ(t.ElementText(hots[static_cast<std::size_t>(i)]), hot[i % 3]);
    EXPECT_EQ(t.Attribute(hots[static_cast<std::size_t>(i)], dest), "IMPLEMENTATION-DATA-TYPE");
  }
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

namespace {
// Everything a reader of the tree sees below n, in document order.
void DumpTree(const DocTree& t, NodeId n, std::string* out) {
  *out += std::to_string(static_cast<int>(t.Kind(n))) + "<" + std::string(t.TagName(n));
  for (std::size_t i = 0; i < t.AttributeCount(n); ++i)
    *out += " " + std::string(Names::Text(t.AttributeName(n, i))) + "=" + std::string(t.AttributeValue(n, i));
  *out += ">" + std::string(t.NodeText(n));
  for (NodeId c = t.FirstChild(n); c != kNoNode; c = t.NextSibling(c)) DumpTree(t, c, out);
  *out += "</>";
}
std::string Dump(const DocTree& t) {
  std::string s;
  DumpTree(t, t.DocumentNode(), &s);
  return s;
}
}  // namespace

// A long text rewritten again and again leaves its old copies in the store until a reclaim drops
// them; every text read, shared, detached or kept in an attribute reads the same afterwards.
TEST(DocTree, ReclaimDropsReplacedTextsAndKeepsEveryOther) {
  DocTree t;
  const NameId e = Names::Intern("E"), sd = Names::Intern("SD"), gid = Names::Intern("GID"), x = Names::Intern("X");
  t.ShareTexts(true);
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  t.AddAttributeFast(root, gid, "shared-value");
  const NodeId a = t.AppendElementFast(root, x);
  t.AddAttributeFast(a, gid, "shared-value");
  t.AppendTextFast(a, NodeKind::Text, "/Pkg/Shared/Path");
  const NodeId b = t.AppendElementFast(root, x);
  t.AppendTextFast(b, NodeKind::Text, "/Pkg/Shared/Path");
  t.AppendTextFast(root, NodeKind::Comment, " a comment ");
  t.AppendTextFast(root, NodeKind::ProcessingInstruction, "data", Names::Intern("pi"));
  const NodeId stream = t.AppendElementFast(root, sd);
  t.AppendTextFast(stream, NodeKind::Text, std::string(300000, 'A'));
  const NodeId mixed = t.AppendElementFast(root, x);
  t.AppendTextFast(mixed, NodeKind::CData, "<raw>");
  t.AppendElementFast(mixed, x);
  t.ShareTexts(false);
  // Edits that leave texts behind: a shared text replaced in one place, a grown attribute block,
  // a detached text node (an undo may put it back).
  t.SetElementText(b, std::string_view("/Pkg/Other"));
  t.SetAttribute(a, Names::Intern("T"), "t");
  const NodeId detached = t.FirstChild(mixed);
  t.Unlink(detached);
  const std::size_t live = t.TextStoreBytes();
  for (int i = 0; i < 20; ++i) t.SetElementText(stream, std::string(300000, static_cast<char>('B' + i % 2)));
  EXPECT_GE(t.TextStoreBytes(), live + 20 * 300000u);  // every old copy is still there
  const std::string before = Dump(t);

  t.PinTexts();
  EXPECT_EQ(t.ReclaimTexts(true), 0u);  // a kept text may stand anywhere
  t.UnpinTexts();
  EXPECT_GE(t.ReclaimTexts(), 20 * 300000u);
  EXPECT_LE(t.TextStoreBytes(), live);
  EXPECT_EQ(Dump(t), before);
  EXPECT_EQ(t.NodeText(detached), "<raw>");
  t.InsertBefore(mixed, detached, t.FirstChild(mixed));
  EXPECT_EQ(t.ElementText(mixed), "<raw>");
  // The tree edits on as before.
  t.SetElementText(a, std::string_view("/Pkg/Again"));
  t.SetAttribute(root, gid, "v2");
  EXPECT_EQ(t.ElementText(a), "/Pkg/Again");
  EXPECT_EQ(t.Attribute(a, gid), "shared-value");
  EXPECT_EQ(t.Attribute(root, gid), "v2");
  EXPECT_EQ(t.ElementText(b), "/Pkg/Other");
  EXPECT_EQ(t.ReclaimTexts(), 0u);  // too little dead to be worth a pass
}

// A text kept by the owner gives an element its text back without a copy while the store is
// pinned; once a reclaim has moved the offsets it is refused instead of reading other bytes.
TEST(DocTree, KeptTextsComeBackUntilAReclaimMovesThem) {
  DocTree t;
  const NameId e = Names::Intern("E"), sd = Names::Intern("SD");
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  const NodeId stream = t.AppendElementFast(root, sd);
  t.AppendTextFast(stream, NodeKind::Text, std::string(2 << 20, 'A'));
  const NodeId empty = t.AppendElementFast(root, sd);
  t.PinTexts();
  const DocTree::StoredText old = t.ElementStoredText(stream), none = t.ElementStoredText(empty);
  const std::size_t bytes = t.TextStoreBytes();
  t.SetElementText(stream, std::string(2 << 20, 'B'));
  t.SetElementText(empty, std::string_view("now"));
  t.SetElementText(stream, old);
  t.SetElementText(empty, none);
  EXPECT_EQ(t.ElementText(stream), std::string(2 << 20, 'A'));
  EXPECT_EQ(t.FirstChild(empty), kNoNode);
  EXPECT_EQ(t.TextStoreBytes(), bytes + (2 << 20) + 3);  // put back, not copied
  t.UnpinTexts();
  EXPECT_GT(t.ReclaimTexts(true), 0u);
  EXPECT_THROW(t.SetElementText(stream, old), std::logic_error);
  EXPECT_EQ(t.ElementText(stream), std::string(2 << 20, 'A'));
}

// A text the store has no offsets left for is refused before the tree changes.
TEST(DocTree, FullTextStoreRefusesInsteadOfWrapping) {
  DocTree t;
  const NameId e = Names::Intern("E"), v = Names::Intern("V"), g = Names::Intern("G");
  const NodeId root = t.AppendElementFast(t.DocumentNode(), e);
  const NodeId leaf = t.AppendElementFast(root, v);
  t.AppendTextFast(leaf, NodeKind::Text, "kept");
  t.AddAttributeFast(root, g, "g");
  t.LimitTextStore(t.TextStoreBytes() + 8);
  const std::string long9(9, 'x');
  EXPECT_THROW(t.SetElementText(leaf, std::string_view(long9)), std::length_error);
  EXPECT_THROW(t.SetElementTextFilled(leaf, 9, [](char* o) { std::fill(o, o + 9, 'y'); }), std::length_error);
  EXPECT_THROW(t.SetAttribute(root, g, long9), std::length_error);
  EXPECT_THROW(t.SetAttribute(root, v, long9), std::length_error);
  EXPECT_THROW(t.CreateNode(NodeKind::Comment, long9), std::length_error);
  EXPECT_FALSE(t.Modified());
  EXPECT_EQ(t.ElementText(leaf), "kept");
  EXPECT_EQ(t.Attribute(root, g), "g");
  EXPECT_EQ(t.AttributeCount(root), 1u);
  t.SetElementText(leaf, std::string_view("8 bytes!"));  // what fits still goes in
  EXPECT_EQ(t.ElementText(leaf), "8 bytes!");
  EXPECT_THROW(t.SetElementText(leaf, std::string_view("y")), std::length_error);
}

// An element whose text became a node of its own (it once had a sibling) keeps that node when
// its text is replaced, so its old texts can be dropped rather than kept by detached nodes.
TEST(DocTree, ATextOfItsOwnNodeIsReplacedInPlace) {
  DocTree t;
  const NodeId root = t.AppendElementFast(t.DocumentNode(), Names::Intern("E"));
  const NodeId sd = t.AppendElementFast(root, Names::Intern("SD"));
  t.AppendTextFast(sd, NodeKind::Text, "AAEC");
  t.Unlink(t.AppendTextFast(sd, NodeKind::Comment, "c"));
  const NodeId text = t.FirstChild(sd);
  for (int i = 0; i < 20; ++i) t.SetElementText(sd, std::string(300000, static_cast<char>('B' + i % 2)));
  EXPECT_EQ(t.FirstChild(sd), text);
  EXPECT_EQ(t.LastChild(sd), text);
  EXPECT_EQ(t.ElementText(sd), std::string(300000, 'C'));
  t.ReclaimTexts();
  EXPECT_LT(t.TextStoreBytes(), 2u * 300000);
  EXPECT_EQ(t.ElementText(sd), std::string(300000, 'C'));
}

// Names looked up over and over on several threads, more of them than a thread keeps at hand,
// each found as the one interned; one never interned is not found until a thread interns it.
TEST(DocTreeNames, EachNameIsFoundAsInternedOnEveryThread) {
  const std::string stem = "NAMES-TEST-" + std::to_string(::getpid()) + "-";
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back(stem + std::to_string(i));
  std::vector<NameId> ids;
  for (const std::string& n : names) ids.push_back(Names::Intern(n));
  const std::string late = stem + "LATE";
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int round = 0; round < 3; ++round)
        for (std::size_t k = 0; k < names.size(); ++k) {
          const std::size_t i = (t + round) % 2 ? k : names.size() - 1 - k;
          if (Names::Find(names[i]) != ids[i] || Names::Intern(names[i]) != ids[i]) ++wrong;
        }
      if (Names::Find(late) != kNoName) ++wrong;
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  // Not found before, on this thread and another; found on both once interned.
  EXPECT_EQ(Names::Find(late), kNoName);
  const NameId lateId = Names::Intern(late);
  std::thread other([&] {
    if (Names::Find(late) != lateId) ++wrong;
  });
  other.join();
  EXPECT_EQ(Names::Find(late), lateId);
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(Names::Text(lateId), late);
}

// The hash of a file's bytes is given them as they are read, in pieces of any size: every split
// gives the hash of the whole, at each length around the lanes' blocks and the words, while a
// byte changed anywhere or a length one longer gives another.
TEST(ContentHash, AnySplitOfTheSameBytesGivesTheSameHashAndAnyOtherBytesAnother) {
  std::string bytes;
  for (int i = 0; i < 300; ++i) bytes += static_cast<char>((i * 131 + 7) & 0xFF);
  auto whole = [](std::string_view b) {
    mr::xml::ContentHash h;
    h.Add(b.data(), b.size());
    return h.Value();
  };
  std::set<std::uint64_t> seen;
  for (std::size_t n = 0; n <= 100; ++n) {
    SCOPED_TRACE(n);
    const std::string_view b(bytes.data(), n);
    const std::uint64_t w = whole(b);
    EXPECT_TRUE(seen.insert(w).second) << "a length of its own";
    if (n > 0) {
      EXPECT_TRUE(seen.insert(whole(std::string(n, '\0'))).second) << "zeros of a length of their own";
    }
    for (std::size_t cut = 0; cut <= n; ++cut)
      for (std::size_t cut2 = cut; cut2 <= n; cut2 += 5) {
        mr::xml::ContentHash h;
        h.Add(b.data(), cut);
        h.Add(b.data() + cut, cut2 - cut);
        h.Add(b.data() + cut2, n - cut2);
        ASSERT_EQ(h.Value(), w) << "cut at " << cut << " and " << cut2;
      }
    for (std::size_t at = 0; at < n; ++at) {
      std::string changed(b);
      changed[at] = static_cast<char>(changed[at] ^ 0x20);
      EXPECT_NE(whole(changed), w) << "a byte changed at " << at;
    }
  }
  mr::xml::ContentHash byBytes;
  for (char c : bytes) byBytes.Add(&c, 1);
  EXPECT_EQ(byBytes.Value(), whole(bytes));
}
