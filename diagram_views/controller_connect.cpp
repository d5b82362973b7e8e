// Connector drawing of the diagram controller: its hooks and what it says of a drawing; the
// gestures are modes of their own (diagram_views/modes/connector_drawing_mode.*, reconnect_mode.*).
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
#include "diagram_views/modes/controller_modes.h"

using mr::canvas::Component;
using namespace view_edit;

// Forwards the steps of connector drawing to the connector mode object and supplies the default
// answers of the hooks that derived controllers override. Source and target are read from the
// handler when one is set, so that views sharing a handler agree, and else from the mode object.
// The drawing advances through state_, from 1004 (source) to 1005 (target), while interrupted_
// holds a state set aside by panning or click zooming. ResumeInterruptedMode reads both: it
// returns from such an excursion or takes the drawing one step back.
QLine VGraphicController::ConnectorRubberLine() const { return CurrentMode()->RubberLine(); }

VInterfaceComponent* VGraphicController::ConnectorStart() const { return modes_->connector.StartPort(); }

// Any end other than 0 counts as the target. The result is null for a null connector, for an end
// without a port, and for a port whose owner symbol is not a VInterfaceComponent.
VInterfaceComponent* VGraphicController::EndPortSymbol(VConnectionComponent* link, int end) {
  if (!link) return nullptr;
  mr::canvas::PortShape* port = end == 0 ? link->Source() : link->Target();
  return port ? dynamic_cast<VInterfaceComponent*>(port->OwnerSymbol()) : nullptr;
}

// ---- connector drawing ----

void VGraphicController::OnDrawConnector() {
  if (IsReadOnly() || !viewport_ || state_ == kStateConnectorStart || state_ == kStateConnectorEnd) return;
  // A drawing set aside by panning or zooming is picked up where it stood. Going on to Begin
  // instead would start over and forget a source already chosen.
  if (interrupted_ == kStateConnectorStart || interrupted_ == kStateConnectorEnd) {
    ResumeInterruptedMode(QPoint());
    return;
  }
  if (handler_) handler_->Begin();
  else StartConnectorDrawing();
}

void VGraphicController::StartConnectorDrawing() { BeginConnectorMode(); }

void VGraphicController::BeginConnectorMode() { modes_->connector.Begin(); }

void VGraphicController::StartConnectorTarget() { OnConnectorStartChosen(); }

void VGraphicController::OnConnectorStartChosen() { modes_->connector.AwaitTarget(); }

int VGraphicController::OnConnectorEndChosen() { return 1; }

int VGraphicController::OnConnectorBlockChosen(VIGraphicComponent*) { return 1; }

int VGraphicController::CanStartConnector(VIGraphicComponent* c) { return c && (c->GetKind() == 1 || c->GetKind() == 8) ? 1 : 0; }

// Calls the virtual start check, so a controller that overrides only CanStartConnector changes
// both ends.
int VGraphicController::CanEndConnector(VIGraphicComponent* c) { return CanStartConnector(c); }

int VGraphicController::GetConnectorCursor(bool acceptable) const {
  return acceptable ? vcursor::kConnectOk : vcursor::kConnectNone;
}

void VGraphicController::OnComponentDoubleClicked(VIGraphicComponent*, Qt::KeyboardModifiers, QPoint) {}

VSmartPtr<VObject> VGraphicController::ConnectorSource() const {
  return handler_ ? handler_->GetSource() : modes_->connector.Source();
}
VSmartPtr<VObject> VGraphicController::ConnectorTarget() const {
  return handler_ ? handler_->GetTarget() : modes_->connector.Target();
}
VSmartPtr<VObject> VGraphicController::ConnectorTargetBlock() const {
  return handler_ ? handler_->GetTargetBlock() : modes_->connector.TargetBlock();
}

void VGraphicController::CancelConnectorStep() { modes_->connector.CancelStep(); }

int VGraphicController::ResumeInterruptedMode(QPoint) {
  switch (state_) {
    case kStatePan:
    case kStateZoomInClick:
    case kStateZoomOutClick: {
      // Copied before the field is cleared, because it decides the state to go back to. With state
      // 46 and 1005 stored, the view returns to picking a target; with 0 stored it becomes idle.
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
    // One call goes from 1005 back to 1004, the next from 1004 to idle. The result 1 marks a step
    // back in a drawing; leaving pan or zoom gives 0.
    case kStateConnectorEnd:
      interrupted_ = 0;
      state_ = kStateConnectorStart;
      SetCursorId(vcursor::kConnectNone);
      return 1;
    default: return 0;
  }
}
