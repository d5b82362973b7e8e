#pragma once
// The dialog data of a component type's behaviour: its runnables (symbol, concurrency, least
// start interval, the triggers that start them, their access points and how they use the type's
// exclusive areas and inter-runnable variables), its exclusive areas and its inter-runnable
// variables. Each is a child of the component type's dialog data and reaches the model through
// its Store; the triggers and access points are children of their runnable's data.
#include <vector>

#include "dialogs/framework/child_list_field.h"
#include "dialogs/components/element_data.h"
#include "dialogs/framework/dialog_data.h"
#include "dialogs/framework/dialog_fields.h"
#include "dialogs/framework/row_list_field.h"
#include "dialogs/runnables/behaviour_kinds.h"
#include "dialogs/runnables/runnable_strings.h"
#include "platform/model_service/model_service.h"

class VComponentTypeDlgData;
class VRunnableDlgData;

// The controls the fields are bound to.
namespace runnable_ctl {
inline constexpr int kNameEdit = 16214;
inline constexpr int kSymbolEdit = 10071;
inline constexpr int kConcurrentCheck = 10072;
inline constexpr int kMinimumStartEdit = 10073;
inline constexpr int kPeriodEdit = 10081;      // the timer definition's period
inline constexpr int kPeriodUnitCombo = 10082;  // and its unit
inline constexpr int kTimeoutEdit = 10083;      // a server call point's timeout
inline constexpr int kCommunicationRadios[] = {8747, 8748};  // "Explicit", "Implicit"
inline constexpr int kDataTypeEdit = 8749;                   // an inter-runnable variable's data type
inline constexpr int kPolicyCombo = 10085;      // an internal triggering point's implementation policy
inline constexpr int kReasonSymbolEdit = 10087, kBitPositionEdit = 10088;  // an activation reason's
}  // namespace runnable_ctl

// An internal triggering point's implementation policies, in the order of its combo; a new point
// is "Standard" (5), and only "Queued" and "Standard" are taken for one.
inline constexpr VEnumEntry kTriggeringPointPolicies[] = {
    {0, nullptr, "None"},  {1, "CONST", "Const"},   {2, "FIXED", "Fixed"},
    {3, "MEASUREMENT-POINT", "MPoint"}, {4, "QUEUED", "Queued"}, {5, "STANDARD", "Standard"},
};

// A (port, element) pair of the component type that a trigger or an access point of a kind may
// name, with the names shown; for a mode switch event the element is a mode and group its mode
// group prototype (on a transition the mode left, toMode the mode entered); for an event on a
// point, source is the point (and port and element are the point's).
struct VBehaviourCandidate {
  VDialogData::ElementPtr port, element, group, source, toMode;
  QString portName, elementName;
  // The source as a trigger or point of a runnable's data when it is not stored yet: the store
  // of the runnable writes it first (points, then events, then wait points) and names it then.
  VSmartPtr<VDialogData> sourceData;
  // "Port.Element" (or the point's name for a source).
  QString Text() const;
};

// Whether the two name the same mode of the same port (port, group and mode each the same).
bool SameDisabledMode(const VBehaviourCandidate& a, const VBehaviourCandidate& b);

// Whether the text is a C identifier: what the generated code names a runnable's entry point or
// an activation reason by.
bool IsCIdentifier(const QString& text);

// The access-point and event lookups of the behaviour of the runnable's component type, from the
// model service's element access; both left as they were when the runnable has no component
// type or the service no element access, the event lookup only set with the access-point one.
// A model failure other than a missing interface raises the COM error.
void GetRunnableBehaviorLookups(mr::objsrv::IElement* runnable, mr::com::ComPtr<mr::objsrv::IAccessPointLookup>* accessPoints,
                                mr::com::ComPtr<mr::objsrv::IEventLookup>* events);

// The candidates of a kind over the ports of a component type (its stored ports; the element
// lists of their interfaces) or over the points of its runnables (events on a point).
std::vector<VBehaviourCandidate> CollectBehaviourCandidates(const behaviour::Kind& kind, mr::objsrv::IElement* componentType);

// One of a trigger's disabled modes: a dependency below the event that names the port, the mode
// group prototype of the port's interface and the mode. A dependency taken out is deleted by the
// store unless it is put back before.
struct VDisabledModeRow : VFieldRow {
  VRefField port{-1, mr::objsrv::Prop::AccessedPort, -1};
  VRefField group{-1, mr::objsrv::Prop::ModeGroup, -1};
  VRefField mode{-1, mr::objsrv::Prop::AccessedElement, -1};
  bool takenOut = false;
  std::vector<VBoundField*> Cells() override { return {&port, &group, &mode}; }
  bool Kept() const override { return !takenOut && VFieldRow::Kept(); }
  bool Shown() const override { return !takenOut && VFieldRow::Shown(); }
};

