#include "editors/component_type/cte_diagram_sync.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/interface_design.h"
#include "graphics/diagram/port_layout.h"
#include "graphics/diagram/sheet_model.h"
#include "graphics/canvas/router.h"
#include "graphics/diagram/symbols.h"
#include "platform/objsrv/roles.h"

using mr::canvas::Component;

namespace {

// Room kept around new blocks and the column of the composition's own ports.
constexpr int kBlockPitchX = 420;
// The least room between the labels outside one block and the next block's (or column's).
constexpr int kLabelGapX = 60;
constexpr int kBlockGapY = 100;
// Between the blocks of one column of the data flow placement.
constexpr int kColumnGapY = 60;
// The fewest columns a band of that placement holds before it wraps, and the most lanes kept
// free for the lines between two columns.
constexpr std::size_t kLeastBandColumns = 8;
constexpr int kMostLanesBetween = 12;
constexpr int kFirstBlockX = 160;
constexpr int kFirstBlockY = 120;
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
  BlockRows(const std::vector<const VBlockComponent*>& blocks, int top)
      : columns_(std::clamp(int(std::ceil(std::sqrt(double(blocks.size())))), 2, 40)), y_(top) {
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
  int y_;
  int column_ = 0;
  int rowHeight_ = 0;
  std::vector<int> x_;  // the left edge of each column, then the right edge of the last
};

// The new blocks by data flow: providers left of their requirers. The connectors between the
// blocks make a graph (an edge from the block of the port drawn on the right, the provided side,
// to the other); its cycles are broken where the fewest connectors run (the greedy order that
// takes sinks last and sources first, else the block with most more connectors out than in),
// each block's layer is the longest path to it, and the layers become columns whose blocks are
// ordered by the mean place of their peers in the columns before and after, to cut crossings.
// Many layers are wrapped into bands below each other, so that a long chain stays about as wide
// as it is high. Blocks without connectors to the others go into the square grid below them.
class FlowLayers {
 public:
  FlowLayers(VGraphicModel* m, const std::vector<VBlockComponent*>& blocks) : blocks_(blocks) {
    const std::size_t n = blocks.size();
    std::unordered_map<QString, std::size_t> owner;
    std::unordered_map<QString, int> side;
    for (std::size_t i = 0; i < n; ++i)
      for (const VInterfaceComponent* p : blocks[i]->PortSet()) {
        owner.emplace(p->GetKey(), i);
        side.emplace(p->GetKey(), p->GetLocating());
      }
    std::map<std::pair<std::size_t, std::size_t>, int> weights;
    if (VSmartPtr<VBlock> sheet = m->GetOwner(); sheet && n > 1) {
      std::vector<VSmartPtr<VObject>> connections;
      sheet->CollectDesignConnections(&connections);
      for (const auto& c : connections) {
        const QString a = c->GetSourceKey(), b = c->GetTargetKey();
        const auto oa = owner.find(a), ob = owner.find(b);
        if (oa == owner.end() || ob == owner.end() || oa->second == ob->second) continue;
        // From the port on the provided side to the other; else in the connector's own order.
        const bool reversed = side[b] == 1 && side[a] != 1;
        const std::size_t from = reversed ? ob->second : oa->second, to = reversed ? oa->second : ob->second;
        ++weights[{from, to}];
      }
    }
    out_.resize(n);
    in_.resize(n);
    for (const auto& [e, w] : weights) {
      out_[e.first].push_back({e.second, w});
      in_[e.second].push_back({e.first, w});
    }
    layer_.assign(n, -1);
    std::vector<std::size_t> connected;
    for (std::size_t i = 0; i < n; ++i)
      if (!out_[i].empty() || !in_[i].empty()) connected.push_back(i);
      else loose_.push_back(blocks[i]);
    if (connected.empty()) return;
    // The greedy order; edges against it are the ones left out of the layering.
    std::vector<std::size_t> order = GreedyOrder(connected);
    std::vector<std::size_t> rank(n, 0);
    for (std::size_t k = 0; k < order.size(); ++k) rank[order[k]] = k;
    int layers = 0;
    for (const std::size_t v : order) {
      int l = 0;
      for (const auto& [u, w] : in_[v])
        if (rank[u] < rank[v]) l = std::max(l, layer_[u] + 1);
      layer_[v] = l;
      layers = std::max(layers, l + 1);
    }
    columns_.assign(std::size_t(layers), {});
    for (const std::size_t v : connected) columns_[std::size_t(layer_[v])].push_back(v);
    OrderColumns();
  }

