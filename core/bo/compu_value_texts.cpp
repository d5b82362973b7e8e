/*
 * Turns value texts into numbers through the scales of a compu method, and finds scales by
 * identifier or by value. Both text conversions go through Convert, which picks one of the
 * method's two contents by index, decides whether its formulas run forward or backward, and leaves
 * the arithmetic to ConvertValueByCompuScales. Index 0 selects the content whose formulas lead
 * from physical to internal values, index 1 the one leading from internal to physical. Scale
 * collections are counted from 1, and S_FALSE marks input that could not be used, as distinct from
 * a failed read.
 */
#include "core/bo/compu_value_texts.h"

#include <cmath>
#include <string>

#include "core/bo/bo_numbers.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/constants/patterns.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }

// A content without a scale collection gives n = 0, so callers can loop from 1 to n without
// testing the pointer.
HRESULT ScalesOf(IElement* content, ComPtr<ICollection>* scales, int* n) {
  *n = 0;
  HRESULT hr = GetScales(content, scales);
  if (FAILED(hr)) return hr;
  if (*scales) hr = (*scales)->GetCount(n);
  return hr;
}

HRESULT Convert(bool toInternal, const QString& text, IElement* m, int index, QString* out) {
  if (!m || !out) return E_INVALIDARG;
  int category = -1;
  HRESULT hr = ReadInt(m, Prop::Category, &category);
  if (FAILED(hr)) return hr;
  // Category 0 needs no scales: the number is only reformatted. A text that is not a number leaves
  // *out untouched and gives S_FALSE.
  if (category == 0) {
    double v = 0;
    if (!bo_numbers::ReadNumberStrict(text, &v)) return S_FALSE;
    *out = bo_numbers::FormatFixed6(v);
    return S_OK;
  }
  ComPtr<IElement> content;
  hr = (index == 0 || index == 1) ? GetCompuContent(m, index, &content) : S_OK;
  if (FAILED(hr)) return hr;
  // Without the requested content there is nothing to convert by, so the text passes through
  // unchanged. A content that exists but holds no scales is treated differently below: it yields a
  // formatted zero.
  if (!content && (index == 0 || index == 1)) {
    *out = text;
    return S_OK;
  }
  ComPtr<ICollection> scales;
  int n = 0;
  if (content) {
    hr = ScalesOf(content.Get(), &scales, &n);
    if (FAILED(hr)) return hr;
  }
  if (n == 0 || (index != 0 && index != 1)) {
    *out = bo_numbers::FormatFixed6(0);
    return S_OK;
  }
  // Each content's formulas run forward in their own direction only. Going to internal values is
  // forward with index 0 and backward with index 1; going to physical values is the reverse.
  const bool backward = toInternal ? index == 1 : index == 0;
  double result = 0;
  hr = ConvertValueByCompuScales(category, backward ? ScaleDirection::Backward : ScaleDirection::Forward, &text,
                                 content.Get(), &result);
  if (FAILED(hr)) return hr;
  *out = bo_numbers::FormatFixed6(result);
  return S_OK;
}

}  // namespace

// Tries three sources in order: the symbol, then the constant text if it is usable as a code
// symbol, then the label. The label is taken unchecked, so the identifier may come back empty with
// S_OK.
HRESULT GetCompuScaleIdentifier(IElement* scale, QString* identifier) {
  if (!scale || !identifier) return E_INVALIDARG;
  QString symbol;
  HRESULT hr = ReadText(scale, Prop::Symbol, &symbol);
  if (FAILED(hr)) return hr;
  if (!symbol.isEmpty()) {
    *identifier = symbol;
    return S_OK;
  }
  QString constant;
  hr = ReadText(scale, Prop::ConstantText, &constant);
  if (FAILED(hr)) return hr;
  if (!constant.isEmpty() && CheckNamePattern(constant, kNamePatternCodeSymbol)) {
    *identifier = constant;
    return S_OK;
  }
  QString label;
  hr = ReadText(scale, Prop::Label, &label);
  if (FAILED(hr)) return hr;
  *identifier = label;
  return S_OK;
}

