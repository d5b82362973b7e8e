#include "graphics/diagram/graphic_model.h"

#include "graphics/canvas/large_heap.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "graphics/diagram/topology_symbols.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

using namespace mr::canvas;

namespace {
VGraphicProgressSink& ProgressSink() {
  static VGraphicProgressSink sink;
  return sink;
}

// A plain property of the model record, stored as an object of its own.
class DiagramModelProperty : public PropertySet {
 public:
  DiagramModelProperty() : PropertySet(0) {}
  DiagramModelProperty(int id, PropertyValue v) : PropertySet(id), value(std::move(v)) {}
  std::unique_ptr<PropertySet> Clone() const override { return std::make_unique<DiagramModelProperty>(id_, value); }
  const ClassInfo& GetClassInfo() const override;
  void Serialize(Archive& ar) override {
    if (ar.IsStoring()) {
      const qsizetype mark = ar.BeginRecord(1);
      ar.WriteInt32(id_);
      PropertyMap one;
      one.Set(id_, value);
      one.Serialize(ar);
      ar.EndRecord(mark);
      return;
    }
    ar.BeginReadRecord(1);
    id_ = ar.ReadInt32();
    PropertyMap one;
    one.Serialize(ar);
    if (const PropertyValue* v = one.Find(id_)) value = *v;
    ar.EndReadRecord();
  }
  PropertyValue value;
};
ArchiveObject* MakeDiagramModelProperty() { return new DiagramModelProperty(); }
const ClassInfo kDiagramModelPropertyClass{"CanvasProperty", 1, false, &MakeDiagramModelProperty};
const ClassInfo& DiagramModelProperty::GetClassInfo() const { return kDiagramModelPropertyClass; }

constexpr std::int32_t kModelComponentSchema = 2;
constexpr std::int32_t kKitModelSchema = 4;
constexpr int kProgressThreshold = 1000;
constexpr quintptr kProgressStartParam = 0x210065;

// Sends the progress messages of a pass over n children (only for more than 1000).
class ChildProgress {
 public:
  ChildProgress(int n, const char* text) : n_(n), step_(n / 100) {
    if (active()) ProgressSink()(2025, kProgressStartParam, QString::fromLatin1(text));
  }
  void Before(int i) {
    if (active() && step_ > 0 && i % step_ == step_ - 1) ProgressSink()(2026, 0, {});
  }
  ~ChildProgress() {
    if (active()) ProgressSink()(2027, 0, {});
  }

 private:
  bool active() const { return n_ > kProgressThreshold && ProgressSink(); }
  int n_;
  int step_;
};

}  // namespace

void SetGraphicProgressSink(VGraphicProgressSink sink) { ProgressSink() = std::move(sink); }

void SendGraphicMainMessage(int message, quintptr wParam, const QString& text) {
  if (ProgressSink()) ProgressSink()(message, wParam, text);
}

// ---- version managers ----

bool VVersionManager::CheckChildren(VObject* object) {
  auto* owner = dynamic_cast<VBlock*>(object);
  if (!owner) return true;
  std::vector<VSmartPtr<VBlock>> blocks;
  owner->GetDesignBlocks(&blocks);
  for (const auto& b : blocks)
    if (b && b->HasStoredInterfaceDiagram() == 1 && !IsSupported(b.Get())) return false;
  return true;
}

bool VVersionManager::UpgradeComponents(VIGraphicModel* model) {
  GraphicMigrationRunning = true;
  const VGraphicComponentMap& all = model->GetComponentManager()->All();
  bool upgraded = false;
  if (IsCurrent()) {
    for (const auto& [key, c] : all)
      if (c->GetKind() == 1) c->Migrate(stored_);
  } else {
    const auto n = static_cast<quintptr>(all.size());
    auto& sink = ProgressSink();
    if (sink) sink(2025, n, {});
    // The walk runs over a copy: a component may re-register itself.
    std::vector<VSmartPtr<VIGraphicComponent>> components;
    components.reserve(all.size());
    for (const auto& e : all) components.push_back(e.second);
    for (const auto& c : components) {
      c->Migrate(stored_);
      if (sink) sink(2026, n, {});
    }
    if (sink) sink(2027, n, {});
    upgraded = true;
  }
  stored_ = program_;
  GraphicMigrationRunning = false;
  return upgraded;
}