  const std::vector<const VBlockComponent*>& Loose() const { return loose_; }
  const std::vector<std::vector<std::size_t>>& Columns() const { return columns_; }
  // The connectors between two columns.
  int ConnectorsBetween(std::size_t left, std::size_t right) const {
    int count = 0;
    for (const std::size_t v : columns_[left])
      for (const auto& [u, w] : out_[v])
        if (layer_[u] == int(right)) count += w;
    return count;
  }

 private:
  struct Edge {
    std::size_t to;
    int weight;
  };

  std::vector<std::size_t> GreedyOrder(const std::vector<std::size_t>& nodes) const {
    const std::size_t n = blocks_.size();
    std::vector<int> outW(n, 0), inW(n, 0);
    std::vector<char> left(n, 0);
    for (const std::size_t v : nodes) {
      left[v] = 1;
      for (const auto& e : out_[v]) outW[v] += e.weight;
      for (const auto& e : in_[v]) inW[v] += e.weight;
    }
    std::vector<std::size_t> head, tail;
    std::size_t remaining = nodes.size();
    const auto take = [&](std::size_t v) {
      left[v] = 0;
      --remaining;
      for (const auto& e : out_[v]) if (left[e.to]) inW[e.to] -= e.weight;
      for (const auto& e : in_[v]) if (left[e.to]) outW[e.to] -= e.weight;
    };
    while (remaining > 0) {
      bool took = true;
      while (took) {
        took = false;
        for (const std::size_t v : nodes)
          if (left[v] && outW[v] == 0) {
            tail.push_back(v);
            take(v);
            took = true;
          }
        for (const std::size_t v : nodes)
          if (left[v] && inW[v] == 0) {
            head.push_back(v);
            take(v);
            took = true;
          }
      }
      if (remaining == 0) break;
      std::size_t best = n;
      for (const std::size_t v : nodes)
        if (left[v] && (best == n || outW[v] - inW[v] > outW[best] - inW[best])) best = v;
      head.push_back(best);
      take(best);
    }
    head.insert(head.end(), tail.rbegin(), tail.rend());
    return head;
  }

  // Barycentre sweeps, forward and back: each column ordered by the mean place of its blocks'
  // peers in the columns already ordered (a block without peers there keeps its place).
  void OrderColumns() {
    std::vector<double> place(blocks_.size(), 0);
    const auto number = [&](const std::vector<std::size_t>& column) {
      for (std::size_t k = 0; k < column.size(); ++k) place[column[k]] = double(k);
    };
    for (const auto& column : columns_) number(column);
    const auto sortBy = [&](std::vector<std::size_t>& column, bool before, int l) {
      std::vector<std::pair<double, std::size_t>> keyed;
      for (const std::size_t v : column) {
        double sum = 0;
        int count = 0;
        for (const auto& e : before ? in_[v] : out_[v])
          if (before ? layer_[e.to] < l : layer_[e.to] > l) sum += place[e.to] * e.weight, count += e.weight;
        keyed.push_back({count ? sum / count : place[v], v});
      }
      std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
      for (std::size_t k = 0; k < column.size(); ++k) column[k] = keyed[k].second;
      number(column);
    };
    for (int sweep = 0; sweep < 4; ++sweep) {
      for (std::size_t l = 1; l < columns_.size(); ++l) sortBy(columns_[l], true, int(l));
      for (std::size_t l = columns_.size(); l-- > 1;) sortBy(columns_[l - 1], false, int(l - 1));
    }
  }

