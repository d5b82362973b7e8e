/*
 * Defines the controller's nested Modes struct, which builds one object of each mode around the
 * same controller pointer. The mode objects outlive single gestures, so each has to reset its own
 * leftovers when a gesture begins or ends.
 */
#pragma once
// The modes a diagram controller owns, one of each (VGraphicController::CurrentMode picks the one
// of the state).
#include "diagram_views/controller.h"
#include "diagram_views/modes/connector_drawing_mode.h"
#include "diagram_views/modes/drag_pending_mode.h"
#include "diagram_views/modes/move_mode.h"
#include "diagram_views/modes/pan_mode.h"
#include "diagram_views/modes/reconnect_mode.h"
#include "diagram_views/modes/resize_mode.h"
#include "diagram_views/modes/rubber_band_mode.h"
#include "diagram_views/modes/select_mode.h"
#include "diagram_views/modes/vertex_move_mode.h"
#include "diagram_views/modes/zoom_click_mode.h"

struct VGraphicController::Modes {
  // Members are constructed in declaration order, whatever the order of this list; a new mode
  // belongs at the same place in both.
  explicit Modes(VGraphicController* c)
      : select(c), band(c), move(c), resize(c), vertex(c), reconnect(c), connector(c), pan(c), zoom(c), dragPending(c) {}
  VSelectMode select;
  VRubberBandMode band;
  VMoveMode move;
  VResizeMode resize;
  VVertexMoveMode vertex;
  VReconnectMode reconnect;
  VConnectorDrawingMode connector;
  VPanMode pan;
  VZoomClickMode zoom;
  VDragPendingMode dragPending;
};
