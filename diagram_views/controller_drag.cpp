// Dragging the diagram controller's selection out, and where drops land.
#include "diagram_views/controller.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <typeinfo>

#include <QAction>
#include <QDrag>
#include <QMimeData>
#include <QMenu>
#include <QScrollBar>
#include <QUndoCommand>
#include <QUndoStack>

#include "core/object/neighbours/window_foundation.h"
#include "graphics/canvas/router.h"
#include "graphics/diagram/design_blocks.h"
#include "graphics/diagram/graphic_component.h"
#include "graphics/diagram/interface_design.h"
#include "diagram_views/interface_controller.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/symbol_drag_data.h"
#include "diagram_views/canvas_size_dialog.h"
#include "diagram_views/grid_dialog.h"
#include "diagram_views/viewport.h"
#include "util/format.h"
#include "util/string_resources.h"
#include "diagram_views/controller_edits.h"

using mr::canvas::Component;
using namespace view_edit;

namespace {

// Runs the drag of a selection out of a view, follows it while it hovers over that same view, and
// works out where drops land. StartDrag packs the data, publishes the controller through
// RunningDrag and blocks until the drop's effect is known. Meanwhile TrackOwnDrag and DropOwnDrag
// may be called on the same controller; they measure from dragStart_ and share the outline and
// refusal fields. DropOwnDrag sets droppedOnSelf_, which StartDrag reads afterwards to decide
// whether the symbols leave this diagram.
VDragRunner& InstalledDragRunner() {
  static VDragRunner runner;
  return runner;
}

// Returns a reference so that StartDrag can assign through it. It is non-null just while the drag
// loop or the installed runner is running.
VGraphicController*& RunningDrag() {
  static VGraphicController* running = nullptr;
  return running;
}

}  // namespace

// ---- dragging the selection out ----

VGraphicController* VGraphicController::Dragging() { return RunningDrag(); }

namespace {
// The symbols a drag of the selection takes along as they are drawn: the selection, the ports
// of its blocks and the connectors among them; and the symbols at the far end of their other
// connectors (the owning block of a port, else the port).
void CollectDraggedSymbols(const std::vector<Component*>& selection, std::vector<Component*>* moved,
                           std::vector<Component*>* neighbours) {
  // The set answers membership quickly and keeps duplicates out, while the vector keeps the order
  // in which symbols were met.
  std::set<Component*> in;
  auto add = [&](Component* c) {
    if (c && in.insert(c).second) moved->push_back(c);
  };
  std::vector<VInterfaceComponent*> ports;
  for (Component* c : selection) {
    if (dynamic_cast<VConnectionComponent*>(c)) continue;
    add(c);
    if (auto* b = dynamic_cast<VBlockComponent*>(c)) {
      for (VInterfaceComponent* p : b->PortSet()) {
        // Ports that are children of the block travel inside it and are not listed separately.
        // They still go into ports, since their connectors have to be found below.
        if (!b->PortsAreChildren()) add(p);
        ports.push_back(p);
      }
    } else if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) {
      ports.push_back(p);
    }
  }
  std::set<Component*> far;
  std::set<VConnectionComponent*> links;
  // A port counts as carried when it is listed itself or when it is a child of a listed block.
  auto carried = [&](VInterfaceComponent* p) {
    return in.count(p) || (p->OwningBlock() && p->OwningBlock()->PortsAreChildren() && in.count(p->OwningBlock()));
  };
  for (VInterfaceComponent* p : ports)
    for (VConnectionComponent* l : p->ConnectionsOfPort()) {
      VInterfaceComponent* a = l->FirstEndPortSymbol();
      VInterfaceComponent* b = l->SecondEndPortSymbol();
      if (!a || !b) continue;
      VInterfaceComponent* other = a == p ? b : a;
      // A connector between two carried ports is met once from either end, so the set lets it
      // through a single time. Selected connectors were skipped above: one comes along only if
      // both its ends are carried.
      if (carried(other)) {
        if (links.insert(l).second) moved->push_back(l);
      } else {
        // If a dragged block has two connectors to ports of the same unselected block, that block
        // is listed as a neighbour once.
        Component* symbol = other->OwningBlock() ? static_cast<Component*>(other->OwningBlock()) : other;
        if (!in.count(symbol) && far.insert(symbol).second) neighbours->push_back(symbol);
      }
    }
}
}  // namespace

