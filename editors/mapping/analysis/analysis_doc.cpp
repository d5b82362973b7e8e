/*
 * Works out which components, ports, runnables and data elements of an ECU project exchange data,
 * and in which direction. CollectData first indexes runnable accesses, data mappings and
 * end-to-end protections, then walks each connection path between two ports and files the
 * connections found under string keys, one index per level. DxBuildModels turns these indexes into
 * the rows of four areas. The result replaces the shown analysis only once it is complete, and the
 * lookup methods at the end read that stored result. Keys are joined element keys, so the order of
 * their parts must be the same where they are written and where they are read.
 */
#include "editors/mapping/analysis/analysis_doc.h"

#include <QVariant>

#include "core/bo/constant_values.h"
#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/object/model_service_access.h"
#include "core/object/workspace_access.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/model_names.h"
#include "platform/model_service/model_service.h"
#include "platform/objsrv/roles.h"

using namespace model_names;
using ElementPtr = ComPtr<IElement>;

namespace {

ElementPtr DxRef(IElement* e, Prop p) {
  ElementPtr out;
  if (!e) return nullptr;
  const HRESULT hr = e->GetReference(p, &out);
  if (FAILED(hr) && hr != E_INVALIDARG && hr != E_NOINTERFACE) ThrowIfFailed(hr);
  return out;
}

// The fallback covers a null element, a result other than S_OK, an invalid value and one that is
// not a number. Callers choose it to suit: -1 where a missing value must not pass for code 0.
int DxInt(IElement* e, Prop p, int fallback) {
  QVariant v;
  if (!e || e->GetProperty(p, &v) != S_OK || !v.isValid()) return fallback;
  bool ok = false;
  const int i = v.toInt(&ok);
  return ok ? i : fallback;
}

QString DxKey(IElement* e) { return e ? vmodel::Key(e) : QString(); }

// A null element leaves an empty part instead of being skipped, so the positions stay fixed: P,
// null, R gives "P,,R". Without that, two different combinations could end up with the same key.
QString DxJoin(std::initializer_list<IElement*> elements) {
  QStringList keys;
  for (IElement* e : elements) keys << DxKey(e);
  return keys.join(u',');
}

// The direction code of a port by its kind: provided 0, required 1, both 2.
int DxPortDirection(IElement* port) {
  // A port whose direction cannot be read falls back to 0 and counts as providing.
  switch (DxInt(port, Prop::Direction, 0)) {
    case 1: return kExchangeRequires;
    case 2: return kExchangeBoth;
    default: return kExchangeProvides;
  }
}

// Positions in these object lists count from 1, as in the loops below that run from 1 to DxCount.
// A null list, a failed read or an item without the interface T gives null, and callers skip it.
template <class T>
ComPtr<T> DxItemAs(mr::objsrv::IObjectList* list, int position) {
  ComPtr<mr::com::IUnknown> item;
  if (!list || FAILED(list->GetItem(position, &item)) || !item) return nullptr;
  return item.template As<T>();
}

int DxCount(mr::objsrv::IObjectList* list) {
  int n = 0;
  if (list) ThrowIfFailed(list->GetCount(&n));
  return n;
}

// What the collection reads of the ECU project before it walks the paths.
struct DxRunnableUse {
  // (component prototype, port) -> runnables; (component prototype, port, runnable) -> elements.
  std::map<QString, std::vector<ElementPtr>> runnablesOfPort;
  // Uses the same prototype and port as runnablesOfPort plus the runnable, so DxWalkPath can go
  // from a port to its runnables and on to their data.
  std::map<QString, std::vector<ElementPtr>> accessedData;
  // (component prototype, port) -> (mapped element, signal) of the data mappings.
  std::map<QString, std::vector<std::pair<ElementPtr, ElementPtr>>> mappedPairs;
  // (component prototype or context, port, data element) of the end-to-end protections.
  std::set<QString> protectedData;

