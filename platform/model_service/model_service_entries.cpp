// The project answers of the model service: the data mapping entries (port element entries and
// signal entries) and the end-to-end protection entries of an ECU project, the connection paths
// of an ECU composition, and the grades of mappings, protections and entries.
#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>

#include "platform/com/comerror.h"
#include "platform/model_service/model_service_impl.h"
#include "platform/model_service/model_service_reads.h"

namespace mr::objsrv {

using com::Fail;
using com::IUnknown;

std::vector<ComPtr<IElement>> EntryChildren(IElement* e, int kind) {
  std::vector<ComPtr<IElement>> out;
  ComPtr<ICollection> c;
  if (!e || FAILED(e->GetChildrenOfKind(kind, &c)) || !c) return out;
  int n = 0;
  c->GetCount(&n);
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> x;
    if (SUCCEEDED(c->GetItem(i, &x)) && x) out.push_back(x);
  }
  return out;
}

std::vector<ComPtr<IElement>> RecordParts(IElement* type) {
  std::vector<ComPtr<IElement>> parts = EntryChildren(type, kind::kApplicationRecordElement);
  if (parts.empty()) parts = EntryChildren(type, kind::kImplementationRecordElement);
  return parts;
}

namespace {

// A reference that is written but names nothing.
bool EntryRefBroken(IElement* e, Prop p) {
  QString path;
  if (!e || e->GetReferencePath(p, &path) != S_OK || path.isEmpty()) return false;
  return !reads::Ref(e, p);
}
// The element of an array type and its number of elements (0 when the type is no array).
ComPtr<IElement> ArrayElementOf(IElement* type, int* size) {
  *size = 0;
  if (!type) return {};
  std::vector<ComPtr<IElement>> element = EntryChildren(type, kind::kArrayDetail);
  if (element.empty()) element = EntryChildren(type, kind::kImplementationArrayDetail);
  if (element.empty()) return {};
  QVariant n;
  if (SUCCEEDED(type->GetProperty(Prop::ArraySize, &n))) *size = std::max(0, n.toInt());
  return element.front();
}
bool IsCompositeType(IElement* type) {
  return type && (!RecordParts(type).empty() || !EntryChildren(type, kind::kArrayDetail).empty() ||
                  !EntryChildren(type, kind::kImplementationArrayDetail).empty());
}

// More parts than a mapping view can show are not listed (a byte buffer of a large NV block).
constexpr int kMaxArrayParts = 4096;
// Records and arrays nest no deeper than this (a type that contains itself is the check's fault).
constexpr int kMaxPartDepth = 8;

// The type that gives a record element or array element its parts: the type it names, or the
// element itself where it holds its record elements or array element inline.
ComPtr<IElement> PartTypeOf(IElement* part) {
  if (ComPtr<IElement> type = reads::Ref(part, Prop::DataType)) return type;
  return IsCompositeType(part) ? ComPtr<IElement>(part) : ComPtr<IElement>();
}

// ---- the data mapping entries: one result object owns every entry of one answer, and the
// entries count on it, so entries may point at each other without keeping each other alive.
class MappingResult;

// The sub-entries of an entry, as the list its getter hands out.
template <class Entry>
HRESULT GiveSubEntries(const std::vector<Entry*>& parts, ComPtr<IObjectList>* out) {
  if (!out) return E_POINTER;
  std::vector<ComPtr<IUnknown>> items;
  for (Entry* p : parts) items.push_back(ComPtr<IUnknown>(static_cast<IRowEntry*>(p)));
  *out = MakeObjectList(std::move(items));
  return S_OK;
}

// The entry's parent entry in the role its getter hands out: S_FALSE for a top entry.
template <class Role, class Entry>
HRESULT GiveParentEntry(Entry* parent, ComPtr<Role>* out) {
  if (!out) return E_POINTER;
  *out = parent ? ComPtr<Role>(static_cast<Role*>(parent)) : ComPtr<Role>();
  return parent ? S_OK : S_FALSE;
}

class ResultMember {
 public:
  explicit ResultMember(MappingResult* r) : result_(r) {}
  virtual ~ResultMember() = default;

 protected:
  MappingResult* result_;
};

class PortEntry;
class SignalEntry;

class MappingResult {
 public:
  void AddRef() { ++refs_; }
  void Release() {
    if (--refs_ == 0) delete this;
  }
  ComPtr<IElement> project;
  std::vector<std::unique_ptr<PortEntry>> ports;
  std::vector<std::unique_ptr<SignalEntry>> signalEntries;

 private:
  std::atomic<int> refs_{0};
};

class PortEntry final : public ResultMember,
                        public IRowEntry,
                        public IPortElementEntry,
                        public IDataElementEntry,
                        public IOperationEntry,
                        public ITriggerEntry {
 public:
  enum Kind { kData, kOperation, kTrigger };
  PortEntry(MappingResult* r, Kind k) : ResultMember(r), kind(k) {}
  Kind kind;
  ComPtr<IElement> element, port, prototype, mapping;
  ComPtr<IElement> elementMapping;  // a part's record or array element mapping
  SignalEntry* signal = nullptr;
  PortEntry* parent = nullptr;
  std::vector<PortEntry*> parts;
  int direction = 0;
  bool composite = false;
  int side = 1;  // an operation's call (1) or return (0)
  int arrayIndex = -1;  // the position of an array part, from 0

  HRESULT QueryInterface(const Iid& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid || iid == IRowEntry::kIid) *out = static_cast<IRowEntry*>(this);
    else if (iid == IPortElementEntry::kIid) *out = static_cast<IPortElementEntry*>(this);
    else if (iid == IDataElementEntry::kIid && kind == kData) *out = static_cast<IDataElementEntry*>(this);
    else if (iid == IOperationEntry::kIid && kind == kOperation) *out = static_cast<IOperationEntry*>(this);
    else if (iid == ITriggerEntry::kIid && kind == kTrigger) *out = static_cast<ITriggerEntry*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return result_->AddRef(), 1; }
  std::uint32_t Release() override { return result_->Release(), 1; }

