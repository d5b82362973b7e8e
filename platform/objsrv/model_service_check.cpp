// The model service's checker, its check options and the rule check of the dialogs. A check
// runs the object server's rule catalogue over its scope, then the rules the options switch on
// (docs/model-service-rules.md, "Checks"), and records the result as one run of the message store.
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_set>

#include <QStringList>
#include <QVariant>

#include "platform/com/comerror.h"
#include "platform/com/for_slices.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/interface_mappings.h"
#include "platform/objsrv/model_service_impl.h"
#include "platform/objsrv/schema.h"

namespace mr::objsrv {

using com::Fail;
using com::IUnknown;

namespace {

class ServiceCheckOptions final : public com::ComObject<ICheckOptions> {
 public:
  explicit ServiceCheckOptions(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT GetMaxShortNameLength(int* out) override { return out ? (*out = St().maxShortNameLength, S_OK) : E_POINTER; }
  HRESULT SetMaxShortNameLength(int length) override {
    if (length < 1 || length > 128)
      return Fail(E_INVALIDARG, QStringLiteral("A short-name length of %1 is outside 1 to 128.").arg(length));
    St().maxShortNameLength = length;
    return S_OK;
  }
  HRESULT GetConsistencyMode(VARIANT_BOOL* out) override {
    return out ? (*out = ::ToVariantBool(St().consistencyMode), S_OK) : E_POINTER;
  }
  HRESULT SetConsistencyMode(VARIANT_BOOL on) override { return St().consistencyMode = on == VARIANT_TRUE, S_OK; }
  HRESULT GetModePair(int* first, int* second) override {
    if (!first || !second) return E_POINTER;
    *first = St().modeFirst;
    *second = St().modeSecond;
    return S_OK;
  }
  HRESULT SetModePair(int first, int second) override {
    if (first < 0 || first > 2 || second < 0)
      return Fail(E_INVALIDARG, QStringLiteral("The check mode pair (%1, %2) is outside (0 to 2, 0 or more).").arg(first).arg(second));
    St().modeFirst = first;
    St().modeSecond = second;
    return S_OK;
  }
  HRESULT GetSwitch(CheckSwitch rule, VARIANT_BOOL* out) override {
    if (!out) return E_POINTER;
    if (!Valid(rule)) return BadSwitch(rule);
    *out = ::ToVariantBool(St().Switch(rule));
    return S_OK;
  }
  HRESULT SetSwitch(CheckSwitch rule, VARIANT_BOOL on) override {
    if (!Valid(rule)) return BadSwitch(rule);
    St().switches[static_cast<std::size_t>(rule)] = on == VARIANT_TRUE;
    return S_OK;
  }

 private:
  static bool Valid(CheckSwitch rule) {
    return static_cast<int>(rule) >= 0 && static_cast<int>(rule) < static_cast<int>(CheckSwitch::kCount);
  }
  static HRESULT BadSwitch(CheckSwitch rule) {
    return Fail(E_INVALIDARG, QStringLiteral("There is no check switch %1.").arg(static_cast<int>(rule)));
  }
  Model::Impl::ServiceState& St() { return ServiceStateOf(model_->impl()); }
  ComPtr<Model> model_;
};

// One check run: the catalogue's messages of each target, then those of the switched rules.
struct CheckerRun {
  Model* model;
  Model::Impl::ServiceState& st;
  std::vector<ComPtr<ICheckMessage>> messages{};
  std::vector<std::uint32_t> roots{};
  std::uint32_t rootPass = st.NewRootPass(model->impl().s.elems.size());  // marks the roots taken

  const Model::Impl& M() const { return model->impl(); }

  // Every target is checked as it is handed over, a target named twice twice; the switched
  // rules run once over every subtree checked.
  void Add(const ComPtr<ICheckMessage>& msg) { messages.push_back(msg); }
  // What the switched rules find in the subtree being judged is also kept here, when it is kept.
  std::vector<Model::Impl::ServiceState::RuleFinding>* recording = nullptr;
  void Report(int number, std::uint32_t e, const QString& detail, const QString& more = {}) {
    ReportText(number, e, FindingText(M(), number, e, detail, more));
  }
  static QString FindingText(const Model::Impl& m, int number, std::uint32_t e, const QString& detail,
                             const QString& more = {}) {
    QString text = QString::fromLatin1(FindCheckRule(number)->text);
    text = text.contains(QLatin1String("%2")) ? text.arg(m.Path(e), detail) : text.arg(m.Path(e));
    if (!more.isEmpty()) text += u' ' + more;
    return text;
  }
  void ReportText(int number, std::uint32_t e, QString text) {
    if (recording) recording->push_back({number, e, text});
    if (!keepOnly) Add(MakeCheckMessage(number, FindCheckRule(number)->severity, std::move(text), model->ElementAt(e)));
  }
  // A finding kept as indexes: its text is made only for a message.
  void ReportFinding(const Model::Impl::ServiceState::RuleFinding& f) {
    if (recording) recording->push_back(f);
    if (!keepOnly) Add(MessageOf(f));
  }
  ComPtr<ICheckMessage> MessageOf(const Model::Impl::ServiceState::RuleFinding& f) const {
    return MakeCheckMessage(f.number, FindCheckRule(f.number)->severity, RuleFindingText(M(), f), model->ElementAt(f.elem));
  }
  // Set where what the rules find is only kept with the subtrees, for the runs that take it.
  bool keepOnly = false;

  void Catalogue(std::uint32_t e, bool withUses) {
    std::vector<ComPtr<ICheckMessage>> found;
    std::vector<std::uint32_t> checked;
    CatalogueFindings(model, e, withUses, &found, &checked);
    for (const auto& f : found) Add(f);
    for (std::uint32_t r : checked)
      if (st.rootMarks[r] != rootPass) {
        st.rootMarks[r] = rootPass;
        roots.push_back(r);
      }
  }

  std::vector<std::uint32_t> ChildrenOf(std::uint32_t e, int kind) const { return ServiceChildren(model, e, kind); }

  // The switch that asks for a port of the interface kind and direction to be connected.
  bool UnconnectedSwitch(int ifaceKind, int direction) const {
    const bool p = direction != 1, r = direction != 0;  // a PR port is either
    switch (ifaceKind) {
      case 1:
        return (p && st.Switch(CheckSwitch::kUnconnectedSenderPorts)) ||
               (r && st.Switch(CheckSwitch::kUnconnectedReceiverPorts));
      case 2:
        return (p && st.Switch(CheckSwitch::kUnconnectedServerPorts)) ||
               (r && st.Switch(CheckSwitch::kUnconnectedClientPorts));
      case 3: return st.Switch(CheckSwitch::kUnconnectedCalibrationPorts);
      case 4:
        return (p && st.Switch(CheckSwitch::kUnconnectedModeSenderPorts)) ||
               (r && st.Switch(CheckSwitch::kUnconnectedModeReceiverPorts));
      case 5: return st.Switch(CheckSwitch::kUnconnectedNvmPorts);
      case 6: return st.Switch(CheckSwitch::kUnconnectedTriggerPorts);
      default: return false;
    }
  }

