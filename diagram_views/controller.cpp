// The diagram controller: its state, the selection, the commands and their menu, the layout
// commands, zoom and the keys. The mouse goes to the mode of the state (diagram_views/modes/);
// hit tests and the mouse's way to the modes, connector drawing and dragging are files of their
// own (controller_select.cpp, controller_connect.cpp, controller_drag.cpp).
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
#include "diagram_views/canvas_size_dialog.h"
#include "diagram_views/export.h"
#include "diagram_views/grid_dialog.h"
#include "diagram_views/sheet_tab_window.h"
#include "diagram_views/viewport.h"
#include "util/string_resources.h"
#include "diagram_views/controller_edits.h"
#include "diagram_views/modes/controller_modes.h"

using mr::canvas::Component;
using namespace view_edit;

namespace {

// The text of the string before its first line break.
QString PromptOf(int id) { return LoadResourceString(id).section(u'\n', 0, 0); }

// The port layout operation of a layout command, or none for another command.
using VLayoutOperation = void (*)(VGraphicModel*, const VGraphicModel::Selection&);
// The lambdas capture nothing and so convert to plain function pointers. A null result doubles as
// the test for "not a layout command" in ExecuteCommand. RunLayoutCommand calls the result without
// a check, so it may only be given an id that has a case here.
VLayoutOperation LayoutOperation(int id) {
  using S = const VGraphicModel::Selection&;
  switch (id) {
    case vcmd::kAlignSpread: return [](VGraphicModel* m, S s) { m->DeploySelectionProportionally(s); };
    case vcmd::kAlignPacked: return [](VGraphicModel* m, S s) { m->DeploySelectionPacked(s); };
    case vcmd::kSortAscending: return [](VGraphicModel* m, S s) { m->SortPortsByName(s, 1); };
    case vcmd::kSortDescending: return [](VGraphicModel* m, S s) { m->SortPortsByName(s, 0); };
    case vcmd::kConnectedFirst: return [](VGraphicModel* m, S s) { m->GroupPortsByConnection(s, 1); };
    case vcmd::kConnectedLast: return [](VGraphicModel* m, S s) { m->GroupPortsByConnection(s, 0); };
    case vcmd::kAutoLayoutDelegation: return [](VGraphicModel* m, S s) { m->AlignDelegationOnSelection(s); };
    case vcmd::kFlip: return [](VGraphicModel* m, S s) { m->FlipSelection(s); };
    case vcmd::kAutoLayoutPorts: return [](VGraphicModel* m, S s) { m->AlignAssemblyOnSelection(s); };
    default: return nullptr;
  }
}

}  // namespace

// Presets are numbered in the order of kZoomLevels, so the distance from the first command is the
// table index. An id outside the table gives 0.
int ZoomPresetPercent(int command) {
  const int i = command - vcmd::kZoomPresetFirst;
  return i >= 0 && i < kZoomLevelCount ? kZoomLevels[i].percent : 0;
}

VGraphicController::VGraphicController(VGraphicViewport* viewport)
    : viewport_(viewport), history_(std::make_unique<QUndoStack>()), modes_(std::make_unique<Modes>(this)) {}

VGraphicController::~VGraphicController() = default;

// Asked anew from the viewport on each call and not cached, so a changed model is picked up at
// once. The result is null without a viewport, and callers have to check it.
VGraphicModel* VGraphicController::GetGraphicModel() const { return viewport_ ? viewport_->GetModel() : nullptr; }

VSmartPtr<VBlock> VGraphicController::GetModelOwner() const {
  VGraphicModel* m = GetGraphicModel();
  return m ? m->GetOwner() : nullptr;
}

bool VGraphicController::TakesInput() const {
  VGraphicModel* m = GetGraphicModel();
  return m && m->AcceptsInput();
}

// No model counts as read-only, so a command that tests only this flag is also disabled when there
// is nothing to edit.
bool VGraphicController::IsReadOnly() const {
  VGraphicModel* m = GetGraphicModel();
  return !m || m->IsReadOnly();
}

// update() only schedules a paint, so several calls within one command cost a single repaint.
void VGraphicController::Redraw() const {
  if (viewport_) viewport_->viewport()->update();
}

// The id is kept even when there is no viewport to show it. Ids without a case of their own get
// the arrow.
void VGraphicController::SetCursorId(int id) {
  cursor_ = id;
  if (!viewport_) return;
  Qt::CursorShape shape = Qt::ArrowCursor;
  switch (id) {
    case vcursor::kPan: shape = Qt::OpenHandCursor; break;
    case vcursor::kZoomIn:
    case vcursor::kZoomOut: shape = Qt::CrossCursor; break;
    case vcursor::kConnectOk: shape = Qt::PointingHandCursor; break;
    case vcursor::kConnectNone: shape = Qt::ForbiddenCursor; break;
    case vcursor::kBlockWithCtrl: shape = Qt::DragLinkCursor; break;
    case vcursor::kMovable:
    case vcursor::kMovableSelected: shape = Qt::SizeAllCursor; break;
    default: break;
  }
  viewport_->viewport()->setCursor(shape);
}

