#include "graphics/diagram/port_layout.h"

#include <algorithm>
#include <map>
#include <vector>

#include "graphics/canvas/text_metrics.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbols.h"

namespace {
// The ports of each side (0 left, 1 right) ordered by the y of their attachment points; equal
// y keep the order in which they were met.
using LayoutSidePorts = std::multimap<int, VInterfaceComponent*>;
// The layout maps keyed by text walk in byte-wise key order: the same keys always give the same
// walk, and the order is the one a user reads.
using LayoutNamedPorts = std::map<QByteArray, VInterfaceComponent*>;

QByteArray LayoutKeyBytes(const QString& s) { return s.toUtf8(); }

void SortLayoutPortsBySide(VBlockComponent* block, LayoutSidePorts sides[2]) {
  for (VInterfaceComponent* p : block->PortSet()) {
    const int side = p->GetLocating();
    if (side == 0 || side == 1) sides[side].emplace(p->AttachPoint().y(), p);
  }
}

// The connector update after a port moved: every connector lays its route out again.
void UpdateLayoutConnectors(VInterfaceComponent* p) {
  for (VConnectionComponent* c : p->ConnectionsOfPort()) c->Reroute();
}

// Moves the port so that its attachment point is at (x, y); framed moves keep a port of side 0
// or 1 on the frame's left or right edge.
void MoveLayoutPortAttach(VInterfaceComponent* p, int x, int y, const QRect* frame = nullptr) {
  if (frame) {
    const int side = p->GetLocating();
    if (side == 0) x = frame->left();
    else if (side == 1) x = LayoutRight(*frame);
  }
  const QPoint a = p->AttachPoint();
  p->Translate(x - a.x(), y - a.y());
}

void MoveLayoutPortVertically(VInterfaceComponent* p, int y) { p->Translate(0, y - p->AttachPoint().y()); }

VGraphicModel* LayoutDiagramOf(const mr::canvas::Component* c) {
  if (!c || c->ParentComponent()) return nullptr;
  return dynamic_cast<VGraphicModel*>(c->Model());
}

// The area a port stands on: its own block's port area.
QRect LayoutPortArea(const VInterfaceComponent* p) {
  return p->OwningBlock() ? p->OwningBlock()->BodyRect() : QRect();
}

std::vector<VSmartPtr<VIGraphicComponent>> LayoutSelectionOf(const std::vector<VInterfaceComponent*>& ports) {
  std::vector<VSmartPtr<VIGraphicComponent>> out;
  for (VInterfaceComponent* p : ports)
    if (auto gc = CreateGraphicComponentForSymbol(p)) out.push_back(gc);
  return out;
}

void RecomputeOrthogonalRoutes(VInterfaceComponent* p) {
  for (VConnectionComponent* c : p->ConnectionsOfPort())
    if (dynamic_cast<VOrthogonalLinkShape*>(c->Shape())) c->Reroute();
}

void DeployLayoutSides(VBlockComponent* block, bool packed) {
  LayoutSidePorts sides[2];
  SortLayoutPortsBySide(block, sides);
  const QRect area = block->BodyRect();
  const int height = area.height();
  for (int side = 0; side < 2; ++side) {
    const int n = static_cast<int>(sides[side].size());
    if (n == 0) continue;
    int s = height / (n + 1);
    if (packed) {
      const int h = sides[side].begin()->second->Bounds().height();
      if (n * h < height) s = h + 2;
    }
    int k = 1;
    for (const auto& [y, p] : sides[side]) {
      const int targetY = area.top() + k * s + (packed ? 0 : 1);
      // A left port keeps its x; a right port deployed proportionally goes onto the right edge.
      const int targetX = !packed && side == 1 ? LayoutRight(area) : p->AttachPoint().x();
      MoveLayoutPortAttach(p, targetX, targetY, &area);
      UpdateLayoutConnectors(p);
      ++k;
    }
  }
  block->RefitPortLabels();
}

struct LayoutPartnerGroups {
  std::map<QByteArray, std::vector<VConnectionComponent*>> groups;  // partner block key -> connections
  LayoutNamedPorts delegationConnected;
  LayoutNamedPorts unconnected;
};

void GroupPortsByPartner(const LayoutNamedPorts& ports, LayoutPartnerGroups* out) {
  for (const auto& [key, p] : ports) {
    const auto connections = p->ConnectionsOfPort();
    if (connections.empty()) {
      out->unconnected.emplace(LayoutKeyBytes(p->GetName()), p);
      continue;
    }
    if (CountConnections(p, 1) == 0) {
      out->delegationConnected.emplace(LayoutKeyBytes(p->GetName()), p);
      continue;
    }
    for (VConnectionComponent* c : connections) {
      VInterfaceComponent* other = OtherEndOf(c, p);
      if (other && other->OwningBlock()) out->groups[LayoutKeyBytes(other->OwningBlock()->GetKey())].push_back(c);
    }
  }
}

// Both sides arrange the same way; the right side differs in the partner test and in its slot
// counter (no empty slot between partner groups).
bool ArrangePortsByPartner(VBlockComponent* b, const LayoutPartnerGroups& g, bool right) {
  VGraphicModel* model = LayoutDiagramOf(b);
  if (!model) return false;
  const QRect header = b->HeaderRect();
  const int headerBottom = LayoutBottom(header);
  struct Partner {
    int top;
    VBlockComponent* block;
    const std::vector<VConnectionComponent*>* connections;
  };
  std::vector<Partner> partners;
  for (const auto& [key, connections] : g.groups) {
    auto gc = model->GetComponentManager()->Find(QString::fromUtf8(key));
    if (!gc || gc->GetKind() != 0) continue;
    auto* partner = dynamic_cast<VBlockComponent*>(gc->GetSymbol());
    if (!partner) continue;
    const QRect area = partner->BodyRect();
    const bool farEnough = right ? LayoutRight(header) + 50 <= area.left() : header.left() - 50 >= LayoutRight(area);
    if (farEnough) partners.push_back({area.top(), partner, &connections});
  }
  std::stable_sort(partners.begin(), partners.end(), [](const Partner& a, const Partner& c) { return a.top < c.top; });

  int u = right ? 1 : 0;
  for (const Partner& partner : partners) {
    if (!right) ++u;
    int j = 1;
    // The group's connections between the partner and this block, by the name of this block's port.
    std::map<QByteArray, std::pair<VConnectionComponent*, std::pair<VInterfaceComponent*, VInterfaceComponent*>>> ordered;
    for (VConnectionComponent* c : *partner.connections) {
      VInterfaceComponent* a = c->FirstEndPortSymbol();
      VInterfaceComponent* z = c->SecondEndPortSymbol();
      if (!a || !z) continue;
      VInterfaceComponent* mine = nullptr;
      VInterfaceComponent* theirs = nullptr;
      if (a->OwningBlock() == b && z->OwningBlock() == partner.block) mine = a, theirs = z;
      else if (z->OwningBlock() == b && a->OwningBlock() == partner.block) mine = z, theirs = a;
      if (!mine) continue;
      ordered.emplace(LayoutKeyBytes(mine->GetName()), std::make_pair(c, std::make_pair(mine, theirs)));
    }
    std::vector<VConnectionComponent*> placed;
    const int partnerHeaderBottom = LayoutBottom(partner.block->HeaderRect());
    for (const auto& [name, entry] : ordered) {
      auto [mine, theirs] = entry.second;
      const int h = mine->Bounds().height();
      MoveLayoutPortVertically(mine, headerBottom + (h + 2) * u);
      ChoosePortSide(b, theirs, true);
      MoveLayoutPortVertically(theirs, partnerHeaderBottom + (h + 2) * j);
      mine->RerouteConnections();
      theirs->RerouteConnections();
      ++u;
      ++j;
      placed.push_back(entry.first);
    }
    SpreadConnectorSegments(placed);
  }
  for (const auto& [name, p] : g.delegationConnected) {
    const int h = p->Bounds().height();
    const int c = CountConnections(p, 0) / 2;
    MoveLayoutPortVertically(p, headerBottom + (u + c + 1) * (h + 2));
    u += 2 * c + 1;
    p->update();
    AlignDelegationPorts(p);
  }
  if (!g.unconnected.empty()) ++u;
  for (const auto& [name, p] : g.unconnected) {
    ++u;
    MoveLayoutPortVertically(p, headerBottom + u * (p->Bounds().height() + 2));
    UpdateLayoutConnectors(p);
  }
  return true;
}

// The diagram's align operation: the left (or right) edges of the symbols to the first one's.
void AlignLayoutEdges(const std::vector<VInterfaceComponent*>& ports, bool leftEdges) {
  if (ports.empty()) return;
  const QRect first = ports.front()->Bounds();
  for (VInterfaceComponent* p : ports) {
    const QRect r = p->Bounds();
    p->Translate(leftEdges ? first.left() - r.left() : LayoutRight(first) - LayoutRight(r), 0);
  }
}

// Puts the delegation port 80 outside the port it is connected to, level with it.
void PlaceDelegationBeside(VInterfaceComponent* d, QPoint at, int side) {
  const auto place = [&] {
    const QPoint a = d->AttachPoint();
    d->Translate(at.x() + (side == 0 ? -80 : 80) - a.x(), at.y() - a.y());
  };
  place();
  if (d->GetLocating() != side) {
    ChangePortSide(d, side);
    place();
  }
}
}  // namespace

