#include "platform/imex/arxml_export.h"

#include <QHash>

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/imex/element_paths.h"
#include "platform/imex/schemas.h"
#include "platform/imex/workspace_io.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/arschema.h"

namespace mr::imex {

using namespace mr::xml;

namespace {

// An entry lists its tags itself or leaves them to the object server's rules through serverKind.
// KindTags adds what both give, so an entry with an empty list is still complete if its serverKind
// is set.
struct KindEntry {
  const char* name;
  std::initializer_list<const char*> tags;
  int serverKind = -1;  // >= 0: the meta-classes are those the object server's tag table gives this kind
};

// Kinds by the names the tool's command lines use, and the meta-classes that make them.
const KindEntry kKinds[] = {
    {"ECUProject", {}, mr::objsrv::kind::kEcuProject},
    {"ComponentType", {}, mr::objsrv::kind::kComponentType},
    {"DataType",
     {"APPLICATION-PRIMITIVE-DATA-TYPE", "APPLICATION-ARRAY-DATA-TYPE", "APPLICATION-RECORD-DATA-TYPE",
      "APPLICATION-ASSOC-MAP-DATA-TYPE", "IMPLEMENTATION-DATA-TYPE"}},
    {"PortInterface", {}, mr::objsrv::kind::kPortInterface},
    {"Constant", {}, mr::objsrv::kind::kConstant},
    {"BaseType", {"SW-BASE-TYPE"}},
    {"Unit", {"UNIT", "PHYSICAL-DIMENSION"}},
    {"CompuMethod", {"COMPU-METHOD"}},
    {"DataConstraint", {"DATA-CONSTR"}},
    {"ModeDeclarationGroup", {"MODE-DECLARATION-GROUP"}},
    {"DataTypeMappingSet", {"DATA-TYPE-MAPPING-SET"}},
    {"PortInterfaceMappingSet", {"PORT-INTERFACE-MAPPING-SET"}},
    {"AddressingMethod", {"SW-ADDR-METHOD"}},
    {"Signal", {"SYSTEM-SIGNAL"}},
    {"SignalGroup", {"SYSTEM-SIGNAL-GROUP"}},
    {"EndToEndProtection", {"END-TO-END-PROTECTION-SET"}},
    {"Implementation", {"SWC-IMPLEMENTATION"}},
};

// Holds the state that spans documents: the output so far, the element paths already taken and
// whether a package list was seen. It is spent after Take, which moves the result out.
class Exporter {
 public:
  // tags_ points at this object's own copy of the filter, not at the caller's, so it stays valid
  // while the exporter lives in place. An empty filter leaves it null, and the methods test that
  // pointer to tell a whole export from a filtered one.
  Exporter(const ElementFilter& filter, const SchemaInfo& schema, ExportHold hold)
      : filter_(filter), tags_(filter ? &filter_ : nullptr), borrow_(hold == ExportHold::kBorrow) {
    out_.tree = NewAutosarDocument(schema);
    pkgs_ = Names::Intern("AR-PACKAGES");
    pkg_ = Names::Intern("AR-PACKAGE");
    elements_ = Names::Intern("ELEMENTS");
    shortName_ = Names::Intern("SHORT-NAME");
  }

  // Merges one source document into the output. The order of calls decides the outcome: an element
  // or the content of a package met in an earlier document is not replaced by a later namesake.
  void Add(const DocTree& src, bool first) {
    const NodeId root = src.Root();
    if (root == kNoNode) return;
    DocTree& t = *out_.tree;
    const NodeId outRoot = t.Root();
    // The export is written in the form of the first file it takes from.
    if (first && src.HasForm()) {
      t.SetForm(src.Form());
      t.SetHasForm(true);
    }
    // A filtered export takes nothing of the root but packages.
    if (first && !tags_) {
      // The root's own content (admin data, comments) from the first document.
      for (NodeId c = src.FirstChild(root); c != kNoNode; c = src.NextSibling(c)) {
        // The package list is left out here because it is merged package by package below;
        // bringing it whole would give the output a second one.
        if (src.Kind(c) == NodeKind::Element && src.Tag(c) == pkgs_) continue;
        // The anchor is the output's package list each time, so the nodes keep their order among
        // themselves and end up before it.
        t.InsertBefore(outRoot, Bring(src, c), t.FirstChildElement(outRoot, pkgs_));
      }
    }
    const NodeId srcPkgs = src.FirstChildElement(root, pkgs_);
    if (srcPkgs == kNoNode) return;
    // Set even if the list found is empty, so that Take keeps an empty list which some source
    // really had.
    sawPackages_ = true;
    Packages(src, srcPkgs, t.FirstChildElement(outRoot, pkgs_), QString());
  }

