// The rules the check options switch on, each over one element of a checked subtree: what a
// checker run reports beyond the object server's rule catalogue.
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

#include <QStringList>
#include <QVariant>

#include "platform/com/comerror.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/interface_mappings.h"
#include "platform/model_service/model_service_check_run.h"
#include "platform/objsrv/schema.h"

namespace mr::objsrv {

// Looks for one switched-on row that fits both the interface kind and the port's side. The first
// hit decides, so several rows for the same kind act as alternatives.
bool CheckerRun::UnconnectedSwitch(int ifaceKind, int direction) const {
  // Direction 0 sets only p, 1 sets only r, and any other value sets both. A port with direction 2
  // therefore matches a kProviding row as well as a kRequiring one.
  const bool p = direction != 1, r = direction != 0;  // a PR port is either
  for (const SwitchedCheckRule& row : SwitchedCheckRules()) {
    if (row.portInterfaceKind != ifaceKind || !st.Switch(row.rule)) continue;
    if (row.ports == PortSide::kEither || (row.ports == PortSide::kProviding && p) || (row.ports == PortSide::kRequiring && r))
      return true;
  }
  return false;
}

// Takes the ports from the prototype's type and the connectors from the composition around it. If
// either does not resolve there is nothing to compare, and the prototype yields no finding.
void CheckerRun::UnconnectedPorts(ServiceRules& rules, std::uint32_t prototype) {
  const auto ctx = rules.Context(prototype);
  if (ctx.type == kNoElem || ctx.composition == kNoElem) return;
  const auto& connectors = rules.ConnectorsOf(ctx.composition);
  for (std::uint32_t port : ChildrenOf(ctx.type, kind::kPortPrototype)) {
    const auto info = rules.Port(port);
    if (info.iface < 0) continue;  // reported by the catalogue
    const int ifaceKind = M().E(rules.st.slotElems[static_cast<std::size_t>(info.iface)]).subKind;
    if (!UnconnectedSwitch(ifaceKind, info.direction)) continue;
    // One finding per port. The last field stays kNoElem because the port as a whole is concerned,
    // not one of its elements.
    if (!Joined(connectors, port, prototype)) ReportFinding({kCheckUnconnectedPort, prototype, {}, port, kNoElem});
  }
}

// Port and context must match on the same end of a connector. Two prototypes of one type share the
// same port elements, so a connector on port P at prototype A must not make P count as joined at
// prototype B.
bool CheckerRun::Joined(const std::vector<Model::Impl::ServiceState::ConnectorEnds>& connectors, std::uint32_t port, std::uint32_t prototype) {
  for (const auto& c : connectors)
    if ((c.portA == port && c.ctxA == prototype) || (c.portB == port && c.ctxB == prototype)) return true;
  return false;
}

// The property may arrive as text or as a boolean. Text has to be compared, because QVariant's
// toBool is true for nearly any non-empty string, whatever word it holds. The comparison is
// case-sensitive.
bool CheckerRun::QueuedValue(const QVariant& v) {
  return v.typeId() == QMetaType::QString ? v.toString() == QLatin1String("QUEUED") : v.toBool();
}

// Works per data element, not per port: an unconnected port with three elements can give up to
// three findings, each naming port and element.
void CheckerRun::UnconnectedWithoutInitValues(ServiceRules& rules, std::uint32_t prototype) {
  const auto ctx = rules.Context(prototype);
  if (ctx.type == kNoElem || ctx.composition == kNoElem) return;
  const Model::Impl& m = M();
  const auto& connectors = rules.ConnectorsOf(ctx.composition);
  for (std::uint32_t port : ChildrenOf(ctx.type, kind::kPortPrototype)) {
    const auto info = rules.Port(port);
    // Direction 0 is the purely providing side, which receives nothing and so needs no init value.
    // An interface that does not resolve has no elements to look at.
    if (info.iface < 0 || info.direction == 0) continue;
    const std::uint32_t iface = rules.st.slotElems[static_cast<std::size_t>(info.iface)];
    const int ifaceKind = m.E(iface).subKind;
    // Only interface kinds 1 and 5 are examined for data elements, the same two as in
    // UnusedElementsOf. A joined port is skipped as a whole, before its elements are collected.
    if ((ifaceKind != 1 && ifaceKind != 5) || Joined(connectors, port, prototype)) continue;
    std::vector<std::uint32_t> elements, comSpecs;
    m.ModelChildren(iface, kind::kDataElement, &elements);
    m.ModelChildren(port, kind::kSenderReceiverComSpec, &comSpecs);
    for (std::uint32_t element : elements) {
      QVariant queued;
      // An element that is itself queued is exempt, with or without a com spec.
      if (m.GetProp(element, Prop::Queued, &queued) == S_OK && QueuedValue(queued)) continue;
      // One fitting com spec of this port is enough. An element that no com spec refers to stays
      // at false and is reported.
      bool given = false;
      for (std::uint32_t spec : comSpecs) {
        if (rules.RefOf(spec, Prop::AccessedElement) != element) continue;
        QVariant specQueued;
        std::vector<std::uint32_t> values;
        // The ROM block's value of an NV provide com spec is no receiver's init value.
        if (!HeldValueContainer(kind::kInitValueSpec, m.Tree(m.E(spec).doc).TagName(m.E(spec).node)))
          m.ModelChildren(spec, kind::kInitValueSpec, &values);
        // A com spec satisfies the rule in either of two ways: it is queued, or it holds an init
        // value. Only the presence of the value counts here; its content is not read.
        if ((m.GetProp(spec, Prop::Queued, &specQueued) == S_OK && specQueued.toBool()) || !values.empty())
          given = true;
      }
      if (!given) ReportFinding({kCheckUnconnectedWithoutInitValue, prototype, {}, port, element});
    }
  }
}

// Gives the findings for one component type, either replayed from unusedAhead or worked out on the
// spot. Both ways end in ReportFinding, so the caller sees no difference.
void CheckerRun::UnusedPortElements(ServiceRules& rules, std::uint32_t type) {
  if (unusedAhead)
    if (const auto it = unusedAhead->find(type); it != unusedAhead->end()) {
      // An entry in the map counts as the finished answer even when its list is empty, so a type
      // without findings is not computed a second time.
      for (const auto& f : it->second) ReportFinding(f);
      return;
    }
  if (!HasRunnables(M(), type)) return;  // no behaviour (or a composition): nothing is accessed here
  for (const auto& f : UnusedElementsOf(M(), rules, type, PortInterfaces(rules, type), UnusedSwitches()))
    ReportFinding(f);
}

// The model is a parameter so that the test can be made without touching the state of a run.
bool CheckerRun::HasRunnables(const Model::Impl& m, std::uint32_t type) {
  std::vector<std::uint32_t> runnables;
  m.ModelChildren(type, kind::kRunnable, &runnables);
  return !runnables.empty();
}

// The order is data first, triggers second. UnusedElementsOf unpacks the pair by position, so both
// places have to change together.
std::pair<bool, bool> CheckerRun::UnusedSwitches() const {
  return {st.Switch(CheckSwitch::kUnusedDataElements), st.Switch(CheckSwitch::kUnusedTriggerElements)};
}

// A port whose interface does not resolve stays in the list, paired with kNoElem; UnusedElementsOf
// skips it there.
std::vector<std::pair<std::uint32_t, std::uint32_t>> CheckerRun::PortInterfaces(ServiceRules& rules, std::uint32_t type) const {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (std::uint32_t port : ChildrenOf(type, kind::kPortPrototype)) out.emplace_back(port, InterfaceOf(rules, rules.Port(port)));
  return out;
}

// Builds the same list as the other overload, but from facts collected earlier by ReadPorts.
// ports[i] and facts[i] belong together, so neither vector may be sorted or filtered alone.
std::vector<std::pair<std::uint32_t, std::uint32_t>> CheckerRun::PortInterfaces(ServiceRules& rules, const PortsRead& read) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
  for (std::size_t i = 0; i < read.ports.size(); ++i)
    out.emplace_back(read.ports[i], InterfaceOf(rules, rules.Port(read.ports[i], read.facts[i])));
  return out;
}

