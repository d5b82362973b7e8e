// The report writer: data elements, calibration elements, inter-runnable variables and parameters with their types and scales.
#include "reporting/report_writer_reads.h"

using namespace report_model;

// ---- data elements, calibration elements, variables and parameters ----

// A limit without INTERVAL-TYPE is closed.
bool ReportLimitClosed(IElement* e, Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  // An invalid or null value means that the model gives no interval type, which counts as closed.
  // Only a value that is present and false opens the limit.
  return !v.isValid() || v.isNull() || v.toBool();
}

// Gives the one-line summary of a scaling, as opposed to ScaleEntriesOf, which lists every scale.
// Types other than category 12 get a result with all texts empty, not "None", so a reader can tell
// "not applicable" from "no scaling".
VReportScaling GetReportScaling(IElement* dataType) {
  VReportScaling r;
  // Only implementation value types carry a scaling: the first scale of their compu method.
  if (!dataType || RwCategory(dataType) != 12) return r;
  ComPtr<IElement> detail;
  bo::GetDetail(dataType, &detail);
  // The type's own compu method comes first, and its detail element is asked when the type has
  // none. The same order is used for constraints and base types further down.
  ComPtr<IElement> compu = RwRef(dataType, Prop::CompuMethod);
  if (!compu && detail) compu = RwRef(detail.Get(), Prop::CompuMethod);
  // The default for a type whose scale states no limits; it is replaced as soon as one limit is
  // given.
  r.rangeText = QStringLiteral("None");
  if (!compu) {
    r.scalingText = QStringLiteral("None");
    return r;
  }
  bool found = false;
  // The internal-to-physical conversion, then the physical-to-internal one, which wins.
  for (int direction : {1, 0}) {
    ComPtr<IElement> content;
    // A direction that cannot be read is taken as absent, not as an error. A failure to read the
    // scales of an existing direction does raise one.
    if (FAILED(bo::GetCompuContent(compu.Get(), direction, &content)) || !content) continue;
    ComPtr<ICollection> scales;
    ThrowIfFailed(bo::GetScales(content.Get(), &scales));
    const ElementList list = scales ? RwList(scales.Get()) : ElementList{};
    found = !list.empty() && list.front();
    if (!found) continue;
    IElement* scale = list.front().Get();
    r.factorText = QString::number(RwDouble(scale, Prop::Factor)).replace(u',', u'.');
    r.offsetText = QString::number(RwDouble(scale, Prop::Offset)).replace(u',', u'.');
    // The numbers are read back from the texts, so they have the precision that is shown. A factor
    // of 1/3 is printed with six significant digits as "0.333333", and 0.333333 is what later
    // conversions use.
    r.factor = r.factorText.toDouble();
    r.offset = r.offsetText.toDouble();
    const QString lower = RwText(scale, Prop::LowerLimit), upper = RwText(scale, Prop::UpperLimit);
    // One given limit is enough for a range. The other then appears as an empty text and as 0 in
    // the numeric field.
    if (!lower.isEmpty() || !upper.isEmpty()) {
      // An open limit is drawn with the bracket turned outwards: lower 0 closed and upper 255 open
      // give "[0, 255[".
      r.lowerBracket = ReportLimitClosed(scale, Prop::LowerClosed) ? QStringLiteral("[") : QStringLiteral("]");
      r.upperBracket = ReportLimitClosed(scale, Prop::UpperClosed) ? QStringLiteral("]") : QStringLiteral("[");
      r.lowerText = lower;
      r.upperText = upper;
      r.rangeText = r.lowerBracket + lower + QStringLiteral(", ") + upper + r.upperBracket;
      r.lower = lower.toDouble();
      r.upper = upper.toDouble();
    }
  }
  if (ComPtr<IElement> unit = RwRef(compu.Get(), Prop::Unit)) r.unitText = RwText(unit.Get(), Prop::DisplayName);
  // Factor 1 and offset 0 without a unit change nothing and are reported as "None". The same
  // factor and offset with the unit "km/h" give "Factor: 1, Offset: 0, Unit: km/h", as the unit is
  // worth showing.
  r.scalingText = found && !(r.factor == 1.0 && r.offset == 0.0 && r.unitText.isEmpty())
                      ? QStringLiteral("Factor: ") + r.factorText + QStringLiteral(", Offset: ") + r.offsetText +
                            QStringLiteral(", Unit: ") + r.unitText
                      : QStringLiteral("None");
  return r;
}

