#pragma once
// The registry of the graphic components of a diagram: one map of all components by key and,
// in the model's form, one map per kind (blocks, ports, free ports, connections and the
// topology kinds), so that all components of one kind are reached without a scan.
#include <list>
#include <unordered_map>
#include <vector>

#include <QStringList>

#include "graphics/diagram/graphic_component.h"

// Keys to components: unique keys compared as case-sensitive texts; walked in the order of
// insertion. Every entry holds one reference on its component. The index hashes with the
// library's text hash: keys of one diagram differ mostly in their digits, which HashGraphicKey
// folds onto a few hundred values, so thousands of keys would share a bucket.
class VGraphicComponentMap {
 public:
  using Entry = std::pair<QString, VSmartPtr<VIGraphicComponent>>;
  using List = std::list<Entry>;
  using const_iterator = List::const_iterator;

  // False (the present entry kept) when the key is present.
  bool Insert(const QString& key, const VSmartPtr<VIGraphicComponent>& c);
  // The number of entries erased (0 or 1).
  int Erase(const QString& key);
  VSmartPtr<VIGraphicComponent> Find(const QString& key) const;
  bool Contains(const QString& key) const { return index_.count(key) != 0; }
  void Clear();
  void Reserve(std::size_t n) { index_.reserve(n); }
  std::size_t size() const { return list_.size(); }
  bool empty() const { return list_.empty(); }
  const_iterator begin() const { return list_.begin(); }
  const_iterator end() const { return list_.end(); }
  // Inserts every entry into the target (keys present there keep their entry).
  void CopyInto(VGraphicComponentMap* target) const;

 private:
  List list_;
  std::unordered_map<QString, List::iterator> index_;
};

class VIComponentManager {
 public:
  virtual ~VIComponentManager() = default;
  virtual void Clear() = 0;
  // Registers a non-null component under its GetKey (also an empty one); false when the key is
  // taken.
  virtual bool Add(const VSmartPtr<VIGraphicComponent>& c) = 0;
  // Adds the components in order and stops after the first one inserted.
  virtual bool AddAll(const std::vector<VSmartPtr<VIGraphicComponent>>& list) = 0;
  // By the current key, else by the key stored before (a connector's key follows its ports).
  virtual bool Remove(const VIGraphicComponent* c) = 0;
  virtual bool RemoveByKey(const QString& key) = 0;
  // Removes the keys in order and stops after the first one that removed an entry.
  virtual bool RemoveAll(const QStringList& keys) = 0;
  virtual bool Contains(const QString& key) const = 0;
  virtual VSmartPtr<VIGraphicComponent> Find(const QString& key) const = 0;
  virtual VSmartPtr<VIGraphicComponent> PassThrough(const VSmartPtr<VIGraphicComponent>& v) const = 0;
  virtual const VGraphicComponentMap& GetMap(int kind) const = 0;
  // False for a null component or an empty key.
  virtual bool AddWithKey(const QString& key, const VSmartPtr<VIGraphicComponent>& c) = 0;
};

class VComponentManager : public VIComponentManager {
 public:
  void Clear() override { all_.Clear(); }
  bool Add(const VSmartPtr<VIGraphicComponent>& c) override;
  bool AddAll(const std::vector<VSmartPtr<VIGraphicComponent>>& list) override;
  bool Remove(const VIGraphicComponent* c) override;
  bool RemoveByKey(const QString& key) override { return all_.Erase(key) == 1; }
  bool RemoveAll(const QStringList& keys) override;
  bool Contains(const QString& key) const override { return all_.Contains(key); }
  VSmartPtr<VIGraphicComponent> Find(const QString& key) const override { return all_.Find(key); }
  VSmartPtr<VIGraphicComponent> PassThrough(const VSmartPtr<VIGraphicComponent>& v) const override { return v; }
  const VGraphicComponentMap& GetMap(int) const override { return all_; }
  bool AddWithKey(const QString& key, const VSmartPtr<VIGraphicComponent>& c) override;
  const VGraphicComponentMap& All() const { return all_; }

 protected:
  VGraphicComponentMap all_;
};

// The kind maps of the model's registry, in their order.
enum VComponentMapId {
  kBlockMap, kInterfaceMap, kFreeInterfaceMap, kConnectionMap, kClusterMap, kNetworkEcuMap, kNetworkNodeMap,
  kTopologyEcuMap, kDeviceMap, kPinMap, kPinConnectorMap, kComponentMapCount,
};

class VModelComponentManager : public VComponentManager {
 public:
  void Clear() override;
  bool Add(const VSmartPtr<VIGraphicComponent>& c) override;
  bool Remove(const VIGraphicComponent* c) override;
  bool RemoveByKey(const QString& key) override;
  // Kinds 0-9 their map; any other the map of all components.
  const VGraphicComponentMap& GetMap(int kind) const override;
  bool AddWithKey(const QString& key, const VSmartPtr<VIGraphicComponent>& c) override;

  void CopyBlocks(VGraphicComponentMap* target) const { maps_[kBlockMap].CopyInto(target); }
  void CopyFreeInterfaces(VGraphicComponentMap* target) const { maps_[kFreeInterfaceMap].CopyInto(target); }
  void CopyConnections(VGraphicComponentMap* target) const { maps_[kConnectionMap].CopyInto(target); }
  // The one block of a diagram holding exactly one.
  VSmartPtr<VIGraphicComponent> GetSingleBlock() const;
  const VGraphicComponentMap& Blocks() const { return maps_[kBlockMap]; }
  const VGraphicComponentMap& Ports() const { return maps_[kInterfaceMap]; }
  const VGraphicComponentMap& FreeInterfaces() const { return maps_[kFreeInterfaceMap]; }
  const VGraphicComponentMap& Connections() const { return maps_[kConnectionMap]; }
  // Room for n components (a diagram about to be filled).
  void Reserve(std::size_t n);

 private:
  void RegisterInKindMap(const QString& key, const VIGraphicComponent* c);
  void UnregisterFromKindMap(const QString& key, int kind);
  VGraphicComponentMap maps_[kComponentMapCount];
};

// A port that has no owning block and whose parent symbol is not a block (checked when it is
// registered).
bool IsFreeInterface(const VIGraphicComponent* c);
