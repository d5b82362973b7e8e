#pragma once
// A run of the model service's checker: the catalogue's findings of each target, then those of
// the rules the check options switch on (model_service_check_rules.cpp), kept as messages.
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <QString>
#include <QVariant>

#include "platform/model_service/model_service_impl.h"
#include "platform/model_service/switched_rules.h"

namespace mr::objsrv {

// One check run: the catalogue's messages of each target, then those of the switched rules.
struct CheckerRun {
  Model* model;
  Model::Impl::ServiceState& st;
  std::vector<ComPtr<ICheckMessage>> messages{};  // what the run lists, when it keeps them
  std::vector<std::uint32_t> roots{};
  std::uint32_t rootPass = st.NewRootPass();  // marks the roots taken
  // The documents whose findings of no element the run has listed (CatalogueFindings).
  std::unordered_set<std::uint32_t> filesShown{};

  const Model::Impl& M() const { return model->impl(); }

  // Every target is checked as it is handed over, a target named twice twice; the switched
  // rules run once over every subtree checked.
  void Add(const ComPtr<ICheckMessage>& msg);
  // Whether a run lists a message of the severity after listed others (the severity filter of the
  // mode pair, its limit); counts it in listed when it does.
  static bool Lists(const Model::Impl::ServiceState& st, int severity, int* listed);
  // Set where each message the run lists is handed on as it is found (Model::CheckElementInto)
  // instead of being kept in messages.
  const std::function<void(ICheckMessage*)>* take = nullptr;
  int listed = 0;  // the messages kept or handed on so far
  bool errorFound = false;
  // What the switched rules find in the subtree being judged is also kept here, when it is kept.
  std::vector<Model::Impl::ServiceState::RuleFinding>* recording = nullptr;
  // place: where in its file the finding stands (NamePlace), before more.
  void Report(int number, std::uint32_t e, const QString& detail, const QString& more = {}, const QString& place = {});
  static QString FindingText(const Model::Impl& m, int number, std::uint32_t e, const QString& detail, const QString& more = {},
                             const QString& place = {});
  // FindingText in two steps: the element's part of the text, then the text with it.
  static QString WhereText(const Model::Impl& m, std::uint32_t e);
  static QString FindingTextAt(int number, const QString& where, const QString& detail, const QString& more = {},
                               const QString& place = {});
  void ReportText(int number, std::uint32_t e, QString text);
  // A finding kept as indexes: its text is made only for a message.
  void ReportFinding(const Model::Impl::ServiceState::RuleFinding& f);
  ComPtr<ICheckMessage> MessageOf(const Model::Impl::ServiceState::RuleFinding& f) const;
  // Set where what the rules find is only kept with the subtrees, for the runs that take it.
  bool keepOnly = false;

  void Catalogue(std::uint32_t e, bool withUses);
  // Whether Catalogue validates the documents beside its walk (see CatalogueFindings).
  bool validateBeside = true;

  std::vector<std::uint32_t> ChildrenOf(std::uint32_t e, int kind) const { return ServiceChildren(model, e, kind); }

  // The switch that asks for a port of the interface kind and direction to be connected.
  bool UnconnectedSwitch(int ifaceKind, int direction) const;

  void UnconnectedPorts(ServiceRules& rules, std::uint32_t prototype);

  static bool Joined(const std::vector<Model::Impl::ServiceState::ConnectorEnds>& connectors, std::uint32_t port, std::uint32_t prototype);

  static bool QueuedValue(const QVariant& v);

  // A receiver that nothing sends to reads its init value for ever: each data element of an
  // unconnected requiring sender-receiver or NV data port needs one in a com spec of the port,
  // unless it is received queued (a queue starts empty).
  void UnconnectedWithoutInitValues(ServiceRules& rules, std::uint32_t prototype);

  // Data elements and triggers of an atomic component type's ports that no runnable or event of
  // its behaviour accesses: "port/element" of each, in the order of the ports.
  void UnusedPortElements(ServiceRules& rules, std::uint32_t type);
  // What UnusedPortElements reports, worked out ahead on several threads (see PlanElementChecks):
  // component type -> its findings in their order.
  using Findings = std::vector<Model::Impl::ServiceState::RuleFinding>;
  const std::unordered_map<std::uint32_t, Findings>* unusedAhead = nullptr;

