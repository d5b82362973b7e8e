#pragma once
// Internal state of the model service of one model: the message store and what the compatibility
// rules derived from the model, kept while its content stamp stays. Elements are kept by index,
// never by handle: a handle would keep the model alive.
#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <QString>

#include "platform/objsrv/catalogue_check.h"
#include "platform/objsrv/element_slots.h"
#include "platform/objsrv/model_impl.h"
#include "platform/model_service/model_service.h"

namespace mr::objsrv {

struct StoredMessage {
  int number = 0;
  int severity = 0;
  QString text;
  std::uint32_t elem = kNoElem;
  int run = 0;  // the check run that gave it
};

struct Model::Impl::ServiceState {
  // ---- message store
  std::vector<StoredMessage> messages;  // in the order of their runs
  int runs = 0;  // check runs since the store was cleared
  std::size_t lastRunBegin = 0;  // where the messages of the last run start
  bool compactValidity = true, compactStructural = true, showLastUsage = true;
  int evaluationDepth = 0, checkDepth = 0, messageDepth = 0;

  // ---- check options (ICheckOptions)
  int maxShortNameLength = 128;
  bool consistencyMode = false;
  int modeFirst = 2, modeSecond = 0;
  std::array<bool, static_cast<std::size_t>(CheckSwitch::kCount)> switches{};
  bool Switch(CheckSwitch s) const { return switches[static_cast<std::size_t>(s)]; }

  // ---- compatibility, valid while stamp == the model's content stamp
  std::uint64_t stamp = ~0ull;
  // Forgets everything below that is worked out from the model (the options and the message
  // store stay); the next use works it out again.
  void DropDerived();
  struct PortInfo {
    std::int32_t iface = -2;  // interface slot, -1 none, -2 not looked at yet
    std::int8_t direction = -1;
    std::uint32_t owner = kNoElem;  // the component type (or ECU composition) holding the port
  };
  // By element: the few thousand ports and contexts a sheet looks at, not a slot for each of the
  // workspace's millions of elements.
  std::unordered_map<std::uint32_t, PortInfo> ports;
  std::unordered_map<std::uint32_t, std::int32_t> ifaceSlots;  // interface element -> slot
  std::vector<std::uint32_t> slotElems;                   // slot -> interface element
  std::vector<std::int8_t> grades;                        // dim x dim, provided x required; 127 unknown
  std::size_t dim = 0;
  std::unordered_map<std::uint64_t, std::int8_t> mappedGrades;  // (slot pair, mapping) -> grade
  struct ContextInfo {
    std::uint32_t type = kNoElem;         // a prototype's component type
    std::uint32_t composition = kNoElem;  // the composition a context stands for
    std::int8_t role = -1;                // -1 not looked at yet, 0 no context, 1 prototype, 2 composition
  };
  std::unordered_map<std::uint32_t, ContextInfo> contexts;  // by element
  struct ConnectorEnds {
    std::uint32_t connector;
    std::uint32_t portA, ctxA, portB, ctxB;  // ctx: prototype, or the composition for its own port
    std::uint32_t mapping;
  };
  // composition -> its connectors with their ends
  std::unordered_map<std::uint32_t, std::vector<ConnectorEnds>> connectors;
  // composition -> (port, context) -> where its connectors at that port stand in `connectors`
  std::unordered_map<std::uint32_t, std::unordered_map<std::uint64_t, std::vector<std::uint32_t>>> connectorsAt;
  std::unordered_map<std::uint64_t, std::int8_t> portGrades;  // (port, context) -> grade
  // (provided, required data type) -> whether they fit, as the judge below found: the elements of
  // an interface mostly share their types, and so do the interfaces of a workspace.
  std::unordered_map<std::uint64_t, bool> typeFits;
  DataTypeJudge typeFitsJudge = nullptr;
  // A checked top-level subtree as the switched rules see it: its elements of the kinds they
  // judge and, once judged under the options below, what they found there. A component type's
  // check takes the thousands of shared subtrees it uses again, so they are indexed by element.
  // A finding is its rule, its element and its text; one about "port" or "port/element" of the
  // element (a component type's or prototype's port and an element of its interface) keeps those
  // instead and has its text made when its message is: a run over thousands of component types
  // keeps each one's findings until its check takes them, and a composition of 20,000 prototypes
  // holds hundreds of thousands, as indexes rather than texts (RuleFindingText).
  using RuleFinding = CatalogueFinding;
  struct RuleRoot {
    bool listed = false, judged = false;
    std::vector<std::uint32_t> targets;
    std::vector<RuleFinding> findings;
  };
  ElementSlots ruleRootSlots;  // element -> position in ruleRoots + 1 (0: none yet)
  std::deque<RuleRoot> ruleRoots;
  std::array<bool, static_cast<std::size_t>(CheckSwitch::kCount)> judgedSwitches{};
  int judgedMaxLength = -1;
  RuleRoot& RuleRootOf(std::uint32_t e) {
    if (std::uint32_t slot = ruleRootSlots.Get(e)) return ruleRoots[slot - 1];
    ruleRoots.emplace_back();
    ruleRootSlots.Set(e, static_cast<std::uint32_t>(ruleRoots.size()));
    return ruleRoots.back();
  }
  // Drops what was found when the options differ from those it was found under.
  void JudgeUnder(int maxLength) {
    if (judgedSwitches == switches && judgedMaxLength == maxLength) return;
    judgedSwitches = switches;
    judgedMaxLength = maxLength;
    for (RuleRoot& r : ruleRoots) {
      r.judged = false;
      r.findings.clear();
    }
  }