  // Compares by model identity and not by pointer, as one model object may be reached through
  // different interface pointers. The first one met stays, so the order of discovery is kept.
  static void AddOnce(std::vector<ElementPtr>& list, IElement* e) {
    for (const ElementPtr& x : list)
      if (AreSameModelObjects(x.Get(), e)) return;
    list.emplace_back(e);
  }
  // (component prototype, port, runnable, element) -> the access points and events, by kind.
  std::map<QString, VAFDERunnableUses> uses;
  void AddAccess(IElement* prototype, IElement* port, IElement* runnable, IElement* element,
                 VAFDERunnableUses::List list, IElement* point) {
    // An access without an element still makes the runnable a user of the port, but adds no data
    // and no use. An access without a port or a runnable leaves no trace.
    if (!prototype || !port || !runnable) return;
    AddOnce(runnablesOfPort[DxJoin({prototype, port})], runnable);
    if (!element) return;
    AddOnce(accessedData[DxJoin({prototype, port, runnable})], element);
    // Points are appended without a duplicate check, unlike runnables and elements: several points
    // on the same element are separate evidence for the direction.
    uses[DxJoin({prototype, port, runnable, element})].lists[list].emplace_back(point);
  }
};

// The kinds of access points of runnables, and of the events that start them with the list of
// the uses each goes to.
constexpr int kDxAccessPoints[] = {kind::kDataAccessPoint, kind::kServerCallPoint, kind::kModeSwitchPoint,
                                   kind::kModeAccessPoint, kind::kExternalTriggeringPoint};
constexpr struct {
  int kind;
  VAFDERunnableUses::List list;
} kDxEvents[] = {{kind::kDataReceivedEvent, VAFDERunnableUses::kDataReceivedEvents},
                 {kind::kModeSwitchEvent, VAFDERunnableUses::kModeSwitchEvents},
                 {kind::kExternalTriggerOccurredEvent, VAFDERunnableUses::kExternalTriggerEvents},
                 {kind::kOperationInvokedEvent, VAFDERunnableUses::kOperationInvokedEvents}};

// The access points and the events of a component type's runnables, for one prototype of it.
void DxCollectRunnableAccesses(IElement* prototype, IElement* type, DxRunnableUse& use) {
  // Access points are children of the runnable, whereas the events below are children of the type
  // and name their runnable by reference. The prototype is part of the key, so two prototypes of
  // one type keep separate entries.
  for (const ElementPtr& runnable : vmodel::Children(type, kind::kRunnable))
    for (int k : kDxAccessPoints)
      for (const ElementPtr& point : vmodel::Children(runnable.Get(), k))
        use.AddAccess(prototype, DxRef(point.Get(), Prop::AccessedPort).Get(), runnable.Get(),
                      DxRef(point.Get(), Prop::AccessedElement).Get(), VAFDERunnableUses::kAccessPoints, point.Get());
  for (const auto& e : kDxEvents)
    for (const ElementPtr& event : vmodel::Children(type, e.kind))
      use.AddAccess(prototype, DxRef(event.Get(), Prop::AccessedPort).Get(), DxRef(event.Get(), Prop::Runnable).Get(),
                    DxRef(event.Get(), Prop::AccessedElement).Get(), e.list, event.Get());
}

// Every component prototype below the composition, at any depth.
void DxWalkPrototypes(IElement* composition, DxRunnableUse& use, int depth = 0) {
  // The depth limit ends the recursion if a composition type contains itself, directly or through
  // others.
  if (!composition || depth > 32) return;
  for (const ElementPtr& prototype : vmodel::Children(composition, kind::kComponentPrototype)) {
    const ElementPtr type = DxRef(prototype.Get(), Prop::ComponentType);
    if (!type) continue;
    // A prototype of a composition type records nothing itself; only the prototypes inside it,
    // with their runnables, do.
    if (DxInt(type.Get(), Prop::ComponentKind, -1) == kind::kCompositionKind) DxWalkPrototypes(type.Get(), use, depth + 1);
    else DxCollectRunnableAccesses(prototype.Get(), type.Get(), use);
  }
}

void DxCollectDataMappings(mr::objsrv::IQueryAccess* query, IElement* project, DxRunnableUse& use) {
  ComPtr<mr::objsrv::IObjectList> entries, signalEntries;
  ThrowIfFailed(query->GetDataMapping(project, &entries, &signalEntries));
  for (int i = 1, n = DxCount(entries.Get()); i <= n; ++i) {
    const auto entry = DxItemAs<mr::objsrv::IPortElementEntry>(entries.Get(), i);
    if (!entry) continue;
    ElementPtr element, port, prototype;
    ComPtr<mr::objsrv::ISignalEntry> signalEntry;
    ThrowIfFailed(entry->GetElement(&element));
    ThrowIfFailed(entry->GetPort(&port));
    ThrowIfFailed(entry->GetComponentPrototype(&prototype));
    ThrowIfFailed(entry->GetMappedSignalEntry(&signalEntry));
    // A mapping counts only when element, port, component prototype and signal are all known.
    // DxWalkPath finds it again by prototype and port.
    if (!element || !port || !prototype || !signalEntry) continue;
    ElementPtr signal;
    ThrowIfFailed(signalEntry->GetSignal(&signal));
    if (signal) use.mappedPairs[DxJoin({prototype.Get(), port.Get()})].emplace_back(element, signal);
  }
}

void DxCollectProtections(mr::objsrv::IQueryAccess* query, IElement* project, DxRunnableUse& use) {
  ComPtr<mr::objsrv::IObjectList> entries;
  ThrowIfFailed(query->GetProtectionEntries(project, &entries));
  for (int i = 1, n = DxCount(entries.Get()); i <= n; ++i) {
    const auto entry = DxItemAs<mr::objsrv::IProtectionEntry>(entries.Get(), i);
    if (!entry) continue;
    ElementPtr prototype, context, port, data;
    ThrowIfFailed(entry->GetComponentPrototype(&prototype));
    ThrowIfFailed(entry->GetContextElement(&context));
    ThrowIfFailed(entry->GetPort(&port));
    ThrowIfFailed(entry->GetDataElement(&data));
    if (!context || !port || !data) continue;
    // Without a component prototype the context element takes its place in the key.
    // DxMarkProtected looks this key up with the A end's component, port and data.
    use.protectedData.insert(DxJoin({(prototype ? prototype : context).Get(), port.Get(), data.Get()}));
  }
}

using Analysis = VAFDataExchangeAnalysisDoc::Analysis;
using Index = VAFDataExchangeAnalysisDoc::Index;

// Stores the connection under the level's key; an equal connection already marked protected
// keeps its mark, any other is replaced by the newer record.
void DxStore(Index& index, std::vector<ElementPtr> key, const VAFDEConnection& c) {
  // One missing part drops the connection at this level, as its key would not identify a pair.
  for (const ElementPtr& k : key)
    if (!k) return;
  QStringList keys;
  for (const ElementPtr& k : key) keys << DxKey(k.Get());
  VAFDataExchangeAnalysisDoc::Entry& entry = index[keys.join(u',')];
  // The text key has been built above, before the elements are moved into the entry; later
  // connections under the same key keep the first set of elements.
  if (entry.key.empty()) entry.key = std::move(key);
  const QString id = c.Identity();
  auto it = entry.connections.find(id);
  // Without this return, a later copy of the same connection, created with no mark, would wipe the
  // protection that DxMarkProtected had set.
  if (it != entry.connections.end() && it->second.e2eProtected) return;
  entry.connections[id] = c;
}

// Has the same four parts in the same order as the key that DxStoreLevel passes to DxStore.
// DxMarkProtected relies on this to find the stored entries.
QString DxQuad(const VAFDEConnection& c, int level) {
  return DxJoin({c.a[0].Get(), c.a[level].Get(), c.b[0].Get(), c.b[level].Get()});
}

void DxStoreLevel(Analysis& an, const VAFDEConnection& c, int level) {
  Index& index = level == VAFDEConnection::kPort ? an.ports : level == VAFDEConnection::kRunnable ? an.runnables : an.data;
  if (!c.a[level] || !c.b[level]) return;
  DxStore(index, {c.a[0], c.a[level], c.b[0], c.b[level]}, c);
  auto& keys = level == VAFDEConnection::kPort ? an.portKeys : level == VAFDEConnection::kRunnable ? an.runnableKeys : an.dataKeys;
  // Notes the full key under the pair of components, so that RowsOfPairs can list the rows of a
  // pair without scanning the whole index.
  keys[DxJoin({c.a[0].Get(), c.b[0].Get()})].insert(DxQuad(c, level));
}

void DxAddIdentities(Analysis& an, std::initializer_list<IElement*> elements) {
  for (IElement* e : elements)
    if (e) an.identityTexts.insert(DxKey(e));
}

void DxAddMet(std::map<QString, std::vector<ElementPtr>>& index, IElement* element, IElement* component) {
  if (!element || !component) return;
  DxRunnableUse::AddOnce(index[DxKey(element)], component);
}

// What the command item and the exchanged data's selection look up later: the component of each
// port and runnable, the port of each mode group, the sender/receiver pairs of data elements.
void DxRecordLookups(Analysis& an, const VAFDEConnection& c) {
  for (const auto* side : {&c.a, &c.b}) {
    const auto& s = *side;
    DxAddMet(an.componentsOfPort, s[VAFDEConnection::kPort].Get(), s[VAFDEConnection::kElement].Get());
    DxAddMet(an.componentsOfRunnable, s[VAFDEConnection::kRunnable].Get(), s[VAFDEConnection::kElement].Get());
    IElement* data = s[VAFDEConnection::kData].Get();
    // try_emplace keeps the first port met for a mode group; later ports with the same group do
    // not replace it.
    if (data && vmodel::TypeId(data) == kind::kModeDeclarationGroupPrototype && s[VAFDEConnection::kPort])
      an.portOfData.try_emplace(DxKey(data), s[VAFDEConnection::kPort]);
  }
  IElement* da = c.a[VAFDEConnection::kData].Get();
  IElement* db = c.b[VAFDEConnection::kData].Get();
  if (!da || !db || vmodel::TypeId(da) != kind::kDataElement || vmodel::TypeId(db) != kind::kDataElement) return;
  if (c.direction != kExchangeProvides && c.direction != kExchangeRequires) return;
  // The providing element always comes first. If A requires, the pair (da, db) is filed as
  // "db,da", and FindComSpecOfExchangedData has to be asked in that order.
  const QString key = c.direction == kExchangeProvides ? DxJoin({da, db}) : DxJoin({db, da});
  std::vector<VAFDEConnection>& list = an.directedDataConnections[key];
  // DxWalkPath can record the same connection more than once, so equal identities are filtered out
  // here.
  for (const VAFDEConnection& x : list)
    if (x.Identity() == c.Identity()) return;
  list.push_back(c);
}

// The direction that the connections of the lists share, 2 when they differ; one that says
// nothing (3) takes no part, and without any that says something it stays 3.
int DxCommonDirection(std::initializer_list<const std::vector<VAFDEConnection>*> lists) {
  // Example: the directions 3, 0, 0 give 0, and a further 1 turns the result into 2. Once it is 2
  // it stays 2.
  int d = kExchangeUndecided;
  for (const auto* list : lists)
    for (const VAFDEConnection& x : *list) {
      if (x.direction == kExchangeUndecided) continue;
      d = d == kExchangeUndecided || d == x.direction ? x.direction : kExchangeBoth;
    }
  return d;
}

// The elements two runnables exchange through a connected port pair: equal short names and
// kinds, and data or operations the model service accepts as a pair.
bool DxPairs(mr::objsrv::IElementAccess* access, IElement* a, IElement* b) {
  // Kind and name are compared first, which spares the model service a call for pairs that cannot
  // match. Triggers and mode groups need no more than that.
  const int ka = vmodel::TypeId(a);
  if (ka != vmodel::TypeId(b) || vmodel::ShortName(a) != vmodel::ShortName(b)) return false;
  VARIANT_BOOL ok = VARIANT_FALSE;
  switch (ka) {
    case kind::kDataElement: ThrowIfFailed(access->AreDataElementsCompatible(a, b, -1, &ok)); return ok != VARIANT_FALSE;
    case kind::kOperation: ThrowIfFailed(access->AreOperationsCompatible(a, b, -1, 0, &ok)); return ok != VARIANT_FALSE;
    case kind::kTrigger:
    case kind::kModeDeclarationGroupPrototype: return true;
    default: return false;
  }
}

void DxMarkProtected(Analysis& an, const VAFDEConnection& c, const DxRunnableUse& use) {
  if (!use.protectedData.count(DxJoin({c.a[0].Get(), c.a[1].Get(), c.a[3].Get()}))) return;
  // Marks only entries that already exist, so the levels of a connection must be stored before
  // this runs. The mark goes to every connection under the key, not just the one passed in.
  const auto flag = [](Index& index, const QString& key) {
    auto it = index.find(key);
    if (it != index.end())
      for (auto& [id, conn] : it->second.connections) conn.e2eProtected = 1;
  };
  flag(an.data, DxQuad(c, VAFDEConnection::kData));
  flag(an.ports, DxQuad(c, VAFDEConnection::kPort));
  flag(an.runnables, DxQuad(c, VAFDEConnection::kRunnable));
  flag(an.components, DxJoin({c.a[0].Get(), c.b[0].Get()}));
}

// One connection path: its two ends on every level, across the ECU boundary where one end is a
// port of the ECU composition.
void DxWalkPath(Analysis& an, mr::objsrv::IObjectList* path, const DxRunnableUse& use,
                mr::objsrv::IElementAccess* access) {
  // Only the first and last port of the path matter; the ports it passes through in between leave
  // no trace in the analysis.
  const int n = DxCount(path);
  const auto start = DxItemAs<mr::objsrv::IPortInContext>(path, 1);
  const auto end = DxItemAs<mr::objsrv::IPortInContext>(path, n);
  if (!start || !end) return;
  ElementPtr ends[2][2];  // [end][context, port]
  ThrowIfFailed(start->GetContext(&ends[0][0]));
  ThrowIfFailed(start->GetPort(&ends[0][1]));
  ThrowIfFailed(end->GetContext(&ends[1][0]));
  ThrowIfFailed(end->GetPort(&ends[1][1]));
  if (!ends[0][0] || !ends[0][1] || !ends[1][0] || !ends[1][1]) return;
  VAFDEConnection c;
  for (int l = 0; l < 2; ++l) {
    c.a[l] = ends[0][l];
    c.b[l] = ends[1][l];
  }
  // Both lookups use find and return an empty list when nothing is recorded, because the index is
  // const here and operator[] would insert.
  const auto runnables = [&](IElement* context, IElement* port) {
    auto it = use.runnablesOfPort.find(DxJoin({context, port}));
    return it == use.runnablesOfPort.end() ? std::vector<ElementPtr>{} : it->second;
  };
  const auto accessed = [&](IElement* context, IElement* port, IElement* runnable) {
    auto it = use.accessedData.find(DxJoin({context, port, runnable}));
    return it == use.accessedData.end() ? std::vector<ElementPtr>{} : it->second;
  };
  // Gives the index of the end that belongs to the ECU composition, with the A end tested first,
  // or -1 for a path between two components inside the ECU.
  const int boundaryEnd = vmodel::TypeId(ends[0][0].Get()) == kind::kEcuSwComposition ? 0
                          : vmodel::TypeId(ends[1][0].Get()) == kind::kEcuSwComposition ? 1
                                                                                        : -1;
  if (boundaryEnd >= 0) {
    // The ECU composition's port leads to what its inner port's data mapping names.
    const int inner = 1 - boundaryEnd;
    IElement* prototype = ends[inner][0].Get();
    IElement* port = ends[inner][1].Get();
    auto mapped = use.mappedPairs.find(DxJoin({prototype, port}));
    // Without a data mapping on the inner port no signal links it to the outside, so the path is
    // left out altogether.
    if (mapped == use.mappedPairs.end() || mapped->second.empty()) return;
    c.direction = DxPortDirection(ends[boundaryEnd][1].Get());
    const bool sends = c.direction == kExchangeProvides;
    // The signal of the first mapping alone decides which outer element stands for the boundary.
    // The remaining mappings are still used for the data level below.
    const ElementPtr outer = BoundaryElementOfSignal(mapped->second.front().second.Get(), sends);
    if (!outer) return;
    an.boundaryElements.insert(DxKey(outer.Get()));
    (boundaryEnd == 0 ? c.a : c.b)[0] = outer;
    DxRecordLookups(an, c);
    DxStore(an.components, {c.a[0], c.b[0]}, c);
    DxStoreLevel(an, c, VAFDEConnection::kPort);
    for (const ElementPtr& r : runnables(prototype, port))
      for (const ElementPtr& d : accessed(prototype, port, r.Get()))
        for (const auto& [element, signal] : mapped->second) {
          if (!AreSameModelObjects(element.Get(), d.Get())) continue;
          // The copy fills the slots the outside cannot supply: the outer element stands in as
          // runnable and the signal as data. Left null, they would make DxStoreLevel drop the
          // connection at those levels.
          VAFDEConnection x = c;
          x.a[VAFDEConnection::kRunnable] = boundaryEnd == 0 ? outer : r;
          x.b[VAFDEConnection::kRunnable] = boundaryEnd == 0 ? r : outer;
          x.a[VAFDEConnection::kData] = boundaryEnd == 0 ? signal : d;
          x.b[VAFDEConnection::kData] = boundaryEnd == 0 ? d : signal;
          DxStoreLevel(an, x, VAFDEConnection::kRunnable);
          DxStoreLevel(an, x, VAFDEConnection::kData);
          DxStoreLevel(an, x, VAFDEConnection::kPort);
          DxMarkProtected(an, x, use);
          DxRecordLookups(an, x);
          DxAddIdentities(an, {d.Get(), r.Get(), signal.Get()});
        }
    DxAddIdentities(an, {ends[0][0].Get(), ends[0][1].Get(), ends[1][0].Get(), ends[1][1].Get(), prototype,
                         DxRef(prototype, Prop::ComponentType).Get()});
    return;
  }
  // This answer guards only the pairing of calibration parameters. The runnables' elements further
  // down are checked pair by pair in DxPairs.
  VARIANT_BOOL portsPair = VARIANT_FALSE;
  ThrowIfFailed(access->ArePortsCompatible(c.a[1].Get(), c.b[1].Get(), &portsPair));
  // Calibration ports carry no accesses: their parameters pair by name, in the direction of the
  // ports.
  const ElementPtr ifaceA = DxRef(c.a[1].Get(), Prop::PortInterface), ifaceB = DxRef(c.b[1].Get(), Prop::PortInterface);
  // Both lists are filled before anything is stored, because the direction of the port connection
  // is derived from them.
  std::vector<VAFDEConnection> parameters, pairs;
  if (portsPair != VARIANT_FALSE && ifaceA && ifaceB)
    for (const ElementPtr& p : vmodel::Children(ifaceA.Get(), kind::kParameterDataPrototype))
      for (const ElementPtr& q : vmodel::Children(ifaceB.Get(), kind::kParameterDataPrototype))
        if (vmodel::ShortName(p.Get()) == vmodel::ShortName(q.Get())) {
          VAFDEConnection x = c;
          x.a[VAFDEConnection::kData] = p;
          x.b[VAFDEConnection::kData] = q;
          x.direction = DxPortDirection(c.a[1].Get());
          parameters.push_back(x);
        }
  // The elements the runnables of the two ends exchange, each pair in the direction its access
  // points and events give.
  for (const ElementPtr& ra : runnables(c.a[0].Get(), c.a[1].Get()))
    for (const ElementPtr& da : accessed(c.a[0].Get(), c.a[1].Get(), ra.Get()))
      for (const ElementPtr& rb : runnables(c.b[0].Get(), c.b[1].Get()))
        for (const ElementPtr& db : accessed(c.b[0].Get(), c.b[1].Get(), rb.Get())) {
          if (!DxPairs(access, da.Get(), db.Get())) continue;
          VAFDEConnection x = c;
          x.a[VAFDEConnection::kRunnable] = ra;
          x.b[VAFDEConnection::kRunnable] = rb;
          x.a[VAFDEConnection::kData] = da;
          x.b[VAFDEConnection::kData] = db;
          // The direction has to be set before the pair is copied into the list: DxCommonDirection
          // and the indexes both read it from there.
          VAFDataExchangeAnalysisDoc::DetermineConnectionDirection(an, x);
          pairs.push_back(x);
        }
  // The ports' connection goes the way all that they exchange goes.
  c.direction = DxCommonDirection({&parameters, &pairs});
  // Comes after the common direction has been set, since the lookups and indexes take copies that
  // a later change would not reach.
  DxRecordLookups(an, c);
  DxStore(an.components, {c.a[0], c.b[0]}, c);
  DxStoreLevel(an, c, VAFDEConnection::kPort);
  // Parameters have no runnables, so they are stored at the data level only; the port level
  // already has the connection c.
  for (const VAFDEConnection& x : parameters) {
    DxStoreLevel(an, x, VAFDEConnection::kData);
    DxAddIdentities(an, {x.a[VAFDEConnection::kData].Get(), x.b[VAFDEConnection::kData].Get()});
  }
  for (const VAFDEConnection& x : pairs) {
    DxStoreLevel(an, x, VAFDEConnection::kRunnable);
    DxStoreLevel(an, x, VAFDEConnection::kData);
    // Files the pair under the same port key as c but with another identity, because its runnable
    // and data slots are filled. These extra connections are what gives a port row its runnable
    // pairs as children.
    DxStoreLevel(an, x, VAFDEConnection::kPort);
    DxMarkProtected(an, x, use);
    DxRecordLookups(an, x);
    DxAddIdentities(an, {x.a[VAFDEConnection::kRunnable].Get(), x.b[VAFDEConnection::kRunnable].Get(),
                         x.a[VAFDEConnection::kData].Get(), x.b[VAFDEConnection::kData].Get()});
  }
  DxAddIdentities(an, {c.a[0].Get(), c.a[1].Get(), c.b[0].Get(), c.b[1].Get(), ifaceA.Get(), ifaceB.Get()});
  for (const ElementPtr& e : {c.a[0], c.b[0]})
    if (vmodel::TypeId(e.Get()) == kind::kComponentPrototype) DxAddIdentities(an, {DxRef(e.Get(), Prop::ComponentType).Get()});
}

VAFDEModelRow DxRow(const ElementPtr& element, const ElementPtr& partner, const ElementPtr& owner, const VAFDEConnection& c) {
  VAFDEModelRow r;
  r.element = element;
  r.partner = partner;
  r.owner = owner;
  r.direction = c.direction;
  r.e2eProtected = c.e2eProtected;
  return r;
}

// Fills area 0 with component rows, 1 with runnable rows, 2 with port rows and 3 with data rows.
// Needs the finished indexes, as protection marks and directions are copied into the rows.
void DxBuildModels(Analysis& an) {
  const auto boundary = [&](const ElementPtr& e) { return an.boundaryElements.count(DxKey(e.Get())) > 0; };
  for (const auto& [key, entry] : an.components) {
    if (entry.connections.empty()) continue;
    const VAFDEConnection& c = entry.connections.begin()->second;
    const VAFDEModelRow child = DxRow(c.a[0], c.b[0], nullptr, c);
    // Rows are grouped by the A component: the first partner creates the row, and later ones only
    // add a child. A component with three partners thus has one row with three children, and its
    // direction is combined anew after each.
    auto [it, added] = an.area[0].try_emplace(DxKey(c.a[0].Get()), child);
    it->second.AddChild(child);
    it->second.CombineChildren();
  }
  // Runnables with their port pairs, ports with their runnable pairs, data with their port pairs.
  const struct {
    const Index* index;
    int level, childLevel;
  } areas[] = {{&an.runnables, VAFDEConnection::kRunnable, VAFDEConnection::kPort},
               {&an.ports, VAFDEConnection::kPort, VAFDEConnection::kRunnable},
               {&an.data, VAFDEConnection::kData, VAFDEConnection::kPort}};
  for (int i = 0; i < 3; ++i)
    for (const auto& [key, entry] : *areas[i].index) {
      if (entry.connections.empty() || entry.key.size() != 4) continue;
      const VAFDEConnection& f = entry.connections.begin()->second;
      // Beyond the ECU boundary there is no runnable or port worth showing, so the outer element
      // itself appears in these two areas. In the data area the signal stays visible as the
      // partner of the data element.
      const bool replace = areas[i].level != VAFDEConnection::kData;
      const ElementPtr element = replace && boundary(entry.key[0]) ? entry.key[0] : entry.key[1];
      const ElementPtr partner = replace && boundary(entry.key[2]) ? entry.key[2] : entry.key[3];
      // key[2] is the component of the B end; as the owner it supplies the name in the row's SWC
      // suffix.
      VAFDEModelRow parent = DxRow(element, partner, entry.key[2], f);
      for (const auto& [id, c] : entry.connections) {
        const int l = areas[i].childLevel;
        // The plain port connection has no runnables and adds no child to its port row; only the
        // pairs stored beside it do.
        if (!c.a[l] || !c.b[l]) continue;
        parent.AddChild(DxRow(boundary(entry.key[0]) ? entry.key[0] : c.a[l], boundary(entry.key[2]) ? entry.key[2] : c.b[l],
                              nullptr, c));
      }
      parent.CombineChildren();
      // The row keeps the key of its index entry, which is also the key in runnableKeys, portKeys
      // or dataKeys. RowsOfPairs depends on the three being equal.
      an.area[i + 1].emplace(key, std::move(parent));
    }
}

}  // namespace

