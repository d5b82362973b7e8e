/*
 * Answers questions about a data type from its category number, picks the constant kind that can
 * initialise it, and follows type references. The bool predicates on an element go through
 * CategoryOrThrow and raise a COM error, while the HRESULT tests go through CategoryTest and
 * return the failure. ReferencedType takes one step along a reference; ResolveTypeReference and
 * TypeReferenceChainReaches repeat that step and remember visited types so that a circular chain
 * ends. WouldCreateTypeReferenceCycle combines both walks to judge a reference from one type to
 * another.
 */
#include "core/bo/data_type_categories.h"

#include <unordered_set>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/neighbours/utilities.h"
#include "platform/objsrv/schema.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

using Visited = std::unordered_set<IElement*, ModelObjectHasher, ModelObjectEqualTo>;

int CategoryOrThrow(IElement* t) {
  if (!t) RaiseComError(E_INVALIDARG);
  int c = -1;
  ThrowIfFailed(GetCategory(t, &c));
  return c;
}

bool IsKnown(int c) { return c >= 9 && c <= 21; }
bool IsImplementation(int c) { return mr::objsrv::IsImplementationCategory(c); }
bool IsComposite(int c) { return c == 13 || c == 14 || c == 15 || c == 16 || c == 19; }

// Reads the category of t and answers pick(category) for a known one.
template <class Pick>
HRESULT CategoryTest(IElement* t, VARIANT_BOOL* answer, Pick pick) {
  if (!t || !answer) return E_INVALIDARG;
  int c = -1;
  HRESULT hr = GetCategory(t, &c);
  if (FAILED(hr)) return hr;
  // A category outside 9 to 21, including the initial -1, fails here and leaves *answer untouched.
  if (!IsKnown(c)) return E_FAIL;
  *answer = pick(c) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// The referenced type when t's detail answers the type-reference role; *isReference tells.
HRESULT ReferencedType(IElement* t, bool* isReference, ComPtr<IElement>* next) {
  *isReference = false;
  *next = nullptr;
  ComPtr<IElement> detail;
  HRESULT hr = GetDetail(t, &detail);
  if (FAILED(hr)) return hr;
  // No detail, or one without the reference role, means a plain type: S_OK with *isReference
  // false.
  if (!detail || !Answers<os::ITypeReferenceDetail>(detail.Get())) return S_OK;
  *isReference = true;
  return ReadRef(detail.Get(), Prop::ReferencedType, next);
}

}  // namespace

bool IsStringType(IElement* t) { return CategoryOrThrow(t) == 10; }
bool IsApplicationArrayType(IElement* t) { return CategoryOrThrow(t) == 13; }
bool IsImplementationArrayType(IElement* t) { return CategoryOrThrow(t) == 14; }
bool IsArrayType(IElement* t) { return IsArrayCategory(CategoryOrThrow(t)); }
bool IsApplicationRecordType(IElement* t) { return CategoryOrThrow(t) == 15; }
bool IsImplementationRecordType(IElement* t) { return CategoryOrThrow(t) == 16; }
bool IsDataTypeCategory15Or16(IElement* t) { return IsRecordCategory(CategoryOrThrow(t)); }
bool IsTypeReferenceType(IElement* t) { return CategoryOrThrow(t) == 17; }
bool IsDataReferenceType(IElement* t) { return CategoryOrThrow(t) == 18; }
bool IsUnionType(IElement* t) { return IsUnionCategory(CategoryOrThrow(t)); }
bool IsArrayCategory(int c) { return c == 13 || c == 14; }
bool IsRecordCategory(int c) { return c == 15 || c == 16; }
bool IsUnionCategory(int c) { return c == 19; }

HRESULT IsKnownDataTypeCategory(IElement* t, VARIANT_BOOL* answer) {
  // The answer is true whenever the call succeeds; an unknown category shows up as E_FAIL, not as
  // false.
  return CategoryTest(t, answer, [](int) { return true; });
}
HRESULT IsApplicationDataType(IElement* t, VARIANT_BOOL* answer) {
  return CategoryTest(t, answer, [](int c) { return !IsImplementation(c); });
}
HRESULT IsApplicationDataTypeCategory(int c, VARIANT_BOOL* answer) {
  if (!IsKnown(c)) return E_FAIL;
  // Unlike the tests that take an element, this one accepts a null answer and then just validates
  // the category.
  if (answer) *answer = IsImplementation(c) ? VARIANT_FALSE : VARIANT_TRUE;
  return S_OK;
}
HRESULT IsDataTypeCategoryInGroupA(IElement* t, VARIANT_BOOL* answer) {
  return CategoryTest(t, answer, IsImplementation);
}
HRESULT IsDataTypeCategoryInGroupB(IElement* t, VARIANT_BOOL* answer) { return CategoryTest(t, answer, IsComposite); }
HRESULT IsDataTypeCategoryOutsideGroupB(IElement* t, VARIANT_BOOL* answer) {
  return CategoryTest(t, answer, [](int c) { return !IsComposite(c); });
}

bool IsScalarConstantKind(int kind) { return kind == 0 || kind == 1 || kind == 5; }

