#include "core/constants/compat_masks.h"

#include <gtest/gtest.h>

#include <set>

namespace {

DeviationWords OnlyBit(int bit) {
  DeviationWords w{};
  w[bit / 64] |= std::uint64_t{1} << (bit % 64);
  return w;
}

std::set<int> TolerantSlots(const DeviationWords& d) {
  std::set<int> s;
  for (int i = 0; i < kToleranceSlotCount; ++i)
    if (IsToleratedBySlot(d, i)) s.insert(i);
  return s;
}

}  // namespace

TEST(CompatMasks, NameOnlyDeviation) {
  EXPECT_EQ(TolerantSlots(OnlyBit(2)), (std::set<int>{0, 2, 4, 11, 12, 13, 14, 17, 18, 19, 21, 22, 23, 24, 30}));
}

TEST(CompatMasks, Bit24Deviation) {
  EXPECT_EQ(TolerantSlots(OnlyBit(24)), (std::set<int>{1, 3, 5, 7, 9, 11, 19, 21, 30}));
}

TEST(CompatMasks, NoDeviationIsAlwaysTolerated) {
  EXPECT_EQ(TolerantSlots(DeviationWords{}).size(), 33u);
}

TEST(CompatMasks, NoMaskHoldsBitsAbove169) {
  for (const auto& m : kTypeToleranceMasks) EXPECT_EQ(m[2] & ~kDeviationWord2Mask, 0u);
  EXPECT_EQ(kMaskAll[2], kDeviationWord2Mask);
  EXPECT_TRUE(IsToleratedBySlot(OnlyBit(169), 11));
  EXPECT_FALSE(IsToleratedBySlot(OnlyBit(163), 30));
  EXPECT_TRUE(IsToleratedBySlot(OnlyBit(163), 21));
}
