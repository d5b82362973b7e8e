#pragma once
// The requests of the application shell's hooks made while the shell has installed none (the
// console tools, the object layer's tests), one line each ("OpenObjectInEditor(<key>,8)").
#include <QStringList>

QStringList& NeighbourCallLog();
