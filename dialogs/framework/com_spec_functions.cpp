#include "dialogs/framework/com_spec_functions.h"

#include <QVariant>
#include <initializer_list>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "platform/objsrv/model_names.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"

using mr::com::ComError;
using namespace model_names;
using mr::com::Iid;
namespace os = mr::objsrv;
using os::IElement;
using os::Prop;

namespace {

// Raises the failure of a call on the interface iid with the server's error information; the
// interface names the source when the server gave none.
[[noreturn]] void Raise(HRESULT hr, const Iid& iid) {
  mr::com::ErrorInfo info = mr::com::TakeErrorInfo();
  throw ComError(hr, info.description, info.source.isEmpty() ? iid.ToString() : info.source);
}

// The role R of the object: null when it does not offer it; another failure raises, naming the
// role where the server names no source.
template <class R>
ComPtr<R> QueryRole(IElement* e) {
  return bo::QueryRoleOrRaise<R>(e, Raise);
}

// The port that holds the com spec; null when it sits in no port (a blueprint's com spec).
ComPtr<os::IPortDirectionRole> PortOf(IElement* comSpec, const Iid& role) {
  ComPtr<IElement> parent;
  const HRESULT hr = comSpec->GetParent(&parent);
  if (FAILED(hr)) Raise(hr, role);
  return QueryRole<os::IPortDirectionRole>(parent.Get());
}

// 0 provided, 1 required, 2 both; -1 when the port gives none.
int DirectionOf(os::IPortDirectionRole* port) {
  QVariant v;
  const HRESULT hr = port->GetProperty(Prop::Direction, &v);
  if (FAILED(hr)) Raise(hr, os::IPortDirectionRole::kIid);
  return v.isValid() ? v.toInt() : -1;
}

bool Receives(int direction) { return direction == 1 || direction == 2; }
bool Sends(int direction) { return direction == 0 || direction == 2; }

// The value as it stands in the source goes into the target (no value removes the target's).
// A com spec whose AUTOSAR form has no such attribute (the server answers E_INVALIDARG) passes
// it over: the file could not hold it.
void CopyAttribute(IElement* source, IElement* target, Prop p, const Iid& role) {
  QVariant value, current;
  HRESULT hr = source->GetProperty(p, &value);
  if (hr == E_INVALIDARG) {
    mr::com::ClearErrorInfo();
    return;
  }
  if (FAILED(hr)) Raise(hr, role);
  hr = target->GetProperty(p, &current);
  if (hr == E_INVALIDARG) {
    mr::com::ClearErrorInfo();
    return;
  }
  if (FAILED(hr)) Raise(hr, role);
  hr = target->SetProperty(p, value);
  if (FAILED(hr)) Raise(hr, role);
}

void CopyAttributes(IElement* source, IElement* target, std::initializer_list<Prop> props, const Iid& role) {
  for (Prop p : props) CopyAttribute(source, target, p, role);
}

// Both com specs offer the role and sit in ports: the two ports' directions.
template <class Role>
bool Directions(const ComPtr<IElement>& source, const ComPtr<IElement>& target, ComPtr<Role>* s, ComPtr<Role>* t,
                int* sd, int* td) {
  if (!source || !target) return false;
  *s = QueryRole<Role>(source.Get());
  if (!*s) return false;
  *t = QueryRole<Role>(target.Get());
  if (!*t) return false;
  auto sp = PortOf(s->Get(), Role::kIid);
  if (!sp) return false;
  auto tp = PortOf(t->Get(), Role::kIid);
  if (!tp) return false;
  *sd = DirectionOf(sp.Get());
  *td = DirectionOf(tp.Get());
  return true;
}

// The element a com spec specifies (its data element, calibration element ...); null when it
// names none or one the model does not hold.
ComPtr<IElement> SpecifiedElement(IElement* comSpec, const Iid& role) {
  ComPtr<IElement> element;
  const HRESULT hr = comSpec->GetReference(Prop::AccessedElement, &element);
  if (hr == MR_E_NOT_FOUND) {
    mr::com::ClearErrorInfo();
    return nullptr;
  }
  if (FAILED(hr)) Raise(hr, role);
  return element;
}

using CounterpartLookup = HRESULT (*)(IElement* mapping, IElement* element, ComPtr<IElement>* counterpart);

template <class Role>
void FindMapped(const ComPtr<IElement>& source, const ComPtr<IElement>& mapping, const ComPtr<IElement>& targetPort,
                ComPtr<IElement>* result, int comSpecKind, CounterpartLookup lookup) {
  if (!source || !mapping || !targetPort || !result) return;
  auto spec = QueryRole<Role>(source.Get());
  if (!spec) return;
  ComPtr<IElement> element = SpecifiedElement(spec.Get(), Role::kIid);
  if (!element) return;
  // Whatever keeps the mapping from naming a counterpart (no such pair, no mapping of data
  // elements) means there is none.
  ComPtr<IElement> counterpart;
  if (FAILED(lookup(mapping.Get(), element.Get(), &counterpart))) mr::com::ClearErrorInfo();
  if (!counterpart) return;

  auto port = QueryRole<os::IPortPrototype>(targetPort.Get());
  ComPtr<os::ICollection> specs;
  if (port) {
    const HRESULT hr = port->GetChildrenOfKind(comSpecKind, &specs);
    if (FAILED(hr)) Raise(hr, os::IPortPrototype::kIid);
  }
  if (!specs)
    throw ComError(E_POINTER, QStringLiteral("The target port prototype gives no list of com specs."),
                   os::IPortPrototype::kIid.ToString());
  int count = 0;
  if (const HRESULT hr = specs->GetCount(&count); FAILED(hr)) Raise(hr, os::ICollection::kIid);
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> item;
    if (const HRESULT hr = specs->GetItem(i, &item); FAILED(hr)) Raise(hr, os::ICollection::kIid);
    auto candidate = QueryRole<Role>(item.Get());
    if (!candidate) continue;
    ComPtr<IElement> specified = SpecifiedElement(candidate.Get(), Role::kIid);
    if (!specified || !ModelObjectEqual(specified.Get(), counterpart.Get())) continue;
    auto found = QueryRole<IElement>(candidate.Get());
    if (found) *result = found;
    return;
  }
}

}  // namespace