// Needs only const access to the rules, unlike the step that turns these facts into port infos.
// Exactly one fact is pushed per port, which keeps the two vectors the same length and in the same
// order.
CheckerRun::PortsRead CheckerRun::ReadPorts(const Model::Impl& m, const ServiceRules& rules, std::uint32_t type) {
  PortsRead read;
  read.ports = ServiceChildren(m, type, kind::kPortPrototype);
  for (std::uint32_t port : read.ports) read.facts.push_back(rules.ReadPort(port));
  return read;
}

// iface is an index into slotElems, and a negative value means unresolved. The test must come
// before the cast, since a negative index would turn into a huge unsigned one.
std::uint32_t CheckerRun::InterfaceOf(const ServiceRules& rules, const Model::Impl::ServiceState::PortInfo& info) {
  return info.iface < 0 ? kNoElem : rules.st.slotElems[static_cast<std::size_t>(info.iface)];
}

// Works in two passes: first collect each port and element pair that the type's behaviour
// accesses, then list the interface elements whose pair is absent. It reads its arguments only and
// returns the findings instead of reporting them, so the result can be kept and replayed.
CheckerRun::Findings CheckerRun::UnusedElementsOf(const Model::Impl& m, const ServiceRules& rules, std::uint32_t type, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ports, std::pair<bool, bool> switches) {
  const auto [data, triggers] = switches;
  Findings out;
  // The key holds the port in the upper 32 bits and the element in the lower 32, so port 2 with
  // element 5 becomes 0x200000005. The port is needed because two ports with the same interface
  // share its elements: use through one must not hide that the other is unused.
  std::unordered_set<std::uint64_t> used;
  std::vector<std::uint32_t> sub;
  m.Subtree(type, &sub);
  for (std::uint32_t x : sub) {
    if (!m.Alive(x)) continue;
    switch (m.E(x).kind) {
      case kind::kDataAccessPoint:
      case kind::kDataReceivedEvent:
      case kind::kDataReceiveErrorEvent:
      case kind::kExternalTriggeringPoint:
      case kind::kExternalTriggerOccurredEvent: {
        // Both references must resolve. An access with only one of them cannot be tied to a pair
        // and does not mark anything as used.
        const std::uint32_t port = rules.RefOf(x, Prop::AccessedPort), element = rules.RefOf(x, Prop::AccessedElement);
        if (port != kNoElem && element != kNoElem) used.insert((std::uint64_t{port} << 32) | element);
        break;
      }
      default: break;
    }
  }
  for (const auto& [port, iface] : ports) {
    if (iface == kNoElem) continue;
    const int ifaceKind = m.E(iface).subKind;
    int number = 0, elementKind = 0;
    // The interface kind selects which children are checked, the switch whether they are checked
    // at all. With the data switch off, a port of kind 1 or 5 falls through to the continue.
    if (data && (ifaceKind == 1 || ifaceKind == 5)) {
      number = kCheckUnusedDataElement;
      elementKind = kind::kDataElement;
    } else if (triggers && ifaceKind == 6) {
      number = kCheckUnusedTrigger;
      elementKind = kind::kTrigger;
    } else {
      continue;
    }
    std::vector<std::uint32_t> elements;
    m.ModelChildren(iface, elementKind, &elements);
    for (std::uint32_t element : elements)
      if (!used.contains((std::uint64_t{port} << 32) | element))
        out.push_back({number, type, QString(), port, element});
  }
  return out;
}

