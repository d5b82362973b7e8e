#pragma once
// The process-wide registry of the documents' sheet models, by document kind and edited object's
// key: a model stays registered while a document uses it, then stays cached (at most 20 idle
// ones, the oldest trimmed first) so that reopening an editor shows the same diagram.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include <QString>

#include "core/object/ref_count.h"

class VGraphicSheetModel;

// A counted handle over one sheet model; destroying it leaves the model to the cache.
class VGraphicSheetModelRef : public VIRefCount {
 public:
  explicit VGraphicSheetModelRef(VGraphicSheetModel* model) : model_(model) {}
  VGraphicSheetModel* GetModel() const { return model_; }

 private:
  VGraphicSheetModel* model_;
};

class VGraphicSheetModelRegistry {
 public:
  static constexpr std::size_t kCacheLimit = 20;
  static VGraphicSheetModelRegistry& Instance();
  ~VGraphicSheetModelRegistry();

  // The model of (kind, key), made on demand; null for a kind without name.
  VGraphicSheetModel* GetModel(int kind, const QString& key);
  // One user more: -1 for a kind without name, else a positive value.
  int Acquire(int kind, const QString& key);
  // One user less: -1 for a kind without name or a name not in use, else the handle's count.
  int Release(int kind, const QString& key);
  // The number of users; 0 for a kind without name or a name not in use.
  int GetUseCount(int kind, const QString& key) const;
  // Destroys every cached model (the workspace closes its editors first).
  void ClearCache();

  // The clock of the cache's time stamps (milliseconds, wrapping at 32 bits); tests set their own.
  using TickSource = std::function<std::uint32_t()>;
  void SetTickSource(TickSource ticks) { ticks_ = std::move(ticks); }
  std::size_t CacheSize() const { return cache_.size(); }

 private:
  struct Cached {
    std::unique_ptr<VGraphicSheetModel> model;
    std::uint32_t stamp = 0;
  };
  static QString Name(int kind, const QString& key);
  std::uint32_t Now() const;
  void Trim();
  VGraphicSheetModel* EnterInUse(const QString& name);
  std::map<QString, VSmartPtr<VGraphicSheetModelRef>> inUse_;
  std::map<QString, Cached> cache_;
  TickSource ticks_;
};
