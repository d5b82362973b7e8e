/*
 * Compares the element paths of the file on disk with those of the tree about to replace it, and
 * keeps the paths that vanish. It then reads the files that the other workspaces list, passing
 * over those the save itself covers, and gathers their reference targets. A vanished path found
 * among these targets becomes one record, and the sorted records can be turned into lines of text.
 */
#include "platform/imex/shared_removals.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/imex/workspace_reach.h"

namespace mr::imex {

using mr::xml::DocTree;
using mr::xml::Names;
using mr::xml::NodeId;
using mr::xml::kNoNode;

namespace {

// Every identifiable's path (the short names from the root down to it).
void CollectPaths(const DocTree& t, NodeId n, const QString& path, QSet<QString>* out) {
  static const mr::xml::NameId sn = Names::Intern("SHORT-NAME");
  QString here = path;
  // An element without a short name adds no step, so a package "Pkg" holding an element "Name"
  // inside an unnamed wrapper gives /Pkg and /Pkg/Name.
  if (const NodeId s = t.FirstChildElement(n, sn); s != kNoNode) {
    here = path + QLatin1Char('/') + t.ElementQText(s).trimmed();
    out->insert(here);
  }
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) CollectPaths(t, c, here, out);
}

QSet<QString> PathsOf(const DocTree& t) {
  QSet<QString> out;
  if (t.Root() != kNoNode) CollectPaths(t, t.Root(), QString(), &out);
  return out;
}

// The targets of every reference in the subtree ("...-REF", "...-TREF", "...-IREF" parts too),
// each with its leading slash.
void CollectTargets(const DocTree& t, NodeId n, QSet<QString>* out) {
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    const std::string_view tag = t.TagName(c);
    // A tag such as X-IREF matches neither suffix, since "-REF" needs its hyphen right before the
    // R; the else branch then finds the references inside it.
    if ((tag.ends_with("-REF") || tag.ends_with("-TREF")) && t.FirstChildElement(c) == kNoNode) {
      QString target = t.ElementQText(c).trimmed();
      if (!target.startsWith(QLatin1Char('/'))) target.prepend(QLatin1Char('/'));
      out->insert(target);
    } else {
      CollectTargets(t, c, out);
    }
  }
}

}  // namespace

std::vector<SharedRemoval> RemovalsOthersReferTo(const QString& path, const DocTree& tree, const QStringList& others,
                                                 const QString& saverMcf, const McfFile& saver) {
  std::vector<SharedRemoval> out;
  if (others.isEmpty()) return out;
  DocTree before;
  ReadOptions options;
  options.requireAutosar = false;
  if (!ReadArxmlFile(path, before, options).ok) return out;
  const QSet<QString> now = PathsOf(tree);
  QSet<QString> gone;
  // Renaming /A to /B loses /A/X along with /A, because paths are compared as whole texts.
  for (const QString& p : PathsOf(before))
    if (!now.contains(p)) gone.insert(p);
  if (gone.isEmpty()) return out;
  std::vector<FileKey> saved;
  for (const QString& f : FilesSavedBy(saverMcf, saver)) saved.push_back(KeyOfFile(f));
  QSet<QString> said;
  for (const QString& mcfPath : others) {
    McfFile mcf;
    if (!ReadMcfFile(mcfPath, &mcf, nullptr)) continue;
    for (const McfFileRef& r : mcf.fileRefs) {
      const QString file = ResolveMcfPath(mcfPath, r.arxml);
      if (std::find(saved.begin(), saved.end(), KeyOfFile(file)) != saved.end()) continue;
      DocTree theirs;
      if (!ReadArxmlFile(file, theirs, options).ok || theirs.Root() == kNoNode) continue;
      QSet<QString> targets;
      CollectTargets(theirs, theirs.Root(), &targets);
      // `said` outlives both outer loops, so a path keeps the first referrer met and later ones
      // add no record.
      for (const QString& t : targets)
        if (gone.contains(t) && !said.contains(t)) {
          said.insert(t);
          out.push_back({QFileInfo(path).absoluteFilePath(), t, QFileInfo(mcfPath).absoluteFilePath(), QFileInfo(file).absoluteFilePath()});
        }
    }
  }
  // The targets come out of a hash set in no fixed order; sorting makes the result repeatable.
  std::sort(out.begin(), out.end(), [](const SharedRemoval& a, const SharedRemoval& b) {
    return a.file != b.file ? a.file < b.file : a.element < b.element;
  });
  return out;
}

QString SharedRemovalsText(const std::vector<SharedRemoval>& removals, int listed) {
  QStringList lines;
  for (const SharedRemoval& r : removals) {
    // Checked before a line is added: with 12 removals and a limit of 10, the eleventh turn writes
    // "... and 2 more", while exactly 10 removals get no such line.
    if (lines.size() == listed) {
      lines << QStringLiteral("... and %1 more").arg(removals.size() - std::size_t(listed));
      break;
    }
    lines << QStringLiteral("%1 in %2, to which the workspace %3 refers (in %4)").arg(r.element, r.file, r.workspace, r.referrer);
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace mr::imex
