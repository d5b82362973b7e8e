#include "console/console_workspace.h"

#include <QDir>
#include <QFileInfo>

#include "platform/com/for_slices.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/arschema.h"

using mr::xml::DocTree;
using mr::xml::kNoNode;
using mr::xml::Names;
using mr::xml::NodeId;

namespace {

NodeId ChildOf(const DocTree& t, NodeId n, std::string_view tag) {
  const auto id = Names::Find(tag);
  if (id == mr::xml::kNoName) return kNoNode;
  return t.FirstChildElement(n, id);
}

}  // namespace

QString ModelNode::Tag() const { return IsNull() ? QString() : QString::fromUtf8(tree->TagName(node).data(), qsizetype(tree->TagName(node).size())); }

ModelNode ModelNode::Child(std::string_view tag) const {
  if (IsNull()) return {};
  return {tree, ChildOf(*tree, node, tag)};
}

ModelNode ModelNode::Path(std::string_view path) const {
  ModelNode n = *this;
  while (!n.IsNull() && !path.empty()) {
    const auto slash = path.find('/');
    n = n.Child(path.substr(0, slash));
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return n;
}

QList<ModelNode> ModelNode::Children(std::string_view tag) const {
  QList<ModelNode> out;
  if (IsNull()) return out;
  mr::xml::NameId id = mr::xml::kNoName;
  if (!tag.empty()) {
    id = Names::Find(tag);
    if (id == mr::xml::kNoName) return out;
  }
  for (NodeId c = tree->FirstChildElement(node, id); c != kNoNode; c = tree->NextSiblingElement(c, id))
    out.append({tree, c});
  return out;
}

QString ModelNode::Text() const {
  if (IsNull()) return {};
  QString text = tree->ElementQText(node).trimmed();
  // A reference relative to a base names the path the base and the text give.
  static const std::span<const std::uint8_t> references = mr::xml::arschema::ReferenceNames();
  if (!text.isEmpty() && text.front() != u'/' && mr::xml::arschema::IsReferenceName(references, tree->Tag(node))) {
    std::string scratch;
    const QByteArray written = text.toUtf8();
    const std::string_view path = mr::xml::arschema::RelativeReferencePath(
        *tree, node, std::string_view(written.constData(), static_cast<std::size_t>(written.size())), &scratch);
    text = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  }
  return text;
}

QString ModelNode::Attribute(std::string_view name) const {
  if (IsNull()) return {};
  const auto id = Names::Find(name);
  if (id == mr::xml::kNoName) return {};
  const std::string_view v = tree->Attribute(node, id);
  return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

int SubKindOfTag(int kind, const QString& tag) {
  const QByteArray text = tag.toLatin1();
  for (const mr::objsrv::TagRule& r : mr::objsrv::TagRules())
    if (r.kind == kind && !r.container && text == r.tag) return r.subKind;
  return -1;
}

int ComponentKindOfTag(const QString& tag) { return SubKindOfTag(mr::objsrv::kind::kComponentType, tag); }

bool IsComponentTypeTag(const QString& tag) { return ComponentKindOfTag(tag) != -1; }

bool IsAtomicComponentTypeTag(const QString& tag) {
  const int k = ComponentKindOfTag(tag);
  return k != -1 && k != mr::objsrv::kind::kCompositionKind;
}

bool IsGeneratableComponentTypeTag(const QString& tag) {
  return IsAtomicComponentTypeTag(tag) && ComponentKindOfTag(tag) != mr::objsrv::kind::kParameterComponentKind;
}

QString ConfigurationSchemaCode(const QString& mcfPath) {
  mr::imex::McfFile mcf;
  mr::imex::ReadError error;
  return mr::imex::ReadMcfFile(mcfPath, &mcf, &error) ? mcf.arSchema : QString();
}

bool ConfigurationNeedsConversion(const QString& mcfPath) { return mr::imex::WorkspaceNeedsConversion(mcfPath); }

bool ConsoleWorkspace::LoadConfiguration(const QString& mcfPath, QString* error) {
  mr::imex::McfFile mcf;
  mr::imex::ReadError readError;
  if (!mr::imex::ReadMcfFile(mcfPath, &mcf, &readError)) {
    *error = readError.Text();
    return false;
  }
  name_ = mcf.name.trimmed();
  QStringList files;
  for (const mr::imex::McfFileRef& r : mcf.fileRefs)
    if (!r.arxml.trimmed().isEmpty()) files.append(mr::imex::ResolveMcfPath(mcfPath, r.arxml.trimmed()));
  return LoadFiles(files, error);
}

bool ConsoleWorkspace::LoadFiles(const QStringList& files, QString* error) {
  std::vector<std::pair<QString, const DocTree*>> read;
  for (const QString& f : files) {
    auto tree = std::make_unique<DocTree>();
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(f, *tree);
    if (!r.ok) {
      *error = r.error.Text();
      return false;
    }
    owned_.push_back(std::move(tree));
    read.emplace_back(f, owned_.back().get());
  }
  AddTrees(read);
  return true;
}

void ConsoleWorkspace::AddTree(const QString& file, const DocTree* tree) { AddTrees({{file, tree}}); }

void ConsoleWorkspace::AddTrees(const std::vector<std::pair<QString, const DocTree*>>& trees) {
  const std::lock_guard lock(addLock_);
  for (const auto& [file, tree] : trees) {
    files_.append(file);
    trees_.push_back(tree);
    fileOfTree_.insert(tree, files_.size() - 1);
  }
}

namespace {

mr::xml::NameId CwShortName() {
  static const mr::xml::NameId id = Names::Intern("SHORT-NAME");
  return id;
}

// The named elements below `from` up to the next named ones, in document order. The first
// SHORT-NAME of an element is its name, never an element of its own.
void CollectNamedBelow(const DocTree& t, NodeId from, std::vector<NodeId>* out) {
  bool nameSeen = false;
  for (NodeId c = t.FirstChildElement(from); c != kNoNode; c = t.NextSiblingElement(c)) {
    if (!nameSeen && t.Tag(c) == CwShortName()) {
      nameSeen = true;
      continue;
    }
    if (t.FirstChildElement(c, CwShortName()) != kNoNode) out->push_back(c);
    else CollectNamedBelow(t, c, out);
  }
}

// Every element below and with `n`, in document order, apart from the names.
template <class Visit>
void CwWalk(const DocTree& t, NodeId n, Visit& visit) {
  visit(n);
  bool nameSeen = false;
  for (NodeId c = t.FirstChildElement(n); c != kNoNode; c = t.NextSiblingElement(c)) {
    if (!nameSeen && t.Tag(c) == CwShortName()) {
      nameSeen = true;
      continue;
    }
    CwWalk(t, c, visit);
  }
}

}  // namespace

ConsoleWorkspace::CacheShard& ConsoleWorkspace::ShardOf(std::uint64_t key) const {
  return shards_[std::hash<std::uint64_t>()(key * 0x9E3779B97F4A7C15ull >> 32) % kCacheShards];
}

NodeId ConsoleWorkspace::ShortNameOf(std::size_t tree, NodeId node) const {
  const std::uint64_t key = CacheKey(tree, node);
  CacheShard& shard = ShardOf(key);
  {
    const std::lock_guard lock(shard.lock);
    const auto it = shard.shortNames.find(key);
    if (it != shard.shortNames.end()) return it->second;
  }
  const NodeId sn = trees_[tree]->FirstChildElement(node, CwShortName());
  const std::lock_guard lock(shard.lock);
  shard.shortNames.emplace(key, sn);
  return sn;
}

const ConsoleWorkspace::NamedBelow& ConsoleWorkspace::Below(std::size_t tree, NodeId node) const {
  const std::uint64_t key = CacheKey(tree, node);
  CacheShard& shard = ShardOf(key);
  NamedBelow* below = nullptr;
  {
    const std::lock_guard lock(shard.lock);
    std::unique_ptr<NamedBelow>& slot = shard.below[key];
    if (!slot) slot = std::make_unique<NamedBelow>();
    below = slot.get();
  }
  // Made by the first thread that asks, outside the shard's lock; the others wait for it rather
  // than make it again (a package's list and index are thousands of names, and the threads of a
  // run start on the same packages).
  std::call_once(below->made, [&] {
    const DocTree& t = *trees_[tree];
    std::vector<NodeId> named;
    if (node != kNoNode) {
      CollectNamedBelow(t, node, &named);
    } else if (const NodeId root = t.Root(); root != kNoNode) {
      // The top: the root element when it has a name, else the named elements below it.
      if (t.FirstChildElement(root, CwShortName()) != kNoNode) named.push_back(root);
      else CollectNamedBelow(t, root, &named);
    }
    // Up to this many named elements a list is searched name by name.
    constexpr std::size_t kIndexedFrom = 24;
    if (named.size() >= kIndexedFrom) {
      below->byName = std::make_unique<QHash<QString, QVarLengthArray<NodeId, 1>>>();
      for (NodeId n : named) (*below->byName)[t.ElementQText(t.FirstChildElement(n, CwShortName())).trimmed()].append(n);
    }
    below->nodes = std::move(named);
    below->nodes.shrink_to_fit();
  });
  return *below;
}

void ConsoleWorkspace::AppendNamed(const DocTree& t, const NamedBelow& below, const QString& name, const QByteArray& utf8,
                                   std::vector<NodeId>* out) const {
  if (below.byName) {
    const auto it = below.byName->constFind(name);
    if (it != below.byName->constEnd()) out->insert(out->end(), it->begin(), it->end());
    return;
  }
  const std::string_view wanted(utf8.constData(), std::size_t(utf8.size()));
  for (NodeId n : below.nodes) {
    const NodeId sn = t.FirstChildElement(n, CwShortName());
    // A name in ASCII is compared as its bytes (a short one is no allocation); any other as the
    // text it reads, trimmed as the index trims it.
    const std::string bytes = t.ElementText(sn);
    std::string_view v = bytes;
    bool plain = true;
    for (const char c : v)
      if (static_cast<unsigned char>(c) >= 0x80) plain = false;
    if (plain) {
      auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
      while (!v.empty() && space(v.front())) v.remove_prefix(1);
      while (!v.empty() && space(v.back())) v.remove_suffix(1);
      if (v == wanted) out->push_back(n);
    } else if (t.ElementQText(sn).trimmed() == name) {
      out->push_back(n);
    }
  }
}

const std::vector<std::size_t>* ConsoleWorkspace::TreesWithTopName(const QString& name) const {
  std::call_once(topNamesMade_, [this] {
    for (std::size_t i = 0; i < trees_.size(); ++i) {
      const DocTree& t = *trees_[i];
      // Named as AppendNamed compares: the short name's text, trimmed.
      for (NodeId n : Below(i, kNoNode).nodes) {
        std::vector<std::size_t>& trees = treesByTopName_[t.ElementQText(t.FirstChildElement(n, CwShortName())).trimmed()];
        if (trees.empty() || trees.back() != i) trees.push_back(i);
      }
    }
  });
  const auto it = treesByTopName_.constFind(name);
  return it == treesByTopName_.constEnd() ? nullptr : &*it;
}

QList<ModelNode> ConsoleWorkspace::Matches(const QString& arPath, bool firstOnly) const {
  QList<ModelNode> out;
  if (!arPath.startsWith(u'/')) return out;
  const QStringList names = arPath.mid(1).split(u'/');
  const std::vector<std::size_t>* trees = TreesWithTopName(names.first());
  if (!trees) return out;
  std::vector<QByteArray> utf8;
  utf8.reserve(std::size_t(names.size()));
  for (const QString& name : names) utf8.push_back(name.toUtf8());
  std::vector<NodeId> at, next;
  for (const std::size_t i : *trees) {
    at.assign(1, kNoNode);
    for (qsizetype k = 0; k < names.size(); ++k) {
      next.clear();
      for (NodeId n : at) AppendNamed(*trees_[i], Below(i, n), names[k], utf8[std::size_t(k)], &next);
      at.swap(next);
      if (at.empty()) break;
    }
    for (NodeId n : at) {
      out.append({trees_[i], n});
      if (firstOnly) return out;
    }
  }
  return out;
}

ModelNode ConsoleWorkspace::Find(const QString& arPath) const { return Matches(arPath, true).value(0); }

QList<ModelNode> ConsoleWorkspace::Repeats(const QString& arPath) const {
  QList<ModelNode> all = Matches(arPath, false);
  if (!all.isEmpty()) all.removeFirst();
  return all;
}

QString ConsoleWorkspace::FileOf(const ModelNode& n) const {
  const qsizetype i = fileOfTree_.value(n.tree, -1);
  return i < 0 ? QString() : files_.value(i);
}

QString ConsoleWorkspace::PathOf(const ModelNode& n) const {
  if (n.IsNull()) return {};
  const qsizetype tree = fileOfTree_.value(n.tree, -1);
  if (tree < 0) return {};
  const DocTree& t = *n.tree;
  if (t.Kind(n.node) != mr::xml::NodeKind::Element) return {};
  // Up to the root, through the named ancestors; an element inside a name has no path.
  std::vector<NodeId> names;
  const NodeId root = t.Root();
  for (NodeId at = n.node;;) {
    if (const NodeId sn = ShortNameOf(std::size_t(tree), at); sn != kNoNode) names.push_back(sn);
    else if (at == n.node) return {};
    if (at == root) break;
    const NodeId parent = t.Parent(at);
    if (parent == kNoNode || parent == t.DocumentNode()) return {};
    if (t.Tag(at) == CwShortName() && ShortNameOf(std::size_t(tree), parent) == at) return {};
    at = parent;
  }
  QString path;
  for (auto it = names.rbegin(); it != names.rend(); ++it) path += u'/' + t.ElementQText(*it).trimmed();
  return path;
}

QList<ModelNode> ConsoleWorkspace::Named(const std::function<bool(const DocTree&, NodeId)>& keep) const {
  std::vector<std::vector<NodeId>> found(trees_.size());
  mr::com::ForSlices(trees_.size(), 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const DocTree& t = *trees_[i];
      // Found here, then put in its place (the arrays stand side by side, another thread's
      // next to this one's).
      std::vector<NodeId> mine;
      auto visit = [&](NodeId n) {
        if (keep(t, n) && t.FirstChildElement(n, CwShortName()) != kNoNode) mine.push_back(n);
      };
      if (t.Root() != kNoNode) CwWalk(t, t.Root(), visit);
      found[i] = std::move(mine);
    }
  });
  QList<ModelNode> out;
  for (std::size_t i = 0; i < trees_.size(); ++i)
    for (NodeId n : found[i]) out.append({trees_[i], n});
  return out;
}

QList<ModelNode> ConsoleWorkspace::ElementsOfTag(const QString& tag) const {
  const mr::xml::NameId id = Names::Find(tag.toUtf8().toStdString());
  if (id == mr::xml::kNoName) return {};
  return Named([id](const DocTree& t, NodeId n) { return t.Tag(n) == id; });
}

QList<ModelNode> ConsoleWorkspace::ComponentTypes() const {
  // The tags are told apart once each, not once per element.
  std::vector<std::pair<mr::xml::NameId, bool>> tags;
  for (const mr::objsrv::TagRule& r : mr::objsrv::TagRules())
    if (r.kind == mr::objsrv::kind::kComponentType && !r.container && r.tag)
      if (const mr::xml::NameId id = Names::Find(r.tag); id != mr::xml::kNoName)
        tags.emplace_back(id, IsComponentTypeTag(QString::fromLatin1(r.tag)));
  const mr::xml::NameId elements = Names::Find("ELEMENTS");
  return Named([&](const DocTree& t, NodeId n) {
    const mr::xml::NameId tag = t.Tag(n);
    for (const auto& [id, component] : tags)
      if (id == tag) return component && elements != mr::xml::kNoName && t.Tag(t.Parent(n)) == elements;
    return false;
  });
}