// ---- selection ----

bool VGraphicController::IsSelected(const Component* c) const {
  return std::find(selection_.begin(), selection_.end(), c) != selection_.end();
}

// The changed list is the union of the old and the new selection: going from {A, B} to {B, C}
// reports A, B and C. It is built while selection_ still holds the old symbols, and
// OnSelectionChange runs after the swap because it asks IsSelected for the new state.
void VGraphicController::SetSelection(std::vector<Component*> selection) {
  std::vector<Component*> changed = selection_;
  for (Component* c : selection)
    if (!IsSelected(c)) changed.push_back(c);
  selection_ = std::move(selection);
  OnSelectionChange(changed);
}

// Drops selected symbols that the model no longer holds; without a model that is all of them. This
// bypasses SetSelection on purpose of order: OnSelectionChange casts each changed symbol, which
// must not happen with a pointer to a deleted one. The modes are told as well, since they can hold
// pointers to the same symbols.
void VGraphicController::PruneSelection() {
  VGraphicModel* m = GetGraphicModel();
  const auto gone = [m](const Component* c) { return !m || m->IndexOf(c) < 0; };
  if (std::none_of(selection_.begin(), selection_.end(), gone)) return;
  std::erase_if(selection_, gone);
  modes_->reconnect.Forget(gone);
  modes_->vertex.Forget(gone);
  modes_->connector.Forget(gone);
}

void VGraphicController::ForgetHistory() { history_->clear(); }

void VGraphicController::ClearSelection() {
  if (!selection_.empty()) SetSelection({});
}

void VGraphicController::SelectSymbols(const std::vector<Component*>& symbols) { SetSelection(symbols); }

// Replaces the selection with the symbols of the given components. Entries that are null or have
// no symbol are skipped.
void VGraphicController::SelectComponents(const std::vector<VSmartPtr<VIGraphicComponent>>& components) {
  std::vector<Component*> symbols;
  for (const auto& c : components)
    if (c && c->GetSymbol()) {
      Component* s = c->GetSymbol();
      // Ports that are parts of a block stay unselected.
      if (s->ParentComponent()) continue;
      // Two components can stand for the same symbol, which must appear in the selection only
      // once.
      if (std::find(symbols.begin(), symbols.end(), s) == symbols.end()) symbols.push_back(s);
    }
  SetSelection(std::move(symbols));
}

// Adds to the selection instead of replacing it. The result is 1 also for a symbol that was
// already selected, and 0 only when there is no symbol.
int VGraphicController::SelectComponent(VIGraphicComponent* component) {
  if (!component || !component->GetSymbol()) return 0;
  std::vector<Component*> s = selection_;
  if (!IsSelected(component->GetSymbol())) s.push_back(component->GetSymbol());
  SetSelection(std::move(s));
  return 1;
}

// Returns 0 when the model does not save the symbol. The view settings are an extra: they are
// stored only if the bound object is a prototype with a type context, and the result is 1 either
// way.
int VGraphicController::SaveSymbolAsDefault(VIGraphicComponent* component) {
  VGraphicModel* m = GetGraphicModel();
  if (!component || !component->HasDesignObject() || !m || !m->SaveBlockSymbolAsTypeDefault(component)) return 0;
  // The plain view settings, also where the view wraps its own with the sheet's name.
  if (auto* prototype = dynamic_cast<VComponentPrototype*>(component->GetBoundObject().Get()); prototype && viewport_)
    if (const VSmartPtr<VSWDInterfaceContextComponent> type = prototype->GetTypeContext())
      type->SetValue(QString::fromLatin1(VInterfaceViewport::kSettingsName), viewport_->GetSettingsText());
  return 1;
}

int VGraphicController::ReplaceSymbolWithDefault(VIGraphicComponent* component) {
  VGraphicModel* m = GetGraphicModel();
  if (!component || !component->HasDesignObject() || !m) return 0;
  return m->ReplaceBlockSymbolWithTypeDefault(component) ? 1 : 0;
}

void VGraphicController::CollectSelectedComponents(std::vector<VSmartPtr<VIGraphicComponent>>* out) const {
  for (Component* c : selection_)
    if (auto g = CreateGraphicComponentForSymbol(c)) out->push_back(g);
}

