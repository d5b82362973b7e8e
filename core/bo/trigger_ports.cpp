/*
 * Creates trigger interfaces, triggers and ports from signals, and maps existing triggers back to
 * signals. CreateTriggerPortsFromSignals drives the first part: the signals are sorted by name,
 * then come the interface, its triggers, the port that refers to it and, if the settings ask for
 * it, a copy of the port on an inner component type with a connector. MapTriggersToSignals is a
 * separate step that works on a port whose interface already has triggers. Failed model calls
 * mostly throw, while a false answer stops the run and leaves what was created before in place.
 */
#include "core/bo/trigger_ports.h"

#include <map>
#include <vector>

#include "core/bo/model_access.h"
#include "core/bo/neighbours/utilities.h"
#include "core/bo/port_queries.h"

using namespace bo;
namespace os = mr::objsrv;

namespace {

QString Name(IElement* e) {
  QString n;
  if (e) ThrowIfFailed(e->GetShortName(&n));
  return n;
}

// Case-sensitive, so "Brake" and "brake" are two entries. The order also decides which signal
// names the shared interface and which trigger is matched first.
struct NameLess {
  bool operator()(const QString& a, const QString& b) const { return a.compare(b, Qt::CaseSensitive) < 0; }
};

// Elements by short name; of equal names the first stays.
std::map<QString, ComPtr<IElement>, NameLess> ByName(ICollection* c, int kind) {
  std::map<QString, ComPtr<IElement>, NameLess> out;
  const int n = bo::CountOrThrow(c);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e = bo::ItemOrThrow(c, i);
    if (!e) continue;
    // A negative kind switches the filter off and takes elements of whatever kind.
    if (kind >= 0) {
      int k = -1;
      ThrowIfFailed(e->GetModelTypeId(&k));
      if (k != kind) continue;
    }
    out.emplace(Name(e.Get()), e);
  }
  return out;
}

ComPtr<os::IModelService> ModelServiceOf(IElement* e) {
  ComPtr<os::IModelService> s;
  if (e) ThrowIfFailed(e->GetOwnerModel(&s));
  return s;
}

// Compares with case, and throws if the children or one of their names cannot be read.
bool HasChildNamed(IElement* container, int kind, const QString& name) {
  ComPtr<ICollection> c;
  ThrowIfFailed(container->GetChildrenOfKind(kind, &c));
  const int n = bo::CountOrThrow(c.Get());
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e = bo::ItemOrThrow(c.Get(), i);
    if (e && Name(e.Get()).compare(name, Qt::CaseSensitive) == 0) return true;
  }
  return false;
}

bool CreateSignalTriggerInterface(const TriggerPortSettings& s, IElement* signal, ComPtr<IElement>* iface) {
  if (!CreateTriggerInterfaceForSignal(s, signal, iface)) return false;
  AddTriggerForSignal(s, signal, iface->Get());
  return true;
}

}  // namespace

// Joins the names of the predefined variants at the element's variation point, such as "EU_US".
// The suffix is empty for an element without a variation point; failures throw, so the answer is
// true whenever the call returns.
bool GetVariantNameSuffix(IElement* e, QString* suffix) {
  suffix->clear();
  auto pe = Query<os::IPackageableElement>(e);
  if (!pe) return true;
  ComPtr<IElement> vp;
  ThrowIfFailed(pe->GetVariationPoint(&vp));
  if (!vp) return true;
  ComPtr<ICollection> variants;
  ThrowIfFailed(vp->GetReferencedElements(os::kind::kPredefinedVariant, &variants));
  const int n = bo::CountOrThrow(variants.Get());
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> v = bo::ItemOrThrow(variants.Get(), i);
    if (!Answers<os::IPredefinedVariant>(v.Get())) continue;
    *suffix += Name(v.Get()) + QLatin1Char('_');
  }
  // Each name was added with an underscore behind it, so the last one has to go.
  if (suffix->endsWith(QLatin1Char('_'))) suffix->chop(1);
  return true;
}

// Signal "Brake" with variants "EU" and "US", prefix "P_" and suffix "_T" gives the proposal
// "P_Brake_EU_US_T". If the model cannot be reached, this proposal is the result as it stands.
bool MakeCreatedElementName(int kind, IElement* source, IElement* container, const QString& prefix,
                            const QString& suffix, QString* name) {
  QString base = Name(source);
  QString variants;
  GetVariantNameSuffix(source, &variants);
  if (!variants.isEmpty()) base += QLatin1Char('_') + variants;
  const QString proposal = prefix + base + suffix;
  *name = proposal;
  ComPtr<os::IModelService> service = ModelServiceOf(source);
  ComPtr<os::IModel> model;
  if (!service || FAILED(service->GetModel(&model)) || !model) return true;
  QString first;
  // The proposal goes through the model twice, first against the source and then against the
  // container. The second call must take the first one's result, or the first adjustment would be
  // lost.
  ThrowIfFailed(model->ProposeElementName(kind, proposal, source, 128, &first));
  ThrowIfFailed(model->ProposeElementName(kind, first, container, 128, name));
  return true;
}