bool VVersionManager::UpgradeBlock(VIGraphicComponent* block) {
  if (!block || !block->HasDesignObject()) return false;
  const VSmartPtr<VBlock> design = block->GetBoundObject().DynamicCast<VBlock>();
  if (!design) return false;
  const std::int32_t v = design->PeekDiagramVersion();
  const std::int32_t b = v == 2 ? 92 : v;
  if (v != 0 && static_cast<std::uint32_t>(b) < static_cast<std::uint32_t>(program_)) {
    GraphicMigrationRunning = true;
    const QPoint corner = block->GetSymbol() ? block->GetSymbol()->Bounds().topLeft() : QPoint();
    VGraphicPortMap ports;
    CollectPortsOfBlock(block, &ports);
    const auto n = static_cast<quintptr>(ports.size() + 1);
    auto& sink = ProgressSink();
    if (sink) sink(2025, n, {});
    block->Migrate(b);
    if (sink) sink(2026, n, {});
    for (const auto& [key, p] : ports) {
      p->Migrate(b);
      if (sink) sink(2026, n, {});
    }
    if (sink) sink(2027, n, {});
    block->MoveTo(corner);
    GraphicMigrationRunning = false;
  }
  return true;
}

bool VGraphicVersionManager::IsSupported(VObject* object) {
  auto* owner = dynamic_cast<VBlock*>(object);
  return owner && IsSupportedVersion(owner, owner->PeekDiagramVersion());
}

bool VGraphicVersionManager::IsSupportedVersion(VBlock* owner, std::int32_t v) const {
  if (!owner) return false;
  if (v == 0) return true;
  if (static_cast<std::uint32_t>(v) > static_cast<std::uint32_t>(program_)) return v == kReadAsCurrent && program_ == 213;
  if (owner->IsModelBacked() == 1) {
    static constexpr std::int32_t kAccepted[] = {92, 93, 94, 98, 102, 103, 200, 210, 213};
    return std::find(std::begin(kAccepted), std::end(kAccepted), v) != std::end(kAccepted);
  }
  return true;
}

bool VGraphicVersionManager::ReadStream(VObject* object, QByteArray* bytes) {
  auto* owner = dynamic_cast<VBlock*>(object);
  if (!owner) return false;
  const int copied = owner->ReadDiagramStream(bytes);
  SetStoredFromPeek(copied ? Peek(*bytes) : 0);
  return copied && !bytes->isEmpty();
}

bool VGraphicVersionManager::WriteStream(VObject* object, const QByteArray& bytes) {
  auto* owner = dynamic_cast<VBlock*>(object);
  return owner && owner->WriteDiagramStream(bytes) == 1;
}

std::int32_t VGraphicVersionManager::Peek(const QByteArray& bytes) {
  if (bytes.size() < 4) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                   std::uint32_t(b[3]) << 24);
}

void VGraphicVersionManager::SetStoredFromPeek(std::int32_t peek) {
  const auto u = static_cast<std::uint32_t>(peek);
  stored_ = peek == 0 ? program_ : (u >= 1 && u <= 92 ? 92 : peek);
}

// ---- model ----

void InitDiagramModelClasses() {
  InitDiagramClasses();
  static std::once_flag once;
  std::call_once(once, [] { RegisterClass(&kDiagramModelPropertyClass); });
}

VGraphicModel::VGraphicModel() {
  KeepReadOnlyUnmodified();
  InitDiagramModelClasses();
}

VGraphicModel::~VGraphicModel() {
  LetObserversGo();
  components_.Clear();
  pendingRemovals_.clear();
}

void VGraphicModel::Reset() {
  syncedRevision_ = 0;
  SetCanvasSize(QSize(3100, 3300));
  SetModified(false);
}

void VGraphicModel::SetOwner(const VSmartPtr<VObject>& owner) {
  owner_ = dynamic_cast<VBlock*>(owner.Get());
  syncedRevision_ = 0;
}

void VGraphicModel::CollectBlocks(std::vector<VSmartPtr<VIGraphicComponent>>* out) {
  for (const auto& e : components_.Blocks()) out->push_back(e.second);
}
void VGraphicModel::CollectPorts(std::vector<VSmartPtr<VIGraphicComponent>>* out) {
  for (const auto& e : components_.Ports()) out->push_back(e.second);
}
void VGraphicModel::CollectConnections(std::vector<VSmartPtr<VIGraphicComponent>>* out) {
  for (const auto& e : components_.Connections()) out->push_back(e.second);
}