bool CopySenderReceiverComSpecAttributes(const ComPtr<IElement>& source, const ComPtr<IElement>& target) {
  using Role = os::ISenderReceiverComSpec;
  ComPtr<Role> s, t;
  int sd = -1, td = -1;
  if (!Directions(source, target, &s, &t, &sd, &td)) return false;
  bool copied = false;
  if (Receives(sd) && Receives(td)) {
    CopyAttributes(s.Get(), t.Get(),
                   {Prop::ReceiveFilter, Prop::UsesEndToEndProtection, Prop::HandleNeverReceived, Prop::EnableUpdate,
                    Prop::AliveTimeout, Prop::QueueLength},
                   Role::kIid);
    copied = true;
  }
  if (Sends(sd) && Sends(td)) {
    CopyAttributes(s.Get(), t.Get(),
                   {Prop::TransmissionAcknowledge, Prop::TransmissionAcknowledgeTimeout, Prop::UsesEndToEndProtection},
                   Role::kIid);
    copied = true;
  }
  return copied;
}

bool CopyClientServerComSpecAttributes(const ComPtr<IElement>& source, const ComPtr<IElement>& target) {
  using Role = os::IClientServerComSpec;
  ComPtr<Role> s, t;
  int sd = -1, td = -1;
  if (!Directions(source, target, &s, &t, &sd, &td)) return false;
  if (sd != 0 || td != 0) return false;
  CopyAttribute(s.Get(), t.Get(), Prop::QueueLength, Role::kIid);
  return true;
}

void FindMappedSenderReceiverComSpec(const ComPtr<IElement>& source, const ComPtr<IElement>& mapping,
                                     const ComPtr<IElement>& targetPort, ComPtr<IElement>* result) {
  FindMapped<os::ISenderReceiverComSpec>(source, mapping, targetPort, result, os::kind::kSenderReceiverComSpec,
                                         &FindMappedDataElement);
}

void FindMappedCalibrationComSpec(const ComPtr<IElement>& source, const ComPtr<IElement>& mapping,
                                  const ComPtr<IElement>& targetPort, ComPtr<IElement>* result) {
  FindMapped<os::ICalibrationComSpec>(source, mapping, targetPort, result, os::kind::kCalibrationComSpec,
                                      &FindMappedParameter);
}
