// References of a model: their records, target lists and unresolved buckets, and what resolves
// them as elements and references come.
#include "platform/objsrv/reference_resolver.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <utility>

#include "platform/com/find_byte.h"
#include "platform/com/for_pieces.h"
#include "platform/objsrv/model_store_shared.h"

namespace mr::objsrv {

using namespace store_detail;

void ReferenceResolver::RefNodePut(std::uint32_t doc, xml::NodeId node, std::uint32_t r) {
  std::uint64_t k = NodeKey(doc, node);
  if (m_.InChangeSet()) m_.Log().SaveRefNode(s, k);
  s.refByNode[k] = r;
}

void ReferenceResolver::RefNodeErase(std::uint32_t doc, xml::NodeId node) {
  std::uint64_t k = NodeKey(doc, node);
  if (m_.InChangeSet()) m_.Log().SaveRefNode(s, k);
  s.refByNode.erase(k);
}

void ReferenceResolver::SaveUnresolved(std::uint64_t hash) {
  if (m_.InChangeSet()) m_.Log().SaveUnresolved(s, hash);
}

std::uint32_t ReferenceResolver::NewRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId node) {
  std::string scratch;
  return NewRef(owner, doc, node, m_.PathHash(ReferencePath(m_.Tree(doc), node, &scratch)));
}

std::uint32_t ReferenceResolver::NewRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId node, std::uint64_t pathHash) {
  auto r = static_cast<std::uint32_t>(s.refs.size());
  s.refs.emplace_back();
  RefRec& x = s.refs.back();
  x.owner = owner;
  x.doc = doc;
  x.node = node;
  x.alive = true;
  x.nextOut = m_.E(owner).firstOutRef;
  if (x.nextOut != kNoElem) m_.R(x.nextOut).prevOut = r;
  m_.E(owner).firstOutRef = r;
  if (m_.deferred.on) {
    x.pathHash = pathHash;  // resolved or made unresolved at the load's end (ResolveLoadedTargets), put by node by FillLoadedTables
  } else {
    RefNodePut(doc, node, r);
    RefMakeUnresolved(r, pathHash);
  }
  return r;
}

std::string ReferenceResolver::RefText(std::uint32_t r) const {
  const RefRec& x = s.refs[r];
  std::string scratch;
  return std::string(ReferencePath(m_.Tree(x.doc), x.node, &scratch));
}

std::uint32_t ReferenceResolver::RefAt(std::uint32_t doc, xml::NodeId node) const {
  auto it = s.refByNode.find((static_cast<std::uint64_t>(doc) << 32) | node);
  return it == s.refByNode.end() ? kNoElem : it->second;
}

void ReferenceResolver::RefSetTarget(std::uint32_t r, std::uint32_t target) {
  RefRec& x = m_.R(r);
  x.target = target;
  x.prevT = kNoElem;
  x.nextT = m_.E(target).firstReferrer;
  if (x.nextT != kNoElem) m_.R(x.nextT).prevT = r;
  m_.E(target).firstReferrer = r;
}

void ReferenceResolver::RefMakeUnresolved(std::uint32_t r) {
  std::string scratch;
  RefMakeUnresolved(r, m_.PathHash(ReferencePath(m_.Tree(m_.R(r).doc), m_.R(r).node, &scratch)));
}

void ReferenceResolver::RefMakeUnresolved(std::uint32_t r, std::uint64_t pathHash) {
  RefRec& x = m_.R(r);
  x.target = kNoElem;
  x.pathHash = pathHash;
  x.prevT = kNoElem;
  SaveUnresolved(x.pathHash);
  auto [it, inserted] = s.unresolved.try_emplace(x.pathHash, r);
  if (inserted) {
    x.nextT = kNoElem;
  } else {
    x.nextT = it->second;
    m_.R(it->second).prevT = r;
    it->second = r;
  }
}

