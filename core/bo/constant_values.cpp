/*
 * Resolves, compares, adapts, copies and formats constant values, which may be scalars, arrays,
 * records or references to other constants. Adapting carries a value from one data type to another
 * through both types' compu methods and recurses through AdaptValueToDataType for elements.
 * Copying comes in two forms: CopyConstantValueTree reshapes the target to equal the source, while
 * CopyMatchingConstantValueTree writes only where kinds and element counts already agree. The
 * recursive functions only ever set the changed flag, so it has to be cleared before a walk
 * starts, which the outer copy functions do themselves. Elements are paired by array index or
 * record key, not by their place in the collection.
 */
#include "core/bo/constant_values.h"

#include <cmath>
#include <map>

#include "core/bo/bo_numbers.h"
#include "core/bo/compu_methods.h"
#include "core/bo/compu_value_texts.h"
#include "core/bo/data_type_categories.h"
#include "core/bo/definition_checks.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

// Both numbers go to CreateChild in ResizeChildren: this one for elements of an array, the next
// for fields of a record.
constexpr int kArrayElementValue = 192;
constexpr int kRecordElementValue = 150;

bool EqualTexts(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }
bool HasValueRole(IElement* c) { return Answers<os::IValueSpecification>(c); }

HRESULT KindOf(IElement* c, int* kind) {
  *kind = -1;
  return ReadInt(c, Prop::ConstantKind, kind);
}

// Leaves n at 0 when there is no collection, so loops from 1 to n need no pointer test.
HRESULT Elements(IElement* c, ComPtr<ICollection>* out, int* n) {
  *n = 0;
  HRESULT hr = Children(c, -1, out);
  if (FAILED(hr)) return hr;
  if (*out) hr = (*out)->GetCount(n);
  return hr;
}

// A visit of a collection walk that files each item under the number its key property holds;
// the first of equal keys stays.
auto FileByKey(Prop key, std::map<int, ComPtr<IElement>>* out) {
  // The visitor holds the caller's map by pointer, so the map has to outlive the walk.
  return [key, out](IElement* item) -> HRESULT {
    int k = -1;
    const HRESULT read = ReadInt(item, key, &k);
    if (FAILED(read)) return read;
    out->emplace(k, ComPtr<IElement>(item));
    return S_OK;
  };
}

// Element constants by array index or record element key; the first of equal keys stays.
HRESULT KeyedElements(IElement* c, bool array, std::map<int, ComPtr<IElement>>* out) {
  ComPtr<ICollection> items;
  HRESULT hr = Children(c, -1, &items);
  if (FAILED(hr)) return hr;
  return array ? ForEachItemAnswering<os::IArrayElementValue>(items.Get(), FileByKey(Prop::ArrayIndex, out))
               : ForEachItemAnswering<os::IElementPosition>(items.Get(), FileByKey(Prop::ElementKey, out));
}

void SetFlag(VARIANT_BOOL* changed) {
  if (changed) *changed = VARIANT_TRUE;
}

// The flag records a successful write, not a difference. Callers that want to report only real
// changes compare the texts before calling.
HRESULT WriteValueText(IElement* target, const QString& text, VARIANT_BOOL* changed) {
  HRESULT hr = WriteText(target, Prop::ValueText, text);
  if (SUCCEEDED(hr)) SetFlag(changed);
  return hr;
}

HRESULT ValueText(IElement* c, QString* out) {
  out->clear();
  return ReadText(c, Prop::ValueText, out);
}

bool IsNumericText(const QString& t) {
  double v = 0;
  return bo_numbers::ReadNumberStrict(t, &v);
}

// 0 when the compu method has phys-to-internal scales, 1 otherwise.
HRESULT CompuIndex(IElement* m, int* index) {
  VARIANT_BOOL has = VARIANT_FALSE;
  // The index picks the content as well as the formula direction inside the conversions, so it has
  // to come from the same compu method that is then used to convert.
  HRESULT hr = HasPhysToInternalScales(m, &has);
  *index = has == VARIANT_TRUE ? 0 : 1;
  return hr;
}

// Converts the text through the compu method in the direction of `convert`; *out is kept on failure.
HRESULT ConvertThrough(HRESULT (*convert)(const QString&, IElement*, int, QString*), const QString& text,
                       IElement* m, QString* out) {
  int index = 1;
  HRESULT hr = CompuIndex(m, &index);
  if (FAILED(hr)) return hr;
  // The working copy matters twice. Callers pass the same string as text and out, so the input
  // must not change while it is being converted; and a conversion that returns S_FALSE without
  // writing leaves the original text as the result.
  QString r = text;
  hr = convert(text, m, index, &r);
  if (FAILED(hr)) return hr;
  *out = r;
  return S_OK;
}

HRESULT ToInternal(const QString& text, IElement* m, QString* out) {
  return ConvertThrough(&ConvertValueTextToInternal, text, m, out);
}