  static bool HasRunnables(const Model::Impl& m, std::uint32_t type);
  std::pair<bool, bool> UnusedSwitches() const;
  // Each port of the type with its interface (kNoElem for none); fills the rules' port table.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> PortInterfaces(ServiceRules& rules, std::uint32_t type) const;
  // The type's ports and what ReadPort reads of each, from the model alone (safe on several
  // threads); then PortInterfaces from them, noting each port as Port would.
  struct PortsRead {
    std::vector<std::uint32_t> ports;
    std::vector<ServiceRules::PortFacts> facts;
  };
  static PortsRead ReadPorts(const Model::Impl& m, const ServiceRules& rules, std::uint32_t type);
  static std::vector<std::pair<std::uint32_t, std::uint32_t>> PortInterfaces(ServiceRules& rules, const PortsRead& read);
  static std::uint32_t InterfaceOf(const ServiceRules& rules, const Model::Impl::ServiceState::PortInfo& info);
  // The data elements and triggers of the type's ports that no access point or event of its
  // behaviour names, as findings of the port and the element. Reads the model only: safe on
  // several threads.
  static Findings UnusedElementsOf(const Model::Impl& m, const ServiceRules& rules, std::uint32_t type, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ports, std::pair<bool, bool> switches);

  // The generator names what an ECU project uses by short name alone: two elements of one kind
  // with the same short name in different packages would clash in its code.
  void DuplicateNamesOfProject(ServiceRules& rules, std::uint32_t project);

  // The RTE gives an application data type the implementation type a data type map of the
  // behaviour's mapping sets names: each application type that a data element or parameter of
  // an atomic component type's ports is typed by needs one. Each type is reported once.
  void MissingTypeMappings(ServiceRules& rules, std::uint32_t type);

  bool IsApplicationType(std::uint32_t dataType) const;

  // A port prototype blueprint names the interface its ports get; without one it defines nothing.
  void BlueprintWithoutInterface(ServiceRules& rules, std::uint32_t blueprint);

  // Each element of a mapping's two interfaces that no pair of the mapping names.
  void UnmappedInterfaceMappingElements(ServiceRules& rules, std::uint32_t mapping);

  // ---- the rules of the consistency switches (docs/model-service-rules.md, "Checks")

  // A port group gathers ports of its own component type and, in a composition, port groups of
  // the types of its own component prototypes.
  void PortGroupMembers(ServiceRules& rules, std::uint32_t group);

  // A limit or value text as a number: decimal, "0x" hexadecimal, or a floating-point text.
  static std::optional<double> NumberOf(const QString& text);
  QString PropText(std::uint32_t e, Prop p) const;
  bool PropOn(std::uint32_t e, Prop p) const;
  // A limit without an INTERVAL-TYPE is a closed one: that is the attribute's default.
  bool LimitIncluded(std::uint32_t constraint, Prop p) const;

  // An invalid value the data constraint excludes is one the type never carries: a receiver
  // range check rejects it before the receiver could tell it is the invalid one. Implementation
  // types are judged by the internal limits, application types by the physical ones (each
  // falling back on the other form where only that one is given).
  void InvalidValueRange(ServiceRules& rules, std::uint32_t type);

  // The values of the text table of a data element's type (the lower limits of the compu
  // scales that name a text), or nothing when the type has no text table.
  std::optional<std::vector<double>> TextTableValues(ServiceRules& rules, std::uint32_t element);

  // The element a finding about a part without a name of its own is reported on.
  std::uint32_t NamedOwner(std::uint32_t e) const;
  // The short name of a referenced element, "?" where the reference does not resolve.
  QString NameOrUnresolved(std::uint32_t e) const;

  // A text table mapping translates the values of two text tables: each value it maps must be
  // one of its side's text table, and one value maps onto one value in each direction it works.
  void TextTableMapping(ServiceRules& rules, std::uint32_t mapping);