QSize ChildrenExtent(const mr::canvas::CanvasModel& model, bool sizesOnly) {
  int w = 0, h = 0;
  for (Component* c : model.Children()) {
    const QRect r = c->Bounds();
    if (sizesOnly) {
      w = std::max(w, r.width() + 50);
      h = std::max(h, r.height() + 50);
    } else {
      w = std::max(w, r.left() + r.width());
      h = std::max(h, r.top() + r.height());
    }
  }
  return {w, h};
}

QSize VGraphicModel::GetExtent() { return ChildrenExtent(*this, rescaleOnResize_ != 0); }

bool VGraphicModel::GrowCanvasFor(const VIGraphicComponent* c) {
  if (!c || !c->GetSymbol()) return false;
  const QRect r = c->GetSymbol()->Bounds();
  const QSize old = CanvasSize();
  const QSize grown(std::max(old.width(), r.width() + 200), std::max(old.height(), r.height() + 200));
  if (grown == old) return false;
  SetCanvasSize(grown);
  return true;
}

Component* VGraphicModel::FindSymbol(const QString& key) {
  auto c = components_.Find(key);
  return c ? c->GetSymbol() : nullptr;
}

bool VGraphicModel::RemoveSymbolAt(std::size_t index) {
  if (index >= Children().size()) return false;
  if (IsReadOnly() && Children()[index]->GetClient()) return false;
  return CanvasModel::RemoveSymbolAt(index);
}

bool VGraphicModel::RemoveSymbol(Component* c) {
  const int i = c ? IndexOf(c) : -1;
  return i >= 0 && RemoveSymbolAt(static_cast<std::size_t>(i));
}

void VGraphicModel::OnSymbolAdded(Component* c) {
  auto gc = CreateGraphicComponentForSymbol(c);
  if (!gc) return;
  if (auto* block = dynamic_cast<VBlockComponent*>(c); block && block->PortsAreChildren()) {
    for (VInterfaceComponent* p : block->PortSet()) {
      auto pc = CreateGraphicComponentForSymbol(p);
      components_.Add(pc);
      pc->EnsureProperties();
    }
  }
  if (!components_.Add(gc)) pendingRemovals_.push_back(c);
  gc->EnsureProperties();
  // Annotations stand in the diagram beside their symbol: one bound before it came here now
  // gets its text.
  if (auto* design = dynamic_cast<VObject*>(c->GetClient())) {
    auto* p = dynamic_cast<VInterfaceComponent*>(c);
    auto* b = p ? nullptr : dynamic_cast<VBlockComponent*>(c);
    if (const QString note = p ? design->GetAnnotationText() : b ? design->GetBlockAnnotationText() : QString();
        !note.isEmpty()) {
      if (p) p->UpdateAnnotation(note);
      else b->UpdateAnnotation(note);
    }
  }
}

void VGraphicModel::OnSymbolRemoved(Component* c) {
  ForgetTopologyReferencesTo(Children(), c);
  if (auto* block = dynamic_cast<VBlockComponent*>(c); block && block->PortsAreChildren())
    for (VInterfaceComponent* p : block->PortSet())
      if (auto pc = CreateGraphicComponentForSymbol(p)) components_.Remove(pc.Get());
  if (auto gc = CreateGraphicComponentForSymbol(c)) {
    // A symbol refused at registration (its key taken) leaves the other's entry alone.
    auto registered = components_.Find(gc->GetKey());
    if (!registered || registered->GetSymbol() == c) components_.Remove(gc.Get());
  }
}

void VGraphicModel::ReportLoadError(const QString& name) {
  switch (loadState_) {
    case kLoadNewerVersion: ShowErrorMessage(18014, {name}); break;
    case kLoadLoading: ShowErrorMessage(18013); break;
    case kLoadChildNewerVersion: ShowErrorMessage(18015, {name}); break;
    default: break;
  }
}

void WriteDiagramModelRecord(mr::canvas::CanvasModel& model, Archive& ar) {
  ar.WriteInt32(kModelComponentSchema);
  ar.WriteInt32(0);
  ar.WriteRect(QRect(QPoint(0, 0), model.CanvasSize()));
  ar.WriteObject(nullptr);  // transform: canvas coordinates need none
  // The property objects live until the archive is done, so no address is reused meanwhile.
  std::vector<std::unique_ptr<DiagramModelProperty>> props;
  for (const auto& [id, v] : model.Properties().Values()) props.push_back(std::make_unique<DiagramModelProperty>(id, v));
  ar.WriteInt32(static_cast<std::int32_t>(props.size()));
  for (const auto& p : props) ar.WriteObject(p.get());
  const int n = static_cast<int>(model.Children().size());
  ar.WriteInt32(n);
  {
    ChildProgress progress(n, " Saving graphic ");
    for (int i = 0; i < n; ++i) {
      progress.Before(i);
      ar.WriteObject(model.Children()[static_cast<std::size_t>(i)]);
    }
  }
  ar.WriteObject(nullptr);  // attached object
  ar.WriteInt32(kKitModelSchema);
  const qsizetype mark = ar.BeginRecord(1);  // page settings
  ar.WriteInt32(model.CanvasSize().width());
  ar.WriteInt32(model.CanvasSize().height());
  ar.EndRecord(mark);
  ar.WriteObject(nullptr);  // additional component
}