// Gives the kind shared by the whole selection, or -1 if it is empty, mixed or has a symbol
// without a component. Inside the loop -2 means that no symbol has been seen yet, which keeps
// "nothing so far" apart from a real -1. Kinds 1, 1 give 1; kinds 1, 0 give -1.
int VGraphicController::GetSelectionKind() const {
  int kind = -2;
  for (Component* c : selection_) {
    auto g = CreateGraphicComponentForSymbol(c);
    const int k = g ? g->GetKind() : -1;
    if (kind == -2) kind = k;
    else if (kind != k) return -1;
  }
  return kind == -2 ? -1 : kind;
}

bool VGraphicController::SelectionIsPortsOfOneBlock() const {
  // Kind 1 stands for ports, and this test is what permits the static_cast below. It also makes
  // the result false for an empty selection.
  if (GetSelectionKind() != 1) return false;
  const VBlockComponent* block = nullptr;
  for (Component* c : selection_) {
    auto* p = static_cast<VInterfaceComponent*>(c);
    // A port without a block fails at once, so a selection mixing free ports and block ports is
    // neither "of one block" nor "without block".
    if (!p->OwningBlock()) return false;
    if (block && p->OwningBlock() != block) return false;
    block = p->OwningBlock();
  }
  return true;
}

bool VGraphicController::SelectionIsPortsWithoutBlock() const {
  if (GetSelectionKind() != 1) return false;
  for (Component* c : selection_)
    if (static_cast<VInterfaceComponent*>(c)->OwningBlock()) return false;
  return true;
}

// Expects selection_ to hold the new state already. A changed port passes its own state on to its
// connections, so selecting a port highlights the links attached to it.
void VGraphicController::OnSelectionChange(const std::vector<Component*>& changed) {
  for (Component* c : changed) {
    if (auto* link = dynamic_cast<VConnectionComponent*>(c)) link->SetHighlight(IsSelected(c) ? 1 : 0);
    if (auto* port = dynamic_cast<VInterfaceComponent*>(c))
      for (VConnectionComponent* link : port->ConnectionsOfPort()) link->SetHighlight(IsSelected(c) ? 1 : 0);
  }
  Redraw();
}

// ---- commands ----

VGraphicController::CommandState VGraphicController::UpdateCommand(int id) const {
  const bool input = TakesInput();
  const bool ro = IsReadOnly();
  VGraphicModel* m = GetGraphicModel();
  // Without a viewport both magnifications are 0.
  const int mx = viewport_ ? viewport_->MagnificationX() : 0, my = viewport_ ? viewport_->MagnificationY() : 0;
  CommandState s;
  switch (id) {
    case vcmd::kErase: s.enabled = !ro; break;
    case vcmd::kCut: s.enabled = false; break;
    case kCmdFilePrint:
    case kCmdFilePrintDirect:
    case kCmdFilePrintPreview:
    case vcmd::kExportGraphic:
    case vcmd::kExportGraphicToClipboard: s.enabled = viewport_ != nullptr; break;
    case vcmd::kExportAllGraphics: s.enabled = GetContainer() != nullptr; break;
    case vcmd::kUndo: s.enabled = input && history_->canUndo(); break;
    case vcmd::kRedo: s.enabled = input && history_->canRedo(); break;
    case vcmd::kZoomInMode: s = {input, state_ == kStateZoomInClick}; break;
    case vcmd::kZoomOutMode: s = {input, state_ == kStateZoomOutClick}; break;
    // A step that the magnification limits would refuse is not offered.
    case vcmd::kZoomIn:
      // Zooming in is limited by the larger axis and zooming out by the smaller one, so neither
      // axis leaves the range when the two differ.
      s.enabled = input && std::max(mx, my) + VGraphicViewport::kZoomStep <= VGraphicViewport::kMaxMagnification;
      break;
    case vcmd::kZoomOut:
      s.enabled = input && std::min(mx, my) - VGraphicViewport::kZoomStep >= VGraphicViewport::kMinMagnification;
      break;
    // Magnification 85 is what the user sees as 100 percent; ZoomAtCentre converts with the same
    // factor of 0.85.
    case vcmd::kActualSize: s = {input, mx == 85 && my == 85}; break;
    case vcmd::kZoomToFit: s.enabled = input && m && !m->Children().empty(); break;
    case vcmd::kGridProperties: s.enabled = !ro; break;
    case vcmd::kShowGrid: s = {!ro && input, viewport_ && viewport_->GridShown()}; break;
    case vcmd::kSnapToGrid: s = {input && !ro, viewport_ && viewport_->SnapToGrid()}; break;
    case vcmd::kPageBounds: s = {input, viewport_ && viewport_->PageBoundsShown()}; break;
    case vcmd::kCanvasSize: s.enabled = !ro; break;
    case vcmd::kOrthogonal: s = {!ro, !viewport_ || viewport_->GetConnectorStyle() != 0}; break;
    case vcmd::kAlignSpread:
    case vcmd::kAlignPacked:
    case vcmd::kSortAscending:
    case vcmd::kSortDescending:
    case vcmd::kConnectedFirst:
    case vcmd::kConnectedLast:
    case vcmd::kAutoLayoutDelegation: {  // rules A and B
      const int kind = GetSelectionKind();
      // These commands need kind 0 throughout, ports of a single block, or ports that all lack a
      // block. Only the delegation layout is also offered with nothing selected.
      const bool a = kind == 0 || SelectionIsPortsOfOneBlock() || SelectionIsPortsWithoutBlock();
      s.enabled = !ro && (a || (id == vcmd::kAutoLayoutDelegation && selection_.empty()));
      break;
    }
    case vcmd::kFlip:
      // Looser than the rule above: just a pure port selection that spans several blocks, or mixes
      // free and block ports, is refused. An empty or mixed-kind selection has kind -1 and stays
      // enabled.
      s.enabled = !ro && !(GetSelectionKind() == 1 && !SelectionIsPortsOfOneBlock() && !SelectionIsPortsWithoutBlock());
      break;
    case vcmd::kAutoLayoutPorts: s.enabled = !ro; break;
    case vcmd::kResume: s.enabled = interrupted_ != 0; break;
    case vcmd::kSelectMode: s = {input, state_ >= 0 && state_ <= 2}; break;
    case vcmd::kPanMode: s = {input, state_ >= 46 && state_ <= 48}; break;
    case vcmd::kDrawConnector: s = {!ro, state_ == kStateConnectorStart || state_ == kStateConnectorEnd}; break;
    default:
      if (id >= vcmd::kZoomPresetFirst && id <= vcmd::kZoomPresetLast) {
        // A preset is checked only when both axes have its magnification, so a view stretched on
        // one axis checks none.
        const int mag = MagnificationOfPercent(ZoomPresetPercent(id));
        s = {input, mx == mag && my == mag};
      }
      break;
  }
  // The query has a side effect here: updating the checked mode command sends the mode's prompt
  // again while the cursor is over the view, which restores it after other text was shown in the
  // status line.
  const bool mode = id == vcmd::kZoomInMode || id == vcmd::kZoomOutMode || id == vcmd::kPanMode || id == vcmd::kSelectMode;
  if (mode && s.checked && IsCursorInView()) ShowModePrompt();
  return s;
}