void ReferenceResolver::RefDetach(std::uint32_t r) {
  RefRec& x = m_.R(r);
  if (x.prevT != kNoElem) {
    m_.R(x.prevT).nextT = x.nextT;
  } else if (x.target != kNoElem) {
    m_.E(x.target).firstReferrer = x.nextT;
  } else {
    SaveUnresolved(x.pathHash);
    auto it = s.unresolved.find(x.pathHash);
    if (it != s.unresolved.end()) {
      if (x.nextT == kNoElem) s.unresolved.erase(it);
      else it->second = x.nextT;
    }
  }
  if (x.nextT != kNoElem) m_.R(x.nextT).prevT = x.prevT;
  x.prevT = x.nextT = kNoElem;
  x.target = kNoElem;
}

void ReferenceResolver::RefRemove(std::uint32_t r) {
  RefDetach(r);
  RefRec& x = m_.R(r);
  if (x.prevOut != kNoElem) m_.R(x.prevOut).nextOut = x.nextOut;
  else m_.E(x.owner).firstOutRef = x.nextOut;
  if (x.nextOut != kNoElem) m_.R(x.nextOut).prevOut = x.prevOut;
  x.prevOut = x.nextOut = kNoElem;
  RefNodeErase(x.doc, x.node);
  x.alive = false;
}

namespace {
// While e's document is indexed by a load: the running hash of e's path (PathHash without its
// mix); else nullptr.
const std::uint64_t* LoadedPathHash(const Model::Impl& m, std::uint32_t e) {
  const std::uint32_t named = m.E(e).flags & kFacet ? m.E(e).nsParent : e;
  const LoadedKeys::PathState* st = m.loadedKeys.LoadedPathState(named);
  return st ? &st->path : nullptr;
}
// Walks reference paths from the root segment by segment as FindPath does (an empty segment
// fails, a "/" at the end ends the walk). Paths walked one after the other share heads
// ("/Types0/Impl3", "/Types0/Impl4"), so each walk starts below the longest head it shares with
// the one before; no element may change between walks.
// Whether a path is written as an element's path is ("/A/B"): from the root, no segment empty,
// so that a walk of it meets each of its names in turn.
bool WalksAsWritten(std::string_view path) {
  return path.size() > 1 && path.front() == '/' && path.back() != '/' && path.find("//") == std::string_view::npos;
}

class PrefixPathWalk {
 public:
  // The element the path names, or kNoElem.
  template <class FindChildFn>
  std::uint32_t Walk(std::string_view path, const FindChildFn& findChild) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const std::size_t common = static_cast<std::size_t>(
        std::mismatch(path.begin(), path.end(), last_.begin(), last_.end()).first - path.begin());
    std::size_t keep = 0;
    while (keep < steps_.size() && steps_[keep].first <= common &&
           (steps_[keep].first == path.size() || path[steps_[keep].first] == '/'))
      ++keep;
    steps_.resize(keep);
    std::uint32_t cur = keep ? steps_.back().second : 0;
    std::size_t pos = keep ? steps_.back().first + 1 : 0;
    bool ok = !path.empty();
    while (ok && pos < path.size()) {
      const std::size_t slash = path.find('/', pos);
      const std::size_t end = slash == std::string_view::npos ? path.size() : slash;
      cur = end > pos ? findChild(cur, path.substr(pos, end - pos)) : kNoElem;
      if (cur == kNoElem) {
        ok = false;
        break;
      }
      steps_.emplace_back(end, cur);
      pos = end + 1;
    }
    last_.assign(path.data(), path.size());
    return ok ? cur : kNoElem;
  }

 private:
  std::string last_;
  std::vector<std::pair<std::size_t, std::uint32_t>> steps_;  // end of a segment in last_, element reached
};

}  // namespace

