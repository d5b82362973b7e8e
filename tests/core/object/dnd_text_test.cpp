/*
 * Checks the text that carries dragged elements, in both directions: entries are written to a byte
 * array and read back into a result with an ok flag and the entries found. An entry has up to
 * three parts, the object, its context and its parent, and a part that is absent still takes its
 * place in the written text. The reader cases pin down how far the count in the header is believed
 * and what is kept when a later entry is malformed.
 */
#include <gtest/gtest.h>

#include "core/object/dnd_text.h"
#include "platform/objsrv/roles.h"

namespace {

VDndPart P(int t, const char* k) { return VDndPart{t, QByteArray(k)}; }

TEST(DragDropText, WritesTheExactGrammar) {
  std::vector<VDndEntry> entries{{P(72, "K1"), std::nullopt, P(243, "K2")}};
  // Each part becomes three fields, -1, type and key, so an entry has nine. The missing context in
  // the middle is written as -1_-1_{}, which keeps the parent at fields seven to nine.
  EXPECT_EQ(BuildDragDropText(entries), QByteArray("Pentaro Drag and Drop=1,-1_72_K1_-1_-1_{}_-1_243_K2"));
}

TEST(DragDropText, EntryWithoutObjectIsCountedButNotWritten) {
  std::vector<VDndEntry> entries{{P(62, "{A}"), P(72, "{C}"), std::nullopt}, {}};
  const QByteArray text = BuildDragDropText(entries);
  EXPECT_EQ(text, QByteArray("Pentaro Drag and Drop=2,-1_62_{A}_-1_72_{C}_-1_-1_{}"));
  const VDndParseResult r = ParseDragDropText(text);
  EXPECT_TRUE(r.ok);
  // The header says 2 because the empty entry was counted; the reader goes by the entries it finds
  // and still reports success.
  ASSERT_EQ(r.entries.size(), 1u);
  EXPECT_EQ(r.entries[0].object->typeId, mr::objsrv::kind::kDataType);
  EXPECT_EQ(r.entries[0].context->key, "{C}");
  EXPECT_FALSE(r.entries[0].parent);
}

TEST(DragDropText, ReaderCases) {
  struct Case {
    const char* text;
    bool ok;
    std::size_t entries;
  } cases[] = {
      {"Pentaro Drag and Drop=", true, 0},                      // header, no comma: count 0
      {"Pentaro Drag and Drop=0,-1_72_K_-1_-1_{}_-1_-1_{}", true, 0},
      {"Pentaro Drag and Drop=5,-1_72_K_-1_-1_{}_-1_-1_{}", true, 1},   // fewer entries than the count
      {"Pentaro Drag and Drop=99999999999,-1_72_K_-1_-1_{}_-1_-1_{}", false, 0},  // out of 32-bit range
      {"Pentaro Drag and Drop=2147483647", true, 0},
      {"Pentaro Drag and Drop=2147483648", false, 0},
      {"Pentaro Drag and Drop=2,-1_72_K_-1_-1_{}_-1_-1_{},-1_72_K", false, 1},  // malformed second entry
      {"Drag and Drop=1,-1_72_K_-1_-1_{}_-1_-1_{}", false, 0},    // foreign text
      {"Pentaro Drag and Drop=1,-1_72_K_-1_-1_{}", true, 1},      // six fields: no parent
      {"Pentaro Drag and Drop=1,-1_72_K_-1_-1", false, 0},        // five fields
      {"", false, 0},
  };
  for (const auto& c : cases) {
    const VDndParseResult r = ParseDragDropText(QByteArray(c.text));
    EXPECT_EQ(r.ok, c.ok) << c.text;
    // The entries are compared for failed reads too: those read before the malformed one stay in
    // the result, as in the case with false and 1.
    EXPECT_EQ(r.entries.size(), c.entries) << c.text;
  }
}

TEST(DragDropText, ContextFieldMinusOneMeansNoContextEvenWithAKey) {
  const VDndParseResult r = ParseDragDropText("Pentaro Drag and Drop=1,-1_70_K_-1_-1_{X}_-1_243_P");
  ASSERT_EQ(r.entries.size(), 1u);
  // The type field decides: its -1 makes the context absent and the key {X} is dropped.
  EXPECT_FALSE(r.entries[0].context);
  EXPECT_EQ(r.entries[0].parent->typeId, mr::objsrv::kind::kPackage);
}

TEST(DragDropText, ReadsUpToTheFirstZeroByteAndIgnoresRepeatedHeaders) {
  QByteArray data("Pentaro Drag and Drop=1,-1_72_K_-1_-1_{}_-1_-1_{}");
  // QByteArray keeps its own length, so the zero byte becomes part of the data and the text after
  // it is really there to be ignored.
  data.append('\0');
  data.append("garbage,,,");
  EXPECT_TRUE(HasDragDropHeader(data));
  EXPECT_EQ(ParseDragDropText(data).entries.size(), 1u);
  QByteArray zeroFirst("x");
  zeroFirst.prepend('\0');
  // The header is present but lies behind the zero byte, where the search no longer looks.
  zeroFirst.append(kDragDropHeader);
  EXPECT_FALSE(HasDragDropHeader(zeroFirst));
}

}  // namespace