bool MakeUniqueChildName(const QString& base, int kind, IElement* container, QString* name) {
  *name = base;
  if (!container || !ModelServiceOf(container)) return true;
  // The number is added to the base each time, not to the last try: with "Trig" and "Trig_1"
  // taken, the result is "Trig_2", not "Trig_1_2".
  for (int i = 1; HasChildNamed(container, kind, *name); ++i) *name = base + QStringLiteral("_%1").arg(i);
  return true;
}

bool CreateTriggerInterfaceForSignal(const TriggerPortSettings& s, IElement* signal, ComPtr<IElement>* iface) {
  *iface = nullptr;
  QString name;
  MakeCreatedElementName(os::kind::kPortInterface, signal, s.interfacePackage.Get(), s.interfacePrefix, s.interfaceSuffix, &name);
  ComPtr<os::IModelService> service = ModelServiceOf(s.interfacePackage.Get());
  // A package that is missing or has no model service falls back to the service of the signal's
  // model.
  if (!service) service = ModelServiceOf(signal);
  if (!service) return false;
  ThrowIfFailed(service->CreateInterface(name, s.interfaceKind, s.interfacePackage.Get(), iface));
  return static_cast<bool>(*iface);
}

bool AddTriggerForSignal(const TriggerPortSettings& s, IElement* signal, IElement* iface) {
  // The interface must take the trigger role, otherwise this raises. Mode 2 below asks for the
  // interface kind before calling; mode 1 does not, so its settings must name a trigger interface
  // kind.
  if (!Answers<os::ITriggerInterfaceRole>(iface)) RaiseComError(E_POINTER);
  QString name;
  MakeCreatedElementName(os::kind::kTrigger, signal, iface, s.triggerPrefix, s.triggerSuffix, &name);
  ComPtr<IElement> trigger;
  ThrowIfFailed(iface->CreateChild(os::kind::kTrigger, name, -1, &trigger));
  return static_cast<bool>(trigger);
}

bool CreateEcuPortForSignal(const TriggerPortSettings& s, IElement* ecu, IElement* signal, IElement* iface,
                            int direction, ComPtr<IElement>* port) {
  *port = nullptr;
  QString name;
  MakeCreatedElementName(os::kind::kPortPrototype, signal, ecu, s.portPrefix, s.portSuffix, &name);
  int portDirection = -1;
  // Signal directions 2 and 3 give a provided port (0) and direction 1 a required one (1). Other
  // values answer false before a port is created.
  if (direction == 2 || direction == 3) portDirection = 0;
  else if (direction == 1) portDirection = 1;
  else return false;
  ThrowIfFailed(ecu->CreateChild(os::kind::kPortPrototype, name, portDirection, port));
  if (!*port) return false;
  ThrowIfFailed((*port)->SetReference(Prop::PortInterface, iface));
  return true;
}

// Adds a port like p to the component type of the inner prototype, not to the prototype itself, so
// other prototypes of that type get the port too.
bool CreateInnerPortAndConnector(const TriggerPortSettings& s, IElement* p) {
  if (!s.innerPrototype || !s.connectorComposition) return false;
  ComPtr<IElement> type;
  ThrowIfFailed(ReadRef(s.innerPrototype.Get(), Prop::ComponentType, &type));
  if (!type) RaiseComError(E_POINTER);
  QString name = Name(p);
  // The name of p is kept if it is free in the inner type; otherwise it gets a number.
  if (HasChildNamed(type.Get(), os::kind::kPortPrototype, name))
    MakeUniqueChildName(Name(p), os::kind::kPortPrototype, type.Get(), &name);
  int direction = -1;
  ThrowIfFailed(ReadInt(p, Prop::Direction, &direction));
  ComPtr<IElement> q;
  ThrowIfFailed(type->CreateChild(os::kind::kPortPrototype, name, direction, &q));
  if (!q) return false;
  ThrowIfFailed(WriteInt(q.Get(), Prop::Direction, direction));
  ComPtr<IElement> iface;
  ThrowIfFailed(ReadRef(p, Prop::PortInterface, &iface));
  ThrowIfFailed(q->SetReference(Prop::PortInterface, iface.Get()));
  // A port of direction 2 keeps its inner copy but gets no connector, and the false answer stops
  // the caller's run.
  if (direction == 2) return false;
  // P-port: from the inner port to the outer one; R-port: the other way round.
  IElement* composition = s.connectorComposition.Get();
  IElement* inner = s.innerPrototype.Get();
  ComPtr<IElement> connector;
  // The null beside p marks it as a port of the composition itself, so this becomes a delegation
  // connector. p must therefore belong to connectorComposition.
  if (direction == 0)
    ThrowIfFailed(CreateConnector(composition, composition, q.Get(), inner, p, nullptr, &connector));
  else
    ThrowIfFailed(CreateConnector(composition, composition, p, nullptr, q.Get(), inner, &connector));
  return static_cast<bool>(connector);
}

