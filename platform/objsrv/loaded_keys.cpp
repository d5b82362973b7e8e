// The keys of the elements read from files and the path states they are derived from.
#include "platform/objsrv/loaded_keys.h"

#include <algorithm>
#include <string>

#include <QByteArray>

#include "platform/objsrv/model_store_shared.h"

namespace mr::objsrv {

using namespace store_detail;

namespace {
// The derived key is HashKey of "<file name>\n<parent path>/<name>\n<tag>#<occurrence>"; the
// two hashes run over the text in order, so they continue from those of its head ("<file
// name>\n<parent path>", the parent's PathState) without building the text.
Uuid128 FinishDerivedKey(const LoadedKeys::PathState& parent, std::string_view name, std::string_view tag,
                         std::uint32_t occurrence) {
  char buf[16];
  std::uint64_t a = parent.key1, b = parent.key2;
  for (std::string_view part : {std::string_view("/"), name, std::string_view("\n"), tag, std::string_view("#"),
                                Decimal(occurrence, buf)})
    FnvLanes(part, a, b);
  return {Mix(a), Mix(b ^ 0x9E3779B97F4A7C15ull)};
}
}  // namespace

LoadedKeys::PathState LoadedKeys::FileState(std::uint32_t doc) const { return FileStateOf(s.docs[doc].path); }

LoadedKeys::PathState LoadedKeys::FileStateOf(const QString& file) {
  const qsizetype slash = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
  const QByteArray head = file.mid(slash + 1).toUtf8() + '\n';
  const std::string_view h(head.constData(), static_cast<std::size_t>(head.size()));
  return {kFnvBasis, Fnv(h), Fnv(h, kKeySeed2)};
}

LoadedKeys::PathState LoadedKeys::PathStateOf(std::uint32_t doc, std::uint32_t e) {
  if (load_.doc == doc) {
    if (e == 0 || e == kNoElem) return load_.file;
    if (e >= load_.base && e - load_.base < load_.paths.size()) return load_.paths[e - load_.base];
    if (auto it = load_.foreign.find(e); it != load_.foreign.end()) return it->second;
  }
  PathState st = load_.doc == doc ? load_.file : FileState(doc);
  if (e != 0 && e != kNoElem) {
    const std::string path = m_.PathUtf8(e);
    st.path = Fnv(path, st.path);
    st.key1 = Fnv(path, st.key1);
    st.key2 = Fnv(path, st.key2);
    if (load_.doc == doc) load_.foreign.try_emplace(e, st);
  }
  return st;
}

Uuid128 LoadedKeys::DerivedKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent,
                               std::uint32_t occurrence) {
  const xml::DocTree& t = m_.Tree(doc);
  xml::NodeId sn = t.FirstChildElement(node, TagShortName());
  std::string scratch;
  const std::string_view name = sn != xml::kNoNode ? TrimmedText(t, sn, &scratch) : std::string_view();
  return FinishDerivedKey(PathStateOf(doc, nsParent), name, t.TagName(node), occurrence);
}

Uuid128 LoadedKeys::LoadedKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent) {
  std::string scratch;
  std::string_view name;
  if (node != xml::kNoNode)
    if (xml::NodeId sn = m_.Tree(doc).FirstChildElement(node, TagShortName()); sn != xml::kNoNode)
      name = TrimmedText(m_.Tree(doc), sn, &scratch);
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

LoadedKeys::KeyGuess LoadedKeys::GuessKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent,
                                          std::string_view name) {
  // As KeyFor works it out while loading, without counting the occurrence.
  KeyGuess g;
  if (!m_.loading || node == xml::kNoNode) return g;
  const xml::DocTree& t = m_.Tree(doc);
  const std::string_view tag = t.TagName(node);
  g.made = true;
  g.nsParent = nsParent;
  g.group = OccurrenceGroup(nsParent, tag, name);
  if (auto it = occurrences_.find(g.group); it != occurrences_.end()) g.occurrence = it->second;
  if (UuidKey(t, node, &g.key)) return g;
  g.derived = true;
  g.key = FinishDerivedKey(PathStateOf(doc, nsParent), name, tag, g.occurrence);
  return g;
}

