#pragma once
// Services of neighbouring subsystems that are not built yet record their calls here, one line
// each ("OpenObjectInEditor(<key>,8)"), so that callers can be followed before the real ones land.
#include <QStringList>

QStringList& NeighbourCallLog();
