/*
 * Holds the result of a comparison as bits in three 64-bit words and names the bits and the
 * tolerance slots. IsWithinTolerance cuts such a set down with the mask from one slot of
 * TypeToleranceTable, and an empty rest means that all differences found were acceptable. Bits and
 * slots are plain numbers shared with kTypeToleranceMasks, so the enumerations and that table have
 * to change together.
 */
#pragma once
// Deviation sets (170 bits, one per kind of difference a comparer finds) and the tolerance
// table of 33 masks that decides which differences are acceptable.
#include <array>
#include <cstdint>

#include "core/constants/compat_masks.h"

class DeviationSet {
 public:
  static constexpr int kBitCount = kDeviationBitCount;
  static constexpr std::uint64_t kWord2Mask = kDeviationWord2Mask;  // bits 128-169

  constexpr DeviationSet() = default;
  // Bits above 169 are dropped from the third word. IsEmpty and the defaulted comparison look at
  // whole words, so a stray high bit would make an empty set look filled and equal sets differ.
  constexpr DeviationSet(std::uint64_t w0, std::uint64_t w1, std::uint64_t w2) : words_{w0, w1, w2 & kWord2Mask} {}

  static constexpr DeviationSet All() { return DeviationSet(~0ull, ~0ull, kWord2Mask); }

  // A bit outside 0 to 169 is ignored. Bit 130 goes to word 130 / 64 = 2, position 130 % 64 = 2.
  constexpr void Set(int bit) {
    if (bit >= 0 && bit < kBitCount) words_[bit / 64] |= 1ull << (bit % 64);
  }
  constexpr void Reset(int bit) {
    if (bit >= 0 && bit < kBitCount) words_[bit / 64] &= ~(1ull << (bit % 64));
  }
  constexpr bool Test(int bit) const {
    // The range is tested first, so an outside bit reads as false and never indexes the array.
    return bit >= 0 && bit < kBitCount && (words_[bit / 64] >> (bit % 64)) & 1ull;
  }
  constexpr void Clear() { words_ = {0, 0, 0}; }
  constexpr bool IsEmpty() const { return words_[0] == 0 && words_[1] == 0 && words_[2] == 0; }
  // The index is not checked: 0 to 2 are the valid words.
  constexpr std::uint64_t Word(int i) const { return words_[i]; }
  // Works on a copy; this set keeps the bit.
  constexpr DeviationSet Without(int bit) const {
    DeviationSet s = *this;
    s.Reset(bit);
    return s;
  }
  constexpr DeviationSet& operator|=(const DeviationSet& o) {
    for (int i = 0; i < 3; ++i) words_[i] |= o.words_[i];
    return *this;
  }
  friend constexpr bool operator==(const DeviationSet&, const DeviationSet&) = default;

 private:
  std::array<std::uint64_t, 3> words_{0, 0, 0};
};

