/*
 * Routes a diagram's commands to the command item of its selection and keeps the context menu's
 * enabled states in line with that item. UpdateCommand and ExecuteCommand sort ids the same way:
 * the Show In range first, then the ids IsItemCommand knows, and the rest to VGraphicController.
 * The virtual MenuItem and CommandItem provide the item, which decides what is enabled and does
 * the work. Selection changes start a timer, and when it fires the first selected object is
 * broadcast.
 */
#include "diagram_views/item_controller.h"

#include <functional>

#include <QAction>
#include <QMenu>
#include <QGuiApplication>
#include <QTimer>

#include "core/gui/object/qt_clipboard.h"
#include "core/object/command_item.h"
#include "core/object/component_items.h"
#include "core/object/menu.h"
#include "core/object/notify_manager.h"
#include "core/object/notify_message.h"
#include "core/object/workspace_access.h"
#include "diagram_views/structure_items.h"
#include "diagram_views/viewport.h"
#include "graphics/diagram/graphic_component.h"
#include "ui/editor_views.h"

using mr::canvas::Component;

namespace {

// Marks every entry of the menu and its popups enabled as the answer for its id says.
void EnableMenuEntries(QMenu* menu, const std::function<bool(int)>& enabled) {
  // An action with a popup is only descended into; its own state stays as it is, as does that of
  // an action without data.
  for (QAction* a : menu->actions()) {
    if (a->menu()) EnableMenuEntries(a->menu(), enabled);
    else if (a->data().isValid()) a->setEnabled(enabled(a->data().toInt()));
  }
}

}  // namespace

bool IsItemCommand(int id) {
  // The test for a positive id keeps a negative one from becoming a huge unsigned number in the
  // lookup.
  if (id > 0 && component_cmd::FindNewPortCommand(unsigned(id))) return true;
  switch (id) {
    case cmd::kOpen:
    case cmd::kProperties:
    case cmd::kAdminData:
    case cmd::kDelete:
    case cmd::kCopy:
    case cmd::kCut:
    case cmd::kPaste:
    case cmd::kObjectUsage:
    case cmd::kConnectorTracing:
    case 42029:
    case cmd::kAssignToFunction:
    case port_cmd::kShowInDataMappingEditor:
    case port_cmd::kCreateServerRunnables:
    case port_cmd::kNewConnector:
    case port_cmd::kCompletePorts:
    case port_cmd::kAddEndToEndProtection:
    case port_cmd::kCompleteConnectors:
    case port_cmd::kNavigateDown:
    case port_cmd::kNavigateUp:
    case port_cmd::kAddPortTerminator:
    case port_cmd::kRemovePortTerminator:
    case port_cmd::kConnectedPorts:
    case scmd::kShowConnected:
    case scmd::kStepIn:
    case scmd::kStepOut:
    case scmd::kCompleteConnectors:
    case scmd::kPurgeConnectors: return true;
    default: return false;
  }
}

VItemController::VItemController(VGraphicViewport* viewport) : VGraphicController(viewport) {}

VItemController::~VItemController() = default;

// Components without a client are left out, so the result can be empty although something is
// selected.
std::vector<VSmartPtr<VObject>> VItemController::SelectedObjects() const {
  std::vector<VSmartPtr<VObject>> out;
  for (Component* c : Selection())
    if (auto* o = static_cast<VObject*>(c->GetClient())) out.emplace_back(o);
  return out;
}

bool VItemController::RunItem(const VSmartPtr<VCommandItem>& item, int id, bool fromSelection) {
  if (!item || !item->IsEnabled(unsigned(id))) return false;
  std::vector<VSmartPtr<VIGraphicComponent>> taken;
  // Recorded before anything below changes the selection, so that it can be put back after a
  // paste.
  CollectSelectedComponents(&taken);
  if (fromSelection && id == cmd::kDelete) {
    // Before a deletion, the components with a design object are taken out of the selection and
    // only those without a client stay. The item was already made by the caller, so its entries do
    // not depend on this step.
    std::vector<Component*> kept;
    for (Component* c : Selection())
      if (!c->GetClient()) kept.push_back(c);
    SelectSymbols(kept);
  }
  // The tracing sheet opens over the calling view.
  QWidget* view = id == int(cmd::kConnectorTracing) ? static_cast<QWidget*>(GetViewport()) : nullptr;
  // The keys of the input that runs the command, taken now: a paste's follow-up reads them.
  if (!item->InputKeys()) item->SetInputKeys(QGuiApplication::keyboardModifiers());
  const bool done = item->Execute(unsigned(id), view);
  if (fromSelection && id == cmd::kPaste) SelectComponents(taken);
  return done;
}