  // IRowEntry
  HRESULT GetEntryKind(int* out) override { return out ? (*out = 1, S_OK) : E_POINTER; }
  HRESULT GetProject(ComPtr<IElement>* out) override;
  // IPortElementEntry
  HRESULT GetElement(ComPtr<IElement>* out) override { return GiveElement(element, out); }
  HRESULT GetPort(ComPtr<IElement>* out) override { return GiveElement(port, out); }
  HRESULT GetComponentPrototype(ComPtr<IElement>* out) override { return GiveElement(prototype, out); }
  HRESULT GetMappedSignalEntry(ComPtr<ISignalEntry>* out) override;
  HRESULT GetDirectionKind(int* out) override { return out ? (*out = direction, S_OK) : E_POINTER; }
  HRESULT GetMappedAsWhole(VARIANT_BOOL* out) override {
    return out ? (*out = ::ToVariantBool(mapping && !parent), S_OK) : E_POINTER;
  }
  HRESULT GetComposite(VARIANT_BOOL* out) override { return out ? (*out = ::ToVariantBool(composite), S_OK) : E_POINTER; }
  HRESULT GetMapping(ComPtr<IElement>* out) override { return GiveElement(mapping, out); }
  // IDataElementEntry
  HRESULT GetSubEntries(ComPtr<IObjectList>* out) override { return GiveSubEntries(parts, out); }
  HRESULT GetParentEntry(ComPtr<IPortElementEntry>* out) override { return GiveParentEntry(parent, out); }
  HRESULT GetVariantHolder(ComPtr<IElement>* out) override { return GiveElement(mapping ? mapping : port, out); }
  HRESULT GetArrayIndex(int* out) override { return out ? (*out = arrayIndex, S_OK) : E_POINTER; }
  HRESULT GetOwningEntry(ComPtr<IRowEntry>* out) override {
    if (!out) return E_POINTER;
    PortEntry* top = this;
    while (top->parent) top = top->parent;
    *out = ComPtr<IRowEntry>(static_cast<IRowEntry*>(top));
    return S_OK;
  }
  HRESULT GetElementMapping(ComPtr<IElement>* out) override { return GiveElement(elementMapping, out); }
  // IOperationEntry
  HRESULT GetOperation(ComPtr<IElement>* out) override { return GiveElement(element, out); }
  HRESULT GetSide(int* out) override { return out ? (*out = side, S_OK) : E_POINTER; }
  // ITriggerEntry
  HRESULT GetTrigger(ComPtr<IElement>* out) override { return GiveElement(element, out); }
};

class SignalEntry final : public ResultMember, public IRowEntry, public ISignalEntry {
 public:
  SignalEntry(MappingResult* r, Model* m) : ResultMember(r), model(m) {}
  Model* model;  // the result's entries hold the model through their elements
  ComPtr<IElement> signal;
  SignalEntry* parent = nullptr;
  std::vector<SignalEntry*> parts;
  std::vector<PortEntry*> mapped;
  bool transmissionsRead = false;
  QList<SignalTransmission> transmissions;