void DeployPortsPacked(VBlockComponent* block) {
  if (block) DeployLayoutSides(block, true);
}

void DeployPortsProportionally(VBlockComponent* block) {
  if (block) DeployLayoutSides(block, false);
}

void DeploySelectedPortsProportionally(VBlockComponent* block, const std::vector<VInterfaceComponent*>& selected) {
  if (!block) return;
  QRect unions[2];
  LayoutSidePorts sides[2];
  int lastHeight = 0;
  for (VInterfaceComponent* p : selected) {
    if (!p) continue;
    const int side = p->GetLocating();
    if (side != 0 && side != 1) continue;
    const QRect r = p->Bounds().normalized();
    unions[side] = unions[side].isNull() ? r : unions[side].united(r);
    sides[side].emplace(p->AttachPoint().y(), p);
    lastHeight = r.height();
  }
  for (int side = 0; side < 2; ++side) {
    const int n = static_cast<int>(sides[side].size());
    if (n <= 2) continue;
    QRect u = unions[side];
    u.setHeight(u.height() - lastHeight);  // from the top of the first to the top of the last port
    const int t = u.height() / (n - 1);
    int k = 0;
    for (const auto& [y, p] : sides[side]) {
      if (k > 0) {
        const QRect r = p->Bounds();
        const QPoint a = p->AttachPoint();
        const int dx = side == 1 ? LayoutRight(u) - a.x() : 0;
        p->Translate(dx, u.top() + k * t - r.top());
        UpdateLayoutConnectors(p);
      }
      ++k;
    }
  }
  block->RefitPortLabels();
}

