/*
 * Tests a bit set of deviations and the table whose slots each hold the deviations they tolerate.
 * A verdict strips the tolerated bits from the set it is given and passes if none is left. One-bit
 * sets therefore show directly whether a slot tolerates that bit.
 */
#include <gtest/gtest.h>

#include "core/bo/deviations.h"

namespace {

DeviationSet Only(int bit) {
  DeviationSet s;
  s.Set(bit);
  return s;
}

bool Passes(int bit, int slot) {
  DeviationSet s = Only(bit);
  return IsWithinTolerance(s, TypeToleranceTable()[slot]);
}

TEST(Deviations, BitsLiveInThreeWords) {
  DeviationSet s;
  s.Set(0);
  s.Set(64);
  s.Set(169);
  s.Set(170);  // outside the set: ignored
  EXPECT_EQ(s.Word(0), 1u);
  EXPECT_EQ(s.Word(1), 1u);
  // The third word starts at bit 128, so bit 169 is its bit 41.
  EXPECT_EQ(s.Word(2), 1ull << 41);
  EXPECT_TRUE(s.Test(169));
  EXPECT_FALSE(s.Test(170));
  EXPECT_EQ(DeviationSet::All().Word(2), 0x3FFFFFFFFFFull);
}

TEST(Deviations, MaskShapes) {
  const ToleranceTable& t = TypeToleranceTable();
  // 0x57204 is bits 2, 9, 12, 13, 14, 16 and 18; bit 10 is not among them.
  EXPECT_EQ(t[12].Word(0), 0x57204u);
  EXPECT_EQ(t[17].Word(0), 0x50004u);
  EXPECT_EQ(t[0], Only(2));
  EXPECT_EQ(t[11], DeviationSet::All());
  EXPECT_FALSE(t[21].Test(147));
  EXPECT_TRUE(t[21].Test(146));
  EXPECT_FALSE(t[30].Test(163));
  for (int slot : {6, 8, 10, 15, 16, 20, 25, 26, 27, 28, 29, 31, 32}) EXPECT_TRUE(t[slot].IsEmpty()) << slot;
}

TEST(Deviations, ShortNameOnlyVerdicts) {
  // Slots N, T12, T17, A and A-24 tolerate a different short name; E and A-2 slots do not.
  for (int slot : {0, 2, 4, 13, 18, 22, 23, 24, 12, 17, 11, 14, 19, 21}) EXPECT_TRUE(Passes(2, slot)) << slot;
  for (int slot : {6, 8, 10, 16, 20, 31, 32, 1, 3, 5, 7, 9}) EXPECT_FALSE(Passes(2, slot)) << slot;
}

TEST(Deviations, ScaleKeyOnlyVerdicts) {
  EXPECT_FALSE(Passes(147, 21));
  for (int slot : {6, 0, 12, 17}) EXPECT_FALSE(Passes(147, slot)) << slot;
  for (int slot : {11, 1, 3, 5, 7, 14, 19}) EXPECT_TRUE(Passes(147, slot)) << slot;
}

TEST(Deviations, VerdictKeepsUntoleratedBits) {
  DeviationSet s;
  s.Set(16);
  s.Set(18);
  DeviationSet copy = s;
  EXPECT_TRUE(IsWithinTolerance(copy, TypeToleranceTable()[12]));
  EXPECT_TRUE(s.Test(16) && s.Test(18));  // the caller's set is untouched
  // Of 10, 16 and 18 slot 12 tolerates the last two, so 10 remains.
  s.Set(10);
  EXPECT_FALSE(IsWithinTolerance(s, TypeToleranceTable()[12]));
  EXPECT_EQ(s, Only(10));
}

}  // namespace