// The answer is cleared first, so each early return leaves it false. Limits are compared with a
// tolerance: on 0 to 10 with an open upper limit, 10 and values counted as equal to it are
// outside, while a closed limit takes them in.
HRESULT IsValueInCompuScale(double v, IElement* scale, VARIANT_BOOL* answer) {
  if (answer) *answer = VARIANT_FALSE;
  if (!scale || !answer) return S_FALSE;
  QString lowText, highText;
  HRESULT hr = ReadText(scale, Prop::LowerLimit, &lowText);
  if (FAILED(hr)) return hr;
  hr = ReadText(scale, Prop::UpperLimit, &highText);
  if (FAILED(hr)) return hr;
  double lo = 0, hi = 0;
  // Both limit texts have to parse, even for a scale that is unbounded on both sides, because the
  // flags are read only afterwards.
  if (!bo_numbers::ParseDoubleText(lowText, &lo) || !bo_numbers::ParseDoubleText(highText, &hi)) return S_FALSE;
  VARIANT_BOOL loClosed = VARIANT_TRUE, hiClosed = VARIANT_TRUE, loUnb = VARIANT_FALSE, hiUnb = VARIANT_FALSE;
  if (FAILED(hr = ReadBool(scale, Prop::LowerClosed, &loClosed))) return hr;
  if (FAILED(hr = ReadBool(scale, Prop::UpperClosed, &hiClosed))) return hr;
  if (FAILED(hr = ReadBool(scale, Prop::LowerUnbounded, &loUnb))) return hr;
  if (FAILED(hr = ReadBool(scale, Prop::UpperUnbounded, &hiUnb))) return hr;
  using bo_numbers::AreDoublesEqual;
  bool in = false;
  // Two cases accept every value: both unbounded flags set, and both limits equal to zero, which
  // counts as no limits given.
  if (loUnb == VARIANT_TRUE && hiUnb == VARIANT_TRUE) {
    in = true;
  } else if (AreDoublesEqual(lo, 0) && AreDoublesEqual(hi, 0)) {
    in = true;
  } else {
    const bool lower = loClosed == VARIANT_TRUE ? (AreDoublesEqual(v, lo) || v > lo) : (v > lo && !AreDoublesEqual(v, lo));
    const bool upper = hiClosed == VARIANT_TRUE ? (AreDoublesEqual(v, hi) || v < hi) : (v < hi && !AreDoublesEqual(v, hi));
    in = lower && upper;
  }
  *answer = in ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Categories 3 to 5 match the text against the scales' lower limits; the others calculate. For a
// scale from 0 to 100 with factor 2 and offset 10, forward takes 10 to 30, and backward takes 30
// to (30 - 10) / 2 = 10.
HRESULT ConvertValueByCompuScales(int category, ScaleDirection direction, const QString* text, IElement* content,
                                  double* result) {
  if (!text || !content || !result) return E_INVALIDARG;
  ComPtr<ICollection> scales;
  int n = 0;
  HRESULT hr = ScalesOf(content, &scales, &n);
  if (FAILED(hr)) return hr;
  if (category == 3 || category == 4 || category == 5) {
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> scale;
      if (FAILED(scales->GetItem(i, &scale)) || !Answers<os::ICompuScale>(scale.Get())) continue;
      if (category == 5) {
        QString id;
        hr = GetCompuScaleIdentifier(scale.Get(), &id);
        if (FAILED(hr)) return hr;
      }
      QString lower;
      hr = ReadText(scale.Get(), Prop::LowerLimit, &lower);
      if (FAILED(hr)) return hr;
      // The match is on the limit's spelling, case included, not on its number: "1" does not match
      // a lower limit written "1.0". When no scale matches, *result keeps the caller's value and
      // the call still returns S_OK.
      if (Same(lower, *text)) {
        double v = 0;
        if (!bo_numbers::ReadNumberStrict(lower, &v)) return S_FALSE;
        *result = v;
        return S_OK;
      }
    }
    return S_OK;
  }
  // The parsed number is the result until a scale claims it, so a value outside all the scales
  // comes back unconverted.
  double v = 0;
  if (!bo_numbers::ParseDoubleText(*text, &v)) return S_FALSE;
  *result = v;
  if (category == 0) return S_OK;
  // The loop does not stop at a hit: where scales overlap, the last one that accepts the value
  // decides.
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> scale;
    hr = scales->GetItem(i, &scale);
    if (FAILED(hr)) return hr;
    if (!scale || !Answers<os::ICompuScale>(scale.Get())) return S_FALSE;
    double factor = 1, offset = 0;
    if (FAILED(hr = ReadDouble(scale.Get(), Prop::Factor, &factor))) return hr;
    if (FAILED(hr = ReadDouble(scale.Get(), Prop::Offset, &offset))) return hr;
    QString lowText, highText;
    if (FAILED(hr = ReadText(scale.Get(), Prop::LowerLimit, &lowText))) return hr;
    if (FAILED(hr = ReadText(scale.Get(), Prop::UpperLimit, &highText))) return hr;
    double lo = 0, hi = 0;
    if (!bo_numbers::ParseDoubleText(lowText, &lo) || !bo_numbers::ParseDoubleText(highText, &hi)) return S_FALSE;
    VARIANT_BOOL in = VARIANT_FALSE;
    if (direction == ScaleDirection::Backward) {
      // A zero factor has no inverse: such a scale maps no value back.
      if (factor == 0) continue;
      // The limits apply to the formula's input. Going backward, that input has to be calculated
      // and rounded before it can be tested, whereas going forward v is tested as it stands.
      const double x = bo_numbers::RoundHalfAwayFromZero((v - offset) / factor, 0);
      if (FAILED(hr = IsValueInCompuScale(x, scale.Get(), &in))) return hr;
      if (in == VARIANT_TRUE) *result = x;
    } else {
      if (FAILED(hr = IsValueInCompuScale(v, scale.Get(), &in))) return hr;
      if (in == VARIANT_TRUE) *result = bo_numbers::ApplyLinear(v, factor, offset);
    }
  }
  return S_OK;
}

