#pragma once
// Internal state of a Model: element records over the documents' trees, reference records and
// the indexes. Not for callers outside platform/objsrv.
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <QString>

#include "platform/com/sinks.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/tree_editor.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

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
  std::uint32_t knPrev = kNoElem, knNext = kNoElem;  // chain of the same kind and short name
};

struct RefRec {
  std::uint32_t owner = kNoElem;
  std::uint32_t doc = 0;
  xml::NodeId node = xml::kNoNode;
  std::uint32_t target = kNoElem;  // kNoElem while unresolved
  std::uint32_t prevT = kNoElem, nextT = kNoElem;  // chain: target's referrers or unresolved bucket
  std::uint32_t prevOut = kNoElem, nextOut = kNoElem;
  std::uint64_t pathHash = 0;  // while unresolved
  bool alive = false;
};

struct DocRec {
  std::shared_ptr<xml::DocTree> tree;
  QString path;
  bool readOnly = false;
};

struct PendingEvent {
  enum Type { Created, PreDelete, Deleted, Changed, Renamed } type;
  std::uint32_t elem;
  Prop prop = Prop::Count_;
  QString text{};  // old name (renamed), path (deleted)
  QString key{};
  int kind = 0;
};

struct ModelState {
  std::vector<Elem> elems;  // elems[0] is the model root (never a model element)
  std::vector<RefRec> refs;
  std::vector<DocRec> docs;
  std::unordered_map<Uuid128, std::uint32_t, Uuid128Hash> byKey;
  std::vector<std::vector<std::uint32_t>> byKind;  // in creation order; may hold deleted ones
  std::vector<std::uint32_t> kindDead;               // deleted entries per kind list
  std::unordered_multimap<std::uint64_t, std::uint32_t> byName;      // (nsParent, name) hash
  // (kind, name) hash -> first and last element of the chain, in creation order
  std::unordered_map<std::uint64_t, std::pair<std::uint32_t, std::uint32_t>> byKindName;
  std::unordered_map<std::uint64_t, std::uint32_t> unresolved;    // path hash -> first ref
  std::unordered_map<std::uint64_t, std::uint32_t> refByNode;     // (doc, node) -> ref
  // Further trees of a package split over several documents: (doc, node) pairs.
  std::unordered_map<std::uint32_t, std::vector<std::pair<std::uint32_t, xml::NodeId>>> fragments;
  std::size_t live = 0;
  int defaultDoc = -1;
  std::shared_ptr<xml::DocTree> settings;
  bool settingsDetached = false;
  bool modifiedFlag = false;  // any write since the last save
  std::uint32_t epoch = 0;     // changes when the model is emptied: older handles turn stale
};

// Property paths: "A/B[2]/C[@GID=x]" steps; "A|B" alternatives (the first present one).
xml::NodeId WalkPath(const xml::DocTree& t, xml::NodeId from, std::string_view path);
xml::NodeId WalkAlternatives(const xml::DocTree& t, xml::NodeId from, std::string_view all);

struct Model::Impl {
  explicit Impl(Model* owner);
  Model* self;
  ModelState s;
  // What a change set must put back on revert: the records as they were before their first
  // change (the indexes are rebuilt from the records), the counts, the document list.
  struct ChangeLog {
    bool started = false;
    std::unordered_map<std::uint32_t, Elem> elems;
    std::unordered_map<std::uint32_t, RefRec> refs;
    std::size_t elemCount = 0, refCount = 0, live = 0;
    std::vector<DocRec> docs;
    std::unordered_map<std::uint32_t, std::vector<std::pair<std::uint32_t, xml::NodeId>>> fragments;
    int defaultDoc = -1;
    bool modifiedFlag = false;
    std::shared_ptr<xml::DocTree> settings;
    std::vector<TreeUndo> tree;                        // edits of the trees, oldest first
    std::unordered_map<std::uint32_t, bool> docModified;  // modified flags before the first edit
  } log;
  void StartLog();
  void SaveElem(std::uint32_t e) {
    if (!log.started) StartLog();
    if (e < log.elemCount && !log.elems.count(e)) log.elems.emplace(e, s.elems[e]);
  }
  void SaveRef(std::uint32_t r) {
    if (!log.started) StartLog();
    if (r < log.refCount && !log.refs.count(r)) log.refs.emplace(r, s.refs[r]);
  }
  void RevertLog();     // puts the records back and rebuilds the indexes
  void RebuildIndexes();
  int changeSetDepth = 0;
  std::vector<PendingEvent> pending;
  ChildOrderHook orderHook;
  std::mt19937_64 rng;
  // Access states set and not yet released, innermost last: SetAccessState(1 or 2) opens one,
  // SetAccessState(0) closes the innermost, so nested guards never reset each other.
  std::vector<int> accessStack;
  int AccessState() const { return accessStack.empty() ? 0 : accessStack.back(); }
  QString workspacePath, modelPath;
  bool settingsReadOnly = false;
  std::uint32_t lastEpoch = 0;

