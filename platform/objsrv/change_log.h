#pragma once
// The journal of one open change set: what a revert must put back, saved the first time the set
// changes it (records, index entries, kind lists, tree edits), so a revert costs what the set
// touched. Elements and references made in the set lie past elemCount / refCount and are not
// saved. Not for callers outside platform/objsrv.
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/objsrv/model_state.h"
#include "platform/objsrv/tree_editor.h"

namespace mr::objsrv {

class ChangeLog {
 public:
  struct KindSave {
    std::size_t size = 0;   // the list only grows unless it is compacted
    std::uint32_t dead = 0;
    bool full = false;      // compacted in the set: the whole list as it was
    std::vector<std::uint32_t> list;
  };

  // The journal of a set opened on the store as it stands (pendingMark: the events queued so far).
  static ChangeLog Opened(const ModelState& s, std::size_t pendingMark);

  // What an index entry held before the set first changed it.
  void SaveKey(const ModelState& s, const Uuid128& k);
  void SaveRefNode(const ModelState& s, std::uint64_t nodeKey);
  void SaveNameBucket(const ModelState& s, std::uint64_t hash);
  void SaveKindName(const ModelState& s, std::uint64_t hash);
  void SaveUnresolved(const ModelState& s, std::uint64_t hash);
  void SaveFragments(const ModelState& s, std::uint32_t e);
  // The list of kind k as the set found it (whole: all of it, before it is compacted).
  void SaveKindList(const ModelState& s, int k, bool whole);

  // The journal of an inner set that commits into this one: what the inner set saved first is
  // what this set saw, unless this set saved it already or made it itself.
  void Absorb(ChangeLog&& inner);
  // The records, index entries, kind lists, documents and flags of the store put back as the
  // set found them (the trees' edits are undone before).
  void PutBack(ModelState& s);

  std::size_t elemCount = 0, refCount = 0, live = 0, docCount = 0, pendingMark = 0;
  std::unordered_map<std::uint32_t, Elem> elems;
  std::unordered_map<std::uint32_t, RefRec> refs;
  std::unordered_map<Uuid128, std::optional<std::uint32_t>, Uuid128Hash> byKey;
  std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> byName;  // every entry of the hash
  std::unordered_map<std::uint64_t, std::optional<std::pair<std::uint32_t, std::uint32_t>>> byKindName;
  std::unordered_map<std::uint64_t, std::optional<std::uint32_t>> unresolved;
  std::unordered_map<std::uint64_t, std::optional<std::uint32_t>> refByNode;
  std::unordered_map<std::uint32_t, std::optional<std::vector<std::pair<std::uint32_t, xml::NodeId>>>> fragments;
  std::unordered_map<int, KindSave> kinds;
  int defaultDoc = -1;
  bool modifiedFlag = false;
  std::shared_ptr<xml::DocTree> settings;
  bool settingsDetached = false;  // the settings were copied for this set
  bool wrote = false;             // anything written in the set
  std::vector<TreeUndo> tree;                           // edits of the trees, oldest first
  std::unordered_map<std::uint32_t, bool> docModified;  // modified flags before the first edit
  std::vector<std::shared_ptr<xml::DocTree>> swapped;   // trees exchanged in the set, oldest first
};

}  // namespace mr::objsrv