  HRESULT QueryInterface(const Iid& iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (iid == IUnknown::kIid || iid == IRowEntry::kIid) *out = static_cast<IRowEntry*>(this);
    else if (iid == ISignalEntry::kIid) *out = static_cast<ISignalEntry*>(this);
    if (!*out) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  std::uint32_t AddRef() override { return result_->AddRef(), 1; }
  std::uint32_t Release() override { return result_->Release(), 1; }

  HRESULT GetEntryKind(int* out) override { return out ? (*out = 2, S_OK) : E_POINTER; }
  HRESULT GetProject(ComPtr<IElement>* out) override;
  HRESULT GetSubEntries(ComPtr<IObjectList>* out) override { return GiveSubEntries(parts, out); }
  HRESULT GetParentEntry(ComPtr<ISignalEntry>* out) override { return GiveParentEntry(parent, out); }
  HRESULT GetSignal(ComPtr<IElement>* out) override {
    if (!out) return E_POINTER;
    *out = signal;
    return S_OK;
  }
  HRESULT GetMappedPortEntries(ComPtr<IObjectList>* out) override {
    if (!out) return E_POINTER;
    std::vector<ComPtr<IUnknown>> items;
    for (PortEntry* p : mapped) items.push_back(ComPtr<IUnknown>(static_cast<IRowEntry*>(p)));
    *out = MakeObjectList(std::move(items));
    return S_OK;
  }
  // How the ECU's I-signal ports carry the signal (a group member's, else its group's); only a
  // signal no port names takes the directions of the elements mapped onto it.
  HRESULT GetDirectionKind(int* out) override {
    if (!out) return E_POINTER;
    IElement* project = result_->project.Get();
    int d = SignalDirectionsOf(model, signal.Get(), project);
    if (d == 0 && parent) d = SignalDirectionsOf(model, parent->signal.Get(), project);
    for (const SignalEntry* e = this; d == 0 && e; e = e->parent)
      for (PortEntry* p : e->mapped) d |= p->direction;
    *out = d;
    return S_OK;
  }
  HRESULT GetConnectionCount(int* out) override {
    if (!out) return E_POINTER;
    Read();
    *out = static_cast<int>(transmissions.size());
    return S_OK;
  }
  HRESULT GetConnection(int position, ComPtr<IElement>* networkSignal, ComPtr<ICollection>* messages,
                        ComPtr<IElement>* network, int* directions) override {
    Read();
    if (position < 1 || position > transmissions.size())
      return Fail(DISP_E_BADINDEX, QStringLiteral("Connection %1 is outside 1 to %2.").arg(position).arg(transmissions.size()));
    const SignalTransmission& t = transmissions[position - 1];
    if (networkSignal) *networkSignal = t.signal;
    if (network) *network = t.channel ? t.channel : t.cluster;
    if (directions) *directions = t.directions;
    if (messages) {
      ComPtr<ICollection> c;
      if (SUCCEEDED(model->CreateCollection(&c)) && c)
        for (const auto& pdu : t.pdus) c->Add(pdu.Get());
      *messages = c;
    }
    return S_OK;
  }
  HRESULT GetIsGroup(VARIANT_BOOL* out) override {
    return out ? (*out = ::ToVariantBool(reads::Kind(signal.Get()) == kind::kSignalGroup), S_OK) : E_POINTER;
  }
  HRESULT GetMarker(int* out) override {
    if (!out) return E_POINTER;
    *out = Transmitters() > 1 ? 1 : 0;
    return S_OK;
  }
  int Transmitters() const {
    std::set<QString> seen;  // one port element transmits once, also when mapped twice
    for (PortEntry* p : mapped)
      if (p->direction & kEntryTransmit) seen.insert(reads::Key(p->prototype.Get()) + reads::Key(p->port.Get()) + reads::Key(p->element.Get()));
    return static_cast<int>(seen.size());
  }

 private:
  // The ways the project's ECU instance carries the signal (every ECU's where the project names
  // none, or several): the rows of one ECU's data mapping show its own channels and messages.
  void Read() {
    if (transmissionsRead) return;
    transmissionsRead = true;
    if (signal) model->GetSignalTransmissions(signal.Get(), EcuInstanceOfProject(result_->project.Get()).Get(), &transmissions);
    com::ClearErrorInfo();
  }
};

HRESULT PortEntry::GetProject(ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = result_->project;
  return S_OK;
}
HRESULT SignalEntry::GetProject(ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = result_->project;
  return S_OK;
}
HRESULT PortEntry::GetMappedSignalEntry(ComPtr<ISignalEntry>* out) {
  if (!out) return E_POINTER;
  *out = signal ? ComPtr<ISignalEntry>(static_cast<ISignalEntry*>(signal)) : ComPtr<ISignalEntry>();
  return signal ? S_OK : S_FALSE;
}

// ---- end-to-end protection entries
class ProtectionEntry final : public com::ComObject<IRowEntry, IProtectionEntry> {
 public:
  ComPtr<IElement> project, element, port, prototype, context, connection;
  bool sender = false;
  HRESULT GetEntryKind(int* out) override { return out ? (*out = 3, S_OK) : E_POINTER; }
  HRESULT GetProject(ComPtr<IElement>* out) override { return GiveElement(project, out); }
  HRESULT GetDataElement(ComPtr<IElement>* out) override { return GiveElement(element, out); }
  HRESULT GetPort(ComPtr<IElement>* out) override { return GiveElement(port, out); }
  HRESULT GetComponentPrototype(ComPtr<IElement>* out) override { return GiveElement(prototype, out); }
  HRESULT GetContextElement(ComPtr<IElement>* out) override { return GiveElement(context, out); }
  HRESULT GetConnection(ComPtr<IElement>* out) override { return GiveElement(connection, out); }
  HRESULT GetIsSender(VARIANT_BOOL* out) override { return out ? (*out = ::ToVariantBool(sender), S_OK) : E_POINTER; }
};

// Every prototype of a composition and of the compositions its prototypes are typed by, with the
// composition each lies in; a composition met again on the way is not entered twice.
void CollectPrototypes(IElement* composition, std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>>* out,
                       std::set<QString>* seen) {
  if (!composition || !seen->insert(reads::Key(composition)).second) return;
  for (const auto& p : EntryChildren(composition, kind::kComponentPrototype)) {
    out->push_back({p, ComPtr<IElement>(composition)});
    CollectPrototypes(reads::Ref(p.Get(), Prop::ComponentType).Get(), out, seen);
  }
}

ComPtr<IElement> RootOf(IElement* project) { return reads::Ref(project, Prop::RootComposition); }

// Every element of the kind in the model, in the model's order.
std::vector<ComPtr<IElement>> ModelElementsOf(Model* model, int kind) {
  std::vector<ComPtr<IElement>> out;
  ComPtr<ICollection> all;
  int n = 0;
  if (FAILED(model->GetElementsOfKind(kind, &all)) || !all || FAILED(all->GetCount(&n))) return out;
  for (int i = 1; i <= n; ++i) {
    ComPtr<IElement> e;
    if (SUCCEEDED(all->GetItem(i, &e)) && e) out.push_back(e);
  }
  return out;
}

HRESULT ProjectOf(Model* model, IElement* project) {
  if (!project || model->ElemOf(project) == kNoElem)
    return Fail(E_INVALIDARG, QStringLiteral("No ECU project of this model."));
  if (reads::Kind(project) != kind::kEcuProject) return Fail(E_INVALIDARG, QStringLiteral("The element is no ECU project."));
  return S_OK;
}

// One reckoning of an ECU project's data mapping entries, in its steps: the project's mappings,
// the port instances that communicate beyond the root composition, each instance's entries (with
// the parts of records and arrays), then the signals nothing maps yet.
class DataMappingReckoning {
 public:
  using Instance = std::pair<ComPtr<IElement>, ComPtr<IElement>>;  // (port, prototype)

  DataMappingReckoning(Model* model, MappingResult* result) : model_(model), result_(result) {}

  // The mappings of the project, by (prototype, port, element).
  void ReadMappings(IElement* project) {
    for (int k : {kind::kDataElementInstance, kind::kOperationSignalMapping, kind::kTriggerToSignalMapping})
      for (const auto& m : EntryChildren(project, k)) mappings_.push_back(m);
    for (const auto& m : mappings_) {
      const QString key = MappingKey(reads::Ref(m.Get(), Prop::ContextComponent).Get(), reads::Ref(m.Get(), Prop::AccessedPort).Get(),
                                     reads::Ref(m.Get(), Prop::AccessedElement).Get());
      mappingOf_.try_emplace(key, m);
    }
  }

