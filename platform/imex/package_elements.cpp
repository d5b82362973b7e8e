#include "platform/imex/package_elements.h"

namespace mr::imex {

using namespace mr::xml;

namespace {

void CollectPackageElements(const DocTree& t, NodeId pkgs, const QString& path, QList<ElementNode>* out) {
  const NameId pkg = Names::Intern("AR-PACKAGE"), sn = Names::Intern("SHORT-NAME"), elements = Names::Intern("ELEMENTS"),
               sub = Names::Intern("AR-PACKAGES");
  for (NodeId p = t.FirstChildElement(pkgs, pkg); p != kNoNode; p = t.NextSiblingElement(p, pkg)) {
    const QString pp = path + QLatin1Char('/') + t.ElementQText(t.FirstChildElement(p, sn));
    if (NodeId e = t.FirstChildElement(p, elements); e != kNoNode)
      for (NodeId c = t.FirstChildElement(e); c != kNoNode; c = t.NextSiblingElement(c))
        if (NodeId s = t.FirstChildElement(c, sn); s != kNoNode) out->append({pp + QLatin1Char('/') + t.ElementQText(s), c});
    if (NodeId s = t.FirstChildElement(p, sub); s != kNoNode) CollectPackageElements(t, s, pp, out);
  }
}

}  // namespace

QList<ElementNode> Elements(const DocTree& t) {
  QList<ElementNode> r;
  if (t.Root() == kNoNode) return r;
  if (NodeId pkgs = t.FirstChildElement(t.Root(), Names::Intern("AR-PACKAGES")); pkgs != kNoNode)
    CollectPackageElements(t, pkgs, QString(), &r);
  return r;
}

void CollectReferences(const DocTree& t, NodeId n, NameId skip, QStringList* out) {
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    const std::string_view tag = t.TagName(c);
    if (tag.ends_with("-REF") || tag.ends_with("-TREF"))
      out->append(t.ElementQText(c).trimmed());
    else if (t.Tag(c) != skip)
      CollectReferences(t, c, skip, out);
  }
}

QString RootedPath(QString path) {
  if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
  return path;
}

QString ShortNameOf(const DocTree& t, NodeId n) {
  static const NameId sn = Names::Intern("SHORT-NAME");
  const NodeId s = t.FirstChildElement(n, sn);
  return s == kNoNode ? QString() : t.ElementQText(s);
}

bool IsCommunicationTag(std::string_view tag) {
  return tag.ends_with("-CLUSTER") || tag.ends_with("-FRAME") || tag == "FRAME" || tag.ends_with("I-PDU") ||
         tag == "NM-PDU" || tag == "N-PDU" || tag == "I-SIGNAL" || tag == "I-SIGNAL-GROUP";
}

}  // namespace mr::imex
