#pragma once
// Internal state of a Model: its store (model_state.h), the journals of its open change sets
// (change_log.h), the parts that index it, write it (model_writer.h), queue its events and keep
// what the settings hold of it, and the reads over them. Not for callers outside platform/objsrv.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/objsrv/big_array.h"
#include "platform/objsrv/change_log.h"
#include "platform/objsrv/delivered_data.h"
#include "platform/objsrv/event_queue.h"
#include "platform/objsrv/events.h"
#include "platform/objsrv/flat_map.h"
#include "platform/objsrv/index_plan.h"
#include "platform/objsrv/key_text.h"
#include "platform/objsrv/loaded_keys.h"
#include "platform/objsrv/model.h"
#include "platform/objsrv/model_index.h"
#include "platform/objsrv/model_indexer.h"
#include "platform/objsrv/model_state.h"
#include "platform/objsrv/model_writer.h"
#include "platform/objsrv/reference_resolver.h"
#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"
#include "platform/objsrv/tree_editor.h"
#include "platform/xml/doctree.h"

namespace mr::objsrv {

// Symbol records are named records inside an element's own content: made with a name (the
// owner's) and kept as elements, as a load of the file would make them; they carry no UUID.
inline bool IsSymbolRecordTag(std::string_view tag) { return tag == "SYMBOL-PROPS" || tag == "SYMBOLIC-NAME-PROPS"; }
// Named elements that AUTOSAR gives no UUID attribute: the symbol records and a runnable's
// activation reasons.
inline bool TakesNoUuid(std::string_view tag) {
  return IsSymbolRecordTag(tag) || tag == "EXECUTABLE-ENTITY-ACTIVATION-REASON";
}

// The DEST of a reference to an element written under tag: the meta-class, which differs from
// the tag for a mode-switch interface's mode group and an NV block descriptor's RAM and ROM blocks.
inline std::string_view DestOfTag(std::string_view tag) {
  if (tag == "MODE-GROUP") return "MODE-DECLARATION-GROUP-PROTOTYPE";
  if (tag == "RAM-BLOCK") return "VARIABLE-DATA-PROTOTYPE";
  if (tag == "ROM-BLOCK") return "PARAMETER-DATA-PROTOTYPE";
  return tag;
}

// Property paths: "A/B[2]/C[@GID=x]" steps; "A|B" alternatives (the first present one).
xml::NodeId WalkPath(const xml::DocTree& t, xml::NodeId from, std::string_view path);
xml::NodeId WalkAlternatives(const xml::DocTree& t, xml::NodeId from, std::string_view all);

struct Model::Impl {
  explicit Impl(Model* owner);
  Model* self;
  ModelState s;
  using KindSave = ChangeLog::KindSave;
  std::vector<ChangeLog> logs;  // open change sets, innermost last
  ChangeLog& Log() { return logs.back(); }
  bool InChangeSet() const { return !logs.empty(); }
  void OpenLog();
  void CommitLog();  // the innermost set into the one around it (or for good)
  void RevertLog();  // the innermost set: puts back what it saved
  // Ends the pins a set's journal held on the trees it edited.
  void UnpinTexts(const ChangeLog& l);
  // After the outermost set: ReclaimTexts for the documents it edited.
  void ReclaimTexts(const ChangeLog& l);
  // Outside a change set, where no view of the tree's texts is held: drops the replaced texts
  // of a document once they outweigh the live ones.
  void ReclaimTexts(std::uint32_t doc);
  // Out of line (model_change_sets.cpp): the writable E and R, which every step of a load calls
  // outside any change set, stay small enough to be inlined.
  void SaveElem(std::uint32_t e);
  void SaveRef(std::uint32_t r);
  // ---- index writes: each saves the entry it changes first
  // (those of the index and of the references are theirs: model_index.h, reference_resolver.h)
  void SaveKey(const Uuid128& k) { index.SaveKey(k); }
  void KeyPut(const Uuid128& k, std::uint32_t e) { index.KeyPut(k, e); }
  bool KeyAdd(const Uuid128& k, std::uint32_t e, int kind) { return index.KeyAdd(k, e, kind); }
  void KeyErase(const Uuid128& k) { index.KeyErase(k); }
  void RefNodePut(std::uint32_t doc, xml::NodeId node, std::uint32_t r) { resolver.RefNodePut(doc, node, r); }
  void RefNodeErase(std::uint32_t doc, xml::NodeId node) { resolver.RefNodeErase(doc, node); }
  void SaveNameBucket(std::uint64_t hash) { index.SaveNameBucket(hash); }
  void SaveKindName(std::uint64_t hash) { index.SaveKindName(hash); }
  void SaveUnresolved(std::uint64_t hash) { resolver.SaveUnresolved(hash); }
  void SaveFragments(std::uint32_t e);
  void SaveKindList(int kind, bool whole) { index.SaveKindList(kind, whole); }
  int changeSetDepth = 0;  // logs.size()
  // The document whose content is being replaced (Model::ReplaceDocument): its elements go
  // whatever their read-only and lock state, and take nothing of other documents with them.
  std::uint32_t replacingDoc = kNoElem;
  bool loading = false;    // indexing a document: no element events
  ChildOrderHook orderHook;
  const xml::arschema::Version* workspaceRelease = nullptr;  // the release files are written in
  // The release a document is in: the one its schemaLocation names, else the workspace's.
  std::uint32_t DocRelease(std::uint32_t doc) const;  // a version mask
  std::mt19937_64 rng;
  // Access states set and not yet released, innermost last: SetAccessState(1 or 2) opens one,
  // SetAccessState(0) closes the innermost, so nested guards never reset each other.
  std::vector<int> accessStack;
  int AccessState() const { return accessStack.empty() ? 0 : accessStack.back(); }
  QString workspacePath, modelPath;
  QString conversionResult;  // of the last Convert
  bool settingsReadOnly = false;
  std::uint32_t lastEpoch = 0;

