/*
 * Pairs the ports of one composition by name and turns the accepted pairs into connectors. Load
 * sorts the port instances into provider and requirer candidate maps by interface kind and
 * attaches existing connectors to them; Recompute matches from these maps, so Load has to run
 * first. The two result maps mirror each other: a pair is entered under its source in one and
 * under its target in the other, and pPortView tells which side is the source. AddPair, RemovePair
 * and SetViewMode edit these maps, and Store creates connectors from the one keyed by provider.
 */
#include "dialogs/connectors/auto_connect_dlg_data.h"

#include <algorithm>

#include "core/bo/identity.h"
#include "core/bo/model_access.h"
#include "core/bo/port_queries.h"
#include "core/object/model_service_access.h"
#include "core/object/neighbours/window_foundation.h"
#include "core/object/workspace_access.h"
#include "dialogs/framework/child_list_field.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/ports/port_model_reads.h"
#include "platform/com/comerror.h"
#include "platform/objsrv/roles.h"
#include "util/format.h"
#include "util/output_messages.h"
#include "util/string_resources.h"

using namespace model_names;

namespace {

// The interface kind (1..6) of a port that may take part, else 0: a port without interface, a
// service interface or another kind stays out.
int TakingPartKind(IElement* port) {
  const ComPtr<IElement> iface = port_model::ReferenceOf(port, Prop::PortInterface);
  if (!iface || port_model::BoolOf(iface.Get(), Prop::IsService)) return 0;
  const int k = port_model::IntOf(iface.Get(), Prop::InterfaceKind, -1);
  // The result indexes the candidate arrays, which have kKinds (7) entries, so everything outside
  // 1..6, the fallback -1 included, has to become 0.
  return k >= 1 && k <= 6 ? k : 0;
}

// The same range check as in TakingPartKind but without the service test, because AttachConnectors
// also has to classify connector ends whose port is no candidate.
int KindOfPortInterface(IElement* port) {
  const ComPtr<IElement> iface = port_model::ReferenceOf(port, Prop::PortInterface);
  const int k = iface ? port_model::IntOf(iface.Get(), Prop::InterfaceKind, -1) : -1;
  return k >= 1 && k <= 6 ? k : 0;
}

// A connector's provider (end 1) and requirer (end 2) port instance; an outer end's owner is the
// composition's owner.
VPortInstanceKey ConnectorEnd(IElement* connector, int end, IElement* owner) {
  ComPtr<IElement> port, component;
  if (FAILED(GetConnectorEnd(connector, end, &port, &component)) || !port) return {};
  // An end without component is a port of the composition itself. Collect builds the key of such a
  // port with the owner as component, so the same substitution is needed here for the two keys to
  // compare equal.
  if (!component) component = owner;
  return VPortInstanceKey(port, component);
}

// Normalises a name with one side's options; false when the port takes no part.
bool Normalise(QString* name, const QString& prefix, const QString& postfix, bool componentIncluded,
               QString* componentPart) {
  // The postfix goes first, then the prefix, both compared case-sensitively whatever matchCase
  // says. With prefix "p" and postfix "_Out", "pSpeed_Out" becomes "pSpeed" and then "Speed". A
  // cut that would leave nothing is not made, so a port named just "_Out" keeps its name.
  if (!postfix.isEmpty() && name->endsWith(postfix)) {
    const QString cut = name->left(name->size() - postfix.size());
    if (!cut.isEmpty()) *name = cut;
  }
  if (!prefix.isEmpty() && name->startsWith(prefix)) {
    const QString cut = name->mid(prefix.size());
    if (!cut.isEmpty()) *name = cut;
  }
  componentPart->clear();
  if (!componentIncluded) return true;
  // The text before the first underscore is taken as a component name: "Engine_Speed" gives the
  // part "Engine" and the name "Speed". Without an underscore the port drops out of the matching.
  // "_Speed" gives an empty part, which MatchSource accepts for a partner in whatever named
  // component; "Engine_" keeps its full name because the rest is empty.
  const int bar = name->indexOf(u'_');
  if (bar < 0) return false;
  *componentPart = name->left(bar);
  const QString rest = name->mid(bar + 1);
  if (!rest.isEmpty()) *name = rest;
  return true;
}

// An own port of the composition has the composition's owner as component, not a prototype, so the
// answer for it is false.
bool IsServiceProxyPrototype(IElement* component) {
  if (vmodel::TypeId(component) != kind::kComponentPrototype) return false;
  const ComPtr<IElement> type = port_model::ReferenceOf(component, Prop::ComponentType);
  return type && port_model::BoolOf(type.Get(), Prop::ComponentCategoryFlag3);
}

// The order of the arguments counts, which is why MatchSource asks twice for two PR-ports. A
// missing service or a failed call throws instead of passing for "incompatible", so an error
// cannot silently thin out the proposals.
bool InterfacesCompatible(IElement* a, IElement* b) {
  ComPtr<mr::objsrv::IElementAccess> access;
  GetElementAccessOfModel(a, &access);
  if (!access) mr::com::ThrowComError(E_POINTER, QStringLiteral("The model service is not available."));
  VARIANT_BOOL answer = VARIANT_FALSE;
  ThrowIfFailed(access->AreInterfacesCompatible(a, b, &answer));
  return answer != VARIANT_FALSE;
}

// Takes the result of VPortKeyMap::Find directly; a null list holds nothing.
bool ListHolds(const VPortKeyList* list, const VPortInstanceKey& key) {
  return list && std::find(list->begin(), list->end(), key) != list->end();
}

}  // namespace

