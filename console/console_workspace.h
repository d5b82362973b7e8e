#pragma once
// The generator's view of the object server's documents: the system-information file is built by
// walking the AUTOSAR XML trees, so referrable elements are found by their AUTOSAR path down to
// their tree nodes (the server answers elements, not nodes). Look-ups that need no node (unresolved
// references, elements by path for checks) go to the server. The benchmark also reads a
// configuration file into it directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include "platform/xml/doctree.h"

// One element of one file.
struct ModelNode {
  const mr::xml::DocTree* tree = nullptr;
  mr::xml::NodeId node = mr::xml::kNoNode;

  bool IsNull() const { return !tree || node == mr::xml::kNoNode; }
  bool operator==(const ModelNode& o) const { return tree == o.tree && node == o.node; }
  QString Tag() const;
  // First child element of the tag (null when none).
  ModelNode Child(std::string_view tag) const;
  // The element along "A/B/C" below this one.
  ModelNode Path(std::string_view path) const;
  QList<ModelNode> Children(std::string_view tag = {}) const;
  QString Text() const;
  QString ChildText(std::string_view tag) const { return Child(tag).Text(); }
  QString ShortName() const { return ChildText("SHORT-NAME"); }
  QString Attribute(std::string_view name) const;
};

class ConsoleWorkspace {
 public:
  // Reads a workspace configuration file and every file it names. False with `error` set
  // when the configuration file or one of the files cannot be read.
  bool LoadConfiguration(const QString& mcfPath, QString* error);
  // Reads AUTOSAR XML files into the model.
  bool LoadFiles(const QStringList& files, QString* error);
  // Indexes a document that another owner (the object server) keeps alive.
  void AddTree(const QString& file, const mr::xml::DocTree* tree);
  // Indexes several such documents at once, in the order given.
  void AddTrees(const std::vector<std::pair<QString, const mr::xml::DocTree*>>& trees);

  const QString& Name() const { return name_; }
  const QStringList& Files() const { return files_; }

  // The element at an AUTOSAR path: its first definition, in file order.
  ModelNode Find(const QString& arPath) const;
  // Further elements at the same path in later files (shared packages repeated per file), in
  // file order; empty for a path defined once.
  QList<ModelNode> Repeats(const QString& arPath) const;
  // The file a node belongs to.
  QString FileOf(const ModelNode& n) const;
  // The AUTOSAR path of an element with a short name (empty for others).
  QString PathOf(const ModelNode& n) const;
  // Elements whose tag is `tag` (e.g. "APPLICATION-SW-COMPONENT-TYPE"), in file order.
  QList<ModelNode> ElementsOfTag(const QString& tag) const;
  // Every component type (atomic and composition), in file order.
  QList<ModelNode> ComponentTypes() const;

 private:
  // Paths are not indexed up front (a workspace holds hundreds of thousands of named elements,
  // a run visits a fraction of them): a path is followed name by name, and the named elements
  // below a node (those reached without passing another named one, by name, in document order)
  // are listed the first time a path goes through it. The look-ups may come from several
  // threads: what is listed is kept in shards by node, each under a lock of its own, and a list
  // is made once, outside any lock, by the first thread that asks (the others wait for it).
  //
  // A run over thousands of component types goes through as many interfaces and behaviours,
  // most of which hold a few named elements: such a list is their nodes alone, found by
  // comparing the names in the tree; only a long list (a package's elements) is indexed by name.
  struct NamedBelow {
    std::once_flag made;
    std::vector<mr::xml::NodeId> nodes;  // in document order
    std::unique_ptr<QHash<QString, QVarLengthArray<mr::xml::NodeId, 1>>> byName;  // long lists only
  };
  // The elements of `below` named `name` (its UTF-8 in `utf8`), in document order, onto `out`.
  void AppendNamed(const mr::xml::DocTree& t, const NamedBelow& below, const QString& name, const QByteArray& utf8,
                   std::vector<mr::xml::NodeId>* out) const;
  struct CacheShard {
    std::mutex lock;
    std::unordered_map<std::uint64_t, std::unique_ptr<NamedBelow>> below;  // node kNoNode: the top
    std::unordered_map<std::uint64_t, mr::xml::NodeId> shortNames;        // node -> its SHORT-NAME
  };
  static constexpr std::size_t kCacheShards = 64;
  static std::uint64_t CacheKey(std::size_t tree, mr::xml::NodeId node) { return (std::uint64_t(tree) << 32) | node; }
  CacheShard& ShardOf(std::uint64_t key) const;
  const NamedBelow& Below(std::size_t tree, mr::xml::NodeId node) const;
  mr::xml::NodeId ShortNameOf(std::size_t tree, mr::xml::NodeId node) const;
  // Every element at the path, in file and document order (the first only with firstOnly).
  QList<ModelNode> Matches(const QString& arPath, bool firstOnly) const;
  // The trees, in file order, whose top holds an element of the name: a path is followed only
  // in those (a workspace of hundreds of files holds each top package in a few).
  const std::vector<std::size_t>* TreesWithTopName(const QString& name) const;
  // The named elements whose tag `keep` accepts, in file and document order.
  QList<ModelNode> Named(const std::function<bool(const mr::xml::DocTree&, mr::xml::NodeId)>& keep) const;

  QString name_;
  QStringList files_;
  std::vector<std::unique_ptr<mr::xml::DocTree>> owned_;
  std::vector<const mr::xml::DocTree*> trees_;
  QHash<const mr::xml::DocTree*, qsizetype> fileOfTree_;
  // Trees are added before any look-up runs.
  std::mutex addLock_;
  mutable std::unique_ptr<CacheShard[]> shards_{new CacheShard[kCacheShards]};
  // Made at the first look-up, when the trees are all added.
  mutable std::once_flag topNamesMade_;
  mutable QHash<QString, std::vector<std::size_t>> treesByTopName_;
};

// The AUTOSAR schema code of a workspace configuration file ("431"); the file type's default
// ("21XSDREV0017") when the file names none, empty when it cannot be read.
QString ConfigurationSchemaCode(const QString& mcfPath);
// True when the configuration file names a release this model does not read directly (before
// AUTOSAR 4): such a workspace is converted by MRImEx first.
bool ConfigurationNeedsConversion(const QString& mcfPath);

// The sub-kind that the object server's tag table gives an element tag as an element of kind
// (a data type's category, a port's direction, ...), -1 for tags of other elements.
int SubKindOfTag(int kind, const QString& tag);
// The component kind (mr::objsrv::kind::kApplicationComponentKind, ...) that the object server's
// tag table gives an element tag, -1 for tags of other elements.
int ComponentKindOfTag(const QString& tag);
// True for the tags of component types.
bool IsComponentTypeTag(const QString& tag);
bool IsAtomicComponentTypeTag(const QString& tag);
// True for the tags of atomic component types that have runnables to generate for (not
// parameter component types).
bool IsGeneratableComponentTypeTag(const QString& tag);
