#pragma once
// Export of the packageable elements of several AUTOSAR documents into one document: the
// packages on the way are merged by short name (their own content kept), elements are copied
// whole. Without a kind filter every element is exported, so one document exports to itself.
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

#include "platform/imex/arxml_writer.h"
#include "platform/xml/doctree.h"

namespace mr::imex {

struct SchemaInfo;

// The element tags (AUTOSAR meta-classes) that a kind name stands for: "ComponentType",
// "DataType", "PortInterface", "Constant", "ECUProject", ... or an element tag itself
// ("SENDER-RECEIVER-INTERFACE"). Names compare without case. False for an unknown name.
bool KindTags(const QString& kindName, QSet<mr::xml::NameId>* tags);
// The kind names KindTags knows, for usage texts.
QStringList KnownKindNames();

struct ExportResult {
  std::unique_ptr<mr::xml::DocTree> tree;
  std::size_t elements = 0;  // packageable elements written
  QStringList warnings;      // same path in two documents: the first one is kept
  // A borrowing export: the elements of `tree` that stand for an element of a document (empty
  // ones of its tag). Only SaveExport writes such a tree whole; the documents must outlive it.
  StandIns standIns;
  // A copying export: the elements of `tree` copied from a document, and from where. Those not
  // edited since are written from their documents (SaveExport, WriteExport), so that what the
  // files hold unchanged keeps the form they hold it in.
  StandIns origins;
};

// How an export holds what it takes from the documents: copied into its tree (which the caller
// may then edit), or borrowed, to be written by SaveExport from the documents themselves, so
// that an export needs little more memory than the documents.
enum class ExportHold { kCopy, kBorrow };

// `tags` null: every element. The result names `schema` in its root.
ExportResult ExportElements(const std::vector<const mr::xml::DocTree*>& documents, const QSet<mr::xml::NameId>* tags,
                            const SchemaInfo& schema, ExportHold hold = ExportHold::kCopy);
// Which packageable elements to export: by path ("/Pkg/Name") and tag.
using ElementFilter = std::function<bool(const QString& path, mr::xml::NameId tag)>;
ExportResult ExportElements(const std::vector<const mr::xml::DocTree*>& documents, const ElementFilter& filter,
                            const SchemaInfo& schema, ExportHold hold = ExportHold::kCopy);
// The files the documents were read from: an element that is not edited since its document was
// read is written as that file holds it, while it still holds it.
void NameExportSources(ExportResult& result, const std::vector<std::pair<QString, const mr::xml::DocTree*>>& files);
// Writes an export (copied or borrowed) to path, atomically, a piece at a time.
bool SaveExport(const ExportResult& result, const QString& path, QString* error);
// The text of a (copied) export.
std::string WriteExport(const ExportResult& result);
// The elements of the tags and every packageable element they refer to, directly or through
// others (a reference into an element counts for that element): an export that stands alone.
ElementFilter WithReferencedElements(const std::vector<const mr::xml::DocTree*>& documents, const QSet<mr::xml::NameId>& tags);

}  // namespace mr::imex