void FitBlockToPorts(VBlockComponent* block) {
  if (!block) return;
  const auto& ports = block->PortSet();
  if (!ports.empty()) {
    int counts[2] = {0, 0};
    QString longest[2];
    for (VInterfaceComponent* p : ports) {
      const int side = p->GetLocating();
      if (side != 0 && side != 1) continue;
      ++counts[side];
      if (p->GetName().size() > longest[side].size()) longest[side] = p->GetName();
    }
    const QRect area = block->BodyRect();
    const int h = ports.front()->Bounds().height();
    // Room for the proportional deployment after it to leave the packed pitch (the port height
    // and 2) between neighbours: the count times the height alone would leave them overlapping.
    const int n = std::max(counts[0], counts[1]);
    const int needed = n > 0 ? (n + 1) * (h + 2) : 0;
    double fy = 1.0, fx = 1.0;
    const QRect bounds = block->Bounds();
    if (area.height() < needed && bounds.height() > 0)
      fy = static_cast<float>(block->HeaderRect().height() + needed) / static_cast<float>(bounds.height());
    const int width = mr::canvas::PinnedTextWidth(longest[0] + longest[1], mr::canvas::kDefaultFontPixelSize);
    if (area.width() < width && area.width() > 0) fx = static_cast<float>(width) / static_cast<float>(area.width());
    if (fx != 1.0 || fy != 1.0) {
      // The block's own parts scale (the header only horizontally); its ports are deployed after.
      block->RememberPositions();
      block->ScaleAbout(fx, fy, bounds.topLeft());
    }
  }
  DeployPortsProportionally(block);
}

