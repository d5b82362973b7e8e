/*
 * Finds definitions that lead back to themselves by walking them depth first. For data types,
 * Recurse and Nested call each other and gather the types met in a set compared by identity;
 * ConstantWalk does the same over value specifications. Neither walk goes below an object already
 * on its path, which is also what makes them end on cyclic input. Branches work on copies of the
 * set, so one type or constant used by two siblings is no cycle.
 */
#include "core/bo/definition_checks.h"

#include <vector>

#include "core/bo/model_access.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

// The nested type an implementation array or structure element leads to: through its own
// detail object when that is a type or data reference, else the element itself.
HRESULT FollowImplementationElement(IElement* element, ComPtr<IElement>* out) {
  *out = nullptr;
  ComPtr<IElement> detail;
  HRESULT hr = GetDetail(element, &detail);
  if (FAILED(hr)) return hr;
  // Without a detail object out stays null and the result is a success; callers read the null type
  // as the end of this branch.
  if (!detail) return S_FALSE;
  int kind = -1;
  if (FAILED(hr = detail->GetModelTypeId(&kind))) return hr;
  if (kind == os::kind::kTypeReferenceDetail) {
    if (!Answers<os::ITypeReferenceDetail>(detail.Get())) return S_FALSE;
    return ReadRef(detail.Get(), Prop::ReferencedType, out);
  }
  if (kind == os::kind::kDataReferenceDetail) return ReadRef(detail.Get(), Prop::ReferencedType, out);
  *out = ComPtr<IElement>(element);
  return S_OK;
}

HRESULT Recurse(IElement* t, ModelObjectSet& s);

HRESULT Nested(IElement* n, ModelObjectSet& s) {
  if (!n) return S_OK;
  // S_FALSE from AddToVisitedSet means the type was there already, so the path has come back to
  // it. A chain has no siblings and can therefore share one set.
  HRESULT hr = AddToVisitedSet(s, n);
  if (hr == S_FALSE) return E_CYCLIC_DEFINITION;
  if (FAILED(hr)) return hr;
  return Recurse(n, s);
}

HRESULT Recurse(IElement* t, ModelObjectSet& s) {
  if (!t) return S_OK;
  int c = -1;
  HRESULT hr = GetCategory(t, &c);
  if (FAILED(hr)) return hr;
  ComPtr<IElement> detail;
  if (FAILED(hr = GetDetail(t, &detail))) return hr;
  switch (c) {
    case 13: case 14: {
      if (!Answers<os::IArrayDetail>(detail.Get())) return E_NOINTERFACE;
      ComPtr<IElement> element, n;
      if (FAILED(hr = GetArrayElement(detail.Get(), &element))) return hr;
      if (!element) return S_OK;
      if (c == 13) {
        if (FAILED(hr = GetMemberType(element.Get(), &n))) return hr;
      } else {
        if (FAILED(hr = FollowImplementationElement(element.Get(), &n))) return hr;
      }
      if (!n) return S_OK;
      return Nested(n.Get(), s);
    }
    case 17: case 18: {
      const bool ok = c == 17 ? Answers<os::ITypeReferenceDetail>(detail.Get())
                              : Answers<os::IDataReferenceDetail>(detail.Get());
      if (!ok) return E_NOINTERFACE;
      ComPtr<IElement> n;
      if (FAILED(hr = ReadRef(detail.Get(), Prop::ReferencedType, &n))) return hr;
      if (!n) return S_OK;
      return Nested(n.Get(), s);
    }
    case 15: case 16: case 19: {
      const bool ok = c == 19 ? Answers<os::IUnionDetail>(detail.Get()) : Answers<os::IRecordRole>(detail.Get());
      if (!ok) return E_NOINTERFACE;
      ComPtr<ICollection> members;
      if (FAILED(hr = GetMembers(detail.Get(), &members))) return hr;
      int count = 0;
      if (members && FAILED(hr = members->GetCount(&count))) return hr;
      // Each member starts from the set as it was before the loop. Two members of type B both find
      // B new, and types merged into s by earlier members do not count as ancestors.
      const ModelObjectSet copy = s;
      HRESULT remembered = S_OK;
      for (int i = 1; i <= count; ++i) {
        ComPtr<IElement> m;
        if (FAILED(hr = members->GetItem(i, &m))) return hr;
        const bool role = c == 19 ? Answers<os::IUnionElement>(m.Get()) : Answers<os::IRecordElement>(m.Get());
        if (!role) return E_NOINTERFACE;
        ComPtr<IElement> n;
        if (c == 16) {
          ComPtr<IElement> type;
          if (FAILED(hr = GetMemberType(m.Get(), &type))) return hr;
          if (!type) continue;
          if (FAILED(hr = FollowImplementationElement(type.Get(), &n))) return hr;
        } else {
          if (FAILED(hr = GetMemberType(m.Get(), &n))) return hr;
        }
        if (!n) continue;
          ModelObjectSet e = copy;
        hr = AddToVisitedSet(e, n.Get());
        if (hr == S_FALSE) return E_CYCLIC_DEFINITION;
        if (FAILED(hr)) return hr;
        hr = Recurse(n.Get(), e);
        // A cycle below one member does not end the loop, so the set still receives the types of
        // the remaining members. Other failures, such as E_INVALIDARG from a type without nested
        // types, are passed over.
        if (hr == E_CYCLIC_DEFINITION) {
          remembered = hr;
          continue;
        }
        for (const auto& x : e)
          if (Answers<os::IDataType>(x.Get())) s.insert(x);
      }
      return remembered;
    }
    default:
      return E_INVALIDARG;  // no nested types
  }
}