void ReferenceResolver::ResolveNew(const std::vector<std::uint32_t>& newElems, const std::vector<std::uint32_t>& newRefs) {
  for (std::size_t i = 0; i < newElems.size(); ++i) {
    // The bucket a later element's path falls in, when a load already knows its hash.
    if (i + kPrefetchAhead < newElems.size() && !s.unresolved.empty())
      if (const std::uint64_t* h = LoadedPathHash(m_, newElems[i + kPrefetchAhead])) s.unresolved.Prefetch(Mix(*h));
    ResolvePending(newElems[i]);
  }
  // References that name elements already there, found as FindPath finds them. Their paths
  // share heads ("/Types0/Impl3", "/Types0/Impl4"), so each walk starts below the longest head
  // it shares with the one before (no element changes meanwhile).
  std::string scratch;
  PrefixPathWalk walk;
  const auto findChild = [this](std::uint32_t parent, std::string_view name) { return m_.FindChild(parent, name); };
  for (std::uint32_t r : newRefs) {
    if (m_.R(r).target != kNoElem) continue;
    // it may have been resolved by ResolvePending (then it is out of the bucket)
    const std::uint32_t cur = walk.Walk(ReferencePath(m_.Tree(m_.R(r).doc), m_.R(r).node, &scratch), findChild);
    if (cur != kNoElem) {
      RefDetach(r);
      RefSetTarget(r, cur);
    }
  }
}

