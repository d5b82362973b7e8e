/*
 * Finds the compu method, data constraint and base type of a data type, and reads a constraint's
 * limits in the internal scale. A lookup first picks, by category, the object that holds the
 * reference; the effective variants repeat this along the chain of type references until a part
 * turns up. Limits come from one side of the constraint, and physical ones are carried through the
 * scales of the compu method. No state is kept between calls.
 */
#include "core/bo/compu_methods.h"

#include <algorithm>
#include <limits>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/bo/bo_numbers.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

// Start value for a running minimum, with -kMax for a running maximum, so that the first real
// limit replaces it.
constexpr double kMax = std::numeric_limits<double>::max();
using Visited = std::unordered_set<IElement*, ModelObjectHasher, ModelObjectEqualTo>;

// The object that carries the compu method and data constraint getters for the category:
// the detail object in its category role, or the single axis of an axis data type.
// wantConstraint: category 10 has no data constraint.
HRESULT GetterObject(IElement* t, bool wantConstraint, ComPtr<IElement>* holder, bool* lenient) {
  *holder = nullptr;
  *lenient = true;
  int c = -1;
  HRESULT hr = GetCategory(t, &c);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> detail;
  if (FAILED(GetDetail(t, &detail))) detail = nullptr;  // a failing read counts as nothing read
  bool has = false;
  switch (c) {
    case 9: has = Answers<os::IBooleanDetail>(detail.Get()); break;
    case 10:
      // S_FALSE rather than an error, so that EffectivePart goes on to its type reference check.
      if (wantConstraint) return S_FALSE;
      has = Answers<os::IStringDetail>(detail.Get());
      break;
    case 11: has = Answers<os::IApplicationValueDetail>(detail.Get()); break;
    case 12: has = Answers<os::IImplementationValueDetail>(detail.Get()); break;
    case 17: has = Answers<os::ITypeReferenceDetail>(detail.Get()); break;
    case 21:
      *lenient = false;
      has = Answers<os::ICharacteristicTableDetail>(detail.Get());
      break;
    case 20: {
      *lenient = false;
      if (!Answers<os::IAxisDetail>(detail.Get())) return E_NOINTERFACE;
      ComPtr<ICollection> axes;
      hr = Children(detail.Get(), os::kind::kAxis, &axes);
      if (FAILED(hr)) return hr;
      int n = 0;
      if (axes) {
        hr = axes->GetCount(&n);
        if (FAILED(hr)) return hr;
      }
      // With no axis or several, holder stays null under S_OK, and PartOfType then returns S_OK
      // with a null out. Callers must test the pointer, not just the result.
      if (n != 1) return S_OK;  // no object
      ComPtr<IElement> axis;
      hr = axes->GetItem(1, &axis);
      if (FAILED(hr)) return hr;
      if (!Answers<os::IAxis>(axis.Get())) return E_NOINTERFACE;
      *holder = axis;
      return S_OK;
    }
    default: return S_FALSE;
  }
  // A detail that does not fit its category is an error even for the lenient categories: lenient
  // covers only the reference read that follows in PartOfType.
  if (!has) return E_NOINTERFACE;
  *holder = detail;
  return S_OK;
}

HRESULT PartOfType(IElement* t, Prop part, ComPtr<IElement>* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!t) return S_FALSE;
  ComPtr<IElement> holder;
  bool lenient = true;
  HRESULT hr = GetterObject(t, part == Prop::DataConstraint, &holder, &lenient);
  if (FAILED(hr) || hr == S_FALSE || !holder) return hr;
  hr = ReadRef(holder.Get(), part, out);
  if (FAILED(hr)) {
    // Categories 20 and 21 pass a failed reference read on. For the others it counts as no part,
    // which lets EffectivePart move on to the referenced type.
    if (!lenient) return hr;
    *out = nullptr;
  }
  return *out ? S_OK : S_FALSE;
}

