#pragma once
// Interval texts of compu scales and data constraints for the report ("[0, 255[", "]0, 100km/h]"),
// with the missing side derived through the linear conversion physical = internal * factor + offset.
// A closed limit has the bracket that faces the value, an open one the bracket turned away.
#include <QString>
#include <QtGlobal>

// One compu scale row of the report (filled by the report writer and by the functions below).
// Flags are 16-bit booleans with -1 for true.
struct VCompuScaleReportData {
  QString scaleName, compuMethodName, categoryText;
  qint16 internalLimits = 0;
  QString internalLowerBracket, internalUpperBracket, internalRangeText;
  double internalLower = 0, internalUpper = 0;
  qint16 physicalLimits = 0;
  QString physicalLowerBracket, physicalUpperBracket, physicalRangeText;
  double physicalLower = 0, physicalUpper = 0;
  double factor = 0, offset = 0;
  QString unitText;
  QString kindText;
};

// One side (internal or physical) of a data constraint.
struct VRangeLimits {
  double lowerValue = 0, upperValue = 0;
  qint16 upperClosed = 0, lowerClosed = 0;
  QString lowerBracket, lowerValueText, upperBracket, upperValueText, rangeText, unitText;
};

// A data type's linear conversion as the report describes it.
struct VLinearConversion {
  QString factorText, offsetText, unitText, descriptionText;
  double factor = 1, offset = 0;
};

// The limits of one side as the model gives them.
struct ModelLimits {
  QString lowerText, upperText;
  bool lowerClosed = true, upperClosed = true;
  bool lowerInfinite = false, upperInfinite = false;
};

// What the report reads of a compu scale and of a data constraint.
struct CompuScaleLimitsData {
  ModelLimits limits;
  double factor = 1, offset = 0;
};
struct DataConstraintLimitsData {
  bool hasInternal = false;
  ModelLimits internal;
  bool hasPhysical = false;
  ModelLimits physical;
};

void SetScaleLimitTexts(const CompuScaleLimitsData& scale, VCompuScaleReportData& data);
void SetConstraintLimitTexts(const DataConstraintLimitsData& constraint, VCompuScaleReportData& data);
void ReadLinearFactorAndOffset(const CompuScaleLimitsData& scale, VCompuScaleReportData& data);
// Derives the missing side; nothing when both or neither side are present. A factor of 0 gives
// no internal text (the conversion cannot be inverted).
void CompleteLinearRangeTexts(VCompuScaleReportData& data);
// Fills both records from a data constraint. A side the model gives keeps the model's own
// limits; only a missing side is derived from the other one.
void SetConstraintRangeTexts(const DataConstraintLimitsData& constraint, VRangeLimits& internal, VRangeLimits& physical,
                             const VLinearConversion& conversion);
QString PhysicalRangeTextFromInternal(const VLinearConversion& conversion, const VRangeLimits& internal);
// Whole numbers cut towards zero; empty for a factor of 0.
QString InternalRangeTextFromPhysical(const VLinearConversion& conversion, const VRangeLimits& physical);
