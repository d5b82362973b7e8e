#pragma once
// A file that two workspaces list: what a save of one would take from the other. Teams share a
// file on purpose and change it from either workspace; a save that removes or renames an element
// of it that the other workspace refers to (from one of its own files) is never made unasked.
#include <QString>
#include <QStringList>

#include <vector>

#include "platform/xml/doctree.h"

namespace mr::imex {

struct McfFile;

// An element of a shared file that a save would remove (or rename) and that another workspace
// listing the file refers to.
struct SharedRemoval {
  QString file;       // the shared file
  QString element;    // the element's path as the file on disk holds it ("/Pkg/Name")
  QString workspace;  // the other workspace's file (.mcf)
  QString referrer;   // the file of that workspace that refers to it
};

// The elements that the file at `path` holds on disk and `tree` (what a save writes there) no
// longer holds under the same path, to which one of `others` (workspace files that list the
// file too) refers from another of the files it lists: each element once, with the first
// workspace and file that refer to it. A file the saving workspace lists too (`saverMcf`) is no
// referrer: the save writes its references as the model holds them. A file that cannot be read
// adds nothing.
std::vector<SharedRemoval> RemovalsOthersReferTo(const QString& path, const mr::xml::DocTree& tree, const QStringList& others,
                                                 const QString& saverMcf, const McfFile& saver);

// The text that names them (the first `listed`, then how many more), one per line:
// "<element> in <file>, to which the workspace <mcf> refers (in <referrer>)".
QString SharedRemovalsText(const std::vector<SharedRemoval>& removals, int listed = 10);

}  // namespace mr::imex