HRESULT ToPhysical(const QString& text, IElement* m, QString* out) {
  return ConvertThrough(&ConvertValueTextToPhysical, text, m, out);
}

// Looks the text up as a scale identifier of the compu method's internal-to-physical content;
// a method without that content knows no identifier.
HRESULT FindIdentifier(const QString& text, IElement* m, VARIANT_BOOL* found, double* value) {
  *found = VARIANT_FALSE;
  ComPtr<IElement> content;
  HRESULT hr = GetCompuContent(m, 1, &content);
  // Testing the content here keeps FindValueByScaleIdentifier from answering a missing one with
  // E_INVALIDARG.
  if (FAILED(hr) || !content) return hr;
  hr = FindValueByScaleIdentifier(text, m, 1, found, value);
  // S_FALSE, an identifier whose lower limit is not a number, becomes S_OK; *found is false by
  // then, so callers see a plain miss.
  return FAILED(hr) ? hr : S_OK;
}

// The application flag is filled only when ReadTypeInfo is asked to test it; otherwise it stays
// false and says nothing about the type. A null compu means that values are taken without
// conversion.
struct TypeInfo {
  VARIANT_BOOL application = VARIANT_FALSE;
  ComPtr<IElement> compu;
};

HRESULT ReadTypeInfo(IElement* t, bool testApplication, TypeInfo* info) {
  HRESULT hr = S_OK;
  if (testApplication) {
    hr = IsApplicationDataType(t, &info->application);
    if (FAILED(hr)) return hr;
  }
  hr = GetEffectiveCompuMethod(t, &info->compu);
  return FAILED(hr) ? hr : S_OK;
}

// What the adaptation of a scalar value starts from: both types' facts and both value texts.
struct ScalarPair {
  TypeInfo si, ti;
  QString sText, tText;
};

HRESULT ReadScalarPair(IElement* s, IElement* st, IElement* t, IElement* tt, ScalarPair* p) {
  if (!s || !st || !t || !tt) return E_INVALIDARG;
  HRESULT hr = ReadTypeInfo(st, true, &p->si);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ReadTypeInfo(tt, true, &p->ti))) return hr;
  if (FAILED(hr = ValueText(s, &p->sText))) return hr;
  return ValueText(t, &p->tText);
}

}  // namespace

// Follows references until a constant of another kind is reached: for A referring to B and B to a
// number, the result is B. Success does not imply a result: a circular definition gives S_FALSE
// and a reference without a target gives S_OK, both with a null pointer, so callers have to test
// the pointer.
HRESULT ResolveConstantReferences(IElement* c, ComPtr<IElement>* resolved) {
  if (!c || !resolved) return E_INVALIDARG;
  *resolved = nullptr;
  VARIANT_BOOL circular = VARIANT_FALSE;
  HRESULT hr = HasCircularConstantDefinition(c, &circular);
  if (FAILED(hr)) return hr;
  // The loop below has no end condition of its own for a ring of references, so this check has to
  // come first.
  if (circular == VARIANT_TRUE) return S_FALSE;
  ComPtr<IElement> current(c);
  for (;;) {
    if (!HasValueRole(current.Get())) return E_NOINTERFACE;
    int kind = -1;
    hr = KindOf(current.Get(), &kind);
    if (FAILED(hr)) return hr;
    if (kind != ConstantKind::kReference) {
      *resolved = current;
      return S_OK;
    }
    ComPtr<IElement> next;
    hr = ReadRef(current.Get(), Prop::ReferencedConstant, &next);
    if (FAILED(hr)) return hr;
    if (!next) return S_OK;
    current = next;
  }
}

// On S_FALSE, which covers circular and dangling references, *kind is not written and the caller's
// initial value stands.
HRESULT GetResolvedConstantKind(IElement* c, int* kind) {
  ComPtr<IElement> r;
  HRESULT hr = ResolveConstantReferences(c, &r);
  if (FAILED(hr)) return hr;
  if (!r || !HasValueRole(r.Get())) return S_FALSE;
  return KindOf(r.Get(), kind) < 0 ? E_FAIL : S_OK;
}

