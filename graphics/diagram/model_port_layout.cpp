// The port layout commands of the diagram model: which selected components take part, in which
// order, and the variants that work on a selection of ports rather than on whole blocks.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <vector>

#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/port_layout.h"

namespace {
// The kind is compared before the cast, and the helpers below return null unless both the kind and
// the symbol's type fit.
constexpr int kSelectedBlockKind = 0;
constexpr int kSelectedPortKind = 1;

// Null for a null entry, for another kind and for a symbol of another type, so a caller either
// tests the result or hands it to a function that accepts null.
VBlockComponent* SelectedBlock(const VSmartPtr<VIGraphicComponent>& c) {
  return c && c->GetKind() == kSelectedBlockKind ? dynamic_cast<VBlockComponent*>(c->GetSymbol()) : nullptr;
}
VInterfaceComponent* SelectedPort(const VSmartPtr<VIGraphicComponent>& c) {
  return c && c->GetKind() == kSelectedPortKind ? dynamic_cast<VInterfaceComponent*>(c->GetSymbol()) : nullptr;
}
// An empty selection or a null first entry gives -1, which equals neither kind constant, so the
// commands then take neither of their branches.
int FirstSelectedKind(const VGraphicModel::Selection& s) { return s.empty() || !s.front() ? -1 : s.front()->GetKind(); }

// Keeps the order of the selection and drops entries that are not ports; the result may be empty.
std::vector<VInterfaceComponent*> SelectedPorts(const VGraphicModel::Selection& s) {
  std::vector<VInterfaceComponent*> out;
  for (const auto& c : s)
    if (VInterfaceComponent* p = SelectedPort(c)) out.push_back(p);
  return out;
}

// A null entry makes this false, but an empty selection makes it true, because all_of holds over
// nothing.
bool AllOfOneKind(const VGraphicModel::Selection& s) {
  const int kind = FirstSelectedKind(s);
  return std::all_of(s.begin(), s.end(), [kind](const auto& c) { return c && c->GetKind() == kind; });
}

// The ports of one block that take part in grouping and sorting: those with the included flag.
std::vector<VInterfaceComponent*> IncludedPortsOf(VBlockComponent* b) {
  // Filled in the order of the block's port set, which decides ties in the grouping and sorting
  // below.
  std::vector<VInterfaceComponent*> out;
  for (VInterfaceComponent* p : b->PortSet())
    if (p->GetIncludedFlag() != 0) out.push_back(p);
  return out;
}

// The attachment point, not the top of the rectangle, lands on the slot; x is unchanged. The
// connectors are rerouted after the move because their end has shifted.
void MovePortToSlot(VInterfaceComponent* p, int slot) {
  p->Translate(0, slot - p->AttachPoint().y());
  for (VConnectionComponent* c : p->ConnectionsOfPort()) c->Reroute();
}

// Connected ports to the front of their side's order, the others to the back; the side's slots
// go from the front (mode 1) or from the back.
void GroupPortSet(const std::vector<VInterfaceComponent*>& ports, int mode) {
  // The slots are the heights the ports already occupy, so grouping only exchanges places and adds
  // no new heights.
  std::vector<int> slotYs[2];
  std::deque<VInterfaceComponent*> order[2];
  for (VInterfaceComponent* p : ports) {
    const int side = p->GetLocating();
    if (side != 0 && side != 1) continue;
    slotYs[side].push_back(p->AttachPoint().y());
    // Pushing to the front also reverses the connected ports among themselves. With A connected at
    // 10, B unconnected at 20 and C connected at 30 the order is C, A, B, so C goes to 10, A to 20
    // and B to 30; in the other mode it is B, A, C.
    if (!p->ConnectionsOfPort().empty()) order[side].push_front(p);
    else order[side].push_back(p);
  }
  for (int side = 0; side < 2; ++side) {
    std::sort(slotYs[side].begin(), slotYs[side].end());
    if (mode != 1) std::reverse(order[side].begin(), order[side].end());
    // Each port added one slot and one order entry to its side, so both lists have the same length
    // here.
    for (std::size_t i = 0; i < slotYs[side].size(); ++i) MovePortToSlot(order[side][i], slotYs[side][i]);
  }
}

void SortPortSet(const std::vector<VInterfaceComponent*>& ports, int mode) {
  std::vector<int> slotYs[2];
  // Names compare by their UTF-8 bytes: "P10" comes before "P2", and ASCII capitals before small
  // letters. A multimap is needed so that ports with equal names are all kept, in order of entry.
  std::multimap<QByteArray, VInterfaceComponent*> named[2];
  for (VInterfaceComponent* p : ports) {
    const int side = p->GetLocating();
    if (side != 0 && side != 1) continue;
    slotYs[side].push_back(p->AttachPoint().y());
    // The port's key is its design object's name.
    if (const QString name = p->GetKey(); !name.isEmpty()) named[side].emplace(name.toUtf8(), p);
  }
  for (int side = 0; side < 2; ++side) {
    std::sort(slotYs[side].begin(), slotYs[side].end());
    std::vector<VInterfaceComponent*> order;
    for (const auto& [name, p] : named[side]) order.push_back(p);
    if (mode != 1) {
      // Descending names; equal names keep their order of entry.
      std::vector<VInterfaceComponent*> desc;
      // Takes one group of equal names per pass and puts it in front of the groups before it.
      // Entries a1, b1, b2, c1 become c1, b1, b2, a1, whereas a plain reversal would swap b1 and
      // b2.
      for (auto it = named[side].begin(); it != named[side].end();) {
        auto range = named[side].equal_range(it->first);
        std::vector<VInterfaceComponent*> same;
        for (auto r = range.first; r != range.second; ++r) same.push_back(r->second);
        desc.insert(desc.begin(), same.begin(), same.end());
        it = range.second;
      }
      order = std::move(desc);
    }
    for (std::size_t i = 0; i < order.size() && i < slotYs[side].size(); ++i) MovePortToSlot(order[i], slotYs[side][i]);
  }
}

// The ports of each side of a selection ordered by attachment y, with the union of their
// rectangles.
struct SelectedSides {
  // The key is the attachment y from before any move, so walking the map stays stable while its
  // ports are being moved.
  std::multimap<int, VInterfaceComponent*> ports[2];
  QRect unions[2];
  int lastHeight = 0;
  explicit SelectedSides(const std::vector<VInterfaceComponent*>& selected) {
    for (VInterfaceComponent* p : selected) {
      const int side = p->GetLocating();
      if (side != 0 && side != 1) continue;
      const QRect r = p->Bounds().normalized();
      unions[side] = unions[side].isNull() ? r : unions[side].united(r);
      ports[side].emplace(p->AttachPoint().y(), p);
      lastHeight = r.height();
    }
  }
};

// Aligns the top of the rectangle, unlike MovePortToSlot, because the two deployments below count
// from the top of a union of rectangles.
void MovePortTopTo(VInterfaceComponent* p, int top) {
  p->Translate(0, top - p->Bounds().top());
  for (VConnectionComponent* c : p->ConnectionsOfPort()) c->Reroute();
}
// The port sets a port arrangement works on: the included ports of each selected block, or the
// selected ports themselves; nothing for an empty or mixed selection.
void ForSelectedPortSets(const VGraphicModel::Selection& selection,
                         const std::function<void(const std::vector<VInterfaceComponent*>&)>& apply) {
  // The test for empty has to stand beside AllOfOneKind, which accepts an empty selection.
  if (selection.empty() || !AllOfOneKind(selection)) return;
  if (FirstSelectedKind(selection) == kSelectedBlockKind) {
    // Each block is arranged on its own, so its ports trade places only with each other. Directly
    // selected ports form one pool per side, even when they belong to different blocks.
    for (const auto& c : selection)
      if (VBlockComponent* b = SelectedBlock(c)) apply(IncludedPortsOf(b));
  } else if (FirstSelectedKind(selection) == kSelectedPortKind) {
    apply(SelectedPorts(selection));
  }
}
}  // namespace

