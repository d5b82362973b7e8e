/*
 * Re-points one end of the selected connector in three steps: Arm checks that the press hit an
 * end, Move turns the armed state into a drag and shows feedback, and Release hands the port under
 * the mouse to AcceptReconnectTarget. The connector itself is not changed here during the drag.
 * link_ and end_ name the dragged end throughout.
 */
#include "diagram_views/modes/reconnect_mode.h"

#include <cmath>

#include "diagram_views/controller_edits.h"
#include "diagram_views/modes/controller_modes.h"
#include "diagram_views/viewport.h"

using mr::canvas::Component;
using namespace view_edit;

bool VReconnectMode::Arm(QPoint device) {
  VGraphicController& c = *controller_;
  VGraphicViewport* viewport = c.GetViewport();
  if (c.state_ != kStateIdle || !viewport || c.IsReadOnly()) return false;
  auto* link = dynamic_cast<VConnectionComponent*>(c.Primary());
  if (!link) return false;
  const QPolygon v = link->Vertices();
  if (v.size() < 2) return false;
  for (int end = 0; end < 2; ++end) {
    // The vertices are logical points, so they are converted first; the tolerance then stays the
    // same on screen at any zoom.
    const QPoint d = viewport->ToDevice(end == 0 ? v.front() : v.back());
    // The source end is tested first and wins when both ends lie within the tolerance of the
    // press.
    if (std::abs(d.x() - device.x()) > kHandleTolerance || std::abs(d.y() - device.y()) > kHandleTolerance) continue;
    if (c.CanReconnect(link) != 1) return false;
    link_ = link;
    end_ = end;
    c.state_ = kStateReconnectArmed;
    return true;
  }
  return false;
}

void VReconnectMode::Move(Qt::KeyboardModifiers, Qt::MouseButtons, QPoint, QPoint logical) {
  VGraphicController& c = *controller_;
  // A press and release at the same logical point stays armed and ends in Release without calling
  // any reconnect hook.
  if (c.state_ == kStateReconnectArmed && logical != c.pressLogical_) c.state_ = kStateReconnect;
  if (c.state_ != kStateReconnect) return;
  VInterfaceComponent* port = c.NearestPort(logical);
  VInterfaceComponent* const own = VGraphicController::EndPortSymbol(link_, end_);
  c.feedback_.hasTarget = true;
  c.feedback_.targetOk = port && port != own && c.CanReconnectTo(link_, end_, port);
  // A port that refuses the end says why, asked once per port the mouse comes to.
  const VInterfaceComponent* refused = port && !c.feedback_.targetOk && port != own ? port : nullptr;
  if (refused && refused != c.feedback_.refusedPort) c.feedback_.refusalOfPort = c.ReconnectRefusal(link_, end_, port);
  // Updated after the comparison, so leaving a refusing port and coming back asks for its reason
  // again.
  c.feedback_.refusedPort = refused;
  c.ShowConnectorRefusal(refused ? c.feedback_.refusalOfPort : QString());
  c.SetCursorId(c.GetConnectorCursor(c.feedback_.targetOk));
  c.Redraw();
}

void VReconnectMode::Release(Qt::KeyboardModifiers, QPoint, QPoint logical) {
  if (controller_->state_ == kStateReconnect) {
    End(logical);
    return;
  }
  controller_->state_ = kStateIdle;
  link_ = nullptr;
}

void VReconnectMode::End(QPoint logical) {
  VGraphicController& c = *controller_;
  VConnectionComponent* link = link_;
  const int end = end_;
  // The drag is cleared from the mode and the controller before the hooks run, so they find an
  // idle controller; the local copies carry what is still needed.
  link_ = nullptr;
  end_ = -1;
  c.state_ = kStateIdle;
  c.feedback_.hasTarget = c.feedback_.targetOk = false;
  c.feedback_.refusedPort = nullptr;
  c.ShowConnectorRefusal({});
  VInterfaceComponent* port = c.NearestPort(logical);
  // AcceptReconnectTarget is reached only with a connector and a port other than the present one.
  // Dropping on the present port or on empty ground counts as cancelled, like an answer other than
  // 1.
  if (!link || !port || port == VGraphicController::EndPortSymbol(link, end) || c.AcceptReconnectTarget(link, end, port) != 1)
    c.OnReconnectCancelled();
  c.SetCursorId(vcursor::kArrow);
  c.Redraw();
}

void VReconnectMode::Cancel() {
  VGraphicController& c = *controller_;
  link_ = nullptr;
  c.state_ = kStateIdle;
  c.feedback_.hasTarget = c.feedback_.targetOk = false;
  c.feedback_.refusedPort = nullptr;
  c.ShowConnectorRefusal({});
  c.OnReconnectCancelled();
}

QLine VReconnectMode::RubberLine() const {
  if (controller_->state_ != kStateReconnect || !link_) return {};
  const QPolygon v = link_->Vertices();
  if (v.size() < 2) return {};
  // Anchored at the end that stays: dragging the source (0) starts the line at the last vertex,
  // dragging the target at the first.
  return QLine(end_ == 0 ? v.back() : v.front(), controller_->lastLogical_);
}

void VReconnectMode::Forget(const std::function<bool(const Component*)>& gone) {
  // A release after this finds no connector in End and takes the cancelled path.
  if (link_ && gone(link_)) link_ = nullptr;
}