  ExportResult Take() {
    DocTree& t = *out_.tree;
    // A whole export of documents without packages stays without them; a filtered export always
    // names its (possibly empty) package list.
    if (!tags_ && !sawPackages_) {
      const NodeId pkgs = t.FirstChildElement(t.Root(), pkgs_);
      if (pkgs != kNoNode && t.FirstChild(pkgs) == kNoNode) t.Unlink(pkgs);
    }
    out_.tree->SetModified(false);
    out_.tree->ForgetEdits();  // what the caller edits from here is what its documents do not hold
    return std::move(out_);
  }

 private:
  // The node of the output for src's node n (detached): a copy, or an element standing in for it.
  NodeId Bring(const DocTree& src, NodeId n) {
    DocTree& t = *out_.tree;
    if (!borrow_ || src.Kind(n) != NodeKind::Element) {
      const NodeId copy = t.CopySubtree(src, n);
      // A copy remembers where it came from as well. Both kinds of entry hold a plain pointer to
      // src, so the source documents must stay where they are for as long as the entries are
      // followed. The path is left empty until NameExportSources fills it in.
      if (src.Kind(n) == NodeKind::Element) out_.origins[copy] = StandIn{&src, n, QString()};
      return copy;
    }
    const NodeId standIn = t.CreateElement(src.Tag(n));
    out_.standIns[standIn] = StandIn{&src, n, QString()};
    return standIn;
  }

  std::string ShortName(const DocTree& t, NodeId n) const {
    const NodeId s = t.FirstChildElement(n, shortName_);
    return s == kNoNode ? std::string() : t.ElementText(s);
  }

  // Finds or creates under the output's AR-PACKAGES `into` the package like `srcPkg`.
  NodeId OutputPackage(const DocTree& src, NodeId srcPkg, NodeId into) {
    DocTree& t = *out_.tree;
    const std::string name = ShortName(src, srcPkg);
    for (NodeId p = t.FirstChildElement(into, pkg_); p != kNoNode; p = t.NextSiblingElement(p, pkg_))
      if (ShortName(t, p) == name) return p;
    const NodeId p = t.CreateElement(pkg_);
    for (std::size_t i = 0; i < src.AttributeCount(srcPkg); ++i)
      t.SetAttribute(p, src.AttributeName(srcPkg, i), src.AttributeValue(srcPkg, i));
    for (NodeId c = src.FirstChild(srcPkg); c != kNoNode; c = src.NextSibling(c)) {
      if (src.Kind(c) == NodeKind::Element && (src.Tag(c) == elements_ || src.Tag(c) == pkgs_)) continue;
      // The short name stays a copy: packages are merged by it.
      t.Append(p, src.Kind(c) == NodeKind::Element && src.Tag(c) == shortName_ ? t.CopySubtree(src, c) : Bring(src, c));
    }
    t.Append(into, p);
    return p;
  }

  NodeId Child(NodeId parent, NameId tag) {
    DocTree& t = *out_.tree;
    NodeId c = t.FirstChildElement(parent, tag);
    if (c == kNoNode) {
      c = t.CreateElement(tag);
      // Placed where the schema wants it rather than appended, since the two lists may be created
      // in either order: a package can gain its sub-packages first and its elements from a later
      // document.
      t.InsertBefore(parent, c, arschema::InsertPosition(t, parent, tag));
    }
    return c;
  }