// Only ever clears the flag, so the caller has to set it to VARIANT_TRUE beforehand. A constant
// that is neither array nor record (kinds 2 and 3) returns at once with the flag as it was; its
// own reference is not examined.
HRESULT AreConstantReferencesResolved(IElement* c, VARIANT_BOOL* flag) {
  if (!c || !flag) return E_INVALIDARG;
  int kind = -1;
  HRESULT hr = KindOf(c, &kind);
  if (FAILED(hr)) return hr;
  if (kind != 2 && kind != 3) return S_OK;
  ComPtr<ICollection> items;
  int n = 0;
  hr = Elements(c, &items, &n);
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> item;
    hr = items->GetItem(i, &item);
    if (FAILED(hr)) return hr;
    if (!Answers<os::IConstant>(item.Get()) && !HasValueRole(item.Get())) return E_NOINTERFACE;
    if (!HasValueRole(item.Get())) return E_NOINTERFACE;
    int k = -1;
    hr = KindOf(item.Get(), &k);
    if (FAILED(hr)) return hr;
    if (k == 2 || k == 3) {
      hr = AreConstantReferencesResolved(item.Get(), flag);
      // The flag is shared by the whole recursion, and the first unresolved reference ends the
      // walk at every level.
      if (FAILED(hr) || *flag == VARIANT_FALSE) return hr;
    }
    ComPtr<IElement> r;
    hr = ResolveConstantReferences(item.Get(), &r);
    if (FAILED(hr)) return hr;
    if (!r) {
      *flag = VARIANT_FALSE;
      return S_OK;
    }
    int rk = -1;
    hr = KindOf(r.Get(), &rk);
    if (FAILED(hr)) return hr;
    // An element that is a reference was not descended into above, so an array or record it leads
    // to is examined here.
    if (rk == 2 || rk == 3) {
      hr = AreConstantReferencesResolved(r.Get(), flag);
      if (FAILED(hr) || *flag == VARIANT_FALSE) return hr;
    }
  }
  return S_OK;
}

// The set starts with a already visited and the walk starts at b, so the answer covers a reference
// from a to b before it is made.
HRESULT WouldCreateConstantCycle(IElement* a, IElement* b, VARIANT_BOOL* answer) {
  if (!a || !b || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  ModelObjectSet visited;
  visited.insert(ComPtr<IElement>(a));
  return HasCircularConstantDefinitionFrom(b, visited, answer);
}

// Copies the constant's own properties only; the elements of an array or record are not touched.
// If either side is not a value, nothing is copied and the result is still S_OK.
HRESULT CopyConstantAttributes(IElement* s, IElement* t) {
  if (!s || !t || !HasValueRole(s) || !HasValueRole(t)) return S_OK;
  HRESULT hr = CopyProperty(s, t, Prop::ConstantKind);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = CopyProperty(s, t, Prop::ValueText))) return hr;
  if (FAILED(hr = CopyProperty(s, t, Prop::Label))) return hr;
  ComPtr<IElement> ref;
  if (FAILED(hr = ReadRef(s, Prop::ReferencedConstant, &ref))) return hr;
  if (FAILED(hr = t->SetReference(Prop::ReferencedConstant, ref.Get()))) return hr;
  if (FAILED(hr = CopyProperty(s, t, Prop::SizeIndicator))) return hr;
  return CopyProperty(s, t, Prop::ValueFlag);
}

// Carries an identifier over by the number behind it. If the source type calls 1 "On" and the
// target type calls 1 "Active", the target receives "Active". Where no counterpart exists, the
// target keeps its text and the call returns S_OK.
HRESULT AdaptTextValue(IElement* s, IElement* st, IElement* t, IElement* tt, VARIANT_BOOL* changed) {
  ScalarPair pair;
  HRESULT hr = ReadScalarPair(s, st, t, tt, &pair);
  if (FAILED(hr)) return hr;
  const auto& [si, ti, sText, tText] = pair;
  // A target type without a compu method has no identifiers to respect, so any text is taken over
  // as it stands.
  if (!ti.compu) {
    if (!EqualTexts(sText, tText)) return WriteValueText(t, sText, changed);
    return S_OK;
  }
  VARIANT_BOOL found = VARIANT_FALSE;
  double value = 0;
  if (si.compu) {
    hr = FindIdentifier(sText, si.compu.Get(), &found, &value);
    if (FAILED(hr)) return hr;
    if (found == VARIANT_TRUE) {
      ComPtr<IElement> content;
      hr = GetCompuContent(ti.compu.Get(), 1, &content);
      if (FAILED(hr) || !content) return hr;
      QString id;
      // Scales are searched by whole number, so the fraction is cut off first: 2.7 is looked up as
      // 2, -2.7 as -2.
      hr = FindScaleIdentifierByValue(content.Get(), static_cast<std::int64_t>(std::trunc(value)), &id);
      if (FAILED(hr)) return hr;
      if (hr == S_OK && !id.isEmpty()) return WriteValueText(t, id, changed);
      return S_OK;
    }
  }
  // Reached when the source type has no compu method or does not know the text. The text is then
  // kept only if it is an identifier of the target type too.
  hr = FindIdentifier(sText, ti.compu.Get(), &found, &value);
  if (FAILED(hr)) return hr;
  if (found == VARIANT_TRUE) return WriteValueText(t, sText, changed);
  return S_OK;
}

