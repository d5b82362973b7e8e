// Element records, their identity (keys), names and paths of a model; the index is in
// model_index.cpp, the keys of the elements read in loaded_keys.cpp, the indexing step in
// model_indexer.cpp, the references in reference_resolver.cpp.
#include <QRandomGenerator>

#include <array>
#include <charconv>
#include <optional>
#include <type_traits>
#include <unordered_map>

#include "platform/objsrv/key_text.h"
#include "platform/objsrv/model_store_shared.h"
#include "platform/objsrv/roles.h"

namespace mr::objsrv {

using namespace store_detail;

Model::Impl::Impl(Model* owner) : self(owner) {
  // Two 32-bit draws fill the high and low halves of the seed. NewKey draws from this generator,
  // so models with equal seeds would produce the same keys.
  rng.seed((static_cast<std::uint64_t>(QRandomGenerator::system()->generate()) << 32) ^
           QRandomGenerator::system()->generate());
  // With slot 0 taken by the root, real elements start at 1, and a parent of 0 means the model
  // itself. The root is not flagged alive, so FindChild cannot return it.
  s.elems.resize(1);  // the root
  s.elems[0].flags = 0;
  s.byKind.resize(kind::kIdLimit);
  // The settings exist from the start as a tree without a root, so readers follow the pointer
  // untested and only check for the root.
  s.settings = std::make_shared<xml::DocTree>();
}

void Model::Impl::SaveFragments(std::uint32_t e) {
  if (InChangeSet()) Log().SaveFragments(s, e);
}

// ---- identity

Uuid128 Model::Impl::NewKey() {
  // The key is only tested against those in use, not reserved: the caller has to enter it in
  // byKey.
  for (;;) {
    Uuid128 k{rng(), rng()};
    // Bits 12 to 15 become 4, so the third group of the text starts with 4: ABCD turns into 4BCD.
    k.hi = (k.hi & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
    k.lo = (k.lo & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;  // variant
    if (!s.byKey.contains(k)) return k;
  }
}

bool Model::Impl::ParseUuidText(std::string_view text, Uuid128* out) {
  text = Trim(text);
  if (text.size() == 38 && text.front() == '{' && text.back() == '}') text = text.substr(1, 36);
  // ParseUuidChars gets a pointer without a length, so the size has to be checked here.
  if (text.size() != 36) return false;
  return ParseUuidChars(text.data(), out);
}

QString Model::Impl::KeyText(const Uuid128& k) {
  // The text takes 38 characters: 32 digits, four dashes and two braces. The length is passed on,
  // so no terminator is written.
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
  // The casts keep the bits, so a part with its top bit set shows as a negative number.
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
  // The view points into the document's tree: copy it before changing the name.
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
    // The extra 1 is for the slash before the name; without it, end could wrap below zero. For
    // /A/BC, end goes from 5 to 2 after BC and to 0 after A.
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
    // Matches are compared by index, so the result does not depend on the order in which the name
    // index visits them.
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
    // An empty segment, as in A//B, finds nothing, while one trailing slash is accepted: A/ leaves
    // nothing after A and ends the loop.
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
  // A package is not reported as the parent of an element that is no package; ContainingPackage
  // gives it instead.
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
  // A facet is not top level itself, so TopLevelOwner climbs from it to its owner.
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
    // Reversed, so that the stack gives them in order: detail D and children A, B are pushed as D,
    // A, B, turned to B, A, D and popped as D, A, B, each followed by its own subtree.
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

void Model::Impl::ModelChildren(std::uint32_t e, int kind, std::vector<std::uint32_t>* out) const {
  for (std::uint32_t c = E(e).firstChild; c != kNoElem; c = E(c).next) {
    // A transparent child is not listed; its own children take its place in the order.
    if (E(c).flags & kTransparent) {
      ModelChildren(c, kind, out);
      continue;
    }
    if (kind < 0 || E(c).kind == kind) out->push_back(c);
  }
  // The facet is added only when its kind is asked for; a call for any kind leaves it out.
  if (kind >= 0 && E(e).detail != kNoElem && E(E(e).detail).kind == kind) out->push_back(E(e).detail);
}

}  // namespace mr::objsrv