  // The port instances that communicate beyond the root composition: the ports of its prototypes
  // that no assembly connector of it joins, then those the mappings name, then its own ports. A
  // prototype's port that a delegation connector leads out through an own port is the same path
  // as that port and is listed once: by the side a mapping names, else by the own port (the
  // ECU's boundary).
  std::vector<Instance> CommunicatingInstances(IElement* project) const {
    std::vector<Instance> instances;
    std::set<QString> listed;
    auto addInstance = [&](const ComPtr<IElement>& port, const ComPtr<IElement>& proto) {
      if (port && listed.insert(InstanceKey(proto.Get(), port.Get())).second) instances.push_back({port, proto});
    };
    std::set<QString> mappedInstances;
    for (const auto& m : mappings_)
      mappedInstances.insert(InstanceKey(reads::Ref(m.Get(), Prop::ContextComponent).Get(), reads::Ref(m.Get(), Prop::AccessedPort).Get()));
    const ComPtr<IElement> root = RootOf(project);
    // Inner instance -> the own port it is delegated to; own ports a mapped inner instance serves.
    std::map<QString, QString> delegatedTo;
    std::set<QString> servedOwnPorts;
    if (root) {
      std::set<QString> joined;
      for (const auto& c : EntryChildren(root.Get(), kind::kConnector)) {
        // Assembly connectors name a context on both ends, delegation connectors on the inner one.
        ComPtr<IElement> c1 = reads::Ref(c.Get(), Prop::FirstComponent), c2 = reads::Ref(c.Get(), Prop::SecondComponent);
        if (c1 && !c2) {
          const QString inner = InstanceKey(c1.Get(), reads::Ref(c.Get(), Prop::FirstPort).Get());
          const QString own = InstanceKey(nullptr, reads::Ref(c.Get(), Prop::SecondPort).Get());
          delegatedTo[inner] = own;
          if (mappedInstances.count(inner)) servedOwnPorts.insert(own);
        }
        if (!c1 || !c2) continue;
        joined.insert(InstanceKey(c1.Get(), reads::Ref(c.Get(), Prop::FirstPort).Get()));
        joined.insert(InstanceKey(c2.Get(), reads::Ref(c.Get(), Prop::SecondPort).Get()));
      }
      for (const auto& proto : EntryChildren(root.Get(), kind::kComponentPrototype))
        for (const auto& port : EntryChildren(reads::Ref(proto.Get(), Prop::ComponentType).Get(), kind::kPortPrototype)) {
          const QString key = InstanceKey(proto.Get(), port.Get());
          if (joined.count(key)) continue;
          if (auto it = delegatedTo.find(key); it != delegatedTo.end() && !mappedInstances.count(key)) continue;
          addInstance(port, proto);
        }
    }
    for (const auto& m : mappings_)
      if (ComPtr<IElement> proto = reads::Ref(m.Get(), Prop::ContextComponent)) addInstance(reads::Ref(m.Get(), Prop::AccessedPort), proto);
    for (const auto& port : EntryChildren(root.Get(), kind::kPortPrototype)) {
      const QString key = InstanceKey(nullptr, port.Get());
      if (!servedOwnPorts.count(key) || mappedInstances.count(key)) addInstance(port, nullptr);
    }
    return instances;
  }

  // The entries of one port instance: one per element of its interface (an operation's twice),
  // with their mappings and signals; a data element's parts below it.
  void AddInstance(const Instance& instance) {
    const ComPtr<IElement>& port = instance.first;
    const ComPtr<IElement>& proto = instance.second;
    ComPtr<IElement> iface = reads::Ref(port.Get(), Prop::PortInterface);
    if (!iface) return;
    QVariant ik;
    iface->GetProperty(Prop::InterfaceKind, &ik);
    const int interfaceKind = ik.toInt();
    PortEntry::Kind kind;
    int childKind;
    if (interfaceKind == 1 || interfaceKind == 5) kind = PortEntry::kData, childKind = kind::kDataElement;
    else if (interfaceKind == 2) kind = PortEntry::kOperation, childKind = kind::kOperation;
    else if (interfaceKind == 6) kind = PortEntry::kTrigger, childKind = kind::kTrigger;
    else return;
    QVariant dir;
    port->GetProperty(Prop::Direction, &dir);
    const int d = dir.toInt();
    const int direction = d == 0 ? kEntryTransmit : d == 1 ? kEntryReceive : kEntryBoth;
    for (const auto& element : EntryChildren(iface.Get(), childKind)) {
      PortEntry* e = AddEntry(kind, element, port, proto, direction);
      if (auto it = mappingOf_.find(MappingKey(proto.Get(), port.Get(), element.Get())); it != mappingOf_.end()) {
        e->mapping = it->second;
        e->signal = SignalEntryOf(reads::Ref(it->second.Get(), Prop::MappedSignal));
        if (e->signal) e->signal->mapped.push_back(e);
      }
      top.push_back(e);
      if (kind == PortEntry::kOperation) {
        // An operation travels twice: the call, then its return, each onto its own signal.
        PortEntry* ret = AddEntry(kind, element, port, proto, direction);
        ret->side = 0;
        ret->mapping = e->mapping;
        if (ret->mapping) {
          ret->signal = SignalEntryOf(reads::Ref(ret->mapping.Get(), Prop::ReturnSignal));
          if (ret->signal) ret->signal->mapped.push_back(ret);
        }
        top.push_back(ret);
      }
      if (kind != PortEntry::kData) continue;
      AddParts(e, reads::Ref(element.Get(), Prop::DataType).Get(), 0);
      MapPartsOntoGroup(e);
    }
  }