namespace {

// The range text of a data constraint's side ("internal [0, 255]"), physical winning when both
// are given; empty without constraint.
DataConstraintLimitsData ReadConstraintLimits(IElement* constraint) {
  // A null constraint gives a result with both presence flags unset. Callers rely on this and pass
  // the outcome of a lookup without testing it.
  DataConstraintLimitsData d;
  if (!constraint) return d;
  // The limits are read whether or not their side is present, so the texts mean something only
  // together with hasInternal or hasPhysical. Those flags have to be tested first.
  d.hasInternal = RwFlag(constraint, Prop::IntLimitsPresent);
  d.internal = {RwText(constraint, Prop::IntLowerLimit), RwText(constraint, Prop::IntUpperLimit),
                ReportLimitClosed(constraint, Prop::IntLowerIncluded), ReportLimitClosed(constraint, Prop::IntUpperIncluded),
                RwFlag(constraint, Prop::IntLowerInfinite), RwFlag(constraint, Prop::IntUpperInfinite)};
  d.hasPhysical = RwFlag(constraint, Prop::PhysLimitsPresent);
  d.physical = {RwText(constraint, Prop::PhysLowerLimit), RwText(constraint, Prop::PhysUpperLimit),
                ReportLimitClosed(constraint, Prop::PhysLowerIncluded), ReportLimitClosed(constraint, Prop::PhysUpperIncluded),
                RwFlag(constraint, Prop::PhysLowerInfinite), RwFlag(constraint, Prop::PhysUpperInfinite)};
  return d;
}

// Puts the prefix before the side's name: "limited " with a closed internal range from 0 to 255
// gives "limited internal [0, 255]". The result is empty when the constraint is null or gives
// neither side.
QString ConstraintRangeText(IElement* constraint, const char* prefix) {
  const DataConstraintLimitsData d = ReadConstraintLimits(constraint);
  if (!d.hasInternal && !d.hasPhysical) return {};
  VRangeLimits internal, physical;
  // A default conversion is enough here, because the text returned below belongs to a side that
  // the constraint itself gives, not to a derived one.
  SetConstraintRangeTexts(d, internal, physical, VLinearConversion{});
  const QString lead = QString::fromLatin1(prefix);
  if (d.hasPhysical) return lead + QStringLiteral("physical ") + physical.rangeText;
  return lead + QStringLiteral("internal ") + internal.rangeText;
}

// One compu scale of the element's data type, as the report lists it.
struct ScaleEntry {
  // All fields are texts ready for output. Those that do not apply to the kind of scale stay empty
  // and are written as empty attributes; kind is one of "Identical", "Text", "Bitfield" and
  // "Linear".
  QString name, compuMethod, category, direction, internalLimit, physicalLimit, bitmask, index, symbol, kind;
};

QString CompuCategoryText(int category) {
  // The model's category number is the index, so the order of the texts must not change. A number
  // outside 0 to 5 gives an empty text.
  static const char* const texts[] = {"Identical", "Linear", "ScaleLinear", "TextTable", "ScaleLinearTextTable",
                                      "BitfieldTextTable"};
  return category >= 0 && category < 6 ? QString::fromLatin1(texts[category]) : QString();
}

// A compu scale is named by its short label.
QString ScaleName(IElement* scale) {
  const QString label = RwText(scale, Prop::Label);
  return label.isEmpty() ? RwName(scale) : label;
}

// Describes a scale that maps a value, or a range of values, to a text.
void FillTextScale(IElement* scale, ScaleEntry* e) {
  e->name = ScaleName(scale);
  const QString lower = RwText(scale, Prop::LowerLimit), upper = RwText(scale, Prop::UpperLimit);
  // A single value is shown alone and a range in brackets: limits 3 and 3 give "3", limits 4 and 7
  // give "[4..7]". The comparison is made on integers, so "3" and "03" count as one value.
  e->index = lower.toLongLong() == upper.toLongLong() ? lower : u'[' + lower + QStringLiteral("..") + upper + u']';
  // The symbol is taken from the first source that has one: the constant text, then the scale's
  // symbol, then the name found above. It is empty only when the name is empty too.
  e->symbol = RwText(scale, Prop::ConstantText);
  if (e->symbol.isEmpty()) e->symbol = RwText(scale, Prop::Symbol);
  if (e->symbol.isEmpty()) e->symbol = e->name;
}

// Fills both the internal and the physical range of a linear scale. The model's limits belong to
// the side the conversion starts from, so the direction decides which side is given and which
// follows from factor and offset.
void FillLinearScale(IElement* scale, bool internalToPhysical, const QString& unit, ScaleEntry* e) {
  e->name = ScaleName(scale);
  VCompuScaleReportData data;
  data.unitText = unit;
  (internalToPhysical ? data.internalLimits : data.physicalLimits) = -1;
  CompuScaleLimitsData limits;
  limits.limits = {RwText(scale, Prop::LowerLimit), RwText(scale, Prop::UpperLimit), ReportLimitClosed(scale, Prop::LowerClosed),
                   ReportLimitClosed(scale, Prop::UpperClosed), RwFlag(scale, Prop::LowerUnbounded),
                   RwFlag(scale, Prop::UpperUnbounded)};
  limits.factor = RwDouble(scale, Prop::Factor);
  limits.offset = RwDouble(scale, Prop::Offset);
  // The three helpers work on the same data one after the other: limits, then factor and offset,
  // then the completed ranges. The range texts are read only after the last of them.
  SetScaleLimitTexts(limits, data);
  ReadLinearFactorAndOffset(limits, data);
  CompleteLinearRangeTexts(data);
  e->internalLimit = data.internalRangeText;
  e->physicalLimit = data.physicalRangeText;
}

// The entries of the compu method: for each direction that exists, its scales from the last to
// the first; one entry for an identical conversion, its limits those of the constraint.
std::vector<ScaleEntry> ScaleEntriesOf(IElement* compu, IElement* constraint, const QString& unit) {
  // The result's size decides how many entries the callers write. An empty result, as for a null
  // compu method, makes them write a single entry without scale attributes.
  std::vector<ScaleEntry> out;
  if (!compu) return out;
  // Zero is the identical conversion and also the fallback passed for a missing category.
  const int category = RwInt(compu, Prop::Category, 0);
  const QString name = RwName(compu);
  if (category == 0) {
    ScaleEntry e;
    e.compuMethod = name;
    e.category = CompuCategoryText(0);
    e.direction = QStringLiteral("IntToPhys");
    e.kind = QStringLiteral("Identical");
    const DataConstraintLimitsData limits = ReadConstraintLimits(constraint);
    // Limits are shown only if the constraint has an internal side. A constraint with a physical
    // side alone leaves both limit texts empty.
    if (limits.hasInternal) {
      VCompuScaleReportData data;
      data.unitText = unit;
      SetConstraintLimitTexts(limits, data);
      e.internalLimit = data.internalRangeText;
      // Internal and physical values are equal here, so the internal limits are used again with
      // the unit directly behind each: closed limits 0 and 255 with the unit "km/h" give "[0km/h,
      // 255km/h]".
      e.physicalLimit = data.internalLowerBracket + limits.internal.lowerText + unit + QStringLiteral(", ") +
                        limits.internal.upperText + unit + data.internalUpperBracket;
    }
    out.push_back(e);
    return out;
  }
  // Both directions are listed if both exist. Two scales from internal to physical and one the
  // other way give three entries, told apart by their direction text.
  for (int direction : {1, 0}) {
    ComPtr<IElement> content;
    if (FAILED(bo::GetCompuContent(compu, direction, &content)) || !content) continue;
    ComPtr<ICollection> scales;
    ThrowIfFailed(bo::GetScales(content.Get(), &scales));
    // An existing direction that hands out no scale collection is a model error here; an empty
    // collection is fine and adds no entry.
    if (!scales) ThrowIfFailed(E_POINTER);
    const ElementList list = RwList(scales.Get());
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      ScaleEntry e;
      e.compuMethod = name;
      e.category = CompuCategoryText(category);
      e.direction = direction == 1 ? QStringLiteral("IntToPhys") : QStringLiteral("PhysToInt");
      IElement* scale = it->Get();
      // An empty slot still gives an entry with the method's name, category and direction, so the
      // scale count matches the number of slots in the model.
      if (!scale) {
        out.push_back(e);
        continue;
      }
      // The limits are compared as texts, so "1" and "1.0" make a range.
      const bool range = RwText(scale, Prop::LowerLimit) != RwText(scale, Prop::UpperLimit);
      // Category 3 holds texts throughout, while category 4 mixes the two kinds scale by scale:
      // limits "255" and "255" make a text entry, "0" and "254" a linear one. Bitfields are
      // category 5, and whatever is left is treated as linear.
      if (category == 3 || (category == 4 && !range)) {
        e.kind = QStringLiteral("Text");
        FillTextScale(scale, &e);
      } else if (category == 5) {
        e.kind = QStringLiteral("Bitfield");
        e.name = ScaleName(scale);
        // The mask is reformatted as binary text; index and symbol are taken from the model as
        // they are.
        e.bitmask = QString::fromLatin1(FormatBinaryText(RwText(scale, Prop::Mask).toLatin1()));
        e.index = RwText(scale, Prop::LowerLimit);
        e.symbol = RwText(scale, Prop::ConstantText);
      } else {
        e.kind = QStringLiteral("Linear");
        FillLinearScale(scale, direction == 1, unit, &e);
      }
      out.push_back(e);
    }
  }
  return out;
}

