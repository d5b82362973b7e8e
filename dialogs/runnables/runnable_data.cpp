#include "dialogs/runnables/runnable_data.h"

#include "util/time_units.h"

#include "core/bo/short_names.h"

#include <algorithm>

#include "core/object/data_manager.h"
#include "core/object/workspace_access.h"
#include "dialogs/components/component_strings.h"
#include "dialogs/components/component_type_data.h"
#include "dialogs/framework/dialog_strings.h"
#include "dialogs/framework/element_reads.h"
#include "platform/objsrv/model_names.h"
#include "dialogs/runnables/runnable_strings.h"
#include "platform/model_service/model_service.h"
#include "platform/xml/identifier_rule.h"
#include "util/message_box_runner.h"
#include "core/object/model_service_access.h"

using namespace model_names;
namespace bk = behaviour;

namespace {

using ElementPtr = VDialogData::ElementPtr;

// A reference of the element, none when it leaves it out or the workspace cannot resolve it.
ElementPtr RunnableRefOf(IElement* e, Prop p) { return ReferenceOrNone(e, p, {S_FALSE}); }

int RunnableIntOf(IElement* e, Prop p) {
  QVariant v;
  ThrowIfFailed(e->GetProperty(p, &v));
  return v.isNull() ? -1 : v.toInt();
}

void SetRef(IElement* e, Prop p, IElement* target) { ThrowIfFailed(e->SetReference(p, target)); }

bool SideFits(bk::Side side, int direction) {
  if (side == bk::Side::kAny) return true;
  if (direction == 2) return true;  // a port of both sides
  return side == bk::Side::kProvided ? direction == 0 : direction == 1;
}

// Whether the interface kind is the one the kind asks for (data elements: of sender-receiver
// and NV data interfaces alike).
bool InterfaceFits(int wanted, int interfaceKind) {
  return interfaceKind == wanted || (wanted == 1 && interfaceKind == 5);
}

ComPtr<mr::objsrv::IModelService> ServiceOf(IElement* e) {
  ComPtr<mr::objsrv::IModelService> service;
  ThrowIfFailed(e->GetOwnerModel(&service));
  return service;
}

constexpr int kNameControl = 16214;

// The reference to what a point on a point or event names: a wait point's event, an event's point.
Prop SourceProp(const bk::Kind& k) { return k.modelKind == kind::kWaitPoint ? Prop::WaitTrigger : Prop::EventSource; }

}  // namespace

void GetRunnableBehaviorLookups(IElement* runnable, ComPtr<mr::objsrv::IAccessPointLookup>* accessPoints,
                                ComPtr<mr::objsrv::IEventLookup>* events) {
  if (!runnable || !accessPoints || !events) return;
  // The component type that owns the runnable (its behaviour is the type's).
  ComPtr<IElement> type = runnable;
  while (type && !ComPtr<IElement>(type).As<mr::objsrv::IComponentType>()) {
    ComPtr<IElement> parent;
    ThrowIfFailed(type->GetParent(&parent));
    type = parent;
  }
  if (!type) return;
  ComPtr<mr::objsrv::IElementAccess> access;
  GetElementAccessOfModel(runnable, &access);
  const ComPtr<mr::objsrv::IBehaviourLookups> lookups = access ? access.As<mr::objsrv::IBehaviourLookups>() : nullptr;
  if (!lookups) return;
  ComPtr<mr::objsrv::IAccessPointLookup> found;
  ComPtr<mr::objsrv::IEventLookup> foundEvents;
  ThrowIfFailed(lookups->GetBehaviourLookups(type.Get(), &found, &foundEvents));
  *accessPoints = found;
  if (found) *events = foundEvents;
}

