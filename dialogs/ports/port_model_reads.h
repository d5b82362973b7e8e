#pragma once
// The reads of model properties the port dialogs make on plain element pointers: a failing call
// raises its COM error (ComError); a null element, an unresolved reference and a property the
// element leaves out answer the fallback.
#include <QVariant>

#include <vector>

#include "core/bo/model_access.h"

#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

namespace port_model {

inline int IntOf(mr::objsrv::IElement* e, mr::objsrv::Prop p, int fallback = 0) {
  QVariant v;
  if (!e) return fallback;
  const HRESULT hr = e->GetProperty(p, &v);
  if (hr == MR_E_NOT_FOUND) return fallback;
  mr::com::ThrowIfFailed(hr);
  return v.isNull() ? fallback : v.toInt();
}

inline bool BoolOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  QVariant v;
  if (!e) return false;
  const HRESULT hr = e->GetProperty(p, &v);
  if (hr == MR_E_NOT_FOUND) return false;
  mr::com::ThrowIfFailed(hr);
  return v.toBool();
}

inline mr::com::ComPtr<mr::objsrv::IElement> ReferenceOf(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  mr::com::ComPtr<mr::objsrv::IElement> target;
  if (!e) return target;
  const HRESULT hr = e->GetReference(p, &target);
  if (hr == MR_E_NOT_FOUND) return nullptr;
  mr::com::ThrowIfFailed(hr);
  return target;
}

// The argument values of a port API option, in their order; none without an option.
inline std::vector<mr::com::ComPtr<mr::objsrv::IElement>> ArgumentValuesOf(mr::objsrv::IElement* option) {
  return option ? vmodel::Children(option, mr::objsrv::kind::kPortDefinedArgumentValue)
                : std::vector<mr::com::ComPtr<mr::objsrv::IElement>>{};
}

}  // namespace port_model
