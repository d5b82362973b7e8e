#include "util/range_text.h"

#include <cmath>
#include <limits>

#include "util/number_text.h"

namespace {

constexpr qint16 kTrue = -1;

QString LowerBracket(bool closed) { return closed ? QStringLiteral("[") : QStringLiteral("]"); }
QString UpperBracket(bool closed) { return closed ? QStringLiteral("]") : QStringLiteral("["); }

// The C library's text-to-double: the leading number, 0 when there is none.
double TextToDouble(const QString& text) {
  double v = 0;
  return ScanDoubleString(text, v) ? v : 0.0;
}

QString Interval(const QString& lb, const QString& lower, const QString& upper, const QString& ub,
                 const QString& unit = QString()) {
  return lb + lower + unit + QStringLiteral(", ") + upper + unit + ub;
}

// Rounded down to hundredths, two decimals, trailing zeros cut.
QString HundredthsText(double v) {
  RoundToHundredths(v, 0);
  QString t = QString::number(v, 'f', 2);
  TrimTrailingZeros(t);
  return t;
}

QString WholeNumberText(double v) {
  if (std::isnan(v)) return QStringLiteral("NaN");
  const double t = std::trunc(v);
  if (t >= 9223372036854775807.0) return QString::number(std::numeric_limits<qint64>::max());
  if (t <= -9223372036854775808.0) return QString::number(std::numeric_limits<qint64>::min());
  return QString::number(static_cast<qint64>(t));
}

// One end of a record: "INF" for an infinite limit (the value stays), else the text and its value.
void FillEnd(bool infinite, const QString& text, QString* valueText, double* value) {
  if (infinite) {
    *valueText = QStringLiteral("INF");
    return;
  }
  *valueText = text;
  *value = TextToDouble(text);
}

void FillRecord(const ModelLimits& m, VRangeLimits& r) {
  r.upperClosed = m.upperClosed ? kTrue : 0;
  r.upperBracket = UpperBracket(m.upperClosed);
  FillEnd(m.upperInfinite, m.upperText, &r.upperValueText, &r.upperValue);
  r.lowerClosed = m.lowerClosed ? kTrue : 0;
  r.lowerBracket = LowerBracket(m.lowerClosed);
  FillEnd(m.lowerInfinite, m.lowerText, &r.lowerValueText, &r.lowerValue);
}

}  // namespace

void SetScaleLimitTexts(const CompuScaleLimitsData& scale, VCompuScaleReportData& data) {
  QString lower = scale.limits.lowerText;
  QString upper = scale.limits.upperText;
  TrimTrailingZeros(lower);
  TrimTrailingZeros(upper);
  const QString lb = LowerBracket(scale.limits.lowerClosed);
  const QString ub = UpperBracket(scale.limits.upperClosed);
  if (data.internalLimits) {
    data.internalLowerBracket = lb;
    data.internalUpperBracket = ub;
    data.internalLower = TextToDouble(lower);
    data.internalUpper = TextToDouble(upper);
    data.internalRangeText = Interval(lb, lower, upper, ub);
  } else if (data.physicalLimits) {
    data.physicalLowerBracket = lb;
    data.physicalUpperBracket = ub;
    data.physicalLower = TextToDouble(lower);
    data.physicalUpper = TextToDouble(upper);
    data.physicalRangeText = Interval(lb, lower, upper, ub, data.unitText);
  }
}

