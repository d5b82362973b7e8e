#include <gtest/gtest.h>

#include "fuzz/targets.h"
#include "tests/fuzz_replay.h"

// Every input the fuzzers found, and every fixture, keeps the fuzzers' properties.
TEST(FuzzRegression, ArxmlInputs) {
  ReplayFuzzInputs({QStringLiteral(MR_TEST_DATA "/fuzz/arxml"), QStringLiteral(MR_TEST_DATA "/arxml")},
                   mr::fuzz::CheckArxmlInput);
  ReplayFuzzInputs({QStringLiteral(MR_TEST_DATA "/fuzz/arxml"), QStringLiteral(MR_TEST_DATA "/arxml")},
                   mr::fuzz::CheckAmplifiedArxmlInput);
}

// The sizes a recipe builds, at the edges of its two counts: the depth from the next two bytes
// times four (0 to 262,140 levels), the count from the same bytes the other way round (0 to
// 16,383 groups), and the width cut at about 16 MB in all.
TEST(FuzzRegression, RecipesBuildTheSizesTheyName) {
  struct Row {
    std::uint8_t kind, b1, b2;
    std::size_t levels, groups;  // SDG openings per group, groups side by side
  };
  const Row rows[] = {
      {1, 0xFF, 0xFF, 1, 1},          // neither bit: one plain group
      {2, 0x00, 0x00, 0, 1},          // deep, no levels: the SD alone
      {2, 0x00, 0x01, 4, 1},          // the least depth
      {2, 0xFF, 0xFF, 262140, 1},     // the most
      {4, 0x00, 0x00, 1, 0},          // wide, no groups
      {4, 0x01, 0x00, 1, 1},          // one group
      {4, 0xFF, 0x3F, 1, 16383},      // the most groups
      {4, 0xFF, 0xFF, 1, 16383},      // the count keeps 14 bits
      {6, 0x00, 0x01, 4, 256},        // both: 256 groups of four levels each
  };
  for (const Row& row : rows) {
    const std::uint8_t input[] = {row.kind, row.b1, row.b2, 'x'};
    const std::string s = mr::fuzz::AmplifiedArxml(input, sizeof input);
    std::size_t sdgs = 0, sds = 0;
    for (std::size_t at = s.find("<SDG "); at != std::string::npos; at = s.find("<SDG ", at + 1)) ++sdgs;
    for (std::size_t at = s.find("<SD>x</SD>"); at != std::string::npos; at = s.find("<SD>x</SD>", at + 1)) ++sds;
    SCOPED_TRACE(::testing::Message() << int(row.kind) << " " << int(row.b1) << " " << int(row.b2));
    EXPECT_EQ(sds, row.groups);
    EXPECT_EQ(sdgs, row.levels * row.groups);
    EXPECT_LE(s.size(), (std::size_t(16) << 20) + 1024);
  }
  // The width's cut: 16,383 groups of 262,140 levels would be far beyond 16 MB.
  const std::uint8_t huge[] = {6, 0xFF, 0xFF, 'x'};
  const std::string s = mr::fuzz::AmplifiedArxml(huge, sizeof huge);
  EXPECT_LE(s.size(), (std::size_t(16) << 20) + 1024);
  EXPECT_GT(s.size(), std::size_t(8) << 20);
}

TEST(FuzzRegression, McfInputs) {
  ReplayFuzzInputs({QStringLiteral(MR_TEST_DATA "/fuzz/mcf"), QStringLiteral(MR_TEST_DATA "/arxml/ws")}, mr::fuzz::CheckMcfInput);
}

TEST(FuzzRegression, DeepAndLargeRecipesReachTheLimits) {
  // About 100,000 levels from a four-byte input: refused with a message, not a stack overflow.
  const std::uint8_t deep[] = {2, 0x61, 0xA8, 'x'};
  const std::string d = mr::fuzz::AmplifiedArxml(deep, sizeof deep);
  mr::xml::DocTree tree;
  auto r = mr::imex::ReadArxmlMemory(d.data(), d.size(), QStringLiteral("deep"), tree);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.message.contains(QStringLiteral("nested deeper"))) << r.error.Text().toStdString();
  // 16,383 groups side by side read, and write back as they read.
  const std::uint8_t wide[] = {4, 0xFF, 0x3F, 'b'};
  const std::string w = mr::fuzz::AmplifiedArxml(wide, sizeof wide);
  r = mr::imex::ReadArxmlMemory(w.data(), w.size(), QStringLiteral("wide"), tree);
  ASSERT_TRUE(r.ok) << r.error.Text().toStdString();
  EXPECT_EQ(tree.ChildElements(tree.Descend(tree.Root(), "AR-PACKAGES/AR-PACKAGE/ADMIN-DATA/SDGS")).size(), 16383u);
  std::string why;
  EXPECT_TRUE(mr::fuzz::CheckAmplifiedArxmlInput(wide, sizeof wide, &why)) << why;
}

TEST(FuzzRegression, SettingsInputs) {
  ReplayFuzzInputs({QStringLiteral(MR_TEST_DATA "/fuzz/settings")}, mr::fuzz::CheckSettingsInput);
  ReplayFuzzInputs({QStringLiteral(MR_TEST_DATA "/fuzz/settings")}, mr::fuzz::CheckAmplifiedSettingsInput);
}