namespace {
// What a label stands in inside its block, from the block's edge and from the block's middle
// where a label faces it: the port's square and the gaps beside it, and room in the middle for a
// click on the block itself (a press near a label takes its port).
constexpr int kInsideLabelInset = 20;
// The most a label or the name makes a block wider for: a longer one is shortened with "...".
constexpr int kMostTextWidth = 400;
constexpr int kBodyOverHeader = 10;
}  // namespace

void SizeBlockToPortLabels(VBlockComponent* block) {
  if (!block) return;
  const auto& ports = block->PortSet();
  // Ports come to a block without any later (they are placed on it then): its size stays.
  if (ports.empty()) return;
  int counts[2] = {0, 0}, widest[2] = {0, 0};
  int portHeight = 0;
  for (VInterfaceComponent* p : ports) {
    const int side = p->GetLocating();
    if (side != 0 && side != 1) continue;
    ++counts[side];
    portHeight = std::max(portHeight, p->Bounds().height());
    if (const mr::canvas::TextShape* label = p->Label()) {
      // The label's own sizing: frame, margins and text, and a third of its characters.
      const QString text = p->GetLabelText();
      const int frame = label->Properties().GetInt(mr::canvas::prop::kLineWidth, 1) + 2 * label->Margin();
      widest[side] = std::max(widest[side], std::min(kMostTextWidth, frame + label->TextExtent(text) +
                                                                          static_cast<int>(text.size()) / 3));
    }
  }
  const QRect bounds = block->Bounds();
  if (bounds.width() <= 0 || bounds.height() <= 0) return;
  const int header = block->HeaderRect().height();
  const int n = std::max(counts[0], counts[1]);
  // The packed pitch between neighbours, as FitBlockToPorts leaves it; and a body taller than the
  // header, which a port's share of a vertical resize takes for granted (a body shorter than the
  // header would turn its ports' heights over there).
  const int pitched = n > 0 ? (n + 1) * (portHeight + 2) : 0;
  const int height = std::max(block->minimumHeight, header + std::max(pitched, header + kBodyOverHeader));
  // Labels of the two sides that face each other take half the block each (docs/port-layout.md);
  // a label with none facing it the block's width.
  const int labels = widest[0] > 0 && widest[1] > 0 ? 2 * (kInsideLabelInset + std::max(widest[0], widest[1]))
                                                      : kInsideLabelInset + std::max(widest[0], widest[1]);
  // And the name in the header whole, beside the image.
  int name = 0;
  if (const mr::canvas::TextShape* header = block->Header())
    name = std::min(kMostTextWidth, header->Properties().GetInt(mr::canvas::prop::kLineWidth, 1) +
                                        2 * header->Margin() + header->TextExtent(block->GetHeaderName())) +
           header->clearLeft + header->clearRight;
  const int width = std::max({block->minimumWidth, labels, name});
  const double fx = double(width) / double(bounds.width()), fy = double(height) / double(bounds.height());
  if (fx != 1.0 || fy != 1.0) {
    block->RememberPositions();
    block->ScaleAbout(fx, fy, bounds.topLeft());
  }
  DeployPortsProportionally(block);
  // A resize after this one starts from the geometry it then has, not from the template's.
  block->ForgetPositions();
}

