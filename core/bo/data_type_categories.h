/*
 * Declares category tests in two styles, plus the reference walks and the constant kind lookup
 * built on the same numbers. The bool tests on an element raise COM errors, while the HRESULT
 * tests write their answer through the last parameter and return a failure for an unknown
 * category.
 */
#pragma once
// Data type categories (9-21), the constant kind that initialises a data type, and type
// references resolved with cycle detection.
#include "platform/com/comptr.h"
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

namespace DataTypeCategory {
// Plain int constants, so they compare directly with a category that was read; the values run
// without gaps, which the range check for known categories relies on.
enum : int {
  kBoolean = 9,
  kString = 10,
  kApplicationValue = 11,
  kImplementationValue = 12,
  kApplicationArray = 13,
  kImplementationArray = 14,
  kApplicationRecord = 15,
  kStructure = 16,
  kTypeReference = 17,
  kDataReference = 18,
  kUnion = 19,
  kAxis = 20,
  kCharacteristicTable = 21,
};
}

namespace ConstantKind {
// GetConstantKindForDataType yields kinds 0 to 4; 5 is not among its results, though
// IsScalarConstantKind accepts it.
enum : int { kTextual = 0, kNumeric = 1, kArray = 2, kRecord = 3, kReference = 4, kApplicationValue = 5 };
}

// Predicates that raise the COM error for a null data type or a failing category read.
bool IsStringType(mr::objsrv::IElement* dataType);
bool IsApplicationArrayType(mr::objsrv::IElement* dataType);
bool IsImplementationArrayType(mr::objsrv::IElement* dataType);
bool IsArrayType(mr::objsrv::IElement* dataType);
bool IsApplicationRecordType(mr::objsrv::IElement* dataType);
bool IsImplementationRecordType(mr::objsrv::IElement* dataType);
bool IsDataTypeCategory15Or16(mr::objsrv::IElement* dataType);
bool IsTypeReferenceType(mr::objsrv::IElement* dataType);
bool IsDataReferenceType(mr::objsrv::IElement* dataType);
bool IsUnionType(mr::objsrv::IElement* dataType);
bool IsArrayCategory(int category);
bool IsRecordCategory(int category);
bool IsUnionCategory(int category);

// E_FAIL for a category outside 9-21.
HRESULT IsKnownDataTypeCategory(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsApplicationDataType(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsApplicationDataTypeCategory(int category, VARIANT_BOOL* answer);
HRESULT IsDataTypeCategoryInGroupA(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);  // implementation
HRESULT IsDataTypeCategoryInGroupB(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);  // composite
HRESULT IsDataTypeCategoryOutsideGroupB(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);

// On S_FALSE *kind is -1: no constant kind was found for the type.
HRESULT GetConstantKindForDataType(mr::objsrv::IElement* dataType, int* kind);
bool IsScalarConstantKind(int kind);

// S_FALSE and a null *resolved mean that the chain ends in a reference without a target.
HRESULT ResolveTypeReference(mr::objsrv::IElement* dataType, mr::com::ComPtr<mr::objsrv::IElement>* resolved);
HRESULT TypeReferenceChainReaches(mr::objsrv::IElement* referring, mr::objsrv::IElement* candidate,
                                  VARIANT_BOOL* answer);
// The argument order matters: typeReference is the type that would point at candidate, and the
// walk starts from candidate.
HRESULT WouldCreateTypeReferenceCycle(mr::objsrv::IElement* typeReference, mr::objsrv::IElement* candidate,
                                      VARIANT_BOOL* answer);