Qt::DropAction VGraphicController::StartDrag() {
  const QByteArray text = SelectionDragText();
  if (text.isEmpty() || !viewport_) return Qt::IgnoreAction;
  const int previous = state_;
  state_ = kStateOleDrag;
  droppedOnSelf_ = false;
  dragStart_ = pressLogical_;
  // The QDrag below takes ownership of this object through setMimeData, so it is not deleted here.
  auto* data = new QMimeData;
  data->setData(QString::fromLatin1(kDragDropMimeType), text);
  data->setData(QString::fromLatin1(kDragDropOperationMimeType), QByteArray::number(kDndDrag));
  // The symbols as they are drawn, for a diagram that takes them so.
  {
    std::vector<Component*> moved, neighbours;
    CollectDraggedSymbols(selection_, &moved, &neighbours);
    if (const QByteArray symbols = WriteSymbolDragData(pressLogical_, neighbours, moved); !symbols.isEmpty())
      data->setData(QString::fromLatin1(kDiagramSymbolsMimeType), symbols);
  }
  QDrag drag(viewport_);
  drag.setMimeData(data);
  // A copy, because the drop can change the selection while the drag runs, and ClearSelection
  // empties it before the removal below.
  std::vector<Component*> moved = selection_;
  RunningDrag() = this;
  const Qt::DropAction effect = InstalledDragRunner() ? InstalledDragRunner()(&drag)
                                                      : drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  RunningDrag() = nullptr;
  // A move into another diagram takes the symbols out of this one (the design moved with them).
  if (effect == Qt::MoveAction && !droppedOnSelf_) {
    // A drop on the own view also reports MoveAction. Without the droppedOnSelf_ test, the symbols
    // just moved would be removed here.
    if (VGraphicModel* m = GetGraphicModel()) {
      ClearSelection();
      std::vector<Component*> leaving;
      for (Component* c : moved) {
        if (auto* b = dynamic_cast<VBlockComponent*>(c)) {
          for (VConnectionComponent* l : b->ConnectionsOfBlock()) leaving.push_back(l);
          for (VInterfaceComponent* p : b->PortSet()) leaving.push_back(p);
        }
        leaving.push_back(c);
      }
      // A connector between two moved blocks is listed by both, so the set drops the repeat.
      // Symbols that IndexOf does not find, with a negative index, are passed over.
      std::set<Component*> gone;
      for (Component* c : leaving)
        if (gone.insert(c).second)
          if (const int index = m->IndexOf(c); index >= 0) m->RemoveSymbolAt(std::size_t(index));
      m->NotifyObservers(0);
    }
  }
  droppedOnSelf_ = false;
  EndOwnDragTracking();
  // The state before the drag comes back, except that a drag started from the drag state itself
  // ends idle, so the controller cannot stay stuck in it.
  state_ = previous == kStateOleDrag ? kStateIdle : previous;
  VConnectionComponent::ClearRegistry();
  Redraw();
  return effect;
}

// ---- the drag over its own view ----

namespace {
// The primary of the selection that is no connector (its corner goes on the grid), or null.
Component* MovedPrimary(const std::vector<Component*>& selection) {
  // Searched from the end because the last selected symbol is the primary.
  for (auto it = selection.rbegin(); it != selection.rend(); ++it)
    if (!dynamic_cast<VConnectionComponent*>(*it)) return *it;
  return nullptr;
}
// The blocks a move of the selection takes along.
std::set<const Component*> MovedBlocks(const std::vector<Component*>& selection) {
  std::set<const Component*> out;
  for (Component* c : selection)
    if (dynamic_cast<VBlockComponent*>(c)) out.insert(c);
  return out;
}
constexpr int kDropRefusedCovers = 61988;  // "<%s> cannot be put there: it would cover <%s>."
}  // namespace