namespace {

// Room between a new port and its neighbours on the side.
constexpr int kFreeSlotGap = 6;

// The first attachment height on a side at least a pitch away from every taken one (ascending),
// starting a pitch below the body's top.
int FirstFreeSlot(const QRect& body, const std::vector<int>& taken, int pitch) {
  int y = body.top() + pitch;
  for (const int t : taken) {
    if (t <= y - pitch) continue;
    if (t >= y + pitch) break;
    y = t + pitch;
  }
  return y;
}

// Makes the block's body reach down to the given bottom; its ports stay where they are.
void GrowBodyTo(VBlockComponent* block, int bottom) {
  const QRect bounds = block->Bounds();
  const int grow = bottom - LayoutBottom(block->BodyRect());
  if (grow <= 0 || bounds.height() <= 0) return;
  std::vector<std::pair<VInterfaceComponent*, QPoint>> kept;
  for (VInterfaceComponent* p : block->PortSet()) kept.emplace_back(p, p->AttachPoint());
  block->RememberPositions();
  block->ScaleAbout(1.0, double(bounds.height() + grow) / bounds.height(), bounds.topLeft());
  for (const auto& [p, at] : kept) {
    const QPoint now = p->AttachPoint();
    p->Translate(at.x() - now.x(), at.y() - now.y());
  }
  block->InvalidateBounds();
}

}  // namespace

void PlacePortsInFreeSlots(VBlockComponent* block, const std::vector<VInterfaceComponent*>& fresh) {
  if (!block || fresh.empty()) return;
  std::vector<const VInterfaceComponent*> waiting(fresh.begin(), fresh.end());
  for (VInterfaceComponent* p : fresh) {
    waiting.erase(std::remove(waiting.begin(), waiting.end(), p), waiting.end());
    const int side = p->GetLocating();
    if (side != 0 && side != 1) continue;
    const int pitch = p->Bounds().height() + kFreeSlotGap;
    std::vector<int> taken;
    for (const VInterfaceComponent* q : block->PortSet())
      if (q != p && q->GetLocating() == side && std::find(waiting.begin(), waiting.end(), q) == waiting.end())
        taken.push_back(q->AttachPoint().y());
    std::sort(taken.begin(), taken.end());
    const int y = FirstFreeSlot(block->BodyRect(), taken, pitch);
    GrowBodyTo(block, y + pitch);
    const QRect body = block->BodyRect();
    MoveLayoutPortAttach(p, side == 0 ? body.left() : LayoutRight(body), y);
    UpdateLayoutConnectors(p);
  }
  block->RefitPortLabels();
  block->InvalidateBounds();
}

bool IsDelegationPort(const VInterfaceComponent* port) {
  return port && !port->OwningBlock() && LayoutDiagramOf(port) != nullptr;
}

VInterfaceComponent* OtherEndOf(const VConnectionComponent* connection, const VInterfaceComponent* port) {
  VInterfaceComponent* a = connection->FirstEndPortSymbol();
  VInterfaceComponent* z = connection->SecondEndPortSymbol();
  if (!a || !z || !port) return nullptr;
  if (a->GetKey() == port->GetKey()) return z;
  if (z->GetKey() == port->GetKey()) return a;
  return nullptr;
}

int CountConnections(const VInterfaceComponent* port, int mode) {
  int assembly = 0, others = 0;
  for (VConnectionComponent* c : port->ConnectionsOfPort()) {
    if (!c->FirstEndPortSymbol() || !c->SecondEndPortSymbol()) continue;
    VInterfaceComponent* other = OtherEndOf(c, port);
    if (other && other->OwningBlock()) ++assembly;
    else ++others;
  }
  return mode == 1 ? assembly : others;
}