HRESULT ConvertValueTextToInternal(const QString& text, IElement* m, int index, QString* out) {
  return Convert(true, text, m, index, out);
}

HRESULT ConvertValueTextToPhysical(const QString& text, IElement* m, int index, QString* out) {
  return Convert(false, text, m, index, out);
}

// A method with no content at index 0 answers false with S_OK, so callers can use the answer to
// choose between index 0 and 1.
HRESULT HasPhysToInternalScales(IElement* m, VARIANT_BOOL* answer) {
  if (!m || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  ComPtr<IElement> content;
  HRESULT hr = GetCompuContent(m, 0, &content);
  if (FAILED(hr)) return hr;
  if (!content) return S_OK;
  ComPtr<ICollection> scales;
  int n = 0;
  hr = ScalesOf(content.Get(), &scales, &n);
  if (FAILED(hr)) return hr;
  *answer = n >= 1 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// A missing content is an error here, not a "not found", so callers that allow for it have to test
// the content first.
HRESULT FindValueByScaleIdentifier(const QString& text, IElement* m, int index, VARIANT_BOOL* found, double* value) {
  if (!m || !found || !value) return E_INVALIDARG;
  ComPtr<IElement> content;
  HRESULT hr = GetCompuContent(m, index, &content);
  if (FAILED(hr)) return hr;
  if (!content) return E_INVALIDARG;
  *found = VARIANT_FALSE;
  ComPtr<ICollection> scales;
  int n = 0;
  hr = ScalesOf(content.Get(), &scales, &n);
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> scale;
    hr = scales->GetItem(i, &scale);
    if (FAILED(hr)) return hr;
    QString id;
    hr = GetCompuScaleIdentifier(scale.Get(), &id);
    if (FAILED(hr)) return hr;
    // The first scale with this identifier decides. If its lower limit is not a number, the search
    // ends with S_FALSE instead of trying later scales.
    if (!Same(id, text)) continue;
    *found = VARIANT_TRUE;
    QString lower;
    hr = ReadText(scale.Get(), Prop::LowerLimit, &lower);
    if (FAILED(hr)) return hr;
    if (bo_numbers::ReadNumberStrict(lower, value)) return S_OK;
    *found = VARIANT_FALSE;
    return S_FALSE;
  }
  return S_OK;
}

// Only a scale that stands for its value unchanged qualifies: not excluded, factor 1, offset 0,
// both limits closed and neither side unbounded. The value is compared with the lower limit alone,
// so a scale from 5 to 9 is found for 5 but not for 7.
HRESULT FindScaleIdentifierByValue(IElement* content, std::int64_t value, QString* identifier) {
  if (!content || !identifier) return E_INVALIDARG;
  ComPtr<ICollection> scales;
  int n = 0;
  HRESULT hr = ScalesOf(content, &scales, &n);
  if (FAILED(hr)) return hr;
  constexpr double kEps = 2.220446049250313e-16;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> scale;
    hr = scales->GetItem(i, &scale);
    if (FAILED(hr)) return hr;
    VARIANT_BOOL excluded = VARIANT_FALSE, loClosed = VARIANT_TRUE, hiClosed = VARIANT_TRUE;
    VARIANT_BOOL loUnb = VARIANT_FALSE, hiUnb = VARIANT_FALSE;
    double factor = 1, offset = 0;
    QString lower;
    if (FAILED(hr = ReadBool(scale.Get(), Prop::Excluded, &excluded))) return hr;
    if (FAILED(hr = ReadText(scale.Get(), Prop::LowerLimit, &lower))) return hr;
    if (FAILED(hr = ReadDouble(scale.Get(), Prop::Factor, &factor))) return hr;
    if (FAILED(hr = ReadDouble(scale.Get(), Prop::Offset, &offset))) return hr;
    if (FAILED(hr = ReadBool(scale.Get(), Prop::LowerClosed, &loClosed))) return hr;
    if (FAILED(hr = ReadBool(scale.Get(), Prop::UpperClosed, &hiClosed))) return hr;
    if (FAILED(hr = ReadBool(scale.Get(), Prop::LowerUnbounded, &loUnb))) return hr;
    if (FAILED(hr = ReadBool(scale.Get(), Prop::UpperUnbounded, &hiUnb))) return hr;
    if (excluded == VARIANT_TRUE || lower.isEmpty()) continue;
    std::int64_t n64 = 0;
    if (!bo_numbers::ReadLeadingInt64(lower, &n64) || n64 != value) continue;
    if (std::fabs(factor - 1) > kEps || std::fabs(offset) > kEps) continue;
    if (loClosed != VARIANT_TRUE || hiClosed != VARIANT_TRUE || loUnb == VARIANT_TRUE || hiUnb == VARIANT_TRUE) continue;
    // The first qualifying scale ends the search even if its identifier is empty, so callers check
    // the text as well as S_OK.
    return GetCompuScaleIdentifier(scale.Get(), identifier);
  }
  return S_FALSE;
}

