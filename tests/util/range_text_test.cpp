/*
 * Checks the texts shown for value ranges and how the internal or physical side is worked out when
 * the model gives only one. Limits are first written into a record, then the missing side follows
 * from factor and offset. Closed limits use brackets facing inwards and open limits use brackets
 * facing outwards.
 */
#include "util/range_text.h"

#include <gtest/gtest.h>

namespace {

ModelLimits Limits(const char* lo, const char* hi, bool loClosed = true, bool hiClosed = true) {
  ModelLimits m;
  m.lowerText = lo;
  m.upperText = hi;
  m.lowerClosed = loClosed;
  m.upperClosed = hiClosed;
  return m;
}

}  // namespace

TEST(RangeText, ScaleLimitsAreTrimmed) {
  VCompuScaleReportData d;
  d.internalLimits = -1;
  // Trailing zeros go, so 255.000 becomes 255, and the open upper limit ends in "[".
  SetScaleLimitTexts({Limits("0.000", "255.000", true, false), 1, 0}, d);
  EXPECT_EQ(d.internalRangeText, QStringLiteral("[0, 255["));
  EXPECT_EQ(d.internalUpper, 255);

  VCompuScaleReportData p;
  p.physicalLimits = -1;
  p.unitText = "V";
  SetScaleLimitTexts({Limits("1.50", "2", false, true), 1, 0}, p);
  EXPECT_EQ(p.physicalRangeText, QStringLiteral("]1.5V, 2V]"));
}

TEST(RangeText, PhysicalSideDerivedFromInternal) {
  VCompuScaleReportData d;
  d.internalLimits = -1;
  d.unitText = "km/h";
  CompuScaleLimitsData scale{Limits("0", "255"), 0.5, -10};
  SetScaleLimitTexts(scale, d);
  // The factor and offset must be in the record before the other side is completed: 0 * 0.5 - 10 =
  // -10 and 255 * 0.5 - 10 = 117.5.
  ReadLinearFactorAndOffset(scale, d);
  CompleteLinearRangeTexts(d);
  EXPECT_EQ(d.physicalRangeText, QStringLiteral("[-10km/h, 117.5km/h]"));
}

TEST(RangeText, InternalSideDerivedFromPhysicalRoundsDown) {
  VCompuScaleReportData d;
  DataConstraintLimitsData c;
  c.hasPhysical = true;
  c.physical = Limits("1.005", "2");
  SetConstraintLimitTexts(c, d);
  d.factor = 1;
  CompleteLinearRangeTexts(d);
  EXPECT_EQ(d.internalRangeText, QStringLiteral("[1, 2]"));
  // A factor of 0 cannot be divided by, so the text must be emptied and not keep [1, 2] from the
  // call before.
  d.factor = 0;
  CompleteLinearRangeTexts(d);
  EXPECT_TRUE(d.internalRangeText.isEmpty());
}

TEST(RangeText, ConversionTexts) {
  VLinearConversion conv;
  conv.factor = 0.1;
  conv.unitText = "V";
  VRangeLimits internal;
  internal.lowerValue = 0;
  internal.upperValue = 1;
  internal.lowerBracket = "[";
  internal.upperBracket = "]";
  // This form puts a space before the comma, unlike the range texts of the records.
  EXPECT_EQ(PhysicalRangeTextFromInternal(conv, internal), QStringLiteral("[0V , 0.1V]"));

  VLinearConversion one;
  VRangeLimits physical;
  physical.lowerValue = -2.5;
  physical.upperValue = 2.5;
  physical.lowerBracket = "[";
  physical.upperBracket = "]";
  // The lower limit -2.5 becomes -2 and not -3, so this is not a floor.
  EXPECT_EQ(InternalRangeTextFromPhysical(one, physical), QStringLiteral("[-2, 2]"));
}

TEST(RangeText, ConstraintRecords) {
  DataConstraintLimitsData c;
  c.hasInternal = true;
  c.internal = Limits("0", "", true, false);
  c.internal.upperInfinite = true;
  VRangeLimits internal, physical;
  internal.upperValue = 0;
  VLinearConversion conv;
  conv.factor = 2;
  SetConstraintRangeTexts(c, internal, physical, conv);
  EXPECT_EQ(internal.upperValueText, QStringLiteral("INF"));
  EXPECT_EQ(internal.upperValue, 0);  // an infinite limit keeps the record's value
  EXPECT_EQ(internal.rangeText, QStringLiteral("[0, INF["));
  // The physical side is computed from the kept value, 0 * 2 = 0, and so shows 0 where the
  // internal side shows INF. The open bracket carries over.
  EXPECT_EQ(physical.rangeText, QStringLiteral("[0, 0["));

  // Both sides given: each keeps the model's own texts.
  DataConstraintLimitsData both;
  both.hasInternal = true;
  both.internal = Limits("0", "100");
  both.hasPhysical = true;
  both.physical = Limits("0", "50");
  conv.unitText = "m";
  VRangeLimits i2, p2;
  // The factor is still 2, which would turn 100 into 200, but the given 50 wins. The unit goes on
  // the physical side only.
  SetConstraintRangeTexts(both, i2, p2, conv);
  EXPECT_EQ(i2.rangeText, QStringLiteral("[0, 100]"));
  EXPECT_EQ(p2.rangeText, QStringLiteral("[0m, 50m]"));
}
