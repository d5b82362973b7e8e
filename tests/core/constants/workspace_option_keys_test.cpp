#include "core/constants/workspace_option_keys.h"

#include <gtest/gtest.h>

#include <set>

TEST(WorkspaceOptionKeys, SeventyEightKeysInTenSections) {
  const auto keys = WorkspaceOptionKeys();
  EXPECT_EQ(keys.size(), 78u);
  std::set<QString> sections, names;
  for (const auto& k : keys) {
    sections.insert(*k.section);
    names.insert(*k.key);
  }
  EXPECT_EQ(sections.size(), 10u);
  EXPECT_EQ(names.size(), 78u);
}

TEST(WorkspaceOptionKeys, DefaultsOfSelectedKeys) {
  auto find = [](const QString& name) -> const WorkspaceOptionKey* {
    for (const auto& k : WorkspaceOptionKeys())
      if (*k.key == name) return &k;
    return nullptr;
  };
  ASSERT_TRUE(find(kOptReportIncompleteDataMapping));
  EXPECT_EQ(find(kOptReportIncompleteDataMapping)->defaultValue, 0);
  EXPECT_EQ(find(kOptSyncAliveTimeout)->form, OptionForm::Integer);
  EXPECT_EQ(find(kOptKeepUUID)->form, OptionForm::FlagTrueUnlessZero);
  EXPECT_EQ(find(kOptDefaultPackageModeDeclarationGroups)->defaultText, u"ModeDclrGroups");
  EXPECT_EQ(*find(kOptComponentType)->section, kSectionDefaultItems);
  EXPECT_EQ(find(kOptSWCGeneratorPath)->defaultText, u"$(InstallDirBin)/MRSwcGen");
}

TEST(WorkspaceOptionKeys, FlagReadingRules) {
  EXPECT_TRUE(ReadOptionFlag(u"yes", OptionForm::FlagTrueUnlessZero));   // KeepUUID
  EXPECT_FALSE(ReadOptionFlag(u"yes", OptionForm::Flag));                // LockCreatedObjects
  EXPECT_TRUE(ReadOptionFlag(u"1abc", OptionForm::Flag));
  EXPECT_FALSE(ReadOptionFlag(u"0", OptionForm::FlagTrueUnlessZero));
  EXPECT_TRUE(ReadOptionFlag(u"", OptionForm::FlagTrueUnlessZero));
  EXPECT_FALSE(ReadOptionFlag(u"", OptionForm::Flag));
}
