#pragma once
// The hashes, tag names and text helpers that the element records and the index share.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/objsrv/model_impl.h"
#include "platform/xml/arschema.h"

namespace mr::objsrv::store_detail {

inline const xml::NameId& TagShortName() {
  static const xml::NameId n = N("SHORT-NAME");
  return n;
}
inline const xml::NameId& AttrDest() {
  static const xml::NameId n = N("DEST");
  return n;
}
inline const xml::NameId& AttrUuid() {
  static const xml::NameId n = N("UUID");
  return n;
}
inline std::uint64_t Mix(std::uint64_t h) {
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  h *= 0xc4ceb9fe1a85ec53ull;
  h ^= h >> 33;
  return h;
}
inline constexpr std::uint64_t kFnvPrime = 0x100000001b3ull;
inline std::uint64_t Fnv(std::string_view s, std::uint64_t h = 0xcbf29ce484222325ull) {
  for (unsigned char c : s) {
    h ^= c;
    h *= kFnvPrime;
  }
  return h;
}
// Fnv(s, h) into each h at once: one pass over the bytes, the lanes' multiplications side by
// side instead of each waiting on the one before.
template <class... Lanes>
void FnvLanes(std::string_view s, Lanes&... h) {
  for (const unsigned char c : s) ((h = (h ^ c) * kFnvPrime), ...);
}
inline std::string_view Trim(std::string_view s) {
  // Most texts (names, paths, values) begin and end with other than blanks: a load trims
  // millions of them.
  if (s.empty() || (static_cast<unsigned char>(s.front()) > ' ' && static_cast<unsigned char>(s.back()) > ' ')) return s;
  while (!s.empty() && (s.front() == ' ' || s.front() == '\n' || s.front() == '\t' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\n' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}
inline constexpr std::uint64_t kFnvBasis = 0xcbf29ce484222325ull;
inline constexpr std::uint64_t kKeySeed2 = 0x84222325cbf29ce4ull;
// An element's character content, trimmed; a view into the tree when it is one text node (the
// usual case), else joined into scratch.
inline std::string_view TrimmedText(const xml::DocTree& t, xml::NodeId n, std::string* scratch) {
  const xml::NodeId c = t.FirstChild(n);
  if (c == xml::kNoNode) return {};
  if (t.NextSibling(c) == xml::kNoNode) {
    const xml::NodeKind k = t.Kind(c);
    if (k == xml::NodeKind::Text || k == xml::NodeKind::CData) return Trim(t.NodeText(c));
    if (k == xml::NodeKind::Element) return {};
  }
  *scratch = t.ElementText(n);
  return Trim(*scratch);
}
// The AUTOSAR path that reference element n names, joined into scratch where it is not its text
// as it stands (see xml::arschema::RelativeReferencePath).
inline std::string_view ReferencePath(const xml::DocTree& t, xml::NodeId n, std::string* scratch) {
  const std::string_view text = TrimmedText(t, n, scratch);
  if (text.empty() || text.front() == '/') return text;
  return xml::arschema::RelativeReferencePath(t, n, text, scratch);
}
inline std::uint64_t NodeKey(std::uint32_t doc, xml::NodeId node) { return (static_cast<std::uint64_t>(doc) << 32) | node; }
// NameHash of a parent (or a kind) and a name, from the Fnv of the name.
inline std::uint64_t NamedHash(std::uint32_t parent, std::uint64_t nameFnv) {
  return Mix(nameFnv ^ (static_cast<std::uint64_t>(parent) * 0x9E3779B97F4A7C15ull));
}
inline std::uint32_t KindNameKey(int kind) { return 0x80000000u | static_cast<std::uint32_t>(kind); }
// How many items ahead a load asks for the index slots an item will visit: enough to cover
// the time memory takes to answer, few enough that the slots are still cached when used.
inline constexpr std::size_t kPrefetchAhead = 8;
inline Uuid128 HashKey(std::string_view text) {
  return {Mix(Fnv(text)), Mix(Fnv(text, kKeySeed2) ^ 0x9E3779B97F4A7C15ull)};
}
// A detail object's key follows from its owner's.
inline Uuid128 FacetKey(const Uuid128& owner, int kind) {
  return {owner.hi ^ 0x5DE7A11F0ACE7000ull, owner.lo ^ (0x00000000D3A1100Full + static_cast<std::uint64_t>(kind))};
}
inline std::string_view Decimal(std::uint32_t v, char (&buf)[16]) {
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string_view(buf, static_cast<std::size_t>(end - buf));
}
// The key of the UUID attribute of an element, when it has one that is not blank.
inline bool UuidKey(const xml::DocTree& t, xml::NodeId node, Uuid128* k) {
  bool has = false;
  const std::string_view uuid = t.Attribute(node, AttrUuid(), &has);
  if (!has || Trim(uuid).empty()) return false;
  if (!Model::Impl::ParseUuidText(uuid, k)) *k = HashKey(Trim(uuid));  // a UUID in a form of its own
  return true;
}

}  // namespace mr::objsrv::store_detail
