#pragma once
// The index of a model's elements by name (parent and short name), by kind and short name, and
// by kind, kept as elements come and go, and what it tells of elements of two kinds sharing a
// path. Not for callers outside platform/objsrv.
#include <cstdint>
#include <vector>

#include "platform/objsrv/model.h"
#include "platform/objsrv/model_part.h"
#include "platform/objsrv/model_state.h"

namespace mr::objsrv {

class ModelIndex : ModelPart {
 public:
  // Works on the store s of m; m journals the entries and records it changes inside a change
  // set and reads the elements' names.
  using ModelPart::ModelPart;

  // ---- index writes: each saves the entry it changes first
  void SaveKey(const Uuid128& k);
  void KeyPut(const Uuid128& k, std::uint32_t e);
  // Puts k for e, a record of kind `kind` (made now or next), where no element holds k; false,
  // changing nothing, where one does.
  bool KeyAdd(const Uuid128& k, std::uint32_t e, int kind);
  void KeyErase(const Uuid128& k);
  void SaveNameBucket(std::uint64_t hash);
  void SaveKindName(std::uint64_t hash);
  void SaveKindList(int kind, bool whole);

  void NameIndexAdd(std::uint32_t e);
  void NameIndexAdd(std::uint32_t e, std::uint64_t nameFnv);  // nameFnv: Fnv of NameView(e)
  void NameIndexRemove(std::uint32_t e);
  void NameEntryAdd(std::uint64_t nameHash, std::uint32_t e);
  // Two elements of one path in two files, of two kinds, the first not a package.
  bool MixedPair(std::uint32_t e, std::uint32_t other) const;
  bool MixedTypesByScan() const;  // over the whole name index
  bool MixedTypes();              // from what the index noted since the last answer
  // After a change the index does not note (elements moved to another file, a revert).
  void ForgetMixedTypes() {
    s.mixed = ModelState::Mixed::kUnknown;
    s.mixedKeys.clear();
  }
  void KindIndexAdd(std::uint32_t e);
  // With the references deferred (Model::Impl::DeferredResolution): the lists of a kind left to
  // the load's end, begun once the load is known to defer and filled at its end.
  void BeginLoadedKindLists();
  void FillLoadedKindLists();
  void KindIndexRemove(std::uint32_t e);  // call after the element is marked dead
  const std::vector<std::uint32_t>& KindList(int kind);  // compacted when many are dead
};

}  // namespace mr::objsrv
