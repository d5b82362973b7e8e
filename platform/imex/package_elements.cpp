/*
 * Works on parsed AUTOSAR trees in terms of SHORT-NAME paths such as "/A/B/X". One part lists the
 * elements of all packages or gathers the reference texts below a node; another checks a whole
 * tree for references that lead nowhere. That check first walks the tree to collect paths and
 * targets, then compares them, so a reference may stand before its target. The result can be
 * turned into a one-line message.
 */
#include "platform/imex/package_elements.h"

#include <QSet>

#include <algorithm>
#include <vector>

namespace mr::imex {

using namespace mr::xml;

namespace {

// Appends a package's own elements before those of its subpackages, carrying the path down: X in
// package B inside A becomes "/A/B/X". Only direct children of ELEMENTS count, and one without a
// SHORT-NAME is left out.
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

// `n` itself is not tested, only what lies below it. A leaf reference is taken before `skip` is
// looked at, so `skip` only keeps the walk out of other elements. Empty and repeated texts are
// kept.
void CollectReferences(const DocTree& t, NodeId n, NameId skip, QStringList* out) {
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    const std::string_view tag = t.TagName(c);
    // An instance reference's own element ("R-MODE-GROUP-IN-ATOMIC-SWC-INSTANCE-REF") holds the
    // references, not a path.
    if ((tag.ends_with("-REF") || tag.ends_with("-TREF")) && t.FirstChildElement(c) == kNoNode)
      out->append(t.ElementQText(c).trimmed());
    else if (t.Tag(c) != skip)
      CollectReferences(t, c, skip, out);
  }
}

namespace {

struct ReferenceWalk {
  const StandIns* standIns;
  QSet<QString> paths;                          // every identifiable's path
  std::vector<QString> refs;                    // every reference's rooted target
};

void WalkReferences(const DocTree& t, NodeId n, const QString& path, bool own, ReferenceWalk& w) {
  static const NameId sn = Names::Intern("SHORT-NAME");
  if (own && w.standIns)
    if (auto it = w.standIns->find(n); it != w.standIns->end() && it->second.tree) {
      WalkReferences(*it->second.tree, it->second.node, path, false, w);
      return;
    }
  QString here = path;
  if (const NodeId s = t.FirstChildElement(n, sn); s != kNoNode) {
    here = path + QLatin1Char('/') + t.ElementQText(s).trimmed();
    w.paths.insert(here);
  }
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    const std::string_view tag = t.TagName(c);
    // An instance reference named "...-REF" holds the references it is made of.
    if ((tag.ends_with("-REF") || tag.ends_with("-TREF")) && !t.HasElementChildren(c)) {
      const QString target = t.ElementQText(c).trimmed();
      // An empty text is dropped here because RootedPath would make it "/".
      if (!target.isEmpty()) w.refs.push_back(RootedPath(target));
    } else {
      WalkReferences(t, c, here, own, w);
    }
  }
}

}  // namespace

UnresolvedReferences FindUnresolvedReferences(const DocTree& t, const StandIns* standIns) {
  UnresolvedReferences u;
  if (t.Root() == kNoNode) return u;
  ReferenceWalk w{standIns, {}, {}};
  WalkReferences(t, t.Root(), QString(), true, w);
  QSet<QString> named;
  for (const QString& r : w.refs) {
    if (w.paths.contains(r)) continue;
    // Counts every occurrence, while `targets` takes each path once, in walk order: three
    // references to "/A/X" and one to "/B/Y" give a count of 4 and two targets.
    ++u.count;
    if (!named.contains(r)) {
      named.insert(r);
      u.targets << r;
    }
  }
  return u;
}

QString UnresolvedReferencesText(const UnresolvedReferences& u, int listed) {
  if (u.count == 0) return {};
  const int shown = int(std::min<qsizetype>(listed, u.targets.size()));
  QString text = QStringLiteral("the written file leaves %1 %2 unresolved (what %3 to is not in it): %4")
                     .arg(u.count)
                     .arg(u.count == 1 ? QStringLiteral("reference") : QStringLiteral("references"),
                          u.count == 1 ? QStringLiteral("it refers") : QStringLiteral("they refer"),
                          QStringList(u.targets.mid(0, shown)).join(QStringLiteral(", ")));
  // The rest is counted in distinct targets, not references: with 4 references to two targets and
  // `listed` 1, the text ends in "and 1 more".
  if (u.targets.size() > shown) text += QStringLiteral(", ... and %1 more").arg(u.targets.size() - shown);
  return text;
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

// The suffix "I-PDU" has no leading hyphen, so it also matches the bare tag; "-FRAME" does not,
// hence the separate test for "FRAME".
bool IsCommunicationTag(std::string_view tag) {
  return tag.ends_with("-CLUSTER") || tag.ends_with("-FRAME") || tag == "FRAME" || tag.ends_with("I-PDU") ||
         tag == "NM-PDU" || tag == "N-PDU" || tag == "I-SIGNAL" || tag == "I-SIGNAL-GROUP";
}

}  // namespace mr::imex
