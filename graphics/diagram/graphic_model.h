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
#include "graphics/diagram/component_manager.h"
#include "graphics/diagram/design_object.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_keys.h"
#include "graphics/diagram/symbols.h"

class VIGraphicModel;
class VSymbolDragData;

// Decides whether a stored diagram can be read, reads and writes the stream of a design object,
// remembers the version of the diagram being loaded and lets the components upgrade from it.
class VIVersionManager {
 public:
  virtual ~VIVersionManager() = default;
  // Records the stored version and copies the object's stream; true when any byte was copied.
  virtual bool ReadStream(VObject* object, QByteArray* bytes) = 0;
  virtual bool WriteStream(VObject* object, const QByteArray& bytes) = 0;
  virtual bool IsSupported(VObject* object) = 0;
  // The components' upgrade after loading; true when one from an older version ran.
  virtual bool UpgradeComponents(VIGraphicModel* model) = 0;
  virtual std::int32_t GetStoredVersion() const = 0;
};

class VVersionManager : public VIVersionManager {
 public:
  explicit VVersionManager(std::int32_t version) : stored_(version), program_(version) {}
  std::int32_t GetStoredVersion() const override { return stored_; }
  void SetStoredVersion(std::int32_t v) { stored_ = v; }
  std::int32_t GetProgramVersion() const { return program_; }
  // The stored version is the program's (340 counts as 213).
  bool IsCurrent() const { return stored_ == program_ || (stored_ == 340 && program_ == 213); }
  // Whether every child block with a diagram of its own can be loaded (stops at the first not).
  bool CheckChildren(VObject* object);
  bool UpgradeComponents(VIGraphicModel* model) override;
  // The upgrade of one block placed on a diagram, and of its ports, from its own stored version.
  bool UpgradeBlock(VIGraphicComponent* block);
  // The structural migration of a diagram stored by an older version (graphics/diagram/
  // diagram_migration.cpp): components re-keyed from their old keys, sub-shapes renamed. True
  // when steps ran; nothing for a current diagram. Runs with GraphicMigrationRunning set.
  bool MigrateDiagram(VIGraphicModel* model);
  // The same for one block placed on a diagram, after its design block's stored version; a
  // design block without stored diagram has nothing to migrate.
  bool MigrateBlock(VIGraphicComponent* block, VIGraphicModel* model);
  // The old sub-shape names of every block and port of the model, and of one block and its ports.
  static bool RenameSubShapes(VIGraphicModel* model);
  static bool RenameBlockSubShapes(VIGraphicComponent* block);

 protected:
  std::int32_t stored_;
  std::int32_t program_;
};

// The version manager of structure and interface diagrams (design blocks).
class VGraphicVersionManager : public VVersionManager {
 public:
  static constexpr std::int32_t kProgramVersion = 213;
  static constexpr std::int32_t kReadAsCurrent = 340;
  VGraphicVersionManager() : VVersionManager(kProgramVersion) {}
  bool ReadStream(VObject* object, QByteArray* bytes) override;
  bool WriteStream(VObject* object, const QByteArray& bytes) override;
  bool IsSupported(VObject* object) override;
  // IsSupported for a version already peeked from the owner's stream.
  bool IsSupportedVersion(VBlock* owner, std::int32_t peek) const;
  // The stored version for a peeked one: the program's for 0, 92 for 1 to 92, else the peeked.
  void SetStoredFromPeek(std::int32_t peek);
  static std::int32_t Peek(const QByteArray& bytes);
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
  // The views attached to the diagram.
  virtual const std::vector<mr::canvas::CanvasObserver*>& GetObservers() = 0;
  virtual VModelComponentManager* GetComponentManager() = 0;
  virtual VVersionManager* GetVersionManager() = 0;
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
// Sends one message to the installed sink (nothing without one): the views send the zoom shown
// (2028, the percentage as wParam) and the mode prompt (kGraphicMessageString, the text).
void SendGraphicMainMessage(int message, quintptr wParam, const QString& text);
inline constexpr int kGraphicZoomMessage = 2028;
inline constexpr int kGraphicMessageString = 0x0362;

// The extent of a model's top-level symbols: with sizesOnly the largest symbol and a margin of
// 50 (a model that rescales on resize), else the right and bottom edge of the farthest symbol.
QSize ChildrenExtent(const mr::canvas::CanvasModel& model, bool sizesOnly);

class VGraphicModel;

// Where a synchronisation puts the symbols it made for new design objects, for an editor that
// places them its own way. Each step answers false to leave the symbols to the diagram: new blocks
// cascaded, new ports spread down their side by name.
class VNewSymbolPlacement {
 public:
  virtual ~VNewSymbolPlacement() = default;
  // The blocks made by one synchronisation of a sheet, already fitted and on the diagram.
  virtual bool PlaceNewBlocks(VGraphicModel*, const std::vector<VSmartPtr<VIGraphicComponent>>&) { return false; }
  // The delegation ports made by one synchronisation of a sheet, already on the diagram.
  virtual bool PlaceNewPorts(VGraphicModel*, const std::vector<VSmartPtr<VIGraphicComponent>>&) { return false; }
  // The side (0 left, 1 right) a new port of a block takes; any other answer: after its direction.
  virtual int SideOfNewBlockPort(VObject*) { return -1; }
  // The ports made on one block, already on its side.
  virtual bool PlaceNewBlockPorts(VGraphicModel*, VIGraphicComponent*, const std::vector<VSmartPtr<VIGraphicComponent>>&) {
    return false;
  }
  // A diagram of one block that made its block stores itself at once unless this says no (an
  // editor whose opening changes nothing stores it with the user's first edit).
  virtual bool StoresNewSingleBlock() const { return true; }
};

// The model part of a diagram stream (items 3 to 12 of docs/diagram-stream.md): its properties,
// symbols, canvas size. Reading gives the top-level symbols, not yet adopted (the caller adopts
// them once the whole stream is read), and takes the properties and size over only at the end.
void WriteDiagramModelRecord(mr::canvas::CanvasModel& model, mr::canvas::Archive& ar);
// Registers every class a diagram stream may name (once).
void InitDiagramModelClasses();
std::vector<mr::canvas::Component*> ReadDiagramModelRecord(mr::canvas::CanvasModel& model, mr::canvas::Archive& ar);

class VGraphicModel : public mr::canvas::CanvasModel, public VIGraphicModel {
 public:
  VGraphicModel();
  ~VGraphicModel() override;

