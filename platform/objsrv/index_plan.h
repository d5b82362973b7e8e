#pragma once
// The plan of a tree: the nodes that make records, in the order the indexing step
// (model_indexer.h) makes them, and for a loaded file their keys. Worked out of the tree alone,
// on worker threads. Not for callers outside platform/objsrv.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <QString>

#include "platform/objsrv/model.h"
#include "platform/objsrv/roles.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

// What indexing a subtree needs of each node that makes a record, in the order the records
// are made: worked out from the tree alone, so that the documents of a load are planned on
// worker threads and only the records are made on the main thread.
struct IndexItem {
  enum Flags : std::uint8_t { kRef = 1, kTransparent = 2 };
  xml::NodeId node = xml::kNoNode;
  xml::NodeId nameNode = xml::kNoNode;  // SHORT-NAME (kNoNode for unnamed kinds and references)
  std::uint32_t owner = 0xFFFFFFFFu;     // the enclosing element's item; none: the subtree's owner
  // Kind and flags share 16 bits: a load holds the items of every document at once.
  std::int16_t kind : 14 = 0;
  std::uint16_t flags : 2 = 0;
  std::int16_t subKind = -1;
  // A reference: PathHash of its trimmed text. An element: Fnv of its name as NameView reads it.
  std::uint64_t hash = 0;
};
static_assert(sizeof(IndexItem) == 24, "a load holds millions of them");
static_assert(kind::kIdLimit <= (1 << 13), "kinds fit the item's 14 bits");
// What a load works out of an element item's key and path with its plan, on the worker thread:
// the key as the index step would make it unless an element of the file merged into an earlier
// one changes its occurrence, or another element holds it already.
struct PlannedKey {
  Uuid128 key;  // of its UUID attribute, else derived from its path with `occurrence`
  // The element's path state (LoadedKeys::PathState): what its children's paths continue.
  std::uint64_t path = 0, key1 = 0, key2 = 0;
  // The elements of the file before it with the same parent, tag and name, whether made or
  // merged; the group's first item (itself when none came before).
  std::uint32_t occurrence : 31 = 0;
  std::uint32_t derived : 1 = 0;
  std::uint32_t group = 0;
};
static_assert(sizeof(PlannedKey) == 48);
struct IndexPlan {
  // Mapped on its own: the plans of a load are freed document by document while the model grows.
  std::vector<IndexItem, xml::ScratchArrayAllocator<IndexItem>> items;
  // One for each element item, in item order, when the plan was made for a load and every short
  // name of the file is one text (else empty, and the index step works the keys out itself).
  std::vector<PlannedKey, xml::ScratchArrayAllocator<PlannedKey>> keys;
  std::size_t elements = 0, facets = 0, refs = 0;  // facets: the detail objects the elements get
};
// Thread-safe. With `loadedFile` (the path of the document being loaded) the plan holds the keys.
IndexPlan PlanIndex(const xml::DocTree& t, xml::NodeId top, const QString* loadedFile = nullptr);
// The same plan, with `inParts` the items of a whole document walked in parts on several threads,
// and its keys worked out on them too (for a large document, whose plan little other work runs
// beside). `walked` is told the plan once its items are all there, its counts as they stay,
// before the keys are worked out in full (their groups and occurrences).
IndexPlan PlanIndex(const xml::DocTree& t, xml::NodeId top, const QString* loadedFile, bool inParts,
                    const std::function<void(const IndexPlan&)>& walked = {});

}  // namespace mr::objsrv