// Groups the elements the project uses by kind and short name and reports each group with two or
// more members. Elements of different kinds may share a name without a finding.
void CheckerRun::DuplicateNamesOfProject(ServiceRules&, std::uint32_t project) {
  const Model::Impl& m = M();
  std::vector<ComPtr<ICheckMessage>> ignored;
  std::vector<std::uint32_t> used;
  // Called for its last output, the list of used elements. The messages it produces are dropped
  // here.
  CatalogueFindings(model, project, true, &ignored, &used);
  // The vector keeps the groups in the order in which their first member appears, and the map only
  // finds a group's index. Iterating over the map instead would order the findings by kind and
  // name.
  std::vector<std::pair<std::pair<int, QString>, std::vector<std::uint32_t>>> groups;
  std::map<std::pair<int, QString>, std::size_t> groupOf;
  for (std::uint32_t x : used) {
    // The project itself and packages take no part in the comparison, so packages with equal names
    // are not a clash.
    if (x == project || !m.Alive(x) || m.E(x).kind == kind::kPackage) continue;
    const std::pair<int, QString> key{m.E(x).kind, m.Name(x)};
    // The index stored for a new key is the size before the push. With three groups present, a new
    // key gets 3 and the next line creates groups[3]; the two steps must stay together.
    auto [it, isNew] = groupOf.try_emplace(key, groups.size());
    if (isNew) groups.push_back({key, {}});
    groups[it->second].second.push_back(x);
  }
  for (const auto& [key, elems] : groups) {
    if (elems.size() < 2) continue;
    QStringList paths;
    for (std::uint32_t x : elems) paths << m.Path(x);
    // One finding covers the whole group and lists the paths of all its members, rather than one
    // finding per pair.
    Report(kCheckProjectNameClash, project, paths.join(QStringLiteral(", ")));
  }
}

// First collects the application types that the component's mapping sets cover, then walks the
// port interfaces and reports the application types not among them. A type without runnables is
// left out, as in UnusedPortElements.
void CheckerRun::MissingTypeMappings(ServiceRules& rules, std::uint32_t type) {
  const Model::Impl& m = M();
  std::vector<std::uint32_t> runnables;
  m.ModelChildren(type, kind::kRunnable, &runnables);
  if (runnables.empty()) return;
  std::unordered_set<std::uint32_t> mapped, reported;
  QList<ReferenceEntry> sets;
  // A failed lookup is treated like a component without mapping sets: nothing is mapped, and each
  // application type in use is reported.
  if (model->GetReferenceList(model->ElementAt(type).Get(), QString::fromLatin1(kComponentMappingSetsRole), &sets) != S_OK)
    sets.clear();
  for (const ReferenceEntry& set : sets) {
    const std::uint32_t s = set.target ? model->ElemOf(set.target.Get()) : kNoElem;
    if (s == kNoElem) continue;
    std::vector<std::uint32_t> maps;
    m.ModelChildren(s, kind::kDataTypeMap, &maps);
    for (std::uint32_t map : maps)
      if (const std::uint32_t app = rules.RefOf(map, Prop::MappedApplicationType); app != kNoElem) mapped.insert(app);
  }
  for (std::uint32_t port : ChildrenOf(type, kind::kPortPrototype)) {
    const auto info = rules.Port(port);
    if (info.iface < 0) continue;
    const std::uint32_t iface = rules.st.slotElems[static_cast<std::size_t>(info.iface)];
    std::vector<std::uint32_t> elements;
    m.ModelChildren(iface, kind::kDataElement, &elements);
    m.ModelChildren(iface, kind::kParameterDataPrototype, &elements);
    for (std::uint32_t element : elements) {
      const std::uint32_t dataType = rules.RefOf(element, Prop::DataType);
      // The insert must stay last in this condition. It records the type as reported, which may
      // only happen once the other tests have shown that a finding is due. It also limits the
      // output to one finding per data type, however many ports use it.
      if (dataType == kNoElem || !IsApplicationType(dataType) || mapped.contains(dataType) ||
          !reported.insert(dataType).second)
        continue;
      Report(kCheckMissingTypeMapping, type, m.Path(dataType));
    }
  }
}

// The kind is tested first, so other elements never get as far as the category. A category that is
// not a number converts to 0 and is no application category.
bool CheckerRun::IsApplicationType(std::uint32_t dataType) const {
  QVariant category;
  if (M().E(dataType).kind != kind::kDataType || M().GetProp(dataType, Prop::Category, &category) != S_OK) return false;
  switch (category.toInt()) {
    case 9: case 10: case 11: case 13: case 15: case 20: case 21: return true;  // the application categories
    default: return false;
  }
}

void CheckerRun::BlueprintWithoutInterface(ServiceRules&, std::uint32_t blueprint) {
  std::uint32_t target = kNoElem;
  QString path;
  // The path is tested, not the target. A reference that is written but leads nowhere passes this
  // rule; only a blueprint without any reference text is reported.
  if (M().GetRefTarget(blueprint, Prop::PortInterface, &target, &path) == S_OK && !path.isEmpty()) return;
  Report(kCheckBlueprintWithoutInterface, blueprint, M().Name(blueprint));
}

