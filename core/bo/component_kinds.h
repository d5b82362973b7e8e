#pragma once
// Which kind of software component a component type is (atomic, composition, service ...).
#include "platform/com/hresult.h"

namespace mr::objsrv {
class IElement;
}

HRESULT GetComponentTypeKind(mr::objsrv::IElement* componentType, int* kind);
HRESULT IsAtomicComponentType(mr::objsrv::IElement* componentType, VARIANT_BOOL* answer);
HRESULT HasAtomicKind(mr::objsrv::IElement* componentType, VARIANT_BOOL* answer);
HRESULT IsCompositionType(mr::objsrv::IElement* componentType, VARIANT_BOOL* answer);
HRESULT IsServiceComponentType(mr::objsrv::IElement* componentType, VARIANT_BOOL* answer);
