/*
 * Looks up model elements by path, makes the JSON definitions of data types and puts them in an
 * order in which dependencies come first. Table is shared between threads: it keeps one entry for
 * a path and fills its parts once, on demand. A definition consists of its text and a Tape, the
 * list of looks, errors and dependencies met while making it. Ordered replays the tapes and alone
 * decides what is listed and which errors are reported, so the result follows the order of replay
 * and not the timing of threads. Its marks on the entries are tested and set without a lock, so
 * tapes must be applied by one thread at a time.
 */
#include "console/system_info_table.h"

#include <unordered_set>
#include <utility>

#include <QSet>

#include "core/bo/data_type_categories.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"

namespace sysinfo {

namespace {

// Paths are spread over shards by their hash, each under a lock of its own: the part makers
// of every thread ask at once.
constexpr std::size_t kShards = 64;

// Without a slash lastIndexOf gives -1, so the whole path is returned.
QString LastSegmentOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Sizes are rounded up to the next C width: 12 bits in 2C give sint16, and 16 bits in IEEE754 give
// float32. A missing size reads as 0 and counts as 8 bits, anything above 32 counts as 64, and an
// encoding not named here is taken as unsigned.
QString PlatformTypeFor(int size, const QString& encoding) {
  if (encoding == u"BOOLEAN"_qs) return u"boolean"_qs;
  const int bits = size <= 8 ? 8 : size <= 16 ? 16 : size <= 32 ? 32 : 64;
  if (encoding == u"IEEE754"_qs) return bits <= 32 ? u"float32"_qs : u"float64"_qs;
  if (encoding == u"2C"_qs || encoding == u"1C"_qs || encoding == u"SM"_qs) return u"sint"_qs + QString::number(bits);
  return u"uint"_qs + QString::number(bits);
}

bool IsPlatformTypeName(const QString& name) {
  static const QSet<QString> names = {u"boolean"_qs, u"uint8"_qs,  u"uint16"_qs, u"uint32"_qs, u"uint64"_qs,
                                      u"sint8"_qs,   u"sint16"_qs, u"sint32"_qs, u"sint64"_qs, u"float32"_qs,
                                      u"float64"_qs};
  return names.contains(name);
}

ModelNode Props(const ModelNode& n) {
  return n.Path("SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL");
}

using sysinfo_json::Items;
using sysinfo_json::Members;
using sysinfo_json::SizesText;

// Accepts null, so the result of UseImplementationType can be passed on without a check.
QString NameOf(const Entry* type) { return type ? type->name : QString(); }

// A type as the type header spells it: a C type name and, for arrays defined in place inside a
// structure, their sizes.
struct CType {
  QString name;
  // Outermost size first, as in a C declaration; empty when the type is not an array.
  QList<int> arraySizes;
};

// Makes one data type's definition: its object, and the steps of what it names in the order
// they are taken (the types it depends on are defined before it).
class Definer {
 public:
  // Keeps a reference to the tape inside *out, so the TypeDefinition must outlive the Definer.
  Definer(Table& table, TypeDefinition* out) : table_(table), tape_(out->tape) {}

