#pragma once
// The rule by which the element display names show each kind of the object server's kind table
// (mr::objsrv::kind), with the kind's role interface. Also the kinds that can own an edited element.
#include <set>

#include "platform/com/iid.h"

// Display rules of the element display names.
enum class DisplayRule {
  Generic,
  QualifiedName,
  QualifiedNameLenient,
  RunnablePartNameOrKind,         // 36, 229, 319
  RunnableText,                   // 39
  RunnablePartNameOrPairFirst,    // 46, 164, 218, 352
  RunnablePartDotNameOrPair,      // 146, 165, 166, 197, 213, 214, 216
  RunnablePartPair,               // 268, 346, 347
  ThreeNames,                     // 61
  DataTypeText,                   // 62
  ConstantText,                   // 63
  ParentDataTypeText,             // detail objects, 173
  OwnerQualifiedName,             // 71, 78, 161, 163, 185, 198, 199, 201, 284, 309, 345
  ComponentTypeName,              // component kind objects
  PortAndElementReference,        // 79, 172, 212, 237
  OwnerNameAndName,               // 90
  ComponentPrototypeText,         // 103
  ConnectorText,                  // 104
  OwnerAndPairReference,          // 118, 312
  RecordElementText,              // 149, 256, 257
  NestedValueLabel,               // 150
  ArgumentText,                   // 162
  NestedValueIndex,               // 192
  PortDefinedArgumentValueText,   // 194
  OwnerText,                      // 209, 211
  ParentTextAndPairReference,     // 215
  ProtectionSetOwnerText,         // 238
  EcuProjectAndPairReference,     // 239
  PackageText,                    // 243
  CompuScaleText,                 // 251
  RecordDetailText,               // 261
  NvBlockDescriptorText,          // 273
  DescriptorAndElementReference,  // 274
  NvDataMappingText,              // 275
  DataPrototypeMappingText,       // 310
  SubElementMappingText,          // 311
  ValueSetAndElementReference,    // 316
  UnionElementText,               // 323
  AxisText,                       // 326
  VariantListText,                // 343
  OwnerAndElementReference,       // 348
};

// How the display names show a kind of the object server's kind table.
struct DisplayKindInfo {
  int id;
  mr::com::Iid iid;  // the kind's role interface (the server's); null: the element base interface
  DisplayRule rule;
};

// The row of a model type id; null for ids the display names show by the generic rule.
const DisplayKindInfo* FindDisplayKind(int modelTypeId);

const std::set<int>& GetOwnerKindSet();
bool IsOwnerKind(int modelTypeId);

// The kinds at which the object usage walk stops: elements a user opens or edits by themselves.
bool IsObjectUsageEndKind(int modelTypeId);
