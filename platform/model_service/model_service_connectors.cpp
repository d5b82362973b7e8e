// The model service's connector checker and its creation of server runnables.
#include <set>
#include <vector>

#include "platform/com/comerror.h"
#include "platform/model_service/model_service_impl.h"
#include "platform/model_service/model_service_reads.h"

namespace mr::objsrv {

using com::Fail;

namespace {

// Checks a composition's connectors and gives the server ports of chosen component types a
// runnable and an invoking event per operation. The check first resolves its argument to a
// composition, sends a reset, grades each connector through ServiceRules and reports the
// incompatible ones in one notification. The creation filters ports by direction, interface kind
// and owning type, skips operations already served, then makes, names and links the new elements
// in the model. Names are compared in upper case throughout.
std::vector<ComPtr<IElement>> ItemsOf(ICollection* c) {
  std::vector<ComPtr<IElement>> out;
  int n = 0;
  // A null or uncountable collection reads as empty, so null ports or behaviours make the creation
  // a no-op that returns S_OK.
  if (!c || FAILED(c->GetCount(&n))) return out;
  // Collection positions run from 1 to n inclusive.
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> x;
    if (SUCCEEDED(c->GetItem(i, &x)) && x) out.push_back(x);
  }
  return out;
}

// A runnable name not yet taken among the names.
QString UniqueRunnableName(const QString& wanted, std::set<QString>* taken) {
  QString name = wanted;
  // The number goes after the whole wanted name: with "RUN" and "RUN1" taken, "Run" becomes
  // "Run2".
  for (int i = 1; taken->count(name.toUpper()); ++i) name = wanted + QString::number(i);
  // Recording the result keeps later calls on the same set from giving the name out again.
  taken->insert(name.toUpper());
  return name;
}

}  // namespace

HRESULT CheckCompositionConnectors(Model* model, IElement* composition) {
  std::uint32_t e = composition ? model->ElemOf(composition) : kNoElem;
  const Model::Impl& m = model->impl();
  // A component kind object stands for its component type.
  while (e != kNoElem && e != 0 && m.Alive(e) && (m.E(e).flags & kFacet)) e = m.E(e).nsParent;
  bool composite = e != kNoElem && e != 0 && m.Alive(e) && m.E(e).kind == kind::kEcuSwComposition;
  // A plain component type also qualifies when its ComponentKind property says composition; an
  // unreadable property counts as no.
  if (!composite && e != kNoElem && e != 0 && m.Alive(e) && m.E(e).kind == kind::kComponentType) {
    QVariant realization;
    composite = SUCCEEDED(model->ElementAt(e)->GetProperty(Prop::ComponentKind, &realization)) &&
                realization.toInt() == kind::kCompositionKind;
  }
  if (!composite)
    return Fail(E_INVALIDARG, QStringLiteral("The connectors of a composition or an ECU composition can be checked only."));
  // Sent after the argument check but before grading, so a rejected call resets nothing and a run
  // without findings still resets.
  model->FireResetNotify({MSResetNotification{QString(), kNotifyInconsistentConnector}});
  ServiceRules rules{model, ServiceStateOf(model->impl())};
  QList<MSNotification> found;
  for (std::uint32_t c : ServiceChildren(model, e, kind::kConnector)) {
    // Lesser grades, such as deviating, are not reported.
    if (rules.ConnectorGrade(c) != kGradeIncompatible) continue;
    ComPtr<IElement> connector = model->ElementAt(c);
    MSNotification n;
    n.id = kNotifyInconsistentConnector;
    n.category = 2;
    n.text1 = reads::Text(connector.Get(), &IElement::GetShortName);
    n.text3 = reads::Key(connector.Get());
    n.text4 = reads::Text(connector.Get(), &IElement::GetPath);
    found.push_back(n);
  }
  if (!found.isEmpty()) model->FireNotify(found);
  // Findings travel by notification only; the result is S_OK with or without them.
  return S_OK;
}