// These attributes are added after the element's own ones, and only to entries that stand for a
// scale. An element without scales does not carry them at all.
void WriteScaleAttributes(mr::xml::Node e, const ScaleEntry& s) {
  Set(e, "CmpSclName", s.name);
  Set(e, "CompuM", s.compuMethod);
  Set(e, "CompuMCategory", s.category);
  Set(e, "CSclDirection", s.direction);
  Set(e, "CSclIntLimit", s.internalLimit);
  Set(e, "CSclPhysLimit", s.physicalLimit);
  Set(e, "CSclBitmask", s.bitmask);
  Set(e, "CSclElIndex", s.index);
  Set(e, "CSclElSymbol", s.symbol);
  Set(e, "CSclElCategory", s.kind);
}

// What every data element and calibration element entry carries about its data type.
struct ElementDetails {
  // A field that DescribeDataType or WriteDataElement does not set stays empty, and
  // WriteElementDetails writes it as an empty attribute. The fields therefore need no reset
  // between types as long as each element gets a fresh object.
  QString name, description, dtName, dtPrimitive, dtTypeRef, dtString, dtAbstrLvl, dtOccurr, dtBaseType, dtRange,
      deptRange, calibAcc, invalidVal, arrayDt, arrayDtPrim, arrayNumElem, arrayDtAbstrLvl, swAddrMethod;
  QString initVal, aliveTimeouts, queueLength, rxFilter, endToEnd, handleNeverRec, txAck, enableUpdate;
  std::vector<ScaleEntry> scales;
  QString axes[8];  // InAxX, InAxY, InAxZ, ValAxDT, InVarType, MinAxPts, MaxAxPts, DynReSize
};

// Runs parallel to the axes array, so the positions must agree. CharacteristicTableAxisTexts fills
// positions 0 to 3 and AxisInputTexts positions 4 to 7; both expect an array of eight.
const char* const kAxisAttributes[] = {"InAxX", "InAxY", "InAxZ", "ValAxDT", "InVarType", "MinAxPts", "MaxAxPts",
                                       "DynReSize"};

// The axes of a characteristic table or axis type (its own, or its detail's), in model order.
ElementList AxesOf(IElement* dataType) {
  // The detail is asked only when the type itself lists no axis; the two lists are not merged.
  // Without either, the list is empty.
  ElementList axes = RwChildren(dataType, kind::kAxis);
  if (axes.empty()) {
    ComPtr<IElement> detail;
    bo::GetDetail(dataType, &detail);
    if (detail) axes = RwChildren(detail.Get(), kind::kAxis);
  }
  return axes;
}

// "InAxX", "InAxY", "InAxZ": "---" without an axis of that index, "[individual]" for an axis of
// its own, else the shared axis type; "ValAxDT": the value axis data type.
void CharacteristicTableAxisTexts(IElement* dataType, QString* texts) {
  const ElementList axes = AxesOf(dataType);
  // Axes are found by their index property, not by their place in the list, and index 1 goes to
  // position 0. A table with axes 1 and 2 gets "---" at position 2. An axis without an index falls
  // back to 0 and matches none.
  for (int index = 1; index <= 3; ++index) {
    QString text = QStringLiteral("---");
    for (const ComPtr<IElement>& axis : axes) {
      if (!axis || RwInt(axis.Get(), Prop::AxisIndex, 0) != index) continue;
      text = RwFlag(axis.Get(), Prop::IndividualAxis) ? QStringLiteral("[individual]")
                                                       : RwName(RwRef(axis.Get(), Prop::SharedAxis).Get());
    }
    texts[index - 1] = text;
  }
  ComPtr<IElement> value = RwRef(dataType, Prop::ValueAxisType);
  // As with the compu method, the type's own value axis comes before that of its detail.
  if (!value) {
    ComPtr<IElement> detail;
    bo::GetDetail(dataType, &detail);
    value = RwRef(detail.Get(), Prop::ValueAxisType);
  }
  texts[3] = RwName(value.Get());
}

// "InVarType", "MinAxPts", "MaxAxPts", "DynReSize" of an axis type's first axis; false without one.
bool AxisInputTexts(IElement* dataType, QString* texts) {
  // Only the first axis is described. On false the texts are left untouched, so the caller's empty
  // strings remain.
  const ElementList axes = AxesOf(dataType);
  if (axes.empty() || !axes.front()) return false;
  IElement* axis = axes.front().Get();
  const int minimum = RwInt(axis, Prop::MinAxisPoints, 0), maximum = RwInt(axis, Prop::MaxAxisPoints, 0);
  texts[4] = RwName(RwRef(axis, Prop::DataType).Get());
  texts[5] = QString::number(minimum);
  texts[6] = QString::number(maximum);
  // The number of points can vary only if the bounds differ: 8 and 8 give "No", 2 and 16 give
  // "Yes".
  texts[7] = minimum == maximum ? QStringLiteral("No") : QStringLiteral("Yes");
  return true;
}

QString InvalidValueTextOf(IElement* dataType) {
  if (!dataType) return {};
  // The first specification is the one reported. A type without any, or a null type, gives an
  // empty text.
  ElementList specs = RwChildren(dataType, kind::kInvalidValueSpec);
  QString text;
  if (!specs.empty() && specs.front()) GetValueSpecificationText(specs.front().Get(), &text);
  return text;
}

