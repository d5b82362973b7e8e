/*
 * Decides which platform type a model data type stands for and which integer range it can take.
 * GetPlatformTypeCandidates does the central work: it tries category, base type, name, data
 * constraint and compu method in that order and stops at the first that applies.
 * GetPlatformTypeInfo accepts a platform name only if those candidates agree with it, and
 * GetIntegerValueRange builds on that answer. Model read errors go back as HRESULTs, except in
 * GetBaseTypePlatformId, which replaces them with presets.
 */
#include <algorithm>
#include <cmath>

#include "core/bo/compu_methods.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/model_access.h"
#include "core/bo/platform_types.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {


// Every key is filled, since 0 and 1 also fit uint8, sint8 and float32; boolean remains the choice
// under key 0.
void BooleanCandidates(PlatformTypeCandidates& c) {
  c[0] = 1;
  c[1] = 1;
  c[2] = 2;
  c[3] = 5;
  c[4] = 8;
}

}  // namespace

// A known native declaration decides before encoding and size: "uint16" gives 3 whatever the size
// says, while an unlisted name with encoding 12 and 8 bits gives 2. The answer 0, also given for
// null, lets GetPlatformTypeCandidates go on to the next evidence.
int GetBaseTypePlatformId(IElement* b) {
  if (!b) return 0;
  QString native;
  int size = 0;
  int encoding = -1;
  if (FAILED(ReadText(b, Prop::NativeDeclaration, &native))) native.clear();
  if (FAILED(ReadInt(b, Prop::BaseTypeSize, &size))) size = 0;
  if (FAILED(ReadInt(b, Prop::Encoding, &encoding))) encoding = 0;
  if (!native.isEmpty())
    if (const PlatformTypeEntry* e = FindPlatformTypeByName(native)) return e->id;
  return GetPlatformTypeIdForEncoding(encoding, size);
}

