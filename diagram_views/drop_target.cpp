#include "diagram_views/drop_target.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

#include "diagram_views/controller.h"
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

// Enter and move over the view answer alike: copy where the controller takes the entries.
void AnswerDragOver(VGraphicViewport* view, QDragMoveEvent* event) {
  if (DropAcceptable(view, event->mimeData(), event->position().toPoint())) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
  } else {
    event->ignore();
  }
}
}  // namespace

void VDropTarget::DragEnter(VGraphicViewport* view, QDragEnterEvent* event) { AnswerDragOver(view, event); }

void VDropTarget::DragMove(VGraphicViewport* view, QDragMoveEvent* event) { AnswerDragOver(view, event); }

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
  VGraphicController* c = view->GetController();
  std::vector<VDndEntry> entries;
  Qt::DropAction effect = Qt::IgnoreAction;
  if (c && ReadEntries(event->mimeData(), &entries)) {
    DropAccessScope access(c);
    effect = c->OnDrop(entries, view->ToLogical(event->position().toPoint()));
  }
  if (effect == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(effect);
  event->accept();
}