// Covers all four levels of both ends and leaves out direction and protection, so two records that
// differ only in those are the same connection. Empty slots count too: a bare port connection
// differs from one with runnables.
QString VAFDEConnection::Identity() const {
  return DxJoin({a[0].Get(), a[1].Get(), a[2].Get(), a[3].Get(), b[0].Get(), b[1].Get(), b[2].Get(), b[3].Get()});
}

QString VAFDEModelRow::SuffixText() const {
  return owner ? QStringLiteral(" (SWC: %1)").arg(vmodel::ShortName(owner.Get())) : QString();
}

// A pair of element and partner appears once; on a repeat the first child stays, with its own
// direction and mark.
void VAFDEModelRow::AddChild(const VAFDEModelRow& row) {
  for (const VAFDEModelRow& c : children)
    if (AreSameModelObjects(c.element.Get(), row.element.Get()) && AreSameModelObjects(c.partner.Get(), row.partner.Get()))
      return;
  children.push_back(row);
}

void VAFDEModelRow::CombineChildren() {
  // A row without children keeps the direction and the mark it was created with.
  if (children.empty()) return;
  int d = kExchangeUndecided;
  e2eProtected = 0;
  for (const VAFDEModelRow& c : children) {
    if (d == kExchangeUndecided) d = c.direction;
    else if (c.direction != d) d = kExchangeBoth;
    // One protected child is enough to mark the row.
    if (c.e2eProtected) e2eProtected = 1;
  }
  direction = d;
}

