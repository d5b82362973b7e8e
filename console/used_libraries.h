#pragma once
// The "Used Libraries" table that both console tools print with -V.
#include <QString>

// The table's header, then one row per library of the console tools' manifest (the manifest
// itself first) with found version, required version and path.
QString BuildConsoleUsedLibrariesText();
