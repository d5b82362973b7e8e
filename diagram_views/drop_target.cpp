#include "diagram_views/drop_target.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "diagram_views/controller.h"
#include "graphics/diagram/symbol_drag_data.h"
#include "graphics/diagram/symbols.h"
#include "diagram_views/viewport.h"

bool VDropTarget::ReadEntries(const QMimeData* data, std::vector<VDndEntry>* out) {
  if (!data || !data->hasFormat(QString::fromLatin1(kDragDropMimeType))) return false;
  VDndParseResult r = ParseDragDropText(data->data(QString::fromLatin1(kDragDropMimeType)));
  if (!r.ok) return false;
  *out = std::move(r.entries);
  return true;
}

namespace {
bool DropAcceptable(VGraphicViewport* view, const QMimeData* data, QPoint device) {
  VGraphicController* c = view->GetController();
  std::vector<VDndEntry> entries;
  return c && VDropTarget::ReadEntries(data, &entries) && c->CanDrop(entries, view->ToLogical(device));
}

// The placement flags of a drag at the device point (bit 31 while Ctrl is held).
int DragPlacementFlags(VGraphicController* c, QPoint device, Qt::KeyboardModifiers keys) {
  const int flags = c->GetDropPositionCode(device);
  return keys & Qt::ControlModifier ? static_cast<int>(static_cast<unsigned>(flags) | 0x80000000u) : flags;
}

// The placeholders follow the mouse; a port placeholder takes the template of its placement
// (built again when it changes, hidden where there is none), with its side and on-block state.
void PlacePlaceholders(VGraphicViewport* view, VGraphicController* c, QPoint device, Qt::KeyboardModifiers keys) {
  const QPoint logical = view->ToLogical(device);
  const int flags = DragPlacementFlags(c, device, keys);
  for (VGraphicViewport::DragPlaceholder& p : view->Placeholders()) {
    if (!p.moves) continue;
    QPoint at = logical + p.offset;
    if (auto* port = dynamic_cast<VInterfaceComponent*>(p.symbol.get())) {
      const int id = c->GetPlaceholderPortSymbolId(flags, logical, port);
      p.shown = id != 0;
      if (!p.shown) continue;
      if (id != port->GetShownTemplateId()) {
        if (!port->CreateFromTemplate(id)) {
          p.shown = false;
          continue;
        }
        // The port has no name yet: the template's sample text is not shown.
        port->SetLabel(0, QString());
        port->SetTracking(true);
      }
      port->SetPortLocating(static_cast<std::uint32_t>(VGraphicController::GetPlaceholderPortSide(flags)));
      port->SetPortSnap(VGraphicController::IsPlaceholderPortOnBlock(flags));
      at.rx() += c->GetDragOffsetX();
    }
    p.symbol->MoveTo(at);
  }
  view->viewport()->update();
}

void BuildPlaceholders(VGraphicViewport* view, const QMimeData* data, QPoint device, Qt::KeyboardModifiers keys) {
  view->ClearPlaceholders();
  VGraphicController* c = view->GetController();
  std::vector<VDndEntry> entries;
  if (!c || !VDropTarget::ReadEntries(data, &entries)) return;
  std::vector<mr::canvas::Component*> built;
  const bool made = c->CreateDragPlaceholders(entries, DragPlacementFlags(c, device, keys), view->ToLogical(device), &built);
  for (mr::canvas::Component* symbol : built) {
    VGraphicViewport::DragPlaceholder p;
    p.symbol.reset(symbol);
    p.offset = symbol->Bounds().topLeft();
    auto* port = dynamic_cast<VInterfaceComponent*>(symbol);
    p.moves = !(port && port->OwningBlock());
    symbol->SetTracking(true);
    view->Placeholders().push_back(std::move(p));
  }
  if (!made) view->ClearPlaceholders();
  else PlacePlaceholders(view, c, device, keys);
}

// Enter and move over the view answer alike: copy where the controller takes the entries. The
// drag of the view's own selection shows where it would land, and is a move where no other
// block is in the way.
bool AnswerDragOver(VGraphicViewport* view, QDragMoveEvent* event) {
  VGraphicController* c = view->GetController();
  if (c && VGraphicController::Dragging() == c) {
    view->ClearPlaceholders();
    if (DropAcceptable(view, event->mimeData(), event->position().toPoint()) &&
        c->TrackOwnDrag(view->ToLogical(event->position().toPoint()))) {
      event->setDropAction(Qt::MoveAction);
      event->accept();
    } else {
      event->ignore();
    }
    return false;
  }
  if (DropAcceptable(view, event->mimeData(), event->position().toPoint())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
  }
  event->ignore();
  view->ClearPlaceholders();
  return false;
}
}  // namespace

void VDropTarget::DragEnter(VGraphicViewport* view, QDragEnterEvent* event) {
  if (AnswerDragOver(view, event))
    BuildPlaceholders(view, event->mimeData(), event->position().toPoint(), event->modifiers());
}

void VDropTarget::DragMove(VGraphicViewport* view, QDragMoveEvent* event) {
  if (!AnswerDragOver(view, event) || view->Placeholders().empty()) return;
  if (VGraphicController* c = view->GetController())
    PlacePlaceholders(view, c, event->position().toPoint(), event->modifiers());
}

namespace {
// The controller's access bracket around one drop, closed however the drop ends.
class DropAccessScope {
 public:
  explicit DropAccessScope(VGraphicController* c) : c_(c) { c_->BeginDropAccess(); }
  ~DropAccessScope() { c_->EndDropAccess(); }
  DropAccessScope(const DropAccessScope&) = delete;
  DropAccessScope& operator=(const DropAccessScope&) = delete;

 private:
  VGraphicController* c_;
};
}  // namespace

void VDropTarget::Drop(VGraphicViewport* view, QDropEvent* event) {
  // The drop makes the diagram's own symbols where the placeholders stood.
  view->ClearPlaceholders();
  VGraphicController* c = view->GetController();
  std::vector<VDndEntry> entries;
  Qt::DropAction effect = Qt::IgnoreAction;
  if (c && ReadEntries(event->mimeData(), &entries)) {
    DropAccessScope access(c);
    c->SetDroppedSymbols(event->mimeData()->data(QString::fromLatin1(kDiagramSymbolsMimeType)));
    c->SetDropModifiers(event->modifiers());
    effect = c->OnDrop(entries, view->ToLogical(event->position().toPoint()));
    c->SetDropModifiers({});
    c->SetDroppedSymbols({});
  }
  if (effect == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(effect);
  event->accept();
}
