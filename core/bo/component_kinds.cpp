#include "core/bo/component_kinds.h"

#include "core/bo/model_access.h"

using namespace bo;

namespace {

bool Known(int k) { return k == 73 || k == 74 || k == 77 || k == 195 || k == 200 || k == 272; }

template <class Classify>
HRESULT Predicate(IElement* t, VARIANT_BOOL* answer, bool failUnknown, Classify classify) {
  if (!t || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  int kind = -1;
  HRESULT hr = GetComponentTypeKind(t, &kind);
  if (FAILED(hr)) return hr;
  if (!Known(kind)) return failUnknown ? E_FAIL : S_OK;
  *answer = classify(kind) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace

HRESULT GetComponentTypeKind(IElement* t, int* kind) {
  if (!t || !kind) return E_INVALIDARG;
  *kind = -1;
  ComPtr<IElement> kindObject;
  HRESULT hr = GetComponentKindObject(t, &kindObject);
  if (FAILED(hr)) return hr;
  if (!kindObject) return S_OK;
  hr = kindObject->GetModelTypeId(kind);
  return FAILED(hr) ? hr : S_OK;
}

HRESULT IsAtomicComponentType(IElement* t, VARIANT_BOOL* answer) {
  return Predicate(t, answer, true, [](int k) { return k == 73 || k == 74 || k == 195 || k == 272; });
}
HRESULT HasAtomicKind(IElement* t, VARIANT_BOOL* answer) { return IsAtomicComponentType(t, answer); }
HRESULT IsCompositionType(IElement* t, VARIANT_BOOL* answer) {
  return Predicate(t, answer, false, [](int k) { return k == 77; });
}
HRESULT IsServiceComponentType(IElement* t, VARIANT_BOOL* answer) {
  return Predicate(t, answer, true, [](int k) { return k == 195; });
}