// One trigger or access point of a runnable: its kind, what it names and, for a timing event,
// its period (for a server call point, its timeout).
class VBehaviourPointDlgData : public VDlgDataOf<VBehaviourPointDlgData> {
 public:
  VBehaviourPointDlgData(VRunnableDlgData* runnable, const behaviour::Kind& kind, const VSmartPtr<VDataItem>& item);
  bool Load(bool complete = true) override;
  // Makes the element when new (an event of the type naming the runnable, or a point of the
  // runnable), then writes what changed.
  bool Store(bool complete = true) override;
  int Validate() override;
  QString GetKindCaption() const override;
  std::vector<VBoundField*> BoundFields() override {
    if (kind_->code == behaviour::code::kTiming) return {&period};
    if (kind_->modelKind == mr::objsrv::kind::kServerCallPoint || kind_->modelKind == mr::objsrv::kind::kWaitPoint)
      return {&timeout};
    if (kind_->modelKind == mr::objsrv::kind::kActivationReason) return {&reasonSymbol, &bitPosition};
    if (kind_->code == behaviour::code::kInternalTriggering) return {&implementationPolicy};
    return {};
  }

  const behaviour::Kind& GetBehaviourKind() const { return *kind_; }
  VRunnableDlgData* GetRunnableDlgData() const;
  const VBehaviourCandidate& GetTarget() const { return target_; }
  void SetTarget(const VBehaviourCandidate& target);
  // The text of what it names ("RpSpeed.Speed", "0.02 s", ...).
  QString TargetText() const;
  // A trigger's disabled modes: the (port, mode) pairs in which its event starts no runnable
  // (port, group and mode of each, in the order of its dependencies; none for an access point).
  std::vector<VBehaviourCandidate> GetDisabledModes() const;
  // Makes the modes the trigger's disabled modes: a dependency on a mode the list names stays as
  // it is (each of them, when the file names a mode twice), one on a mode it does not name is taken
  // out, and a mode no dependency names gets a new one, after the others.
  void SetDisabledModes(const std::vector<VBehaviourCandidate>& modes);

  // A timing event's period and a server call point's timeout, in seconds.
  VNumberField period{runnable_ctl::kPeriodEdit, mr::objsrv::Prop::Period, 0.0, 1e-12};
  VNumberField timeout{runnable_ctl::kTimeoutEdit, mr::objsrv::Prop::Timeout, 0.0, 1e-12};
  VEnumField implementationPolicy{runnable_ctl::kPolicyCombo, mr::objsrv::Prop::SwImplPolicy, kTriggeringPointPolicies, 5};
  // An activation reason's symbol in the generated code (its name when empty) and its bit.
  VTextField reasonSymbol{runnable_ctl::kReasonSymbolEdit, mr::objsrv::Prop::Symbol};
  VIntField bitPosition{runnable_ctl::kBitPositionEdit, mr::objsrv::Prop::BitPosition, 0, 0};
  // The name was proposed (not given by the caller or the user).
  bool nameProposed = false;

 private:
  const behaviour::Kind* kind_;
  VBehaviourCandidate target_;
  bool targetChanged_ = false;
  VRowListField<VDisabledModeRow> disabledModes_{mr::objsrv::kind::kModeDisablingDependency};
};

// How a runnable uses an exclusive area (0 none, 1 can enter, 2 runs inside) or an
// inter-runnable variable (0 none, 1 read, 2 write, 3 both): the target is the area's or the
// variable's dialog data in the same component type's data.
struct VRunnableUsage {
  VSmartPtr<VDialogData> target;
  int loaded = 0;
  int value = 0;
};