QPoint VGraphicController::OwnDragDisplacement(QPoint logical) const {
  const QPoint delta = logical - dragStart_;
  const Component* primary = MovedPrimary(selection_);
  if (!primary || !viewport_) return delta;
  const QPoint corner = primary->Bounds().topLeft();
  // Snaps the corner's destination, not the displacement. With the corner at (103, 50) and a delta
  // of (14, 0), the destination is (117, 50); if Snap makes that (120, 50), the result is (17, 0).
  // The whole selection shares this offset, so its symbols keep their distances.
  return viewport_->Snap(corner + delta) - corner;
}

Component* VGraphicController::OwnDragCovers(QPoint delta) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m) return nullptr;
  // Moved blocks are left out of the comparison because they shift together. A selection without
  // blocks gives an empty set, so moving ports alone is never refused here.
  const std::set<const Component*> moved = MovedBlocks(selection_);
  for (const Component* b : moved) {
    const QRect at = b->RouteObstacle().translated(delta);
    if (at.isEmpty()) continue;
    for (Component* c : m->Children())
      if (dynamic_cast<VBlockComponent*>(c) && !moved.count(c) && c->RouteObstacle().intersects(at)) return c;
  }
  return nullptr;
}

namespace {
QString BlockName(const Component* c) {
  const auto* b = dynamic_cast<const VBlockComponent*>(c);
  return b ? b->GetHeaderName() : QString();
}
}  // namespace

bool VGraphicController::TrackOwnDrag(QPoint logical) {
  const QPoint delta = OwnDragDisplacement(logical);
  std::vector<QRect> outline;
  for (Component* c : selection_) {
    if (dynamic_cast<VConnectionComponent*>(c)) continue;
    outline.push_back(c->Bounds().translated(delta));
    if (auto* b = dynamic_cast<VBlockComponent*>(c); b && !b->PortsAreChildren())
      for (VInterfaceComponent* p : b->PortSet()) outline.push_back(p->Bounds().translated(delta));
  }
  const Component* covered = OwnDragCovers(delta);
  const bool refused = covered != nullptr;
  // Mouse moves that snap to the same place change neither value, so they cause no redraw and no
  // new status text.
  if (outline != ownDragOutline_ || refused != ownDragRefused_) {
    ownDragOutline_ = std::move(outline);
    ownDragRefused_ = refused;
    if (refused) {
      // OwnDragCovers returns only the covered block, so the overlap test is repeated to find the
      // moving one for the message. If several overlap it, the last one visited is named.
      const Component* mover = nullptr;
      for (const Component* b : MovedBlocks(selection_))
        if (b->RouteObstacle().translated(delta).intersects(covered->RouteObstacle())) mover = b;
      // Kept as the view's notice: the idle update of the mode check marks and the drop's end
      // would otherwise put the mode prompt back while the user still reads why.
      ShowNotice(FormatText(LoadResourceString(kDropRefusedCovers), {BlockName(mover), BlockName(covered)}));
    } else {
      notice_.clear();
      ShowModePrompt();
    }
    Redraw();
  }
  return !refused;
}

void VGraphicController::EndOwnDragTracking() {
  if (ownDragOutline_.empty() && !ownDragRefused_) return;
  ownDragOutline_.clear();
  ownDragRefused_ = false;
  Redraw();
}

Qt::DropAction VGraphicController::DropOwnDrag(QPoint logical) {
  const QPoint delta = OwnDragDisplacement(logical);
  // Checked again at the drop point, which need not be the last point tracked. The outline is then
  // cleared, but a refusal notice stays so that the user can read it.
  const bool refused = !TrackOwnDrag(logical);
  ownDragOutline_.clear();
  ownDragRefused_ = false;
  Redraw();
  if (refused) return Qt::IgnoreAction;
  SetDroppedOnSelf(true);
  // A drop at zero displacement adds no step to the history but still counts as a move onto the
  // own view.
  if (!delta.isNull()) MoveSelection(delta.x(), delta.y());
  return Qt::MoveAction;
}