  // The events queued for the sinks and the sinks (event_queue.h).
  EventQueue events{*this, s};

  // ---- basics
  bool Alive(std::uint32_t e) const { return e != 0 && e < s.elems.size() && (s.elems[e].flags & kAlive); }
  const Elem& E(std::uint32_t e) const { return s.elems[e]; }
  Elem& E(std::uint32_t e) {
    if (!logs.empty()) [[unlikely]]
      SaveElem(e);
    return s.elems[e];
  }
  const RefRec& R(std::uint32_t r) const { return s.refs[r]; }
  RefRec& R(std::uint32_t r) {
    if (!logs.empty()) [[unlikely]]
      SaveRef(r);
    return s.refs[r];
  }
  const xml::DocTree& Tree(std::uint32_t doc) const { return *s.docs[doc].tree; }
  TreeEditor MutableTree(std::uint32_t doc);    // journals its edits inside a change set
  xml::DocTree& MutableSettings();
  // Changes with every change of the settings tree (writes, reverts, loads), so that an index
  // over it is kept while it stays the same.
  std::uint64_t settingsStamp = 0;
  // The settings' sections by name (the first of a name), worked out once for one state of the
  // settings tree (the tree, the stamp of the tree the model holds and the tree's edit count), so
  // that a settings file of many sections is not walked for each look-up.
  struct SectionIndex {
    const xml::DocTree* tree = nullptr;
    std::uint64_t stamp = ~std::uint64_t{0}, edits = ~std::uint64_t{0};
    std::vector<xml::NodeId> places;  // open addressing by the name's hash; a slot holds the section
  };
  mutable SectionIndex sectionIndex;
  xml::NodeId SettingsSection(const xml::DocTree& t, std::string_view name) const;
  // Which documents are delivered and their elements' tool data, kept in the settings
  // (delivered_data.h).
  DeliveredData delivered{*this, s};
  void BeforeWrite();                           // snapshot for the change set, modified flag
  // Changes with every change of the model's content (writes, reverts, loads, resets), so that
  // what is derived from the whole model can be kept while it stays the same.
  std::uint64_t contentStamp = 0;
  // What the checks learnt of the model (defined with the check), kept while contentStamp stays.
  struct CheckCache;
  std::shared_ptr<CheckCache> checkCache;
  // Every AUTOSAR UUID text with the elements that carry it (defined with the check): made on the
  // first check, then kept across changes, taking in the elements made since.
  struct UuidIndex;
  std::shared_ptr<UuidIndex> uuidIndex;
  std::vector<std::pair<std::uint32_t, xml::NodeId>> uuidWrites;  // nodes whose UUID was written since
  // Whether any document's tree was edited (MutableTree) since the model was made. Until then an
  // element read with a UUID holds the UUID's key unless another element read carries the same
  // UUID, which then neither keeps and the key is noted as shared: the key table tells which
  // element alone carries a UUID, without the index.
  bool treesEdited = false;
  // The model service's message store and compatibility caches (model_service_impl.h).
  struct ServiceState;
  std::shared_ptr<ServiceState> serviceState;

