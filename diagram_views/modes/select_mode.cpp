/*
 * Press offers the click to the reconnect, vertex and resize modes in turn, and the first to
 * accept it owns the drag. Otherwise PressOnSymbol updates the selection and hands over to the
 * band, pending drag or move mode.
 */
#include "diagram_views/modes/select_mode.h"

#include <algorithm>

#include "diagram_views/controller_edits.h"
#include "diagram_views/modes/controller_modes.h"

using mr::canvas::Component;

bool VSelectMode::Press(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) {
  VGraphicController::Modes& modes = *controller_->modes_;
  if (modes.reconnect.Arm(device)) return true;
  if (modes.vertex.Begin(mods, device)) return true;
  if (modes.resize.Begin(device, logical)) return true;
  PressOnSymbol(mods, logical);
  return true;
}

void VSelectMode::PressOnSymbol(Qt::KeyboardModifiers mods, QPoint logical) {
  VGraphicController& c = *controller_;
  Component* s = c.SymbolAt(logical);
  const bool add = mods & (Qt::ShiftModifier | Qt::ControlModifier);
  if (!s) {
    if (!add) c.ClearSelection();
    c.modes_->band.Begin(logical);
    return;
  }
  std::vector<Component*> sel = c.selection_;
  // A plain press on a symbol already selected changes nothing here, so a group stays together for
  // the move that follows.
  if (!c.IsSelected(s)) {
    if (add) sel.push_back(s);
    else sel = {s};
    c.SetSelection(std::move(sel));
  } else if (mods & Qt::ControlModifier) {
    // Ctrl puts the symbol at the end of the list: pressing A in {A, B, C} gives {B, C, A}. The
    // erase relies on IsSelected having found it, as erasing end() is undefined.
    sel.erase(std::find(sel.begin(), sel.end(), s));
    sel.push_back(s);
    c.SetSelection(std::move(sel));
  } else if (mods & Qt::ShiftModifier) {
    sel.erase(std::find(sel.begin(), sel.end(), s));
    c.SetSelection(std::move(sel));
    // Shift has just deselected the symbol, so no move may start from it.
    c.state_ = kStateIdle;
    return;
  }
  VGraphicModel* m = c.GetGraphicModel();
  // A symbol without the kCanMove property counts as movable; connectors are never moved as a
  // whole from here.
  const bool movable = !m->IsReadOnly() && !dynamic_cast<VConnectionComponent*>(s) &&
                       (!s->Properties().Has(mr::canvas::prop::kCanMove) || s->Properties().GetBool(mr::canvas::prop::kCanMove));
  if (movable && c.offerDrag_) c.modes_->dragPending.Begin(logical);
  else if (movable) c.modes_->move.Begin(logical);
}

void VSelectMode::Move(Qt::KeyboardModifiers, Qt::MouseButtons, QPoint, QPoint logical) {
  VGraphicController& c = *controller_;
  if (c.state_ != kStateIdle) return;
  Component* s = c.SymbolAt(logical);
  const bool movable = s && !dynamic_cast<VConnectionComponent*>(s);
  c.SetCursorId(movable ? (c.IsSelected(s) ? vcursor::kMovableSelected : vcursor::kMovable) : vcursor::kArrow);
}
