#pragma once
// The switches of the checker's rules that workspace options turn on, apart from the model
// service so that the option table can name them: each switch's option key and default are its
// rule's row (switched_rules.h), and the option table takes them from there.
#include <QStringView>

namespace mr::objsrv {

// The rule switches of the check options, in the options' own order. Each switches one rule
// of the checker on (docs/model-service-rules.md, "Checks"); each has its row, with its rule and
// workspace option, in switched_rules.h.
enum class CheckSwitch : int {
  kDataMappingLength,
  kDataMappingUnit,
  kDataMappingScale,
  kDataMappingDefines,
  kDataMappingInitValues,
  kDataMappingInvalidValues,
  kUnconnectedSenderPorts,
  kUnconnectedServerPorts,
  kTerminatingNullByte,
  kUnconnectedReceiverPorts,
  kUnconnectedClientPorts,
  kDelegationComSpecs,
  kUnconnectedCalibrationPorts,
  kEndToEndConsistency,
  kInvalidValueWithinRange,
  kUnconnectedNvmPorts,
  kMissingTypeMapping,
  kBlueprintCompliance,
  kPortBlueprintWithoutInterface,
  kDifferentBlueprintDefinitions,
  kPortGroupConsistency,
  kDataTransformation,
  kUnmappedInterfaceMappingPrototypes,
  kInconsistentInterfaceMappingTextTables,
  kUnusedDataElements,
  kEcuProjectNameConsistency,
  kUnconnectedReceiversNeedInitValues,
  kUnconnectedModeSenderPorts,
  kUnconnectedModeReceiverPorts,
  kReportIncompleteDataMapping,
  kUnconnectedTriggerPorts,
  kUnusedTriggerElements,
  kCount
};

// The workspace option that sets the switch, and that option's value in a workspace that has not
// stored it.
QStringView CheckSwitchOptionKey(CheckSwitch s);
bool CheckSwitchOptionDefault(CheckSwitch s);

}  // namespace mr::objsrv
