#pragma once
// What the tests of the diagram view as a user works it share: the view's fixture, a structure
// sheet opened through persistence, under mouse and keys.
#include <algorithm>
#include <array>

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QUndoStack>

#include "core/bo/model_access.h"
#include "core/object/data_manager.h"
#include "graphics/canvas/router.h"
#include "diagram_views/canvas_size_dialog.h"
#include "diagram_views/drop_target.h"
#include "platform/gui/resizing_windows.h"
#include "platform/objsrv/roles.h"
#include "tests/util/scripted_runner.h"
#include "tests/diagram_views/view_fixture.h"
#include "graphics/diagram/topology_symbols.h"
#include "tests/util/screenshot.h"

namespace view_controller_test {

using mr::canvas::Component;

class ViewInput : public ViewFixture {};

}  // namespace view_controller_test
