#include "console/console_workspace.h"

#include <QDir>
#include <QFileInfo>

#include "platform/com/for_slices.h"
#include "platform/imex/ar3_workspace.h"
#include "platform/imex/arxml_reader.h"
#include "platform/imex/mcf_file.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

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

QString ModelNode::Text() const { return IsNull() ? QString() : tree->ElementQText(node).trimmed(); }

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

namespace {

// The referrable elements of one tree with their paths, in document order, and the path of each.
struct TreeIndex {
  std::vector<std::pair<QString, NodeId>> named;
  QHash<NodeId, QString> paths;
};

void IndexTree(const DocTree& t, mr::xml::NameId shortName, TreeIndex* out) {
  // Depth-first walk; each element with a short name extends the path of its descendants.
  struct Frame {
    NodeId node;
    QString prefix;
  };
  std::vector<Frame> stack;
  if (t.Root() != kNoNode) stack.push_back({t.Root(), QString()});
  while (!stack.empty()) {
    Frame f = std::move(stack.back());
    stack.pop_back();
    QString prefix = f.prefix;
    const NodeId sn = t.FirstChildElement(f.node, shortName);
    if (sn != kNoNode) {
      prefix = f.prefix + u'/' + t.ElementQText(sn).trimmed();
      out->paths.insert(f.node, prefix);
      out->named.emplace_back(prefix, f.node);
    }
    std::vector<NodeId> kids = t.ChildElements(f.node);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (*it != sn) stack.push_back({*it, prefix});
  }
}

}  // namespace

void ConsoleWorkspace::AddTrees(const std::vector<std::pair<QString, const DocTree*>>& trees) {
  // The trees are walked side by side; the paths then join the index in file order, so that the
  // first definition of a path is the one of the earliest file.
  std::vector<TreeIndex> walked(trees.size());
  const mr::xml::NameId shortName = Names::Intern("SHORT-NAME");
  mr::com::ForSlices(trees.size(), 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) IndexTree(*trees[i].second, shortName, &walked[i]);
  });
  std::size_t count = 0;
  for (const TreeIndex& w : walked) count += w.named.size();
  index_.reserve(qsizetype(index_.size() + count));
  referrables_.reserve(qsizetype(referrables_.size() + count));
  for (std::size_t i = 0; i < trees.size(); ++i) {
    const DocTree* t = trees[i].second;
    files_.append(trees[i].first);
    trees_.push_back(t);
    fileOfTree_.insert(t, files_.size() - 1);
    QHash<NodeId, QString>& paths = paths_[t];
    if (paths.isEmpty()) paths = std::move(walked[i].paths);
    else paths.insert(walked[i].paths);
    for (auto& [path, node] : walked[i].named) {
      const ModelNode m{t, node};
      ModelNode& first = index_[path];  // a tree node is never null: a null one is a new entry
      if (first.IsNull()) first = m;
      else repeats_[path].append(m);
      referrables_.append(m);
    }
  }
}

QString ConsoleWorkspace::FileOf(const ModelNode& n) const {
  const qsizetype i = fileOfTree_.value(n.tree, -1);
  return i < 0 ? QString() : files_.value(i);
}

QString ConsoleWorkspace::PathOf(const ModelNode& n) const {
  const auto it = paths_.constFind(n.tree);
  return it == paths_.constEnd() ? QString() : it->value(n.node);
}

QList<ModelNode> ConsoleWorkspace::ElementsOfTag(const QString& tag) const {
  QList<ModelNode> out;
  for (const ModelNode& m : referrables_)
    if (m.Tag() == tag) out.append(m);
  return out;
}

QList<ModelNode> ConsoleWorkspace::ComponentTypes() const {
  QList<ModelNode> out;
  for (const ModelNode& m : referrables_)
    if (IsComponentTypeTag(m.Tag()) && m.tree->TagName(m.tree->Parent(m.node)) == "ELEMENTS") out.append(m);
  return out;
}