namespace {

// The route depends on which types are application types, whose values are physical; the others
// hold internal values. Neither: the text is copied. Target only: converted to physical. Source
// only: converted to internal. Both: to internal by the source's method, then to physical by the
// target's.
HRESULT AdaptNumericValue(IElement* s, IElement* st, IElement* t, IElement* tt, VARIANT_BOOL* changed) {
  ScalarPair pair;
  HRESULT hr = ReadScalarPair(s, st, t, tt, &pair);
  if (FAILED(hr)) return hr;
  const auto& [si, ti, sText, tText] = pair;
  const bool S = si.application == VARIANT_TRUE;
  const bool T = ti.application == VARIANT_TRUE;
  QString text = sText;
  if (!S && !T) {
    if (!EqualTexts(sText, tText)) return WriteValueText(t, sText, changed);
    return S_OK;
  }
  if (!S && T) {
    if (sText.isEmpty()) return S_OK;
    if (!IsNumericText(sText)) return S_FALSE;
    if (!HasValueRole(t)) return E_NOINTERFACE;
    // An empty target text is left empty, here and in the opposite case below; when both types are
    // application types it is filled.
    if (tText.isEmpty()) return S_OK;
    if (ti.compu && FAILED(hr = ToPhysical(sText, ti.compu.Get(), &text))) return hr;
    return WriteValueText(t, text, changed);
  }
  if (S && !T) {
    if (!HasValueRole(s)) return E_NOINTERFACE;
    if (sText.isEmpty()) return S_OK;
    if (si.compu && FAILED(hr = ToInternal(sText, si.compu.Get(), &text))) return hr;
    if (tText.isEmpty()) return S_OK;
    if (!IsNumericText(tText)) return S_FALSE;
    return WriteValueText(t, text, changed);
  }
  if (sText.isEmpty()) return S_OK;
  if (!IsNumericText(sText)) return S_FALSE;
  // Internal values are the common ground of the two types. With linear scales from internal to
  // physical, factor 0.5 at the source and 2 at the target, 10 becomes 10 / 0.5 = 20 internally
  // and then 20 * 2 = 40, provided 20 lies within both scales.
  if (si.compu && FAILED(hr = ToInternal(text, si.compu.Get(), &text))) return hr;
  if (ti.compu && FAILED(hr = ToPhysical(text, ti.compu.Get(), &text))) return hr;
  return WriteValueText(t, text, changed);
}

// Always takes the route through internal values, without asking whether the types are application
// types. Unlike AdaptNumericValue, it reports an empty source text as S_FALSE.
HRESULT AdaptApplicationValue(IElement* s, IElement* st, IElement* t, IElement* tt, VARIANT_BOOL* changed) {
  if (!s || !st || !t || !tt) return E_INVALIDARG;
  TypeInfo si, ti;
  HRESULT hr = ReadTypeInfo(st, false, &si);
  if (FAILED(hr)) return hr;
  hr = ReadTypeInfo(tt, false, &ti);
  if (FAILED(hr)) return hr;
  if (!HasValueRole(s) || !HasValueRole(t)) return S_FALSE;
  int ss = -1, ts = -1;
  if (FAILED(hr = ReadInt(s, Prop::SizeIndicator, &ss))) return hr;
  if (FAILED(hr = ReadInt(t, Prop::SizeIndicator, &ts))) return hr;
  // Both size indicators have to be 0; anything else is left alone with S_FALSE.
  if (ss != 0 || ts != 0) return S_FALSE;
  QString text;
  if (FAILED(hr = ValueText(s, &text))) return hr;
  if (text.isEmpty() || !IsNumericText(text)) return S_FALSE;
  if (si.compu && FAILED(hr = ToInternal(text, si.compu.Get(), &text))) return hr;
  if (ti.compu && FAILED(hr = ToPhysical(text, ti.compu.Get(), &text))) return hr;
  return WriteValueText(t, text, changed);
}

HRESULT AdaptArrayValue(IElement* s, IElement* st, IElement* t, IElement* tt, VARIANT_BOOL* changed) {
  if (!s || !st || !t || !tt) return E_INVALIDARG;
  ComPtr<IElement> sd, td, set, tet;
  HRESULT hr = GetDetail(st, &sd);
  if (FAILED(hr)) return hr;
  hr = GetDetail(tt, &td);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IArrayDetail>(sd.Get()) || !Answers<os::IArrayDetail>(td.Get())) return S_FALSE;
  if (FAILED(hr = GetArrayElementType(sd.Get(), &set))) return hr;
  if (FAILED(hr = GetArrayElementType(td.Get(), &tet))) return hr;
  if (!set || !tet) return S_FALSE;
  std::map<int, ComPtr<IElement>> se, te;
  if (FAILED(hr = KeyedElements(s, true, &se))) return hr;
  if (FAILED(hr = KeyedElements(t, true, &te))) return hr;
  // Only indexes present on both sides are adapted, and the target is not resized: with source
  // indexes 0 to 2 and target indexes 0 and 1, the source's element 2 is ignored.
  for (auto& [index, element] : se) {
    auto it = te.find(index);
    if (it == te.end()) continue;
    hr = AdaptValueToDataType(element.Get(), set.Get(), it->second.Get(), tet.Get(), changed);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT RecordElementsByKey(IElement* type, std::map<int, ComPtr<IElement>>* out) {
  ComPtr<IElement> detail;
  HRESULT hr = GetDetail(type, &detail);
  if (FAILED(hr)) return hr;
  // S_FALSE tells AdaptRecordValue that the type is not a record, and it then stops without
  // changing anything.
  if (!Answers<os::IRecordRole>(detail.Get())) return S_FALSE;
  ComPtr<ICollection> members;
  hr = GetMembers(detail.Get(), &members);
  if (FAILED(hr)) return hr;
  return ForEachItemAnswering<os::IRecordElement>(members.Get(), FileByKey(Prop::ElementKey, out));
}

HRESULT AdaptRecordValue(IElement* s, IElement* st, IElement* t, IElement* tt, VARIANT_BOOL* changed) {
  if (!s || !st || !t || !tt) return E_INVALIDARG;
  // Four maps share one key: sf and tf hold the field values of source and target, sm and tm the
  // record elements of their types. A field is adapted only if its key occurs in all four.
  std::map<int, ComPtr<IElement>> sf, tf, sm, tm;
  HRESULT hr = KeyedElements(s, false, &sf);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = KeyedElements(t, false, &tf))) return hr;
  hr = RecordElementsByKey(st, &sm);
  if (FAILED(hr) || hr == S_FALSE) return hr;
  hr = RecordElementsByKey(tt, &tm);
  if (FAILED(hr) || hr == S_FALSE) return hr;
  for (auto& [key, field] : sf) {
    auto a = sm.find(key);
    auto b = tf.find(key);
    auto c = tm.find(key);
    if (a == sm.end() || b == tf.end() || c == tm.end()) continue;
    ComPtr<IElement> sType, tType;
    if (FAILED(hr = GetMemberType(a->second.Get(), &sType))) return hr;
    if (FAILED(hr = GetMemberType(c->second.Get(), &tType))) return hr;
    if (!sType || !tType) continue;
    hr = AdaptValueToDataType(field.Get(), sType.Get(), b->second.Get(), tType.Get(), changed);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

// Adapts the value of t, typed tt, to that of s, typed st. Failures in an element stop the walk,
// and what was written before them stays written.
HRESULT AdaptValueToDataType(IElement* s, IElement* st, IElement* t, IElement* tt, VARIANT_BOOL* changed) {
  if (!s || !st || !t || !tt || !HasValueRole(s) || !HasValueRole(t)) return E_INVALIDARG;
  ComPtr<IElement> rs, rt;
  HRESULT hr = ResolveConstantReferences(s, &rs);
  if (FAILED(hr)) return hr;
  hr = ResolveConstantReferences(t, &rt);
  if (FAILED(hr)) return hr;
  int ks = -1, kt = -1;
  // The kinds are those of the constants as passed in, not of the resolved ones, so a reference
  // paired with a direct value counts as a mismatch and is left alone.
  if (FAILED(hr = KindOf(s, &ks))) return hr;
  if (FAILED(hr = KindOf(t, &kt))) return hr;
  if (ks != kt) return S_OK;
  switch (ks) {
    case 0: return AdaptTextValue(rs.Get(), st, rt.Get(), tt, changed);
    case 1: return AdaptNumericValue(rs.Get(), st, rt.Get(), tt, changed);
    case 2: return AdaptArrayValue(rs.Get(), st, rt.Get(), tt, changed);
    case 3: return AdaptRecordValue(rs.Get(), st, rt.Get(), tt, changed);
    // Two references: the call is repeated on the constants they lead to, which are no longer
    // references, so this happens once per pair. The write goes into the referenced constant and
    // shows wherever else that constant is used. If either reference led nowhere, the repeated
    // call returns E_INVALIDARG.
    case 4: return AdaptValueToDataType(rs.Get(), st, rt.Get(), tt, changed);
    case 5: return AdaptApplicationValue(rs.Get(), st, rt.Get(), tt, changed);
    default: return S_OK;
  }
}

// ---- copies

HRESULT CopyConstantValue(IElement* s, IElement* t, VARIANT_BOOL* changed) {
  // CopyConstantValueTree only sets the flag, so it is cleared here, once, before the recursion.
  if (changed) *changed = VARIANT_FALSE;
  const bool hs = s && HasValueRole(s);
  const bool ht = t && HasValueRole(t);
  if (hs && ht) return CopyConstantValueTree(s, t, changed);
  // With only one of the two a value there is nothing to copy, and that is no error; E_NOTIMPL is
  // returned only when neither is one.
  if (!hs) return ht ? S_OK : E_NOTIMPL;
  return S_OK;
}

namespace {

// Expects n to be 0 or more. Elements go and come at the end, so those that remain keep their
// index and value.
HRESULT ResizeChildren(IElement* t, int n, bool array, int* count) {
  ComPtr<ICollection> items;
  int m = 0;
  HRESULT hr = Elements(t, &items, &m);
  if (FAILED(hr)) return hr;
  // Removing from the end keeps the positions still to be visited valid after each deletion.
  while (m > n) {
    ComPtr<IElement> last;
    if (FAILED(hr = items->GetItem(m, &last))) return hr;
    if (FAILED(hr = last->Delete())) return hr;
    --m;
  }
  while (m < n) {
    ComPtr<IElement> created;
    // Positions in the collection count from 1 but indexes and keys from 0, so the count m before
    // creation is the new element's number: growing from 1 to 3 creates numbers 1 and 2.
    hr = t->CreateChild(array ? kArrayElementValue : kRecordElementValue, QString(), array ? m : -1, &created);
    if (FAILED(hr)) return hr;
    if (!created) return E_FAIL;
    // Servers that derive the index or key from the element's position already hold it.
    const Prop keyProp = array ? Prop::ArrayIndex : Prop::ElementKey;
    int key = -1;
    if (FAILED(hr = ReadInt(created.Get(), keyProp, &key))) return hr;
    if (key != m && FAILED(hr = WriteInt(created.Get(), keyProp, m))) return hr;
    ++m;
  }
  *count = m;
  return S_OK;
}

// Copies the values of the first n element constants, last to first: array elements by index,
// record fields by key, a field's label too where the target's has none.
HRESULT CopyElementValues(IElement* s, IElement* t, int n, bool array, VARIANT_BOOL* changed) {
  std::map<int, ComPtr<IElement>> a, b;
  HRESULT hr = KeyedElements(s, array, &a);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = KeyedElements(t, array, &b))) return hr;
  for (int i = n - 1; i >= 0; --i) {
    auto x = a.find(i), y = b.find(i);
    // Gaps are tolerated: a number missing on either side is skipped, and keys outside 0 to n - 1
    // are not reached.
    if (x == a.end() || y == b.end()) continue;
    if (!array) {
      QString sl, tl;
      if (FAILED(hr = ReadText(x->second.Get(), Prop::Label, &sl))) return hr;
      if (FAILED(hr = ReadText(y->second.Get(), Prop::Label, &tl))) return hr;
      if (!sl.isEmpty() && tl.isEmpty()) {
        if (FAILED(hr = WriteText(y->second.Get(), Prop::Label, sl))) return hr;
        SetFlag(changed);
      }
    }
    if (FAILED(hr = CopyConstantValueTree(x->second.Get(), y->second.Get(), changed))) return hr;
  }
  return S_OK;
}

}  // namespace