  // Copies the wanted elements of the packages below srcPkgs; returns whether any was copied.
  bool Packages(const DocTree& src, NodeId srcPkgs, NodeId outPkgs, const QString& path) {
    bool any = false;
    for (NodeId sp = src.FirstChildElement(srcPkgs, pkg_); sp != kNoNode; sp = src.NextSiblingElement(sp, pkg_)) {
      const QString ppath = path + QLatin1Char('/') + QString::fromStdString(ShortName(src, sp));
      // Without a filter every package is kept, also an empty one.
      NodeId op = tags_ ? kNoNode : OutputPackage(src, sp, outPkgs);
      const NodeId se = src.FirstChildElement(sp, elements_);
      // A whole export keeps the package's structure, an empty element list included.
      if (se != kNoNode && !tags_) Child(op, elements_);
      if (se != kNoNode) {
        for (NodeId e = src.FirstChild(se); e != kNoNode; e = src.NextSibling(e)) {
          const bool isElement = src.Kind(e) == NodeKind::Element;
          const QString epath = isElement ? ppath + QLatin1Char('/') + QString::fromStdString(ShortName(src, e)) : QString();
          // Comments between elements have no path to ask the filter about, so a filtered export
          // drops them and a whole one keeps them.
          if (tags_ && (!isElement || !filter_(epath, src.Tag(e)))) continue;
          if (op == kNoNode) op = OutputPackage(src, sp, outPkgs);
          const NodeId oe = Child(op, elements_);
          if (isElement) {
            // Asked by source path across all documents. If two files both hold "/A/B/E", the
            // first is brought and the second only adds a warning, which also spares MergeInto any
            // check for duplicate elements.
            if (seen_.contains(epath)) {
              out_.warnings << QStringLiteral("%1 is in more than one file; the first one is exported").arg(epath);
              continue;
            }
            seen_.insert(epath);
            ++out_.elements;
          }
          out_.tree->Append(oe, Bring(src, e));
          any = true;
        }
      }
      const NodeId sub = src.FirstChildElement(sp, pkgs_);
      if (sub != kNoNode) {
        if (tags_) {
          // Create the package only when something below it is exported.
          const NodeId tmpPkgs = out_.tree->CreateElement(pkgs_);
          const bool below = Packages(src, sub, tmpPkgs, ppath);
          if (below) {
            if (op == kNoNode) op = OutputPackage(src, sp, outPkgs);
            NodeId opk = Child(op, pkgs_);
            for (NodeId c = out_.tree->FirstChild(tmpPkgs); c != kNoNode;) {
              // Read before the unlink, which takes c out of its chain of siblings.
              const NodeId next = out_.tree->NextSibling(c);
              out_.tree->Unlink(c);
              // The level below saw only the detached list, so a package that an earlier document
              // already put into the output is made a second time there and has to be merged by
              // name.
              MergeInto(opk, c);
              c = next;
            }
            any = true;
          }
        } else {
          any |= Packages(src, sub, Child(op, pkgs_), ppath);
        }
      }
      any |= op != kNoNode && !tags_;
    }
    return any;
  }

  // Moves a detached package of the output tree under outPkgs, merging with a namesake.
  void MergeInto(NodeId outPkgs, NodeId pkg) {
    DocTree& t = *out_.tree;
    const std::string name = ShortName(t, pkg);
    NodeId same = kNoNode;
    for (NodeId p = t.FirstChildElement(outPkgs, pkg_); p != kNoNode; p = t.NextSiblingElement(p, pkg_))
      if (ShortName(t, p) == name) same = p;
    if (same == kNoNode) {
      t.Append(outPkgs, pkg);
      return;
    }
    for (const NameId part : {elements_, pkgs_}) {
      const NodeId from = t.FirstChildElement(pkg, part);
      if (from == kNoNode) continue;
      const NodeId to = Child(same, part);
      for (NodeId c = t.FirstChild(from); c != kNoNode;) {
        const NodeId next = t.NextSibling(c);
        t.Unlink(c);
        if (part == pkgs_ && t.Kind(c) == NodeKind::Element) MergeInto(to, c);
        else t.Append(to, c);
        c = next;
      }
    }
  }