// member: the description of a record or union member, which names an array's element type
// and an empty type reference its own way.
void DescribeDataType(IElement* element, IElement* dataType, ElementDetails* d, bool member = false) {
  // Fills the part of the details that depends on the data type. Name and kind texts are set for
  // every type; what follows depends on the category. Record and union types add nothing in the
  // switch, as their members are described one by one elsewhere.
  const int category = RwCategory(dataType);
  d->dtName = dataType ? RwName(dataType) : QStringLiteral("???");
  d->dtPrimitive = VReportUtils::GetCategoryText(category);
  VReportUtils::GetDataTypeKindTexts(category, &d->dtOccurr, &d->dtAbstrLvl);
  if (!dataType) return;
  d->invalidVal = InvalidValueTextOf(dataType);
  ComPtr<IElement> detail;
  bo::GetDetail(dataType, &detail);
  switch (category) {
    case 9:
    case 11:
    case 12: {
      ComPtr<IElement> typeConstraint = RwRef(dataType, Prop::DataConstraint);
      if (!typeConstraint && detail) typeConstraint = RwRef(detail.Get(), Prop::DataConstraint);
      // The range comes from the type's constraint, and "native" says that the type has none, so
      // the full range of its base type applies. A constraint that gives neither side leaves the
      // text empty.
      d->dtRange = typeConstraint ? ConstraintRangeText(typeConstraint.Get(), "") : QStringLiteral("native");
      // The element's own constraint narrows the type's range and is shown apart from it, for
      // example "limited internal [0, 100]" beside "internal [0, 255]".
      d->deptRange = ConstraintRangeText(RwRef(element, Prop::DataConstraint).Get(), "limited ");
      ComPtr<IElement> base = RwRef(dataType, Prop::BaseType);
      if (!base && detail) base = RwRef(detail.Get(), Prop::BaseType);
      d->dtBaseType = RwName(base.Get());
      ComPtr<IElement> compu = RwRef(dataType, Prop::CompuMethod);
      if (!compu && detail) compu = RwRef(detail.Get(), Prop::CompuMethod);
      ComPtr<IElement> unit = RwRef(compu.Get(), Prop::Unit);
      ComPtr<IElement> elementConstraint = RwRef(element, Prop::DataConstraint);
      // For the bounds of an identical conversion the element's constraint goes before the type's,
      // since it is the narrower statement about this element.
      d->scales = ScaleEntriesOf(compu.Get(), elementConstraint ? elementConstraint.Get() : typeConstraint.Get(),
                                 unit ? RwText(unit.Get(), Prop::DisplayName) : QString());
      break;
    }
    case 13:
    case 14: {
      ComPtr<IElement> elementType;
      if (detail) bo::GetArrayElementType(detail.Get(), &elementType);
      const int elementCategory = RwCategory(elementType.Get());
      QString unused;
      VReportUtils::GetDataTypeKindTexts(elementCategory, &d->arrayDt, &d->arrayDtAbstrLvl);
      // A member shows the name of the array's element type, replacing the kind text set above.
      // Its level follows from the array's own category, 13 or 14, and not from that of the
      // element type.
      if (member) {
        d->arrayDt = RwName(elementType.Get());
        d->arrayDtAbstrLvl = category == 13 ? QStringLiteral("ADT") : QStringLiteral("IDT");
      }
      d->arrayDtPrim = VReportUtils::GetCategoryText(elementCategory);
      ComPtr<IElement> arrayElement;
      if (detail) bo::GetArrayElement(detail.Get(), &arrayElement);
      // The size is read from the array element where there is one, and otherwise from the detail.
      // A missing size is shown as 0.
      d->arrayNumElem = QString::number(RwInt(arrayElement ? arrayElement.Get() : detail.Get(), Prop::ArraySize, 0));
      break;
    }
    case 17: {
      ComPtr<IElement> target = RwRef(detail ? detail.Get() : dataType, Prop::ReferencedType);
      d->dtTypeRef = target ? RwName(target.Get()) : member ? QStringLiteral("-") : QStringLiteral("???");
      break;
    }
    case 10: {
      if (!detail) break;
      // 0 is a fixed size and 1 a variable one. The fallback of -1 matches neither, so an unstated
      // size gives an empty text instead of a wrong claim.
      const int semantics = RwInt(detail.Get(), Prop::SizeSemantics, -1);
      if (semantics == 0)
        d->dtString = QStringLiteral("String with fixed size <") + QString::number(RwInt(detail.Get(), Prop::MaxTextSize, 0)) + u'>';
      else if (semantics == 1)
        d->dtString = QStringLiteral("String with variable size");
      break;
    }
    default:
      break;
  }
}

// Writes the same set of attributes for every element whatever its type, so the entries of a
// report can be read alike. Calibration and data elements share it and differ only in the fields
// that are filled.
void WriteElementDetails(mr::xml::Node e, const ElementDetails& d, const QString& portFullName,
                         const HyperlinkPatternSet& patterns) {
  AddTextElement(patterns, QStringLiteral("Description"), d.description, e);
  Set(e, "Name", d.name);
  Set(e, "PPTFullNameRef", portFullName);
  Set(e, "DTName", d.dtName);
  Set(e, "DTPrimitive", d.dtPrimitive);
  Set(e, "DTTypeRef", d.dtTypeRef);
  Set(e, "DTString", d.dtString);
  Set(e, "DTAbstrLvl", d.dtAbstrLvl);
  Set(e, "DTOccurr", d.dtOccurr);
  Set(e, "DTBaseType", d.dtBaseType);
  // The count is that of the whole type and is repeated on each entry: a type with three scales
  // gives three entries that each say 3.
  Set(e, "CountOfCompScl", int(d.scales.size()));
  Set(e, "DTRange", d.dtRange);
  Set(e, "DEPTRange", d.deptRange);
  Set(e, "Scaling", QString());
  Set(e, "ScalingRange", QString());
  Set(e, "PhysicalRange", QString());
  Set(e, "CalibAcc", d.calibAcc);
  Set(e, "InvalidVal", d.invalidVal);
  Set(e, "ArrayDT", d.arrayDt);
  Set(e, "ArrayDTPrim", d.arrayDtPrim);
  Set(e, "ArrayNumElem", d.arrayNumElem);
  Set(e, "ArrayDTAbstrLvl", d.arrayDtAbstrLvl);
  Set(e, "InitVal", d.initVal);
  Set(e, "AliveTimeouts", d.aliveTimeouts);
  Set(e, "QueueLength", d.queueLength);
  Set(e, "RxFilter", d.rxFilter);
  Set(e, "EndToEndProt", d.endToEnd);
  Set(e, "HandleNeverRec", d.handleNeverRec);
  Set(e, "TxAcknowledge", d.txAck);
  Set(e, "EnableUpdate", d.enableUpdate);
  for (int i = 0; i < 8; ++i) Set(e, kAxisAttributes[i], d.axes[i]);
  Set(e, "SwAddrMethod", d.swAddrMethod);
}

// The four kinds under which the model stores members of records and unions.
bool IsMemberKind(int type) {
  return type == kind::kApplicationRecordElement || type == kind::kImplementationRecordElement ||
         type == kind::kSubRecordElement || type == kind::kUnionElement;
}