  // ---- identity
  Uuid128 NewKey();
  // The keys of the elements read from files and the path states they are derived from
  // (loaded_keys.h).
  LoadedKeys loadedKeys{*this, s};
  static bool ParseUuidText(std::string_view text, Uuid128* out);  // the attribute as written
  static QString KeyText(const Uuid128& k);
  static bool ParseKey(const QString& text, Uuid128* out) {
    return ParseBracedKey(reinterpret_cast<const char16_t*>(text.constData()), static_cast<std::size_t>(text.size()), out);
  }
  IdentityRecord Record(std::uint32_t e) const;
  // The live element of the key, of that kind unless kind is negative (FindByKey's); kNoElem when
  // there is none. Reads only.
  std::uint32_t FindKey(int kind, const Uuid128& k) const;

  // ---- names and paths
  std::string_view NameView(std::uint32_t e) const;
  QString Name(std::uint32_t e) const;
  static std::uint64_t NameHash(std::uint32_t parent, std::string_view name);
  static std::uint64_t PathHash(std::string_view path);
  std::string PathUtf8(std::uint32_t e) const;
  QString Path(std::uint32_t e) const { return QString::fromUtf8(PathUtf8(e)); }
  bool PathIs(std::uint32_t e, std::string_view path) const;  // PathUtf8(e) == path, without making it
  std::uint32_t FindChild(std::uint32_t nsParent, std::string_view name, int kind = -1) const;
  std::uint32_t FindPath(std::string_view path) const;  // "/A/B" or "A/B"
  std::uint32_t ModelParent(std::uint32_t e) const;     // as GetParent answers (0: none)
  std::uint32_t ContainingPackage(std::uint32_t e) const;
  bool IsTopLevel(std::uint32_t e) const;
  std::uint32_t TopLevelOwner(std::uint32_t e) const;
  void Subtree(std::uint32_t e, std::vector<std::uint32_t>* out) const;  // pre-order, incl. facets
  void ModelChildren(std::uint32_t e, int kind, std::vector<std::uint32_t>* out) const;

