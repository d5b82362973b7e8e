/*
 * Ties the symbols on the canvas, the registry of their graphic components and the owner's stored
 * diagram together. Initialize has to run after construction, because it calls the subclass's
 * factories; until the registry exists, the add and remove hooks leave it alone. Load and Save
 * move bytes between the owner and Serialize, by way of the version manager when there is one.
 * Later changes come in through Update, which picks the affected components by key or calls the
 * general change hook.
 */
#include "graphics/diagram/common_graphic_model.h"

#include <algorithm>
#include <stdexcept>

#include "graphics/diagram/topology_symbols.h"
#include "util/message_box_codes.h"
#include "util/message_box_runner.h"
#include "util/string_resources.h"

using namespace mr::canvas;

namespace {
constexpr int kCommonLoaded = 2;
constexpr int kCommonNewerVersion = 3;
constexpr int kCommonReadError = 5;
constexpr int kCommonNoGraphic = 6;
}  // namespace

VCommonGraphicModel::VCommonGraphicModel(std::int32_t programVersion) : programVersion_(programVersion) {
  KeepReadOnlyUnmodified();
}

VCommonGraphicModel::~VCommonGraphicModel() {
  // The symbols go first (they announce nothing to a registry being torn down).
  components_.reset();
  DeleteAllSymbols();
  versions_.reset();
}

void VCommonGraphicModel::Initialize() {
  if (!versions_) versions_ = MakeVersionManager(programVersion_);
  if (!components_) components_ = MakeComponentManager();
  if (components_)
    for (const auto& [key, c] : components_->All()) c->ClearDesignObject();
}

bool VCommonGraphicModel::RemoveSymbolAt(std::size_t index) {
  if (index >= Children().size()) throw std::invalid_argument("no symbol at this index");
  if (!Children()[index]) return false;
  return CanvasModel::RemoveSymbolAt(index);
}

// Goes past the checks of RemoveSymbolAt, since the index has just been looked up.
int VCommonGraphicModel::RemoveComponent(Component* symbol) {
  const int i = IndexOf(symbol);
  if (i < 0) return 0;
  return CanvasModel::RemoveSymbolAt(static_cast<std::size_t>(i)) ? 1 : 0;
}

void VCommonGraphicModel::OnSymbolAdded(Component* c) {
  if (!components_) return;
  if (auto gc = CreateGraphicComponentForSymbol(c)) {
    components_->Add(gc);
    gc->EnsureProperties();
  }
}

void VCommonGraphicModel::OnSymbolRemoved(Component* c) {
  // Comes before the registry check, so that references to the symbol are dropped even without a
  // registry.
  ForgetTopologyReferencesTo(Children(), c);
  if (!components_) return;
  if (CreateGraphicComponentForSymbol(c)) components_->Remove(CreateGraphicComponentForSymbol(c).Get());
}

void VCommonGraphicModel::SetCanvasSize(QSize size) {
  const QSize old = CanvasSize();
  CanvasModel::SetCanvasSize(size);
  // Going from 800 x 600 to 1000 x 600 leaves 800 x 600 here with the old corner; setting the same
  // size again changes nothing.
  if (size != old && rearrange_) previousExtent_ = QRect(previousExtent_.topLeft(), old);
}

QSize VCommonGraphicModel::GetExtent() { return ChildrenExtent(*this, rearrange_ != 0); }

VSmartPtr<VIGraphicComponent> VCommonGraphicModel::FindGraphicComponent(const QString& key) {
  return !key.isEmpty() && components_ ? components_->Find(key) : nullptr;
}

// Returns 1 without an owner, for a stream that loaded and for a diagram with no stream, unless
// the user answers no at the prompt for a read-only one. An unsupported version stops before
// anything is read.
int VCommonGraphicModel::Load() {
  if (!owner_) return 1;
  const QString label = owner_->GetDisplayText();
  if (versions_ && !versions_->IsSupported(owner_.Get())) {
    loadState_ = kCommonNewerVersion;
    ShowErrorMessage(18014, {label});
    return 0;
  }
  QByteArray bytes;
  const bool hadStream = versions_ ? versions_->ReadStream(owner_.Get(), &bytes) : owner_->ReadDiagramStream(&bytes) == 1;
  if (hadStream) {
    // Serialize returns nothing, so its outcome is read from loadState_ afterwards.
    Serialize(nullptr, &bytes);
    switch (loadState_) {
      case kCommonLoaded: break;
      case kCommonNewerVersion: ShowErrorMessage(18014, {label}); break;
      case kCommonReadError:
      case kCommonNoGraphic: ShowErrorMessage(18013); break;
      default: break;
    }
  } else if (owner_->IsDiagramReadOnly()) {
    loadState_ = kCommonNoGraphic;
    if (ShowMessage(18022, MB_YESNO | MB_ICONERROR, {label}) == IDNO) return 0;
  }
  SetReadOnly(owner_->IsDiagramReadOnly() != 0);
  // An empty diagram is written only once the user changes it (opening writes nothing).
  if (!hadStream) SetModified(false);
  return !hadStream || loadState_ == kCommonLoaded ? 1 : 0;
}

// Returns 1 only when the write to the owner succeeded; the block argument is not used.
int VCommonGraphicModel::Save(VBlock*) {
  QByteArray bytes;
  bytes.reserve(4096);
  Serialize(&bytes, nullptr);
  if (!owner_) return 0;
  const bool written = versions_ ? versions_->WriteStream(owner_.Get(), bytes) : owner_->WriteDiagramStream(bytes) == 1;
  return written ? 1 : 0;
}

void VCommonGraphicModel::Update(int kind, const QString& firstKey, const QString& secondKey) {
  switch (kind) {
    case 0: return;
    case 2: RefreshTextsByKey(firstKey, secondKey); return;
    case 3: ApplyDesignObjectsByKey(firstKey, secondKey); return;
    case 4: TakeOverReadOnly(); return;
    // Kind 5 arrives as 2 and kind 1 as -2.
    default: GeneralChange(kind - 3); return;
  }
}

void VCommonGraphicModel::GeneralChange(int kind) {
  OnDiagramChange(kind);
  NotifyObservers(0);
}

namespace {
// The component under the first key, or every component when both keys are empty.
template <class F>
void ForKeyedComponents(VModelComponentManager* registry, const QString& first, const QString& second, F f) {
  if (!registry) return;
  // A key that is not found changes no component. Only the first key is looked up; the second
  // merely keeps an empty first one from meaning every component.
  if (!first.isEmpty() || !second.isEmpty()) {
    if (auto c = registry->Find(first)) f(c.Get());
    return;
  }
  // Copied first, so the callback can change the registry without breaking this loop, and the
  // smart pointers keep each component alive meanwhile.
  std::vector<VSmartPtr<VIGraphicComponent>> all;
  for (const auto& e : registry->All()) all.push_back(e.second);
  for (const auto& c : all) f(c.Get());
}
}  // namespace

void VCommonGraphicModel::RefreshTextsByKey(const QString& first, const QString& second) {
  ForKeyedComponents(components_.get(), first, second, [](VIGraphicComponent* c) { c->UpdateTexts(); });
  NotifyObservers(0);
}

void VCommonGraphicModel::ApplyDesignObjectsByKey(const QString& first, const QString& second) {
  ForKeyedComponents(components_.get(), first, second, [](VIGraphicComponent* c) { c->ApplyOwner(nullptr); });
  NotifyObservers(0);
}

void VCommonGraphicModel::TakeOverReadOnly() {
  if (owner_) SetReadOnly(owner_->IsDiagramReadOnly() != 0);
}