// The set comes by value, so each call owns the path from the start down to k. With A referring to
// B and B to A, the sets grow to {A} and {A, B}, and the third call cannot insert A: the answer is
// true. The answer must be VARIANT_FALSE on entry, because it is written only when a cycle is
// found.
HRESULT ConstantWalk(IElement* k, ModelObjectSet set, VARIANT_BOOL* answer) {
  if (!set.insert(ComPtr<IElement>(k)).second) {
    *answer = VARIANT_TRUE;
    return S_OK;
  }
  if (!Answers<os::IValueSpecification>(k)) return E_INVALIDARG;
  int kind = -1;
  HRESULT hr = ReadInt(k, Prop::ConstantKind, &kind);
  if (FAILED(hr)) return hr;
  if (kind == 2 || kind == 3) {
    ComPtr<ICollection> items;
    if (FAILED(hr = Children(k, -1, &items))) return hr;
    int n = 0;
    if (items && FAILED(hr = items->GetCount(&n))) return hr;
    for (int i = n; i >= 1 && *answer != VARIANT_TRUE; --i) {
      ComPtr<IElement> item;
      if (FAILED(hr = items->GetItem(i, &item))) return hr;
      if (!Answers<os::IValueSpecification>(item.Get())) continue;
      if (FAILED(hr = ConstantWalk(item.Get(), set, answer))) return hr;
    }
    return S_OK;
  }
  if (kind == 4) {
    ComPtr<IElement> ref;
    if (FAILED(hr = ReadRef(k, Prop::ReferencedConstant, &ref))) return hr;
    if (!ref) return S_OK;
    return ConstantWalk(ref.Get(), set, answer);
  }
  return S_OK;
}

}  // namespace

HRESULT AddToVisitedSet(ModelObjectSet& visited, IElement* object) {
  if (!object) return E_INVALIDARG;
  return visited.insert(ComPtr<IElement>(object)).second ? S_OK : S_FALSE;
}

// The start type is not entered in the set here. For a record A with a member of type A and an
// empty set, the member enters A, and the walk below it meets A again and reports the cycle.
HRESULT CheckDataTypeRecursion(IElement* t, ModelObjectSet& visited) {
  return Recurse(t, visited);
}

HRESULT HasCircularConstantDefinitionFrom(IElement* k, const ModelObjectSet& visited, VARIANT_BOOL* answer) {
  if (!k || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  return ConstantWalk(k, visited, answer);
}

HRESULT HasCircularConstantDefinition(IElement* k, VARIANT_BOOL* answer) {
  return HasCircularConstantDefinitionFrom(k, ModelObjectSet(), answer);
}