bool VGraphicController::IsCursorInView() const {
  return viewport_ && viewport_->viewport()->rect().contains(viewport_->viewport()->mapFromGlobal(QCursor::pos()));
}

// The result tells whether the id was handled, not whether anything changed: undo with an empty
// history still gives true. Deleting and the layout commands are different and return their own
// success.
bool VGraphicController::ExecuteCommand(int id) {
  // Has to come first, because the commands below use the selected symbols through their pointers.
  PruneSelection();
  VGraphicModel* m = GetGraphicModel();
  switch (id) {
    case vcmd::kErase: return DeleteSelection();
    case vcmd::kCut: return true;
    case kCmdFilePrint: return PrintGraphic(viewport_), true;
    case kCmdFilePrintDirect: return PrintGraphicDirect(viewport_), true;
    case kCmdFilePrintPreview: return PreviewGraphicPrint(viewport_), true;
    case vcmd::kExportGraphic: return ExportGraphicToFile(viewport_), true;
    case vcmd::kExportGraphicToClipboard: return CopyGraphicToClipboard(viewport_), true;
    case vcmd::kExportAllGraphics:
      if (VGraphicTabWnd* tabs = GetContainer()) tabs->ExportAllSheets();
      return true;
    case vcmd::kUndo:
      if (history_->canUndo()) history_->undo();
      Redraw();
      return true;
    case vcmd::kRedo:
      if (history_->canRedo()) history_->redo();
      Redraw();
      return true;
    case vcmd::kZoomInMode:
    case vcmd::kZoomOutMode:
    case vcmd::kPanMode:
      // A connector being drawn is remembered so that Resume or Escape can return to it. Other
      // states leave interrupted_ alone, so going from drawing to panning and then to zooming
      // still leads back to the connector.
      if (state_ == kStateConnectorStart || state_ == kStateConnectorEnd) interrupted_ = state_;
      if (id == vcmd::kPanMode) EnterMode(kStatePan, vcursor::kPan);
      else if (id == vcmd::kZoomInMode) EnterMode(kStateZoomInClick, vcursor::kZoomIn);
      else EnterMode(kStateZoomOutClick, vcursor::kZoomOut);
      return true;
    case vcmd::kZoomIn: ZoomAtCentre(true); return true;
    case vcmd::kZoomOut: ZoomAtCentre(false); return true;
    case vcmd::kActualSize: SetZoomPercent(100); return true;
    case vcmd::kZoomToFit:
      if (!viewport_) return true;
      viewport_->ZoomToFit();
      NotifyZoom(viewport_->DisplayedZoom());
      return true;
    case vcmd::kShowGrid:
      if (viewport_) viewport_->SetGridShown(!viewport_->GridShown());
      return true;
    case vcmd::kSnapToGrid:
      if (viewport_) viewport_->SetSnapToGrid(!viewport_->SnapToGrid());
      return true;
    case vcmd::kPageBounds:
      if (viewport_) viewport_->SetPageBoundsShown(!viewport_->PageBoundsShown());
      return true;
    case vcmd::kOrthogonal: SwitchRoutingStyle(); return true;
    case vcmd::kGridProperties:
      if (viewport_) {
        VGridDlg dialog(viewport_, viewport_);
        dialog.DoModal();
      }
      return true;
    case vcmd::kCanvasSize:
      if (viewport_ && m) {
        // The 1 enables the "Rearrange components" check box in the dialog.
        VCanvasSizeDlg dialog(viewport_, 1, viewport_);
        dialog.DoModal();
      }
      return true;
    case vcmd::kResume: {
      if (!viewport_) return true;
      ResumeInterruptedMode(viewport_->viewport()->mapFromGlobal(QCursor::pos()));
      return true;
    }
    case vcmd::kSelectMode:
      // Select mode gives a connector up instead of parking it, whether it is being drawn now or
      // waits behind a pan or zoom mode.
      if (state_ == kStateConnectorStart || state_ == kStateConnectorEnd || interrupted_ == kStateConnectorStart ||
          interrupted_ == kStateConnectorEnd) {
        if (handler_) handler_->End();
        else CancelConnectorStep();
        if (state_ == kStateConnectorStart) CancelConnectorStep();
      }
      // Cleared so that a later Escape or Resume does not bring back the connector that was just
      // given up.
      interrupted_ = 0;
      EnterMode(kStateIdle, vcursor::kArrow);
      return true;
    case vcmd::kDrawConnector: OnDrawConnector(); return true;
    default:
      if (LayoutOperation(id)) return m && RunLayoutCommand(id);
      if (id >= vcmd::kZoomPresetFirst && id <= vcmd::kZoomPresetLast) {
        SetZoomPercent(ZoomPresetPercent(id));
        return true;
      }
      return false;
  }
}