// The first entry decides between blocks and ports. Entries of the other kind are passed over:
// SelectedBlock turns them into null, which DeployPortsPacked ignores, and SelectedPorts leaves
// them out.
void VGraphicModel::DeploySelectionPacked(const Selection& selection) {
  const int kind = FirstSelectedKind(selection);
  if (kind == kSelectedBlockKind) {
    for (const auto& c : selection) DeployPortsPacked(SelectedBlock(c));
  } else if (kind == kSelectedPortKind) {
    DeploySelectedPortsPacked(SelectedPorts(selection));
  }
  SetModified(true);
}

void VGraphicModel::DeploySelectionProportionally(const Selection& selection) {
  const int kind = FirstSelectedKind(selection);
  if (kind == kSelectedBlockKind) {
    for (const auto& c : selection) DeployPortsProportionally(SelectedBlock(c));
  } else if (kind == kSelectedPortKind) {
    const auto ports = SelectedPorts(selection);
    // The first port's owner decides for the whole selection. The block variant also puts the
    // moved right-hand ports on the right edge of their union and refits the block's labels; the
    // delegation variant changes heights only.
    if (VBlockComponent* b = ports.empty() ? nullptr : ports.front()->OwningBlock())
      DeploySelectedPortsProportionally(b, ports);
    else
      DeploySelectedDelegationPortsProportionally(ports);
  }
  SetModified(true);
}

