#pragma once
// The value text of an initial value, for writers that turn one value after another into text.
#include <QString>

#include "platform/objsrv/element.h"

// The display text of the value specification (empty for none, and when its text cannot be
// built), kept in one text of the program that the next call overwrites: copy it at once.
// For the UI thread only.
const QString& GetSharedValueText(mr::objsrv::IElement* value);
