// Element records, their identity (keys), names and paths of a model; the index is in
// model_index.cpp, the references in reference_resolver.cpp.
#include <QRandomGenerator>

#include <array>
#include <charconv>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "platform/com/for_pieces.h"
#include "platform/objsrv/key_text.h"
#include "platform/objsrv/model_store_shared.h"
#include "platform/objsrv/roles.h"

namespace mr::objsrv {

using namespace store_detail;

Model::Impl::Impl(Model* owner) : self(owner) {
  rng.seed((static_cast<std::uint64_t>(QRandomGenerator::system()->generate()) << 32) ^
           QRandomGenerator::system()->generate());
  s.elems.resize(1);  // the root
  s.elems[0].flags = 0;
  s.byKind.resize(kind::kIdLimit);
  s.settings = std::make_shared<xml::DocTree>();
}

void Model::Impl::SaveFragments(std::uint32_t e) {
  if (InChangeSet()) Log().SaveFragments(s, e);
}

// ---- identity

Uuid128 Model::Impl::NewKey() {
  for (;;) {
    Uuid128 k{rng(), rng()};
    k.hi = (k.hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    k.lo = (k.lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant
    if (!s.byKey.contains(k)) return k;
  }
}

bool Model::Impl::ParseUuidText(std::string_view text, Uuid128* out) {
  text = Trim(text);
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  if (text.size() != 36) return false;
  return ParseUuidDigits(text.data(), out);
}

namespace {
// The derived key is HashKey of "<file name>\n<parent path>/<name>\n<tag>#<occurrence>"; the
// two hashes run over the text in order, so they continue from those of its head ("<file
// name>\n<parent path>", the parent's PathState) without building the text.
Uuid128 FinishDerivedKey(const Model::Impl::PathState& parent, std::string_view name, std::string_view tag,
                         std::uint32_t occurrence) {
  char buf[16];
  std::uint64_t a = parent.key1, b = parent.key2;
  for (std::string_view part : {std::string_view("/"), name, std::string_view("\n"), tag, std::string_view("#"),
                                Decimal(occurrence, buf)}) {
    a = Fnv(part, a);
    b = Fnv(part, b);
  }
  return {Mix(a), Mix(b ^ 0x9E3779B97F4A7C15ull)};
}
}  // namespace

Model::Impl::PathState Model::Impl::FileState(std::uint32_t doc) const { return FileStateOf(s.docs[doc].path); }

Model::Impl::PathState Model::Impl::FileStateOf(const QString& file) {
  const qsizetype slash = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
  const QByteArray head = file.mid(slash + 1).toUtf8() + '\n';
  const std::string_view h(head.constData(), static_cast<std::size_t>(head.size()));
  return {kFnvBasis, Fnv(h), Fnv(h, kKeySeed2)};
}

Model::Impl::PathState Model::Impl::PathStateOf(std::uint32_t doc, std::uint32_t e) {
  if (load.doc == doc) {
    if (e == 0 || e == kNoElem) return load.file;
    if (e >= load.base && e - load.base < load.paths.size()) return load.paths[e - load.base];
    if (auto it = load.foreign.find(e); it != load.foreign.end()) return it->second;
  }
  PathState st = load.doc == doc ? load.file : FileState(doc);
  if (e != 0 && e != kNoElem) {
    const std::string path = PathUtf8(e);
    st.path = Fnv(path, st.path);
    st.key1 = Fnv(path, st.key1);
    st.key2 = Fnv(path, st.key2);
    if (load.doc == doc) load.foreign.try_emplace(e, st);
  }
  return st;
}

Uuid128 Model::Impl::DerivedKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent,
                                std::uint32_t occurrence) {
  const xml::DocTree& t = Tree(doc);
  xml::NodeId sn = t.FirstChildElement(node, TagShortName());
  std::string scratch;
  const std::string_view name = sn != xml::kNoNode ? TrimmedText(t, sn, &scratch) : std::string_view();
  return FinishDerivedKey(PathStateOf(doc, nsParent), name, t.TagName(node), occurrence);
}

Uuid128 Model::Impl::LoadedKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent) {
  std::string scratch;
  std::string_view name;
  if (node != xml::kNoNode)
    if (xml::NodeId sn = Tree(doc).FirstChildElement(node, TagShortName()); sn != xml::kNoNode)
      name = TrimmedText(Tree(doc), sn, &scratch);
  return KeyFor(doc, node, nsParent, name);
}

namespace {
// The occurrence group of an element read: same parent, tag and name in its file.
std::uint64_t OccurrenceGroup(std::uint32_t nsParent, std::string_view tag, std::string_view name) {
  char buf[16];
  std::uint64_t id = Fnv(Decimal(nsParent, buf));
  for (std::string_view part : {std::string_view("\n"), tag, std::string_view("\n"), name}) id = Fnv(part, id);
  return id;
}
}  // namespace

Model::Impl::KeyGuess Model::Impl::GuessKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent,
                                            std::string_view name) {
  // As KeyFor works it out while loading, without counting the occurrence.
  KeyGuess g;
  if (!loading || node == xml::kNoNode) return g;
  const xml::DocTree& t = Tree(doc);
  const std::string_view tag = t.TagName(node);
  g.made = true;
  g.nsParent = nsParent;
  g.group = OccurrenceGroup(nsParent, tag, name);
  if (auto it = loadOccurrences.find(g.group); it != loadOccurrences.end()) g.occurrence = it->second;
  if (UuidKey(t, node, &g.key)) return g;
  g.derived = true;
  g.key = FinishDerivedKey(PathStateOf(doc, nsParent), name, tag, g.occurrence);
  return g;
}