  void UnconnectedPorts(ServiceRules& rules, std::uint32_t prototype) {
    const auto ctx = rules.Context(prototype);
    if (ctx.type == kNoElem || ctx.composition == kNoElem) return;
    const auto& connectors = rules.ConnectorsOf(ctx.composition);
    for (std::uint32_t port : ChildrenOf(ctx.type, kind::kPortPrototype)) {
      const auto info = rules.Port(port);
      if (info.iface < 0) continue;  // reported by the catalogue
      const int ifaceKind = M().E(rules.st.slotElems[static_cast<std::size_t>(info.iface)]).subKind;
      if (!UnconnectedSwitch(ifaceKind, info.direction)) continue;
      if (!Joined(connectors, port, prototype)) Report(kCheckUnconnectedPort, prototype, M().Name(port));
    }
  }

  static bool Joined(const std::vector<Model::Impl::ServiceState::ConnectorEnds>& connectors, std::uint32_t port,
                     std::uint32_t prototype) {
    for (const auto& c : connectors)
      if ((c.portA == port && c.ctxA == prototype) || (c.portB == port && c.ctxB == prototype)) return true;
    return false;
  }

  static bool QueuedValue(const QVariant& v) {
    return v.typeId() == QMetaType::QString ? v.toString() == QLatin1String("QUEUED") : v.toBool();
  }

  // A receiver that nothing sends to reads its init value for ever: each data element of an
  // unconnected requiring sender-receiver or NV data port needs one in a com spec of the port,
  // unless it is received queued (a queue starts empty).
  void UnconnectedWithoutInitValues(ServiceRules& rules, std::uint32_t prototype) {
    const auto ctx = rules.Context(prototype);
    if (ctx.type == kNoElem || ctx.composition == kNoElem) return;
    const Model::Impl& m = M();
    const auto& connectors = rules.ConnectorsOf(ctx.composition);
    for (std::uint32_t port : ChildrenOf(ctx.type, kind::kPortPrototype)) {
      const auto info = rules.Port(port);
      if (info.iface < 0 || info.direction == 0) continue;
      const std::uint32_t iface = rules.st.slotElems[static_cast<std::size_t>(info.iface)];
      const int ifaceKind = m.E(iface).subKind;
      if ((ifaceKind != 1 && ifaceKind != 5) || Joined(connectors, port, prototype)) continue;
      std::vector<std::uint32_t> elements, comSpecs;
      m.ModelChildren(iface, kind::kDataElement, &elements);
      m.ModelChildren(port, kind::kSenderReceiverComSpec, &comSpecs);
      for (std::uint32_t element : elements) {
        QVariant queued;
        if (m.GetProp(element, Prop::Queued, &queued) == S_OK && QueuedValue(queued)) continue;
        bool given = false;
        for (std::uint32_t spec : comSpecs) {
          if (rules.RefOf(spec, Prop::AccessedElement) != element) continue;
          QVariant specQueued;
          std::vector<std::uint32_t> values;
          // The ROM block's value of an NV provide com spec is no receiver's init value.
          if (!HeldValueContainer(kind::kInitValueSpec, m.Tree(m.E(spec).doc).TagName(m.E(spec).node)))
            m.ModelChildren(spec, kind::kInitValueSpec, &values);
          if ((m.GetProp(spec, Prop::Queued, &specQueued) == S_OK && specQueued.toBool()) || !values.empty())
            given = true;
        }
        if (!given) Report(kCheckUnconnectedWithoutInitValue, prototype, m.Name(port) + u'/' + m.Name(element));
      }
    }
  }

  // Data elements and triggers of an atomic component type's ports that no runnable or event of
  // its behaviour accesses: "port/element" of each, in the order of the ports.
  void UnusedPortElements(ServiceRules& rules, std::uint32_t type) {
    if (unusedAhead)
      if (const auto it = unusedAhead->find(type); it != unusedAhead->end()) {
        for (const auto& f : it->second) ReportFinding(f);
        return;
      }
    if (!HasRunnables(M(), type)) return;  // no behaviour (or a composition): nothing is accessed here
    for (const auto& f : UnusedElementsOf(M(), rules, type, PortInterfaces(rules, type), UnusedSwitches()))
      ReportFinding(f);
  }
  // What UnusedPortElements reports, worked out ahead on several threads (see PlanElementChecks):
  // component type -> its findings in their order.
  using Findings = std::vector<Model::Impl::ServiceState::RuleFinding>;
  const std::unordered_map<std::uint32_t, Findings>* unusedAhead = nullptr;

  static bool HasRunnables(const Model::Impl& m, std::uint32_t type) {
    std::vector<std::uint32_t> runnables;
    m.ModelChildren(type, kind::kRunnable, &runnables);
    return !runnables.empty();
  }
  std::pair<bool, bool> UnusedSwitches() const {
    return {st.Switch(CheckSwitch::kUnusedDataElements), st.Switch(CheckSwitch::kUnusedTriggerElements)};
  }
  // Each port of the type with its interface (kNoElem for none); fills the rules' port table.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> PortInterfaces(ServiceRules& rules, std::uint32_t type) const {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> out;
    for (std::uint32_t port : ChildrenOf(type, kind::kPortPrototype)) {
      const auto info = rules.Port(port);
      out.emplace_back(port, info.iface < 0 ? kNoElem : rules.st.slotElems[static_cast<std::size_t>(info.iface)]);
    }
    return out;
  }
  // The data elements and triggers of the type's ports that no access point or event of its
  // behaviour names, as findings of the port and the element. Reads the model only: safe on
  // several threads.
  static Findings UnusedElementsOf(const Model::Impl& m, const ServiceRules& rules, std::uint32_t type,
                                   const std::vector<std::pair<std::uint32_t, std::uint32_t>>& ports,
                                   std::pair<bool, bool> switches) {
    const auto [data, triggers] = switches;
    Findings out;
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

  // The generator names what an ECU project uses by short name alone: two elements of one kind
  // with the same short name in different packages would clash in its code.
  void DuplicateNamesOfProject(std::uint32_t project) {
    const Model::Impl& m = M();
    std::vector<ComPtr<ICheckMessage>> ignored;
    std::vector<std::uint32_t> used;
    CatalogueFindings(model, project, true, &ignored, &used);
    std::vector<std::pair<std::pair<int, QString>, std::vector<std::uint32_t>>> groups;
    std::map<std::pair<int, QString>, std::size_t> groupOf;
    for (std::uint32_t x : used) {
      if (x == project || !m.Alive(x) || m.E(x).kind == kind::kPackage) continue;
      const std::pair<int, QString> key{m.E(x).kind, m.Name(x)};
      auto [it, isNew] = groupOf.try_emplace(key, groups.size());
      if (isNew) groups.push_back({key, {}});
      groups[it->second].second.push_back(x);
    }
    for (const auto& [key, elems] : groups) {
      if (elems.size() < 2) continue;
      QStringList paths;
      for (std::uint32_t x : elems) paths << m.Path(x);
      Report(kCheckProjectNameClash, project, paths.join(QStringLiteral(", ")));
    }
  }

  // The RTE gives an application data type the implementation type a data type map of the
  // behaviour's mapping sets names: each application type that a data element or parameter of
  // an atomic component type's ports is typed by needs one. Each type is reported once.
  void MissingTypeMappings(ServiceRules& rules, std::uint32_t type) {
    const Model::Impl& m = M();
    std::vector<std::uint32_t> runnables;
    m.ModelChildren(type, kind::kRunnable, &runnables);
    if (runnables.empty()) return;
    std::unordered_set<std::uint32_t> mapped, reported;
    QList<ReferenceEntry> sets;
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
        if (dataType == kNoElem || !IsApplicationType(dataType) || mapped.contains(dataType) ||
            !reported.insert(dataType).second)
          continue;
        Report(kCheckMissingTypeMapping, type, m.Path(dataType));
      }
    }
  }