// A part on the type itself wins over one on the type it references. For A -> B -> C where only C
// has a compu method, the third pass returns C's; A -> B -> A ends on the third pass with
// E_CYCLIC_DEFINITION.
HRESULT EffectivePart(IElement* t, Prop part, ComPtr<IElement>* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!t) return S_FALSE;
  Visited visited;
  // The visited set holds raw pointers, and c drops its reference when reassigned, so keep holds
  // every visited element alive while later inserts hash and compare it.
  std::vector<ComPtr<IElement>> keep;
  ComPtr<IElement> c(t);
  for (;;) {
    if (!visited.insert(c.Get()).second) return E_CYCLIC_DEFINITION;
    keep.push_back(c);
    HRESULT hr = PartOfType(c.Get(), part, out);
    if (FAILED(hr)) return hr;
    if (*out) return S_OK;
    ComPtr<IElement> detail;
    hr = GetDetail(c.Get(), &detail);
    if (FAILED(hr)) return hr;
    if (!Answers<os::ITypeReferenceDetail>(detail.Get())) return S_FALSE;
    ComPtr<IElement> next;
    hr = ReadRef(detail.Get(), Prop::ReferencedType, &next);
    if (FAILED(hr)) return hr;
    if (!next) return S_FALSE;
    c = next;
  }
}

// Leaves value as the caller set it when the read fails or the text is empty, so the caller's
// value acts as the default.
void ReadLimit(IElement* d, Prop p, double* value) {
  QString text;
  if (SUCCEEDED(ReadText(d, p, &text)) && !text.isEmpty()) *value = bo_numbers::ReadLeadingDouble(text);
}

// Unlike ReadLimit, this hands a failed read back to the caller; empty text still leaves value
// alone.
HRESULT ReadLimitText(IElement* e, Prop p, double* value, bool* empty) {
  QString text;
  HRESULT hr = ReadText(e, p, &text);
  if (FAILED(hr)) return hr;
  *empty = text.isEmpty();
  if (!*empty) *value = bo_numbers::ReadLeadingDouble(text);
  return S_OK;
}

// The properties of one side of a data constraint's limits.
struct ConstraintSide {
  Prop lower, upper, lowerIncluded, upperIncluded, lowerInfinite, upperInfinite;
};
constexpr ConstraintSide kInternalLimits{Prop::IntLowerLimit,    Prop::IntUpperLimit,    Prop::IntLowerIncluded,
                                         Prop::IntUpperIncluded, Prop::IntLowerInfinite, Prop::IntUpperInfinite};
constexpr ConstraintSide kPhysicalLimits{Prop::PhysLowerLimit,    Prop::PhysUpperLimit,    Prop::PhysLowerIncluded,
                                         Prop::PhysUpperIncluded, Prop::PhysLowerInfinite, Prop::PhysUpperInfinite};

// The side whose limits a constraint gives: the internal one where present, else the physical
// one, else none (null). S_OK once read.
HRESULT PresentConstraintSide(IElement* d, const ConstraintSide** side) {
  *side = nullptr;
  VARIANT_BOOL present = VARIANT_FALSE;
  HRESULT hr = ReadBool(d, Prop::IntLimitsPresent, &present);
  if (FAILED(hr)) return hr;
  if (present == VARIANT_TRUE) {
    *side = &kInternalLimits;
    return S_OK;
  }
  present = VARIANT_FALSE;
  hr = ReadBool(d, Prop::PhysLimitsPresent, &present);
  if (FAILED(hr)) return hr;
  if (present == VARIANT_TRUE) *side = &kPhysicalLimits;
  return S_OK;
}

}  // namespace

HRESULT GetCompuMethodOfType(IElement* t, ComPtr<IElement>* out) { return PartOfType(t, Prop::CompuMethod, out); }
HRESULT GetDataConstraintOfType(IElement* t, ComPtr<IElement>* out) {
  return PartOfType(t, Prop::DataConstraint, out);
}
HRESULT GetEffectiveCompuMethod(IElement* t, ComPtr<IElement>* out) { return EffectivePart(t, Prop::CompuMethod, out); }
HRESULT GetEffectiveDataConstraint(IElement* t, ComPtr<IElement>* out) {
  return EffectivePart(t, Prop::DataConstraint, out);
}

// Resolves type references first, so a reference type yields the base type of what it resolves to.
// A resolved type without an implementation value detail gives S_FALSE and a null out.
HRESULT GetBaseType(IElement* t, ComPtr<IElement>* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!t) return S_FALSE;
  ComPtr<IElement> resolved;
  HRESULT hr = ResolveTypeReference(t, &resolved);
  if (FAILED(hr)) return hr;
  if (!resolved) return S_FALSE;
  ComPtr<IElement> detail;
  hr = GetDetail(resolved.Get(), &detail);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IImplementationValueDetail>(detail.Get())) return S_FALSE;
  return ReadRef(detail.Get(), Prop::BaseType, out);
}

