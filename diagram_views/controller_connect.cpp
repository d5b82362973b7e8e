// Connector drawing of the diagram controller: the start and the end of a new connector, and
// dragging an end of an existing connector to another port.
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
#include "diagram_views/grid_dialog.h"
#include "diagram_views/viewport.h"
#include "util/string_resources.h"
#include "diagram_views/controller_edits.h"

using mr::canvas::Component;
using namespace view_edit;

QLine VGraphicController::ConnectorRubberLine() const {
  if (state_ == kStateReconnect && reLink_) {
    const QPolygon v = reLink_->Vertices();
    if (v.size() < 2) return {};
    return QLine(reEnd_ == 0 ? v.back() : v.front(), lastLogical_);
  }
  if (state_ != kStateConnectorEnd || !start_ || !hasTarget_) return {};
  return QLine(start_->AttachPoint(), lastLogical_);
}

VInterfaceComponent* VGraphicController::EndPortSymbol(VConnectionComponent* link, int end) {
  if (!link) return nullptr;
  mr::canvas::PortShape* port = end == 0 ? link->Source() : link->Target();
  return port ? dynamic_cast<VInterfaceComponent*>(port->OwnerSymbol()) : nullptr;
}

bool VGraphicController::PressOnConnectionEnd(QPoint device) {
  if (state_ != kStateIdle || !viewport_ || IsReadOnly()) return false;
  auto* link = dynamic_cast<VConnectionComponent*>(Primary());
  if (!link) return false;
  const QPolygon v = link->Vertices();
  if (v.size() < 2) return false;
  for (int end = 0; end < 2; ++end) {
    const QPoint d = viewport_->ToDevice(end == 0 ? v.front() : v.back());
    if (std::abs(d.x() - device.x()) > kHandleTolerance || std::abs(d.y() - device.y()) > kHandleTolerance) continue;
    if (CanReconnect(link) != 1) return false;
    reLink_ = link;
    reEnd_ = end;
    state_ = kStateReconnectArmed;
    return true;
  }
  return false;
}

void VGraphicController::EndReconnect(QPoint logical) {
  VConnectionComponent* link = reLink_;
  const int end = reEnd_;
  reLink_ = nullptr;
  reEnd_ = -1;
  state_ = kStateIdle;
  hasTarget_ = targetOk_ = false;
  refusedPort_ = nullptr;
  ShowConnectorRefusal({});
  VInterfaceComponent* port = NearestPort(logical);
  if (!link || !port || port == EndPortSymbol(link, end) || AcceptReconnectTarget(link, end, port) != 1)
    OnReconnectCancelled();
  SetCursorId(vcursor::kArrow);
  Redraw();
}

// ---- connector drawing ----

void VGraphicController::OnDrawConnector() {
  if (IsReadOnly() || !viewport_ || state_ == kStateConnectorStart || state_ == kStateConnectorEnd) return;
  if (interrupted_ == kStateConnectorStart || interrupted_ == kStateConnectorEnd) {
    ResumeInterruptedMode(QPoint());
    return;
  }
  if (handler_) handler_->Begin();
  else StartConnectorDrawing();
}

void VGraphicController::StartConnectorDrawing() { BeginConnectorMode(); }

void VGraphicController::BeginConnectorMode() {
  start_ = end_ = nullptr;
  source_ = target_ = targetBlock_ = nullptr;
  state_ = kStateConnectorStart;
  hasTarget_ = false;
  targetOk_ = false;
  SetCursorId(vcursor::kConnectNone);
  ShowModePrompt();
  Redraw();
}

void VGraphicController::StartConnectorTarget() { OnConnectorStartChosen(); }

void VGraphicController::OnConnectorStartChosen() {
  end_ = nullptr;
  target_ = nullptr;
  targetOk_ = false;
  hasTarget_ = false;
  state_ = kStateConnectorEnd;
  ShowModePrompt();
}

int VGraphicController::OnConnectorEndChosen() { return 1; }

int VGraphicController::OnConnectorBlockChosen(VIGraphicComponent*) { return 1; }

int VGraphicController::CanStartConnector(VIGraphicComponent* c) { return c && (c->GetKind() == 1 || c->GetKind() == 8) ? 1 : 0; }

int VGraphicController::CanEndConnector(VIGraphicComponent* c) { return CanStartConnector(c); }

int VGraphicController::GetConnectorCursor(bool acceptable) const {
  return acceptable ? vcursor::kConnectOk : vcursor::kConnectNone;
}

void VGraphicController::OnComponentDoubleClicked(VIGraphicComponent*, Qt::KeyboardModifiers, QPoint) {}

VSmartPtr<VObject> VGraphicController::ConnectorSource() const { return handler_ ? handler_->GetSource() : source_; }
VSmartPtr<VObject> VGraphicController::ConnectorTarget() const { return handler_ ? handler_->GetTarget() : target_; }
VSmartPtr<VObject> VGraphicController::ConnectorTargetBlock() const {
  return handler_ ? handler_->GetTargetBlock() : targetBlock_;
}