const VAFDERunnableUses& VAFDataExchangeAnalysisDoc::Analysis::UsesOf(const ElementPtr (&end)[4]) const {
  // A static empty object lets the method return a reference even when nothing is recorded, so
  // callers need no null check.
  static const VAFDERunnableUses kNone;
  const auto it = runnableUses.find(DxJoin({end[VAFDEConnection::kElement].Get(), end[VAFDEConnection::kPort].Get(),
                                            end[VAFDEConnection::kRunnable].Get(), end[VAFDEConnection::kData].Get()}));
  return it == runnableUses.end() ? kNone : it->second;
}

namespace {

// A direction stepped toward a side: that side when it was the side or undecided, else both.
int DxStepToward(int direction, int side) {
  // Examples: undecided toward 1 gives 1, 1 toward 1 stays 1, and 0 toward 1 gives 2. From 2 no
  // step leads back to a single side.
  return direction == side || direction == kExchangeUndecided ? side : kExchangeBoth;
}

// What a data access point does with its data: 0 it reads (read access, receive points), 1 it
// writes (write access, send point); -1 unknown.
int DxDataAccessKind(IElement* point) {
  switch (DxInt(point, Prop::AccessContainer, -1)) {
    case 0:
    case 3:
    case 4: return 0;
    case 1:
    case 2: return 1;
    default: return -1;
  }
}

// An end's direction stepped by the kind of the port an access point uses: a requiring port
// toward 1, a providing one toward 0, any other makes it both.
int DxStepByPort(int direction, IElement* port) {
  switch (DxInt(port, Prop::Direction, -1)) {
    case 0: return DxStepToward(direction, kExchangeProvides);
    case 1: return DxStepToward(direction, kExchangeRequires);
    default: return kExchangeBoth;
  }
}

}  // namespace