  // ---- checks worked out ahead (Model::PlanElementChecks): what the checker's run of each
  // element will find, in the order it lists it, before the mode pair; the run takes it while the
  // content stamp and the options are those it was worked out under.
  std::unordered_map<std::uint32_t, std::vector<RuleFinding>> planned;
  std::uint64_t plannedStamp = ~0ull;
  std::array<bool, static_cast<std::size_t>(CheckSwitch::kCount)> plannedSwitches{};
  int plannedMaxLength = -1;
  bool PlanHolds(std::uint64_t contentStamp) const {
    return !planned.empty() && consistencyMode && plannedStamp == contentStamp && plannedSwitches == switches &&
           plannedMaxLength == maxShortNameLength;
  }

  // ---- the subtrees a check run has taken: those marked with the run's pass number
  ElementSlots rootMarks;
  std::uint32_t rootPass = 0;
  std::uint32_t NewRootPass() {
    if (++rootPass == 0) {
      rootMarks.Clear();
      rootPass = 1;
    }
    return rootPass;
  }
};

// The service state of the model (made on first use); the compatibility part is emptied when the
// model's content changed since it was made.
Model::Impl::ServiceState& ServiceStateOf(Model::Impl& m);
// Adds the messages of a check run to the store.
void RecordCheckRun(Model::Impl& m, ICheckMessageList* list);

// The text of a finding as its message shows it (model_service_check.cpp).
QString RuleFindingText(const Model::Impl& m, const Model::Impl::ServiceState::RuleFinding& f);
// The text of a finding on a port or a port's element, with its element's part (WhereText) made.
QString PortFindingText(const Model::Impl& m, const Model::Impl::ServiceState::RuleFinding& f, const QString& where);

// The rules (model_service_rules.cpp).
struct ServiceRules {
  Model* model;
  Model::Impl::ServiceState& st;

  ComPtr<IElement> At(std::uint32_t e) const { return e == kNoElem ? ComPtr<IElement>() : model->ElementAt(e); }
  std::uint32_t Of(IElement* e) const { return e ? model->ElemOf(e) : kNoElem; }
  int KindOf(std::uint32_t e) const;
  std::uint32_t RefOf(std::uint32_t e, Prop p) const;
  Model::Impl::ServiceState::PortInfo Port(std::uint32_t port) {
    if (const auto* known = KnownPort(port)) return *known;
    return LookPort(port);
  }
  const Model::Impl::ServiceState::PortInfo* KnownPort(std::uint32_t port) const {
    const auto it = st.ports.find(port);
    return it != st.ports.end() && it->second.iface != -2 ? &it->second : nullptr;
  }
  Model::Impl::ServiceState::PortInfo LookPort(std::uint32_t port) { return NotePort(port, ReadPort(port)); }
  // What LookPort learns of a port, from the model alone (safe on several threads), and its
  // note in the port table (the interface's slot given in the order the ports are noted).
  struct PortFacts {
    bool port = false;  // an alive port prototype
    std::int8_t direction = -1;
    std::uint32_t owner = kNoElem, iface = kNoElem;
  };
  PortFacts ReadPort(std::uint32_t port) const;
  Model::Impl::ServiceState::PortInfo NotePort(std::uint32_t port, const PortFacts& facts);
  // Port, with what ReadPort read of the port ahead.
  Model::Impl::ServiceState::PortInfo Port(std::uint32_t port, const PortFacts& facts) {
    if (const auto* known = KnownPort(port)) return *known;
    return NotePort(port, facts);
  }
  Model::Impl::ServiceState::ContextInfo Context(std::uint32_t context) {
    if (const auto it = st.contexts.find(context); it != st.contexts.end() && it->second.role != -1) return it->second;
    return LookContext(context);
  }
  Model::Impl::ServiceState::ContextInfo LookContext(std::uint32_t context);
  // Grade of a provided interface against a required one, through the interface mapping when
  // one is given (kNoElem: none).
  int InterfaceGrade(std::uint32_t provided, std::uint32_t required, std::uint32_t mapping);
  // The composition a context stands for (a prototype's composition, or the composition itself).
  std::uint32_t CompositionOf(std::uint32_t context);
  std::uint32_t TypeOf(std::uint32_t prototype);
  // Grade of connecting the two port instances (kGradeIncompatible when they cannot meet).
  int PairGrade(std::uint32_t portA, std::uint32_t ctxA, std::uint32_t portB, std::uint32_t ctxB, std::uint32_t mapping);
  const std::vector<Model::Impl::ServiceState::ConnectorEnds>& ConnectorsOf(std::uint32_t composition);
  // The connectors of the composition with an end at the port in the context, in their order.
  std::vector<const Model::Impl::ServiceState::ConnectorEnds*> ConnectorsAt(std::uint32_t composition, std::uint32_t port,
                                                                           std::uint32_t context);
  bool EndsOf(std::uint32_t connector, Model::Impl::ServiceState::ConnectorEnds* out);
  int ConnectorGrade(std::uint32_t connector);
  // Worst grade of the connectors at the port in its context (-1 when none).
  int PortGrade(std::uint32_t port, std::uint32_t context);
  bool DataTypesFit(std::uint32_t provided, std::uint32_t required);
};

}  // namespace mr::objsrv

