/*
 * Loads, checks and stores a compu method with its unit, display format, default values and
 * scales. Load picks by category among three scale lists, one per direction and one for bitfield
 * scales; edits work on these lists, Validate answers the control to focus or -1, and Store brings
 * the model in line with them. A scale's position is the key throughout: the list operations find
 * and renumber by it, and ReconcileScales orders the model's scales by it. Most values are written
 * only where model and dialog differ, so untouched ones keep their spelling.
 */
#include "dialogs/compu/compu_method_data.h"

#include <QLocale>
#include <QMap>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/bo/identity.h"
#include "core/constants/patterns.h"
#include "core/object/workspace_access.h"
#include "dialogs/datatypes/display_format.h"
#include "dialogs/compu/bitfield_texts.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/framework/number_edits.h"
#include "platform/objsrv/roles.h"
#include "ui/ui_strings.h"
#include "dialogs/framework/dialog_element_lists.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/element_reads.h"
#include "dialogs/framework/rename_checks.h"

using namespace model_names;
using mr::objsrv::ICompuMethod;
using mr::objsrv::ICompuScale;
using mr::objsrv::IModelService;

namespace {

// Controls the messages send the user to.
constexpr int kNameEdit = 6783;
constexpr int kDisplayFormatEdit = 6786;
constexpr int kCategoryCombo = 6812;
constexpr int kUnitEdit = 16016;
constexpr int kSelectUnit = 16095;
constexpr int kCreateUnit = 16583;
constexpr int kUnitProperties = 16582;
constexpr int kNewScale = 16087;
constexpr int kDeleteScale = 16089;
constexpr int kMoveUp = 16268;
constexpr int kMoveDown = 16282;
// The scale list of the scales pages: where limit and identifier failures are shown.
constexpr int kScaleList = 16190;
// Controls of the compu scale page.
constexpr int kLabelEdit = 6791;
constexpr int kSymbolEdit = 6819;
constexpr int kConstantEdit = 6817;
constexpr int kMinimumEdit = 14627;
constexpr int kMinusInfCheck = 14657;
constexpr int kMaximumEdit = 14633;
constexpr int kPlusInfCheck = 14658;
constexpr int kRangeCombo = 14630;
constexpr int kFactorEdit = 14635;
constexpr int kOffsetEdit = 14637;
// Controls of the bitfield scale page.
constexpr int kBitfieldSymbol = 7109;
constexpr int kBitfieldConstant = 7110;
constexpr int kBitfieldLabel = 7107;
constexpr int kMaskEdit = 6793;
constexpr int kBitListEdit = 6794;
constexpr int kDecimalEdit = 6795;
constexpr int kValueInRangeEdit = 6797;
constexpr int kValueBinaryEdit = 6798;

// A property the model lacks reads as empty text here and as false or 0 in the next two helpers,
// so none of them can tell absent from empty.
QString TextProp(IElement* e, Prop p) { return ReadPropertyValue(e, p).toString(); }
bool BoolProp(IElement* e, Prop p) { return ReadPropertyValue(e, p).toBool(); }
double DoubleProp(IElement* e, Prop p) { return ReadPropertyValue(e, p).toDouble(); }
// An absent number reads as -1, so that it cannot pass for a direction or position of 0.
int IntProp(IElement* e, Prop p) {
  const QVariant v = ReadPropertyValue(e, p);
  return v.isNull() ? -1 : v.toInt();
}
// Texts are written when they differ code unit by code unit; an empty text removes the value.
void StoreCompuText(IElement* e, Prop p, const QString& value) {
  if (QString::compare(TextProp(e, p), value, Qt::CaseSensitive) == 0) return;
  ThrowIfFailed(e->SetProperty(p, value.isEmpty() ? QVariant() : QVariant(value)));
}
// absentMeans is the value an absent property stands for. With true, a limit without a closed flag
// counts as closed, and storing closed then writes nothing.
void StoreBool(IElement* e, Prop p, bool value, bool absentMeans) {
  const QVariant v = ReadPropertyValue(e, p);
  const bool current = v.isNull() ? absentMeans : v.toBool();
  if (current != value) ThrowIfFailed(e->SetProperty(p, value));
}
void StoreDouble(IElement* e, Prop p, double value) {
  // Numbers no more than 1e-7 apart count as equal, so rounding on the way through the edit does
  // not touch the model.
  if (std::fabs(DoubleProp(e, p) - value) > 1e-7) ThrowIfFailed(e->SetProperty(p, value));
}

// An unsigned integer as AUTOSAR writes it: decimal, "0x" hexadecimal, "0b" binary or octal with
// a leading 0.
bool ReadModelInteger(const QString& text, quint64* value) {
  // Callers must test the result: on false *value is either untouched or 0.
  const QString t = text.trimmed();
  if (t.isEmpty() || t.startsWith(u'-')) return false;
  bool ok = false;
  // Binary is split off and read in base 2; base 0 then applies the C prefixes. "0b101" gives 5,
  // "0x1F" gives 31 and "010" gives 8.
  if (t.startsWith(QLatin1String("0b"), Qt::CaseInsensitive))
    *value = t.mid(2).toULongLong(&ok, 2);
  else
    *value = t.toULongLong(&ok, 0);
  return ok;
}

// A finite number that the C conversion reads whole (the locale plays no part).
bool ReadDecimalNumber(const QString& text, double* value) { return IsLimitNumber(text, value) && std::isfinite(*value); }

// A limit text the model can hold: a decimal number, or a number as AUTOSAR writes it
// ("0x1F", "0b101", "INF").
bool IsScaleLimitText(const QString& text) {
  double value = 0;
  // The text NaN in any letter case never reaches the pattern, so the pattern cannot admit it.
  return IsLimitNumber(text, &value) ||
         (QString::compare(text, QLatin1String("NaN"), Qt::CaseInsensitive) != 0 &&
          MatchesWholeText(kAnchoredNumberPattern, true, text));
}

// The scales of a list in the order of their positions.
std::vector<VCompuScaleCommon*> SortedByPosition(const VCompuScaleList& list) {
  // The pointers belong to the list's scales and are valid only while the list keeps them. Scales
  // of equal position stay in list order.
  std::vector<VCompuScaleCommon*> sorted;
  for (const auto& s : list) sorted.push_back(s.Get());
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto* a, const auto* b) { return a->GetPosition() < b->GetPosition(); });
  return sorted;
}

}  // namespace