  // The signals and groups the ECU can map that nothing maps yet, after the mapped ones: every
  // group, and every signal that is no member of a group (members stand below their group).
  void AddUnmappedSignals() {
    std::set<QString> members;
    std::vector<ComPtr<IElement>> groups = ModelElementsOf(model_, kind::kSignalGroup);
    for (const auto& g : groups) {
      ComPtr<ICollection> c;
      int n = 0;
      if (FAILED(g->GetReferencedElements(kind::kSignal, &c)) || !c) continue;
      c->GetCount(&n);
      for (int i = 1; i <= n; ++i) {
        ComPtr<IElement> member;
        if (SUCCEEDED(c->GetItem(i, &member)) && member) members.insert(reads::Key(member.Get()));
      }
    }
    for (const auto& signal : ModelElementsOf(model_, kind::kSignal))
      if (!members.count(reads::Key(signal.Get()))) SignalEntryOf(signal);
    for (const auto& g : groups) SignalEntryOf(g);
  }

  std::vector<PortEntry*> top;  // the entries of the port list, in order

 private:
  static QString MappingKey(IElement* proto, IElement* port, IElement* element) {
    return reads::Key(proto) + u'|' + reads::Key(port) + u'|' + reads::Key(element);
  }
  static QString InstanceKey(IElement* proto, IElement* port) { return reads::Key(proto) + u'|' + reads::Key(port); }

  PortEntry* AddEntry(PortEntry::Kind kind, const ComPtr<IElement>& element, const ComPtr<IElement>& port,
                      const ComPtr<IElement>& proto, int direction) {
    result_->ports.push_back(std::make_unique<PortEntry>(result_, kind));
    PortEntry* e = result_->ports.back().get();
    e->element = element;
    e->port = port;
    e->prototype = proto;
    e->direction = direction;
    return e;
  }

  // The entry of a signal, made on first use; a group's entry has one part per member signal.
  SignalEntry* SignalEntryOf(const ComPtr<IElement>& signal) {
    if (!signal) return nullptr;
    const QString key = reads::Key(signal.Get());
    if (auto it = signalOf_.find(key); it != signalOf_.end()) return it->second;
    result_->signalEntries.push_back(std::make_unique<SignalEntry>(result_, model_));
    SignalEntry* s = result_->signalEntries.back().get();
    s->signal = signal;
    signalOf_[key] = s;
    if (reads::Kind(signal.Get()) != kind::kSignalGroup) return s;
    ComPtr<ICollection> members;
    if (FAILED(signal->GetReferencedElements(kind::kSignal, &members)) || !members) return s;
    int n = 0;
    members->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> member;
      if (FAILED(members->GetItem(i, &member)) || !member) continue;
      auto part = std::make_unique<SignalEntry>(result_, model_);
      part->signal = member;
      part->parent = s;
      s->parts.push_back(part.get());
      result_->signalEntries.push_back(std::move(part));
    }
    return s;
  }

  // A record has one part per record element, an array one per element (the array's element at
  // its index); a part of a record or array type has parts of its own in turn.
  void AddParts(PortEntry* owner, IElement* type, int depth) {
    owner->composite = IsCompositeType(type);
    if (!owner->composite || depth >= kMaxPartDepth) return;
    auto addPart = [&](const ComPtr<IElement>& part, int index) {
      PortEntry* made = AddEntry(PortEntry::kData, part, owner->port, owner->prototype, owner->direction);
      made->parent = owner;
      made->arrayIndex = index;
      owner->parts.push_back(made);
      AddParts(made, PartTypeOf(part.Get()).Get(), depth + 1);
    };
    for (const auto& part : RecordParts(type)) addPart(part, -1);
    int size = 0;
    if (ComPtr<IElement> element = ArrayElementOf(type, &size))
      for (int i = 0; i < std::min(size, kMaxArrayParts); ++i) addPart(element, i);
  }

  // A record or array mapped onto a group maps its parts onto the group's signals, each with an
  // element mapping: a record element by the element it names, an array element by its index.
  void MapPartsOntoGroup(PortEntry* e) {
    if (!e->mapping || !e->signal || e->signal->parts.empty()) return;
    auto memberEntry = [&](const ComPtr<IElement>& signal) -> SignalEntry* {
      for (SignalEntry* m : e->signal->parts)
        if (reads::SameKey(m->signal.Get(), signal.Get())) return m;
      return SignalEntryOf(signal);
    };
    auto mapPart = [&](PortEntry* part, const ComPtr<IElement>& elementMapping) {
      part->elementMapping = elementMapping;
      part->signal = memberEntry(reads::Ref(elementMapping.Get(), Prop::MappedSignal));
      if (part->signal) part->signal->mapped.push_back(part);
    };
    for (const auto& rm : EntryChildren(e->mapping.Get(), kind::kRecordElementSignalMapping)) {
      ComPtr<IElement> member = reads::Ref(rm.Get(), Prop::ApplicationMember);
      if (!member) member = reads::Ref(rm.Get(), Prop::ImplementationMember);
      for (PortEntry* part : e->parts)
        if (member && !part->elementMapping && reads::SameKey(part->element.Get(), member.Get())) {
          mapPart(part, rm);
          break;
        }
    }
    for (const auto& am : EntryChildren(e->mapping.Get(), kind::kArrayElementSignalMapping)) {
      const int index = reads::Int(am.Get(), Prop::MappedIndex, -1);
      for (PortEntry* part : e->parts)
        if (index >= 0 && part->arrayIndex == index && !part->elementMapping) {
          mapPart(part, am);
          break;
        }
    }
  }

  Model* model_;
  MappingResult* result_;
  std::vector<ComPtr<IElement>> mappings_;
  std::map<QString, ComPtr<IElement>> mappingOf_;
  std::map<QString, SignalEntry*> signalOf_;
};

}  // namespace

