// The model service's objects: the main interface with its brackets, the message store with its
// filter, the model-access object, the element-access object and the query object.
#include <algorithm>
#include <set>

#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/item_list.h"
#include "platform/model_service/model_service_impl.h"

namespace mr::objsrv {

using com::Fail;
using com::IUnknown;

namespace {

// Pairs a port with the element it is used in. The pair is needed because a port belongs to a
// component type and so is shared by all prototypes of that type; only port and context together
// name one instance. A missing half is answered with a null pointer and S_FALSE, not with an
// error.
class ServicePortInContext final : public com::ComObject<IPortInContext, IPortInstance> {
 public:
  ServicePortInContext(ComPtr<IElement> port, ComPtr<IElement> context)
      : port_(std::move(port)), context_(std::move(context)) {}
  HRESULT GetPort(ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = port_;
    return port_ ? S_OK : S_FALSE;
  }
  HRESULT GetContext(ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = context_;
    return context_ ? S_OK : S_FALSE;
  }
  HRESULT GetComponentPrototype(ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    // The kind stays -1 without a context, so the comparison below fails and the result is null. A
    // composition's own port has the composition as its context and therefore also answers S_FALSE
    // here.
    int k = -1;
    if (context_) context_->GetModelTypeId(&k);
    *out = k == kind::kComponentPrototype ? context_ : ComPtr<IElement>();
    return *out ? S_OK : S_FALSE;
  }

 private:
  ComPtr<IElement> port_, context_;
};

// A message as handed out to callers. It holds its own copy of the stored record, so it stays
// readable after the store is cleared; the element is the one MessagesWhere resolved when the list
// was made.
class ServiceMessage final : public com::ComObject<ICheckMessage> {
 public:
  ServiceMessage(const StoredMessage& m, ComPtr<IElement> element) : m_(m), element_(std::move(element)) {}
  HRESULT GetNumber(int* out) override { return out ? (*out = m_.number, S_OK) : E_POINTER; }
  HRESULT GetSeverity(int* out) override { return out ? (*out = m_.severity, S_OK) : E_POINTER; }
  HRESULT GetText(QString* out) override { return out ? (*out = m_.text, S_OK) : E_POINTER; }
  HRESULT GetElement(ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = element_;
    return element_ ? S_OK : S_FALSE;
  }

