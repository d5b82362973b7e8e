#pragma once
// The folder browser of the settings pages that ask for an output folder.
#include <QString>

#include <functional>
#include <optional>

// Shows the browser with the title, starting at the folder of `path` (one trailing separator
// removed). A chosen folder comes back as its full path without a trailing separator; a chosen
// file (with includeFiles) as the folder that holds it, with a trailing "/". 1 when a path was
// chosen, 0 when the browser was cancelled.
int BrowseForFolder(const QString& title, QString& path, bool includeFiles);

// The dialog step, replaceable so that tests never wait on a modal loop: answers the chosen
// path or nothing when cancelled. Installing an empty function restores the Qt dialog.
using FolderChooser =
    std::function<std::optional<QString>(const QString& title, const QString& initialFolder, bool includeFiles)>;
void SetFolderChooser(FolderChooser chooser);