// Collects the elements named by the mapping's pairs, one set per side, and reports the children
// of either interface that are absent from their side's set. Both interfaces have to be found,
// otherwise nothing is compared.
void CheckerRun::UnmappedInterfaceMappingElements(ServiceRules& rules, std::uint32_t mapping) {
  const Model::Impl& m = M();
  ComPtr<IElement> first, second;
  if (FAILED(GetMappedInterfaces(model->ElementAt(mapping).Get(), &first, &second)) || !first || !second) return;
  std::unordered_set<std::uint32_t> named[2];
  for (int pairKind : InterfaceMappingPairKinds()) {
    std::vector<std::uint32_t> pairs;
    m.ModelChildren(mapping, pairKind, &pairs);
    for (std::uint32_t pair : pairs) {
      // Index 0 belongs to the first interface and 1 to the second. An unresolved reference only
      // adds kNoElem, which does not match an element listed below.
      named[0].insert(rules.RefOf(pair, Prop::FirstElement));
      named[1].insert(rules.RefOf(pair, Prop::SecondElement));
    }
  }
  // Counts along with the loop, so the order {first, second} must match the indices of named.
  int side = 0;
  for (const ComPtr<IElement>& iface : {first, second}) {
    QVariant interfaceKind;
    iface->GetProperty(Prop::InterfaceKind, &interfaceKind);
    const std::uint32_t owner = model->ElemOf(iface.Get());
    // The kinds to look for depend on each interface's own kind, so the two sides may be searched
    // for different kinds of children.
    for (int elementKind : InterfaceMappingElementKinds(interfaceKind.toInt())) {
      std::vector<std::uint32_t> elements;
      if (owner != kNoElem) m.ModelChildren(owner, elementKind, &elements);
      for (std::uint32_t element : elements)
        if (!named[side].contains(element)) Report(kCheckUnmappedInterfaceElement, mapping, m.Path(element));
    }
    ++side;
  }
}

// Checks that the members of a port group lie where the group can reach them: outer ports in the
// component that owns the group, inner groups in the types of prototypes within that same
// component.
void CheckerRun::PortGroupMembers(ServiceRules& rules, std::uint32_t group) {
  const Model::Impl& m = M();
  const std::uint32_t owner = m.ModelParent(group);
  std::vector<std::uint32_t> outer, inner;
  m.ModelChildren(group, kind::kPortGroupOuterPort, &outer);
  m.ModelChildren(group, kind::kPortGroupInnerGroup, &inner);
  for (std::uint32_t o : outer) {
    const std::uint32_t port = rules.RefOf(o, Prop::MemberPort);
    // The port must be a direct child of the group's own parent. Unresolved references are passed
    // over.
    if (port != kNoElem && m.ModelParent(port) != owner) Report(kCheckPortGroupForeignPort, group, m.Path(port));
  }
  for (std::uint32_t i : inner) {
    const std::uint32_t context = rules.RefOf(i, Prop::ContextComponent), target = rules.RefOf(i, Prop::TargetPortGroup);
    if (context == kNoElem && target == kNoElem) continue;
    // Two conditions hold together: the context prototype sits in the owner, and the target group
    // sits in that prototype's type. With owner C holding prototype P of type T, a target group
    // must be a child of T. A target without a context does not fit; a context without a target is
    // judged by its place alone.
    const bool fits = context != kNoElem && m.ModelParent(context) == owner &&
                      (target == kNoElem || m.ModelParent(target) == rules.TypeOf(context));
    // The target is named when there is one, else the context. One of them is set, because the
    // case with neither was skipped above.
    if (!fits) Report(kCheckPortGroupForeignGroup, group, m.Path(target != kNoElem ? target : context));
  }
}

// Returns no value for text that is not a number, so callers can tell that apart from 0. Base 0
// follows the C prefixes: "0x10" gives 16 and "010" gives 8. Text that fails as an integer, such
// as "1.5" or "1e3", is then tried as a floating-point number.
std::optional<double> CheckerRun::NumberOf(const QString& text) {
  const QString t = text.trimmed();
  bool ok = false;
  if (const qlonglong v = t.toLongLong(&ok, 0); ok) return static_cast<double>(v);
  if (const double d = t.toDouble(&ok); ok) return d;
  return std::nullopt;
}

// A property that cannot be read and one that is empty both come back as an empty string.
QString CheckerRun::PropText(std::uint32_t e, Prop p) const {
  QVariant v;
  return M().GetProp(e, p, &v) == S_OK ? v.toString() : QString();
}

bool CheckerRun::PropOn(std::uint32_t e, Prop p) const {
  QVariant v;
  return M().GetProp(e, p, &v) == S_OK && v.toBool();
}

// Unlike PropOn, a missing value counts as true here: a limit belongs to the range unless it is
// expressly excluded.
bool CheckerRun::LimitIncluded(std::uint32_t constraint, Prop p) const {
  QVariant v;
  return M().GetProp(constraint, p, &v) != S_OK || !v.isValid() || v.toBool();
}