namespace compu {
// CategoryTexts lists the display texts in this order, so moving an entry here moves it there as
// well.
const VEnumEntry kCategoryValues[6] = {
    {kIdentical, "IDENTICAL", "Identical"},
    {kLinear, "LINEAR", "Linear"},
    {kScaleLinear, "SCALE_LINEAR", "Scale-Linear"},
    {kTextTable, "TEXTTABLE", "TextTable"},
    {kScaleLinearAndTextTable, "SCALE_LINEAR_AND_TEXTTABLE", "Scale-LinearAndTextTable"},
    {kBitfieldTextTable, "BITFIELD_TEXTTABLE", "BitfieldTextTable"},
};

const QStringList& CategoryTexts() {
  static const QStringList texts = [] {
    QStringList list;
    for (const VEnumEntry& e : kCategoryValues) list << QString::fromUtf8(e.text);
    return list;
  }();
  return texts;
}
}  // namespace compu

// Index 0 is the short name pattern and 1 the C identifier pattern. Any other index leaves
// *pattern untouched and answers false.
bool GetIdentifierPattern(int index, QString* pattern) {
  if (index == 0)
    *pattern = QString::fromStdString(kShortNamePattern);
  else if (index == 1)
    *pattern = QString::fromStdString(kCIdentifierPattern);
  else
    return false;
  return true;
}

// Uses the same numbering as GetIdentifierPattern; an unknown index makes every text invalid.
bool IsValidIdentifier(const QString& text, int patternIndex) {
  if (patternIndex != 0 && patternIndex != 1) return false;
  return CheckNamePattern(text, patternIndex == 0 ? kNamePatternShortName : kNamePatternCodeSymbol);
}

// ---- what both scales share

bool VCompuScaleCommon::IsReadOnly() const { return VDialogData::IsReadOnly() || (method_ && method_->IsReadOnly()); }

// Without a method the answer is -1, which none of the category tests match.
int VCompuScaleCommon::Category() const { return method_ ? method_->GetCategory() : -1; }

// Null both for a scale that is not in the model yet and for an element that is no compu scale.
VDialogData::ElementPtr VCompuScaleCommon::ModelScale() const {
  return GetElement() ? ElementPtr(GetElement().As<ICompuScale>()) : nullptr;
}

bool VCompuScaleCommon::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // A new scale, or one of a new method, has nothing to read: it keeps its fields and counts as
  // loaded.
  if (!HasElement() || !method_ || !method_->HasElement()) return true;
  ElementPtr scale = ModelScale();
  if (!scale) return false;
  // A missing key reads as -1 and becomes position 0.
  position_ = std::max(0, IntProp(scale.Get(), Prop::ScaleKey));
  LoadScale(scale.Get());
  return true;
}

// ---- compu scale

void VCompuScaleDlgData::BindFields() {
  label_.Bind(kLabelEdit);
  symbol_.Bind(kSymbolEdit);
  textValue_.Bind(kConstantEdit);
  lowerText.Bind(kMinimumEdit);
  upperText.Bind(kMaximumEdit);
  lowerInfinite.Bind(kMinusInfCheck);
  upperInfinite.Bind(kPlusInfCheck);
  range.BindControl(kRangeCombo);
  factor.Bind(kFactorEdit);
  offset.Bind(kOffsetEdit);
}

std::vector<VBoundField*> VCompuScaleDlgData::BoundFields() {
  // The coefficients first: a number that is no coefficient keeps the user there before
  // anything else is taken.
  std::vector<VBoundField*> fields;
  // The set depends on the category at the time of the call, so a list fetched before a change of
  // category must not be used after it.
  if (UsesScaling()) fields = {&factor, &offset};
  fields.insert(fields.end(), {&label_, &range, &lowerText, &upperText, &lowerInfinite, &upperInfinite});
  if (UsesTexts()) fields.insert(fields.end(), {&symbol_, &textValue_});
  return fields;
}

bool VCompuScaleDlgData::UsesTexts() const {
  const int c = Category();
  return c == compu::kTextTable || c == compu::kScaleLinearAndTextTable;
}

bool VCompuScaleDlgData::UsesScaling() const {
  const int c = Category();
  return c == compu::kLinear || c == compu::kScaleLinear || c == compu::kScaleLinearAndTextTable;
}

// The field keeps its text when the category has no texts, but this answers empty. WriteScale
// stores through this getter, so the symbol then leaves the model.
QString VCompuScaleDlgData::GetSymbol() const { return UsesTexts() ? symbol_.Get() : QString(); }

QString VCompuScaleDlgData::GetConstantText() const { return UsesTexts() ? textValue_.Get() : QString(); }

// Factor 1 and the offset 0 of the next getter leave a value as it is, which suits the categories
// without coefficients.
double VCompuScaleDlgData::GetFactor() const { return UsesScaling() ? factor.Get() : 1.0; }

double VCompuScaleDlgData::GetOffset() const { return UsesScaling() ? offset.Get() : 0.0; }

// The symbol comes first, then the constant if it is a valid C identifier, then the label. Without
// a symbol, the constant "Gear 1" is passed over for its space and the label is used.
QString VCompuScaleDlgData::GetIdentifier() const {
  if (!symbol_.Get().isEmpty()) return symbol_;
  if (!textValue_.Get().isEmpty() && IsValidIdentifier(textValue_, 1)) return textValue_;
  return label_;
}

// Limits "0" and "10" give "0..10", and "5" twice gives "5". The comparison is by text, so "5" and
// "5.0" give "5..5.0".
QString VCompuScaleDlgData::GetValueText() const {
  const QString lower = lowerInfinite ? compu::kMinusInf : lowerText.Get();
  const QString upper = upperInfinite ? compu::kPlusInf : upperText.Get();
  return lower == upper ? lower : lower + QStringLiteral("..") + upper;
}

// A text entry of a mixed table is a closed, finite scale with both limits on one number. They are
// compared as numbers here, so "5" and "5.0" are one point.
bool VCompuScaleDlgData::IsPointTextEntry() const {
  if (Category() != compu::kScaleLinearAndTextTable || !LowerClosed() || !UpperClosed() || lowerInfinite || upperInfinite)
    return false;
  double lower = 0, upper = 0;
  if (!ReadDecimalNumber(lowerText, &lower) || !ReadDecimalNumber(upperText, &upper)) return false;
  return std::fabs(lower - upper) < 2.220446049250313e-16;
}