  bool IsApplicationType(std::uint32_t dataType) const {
    QVariant category;
    if (M().E(dataType).kind != kind::kDataType || M().GetProp(dataType, Prop::Category, &category) != S_OK) return false;
    switch (category.toInt()) {
      case 9: case 10: case 11: case 13: case 15: case 20: case 21: return true;  // the application categories
      default: return false;
    }
  }

  // A port prototype blueprint names the interface its ports get; without one it defines nothing.
  void BlueprintWithoutInterface(std::uint32_t blueprint) {
    std::uint32_t target = kNoElem;
    QString path;
    if (M().GetRefTarget(blueprint, Prop::PortInterface, &target, &path) == S_OK && !path.isEmpty()) return;
    Report(kCheckBlueprintWithoutInterface, blueprint, M().Name(blueprint));
  }

  // Each element of a mapping's two interfaces that no pair of the mapping names.
  void UnmappedInterfaceMappingElements(ServiceRules& rules, std::uint32_t mapping) {
    const Model::Impl& m = M();
    ComPtr<IElement> first, second;
    if (FAILED(GetMappedInterfaces(model->ElementAt(mapping).Get(), &first, &second)) || !first || !second) return;
    std::unordered_set<std::uint32_t> named[2];
    for (int pairKind : InterfaceMappingPairKinds()) {
      std::vector<std::uint32_t> pairs;
      m.ModelChildren(mapping, pairKind, &pairs);
      for (std::uint32_t pair : pairs) {
        named[0].insert(rules.RefOf(pair, Prop::FirstElement));
        named[1].insert(rules.RefOf(pair, Prop::SecondElement));
      }
    }
    int side = 0;
    for (const ComPtr<IElement>& iface : {first, second}) {
      QVariant interfaceKind;
      iface->GetProperty(Prop::InterfaceKind, &interfaceKind);
      const std::uint32_t owner = model->ElemOf(iface.Get());
      for (int elementKind : InterfaceMappingElementKinds(interfaceKind.toInt())) {
        std::vector<std::uint32_t> elements;
        if (owner != kNoElem) m.ModelChildren(owner, elementKind, &elements);
        for (std::uint32_t element : elements)
          if (!named[side].contains(element)) Report(kCheckUnmappedInterfaceElement, mapping, m.Path(element));
      }
      ++side;
    }
  }

  // ---- the rules of the consistency switches (docs/model-service-rules.md, "Checks")

  // A port group gathers ports of its own component type and, in a composition, port groups of
  // the types of its own component prototypes.
  void PortGroupMembers(ServiceRules& rules, std::uint32_t group) {
    const Model::Impl& m = M();
    const std::uint32_t owner = m.ModelParent(group);
    std::vector<std::uint32_t> outer, inner;
    m.ModelChildren(group, kind::kPortGroupOuterPort, &outer);
    m.ModelChildren(group, kind::kPortGroupInnerGroup, &inner);
    for (std::uint32_t o : outer) {
      const std::uint32_t port = rules.RefOf(o, Prop::MemberPort);
      if (port != kNoElem && m.ModelParent(port) != owner) Report(kCheckPortGroupForeignPort, group, m.Path(port));
    }
    for (std::uint32_t i : inner) {
      const std::uint32_t context = rules.RefOf(i, Prop::ContextComponent), target = rules.RefOf(i, Prop::TargetPortGroup);
      if (context == kNoElem && target == kNoElem) continue;
      const bool fits = context != kNoElem && m.ModelParent(context) == owner &&
                        (target == kNoElem || m.ModelParent(target) == rules.TypeOf(context));
      if (!fits) Report(kCheckPortGroupForeignGroup, group, m.Path(target != kNoElem ? target : context));
    }
  }

  // A limit or value text as a number: decimal, "0x" hexadecimal, or a floating-point text.
  static std::optional<double> NumberOf(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    if (const qlonglong v = t.toLongLong(&ok, 0); ok) return static_cast<double>(v);
    if (const double d = t.toDouble(&ok); ok) return d;
    return std::nullopt;
  }
  QString PropText(std::uint32_t e, Prop p) const {
    QVariant v;
    return M().GetProp(e, p, &v) == S_OK ? v.toString() : QString();
  }
  bool PropOn(std::uint32_t e, Prop p) const {
    QVariant v;
    return M().GetProp(e, p, &v) == S_OK && v.toBool();
  }
  // A limit without an INTERVAL-TYPE is a closed one: that is the attribute's default.
  bool LimitIncluded(std::uint32_t constraint, Prop p) const {
    QVariant v;
    return M().GetProp(constraint, p, &v) != S_OK || !v.isValid() || v.toBool();
  }

  // An invalid value the data constraint excludes is one the type never carries: a receiver
  // range check rejects it before the receiver could tell it is the invalid one. Implementation
  // types are judged by the internal limits, application types by the physical ones (each
  // falling back on the other form where only that one is given).
  void InvalidValueRange(ServiceRules& rules, std::uint32_t type) {
    const Model::Impl& m = M();
    if (!PropOn(type, Prop::InvalidValuePresent)) return;
    const QString text = PropText(type, Prop::InvalidValueText);
    const std::optional<double> value = NumberOf(text);
    const std::uint32_t constraint = rules.RefOf(type, Prop::DataConstraint);
    if (!value || constraint == kNoElem) return;
    const bool implementation = m.Tree(m.E(type).doc).TagName(m.E(type).node).starts_with("IMPLEMENTATION-");
    bool internal = implementation;
    if (!PropOn(constraint, internal ? Prop::IntLimitsPresent : Prop::PhysLimitsPresent)) internal = !internal;
    if (!PropOn(constraint, internal ? Prop::IntLimitsPresent : Prop::PhysLimitsPresent)) return;
    const auto lower = NumberOf(PropText(constraint, internal ? Prop::IntLowerLimit : Prop::PhysLowerLimit));
    const auto upper = NumberOf(PropText(constraint, internal ? Prop::IntUpperLimit : Prop::PhysUpperLimit));
    const bool lowerOpen = PropOn(constraint, internal ? Prop::IntLowerInfinite : Prop::PhysLowerInfinite) || !lower;
    const bool upperOpen = PropOn(constraint, internal ? Prop::IntUpperInfinite : Prop::PhysUpperInfinite) || !upper;
    const bool lowerIn = LimitIncluded(constraint, internal ? Prop::IntLowerIncluded : Prop::PhysLowerIncluded);
    const bool upperIn = LimitIncluded(constraint, internal ? Prop::IntUpperIncluded : Prop::PhysUpperIncluded);
    const bool below = !lowerOpen && (lowerIn ? *value < *lower : *value <= *lower);
    const bool above = !upperOpen && (upperIn ? *value > *upper : *value >= *upper);
    if (below || above) Report(kCheckInvalidValueOutOfRange, type, text.trimmed());
  }

