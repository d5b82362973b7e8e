#pragma once
// Compu methods and data constraints of data types (following type references), their limits
// as numbers, and physical ranges converted into internal ones through the compu scales.
#include "platform/com/comptr.h"
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

HRESULT GetCompuMethodOfType(mr::objsrv::IElement* dataType, mr::com::ComPtr<mr::objsrv::IElement>* compuMethod);
HRESULT GetDataConstraintOfType(mr::objsrv::IElement* dataType, mr::com::ComPtr<mr::objsrv::IElement>* constraint);
HRESULT GetEffectiveCompuMethod(mr::objsrv::IElement* dataType, mr::com::ComPtr<mr::objsrv::IElement>* compuMethod);
HRESULT GetEffectiveDataConstraint(mr::objsrv::IElement* dataType, mr::com::ComPtr<mr::objsrv::IElement>* constraint);
HRESULT GetBaseType(mr::objsrv::IElement* dataType, mr::com::ComPtr<mr::objsrv::IElement>* baseType);
HRESULT ReadConstraintLimits(mr::objsrv::IElement* constraint, mr::objsrv::IElement* compuMethod, double* lower,
                             VARIANT_BOOL* lowerIncluded, double* upper, VARIANT_BOOL* upperIncluded);
HRESULT ReadConstraintInfiniteFlags(mr::objsrv::IElement* constraint, VARIANT_BOOL* lowerInfinite,
                                    VARIANT_BOOL* upperInfinite);
// A range that no scale contributes to keeps its physical limits.
HRESULT ConvertPhysicalLimits(double lower, double upper, mr::objsrv::IElement* compuMethod, double* internalLower,
                              double* internalUpper);
HRESULT ConvertLimitsThroughScales(mr::objsrv::IElement* compuMethod, double lower, double upper,
                                   double* internalLower, double* internalUpper);
