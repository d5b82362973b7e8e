/*
 * Keeps one sheet model per document kind and edited object in two maps under the same name:
 * cache_ owns the models, inUse_ holds counted handles that only point at them. A name enters
 * inUse_ through GetModel or Acquire and leaves it when Release brings the count back to the
 * registry's own reference. The model then stays in cache_ until Trim or ClearCache drops it. A
 * name in use needs its cache entry, which is why Trim passes over such names.
 */
#include "graphics/diagram/sheet_model_registry.h"

#include <QElapsedTimer>

#include "graphics/diagram/app_data.h"
#include "graphics/diagram/sheet_model.h"

VGraphicSheetModelRegistry& VGraphicSheetModelRegistry::Instance() {
  static VGraphicSheetModelRegistry registry;
  return registry;
}

VGraphicSheetModelRegistry::~VGraphicSheetModelRegistry() {
  inUse_.clear();
  // The cached models are not destroyed at exit: their diagrams may refer to objects that are
  // already gone.
  for (auto& [name, c] : cache_) (void)c.model.release();
}

// Type name and key are joined without a separator, and an empty key is replaced by
// docType_Undefined. An empty result means the kind has no name, which the callers refuse.
QString VGraphicSheetModelRegistry::Name(int kind, const QString& key) {
  const QString type = GetGraphicDocTypeName(kind);
  if (type.isEmpty()) return {};
  return type + (key.isEmpty() ? QStringLiteral("docType_Undefined") : key);
}

std::uint32_t VGraphicSheetModelRegistry::Now() const {
  if (ticks_) return ticks_();
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return static_cast<std::uint32_t>(clock.elapsed());
}

void VGraphicSheetModelRegistry::Trim() {
  // Idle entries go until 20 are left or only names in use remain: with 23 cached and 2 in use,
  // three go.
  while (cache_.size() > kCacheLimit && inUse_.size() < cache_.size()) {
    auto oldest = cache_.end();
    for (auto it = cache_.begin(); it != cache_.end(); ++it) {
      if (inUse_.count(it->first)) continue;
      if (oldest == cache_.end() || it->second.stamp < oldest->second.stamp) oldest = it;  // ties: the name first
    }
    if (oldest == cache_.end()) return;
    cache_.erase(oldest);
  }
}

VGraphicSheetModel* VGraphicSheetModelRegistry::EnterInUse(const QString& name) {
  auto cached = cache_.find(name);
  if (cached == cache_.end()) {
    Trim();
    cached = cache_.emplace(name, Cached{std::make_unique<VGraphicSheetModel>(), Now()}).first;
  }
  inUse_[name] = VSmartPtr<VGraphicSheetModelRef>(new VGraphicSheetModelRef(cached->second.model.get()));
  return cached->second.model.get();
}

VGraphicSheetModel* VGraphicSheetModelRegistry::GetModel(int kind, const QString& key) {
  const QString name = Name(kind, key);
  if (name.isEmpty()) return nullptr;
  if (auto it = inUse_.find(name); it != inUse_.end()) {
    auto cached = cache_.find(name);
    if (cached == cache_.end()) return nullptr;
    cached->second.stamp = Now();
    return it->second->GetModel();
  }
  return EnterInUse(name);
}

// The registry's own handle counts as one, so the first user gets 2 and the second 3.
int VGraphicSheetModelRegistry::Acquire(int kind, const QString& key) {
  const QString name = Name(kind, key);
  if (name.isEmpty()) return -1;
  if (auto it = inUse_.find(name); it != inUse_.end()) {
    it->second->AddCount();
    return it->second->GetCount();
  }
  if (cache_.count(name)) Trim();
  EnterInUse(name);
  VGraphicSheetModelRef* ref = inUse_[name].Get();
  ref->AddCount();
  return ref->GetCount();
}

int VGraphicSheetModelRegistry::Release(int kind, const QString& key) {
  const QString name = Name(kind, key);
  if (name.isEmpty()) return -1;
  auto it = inUse_.find(name);
  if (it == inUse_.end()) return -1;
  VGraphicSheetModelRef* ref = it->second.Get();
  if (ref->GetCount() <= 1) return ref->GetCount();  // only the registry's own: nothing to release
  ref->ReleaseCount();
  const int count = ref->GetCount();
  // Only the registry's reference is left: the name is idle again and Trim may drop its model.
  if (count == 1) inUse_.erase(it);
  return count;
}

int VGraphicSheetModelRegistry::GetUseCount(int kind, const QString& key) const {
  const QString name = Name(kind, key);
  if (name.isEmpty()) return 0;
  auto it = inUse_.find(name);
  return it == inUse_.end() ? 0 : it->second->GetCount() - 1;
}

// The handles go first because they point at the cached models.
void VGraphicSheetModelRegistry::ClearCache() {
  inUse_.clear();
  cache_.clear();
}