// Reports an invalid value that lies outside the limits of the type's data constraint. It needs
// the presence flag, a numeric value and a resolved constraint; without one of these it stays
// silent.
void CheckerRun::InvalidValueRange(ServiceRules& rules, std::uint32_t type) {
  const Model::Impl& m = M();
  if (!PropOn(type, Prop::InvalidValuePresent)) return;
  const QString text = PropText(type, Prop::InvalidValueText);
  const std::optional<double> value = NumberOf(text);
  const std::uint32_t constraint = rules.RefOf(type, Prop::DataConstraint);
  if (!value || constraint == kNoElem) return;
  const bool implementation = m.Tree(m.E(type).doc).TagName(m.E(type).node).starts_with("IMPLEMENTATION-");
  bool internal = implementation;
  // Implementation types start with the internal limits, others with the physical ones. If the
  // preferred set is absent the other is used, and the repeated test on the next line gives up
  // when that is absent too.
  if (!PropOn(constraint, internal ? Prop::IntLimitsPresent : Prop::PhysLimitsPresent)) internal = !internal;
  if (!PropOn(constraint, internal ? Prop::IntLimitsPresent : Prop::PhysLimitsPresent)) return;
  const auto lower = NumberOf(PropText(constraint, internal ? Prop::IntLowerLimit : Prop::PhysLowerLimit));
  const auto upper = NumberOf(PropText(constraint, internal ? Prop::IntUpperLimit : Prop::PhysUpperLimit));
  // A limit that is missing or not numeric counts as open. The comparisons below rely on this,
  // since they dereference lower and upper only when that side is not open.
  const bool lowerOpen = PropOn(constraint, internal ? Prop::IntLowerInfinite : Prop::PhysLowerInfinite) || !lower;
  const bool upperOpen = PropOn(constraint, internal ? Prop::IntUpperInfinite : Prop::PhysUpperInfinite) || !upper;
  const bool lowerIn = LimitIncluded(constraint, internal ? Prop::IntLowerIncluded : Prop::PhysLowerIncluded);
  const bool upperIn = LimitIncluded(constraint, internal ? Prop::IntUpperIncluded : Prop::PhysUpperIncluded);
  // An included limit is still inside the range. With an included lower limit of 0, the value 0
  // passes and -1 is reported; if the limit is excluded, 0 is reported as well.
  const bool below = !lowerOpen && (lowerIn ? *value < *lower : *value <= *lower);
  const bool above = !upperOpen && (upperIn ? *value > *upper : *value >= *upper);
  if (below || above) Report(kCheckInvalidValueOutOfRange, type, text.trimmed());
}

// Finds the numeric values of an element's text table. No result means there is no table to check
// against, while an empty vector means a table without a readable number, against which any value
// is unknown.
std::optional<std::vector<double>> CheckerRun::TextTableValues(ServiceRules& rules, std::uint32_t element) {
  const Model::Impl& m = M();
  std::uint32_t type = rules.RefOf(element, Prop::DataType), compu = kNoElem;
  // Follows the referenced types until one has a compu method. At most four types are tried, which
  // also ends the walk when types refer to each other in a circle.
  for (int step = 0; step < 4 && type != kNoElem && compu == kNoElem; ++step) {
    compu = rules.RefOf(type, Prop::CompuMethod);
    if (compu == kNoElem) type = rules.RefOf(type, Prop::ReferencedType);
  }
  if (compu == kNoElem) return std::nullopt;
  std::vector<std::uint32_t> sub;
  m.Subtree(compu, &sub);
  std::vector<double> values;
  bool table = false;
  for (std::uint32_t x : sub) {
    // Only scales with a constant text make up the table. Each contributes its lower limit alone,
    // so a scale from 3 to 5 adds just 3.
    if (!m.Alive(x) || m.E(x).kind != kind::kCompuScale || PropText(x, Prop::ConstantText).isEmpty()) continue;
    table = true;
    if (const auto v = NumberOf(PropText(x, Prop::LowerLimit))) values.push_back(*v);
  }
  if (!table) return std::nullopt;
  return values;
}

// The search starts at the element itself, so an element with a name is its own answer. Rules on
// unnamed parts use this to attach the finding to something a reader can find.
std::uint32_t CheckerRun::NamedOwner(std::uint32_t e) const {
  const Model::Impl& m = M();
  // ModelParent answers 0 at the top: without a named owner the part itself is named.
  for (std::uint32_t x = e; x != kNoElem && x != 0; x = m.ModelParent(x))
    if (m.E(x).nameNode != xml::kNoNode) return x;
  return e;
}

QString CheckerRun::NameOrUnresolved(std::uint32_t e) const { return e == kNoElem ? QStringLiteral("?") : M().Name(e); }

