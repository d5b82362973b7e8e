#pragma once
// File names that workspaces store for files below a folder, resolved against that folder.
#include <QString>

// A stored file name as a "/"-separated name below a folder ("\" of older workspaces taken as
// "/", "." and ".." resolved); empty when it leaves the folder or is absolute.
QString RelativeFileName(const QString& storedName);
// The path of a stored file name inside the folder, empty when there is no such file or the name
// leaves the folder (absolute names, "..", links out of it). A name whose letter case differs
// from the file's finds the file.
QString ResolveFileInFolder(const QString& folder, const QString& storedName);