  // ---- indexing (model_indexer.h)
  ModelIndexer indexer{*this, s};
  std::uint32_t NewElem(std::uint32_t doc, xml::NodeId node, const Classification& c, std::uint32_t nsParent) {
    return indexer.NewElem(doc, node, c, nsParent);
  }
  void IndexLoadedDocument(std::uint32_t doc, IndexPlan& plan) { indexer.IndexLoadedDocument(doc, plan); }
  void IndexSubtree(std::uint32_t doc, xml::NodeId node, std::uint32_t nsParent, std::vector<std::uint32_t>* newElems,
                    std::vector<std::uint32_t>* newRefs) {
    indexer.IndexSubtree(doc, node, nsParent, newElems, newRefs);
  }
  void ResolveNew(const std::vector<std::uint32_t>& newElems, const std::vector<std::uint32_t>& newRefs) {
    resolver.ResolveNew(newElems, newRefs);
  }
  // A load of several documents into an empty model leaves the references of each document
  // unresolved and resolves them all at its end, on several threads (ResolveLoadedTargets, then
  // LinkLoadedReferrers): targets, referrer lists and unresolved buckets come out as resolving
  // after each document gives them.
  struct DeferredResolution {
    bool on = false;
    // PathHash and new element (mapped on its own, so that it is backed ahead as it fills)
    std::vector<std::pair<std::uint64_t, std::uint32_t>, BigArrayAllocator<std::pair<std::uint64_t, std::uint32_t>>> paths;
    std::vector<std::uint32_t> elemBegin, elemEnd;                // by document: its new records
    // The (kind, name) hashes of the elements with a short name, not yet in the chains of a kind
    // and name: their distinct count sizes that table.
    DistinctKeyCount kindNames;
    // Two elements of the load under one parent with one name (or one name hash): a path may
    // then name several, and only the walk from the root tells which one a look-up finds.
    bool namesRepeated = false;
    // The lists of a kind: each element made takes its place in its kind's list at once (its
    // kindPos: the list's size counted here) and the lists are filled at the load's end
    // (FillLoadedKindLists), each in one block of its whole size. Grown element by element, the
    // lists asked the heap for more memory some twenty times on the indexing thread, and each
    // such call waited 1-2 ms for the other threads' mapping and unmapping of memory.
    std::vector<std::uint32_t> kindSizes;
    std::uint32_t kindFirst = 0;  // the load's first element
  };
  DeferredResolution deferred;
  void ResolveLoadedTargets() { resolver.ResolveLoadedTargets(); }
  void LinkLoadedReferrers(std::size_t parts = 1) { resolver.LinkLoadedReferrers(parts); }
  void FillLoadedTables(std::size_t named) { indexer.FillLoadedTables(named); }
  void FillKindNameTable(std::size_t named) { indexer.FillKindNameTable(named); }
  void FillRefNodeTable() { indexer.FillRefNodeTable(); }
  void AddFacet(std::uint32_t owner) { indexer.AddFacet(owner); }
  // The names and kinds (model_index.h).
  objsrv::ModelIndex index{*this, s};  // qualified: Model::ModelIndex() is the model's number
  void NameIndexAdd(std::uint32_t e) { index.NameIndexAdd(e); }
  void NameIndexAdd(std::uint32_t e, std::uint64_t nameFnv) { index.NameIndexAdd(e, nameFnv); }
  void NameIndexRemove(std::uint32_t e) { index.NameIndexRemove(e); }
  void NameEntryAdd(std::uint64_t nameHash, std::uint32_t e) { index.NameEntryAdd(nameHash, e); }
  bool MixedPair(std::uint32_t e, std::uint32_t other) const { return index.MixedPair(e, other); }
  bool MixedTypesByScan() const { return index.MixedTypesByScan(); }
  bool MixedTypes() { return index.MixedTypes(); }
  void ForgetMixedTypes() { index.ForgetMixedTypes(); }
  void KindIndexAdd(std::uint32_t e) { index.KindIndexAdd(e); }
  void BeginLoadedKindLists() { index.BeginLoadedKindLists(); }
  void FillLoadedKindLists() { index.FillLoadedKindLists(); }
  void KindIndexRemove(std::uint32_t e) { index.KindIndexRemove(e); }
  const std::vector<std::uint32_t>& KindList(int kind) { return index.KindList(kind); }
  void LinkChild(std::uint32_t parent, std::uint32_t e);
  void UnlinkChild(std::uint32_t e);

  // ---- references (reference_resolver.h)
  ReferenceResolver resolver{*this, s};
  std::uint32_t NewRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId node) { return resolver.NewRef(owner, doc, node); }
  std::uint32_t NewRef(std::uint32_t owner, std::uint32_t doc, xml::NodeId node, std::uint64_t pathHash) {
    return resolver.NewRef(owner, doc, node, pathHash);
  }
  void RefSetTarget(std::uint32_t r, std::uint32_t target) { resolver.RefSetTarget(r, target); }
  void RefMakeUnresolved(std::uint32_t r) { resolver.RefMakeUnresolved(r); }
  void RefMakeUnresolved(std::uint32_t r, std::uint64_t pathHash) { resolver.RefMakeUnresolved(r, pathHash); }
  void RefDetach(std::uint32_t r) { resolver.RefDetach(r); }
  void RefRemove(std::uint32_t r) { resolver.RefRemove(r); }
  std::string RefText(std::uint32_t r) const { return resolver.RefText(r); }
  std::uint32_t RefAt(std::uint32_t doc, xml::NodeId node) const { return resolver.RefAt(doc, node); }