Uuid128 Model::Impl::KeyFor(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::string_view name,
                            const KeyGuess* guess) {
  const xml::DocTree& t = Tree(doc);
  if (guess && !(guess->made && guess->nsParent == nsParent)) guess = nullptr;
  // Every element read counts in its group (same parent, tag and name in this file), so the
  // count of an element is the number of its group's elements before it in the file.
  std::uint32_t occurrence = 0;
  if (loading && node != xml::kNoNode)
    occurrence = loadOccurrences[guess ? guess->group : OccurrenceGroup(nsParent, t.TagName(node), name)]++;
  KnownKey known;
  if (node != xml::kNoNode) {
    known.uuid = guess ? !guess->derived : UuidKey(t, node, &known.uuidKey);
    if (guess && known.uuid) known.uuidKey = guess->key;
  }
  if (guess && guess->derived && guess->occurrence == occurrence) {
    known.derived = true;
    known.derivedKey = guess->key;
  }
  return LoadKey(doc, node, nsParent, name, occurrence, known);
}

Uuid128 Model::Impl::LoadKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::string_view name,
                             std::uint32_t occurrence, const KnownKey& known) {
  const xml::DocTree& t = Tree(doc);
  Uuid128 k;
  if (known.uuid) {
    k = known.uuidKey;
    if (!s.sharedUuids.count(k)) {
      KeyIndex::Hit hit;
      if (!s.byKey.Find(k, &hit)) return k;
      if (loading) {
        // Two elements read share it: neither keeps it. The one before changes to its derived
        // key (while the load that found the clash runs, before anyone holds that key).
        s.sharedUuids.emplace(k, 1);
        const std::uint32_t other = hit.value;
        const Elem o = E(other);
        const xml::DocTree& ot = Tree(o.doc);
        std::uint32_t before = 0;
        for (std::uint32_t x = s.elems[o.nsParent].firstChild; x != kNoElem; x = s.elems[x].next) {
          const Elem& y = s.elems[x];
          if (x < other && y.doc == o.doc && ot.TagName(y.node) == ot.TagName(o.node) && NameView(x) == NameView(other))
            ++before;
        }
        Rekey(other, DerivedKey(o.doc, o.node, o.nsParent, before));
      }
    }
  }
  if (!loading || node == xml::kNoNode) return NewKey();
  const std::string_view tag = t.TagName(node);
  const PathState parent = known.derived ? PathState{} : PathStateOf(doc, nsParent);
  k = known.derived ? known.derivedKey : FinishDerivedKey(parent, name, tag, occurrence);
  if (!s.byKey.contains(k)) return k;
  const PathState before = known.derived ? PathStateOf(doc, nsParent) : parent;
  do k = FinishDerivedKey(before, name, tag, ++occurrence + 0x10000u);
  while (s.byKey.contains(k));
  return k;
}