bool CreateTriggerPortsFromSignals(const TriggerPortSettings& s, ICollection* signalList, int direction, IElement* ecu,
                                   ComPtr<IElement>* lastPort) {
  if (direction == 0 || !ecu) return false;
  if (!signalList) RaiseComError(E_POINTER);
  // Signals that share a short name collapse into the first one here, so only that one gets a
  // port.
  auto ordered = ByName(signalList, -1);
  // Mode 1 gives each signal its own interface, trigger and port, and skips entries of other
  // kinds. With no signals it answers true, whereas mode 2 answers false.
  if (s.mode == 1) {
    for (auto& [name, signal] : ordered) {
      int kind = -1;
      ThrowIfFailed(signal->GetModelTypeId(&kind));
      if (kind != os::kind::kSignal) continue;
      ComPtr<IElement> iface, port;
      if (!CreateSignalTriggerInterface(s, signal.Get(), &iface)) return false;
      if (!CreateEcuPortForSignal(s, ecu, signal.Get(), iface.Get(), direction, &port)) return false;
      // Set before the inner port is attempted, so the caller has the latest port even if that
      // step fails.
      if (lastPort) *lastPort = port;
      if (s.innerPort && !CreateInnerPortAndConnector(s, port.Get())) return false;
    }
    return true;
  }
  // Mode 2 makes one interface and one port for the whole list, both named after the first signal
  // in name order. Signals "B" and "A" share an interface named after "A" that holds a trigger for
  // each, provided it is of the trigger kind.
  if (s.mode == 2) {
    if (ordered.empty()) return false;
    IElement* first = ordered.begin()->second.Get();
    ComPtr<IElement> iface, port;
    if (!CreateTriggerInterfaceForSignal(s, first, &iface)) return false;
    if (s.interfaceKind == kTriggerInterfaceKind)
      for (auto& [name, signal] : ordered) AddTriggerForSignal(s, signal.Get(), iface.Get());
    if (!CreateEcuPortForSignal(s, ecu, first, iface.Get(), direction, &port)) return false;
    if (lastPort) *lastPort = port;
    if (s.innerPort && !CreateInnerPortAndConnector(s, port.Get())) return false;
    return true;
  }
  return false;
}

bool CreateTriggerToSignalMapping(IElement* port, IElement* trigger, IElement* signal, IElement* owner) {
  if (!port || !trigger || !signal || !owner) return false;
  ComPtr<IElement> mapping;
  ThrowIfFailed(owner->CreateChild(os::kind::kTriggerToSignalMapping, QString(), -1, &mapping));
  if (!mapping) return false;
  ThrowIfFailed(mapping->SetReference(Prop::AccessedPort, port));
  ThrowIfFailed(mapping->SetReference(Prop::AccessedElement, trigger));
  ThrowIfFailed(mapping->SetReference(Prop::MappedSignal, signal));
  return true;
}

// Pairs each signal, in list order, with the first trigger still free. Signals without a match are
// passed over and do not make the answer false.
bool MapTriggersToSignals(IElement* port, ICollection* signalList, IElement* owner) {
  if (!port || !owner) return false;
  ComPtr<IElement> iface;
  ThrowIfFailed(ReadRef(port, Prop::PortInterface, &iface));
  if (!iface || !Answers<os::ITriggerInterfaceRole>(iface.Get())) return false;
  if (!signalList) RaiseComError(E_POINTER);
  ComPtr<ICollection> triggerItems;
  ThrowIfFailed(iface->GetChildrenOfKind(os::kind::kTrigger, &triggerItems));
  auto byName = ByName(triggerItems.Get(), 345);
  // Copied into a vector in name order so that used triggers can be taken out; a trigger is thus
  // mapped at most once per call.
  std::vector<ComPtr<IElement>> triggers;
  for (auto& [n, t] : byName) triggers.push_back(t);
  const int count = bo::CountOrThrow(signalList);
  for (int i = 1; i <= count; ++i) {
    ComPtr<IElement> signal = bo::ItemOrThrow(signalList, i);
    int kind = -1;
    if (!signal || FAILED(signal->GetModelTypeId(&kind)) || kind != os::kind::kSignal) continue;
    const QString signalName = Name(signal.Get());
    for (auto it = triggers.begin(); it != triggers.end(); ++it) {
      // Contains rather than equals, because AddTriggerForSignal may put a prefix, variants and a
      // suffix around the signal's name. "Brake" meets the trigger "Brake" before "BrakeLight",
      // since the shorter name sorts first.
      if (!Name(it->Get()).contains(signalName, Qt::CaseSensitive)) continue;
      if (!CreateTriggerToSignalMapping(port, it->Get(), signal.Get(), owner)) return false;
      triggers.erase(it);
      // Needed right after the erase, which makes the iterator invalid.
      break;
    }
  }
  return true;
}