void VCompuScaleDlgData::LoadScale(IElement* s) {
  // What the model leaves out: no texts, closed limits, not unbounded, factor 1 and offset 0.
  for (VTextField* text : {&symbol_, &textValue_, &label_, &lowerText, &upperText}) *text = QString();
  // The defaults are set before the fields load, so a reload does not carry over values of the
  // previous reading.
  range.Set(true, true);
  for (VBoolField* infinite : {&lowerInfinite, &upperInfinite}) *infinite = false;
  factor = 1.0;
  offset = 0.0;
  for (VBoundField* field : std::initializer_list<VBoundField*>{&symbol_, &textValue_, &label_, &range,
                                                                &factor, &offset, &lowerText, &upperText,
                                                                &lowerInfinite, &upperInfinite})
    field->Load(s);
  // A limit is also infinite by its text; the edit then shows the zero limit.
  if (lowerText == compu::kMinusInf) lowerInfinite = true;
  // The flag is taken from the text before the zero limit replaces it; the other way round the
  // infinity would be lost.
  if (lowerInfinite) lowerText = compu::kZeroLimit;
  if (upperText == compu::kPlusInf) upperInfinite = true;
  if (upperInfinite) upperText = compu::kZeroLimit;
}

int VCompuScaleDlgData::Validate() {
  const QString caption = GetKindCaption().toLower();
  // An empty label is no error yet: a symbol or constant may still identify the scale, which is
  // tested further down.
  if (!label_.Get().isEmpty())
    if (const int r = CheckShortName(label_, kLabelEdit); r != -1) return r;
  if (const int r = VDialogData::Validate(); r != -1) return r;
  // In a mixed table only point entries need an identifier: "5" to "5" does, while "0" to "10" is
  // a linear scale and passes without one.
  if (method_ && (Category() == compu::kTextTable || IsPointTextEntry())) {
    if (GetIdentifier().isEmpty()) {
      ShowErrorMessage(compu_text::kIdentifierMissing, {caption});
      return kLabelEdit;
    }
    if (!GetSymbol().isEmpty() && !IsValidIdentifier(GetSymbol(), 1)) {
      ShowErrorMessage(compu_text::kCodeSymbolRule, {caption});
      return kSymbolEdit;
    }
  }
  return -1;
}

// True locks the control. The first group of ids is open for the categories of UsesTexts, the
// second for those of UsesScaling, and other controls follow the read-only state alone.
bool VCompuScaleDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (IsReadOnly()) return true;
  const int c = Category();
  switch (controlId) {
    case 6816:
    case 6817:
    case 6818:
    case 6819:
      return !(c == compu::kTextTable || c == compu::kScaleLinearAndTextTable);
    case 14634:
    case 14635:
    case 14636:
    case 14637:
    case 14641:
    case 14642:
    case 6792:
      return !(c == compu::kLinear || c == compu::kScaleLinear || c == compu::kScaleLinearAndTextTable);
    default:
      return false;
  }
}

// ---- bitfield scale

QString VCompuScaleBitfieldDlgData::GetIdentifier() const {
  // The order is that of the compu scale: symbol, constant if it is a C identifier, label.
  // CheckIdentifiers relies on it for both kinds.
  if (!symbol_.Get().isEmpty()) return symbol_;
  if (!textValue_.Get().isEmpty() && IsValidIdentifier(textValue_, 1)) return textValue_;
  return label_;
}

void VCompuScaleBitfieldDlgData::BindFields() {
  label_.Bind(kBitfieldLabel);
  symbol_.Bind(kBitfieldSymbol);
  textValue_.Bind(kBitfieldConstant);
  mask.Bind(kMaskEdit);
  bitList.Bind(kBitListEdit);
  valueDecimal.Bind(kDecimalEdit);
  valueBinary.Bind(kValueBinaryEdit);
  valueInRange.Bind(kValueInRangeEdit);
}

// "0101" and "101" both give "5", so leading zeros make no difference when CheckIdentifiers
// compares scales. A scale or method that is not in the model answers "-".
QString VCompuScaleBitfieldDlgData::GetComparisonText() const {
  VWspReadAccess access;
  if (!HasElement() || !method_ || !method_->HasElement() || !ModelScale()) return QStringLiteral("-");
  return bitfield::BinaryToDecimal(valueBinary);
}

// The value in range is derived from the mask and both value texts and is not written to the
// model. It has to be recomputed after a change to any of the three.
void VCompuScaleBitfieldDlgData::UpdateValueInRange() {
  valueInRange = bitfield::ValueInBitRange(mask, valueBinary, valueDecimal);
}

void VCompuScaleBitfieldDlgData::LoadScale(IElement* s) {
  symbol_ = TextProp(s, Prop::Symbol);
  textValue_ = TextProp(s, Prop::ConstantText);
  label_ = TextProp(s, Prop::Label);
  quint64 m = 0;
  // The mask goes through a number, so every notation ends as plain binary digits: "0x0C" becomes
  // 12 and then "1100". An unreadable mask becomes empty, which Validate refuses for a bitfield
  // table.
  mask = ReadModelInteger(TextProp(s, Prop::Mask), &m) ? bitfield::DecimalToBinary(QString::number(m)) : QString();
  bitList = bitfield::MaskToBitList(mask);
  // Only a positive lower limit is a value; anything else reads as 0.
  quint64 v = 0;
  // Only the lower limit is read, as WriteScale sets both limits to the same text.
  const bool positive = ReadModelInteger(TextProp(s, Prop::LowerLimit), &v) && v > 0;
  valueDecimal = positive ? QString::number(v) : QStringLiteral("0");
  valueBinary = bitfield::DecimalToBinary(valueDecimal);
  UpdateValueInRange();
}

namespace {

// A bit field text of the scale: a binary text holds at most 32 digits, a decimal one fits in 32
// bits. Answers -1, or the control to focus after the message.
int CheckBitText(const QString& text, bool binary, const QString& caption, const char* field, int control) {
  // The form is checked before the range, so the size taken below is a count of binary digits.
  if (!(binary ? bitfield::IsBinaryText(text) : bitfield::IsDecimalText(text))) {
    ShowErrorMessage(binary ? compu_text::kNoBinaryText : compu_text::kNoDecimalText, {caption, field});
    return control;
  }
  // For binary text each digit counts, leading zeros included: 33 digits are refused even if the
  // first is 0.
  bool inRange = text.size() <= 32;
  if (!binary) {
    // Decimal text is judged by its number, not its length, so leading zeros do no harm. ok stays
    // false for a number beyond 64 bits, which is then out of range too.
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    inRange = ok && value <= 4294967295ull;
  }
  if (!inRange) {
    ShowErrorMessage(binary ? compu_text::kBitRange : compu_text::kDecimalRange, {caption, field});
    return control;
  }
  return -1;
}

}  // namespace

