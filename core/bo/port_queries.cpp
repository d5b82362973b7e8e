/*
 * Answers questions about ports as seen from a composition, finds mapped partners and signal data,
 * and creates or replaces connectors. The two public connecting functions lead into Connect, which
 * indexes the existing connectors by their ends, calls CreateConnector for the selected ports and
 * deletes what is replaced. Directions are plain numbers: 0 provides, 1 requires, 2 does both. No
 * state is kept between calls; connecting changes the model step by step, and an error part way
 * leaves the earlier steps in place.
 */
#include "core/bo/port_queries.h"

#include <map>
#include <utility>

#include <QStringList>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/short_names.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

// The forms of a connector, as the server numbers them (sub-kinds of the connector kind).
constexpr int kAssemblyConnector = 0;
constexpr int kDelegationConnector = 1;

// Walks the entries from last to first and gives the opposite side of the first match, on
// whichever side p stands. If several entries name p, the one with the highest index wins. S_FALSE
// with a null out means that no entry matched.
template <class Role>
HRESULT FindMapped(IElement* mapping, IElement* p, ComPtr<IElement>* out) {
  if (!mapping || !p || !out) return E_INVALIDARG;
  *out = nullptr;
  if (!Answers<os::IPortInterfaceMapping>(mapping)) return E_NOINTERFACE;
  ComPtr<ICollection> entries;
  HRESULT hr = mapping->GetChildrenOfKind(os::kind::kDataPrototypeMapping, &entries);
  if (FAILED(hr)) return hr;
  int n = 0;
  if (entries && FAILED(hr = entries->GetCount(&n))) return hr;
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> entry;
    if (FAILED(hr = entries->GetItem(i, &entry))) return hr;
    ComPtr<ICollection> sides;
    if (FAILED(hr = entry->GetReferencedElements(-1, &sides))) return hr;
    int m = 0;
    if (sides && FAILED(hr = sides->GetCount(&m))) return hr;
    if (m < 2) continue;
    ComPtr<IElement> first, second;
    if (FAILED(hr = sides->GetItem(1, &first)) || FAILED(hr = sides->GetItem(2, &second))) return hr;
    // Both sides must have the wanted role, since parameters and data elements are looked up among
    // entries of the same kind.
    if (!Answers<Role>(first.Get()) || !Answers<Role>(second.Get())) continue;
    if (AreSameModelObjects(p, first.Get())) {
      *out = second;
      return S_OK;
    }
    if (AreSameModelObjects(p, second.Get())) {
      *out = first;
      return S_OK;
    }
  }
  return S_FALSE;
}

int DirectionOf(IElement* port, HRESULT* hr) {
  int d = -1;
  *hr = ReadInt(port, Prop::Direction, &d);
  return d;
}

}  // namespace

HRESULT FindMappedParameter(IElement* m, IElement* p, ComPtr<IElement>* out) {
  return FindMapped<os::IParameterDataPrototype>(m, p, out);
}
HRESULT FindMappedDataElement(IElement* m, IElement* p, ComPtr<IElement>* out) {
  return FindMapped<os::IDataElement>(m, p, out);
}

// A port without an interface is an error here (E_POINTER), while GetPortInterfaceFlagOfPort
// answers S_FALSE for it. A failed read of the kind comes back as E_FAIL, whatever its own code
// was.
HRESULT GetPortInterfaceKindOfPort(IElement* port, int* kind) {
  if (!port || !kind) return E_INVALIDARG;
  ComPtr<IElement> pi;
  HRESULT hr = ReadRef(port, Prop::PortInterface, &pi);
  if (FAILED(hr)) return hr;
  if (!pi) return E_POINTER;
  return ReadInt(pi.Get(), Prop::InterfaceKind, kind) < 0 ? E_FAIL : S_OK;
}