  // Problems are put on the tape and don't stop the work: a text is returned even for a broken
  // type, and the error comes out when Ordered replays the tape.
  QByteArray Define(const Entry& type) {
    const QString& path = type.path;
    const ModelNode& n = type.node;
    const QString category = n.ChildText("CATEGORY");
    // Level 2, because TypesText places the object in a list of level 1. The levels of the nested
    // lists and objects below count on from here.
    Members o(2);
    o.Str("name", type.name);
    o.Str("path", path);
    const ModelNode props = Props(n);
    const QString what = u"data type '"_qs + path + u'\'';
    if (category == u"VALUE"_qs) {
      o.Str("category", u"VALUE"_qs);
      // A type of its own keeps the name of its base type, which is also listed through a kBase
      // step. Elements of structures and arrays get a platform type name from PlatformOf instead.
      const QString base = props.ChildText("BASE-TYPE-REF");
      if (base.isEmpty()) tape_.Error(u"The "_qs + what + u" has no base type."_qs);
      else o.Str("baseType", BaseTypeName(base, path));
    } else if (category == u"TYPE_REFERENCE"_qs) {
      o.Str("category", u"TYPE_REFERENCE"_qs);
      const QString ref = props.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
      if (ref.isEmpty()) tape_.Error(u"The "_qs + what + u" refers to no data type."_qs);
      else o.Str("typeReference", NameOf(UseImplementationType(table_, tape_, ref, [&] { return what; })));
    } else if (category == u"STRUCTURE"_qs || category == u"UNION"_qs) {
      o.Str("category", category);
      Items elements(3);
      for (const ModelNode& e : n.Child("SUB-ELEMENTS").Children()) {
        const CType t = ElementType(e, path);
        Members eo(4);
        eo.Str("name", e.ShortName());
        eo.Str("type", t.name);
        if (!t.arraySizes.isEmpty()) eo.Raw("arraySizes", SizesText(t.arraySizes, 5));
        eo.AppendTo(&elements.Next());
      }
      if (elements.IsEmpty()) tape_.Error(u"The "_qs + what + u" has no elements."_qs);
      o.Raw("elements", elements.Text());
    } else if (category == u"ARRAY"_qs) {
      o.Str("category", u"ARRAY"_qs);
      const CType t = ArrayOf(n, path, what);
      o.Str("elementType", t.name);
      // ArrayOf returns all sizes together. For an array of 3 arrays of 4 items they are 3 and 4:
      // arraySize is 3 and elementArraySizes holds the 4. If the array has no element the list is
      // empty and value(0) gives 0.
      o.Int("arraySize", t.arraySizes.value(0));
      if (t.arraySizes.size() > 1) o.Raw("elementArraySizes", SizesText(t.arraySizes.mid(1), 3));
    } else if (category == u"DATA_REFERENCE"_qs) {
      o.Str("category", u"DATA_REFERENCE"_qs);
      const ModelNode target = props.Child("SW-POINTER-TARGET-PROPS");
      // The properties of the pointer's target are nested inside those of the pointer, so the same
      // descent is made a second time.
      const ModelNode targetProps = Props(target);
      const QString ref = targetProps.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
      const QString base = targetProps.ChildText("BASE-TYPE-REF");
      QString targetType;
      // A referenced data type wins over a base type. Void is the answer only when neither is
      // given and the target is marked VOID or absent altogether.
      if (!ref.isEmpty()) targetType = NameOf(UseImplementationType(table_, tape_, ref, [&] { return what; }));
      else if (!base.isEmpty()) targetType = PlatformOf(base, path);
      else if (target.ChildText("TARGET-CATEGORY") == u"VOID"_qs || target.IsNull()) targetType = u"void"_qs;
      else tape_.Error(u"The reference "_qs + what + u" has no target type."_qs);
      o.Str("targetType", targetType);
      o.Bool("targetConst", targetProps.ChildText("SW-IMPL-POLICY") == u"CONST"_qs);
    } else {
      tape_.Error(u"The "_qs + what + u" has the category '"_qs + category + u"', which has no C form in the RTE API."_qs);
      o.Str("category", category);
    }
    Entry* compu = table_.Look(props.ChildText("COMPU-METHOD-REF"));
    // Recorded before the category is tested, so a conflicting definition of the method is
    // reported even if it adds no enumeration.
    tape_.Look(compu);
    if (compu->node.ChildText("CATEGORY") == u"TEXTTABLE"_qs) {
      Items values(3);
      for (const ModelNode& s : compu->node.Path("COMPU-INTERNAL-TO-PHYS/COMPU-SCALES").Children()) {
        const QString vt = s.Path("COMPU-CONST/VT").Text();
        // A scale without a text has no name for an enumerator and is left out.
        if (vt.isEmpty()) continue;
        Members v(4);
        v.Str("name", vt);
        v.Int("value", s.ChildText("LOWER-LIMIT").toLongLong());
        v.AppendTo(&values.Next());
      }
      o.Raw("enumeration", values.Text());
    }
    return o.Text();
  }

