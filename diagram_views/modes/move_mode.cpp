/*
 * Moves the selection live while the mouse is dragged and records the net result once at the end.
 * Begin stores the starting places, Move shifts the symbols and adds up the applied offset in
 * moved_, and End compares the present places with the stored ones to build one undo command. A
 * selection made up of ports of one block is recorded by side and attach point, other selections
 * by symbol id and offset.
 */
#include "diagram_views/modes/move_mode.h"

#include <algorithm>
#include <set>

#include <QUndoStack>

#include "diagram_views/controller_edits.h"
#include "diagram_views/modes/controller_modes.h"
#include "diagram_views/viewport.h"

using mr::canvas::Component;
using namespace view_edit;

void VMoveMode::Begin(QPoint logical) {
  VGraphicController& c = *controller_;
  VGraphicModel* m = c.GetGraphicModel();
  c.state_ = kStateMove;
  dragStart_ = logical;
  moved_ = {};
  moveStart_.clear();
  portsStart_.clear();
  if (c.SelectionIsPortsOfOneBlock()) {
    portsStart_ = PortPlaces(c.selection_);
    portsOneSide_ = std::all_of(portsStart_.begin(), portsStart_.end(),
                                [&](const VPortPlace& p) { return p.side == portsStart_.front().side; });
  }
  // A port may be selected along with its block; the set keeps it from being recorded twice.
  // Connectors are left out because they have no place of their own to restore.
  std::set<const Component*> seen;
  for (Component* s : c.selection_) {
    std::vector<Component*> group{s};
    if (auto* b = dynamic_cast<VBlockComponent*>(s))
      for (VInterfaceComponent* p : b->PortSet()) group.push_back(p);
    for (Component* g : group)
      if (seen.insert(g).second && !dynamic_cast<VConnectionComponent*>(g) && m->IndexOf(g) >= 0)
        moveStart_.emplace_back(g->GetId(), g->Bounds().topLeft());
  }
}

void VMoveMode::Move(Qt::KeyboardModifiers, Qt::MouseButtons buttons, QPoint, QPoint logical) {
  VGraphicController& c = *controller_;
  const std::vector<Component*>& selection = c.selection_;
  if (!(buttons & Qt::LeftButton) || selection.empty()) return;
  // The primary's corner follows the mouse on the grid.
  Component* primary = nullptr;
  // The primary is the last selected symbol that is not a connector; a selection of connectors
  // alone does not move.
  for (auto it = selection.rbegin(); it != selection.rend() && !primary; ++it)
    if (!dynamic_cast<VConnectionComponent*>(*it)) primary = *it;
  if (!primary) return;
  const QPoint corner = primary->Bounds().topLeft();
  // corner - moved_ is the corner's starting place, so the whole drag is snapped afresh each time.
  // A corner that began at x 100 and has moved 10 stands at 110; with the mouse 17 from its start,
  // Snap gets 110 - 10 + 17 = 117. Without the subtraction the first 10 would count twice.
  const QPoint target = c.GetViewport()->Snap(corner - moved_ + (logical - dragStart_));
  const QPoint step = target - corner;
  if (step.isNull()) return;
  ShiftSymbols(selection, step.x(), step.y());
  // Takes the distance the primary really went, not step, since the shift may place it
  // differently, as with ports sliding around a block.
  moved_ += primary->Bounds().topLeft() - corner;
  if (!portsStart_.empty() && portsOneSide_) TurnPortsToMouseSide(logical);
  c.Redraw();
}

void VMoveMode::TurnPortsToMouseSide(QPoint logical) {
  const std::vector<Component*>& selection = controller_->selection_;
  auto* first = dynamic_cast<VInterfaceComponent*>(selection.empty() ? nullptr : selection.front());
  VBlockComponent* block = first ? first->OwningBlock() : nullptr;
  if (!block) return;
  const QRect body = block->BodyRect();
  // Side 0 is the left half, 1 the right. For a body with left 100 and width 80 the middle is 140:
  // x 139 gives 0, x 140 gives 1.
  const int side = logical.x() < body.left() + body.width() / 2 ? 0 : 1;
  std::vector<Component*> turned;
  for (Component* s : selection)
    if (auto* p = dynamic_cast<VInterfaceComponent*>(s); p && VGraphicInterface(p).GetPortSide() != side) {
      VGraphicInterface(p).ChangeSide(side);
      turned.push_back(p);
    }
  RerouteAround(turned);
}

bool VMoveMode::End() {
  VGraphicController& c = *controller_;
  VGraphicModel* m = c.GetGraphicModel();
  bool pushed = false;
  if (m && !portsStart_.empty()) {
    std::vector<VPortPlace> now = PortPlaces(c.selection_);
    // Places are compared index by index, which relies on the selection keeping its order during
    // the drag; a different count already means a change.
    bool changed = now.size() != portsStart_.size();
    for (std::size_t i = 0; i < now.size() && !changed; ++i)
      changed = now[i].side != portsStart_[i].side || now[i].attach != portsStart_[i].attach;
    if (changed) {
      m->SetModified(true);
      c.History()->push(new VMovePortsCommand(m, portsStart_, std::move(now)));
      pushed = true;
    }
  } else if (m) {
    // What the mouse moved, as one step of the history: undo moves everything back.
    std::vector<VSymbolShift> shifts;
    // Symbols are looked up by id, so one that has left the model is skipped. A drag out and back
    // gives null offsets and records nothing.
    for (const auto& [id, at] : moveStart_)
      if (Component* s = m->FindById(id)) {
        const QPoint d = s->Bounds().topLeft() - at;
        if (!d.isNull()) shifts.push_back({id, d});
      }
    if (!shifts.empty()) {
      m->SetModified(true);
      // push() calls the command's redo at once, when the mouse has already put the symbols in
      // their new places.
      c.History()->push(new VMoveSymbolsCommand(m, std::move(shifts)));
      pushed = true;
    }
  }
  // With the stored places cleared, a second End without a new Begin finds nothing to record and
  // returns false.
  moveStart_.clear();
  portsStart_.clear();
  moved_ = {};
  return pushed;
}