HRESULT ComputeDataMapping(Model* model, IElement* project, ComPtr<IObjectList>* ports, ComPtr<IObjectList>* signalEntries) {
  if (!ports || !signalEntries) return E_POINTER;
  *ports = nullptr;
  *signalEntries = nullptr;
  if (HRESULT hr = ProjectOf(model, project); FAILED(hr)) return hr;
  auto* result = new MappingResult();
  result->AddRef();  // held until the lists are made
  result->project = ComPtr<IElement>(project);
  DataMappingReckoning reckoning(model, result);
  reckoning.ReadMappings(project);
  for (const auto& instance : reckoning.CommunicatingInstances(project)) reckoning.AddInstance(instance);
  reckoning.AddUnmappedSignals();
  std::vector<ComPtr<IUnknown>> portItems, signalItems;
  for (PortEntry* e : reckoning.top) portItems.push_back(ComPtr<IUnknown>(static_cast<IRowEntry*>(e)));
  for (const auto& s : result->signalEntries)
    if (!s->parent) signalItems.push_back(ComPtr<IUnknown>(static_cast<IRowEntry*>(s.get())));
  *ports = MakeObjectList(std::move(portItems));
  *signalEntries = MakeObjectList(std::move(signalItems));
  result->Release();
  return S_OK;
}

HRESULT ComputeProtectionEntries(Model* model, IElement* project, ComPtr<IObjectList>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (HRESULT hr = ProjectOf(model, project); FAILED(hr)) return hr;
  ComPtr<IElement> root = RootOf(project);
  std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>> prototypes;
  std::set<QString> seen;
  CollectPrototypes(root.Get(), &prototypes, &seen);
  std::map<QString, ComPtr<IElement>> compositionOf;
  for (const auto& [p, c] : prototypes) compositionOf[reads::Key(p.Get())] = c;
  ComPtr<IElement> namedSet = reads::Ref(root.Get(), Prop::EndToEndProtectionSet);
  std::vector<ComPtr<IUnknown>> items;
  ComPtr<ICollection> all;
  if (SUCCEEDED(model->GetElementsOfKind(kind::kEndToEndConnection, &all)) && all) {
    int n = 0;
    all->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> c;
      if (FAILED(all->GetItem(i, &c)) || !c) continue;
      ComPtr<IElement> proto = reads::Ref(c.Get(), Prop::ContextComponent);
      ComPtr<IElement> set;
      c->GetParent(&set);
      const auto it = proto ? compositionOf.find(reads::Key(proto.Get())) : compositionOf.end();
      if (it == compositionOf.end() && !(namedSet && reads::SameKey(set.Get(), namedSet.Get()))) continue;
      ComPtr<ProtectionEntry> e(new ProtectionEntry());
      e->project = ComPtr<IElement>(project);
      e->connection = c;
      e->element = reads::Ref(c.Get(), Prop::AccessedElement);
      e->port = reads::Ref(c.Get(), Prop::AccessedPort);
      e->prototype = proto;
      e->context = it != compositionOf.end() ? it->second : root;
      QVariant dir;
      if (e->port) e->port->GetProperty(Prop::Direction, &dir);
      e->sender = e->port && dir.toInt() != 1;
      items.push_back(ComPtr<IUnknown>(static_cast<IRowEntry*>(e.Get())));
    }
  }
  *out = MakeObjectList(std::move(items));
  return S_OK;
}

namespace {

using PathChain = std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>>;  // (port, context)

// The chains from a port of a prototype inward: through the delegation connectors of the
// prototype's composition type down to the ports of atomic components; a port that leads no
// further ends its chain. Each chain starts with the port itself.
void ChainsInward(const ComPtr<IElement>& port, const ComPtr<IElement>& context, int depth, std::vector<PathChain>* out) {
  ComPtr<IElement> type = reads::Kind(context.Get()) == kind::kComponentPrototype
                              ? reads::Ref(context.Get(), Prop::ComponentType)
                              : ComPtr<IElement>();
  std::vector<PathChain> inner;
  if (type && depth < 32)
    for (const auto& c : EntryChildren(type.Get(), kind::kConnector)) {
      ComPtr<IElement> outer = reads::Ref(c.Get(), Prop::SecondPort);
      ComPtr<IElement> innerCtx = reads::Ref(c.Get(), Prop::FirstComponent);
      if (!outer || !innerCtx || reads::Ref(c.Get(), Prop::SecondComponent) || !reads::SameKey(outer.Get(), port.Get())) continue;
      ChainsInward(reads::Ref(c.Get(), Prop::FirstPort), innerCtx, depth + 1, &inner);
    }
  if (inner.empty()) {
    out->push_back(PathChain{{port, context}});
    return;
  }
  for (PathChain& chain : inner) {
    chain.insert(chain.begin(), {port, context});
    out->push_back(std::move(chain));
  }
}

ComPtr<IObjectList> PathList(const PathChain& chain) {
  std::vector<ComPtr<IUnknown>> items;
  for (const auto& [port, ctx] : chain) items.push_back(ComPtr<IUnknown>(MakePortInContext(port, ctx).Get()));
  return MakeObjectList(std::move(items));
}

// The paths of the connectors of one composition (and, below, of the compositions its
// prototypes are typed by): provider side first.
void CompositionPaths(const ComPtr<IElement>& composition, bool outermost, std::set<QString>* seen,
                      std::vector<ComPtr<IUnknown>>* out) {
  if (!composition || !seen->insert(reads::Key(composition.Get())).second) return;
  for (const auto& c : EntryChildren(composition.Get(), kind::kConnector)) {
    ComPtr<IElement> p1 = reads::Ref(c.Get(), Prop::FirstPort), c1 = reads::Ref(c.Get(), Prop::FirstComponent);
    ComPtr<IElement> p2 = reads::Ref(c.Get(), Prop::SecondPort), c2 = reads::Ref(c.Get(), Prop::SecondComponent);
    if (!p1 || !p2 || !c1) continue;
    std::vector<PathChain> from, to;
    ChainsInward(p1, c1, 0, &from);
    if (c2) {  // assembly: provider chain reversed (innermost first), then the requirer chain
      ChainsInward(p2, c2, 0, &to);
      for (PathChain a : from) {
        std::reverse(a.begin(), a.end());
        for (const PathChain& b : to) {
          PathChain path = a;
          path.insert(path.end(), b.begin(), b.end());
          out->push_back(ComPtr<IUnknown>(PathList(path).Get()));
        }
      }
    } else if (outermost) {  // delegation to a port of the outermost composition
      QVariant dir;
      p2->GetProperty(Prop::Direction, &dir);
      for (PathChain a : from) {
        std::reverse(a.begin(), a.end());
        a.push_back({p2, composition});
        if (dir.toInt() == 1) std::reverse(a.begin(), a.end());  // a required port starts outside
        out->push_back(ComPtr<IUnknown>(PathList(a).Get()));
      }
    }
  }
  for (const auto& proto : EntryChildren(composition.Get(), kind::kComponentPrototype))
    CompositionPaths(reads::Ref(proto.Get(), Prop::ComponentType), false, seen, out);
}

}  // namespace

