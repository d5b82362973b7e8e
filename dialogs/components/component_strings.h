#pragma once
// The texts of the component type, component prototype, calibration parameter, per-instance
// memory and data type mapping set dialogs, by string id.
#include "util/string_resources.h"

namespace component_text {
inline constexpr int kComponentTypeCaption = 16338;       // "Component Type"
inline constexpr int kComponentPrototypeCaption = 8253;   // "Component Prototype"
inline constexpr int kCalibrationParameterCaption = 3130;  // "Calibration Parameter"
inline constexpr int kPerInstanceMemoryCaption = 3131;    // "Per-Instance Memory"
inline constexpr int kMappingSetCaption = 193;            // "Data Type Mapping Set"
// The kinds of the "Type:" list.
inline constexpr int kKindApplication = 8390;
inline constexpr int kKindSensorActuator = 8391;
inline constexpr int kKindCalibration = 6092;
inline constexpr int kKindService = 6190;
inline constexpr int kKindIoServiceLayer = 196;
inline constexpr int kKindIoApplicationLayer = 197;
inline constexpr int kKindDriverServiceLayer = 6283;
inline constexpr int kKindDriverApplicationLayer = 6284;
inline constexpr int kKindNvBlock = 6854;
inline constexpr int kKindServiceProxy = 8905;
// The port lists of a component type.
inline constexpr int kApplicationPorts = 6191;
inline constexpr int kServicePorts = 6192;
inline constexpr int kCalibrationPorts = 6193;
// Checks of the component type.
inline constexpr int kSymbolIncomplete = 172;
inline constexpr int kServiceRealizationFixed = 8353;
inline constexpr int kAskCompositionToAtomic = 6097;
inline constexpr int kAskAtomicToComposition = 6098;
// Checks of the component prototype.
inline constexpr int kNoComponentType = 8275;
inline constexpr int kComponentTypeToolTip = 63603;  // "Component Type : %s\r\nPackage ... : %s"
// Checks of the mapping set dialogs.
inline constexpr int kMapTypeIsNone = 42050;
inline constexpr int kReadOnlyTypeNotRemoved = 10593;
inline constexpr int kNameInOwner = 6002;
inline constexpr int kDataTypeToolTip = 36969;  // "Data Type : "
// Ids from 63600 are this system's own (their older ids carry other texts here).
inline constexpr int kManualSubElementsIncomplete = 63600;
inline constexpr int kReadOnlyTypeNotAdded = 63601;
inline constexpr int kAddressingMethodToolTip = 63602;  // "Addressing Method : "
inline constexpr int kEditModeMap = 63604;  // "Edit ...", the menu's "Map ..." on a mapped group
inline constexpr int kParameterUntyped = 63605;  // "%s": the calibration parameter
}  // namespace component_text