// The members of a record or union data type, in model order.
ElementList MembersOf(IElement* dataType) {
  ComPtr<IElement> detail;
  bo::GetDetail(dataType, &detail);
  ComPtr<ICollection> members;
  // A type without a detail has no members to ask for, while a failed read of an existing detail
  // raises an error.
  if (detail) ThrowIfFailed(bo::GetMembers(detail.Get(), &members));
  ElementList out;
  // Null children and other kinds are dropped here, so the callers may use each member without
  // testing it.
  for (const ComPtr<IElement>& m : RwList(members.Get()))
    if (m && IsMemberKind(RwType(m.Get()))) out.push_back(m);
  return out;
}

void WriteRecordElementAttributes(mr::xml::Node e, const ElementDetails& m, const VReportScaling& scaling,
                                  const QString& initValue, const ScaleEntry& s) {
  // Two sources describe the scaling: scaling is the one-line summary of the member's type, and s
  // is the single compu scale this entry stands for. initValue is the initial value of the whole
  // data element, not a part cut out for the member.
  Set(e, "RecElShortName", m.name);
  Set(e, "RecElScaling", scaling.scalingText);
  Set(e, "RecElScaledRange", scaling.rangeText);
  Set(e, "RecElDTPrim", m.dtPrimitive);
  Set(e, "RecElDTTypeRef", m.dtTypeRef);
  Set(e, "RecElDTString", m.dtString);
  Set(e, "RecElDTBaseType", m.dtBaseType);
  Set(e, "RecElInitVal", initValue);
  Set(e, "RecElInvalidVal", QStringLiteral("None"));
  Set(e, "RecElDTName", m.dtName);
  Set(e, "RecElDTRange", m.dtRange);
  Set(e, "RecElDEPTRange", m.deptRange);
  Set(e, "RecElDTOccurr", m.dtOccurr);
  Set(e, "RecElDTAbstrLvl", m.dtAbstrLvl);
  Set(e, "RecElCountOfScl", int(m.scales.size()));
  Set(e, "RecElArrayDTAbstrLvl", m.arrayDtAbstrLvl);
  Set(e, "RecElArrayDT", m.arrayDt);
  Set(e, "RecElArrayDTPrim", m.arrayDtPrim);
  Set(e, "RecElArrayNumElem", m.arrayNumElem);
  Set(e, "RecElCmpSclName", s.name);
  Set(e, "RecElCompuM", s.compuMethod);
  Set(e, "RecElCompuMCategory", s.category);
  Set(e, "RecElCSclDirection", s.direction);
  Set(e, "RecElCSclIntLimit", s.internalLimit);
  Set(e, "RecElCSclPhysLimit", s.physicalLimit);
  Set(e, "RecElCSclBitmask", s.bitmask);
  Set(e, "RecElCSclElIndex", s.index);
  Set(e, "RecElCSclElSymbol", s.symbol);
  Set(e, "RecElCSclElCategory", s.kind);
}

// One level down: an element of a record element that is itself a record.
void WriteInnerRecordElementAttributes(mr::xml::Node e, const ElementDetails& m, const VReportScaling& scaling,
                                       const QString& initValue, const ScaleEntry& s) {
  // Goes onto the same node as the attributes of the enclosing record element, which is why the
  // names have a prefix of their own. The invalid value is the member's own at this level, and the
  // limited range is left empty.
  Set(e, "RecEl_Inner_01_ShortName", m.name);
  Set(e, "RecEl_Inner_01_Scaling", scaling.scalingText);
  Set(e, "RecEl_Inner_01_ScaledRange", scaling.rangeText);
  Set(e, "RecEl_Inner_01_DTPrim", m.dtPrimitive);
  Set(e, "RecEl_Inner_01_DTTypeRef", m.dtTypeRef);
  Set(e, "RecEl_Inner_01_DTString", m.dtString);
  Set(e, "RecEl_Inner_01_InvalidVal", m.invalidVal);
  Set(e, "RecEl_Inner_01_InitVal", initValue);
  Set(e, "RecEl_Inner_01_DTName", m.dtName);
  Set(e, "RecEl_Inner_01_DTRange", m.dtRange);
  Set(e, "RecEl_Inner_01_DEPTRange", QString());
  Set(e, "RecEl_Inner_01_DTOccurr", m.dtOccurr);
  Set(e, "RecEl_Inner_01_DTAbstrLvl", m.dtAbstrLvl);
  Set(e, "RecEl_Inner_01_CountOfScl", int(m.scales.size()));
  Set(e, "RecEl_Inner_01_ArrayDTAbstrLvl", m.arrayDtAbstrLvl);
  Set(e, "RecEl_Inner_01_ArrayDT", m.arrayDt);
  Set(e, "RecEl_Inner_01_ArrayDTPrim", m.arrayDtPrim);
  Set(e, "RecEl_Inner_01_ArrayNumElem", m.arrayNumElem);
  Set(e, "RecEl_Inner_01_CmpSclName", s.name);
  Set(e, "RecEl_Inner_01_CompuM", s.compuMethod);
  Set(e, "RecEl_Inner_01_CompuMCategory", s.category);
  Set(e, "RecEl_Inner_01_CSclDirection", s.direction);
  Set(e, "RecEl_Inner_01_CSclIntLimit", s.internalLimit);
  Set(e, "RecEl_Inner_01_CSclPhysLimit", s.physicalLimit);
  Set(e, "RecEl_Inner_01_CSclBitmask", s.bitmask);
  Set(e, "RecEl_Inner_01_CSclElIndex", s.index);
  Set(e, "RecEl_Inner_01_CSclElSymbol", s.symbol);
  Set(e, "RecEl_Inner_01_CSclElCategory", s.kind);
}

void WriteUnionElementAttributes(mr::xml::Node e, const ElementDetails& m, const QString& initValue,
                                 const ScaleEntry& s) {
  // Union members carry no scaling summary; their scaling is told by the compu scale attributes
  // alone.
  Set(e, "UnionEl_ShortName", m.name);
  Set(e, "UnionEl_DTPrim", m.dtPrimitive);
  Set(e, "UnionEl_InitVal", initValue);
  Set(e, "UnionEl_DTName", m.dtName);
  Set(e, "UnionEl_DTAbstrLvl", m.dtAbstrLvl);
  Set(e, "UnionEl_DTOccurr", m.dtOccurr);
  Set(e, "UnionEl_DTBaseType", m.dtBaseType);
  Set(e, "UnionEl_DTRange", m.dtRange);
  Set(e, "UnionEl_DEPTRange", m.deptRange);
  Set(e, "UnionEl_CountOfCScl", int(m.scales.size()));
  Set(e, "UnionEl_CompuM", s.compuMethod);
  Set(e, "UnionEl_CompuMCateory", s.category);
  Set(e, "UnionEl_CSclIntLimit", s.internalLimit);
  Set(e, "UnionEl_CSclPhysLimit", s.physicalLimit);
  Set(e, "UnionEl_CSclElIndex", s.index);
  Set(e, "UnionEl_CSclElSymbol", s.symbol);
  Set(e, "UnionEl_CSclDirection", s.direction);
  Set(e, "UnionEl_CSclElCategory", s.kind);
  Set(e, "UnionEl_CSclBitmask", s.bitmask);
  Set(e, "UnionEl_ArrayDTAbstrLvl", m.arrayDtAbstrLvl);
  Set(e, "UnionEl_ArrayDT", m.arrayDt);
  Set(e, "UnionEl_ArrayNumElem", m.arrayNumElem);
  Set(e, "UnionEl_TypeReference", m.dtTypeRef);
}

