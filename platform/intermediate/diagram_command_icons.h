#pragma once
// The small drawn pictures of the diagram commands on the main window's tool bar and menus.
#include <QIcon>

namespace mr::intermediate {

// The picture of a diagram command (16 pixels); null for the commands without one.
QIcon DiagramCommandIcon(int command);

}  // namespace mr::intermediate
