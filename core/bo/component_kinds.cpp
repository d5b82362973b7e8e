/*
 * Answers questions about a component type by reading the model type id of its kind object and
 * comparing it with fixed sets of ids. The public predicates go through one template, which reads
 * the kind, filters out ids outside the known set and only then applies the caller's test. They
 * differ in the ids they accept and in whether an unknown kind is an error.
 */
#include "core/bo/component_kinds.h"

#include "core/bo/model_access.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

bool Known(int k) {
  return k == os::kind::kApplicationComponentKind || k == os::kind::kSensorActuatorComponentKind ||
         k == os::kind::kCompositionKind || k == os::kind::kServiceComponentKind ||
         k == os::kind::kParameterComponentKind || k == os::kind::kNvBlockComponentKind;
}

// With failUnknown, a type without a kind object (kind -1) gives E_FAIL; without it, the result is
// S_OK and VARIANT_FALSE.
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
  // A missing kind object is no failure: the caller gets S_OK with -1 and must test the value.
  if (!kindObject) return S_OK;
  hr = kindObject->GetModelTypeId(kind);
  return FAILED(hr) ? hr : S_OK;
}

// Compositions and parameter components are known kinds, so they give S_OK with VARIANT_FALSE
// rather than E_FAIL.
HRESULT IsAtomicComponentType(IElement* t, VARIANT_BOOL* answer) {
  return Predicate(t, answer, true, [](int k) {
    return k == os::kind::kApplicationComponentKind || k == os::kind::kSensorActuatorComponentKind ||
           k == os::kind::kServiceComponentKind || k == os::kind::kNvBlockComponentKind;
  });
}
HRESULT HasAtomicKind(IElement* t, VARIANT_BOOL* answer) { return IsAtomicComponentType(t, answer); }
HRESULT IsCompositionType(IElement* t, VARIANT_BOOL* answer) {
  return Predicate(t, answer, false, [](int k) { return k == os::kind::kCompositionKind; });
}
HRESULT IsServiceComponentType(IElement* t, VARIANT_BOOL* answer) {
  return Predicate(t, answer, true, [](int k) { return k == os::kind::kServiceComponentKind; });
}
