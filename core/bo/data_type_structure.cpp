/*
 * Answers structural questions about data types by reading an element's category, its detail and a
 * few properties, without changing the model. The detail decides which kind of type an element is,
 * while array sizes are read from the type itself. Yes/no answers are set to false before anything
 * is read, so a failed or early return leaves them false. The HRESULT carries a second message: in
 * several functions S_FALSE means the question did not apply, while S_OK with a false or empty
 * result means it was answered. The collections read here count from 1.
 */
#include "core/bo/data_type_structure.h"

#include "core/bo/bo_numbers.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/platform_types.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

// The start of a question about a data type: E_INVALIDARG without the type or the answer, which
// starts false; then the type's detail.
HRESULT StartTypeQuestion(IElement* t, VARIANT_BOOL* answer, ComPtr<IElement>* detail) {
  if (!t || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  return GetDetail(t, detail);
}

// Shared body of the array questions. A type that is no array, or no application array when
// applicationOnly is set, is a plain no with S_OK. The test is a bare function pointer, so the
// lambdas passed in cannot capture anything.
HRESULT ArrayTest(IElement* t, VARIANT_BOOL* answer, bool applicationOnly,
                  bool (*test)(int size, int profile, int handling, int semantics)) {
  ComPtr<IElement> detail;
  HRESULT hr = StartTypeQuestion(t, answer, &detail);
  if (FAILED(hr)) return hr;
  if (applicationOnly ? !Answers<os::IApplicationArrayDetail>(detail.Get()) : !Answers<os::IArrayDetail>(detail.Get()))
    return S_OK;
  // The sizes are the data type's own properties; the detail only tells that it is an array.
  int size = 0, profile = 0, handling = 0, semantics = 0;
  if (FAILED(hr = ReadInt(t, Prop::ArraySize, &size))) return hr;
  if (FAILED(hr = ReadInt(t, Prop::SizeProfile, &profile))) return hr;
  if (FAILED(hr = ReadInt(t, Prop::SizeHandling, &handling))) return hr;
  if (FAILED(hr = ReadInt(t, Prop::SizeSemantics, &semantics))) return hr;
  if (test(size, profile, handling, semantics)) *answer = VARIANT_TRUE;
  return S_OK;
}

// Text that cannot be read as a number counts as unequal, so an empty or symbolic limit never
// matches.
bool ReadsAsInteger(const QString& text, std::int64_t expected) {
  std::int64_t v = 0;
  return bo_numbers::ReadLeadingInt64(text, &v) && v == expected;
}

}  // namespace

// Counts how many arrays are nested by stepping from each array to its element type until
// something else is reached. An array whose elements are arrays of a plain value gives 2, a plain
// value gives 0, and so does a null type. On failure the count holds the levels seen so far.
HRESULT GetArrayDimensionCount(IElement* t, int* count) {
  if (!count) return E_INVALIDARG;
  *count = 0;
  ComPtr<IElement> current(t);
  while (current) {
    ComPtr<IElement> detail;
    HRESULT hr = GetDetail(current.Get(), &detail);
    if (FAILED(hr)) return hr;
    if (!Answers<os::IArrayDetail>(detail.Get())) break;
    ++*count;
    ComPtr<IElement> next;
    if (FAILED(hr = GetArrayElementType(detail.Get(), &next))) return hr;
    // An array without an element type still counts as one level; the empty pointer then ends the
    // loop.
    current = next;
  }
  return S_OK;
}

// S_FALSE means there was nothing to judge: the type has no implementation value detail or names
// no base type. S_OK means an encoding was looked at, and 14 is the one value that answers yes.
HRESULT HasBooleanBaseType(IElement* t, VARIANT_BOOL* answer) {
  ComPtr<IElement> detail;
  HRESULT hr = StartTypeQuestion(t, answer, &detail);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IImplementationValueDetail>(detail.Get())) return S_FALSE;
  ComPtr<IElement> base;
  if (FAILED(hr = ReadRef(detail.Get(), Prop::BaseType, &base))) return hr;
  if (!base) return S_FALSE;
  int encoding = -1;
  if (FAILED(hr = ReadInt(base.Get(), Prop::Encoding, &encoding))) return hr;
  *answer = encoding == 14 ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Category 11 is judged by its platform type candidates, category 12 by the evidence at hand in a