  com::SinkList<IModelEvents> modelSinks;
  com::SinkList<IMerovanBOEvents> boSinks;
  com::SinkList<IMerovanObjSrvMultiDBEvents> multiDbSinks;
  com::SinkList<IModelServiceAPIEvents> msSinks;
  // cookie -> which list (the lists number their cookies independently)
  std::unordered_map<com::Cookie, std::pair<int, com::Cookie>> cookies;
  com::Cookie lastCookie = 0;

  // ---- basics
  bool Alive(std::uint32_t e) const { return e != 0 && e < s.elems.size() && (s.elems[e].flags & kAlive); }
  const Elem& E(std::uint32_t e) const { return s.elems[e]; }
  Elem& E(std::uint32_t e) {
    if (changeSetDepth > 0) SaveElem(e);
    return s.elems[e];
  }
  const RefRec& R(std::uint32_t r) const { return s.refs[r]; }
  RefRec& R(std::uint32_t r) {
    if (changeSetDepth > 0) SaveRef(r);
    return s.refs[r];
  }
  const xml::DocTree& Tree(std::uint32_t doc) const { return *s.docs[doc].tree; }
  TreeEditor MutableTree(std::uint32_t doc);    // journals its edits inside a change set
  xml::DocTree& MutableSettings();
  void BeforeWrite();                           // snapshot for the change set, modified flag

  // ---- identity
  Uuid128 NewKey();
  static QString KeyText(const Uuid128& k);
  static bool ParseKey(const QString& text, Uuid128* out);
  IdentityRecord Record(std::uint32_t e) const;

  // ---- names and paths
  std::string_view NameView(std::uint32_t e) const;
  QString Name(std::uint32_t e) const;
  static std::uint64_t NameHash(std::uint32_t parent, std::string_view name);
  static std::uint64_t PathHash(std::string_view path);
  std::string PathUtf8(std::uint32_t e) const;
  QString Path(std::uint32_t e) const { return QString::fromUtf8(PathUtf8(e)); }
  std::uint32_t FindChild(std::uint32_t nsParent, std::string_view name, int kind = -1) const;
  std::uint32_t FindPath(std::string_view path) const;  // "/A/B" or "A/B"
  std::uint32_t ModelParent(std::uint32_t e) const;     // as GetParent answers (0: none)
  std::uint32_t ContainingPackage(std::uint32_t e) const;
  bool IsTopLevel(std::uint32_t e) const;
  std::uint32_t TopLevelOwner(std::uint32_t e) const;
  void Subtree(std::uint32_t e, std::vector<std::uint32_t>* out) const;  // pre-order, incl. facets
  void ModelChildren(std::uint32_t e, int kind, std::vector<std::uint32_t>* out) const;

