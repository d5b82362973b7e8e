#pragma once
// Services of the utilities subsystem used by the core object layer.
#include <QString>

#include "core/object/model_fwd.h"
#include "platform/com/unknown.h"

#include <functional>

// The model service's first check operation over the collection; true when it passes. Errors
// of the check are shown and answered with false.
bool RunModelServiceCheck(VModelCollection* objects, bool flag);

// The check the program runs for Check Workspace and Check Selection: it shows the messages and
// their counts. The program installs it at start-up; without it the check above only answers.
using VModelServiceCheckRunner = std::function<bool(VModelCollection* objects, bool flag)>;
void SetModelServiceCheckRunner(VModelServiceCheckRunner runner);