// Makes two checks on a text table mapping: that each value occurs in the table of its side, and
// that no value is mapped to two different ones in a direction the mapping applies to.
void CheckerRun::TextTableMapping(ServiceRules& rules, std::uint32_t mapping) {
  const Model::Impl& m = M();
  const std::uint32_t owner = m.ModelParent(mapping);
  if (owner == kNoElem || m.E(owner).kind != kind::kDataPrototypeMapping) return;
  const std::uint32_t elements[2] = {rules.RefOf(owner, Prop::FirstElement), rules.RefOf(owner, Prop::SecondElement)};
  // An unresolved element gets no table. That switches off the unknown-value check for its side,
  // and so the Name call in that check only ever sees a resolved element.
  const std::optional<std::vector<double>> tables[2] = {
      elements[0] == kNoElem ? std::nullopt : TextTableValues(rules, elements[0]),
      elements[1] == kNoElem ? std::nullopt : TextTableValues(rules, elements[1])};
  const xml::DocTree& tree = m.Tree(m.E(mapping).doc);
  const xml::NodeId directionNode = tree.Descend(m.E(mapping).node, "MAPPING-DIRECTION");
  const QString direction = directionNode == xml::kNoNode ? QString() : tree.ElementQText(directionNode).trimmed();
  const std::uint32_t named = NamedOwner(mapping);
  // Each flag is cleared only by the opposite direction's text. With no direction given, or some
  // other text, both directions are checked.
  const bool forward = direction != QLatin1String("SECOND-TO-FIRST"), backward = direction != QLatin1String("FIRST-TO-SECOND");
  std::vector<std::uint32_t> pairs;
  m.ModelChildren(mapping, kind::kTextTableValuePair, &pairs);
  // images[0] leads from first to second values, images[1] back from second to first. Each
  // reported set keeps a value from being reported again when it has a third differing image.
  std::map<double, double> images[2];
  std::unordered_set<double> reported[2];
  for (std::uint32_t pair : pairs) {
    // The written text is kept for the message, while comparisons use the number, so "0x1" and "1"
    // are the same value.
    const QString texts[2] = {PropText(pair, Prop::FirstValue).trimmed(), PropText(pair, Prop::SecondValue).trimmed()};
    const std::optional<double> values[2] = {NumberOf(texts[0]), NumberOf(texts[1])};
    for (int side = 0; side < 2; ++side) {
      if (!values[side]) continue;
      if (tables[side] && std::find(tables[side]->begin(), tables[side]->end(), *values[side]) == tables[side]->end())
        Report(kCheckTextTableUnknownValue, named, texts[side] + QStringLiteral(" of ") + m.Name(elements[side]));
    }
    // The table check above has already run for whichever side is readable; only the check for
    // ambiguity needs both numbers.
    if (!values[0] || !values[1]) continue;
    for (int side = 0; side < 2; ++side) {
      if (side == 0 ? !forward : !backward) continue;
      const double from = *values[side], to = *values[1 - side];
      // The first image stays and later ones are compared with it, so a repeated equal pair is no
      // finding. Take the pairs 1 to 5 and 2 to 5: forward is unique, but backward 5 leads to 1
      // and then to 2, which is reported unless the direction is FIRST-TO-SECOND.
      auto [it, isNew] = images[side].try_emplace(from, to);
      if (!isNew && it->second != to && reported[side].insert(from).second)
        Report(kCheckTextTableAmbiguous, named, texts[side] + QStringLiteral(" of ") + NameOrUnresolved(elements[side]));
    }
  }
}

// A chain must contain exactly one serializer, in first place. A serializer followed by another
// transformer passes; the reverse order is reported, and so are two serializers or none. An empty
// chain is not judged.
void CheckerRun::TransformerChain(ServiceRules&, std::uint32_t transformation) {
  const Model::Impl& m = M();
  const xml::DocTree& tree = m.Tree(m.E(transformation).doc);
  const xml::NodeId refs = tree.Descend(m.E(transformation).node, "TRANSFORMER-CHAIN-REFS");
  if (refs == xml::kNoNode) return;
  QStringList names;
  int serializers = 0;
  bool first = false;
  for (xml::NodeId n : tree.ChildElements(refs)) {
    const std::uint32_t r = m.RefAt(m.E(transformation).doc, n);
    const std::uint32_t tech = r == kNoElem ? kNoElem : m.R(r).target;
    // Leaves the whole rule, not just this entry, because position and count cannot be judged on
    // part of a chain.
    if (tech == kNoElem || !m.Alive(tech)) return;  // an unresolved reference is the catalogue's finding
    const xml::DocTree& t = m.Tree(m.E(tech).doc);
    const xml::NodeId cls = t.Descend(m.E(tech).node, "TRANSFORMER-CLASS");
    const bool serializer = cls != xml::kNoNode && t.ElementText(cls) == "SERIALIZER";
    // An empty name list means that no transformer came before this one, so the test has to run
    // before the name is appended below.
    if (serializer && names.isEmpty()) first = true;
    serializers += serializer ? 1 : 0;
    names << m.Name(tech);
  }
  if (!names.isEmpty() && (serializers != 1 || !first))
    Report(kCheckTransformerChain, transformation, names.join(QStringLiteral(", ")));
}

// Compares a derived element with its blueprint. For port blueprints the derived element must be a
// port prototype with a matching interface; for other blueprints equal XML tags are enough.
void CheckerRun::BlueprintFollowed(ServiceRules& rules, std::uint32_t mapping) {
  Model::Impl& m = model->impl();
  const std::uint32_t blueprint = rules.RefOf(mapping, Prop::Blueprint), derived = rules.RefOf(mapping, Prop::DerivedElement);
  if (blueprint == kNoElem || derived == kNoElem) return;
  const std::uint32_t named = NamedOwner(mapping);
  const auto tagOf = [&m](std::uint32_t e) { return QString::fromUtf8(m.Tree(m.E(e).doc).TagName(m.E(e).node)); };
  if (m.E(blueprint).kind != kind::kPortPrototypeBlueprint) {
    if (tagOf(blueprint) != tagOf(derived))
      Report(kCheckBlueprintNotFollowed, named, m.Path(derived),
             QStringLiteral("its kind %1 is not the blueprint's %2.").arg(tagOf(derived), tagOf(blueprint)));
    return;
  }
  if (m.E(derived).kind != kind::kPortPrototype) {
    Report(kCheckBlueprintNotFollowed, named, m.Path(derived),
           QStringLiteral("its kind %1 is no port prototype.").arg(tagOf(derived)));
    return;
  }
  const std::uint32_t wanted = rules.RefOf(blueprint, Prop::PortInterface);
  const auto info = rules.Port(derived);
  const std::uint32_t has = info.iface < 0 ? kNoElem : rules.st.slotElems[static_cast<std::size_t>(info.iface)];
  // Without both interfaces there is nothing to compare, so an unresolved one gives no finding
  // here.
  if (wanted == kNoElem || has == kNoElem || has == wanted) return;
  for (std::uint32_t other : m.KindList(kind::kBlueprintMapping))
    if (m.Alive(other) && rules.RefOf(other, Prop::Blueprint) == wanted && rules.RefOf(other, Prop::DerivedElement) == has)
      return;
  Report(kCheckBlueprintNotFollowed, named, m.Path(derived),
         QStringLiteral("its port interface %1 is not the blueprint's %2.").arg(m.Path(has), m.Path(wanted)));
}