void ChangePortSide(VInterfaceComponent* port, int side) {
  if (!port || port->GetLocating() == side) return;
  // The symbol is built again from its new side's template: its label and annotation go along.
  VGraphicInterface(port).ChangeSide(side);
  if (VBlockComponent* block = port->OwningBlock()) block->RefitPortLabels();
}

void ChoosePortSide(VBlockComponent* block, VInterfaceComponent* port, bool mirrored) {
  if (!block || !port || !LayoutDiagramOf(port)) return;
  const QRect r = block->BodyRect();
  int side = -2;  // no vote yet
  for (VConnectionComponent* c : port->ConnectionsOfPort()) {
    VInterfaceComponent* a = c->FirstEndPortSymbol();
    VInterfaceComponent* z = c->SecondEndPortSymbol();
    if (!a || !z || !a->OwningBlock() || !z->OwningBlock()) continue;
    const QString key = block->GetKey();
    const bool aOnB = a->OwningBlock()->GetKey() == key, zOnB = z->OwningBlock()->GetKey() == key;
    if (!aOnB && !zOnB) continue;
    VBlockComponent* other = aOnB && zOnB ? a->OwningBlock() : (aOnB ? z->OwningBlock() : a->OwningBlock());
    const QRect o = other->BodyRect();
    int vote = -2;
    if (LayoutRight(r) < o.left()) vote = 1;
    else if (LayoutRight(o) < r.left()) vote = 0;
    if (vote == -2) continue;
    if (side != -2 && side != vote) {
      side = -1;
      break;
    }
    side = vote;
  }
  if (side < 0) return;
  if (mirrored) side = 1 - side;
  if (side == port->GetLocating()) return;
  ChangePortSide(port, side);
  // A port on a block stays on its own block's edge.
  const QRect edge = port->OwningBlock() ? LayoutPortArea(port) : r;
  const int x = port->AttachPoint().x();
  port->Translate((side == 0 ? edge.left() : LayoutRight(edge)) - x, 0);
  port->update();
}

bool AlignAssemblyPorts(VBlockComponent* block) {
  if (!block) return false;
  LayoutNamedPorts sides[2];
  for (VInterfaceComponent* p : block->PortSet()) {
    ChoosePortSide(block, p, false);
    const int side = p->GetLocating();
    if (side == 0 || side == 1) sides[side].emplace(LayoutKeyBytes(p->GetKey()), p);
  }
  for (int side = 0; side < 2; ++side) {
    if (sides[side].empty()) continue;
    LayoutPartnerGroups groups;
    GroupPortsByPartner(sides[side], &groups);
    if (!ArrangePortsByPartner(block, groups, side == 1)) return false;
  }
  block->RefitPortLabels();
  return true;
}

void SpreadConnectorSegments(const std::vector<VConnectionComponent*>& ordered) {
  if (ordered.empty()) return;
  const VConnectionComponent* first = ordered.front();
  if (!first->Source() || !first->Target()) return;
  const int n = static_cast<int>(ordered.size());
  const int dx = std::abs(first->Target()->location.x() - first->Source()->location.x());
  const mr::canvas::Component* sourceSymbol = first->Source()->OwnerSymbol();
  const int h = sourceSymbol ? sourceSymbol->Bounds().height() : 0;
  int a = 0;
  if (h * n + 30 < dx) a = h;
  else if ((h * n) / 2 + 30 < dx) a = h / 2;
  int k = 0;
  for (VConnectionComponent* c : ordered) {
    if (!c->Source() || !c->Target()) break;
    QPolygon v = c->Vertices();
    if (!dynamic_cast<VOrthogonalLinkShape*>(c->Shape()) || v.size() != 4) continue;
    const QPoint A = v[0], B = v[1], C = v[2], D = v[3];
    const int m = (c->Source()->location.x() + c->Target()->location.x()) / 2;
    if ((A.x() < D.x() && C.y() < B.y()) || (D.x() < A.x() && B.y() < C.y())) {
      v[1].setX(a * (k - n / 2) + m);
      v[2].setX(v[1].x());
    } else if ((A.x() < D.x() && B.y() < C.y()) || (D.x() < A.x() && C.y() < B.y())) {
      v[1].setX((n / 2 - k) * a + m);
      v[2].setX(v[1].x());
    }
    c->SetVertices(v);
    if (auto* shape = dynamic_cast<VOrthogonalLinkShape*>(c->Shape())) shape->RememberRoute(v);
    ++k;
    c->update();
  }
}