  // ---- indexing
  std::uint32_t NewElem(std::uint32_t doc, xml::NodeId node, const Classification& c, std::uint32_t nsParent);
  void IndexSubtree(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::vector<std::uint32_t>* newElems,
                    std::vector<std::uint32_t>* newRefs);
  void ResolveNew(const std::vector<std::uint32_t>& newElems, const std::vector<std::uint32_t>& newRefs);
  void AddFacet(std::uint32_t owner);
  void NameIndexAdd(std::uint32_t e);
  void NameIndexRemove(std::uint32_t e);
  void KindIndexAdd(std::uint32_t e);
  void KindIndexRemove(std::uint32_t e);  // call after the element is marked dead
  const std::vector<std::uint32_t>& KindList(int kind);  // compacted when many are dead
  void LinkChild(std::uint32_t parent, std::uint32_t e);
  void UnlinkChild(std::uint32_t e);

  // ---- references
  std::uint32_t NewRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId node);
  void RefSetTarget(std::uint32_t r, std::uint32_t target);  // links into the target's list
  void RefMakeUnresolved(std::uint32_t r);                   // into the bucket of its path text
  void RefDetach(std::uint32_t r);                           // from target list or bucket
  void RefRemove(std::uint32_t r);                           // gone with its node
  std::string RefText(std::uint32_t r) const;
  std::uint32_t RefAt(std::uint32_t doc, xml::NodeId node) const;

  // ---- writes (validated before they change anything)
  HRESULT CheckWritable(std::uint32_t e) const;
  HRESULT CheckNewName(std::uint32_t nsParent, const QString& name, std::uint32_t except, int maxLen = 128) const;
  HRESULT Rename(std::uint32_t e, const QString& name);
  HRESULT Delete(std::uint32_t e);
  HRESULT CreateChild(std::uint32_t parent, int kind, const QString& name, int subKind, std::uint32_t* out);
  HRESULT Move(std::uint32_t e, std::uint32_t target);
  HRESULT Copy(std::uint32_t e, std::uint32_t target, bool unique, bool besides, std::uint32_t* out);
  void UpdateReferrerTexts(std::uint32_t e);  // after a rename or move of e's subtree
  void ResolvePending(std::uint32_t e);       // unresolved refs that now name e's subtree
  std::uint32_t ProjectOfComposition(std::uint32_t composition) const;
  xml::NodeId EnsurePath(std::uint32_t doc, xml::NodeId from, std::string_view path, std::uint32_t nsParent,
                         std::vector<std::uint32_t>* newElems);
  void InsertChildNode(std::uint32_t doc, xml::NodeId parent, xml::NodeId child);
  std::pair<std::uint32_t, xml::NodeId> ContainerNode(std::uint32_t parent);
  std::uint32_t ContainerNamespace(std::uint32_t parent, std::uint32_t doc, xml::NodeId from, std::string_view container) const;  // doc and node to put children in

  // ---- properties
  HRESULT GetProp(std::uint32_t e, Prop p, QVariant* out) const;
  HRESULT SetProp(std::uint32_t e, Prop p, const QVariant& v);
  HRESULT GetRefTarget(std::uint32_t e, Prop p, std::uint32_t* target, QString* path) const;
  HRESULT SetRefTarget(std::uint32_t e, Prop p, std::uint32_t target);
  QString ToolValue(std::uint32_t e, const QString& key) const;
  HRESULT SetToolValue(std::uint32_t e, const QString& key, const QString& value);
  std::uint32_t OwnerElem(std::uint32_t e) const;
  // The child of parent whose element node is node in doc; kNoElem when none.
  std::uint32_t ChildAt(std::uint32_t parent, std::uint32_t doc, xml::NodeId node) const;
  // The container path below target (0: the top of the model) that holds an element like e;
  // nullptr when no such element may sit there.
  const char* TargetContainer(std::uint32_t e, std::uint32_t target) const;
  // Gives an element node another tag (attributes and children kept); returns the new node.
  xml::NodeId Retag(std::uint32_t doc, xml::NodeId node, std::string_view tag);
  HRESULT SetPortDirection(std::uint32_t e, int direction);
  HRESULT SetConstantKind(std::uint32_t e, int constantKind);
  void RemoveRefsUnder(std::uint32_t e, std::uint32_t doc, xml::NodeId top);

  // ---- events
  void Queue(PendingEvent ev);
  void Flush();  // outside a change set: delivers the pending events
  void Deliver(std::vector<PendingEvent> events);
};

}  // namespace mr::objsrv