// For a composition kind object the port's parent is compared with that object's parent, the
// component type; an ECU composition is compared itself. Another kind of context gives S_OK with
// the answer false.
HRESULT IsPortOfContext(IElement* port, IElement* context, VARIANT_BOOL* answer) {
  if (!port || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  ComPtr<IElement> parent;
  HRESULT hr = port->GetParent(&parent);
  if (FAILED(hr)) return hr;
  if (Answers<os::ICompositionKind>(context)) {
    ComPtr<IElement> type;
    if (FAILED(hr = context->GetParent(&type))) return hr;
    if (!Answers<os::IComponentType>(type.Get())) return E_NOINTERFACE;
    *answer = AreSameModelObjects(type.Get(), parent.Get()) ? VARIANT_TRUE : VARIANT_FALSE;
  } else if (Answers<os::IEcuSwComposition>(context)) {
    *answer = AreSameModelObjects(context, parent.Get()) ? VARIANT_TRUE : VARIANT_FALSE;
  }
  return S_OK;
}

namespace {
// Whether the port acts in `direction` (0 providing, 1 requiring) as seen from the context: a
// port of the context itself acts the other way round; a port of both directions acts in both.
HRESULT ActsInContext(IElement* port, IElement* context, int direction, VARIANT_BOOL* answer) {
  if (!port || !answer) return E_INVALIDARG;
  HRESULT hr = S_OK;
  const int d = DirectionOf(port, &hr);
  if (FAILED(hr)) return hr;
  if (d == 2) {
    *answer = VARIANT_TRUE;
    return S_OK;
  }
  // Example for direction 0: a port with d = 0 on an inner component gives inside false and d == 1
  // false, which are equal, so it provides. With d = 1 on the composition itself both are true,
  // and it provides too.
  VARIANT_BOOL inside = VARIANT_FALSE;
  if (FAILED(hr = IsPortOfContext(port, context, &inside))) return hr;
  *answer = ((inside == VARIANT_TRUE) == (d == 1 - direction)) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}
}  // namespace

HRESULT IsProvidingInContext(IElement* port, IElement* context, VARIANT_BOOL* answer) {
  return ActsInContext(port, context, 0, answer);
}

HRESULT IsRequiringInContext(IElement* port, IElement* context, VARIANT_BOOL* answer) {
  return ActsInContext(port, context, 1, answer);
}

// Two cases forbid the change: a port with interface kind 4 on an NV block component may not
// become providing (target 0), and a requiring port with interface kind 1 may not change on a type
// with the third category flag. The answer is set to true first, so after a failure it can still
// read true and the HRESULT must be checked.
HRESULT CanInvertPortDirection(IElement* port, int target, VARIANT_BOOL* answer) {
  if (!port || !answer) return E_INVALIDARG;
  *answer = VARIANT_TRUE;
  ComPtr<IElement> type;
  HRESULT hr = port->GetParent(&type);
  if (FAILED(hr)) return hr;
  if (!Answers<os::IComponentType>(type.Get())) return S_OK;
  ComPtr<IElement> kindObject;
  if (FAILED(hr = GetComponentKindObject(type.Get(), &kindObject))) return hr;
  if (!kindObject) return E_POINTER;
  int interfaceKind = -1, kind = -1;
  if (FAILED(hr = GetPortInterfaceKindOfPort(port, &interfaceKind))) return hr;
  if (FAILED(hr = kindObject->GetModelTypeId(&kind))) return hr;
  if (kind == os::kind::kNvBlockComponentKind && interfaceKind == 4 && target == 0) {
    *answer = VARIANT_FALSE;
    return S_OK;
  }
  VARIANT_BOOL third = VARIANT_FALSE;
  if (FAILED(hr = ReadBool(type.Get(), Prop::ComponentCategoryFlag3, &third))) return hr;
  int d = -1;
  if (FAILED(hr = ReadInt(port, Prop::Direction, &d))) return hr;
  if (third == VARIANT_TRUE && interfaceKind == 1 && d == 1) *answer = VARIANT_FALSE;
  return S_OK;
}

HRESULT GetPortInterfaceFlagOfPort(IElement* e, VARIANT_BOOL* flag) {
  if (!e || !flag) return E_INVALIDARG;
  *flag = VARIANT_FALSE;
  ComPtr<IElement> pi;
  HRESULT hr = ReadRef(e, Prop::PortInterface, &pi);
  if (FAILED(hr)) return hr;
  if (!pi) return S_FALSE;
  return ReadBool(pi.Get(), Prop::IsService, flag) < 0 ? E_FAIL : S_OK;
}

// Goes from the signal over its mapped signals and their placements to the placed objects. Element
// and value come from the first object met, walking from the end of the lists; size is written
// anew by each object. Size is not cleared at the start, so the caller must preset it, as
// IsSignalMappingAccepted does with 0.
HRESULT GetSignalMappingData(IElement* signal, ComPtr<IElement>* element, int* value, int* size) {
  if (!signal || !element || !value || !size || !Answers<os::IEcuSignal>(signal)) return E_INVALIDARG;
  *value = 0;
  *element = nullptr;
  // The mapped signals (I-signals) refer to the signal they transport, and their entries (the
  // placements in PDUs) refer to them: the server lists both as referrers.
  ComPtr<ICollection> mapped;
  HRESULT hr = signal->GetReferrersOfKind(os::kind::kMappedSignal, &mapped);
  if (FAILED(hr)) return hr;
  int n = 0;
  if (mapped && FAILED(hr = mapped->GetCount(&n))) return hr;
  bool first = true;
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> ms;
    if (FAILED(hr = mapped->GetItem(i, &ms))) return hr;
    if (!Answers<os::IMappedSignal>(ms.Get())) continue;
    ComPtr<ICollection> entries;
    if (FAILED(hr = ms->GetReferrersOfKind(os::kind::kSignalPlacement, &entries))) return hr;
    int m = 0;
    if (entries && FAILED(hr = entries->GetCount(&m))) return hr;
    for (int j = m; j >= 1; --j) {
      ComPtr<IElement> entry, object;
      if (FAILED(hr = entries->GetItem(j, &entry))) return hr;
      if (!Answers<os::IMappedSignalEntry>(entry.Get())) continue;
      // The entry's mapping object is the signal it places in its PDU, with the length, the
      // signal type and the network representation.
      if (FAILED(hr = ReadRef(entry.Get(), Prop::PlacedSignal, &object))) return hr;
      if (!object) continue;
      if (first) {
        if (FAILED(hr = ReadRef(object.Get(), Prop::BaseType, element))) return hr;
        if (FAILED(hr = ReadInt(object.Get(), Prop::SignalType, value))) return hr;
        first = false;
      }
      if (FAILED(hr = ReadInt(object.Get(), Prop::SignalLength, size))) return hr;
    }
  }
  return S_OK;
}

