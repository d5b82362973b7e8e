#pragma once
// Writing AUTOSAR XML into a release (an export, into the workspace's release or a chosen one; a
// workspace saved as a release): what the written tree holds that the release cannot (an
// element that release does not have, a value its own facets refuse, an enumeration value or a
// DEST of another release, an attribute it lacks, a name it refuses, ...), found by the schema
// validator over the tree in memory before anything is written, each value by that release's
// own facets. Every value, name, attribute and element of another release counts, also where
// the files' own release refuses it too: the written file is read by the rules of the release it
// names. An order, a repeat or a missing element the files had already stays the checker's to
// report. Such a write is refused unless the user asked to drop those items; then each dropped
// one is listed.
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

#include "platform/xml/arschema.h"
#include "platform/xml/doctree.h"

namespace mr::imex {

// The one name of the option "drop what the chosen release cannot hold", on every command line
// that writes into a chosen release ("-dropunsupported").
inline constexpr char kDropUnsupportedOption[] = "dropunsupported";

struct UnsupportedItem {
  QString file;  // the file the item comes from
  QString path;  // the AUTOSAR path of the element with a short name that holds it (or is it)
  QString what;  // the tags from that element down to the item, and why: "STORE-CYCLIC: element is not in ..."
  bool droppable = false;
};
// "<file>: <path>: <what>"
QString UnsupportedItemText(const UnsupportedItem& item);

struct ReleaseFit {
  std::vector<UnsupportedItem> kept;     // what the release cannot hold and is still in the tree
  std::vector<UnsupportedItem> dropped;  // what was taken out of the tree
  bool Fits() const { return kept.empty(); }
};

// The file an element comes from, by the AUTOSAR path of an item in it.
using FileOfPath = std::function<QString(const QString& path)>;
// The files of documents: an item belongs to the file holding its top-level element (the first
// file where several hold one path).
FileOfPath FilesOfDocuments(const std::vector<std::pair<QString, const mr::xml::DocTree*>>& documents);

// The `own` of a tree that was read in no AUTOSAR 4 release: the AUTOSAR 4 form of AUTOSAR 3
// files, made by the conversion. What it carried over was no fault of an AUTOSAR 4 file, so
// everything the chosen release refuses counts, its order and structure too.
inline constexpr mr::xml::arschema::VersionMask kReadInNoRelease = 0;

// `tree` as it is about to be written in `target`, its content read in `own` (the releases of the
// files it comes from, or kReadInNoRelease). Without drop nothing changes and every item is kept. With drop, each item
// that can go is taken out of the tree: an element the release does not have, an attribute it
// lacks, an optional element whose value or DEST it does not allow; a name it refuses, a required
// element it lacks or an order it does not accept stay, and the write must still be refused.
ReleaseFit FitToRelease(mr::xml::DocTree& tree, mr::xml::arschema::VersionMask own, mr::xml::arschema::VersionMask target,
                        bool drop, const FileOfPath& fileOf);

// Whether the validator finds nothing in any of the documents in `target`: then nothing taken
// from them can hold what that release refuses, and an export may write them as they are.
bool DocumentsValidIn(const std::vector<const mr::xml::DocTree*>& documents, mr::xml::arschema::VersionMask target);

// The message of a refused write: "<release> cannot hold <n> item(s) of <what>; nothing was
// written", then the items (at most `listed`, and how many more), then how to drop them.
QString RefusalText(const QString& release, const QString& what, const ReleaseFit& fit, const QString& howToDrop,
                    int listed = 1 << 30);

// Where a refused write was asked for, which decides what the refusal tells the user to do to
// leave out what the release cannot hold: the a job of the design program takes
// -dropunsupported; the export dialog has its check box; a Save As in the window and the
// automation calls have no such choice, and are sent to the job that has.
enum class DropWay { kSaveJob, kSaveWithoutChoice, kExportDialog, kExportWithoutChoice };
QString HowToDrop(DropWay way);

}  // namespace mr::imex
