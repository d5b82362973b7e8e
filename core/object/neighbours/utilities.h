#pragma once
// Services of the utilities subsystem used by the core object layer.
#include <QString>

#include "core/object/model_fwd.h"
#include "platform/com/unknown.h"

// The model's identity test of two elements; false when either is null or no element.
bool IsSameModelElement(mr::com::IUnknown* a, mr::com::IUnknown* b);
// The model service's first check operation over the collection; true when it passes. Errors
// of the check are shown and answered with false.
bool RunModelServiceCheck(VModelCollection* objects, bool flag);
// A line in the output window at a level; nothing without a main window.
void WriteOutputMessage(const QString& text, int level);
