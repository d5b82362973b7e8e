#include "platform/objsrv/model.h"

#include <QDebug>
#include <QDir>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>

#include "platform/com/comerror.h"
#include "platform/com/for_pieces.h"
#include "platform/com/usable_cpus.h"
#include "platform/com/work_pool.h"
#include "platform/objsrv/catalogue_check.h"
#include "platform/objsrv/collection.h"
#include "platform/objsrv/document_load.h"
#include "platform/objsrv/element.h"
#include "platform/objsrv/init.h"
#include "platform/objsrv/model_impl.h"
#include "platform/objsrv/persistence.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/split_parts.h"
#include "platform/xml/xml_chars.h"

namespace mr::objsrv {

using com::Fail;

namespace {
std::atomic<int> gNextModelIndex{1};

// Loads of this many records and more fill their last tables on a thread of their own (as do
// those of a test that sets the parts of the fill).
constexpr std::size_t kFillBesideFrom = 16384;
// The referrer lists of a load's end are linked in a part for this many references, at most one
// part for each CPU that the fills beside them leave (a test that sets the parts of the fill sets
// these too). They wait on memory (each reference's target and the head of its list lie at
// random), so parts side by side gain time: on 15 CPUs the link of a large open (561,000
// references) took 8-10 ms against 21 ms in one part.
constexpr std::size_t kLinkRefsPerPart = std::size_t{1} << 15;
// A load of one document of this many elements and more resolves its references at its end
// too (as a batch does), on several threads.
constexpr std::size_t kDeferLoneFrom = 16384;
// A lone document of this many nodes and more has its plan's items walked in parts on several
// threads (the plans of several documents are made beside each other instead), and so has one of
// a load that holds more than a core's share of its nodes.
constexpr std::size_t kPlanInPartsFrom = std::size_t{1} << 18;
// How many documents' plans a load makes ahead of the one it indexes: each is held until its
// document is indexed, and indexing (on one thread) is slower than planning, so planning further
// ahead would only hold more plans at once.
constexpr std::size_t kPlansAhead = 6;
// How many of them are planned, when small (at most this share of the load's nodes each), beside
// a large one (see mayPlan).
constexpr std::size_t kPlansAlwaysAhead = 3, kSmallPlanShare = 16;
}  // namespace

Model::Model() : impl_(std::make_unique<Impl>(this)), modelIndex_(gNextModelIndex++) {}
Model::~Model() = default;

ComPtr<Model> Model::Create() { return ComPtr<Model>(new Model()); }

// ---- documents

int Model::AddDocument(const QString& filePath, std::unique_ptr<xml::DocTree> tree, bool readOnly) {
  std::vector<DocumentInput> one;
  one.push_back({filePath, std::move(tree), readOnly});
  return AddDocuments(*this, std::move(one)).front();
}

namespace {

// What a document's plan counts, known once its items are walked (before its keys are worked out).
struct PlanCount {
  std::size_t elements = 0, facets = 0, refs = 0;
};

// Makes room for what the plans counted so far (`counted`, unless `failed`) count per node, over
// all the load's nodes; returns the load's elements (without facets) as foretold from them. The
// references by node are left to a load that fills them at its end (`refsTableAtEnd`), which
// knows their count by then.
std::size_t ReserveForPlannedLoad(Model::Impl& m, const std::vector<PlanCount>& plans, const std::vector<char>& counted,
                                  const std::vector<char>& failed, const std::vector<std::size_t>& nodes,
                                  std::size_t allNodes, bool refsTableAtEnd) {
  std::size_t largestLeft = 0;  // of the documents not planned yet
  for (std::size_t i = 0; i < plans.size(); ++i)
    if (!counted[i]) largestLeft = std::max(largestLeft, nodes[i]);
  // The documents not planned yet are foretold from the planned ones of their size: a planned
  // document of more than twice the nodes of any of them (the shared packages beside a file per
  // component) holds far fewer references and more elements per node than they do, and counts
  // only as itself (unless no other is planned).
  const auto sets = [&](std::size_t i) { return nodes[i] <= 2 * largestLeft; };
  bool anySets = false;
  for (std::size_t i = 0; i < plans.size(); ++i) anySets = anySets || (counted[i] && !failed[i] && sets(i));
  std::size_t planNodes = 0, named = 0, elements = 0, refs = 0;
  std::size_t rateNodes = 0, rateNamed = 0, rateElements = 0, rateRefs = 0;
  for (std::size_t i = 0; i < plans.size(); ++i) {
    if (!counted[i] || failed[i]) continue;
    planNodes += nodes[i];
    named += plans[i].elements;
    elements += plans[i].elements + plans[i].facets;
    refs += plans[i].refs;
    if (anySets && !sets(i)) continue;
    rateNodes += nodes[i];
    rateNamed += plans[i].elements;
    rateElements += plans[i].elements + plans[i].facets;
    rateRefs += plans[i].refs;
  }
  const auto scaled = [&](std::size_t count, std::size_t rate) {
    if (rateNodes == 0 || planNodes >= allNodes) return count;
    // The counts planned stand as they are; what the other documents are foretold to hold
    // gets a sixteenth more.
    const double rest = static_cast<double>(rate) * static_cast<double>(allNodes - planNodes) / static_cast<double>(rateNodes);
    return count + static_cast<std::size_t>(rest + rest / 16);
  };
  const std::size_t foretold = scaled(named, rateNamed);
  elements = scaled(elements, rateElements);
  refs = scaled(refs, rateRefs);
  m.s.elems.reserve(m.s.elems.size() + elements);
  m.s.refs.reserve(m.s.refs.size() + refs);
  m.s.byKey.reserve(m.s.byKey.size() + elements);
  m.s.byName.reserve(m.s.byName.size() + elements);
  if (!refsTableAtEnd) m.s.refByNode.reserve(m.s.refByNode.size() + refs);
  return foretold;
}

// The end of a load into an empty model: the references resolved and the tables left to the end filled.
void FinishDeferredLoad(Model::Impl& m) {
  // The lists of a kind first: none of the steps below reads them.
  m.FillLoadedKindLists();
  // The targets are found first, on every core, and the referrer lists linked after them from this
  // thread (in parts, each part's targets on a thread). The references by node fill on a thread of
  // their own from the start, beside both (the fill reads a reference's document and node, which
  // neither writes; nothing of the load looks the table up): it took 11-17 ms past the linking when
  // it started after the targets were found. The chains of a kind and name fill on another once the
  // targets are found and the deferred paths freed, so that their room (the larger table) is not
  // taken while those are held; the room of the references by node, taken beside the paths, leaves
  // the open's peak as it was. The two tables share nothing, and the linking writes only an element's
  // head of its referrers (which neither fill reads) and the references' chains of their targets.
  const std::size_t named = m.deferred.kindNames.Estimate();
  const std::size_t linkParts =
      m.indexer.LoadEndParts(m.s.refs.size(), kLinkRefsPerPart, ModelIndexer::kLoadEndStepsBeside);
  if (m.s.elems.size() < kFillBesideFrom && m.indexer.options.fillParts == 0) {
    m.ResolveLoadedTargets();
    xml::GiveBackFreeHeap();
    m.LinkLoadedReferrers(linkParts);
    m.FillLoadedTables(named);
    return;
  }
  std::exception_ptr fillFailure, refFillFailure;
  // A fill on a thread of its own, its failure kept for this one. Joined on the way out as well
  // when the resolving or the linking throws: a PoolThread joins as it is destroyed.
  const auto beside = [](auto fill, std::exception_ptr& failure) {
    return com::PoolThread([fill, &failure] {
      try {
        fill();
      } catch (...) {
        failure = std::current_exception();
      }
    });
  };
  // What the plans made on worker threads freed into those threads' heaps goes back before the
  // tables of the load's end take their room (and what the resolving frees, before the second).
  xml::GiveBackFreeHeap();
  com::PoolThread refFiller = beside([&m] { m.FillRefNodeTable(); }, refFillFailure);
  m.ResolveLoadedTargets();
  xml::GiveBackFreeHeap();
  com::PoolThread filler = beside([&m, named] { m.FillKindNameTable(named); }, fillFailure);
  m.LinkLoadedReferrers(linkParts);
  refFiller.join();
  filler.join();
  if (fillFailure) std::rethrow_exception(fillFailure);
  if (refFillFailure) std::rethrow_exception(refFillFailure);
}

}  // namespace

namespace {

// What a load worked out per document, dropped when it ends (also when it throws).
struct DropLoadScratch {
  Model::Impl& m;
  ~DropLoadScratch() {
    m.deferred = {};
    m.indexer.FreeLoadScratch();
  }
};

// Makes the records of one document of a load from its plan; returns its index.
int AddLoadedDocument(Model::Impl& m, DocumentInput& d, IndexPlan& plan) {
  auto doc = static_cast<std::uint32_t>(m.s.docs.size());
  d.tree->SetModified(false);  // as read
  m.s.docs.push_back({std::shared_ptr<xml::DocTree>(std::move(d.tree)), d.path, d.readOnly});
  if (m.s.defaultDoc < 0 && !d.readOnly) m.s.defaultDoc = static_cast<int>(doc);
  // A loaded document reports itself as a whole (the batch around the load or import), not
  // element by element.
  m.IndexLoadedDocument(doc, plan);
  return static_cast<int>(doc);
}

// The plans of a load's documents, made on worker threads a few documents ahead of the thread
// that indexes them (see AddDocuments), with what the workers and that thread share.
struct LoadPlanners {
  LoadPlanners(std::vector<DocumentInput>& docs, DocumentArrivals* arrivals, bool keysPlanned)
      : docs(docs), arrivals(arrivals), keysPlanned(keysPlanned), n(docs.size()), plans(n), ready(n, 0), counts(n),
        counted(n, 0), failures(n), cores(std::max(2u, com::UsableCpuCount())),
        workers(n < 2 ? 0 : std::min({n, cores - 1, kPlansAhead})), nodes(n), nodesBefore(n + 1, 0) {
    CountNodes();
    loadNodes = allNodes;
  }