void VAFDataExchangeAnalysisDoc::DetermineConnectionDirection(const Analysis& an, VAFDEConnection& c) {
  // Runnables are not required here, but element, port and data are. If one is missing on either
  // end, the connection keeps the direction it had.
  for (int l : {VAFDEConnection::kElement, VAFDEConnection::kPort, VAFDEConnection::kData})
    if (!c.a[l] || !c.b[l]) return;
  using U = VAFDERunnableUses;
  const U& a = an.UsesOf(c.a);
  const U& b = an.UsesOf(c.b);
  // Without access points on the A end only events can tell the direction; if none of them fits,
  // it stays unchanged.
  if (!a.Has(U::kAccessPoints)) {
    // The A end serves the operation, or is started by what the B end does.
    if (a.Has(U::kOperationInvokedEvents)) c.direction = kExchangeProvides;
    else if (b.HasReceivingEvents() || b.Has(U::kAccessPoints)) c.direction = kExchangeRequires;
    return;
  }
  int dA = kExchangeUndecided, dB = kExchangeUndecided;
  for (const ElementPtr& x : a.lists[U::kAccessPoints]) {
    if (!x) continue;
    if (!b.Has(U::kAccessPoints)) {
      // The B end serves the call of A, or is started by what A sends.
      if (b.Has(U::kOperationInvokedEvents)) c.direction = kExchangeRequires;
      else if (b.HasReceivingEvents()) c.direction = kExchangeProvides;
      continue;
    }
    for (const ElementPtr& y : b.lists[U::kAccessPoints]) {
      if (!y) continue;
      if (vmodel::TypeId(x.Get()) == kind::kDataAccessPoint && vmodel::TypeId(y.Get()) == kind::kDataAccessPoint) {
        // A reading end requires, a writing one provides; two that do the same say nothing.
        const int kx = DxDataAccessKind(x.Get()), ky = DxDataAccessKind(y.Get());
        // Worked case: A reads and B writes, so dA becomes 1, dB becomes 0 and the connection
        // requires. If a second pair has A writing and B reading, both step to 2, and equal ends
        // give "both".
        if (kx == ky) continue;
        if (kx >= 0) dA = DxStepToward(dA, kx == 0 ? kExchangeRequires : kExchangeProvides);
        if (ky >= 0) dB = DxStepToward(dB, ky == 0 ? kExchangeRequires : kExchangeProvides);
        continue;
      }
      // At least one of the two points is not a data access, such as a server call, so the
      // directions of the ports they use decide. A pair with an unknown port is passed over.
      const ElementPtr px = DxRef(x.Get(), Prop::AccessedPort), py = DxRef(y.Get(), Prop::AccessedPort);
      if (!px || !py) continue;
      dA = DxStepByPort(dA, px.Get());
      dB = DxStepByPort(dB, py.Get());
    }
    // Seen from the A end. dA and dB carry on across the A end's points, so the last evaluation
    // includes the earlier ones.
    c.direction = dA == dB ? kExchangeBoth : dA;
  }
}