void AlignAssemblyPartners(VInterfaceComponent* port) {
  VGraphicModel* model = LayoutDiagramOf(port);
  if (!model || IsDelegationPort(port)) return;
  std::vector<VInterfaceComponent*> partners;
  for (VConnectionComponent* c : port->ConnectionsOfPort()) {
    VInterfaceComponent* other = OtherEndOf(c, port);
    if (other && !IsDelegationPort(other)) partners.push_back(other);
  }
  const int count = static_cast<int>(partners.size());
  const QPoint p0 = port->AttachPoint();
  const int h = port->Bounds().height();
  const int g = p0.y() - (h + 3) * (count - 1) / 2;
  int i = 0;
  for (VInterfaceComponent* q : partners) {
    VBlockComponent* qb = q->OwningBlock();
    if (!qb) continue;
    const QRect r = qb->BodyRect();
    if (g < r.top() || g > LayoutBottom(r)) continue;
    int side = q->GetLocating();
    if (p0.x() < r.left() - 20) side = 0;
    else if (p0.x() > LayoutRight(r) + 20) side = 1;
    if (side != q->GetLocating()) ChangePortSide(q, side);
    MoveLayoutPortVertically(q, g + (h + 3) * i);
    UpdateLayoutConnectors(q);
    ++i;
  }
  model->SortPortsByName(LayoutSelectionOf(partners), 1);
}

void AlignDelegationPorts(VInterfaceComponent* port) {
  VGraphicModel* model = port ? dynamic_cast<VGraphicModel*>(port->Model()) : nullptr;
  if (!model) return;
  if (IsDelegationPort(port)) {
    const auto connections = port->ConnectionsOfPort();
    if (connections.empty()) return;
    VInterfaceComponent* q = OtherEndOf(connections.front(), port);
    if (!q) return;
    PlaceDelegationBeside(port, q->AttachPoint(), q->GetLocating());
    RecomputeOrthogonalRoutes(port);
    return;
  }
  std::vector<VInterfaceComponent*> delegations;
  for (VConnectionComponent* c : port->ConnectionsOfPort()) {
    VInterfaceComponent* other = OtherEndOf(c, port);
    if (other && IsDelegationPort(other)) delegations.push_back(other);
  }
  if (delegations.empty()) return;
  const QPoint p0 = port->AttachPoint();
  const int side = port->GetLocating();
  if (side != 0 && side != 1) return;
  const int h = port->Bounds().height();
  const int count = static_cast<int>(delegations.size());
  const int g = p0.y() - (h + 3) * (count - 1) / 2;
  for (int f = 0; f < count; ++f) PlaceDelegationBeside(delegations[f], QPoint(p0.x(), g + f * (h + 3)), side);
  model->SortPortsByName(LayoutSelectionOf(delegations), 1);
  AlignLayoutEdges(delegations, side == 1);
  RecomputeOrthogonalRoutes(port);
}

void AlignDelegationPortsOfBlock(VBlockComponent* block) {
  if (!block) return;
  const std::vector<VInterfaceComponent*> ports = block->PortSet();
  for (VInterfaceComponent* p : ports) AlignDelegationPorts(p);
}