int VCompuScaleBitfieldDlgData::Validate() {
  const QString caption = GetKindCaption().toLower();
  if (!label_.Get().isEmpty())
    if (const int r = CheckShortName(label_, kBitfieldLabel); r != -1) return r;
  // Under any other category only the label is checked, since the mask and value are not needed
  // there.
  if (!method_ || Category() != compu::kBitfieldTextTable) return -1;
  if (!symbol_.Get().isEmpty() && !IsValidIdentifier(symbol_, 1)) {
    ShowErrorMessage(compu_text::kCodeSymbolRule, {caption});
    return kBitfieldSymbol;
  }
  if (GetIdentifier().isEmpty()) {
    ShowErrorMessage(compu_text::kIdentifierMissing, {caption});
    return kBitfieldLabel;
  }
  // Asked separately because CheckBitText would report an empty mask as text that is not binary.
  if (mask.Get().isEmpty()) {
    ShowErrorMessage(compu_text::kMaskMissing, {caption});
    return kMaskEdit;
  }
  // Texts that are not of their form are refused here, before anything converts them.
  if (const int r = CheckBitText(mask, true, caption, "Bitmask-Binary", kMaskEdit); r != -1) return r;
  if (const int r = CheckBitText(valueDecimal, false, caption, "Decimal", kDecimalEdit); r != -1) return r;
  if (const int r = CheckBitText(valueBinary, true, caption, "Value-Binary", kValueBinaryEdit); r != -1) return r;
  // A value outside the mask is a question, not an error: any answer but yes returns to the edit.
  // It comes after the form checks because ValueFitsMask also answers false for malformed text.
  if (!bitfield::ValueFitsMask(mask, valueBinary) &&
      AskYesNo(compu_text::kValueOutOfRange, {label_.Get(), mask.Get(), valueBinary.Get()}) != IDYES)
    return kValueBinaryEdit;
  return -1;
}

bool VCompuScaleBitfieldDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  if (IsReadOnly()) return true;
  static const int kValueControls[] = {6793, 6794, 6795, 6797, 6798, 6820, 7105, 7112, 7115, 7116, 7117, 7118};
  // Ids outside this list stay editable unless the whole scale is read-only.
  if (std::find(std::begin(kValueControls), std::end(kValueControls), controlId) == std::end(kValueControls))
    return false;
  const int c = Category();
  // Of the known categories, identical and text table lock the value controls; a scale without a
  // method has them locked as well.
  return !(c == compu::kLinear || c == compu::kScaleLinear || c == compu::kScaleLinearAndTextTable ||
           c == compu::kBitfieldTextTable);
}

// ---- compu method

VCompuMethodDlgData::VCompuMethodDlgData(const VSmartPtr<VDialogConfig>& config) : VDlgDataOf(config) {
  displayFormat.LeaveOutWhenEmpty();
  defaultIntToPhys.LeaveOutWhenEmpty();
  defaultPhysToInt.LeaveOutWhenEmpty();
  // A new compu method is given its category.
  category.WriteWhenLeftOut();
  unit.SetCandidates(&CollectUnitDlgData);
}

// The three scale lists are not among the members copied here. Their scales are built with a
// pointer to the method they were read for, so they cannot simply be shared with a copy.
VCompuMethodDlgData::VCompuMethodDlgData(const VCompuMethodDlgData& other)
    : VDlgDataOf(other),
      category(other.category),
      useIntToPhys(other.useIntToPhys),
      usePhysToInt(other.usePhysToInt),
      displayFormat(other.displayFormat),
      defaultIntToPhys(other.defaultIntToPhys),
      defaultPhysToInt(other.defaultPhysToInt),
      unit(other.unit) {}

// Makes one scale list whose reader builds the scale class that fits it. The direction is fixed
// when the field is made and passed to each scale.
VCompuMethodDlgData::VScaleField VCompuMethodDlgData::ScaleField(int direction, bool bitfield) {
  VScaleField field(kScaleList, kind::kCompuScale, QString());
  field.ListReversed().Unnamed().DeletesQuietly().SetReader(
      [direction, bitfield](VCompuMethodDlgData* method, IElement* entry, bool editable) -> VSmartPtr<VCompuScaleCommon> {
        VSmartPtr<VDataItem> item = entry ? VDataManager::WrapObject(entry) : nullptr;
        // A child that is no compu scale gives null, as does a scale that fails to load below.
        // Load later collects what the lists could not read and has it kept in the model.
        if (!entry || !ComPtr<IElement>(entry).As<ICompuScale>() || !item) return nullptr;
        VSmartPtr<VCompuScaleCommon> scale;
        if (bitfield)
          scale = new VCompuScaleBitfieldDlgData(method, item, editable, direction);
        else
          scale = new VCompuScaleDlgData(method, item, editable, direction);
        return scale->Load(true) ? scale : nullptr;
      });
  return field;
}

// A bitfield table has a single list, so the direction counts only under the other categories. The
// use of 0 for physical to internal and anything else for the reverse is shared by the edit
// methods below.
VCompuMethodDlgData::VScaleField& VCompuMethodDlgData::ListOf(int direction) {
  if (GetCategory() == compu::kBitfieldTextTable) return bitfield_;
  return direction != 0 ? intToPhys_ : physToInt_;
}

const VCompuScaleList& VCompuMethodDlgData::GetScaleList(int direction) const {
  // The cast lets the const getter share the selection in ListOf, which changes nothing.
  return const_cast<VCompuMethodDlgData*>(this)->ListOf(direction).Get();
}

void VCompuMethodDlgData::AddTo(VScaleField& list, const VSmartPtr<VCompuScaleCommon>& scale) {
  if (!scale) return;
  // The position is the key of a list, so a scale whose position is taken is not added, without a
  // message. With 0, 1 and 2 in use, the caller has to number the new scale 3 first.
  for (const auto& s : list.Get())
    if (s->GetPosition() == scale->GetPosition()) return;
  list.Add(VSmartPtr<VDialogData>(scale.Get()));
}

void VCompuMethodDlgData::RemoveFrom(VScaleField& list, const VCompuScaleCommon* scale) {
  if (!scale) return;
  // Read before the entry leaves the list, since the removal may release the very scale passed in.
  const int removed = scale->GetPosition();
  auto it = std::find_if(list.Get().begin(), list.Get().end(),
                         [&](const auto& s) { return s->GetPosition() == removed; });
  if (it == list.Get().end()) return;
  list.Remove(it->Get());
  // Closes the gap: after the removal of 1 from 0, 1, 2, 3, the scales at 2 and 3 become 1 and 2.
  for (const auto& s : list.Get())
    if (s->GetPosition() > removed) s->SetPosition(s->GetPosition() - 1);
}