// Returns false when the project, its composition or the model service is missing, and lets errors
// from the service through as exceptions. In both cases current_ stays as it was.
bool VAFDataExchangeAnalysisDoc::CollectData() {
  if (!project_ || vmodel::TypeId(project_.Get()) != kind::kEcuProject) return false;
  VWspReadAccess read;
  const ElementPtr composition = DxRef(project_.Get(), Prop::RootComposition);
  if (!composition) return false;
  ComPtr<mr::objsrv::IModelServiceAPI> service;
  GetModelServiceOf(project_.Get(), &service);
  ComPtr<mr::objsrv::IServiceModelAccess> model;
  if (service) ThrowIfFailed(service->GetModelAccess(&model));
  ComPtr<mr::objsrv::IElementAccess> access;
  ComPtr<mr::objsrv::IQueryAccess> query;
  if (model) {
    ThrowIfFailed(model->GetElementAccess(&access));
    ThrowIfFailed(model->GetQueryAccess(&query));
  }
  if (!access || !query) return false;
  // Everything goes into a new analysis: a failure leaves the shown one as it was.
  auto an = std::make_unique<Analysis>();
  DxRunnableUse use;
  DxWalkPrototypes(composition.Get(), use);
  // Must happen before the paths are walked, as DetermineConnectionDirection reads the uses from
  // the analysis. use.uses is not to be read after this; the other maps in use are still needed
  // below.
  an->runnableUses = std::move(use.uses);
  ComPtr<mr::objsrv::IObjectList> paths;
  // Stands outside the try block, so EndEvaluation runs only after a successful begin, and then
  // exactly once: in the handler on an exception, otherwise right after the block.
  ThrowIfFailed(service->BeginEvaluation(-1));
  try {
    DxCollectDataMappings(query.Get(), project_.Get(), use);
    DxCollectProtections(query.Get(), project_.Get(), use);
    ThrowIfFailed(query->GetConnectionPaths(composition.Get(), &paths));
  } catch (...) {
    service->EndEvaluation();
    throw;
  }
  service->EndEvaluation();
  for (int i = 1, n = DxCount(paths.Get()); i <= n; ++i)
    if (const auto path = DxItemAs<mr::objsrv::IObjectList>(paths.Get(), i)) DxWalkPath(*an, path.Get(), use, access.Get());
  DxBuildModels(*an);
  // Frees the previous analysis, so row pointers obtained from RowsOfPairs before this point are
  // no longer valid.
  current_ = std::move(an);
  return true;
}

