#pragma once
// The system-information file that the generator service writes for the RTE generator: one JSON
// document holding everything the generator needs, so that it never calls back into the servers.
//
// Top level:
//   "format": kSystemInfoFormat, "version": kSystemInfoVersion,
//   "tool":      { "programFolder", "version", "verbose" }
//   "settings":  { "modes": [ "RTE_CTRC_HEADER" | "COMP_TYPE_IMPL" ], "outputPath",
//                  "contractHeaderOutputPath", "templateOutputPath", "templateFileName",
//                  "shortNameLimit", "workspacePath", "platformHeaders",
//                  "typeHeader" (write Rte_Type.h; default true) }
//   "context":   { "kind" (12 component type, 6 ECU project), "name", "componentTypeName" }
//   "baseTypes":     [ { "name", "size", "encoding", "nativeDeclaration" } ]
//   "dataTypes":     [ { "name", "category": VALUE | TYPE_REFERENCE | STRUCTURE | ARRAY,
//                        "baseType" | "typeReference" | "elements": [ { "name", "type" } ] |
//                        "elementType" + "arraySize", "enumeration": [ { "name", "value" } ] } ]
//   "constants":     [ { "name", "type", "value" } ]
//   "modeDeclarationGroups": [ { "name", "modes": [ "..." ], "initialMode" } ]
//   "portInterfaces": [ { "name", "kind": SenderReceiver | ClientServer | ModeSwitch |
//                         Parameter | Trigger, "isService",
//                         "dataElements": [ { "name", "type", "queued" } ],
//                         "possibleErrors": [ { "name", "code" } ],
//                         "operations": [ { "name", "arguments": [ { "name", "direction": IN |
//                                            OUT | INOUT, "type" } ], "possibleErrors": [ "..." ] } ],
//                         "modeGroup": { "name", "type" }, "parameters": [ { "name", "type" } ],
//                         "triggers": [ { "name" } ] } ]
//   "componentTypes": [ { "name", "package", "kind",
//                         "ports": [ { "name", "direction": provided | required, "interface" } ],
//                         "portApiOptions": [ { "port", "indirectApi", "enableTakeAddress" } ],
//                         "exclusiveAreas": [ "..." ],
//                         "interRunnableVariables": [ { "name", "type", "explicit" } ],
//                         "perInstanceMemories": [ { "name", "type" } ],
//                         "calibrationParameters": [ { "name", "type" } ],
//                         "runnables": [ { "name", "symbol", "canBeInvokedConcurrently",
//                            "events": [ { "kind": TimingEvent | DataReceivedEvent |
//                                          OperationInvokedEvent | InitEvent | ModeSwitchEvent |
//                                          BackgroundEvent, "period", "port", "target" } ],
//                            "dataReadAccess" / "dataWriteAccess" / "dataReceivePoints" /
//                            "dataSendPoints": [ { "port", "dataElement" } ],
//                            "serverCallPoints": [ { "port", "operation", "synchronous" } ],
//                            "modeAccessPoints" / "modeSwitchPoints": [ { "port" } ],
//                            "externalTriggerPoints": [ { "port", "trigger" } ],
//                            "parameterAccess": [ { "port", "parameter" } ],
//                            "irvReadAccess" / "irvWriteAccess" / "exclusiveAreas": [ "..." ] } ] } ]

inline constexpr const char* kSystemInfoFormat = "merovan-rte-system-information";
inline constexpr int kSystemInfoVersion = 1;