void Model::Impl::Rekey(std::uint32_t e, const Uuid128& key) {
  KeyErase(E(e).key);
  E(e).key = key;
  KeyPut(key, e);
  if (std::uint32_t d = E(e).detail; d != kNoElem) {
    Uuid128 dk = FacetKey(key, E(d).kind);
    if (s.byKey.contains(dk)) dk = NewKey();
    KeyErase(E(d).key);
    E(d).key = dk;
    KeyPut(dk, d);
  }
}

QString Model::Impl::KeyText(const Uuid128& k) {
  char buf[39];
  static const char* hex = "0123456789ABCDEF";
  auto put = [&](int& pos, std::uint64_t v, int digits) {
    for (int i = digits - 1; i >= 0; --i) buf[pos++] = hex[(v >> (i * 4)) & 0xF];
  };
  int p = 0;
  buf[p++] = '{';
  put(p, k.hi >> 32, 8);
  buf[p++] = '-';
  put(p, (k.hi >> 16) & 0xFFFF, 4);
  buf[p++] = '-';
  put(p, k.hi & 0xFFFF, 4);
  buf[p++] = '-';
  put(p, k.lo >> 48, 4);
  buf[p++] = '-';
  put(p, k.lo & 0xFFFFFFFFFFFFull, 12);
  buf[p++] = '}';
  return QString::fromLatin1(buf, p);
}

IdentityRecord Model::Impl::Record(std::uint32_t e) const {
  const Uuid128& k = E(e).key;
  return {static_cast<std::int32_t>(k.hi >> 32), static_cast<std::int32_t>(k.hi & 0xFFFFFFFFu),
          static_cast<std::int32_t>(k.lo >> 32), static_cast<std::int32_t>(k.lo & 0xFFFFFFFFu),
          self->ModelIndex()};
}

// ---- names and paths

std::string_view Model::Impl::NameView(std::uint32_t e) const {
  const Elem& x = E(e);
  if (x.nameNode == xml::kNoNode) return {};
  const xml::DocTree& t = Tree(x.doc);
  xml::NodeId c = t.FirstChild(x.nameNode);
  if (c == xml::kNoNode) return {};
  return Trim(t.NodeText(c));
}

QString Model::Impl::Name(std::uint32_t e) const {
  if (E(e).flags & kFacet) return Name(E(e).nsParent);
  return QString::fromUtf8(NameView(e));
}

std::uint64_t Model::Impl::NameHash(std::uint32_t parent, std::string_view name) {
  return NamedHash(parent, Fnv(name));
}

std::uint64_t Model::Impl::PathHash(std::string_view path) { return Mix(Fnv(path)); }

std::string Model::Impl::PathUtf8(std::uint32_t e) const {
  if (E(e).flags & kFacet) e = E(e).nsParent;
  std::vector<std::string_view> parts;
  for (std::uint32_t p = e; p != 0 && p != kNoElem; p = E(p).nsParent) parts.push_back(NameView(p));
  std::string out;
  for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
    out += '/';
    out += *it;
  }
  return out;
}

bool Model::Impl::PathIs(std::uint32_t e, std::string_view path) const {
  if (E(e).flags & kFacet) e = E(e).nsParent;
  std::size_t end = path.size();
  for (std::uint32_t p = e; p != 0 && p != kNoElem; p = E(p).nsParent) {
    const std::string_view name = NameView(p);
    if (end < name.size() + 1 || path.substr(end - name.size(), name.size()) != name) return false;
    end -= name.size() + 1;
    if (path[end] != '/') return false;
  }
  return end == 0;
}

std::uint32_t Model::Impl::FindChild(std::uint32_t nsParent, std::string_view name, int kind) const {
  std::uint32_t best = kNoElem;
  s.byName.ForEach(NameHash(nsParent, name), [&](std::uint32_t e) {
    const Elem& x = E(e);
    if (!(x.flags & kAlive) || x.nsParent != nsParent) return;
    if (kind >= 0 && x.kind != kind) return;
    if (NameView(e) != name) return;
    if (best == kNoElem || e < best) best = e;  // the first loaded of duplicates
  });
  return best;
}

std::uint32_t Model::Impl::FindPath(std::string_view path) const {
  path = Trim(path);
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) return kNoElem;
  std::uint32_t cur = 0;
  while (!path.empty()) {
    std::size_t slash = path.find('/');
    std::string_view seg = path.substr(0, slash);
    if (seg.empty()) return kNoElem;
    cur = FindChild(cur, seg);
    if (cur == kNoElem) return kNoElem;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return cur;
}