bool VAFDataExchangeAnalysisDoc::HasIdentityText(const QString& text) const {
  return current_ && current_->identityTexts.count(text) > 0;
}

bool VAFDataExchangeAnalysisDoc::IsAnalysedObject(IElement* element) const {
  return element && HasIdentityText(DxKey(element));
}

bool VAFDataExchangeAnalysisDoc::IsBoundaryElement(IElement* element) const {
  return element && current_ && current_->boundaryElements.count(DxKey(element)) > 0;
}

// The pointers returned point into the current analysis and last until the next successful
// CollectData. Area 0 is refused because its rows are keyed by a single component and not by a
// pair.
std::vector<const VAFDEModelRow*> VAFDataExchangeAnalysisDoc::RowsOfPairs(int area, IElement* element,
                                                                        const std::vector<ElementPtr>& partners) const {
  std::vector<const VAFDEModelRow*> rows;
  if (!current_ || !element || area < 1 || area > 3) return rows;
  const auto& keys = area == 1 ? current_->runnableKeys : area == 2 ? current_->portKeys : current_->dataKeys;
  for (const ElementPtr& partner : partners) {
    auto k = keys.find(DxJoin({element, partner.Get()}));
    // The component pair is looked up in the order A, B. A partner with no exchange in that order
    // adds nothing.
    if (k == keys.end()) continue;
    for (const QString& key : k->second) {
      auto row = current_->area[area].find(key);
      if (row != current_->area[area].end()) rows.push_back(&row->second);
    }
  }
  return rows;
}