// fixed order: its own short name, the base type's native declaration, the base type's encoding
// and size, and last the limits of its data constraint. Other categories are a no. The order
// matters, since an earlier match ends the search before later properties are read.
HRESULT IsByteType(IElement* t, VARIANT_BOOL* answer) {
  if (!t || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  int category = -1;
  HRESULT hr = GetCategory(t, &category);
  if (FAILED(hr)) return hr;
  if (category == 11) {
    PlatformTypeCandidates c;
    if (FAILED(hr = GetPlatformTypeCandidates(t, c))) return hr;
    // Looked up with find so that a missing key 2 is a no and does not insert an entry.
    auto it = c.find(2);
    if (it != c.end() && it->second == PlatformType::kUint8) *answer = VARIANT_TRUE;
    return S_OK;
  }
  if (category != 12) return S_OK;
  QString name;
  if (FAILED(hr = t->GetShortName(&name))) return hr;
  if (name.compare(QLatin1String("uint8"), Qt::CaseSensitive) == 0) {
    *answer = VARIANT_TRUE;
    return S_OK;
  }
  ComPtr<IElement> detail, base;
  // Compares with S_OK rather than using FAILED, so S_FALSE is also handed to the caller, with the
  // answer still false.
  if ((hr = GetImplementationValueBaseType(t, &base, &detail)) != S_OK) return hr;
  if (base) {
    QString native;
    int encoding = -1, size = 0;
    if (FAILED(hr = ReadText(base.Get(), Prop::NativeDeclaration, &native))) return hr;
    if (native.compare(QLatin1String("uint8"), Qt::CaseSensitive) == 0) {
      *answer = VARIANT_TRUE;
      return S_OK;
    }
    if (FAILED(hr = ReadInt(base.Get(), Prop::Encoding, &encoding))) return hr;
    if (FAILED(hr = ReadInt(base.Get(), Prop::BaseTypeSize, &size))) return hr;
    if (encoding == 12 && size == 8) {
      *answer = VARIANT_TRUE;
      return S_OK;
    }
    // With encoding 12 but a size other than 8 the limits below may still decide: size 16 with the
    // limits 0 to 255 is a yes. Another encoding ends here as a no. A type without a base type
    // skips this block and is judged by its limits alone.
    if (encoding != 12) return S_OK;
  }
  ComPtr<IElement> constraint;
  if (FAILED(hr = ReadRef(detail.Get(), Prop::DataConstraint, &constraint))) return hr;
  if (!constraint) return S_OK;
  QString lo, hi;
  VARIANT_BOOL loIn = VARIANT_FALSE, hiIn = VARIANT_FALSE;
  if (FAILED(hr = ReadText(constraint.Get(), Prop::IntLowerLimit, &lo))) return hr;
  if (FAILED(hr = ReadText(constraint.Get(), Prop::IntUpperLimit, &hi))) return hr;
  if (FAILED(hr = ReadBool(constraint.Get(), Prop::IntLowerIncluded, &loIn))) return hr;
  if (FAILED(hr = ReadBool(constraint.Get(), Prop::IntUpperIncluded, &hiIn))) return hr;
  // Both limits must be included and match exactly. The range 0 to 256 with the upper limit
  // excluded holds the same integers as 0 to 255 but is a no.
  if (ReadsAsInteger(lo, 0) && ReadsAsInteger(hi, 255) && loIn == VARIANT_TRUE && hiIn == VARIANT_TRUE)
    *answer = VARIANT_TRUE;
  return S_OK;
}

// Follows a type reference on the outer type first, then asks IsByteType about the element type. A
// null type or an unresolved reference gives S_FALSE, unlike IsByteType, which rejects null with
// E_INVALIDARG. An array without an element type is a no with S_OK.
HRESULT IsByteArrayType(IElement* t, VARIANT_BOOL* answer) {
  if (!answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  if (!t) return S_FALSE;
  ComPtr<IElement> resolved;
  HRESULT hr = ResolveTypeReference(t, &resolved);
  if (FAILED(hr)) return hr;
  if (!resolved) return S_FALSE;
  int category = -1;
  if (FAILED(hr = GetCategory(resolved.Get(), &category))) return hr;
  if (category != 13 && category != 14) return S_OK;
  ComPtr<IElement> detail;
  if (FAILED(hr = GetDetail(resolved.Get(), &detail))) return hr;
  // The category promised an array, so a detail that is none is reported as an error and not as a
  // no.
  if (!Answers<os::IArrayDetail>(detail.Get())) return E_NOINTERFACE;
  ComPtr<IElement> element;
  if (FAILED(hr = GetArrayElementType(detail.Get(), &element))) return hr;
  if (!element) return S_OK;
  return IsByteType(element.Get(), answer);
}

// Needs profile, semantics and handling all at 1 and a size of at least 1; an array of size 0 is a
// no.
HRESULT IsDynamicApplicationArray(IElement* t, VARIANT_BOOL* answer) {
  return ArrayTest(t, answer, true, [](int size, int profile, int handling, int semantics) {
    return profile == 1 && semantics == 1 && handling == 1 && size >= 1;
  });
}

HRESULT IsVariableSizeArrayWithoutProfile(IElement* t, VARIANT_BOOL* answer) {
  return ArrayTest(t, answer, false, [](int, int profile, int, int semantics) { return profile == 0 && semantics == 1; });
}

HRESULT IsFixedSizeArray(IElement* t, VARIANT_BOOL* answer) {
  return ArrayTest(t, answer, false, [](int, int, int, int semantics) { return semantics == 0; });
}

// Recognises a structure of exactly two members, in this order: an integer-like one, then an
// implementation array with semantics 1, handling 1 and a size of at least 1. An integer followed
// by such an array of size 10 is a yes; the same two members swapped are a no, as is a third
// member.
HRESULT IsLengthPrefixedStructure(IElement* t, VARIANT_BOOL* answer) {
  ComPtr<IElement> detail;
  HRESULT hr = StartTypeQuestion(t, answer, &detail);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IStructureDetail>(detail.Get())) return S_OK;
  ComPtr<ICollection> members;
  if (FAILED(hr = GetMembers(detail.Get(), &members))) return hr;
  int n = 0;
  if (members && FAILED(hr = members->GetCount(&n))) return hr;
  // Also covers a missing member collection, since n then stays 0; past this line members can be
  // used without a null check.
  if (n != 2) return S_OK;
  ComPtr<IElement> m0, m1, t0, t1;
  if (FAILED(hr = members->GetItem(1, &m0))) return hr;
  if (FAILED(hr = members->GetItem(2, &m1))) return hr;
  // A missing member is an error, whereas a member without a type is just a no.
  if (!m0 || !m1) return E_POINTER;
  if (FAILED(hr = GetMemberType(m0.Get(), &t0))) return hr;
  if (FAILED(hr = GetMemberType(m1.Get(), &t1))) return hr;
  if (!t0 || !t1) return S_OK;
  VARIANT_BOOL integer = VARIANT_FALSE;
  if (FAILED(hr = IsIntegerLikeType(t0.Get(), &integer))) return hr;
  if (integer != VARIANT_TRUE) return S_OK;
  ComPtr<IElement> arrayDetail;
  if (FAILED(hr = GetDetail(t1.Get(), &arrayDetail))) return hr;
  if (!Answers<os::IImplementationArrayDetail>(arrayDetail.Get())) return S_OK;
  int size = 0, handling = 0, semantics = 0;
  if (FAILED(hr = ReadInt(t1.Get(), Prop::ArraySize, &size))) return hr;
  if (FAILED(hr = ReadInt(t1.Get(), Prop::SizeHandling, &handling))) return hr;
  if (FAILED(hr = ReadInt(t1.Get(), Prop::SizeSemantics, &semantics))) return hr;
  if (semantics == 1 && handling == 1 && size >= 1) *answer = VARIANT_TRUE;
  return S_OK;
}

// Returns the type itself when it already belongs to group A, otherwise looks it up in the mapping
// sets the holder refers to. The type is taken by value, which keeps it alive even when the caller
// passes the same pointer as input and output and the output is cleared first. An empty output
// with S_OK means no mapping was found or no holder was given.
HRESULT GetImplementationDataType(ComPtr<IElement> t, IElement* holder, ComPtr<IElement>* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (!t) return S_FALSE;
  VARIANT_BOOL impl = VARIANT_FALSE;
  HRESULT hr = IsDataTypeCategoryInGroupA(t.Get(), &impl);
  if (FAILED(hr)) return hr;
  if (impl == VARIANT_TRUE) {
    *out = t;
    return S_OK;
  }
  if (!holder) return S_OK;
  if (!Answers<os::IMappingHolder>(holder)) return S_FALSE;
  ComPtr<ICollection> sets;
  if (FAILED(hr = holder->GetReferencedElements(os::kind::kDataTypeMappingSet, &sets))) return hr;
  if (!sets) return S_FALSE;
  int n = 0;
  if (FAILED(hr = sets->GetCount(&n))) return hr;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> set;
    if (FAILED(hr = sets->GetItem(i, &set))) return hr;
    if (!Answers<os::IDataTypeMappingSet>(set.Get())) continue;
    // The set's type maps: children that name an application type and its implementation type.
    ComPtr<ICollection> maps;
    if (FAILED(hr = set->GetChildrenOfKind(-1, &maps))) return hr;
    int m = 0;
    if (maps && FAILED(hr = maps->GetCount(&m))) return hr;
    for (int j = 1; j <= m; ++j) {
      ComPtr<IElement> map, app;
      if (FAILED(hr = maps->GetItem(j, &map))) return hr;
      if (FAILED(hr = ReadRef(map.Get(), Prop::MappedApplicationType, &app))) return hr;
      // Children that name no application type are passed over. Application types are compared as
      // model objects, not by pointer.
      if (!app || !AreSameModelObjects(app.Get(), t.Get())) continue;
      // The first matching map wins, in set order and then map order. Later sets are not tried,
      // even if this map names no implementation type.
      return ReadRef(map.Get(), Prop::MappedImplementationType, out);
    }
  }
  return S_OK;
}