// Bits of the deviation set.
namespace Deviation {
// Each value is a bit position, so two names must not share one. Gaps in the numbering are
// positions without a name here. Renumbering a name changes what the existing masks tolerate.
enum : int {
  kUncomparedCategory = 1,
  kShortName = 2,
  kModelType = 3,
  kMissing = 4,
  kCategoryMismatch = 5,
  kNativeQualifier = 8,
  kAdditionalText = 9,
  kBaseType = 10,
  kCompuMethod = 11,
  kSymbol = 12,
  kCodeSymbol = 13,
  kTypeEmitter = 14,
  kElementType = 15,
  kCalibrationAccess = 16,
  kDataConstraint = 17,
  kDisplayFormat = 18,
  kInvalidValue = 19,
  kVoidReference = 20,
  kTargetPolicy = 21,
  kImplPolicy = 22,
  kElementKey = 24,
  kMemberCount = 25,
  kMemberMissing = 26,
  kArraySize = 27,
  kArraySizeSemantics = 28,
  kPlatformValueKind = 29,
  kNotVariableSize = 30,
  kNoDynamicProfile = 31,
  kTooFewMembers = 32,
  kSizeIndicatorNotInteger = 33,
  kMaxSizeOutOfRange = 34,
  kNotImplementationArray = 35,
  kImplArraySize = 36,
  kPhysLimitsOneSided = 61,
  kPhysLowerInfinite = 62,
  kPhysLowerText = 63,
  // Bit 64 is the first of word 1, so the physical limits lie across two words of a mask.
  kPhysLowerIncluded = 64,
  kPhysUpperInfinite = 65,
  kPhysUpperText = 66,
  kPhysUpperIncluded = 67,
  kIntLimitsOneSided = 68,
  kIntLowerInfinite = 69,
  kIntLowerText = 70,
  kIntLowerIncluded = 71,
  kIntUpperInfinite = 72,
  kIntUpperText = 73,
  kIntUpperIncluded = 74,
  kConstantKind = 75,
  kConstantKindReference = 76,
  kConstantText = 77,
  kConstantReferenceTarget = 78,
  kConstantElements = 79,
  kValueSpecFlags = 80,
  kInterfaceType = 85,
  kIsService = 86,
  kSecondMoreDataElements = 87,
  kFirstMoreDataElements = 88,
  kElementNoCounterpart = 91,
  kSecondMoreOperations = 92,
  kFirstMoreOperations = 93,
  kQueued = 94,
  kDataElementType = 95,
  kDataElementCalibrationAccess = 100,
  kDataElementExtendedInt = 103,
  kDataElementConstraint = 104,
  kSecondMoreArguments = 105,
  kFirstMoreArguments = 106,
  kArgumentNoCounterpart = 107,
  kErrorNoCounterpart = 108,
  kErrorCount = 109,
  kArgumentCalibrationAccess = 110,
  kArgumentType = 111,
  kArgumentKey = 112,
  kArgumentDirection = 113,
  kParameterCalibrationAccess = 114,
  kParameterType = 115,
  kParameterConstraint = 122,
  kBasePlatformFlag = 123,
  kBaseAlignment = 124,
  kBaseByteOrder = 125,
  kBaseSizeKind = 126,
  kBaseEncoding = 127,
  // The third word begins here, at bit 128.
  kBaseNativeDeclaration = 128,
  kBasePlatformSpecific = 129,
  kBaseSize = 130,
  kModeGroupOfPrototype = 131,
  kInitialMode = 132,
  kModeNoCounterpart = 133,
  kModeCount = 134,
  kModeGroupExtendedText = 135,
  kModeGroupExtendedInt = 136,
  kModeExtendedText = 137,
  kCompuCategory = 138,
  kCompuDisplayFormat = 139,
  kCompuUnit = 140,
  kCompuIntToPhysOneSided = 141,
  kCompuPhysToIntOneSided = 142,
  kCompuIntToPhysCount = 143,
  kCompuPhysToIntCount = 144,
  kCompuIntToPhysNoCounterpart = 145,
  kCompuPhysToIntNoCounterpart = 146,
  kScaleKey = 147,
  kScaleConstantText = 148,
  kScaleFactor = 149,
  kScaleLabel = 150,
  kScaleLowerIncluded = 151,
  kScaleUpperIncluded = 152,
  kScaleUpperText = 153,
  kScaleLowerText = 154,
  kScaleExclusion = 155,
  kScaleUpperUnbounded = 156,
  kScaleLowerUnbounded = 157,
  kScaleOffset = 158,
  kScaleSymbol = 159,
  kUnitDisplayName = 160,
  kUnitFactor = 161,
  kUnitOffset = 162,
  kErrorCode = 168,
  // 169 is the highest bit. A further one needs a larger kDeviationBitCount and word mask, or Set
  // would ignore it.
  kErrorShortName = 169,
};
}  // namespace Deviation

// Tolerance slots: which check reads which mask.
namespace ToleranceSlot {
// A value is an index into ToleranceTable; the highest named slot, 32, is the last of the 33. The
// names skip 25 to 29, though BuildTypeToleranceTable fills those slots too.
enum : int {
  kDataElement = 0,
  kFindDataElement = 1,
  kCalibrationParameter = 2,
  kFindCalibrationParameter = 3,
  kOperation = 4,
  kFindOperation = 5,
  kModeDeclaration = 6,
  kFindModeDeclaration = 7,
  kModeDeclarationGroup = 8,
  kUnread9 = 9,
  kModeGroupPrototype = 10,
  kFindModeGroupPrototype = 11,
  kDataType = 12,
  kMember = 13,
  kFindStructureMember = 14,
  kUnread15 = 15,
  kFindUnionMember = 16,
  kConstant = 17,
  kArgument = 18,
  kFindArgument = 19,
  kCompuScale = 20,
  kFindCompuScale = 21,
  kBaseType = 22,
  kDataConstraint = 23,
  kCompuMethod = 24,
  kUnread30 = 30,
  kApplicationError = 31,
  kFindApplicationError = 32,
};
}  // namespace ToleranceSlot

using ToleranceTable = std::array<DeviationSet, kToleranceSlotCount>;

// Removes every tolerated bit from the set; true when nothing remains.
bool IsWithinTolerance(DeviationSet& set, const DeviationSet& mask);
// Fills every slot from kTypeToleranceMasks; TypeToleranceTable hands it to BuiltTable as the
// builder.
void BuildTypeToleranceTable(ToleranceTable& table);
// The one table every comparer caller uses; built once, never changed.
const ToleranceTable& TypeToleranceTable();