std::vector<Component*> ReadDiagramModelRecord(mr::canvas::CanvasModel& model, Archive& ar) {
  PropertyMap props;
  const std::int32_t schema = ar.ReadInt32();
  ar.ReadInt32();  // the model's own identifier
  if (schema < 2) {
    props.Set(prop::kTypeText, ar.ReadString());
    props.Set(prop::kName, ar.ReadString());
  }
  const QRect canvas = ar.ReadRect();
  ar.ReadObject();  // transform (none is written; anything else is dropped)
  if (schema < 2) props.Set(prop::kVisible, ar.ReadInt32() != 0);
  const std::int32_t np = ar.ReadCount(2);
  for (std::int32_t i = 0; i < np; ++i) {
    auto* p = ar.ReadObjectAs<PropertySet>();
    if (auto* plain = dynamic_cast<DiagramModelProperty*>(p)) props.Set(plain->Id(), plain->value);
  }
  const std::int32_t n = ar.ReadCount(2);
  std::vector<Component*> children;
  children.reserve(static_cast<std::size_t>(n));
  // While the rest is read, the top-level symbols count as owned: one stored twice, or also as
  // another's part (before or after), is refused. They are let go again at the end: the model
  // adopts them only once everything is read, and a failed load deletes them.
  struct HeldWhileReading {
    const std::vector<Component*>& held;
    ~HeldWhileReading() {
      for (Component* c : held) c->SetOwned(false);
    }
  } hold{children};
  {
    ChildProgress progress(n, " Loading graphic ");
    for (std::int32_t i = 0; i < n; ++i) {
      progress.Before(i);
      Component* c = ar.ReadObjectAs<Component>();
      if (!c) continue;
      if (c->IsOwned()) throw ArchiveError("a top-level symbol is also stored elsewhere");
      c->SetOwned(true);
      children.push_back(c);
    }
  }
  ar.ReadObject();  // attached object
  const std::int32_t modelSchema = ar.ReadInt32();
  ar.BeginReadRecord(1);
  const int w = ar.ReadInt32();
  const int h = ar.ReadInt32();
  ar.EndReadRecord();
  if (w < 0 || h < 0) throw ArchiveError("negative canvas size");
  // The rectangle is written from the page settings: one that says otherwise would not be
  // written back as it was read (and a page larger than a rectangle may be would not read back).
  if (canvas != QRect(0, 0, w, h)) throw ArchiveError("the canvas rectangle is not the page's");
  if (modelSchema < 3) props.Set(prop::kModelColour, ar.ReadUInt32());
  ar.ReadObject();  // additional component
  // Only now, with everything read, does the model take it over.
  for (const auto& [id, v] : props.Values()) model.Properties().Set(id, v);
  model.SetCanvasSize(QSize(w, h));
  for (Component* c : children) c->SetOwned(false);
  return children;
}