HRESULT CreateServerRunnablesIn(Model* model, ICollection* ports, ICollection* behaviours, const QString& prefix,
                                const QString& postfix, ICollection* created) {
  if (!created) return E_POINTER;
  std::set<QString> behaviourKeys;
  for (const ComPtr<IElement>& b : ItemsOf(behaviours)) behaviourKeys.insert(reads::Key(b.Get()));
  for (const ComPtr<IElement>& port : ItemsOf(ports)) {
    // Direction 1 is the receiving side; a port whose direction can't be read defaults to it and
    // is skipped.
    if (reads::Kind(port.Get()) != kind::kPortPrototype || reads::Int(port.Get(), Prop::Direction, 1) == 1) continue;
    const ComPtr<IElement> iface = reads::Ref(port.Get(), Prop::PortInterface);
    // Interface kind 2 is the one that holds operations.
    if (!iface || reads::Int(iface.Get(), Prop::InterfaceKind, -1) != 2) continue;
    ComPtr<IElement> type;
    port->GetParent(&type);
    // The behaviours are matched by the key of the type that owns the port, not by the port.
    if (!type || !behaviourKeys.count(reads::Key(type.Get()))) continue;
    VARIANT_BOOL readOnly = VARIANT_FALSE;
    type->GetReadOnly(&readOnly);
    // This ends the whole call, even if every operation is already served; elements made for
    // earlier ports are not undone here.
    if (readOnly) return Fail(E_ACCESSDENIED, QStringLiteral("The component type %1 is read-only.").arg(reads::Text(type.Get(), &IElement::GetPath)));
    // The operations of this port that an event of the type starts a runnable on already.
    std::set<QString> handled;
    for (const ComPtr<IElement>& event : EntryChildren(type.Get(), kind::kOperationInvokedEvent)) {
      const ComPtr<IElement> eventPort = reads::Ref(event.Get(), Prop::AccessedPort);
      const ComPtr<IElement> operation = reads::Ref(event.Get(), Prop::AccessedElement);
      // An event without a runnable doesn't count, so its operation still gets a new pair.
      if (eventPort && operation && reads::Key(eventPort.Get()) == reads::Key(port.Get()) &&
          reads::Ref(event.Get(), Prop::Runnable))
        handled.insert(reads::Key(operation.Get()));
    }
    // Runnables and other children have separate name sets, so a runnable and an event may share a
    // name. Both are read anew for each port and thus include what an earlier port of the same
    // type added.
    std::set<QString> runnableNames, eventNames;
    for (const ComPtr<IElement>& r : EntryChildren(type.Get(), kind::kRunnable))
      runnableNames.insert(reads::Text(r.Get(), &IElement::GetShortName).toUpper());
    for (const ComPtr<IElement>& ev : EntryChildren(type.Get(), -1))
      if (reads::Kind(ev.Get()) != kind::kRunnable) eventNames.insert(reads::Text(ev.Get(), &IElement::GetShortName).toUpper());
    const QString portName = reads::Text(port.Get(), &IElement::GetShortName);
    for (const ComPtr<IElement>& operation : EntryChildren(iface.Get(), kind::kOperation)) {
      if (handled.count(reads::Key(operation.Get()))) continue;
      const QString base = portName + QLatin1Char('_') + reads::Text(operation.Get(), &IElement::GetShortName);
      ComPtr<IElement> runnable, event;
      // With prefix "Run_", postfix "_S", port "P" and operation "Read", this gives "Run_P_Read_S"
      // and the event "OIT_P_Read".
      HRESULT hr = type->CreateChild(kind::kRunnable, UniqueRunnableName(prefix + base + postfix, &runnableNames), -1, &runnable);
      if (FAILED(hr)) return hr;
      hr = type->CreateChild(kind::kOperationInvokedEvent, UniqueRunnableName(QStringLiteral("OIT_") + base, &eventNames), -1,
                             &event);
      if (FAILED(hr)) return hr;
      // These are the three references the handled scan reads, so a repeated call skips the
      // operation.
      if (FAILED(hr = event->SetReference(Prop::Runnable, runnable.Get())) ||
          FAILED(hr = event->SetReference(Prop::AccessedPort, port.Get())) ||
          FAILED(hr = event->SetReference(Prop::AccessedElement, operation.Get())))
        return hr;
      // Pairs are added only once fully linked, runnable before event.
      created->Add(runnable.Get());
      created->Add(event.Get());
      handled.insert(reads::Key(operation.Get()));
    }
  }
  return S_OK;
}

}  // namespace mr::objsrv
