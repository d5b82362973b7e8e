#pragma once
// The diagram model base that does not depend on the kind of diagram: the registry of graphic
// components kept in step with the symbols, the version manager, the owning design object
// whose stream it loads and saves, the minimum size, read-only handling and the change handler.
// The subclass writes and reads the diagram itself (Serialize).
#include <memory>

#include "graphics/diagram/graphic_model.h"

class VCommonGraphicModel : public mr::canvas::CanvasModel, public VIGraphicModel {
 public:
  explicit VCommonGraphicModel(std::int32_t programVersion);
  ~VCommonGraphicModel() override;

  // Makes the version manager and the registry when missing, then unbinds every component.
  void Initialize();
  void Reset() override {}
  int IsModified() override { return CanvasModel::IsModified() ? 1 : 0; }
  int Load() override;
  int Save(VBlock* target = nullptr) override;
  std::int32_t GetStoredVersion() override { return versions_ ? versions_->GetStoredVersion() : programVersion_; }
  VSmartPtr<VBlock> GetOwner() override { return owner_; }
  void SetOwner(const VSmartPtr<VObject>& owner) override { owner_ = dynamic_cast<VBlock*>(owner.Get()); }
  // 0 nothing; 2 refresh the texts, 3 re-apply the design objects (of the component under the
  // first key, or of all when both keys are empty); 4 take over the owner's read-only state; any
  // other kind the general change with kind - 3.
  void Update(int kind, const QString& firstKey, const QString& secondKey) override;
  VSmartPtr<VIGraphicComponent> FindGraphicComponent(const QString& key) override;
  void CollectBlocks(std::vector<VSmartPtr<VIGraphicComponent>>*) override {}
  void CollectPorts(std::vector<VSmartPtr<VIGraphicComponent>>*) override {}
  void CollectConnections(std::vector<VSmartPtr<VIGraphicComponent>>*) override {}
  const std::vector<mr::canvas::CanvasObserver*>& GetObservers() override { return Observers(); }
  VModelComponentManager* GetComponentManager() override { return components_.get(); }
  VVersionManager* GetVersionManager() override { return versions_.get(); }
  void SetRescaleOnResize(int on) override { rearrange_ = on; }
  QSize GetExtent() override;

  int GetLoadState() const { return loadState_; }
  // Takes the symbol out of the model and deletes it; 0 when it is not a child.
  int RemoveComponent(mr::canvas::Component* symbol);
  // Adding and removing symbols leave a read-only diagram unmodified.
  bool RemoveSymbolAt(std::size_t index) override;
  void SetCanvasSize(QSize size) override;
  // The extent kept from before the last size change while rearranging.
  QRect GetPreviousExtent() const { return previousExtent_; }

  // Writes (out set) or reads (in set) the diagram; the subclass's form. A failed read sets
  // the load state to 5 (read error).
  virtual void Serialize(QByteArray* out, const QByteArray* in) {}

 protected:
  virtual int OnDiagramChange(int kind) { return 1; }
  virtual std::unique_ptr<VVersionManager> MakeVersionManager(std::int32_t programVersion) { return nullptr; }
  virtual std::unique_ptr<VModelComponentManager> MakeComponentManager() { return nullptr; }
  // The subclass's change hook, then every observer is told.
  virtual void GeneralChange(int kind);
  virtual void RefreshTextsByKey(const QString& firstKey, const QString& secondKey);
  virtual void ApplyDesignObjectsByKey(const QString& firstKey, const QString& secondKey);
  virtual void TakeOverReadOnly();
  void OnSymbolAdded(mr::canvas::Component* c) override;
  void OnSymbolRemoved(mr::canvas::Component* c) override;
  void SetLoadState(int state) { loadState_ = state; }
  int reentryGuard_ = 0;

 private:
  int loadState_ = 0;
  std::unique_ptr<VVersionManager> versions_;
  std::unique_ptr<VModelComponentManager> components_;
  int rearrange_ = 0;
  VSmartPtr<VBlock> owner_;
  std::int32_t programVersion_;
  QRect previousExtent_;
};
