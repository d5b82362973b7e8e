#include "platform/imex/release_fit.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <set>

#include "platform/imex/arxml_check.h"
#include "platform/imex/element_paths.h"

namespace mr::imex {

using namespace mr::xml;

namespace {

NameId FitShortNameTag() {
  static const NameId tag = Names::Intern("SHORT-NAME");
  return tag;
}

QString FitShortNameOf(const DocTree& t, NodeId n) {
  const NodeId s = t.FirstChildElement(n, FitShortNameTag());
  return s == kNoNode ? QString() : t.ElementQText(s);
}

// The AUTOSAR path of the nearest element at or above n that has a short name, and the tags from
// below it down to n (n's own tag when n is that element).
std::pair<QString, QString> FitPlaceOf(const DocTree& t, NodeId n) {
  QStringList tags;
  NodeId holder = n;
  // A SHORT-NAME found wrong belongs to the element it names.
  if (t.Tag(n) == FitShortNameTag()) {
    tags.prepend(Names::QText(t.Tag(n)));
    holder = t.Parent(n);
  }
  while (holder != kNoNode && holder != t.DocumentNode() && t.FirstChildElement(holder, FitShortNameTag()) == kNoNode) {
    tags.prepend(Names::QText(t.Tag(holder)));
    holder = t.Parent(holder);
  }
  if (holder == kNoNode || holder == t.DocumentNode()) return {QStringLiteral("/"), tags.join(QLatin1Char('/'))};
  if (tags.isEmpty()) tags << Names::QText(t.Tag(holder));
  QStringList names;
  for (NodeId p = holder; p != kNoNode && p != t.DocumentNode(); p = t.Parent(p))
    if (t.FirstChildElement(p, FitShortNameTag()) != kNoNode) names.prepend(FitShortNameOf(t, p));
  return {QLatin1Char('/') + names.join(QLatin1Char('/')), tags.join(QLatin1Char('/'))};
}

// The attributes of n that `own` has and `target` lacks.
std::vector<NameId> FitAttributesNotIn(const DocTree& t, NodeId n, arschema::VersionMask target) {
  std::vector<NameId> out;
  const arschema::ElementDef def = arschema::ResolveNode(t, n);
  if (def == arschema::kNoElement) return out;
  const arschema::TypeDef type = arschema::ElementType(def);
  for (std::size_t i = 0; i < t.AttributeCount(n); ++i) {
    const std::string_view name = Names::Text(t.AttributeName(n, i));
    arschema::AttributeDef a;
    if (name.substr(0, 5) != "xmlns" && arschema::FindAttribute(type, name, &a) && !(a.versions & target))
      out.push_back(t.AttributeName(n, i));
  }
  return out;
}

// An element that may be left out where it stands: optional in a sequence, or one of the
// elements of a list that holds any number of them.
bool FitOptional(const DocTree& t, NodeId n) {
  const arschema::ElementDef def = arschema::ResolveNode(t, n);
  if (def == arschema::kNoElement || t.Tag(n) == FitShortNameTag()) return false;
  if (arschema::ElementMultiplicity(def) != arschema::Multiplicity::One) return true;
  const arschema::ElementDef parent = arschema::ResolveNode(t, t.Parent(n));
  if (parent == arschema::kNoElement) return false;
  const arschema::TypeDef type = arschema::ElementType(parent);
  if (arschema::TypeMode(type) != arschema::Mode::Sequence) return true;
  // A member of a choice within the sequence (several sub-elements at its place) is not required.
  std::size_t position = 0;
  if (arschema::FindSubElement(type, t.Tag(n), arschema::AllVersions(), &position) == arschema::kNoElement) return false;
  int members = 0;
  for (const arschema::SubElement& s : arschema::TypeSubElements(type)) members += s.order == position;
  return members > 1;
}

bool FitDroppable(const DocTree& t, const SchemaIssue& i, arschema::VersionMask target) {
  switch (i.rule) {
    case SchemaRule::kNotInRelease:
      return true;
    case SchemaRule::kAttribute:
      return !FitAttributesNotIn(t, i.node, target).empty();
    case SchemaRule::kValue:
    case SchemaRule::kDest:
      return FitOptional(t, i.node);
    default:
      return false;
  }
}

void FitDrop(DocTree& t, const SchemaIssue& i, arschema::VersionMask target) {
  if (i.rule == SchemaRule::kAttribute) {
    for (const NameId a : FitAttributesNotIn(t, i.node, target)) t.RemoveAttribute(i.node, a);
    return;
  }
  if (t.Parent(i.node) != kNoNode) t.Unlink(i.node);
}

// Whether n still hangs under the document (an item below a dropped element went with it).
bool FitAttached(const DocTree& t, NodeId n) {
  for (NodeId p = n; p != kNoNode; p = t.Parent(p))
    if (p == t.DocumentNode()) return true;
  return false;
}

// Whether a finding is about what the tree says rather than how it is put together: a value, a
// name, an attribute, a DEST, an element of another release. Every such finding of the release
// written counts, whatever the files' own release made of it: the written file is read by that
// release's rules. (An order, a repeat, a missing or unknown element the files had already is
// the checker's to report: the write does not make it worse.)
bool FitJudgesAlways(SchemaRule rule) {
  switch (rule) {
    case SchemaRule::kNotInRelease:
    case SchemaRule::kIdentifier:
    case SchemaRule::kValue:
    case SchemaRule::kAttribute:
    case SchemaRule::kDest:
      return true;
    default:
      return false;
  }
}

std::vector<std::pair<SchemaIssue, UnsupportedItem>> FindUnsupported(const DocTree& tree, arschema::VersionMask own,
                                                                     arschema::VersionMask target, const FileOfPath& fileOf) {
  std::vector<SchemaIssue> issues = CheckAgainstSchema(tree, target);
  // The files' own findings are needed only for a finding of the structure, and only once.
  std::set<std::pair<NodeId, int>> had;
  bool hadRead = own == kReadInNoRelease;
  const arschema::Version* release = arschema::VersionByBit(target);
  const QString releaseName = release ? QStringLiteral("AUTOSAR ") + QString::fromUtf8(release->release.data(), qsizetype(release->release.size()))
                                      : QStringLiteral("the chosen release");
  std::vector<std::pair<SchemaIssue, UnsupportedItem>> out;
  for (SchemaIssue& i : issues) {
    if (!FitJudgesAlways(i.rule)) {
      if (!hadRead) {
        for (const SchemaIssue& o : CheckAgainstSchema(tree, own)) had.insert({o.node, int(o.rule)});
        hadRead = true;
      }
      if (had.contains({i.node, int(i.rule)})) continue;
    }
    const auto [path, tags] = FitPlaceOf(tree, i.node);
    const qsizetype colon = i.text.indexOf(QStringLiteral(": "));
    const QString why = colon < 0 ? i.text : i.text.mid(colon + 2);
    UnsupportedItem item;
    item.file = fileOf ? fileOf(path) : QString();
    item.path = path;
    item.what = QStringLiteral("%1: %2 (%3)").arg(tags, why, releaseName);
    item.droppable = FitDroppable(tree, i, target);
    out.emplace_back(std::move(i), std::move(item));
  }
  return out;
}

}  // namespace

QString UnsupportedItemText(const UnsupportedItem& item) {
  return item.file.isEmpty() ? QStringLiteral("%1: %2").arg(item.path, item.what)
                             : QStringLiteral("%1: %2: %3").arg(item.file, item.path, item.what);
}

FileOfPath FilesOfDocuments(const std::vector<std::pair<QString, const DocTree*>>& documents) {
  const NameId pkg = Names::Intern("AR-PACKAGE"), elements = Names::Intern("ELEMENTS"), sub = Names::Intern("AR-PACKAGES");
  auto byPath = std::make_shared<QHash<QString, QString>>();
  std::function<void(const DocTree&, NodeId, const QString&, const QString&)> walk =
      [&](const DocTree& t, NodeId pkgs, const QString& path, const QString& file) {
        for (NodeId p = t.FirstChildElement(pkgs, pkg); p != kNoNode; p = t.NextSiblingElement(p, pkg)) {
          const QString pp = path + QLatin1Char('/') + FitShortNameOf(t, p);
          if (NodeId e = t.FirstChildElement(p, elements); e != kNoNode)
            for (NodeId c = t.FirstChildElement(e); c != kNoNode; c = t.NextSiblingElement(c))
              byPath->insert(pp + QLatin1Char('/') + FitShortNameOf(t, c), file);  // the first stays
          if (!byPath->contains(pp)) byPath->insert(pp, file);
          if (NodeId s = t.FirstChildElement(p, sub); s != kNoNode) walk(t, s, pp, file);
        }
      };
  for (auto it = documents.rbegin(); it != documents.rend(); ++it) {
    const DocTree& t = *it->second;
    if (t.Root() == kNoNode) continue;
    if (NodeId pkgs = t.FirstChildElement(t.Root(), sub); pkgs != kNoNode) walk(t, pkgs, QString(), it->first);
  }
  const QString first = documents.empty() ? QString() : documents.front().first;
  auto lengths = std::make_shared<QSet<qsizetype>>();
  for (auto it = byPath->keyBegin(); it != byPath->keyEnd(); ++it) lengths->insert(it->size());
  return [byPath, lengths, first](const QString& path) {
    // The longest leading part of the path that names a package or an element.
    const qsizetype known = LongestKnownPrefix(path, *lengths, [&](const QString& p) { return byPath->contains(p); });
    return known > 0 ? byPath->value(path.left(known)) : first;
  };
}

ReleaseFit FitToRelease(DocTree& tree, arschema::VersionMask own, arschema::VersionMask target, bool drop,
                        const FileOfPath& fileOf) {
  ReleaseFit fit;
  if (tree.Root() == kNoNode || target == 0) return fit;
  auto found = FindUnsupported(tree, own, target, fileOf);
  // Each round drops what can go; what that uncovers (an element left empty that the release
  // requires) is found by the next. Every round removes something, so the rounds end.
  while (drop) {
    bool any = false;
    for (auto& [issue, item] : found) {
      if (!item.droppable || !FitAttached(tree, issue.node)) continue;
      FitDrop(tree, issue, target);
      fit.dropped.push_back(std::move(item));
      any = true;
    }
    if (!any) break;
    found = FindUnsupported(tree, own, target, fileOf);
  }
  for (auto& [issue, item] : found) fit.kept.push_back(std::move(item));
  return fit;
}

bool DocumentsValidIn(const std::vector<const DocTree*>& documents, arschema::VersionMask target) {
  return std::all_of(documents.begin(), documents.end(),
                     [&](const DocTree* d) { return !d || d->Root() == kNoNode || CheckAgainstSchema(*d, target).empty(); });
}

QString RefusalText(const QString& release, const QString& what, const ReleaseFit& fit, const QString& howToDrop, int listed) {
  const int n = int(fit.kept.size());
  QString text = QStringLiteral("AUTOSAR %1 cannot hold %2 %3 of %4; nothing was written:")
                     .arg(release)
                     .arg(n)
                     .arg(n == 1 ? QStringLiteral("item") : QStringLiteral("items"), what);
  for (int i = 0; i < n && i < listed; ++i) text += QLatin1Char('\n') + UnsupportedItemText(fit.kept[std::size_t(i)]);
  if (n > listed) text += QStringLiteral("\n... and %1 more").arg(n - listed);
  const bool droppable = std::all_of(fit.kept.begin(), fit.kept.end(), [](const UnsupportedItem& i) { return i.droppable; });
  if (droppable) text += QLatin1Char('\n') + howToDrop;
  else text += QStringLiteral("\nWhat cannot be dropped (a name, a required element) must be changed in the model first.");
  return text;
}

QString HowToDrop(DropWay way) {
  const QString option = QLatin1Char('-') + QLatin1String(kDropUnsupportedOption);
  switch (way) {
    case DropWay::kSaveJob: return QStringLiteral("Save with %1 to leave them out of the files written.").arg(option);
    case DropWay::kSaveWithoutChoice:
      return QStringLiteral("To save a copy without them, run the design program's job: MerovanPNT -a job TARGET "
                            "WORKSPACE SCHEMA %1.").arg(option);
    case DropWay::kExportDialog: return QStringLiteral("Choose to leave out what the release cannot hold to export the rest.");
    case DropWay::kExportWithoutChoice:
      return QStringLiteral("To export without them, run MRImEx -d WORKSPACE -ef FILE -s SCHEMA %1.").arg(option);
  }
  return {};
}

}  // namespace mr::imex
