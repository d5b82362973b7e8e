/*
 * Draws a connector in two picks, each made through NearestPort and a controller check that must
 * answer 1. PickStart takes the source, PickEnd the target, and Track runs the same checks on
 * mouse moves to choose cursor and refusal text without changing the connector. The controller's
 * state decides which pick a press makes, and its feedback_ is shared with the viewport's drawing.
 * When the controller has a handler_, the picks are passed to it, and source_, target_ and
 * targetBlock_ are not set here.
 */
#include "diagram_views/modes/connector_drawing_mode.h"

#include "diagram_views/controller_edits.h"
#include "diagram_views/modes/controller_modes.h"
#include "diagram_views/viewport.h"
#include "util/string_resources.h"

#include <QApplication>

using mr::canvas::Component;

namespace {
// The block the point lies on, also where one of its ports' labels lies over it inside the block.
VBlockComponent* BlockUnder(const VGraphicController& c, QPoint logical) {
  // SymbolAt can return a port where its label covers the block. The port's block counts only if
  // its bounds hold the point, so a label outside the block gives null.
  Component* s = c.SymbolAt(logical);
  if (auto* b = dynamic_cast<VBlockComponent*>(s)) return b;
  if (auto* p = dynamic_cast<VInterfaceComponent*>(s); p && p->OwningBlock() && p->OwningBlock()->Bounds().contains(logical))
    return p->OwningBlock();
  return nullptr;
}
}  // namespace

void VConnectorDrawingMode::Begin() {
  VGraphicController& c = *controller_;
  releaseHint_.clear();
  start_ = end_ = nullptr;
  source_ = target_ = targetBlock_ = nullptr;
  c.state_ = kStateConnectorStart;
  c.feedback_.hasTarget = false;
  c.feedback_.targetOk = false;
  c.SetCursorId(vcursor::kConnectNone);
  c.ShowModePrompt();
  c.Redraw();
}

// Unlike Begin, this keeps start_ and source_, which the rubber line and the target checks still
// need.
void VConnectorDrawingMode::AwaitTarget() {
  VGraphicController& c = *controller_;
  releaseHint_.clear();
  end_ = nullptr;
  target_ = nullptr;
  c.feedback_.targetOk = false;
  c.feedback_.hasTarget = false;
  c.feedback_.refusal.clear();
  c.state_ = kStateConnectorEnd;
  c.ShowModePrompt();
}

void VConnectorDrawingMode::CancelStep() {
  VGraphicController& c = *controller_;
  switch (c.state_) {
    case kStatePan:
    case kStateConnectorStart:
    case kStateZoomInClick:
    case kStateZoomOutClick:
      // Clearing interrupted_ together with the state leaves no connector step noted for a later
      // resume.
      c.interrupted_ = 0;
      c.state_ = kStateIdle;
      start_ = end_ = nullptr;
      c.feedback_.hasTarget = false;
      c.SetCursorId(vcursor::kArrow);
      break;
    case kStateConnectorEnd:
      // start_ is kept here, but no rubber line shows because RubberLine requires state 1005; the
      // next PickStart that succeeds replaces it.
      end_ = nullptr;
      c.state_ = kStateConnectorStart;
      c.feedback_.hasTarget = false;
      c.SetCursorId(c.GetConnectorCursor(false));
      break;
    default: break;
  }
  c.Redraw();
}

bool VConnectorDrawingMode::Press(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) {
  releaseHint_.clear();
  sourcePressed_ = false;
  if (controller_->state_ == kStateConnectorStart) {
    PickStart(logical);
    // PickStart can refuse and leave the state as it was, so the state is read again: a press that
    // chose no source must not count as the start of a drag.
    sourcePressed_ = controller_->state_ == kStateConnectorEnd;
    sourcePress_ = device;
  } else {
    PickEnd(mods, logical);
  }
  controller_->Redraw();
  return true;
}

namespace {
constexpr int kReleasedOverNoPort = 61989;  // "No connector was made: the mouse was released over no port. ..."
}  // namespace

void VConnectorDrawingMode::Release(Qt::KeyboardModifiers mods, QPoint device, QPoint logical) {
  VGraphicController& c = *controller_;
  // The distance is |dx| + |dy|. With a threshold of 10, a shift of (6, 3) gives 9 and stays a
  // click, while (6, 4) gives 10 and is a drag. After a click the target is left to the next
  // press.
  const bool dragged = sourcePressed_ && (device - sourcePress_).manhattanLength() >= QApplication::startDragDistance();
  sourcePressed_ = false;
  if (!dragged || c.state_ != kStateConnectorEnd) return;
  VInterfaceComponent* port = c.NearestPort(logical);
  if (port && port != start_) {
    // As a click there: a connector, or the port's refusal in the status bar.
    PickEnd(mods, logical);
    c.Redraw();
    return;
  }
  if (mods & Qt::ControlModifier && BlockUnder(c, logical)) {
    PickEnd(mods, logical);
    c.Redraw();
    return;
  }
  releaseHint_ = LoadResourceString(kReleasedOverNoPort);
  c.ShowConnectorRefusal(releaseHint_);
}

void VConnectorDrawingMode::Move(Qt::KeyboardModifiers mods, Qt::MouseButtons, QPoint, QPoint logical) {
  Track(mods, logical);
}

// Claims the double click while a target is awaited, so it does not go to the symbol under the
// mouse.
bool VConnectorDrawingMode::DoubleClick(QPoint) { return controller_->state_ == kStateConnectorEnd; }

