#pragma once
// Element properties the element functions read by their role, mapped to the object server's
// properties. A property the server does not offer reads as the caller's preset (the element
// has no value), and a write answers E_NOTIMPL. Not offered: the index of an NV data mapping and
// the first block of an NV block descriptor, for which the AUTOSAR forms have no counterpart.
#include <cstdint>
#include <optional>

#include "platform/objsrv/properties.h"

namespace bo {

enum class P : std::uint16_t {
  InvalidValueSet,
  InvalidValueText,
  InvalidValue,
  OptionalText,
  OptionalTextSet,
  NativeTypeQualifier,
  CodeSymbol,
  SymbolShortName,
  TypeEmitter,
  WithOptionalElements,
  ArraySize,
  SizeProfile,
  SizeHandling,
  SizeSemantics,
  ElementKey,
  VoidReference,
  TargetPolicy,
  ImplPolicy,
  AxisIndex,
  Embedded,
  Encoding,
  SizeKind,
  Alignment,
  ByteOrder,
  PlatformSpecific,
  ContentDirection,
  LowerLimit,
  UpperLimit,
  LowerClosed,
  UpperClosed,
  ConstantText,
  Symbol,
  Label,
  Excluded,
  LowerUnbounded,
  UpperUnbounded,
  ScaleKey,
  PhysLimitsPresent,
  PhysLowerLimit,
  PhysUpperLimit,
  PhysLowerIncluded,
  PhysUpperIncluded,
  PhysLowerInfinite,
  PhysUpperInfinite,
  IntLimitsPresent,
  IntLowerLimit,
  IntUpperLimit,
  IntLowerIncluded,
  IntUpperIncluded,
  IntLowerInfinite,
  IntUpperInfinite,
  ConstantKind,
  SizeIndicator,
  ValueFlag,
  ContinuationMode,
  ArrayIndex,
  ServiceProxy,
  MappedApplicationType,    // type map of a data type mapping set: the application type (REF)
  MappedImplementationType,  // and the implementation type (REF)
  ExtInteger,  // the integer of the extended data element and mode group roles
  ExtText,     // the text of the extended mode group and mode declaration roles
  InitValue,               // the init value (a constant) of a communication specification (REF)
  AtomicImplementationText,  // the two texts of an atomic component that a duplicate must not keep:
  AtomicSupplierText,        // its symbol and the symbol record's name
  ServiceDependencyText,   // the text of a service dependency that a duplicate must not keep: its symbolic name
  NvBlockText,             // the text held by an NV block descriptor that a duplicate must not keep: its block symbol
  ComponentCategoryFlag1,  // the three category flags of a component type (icons 70, 75, 150)
  ComponentCategoryFlag2,
  ComponentCategoryFlag3,
  DataInterfaceFlag1,      // the two flags of a data interface (port icons)
  DataInterfaceFlag2,
  AccessKind,              // access kind of a data access point (INT)
  CallKind,                // call kind of a server call point (INT)
  ModeSwitchPointFlag,     // the flag of a mode switch point (BOOL)
  InterfaceFlag,           // the flag of a port interface (alternative icon): its service flag (BOOL)
  EcuSignalFlag,           // the ECU signal's own flag (BOOL)
  MappingValue,            // value of a signal mapping object: the signal type (INT)
  MappingSize,             // size of a signal mapping object: the length in bits (INT)
  MappedElementCategory,   // category value of a mapped element: the base type encoding (INT)
  EntryFlag,               // the flag of an ECU signal entry (queued source) (BOOL)
  MappedSignal,            // the signal of a trigger-to-signal mapping (REF)
  PlacedSignal,            // the mapping object of a signal entry (REF)
  MappedElement,           // the element a signal mapping object refers to: its base type (REF)
  NvMappingIndex,          // index of an NV data mapping into the descriptor's first block (INT)
  NvFirstBlock,            // block number 0 of an NV block descriptor (REF)
  Count_
};

// The server's property for p, when the schema has it.
std::optional<mr::objsrv::Prop> ServerProp(P p);

}  // namespace bo