// A move swaps two position numbers and leaves the order in the list alone, so readers that need
// the order have to sort. Moving position 2 by -1 gives the scale 1 and its neighbour 2.
void VCompuMethodDlgData::MoveIn(const VScaleField& list, VCompuScaleCommon* scale, int step) {
  if (!scale) return;
  const int p = scale->GetPosition();
  const int target = p + step;
  // The first scale cannot move up nor the last one down. This expects positions to run from 0 to
  // the size less 1.
  if (target < 0 || target >= int(list.Get().size())) return;
  for (const auto& s : list.Get())
    if (s.Get() != scale && s->GetPosition() == target) s->SetPosition(p);
  scale->SetPosition(target);
}

void VCompuMethodDlgData::AddScale(int direction, const VSmartPtr<VCompuScaleCommon>& scale) {
  AddTo(direction != 0 ? intToPhys_ : physToInt_, scale);
}

void VCompuMethodDlgData::RemoveScale(int direction, const VCompuScaleCommon* scale) {
  RemoveFrom(direction != 0 ? intToPhys_ : physToInt_, scale);
}

void VCompuMethodDlgData::MoveScaleUp(int direction, VCompuScaleCommon* scale) {
  MoveIn(direction != 0 ? intToPhys_ : physToInt_, scale, -1);
}

void VCompuMethodDlgData::MoveScaleDown(int direction, VCompuScaleCommon* scale) {
  MoveIn(direction != 0 ? intToPhys_ : physToInt_, scale, +1);
}

// Appends to the two lists without clearing them. The entries are the method's own scales, so the
// result can be passed to RemoveScales, which removes by pointer.
void VCompuMethodDlgData::CollectPointScales(VCompuScaleList& intToPhys, VCompuScaleList& physToInt) const {
  auto collect = [](const VCompuScaleList& from, VCompuScaleList& to) {
    for (const auto& s : from)
      if (auto* scale = dynamic_cast<VCompuScaleDlgData*>(s.Get()))
        if (scale->lowerText.Get() == scale->upperText.Get()) to.push_back(s);
  };
  collect(physToInt_.Get(), physToInt);
  collect(intToPhys_.Get(), intToPhys);
}

// Positions are not closed up as in RemoveFrom: 0, 1, 2 without 1 leaves 0 and 2. ReconcileScales
// numbers the model's scales by rank, so such gaps do not reach the model.
void VCompuMethodDlgData::RemoveScales(int direction, const VCompuScaleList& scales) {
  if (direction != 0 && direction != 1) return;
  VScaleField& list = direction == 1 ? intToPhys_ : physToInt_;
  for (const auto& s : scales) list.Remove(s.Get());
}

// Tells scales that vanish from scales that only lose their texts. If one of two scales has a
// symbol, a change from a text table to linear gives dropped 0 and textsDropped 1.
void VCompuMethodDlgData::CountScalesDroppedBy(int category, int* dropped, int* textsDropped) const {
  *dropped = *textsDropped = 0;
  if (category == GetCategory()) return;
  const bool toBitfield = category == compu::kBitfieldTextTable;
  // Bitfield scales and the other scales are separate classes with nothing carried over, so a
  // change into or out of a bitfield table counts the whole lists as dropped.
  if (GetCategory() == compu::kBitfieldTextTable) {
    *dropped = int(bitfield_.Get().size());
    return;
  }
  if (toBitfield) {
    *dropped = int(intToPhys_.Get().size() + physToInt_.Get().size());
    return;
  }
  // Both of these categories keep symbols and constants, so nothing is lost.
  if (category == compu::kTextTable || category == compu::kScaleLinearAndTextTable) return;
  for (const VScaleField* list : {&intToPhys_, &physToInt_})
    for (const auto& s : list->Get())
      if (!s->GetSymbolText().isEmpty() || !s->GetTextValue().isEmpty()) ++*textsDropped;
}

const VDataItemDlgDataList& VCompuMethodDlgData::CollectUnitCandidates() { return unit.CollectCandidates(); }

// Null for a method that is not in the model yet and for an element of another kind.
VDialogData::ElementPtr VCompuMethodDlgData::GetModelObjectAsCompuMethod() const {
  return GetElement() ? ElementPtr(GetElement().As<ICompuMethod>()) : nullptr;
}

QString VCompuMethodDlgData::GetToolTipText(int pageIndex, int controlId) const {
  switch (controlId) {
    case kUnitEdit: {
      QString text = QStringLiteral("Unit : ") + (unit ? unit->GetDisplayText() : QStringLiteral("<None>"));
      text += QStringLiteral("\r\nPackage    : ");
      if (unit) text += QStringLiteral("/") + unit->GetItemPackagePath();
      return text;
    }
    case kSelectUnit:
      return QStringLiteral("Select Existing");
    case kCreateUnit:
      return QStringLiteral("Create New");
    case kUnitProperties:
      return QStringLiteral("Properties");
    default:
      return {};
  }
}

bool VCompuMethodDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  const bool ro = IsReadOnly();
  const VCompuScaleList* list = nullptr;
  // Page 1 shows internal to physical if that direction is used. In every other case the physical
  // to internal list counts if used, and with neither the list stays null, which the cases below
  // allow for.
  if (useIntToPhys && pageIndex == 1)
    list = &intToPhys_.Get();
  else if (usePhysToInt)
    list = &physToInt_.Get();
  switch (controlId) {
    case kUnitEdit:
      // The unit is changed through its buttons, never by typing.
      return true;
    case kUnitProperties:
      // Depends on the unit alone, so the properties can be opened for a read-only method too.
      return !unit;
    case kNewScale:
      if (GetCategory() == compu::kIdentical) return true;
      // A linear method has exactly one scale per used direction: New is open only while the list
      // is empty, and Delete below only while there is more than one.
      if (GetCategory() == compu::kLinear) return list ? ro || !list->empty() : ro;
      return ro;
    case kDeleteScale:
      // Identical allows no scales, so New is locked, but Delete stays open to clear those left
      // from another category; Validate refuses the method until they are gone.
      if (GetCategory() == compu::kIdentical && list) return ro || list->empty();
      if (GetCategory() == compu::kLinear && list) return ro || list->size() <= 1;
      return ro;
    case kMoveUp:
    case kMoveDown:
      return GetCategory() == compu::kIdentical;
    default:
      return ro;
  }
}

