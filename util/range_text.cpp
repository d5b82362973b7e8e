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

// The fields of one side (internal or physical) of a report row; the physical range text carries
// the unit.
struct ReportSide {
  QString VCompuScaleReportData::*lowerBracket;
  QString VCompuScaleReportData::*upperBracket;
  double VCompuScaleReportData::*lower;
  double VCompuScaleReportData::*upper;
  QString VCompuScaleReportData::*rangeText;
  bool withUnit;
};
constexpr ReportSide kInternalSide{&VCompuScaleReportData::internalLowerBracket,
                                   &VCompuScaleReportData::internalUpperBracket, &VCompuScaleReportData::internalLower,
                                   &VCompuScaleReportData::internalUpper, &VCompuScaleReportData::internalRangeText,
                                   false};
constexpr ReportSide kPhysicalSide{&VCompuScaleReportData::physicalLowerBracket,
                                   &VCompuScaleReportData::physicalUpperBracket, &VCompuScaleReportData::physicalLower,
                                   &VCompuScaleReportData::physicalUpper, &VCompuScaleReportData::physicalRangeText,
                                   true};

void FillSide(VCompuScaleReportData& data, const ReportSide& side, bool lowerClosed, bool upperClosed,
              const QString& lower, const QString& upper) {
  const QString lb = LowerBracket(lowerClosed);
  const QString ub = UpperBracket(upperClosed);
  data.*side.lowerBracket = lb;
  data.*side.upperBracket = ub;
  data.*side.lower = TextToDouble(lower);
  data.*side.upper = TextToDouble(upper);
  data.*side.rangeText = side.withUnit ? Interval(lb, lower, upper, ub, data.unitText) : Interval(lb, lower, upper, ub);
}

}  // namespace

void SetScaleLimitTexts(const CompuScaleLimitsData& scale, VCompuScaleReportData& data) {
  QString lower = scale.limits.lowerText;
  QString upper = scale.limits.upperText;
  TrimTrailingZeros(lower);
  TrimTrailingZeros(upper);
  if (data.internalLimits || data.physicalLimits)
    FillSide(data, data.internalLimits ? kInternalSide : kPhysicalSide, scale.limits.lowerClosed,
             scale.limits.upperClosed, lower, upper);
}

void SetConstraintLimitTexts(const DataConstraintLimitsData& constraint, VCompuScaleReportData& data) {
  data.internalLimits = constraint.hasInternal ? kTrue : 0;
  if (constraint.hasInternal) {
    const ModelLimits& m = constraint.internal;
    FillSide(data, kInternalSide, m.lowerClosed, m.upperClosed, m.lowerText, m.upperText);
  }
  data.physicalLimits = constraint.hasPhysical ? kTrue : 0;
  if (constraint.hasPhysical) {
    const ModelLimits& m = constraint.physical;
    FillSide(data, kPhysicalSide, m.lowerClosed, m.upperClosed, m.lowerText, m.upperText);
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
