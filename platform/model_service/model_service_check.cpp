// The model service's checker, its check options and the rule check of the dialogs. A check
// runs the object server's rule catalogue over its scope, then the rules the options switch on
// (docs/model-service-rules.md, "Checks"), and records the result as one run of the message store.
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <unordered_set>
#include <utility>

#include <QStringList>
#include <QVariant>

#include "platform/com/comerror.h"
#include "platform/com/for_slices.h"
#include "platform/objsrv/check.h"
#include "platform/objsrv/interface_mappings.h"
#include "platform/model_service/model_service_check_run.h"
#include "platform/model_service/model_service_impl.h"
#include "platform/objsrv/schema.h"
#include "platform/model_service/switched_rules.h"
#include "platform/com/name_in_message.h"

namespace mr::objsrv {

using com::Fail;
using com::IUnknown;

namespace {

using Run = CheckerRun;
using Side = PortSide;

constexpr std::array<int, 3> Numbers(int a, int b = 0, int c = 0) { return {a, b, c}; }
constexpr std::array<int, 3> Kinds(int a, int b = kind::kNone, int c = kind::kNone) { return {a, b, c}; }

constexpr SwitchedCheckRule Row(CheckSwitch s, QStringView key, bool byDefault, std::array<int, 3> numbers,
                                std::array<int, 3> kinds, CheckerRun::Judge judge) {
  return {s, key, byDefault, false, numbers, kinds, judge};
}
// The data mapping rules grade every mapping at once: any one of them asks for all grades.
constexpr SwitchedCheckRule DataMappingRow(CheckSwitch s, QStringView key) {
  return {s, key, true, true, Numbers(kCheckDataMappingBroken, kCheckDataMappingDeviates, kCheckGroupMappingPartUnmapped),
          Kinds(kind::kDataElementInstance, kind::kOperationSignalMapping, kind::kTriggerToSignalMapping),
          &Run::DataMappingGrades};
}
// The ports of a component prototype that no connector joins, one switch for each interface kind
// and side: the rule looks at the ports of every kind whose switch is on.
constexpr SwitchedCheckRule UnconnectedRow(CheckSwitch s, QStringView key, int interfaceKind, PortSide side) {
  return {s, key, true, false, Numbers(kCheckUnconnectedPort), Kinds(kind::kComponentPrototype),
          &Run::UnconnectedPorts, interfaceKind, side};
}

// Rows that judge one element kind run in their order here: for a component prototype its
// unconnected ports before its receivers without init values, for a component type the
// delegated com specs, then the unused port elements, then the missing type mappings.
constexpr SwitchedCheckRule kSwitchedRules[] = {
    DataMappingRow(CheckSwitch::kDataMappingLength, u"DataMapping_Length"),
    DataMappingRow(CheckSwitch::kDataMappingUnit, u"DataMapping_Unit"),
    DataMappingRow(CheckSwitch::kDataMappingScale, u"DataMapping_Scale"),
    DataMappingRow(CheckSwitch::kDataMappingDefines, u"DataMapping_Defines"),
    DataMappingRow(CheckSwitch::kDataMappingInitValues, u"DataMapping_InitValues"),
    DataMappingRow(CheckSwitch::kDataMappingInvalidValues, u"DataMapping_InvalidValues"),
    Row(CheckSwitch::kUnmappedInterfaceMappingPrototypes, u"PortInterfaceMapping_UnmappedDataPrototypes", true,
        Numbers(kCheckUnmappedInterfaceElement), Kinds(kind::kPortInterfaceMapping), &Run::UnmappedInterfaceMappingElements),
    Row(CheckSwitch::kInconsistentInterfaceMappingTextTables, u"PortInterfaceMapping_InconsistentTexttables", true,
        Numbers(kCheckTextTableAmbiguous, kCheckTextTableUnknownValue), Kinds(kind::kTextTableMapping), &Run::TextTableMapping),
    Row(CheckSwitch::kTerminatingNullByte, u"DataType_UseTerminatingNullByteForStrings", true,
        Numbers(kCheckStringWithoutNullByte), Kinds(kind::kDataTypeMap), &Run::StringNullByte),
    UnconnectedRow(CheckSwitch::kUnconnectedSenderPorts, u"UnconnectedPorts_SenderPorts", 1, Side::kProviding),
    UnconnectedRow(CheckSwitch::kUnconnectedReceiverPorts, u"UnconnectedPorts_ReceiverPorts", 1, Side::kRequiring),
    UnconnectedRow(CheckSwitch::kUnconnectedModeSenderPorts, u"UnconnectedPorts_ModeSenderPorts", 4, Side::kProviding),
    UnconnectedRow(CheckSwitch::kUnconnectedModeReceiverPorts, u"UnconnectedPorts_ModeReceiverPorts", 4, Side::kRequiring),
    UnconnectedRow(CheckSwitch::kUnconnectedServerPorts, u"UnconnectedPorts_ServerPorts", 2, Side::kProviding),
    UnconnectedRow(CheckSwitch::kUnconnectedClientPorts, u"UnconnectedPorts_ClientPorts", 2, Side::kRequiring),
    UnconnectedRow(CheckSwitch::kUnconnectedCalibrationPorts, u"UnconnectedPorts_Calibration", 3, Side::kEither),
    UnconnectedRow(CheckSwitch::kUnconnectedNvmPorts, u"UnconnectedPorts_NvM", 5, Side::kEither),
    UnconnectedRow(CheckSwitch::kUnconnectedTriggerPorts, u"UnconnectedPorts_Trigger", 6, Side::kEither),
    Row(CheckSwitch::kReportIncompleteDataMapping, u"ReportIncompleteDataMapping", false, Numbers(kCheckUnmappedPortElement),
        Kinds(kind::kEcuProject), &Run::UnmappedEntries),
    Row(CheckSwitch::kUnconnectedReceiversNeedInitValues, u"UnconnectedReceiver_Requires_InitVals", true,
        Numbers(kCheckUnconnectedWithoutInitValue), Kinds(kind::kComponentPrototype), &Run::UnconnectedWithoutInitValues),
    Row(CheckSwitch::kDelegationComSpecs, u"PortCompat_CheckDelegationConnectorComSpec", true,
        Numbers(kCheckDelegationComSpecs), Kinds(kind::kComponentType), &Run::DelegationComSpecs),
    Row(CheckSwitch::kEndToEndConsistency, u"E2EConsistency", true,
        Numbers(kCheckProtectionBroken, kCheckProtectionWithoutLength, kCheckProtectionWithoutDataIds),
        Kinds(kind::kEndToEndConnection), &Run::ProtectionGrades),
    Row(CheckSwitch::kPortGroupConsistency, u"PortGroupConsistency", true,
        Numbers(kCheckPortGroupForeignPort, kCheckPortGroupForeignGroup), Kinds(kind::kPortGroup), &Run::PortGroupMembers),
    Row(CheckSwitch::kInvalidValueWithinRange, u"DataTypeInvalidValueWithinRange", true,
        Numbers(kCheckInvalidValueOutOfRange), Kinds(kind::kDataType), &Run::InvalidValueRange),
    Row(CheckSwitch::kBlueprintCompliance, u"BlueprintCompliance", true, Numbers(kCheckBlueprintNotFollowed),
        Kinds(kind::kBlueprintMapping), &Run::BlueprintFollowed),
    Row(CheckSwitch::kPortBlueprintWithoutInterface, u"PortPrototypeBPWithoutPortInterface", true,
        Numbers(kCheckBlueprintWithoutInterface), Kinds(kind::kPortPrototypeBlueprint), &Run::BlueprintWithoutInterface),
    Row(CheckSwitch::kDifferentBlueprintDefinitions, u"DifferentBlueprintDefinitions", true,
        Numbers(kCheckBlueprintDefinitions), Kinds(kind::kPortPrototypeBlueprint), &Run::BlueprintDefinitions),
    Row(CheckSwitch::kDataTransformation, u"EnableDataTransformation", false, Numbers(kCheckTransformerChain),
        Kinds(kind::kDataTransformation), &Run::TransformerChain),
    // One method for both: it reads each component type's behaviour once for what either asks.
    Row(CheckSwitch::kUnusedDataElements, u"UnusedDataElements", true, Numbers(kCheckUnusedDataElement),
        Kinds(kind::kComponentType), &Run::UnusedPortElements),
    Row(CheckSwitch::kUnusedTriggerElements, u"UnusedTriggerElements", true, Numbers(kCheckUnusedTrigger),
        Kinds(kind::kComponentType), &Run::UnusedPortElements),
    Row(CheckSwitch::kMissingTypeMapping, u"DataTypeMapping_MissingAppImplMap", true, Numbers(kCheckMissingTypeMapping),
        Kinds(kind::kComponentType), &Run::MissingTypeMappings),
    Row(CheckSwitch::kEcuProjectNameConsistency, u"ECUProjectNameConsistence", true, Numbers(kCheckProjectNameClash),
        Kinds(kind::kEcuProject), &Run::DuplicateNamesOfProject),
};

constexpr bool EverySwitchHasOneRow() {
  constexpr int n = static_cast<int>(CheckSwitch::kCount);
  if (std::size(kSwitchedRules) != static_cast<std::size_t>(n)) return false;
  for (int s = 0; s < n; ++s) {
    int rows = 0;
    for (const SwitchedCheckRule& r : kSwitchedRules) rows += static_cast<int>(r.rule) == s ? 1 : 0;
    if (rows != 1) return false;
  }
  return true;
}
static_assert(EverySwitchHasOneRow(), "each check switch needs its one row");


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


// In consistency mode a component type or an ECU project is checked with what it uses, an
// evaluated variant set with what it evaluates (not the elements it is evaluated for: those
// reach the whole system).
void CheckTarget(Model* model, CheckerRun& run, std::uint32_t e) {
  const int k = model->impl().E(e).kind;
  run.Catalogue(e, run.st.consistencyMode && (k == kind::kComponentType || k == kind::kEcuProject));
  if (run.st.consistencyMode && k == kind::kEvaluatedVariantSet)
    for (std::uint32_t part : VariantSetParts(model, e)) run.Catalogue(part, false);
}

// The check of one element; take: where each message goes as it is found (null: kept and recorded).
HRESULT CheckOneElement(Model* model, IElement* element, const std::function<void(ICheckMessage*)>* take,
                        VARIANT_BOOL* passed) {
  if (!passed) return E_POINTER;
  const std::uint32_t e = model->ElemOf(element);
  if (e == kNoElem) return Fail(E_INVALIDARG, QStringLiteral("No element of this model to check."));
  CheckerRun run{model, ServiceStateOf(model->impl())};
  run.take = take;
  if (!run.TakePlanned(e)) {
    CheckTarget(model, run, e);
    run.SwitchedRules();
  }
  run.Finish(passed);
  return S_OK;
}

class ServiceChecker final : public com::ComObject<IChecker> {
 public:
  explicit ServiceChecker(ComPtr<Model> model) : model_(std::move(model)) {}
  HRESULT CheckElement(IElement* element, VARIANT_BOOL* passed) override {
    return CheckOneElement(model_.Get(), element, nullptr, passed);
  }
  HRESULT CheckConsistency(IUnknown* target, VARIANT_BOOL* passed) override {
    return Targets(target, passed, [this](CheckerRun& run, std::uint32_t e) { CheckTarget(model_.Get(), run, e); });
  }
  HRESULT CheckSelection(IUnknown* target, VARIANT_BOOL* passed) override {
    return Targets(target, passed, [](CheckerRun& run, std::uint32_t e) { run.Catalogue(e, false); });
  }
  HRESULT CheckEachConsistency(ICollection* items, std::vector<VARIANT_BOOL>* passed) override {
    if (!passed) return E_POINTER;
    if (!items) return Fail(E_INVALIDARG, QStringLiteral("Nothing to check."));
    std::vector<std::uint32_t> elems;
    if (HRESULT hr = ItemsOf(items, &elems, true); FAILED(hr)) return hr;
    // Each element in a run of its own, as it is checked alone (its own file findings, its own
    // switched rules); only the store sees one run.
    std::vector<ComPtr<ICheckMessage>> all;
    passed->assign(elems.size(), VARIANT_TRUE);
    bool first = true;
    for (std::size_t i = 0; i < elems.size(); ++i) {
      if (elems[i] == kNoElem) continue;
      CheckerRun run{model_.Get(), ServiceStateOf(model_->impl())};
      run.validateBeside = std::exchange(first, false);
      CheckTarget(model_.Get(), run, elems[i]);
      run.SwitchedRules();
      (*passed)[i] = ::ToVariantBool(!run.errorFound);
      std::move(run.messages.begin(), run.messages.end(), std::back_inserter(all));
    }
    ComPtr<ICheckMessageList> list = MakeCheckMessageList(std::move(all));
    RecordCheckRun(model_->impl(), list.Get());
    return S_OK;
  }
  HRESULT GetCheckOptions(ComPtr<ICheckOptions>* out) override {
    if (!out) return E_POINTER;
    *out = ComPtr<ICheckOptions>(new ServiceCheckOptions(model_));
    return S_OK;
  }

