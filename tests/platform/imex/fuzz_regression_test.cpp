#include <gtest/gtest.h>

#include "fuzz/targets.h"
#include "tests/fuzz_replay.h"

// Every input the fuzzers found, and every fixture, keeps the fuzzers' properties.
TEST(FuzzRegression, ArxmlInputs) {
  ReplayFuzzInputs({QStringLiteral(MR_TEST_DATA "/fuzz/arxml"), QStringLiteral(MR_TEST_DATA "/arxml")},
                   mr::fuzz::CheckAmplifiedArxmlInput);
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