  void Reset() override;
  int IsModified() override { return CanvasModel::IsModified() ? 1 : 0; }
  int Load() override;
  // Refused (0, the stored stream untouched) while the last load failed or was refused, and
  // when writing the diagram fails part-way.
  int Save(VBlock* target = nullptr) override;
  std::int32_t GetStoredVersion() override { return versions_.GetStoredVersion(); }
  VSmartPtr<VBlock> GetOwner() override { return owner_; }
  void SetOwner(const VSmartPtr<VObject>& owner) override;
  // Brings the diagram into step with its owner's design objects (graphics/diagram/
  // graphic_sync.cpp); kind kUpdateOwnerOnly only gives the component of the old key, or every
  // component when both keys are empty, the owner's look again. The views are told either way.
  static constexpr int kUpdateOwnerOnly = 0x4000;
  void Update(int kind, const QString& oldKey, const QString& newKey) override;
  // The same as a view's diagram follows the model: the symbols are derived from the design, so
  // following it is no edit of the stored diagram. The modified flag stays as the user's edits
  // left it and the diagram's permission as it was.
  void FollowDesign(int kind);
  VSmartPtr<VIGraphicComponent> FindGraphicComponent(const QString& key) override { return components_.Find(key); }
  void CollectBlocks(std::vector<VSmartPtr<VIGraphicComponent>>* out) override;
  void CollectPorts(std::vector<VSmartPtr<VIGraphicComponent>>* out) override;
  void CollectConnections(std::vector<VSmartPtr<VIGraphicComponent>>* out) override;
  const std::vector<mr::canvas::CanvasObserver*>& GetObservers() override { return Observers(); }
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
  // A read-only diagram stays unmodified by adding and removing symbols, and keeps every symbol
  // bound to a design object: removing one is refused (false), as is an index without symbol.
  bool RemoveSymbolAt(std::size_t index) override;
  // The same for a symbol among the top-level ones; false when it is not there.
  bool RemoveSymbol(mr::canvas::Component* c);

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