// The id is built from the members, not from the parameters, which have been moved from by then;
// this relies on port and component being declared before id. The component is part of the
// identity because two prototypes of one type share the same port objects.
VPortInstanceKey::VPortInstanceKey(ComPtr<IElement> p, ComPtr<IElement> c)
    : port(std::move(p)), component(std::move(c)), id(child_store::KeyOf(port.Get()) + u'\n' + child_store::KeyOf(component.Get())) {}

VAutoCreateConnectorsDlgData::VAutoCreateConnectorsDlgData(const VSmartPtr<VDataItem>& context)
    : VDlgDataOf(context, VSmartPtr<VDataItem>(), true) {}

// The set is copied, so later changes to the caller's selection have no effect here.
VAutoCreateConnectorsDlgData::VAutoCreateConnectorsDlgData(const VSmartPtr<VDataItem>& context,
                                                           const VPortKeySet& chosen)
    : VDlgDataOf(context, VSmartPtr<VDataItem>(), true), restrictToSelection(true), selection(chosen) {}

// created_ starts empty in the copy too. A new option has to be added to this list by hand, or the
// copy silently gets its default.
VAutoCreateConnectorsDlgData::VAutoCreateConnectorsDlgData(const VAutoCreateConnectorsDlgData& other)
    : VDlgDataOf(other),
      pPortView(other.pPortView),
      allowSplit(other.allowSplit),
      allowMerge(other.allowMerge),
      allowIncompatible(other.allowIncompatible),
      matchCase(other.matchCase),
      matchWholeWord(other.matchWholeWord),
      sourceComponentNameIncluded(other.sourceComponentNameIncluded),
      targetComponentNameIncluded(other.targetComponentNameIncluded),
      restrictToSelection(other.restrictToSelection),
      selection(other.selection) {}

// An ECU composition holds its connectors itself, while for a component type they hang below its
// kind object. Null means there is nothing to connect, and both Load and Store then return false.
VDialogData::ElementPtr VAutoCreateConnectorsDlgData::StructureObject() const {
  const ElementPtr element = GetElement();
  if (!element) return nullptr;
  const int k = vmodel::TypeId(element.Get());
  if (k == kind::kEcuSwComposition) return element;
  if (k != kind::kComponentType) return nullptr;
  ComPtr<IElement> kindObject;
  if (FAILED(bo::GetComponentKindObject(element.Get(), &kindObject))) return nullptr;
  return kindObject;
}

VDialogData::ElementPtr VAutoCreateConnectorsDlgData::ContextOwner() const { return GetElement(); }