bool VItemController::OnSelectionCommand(int id) {
  if (!CanRunItems()) return false;
  // With nothing selected the command still runs on whatever CommandItem returns, but RunItem then
  // leaves the selection alone.
  return RunItem(CommandItem(), id, !Selection().empty());
}

// When items cannot run, the state is left untouched and the result is false.
bool VItemController::OnUpdateSelectionCommand(int id, CommandState* state) const {
  if (!CanRunItems()) return false;
  VSmartPtr<VCommandItem> item = CommandItem();
  state->enabled = item && item->IsEnabled(unsigned(id));
  return true;
}

bool VItemController::OnShowIn(int id) {
  VSmartPtr<VCommandItem> item = MenuItem();
  // Having nothing to show still counts as handled.
  if (!item || !item->GetFirstObject()) return true;
  item->ShowIn(int(item->GetShowInSource()), unsigned(id), item->GetFirstObject(), ShowInContext(item.Get()));
  return true;
}

QString VItemController::ZoomText() const {
  VGraphicViewport* v = GetViewport();
  if (!v) return {};
  // A negative value means that no zoom to display is set yet. It is worked out from the
  // horizontal magnification and stored in the viewport, where later calls find it.
  if (v->DisplayedZoom() < 0) v->SetDisplayedZoom(DisplayedZoomOfMagnification(v->MagnificationX()));
  return QStringLiteral("%1%").arg(v->DisplayedZoom());
}

VGraphicController::CommandState VItemController::UpdateCommand(int id) const {
  CommandState state;
  if (id == vcmd::kZoomText) {
    state.enabled = true;
    return state;
  }
  if (id >= kShowInFirst && id <= kShowInLast) {
    state.enabled = true;
    return state;
  }
  if (!IsItemCommand(id)) return VGraphicController::UpdateCommand(id);
  OnUpdateSelectionCommand(id, &state);
  return state;
}

bool VItemController::ExecuteCommand(int id) {
  if (id >= kShowInFirst && id <= kShowInLast) return OnShowIn(id);
  if (IsItemCommand(id)) return OnSelectionCommand(id);
  return VGraphicController::ExecuteCommand(id);
}

void VItemController::FillCanvasMenu(QMenu* menu) {
  VSmartPtr<VCommandItem> item = menu ? MenuItem() : nullptr;
  if (!item) return;
  VMenu entries;
  item->BuildContextMenu(&entries);
  if ((ShowInAlways() || item->GetShowInSource() != 0) && item->GetFirstObject())
    item->ExpandShowInMenu(&entries, item->GetFirstObject(), item->GetShowInSource(), ShowInContext(item.Get()));
  // The Show In entries must be expanded before this conversion, and the enabled states set after
  // it, because they are read from the ids on the finished Qt actions.
  FillQtMenu(entries, menu);
  EnableMenuEntries(menu, [this](int id) { return UpdateCommand(id).enabled; });
}

void VItemController::OnSelectionChange(const std::vector<Component*>& changed) {
  VGraphicController::OnSelectionChange(changed);
  if (!notice_) {
    notice_ = std::make_unique<QTimer>();
    notice_->setSingleShot(true);
    notice_->setInterval(kSelectionNoticeMs);
    QObject::connect(notice_.get(), &QTimer::timeout, [this] { OnSelectionTimer(); });
  }
  // Starting a running timer restarts it, so a burst of changes leads to one notice,
  // kSelectionNoticeMs after the last of them.
  notice_->start();
}

void VItemController::OnSelectionTimer() {
  if (notice_) notice_->stop();
  VSmartPtr<VCommandItem> item = MenuItem();
  VSmartPtr<VDataItem> first = item ? item->GetFirstObject() : nullptr;
  if (!first) return;
  VSmartPtr<VChangeSelectionNotifyMessage> message(new VChangeSelectionNotifyMessage);
  message->AddItem(first, true);
  // Lives until the function returns and so spans the broadcast.
  VWspReadAccess read;
  GetNotifyManager()->Broadcast(nullptr, VSmartPtr<VIMessage>(message.Get()));
}