// With a handler the whole connector is ended through it; without one the controller goes back a
// single step.
void VConnectorDrawingMode::Cancel() {
  if (controller_->handler_) controller_->handler_->End();
  else controller_->CancelConnectorStep();
}

QLine VConnectorDrawingMode::RubberLine() const {
  // hasTarget is false until Track has run in this step, which keeps the line from being drawn to
  // an outdated mouse point.
  if (controller_->state_ != kStateConnectorEnd || !start_ || !controller_->feedback_.hasTarget) return {};
  return QLine(start_->AttachPoint(), controller_->lastLogical_);
}

// start_ and end_ are plain pointers to symbols and must be dropped when their symbols go. The
// bound objects are held by smart pointers and are left alone.
void VConnectorDrawingMode::Forget(const std::function<bool(const Component*)>& gone) {
  if (start_ && gone(start_)) start_ = nullptr;
  if (end_ && gone(end_)) end_ = nullptr;
}

void VConnectorDrawingMode::PickStart(QPoint logical) {
  VGraphicController& c = *controller_;
  if (c.IsReadOnly() || !c.GetViewport()) return;
  VInterfaceComponent* port = c.NearestPort(logical);
  if (!port) return;
  auto g = CreateGraphicComponentForSymbol(port);
  if (!g || c.CanStartConnector(g.Get()) != 1) return;
  // The handler keeps the source itself, so source_ is not set and OnConnectorStartChosen is not
  // called on this path.
  if (c.handler_) {
    c.handler_->SetSource(g.Get());
    start_ = port;
    return;
  }
  start_ = port;
  source_ = g->GetBoundObject();
  c.OnConnectorStartChosen();
}

void VConnectorDrawingMode::PickEnd(Qt::KeyboardModifiers mods, QPoint logical) {
  VGraphicController& c = *controller_;
  if (c.IsReadOnly() || !c.GetViewport()) return;
  if (VInterfaceComponent* port = c.NearestPort(logical)) {
    auto g = CreateGraphicComponentForSymbol(port);
    if (!g) return;
    if (c.CanEndConnector(g.Get()) != 1) {
      // A refusal on the source port stays silent, because the mouse is still there right after
      // the first pick.
      if (port != start_) c.ShowConnectorRefusal(c.ConnectorRefusal(g.Get()));
      return;
    }
    c.ShowConnectorRefusal({});
    end_ = port;
    if (c.handler_) {
      c.handler_->ConnectToPort(g.Get());
      return;
    }
    target_ = g->GetBoundObject();
    // The && order matters: ConnectToPort runs only after OnConnectorEndChosen answered 1, and a
    // new round begins only when both did.
    if (c.OnConnectorEndChosen() == 1 && c.ConnectToPort() == 1) c.BeginConnectorMode();
    return;
  }
  // Reached only with no port near the point, so a nearby port wins over its block even with Ctrl
  // held.
  auto* block = BlockUnder(c, logical);
  if (!block || !(mods & Qt::ControlModifier)) return;
  auto g = CreateGraphicComponentForSymbol(block);
  if (c.handler_) {
    c.handler_->ConnectToBlock(g.Get());
    return;
  }
  targetBlock_ = g ? g->GetBoundObject() : nullptr;
  if (c.OnConnectorBlockChosen(g.Get()) == 1 && c.ConnectToBlock() == 1) c.BeginConnectorMode();
}

void VConnectorDrawingMode::Track(Qt::KeyboardModifiers mods, QPoint logical) {
  VGraphicController& c = *controller_;
  const int state = c.state_;
  int answer = 0;
  // Set before any check, so the rubber line follows the mouse over empty ground as well.
  c.feedback_.hasTarget = true;
  VInterfaceComponent* refused = nullptr;
  if (VInterfaceComponent* port = c.NearestPort(logical)) {
    auto g = CreateGraphicComponentForSymbol(port);
    if (!g) return;
    if (state == kStateConnectorStart) answer = c.CanStartConnector(g.Get());
    else if (state == kStateConnectorEnd) answer = port == start_ ? 0 : c.CanEndConnector(g.Get());
    if (state == kStateConnectorEnd && answer != 1 && port != start_) {
      // Asked once per port the mouse comes to, not on every move over it.
      if (port != c.feedback_.refusedPort) c.feedback_.refusalOfPort = c.ConnectorRefusal(g.Get());
      refused = port;
    }
  } else if (state == kStateConnectorEnd && (mods & Qt::ControlModifier) &&
             BlockUnder(c, logical)) {
    c.ShowConnectorRefusal({});
    c.feedback_.refusedPort = nullptr;
    c.feedback_.targetOk = false;
    c.SetCursorId(vcursor::kBlockWithCtrl);
    c.Redraw();
    return;
  }
  // Stored after the comparison above. Empty ground or an accepting port resets it to null, so
  // coming back to a refusing port asks for its reason again.
  c.feedback_.refusedPort = refused;
  if (refused) releaseHint_.clear();
  // This runs on each move in state 1005, so passing an empty text here would wipe the message of
  // a failed drag at once. releaseHint_ repeats it until a refusing port or a new press clears it.
  if (state == kStateConnectorEnd) c.ShowConnectorRefusal(refused ? c.feedback_.refusalOfPort : releaseHint_);
  c.feedback_.targetOk = answer == 1;
  c.SetCursorId(state == kStateConnectorStart || state == kStateConnectorEnd ? c.GetConnectorCursor(c.feedback_.targetOk)
                                                                            : vcursor::kHover);
  c.Redraw();
}