 private:
  StoredMessage m_;
  ComPtr<IElement> element_;
};

}  // namespace

namespace {

// The messages that keep holds; lastRun: of the last check run only (which are the store's tail).
ComPtr<ICheckMessageList> MessagesWhere(Model* model, const std::function<bool(const StoredMessage&)>& keep,
                                        bool filtered, bool lastRun = false) {
  Model::Impl::ServiceState& st = ServiceStateOf(model->impl());
  std::vector<ComPtr<ICheckMessage>> items;
  std::set<std::pair<int, QString>> seen;  // number and text of the compacted messages listed
  // The filter setting can narrow a list to the last run, but only a filtered one; an unfiltered
  // list follows the lastRun argument alone.
  if (filtered && st.showLastUsage) lastRun = true;
  // New messages are appended, so those of the last run start at lastRunBegin and older ones need
  // not be visited. The minimum keeps the start within the vector.
  const std::size_t from = lastRun ? std::min(st.lastRunBegin, st.messages.size()) : 0;
  for (std::size_t i = from; i < st.messages.size(); ++i) {
    const StoredMessage& m = st.messages[i];
    if (lastRun && m.run != st.runs) continue;
    if (!keep(m)) continue;
    // Only messages of a class being compacted reach the insert, so others are listed every time.
    // With compactValidity on, two validity messages with number 7 and the same text on different
    // elements give one entry, the earlier one; a different text gives a second entry.
    if (filtered && ((st.compactValidity && IsValidityMessage(m.number)) ||
                     (st.compactStructural && IsStructuralMessage(m.number))) &&
        !seen.insert({m.number, m.text}).second)
      continue;
    // The store keeps element ids, and the element may have been deleted since the check. Its
    // message is still listed, with a null element, so that number, severity and text are not
    // lost.
    ComPtr<IElement> e = model->impl().Alive(m.elem) ? model->ElementAt(m.elem) : ComPtr<IElement>();
    items.push_back(ComPtr<ICheckMessage>(new ServiceMessage(m, e)));
  }
  return MakeCheckMessageList(std::move(items));
}

// Reads and writes the flags in the model's service state, so a change made through one settings
// object applies to every store of the same model. It affects lists made afterwards; a list
// already handed out keeps its content.
class ServiceFilter final : public com::ComObject<IMessageFilterSettings> {
 public:
  explicit ServiceFilter(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT GetCompactValidityInfo(VARIANT_BOOL* out) override { return Get(&St().compactValidity, out); }
  // Only VARIANT_TRUE itself switches the flag on; any other value, even a nonzero one, switches
  // it off. The other two setters follow the same rule.
  HRESULT SetCompactValidityInfo(VARIANT_BOOL on) override { return St().compactValidity = on == VARIANT_TRUE, S_OK; }
  HRESULT GetCompactStructuralInfo(VARIANT_BOOL* out) override { return Get(&St().compactStructural, out); }
  HRESULT SetCompactStructuralInfo(VARIANT_BOOL on) override { return St().compactStructural = on == VARIANT_TRUE, S_OK; }
  HRESULT GetShowLastUsageInfo(VARIANT_BOOL* out) override { return Get(&St().showLastUsage, out); }
  HRESULT SetShowLastUsageInfo(VARIANT_BOOL on) override { return St().showLastUsage = on == VARIANT_TRUE, S_OK; }

 private:
  // Fetched anew on each call instead of being kept, because ServiceApi::ShutDown discards the
  // state and a stored reference would dangle.
  Model::Impl::ServiceState& St() { return ServiceStateOf(model_->impl()); }
  static HRESULT Get(const bool* flag, VARIANT_BOOL* out) {
    if (!out) return E_POINTER;
    *out = *flag ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  ComPtr<Model> model_;
};

class ServiceStore final : public com::ComObject<IMessageStore> {
 public:
  explicit ServiceStore(ComPtr<Model> model) : model_(std::move(model)) {}
  // The three fields are reset together because they depend on each other: lastRunBegin is an
  // index into messages, and each message carries a run number compared with runs. The filter
  // flags are left as they are.
  HRESULT Clear() override {
    Model::Impl::ServiceState& st = ServiceStateOf(model_->impl());
    st.messages.clear();
    st.runs = 0;
    st.lastRunBegin = 0;
    return S_OK;
  }
  HRESULT GetAllMessages(ComPtr<ICheckMessageList>* out) override {
    if (!out) return E_POINTER;
    *out = MessagesWhere(model_.Get(), [](const StoredMessage&) { return true; }, true);
    return S_OK;
  }
  HRESULT GetMessagesByNumber(int number, ComPtr<ICheckMessageList>* out) override {
    if (!out) return E_POINTER;
    *out = MessagesWhere(model_.Get(), [number](const StoredMessage& m) { return m.number == number; }, true);
    return S_OK;
  }
  HRESULT GetMessagesOfElement(IElement* element, VARIANT_BOOL withChildren, ComPtr<ICheckMessageList>* out) override {
    if (!out) return E_POINTER;
    // This list covers the last run only and ignores the filter settings, unlike GetAllMessages
    // and GetMessagesByNumber, so no message of the element is compacted away.
    const std::uint32_t e = model_->ElemOf(element);
    if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to read the messages of."));
    const Model::Impl& m = model_->impl();
    const bool below = withChildren == VARIANT_TRUE;
    *out = MessagesWhere(
        model_.Get(),
        [&](const StoredMessage& s) {
          // Climbs from the message's element towards the root, looking for the element asked
          // about. For a message on a port of component C, a request for C with children misses at
          // the port, moves up and matches at C; without children it stops after the port.
          // Messages without an element, or whose element is gone, match nothing.
          for (std::uint32_t x = s.elem; x != kNoElem && x != 0 && m.Alive(x); x = m.E(x).nsParent) {
            if (x == e) return true;
            if (!below) return false;
          }
          return false;
        },
        false, true);
    return S_OK;
  }
  HRESULT GetCompatibility(IUnknown* first, IUnknown* second, int* grade) override;
  HRESULT GetFilterSettings(ComPtr<IMessageFilterSettings>* out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IMessageFilterSettings>(new ServiceFilter(model_));
    return S_OK;
  }
  // Unfiltered, so the result is the complete last run whatever the filter flags say.
  HRESULT GetLastRunMessages(ComPtr<ICheckMessageList>* out) override {
    if (!out) return E_POINTER;
    *out = MessagesWhere(model_.Get(), [](const StoredMessage&) { return true; }, false, true);
    return S_OK;
  }

 private:
  ComPtr<Model> model_;
};

HRESULT ServiceStore::GetCompatibility(IUnknown* first, IUnknown* second, int* grade) {
  if (!grade) return E_POINTER;
  *grade = kGradeCompatible;
  if (!first) return E_INVALIDARG;
  // Entries are tried before elements, as an entry object need not be an element. Something that
  // is neither gives S_FALSE and leaves the grade at compatible.
  if (EntryGrade(model_.Get(), first, grade)) return S_OK;
  ComPtr<IElement> a = ComPtr<IUnknown>(first).As<IElement>();
  if (!a) return S_FALSE;
  const std::uint32_t e = model_->ElemOf(a.Get());
  if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("The element belongs to another model."));
  ServiceRules rules{model_.Get(), ServiceStateOf(model_->impl())};
  switch (rules.KindOf(e)) {
    case kind::kPortPrototype: {
      // The second argument is the context of the port. When it is absent, not an element or not
      // of this model, the port's owner takes its place, so a port can be graded without naming a
      // prototype.
      std::uint32_t ctx = kNoElem;
      if (ComPtr<IElement> b = second ? ComPtr<IUnknown>(second).As<IElement>() : ComPtr<IElement>()) ctx = model_->ElemOf(b.Get());
      if (ctx == kNoElem) ctx = rules.Port(e).owner;
      *grade = rules.PortGrade(e, ctx);
      return S_OK;
    }
    case kind::kConnector: *grade = rules.ConnectorGrade(e); return S_OK;
    case kind::kEndToEndConnection: *grade = ProtectionGrade(model_.Get(), e); return S_OK;
    case kind::kDataElementInstance:
    case kind::kOperationSignalMapping:
    case kind::kTriggerToSignalMapping: *grade = MappingGrade(model_.Get(), e); return S_OK;
    case kind::kDataTypeMap: *grade = DataTypeMapGrade(a.Get()); return S_OK;
    // Kinds without a rule of their own keep the compatible grade set at the start.
    default: return S_OK;
  }
}

// The lookups of one component type: the referrers of the target that lie in the type and name
// the port, so that nothing scans the behaviour.
class BehaviourLookup final : public com::ComObject<IAccessPointLookup, IEventLookup> {
 public:
  BehaviourLookup(ComPtr<Model> model, ComPtr<IElement> type) : model_(std::move(model)), type_(std::move(type)) {}
  HRESULT FindAccessPoints(IElement* port, IElement* target, int modelTypeId, ComPtr<ICollection>* out) override {
    // Access points are matched by the one kind the caller names, while FindEvents accepts a fixed
    // set of event kinds; everything else about the search is shared in Find.
    return Find(port, target, out, [modelTypeId](int k) { return k == modelTypeId; });
  }
  HRESULT FindEvents(IElement* port, IElement* target, ComPtr<ICollection>* out) override {
    return Find(port, target, out, [](int k) {
      return k == kind::kDataReceivedEvent || k == kind::kDataReceiveErrorEvent || k == kind::kOperationInvokedEvent ||
             k == kind::kModeSwitchEvent || k == kind::kExternalTriggerOccurredEvent;
    });
  }