// Makes t equal to s: first the kind, then the text, reference or elements that belong to it. Both
// have to be values already, which CopyConstantValue checks.
HRESULT CopyConstantValueTree(IElement* s, IElement* t, VARIANT_BOOL* changed) {
  int ks = -1, kt = -1, size = 0;
  HRESULT hr = KindOf(s, &ks);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = ReadInt(s, Prop::SizeIndicator, &size))) return hr;
  if (FAILED(hr = KindOf(t, &kt))) return hr;
  // The kind has to be right before the content is written, since the switch below fills the
  // target according to the source's kind. The size indicator is copied only together with a
  // change of kind.
  if (ks != kt) {
    if (FAILED(hr = WriteInt(t, Prop::ConstantKind, ks))) return hr;
    if (FAILED(hr = WriteInt(t, Prop::SizeIndicator, size))) return hr;
    SetFlag(changed);
  }
  switch (ks) {
    case 0: case 1: case 5: {
      QString a, b;
      if (FAILED(hr = ValueText(s, &a))) return hr;
      if (FAILED(hr = ValueText(t, &b))) return hr;
      if (!EqualTexts(a, b)) return WriteValueText(t, a, changed);
      return S_OK;
    }
    case 4: {
      ComPtr<IElement> a, b;
      if (FAILED(hr = ReadRef(s, Prop::ReferencedConstant, &a))) return hr;
      if (FAILED(hr = ReadRef(t, Prop::ReferencedConstant, &b))) return hr;
      // The reference itself is copied, not the value behind it. Testing b first keeps a null
      // target out of the comparison.
      if (!b || !ModelObjectEqual(a.Get(), b.Get())) {
        if (FAILED(hr = t->SetReference(Prop::ReferencedConstant, a.Get()))) return hr;
        SetFlag(changed);
      }
      return S_OK;
    }
    case 2: case 3: {
      ComPtr<ICollection> items;
      int n = 0;
      if (FAILED(hr = Elements(s, &items, &n))) return hr;
      int m = 0;
      // The target gets as many elements as the source before values are copied; otherwise the
      // pairing by key would pass over the ones it lacks.
      if (FAILED(hr = ResizeChildren(t, n, ks == 2, &m))) return hr;
      return CopyElementValues(s, t, n, ks == 2, changed);
    }
    default: return S_OK;
  }
}

