/*
 * Hosts one diagram viewport in an editor view and ties it to the model of one sheet. The
 * constructor only lays the viewport out; DoInitialUpdate runs AttachDiagram, which looks the
 * model up by window title and gives the viewport a new controller and then that model. From then
 * on commands, selection queries and sheet moves go to the controller, and view settings to the
 * viewport. While no model is attached, commands go straight to VEditorView and the queries answer
 * false or null.
 */
#include "diagram_views/graphic_view.h"

#include <QResizeEvent>
#include <QStyle>
#include <QUndoStack>
#include <QVBoxLayout>

#include "app/frame_lock.h"
#include "core/object/workspace_access.h"
#include "graphics/diagram/graphic_model.h"
#include "graphics/diagram/sheet_model.h"
#include "diagram_views/controller.h"
#include "diagram_views/structure_controller.h"
#include "diagram_views/viewport.h"
#include "platform/gui/resizing_windows.h"
#include "platform/gui/tab_wnd.h"
#include "ui/editor_doc.h"
#include "util/string_resources.h"

namespace {
// The idle text of the main window's status bar ("Ready").
constexpr int kGvIdleMessage = 0xE001;
}  // namespace

// The added 0.5 makes the truncation round to nearest for positive values: 100 gives 117.65, then
// 118.15, so 118.
int ActivationZoomOfMagnification(int magnification) {
  return static_cast<int>(static_cast<float>(magnification) / 0.85f + 0.5f);
}

void CopyViewportSettings(VGraphicViewport* to, const VGraphicViewport* from) {
  if (to && from) to->CopySettingsFrom(from);
}

VGraphicViewBase::VGraphicViewBase(std::unique_ptr<VGraphicViewport> viewport, QWidget* parent)
    : VEditorView(parent), viewport_(std::move(viewport)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The layout makes this view the viewport's Qt parent although viewport_ owns it; the
  // destructor's reset removes it from the child list, so Qt does not delete it again.
  layout->addWidget(viewport_.get());
}

VGraphicViewBase::~VGraphicViewBase() {
  // The viewport goes first: its controller and scroll bars belong to this view's window.
  if (viewport_) viewport_->SetModel(nullptr);
  viewport_.reset();
}

VGraphicModel* VGraphicViewBase::GetGraphicModel() const { return viewport_ ? viewport_->GetModel() : nullptr; }

VGraphicController* VGraphicViewBase::GetController() const { return viewport_ ? viewport_->GetController() : nullptr; }

// False also means that no model is attached yet, not only that the sheet is empty.
bool VGraphicViewBase::HasComponents() const {
  VGraphicModel* m = GetGraphicModel();
  return m && !m->GetComponentManager()->Blocks().empty();
}

bool VGraphicViewBase::SelectionHasBlocks() const {
  VGraphicController* c = GetController();
  if (!c) return false;
  std::vector<VSmartPtr<VIGraphicComponent>> selected;
  c->CollectSelectedComponents(&selected);
  for (const auto& s : selected)
    if (s && s->GetKind() == 0) return true;
  return false;
}

void VGraphicViewBase::ResetCommandHistory() {
  if (VGraphicController* c = GetGraphicModel() ? GetController() : nullptr) c->ForgetHistory();
}

// The cast of a null controller is null too, so one test covers both a missing controller and
// another diagram kind.
void VGraphicViewBase::MoveSelectedBlocksToSheet(const QString& sheetName) {
  if (auto* c = dynamic_cast<VStructureController*>(GetController())) c->MoveSelectedBlocksToSheet(sheetName);
}

void VGraphicViewBase::MoveRegisteredComponentsToSheet(const QString& sheetName) {
  if (auto* c = dynamic_cast<VStructureController*>(GetController())) c->MoveAllToSheet(sheetName);
}

VSmartPtr<VBlock> VGraphicViewBase::GetSheet() const { return nullptr; }
VSmartPtr<VBlock> VGraphicViewBase::GetOwnerFunction() const { return nullptr; }