// Every character is tested, the last one too: a pattern's end anchor would take a trailing line
// break.
bool IsCIdentifier(const QString& text) {
  if (text.isEmpty() || (text.front() >= u'0' && text.front() <= u'9')) return false;
  for (const QChar c : text) {
    const char16_t u = c.unicode();
    if (!((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_')) return false;
  }
  return true;
}

QString VBehaviourCandidate::Text() const {
  if (source) return ElementShortName(source.Get());
  if (sourceData) return sourceData->GetName();
  if (elementName.isEmpty()) return portName;
  return portName + QLatin1Char('.') + elementName;
}

std::vector<VBehaviourCandidate> CollectBehaviourCandidates(const bk::Kind& k, IElement* type) {
  std::vector<VBehaviourCandidate> out;
  if (!type) return out;
  VWspReadAccess access;
  if (k.modelKind == kind::kWaitPoint) {
    // A runnable waits for one of the type's events.
    for (int eventKind : bk::EventKinds())
      for (const ComPtr<IElement>& ev : vmodel::Children(type, eventKind)) {
        VBehaviourCandidate c;
        c.source = ev;
        c.elementName = ElementShortName(ev.Get());
        out.push_back(c);
      }
    return out;
  }
  if (k.target == bk::Target::kSource) {
    for (const ComPtr<IElement>& r : vmodel::Children(type, kind::kRunnable))
      for (const ComPtr<IElement>& p : vmodel::Children(r.Get(), k.elementKind)) {
        if (k.sourceSubKind >= 0) {
          const Prop sub = k.elementKind == kind::kServerCallPoint ? Prop::CallKind : Prop::AccessContainer;
          if (RunnableIntOf(p.Get(), sub) != k.sourceSubKind) continue;
        }
        VBehaviourCandidate c;
        c.source = p;
        // A result point names the port and the operation through its call.
        const ElementPtr call = k.elementKind == kind::kAsyncServerCallResultPoint ? RunnableRefOf(p.Get(), Prop::ResultOfCall) : nullptr;
        if (k.elementKind != kind::kInternalTriggeringPoint) {
          c.port = RunnableRefOf(call ? call.Get() : p.Get(), Prop::AccessedPort);
          c.element = RunnableRefOf(call ? call.Get() : p.Get(), Prop::AccessedElement);
        }
        c.portName = ElementShortName(r.Get());
        c.elementName = ElementShortName(p.Get());
        out.push_back(c);
      }
    return out;
  }
  if (k.target == bk::Target::kNone) return out;
  for (const ComPtr<IElement>& port : vmodel::Children(type, kind::kPortPrototype)) {
    if (!SideFits(k.side, RunnableIntOf(port.Get(), Prop::Direction))) continue;
    const ElementPtr iface = RunnableRefOf(port.Get(), Prop::PortInterface);
    if (!iface || !InterfaceFits(k.interfaceKind, RunnableIntOf(iface.Get(), Prop::InterfaceKind))) continue;
    if (k.target == bk::Target::kPortMode) {
      for (const ComPtr<IElement>& group : vmodel::Children(iface.Get(), kind::kModeDeclarationGroupPrototype)) {
        const ElementPtr groupType = RunnableRefOf(group.Get(), Prop::ModeGroup);
        if (!groupType) continue;
        const std::vector<ComPtr<IElement>> modes = vmodel::Children(groupType.Get(), kind::kModeDeclaration);
        for (const ComPtr<IElement>& mode : modes) {
          const QString from = ElementShortName(group.Get()) + QLatin1Char('.') + ElementShortName(mode.Get());
          if (k.activation != 2) {
            out.push_back({port, mode, group, nullptr, nullptr, ElementShortName(port.Get()), from, {}});
            continue;
          }
          // Every ordered pair of the group's modes, a mode with itself too.
          for (const ComPtr<IElement>& to : modes)
            out.push_back({port, mode, group, nullptr, to, ElementShortName(port.Get()),
                           from + QStringLiteral(" -> ") + ElementShortName(to.Get()), {}});
        }
      }
      continue;
    }
    for (const ComPtr<IElement>& element : vmodel::Children(iface.Get(), k.elementKind))
      out.push_back({port, element, nullptr, nullptr, nullptr, ElementShortName(port.Get()), ElementShortName(element.Get()), {}});
  }
  return out;
}

// ---- triggers and access points -----------------------------------------------------------

VBehaviourPointDlgData::VBehaviourPointDlgData(VRunnableDlgData* runnable, const bk::Kind& k,
                                               const VSmartPtr<VDataItem>& item)
    : VDlgDataOf(item, runnable, true), kind_(&k) {
  // An event is the component type's; a point is the runnable's.
  owner_ = nullptr;
  if (runnable) owner_ = k.trigger ? runnable->GetOwner() : runnable->GetElement();
}

VRunnableDlgData* VBehaviourPointDlgData::GetRunnableDlgData() const { return dynamic_cast<VRunnableDlgData*>(GetParent()); }

QString VBehaviourPointDlgData::GetKindCaption() const { return QString::fromLatin1(kind_->text); }

void VBehaviourPointDlgData::SetTarget(const VBehaviourCandidate& target) {
  target_ = target;
  targetChanged_ = true;
  SetModified(true);
}

QString VBehaviourPointDlgData::TargetText() const {
  // A period as the report shows it: the count of its unit ("20usec"), never "2e-05 s".
  if (kind_->code == bk::code::kTiming) return TimeCountText(period.Get());
  if (kind_->modelKind == kind::kWaitPoint)
    return target_.Text() + QStringLiteral(", ") + QString::number(timeout.Get()) + QStringLiteral(" s");
  if (kind_->modelKind == kind::kActivationReason)
    return (reasonSymbol.Get().isEmpty() ? name_ : reasonSymbol.Get()) + QStringLiteral(", bit ") +
           QString::number(bitPosition.Get());
  return target_.Text();
}

namespace {

// Whether the dependency names the mode.
bool NamesMode(const VDisabledModeRow& row, const VBehaviourCandidate& m) {
  VBehaviourCandidate named;
  named.port = row.port.Element();
  named.group = row.group.Element();
  named.element = row.mode.Element();
  return SameDisabledMode(named, m);
}

}  // namespace

bool SameDisabledMode(const VBehaviourCandidate& a, const VBehaviourCandidate& b) {
  return SameElementObject(a.port.Get(), b.port.Get()) && SameElementObject(a.group.Get(), b.group.Get()) &&
         SameElementObject(a.element.Get(), b.element.Get());
}

std::vector<VBehaviourCandidate> VBehaviourPointDlgData::GetDisabledModes() const {
  std::vector<VBehaviourCandidate> modes;
  for (const auto& row : disabledModes_.Get()) {
    if (!row->Shown()) continue;
    VBehaviourCandidate m;
    m.port = row->port.Element();
    m.group = row->group.Element();
    m.element = row->mode.Element();
    m.portName = ElementShortName(m.port.Get());
    m.elementName = ElementShortName(m.group.Get()) + QLatin1Char('.') + ElementShortName(m.element.Get());
    modes.push_back(m);
  }
  return modes;
}

void VBehaviourPointDlgData::SetDisabledModes(const std::vector<VBehaviourCandidate>& modes) {
  if (!kind_->trigger) return;
  bool changed = false;
  for (const auto& row : disabledModes_.Get()) {
    if (row->IsRemoved()) continue;
    const bool named = std::any_of(modes.begin(), modes.end(), [&](const VBehaviourCandidate& m) { return NamesMode(*row, m); });
    if (row->takenOut == !named) continue;
    // A dependency taken out and named again is put back as it was.
    row->takenOut = !named;
    changed = true;
  }
  for (const VBehaviourCandidate& m : modes) {
    if (disabledModes_.Find([&](const VDisabledModeRow& r) { return r.Shown() && NamesMode(r, m); })) continue;
    VDisabledModeRow* row = disabledModes_.AddNew();
    row->port.SetElement(m.port.Get());
    row->group.SetElement(m.group.Get());
    row->mode.SetElement(m.element.Get());
    changed = true;
  }
  if (changed) SetModified(true);
}

bool VBehaviourPointDlgData::Load(bool complete) {
  VWspReadAccess access;
  VDialogData::Load(complete);
  targetChanged_ = false;
  disabledModes_.BeginLoad();
  if (!HasElement()) return true;
  IElement* e = GetElement().Get();
  LoadFields(e);
  if (kind_->trigger) disabledModes_.Load(e);
  target_ = {};
  switch (kind_->target) {
    case bk::Target::kNone: break;
    case bk::Target::kSource:
      target_.source = RunnableRefOf(e, SourceProp(*kind_));
      break;
    case bk::Target::kPortMode:
      target_.group = RunnableRefOf(e, Prop::ModeGroup);
      [[fallthrough]];
    case bk::Target::kPortElement:
      target_.port = RunnableRefOf(e, Prop::AccessedPort);
      target_.element = RunnableRefOf(e, Prop::AccessedElement);
      target_.portName = ElementShortName(target_.port.Get());
      target_.elementName = ElementShortName(target_.element.Get());
      if (target_.group) target_.elementName = ElementShortName(target_.group.Get()) + QLatin1Char('.') + target_.elementName;
      if (kind_->activation == 2) {
        target_.toMode = RunnableRefOf(e, Prop::TransitionMode);
        target_.elementName += QStringLiteral(" -> ") + ElementShortName(target_.toMode.Get());
      }
      break;
  }
  return true;
}

bool VBehaviourPointDlgData::Store(bool) {
  VRunnableDlgData* runnable = GetRunnableDlgData();
  if (!runnable || !runnable->HasElement()) return false;
  // One that went as a use of what another delete took away has nothing left to write.
  if (HasElement() && IsGone(GetElement().Get())) return true;
  if (IsReadOnly()) return true;
  const bool created = !HasElement();
  if (created) {
    owner_ = kind_->trigger ? runnable->GetOwner() : runnable->GetElement();
    if (!owner_ || (name_.isEmpty() && bk::IsNamed(*kind_))) return false;
    ElementPtr made;
    ThrowIfFailed(owner_->CreateChild(kind_->modelKind, bk::IsNamed(*kind_) ? name_ : QString(), kind_->subKind, &made));
    if (!made) return false;
    SetElement(made);
    ThrowIfFailed(made->GetKey(&key_));
    if (kind_->trigger) SetRef(made.Get(), Prop::Runnable, runnable->GetElement().Get());
    if (kind_->activation >= 0) ThrowIfFailed(made->SetProperty(Prop::ModeActivation, kind_->activation));
    // The generated code names a reason by its symbol: a new one writes it.
    if (kind_->modelKind == kind::kActivationReason && reasonSymbol.Get().isEmpty()) reasonSymbol = name_;
    for (VBoundField* f : BoundFields()) f->ForgetLoad();
    // The runnable takes the result of a new asynchronous call at a point of its own, which the
    // event on the call's return names.
    if (kind_->code == bk::code::kAsyncCall) {
      QString resultName;
      ThrowIfFailed(ServiceOf(owner_.Get())
                        ->ProposeName(kind::kAsyncServerCallResultPoint, name_ + QStringLiteral("_Result"), owner_.Get(), 0,
                                      &resultName));
      ElementPtr result;
      if (!resultName.isEmpty())
        ThrowIfFailed(owner_->CreateChild(kind::kAsyncServerCallResultPoint, resultName, -1, &result));
      if (result) SetRef(result.Get(), Prop::ResultOfCall, made.Get());
    }
  }
  IElement* e = GetElement().Get();
  if (created || targetChanged_) {
    switch (kind_->target) {
      case bk::Target::kNone: break;
      case bk::Target::kSource:
        // A source made in the same store has its element by now.
        if (!target_.source && target_.sourceData && target_.sourceData->HasElement())
          target_.source = target_.sourceData->GetElement();
        if (target_.source) SetRef(e, SourceProp(*kind_), target_.source.Get());
        break;
      case bk::Target::kPortMode:
        if (target_.port) SetRef(e, Prop::AccessedPort, target_.port.Get());
        if (target_.group) SetRef(e, Prop::ModeGroup, target_.group.Get());
        if (target_.element) SetRef(e, Prop::AccessedElement, target_.element.Get());
        if (kind_->activation == 2 && target_.toMode) {
          // The mode entered: a second reference into the same port and group.
          if (target_.port) SetRef(e, Prop::TransitionPort, target_.port.Get());
          if (target_.group) SetRef(e, Prop::TransitionModeGroup, target_.group.Get());
          SetRef(e, Prop::TransitionMode, target_.toMode.Get());
        }
        break;
      case bk::Target::kPortElement:
        if (target_.port) SetRef(e, Prop::AccessedPort, target_.port.Get());
        if (target_.element) SetRef(e, Prop::AccessedElement, target_.element.Get());
        break;
    }
    targetChanged_ = false;
  }
  // Only the dependencies taken out or added change.
  if (kind_->trigger) disabledModes_.Store(e);
  VDialogData::Store(false);
  StoreFields(e);
  return true;
}

int VBehaviourPointDlgData::Validate() {
  if (bk::IsNamed(*kind_))
    if (const int r = CheckShortName(name_, kNameControl); r != -1) return r;
  if (kind_->trigger && !GetRunnableDlgData()) {
    ShowErrorMessage(runnable_text::kNoRunnable, {GetKindCaption(), name_});
    return kNameControl;
  }
  if (kind_->code == bk::code::kTiming && !(period.Get() > 0)) {
    ShowErrorMessage(runnable_text::kPeriodRule, {});
    return runnable_ctl::kPeriodEdit;
  }
  if (kind_->modelKind == kind::kActivationReason && !reasonSymbol.Get().isEmpty() && !IsCIdentifier(reasonSymbol.Get())) {
    ShowErrorMessage(runnable_text::kSymbolRule, {reasonSymbol.Get()});
    return runnable_ctl::kReasonSymbolEdit;
  }
  if ((kind_->modelKind == kind::kServerCallPoint || kind_->modelKind == kind::kWaitPoint) && timeout.Get() < 0) {
    ShowErrorMessage(runnable_text::kTimeoutRule, {});
    return runnable_ctl::kTimeoutEdit;
  }
  // A new internal triggering point is queued or standard; a stored one keeps what it has.
  if (kind_->code == bk::code::kInternalTriggering && !HasElement() && implementationPolicy.Get() != 4 &&
      implementationPolicy.Get() != 5) {
    ShowErrorMessage(runnable_text::kPolicyRule, {});
    return runnable_ctl::kPolicyCombo;
  }
  if (kind_->target == bk::Target::kSource && !target_.source && !target_.sourceData) {
    ShowErrorMessage(runnable_text::kTargetMissing, {GetKindCaption(), name_});
    return kNameControl;
  }
  if ((kind_->target == bk::Target::kPortElement || kind_->target == bk::Target::kPortMode) &&
      !(target_.port && target_.element && (kind_->activation != 2 || target_.toMode))) {
    ShowErrorMessage(runnable_text::kTargetMissing, {GetKindCaption(), name_});
    return kNameControl;
  }
  return ValidateFields();
}

// ---- runnables -----------------------------------------------------------------------------

VRunnableDlgData::VRunnableDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item)
    : VDlgDataOf(item, parent, true) {
  SetUpLists();
}

// The copy has copies of the points, which belong to it, and an order of removal of its own.
VRunnableDlgData::VRunnableDlgData(const VRunnableDlgData& other)
    : VDlgDataOf(other),
      symbol(other.symbol),
      concurrent(other.concurrent),
      minimumStartInterval(other.minimumStartInterval),
      triggers_(other.triggers_),
      points_(other.points_),
      removed_(other.removed_),
      pendingUses_(other.pendingUses_),
      usages_(other.usages_) {
  SetUpLists();
  triggers_.CloneChildren();
  points_.CloneChildren();
}

void VRunnableDlgData::SetUpLists() {
  // A trigger or point of a kind the behaviour kinds do not know is not listed.
  const PointList::Reader read = [](VRunnableDlgData* owner, IElement* e, bool) -> VSmartPtr<VBehaviourPointDlgData> {
    const bk::Kind* k = bk::KindOfElement(e);
    if (!k) return nullptr;
    VSmartPtr<VBehaviourPointDlgData> p(new VBehaviourPointDlgData(owner, *k, VDataManager::WrapObject(e)));
    p->Load(false);
    return p;
  };
  triggers_.RemembersRemovedIn(&removed_).SetReader(read).ReadsFrom([](VRunnableDlgData* owner, IElement* runnable) {
    return child_store::ChildrenNaming(owner->owner_.Get(), bk::EventKinds(), Prop::Runnable, runnable);
  });
  std::vector<int> pointKinds;
  for (const bk::PointKind& pk : bk::PointKinds()) pointKinds.push_back(pk.modelKind);
  points_.RemembersRemovedIn(&removed_).SetReader(read).ReadsKinds(std::move(pointKinds));
}

bool VRunnableDlgData::LoadOwn(bool) {
  triggers_.Clear();
  points_.Clear();
  pendingUses_ = {};
  if (!HasElement()) {
    // A new runnable: no symbol of its own yet (it takes its name), runs once at a time, no
    // least start interval.
    symbol.LoadValue(QString());
    concurrent.LoadValue(false);
    minimumStartInterval.LoadValue(0.0);
    return true;
  }
  IElement* r = GetElement().Get();
  LoadFields(r);
  triggers_.Load(this, r, !IsReadOnly());
  points_.Load(this, r, !IsReadOnly());
  return true;
}

void VRunnableDlgData::LoadUsages() {
  usages_.clear();
  VComponentTypeDlgData* parent = GetParentComponentTypeDlgData();
  if (!parent) return;
  VWspReadAccess access;
  auto add = [&](VDialogData* target) {
    int value = 0;
    if (HasElement() && target->HasElement())
      ThrowIfFailed(ServiceOf(GetElement().Get())->GetRunnableUsage(GetElement().Get(), target->GetElement().Get(), &value));
    usages_.push_back({VSmartPtr<VDialogData>(target), value, value});
  };
  for (const auto& a : parent->GetExclusiveAreas()) add(a.Get());
  for (const auto& v : parent->GetInterRunnableVariables()) add(v.Get());
}

int VRunnableDlgData::GetUsage(const VDialogData* target) const {
  for (const VRunnableUsage& u : usages_)
    if (u.target.Get() == target) return u.value;
  return 0;
}

void VRunnableDlgData::SetUsage(VDialogData* target, int value) {
  if (!target) return;
  for (VRunnableUsage& u : usages_)
    if (u.target.Get() == target) {
      if (u.value != value) SetModified(true);
      u.value = value;
      return;
    }
  usages_.push_back({VSmartPtr<VDialogData>(target), 0, value});
  if (value != 0) SetModified(true);
}

void VRunnableDlgData::StoreUsages(const VDialogData* only) {
  if (!HasElement() || IsReadOnly()) return;
  for (VRunnableUsage& u : usages_) {
    if ((only && u.target.Get() != only) || u.value == u.loaded || !u.target->HasElement()) continue;
    ThrowIfFailed(ServiceOf(GetElement().Get())->SetRunnableUsage(GetElement().Get(), u.target->GetElement().Get(), u.value));
    u.loaded = u.value;
  }
}

QString VRunnableDlgData::UniqueName(const QString& base, const QStringList& names) {
  QString name = base;
  for (int i = 2; names.contains(name, Qt::CaseInsensitive); ++i) name = base + QStringLiteral("_%1").arg(i);
  return name;
}

QStringList VRunnableDlgData::TakenNames(bool trigger) const {
  QStringList names;
  VWspReadAccess access;
  if (trigger) {
    if (owner_)
      for (int eventKind : bk::EventKinds())
        for (const ComPtr<IElement>& ev : vmodel::Children(owner_.Get(), eventKind)) names << ElementShortName(ev.Get());
    if (VComponentTypeDlgData* parent = GetParentComponentTypeDlgData())
      for (const auto& r : parent->GetRunnables())
        for (const auto& t : r->GetTriggers()) names << t->GetName();
    for (const auto& t : triggers_.Get()) names << t->GetName();
  } else {
    const auto takenOut = [&](IElement* p) {
      return std::any_of(removed_.begin(), removed_.end(), [&](const ElementPtr& gone) { return SameElementObject(gone.Get(), p); });
    };
    if (HasElement())
      for (const bk::PointKind& pk : bk::PointKinds())
        for (const ComPtr<IElement>& p : vmodel::Children(GetElement().Get(), pk.modelKind))
          if (!takenOut(p.Get())) names << ElementShortName(p.Get());
    for (const auto& p : points_.Get()) names << p->GetName();
  }
  return names;
}

QString VRunnableDlgData::ProposedName(const bk::Kind& k, const VBehaviourCandidate& target) const {
  // The events and calls that have a name pattern of their own: the runnable, the port and what
  // of it they name.
  const QString element = QString(target.elementName).replace(QStringLiteral(" -> "), QStringLiteral("_")).replace(u'.', u'_');
  QString named;
  switch (k.code) {
    case bk::code::kTiming: {
      QStringList timing;
      for (const auto& t : triggers_.Get())
        if (t->GetBehaviourKind().code == bk::code::kTiming && !t->GetName().isEmpty()) timing << t->GetName();
      named = default_name::TimingEventOf(name_, timing);
      break;
    }
    case bk::code::kInit: named = default_name::InitEventOf(name_); break;
    case bk::code::kDataReceived: named = default_name::Joined(default_name::kDataReceived, {name_, target.portName, element}); break;
    case bk::code::kDataReceiveError:
      named = default_name::Joined(default_name::kDataReceiveError, {name_, target.portName, element});
      break;
    case bk::code::kOperationInvoked:
      named = default_name::Joined(default_name::kOperationInvoked, {name_, target.portName, element});
      break;
    case bk::code::kExternalTrigger:
      named = default_name::Joined(default_name::kExternalTrigger, {name_, target.portName, element});
      break;
    case bk::code::kSyncCall: named = default_name::Joined(default_name::kSyncServerCall, {target.portName, element}); break;
    case bk::code::kAsyncCall: named = default_name::Joined(default_name::kAsyncServerCall, {target.portName, element}); break;
    default: break;
  }
  if (!named.isEmpty()) {
    mr::xml::FitIdentifierToRelease(named, mr::xml::IdentifierRules().front().releases);
    return named;
  }
  QString base = QString::fromLatin1(k.prefix) + QLatin1Char('_');
  if (k.trigger) base += name_;
  if (k.target == bk::Target::kSource && (target.source || target.sourceData))
    base += (k.trigger ? QStringLiteral("_") : QString()) + target.Text();
  if (k.target == bk::Target::kPortElement || k.target == bk::Target::kPortMode)
    base += (k.trigger ? QStringLiteral("_") : QString()) + target.portName + QLatin1Char('_') +
            QString(target.elementName).replace(QStringLiteral(" -> "), QStringLiteral("_")).replace(QLatin1Char('.'), QLatin1Char('_'));
  if (!k.trigger && k.target == bk::Target::kNone) base += name_;
  // A part left empty joins as "__", which the releases 4.0 and 4.1 refuse: the proposal is
  // made valid in every release the file may be in (a name the user types is left alone).
  mr::xml::FitIdentifierToRelease(base, mr::xml::IdentifierRules().front().releases);
  return base;
}

void VRunnableDlgData::ProposeNamesAnew() {
  // Triggers and points added before the runnable had its name (a copy is named after its
  // points are made) take the names the runnable's name gives them, in the order they came.
  const auto anew = [](const VBehaviourPointDlgData* p) {
    return p->nameProposed && !p->HasElement() && bk::IsNamed(p->GetBehaviourKind());
  };
  for (PointList* list : {&triggers_, &points_})
    for (const auto& p : list->Get())
      if (anew(p.Get())) p->SetName(QString());
  for (PointList* list : {&triggers_, &points_})
    for (const auto& p : list->Get()) {
      if (!anew(p.Get())) continue;
      const bk::Kind& k = p->GetBehaviourKind();
      p->SetName(UniqueName(ProposedName(k, p->GetTarget()), TakenNames(k.trigger)));
    }
}

std::vector<VBehaviourPointDlgData*> VRunnableDlgData::GetPoints(bk::List list) const {
  std::vector<VBehaviourPointDlgData*> out;
  for (const auto& p : (list == bk::List::kTriggers ? triggers_ : points_).Get())
    if (bk::ListOf(p->GetBehaviourKind()) == list) out.push_back(p.Get());
  return out;
}

bool VRunnableDlgData::HasBehaviourPoint(const bk::Kind& k, const VBehaviourCandidate& c) const {
  for (const auto& p : (k.trigger ? triggers_ : points_).Get()) {
    const VBehaviourCandidate& t = p->GetTarget();
    if (p->GetBehaviourKind().code == k.code && SameElementObject(t.port.Get(), c.port.Get()) &&
        SameElementObject(t.element.Get(), c.element.Get()) && SameElementObject(t.source.Get(), c.source.Get()) &&
        SameElementObject(t.toMode.Get(), c.toMode.Get()))
      return true;
  }
  return false;
}

VBehaviourPointDlgData* VRunnableDlgData::AddBehaviourPoint(const bk::Kind& k, const VBehaviourCandidate& target,
                                                            const QString& given) {
  VSmartPtr<VBehaviourPointDlgData> p(new VBehaviourPointDlgData(this, k, nullptr));
  const QString base = given.isEmpty() ? ProposedName(k, target) : given;
  p->Load(false);
  if (k.modelKind == kind::kActivationReason) {
    // The first bit none of the runnable's reasons has.
    int bit = 0;
    for (bool taken = true; taken; bit += taken ? 1 : 0) {
      taken = false;
      for (VBehaviourPointDlgData* r : GetPoints(bk::List::kActivationReasons))
        if (r->bitPosition.Get() == bit) taken = true;
    }
    p->bitPosition.Set(bit);
  }
  if (bk::IsNamed(k)) p->SetName(UniqueName(base, TakenNames(k.trigger)));
  p->nameProposed = given.isEmpty();
  p->SetTarget(target);
  p->SetModified(true);
  (k.trigger ? triggers_ : points_).Add(VSmartPtr<VDialogData>(p.Get()));
  SetModified(true);
  return p.Get();
}

void VRunnableDlgData::RemoveBehaviourPoint(VBehaviourPointDlgData* point) {
  for (PointList* list : {&triggers_, &points_}) {
    if (list->IndexOf(point) < 0) continue;
    list->Remove(point);
    SetModified(true);
    return;
  }
}

VBehaviourPointDlgData* VRunnableDlgData::PointOf(IElement* e) const {
  for (const PointList* list : {&triggers_, &points_})
    for (const auto& p : list->Get())
      if (p->HasElement() && SameElementObject(p->GetElement().Get(), e)) return p.Get();
  return nullptr;
}

bool VRunnableDlgData::TakeOutBehaviourPoint(VBehaviourPointDlgData* point) {
  if (!point) return false;
  if (!point->HasElement()) {
    RemoveBehaviourPoint(point);
    return true;
  }
  // What is taken out already, here or by an earlier question, is not named again.
  const auto taken = [&](IElement* r) {
    return std::any_of(removed_.begin(), removed_.end(), [&](const ElementPtr& gone) { return SameElementObject(gone.Get(), r); }) ||
           std::any_of(pendingUses_.deleted.begin(), pendingUses_.deleted.end(),
                       [&](const ElementPtr& gone) { return SameElementObject(gone.Get(), r); });
  };
  VDeleteUses uses = UsesOfDelete(point->GetElement().Get(), taken);
  if (!uses.Empty() && !ConfirmDeleteOfReferenced(point->GetElement().Get(), uses)) return false;
  // A trigger or point that one of the type's runnables lists goes out of that list, so that no
  // store writes it again; the uses that are not this runnable's own go when this runnable stores
  // (whether or not the others' store follows), in the same change set as the point.
  std::vector<VRunnableDlgData*> runnables{this};
  if (VComponentTypeDlgData* parent = GetParentComponentTypeDlgData())
    for (const auto& r : parent->GetRunnables())
      if (r.Get() != this) runnables.push_back(r.Get());
  for (const ElementPtr& d : uses.deleted) {
    bool listed = false;
    for (VRunnableDlgData* r : runnables)
      if (VBehaviourPointDlgData* p = r->PointOf(d.Get()); p && p != point) {
        r->RemoveBehaviourPoint(p);
        listed = r == this;
        break;
      }
    if (!listed) pendingUses_.deleted.push_back(d);
  }
  for (const VUseCut& c : uses.cut) pendingUses_.cut.push_back(c);
  RemoveBehaviourPoint(point);
  return true;
}

bool VRunnableDlgData::Store(bool) {
  ListInParent();
  const bool created = !HasElement();
  if (created) {
    ProposeNamesAnew();
    if (!CreateInOwner(kind::kRunnable, -1)) return false;
    // The generated code names the entry point by the symbol: a new runnable writes it.
    if (symbol.Get().isEmpty()) symbol = name_;
    for (VBoundField* f : BoundFields()) f->ForgetLoad();
  } else if (!symbol.IsDirty() && !IsReadOnly()) {
    // A symbol that is the runnable's name and that the user left as it was follows a rename, so
    // that the entry point keeps the runnable's name.
    const QString stored = ElementShortName(GetElement().Get());
    if (symbol.Get() == stored && name_ != stored && !name_.isEmpty()) symbol = name_;
  }
  VDialogData::Store(false);
  if (IsReadOnly()) return true;
  IElement* r = GetElement().Get();
  StoreFields(r);
  // The uses of what was taken out that no list here holds go first, then what both lists took
  // out, in the order it was taken out.
  RemoveUses(pendingUses_);
  pendingUses_ = {};
  triggers_.DeleteRemembered();
  // The points first: the events on a point name it; the wait points last, since they name the
  // events.
  const auto waits = [](const auto& p) { return p->GetBehaviourKind().modelKind == kind::kWaitPoint; };
  for (const auto& p : std::vector(points_.Get()))
    if (!waits(p)) p->Store(false);
  for (const auto& t : std::vector(triggers_.Get())) t->Store(false);
  for (const auto& p : std::vector(points_.Get()))
    if (waits(p)) p->Store(false);
  StoreUsages();
  return true;
}

int VRunnableDlgData::Validate() {
  if (const int r = CheckNameInParent<&VComponentTypeDlgData::GetRunnables>(kind::kRunnable, kNameControl); r != -1) return r;
  if (!symbol.Get().isEmpty() && !IsCIdentifier(symbol.Get())) {
    ShowErrorMessage(runnable_text::kSymbolRule, {symbol.Get()});
    return runnable_ctl::kSymbolEdit;
  }
  if (minimumStartInterval.Get() < 0) {
    ShowErrorMessage(runnable_text::kStartIntervalRule, {});
    return runnable_ctl::kMinimumStartEdit;
  }
  for (const PointList* list : {&points_, &triggers_})
    for (const auto& p : list->Get())
      if (const int r = p->Validate(); r != -1) return r;
  if (const int r = ValidateFields(); r != -1) return r;
  return VDialogData::Validate();
}

// ---- exclusive areas --------------------------------------------------------------------------

VExclusiveAreaDlgData::VExclusiveAreaDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item)
    : VDlgDataOf(item, parent, true) {}

bool VExclusiveAreaDlgData::Store(bool) {
  VComponentTypeDlgData* parent = ListInParent();
  if (!HasElement() && !CreateInOwner(kind::kExclusiveArea, -1)) return false;
  VDialogData::Store(false);
  if (parent)
    for (const auto& r : parent->GetRunnables()) r->StoreUsages(this);
  return true;
}

int VExclusiveAreaDlgData::Validate() {
  if (const int r = CheckNameInParent<&VComponentTypeDlgData::GetExclusiveAreas>(kind::kExclusiveArea, kNameControl); r != -1)
    return r;
  return VDialogData::Validate();
}

// ---- inter-runnable variables -------------------------------------------------------------

namespace {
constexpr VEnumEntry kCommunicationValues[] = {{0, nullptr, "Explicit"}, {1, nullptr, "Implicit"}};
}

VInterRunnableVarDlgData::VInterRunnableVarDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item)
    : VDlgDataOf(parent, item),
      communication(runnable_ctl::kCommunicationRadios[0], kSettingField, kCommunicationValues, 0) {
  communication.ShowAsRadios(runnable_ctl::kCommunicationRadios);
}