// A PR-port arrives with both flags set and gets an entry in both maps, each with its own
// connector list.
void VAutoCreateConnectorsDlgData::AddCandidate(const VPortInstanceKey& key, bool providerSide, bool requirerSide) {
  const int k = TakingPartKind(key.port.Get());
  if (!k) return;
  if (providerSide) providerCandidates[k].Insert(key);
  if (requirerSide) requirerCandidates[k].Insert(key);
}

void VAutoCreateConnectorsDlgData::Collect(IElement* owner, IElement* structure) {
  // The composition's own ports: an outer R-port feeds the inside.
  const auto own = vmodel::Children(owner, kind::kPortPrototype);
  // Walked from last to first. The maps keep insertion order and the matching follows it, so this
  // order settles which port gets a contested partner when split or merge is off.
  for (auto it = own.rbegin(); it != own.rend(); ++it) {
    const int d = port_model::IntOf(it->Get(), Prop::Direction, -1);
    // Direction 0 is a P-port, 1 an R-port and 2 a PR-port. The sides are swapped compared with
    // the prototypes below: an own R-port (1) becomes a provider candidate. An unreadable
    // direction (-1) sets neither flag, so the port is left out.
    AddCandidate(VPortInstanceKey(*it, ElementPtr(owner)), d == 1 || d == 2, d == 0 || d == 2);
  }
  const auto prototypes = vmodel::Children(structure, kind::kComponentPrototype);
  for (auto p = prototypes.rbegin(); p != prototypes.rend(); ++p) {
    const ComPtr<IElement> type = port_model::ReferenceOf(p->Get(), Prop::ComponentType);
    // The ports belong to the type, so a prototype without one has none to offer.
    if (!type) continue;
    const auto ports = vmodel::Children(type.Get(), kind::kPortPrototype);
    for (auto it = ports.rbegin(); it != ports.rend(); ++it) {
      const int d = port_model::IntOf(it->Get(), Prop::Direction, -1);
      // The port comes from the type and the component is the prototype, so a type used by two
      // prototypes yields two separate instances of each port.
      AddCandidate(VPortInstanceKey(*it, *p), d == 0 || d == 2, d == 1 || d == 2);
    }
  }
}

void VAutoCreateConnectorsDlgData::AttachConnectors(IElement* structure) {
  IElement* owner = ContextOwner().Get();
  const auto connectors = vmodel::Children(structure, kind::kConnector);
  for (auto it = connectors.rbegin(); it != connectors.rend(); ++it) {
    const VPortInstanceKey first = ConnectorEnd(it->Get(), 1, owner);
    const VPortInstanceKey second = ConnectorEnd(it->Get(), 2, owner);
    if (!first.IsComplete() || !second.IsComplete()) continue;
    const int k = KindOfPortInterface(first.port.Get());
    // Both ends must have the same valid kind, as one index k serves for the lookups of both.
    if (!k || k != KindOfPortInterface(second.port.Get())) continue;
    // A delegation connector names its inner end first whichever side it is on: each end is
    // looked up on both sides (a port that is on one side only is found there only).
    for (const VPortInstanceKey* end : {&first, &second}) {
      if (auto* list = providerCandidates[k].Find(*end)) list->push_back(*it);
      if (auto* list = requirerCandidates[k].Find(*end)) list->push_back(*it);
    }
  }
}

bool VAutoCreateConnectorsDlgData::Load(bool) {
  VWspReadAccess access;
  const ElementPtr structure = StructureObject();
  // Leaves before the maps are cleared, so a failed load keeps the earlier candidates.
  if (!structure) return false;
  for (auto& m : providerCandidates) m.Clear();
  for (auto& m : requirerCandidates) m.Clear();
  const int k = vmodel::TypeId(structure.Get());
  // For a component type that is no composition the maps stay empty and the load still succeeds.
  if (k == kind::kEcuSwComposition || k == kind::kCompositionKind) {
    Collect(ContextOwner().Get(), structure.Get());
    AttachConnectors(structure.Get());
  }
  return true;
}

// Everything is cleared first, so proposals added or dropped by hand do not survive. The kinds run
// in ascending order: with single targets, a kind 1 source can claim a kind 5 port before the kind
// 5 sources get their turn.
void VAutoCreateConnectorsDlgData::Recompute() {
  VWspReadAccess access;
  sourceResults.Clear();
  targetResults.Clear();
  unmatchedProviders.Clear();
  unmatchedRequirers.Clear();
  for (int k = 1; k <= 6; ++k) MatchKind(k);
}

