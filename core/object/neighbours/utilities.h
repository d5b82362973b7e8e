#pragma once
// Services of the utilities subsystem used by the core object layer.
#include <QString>

#include "core/object/model_fwd.h"
#include "platform/com/unknown.h"

// The model service's first check operation over the collection; true when it passes. Errors
// of the check are shown and answered with false.
bool RunModelServiceCheck(VModelCollection* objects, bool flag);
