#include "editors/cte_diagram_sync.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/sheet_model.h"
#include "graphics/diagram/structure_sheets.h"
#include "platform/objsrv/interfaces.h"
#include "platform/objsrv/roles.h"

using mr::canvas::Component;

namespace {

struct SyncKeyHash {
  std::size_t operator()(const QString& key) const noexcept { return qHash(key); }
};
template <class T>
using SyncKeyMap = std::unordered_map<QString, T, SyncKeyHash>;

// Room kept around new blocks and the column of the composition's own ports.
constexpr int kBlockPitchX = 420;
constexpr int kBlockGapY = 100;
constexpr int kFirstBlockX = 160;
constexpr int kPortColumnX = 40;
constexpr int kPortPitch = 60;

// Lets a diagram lose symbols during the update even when the user may not change it: the
// symbols follow the model, whatever the diagram's own permission.
// The symbols are derived from the model, so following it is no change of the stored diagram:
// the modified flag stays as the user's edits left it.
class WritableWhileSyncing {
 public:
  explicit WritableWhileSyncing(VGraphicModel* m) : m_(m), readOnly_(m->IsReadOnly()), modified_(m->IsModified() != 0) {
    m_->SetReadOnly(false);
  }
  ~WritableWhileSyncing() {
    m_->SetReadOnly(readOnly_);
    m_->SetModified(modified_);
  }