// Finds the content that holds the scales and default value of one direction. The first match
// wins, and null means that there is none and none was to be made.
VDialogData::ElementPtr VCompuMethodDlgData::Content(int direction, bool create) const {
  ElementPtr method = GetModelObjectAsCompuMethod();
  if (!method) return nullptr;
  ComPtr<ICollection> children;
  ThrowIfFailed(method->GetChildrenOfKind(kind::kCompuContent, &children));
  int count = 0;
  if (children) ThrowIfFailed(children->GetCount(&count));
  // The model's collections count from 1.
  for (int i = 1; i <= count; ++i) {
    ElementPtr content;
    if (FAILED(children->GetItem(i, &content)) || !content) continue;
    // A content without a direction reads as -1 and matches neither 0 nor 1.
    if (IntProp(content.Get(), Prop::ContentDirection) == direction) return content;
  }
  if (!create) return nullptr;
  ElementPtr created;
  ThrowIfFailed(method->CreateChild(kind::kCompuContent, QString(), direction, &created));
  return created;
}

bool VCompuMethodDlgData::Load(bool complete) {
  VWspReadAccess access;
  if (!VDialogData::Load(complete)) return false;
  // A new method has nothing to read and keeps the values it was set up with.
  if (!HasElement()) return true;
  ElementPtr method = GetModelObjectAsCompuMethod();
  if (!method) return false;
  // The lists are emptied first, so that a second Load, perhaps under another category, leaves no
  // scales of the first behind.
  for (VScaleField* list : {&intToPhys_, &physToInt_, &bitfield_}) list->Clear();
  // The reference starts afresh under the same control id. A bitfield table loads no unit, and
  // without this the unit of an earlier Load would remain.
  unit = VRefField(unit.ControlId(), Prop::Unit, kind::kUnit).SetCandidates(&CollectUnitDlgData);
  displayFormat.Load(method.Get());
  // A category the combo does not know (or none) is shown as Scale-Linear and kept in the model
  // unless the user chooses another.
  const int loadedCategory = IntProp(method.Get(), Prop::Category);
  // The test needs the category values to be contiguous from identical to bitfield text table. The
  // category is loaded before the unit and scales because it decides how they are read.
  if (loadedCategory >= compu::kIdentical && loadedCategory <= compu::kBitfieldTextTable)
    category.Load(method.Get());
  else
    category.LoadValue(compu::kScaleLinear);
  if (GetCategory() != compu::kBitfieldTextTable) {
    // A unit the workspace cannot resolve keeps the method from opening.
    QString path;
    // A path without a target is a dangling reference, whereas a method without any path simply
    // has no unit and goes on.
    if (method->GetReferencePath(Prop::Unit, &path) == S_OK && !path.isEmpty()) {
      ElementPtr target;
      if (FAILED(method->GetReference(Prop::Unit, &target)) || !target) return false;
    }
    unit.Load(method.Get());
  }
  ElementPtr intToPhysContent = Content(compu::kIntToPhys, false);
  // A direction counts as used when the model has a content for it, even one without scales.
  useIntToPhys.LoadValue(bool(intToPhysContent));
  usePhysToInt.LoadValue(false);
  if (ElementPtr content = intToPhysContent) {
    defaultIntToPhys = QString();
    defaultIntToPhys.Load(content.Get());
    (GetCategory() == compu::kBitfieldTextTable ? bitfield_ : intToPhys_).Load(this, content.Get(), editable_);
  }
  // The physical to internal content of a bitfield table is not shown, and StoreBitfieldScales
  // deletes it.
  if (GetCategory() != compu::kBitfieldTextTable)
    if (ElementPtr content = Content(compu::kPhysToInt, false)) {
      usePhysToInt.LoadValue(true);
      defaultPhysToInt = QString();
      defaultPhysToInt.Load(content.Get());
      physToInt_.Load(this, content.Get(), editable_);
    }
  // A scale no list could read stays in the model whichever list stores its content.
  QSet<QString> unread;
  // The first loop has to finish before the second starts: each list must get the unread scales of
  // all three, as a change of category can let another list store the content.
  for (VScaleField* list : {&intToPhys_, &physToInt_, &bitfield_}) unread += list->Unread();
  for (VScaleField* list : {&intToPhys_, &physToInt_, &bitfield_}) list->KeepAlso(unread);
  return true;
}

// One identifier may occur again only for the same value. Each scale is compared with the first
// that has its identifier: "On" at 1 and again at 1 passes, a third "On" at 2 is reported.
int VCompuMethodDlgData::CheckIdentifiers(const VCompuScaleList& list) {
  const QString caption = GetKindCaption().toLower();
  QMap<QString, VCompuScaleCommon*> first;
  for (const auto& s : list) {
    const QString identifier = s->GetIdentifier();
    if (identifier.isEmpty()) continue;
    auto it = first.find(identifier);
    if (it == first.end()) {
      first.insert(identifier, s.Get());
      continue;
    }
    bool differ = false;
    if (auto* a = dynamic_cast<VCompuScaleDlgData*>(s.Get())) {
      auto* b = dynamic_cast<VCompuScaleDlgData*>(it.value());
      // Scales with a missing limit are skipped, since they have no complete value to compare.
      if (!b || a->lowerText.Get().isEmpty() || a->upperText.Get().isEmpty() || b->lowerText.Get().isEmpty() ||
          b->upperText.Get().isEmpty())
        continue;
      // Texts are compared, not numbers, so "1" and "1.0" count as different values.
      differ = a->GetValueText() != b->GetValueText();
    } else if (auto* a = dynamic_cast<VCompuScaleBitfieldDlgData*>(s.Get())) {
      auto* b = dynamic_cast<VCompuScaleBitfieldDlgData*>(it.value());
      if (!b) continue;
      const QString ta = a->GetComparisonText(), tb = b->GetComparisonText();
      // An empty text means that the value is not binary, so there is nothing to compare.
      if (ta.isEmpty() || tb.isEmpty()) continue;
      differ = ta != tb;
    }
    if (differ) {
      ShowErrorMessage(compu_text::kIdentifierTwice,
                       {caption, caption, identifier, caption, s->GetKindCaption().toLower()});
      return kScaleList;
    }
  }
  return -1;
}

