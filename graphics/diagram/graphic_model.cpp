#include "graphics/diagram/graphic_model.h"

#include <algorithm>
#include <new>
#include <unordered_set>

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

VSmartPtr<VIGraphicComponent> CreateGraphicComponentForSymbol(Component* symbol) {
  if (!symbol) return nullptr;
  switch (symbol->type()) {
    case kBlockSymbolType: return VSmartPtr<VIGraphicComponent>(new VGraphicBlock(static_cast<VBlockComponent*>(symbol)));
    case kInterfaceSymbolType:
      return VSmartPtr<VIGraphicComponent>(new VGraphicInterface(static_cast<VInterfaceComponent*>(symbol)));
    case kConnectionSymbolType:
      return VSmartPtr<VIGraphicComponent>(new VGraphicConnection(static_cast<VConnectionComponent*>(symbol)));
    default: return nullptr;
  }
}

// ---- component manager ----

bool VModelComponentManager::Register::Insert(const VSmartPtr<VIGraphicComponent>& c, const QString& key) {
  if (!key.isEmpty() && index.count(key)) return false;
  list.push_back(c);
  if (!key.isEmpty()) index.emplace(key, std::prev(list.end()));
  return true;
}

void VModelComponentManager::Register::Erase(const QString& key) {
  auto it = index.find(key);
  if (it == index.end()) return;
  list.erase(it->second);
  index.erase(it);
}

VSmartPtr<VIGraphicComponent> VModelComponentManager::Find(const QString& key) const {
  if (key.isEmpty()) return nullptr;
  auto it = all_.index.find(key);
  return it == all_.index.end() ? nullptr : *it->second;
}

bool VModelComponentManager::Add(const VSmartPtr<VIGraphicComponent>& c) {
  if (!c) return false;
  const QString key = c->GetKey();
  if (!key.isEmpty() && all_.index.count(key)) return false;
  all_.Insert(c, key);
  const int kind = c->GetKind();
  if (kind >= 0 && kind <= 2) kinds_[kind].Insert(c, key);
  bySymbol_[c->GetSymbol()] = c.Get();
  return true;
}

void VModelComponentManager::Remove(const VIGraphicComponent* c) {
  if (!c) return;
  const QString key = c->GetKey();
  const auto eraseFrom = [&](Register& r) {
    if (auto it = r.index.find(key); !key.isEmpty() && it != r.index.end() && it->second->Get() == c) {
      r.list.erase(it->second);
      r.index.erase(it);
      return;
    }
    r.list.remove_if([&](const VSmartPtr<VIGraphicComponent>& e) { return e.Get() == c; });
  };
  const int kind = c->GetKind();
  bySymbol_.erase(c->GetSymbol());
  VSmartPtr<VIGraphicComponent> keep(const_cast<VIGraphicComponent*>(c));
  if (kind >= 0 && kind <= 2) eraseFrom(kinds_[kind]);
  eraseFrom(all_);
}

void VModelComponentManager::Remove(const QString& key) {
  if (auto c = Find(key)) Remove(c.Get());
}

void VModelComponentManager::Clear() {
  all_ = {};
  for (auto& k : kinds_) k = {};
  bySymbol_.clear();
}

VSmartPtr<VIGraphicComponent> VModelComponentManager::GetSingleBlock() const {
  return Blocks().size() == 1 ? Blocks().front() : nullptr;
}

VSmartPtr<VIGraphicComponent> VModelComponentManager::FindBySymbol(const Component* symbol) const {
  auto it = bySymbol_.find(symbol);
  return it == bySymbol_.end() ? nullptr : VSmartPtr<VIGraphicComponent>(it->second);
}

// ---- version manager ----

int VGraphicVersionManager::CheckVersion(VBlock* owner) const {
  return CheckPeekedVersion(owner, owner ? owner->PeekDiagramVersion() : 0);
}

int VGraphicVersionManager::CheckPeekedVersion(VBlock* owner, std::int32_t v) const {
  if (v == 0) return 1;
  if (v > kProgramVersion) return v == kReadAsCurrent ? 1 : 0;
  if (owner->IsModelBacked() == 1) {
    static constexpr std::int32_t kAccepted[] = {92, 93, 94, 98, 102, 103, 200, 210, 213};
    return std::find(std::begin(kAccepted), std::end(kAccepted), v) != std::end(kAccepted) ? 1 : 0;
  }
  return 1;
}

