/*
 * Gives modes their default ending: the right button and Escape both resume an interrupted mode,
 * and the menu opens only if that call answers 0.
 */
#include "diagram_views/modes/controller_mode.h"

#include "diagram_views/controller.h"

bool VControllerMode::OpensMenu(QPoint device) { return controller_->ResumeInterruptedMode(device) == 0; }

void VControllerMode::Cancel() { controller_->ResumeInterruptedMode(QPoint()); }