// The checks run in order and stop at the first failure, whose message has been shown by the time
// the control id returns. -1 lets the method be stored.
int VCompuMethodDlgData::Validate() {
  const QString caption = GetKindCaption().toLower();
  if (name_.isEmpty()) {
    ShowErrorMessage(dlg_text::kNameMissing, {caption});
    return kNameEdit;
  }
  if (const int r = VDialogData::Validate(); r != -1) return r;
  if (const int r = CheckSiblingNames(kind::kCompuMethod, name_, kNameEdit); r != -1) return r;
  const int c = GetCategory();
  // The categories that calculate with factor and offset need a unit; identical, text table and
  // bitfield do without.
  if ((c == compu::kLinear || c == compu::kScaleLinear || c == compu::kScaleLinearAndTextTable) && !unit) {
    ShowErrorMessage(compu_text::kUnitMissing, {caption});
    return kSelectUnit;
  }
  // Scales of a direction that is switched off do not count here or in the linear check below, as
  // StoreScales deletes that direction's content.
  if (c == compu::kIdentical && ((useIntToPhys && !intToPhys_.empty()) || (usePhysToInt && !physToInt_.empty()))) {
    ShowErrorMessage(compu_text::kIdenticalScaleCount, {caption});
    return kCategoryCombo;
  }
  if (c == compu::kLinear && ((useIntToPhys && intToPhys_.Get().size() != 1) || (usePhysToInt && physToInt_.Get().size() != 1))) {
    ShowErrorMessage(compu_text::kLinearScaleCount, {caption});
    return kCategoryCombo;
  }
  // The range takes in the text table too, because it relies on the order of the category values.
  if (c >= compu::kLinear && c <= compu::kScaleLinearAndTextTable) {
    // The internal-to-physical scales need both limits; a limit given in either direction must
    // be a number, else the file would hold a limit no tool can read.
    auto wrongLimit = [](const QString& text, bool infinite, bool needed) {
      // The edit of an infinite limit only shows the zero limit, so its text is not judged.
      if (infinite) return false;
      return text.isEmpty() ? needed : !IsScaleLimitText(text);
    };
    for (const VCompuScaleList* list : {&intToPhys_.Get(), &physToInt_.Get()}) {
      const bool needed = list == &intToPhys_.Get();
      // Sorted, so that the message names the faulty scale with the lowest position in that list.
      for (VCompuScaleCommon* s : SortedByPosition(*list)) {
        auto* scale = dynamic_cast<VCompuScaleDlgData*>(s);
        if (scale && (wrongLimit(scale->lowerText, scale->lowerInfinite, needed) ||
                      wrongLimit(scale->upperText, scale->upperInfinite, needed))) {
          ShowErrorMessage(compu_text::kLimitsMissing,
                           {caption, scale->GetKindCaption().toLower(), scale->GetPosition()});
          return kScaleList;
        }
      }
    }
  }
  if (c == compu::kBitfieldTextTable) {
    if (const int r = CheckIdentifiers(bitfield_.Get()); r != -1) return r;
  } else if (c == compu::kTextTable || c == compu::kScaleLinearAndTextTable) {
    if (const int r = CheckIdentifiers(intToPhys_.Get()); r != -1) return r;
    if (const int r = CheckIdentifiers(physToInt_.Get()); r != -1) return r;
  }
  // Letter case counts, as for the display formats of the data types: "%D" is no conversion.
  if (const int r = CheckDisplayFormat(displayFormat.Get(), kDisplayFormatEdit); r != -1) return r;
  // A default value typed into the dialog goes into the file as a number.
  if (c != compu::kBitfieldTextTable) {
    // Only a default the user has changed is checked, so an odd text that came from the model does
    // not keep the dialog from closing.
    for (auto [used, field] : {std::pair{useIntToPhys.Get(), &defaultIntToPhys}, std::pair{usePhysToInt.Get(), &defaultPhysToInt}})
      if (used && !field->Get().isEmpty() && field->IsDirty() && !IsScaleLimitText(field->Get())) {
        ShowErrorMessage(compu_text::kDefaultNoNumber, {caption, field->Get()});
        return field->ControlId();
      }
  }
  return -1;
}

bool VCompuMethodDlgData::CreateInPackage() {
  return VDialogData::CreateInPackage(kind::kCompuMethod);
}

bool VCompuMethodDlgData::Store(bool complete) {
  VWspReadAccess access;
  // A new method gets its model element first, because everything below writes into it.
  if (!HasElement() && !CreateInPackage()) return false;
  if (!VDialogData::Store(complete)) return false;
  if (!HasElement()) return true;
  if (IsReadOnly()) return true;
  ElementPtr method = GetModelObjectAsCompuMethod();
  if (!method) return false;
  IElement* m = method.Get();
  displayFormat.Store(m);
  // A category the combo does not know stays unless the user chose one.
  category.Store(m);
  // By now the category is the one just stored, and it decides which lists are written. A bitfield
  // table stores no unit.
  if (GetCategory() != compu::kBitfieldTextTable) {
    unit.Store(m);
    if (!StoreScales(compu::kIntToPhys) || !StoreScales(compu::kPhysToInt)) return false;
  } else if (!StoreBitfieldScales()) {
    return false;
  }
  // The defaults come after the scales, because storing those creates the content of a used
  // direction and deletes that of an unused one. Content without create then finds only what is
  // left.
  if (ElementPtr content = Content(compu::kIntToPhys, false))
    defaultIntToPhys.Store(content.Get());
  if (ElementPtr content = Content(compu::kPhysToInt, false))
    defaultPhysToInt.Store(content.Get());
  return true;
}

bool VCompuMethodDlgData::StoreScales(int direction) {
  if (direction != 0 && direction != 1) return false;
  if (!GetModelObjectAsCompuMethod()) return false;
  const bool used = direction == 1 ? useIntToPhys : usePhysToInt;
  // Content is created only for a used direction, so null here normally means unused and absent,
  // with nothing to do.
  ElementPtr content = Content(direction, used);
  if (!content) return true;
  if (!used) {
    ThrowIfFailed(content->Delete());
    return true;
  }
  return ReconcileScales(content, direction == 1 ? intToPhys_ : physToInt_);
}

bool VCompuMethodDlgData::StoreBitfieldScales() {
  if (!GetModelObjectAsCompuMethod()) return false;
  // A bitfield text table converts internal to physical only.
  if (ElementPtr content = Content(compu::kPhysToInt, false)) ThrowIfFailed(content->Delete());
  ElementPtr content = Content(compu::kIntToPhys, true);
  if (!content) return true;
  return ReconcileScales(content, bitfield_);
}

