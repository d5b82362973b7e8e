/*
 * Connects a main window and the diagram views through two callbacks: progress messages go from
 * the views to the window, and zoom percentages go from the window to one diagram view. Both
 * callbacks hold the window through a QPointer, so after its destruction they do nothing instead
 * of touching freed memory.
 */
#include "diagram_views/main_window_messages.h"

#include <QPointer>

#include "graphics/diagram/graphic_model.h"
#include "diagram_views/controller.h"
#include "diagram_views/viewport.h"
#include "platform/intermediate/editor_area.h"
#include "platform/intermediate/main_window.h"

void InstallGraphicMainWindowMessages(mr::intermediate::VIntermediateMainWindow* window) {
  if (!window) {
    SetGraphicProgressSink(nullptr);
    return;
  }
  QPointer<mr::intermediate::VIntermediateMainWindow> target(window);
  SetGraphicProgressSink([target](int message, quintptr wParam, const QString& text) {
    if (target) target->OnGraphicMessage(message, wParam, text);
  });
  window->SetZoomHandler([target](int percent) {
    // The diagram of the editor in front, else the view that had the focus last while it shows.
    VGraphicViewport* view = target ? ActiveDiagramView(target->Editors()->currentWidget()) : nullptr;
    if (VGraphicViewport* last = VGraphicViewport::Current(); !view && last && last->isVisible()) view = last;
    if (view && view->GetController()) view->GetController()->SetZoomPercent(percent);
  });
}

VGraphicViewport* ActiveDiagramView(QWidget* root) {
  if (!root) return nullptr;
  // isVisibleTo(root) ignores whether root itself is hidden, so root's own visibility is tested
  // too.
  const auto shown = [root](VGraphicViewport* v) {
    return v && v->GetController() && v->GetModel() && v->isVisibleTo(root) && root->isVisible();
  };
  // Current() may be a view of another editor, hence the ancestor test.
  VGraphicViewport* current = VGraphicViewport::Current();
  if (shown(current) && root->isAncestorOf(current)) return current;
  for (VGraphicViewport* v : root->findChildren<VGraphicViewport*>())
    if (shown(v)) return v;
  return nullptr;
}
