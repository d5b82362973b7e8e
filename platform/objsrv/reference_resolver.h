#pragma once
// The references of a model's store: their records, which element each names (its target's
// referrer list) or, unresolved, the bucket of its path text, and the resolution of new
// references and elements. Not for callers outside platform/objsrv.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/objsrv/model.h"
#include "platform/objsrv/model_part.h"
#include "platform/objsrv/model_state.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

class ReferenceResolver : ModelPart {
 public:
  // Works on the store s of m; m journals the records it changes inside a change set, gives
  // paths and names, and queues the events of what resolves.
  using ModelPart::ModelPart;

  // The entries of the references by node and of the unresolved buckets, each saved first.
  void RefNodePut(std::uint32_t doc, xml::NodeId node, std::uint32_t r);
  void RefNodeErase(std::uint32_t doc, xml::NodeId node);
  void SaveUnresolved(std::uint64_t hash);

  std::uint32_t NewRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId node);
  std::uint32_t NewRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId node, std::uint64_t pathHash);
  void RefSetTarget(std::uint32_t r, std::uint32_t target);  // links into the target's list
  void RefMakeUnresolved(std::uint32_t r);                   // into the bucket of its path text
  void RefMakeUnresolved(std::uint32_t r, std::uint64_t pathHash);
  void RefDetach(std::uint32_t r);                           // from target list or bucket
  void RefRemove(std::uint32_t r);                           // gone with its node
  std::string RefText(std::uint32_t r) const;
  std::uint32_t RefAt(std::uint32_t doc, xml::NodeId node) const;

  // After new elements and references (a subtree indexed, a document loaded): the unresolved
  // references that name a new element, and the new references that name an element there.
  void ResolveNew(const std::vector<std::uint32_t>& newElems, const std::vector<std::uint32_t>& newRefs);
  void ResolvePending(std::uint32_t e);  // unresolved refs that now name e
  // A load with its references deferred (Model::Impl::DeferredResolution): the target of each
  // reference of the load into its record, with whether its target's path gave it (kByPath in
  // its next link); then the deferred state is freed.
  void ResolveLoadedTargets();
  static constexpr std::uint32_t kByPath = 0xFFFFFFFEu;
  // The referrer lists and unresolved buckets from the targets ResolveLoadedTargets found, the
  // references to the targets of each of `parts` ranges of records on a thread of their own.
  void LinkLoadedReferrers(std::size_t parts = 1);

 private:
  // Links the references whose entry of listOf is `list` (all of them without listOf) as
  // LinkLoadedReferrers does.
  void LinkReferrersOf(const std::uint8_t* listOf, std::size_t list);
};

}  // namespace mr::objsrv
