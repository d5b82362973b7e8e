#pragma once
// The kinds of trigger (the events that start a runnable) and of access point (what a runnable
// reads, writes, calls, switches or raises) that the runnable sheet offers, in one table: the
// candidate dialog, the trigger and access lists, the new names and the stores all run over it.
#include <span>

#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

namespace behaviour {

// What a kind names: a (port, element) pair of the component type, a point of one of the
// type's runnables that the event reports on, or nothing.
enum class Target { kNone, kPortElement, kPortMode, kSource };

// The side of the port: providing, requiring (a port of both sides counts for both).
enum class Side { kAny, kProvided, kRequired };

struct Kind {
  int code;         // the kind's code in the table (the candidate dialog's kind)
  int modelKind;    // the model type id of the element made
  int subKind;      // the sub-kind it is made with (-1: the kind's own)
  bool trigger;     // an event of the component type (else a point of the runnable)
  const char* prefix;  // the new element's name starts with it
  const char* text;    // the kind in the lists and the dialog's caption
  Target target;
  int interfaceKind;  // 1 sender-receiver, 2 client-server, 4 mode switch, 6 trigger (0 none)
  Side side;
  int elementKind;  // the interface's element the pair names (or the source point's kind)
  int sourceSubKind = -1;  // the source point's sub-kind (-1 any)
  int activation = -1;     // a mode switch event's activation
};

namespace code {
inline constexpr int kTiming = 0, kDataReceived = 1, kDataReceiveError = 2, kDataSendCompleted = 3,
                     kDataWriteCompleted = 4, kOperationInvoked = 5, kAsyncCallReturns = 6, kModeEntry = 7,
                     kModeExit = 8, kModeTransition = 9, kModeSwitchedAck = 10, kInit = 11, kBackground = 12, kExternalTrigger = 13,
                     kInternalTrigger = 14;
inline constexpr int kImplicitRead = 20, kImplicitWrite = 21, kExplicitWrite = 22, kExplicitRead = 23,
                     kReadByValue = 24, kSyncCall = 25, kAsyncCall = 26, kModeAccess = 27, kModeSwitch = 28,
                     kExternalTriggering = 29, kInternalTriggering = 30, kWaitPoint = 31, kActivationReason = 32;
}  // namespace code

namespace k = mr::objsrv::kind;
inline constexpr Kind kKinds[] = {
    {code::kTiming, k::kTimingEvent, -1, true, "TE", "Timing", Target::kNone, 0, Side::kAny, 0},
    {code::kDataReceived, k::kDataReceivedEvent, -1, true, "DRE", "Data Received", Target::kPortElement, 1,
     Side::kRequired, k::kDataElement},
    {code::kDataReceiveError, k::kDataReceiveErrorEvent, -1, true, "DREE", "Data Receive Error",
     Target::kPortElement, 1, Side::kRequired, k::kDataElement},
    {code::kDataSendCompleted, k::kDataSendCompletedEvent, -1, true, "DSCE", "Data Send Completed", Target::kSource,
     0, Side::kAny, k::kDataAccessPoint, 2},
    {code::kDataWriteCompleted, k::kDataWriteCompletedEvent, -1, true, "DWCE", "Data Write Completed",
     Target::kSource, 0, Side::kAny, k::kDataAccessPoint, 1},
    {code::kOperationInvoked, k::kOperationInvokedEvent, -1, true, "OIE", "Operation Invoked", Target::kPortElement,
     2, Side::kProvided, k::kOperation},
    {code::kAsyncCallReturns, k::kAsyncServerCallReturnsEvent, -1, true, "ASCRE", "Asynchronous Server Call Returns",
     Target::kSource, 0, Side::kAny, k::kAsyncServerCallResultPoint},
    {code::kModeEntry, k::kModeSwitchEvent, -1, true, "MSE", "Mode Switch (On Entry)", Target::kPortMode, 4,
     Side::kRequired, k::kModeDeclaration, -1, 0},
    {code::kModeExit, k::kModeSwitchEvent, -1, true, "MSE", "Mode Switch (On Exit)", Target::kPortMode, 4,
     Side::kRequired, k::kModeDeclaration, -1, 1},
    // A transition names the mode left (the element) and the mode entered (the candidate's toMode).
    {code::kModeTransition, k::kModeSwitchEvent, -1, true, "MSE", "Mode Switch (On Transition)", Target::kPortMode, 4,
     Side::kRequired, k::kModeDeclaration, -1, 2},
    {code::kModeSwitchedAck, k::kModeSwitchAckEvent, -1, true, "MSAE", "Mode Switched Acknowledge", Target::kSource,
     0, Side::kAny, k::kModeSwitchPoint},
    {code::kInit, k::kInitEvent, -1, true, "IE", "Init", Target::kNone, 0, Side::kAny, 0},
    {code::kBackground, k::kBackgroundEvent, -1, true, "BE", "Background", Target::kNone, 0, Side::kAny, 0},
    {code::kExternalTrigger, k::kExternalTriggerOccurredEvent, -1, true, "ETOE", "External Trigger Occurred",
     Target::kPortElement, 6, Side::kRequired, k::kTrigger},
    {code::kInternalTrigger, k::kInternalTriggerOccurredEvent, -1, true, "ITOE", "Internal Trigger Occurred",
     Target::kSource, 0, Side::kAny, k::kInternalTriggeringPoint},
    {code::kImplicitRead, k::kDataAccessPoint, 0, false, "IRead", "Data Read (implicit)", Target::kPortElement, 1,
     Side::kRequired, k::kDataElement},
    {code::kImplicitWrite, k::kDataAccessPoint, 1, false, "IWrite", "Data Write (implicit)", Target::kPortElement, 1,
     Side::kProvided, k::kDataElement},
    {code::kExplicitWrite, k::kDataAccessPoint, 2, false, "Write", "Data Send (explicit)", Target::kPortElement, 1,
     Side::kProvided, k::kDataElement},
    {code::kExplicitRead, k::kDataAccessPoint, 3, false, "Read", "Data Receive (explicit)", Target::kPortElement, 1,
     Side::kRequired, k::kDataElement},
    {code::kReadByValue, k::kDataAccessPoint, 4, false, "ReadValue", "Data Receive (by value)", Target::kPortElement,
     1, Side::kRequired, k::kDataElement},
    {code::kSyncCall, k::kServerCallPoint, 1, false, "SyncCall", "Server Call (synchronous)", Target::kPortElement, 2,
     Side::kRequired, k::kOperation},
    {code::kAsyncCall, k::kServerCallPoint, 2, false, "AsyncCall", "Server Call (asynchronous)", Target::kPortElement,
     2, Side::kRequired, k::kOperation},
    {code::kModeAccess, k::kModeAccessPoint, -1, false, "ModeAccess", "Mode Access", Target::kPortElement, 4,
     Side::kAny, k::kModeDeclarationGroupPrototype},
    {code::kModeSwitch, k::kModeSwitchPoint, -1, false, "ModeSwitch", "Mode Switch", Target::kPortElement, 4,
     Side::kProvided, k::kModeDeclarationGroupPrototype},
    {code::kExternalTriggering, k::kExternalTriggeringPoint, -1, false, "Trigger", "External Triggering",
     Target::kPortElement, 6, Side::kProvided, k::kTrigger},
    {code::kInternalTriggering, k::kInternalTriggeringPoint, -1, false, "InternalTrigger", "Internal Triggering",
     Target::kNone, 0, Side::kAny, 0},
    // Where the runnable waits for one of the type's events (the source), and the reasons of its
    // activation that the generated code tells it.
    {code::kWaitPoint, k::kWaitPoint, -1, false, "WP", "Wait Point", Target::kSource, 0, Side::kAny, -1},
    {code::kActivationReason, k::kActivationReason, -1, false, "AR", "Activation Reason", Target::kNone, 0, Side::kAny, 0},
};

// The page of the runnable's sheet that lists the elements of a kind.
enum class List { kTriggers, kAccessPoints, kWaitPoints, kActivationReasons };
List ListOf(const Kind& kind);

// The kind of a code (null for none).
const Kind* KindOf(int code);
// The kind of a stored element: its model type id with its sub-kind (a data access point's
// container, a server call's kind) and, for a mode switch event, its activation.
const Kind* KindOfElement(mr::objsrv::IElement* element);
// Whether elements of the kind have a name of their own (a mode access point and an external
// triggering point have none: they are told apart by what they name).
bool IsNamed(const Kind& kind);
// Whether an element of the model type id is an event (a trigger).
bool IsEventKind(int modelKind);
// The model type ids of the events.
std::span<const int> EventKinds();
// The model type ids of the access points, with their sub-kinds.
struct PointKind {
  int modelKind;
  int subKind;
};
std::span<const PointKind> PointKinds();

}  // namespace behaviour