Uuid128 LoadedKeys::KeyFor(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::string_view name,
                           const KeyGuess* guess) {
  const xml::DocTree& t = m_.Tree(doc);
  if (guess && !(guess->made && guess->nsParent == nsParent)) guess = nullptr;
  // Every element read counts in its group (same parent, tag and name in this file), so the
  // count of an element is the number of its group's elements before it in the file.
  std::uint32_t occurrence = 0;
  if (m_.loading && node != xml::kNoNode)
    occurrence = occurrences_[guess ? guess->group : OccurrenceGroup(nsParent, t.TagName(node), name)]++;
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

Uuid128 LoadedKeys::LoadKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::string_view name,
                            std::uint32_t occurrence, const KnownKey& known) {
  const xml::DocTree& t = m_.Tree(doc);
  Uuid128 k;
  if (known.uuid) {
    k = known.uuidKey;
    if (!s.sharedUuids.count(k)) {
      KeyIndex::Hit hit;
      if (!s.byKey.Find(k, &hit)) return k;
      if (m_.loading) {
        // Two elements read share it: neither keeps it. The one before changes to its derived
        // key (while the load that found the clash runs, before anyone holds that key).
        s.sharedUuids.emplace(k, 1);
        const std::uint32_t other = hit.value;
        const Elem o = m_.E(other);
        const xml::DocTree& ot = m_.Tree(o.doc);
        std::uint32_t before = 0;
        for (std::uint32_t x = s.elems[o.nsParent].firstChild; x != kNoElem; x = s.elems[x].next) {
          const Elem& y = s.elems[x];
          if (x < other && y.doc == o.doc && ot.TagName(y.node) == ot.TagName(o.node) && m_.NameView(x) == m_.NameView(other))
            ++before;
        }
        Rekey(other, DerivedKey(o.doc, o.node, o.nsParent, before));
      }
    }
  }
  if (!m_.loading || node == xml::kNoNode) return m_.NewKey();
  const std::string_view tag = t.TagName(node);
  const PathState parent = known.derived ? PathState{} : PathStateOf(doc, nsParent);
  k = known.derived ? known.derivedKey : FinishDerivedKey(parent, name, tag, occurrence);
  if (!s.byKey.contains(k)) return k;
  const PathState before = known.derived ? PathStateOf(doc, nsParent) : parent;
  do k = FinishDerivedKey(before, name, tag, ++occurrence + 0x10000u);
  while (s.byKey.contains(k));
  return k;
}

void LoadedKeys::Rekey(std::uint32_t e, const Uuid128& key) {
  m_.KeyErase(m_.E(e).key);
  m_.E(e).key = key;
  m_.KeyPut(key, e);
  if (std::uint32_t d = m_.E(e).detail; d != kNoElem) {
    Uuid128 dk = FacetKey(key, m_.E(d).kind);
    if (s.byKey.contains(dk)) dk = m_.NewKey();
    m_.KeyErase(m_.E(d).key);
    m_.E(d).key = dk;
    m_.KeyPut(dk, d);
  }
}


// ---- the document a load indexes

void LoadedKeys::BeginDocument(std::uint32_t doc, std::uint32_t base, std::size_t elements, std::size_t facets,
                               bool keysPlanned) {
  occurrences_.ClearKeepingRoom();  // its room kept from document to document
  if (!keysPlanned) occurrences_.reserve(elements);
  load_.doc = doc;
  load_.base = base;
  load_.file = FileState(doc);
  load_.paths.clear();
  load_.paths.reserve(elements + facets);
  load_.foreign.ClearKeepingRoom();
}

void LoadedKeys::FreeLoadScratch() {
  load_.paths = {};
  load_.foreign = {};
  occurrences_ = {};
}

}  // namespace mr::objsrv