  // The nodes of each document, as foretold for those still being read (a tree is not looked at
  // before its document has arrived).
  void CountNodes() {
    allNodes = 0;
    for (std::size_t i = 0; i < n; ++i) {
      allNodes += nodes[i] = arrivals ? arrivals->NodesOf(i) : docs[i].tree->NodeCount();
      nodesBefore[i + 1] = allNodes;
    }
  }
  // Whether document j may be planned while `from` is the first not indexed: the one after it
  // always, so that the indexing never waits, and so the few after it that are small (beside a
  // large document, with only the next one planned, the one after it was planned once the large
  // one was indexed: the next one is indexed in less time than a plan takes, and the indexing
  // waited 3-5 ms); further ones while the plans held stand for at most a quarter of the load's
  // nodes (a plan takes about a third of its tree's memory, so a load of a few large files would
  // otherwise hold the plans of all of them at once).
  bool MayPlan(std::size_t j, std::size_t from) const {
    const bool small = nodes[j] <= allNodes / kSmallPlanShare;
    return j < from + kPlansAhead && (j <= from + 1 || (small && j <= from + kPlansAlwaysAhead) ||
                                      nodesBefore[j + 1] - nodesBefore[from] <= allNodes / 4);
  }
  // A document of more than a core's share of the load's nodes (the shared packages beside a file
  // per component) would be walked on one thread while the others wait for its plan: its items
  // are walked in parts on them.
  bool WalkedInParts(std::size_t docNodes) const { return docNodes >= kPlanInPartsFrom && docNodes * cores > loadNodes; }