std::uint32_t Model::Impl::ModelParent(std::uint32_t e) const {
  const Elem& x = E(e);
  if (x.flags & kFacet) return x.nsParent;
  std::uint32_t p = x.nsParent;
  while (p != 0 && p != kNoElem && (E(p).flags & kTransparent)) p = E(p).nsParent;
  if (p == 0 || p == kNoElem) return 0;
  if (x.kind != kind::kPackage && E(p).kind == kind::kPackage) return 0;
  return p;
}

std::uint32_t Model::Impl::ContainingPackage(std::uint32_t e) const {
  for (std::uint32_t p = E(e).nsParent; p != 0 && p != kNoElem; p = E(p).nsParent)
    if (E(p).kind == kind::kPackage) return p;
  return 0;
}

bool Model::Impl::IsTopLevel(std::uint32_t e) const {
  const Elem& x = E(e);
  if (x.flags & kFacet) return false;
  if (x.kind == kind::kPackage) return true;
  std::uint32_t p = x.nsParent;
  return p == 0 || E(p).kind == kind::kPackage;
}

std::uint32_t Model::Impl::TopLevelOwner(std::uint32_t e) const {
  std::uint32_t cur = e;
  while (cur != 0 && !IsTopLevel(cur)) cur = E(cur).nsParent;
  return cur;
}

void Model::Impl::Subtree(std::uint32_t e, std::vector<std::uint32_t>* out) const {
  std::vector<std::uint32_t> stack{e};
  while (!stack.empty()) {
    std::uint32_t x = stack.back();
    stack.pop_back();
    out->push_back(x);
    std::size_t mark = stack.size();
    if (E(x).detail != kNoElem) stack.push_back(E(x).detail);
    for (std::uint32_t c = E(x).firstChild; c != kNoElem; c = E(c).next) stack.push_back(c);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

void Model::Impl::ModelChildren(std::uint32_t e, int kind, std::vector<std::uint32_t>* out) const {
  for (std::uint32_t c = E(e).firstChild; c != kNoElem; c = E(c).next) {
    if (E(c).flags & kTransparent) {
      ModelChildren(c, kind, out);
      continue;
    }
    if (kind < 0 || E(c).kind == kind) out->push_back(c);
  }
  if (kind >= 0 && E(e).detail != kNoElem && E(E(e).detail).kind == kind) out->push_back(E(e).detail);
}

// The tables a load into an empty model leaves to its end, filled on several threads: the
// chains of a kind and name (in the order the elements were made, as NameIndexAdd makes them)
// and the references by node. Nothing of the load looks them up before.
void Model::Impl::FillLoadedTables(std::size_t named) {
  // A part for each thread; small loads fill on this one.
  const std::size_t parts = fillParts ? fillParts : s.elems.size() < 16384 ? 1 : std::max(1u, com::UsableCpuCount());
  const auto run = [](std::size_t count, const auto& fn) {
    com::ForPieces(count, 1, [&](std::size_t from, std::size_t to) {
      for (std::size_t p = from; p < to; ++p) fn(p);
    });
  };
  s.byKindName.FillInParts(
      s.elems.size(), named, parts,
      [this](std::size_t e, std::uint64_t* k) {
        const Elem& x = s.elems[e];
        if (e == 0 || x.nameNode == xml::kNoNode) return false;
        *k = NamedHash(KindNameKey(x.kind), Fnv(NameView(static_cast<std::uint32_t>(e))));
        return true;
      },
      [this](std::size_t i, std::pair<std::uint32_t, std::uint32_t>& chain, bool fresh) {
        const auto e = static_cast<std::uint32_t>(i);
        if (fresh) {
          chain = {e, e};
          return;
        }
        s.elems[chain.second].knNext = e;
        s.elems[e].knPrev = chain.second;
        chain.second = e;
      },
      run);
  s.refByNode.FillInParts(
      s.refs.size(), s.refs.size(), parts,
      [this](std::size_t r, std::uint64_t* k) {
        const RefRec& x = s.refs[r];
        if (!x.alive) return false;
        *k = NodeKey(x.doc, x.node);
        return true;
      },
      [](std::size_t r, std::uint32_t& at, bool) { at = static_cast<std::uint32_t>(r); }, run);
}

}  // namespace mr::objsrv