void VGraphicController::CancelConnectorStep() {
  switch (state_) {
    case kStatePan:
    case kStateConnectorStart:
    case kStateZoomInClick:
    case kStateZoomOutClick:
      interrupted_ = 0;
      state_ = kStateIdle;
      start_ = end_ = nullptr;
      hasTarget_ = false;
      SetCursorId(vcursor::kArrow);
      break;
    case kStateConnectorEnd:
      end_ = nullptr;
      state_ = kStateConnectorStart;
      hasTarget_ = false;
      SetCursorId(GetConnectorCursor(false));
      break;
    default: break;
  }
  Redraw();
}

int VGraphicController::ResumeInterruptedMode(QPoint) {
  switch (state_) {
    case kStatePan:
    case kStateZoomInClick:
    case kStateZoomOutClick: {
      const int stored = interrupted_;
      interrupted_ = 0;
      if (stored == 0) {
        state_ = kStateIdle;
        SetCursorId(vcursor::kArrow);
      } else {
        state_ = stored;
        if (stored == kStateConnectorStart || stored == kStateConnectorEnd) SetCursorId(vcursor::kConnectNone);
      }
      ShowModePrompt();
      return 0;
    }
    case kStateConnectorStart:
      interrupted_ = 0;
      state_ = kStateIdle;
      SetCursorId(vcursor::kArrow);
      return 1;
    case kStateConnectorEnd:
      interrupted_ = 0;
      state_ = kStateConnectorStart;
      SetCursorId(vcursor::kConnectNone);
      return 1;
    default: return 0;
  }
}

void VGraphicController::PickConnectorStart(QPoint logical) {
  if (IsReadOnly() || !viewport_) return;
  VInterfaceComponent* port = NearestPort(logical);
  if (!port) return;
  auto g = CreateGraphicComponentForSymbol(port);
  if (!g || CanStartConnector(g.Get()) != 1) return;
  if (handler_) {
    handler_->SetSource(g.Get());
    start_ = port;
    return;
  }
  start_ = port;
  source_ = g->GetBoundObject();
  OnConnectorStartChosen();
}

void VGraphicController::PickConnectorEnd(Qt::KeyboardModifiers mods, QPoint logical) {
  if (IsReadOnly() || !viewport_) return;
  if (VInterfaceComponent* port = NearestPort(logical)) {
    auto g = CreateGraphicComponentForSymbol(port);
    if (!g) return;
    if (CanEndConnector(g.Get()) != 1) {
      if (port != start_) ShowConnectorRefusal(ConnectorRefusal(g.Get()));
      return;
    }
    ShowConnectorRefusal({});
    end_ = port;
    if (handler_) {
      handler_->ConnectToPort(g.Get());
      return;
    }
    target_ = g->GetBoundObject();
    if (OnConnectorEndChosen() == 1 && ConnectToPort() == 1) BeginConnectorMode();
    return;
  }
  auto* block = dynamic_cast<VBlockComponent*>(SymbolAt(logical));
  if (!block || !(mods & Qt::ControlModifier)) return;
  auto g = CreateGraphicComponentForSymbol(block);
  if (handler_) {
    handler_->ConnectToBlock(g.Get());
    return;
  }
  targetBlock_ = g ? g->GetBoundObject() : nullptr;
  if (OnConnectorBlockChosen(g.Get()) == 1 && ConnectToBlock() == 1) BeginConnectorMode();
}

void VGraphicController::TrackConnectorTarget(Qt::KeyboardModifiers mods, QPoint logical) {
  int answer = 0;
  hasTarget_ = true;
  VInterfaceComponent* refused = nullptr;
  if (VInterfaceComponent* port = NearestPort(logical)) {
    auto g = CreateGraphicComponentForSymbol(port);
    if (!g) return;
    if (state_ == kStateConnectorStart) answer = CanStartConnector(g.Get());
    else if (state_ == kStateConnectorEnd) answer = port == start_ ? 0 : CanEndConnector(g.Get());
    if (state_ == kStateConnectorEnd && answer != 1 && port != start_) {
      // Asked once per port the mouse comes to, not on every move over it.
      if (port != refusedPort_) refusalOfPort_ = ConnectorRefusal(g.Get());
      refused = port;
    }
  } else if (state_ == kStateConnectorEnd && (mods & Qt::ControlModifier) &&
             dynamic_cast<VBlockComponent*>(SymbolAt(logical))) {
    ShowConnectorRefusal({});
    refusedPort_ = nullptr;
    targetOk_ = false;
    SetCursorId(vcursor::kBlockWithCtrl);
    Redraw();
    return;
  }
  refusedPort_ = refused;
  if (state_ == kStateConnectorEnd) ShowConnectorRefusal(refused ? refusalOfPort_ : QString());
  targetOk_ = answer == 1;
  SetCursorId(state_ == kStateConnectorStart || state_ == kStateConnectorEnd ? GetConnectorCursor(targetOk_)
                                                                              : vcursor::kHover);
  Redraw();
}