  // A worker: plans the next document it may, until there is none.
  void Work() {
    for (;;) {
      std::size_t j;
      {
        std::unique_lock g(lock);
        changed.wait(g, [&] { return stop || next >= n || MayPlan(next, indexed); });
        if (stop || next >= n) return;
        j = next++;
      }
      IndexPlan plan;
      std::exception_ptr failure;
      try {
        if (arrivals) {
          // Not ahead of a document still being read: its read (of a large file, the trees of
          // its stretches beside its own) and the plans would stand in memory at once.
          {
            std::lock_guard g(arrivedLock);
            for (; arrivedBefore < j; ++arrivedBefore) arrivals->Arrive(arrivedBefore);
          }
          if (!arrivals->Arrive(j)) throw DocumentNotRead(j);
        }
        const xml::DocTree& t = *docs[j].tree;
        if (t.Root() != xml::kNoNode)
          plan = PlanIndex(t, t.Root(), keysPlanned ? &docs[j].path : nullptr, WalkedInParts(t.NodeCount()), [&](const IndexPlan& walked) {
            {
              std::lock_guard g(lock);
              counts[j] = {walked.elements, walked.facets, walked.refs};
              counted[j] = 1;
            }
            changed.notify_all();
          });
      } catch (...) {
        failure = std::current_exception();
      }
      {
        std::lock_guard g(lock);
        plans[j] = std::move(plan);
        failures[j] = failure;
        ready[j] = 1;
        counted[j] = 1;
      }
      changed.notify_all();
    }
  }

  // Room for the load's records and index entries, from what the first plans (made side by side)
  // count per node, over all the documents' nodes (and, for the documents not planned yet, a
  // sixteenth more), so that neither the record arrays nor the indexes are copied or rehashed
  // while they grow. A load whose later files hold more per node grows them as an edit does.
  // Answers the load's elements (without facets) as those plans foretell them.
  std::size_t ReserveRoom(Model::Impl& m, bool intoEmpty) {
    std::size_t first = 0;  // the plans made side by side before the first document is indexed
    while (first < workers && MayPlan(first, 0)) ++first;
    std::vector<PlanCount> countsNow;
    std::vector<char> countedNow, failedNow(n, 0);
    // While documents are read still, the room waits for the last to arrive: the nodes of those
    // not read yet, foretold from their bytes, miss where the files differ in kind (a workspace of
    // hundreds of files of several kinds got tables too small, which its later documents then
    // doubled: 57 MB more for the rest of the run).
    if (arrivals)
      for (std::size_t i = 0; i < n; ++i) arrivals->Arrive(i);
    {
      std::unique_lock g(lock);
      changed.wait(g, [&] { return std::all_of(counted.begin(), counted.begin() + static_cast<std::ptrdiff_t>(first), [](char c) { return c != 0; }); });
      countsNow = counts;
      countedNow = counted;
      for (std::size_t i = 0; i < n; ++i) failedNow[i] = failures[i] != nullptr;
    }
    // As the documents that have arrived by now tell them; under the planners' lock, which their
    // choice of the next document to plan reads these counts under.
    if (arrivals) {
      std::lock_guard g(lock);
      CountNodes();
    }
    return ReserveForPlannedLoad(m, countsNow, countedNow, failedNow, nodes, allNodes, intoEmpty);
  }

  // The plan of document i when its turn to be indexed comes (lone: planned already).
  IndexPlan PlanOf(std::size_t i, bool lone) {
    IndexPlan plan;
    if (lone) {
      plan = std::move(plans[0]);
    } else if (workers == 0) {
      if (arrivals && !arrivals->Arrive(i)) throw DocumentNotRead(i);
      const xml::DocTree& t = *docs[i].tree;
      if (t.Root() != xml::kNoNode) plan = PlanIndex(t, t.Root(), keysPlanned ? &docs[i].path : nullptr);
    } else {
      std::unique_lock g(lock);
      changed.wait(g, [&] { return ready[i] != 0; });
      if (failures[i]) std::rethrow_exception(failures[i]);
      plan = std::move(plans[i]);
      plans[i] = IndexPlan();
    }
    return plan;
  }

  // Document i is indexed: the workers may plan further.
  void Indexed(std::size_t i, std::optional<xml::ScratchReuse>& reuse) {
    std::size_t unplanned;
    {
      std::lock_guard g(lock);
      indexed = i + 1;
      unplanned = n - next;
    }
    changed.notify_all();
    // Every document has arrived once the first is indexed. Reuse is of use while plans are
    // still to be made after the next one is freed: while it stands, the plan being indexed
    // keeps the pages it has read, and with only one document left to plan (three files of
    // 49 MB) that plan, made beside it, would be held beside the whole of it at the open's peak.
    if (unplanned == 0) reuse.reset();
    else if (arrivals && i == 0 && unplanned > 1) reuse.emplace();
  }

  // Every worker ends, also one waiting for a document that is read no more.
  void Stop() {
    {
      std::lock_guard g(lock);
      stop = true;
    }
    changed.notify_all();
    if (arrivals) arrivals->EndReads();
  }