// What resolving after each document of the load (ResolveNew) gives, worked out for all the
// references at once. After document d, an element e of it resolves the references still
// unresolved whose text is e's path (in the order the elements were made), then d's own
// references still unresolved are looked up by path among the elements made so far. So a
// reference of d goes to
//   the first element of d or a later document whose path is its text, when that one is of d;
//   else to what the look-up finds among the elements up to d's last;
//   else to that first element of a later document (or stays unresolved).
// The referrer list of an element (newest first) then holds the references the look-up gave it,
// newest first, and after them those its path gave it, in the order they were made; a bucket of
// unresolved references holds them newest first.
namespace {

using LoadedPaths = decltype(Model::Impl::DeferredResolution::paths);

// Sorts the load's paths by hash and element.
void SortLoadedPaths(LoadedPaths& paths) {
  if (paths.size() < (std::size_t{1} << 16)) {
    std::sort(paths.begin(), paths.end());  // by hash and element
  } else {
    // Sorted by hash and element: moved in place into runs by the hash's top bits (each entry
    // swapped straight into its run, so no second array of them is made), each run then sorted
    // on its own thread. The runs are made in two steps of a few bits each, the first on this
    // thread over all the paths, the second within each of its runs side by side: one step into
    // all the runs at once wrote to as many places of the array in turn, more than the memory's
    // look-ahead follows (4-8 ms on one thread for the 636,000 paths of a large open).
    constexpr int kBits = 8, kFirstBits = 4;
    using PathEntry = std::pair<std::uint64_t, std::uint32_t>;
    std::vector<std::size_t> start((1u << kBits) + 1, 0);
    constexpr std::size_t kSecondRuns = std::size_t{1} << (kBits - kFirstBits);
    // Moves [from, to) into the runs of the `bits` bits of the hash below its top `above` ones,
    // their begins (and the end) into runStart[0..2^bits].
    const auto intoRuns = [&paths](std::size_t from, std::size_t to, int above, int bits, std::size_t* runStart) {
      const auto runOf = [above, bits](const PathEntry& p) {
        return static_cast<std::size_t>((p.first << above) >> (64 - bits));
      };
      const std::size_t runs = std::size_t{1} << bits;
      runStart[0] = from;
      std::vector<std::size_t> count(runs + 1, 0);
      for (std::size_t i = from; i < to; ++i) ++count[runOf(paths[i]) + 1];
      for (std::size_t b = 1; b <= runs; ++b) runStart[b] = runStart[b - 1] + count[b];
      std::vector<std::size_t> at(runStart, runStart + runs);
      for (std::size_t b = 0; b < runs; ++b) {
        while (at[b] < runStart[b + 1]) {
          PathEntry p = paths[at[b]];
          for (std::size_t d = runOf(p); d != b; d = runOf(p)) std::swap(p, paths[at[d]++]);
          paths[at[b]++] = p;
        }
      }
    };
    std::size_t first[(std::size_t{1} << kFirstBits) + 1];
    intoRuns(0, paths.size(), 0, kFirstBits, first);
    com::ForPieces(std::size_t{1} << kFirstBits, 1, [&](std::size_t from, std::size_t to) {
      for (std::size_t r = from; r < to; ++r) {
        std::size_t second[kSecondRuns + 1];
        intoRuns(first[r], first[r + 1], kFirstBits, kBits - kFirstBits, second);
        std::copy(second, second + kSecondRuns, start.begin() + static_cast<std::ptrdiff_t>(r * kSecondRuns));
      }
    });
    start[std::size_t{1} << kBits] = paths.size();
    // Each run moved once more into the runs of the next 8 bits (a few paths each, and within the
    // caches), each of those then sorted: a sort of the whole run compared each path with about a
    // dozen others, two thirds of the sort's time.
    constexpr int kRunBits = 8;
    constexpr std::size_t kFewPaths = 16;  // sorted by insertion (many of one hash are not)
    com::ForPieces(std::size_t{1} << kBits, 2, [&](std::size_t from, std::size_t to) {
      std::size_t runs[(std::size_t{1} << kRunBits) + 1];
      for (std::size_t b = from; b < to; ++b) {
        intoRuns(start[b], start[b + 1], kBits, kRunBits, runs);
        for (std::size_t r = 0; r < (std::size_t{1} << kRunBits); ++r) {
          const auto first = paths.begin() + static_cast<std::ptrdiff_t>(runs[r]);
          const auto last = paths.begin() + static_cast<std::ptrdiff_t>(runs[r + 1]);
          if (runs[r + 1] - runs[r] > kFewPaths) {
            std::sort(first, last);
            continue;
          }
          for (auto i = first; i != last; ++i)
            for (auto j = i; j != first && *j < *(j - 1); --j) std::iter_swap(j, j - 1);
        }
      }
    });
  }
}

// Where the paths of each value of the top headBits bits of a hash begin in the sorted paths (and
// their end after the last value): read off the paths in parts side by side, each head value
// beginning at the first path of that value or more, each part writing the values its paths are
// the first of.
std::vector<std::uint32_t> PathHeads(const LoadedPaths& paths, int headBits) {
  std::vector<std::uint32_t> headFrom((std::size_t{1} << headBits) + 1);
  const auto headOfPath = [&](std::size_t i) { return static_cast<std::size_t>(paths[i].first >> (64 - headBits)); };
  com::ForPieces(paths.size(), std::size_t{1} << 16, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const std::size_t first = i == 0 ? 0 : headOfPath(i - 1) + 1;
      for (std::size_t b = first; b <= headOfPath(i); ++b) headFrom[b] = static_cast<std::uint32_t>(i);
    }
  });
  for (std::size_t b = paths.empty() ? 0 : headOfPath(paths.size() - 1) + 1; b < headFrom.size(); ++b)
    headFrom[b] = static_cast<std::uint32_t>(paths.size());
  return headFrom;
}

}  // namespace