// Looks at the handler first and then climbs the parent widgets, so the tab window is found even
// when it is several levels up. Null means that the view is not inside one, which disables the
// export of all sheets.
VGraphicTabWnd* VGraphicController::GetContainer() const {
  if (auto* tabs = dynamic_cast<VGraphicTabWnd*>(handler_)) return tabs;
  for (QWidget* w = viewport_ ? viewport_->parentWidget() : nullptr; w; w = w->parentWidget())
    if (auto* tabs = dynamic_cast<VGraphicTabWnd*>(w)) return tabs;
  return nullptr;
}

// Common way into a mode. The notice and the refusal are cleared before ShowModePrompt because
// both would win over the new mode's prompt, and state_ is set before it because the prompt is
// chosen by state. interrupted_ is left alone; callers set or clear it themselves.
void VGraphicController::EnterMode(int state, int cursor) {
  state_ = state;
  notice_.clear();
  feedback_.refusal.clear();
  feedback_.refusedPort = nullptr;
  modes_->band.Clear();
  SetCursorId(cursor);
  ShowModePrompt();
  Redraw();
}

void VGraphicController::ZoomAtCentre(bool in) {
  if (!viewport_) return;
  const QPoint o = viewport_->VisibleOrigin();
  const QSize e = viewport_->VisibleExtent();
  // Origin plus half the extent, in whole numbers: origin 100 and extent 401 give 601 / 2 = 300.
  const QPoint c((2 * o.x() + e.width()) / 2, (2 * o.y() + e.height()) / 2);
  if (in) viewport_->ZoomInAt(c, false);
  else viewport_->ZoomOutAt(c, false);
  // Adding 0.5 before the cast rounds to the nearest percent: magnification 43 gives 50.59 and is
  // reported as 51, 85 gives exactly 100.
  NotifyZoom(int(viewport_->MagnificationX() / 0.85 + 0.5));
}

void VGraphicController::SetZoomPercent(int percent) {
  if (!viewport_) return;
  viewport_->SetDisplayedZoom(percent);
  viewport_->SetZoomPercent(percent);
  NotifyZoom(percent);
}