void VAutoCreateConnectorsDlgData::MatchKind(int k) {
  const auto& sources = pPortView ? providerCandidates[k] : requirerCandidates[k];
  for (const auto& [key, existing] : sources.Entries()) {
    // A source that already has a connector may get another one only if its side allows several.
    if (!existing.empty() && !SourceMultiple()) continue;
    if (vmodel::TypeId(key.port.Get()) != kind::kPortPrototype || !key.component) continue;
    MatchSource(k, key, existing);
    // A port with a connector is not reported as unmatched, even if no new proposal was found for
    // it.
    if (!existing.empty()) continue;
    // The selection limits the unmatched list only here, after the matching: an unselected source
    // must still be tried, since its partner may be a selected port.
    if (restrictToSelection && !selection.Contains(key)) continue;
    if (pPortView) {
      if (!sourceResults.Contains(key) && !targetResults.Contains(key)) unmatchedProviders.Insert(key);
    } else if (!sourceResults.Contains(key)) {
      unmatchedRequirers.Insert(key);
    }
  }
}

void VAutoCreateConnectorsDlgData::MatchSource(int k, const VPortInstanceKey& source, const VConnectorList& existing) {
  IElement* port = source.port.Get();
  const ComPtr<IElement> sourceIface = port_model::ReferenceOf(port, Prop::PortInterface);
  if (!sourceIface) return;
  const bool sourcePr = port_model::IntOf(port, Prop::Direction, -1) == 2;
  // True for a port of the composition itself, whose parent is the component of its key. For a
  // prototype's port the parent is the type, so the comparison fails.
  const bool sourceOwn = ModelObjectEqual(vmodel::Parent(port).Get(), source.component.Get());
  QString sourceName = vmodel::ShortName(port), sourceComponentPart;
  if (sourceName.isEmpty()) return;
  if (!Normalise(&sourceName, sourcePrefix, sourcePostfix, sourceComponentNameIncluded, &sourceComponentPart)) return;
  // A snapshot of the target side: sender/receiver and NV data ports connect to each other.
  std::vector<std::pair<VPortInstanceKey, VConnectorList>> candidates;
  const auto take = [&](int kindIndex) {
    const auto& side = pPortView ? requirerCandidates[kindIndex] : providerCandidates[kindIndex];
    candidates.insert(candidates.end(), side.Entries().begin(), side.Entries().end());
  };
  // The port's own kind comes first, so a source limited to one partner prefers it to a matching
  // port of the related kind.
  take(k);
  if (k == 1) take(5);
  if (k == 5) take(1);
  const QString sourceComponentName = vmodel::ShortName(source.component.Get());
  const QString wanted = matchCase ? sourceName : sourceName.toUpper();
  for (const auto& [candidate, candidateConnectors] : candidates) {
    IElement* other = candidate.port.Get();
    if (vmodel::TypeId(other) != kind::kPortPrototype || !candidate.component) continue;
    const ComPtr<IElement> otherIface = port_model::ReferenceOf(other, Prop::PortInterface);
    if (!otherIface) continue;
    const bool otherOwn = ModelObjectEqual(vmodel::Parent(other).Get(), candidate.component.Get());
    // Two ports of the composition itself are not proposed to each other.
    if (sourceOwn && otherOwn) continue;
    // A connector never joins two ports of one prototype.
    if (ModelObjectEqual(source.component.Get(), candidate.component.Get())) continue;
    if (!candidateConnectors.empty() && !TargetMultiple()) continue;
    QString otherName = vmodel::ShortName(other), otherComponentPart;
    if (otherName.isEmpty()) continue;
    if (!Normalise(&otherName, targetPrefix, targetPostfix, targetComponentNameIncluded, &otherComponentPart)) continue;
    const QString otherComponentName = vmodel::ShortName(candidate.component.Get());
    // The part cut from the source port's name has to name the partner's component: "Engine_Speed"
    // fits only ports of a component called "Engine", in exactly this case. The next test asks the
    // same the other way round.
    if (sourceComponentNameIncluded &&
        (otherComponentName.isEmpty() || (!sourceComponentPart.isEmpty() && sourceComponentPart != otherComponentName)))
      continue;
    if (targetComponentNameIncluded &&
        (sourceComponentName.isEmpty() || (!otherComponentPart.isEmpty() && otherComponentPart != sourceComponentName)))
      continue;
    const bool otherPr = port_model::IntOf(other, Prop::Direction, -1) == 2;
    if (AlreadyConnected(source, candidate, existing)) continue;
    // Two PR-ports can meet with the roles exchanged, so the candidate's connectors are searched
    // as well.
    if (sourcePr && otherPr && AlreadyConnected(candidate, source, candidateConnectors)) continue;
    if (AlreadyProposed(source, candidate)) continue;
    const QString offered = matchCase ? otherName : otherName.toUpper();
    // Without whole-word matching the source name has to occur within the target name, not the
    // reverse: source "Speed" finds target "EngineSpeed", but source "EngineSpeed" does not find
    // "Speed".
    if (matchWholeWord ? offered != wanted : !offered.contains(wanted)) continue;
    // Checked again for each candidate because an earlier round of this loop may have used up the
    // source; the next line does the same for targets taken by earlier sources.
    if (sourceResults.Contains(source) && !SourceMultiple()) continue;
    if (targetResults.Contains(candidate) && !TargetMultiple()) continue;
    // These tests query the model, so they come after the cheaper name and multiplicity checks.
    // Two service proxies are refused without asking for compatibility.
    if (!allowIncompatible) {
      if (IsServiceProxyPrototype(source.component.Get()) && IsServiceProxyPrototype(candidate.component.Get())) continue;
      if (sourcePr && otherPr) {
        if (!InterfacesCompatible(sourceIface.Get(), otherIface.Get()) ||
            !InterfacesCompatible(otherIface.Get(), sourceIface.Get()))
          continue;
      } else if (!InterfacesCompatible(sourceIface.Get(), otherIface.Get())) {
        continue;
      }
    }
    // One selected member is enough to keep the pair.
    if (restrictToSelection && !selection.Contains(source) && !selection.Contains(candidate)) continue;
    // Both maps have to be filled together, because the view switch and Store rely on each holding
    // the complete set of pairs.
    sourceResults.Insert(source).push_back(candidate);
    targetResults.Insert(candidate).push_back(source);
  }
}