// The entries of one member: one per compu scale entry of the member, or one without a scale.
// Each repeats the data element's own attributes; write adds the member's.
void WriteMemberScaleEntries(const HyperlinkPatternSet& patterns, const QString& name, const ElementDetails& d,
                             const QString& portFullName, const std::vector<ScaleEntry>& scales, mr::xml::Node parent,
                             const std::function<void(mr::xml::Node, const ScaleEntry&)>& write) {
  // A member without scales gets one blank scale, so the loop runs once and the member still
  // appears in the report.
  const std::vector<ScaleEntry> entries = scales.empty() ? std::vector<ScaleEntry>{ScaleEntry{}} : scales;
  for (const ScaleEntry& scale : entries) {
    mr::xml::Node e = parent.AppendElement(name);
    WriteElementDetails(e, d, portFullName, patterns);
    // Here the general scale attributes of the entry describe the member's scale, as a record or
    // union has none of its own. Without scales they are left out, while write still gets the
    // blank scale and sets the member's attributes to empty texts.
    if (!scales.empty()) WriteScaleAttributes(e, scale);
    write(e, scale);
  }
}

// May answer null without an error, and the callers differ in what they make of it: records raise
// one, unions skip the member.
ComPtr<IElement> MemberTypeOf(IElement* member) {
  ComPtr<IElement> type;
  ThrowIfFailed(bo::GetMemberType(member, &type));
  return type;
}

// A record data element: one entry per record element (and per compu scale of it); a record
// element that is a record itself gives one entry per element of that inner record instead.
// Deeper records are named, not walked.
void WriteRecordEntries(const HyperlinkPatternSet& patterns, const QString& name, IElement* element,
                        IElement* dataType, const ElementDetails& d, const QString& portFullName, mr::xml::Node parent) {
  // Take a record with a member A that has two scales and a member B that is a record of X and Y
  // without scales. A gives two entries and B one for each of X and Y, four in all; B has no entry
  // of its own.
  for (const ComPtr<IElement>& member : MembersOf(dataType)) {
    ComPtr<IElement> type = MemberTypeOf(member.Get());
    if (!type) ThrowIfFailed(E_POINTER);
    ElementDetails m;
    m.name = RwName(member.Get());
    // The data element is passed along with the member's type, so its constraint shows up as the
    // member's limited range.
    DescribeDataType(element, type.Get(), &m, true);
    const VReportScaling scaling = GetReportScaling(type.Get());
    const int category = RwCategory(type.Get());
    // Categories 15 and 16 are the two record kinds. All else, a union inside the record included,
    // is written as a plain member.
    if (category != 15 && category != 16) {
      WriteMemberScaleEntries(patterns, name, d, portFullName, m.scales, parent,
                              [&](mr::xml::Node e, const ScaleEntry& s) {
                                WriteRecordElementAttributes(e, m, scaling, d.initVal, s);
                              });
      continue;
    }
    // An inner record without members leaves no entry at all, since there is none for B itself.
    for (const ComPtr<IElement>& innerMember : MembersOf(type.Get())) {
      ComPtr<IElement> innerType = MemberTypeOf(innerMember.Get());
      if (!innerType) ThrowIfFailed(E_POINTER);
      ElementDetails inner;
      inner.name = RwName(innerMember.Get());
      // The inner level has no range of the data element's own constraint.
      DescribeDataType(nullptr, innerType.Get(), &inner, true);
      // Only on this level is an unresolved reference spelled "-unknown-"; the outer level keeps
      // "-".
      if (RwCategory(innerType.Get()) == 17 && inner.dtTypeRef == u"-") inner.dtTypeRef = QStringLiteral("-unknown-");
      const VReportScaling innerScaling = GetReportScaling(innerType.Get());
      WriteMemberScaleEntries(patterns, name, d, portFullName, inner.scales, parent,
                              [&](mr::xml::Node e, const ScaleEntry& s) {
                                // The outer member is a record and has no scale, so its scale
                                // attributes are filled with blanks. The scale s belongs to the
                                // inner member and goes into the inner attributes.
                                WriteRecordElementAttributes(e, m, scaling, d.initVal, ScaleEntry{});
                                WriteInnerRecordElementAttributes(e, inner, innerScaling, d.initVal, s);
                              });
    }
  }
}

// The range texts of a data constraint's two sides (without unit, as every range of an entry),
// the missing one derived through the type's scaling.
void ConstraintSides(IElement* constraint, const VReportScaling& scaling, DataConstraintLimitsData* limits,
                     VRangeLimits* internal, VRangeLimits* physical) {
  *limits = ReadConstraintLimits(constraint);
  // Without either side the two range texts are left as they were. The caller has to pass fresh
  // ones or clear them first.
  if (!limits->hasInternal && !limits->hasPhysical) return;
  VLinearConversion conversion;
  // An empty factor text means that no scale was found, and the numeric field is then 0. Using 0
  // would map every limit to the same value, so 1 is taken, which with the offset of 0 leaves
  // values unchanged.
  conversion.factor = scaling.factorText.isEmpty() ? 1.0 : scaling.factor;
  conversion.offset = scaling.offset;
  SetConstraintRangeTexts(*limits, *internal, *physical, conversion);
}