QString VGraphicController::GetModePrompt() const {
  // Fallback text for states without a prompt of their own, such as drawing a connector.
  int id = 57345;
  if (state_ == kStateZoomOutClick) id = vcmd::kZoomOutMode;
  else if (state_ == kStateZoomInClick) id = vcmd::kZoomInMode;
  else if (state_ >= 0 && state_ <= 2) id = vcmd::kSelectMode;
  else if (state_ >= 46 && state_ <= 48) id = vcmd::kPanMode;
  return PromptOf(id);
}

void VGraphicController::ShowModePrompt() const {
  // Order of precedence: the reason why a connector cannot end here, then a notice, then the
  // mode's prompt. The reason counts only in the two states in which a connector end is being
  // placed.
  const bool refused = (state_ == kStateConnectorEnd || state_ == kStateReconnect) && !feedback_.refusal.isEmpty();
  SendGraphicMainMessage(kGraphicMessageString, 0,
                         refused ? feedback_.refusal : !notice_.isEmpty() ? notice_ : GetModePrompt());
}

void VGraphicController::ShowStatusText(const QString& text) const {
  SendGraphicMainMessage(kGraphicMessageString, 0, text);
}

void VGraphicController::ShowNotice(const QString& text) {
  // Kept and not just sent, because UpdateCommand calls ShowModePrompt again and would otherwise
  // replace the notice with the mode's prompt. It lasts until EndNotice or the next EnterMode.
  notice_ = text;
  ShowStatusText(text);
}

void VGraphicController::EndNotice() {
  // OnKeyDown calls this for each key, so without a notice nothing is sent.
  if (notice_.isEmpty()) return;
  notice_.clear();
  ShowModePrompt();
}

void VGraphicController::ShowConnectorRefusal(const QString& why) {
  // An unchanged reason is not sent again. An empty text ends the refusal and brings the notice or
  // prompt back.
  if (why == feedback_.refusal) return;
  feedback_.refusal = why;
  ShowModePrompt();
}

void VGraphicController::NotifyZoom(int percent) const {
  // The message carries an unsigned number, in which a negative percent would turn into a huge
  // one.
  SendGraphicMainMessage(kGraphicZoomMessage, quintptr(std::max(0, percent)), QString());
}

void VGraphicController::SwitchRoutingStyle() {
  if (!viewport_ || !GetGraphicModel()) return;
  // Toggles between 0 and 1; any style other than 0 goes back to 0.
  viewport_->SetConnectorStyle(viewport_->GetConnectorStyle() ? 0 : 1);
  VWaitCursor wait;
  viewport_->ApplyConnectorStyle();
}

bool VGraphicController::RunLayoutCommand(int id) {
  VGraphicModel* m = GetGraphicModel();
  if (!m || m->IsReadOnly()) return false;
  std::vector<VSmartPtr<VIGraphicComponent>> sel;
  CollectSelectedComponents(&sel);
  // Layout is a diagram-only edit: its undo restores where every symbol stood before.
  std::vector<std::pair<int, QPoint>> before;
  // Positions are keyed by identifier and not by pointer, so a symbol that the layout removes is
  // simply not found afterwards. All children are recorded, since a layout can move symbols
  // outside the selection too.
  for (Component* c : m->Children()) before.emplace_back(c->GetId(), c->Bounds().topLeft());
  BeginLayoutCommand();
  LayoutOperation(id)(m, sel);
  EndLayoutCommand();
  std::vector<VSymbolShift> shifts;
  for (const auto& [sid, at] : before)
    if (Component* c = m->FindById(sid)) {
      // The shift is new minus old: a symbol going from (100, 50) to (130, 50) yields (30, 0).
      // Symbols that stayed are left out.
      const QPoint d = c->Bounds().topLeft() - at;
      if (!d.isNull()) shifts.push_back({sid, d});
    }
  // A layout that moved nothing adds no undo step. push takes ownership of the command and calls
  // its redo() at once, although the symbols already stand at their new places, so the command has
  // to allow for that first call.
  if (!shifts.empty()) history_->push(new VMoveSymbolsCommand(m, std::move(shifts)));
  Redraw();
  return true;
}

bool VGraphicController::MoveSelection(int dx, int dy) {
  VGraphicModel* m = GetGraphicModel();
  if (!m || m->IsReadOnly() || selection_.empty()) return false;
  // Moving is forbidden only when the property exists and is false; a model without it allows
  // moves.
  if (m->Properties().Has(mr::canvas::prop::kCanMove) && !m->Properties().GetBool(mr::canvas::prop::kCanMove)) return false;
  std::vector<VSymbolShift> shifts = ShiftSymbols(selection_, dx, dy);
  // With no shifts there is nothing to undo, so the model is not marked as modified either.
  if (shifts.empty()) return false;
  m->SetModified(true);
  history_->push(new VMoveSymbolsCommand(m, std::move(shifts)));
  Redraw();
  return true;
}

