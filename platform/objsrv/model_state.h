#pragma once
// The store of a Model: its element and reference records over the documents' trees, the
// documents, and the indexes over the records. Not for callers outside platform/objsrv.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

#include "platform/objsrv/big_array.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/key_text.h"
#include "platform/objsrv/model.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

// The interned name of a tag or attribute, and a string's UTF-8 bytes, for the model's files.
inline xml::NameId N(std::string_view s) { return xml::Names::Intern(s); }
inline std::string U8(const QString& s) { return s.toUtf8().toStdString(); }

enum ElemFlags : std::uint8_t {
  kAlive = 1,
  kTransparent = 2,  // in the path namespace, skipped as a parent (internal behaviours)
  kFacet = 4,        // a detail object over its owner's node (category or component kind)
  kReadOnly = 8,     // from a read-only document
};

struct Elem {
  Uuid128 key;
  std::uint32_t doc = 0;
  xml::NodeId node = xml::kNoNode;
  xml::NodeId nameNode = xml::kNoNode;  // its SHORT-NAME element
  std::int32_t kind = 0;
  std::int16_t subKind = -1;
  std::uint8_t flags = 0;
  std::uint32_t nsParent = kNoElem;
  std::uint32_t firstChild = kNoElem, lastChild = kNoElem, next = kNoElem, prev = kNoElem;
  std::uint32_t kindPos = 0;
  std::uint32_t firstReferrer = kNoElem;  // refs targeting it
  std::uint32_t firstOutRef = kNoElem;    // refs it owns
  std::uint32_t detail = kNoElem;         // its facet
  // The chain of the same kind and short name. While a load into an empty model leaves that
  // table to its end, the two hold the element's (kind, name) hash instead (LoadedKindNameHash),
  // so that the table's fill reads it beside the record and not from the name in the tree.
  std::uint32_t knPrev = kNoElem, knNext = kNoElem;
};

inline void SetLoadedKindNameHash(Elem& x, std::uint64_t hash) {
  x.knPrev = static_cast<std::uint32_t>(hash);
  x.knNext = static_cast<std::uint32_t>(hash >> 32);
}
inline std::uint64_t LoadedKindNameHash(const Elem& x) { return (std::uint64_t{x.knNext} << 32) | x.knPrev; }

// 40 bytes: a load holds one for every reference of the workspace.
struct RefRec {
  std::uint32_t owner = kNoElem;
  std::uint32_t doc : 31 = 0;
  std::uint32_t alive : 1 = 0;
  xml::NodeId node = xml::kNoNode;
  std::uint32_t target = kNoElem;  // kNoElem while unresolved
  std::uint32_t prevT = kNoElem, nextT = kNoElem;  // chain: target's referrers or unresolved bucket
  std::uint32_t prevOut = kNoElem, nextOut = kNoElem;
  std::uint64_t pathHash = 0;  // while unresolved
};
static_assert(sizeof(RefRec) == 40);

struct DocRec {
  std::shared_ptr<xml::DocTree> tree;
  QString path;
  bool readOnly = false;
  // A supplier's file taken as it stands: no tool data goes into it (as the settings name it).
  bool delivered = false;
};

using KeyIndex = KeyTable<Uuid128, Uuid128Hash>;

struct ModelState {
  // Huge-page backed when large: a load fills them and look-ups visit them at random.
  std::vector<Elem, BigArrayAllocator<Elem>> elems;  // elems[0] is the model root (never a model element)
  std::vector<RefRec, BigArrayAllocator<RefRec>> refs;
  std::vector<DocRec> docs;
  KeyIndex byKey;  // live elements only, tagged with their kind
  std::vector<std::vector<std::uint32_t>> byKind;  // in creation order; may hold deleted ones
  std::vector<std::uint32_t> kindDead;               // deleted entries per kind list
  FlatMultiMap<std::uint64_t, std::uint32_t> byName;  // (nsParent, name) hash
  // Whether elements of two kinds (one not a package) share a path in two files, as far as the
  // name index tells it without a scan: kNo stands for every entry but those of the keys in
  // mixedKeys, which an entry met when it was added and which the next question reads.
  enum class Mixed : std::uint8_t { kUnknown, kNo, kYes };
  Mixed mixed = Mixed::kNo;
  std::vector<std::uint64_t> mixedKeys;
  // (kind, name) hash -> first and last element of the chain, in creation order
  FlatMap<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> byKindName;
  FlatMap<std::uint64_t, std::uint32_t> unresolved;  // path hash -> first ref
  FlatMap<std::uint64_t, std::uint32_t> refByNode;   // (doc, node) -> ref
  // Further trees of a package split over several documents: (doc, node) pairs.
  std::unordered_map<std::uint32_t, std::vector<std::pair<std::uint32_t, xml::NodeId>>> fragments;
  // AUTOSAR UUIDs seen on more than one element: none of those elements has it as its key.
  std::unordered_map<Uuid128, char, Uuid128Hash> sharedUuids;
  std::size_t live = 0;
  int defaultDoc = -1;
  std::shared_ptr<xml::DocTree> settings;
  bool modifiedFlag = false;  // any write since the last save
  std::uint32_t epoch = 0;     // changes when the model is emptied: older handles turn stale
};

}  // namespace mr::objsrv