  // The values of the text table of a data element's type (the lower limits of the compu
  // scales that name a text), or nothing when the type has no text table.
  std::optional<std::vector<double>> TextTableValues(ServiceRules& rules, std::uint32_t element) {
    const Model::Impl& m = M();
    std::uint32_t type = rules.RefOf(element, Prop::DataType), compu = kNoElem;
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
      if (!m.Alive(x) || m.E(x).kind != kind::kCompuScale || PropText(x, Prop::ConstantText).isEmpty()) continue;
      table = true;
      if (const auto v = NumberOf(PropText(x, Prop::LowerLimit))) values.push_back(*v);
    }
    if (!table) return std::nullopt;
    return values;
  }

  // The element a finding about a part without a name of its own is reported on.
  std::uint32_t NamedOwner(std::uint32_t e) const {
    const Model::Impl& m = M();
    while (e != kNoElem && m.E(e).nameNode == xml::kNoNode) e = m.ModelParent(e);
    return e;
  }

  // A text table mapping translates the values of two text tables: each value it maps must be
  // one of its side's text table, and one value maps onto one value in each direction it works.
  void TextTableMapping(ServiceRules& rules, std::uint32_t mapping) {
    const Model::Impl& m = M();
    const std::uint32_t owner = m.ModelParent(mapping);
    if (owner == kNoElem || m.E(owner).kind != kind::kDataPrototypeMapping) return;
    const std::uint32_t elements[2] = {rules.RefOf(owner, Prop::FirstElement), rules.RefOf(owner, Prop::SecondElement)};
    const std::optional<std::vector<double>> tables[2] = {
        elements[0] == kNoElem ? std::nullopt : TextTableValues(rules, elements[0]),
        elements[1] == kNoElem ? std::nullopt : TextTableValues(rules, elements[1])};
    const xml::DocTree& tree = m.Tree(m.E(mapping).doc);
    const xml::NodeId directionNode = tree.Descend(m.E(mapping).node, "MAPPING-DIRECTION");
    const QString direction = directionNode == xml::kNoNode ? QString() : tree.ElementQText(directionNode).trimmed();
    const std::uint32_t named = NamedOwner(mapping);
    const bool forward = direction != QLatin1String("SECOND-TO-FIRST"), backward = direction != QLatin1String("FIRST-TO-SECOND");
    std::vector<std::uint32_t> pairs;
    m.ModelChildren(mapping, kind::kTextTableValuePair, &pairs);
    std::map<double, double> images[2];
    std::unordered_set<double> reported[2];
    for (std::uint32_t pair : pairs) {
      const QString texts[2] = {PropText(pair, Prop::FirstValue).trimmed(), PropText(pair, Prop::SecondValue).trimmed()};
      const std::optional<double> values[2] = {NumberOf(texts[0]), NumberOf(texts[1])};
      for (int side = 0; side < 2; ++side) {
        if (!values[side]) continue;
        if (tables[side] && std::find(tables[side]->begin(), tables[side]->end(), *values[side]) == tables[side]->end())
          Report(kCheckTextTableUnknownValue, named, texts[side] + QStringLiteral(" of ") + m.Name(elements[side]));
      }
      if (!values[0] || !values[1]) continue;
      for (int side = 0; side < 2; ++side) {
        if (side == 0 ? !forward : !backward) continue;
        const double from = *values[side], to = *values[1 - side];
        auto [it, isNew] = images[side].try_emplace(from, to);
        if (!isNew && it->second != to && reported[side].insert(from).second)
          Report(kCheckTextTableAmbiguous, named, texts[side] + QStringLiteral(" of ") + m.Name(elements[side]));
      }
    }
  }