namespace {

// The result says whether an element was given, not whether it was found. The output stays
// untouched if nothing is recorded, and becomes null if the first component met is no component
// prototype, as with an element beyond the ECU boundary.
bool DxFirstMet(const std::map<QString, std::vector<ElementPtr>>& index, IElement* element, ElementPtr* out) {
  if (!element) return false;
  auto it = index.find(DxKey(element));
  if (it != index.end() && !it->second.empty() && out)
    *out = vmodel::TypeId(it->second.front().Get()) == kind::kComponentPrototype ? it->second.front() : nullptr;
  return true;
}

// The init value texts of a port's sender/receiver specifications of the data element: text ->
// the first specification with it.
void DxComSpecsByInitValue(IElement* port, IElement* data, std::map<QString, ElementPtr>& byText) {
  for (const ElementPtr& spec : vmodel::Children(port, kind::kSenderReceiverComSpec)) {
    const ElementPtr element = DxRef(spec.Get(), Prop::AccessedElement);
    if (!element || DxKey(element.Get()) != DxKey(data)) continue;
    const ElementPtr value = DxRef(spec.Get(), Prop::InitValue);
    if (!value) continue;
    QString text;
    ThrowIfFailed(GetValueSpecificationText(value.Get(), &text));
    // Specifications with the same init value text collapse into the first one, so the size of the
    // map counts distinct values.
    byText.try_emplace(text, spec);
  }
}

}  // namespace

bool VAFDataExchangeAnalysisDoc::GetComponentOfPort(IElement* port, ElementPtr* out) const {
  // Follows the convention of DxFirstMet when there is no analysis yet: true for a given port,
  // with the output left alone.
  if (!current_) return port != nullptr;
  return DxFirstMet(current_->componentsOfPort, port, out);
}

bool VAFDataExchangeAnalysisDoc::GetComponentOfRunnable(IElement* runnable, ElementPtr* out) const {
  if (!current_) return runnable != nullptr;
  return DxFirstMet(current_->componentsOfRunnable, runnable, out);
}

void VAFDataExchangeAnalysisDoc::GetPortOfData(IElement* group, ElementPtr* port) const {
  if (!current_ || !group || !port) return;
  auto it = current_->portOfData.find(DxKey(group));
  if (it != current_->portOfData.end()) *port = it->second;
}

// Expects the providing element first, the order in which DxRecordLookups files the pairs;
// direction then selects the connections to use. A specification is returned only if the init
// values agree.
ElementPtr VAFDataExchangeAnalysisDoc::FindComSpecOfExchangedData(IElement* first, IElement* second, int direction) const {
  if (!current_ || !first || !second) return nullptr;
  auto it = current_->directedDataConnections.find(DxJoin({first, second}));
  if (it == current_->directedDataConnections.end()) return nullptr;
  std::map<QString, ElementPtr> receiving, sending;
  for (const VAFDEConnection& c : it->second) {
    bool complete = true;
    for (int l : {VAFDEConnection::kElement, VAFDEConnection::kPort, VAFDEConnection::kData})
      complete = complete && c.a[l] && c.b[l];
    if (!complete || c.direction != direction) continue;
    // The receiving side is the far one: B when A provides, A otherwise.
    const auto& nearSide = direction == kExchangeProvides ? c.a : c.b;
    const auto& farSide = direction == kExchangeProvides ? c.b : c.a;
    DxComSpecsByInitValue(farSide[VAFDEConnection::kPort].Get(), farSide[VAFDEConnection::kData].Get(), receiving);
    // The sending side is just a fallback, so it is read only while no receiving specification has
    // turned up. Two distinct texts already prove a difference, so collecting stops there.
    if (receiving.empty() && sending.size() < 2)
      DxComSpecsByInitValue(nearSide[VAFDEConnection::kPort].Get(), nearSide[VAFDEConnection::kData].Get(), sending);
  }
  const std::map<QString, ElementPtr>& chosen = !receiving.empty() ? receiving : sending;
  ElementPtr found;
  for (const auto& [text, spec] : chosen) {
    // Specifications without a value text have no say. With the texts "0" and "" the one for "0"
    // is returned; with "0" and "5" the answer is null.
    if (text.isEmpty()) continue;
    if (found) return nullptr;  // the init values differ
    found = spec;
  }
  return found;
}

// Uses the same two tables as the collection, so a kind added to either of them is recognised here
// without a further change.
bool IsRunnableUseKind(int typeId) {
  for (int k : kDxAccessPoints)
    if (k == typeId) return true;
  for (const auto& e : kDxEvents)
    if (e.kind == typeId) return true;
  return false;
}

bool IsServerPort(IElement* port) {
  // The fallback of -1 keeps a port whose direction cannot be read from passing as a providing
  // one, since the code for that is 0.
  if (!port || DxInt(port, Prop::Direction, -1) != 0) return false;
  const ElementPtr iface = DxRef(port, Prop::PortInterface);
  return iface && DxInt(iface.Get(), Prop::InterfaceKind, 0) == 2;
}

// Null comes back only for a null signal. If the service, the model or a matching ECU is missing,
// the signal itself stands for the outside, so the boundary end still has an element to show.
ElementPtr BoundaryElementOfSignal(IElement* signal, bool sends) {
  if (!signal) return nullptr;
  ComPtr<mr::objsrv::IModelService> service = vmodel::ServiceOf(signal);
  ComPtr<mr::objsrv::IModel> model;
  if (!service || FAILED(service->GetModel(&model)) || !model) return signal;
  ComPtr<mr::objsrv::ICollection> ecus;
  ThrowIfFailed(model->GetElementsOfKind(kind::kEcuInstance, &ecus));
  // The partner ECU: the first one whose ports take the other direction of the signal.
  const int wanted = sends ? mr::objsrv::kReceived : mr::objsrv::kTransmitted;
  for (const ElementPtr& ecu : vmodel::Items(ecus.Get())) {
    QList<mr::objsrv::SignalTransmission> transmissions;
    ThrowIfFailed(service->GetSignalTransmissions(signal, ecu.Get(), &transmissions));
    for (const mr::objsrv::SignalTransmission& t : transmissions)
      if (t.directions & wanted) return ecu;
  }
  return signal;
}
