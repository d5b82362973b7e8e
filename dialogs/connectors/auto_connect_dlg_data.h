#pragma once
// Automatic connection of the ports of one composition (a composition component type or an ECU
// composition): every port of the composition itself and of its component prototypes is
// collected once, proposals are made between ports whose names match under the user's options,
// the user adds and drops proposals by hand, and the store creates the proposed connectors,
// removing the port terminators the new connectors make obsolete.
//
// Sides: seen from inside the composition, a provider-side port delivers into it (P- and
// PR-ports of prototypes, R- and PR-ports of the composition itself), a requirer-side port takes
// from it (the other way round); a PR-port is on both sides. The source side is the provider
// side in the P-port view and the requirer side in the R-port view; the "source" options belong
// to the source side.
#include <QHash>
#include <QString>
#include <utility>
#include <vector>

#include "dialogs/framework/dialog_data.h"

// A port seen in its owner: a component prototype of the composition, or the composition's
// component type (or ECU composition) for one of its own ports.
struct VPortInstanceKey {
  mr::com::ComPtr<mr::objsrv::IElement> port, component;
  QString id;  // the identity of both
  VPortInstanceKey() = default;
  VPortInstanceKey(mr::com::ComPtr<mr::objsrv::IElement> p, mr::com::ComPtr<mr::objsrv::IElement> c);
  bool IsComplete() const { return port && component; }
  friend bool operator==(const VPortInstanceKey& a, const VPortInstanceKey& b) { return a.id == b.id; }
};

// Port instances with a value each, in the order they were first inserted.
template <class V>
class VPortKeyMap {
 public:
  using Entry = std::pair<VPortInstanceKey, V>;
  V* Find(const VPortInstanceKey& key) {
    auto it = index_.constFind(key.id);
    return it == index_.constEnd() ? nullptr : &entries_[*it].second;
  }
  const V* Find(const VPortInstanceKey& key) const {
    auto it = index_.constFind(key.id);
    return it == index_.constEnd() ? nullptr : &entries_[*it].second;
  }
  bool Contains(const VPortInstanceKey& key) const { return index_.contains(key.id); }
  // The value of the key; a new one starts empty.
  V& Insert(const VPortInstanceKey& key) {
    if (V* v = Find(key)) return *v;
    index_.insert(key.id, entries_.size());
    entries_.push_back({key, V{}});
    return entries_.back().second;
  }
  bool Erase(const VPortInstanceKey& key) {
    auto it = index_.find(key.id);
    if (it == index_.end()) return false;
    entries_.erase(entries_.begin() + std::ptrdiff_t(*it));
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.insert(entries_[i].first.id, i);
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  bool Empty() const { return entries_.empty(); }
  std::size_t Size() const { return entries_.size(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  void Swap(VPortKeyMap& other) {
    entries_.swap(other.entries_);
    index_.swap(other.index_);
  }

 private:
  std::vector<Entry> entries_;
  QHash<QString, std::size_t> index_;
};

using VPortKeySet = VPortKeyMap<bool>;
using VPortKeyList = std::vector<VPortInstanceKey>;
using VConnectorList = std::vector<mr::com::ComPtr<mr::objsrv::IElement>>;

// Texts by string id.
namespace auto_connect_text {
inline constexpr int kCreated = 6072;  // "%d connector(s) created.\n"
}  // namespace auto_connect_text

class VAutoCreateConnectorsDlgData : public VDlgDataOf<VAutoCreateConnectorsDlgData> {
 public:
  static constexpr int kKinds = 7;  // interface kinds 1..6 (index 0 stays empty)

  explicit VAutoCreateConnectorsDlgData(const VSmartPtr<VDataItem>& context);
  // Only pairs with a member among the selected port instances are proposed.
  VAutoCreateConnectorsDlgData(const VSmartPtr<VDataItem>& context, const VPortKeySet& selection);
  // The flags, the restriction and the selection are copied; texts, candidates, results and the
  // unmatched ports start empty.
  VAutoCreateConnectorsDlgData(const VAutoCreateConnectorsDlgData& other);
  // Collects the candidate ports and the connectors that touch them; false without composition.
  bool Load(bool complete = true) override;
  // Creates the proposed connectors and writes the count to the output window.
  bool Store(bool complete = true) override;
  int Validate() override { return -1; }
  bool IsReadOnly() const override { return false; }

  // The matching from scratch with the current options.
  void Recompute();
  // Records (withdraws) one proposal between a source-side and a target-side port instance.
  void AddPair(const VPortInstanceKey& source, const VPortInstanceKey& target);
  void RemovePair(const VPortInstanceKey& source, const VPortInstanceKey& target);
  // Switches the view; the results are then seen from the other side.
  void SetViewMode(bool pPortView);

  // Options (written by the dialog before each Recompute).
  QString sourcePrefix, sourcePostfix, targetPrefix, targetPostfix;
  bool pPortView = true;
  bool allowSplit = false, allowMerge = false, allowIncompatible = false;
  bool matchCase = false, matchWholeWord = false;
  bool sourceComponentNameIncluded = false, targetComponentNameIncluded = false;

  // Candidates by interface kind: port instance -> the connectors that touch it already.
  VPortKeyMap<VConnectorList> providerCandidates[kKinds];
  VPortKeyMap<VConnectorList> requirerCandidates[kKinds];
  // Proposals: source-side key -> its partners, target-side key -> its partners.
  VPortKeyMap<VPortKeyList> sourceResults, targetResults;
  bool restrictToSelection = false;
  VPortKeySet selection;
  VPortKeySet unmatchedProviders, unmatchedRequirers;

  // The composition whose connectors are made (the kind object of a composition type, or the
  // ECU composition), and the element that stands for its own ports.
  ElementPtr StructureObject() const;
  ElementPtr ContextOwner() const;
  // The connectors Store created (in order).
  const VConnectorList& GetCreatedConnectors() const { return created_; }

 private:
  void Collect(mr::objsrv::IElement* owner, mr::objsrv::IElement* structure);
  void AddCandidate(const VPortInstanceKey& key, bool providerSide, bool requirerSide);
  void AttachConnectors(mr::objsrv::IElement* structure);
  void MatchKind(int kind);
  void MatchSource(int kind, const VPortInstanceKey& source, const VConnectorList& existing);
  bool AlreadyConnected(const VPortInstanceKey& s, const VPortInstanceKey& c, const VConnectorList& connectors) const;
  bool AlreadyProposed(const VPortInstanceKey& s, const VPortInstanceKey& c) const;
  bool SourceMultiple() const { return pPortView ? allowSplit : allowMerge; }
  bool TargetMultiple() const { return pPortView ? allowMerge : allowSplit; }

  VConnectorList created_;
};