 private:
  VGraphicModel* m_;
  bool readOnly_;
  bool modified_;
};

void RemoveSymbols(VGraphicModel* m, const std::vector<Component*>& symbols) {
  std::unordered_set<Component*> gone;
  for (Component* c : symbols) {
    if (!gone.insert(c).second) continue;
    if (const int index = m->IndexOf(c); index >= 0) m->RemoveSymbolAt(std::size_t(index));
  }
}

// The lowest attachment height used on a side of the block, relative to the body's top; the
// first free slot below it.
int NextPortOffset(const VBlockComponent* block, int side) {
  const QRect body = block->BodyRect();
  int next = 20;
  for (const VInterfaceComponent* p : block->PortSet())
    if (p->GetLocating() == side) next = std::max(next, p->AttachPoint().y() - body.top() + 30);
  return next;
}

void PutOnEdge(VBlockComponent* block, VInterfaceComponent* port, int side, int dy) {
  const QRect body = block->BodyRect();
  const QPoint attach = port->AttachPoint();
  port->Translate((side == 0 ? body.left() : body.left() + body.width()) - attach.x(), body.top() + dy - attach.y());
}

// True when the block took another design object.
bool BindBlock(VBlockComponent* b, VObject* design) {
  if (b->GetClient() == design) return false;
  if (auto g = CreateGraphicBlockWrapper(b)) static_cast<VGraphicBlock*>(g.Get())->BindAndRefresh(design);
  return true;
}

void BindPortSymbol(VInterfaceComponent* p, VObject* design) {
  if (p->GetClient() == design) return;
  // A design port made anew for this update takes the side its symbol stands on.
  if (const int side = p->GetLocating(); design->GetStoredSide() < 0 && (side == 0 || side == 1)) design->SetStoredSide(side);
  if (auto g = CreateGraphicInterface(p)) static_cast<VGraphicInterface*>(g.Get())->BindPort(design);
}

// The side of a port symbol made for a design port: the stored one, else after its direction.
int SideOf(VObject* port) {
  const int stored = port->GetStoredSide();
  return stored == 0 || stored == 1 ? stored : DefaultPortSide(port->GetDirection());
}

// Binds the block's port symbols to the design ports by key, takes away those without one and
// adds the missing ones; the port symbols by key into ports when given.
void SyncBlockPorts(VGraphicModel* m, VBlockComponent* block, VObject* design, VDiagramSyncCount* count,
                    SyncKeyMap<VInterfaceComponent*>* ports, std::vector<Component*>* gone,
                    const VNewPortSide& newPortSide = {}) {
  std::vector<VSmartPtr<VObject>> designPorts;
  static_cast<VBlock*>(design)->CollectDesignPorts(&designPorts);
  SyncKeyMap<VObject*> byKey;
  for (const auto& d : designPorts) byKey.emplace(d->GetKeyText(), d.Get());
  const QString blockName = design->GetName();
  SyncKeyMap<VInterfaceComponent*> kept;
  const std::vector<VInterfaceComponent*> symbols = block->PortSet();
  for (VInterfaceComponent* p : symbols) {
    // A port symbol taken from the type's own diagram carries the port's name only.
    auto it = byKey.find(p->GetKey());
    if (it == byKey.end()) it = byKey.find(p->GetKey() + QLatin1Char('_') + blockName);
    if (it == byKey.end() || kept.count(it->first)) {
      for (VConnectionComponent* l : p->ConnectionsOfPort()) gone->push_back(l);
      if (m->IndexOf(p) >= 0) {
        gone->push_back(p);
      } else {
        block->RemovePort(p);
        delete p;
      }
      ++count->removed;
      continue;
    }
    if (m->IndexOf(p) < 0) m->AppendSymbol(p);
    BindPortSymbol(p, it->second);
    kept.emplace(it->first, p);
    ++count->bound;
  }
  for (const auto& d : designPorts) {
    const QString key = d->GetKeyText();
    VInterfaceComponent* p = nullptr;
    if (auto k = kept.find(key); k != kept.end()) p = k->second;
    else {
      const int chosen = newPortSide ? newPortSide(d.Get()) : -1;
      if ((p = AddDesignPortToBlock(m, block, d.Get(), chosen == 0 || chosen == 1 ? chosen : SideOf(d.Get())))) ++count->added;
    }
    if (p && ports) ports->emplace(key, p);
  }
}

// Where the next new block goes: rows below everything drawn, about as many columns as rows.
class BlockRows {
 public:
  BlockRows(const VGraphicModel* m, int blocks, const std::unordered_set<const Component*>& fresh)
      : columns_(std::clamp(int(std::ceil(std::sqrt(double(blocks)))), 2, 40)) {
    int bottom = 0;
    for (const Component* c : m->Children())
      if (dynamic_cast<const VBlockComponent*>(c) && !fresh.count(c)) bottom = std::max(bottom, c->Bounds().bottom());
    y_ = bottom > 0 ? bottom + kBlockGapY : 120;
  }
  QPoint Next() { return QPoint(kFirstBlockX + kBlockPitchX * column_, y_); }
  int Columns() const { return columns_; }
  void Placed(const VBlockComponent* b) {
    rowHeight_ = std::max(rowHeight_, b->Bounds().height());
    if (++column_ == columns_) {
      column_ = 0;
      y_ += rowHeight_ + kBlockGapY;
      rowHeight_ = 0;
    }
  }

 private:
  int columns_;
  int y_ = 120;
  int column_ = 0;
  int rowHeight_ = 0;
};

// The canvas takes in every symbol with a margin.
void GrowCanvasToSymbols(VGraphicModel* m) {
  int right = 0, bottom = 0;
  for (const Component* c : m->Children()) {
    if (dynamic_cast<const VConnectionComponent*>(c)) continue;
    const QRect r = c->Bounds();
    right = std::max(right, r.right());
    bottom = std::max(bottom, r.bottom());
  }
  const QSize old = m->CanvasSize();
  const QSize grown(std::max(old.width(), right + 200), std::max(old.height(), bottom + 200));
  if (grown != old) m->SetCanvasSize(grown);
}

}  // namespace

int DefaultPortSide(int direction) { return direction == 1 ? 0 : 1; }