  std::vector<DocumentInput>& docs;
  DocumentArrivals* const arrivals;
  const bool keysPlanned;
  const std::size_t n;
  std::vector<IndexPlan> plans;
  std::vector<char> ready;
  // What each plan counts, as soon as its items are walked: the room for the load is made from
  // the first ones while their keys are worked out still.
  std::vector<PlanCount> counts;
  std::vector<char> counted;
  std::vector<std::exception_ptr> failures;
  std::mutex lock;
  std::condition_variable changed;
  std::size_t next = 0, indexed = 0;
  // The documents that have arrived, in order, as far as a worker waited for them (under their
  // own lock: a worker waits there for a read, with the planners' lock free).
  std::mutex arrivedLock;
  std::size_t arrivedBefore = 0;
  bool stop = false;
  const std::size_t cores, workers;
  std::vector<std::size_t> nodes, nodesBefore;
  std::size_t allNodes = 0, loadNodes = 0;
};

}  // namespace

std::vector<int> AddDocuments(Model& model, std::vector<DocumentInput> docs, DocumentArrivals* arrivals) {
  // The reads end before the trees they fill are given up (declared after `docs`, so it is
  // destroyed first), also when the load throws.
  struct EndReads {
    DocumentArrivals* arrivals;
    ~EndReads() {
      if (arrivals) arrivals->EndReads();
    }
  } endReads{arrivals};
  Model::Impl& m = model.impl();
  std::vector<int> added;
  added.reserve(docs.size());
  for (DocumentInput& d : docs)
    if (!d.tree) d.tree = std::make_unique<xml::DocTree>();
  // What each document needs of its own tree is planned on worker threads, a few documents ahead
  // of the main thread, which makes the records in document order (so keys and orders are those
  // of adding the documents one by one) and frees each plan once its document is indexed. Room
  // for all the records and index entries is made once the first plans are in, from what they
  // count per node of their trees. The elements' keys are planned too (unless a test leaves them
  // to the index step).
  const std::size_t n = docs.size();
  LoadPlanners planners(docs, arrivals, m.indexer.options.plannedKeys);
  const std::size_t workers = planners.workers;
  // The plans' blocks, as each is freed, serve the plans made after it, until the last is made;
  // while documents are read still, from when the first is indexed (the room waits for the last
  // to arrive; the reads' scratch blocks would be kept too, beside the plans).
  std::optional<xml::ScratchReuse> reuse;
  if (workers > 0 && !arrivals) reuse.emplace();
  std::vector<com::PoolThread> pool;
  // The workers end before this function does, also when it throws.
  struct Joiner {
    std::vector<com::PoolThread>& pool;
    LoadPlanners& planners;
    ~Joiner() {
      planners.Stop();
      for (com::PoolThread& t : pool) t.join();
    }
  } joiner{pool, planners};
  for (std::size_t w = 0; w < workers; ++w) pool.emplace_back([&planners] { planners.Work(); });

  m.BeforeWrite();
  // Into an empty model, the references are resolved once all documents are indexed, on
  // several threads (as resolving after each document would resolve them), and the tables
  // nothing of the load looks up are filled then.
  const bool intoEmpty = m.s.elems.size() == 1 && m.s.refs.empty() && !m.InChangeSet();
  // The load's elements (without facets) as the first plans foretell them, for the paths kept to
  // its end.
  const std::size_t foretold = workers > 0 ? planners.ReserveRoom(m, intoEmpty) : 0;
  // A lone document is planned before the choice below, which asks its size.
  const bool lone = workers == 0 && n == 1;
  if (lone && arrivals && !arrivals->Arrive(0)) throw DocumentNotRead(0);
  if (lone) {
    const xml::DocTree& t = *docs[0].tree;
    if (t.Root() != xml::kNoNode)
      planners.plans[0] = PlanIndex(t, t.Root(), planners.keysPlanned ? &docs[0].path : nullptr, t.NodeCount() >= kPlanInPartsFrom);
  }
  // So is a lone large document (a workspace of one file), or any lone one of a test that sets
  // the parts of the fill.
  m.deferred = {};
  const bool batch =
      workers > 0 || (lone && (planners.plans[0].elements >= kDeferLoneFrom || m.indexer.options.fillParts != 0));
  m.deferred.on = batch && intoEmpty;
  if (m.deferred.on) m.BeginLoadedKindLists();
  // What the load worked out per document is not kept past it (its room served each document
  // in turn).
  const DropLoadScratch deferredOff{m};
  if (m.deferred.on) m.indexer.BeginLoadChores();
  if (m.deferred.on) m.deferred.paths.reserve(workers > 0 ? foretold : planners.plans[0].elements);
  for (std::size_t i = 0; i < n; ++i) {
    IndexPlan plan = planners.PlanOf(i, lone);
    added.push_back(AddLoadedDocument(m, docs[i], plan));
    plan = IndexPlan();
    if (workers > 0) planners.Indexed(i, reuse);
  }
  // The load's end frees what the indexing worked out while its tables (on huge pages) take none
  // of the pages kept: what is kept would stand at its peak.
  xml::EndPageReuse();
  if (m.deferred.on) FinishDeferredLoad(m);
  return added;
}

HRESULT Model::ReplaceDocument(int doc, std::unique_ptr<xml::DocTree> tree) {
  Impl& m = *impl_;
  if (!m.InChangeSet()) return Fail(E_UNEXPECTED, QStringLiteral("A document is replaced inside a change set only."));
  if (doc < 0 || static_cast<std::size_t>(doc) >= m.s.docs.size() || !tree || tree->Root() == xml::kNoNode)
    return Fail(E_INVALIDARG, QStringLiteral("No document to replace."));
  const auto d = static_cast<std::uint32_t>(doc);
  const auto partIn = [&m](std::uint32_t e, std::uint32_t where) {
    auto it = m.s.fragments.find(e);
    if (it == m.s.fragments.end()) return false;
    for (const auto& part : it->second)
      if (part.first == where) return true;
    return false;
  };
  // The document's records: its packages (alone or shared with other files) and the top-most
  // elements of its packages; an element split with another file cannot go alone.
  std::vector<std::uint32_t> tops, packages;
  for (std::uint32_t e = 1; e < m.s.elems.size(); ++e) {
    if (!m.Alive(e) || (m.E(e).flags & kFacet)) continue;
    const bool here = m.E(e).doc == d;
    if (m.E(e).kind == kind::kPackage) {
      if (here || partIn(e, d)) packages.push_back(e);
      continue;
    }
    if ((here && m.s.fragments.count(e)) || (!here && partIn(e, d)))
      return Fail(MR_E_WRONG_KIND, QStringLiteral("%1 is split over %2 and another file: the file cannot be read again alone.")
                                       .arg(m.Path(e), m.s.docs[d].path));
    if (!here) continue;
    const std::uint32_t parent = m.E(e).nsParent;
    if (parent == 0 || parent == kNoElem || m.E(parent).kind == kind::kPackage) tops.push_back(e);
  }
  struct Replacing {
    Impl& m;
    ~Replacing() { m.replacingDoc = kNoElem; }
  } replacing{m};
  m.replacingDoc = d;
  (void)m.MutableTree(d);  // the set journals the document from here
  for (std::uint32_t e : tops)
    if (m.Alive(e))
      if (HRESULT hr = m.writer.Delete(e); FAILED(hr)) return hr;
  // The packages, inner ones first: one that another file shares keeps that file's part (its
  // record moves there when it stood in this file); one of this file alone is empty now and goes.
  const auto depth = [&m](std::uint32_t e) {
    int n = 0;
    for (std::uint32_t p = e; p != 0 && p != kNoElem; p = m.E(p).nsParent) ++n;
    return n;
  };
  std::stable_sort(packages.begin(), packages.end(), [&](std::uint32_t a, std::uint32_t b) { return depth(a) > depth(b); });
  const xml::NameId shortName = xml::Names::Intern("SHORT-NAME");
  for (std::uint32_t p : packages) {
    if (!m.Alive(p)) continue;
    auto it = m.s.fragments.find(p);
    std::vector<std::pair<std::uint32_t, xml::NodeId>> others;
    if (it != m.s.fragments.end())
      for (const auto& part : it->second)
        if (part.first != d) others.push_back(part);
    if (m.E(p).doc == d && others.empty()) {
      if (HRESULT hr = m.writer.Delete(p); FAILED(hr)) return hr;
      continue;
    }
    m.SaveElem(p);
    m.SaveFragments(p);
    m.ForgetMixedTypes();  // the package may change its file
    if (m.E(p).doc == d) {
      Elem& x = m.s.elems[p];
      x.doc = others.front().first;
      x.node = others.front().second;
      x.nameNode = m.Tree(x.doc).FirstChildElement(x.node, shortName);
      others.erase(others.begin());
    }
    if (others.empty()) m.s.fragments.erase(p);
    else m.s.fragments[p] = std::move(others);
  }
  // The new tree stands in for the old one, which the set keeps for a revert.
  std::shared_ptr<xml::DocTree> old = m.s.docs[d].tree;
  m.Log().swapped.push_back(old);
  m.Log().tree.push_back({TreeUndo::Swap, d, xml::kNoNode});
  tree->SetModified(false);  // as read
  tree->PinTexts();          // as the set's journal does for the trees it edits
  m.s.docs[d].tree = std::shared_ptr<xml::DocTree>(std::move(tree));
  m.replacingDoc = kNoElem;
  m.BeforeWrite();
  const xml::DocTree& t = *m.s.docs[d].tree;
  // The keys planned with the tree, as for a file of a load.
  IndexPlan plan = PlanIndex(t, t.Root(), m.indexer.options.plannedKeys ? &m.s.docs[d].path : nullptr);
  m.IndexLoadedDocument(d, plan);
  return S_OK;
}

int Model::NewDocument(const QString& filePath) {
  auto tree = std::make_unique<xml::DocTree>();
  xml::NodeId root = tree->CreateElement(N("AUTOSAR"));
  tree->SetRoot(root);
  tree->Append(root, tree->CreateElement(N("AR-PACKAGES")));
  int doc = AddDocument(filePath, std::move(tree));
  impl_->s.docs[static_cast<std::size_t>(doc)].tree->SetModified(true);
  if (impl_->s.defaultDoc < 0) impl_->s.defaultDoc = doc;
  return doc;
}

int Model::DocumentCount() const { return static_cast<int>(impl_->s.docs.size()); }
const xml::DocTree& Model::Document(int doc) const { return *impl_->s.docs.at(static_cast<std::size_t>(doc)).tree; }
QString Model::DocumentPath(int doc) const { return impl_->s.docs.at(static_cast<std::size_t>(doc)).path; }
void Model::SetDocumentPath(int doc, const QString& path) { impl_->s.docs.at(static_cast<std::size_t>(doc)).path = path; }
bool Model::DocumentReadOnly(int doc) const { return impl_->s.docs.at(static_cast<std::size_t>(doc)).readOnly; }
bool Model::DocumentModified(int doc) const { return impl_->s.docs.at(static_cast<std::size_t>(doc)).tree->Modified(); }
void Model::MarkSaved() {
  for (auto& d : impl_->s.docs) d.tree->SetModified(false);
  impl_->s.settings->SetModified(false);
  impl_->s.modifiedFlag = false;
}
int Model::DefaultDocument() const { return impl_->s.defaultDoc; }
void Model::SetDefaultDocument(int doc) { impl_->s.defaultDoc = doc; }
void Model::SetChildOrderHook(ChildOrderHook hook) { impl_->orderHook = std::move(hook); }
void Model::SetWorkspaceRelease(const xml::arschema::Version* release) { impl_->workspaceRelease = release; }
const xml::arschema::Version* Model::WorkspaceRelease() const { return impl_->workspaceRelease; }
xml::DocTree& Model::Settings() { return impl_->MutableSettings(); }
const xml::DocTree& Model::Settings() const { return *impl_->s.settings; }
void Model::LoadSettings(xml::DocTree tree) {
  impl_->s.settings = std::make_shared<xml::DocTree>(std::move(tree));
  ++impl_->settingsStamp;
}
void Model::SetWorkspacePath(const QString& path) { impl_->workspacePath = path; }
void Model::SetModelPath(const QString& path) { impl_->modelPath = path; }
void Model::SetSettingsReadOnly(bool readOnly) { impl_->settingsReadOnly = readOnly; }

void Model::Reset() {
  Impl& m = *impl_;
  m.s = ModelState();
  ++m.contentStamp;
  m.s.epoch = ++m.lastEpoch;
  m.s.elems.resize(1);
  m.s.byKind.resize(kind::kIdLimit);
  m.s.settings = std::make_shared<xml::DocTree>();
  ++m.settingsStamp;
  m.logs.clear();
  m.changeSetDepth = 0;
  m.events.ClearPending();
  m.workspacePath.clear();
  m.modelPath.clear();
}

std::size_t Model::ElementCount() const { return impl_->s.live; }

ComPtr<IElement> Model::ElementAt(std::uint32_t elem) {
  void* v = CreateElementHandle(this, elem, IElement::kIid);
  return ComPtr<IElement>::Attach(static_cast<IElement*>(v));
}

std::uint32_t Model::ElemOf(IElement* element) const {
  std::uint32_t e = HandleElem(this, element);
  return (e != kNoElem && impl_->Alive(e)) ? e : kNoElem;
}

HRESULT Model::ResolveOwner(IElement* element, Model** model, std::uint32_t* elem) {
  if (!element) return E_POINTER;
  ComPtr<IModelService> service;
  if (FAILED(element->GetOwnerModel(&service)) || !service)
    return Fail(E_INVALIDARG, QStringLiteral("The element belongs to no model."));
  *model = static_cast<Model*>(service.Get());
  *elem = (*model)->ElemOf(element);
  if (*elem == kNoElem) return Fail(MR_E_NOT_FOUND, QStringLiteral("The element was deleted."));
  const Model::Impl& m = (*model)->impl();
  if (m.E(*elem).flags & kFacet) *elem = m.E(*elem).nsParent;
  return S_OK;
}

std::size_t Model::MemoryBytes() const {
  const ModelState& s = impl_->s;
  std::size_t n = s.elems.capacity() * sizeof(Elem) + s.refs.capacity() * sizeof(RefRec);
  for (const auto& d : s.docs) n += d.tree->MemoryBytes();
  // hash nodes: key + value + next pointer + cached hash, plus the bucket array
  n += s.byKey.MemoryBytes() + s.byName.MemoryBytes() + s.byKindName.MemoryBytes() + s.refByNode.MemoryBytes() +
       s.unresolved.MemoryBytes();
  for (const auto& v : s.byKind) n += v.capacity() * 4;
  return n;
}

// ---- workspace (through the registered persistence)

namespace {
HRESULT NoPersistence() {
  return Fail(E_NOTIMPL, QStringLiteral("No workspace reader/writer is registered; the model exists in memory only."));
}
}  // namespace

HRESULT Model::CreateWorkspace(const QString& path, const QString& pa, int schemaIndex, int flags) {
  IWorkspacePersistence* p = RegisteredPersistence();
  if (!p) return NoPersistence();
  Reset();
  HRESULT hr = p->CreateWorkspace(*this, path, pa, schemaIndex, flags);
  if (SUCCEEDED(hr)) impl_->workspacePath = path;
  FireOutputLine(SUCCEEDED(hr) ? QStringLiteral("Workspace %1 created.").arg(path)
                               : QStringLiteral("Workspace %1 could not be created.").arg(path),
                 1, SUCCEEDED(hr) ? 0 : 1);
  return hr;
}

HRESULT Model::NeedsConversion(const QString& path, const QString&, int* out) {
  if (!out) return E_POINTER;
  *out = 0;
  IWorkspacePersistence* p = RegisteredPersistence();
  if (!p) return NoPersistence();
  bool needs = false;
  QString note;
  const HRESULT hr = p->NeedsConversion(path, &needs, &note);
  // What was put right on the way is said where the open's own lines go.
  SayNote(note);
  if (SUCCEEDED(hr) && needs) *out = -1;
  return hr;
}

HRESULT Model::Convert(const QString& path, const QString&, int deleteObsolete) {
  IWorkspacePersistence* p = RegisteredPersistence();
  if (!p) return NoPersistence();
  impl_->conversionResult.clear();
  QString result;
  const HRESULT hr = p->Convert(path, deleteObsolete != 0, &result);
  impl_->conversionResult = result;
  FireOutputLine(SUCCEEDED(hr) ? QStringLiteral("Workspace %1 converted.").arg(path)
                               : QStringLiteral("Workspace %1 could not be converted.").arg(path),
                 1, SUCCEEDED(hr) ? 0 : 1);
  return hr;
}

HRESULT Model::GetConversionResult(QString* out) {
  if (!out) return E_POINTER;
  *out = impl_->conversionResult;
  return S_OK;
}

HRESULT Model::Open(const QString& path, const QString& pa, int flags) {
  IWorkspacePersistence* p = RegisteredPersistence();
  if (!p) return NoPersistence();
  if (impl_->InChangeSet()) return Fail(E_UNEXPECTED, QStringLiteral("Cannot open while a change set is open."));
  // A failed open keeps the model as it was.
  ModelState saved = std::move(impl_->s);
  QString savedWorkspace = impl_->workspacePath, savedModel = impl_->modelPath;
  Reset();
  impl_->events.FireBatch(true);
  QString note;
  HRESULT hr = E_FAIL;
  {
    const com::CpuWidthBound width(com::kWidestOpen);
    const xml::PageReuse reuse;
    hr = p->Open(*this, path, pa, flags, &note);
  }
  impl_->events.FireBatch(false);
  if (FAILED(hr)) {
    com::ErrorInfo info = com::TakeErrorInfo();
    impl_->s = std::move(saved);
    impl_->workspacePath = savedWorkspace;
    impl_->modelPath = savedModel;
    impl_->events.ClearPending();
    FireOutputLine(QStringLiteral("Workspace %1 could not be opened.").arg(path), 2, 1);
    return Fail(hr, info.description, info.source);
  }
  impl_->workspacePath = path;
  if (!note.isEmpty()) impl_->conversionResult = note;
  MarkSaved();
  FireOutputLine(QStringLiteral("Workspace %1 opened.").arg(path), 2, 0);
  return hr;
}

HRESULT Model::Save() {
  IWorkspacePersistence* p = RegisteredPersistence();
  if (!p) return NoPersistence();
  if (impl_->InChangeSet()) return Fail(E_UNEXPECTED, QStringLiteral("Cannot save while a change set is open."));
  HRESULT hr = p->Save(*this);
  if (FAILED(hr)) return hr;
  MarkSaved();
  QString path = impl_->workspacePath;
  FireOutputLine(QStringLiteral("Workspace %1 saved.").arg(path), 4, 0);
  impl_->events.modelSinks.Fire([&](IModelEvents& k) { k.OnSaved(path); });
  impl_->events.multiDbSinks.Fire([&](IMerovanObjSrvMultiDBEvents& k) { k.MultiDBWorkspaceSaved(); });
  return hr;
}

HRESULT Model::SaveAs(const QString& path) {
  IWorkspacePersistence* p = RegisteredPersistence();
  if (!p) return NoPersistence();
  if (impl_->InChangeSet()) return Fail(E_UNEXPECTED, QStringLiteral("Cannot save while a change set is open."));
  HRESULT hr = p->SaveAs(*this, path);
  if (FAILED(hr)) return hr;
  impl_->workspacePath = path;
  MarkSaved();
  FireOutputLine(QStringLiteral("Workspace %1 saved.").arg(path), 4, 0);
  impl_->events.modelSinks.Fire([&](IModelEvents& k) { k.OnSaved(path); });
  impl_->events.multiDbSinks.Fire([&](IMerovanObjSrvMultiDBEvents& k) { k.MultiDBWorkspaceSaved(); });
  return hr;
}

HRESULT Model::Close(int save) {
  if (save == -1 && !impl_->workspacePath.isEmpty()) {
    if (HRESULT hr = Save(); FAILED(hr)) return hr;
  }
  if (IWorkspacePersistence* p = RegisteredPersistence()) p->Close(*this);
  QString path = impl_->workspacePath;
  Reset();
  if (!path.isEmpty()) FireOutputLine(QStringLiteral("Workspace %1 closed.").arg(path), 3, 0);
  return S_OK;  // closing twice is harmless
}

HRESULT Model::GetWorkspacePath(QString* out) {
  if (!out) return E_POINTER;
  *out = impl_->workspacePath;
  return S_OK;
}
HRESULT Model::GetModelPath(QString* out) {
  if (!out) return E_POINTER;
  *out = impl_->modelPath;
  return S_OK;
}
HRESULT Model::GetIsModified(VARIANT_BOOL* out) {
  if (!out) return E_POINTER;
  bool m = impl_->s.modifiedFlag || impl_->s.settings->Modified();
  for (const auto& d : impl_->s.docs) m = m || d.tree->Modified();
  *out = ::ToVariantBool(m);
  return S_OK;
}

HRESULT Model::GetAccessState(int* out) {
  if (!out) return E_POINTER;
  *out = impl_->AccessState();
  return S_OK;
}

HRESULT Model::SetAccessState(int state, int) {
  if (state < 0 || state > 2) return Fail(E_INVALIDARG, QStringLiteral("Access state %1 is not 0, 1 or 2.").arg(state));
  int old = impl_->AccessState();
  if (state == 0) {
    if (impl_->accessStack.empty()) return S_FALSE;
    impl_->accessStack.pop_back();
  } else {
    impl_->accessStack.push_back(state);
  }
  int now = impl_->AccessState();
  if (old == now) return S_OK;
  impl_->events.modelSinks.Fire([&](IModelEvents& k) { k.OnAccessStateChanged(old, now); });
  impl_->events.multiDbSinks.Fire([&](IMerovanObjSrvMultiDBEvents& k) { k.MultiDBAccessStateChanged(now); });
  return S_OK;
}

// ---- change sets

HRESULT Model::BeginChangeSet() {
  // Writes made before the outermost set are delivered first; an inner set keeps its outer
  // set's events waiting.
  if (!impl_->InChangeSet()) impl_->events.Flush();
  impl_->OpenLog();
  return S_OK;
}

HRESULT Model::CommitChangeSet() {
  Impl& m = *impl_;
  if (!m.InChangeSet()) return Fail(E_UNEXPECTED, QStringLiteral("No change set is open."));
  const std::size_t madeFrom = m.logs.front().elemCount;
  const bool wrote = m.logs.size() == 1 && m.logs.front().wrote;
  m.CommitLog();
  if (m.InChangeSet()) return S_OK;  // the outer set sends them
  std::vector<PendingEvent> events = m.events.TakePending();
  // An element made and deleted in the same set never existed for the sinks.
  std::erase_if(events, [&](const PendingEvent& ev) { return ev.elem >= madeFrom && !m.Alive(ev.elem); });
  if (wrote || !events.empty()) {
    m.events.FireBatch(true);
    m.events.Deliver(std::move(events));
    m.events.FireBatch(false);
  }
  return S_OK;
}

HRESULT Model::RevertChangeSet() {
  Impl& m = *impl_;
  if (!m.InChangeSet()) return Fail(E_UNEXPECTED, QStringLiteral("No change set is open."));
  m.RevertLog();
  return S_OK;
}

// ---- sinks

HRESULT Model::AdviseModelEvents(IModelEvents* sink, com::Cookie* cookie) { return impl_->events.Advise(sink, cookie); }
HRESULT Model::AdviseBOEvents(IMerovanBOEvents* sink, com::Cookie* cookie) { return impl_->events.Advise(sink, cookie); }
HRESULT Model::AdviseMultiDBEvents(IMerovanObjSrvMultiDBEvents* sink, com::Cookie* cookie) {
  return impl_->events.Advise(sink, cookie);
}
HRESULT Model::AdviseModelServiceEvents(IModelServiceAPIEvents* sink, com::Cookie* cookie) {
  return impl_->events.Advise(sink, cookie);
}
HRESULT Model::Unadvise(com::Cookie cookie) { return impl_->events.Unadvise(cookie); }
HRESULT Model::UnadviseModelServiceEvents(com::Cookie cookie) { return Unadvise(cookie); }

void Model::FireNotify(const QList<MSNotification>& set) {
  impl_->events.msSinks.Fire([&](IModelServiceAPIEvents& k) { k.OnNotify(set); });
}
void Model::FireResetNotify(const QList<MSResetNotification>& set) {
  impl_->events.msSinks.Fire([&](IModelServiceAPIEvents& k) { k.OnResetNotify(set); });
}
void Model::FireOutputLine(const QString& text, int operation, int category) {
  impl_->events.boSinks.Fire([&](IMerovanBOEvents& k) { k.MerovanBOOutputLine(text, operation, category); });
}

void Model::SayNote(const QString& text) {
  if (text.isEmpty()) return;
  if (impl_->events.boSinks.Empty()) {
    qWarning().noquote() << text;
    return;
  }
  for (const QString& line : text.split(QLatin1Char('\n'))) FireOutputLine(line, 0, 0);
}

// ---- the model's extension

namespace {

ModelExtension gExtension;

}  // namespace

void InstallModelExtension(const ModelExtension& extension) { gExtension = extension; }

bool Model::QueryExtra(const Iid& iid, void** out) {
  return gExtension.queryInterface && gExtension.queryInterface(this, iid, out);
}

void CheckRunDone(Model::Impl& m, ICheckMessageList* list) {
  if (gExtension.checkRunDone) gExtension.checkRunDone(m, list);
}

// ---- model service

HRESULT Model::Duplicate(IElement* element, int flags, ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::uint32_t e = ElemOf(element);
  if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to duplicate."));
  std::uint32_t c;
  HRESULT hr = impl_->writer.Copy(e, 0, true, true, &c);
  if (SUCCEEDED(hr)) *out = ElementAt(c);
  impl_->events.Flush();
  return hr;
}

HRESULT Model::CopyInto(IElement* element, IElement* target, int flags, ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  std::uint32_t e = ElemOf(element);
  std::uint32_t t = target ? ElemOf(target) : 0;
  if (e == kNoElem || t == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to copy."));
  std::uint32_t c;
  HRESULT hr = impl_->writer.Copy(e, t, (flags & kDeepUniqueCopy) != 0, false, &c);
  if (SUCCEEDED(hr)) *out = ElementAt(c);
  impl_->events.Flush();
  return hr;
}

HRESULT Model::MoveInto(IElement* element, IElement* target) {
  std::uint32_t e = ElemOf(element);
  std::uint32_t t = target ? ElemOf(target) : 0;
  if (e == kNoElem || t == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to move."));
  HRESULT hr = impl_->writer.Move(e, t);
  impl_->events.Flush();
  return hr;
}

HRESULT Model::ProposeName(int kind, const QString& name, IElement* container, int flags, QString* out) {
  return ProposeElementName(kind, name, container, 128, out);
}

HRESULT Model::CreateInterface(const QString& name, int interfaceKind, IElement* package, ComPtr<IElement>* out) {
  if (!package) return Fail(E_INVALIDARG, QStringLiteral("A port interface needs a package."));
  return CreateElement(kind::kPortInterface, package, name, interfaceKind, out);
}

HRESULT Model::GetKindName(int kind, QString* out) { return GetModelTypeName(kind, out); }

HRESULT Model::GetModel(ComPtr<IModel>* out) {
  if (!out) return E_POINTER;
  *out = ComPtr<IModel>(static_cast<IModel*>(this));
  return S_OK;
}

}  // namespace mr::objsrv
