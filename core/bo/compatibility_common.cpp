/*
 * Implements the steps the comparers share: the start that settles identical and missing elements,
 * the tolerance verdict, and property readers that turn a failed model call into a COM error, so
 * comparers can use the values without checking an HRESULT.
 */
#include "core/bo/compatibility_common.h"

#include "core/bo/neighbours/utilities.h"

namespace bo_compat {

// An identical pair wipes bits the caller had already put in the set, so a comparer that passes on
// a partly filled set must rule out identity first if those bits matter.
Start CommonStart(IElement* p, IElement* q, DeviationSet& set) {
  if (AreSameModelObjects(p, q)) {
    set.Clear();
    return Start::Same;
  }
  if (!p || !q) {
    set.Set(Deviation::kMissing);
    return Start::Missing;
  }
  if (ModelTypeIdOrThrow(p) != ModelTypeIdOrThrow(q)) set.Set(Deviation::kModelType);
  if (!SameText(ShortNameOrThrow(p), ShortNameOrThrow(q))) set.Set(Deviation::kShortName);
  return Start::Continue;
}

// IsWithinTolerance gets a copy, so the recorded deviations survive the verdict.
bool Verdict(const DeviationSet& set, const DeviationSet& mask) {
  DeviationSet copy = set;
  return IsWithinTolerance(copy, mask);
}

QString Text(IElement* e, Prop p) {
  QString v;
  ThrowIfFailed(ReadText(e, p, &v));
  return v;
}
// The preset remains when the read succeeds without writing a value.
int Int(IElement* e, Prop p, int preset) {
  int v = preset;
  ThrowIfFailed(ReadInt(e, p, &v));
  return v;
}
bool Flag(IElement* e, Prop p) {
  VARIANT_BOOL v = VARIANT_FALSE;
  ThrowIfFailed(ReadBool(e, p, &v));
  return v == VARIANT_TRUE;
}
int IntWhereKindHas(IElement* e, Prop p, int preset) { return HasProperty(e, p) ? Int(e, p, preset) : preset; }
bool FlagWhereKindHas(IElement* e, Prop p) { return HasProperty(e, p) && Flag(e, p); }
double Double(IElement* e, Prop p, double preset) {
  double v = preset;
  ThrowIfFailed(ReadDouble(e, p, &v));
  return v;
}
ComPtr<IElement> Ref(IElement* e, Prop p) {
  ComPtr<IElement> r;
  ThrowIfFailed(ReadRef(e, p, &r));
  return r;
}
ComPtr<IElement> DetailOf(IElement* t) {
  ComPtr<IElement> d;
  ThrowIfFailed(GetDetail(t, &d));
  return d;
}
ComPtr<IElement> ParentOf(IElement* e) {
  ComPtr<IElement> p;
  ThrowIfFailed(Parent(e, &p));
  return p;
}
ComPtr<ICollection> ChildrenOf(IElement* e, int kind) {
  ComPtr<ICollection> c;
  ThrowIfFailed(Children(e, kind, &c));
  return c;
}
ComPtr<ICollection> ReferencedOf(IElement* e, int kind) {
  ComPtr<ICollection> c;
  // The check is needed here because the method is called on the pointer directly.
  if (!e) RaiseComError(E_POINTER);
  ThrowIfFailed(e->GetReferencedElements(kind, &c));
  return c;
}

void DiffFlagText(IElement* p, IElement* q, Prop flag, Prop text, int bit, DeviationSet& set) {
  const bool a = Flag(p, flag), b = Flag(q, flag);
  if (a != b || (a && b && !SameText(Text(p, text), Text(q, text)))) set.Set(bit);
}

}  // namespace bo_compat