void ReferenceResolver::ResolveLoadedTargets() {
  auto& paths = m_.deferred.paths;
  SortLoadedPaths(paths);
  // Where the paths of each value of a hash's top bits begin, so that a search looks among
  // those few only: a few hundred at most in a small load; in a large one about eight, whatever
  // its size, so that a search reads a cache line or two, not a binary search's worth of them.
  const int headBits =
      paths.size() < (std::size_t{1} << 16) ? 8 : std::clamp(static_cast<int>(std::bit_width(paths.size())) - 3, 16, 24);
  const std::vector<std::uint32_t> headFrom = PathHeads(paths, headBits);
  // Each reference's target goes into its record, and whether its target's path gave it (else
  // the look-up) into its next link, which LinkLoadedReferrers reads before it links them.
  const std::size_t n = s.refs.size();
  const auto findChild = [this](std::uint32_t parent, std::string_view name) { return m_.FindChild(parent, name); };
  // When no two elements of the load share a parent and a name, a path names at most one
  // element, and a walk of a path as an element's path is written ("/A/B": no empty segment)
  // reaches that element or none: the search by the path's hash then answers for the walk.
  const bool uniquePaths = !m_.deferred.namesRepeated;
  // A search waits for memory twice (where its head begins, then the paths there), and the check
  // of the element found three times more (its record, its short name's node, the name's text),
  // so each is asked for ahead of the reference that needs it, once what it needs is in: the
  // head 16 references ahead, the paths 8 ahead, the record of the first element of the
  // reference's hash 4 ahead, its name's node 2 ahead and the text 1 ahead. The reference's own
  // node and text, read for its path, are asked for 2 and 1 ahead as well.
  constexpr std::size_t kHeadAhead = 16, kPathsAhead = 8, kRecordAhead = 4, kNameAhead = 2, kTextAhead = 1;
  const auto headOf = [&](std::size_t r) { return s.refs[r].pathHash >> (64 - headBits); };
  const auto firstOfHash = [&](std::size_t r) {
    const RefRec& y = s.refs[r];
    if (!y.alive) return kNoElem;
    const std::size_t head = headOf(r);
    const auto end = paths.begin() + headFrom[head + 1];
    const auto it = std::lower_bound(paths.begin() + headFrom[head], end, std::make_pair(y.pathHash, 0u));
    return it != end && it->first == y.pathHash ? it->second : kNoElem;
  };
  com::ForPieces(n, 4096, [&](std::size_t from, std::size_t to) {
    std::string scratch;
    PrefixPathWalk walk;
    // The element found for the references ahead, by the reference's place modulo 8.
    std::uint32_t ahead[8];
    std::fill(std::begin(ahead), std::end(ahead), kNoElem);
    const auto named = [&](std::size_t r) -> const Elem* {
      const std::uint32_t c = ahead[r % 8];
      return c != kNoElem && s.elems[c].nameNode != xml::kNoNode ? &s.elems[c] : nullptr;
    };
    for (std::size_t r = from; r < to; ++r) {
      if (r + kHeadAhead < to) flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&headFrom[headOf(r + kHeadAhead)]));
      if (r + kPathsAhead < to)
        flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(paths.data() + headFrom[headOf(r + kPathsAhead)]));
      if (r + kRecordAhead < to) {
        const std::uint32_t c = ahead[(r + kRecordAhead) % 8] = firstOfHash(r + kRecordAhead);
        if (c != kNoElem) {
          // The fields read lie between the document and the parent: maybe on two lines.
          flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&s.elems[c].doc));
          flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&s.elems[c].nsParent));
        }
      }
      if (r + kNameAhead < to) {
        if (const Elem* y = named(r + kNameAhead)) m_.Tree(y->doc).PrefetchNode(y->nameNode);
        m_.Tree(s.refs[r + kNameAhead].doc).PrefetchNode(s.refs[r + kNameAhead].node);
      }
      if (r + kTextAhead < to) {
        if (const Elem* y = named(r + kTextAhead)) m_.Tree(y->doc).PrefetchInlineText(y->nameNode);
        m_.Tree(s.refs[r + kTextAhead].doc).PrefetchInlineText(s.refs[r + kTextAhead].node);
      }
      RefRec& x = s.refs[r];
      if (!x.alive) continue;
      const std::uint32_t begin = m_.deferred.elemBegin[x.doc], end = m_.deferred.elemEnd[x.doc];
      const std::string_view text = ReferencePath(m_.Tree(x.doc), x.node, &scratch);
      const std::size_t head = x.pathHash >> (64 - headBits);
      const auto headEnd = paths.begin() + headFrom[head + 1];
      if (uniquePaths && WalksAsWritten(text)) {
        // At most one element has this path, and the walk from the root would reach it
        // wherever it stands: it is the target, by its path when it is of x's document or a
        // later one, else as the look-up finds it.
        auto it = std::lower_bound(paths.begin() + headFrom[head], headEnd, std::make_pair(x.pathHash, 0u));
        std::uint32_t only = kNoElem;
        for (; it != headEnd && it->first == x.pathHash; ++it)
          if (m_.PathIs(it->second, text)) {
            only = it->second;
            break;
          }
        x.target = only;
        x.nextT = only != kNoElem && only >= begin ? kByPath : kNoElem;
        continue;
      }
      std::uint32_t named = kNoElem;  // the first element from x's document on whose path is text
      auto it = std::lower_bound(paths.begin() + headFrom[head], headEnd, std::make_pair(x.pathHash, begin));
      for (; it != headEnd && it->first == x.pathHash; ++it) {
        if (m_.PathIs(it->second, text)) {
          named = it->second;
          break;
        }
      }
      x.target = kNoElem;
      x.nextT = kNoElem;
      if (named != kNoElem && named < end) {
        x.target = named;
        x.nextT = kByPath;
        continue;
      }
      const std::uint32_t cur = walk.Walk(text, findChild);
      // The look-up then saw only the elements up to the document's last: an element's parents
      // were made before it, and of names repeated the first made is found.
      if (cur != kNoElem && cur < end) {
        x.target = cur;
      } else if (named != kNoElem) {
        x.target = named;
        x.nextT = kByPath;
      }
    }
  });
  m_.deferred = Model::Impl::DeferredResolution();
}

