/*
 * Answers questions about the kind table by searching kKinds from the top, either by code or by
 * what a stored element reports about itself. The event and point lists here are written out by
 * hand beside that table, so a new model type in the table needs an entry in one of them too.
 */
#include "dialogs/runnables/behaviour_kinds.h"

#include <QVariant>

#include "platform/com/comerror.h"
#include "platform/objsrv/interfaces.h"

namespace behaviour {

namespace {

constexpr int kEventKinds[] = {k::kTimingEvent,         k::kDataReceivedEvent,          k::kDataReceiveErrorEvent,
                               k::kDataSendCompletedEvent, k::kDataWriteCompletedEvent, k::kOperationInvokedEvent,
                               k::kAsyncServerCallReturnsEvent, k::kModeSwitchEvent,    k::kModeSwitchAckEvent,
                               k::kInitEvent,           k::kBackgroundEvent,            k::kExternalTriggerOccurredEvent,
                               k::kInternalTriggerOccurredEvent};

// Each model type stands here once with sub-kind -1, so the five data access kinds of the table
// share the first entry.
constexpr PointKind kPointKinds[] = {
    {k::kDataAccessPoint, -1}, {k::kServerCallPoint, -1},        {k::kModeAccessPoint, -1},
    {k::kModeSwitchPoint, -1}, {k::kExternalTriggeringPoint, -1}, {k::kInternalTriggeringPoint, -1},
    {k::kWaitPoint, -1},       {k::kActivationReason, -1},
};

// A property that is not set gives -1, and a failed read throws.
int IntProperty(mr::objsrv::IElement* e, mr::objsrv::Prop p) {
  QVariant v;
  mr::com::ThrowIfFailed(e->GetProperty(p, &v));
  return v.isNull() ? -1 : v.toInt();
}

}  // namespace

const Kind* KindOf(int c) {
  for (const Kind& kind : kKinds)
    if (kind.code == c) return &kind;
  return nullptr;
}

const Kind* KindOfElement(mr::objsrv::IElement* element) {
  int modelKind = -1;
  if (!element || FAILED(element->GetModelTypeId(&modelKind))) return nullptr;
  int subKind = -1, activation = -1;
  // Only these types have a sub-kind or activation; the rest keep -1, as their table rows do. A
  // data access point with container 2 matches the explicit write, and a mode switch event with
  // activation 1 matches the exit.
  if (modelKind == k::kDataAccessPoint) subKind = IntProperty(element, mr::objsrv::Prop::AccessContainer);
  if (modelKind == k::kServerCallPoint) subKind = IntProperty(element, mr::objsrv::Prop::CallKind);
  if (modelKind == k::kModeSwitchEvent) activation = IntProperty(element, mr::objsrv::Prop::ModeActivation);
  for (const Kind& kind : kKinds)
    if (kind.modelKind == modelKind && kind.subKind == subKind && kind.activation == activation) return &kind;
  return nullptr;
}

bool IsNamed(const Kind& kind) {
  return kind.modelKind != k::kModeAccessPoint && kind.modelKind != k::kExternalTriggeringPoint;
}

bool IsEventKind(int modelKind) {
  for (int e : kEventKinds)
    if (e == modelKind) return true;
  return false;
}

std::span<const int> EventKinds() { return kEventKinds; }

// A kind that is not singled out here falls to the access points.
List ListOf(const Kind& kind) {
  if (kind.trigger) return List::kTriggers;
  if (kind.modelKind == k::kWaitPoint) return List::kWaitPoints;
  if (kind.modelKind == k::kActivationReason) return List::kActivationReasons;
  return List::kAccessPoints;
}
std::span<const PointKind> PointKinds() { return kPointKinds; }

}  // namespace behaviour
