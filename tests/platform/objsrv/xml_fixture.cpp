/*
 * Parses XML text with Document and rebuilds it as a DocTree by a recursive walk from the root
 * element. Elements, attributes and text are carried over; other node kinds, such as comments, are
 * dropped.
 */
#include "xml_fixture.h"

#include <stdexcept>

#include "platform/xml/document.h"

using mr::xml::DocTree;
using mr::xml::Names;
using mr::xml::NodeId;

namespace {
void Copy(const mr::xml::Node& from, DocTree& t, NodeId parent) {
  for (mr::xml::Node c = from.FirstChild(); c.Raw(); c = c.NextSibling()) {
    if (c.Type() == mr::xml::NodeType::Element) {
      NodeId e = t.AppendElementFast(parent, Names::Intern(c.Name().toStdString()));
      for (const auto& [k, v] : c.Attributes()) t.AddAttributeFast(e, Names::Intern(k.toStdString()), v.toStdString());
      Copy(c, t, e);
    } else if (c.Type() == mr::xml::NodeType::Text) {
      t.AppendTextFast(parent, mr::xml::NodeKind::Text, c.Text().toStdString());
    }
  }
}
}  // namespace

std::unique_ptr<DocTree> TreeFromXml(const QByteArray& xml) {
  mr::xml::Document d = mr::xml::Document::ParseMemory(xml, QStringLiteral("fixture"));
  if (d.IsNull()) throw std::runtime_error("fixture XML is not well-formed");
  auto t = std::make_unique<DocTree>();
  mr::xml::Node root = d.Root();
  // Copy handles the children of its argument but not that node itself, so the root is appended
  // and registered here first.
  NodeId r = t->AppendElementFast(t->DocumentNode(), Names::Intern(root.Name().toStdString()));
  t->SetRoot(r);
  Copy(root, *t, r);
  return t;
}

// The argument is pasted in as it is: a tag left open in it makes TreeFromXml throw.
std::unique_ptr<DocTree> TreeFromPackages(const QByteArray& packages) {
  return TreeFromXml("<AUTOSAR><AR-PACKAGES>" + packages + "</AR-PACKAGES></AUTOSAR>");
}
