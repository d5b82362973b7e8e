#pragma once
// The diagram of one sheet: the graphic components that give symbols their roles, the registers
// of components by key, the version manager of the stored diagram, and the diagram model with
// its stream (docs/diagram-stream.md).
#include <functional>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/object/ref_count.h"
#include "graphics/canvas/canvas_model.h"
#include "graphics/diagram/design_object.h"
#include "graphics/diagram/graphic_keys.h"
#include "graphics/diagram/symbols.h"

// A counted handle that gives one symbol its role: kind -1 none, 0 block, 1 port, 2 connection.
class VIGraphicComponent : public VIRefCount {
 public:
  virtual int GetKind() const = 0;
  virtual QString GetKey() const = 0;
  virtual mr::canvas::Component* GetSymbol() const = 0;
  // Makes sure the symbol has the property sets of its kind.
  virtual void EnsureProperties() {}
};

class VGraphicComponent : public VIGraphicComponent {
 public:
  VGraphicComponent(mr::canvas::Component* symbol, int kind) : symbol_(symbol), kind_(kind) {}
  int GetKind() const override { return kind_; }
  QString GetKey() const override { return {}; }
  mr::canvas::Component* GetSymbol() const override { return symbol_; }

 protected:
  mr::canvas::Component* symbol_;
  int kind_;
};

class VGraphicBlock : public VGraphicComponent {
 public:
  explicit VGraphicBlock(VBlockComponent* s) : VGraphicComponent(s, 0) {}
  QString GetKey() const override { return Block()->GetKey(); }
  VBlockComponent* Block() const { return static_cast<VBlockComponent*>(symbol_); }
};

class VGraphicInterface : public VGraphicComponent {
 public:
  explicit VGraphicInterface(VInterfaceComponent* s) : VGraphicComponent(s, 1) {}
  QString GetKey() const override { return Port()->GetKey(); }
  VInterfaceComponent* Port() const { return static_cast<VInterfaceComponent*>(symbol_); }
  void EnsureProperties() override { Port()->EnsureProperties(); }
};

class VGraphicConnection : public VGraphicComponent {
 public:
  explicit VGraphicConnection(VConnectionComponent* s) : VGraphicComponent(s, 2) {}
  QString GetKey() const override { return Connection()->GetKey(); }
  VConnectionComponent* Connection() const { return static_cast<VConnectionComponent*>(symbol_); }
};

// A new graphic component of the class matching the symbol's; null for other symbols.
VSmartPtr<VIGraphicComponent> CreateGraphicComponentForSymbol(mr::canvas::Component* symbol);

// Registers of graphic components by key: all, blocks, ports, connections; iterated in the order
// they were registered, looked up through HashGraphicKey.
class VModelComponentManager {
 public:
  using List = std::list<VSmartPtr<VIGraphicComponent>>;
  VSmartPtr<VIGraphicComponent> Find(const QString& key) const;
  // False when the key is taken (an empty key is not registered but not refused).
  bool Add(const VSmartPtr<VIGraphicComponent>& c);
  void Remove(const VIGraphicComponent* c);
  void Remove(const QString& key);
  void Clear();
  VSmartPtr<VIGraphicComponent> GetSingleBlock() const;
  const List& All() const { return all_.list; }
  const List& Blocks() const { return kinds_[0].list; }
  const List& Ports() const { return kinds_[1].list; }
  const List& Connections() const { return kinds_[2].list; }
  // The component registered for the symbol, or null.
  VSmartPtr<VIGraphicComponent> FindBySymbol(const mr::canvas::Component* symbol) const;

 private:
  struct Register {
    List list;
    std::unordered_map<QString, List::iterator, VGraphicKeyHash> index;
    bool Insert(const VSmartPtr<VIGraphicComponent>& c, const QString& key);
    void Erase(const QString& key);
  };
  Register all_;
  Register kinds_[3];
  std::unordered_map<const mr::canvas::Component*, VIGraphicComponent*> bySymbol_;
};

class VGraphicModel;

// The version of the stored diagram and the decisions made on it.
class VGraphicVersionManager {
 public:
  static constexpr std::int32_t kProgramVersion = 213;
  static constexpr std::int32_t kReadAsCurrent = 340;
  // 1 when the owner's stored version may be read (the first 4 bytes of its stream as peek).
  int CheckVersion(VBlock* owner) const;
  int CheckPeekedVersion(VBlock* owner, std::int32_t peek) const;
  int CheckChildVersions(VBlock* owner) const;
  // Sets the stored version from the peeked one and copies the owner's stream; 1 when any byte was.
  int ReadStream(VBlock* owner, QByteArray* bytes);
  // The stored version for a peeked one: the program's for 0, 92 for 1 to 92, else the peeked.
  void SetStoredFromPeek(std::int32_t peek);
  static std::int32_t Peek(const QByteArray& bytes);
  int WriteStream(VBlock* owner, const QByteArray& bytes) { return owner ? owner->WriteDiagramStream(bytes) : 0; }
  std::int32_t GetStoredVersion() const { return stored_; }
  void SetStoredVersion(std::int32_t v) { stored_ = v; }

 private:
  std::int32_t stored_ = kProgramVersion;
};