// Maps the category straight to a kind, except for a union, which takes the kind of its first
// member once type references are resolved. A union whose first member refers to a category 16
// type therefore yields 3, although a type reference asked for directly yields 4. Categories 20
// and 21 give S_FALSE and leave -1.
HRESULT GetConstantKindForDataType(IElement* t, int* kind) {
  if (!t || !kind) return E_INVALIDARG;
  int c = -1;
  HRESULT hr = GetCategory(t, &c);
  if (FAILED(hr)) return hr;
  *kind = -1;
  switch (c) {
    case 10: *kind = 0; return S_OK;
    case 9: case 11: case 12: *kind = 1; return S_OK;
    case 13: case 14: *kind = 2; return S_OK;
    case 15: case 16: *kind = 3; return S_OK;
    case 17: case 18: *kind = 4; return S_OK;
    case 19: break;
    default: return S_FALSE;
  }
  ComPtr<IElement> detail;
  hr = GetDetail(t, &detail);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IUnionDetail>(detail.Get())) return E_NOINTERFACE;
  ComPtr<ICollection> members;
  hr = GetMembers(detail.Get(), &members);
  if (FAILED(hr)) return hr;
  int n = 0;
  if (members) {
    hr = members->GetCount(&n);
    if (FAILED(hr)) return hr;
  }
  if (n < 1) return S_FALSE;
  ComPtr<IElement> first;
  hr = members->GetItem(1, &first);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IUnionElement>(first.Get())) return E_NOINTERFACE;
  ComPtr<IElement> type;
  hr = GetMemberType(first.Get(), &type);
  if (FAILED(hr)) return hr;
  if (!type) return S_FALSE;
  ComPtr<IElement> resolved;
  hr = ResolveTypeReference(type.Get(), &resolved);
  if (FAILED(hr)) return hr;
  if (!resolved) return S_FALSE;
  hr = GetConstantKindForDataType(resolved.Get(), kind);
  // A union whose first member is of category 20 or 21 ends here with S_OK and *kind still -1.
  return FAILED(hr) ? hr : S_OK;
}

// Follows references until a type without the reference role is found, which may be t itself. A
// chain from A to B to C yields C; a chain that returns to a visited type gives
// E_CYCLIC_DEFINITION, and one that ends in an unset reference gives S_FALSE. *resolved stays null
// in both of those cases.
HRESULT ResolveTypeReference(IElement* t, ComPtr<IElement>* resolved) {
  if (!t || !resolved) return E_INVALIDARG;
  *resolved = nullptr;
  Visited visited;
  ComPtr<IElement> c(t);
  std::vector<ComPtr<IElement>> keep;  // holds the visited types for the set's raw pointers
  for (;;) {
    if (!visited.insert(c.Get()).second) return E_CYCLIC_DEFINITION;
    keep.push_back(c);
    bool isReference = false;
    ComPtr<IElement> next;
    HRESULT hr = ReferencedType(c.Get(), &isReference, &next);
    if (FAILED(hr)) return hr;
    if (!isReference) {
      *resolved = c;
      return S_OK;
    }
    if (!next) return S_FALSE;
    c = next;
  }
}

// Walks from b along its references and tells whether a is met, b itself included. Both must be
// type references, otherwise the result is E_NOINTERFACE.
HRESULT TypeReferenceChainReaches(IElement* a, IElement* b, VARIANT_BOOL* answer) {
  if (!a || !b || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  for (IElement* t : {a, b}) {
    ComPtr<IElement> detail;
    HRESULT hr = GetDetail(t, &detail);
    if (FAILED(hr)) return hr;
    if (!detail || !Answers<os::ITypeReferenceDetail>(detail.Get())) return E_NOINTERFACE;
  }
  // The chain from b may run into a cycle that does not pass through a: remember what was
  // visited so the walk ends there with "not reached".
  Visited visited;
  std::vector<ComPtr<IElement>> keep;
  ComPtr<IElement> c(b);
  while (c) {
    if (AreSameModelObjects(c.Get(), a)) {
      *answer = VARIANT_TRUE;
      return S_OK;
    }
    if (!visited.insert(c.Get()).second) return S_OK;
    keep.push_back(c);
    QString name;
    HRESULT hr = c->GetShortName(&name);
    if (FAILED(hr)) return hr;
    bool isReference = false;
    ComPtr<IElement> next;
    hr = ReferencedType(c.Get(), &isReference, &next);
    if (FAILED(hr)) return hr;
    c = isReference ? next : nullptr;
  }
  return S_OK;
}

// Tells whether letting a refer to b would close a loop: with b to X to a already in place, the
// walk from b meets a and the answer is true. Null types and failing category reads are raised as
// COM errors, whereas a null answer comes back as E_INVALIDARG.
HRESULT WouldCreateTypeReferenceCycle(IElement* a, IElement* b, VARIANT_BOOL* answer) {
  if (!a || !b) RaiseComError(E_INVALIDARG);
  const int ca = CategoryOrThrow(a);
  const int cb = CategoryOrThrow(b);
  ComPtr<IElement> resolved;
  // A chain from b that is circular already fails here with E_CYCLIC_DEFINITION; one with an unset
  // end gives S_FALSE and the check goes on.
  HRESULT hr = ResolveTypeReference(b, &resolved);
  if (FAILED(hr)) return hr;
  if (!answer) return E_INVALIDARG;
  *answer = a == b ? VARIANT_TRUE : VARIANT_FALSE;
  if (ca == 17 && cb == 17) return TypeReferenceChainReaches(a, b, answer);
  return S_OK;
}