void VGraphicModel::Serialize(QByteArray* out, const QByteArray* in) {
  VConnectionComponent::ClearRegistry();
  if (out) {
    loadState_ = kLoadSaving;
    // A write that fails part-way leaves the state at saving and no bytes to store.
    try {
      for (const auto& [key, c] : components_.Connections())
        static_cast<VGraphicConnection*>(c.Get())->Connection()->RegisterByKey();
      Archive ar(out);
      // A symbol holds about seven parts.
      if (Children().size() > 1000) ar.ReserveForObjects(8 * Children().size());
      ar.WriteInt32(VGraphicVersionManager::kProgramVersion);
      ar.WriteInt32(routingStyle_);
      WriteDiagramModelRecord(*this, ar);
      ar.Flush();
      lastStreamSize_ = out->size();
      loadState_ = kLoadSaved;
      SetModified(false);
    } catch (const ArchiveError&) {
      out->clear();
    } catch (const std::bad_alloc&) {
      out->clear();
    }
    VConnectionComponent::ClearRegistry();
    return;
  }
  loadState_ = kLoadLoading;
  // A diagram takes about twelve times its stream in memory.
  LargeHeapScope room(12 * in->size());
  Archive ar(*in);
  try {
    // The stream's own version, whatever the owner accepted before: only this program's (and the
    // one read as it) is read; any other, 0 and a stream too short to hold one among them, is refused.
    const std::int32_t v = ar.ReadInt32();
    if (v != VGraphicVersionManager::kProgramVersion && v != VGraphicVersionManager::kReadAsCurrent)
      throw ArchiveError("diagrams of other versions are not read");
    const std::int32_t routing = ar.ReadInt32();
    std::vector<Component*> children = ReadDiagramModelRecord(*this, ar);
    if (ar.Position() != ar.Size()) throw ArchiveError("bytes after the diagram");
    DropForeignTopologyReferences(children);
    VConnectionComponent::ClearRegistry();
    DeleteAllSymbols();
    ClearIdentifierMap();
    components_.Clear();
    pendingRemovals_.clear();
    routingStyle_ = routing;
    components_.Reserve(children.size());
    AdoptLoadedChildren(std::move(children));
    ar.DeleteUnowned();
    lastStreamSize_ = in->size();
    loadState_ = kLoadLoaded;
    SetModified(false);
  } catch (const ArchiveError&) {
    VConnectionComponent::ClearRegistry();
    ar.DeleteUnowned();
  } catch (const std::bad_alloc&) {
    VConnectionComponent::ClearRegistry();
    ar.DeleteUnowned();
  }
}

int VGraphicModel::Load() {
  if (!owner_) return 1;
  // What is read is compared whole with the design at the next synchronisation.
  syncedRevision_ = 0;
  const QString name = owner_->GetDisplayText();
  // The stream is copied once; its version is peeked from the copy.
  QByteArray bytes;
  const int copied = owner_->ReadDiagramStream(&bytes) && !bytes.isEmpty() ? 1 : 0;
  const std::int32_t peek = copied ? VGraphicVersionManager::Peek(bytes) : 0;
  if (!versions_.IsSupportedVersion(owner_.Get(), peek)) {
    loadState_ = kLoadNewerVersion;
    ReportLoadError(name);
    return 0;
  }
  if (!versions_.CheckChildren(owner_.Get())) {
    loadState_ = kLoadChildNewerVersion;
    ReportLoadError(name);
    return 0;
  }
  versions_.SetStoredFromPeek(peek);
  if (copied) {
    SetReadOnly(false);
    Serialize(nullptr, &bytes);
    const bool hadPending = !pendingRemovals_.empty();
    for (Component* c : std::exchange(pendingRemovals_, {}))
      if (int i = IndexOf(c); i >= 0) RemoveSymbolAt(static_cast<std::size_t>(i));
    const bool migrated = loadState_ == kLoadLoaded && versions_.MigrateDiagram(this);
    const bool upgraded = loadState_ == kLoadLoaded && versions_.UpgradeComponents(this);
    SetModified(hadPending || migrated || upgraded);
    if (loadState_ != kLoadLoaded) ReportLoadError(name);
    SetInput(true);
  }
  SetReadOnly(owner_->IsDiagramReadOnly() != 0);
  // Without a stored diagram the model starts empty and unmodified: it is written only once the
  // user changes it, so that a view opened and closed leaves the owner as it was.
  if (!copied) SetModified(false);
  return copied && loadState_ != kLoadLoaded ? 0 : 1;
}

int VGraphicModel::Save(VBlock* target) {
  // A diagram whose stored form could not be read is never written over it.
  if (loadState_ == kLoadLoading || loadState_ == kLoadNewerVersion || loadState_ == kLoadChildNewerVersion) return 0;
  VBlock* to = target ? target : owner_.Get();
  if (!to) return 0;
  // The stream (about 320 bytes per symbol) and the copies the object server makes of it.
  const qsizetype expected = std::max<qsizetype>(lastStreamSize_, 320 * static_cast<qsizetype>(Children().size()));
  LargeHeapScope room(4 * expected);
  QByteArray bytes;
  bytes.reserve(std::max<qsizetype>(4096, expected + expected / 16));
  Serialize(&bytes, nullptr);
  // The stored stream is never replaced by a partial image.
  if (loadState_ != kLoadSaved) return 0;
  return versions_.WriteStream(to, bytes) ? 1 : 0;
}
