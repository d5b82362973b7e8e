/*
 * Keeps the components of a diagram reachable by key, in insertion order, and in the model's
 * registry by kind as well. The list holds the entries and the hash index holds iterators into it,
 * so a change has to reach both. The model registry offers a component to all_ first and fills the
 * kind maps only once the key was accepted there. Removal runs the other way round, because the
 * kind is read from the entry still in all_. The base class removes through the virtual
 * RemoveByKey, which keeps the kind maps in step.
 */
#include "graphics/diagram/component_manager.h"

#include "graphics/diagram/topology_components.h"

// ---- map ----

bool VGraphicComponentMap::Insert(const QString& key, const VSmartPtr<VIGraphicComponent>& c) {
  // One lookup both tests the key and reserves its slot; the slot's iterator is blank until the
  // entry stands at the end of the list. List iterators survive insertions and the erasure of
  // other entries, which is what lets the index keep them.
  auto [it, added] = index_.try_emplace(key);
  if (!added) return false;
  list_.emplace_back(key, c);
  it->second = std::prev(list_.end());
  return true;
}

int VGraphicComponentMap::Erase(const QString& key) {
  auto it = index_.find(key);
  if (it == index_.end()) return 0;
  // The entry's reference goes last: the component may hold the key being erased.
  VSmartPtr<VIGraphicComponent> keep = it->second->second;
  // The list entry goes first because its iterator is read from the index slot that the next line
  // destroys.
  list_.erase(it->second);
  index_.erase(it);
  return 1;
}

VSmartPtr<VIGraphicComponent> VGraphicComponentMap::Find(const QString& key) const {
  auto it = index_.find(key);
  return it == index_.end() ? nullptr : it->second->second;
}

void VGraphicComponentMap::Clear() {
  index_.clear();
  list_.clear();
}

void VGraphicComponentMap::CopyInto(VGraphicComponentMap* target) const {
  for (const Entry& e : list_) target->Insert(e.first, e.second);
}

// ---- base registry ----

bool VComponentManager::Add(const VSmartPtr<VIGraphicComponent>& c) { return c && all_.Insert(c->GetKey(), c); }

bool VComponentManager::AddAll(const std::vector<VSmartPtr<VIGraphicComponent>>& list) {
  // With the key of A taken and B and C new, A is passed over, B is inserted and C is not tried.
  for (const auto& c : list)
    if (Add(c)) return true;
  return false;
}

bool VComponentManager::Remove(const VIGraphicComponent* c) {
  if (!c) return false;
  const QString stored = c->GetStoredKey();
  const QString current = c->GetKey();
  if (RemoveByKey(current)) return true;
  // A component may be registered under the empty key, so an empty stored key must not be used
  // here: it could remove a different component.
  return !stored.isEmpty() && RemoveByKey(stored);
}

bool VComponentManager::RemoveAll(const QStringList& keys) {
  for (const QString& k : keys)
    if (RemoveByKey(k)) return true;
  return false;
}

bool VComponentManager::AddWithKey(const QString& key, const VSmartPtr<VIGraphicComponent>& c) {
  return c && !key.isEmpty() && all_.Insert(key, c);
}

// ---- model registry ----

namespace {
// The map of a kind; -1 for kinds kept in the map of all components only.
int KindMapOf(int kind) {
  // Indexed by kind, whose order differs from VComponentMapId: kind 2 gives kConnectionMap (3) and
  // kind 5 gives kClusterMap (4). kFreeInterfaceMap has no kind of its own.
  static constexpr int kMaps[] = {kBlockMap, kInterfaceMap, kConnectionMap, kNetworkEcuMap, kNetworkNodeMap,
                                  kClusterMap, kTopologyEcuMap, kDeviceMap, kPinMap, kPinConnectorMap};
  return kind >= 0 && kind <= 9 ? kMaps[kind] : -1;
}
}  // namespace

bool IsFreeInterface(const VIGraphicComponent* c) {
  if (!c || c->GetKind() != 1) return false;
  auto port = CreateGraphicComponentForSymbol(c->GetSymbol()).DynamicCast<VGraphicInterface>();
  if (!port) return false;
  if (port->GetOwningBlock()) return false;
  return !dynamic_cast<VBlockComponent*>(port->Port()->ParentComponent());
}

void VModelComponentManager::Clear() {
  VComponentManager::Clear();
  for (auto& m : maps_) m.Clear();
}

void VModelComponentManager::Reserve(std::size_t n) {
  all_.Reserve(n);
}

void VModelComponentManager::RegisterInKindMap(const QString& key, const VIGraphicComponent* c) {
  const int map = KindMapOf(c->GetKind());
  if (map < 0) return;
  // The kind maps hold handles of their own on the same symbol (the symbols of sequence views
  // and topologies get theirs by kind).
  VSmartPtr<VIGraphicComponent> fresh = CreateGraphicComponentForSymbol(c->GetSymbol());
  if (!fresh) fresh = CreateTopologyComponent(c->GetSymbol(), c->GetKind());
  maps_[map].Insert(key, fresh);
  if (map == kInterfaceMap && IsFreeInterface(c))
    maps_[kFreeInterfaceMap].Insert(key, CreateGraphicComponentForSymbol(c->GetSymbol()));
}

void VModelComponentManager::UnregisterFromKindMap(const QString& key, int kind) {
  const int map = KindMapOf(kind);
  if (map < 0) return;
  maps_[map].Erase(key);
  // Erasing an absent key does nothing, so the port need not have been free when it was
  // registered.
  if (map == kInterfaceMap) maps_[kFreeInterfaceMap].Erase(key);
}

bool VModelComponentManager::Add(const VSmartPtr<VIGraphicComponent>& c) {
  if (!c) return false;
  const QString key = c->GetKey();
  if (!all_.Insert(key, c)) return false;
  RegisterInKindMap(key, c.Get());
  return true;
}

bool VModelComponentManager::AddWithKey(const QString& key, const VSmartPtr<VIGraphicComponent>& c) {
  if (!c || key.isEmpty() || !all_.Insert(key, c)) return false;
  RegisterInKindMap(key, c.Get());
  return true;
}

bool VModelComponentManager::RemoveByKey(const QString& key) {
  const VSmartPtr<VIGraphicComponent> c = all_.Find(key);
  if (!c) return false;
  UnregisterFromKindMap(key, c->GetKind());
  return all_.Erase(key) == 1;
}

bool VModelComponentManager::Remove(const VIGraphicComponent* c) {
  if (VComponentManager::Remove(c)) return true;
  // A symbol re-keyed behind the registry's back must not stay registered once it is gone.
  const mr::canvas::Component* symbol = c ? c->GetSymbol() : nullptr;
  if (!symbol) return false;
  // The scan is linear and runs only after both keys failed. RemoveByKey gets a copy of the key
  // because the entry holding it is erased, and returning at once avoids stepping on from that
  // entry.
  for (const auto& [key, registered] : all_)
    if (registered->GetSymbol() == symbol) return RemoveByKey(QString(key));
  return false;
}

const VGraphicComponentMap& VModelComponentManager::GetMap(int kind) const {
  const int map = KindMapOf(kind);
  return map < 0 ? all_ : maps_[map];
}

VSmartPtr<VIGraphicComponent> VModelComponentManager::GetSingleBlock() const {
  return maps_[kBlockMap].size() == 1 ? maps_[kBlockMap].begin()->second : nullptr;
}