 private:
  template <class KindTest>
  HRESULT Find(IElement* port, IElement* target, ComPtr<ICollection>* out, KindTest fits) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!port || !target) return E_INVALIDARG;
    ComPtr<ICollection> found;
    HRESULT hr = model_->CreateCollection(&found);
    if (FAILED(hr)) return hr;
    // Ports and types are compared by key, not by pointer, so two different handles of one element
    // count as equal.
    QString typeKey, portKey;
    if (FAILED(hr = type_->GetKey(&typeKey)) || FAILED(hr = port->GetKey(&portKey))) return hr;
    ComPtr<ICollection> referrers;
    if (FAILED(hr = target->GetAllReferrers(&referrers))) return hr;
    int count = 0;
    if (FAILED(hr = referrers->GetCount(&count))) return hr;
    // The collection is 1-based. A failing GetItem ends the whole search and leaves the out
    // pointer null, whereas a null referrer or one of unreadable kind is merely skipped.
    for (int i = 1; i <= count; ++i) {
      ComPtr<IElement> e;
      if (FAILED(hr = referrers->GetItem(i, &e))) return hr;
      int k = -1;
      if (!e || FAILED(e->GetModelTypeId(&k)) || !fits(k)) continue;
      ComPtr<IElement> named;
      QString key;
      // The comparison is with S_OK, not SUCCEEDED, so a referrer that answers S_FALSE for its
      // accessed port is passed over too.
      if (e->GetReference(Prop::AccessedPort, &named) != S_OK || !named || FAILED(named->GetKey(&key)) || key != portKey)
        continue;
      if (!LiesIn(e.Get(), typeKey)) continue;
      if (FAILED(hr = found->Add(e.Get()))) return hr;
    }
    *out = found;
    return S_OK;
  }
  // Starts at the element itself, so the type counts as lying in itself, and climbs parent by
  // parent until the key matches, no parent is left or a parent cannot be read.
  static bool LiesIn(IElement* e, const QString& typeKey) {
    ComPtr<IElement> at = e;
    while (at) {
      QString key;
      if (SUCCEEDED(at->GetKey(&key)) && key == typeKey) return true;
      ComPtr<IElement> parent;
      if (FAILED(at->GetParent(&parent))) return false;
      at = parent;
    }
    return false;
  }
  ComPtr<Model> model_;
  ComPtr<IElement> type_;
};

class ServiceElementAccess final
    : public com::ComObject<IElementAccess, IServerRunnableFactory, IBehaviourLookups, IDataTypeAccess,
                            IElementAccessUpdate, ISignalFit, IDataMappingEdit> {
 public:
  explicit ServiceElementAccess(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT CheckData(IElement* dataElement, IElement* part, int index, IElement* signal, int* code) override {
    return SignalFitOfData(dataElement, part, index, signal, code);
  }
  HRESULT CheckOperation(IElement* operation, IElement* signal, int* code) override {
    return SignalFitOfOperation(operation, signal, code);
  }
  HRESULT CheckTrigger(IElement* trigger, IElement* signal, int* code) override {
    return SignalFitOfTrigger(trigger, signal, code);
  }
  HRESULT MapEntry(IPortElementEntry* entry, IElement* signal) override {
    return MapPortElementEntry(model_.Get(), entry, signal);
  }
  HRESULT UnmapEntry(IPortElementEntry* entry) override { return UnmapPortElementEntry(entry); }
  HRESULT GetBehaviourLookups(IElement* componentType, ComPtr<IAccessPointLookup>* accessPoints,
                              ComPtr<IEventLookup>* events) override {
    if (!accessPoints || !events) return E_POINTER;
    if (!componentType || !ComPtr<IElement>(componentType).As<IComponentType>())
      return Fail(E_INVALIDARG, QStringLiteral("The lookups are a component type's."));
    // One object answers both interfaces. The local pointer keeps it alive until both out pointers
    // hold it.
    ComPtr<BehaviourLookup> lookup(new BehaviourLookup(model_, ComPtr<IElement>(componentType)));
    *accessPoints = ComPtr<IAccessPointLookup>(lookup.Get());
    *events = ComPtr<IEventLookup>(lookup.Get());
    return S_OK;
  }
  HRESULT CreateServerRunnables(ICollection* ports, ICollection* behaviours, const QString& prefix,
                                const QString& postfix, ICollection* created) override {
    return CreateServerRunnablesIn(model_.Get(), ports, behaviours, prefix, postfix, created);
  }
  HRESULT GetDataTypeUsage(IElement* project, ComPtr<IObjectList>* out) override {
    // A null project is passed on; only a project that this model does not know is refused.
    if (project && model_->ElemOf(project) == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No ECU project of this model."));
    return ComputeDataTypeUsage(model_.Get(), project, out);
  }
  HRESULT GetDataTypeMappingService(ComPtr<IDataTypeMappingService>* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    const DataTypeMappingHooks& hooks = GetDataTypeMappingHooks();
    // A program without data type mapping is no error here: the caller gets S_FALSE and a null
    // service. RunUpdate, which would have to do something, fails with E_NOTIMPL in the same
    // situation.
    return hooks.makeService ? hooks.makeService(model_.Get(), out) : S_FALSE;
  }
  HRESULT RunUpdate(IModel* root, const QString& project, const QString& settings, VARIANT_BOOL replaceIncompatible,
                    const QString& mappingSet, const QString& report, QByteArray* reportText) override {
    // The caller names the model to update (its object server's root).
    const DataTypeMappingHooks& hooks = GetDataTypeMappingHooks();
    if (!hooks.runUpdate) return Fail(E_NOTIMPL, QStringLiteral("This program has no data type mapping."));
    // Without a root the service's own model is updated. Here every value other than VARIANT_FALSE
    // counts as true.
    return hooks.runUpdate(root ? root : static_cast<IModel*>(model_.Get()), project, settings,
                           replaceIncompatible != VARIANT_FALSE, mappingSet, report, reportText);
  }

  HRESULT GetConnectionCandidates(IElement* port, IElement* context, IElement* connector, ComPtr<IObjectList>* out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    ServiceRules r = Rules();
    const std::uint32_t p = r.Of(port), c = r.Of(context);
    if (p == kNoElem || c == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("A port in its context is needed."));
    const std::uint32_t moved = r.Of(connector);
    const std::uint32_t composition = r.CompositionOf(c);
    std::vector<ComPtr<IUnknown>> items;
    // A context outside any composition has no candidates; the call then succeeds with an empty
    // list.
    if (composition != kNoElem) {
      // The composition's own ports, then the ports of each prototype, in document order.
      std::vector<std::pair<std::uint32_t, std::uint32_t>> instances;
      for (std::uint32_t own : Children(composition, kind::kPortPrototype)) instances.push_back({own, composition});
      // A prototype has no ports of its own in the model, so they are read from its type and
      // paired with the prototype. If A and B are both of type T with ports p1 and p2, the
      // instances are p1 in A, p2 in A, p1 in B and p2 in B.
      for (std::uint32_t proto : Children(composition, kind::kComponentPrototype))
        if (const std::uint32_t type = r.TypeOf(proto); type != kNoElem)
          for (std::uint32_t q : Children(type, kind::kPortPrototype)) instances.push_back({q, proto});
      for (const auto& [q, qc] : instances)
        if (Connectable(r, p, c, q, qc, moved))
          items.push_back(ComPtr<IUnknown>(MakePortInContext(r.At(q), r.At(qc)).Get()));
    }
    *out = MakeObjectList(std::move(items));
    return S_OK;
  }
  HRESULT CanConnect(IElement* portA, IElement* contextA, IElement* portB, IElement* contextB, IElement* connector,
                     VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    ServiceRules r = Rules();
    // An element that cannot be resolved simply gives VARIANT_FALSE with S_OK, where
    // GetPortPairGrade returns E_INVALIDARG because it has no grade to report.
    const std::uint32_t a = Elem(portA), ca = Elem(contextA), b = Elem(portB), cb = Elem(contextB);
    *out = (a != kNoElem && ca != kNoElem && b != kNoElem && cb != kNoElem && Connectable(r, a, ca, b, cb, r.Of(connector)))
               ? VARIANT_TRUE
               : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT GetPortPairGrade(IElement* portA, IElement* contextA, IElement* portB, IElement* contextB, IElement* connector,
                           int* grade) override {
    if (!grade) return E_POINTER;
    ServiceRules r = Rules();
    const std::uint32_t a = Elem(portA), ca = Elem(contextA), b = Elem(portB), cb = Elem(contextB);
    if (a == kNoElem || ca == kNoElem || b == kNoElem || cb == kNoElem)
      return Fail(E_INVALIDARG, QStringLiteral("Two ports of this model in their contexts are needed."));
    *grade = r.PairGrade(a, ca, b, cb, MappingOf(r, connector));
    return S_OK;
  }
  HRESULT ArePortsCompatible(IElement* portA, IElement* portB, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    ServiceRules r = Rules();
    // Only the interfaces are compared, without contexts, existing connectors or an interface
    // mapping. Fitting in one of the two directions is enough, as the caller need not know which
    // port provides.
    const std::uint32_t ia = r.RefOf(r.Of(portA), Prop::PortInterface), ib = r.RefOf(r.Of(portB), Prop::PortInterface);
    *out = ::ToVariantBool(ia != kNoElem && ib != kNoElem &&
                           (GradeAllowsConnection(r.InterfaceGrade(ia, ib, kNoElem)) ||
                            GradeAllowsConnection(r.InterfaceGrade(ib, ia, kNoElem))));
    return S_OK;
  }
  HRESULT AreDataElementsCompatible(IElement* a, IElement* b, int, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    ServiceRules r = Rules();
    const std::uint32_t x = r.Of(a), y = r.Of(b);
    // Both elements need a data type; the types may fit in either direction.
    const std::uint32_t tx = r.RefOf(x, Prop::DataType), ty = r.RefOf(y, Prop::DataType);
    *out = ::ToVariantBool(x != kNoElem && y != kNoElem && tx != kNoElem && ty != kNoElem &&
                           (r.DataTypesFit(tx, ty) || r.DataTypesFit(ty, tx)));
    return S_OK;
  }
  HRESULT AreOperationsCompatible(IElement* a, IElement* b, int, int, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    ServiceRules r = Rules();
    const std::uint32_t x = r.Of(a), y = r.Of(b);
    bool same = x != kNoElem && y != kNoElem && r.KindOf(x) == kind::kOperation && r.KindOf(y) == kind::kOperation;
    // An operation is compatible with itself without looking at its arguments.
    if (same && x != y) {
      const auto ax = Children(x, kind::kArgument), ay = Children(y, kind::kArgument);
      same = ax.size() == ay.size();
      // Arguments are compared by position, so f(in x, out y) and f(out y, in x) do not match
      // although the same arguments occur. Testing the flag in the loop condition also keeps ay[i]
      // within bounds when the counts differ.
      for (std::size_t i = 0; same && i < ax.size(); ++i) {
        QVariant dx, dy;
        r.At(ax[i])->GetProperty(Prop::Direction2, &dx);
        r.At(ay[i])->GetProperty(Prop::Direction2, &dy);
        same = model_->impl().NameView(ax[i]) == model_->impl().NameView(ay[i]) && dx == dy &&
               r.DataTypesFit(r.RefOf(ax[i], Prop::DataType), r.RefOf(ay[i], Prop::DataType));
      }
    }
    *out = ::ToVariantBool(same);
    return S_OK;
  }
  HRESULT AreInterfacesCompatible(IElement* a, IElement* b, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    ServiceRules r = Rules();
    // Tested from the first interface to the second only, so swapping the arguments can change the
    // answer, unlike in ArePortsCompatible.
    const std::uint32_t x = r.Of(a), y = r.Of(b);
    *out = ::ToVariantBool(x != kNoElem && y != kNoElem && r.KindOf(x) == kind::kPortInterface &&
                           r.KindOf(y) == kind::kPortInterface && GradeAllowsConnection(r.InterfaceGrade(x, y, kNoElem)));
    return S_OK;
  }

 private:
  // Built for each call over the current service state; it refers to that state and must not be
  // kept beyond the call.
  ServiceRules Rules() { return ServiceRules{model_.Get(), ServiceStateOf(model_->impl())}; }
  // The element of a handle, remembered for the handles a diagram asks about again and again.
  // A remembered handle is held, so its address cannot stand for another element meanwhile;
  // what is remembered holds while the model's content stays.
  std::uint32_t Elem(IElement* e) {
    if (!e) return kNoElem;
    // A changed stamp makes every remembered entry miss, so nothing has to be cleared when the
    // model's content changes.
    const std::uint64_t stamp = model_->impl().contentStamp;
    if (memo_.empty()) memo_.resize(kMemoSize);
    // Each handle has exactly one slot, taken from its address without the lowest four bits.
    // Address 0x12340 gives 0x1234, which is slot 4660; 0x32340 gives 0x3234, which the mask also
    // reduces to 4660. The later of the two then replaces the earlier, which costs a new lookup
    // but never gives a wrong element, since the key is compared.
    Memo& slot = memo_[(reinterpret_cast<std::uintptr_t>(e) >> 4) & (kMemoSize - 1)];
    if (slot.key == e && slot.stamp == stamp) return slot.elem;
    const std::uint32_t elem = model_->ElemOf(e);
    // Handles that do not resolve are not remembered and are looked up again each time.
    if (elem != kNoElem) slot = Memo{e, ComPtr<IElement>(e), elem, stamp};
    return elem;
  }
  struct Memo {
    IElement* key = nullptr;
    // Holding the handle also means that up to kMemoSize handles stay referenced until they are
    // replaced or this access object goes away.
    ComPtr<IElement> hold;
    std::uint32_t elem = kNoElem;
    std::uint64_t stamp = 0;
  };
  // Must stay a power of two, because the slot is found by masking with kMemoSize - 1.
  static constexpr std::size_t kMemoSize = 8192;
  std::vector<Memo> memo_;
  std::vector<std::uint32_t> Children(std::uint32_t e, int k) { return ServiceChildren(model_.Get(), e, k); }
  static std::uint32_t MappingOf(ServiceRules& r, IElement* connector) {
    return connector ? r.RefOf(r.Of(connector), Prop::InterfaceMapping) : kNoElem;
  }
  // Whether a new connector (or the moved one) may join the two port instances: a grade that
  // allows it, not the same instance, not joined already by another connector, and a required
  // client port takes one server only.
  bool Connectable(ServiceRules& r, std::uint32_t p, std::uint32_t c, std::uint32_t q, std::uint32_t qc,
                   std::uint32_t moved) {
    // The same port in two different contexts is allowed, as these are two instances.
    if (p == q && c == qc) return false;
    // A moved connector keeps its interface mapping, so the new pair is graded with that mapping.
    const std::uint32_t mapping = moved != kNoElem ? r.RefOf(moved, Prop::InterfaceMapping) : kNoElem;
    if (!GradeAllowsConnection(r.PairGrade(p, c, q, qc, mapping))) return false;
    const std::uint32_t composition = r.CompositionOf(c);
    auto isClient = [&](std::uint32_t port) {
      // The interface is given as a slot index, negative when the port has none; it must be
      // checked before it is used as an index.
      const auto info = r.Port(port);
      return info.direction == 1 && info.iface >= 0 &&
             model_->impl().E(r.st.slotElems[static_cast<std::size_t>(info.iface)]).subKind == 2;
    };
    // The limit on client ports applies only when both ends lie in prototypes; a connection to the
    // composition's own port is not restricted by it.
    const bool assembly = r.KindOf(c) == kind::kComponentPrototype && r.KindOf(qc) == kind::kComponentPrototype;
    for (const auto& e : r.ConnectorsOf(composition)) {
      // The connector being moved does not count as existing; otherwise it would block its own
      // ends.
      if (e.connector == moved) continue;
      // Connectors are compared in both orientations, since either end may be stored first.
      const bool joins = (e.portA == p && e.ctxA == c && e.portB == q && e.ctxB == qc) ||
                         (e.portA == q && e.ctxA == qc && e.portB == p && e.ctxB == c);
      if (joins) return false;
      if (assembly && model_->impl().E(e.connector).subKind == 0) {
        const bool atP = (e.portA == p && e.ctxA == c) || (e.portB == p && e.ctxB == c);
        const bool atQ = (e.portA == q && e.ctxA == qc) || (e.portB == q && e.ctxB == qc);
        // If client p in A is already joined to a server in B, a second server in C is refused for
        // it. A server q that already has a client passes, because isClient(q) is false, so one
        // server can take many clients.
        if ((atP && isClient(p)) || (atQ && isClient(q))) return false;
      }
    }
    return true;
  }
  ComPtr<Model> model_;
};

class ServiceQueryAccess final : public com::ComObject<IQueryAccess> {
 public:
  explicit ServiceQueryAccess(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT GetDataMapping(IElement* project, ComPtr<IObjectList>* ports, ComPtr<IObjectList>* signalEntries) override {
    return ComputeDataMapping(model_.Get(), project, ports, signalEntries);
  }
  HRESULT GetProtectionEntries(IElement* project, ComPtr<IObjectList>* out) override {
    return ComputeProtectionEntries(model_.Get(), project, out);
  }
  HRESULT GetConnectionPaths(IElement* composition, ComPtr<IObjectList>* out) override {
    return ComputeConnectionPaths(model_.Get(), composition, out);
  }

 private:
  ComPtr<Model> model_;
};

class ServiceModelAccess final : public com::ComObject<IServiceModelAccess> {
 public:
  explicit ServiceModelAccess(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT GetElementAccess(ComPtr<IElementAccess>* out) override {
    // Each call makes a new access object with its own empty handle memory, so a caller with many
    // questions should keep the one it got.
    if (!out) return E_POINTER;
    *out = ComPtr<IElementAccess>(new ServiceElementAccess(model_));
    return S_OK;
  }
  HRESULT GetQueryAccess(ComPtr<IQueryAccess>* out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IQueryAccess>(new ServiceQueryAccess(model_));
    return S_OK;
  }
  HRESULT IsRelated(IElement* item, IElement* project, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    const std::uint32_t i = model_->ElemOf(item), p = model_->ElemOf(project);
    *out = ::ToVariantBool(i != kNoElem && p != kNoElem && ProjectRelatesTo(model_.Get(), p, i));
    return S_OK;
  }
  // VARIANT_TRUE means that the two differ. Two null elements count as equal, one null against an
  // element as different, and two elements differ when their keys do.
  HRESULT CompareInterfaces(IElement* current, IElement* recorded, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    // By identity key, so that handles of another model's service are judged as well.
    QString a, b;
    if (current) current->GetKey(&a);
    if (recorded) recorded->GetKey(&b);
    *out = ::ToVariantBool((current == nullptr) != (recorded == nullptr) || a != b);
    return S_OK;
  }
  HRESULT GetDisplayText(IElement* element, QString* out) override {
    if (!out) return E_POINTER;
    return model_->GetNetworkText(element, out);
  }

 private:
  ComPtr<Model> model_;
};

// The main interface: its own object over the model, answering the model's interfaces too.
class ServiceApi final : public com::ComObject<IModelServiceAPI, IConnectorChecker> {
 public:
  explicit ServiceApi(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT CheckConnectors(IElement* composition, int, int) override {
    return CheckCompositionConnectors(model_.Get(), composition);
  }
  // The brackets are counters in the model's service state, so they nest and may be closed through
  // another service object of the same model. After two Begin calls, two End calls give S_OK and a
  // third gives S_FALSE with the depth still 0.
  HRESULT BeginEvaluation(int) override { return ++St().evaluationDepth, S_OK; }
  HRESULT EndEvaluation() override { return Close(&St().evaluationDepth); }
  HRESULT GetModelAccess(ComPtr<IServiceModelAccess>* out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IServiceModelAccess>(new ServiceModelAccess(model_));
    return S_OK;
  }
  HRESULT ShutDown() override {
    // Drops the stored messages, filter flags and bracket depths at once. Objects handed out
    // earlier hold the model, not this state.
    model_->impl().serviceState.reset();
    return S_OK;
  }
  HRESULT BeginCheck(IElement*, VARIANT_BOOL) override { return ++St().checkDepth, S_OK; }
  HRESULT EndCheck() override { return Close(&St().checkDepth); }
  HRESULT BeginMessageAccess() override { return ++St().messageDepth, S_OK; }
  HRESULT EndMessageAccess() override { return Close(&St().messageDepth); }
  HRESULT GetMessageStore(ComPtr<IMessageStore>* out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<IMessageStore>(new ServiceStore(model_));
    return S_OK;
  }
  HRESULT GetRuleCheck(ComPtr<IRuleCheck>* out) override {
    if (!out) return E_POINTER;
    *out = MakeServiceRuleCheck(model_);
    return S_OK;
  }
  HRESULT GetChecker(ComPtr<IChecker>* out) override {
    if (!out) return E_POINTER;
    *out = MakeServiceChecker(model_);
    return S_OK;
  }

 protected:
  // Interfaces this object does not implement are asked of the model. The pointer returned is then
  // the model's own, not one to this service object; a success with a null pointer counts as not
  // found.
  bool QueryExtra(const Iid& iid, void** out) override {
    return SUCCEEDED(static_cast<IModel*>(model_.Get())->QueryInterface(iid, out)) && *out;
  }

 private:
  Model::Impl::ServiceState& St() { return ServiceStateOf(model_->impl()); }
  static HRESULT Close(int* depth) {
    if (*depth == 0) return S_FALSE;  // nothing open
    --*depth;
    return S_OK;
  }
  ComPtr<Model> model_;
};

}  // namespace

ComPtr<IObjectList> MakeObjectList(std::vector<ComPtr<IUnknown>> items) {
  return ComPtr<IObjectList>(new ItemList<IObjectList, IUnknown>(std::move(items), "Item"));
}

ComPtr<IPortInContext> MakePortInContext(ComPtr<IElement> port, ComPtr<IElement> context) {
  return ComPtr<IPortInContext>(new ServicePortInContext(std::move(port), std::move(context)));
}

void RecordCheckRun(Model::Impl& m, ICheckMessageList* list) {
  Model::Impl::ServiceState& st = ServiceStateOf(m);
  // The run is counted before the list is looked at. A check with a null or empty list thus still
  // becomes the last run, and the last-run list is empty instead of showing the previous check's
  // messages.
  ++st.runs;
  // Must be taken before anything is appended. If the first run stored 3 messages, the second
  // begins at index 3, and its 2 messages take indices 3 and 4.
  st.lastRunBegin = st.messages.size();
  int n = 0;
  if (!list || FAILED(list->GetCount(&n))) return;
  for (int i = 1; i <= n; ++i) {
    ComPtr<ICheckMessage> msg;
    if (FAILED(list->GetItem(i, &msg)) || !msg) continue;
    StoredMessage s;
    s.run = st.runs;
    msg->GetNumber(&s.number);
    msg->GetSeverity(&s.severity);
    msg->GetText(&s.text);
    ComPtr<IElement> e;
    msg->GetElement(&e);
    // Stored as an id, not as a handle, so the message store keeps no element referenced;
    // MessagesWhere turns the id back into an element if it is still alive.
    s.elem = e ? m.self->ElemOf(e.Get()) : kNoElem;
    st.messages.push_back(std::move(s));
  }
}

namespace {

// Answers only IModelServiceAPI and leaves other ids to the caller. Each query makes a new service
// object, but all of them share the state kept in the model.
bool ServiceInterfaceOf(Model* model, const Iid& iid, void** out) {
  if (iid != IModelServiceAPI::kIid) return false;
  auto* api = new ServiceApi(ComPtr<Model>(model));
  *out = static_cast<IModelServiceAPI*>(api);
  // The out pointer is raw, so the count that the caller will release is added by hand.
  api->AddRef();
  return true;
}

}  // namespace

// Connects the service to the model through two functions: one answers the query for the service
// interface, the other records check results, which is how the message store gets its content.
bool InstallModelService() {
  InstallModelExtension(ModelExtension{&ServiceInterfaceOf, &RecordCheckRun});
  return true;
}

}  // namespace mr::objsrv
