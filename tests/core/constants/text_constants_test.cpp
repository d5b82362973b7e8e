#include "core/constants/text_constants.h"

#include <gtest/gtest.h>

TEST(TextConstants, LettersAreLowerThenUpperAscii) {
  EXPECT_EQ(kLetters, QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"));
  const QString allowed = kLetters + kDigits + QStringLiteral("_");
  EXPECT_EQ(allowed.size(), 63);
  for (QChar c : QStringLiteral(" .-+äÄ"))
    EXPECT_FALSE(allowed.contains(c)) << int(c.unicode());
}

TEST(TextConstants, PackagePathsAndNames) {
  EXPECT_EQ(kDataTypesPackageName.size(), 9);
  EXPECT_EQ(kDataTypesPackagePath.size(), 10);
  EXPECT_EQ(kPlatformTypesPackageName.size(), 13);
  EXPECT_EQ(kAutosarPlatformTypesPath.size(), 41);
  EXPECT_TRUE(kDataTypesPackagePath.startsWith('/'));
  EXPECT_TRUE(kAutosarPlatformTypesPath.startsWith('/'));
  EXPECT_FALSE(kDataTypesPackageName.contains('/'));
  EXPECT_FALSE(kPlatformTypesPackageName.contains('/'));
}