// Only the direct parent counts: a view nested in a plain widget inside a tab window gets null.
VTabWndBase* VGraphicViewBase::GetContainer() const { return dynamic_cast<VTabWndBase*>(parentWidget()); }

// Without a model only the base hears of the lock; AttachDiagram later sets the model's input from
// IsLocked.
bool VGraphicViewBase::SetLocked(bool state) {
  if (VGraphicModel* m = GetGraphicModel()) m->SetInput(!state);
  return VEditorView::SetLocked(state);
}

void VGraphicViewBase::RestoreViewState() {
  if (viewport_) viewport_->LoadSettings();
}

void VGraphicViewBase::SaveViewState() {
  if (viewport_) viewport_->StoreSettings();
}

void VGraphicViewBase::SetActive(bool state) {
  // Only a change is announced: a tab window passes its state to every tab, shown or not.
  if (state == IsActive()) {
    VEditorView::SetActive(state);
    return;
  }
  if (IsInitialised() && !IsUILocked()) {
    if (state) {
      // Passes a copy, so SelectSymbols does not read the very list it may be changing.
      if (VGraphicController* c = GetController()) c->SelectSymbols(std::vector<mr::canvas::Component*>(c->Selection()));
    } else {
      SendGraphicMainMessage(kGraphicMessageString, 0, LoadResourceString(kGvIdleMessage));
    }
  }
  // Outside the check above, so the zoom is also sent on deactivation and while the UI is locked.
  if (viewport_ && GetController())
    SendGraphicMainMessage(kGraphicZoomMessage, static_cast<quintptr>(ActivationZoomOfMagnification(viewport_->MagnificationX())),
                           {});
  // Comes last because the comparison at the top needs the old state.
  VEditorView::SetActive(state);
}

bool VGraphicViewBase::OnCmdMsg(int id, int code) {
  // An open modal window gets every command, and only it.
  if (QWidget* modal = GetTopModalWindow(); modal && modal != window()) {
    // A modal window that is no window base ends the command here with false; it does not fall
    // through to this view.
    VIWndBase* target = WndBaseOf(modal);
    return target && target->OnCmdMsg(id, code);
  }
  // A view with a diagram lets its controller answer first (an update query: whether enabled).
  if (VGraphicController* c = GetGraphicModel() ? GetController() : nullptr)
    if (code == -1 ? c->UpdateCommand(id).enabled : c->ExecuteCommand(id)) return true;
  return VEditorView::OnCmdMsg(id, code);
}

// Can be called repeatedly: an attached model returns true at once, and a failed lookup leaves the
// viewport untouched for another try.
bool VGraphicViewBase::AttachDiagram() {
  if (GetGraphicModel()) return true;
  VWspReadAccess read;
  VIGraphicDoc* doc = GetGraphicDoc();
  VGraphicSheetModel* sheets = doc ? doc->GetModel() : nullptr;
  // The window title must already hold the sheet key here.
  auto* model = sheets ? dynamic_cast<VGraphicModel*>(sheets->FindComponent(windowTitle())) : nullptr;
  if (!model) return false;
  viewport_->SetController(viewport_->CreateController());
  viewport_->SetModel(model);
  // A locked editor lets no input reach the diagram.
  model->SetInput(!IsLocked());
  // The diagram follows its sheet's design objects the first time it is shown.
  model->FollowDesign(0);
  return true;
}

void VGraphicViewBase::DoInitialUpdate() {
  VWspReadAccess read;
  // Returning before the base call is what keeps a view without a diagram uninitialised.
  if (!AttachDiagram()) return;
  VEditorView::DoInitialUpdate();
  if (auto* handler = dynamic_cast<VIDrawConnectorHandler*>(GetContainer()))
    if (VGraphicController* c = GetController()) c->SetConnectorHandler(handler);
}

void VGraphicViewBase::resizeEvent(QResizeEvent* event) {
  VEditorView::resizeEvent(event);
  const QSize size = event->size();
  // Latches at the first non-empty size and is not reset here: 0 x 300 leaves it false.
  if (!firstSized_ && size.width() > 0 && size.height() > 0) firstSized_ = true;
}
