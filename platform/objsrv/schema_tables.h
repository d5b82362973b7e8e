#pragma once
// What the files of the schema's tables share: the service needs, the events that start runnables,
// the path prefixes their rows are written with and the enum texts of more than one table. Not for
// callers outside platform/objsrv.
#include <span>

#include "platform/objsrv/roles.h"
#include "platform/objsrv/schema.h"

// Service needs: the kind of a service dependency by the tag of its SERVICE-NEEDS element.
#define MR_SERVICE_NEEDS(X)                                                             \
  X(kind::kNvBlockNeed, "NV-BLOCK-NEEDS")                                               \
  X(kind::kComMUserNeed, "COM-MGR-USER-NEEDS")                                          \
  X(kind::kFunctionInhibitionNeed, "FUNCTION-INHIBITION-NEEDS")                         \
  X(kind::kDiagEventNeed, "DIAGNOSTIC-EVENT-NEEDS")                                     \
  X(kind::kEcuMUserNeed, "ECU-STATE-MGR-USER-NEEDS")                                    \
  X(kind::kDiagCommunicationNeed, "DIAGNOSTIC-COMMUNICATION-MANAGER-NEEDS")             \
  X(kind::kSupervisedEntityNeed, "SUPERVISED-ENTITY-NEEDS")                             \
  X(kind::kBswMNeed, "BSW-MGR-NEEDS")                                                   \
  X(kind::kCsMNeed, "CRYPTO-SERVICE-NEEDS")                                             \
  X(kind::kDemNeed, "DIAGNOSTIC-EVENT-MANAGER-NEEDS")                                   \
  X(kind::kObdInfoNeed, "OBD-INFO-SERVICE-NEEDS")                                       \
  X(kind::kObdPidNeed, "OBD-PID-SERVICE-NEEDS")                                         \
  X(kind::kEnableConditionNeed, "DIAGNOSTIC-ENABLE-CONDITION-NEEDS")                    \
  X(kind::kDiagEventInfoNeed, "DIAGNOSTIC-EVENT-INFO-NEEDS")                            \
  X(kind::kOperationCycleNeed, "DIAGNOSTIC-OPERATION-CYCLE-NEEDS")                      \
  X(kind::kStorageConditionNeed, "DIAGNOSTIC-STORAGE-CONDITION-NEEDS")                  \
  X(kind::kDtcStatusChangeNeed, "DTC-STATUS-CHANGE-NOTIFICATION-NEEDS")                 \
  X(kind::kObdRatioNeed, "OBD-RATIO-SERVICE-NEEDS")                                     \
  X(kind::kWarningIndicatorNeed, "WARNING-INDICATOR-REQUESTED-BIT-NEEDS")               \
  X(kind::kDltUserNeed, "DLT-USER-NEEDS")                                               \
  X(kind::kDoIpActivationLineNeed, "DO-IP-ACTIVATION-LINE-NEEDS")                       \
  X(kind::kDoIpGidNeed, "DO-IP-GID-NEEDS")                                              \
  X(kind::kDoIpGidSynchronizationNeed, "DO-IP-GID-SYNCHRONIZATION-NEEDS")               \
  X(kind::kDoIpPowerModeStatusNeed, "DO-IP-POWER-MODE-STATUS-NEEDS")                    \
  X(kind::kDoIpRoutingAuthenticationNeed, "DO-IP-ROUTING-ACTIVATION-AUTHENTICATION-NEEDS") \
  X(kind::kDoIpRoutingConfirmationNeed, "DO-IP-ROUTING-ACTIVATION-CONFIRMATION-NEEDS")  \
  X(kind::kStbMUserNeed, "SYNC-TIME-BASE-MGR-USER-NEEDS")                               \
  X(kind::kDiagValueNeed, "DIAGNOSTIC-VALUE-NEEDS")                                     \
  X(kind::kDiagIoControlNeed, "DIAGNOSTIC-IO-CONTROL-NEEDS")                            \
  X(kind::kDiagSecurityNeed, "DIAGNOSTICS-COMMUNICATION-SECURITY-NEEDS")                \
  X(kind::kObdControlNeed, "OBD-CONTROL-SERVICE-NEEDS")                                 \
  X(kind::kDiagRoutineNeed, "DIAGNOSTIC-ROUTINE-NEEDS")                                 \
  X(kind::kObdMonitorNeed, "OBD-MONITOR-SERVICE-NEEDS")

// The kinds of events that start runnables.
#define MR_RUNNABLE_EVENTS(X) \
  X(kind::kTimingEvent) X(kind::kDataReceivedEvent) \
  X(kind::kDataSendCompletedEvent) X(kind::kOperationInvokedEvent) \
  X(kind::kAsyncServerCallReturnsEvent) X(kind::kModeSwitchEvent) \
  X(kind::kModeSwitchAckEvent) X(kind::kDataReceiveErrorEvent) \
  X(kind::kInitEvent) X(kind::kBackgroundEvent) \
  X(kind::kExternalTriggerOccurredEvent) X(kind::kInternalTriggerOccurredEvent) \
  X(kind::kDataWriteCompletedEvent)

#define SWDDP "SW-DATA-DEF-PROPS/SW-DATA-DEF-PROPS-VARIANTS/SW-DATA-DEF-PROPS-CONDITIONAL/"
// An NV provide com spec holds two init values of any value kind: the ROM block's (its init
// value) and the RAM block's.
#define MR_NV_PROVIDE "NV-PROVIDE-COM-SPEC"
#define MR_ROM_BLOCK_INIT "ROM-BLOCK-INIT-VALUE"
#define MR_RAM_BLOCK_INIT "RAM-BLOCK-INIT-VALUE"

namespace mr::objsrv {

// The model's calibration access codes: 0 read-only, 1 not accessible, 2 read-write, 3 not
// specified, which AUTOSAR writes as no SW-CALIBRATION-ACCESS at all.
inline constexpr const char* const kCalibrationAccess[] = {"READ-ONLY", "NOT-ACCESSIBLE", "READ-WRITE", "", nullptr};
inline constexpr const char* const kSizeSemantics[] = {"FIXED-SIZE", "VARIABLE-SIZE", nullptr};

// The property rows, in the order FindProperty reads them: the design's elements (interfaces,
// behaviour, data types, values, com specs, component types), then the services, NV blocks,
// communication, mappings and what the dialogs read.
extern const std::span<const PropertySpec> kDesignProps;
extern const std::span<const PropertySpec> kSystemProps;

}  // namespace mr::objsrv
