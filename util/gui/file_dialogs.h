#pragma once
// File dialogs and the confirmation that a target folder exists.
//
// Titles and filters are string-table ids (0: "System files" and "All files (*.*)|*.*||"); the
// filters keep their stored form "Description|pattern|...||" and are shown in Qt's form. The
// dialogs run through the message-box runner.
#include <QString>
#include <QStringList>

// Asks for one file, to open (save off) or to save. OK: the path becomes the chosen file and the
// answer is true; cancel: the path becomes empty and the answer is false. The incoming path gives
// the initial folder and file name.
bool BrowseForFile(QString& path, int titleId, int filterId, bool fileMustExist, bool save,
                   bool overwritePrompt);

// Asks for one or more files to open. OK: the path becomes the folder (ending with "/") and the
// list receives the names of the chosen files that exist; for a chosen file that no longer exists
// the user is asked whether to go on without it (No ends with false).
bool BrowseForFiles(QString& path, int titleId, int filterId, QStringList& names);

// True when the folder exists, or when the user agreed to create it and it was created.
bool EnsureFolderExists(const QString& folder);

// The stored filter form in Qt's form: "HTML Files (*.html)|*.html|All files (*.*)|*.*||" gives
// "HTML Files (*.html);;All files (*)".
QString ConvertFileFilter(const QString& storedFilter);
// The extension of the filter's first pattern ("html"), empty when it has none or a wildcard.
QString DefaultSuffixOfFilter(const QString& storedFilter);