 private:
  // The elements of a collection's items in order; an item of no element of this model is left
  // out, or kept as kNoElem.
  HRESULT ItemsOf(ICollection* items, std::vector<std::uint32_t>* elems, bool keepOthers) {
    int n = 0;
    if (HRESULT hr = items->GetCount(&n); FAILED(hr)) return hr;
    for (int i = 1; i <= n; ++i) {
      ComPtr<IElement> el;
      if (HRESULT hr = items->GetItem(i, &el); FAILED(hr)) return hr;
      if (const std::uint32_t e = el ? model_->ElemOf(el.Get()) : kNoElem; e != kNoElem || keepOthers) elems->push_back(e);
    }
    return S_OK;
  }
  template <class Each>
  HRESULT Targets(IUnknown* target, VARIANT_BOOL* passed, Each each) {
    if (!passed) return E_POINTER;
    if (!target) return Fail(E_INVALIDARG, QStringLiteral("Nothing to check."));
    std::vector<std::uint32_t> elems;
    if (ComPtr<ICollection> items = ComPtr<IUnknown>(target).As<ICollection>()) {
      if (HRESULT hr = ItemsOf(items.Get(), &elems, false); FAILED(hr)) return hr;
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

std::span<const SwitchedCheckRule> SwitchedCheckRules() { return kSwitchedRules; }

const SwitchedCheckRule& SwitchedCheckRuleOf(CheckSwitch s) {
  static const auto byRule = [] {
    std::array<const SwitchedCheckRule*, static_cast<std::size_t>(CheckSwitch::kCount)> out{};
    for (const SwitchedCheckRule& r : kSwitchedRules) out[static_cast<std::size_t>(r.rule)] = &r;
    return out;
  }();
  return *byRule[static_cast<std::size_t>(s)];
}

QStringView CheckSwitchOptionKey(CheckSwitch s) { return SwitchedCheckRuleOf(s).optionKey; }
bool CheckSwitchOptionDefault(CheckSwitch s) { return SwitchedCheckRuleOf(s).optionDefault; }

void CheckerRun::Report(int number, std::uint32_t e, const QString& detail, const QString& more, const QString& place) {
  ReportText(number, e, FindingText(M(), number, e, detail, more, place));
}

QString CheckerRun::FindingText(const Model::Impl& m, int number, std::uint32_t e, const QString& detail, const QString& more,
                                const QString& place) {
  return FindingTextAt(number, WhereText(m, e), detail, more, place);
}

QString CheckerRun::WhereText(const Model::Impl& m, std::uint32_t e) {
  // A finding on an element without a name of its own (a data mapping) names its kind and owner.
  // A name or path of millions of characters is shown by its start and end.
  return mr::com::NameInMessage(ElementTextOf(m.Path(e), m.E(e).kind));
}

QString CheckerRun::FindingTextAt(int number, const QString& where, const QString& detail, const QString& more,
                                  const QString& place) {
  QString text = QString::fromLatin1(FindCheckRule(number)->text);
  text = FindingAt(text.contains(QLatin1String("%2")) ? text.arg(where, mr::com::NameInMessage(detail)) : text.arg(where), place);
  if (!more.isEmpty()) text += u' ' + more;
  return text;
}

void CheckerRun::ReportText(int number, std::uint32_t e, QString text) {
  if (recording) recording->push_back({number, e, text});
  if (!keepOnly) Add(MakeCheckMessage(number, FindCheckRule(number)->severity, std::move(text), model->ElementAt(e)));
}

void CheckerRun::ReportFinding(const Model::Impl::ServiceState::RuleFinding& f) {
  if (recording) recording->push_back(f);
  if (!keepOnly) Add(MessageOf(f));
}

ComPtr<ICheckMessage> CheckerRun::MessageOf(const Model::Impl::ServiceState::RuleFinding& f) const {
  return MakeCheckMessage(f.number, FindCheckRule(f.number)->severity, RuleFindingText(M(), f), model->ElementAt(f.elem));
}

void CheckerRun::Catalogue(std::uint32_t e, bool withUses) {
  std::vector<ComPtr<ICheckMessage>> found;
  std::vector<std::uint32_t> checked;
  CatalogueFindings(model, e, withUses, &found, &checked, &filesShown, validateBeside);
  for (const auto& f : found) Add(f);
  for (std::uint32_t r : checked)
    if (st.rootMarks.Get(r) != rootPass) {
      st.rootMarks.Set(r, rootPass);
      roots.push_back(r);
    }
}

bool CheckerRun::IsRuleTarget(int kind) {
  static const std::vector<bool> judged = [] {
    std::vector<bool> out;
    const auto mark = [&out](int k) {
      if (k < 0) return;
      if (static_cast<std::size_t>(k) >= out.size()) out.resize(static_cast<std::size_t>(k) + 1, false);
      out[static_cast<std::size_t>(k)] = true;
    };
    mark(kind::kEvaluatedVariantSet);
    for (const SwitchedCheckRule& r : kSwitchedRules)
      for (int k : r.kinds) mark(k);
    return out;
  }();
  return kind >= 0 && static_cast<std::size_t>(kind) < judged.size() && judged[static_cast<std::size_t>(kind)];
}

const std::vector<std::pair<const SwitchedCheckRule*, CheckerRun::Judge>>& CheckerRun::JudgesOn() {
  if (!judgesListed) {
    judgesListed = true;
    for (const SwitchedCheckRule& r : kSwitchedRules) {
      if (!st.Switch(r.rule)) continue;
      if (std::none_of(judges.begin(), judges.end(), [&r](const auto& j) { return j.second == r.judge; }))
        judges.emplace_back(&r, r.judge);
    }
  }
  return judges;
}

const std::vector<std::uint32_t>& CheckerRun::RuleTargets(Model::Impl::ServiceState::RuleRoot& r, std::uint32_t root) {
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

bool CheckerRun::IsApartRoot(const Model::Impl& m, std::uint32_t root) {
  return m.Alive(root) && m.E(root).kind != kind::kPackage && m.IsTopLevel(root);
}

void CheckerRun::SwitchedRules() {
  ServiceRules rules{model, st};
  const Model::Impl& m = M();
  bool apart = true;
  for (std::uint32_t root : roots)
    if (!IsApartRoot(m, root)) apart = false;
  if (apart) st.JudgeUnder(st.maxShortNameLength);
  std::unordered_set<std::uint32_t> done;
  for (std::uint32_t root : roots) {
    Model::Impl::ServiceState::RuleRoot& kept = st.RuleRootOf(root);
    if (apart && kept.judged) {
      for (const auto& f : kept.findings) Add(MessageOf(f));
      continue;
    }
    JudgeRoot(rules, root, kept, apart, done);
  }
}

void CheckerRun::JudgeRoot(ServiceRules& rules, std::uint32_t root, Model::Impl::ServiceState::RuleRoot& kept, bool apart, std::unordered_set<std::uint32_t>& done) {
  const Model::Impl& m = M();
  const int maxLength = st.maxShortNameLength;
  const auto& on = JudgesOn();
  // Without a short-name limit only the elements of the kinds the rules judge are looked at:
  // those of a subtree are listed once while the model stays as it is, for the runs that check
  // the shared elements again.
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
          Report(kCheckInvalidShortName, x, name, QStringLiteral("Short names are limited to %1 characters.").arg(maxLength),
                 NamePlace(model, x));
      }
      const int k = m.E(x).kind;
      if (k == kind::kEvaluatedVariantSet) {
        for (const VariantSetFinding& f : VariantSetFindings(model, x)) Report(f.number, x, f.detail, f.more);
        continue;
      }
      for (const auto& [row, judge] : on)
        if (row->Judges(k)) (this->*judge)(rules, x);
    }
    if (apart) kept.judged = true;
    recording = nullptr;
  }
}

namespace {

// The messages of what was worked out ahead for a run, in their order: put(number, severity,
// text, element). Reads the model only.
template <class Put>
void EachPlannedMessage(const Model::Impl& m, const std::vector<Model::Impl::ServiceState::RuleFinding>& findings,
                        Put&& put) {
  // A component type's findings are mostly about the component type itself: the path each
  // names is made once for a run of findings on one element.
  std::uint32_t whereOf = kNoElem;
  QString where;
  for (const auto& f : findings) {
    const int severity = FindCheckRule(f.number)->severity;
    if (f.port == kNoElem) {
      put(f.number, severity, f.text, f.elem);
      continue;
    }
    if (f.elem != whereOf) {
      where = CheckerRun::WhereText(m, f.elem);
      whereOf = f.elem;
    }
    put(f.number, severity, PortFindingText(m, f, where), f.elem);
  }
}

}  // namespace

bool CheckerRun::TakePlanned(std::uint32_t e) {
  if (st.planned.empty()) return false;
  if (!st.PlanHolds(M().contentStamp)) {
    st.planned.clear();
    return false;
  }
  const auto it = st.planned.find(e);
  if (it == st.planned.end()) return false;
  EachPlannedMessage(M(), it->second, [this](int number, int severity, const QString& text, std::uint32_t elem) {
    Add(MakeCheckMessage(number, severity, text, model->ElementAt(elem)));
  });
  st.planned.erase(it);
  return true;
}

bool CheckerRun::Lists(const Model::Impl::ServiceState& st, int severity, int* listed) {
  if (severity != kSeverityNotRated && severity > st.modeFirst) return false;
  if (st.modeSecond > 0 && *listed >= st.modeSecond) return false;
  ++*listed;
  return true;
}

void CheckerRun::Add(const ComPtr<ICheckMessage>& msg) {
  // The run lists what the severity filter lets through, up to the message limit, whether it
  // keeps its messages or hands each on; a limit must not hide an error: the run fails when any
  // error was found.
  int severity = kSeverityNotRated;
  msg->GetSeverity(&severity);
  if (severity == kSeverityError) errorFound = true;
  if (!Lists(st, severity, &listed)) return;
  if (take) (*take)(msg.Get());
  else messages.push_back(msg);
}

void CheckerRun::Finish(VARIANT_BOOL* passed) {
  ComPtr<ICheckMessageList> list = take ? nullptr : MakeCheckMessageList(std::move(messages));
  RecordCheckRun(model->impl(), list.Get());
  if (passed) *passed = ::ToVariantBool(!errorFound);
}

HRESULT CheckElementInto(Model& model, IElement* element, const std::function<void(ICheckMessage*)>& take, VARIANT_BOOL* passed) {
  return CheckOneElement(&model, element, &take, passed);
}

void TakePlannedChecks(Model& self, const std::vector<IElement*>& elements,
                       const std::function<void(std::size_t, const PlannedCheckMessage&)>& visit,
                       std::vector<bool>* taken) {
  taken->assign(elements.size(), false);
  Model::Impl& m = self.impl();
  Model::Impl::ServiceState& st = ServiceStateOf(m);
  if (st.planned.empty()) return;
  if (!st.PlanHolds(m.contentStamp)) {
    st.planned.clear();
    return;
  }
  // The plans taken, by element; a plan is taken once, as a check takes it.
  using Findings = std::vector<Model::Impl::ServiceState::RuleFinding>;
  std::vector<const Findings*> plans(elements.size(), nullptr);
  std::vector<std::uint32_t> elems(elements.size(), kNoElem);
  std::unordered_set<std::uint32_t> seen;
  for (std::size_t i = 0; i < elements.size(); ++i) {
    const std::uint32_t e = elements[i] ? self.ElemOf(elements[i]) : kNoElem;
    if (e == kNoElem || !seen.insert(e).second) continue;
    if (const auto it = st.planned.find(e); it != st.planned.end()) {
      plans[i] = &it->second;
      elems[i] = e;
    }
  }
  const Model::Impl& model = m;
  const Model::Impl::ServiceState& state = st;
  com::ForSlices(elements.size(), 8, [&](std::size_t begin, std::size_t end) {
    PlannedCheckMessage message;
    for (std::size_t i = begin; i < end; ++i) {
      if (!plans[i]) continue;
      int listed = 0;
      // The file of a run of messages on one element is looked up once.
      std::uint32_t fileOf = kNoElem;
      EachPlannedMessage(model, *plans[i], [&](int number, int severity, const QString& text, std::uint32_t elem) {
        if (!CheckerRun::Lists(state, severity, &listed)) return;
        message.number = number;
        message.severity = severity;
        message.text = text;
        if (elem != fileOf) {
          fileOf = elem;
          const bool alive = model.Alive(elem);
          message.elementKey = alive ? Model::Impl::KeyText(model.E(elem).key) : QString();
          message.elementKind = alive ? model.E(elem).kind : -1;
          Uuid128 key;
          const std::uint32_t owner = alive && Model::Impl::ParseKey(message.elementKey, &key)
                                          ? model.FindKey(message.elementKind, key)
                                          : kNoElem;
          message.elementFile = owner != kNoElem ? model.s.docs[model.E(owner).doc].path : QString();
        }
        visit(i, message);
      });
    }
  });
  for (std::size_t i = 0; i < elements.size(); ++i) {
    if (!plans[i]) continue;
    (*taken)[i] = true;
    st.planned.erase(elems[i]);
    RecordCheckRun(m, nullptr);
  }
}

void DropCheckCaches(Model& model) {
  model.impl().checkCache.reset();
  if (model.impl().serviceState) model.impl().serviceState->DropDerived();
}

void PlanElementChecks(Model& self, const std::vector<IElement*>& elements) {
  Model::Impl& m = self.impl();
  Model::Impl::ServiceState& st = ServiceStateOf(m);
  st.planned.clear();
  if (!st.consistencyMode) return;
  std::vector<std::uint32_t> elems;
  for (IElement* element : elements) {
    const std::uint32_t e = element ? self.ElemOf(element) : kNoElem;
    if (e == kNoElem) continue;
    const int k = m.E(e).kind;
    if (k == kind::kComponentType || k == kind::kEcuProject) elems.push_back(e);
  }
  if (elems.size() < 2) return;  // nothing to share out
  // First on this thread, in the order the runs one after the other would: the catalogue over
  // every subtree reached that is not checked yet, and the switched rules over every subtree
  // reached that they have not judged (both learn what later checks read: caches, the UUID index).
  const std::vector<std::uint32_t> reached = CheckSubtreesReached(&self, elems);
  {
    CheckerRun judge{&self, st};
    judge.keepOnly = true;
    ServiceRules rules{&self, st};
    st.JudgeUnder(st.maxShortNameLength);
    // The rule on unused port elements reads each component type's whole behaviour: it is worked
    // out ahead for the component types to be judged, on several threads, from the ports looked
    // at here first; the judging below reports what it found in its own order.
    std::unordered_map<std::uint32_t, CheckerRun::Findings> unused;
    if (const auto switches = judge.UnusedSwitches(); switches.first || switches.second) {
      std::vector<std::uint32_t> candidates, types;
      for (std::uint32_t root : reached) {
        if (!CheckerRun::IsApartRoot(m, root) || m.E(root).kind != kind::kComponentType || (m.E(root).flags & kFacet))
          continue;
        const std::uint32_t slot = st.ruleRootSlots.Get(root);
        if (slot == 0 || !st.ruleRoots[slot - 1].judged) candidates.push_back(root);
      }
      // Whether each has runnables and what its ports are, read on several threads; the ports
      // are then noted in the port table in the order the types come, as PortInterfaces notes them.
      const Model::Impl& model = m;
      const ServiceRules& reading = rules;
      std::vector<std::optional<CheckerRun::PortsRead>> read(candidates.size());
      com::ForSlices(candidates.size(), 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
          if (CheckerRun::HasRunnables(model, candidates[i])) read[i] = CheckerRun::ReadPorts(model, reading, candidates[i]);
      });
      std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> ports;
      for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (!read[i]) continue;
        types.push_back(candidates[i]);
        ports.push_back(CheckerRun::PortInterfaces(rules, *read[i]));
        read[i].reset();
      }
      std::vector<CheckerRun::Findings> found(types.size());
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
      Model::Impl::ServiceState::RuleRoot& kept = st.RuleRootOf(root);
      if (kept.judged) continue;
      done.clear();
      judge.JudgeRoot(rules, root, kept, true, done);
    }
  }
  // Then each element's run from what is kept, on several threads, reading only: its catalogue
  // findings subtree by subtree, then what the rules found in the same subtrees. A run whose
  // subtrees are not all apart is left to the check itself.
  using Finding = Model::Impl::ServiceState::RuleFinding;
  std::vector<std::optional<std::vector<Finding>>> runs(elems.size());
  const Model::Impl& model = m;
  const Model::Impl::ServiceState& state = st;
  // Most subtrees a component type reaches (the shared types and interfaces) find nothing, and
  // neither does what they reach: the runs pass over them rather than each walking them again.
  const std::vector<std::uint64_t> quiet = QuietCatalogueRoots(m, reached, [&state, &model](std::uint32_t root) {
    const std::uint32_t slot = state.ruleRootSlots.Get(root);
    return !CheckerRun::IsApartRoot(model, root) || slot == 0 || !state.ruleRoots[slot - 1].judged ||
           !state.ruleRoots[slot - 1].findings.empty();
  });
  com::ForSlices(elems.size(), 2, [&](std::size_t begin, std::size_t end) {
    CatalogueWalk walk;
    for (std::size_t i = begin; i < end; ++i) {
      std::vector<Finding> found;
      if (!CheckedCatalogueFindings(model, elems[i], &walk, &found, &quiet)) continue;
      std::vector<const Model::Impl::ServiceState::RuleRoot*> judged;
      judged.reserve(walk.roots.size());
      for (std::uint32_t root : walk.roots) {
        const std::uint32_t slot = state.ruleRootSlots.Get(root);
        if (!CheckerRun::IsApartRoot(model, root) || slot == 0 || !state.ruleRoots[slot - 1].judged) break;
        judged.push_back(&state.ruleRoots[slot - 1]);
      }
      if (judged.size() != walk.roots.size()) continue;
      for (const Model::Impl::ServiceState::RuleRoot* r : judged) found.insert(found.end(), r->findings.begin(), r->findings.end());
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
  return PortFindingText(m, f, CheckerRun::WhereText(m, f.elem));
}

QString PortFindingText(const Model::Impl& m, const Model::Impl::ServiceState::RuleFinding& f, const QString& where) {
  const QString detail = f.portElement == kNoElem ? m.Name(f.port) : m.Name(f.port) + u'/' + m.Name(f.portElement);
  return CheckerRun::FindingTextAt(f.number, where, detail);
}

ComPtr<IChecker> MakeServiceChecker(ComPtr<Model> model) { return ComPtr<IChecker>(new ServiceChecker(std::move(model))); }

ComPtr<IRuleCheck> MakeServiceRuleCheck(ComPtr<Model> model) {
  return ComPtr<IRuleCheck>(new ServiceRuleCheck(std::move(model)));
}

}  // namespace mr::objsrv