  // Synchronisation with the design objects. Every symbol is bound again to the design object of
  // its key; design objects without symbol get one, placed (new blocks fitted to their ports and
  // cascaded, new ports spread over their side by name); symbols whose object is gone are
  // removed; the drawing order is renumbered. 0 without owner. A diagram of one block (a single
  // block owner) makes its block only when it holds none, and stores itself at once then.
  int SynchroniseWithDesign();
  void SyncBlocks();
  // The ports of a block, or with none the delegation ports of the owner.
  void SyncPorts(VIGraphicComponent* block);
  void SyncConnections();
  VSmartPtr<VIGraphicComponent> AddDesignBlock(VBlock* design);
  VSmartPtr<VIGraphicComponent> AddDesignPort(VObject* design, VIGraphicComponent* block);
  // A connector only when both its ends are on the diagram.
  void AddDesignConnection(VObject* design);
  // A block drawn on another diagram, brought here by a drag as it was drawn there: it and its
  // port symbols are taken from the drag data, join this diagram moved by the offset and are
  // bound to the design block and its design ports by key (a port the design block lacks stays
  // with the data, a design port without symbol gets one). Null when the data does not hold it.
  VSmartPtr<VIGraphicComponent> AdoptDrawnBlock(VSymbolDragData* data, VBlockComponent* block, VBlock* design,
                                                QPoint offset);
  // The connectors of the drag data whose two ends are on this diagram now and that a design
  // connection of the owner joins: taken with their routes, moved by the offset and bound to it.
  // The number taken.
  int AdoptDrawnConnections(VSymbolDragData* data, QPoint offset);
  // The component of the key, else a connector stored under an older order of the key's parts,
  // which is turned round and registered under its key again; the key it was found under.
  VSmartPtr<VIGraphicComponent> FindGraphicComponentByKey(const QString& key, QString* foundKey);
  // The delete command's consent (1 the symbol may go); what may go lets go of its design object,
  // which the owner or the holding block has taken out of the design.
  int CanDeleteBlock(VIGraphicComponent* c);
  int CanDeletePort(VIGraphicComponent* c);
  int CanDeleteConnection(VIGraphicComponent* c);
  // "Save current graphic symbol as the library default": the block's look (size, ports and
  // their places) becomes its prototype's component type's own diagram. "Replace current
  // graphic symbol with the library default": the block is built again from that diagram, its
  // connectors kept on the ports of the same name. False for anything but a bound block, and
  // when the type's diagram could not be written (the block then stays as it was).
  bool StoreSymbolAsTypeDefault(VIGraphicComponent* block);
  bool SaveBlockSymbolAsTypeDefault(VIGraphicComponent* c);
  bool ReplaceBlockSymbolWithTypeDefault(VIGraphicComponent* c);
  // The block's look as the diagram its library default is stored as (a block of its template
  // at its size, its ports where they stand); empty for anything but a bound block. Building the
  // block again from such a picture gives it that look back, its connectors kept on the ports of
  // the same name.
  QByteArray BlockSymbolImage(VIGraphicComponent* block);
  bool RebuildBlockFromImage(VIGraphicComponent* c, const QByteArray& image);
  // New delegation ports are aligned to their partners after each synchronisation while set.
  void SetAlignNewPorts(bool on) { alignNewPorts_ = on; }
  // The placement of new symbols (null: cascade and spread); shared by the diagrams of an editor.
  void SetNewSymbolPlacement(std::shared_ptr<VNewSymbolPlacement> placement) { placement_ = std::move(placement); }
  // The next synchronisation compares every symbol, not only what the sheet reports changed (after
  // a change of how the design objects look rather than of which there are).
  void RequireFullSynchronisation() { syncedRevision_ = 0; }
  // Stacking by kind: connectors lowest, then blocks each with its ports, then the other ports.
  void RenumberDrawingOrder();

 protected:
  void OnSymbolAdded(mr::canvas::Component* c) override;
  void OnSymbolRemoved(mr::canvas::Component* c) override;

 private:
  VModelComponentManager components_;
  VGraphicVersionManager versions_;
  // The block's look into the (empty) diagram, as its library default stores it.
  bool FillSymbolImage(VIGraphicComponent* block, VGraphicModel* stored);
  bool RebuildBlock(VIGraphicComponent* c, const QByteArray* image);
  int loadState_ = kLoadNone;
  int routingStyle_ = 1;
  int rescaleOnResize_ = 0;
  VSmartPtr<VBlock> owner_;
  std::vector<mr::canvas::Component*> pendingRemovals_;
  // The size of the stream last written or read: the next save reserves it at once.
  qsizetype lastStreamSize_ = 0;
  void RemoveStaleComponents(const VGraphicComponentMap& stale);
  // The synchronisation limited to the objects the owner reports changed.
  void ApplyDesignChanges(const std::vector<std::pair<int, QString>>& changes);
  // Before a whole comparison by key: the symbols of renamed design objects take their new keys,
  // keeping their places, sizes and routes.
  void RekeyRenamedSymbols();
  bool AdoptDrawnConnection(VObject* design);
  // Binds the component to the design object again, as the synchronisation does.
  void Rebind(VIGraphicComponent* c, VObject* design);
  // The owner's revision the diagram was last brought into step with (0: never).
  std::uint64_t syncedRevision_ = 0;
  // Set when a symbol took a renamed element's new key: what is stored names the old one.
  bool rekeyed_ = false;
  void FitNewBlock(VIGraphicComponent* block);
  void CascadeNewBlocks(const std::vector<VSmartPtr<VIGraphicComponent>>& blocks);
  void PlaceNewPorts(VIGraphicComponent* block, const std::vector<VSmartPtr<VIGraphicComponent>>& ports);
  void RemoveStrayPortShapes(VIGraphicComponent* block);
  bool alignNewPorts_ = false;
  std::vector<VInterfaceComponent*> newPorts_;
  std::shared_ptr<VNewSymbolPlacement> placement_;
  void PlaceMadeBlocks(const std::vector<VSmartPtr<VIGraphicComponent>>& blocks);
  void PlaceMadePorts(VIGraphicComponent* block, const std::vector<VSmartPtr<VIGraphicComponent>>& ports);
};
