#pragma once
// Shared steps of the comparers (not part of the interface of the element functions).
#include <cmath>

#include "core/bo/compatibility.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"

namespace bo_compat {

using namespace bo;

enum class Start { Same, Missing, Continue };

// Same object: clears the set; a missing element: bit 4; then model type ids (3) and short
// names (2).
Start CommonStart(IElement* p, IElement* q, DeviationSet& set);
bool Verdict(const DeviationSet& set, const DeviationSet& mask);

QString Text(IElement* e, Prop p);
int Int(IElement* e, Prop p, int preset = 0);
bool Flag(IElement* e, Prop p);
// The same for a property only some of the kinds compared have (the calibration access and
// position of an argument, the flag of a value that is no constant): the preset where the
// element's kind has none, instead of the wrong-binding failure.
int IntWhereKindHas(IElement* e, Prop p, int preset);
bool FlagWhereKindHas(IElement* e, Prop p);
double Double(IElement* e, Prop p, double preset);
ComPtr<IElement> Ref(IElement* e, Prop p);
ComPtr<IElement> DetailOf(IElement* dataType);
ComPtr<IElement> ParentOf(IElement* e);
ComPtr<ICollection> ChildrenOf(IElement* e, int kind);
ComPtr<ICollection> ReferencedOf(IElement* e, int kind);

// The verdict of a comparer on a pair, with a deviation set of its own (the caller's stays as it is).
inline bool CompareApart(ElementComparer f, IElement* a, IElement* b, const ToleranceTable& t) {
  DeviationSet fresh;
  return f(a, b, fresh, t);
}
inline bool SameText(const QString& a, const QString& b) { return a.compare(b, Qt::CaseSensitive) == 0; }
inline bool SameDouble(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

template <class T>
void Diff(const T& a, const T& b, int bit, DeviationSet& set) {
  if (!(a == b)) set.Set(bit);
}
inline void DiffText(IElement* p, IElement* q, Prop prop, int bit, DeviationSet& set) {
  if (!SameText(Text(p, prop), Text(q, prop))) set.Set(bit);
}
// Adds the bit when the flags differ, or when both are set and the texts differ.
void DiffFlagText(IElement* p, IElement* q, Prop flag, Prop text, int bit, DeviationSet& set);

// The finder loop of every counterpart finder: items that do not answer the role are handed
// to the comparer as missing elements.
template <class Role>
HRESULT FindMatching(IElement* x, ICollection* c, const ToleranceTable& t, ComPtr<IElement>* out, DeviationSet& scratch,
                     ElementComparer comparer, int slot) {
  if (!out) return E_POINTER;
  *out = nullptr;
  int n = 0;
  if (!c) return S_OK;
  HRESULT hr = c->GetCount(&n);
  if (FAILED(hr)) return hr;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> item;
    hr = c->GetItem(i, &item);
    if (FAILED(hr)) return hr;
    ComPtr<IElement> candidate = Query<Role>(item.Get());
    scratch.Clear();
    comparer(x, candidate.Get(), scratch, t);
    if (Verdict(scratch, t[slot])) {
      *out = candidate;
      return S_OK;
    }
  }
  return S_OK;
}

}  // namespace bo_compat