VInterfaceComponent* AddDesignPortToBlock(VGraphicModel* m, VBlockComponent* block, VObject* design, int side) {
  if (!m || !block || !design) return nullptr;
  design->SetStoredSide(side);
  VSmartPtr<VIGraphicComponent> g = CreateGraphicPort(design);
  auto* port = g ? static_cast<VInterfaceComponent*>(g->GetSymbol()) : nullptr;
  if (!port) return nullptr;
  const int dy = NextPortOffset(block, side);
  m->AppendSymbol(port);
  block->AddPort(port);
  port->SetPortLocating(static_cast<std::uint32_t>(side));
  port->SetPortSnap(1);
  PutOnEdge(block, port, side, dy);
  return port;
}

VStructureSheetPlacement::VStructureSheetPlacement(QPoint dropAt) : dropAt_(dropAt) {}

void VStructureSheetPlacement::PlaceNewBlocks(VGraphicModel* m, const std::vector<VSmartPtr<VIGraphicComponent>>& made) {
  std::unordered_set<const Component*> fresh;
  for (const auto& c : made) fresh.insert(c->GetSymbol());
  BlockRows rows(m, int(made.size()), fresh);
  QPoint at = dropAt_;
  for (const auto& c : made) {
    auto* b = dynamic_cast<VBlockComponent*>(c->GetSymbol());
    if (!b) continue;
    const QPoint to = at.x() >= 0 ? at : rows.Next();
    const QPoint from = b->Bounds().topLeft();
    // The block's ports go with it.
    b->Translate(std::max(0, to.x()) - from.x(), std::max(0, to.y()) - from.y());
    b->InvalidateBounds();
    if (at.x() >= 0) at += QPoint(30, 30);
    else rows.Placed(b);
  }
  columns_ = rows.Columns();
  GrowCanvasToSymbols(m);
}

void VStructureSheetPlacement::PlaceNewPorts(VGraphicModel* m, const std::vector<VSmartPtr<VIGraphicComponent>>& made) {
  std::unordered_set<const Component*> fresh, onBlocks;
  for (const auto& c : made) fresh.insert(c->GetSymbol());
  int rightX = kFirstBlockX + kBlockPitchX * columns_;
  for (const Component* c : m->Children())
    if (auto* b = dynamic_cast<const VBlockComponent*>(c)) {
      rightX = std::max(rightX, b->Bounds().right() + 120);
      for (const VInterfaceComponent* p : b->PortSet()) onBlocks.insert(p);
    }
  // Below the composition's own ports already drawn on each side.
  int y[2] = {140, 140};
  for (const Component* c : m->Children())
    if (auto* p = dynamic_cast<const VInterfaceComponent*>(c); p && !fresh.count(p) && !onBlocks.count(p))
      if (const int side = p->GetLocating(); side == 0 || side == 1) y[side] = std::max(y[side], p->AttachPoint().y() + kPortPitch);
  for (const auto& c : made) {
    auto* p = dynamic_cast<VInterfaceComponent*>(c->GetSymbol());
    if (!p) continue;
    const int side = p->GetLocating() == 0 ? 0 : 1;
    const QPoint attach = p->AttachPoint();
    p->Translate((side == 0 ? kPortColumnX : rightX) - attach.x(), y[side] - attach.y());
    p->RerouteConnections();
    y[side] += kPortPitch;
  }
  GrowCanvasToSymbols(m);
}

void FollowSheetDiagram(VGraphicModel* m, QPoint newBlocksAt, bool full) {
  if (!m) return;
  WritableWhileSyncing writable(m);
  m->SetNewSymbolPlacement(std::make_shared<VStructureSheetPlacement>(newBlocksAt));
  if (full) m->RequireFullSynchronisation();
  m->Update(2048, {}, {});
  // Blocks made later (a change from elsewhere) go into the grid again.
  if (newBlocksAt.x() >= 0) m->SetNewSymbolPlacement(std::make_shared<VStructureSheetPlacement>());
  m->SetInput(true);
}