HRESULT ComputeConnectionPaths(Model* model, IElement* composition, ComPtr<IObjectList>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!composition || model->ElemOf(composition) == kNoElem)
    return Fail(E_INVALIDARG, QStringLiteral("No composition of this model."));
  ComPtr<IElement> top(composition);
  if (reads::Kind(composition) == kind::kEcuProject) top = RootOf(composition);
  std::vector<ComPtr<IUnknown>> paths;
  std::set<QString> seen;
  CompositionPaths(top, true, &seen, &paths);
  *out = MakeObjectList(std::move(paths));
  return S_OK;
}

bool ProjectRelatesTo(Model* model, std::uint32_t project, std::uint32_t item) {
  const Model::Impl& m = model->impl();
  std::set<std::uint32_t> related{project};
  ComPtr<IElement> p = model->ElementAt(project);
  ComPtr<IElement> root = RootOf(p.Get());
  if (root) related.insert(model->ElemOf(root.Get()));
  std::vector<std::pair<ComPtr<IElement>, ComPtr<IElement>>> prototypes;
  std::set<QString> seen;
  CollectPrototypes(root.Get(), &prototypes, &seen);
  for (const auto& [proto, comp] : prototypes) {
    related.insert(model->ElemOf(proto.Get()));
    related.insert(model->ElemOf(comp.Get()));
    ComPtr<IElement> type = reads::Ref(proto.Get(), Prop::ComponentType);
    if (!type) continue;
    related.insert(model->ElemOf(type.Get()));
    for (const auto& port : EntryChildren(type.Get(), kind::kPortPrototype))
      if (ComPtr<IElement> iface = reads::Ref(port.Get(), Prop::PortInterface)) {
        related.insert(model->ElemOf(iface.Get()));
        for (const auto& de : EntryChildren(iface.Get(), kind::kDataElement))
          if (ComPtr<IElement> t = reads::Ref(de.Get(), Prop::DataType)) related.insert(model->ElemOf(t.Get()));
      }
  }
  for (int k : {kind::kDataElementInstance, kind::kOperationSignalMapping, kind::kTriggerToSignalMapping})
    for (const auto& mapping : EntryChildren(p.Get(), k))
      for (Prop prop : {Prop::MappedSignal, Prop::ReturnSignal})
        if (ComPtr<IElement> s = reads::Ref(mapping.Get(), prop)) related.insert(model->ElemOf(s.Get()));
  for (std::uint32_t x = item; x != kNoElem && x != 0 && m.Alive(x); x = m.E(x).nsParent)
    if (related.count(x)) return true;
  return false;
}

namespace {

// Whether every record element mapping below the element (nested ones too) that names a signal
// names one of the group's signals.
bool RecordMappingsInGroup(Model* model, IElement* e, IElement* group) {
  if (!group) return true;
  QList<ReferenceEntry> members;
  if (model->GetReferenceList(group, QString::fromLatin1(kSignalGroupSignalsRole), &members) != S_OK) return true;
  const auto member = [&](IElement* s) {
    return std::any_of(members.begin(), members.end(), [&](const ReferenceEntry& r) { return reads::SameKey(r.target.Get(), s); });
  };
  for (int k : {kind::kRecordElementSignalMapping, kind::kArrayElementSignalMapping})
    for (const ComPtr<IElement>& c : EntryChildren(e, k)) {
      if (k == kind::kRecordElementSignalMapping)
        if (ComPtr<IElement> s = reads::Ref(c.Get(), Prop::MappedSignal); s && !member(s.Get())) return false;
      if (!RecordMappingsInGroup(model, c.Get(), group)) return false;
    }
  return true;
}

}  // namespace

