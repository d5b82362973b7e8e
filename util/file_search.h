#pragma once
// Collects the full paths of the files of a folder (and optionally of all its subfolders) whose
// names match one of several wildcard patterns (see MatchesWildcard). Found paths are appended
// to the caller's list, which is not emptied first; the start folder's files come first, then
// the subfolders' depth first. Symbolic links to folders are not followed.
#include <QString>
#include <QStringList>

// Results: 0, or the code of the file-system step that ended the search (kFileOpPathNotFound
// for a missing folder, kFileOpAccessDenied for one that cannot be read); paths found before
// stay in the list.
int FindFiles(const QString& startFolder, const QString& pattern, bool recursive, QStringList& found);
int FindFiles(const QString& startFolder, const QStringList& patterns, bool recursive, QStringList& found);

int WalkFolders(const QString& startFolder, bool recursive, const QStringList& patterns, QStringList& found);
int CollectMatchingFiles(const QString& folder, const QStringList& patterns, QStringList& found);