// Compares this port blueprint with the others of the same name and reports each whose resolved
// interface differs. The finding is placed on this blueprint and names the other one.
void CheckerRun::BlueprintDefinitions(ServiceRules& rules, std::uint32_t blueprint) {
  Model::Impl& m = model->impl();
  const std::uint32_t own = rules.RefOf(blueprint, Prop::PortInterface);
  if (own == kNoElem) return;
  const std::string_view name = m.NameView(blueprint);
  for (std::uint32_t other : m.KindList(kind::kPortPrototypeBlueprint)) {
    if (other == blueprint || !m.Alive(other) || m.NameView(other) != name) continue;
    const std::uint32_t theirs = rules.RefOf(other, Prop::PortInterface);
    if (theirs != kNoElem && theirs != own) Report(kCheckBlueprintDefinitions, blueprint, m.Path(other));
  }
}

// Flattens the content below a node into one comparable string, without the tag of the node
// itself. A child VALUE holding 5 becomes "VALUE(5)". Short labels are left out with their
// content, so two values that differ only in labels compare equal.
void CheckerRun::ValueText(const xml::DocTree& t, xml::NodeId n, QString* out) {
  for (xml::NodeId c = t.FirstChild(n); c != xml::kNoNode; c = t.NextSibling(c)) {
    if (t.Kind(c) == xml::NodeKind::Text) {
      *out += QString::fromUtf8(t.NodeText(c)).trimmed();
    } else if (t.Kind(c) == xml::NodeKind::Element && t.TagName(c) != "SHORT-LABEL") {
      *out += QString::fromUtf8(t.TagName(c)) + u'(';
      ValueText(t, c, out);
      *out += u')';
    }
  }
}

// Reads the first init value only. The result is empty when there is none, which
// DelegationComSpecs treats as a value of its own in the comparison.
QString CheckerRun::InitValueOf(std::uint32_t spec) const {
  const Model::Impl& m = M();
  std::vector<std::uint32_t> values;
  m.ModelChildren(spec, kind::kInitValueSpec, &values);
  if (values.empty()) return {};
  QString out;
  ValueText(m.Tree(m.E(values.front()).doc), m.E(values.front()).node, &out);
  return out;
}

// Shortens the output of ValueText for a message; the comparison itself uses the full string.
// "A(VALUE(5)VALUE(7))" splits into "A", "VALUE", "5)VALUE" and "7))". Cutting each at the closing
// bracket leaves A, VALUE, 5 and 7, and dropping parts that begin with an upper-case letter gives
// "5 7".
QString CheckerRun::ShownValue(const QString& text) {
  QString out;
  for (const QString& part : text.split(u'(')) {
    const QString t = part.section(u')', 0, 0);
    if (!t.isEmpty() && !t.front().isUpper()) out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + t;
  }
  return out.isEmpty() ? QStringLiteral("none") : out;
}

// For each delegation connector, compares the com specs of the composition's own port with those
// of the inner port it leads to.
void CheckerRun::DelegationComSpecs(ServiceRules& rules, std::uint32_t composition) {
  const Model::Impl& m = M();
  for (const auto& c : rules.ConnectorsOf(composition)) {
    // An end belongs to the composition when its context is the composition itself. Exactly one
    // such end marks a delegation.
    const bool aOuter = c.ctxA == composition, bOuter = c.ctxB == composition;
    if (aOuter == bOuter) continue;  // an assembly
    const std::uint32_t outer = aOuter ? c.portA : c.portB, inner = aOuter ? c.portB : c.portA;
    // A port that does not resolve (its prototype's type is in a file the workspace lacks) has
    // no com specs to compare: the catalogue reports the reference.
    if (outer == kNoElem || inner == kNoElem) continue;
    std::vector<std::uint32_t> outerSpecs, innerSpecs;
    m.ModelChildren(outer, kind::kSenderReceiverComSpec, &outerSpecs);
    m.ModelChildren(inner, kind::kSenderReceiverComSpec, &innerSpecs);
    for (std::uint32_t o : outerSpecs) {
      const std::uint32_t element = rules.RefOf(o, Prop::AccessedElement);
      if (element == kNoElem) continue;
      for (std::uint32_t i : innerSpecs) {
        const std::uint32_t other = rules.RefOf(i, Prop::AccessedElement);
        // Elements are matched by name, not by identity, so the two ports may use different
        // interfaces and still be compared.
        if (other == kNoElem || m.NameView(other) != m.NameView(element)) continue;
        QStringList differences;
        const QString ov = InitValueOf(o), iv = InitValueOf(i);
        // An init value on one side only is a difference too, shown for example as "init value 5
        // and none".
        if (ov != iv) differences << QStringLiteral("init value %1 and %2").arg(ShownValue(ov), ShownValue(iv));
        const QString oq = PropText(o, Prop::QueueLength), iq = PropText(i, Prop::QueueLength);
        // Queue lengths are compared as text and only when both are given, in contrast to the init
        // value.
        if (!oq.isEmpty() && !iq.isEmpty() && oq != iq) differences << QStringLiteral("queue length %1 and %2").arg(oq, iq);
        if (!differences.isEmpty())
          Report(kCheckDelegationComSpecs, composition, m.Name(outer) + u'/' + m.Name(element),
                 differences.join(QStringLiteral(", ")) + u'.');
        // Only the first inner com spec for the same element name is compared, which gives at most
        // one finding per outer spec.
        break;
      }
    }
  }
}