class VIGraphicModel {
 public:
  virtual ~VIGraphicModel() = default;
  virtual void Reset() = 0;
  virtual int IsModified() = 0;
  virtual int Load() = 0;
  virtual int Save(VBlock* target = nullptr) = 0;
  virtual std::int32_t GetStoredVersion() = 0;
  virtual VSmartPtr<VBlock> GetOwner() = 0;
  virtual void SetOwner(const VSmartPtr<VObject>& owner) = 0;
  virtual void Update(int kind, const QString& oldKey, const QString& newKey) = 0;
  virtual VSmartPtr<VIGraphicComponent> FindGraphicComponent(const QString& key) = 0;
  virtual void CollectBlocks(std::vector<VSmartPtr<VIGraphicComponent>>* out) = 0;
  virtual void CollectPorts(std::vector<VSmartPtr<VIGraphicComponent>>* out) = 0;
  virtual void CollectConnections(std::vector<VSmartPtr<VIGraphicComponent>>* out) = 0;
  virtual VModelComponentManager* GetComponentManager() = 0;
  virtual VGraphicVersionManager* GetVersionManager() = 0;
  virtual void SetRescaleOnResize(int on) = 0;
  virtual QSize GetExtent() = 0;
};

// Load states.
enum VGraphicLoadState {
  kLoadNone = 0, kLoadSaved = 1, kLoadLoaded = 2, kLoadNewerVersion = 3, kLoadSaving = 4, kLoadLoading = 5,
  kLoadChildNewerVersion = 6,
};

// The main window's progress messages around long loads and saves: 2025 start (with a text),
// 2026 step, 2027 end. Nothing is sent without a sink.
using VGraphicProgressSink = std::function<void(int message, quintptr wParam, const QString& text)>;
void SetGraphicProgressSink(VGraphicProgressSink sink);

class VGraphicModel : public mr::canvas::CanvasModel, public VIGraphicModel {
 public:
  VGraphicModel();
  ~VGraphicModel() override;

  void Reset() override;
  int IsModified() override { return CanvasModel::IsModified() ? 1 : 0; }
  int Load() override;
  // Refused (0, the stored stream untouched) while the last load failed or was refused.
  int Save(VBlock* target = nullptr) override;
  std::int32_t GetStoredVersion() override { return versions_.GetStoredVersion(); }
  VSmartPtr<VBlock> GetOwner() override { return owner_; }
  void SetOwner(const VSmartPtr<VObject>& owner) override;
  void Update(int kind, const QString& oldKey, const QString& newKey) override {}
  VSmartPtr<VIGraphicComponent> FindGraphicComponent(const QString& key) override { return components_.Find(key); }
  void CollectBlocks(std::vector<VSmartPtr<VIGraphicComponent>>* out) override;
  void CollectPorts(std::vector<VSmartPtr<VIGraphicComponent>>* out) override;
  void CollectConnections(std::vector<VSmartPtr<VIGraphicComponent>>* out) override;
  VModelComponentManager* GetComponentManager() override { return &components_; }
  VGraphicVersionManager* GetVersionManager() override { return &versions_; }
  void SetRescaleOnResize(int on) override { rescaleOnResize_ = on; }
  QSize GetExtent() override;

  int GetLoadState() const { return loadState_; }
  int GetRoutingStyle() const { return routingStyle_; }
  void SetRoutingStyle(int style) { routingStyle_ = style; }
  // The message of the current load state with the owner's name (18014, 18013, 18015).
  void ReportLoadError(const QString& name);
  // Writes (out set) or reads (in set) the whole diagram stream; raises ArchiveError on a damaged
  // one. Reading leaves the model as it was when it fails.
  void Serialize(QByteArray* out, const QByteArray* in);
  bool GrowCanvasFor(const VIGraphicComponent* c);
  mr::canvas::Component* FindSymbol(const QString& key);

  // Port layout on a selection, in the order of selection (graphics/diagram/model_port_layout.cpp).
  // The kind of the first component decides between whole blocks and single ports; each marks
  // the model modified when it runs to its end.
  using Selection = std::vector<VSmartPtr<VIGraphicComponent>>;
  void DeploySelectionPacked(const Selection& selection);
  void DeploySelectionProportionally(const Selection& selection);
  void AlignAssemblyOnSelection(const Selection& selection);
  // An empty selection aligns the delegation ports of every block.
  void AlignDelegationOnSelection(const Selection& selection);
  // Flips each selected port to the other side; stops at the first component that is no port.
  void FlipSelection(const Selection& selection);
  // Mode 1: the connected ports take the upper slots of their side, else the lower ones.
  void GroupPortsByConnection(const Selection& selection, int mode);
  // Mode 1: ascending byte-wise names from the top, else descending.
  void SortPortsByName(const Selection& selection, int mode);
  void DeploySelectedPortsPacked(const std::vector<VInterfaceComponent*>& ports);
  void DeploySelectedDelegationPortsProportionally(const std::vector<VInterfaceComponent*>& ports);

 protected:
  void OnSymbolAdded(mr::canvas::Component* c) override;
  void OnSymbolRemoved(mr::canvas::Component* c) override;

 private:
  void WriteModelRecord(mr::canvas::Archive& ar);
  std::vector<mr::canvas::Component*> ReadModelRecord(mr::canvas::Archive& ar);
  VModelComponentManager components_;
  VGraphicVersionManager versions_;
  int loadState_ = kLoadNone;
  int routingStyle_ = 1;
  int rescaleOnResize_ = 0;
  VSmartPtr<VBlock> owner_;
  std::vector<mr::canvas::Component*> pendingRemovals_;
};