void FollowSheetDiagrams(VGraphicSheetModel* sheets, bool full) {
  if (!sheets) return;
  for (VIGraphicModel* model : sheets->Models()) FollowSheetDiagram(dynamic_cast<VGraphicModel*>(model), {-1, -1}, full);
}

VDiagramSyncCount SynchroniseInterfaceDiagram(VGraphicModel* m, VSWDInterfaceContextComponent* context,
                                              const VNewPortSide& newPortSide) {
  VDiagramSyncCount count;
  if (!m || !context) return count;
  WritableWhileSyncing writable(m);
  std::vector<VSmartPtr<VSWDMasterComponent>> masters;
  context->CollectBlocks(&masters);
  VSWDMasterComponent* master = masters.empty() ? nullptr : masters.front().Get();
  std::vector<Component*> gone;
  VBlockComponent* block = nullptr;
  std::unordered_set<const Component*> onBlock;
  for (Component* c : m->Children()) {
    auto* b = dynamic_cast<VBlockComponent*>(c);
    if (!b) continue;
    if (!block && master && b->GetKey() == master->GetKeyText()) {
      block = b;
      for (const VInterfaceComponent* p : b->PortSet()) onBlock.insert(p);
      continue;
    }
    for (VInterfaceComponent* p : b->PortSet()) gone.push_back(p);
    gone.push_back(b);
    ++count.removed;
  }
  // Whatever does not hang on the component type's block has nothing to show.
  for (Component* c : m->Children())
    if (!dynamic_cast<VBlockComponent*>(c) && !onBlock.count(c) &&
        std::find(gone.begin(), gone.end(), c) == gone.end()) {
      gone.push_back(c);
      ++count.removed;
    }
  RemoveSymbols(m, gone);
  gone.clear();
  if (!master) return count;
  if (block) {
    BindBlock(block, master);
    ++count.bound;
  } else {
    VSmartPtr<VIGraphicComponent> g = CreateGraphicBlock(master);
    block = g ? dynamic_cast<VBlockComponent*>(g->GetSymbol()) : nullptr;
    if (!block) return count;
    block->MoveTo(QPoint(50, 50));
    m->AppendSymbol(block);
    ++count.added;
  }
  SyncBlockPorts(m, block, master, &count, nullptr, &gone, newPortSide);
  RemoveSymbols(m, gone);
  m->SetInput(true);
  return count;
}

void PlaceInterfaceBlockAtStart(VGraphicModel* m, QPoint margin) {
  if (!m) return;
  VBlockComponent* block = nullptr;
  for (Component* c : m->Children())
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) {
      if (block) return;
      block = b;
    }
  if (!block) return;
  // The block with its ports and their labels, so that labels outside the block stay on the
  // canvas too.
  QRect r = block->Bounds();
  for (const VInterfaceComponent* p : block->PortSet()) r = r.united(p->Bounds());
  const QSize canvas = m->CanvasSize();
  const int x = r.width() + margin.x() <= canvas.width() ? margin.x() : canvas.width() - r.width() - 10;
  const int y = r.height() + margin.y() <= canvas.height() ? margin.y() : canvas.height() - r.height() - 10;
  // The block's ports follow it.
  block->Translate(x - r.left(), y - r.top());
  block->Properties().Set(mr::canvas::prop::kCanMove, false);
  block->InvalidateBounds();
}

void LoadStoredDiagrams(VGraphicSheetModel* sheets) {
  if (!sheets || !sheets->GetDataInterface()) return;
  for (VIGraphicModel* model : sheets->Models()) {
    auto* m = dynamic_cast<VGraphicModel*>(model);
    VSmartPtr<VBlock> owner = model->GetOwner();
    if (!m || !owner) continue;
    QByteArray stored;
    if (owner->ReadDiagramStream(&stored) && !stored.isEmpty()) {
      m->Load();
    } else {
      m->SetReadOnly(owner->IsDiagramReadOnly() != 0);
      m->SetModified(false);
    }
  }
  sheets->PublishContents(true);
}