HRESULT CopyMatchingConstantValue(IElement* s, IElement* t, VARIANT_BOOL* changed) {
  if (changed) *changed = VARIANT_FALSE;
  if (!s || !t || !HasValueRole(s) || !HasValueRole(t)) return S_OK;
  return CopyMatchingConstantValueTree(s, t, changed);
}

// Unlike CopyConstantValueTree, this follows references on both sides and never changes a kind or
// an element count. The text is written to the resolved target, so a constant that others refer to
// changes for them too.
HRESULT CopyMatchingConstantValueTree(IElement* s, IElement* t, VARIANT_BOOL* changed) {
  int ks = -1, kt = -1;
  HRESULT hr = GetResolvedConstantKind(s, &ks);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = GetResolvedConstantKind(t, &kt))) return hr;
  if (ks != kt) return S_FALSE;
  ComPtr<IElement> rs, rt;
  if (FAILED(hr = ResolveConstantReferences(s, &rs))) return hr;
  if (FAILED(hr = ResolveConstantReferences(t, &rt))) return hr;
  // Two references that lead nowhere both leave their kind at -1 and pass the comparison above, so
  // this test is what stops them.
  if (!rs || !rt) return S_FALSE;
  switch (ks) {
    case 0: case 1: case 5: {
      QString a, b;
      if (FAILED(hr = ValueText(rs.Get(), &a))) return hr;
      if (FAILED(hr = ValueText(rt.Get(), &b))) return hr;
      if (!EqualTexts(a, b)) return WriteValueText(rt.Get(), a, changed);
      return S_OK;
    }
    case 2: return CopyMatchingArrayElements(rs.Get(), rt.Get(), changed);
    case 3: return CopyMatchingRecordFields(rs.Get(), rt.Get(), changed);
    default: return S_OK;
  }
}