// Like MoveSelection, but each symbol has its own offset. All shifts go into one command, so a
// single undo takes the whole set back.
bool VGraphicController::MoveSymbols(const std::vector<std::pair<Component*, QPoint>>& moves) {
  VGraphicModel* m = GetGraphicModel();
  if (!m || m->IsReadOnly() || moves.empty()) return false;
  if (m->Properties().Has(mr::canvas::prop::kCanMove) && !m->Properties().GetBool(mr::canvas::prop::kCanMove)) return false;
  std::vector<VSymbolShift> shifts;
  for (const auto& [symbol, offset] : moves) {
    // Null symbols, zero offsets and symbols no longer in the model are skipped without failing
    // the other moves.
    if (!symbol || offset.isNull() || m->IndexOf(symbol) < 0) continue;
    const std::vector<VSymbolShift> one = ShiftSymbols({symbol}, offset.x(), offset.y());
    shifts.insert(shifts.end(), one.begin(), one.end());
  }
  if (shifts.empty()) return false;
  m->SetModified(true);
  history_->push(new VMoveSymbolsCommand(m, std::move(shifts)));
  Redraw();
  return true;
}

bool VGraphicController::DeleteSelection() {
  VGraphicModel* m = GetGraphicModel();
  if (!m || m->IsReadOnly() || selection_.empty()) return false;
  // Connectors first, then ports, then blocks; each leaves the design first.
  std::vector<Component*> order = selection_;
  auto rank = [](Component* c) {
    if (dynamic_cast<VConnectionComponent*>(c)) return 0;
    if (dynamic_cast<VInterfaceComponent*>(c)) return 1;
    return 2;
  };
  // A stable sort keeps the order of selection within each rank. The ranks are found by casting
  // the symbols, so this has to happen before the first one is removed.
  std::stable_sort(order.begin(), order.end(), [&](Component* a, Component* b) { return rank(a) < rank(b); });
  // Done while all symbols still exist, because clearing resets the highlight of links and ports.
  // The loop works on the copy in order.
  ClearSelection();
  bool any = false;
  for (Component* c : order) {
    // Looked up again for each symbol, since removing an earlier one may have taken this one
    // along; a symbol no longer in the model is passed over before its pointer is used.
    const int index = m->IndexOf(c);
    if (index < 0) continue;
    auto g = CreateGraphicComponentForSymbol(c);
    // If the design refuses the removal, the symbol stays in the diagram, so the two do not drift
    // apart.
    if (g && g->HasDesignObject() && !g->RemoveFromDesign(m)) continue;
    const int now = m->IndexOf(c);  // the design may have taken it already
    if (now >= 0) m->RemoveSymbolAt(std::size_t(now));
    any = true;
  }
  // The history holds symbols by identifier: moves of removed ones do nothing.
  Redraw();
  return any;
}

void VGraphicController::FillCanvasMenu(QMenu* menu) {
  auto add = [&](int id, int textId) {
    auto* a = new QAction(LoadResourceString(textId), menu);
    a->setData(id);
    // The item's state comes from the same rules as UpdateCommand gives elsewhere, so the menu
    // needs none of its own.
    const CommandState s = UpdateCommand(id);
    a->setEnabled(s.enabled);
    a->setCheckable(s.checked);
    a->setChecked(s.checked);
    a->setObjectName(QString::number(id));
    return a;
  };
  // Each item goes in at the top, so the last one added reads first.
  auto insertTop = [&](QAction* a) { menu->insertAction(menu->actions().isEmpty() ? nullptr : menu->actions().first(), a); };
  auto separator = [&]() {
    auto* s = new QAction(menu);
    s->setSeparator(true);
    insertTop(s);
  };
  // Because of the insertion at the top, the menu reads in reverse of this code: resume, select
  // and pan, then the zoom items, the grid items, and last page bounds and canvas size. Items
  // already in the menu end up below them.
  insertTop(add(vcmd::kCanvasSize, 18001));
  insertTop(add(vcmd::kPageBounds, 18002));
  separator();
  insertTop(add(vcmd::kGridProperties, 18003));
  insertTop(add(vcmd::kSnapToGrid, 18004));
  insertTop(add(vcmd::kShowGrid, vcmd::kShowGrid));
  separator();
  insertTop(add(vcmd::kZoomOutMode, 18012));
  insertTop(add(vcmd::kZoomInMode, 18005));
  insertTop(add(vcmd::kZoomToFit, 18007));
  separator();
  insertTop(add(vcmd::kPanMode, 18008));
  insertTop(add(vcmd::kSelectMode, 18009));
  insertTop(add(vcmd::kResume, 18033));
}

