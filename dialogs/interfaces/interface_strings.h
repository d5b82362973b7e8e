#pragma once
// The texts of the port interface, interface element and mode declaration group dialogs, by
// string id.
#include "util/string_resources.h"

namespace interface_text {
// Kind captions.
inline constexpr int kSRInterfaceCaption = 16341;           // "S/R Port Interface"
inline constexpr int kNvDataInterfaceCaption = 16371;       // "NV Data Interface"
inline constexpr int kModeInterfaceCaption = 6229;          // "Mode Port Interface"
inline constexpr int kCSInterfaceCaption = 16348;           // "C/S Port Interface"
inline constexpr int kCalibrationInterfaceCaption = 16566;  // "Calibration Port Interface"
inline constexpr int kTriggerInterfaceCaption = 36571;      // "Trigger Port Interface"
inline constexpr int kDataElementCaption = 16339;           // "Data Element Prototype"
inline constexpr int kModeGroupPrototypeCaption = 6230;     // "Mode Declaration Group Prototype"
inline constexpr int kOperationCaption = 16366;             // "Operation Prototype"
inline constexpr int kArgumentCaption = 16385;              // "Argument Prototype"
inline constexpr int kApplicationErrorCaption = 16398;      // "Application Error"
inline constexpr int kCalibrationElementCaption = 16567;    // "Calibration Element Prototype"
inline constexpr int kMappingSetCaption = 16446;            // "Port Interface Mapping Set"
inline constexpr int kMappingCaption = 16787;               // "Variable-Parameter Mapping"
// The element mapping sheet's kind, by the first interface's kind.
inline constexpr int kDataElementMappingCaption = 36599;         // "Data Element Prototype Mapping"
inline constexpr int kCalibrationElementMappingCaption = 36600;  // "Calibration Element Prototype Mapping"
inline constexpr int kTriggerMappingCaption = 8901;              // "Trigger Mapping"
inline constexpr int kDataPrototypeMappingCaption = 8834;        // "Data Prototype Mapping"
inline constexpr int kTriggerCaption = 36612;               // "Trigger Element"
inline constexpr int kModeGroupCaption = 6218;              // "Mode Declaration Group"
inline constexpr int kModeCaption = 6219;                   // "Mode Declaration"
// Messages.
inline constexpr int kErrorCodeRange = 180;
inline constexpr int kChildNameTaken = 6002;     // "Cannot save %s. ... already contains an object with name '%s'."
inline constexpr int kNoModes = 6231;
inline constexpr int kNoInitialMode = 6232;
inline constexpr int kNoModeGroupPrototype = 6559;
inline constexpr int kModeGroupMissing = 6560;
inline constexpr int kDataElementTypeMissing = 6561;
inline constexpr int kCalibrationElementTypeMissing = 6562;
inline constexpr int kArgumentTypeMissing = 62564;
inline constexpr int kQueuedDropsValues = 62565;
inline constexpr int kPortLosingValues = 62595;  // "%s (%s)": a port and the values it loses
inline constexpr int kLostInitValue = 62596;
inline constexpr int kLostAliveTimeout = 62597;
inline constexpr int kLostReceiveFilter = 62598;
inline constexpr int kLostHandleNeverReceived = 62599;
inline constexpr int kLostEnableUpdate = 62600;
inline constexpr int kVoidPolicyNeedsComplexType = 8754;
inline constexpr int kValueOutOfRange = 36394;   // "The value of <%s> exceeds the value range. Value: <%s>"
}  // namespace interface_text