namespace {

// The targets lie at random among the records, and so do their lists' heads: a reference's target
// is asked for this many references ahead, the head of its list half as many (by then the target
// is in).
constexpr std::size_t kLinkAhead = 16;

// Calls visit(r, far, near) for the references r < n of `list` in turn (all of them without
// listOf), `far` the one of the list kLinkAhead further on and `near` the one half as far on
// (kNoElem past the end).
template <class Visit>
void ForListInTurn(const std::uint8_t* listOf, std::size_t list, std::size_t n, Visit visit) {
  std::size_t scan = 0;
  // Each list looks at every reference's byte: 16 at a time, or the look took as long as the
  // linking of a part's own references on a dozen threads and more.
  const char* const bytes = reinterpret_cast<const char*>(listOf);
  const auto next = [&]() -> std::uint32_t {
    if (listOf) scan = static_cast<std::size_t>(com::FindByte(bytes + scan, bytes + n, static_cast<char>(list)) - bytes);
    return scan < n ? static_cast<std::uint32_t>(scan++) : kNoElem;
  };
  // Those of the next kLinkAhead turns, each at its turn's place.
  std::uint32_t ring[kLinkAhead];
  for (std::uint32_t& r : ring) r = next();
  for (std::size_t i = 0;; ++i) {
    std::uint32_t& at = ring[i % kLinkAhead];
    const std::uint32_t r = at;
    if (r == kNoElem) return;
    at = next();
    visit(r, at, ring[(i + kLinkAhead / 2) % kLinkAhead]);
  }
}

}  // namespace

void ReferenceResolver::LinkReferrersOf(const std::uint8_t* listOf, std::size_t list) {
  const std::size_t n = s.refs.size();
  const auto targetOf = [&](std::uint32_t r) -> const Elem* {
    if (r == kNoElem) return nullptr;
    const RefRec& y = s.refs[r];
    return y.alive && y.target != kNoElem ? &s.elems[y.target] : nullptr;
  };
  ForListInTurn(listOf, list, n, [&](std::uint32_t r, std::uint32_t far, std::uint32_t near) {
    if (const Elem* e = targetOf(far)) flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&e->firstReferrer));
    if (const Elem* e = targetOf(near); e && e->firstReferrer != kNoElem)
      flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&s.refs[e->firstReferrer]));
    RefRec& x = s.refs[r];
    if (!x.alive) return;
    const std::uint32_t t = x.target;
    const bool byPath = x.nextT == kByPath;
    if (t == kNoElem) {
      RefMakeUnresolved(r, x.pathHash);
      return;
    }
    Elem& e = s.elems[t];
    const std::uint32_t head = e.firstReferrer;
    if (head == kNoElem) {
      x.prevT = r;
      x.nextT = kNoElem;
      e.firstReferrer = r;
    } else if (!byPath) {
      x.prevT = s.refs[head].prevT;
      x.nextT = head;
      s.refs[head].prevT = r;
      e.firstReferrer = r;
    } else {
      const std::uint32_t tail = s.refs[head].prevT;
      s.refs[tail].nextT = r;
      x.prevT = tail;
      x.nextT = kNoElem;
      s.refs[head].prevT = r;
    }
  });
  // A list's head names no previous reference once all are linked.
  ForListInTurn(listOf, list, n, [&](std::uint32_t r, std::uint32_t far, std::uint32_t) {
    if (const Elem* e = targetOf(far)) flat_detail::PrefetchLine(reinterpret_cast<std::uintptr_t>(&e->firstReferrer));
    RefRec& x = s.refs[r];
    if (x.alive && x.target != kNoElem && s.elems[x.target].firstReferrer == r) x.prevT = kNoElem;
  });
}