 private:
  // The type of a sub-element of a structure, union or array: a referenced type, the platform
  // type of its base type, or an array defined in place.
  CType ElementType(const ModelNode& e, const QString& owner) {
    const ModelNode props = Props(e);
    const QString where = u"element '"_qs + e.ShortName() + u"' of data type '"_qs + owner + u'\'';
    QString category = e.ChildText("CATEGORY");
    const QString ref = props.ChildText("IMPLEMENTATION-DATA-TYPE-REF");
    const QString base = props.ChildText("BASE-TYPE-REF");
    // An element may leave out its category; it then follows from whether a data type is
    // referenced.
    if (category.isEmpty()) category = !ref.isEmpty() ? u"TYPE_REFERENCE"_qs : u"VALUE"_qs;
    if (category == u"TYPE_REFERENCE"_qs) {
      if (ref.isEmpty()) {
        tape_.Error(u"The "_qs + where + u" refers to no data type."_qs);
        return {};
      }
      return {NameOf(UseImplementationType(table_, tape_, ref, [&] { return where; })), {}};
    }
    if (category == u"VALUE"_qs) {
      if (base.isEmpty()) {
        tape_.Error(u"The "_qs + where + u" has no base type."_qs);
        return {};
      }
      return {PlatformOf(base, owner), {}};
    }
    // ArrayOf calls ElementType again for the item, so arrays of arrays are resolved by recursion.
    if (category == u"ARRAY"_qs) return ArrayOf(e, owner, where);
    tape_.Error(u"The "_qs + where + u" is a "_qs + category + u" defined in place; give it a data type of its own."_qs);
    return {};
  }

  // An array, as a type of its own or defined in place: its one sub-element describes the items
  // and carries the number of items.
  CType ArrayOf(const ModelNode& array, const QString& owner, const QString& what) {
    const ModelNode item = array.Child("SUB-ELEMENTS").Children().value(0);
    if (item.IsNull()) {
      tape_.Error(u"The array "_qs + what + u" has no element."_qs);
      return {};
    }
    bool ok = false;
    const int size = item.ChildText("ARRAY-SIZE").toInt(&ok);
    // The work goes on after this error, so that the steps and errors of the item type are
    // recorded as well.
    if (!ok || size <= 0) tape_.Error(u"The array "_qs + what + u" has no size."_qs);
    CType t = ElementType(item, owner);
    // The recursion returns the inner sizes first. With 3 outside and 4 inside, the inner call
    // gives {4} and prepending makes {3, 4}.
    t.arraySizes.prepend(size);
    return t;
  }

  // The name a value type's base type maps to.
  QString BaseTypeName(const QString& path, const QString& owner) {
    Entry* b = table_.Look(path);
    if (b->node.IsNull()) {
      // Needed on this path only: replaying a kBase step looks at the entry by itself.
      tape_.Look(b);
      tape_.Error(u"The data type '"_qs + owner + u"' refers to the unknown base type '"_qs + path + u"'."_qs);
      return {};
    }
    // Made now, on the thread that makes the definition, so the replay only has to copy it.
    table_.BaseText(b);
    tape_.Add(Step::kBase, b);
    return b->name;
  }

  // Adds a look but no kBase step: the C type is spelled with the platform name, so this use
  // doesn't put the base type on the list.
  QString PlatformOf(const QString& basePath, const QString& owner) {
    Entry* b = table_.Look(basePath);
    tape_.Look(b);
    if (b->node.IsNull()) {
      tape_.Error(u"The data type '"_qs + owner + u"' refers to the unknown base type '"_qs + basePath + u"'."_qs);
      return {};
    }
    return PlatformTypeFor(b->node.ChildText("BASE-TYPE-SIZE").toInt(), b->node.ChildText("BASE-TYPE-ENCODING"));
  }