namespace mr::objsrv {

// Model-service objects shared by the files of the service.
ComPtr<IObjectList> MakeObjectList(std::vector<ComPtr<com::IUnknown>> items);
ComPtr<IPortInContext> MakePortInContext(ComPtr<IElement> port, ComPtr<IElement> context);

// The checker and the rule check (model_service_check.cpp).
ComPtr<IChecker> MakeServiceChecker(ComPtr<Model> model);
ComPtr<IRuleCheck> MakeServiceRuleCheck(ComPtr<Model> model);

// The project answers (model_service_entries.cpp).
HRESULT ComputeDataMapping(Model* model, IElement* project, ComPtr<IObjectList>* ports, ComPtr<IObjectList>* signalEntries);
HRESULT ComputeProtectionEntries(Model* model, IElement* project, ComPtr<IObjectList>* out);
HRESULT ComputeConnectionPaths(Model* model, IElement* composition, ComPtr<IObjectList>* out);
// Whether a change of the item can change the project's data mapping.
bool ProjectRelatesTo(Model* model, std::uint32_t project, std::uint32_t item);
// The grade of an entry of the project answers; false when the object is no entry.
bool EntryGrade(Model* model, com::IUnknown* entry, int* grade);
// The grade of a data mapping element (118, 339, 348) and of an end-to-end protection (239).
int MappingGrade(Model* model, std::uint32_t mapping);
int ProtectionGrade(Model* model, std::uint32_t protection);
// The parts of a record or array mapped onto a signal group (a mapping of subkind 1) that no
// element mapping below the mapping maps onto a signal: record elements by name, array positions
// as "[i]"; empty for every other mapping.
QStringList UnmappedGroupParts(Model* model, std::uint32_t mapping);

// The signal fit and the mapping edits (model_service_signals.cpp).
HRESULT SignalFitOfData(IElement* dataElement, IElement* part, int index, IElement* signal, int* code);
HRESULT SignalFitOfOperation(IElement* operation, IElement* signal, int* code);
HRESULT SignalFitOfTrigger(IElement* trigger, IElement* signal, int* code);
HRESULT MapPortElementEntry(Model* model, IPortElementEntry* entry, IElement* signal);
HRESULT UnmapPortElementEntry(IPortElementEntry* entry);

// The connector checker and the creation of server runnables (model_service_connectors.cpp).
HRESULT CheckCompositionConnectors(Model* model, IElement* composition);
HRESULT CreateServerRunnablesIn(Model* model, ICollection* ports, ICollection* behaviours, const QString& prefix,
                                const QString& postfix, ICollection* created);

// The rules of an evaluated variant set (model_service_variants.cpp): what they find, in the
// order reported (detail: the message's %2, more: what follows its text), and what the set
// evaluates (its variants, the variants they include, their value sets and criteria).
struct VariantSetFinding {
  int number;
  QString detail, more;
};
std::vector<VariantSetFinding> VariantSetFindings(Model* model, std::uint32_t set);
std::vector<std::uint32_t> VariantSetParts(Model* model, std::uint32_t set);

// Hands an element out through a getter's result: S_FALSE when there is none.
inline HRESULT GiveElement(const ComPtr<IElement>& e, ComPtr<IElement>* out) {
  if (!out) return E_POINTER;
  *out = e;
  return e ? S_OK : S_FALSE;
}

// The children of a kind (-1: all) of an element, in document order (empty when unreadable).
std::vector<ComPtr<IElement>> EntryChildren(IElement* e, int kind);
// The parts of a record type (application or implementation record elements).
std::vector<ComPtr<IElement>> RecordParts(IElement* type);

// The children of a kind of element e as element indexes, in document order.
std::vector<std::uint32_t> ServiceChildren(Model* model, std::uint32_t e, int kind);
// The same from the model alone: safe on several threads.
std::vector<std::uint32_t> ServiceChildren(const Model::Impl& m, std::uint32_t e, int kind);

}  // namespace mr::objsrv