  // A transformer chain serializes the data first (exactly one serializer), then protects or
  // secures the serialized bytes.
  void TransformerChain(ServiceRules& rules, std::uint32_t transformation);

  // A blueprint mapping says the derived element follows its blueprint: it is an element of the
  // blueprint's own kind and, for a port prototype blueprint, a port prototype typed by the
  // blueprint's port interface or by an interface derived from it.
  void BlueprintFollowed(ServiceRules& rules, std::uint32_t mapping);

  // Port prototype blueprints of one short name in different packages (a standard's and a copy
  // of one's own) are taken for the same definition: they must name the same port interface.
  void BlueprintDefinitions(ServiceRules& rules, std::uint32_t blueprint);

  // The value a value specification gives, as comparable text: its tags and texts without the
  // labels and identities.
  static void ValueText(const xml::DocTree& t, xml::NodeId n, QString* out);
  QString InitValueOf(std::uint32_t spec) const;
  // The human form of an init value: its texts only.
  static QString ShownValue(const QString& text);

  // A delegation hands the inner port's data through the composition's own port: where both
  // ports give a com spec for a data element (paired by name), they must agree on its init
  // value and queue length, or the composition promises what its inner component does not do.
  void DelegationComSpecs(ServiceRules& rules, std::uint32_t composition);

  // A string the RTE hands over as a C text ends with a null byte: the implementation array a
  // STRING application type is mapped onto needs one element more than its longest text.
  void StringNullByte(ServiceRules& rules, std::uint32_t map);

  // A data mapping of an ECU project graded as it stands: one that cannot work, one whose data
  // and signal differ in form, a record or array onto a group without a signal for each part.
  void DataMappingGrades(ServiceRules& rules, std::uint32_t mapping);

  // An end-to-end protection graded as it stands: what it protects is not there, its profile
  // lacks the data length or the data IDs.
  void ProtectionGrades(ServiceRules& rules, std::uint32_t connection);

  void UnmappedEntries(ServiceRules& rules, std::uint32_t project);

  // "prototype/port/element" of what a data mapping maps ("?" for what it names but is not there).
  QString MappedText(ServiceRules& rules, std::uint32_t mapping) const;

  // Whether a switched rule (or the rules of an evaluated variant set) judges elements of the kind.
  static bool IsRuleTarget(int kind);
  // The methods of the switched rules that are on, each once, in their order; made at the run's
  // first judging (the switches stay through a run).
  using Judge = void (CheckerRun::*)(ServiceRules&, std::uint32_t);
  std::vector<std::pair<const SwitchedCheckRule*, Judge>> judges{};
  bool judgesListed = false;
  const std::vector<std::pair<const SwitchedCheckRule*, Judge>>& JudgesOn();
  // The elements of the root's subtree that a switched rule judges.
  const std::vector<std::uint32_t>& RuleTargets(Model::Impl::ServiceState::RuleRoot& r, std::uint32_t root);

  // Top-level subtrees are apart from each other, and what the rules find in one depends on the
  // model and the options alone: a run of such subtrees only (a component type's or an ECU
  // project's check) takes what an earlier run found in a subtree while the model stays.
  static bool IsApartRoot(const Model::Impl& m, std::uint32_t root);

  // The rules the options switch on, over every element of the checked subtrees.
  void SwitchedRules();

  // The switched rules over one checked subtree; apart: what they find is kept with the subtree
  // for later runs. done: the elements judged in this run so far.
  void JudgeRoot(ServiceRules& rules, std::uint32_t root, Model::Impl::ServiceState::RuleRoot& kept, bool apart, std::unordered_set<std::uint32_t>& done);

  // Takes what was worked out ahead for the run of the element (Model::PlanElementChecks), when
  // that holds for the model and the options as they are.
  bool TakePlanned(std::uint32_t e);

  // Keeps what the mode pair asks for, records the run and judges it.
  void Finish(VARIANT_BOOL* passed);
};

}  // namespace mr::objsrv
