/*
 * Checks that the base name itself is tried first, then base_1 up to base_999, ignoring case, and
 * that the result is empty when all of them are taken.
 */
#include "util/unique_names.h"

#include <gtest/gtest.h>

TEST(MakeUniqueName, FirstFreeCandidateIgnoringCase) {
  struct Case {
    QStringList taken;
    const char* base;
    const char* expected;
  };
  // A number already in the base is not counted up: "x_1" becomes "x_1_1", not "x_2".
  const Case cases[] = {
      {{}, "base", "base"},
      {{"base", "BASE_1"}, "base", "base_2"},
      {{"base_1", "base_2"}, "base", "base"},
      {{"x_1"}, "x_1", "x_1_1"},
      {{"Speed", "Speed_1"}, "Speed", "Speed_2"},
      {{"SPEED"}, "Speed", "Speed_1"},
  };
  for (const Case& c : cases) EXPECT_EQ(MakeUniqueName(c.taken, QString::fromLatin1(c.base)), c.expected) << c.base;
}

TEST(MakeUniqueName, EmptyWhenEveryCandidateIsTaken) {
  QStringList taken{"n"};
  for (int i = 1; i <= 999; ++i) taken << QStringLiteral("N_%1").arg(i);
  EXPECT_TRUE(MakeUniqueName(taken, "n").isEmpty());
  // Frees "N_999", the last candidate tried.
  taken.removeLast();
  EXPECT_EQ(MakeUniqueName(taken, "n"), "n_999");
}