  // A transformer chain serializes the data first (exactly one serializer), then protects or
  // secures the serialized bytes.
  void TransformerChain(std::uint32_t transformation) {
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
      if (tech == kNoElem || !m.Alive(tech)) return;  // an unresolved reference is the catalogue's finding
      const xml::DocTree& t = m.Tree(m.E(tech).doc);
      const xml::NodeId cls = t.Descend(m.E(tech).node, "TRANSFORMER-CLASS");
      const bool serializer = cls != xml::kNoNode && t.ElementText(cls) == "SERIALIZER";
      if (serializer && names.isEmpty()) first = true;
      serializers += serializer ? 1 : 0;
      names << m.Name(tech);
    }
    if (!names.isEmpty() && (serializers != 1 || !first))
      Report(kCheckTransformerChain, transformation, names.join(QStringLiteral(", ")));
  }

  // A blueprint mapping says the derived element follows its blueprint: it is an element of the
  // blueprint's own kind and, for a port prototype blueprint, a port prototype typed by the
  // blueprint's port interface or by an interface derived from it.
  void BlueprintFollowed(ServiceRules& rules, std::uint32_t mapping) {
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
    if (wanted == kNoElem || has == kNoElem || has == wanted) return;
    for (std::uint32_t other : m.KindList(kind::kBlueprintMapping))
      if (m.Alive(other) && rules.RefOf(other, Prop::Blueprint) == wanted && rules.RefOf(other, Prop::DerivedElement) == has)
        return;
    Report(kCheckBlueprintNotFollowed, named, m.Path(derived),
           QStringLiteral("its port interface %1 is not the blueprint's %2.").arg(m.Path(has), m.Path(wanted)));
  }

  // Port prototype blueprints of one short name in different packages (a standard's and a copy
  // of one's own) are taken for the same definition: they must name the same port interface.
  void BlueprintDefinitions(ServiceRules& rules, std::uint32_t blueprint) {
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

  // The value a value specification gives, as comparable text: its tags and texts without the
  // labels and identities.
  static void ValueText(const xml::DocTree& t, xml::NodeId n, QString* out) {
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
  QString InitValueOf(std::uint32_t spec) const {
    const Model::Impl& m = M();
    std::vector<std::uint32_t> values;
    m.ModelChildren(spec, kind::kInitValueSpec, &values);
    if (values.empty()) return {};
    QString out;
    ValueText(m.Tree(m.E(values.front()).doc), m.E(values.front()).node, &out);
    return out;
  }
  // The human form of an init value: its texts only.
  static QString ShownValue(const QString& text) {
    QString out;
    for (const QString& part : text.split(u'(')) {
      const QString t = part.section(u')', 0, 0);
      if (!t.isEmpty() && !t.front().isUpper()) out += (out.isEmpty() ? QString() : QStringLiteral(" ")) + t;
    }
    return out.isEmpty() ? QStringLiteral("none") : out;
  }

  // A delegation hands the inner port's data through the composition's own port: where both
  // ports give a com spec for a data element (paired by name), they must agree on its init
  // value and queue length, or the composition promises what its inner component does not do.
  void DelegationComSpecs(ServiceRules& rules, std::uint32_t composition) {
    const Model::Impl& m = M();
    for (const auto& c : rules.ConnectorsOf(composition)) {
      const bool aOuter = c.ctxA == composition, bOuter = c.ctxB == composition;
      if (aOuter == bOuter) continue;  // an assembly
      const std::uint32_t outer = aOuter ? c.portA : c.portB, inner = aOuter ? c.portB : c.portA;
      std::vector<std::uint32_t> outerSpecs, innerSpecs;
      m.ModelChildren(outer, kind::kSenderReceiverComSpec, &outerSpecs);
      m.ModelChildren(inner, kind::kSenderReceiverComSpec, &innerSpecs);
      for (std::uint32_t o : outerSpecs) {
        const std::uint32_t element = rules.RefOf(o, Prop::AccessedElement);
        if (element == kNoElem) continue;
        for (std::uint32_t i : innerSpecs) {
          const std::uint32_t other = rules.RefOf(i, Prop::AccessedElement);
          if (other == kNoElem || m.NameView(other) != m.NameView(element)) continue;
          QStringList differences;
          const QString ov = InitValueOf(o), iv = InitValueOf(i);
          if (ov != iv) differences << QStringLiteral("init value %1 and %2").arg(ShownValue(ov), ShownValue(iv));
          const QString oq = PropText(o, Prop::QueueLength), iq = PropText(i, Prop::QueueLength);
          if (!oq.isEmpty() && !iq.isEmpty() && oq != iq) differences << QStringLiteral("queue length %1 and %2").arg(oq, iq);
          if (!differences.isEmpty())
            Report(kCheckDelegationComSpecs, composition, m.Name(outer) + u'/' + m.Name(element),
                   differences.join(QStringLiteral(", ")) + u'.');
          break;
        }
      }
    }
  }

  // A string the RTE hands over as a C text ends with a null byte: the implementation array a
  // STRING application type is mapped onto needs one element more than its longest text.
  void StringNullByte(ServiceRules& rules, std::uint32_t map) {
    const Model::Impl& m = M();
    const std::uint32_t app = rules.RefOf(map, Prop::MappedApplicationType), impl = rules.RefOf(map, Prop::MappedImplementationType);
    if (app == kNoElem || impl == kNoElem) return;
    const auto textAt = [&m](std::uint32_t e, std::string_view path) {
      const xml::DocTree& t = m.Tree(m.E(e).doc);
      const xml::NodeId n = t.Descend(m.E(e).node, path);
      return n == xml::kNoNode ? QString() : t.ElementQText(n).trimmed();
    };
    if (textAt(app, "CATEGORY") != QLatin1String("STRING") || textAt(impl, "CATEGORY") != QLatin1String("ARRAY")) return;
    const auto longest = NumberOf(textAt(app, "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/"
                                              "SW-TEXT-PROPS/SW-MAX-TEXT-SIZE"));
    const auto size = NumberOf(textAt(impl, "SUB-ELEMENTS/IMPLEMENTATION-DATA-TYPE-ELEMENT/ARRAY-SIZE"));
    if (longest && size && *size < *longest + 1)
      Report(kCheckStringWithoutNullByte, app, m.Path(impl),
             QStringLiteral("(%1 elements for texts of up to %2 characters)").arg(*size).arg(*longest));
  }

  bool AnyDataMappingRule() const {
    for (CheckSwitch s : {CheckSwitch::kDataMappingLength, CheckSwitch::kDataMappingUnit, CheckSwitch::kDataMappingScale,
                          CheckSwitch::kDataMappingDefines, CheckSwitch::kDataMappingInitValues,
                          CheckSwitch::kDataMappingInvalidValues})
      if (st.Switch(s)) return true;
    return false;
  }

  void UnmappedEntries(std::uint32_t project) {
    ComPtr<IObjectList> ports, signalEntries;
    if (FAILED(ComputeDataMapping(model, model->ElementAt(project).Get(), &ports, &signalEntries)) || !ports) return;
    int n = 0;
    ports->GetCount(&n);
    for (int i = 1; i <= n; ++i) {
      ComPtr<IUnknown> item;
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
      for (IElement* x : {prototype.Get(), port.Get(), element.Get()}) {
        QString name;
        if (x) x->GetShortName(&name);
        what += (what.isEmpty() ? QString() : QStringLiteral("/")) + name;
      }
      if (ComPtr<IOperationEntry> op = item.As<IOperationEntry>()) {
        int side = 1;
        op->GetSide(&side);
        what += side != 0 ? QStringLiteral(" (call)") : QStringLiteral(" (return)");
      }
      Report(kCheckUnmappedPortElement, project, what);
    }
  }

  // "prototype/port/element" of what a data mapping maps ("?" for what it names but is not there).
  QString MappedText(ServiceRules& rules, std::uint32_t mapping) const {
    QString out;
    for (Prop p : {Prop::ContextComponent, Prop::AccessedPort, Prop::AccessedElement}) {
      const std::uint32_t t = rules.RefOf(mapping, p);
      out += (out.isEmpty() ? QString() : QStringLiteral("/")) + (t == kNoElem ? QStringLiteral("?") : M().Name(t));
    }
    return out;
  }

  static bool IsRuleTarget(int kind) {
    switch (kind) {
      case kind::kComponentPrototype:
      case kind::kComponentType:
      case kind::kPortPrototypeBlueprint:
      case kind::kPortInterfaceMapping:
      case kind::kPortGroup:
      case kind::kDataType:
      case kind::kTextTableMapping:
      case kind::kDataTransformation:
      case kind::kBlueprintMapping:
      case kind::kDataTypeMap:
      case kind::kDataElementInstance:
      case kind::kOperationSignalMapping:
      case kind::kTriggerToSignalMapping:
      case kind::kEndToEndConnection:
      case kind::kEvaluatedVariantSet:
      case kind::kEcuProject: return true;
      default: return false;
    }
  }
  // The elements of the root's subtree that a switched rule judges.
  const std::vector<std::uint32_t>& RuleTargets(Model::Impl::ServiceState::RuleRoot& r, std::uint32_t root) {
    if (!r.listed) {
      r.listed = true;
      const Model::Impl& m = M();
      std::vector<std::uint32_t> sub;
      m.Subtree(root, &sub);
      for (std::uint32_t x : sub)
        if (m.Alive(x) && !(m.E(x).flags & kFacet) && IsRuleTarget(m.E(x).kind)) r.targets.push_back(x);
    }
    return r.targets;
  }

  // Top-level subtrees are apart from each other, and what the rules find in one depends on the
  // model and the options alone: a run of such subtrees only (a component type's or an ECU
  // project's check) takes what an earlier run found in a subtree while the model stays.
  static bool IsApartRoot(const Model::Impl& m, std::uint32_t root) {
    return m.Alive(root) && m.E(root).kind != kind::kPackage && m.IsTopLevel(root);
  }

  // The rules the options switch on, over every element of the checked subtrees.
  void SwitchedRules() {
    ServiceRules rules{model, st};
    const Model::Impl& m = M();
    bool apart = true;
    for (std::uint32_t root : roots)
      if (!IsApartRoot(m, root)) apart = false;
    if (apart) st.JudgeUnder(st.maxShortNameLength);
    std::unordered_set<std::uint32_t> done;
    for (std::uint32_t root : roots) {
      Model::Impl::ServiceState::RuleRoot& kept = st.RuleRootOf(root, m.s.elems.size());
      if (apart && kept.judged) {
        for (const auto& f : kept.findings) Add(MessageOf(f));
        continue;
      }
      JudgeRoot(rules, root, kept, apart, done);
    }
  }

  // The switched rules over one checked subtree; apart: what they find is kept with the subtree
  // for later runs. done: the elements judged in this run so far.
  void JudgeRoot(ServiceRules& rules, std::uint32_t root, Model::Impl::ServiceState::RuleRoot& kept, bool apart,
                 std::unordered_set<std::uint32_t>& done) {
    const Model::Impl& m = M();
    const int maxLength = st.maxShortNameLength;
    const bool dataMapping = AnyDataMappingRule();
    // Without a short-name limit only the elements of the kinds below are judged: those of a
    // subtree are listed once while the model stays as it is, for the runs that check the
    // shared elements again.
    const bool names = maxLength < 128;
    {
      recording = apart ? &kept.findings : nullptr;
      std::vector<std::uint32_t> whole;
      if (names) m.Subtree(root, &whole);
      for (std::uint32_t x : names ? whole : RuleTargets(kept, root)) {
        if (!m.Alive(x) || (m.E(x).flags & kFacet) || !done.insert(x).second) continue;
        if (names && m.E(x).nameNode != xml::kNoNode) {
          const QString name = m.Name(x);
          if (name.size() > maxLength && IsValidShortName(name))
            Report(kCheckInvalidShortName, x, name, QStringLiteral("Short names are limited to %1 characters.").arg(maxLength));
        }
        switch (m.E(x).kind) {
          case kind::kComponentPrototype:
            UnconnectedPorts(rules, x);
            if (st.Switch(CheckSwitch::kUnconnectedReceiversNeedInitValues)) UnconnectedWithoutInitValues(rules, x);
            break;
          case kind::kComponentType:
            if (st.Switch(CheckSwitch::kDelegationComSpecs)) DelegationComSpecs(rules, x);
            if (st.Switch(CheckSwitch::kUnusedDataElements) || st.Switch(CheckSwitch::kUnusedTriggerElements))
              UnusedPortElements(rules, x);
            if (st.Switch(CheckSwitch::kMissingTypeMapping)) MissingTypeMappings(rules, x);
            break;
          case kind::kPortPrototypeBlueprint:
            if (st.Switch(CheckSwitch::kPortBlueprintWithoutInterface)) BlueprintWithoutInterface(x);
            if (st.Switch(CheckSwitch::kDifferentBlueprintDefinitions)) BlueprintDefinitions(rules, x);
            break;
          case kind::kPortGroup:
            if (st.Switch(CheckSwitch::kPortGroupConsistency)) PortGroupMembers(rules, x);
            break;
          case kind::kDataType:
            if (st.Switch(CheckSwitch::kInvalidValueWithinRange)) InvalidValueRange(rules, x);
            break;
          case kind::kTextTableMapping:
            if (st.Switch(CheckSwitch::kInconsistentInterfaceMappingTextTables)) TextTableMapping(rules, x);
            break;
          case kind::kDataTransformation:
            if (st.Switch(CheckSwitch::kDataTransformation)) TransformerChain(x);
            break;
          case kind::kBlueprintMapping:
            if (st.Switch(CheckSwitch::kBlueprintCompliance)) BlueprintFollowed(rules, x);
            break;
          case kind::kDataTypeMap:
            if (st.Switch(CheckSwitch::kTerminatingNullByte)) StringNullByte(rules, x);
            break;
          case kind::kPortInterfaceMapping:
            if (st.Switch(CheckSwitch::kUnmappedInterfaceMappingPrototypes)) UnmappedInterfaceMappingElements(rules, x);
            break;
          case kind::kDataElementInstance:
          case kind::kOperationSignalMapping:
          case kind::kTriggerToSignalMapping:
            if (!dataMapping) break;
            switch (MappingGrade(model, x)) {
              case kGradeIncompatible: Report(kCheckDataMappingBroken, x, MappedText(rules, x)); break;
              case kGradeDeviating: Report(kCheckDataMappingDeviates, x, MappedText(rules, x)); break;
              default: break;
            }
            if (const QStringList parts = UnmappedGroupParts(model, x); !parts.isEmpty())
              Report(kCheckGroupMappingPartUnmapped, x, MappedText(rules, x),
                     QStringLiteral("(no signal for %1)").arg(parts.join(QStringLiteral(", "))));
            break;
          case kind::kEndToEndConnection:
            if (!st.Switch(CheckSwitch::kEndToEndConsistency)) break;
            switch (ProtectionGrade(model, x)) {
              case kGradeIncompatible:
                Report(kCheckProtectionBroken, x, QStringLiteral("prototype, port or data element"));
                break;
              case kGradeDeviating: Report(kCheckProtectionWithoutLength, x, m.Name(x)); break;
              case kGradeNote: Report(kCheckProtectionWithoutDataIds, x, m.Name(x)); break;
              default: break;
            }
            break;
          case kind::kEvaluatedVariantSet:
            for (const VariantSetFinding& f : VariantSetFindings(model, x)) Report(f.number, x, f.detail, f.more);
            break;
          case kind::kEcuProject:
            if (st.Switch(CheckSwitch::kReportIncompleteDataMapping)) UnmappedEntries(x);
            if (st.Switch(CheckSwitch::kEcuProjectNameConsistency)) DuplicateNamesOfProject(x);
            break;
          default: break;
        }
      }
      if (apart) kept.judged = true;
      recording = nullptr;
    }
  }

  // Takes what was worked out ahead for the run of the element (Model::PlanElementChecks), when
  // that holds for the model and the options as they are.
  bool TakePlanned(std::uint32_t e) {
    if (st.planned.empty()) return false;
    if (!st.PlanHolds(M().contentStamp)) {
      st.planned.clear();
      return false;
    }
    const auto it = st.planned.find(e);
    if (it == st.planned.end()) return false;
    for (const auto& f : it->second) Add(MessageOf(f));
    st.planned.erase(it);
    return true;
  }

  // Keeps what the mode pair asks for, records the run and judges it.
  void Finish(VARIANT_BOOL* passed) {
    std::vector<ComPtr<ICheckMessage>> kept;
    bool error = false;
    for (const auto& msg : messages) {
      int severity = kSeverityNotRated;
      msg->GetSeverity(&severity);
      if (severity != kSeverityNotRated && severity > st.modeFirst) continue;
      if (st.modeSecond > 0 && static_cast<int>(kept.size()) >= st.modeSecond) break;
      kept.push_back(msg);
    }
    // A limit must not hide an error: the run fails when any error was found.
    for (const auto& msg : messages) {
      int severity = kSeverityNotRated;
      msg->GetSeverity(&severity);
      if (severity == kSeverityError) error = true;
    }
    ComPtr<ICheckMessageList> list = MakeCheckMessageList(std::move(kept));
    RecordCheckRun(model->impl(), list.Get());
    if (passed) *passed = ::ToVariantBool(!error);
  }
};

class ServiceChecker final : public com::ComObject<IChecker> {
 public:
  explicit ServiceChecker(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT CheckElement(IElement* element, VARIANT_BOOL* passed) override {
    if (!passed) return E_POINTER;
    const std::uint32_t e = model_->ElemOf(element);
    if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to check."));
    CheckerRun run{model_.Get(), ServiceStateOf(model_->impl())};
    if (!run.TakePlanned(e)) {
      Element(run, e);
      run.SwitchedRules();
    }
    run.Finish(passed);
    return S_OK;
  }
  HRESULT CheckConsistency(IUnknown* target, VARIANT_BOOL* passed) override {
    return Targets(target, passed, [this](CheckerRun& run, std::uint32_t e) { Element(run, e); });
  }
  HRESULT CheckSelection(IUnknown* target, VARIANT_BOOL* passed) override {
    return Targets(target, passed, [](CheckerRun& run, std::uint32_t e) { run.Catalogue(e, false); });
  }
  HRESULT GetCheckOptions(ComPtr<ICheckOptions>* out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<ICheckOptions>(new ServiceCheckOptions(model_));
    return S_OK;
  }

 private:
  // In consistency mode a component type or an ECU project is checked with what it uses, an
  // evaluated variant set with what it evaluates (not the elements it is evaluated for: those
  // reach the whole system).
  void Element(CheckerRun& run, std::uint32_t e) {
    const int k = model_->impl().E(e).kind;
    run.Catalogue(e, run.st.consistencyMode && (k == kind::kComponentType || k == kind::kEcuProject));
    if (run.st.consistencyMode && k == kind::kEvaluatedVariantSet)
      for (std::uint32_t part : VariantSetParts(model_.Get(), e)) run.Catalogue(part, false);
  }
  template <class Each>
  HRESULT Targets(IUnknown* target, VARIANT_BOOL* passed, Each each) {
    if (!passed) return E_POINTER;
    if (!target) return Fail(E_INVALIDARG, QStringLiteral("Nothing to check."));
    std::vector<std::uint32_t> elems;
    if (ComPtr<ICollection> items = ComPtr<IUnknown>(target).As<ICollection>()) {
      int n = 0;
      if (HRESULT hr = items->GetCount(&n); FAILED(hr)) return hr;
      for (int i = 1; i <= n; ++i) {
        ComPtr<IElement> el;
        if (HRESULT hr = items->GetItem(i, &el); FAILED(hr)) return hr;
        if (const std::uint32_t e = el ? model_->ElemOf(el.Get()) : kNoElem; e != kNoElem) elems.push_back(e);
      }
    } else if (ComPtr<IElement> el = ComPtr<IUnknown>(target).As<IElement>()) {
      const std::uint32_t e = model_->ElemOf(el.Get());
      if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to check."));
      elems.push_back(e);
    } else {
      return Fail(E_INVALIDARG, QStringLiteral("Only an element or a collection of elements can be checked."));
    }
    CheckerRun run{model_.Get(), ServiceStateOf(model_->impl())};
    for (std::uint32_t e : elems) each(run, e);
    run.SwitchedRules();
    run.Finish(passed);
    return S_OK;
  }
  ComPtr<Model> model_;
};

class ServiceRuleResult final : public com::ComObject<IRuleCheckResult> {
 public:
  ServiceRuleResult(int code, QString text) : code_(code), text_(std::move(text)) {}
  HRESULT GetCode(int* out) override { return out ? (*out = code_, S_OK) : E_POINTER; }
  HRESULT GetText(QString* out) override { return out ? (*out = text_, S_OK) : E_POINTER; }

 private:
  int code_;
  QString text_;
};

class ServiceRuleCheck final : public com::ComObject<IRuleCheck> {
 public:
  explicit ServiceRuleCheck(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT CanInstantiate(IElement* componentType, IElement* composition, ComPtr<IRuleCheckResult>* out) override {
    if (!out) return E_POINTER;
    const std::uint32_t t = model_->ElemOf(componentType), c = model_->ElemOf(composition);
    if (t == kNoElem || c == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("A component type and a composition are needed."));
    *out = Answer(Contains(t, c) ? kRuleRefusesPrototype : kRuleAllowed,
                  QStringLiteral("%1 cannot be used in %2: the composition would contain itself.")
                      .arg(model_->impl().Path(t), model_->impl().Path(c)));
    return S_OK;
  }
  HRESULT CanChangePrototypeType(IElement* prototype, IElement* componentType, ComPtr<IRuleCheckResult>* out) override {
    if (!out) return E_POINTER;
    const std::uint32_t p = model_->ElemOf(prototype), t = model_->ElemOf(componentType);
    if (p == kNoElem || t == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("A component prototype and a component type are needed."));
    ServiceRules rules{model_.Get(), ServiceStateOf(model_->impl())};
    const std::uint32_t c = rules.CompositionOf(p);
    *out = Answer(c != kNoElem && Contains(t, c) ? kRuleRefusesPrototype : kRuleAllowed,
                  QStringLiteral("%1 cannot be typed by %2: its composition would contain itself.")
                      .arg(model_->impl().Path(p), model_->impl().Path(t)));
    return S_OK;
  }
  HRESULT CanChangeRealization(IElement* componentType, int kind, ComPtr<IRuleCheckResult>* out) override {
    if (!out) return E_POINTER;
    const std::uint32_t t = model_->ElemOf(componentType);
    if (t == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("A component type is needed."));
    // A composition has no behaviour of its own: an implementation written for the type would
    // be left without a component to implement.
    QString implementation;
    if (kind == 77) {
      std::vector<std::uint32_t> sub;
      model_->impl().Subtree(t, &sub);
      for (std::size_t i = 0; i < sub.size() && implementation.isEmpty(); ++i) {
        ComPtr<IElement> x = model_->impl().Alive(sub[i]) ? model_->ElementAt(sub[i]) : ComPtr<IElement>();
        ComPtr<ICollection> referrers;
        ComPtr<IElement> r;
        int n = 0;
        if (x && SUCCEEDED(x->GetReferrersOfKind(kind::kSwcImplementation, &referrers)) && referrers &&
            SUCCEEDED(referrers->GetCount(&n)) && n > 0 && SUCCEEDED(referrers->GetItem(1, &r)) && r)
          r->GetPath(&implementation);
      }
    }
    *out = Answer(implementation.isEmpty() ? kRuleAllowed : kRuleRefusesRealization,
                  QStringLiteral("%1 cannot become a composition: the implementation %2 is written for it.")
                      .arg(model_->impl().Path(t), implementation));
    return S_OK;
  }

 private:
  static ComPtr<IRuleCheckResult> Answer(int code, const QString& refusal) {
    return ComPtr<IRuleCheckResult>(new ServiceRuleResult(code, code == kRuleAllowed ? QString() : refusal));
  }
  // Whether a prototype of type t inside composition c would make c contain itself: t is c, or
  // t is a composition whose prototypes reach c.
  bool Contains(std::uint32_t t, std::uint32_t c) {
    ServiceRules rules{model_.Get(), ServiceStateOf(model_->impl())};
    std::vector<std::uint32_t> todo{t};
    std::unordered_set<std::uint32_t> seen;
    while (!todo.empty()) {
      const std::uint32_t x = todo.back();
      todo.pop_back();
      if (x == c) return true;
      if (!seen.insert(x).second) continue;
      ComPtr<ICollection> prototypes;
      ComPtr<IElement> el = model_->ElementAt(x);
      if (!el || FAILED(el->GetChildrenOfKind(kind::kComponentPrototype, &prototypes)) || !prototypes) continue;
      int n = 0;
      prototypes->GetCount(&n);
      for (int i = 1; i <= n; ++i) {
        ComPtr<IElement> p;
        if (SUCCEEDED(prototypes->GetItem(i, &p)) && p)
          if (const std::uint32_t type = rules.TypeOf(model_->ElemOf(p.Get())); type != kNoElem) todo.push_back(type);
      }
    }
    return false;
  }
  ComPtr<Model> model_;
};

}  // namespace

void Model::PlanElementChecks(const std::vector<IElement*>& elements) {
  Impl& m = *impl_;
  Impl::ServiceState& st = ServiceStateOf(m);
  st.planned.clear();
  if (!st.consistencyMode) return;
  std::vector<std::uint32_t> elems;
  for (IElement* element : elements) {
    const std::uint32_t e = element ? ElemOf(element) : kNoElem;
    if (e == kNoElem) continue;
    const int k = m.E(e).kind;
    if (k == kind::kComponentType || k == kind::kEcuProject) elems.push_back(e);
  }
  if (elems.size() < 2) return;  // nothing to share out
  // First on this thread, in the order the runs one after the other would: the catalogue over
  // every subtree reached that is not checked yet, and the switched rules over every subtree
  // reached that they have not judged (both learn what later checks read: caches, the UUID index).
  const std::vector<std::uint32_t> reached = CheckSubtreesReached(this, elems);
  {
    CheckerRun judge{this, st};
    judge.keepOnly = true;
    ServiceRules rules{this, st};
    st.JudgeUnder(st.maxShortNameLength);
    // The rule on unused port elements reads each component type's whole behaviour: it is worked
    // out ahead for the component types to be judged, on several threads, from the ports looked
    // at here first; the judging below reports what it found in its own order.
    std::unordered_map<std::uint32_t, CheckerRun::Findings> unused;
    if (const auto switches = judge.UnusedSwitches(); switches.first || switches.second) {
      std::vector<std::uint32_t> types;
      std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> ports;
      for (std::uint32_t root : reached) {
        if (!CheckerRun::IsApartRoot(m, root) || m.E(root).kind != kind::kComponentType || (m.E(root).flags & kFacet))
          continue;
        const std::uint32_t slot = root < st.ruleRootSlots.size() ? st.ruleRootSlots[root] : 0;
        if ((slot != 0 && st.ruleRoots[slot - 1].judged) || !CheckerRun::HasRunnables(m, root)) continue;
        types.push_back(root);
        ports.push_back(judge.PortInterfaces(rules, root));
      }
      std::vector<CheckerRun::Findings> found(types.size());
      const Impl& model = m;
      const ServiceRules& reading = rules;
      com::ForSlices(types.size(), 2, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
          found[i] = CheckerRun::UnusedElementsOf(model, reading, types[i], ports[i], switches);
      });
      for (std::size_t i = 0; i < types.size(); ++i) unused.try_emplace(types[i], std::move(found[i]));
      judge.unusedAhead = &unused;
    }
    std::unordered_set<std::uint32_t> done;
    for (std::uint32_t root : reached) {
      if (!CheckerRun::IsApartRoot(m, root)) continue;
      Impl::ServiceState::RuleRoot& kept = st.RuleRootOf(root, m.s.elems.size());
      if (kept.judged) continue;
      done.clear();
      judge.JudgeRoot(rules, root, kept, true, done);
    }
  }
  // Then each element's run from what is kept, on several threads, reading only: its catalogue
  // findings subtree by subtree, then what the rules found in the same subtrees. A run whose
  // subtrees are not all apart is left to the check itself.
  using Finding = Impl::ServiceState::RuleFinding;
  std::vector<std::optional<std::vector<Finding>>> runs(elems.size());
  const Impl& model = m;
  const Impl::ServiceState& state = st;
  com::ForSlices(elems.size(), 2, [&](std::size_t begin, std::size_t end) {
    CatalogueWalk walk;
    for (std::size_t i = begin; i < end; ++i) {
      std::vector<Finding> found;
      if (!CheckedCatalogueFindings(model, elems[i], &walk, &found)) continue;
      std::vector<const Impl::ServiceState::RuleRoot*> judged;
      judged.reserve(walk.roots.size());
      for (std::uint32_t root : walk.roots) {
        const std::uint32_t slot = root < state.ruleRootSlots.size() ? state.ruleRootSlots[root] : 0;
        if (!CheckerRun::IsApartRoot(model, root) || slot == 0 || !state.ruleRoots[slot - 1].judged) break;
        judged.push_back(&state.ruleRoots[slot - 1]);
      }
      if (judged.size() != walk.roots.size()) continue;
      for (const Impl::ServiceState::RuleRoot* r : judged) found.insert(found.end(), r->findings.begin(), r->findings.end());
      runs[i] = std::move(found);
    }
  });
  for (std::size_t i = 0; i < elems.size(); ++i)
    if (runs[i]) st.planned.try_emplace(elems[i], std::move(*runs[i]));
  st.plannedStamp = m.contentStamp;
  st.plannedSwitches = st.switches;
  st.plannedMaxLength = st.maxShortNameLength;
}

QString RuleFindingText(const Model::Impl& m, const Model::Impl::ServiceState::RuleFinding& f) {
  if (f.port == kNoElem) return f.text;
  return CheckerRun::FindingText(m, f.number, f.elem, m.Name(f.port) + u'/' + m.Name(f.portElement));
}

ComPtr<IChecker> MakeServiceChecker(ComPtr<Model> model) { return ComPtr<IChecker>(new ServiceChecker(std::move(model))); }

ComPtr<IRuleCheck> MakeServiceRuleCheck(ComPtr<Model> model) {
  return ComPtr<IRuleCheck>(new ServiceRuleCheck(std::move(model)));
}

}  // namespace mr::objsrv