void VGraphicModel::AlignAssemblyOnSelection(const Selection& selection) {
  const int kind = FirstSelectedKind(selection);
  if (kind == kSelectedBlockKind) {
    for (const auto& c : selection)
      if (VBlockComponent* b = SelectedBlock(c)) AlignAssemblyPorts(b);
  } else if (kind == kSelectedPortKind) {
    for (const auto& c : selection) {
      if (VInterfaceComponent* p = SelectedPort(c)) {
        // Works for either sort of port: a delegation port is placed beside the port it is
        // connected to, and AlignAssemblyPartners then returns at once for it. Any other port
        // first gathers its delegation ports, then its partners on blocks.
        AlignDelegationPorts(p);
        AlignAssemblyPartners(p);
      }
    }
  }
  SetModified(true);
}

void VGraphicModel::AlignDelegationOnSelection(const Selection& selection) {
  // With nothing selected the command covers the blocks of the whole diagram.
  if (selection.empty()) {
    for (const auto& e : components_.Blocks()) AlignDelegationPortsOfBlock(SelectedBlock(e.second));
  } else if (FirstSelectedKind(selection) == kSelectedBlockKind) {
    for (const auto& c : selection) AlignDelegationPortsOfBlock(SelectedBlock(c));
  } else if (FirstSelectedKind(selection) == kSelectedPortKind) {
    for (const auto& c : selection) {
      VInterfaceComponent* p = SelectedPort(c);
      if (!p) return;  // a component of another kind ends the command unfinished
      AlignDelegationPorts(p);
    }
  }
  SetModified(true);
}

void VGraphicModel::FlipSelection(const Selection& selection) {
  for (const auto& c : selection) {
    VInterfaceComponent* p = SelectedPort(c);
    if (!p) return;
    // Only ports that stand on the diagram itself turn.
    if (p->ParentComponent() || p->Model() != this) continue;
    VGraphicInterface(p).FlipSide();
  }
  SetModified(true);
}

// Mode 1 gives connected ports the topmost slots of their side, any other value the bottommost.
void VGraphicModel::GroupPortsByConnection(const Selection& selection, int mode) {
  ForSelectedPortSets(selection, [mode](const std::vector<VInterfaceComponent*>& ports) { GroupPortSet(ports, mode); });
  SetModified(true);
}

// Mode 1 sorts ascending from the top, any other value descending. The alignment functions in
// port_layout.cpp also call this after spacing out ports, to reorder them by name within the
// heights just assigned.
void VGraphicModel::SortPortsByName(const Selection& selection, int mode) {
  ForSelectedPortSets(selection, [mode](const std::vector<VInterfaceComponent*>& ports) { SortPortSet(ports, mode); });
  SetModified(true);
}

void VGraphicModel::DeploySelectedPortsPacked(const std::vector<VInterfaceComponent*>& ports) {
  const SelectedSides sides(ports);
  for (int side = 0; side < 2; ++side) {
    const int n = static_cast<int>(sides.ports[side].size());
    // The first element of the map is read below, so an empty side has to be skipped.
    if (n == 0) continue;
    const QRect& u = sides.unions[side];
    int step = u.height() / (n + 1);
    const int h = sides.ports[side].begin()->second->Bounds().height();
    // Ports that fit keep a gap of 2; otherwise the union's height is shared out. Three ports of
    // height 10 in a union of 100 get step 12 and tops at 0, 12 and 24 from its top; in a union of
    // 20 the step is 20 / 4 = 5 and they overlap.
    if (n * h < u.height()) step = h + 2;
    int k = 0;
    for (const auto& [y, p] : sides.ports[side]) MovePortTopTo(p, u.top() + k++ * step);
  }
}

void VGraphicModel::DeploySelectedDelegationPortsProportionally(const std::vector<VInterfaceComponent*>& ports) {
  const SelectedSides sides(ports);
  for (int side = 0; side < 2; ++side) {
    const int n = static_cast<int>(sides.ports[side].size());
    // One port would divide by zero below, and two already stand at the ends of the range.
    if (n <= 2) continue;
    QRect u = sides.unions[side];
    u.setHeight(u.height() - sides.lastHeight);  // from the top of the first to the top of the last port
    // Three ports of height 20 in a union of 100 leave 80, so the step is 40 and the tops lie at
    // 0, 40 and 80. The division rounds down: with four ports the step is 26 and the last top lies
    // at 78.
    const int step = u.height() / (n - 1);
    int k = 0;
    for (const auto& [y, p] : sides.ports[side]) {
      // The topmost port is the fixed point from which the others are measured, so it is not
      // moved.
      if (k > 0) MovePortTopTo(p, u.top() + k * step);
      ++k;
    }
  }
}