  Table& table_;
  Tape& tape_;
};

}  // namespace

// The hashes hold plain pointers and the vectors own the objects. As each object is allocated
// separately, its address stays the same while the containers grow, and callers may keep the
// pointer as long as the table exists.
struct Table::Shard {
  std::mutex lock;
  QHash<QString, Entry*> entries;
  QHash<QString, ElementEntry*> elements;
  std::vector<std::unique_ptr<Entry>> ownedEntries;
  std::vector<std::unique_ptr<ElementEntry>> ownedElements;
};

Table::Table(const ConsoleWorkspace& ws) : ws_(ws), shards_(new Shard[kShards]) {}

Table::~Table() = default;

// A path gives the same shard throughout a run, which is what makes one lock enough to protect its
// entry.
Table::Shard& Table::ShardOf(const QString& path) const { return shards_[qHash(path) % kShards]; }

namespace {

// The entry of the path in `byPath`, made (and kept in `owned`) when there is none; the caller
// holds the shard's lock.
template <class T>
T* EntryAt(QHash<QString, T*>& byPath, std::vector<std::unique_ptr<T>>& owned, const QString& path) {
  // The reference points into the hash, so nothing else may be inserted before it is set. A new
  // key starts out as null.
  T*& at = byPath[path];
  if (!at) {
    owned.push_back(std::make_unique<T>());
    at = owned.back().get();
    at->path = path;
  }
  return at;
}

}  // namespace

// Never returns null: an unknown path gets an entry whose node is null, and callers test that.
Entry* Table::Look(const QString& path) {
  Shard& s = ShardOf(path);
  Entry* e = nullptr;
  {
    const std::lock_guard lock(s.lock);
    e = EntryAt(s.entries, s.ownedEntries, path);
  }
  // Filled after the shard's lock is released, so a slow search doesn't hold up other paths of the
  // shard. Threads asking for the same path wait here until the entry is complete.
  std::call_once(e->found, [&] { Fill(e); });
  return e;
}

// The element at the path; a repeated definition is a part of it that joins the first by the
// object server's rule (split_parts.h): one that gives a child other content is a finding
// naming both files, made when the element is first looked at.
void Table::Fill(Entry* e) {
  const ModelNode n = ws_.Find(e->path);
  e->node = n;
  if (n.IsNull()) return;
  e->name = n.ShortName();
  const QString tag = n.Tag();
  VARIANT_BOOL application = VARIANT_FALSE;
  // If the call fails, both flags stay as they were and the type counts as neither kind.
  if (SUCCEEDED(IsApplicationDataTypeCategory(SubKindOfTag(mr::objsrv::kind::kDataType, tag), &application))) {
    e->application = application == VARIANT_TRUE;
    e->implementation = application == VARIANT_FALSE;
  }
  if (e->implementation && IsPlatformTypeName(e->name)) {
    const QString category = n.ChildText("CATEGORY");
    // The name alone is not enough: a structure called uint8 is still a type that has to be
    // written out.
    e->platform = category == u"VALUE"_qs || category == u"TYPE_REFERENCE"_qs;
  }
  for (const ModelNode& r : ws_.Repeats(e->path)) {
    // Equal content can't conflict, so the join is tried only for parts that differ.
    if (mr::objsrv::SamePartContent(*n.tree, n.node, *r.tree, r.node)) continue;
    const mr::objsrv::PartJoin j = mr::objsrv::JoinPart(*n.tree, n.node, *r.tree, r.node, mr::objsrv::ReleaseOfPart(*r.tree));
    if (j.verdict != mr::objsrv::PartJoin::kConflict) continue;
    e->conflict = u"'"_qs + e->path + u"' is defined differently in '"_qs + ws_.FileOf(n) + u"' and '"_qs + ws_.FileOf(r) + u"'."_qs;
    // One conflict is kept for an entry; further repeats are not compared.
    break;
  }
}

// Makes the element if needed but doesn't search the model for it; ElementNode does that on first
// demand.
ElementEntry* Table::Element(const QString& path) {
  Shard& s = ShardOf(path);
  const std::lock_guard lock(s.lock);
  return EntryAt(s.elements, s.ownedElements, path);
}

ElementEntry* Table::FoundElement(const QString& path) const {
  Shard& s = ShardOf(path);
  const std::lock_guard lock(s.lock);
  // Gives null for a path that Element was never asked for.
  return s.elements.value(path);
}

ModelNode Table::ElementNode(ElementEntry* element) {
  std::call_once(element->found, [&] { element->node = ws_.Find(element->path); });
  return element->node;
}

const TypeDefinition& Table::Definition(Entry* type) {
  // Making a definition must not ask for the same type's definition again, not even through other
  // types, since call_once would wait for itself. Dependencies are therefore recorded as steps and
  // followed later by Close and Ordered.
  std::call_once(type->defined, [&] {
    auto d = std::make_unique<TypeDefinition>();
    d->text = Definer(*this, d.get()).Define(*type);
    type->definition = std::move(d);
  });
  return *type->definition;
}

const QByteArray& Table::BaseText(Entry* base) {
  // The node is read without a test, so the caller checks first that the base type exists, as
  // BaseTypeName does.
  std::call_once(base->based, [&] {
    const ModelNode& b = base->node;
    Members o(2);
    o.Str("name", base->name);
    o.Int("size", b.ChildText("BASE-TYPE-SIZE").toInt());
    o.Str("encoding", b.ChildText("BASE-TYPE-ENCODING"));
    o.Str("nativeDeclaration", b.ChildText("NATIVE-DECLARATION"));
    base->baseText = o.Text();
  });
  return base->baseText;
}

// Makes the definitions of a type and of everything it reaches through kDefine steps, so that the
// replay finds them ready. Threads may walk the same types at once, because Definition makes each
// of them just once.
void Table::Close(Entry* type) {
  if (type->closed.load(std::memory_order_acquire)) return;
  // Every type met is made before any is marked: a type that reaches itself ends the walk.
  std::vector<Entry*> open{type};
  std::unordered_set<Entry*> met{type};
  while (!open.empty()) {
    Entry* t = open.back();
    open.pop_back();
    for (const Step& s : Definition(t).tape.steps) {
      if (s.kind != Step::kDefine) continue;
      auto* next = static_cast<Entry*>(s.target);
      // Closed types are skipped with all they reach. The set keeps a type from being queued
      // twice, for example when two structures point to each other.
      if (!next->closed.load(std::memory_order_acquire) && met.insert(next).second) open.push_back(next);
    }
  }
  // Another thread that reads this flag returns at once. Set inside the loop, it could let that
  // thread go on while dependencies were still being made.
  for (Entry* t : met) t->closed.store(true, std::memory_order_release);
}

// A conflict is reported once, at the place where the replay first meets the element.
void Ordered::Look(Entry* e) {
  if (e->looked) return;
  e->looked = true;
  if (!e->conflict.isEmpty()) errors_ << e->conflict;
}

void Ordered::Define(Entry* type) {
  if (type->named) return;
  Look(type);
  // Set before the dependencies are taken, so that a structure with a pointer to itself comes back
  // here and returns instead of recursing for ever.
  type->named = true;
  if (type->platform) return;  // Platform_Types.h declares it
  const auto owner = cNameOwners_.constFind(type->name);
  // C has no packages: /A/Speed and /B/Speed would both be declared as Speed. The first one met
  // keeps the name, and the second is reported and not listed.
  if (owner != cNameOwners_.constEnd()) {
    errors_ << u"The data types '"_qs + (*owner)->path + u"' and '"_qs + type->path + u"' have the same C name '"_qs +
                   type->name + u"'."_qs;
    return;
  }
  cNameOwners_.insert(type->name, type);
  Apply(table_.Definition(type).tape);  // dependencies first
  // Added after its tape is applied: for a structure S with an element of type T, the list holds T
  // and then S.
  types_.push_back(type);
}

void Ordered::Apply(const Tape& tape) {
  // An index and not a range loop, because a kUse step can skip the steps after it.
  for (std::size_t i = 0; i < tape.steps.size(); ++i) {
    const Step& s = tape.steps[i];
    auto* e = static_cast<Entry*>(s.target);
    switch (s.kind) {
      case Step::kLook:
        Look(e);
        break;
      case Step::kError:
        errors_ << tape.errors[s.index];
        break;
      case Step::kDefine:
        Define(e);
        break;
      case Step::kBase:
        Look(e);
        if (!e->listedBase) {
          e->listedBase = true;
          baseTypes_.Next() += table_.BaseText(e);
        }
        break;
      case Step::kInterface:
        Look(e);
        // An unknown path has an entry too, but no node to describe, so it is looked at and not
        // listed.
        if (!e->node.IsNull() && !e->listedInterface) {
          e->listedInterface = true;
          interfaces_.push_back(e);
        }
        break;
      case Step::kQueued:
        // Takes effect only if it is replayed before the element's first use, because the text is
        // settled there.
        static_cast<ElementEntry*>(s.target)->queued = true;
        break;
      case Step::kUse: {
        const UseOf& u = tape.uses[s.index];
        ElementEntry* element = u.element;
        if (element->used.load(std::memory_order_relaxed)) {
          // With steps at 2 and i at 5, i becomes 7 and the loop goes on at 8, leaving out steps 6
          // and 7.
          i += u.steps;  // used before: its types were taken then
          break;
        }
        element->used.store(true, std::memory_order_relaxed);
        element->text = u.text;
        // The five characters are the word false, at the offset that Members::AppendTo reported. A
        // negative offset means there is no such value to change.
        if (u.queuedAt >= 0 && element->queued) element->text.replace(u.queuedAt, 5, "true");
        break;
      }
    }
  }
}

QByteArray Ordered::TypesText() const {
  Items types(1);
  for (Entry* t : types_) types.Next() += table_.Definition(t).text;
  return types.Text();
}

// An empty path gives an empty name and no step. An unknown path still gives a usable name, its
// last segment, while the replay leaves the interface off the list.
QString InterfaceName(Table& table, Tape& tape, const QString& path) {
  if (path.isEmpty()) return {};
  Entry* e = table.Look(path);
  tape.Add(Step::kInterface, e);
  return e->node.IsNull() ? LastSegmentOf(path) : e->name;
}

}  // namespace sysinfo