// ---- drops ----

Component* VGraphicController::DropPositionBlock(QPoint logical) const {
  // The tests run in the same order as in GetDropPositionCode. Change both together, or the block
  // named here will not be the one the code describes.
  VGraphicModel* m = GetGraphicModel();
  if (!m) return nullptr;
  std::vector<Component*> blocks;
  for (Component* c : m->Children())
    if (dynamic_cast<VBlockComponent*>(c)) blocks.push_back(c);
  if (blocks.size() == 1) {
    const VSmartPtr<VBlock> owner = m->GetOwner();
    if (owner && static_cast<VObject*>(blocks.front()->GetClient()) == owner.Get()) return blocks.front();
  }
  Component* hit = SymbolAt(logical);
  if (dynamic_cast<VBlockComponent*>(hit)) return hit;
  const QRect square(logical - QPoint(70, 70), logical + QPoint(70, 70));
  // The first child in model order that touches the square decides, not the nearest. If it is a
  // port or connector the answer is null, even when a block further on touches the square too.
  for (Component* c : m->Children())
    if (c->Bounds().intersects(square)) return dynamic_cast<VBlockComponent*>(c) ? c : nullptr;
  return nullptr;
}

int VGraphicController::GetDropPositionCode(QPoint device) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m || !viewport_) return 0;
  const QPoint p = viewport_->ToLogical(device);
  // With an area starting at 100 and 80 wide, the middle is 140: x = 139 is left, x = 140 is
  // right. The symbol's own bounds serve when no graphic component can be made for it.
  auto half = [&](Component* block, int left, int right) {
    auto g = CreateGraphicComponentForSymbol(block);
    const QRect area = g ? g->GetBounds() : block->Bounds();
    return p.x() < area.left() + area.width() / 2 ? left : right;
  };
  std::vector<Component*> blocks;
  for (Component* c : m->Children())
    if (dynamic_cast<VBlockComponent*>(c)) blocks.push_back(c);
  if (blocks.size() == 1) {
    const VSmartPtr<VBlock> owner = m->GetOwner();
    // Returned without the canvas bits 1 and 2, unlike the results below.
    if (owner && static_cast<VObject*>(blocks.front()->GetClient()) == owner.Get()) return half(blocks.front(), 4, 8);
  }
  const int canvas = p.x() < m->CanvasSize().width() / 2 ? 1 : 2;
  Component* hit = SymbolAt(p);
  // On a canvas 1000 wide, x = 600 gives 2. Over the left half of a block there the code is 2 + 16
  // = 18; near a block's right half it is 2 + 8 = 10.
  if (dynamic_cast<VBlockComponent*>(hit)) return canvas + half(hit, 16, 32);
  const QRect square(p - QPoint(70, 70), p + QPoint(70, 70));
  for (Component* c : m->Children())
    if (c->Bounds().intersects(square)) return dynamic_cast<VBlockComponent*>(c) ? canvas + half(c, 4, 8) : canvas;
  return canvas;
}

int VGraphicController::GetPlaceholderPortSide(int flags) {
  // 0x14 joins the left bits 4 and 16, 0x28 the right bits 8 and 32. They are tested before the
  // canvas bits so that a block's half wins: 18 gives side 0 although the point lies in the right
  // half of the canvas.
  if (flags & 0x14) return 0;
  if (flags & 0x28) return 1;
  if (flags & 0x01) return 0;
  if (flags & 0x02) return 1;
  return -1;
}

VDragRunner SetDragRunner(VDragRunner runner) {
  // The former runner is handed back so that a caller can reinstall it. Installing an empty one
  // makes StartDrag use QDrag's own loop again.
  VDragRunner previous = std::move(InstalledDragRunner());
  InstalledDragRunner() = std::move(runner);
  return previous;
}
