#pragma once
// The forgiving reads the service's answers make over the element interface: they walk on past
// what an element lacks, so a null element, a failed read or a read without a value gives the
// fallback instead of an error.
#include <QString>
#include <QVariant>

#include "platform/com/comptr.h"
#include "platform/objsrv/interfaces.h"

namespace mr::objsrv::reads {

// The model type id; -1 for a null element.
inline int Kind(IElement* e) {
  int k = -1;
  if (e) e->GetModelTypeId(&k);
  return k;
}

// The element a reference names; null when it names none or the read fails.
inline ComPtr<IElement> Ref(IElement* e, Prop p) {
  ComPtr<IElement> target;
  if (!e || e->GetReference(p, &target) != S_OK) return nullptr;
  return target;
}

// A whole-number property; the fallback when it has no value or the value is no number.
inline int Int(IElement* e, Prop p, int fallback = -1) {
  QVariant v;
  if (!e || e->GetProperty(p, &v) != S_OK || !v.isValid()) return fallback;
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? n : fallback;
}

// A text of the element read through one of its getters; empty for a null element.
inline QString Text(IElement* e, HRESULT (IElement::*get)(QString*)) {
  QString out;
  if (e) (e->*get)(&out);
  return out;
}
inline QString Key(IElement* e) { return Text(e, &IElement::GetKey); }
inline QString Name(IElement* e) { return Text(e, &IElement::GetShortName); }
inline QString Path(IElement* e) { return Text(e, &IElement::GetPath); }

// Whether two elements are one (by key); two nulls are, a null and an element are not.
inline bool SameKey(IElement* a, IElement* b) {
  if (!a || !b) return a == b;
  return Key(a) == Key(b);
}

}  // namespace mr::objsrv::reads