bool VAutoCreateConnectorsDlgData::AlreadyConnected(const VPortInstanceKey& s, const VPortInstanceKey& c,
                                                    const VConnectorList& connectors) const {
  if (s == c) return true;
  IElement* owner = ContextOwner().Get();
  for (const ComPtr<IElement>& connector : connectors) {
    const VPortInstanceKey first = ConnectorEnd(connector.Get(), 1, owner);
    const VPortInstanceKey second = ConnectorEnd(connector.Get(), 2, owner);
    // The order of the ends does not matter: a delegation connector names its inner end first, so
    // provider and requirer can be in either place.
    if ((first == s && second == c) || (first == c && second == s)) return true;
  }
  return false;
}

bool VAutoCreateConnectorsDlgData::AlreadyProposed(const VPortInstanceKey& s, const VPortInstanceKey& c) const {
  // Both lookups ask for the reversed pair, c as source and s as target. It arises between two
  // PR-ports, each of which is a source and a target; without this test they would be proposed
  // twice.
  return ListHolds(sourceResults.Find(c), s) || ListHolds(targetResults.Find(s), c);
}

// Only completeness is checked. Names, compatibility, selection and the split and merge options do
// not apply to a pair made by hand.
void VAutoCreateConnectorsDlgData::AddPair(const VPortInstanceKey& source, const VPortInstanceKey& target) {
  if (!source.IsComplete() || !target.IsComplete()) return;
  sourceResults.Insert(source).push_back(target);
  targetResults.Insert(target).push_back(source);
  // The unmatched sets go by provider and requirer, not by source and target, so the view selects
  // the key. Erasing a key that is not there does nothing.
  unmatchedProviders.Erase(pPortView ? source : target);
  unmatchedRequirers.Erase(pPortView ? target : source);
}