int MappingGrade(Model* model, std::uint32_t mapping) {
  ComPtr<IElement> m = model->ElementAt(mapping);
  for (Prop p : {Prop::ContextComponent, Prop::AccessedPort, Prop::AccessedElement, Prop::MappedSignal})
    if (EntryRefBroken(m.Get(), p)) return kGradeIncompatible;
  if (reads::Kind(m.Get()) == kind::kOperationSignalMapping && EntryRefBroken(m.Get(), Prop::ReturnSignal))
    return kGradeIncompatible;
  ComPtr<IElement> port = reads::Ref(m.Get(), Prop::AccessedPort), element = reads::Ref(m.Get(), Prop::AccessedElement);
  if (port && element) {
    ComPtr<IElement> owner;
    element->GetParent(&owner);
    if (!reads::SameKey(owner.Get(), reads::Ref(port.Get(), Prop::PortInterface).Get())) return kGradeIncompatible;
  }
  if (reads::Kind(m.Get()) == kind::kDataElementInstance && model->impl().E(mapping).subKind == 1 &&
      !RecordMappingsInGroup(model, m.Get(), reads::Ref(m.Get(), Prop::MappedSignal).Get()))
    return kGradeIncompatible;
  // What the ECU receives cannot be read from a signal it only sends, nor the other way round.
  if (port && reads::Kind(m.Get()) != kind::kOperationSignalMapping)
    if (ComPtr<IElement> signal = reads::Ref(m.Get(), Prop::MappedSignal)) {
      const int d = reads::Int(port.Get(), Prop::Direction, 2);
      const int direction = d == 0 ? kEntryTransmit : d == 1 ? kEntryReceive : kEntryBoth;
      ComPtr<IElement> project = m;
      while (project && reads::Kind(project.Get()) != kind::kEcuProject) {
        ComPtr<IElement> up;
        project->GetParent(&up);
        project = up;
      }
      if (!DirectionsMeet(direction, SignalDirectionsOf(model, signal.Get(), project.Get()))) return kGradeIncompatible;
    }
  if (reads::Kind(m.Get()) == kind::kDataElementInstance && element) {
    const bool composite = IsCompositeType(reads::Ref(element.Get(), Prop::DataType).Get());
    const int sub = model->impl().E(mapping).subKind;
    if (sub == 1 && !composite) return kGradeDeviating;
    // A record or array on one signal is sound only where the signal carries it: an array
    // signal, a serializing transformation, or the signal's own bytes.
    if (sub == 0 && composite) {
      int fit = kFitOk;
      if (ComPtr<IElement> signal = reads::Ref(m.Get(), Prop::MappedSignal);
          !signal || FAILED(SignalFitOfData(element.Get(), nullptr, -1, signal.Get(), &fit)) || fit != kFitOk)
        return kGradeDeviating;
    }
  }
  return kGradeCompatible;
}

QStringList UnmappedGroupParts(Model* model, std::uint32_t mapping) {
  QStringList out;
  ComPtr<IElement> m = model->ElementAt(mapping);
  if (reads::Kind(m.Get()) != kind::kDataElementInstance || model->impl().E(mapping).subKind != 1) return out;
  ComPtr<IElement> element = reads::Ref(m.Get(), Prop::AccessedElement);
  ComPtr<IElement> type = element ? reads::Ref(element.Get(), Prop::DataType) : ComPtr<IElement>();
  if (!type || !reads::Ref(m.Get(), Prop::MappedSignal)) return out;
  // An element mapping counts when it names its signal or maps the part's own parts below it.
  const auto mapsSomething = [](IElement* em) {
    return reads::Ref(em, Prop::MappedSignal) || !EntryChildren(em, kind::kRecordElementSignalMapping).empty() ||
           !EntryChildren(em, kind::kArrayElementSignalMapping).empty();
  };
  const std::vector<ComPtr<IElement>> recordMappings = EntryChildren(m.Get(), kind::kRecordElementSignalMapping);
  for (const ComPtr<IElement>& part : RecordParts(type.Get())) {
    const bool mapped = std::any_of(recordMappings.begin(), recordMappings.end(), [&](const ComPtr<IElement>& rm) {
      ComPtr<IElement> member = reads::Ref(rm.Get(), Prop::ApplicationMember);
      if (!member) member = reads::Ref(rm.Get(), Prop::ImplementationMember);
      return reads::SameKey(member.Get(), part.Get()) && mapsSomething(rm.Get());
    });
    if (!mapped) {
      QString name;
      part->GetShortName(&name);
      out << name;
    }
  }
  int size = 0;
  if (ArrayElementOf(type.Get(), &size)) {
    std::set<int> indexes;
    for (const ComPtr<IElement>& am : EntryChildren(m.Get(), kind::kArrayElementSignalMapping))
      if (mapsSomething(am.Get())) indexes.insert(reads::Int(am.Get(), Prop::MappedIndex, -1));
    for (int i = 0; i < std::min(size, kMaxArrayParts); ++i)
      if (!indexes.count(i)) out << QStringLiteral("[%1]").arg(i);
  }
  return out;
}

int ProtectionGrade(Model* model, std::uint32_t protection) {
  ComPtr<IElement> c = model->ElementAt(protection);
  for (Prop p : {Prop::ContextComponent, Prop::AccessedPort, Prop::AccessedElement})
    if (EntryRefBroken(c.Get(), p)) return kGradeIncompatible;
  ComPtr<IElement> port = reads::Ref(c.Get(), Prop::AccessedPort), element = reads::Ref(c.Get(), Prop::AccessedElement);
  if (!port || !element) return kGradeIncompatible;
  ComPtr<IElement> owner;
  element->GetParent(&owner);
  if (!reads::SameKey(owner.Get(), reads::Ref(port.Get(), Prop::PortInterface).Get())) return kGradeIncompatible;
  if (reads::Int(c.Get(), Prop::DataLength, 0) <= 0) return kGradeDeviating;
  if (EntryChildren(c.Get(), kind::kEndToEndDataId).empty()) return kGradeNote;
  return kGradeCompatible;
}

bool EntryGrade(Model* model, IUnknown* entry, int* grade) {
  ComPtr<IUnknown> e(entry);
  if (ComPtr<IProtectionEntry> pe = e.As<IProtectionEntry>()) {
    ComPtr<IElement> c;
    pe->GetConnection(&c);
    *grade = c ? ProtectionGrade(model, model->ElemOf(c.Get())) : kGradeIncompatible;
    return true;
  }
  if (ComPtr<IPortElementEntry> pe = e.As<IPortElementEntry>()) {
    ComPtr<IElement> m;
    pe->GetMapping(&m);
    *grade = m ? MappingGrade(model, model->ElemOf(m.Get())) : kGradeCompatible;
    return true;
  }
  if (ComPtr<ISignalEntry> se = e.As<ISignalEntry>()) {
    int marker = 0;
    se->GetMarker(&marker);
    *grade = marker ? kGradeDeviating : kGradeCompatible;
    return true;
  }
  return false;
}

}  // namespace mr::objsrv