int VGraphicVersionManager::CheckChildVersions(VBlock* owner) const {
  if (!owner) return 1;
  std::vector<VSmartPtr<VBlock>> blocks;
  owner->GetDesignBlocks(&blocks);
  for (const auto& b : blocks)
    if (b && b->HasStoredInterfaceDiagram() == 1 && !CheckVersion(b.Get())) return 0;
  return 1;
}

int VGraphicVersionManager::ReadStream(VBlock* owner, QByteArray* bytes) {
  if (!owner) return 0;
  if (!owner->ReadDiagramStream(bytes) || bytes->isEmpty()) {
    stored_ = kProgramVersion;
    return 0;
  }
  SetStoredFromPeek(Peek(*bytes));
  return 1;
}

std::int32_t VGraphicVersionManager::Peek(const QByteArray& bytes) {
  if (bytes.size() < 4) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
  return static_cast<std::int32_t>(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 |
                                   std::uint32_t(b[3]) << 24);
}

void VGraphicVersionManager::SetStoredFromPeek(std::int32_t peek) {
  stored_ = peek == 0 ? kProgramVersion : (peek >= 1 && peek <= 92 ? 92 : peek);
}

// ---- model ----

VGraphicModel::VGraphicModel() {
  InitDiagramClasses();
  RegisterClass(&kDiagramModelPropertyClass);
}

VGraphicModel::~VGraphicModel() {
  components_.Clear();
  pendingRemovals_.clear();
}

void VGraphicModel::Reset() {
  SetCanvasSize(QSize(3100, 3300));
  SetModified(false);
}

void VGraphicModel::SetOwner(const VSmartPtr<VObject>& owner) { owner_ = dynamic_cast<VBlock*>(owner.Get()); }

void VGraphicModel::CollectBlocks(std::vector<VSmartPtr<VIGraphicComponent>>* out) {
  out->insert(out->end(), components_.Blocks().begin(), components_.Blocks().end());
}
void VGraphicModel::CollectPorts(std::vector<VSmartPtr<VIGraphicComponent>>* out) {
  out->insert(out->end(), components_.Ports().begin(), components_.Ports().end());
}
void VGraphicModel::CollectConnections(std::vector<VSmartPtr<VIGraphicComponent>>* out) {
  out->insert(out->end(), components_.Connections().begin(), components_.Connections().end());
}

QSize VGraphicModel::GetExtent() {
  int w = 0, h = 0;
  for (Component* c : Children()) {
    const QRect r = c->Bounds();
    if (rescaleOnResize_) {
      w = std::max(w, r.width() + 50);
      h = std::max(h, r.height() + 50);
    } else {
      w = std::max(w, r.left() + r.width());
      h = std::max(h, r.top() + r.height());
    }
  }
  return {w, h};
}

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
}

void VGraphicModel::OnSymbolRemoved(Component* c) {
  if (auto* block = dynamic_cast<VBlockComponent*>(c); block && block->PortsAreChildren())
    for (VInterfaceComponent* p : block->PortSet())
      if (auto pc = components_.FindBySymbol(p)) components_.Remove(pc.Get());
  if (auto gc = components_.FindBySymbol(c)) components_.Remove(gc.Get());
}

void VGraphicModel::ReportLoadError(const QString& name) {
  switch (loadState_) {
    case kLoadNewerVersion: ShowErrorMessage(18014, {name}); break;
    case kLoadLoading: ShowErrorMessage(18013); break;
    case kLoadChildNewerVersion: ShowErrorMessage(18015, {name}); break;
    default: break;
  }
}

void VGraphicModel::WriteModelRecord(Archive& ar) {
  ar.WriteInt32(kModelComponentSchema);
  ar.WriteInt32(0);
  ar.WriteRect(QRect(QPoint(0, 0), CanvasSize()));
  ar.WriteObject(nullptr);  // transform: canvas coordinates need none
  // The property objects live until the archive is done, so no address is reused meanwhile.
  std::vector<std::unique_ptr<DiagramModelProperty>> props;
  for (const auto& [id, v] : Properties().Values()) props.push_back(std::make_unique<DiagramModelProperty>(id, v));
  ar.WriteInt32(static_cast<std::int32_t>(props.size()));
  for (const auto& p : props) ar.WriteObject(p.get());
  const int n = static_cast<int>(Children().size());
  ar.WriteInt32(n);
  {
    ChildProgress progress(n, " Saving graphic ");
    for (int i = 0; i < n; ++i) {
      progress.Before(i);
      ar.WriteObject(Children()[static_cast<std::size_t>(i)]);
    }
  }
  ar.WriteObject(nullptr);  // attached object
  ar.WriteInt32(kKitModelSchema);
  const qsizetype mark = ar.BeginRecord(1);  // page settings
  ar.WriteInt32(CanvasSize().width());
  ar.WriteInt32(CanvasSize().height());
  ar.EndRecord(mark);
  ar.WriteObject(nullptr);  // additional component
}

