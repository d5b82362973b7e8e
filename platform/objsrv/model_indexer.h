#pragma once
// The indexing step of a model: the element records made of a document's tree (or of a subtree
// written into one) in the order of its plan (PlanIndex, index_plan.h), each put into the index,
// and the tables a load into an empty model leaves to its end. Not for callers outside
// platform/objsrv.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/objsrv/big_array.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_part.h"
#include "platform/objsrv/model_state.h"
#include "platform/objsrv/schema.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

struct IndexPlan;
struct PlannedKey;

class ModelIndexer : ModelPart {
 public:
  // Works on the store s of m; m journals the records it changes inside a change set, keys the
  // elements read (LoadedKeys), indexes them and makes their references.
  using ModelPart::ModelPart;

  // How a load plans and indexes its documents; tests turn them to compare the ways of a load.
  struct LoadOptions {
    // Off: a load works every key out while it indexes, as for a plan without keys (tests compare).
    bool plannedKeys = true;
    // The parts of the slot arrays FillLoadedTables fills each on one thread, and of the targets
    // whose referrer lists are linked each on one (0: by the size; tests split small tables).
    std::size_t fillParts = 0;
  };
  LoadOptions options;

  std::uint32_t NewElem(std::uint32_t doc, xml::NodeId node, const Classification& c, std::uint32_t nsParent);
  // The record of an element whose short-name node, key and name hash (Fnv of NameView) are known.
  // keyAdded: the key table holds key for the record already (KeyAdd).
  std::uint32_t NewElemAt(std::uint32_t doc, xml::NodeId node, xml::NodeId nameNode, const Classification& c,
                          std::uint32_t nsParent, const Uuid128& key, std::uint64_t nameFnv, bool keyAdded = false);
  // The detail object of owner's kind and sub-kind, when it has one.
  void AddFacet(std::uint32_t owner);
  void IndexSubtree(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::vector<std::uint32_t>* newElems,
                    std::vector<std::uint32_t>* newRefs);
  // Indexes a subtree in the order of the plan made of it (PlanIndex), as IndexSubtree does
  // (newElems and newRefs may be null: a load that resolves at its end lists nothing).
  // With readOnce (the plan itself, dropped afterwards) the memory of what is read of the plan
  // goes back while the rest is indexed.
  void IndexPlanned(std::uint32_t doc, const IndexPlan& plan, std::uint32_t nsParent, std::vector<std::uint32_t>* newElems,
                    std::vector<std::uint32_t>* newRefs, IndexPlan* readOnce = nullptr);
  static constexpr std::size_t kReleaseReadEvery = 16384;  // items
  // Indexes a loaded document from its plan and resolves what it holds; the plan is read once
  // and holds nothing usable afterwards.
  void IndexLoadedDocument(std::uint32_t doc, IndexPlan& plan);
  // With the references deferred (Model::Impl::DeferredResolution): the tables the load left to
  // its end (`named`: room for about the distinct kinds and names of the elements with a short
  // name it made). Reads nothing LinkLoadedReferrers writes, and the other way round. The two
  // tables share nothing either, so the two halves may run side by side.
  void FillLoadedTables(std::size_t named) {
    FillKindNameTable(named);
    FillRefNodeTable();
  }
  void FillKindNameTable(std::size_t named);  // the chains of a kind and short name
  // A large load's end runs three steps side by side: the linking of the referrers and the two
  // fills. A step split into parts leaves a CPU to each of the other two.
  static constexpr std::size_t kLoadEndStepsBeside = 2;
  // The parts a step of a load's end over `items` takes: one per `perPart` items, at most one for
  // each CPU but `kept` (those the steps beside it keep busy); the tests' fillParts where set.
  std::size_t LoadEndParts(std::size_t items, std::size_t perPart, std::size_t kept = 0) const;
  void FillRefNodeTable();                    // the references by node
  // From here until FreeLoadScratch, the record arrays are backed ahead and the plans' pages
  // given back on a thread of their own (a large load into an empty model).
  void BeginLoadChores();
  // Gives back the room the documents of a load kept from one to the next.
  void FreeLoadScratch();

 private:
  // The most the record arrays reach with a plan being indexed (none is backed past it).
  struct RecordEnds {
    std::size_t elems, refs, paths;
  };
  // The steps of IndexPlanned: the records of the next items backed ahead (every few items); an
  // element of the plan joined as a further part of one another file holds; the planned key put
  // for the record made next where it holds as planned (false, with the occurrence less the parts
  // merged away before it, when the key is to be worked out); the path state of a new element
  // kept, as planned or continuing its owner's.
  void BackRecordsAhead(xml::MemoryChores* chores, const RecordEnds& ends);
  void JoinPart(std::uint32_t merged, std::uint32_t doc, xml::NodeId node, const PlannedKey* planned);
  bool AddPlannedKey(const PlannedKey& planned, std::uint32_t next, int kind, std::uint32_t* occurrence);
  void KeepPathState(std::uint32_t doc, std::uint32_t e, std::uint32_t owner, const PlannedKey* planned);
  bool IsLaterPart(std::uint32_t first, std::uint32_t doc, xml::NodeId node, std::uint32_t owner,
                   std::string_view name) const;

  // Of the record arrays, the deferred paths and the path states, while documents are indexed.
  BackedMark elemsBacked_, refsBacked_, pathsBacked_, pathStatesBacked_;
  std::unique_ptr<xml::MemoryChores> chores_;  // see BeginLoadChores
  // With the keys planned: of the occurrence groups of the document being loaded (by their
  // first item), how many elements merged into an earlier one (those do not count).
  FlatMap<std::uint32_t, std::uint32_t> merged_;
};

}  // namespace mr::objsrv