  const std::vector<VBlockComponent*>& blocks_;
  std::vector<std::vector<Edge>> out_, in_;
  std::vector<int> layer_;
  std::vector<std::vector<std::size_t>> columns_;
  std::vector<const VBlockComponent*> loose_;
};

// The labels of new ports of a block off the lines their connectors leave by (into the block),
// then every label of the block shortened to the room it has.
void MoveLabelsOffExits(VBlockComponent* b, const std::vector<VInterfaceComponent*>& ports) {
  for (VInterfaceComponent* p : ports) p->MoveLabelOffExit();
  b->RefitPortLabels();
}

// Moves a block (its ports go with it) so that its body's top-left lands on the point.
void PlaceBlockAt(VBlockComponent* b, QPoint to) {
  const QPoint from = b->Bounds().topLeft();
  b->Translate(std::max(0, to.x()) - from.x(), std::max(0, to.y()) - from.y());
  b->InvalidateBounds();
}

// The ports of each side of a block in the order of their peers' heights (a port without a peer
// keeps its own height as its place): the side keeps its heights, the lines leaving it cross
// less.
void OrderPortsByPeers(VBlockComponent* b, const std::unordered_map<QString, std::vector<QString>>& peers,
                       const std::unordered_map<QString, const VInterfaceComponent*>& ports) {
  for (const int side : {0, 1}) {
    std::vector<VInterfaceComponent*> onSide;
    for (VInterfaceComponent* p : b->PortSet())
      if (p->GetLocating() == side) onSide.push_back(p);
    if (onSide.size() < 2) continue;
    std::vector<int> places;
    std::vector<std::pair<double, VInterfaceComponent*>> keyed;
    for (VInterfaceComponent* p : onSide) {
      places.push_back(p->AttachPoint().y());
      double sum = 0;
      int count = 0;
      if (const auto it = peers.find(p->GetKey()); it != peers.end())
        for (const QString& k : it->second)
          if (const auto q = ports.find(k); q != ports.end() && q->second->OwningBlock() != b)
            sum += q->second->AttachPoint().y(), ++count;
      keyed.push_back({count ? sum / count : double(p->AttachPoint().y()), p});
    }
    std::sort(places.begin(), places.end());
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    for (std::size_t k = 0; k < keyed.size(); ++k) {
      VInterfaceComponent* p = keyed[k].second;
      if (const int dy = places[k] - p->AttachPoint().y(); dy != 0) {
        p->Translate(0, dy);
        p->InvalidateBounds();
      }
    }
  }
  // Labels inside the block share its width with the ports now facing them.
  b->RefitPortLabels();
}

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
  std::vector<VBlockComponent*> blocks;
  for (const auto& c : made) {
    fresh.insert(c->GetSymbol());
    if (auto* b = dynamic_cast<VBlockComponent*>(c->GetSymbol())) blocks.push_back(b);
  }
  // The new blocks' port labels off the lines their connectors will leave by.
  for (VBlockComponent* b : blocks) MoveLabelsOffExits(b, b->PortSet());
  if (dropAt_.x() >= 0) {
    // From the drop point on, each a little further.
    QPoint at = dropAt_;
    for (VBlockComponent* b : blocks) {
      PlaceBlockAt(b, at);
      at += QPoint(30, 30);
    }
    GrowCanvasToSymbols(m);
    return true;
  }
  const FlowLayers flow(m, blocks);
  int top = 0;
  for (const Component* c : m->Children())
    if (dynamic_cast<const VBlockComponent*>(c) && !fresh.count(c)) top = std::max(top, c->Bounds().bottom());
  top = top > 0 ? top + kBlockGapY : kFirstBlockY;
  int right = 0;
  // The first column makes room for the composition's own ports on the left only where it has
  // some (drawn, or to be drawn for its required ports and those stored on that side).
  bool ownPortsLeft = false;
  for (const Component* c : m->Children())
    if (auto* p = dynamic_cast<const VInterfaceComponent*>(c); p && !p->OwningBlock() && p->GetLocating() == 0) ownPortsLeft = true;
  if (VSmartPtr<VBlock> sheet = m->GetOwner(); sheet && !ownPortsLeft) {
    std::vector<VSmartPtr<VObject>> own;
    sheet->CollectDesignPorts(&own);
    ownPortsLeft = std::any_of(own.begin(), own.end(), [](const VSmartPtr<VObject>& p) {
      return p->GetStoredSide() == 0 || (p->GetStoredSide() == -1 && p->GetDirection() == 1);
    });
  }
  // The columns, in bands of at most a square's side of them.
  const auto& columns = flow.Columns();
  const std::size_t perBand =
      std::max<std::size_t>(kLeastBandColumns, std::size_t(std::ceil(std::sqrt(double(blocks.size())))));
  for (std::size_t first = 0; first < columns.size(); first += perBand) {
    const std::size_t last = std::min(columns.size(), first + perBand);
    // Each column stands far enough right of the one before for the labels both draw outside
    // their blocks and the lines between them; the first far enough right of the composition's
    // own ports for those drawn left of its blocks.
    int x = 0, bandHeight = 0;
    std::vector<int> heights;
    for (std::size_t c = first; c < last; ++c) {
      int h = 0;
      for (const std::size_t v : columns[c]) h += blocks[v]->Bounds().height() + kColumnGapY;
      heights.push_back(h - kColumnGapY);
      bandHeight = std::max(bandHeight, h - kColumnGapY);
    }
    int afterPrevious = 0;
    for (std::size_t c = first; c < last; ++c) {
      int before = 0, after = 0;
      for (const std::size_t v : columns[c]) {
        const QRect body = blocks[v]->Bounds(), drawn = DrawnExtent(blocks[v]);
        before = std::max(before, body.left() - drawn.left());
        after = std::max(after, drawn.right() + 1 - body.left());
      }
      if (c == first) {
        x = ownPortsLeft ? std::max(kFirstBlockX, kPortColumnX + kLabelGapX + before) : kPortColumnX + before;
        // The lines wrapping in from the band above come down left of it, each on a lane of its own.
        if (first > 0) x += std::min(flow.ConnectorsBetween(first - 1, first), kMostLanesBetween) * mr::canvas::kRouteLaneSpacing;
      } else {
        // Room for the legs the lines leave and enter by, and a lane for each.
        const int lines = std::min(flow.ConnectorsBetween(c - 1, c), kMostLanesBetween);
        x += afterPrevious + std::max(kLabelGapX, 2 * mr::canvas::kRouteMargin + lines * mr::canvas::kRouteLaneSpacing) + before;
      }
      afterPrevious = after;
      // The column in the middle of its band's height.
      int y = top + (bandHeight - heights[c - first]) / 2;
      for (const std::size_t v : columns[c]) {
        PlaceBlockAt(blocks[v], QPoint(x, y));
        y += blocks[v]->Bounds().height() + kColumnGapY;
      }
      right = std::max(right, x + after);
    }
    // The lines wrapping on to the next band run between the two, each on a lane of its own, clear
    // of the boxes above and below.
    const int wrapping = last < columns.size() ? std::min(flow.ConnectorsBetween(last - 1, last), kMostLanesBetween) : 0;
    top += bandHeight + std::max(kBlockGapY, 2 * mr::canvas::kRouteClearance + (wrapping + 1) * mr::canvas::kRouteLaneSpacing);
  }
  // The ports of each block follow their peers.
  if (!columns.empty()) {
    std::unordered_map<QString, const VInterfaceComponent*> ports;
    for (const VBlockComponent* b : blocks)
      for (const VInterfaceComponent* p : b->PortSet()) ports.emplace(p->GetKey(), p);
    std::unordered_map<QString, std::vector<QString>> peers;
    if (VSmartPtr<VBlock> sheet = m->GetOwner()) {
      std::vector<VSmartPtr<VObject>> connections;
      sheet->CollectDesignConnections(&connections);
      for (const auto& c : connections) {
        const QString a = c->GetSourceKey(), b = c->GetTargetKey();
        if (!ports.count(a) || !ports.count(b)) continue;
        peers[a].push_back(b);
        peers[b].push_back(a);
      }
    }
    for (VBlockComponent* b : blocks) OrderPortsByPeers(b, peers, ports);
  }
  // The blocks joined to none of the others: rows below, about as many columns as rows.
  if (!flow.Loose().empty()) {
    BlockRows rows(flow.Loose(), top);
    for (const VBlockComponent* b : flow.Loose()) {
      auto* block = const_cast<VBlockComponent*>(b);
      PlaceBlockAt(block, rows.Next());
      rows.Placed(block);
    }
    right = std::max(right, rows.RightEdge());
    columns_ = rows.Columns();
  }
  rightEdge_ = right;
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
    p->MoveLabelOffExit();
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
  const std::vector<VInterfaceComponent*> ordered = InCreationOrder(made);
  PlacePortsInFreeSlots(b, ordered);
  MoveLabelsOffExits(b, ordered);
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
