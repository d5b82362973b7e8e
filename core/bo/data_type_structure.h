#pragma once
// Structure of data types beyond the category: array depth, bytes and byte arrays, dynamic
// lengths, the implementation type behind an application type, and lists of value and axis types.
#include "platform/com/comptr.h"
#include "platform/com/hresult.h"
#include "core/object/model_fwd.h"

HRESULT GetArrayDimensionCount(mr::objsrv::IElement* dataType, int* count);
HRESULT HasBooleanBaseType(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsByteType(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsByteArrayType(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsDynamicApplicationArray(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsLengthPrefixedStructure(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsVariableSizeArrayWithoutProfile(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
HRESULT IsFixedSizeArray(mr::objsrv::IElement* dataType, VARIANT_BOOL* answer);
// Takes over the caller's reference to dataType.
HRESULT GetImplementationDataType(mr::com::ComPtr<mr::objsrv::IElement> dataType, mr::objsrv::IElement* mappingHolder,
                                  mr::com::ComPtr<mr::objsrv::IElement>* implementation);
HRESULT GetValueDataTypes(mr::objsrv::IModel* model, int selector, mr::com::ComPtr<mr::objsrv::ICollection>* out);
HRESULT GetAxisDataTypes(mr::objsrv::IModel* model, mr::com::ComPtr<mr::objsrv::ICollection>* out);
HRESULT FindAxisByIndex(int index, mr::objsrv::IElement* characteristicTableDetail,
                        mr::com::ComPtr<mr::objsrv::IElement>* axis);