void ReferenceResolver::LinkLoadedReferrers(std::size_t parts) {
  // Linked in the order the references were made: those of the look-up go to the head of their
  // target's list, those of a path to its tail. While they are linked, the head's previous
  // link names the list's tail (no array of tails beside the records); then it is cleared.
  const std::size_t n = s.refs.size();
  const std::size_t elemCount = s.elems.size();
  // A part's number fits a byte beside the one of the unresolved and of the references gone.
  parts = std::min({parts, elemCount, std::size_t{253}});
  if (parts <= 1) return LinkReferrersOf(nullptr, 0);
  // A list takes only the references to its own target, in their order, and touches only its
  // target and them: the targets are cut into ranges of records, each range's references linked
  // on a thread of their own, and the unresolved ones (their buckets a table of their own) on
  // another. Each thread finds its references in the list of each reference (a byte each, so
  // that no thread reads the records the others write).
  const std::size_t unresolved = parts, gone = parts + 1;
  const std::unique_ptr<std::uint8_t[]> listOf(new std::uint8_t[std::max<std::size_t>(n, 1)]);
  com::ForPieces(n, 4096, [&](std::size_t from, std::size_t to) {
    for (std::size_t r = from; r < to; ++r) {
      const RefRec& x = s.refs[r];
      std::size_t l = gone;
      if (x.alive) l = x.target == kNoElem ? unresolved : static_cast<std::size_t>(std::uint64_t{x.target} * parts / elemCount);
      listOf[r] = static_cast<std::uint8_t>(l);
    }
  });
  com::ForPieces(parts + 1, 1, [&](std::size_t from, std::size_t to) {
    for (std::size_t l = from; l < to; ++l) LinkReferrersOf(listOf.get(), l);
  });
}

// Unresolved references whose path names e now resolve to it (e only, not its subtree: the
// callers pass every new or renamed element).
void ReferenceResolver::ResolvePending(std::uint32_t e) {
  if (s.unresolved.empty()) return;
  // While a load indexes e's document, the hash of e's path is known.
  const std::uint64_t* known = LoadedPathHash(m_, e);
  auto it = s.unresolved.find(known ? Mix(*known) : m_.PathHash(m_.PathUtf8(e)));
  if (it == s.unresolved.end()) return;
  const std::string path = m_.PathUtf8(e);
  std::vector<std::uint32_t> hits;
  std::string scratch;
  for (std::uint32_t r = it->second; r != kNoElem; r = m_.R(r).nextT)
    if (ReferencePath(m_.Tree(m_.R(r).doc), m_.R(r).node, &scratch) == path) hits.push_back(r);
  for (std::uint32_t r : hits) {
    RefDetach(r);
    RefSetTarget(r, e);
    PendingEvent ev{PendingEvent::Resolved, m_.R(r).owner, Prop::Count_, QString::fromUtf8(path)};
    ev.to = e;
    m_.events.Queue(std::move(ev));
  }
}

}  // namespace mr::objsrv
