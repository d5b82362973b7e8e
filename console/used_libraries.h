#pragma once
// The console tools' libraries: the start-up check over their manifest and the "Used
// Libraries" table that both print with -V.
#include <QString>

// The table's header, then one row per library of the console tools' manifest (the manifest
// itself first) with found version, required version and path.
QString BuildConsoleUsedLibrariesText();

// True when the manifest finds every library of the console tools present and of the required
// version; otherwise each problem has been reported.
bool CheckConsoleLibraries();
