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
#include "util/string_resources.h"
#include "diagram_views/controller_edits.h"

using mr::canvas::Component;
using namespace view_edit;

namespace {

VDragRunner& InstalledDragRunner() {
  static VDragRunner runner;
  return runner;
}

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
        if (!b->PortsAreChildren()) add(p);
        ports.push_back(p);
      }
    } else if (auto* p = dynamic_cast<VInterfaceComponent*>(c)) {
      ports.push_back(p);
    }
  }
  std::set<Component*> far;
  std::set<VConnectionComponent*> links;
  auto carried = [&](VInterfaceComponent* p) {
    return in.count(p) || (p->OwningBlock() && p->OwningBlock()->PortsAreChildren() && in.count(p->OwningBlock()));
  };
  for (VInterfaceComponent* p : ports)
    for (VConnectionComponent* l : p->ConnectionsOfPort()) {
      VInterfaceComponent* a = l->FirstEndPortSymbol();
      VInterfaceComponent* b = l->SecondEndPortSymbol();
      if (!a || !b) continue;
      VInterfaceComponent* other = a == p ? b : a;
      if (carried(other)) {
        if (links.insert(l).second) moved->push_back(l);
      } else {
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
  std::vector<Component*> moved = selection_;
  RunningDrag() = this;
  const Qt::DropAction effect = InstalledDragRunner() ? InstalledDragRunner()(&drag)
                                                      : drag.exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  RunningDrag() = nullptr;
  // A move into another diagram takes the symbols out of this one (the design moved with them).
  if (effect == Qt::MoveAction && !droppedOnSelf_) {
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
      std::set<Component*> gone;
      for (Component* c : leaving)
        if (gone.insert(c).second)
          if (const int index = m->IndexOf(c); index >= 0) m->RemoveSymbolAt(std::size_t(index));
      m->NotifyObservers(0);
    }
  }
  droppedOnSelf_ = false;
  state_ = previous == kStateOleDrag ? kStateIdle : previous;
  VConnectionComponent::ClearRegistry();
  Redraw();
  return effect;
}

// ---- drops ----

Component* VGraphicController::DropPositionBlock(QPoint logical) const {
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
  for (Component* c : m->Children())
    if (c->Bounds().intersects(square)) return dynamic_cast<VBlockComponent*>(c) ? c : nullptr;
  return nullptr;
}

int VGraphicController::GetDropPositionCode(QPoint device) const {
  VGraphicModel* m = GetGraphicModel();
  if (!m || !viewport_) return 0;
  const QPoint p = viewport_->ToLogical(device);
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
    if (owner && static_cast<VObject*>(blocks.front()->GetClient()) == owner.Get()) return half(blocks.front(), 4, 8);
  }
  const int canvas = p.x() < m->CanvasSize().width() / 2 ? 1 : 2;
  Component* hit = SymbolAt(p);
  if (dynamic_cast<VBlockComponent*>(hit)) return canvas + half(hit, 16, 32);
  const QRect square(p - QPoint(70, 70), p + QPoint(70, 70));
  for (Component* c : m->Children())
    if (c->Bounds().intersects(square)) return dynamic_cast<VBlockComponent*>(c) ? canvas + half(c, 4, 8) : canvas;
  return canvas;
}

int VGraphicController::GetPlaceholderPortSide(int flags) {
  if (flags & 0x14) return 0;
  if (flags & 0x28) return 1;
  if (flags & 0x01) return 0;
  if (flags & 0x02) return 1;
  return -1;
}

VDragRunner SetDragRunner(VDragRunner runner) {
  VDragRunner previous = std::move(InstalledDragRunner());
  InstalledDragRunner() = std::move(runner);
  return previous;
}