std::vector<Component*> VGraphicModel::ReadModelRecord(Archive& ar) {
  PropertyMap props;
  const std::int32_t schema = ar.ReadInt32();
  ar.ReadInt32();  // the model's own identifier
  if (schema < 2) {
    props.Set(prop::kTypeText, ar.ReadString());
    props.Set(prop::kName, ar.ReadString());
  }
  ar.ReadRect();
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
  std::unordered_set<Component*> seen;
  {
    ChildProgress progress(n, " Loading graphic ");
    for (std::int32_t i = 0; i < n; ++i) {
      progress.Before(i);
      Component* c = ar.ReadObjectAs<Component>();
      if (!c) continue;
      if (c->IsOwned() || !seen.insert(c).second) throw ArchiveError("a top-level symbol is also stored elsewhere");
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
  if (modelSchema < 3) props.Set(prop::kModelColour, ar.ReadUInt32());
  ar.ReadObject();  // additional component
  // Only now, with everything read, does the model take it over.
  for (const auto& [id, v] : props.Values()) Properties().Set(id, v);
  SetCanvasSize(QSize(w, h));
  return children;
}

void VGraphicModel::Serialize(QByteArray* out, const QByteArray* in) {
  VConnectionComponent::ClearRegistry();
  if (out) {
    loadState_ = kLoadSaving;
    for (const auto& c : components_.Connections()) static_cast<VGraphicConnection*>(c.Get())->Connection()->RegisterByKey();
    Archive ar(out);
    ar.WriteInt32(VGraphicVersionManager::kProgramVersion);
    ar.WriteInt32(routingStyle_);
    WriteModelRecord(ar);
    loadState_ = kLoadSaved;
    SetModified(false);
    VConnectionComponent::ClearRegistry();
    return;
  }
  loadState_ = kLoadLoading;
  Archive ar(*in);
  try {
    const std::int32_t v = versions_.GetStoredVersion();
    if (v != VGraphicVersionManager::kProgramVersion && v != VGraphicVersionManager::kReadAsCurrent)
      throw ArchiveError("diagrams of older versions are not read");
    ar.ReadInt32();
    const std::int32_t routing = ar.ReadInt32();
    std::vector<Component*> children = ReadModelRecord(ar);
    if (ar.Position() != ar.Size()) throw ArchiveError("bytes after the diagram");
    VConnectionComponent::ClearRegistry();
    DeleteAllSymbols();
    ClearIdentifierMap();
    components_.Clear();
    pendingRemovals_.clear();
    routingStyle_ = routing;
    AdoptLoadedChildren(std::move(children));
    ar.DeleteUnowned();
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
  const QString name = owner_->GetDisplayText();
  // The stream is copied once; its version is peeked from the copy.
  QByteArray bytes;
  const int copied = owner_->ReadDiagramStream(&bytes) && !bytes.isEmpty() ? 1 : 0;
  const std::int32_t peek = copied ? VGraphicVersionManager::Peek(bytes) : 0;
  if (!versions_.CheckPeekedVersion(owner_.Get(), peek)) {
    loadState_ = kLoadNewerVersion;
    ReportLoadError(name);
    return 0;
  }
  if (!versions_.CheckChildVersions(owner_.Get())) {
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
    SetModified(hadPending);
    if (loadState_ != kLoadLoaded) ReportLoadError(name);
    SetInput(true);
  }
  SetReadOnly(owner_->IsDiagramReadOnly() != 0);
  if (!IsReadOnly() && !copied) {
    SetModified(true);
    Save();
  }
  return copied && loadState_ != kLoadLoaded ? 0 : 1;
}

int VGraphicModel::Save(VBlock* target) {
  // A diagram whose stored form could not be read is never written over it.
  if (loadState_ == kLoadLoading || loadState_ == kLoadNewerVersion || loadState_ == kLoadChildNewerVersion) return 0;
  VBlock* to = target ? target : owner_.Get();
  if (!to) return 0;
  QByteArray bytes;
  bytes.reserve(4096);
  Serialize(&bytes, nullptr);
  return versions_.WriteStream(to, bytes);
}
