#pragma once
// The packageable elements of an AUTOSAR XML tree and the references between them, as the
// export and the import of the import/export server walk them.
#include <QList>
#include <QString>
#include <QStringList>

#include <string_view>

#include "platform/imex/arxml_writer.h"
#include "platform/xml/doctree.h"

namespace mr::imex {

// A packageable element of a document: its path ("/Pkg/Name") and node.
struct ElementNode {
  QString path;
  mr::xml::NodeId node;
};

// The packageable elements below the AR-PACKAGES of a document, in document order.
QList<ElementNode> Elements(const mr::xml::DocTree& t);

// The reference targets in the subtree: the texts of its "...-REF" and "...-TREF" elements
// (those of an instance reference's element inside it), outside the parts named `skip` (which are
// not written).
void CollectReferences(const mr::xml::DocTree& t, mr::xml::NodeId n, mr::xml::NameId skip, QStringList* out);

// The references of a tree about to be written that name nothing it holds: how many, and their
// targets in the order met (each once). A reference resolves when some element of the tree has
// its path (the short names from the root down to it). `standIns` (a borrowing export): the
// subtrees the writer writes in place of those elements, walked in their place.
struct UnresolvedReferences {
  int count = 0;
  QStringList targets;
};
UnresolvedReferences FindUnresolvedReferences(const mr::xml::DocTree& t, const StandIns* standIns = nullptr);
// "the written file leaves <n> reference(s) unresolved (not in it): <first few>, ... and <m> more";
// empty when none is left.
QString UnresolvedReferencesText(const UnresolvedReferences& u, int listed = 5);

// The path with its leading slash ("Pkg/A" -> "/Pkg/A").
QString RootedPath(QString path);

// The path of the packageable element that holds the referenced path (the path itself or the
// nearest element above it); empty when no element of the map holds it.
template <class Map>
QString HoldingElement(QString ref, const Map& elements) {
  if (!ref.startsWith(QLatin1Char('/'))) ref.prepend(QLatin1Char('/'));
  for (qsizetype i = ref.indexOf(QLatin1Char('/'), 1);; i = ref.indexOf(QLatin1Char('/'), i + 1)) {
    const QString prefix = i < 0 ? ref : ref.left(i);
    if (elements.contains(prefix)) return prefix;
    if (i < 0) return {};
  }
}

// The text of the node's SHORT-NAME; empty when it has none.
QString ShortNameOf(const mr::xml::DocTree& t, mr::xml::NodeId n);

// The elements of a file's communication: clusters, frames, PDUs and signals.
bool IsCommunicationTag(std::string_view tag);

}  // namespace mr::imex
