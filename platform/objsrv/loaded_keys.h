#pragma once
// The keys of the elements a model reads from files, and the running hashes of the paths they
// are derived from: an element's AUTOSAR UUID when no other element has it, else a key derived
// from the file name, its path, its tag and how many such came before it in the file, so that
// loading the same files again gives the same keys. Not for callers outside platform/objsrv.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <QString>

#include "platform/objsrv/big_array.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_part.h"
#include "platform/objsrv/model_state.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

class LoadedKeys : ModelPart {
 public:
  // Works on the store s of m; m tells whether a document is being loaded, reads the elements'
  // names and paths and rekeys through its index.
  using ModelPart::ModelPart;

  // Running hashes of an element's path: of the path alone (PathHash without its mix), and of
  // "<file name>\n" and the path (the head of its children's derived keys, both hashes).
  struct PathState {
    std::uint64_t path = 0, key1 = 0, key2 = 0;
  };
  PathState FileState(std::uint32_t doc) const;  // of the empty path
  static PathState FileStateOf(const QString& file);
  PathState PathStateOf(std::uint32_t doc, std::uint32_t e);

  // The key of an element read from a file (see above).
  Uuid128 LoadedKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent);
  // What a load works out about an element's key some items before its turn, so that the key
  // index can be asked to load the key's bucket meanwhile: the key as it will be unless the
  // elements in between change its occurrence.
  struct KeyGuess {
    bool made = false;
    std::uint32_t nsParent = kNoElem;
    std::uint64_t group = 0;      // its occurrence group
    std::uint32_t occurrence = 0;  // of the group when guessed
    bool derived = false;         // key derived from its path (else its UUID)
    Uuid128 key;
  };
  KeyGuess GuessKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::string_view name);
  // The same as LoadedKey with the element's short name as the key reads it (trimmed character
  // content), and the guess made of it ahead when there is one.
  Uuid128 KeyFor(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::string_view name,
                 const KeyGuess* guess = nullptr);
  // What is known of a loaded element's key before the index is asked: its UUID's key, and its
  // derived key for the occurrence given.
  struct KnownKey {
    bool uuid = false, derived = false;
    Uuid128 uuidKey, derivedKey;
  };
  // The key of an element read, its occurrence counted (see KeyFor).
  Uuid128 LoadKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::string_view name,
                  std::uint32_t occurrence, const KnownKey& known);

  // ---- the document a load indexes
  // From here its new records (from `base` on: `elements` and their `facets`) have their path
  // states noted, and the occurrences of its elements are counted afresh (where its plan holds
  // no keys: `keysPlanned` false).
  void BeginDocument(std::uint32_t doc, std::uint32_t base, std::size_t elements, std::size_t facets, bool keysPlanned);
  void EndDocument() {
    load_.doc = kNoElem;
    load_.base = 0;
  }
  bool Loading(std::uint32_t doc) const { return load_.doc == doc; }
  std::uint32_t Base() const { return load_.base; }  // the document's first new record
  // The path state of e, a new record of the document being loaded.
  void SetPathState(std::uint32_t e, const PathState& st) {
    if (load_.paths.size() <= e - load_.base) load_.paths.resize(e - load_.base + 1);
    load_.paths[e - load_.base] = st;
  }
  // The path states of the document's new records (by record - Base()), in memory of its own
  // that the load backs ahead of their making (see BackAhead), as it does the records'.
  using PathStates = std::vector<PathState, BigArrayAllocator<PathState>>;
  PathStates& NewPathStates() { return load_.paths; }
  // While e's document is indexed by a load and e is one of its new records: its path state;
  // else nullptr.
  const PathState* LoadedPathState(std::uint32_t e) const {
    const bool known = load_.doc == s.elems[e].doc && e >= load_.base && e - load_.base < load_.paths.size();
    return known ? &load_.paths[e - load_.base] : nullptr;
  }
  // Gives back the room the documents of a load kept from one to the next.
  void FreeLoadScratch();

 private:
  // The key derived from the path of the element at node, for its occurrence given.
  Uuid128 DerivedKey(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::uint32_t occurrence);
  // e (and its detail object) under another key: an element read before, whose UUID came again.
  void Rekey(std::uint32_t e, const Uuid128& key);

  // While a document is indexed by a load: the path states of its new elements (by element -
  // base) and of the elements of other documents that hold some of its elements.
  struct LoadState {
    std::uint32_t doc = kNoElem;
    std::uint32_t base = 0;
    PathState file;
    PathStates paths;
    FlatMap<std::uint32_t, PathState> foreign;
  };
  LoadState load_;
  // Occurrences of (path, tag) in the document being loaded, when its plan holds no keys.
  FlatMap<std::uint64_t, std::uint32_t> occurrences_;
};

}  // namespace mr::objsrv
