#pragma once
// What the check keeps beside the model (Model::Impl::checkCache) until the model's content
// changes: the findings of each checked subtree and the schema validator's findings of each
// document.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QString>

#include "platform/objsrv/element_slots.h"
#include "platform/objsrv/model_impl.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

// Checking the components of a workspace one after the other checks the shared elements they use
// again and again: what a check found in an element's subtree, and the top-level elements that
// subtree uses, are kept with the whole model's UUID owners until the model's content changes.
// Elements are kept by index, not by handle: a handle would keep the model alive.
struct Model::Impl::CheckCache {
  std::uint64_t stamp = 0;
  struct Found {
    int number;
    QString text;
    std::uint32_t elem;
  };
  struct Subtree {
    std::vector<Found> found;
    std::vector<std::uint32_t> uses;  // top-level owners of what the subtree refers to
    // The documents of the subtree's elements that hold findings of no element (DocValidity).
    std::vector<std::uint32_t> files;
  };
  // Checked subtrees by their element: a component type's check walks the thousands of shared
  // subtrees it uses, so the look-up is an index, not a hash.
  ElementSlots subtreeSlots;     // element -> position in subtrees + 1 (0: not checked)
  std::deque<Subtree> subtrees;  // stable while more are added
  std::pair<Subtree*, bool> Take(std::uint32_t e) {
    if (std::uint32_t slot = subtreeSlots.Get(e)) return {&subtrees[slot - 1], false};
    subtrees.emplace_back();
    subtreeSlots.Set(e, static_cast<std::uint32_t>(subtrees.size()));
    return {&subtrees.back(), true};
  }
  // The checked subtree of e, null when e's subtree is not checked yet (reads only).
  const Subtree* Find(std::uint32_t e) const {
    const std::uint32_t slot = subtreeSlots.Get(e);
    return slot ? &subtrees[slot - 1] : nullptr;
  }
  // What the schema validator finds in each document, by the element each finding is given to
  // (validated when a check first reaches an element of the document). Each document is
  // validated once, by the first thread to reach it; the others go on with other documents
  // meanwhile, and a look at a document validated already takes no lock.
  struct DocValidity {
    std::unordered_map<std::uint32_t, std::vector<std::pair<int, QString>>> byElem;
    // What no element holds (content directly under AUTOSAR or its AR-PACKAGES): a check of any
    // element of the document reports it, given to the document's first element (number, text).
    std::vector<std::pair<int, QString>> ofFile;
    std::uint32_t ofFileElem = 0;
  };
  struct ValiditySlot {
    std::once_flag once;
    DocValidity made;
    // The line of each element's start tag in the file as read, made when a finding first names
    // a line of the document (xml::ElementLines).
    std::once_flag linesOnce;
    std::vector<std::pair<xml::NodeId, int>> lines;
  };
  // The slot of a document made already, null when there is none (reads only).
  const ValiditySlot* FindSlot(std::uint32_t doc) const {
    if (doc < validityCount) return &validity[doc];
    const auto it = laterValidity.find(doc);
    return it == laterValidity.end() ? nullptr : it->second.get();
  }
  // A slot for each document the model held when the cache was made; one added since gets its
  // slot under the lock.
  std::unique_ptr<ValiditySlot[]> validity;
  std::size_t validityCount = 0;
  std::mutex validityMutex;
  std::unordered_map<std::uint32_t, std::unique_ptr<ValiditySlot>> laterValidity;
  ValiditySlot& SlotOf(std::uint32_t doc) {
    if (doc < validityCount) return validity[doc];
    std::lock_guard<std::mutex> lock(validityMutex);
    std::unique_ptr<ValiditySlot>& slot = laterValidity[doc];
    if (!slot) slot = std::make_unique<ValiditySlot>();
    return *slot;
  }
  // The subtrees a catalogue run has queued: those marked with the run's pass number.
  ElementSlots queuedIn;
  std::uint32_t pass = 0;
};

// The cache of the model, made anew when the model's content changed since it was made.
inline Model::Impl::CheckCache& CacheOf(Model::Impl& m) {
  if (!m.checkCache || m.checkCache->stamp != m.contentStamp) {
    m.checkCache = std::make_shared<Model::Impl::CheckCache>();
    m.checkCache->stamp = m.contentStamp;
    m.checkCache->validityCount = m.s.docs.size();
    m.checkCache->validity = std::make_unique<Model::Impl::CheckCache::ValiditySlot[]>(m.s.docs.size());
  }
  return *m.checkCache;
}

}  // namespace mr::objsrv