  void ResolvePending(std::uint32_t e) { resolver.ResolvePending(e); }  // unresolved refs that now name e

  // ---- the writes (model_writer.h)
  ModelWriter writer{*this, s};
  std::uint32_t ProjectOfComposition(std::uint32_t composition) const;
  // References between service needs name a need's SERVICE-NEEDS element: the element a
  // reference to target names, and the element a reference naming n stands for.
  std::uint32_t ReferencedElement(std::uint32_t target) const;
  std::uint32_t ReferenceTarget(std::uint32_t n) const;
  std::uint32_t ContainerNamespace(std::uint32_t parent, std::uint32_t doc, xml::NodeId from, std::string_view container) const;  // doc and node to put children in

  // ---- properties
  HRESULT GetProp(std::uint32_t e, Prop p, QVariant* out) const;
  HRESULT GetRefTarget(std::uint32_t e, Prop p, std::uint32_t* target, QString* path) const;
  QString ToolValue(std::uint32_t e, const QString& key) const;
  // The element whose ADMIN-DATA holds tool value key of e, and the key there (kNoElem: none).
  std::pair<std::uint32_t, QString> ToolPlace(std::uint32_t e, const QString& key) const;
  std::uint32_t OwnerElem(std::uint32_t e) const;
  // The child of parent whose element node is node in doc; kNoElem when none.
  std::uint32_t ChildAt(std::uint32_t parent, std::uint32_t doc, xml::NodeId node) const;
  // The container path below target (0: the top of the model) that holds an element like e;
  // nullptr when no such element may sit there.
  const char* TargetContainer(std::uint32_t e, std::uint32_t target) const;
  // Data elements of sender/receiver interfaces: the interface's INVALIDATION-POLICY that names
  // e (kNoNode: none).
  std::uint32_t PolicyHolder(std::uint32_t e) const;  // the sender/receiver interface of e, or kNoElem
  xml::NodeId InvalidationPolicy(std::uint32_t e) const;
  // The HANDLE-INVALID text of e's policy (empty when it gives none), nullopt without a policy.
  std::optional<QString> HandleInvalidOf(std::uint32_t e) const;
  // The category flags of a component type (1 hardware abstraction, 2 complex driver, 3 service
  // proxy): the one its tag says (0: none), and one an older file kept in the tool data.
  int CategoryFlag(std::uint32_t e) const;
  bool OldCategoryFlag(std::uint32_t e, int flag) const;
  // The implementation of a component type (kNoElem: none), the CATEGORY node of its code
  // descriptor's artifact that gives the code type (kNoNode: none).
  std::uint32_t ImplementationOf(std::uint32_t componentType) const;
  xml::NodeId CodeCategory(std::uint32_t implementation) const;
  // The internal behaviour of a component type (kNoElem: none).
  std::uint32_t BehaviorOf(std::uint32_t componentType) const;
  // Holders that are no model elements (IsTransparentTag): whether e is one of tag, and e's child
  // of tag (kNoElem: none).
  bool IsTransparentHolder(std::uint32_t e, std::string_view tag) const;
  std::uint32_t TransparentChild(std::uint32_t e, std::string_view tag) const;
  // An NV data mapping's RAM block element in an implementation data type: the target and the
  // last context reference, and whether the target is a union member.
  struct NvElementRefs {
    xml::NodeId instance = xml::kNoNode, target = xml::kNoNode, context = xml::kNoNode;
    bool member = false;
  };
  NvElementRefs NvElementRefsOf(std::uint32_t mapping) const;
  // The port terminators, outside sub, that terminate a port of sub or name one as context.
  std::vector<std::uint32_t> TerminatorsOf(const std::vector<std::uint32_t>& sub) const;
  // The implementations, outside sub, whose BEHAVIOR-REF names an internal behaviour in sub.
  std::vector<std::uint32_t> ImplementationsOf(const std::vector<std::uint32_t>& sub) const;
};

}  // namespace mr::objsrv