// Looks at category and name only; whether the type's range fits the name is tested in
// GetPlatformTypeInfo.
HRESULT IsPlatformTypeByName(IElement* t, VARIANT_BOOL* answer) {
  if (!t || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  int c = -1;
  HRESULT hr = GetCategory(t, &c);
  if (FAILED(hr)) return hr;
  if (c != 12) return S_OK;
  QString name;
  if (FAILED(hr = t->GetShortName(&name))) return hr;
  if (FindPlatformTypeByName(name)) *answer = VARIANT_TRUE;
  return S_OK;
}

HRESULT IsIntegerLikeType(IElement* t, VARIANT_BOOL* answer) {
  if (!t || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  VARIANT_BOOL platform = VARIANT_FALSE;
  HRESULT hr = IsPlatformTypeByName(t, &platform);
  if (FAILED(hr)) return hr;
  if (platform == VARIANT_TRUE) {
    QString name;
    if (FAILED(hr = t->GetShortName(&name))) return hr;
    // Each listed name without this prefix counts, so boolean does as well.
    if (!name.startsWith(QLatin1String("float"))) *answer = VARIANT_TRUE;
    return S_OK;
  }
  int c = -1;
  if (FAILED(hr = GetCategory(t, &c))) return hr;
  if (c != 12) return S_OK;
  ComPtr<IElement> base;
  // S_FALSE, for a type without a detail, is passed on here too, with the answer still false.
  if ((hr = GetImplementationValueBaseType(t, &base)) != S_OK) return hr;
  if (base) {
    int encoding = -1;
    if (FAILED(hr = ReadInt(base.Get(), Prop::Encoding, &encoding))) return hr;
    if (encoding == 12) *answer = VARIANT_TRUE;
  }
  return S_OK;
}

HRESULT GetImplementationValueBaseType(IElement* t, ComPtr<IElement>* base, ComPtr<IElement>* detailOut) {
  *base = nullptr;
  ComPtr<IElement> detail;
  HRESULT hr = GetDetail(t, &detail);
  // The detail is handed out before the checks, so a caller can get it together with
  // E_NOINTERFACE.
  if (detailOut) *detailOut = detail;
  if (FAILED(hr)) return hr;
  if (!detail) return S_FALSE;
  if (!Answers<os::IImplementationValueDetail>(detail.Get())) return E_NOINTERFACE;
  hr = ReadRef(detail.Get(), Prop::BaseType, base);
  // Other success codes become S_OK, since IsIntegerLikeType stops at any code but S_OK.
  return FAILED(hr) ? hr : S_OK;
}

// The name alone is not enough: an implementation type named "uint8" whose base type has an
// unlisted native name, encoding 12 and 16 bits yields candidate 3, not 2, and so is no platform
// type. The outputs are cleared first, so S_OK without a match reads as false, 0, 0.
HRESULT GetPlatformTypeInfo(IElement* t, VARIANT_BOOL* isPlatform, int* group, int* id) {
  if (!t || !isPlatform || !group || !id) return E_INVALIDARG;
  *isPlatform = VARIANT_FALSE;
  *group = 0;
  *id = 0;
  VARIANT_BOOL simple = VARIANT_FALSE;
  HRESULT hr = IsDataTypeCategoryOutsideGroupB(t, &simple);
  if (FAILED(hr)) return hr;
  if (simple != VARIANT_TRUE) return S_OK;
  VARIANT_BOOL known = VARIANT_FALSE;
  if (FAILED(hr = IsKnownDataTypeCategory(t, &known))) return hr;
  VARIANT_BOOL application = VARIANT_FALSE;
  if (FAILED(hr = IsApplicationDataType(t, &application))) return hr;
  if (application == VARIANT_TRUE) return S_OK;
  QString name;
  if (FAILED(hr = t->GetShortName(&name))) return hr;
  const PlatformTypeEntry* entry = FindPlatformTypeByName(name);
  if (!entry) return S_OK;
  PlatformTypeCandidates c;
  // S_FALSE passes as well: c[0] then creates a 0, which matches no entry since ids start at 1.
  if (FAILED(hr = GetPlatformTypeCandidates(t, c))) return hr;
  if (c[0] == entry->id) {
    *isPlatform = VARIANT_TRUE;
    *group = entry->group;
    *id = entry->id;
  }
  return S_OK;
}

// The map is added to and not emptied, so pass an empty one. S_OK with 0 under key 0 means that
// nothing gave a hint, S_FALSE that the category is not handled.
HRESULT GetPlatformTypeCandidates(IElement* t, PlatformTypeCandidates& c) {
  if (!t) return E_INVALIDARG;
  int category = -1;
  HRESULT hr = GetCategory(t, &category);
  if (FAILED(hr)) return hr;
  if (category == 9) {
    BooleanCandidates(c);
    return S_OK;
  }
  if (category != 11 && category != 12) return S_FALSE;
  c[0] = 0;
  ComPtr<IElement> detail;
  if (FAILED(hr = GetDetail(t, &detail))) return hr;
  ComPtr<IElement> constraint, compu, base;
  const bool implementation = Answers<os::IImplementationValueDetail>(detail.Get());
  if (implementation || Answers<os::IApplicationValueDetail>(detail.Get())) {
    if (FAILED(hr = ReadRef(detail.Get(), Prop::DataConstraint, &constraint))) return hr;
    if (FAILED(hr = ReadRef(detail.Get(), Prop::CompuMethod, &compu))) return hr;
    if (implementation && FAILED(hr = ReadRef(detail.Get(), Prop::BaseType, &base))) return hr;
  }
  if (int id = GetBaseTypePlatformId(base.Get())) {
    c[0] = id;
    c[GetPlatformTypeGroup(id)] = id;
    return S_OK;
  }
  QString name;
  if (FAILED(hr = t->GetShortName(&name))) return hr;
  if (implementation && name.compare(QLatin1String("boolean"), Qt::CaseSensitive) == 0) {
    BooleanCandidates(c);
    return S_OK;
  }
  if (constraint) {
    double lo = 0, hi = 0;
    VARIANT_BOOL loIn = VARIANT_TRUE, hiIn = VARIANT_TRUE;
    if (FAILED(hr = ReadConstraintLimits(constraint.Get(), compu.Get(), &lo, &loIn, &hi, &hiIn))) return hr;
    VARIANT_BOOL loInf = VARIANT_FALSE, hiInf = VARIANT_FALSE;
    if (FAILED(hr = ReadConstraintInfiniteFlags(constraint.Get(), &loInf, &hiInf))) return hr;
    const bool lf = loInf != VARIANT_TRUE, hf = hiInf != VARIANT_TRUE;
    if (lf && hf) {
      AddRangeCandidates(lo, loIn == VARIANT_TRUE, hi, hiIn == VARIANT_TRUE, c);
    } else {
      // With an infinite end only a floating point type is offered, sized by the finite limit: 0
      // to infinity gives float32. With both ends infinite the name decides, and any name but
      // float64, in whatever letter case, gives float32.
      if (lf) c[0] = lo < -kFloat32Max ? 9 : 8;
      else if (hf) c[0] = hi > kFloat32Max ? 9 : 8;
      else c[0] = name.toLower().compare(QLatin1String("float64"), Qt::CaseSensitive) == 0 ? 9 : 8;
      c[4] = c[0];
    }
    return S_OK;
  }
  if (compu) {
    int cmCategory = -1;
    if (FAILED(hr = ReadInt(compu.Get(), Prop::Category, &cmCategory))) return hr;
    if (cmCategory == 3) {
      double lo = 0, hi = 0;
      if (FAILED(hr = ConvertPhysicalLimits(0, 0, compu.Get(), &lo, &hi))) return hr;
      AddRangeCandidates(lo, true, hi, true, c);
    }
  }
  return S_OK;
}

HRESULT GetIntegerValueRange(IElement* t, int* encoding, double* minimum, double* maximum) {
  if (!t || !encoding || !minimum || !maximum) return E_INVALIDARG;
  *encoding = 12;
  *minimum = -1;
  *maximum = -1;
  ComPtr<IElement> resolved;
  // The platform test uses the resolved type, while base type and constraint are looked up from t
  // itself.
  HRESULT hr = ResolveTypeReference(t, &resolved);
  if (FAILED(hr)) return hr;
  VARIANT_BOOL isPlatform = VARIANT_FALSE;
  int group = 0, id = 0;
  if (resolved && FAILED(hr = GetPlatformTypeInfo(resolved.Get(), &isPlatform, &group, &id))) return hr;
  ComPtr<IElement> base;
  if (FAILED(hr = GetBaseType(t, &base))) return hr;
  if (isPlatform != VARIANT_TRUE && !base) return S_FALSE;
  int n = 0, e = 0;
  if (isPlatform == VARIANT_TRUE) {
    if (FAILED(hr = GetPlatformTypeBitSize(id, &n))) return hr;
    if (FAILED(hr = GetPlatformTypeEncoding(id, &e))) return hr;
  } else {
    if (FAILED(hr = ReadInt(base.Get(), Prop::BaseTypeSize, &n))) return hr;
    if (FAILED(hr = ReadInt(base.Get(), Prop::Encoding, &e))) return hr;
  }
  *encoding = e;
  ComPtr<IElement> constraint;
  if (FAILED(hr = GetEffectiveDataConstraint(t, &constraint))) return hr;
  if (!constraint) {
    if (IsRangeEncoding(e)) {
      // The full range of n bits: 8 bits give 0 to 255 with encoding 12, and -128 to 127 with
      // encoding 1.
      if (e == 12) {
        *minimum = 0;
        *maximum = std::pow(2.0, n) - 1;
      } else {
        *minimum = -std::pow(2.0, n - 1);
        *maximum = std::pow(2.0, n - 1) - 1;
      }
    }
    return S_OK;
  }
  VARIANT_BOOL present = VARIANT_FALSE, loInf = VARIANT_FALSE, hiInf = VARIANT_FALSE;
  if (FAILED(hr = ReadBool(constraint.Get(), Prop::IntLimitsPresent, &present))) return hr;
  if (FAILED(hr = ReadBool(constraint.Get(), Prop::IntLowerInfinite, &loInf))) return hr;
  if (FAILED(hr = ReadBool(constraint.Get(), Prop::IntUpperInfinite, &hiInf))) return hr;
  // Without two finite integer limits the range stays at the preset -1 to -1, although the
  // encoding is already set.
  if (present != VARIANT_TRUE || loInf == VARIANT_TRUE || hiInf == VARIANT_TRUE) return S_OK;
  QString loText, hiText;
  VARIANT_BOOL loIn = VARIANT_TRUE, hiIn = VARIANT_TRUE;
  if (FAILED(hr = ReadText(constraint.Get(), Prop::IntLowerLimit, &loText))) return hr;
  if (FAILED(hr = ReadText(constraint.Get(), Prop::IntUpperLimit, &hiText))) return hr;
  if (FAILED(hr = ReadBool(constraint.Get(), Prop::IntLowerIncluded, &loIn))) return hr;
  if (FAILED(hr = ReadBool(constraint.Get(), Prop::IntUpperIncluded, &hiIn))) return hr;
  const double lo = loText.toDouble(), hi = hiText.toDouble();
  // The range is the ordered pair of the limits.
  *minimum = std::min(lo, hi);
  *maximum = std::max(lo, hi);
  // An excluded limit moves inwards by one: 0 to 256 with the upper limit excluded becomes 0 to
  // 255.
  if (loIn != VARIANT_TRUE) *minimum += 1;
  if (hiIn != VARIANT_TRUE) *maximum -= 1;
  return S_OK;
}
