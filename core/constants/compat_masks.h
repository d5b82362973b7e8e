#pragma once
// Tolerance masks of the data-type compatibility check: which deviation bits each of the 33
// check places (slots) tolerates. A deviation set has 170 bits held in three 64-bit words
// (bit i is bit i mod 64 of word i div 64); the top 22 bits of the third word stay 0.
#include <array>
#include <cstdint>

constexpr int kDeviationBitCount = 170;
constexpr int kToleranceSlotCount = 33;

using DeviationWords = std::array<std::uint64_t, 3>;

constexpr std::uint64_t kDeviationWord2Mask = (std::uint64_t{1} << (kDeviationBitCount - 128)) - 1;

namespace compat_masks_detail {
constexpr DeviationWords Bits(std::initializer_list<int> bits) {
  DeviationWords w{};
  for (int b : bits) w[b / 64] |= std::uint64_t{1} << (b % 64);
  return w;
}
constexpr DeviationWords AllBut(std::initializer_list<int> bits) {
  DeviationWords w{~std::uint64_t{0}, ~std::uint64_t{0}, kDeviationWord2Mask};
  for (int b : bits) w[b / 64] &= ~(std::uint64_t{1} << (b % 64));
  return w;
}
}  // namespace compat_masks_detail

// The ten mask shapes.
constexpr DeviationWords kMaskNone{};
constexpr DeviationWords kMaskName = compat_masks_detail::Bits({2});
constexpr DeviationWords kMaskNameCalibrationDisplay = compat_masks_detail::Bits({2, 16, 18});
constexpr DeviationWords kMaskNameImplementationTexts = compat_masks_detail::Bits({2, 9, 12, 13, 14, 16, 18});
constexpr DeviationWords kMaskAll = compat_masks_detail::AllBut({});
constexpr DeviationWords kMaskAllButName = compat_masks_detail::AllBut({2});
constexpr DeviationWords kMaskAllBut24 = compat_masks_detail::AllBut({24});
constexpr DeviationWords kMaskAllBut112 = compat_masks_detail::AllBut({112});
constexpr DeviationWords kMaskAllBut147 = compat_masks_detail::AllBut({147});
constexpr DeviationWords kMaskAllBut163 = compat_masks_detail::AllBut({163});

// The masks of the 33 slots, in slot order.
constexpr std::array<DeviationWords, kToleranceSlotCount> kTypeToleranceMasks = {
    kMaskName,                     // 0
    kMaskAllButName,               // 1
    kMaskName,                     // 2
    kMaskAllButName,               // 3
    kMaskName,                     // 4
    kMaskAllButName,               // 5
    kMaskNone,                     // 6
    kMaskAllButName,               // 7
    kMaskNone,                     // 8
    kMaskAllButName,               // 9
    kMaskNone,                     // 10
    kMaskAll,                      // 11
    kMaskNameImplementationTexts,  // 12
    kMaskName,                     // 13
    kMaskAllBut24,                 // 14
    kMaskNone,                     // 15
    kMaskNone,                     // 16
    kMaskNameCalibrationDisplay,   // 17
    kMaskName,                     // 18
    kMaskAllBut112,                // 19
    kMaskNone,                     // 20
    kMaskAllBut147,                // 21
    kMaskName,                     // 22
    kMaskName,                     // 23
    kMaskName,                     // 24
    kMaskNone,                     // 25
    kMaskNone,                     // 26
    kMaskNone,                     // 27
    kMaskNone,                     // 28
    kMaskNone,                     // 29
    kMaskAllBut163,                // 30
    kMaskNone,                     // 31
    kMaskNone,                     // 32
};

// True when every deviation of the set is tolerated by the slot's mask (deviations AND NOT mask
// is empty). A slot outside 0-32 tolerates nothing.
constexpr bool IsToleratedBySlot(const DeviationWords& deviations, int slot) {
  const DeviationWords mask = (slot >= 0 && slot < kToleranceSlotCount) ? kTypeToleranceMasks[slot] : kMaskNone;
  const std::uint64_t limit[3] = {~std::uint64_t{0}, ~std::uint64_t{0}, kDeviationWord2Mask};
  for (int i = 0; i < 3; ++i) {
    if (deviations[i] & ~mask[i] & limit[i]) return false;
  }
  return true;
}