namespace {

// Walks the model's data types with each one's category; an element of another kind among them
// ends the walk with S_FALSE, one without the data type role (when `needRole`) with
// E_NOINTERFACE.
template <class Visit>
HRESULT ForEachDataTypeCategory(mr::objsrv::IModel* model, bool needRole, Visit visit) {
  ComPtr<ICollection> types;
  HRESULT hr = model->GetElementsOfKind(os::kind::kDataType, &types);
  if (FAILED(hr)) return hr;
  int n = 0;
  if (types && FAILED(hr = types->GetCount(&n))) return hr;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> t;
    if (FAILED(hr = types->GetItem(i, &t))) return hr;
    int kind = -1;
    if (FAILED(hr = t->GetModelTypeId(&kind))) return hr;
    if (kind != os::kind::kDataType) return S_FALSE;
    if (needRole && !Answers<os::IDataType>(t.Get())) return E_NOINTERFACE;
    int category = -1;
    if (FAILED(hr = GetCategory(t.Get(), &category))) return hr;
    visit(t.Get(), category);
  }
  return S_OK;
}

}  // namespace

// Collects the types of categories 11 and 12 and hands out both for selector 0, category 11 for 1
// and category 12 for 2. Another selector leaves the output empty with S_OK.
HRESULT GetValueDataTypes(mr::objsrv::IModel* model, int selector, ComPtr<ICollection>* out) {
  if (!model || !out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<ICollection> all, app, impl;
  HRESULT hr = S_OK;
  if (FAILED(hr = model->CreateCollection(&all))) return hr;
  if (FAILED(hr = model->CreateCollection(&app))) return hr;
  if (FAILED(hr = model->CreateCollection(&impl))) return hr;
  hr = ForEachDataTypeCategory(model, true, [&](IElement* t, int category) {
    if (category == 11 || category == 12) {
      all->Add(t);
      (category == 11 ? app : impl)->Add(t);
    }
  });
  // S_FALSE from the walk also ends here, so a partly filled collection is never handed out.
  if (hr != S_OK) return hr;
  if (selector == 0) *out = all;
  else if (selector == 1) *out = app;
  else if (selector == 2) *out = impl;
  return S_OK;
}

// Gathers the types of category 20. Unlike GetValueDataTypes it does not insist on the data type
// role, so an element without it does not fail the walk.
HRESULT GetAxisDataTypes(mr::objsrv::IModel* model, ComPtr<ICollection>* out) {
  if (!model || !out) return E_INVALIDARG;
  *out = nullptr;
  ComPtr<ICollection> axes;
  HRESULT hr = model->CreateCollection(&axes);
  if (FAILED(hr)) return hr;
  hr = ForEachDataTypeCategory(model, false, [&](IElement* t, int category) {
    if (category == 20) axes->Add(t);
  });
  if (hr != S_OK) return hr;
  *out = axes;
  return S_OK;
}

// The output is written on a match and not cleared beforehand, so pass an empty pointer to be able
// to tell that no axis has the index.
HRESULT FindAxisByIndex(int index, IElement* table, ComPtr<IElement>* axis) {
  if (!table || !axis) return E_INVALIDARG;
  ComPtr<ICollection> axes;
  HRESULT hr = Children(table, os::kind::kAxis, &axes);
  if (FAILED(hr)) return hr;
  return ForEachItemAnswering<os::IAxis>(axes.Get(), [index, axis](IElement* a) -> HRESULT {
    int k = -1;
    const HRESULT read = ReadInt(a, Prop::AxisIndex, &k);
    if (FAILED(read)) return read;
    if (k != index) return S_OK;
    *axis = ComPtr<IElement>(a);
    return S_FALSE;
  });
}
