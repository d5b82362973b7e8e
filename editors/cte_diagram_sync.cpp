#include "editors/cte_diagram_sync.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_set>
#include <vector>

#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/port_layout.h"
#include "graphics/diagram/sheet_model.h"
#include "graphics/diagram/symbols.h"
#include "platform/objsrv/roles.h"

using mr::canvas::Component;

namespace {

// Room kept around new blocks and the column of the composition's own ports.
constexpr int kBlockPitchX = 420;
// The least room between the labels outside one block and the next block's (or column's).
constexpr int kLabelGapX = 60;
constexpr int kBlockGapY = 100;
constexpr int kFirstBlockX = 160;
constexpr int kPortColumnX = 40;
constexpr int kPortPitch = 60;
constexpr int kSheetMargin = 20;

// The model port a new port symbol shows (a port of the interface diagram's block or of a
// prototype's block); null for other symbols.
mr::objsrv::IElement* ModelPortOf(const VInterfaceComponent* p) {
  auto* design = p ? static_cast<VObject*>(p->GetClient()) : nullptr;
  if (auto* master = dynamic_cast<VSWDMasterInterface*>(design)) return master->GetModelObject();
  if (auto* port = dynamic_cast<VSignalInterface*>(design)) return port->GetModelObject();
  return nullptr;
}

// The new port symbols of a block in the order their ports were made: the order of the ports
// below their component type (the design lists them in any order). Ports not found there keep
// their order behind the others.
std::vector<VInterfaceComponent*> InCreationOrder(const std::vector<VSmartPtr<VIGraphicComponent>>& made) {
  std::vector<std::pair<int, VInterfaceComponent*>> ranked;
  std::map<QString, int> rank;
  bool listed = false;
  for (const auto& c : made) {
    auto* p = dynamic_cast<VInterfaceComponent*>(c->GetSymbol());
    if (!p) continue;
    mr::objsrv::IElement* port = ModelPortOf(p);
    mr::com::ComPtr<mr::objsrv::IElement> type;
    mr::com::ComPtr<mr::objsrv::ICollection> ports;
    if (!listed && port && SUCCEEDED(port->GetParent(&type)) && type &&
        SUCCEEDED(type->GetChildrenOfKind(mr::objsrv::kind::kPortPrototype, &ports)) && ports) {
      listed = true;
      int n = 0;
      ports->GetCount(&n);
      for (int i = 1; i <= n; ++i) {
        mr::com::ComPtr<mr::objsrv::IElement> e;
        QString key;
        if (SUCCEEDED(ports->GetItem(i, &e)) && e && SUCCEEDED(e->GetKey(&key))) rank.emplace(key, i);
      }
    }
    QString key;
    const auto found = port && SUCCEEDED(port->GetKey(&key)) ? rank.find(key) : rank.end();
    ranked.emplace_back(found != rank.end() ? found->second : std::numeric_limits<int>::max(), p);
  }
  std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<VInterfaceComponent*> ordered;
  for (const auto& [r, p] : ranked) ordered.push_back(p);
  return ordered;
}

// What a block draws with its ports and their labels.
QRect DrawnExtent(const VBlockComponent* b) {
  QRect r = mr::canvas::DrawnBounds(*b);
  for (const VInterfaceComponent* p : b->PortSet()) r = r.united(mr::canvas::DrawnBounds(*p));
  return r;
}

// Where the next new block goes: rows below everything drawn, about as many columns as rows.
// Each column stands far enough right of the one before for the labels the blocks of both draw
// outside their edges (at least the usual pitch apart), the first far enough right of the
// composition's own ports for those drawn left of its blocks.
class BlockRows {
 public:
  BlockRows(const VGraphicModel* m, const std::vector<const VBlockComponent*>& blocks,
            const std::unordered_set<const Component*>& fresh)
      : columns_(std::clamp(int(std::ceil(std::sqrt(double(blocks.size())))), 2, 40)) {
    int bottom = 0;
    for (const Component* c : m->Children())
      if (dynamic_cast<const VBlockComponent*>(c) && !fresh.count(c)) bottom = std::max(bottom, c->Bounds().bottom());
    y_ = bottom > 0 ? bottom + kBlockGapY : 120;
    std::vector<int> before(std::size_t(columns_), 0), after(std::size_t(columns_), 0);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
      const QRect body = blocks[i]->Bounds(), drawn = DrawnExtent(blocks[i]);
      const std::size_t c = i % std::size_t(columns_);
      before[c] = std::max(before[c], body.left() - drawn.left());
      after[c] = std::max(after[c], drawn.right() + 1 - body.left());
    }
    x_.push_back(std::max(kFirstBlockX, kPortColumnX + kLabelGapX + before[0]));
    for (std::size_t c = 1; c <= std::size_t(columns_); ++c) {
      const int room = after[c - 1] + kLabelGapX + (c < before.size() ? before[c] : 0);
      x_.push_back(x_.back() + std::max(kBlockPitchX, room));
    }
  }
  QPoint Next() { return QPoint(x_[std::size_t(column_)], y_); }
  int Columns() const { return columns_; }
  // Right of the last column: where the composition's own right ports go.
  int RightEdge() const { return x_.back(); }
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
  std::vector<int> x_;  // the left edge of each column, then the right edge of the last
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

VStructureSheetPlacement::VStructureSheetPlacement(QPoint dropAt) : dropAt_(dropAt) {}

bool VStructureSheetPlacement::PlaceNewBlocks(VGraphicModel* m, const std::vector<VSmartPtr<VIGraphicComponent>>& made) {
  std::unordered_set<const Component*> fresh;
  std::vector<const VBlockComponent*> blocks;
  for (const auto& c : made) {
    fresh.insert(c->GetSymbol());
    if (auto* b = dynamic_cast<const VBlockComponent*>(c->GetSymbol())) blocks.push_back(b);
  }
  BlockRows rows(m, blocks, fresh);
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
  rightEdge_ = rows.RightEdge();
  GrowCanvasToSymbols(m);
  return true;
}

bool VStructureSheetPlacement::PlaceNewPorts(VGraphicModel* m, const std::vector<VSmartPtr<VIGraphicComponent>>& made) {
  std::unordered_set<const Component*> fresh, onBlocks;
  for (const auto& c : made) fresh.insert(c->GetSymbol());
  // The right column stands clear of the labels drawn right of the blocks, with room for what
  // its ports draw left of their attachment.
  int reachLeft = 0;
  for (const auto& c : made)
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c->GetSymbol()); p && p->GetLocating() != 0)
      reachLeft = std::max(reachLeft, p->AttachPoint().x() - mr::canvas::DrawnBounds(*p).left());
  int rightX = rightEdge_ > 0 ? rightEdge_ : kFirstBlockX + kBlockPitchX * columns_;
  for (const Component* c : m->Children())
    if (auto* b = dynamic_cast<const VBlockComponent*>(c)) {
      rightX = std::max({rightX, b->Bounds().right() + 120, DrawnExtent(b).right() + kLabelGapX + reachLeft});
      for (const VInterfaceComponent* p : b->PortSet()) onBlocks.insert(p);
    }
  // Below the composition's own ports already drawn on each side.
  int y[2] = {140, 140};
  for (const Component* c : m->Children())
    if (auto* p = dynamic_cast<const VInterfaceComponent*>(c); p && !fresh.count(p) && !onBlocks.count(p))
      if (const int side = p->GetLocating(); side == 0 || side == 1) y[side] = std::max(y[side], p->AttachPoint().y() + kPortPitch);
  // The left column stands far enough in for the longest label drawn left of its port.
  int leftX = kPortColumnX;
  for (const auto& c : made)
    if (auto* p = dynamic_cast<VInterfaceComponent*>(c->GetSymbol()); p && p->GetLocating() == 0)
      leftX = std::max(leftX, p->AttachPoint().x() - mr::canvas::DrawnBounds(*p).left() + kSheetMargin);
  for (const auto& c : made) {
    auto* p = dynamic_cast<VInterfaceComponent*>(c->GetSymbol());
    if (!p) continue;
    const int side = p->GetLocating() == 0 ? 0 : 1;
    const QPoint attach = p->AttachPoint();
    p->Translate((side == 0 ? leftX : rightX) - attach.x(), y[side] - attach.y());
    p->RerouteConnections();
    y[side] += kPortPitch;
  }
  GrowCanvasToSymbols(m);
  return true;
}