// A union member as the report describes it: arrays, type references and implementation
// value types say more; the element's own constraint gives the member's limited range, the
// type's constraint its range (internal winning) and the bounds of its compu scales.
void DescribeUnionMember(IElement* element, IElement* type, ElementDetails* m) {
  // Name and kind texts are set for every member type. Beyond that only categories 14, 17 and 12
  // add something, a smaller set than DescribeDataType handles for elements and record members.
  const int category = RwCategory(type);
  m->dtName = RwName(type);
  m->dtPrimitive = VReportUtils::GetCategoryText(category);
  VReportUtils::GetDataTypeKindTexts(category, &m->dtOccurr, &m->dtAbstrLvl);
  ComPtr<IElement> detail;
  bo::GetDetail(type, &detail);
  switch (category) {
    case 14: {
      m->arrayDtAbstrLvl = QStringLiteral("IDT");
      // An array without a detail raises an error here, because both its element type and its size
      // are read from there.
      if (!detail) ThrowIfFailed(E_POINTER);
      ComPtr<IElement> elementType;
      bo::GetArrayElementType(detail.Get(), &elementType);
      m->arrayDt = RwName(elementType.Get());
      ComPtr<IElement> arrayElement;
      bo::GetArrayElement(detail.Get(), &arrayElement);
      m->arrayNumElem = QString::number(RwInt(arrayElement ? arrayElement.Get() : detail.Get(), Prop::ArraySize, 0));
      break;
    }
    case 17: {
      ComPtr<IElement> target = RwRef(detail ? detail.Get() : type, Prop::ReferencedType);
      m->dtTypeRef = target ? RwName(target.Get()) : QStringLiteral("-");
      break;
    }
    case 12: {
      const VReportScaling scaling = GetReportScaling(type);
      // Looks a reference up on the type first and then on its detail; it serves the base type,
      // the constraint and the compu method alike.
      const auto ref = [&](Prop p) {
        ComPtr<IElement> r = RwRef(type, p);
        if (!r && detail) r = RwRef(detail.Get(), p);
        return r;
      };
      m->dtBaseType = RwName(ref(Prop::BaseType).Get());
      DataConstraintLimitsData limits;
      VRangeLimits internal, physical;
      ConstraintSides(RwRef(element, Prop::DataConstraint).Get(), scaling, &limits, &internal, &physical);
      // For the element's constraint the physical side wins, giving for example "physical limited
      // [0, 100]". For the type's own constraint further down it is the internal side.
      if (limits.hasPhysical) m->deptRange = QStringLiteral("physical limited ") + physical.rangeText;
      else if (limits.hasInternal) m->deptRange = QStringLiteral("internal limited ") + internal.rangeText;
      const ComPtr<IElement> typeConstraint = ref(Prop::DataConstraint);
      limits = {};
      // The range texts still hold the element's values, and ConstraintSides does not touch them
      // when the type's constraint has no side, so they are cleared before they are used again.
      internal = physical = {};
      ConstraintSides(typeConstraint.Get(), scaling, &limits, &internal, &physical);
      // "native" stands for a type without a constraint. A constraint that gives neither side
      // leaves the range empty.
      if (!typeConstraint) m->dtRange = QStringLiteral("native");
      else if (limits.hasInternal) m->dtRange = QStringLiteral("internal ") + internal.rangeText;
      else if (limits.hasPhysical) m->dtRange = QStringLiteral("physical ") + physical.rangeText;
      const ComPtr<IElement> compu = ref(Prop::CompuMethod);
      const ComPtr<IElement> unit = RwRef(compu.Get(), Prop::Unit);
      // The bounds come from the type's constraint alone; the element's constraint, which
      // DescribeDataType prefers here, has already gone into the limited range.
      m->scales = ScaleEntriesOf(compu.Get(), typeConstraint.Get(), unit ? RwText(unit.Get(), Prop::DisplayName) : QString());
      break;
    }
    default:
      break;
  }
}

// A union data element: one entry per member (and per compu scale of the member).
void WriteUnionEntries(const HyperlinkPatternSet& patterns, const QString& name, IElement* element,
                       IElement* dataType, const ElementDetails& d, const QString& portFullName, mr::xml::Node parent) {
  for (const ComPtr<IElement>& member : MembersOf(dataType)) {
    ComPtr<IElement> type = MemberTypeOf(member.Get());
    // A member without a type is left out and the others are still written, unlike in a record.
    if (!type) continue;
    ElementDetails m;
    m.name = RwName(member.Get());
    DescribeUnionMember(element, type.Get(), &m);
    WriteMemberScaleEntries(patterns, name, d, portFullName, m.scales, parent,
                            [&](mr::xml::Node e, const ScaleEntry& s) { WriteUnionElementAttributes(e, m, d.initVal, s); });
  }
}

// What an inter-runnable variable's or a calibration parameter's entry starts with: its data
// type, the type's kind texts and the initial value ("None" when it has none).
struct TypedValueHead {
  // Valid only after ReadTypedValueHead has answered true; before that the type may be null and
  // the texts empty.
  ComPtr<IElement> dataType;
  int category = 0;
  QString occurrence, level, init;
};

// False (nothing to write) for a missing element, one without a data type or one whose type is
// of a kind the report does not describe.
bool ReadTypedValueHead(IElement* owner, TypedValueHead* h) {
  if (!owner) return false;
  h->dataType = RwRef(owner, Prop::DataType);
  if (!h->dataType) return false;
  h->category = RwCategory(h->dataType.Get());
  // Here the answer of the kind lookup acts as a filter: a category it does not know keeps the
  // variable or parameter out of the report. The element descriptions above call the same lookup
  // and ignore its answer.
  if (!VReportUtils::GetDataTypeKindTexts(h->category, &h->occurrence, &h->level)) return false;
  h->init = RwInitValueText(owner);
  if (h->init.isEmpty()) h->init = QStringLiteral("None");
  return true;
}

// Appends the entry with the description and the attributes both kinds write first.
mr::xml::Node AppendTypedValueEntry(const HyperlinkPatternSet& patterns, const char* tag, IElement* owner,
                                    const TypedValueHead& h, mr::xml::Node parent, const QString& fullName) {
  // Expects a head that was read successfully. The callers add their own attributes to the node
  // that is returned, so the shared ones come first in both kinds of entry.
  mr::xml::Node e = parent.AppendElement(QString::fromLatin1(tag));
  AddTextElement(patterns, QStringLiteral("Description"), RwDescription(owner), e);
  Set(e, "Name", RwName(owner));
  Set(e, "SWCFullQualifiedName", fullName);
  Set(e, "DTAbstrLvl", h.level);
  Set(e, "DTOccurr", h.occurrence);
  Set(e, "DataType", RwName(h.dataType.Get()));
  return e;
}
}  // namespace