// ---- keys ----

bool VGraphicController::CycleTab(bool backward) {
  VGraphicModel* m = GetGraphicModel();
  // Needs exactly one selected symbol as the starting point; otherwise the key counts as not
  // handled.
  if (!m || selection_.size() != 1) return false;
  Component* current = selection_.front();
  // Symbols of the same class in the model's order.
  std::vector<Component*> same;
  for (Component* c : m->Children()) {
    // typeid compares the exact class, so a symbol of a derived class is not part of the cycle.
    if (typeid(*c) != typeid(*current)) continue;
    auto* p = dynamic_cast<VInterfaceComponent*>(c);
    auto* cp = dynamic_cast<VInterfaceComponent*>(current);
    // Ports cycle only within their own block; ports without a block form a group of their own.
    if (p && cp && p->OwningBlock() != cp->OwningBlock()) continue;
    same.push_back(c);
  }
  if (auto* cp = dynamic_cast<VInterfaceComponent*>(current); cp && cp->OwningBlock()) {
    // Ports of a block: the left side top down, then the others top down.
    std::stable_sort(same.begin(), same.end(), [](Component* a, Component* b) {
      auto* pa = static_cast<VInterfaceComponent*>(a);
      auto* pb = static_cast<VInterfaceComponent*>(b);
      const bool la = pa->GetLocating() == 0, lb = pb->GetLocating() == 0;
      if (la != lb) return la;
      return pa->AttachPoint().y() < pb->AttachPoint().y();
    });
  }
  auto it = std::find(same.begin(), same.end(), current);
  if (it == same.end() || same.size() < 2) return false;
  std::size_t i = std::size_t(it - same.begin());
  // The index is unsigned, so the size is added before 1 is taken away: with 4 symbols, going back
  // from 0 gives (0 + 3) % 4 = 3, and going forward from 3 gives 0.
  i = backward ? (i + same.size() - 1) % same.size() : (i + 1) % same.size();
  SetSelection({same[i]});
  return true;
}

bool VGraphicController::OnKeyDown(int key, Qt::KeyboardModifiers mods) {
  PruneSelection();
  EndNotice();
  // The keypad flag can come combined with the key code. It is remembered for plus and minus, then
  // removed so that the cases match.
  const bool keypad = key & int(Qt::KeypadModifier);
  key &= ~int(Qt::KeypadModifier);
  switch (key) {
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as Key_Backtab on its own, so both forms mean backwards.
    case Qt::Key_Backtab: return CycleTab(key == Qt::Key_Backtab || (mods & Qt::ShiftModifier));
    case Qt::Key_Control:
      if (state_ == kStateConnectorEnd && viewport_) {
        // Pressing Ctrl sends no mouse move, so the connector end is tracked again at the present
        // cursor position to apply the new modifier at once. OnKeyUp does the same on release.
        modes_->connector.Track(mods, viewport_->ToLogical(viewport_->viewport()->mapFromGlobal(QCursor::pos())));
        return true;
      }
      return false;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
      // Ctrl switches to the fine step. The arrow keys count as handled even if MoveSelection
      // refuses, for instance with an empty selection.
      const int step = (mods & Qt::ControlModifier) ? kFineNudge : kNudge;
      const int dx = key == Qt::Key_Left ? -step : key == Qt::Key_Right ? step : 0;
      const int dy = key == Qt::Key_Up ? -step : key == Qt::Key_Down ? step : 0;
      MoveSelection(dx, dy);
      return true;
    }
    case Qt::Key_Plus:
    case Qt::Key_Minus: {
      // Only plus and minus on the keypad zoom; the same keys on the main block are left
      // unhandled.
      if (!keypad || !viewport_) return false;
      const QPoint centre = viewport_->viewport()->rect().center();
      if (key == Qt::Key_Plus) viewport_->ZoomInAt(centre, true);
      else viewport_->ZoomOutAt(centre, true);
      return true;
    }
    case Qt::Key_Delete:
      if (!IsReadOnly()) DeleteSelection();
      return true;
    default: return false;
  }
}

bool VGraphicController::OnKeyUp(int key, Qt::KeyboardModifiers mods) {
  if (key == Qt::Key_Control && state_ == kStateConnectorEnd && viewport_) {
    modes_->connector.Track(mods, viewport_->ToLogical(viewport_->viewport()->mapFromGlobal(QCursor::pos())));
    return true;
  }
  // Escape acts on release, not on press; other keys are left to the caller.
  if (key != Qt::Key_Escape) return false;
  // Escape takes back the interrupting mode first, else the gesture of the mode.
  if (interrupted_ != 0) ResumeInterruptedMode(QPoint());
  else CurrentMode()->Cancel();
  Redraw();
  return true;
}
