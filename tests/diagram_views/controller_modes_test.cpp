// The diagram controller's table of states: the mouse of each state goes to that state's mode,
// the states of one gesture to one mode (which keeps what the gesture needs), every other state
// to the select mode.
#include <map>
#include <typeindex>

#include "diagram_views/modes/controller_modes.h"
#include "tests/diagram_views/view_fixture.h"

namespace {

class ControllerModes : public ViewFixture {};

struct ModeOfStateRow {
  int state;
  std::type_index mode;
};

TEST_F(ControllerModes, EachStateGoesToItsModeAndEveryOtherStateToTheSelectMode) {
  const ModeOfStateRow rows[] = {
      {kStateIdle, typeid(VSelectMode)},
      {kStateRubberBand, typeid(VRubberBandMode)},
      {kStateRotate, typeid(VSelectMode)},
      {kStateMove, typeid(VMoveMode)},
      {kStateOleDrag, typeid(VSelectMode)},
      {kStateResize, typeid(VResizeMode)},
      {kStateVertexMove, typeid(VVertexMoveMode)},
      {kStatePan, typeid(VPanMode)},
      {kStatePan + 1, typeid(VSelectMode)},
      {kStateReconnectArmed, typeid(VReconnectMode)},
      {kStateReconnect, typeid(VReconnectMode)},
      {kStateConnectorStart, typeid(VConnectorDrawingMode)},
      {kStateConnectorEnd, typeid(VConnectorDrawingMode)},
      {kStateConnectorEnd + 1, typeid(VSelectMode)},
      {kStateZoomInClick, typeid(VZoomClickMode)},
      {kStateZoomOutClick, typeid(VZoomClickMode)},
      {kStateDragPending, typeid(VDragPendingMode)},
      {-1, typeid(VSelectMode)},
  };
  std::map<std::type_index, VControllerMode*> instances;
  for (const ModeOfStateRow& row : rows) {
    controller()->SetState(row.state);
    VControllerMode* mode = controller()->CurrentMode();
    ASSERT_TRUE(mode) << row.state;
    EXPECT_EQ(std::type_index(typeid(*mode)), row.mode) << row.state;
    const auto [known, fresh] = instances.emplace(row.mode, mode);
    EXPECT_EQ(known->second, mode) << row.state << ": one instance of each mode";
  }
  EXPECT_EQ(instances.size(), 10u);
  controller()->SetState(kStateIdle);
}

}  // namespace