// Callers must set all four outputs beforehand: with neither side present the result is S_OK and
// none is written, and an empty limit text keeps the old value. With a null m, physical limits are
// returned unconverted.
HRESULT ReadConstraintLimits(IElement* d, IElement* m, double* lo, VARIANT_BOOL* loIn, double* hi,
                             VARIANT_BOOL* hiIn) {
  if (!d) return E_POINTER;
  const ConstraintSide* side = nullptr;
  HRESULT hr = PresentConstraintSide(d, &side);
  if (FAILED(hr) || !side) return hr;
  ReadLimit(d, side->lower, lo);
  ReadLimit(d, side->upper, hi);
  if (FAILED(hr = ReadBool(d, side->lowerIncluded, loIn))) return hr;
  if (FAILED(hr = ReadBool(d, side->upperIncluded, hiIn))) return hr;
  // Physical limits are given in the internal scale through the compu method.
  if (side == &kPhysicalLimits && m) {
    double a = *lo;
    double b = *hi;
    hr = ConvertPhysicalLimits(a, b, m, lo, hi);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

// Clears both flags first, so a constraint with neither side present reports no infinite bound.
// ReadConstraintLimits does not look at these flags; a caller that cares about open bounds has to
// make both calls.
HRESULT ReadConstraintInfiniteFlags(IElement* d, VARIANT_BOOL* loInf, VARIANT_BOOL* hiInf) {
  if (!d) return E_POINTER;
  *loInf = VARIANT_FALSE;
  *hiInf = VARIANT_FALSE;
  const ConstraintSide* side = nullptr;
  HRESULT hr = PresentConstraintSide(d, &side);
  if (FAILED(hr) || !side) return hr;
  if (FAILED(hr = ReadBool(d, side->lowerInfinite, loInf))) return hr;
  if (FAILED(hr = ReadBool(d, side->upperInfinite, hiInf))) return hr;
  return S_OK;
}

// The outputs get the input range first because the scale walk writes them only at its very end. A
// null method, a category outside 1 to 5 or a failed walk thus leaves the range as given.
HRESULT ConvertPhysicalLimits(double lo, double hi, IElement* m, double* outLo, double* outHi) {
  *outLo = lo;
  *outHi = hi;
  if (!m) return S_OK;
  int category = -1;
  HRESULT hr = ReadInt(m, Prop::Category, &category);
  if (FAILED(hr)) return hr;
  if (category < 1 || category > 5) return S_OK;
  // Without a contributing scale the range stays as given rather than collapsing to [0, 0].
  return ConvertLimitsThroughScales(m, lo, hi, outLo, outHi);
}

// Cuts lo..hi against the range of each linear scale, maps the pieces and returns the one range
// that spans them all: pieces 0..10 and 20..30 give 0..30. The outputs stay untouched on failure
// or when there are no scales, so the caller must preset them.
HRESULT ConvertLimitsThroughScales(IElement* m, double lo, double hi, double* outLo, double* outHi) {
  if (!m) return E_POINTER;
  int category = -1;
  HRESULT hr = ReadInt(m, Prop::Category, &category);
  if (FAILED(hr)) return hr;
  const bool textCategory = category == 3 || category == 4 || category == 5;
  int direction = 0;
  ComPtr<IElement> content;
  hr = GetCompuContent(m, 0, &content);
  if (FAILED(hr)) return hr;
  // Content 0 is preferred, and its scales apply factor and offset directly to lo..hi. Content 1
  // runs the other way: its scale limits are carried forward to be compared with lo..hi, and
  // results come back through the inverse.
  if (!content) {
    direction = 1;
    hr = GetCompuContent(m, 1, &content);
    if (FAILED(hr)) return hr;
    if (!content) return S_OK;
  }
  ComPtr<ICollection> scales;
  hr = GetScales(content.Get(), &scales);
  if (FAILED(hr)) return hr;
  if (!scales) return S_OK;
  int n = 0;
  hr = scales->GetCount(&n);
  if (FAILED(hr)) return hr;
  if (n < 1) return S_OK;
  const bool singleLinear = category == 1 && n == 1;
  double accLo = kMax;
  double accHi = -kMax;
  // Set by each item that answers ICompuScale, whether or not its range overlaps lo..hi. If no
  // item does, the outputs keep the caller's values.
  bool contributed = false;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> scale;
    hr = scales->GetItem(i, &scale);
    if (FAILED(hr)) return hr;
    if (!Answers<os::ICompuScale>(scale.Get())) continue;
    if (textCategory) {
      QString symbol, constant, label;
      if (FAILED(hr = ReadText(scale.Get(), Prop::Symbol, &symbol))) return hr;
      if (FAILED(hr = ReadText(scale.Get(), Prop::ConstantText, &constant))) return hr;
      if (FAILED(hr = ReadText(scale.Get(), Prop::Label, &label))) return hr;
      // A scale with some text adds its limits as they stand, without regard to lo..hi; one
      // without text is handled as linear below. The start values kMax and -kMax keep an empty
      // limit from affecting the min and max.
      if (!symbol.isEmpty() || !constant.isEmpty() || !label.isEmpty()) {
        double l = kMax, u = -kMax;
        bool e = false;
        if (FAILED(hr = ReadLimitText(scale.Get(), Prop::LowerLimit, &l, &e))) return hr;
        if (FAILED(hr = ReadLimitText(scale.Get(), Prop::UpperLimit, &u, &e))) return hr;
        accLo = std::min(accLo, l);
        accHi = std::max(accHi, u);
        contributed = true;
        continue;
      }
    }
    double factor = 1, offset = 0;
    double t = lo, u = hi;
    bool e = false;
    if (FAILED(hr = ReadLimitText(scale.Get(), Prop::LowerLimit, &t, &e))) return hr;
    if (FAILED(hr = ReadLimitText(scale.Get(), Prop::UpperLimit, &u, &e))) return hr;
    if (FAILED(hr = ReadDouble(scale.Get(), Prop::Factor, &factor))) return hr;
    if (FAILED(hr = ReadDouble(scale.Get(), Prop::Offset, &offset))) return hr;
    const double rawLo = t, rawHi = u;
    // Taking ApplyLinear as x * factor + offset, with factor 2 and offset 10 a content 1 scale of
    // 0..100 covers 10..210 here. A request of 20..50 lies inside it, and map turns that back into
    // 5..20.
    if (direction == 1) {
      t = bo_numbers::ApplyLinear(t, factor, offset);
      u = bo_numbers::ApplyLinear(u, factor, offset);
    }
    if (t > u) std::swap(t, u);
    double v = lo, w = hi;
    // Both ranges are closed, so touching at a single point counts as overlap.
    bool overlaps = !(u < v || t > w);
    // Entered only when a lone linear scale does not span the whole request. The request, carried
    // forward for content 1, is compared with the scale's raw limits; if they meet, the two ranges
    // trade places for the mapping below.
    if (singleLinear && (t > v || u < w)) {
      double d = v, ee = w;
      if (direction == 1) {
        d = bo_numbers::ApplyLinear(d, factor, offset);
        ee = bo_numbers::ApplyLinear(ee, factor, offset);
      }
      const double f = rawLo, g = rawHi;
      if (!(ee < f || d > g)) {
        if (d > ee) std::swap(d, ee);
        overlaps = true;
        if (f > g) {
          t = ee;
          u = d;
        } else {
          t = d;
          u = ee;
        }
        v = f;
        w = g;
      }
    }
    if (overlaps) {
      auto map = [&](double x) {
        if (direction == 0) return bo_numbers::ApplyLinear(x, factor, offset);
        // A factor of 0 has no inverse, so only the offset is removed and no division by zero
        // takes place.
        return factor == 0 ? x - offset : (x - offset) / factor;
      };
      double mv = map(v), mw = map(w), mt = map(t), mu = map(u);
      // A negative factor reverses the ends, for example 2..5 becomes -2..-5 with factor -1 and
      // offset 0. Both pairs must be in ascending order before the max and min below can intersect
      // them.
      if (mv > mw) std::swap(mv, mw);
      if (mt > mu) std::swap(mt, mu);
      accLo = std::min(accLo, std::max(mv, mt));
      accHi = std::max(accHi, std::min(mw, mu));
    }
    contributed = true;
  }
  if (contributed) {
    *outLo = accLo;
    *outHi = accHi;
  }
  return S_OK;
}
