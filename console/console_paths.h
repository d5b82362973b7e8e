#pragma once
// Paths of the console tools: absolute forms, folders with a trailing "/", file tests.
#include <QString>

// The absolute, cleaned form of a path typed on the command line (relative to the current folder).
QString MakeAbsolutePath(const QString& path);
// As MakeAbsolutePath, ending with "/".
QString MakeAbsoluteFolder(const QString& path);
// "/" appended to a non-empty text that does not end with one.
QString EnsureTrailingSlash(const QString& path);
// A path relative to `base` (a folder) made absolute; an absolute path stays as it is.
QString MakeAbsoluteAgainst(const QString& path, const QString& base);
// True when the path names a file (not a folder) that can be opened for reading.
bool IsExistingFile(const QString& path);
// Whether the workspace or project file a run opens can be read: kInputReadable, kInputMissing
// (after an interrupted save as in its folder was completed), or kInputNotAFile (`why` says what
// it is: a named pipe, a device, a folder, ...). The tools' message ids for the last two.
inline constexpr int kInputReadable = 0, kInputMissing = 106, kInputNotAFile = 108;
int CheckWorkspaceInput(const QString& path, QString* why);
// True when the folder exists or could be created with its parents.
bool CreateDirectories(const QString& folder);
// The folder of the running program, with a trailing "/".
QString GetProgramFolder();