// A length over 64, the signal's own flag or a value of 2 accepts at once, before the base type
// matters. A signal without any placement keeps size 0, value 0 and a null element, and so is
// refused unless its flag is set.
HRESULT IsSignalMappingAccepted(IElement* signal, VARIANT_BOOL* answer) {
  if (!signal || !answer || !Answers<os::IEcuSignal>(signal)) return E_INVALIDARG;
  *answer = VARIANT_TRUE;
  ComPtr<IElement> element;
  int value = 0, size = 0;
  HRESULT hr = GetSignalMappingData(signal, &element, &value, &size);
  if (FAILED(hr)) return hr;
  if (size > 64) return S_OK;
  VARIANT_BOOL flag = VARIANT_FALSE;
  if (FAILED(hr = ReadBool(signal, Prop::EcuSignalFlag, &flag))) return hr;
  if (flag == VARIANT_TRUE || value == 2) return S_OK;
  if (!element) {
    *answer = VARIANT_FALSE;
    return S_OK;
  }
  int category = -1;
  if (FAILED(hr = ReadInt(element.Get(), Prop::Encoding, &category))) return hr;
  const bool ok = (category >= 7 && category <= 12) || category == 15;
  *answer = ok ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

bool ModelObjectPairEqual(const ModelObjectPair& a, const ModelObjectPair& b) {
  return ModelObjectEqual(a.first, b.first) && ModelObjectEqual(a.second, b.second);
}
// Two null pointers count as equal; a null and a pair do not.
bool ModelObjectPairEqual(const ModelObjectPair* a, const ModelObjectPair* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  return ModelObjectPairEqual(*a, *b);
}
bool ModelObjectPairLess(const ModelObjectPair& a, const ModelObjectPair& b) {
  return ModelObjectKey<2>{{a.first, a.second}} < ModelObjectKey<2>{{b.first, b.second}};
}

// ---- connecting ports

namespace {

struct EndLess {
  bool operator()(const ModelObjectKey<2>& a, const ModelObjectKey<2>& b) const { return a < b; }
};

// The short name of a new connector: the names of its ends, each the owning prototype's name
// and the port's (the port alone for the composition's own ports), made unique among the
// connectors of the composition.
HRESULT ProposeConnectorName(IElement* composition, IElement* compositionOwner, IElement* p1, IElement* o1,
                             IElement* p2, IElement* o2, QString* name) {
  QStringList parts;
  for (auto [p, o] : {std::pair{p1, o1}, std::pair{p2, o2}}) {
    QString n;
    HRESULT hr = S_OK;
    // The composition's own ports add no owner name: port Out of prototype Sensor, connected to
    // own port In, gives "Sensor_Out_In".
    if (o && !ModelObjectEqual(o, compositionOwner)) {
      if (FAILED(hr = o->GetShortName(&n))) return hr;
      parts << n;
    }
    if (FAILED(hr = p->GetShortName(&n))) return hr;
    parts << n;
  }
  QString base = parts.join(QLatin1Char('_'));
  // The cut comes before the name is made unique, so ProposeName starts from a shortened base.
  TruncateShortName(base, kMaxShortNameLength);
  ComPtr<os::IModelService> service;
  HRESULT hr = composition->GetOwnerModel(&service);
  if (FAILED(hr)) return hr;
  if (!service) return E_NOINTERFACE;
  if (FAILED(hr = service->ProposeName(os::kind::kConnector, base, composition, os::kDeepUniqueCopy, name))) return hr;
  return name->isEmpty() ? E_FAIL : S_OK;
}

// Connects the given port to each selected port. It lists the existing connectors under both their
// ends; then for each selection it picks the order of the ends, creates the connector if the mode
// calls for it, and removes old connectors if they are to be replaced. compositionOwner counts as
// the owner of the composition's own ports, and a null owner marks the given port as one of these.
HRESULT Connect(IElement* composition, IElement* compositionOwner, IElement* owner, IElement* port,
                const PortSelection& selection, int mode, bool variant) {
  ComPtr<IElement> givenOwner(owner ? owner : compositionOwner);
  // Existing connectors by one of their ends (the first end inserted stays).
  std::vector<ComPtr<IElement>> keep;
  std::map<ModelObjectKey<2>, ComPtr<IElement>, EndLess> existing;
  ComPtr<ICollection> connectors;
  HRESULT hr = composition->GetChildrenOfKind(os::kind::kConnector, &connectors);
  if (FAILED(hr)) return hr;
  int n = 0;
  if (connectors && FAILED(hr = connectors->GetCount(&n))) return hr;
  // The walk goes from last to first and emplace keeps an entry that exists, so an end with
  // several connectors is listed with the last of them only.
  for (int i = n; i >= 1; --i) {
    ComPtr<IElement> c;
    if (FAILED(hr = connectors->GetItem(i, &c))) return hr;
    if (!Answers<os::IConnector>(c.Get()) && !Answers<os::ICompositionConnector>(c.Get())) continue;
    for (int end : {1, 2}) {
      ComPtr<IElement> p, o;
      if (FAILED(hr = GetConnectorEnd(c.Get(), end, &p, &o))) return hr;
      if (!p || !Answers<os::IPortPrototype>(p.Get())) continue;
      // An outer end names no owner; the composition's owner takes its place, as in givenOwner, so
      // that the lookups by key match.
      if (!o) o = ComPtr<IElement>(compositionOwner);
      // The keys are built from plain pointers, so keep holds references to the ports and owners
      // for as long as the map is in use.
      keep.push_back(p);
      keep.push_back(o);
      existing.emplace(ModelObjectKey<2>{{p.Get(), o.Get()}}, c);
    }
  }
  int kG = -1;
  if (FAILED(hr = ReadInt(port, Prop::Direction, &kG))) return hr;
  for (const auto& [u, F] : selection) {
    if (!u || !Answers<os::IPortPrototype>(F.Get())) continue;
    int kE = -1;
    if (FAILED(hr = ReadInt(F.Get(), Prop::Direction, &kE))) return hr;
    const bool outer = ModelObjectEqual(u.Get(), compositionOwner);
    bool givenFirst = false;
    bool create = true;
    // If the given port has both directions, the other port decides, so that the providing end
    // goes first: a requiring port (1) of an inner component puts the given port first, and so
    // does a providing port (0) of the composition itself, which requires as seen from inside.
    // Only when both ports go both ways does the mode decide, and a connector is created whatever
    // the mode.
    if (kG == 2) {
      if (kE == 2) givenFirst = mode == 1;
      else givenFirst = ((kE == 1 || kE == 2) && !outer) || ((kE == 0 || kE == 2) && outer);
    } else if (mode == 1) {
      // Mode 1 puts the given port first; with mode 0 givenFirst stays false and the selected port
      // leads.
      givenFirst = true;
    } else if (mode != 0) {
      // With any other mode no connector is made and removeOld stays true, so only old connectors
      // are removed.
      create = false;
    }
    ComPtr<IElement> connector;
    bool removeOld = true;
    if (create) {
      IElement* p1 = givenFirst ? port : F.Get();
      IElement* o1 = givenFirst ? givenOwner.Get() : u.Get();
      IElement* p2 = givenFirst ? F.Get() : port;
      IElement* o2 = givenFirst ? u.Get() : givenOwner.Get();
      // Both creation variants make the same connector here.
      if (FAILED(hr = CreateConnector(composition, compositionOwner, p1, o1, p2, o2, &connector))) return hr;
      // With variant false the new connector joins the old ones; with variant true it replaces
      // them.
      removeOld = variant || !connector;
    }
    if (!removeOld) continue;
    // Old connectors are looked up at the given and at the selected end. The map was filled before
    // the loop and gains no new connectors, so those made for earlier selections are not found
    // here and stay.
    for (const auto& key : {ModelObjectKey<2>{{port, givenOwner.Get()}}, ModelObjectKey<2>{{F.Get(), u.Get()}}}) {
      auto it = existing.find(key);
      if (it == existing.end()) continue;
      // This copy keeps the connector referenced, since the loop below erases the entry that the
      // iterator points at.
      ComPtr<IElement> old = it->second;
      // A connector is listed under both its ends: once deleted, it goes from every entry, so
      // that the other end does not delete it a second time.
      for (auto e = existing.begin(); e != existing.end();)
        e = AreSameModelObjects(e->second.Get(), old.Get()) ? existing.erase(e) : std::next(e);
      if (connector && AreSameModelObjects(old.Get(), connector.Get())) continue;
      if (FAILED(hr = old->Delete())) return hr;
    }
  }
  return S_OK;
}

}  // namespace

// S_FALSE with a null component marks an outer end; Connect then puts the composition's owner in
// its place.
HRESULT GetConnectorEnd(IElement* connector, int end, ComPtr<IElement>* port, ComPtr<IElement>* component) {
  if (!connector || !port || !component || (end != 1 && end != 2)) return E_INVALIDARG;
  *component = nullptr;
  HRESULT hr = ReadRef(connector, end == 1 ? Prop::FirstPort : Prop::SecondPort, port);
  if (FAILED(hr)) return hr;
  // An outer end (the second of a delegation connector, both of a pass-through connector)
  // names no prototype: its port is one of the composition's own. That form of connector has
  // no such reference, which the server answers with E_INVALIDARG.
  hr = ReadRef(connector, end == 1 ? Prop::FirstComponent : Prop::SecondComponent, component);
  if (hr == E_INVALIDARG) {
    // The refused read is expected, so its error info is dropped; otherwise a later RaiseComError
    // on this thread could report it for another failure.
    mr::com::ClearErrorInfo();
    return S_FALSE;
  }
  return hr;
}

// The form follows from the ends: exactly one outer end makes a delegation connector, two inner or
// two outer ends an assembly connector. The result is handed out last, so out stays null unless
// the needed references were all written.
HRESULT CreateConnector(IElement* composition, IElement* compositionOwner, IElement* p1, IElement* o1, IElement* p2,
                        IElement* o2, ComPtr<IElement>* out) {
  if (!composition || !p1 || !p2 || !out) return E_INVALIDARG;
  *out = nullptr;
  QString name;
  // The name is made before the ends may be swapped, so it follows the caller's order.
  HRESULT hr = ProposeConnectorName(composition, compositionOwner, p1, o1, p2, o2, &name);
  if (FAILED(hr)) return hr;
  bool outer1 = !o1 || ModelObjectEqual(o1, compositionOwner);
  bool outer2 = !o2 || ModelObjectEqual(o2, compositionOwner);
  const bool delegation = outer1 != outer2;
  if (delegation && outer1) {
    // The inner end goes first, with its context.
    std::swap(p1, p2);
    std::swap(o1, o2);
    std::swap(outer1, outer2);
  }
  ComPtr<IElement> connector;
  if (FAILED(hr = composition->CreateChild(os::kind::kConnector, name, delegation ? kDelegationConnector : kAssemblyConnector,
                                           &connector)))
    return hr;
  if (!connector) return E_FAIL;
  if (FAILED(hr = connector->SetReference(Prop::FirstPort, p1))) return hr;
  // Component references are written for inner ends only; Connect reads a missing one as an outer
  // end.
  if (!outer1 && FAILED(hr = connector->SetReference(Prop::FirstComponent, o1))) return hr;
  if (FAILED(hr = connector->SetReference(Prop::SecondPort, p2))) return hr;
  if (!delegation && !outer2 && FAILED(hr = connector->SetReference(Prop::SecondComponent, o2))) return hr;
  *out = connector;
  return S_OK;
}

// The connectors are children of the type's composition kind object, while the type itself counts
// as the owner of outer ports. In ConnectPortInCompositionObject one object takes both parts.
HRESULT ConnectPortInComposition(IElement* type, IElement* owner, IElement* port, const PortSelection& selection,
                                 int mode, bool variant) {
  if (!type || !port) return E_INVALIDARG;
  ComPtr<IElement> kindObject;
  HRESULT hr = GetComponentKindObject(type, &kindObject);
  if (FAILED(hr)) return hr;
  if (!Answers<os::ICompositionKind>(kindObject.Get())) return E_NOINTERFACE;
  return Connect(kindObject.Get(), type, owner, port, selection, mode, variant);
}

HRESULT ConnectPortInCompositionObject(IElement* composition, IElement* owner, IElement* port,
                                       const PortSelection& selection, int mode, bool variant) {
  if (!composition || !port) return E_INVALIDARG;
  return Connect(composition, composition, owner, port, selection, mode, variant);
}

// ---- labels

HRESULT GetDisplayLabel(IElement* e, QString* out) {
  if (!e || !out) return E_INVALIDARG;
  out->clear();
  QString label;
  if (auto l = Query<os::ILabel>(e)) {
    HRESULT hr = l->GetLabel(&label);
    if (FAILED(hr)) return hr;
  }
  if (!label.isEmpty()) {
    *out = label;
    return S_OK;
  }
  HRESULT hr = e->GetShortName(out);
  if (FAILED(hr)) return hr;
  // On success the text is thus never a null string, only an empty one.
  if (out->isNull()) *out = QStringLiteral("");
  return S_OK;
}

HRESULT IsQueuedSource(IElement* e, VARIANT_BOOL* answer) {
  if (!e || !answer) return E_INVALIDARG;
  *answer = VARIANT_FALSE;
  ComPtr<ICollection> entries;
  HRESULT hr = e->GetChildrenOfKind(-1, &entries);
  if (FAILED(hr)) return hr;
  return ForEachItemAnswering<os::IEcuSignal>(entries.Get(), [answer](IElement* entry) -> HRESULT {
    VARIANT_BOOL flag = VARIANT_FALSE;
    const HRESULT read = ReadBool(entry, Prop::EcuSignalEntryFlag, &flag);
    if (FAILED(read)) return read;
    // One flagged child is enough: nothing sets the answer back, so later children without the
    // flag do not undo it.
    if (flag == VARIANT_TRUE) *answer = VARIANT_TRUE;
    return S_OK;
  });
}

// The first rule that applies wins. Own ports follow the key alone: Ctrl gives 0, no key gives 1.
// Otherwise interface kind 1 with receiverOnly gives 1, and interface kind 3 lets the component
// kind decide: a parameter component gives 0 and an application component 1, with or without Ctrl.
int NewPortDirectionFor(bool ownPort, int interfaceKind, int componentKind, bool receiverOnly, bool ctrlDown) {
  const int byKey = ctrlDown ? 0 : 1;
  if (ownPort) return byKey;
  if (interfaceKind == 1 && receiverOnly) return 1;
  if (interfaceKind != 3) return byKey;
  switch (componentKind) {
    case os::kind::kParameterComponentKind: return 0;
    case os::kind::kApplicationComponentKind:
    case os::kind::kSensorActuatorComponentKind: return 1;
    default: return byKey;
  }
}

// The result -1 means no port, no interface or an unreadable interface kind. A failure in finding
// the component is not reported: its kind then stays -1 and the flag false, so the key decides.
int NewPortDirectionOf(IElement* port, bool ownPort, bool byProxy, bool ctrlDown) {
  mr::com::ComPtr<IElement> iface, type, kindObject;
  if (!port || port->GetReference(os::Prop::PortInterface, &iface) != S_OK || !iface) return -1;
  int interfaceKind = 0;
  if (FAILED(ReadInt(iface.Get(), os::Prop::InterfaceKind, &interfaceKind))) return -1;
  int componentKind = -1;
  VARIANT_BOOL proxy = VARIANT_FALSE;
  if (!ownPort && SUCCEEDED(port->GetParent(&type)) && type) {
    if (SUCCEEDED(GetComponentKindObject(type.Get(), &kindObject)) && kindObject) kindObject->GetModelTypeId(&componentKind);
    if (byProxy && FAILED(ReadBool(type.Get(), os::Prop::ComponentCategoryFlag3, &proxy))) proxy = VARIANT_FALSE;
  }
  return NewPortDirectionFor(ownPort, interfaceKind, componentKind, proxy == VARIANT_TRUE, ctrlDown);
}