namespace {

HRESULT CopyMatchingElements(IElement* s, IElement* t, bool array, VARIANT_BOOL* changed) {
  ComPtr<ICollection> si, ti;
  int n = 0, m = 0;
  HRESULT hr = Elements(s, &si, &n);
  if (FAILED(hr)) return hr;
  if (FAILED(hr = Elements(t, &ti, &m))) return hr;
  // Differing counts refuse the whole array or record before anything is written.
  if (n != m) return S_FALSE;
  std::map<int, ComPtr<IElement>> a, b;
  if (FAILED(hr = KeyedElements(s, array, &a))) return hr;
  if (FAILED(hr = KeyedElements(t, array, &b))) return hr;
  for (int i = n - 1; i >= 0; --i) {
    auto x = a.find(i), y = b.find(i);
    if (x == a.end() || y == b.end()) continue;
    // An element that does not match returns S_FALSE, which is not a failure here: it keeps its
    // value and the others are still copied.
    hr = CopyMatchingConstantValueTree(x->second.Get(), y->second.Get(), changed);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace

HRESULT CopyMatchingArrayElements(IElement* s, IElement* t, VARIANT_BOOL* changed) {
  return CopyMatchingElements(s, t, true, changed);
}
HRESULT CopyMatchingRecordFields(IElement* s, IElement* t, VARIANT_BOOL* changed) {
  return CopyMatchingElements(s, t, false, changed);
}

// Gives each element of the array the same value. Elements whose kind differs from the value's are
// left as they are, and the call still returns S_OK.
HRESULT CopyValueToArrayElements(IElement* value, IElement* arr, VARIANT_BOOL* changed) {
  if (changed) *changed = VARIANT_FALSE;
  if (!value || !arr || !HasValueRole(value) || !HasValueRole(arr)) return E_INVALIDARG;
  int kind = -1;
  HRESULT hr = KindOf(arr, &kind);
  if (FAILED(hr)) return hr;
  if (kind != 2) return E_INVALIDARG;
  ComPtr<ICollection> items;
  int n = 0;
  if (FAILED(hr = Elements(arr, &items, &n))) return hr;
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> item;
    if (FAILED(hr = items->GetItem(i, &item))) return hr;
    if (!HasValueRole(item.Get())) return E_NOINTERFACE;
    // CopyMatchingConstantValue clears the flag it is given, so each element needs its own; with a
    // shared flag, an unchanged element would wipe out an earlier change.
    VARIANT_BOOL one = VARIANT_FALSE;
    if (FAILED(hr = CopyMatchingConstantValue(value, item.Get(), &one))) return hr;
    if (one == VARIANT_TRUE) SetFlag(changed);
  }
  return S_OK;
}

// Turns arr into an array of n elements, each holding a copy of templ. Elements that were already
// there are overwritten as well, not just the new ones.
HRESULT ResizeArrayConstant(IElement* templ, IElement* arr, int n, VARIANT_BOOL* changed) {
  if (changed) *changed = VARIANT_FALSE;
  if (!templ || !arr || !HasValueRole(templ) || !HasValueRole(arr)) return E_INVALIDARG;
  int kind = -1;
  HRESULT hr = KindOf(arr, &kind);
  if (FAILED(hr)) return hr;
  if (kind != 2) {
    if (FAILED(hr = WriteInt(arr, Prop::ConstantKind, 2))) return hr;
    SetFlag(changed);
  }
  int m = 0;
  // A negative size counts as 0 and removes all the elements.
  if (FAILED(hr = ResizeChildren(arr, n < 0 ? 0 : n, true, &m))) return hr;
  ComPtr<ICollection> items;
  if (FAILED(hr = Elements(arr, &items, &m))) return hr;
  for (int i = m; i >= 1; --i) {
    ComPtr<IElement> item;
    if (FAILED(hr = items->GetItem(i, &item))) return hr;
    VARIANT_BOOL one = VARIANT_FALSE;
    if (FAILED(hr = CopyConstantValue(templ, item.Get(), &one))) return hr;
    if (one == VARIANT_TRUE) {
      SetFlag(changed);
      VARIANT_BOOL two = VARIANT_FALSE;
      if (FAILED(hr = CopyMatchingConstantValue(templ, item.Get(), &two))) return hr;
    }
  }
  return S_OK;
}

// ---- text

HRESULT FormatConstantValueText(IElement* c, QString* text) {
  if (!c || !text) return E_NOINTERFACE;
  text->clear();
  ComPtr<IElement> current(c);
  bool composite = false;
  HRESULT hr = S_OK;
  if (HasValueRole(current.Get())) {
    int kind = -1;
    if (FAILED(hr = KindOf(current.Get(), &kind))) return hr;
    if (kind == ConstantKind::kReference) {
      ComPtr<IElement> r;
      if (FAILED(hr = ResolveConstantReferences(current.Get(), &r))) return hr;
      // A reference that leads nowhere gives an empty text with S_OK, so callers cannot take
      // success to mean that there is text.
      if (!r || !HasValueRole(r.Get())) return S_OK;
      current = r;
      if (FAILED(hr = KindOf(current.Get(), &kind))) return hr;
    }
    composite = kind == 2 || kind == 3;
  } else {
    int kind = -1;
    if (FAILED(hr = GetResolvedConstantKind(current.Get(), &kind))) return hr;
    composite = !IsScalarConstantKind(kind);
  }
  if (!composite) return ValueText(current.Get(), text);
  ComPtr<ICollection> items;
  int n = 0;
  if (FAILED(hr = Elements(current.Get(), &items, &n))) return hr;
  // Sorts the parts by index or key, so the text does not depend on the collection's order. Of
  // parts with equal keys, the first is kept.
  std::map<int, QString> parts;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> item;
    if (FAILED(hr = items->GetItem(i, &item))) return hr;
    if (!Answers<os::IConstant>(item.Get()) && !HasValueRole(item.Get())) return E_NOINTERFACE;
    QString part;
    if (FAILED(hr = FormatConstantValueText(item.Get(), &part))) return hr;
    int key = -1;
    if (Answers<os::IArrayElementValue>(item.Get())) {
      hr = ReadInt(item.Get(), Prop::ArrayIndex, &key);
    } else if (Answers<os::IElementPosition>(item.Get())) {
      hr = ReadInt(item.Get(), Prop::ElementKey, &key);
    } else if (Answers<os::IRecordElementValue>(item.Get())) {
      return E_NOINTERFACE;
    } else {
      // Items that are neither array elements nor record fields are left out of the text.
      continue;
    }
    if (FAILED(hr)) return hr;
    parts.emplace(key, part);
  }
  QString out = QStringLiteral("{");
  for (auto& [key, part] : parts) {
    if (key != 0) out += QLatin1Char(',');
    out += part;
  }
  // A value specified by rule (a constant's, or one inside another value) goes on by its rule.
  VARIANT_BOOL more = VARIANT_FALSE;
  // If this read or the next one fails, the caller receives the text built so far, without its
  // closing brace, together with the error.
  if (HasProperty(current.Get(), Prop::ValueFlag) && FAILED(hr = ReadBool(current.Get(), Prop::ValueFlag, &more))) {
    *text = out;
    return hr;
  }
  if (more == VARIANT_TRUE) {
    int mode = 0;
    if (FAILED(hr = ReadInt(current.Get(), Prop::ContinuationMode, &mode))) {
      *text = out;
      return hr;
    }
    // The rule mark follows the last part without a comma, as in {1,2..Max} or {1,2..End}.
    out += mode == 1 ? QStringLiteral("..Max") : QStringLiteral("..End");
  }
  out += QLatin1Char('}');
  *text = out;
  return S_OK;
}

HRESULT GetValueSpecificationText(IElement* value, QString* text) {
  if (!text) return E_POINTER;
  const HRESULT hr = FormatConstantValueText(value, text);
  // FormatConstantValueText can leave a partial text behind when it fails; clearing it means that
  // callers here see either a whole text or none.
  if (FAILED(hr)) text->clear();
  return hr;
}
