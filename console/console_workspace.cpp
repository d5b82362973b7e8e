#include "console/console_workspace.h"

#include <QDir>
#include <QFileInfo>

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
  for (const QString& f : files) {
    auto tree = std::make_unique<DocTree>();
    const mr::imex::ReadResult r = mr::imex::ReadArxmlFile(f, *tree);
    if (!r.ok) {
      *error = r.error.Text();
      return false;
    }
    owned_.push_back(std::move(tree));
    AddTree(f, owned_.back().get());
  }
  return true;
}

void ConsoleWorkspace::AddTree(const QString& file, const DocTree* tree) {
  files_.append(file);
  trees_.push_back(tree);
  fileOfTree_.insert(tree, files_.size() - 1);
  Index(trees_.size() - 1);
}

void ConsoleWorkspace::Index(std::size_t fileIndex) {
  const DocTree& t = *trees_[fileIndex];
  const auto shortName = Names::Intern("SHORT-NAME");
  auto& paths = paths_[&t];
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
      const ModelNode m{&t, f.node};
      if (!index_.contains(prefix)) index_.insert(prefix, m);
      else repeats_[prefix].append(m);
      paths.insert(f.node, prefix);
      referrables_.append(m);
    }
    std::vector<NodeId> kids = t.ChildElements(f.node);
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (*it != sn) stack.push_back({*it, prefix});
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