  ElementFilter filter_;
  const ElementFilter* tags_;  // null: every element
  bool borrow_;
  ExportResult out_;
  NameId pkgs_, pkg_, elements_, shortName_;
  // Source paths of the elements taken, over all documents.
  QSet<QString> seen_;
  bool sawPackages_ = false;
};

}  // namespace

// Adds to `tags` without clearing it, so several kinds can be gathered into one set; a name it
// does not know returns false and leaves the set as it was. Kind names are tried before tags and
// without regard to case: " datatype " adds five tags, and "UNIT" matches the kind Unit, so it
// adds PHYSICAL-DIMENSION too.
bool KindTags(const QString& kindName, QSet<NameId>* tags) {
  const QString n = kindName.trimmed();
  for (const KindEntry& k : kKinds) {
    if (n.compare(QLatin1String(k.name), Qt::CaseInsensitive) == 0) {
      for (const char* t : k.tags) tags->insert(Names::Intern(t));
      // Rules marked as container are passed over, so their tags do not count as elements of the
      // kind.
      if (k.serverKind >= 0)
        for (const mr::objsrv::TagRule& r : mr::objsrv::TagRules())
          if (r.kind == k.serverKind && !r.container) tags->insert(Names::Intern(r.tag));
      return true;
    }
  }
  // An element tag of a packageable element.
  const arschema::ElementDef elements = arschema::FindSubElement(
      arschema::ElementType(arschema::FindSubElement(
          arschema::ElementType(arschema::FindSubElement(arschema::ElementType(arschema::RootElement()), std::string_view("AR-PACKAGES"))),
          std::string_view("AR-PACKAGE"))),
      std::string_view("ELEMENTS"));
  // Kept in a variable because the string_view below points into its bytes.
  const QByteArray tag = n.toUpper().toUtf8();
  if (elements != arschema::kNoElement &&
      arschema::FindSubElement(arschema::ElementType(elements), std::string_view(tag.constData(), static_cast<std::size_t>(tag.size()))) != arschema::kNoElement) {
    tags->insert(Names::Intern(tag.toStdString()));
    return true;
  }
  return false;
}

QStringList KnownKindNames() {
  QStringList r;
  for (const KindEntry& k : kKinds) r << QLatin1String(k.name);
  return r;
}

ExportResult ExportElements(const std::vector<const DocTree*>& documents, const QSet<NameId>* tags, const SchemaInfo& schema,
                            ExportHold hold) {
  ElementFilter filter;
  // A null `tags` leaves the filter empty and exports everything, while an empty set makes a
  // filter that refuses every element. The filter owns a copy of the set.
  if (tags) filter = [set = *tags](const QString&, NameId tag) { return set.contains(tag); };
  return ExportElements(documents, filter, schema, hold);
}

// Starts from the elements with the given tags and follows references until no new element turns
// up, so what a referenced element refers to is included too. The filter returned holds only
// paths, not pointers into the documents, and goes by path alone, whatever the tag.
ElementFilter WithReferencedElements(const std::vector<const DocTree*>& documents, const QSet<NameId>& tags) {
  const NameId pkg = Names::Intern("AR-PACKAGE"), sn = Names::Intern("SHORT-NAME"), elements = Names::Intern("ELEMENTS"),
               sub = Names::Intern("AR-PACKAGES"), dest = Names::Intern("DEST");
  struct Found {
    const DocTree* doc;
    NodeId node;
  };
  // A path may be found in several documents; all its places are kept and searched for references.
  QHash<QString, std::vector<Found>> byPath;
  std::vector<QString> queue;
  // A std::function so that the lambda can call itself for sub-packages.
  std::function<void(const DocTree&, NodeId, const QString&)> walk = [&](const DocTree& t, NodeId pkgs, const QString& path) {
    for (NodeId p = t.FirstChildElement(pkgs, pkg); p != kNoNode; p = t.NextSiblingElement(p, pkg)) {
      const QString pp = path + QLatin1Char('/') + t.ElementQText(t.FirstChildElement(p, sn));
      if (NodeId e = t.FirstChildElement(p, elements); e != kNoNode)
        for (NodeId c = t.FirstChildElement(e); c != kNoNode; c = t.NextSiblingElement(c))
          if (NodeId s = t.FirstChildElement(c, sn); s != kNoNode) {
            const QString ep = pp + QLatin1Char('/') + t.ElementQText(s);
            byPath[ep].push_back({&t, c});
            if (tags.contains(t.Tag(c))) queue.push_back(ep);
          }
      if (NodeId s = t.FirstChildElement(p, sub); s != kNoNode) walk(t, s, pp);
    }
  };
  for (const DocTree* d : documents)
    if (d->Root() != kNoNode)
      if (NodeId pkgs = d->FirstChildElement(d->Root(), sub); pkgs != kNoNode) walk(*d, pkgs, QString());
  // The distinct lengths of the known paths, given to the prefix search below.
  QSet<qsizetype> lengths;
  for (auto it = byPath.keyBegin(); it != byPath.keyEnd(); ++it) lengths.insert(it->size());
  QSet<QString> chosen(queue.begin(), queue.end());
  while (!queue.empty()) {
    const QString path = queue.back();
    queue.pop_back();
    for (const Found& f : byPath.value(path)) {
      std::vector<NodeId> stack{f.node};
      while (!stack.empty()) {
        const NodeId n = stack.back();
        stack.pop_back();
        bool isRef = false;
        f.doc->Attribute(n, dest, &isRef);
        // An element with a DEST attribute is taken as a reference, its text being the target's
        // path; its children are not looked at.
        if (isRef) {
          // The element that holds the target: the longest leading part of the path that names one.
          QString target = f.doc->ElementQText(n).trimmed();
          // With "/P/Comp" known, a reference to "/P/Comp/Port" is cut to "/P/Comp", because a
          // filter chooses whole elements of a package and not parts inside them. A target left
          // empty names no element in these documents and is not followed.
          target.truncate(LongestKnownPrefix(target, lengths, [&](const QString& p) { return byPath.contains(p); }));
          if (!target.isEmpty() && !chosen.contains(target)) {
            // Marked when queued, not when searched, so elements that refer to each other do not
            // queue one another without end.
            chosen.insert(target);
            queue.push_back(target);
          }
          continue;
        }
        for (NodeId c = f.doc->FirstChildElement(n); c != kNoNode; c = f.doc->NextSiblingElement(c)) stack.push_back(c);
      }
    }
  }
  return [chosen](const QString& path, NameId) { return chosen.contains(path); };
}

ExportResult ExportElements(const std::vector<const DocTree*>& documents, const ElementFilter& filter, const SchemaInfo& schema,
                            ExportHold hold) {
  Exporter e(filter, schema, hold);
  bool first = true;
  for (const DocTree* d : documents) {
    e.Add(*d, first);
    first = false;
  }
  return e.Take();
}

// Without a tree nothing is written and the reason goes to `error`, if given. Empty maps are
// passed as null.
bool SaveExport(const ExportResult& result, const QString& path, QString* error) {
  if (!result.tree) {
    if (error) *error = QStringLiteral("Nothing to export.");
    return false;
  }
  return SaveArxmlFile(*result.tree, path, error, result.standIns.empty() ? nullptr : &result.standIns,
                       result.origins.empty() ? nullptr : &result.origins);
}

// Fills in the source path of each entry whose tree is among `files`, matched by address; other
// entries keep the path they have. If a tree is listed twice, its first path counts.
void NameExportSources(ExportResult& result, const std::vector<std::pair<QString, const DocTree*>>& files) {
  std::unordered_map<const DocTree*, QString> byTree;
  for (const auto& [path, tree] : files) byTree.emplace(tree, path);
  for (StandIns* ins : {&result.standIns, &result.origins})
    for (auto& [node, in] : *ins)
      if (const auto it = byTree.find(in.tree); it != byTree.end()) in.sourcePath = it->second;
}

std::string WriteExport(const ExportResult& result) {
  if (!result.tree) return std::string();
  return WriteArxmlFrom(*result.tree, result.standIns.empty() ? nullptr : &result.standIns,
                        result.origins.empty() ? nullptr : &result.origins);
}

}  // namespace mr::imex