// Collects everything into one ElementDetails first and then chooses how many entries to write:
// one per member for records and unions, one per compu scale for scaled types, one otherwise.
void VReportingXmlWriter::WriteDataElement(const QString& portFullName, IElement* comSpec, Node parent,
                                           bool calibration) {
  if (!comSpec) return;
  ComPtr<IElement> element = RwRef(comSpec, Prop::AccessedElement);
  if (!element) return;
  ComPtr<IElement> dataType = RwRef(element.Get(), Prop::DataType);
  ElementDetails d;
  d.name = RwName(element.Get());
  d.description = RwDescription(element.Get());
  DescribeDataType(element.Get(), dataType.Get(), &d);
  // The initial value belongs to the com spec, so the same element can show different values on
  // different ports.
  d.initVal = RwInitValueText(comSpec);
  if (calibration) {
    d.calibAcc = VReportUtils::GetAccessText(RwInt(element.Get(), Prop::CalibrationAccess));
    d.swAddrMethod = RwName(RwRef(element.Get(), Prop::AddressingMethod).Get());
    // Timeouts, filter, acknowledge and the other communication fields do not apply to calibration
    // elements and remain empty; the queue length shows "-" as for an unqueued data element.
    d.queueLength = QStringLiteral("-");
  } else {
    const bool queued = RwFlag(element.Get(), Prop::Queued);
    // Queued elements are reported as not accessible whatever the model says about their
    // calibration access.
    d.calibAcc = queued ? QStringLiteral("Not Accessible")
                        : VReportUtils::GetAccessText(RwInt(element.Get(), Prop::CalibrationAccess));
    const QString alive = RwText(comSpec, Prop::AliveTimeout);
    d.aliveTimeouts = alive + QStringLiteral(" s");
    // The length is read only for queued elements, and a queued element without one shows 0.
    d.queueLength = queued ? QString::number(RwInt(comSpec, Prop::QueueLength, 0)) : QStringLiteral("-");
    d.rxFilter = VReportUtils::GetFilterText(RwInt(comSpec, Prop::ReceiveFilter, 0));
    d.endToEnd = YesNo(RwFlag(comSpec, Prop::UsesEndToEndProtection));
    d.handleNeverRec = YesNo(RwFlag(comSpec, Prop::HandleNeverReceived));
    if (RwFlag(comSpec, Prop::TransmissionAcknowledge)) {
      int count = 0, unit = kTimeUnitSeconds;
      // The timeout is stored in seconds and split into a whole count and a unit for display. The
      // unit text follows the count directly, without a space.
      SplitSecondsToTimeUnit(RwDouble(comSpec, Prop::TransmissionAcknowledgeTimeout), &count, &unit);
      d.txAck = QStringLiteral("Yes, Timeout ") + QString::number(count) + VReportUtils::GetTimeUnitText(unit);
    } else {
      d.txAck = QStringLiteral("No");
    }
    d.enableUpdate = YesNo(RwFlag(comSpec, Prop::EnableUpdate));
  }
  const QString name = calibration ? QStringLiteral("CalibElement") : QStringLiteral("DataElement");
  const int category = RwCategory(dataType.Get());
  // Tables (category 21) fill the first four axis texts and axis types (category 20) the last
  // four. For data elements all eight stay empty but are still written as attributes.
  if (calibration && category == 21) CharacteristicTableAxisTexts(dataType.Get(), d.axes);
  if (calibration && category == 20) AxisInputTexts(dataType.Get(), d.axes);
  // Records and unions write their entries themselves, each repeating d, and must not reach the
  // code below, which would add a further entry without a member. One without members therefore
  // gives no entry.
  if (category == 15 || category == 16 || category == 19) {
    if (category == 19) WriteUnionEntries(patterns_, name, element.Get(), dataType.Get(), d, portFullName, parent);
    else WriteRecordEntries(patterns_, name, element.Get(), dataType.Get(), d, portFullName, parent);
    return;
  }
  if (d.scales.empty()) {
    WriteElementDetails(parent.AppendElement(name), d, portFullName, patterns_);
    return;
  }
  // One entry per compu scale of the data type, each with the element's own attributes.
  for (const ScaleEntry& scale : d.scales) {
    // A type with three scales gives three elements of the same name and with the same attributes,
    // which differ just in those of the scale.
    Node e = parent.AppendElement(name);
    WriteElementDetails(e, d, portFullName, patterns_);
    WriteScaleAttributes(e, scale);
  }
}

void VReportingXmlWriter::WriteInterRunnableVariable(IElement* variable, Node parent, const QString& fullName) {
  TypedValueHead h;
  // Checked before anything is appended, so a variable that is not described leaves no empty
  // element behind.
  if (!ReadTypedValueHead(variable, &h)) return;
  Node e = AppendTypedValueEntry(patterns_, "InterRunnableVarible", variable, h, parent, fullName);
  Set(e, "DataTypePrim", VReportUtils::GetCategoryText(h.category));
  Set(e, "Range", QStringLiteral(", "));
  // Variables show the one-line summary of the scaling, not an entry per scale as data elements
  // do.
  Set(e, "Scaling", GetReportScaling(h.dataType.Get()).scalingText);
  Set(e, "CalibAccess", VReportUtils::GetAccessText(RwInt(variable, Prop::CalibrationAccess)));
  Set(e, "InitVal", h.init);
  Set(e, "InvalidVal", QStringLiteral("None"));
  Set(e, "Communication", VReportUtils::GetCommunicationText(RwInt(variable, Prop::VariableCommunication)));
}

void VReportingXmlWriter::WriteCalibrationParameter(IElement* parameter, Node parent, const QString& fullName) {
  TypedValueHead h;
  // The same test as for variables, again ahead of the first append. A parameter left out here is
  // still part of the NumCalibParams count, which WriteComponentTypeLists takes from the model's
  // list.
  if (!ReadTypedValueHead(parameter, &h)) return;
  const int category = h.category;
  const ComPtr<IElement>& dataType = h.dataType;
  Node e = AppendTypedValueEntry(patterns_, "CalibrationParameter", parameter, h, parent, fullName);
  Set(e, "DataTypePrimitive", VReportUtils::GetCategoryText(category));
  Set(e, "InitVal", h.init);
  Set(e, "InvalidVal", QStringLiteral("None"));
  Set(e, "Scope", VReportUtils::GetScopeText(RwInt(parameter, Prop::ParameterScope)));
  Set(e, "CalibAccess", VReportUtils::GetAccessText(RwInt(parameter, Prop::CalibrationAccess)));
  Set(e, "Range", QStringLiteral(", "));
  Set(e, "Scaling", GetReportScaling(dataType.Get()).scalingText);
  Set(e, "SwAddrMethod", RwName(RwRef(parameter, Prop::AddressingMethod).Get()));
  // Sized for all eight positions, because the two helpers write to fixed places in the shared
  // layout, each to its own half.
  QString axes[8];
  if (category == 21) {
    CharacteristicTableAxisTexts(dataType.Get(), axes);
    // Unlike data and calibration elements, parameters carry just the axis attributes that fit
    // their category: positions 0 to 3 for a table, 4 to 7 for an axis type. An axis type without
    // an axis, like any other category, gets none.
    for (int i = 0; i < 4; ++i) Set(e, kAxisAttributes[i], axes[i]);
  } else if (category == 20 && AxisInputTexts(dataType.Get(), axes)) {
    for (int i = 4; i < 8; ++i) Set(e, kAxisAttributes[i], axes[i]);
  }
}