bool VInterRunnableVarDlgData::LoadOwn(bool) {
  if (!HasElement()) {
    communication.LoadValue(0);
    SetInitValueKind(init_value_kind::kNone);
    return true;
  }
  communication.LoadValue(RunnableIntOf(GetElement().Get(), Prop::VariableCommunication) == 1 ? 1 : 0);
  return LoadTypedValues(GetElement().Get(), true);
}

bool VInterRunnableVarDlgData::CommunicationOpen() const {
  if (!IsMadeByNew() || !HasElement() || IsReadOnly()) return false;
  ComPtr<mr::objsrv::ICollection> referrers;
  int n = 0;
  if (FAILED(GetElement()->GetAllReferrers(&referrers)) || !referrers || FAILED(referrers->GetCount(&n))) {
    mr::com::ClearErrorInfo();
    return false;
  }
  return n == 0;
}

bool VInterRunnableVarDlgData::Store(bool) {
  bool created = !HasElement();
  if (!created && !IsReadOnly() &&
      (RunnableIntOf(GetElement().Get(), Prop::VariableCommunication) == 1 ? 1 : 0) != communication.Get()) {
    // The kind of communication is the element's container: the variable is made anew there.
    if (!CommunicationOpen()) return false;
    ThrowIfFailed(GetElement()->Delete());
    SetElement(nullptr);
    created = true;
  }
  if (created) {
    // Sub-kind 1 is an implicit variable, 0 an explicit one.
    if (!CreateInOwner(kind::kInterRunnableVariable, communication.Get())) return false;
    calibrationAccess_.ForgetLoad();
  }
  VDialogData::Store(false);
  if (IsReadOnly()) return true;
  StoreTypedValues(GetElement().Get(), true);
  communication.LoadValue(communication.Get());
  if (VComponentTypeDlgData* parent = GetParentComponentTypeDlgData())
    for (const auto& r : parent->GetRunnables()) r->StoreUsages(this);
  return true;
}

int VInterRunnableVarDlgData::Validate() {
  if (const int r = CheckNameInParent<&VComponentTypeDlgData::GetInterRunnableVariables>(kind::kInterRunnableVariable,
                                                                                         kNameControl);
      r != -1)
    return r;
  if (const int r = DeferredRefusal(); r != -1) return r;
  return VDialogData::Validate();
}

int VInterRunnableVarDlgData::RefusalOnLeaving() {
  // The generated code declares a variable by its type: a new or edited one has one (also one
  // the table's "New" stored before the user saw it).
  if (!IsReadOnly() && (!HasElement() || IsModified() || IsMadeByNew()) && !GetDataType()) {
    ShowErrorMessage(runnable_text::kVariableUntyped, {name_});
    return runnable_ctl::kDataTypeEdit;
  }
  return -1;
}

bool VInterRunnableVarDlgData::IsControlReadOnly(int pageIndex, int controlId) const {
  // A stored variable keeps its communication: the other kind is another element.
  for (int id : runnable_ctl::kCommunicationRadios)
    if (controlId == id) return IsReadOnly() || (HasElement() && !CommunicationOpen());
  return VTypedElementDlgData::IsControlReadOnly(pageIndex, controlId);
}
