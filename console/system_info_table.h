#pragma once
// What the system-information file's parts reach in the model, looked up once for all threads,
// and the pass that puts it in the order of first use.
//
// The component types' parts are made on many threads; what the rest of the document holds
// depends on the order in which the component types first reach something (the data types and
// used interface elements in that order, a type's definition where it is first named, each
// finding where the walk first meets it). A part maker notes what its component types reach as
// a tape of small steps naming the table's entries, with every text they need made already; the
// ordered pass then only decides what is reached first and takes the texts made for it.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include "console/console_workspace.h"
#include "console/system_info_json.h"

namespace sysinfo {

struct Entry;
struct ElementEntry;

// One step of what describing a component type (or defining a data type) does, in order.
struct Step {
  enum Kind : std::uint8_t {
    kLook,       // the element at entry's path is looked at (its finding, if any, comes now)
    kError,      // the finding errors[index]
    kDefine,     // entry, an implementation data type, is used: defined at its first use
    kBase,       // entry, a base type, is used: listed at its first use
    kInterface,  // entry, a port interface, is used: listed at its first use
    kQueued,     // element is named by a queued communication spec
    kUse,        // uses[index].element is used: the steps after it, uses[index].steps of them, and its
                 // text count only at its first use
  };
  Kind kind;
  std::uint32_t index = 0;
  void* target = nullptr;  // Entry* or ElementEntry*
};

// An interface element that a component's API uses: its text, made with the component's
// mappings, and the steps its types take.
struct UseOf {
  ElementEntry* element = nullptr;
  std::uint32_t steps = 0;
  QByteArray text;
  qsizetype queuedAt = -1;  // where the text says "false" for "queued" (-1: an operation)
};

struct Tape {
  std::vector<Step> steps;
  QStringList errors;
  std::vector<UseOf> uses;

  void Look(Entry* e) { steps.push_back({Step::kLook, 0, e}); }
  void Error(QString text) {
    steps.push_back({Step::kError, std::uint32_t(errors.size()), nullptr});
    errors << std::move(text);
  }
  void Add(Step::Kind kind, void* target) { steps.push_back({kind, 0, target}); }
};

// A data type's entry in the list of data types: what defining it does and its object.
struct TypeDefinition {
  Tape tape;
  QByteArray text;
};

// An element looked up by its path (its first definition in file order).
struct Entry {
  QString path;
  ModelNode node;  // null when the path names nothing
  QString name;    // the short name
  QString conflict;  // the finding when a repeated definition says otherwise (empty for none)
  bool application = false, implementation = false;
  bool platform = false;  // an implementation type that Platform_Types.h declares
  std::once_flag found, defined, based;
  std::unique_ptr<TypeDefinition> definition;
  QByteArray baseText;  // as a base type, its object in the list of base types
  std::atomic<bool> closed{false};  // its definition and those it reaches are made
  // The ordered pass's own.
  bool looked = false, named = false, listedInterface = false, listedBase = false, listedModeGroup = false;
};

// An interface element by its path ("/Pkg/If/de").
struct ElementEntry {
  QString path;
  std::once_flag found;
  ModelNode node;
  // Set by the ordered pass only; a part maker that sees it set knows the element's first use
  // came before, and notes nothing for it.
  std::atomic<bool> used{false};
  bool queued = false;
  QByteArray text;
};

// Safe to use from any thread; entries live as long as the table.
class Table {
 public:
  explicit Table(const ConsoleWorkspace& ws);
  ~Table();
  const ConsoleWorkspace& Workspace() const { return ws_; }

  Entry* Look(const QString& path);
  ElementEntry* Element(const QString& path);
  // The element entry of the path when one was made, else null.
  ElementEntry* FoundElement(const QString& path) const;
  ModelNode ElementNode(ElementEntry* element);
  const TypeDefinition& Definition(Entry* type);
  const QByteArray& BaseText(Entry* base);
  // Makes the definitions of the type and of every type it reaches.
  void Close(Entry* type);

 private:
  struct Shard;
  Shard& ShardOf(const QString& path) const;
  void Fill(Entry* e);

  const ConsoleWorkspace& ws_;
  std::unique_ptr<Shard[]> shards_;
};

// The name of a port interface as the RTE API spells it, its use noted on the tape.
QString InterfaceName(Table& table, Tape& tape, const QString& path);

// The implementation data type at the path, its use noted on the tape; null (and a finding
// noted) when the path names none. `where()` says what names it, for the finding.
template <class Where>
Entry* UseImplementationType(Table& table, Tape& tape, const QString& path, const Where& where) {
  Entry* e = table.Look(path);
  if (e->node.IsNull() || !e->implementation) {
    tape.Look(e);
    tape.Error(u"The "_qs + where() + u" refers to '"_qs + path + u"', which is no implementation data type."_qs);
    return nullptr;
  }
  tape.Add(Step::kDefine, e);
  return e;
}

// The document's lists in the order of first use, and the findings in the order met.
class Ordered {
 public:
  explicit Ordered(Table& table) : table_(table) {}
  void Apply(const Tape& tape);
  // Looks at the entry as the walk meets it.
  void Look(Entry* e);
  const QStringList& Errors() const { return errors_; }
  QStringList& Errors() { return errors_; }
  const std::vector<Entry*>& Interfaces() const { return interfaces_; }
  // The list of data types, as it reads one level down in the document.
  QByteArray TypesText() const;
  QByteArray BaseTypesText() const { return baseTypes_.Text(); }

 private:
  void Define(Entry* type);

  Table& table_;
  QStringList errors_;
  QHash<QString, Entry*> cNameOwners_;  // C name -> the type declared with it
  std::vector<Entry*> interfaces_, types_;
  sysinfo_json::Items baseTypes_{1};
};

}  // namespace sysinfo