bool VStructureSheetPlacement::PlaceNewBlockPorts(VGraphicModel*, VIGraphicComponent* block,
                                                  const std::vector<VSmartPtr<VIGraphicComponent>>& made) {
  auto* b = dynamic_cast<VBlockComponent*>(block->GetSymbol());
  if (!b) return false;
  // A block made now gets its ports spread by the diagram, ordered by name.
  std::unordered_set<const Component*> fresh;
  for (const auto& c : made) fresh.insert(c->GetSymbol());
  if (std::all_of(b->PortSet().begin(), b->PortSet().end(), [&](const VInterfaceComponent* p) { return fresh.count(p) > 0; }))
    return false;
  PlacePortsInFreeSlots(b, InCreationOrder(made));
  return true;
}

void FollowSheetDiagram(VGraphicModel* m, QPoint newBlocksAt, bool full) {
  if (!m) return;
  m->SetNewSymbolPlacement(std::make_shared<VStructureSheetPlacement>(newBlocksAt));
  if (full) m->RequireFullSynchronisation();
  m->FollowDesign(2048);
  // Blocks made later (a change from elsewhere) go into the grid again.
  if (newBlocksAt.x() >= 0) m->SetNewSymbolPlacement(std::make_shared<VStructureSheetPlacement>());
}

void FollowSheetDiagrams(VGraphicSheetModel* sheets, bool full) {
  if (!sheets) return;
  for (VIGraphicModel* model : sheets->Models()) FollowSheetDiagram(dynamic_cast<VGraphicModel*>(model), {-1, -1}, full);
}

VInterfacePortPlacement::VInterfacePortPlacement(VNewPortSide newPortSide) : newPortSide_(std::move(newPortSide)) {}

int VInterfacePortPlacement::SideOfNewBlockPort(VObject* port) { return newPortSide_ ? newPortSide_(port) : -1; }

bool VInterfacePortPlacement::PlaceNewBlockPorts(VGraphicModel*, VIGraphicComponent* block,
                                                 const std::vector<VSmartPtr<VIGraphicComponent>>& made) {
  auto* b = dynamic_cast<VBlockComponent*>(block->GetSymbol());
  if (!b) return false;
  std::vector<VInterfaceComponent*> ports;
  for (VInterfaceComponent* p : InCreationOrder(made)) {
    auto* design = static_cast<VObject*>(p->GetClient());
    if (!design) continue;
    p->SetPortLocating(design->GetStoredSide() == 0 ? 0u : 1u);
    p->SetPortSnap(1);
    ports.push_back(p);
  }
  PlacePortsInFreeSlots(b, ports);
  return true;
}

void FollowInterfaceDiagram(VGraphicModel* m, const VNewPortSide& newPortSide) {
  if (!m) return;
  m->SetNewSymbolPlacement(std::make_shared<VInterfacePortPlacement>(newPortSide));
  m->FollowDesign(0);
  // Ports made later (elsewhere) take the side of their direction.
  if (newPortSide) m->SetNewSymbolPlacement(std::make_shared<VInterfacePortPlacement>());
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