// Only data types in group A are restricted, to categories 3 and 5. The answer is set to true up
// front and stays so when a read fails, so the HRESULT has to be checked first.
HRESULT IsCompuMethodAllowedForDataType(IElement* m, IElement* t, VARIANT_BOOL* answer) {
  if (!m || !t || !answer) return E_INVALIDARG;
  *answer = VARIANT_TRUE;
  VARIANT_BOOL impl = VARIANT_FALSE;
  HRESULT hr = IsDataTypeCategoryInGroupA(t, &impl);
  if (FAILED(hr)) return hr;
  if (impl != VARIANT_TRUE) return S_OK;
  int category = -1;
  hr = ReadInt(m, Prop::Category, &category);
  if (FAILED(hr)) return hr;
  if (category != 3 && category != 5) *answer = VARIANT_FALSE;
  return S_OK;
}

// Upper-casing comes before the comparison, so "True" becomes "TRUE" and matches. Numbers match by
// spelling: "1" and "-1" are accepted, "01" is not.
HRESULT IsBooleanValueText(QString& text, VARIANT_BOOL* answer) {
  if (!answer) return E_INVALIDARG;
  // ASCII upper-casing: the words are ASCII, and no other character can turn into one.
  for (QChar& c : text)
    if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = QChar(c.unicode() - 'a' + 'A');
  *answer = VARIANT_FALSE;
  for (const char* w : {"TRUE", "FALSE", "true", "false", "1", "0", "-1"})
    if (Same(text, QLatin1String(w))) {
      *answer = VARIANT_TRUE;
      break;
    }
  return S_OK;
}