class VRunnableDlgData : public VDlgDataOf<VRunnableDlgData, VComponentChildDlgData, runnable_text::kRunnableCaption> {
 public:
  VRunnableDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item);
  VRunnableDlgData(const VRunnableDlgData& other);
  // Not assigned: the lists hold the address of this data's own order of removal (copy it).
  VRunnableDlgData& operator=(const VRunnableDlgData&) = delete;
  // When owned and not yet among the owner's runnables it adds itself there; then writes the
  // runnable (making it when new), its removed, changed and new points and triggers, and its uses.
  bool Store(bool complete = true) override;
  int Validate() override;
  std::vector<VBoundField*> BoundFields() override { return {&symbol, &concurrent, &minimumStartInterval}; }

  // Triggers (the events that start the runnable) and access points, in the order they were
  // read or added.
  using PointList = VChildListField<VBehaviourPointDlgData, VRunnableDlgData>;
  const PointList::List& GetTriggers() const { return triggers_.Get(); }
  const PointList::List& GetAccessPoints() const { return points_.Get(); }
  // The triggers or points of one page of the sheet, in that order.
  std::vector<VBehaviourPointDlgData*> GetPoints(behaviour::List list) const;
  // A new trigger or point of the kind naming the target; the name follows the kind and the
  // target (or starts from base when given), unique among its siblings.
  VBehaviourPointDlgData* AddBehaviourPoint(const behaviour::Kind& kind, const VBehaviourCandidate& target,
                                            const QString& base = QString());
  // Whether it has a trigger or point of the kind naming the target already.
  bool HasBehaviourPoint(const behaviour::Kind& kind, const VBehaviourCandidate& target) const;
  void RemoveBehaviourPoint(VBehaviourPointDlgData* point);
  // Takes the point out as the user does on the sheet. What still uses it from outside it is
  // named in a question first (VDialogData::UsesOfDelete): on Yes a trigger or point that one of
  // the type's runnables lists is taken out of that list, the other uses are removed when this
  // runnable stores; what is already taken out is not named. A referrer that keeps the point (a
  // package's element, a read-only one) refuses with a message. False when the point stays.
  bool TakeOutBehaviourPoint(VBehaviourPointDlgData* point);
  // The trigger or point of the element among its lists, null when none.
  VBehaviourPointDlgData* PointOf(mr::objsrv::IElement* e) const;
  // The stored triggers and points removed since the last store, in the order they were removed
  // (deleted by the next).
  const VRemovedElements& RemovedElements() const { return removed_; }

  // Uses of the owner's areas and variables.
  void LoadUsages();
  int GetUsage(const VDialogData* target) const;
  void SetUsage(VDialogData* target, int value);
  // Writes the uses of one target (all with null) that changed, where both exist in the model.
  void StoreUsages(const VDialogData* only = nullptr);

  // The runnable's C symbol (the short name when empty), whether it may run twice at once and
  // the least time between two starts in seconds.
  VTextField symbol{runnable_ctl::kSymbolEdit, mr::objsrv::Prop::Symbol};
  VBoolField concurrent{runnable_ctl::kConcurrentCheck, mr::objsrv::Prop::CanBeInvokedConcurrently};
  VNumberField minimumStartInterval{runnable_ctl::kMinimumStartEdit, mr::objsrv::Prop::MinimumStartInterval, 0.0, 1e-12};

  // A name not yet taken among names (compared without case): base, else base_2, base_3, ...
  static QString UniqueName(const QString& base, const QStringList& names);
  // The names taken by the siblings of a new trigger (the type's events) or point (the
  // runnable's points); the name of a point taken out is free again, since the store deletes
  // it before it makes the new ones.
  QStringList TakenNames(bool trigger) const;
  // The name a new trigger or point of the kind naming the target starts from (before it is
  // made unique).
  QString ProposedName(const behaviour::Kind& kind, const VBehaviourCandidate& target) const;
  // Gives the new triggers and points whose names were proposed the names proposed now.
  void ProposeNamesAnew();

 protected:
  // Load(false) reads the element (or gives a new runnable its defaults): the fields, the
  // triggers that start it and its access points; the uses are read by LoadUsages.
  bool LoadOwn(bool baseRead) override;

 private:
  // How both lists read and where they remember what is taken out (this data's own order).
  void SetUpLists();

  // The triggers are the behaviour's events that name the runnable; the points its children of
  // the point kinds. Both remember what is taken out in one order.
  PointList triggers_{-1, -1, QStringLiteral("Trigger")}, points_{-1, -1, QStringLiteral("Point")};
  VRemovedElements removed_;
  // The uses of the points taken out that no list of the type's data holds: removed by the store.
  VDeleteUses pendingUses_;
  std::vector<VRunnableUsage> usages_;
};

class VExclusiveAreaDlgData
    : public VDlgDataOf<VExclusiveAreaDlgData, VComponentChildDlgData, runnable_text::kExclusiveAreaCaption> {
 public:
  VExclusiveAreaDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item);
  // Adds itself to the owner's areas when it is not there, makes or renames the area, then
  // writes the runnables' changed uses of it.
  bool Store(bool complete = true) override;
  int Validate() override;
};

class VInterRunnableVarDlgData : public VDlgDataOf<VInterRunnableVarDlgData, VTypedElementDlgData, runnable_text::kInterRunnableVariableCaption> {
 public:
  VInterRunnableVarDlgData(VDialogData* parent, const VSmartPtr<VDataItem>& item);
  // Makes or updates the variable in the model and writes the runnables' changed uses of it;
  // it does not enter itself into the owner's list (the caller does).
  bool Store(bool complete = true) override;
  int Validate() override;
  int RefusalOnLeaving() override;
  bool IsControlReadOnly(int pageIndex, int controlId) const override;
  std::vector<VBoundField*> BoundFields() override { return {&initValueKind_, &calibrationAccess_, &communication}; }

  // 0 explicit, 1 implicit; a stored variable keeps its communication, except one the table's
  // "New" just made (MarkMadeByNew): until anything refers to it, the other choice makes it anew
  // of that kind.
  VEnumField communication;

 protected:
  bool LoadOwn(bool baseRead) override;

 private:
  // The communication may still change: made by "New" and referred to by nothing.
  bool CommunicationOpen() const;
};