void VAutoCreateConnectorsDlgData::RemovePair(const VPortInstanceKey& source, const VPortInstanceKey& target) {
  const VPortInstanceKey& provider = pPortView ? source : target;
  const VPortInstanceKey& requirer = pPortView ? target : source;
  const auto drop = [](VPortKeyMap<VPortKeyList>& results, const VPortInstanceKey& key, const VPortInstanceKey& partner,
                       VPortKeySet& unmatched, const VPortInstanceKey& member) {
    VPortKeyList* list = results.Find(key);
    if (!list) return false;
    if (list->size() == 1) {
      results.Erase(key);
      unmatched.Insert(member);
    } else if (auto it = std::find(list->begin(), list->end(), partner); it != list->end()) {
      list->erase(it);
    }
    return true;
  };
  // Without an entry for the source nothing is changed on the target side either.
  if (!drop(sourceResults, source, target, unmatchedProviders, provider)) return;
  drop(targetResults, target, source, unmatchedRequirers, requirer);
}

// As each map holds all pairs from its own side, swapping them is enough and hand-made changes are
// kept. The unmatched sets stay put, since their roles do not depend on the view.
void VAutoCreateConnectorsDlgData::SetViewMode(bool view) {
  pPortView = view;
  sourceResults.Swap(targetResults);
}

bool VAutoCreateConnectorsDlgData::Store(bool) {
  VWaitCursor wait;
  VWspReadAccess access;
  created_.clear();
  const ElementPtr structure = StructureObject();
  if (!structure) return false;
  const ElementPtr owner = ContextOwner();
  // The terminators of the ports that get a connector now are obsolete.
  VPortKeyMap<ElementPtr> terminators;
  const auto found = vmodel::Children(owner.Get(), kind::kPortTerminator);
  for (auto it = found.rbegin(); it != found.rend(); ++it) {
    const ComPtr<IElement> port = port_model::ReferenceOf(it->Get(), Prop::TerminatedPort);
    ComPtr<IElement> component = port_model::ReferenceOf(it->Get(), Prop::ContextComponent);
    // As in ConnectorEnd, a missing component stands for the owner, so that the key equals the one
    // used in the results.
    if (!component) component = owner;
    if (port) terminators.Insert(VPortInstanceKey(port, component)) = *it;
  }
  const auto removeTerminator = [&](const VPortInstanceKey& key) {
    // A port can occur in several new connectors; the pointer is reset after the deletion so that
    // its terminator is deleted once.
    if (ElementPtr* t = terminators.Find(key); t && *t) {
      ThrowIfFailed((*t)->Delete());
      *t = nullptr;
    }
  };
  // In the P-port view the sources are the providers, in the R-port view the targets are. Choosing
  // the map here lets the loop pass provider and requirer to CreateConnector in the same order for
  // both views.
  const VPortKeyMap<VPortKeyList>& byProvider = pPortView ? sourceResults : targetResults;
  for (const auto& [provider, partners] : byProvider.Entries()) {
    if (vmodel::TypeId(provider.port.Get()) != kind::kPortPrototype || !provider.component) continue;
    for (const VPortInstanceKey& requirer : partners) {
      if (vmodel::TypeId(requirer.port.Get()) != kind::kPortPrototype || !requirer.component) continue;
      ComPtr<IElement> connector;
      ThrowIfFailed(CreateConnector(structure.Get(), owner.Get(), provider.port.Get(), provider.component.Get(),
                                    requirer.port.Get(), requirer.component.Get(), &connector));
      // A call that succeeds without delivering a connector is not counted, and the terminators of
      // both ports stay.
      if (!connector) continue;
      created_.push_back(connector);
      removeTerminator(provider);
      removeTerminator(requirer);
    }
  }
  // Reached only if no call threw; the count is written even when it is 0.
  WriteOutputMessage(1, QStringLiteral("Auto-connect: ") +
                            FormatText(LoadResourceString(auto_connect_text::kCreated), {int(created_.size())}));
  return true;
}