void SetConstraintLimitTexts(const DataConstraintLimitsData& constraint, VCompuScaleReportData& data) {
  data.internalLimits = constraint.hasInternal ? kTrue : 0;
  if (constraint.hasInternal) {
    const ModelLimits& m = constraint.internal;
    data.internalLowerBracket = LowerBracket(m.lowerClosed);
    data.internalUpperBracket = UpperBracket(m.upperClosed);
    data.internalLower = TextToDouble(m.lowerText);
    data.internalUpper = TextToDouble(m.upperText);
    data.internalRangeText = Interval(data.internalLowerBracket, m.lowerText, m.upperText, data.internalUpperBracket);
  }
  data.physicalLimits = constraint.hasPhysical ? kTrue : 0;
  if (constraint.hasPhysical) {
    const ModelLimits& m = constraint.physical;
    data.physicalLowerBracket = LowerBracket(m.lowerClosed);
    data.physicalUpperBracket = UpperBracket(m.upperClosed);
    data.physicalLower = TextToDouble(m.lowerText);
    data.physicalUpper = TextToDouble(m.upperText);
    data.physicalRangeText =
        Interval(data.physicalLowerBracket, m.lowerText, m.upperText, data.physicalUpperBracket, data.unitText);
  }
}

void ReadLinearFactorAndOffset(const CompuScaleLimitsData& scale, VCompuScaleReportData& data) {
  data.factor = scale.factor;
  data.offset = scale.offset;
}

void CompleteLinearRangeTexts(VCompuScaleReportData& data) {
  const bool internal = data.internalLimits != 0;
  const bool physical = data.physicalLimits != 0;
  if (internal == physical) return;
  if (internal) {
    const QString lower = HundredthsText(data.factor * data.internalLower + data.offset);
    const QString upper = HundredthsText(data.factor * data.internalUpper + data.offset);
    data.physicalRangeText = Interval(data.internalLowerBracket, lower, upper, data.internalUpperBracket, data.unitText);
    return;
  }
  if (data.factor == 0.0) {
    data.internalRangeText.clear();
    return;
  }
  const QString lower = HundredthsText((data.physicalLower - data.offset) / data.factor);
  const QString upper = HundredthsText((data.physicalUpper - data.offset) / data.factor);
  data.internalRangeText = Interval(data.physicalLowerBracket, lower, upper, data.physicalUpperBracket);
}

void SetConstraintRangeTexts(const DataConstraintLimitsData& constraint, VRangeLimits& internal, VRangeLimits& physical,
                             const VLinearConversion& conversion) {
  if (constraint.hasInternal) {
    FillRecord(constraint.internal, internal);
    internal.rangeText = Interval(internal.lowerBracket, internal.lowerValueText, internal.upperValueText,
                                  internal.upperBracket);
    if (!constraint.hasPhysical) physical.rangeText = PhysicalRangeTextFromInternal(conversion, internal);
  }
  if (constraint.hasPhysical) {
    FillRecord(constraint.physical, physical);
    physical.unitText = conversion.unitText;
    physical.rangeText = Interval(physical.lowerBracket, physical.lowerValueText, physical.upperValueText,
                                  physical.upperBracket, conversion.unitText);
    if (!constraint.hasInternal) internal.rangeText = InternalRangeTextFromPhysical(conversion, physical);
  }
}

QString PhysicalRangeTextFromInternal(const VLinearConversion& conversion, const VRangeLimits& internal) {
  const double inf = std::numeric_limits<double>::infinity();
  const QString lower = internal.lowerValue == -inf ? QStringLiteral("-INF")
                                                    : DoubleToText(internal.lowerValue * conversion.factor + conversion.offset);
  const QString upper = internal.upperValue == inf ? QStringLiteral("+INF")
                                                   : DoubleToText(internal.upperValue * conversion.factor + conversion.offset);
  if (conversion.unitText.isEmpty()) return Interval(internal.lowerBracket, lower, upper, internal.upperBracket);
  return internal.lowerBracket + lower + conversion.unitText + QStringLiteral(" , ") + upper + conversion.unitText +
         internal.upperBracket;
}

QString InternalRangeTextFromPhysical(const VLinearConversion& conversion, const VRangeLimits& physical) {
  if (conversion.factor == 0.0) return QString();
  const QString lower = WholeNumberText((physical.lowerValue - conversion.offset) / conversion.factor);
  const QString upper = WholeNumberText((physical.upperValue - conversion.offset) / conversion.factor);
  return Interval(physical.lowerBracket, lower, upper, physical.upperBracket);
}