bool VCompuMethodDlgData::ReconcileScales(const ElementPtr& content, const VScaleField& list) {
  // Runs first because it brings the elements in line with the list, so that the scales sorted
  // below have elements to move.
  list.Store(content.Get(), [this](VCompuScaleCommon* scale, IElement* element) { WriteScale(element, *scale); });
  // The model keeps the scales in the order of their positions.
  VCompuScaleList ordered = list.Get();
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a->GetPosition() < b->GetPosition(); });
  ComPtr<IModelService> service;
  ThrowIfFailed(content->GetOwnerModel(&service));
  // Places are filled from 0 upwards, and the key is read again on each turn because an earlier
  // move may have shifted the scale. Only a scale whose key is not its rank is moved, so a list
  // already in order causes no moves.
  for (std::size_t i = 0; i < ordered.size(); ++i) {
    IElement* e = ordered[i]->GetElement().Get();
    if (e && IntProp(e, Prop::ScaleKey) != int(i)) ThrowIfFailed(service->MoveChildTo(e, int(i)));
  }
  return true;
}

// Writes one scale in the form of its class. Bitfield scales get texts, mask and value and return
// early; the rest get texts, limits and, where they are linear, coefficients.
void VCompuMethodDlgData::WriteScale(IElement* s, VCompuScaleCommon& data) {
  if (auto* bits = dynamic_cast<VCompuScaleBitfieldDlgData*>(&data)) {
    StoreCompuText(s, Prop::Symbol, bits->GetSymbolText());
    StoreCompuText(s, Prop::ConstantText, bits->GetTextValue());
    StoreCompuText(s, Prop::Label, bits->GetLabel());
    // Numbers are compared by value, so that a mask the file writes in hexadecimal stays.
    quint64 modelMask = 0, dialogMask = 0;
    const bool hasMask = ReadModelInteger(TextProp(s, Prop::Mask), &modelMask);
    // A model mask "0x0C" and the dialog's "1100" are both 12, so nothing is written. An empty or
    // oversized mask gives text that does not read as a number, and the model's mask stays.
    const QString maskText = bitfield::BinaryToDecimal(bits->mask);
    if (ReadModelInteger(maskText, &dialogMask) && (!hasMask || modelMask != dialogMask))
      ThrowIfFailed(s->SetProperty(Prop::Mask, maskText));
    quint64 modelValue = 0, dialogValue = 0;
    const bool hasValue = ReadModelInteger(TextProp(s, Prop::LowerLimit), &modelValue);
    if (ReadModelInteger(bits->valueDecimal, &dialogValue) && (!hasValue || modelValue != dialogValue)) {
      ThrowIfFailed(s->SetProperty(Prop::LowerLimit, bits->valueDecimal.Get()));
      // The upper limit copies the lower one as the model now holds it, so the scale stands for a
      // single value.
      ThrowIfFailed(s->SetProperty(Prop::UpperLimit, TextProp(s, Prop::LowerLimit)));
    }
    return;
  }
  auto* scale = dynamic_cast<VCompuScaleDlgData*>(&data);
  if (!scale) return;
  // These getters answer empty when the category has no texts, which removes symbol and constant
  // from the model.
  StoreCompuText(s, Prop::Symbol, scale->GetSymbol());
  StoreCompuText(s, Prop::ConstantText, scale->GetConstantText());
  StoreCompuText(s, Prop::Label, scale->GetLabel());
  // An infinite limit is written only when the model does not have it infinite already (by its
  // text or by its interval kind), and its interval kind is then left alone.
  auto storeLimit = [&](Prop text, Prop unbounded, Prop closed, bool infinite, const QString& inf, const QString& value,
                        bool isClosed) {
    const QString current = TextProp(s, text);
    // The same two signs of infinity as in LoadScale, so a limit that was shown as infinite and
    // left alone is not rewritten.
    const bool modelInfinite = current == inf || BoolProp(s, unbounded);
    if (infinite) {
      if (!modelInfinite) ThrowIfFailed(s->SetProperty(text, inf));
      return;
    }
    if (QString::compare(current, value, Qt::CaseSensitive) != 0) ThrowIfFailed(s->SetProperty(text, value));
    // A finite limit has to clear this flag, or the next LoadScale would show the limit as
    // infinite again.
    if (BoolProp(s, unbounded)) ThrowIfFailed(s->SetProperty(unbounded, false));
    // The last argument makes an absent flag count as closed, so it is written only when the limit
    // is open.
    StoreBool(s, closed, isClosed, true);
  };
  storeLimit(Prop::LowerLimit, Prop::LowerUnbounded, Prop::LowerClosed, scale->lowerInfinite, compu::kMinusInf,
             scale->lowerText, scale->LowerClosed());
  storeLimit(Prop::UpperLimit, Prop::UpperUnbounded, Prop::UpperClosed, scale->upperInfinite, compu::kPlusInf,
             scale->upperText, scale->UpperClosed());
  // A scale converts either by a constant or by rational coefficients: a text entry of a mixed
  // table gets no coefficients, and a text table never does.
  const bool linear = GetCategory() == compu::kLinear || GetCategory() == compu::kScaleLinear ||
                      (GetCategory() == compu::kScaleLinearAndTextTable && scale->GetConstantText().isEmpty());
  if (!linear) return;
  QVariant present;
  ThrowIfFailed(s->GetProperty(Prop::CoeffOffsetText, &present));
  // The offset text serves as the sign that the scale has coefficients at all.
  if (present.isNull()) {
    // New coefficients: offset and factor over the denominator 1.
    ThrowIfFailed(s->SetProperty(Prop::CoeffOffsetText,
                                 QString::number(scale->GetOffset(), 'g', QLocale::FloatingPointShortest)));
    ThrowIfFailed(s->SetProperty(Prop::CoeffDenominatorText, QStringLiteral("1")));
    ThrowIfFailed(s->SetProperty(Prop::Factor, scale->GetFactor()));
    return;
  }
  // Existing coefficients are changed only where the number differs, and their denominator text is
  // not set here.
  StoreDouble(s, Prop::Factor, scale->GetFactor());
  StoreDouble(s, Prop::Offset, scale->GetOffset());
}

void VCompuMethodDlgData::StoreName() {
  // The method returns nothing, so a missing element can only be reported by throwing.
  if (!GetModelObjectAsCompuMethod()) throw mr::com::ComError(E_POINTER);
  // Has to come before the base class writes the name. Its outcome is not tested here, so a
  // refusal must arrive as an exception to stop the rename.
  RefuseRenameUnderReadOnlyReferrers(*this);
  VDialogData::StoreName();
}