// Checks a mapping from a text type to an array type for room for a closing null byte. Other
// category combinations are passed over.
void CheckerRun::StringNullByte(ServiceRules& rules, std::uint32_t map) {
  const Model::Impl& m = M();
  const std::uint32_t app = rules.RefOf(map, Prop::MappedApplicationType), impl = rules.RefOf(map, Prop::MappedImplementationType);
  if (app == kNoElem || impl == kNoElem) return;
  // A missing node gives an empty string, which neither matches a category nor parses as a number,
  // so incomplete types drop out without a finding.
  const auto textAt = [&m](std::uint32_t e, std::string_view path) {
    const xml::DocTree& t = m.Tree(m.E(e).doc);
    const xml::NodeId n = t.Descend(m.E(e).node, path);
    return n == xml::kNoNode ? QString() : t.ElementQText(n).trimmed();
  };
  if (textAt(app, "CATEGORY") != QLatin1String("STRING") || textAt(impl, "CATEGORY") != QLatin1String("ARRAY")) return;
  const auto longest = NumberOf(textAt(app, "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/"
                                            "SW-TEXT-PROPS/SW-MAX-TEXT-SIZE"));
  const auto size = NumberOf(textAt(impl, "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT/ARRAY-SIZE"));
  // The array needs one element more than the longest text. For texts of up to 10 characters, a
  // size of 10 is reported and 11 passes.
  if (longest && size && *size < *longest + 1)
    Report(kCheckStringWithoutNullByte, app, m.Path(impl),
           QStringLiteral("(%1 elements for texts of up to %2 characters)").arg(*size).arg(*longest));
}

// The grade leads to one finding at most. The check for unmapped group parts runs regardless of
// it, so a mapping can receive two findings.
void CheckerRun::DataMappingGrades(ServiceRules& rules, std::uint32_t mapping) {
  switch (MappingGrade(model, mapping)) {
    case kGradeIncompatible: Report(kCheckDataMappingBroken, mapping, MappedText(rules, mapping)); break;
    case kGradeDeviating: Report(kCheckDataMappingDeviates, mapping, MappedText(rules, mapping)); break;
    default: break;
  }
  if (const QStringList parts = UnmappedGroupParts(model, mapping); !parts.isEmpty())
    Report(kCheckGroupMappingPartUnmapped, mapping, MappedText(rules, mapping),
           QStringLiteral("(no signal for %1)").arg(parts.join(QStringLiteral(", "))));
}

// The grades exclude each other, so a connection gets at most one of these findings.
void CheckerRun::ProtectionGrades(ServiceRules&, std::uint32_t connection) {
  switch (ProtectionGrade(model, connection)) {
    case kGradeIncompatible: Report(kCheckProtectionBroken, connection, QStringLiteral("prototype, port or data element")); break;
    case kGradeDeviating: Report(kCheckProtectionWithoutLength, connection, M().Name(connection)); break;
    case kGradeNote: Report(kCheckProtectionWithoutDataIds, connection, M().Name(connection)); break;
    default: break;
  }
}

// Reports the port elements of a project that have no signal mapped to them. If the data mapping
// cannot be computed, the rule gives no findings.
void CheckerRun::UnmappedEntries(ServiceRules&, std::uint32_t project) {
  ComPtr<IObjectList> ports, signalEntries;
  if (FAILED(ComputeDataMapping(model, model->ElementAt(project).Get(), &ports, &signalEntries)) || !ports) return;
  int n = 0;
  ports->GetCount(&n);
  // The list counts from 1, so the last valid index is n itself.
  for (int i = 1; i <= n; ++i) {
    ComPtr<com::IUnknown> item;
    if (FAILED(ports->GetItem(i, &item)) || !item) continue;
    ComPtr<IPortElementEntry> entry = item.As<IPortElementEntry>();
    if (!entry) continue;
    ComPtr<ISignalEntry> signal;
    entry->GetMappedSignalEntry(&signal);
    if (signal) continue;
    ComPtr<IElement> element, port, prototype;
    entry->GetElement(&element);
    entry->GetPort(&port);
    entry->GetComponentPrototype(&prototype);
    QString what;
    // Builds the path from prototype, port and element. A leading part without a name adds no
    // slash, so an entry without a prototype reads as port/element.
    for (IElement* x : {prototype.Get(), port.Get(), element.Get()}) {
      QString name;
      if (x) x->GetShortName(&name);
      what += (what.isEmpty() ? QString() : QStringLiteral("/")) + name;
    }
    if (ComPtr<IOperationEntry> op = item.As<IOperationEntry>()) {
      // An operation has a call side and a return side, and the suffix tells which entry is meant.
      // The starting value makes it a call if GetSide leaves the variable unchanged.
      int side = 1;
      op->GetSide(&side);
      what += side != 0 ? QStringLiteral(" (call)") : QStringLiteral(" (return)");
    }
    Report(kCheckUnmappedPortElement, project, what);
  }
}

// An unresolved reference keeps its place as "?", as in "Comp/?/Elem", so a reader can see which
// part of the mapping is missing.
QString CheckerRun::MappedText(ServiceRules& rules, std::uint32_t mapping) const {
  QString out;
  for (Prop p : {Prop::ContextComponent, Prop::AccessedPort, Prop::AccessedElement}) {
    const std::uint32_t t = rules.RefOf(mapping, p);
    out += (out.isEmpty() ? QString() : QStringLiteral("/")) + NameOrUnresolved(t);
  }
  return out;
}

}  // namespace mr::objsrv
